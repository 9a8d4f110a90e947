/*
 * Checks the settings that steer time stepping on the current system's run options: the time
 * window, the maximum step, the global and per-state tolerances, the communication interval and
 * the next output time. It also covers loading cosimulation run parameters and looking up item ids
 * in the current model. Fatal paths run inside VexGuard, which returns kGuardStopped once the run
 * is stopped and leaves the captured stderr text to compare. Some tests switch the global system
 * to another one or to none, so teardown always restores the fixture's own system.
 */
#include "runtime/construction/system_construction.h"
#include "runtime/run/step_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/params/model_data.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

class StepSettings : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(3, 6, 3, 0);
    }
    void TearDown() override {
        // The base teardown works on the fixture's system, which would not be current after the
        // tests that switch away.
        SetGlobalSystem(s);  // some cases switch to another system
        CurrentSystemTest::TearDown();
    }
    SimOptions* options() { return s->runOptions; }
};

// kEps is the double-precision machine epsilon. The communication interval is stored widened by
// ten of these: 0.1 becomes 0.1 * (1 + 10 * kEps).
const double kEps = 2.220446049250313e-16;

TEST_F(StepSettings, TimeWindowAndInitialStep) {
    SetStartTime(1.5);
    SetFinalTime(9.0);
    options()->printInterval = 0.25;
    EXPECT_EQ(GetStartTime(), 1.5);
    EXPECT_EQ(GetFinalTime(), 9.0);
    EXPECT_EQ(options()->startTime, 1.5);
    EXPECT_EQ(GetPrintInterval(s), 0.25);
    SetInitialStep(0.001);
    EXPECT_EQ(GetInitialStep(s), 0.001);
    // Only SetInitialStep announces itself on stdout; the time window and print interval setters
    // print nothing.
    EXPECT_EQ(Captured().out, "Setting time stepping initial value to 0.001...\n");
}

// The maximum starts at 1e30. A step of zero or less is refused with -1 and a message. A smaller
// step is taken with result 1, and an equal or larger one returns 0 and keeps the value: 0.5 stays
// after 1.0 and after 0.5 again, then 0.2 replaces it.
TEST_F(StepSettings, MaximumStepOnlyShrinks) {
    struct Case {
        double h;
        int result;
        double maximumAfter;
        const char* err;
    };
    const Case cases[] = {
        {-1.0, -1, 1e30, "Invalid value for maximum time step in setmaxstep\n"},
        {0.0, -1, 1e30, "Invalid value for maximum time step in setmaxstep\n"},
        {0.5, 1, 0.5, ""},
        {1.0, 0, 0.5, ""},
        {0.5, 0, 0.5, ""},
        {0.2, 1, 0.2, ""},
    };
    EXPECT_EQ(options()->maximumStep, 1e30);
    for (const Case& c : cases) {
        CaptureOutput();
        // setmaxstep takes its argument by pointer, so each case passes a local copy.
        double h = c.h;
        EXPECT_EQ(setmaxstep(&h), c.result) << c.h;
        EXPECT_EQ(options()->maximumStep, c.maximumAfter) << c.h;
        EXPECT_EQ(Captured().err, c.err) << c.h;
    }
}

// A tolerance of zero or less, or a test type outside 0..2, prints an error and leaves both
// settings as they were without stopping the run. A valid pair replaces both at once.
TEST_F(StepSettings, ToleranceSettingRejectsBadValuesAndGoesOn) {
    options()->tolerance = 1e-3;
    options()->errorTestType = 0;
    struct Case {
        double tol;
        int type;
        double tolAfter;
        int typeAfter;
        const char* err;
    };
    const Case cases[] = {
        {0.0, 1, 1e-3, 0, "Invalid value for error tolerance in setintol\n"},
        {-1e-4, 1, 1e-3, 0, "Invalid value for error tolerance in setintol\n"},
        {1e-4, 3, 1e-3, 0, "Invalid value error test in setintol\n"},
        {1e-4, -1, 1e-3, 0, "Invalid value error test in setintol\n"},
        {1e-4, 2, 1e-4, 2, ""},
        {1e-5, 1, 1e-5, 1, ""},
    };
    for (const Case& c : cases) {
        CaptureOutput();
        double tol = c.tol;
        int type = c.type;
        setintol(&tol, &type);
        EXPECT_EQ(options()->tolerance, c.tolAfter);
        EXPECT_EQ(options()->errorTestType, c.typeAfter);
        EXPECT_EQ(Captured().err, c.err);
    }
}

