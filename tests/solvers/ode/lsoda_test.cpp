// The variable-step integrator's own rules: how it starts, the limits it keeps, how it
// counts and reports illegal input and failures, and the runtime's additions to the
// published method (tightened restarts, hold flags, Jacobian columns, method switches).
#include "solvers/ode/lsoda.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lsoda_harness.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_statistics.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/ode/lsoda_internal.h"
#include "support/capture.h"
#include "support/ode_models.h"

namespace {

class LsodaTest : public testing::Test {
protected:
    void SetUp() override {
        CaptureOutput();
        published_ = LsodaPublishedMethod();
    }
    // The published-method setting is process-wide: a case that stops at a failed assertion
    // must not leave it set for the cases after it.
    void TearDown() override {
        LsodaUsePublishedMethod(published_);
        FreeModelSystem(system_);
    }
    GlobalSystem* Problem(const char* name) {
        system_ = MakeProblemSystem(*ode::FindProblem(name));
        return system_;
    }
    GlobalSystem* Switch(SwitchKind kind, double x0 = 0.0) {
        system_ = MakeSwitchSystem(kind, x0);
        return system_;
    }
    GlobalSystem* system_ = nullptr;
    int published_ = 0;
};

// Table of the start-up and continuation rules.
TEST_F(LsodaTest, FirstOutputTooCloseToStartIsWrittenAndPassed) {
    Switch(SwitchKind::kNone, 0.0);
    LsodaHarness h(system_, 1e-6, {1e-6});
    h.t = 1.0;
    h.interval = 0.5;
    const double close = std::nextafter(1.0, 2.0);
    EXPECT_EQ(h.Start(close), 2);
    ASSERT_EQ(CollectedOutputs().size(), 1u);
    EXPECT_EQ(CollectedOutputs()[0].t, close);
    EXPECT_EQ(h.tout, close + 0.5);
    EXPECT_EQ(h.t, close + 0.5);
    EXPECT_EQ(Captured().err, "");
}

TEST_F(LsodaTest, StepBelowTheResolutionOfTimeMovesOneDouble) {
    Switch(SwitchKind::kNone, 0.0);
    system_->initialStep = 1e-30;
    LsodaHarness h(system_, 1e-6, {1e-6});
    h.t = 1e6;
    const double target = std::nextafter(std::nextafter(1e6, 2e6), 2e6);
    EXPECT_EQ(h.Start(target), 2);
    EXPECT_EQ(h.w.nst, 2);
    EXPECT_EQ(h.w.tn, target);
    EXPECT_EQ(h.t, target);
}

TEST_F(LsodaTest, ContinuingCallInsideTheLastStepOnlyInterpolates) {
    Problem("hires");
    LsodaHarness h(system_, 1e-6, {1e-10});
    EXPECT_EQ(h.Start(321.8122), 2);
    // Far more than the published 500 steps per call, all taken in one call.
    EXPECT_GT(h.w.nst, 500);
    const int steps = h.w.nst;
    const double inside = h.w.tn - 0.5 * h.w.hu;
    ASSERT_LT(inside, h.w.tn);
    EXPECT_EQ(h.Call(inside), 2);
    EXPECT_EQ(h.w.nst, steps);
    EXPECT_EQ(h.t, inside);
}

// The first six steps after a start use tolerances of at most 1e-10, the seventh the ones
// asked for; each call below takes exactly one step.
TEST_F(LsodaTest, FirstSixStepsUseTightenedTolerances) {
    Problem("vanderpol");
    system_->initialStep = 1e-9;
    LsodaHarness h(system_, 1e-3, {1e-3});
    h.istate = 1;
    for (int step = 1; step <= 8; ++step) {
        const double target = h.istate == 1 ? 1e-9 : std::nextafter(h.w.tn, 1.0);
        ASSERT_EQ(h.Call(target), 2);
        ASSERT_EQ(h.w.stepsSinceStart, step);
        // ewt holds reciprocal weights atol + rtol |y| of the step's start.
        const double weight = 1.0 / h.ewt[0];
        if (step <= 6)
            EXPECT_LT(weight, 1e-9) << "step " << step;
        else
            EXPECT_GT(weight, 1e-3) << "step " << step;
    }
}

// Jacobian columns: full evaluations below four equations or when the run asks for them (and
// then for good), per-state evaluations otherwise.
TEST_F(LsodaTest, JacobianColumnsComeFromFullOrPerStateEvaluations) {
    struct Case {
        const char* problem;
        double tout;
        int presetFull;
        bool perState;
    };
    const Case cases[] = {
        {"robertson", 1.0, 0, false},
        {"vanderpol", 10.0, 0, false},
        {"hires", 10.0, 0, true},
        {"hires", 10.0, 1, false},
    };
    for (const Case& c : cases) {
        GlobalSystem* system = MakeProblemSystem(*ode::FindProblem(c.problem));
        {
            LsodaHarness h(system, 1e-6, {1e-8});
            h.w.fullEvalJacobian = c.presetFull;
            EXPECT_EQ(h.Start(c.tout), 2) << c.problem;
            EXPECT_GT(GetJacobianCount(system), 0) << c.problem;
            EXPECT_EQ(CurrentProblemModel().stateEvaluations > 0, c.perState) << c.problem;
            EXPECT_EQ(h.w.fullEvalJacobian, c.perState ? 0 : 1) << c.problem;
        }
        FreeModelSystem(system);
    }
}

// The switch from Adams to BDF is not tried at the maximum step, nor when a known event is
// fewer than neq / 5.25 steps ahead.
TEST_F(LsodaTest, NoSwitchToBdfAtMaximumStepOrBeforeAKnownEvent) {
    struct Case {
        const char* what;
        double hmax;
        double target;
        int mused;
    };
    const Case cases[] = {
        {"free", 1e300, 1e30, 2},
        {"at the maximum step", 1e-5, 1e30, 1},
        {"event passed", 1e300, 0.0, 1},
    };
    for (const Case& c : cases) {
        GlobalSystem* system = MakeProblemSystem(*ode::FindProblem("robertson"));
        system->targetTime = c.target;
        {
            LsodaHarness h(system, 1e-4, {1e-8, 1e-14, 1e-6});
            h.hmax = c.hmax;
            EXPECT_EQ(h.Start(0.02), 2) << c.what;
            EXPECT_EQ(h.w.mused, c.mused) << c.what;
            if (c.hmax < 1.0) {
                EXPECT_LE(h.w.hu, c.hmax) << c.what;
            }
        }
        FreeModelSystem(system);
    }
}

// A held unknown (derivative exactly 0.0 since the start) keeps a zero correction; one
// non-zero derivative releases it until the next start sets the flag again.
TEST_F(LsodaTest, HoldFlagsKeepUnchangedStatesExact) {
    Problem("robertson");
    LsodaHarness h(system_, 1e-6, {1e-8});
    for (int i = 0; i < 3; ++i) system_->states[i] = 0.0;  // every derivative exactly zero
    h.hold.assign(3, 1);
    EXPECT_EQ(h.Start(1.0), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.hold[i], 1);
        EXPECT_EQ(system_->states[i], 0.0);
    }
    system_->states[0] = 1.0;
    EXPECT_EQ(h.Start(2.0), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.hold[i], 0) << i;
    h.hold.assign(3, 1);
    for (int i = 0; i < 3; ++i) system_->states[i] = 0.0;
    EXPECT_EQ(h.Start(3.0), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.hold[i], 1) << i;
}

