/*
 * Tests the process-wide run marks, the rule for when outputs are wanted, the one-dimensional CFD
 * coupling record with its path, and the DAE work accessors. Each test runs against the current
 * system s that the fixture makes first. The coupling tests count on the coupling record being
 * absent when a test starts, and the first coupling test checks exactly that. Tests that clear the
 * global system set s back before they return, so the fixture's system stays current to the end.
 */
#include "runtime/construction/system_construction.h"
#include "runtime/run/run_state.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/drivers/dae_drivers.h"
#include "runtime/drivers/integrate_work.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "support/current_system.h"

namespace {

class RunState : public CurrentSystemTest {
protected:
    // Runs before each test, so s points at a freshly made current system.
    void SetUp() override { MakeCurrent(1, 1, 1, 0); }
};

TEST_F(RunState, MarksSetAndClear) {
    // Holds a setter, a clearer and a getter, so one loop can put all three marks through the same
    // steps.
    struct Mark {
        const char* name;
        void (*set)();
        void (*clear)();
        int (*get)();
    };
    const Mark marks[] = {
        {"linearizing", SetLinearizing, ClearLinearizing, IsLinearizing},
        {"Jacobian", BeginJacobianEvaluation, EndJacobianEvaluation, IsJacobianEvaluation},
        {"change pending", SetChangePending, ClearChangePending, IsChangePending},
    };
    for (const Mark& m : marks) {
        EXPECT_EQ(m.get(), 0) << m.name;
        // Setting twice and still reading 1 shows a mark is a flag, not a counter: one clear then
        // brings it back to 0.
        m.set();
        m.set();
        EXPECT_EQ(m.get(), 1) << m.name;
        m.clear();
        EXPECT_EQ(m.get(), 0) << m.name;
    }
    // The marks belong to the process, not to a system.
    SetLinearizing();
    // With no global system the mark still reads 1, so it cannot be stored in a system.
    SetGlobalSystem(nullptr);
    EXPECT_EQ(IsLinearizing(), 1);
    ClearLinearizing();
    // Makes s current again, so the rest of the fixture sees the system it made.
    SetGlobalSystem(s);
}

TEST_F(RunState, OutputsAreWantedOnlyOutsideStabilizingAndConsistentStartRuns) {
    struct Case {
        unsigned runType;
        bool consistentStart, outputEvaluation, linearizing, requested;
        int wanted;
    };
    // Each of output evaluation, linearizing and a request makes outputs wanted on a dynamic run.
    // A stabilizing run type, or a consistent-start run, forces 0 even when all three are on, as
    // the last two rows show.
    const Case cases[] = {
        {kRunDynamic, false, false, false, false, 0},
        {kRunDynamic, false, true, false, false, 1},
        {kRunDynamic, false, false, true, false, 1},
        {kRunDynamic, false, false, false, true, 1},
        {kRunStabilizing, false, true, false, false, 0},
        {kRunStabilizing | kRunDynamic, false, true, true, true, 0},
        {kRunDynamic, true, true, true, true, 0},
    };
    for (const Case& c : cases) {
        SetRunType(c.runType);
        // Only the last case sets the consistent-start run, and the loop never clears it, so that
        // row has to stay last.
        if (c.consistentStart) SetConStartRun();
        if (c.outputEvaluation) BeginOutputEvaluation(s);
        if (c.linearizing) SetLinearizing();
        if (c.requested) SetOutputsRequested(s);
        EXPECT_EQ(OutputsWanted(), c.wanted) << "run type " << c.runType << " consistent start " << c.consistentStart
                                             << " output " << c.outputEvaluation << " linearizing " << c.linearizing
                                             << " requested " << c.requested;
        // Clears every source after the check, so the next case starts with none of them on.
        EndOutputEvaluation(s);
        ClearLinearizing();
        ClearOutputsRequested(s);
    }
}

TEST_F(RunState, CouplingQueriesBeforeAnySetterAreZero) {
    // The ids start nonzero, so the test can see that GetCfd1dIds writes 0 when no coupling has
    // been set.
    int a = 5, b = 6;
    GetCfd1dIds(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(IsCfd1dCoupled(), 0);
    EXPECT_EQ(IsCfd1dInProcess(), 0);
    EXPECT_EQ(IsCfd1dFileMode(), 0);
    EXPECT_EQ(GetCfd1dTimeFlag(), 0);
    EXPECT_EQ(GetCfd1dTime(), 0.0);
    EXPECT_EQ(Cfd1dTimeRequested(), 0);
    EXPECT_EQ(GetCfd1dPath(), nullptr);
    // Asking a time makes the record, as the other setters do.
    SetCfd1dTime(2.5);
    // The time setter creates the record and raises the time flag, but coupling stays off.
    EXPECT_EQ(GetCfd1dTimeFlag(), 1);
    EXPECT_EQ(GetCfd1dTime(), 2.5);
    EXPECT_EQ(IsCfd1dCoupled(), 0);
    EXPECT_EQ(Cfd1dTimeRequested(), 0) << "only an in-process coupling ends an advance early";
}

TEST_F(RunState, CouplingModesAndTimeRequests) {
    // An in-process coupling stores both ids and turns on the coupled state.
    SetCfd1dInProcess(3, 4);
    int a = 0, b = 0;
    GetCfd1dIds(&a, &b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(IsCfd1dCoupled(), 1);
    EXPECT_EQ(IsCfd1dInProcess(), 1);
    EXPECT_EQ(IsCfd1dFileMode(), 0);
    EXPECT_EQ(Cfd1dTimeRequested(), 0);
    // Once coupled in process, asking for a time makes Cfd1dTimeRequested report 1.
    SetCfd1dTime(7.0);
    EXPECT_EQ(Cfd1dTimeRequested(), 1);
    // Mode 1 switches to file mode, and the earlier time request no longer counts.
    SetCfd1dMode(1);
    EXPECT_EQ(IsCfd1dFileMode(), 1);
    EXPECT_EQ(Cfd1dTimeRequested(), 0);
    // Mode 0 turns coupling off, while the stored ids remain.
    SetCfd1dMode(0);
    EXPECT_EQ(IsCfd1dCoupled(), 0);
    GetCfd1dIds(&a, &b);
    EXPECT_EQ(a, 3) << "the mode alone changes";
}

TEST_F(RunState, CouplingPathsFitOrAreRefused) {
    // The path is the base, then ".cfd1d.dp", then "." and the suffix when one is given;
    // "run/pump" with "3" gives "run/pump.cfd1d.dp.3".
    EXPECT_EQ(SetCfd1dPath("run/pump", "3"), 0);
    EXPECT_STREQ(GetCfd1dPath(), "run/pump.cfd1d.dp.3");
    EXPECT_EQ(SetCfd1dPath("run/pump", nullptr), 0);
    EXPECT_STREQ(GetCfd1dPath(), "run/pump.cfd1d.dp");

    // 500 characters and a suffix do not fit in 512.
    EXPECT_EQ(SetCfd1dPath(std::string(500, 'a').c_str(), "suffix"), -1);
    // A refused path also drops the path set before it, so the getter returns null.
    EXPECT_EQ(GetCfd1dPath(), nullptr);
    // 511 characters fit; 512 do not.
    const std::string base502(502, 'b');  // + ".cfd1d.dp" = 511
    EXPECT_EQ(SetCfd1dPath(base502.c_str(), nullptr), 0);
    EXPECT_EQ(std::string(GetCfd1dPath()), base502 + ".cfd1d.dp");
    // One more character makes 512 characters, which leaves no room for the terminator, so the
    // path is refused.
    EXPECT_EQ(SetCfd1dPath((base502 + "b").c_str(), nullptr), -1);
    EXPECT_EQ(GetCfd1dPath(), nullptr);
    // A null base is refused too.
    EXPECT_EQ(SetCfd1dPath(nullptr, "x"), -1);
}

TEST_F(RunState, FileModePathComesFromTheRunName) {
    SetRunType(kRunDynamic);
    // File mode builds its path from the run name passed to SetRunPaths at the moment
    // SetCfd1dMode(1) is called.
    SetRunPaths(s, "models/pump", nullptr);
    SetCfd1dMode(1);
    EXPECT_STREQ(GetCfd1dPath(), "models/pump.cfd1d.dp");
    // Once made, the path stays.
    SetRunPaths(s, "models/valve", "7");
    EXPECT_STREQ(GetCfd1dPath(), "models/pump.cfd1d.dp");
}

TEST_F(RunState, FileModePathOfABatchRunCarriesTheRunId) {
    SetRunType(kRunDynamic);
    // A run id given as the third argument becomes the path's suffix.
    SetRunPaths(s, "models/pump", "7");
    SetCfd1dMode(1);
    EXPECT_STREQ(GetCfd1dPath(), "models/pump.cfd1d.dp.7");
}

TEST_F(RunState, FileModePathTooLongIsNull) {
    SetRunType(kRunDynamic);
    // "models/" plus 600 characters cannot fit in 512 with the suffix, so file mode ends up with
    // no path.
    SetRunPaths(s, ("models/" + std::string(600, 'p')).c_str(), nullptr);
    SetCfd1dMode(1);
    EXPECT_EQ(GetCfd1dPath(), nullptr);
}

TEST_F(RunState, DaeWorkAccessorsWriteOnlyExistingWork) {
    // With no integration work, the reader returns 1e-30 and the setters change nothing.
    EXPECT_EQ(GetDaeNextOutputTime(s), 1e-30);
    SetDaeNextOutputTime(s, 4.0);
    SetDaeFinalTime(s, 9.0);
    EXPECT_EQ(GetDaeNextOutputTime(s), 1e-30);
    EXPECT_EQ(GetDaeNextOutputTime(nullptr), 1e-30);
    // Zeroed work of the DAE driver type, installed and marked as DAE, is what lets the accessors
    // write.
    auto* work = static_cast<DIntegrateWork*>(VexCalloc(1, sizeof(DIntegrateWork)));
    ASSERT_NE(work, nullptr);
    s->integrationWork = reinterpret_cast<IntegrateWork*>(work);
    s->integrationWorkIsDae = 1;
    SetDaeNextOutputTime(s, 4.0);
    SetDaeFinalTime(s, 9.0);
    EXPECT_EQ(GetDaeNextOutputTime(s), 4.0);
    EXPECT_EQ(work->finalTime, 9.0);
    // The run snapshot keeps and gives back the DAE driver's next output time.
    SaveDaeRunSnapshot(s, 1.0);
    SetDaeNextOutputTime(s, 6.0);
    // Reading 4.0 after the restore shows the snapshot held the value set before it, not the 6.0
    // set afterward.
    RestoreDaeRunSnapshot(s);
    EXPECT_EQ(GetDaeNextOutputTime(s), 4.0);
}

}  // namespace
