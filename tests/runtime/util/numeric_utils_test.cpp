#include "runtime/util/numeric_utils.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Equal as bit patterns, with any NaN equal to any NaN.
bool SameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(NumericUtils, MachineEpsilon) { EXPECT_EQ(MachineEpsilon(), std::ldexp(1.0, -52)); }

TEST(NumericUtils, NextAfterNamedCases) {
    struct Case {
        double a, b, expected;
    } cases[] = {
        {1, 2, 1 + std::ldexp(1.0, -52)},
        {1, 0, 1 - std::ldexp(1.0, -53)},
        {1, 1, 1 + std::ldexp(1.0, -52)},   // b == a steps upwards
        {-1, -1, -1 + std::ldexp(1.0, -53)},
        {0, -5, -std::ldexp(1.0, -1074)},
        {0, 0, std::ldexp(1.0, -1074)},
        {DBL_MAX, INFINITY, INFINITY},
        {INFINITY, 0, DBL_MAX},             // once looped forever
        {INFINITY, INFINITY, INFINITY},
        {-INFINITY, 0, -DBL_MAX},
        {-INFINITY, -INFINITY, -DBL_MAX},   // b == a steps upwards, towards the finite range
        {DBL_MIN, 0, DBL_MIN - std::ldexp(1.0, -1074)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameDouble(NextAfter(c.a, c.b), c.expected))
            << "NextAfter(" << c.a << ", " << c.b << ") = " << NextAfter(c.a, c.b) << ", expected " << c.expected;
    EXPECT_TRUE(std::isnan(NextAfter(NAN, 1)));
    EXPECT_TRUE(std::isnan(NextAfter(NAN, NAN)));
}

TEST(NumericUtils, NextAfterMatchesTheLibraryOverEdgeValues) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    const std::vector<double> values = {
        0.0, -0.0, tiny, -tiny, 2 * tiny, -3 * tiny, DBL_MIN / 2, -DBL_MIN / 2, DBL_MIN - tiny,
        DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX, 1.0, -1.0, 0.1, -1e300, INFINITY, -INFINITY, NAN,
    };
    for (double a : values) {
        for (double b : values) {
            const double expected = std::nextafter(a, b >= a ? INFINITY : -INFINITY);
            EXPECT_TRUE(SameDouble(NextAfter(a, b), expected))
                << "NextAfter(" << a << ", " << b << ") = " << NextAfter(a, b) << ", expected " << expected;
        }
    }
}

double Pow(double x, int n) { return IntPow(&x, &n); }

TEST(NumericUtils, IntPow) {
    struct Case {
        double x;
        int n;
        double expected;
    } cases[] = {
        {2, 10, 1024},     {2, -2, 0.25},       {3, 5, 243},          {-2, 3, -8},
        {0, 0, 1},         {NAN, 0, 1},         {INFINITY, 0, 1},     {7, 1, 7},
        {0, -1, INFINITY}, {2, 1023, std::ldexp(1.0, 1023)},          {2, -1022, DBL_MIN},
        // The most negative int: 1 / x^(2^31), computed without negating INT_MIN.
        {1, INT_MIN, 1},   {-1, INT_MIN, 1},    {2, INT_MIN, 0},      {0.5, INT_MIN, INFINITY},
        {-1, INT_MAX, -1}, {1.5, INT_MAX, INFINITY},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameDouble(Pow(c.x, c.n), c.expected))
            << "IntPow(" << c.x << ", " << c.n << ") = " << Pow(c.x, c.n) << ", expected " << c.expected;

    for (double x : {1.5, -0.7, 3.0, 1.0000001}) {
        for (int n = -60; n <= 60; ++n) {
            const double reference = std::pow(x, n);
            EXPECT_NEAR(Pow(x, n), reference, std::fabs(reference) * 1e-13) << x << "^" << n;
        }
    }
}

TEST(NumericUtils, SafePow) {
    auto safe = [](double x, double y) { return SafePow(&x, &y); };
    EXPECT_EQ(safe(0, 2), 0.0);
    EXPECT_EQ(safe(0, 0.5), 0.0);
    EXPECT_EQ(safe(0, -1), std::pow(0.0, -1.0));
    EXPECT_EQ(safe(0, 0), 1.0);
    EXPECT_EQ(safe(2, 0.5), std::sqrt(2.0));
    EXPECT_TRUE(std::isnan(safe(-2, 0.5)));
}

TEST(NumericUtils, CompareDoublesSortsAndTreatsUnorderedAsEqual) {
    const double one = 1.0, two = 2.0, nan = NAN;
    EXPECT_EQ(CompareDoubles(&one, &two), -1);
    EXPECT_EQ(CompareDoubles(&two, &one), 1);
    EXPECT_EQ(CompareDoubles(&one, &one), 0);
    EXPECT_EQ(CompareDoubles(&nan, &one), 0);
    EXPECT_EQ(CompareDoubles(&one, &nan), 0);

    std::vector<double> values = {3, -1, 2.5, -INFINITY, 0, 1e-300};
    std::qsort(values.data(), values.size(), sizeof(double), CompareDoubles);
    EXPECT_EQ(values, (std::vector<double>{-INFINITY, -1, 0, 1e-300, 2.5, 3}));
}

TEST(NumericUtils, FullJacobianFlagIsSetOnceAndStays) {
    EXPECT_EQ(IsFullJacobianEval(), 0);
    SetFullJacobianEval();
    EXPECT_EQ(IsFullJacobianEval(), 1);
    SetFullJacobianEval();
    EXPECT_EQ(IsFullJacobianEval(), 1);
}

}  // namespace
