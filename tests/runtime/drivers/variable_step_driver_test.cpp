// The variable-step driver on stand-alone systems: advances through IntegrateStep against a
// tight Radau solution (tests/solvers/ode/lsoda_reference.py), outputs at every communication
// time and the final row, advances that end at once, a shortened communication interval,
// stop requests, linear-model files at the times of a ".la" file, the residual slots, and
// stabilizing runs, also of a model without per-state evaluations.
#include "runtime/construction/system_construction.h"
#include "runtime/drivers/variable_step_driver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/drivers/integrate_work.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/ode/lsoda.h"
#include "solvers/ode/lsoda_internal.h"
#include "support/capture.h"
#include "support/ode_models.h"
#include "support/scratch_dir.h"

namespace {

// Run options of a stand-alone run, as the model interface would set them.
void PrepareRun(GlobalSystem* s, double tfinal, double interval, const std::vector<double>& atol, double rtol,
                unsigned runType = kRunDynamic) {
    SimOptions* o = s->runOptions;
    o->startTime = 0.0;
    o->finalTime = tfinal;
    o->printInterval = interval;
    o->maximumStep = 1e30;
    o->progressMode = 2;
    o->tolerance = rtol;
    o->errorTestType = 0;
    for (int i = 0; i < s->explicitStateCount; ++i) {
        s->absoluteTolerances[i] = atol.size() == 1 ? atol[0] : atol[i];
        s->relativeTolerances[i] = rtol;
    }
    SetGlobalSystem(s);
    SetRunType(runType);
    s->time = 0.0;
}

// One advance as the stepping interface makes it.
int Advance(GlobalSystem* s, double tend) {
    s->targetTime = tend;
    const int ok = IntegrateStep(s, s->time, tend);
    if (ok) s->time = tend;
    return ok;
}

class DriverTest : public testing::Test {
protected:
    void SetUp() override { CaptureOutput(); }
    void TearDown() override { FreeModelSystem(system_); }
    GlobalSystem* system_ = nullptr;
};

// ---- against the reference ----

struct Reference {
    std::vector<double> odeintT, radauT;
    std::vector<std::vector<double>> odeint, radau;
    long nst = 0, nje = 0;
    std::string skip;
};

Reference LoadReference(const std::string& problem, double interval, int count) {
    Reference r;
    char args[128];
    std::snprintf(args, sizeof args, " %.17g %d", interval, count);
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                "/solvers/ode/lsoda_reference.py " + problem + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        r.skip = "cannot run /usr/bin/python3";
        return r;
    }
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    const int status = pclose(pipe);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        double t = 0.0, v = 0.0, hu = 0.0, tsw = 0.0;
        long nfe = 0, nqu = 0, mused = 0;
        std::vector<double> y;
        if (kind == "odeint") {
            fields >> t >> r.nst >> nfe >> r.nje >> nqu >> hu >> mused >> tsw;
            while (fields >> v) y.push_back(v);
            r.odeintT.push_back(t);
            r.odeint.push_back(y);
        } else if (kind == "radau") {
            fields >> t;
            while (fields >> v) y.push_back(v);
            r.radauT.push_back(t);
            r.radau.push_back(y);
        }
    }
    if (status != 0 || r.radau.size() != static_cast<std::size_t>(count) || r.odeint.size() != r.radau.size())
        r.skip = "no reference (python3-scipy missing?): " + text.substr(0, 300);
    return r;
}

struct DriverCase {
    const char* problem;
    double interval;
    int count;
    double rtol;
    std::vector<double> atol;
};

// The case by its problem: printed as bytes, its pointers would rename the test at every link.
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.problem; }

double Units(const std::vector<std::vector<double>>& ref, const std::vector<std::vector<double>>& got,
             const DriverCase& c) {
    double worst = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
        for (std::size_t i = 0; i < ref[k].size(); ++i) {
            const double atol = c.atol.size() == 1 ? c.atol[0] : c.atol[i];
            worst = std::max(worst, std::fabs(got[k][i] - ref[k][i]) / (atol + c.rtol * std::fabs(ref[k][i])));
        }
    return worst;
}

