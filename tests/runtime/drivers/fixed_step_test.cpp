#include "runtime/drivers/fixed_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

// The right-hand side of the scalar test equation y' = f(t, y).
std::function<double(double, double)> gRhs;
std::vector<int> gIntermediateFlags;
int gEvaluations = 0;

void Evaluate(GlobalSystem*, double t, double* y, double* yp, double*, int* flag) {
    EXPECT_EQ(*flag, 0);  // every evaluation of a fixed-step run is at an accepted point
    gIntermediateFlags.push_back(GetIntermediateStepFlag());
    ++gEvaluations;
    yp[0] = gRhs(t, y[0]);
}

class FixedStepTest : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(1, 1, 1, 0);
        s->evaluate = Evaluate;
        InitFixedStep(s);
        gIntermediateFlags.clear();
        gEvaluations = 0;
    }

    // A run of steps as the stepping interface drives it: each step, then the derivative
    // at the new point into block 0. Returns the increment of every step.
    std::vector<double> Run(int method, int order, double t0, double y0, double h, int steps, int mode = 0) {
        InitFixedStep(s);
        s->fixedStep->mode = mode;
        double t = t0;
        double y = y0;
        std::vector<double> increments;
        for (int k = 0; k < steps; ++k) {
            const double before = y;
            if (method == 1)
                AdamsBashforthStep(s, 1, order, &t, h, &y, s->explicitWork);
            else
                RungeKuttaStep(s, 1, order, &t, h, &y, s->explicitWork);
            increments.push_back(y - before);
            int flag = 0;
            Evaluate(s, t, &y, s->explicitWork, nullptr, &flag);
        }
        return increments;
    }

    double Final(int method, int order, double h, double tEnd, int mode) {
        const int steps = static_cast<int>(std::lround(tEnd / h));
        const std::vector<double> increments = Run(method, order, 0.0, 1.0, h, steps, mode);
        double y = 1.0;
        for (double d : increments) y += d;
        return y;
    }
};

double IntegralOfPower(int k, double a, double b) { return (std::pow(b, k + 1) - std::pow(a, k + 1)) / (k + 1); }

TEST_F(FixedStepTest, RungeKuttaStepsAreExactBelowTheirOrder) {
    for (int mode : {0, 1}) {
        for (int order = 1; order <= 4; ++order) {
            for (int k = 0; k < order; ++k) {
                gRhs = [k](double t, double) { return std::pow(t, k); };
                SetFixedStepMode(mode);
                s->fixedStep->stepCount = 0;
                s->fixedStep->mode = mode;
                double t = 0.3;
                double y = 2.0;
                RungeKuttaStep(s, 1, order, &t, 0.7, &y, s->explicitWork);
                EXPECT_NEAR(y - 2.0, IntegralOfPower(k, 0.3, 1.0), 1e-14)
                    << "mode " << mode << " order " << order << " y' = t^" << k;
                EXPECT_DOUBLE_EQ(t, 1.0);
            }
        }
    }
}

TEST_F(FixedStepTest, OrderFourOfTheDefaultModeIsKuttasThreeEighthsRule) {
    // With the 3/8 weights on the classic stages 0, 1/2, 1/2, 1 one step would give 5/16.
    gRhs = [](double t, double) { return t * t; };
    double t = 0.0;
    double y = 0.0;
    RungeKuttaStep(s, 1, 4, &t, 1.0, &y, s->explicitWork);
    EXPECT_NEAR(y, 1.0 / 3.0, 1e-15);
}

TEST_F(FixedStepTest, GlobalOrdersOnTheExponential) {
    gRhs = [](double, double y) { return -y; };
    const double exact = std::exp(-1.0);
    for (int method : {1, 2}) {
        for (int mode : {0, 1}) {
            if (method == 1 && mode == 1) continue;
            for (int order = 1; order <= 4; ++order) {
                const double coarse = std::fabs(Final(method, order, 1.0 / 20, 1.0, mode) - exact);
                const double fine = std::fabs(Final(method, order, 1.0 / 40, 1.0, mode) - exact);
                // Adams-Bashforth starts with an Euler step: no better than second order.
                const double expected = method == 1 ? std::min(order, 2) : order;
                EXPECT_NEAR(std::log2(coarse / fine), expected, 0.25)
                    << (method == 1 ? "Adams-Bashforth" : "Runge-Kutta") << " order " << order << " mode " << mode;
            }
        }
    }
}

