// Automatic linear analysis: the switch, the trigger and periodic tables, rollback, the
// dominant mode, the ".eigen" file byte by byte, a run of the variable-step driver with the
// performance log open, implicit jobs, jobs that are not made, eigenvalues and eigenvectors
// against numpy, failures of the eigen-analysis and of allocations.
#include "runtime/construction/system_construction.h"
#include "solvers/analysis/auto_linear_analysis.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/drivers/variable_step_driver.h"
#include "runtime/results/run_logs.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/implicit_models.h"
#include "solvers/analysis/linear_analysis_reference.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/capture.h"
#include "support/ode_models.h"
#include "support/scratch_dir.h"

// The eigen-analysis of LAPACK, passed through; a test can make it report a failure.
namespace {
int g_forcedInfo = 0;
long g_eigenCalls = 0;
}  // namespace
extern "C" void dgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense, const int* n,
                        double* a, const int* lda, double* wr, double* wi, double* vl, const int* ldvl, double* vr,
                        const int* ldvr, int* ilo, int* ihi, double* scale, double* abnrm, double* rconde,
                        double* rcondv, double* work, const int* lwork, int* iwork, int* info, std::size_t l1,
                        std::size_t l2, std::size_t l3, std::size_t l4) {
    using Real = void (*)(const char*, const char*, const char*, const char*, const int*, double*, const int*, double*,
                          double*, double*, const int*, double*, const int*, int*, int*, double*, double*, double*,
                          double*, double*, const int*, int*, int*, std::size_t, std::size_t, std::size_t, std::size_t);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "dgeevx_"));
    ++g_eigenCalls;
    real(balanc, jobvl, jobvr, sense, n, a, lda, wr, wi, vl, ldvl, vr, ldvr, ilo, ihi, scale, abnrm, rconde, rcondv,
         work, lwork, iwork, info, l1, l2, l3, l4);
    if (g_forcedInfo != 0) *info = g_forcedInfo;
}

namespace {

constexpr const char* kStartMessage = "Automatic linearization is active and this will slow down the simulation.\n";

// x' = M x with eigenvalues -2 and -1 +- 3i (M = S J S^-1 for an integer S).
constexpr double kSpiral[3][3] = {{-3, 2, 1}, {-3, -1, 3}, {-2, -1, 0}};
double SpiralRow(int r, double, const double* y) {
    return kSpiral[r][0] * y[0] + kSpiral[r][1] * y[1] + kSpiral[r][2] * y[2];
}
int SpiralDependents(int j, int* rows) {
    int count = 0;
    for (int r = 0; r < 3; ++r)
        if (kSpiral[r][j] != 0.0) rows[count++] = r;
    return count;
}
void SpiralInitial(double* y) { y[0] = 1.0, y[1] = 0.5, y[2] = -0.25; }
const ode::Problem kSpiralProblem{"spiral", 3, SpiralRow, SpiralDependents, SpiralInitial};

ALAState* State() { return GetGlobalSystem()->linearAnalysis; }

// A job of a 1 x 1 matrix [value] at t, appended.
void AppendJob(double t, double value = -1.0) {
    SparseMatrix* m = GetSparseMatrixPtr(1, 1, 0);
    m->denseValues[0] = value;
    ALAJob* job = LAPrepareJob(t, m, 1);
    ALA_ExecJob(job);
    ALA_AppendJob(job);
}

std::vector<double> JobTimes() {
    std::vector<double> times;
    for (const ALAJob* job = State()->jobs; job != nullptr; job = job->next) times.push_back(job->time);
    return times;
}

class AutoLinearAnalysisTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        system_ = InstantiateGlobalSystem(0, 0, 0, 0);
        SetGlobalSystem(system_);
        system_->versionCode = 20200100;
        SetRunPaths(system_, (dir_ / "plant").c_str(), nullptr);
        CaptureOutput();
    }
    void TearDown() override { FreeModelSystem(system_); }
    ScratchDir dir_;
    GlobalSystem* system_ = nullptr;
};