TEST_F(LsodaTest, RepeatedStartAtTheOutputTimeIsReportedOnTheFifthCall) {
    Switch(SwitchKind::kNone);
    LsodaHarness h(system_, 1e-6, {1e-6});
    for (int call = 1; call <= 4; ++call) {
        EXPECT_EQ(h.Start(0.0), 1);
        EXPECT_EQ(Captured().err, "");
    }
    EXPECT_EQ(h.Start(0.0), 1);
    EXPECT_EQ(Captured().err,
              "\n\nRepeated calls with istate=1 and t=0\n\n\n\nApparent infinite loop. Aborting run.\n\n");
    EXPECT_EQ(CurrentSwitchModel().evaluations, 0);
}

TEST_F(LsodaTest, IllegalInputFiveTimesThenTheLoopMessage) {
    struct Case {
        const char* what;
        int istate;
        int neq;
        int itol;
        double rtol;
        double atol;
        const char* message;
    };
    const Case cases[] = {
        {"istate", 7, 2, 2, 1e-6, 1e-6, "\n\nIllegal value of istate 7\n\n"},
        {"neq", 1, 0, 2, 1e-6, 1e-6, "\n\nIllegal number of equations 0\n\n\n"},
        {"itol", 1, 2, 5, 1e-6, 1e-6, "\n\nIllegal itol=5\n\n"},
        {"rtol", 1, 2, 2, -1e-6, 1e-6, "\n\nIllegal rtol(0)=-1e-06\n\n"},
        {"atol", 3, 2, 4, 1e-6, -2.0, "\n\nIllegal atol(0)=-2\n\n"},
    };
    for (const Case& c : cases) {
        Switch(SwitchKind::kNone);
        {
            LsodaHarness h(system_, c.rtol, {c.atol});
            for (int call = 1; call <= 6; ++call) {
                CaptureOutput();
                h.istate = c.istate;
                h.n = c.neq;
                h.itol = c.itol;
                h.Call(1.0);
                if (call <= 5) {
                    EXPECT_EQ(h.istate, -3) << c.what;
                    EXPECT_EQ(Captured().err, c.message) << c.what;
                } else {
                    EXPECT_EQ(h.istate, c.istate) << c.what;
                    EXPECT_EQ(Captured().err, std::string(c.message) +
                                                  "\n\nRepeated occurrences of illegal input\n\n"
                                                  "\n\nApparent infinite loop. Aborting run.\n\n")
                        << c.what;
                }
            }
        }
        FreeModelSystem(system_);
        system_ = nullptr;
    }
}