TEST_F(FixedStepTest, AdamsBashforthStepsAreExactBelowTheirStartUpOrder) {
    // Every step, start-up included, integrates a polynomial right-hand side exactly when
    // its degree is below the order the step uses (1, 2, ... up to the method's order).
    const double t0 = 0.5;
    const double h = 0.25;
    for (int order = 1; order <= 4; ++order) {
        for (int degree = 0; degree <= 3; ++degree) {
            gRhs = [degree](double t, double) { return std::pow(t, degree); };
            const std::vector<double> increments = Run(1, order, t0, 0.0, h, 6);
            for (int j = 0; j < 6; ++j) {
                const int used = std::min(j + 1, order);
                if (degree >= used) continue;
                EXPECT_NEAR(increments[j], IntegralOfPower(degree, t0 + j * h, t0 + (j + 1) * h), 1e-14)
                    << "order " << order << " degree " << degree << " step " << j;
            }
        }
    }
}

TEST_F(FixedStepTest, AdamsBashforthSecondOrderStartUpOnAConstantSlope) {
    gRhs = [](double, double) { return 1.0; };
    const double h = 0.1;
    const std::vector<double> increments = Run(1, 2, 0.0, 0.0, h, 2);
    EXPECT_DOUBLE_EQ(increments[0] + increments[1], 2 * h);
}

TEST_F(FixedStepTest, StepCountWrapsPastTheStartUp) {
    // A count about to wrap goes on at 10, and the step keeps the full order: with the
    // history of t^3 at 1.0, 0.9, 0.8 and 0.7 (block 0 the newest) it is exact.
    gRhs = [](double t, double) { return t * t * t; };
    s->fixedStep->stepCount = 9999998;
    for (int k = 0; k < 4; ++k) s->explicitWork[k] = std::pow(1.0 - k * 0.1, 3);
    double t = 1.0;
    double y = 0.0;
    AdamsBashforthStep(s, 1, 4, &t, 0.1, &y, s->explicitWork);
    EXPECT_NEAR(y, IntegralOfPower(3, 1.0, 1.1), 1e-15);
    EXPECT_EQ(s->fixedStep->stepCount, 10);
    EXPECT_EQ(gEvaluations, 0);
}

