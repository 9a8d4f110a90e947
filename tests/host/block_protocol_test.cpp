// What the host does around a block's callbacks: errors in each of them, mdlTerminate on
// every ending after the sizes, the lock count, failing commands, code generation, the
// solver name a block sees, and two blocks of one MEX file.
#include <gtest/gtest.h>

#include "host_test_support.h"

namespace {

// The block is declared after the library, so it is destroyed first, before the library it was
// created from.
struct Loaded {
    std::unique_ptr<BlockLibrary> library;
    std::unique_ptr<HostBlock> block;
};

// A failed library load only records a test failure here, and a failed CreateHostBlock is not
// checked at all: the error text is dropped and callers get whatever it returned.
Loaded Load(const std::vector<ParamValue>& params, const std::string& path = "untitled/vextest") {
    Loaded loaded;
    std::string error;
    loaded.library = LoadBlockLibrary(VEX_TEST_BLOCK, &error);
    EXPECT_NE(loaded.library, nullptr) << error;
    loaded.block = CreateHostBlock(loaded.library.get(), path, params, &error);
    return loaded;
}

// Fault 1 stops the run inside mdlInitializeSizes, so no terminate message is expected for it;
// every later fault must still end with mdlTerminate printing "vextest terminating".
TEST(BlockProtocol, AnErrorInAnyCallbackEndsTheRunThroughMdlTerminate) {
    struct Case {
        int fault;
        const char* text;
        bool terminated;
    };
    const Case cases[] = {
        {1, "vextest: fault in mdlInitializeSizes at t=0", false},
        {2, "vextest: fault in mdlInitializeSampleTimes at t=0", true},
        {3, "vextest: fault in mdlInitializeConditions at t=0", true},
        {4, "vextest: fault in mdlOutputs at t=0", true},
        {5, "vextest: fault in mdlUpdate at t=0", true},
        {6, "vextest: fault in mdlDerivatives at t=0", true},
        {7, "vextest: fault in mdlZeroCrossings at t=0", true},
        {8, "vextest: fault in mdlTerminate at t=1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        SimulationSettings settings;
        settings.tFinal = 1.0;
        // The second parameter is {fault number, fault time}. With time 0, faults 2 to 7 fire at
        // once, while fault 8 reports t=1 because mdlTerminate only runs at the end of the
        // one-second run.
        const BlockRun run = RunTestBlock({Reals({0}), Reals({static_cast<double>(c.fault), 0})}, settings);
        EXPECT_EQ(run.status, kSimulationBlockError);
        EXPECT_EQ(run.message, c.text);
        EXPECT_EQ(run.console.find("vextest terminating") != std::string::npos, c.terminated) << run.console;
    }
}

TEST(BlockProtocol, ErrorLaterInTheRunKeepsTheRowsBeforeIt) {
    SimulationSettings settings;
    settings.tFinal = 1.0;
    settings.solver = "ode4";
    // Fault 4 at 0.5 fails mdlOutputs halfway through the fixed-step ode4 run, so the rows already
    // produced before that step must survive the error.
    const BlockRun run = RunTestBlock({Reals({0}), Reals({4, 0.5})}, settings);
    EXPECT_EQ(run.status, kSimulationBlockError);
    EXPECT_EQ(run.message, "vextest: fault in mdlOutputs at t=0.5");
    ASSERT_FALSE(run.rows.empty());
    // The failing output step adds no row, so the last kept row lies strictly before 0.5.
    EXPECT_LT(run.rows.back().t, 0.5);
}

TEST(BlockProtocol, PresetLockCountIsUnlockedAtMostSevenTimesPerCall) {
    Loaded loaded = Load({});
    // Presetting the count to 10 checks the cap: 10 minus at most 7 unlocks leaves exactly 3, and
    // the console names the 7.
    loaded.library->mex.lockCount = 10;
    SimulationSettings settings;
    settings.tFinal = 0.1;
    std::string message;
    ASSERT_EQ(RunSimulation(loaded.block.get(), settings, {}, &message), kSimulationDone) << message;
    EXPECT_EQ(loaded.library->mex.lockCount, 3);
    EXPECT_NE(loaded.library->io.console.find("vextest unlocked 7 times\n"), std::string::npos);
}

// Counts each call through the user pointer and returns 1, so every command the block issues is
// treated as failed.
int FailEveryCommand(void* user, const char* command) {
    (void)command;
    ++*static_cast<int*>(user);
    return 1;
}

TEST(BlockProtocol, FailingCommandsAreReportedToTheBlock) {
    Loaded loaded = Load({});
    int calls = 0;
    loaded.library->io.evalResult = FailEveryCommand;
    loaded.library->io.evalUser = &calls;
    SimulationSettings settings;
    settings.tFinal = 0.1;
    std::string message;
    ASSERT_EQ(RunSimulation(loaded.block.get(), settings, {}, &message), kSimulationDone) << message;
    // Two commands are issued in a 0.1 s run; both fail, yet the run still ends as done and the
    // failure is only printed.
    EXPECT_EQ(calls, 2);
    EXPECT_NE(loaded.library->io.console.find("** Failed: set_param('untitled/vextest', 'InitFcn', 'clear vextest')\n"),
              std::string::npos);
    // Failed commands are still listed, as issued.
    EXPECT_EQ(loaded.library->io.commands.size(), 2u);
}

TEST(BlockProtocol, BlockSeesCodeGenerationAndTheSolverNameTheHostGives) {
    struct Case {
        int simMode;
        int genMode;
        bool hasName;
        const char* name;
        const char* expected;
    };
    // The normal-mode case keeps the code-generation mode set, yet the block must print codegen 0,
    // and with no solver name it prints (none).
    const Case cases[] = {
        {SS_SIMMODE_RTWGEN, SS_RTWGEN_RTW_CODE, true, "ode14x", "fixed-step solver ode14x, step 0.002, codegen 1"},
        {SS_SIMMODE_NORMAL, SS_RTWGEN_RTW_CODE, false, "", "fixed-step solver (none), step 0.002, codegen 0"},
    };
    for (const Case& c : cases) {
        Loaded loaded = Load({});
        SimulationSettings settings;
        settings.tFinal = 0.1;
        settings.solver = "ode1";
        // The SimStruct fields are set after PrepareSimulation and before RunPreparedSimulation,
        // so each case chooses what the block reads during the run.
        PrepareSimulation(loaded.block.get(), settings);
        SimStruct& S = loaded.block->sim;
        S.simMode = c.simMode;
        S.rtwGenMode = c.genMode;
        S.hasSolverName = c.hasName;
        S.solverName = c.name;
        std::string message;
        ASSERT_EQ(RunPreparedSimulation(loaded.block.get(), settings, {}, &message), kSimulationDone) << message;
        EXPECT_NE(loaded.library->io.console.find(c.expected), std::string::npos) << loaded.library->io.console;
    }
}

TEST(BlockProtocol, TwoBlocksOfOneFileKeepTheirOwnWork) {
    // The first block runs in mode 2 and the second in mode 0 with a = 5, both from one loaded
    // library.
    Loaded first = Load({Reals({2})}, "m/first");
    std::string error;
    auto second = CreateHostBlock(first.library.get(), "m/second", {Reals({0, 5})}, &error);
    ASSERT_NE(second, nullptr);
    for (HostBlock* block : {first.block.get(), second.get()}) {
        ASSERT_TRUE(CallBlock(block, kMethodInitializeSizes));
        ASSERT_TRUE(SimStructAllocate(&block->sim));
        ASSERT_TRUE(CallBlock(block, kMethodInitializeSampleTimes));
    }
    ASSERT_TRUE(CallBlock(first.block.get(), kMethodInitializeConditions));
    ASSERT_TRUE(CallBlock(second.get(), kMethodInitializeConditions));
    // Distinct pWork pointers show each block got its own work data rather than one shared per MEX
    // file.
    EXPECT_NE(first.block->sim.pWork[0], second->sim.pWork[0]);
    // The first block's derivatives after the second set up: still its own mode (x' = 1).
    ASSERT_TRUE(CallBlock(first.block.get(), kMethodOutputs));
    ASSERT_TRUE(CallBlock(first.block.get(), kMethodDerivatives));
    // Mode 2 gives x' = 1 even after the second block was set up, so its setup did not overwrite
    // the first block's mode.
    EXPECT_EQ(first.block->sim.dX[0], 1.0);
    ASSERT_TRUE(CallBlock(second.get(), kMethodDerivatives));
    EXPECT_EQ(second->sim.dX[0], 5.0);  // x' = a - x at x = 0
    ASSERT_TRUE(CallBlock(first.block.get(), kMethodTerminate));
    ASSERT_TRUE(CallBlock(second.get(), kMethodTerminate));
    // Each block's terminate message names its own path and mode, confirming the modes stayed
    // apart to the end.
    EXPECT_NE(first.library->io.console.find("vextest vextest at m/first: mode 2"), std::string::npos);
    EXPECT_NE(first.library->io.console.find("vextest vextest at m/second: mode 0"), std::string::npos);
}

}  // namespace
