#include "model/api/life_cycle.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "model/api/standin_fixture.h"
#include "runtime/params/model_data.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/state_copy.h"
#include "runtime/system/vex_alloc.h"

namespace {

TEST_F(StandinTest, InstantiationAnnouncesTheModelAndInstallsIt) {
    EXPECT_EQ(Captured().out,
              "Instantiating a system with 2 unknowns.\n"
              "Quorin Vexlab version: 2020.1 (Linux x86-64 distribution).\n");
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusInstantiated});
    EXPECT_EQ(GetGlobalSystem(), s);
    EXPECT_EQ(s->versionCode, 20200100);
    EXPECT_EQ(s->evaluate, ModelEvaluate);
    EXPECT_EQ(s->evaluateForState, ModelEvaluateForState);
    EXPECT_EQ(s->stopCallback, ModelExit);
    // The titles callback returns the names of every model variable along with their count,
    // indexed by the kVar constants.
    int count = 0;
    char** titles = s->titlesCallback(&count);
    EXPECT_EQ(count, kStandinVariableCount);
    EXPECT_STREQ(titles[kVarT], "T [degC] temperature of the heated mass");
    ASSERT_EQ(s->fixedCount, 2);
    EXPECT_EQ(s->fixedVariables[1], kVarG);
    EXPECT_STREQ(s->fileNames->circuitName, "heated_mass_");
    EXPECT_EQ(s->inputCount, 1);
    EXPECT_EQ(s->outputCount, 2);

    // A second instantiation into the same pointer is refused and changes nothing.
    GlobalSystem* kept = s;
    EXPECT_EQ(VEXInstantiate(&s), -1);
    EXPECT_EQ(s, kept);
    // A null pointer is refused with the same code.
    EXPECT_EQ(VEXInstantiate(nullptr), -1);
}

TEST_F(StandinTest, SetUpOnceThenTerminateAndFree) {
    ASSERT_EQ(VEXSetUp(s, 0), 0);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusSetUp});
    const SimOptions* o = s->runOptions;
    EXPECT_EQ(o->finalTime, 10.0);
    EXPECT_EQ(o->printInterval, 0.1);
    EXPECT_EQ(o->fixedStep, 0.1);
    EXPECT_EQ(o->fixedStepOrder, 4);
    EXPECT_EQ(o->runTypeMask, 8);
    EXPECT_EQ(o->resultsOff, 1);
    EXPECT_EQ(std::string(GetResultsFileName()), dir / "heated_mass_.results");
    EXPECT_EQ(GetRealGPCount(), 0);  // no parameter set-up without the parameters

    // A second set-up fails without changing the status. In the same way, terminating twice
    // answers -1 the second time.
    EXPECT_EQ(VEXSetUp(s, 0), -1);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusSetUp});
    CaptureOutput();
    EXPECT_EQ(VEXTerminate(s), 0);
    EXPECT_EQ(Captured().out, "Quorin Vexlab model: simulation terminated.\n");
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusTerminated});
    EXPECT_EQ(VEXTerminate(s), -1);
    // Free clears both the caller's pointer and the global system. Freeing again, or passing a
    // null pointer, still returns 0.
    EXPECT_EQ(VEXFree(&s), 0);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(GetGlobalSystem(), nullptr);
    EXPECT_EQ(VEXFree(&s), 0);
    EXPECT_EQ(VEXFree(nullptr), 0);
}

TEST_F(StandinTest, HostSolverInitialisationRunsTheModel) {
    SetUpForHost();
    // The hidden global parameter reached the conductance through its value string.
    double conductance = 0;
    EXPECT_EQ(GetRealGPValue("conductance", &conductance), 1);
    EXPECT_EQ(conductance, kStandinG);
    CaptureOutput();
    // Initialisation prints both lines and moves the system to running without any evaluation
    // counted.
    ASSERT_EQ(VEXInitializeForHostSolver(s, 0), 0);
    EXPECT_EQ(Captured().out,
              "Quorin Vexlab model: initialization done.\nQuorin Vexlab model: simulation started.\n");
    EXPECT_EQ(Captured().err, "");
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusRunning});
    EXPECT_EQ(s->states[0], kStandinTStartValue);  // the set-value request on T's label
    EXPECT_EQ(s->states[1], 0.0);
    EXPECT_EQ(s->constantValues[0], 0.0);
    EXPECT_EQ(s->variables[kVarC], kStandinC);
    EXPECT_EQ(s->variables[kVarG], kStandinG);
    EXPECT_EQ(s->time, 0.0);
    EXPECT_EQ(s->twoPassPhase, 0);
    EXPECT_EQ(s->endOfRunMark, 1);
    EXPECT_EQ(s->firstCall, 1);
    EXPECT_EQ(GetEvaluationCount(s), 0);
    // The ambient step came from the table the model registered.
    EXPECT_EQ(s->modelData->realStore[0], kStandinTs);
    EXPECT_EQ(s->modelData->realStore[2], kStandinTa1);

    // Once running, a second initialisation is refused, and free answers -1 and leaves s set. Only
    // after terminate does free succeed.
    EXPECT_EQ(VEXInitializeForHostSolver(s, 0), -1);
    EXPECT_EQ(VEXFree(&s), -1);  // still running
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(VEXTerminate(s), 0);
    EXPECT_EQ(VEXFree(&s), 0);
    EXPECT_EQ(s, nullptr);
}

