// The block under the call protocol, callback by callback, for what a run of vexsim does
// not show: code generation, the solver it is given, the evaluation phases, the lock
// count, two blocks of one file.
#include <cmath>
#include <cstdio>
#include <limits>

#include "block_test_support.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/global_system.h"
#include "support/standin/standin_model.h"

namespace {

// The block keeps its model in the first pointer work slot; after mdlTerminate that slot reads
// null, which several tests below check through this helper.
GlobalSystem* SystemOf(DemoBlock& demo) { return static_cast<GlobalSystem*>(demo.S().pWork[0]); }

// Flushes first so the block's buffered trace writes reach the file, then rewinds so reading
// starts at the first byte; the caller still owns and closes the file.
std::string TraceText(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char chunk[4096];
    // fread returns 0 at end of file, so each chunk of up to 4096 bytes is appended as read and
    // the loop stops after the last partial one.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    return text;
}

TEST(DemoBlockProtocol, CodeGenerationMakesNoModelAndEveryCallbackSaysSo) {
    for (const int kind : {SS_RTWGEN_RTW_CODE, SS_RTWGEN_MODELREFERENCE_SIM_TARGET, SS_RTWGEN_MODELREFERENCE_RTW_TARGET}) {
        DemoBlock demo = LoadDemo({"1"});
        SimulationSettings settings;
        settings.tFinal = 0.2;
        PrepareSimulation(demo.block.get(), settings);
        // Set on the prepared SimStruct after PrepareSimulation, so the run starts in
        // code-generation mode with this kind.
        demo.S().simMode = SS_SIMMODE_RTWGEN;
        demo.S().rtwGenMode = kind;
        std::string message;
        EXPECT_EQ(RunPreparedSimulation(demo.block.get(), settings, {}, &message), kSimulationDone) << message;
        const std::string& console = demo.Console();
        // Exactly one, because mdlInitializeConditions is called once per run; the other three are
        // counted only as present, since the solver calls them at every step.
        EXPECT_EQ(Count(console, "#### Vexlab mdlInitializeConditions: Not doing init - RTW codegen in progress...\n"), 1);
        EXPECT_GT(Count(console, "mdlOutputs: RTW Codegen in progress. \n"), 0);
        EXPECT_GT(Count(console, "mdlDerivatives: RTW Codegen in progress. \n"), 0);
        EXPECT_GT(Count(console, "mdlZeroCrossings: RTW Codegen in progress. \n"), 0);
        EXPECT_EQ(console.find("Instantiating"), std::string::npos);
        EXPECT_TRUE(demo.library->io.commands.empty());
    }
    // The accelerator simulates: the model is made as in a normal run.
    DemoBlock demo = LoadDemo();
    SimulationSettings settings;
    settings.tFinal = 0.2;
    PrepareSimulation(demo.block.get(), settings);
    demo.S().simMode = SS_SIMMODE_RTWGEN;
    // The accelerator is also an RTWGEN mode, but unlike the three kinds above it builds the
    // model, so the instantiation line appears.
    demo.S().rtwGenMode = SS_RTWGEN_ACCELERATOR;
    std::string message;
    EXPECT_EQ(RunPreparedSimulation(demo.block.get(), settings, {}, &message), kSimulationDone) << message;
    EXPECT_NE(demo.Console().find("Instantiating a system with 2 unknowns.\n"), std::string::npos);
}

// The table maps solver names to codes: ode1 through ode8 give 300 plus their digit (ode4 gives
// 304), while ode14x, ode45 and a missing name all give 300.
TEST(DemoBlockProtocol, FixedStepSolverNamesGiveTheirSolverCodes) {
    const struct Case {
        const char* name;  // null: the model has no solver name
        int code;
    } cases[] = {{"ode1", 301}, {"ode2", 302},   {"ode3", 303},   {"ode4", 304}, {"ode5", 305},
                 {"ode8", 308}, {"ode14x", 300}, {"ode45", 300}, {nullptr, 300}};
    for (const Case& c : cases) {
        DemoBlock demo = LoadDemo();
        SimulationSettings settings;
        settings.solver = "ode1";
        settings.step = 0.25;
        StartBlock(demo.block.get(), settings);
        // Overwrites, after StartBlock, the name taken from settings, so the code depends only on
        // the table's name; the fixed step still comes from settings.step.
        demo.S().hasSolverName = c.name != nullptr;
        demo.S().solverName = c.name != nullptr ? c.name : "";
        ASSERT_TRUE(CallBlock(demo.block.get(), kMethodInitializeConditions)) << demo.block->errorText;
        GlobalSystem* system = SystemOf(demo);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->runFlags->fixedStepSolver, c.code) << (c.name ? c.name : "no name");
        EXPECT_EQ(system->runFlags->fixedStep, 0.25);
        EXPECT_TRUE(CallBlock(demo.block.get(), kMethodTerminate));
    }
}

