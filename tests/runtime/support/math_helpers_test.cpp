/*
 * Tests the runtime's branch-holding math helpers against the discontinuity flag. Each helper
 * keeps its branch, sign, level or period count in a variable the caller owns. It may change that
 * state only at an accepted point; elsewhere it evaluates the held branch, and a check that sees
 * the value leave the branch raises the status to kDiscHard. The fixture makes a current system
 * with firstCall cleared, and Flag sets the flag the helpers read. Further tests cover the
 * non-holding variants, Quantize rounding, the SignedSqrt region edges, PeriodicWrap counting and
 * the fatal stop on a zero xcrit.
 */
#include "runtime/support/math_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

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
    // Takes the flag by value and passes its address, so tests can hand in constants such as
    // kEvalCheck.
    void Flag(int f) { SetDiscontinuityFlag(&f); }
};

// A helper with a held branch, seen from the submodel: `set` is called at an accepted
// point with `before`, then the value moves to `after`.
struct HeldCase {
    const char* name;
    std::function<double(double)> call;
    // `before` and `after` are argument values; the three results are returned at the first
    // accepted point, while held away from accepted points, and at the next accepted point.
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
    // For SignedSqrtDisc with xc = 0.01, 4 gives 2 in region 1. Held there, 0.0025 gives sqrt
    // 0.05; switched to region 0 it gives 0.0025 / sqrt(0.01) = 0.025. PeriodicWrapDisc over
    // 0..360 takes 370 to 10 with count 1. Holding that count, 730 gives 370, and at the accepted
    // point it counts again to land on 10.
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
        // Branch and count are reset for each case, and the first call runs with firstCall set at
        // an accepted point, so each case starts from the state that `before` leads to.
        branch = 0;
        count = 0.0;
        s->firstCall = 1;
        Flag(kEvalAccepted);
        EXPECT_DOUBLE_EQ(c.call(c.before), c.resultBefore) << c.name;
        s->firstCall = 0;
        // The state chosen at the accepted point must stay unchanged through every later
        // non-accepted call.
        const int held = branch;
        const double heldCount = count;

        // Staying on the branch reports nothing, also during a check.
        Flag(kEvalCheck);
        EXPECT_DOUBLE_EQ(c.call(c.before), c.resultBefore) << c.name;
        EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck) << c.name;

        // An ordinary evaluation uses the held branch and leaves the status at its flag; a check
        // does the same but reports the change as kDiscHard.
        for (int flag : {kEvalOrdinary, kEvalCheck}) {
            Flag(flag);
            EXPECT_DOUBLE_EQ(c.call(c.after), c.heldResult) << c.name << " flag " << flag;
            EXPECT_EQ(branch, held) << c.name << " flag " << flag;
            EXPECT_EQ(count, heldCount) << c.name;
            EXPECT_EQ(GetDiscontinuityStatus(), flag == kEvalCheck ? kDiscHard : flag) << c.name << " flag " << flag;
        }
        // Only here may the helper take the new branch, and a switch at an accepted point is not
        // reported.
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
    // 1.49 / 0.5 = 2.98 rounds to level 3 and returns 1.5; -7 / 2 = -3.5 rounds away from zero to
    // level -4 and returns -8.
    for (Case c : {Case{2.5, 1.0, 3}, Case{-2.5, 1.0, -3}, Case{0.49, 1.0, 0}, Case{-0.49, 1.0, 0},
                   Case{1.49, 0.5, 3}, Case{0.0, 0.1, 0}, Case{-7.0, 2.0, -4}}) {
        // Starting at 99 makes a call that never stores the level fail the check.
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
    // With a NaN value the kept level 4 times the step 1 is returned, where a zero step returned
    // 0.
    EXPECT_EQ(Quantize(&x, &q, &level), 4.0);
}

TEST_F(MathHelpers, RisingZeroCrossingFiresOnceAtTheAcceptedPoint) {
    int sign = 0;
    double x = -1.0;
    // The accepted call at -1 records a negative sign and reports no crossing.
    Flag(kEvalAccepted);
    EXPECT_EQ(RisingZeroCrossing(&x, &sign), 0);
    x = 1.0;
    Flag(kEvalCheck);
    // A check reports the crossing as hard but returns 0, so the crossing is still pending for the
    // accepted call below.
    EXPECT_EQ(RisingZeroCrossing(&x, &sign), 0);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    Flag(kEvalAccepted);
    EXPECT_EQ(RisingZeroCrossing(&x, &sign), 1);
    // The stored sign is now positive, so each crossing fires once, and a falling one never fires.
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
    // With xc = 0.01 the edges are not symmetric. x = 0.01 is already region 1 with sqrt 0.1,
    // while x = -0.01 stays in region 0 and gives -0.01 / sqrt(0.01) = -0.1. Only values below -xc
    // are region -1.
    for (Case c : {Case{0.005, 0.05, 0}, Case{-0.005, -0.05, 0}, Case{0.01, 0.1, 1}, Case{-0.01, -0.1, 0},
                   Case{-0.0100001, -std::sqrt(0.0100001), -1}, Case{4.0, 2.0, 1}, Case{-9.0, -3.0, -1}}) {
        int region = 7;
        double x = c.x;
        EXPECT_NEAR(SignedSqrt(&x, &xc, &region, &disc), c.expected, 1e-15) << c.x;
        EXPECT_EQ(region, c.region) << c.x;
    }
    // Without holding, nothing is reported, so the status is still the ordinary flag after all
    // seven calls.
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalOrdinary);

    double bad = 0.0, x = 1.0;
    int region = 0;
    // A zero xcrit stops the run through VexGuard with exit code 1 and a message that names the
    // value.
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
    // Each case starts with firstCall set and a zero count. An offset of 355 takes 10 to 365,
    // which wraps to 5. 360 wraps to 0, so the top of the period is excluded. 1e12 / 360 is
    // 2777777777.78, so the count is 2777777777 and the value is 1e12 - 2777777777 * 360 = 280.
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
    // After the first call the count 0 is kept, and 370 steps it by one period to 1.
    EXPECT_DOUBLE_EQ(PeriodicWrap(&x, &offset, &lo, &hi, &count, &disc), 10.0);
    EXPECT_EQ(count, 1.0);
    // Far outside the period the wrap still lands in it with the right count.
    x = 1e12 + 370.0;
    // 1e12 + 370 - 2777777778 * 360 = 290; the 1e-3 tolerance allows for the spacing of doubles
    // near 1e12.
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
        // Only finiteness is checked; the wrapped value at such magnitudes is not asserted.
        EXPECT_TRUE(std::isfinite(PeriodicWrap(&huge, &offset, &zero, &period, &count, &disc))) << huge;
    }
}

}  // namespace