TEST_F(StandinTest, TwoPassStartEvaluatesTheStartPointTwice) {
    SetUpForHost();
    const int on = 1;
    // With two-pass start on and argument 1, the start point is evaluated twice rather than zero
    // times. The phase is back at 0 and time is still 0 afterwards.
    SetTwoPassStart(&on);
    ASSERT_EQ(VEXInitializeForHostSolver(s, 1), 0);
    EXPECT_EQ(GetEvaluationCount(s), 2);
    EXPECT_EQ(s->twoPassPhase, 0);
    EXPECT_EQ(s->firstCall, 1);
    EXPECT_EQ(s->time, 0.0);
}

TEST_F(StandinTest, EvaluationFollowsTheDiscontinuityProtocol) {
    StartForHost();
    double y[2] = {s->states[0], s->states[1]};
    double yp[2] = {0, 0};
    int flag = 0;
    // The flag is both input and output. An ordinary evaluation at the start has the heater off,
    // so T only loses heat to the ambient at rate G(T - Ta0)/C.
    ASSERT_EQ(VEXEvaluate(s, 0.0, y, yp, nullptr, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(s->outputs[0], kStandinTStartValue);
    EXPECT_EQ(s->outputs[1], 0.0);
    EXPECT_DOUBLE_EQ(yp[0], -kStandinG * (kStandinTStartValue - kStandinTa0) / kStandinC);

    // Below the lower threshold the heater would switch on: an ordinary evaluation keeps
    // it off, a check reports a discontinuity, an accepted point switches it and copies
    // the switch back.
    y[0] = 18.5;
    // Flag 1 evaluates without switching and comes back unchanged.
    flag = 1;
    ASSERT_EQ(VEXEvaluate(s, 1.0, y, yp, nullptr, &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_DOUBLE_EQ(yp[0], 0.3);
    flag = 2;
    ASSERT_EQ(VEXEvaluate(s, 1.0, y, yp, nullptr, &flag), 0);
    // The check returns 3 instead of 2 while the switch is pending, and the switch itself stays at
    // 0.
    EXPECT_EQ(flag, 3);
    EXPECT_EQ(s->constantValues[0], 0.0);
    // Cleared so that the next assertion sees only the change made by the accepted point.
    ClearStatesChanged(s);
    flag = 0;
    // Flag 0 is an accepted point: the switch turns on, the heat output and yp[1] become P, and y
    // is left as it was.
    ASSERT_EQ(VEXEvaluate(s, 1.0, y, yp, nullptr, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(s->constantValues[0], 1.0);
    EXPECT_EQ(StatesChanged(s), 1);
    EXPECT_EQ(s->outputs[1], kStandinP);
    EXPECT_EQ(yp[1], kStandinP);
    EXPECT_EQ(y[0], 18.5);

    // The ambient step lies ahead until an accepted point passes it; a check past it
    // reports the time event (a step from 3 s, as an integrator announces it).
    BeginDiscontinuityStep(3.0);
    flag = 2;
    // Before the ambient's step the check returns plain 2 and exposes the step as the next event
    // time.
    ASSERT_EQ(VEXEvaluate(s, 4.0, y, yp, nullptr, &flag), 0);
    EXPECT_EQ(flag, 2);
    EXPECT_EQ(GetNextEventTime(), kStandinTs);
    flag = 2;
    // Past the step the check returns 6, but Ta keeps its old value. Only the following accepted
    // evaluation moves Ta to Ta1.
    ASSERT_EQ(VEXEvaluate(s, 6.0, y, yp, nullptr, &flag), 0);
    EXPECT_EQ(flag, 6);
    EXPECT_EQ(s->variables[kVarTa], kStandinTa0);
    flag = 0;
    ASSERT_EQ(VEXEvaluate(s, 6.0, y, yp, nullptr, &flag), 0);
    EXPECT_EQ(s->variables[kVarTa], kStandinTa1);
    flag = 2;
    ASSERT_EQ(VEXEvaluate(s, 7.0, y, yp, nullptr, &flag), 0);
    EXPECT_EQ(flag, 2);
    // Eight evaluations were made in this test, one per call with a flag; start-up itself counted
    // none.
    EXPECT_EQ(GetEvaluationCount(s), 8);

    // A null flag is rejected with -100 and leaves the run going.
    EXPECT_EQ(VEXEvaluate(s, 7.0, y, yp, nullptr, nullptr), -100);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusRunning});
}

TEST_F(StandinTest, OrderlyStopEndsTheRunEarly) {
    // stop_time is passed as a real global parameter by name.
    StartForHost({{"stop_time", 2.0}});
    double y[2] = {s->states[0], s->states[1]};
    double yp[2];
    int flag = 0;
    ASSERT_EQ(VEXEvaluate(s, 1.0, y, yp, nullptr, &flag), 0);
    CaptureOutput();
    flag = 1;
    // Passing the stop time ends the run in order: the call still returns 0, and the message goes
    // to stdout, not stderr.
    EXPECT_EQ(VEXEvaluate(s, 2.5, y, yp, nullptr, &flag), 0);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusEndedEarly});
    EXPECT_EQ(Captured().out, "\nSUPERVISOR01 instance 1: stop time 2.5 s reached.\n");
    EXPECT_EQ(Captured().err, "");
    // After an early end, evaluation is refused, but terminate still succeeds.
    EXPECT_EQ(VEXEvaluate(s, 2.6, y, yp, nullptr, &flag), -1);
    EXPECT_EQ(VEXTerminate(s), 0);
}

TEST_F(StandinTest, FatalStopFailsTheRun) {
    StartForHost({{"fail_time", 1.0}});
    double y[2] = {s->states[0], s->states[1]};
    double yp[2];
    int flag = 1;
    CaptureOutput();
    // A requested failure returns -2, marks the system failed, and reports on stderr, ending with
    // the failed line.
    EXPECT_EQ(VEXEvaluate(s, 1.5, y, yp, nullptr, &flag), -2);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusFailed});
    EXPECT_EQ(Captured().err,
              "\nFailure requested at 1.5 s.\n"
              "\nFatal error in SUPERVISOR01 instance 1.\nTerminating the program.\n"
              "Quorin Vexlab model: simulation failed.\n");
    EXPECT_EQ(VEXEvaluate(s, 1.6, y, yp, nullptr, &flag), -1);
    // A failed system cannot be freed until it has been terminated.
    EXPECT_EQ(VEXFree(&s), -1);
    EXPECT_EQ(VEXTerminate(s), 0);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusTerminated});
}