TEST_F(LsodaTest, TooMuchAccuracyAtTheStartIsIllegalInput) {
    Switch(SwitchKind::kNone, 1.0);
    LsodaHarness h(system_, 1e-300, {1e-300});
    EXPECT_EQ(h.Start(2.0), -3);
    EXPECT_EQ(Captured().err, "\n\nAt start of problem too much accuracy is requested.\n\n");
}

TEST_F(LsodaTest, ZeroErrorWeightStopsTheRun) {
    Switch(SwitchKind::kNone, 0.0);
    LsodaHarness h(system_, 0.0, {0.0});
    const int result = VexGuard(system_, [&] { h.Start(1.0); });
    EXPECT_EQ(result, kGuardStopped);
    EXPECT_EQ(system_->exitCode, 1);
    EXPECT_EQ(Captured().err,
              "\n\nError detected in ewset at time 0.\nIllegal value of ewt(0)=     0.00000000000000e+00\n\n");
}

TEST_F(LsodaTest, IntdyRefusesAnOrderAboveTheCurrentOne) {
    Switch(SwitchKind::kNone, 0.0);
    LsodaHarness h(system_, 1e-6, {1e-6});
    EXPECT_EQ(h.Start(1.0), 2);
    int n = 2, k = h.w.nq + 1, iflag = 0;
    double t = 0.5, out[2];
    intdy(&n, &t, &k, system_->explicitWork, out, &iflag, &h.w);
    EXPECT_EQ(iflag, -1);
    EXPECT_EQ(Captured().err, "\n\nIllegal value of k (" + std::to_string(k) + ") in function intdy\n\n");
    k = 1;
    intdy(&n, &t, &k, system_->explicitWork, out, &iflag, &h.w);
    EXPECT_EQ(iflag, 0);
    EXPECT_NEAR(out[0], 1.0, 1e-9);  // x' = 1
}

