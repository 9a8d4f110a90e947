// The run flags: the run type and the queries on it that submodels ask, the run-state marks,
// the fixed-step and Krylov-integrator settings, and the output requests with the other queries
// on the current system.
#include "runtime/run/run_flags.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

class RunFlagsTest : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(2, 4, 2, 0);
    }
};

// The text expected when the continuation bit and the old-final-values bit are set together with
// the dynamic bit.
const char* const kWarning =
    "\nWarning: continuation run selected with 'use old final values' option. The second one is not needed.\n";

TEST_F(RunFlagsTest, RunTypeMaskSetsTheFlags) {
    struct Case {
        unsigned mask;
        int con, oldFinal, stab, dyn, hold;
        bool warns;
        int initnec, staborcs;
    };
    // From the cases, the bits are: 1 continuation, 2 old final values, 4 stabilizing, 8 dynamic,
    // 16 hold inputs. initnec is 1 only when neither bit 1 nor bit 2 stays set, and staborcs
    // follows the stabilizing bit.
    const Case cases[] = {
        {8, 0, 0, 0, 1, 0, false, 1, 0},
        {4, 0, 0, 1, 0, 0, false, 1, 1},
        {11, 1, 0, 0, 1, 0, true, 0, 0},  // the old-final-values bit is dropped
        {7, 1, 1, 1, 0, 0, false, 0, 1},  // kept: no dynamic part
        {9, 1, 0, 0, 1, 0, false, 0, 0},
        {10, 0, 1, 0, 1, 0, false, 0, 0},
        {12 | 16, 0, 0, 1, 1, 1, false, 1, 1},
    };
    for (const Case& c : cases) {
        CaptureOutput();
        SetRunType(c.mask);
        EXPECT_EQ(isconrun(), c.con) << c.mask;
        EXPECT_EQ(isusefinval(), c.oldFinal) << c.mask;
        EXPECT_EQ(isstabrun(), c.stab) << c.mask;
        EXPECT_EQ(isdynrun(), c.dyn) << c.mask;
        EXPECT_EQ(holdinputs(), c.hold) << c.mask;
        EXPECT_EQ(isconstartrun(), 0) << c.mask;
        EXPECT_EQ(initnec(), c.initnec) << c.mask;
        EXPECT_EQ(staborcs(), c.staborcs) << c.mask;
        EXPECT_EQ(Captured().err, c.warns ? kWarning : "") << c.mask;
    }
    // staborcs is also 1 while a continuation start is marked.
    SetRunType(8);
    SetConStartRun();
    EXPECT_EQ(staborcs(), 1);
    ClearConStartRun();
    EXPECT_EQ(staborcs(), 0);
}

TEST_F(RunFlagsTest, InvalidRunTypeStops) {
    // Masks without the dynamic or stabilizing bit (0, 3, 16 and 256 alone) stop the run, and the
    // run type stays unset.
    for (unsigned mask : {0u, 3u, 16u, 256u}) {
        CaptureOutput();
        EXPECT_EQ(VexGuard(s, [&] { SetRunType(mask); }), kGuardStopped) << mask;
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Captured().err,
                  "\nThe runtype option is not valid\nDynamic or Stabilizing, or both, needs to be selected\n");
        EXPECT_EQ(s->runFlags->runTypeSet, 0);
    }
}

TEST_F(RunFlagsTest, FullJacobianBitIsProcessWide) {
    EXPECT_EQ(IsFullJacobianEval(), 0);
    SetRunType(8);
    EXPECT_EQ(IsFullJacobianEval(), 0);
    // Bit 256 sets a process-wide flag, and a later mask without that bit does not clear it.
    SetRunType(8 | 256);
    EXPECT_EQ(IsFullJacobianEval(), 1);
    SetRunType(8);
    EXPECT_EQ(IsFullJacobianEval(), 1);
}