// With a fixed-step solver every major step is an accepted point and minor steps are
// ordinary evaluations; derivatives are those of the step's outputs call, and nothing
// asks for zero crossings.
TEST(DemoBlockProtocol, FixedStepRunEvaluatesAcceptedPointsAtMajorSteps) {
    // The 'trace_flags' parameter makes the block write each call and evaluation to the io trace
    // file, which is parsed below.
    DemoBlock demo = LoadDemo({"1", "'trace_flags'", "1"});
    std::FILE* trace = std::tmpfile();
    ASSERT_NE(trace, nullptr);
    demo.library->io.trace = trace;
    SimulationSettings settings;
    settings.solver = "ode4";
    settings.tFinal = 1.0;
    std::vector<std::pair<double, double>> rows;
    SimulationObserver observer;
    observer.user = &rows;
    observer.majorStep = [](void* user, const SimStruct& S) {
        static_cast<std::vector<std::pair<double, double>>*>(user)->emplace_back(S.t, S.outputs[0].signal[0]);
    };
    std::string message;
    ASSERT_EQ(RunSimulation(demo.block.get(), settings, observer, &message), kSimulationDone) << message;
    const std::vector<std::string> lines = Lines(TraceText(trace));
    std::fclose(trace);

    int major = 0;
    int minor = 0;
    int derivatives = 0;
    // Stops one short of the end because each matched line is checked together with the line that
    // follows it.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_EQ(line.rfind("mdlZeroCrossings", 0), std::string::npos);
        if (line.rfind("mdlOutputs", 0) == 0) {
            const bool isMajor = line.find(" major") != std::string::npos;
            (isMajor ? major : minor) += 1;
            // The line after an outputs call is its evaluation: a major step evaluates with flag
            // 0, as an accepted point, and a minor step with flag 1.
            EXPECT_NE(lines[i + 1].find(isMajor ? " flag 0\\n" : " flag 1\\n"), std::string::npos) << line;
        } else if (line.rfind("mdlDerivatives", 0) == 0) {
            ++derivatives;
            // Derivatives reuse what the step's outputs call evaluated, so the line after a
            // derivatives call must not be another evaluation's text.
            EXPECT_EQ(lines[i + 1].find("text"), std::string::npos) << "an evaluation in " << line;
        }
    }
    // ode4 has four stages per step: 200 derivatives over 50 steps, 150 minor outputs as three per
    // step, and 51 major outputs as those 50 step ends plus the start.
    EXPECT_EQ(major, 51);
    EXPECT_EQ(minor, 150);
    EXPECT_EQ(derivatives, 200);
    ASSERT_EQ(rows.size(), 51u);
    for (const auto& [t, T] : rows) EXPECT_NEAR(T, StandinSolution(t).T, 1e-9) << "t = " << t;
}

// Derivatives with no outputs call since initialisation end with a fatal error; mdlTerminate still
// succeeds, frees the model and prints the terminated line last.
TEST(DemoBlockProtocol, DerivativesBeforeAnyOutputsEndTheRun) {
    DemoBlock demo = LoadDemo();
    StartBlock(demo.block.get());
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodInitializeConditions)) << demo.block->errorText;
    EXPECT_FALSE(CallBlock(demo.block.get(), kMethodDerivatives));
    EXPECT_EQ(demo.block->errorText, FatalError("first_call in mdlDerivatives - this is BAD \n"));
    EXPECT_TRUE(CallBlock(demo.block.get(), kMethodTerminate));
    EXPECT_EQ(SystemOf(demo), nullptr);
    // The last occurrence starting exactly at size minus its length means the console ends with
    // the terminated line.
    EXPECT_EQ(demo.Console().rfind(kTerminatedLine), demo.Console().size() - std::string(kTerminatedLine).size());
}