// A model that breaks down (NaN derivatives from t = 1 on): every attempt of the step that
// reaches the wall panics, each retry with a tenth of the step, and the twentieth failure of
// that one step ends the run as a corrector failure. Panics within one step are not spaced
// by finished attempts, so they do not add up to the panic limit.
TEST_F(LsodaTest, NanFromTimeOneEndsAsARepeatedCorrectorFailure) {
    Problem("hires");
    CurrentProblemModel().nanFrom = 1.0;
    LsodaHarness h(system_, 1e-6, {1e-10});
    EXPECT_EQ(h.Start(5.0), -5);
    EXPECT_LT(h.t, 1.0);
    EXPECT_EQ(h.t, h.w.tn);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(std::isfinite(system_->states[i]));
    EXPECT_LT(h.w.consecutivePanics, 20);
    EXPECT_EQ(h.w.panicProblem, 0);
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "At t=%g and step size %g, the corrector repeatedly failed to converge or with h=hmin\n\n", h.w.tn,
                  h.w.h);
    EXPECT_EQ(Captured().err, expected);
}

// A submodel that asks for a panic step reduction at every k-th check of an accepted step;
// the retry that follows a panic passes its check (for k > 1), so each panic costs one step
// one retry and the panics are k - 1 finished steps apart.
void (*g_plainEvaluate)(GlobalSystem*, double, double*, double*, double*, int*) = nullptr;
int g_panicEvery = 0, g_checks = 0, g_panics = 0;
void PanickyEvaluate(GlobalSystem* system, double t, double* y, double* yp, double* extra, int* flag) {
    const bool check = *flag == kEvalCheck;
    g_plainEvaluate(system, t, y, yp, extra, flag);
    if (check && ++g_checks % g_panicEvery == 0) {
        ++g_panics;
        RequestPanicStepReduction();
    }
}

// Panics 1 to 4 finished steps after the previous one are consecutive: the first panic of a
// run starts the count at 0 and the twentieth consecutive one (the 21st panic) ends the run
// with -8 and the panic text. Five or more steps apart, the count starts again.
TEST_F(LsodaTest, PanicsWithinFourStepsOfEachOtherEndTheRunAtTheLimit) {
    struct Case {
        int every;
        int istate;
    };
    const Case cases[] = {{2, -8}, {5, -8}, {6, 2}};
    for (const Case& c : cases) {
        GlobalSystem* system = MakeProblemSystem(*ode::FindProblem("hires"));
        g_plainEvaluate = system->evaluate;
        system->evaluate = PanickyEvaluate;
        g_panicEvery = c.every;
        g_checks = g_panics = 0;
        CaptureOutput();
        {
            LsodaHarness h(system, 1e-6, {1e-10});
            EXPECT_EQ(h.Start(321.8122), c.istate) << c.every;
            if (c.istate == -8) {
                EXPECT_EQ(g_panics, 21) << c.every;
                EXPECT_EQ(h.w.consecutivePanics, 20) << c.every;
                EXPECT_EQ(h.w.nst, 20 * (c.every - 1) + c.every - 1) << c.every;
                EXPECT_EQ(h.t, h.w.tn) << c.every;
                char expected[600];
                std::snprintf(expected, sizeof expected,
                              "at t=%g.\nThe integrator indicates that there is a problem with panic step "
                              "reductions.\n\nWith VEXLab submodels, this normally means that a value (such as a "
                              "pressure or temperature) has reached a physically impossible value.\n\nTry the "
                              "Cautious option and/or a severe reduction in the maximum step size. Currently the "
                              "step size used is %g.\n\n",
                              h.w.tn, h.w.h);
                EXPECT_EQ(Captured().err, expected) << c.every;
            } else {
                EXPECT_GT(g_panics, 21) << c.every;
                EXPECT_EQ(h.w.consecutivePanics, 0) << c.every;
                EXPECT_EQ(Captured().err, "") << c.every;
            }
        }
        FreeModelSystem(system);
    }
}