// mode 1 switches on with the print flag and period, mode 0 off (period kept), any other
// mode stops the run.
TEST_F(AutoLinearAnalysisTest, Switch) {
    EXPECT_EQ(ALA_IsActive(), 0);
    LASetParam(1, 1, 0.25);
    EXPECT_EQ(ALA_IsActive(), 1);
    EXPECT_EQ(State()->printFlag, 1);
    EXPECT_EQ(State()->period, 0.25);
    LASetParam(0, 1, 0.5);
    EXPECT_EQ(ALA_IsActive(), 0);
    EXPECT_EQ(State()->printFlag, 0);
    EXPECT_EQ(State()->period, 0.25);
    EXPECT_EQ(VexGuard(system_, [] { LASetParam(2, 1, 0.1); }), kGuardStopped);
    EXPECT_EQ(system_->exitCode, 1);
    EXPECT_EQ(Captured().err, "Invalid value for Automatic Linear analysis mode in LASetParam\n");
    // Nothing starts while the analysis is off.
    ALA_Init(0.0, 1.0);
    EXPECT_EQ(Captured().err, "Invalid value for Automatic Linear analysis mode in LASetParam\n");
}

// The run start: the first periodic time, the trigger cap (twice the periods of the run, at
// least 100), and no periodic jobs below a period of 1e-10.
TEST_F(AutoLinearAnalysisTest, InitTable) {
    struct Case {
        double period, t0, t1;
        int noPeriodic;
        double first;
        int cap;
    };
    const Case cases[] = {
        {0.1, 0.0, 1.0, 0, 0.1, 100},   {0.001, 0.0, 1.0, 0, 0.001, 2000},
        {0.01, 2.0, 3.0, 0, 2.01, 200}, {0.5, 0.0, 1e300, 0, 0.5, std::numeric_limits<int>::max()},
        {1e-11, 0.0, 1.0, 1, -1.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        LASetParam(1, 1, c.period);
        CaptureOutput();
        ALA_Init(c.t0, c.t1);
        EXPECT_EQ(Captured().err, kStartMessage);
        EXPECT_EQ(ALA_NoPeriodicJobs(), c.noPeriodic);
        EXPECT_EQ(ALA_GetEndTime(), c.t1);
        EXPECT_EQ(ALA_GetJobCounter(), 0);
        if (c.noPeriodic) continue;
        EXPECT_DOUBLE_EQ(ALA_NextPeriodicTime(), c.first);
        EXPECT_EQ(State()->triggerCap, c.cap);
    }
}

// Trigger calls 0 to 10 make jobs at the even ones; then, once the last nine intervals are
// short, the 1st, 6th, 7th, 12th, 13th ... occurrences; long steps make none; a suspended
// analysis none; the trigger stops once the triggered jobs exceed the cap (cap + 1 jobs).
TEST_F(AutoLinearAnalysisTest, StepTrigger) {
    LASetParam(1, 1, 0.1);
    ALA_Init(0.0, 1.0);
    std::vector<int> first;
    for (int k = 0; k <= 10; ++k) first.push_back(ALA_StepTrigger(1.0 + k));
    EXPECT_EQ(first, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
    // Long steps: the condition never holds.
    for (int k = 11; k < 30; ++k) EXPECT_EQ(ALA_StepTrigger(1.0 + k), 0) << k;
    // Short steps from here on.
    double t = 30.0;
    std::vector<int> returns;
    for (int k = 0; k < 40; ++k) returns.push_back(ALA_StepTrigger(t += 1e-9));
    const auto start = std::find(returns.begin(), returns.end(), 1);
    ASSERT_NE(start, returns.end());
    // The condition needs the last nine intervals short: the ninth short call is the first.
    EXPECT_EQ(start - returns.begin(), 8);
    const std::vector<int> pattern(start, start + 19);
    EXPECT_EQ(pattern, (std::vector<int>{1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1}));

    // Suspended: nothing, but the ring and the counter go on.
    ALA_Suspend();
    EXPECT_EQ(ALA_IsSuspended(), 1);
    const int counter = State()->stepCounter;
    EXPECT_EQ(ALA_StepTrigger(t += 1e-9), 0);
    EXPECT_EQ(State()->stepCounter, counter + 1);
    ALA_Resume();

    // The cap: 100 for this run; jobs until more than 100 were triggered.
    ALA_Init(0.0, 1.0);
    int jobs = 0;
    t = 0.0;
    for (int k = 0; k < 2000; ++k) jobs += ALA_StepTrigger(t += k <= 10 ? 1.0 : 1e-9);
    EXPECT_EQ(jobs, 101);
    EXPECT_EQ(State()->triggeredJobs, 101);
}

// Periodic times: due from the next periodic time on and at the end time; not while
// suspended or without periodic jobs; advancing and syncing to the grid.
TEST_F(AutoLinearAnalysisTest, PeriodicTimes) {
    LASetParam(1, 1, 0.25);
    ALA_Init(0.0, 2.0);
    EXPECT_EQ(ALA_PeriodicDue(0.2), 0);
    EXPECT_EQ(ALA_PeriodicDue(0.25), 1);
    EXPECT_EQ(ALA_PeriodicDue(2.0), 1);
    ALA_Suspend();
    EXPECT_EQ(ALA_PeriodicDue(0.3), 0);
    ALA_Resume();
    EXPECT_EQ(ALA_AdvancePeriodicTime(), 0.5);
    EXPECT_EQ(ALA_AdvancePeriodicTime(), 0.75);
    EXPECT_EQ(ALA_PeriodicDue(0.6), 0);
    // Back to the first grid time above t; forward by one period when it was not above t.
    EXPECT_EQ(ALA_SyncPeriodicTime(0.3), 0.3);
    EXPECT_EQ(ALA_NextPeriodicTime(), 0.5);
    EXPECT_EQ(ALA_SyncPeriodicTime(0.5), 0.5);
    EXPECT_EQ(ALA_NextPeriodicTime(), 0.75);
    EXPECT_EQ(ALA_SyncPeriodicTime(1.0), 1.0);
    EXPECT_EQ(ALA_NextPeriodicTime(), 1.0);
    ALA_SetEndTime(1.5);
    EXPECT_EQ(ALA_GetEndTime(), 1.5);

    LASetParam(1, 1, 0.0);
    ALA_Init(0.0, 2.0);
    EXPECT_EQ(ALA_PeriodicDue(2.0), 0);
    EXPECT_EQ(ALA_SyncPeriodicTime(0.5), 0.5);  // no grid: nothing moves, and it ends
}

// Rollback drops the jobs at or after t, keeps the first job always, takes the job counter
// back and syncs the periodic time to the last kept job.
TEST_F(AutoLinearAnalysisTest, Rollback) {
    LASetParam(1, 1, 0.25);
    struct Case {
        double t;
        std::vector<double> kept;
    };
    const Case cases[] = {{0.6, {0.25, 0.5}}, {0.5, {0.25}}, {0.1, {0.25}}, {2.0, {0.25, 0.5, 0.75, 1.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ALA_Init(0.0, 2.0);
        for (double t : {0.25, 0.5, 0.75, 1.0}) AppendJob(t);
        State()->nextPeriodicTime = 1.25;
        ALA_Rollback(c.t);
        EXPECT_EQ(JobTimes(), c.kept);
        EXPECT_EQ(ALA_GetJobCounter(), static_cast<int>(c.kept.size()));
        EXPECT_EQ(ALA_NextPeriodicTime(), c.kept.back() + 0.25);
        EXPECT_EQ(ALA_CountJobs(State()->jobs), static_cast<int>(c.kept.size()));
    }
    // Inactive: nothing is dropped.
    LASetParam(0, 0, 0.1);
    ALA_Rollback(0.0);
    EXPECT_EQ(JobTimes(), (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

// The first eigenvalue of largest modulus gives the frequency and the damping.
TEST(AutoLinearAnalysis, DominantModeAndTimeConstant) {
    struct Case {
        std::vector<double> re, im;
        double frequency, damping;
    };
    const double twoPi = 6.283185307179586;
    const Case cases[] = {
        {{-2, -1, -1}, {0, 3, -3}, std::sqrt(10.0) / twoPi, 1.0 / std::sqrt(10.0)},
        {{0, 0}, {0, 0}, 0.0, -1.0},
        {{3, -3}, {0, 0}, 3.0 / twoPi, -1.0},
        {{0, 0}, {2, -2}, 2.0 / twoPi, 0.0},
        {{}, {}, 0.0, -1.0},
    };
    for (const Case& c : cases) {
        double f = -7.0, d = -7.0;
        ALA_DominantMode(static_cast<int>(c.re.size()), c.re.data(), c.im.data(), &f, &d);
        EXPECT_DOUBLE_EQ(f, c.frequency);
        EXPECT_DOUBLE_EQ(d, c.damping);
    }
    double f = 0.0, d = 0.0;
    const double re[3] = {-2, -1, -1}, im[3] = {0, 3, -3};
    ALA_DominantMode(3, re, im, &f, &d);
    EXPECT_NEAR(f, 0.50329212104487, 1e-13);
    EXPECT_NEAR(d, 0.31622776601684, 1e-13);
    EXPECT_DOUBLE_EQ(ALA_SmallestTimeConstant(3, re, im), 0.2);
    const double none[2] = {0.0, 1e-13};
    EXPECT_EQ(ALA_SmallestTimeConstant(2, none, none), 1e30);
}

// One job of n = 1 (eigenvalue -1, eigenvector 1): 13 header bytes and 40 of the job.
TEST_F(AutoLinearAnalysisTest, EigenFileOfOneJob) {
    LASetParam(1, 1, 0.1);
    ALA_Init(0.0, 1.0);
    AppendJob(0.5);
    ALA_End();
    EXPECT_EQ(State()->jobs, nullptr);
    const std::string bytes = ReadFile(dir_ / "plant.eigen");
    ASSERT_EQ(bytes.size(), 53u);
    std::string want(1, '\1');
    auto put = [&want](const void* p, std::size_t size) { want.append(static_cast<const char*>(p), size); };
    const int32_t header[3] = {100, 20200100, 1};
    put(header, sizeof header);
    const double job[5] = {0.5, -1.0, 0.0, 1.0, 0.0};
    put(job, sizeof job);
    EXPECT_EQ(bytes, want);
}

// Jobs are sorted by time at the end; print flag 0 writes no file; no job writes N = 0.
TEST_F(AutoLinearAnalysisTest, EndSortsAndWrites) {
    LASetParam(1, 1, 0.1);
    ALA_Init(0.0, 1.0);
    for (double t : {0.3, 0.1, 0.2}) AppendJob(t, -t);
    ALA_OrderList();
    EXPECT_EQ(JobTimes(), (std::vector<double>{0.1, 0.2, 0.3}));
    ALA_End();
    const std::string bytes = ReadFile(dir_ / "plant.eigen");
    ASSERT_EQ(bytes.size(), 13u + 3 * 40u);
    double second[2];
    std::memcpy(second, bytes.data() + 13 + 40, sizeof second);
    EXPECT_EQ(second[0], 0.2);
    EXPECT_EQ(second[1], -0.2);

    LASetParam(1, 0, 0.1);
    ALA_Init(0.0, 1.0);
    AppendJob(0.5);
    SetRunPaths(system_, (dir_ / "quiet").c_str(), nullptr);
    ALA_End();
    EXPECT_EQ(ReadFile(dir_ / "quiet.eigen"), "<missing>");

    LASetParam(1, 1, 0.1);
    ALA_Init(0.0, 1.0);
    ALA_End();
    const std::string empty = ReadFile(dir_ / "quiet.eigen");
    ASSERT_EQ(empty.size(), 13u);
    int32_t n = -1;
    std::memcpy(&n, empty.data() + 9, sizeof n);
    EXPECT_EQ(n, 0);
}

// ---- a run of the variable-step driver ----

struct RunCase {
    const ode::Problem* problem;
    double period;
    int printFlag;
};
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.problem->name << ", period " << c.period << ", print flag " << c.printFlag;
}

class DriverRun : public testing::TestWithParam<RunCase> {};

// x' = M x over [0, 1] with the performance log open: the start message, a "LA;" row per
// job with the mode of -1 +- 3i (the problem is not stiff, so no Jacobian: the jobs are
// the periodic ones from 0.1), and the ".eigen" file with every job in time order, each eigenvector an
// eigenvector of M. A period of 1e-11 on a stiff problem makes a job at every new Jacobian
// (a corrector failure drops the job of its step, also one logged before).
TEST_P(DriverRun, JobsLoggedAndWritten) {
    const RunCase c = GetParam();
    const ode::Problem& problem = *c.problem;
    const int n = problem.n;
    const bool spiral = c.problem == &kSpiralProblem;
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    GlobalSystem* s = MakeProblemSystem(problem);
    s->versionCode = 20200100;
    SetRunPaths(s, (dir / "run").c_str(), nullptr);
    SimOptions* o = s->runOptions;
    o->startTime = 0.0;
    o->finalTime = 1.0;
    o->printInterval = 0.25;
    o->maximumStep = 1e30;
    o->progressMode = 2;
    o->tolerance = 1e-8;
    for (int i = 0; i < n; ++i) {
        s->absoluteTolerances[i] = 1e-10;
        s->relativeTolerances[i] = 1e-8;
    }
    SetRunType(kRunDynamic);
    s->time = 0.0;
    LASetParam(1, c.printFlag, c.period);
    CaptureOutput();
    g_eigenCalls = 0;
    // The log opens over the run. Every new Jacobian should make a job, also one of a step
    // LSODA takes past the run's end at 1, so there the analysis is told the run ends at 2.
    PerfLogOpen(s, 0.0, spiral ? 1.0 : 2.0);
    ASSERT_EQ(Integrate(s, 0.0, 0.0), 1);
    for (int k = 1; k <= 4; ++k) {
        s->targetTime = 0.25 * k;
        ASSERT_EQ(IntegrateStep(s, s->time, 0.25 * k), 1);
        s->time = 0.25 * k;
    }
    const int64_t jacobians = s->runStatistics->jacobians;
    PerfLogClose(s);
    EXPECT_EQ(Captured().err, kStartMessage);

    std::istringstream log(ReadFile(dir / "run.vexperf"));
    std::vector<double> rowTimes;
    bool declared = false;
    for (std::string line; std::getline(log, line);) {
        if (line.find("<event_desc id=\"LA\">") != std::string::npos) declared = true;
        if (line.rfind("LA;", 0) != 0) continue;
        double t = 0, f = 0, fmax = 0, d = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "LA;%le;%le;%le;%le", &t, &f, &fmax, &d), 4) << line;
        EXPECT_EQ(line.size(), 3u + 4 * 25 + 3);
        if (spiral) {
            EXPECT_NEAR(f, 0.50329212104487, 1e-8);
            EXPECT_NEAR(fmax, 0.50329212104487, 1e-8);
            EXPECT_NEAR(d, 0.31622776601684, 1e-8);
        }
        rowTimes.push_back(t);
    }
    EXPECT_TRUE(declared);
    if (spiral) {
        EXPECT_EQ(jacobians, 0);
        // Times below the end of the run, each one period after the last (the tenth lies
        // just below 1 by the rounding of the sums).
        std::vector<double> periodic;
        for (double p = 0.1; p < 1.0; p += 0.1) periodic.push_back(p);
        ASSERT_EQ(rowTimes.size(), periodic.size());
        for (std::size_t k = 0; k < periodic.size(); ++k) EXPECT_NEAR(rowTimes[k], periodic[k], 1e-13);
    } else {
        EXPECT_GT(jacobians, 3);
        EXPECT_EQ(g_eigenCalls, jacobians);
        EXPECT_LE(static_cast<int64_t>(rowTimes.size()), jacobians);
    }

    const std::string bytes = ReadFile(dir / "run.eigen");
    if (c.printFlag == 0) {
        EXPECT_EQ(bytes, "<missing>");
        FreeModelSystem(s);
        return;
    }
    ASSERT_GE(bytes.size(), 13u);
    EXPECT_EQ(bytes[0], '\1');
    int32_t header[3];
    std::memcpy(header, bytes.data() + 1, sizeof header);
    EXPECT_EQ(header[0], 100);
    EXPECT_EQ(header[1], 20200100);
    ASSERT_EQ(header[2], n);
    const std::size_t record = 8 + 16 * n + 16 * n * n;
    ASSERT_EQ((bytes.size() - 13) % record, 0u);
    const std::size_t jobs = (bytes.size() - 13) / record;
    if (spiral)
        EXPECT_EQ(jobs, rowTimes.size());
    else
        EXPECT_LE(jobs, rowTimes.size());
    double previous = -1.0;
    for (std::size_t j = 0; j < jobs; ++j) {
        std::vector<double> d(record / 8);
        std::memcpy(d.data(), bytes.data() + 13 + j * record, record);
        EXPECT_GE(d[0], previous);
        previous = d[0];
        // Every job written was logged.
        bool logged = false;
        for (double t : rowTimes) logged = logged || std::fabs(t - d[0]) <= 1e-13 * std::max(1.0, std::fabs(t));
        EXPECT_TRUE(logged) << d[0];
        if (!spiral) continue;
        for (int k = 0; k < 3; ++k) {
            const std::complex<double> lambda(d[1 + k], d[4 + k]);
            std::complex<double> v[3];
            for (int i = 0; i < 3; ++i) v[i] = {d[7 + 6 * k + i], d[7 + 6 * k + 3 + i]};
            double norm = 0.0;
            for (int i = 0; i < 3; ++i) {
                std::complex<double> mv = 0.0;
                for (int l = 0; l < 3; ++l) mv += kSpiral[i][l] * v[l];
                EXPECT_LT(std::abs(mv - lambda * v[i]), 1e-6) << j << " " << k;
                norm += std::norm(v[i]);
            }
            EXPECT_NEAR(norm, 1.0, 1e-12);
        }
    }
    FreeModelSystem(s);
}

INSTANTIATE_TEST_SUITE_P(Periods, DriverRun,
                         testing::Values(RunCase{&kSpiralProblem, 0.1, 1}, RunCase{&kSpiralProblem, 0.1, 0},
                                         RunCase{ode::FindProblem("robertson"), 1e-11, 1}),
                         [](const testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.period < 1e-10 ? "EveryJacobian" : "Periodic") +
                                    (info.param.printFlag ? "Written" : "Logged");
                         });

// ---- jobs ----

// Implicit jobs through the residual slot give the explicit job's eigenvalues; a job with
// no selected state, a reduction that fails and a matrix that is not finite make no job.
TEST(AutoLinearAnalysis, JobsMadeAndNotMade) {
    ScratchDir dir;
    const double x[3] = {0.5, -1.25, 2.0};
    GlobalSystem* s = MakeLinearSystem(x, 3.0, -0.5);
    s->residual = ResidualFromModel;
    const int none[1] = {0};
    ASSERT_EQ(LASetSelections(3, 0, 0, 0, 0, 0, none, none, none, none, 0, nullptr, nullptr, nullptr), 0);
    LASetParam(1, 1, 0.1);
    ALA_Init(0.0, 1.0);
    double yp[3] = {};
    int flag = 1;
    s->evaluate(s, 0.0, s->states, yp, nullptr, &flag);
    CaptureOutput();
    ALA_DoJob(2, s, 3, 0.0, s->states, nullptr);
    EXPECT_EQ(s->linearAnalysis->lastJobKind, 1);
    ALA_DoJob(1, s, 3, 0.0, s->states, yp);
    EXPECT_EQ(s->linearAnalysis->lastJobKind, 2);
    ASSERT_EQ(ALA_CountJobs(s->linearAnalysis->jobs), 2);
    const ALAJob* a = s->linearAnalysis->jobs;
    const ALAJob* b = a->next;
    EXPECT_EQ(a->sequence, 0);
    EXPECT_EQ(b->sequence, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(a->re[k], b->re[k], 1e-7);
        EXPECT_NEAR(a->im[k], b->im[k], 1e-7);
    }
    EXPECT_EQ(a->status, 2);
    ALA_LogJobs();
    EXPECT_EQ(a->status, 3);
    EXPECT_EQ(Captured().all, "");

    // Every state fixed: no matrix, no job.
    WriteFile(dir / "all.la", "1\n1.0\n3 fixed states 0\n0 1 2\n1\n3\n1\n5\n");
    LAReadFile((dir / "all.la").c_str(), 3, kLinearVariables, 0.0, nullptr, nullptr, nullptr);
    ALA_DoJob(2, s, 3, 0.5, s->states, nullptr);
    EXPECT_EQ(ALA_CountJobs(s->linearAnalysis->jobs), 2);

    // A model that breaks down: its matrix is not finite.
    ASSERT_EQ(LASetSelections(3, 0, 0, 0, 0, 0, none, none, none, none, 0, nullptr, nullptr, nullptr), 0);
    CurrentLinearModel().M[0][0] = std::numeric_limits<double>::quiet_NaN();
    CaptureOutput();
    ALA_DoJob(2, s, 3, 0.75, s->states, nullptr);
    EXPECT_EQ(Captured().err,
              "Eigenvalue analysis at time 7.500000e-01 unsuccessful (the system matrix is not finite)\n");
    EXPECT_EQ(ALA_CountJobs(s->linearAnalysis->jobs), 2);
    FreeModelSystem(s);

    // An implicit model whose reduction fails.
    LinearImplicit zero;
    zero.n = 1;
    zero.E = {0};
    zero.A = {0};
    zero.B = {1, 0};
    GlobalSystem* dae = MakeImplicitSystem(LinearImplicitModel(zero), 1.0, 0.0);
    LASetParam(1, 1, 0.1);
    ALA_Init(0.0, 1.0);
    CaptureOutput();
    double y[1] = {0.0}, yp1[1] = {0.0};
    ALA_DoJob(1, dae, 1, 0.0, y, yp1);
    EXPECT_EQ(Captured().err, "\n\nUnable to complete linearization.\n\n\nWas not able to reduce implicit system.\n");
    EXPECT_EQ(dae->linearAnalysis->jobs, nullptr);
    FreeModelSystem(dae);
}

// The QR iteration failing (LAPACK's info not 0): one line with the time and info, and the
// job is dropped.
TEST_F(AutoLinearAnalysisTest, FailedEigenAnalysisDropsTheJob) {
    const double x[3] = {0.5, -1.25, 2.0};
    GlobalSystem* s = MakeLinearSystem(x, 3.0, -0.5);
    const int none[1] = {0};
    ASSERT_EQ(LASetSelections(3, 0, 0, 0, 0, 0, none, none, none, none, 0, nullptr, nullptr, nullptr), 0);
    LASetParam(1, 1, 0.1);
    ALA_Init(0.0, 1.0);
    CaptureOutput();
    g_forcedInfo = 2;
    ALA_DoJob(2, s, 3, 0.125, s->states, nullptr);
    g_forcedInfo = 0;
    EXPECT_EQ(Captured().err, "Eigenvalue analysis at time 1.250000e-01 unsuccessful (LAPACK info 2)\n");
    EXPECT_EQ(s->linearAnalysis->jobs, nullptr);
    ALA_DoJob(2, s, 3, 0.25, s->states, nullptr);
    EXPECT_EQ(ALA_CountJobs(s->linearAnalysis->jobs), 1);
    FreeModelSystem(s);
    SetGlobalSystem(system_);
}

// Eigenvalues to 1e-10 and eigenvectors up to sign to 1e-8 against numpy's eig of a copy
// of each job's matrix, dense and sparse (a 60 x 60 matrix in sparse storage).
TEST_F(AutoLinearAnalysisTest, EigenAnalysisAgainstNumpy) {
    std::mt19937 rng(7);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<std::vector<double>> copies;
    std::vector<ALAJob*> jobs;
    std::ostringstream requests;
    for (int n : {1, 2, 3, 5, 8, 12, 60}) {
        const int sparse = n > 50 ? 1 : 0;
        SparseMatrix* m = GetSparseMatrixPtr(n, n, sparse);
        std::vector<double> rowMajor(static_cast<std::size_t>(n) * n, 0.0);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                if (sparse && r != c && std::abs(r - c) > 3 && (r * 7 + c) % 5 != 0) continue;
                const double v = normal(rng);
                rowMajor[static_cast<std::size_t>(r) * n + c] = v;
                SetSparseMatrixElement(m, r, c, v);
            }
        requests << "eig " << n << "\n";
        AppendMatrix(requests, rowMajor);
        ALAJob* job = LAPrepareJob(0.0, m, 1);
        ALA_ExecJob(job);
        ASSERT_EQ(job->status, 2);
        jobs.push_back(job);
    }
    std::string skip;
    const std::vector<ReferenceLine> lines = RunLinearAnalysisReference(requests.str(), &skip);
    if (skip.empty()) {
        ASSERT_EQ(lines.size(), jobs.size());
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            const ALAJob* job = jobs[j];
            const int n = job->n;
            SCOPED_TRACE(n);
            const std::vector<std::complex<double>> w = lines[j].Complex(0, n);
            const std::vector<std::complex<double>> V = lines[j].Complex(2 * static_cast<std::size_t>(n));
            ASSERT_EQ(V.size(), static_cast<std::size_t>(n) * n);
            for (int k = 0; k < n; ++k) {
                const std::complex<double> lambda(job->re[k], job->im[k]);
                int match = 0;
                for (int i = 1; i < n; ++i)
                    if (std::abs(w[i] - lambda) < std::abs(w[match] - lambda)) match = i;
                EXPECT_LE(std::abs(w[match] - lambda), 1e-10 * std::abs(w[match])) << k;
                // Our vector k as the file writes it: column k (+ i column k+1 for a pair).
                std::vector<std::complex<double>> v(n);
                const double* col = job->vectors + static_cast<std::size_t>(k) * n;
                for (int i = 0; i < n; ++i) {
                    if (job->im[k] == 0.0)
                        v[i] = col[i];
                    else if (job->im[k] > 0.0)
                        v[i] = {col[i], col[n + i]};
                    else
                        v[i] = {col[i - n], -col[i]};
                }
                double plus = 0.0, minus = 0.0;
                for (int i = 0; i < n; ++i) {
                    const std::complex<double> ref = V[static_cast<std::size_t>(match) * n + i];
                    plus = std::max(plus, std::abs(v[i] - ref));
                    minus = std::max(minus, std::abs(v[i] + ref));
                }
                EXPECT_LE(std::min(plus, minus), 1e-8) << "vector " << k;
            }
        }
    }
    for (ALAJob* job : jobs) ALA_FreeJob(job);
    if (!skip.empty()) GTEST_SKIP() << skip;
}

// Allocations of the analysis failing in turn: "Malloc failed in %s" for the job arrays,
// the eigen work, the sorting array and the file's scratch column, and the run stops with
// code 1 (the guarded entry returns -2) instead of ending the process; nothing leaks.
TEST_F(AutoLinearAnalysisTest, AllocationFailuresStopTheRun) {
    const double x[3] = {0.5, -1.25, 2.0};
    GlobalSystem* s = MakeLinearSystem(x, 3.0, -0.5);
    SetRunPaths(s, (dir_ / "lin").c_str(), nullptr);
    const int none[1] = {0};
    ASSERT_EQ(LASetSelections(3, 0, 0, 0, 0, 0, none, none, none, none, 0, nullptr, nullptr, nullptr), 0);
    auto run = [&] {
        ALA_DoJob(2, s, 3, 0.5, s->states, nullptr);
        ALA_End();
    };
    LASetParam(1, 1, 0.1);
    ALA_Init(0.0, 1.0);
    AppendJob(0.0);
    const long before = VexAllocationCount();
    run();
    const long allocations = VexAllocationCount() - before;
    std::set<std::string> seen;
    for (long k = 0; k < allocations; ++k) {
        ALA_Init(0.0, 1.0);
        AppendJob(0.0);
        CaptureOutput();
        VexFailAllocationAfter(k);
        const int guard = VexGuard(s, run);
        VexFailAllocationAfter(-1);
        if (guard == 0) continue;
        EXPECT_EQ(s->exitCode, 1);
        const std::string text = Captured().all;
        if (text.rfind("Malloc failed in ", 0) == 0) seen.insert(text);
    }
    for (const char* where : {"ALA_SetJob", "ALA_ExecJob", "ALA_OrderList", "printNewALAFile"})
        EXPECT_EQ(seen.count(std::string("Malloc failed in ") + where + "\n"), 1u) << where;
    FreeModelSystem(s);
    SetGlobalSystem(system_);
}

}  // namespace
