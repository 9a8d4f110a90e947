#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "submodels/signal/signal.h"
#include "support/submodel_script.h"

namespace {

class ResettableIntegrator : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
    // rp {gain, upper, lower}, ip {limit output, reset event, value after reset}.
    ScriptResult Open(double gain, double upper, double lower, int limits, int event, int afterReset, double y0) {
        rp[0] = gain;
        rp[1] = upper;
        rp[2] = lower;
        ip[0] = limits;
        ip[1] = event;
        ip[2] = afterReset;
        y = y0;
        return Init([&] { rin00_init(&inst, rp, ip, rs, is, &y, &outlim, &trigev, &resetv, &k, &smax, &smin); });
    }
    ScriptResult Calc(const ScriptStep& step, double trig, double in) {
        trigger = trig;
        input = in;
        return Step(step, [&] {
            rin00_calc(&inst, &y, &dy, &trigger, &input, &outlim, &trigev, &resetv, &k, &smax, &smin, rp, ip, rs, is,
                       &flag);
        });
    }
    double rp[3] = {};
    int ip[3] = {};
    double rs[2] = {};
    int is[2] = {};
    double y = 0, dy = 0, trigger = 0, input = 0;
    double outlim = 0, trigev = 0, resetv = 0, k = 0, smax = 0, smin = 0;
};

// Gain 2 and limits [-1, 1.5], started at 0.5; the input is +1, then -0.5 from t = 1, +1 from
// t = 3; a rising trigger edge at t = 5 resets to the initial value. Integrated by explicit
// Euler on a binary step, which is exact for piecewise-constant derivatives whose changes
// fall on steps, and compared with the integral written out by pieces.
TEST_F(ResettableIntegrator, FollowsTheAnalyticIntegralWithLimitsAndResets) {
    ASSERT_EQ(Open(2.0, 1.5, -1.0, 2, 1, 2, 0.5).err, "");
    EXPECT_EQ(outlim, 2.0);
    EXPECT_EQ(trigev, 1.0);
    EXPECT_EQ(resetv, 2.0);
    EXPECT_EQ(k, 2.0);
    EXPECT_EQ(smax, 1.5);
    EXPECT_EQ(smin, -1.0);
    auto in = [](double t) { return t < 1.0 ? 1.0 : (t < 3.0 ? -0.5 : 1.0); };
    auto trig = [](double t) { return t < 5.0 ? 0.0 : 1.0; };
    auto exact = [](double t) {
        if (t <= 0.5) return 0.5 + 2.0 * t;
        if (t <= 1.0) return 1.5;                   // held at the upper limit
        if (t <= 3.0) return 1.5 - (t - 1.0);       // down to -0.5
        if (t <= 4.0) return -0.5 + 2.0 * (t - 3.0);  // up to the limit again
        if (t < 5.0) return 1.5;
        return std::min(1.5, 0.5 + 2.0 * (t - 5.0));  // reset at 5
    };
    const double h = 0.125;
    int reports = 0;
    Calc({kEvalAccepted, 0.0, 1}, trig(0.0), in(0.0));
    for (int n = 0; n < 56; ++n) {
        const double tn = n * h;
        const double t1 = tn + h;
        const double yStart = y;
        // The step: the slope of an ordinary evaluation at its start (after a reset the
        // integrator starts afresh from the new state), then the check at its end with the
        // predicted state, then the accepted point.
        Calc({kEvalOrdinary, tn}, trig(tn), in(tn));
        const double slope = dy;
        y = yStart + h * slope;
        ScriptResult check = Calc({kEvalCheck, t1}, trig(t1), in(t1));
        if (check.status == kDiscHard) ++reports;
        y = yStart + h * slope;
        Calc({kEvalAccepted, t1}, trig(t1), in(t1));
        EXPECT_EQ(y, exact(t1)) << "t " << t1;
    }
    // Reaching the limit twice from below (t 0.5, 4 and 5.5), leaving it (t 1), the edge (t 5).
    EXPECT_EQ(reports, 5);
}

TEST_F(ResettableIntegrator, HeldAtTheLimitUntilTheInputTurns) {
    Open(1.0, 1.0, -1.0, 2, 1, 1, 1.0);
    Calc({kEvalAccepted, 0.0, 1}, 0.0, 3.0);
    EXPECT_EQ(dy, 0.0) << "pushing up at the limit";
    EXPECT_EQ(is[1], 1);
    ScriptResult pushing = Calc({kEvalCheck, 0.1}, 0.0, 2.0);
    EXPECT_EQ(dy, 0.0);
    EXPECT_EQ(pushing.status, kEvalCheck);
    ScriptResult turning = Calc({kEvalCheck, 0.1}, 0.0, -2.0);
    EXPECT_EQ(dy, 0.0) << "the held state keeps the derivative at 0 until the accepted point";
    EXPECT_EQ(turning.status, kDiscHard);
    Calc({kEvalAccepted, 0.1}, 0.0, -2.0);
    EXPECT_EQ(dy, -2.0);
    EXPECT_EQ(is[1], 0);
    y = 2.5;  // beyond the limit after a step: clamped at the accepted point
    Calc({kEvalAccepted, 0.2}, 0.0, 0.0);
    EXPECT_EQ(y, 1.0);
}