// Each ending unlocks the file at most seven times, and mdlTerminate as many again.
TEST(DemoBlockProtocol, EndingsUnlockAtMostSevenTimesPerCall) {
    // Three endings: too many arguments at initialisation, a 'fail_time' of 1 at outputs and a
    // 'stop_time' of 1 at outputs.
    const struct Case {
        std::vector<std::string> params;
        SFunctionMethod failing;
        std::string text;
    } cases[] = {
        {{"1", "0", "0"}, kMethodInitializeConditions, FatalError("Quorin Vexlab model exchange blocks need at most 2 arguments ")},
        {{"1", "'fail_time'", "1"}, kMethodOutputs, AbnormalExit()},
        {{"1", "'stop_time'", "1"}, kMethodOutputs, EarlyEnd()},
    };
    for (const Case& c : cases) {
        DemoBlock demo = LoadDemo(c.params);
        StartBlock(demo.block.get());
        // Starting at 10 keeps the count above zero however many unlocks happen, so the drop to 3
        // shows that each ending unlocked exactly seven times.
        demo.library->mex.lockCount = 10;
        if (c.failing == kMethodOutputs) {
            ASSERT_TRUE(CallBlock(demo.block.get(), kMethodInitializeConditions)) << demo.block->errorText;
            ASSERT_TRUE(CallBlock(demo.block.get(), kMethodOutputs)) << demo.block->errorText;
            // At a major step the first evaluation meets the stop; an orderly one ends only
            // that evaluation, and the next is refused.
            demo.S().t = 2.0;
        }
        EXPECT_FALSE(CallBlock(demo.block.get(), c.failing));
        EXPECT_EQ(demo.block->errorText, c.text);
        EXPECT_EQ(demo.library->mex.lockCount, 3);
        EXPECT_TRUE(CallBlock(demo.block.get(), kMethodTerminate));
        // mdlTerminate takes the remaining 3 down to 0.
        EXPECT_EQ(demo.library->mex.lockCount, 0);
        EXPECT_EQ(SystemOf(demo), nullptr);
    }
    // A run that ends well leaves what mdlTerminate does not unlock.
    DemoBlock demo = LoadDemo();
    demo.library->mex.lockCount = 10;
    SimulationSettings settings;
    settings.tFinal = 0.5;
    std::string message;
    // A normal run also unlocks seven times in all, 10 down to 3, since RunSimulation includes
    // mdlTerminate.
    ASSERT_EQ(RunSimulation(demo.block.get(), settings, {}, &message), kSimulationDone) << message;
    EXPECT_EQ(demo.library->mex.lockCount, 3);
}

