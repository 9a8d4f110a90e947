// The entry code and the SimStruct accessors, with the test block both loaded as a MEX
// file and linked into this program.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "host/host_block.h"
#include "host/simulation.h"
#include "platform/matlab/mex_functions.h"
#include "platform/matlab/mx_reference.h"
#include "support/exported_symbols.h"

namespace {

// Builds a 1-by-n real parameter; n is taken from the vector's size before the vector is moved
// into reals.
ParamValue Reals(std::vector<double> values) {
    ParamValue value;
    value.m = 1;
    value.n = values.size();
    value.reals = std::move(values);
    return value;
}

// Wraps the mexFunction and version function linked into this program under the name vextest
// instead of loading the file; a failure is reported but null still reaches the caller.
std::unique_ptr<BlockLibrary> Linked() {
    std::string error;
    auto library = LinkedBlockLibrary("vextest", mexFunction, mexfilerequiredapiversion, &error);
    EXPECT_NE(library, nullptr) << error;
    return library;
}

// Reads the dynamic symbols the built test block defines and requires exactly the two entry
// points.
TEST(SFunctionEntry, BlockExportsOnlyTheTwoEntryPoints) {
    std::set<std::string> names;
    ASSERT_TRUE(DefinedDynamicSymbols(VEX_TEST_BLOCK, &names));
    EXPECT_EQ(names, (std::set<std::string>{"mexFunction", "mexfilerequiredapiversion"}));
}

TEST(SFunctionEntry, CallsOutsideTheProtocolAreRefusedWithoutThrowing) {
    std::string error;
    auto library = LoadBlockLibrary(VEX_TEST_BLOCK, &error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(library->mex.name, "vextest");
    // The entry reports through the current file's context, so the library's own context is made
    // current first and the previous one is restored afterwards.
    MexFileContext* previous = MexMakeCurrent(&library->mex);
    // With no arguments the entry raises the error text instead of throwing out of the call.
    library->entry(0, nullptr, 0, nullptr);
    EXPECT_TRUE(library->mex.errorRaised);
    EXPECT_EQ(library->mex.errorText, "This MEX file is an S-function; only a simulation can call it.");

    library->mex.errorRaised = false;
    SimStruct S;
    mxArray* code = mxCreateDoubleScalar(42.0);
    mxArray* reference = VexCreateReference(&S);
    const mxArray* arguments[2] = {code, reference};
    // The right argument kinds with a method code the entry does not know also raise the error
    // flag.
    library->entry(0, nullptr, 2, arguments);  // no such method
    EXPECT_TRUE(library->mex.errorRaised);
    library->mex.errorRaised = false;
    // The same arguments in the wrong order, reference first, are refused the same way.
    const mxArray* swapped[2] = {reference, code};
    library->entry(0, nullptr, 2, swapped);
    EXPECT_TRUE(library->mex.errorRaised);
    mxDestroyArray(code);
    mxDestroyArray(reference);
    MexMakeCurrent(previous);

    // A missing file fails to load, and the message contains "cannot load".
    EXPECT_EQ(LoadBlockLibrary("/nonexistent/none.mexa64", &error), nullptr);
    EXPECT_NE(error.find("cannot load"), std::string::npos);
}

// Reports this host's release but an interface version one above the host's, so linking must
// refuse it.
void OtherInterface(unsigned int* release, unsigned int* api) {
    *release = kSFunctionBuiltByRelease;
    *api = kSFunctionApiVersion + 1;
}

TEST(SFunctionEntry, FilesBuiltForAnotherInterfaceAreRefused) {
    std::string error;
    EXPECT_EQ(LinkedBlockLibrary("old", mexFunction, OtherInterface, &error), nullptr);
    EXPECT_EQ(error, "built for S-function interface 0x5645/2, this host has 0x5645/1");
}

TEST(SFunctionEntry, LinkedBlockRunsAndExceptionsStayInsideTheEntryCode) {
    struct Case {
        double fault;
        int status;
        const char* text;
    };
    // Each case passes a fault value as the first element of the block's second parameter; the
    // expected status and message tell apart a block fault, an error status and an exception
    // caught by the entry code.
    const Case cases[] = {
        {0, kSimulationDone, ""},
        {4, kSimulationBlockError, "vextest: fault in mdlOutputs at t=0"},
        {9, kSimulationBlockError, "vextest: error status in mdlOutputs"},
        {10, kSimulationBlockError, "S-function vextest failed in mdlOutputs: vextest: escaped exception"},
        {11, kSimulationBlockError, "S-function vextest failed in mdlOutputs: out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        auto library = Linked();
        std::string error;
        auto block = CreateHostBlock(library.get(), "m/b", {Reals({0}), Reals({c.fault, 0})}, &error);
        ASSERT_NE(block, nullptr);
        SimulationSettings settings;
        settings.tFinal = 1.0;
        std::string message;
        EXPECT_EQ(RunSimulation(block.get(), settings, {}, &message), c.status);
        EXPECT_EQ(message, c.text);
        // mdlTerminate ran on every path: it prints and frees the block's data.
        EXPECT_NE(library->io.console.find("vextest terminating"), std::string::npos);
        // The block's data pointer in its first pointer work slot is cleared by the termination.
        EXPECT_EQ(block->sim.pWork[0], nullptr);
    }
}

TEST(SimStructAccessors, PortsAndVectorsOutOfRangeAreHarmless) {
    SimStruct S;
    EXPECT_TRUE(ssSetNumInputPorts(&S, 2));
    EXPECT_FALSE(ssSetNumInputPorts(&S, -1));
    // maxPorts caps the port count: two output ports are refused, one is accepted.
    S.maxPorts = 1;
    EXPECT_FALSE(ssSetNumOutputPorts(&S, 2));
    EXPECT_TRUE(ssSetNumOutputPorts(&S, 1));
    // A width for a port that does not exist is ignored and reads back 0; the dynamically sized
    // port reads as width 1 after allocation.
    ssSetInputPortWidth(&S, 5, 3);
    ssSetInputPortWidth(&S, 1, DYNAMICALLY_SIZED);
    EXPECT_EQ(ssGetInputPortWidth(&S, 5), 0);
    ssSetNumContStates(&S, 3);
    ssSetNumPWork(&S, 2);
    ssSetNumSampleTimes(&S, 1);
    // Index 4 lies outside the single declared sample time and is dropped without harm.
    ssSetSampleTime(&S, 4, 1.0);
    ASSERT_TRUE(SimStructAllocate(&S));
    EXPECT_EQ(ssGetInputPortWidth(&S, 1), 1);
    EXPECT_EQ(ssGetInputPortRealSignal(&S, 7), nullptr);
    EXPECT_EQ(ssGetOutputPortRealSignal(&S, -1), nullptr);
    // No real work vector was declared, so its pointer is null; the two declared pointer work
    // slots start null.
    EXPECT_EQ(ssGetRWork(&S), nullptr);
    ASSERT_NE(ssGetContStates(&S), nullptr);
    EXPECT_EQ(ssGetPWork(&S)[1], nullptr);
    EXPECT_EQ(ssGetSFcnParam(&S, 0), nullptr);
    // The first entry of the pointer array points at the same storage as the contiguous signal.
    InputRealPtrsType u = ssGetInputPortRealSignalPtrs(&S, 0);
    EXPECT_EQ(u[0], ssGetInputPortRealSignal(&S, 0));

    EXPECT_EQ(ssGetErrorStatus(&S), nullptr);
    ssSetErrorStatus(&S, "bad");
    EXPECT_STREQ(ssGetErrorStatus(&S), "bad");
    // With hasSolverName false the solver name is null rather than an empty string.
    S.hasSolverName = false;
    EXPECT_EQ(ssGetSolverName(&S), nullptr);

    // Each row gives the simulation mode, the generation mode and the expected ssRTWGenIsCodeGen
    // result: normal simulation and the accelerator give 0, the other generation targets give 1.
    const int kinds[][3] = {{SS_SIMMODE_NORMAL, SS_RTWGEN_RTW_CODE, 0}, {SS_SIMMODE_RTWGEN, SS_RTWGEN_RTW_CODE, 1},
                            {SS_SIMMODE_RTWGEN, SS_RTWGEN_ACCELERATOR, 0},
                            {SS_SIMMODE_RTWGEN, SS_RTWGEN_MODELREFERENCE_SIM_TARGET, 1},
                            {SS_SIMMODE_RTWGEN, SS_RTWGEN_MODELREFERENCE_RTW_TARGET, 1}};
    for (const auto& kind : kinds) {
        S.simMode = kind[0];
        S.rtwGenMode = kind[1];
        EXPECT_EQ(ssRTWGenIsCodeGen(&S), kind[2]);
    }
}

TEST(SimStructAccessors, RefusedPortsEndTheBlocksSizesEarly) {
    auto library = Linked();
    std::string error;
    auto block = CreateHostBlock(library.get(), "m/b", {}, &error);
    // With ports capped at 1 the block's port request is refused during sizes; CallBlock still
    // succeeds, and the block is left with no inputs and no outputs.
    block->sim.maxPorts = 1;
    ASSERT_TRUE(CallBlock(block.get(), kMethodInitializeSizes));
    EXPECT_EQ(block->sim.inputs.size(), 0u);
    EXPECT_EQ(block->sim.outputs.size(), 0u);
}

}  // namespace