TEST_F(RunFlagsTest, EveryQueryBeforeTheRunTypeIsSetStops) {
    struct Query {
        const char* name;
        int (*call)();
    };
    const Query queries[] = {
        {"isconrun", isconrun},       {"isusefinval", isusefinval}, {"isstabrun", isstabrun},
        {"isdynrun", isdynrun},       {"isconstartrun", isconstartrun}, {"isinit", isinit},
        {"InitPassed", InitPassed},   {"initnec", initnec},         {"staborcs", staborcs},
        {"holdinputs", holdinputs},   {"isbatchrun", isbatchrun},
    };
    for (const Query& q : queries) {
        CaptureOutput();
        // Every query stops the run until a run type has been set, and each message names the
        // query that was called.
        EXPECT_EQ(VexGuard(s, [&] { q.call(); }), kGuardStopped) << q.name;
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Captured().err, std::string("A call has been made to the function ") + q.name +
                                      " before critical variables have been initialized. \n"
                                      "Do not call this function from the initialization "
                                      " function of a submodel.\n");
    }
    // A system that has no run flags at all is just as early.
    RunFlags* saved = s->runFlags;
    // A null run-flags record also counts as unset.
    s->runFlags = nullptr;
    EXPECT_EQ(VexGuard(s, [] { isdynrun(); }), kGuardStopped);
    s->runFlags = saved;
}

TEST_F(RunFlagsTest, SetRunTypeResetsEverythingElse) {
    SetRunType(8);
    SetFixedStepSolver(304);
    SetFixedTimeStep(0.01);
    SetJacobianInProgress(1);
    SetInitInProgress();
    s->runFlags->maximumOrder = 3;
    // A new run type puts the fixed step back to -0.1, the maximum order back to 5, the solver
    // back to variable step, and the Jacobian and init marks back to 0.
    SetRunType(4);
    EXPECT_EQ(IsFixedStepSolver(), 0);
    EXPECT_EQ(s->runFlags->fixedStep, -0.1);
    EXPECT_EQ(s->runFlags->maximumOrder, 5);
    EXPECT_EQ(IsJacobianInProgress(), 0);
    EXPECT_EQ(isinit(), 0);

    SetInitInProgress();
    EXPECT_EQ(isinit(), 1);
    EXPECT_EQ(InitPassed(), 0);
    // Marking init as passed also ends init in progress.
    SetInitPassed();
    EXPECT_EQ(isinit(), 0);
    EXPECT_EQ(InitPassed(), 1);

    // A freshly made record has the same defaults, with no run type set.
    RunFlags* fresh = CreateVEXRunFlags();
    EXPECT_EQ(fresh->maximumOrder, 5);
    EXPECT_EQ(fresh->fixedStep, -0.1);
    EXPECT_EQ(fresh->runTypeSet, 0);
    FreeVEXRunFlags(fresh);
}

TEST_F(RunFlagsTest, BatchRunFollowsTheRunId) {
    SetRunType(8);
    EXPECT_EQ(isbatchrun(), 0);
    char* id = static_cast<char*>(VexMalloc(3));
    std::strcpy(id, "r1");
    // A non-null run id makes the run a batch run.
    s->fileNames->runId = id;
    EXPECT_EQ(isbatchrun(), 1);
}

TEST_F(RunFlagsTest, FixedStep) {
    SetRunType(8);
    // With no fixed-step solver chosen, asking for the fixed step stops the run.
    EXPECT_EQ(VexGuard(s, [] { getfixedtimestep(); }), kGuardStopped);
    EXPECT_EQ(Captured().err, "getfixedtimestep> using variable step solver\n");
    SetFixedStepSolver(302);
    ResetRunStatistics(s);
    // Setting the fixed step also writes it into the run statistics as the current step and the
    // largest recorded step.
    SetFixedTimeStep(0.02);
    EXPECT_EQ(IsFixedStepSolver(), 302);
    EXPECT_EQ(getfixedtimestep(), 0.02);
    EXPECT_EQ(s->runStatistics->currentStep, 0.02);
    EXPECT_EQ(s->runStatistics->largestRecordedStep, 0.02);
}