// Two blocks of one file: each call works on its own block's model, whichever block was
// called last.
TEST(DemoBlockProtocol, TwoBlocksOfOneFileEachUseTheirOwnModel) {
    DemoBlock first = LoadDemo({"1"}, "model/first");
    std::string error;
    // The second block uses the first block's library, so both blocks share one loaded file and
    // its process-wide state.
    auto second = CreateHostBlock(first.library.get(), "model/second", {}, &error);
    ASSERT_NE(second, nullptr) << error;
    StartBlock(first.block.get());
    StartBlock(second.get());
    first.S().inputs[0].signal[0] = 10.0;

    ASSERT_TRUE(CallBlock(first.block.get(), kMethodInitializeConditions)) << first.block->errorText;
    ASSERT_TRUE(CallBlock(first.block.get(), kMethodOutputs)) << first.block->errorText;
    ASSERT_TRUE(CallBlock(second.get(), kMethodInitializeConditions)) << second->errorText;
    // The second model is current and still at its first call; the first block's
    // derivatives are its own.
    ASSERT_TRUE(CallBlock(first.block.get(), kMethodDerivatives)) << first.block->errorText;
    // With input 10 on the first block and the state at its start value, its derivative is (10 −
    // kStandinG·(kStandinTStartValue − kStandinTa0)) / kStandinC; the second block's input stays
    // unset, so its derivative lacks the 10.
    const double dTdt = (10.0 - kStandinG * (kStandinTStartValue - kStandinTa0)) / kStandinC;
    EXPECT_DOUBLE_EQ(first.S().dX[0], dTdt);
    ASSERT_TRUE(CallBlock(second.get(), kMethodOutputs)) << second->errorText;
    ASSERT_TRUE(CallBlock(second.get(), kMethodDerivatives)) << second->errorText;
    EXPECT_DOUBLE_EQ(second->sim.dX[0], -kStandinG * (kStandinTStartValue - kStandinTa0) / kStandinC);
    // Called again after the second block's calls made that model current; an unchanged result
    // shows the first block still reaches its own model.
    ASSERT_TRUE(CallBlock(first.block.get(), kMethodDerivatives)) << first.block->errorText;
    EXPECT_DOUBLE_EQ(first.S().dX[0], dTdt);

    EXPECT_TRUE(CallBlock(second.get(), kMethodTerminate));
    EXPECT_TRUE(CallBlock(first.block.get(), kMethodTerminate));
    EXPECT_EQ(Count(first.Console(), "Instantiating a system"), 2);
    EXPECT_EQ(Count(first.Console(), kTerminatedLine), 2);
    // Six commands in call order, three per block, so the second block's commands start at index
    // 3.
    EXPECT_EQ(first.library->io.commands.size(), 6u);
    EXPECT_NE(first.library->io.commands[0].find("['model/first']"), std::string::npos);
    EXPECT_NE(first.library->io.commands[3].find("['model/second']"), std::string::npos);
}

// The zero-crossing signal between two major steps: a check after derivatives, repeated
// without evaluating, a minor step that checks again, and the major step that takes the
// switch.
TEST(DemoBlockProtocol, ZeroCrossingSignalFollowsTheChecksBetweenMajorSteps) {
    DemoBlock demo = LoadDemo({"1", "'trace_flags'", "1"});
    StartBlock(demo.block.get());
    SimStruct& S = demo.S();
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodInitializeConditions)) << demo.block->errorText;
    // Right after initialisation the first real work slot holds −1 and the third integer slot
    // holds 0; the steps below follow both.
    EXPECT_EQ(S.rWork[0], -1.0);
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodOutputs));
    EXPECT_EQ(S.iWork[2], 0);
    std::size_t seen = demo.Console().size();
    // Returns only the console text added since the previous call and moves the mark, so each
    // check sees one call's evaluations.
    auto since = [&] {
        std::string text = demo.Console().substr(seen);
        seen = demo.Console().size();
        return text;
    };

    // Below the lower threshold with the heater off: the thermostat would switch.
    S.t = 0.5;
    S.majorTimeStep = false;
    S.contStates[0] = 18.5;
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodDerivatives));
    EXPECT_EQ(since(), "ModelEvaluate t=0.5 flag 1\n");
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodZeroCrossings));
    EXPECT_EQ(since(), "ModelEvaluate t=0.5 flag 2\n");
    // The zero-crossing call's flag 2 evaluation sets the signal to 0.5, the same value the first
    // real work slot takes at the next outputs call.
    EXPECT_EQ(S.nonsampledZCs[0], 0.5);
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodZeroCrossings));
    // The repeated call at the same minor point does not evaluate again; it hands back the stored
    // 0.5, with the integer slot now at 3.
    EXPECT_EQ(since(), "");
    EXPECT_EQ(S.nonsampledZCs[0], 0.5);
    EXPECT_EQ(S.iWork[2], 3);
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodOutputs));
    EXPECT_EQ(since(), "ModelEvaluate t=0.5 flag 2\n");
    EXPECT_EQ(S.rWork[0], 0.5);
    // A minor outputs call evaluates with flag 2 again and keeps the heater output at 0, so the
    // switch is not taken at a minor step.
    EXPECT_EQ(S.outputs[1].signal[0], 0.0);

    S.majorTimeStep = true;
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodOutputs));
    // The major step evaluates three times, ending with flag 0; that last one takes the switch,
    // asks the solver to reset and turns the signal from 0.5 to −0.5.
    EXPECT_EQ(since(), "ModelEvaluate t=0.5 flag 1\nModelEvaluate t=0.5 flag 2\nModelEvaluate t=0.5 flag 0\n");
    EXPECT_TRUE(S.solverNeedsReset);
    EXPECT_EQ(S.rWork[0], -0.5);
    EXPECT_EQ(S.iWork[2], 1);
    // After the switch the heater output is kStandinP instead of 0.
    EXPECT_EQ(S.outputs[1].signal[0], kStandinP);

    // An ordinary major step: two evaluations, no reset, and minor steps without a check
    // since evaluate ordinarily.
    S.solverNeedsReset = false;
    S.t = 0.6;
    S.contStates[0] = 18.6;
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodOutputs));
    // 0.59999999999999998 is the double nearest 0.6 printed with 17 significant digits; with no
    // switch due, the major step evaluates only with flags 1 and 2.
    EXPECT_EQ(since(), "ModelEvaluate t=0.59999999999999998 flag 1\nModelEvaluate t=0.59999999999999998 flag 2\n");
    EXPECT_FALSE(S.solverNeedsReset);
    S.majorTimeStep = false;
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodOutputs));
    EXPECT_EQ(since(), "ModelEvaluate t=0.59999999999999998 flag 1\n");
    // The minor step evaluates only with flag 1, and the signal keeps the −0.5 left by the switch.
    EXPECT_EQ(S.rWork[0], -0.5);
    EXPECT_TRUE(CallBlock(demo.block.get(), kMethodTerminate));
}

