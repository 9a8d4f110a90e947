/*
 * These tests cover numeric helpers: stepping to the adjacent double, integer and guarded powers,
 * a qsort comparator, a one-way full Jacobian flag, smooth blends and limits, round half up,
 * finiteness checks and the floating-point control word. Most helpers take their arguments by
 * pointer, so small by-value wrappers call them. Results are compared with SameDouble, which
 * compares bit patterns so that 0.0 and -0.0 are told apart, while any NaN matches any NaN.
 */
#include "runtime/util/numeric_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

// Equal as bit patterns, with any NaN equal to any NaN.
bool SameDouble(double a, double b) {
    // NaN never equals itself under ==, so two NaNs count as a match here. memcmp then tells 0.0
    // from -0.0.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// 2^-52 is the gap between 1.0 and the next double above it.
TEST(NumericUtils, MachineEpsilon) { EXPECT_EQ(MachineEpsilon(), std::ldexp(1.0, -52)); }

// When b equals a, NextAfter steps upwards. From 1 downwards the step is 2^-53, because the
// spacing halves below 1. From zero the step is the smallest denormal, 2^-1074. From an infinity
// towards a finite b the result is DBL_MAX with the matching sign.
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
            // The reference steps towards +infinity when b >= a and towards -infinity otherwise,
            // which covers the step-up rule for b == a. A comparison with NaN is false, so a NaN b
            // counts as below a.
            const double expected = std::nextafter(a, b >= a ? INFINITY : -INFINITY);
            EXPECT_TRUE(SameDouble(NextAfter(a, b), expected))
                << "NextAfter(" << a << ", " << b << ") = " << NextAfter(a, b) << ", expected " << expected;
        }
    }
}

// IntPow takes x and n by pointer, so Pow copies them into its parameters.
double Pow(double x, int n) { return IntPow(&x, &n); }

// Any x to the power 0 is 1, even NaN or infinity. 0 to a negative power is infinity. 2^1023 and
// 2^-1022 come out exact. With INT_MAX, 1.5 overflows to infinity, while -1 keeps the odd
// exponent's sign.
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

    // Exponents -60 to 60 must agree with std::pow to a relative 1e-13.
    for (double x : {1.5, -0.7, 3.0, 1.0000001}) {
        for (int n = -60; n <= 60; ++n) {
            const double reference = std::pow(x, n);
            EXPECT_NEAR(Pow(x, n), reference, std::fabs(reference) * 1e-13) << x << "^" << n;
        }
    }
}

TEST(NumericUtils, SafePow) {
    auto safe = [](double x, double y) { return SafePow(&x, &y); };
    // A zero base gives 0 for a positive exponent and 1 for a zero exponent, and matches std::pow
    // for a negative one. A negative base with a fractional exponent gives NaN.
    EXPECT_EQ(safe(0, 2), 0.0);
    EXPECT_EQ(safe(0, 0.5), 0.0);
    EXPECT_EQ(safe(0, -1), std::pow(0.0, -1.0));
    EXPECT_EQ(safe(0, 0), 1.0);
    EXPECT_EQ(safe(2, 0.5), std::sqrt(2.0));
    EXPECT_TRUE(std::isnan(safe(-2, 0.5)));
}

TEST(NumericUtils, CompareDoublesSortsAndTreatsUnorderedAsEqual) {
    const double one = 1.0, two = 2.0, nan = NAN;
    // The result is -1, 0 or 1, and any comparison involving NaN gives 0.
    EXPECT_EQ(CompareDoubles(&one, &two), -1);
    EXPECT_EQ(CompareDoubles(&two, &one), 1);
    EXPECT_EQ(CompareDoubles(&one, &one), 0);
    EXPECT_EQ(CompareDoubles(&nan, &one), 0);
    EXPECT_EQ(CompareDoubles(&one, &nan), 0);

    std::vector<double> values = {3, -1, 2.5, -INFINITY, 0, 1e-300};
    // Used as a qsort comparator it sorts ascending, with -infinity first and 1e-300 above zero.
    std::qsort(values.data(), values.size(), sizeof(double), CompareDoubles);
    EXPECT_EQ(values, (std::vector<double>{-INFINITY, -1, 0, 1e-300, 2.5, 3}));
}