TEST_F(ResettableIntegrator, ResetKindsActAtAcceptedPointsOnly) {
    struct Case {
        int event;
        double before, after;  // trigger before and after the change at t = 1
        bool heldAfter;        // level kinds: derivative 0 and output at the reset value
    };
    const Case cases[] = {{1, 0.0, 1.0, false}, {2, 1.0, 0.0, false}, {3, 0.0, 1.0, true}, {4, 1.0, 0.0, true}};
    for (const Case& c : cases) {
        Open(1.0, 0.0, 0.0, 1, c.event, 1, 5.0);
        Calc({kEvalAccepted, 0.0, 1}, c.before, 1.0);
        EXPECT_EQ(dy, 1.0) << c.event;
        y = 7.0;
        ScriptResult check = Calc({kEvalCheck, 1.0}, c.after, 1.0);
        EXPECT_EQ(check.status, kDiscHard) << c.event;
        EXPECT_EQ(y, 7.0) << "no reset at a check";
        Calc({kEvalAccepted, 1.0}, c.after, 1.0);
        EXPECT_EQ(y, 0.0) << c.event;
        EXPECT_EQ(dy, 0.0) << c.event;
        y = 0.5;
        Calc({kEvalAccepted, 2.0}, c.after, 1.0);
        EXPECT_EQ(y, c.heldAfter ? 0.0 : 0.5) << c.event;
        EXPECT_EQ(dy, c.heldAfter ? 0.0 : 1.0) << c.event;
    }
}

TEST_F(ResettableIntegrator, InitialValueOutsideTheLimitsStartsAtTheLimit) {
    ScriptResult above = Open(1.0, 2.0, -1.0, 2, 1, 2, 3.0);
    EXPECT_EQ(above.guard, 0);
    EXPECT_EQ(above.err,
              "\nThe initial value (3.000000) is greater than the upper limit (2.000000).\nReset initial value to "
              "2.000000.\nWarning in RIN00 instance 1.\n");
    EXPECT_EQ(y, 2.0);
    EXPECT_EQ(rs[0], 2.0) << "the value after a reset is the corrected initial value";
    EXPECT_EQ(rs[1], 2.0);
    ScriptResult below = Open(1.0, 2.0, -1.0, 2, 1, 1, -3.0);
    EXPECT_EQ(below.err,
              "\nThe initial value (-3.000000) is lower than the lower limit (-1.000000).\nReset initial value to "
              "-1.000000.\nWarning in RIN00 instance 1.\n");
    EXPECT_EQ(y, -1.0);
    EXPECT_EQ(rs[0], 0.0);
    EXPECT_EQ(Open(1.0, 2.0, -1.0, 1, 1, 1, 3.0).err, "") << "without limits the value stands";
    EXPECT_EQ(y, 3.0);
}

TEST_F(ResettableIntegrator, ParameterFaultsAreFatal) {
    ScriptResult r = Open(1.0, 1.0, 1.0, 2, 5, 0, 0.0);
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err,
              "\nThe upper limit (1.000000) must be greater than the lower limit (1.000000)."
              "\nreset event must be in range [1..4].\n\nvalue after reset must be in range [1..2].\n"
              "\nFatal error in RIN00 instance 1.\nTerminating the program.\n");
    EXPECT_EQ(Open(1.0, 0.0, 0.0, 3, 1, 1, 0.0).err,
              "\nlimit output must be in range [1..2].\n\nFatal error in RIN00 instance 1.\nTerminating the program.\n");
}

TEST_F(ResettableIntegrator, LinkedLimitsAreCheckedAgainAtAcceptedPoints) {
    Open(1.0, 2.0, -1.0, 2, 1, 1, 0.0);
    Calc({kEvalAccepted, 0.0, 1}, 0.0, 1.0);
    smin = 3.0;  // changed while running
    EXPECT_EQ(Calc({kEvalOrdinary, 0.5}, 0.0, 1.0).guard, 0);
    ScriptResult r = Calc({kEvalAccepted, 0.5}, 0.0, 1.0);
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err,
              "\nThe upper limit (2.000000) must be greater than the lower limit (3.000000)."
              "\nFatal error in RIN00 instance 1.\nTerminating the program.\n");
}

}  // namespace