// The variable-step output and zero-crossing calls evaluate into the block's own scratch
// derivatives, made with its model and freed with it: the same array at every call, one
// per block.
TEST(DemoBlockProtocol, VariableStepEvaluationsUseTheBlocksOwnScratch) {
    DemoBlock first = LoadDemo({}, "model/first");
    std::string error;
    auto second = CreateHostBlock(first.library.get(), "model/second", {}, &error);
    ASSERT_NE(second, nullptr) << error;
    for (HostBlock* block : {first.block.get(), second.get()}) {
        StartBlock(block);
        // Three pointer work slots: the model, the options record and the scratch derivatives in
        // the third.
        ASSERT_EQ(block->sim.pWork.size(), 3u);
        ASSERT_TRUE(CallBlock(block, kMethodInitializeConditions)) << block->errorText;
        ASSERT_TRUE(CallBlock(block, kMethodOutputs)) << block->errorText;
    }
    SimStruct& S = first.S();
    auto* scratch = static_cast<double*>(S.pWork[2]);
    auto* otherScratch = static_cast<double*>(second->sim.pWork[2]);
    ASSERT_NE(scratch, nullptr);
    ASSERT_NE(otherScratch, nullptr);
    ASSERT_NE(scratch, otherScratch);
    // NaN compares unequal to everything, so the equality checks below pass only where a call
    // actually wrote the scratch.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    otherScratch[0] = otherScratch[1] = nan;

    // A minor step: the derivatives Simulink gets, then each call's evaluation leaves the
    // same ones in the scratch.
    S.t = 0.5;
    S.majorTimeStep = false;
    S.inputs[0].signal[0] = 10.0;
    ASSERT_TRUE(CallBlock(first.block.get(), kMethodDerivatives)) << first.block->errorText;
    EXPECT_DOUBLE_EQ(S.dX[0], (10.0 - kStandinG * (kStandinTStartValue - kStandinTa0)) / kStandinC);
    const struct Call {
        bool major;
        SFunctionMethod method;
    } calls[] = {{false, kMethodZeroCrossings}, {false, kMethodOutputs}, {true, kMethodOutputs}};
    for (const Call& call : calls) {
        S.majorTimeStep = call.major;
        scratch[0] = scratch[1] = nan;
        ASSERT_TRUE(CallBlock(first.block.get(), call.method)) << first.block->errorText;
        EXPECT_EQ(S.pWork[2], scratch);
        // Time, state and input are unchanged since the derivatives call, so each evaluation must
        // leave the same derivatives Simulink received.
        EXPECT_EQ(scratch[0], S.dX[0]) << "method " << call.method << (call.major ? " major" : " minor");
        EXPECT_EQ(scratch[1], S.dX[1]) << "method " << call.method << (call.major ? " major" : " minor");
    }
    // The other block's scratch saw none of it.
    EXPECT_TRUE(std::isnan(otherScratch[0]) && std::isnan(otherScratch[1]));

    for (HostBlock* block : {first.block.get(), second.get()}) {
        EXPECT_TRUE(CallBlock(block, kMethodTerminate));
        // The scratch is freed together with the model, leaving the third slot null.
        EXPECT_EQ(block->sim.pWork[2], nullptr);
    }
}