// With a tolerance of 1e-4, mode 0 (mixed) sets both per-state tolerances to it. Mode 1 (relative)
// sets the absolute one to 1e-16, and mode 2 (absolute) sets the relative one to 0.
TEST_F(StepSettings, ErrorTestModePerState) {
    options()->tolerance = 1e-4;
    struct Case {
        int state;
        unsigned mode;
        double atol, rtol;
    };
    for (Case c : {Case{0, 0, 1e-4, 1e-4}, Case{1, 1, 1e-16, 1e-4}, Case{2, 2, 1e-4, 0.0}}) {
        SetErrorTestMode(&s->states[c.state], c.mode);
        EXPECT_EQ(s->absoluteTolerances[c.state], c.atol) << c.state;
        EXPECT_EQ(s->relativeTolerances[c.state], c.rtol) << c.state;
    }

    struct Bad {
        double* state;
        unsigned mode;
        std::string err;
    };
    // Neither an address outside the state array nor the one-past-the-end address states + 3 of a
    // three-state system is a state, so both stop the run.
    double elsewhere = 0.0;
    const Bad bad[] = {
        {&elsewhere, 0, "Unable to locate given variable in state array\nwhile trying to enforce error test mode.\n"},
        {s->states + 3, 0, "Unable to locate given variable in state array\nwhile trying to enforce error test mode.\n"},
        {s->states + 1, 3,
         "Trying to enforce invalid mode for error test and var. rank 1.\n"
         "Valid values are 0:mixed, 1:relative, 2:absolute.\n"},
    };
    for (const Bad& b : bad) {
        CaptureOutput();
        EXPECT_EQ(VexGuard(s, [&] { SetErrorTestMode(b.state, b.mode); }), kGuardStopped);
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Captured().err, b.err);
    }

    CaptureOutput();
    // With no current system the call stops with its own message, before any state lookup.
    SetGlobalSystem(nullptr);
    EXPECT_EQ(VexGuard(nullptr, [&] { SetErrorTestMode(s->states, 0); }), kGuardStopped);
    EXPECT_EQ(Captured().err, "no structure to record error tst. Exiting ! \n");
}

TEST_F(StepSettings, ErrorTestModeUsesTheSizeOfTheCurrentSystem) {
    // A first model with 3 unknowns, then a larger one: its last state must be accepted.
    SetErrorTestMode(&s->states[2], 0);
    GlobalSystem* large = InstantiateGlobalSystem(8, 8, 8, 0);
    ASSERT_NE(large, nullptr);
    SetGlobalSystem(large);
    large->runOptions->tolerance = 1e-6;
    // Index 7 is past the end of the fixture's three states, so it is accepted only if the bound
    // comes from the current eight-state system.
    EXPECT_EQ(VexGuard(large, [&] { SetErrorTestMode(&large->states[7], 1); }), 0);
    EXPECT_EQ(large->absoluteTolerances[7], 1e-16);
    EXPECT_EQ(large->relativeTolerances[7], 1e-6);
    // The extra system is released by the test itself, and the fixture's system is made current
    // again before teardown.
    ReleaseAtEndRegistry();
    FreeStandaloneSystem(large);
    SetGlobalSystem(s);
}

