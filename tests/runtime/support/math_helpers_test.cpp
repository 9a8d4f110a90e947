#include "runtime/support/math_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

class MathHelpers : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(2, 4, 2, 0);
        s->firstCall = 0;
    }
    void Flag(int f) { SetDiscontinuityFlag(&f); }
};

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
        EXPECT_NEAR(Step9(a, b, x, x1, x2), b + (a - b) * ref9(u), 1e-12) << "u " << u;
        EXPECT_NEAR(Step5(a, b, x, x1, x2), b + (a - b) * ref5(u), 1e-12) << "u " << u;
    }
    EXPECT_EQ(Step9(a, b, 1.0, x1, x2), a);
    EXPECT_EQ(Step9(a, b, 7.0, x1, x2), b);
    EXPECT_EQ(Step5(a, b, 1.0, x1, x2), a);
    EXPECT_EQ(Step5(a, b, 7.0, x1, x2), b);
    // Both join the constant ends with zero slope: departures shrink like h^5 and h^2.
    const double h = 1e-2;
    EXPECT_LT(std::fabs(Step9(a, b, x1 + h, x1, x2) - a), 1e-9);
    EXPECT_LT(std::fabs(Step9(a, b, x2 - h, x1, x2) - b), 1e-9);
    const double d1 = std::fabs(Step5(a, b, x1 + h, x1, x2) - a);
    const double d2 = std::fabs(Step5(a, b, x1 + h / 2, x1, x2) - a);
    EXPECT_NEAR(d1 / d2, 4.0, 0.1);
}

TEST(MathHelpersPure, SmoothAbsMinMaxAndLimit) {
    struct AbsCase {
        double x, e, expected;
    };
    for (AbsCase c : {AbsCase{0.0, 0.1, 0.05}, AbsCase{0.1, 0.1, 0.1}, AbsCase{-0.1, 0.1, 0.1},
                      AbsCase{0.05, 0.1, 0.0625}, AbsCase{-0.3, 0.1, 0.3}, AbsCase{2.0, 0.1, 2.0}})
        EXPECT_DOUBLE_EQ(SAbs(c.x, c.e), c.expected) << "x " << c.x;

    // The blend is the quadratic through the band: m - a/4 at its centre, and it joins
    // the two branches with matching value and slope.
    for (double m : {1.0, -2.0, 0.0}) {
        for (double a : {0.5, 0.01}) {
            EXPECT_NEAR(SMin(m, m, a), m - a / 4.0, 1e-12);
            EXPECT_NEAR(SMax(m, m, a), m + a / 4.0, 1e-12);
            EXPECT_EQ(SMin(m + a + 1.0, m, a), m);
            EXPECT_EQ(SMin(m - a - 1.0, m, a), m - a - 1.0);
            EXPECT_EQ(SMax(m - a - 1.0, m, a), m);
            EXPECT_EQ(SMax(m + a + 1.0, m, a), m + a + 1.0);
            const double h = a * 1e-4;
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
            const double ulp = std::nextafter(m, 2.0 * m) - m;
            double previous = -std::numeric_limits<double>::infinity();
            for (int k = 0; k <= 200; ++k) {
                const double x = m - a + k * (2.0 * a / 200);
                const double v = SMin(x, m, a);
                const long double u = static_cast<long double>(x) - (static_cast<long double>(m) - a);
                const long double exact = x - u * u / (4.0L * a);
                EXPECT_LE(v, std::min(x, m)) << m << " " << a << " " << x;
                EXPECT_GE(v, previous) << m << " " << a << " " << x;
                EXPECT_NEAR(v, static_cast<double>(exact), 4.0 * ulp) << m << " " << a << " " << x;
                EXPECT_NEAR(SMax(-x, -m, a), -v, 4.0 * ulp);
                previous = v;
            }
        }
    }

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
    double v[] = {1.0, 2.0, nan, inf};
    EXPECT_EQ(FirstNotFinite(4, v), 3);
    EXPECT_EQ(FirstNotFinite(2, v), 0);
    double w[] = {-inf, 0.0};
    EXPECT_EQ(FirstNotFinite(2, w), 1);
    EXPECT_EQ(FirstNotFinite(0, w), 0);
}

TEST(MathHelpersPure, ControlWordMasksEveryException) {
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    fesetround(FE_UPWARD);
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() | 0x8040);  // flush-to-zero and denormals-are-zero on
#endif
    EXPECT_EQ(SetFpControlWord(), 0x8001Fu);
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
    feclearexcept(FE_ALL_EXCEPT);
}

// A helper with a held branch, seen from the submodel: `set` is called at an accepted
// point with `before`, then the value moves to `after`.
struct HeldCase {
    const char* name;
    std::function<double(double)> call;
    double before;
    double resultBefore;
    double after;
    double heldResult;      // at flags 1 and 2 the old branch is extrapolated
    double switchedResult;  // at the next accepted point the branch follows
};