TEST_F(RunFlagsTest, RunStateMarks) {
    SetRunType(8);
    struct Mark {
        void (*set)(unsigned);
        int (*get)();
    };
    for (Mark m : {Mark{SetJacobianInProgress, IsJacobianInProgress}, Mark{SetLinearAnalysisRunning,
                                                                          IsLinearAnalysisRunning}}) {
        m.set(1);
        EXPECT_EQ(m.get(), 1);
        // Each mark accepts only 0 and 1; any other value leaves it unchanged.
        m.set(2);  // ignored
        EXPECT_EQ(m.get(), 1);
        m.set(0);
        EXPECT_EQ(m.get(), 0);
        m.set(7);
        EXPECT_EQ(m.get(), 0);
    }

    EXPECT_EQ(IsOutputEvaluation(), 0);
    BeginOutputEvaluation(s);
    EXPECT_EQ(IsOutputEvaluation(), 1);
    EXPECT_EQ(s->runFlags->outputEvaluation, 1);
    EndOutputEvaluation(s);
    EXPECT_EQ(IsOutputEvaluation(), 0);
    EXPECT_EQ(AreOutputsRequested(), 0);
    SetOutputsRequested(s);
    EXPECT_EQ(AreOutputsRequested(), 1);
    ClearOutputsRequested(s);
    EXPECT_EQ(AreOutputsRequested(), 0);
    SetIterativeSolver(1);
    EXPECT_EQ(UseIterativeSolver(), 1);

    // Without a run-flags record, evaluations count as output evaluations.
    RunFlags* saved = s->runFlags;
    s->runFlags = nullptr;
    // With no record, both output queries answer 1.
    EXPECT_EQ(IsOutputEvaluation(), 1);
    EXPECT_EQ(AreOutputsRequested(), 1);
    s->runFlags = saved;
}