// One-state problems given by their derivative alone.
int NoDependents(int, int* rows) {
    rows[0] = 0;
    return 1;
}
void StartAtZero(double* y) { y[0] = 0.0; }
// x' = 1: every Adams step is exact.
const ode::Problem kRamp{"ramp", 1, [](int, double, const double*) { return 1.0; }, NoDependents, StartAtZero};
// x' = 0 up to t = 0 and 1e250 after it: every step from t = 0 fails its error test.
const ode::Problem kJump{
    "jump", 1, [](int, double t, const double*) { return t > 0.0 ? 1e250 : 0.0; }, NoDependents, StartAtZero};
// x' = cos t + cos 7t / 2: a quadrature, whose corrector converges at once (the derivative
// does not depend on x), so the published switch test never sees a stiffness estimate.
const ode::Problem kQuadrature{"quadrature", 1,
                               [](int, double t, const double*) { return std::cos(t) + 0.5 * std::cos(7.0 * t); },
                               NoDependents, StartAtZero};

// The failures that end a call after steps have been taken, with their exact messages; y and
// t are left at the history's current point.
TEST_F(LsodaTest, LateFailuresEndTheCallWithTheirMessages) {
    {
        // Ten error-test failures in the first step.
        GlobalSystem* system = MakeProblemSystem(kJump);
        CaptureOutput();
        {
            LsodaHarness h(system, 1e-6, {1e-6});
            EXPECT_EQ(h.Start(1.0), -4);
            EXPECT_EQ(h.w.nst, 0);
            EXPECT_EQ(h.t, 0.0);
            EXPECT_EQ(system->states[0], 0.0);
            char expected[200];
            std::snprintf(expected, sizeof expected,
                          "At t=0 and step size %g, the error test has failed repeatedly or with h=hmin\n\n", h.w.h);
            EXPECT_EQ(Captured().err, expected);
        }
        FreeModelSystem(system);
    }
    {
        // No relative tolerance and an absolute one far below what the values resolve once
        // they have left 0: the start is legal, the step after it is not.
        GlobalSystem* system = MakeProblemSystem(kRamp);
        CaptureOutput();
        {
            LsodaHarness h(system, 0.0, {1e-300});
            EXPECT_EQ(h.Start(1.0), -2);
            EXPECT_EQ(h.w.nst, 1);
            EXPECT_GT(h.t, 0.0);
            EXPECT_EQ(h.t, h.w.tn);
            EXPECT_EQ(system->states[0], h.t);
            char expected[200];
            std::snprintf(expected, sizeof expected, "\n\nAt t=%g, too much accuracy has been requested\n\n", h.w.tn);
            EXPECT_EQ(Captured().err, expected);
            // A negative result resets the count of illegal inputs.
            EXPECT_EQ(h.w.illegalInputs, 0);
        }
        FreeModelSystem(system);
    }
}