TEST_F(StandinTest, InitialisationFailures) {
    const std::string failed = "Quorin Vexlab model: initialization failed.\n";
    struct Case {
        const char* name;
        int entry;  // value string replaced, or -1
        const char* text;
        double initFail;
        int result;
        std::string err;
    };
    const Case cases[] = {
        {"requested by the model", -1, nullptr, 1.0, -2,
         "\nFailure of the initialisation requested.\n\nFatal error in SUPERVISOR01 instance 1.\nTerminating the "
         "program.\n" + failed},
        {"table not registered", kStandinTablePath, "nowhere.data", 0.0, -2,
         "\nThe ambient table 'nowhere.data' was not found.\n\nFatal error in AMBIENT01 instance 1.\nTerminating "
         "the program.\n" + failed},
        {"bad parameter value", kStandinTLow, "no_such_name*2", 0.0, -200,
         "Check parameters of THERMOSTAT01 instance 1.\n" + failed},
    };
    for (const Case& c : cases) {
        // Rebuilds the fixture so each case starts from a fresh instantiated system, since the
        // previous case left its system terminated.
        TearDown();
        SetUp();
        // Every case constructs a swap. Cases with entry -1 swap the power string for its own
        // value, so only the listed entries actually change.
        ValueStringSwap swap(c.entry >= 0 ? c.entry : kStandinPower,
                             c.entry >= 0 ? c.text : ParameterValueStrings[kStandinPower]);
        SetUpForHost({{"init_fail", c.initFail}});
        CaptureOutput();
        EXPECT_EQ(VEXInitializeForHostSolver(s, 0), c.result) << c.name;
        EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusFailed}) << c.name;
        const std::string& err = Captured().err;
        // Only the tail of err is compared, because other output may precede it. The min guards
        // against an err shorter than expected.
        EXPECT_EQ(err.substr(err.size() - std::min(err.size(), c.err.size())), c.err) << c.name;
        EXPECT_EQ(VEXTerminate(s), 0);
    }
}