class DriverReference : public testing::TestWithParam<DriverCase> {
protected:
    void TearDown() override { FreeModelSystem(system_); }
    GlobalSystem* system_ = nullptr;
};

// Every advance restarts the integrator; the error stays within a small factor of the
// published method's, and the work within bounds that allow for the restarts.
TEST_P(DriverReference, AdvancesAreAsAccurateAsOdeint) {
    const DriverCase& c = GetParam();
    CaptureOutput();
    const Reference ref = LoadReference(c.problem, c.interval, c.count);
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    system_ = MakeProblemSystem(*ode::FindProblem(c.problem));
    PrepareRun(system_, c.interval * c.count, c.interval, c.atol, c.rtol);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    for (int k = 1; k <= c.count; ++k) ASSERT_EQ(Advance(system_, c.interval * k), 1) << Captured().err;
    const auto& outputs = CollectedOutputs();
    ASSERT_EQ(outputs.size(), static_cast<std::size_t>(c.count + 1));
    std::vector<std::vector<double>> got;
    for (int k = 1; k <= c.count; ++k) {
        EXPECT_NEAR(outputs[k].t, c.interval * k, 1e-12 * c.interval * k);
        got.push_back(outputs[k].y);
    }
    const double ours = Units(ref.radau, got, c);
    const double odeint = Units(ref.radau, ref.odeint, c);
    const long nst = system_->integrationWork->lsoda->nst;
    const long nje = static_cast<long>(GetJacobianCount(system_));
    std::printf(
        "%s through IntegrateStep: error %.3g (odeint %.3g) tolerance units; nst %ld (%ld), nje %ld (%ld), "
        "%d starts\n",
        c.problem, ours, odeint, nst, ref.nst, nje, ref.nje, c.count);
    EXPECT_LE(ours, 3.0 * odeint + 1.0);
    EXPECT_GE(nst, 0.8 * ref.nst);
    EXPECT_LE(nst, 1.3 * ref.nst + 20 * c.count);
    EXPECT_GE(nje, 0.8 * ref.nje);
    EXPECT_LE(nje, 1.5 * ref.nje + 5 * c.count);
    EXPECT_EQ(*system_->integrationWork->discontinuities, 0 + c.count);
}

INSTANTIATE_TEST_SUITE_P(Problems, DriverReference,
                         // A restart of Robertson's problem costs some 35 steps (twenty Adams steps
                         // before the first switch to BDF): long advances keep that within bounds.
                         testing::Values(DriverCase{"robertson", 40000.0, 2, 1e-4, {1e-8, 1e-14, 1e-6}},
                                         DriverCase{"vanderpol", 250.0, 12, 1e-6, {1e-6}},
                                         DriverCase{"hires", 42.18122, 10, 1e-6, {1e-10}}),
                         [](const testing::TestParamInfo<DriverCase>& info) { return info.param.problem; });

// ---- outputs and advances ----

