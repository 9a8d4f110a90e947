// The DAE run drivers on the switching model: outputs at every communication time against
// the exact solution, event times against the crossing and IDA's root finding, restarts,
// the end of a run, the solver switch for small problems, failures and the work's life.
#include "runtime/drivers/dae_drivers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/drivers/integrate_work.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/current_system.h"
#include "support/dae_models.h"
#include "support/ida_reference.h"

namespace {

using Reals = std::vector<double>;

struct Row {
    double t, x;
};
std::vector<Row> g_rows;
void Record(GlobalSystem*, double t, double* y, double*, int*) { g_rows.push_back({t, y[0]}); }

class DaeDrivers : public CurrentSystemTest {
protected:
    void Make(int n, DaeSwitchKind kind, double finalTime = 3.0) {
        MakeCurrent(1, 1, n, 0);
        SetRunType(kRunDynamic);
        s->firstCall = 0;
        SimOptions* o = s->runOptions;
        o->finalTime = finalTime;
        o->printInterval = 0.1;
        o->tolerance = 1e-6;
        o->maximumStep = 0.25;
        InitCommunicationInterval(s);
        InstallSwitchModel(s, n, kind);
        s->stepEndOutput = Record;
        g_rows.clear();
        y.assign(n, 0.0);
        yp.assign(n, 0.0);
        flags.assign(n, 0);
        if (n > 1) flags[1] = 1;
    }
    int Stabilize(int n, double t = 0.0) {
        return StabilizingRun(s, 1, t, s->runOptions->finalTime, 0.0, y.data(), yp.data(), 0.25, n, nullptr, 0.0,
                              nullptr, 0, n + 21, 40 + 9 * n + n * n, 0, 0, 0, 0, flags.data());
    }
    // An advance as a host makes it: the first one after the stabilizing run with a
    // consistent start.
    int Step(int n, double t, double tout, int outputAtDiscontinuities = 0, int consistentStart = -1) {
        int stop = 0;
        if (consistentStart < 0) consistentStart = t == 0.0 ? 1 : 0;
        return DIntegrateStep(s, 1, t, tout, 0.1, y.data(), yp.data(), 0.25, n, nullptr, 0.0, nullptr,
                              outputAtDiscontinuities, 0, 0, 0, 0, 2, 0, consistentStart, flags.data(), &stop);
    }
    // Every output row at a multiple of the interval against the exact solution.
    void ExpectExactRows(DaeSwitchKind kind, double bound) {
        for (const Row& r : g_rows) EXPECT_NEAR(r.x, SwitchExact(r.t, kind), bound) << "t = " << r.t;
    }
    Reals y, yp;
    std::vector<int> flags;
};

// The crossing of x = 0.7 on the rising branch x' = 1, by IDA's root finding.
void RampF(double, const double*, const double* yp, double* r) { r[0] = 1.0 - yp[0]; }
void RampFor(double, const double*, const double*, double* f, int) { f[0] = 1.0; }
void RampStart(double, double* y, double* yp) {
    y[0] = 0.0;
    yp[0] = 1.0;
}
std::vector<int> RampRows(int) { return {0}; }
double Crossing(double, const double* y) { return y[0] - 0.7; }

TEST_F(DaeDrivers, SwitchesAreLocatedAndEveryOutputIsExact) {
    Make(1, kSwitchHard);
    ASSERT_EQ(Stabilize(1), 1);
    // The start, after the starting-point solution's own progress row there.
    ASSERT_EQ(g_rows.size(), 2u);
    EXPECT_EQ(g_rows[0].t, 0.0);
    EXPECT_EQ(g_rows[1].t, 0.0);
    g_rows.erase(g_rows.begin());
    EXPECT_NEAR(GetDaeNextOutputTime(s), 0.1, 1e-15);
    for (double t = 0.0; t < 3.0 - 1e-9; t += 0.5) ASSERT_EQ(Step(1, t, t + 0.5), 1) << t;
    // One row at each communication time, each on the exact sawtooth.
    ASSERT_EQ(g_rows.size(), 31u);
    for (std::size_t k = 0; k < g_rows.size(); ++k) EXPECT_NEAR(g_rows[k].t, 0.1 * k, 1e-12);
    ExpectExactRows(kSwitchHard, 1e-9);
    // Switches at 0.7, 1.1, 1.5, ... each taken just past its crossing.
    const Reals& switches = SwitchTimes();
    ASSERT_GE(switches.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(switches[k], 0.7 + 0.4 * k, 1e-12) << k;
    EXPECT_GE(switches[0], 0.7);
    IdaResult ida = IdaSolve({"ramp", 1, 1, RampF, RampFor, RampStart, RampRows}, 0.0, {0.0}, {1.0}, {1.0}, 1e-10,
                             {1e-12}, Crossing);
    if (!ida.available) GTEST_SKIP() << ida.reason;
    ASSERT_TRUE(ida.rootFound);
    EXPECT_NEAR(switches[0], ida.rootTime, 1e-9);
    EXPECT_GE(*GetDIntegrateWork(s)->discontinuities, 7);
}

TEST_F(DaeDrivers, ATimeEventRestartsJustAfterItsTime) {
    Make(1, kSwitchTimeEvent);
    ASSERT_EQ(Stabilize(1), 1);
    for (double t = 0.0; t < 3.0 - 1e-9; t += 0.5) ASSERT_EQ(Step(1, t, t + 0.5, 1), 1) << t;
    ExpectExactRows(kSwitchTimeEvent, 1e-9);
    // With outputs at discontinuities, the row just before the event is at its time.
    bool found = false;
    for (std::size_t k = 0; k + 1 < g_rows.size(); ++k)
        if (g_rows[k].t == 1.2345) {
            found = true;
            EXPECT_EQ(g_rows[k + 1].t, std::nextafter(1.2345, 2.0));
        }
    EXPECT_TRUE(found);
}

// A soft switch is taken at the end of the step that found it, not bisected.
TEST_F(DaeDrivers, SoftSwitchesAreTakenAtStepEnds) {
    Make(1, kSwitchSoft);
    ASSERT_EQ(Stabilize(1), 1);
    for (double t = 0.0; t < 3.0 - 1e-9; t += 0.5) ASSERT_EQ(Step(1, t, t + 0.5), 1) << t;
    const Reals& switches = SwitchTimes();
    ASSERT_GE(switches.size(), 3u);
    EXPECT_GE(switches[0], 0.7);
    EXPECT_LE(switches[0], 0.7 + 0.25);  // at most one (maximum) step late
    EXPECT_EQ(g_rows.back().t, 3.0);
}

// Without a consistent start the first advance still starts the integration: there is
// nothing to continue.
TEST_F(DaeDrivers, AFirstAdvanceWithoutAConsistentStartStartsAfresh) {
    Make(1, kSwitchHard);
    ASSERT_EQ(Stabilize(1), 1);
    ASSERT_EQ(Step(1, 0.0, 0.55, 0, 0), 1);
    EXPECT_NEAR(g_rows.back().t, 0.5, 1e-12);
    ExpectExactRows(kSwitchHard, 1e-12);
}

TEST_F(DaeDrivers, AnAdvanceBeyondTheFinalTimeStopsThere) {
    Make(1, kSwitchHard, 0.45);
    ASSERT_EQ(Stabilize(1), 1);
    ASSERT_EQ(Step(1, 0.0, 2.0), 1);
    EXPECT_EQ(g_rows.back().t, 0.45);
    EXPECT_NEAR(g_rows.back().x, 0.45, 1e-12);
}

TEST_F(DaeDrivers, AWholeRunEndsAtItsEndTime) {
    Make(2, kSwitchHard, 1.05);
    SetIterativeSolver(1);
    std::vector<int> iwork(2 + 40, 0);
    Reals rtol(2, 1e-6), atol(2, 1e-6);
    CaptureOutput();
    ASSERT_EQ(DIntegrateRun(s, 1, 0.0, 1.05, 0.0, y.data(), yp.data(), 0.25, 2, iwork.data(), MachineEpsilon(),
                            rtol.data(), atol.data(), 0, 23, 40 + 9 * 2 + 4, 0, 0, 2, 0, flags.data()),
              1);
    EXPECT_EQ(Captured().err,
              "Iterative methods can only be used with more than 2 state variables\n"
              "An automatic switch to direct algorithm has been processed.\n");
    // The starting-point solution's progress row, the start, 0.1 .. 1.0 and the end.
    ASSERT_EQ(g_rows.size(), 13u);
    EXPECT_EQ(g_rows[1].t, 0.0);
    EXPECT_EQ(g_rows.back().t, 1.05);
    ExpectExactRows(kSwitchHard, 1e-9);
    EXPECT_NEAR(y[1], 2.0 * y[0], 1e-12);
    EXPECT_EQ(iwork[3], 2);  // the caller's integer work served this run
}

// Too few unknowns for the Krylov integrator: the direct one takes over, and the two lines
// are printed once since the choice stays off.
TEST_F(DaeDrivers, SmallProblemsSwitchToTheDirectSolverOnce) {
    Make(2, kSwitchHard);
    SetIterativeSolver(1);
    CaptureOutput();
    ASSERT_EQ(Stabilize(2), 1);
    EXPECT_EQ(Captured().err,
              "Iterative methods can only be used with more than 2 state variables\n"
              "An automatic switch to direct algorithm has been processed.\n");
    EXPECT_EQ(UseIterativeSolver(), 0);
    CaptureOutput();
    ASSERT_EQ(Stabilize(2), 1);
    ASSERT_EQ(Step(2, 0.0, 1.0), 1);
    EXPECT_EQ(Captured().err, "");
    EXPECT_NEAR(y[1], 2.0 * y[0], 1e-12);
}

// The iterative selection runs DASKR: the switching model with its two algebraic unknowns
// gives the same exact rows and switch times as the direct solver, and the run keeps the
// selection and DASKR's work lengths.
TEST_F(DaeDrivers, TheIterativeSelectionLocatesSwitchesWithDaskr) {
    Make(3, kSwitchHard);
    flags[2] = 1;
    SetIterativeSolver(1);
    CaptureOutput();
    ASSERT_EQ(Stabilize(3), 1);
    EXPECT_EQ(UseIterativeSolver(), 1);
    EXPECT_EQ(GetDIntegrateWork(s)->liw, 40 + 2 * 3);
    g_rows.erase(g_rows.begin());
    for (double t = 0.0; t < 3.0 - 1e-9; t += 0.5) ASSERT_EQ(Step(3, t, t + 0.5), 1) << t;
    EXPECT_EQ(Captured().err, "");
    ASSERT_EQ(g_rows.size(), 31u);
    for (std::size_t k = 0; k < g_rows.size(); ++k) EXPECT_NEAR(g_rows[k].t, 0.1 * k, 1e-12);
    ExpectExactRows(kSwitchHard, 1e-9);
    EXPECT_NEAR(y[1], 2.0 * y[0], 1e-12);
    EXPECT_NEAR(y[2], -y[0], 1e-12);
    const Reals& switches = SwitchTimes();
    ASSERT_GE(switches.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(switches[k], 0.7 + 0.4 * k, 1e-12) << k;
    IdaResult ida = IdaSolve({"ramp", 1, 1, RampF, RampFor, RampStart, RampRows}, 0.0, {0.0}, {1.0}, {1.0}, 1e-10,
                             {1e-12}, Crossing);
    if (!ida.available) GTEST_SKIP() << ida.reason;
    ASSERT_TRUE(ida.rootFound);
    EXPECT_NEAR(switches[0], ida.rootTime, 1e-9);
}

// A whole run with the iterative selection: DASKR to every output time, restarted at each
// switch, ending at the end time.
TEST_F(DaeDrivers, AWholeRunWithTheIterativeSelectionEndsAtItsEndTime) {
    Make(3, kSwitchHard, 1.05);
    flags[2] = 1;
    SetIterativeSolver(1);
    std::vector<int> iwork(3 + 40, 0);
    Reals rtol(3, 1e-6), atol(3, 1e-6);
    CaptureOutput();
    ASSERT_EQ(DIntegrateRun(s, 1, 0.0, 1.05, 0.0, y.data(), yp.data(), 0.25, 3, iwork.data(), MachineEpsilon(),
                            rtol.data(), atol.data(), 0, 24, 40 + 9 * 3 + 9, 0, 0, 2, 0, flags.data()),
              1);
    EXPECT_EQ(Captured().err, "");
    EXPECT_EQ(UseIterativeSolver(), 1);
    ASSERT_EQ(g_rows.size(), 13u);
    EXPECT_EQ(g_rows[1].t, 0.0);
    EXPECT_EQ(g_rows.back().t, 1.05);
    ExpectExactRows(kSwitchHard, 1e-9);
    EXPECT_NEAR(y[1], 2.0 * y[0], 1e-12);
    EXPECT_NEAR(y[2], -y[0], 1e-12);
    EXPECT_EQ(iwork[3], 0);  // the caller's direct work was not used
}

// The heat DAE through the stabilizing run and advances with the iterative selection: at
// every advance's end within ten times the tolerance of IDA's accurate solution.
TEST_F(DaeDrivers, TheIterativeSelectionFollowsIdaOnTheHeatDae) {
    const int n = 20;
    const DaeModel m = HeatModel(n);
    MakeCurrent(m.nd, 1, n, 0);
    SetRunType(kRunDynamic);
    s->firstCall = 0;
    s->runOptions->finalTime = 0.4;
    s->runOptions->printInterval = 0.1;
    s->runOptions->tolerance = 1e-6;
    InitCommunicationInterval(s);
    InstallDaeModel(s, m);
    SetIterativeSolver(1);
    Reals y(n), yp(n);
    m.start(0.0, y.data(), yp.data());
    const Reals y0 = y, yp0 = yp;
    std::vector<int> marks(n, 0);
    marks[n - 2] = marks[n - 1] = 1;
    CaptureOutput();
    ASSERT_EQ(StabilizingRun(s, m.nd, 0.0, 0.4, 0.0, y.data(), yp.data(), 0.05, n, nullptr, 0.0, nullptr, 0, n + 21,
                             40 + 9 * n + n * n, 0, 0, 0, 0, marks.data()),
              1);
    EXPECT_EQ(UseIterativeSolver(), 1);
    std::vector<Reals> ours;
    const Reals touts = {0.1, 0.2, 0.3, 0.4};
    double t = 0.0;
    for (double tout : touts) {
        int stop = 0;
        ASSERT_EQ(DIntegrateStep(s, m.nd, t, tout, 0.1, y.data(), yp.data(), 0.05, n, nullptr, 0.0, nullptr, 0, 0, 0,
                                 0, 0, 2, 0, t == 0.0 ? 1 : 0, marks.data(), &stop),
                  1)
            << tout;
        ours.push_back(y);
        t = tout;
    }
    EXPECT_EQ(Captured().err, "");
    const IdaResult ida = IdaSolve(m, 0.0, y0, yp0, touts, 1e-10, Reals(n, 1e-12));
    if (!ida.available) GTEST_SKIP() << ida.reason;
    ASSERT_EQ(ida.y.size(), touts.size());
    for (std::size_t k = 0; k < touts.size(); ++k)
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(ours[k][i], ida.y[k][i], 10.0 * (1e-6 * std::abs(ida.y[k][i]) + 1e-6))
                << "t = " << touts[k] << ", unknown " << i;
}

bool g_broken = false;
void Breakable(GlobalSystem*, double, double* y, double* yp, double* r, int*) {
    r[0] = g_broken ? std::nan("") + y[0] : 1.0 - yp[0];
}

TEST_F(DaeDrivers, AFailingIntegrationEndsTheAdvance) {
    Make(1, kSwitchHard);
    s->residual = Breakable;
    s->residualForUnknown = nullptr;
    ASSERT_EQ(Stabilize(1), 1);
    ASSERT_EQ(Step(1, 0.0, 0.5), 1);
    g_broken = true;
    CaptureOutput();
    EXPECT_EQ(Step(1, 0.5, 1.0), 0);
    EXPECT_NE(Captured().err.find("Did not complete the solution\n"), std::string::npos);
}

TEST_F(DaeDrivers, AWholeRunRefusesAnIntervalThatIsNotPositive) {
    Make(1, kSwitchHard, 1.0);
    s->communicationInterval = 0.0;
    std::vector<int> iwork(41, 0);
    Reals rtol(1, 1e-6), atol(1, 1e-6);
    CaptureOutput();
    EXPECT_EQ(VexGuard(s, [&] {
                  DIntegrateRun(s, 1, 0.0, 1.0, 0.0, y.data(), yp.data(), 0.25, 1, iwork.data(), MachineEpsilon(),
                                rtol.data(), atol.data(), 0, 22, 50, 0, 0, 2, 0, flags.data());
              }),
              kGuardStopped);
    EXPECT_EQ(Captured().err, "\nIllegal communication interval detected (0).\nValue should be positive.\n");
}

TEST_F(DaeDrivers, AnAdvanceNeedsTheStabilizingRunsWork) {
    Make(1, kSwitchHard);
    CaptureOutput();
    EXPECT_EQ(Step(1, 0.0, 0.5), 0);
    EXPECT_EQ(Captured().err, "\nDIntegrateStep called before the stabilizing run made its work.\n");
}

// A small run, then a larger one in the same process: the process-wide work of the whole
// run and the system's work grow, and the matrix is made anew.
TEST_F(DaeDrivers, ALargerLaterProblemGetsLargerWork) {
    Make(1, kSwitchHard, 0.5);
    std::vector<int> iwork(1 + 40, 0);
    Reals rtol(1, 1e-6), atol(1, 1e-6);
    ASSERT_EQ(DIntegrateRun(s, 1, 0.0, 0.5, 0.0, y.data(), yp.data(), 0.25, 1, iwork.data(), MachineEpsilon(),
                            rtol.data(), atol.data(), 0, 22, 50, 0, 0, 2, 0, flags.data()),
              1);
    ASSERT_EQ(Stabilize(1), 1);
    TearDown();
    const DaeModel m = HeatModel(60);
    MakeCurrent(m.nd, 1, m.n, 0);
    SetRunType(kRunDynamic);
    s->runOptions->finalTime = 0.2;
    s->runOptions->printInterval = 0.1;
    s->runOptions->tolerance = 1e-5;
    InitCommunicationInterval(s);
    InstallDaeModel(s, m);
    Reals y(60), yp(60);
    m.start(0.0, y.data(), yp.data());
    std::vector<int> marks(60, 0);
    marks[58] = marks[59] = 1;
    std::vector<int> iwork60(60 + 40, 0);
    Reals rtol60(60, 1e-5), atol60(60, 1e-5);
    ASSERT_EQ(DIntegrateRun(s, 58, 0.0, 0.2, 0.0, y.data(), yp.data(), 0.05, 60, iwork60.data(), MachineEpsilon(),
                            rtol60.data(), atol60.data(), 0, 81, 40 + 9 * 60 + 3600, 0, 0, 2, 0, marks.data()),
              1);
    ASSERT_EQ(StabilizingRun(s, 58, 0.0, 0.2, 0.0, y.data(), yp.data(), 0.05, 60, nullptr, 0.0, nullptr, 0, 81,
                             40 + 9 * 60 + 3600, 0, 0, 0, 0, marks.data()),
              1);
    int stop = 0;
    ASSERT_EQ(DIntegrateStep(s, 58, 0.0, 0.2, 0.1, y.data(), yp.data(), 0.05, 60, nullptr, 0.0, nullptr, 0, 0, 0, 0,
                             0, 2, 0, 0, marks.data(), &stop),
              1);
    EXPECT_EQ(GetDIntegrateWork(s)->jac->dim1, 60);
    EXPECT_EQ(GetDIntegrateWork(s)->jac->storage, UseSparseMatrices());
}

}  // namespace