// A state uses its own tolerances as a pair when either of them is set; otherwise it uses the
// global tolerance under the error test type. State 0, with type 1 and tolerance 1e-3, gets 1e-16
// and 1e-3. State 2 has only rtol 1e-5 set, so it gets atol 0.
TEST_F(StepSettings, FillTolerancesPrefersPerStateValues) {
    options()->tolerance = 1e-3;
    options()->errorTestType = 1;
    s->absoluteTolerances[1] = 1e-8;
    s->relativeTolerances[1] = 1e-7;
    s->relativeTolerances[2] = 1e-5;  // only one of the two set still counts
    double atol[3], rtol[3];
    FillTolerances(s, atol, rtol, 3);
    EXPECT_EQ(atol[0], 1e-16);
    EXPECT_EQ(rtol[0], 1e-3);
    EXPECT_EQ(atol[1], 1e-8);
    EXPECT_EQ(rtol[1], 1e-7);
    EXPECT_EQ(atol[2], 0.0);
    EXPECT_EQ(rtol[2], 1e-5);

    // A type outside 0..2 writes nothing, so the sentinel values -1 and -2 survive.
    options()->errorTestType = 5;  // unknown type: untouched
    double a[1] = {-1.0}, r[1] = {-2.0};
    FillTolerances(s, a, r, 1);
    EXPECT_EQ(a[0], -1.0);
    EXPECT_EQ(r[0], -2.0);

    struct Case {
        int type;
        double atol, rtol;
    };
    // The tolerances follow the same type rule as above, and type 3 writes none. The step becomes
    // the smaller of the incoming value and maximumStep: 2.0 becomes 0.5, while 0.1 below stays
    // 0.1.
    options()->maximumStep = 0.5;
    for (Case c : {Case{0, 1e-3, 1e-3}, Case{1, 1e-16, 1e-3}, Case{2, 1e-3, 0.0}, Case{3, -1.0, -2.0}}) {
        options()->errorTestType = c.type;
        double at = -1.0, rt = -2.0, hmax = 2.0;
        GetTolerancesAndMaxStep(s, &at, &rt, &hmax);
        EXPECT_EQ(at, c.atol) << c.type;
        EXPECT_EQ(rt, c.rtol) << c.type;
        EXPECT_EQ(hmax, 0.5);
    }
    double hmax = 0.1, at = 0, rt = 0;
    GetTolerancesAndMaxStep(s, &at, &rt, &hmax);
    EXPECT_EQ(hmax, 0.1);
}

TEST_F(StepSettings, CommunicationIntervalAndNextOutput) {
    SetCommunicationInterval(0.1);
    EXPECT_EQ(GetCommunicationInterval(), 0.1 * (1.0 + 10.0 * kEps));
    EXPECT_GT(GetCommunicationInterval(), 0.1);
    // Setting the interval marks it as changed, but initialising it from printInterval below does
    // not.
    EXPECT_EQ(s->intervalChanged, 1);
    s->intervalChanged = 0;
    options()->printInterval = 2.0;
    InitCommunicationInterval(s);
    EXPECT_EQ(GetCommunicationInterval(), 2.0 * (1.0 + 10.0 * kEps));
    EXPECT_EQ(s->intervalChanged, 0);

    // The interval shrinks from 1 to 0.25 at t = 0.
    struct Case {
        double next;
        bool changed;
        double nextAfter;
        int markAfter;
    };
    for (Case c : {Case{1.0, true, 0.25, 0}, Case{0.2, true, 0.2, 1}, Case{1.0, false, 1.0, 0}}) {
        SetCommunicationInterval(0.25);
        s->intervalChanged = c.changed ? 1 : 0;
        double interval = 0.0, next = c.next;
        AdjustNextOutputTime(s, 0.0, &interval, &next, 1e-10);
        EXPECT_EQ(interval, GetCommunicationInterval());
        EXPECT_NEAR(next, c.nextAfter, 1e-12) << c.next;
        EXPECT_EQ(s->intervalChanged, c.markAfter) << c.next;
    }

    // The interval is written straight into the system, bypassing the setter, so an interval of
    // zero or less reaches the check. The message prints the bad value as 0 or -1.
    for (double bad : {0.0, -1.0}) {
        CaptureOutput();
        s->communicationInterval = bad;
        double interval = 0.0, next = 1.0;
        EXPECT_EQ(VexGuard(s, [&] { AdjustNextOutputTime(s, 0.0, &interval, &next, 0.0); }), kGuardStopped);
        EXPECT_EQ(Captured().err, "\nIllegal communication interval detected (" + std::string(bad == 0 ? "0" : "-1") +
                                      ").\nValue should be positive.\n");
    }
}

