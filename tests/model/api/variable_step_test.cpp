// A variable-step run of the stand-in model through the model interface: VEXStart and
// VEXDoStep over the runtime's own driver, one results row per communication time and the
// final row once, thermostat switches at the analytic times, a failing advance, a stop
// request.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/api/standin_fixture.h"
#include "runtime/results/results_file.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/step_settings.h"

namespace {

std::vector<double> g_rows;
std::vector<double> g_switchTimes;
double g_stopAt = 1e300;

void RecordRow(GlobalSystem*, double t) { g_rows.push_back(t); }

// The model's evaluation, watched: the times at which the thermostat switches, and a stop
// request from a given time on.
void WatchedEvaluate(GlobalSystem* system, double t, double* y, double* yp, double* extra, int* flag) {
    const double before = system->variables[kVarHeater];
    const int accepted = *flag == 0;
    ModelEvaluate(system, t, y, yp, extra, flag);
    if (accepted && system->variables[kVarHeater] != before) g_switchTimes.push_back(t);
    if (t >= g_stopAt) system->stopRequested = 1;
}

class VariableStepRunTest : public StandinTest {
protected:
    // Initialised as a fixed-step run (the only kind VEXInitialize takes), then switched to a
    // variable-step run as VEXSetVariableStepOptions does; results on, rows recorded.
    void Initialise(double tolerance = 1e-7) {
        g_rows.clear();
        g_switchTimes.clear();
        g_stopAt = 1e300;
        ASSERT_EQ(VEXSetUp(s, 0), 0);
        SolverOptionsRecord record{};
        record.fixedStep = 1;
        record.value = 0.1;
        record.tail.fixed.order = 4;
        record.tail.fixed.method = 2;
        SetSolverOptions(s->runOptions, &record);
        s->runOptions->printInterval = 0.1;
        s->runOptions->resultsOff = 0;
        ASSERT_EQ(VEXInitialize(s), 0);
        SetGlobalSystem(s);
        SimOptions* o = s->runOptions;
        o->printInterval = 0.1;
        o->maximumStep = 1e30;
        o->tolerance = tolerance;
        o->errorTestType = 0;
        o->progressMode = 2;
        o->solverOption1 = 0;
        o->timeOption8 = 0;
        o->runTypeMask = kRunDynamic;
        o->solverOption16 = 0;
        *s->masterOptions = *o;
        InitCommunicationInterval(s);
        SetRunType(static_cast<unsigned>(o->runTypeMask));
        ComputeTolerances(o);
        s->openResults(s, nullptr);
        s->resultsRow = RecordRow;
        s->evaluate = WatchedEvaluate;
        CaptureOutput();
    }
    double input = 0.0;
    double outputs[2] = {0, 0};
};

TEST_F(VariableStepRunTest, HundredStepsFollowTheThermostat) {
    Initialise();
    ASSERT_EQ(IsFixedStepSolver(), 0);
    ASSERT_EQ(VEXStart(s, &input, outputs), 0);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusRunning});
    EXPECT_EQ(outputs[0], kStandinTStartValue);
    for (int i = 1; i <= 100; ++i) {
        ASSERT_EQ(VEXDoStep(s, 1, i / 10.0, &input, outputs), 0) << "step " << i << Captured().err;
        const StandinAnalytic exact = StandinSolution(i / 10.0);
        EXPECT_NEAR(outputs[0], exact.T, 1e-4) << "t = " << i / 10.0;
        EXPECT_EQ(s->time, i / 10.0);
    }
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusRunning});
    // One row per communication time, the start row and the final row once each.
    ASSERT_EQ(g_rows.size(), 101u);
    for (int k = 0; k <= 100; ++k) EXPECT_NEAR(g_rows[k], k / 10.0, 1e-12) << k;
    EXPECT_EQ(g_rows.back(), 10.0);
    double expected[16];
    const int count = StandinSwitchTimes(10.0, expected, 16);
    ASSERT_GE(count, 2);
    ASSERT_EQ(g_switchTimes.size(), static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        EXPECT_NEAR(g_switchTimes[k], expected[k], 10 * 1e-7 * expected[k]) << "switch " << k;
    EXPECT_EQ(Captured().err, "");
}

TEST_F(VariableStepRunTest, FailingAdvanceFailsTheStep) {
    Initialise(1e-300);
    ASSERT_EQ(VEXStart(s, &input, outputs), 0);
    EXPECT_EQ(VEXDoStep(s, 1, 0.1, &input, outputs), -2);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusFailed});
    EXPECT_NE(Captured().err.find("\n\nAt start of problem too much accuracy is requested.\n\nIntegrateStep failed\n"),
              std::string::npos)
        << Captured().err;
}

TEST_F(VariableStepRunTest, StopRequestEndsTheStep) {
    Initialise();
    g_stopAt = 3.05;
    ASSERT_EQ(VEXStart(s, &input, outputs), 0);
    int i = 1;
    for (; i <= 100 && VEXGetStatus(s) == uint32_t{kStatusRunning}; ++i)
        ASSERT_EQ(VEXDoStep(s, 1, i / 10.0, &input, outputs), 0) << "step " << i;
    EXPECT_EQ(i - 1, 31);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusStopped});
    EXPECT_EQ(Captured().err.find("Illegal return from lsoda"), std::string::npos);
}

}  // namespace