TEST_F(MathHelpers, HeldBranchesSwitchOnlyAtAcceptedPoints) {
    int branch = 0;
    double count = 0.0;
    double one = 1.0, zero = 0.0, xc = 0.01, lo = 0.0, hi = 360.0, q = 1.0;
    const HeldCase cases[] = {
        {"DiscMin a->b", [&](double x) { return DiscMin(&x, &one, &branch); }, 0.0, 0.0, 2.0, 2.0, 1.0},
        {"DiscMin b->a", [&](double x) { return DiscMin(&x, &one, &branch); }, 2.0, 1.0, 0.0, 1.0, 0.0},
        {"DiscMax a->b", [&](double x) { return DiscMax(&x, &one, &branch); }, 2.0, 2.0, 0.0, 0.0, 1.0},
        {"DiscMax b->a", [&](double x) { return DiscMax(&x, &one, &branch); }, 0.0, 1.0, 3.0, 1.0, 3.0},
        {"DiscAbs +->-", [&](double x) { return DiscAbs(&x, &branch); }, 1.0, 1.0, -2.0, -2.0, 2.0},
        {"DiscAbs -->+", [&](double x) { return DiscAbs(&x, &branch); }, -1.0, 1.0, 2.0, -2.0, 2.0},
        {"DiscLimit in->hi", [&](double x) { return DiscLimit(&x, &zero, &one, &branch); }, 0.5, 0.5, 2.0, 2.0, 1.0},
        {"DiscLimit in->lo", [&](double x) { return DiscLimit(&x, &zero, &one, &branch); }, 0.5, 0.5, -1.0, -1.0,
         0.0},
        {"DiscLimit hi->in", [&](double x) { return DiscLimit(&x, &zero, &one, &branch); }, 2.0, 1.0, 0.5, 1.0, 0.5},
        {"DiscLimit lo->in", [&](double x) { return DiscLimit(&x, &zero, &one, &branch); }, -2.0, 0.0, 0.5, 0.0,
         0.5},
        {"TrackSign", [&](double x) { return static_cast<double>(TrackSign(&x, &branch)); }, 1.0, 1.0, -1.0, 1.0,
         -1.0},
        {"TrackSign back", [&](double x) { return static_cast<double>(TrackSign(&x, &branch)); }, -1.0, -1.0, 0.0,
         -1.0, 1.0},
        {"Quantize", [&](double x) { return Quantize(&x, &q, &branch); }, 0.4, 0.0, 1.6, 0.0, 2.0},
        {"SignedSqrtDisc 1->0", [&](double x) { return SignedSqrtDisc(&x, &xc, &branch); }, 4.0, 2.0, 0.0025, 0.05,
         0.025},
        {"SignedSqrtDisc 0->-1", [&](double x) { return SignedSqrtDisc(&x, &xc, &branch); }, 0.005, 0.05, -4.0,
         -40.0, -2.0},
        {"SignedSqrtDisc -1->1", [&](double x) { return SignedSqrtDisc(&x, &xc, &branch); }, -4.0, -2.0, 4.0, -2.0,
         2.0},
        {"PeriodicWrapDisc", [&](double x) { return PeriodicWrapDisc(&x, &zero, &lo, &hi, &count); }, 370.0, 10.0,
         730.0, 370.0, 10.0},
    };
    for (const HeldCase& c : cases) {
        branch = 0;
        count = 0.0;
        s->firstCall = 1;
        Flag(kEvalAccepted);
        EXPECT_DOUBLE_EQ(c.call(c.before), c.resultBefore) << c.name;
        s->firstCall = 0;
        const int held = branch;
        const double heldCount = count;

        // Staying on the branch reports nothing, also during a check.
        Flag(kEvalCheck);
        EXPECT_DOUBLE_EQ(c.call(c.before), c.resultBefore) << c.name;
        EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck) << c.name;

        for (int flag : {kEvalOrdinary, kEvalCheck}) {
            Flag(flag);
            EXPECT_DOUBLE_EQ(c.call(c.after), c.heldResult) << c.name << " flag " << flag;
            EXPECT_EQ(branch, held) << c.name << " flag " << flag;
            EXPECT_EQ(count, heldCount) << c.name;
            EXPECT_EQ(GetDiscontinuityStatus(), flag == kEvalCheck ? kDiscHard : flag) << c.name << " flag " << flag;
        }
        Flag(kEvalAccepted);
        EXPECT_DOUBLE_EQ(c.call(c.after), c.switchedResult) << c.name;
        EXPECT_EQ(GetDiscontinuityStatus(), kEvalAccepted) << c.name;
    }
}