// Where the published switch test would keep Adams for want of a stiffness estimate, the
// integrator tries BDF at every step whose run step count is a multiple of 100; the test
// setting of the published method never does. On the quadrature BDF gives way to Adams again
// well within 100 steps, so every one of those steps switches, not only the first.
TEST_F(LsodaTest, AdamsIsSwitchedToBdfAtEveryHundredthStep) {
    constexpr int kSteps = 450;
    for (const int published : {0, 1}) {
        SCOPED_TRACE(published);
        GlobalSystem* system = system_ = MakeProblemSystem(kQuadrature);
        system->initialStep = 1e-3;
        LsodaUsePublishedMethod(published);
        std::vector<int> switches;
        int64_t bdfSteps = 0;
        {
            LsodaHarness h(system, 1e-3, {1e-6});
            ASSERT_EQ(h.Start(1e-3), 2);
            while (h.stepCount < kSteps) {
                const int before = h.w.meth;
                ASSERT_EQ(h.Call(std::nextafter(h.w.tn, 1e300)), 2);
                if (before == 1 && h.w.meth == 2) switches.push_back(h.stepCount);
            }
            for (int64_t c : h.bdf) bdfSteps += c;
        }
        LsodaUsePublishedMethod(0);
        FreeModelSystem(system);
        system_ = nullptr;
        if (published) {
            EXPECT_TRUE(switches.empty());
            EXPECT_EQ(bdfSteps, 0);
        } else {
            ASSERT_FALSE(switches.empty());
            EXPECT_EQ(switches[0], 101);
            EXPECT_GT(bdfSteps, 0);
            // The step count is advanced after the step: the switching step is the 101st, 201st ...
            for (int at : switches) EXPECT_EQ(at % 100, 1) << at;
            std::vector<int> everyHundredth;
            for (int at = 101; at <= kSteps; at += 100) everyHundredth.push_back(at);
            EXPECT_EQ(switches, everyHundredth);
        }
    }
}

// A model without a per-state evaluation gets its Jacobian columns from full evaluations,
// exactly as a run that asks for them.
TEST_F(LsodaTest, WithoutPerStateEvaluationsTheJacobianComesFromFullOnes) {
    std::vector<double> states[2];
    int steps[2] = {};
    for (int run = 0; run < 2; ++run) {
        GlobalSystem* system = MakeProblemSystem(*ode::FindProblem("hires"));
        if (run == 0) system->evaluateForState = nullptr;
        {
            LsodaHarness h(system, 1e-6, {1e-10});
            h.w.fullEvalJacobian = run;
            EXPECT_EQ(h.Start(10.0), 2) << run;
            EXPECT_GT(GetJacobianCount(system), 0) << run;
            EXPECT_EQ(CurrentProblemModel().stateEvaluations, 0) << run;
            states[run].assign(system->states, system->states + 8);
            steps[run] = h.w.nst;
        }
        FreeModelSystem(system);
    }
    EXPECT_EQ(steps[0], steps[1]);
    EXPECT_EQ(states[0], states[1]);
}

// A stop request ends the call after the step in progress, with istate unchanged, at the
// history's time and values.
TEST_F(LsodaTest, StopRequestReturnsWithIstateUnchanged) {
    Problem("vanderpol");
    LsodaHarness h(system_, 1e-6, {1e-6});
    EXPECT_EQ(h.Start(1.0), 2);
    const int steps = h.w.nst;
    system_->stopRequested = 1;
    h.istate = 2;
    EXPECT_EQ(h.Call(1e6), 2);
    EXPECT_EQ(h.w.nst, steps + 1);
    EXPECT_EQ(h.t, h.w.tn);
    EXPECT_EQ(system_->states[0], system_->explicitWork[0]);
    EXPECT_EQ(system_->states[1], system_->explicitWork[1]);
    EXPECT_EQ(Captured().err, "");
}

// The statistics cells: steps counted per method and order, smallest and largest step.
TEST_F(LsodaTest, CountsStepsPerMethodAndOrder) {
    Problem("robertson");
    LsodaHarness h(system_, 1e-4, {1e-8, 1e-14, 1e-6});
    EXPECT_EQ(h.Start(40.0), 2);
    int64_t total = 0;
    for (int64_t c : h.adams) total += c;
    for (int64_t c : h.bdf) total += c;
    EXPECT_EQ(total, h.stepCount);
    EXPECT_GE(h.stepCount, h.w.nst);
    EXPECT_GT(h.bdf[0] + h.bdf[1] + h.bdf[2] + h.bdf[3] + h.bdf[4], 0);
    EXPECT_LE(h.minStep, h.maxStep);
    EXPECT_GT(h.minStep, 0.0);
    EXPECT_EQ(Captured().err, "");
}

}  // namespace