TEST_F(DriverTest, OneOutputPerCommunicationTimeAndTheStartRow) {
    system_ = MakeSwitchSystem(SwitchKind::kNone, 0.0);
    CaptureOutput();
    PrepareRun(system_, 1.0, 0.1, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    for (int k = 1; k <= 10; ++k) ASSERT_EQ(Advance(system_, 0.1 * k), 1);
    const auto& outputs = CollectedOutputs();
    ASSERT_EQ(outputs.size(), 11u);
    for (int k = 0; k <= 10; ++k) {
        EXPECT_NEAR(outputs[k].t, 0.1 * k, 1e-12);
        EXPECT_NEAR(outputs[k].y[0], 0.1 * k, 1e-9);
    }
    EXPECT_EQ(Captured().all, "");
}

// An advance whose end is already reached makes only its accepted-point evaluation.
TEST_F(DriverTest, AdvanceAlreadyAtItsEndOnlyEvaluates) {
    system_ = MakeSwitchSystem(SwitchKind::kNone, 0.0);
    PrepareRun(system_, 1.0, 0.1, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    const long before = CurrentSwitchModel().evaluations;
    const std::size_t rows = CollectedOutputs().size();
    ASSERT_EQ(Advance(system_, 0.0), 1);
    EXPECT_EQ(CurrentSwitchModel().evaluations, before + 1);
    EXPECT_EQ(CollectedOutputs().size(), rows);
}

// A run whose last advance ends at a time event at the final time gets its final row once.
TEST_F(DriverTest, FinalRowOnceWhenTheLastAdvanceEndsAtAnEvent) {
    system_ = MakeSwitchSystem(SwitchKind::kTimeEvent, 0.0);
    PrepareRun(system_, 1.2345, 0.1, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    std::vector<double> ends;
    for (int k = 1; k <= 12; ++k) ends.push_back(0.1 * k);
    ends.push_back(1.2345);
    for (double tend : ends) ASSERT_EQ(Advance(system_, tend), 1) << tend;
    int atEnd = 0;
    for (const OutputRow& row : CollectedOutputs())
        if (row.t >= 1.2345) ++atEnd;
    EXPECT_EQ(atEnd, 1);
    EXPECT_EQ(CollectedOutputs().size(), 14u);
}

// A communication interval shortened by the model moves the pending output back; later
// outputs follow the new interval.
TEST_F(DriverTest, ShortenedIntervalMovesTheOutputsOn) {
    system_ = MakeSwitchSystem(SwitchKind::kNone, 0.0);
    CurrentSwitchModel().shortenIntervalAt = 0.3;
    CurrentSwitchModel().newInterval = 0.05;
    PrepareRun(system_, 1.0, 0.1, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    for (int k = 1; k <= 3; ++k) ASSERT_EQ(Advance(system_, 0.1 * k), 1);
    for (int k = 7; k <= 10; ++k) ASSERT_EQ(Advance(system_, 0.05 * k), 1);
    std::vector<double> times;
    for (const OutputRow& row : CollectedOutputs()) times.push_back(row.t);
    const std::vector<double> expected = {0.0, 0.1, 0.2, 0.3, 0.35, 0.4, 0.45, 0.5};
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(times[k], expected[k], 1e-12) << k;
}

// A stop request inside an advance ends it with 1 and no complaint about the integrator.
TEST_F(DriverTest, StopRequestEndsTheAdvance) {
    system_ = MakeSwitchSystem(SwitchKind::kNone, 0.0);
    CurrentSwitchModel().stopAt = 0.55;
    PrepareRun(system_, 1.0, 0.1, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    for (int k = 1; k <= 10 && !system_->stopRequested; ++k) EXPECT_EQ(Advance(system_, 0.1 * k), 1);
    EXPECT_EQ(system_->stopRequested, 1);
    EXPECT_EQ(Captured().err.find("Illegal return from lsoda"), std::string::npos);
}

// Events inside advances: restarts counted, outputs unchanged in number.
TEST_F(DriverTest, StateEventRestartsInsideAnAdvance) {
    system_ = MakeSwitchSystem(SwitchKind::kStateEvent, 0.0);
    PrepareRun(system_, 1.0, 0.1, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    for (int k = 1; k <= 10; ++k) ASSERT_EQ(Advance(system_, 0.1 * k), 1);
    EXPECT_EQ(CollectedOutputs().size(), 11u);
    EXPECT_EQ(CurrentSwitchModel().above, 1);
    // Ten advances and one event restart inside the eighth.
    EXPECT_EQ(*system_->integrationWork->discontinuities, 11);
}

// An event whose restart lies beyond the end of the advance: the advance ends at its end
// with the states there (the caller takes them as the states at that time), and the next
// advance meets the event again.
TEST_F(DriverTest, EventBeyondTheAdvanceEndsItAtItsEnd) {
    system_ = MakeSwitchSystem(SwitchKind::kStateEvent, 0.0);
    // Steps of 0.45 without the tightened restart: the second step passes 0.5 and 0.7.
    LsodaUsePublishedMethod(1);
    system_->initialStep = 0.45;
    PrepareRun(system_, 1.0, 0.5, {1e-6, 1e3}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    ASSERT_EQ(Advance(system_, 0.5), 1);
    EXPECT_NEAR(system_->states[0], 0.5, 1e-12);
    EXPECT_EQ(CurrentSwitchModel().above, 0);
    ASSERT_EQ(Advance(system_, 1.0), 1);
    EXPECT_NEAR(system_->states[0], 1.0, 1e-12);
    EXPECT_EQ(CurrentSwitchModel().above, 1);
    LsodaUsePublishedMethod(0);
    std::vector<double> times;
    for (const OutputRow& row : CollectedOutputs()) times.push_back(row.t);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1], 0.5, 1e-12);
    EXPECT_NEAR(times[2], 1.0, 1e-12);
}

// A ".la" file with times 1.5 and 0.5: files 0 (at 0.5) and 1 (at 1.5) with the model's A
// and the states there; the next run starts again at 0, with its run id.
TEST_F(DriverTest, LinearModelFilesAtTheAnalysisTimes) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const double x[3] = {1.0, -1.0, 0.5};
    system_ = MakeLinearSystem(x, 0.0, 0.0);
    for (const char* runId : {static_cast<const char*>(nullptr), "r1"}) {
        SetRunPaths(system_, (dir / "lin").c_str(), runId);
        PrepareRun(system_, 2.0, 0.5, {1e-10}, 1e-10);
        system_->states[0] = 1.0, system_->states[1] = -1.0, system_->states[2] = 0.5;
        WriteFile(dir / "lin.la", "2\n1.5\n0.5\n0 fixed states 0\n0\n0\n");
        LAReadFile((dir / "lin.la").c_str(), 3, kLinearVariables, 0.0, nullptr, nullptr, nullptr);
        ASSERT_EQ(LASpecIsActive(), 1);
        ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
        for (int k = 1; k <= 4; ++k) ASSERT_EQ(Advance(system_, 0.5 * k), 1);
        const std::string suffix = runId != nullptr ? std::string(".") + runId : "";
        for (int file = 0; file < 2; ++file) {
            std::istringstream text(ReadFile(dir / ("lin.jac" + std::to_string(file) + suffix)));
            int n = 0, m = 0, p = 0;
            double t = 0.0;
            text >> n >> m >> p >> t;
            EXPECT_EQ(n, 3);
            EXPECT_EQ(t, file == 0 ? 0.5 : 1.5);
            const LinearModel& lm = CurrentLinearModel();
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double a = 0.0;
                    text >> a;
                    EXPECT_NEAR(a, lm.M[i][j], 1e-8);
                }
            // The operating point: the interpolated states at the analysis time, near the run's.
            double x0 = 0.0;
            text >> x0;
            EXPECT_GT(std::fabs(x0), 0.0);
        }
        EXPECT_EQ(ReadFile(dir / ("lin.jac2" + suffix)), "<missing>");
        if (runId == nullptr) {
            EXPECT_EQ(ReadFile(dir / "lin.jac0.r1"), "<missing>");
        }
        // The end of the run: numbering starts again.
        VexcallAtEnd(0);
    }
}

// The residual slots: the model's derivatives minus yp, per state only the rows that
// depend on it.
TEST_F(DriverTest, ResidualSlots) {
    system_ = MakeProblemSystem(*ode::FindProblem("hires"));
    PrepareRun(system_, 1.0, 0.1, {1e-10}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    EXPECT_EQ(system_->residual, &ResidualFromModel);
    EXPECT_EQ(system_->residualForUnknown, &ResidualFromModelForState);
    double y[8], yp[8], f[8], delta[8];
    for (int i = 0; i < 8; ++i) {
        y[i] = 0.1 * (i + 1);
        yp[i] = 0.5 * i;
    }
    ode::Derivatives(*ode::FindProblem("hires"), 0.0, y, f);
    int flag = 1;
    system_->residual(system_, 0.0, y, yp, delta, &flag);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(delta[i], f[i] - yp[i]);
    // Rows that do not depend on state 0 keep what the caller put there, minus yp.
    for (int i = 0; i < 8; ++i) delta[i] = f[i];
    y[0] += 1e-3;
    system_->residualForUnknown(system_, 0.0, y, yp, delta, 0);
    double fp[8];
    ode::Derivatives(*ode::FindProblem("hires"), 0.0, y, fp);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(delta[i], (i <= 1 ? fp[i] : f[i]) - yp[i]) << i;
}

// A later run of the same system reuses the work; the first LSODA call of the new run
// starts afresh.
TEST_F(DriverTest, LaterRunsReuseTheWork) {
    system_ = MakeSwitchSystem(SwitchKind::kStateEvent, 0.0);
    PrepareRun(system_, 1.0, 0.1, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    IntegrateWork* work = system_->integrationWork;
    double* arrays[2] = {work->correction, work->lsoda->jacColumn};
    for (int k = 1; k <= 10; ++k) ASSERT_EQ(Advance(system_, 0.1 * k), 1);
    system_->states[0] = 0.0;
    CurrentSwitchModel().above = 0;
    PrepareRun(system_, 1.0, 0.1, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    EXPECT_EQ(system_->integrationWork, work);
    EXPECT_EQ(work->correction, arrays[0]);
    EXPECT_EQ(work->lsoda->jacColumn, arrays[1]);
    EXPECT_EQ(work->lsoda->nst, 0);
    EXPECT_EQ(work->lsoda->stepsSincePanic, 100);
    EXPECT_NEAR(GetNextOutputTime(system_), 0.1, 1e-15);
    const double next = GetNextOutputTime(system_);
    SetNextOutputTime(system_, 0.3);
    EXPECT_EQ(GetNextOutputTime(system_), 0.3);
    SetNextOutputTime(system_, next);
    for (int k = 1; k <= 10; ++k) ASSERT_EQ(Advance(system_, 0.1 * k), 1);
    EXPECT_NEAR(system_->states[0], 1.0, 1e-9);
}

// A stabilizing run starts from the steady state: the first two states where M x + N u
// vanishes, the third (whose derivative is always zero) where it was.
TEST_F(DriverTest, StabilizingRunStartsFromTheSteadyState) {
    const double x[3] = {0.0, 0.0, 5.0};
    system_ = MakeLinearSystem(x, 1.0, 2.0);
    PrepareRun(system_, 1.0, 0.1, {1e-8}, 1e-8, kRunStabilizing | kRunDynamic);
    int result = 0;
    EXPECT_EQ(VexGuard(system_, [&] { result = Integrate(system_, 0.0, 0.0); }), 0);
    EXPECT_EQ(result, 1);
    const LinearModel& m = CurrentLinearModel();
    const double u[2] = {1.0, 2.0};
    for (int i = 0; i < 2; ++i) {
        double f = m.N[i][0] * u[0] + m.N[i][1] * u[1];
        for (int j = 0; j < 3; ++j) f += m.M[i][j] * system_->states[j];
        EXPECT_NEAR(f, 0.0, 1e-9) << i;
    }
    EXPECT_EQ(system_->states[2], 5.0);
    EXPECT_EQ(isstabrun(), 0);
}

// A model without per-state evaluations gets no per-unknown residual, so that the steady
// state's Newton matrix is built from full evaluations: its stabilizing run ends where the
// same run with per-state evaluations ends. Before, the empty evaluation was called. Each
// run has a process of its own, as a run of the block has: the steady-state iteration keeps
// arrays from one call of the process to the next, so a second run would not start alike.
TEST_F(DriverTest, StabilizingRunWithoutPerStateEvaluationsBuildsFromFullOnes) {
    struct Outcome {
        int guard = -1, started = -1, advanced = -1, perStateSlot = -1;
        double states[8] = {};
        char err[256] = {};
    };
    auto run = [&](bool perState) {
        Outcome o;
        int fds[2];
        if (pipe(fds) != 0) return o;
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            CaptureOutput();
            GlobalSystem* system = MakeProblemSystem(*ode::FindProblem("hires"));
            if (!perState) system->evaluateForState = nullptr;
            PrepareRun(system, 1.0, 0.5, {1e-6}, 1e-6, kRunStabilizing | kRunDynamic);
            o.guard = VexGuard(system, [&] {
                o.started = Integrate(system, 0.0, 0.0);
                o.advanced = Advance(system, 0.5);
            });
            o.perStateSlot = system->residualForUnknown != nullptr ? 1 : 0;
            std::copy(system->states, system->states + 8, o.states);
            std::snprintf(o.err, sizeof o.err, "%s", Captured().err.c_str());
            const bool written = write(fds[1], &o, sizeof o) == static_cast<ssize_t>(sizeof o);
            _exit(written ? 0 : 1);
        }
        close(fds[1]);
        Outcome got;
        const bool read_all = child > 0 && read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
        close(fds[0]);
        int status = -1;
        if (child > 0) waitpid(child, &status, 0);
        EXPECT_TRUE(read_all && WIFEXITED(status) && WEXITSTATUS(status) == 0) << perState;
        return got;
    };
    const Outcome full = run(false);
    const Outcome reference = run(true);
    EXPECT_EQ(full.perStateSlot, 0);
    EXPECT_EQ(reference.perStateSlot, 1);
    EXPECT_EQ(full.guard, 0);
    EXPECT_EQ(full.guard, reference.guard);
    EXPECT_EQ(full.started, reference.started);
    EXPECT_EQ(full.advanced, reference.advanced);
    EXPECT_STREQ(reference.err, "");  // the steady state is found
    EXPECT_STREQ(full.err, reference.err);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(full.states[i], reference.states[i], 1e-9 * std::fabs(reference.states[i])) << i;
}

// Every allocation of the run preparation failing in turn: the allocation stop of the
// runtime, naming the driver (or the matrix it makes), and nothing leaks once the system
// is freed.
TEST_F(DriverTest, AllocationFailuresStopTheRun) {
    int stops = 0;
    for (long k = 0; k < 40; ++k) {
        GlobalSystem* system = MakeProblemSystem(*ode::FindProblem("hires"));
        PrepareRun(system, 1.0, 0.1, {1e-10}, 1e-6);
        CaptureOutput();
        VexFailAllocationAfter(k);
        const int result = VexGuard(system, [&] { Integrate(system, 0.0, 0.0); });
        VexFailAllocationAfter(-1);
        if (result != 0) {
            ++stops;
            const std::string& err = Captured().err;
            EXPECT_TRUE(err.find("Integrate") != std::string::npos ||
                        err.find("GetSparseMatrixPtr") != std::string::npos)
                << k << err;
        } else {
            EXPECT_EQ(Advance(system, 0.1), 1);
        }
        FreeModelSystem(system);
    }
    EXPECT_GE(stops, 8);
}

// A forced final call makes the advance the run's last: its end-of-run mark is set and
// smooth time events count as time events.
TEST_F(DriverTest, ForcedFinalCallMarksTheLastAdvance) {
    system_ = MakeSwitchSystem(SwitchKind::kNone, 0.0);
    PrepareRun(system_, 1.0, 0.1, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    ASSERT_EQ(Advance(system_, 0.1), 1);
    EXPECT_EQ(system_->endOfRunMark, 0);
    EXPECT_EQ(GetSmoothAsTimeEvents(), 0);
    EXPECT_EQ(IsFinalCallForced(), 0);
    ForceFinalCall();
    ASSERT_EQ(Advance(system_, 0.2), 1);
    EXPECT_EQ(system_->endOfRunMark, 1);
    EXPECT_EQ(GetSmoothAsTimeEvents(), 1);
    EXPECT_EQ(IntegratorMark(), 1);
    ClearIntegratorMark();
    EXPECT_EQ(IntegratorMark(), 0);
}

// Stand-alone systems with a model of their own shape: every evaluation and step-end output
// counted.
struct BareModel {
    int evaluations = 0;
    std::vector<double> rows;
};
BareModel g_bare;

GlobalSystem* MakeBareSystem(int nx, int n) {
    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(nx, 2, n, 0);
    if (s == nullptr) return nullptr;
    g_bare = BareModel{};
    s->evaluate = [](GlobalSystem*, double, double*, double*, double*, int*) { ++g_bare.evaluations; };
    s->stepEndOutput = [](GlobalSystem* system, double t, double*, double*, int*) {
        g_bare.rows.push_back(t);
        system->lastOutputTime = t;
    };
    s->targetTime = 1e30;
    CaptureOutput();
    return s;
}

// An implicit model has no explicit work for the integrator's history, and its unknowns are
// not the explicit states: the variable-step start refuses it before it makes any work or
// evaluates the model, and an advance finds no run to continue.
TEST_F(DriverTest, ImplicitModelsAreRefused) {
    struct Shape {
        int nx, n;
    };
    for (const Shape shape : {Shape{0, 3}, Shape{2, 3}}) {
        system_ = MakeBareSystem(shape.nx, shape.n);
        ASSERT_NE(system_, nullptr);
        ASSERT_NE(system_->implicitWork, nullptr);
        PrepareRun(system_, 1.0, 0.1, {1e-6}, 1e-6);
        EXPECT_EQ(Integrate(system_, 0.0, 0.0), 0) << shape.nx;
        EXPECT_EQ(system_->integrationWork, nullptr);
        EXPECT_EQ(g_bare.evaluations, 0);
        EXPECT_EQ(Advance(system_, 0.1), 0);
        EXPECT_EQ(g_bare.evaluations, 0);
        EXPECT_EQ(Captured().err,
                  "\nVariable-step integration needs an explicit model.\n"
                  "\nIntegrateStep: the run has not been prepared (Integrate).\n");
        FreeModelSystem(system_);
        system_ = nullptr;
    }
}

// A model without states walks its output times; the driver's work that its run made is
// freed with the system although the system has no explicit work array (the sanitizer's
// leak check at the end of the test process shows it).
TEST_F(DriverTest, RunWithoutStatesWalksItsOutputsAndFreesItsWork) {
    system_ = MakeBareSystem(0, 0);
    ASSERT_NE(system_, nullptr);
    ASSERT_EQ(system_->explicitWork, nullptr);
    ASSERT_EQ(system_->implicitWork, nullptr);
    PrepareRun(system_, 1.0, 0.25, {1e-6}, 1e-6);
    ASSERT_EQ(Integrate(system_, 0.0, 0.0), 1);
    ASSERT_NE(system_->integrationWork, nullptr);
    for (int k = 1; k <= 4; ++k) ASSERT_EQ(Advance(system_, 0.25 * k), 1);
    ASSERT_EQ(g_bare.rows.size(), 5u);
    for (int k = 0; k <= 4; ++k) EXPECT_NEAR(g_bare.rows[k], 0.25 * k, 1e-12);
    EXPECT_EQ(Captured().err, "");
}

TEST(DriverWithoutWork, NextOutputTimeAccessors) {
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    EXPECT_EQ(GetNextOutputTime(system), 1e-30);
    SetNextOutputTime(system, 2.0);
    SetIntegrateFinalTime(system, 2.0);
    EXPECT_EQ(GetNextOutputTime(system), 1e-30);
    EXPECT_EQ(GetNextOutputTime(nullptr), 1e-30);
    FreeStandaloneSystem(system);
}

}  // namespace