TEST_F(MathHelpers, QuantizeRoundsHalvesAwayFromZero) {
    struct Case {
        double x, q;
        int level;
    };
    Flag(kEvalAccepted);
    for (Case c : {Case{2.5, 1.0, 3}, Case{-2.5, 1.0, -3}, Case{0.49, 1.0, 0}, Case{-0.49, 1.0, 0},
                   Case{1.49, 0.5, 3}, Case{0.0, 0.1, 0}, Case{-7.0, 2.0, -4}}) {
        int level = 99;
        double x = c.x, q = c.q;
        EXPECT_DOUBLE_EQ(Quantize(&x, &q, &level), c.level * c.q) << c.x;
        EXPECT_EQ(level, c.level) << c.x;
    }
    // A zero step or a NaN gives no storable level: the old one is kept.
    int level = 4;
    double x = 1.0, q = 0.0;
    EXPECT_EQ(Quantize(&x, &q, &level), 0.0);
    EXPECT_EQ(level, 4);
    x = std::nan("");
    q = 1.0;
    EXPECT_EQ(Quantize(&x, &q, &level), 4.0);
}

TEST_F(MathHelpers, RisingZeroCrossingFiresOnceAtTheAcceptedPoint) {
    int sign = 0;
    double x = -1.0;
    Flag(kEvalAccepted);
    EXPECT_EQ(RisingZeroCrossing(&x, &sign), 0);
    x = 1.0;
    Flag(kEvalCheck);
    EXPECT_EQ(RisingZeroCrossing(&x, &sign), 0);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    Flag(kEvalAccepted);
    EXPECT_EQ(RisingZeroCrossing(&x, &sign), 1);
    EXPECT_EQ(RisingZeroCrossing(&x, &sign), 0);
    x = -1.0;
    EXPECT_EQ(RisingZeroCrossing(&x, &sign), 0);  // falling
}

TEST_F(MathHelpers, SignedSqrtWithoutHoldingFollowsTheValue) {
    struct Case {
        double x, expected;
        int region;
    };
    double xc = 0.01;
    int disc = 0;
    Flag(kEvalOrdinary);
    for (Case c : {Case{0.005, 0.05, 0}, Case{-0.005, -0.05, 0}, Case{0.01, 0.1, 1}, Case{-0.01, -0.1, 0},
                   Case{-0.0100001, -std::sqrt(0.0100001), -1}, Case{4.0, 2.0, 1}, Case{-9.0, -3.0, -1}}) {
        int region = 7;
        double x = c.x;
        EXPECT_NEAR(SignedSqrt(&x, &xc, &region, &disc), c.expected, 1e-15) << c.x;
        EXPECT_EQ(region, c.region) << c.x;
    }
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalOrdinary);

    double bad = 0.0, x = 1.0;
    int region = 0;
    EXPECT_EQ(VexGuard(s, [&] { SignedSqrt(&x, &bad, &region, &disc); }), kGuardStopped);
    EXPECT_EQ(s->exitCode, 1);
    EXPECT_EQ(Captured().err, "\nThe value of xcrit must be strictly positive\nxcrit = 0\nTerminating program.\n");
}

TEST_F(MathHelpers, PeriodicWrapCountsPeriods) {
    struct Case {
        double x, offset;
        double expected, count;
    };
    double lo = 0.0, hi = 360.0;
    int disc = 0;
    Flag(kEvalOrdinary);  // without holding the wrap follows at any flag
    for (Case c : {Case{370.0, 0.0, 10.0, 1.0}, Case{-10.0, 0.0, 350.0, -1.0}, Case{725.0, 0.0, 5.0, 2.0},
                   Case{10.0, 355.0, 5.0, 1.0}, Case{360.0, 0.0, 0.0, 1.0}, Case{1e12, 0.0, 280.0, 2777777777.0}}) {
        s->firstCall = 1;
        double count = 0.0, x = c.x, offset = c.offset;
        EXPECT_NEAR(PeriodicWrap(&x, &offset, &lo, &hi, &count, &disc), c.expected, 1e-9) << c.x;
        EXPECT_EQ(count, c.count) << c.x;
    }

    // Later calls keep the count and step it one period at a time.
    s->firstCall = 1;
    double count = 0.0, x = 10.0, offset = 0.0;
    PeriodicWrap(&x, &offset, &lo, &hi, &count, &disc);
    s->firstCall = 0;
    x = 370.0;
    EXPECT_DOUBLE_EQ(PeriodicWrap(&x, &offset, &lo, &hi, &count, &disc), 10.0);
    EXPECT_EQ(count, 1.0);
    // Far outside the period the wrap still lands in it with the right count.
    x = 1e12 + 370.0;
    EXPECT_NEAR(PeriodicWrap(&x, &offset, &lo, &hi, &count, &disc), 290.0, 1e-3);
    EXPECT_EQ(count, 2777777778.0);

    // An empty period leaves the value alone; an infinite value comes back instead of
    // spinning in the wrap.
    double same = 5.0;
    EXPECT_EQ(PeriodicWrap(&x, &offset, &same, &same, &count, &disc), x);
    double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(PeriodicWrap(&inf, &offset, &lo, &hi, &count, &disc), inf);
    // A period below the spacing of doubles at the value cannot move it: the wrap ends.
    for (double huge : {1.5748277616084598e+80, 1e300}) {
        double period = 9.458179885983832, zero = 0.0;
        count = 0.0;
        EXPECT_TRUE(std::isfinite(PeriodicWrap(&huge, &offset, &zero, &period, &count, &disc))) << huge;
    }
}

}  // namespace