TEST_F(RunFlagsTest, IterativeSolverOptionsForFortyOneUnknowns) {
    SetRunType(8);
    int settings[11];
    double tolerances[2];
    int info[20];
    std::vector<int> iwork(80, -7);
    std::vector<double> rwork(20, -7.0);
    int lrw = 0, liw = 0;
    std::fill(info, info + 20, 9);
    SetIterativeSolverOptions(settings, tolerances, info, iwork.data(), rwork.data(), &lrw, &liw, 41);
    // The indices below are written one-based, as k − 1, so that they match the solver's numbering
    // of its work arrays.
    const int expectedSettings[11] = {40, 40, 41, 41, 2, 40, 1, 1, 1, 0, 1};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(settings[i], expectedSettings[i]) << i;
    EXPECT_EQ(tolerances[0], 0.005);
    EXPECT_EQ(tolerances[1], 0.05);
    // The real work length at the default order 5 is 60 + 41·max(7, 5 + 4) + 41² + 41 = 60 + 369 +
    // 1681 + 41 = 2151.
    EXPECT_EQ(lrw, 2151);
    // The integer work length is 40 + 2·41 = 122.
    EXPECT_EQ(liw, 122);
    EXPECT_EQ(iwork[27 - 1], 5125);
    EXPECT_EQ(iwork[28 - 1], 8693);
    for (int k = 1; k <= 20; ++k) {
        // Only entries 7, 13, 15, 16 and 18 of info are set to 1; every other entry is cleared to
        // 0.
        int expected = (k == 7 || k == 13 || k == 15 || k == 16 || k == 18) ? 1 : 0;
        EXPECT_EQ(info[k - 1], expected) << "info(" << k << ")";
    }
    EXPECT_EQ(rwork[2 - 1], 1e30);
    EXPECT_EQ(rwork[3 - 1], 0.001);

    // A lower maximum order is handed on and the work length follows max(7, order + 4).
    s->runFlags->maximumOrder = 3;
    SetIterativeSolverOptions(settings, tolerances, info, iwork.data(), rwork.data(), &lrw, &liw, 41);
    EXPECT_EQ(info[9 - 1], 1);
    // At order 3, max(7, 7) = 7, which gives 60 + 287 + 1681 + 41 = 2069.
    EXPECT_EQ(lrw, 60 + 41 * 7 + 41 * 41 + 41);

    // The work call places the marks and the stored settings.
    int marks[5] = {0, 0, 1, 0, 1};
    std::fill(info, info + 20, 0);
    info[17 - 1] = 1;
    SetIterativeSolverWork(iwork.data(), rwork.data(), info, marks, 5, 2);
    // Each zero mark becomes 1 and each non-zero mark becomes -1, written from iwork(41) onward.
    const int expectedMarks[5] = {1, 1, -1, 1, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(iwork[41 - 1 + i], expectedMarks[i]) << i;
    EXPECT_EQ(iwork[3 - 1], 3);
    EXPECT_EQ(iwork[24 - 1], 41);
    EXPECT_EQ(iwork[25 - 1], 41);
    EXPECT_EQ(iwork[26 - 1], 5);
    EXPECT_EQ(iwork[27 - 1], 5125);
    EXPECT_EQ(iwork[28 - 1], 8693);
    EXPECT_EQ(iwork[32 - 1], 10);
    EXPECT_EQ(iwork[33 - 1], 6);
    EXPECT_EQ(iwork[34 - 1], 5);
    EXPECT_EQ(iwork[35 - 1], 0);
    // rwork(14) is DBL_EPSILON raised to the power 2/3.
    EXPECT_DOUBLE_EQ(rwork[14 - 1], std::pow(DBL_EPSILON, 2.0 / 3.0));
    EXPECT_EQ(rwork[15 - 1], 0.01);
    EXPECT_EQ(rwork[10 - 1], 0.05);

    // Without initial-condition options those positions are left alone.
    iwork[32 - 1] = -7;
    info[17 - 1] = 0;
    // With info(17) at 0, iwork(32) keeps its -7.
    SetIterativeSolverWork(iwork.data(), rwork.data(), info, marks, 5, 2);
    EXPECT_EQ(iwork[32 - 1], -7);
}

TEST(GlobalSystem, QueriesOnTheCurrentSystem) {
    CaptureOutput();
    // A standalone system with 4 states and 6 variables, made current for the global queries.
    GlobalSystem* s = InstantiateGlobalSystem(4, 6, 4, 1);
    SetGlobalSystem(s);
    EXPECT_EQ(GetGlobalSystem(), s);
    EXPECT_EQ(GetStateIndex(&s->states[0]), 0);
    EXPECT_EQ(GetStateIndex(&s->states[3]), 3);
    // A pointer one past the last state, or into another array, gives -1.
    EXPECT_EQ(GetStateIndex(s->states + 4), -1);
    EXPECT_EQ(GetStateIndex(&s->derivatives[0]), -1);
    EXPECT_EQ(GetVariableIndex(&s->variables[5]), 5);
    EXPECT_EQ(GetVariableIndex(&s->states[1]), -1);
    EXPECT_EQ(GetStateCount(), 4);
    EXPECT_EQ(IsFirstCall(), 1);
    EXPECT_EQ(GetTwoPassPhase(), 0);
    EXPECT_EQ(GetLastOutputTime(), 1e-30);

    const int fixed[] = {4, 1};
    // The fixed list holds the variable indices 4 and 1, in any order.
    SetGlobalSystemFixed(s, 2, fixed);
    EXPECT_EQ(IsVariableFixed(1), 1);
    EXPECT_EQ(IsVariableFixed(4), 1);
    EXPECT_EQ(IsVariableFixed(2), 0);

    EXPECT_EQ(IsActivityOutputRequested(), 0);
    s->runOptions->outputRequestWord = 1 | 4;
    // The output request word is consulted only during an output evaluation. Then bit 1 asks for
    // activity output and bit 4 for the third output, while bit 2, power output, is clear.
    EXPECT_EQ(IsActivityOutputRequested(), 0);  // only during an output evaluation
    s->runFlags->outputEvaluation = 1;
    EXPECT_EQ(IsActivityOutputRequested(), 1);
    EXPECT_EQ(IsPowerOutputRequested(), 0);
    EXPECT_EQ(IsThirdOutputRequested(), 1);
    SetGlobalSystem(nullptr);
    // The current system is cleared before the system is freed, so that no global pointer is left
    // pointing to the freed system.
    FreeStandaloneSystem(s);
}

}  // namespace