TEST(NumericUtils, FullJacobianFlagIsSetOnceAndStays) {
    // Nothing here clears the flag, so this first check holds only if no earlier test in the
    // process has set it.
    EXPECT_EQ(IsFullJacobianEval(), 0);
    SetFullJacobianEval();
    EXPECT_EQ(IsFullJacobianEval(), 1);
    SetFullJacobianEval();
    EXPECT_EQ(IsFullJacobianEval(), 1);
}

double Tanh(double a, double b, double x, double x1, double x2) { return TanhTransition(&a, &b, &x, &x1, &x2); }
double Step9(double a, double b, double x, double x1, double x2) { return SmoothStep9(&a, &b, &x, &x1, &x2); }
double Step5(double a, double b, double x, double x1, double x2) { return SmoothStep5(&a, &b, &x, &x1, &x2); }
double SAbs(double x, double e) { return SmoothAbs(&x, &e); }
double SMin(double x, double m, double a) { return SmoothMin(&x, &m, &a); }
double SMax(double x, double m, double a) { return SmoothMax(&x, &m, &a); }
double SLimit(double x, double lo, double hi, double a) { return SmoothLimit(&x, &lo, &hi, &a); }
double Round(double x) { return RoundHalfUp(&x); }

TEST(MathHelpersPure, TanhTransitionBlendsBetweenTheTwoValues) {
    struct Case {
        double x, x1, x2, expected;
    };
    // The tanh argument runs from -4 at x1 to 4 at x2 and is 0 at the midpoint, where the blend is
    // 5. At x1 the blend is (1 + tanh(-4)) * 10 / 2, about 0.0034.
    const double lowEnd = (1.0 + std::tanh(-4.0)) * 10.0 / 2.0;  // a = 0, b = 10
    const Case cases[] = {
        {1.0, 1.0, 3.0, lowEnd},
        {2.0, 1.0, 3.0, 5.0},
        {3.0, 1.0, 3.0, 10.0 - lowEnd},
        {2.0, 3.0, 1.0, 5.0},  // the ends may come in either order
        {1.5, 1.0, 3.0, 5.0 * (1.0 + std::tanh(-2.0))},
        {100.0, 1.0, 3.0, 10.0},
        {-100.0, 1.0, 3.0, 0.0},
        {2.0000001, 2.0, 2.0, 10.0},  // a step at a single point
        {1.9999999, 2.0, 2.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Tanh(0.0, 10.0, c.x, c.x1, c.x2), c.expected, 1e-12) << "x " << c.x << " [" << c.x1 << ", " << c.x2
                                                                         << "]";
}

TEST(MathHelpersPure, SmoothStepsMatchTheirPolynomialsAndAreFlatAtTheEnds) {
    // Reference polynomials written in powers of u, independent of the factored forms.
    auto ref9 = [](double u) {
        return 1.0 - 126.0 * std::pow(u, 5) + 420.0 * std::pow(u, 6) - 540.0 * std::pow(u, 7) +
               315.0 * std::pow(u, 8) - 70.0 * std::pow(u, 9);
    };
    auto ref5 = [](double u) {
        return 1.0 - 7.0 * u * u + 18.0 * std::pow(u, 3) - 20.0 * std::pow(u, 4) + 8.0 * std::pow(u, 5);
    };
    const double a = 3.0, b = -1.0, x1 = 2.0, x2 = 6.0;
    for (double u : {0.0, 0.1, 0.25, 0.5, 0.7, 0.9, 1.0}) {
        double x = x1 + u * (x2 - x1);
        // Both steps give b + (a - b) * ref(u), moving from a at x1 to b at x2.
        EXPECT_NEAR(Step9(a, b, x, x1, x2), b + (a - b) * ref9(u), 1e-12) << "u " << u;
        EXPECT_NEAR(Step5(a, b, x, x1, x2), b + (a - b) * ref5(u), 1e-12) << "u " << u;
    }
    // Outside [x1, x2] both steps hold a below x1 and b above x2.
    EXPECT_EQ(Step9(a, b, 1.0, x1, x2), a);
    EXPECT_EQ(Step9(a, b, 7.0, x1, x2), b);
    EXPECT_EQ(Step5(a, b, 1.0, x1, x2), a);
    EXPECT_EQ(Step5(a, b, 7.0, x1, x2), b);
    // Both join the constant ends with zero slope: departures shrink like h^5 and h^2.
    const double h = 1e-2;
    // With h = 0.01, u = 0.0025, and 4 * 126 * u^5 is about 4.9e-11, well under 1e-9.
    EXPECT_LT(std::fabs(Step9(a, b, x1 + h, x1, x2) - a), 1e-9);
    EXPECT_LT(std::fabs(Step9(a, b, x2 - h, x1, x2) - b), 1e-9);
    // ref5 starts 1 - 7u^2, so halving h should divide the departure from a by about 4.
    const double d1 = std::fabs(Step5(a, b, x1 + h, x1, x2) - a);
    const double d2 = std::fabs(Step5(a, b, x1 + h / 2, x1, x2) - a);
    EXPECT_NEAR(d1 / d2, 4.0, 0.1);
}

TEST(MathHelpersPure, SmoothAbsMinMaxAndLimit) {
    struct AbsCase {
        double x, e, expected;
    };
    // Inside the band the values fit x*x/(2e) + e/2, for example 0.05*0.05/0.2 + 0.05 = 0.0625. At
    // |x| >= e the result is |x|.
    for (AbsCase c : {AbsCase{0.0, 0.1, 0.05}, AbsCase{0.1, 0.1, 0.1}, AbsCase{-0.1, 0.1, 0.1},
                      AbsCase{0.05, 0.1, 0.0625}, AbsCase{-0.3, 0.1, 0.3}, AbsCase{2.0, 0.1, 2.0}})
        EXPECT_DOUBLE_EQ(SAbs(c.x, c.e), c.expected) << "x " << c.x;

    // The blend is the quadratic through the band: m - a/4 at its centre, and it joins
    // the two branches with matching value and slope.
    for (double m : {1.0, -2.0, 0.0}) {
        for (double a : {0.5, 0.01}) {
            // With u = x - (m - a), the blend is x - u*u/(4a). At x = m, u = a, which gives m -
            // a/4, and SMax mirrors this to m + a/4.
            EXPECT_NEAR(SMin(m, m, a), m - a / 4.0, 1e-12);
            EXPECT_NEAR(SMax(m, m, a), m + a / 4.0, 1e-12);
            // One unit past either band edge, the plain branch comes back exactly.
            EXPECT_EQ(SMin(m + a + 1.0, m, a), m);
            EXPECT_EQ(SMin(m - a - 1.0, m, a), m - a - 1.0);
            EXPECT_EQ(SMax(m - a - 1.0, m, a), m);
            EXPECT_EQ(SMax(m + a + 1.0, m, a), m + a + 1.0);
            const double h = a * 1e-4;
            // Just inside and just outside each edge the blend must agree with min to within
            // 1e-6*a, so the value has no jump there.
            for (double edge : {m - a, m + a}) {
                EXPECT_NEAR(SMin(edge - h, m, a), std::min(edge - h, m), 1e-6 * a) << m << " " << a;
                EXPECT_NEAR(SMin(edge + h, m, a), std::min(edge + h, m), 1e-6 * a) << m << " " << a;
            }
            // Monotone non-decreasing through the band.
            double previous = SMin(m - a, m, a);
            for (int k = 1; k <= 20; ++k) {
                double v = SMin(m - a + k * (2 * a / 20), m, a);
                EXPECT_GE(v, previous - 1e-15);
                previous = v;
            }
        }
    }
    // Large values with a narrow band: the blend must stay a smooth minimum, never above
    // either branch and never falling, to within a few units in the last place of m.
    for (double m : {1e5, 2e5, 1e7}) {
        for (double a : {1e-3, 1e-2}) {
            // This is the gap above m. For m = 1e5 that is 2^-36, about 1.5e-11.
            const double ulp = std::nextafter(m, 2.0 * m) - m;
            double previous = -std::numeric_limits<double>::infinity();
            for (int k = 0; k <= 200; ++k) {
                const double x = m - a + k * (2.0 * a / 200);
                const double v = SMin(x, m, a);
                // u and the exact blend are formed in long double, from the band's lower edge m -
                // a.
                const long double u = static_cast<long double>(x) - (static_cast<long double>(m) - a);
                const long double exact = x - u * u / (4.0L * a);
                EXPECT_LE(v, std::min(x, m)) << m << " " << a << " " << x;
                EXPECT_GE(v, previous) << m << " " << a << " " << x;
                EXPECT_NEAR(v, static_cast<double>(exact), 4.0 * ulp) << m << " " << a << " " << x;
                // SMax is the mirror of SMin: SMax(-x, -m, a) equals -SMin(x, m, a).
                EXPECT_NEAR(SMax(-x, -m, a), -v, 4.0 * ulp);
                previous = v;
            }
        }
    }

    // Far outside the range x is clamped to lo or hi, and inside it passes unchanged. At an edge
    // the result is pulled a/4 inward: 1 - 0.1/4 = 0.975 at hi, and 0.025 at lo.
    EXPECT_EQ(SLimit(5.0, 0.0, 1.0, 0.1), 1.0);
    EXPECT_EQ(SLimit(-5.0, 0.0, 1.0, 0.1), 0.0);
    EXPECT_EQ(SLimit(0.5, 0.0, 1.0, 0.1), 0.5);
    EXPECT_NEAR(SLimit(1.0, 0.0, 1.0, 0.1), 1.0 - 0.025, 1e-12);
    EXPECT_NEAR(SLimit(0.0, 0.0, 1.0, 0.1), 0.025, 1e-12);
}

TEST(MathHelpersPure, RoundHalfUpAndFiniteness) {
    struct Case {
        double x, expected;
    };
    // Halves round towards +infinity: 2.5 gives 3, -2.5 gives -2 and -0.5 gives 0. Values too
    // large to carry a fraction, such as 1e300, stay as they are.
    for (Case c : {Case{2.5, 3}, Case{-2.5, -2}, Case{2.4, 2}, Case{2.6, 3}, Case{-2.6, -3}, Case{0.5, 1},
                   Case{-0.5, 0}, Case{3.0, 3}, Case{-3.0, -3}, Case{1e300, 1e300}})
        EXPECT_EQ(Round(c.x), c.expected) << "x " << c.x;

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(IsNotFinite(1.0), 0);
    EXPECT_EQ(IsNotFinite(DBL_MAX), 0);
    EXPECT_EQ(IsNotFinite(inf), 1);
    EXPECT_EQ(IsNotFinite(-inf), 1);
    EXPECT_EQ(IsNotFinite(nan), 1);
    // The result is the 1-based position of the first non-finite value among the first n, or 0 if
    // there is none. Here the NaN sits at 3, n = 2 looks only at 1.0 and 2.0, w has -inf at 1, and
    // n = 0 gives 0.
    double v[] = {1.0, 2.0, nan, inf};
    EXPECT_EQ(FirstNotFinite(4, v), 3);
    EXPECT_EQ(FirstNotFinite(2, v), 0);
    double w[] = {-inf, 0.0};
    EXPECT_EQ(FirstNotFinite(2, w), 1);
    EXPECT_EQ(FirstNotFinite(0, w), 0);
}

TEST(MathHelpersPure, ControlWordMasksEveryException) {
    // Trapping, upward rounding and the flush modes are turned on first, so SetFpControlWord has
    // each of them to undo.
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    fesetround(FE_UPWARD);
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() | 0x8040);  // flush-to-zero and denormals-are-zero on
#endif
    EXPECT_EQ(SetFpControlWord(), 0x8001Fu);
    // Afterwards no exception traps are enabled and rounding is back to nearest.
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(fegetround(), FE_TONEAREST);
    volatile double tiny = DBL_MIN;
    EXPECT_GT(tiny / 4.0, 0.0);  // a denormal result is kept, not flushed
    volatile double one = 1.0, three = 3.0;
    EXPECT_EQ(one / three, 1.0 / 3.0);  // rounded to nearest, as the constant is
    volatile double zero = 0.0;
    volatile double big = DBL_MAX;
    EXPECT_TRUE(std::isinf(1.0 / zero));   // would raise SIGFPE if trapped
    EXPECT_TRUE(std::isnan(zero / zero));
    EXPECT_TRUE(std::isinf(big * 2.0));
    // The divisions above raised exception flags, which are cleared here.
    feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