TEST_F(StandinTest, BadParameterValuesStillSetUp) {
    ValueStringSwap swap(kStandinTHigh, "@#$00");  // a damaged enciphered value
    // A value that cannot be deciphered is reported, yet set-up still returns 0 and completes.
    ASSERT_EQ(VEXSetUp(s, 1), 0);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusSetUp});
    EXPECT_EQ(Captured().err,
              "\nUnable to decipher the value '@#$00'.\nCheck parameters of THERMOSTAT01 instance 1.\n");
}

TEST_F(StandinTest, InitialiseNeedsAFixedStepRun) {
    ASSERT_EQ(VEXSetUp(s, 0), 0);
    CaptureOutput();
    // After set-up with argument 0, plain VEXInitialize refuses with -600 and marks the system
    // failed.
    EXPECT_EQ(VEXInitialize(s), -600);
    EXPECT_EQ(Captured().err,
              "It is not possible to use a variable step solver\nfor this interface.\n"
              "Quorin Vexlab model: initialization failed.\n");
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusFailed});
}

TEST_F(StandinTest, InitializeConditionsOnlySaysItIsNotForRealTime) {
    CaptureOutput();
    // Returns 0 and only prints its message; the status stays instantiated.
    EXPECT_EQ(VEXInitializeConditions(s), 0);
    EXPECT_EQ(Captured().err, "VEXInitializeConditions> Should never be called for real-time simulation\n");
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusInstantiated});
}

}  // namespace

namespace {

TEST_F(StandinTest, ParameterValuesFromTheRunsDataFile) {
    ASSERT_EQ(VEXSetUp(s, 0), 0);
    SetGlobalSystem(s);
    // One value per directory entry, in directory order; global-parameter files are not
    // read while the model's own declarations are in force.
    std::ofstream(dir / "heated_mass_.data") << "35\n18\n22\n1e30\n1e30\n20\n0\n" << kStandinTablePathText
                                                 << "\n12\n3\n20\n0\n0\n";
    SetGPFileRead(1);
    int globalErrors = -1;
    int parameterErrors = -1;
    char message[kGPMessageSize] = "";
    // Both error counts start at -1, so the zeros show that they were written.
    EXPECT_EQ(VEXReadParameterFiles(s, &globalErrors, &parameterErrors, message), 0);
    EXPECT_EQ(globalErrors, 0);
    EXPECT_EQ(parameterErrors, 0);
    // The values are assigned in file order: 35, the first, becomes real parameter 0; the path,
    // the eighth, becomes text parameter 0; and 3, the tenth, becomes fixed value 1.
    EXPECT_EQ(s->modelData->realParameters[0], 35.0);
    EXPECT_EQ(s->modelData->fixedValues[1], 3.0);
    EXPECT_STREQ(s->modelData->textParameters[0], kStandinTablePathText);
}

}  // namespace

namespace {

TEST(StandinInstantiation, AnyAllocationFailingLeavesNothingBehind) {
    CaptureOutput();
    GlobalSystem* s = nullptr;
    const long before = VexAllocationCount();
    ASSERT_EQ(VEXInstantiate(&s), 0);
    // The number of allocations one successful instantiation makes sets how many failure points
    // are tried.
    const long needed = VexAllocationCount() - before;
    // The status is forced to terminated so that VEXFree accepts the instantiated system.
    s->modelStatus = kStatusTerminated;
    ASSERT_EQ(VEXFree(&s), 0);
    ASSERT_GT(needed, 20);
    for (long k = 0; k < needed; ++k) {
        VexFailAllocationAfter(k);
        const int result = VEXInstantiate(&s);
        // Injection is switched off at once, so the checks and the next round allocate normally.
        VexFailAllocationAfter(-1);
        // Any of the three failure codes is accepted, but neither the caller's pointer nor the
        // global system may be left set.
        EXPECT_TRUE(result == -401 || result == -402 || result == -2) << "failure point " << k << ": " << result;
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(GetGlobalSystem(), nullptr);
    }
}

}  // namespace
