/*
 * Drives one EBPS03 instance through the script harness. SetUp initialises the instance with the
 * maximum current, minimum current and time constant. Target runs one calc step and recovers, from
 * the returned derivative, the current the instance aims at. The tests cover the target within the
 * limits and its regions, regions held between accepted points with a hard discontinuity reported
 * on checks, the exponential approach to the target under Runge-Kutta integration, and the fatal
 * messages for bad parameters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "submodels/electrical/electrical.h"
#include "support/submodel_script.h"

namespace {

class PowerSource : public SubmodelScript {
protected:
    void SetUp() override {
        MakeScriptSystem();
        // Init runs the callback and returns its messages; an empty err means initialisation
        // printed nothing.
        ASSERT_EQ(Init([&] { ebps03_init(&inst, rp, is, &I); }).err, "");
    }
    // The target current: dI/dt = (target - I) / tau.
    double Target(const ScriptStep& step, double u, double power, ScriptResult* result = nullptr) {
        a = 1.0;
        // The voltage is passed as the pair a, b, and the tests expect U back as u, so u is
        // carried as b - a.
        b = 1.0 + u;
        command = power;
        ScriptResult r = Step(step, [&] { ebps03_calc(&inst, &a, &b, &command, &U, &P, &I, &dI, rp, is, &flag); });
        if (result != nullptr) *result = r;
        // Because dI = (target - I) / tau, target = I + dI * tau. For example, I = 1 and target 3
        // with tau 0.5 give dI = 4, and 1 + 4 * 0.5 = 3.
        return I + dI * rp[2];
    }
    double rp[3] = {5.0, -5.0, 0.5};  // maximum current, minimum current, time constant
    // is holds the voltage region and the limit region, both written by calc.
    int is[2] = {0, 0};
    double a = 0, b = 0, command = 0, U = 0, P = 0, I = 0, dI = 0;
};

TEST_F(PowerSource, TargetIsTheCommandedPowerOverTheVoltageWithinTheLimits) {
    struct Case {
        double u, power, target;
        int voltageRegion, limitRegion;
    };
    // 10 V and 80 W ask for 8 A, which is clipped to 5 A in limit region 1. At -10 V, 60 W is
    // clipped to -5 A, yet the limit region is still 1, so that region follows the sign of the
    // power. 0 W at 0 V lies within the limits (region 3), while 1 W at 0 V saturates at 5 A.
    const Case cases[] = {
        {10.0, 80.0, 5.0, 1, 1},   {10.0, 30.0, 3.0, 1, 3},   {10.0, -80.0, -5.0, 1, 2},
        {-10.0, 60.0, -5.0, 2, 1}, {-10.0, -60.0, 5.0, 2, 2}, {-10.0, 30.0, -3.0, 2, 3},
        {0.0, 0.0, 0.0, 1, 3},  // 0 W at 0 V: no current is aimed at
        {0.0, 1.0, 5.0, 1, 1},
    };
    for (const Case& c : cases) {
        I = 1.0;
        EXPECT_DOUBLE_EQ(Target({kEvalAccepted, 0.0}, c.u, c.power), c.target) << c.u << " V " << c.power << " W";
        EXPECT_EQ(is[0], c.voltageRegion);
        EXPECT_EQ(is[1], c.limitRegion);
        EXPECT_EQ(U, c.u);
        // P is U times the present current I, which was set to 1, not the commanded power.
        EXPECT_EQ(P, c.u * 1.0);
    }
}

TEST_F(PowerSource, RegionsAreHeldAndReportedBetweenAcceptedPoints) {
    struct Case {
        double u0, p0;   // the accepted point
        double u1, p1;   // the check
        double target;   // from the held regions
        bool reported;
    };
    // After an accepted 30 W at 10 V (within the limits), a check at 60 W keeps the held region
    // and aims at 6 A, above the 5 A maximum, and reports the change.
    const Case cases[] = {
        {10.0, 80.0, 10.0, 40.0, 5.0, true},      // command falls below U x Imax
        {10.0, 80.0, 10.0, 90.0, 5.0, false},
        {10.0, 30.0, 10.0, 60.0, 6.0, true},      // the command region goes on beyond the limit
        {10.0, 30.0, 10.0, 40.0, 4.0, false},
        {10.0, -80.0, 10.0, -40.0, -5.0, true},
        {10.0, 30.0, -10.0, 30.0, -3.0, true},    // the voltage changed sign
        {-10.0, 60.0, -10.0, 40.0, -5.0, true},
        {-10.0, -60.0, -10.0, -40.0, 5.0, true},
        {-10.0, 30.0, -10.0, 20.0, -2.0, false},
        {-10.0, 30.0, 10.0, 30.0, 3.0, true},
        {10.0, 30.0, 0.0, 30.0, 0.0, true},       // a held command region at 0 V aims at 0 A
    };
    for (const Case& c : cases) {
        I = 0.0;
        Target({kEvalAccepted, 0.0}, c.u0, c.p0);
        ScriptResult check;
        EXPECT_DOUBLE_EQ(Target({kEvalCheck, 0.1}, c.u1, c.p1, &check), c.target) << c.u0 << " " << c.p0;
        // Only a hard discontinuity counts as reported. A check that stays within the held regions
        // returns another status.
        EXPECT_EQ(check.status == kDiscHard, c.reported) << c.u0 << " " << c.p0 << " -> " << c.u1 << " " << c.p1;
    }
}

TEST_F(PowerSource, CurrentApproachesItsTargetWithTheTimeConstant) {
    // 30 W at 10 V: the current rises from 0 towards 3 A as 3 (1 - exp(-t / 0.5)).
    const double h = 1.0 / 256.0;
    I = 0.0;
    Target({kEvalAccepted, 0.0}, 10.0, 30.0);
    double t = 0.0;
    auto derivative = [&](double current, double time) {
        I = current;
        Target({kEvalOrdinary, time}, 10.0, 30.0);
        return dI;
    };
    // 512 steps of 1/256 s reach t = 2. At that step size, the 1e-10 tolerance against the exact
    // exponential leaves room for classic fourth-order Runge-Kutta error.
    for (int n = 0; n < 512; ++n) {  // classic Runge-Kutta to t = 2
        const double y = I;
        const double k1 = derivative(y, t);
        const double k2 = derivative(y + 0.5 * h * k1, t + 0.5 * h);
        const double k3 = derivative(y + 0.5 * h * k2, t + 0.5 * h);
        const double k4 = derivative(y + h * k3, t + h);
        I = y + h / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
        t += h;
        // An accepted call after each step updates the held regions and P at the new current.
        Target({kEvalAccepted, t}, 10.0, 30.0);
        EXPECT_NEAR(I, 3.0 * (1.0 - std::exp(-t / 0.5)), 1e-10) << t;
    }
    EXPECT_DOUBLE_EQ(P, 10.0 * I);
}

TEST_F(PowerSource, LimitsAndTimeConstantAreChecked) {
    struct Case {
        double imax, imin, tau;
        const char* lines;
    };
    // Each fault's lines are printed in this order, limits before the time constant, and are
    // followed by one fatal ending. Equal limits fail because the maximum must be strictly
    // greater.
    const Case cases[] = {
        {1.0, 1.0, 1.0, " \nmaximum current must be strictly greater than minimum current\n"},
        {1.0, 0.0, 0.0, " \n time constant must be strictly positive \n"},
        {-1.0, 0.0, -1.0,
         " \nmaximum current must be strictly greater than minimum current\n \n time constant must be strictly "
         "positive \n"},
    };
    for (const Case& c : cases) {
        rp[0] = c.imax;
        rp[1] = c.imin;
        rp[2] = c.tau;
        ScriptResult r = Init([&] { ebps03_init(&inst, rp, is, &I); });
        EXPECT_TRUE(r.Fatal());
        EXPECT_EQ(r.err, std::string(c.lines) + "\nFatal error in EBPS03 instance 1.\nTerminating the program.\n");
    }
}

}  // namespace