TEST_F(StepSettings, SolverOption32) {
    EXPECT_EQ(GetSolverOption32(s), 0);
    SetSolverOption32(s);
    EXPECT_EQ(GetSolverOption32(s), 1);
}

TEST_F(StepSettings, CosimulationRunParameters) {
    // Local settings.
    struct Case {
        int settings[11];
        int expected[8];
    };
    const double reals[3] = {0.5, 1e-5, 0.01};
    const Case cases[] = {
        {{0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 7}, {0, 0, 1, 1, 0, 0, 8, 7}},
        {{0, 3, 0, 0, 0, 0, 1, 1, 1, 1, 0}, {2, 0, 0, 0, 1, 0, 8 + 1 + 2 + 256 + 16, 0}},
        {{0, 2, 2, 0, 2, 2, 2, 2, 2, 2, 1}, {1, 0, 0, 0, 1, 0, 8, 1}},
    };
    for (const Case& c : cases) {
        int ints[8];
        double out[3];
        LoadCosimRunParameters(c.settings, ints, reals, out);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ints[i], c.expected[i]) << i;
        EXPECT_EQ(out[0], 0.01);
        EXPECT_EQ(out[1], 0.5);
        EXPECT_EQ(out[2], 1e-5);
    }

    // The master's settings.
    SimOptions* master = s->masterOptions;
    const int useMaster[11] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    int ints[8];
    double out[3];
    EXPECT_EQ(VexGuard(s, [&] { LoadCosimRunParameters(useMaster, ints, reals, out); }), kGuardStopped);
    EXPECT_EQ(Captured().err,
              "Impossible to load master run parameters when using this cosimulation\n"
              "interface. Change slave settings to use local run parameters.\n");
    master->tolerance = 1e-6;
    master->errorTestType = 2;
    master->progressMode = 3;
    master->solverOption1 = 4;
    master->timeOption8 = 5;
    master->solverOption16 = 6;
    master->runTypeMask = 8 | 4 | 1;
    master->maximumStep = 0.3;
    master->printInterval = 0.7;
    LoadCosimRunParameters(useMaster, ints, reals, out);
    const int expected[8] = {2, 3, 4, 5, 6, 0, 9, 9};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ints[i], expected[i]) << i;
    EXPECT_EQ(out[0], 0.3);
    EXPECT_EQ(out[1], 0.7);
    EXPECT_EQ(out[2], 1e-6);
}

// An id is found only when the name, the number and the field all match an entry; otherwise the
// result is -1, and it is also -1 when the system has no model data.
TEST_F(StepSettings, ItemLookupInTheCurrentModel) {
    EXPECT_EQ(FindItemIdInCurrent("ESSBATCA01", 3, "soc"), -1);  // no model data
    ModelDescription description{};
    description.field[kDescVariableIds] = 2;
    const VariableIdEntry ids[2] = {{11, 1, 0, 3, "ESSBATCA01", "soc"}, {12, 1, 0, 4, "ESSBATCA01", "soc"}};
    ModelDataBlock block{};
    block.description = &description;
    block.variableIds = ids;
    s->modelData = &block;
    EXPECT_EQ(FindItemIdInCurrent("ESSBATCA01", 4, "soc"), 12);
    EXPECT_EQ(FindItemIdInCurrent("ESSBATCA01", 5, "soc"), -1);
    s->modelData = nullptr;
}

}  // namespace