TEST(DemoBlockProtocol, ScalarParametersAreTheOptionsAndTheTimesReachTheModel) {
    const double inf = std::numeric_limits<double>::infinity();
    // The record holds the block's own parameters, the run options what the model uses: a print
    // interval of 0.5 reaches the model, while the record's 0 or −2 leaves the model at 0.1; a
    // first parameter of 1 gives resultsOff 0.
    const struct Case {
        std::vector<std::string> params;
        double tFinal;
        int resultsOff;
        double printInterval;   // the block's record
        double modelInterval;   // the run's
        double modelFinalTime;
    } cases[] = {
        {{"1", "0.5"}, 10.0, 0, 0.5, 0.5, 10.0},
        {{"0"}, 7.0, 1, 0.0, 0.1, 7.0},
        // No parameters: the record keeps the model's own run options.
        {{}, inf, 1, 0.1, 0.1, 1e200},
        {{"[1 -2]", "'x'", "3"}, 10.0, 0, -2.0, 0.1, 10.0},
    };
    for (const Case& c : cases) {
        DemoBlock demo = LoadDemo(c.params);
        StartBlock(demo.block.get());
        demo.S().tStart = 0.25;
        demo.S().tFinal = c.tFinal;
        ASSERT_TRUE(CallBlock(demo.block.get(), kMethodInitializeConditions)) << demo.block->errorText;
        const auto* record = static_cast<const SimOptions*>(demo.S().pWork[1]);
        const GlobalSystem* system = SystemOf(demo);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->resultsOff, c.resultsOff);
        EXPECT_EQ(record->printInterval, c.printInterval);
        EXPECT_EQ(record->finalTime, c.modelFinalTime);
        // In every case the model gets resultsOff 1, the start time 0.25 from tStart and a clear
        // 0x20 bit; an infinite tFinal reaches it as 1e200.
        EXPECT_EQ(system->runOptions->printInterval, c.modelInterval);
        EXPECT_EQ(system->runOptions->finalTime, c.modelFinalTime);
        EXPECT_EQ(system->runOptions->startTime, 0.25);
        EXPECT_EQ(system->runOptions->resultsOff, 1);
        EXPECT_EQ(system->runOptions->runTypeMask & 0x20, 0);
        EXPECT_TRUE(CallBlock(demo.block.get(), kMethodTerminate));
    }
}

TEST(DemoBlockProtocol, AnInitialConditionCallDuringTheRunHandsBackTheModelsStates) {
    DemoBlock demo = LoadDemo();
    StartBlock(demo.block.get());
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodInitializeConditions));
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodOutputs));
    EXPECT_EQ(demo.S().contStates[0], kStandinTStartValue);
    // The 99 stands in the states only until the next initialisation call, which replaces it with
    // the model's own state instead of instantiating again.
    demo.S().contStates[0] = 99.0;
    ASSERT_TRUE(CallBlock(demo.block.get(), kMethodInitializeConditions));
    EXPECT_EQ(demo.S().contStates[0], SystemOf(demo)->states[0]);
    EXPECT_EQ(Count(demo.Console(), "Instantiating"), 1);
    EXPECT_TRUE(CallBlock(demo.block.get(), kMethodTerminate));
}

}  // namespace