TEST_F(FixedStepTest, IntermediateStepFlagDuringTheInnerStages) {
    gRhs = [](double, double y) { return y; };
    double t = 0.0;
    double y = 1.0;
    RungeKuttaStep(s, 1, 4, &t, 0.1, &y, s->explicitWork);
    // The first step evaluates k1 before the inner stages, then three inner stages.
    EXPECT_EQ(gIntermediateFlags, (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(GetIntermediateStepFlag(), 0);
    EXPECT_EQ(s->fixedStep->stepCount, 1);

    EXPECT_EQ(setintermstep(s, 1), 1);
    EXPECT_EQ(GetIntermediateStepFlag(), 1);
    SetFixedStepMode(1);
    EXPECT_EQ(GetFixedStepMode(), 1);
    FreeFixedStep(s);
    EXPECT_EQ(setintermstep(s, 1), 0);
    EXPECT_EQ(GetIntermediateStepFlag(), 0);
    EXPECT_EQ(GetFixedStepMode(), 0);
}

TEST_F(FixedStepTest, OrdersOutsideTheMethodsAreTakenAsTheNearest) {
    gRhs = [](double t, double) { return t * t * t; };
    // The work holds 13 blocks: a large order must not reach past them (the sanitizer
    // build would report it), and it steps as order 4.
    const std::vector<double> wide = Run(1, 20, 0.0, 0.0, 0.1, 8);
    const std::vector<double> four = Run(1, 4, 0.0, 0.0, 0.1, 8);
    EXPECT_EQ(wide, four);
    const std::vector<double> rk = Run(2, 13, 0.0, 0.0, 0.1, 3);
    EXPECT_EQ(rk, Run(2, 4, 0.0, 0.0, 0.1, 3));
    EXPECT_EQ(Run(2, 0, 0.0, 0.0, 0.1, 3), Run(2, 1, 0.0, 0.0, 0.1, 3));
}

TEST_F(FixedStepTest, CommunicationIntervalRoundedToTheStep) {
    struct Case {
        double communication;
        double h;
        double previous;
        double expected;
    };
    const Case cases[] = {
        {1.0, 0.3, 0.5, 4 * 0.3},  // four steps of 0.3
        {0.3, 0.1, 0.5, 0.3 * 0.99999999},    // 2.9999999999999996 steps: just below three
        {1.0, 0.25, 0.5, 1.0},                // a whole number of steps
        {0.7, 0.25, 0.7, 0.7},                // unchanged
        {0.0, 0.1, 0.4, 0.4},                 // no communication interval: the run's own
    };
    for (const Case& c : cases) {
        s->communicationInterval = c.communication;
        EXPECT_EQ(NextFixedStepInterval(c.h, c.previous), c.expected) << c.communication << " / " << c.h;
    }
    s->communicationInterval = 1.0;
    double interval = 0;
    EXPECT_EQ(NextFixedStepOutput(&interval, 2.0, 2.5, 0.5, 0.3), 2.5);
    EXPECT_EQ(interval, 4 * 0.3);
    EXPECT_EQ(NextFixedStepOutput(&interval, 0.0, 2.5, 0.5, 0.3), 4 * 0.3);
}

std::vector<double> gRows;
void RecordRow(GlobalSystem*, double t) { gRows.push_back(t); }

class FixedStepRunTest : public FixedStepTest {
protected:
    void Prepare(double h, double printInterval) {
        s->runOptions->printInterval = printInterval;
        s->runOptions->runTypeMask = kRunDynamic;
        SetRunType(kRunDynamic);
        SetFixedStepSolver(204);
        SetFixedTimeStep(h);
        InitCommunicationInterval(s);
        s->resultsRow = RecordRow;
        gRows.clear();
        gRhs = [](double, double) { return 1.0; };
        CaptureOutput();
    }
};

TEST_F(FixedStepRunTest, StepDividingTheIntervalWritesAtTheThirdStep) {
    Prepare(0.1, 0.3);
    double y = 0.0;
    EXPECT_EQ(FixedStepRun(s, 1, 0.0, 0.9, 0.3, &y, s->explicitWork, 2, 4, 0.1), 1);
    EXPECT_EQ(Captured().out, "");  // no warning
    ASSERT_EQ(gRows.size(), 4u);
    EXPECT_EQ(gRows[0], 0.0);
    EXPECT_NEAR(gRows[1], 0.3, 1e-12);
    EXPECT_NEAR(gRows[2], 0.6, 1e-12);
    EXPECT_NEAR(gRows[3], 0.9, 1e-12);
    EXPECT_NEAR(y, 0.9, 1e-12);
    // 9 steps of 4 evaluations, one more for the first step, none at the output points
    // beyond the ones that follow each step.
    EXPECT_EQ(gEvaluations, 9 * 4 + 1);
}

TEST_F(FixedStepRunTest, StepNotDividingTheIntervalWarnsOnceAndRoundsUp) {
    Prepare(0.3, 1.0);
    double y = 0.0;
    FixedStepRun(s, 1, 0.0, 2.4, 1.0, &y, s->explicitWork, 1, 2, 0.3);
    EXPECT_EQ(Captured().out,
              "\n\nFixed step integration:\n"
              "   The step size (0.3) is not an integer submultiple\n"
              "   of the communication interval (1).\n"
              "   Output will occur at the next integration step after\n"
              "   the communication time.\n\n");
    ASSERT_EQ(gRows.size(), 3u);
    EXPECT_NEAR(gRows[1], 1.2, 1e-12);
    EXPECT_NEAR(gRows[2], 2.4, 1e-12);
}

TEST_F(FixedStepRunTest, StopRequestAndContinuationRun) {
    Prepare(0.1, 0.1);
    s->stopRequested = 1;
    double y = 0.0;
    FixedStepRun(s, 1, 0.0, 1.0, 0.1, &y, s->explicitWork, 2, 1, 0.1);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(gRows, std::vector<double>{0.0});
    s->stopRequested = 0;
    s->runFlags->continuationRun = 1;  // the first row belongs to the earlier run
    gRows.clear();
    FixedStepRun(s, 1, 0.0, 0.2, 0.1, &y, s->explicitWork, 2, 1, 0.1);
    ASSERT_EQ(gRows.size(), 2u);
    EXPECT_NEAR(gRows[0], 0.1, 1e-12);
}

TEST_F(FixedStepRunTest, AStepThatIsNotPositiveIsRefused) {
    Prepare(0.1, 0.1);
    double y = 0.0;
    const int stopped = VexGuard(s, [&] { FixedStepRun(s, 1, 0.0, 1.0, 0.1, &y, s->explicitWork, 2, 1, 0.0); });
    EXPECT_EQ(stopped, -2);
    EXPECT_EQ(Captured().err, "\nFixed step integration:\n   The step size (0) must be positive.\n");
    EXPECT_TRUE(gRows.empty());
}

}  // namespace
