/*
 * Drives one model system through its life. VEXInstantiate builds the model data block from the
 * model's tables and wraps it in a new GlobalSystem. VEXSetUp reads the run parameter strings and,
 * if asked, the parameters. Either VEXInitialize (the runtime's fixed-step integrators) or
 * VEXInitializeForHostSolver then prepares states and submodels, and VEXTerminate and VEXFree end
 * the system. Each entry makes its system current, and the guarded work runs under VexGuard so
 * that a runtime stop comes back as a result code. Parameter set-up declares the hidden global
 * parameters, evaluates all global parameters, then reads item values into the data block.
 */
#include "model/api/life_cycle.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/api/model_status.h"
#include "model/api/model_symbols.h"
#include "runtime/construction/system_construction.h"
#include "runtime/drivers/fixed_step.h"
#include "runtime/params/global_params.h"
#include "runtime/params/model_data.h"
#include "runtime/run/file_names.h"
#include "runtime/run/initial_state_register.h"
#include "runtime/run/locked_states.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/state_copy.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

namespace {

// Printed after the version text.
constexpr const char* kDistributionNote = "Linux x86-64 distribution";

// Raw integer fields of the model description, indexed by the kDesc constants.
const int32_t* Description() { return ModelDescription.field; }

// An explicit model (kDescExplicitModel nonzero) counts its explicit states, any other its
// implicit unknowns; e.g. flag 1 with 12 explicit states gives 12 whatever the implicit count is.
int UnknownCount() {
    const int32_t* d = Description();
    return d[kDescExplicitModel] != 0 ? d[kDescExplicitStates] : d[kDescImplicitUnknowns];
}

// Does nothing for a null array or a count of zero or less, so callers may pass unallocated
// buffers or empty sizes.
void Zero(double* array, long count) {
    if (array != nullptr && count > 0) std::memset(array, 0, sizeof(double) * static_cast<std::size_t>(count));
}

// The model's installation in a new system, run under its jump buffer.
void InstallModel(GlobalSystem* system) {
    SetGlobalSystem(system);
    SetGlobalSystemFixed(system, Description()[kDescFixedValues], FixedVariableList);
    // The model's callbacks are wired in here; VEXRunStartPasses relies on evaluate and skips its
    // passes when it is null.
    system->titlesCallback = ModelVariableTitles;
    system->evaluate = ModelEvaluate;
    system->evaluateForState = ModelEvaluateForState;
    system->stopCallback = ModelExit;
    // Phase 0 is the value VEXRunStartPasses restores after its two passes.
    system->twoPassPhase = 0;
    system->exitCode = 0;
    SetInputDir(system, nullptr);
    SetOutputDir(system, nullptr);
    SetCircuitName(system, ModelCircuitName, nullptr);
}

}  // namespace

// A null out or an out that already holds a system is refused, so an existing system is never
// overwritten; on failure *out is left untouched.
int VEXInstantiate(GlobalSystem** out) {
    if (out == nullptr || *out != nullptr) return kResultRefused;
    ModelDataBlock* block = nullptr;
    // A nonzero result here skips system creation and is returned unchanged after no system is
    // made current.
    int result = CreateModelDataBlock(&block, &ModelDescription, ParameterDirectory, VariableIdTable,
                                      InstanceNameTable, StateVariableList, ConstantVariableList);
    GlobalSystem* system = nullptr;
    if (result == 0) {
        const int n = UnknownCount();
        VexPrintf("Instantiating a system with %d unknowns.\n", n);
        VexPrintf("Quorin Vexlab version: %s (%s).\n", ModelVersionText, kDistributionNote);
        result = CreateGlobalSystem(&system, block, n, ModelToolVersion());
        // Until the system has linked the block, the block is still ours. Whatever part of
        // the system could not be made, the interface reports the system.
        if (result != 0) {
            DestroyModelDataBlock(&block);
            result = kResultSystem;
        }
    }
    // Installation runs only when both creations succeeded; a stop inside it becomes
    // kResultStopped and the system, which now holds the block, is destroyed below.
    if (result == 0 && VexGuard(system, [&] { InstallModel(system); }) != 0) result = kResultStopped;
    if (result == 0) {
        VEXChangeStatus(system, kOpInstantiate, 0);
        *out = system;
        return 0;
    }
    // The failed system is made current first so that its end registry is the one released before
    // destruction.
    if (system != nullptr) {
        SetGlobalSystem(system);
        ReleaseAtEndRegistry();
        DestroyGlobalSystem(&system);
    }
    SetGlobalSystem(nullptr);
    return result;
}

// The options are parsed into a local and copied into the system only when parsing succeeds, so a
// failed parse returns kResultRunParameters with the previous options intact; results output is
// then forced off whatever the strings say.
int VEXSetUp(GlobalSystem* system, int withParameters) {
    return VEXGuardedEntry(system, kOpSetUp, [&]() -> int {
        system->exitCode = 0;
        BuildFileNames(system);
        SimOptions options{};
        if (SetSimOptionsFromStrings(&options, RunParameterStrings, 2) == 0) return kResultRunParameters;
        *system->runOptions = options;
        system->runOptions->resultsOff = 1;
        // The parameter set-up's result is ignored here: its errors are only printed.
        if (withParameters) VEXSetUpParameters(system);
        return 0;
    });
}

void VEXDeclareModelGlobalParams(GlobalSystem* system, char* message) {
    for (int i = 0; i < ModelHiddenGlobalCount; ++i) {
        // The name is kHiddenGPPrefix followed by the index, e.g. index 3 appends "3"; the value
        // is the entry at the same index, declared as real.
        const std::string name = std::string(kHiddenGPPrefix) + std::to_string(i);
        // The evaluation that follows empties the message buffer: a parameter that cannot
        // even be declared is reported now.
        if (DeclareGlobalParam(system, name.c_str(), ModelHiddenGlobalValues[i], kGPTypeReal, message) != 0)
            VexFprintf(stderr, "%s", message);
    }
    // VEXSetUpParameters clears this flag again to 0 after the model parameters are read.
    SetGPFileRead(1);
}

// Error counts go to the out arguments; the call itself always returns 0.
int VEXReadModelParameters(GlobalSystem* system, int* globalErrors, int* parameterErrors, char* message) {
    VEXDeclareModelGlobalParams(system, message);
    *globalErrors = EvaluateGlobalParams(system, 1, message);
    *parameterErrors = ReadItemStrings(system->modelData, ParameterValueStrings, message);
    return 0;
}

int VEXReadParameterFiles(GlobalSystem* system, int* globalErrors, int* parameterErrors, char* message) {
    *globalErrors = 0;
    *parameterErrors = 0;
    // A nonzero result of reading the global-parameter file is returned at once with both counts
    // still 0.
    const int read = VexReadGPFile(system);
    if (read != 0) return read;
    *globalErrors = EvaluateGlobalParams(system, 1, message);
    // With no file names set, a null path is passed to ReadItemFile.
    const char* path = system->fileNames != nullptr ? system->fileNames->dataFile : nullptr;
    *parameterErrors = ReadItemFile(system->modelData, path, message);
    return 0;
}

int VEXSetUpParameters(GlobalSystem* system) {
    // One zero-filled buffer is shared by every reading step and printed once at the end when
    // anything failed.
    std::vector<char> message(kGPMessageSize, '\0');
    int globalErrors = 0;
    int parameterErrors = 0;
    const int call = VEXReadModelParameters(system, &globalErrors, &parameterErrors, message.data());
    SetGPFileRead(0);
    if (call != 0 || globalErrors != 0 || parameterErrors != 0) VexFprintf(stderr, "%s", message.data());
    // Errors in the global parameters alone are reported but do not fail.
    return call != 0 || parameterErrors != 0 ? kResultParameters : 0;
}

// Both initialisation paths come through here, so each of them runs ModelRegisterData before the
// parameters are read.
int VEXLoadDataAndParameters(GlobalSystem* system) {
    ModelRegisterData();
    return VEXSetUpParameters(system);
}

// Writes the fixed-step settings into the run options and the runtime's step settings, and always
// returns 1.
int VEXSetFixedStepOptions(GlobalSystem* system, double printInterval, int method, int order, double step,
                           int runTypeMask) {
    SimOptions* options = system->runOptions;
    options->progressMode = 2;
    SetRunType(static_cast<unsigned>(runTypeMask));
    ClearStabRun();
    options->fixedStepOrder = order;
    options->fixedStepFlag = 1;
    options->fixedStep = step;
    options->printInterval = printInterval;
    options->fixedStepMethod = method;
    // Method 1 with order 4 gives solver 104; any other method with order 4 gives 204.
    SetFixedStepSolver(method == 1 ? order + 100 : order + 200);
    SetFixedTimeStep(step);
    return 1;
}

void VEXUnlockAllStates(GlobalSystem* system) {
    const int n = UnknownCount();
    // A negative count gives an empty vector, while n itself is still passed on.
    const std::vector<int> unlocked(static_cast<std::size_t>(n > 0 ? n : 0), 0);
    if (SetLockedStates(system, n, unlocked.data()) != 0)
        VexFprintf(stderr, "Failed to set the locked states status.\n");
}

// Returns 1 on success, and 0 on a null system or a failed parameter set-up; VEXInitialize maps 0
// to kResultStartFailed.
int VEXInitializeModel(GlobalSystem* system) {
    if (system == nullptr) {
        VexFprintf(stderr, "Assertion failed: vexsys != NULL\n");
        return 0;
    }
    // The start time is saved before parameters and submodels run, and set again from this copy
    // afterwards.
    const double t0 = system->runOptions->startTime;
    SetGlobalSystemFixed(system, Description()[kDescFixedValues], FixedVariableList);
    system->firstCall = 1;
    system->time = -1e30;
    // The work area holds 13 doubles per unknown; e.g. 10 unknowns clear 130 doubles.
    Zero(system->explicitWork, 13L * system->unknownCount);
    InitFixedStep(system);
    SetFinalTime(system->runOptions->finalTime);
    if (VEXLoadDataAndParameters(system) != 0) return 0;
    // Initial values reach the states and constants before the submodels initialise, and set-value
    // requests are applied after them.
    ApplyInitialValues(system->modelData, system->states, system->constantValues);
    InitCommunicationInterval(system);
    SetStartTime(t0);
    ModelPreInitialize(system, system->states);
    ModelInitializeSubmodels(system, system->states);
    ApplySetValueRequests(system, system->states, 0);
    // Final values that the submodels found (a continuation, or old final values) become
    // the start values.
    if (isconrun() || isusefinval()) CopyVariablesToStates(system, system->states, kCopyStates | kCopyConstants);
    VEXUnlockAllStates(system);
    // A continuation run sets the start time again to t0 after the states were replaced by final
    // values.
    if (isconrun()) SetStartTime(t0);
    return 1;
}

int VEXInitialize(GlobalSystem* system) {
    return VEXGuardedEntry(system, kOpInitialise, [&]() -> int {
        const SimOptions* options = system->runOptions;
        // A mask without kRunFixedStep is refused before any state is touched.
        if ((options->runTypeMask & kRunFixedStep) == 0) {
            VexFprintf(stderr, "It is not possible to use a variable step solver\nfor this interface.\n");
            return kResultStartFailed;
        }
        // The stored options are passed back in so that the runtime's step settings match them.
        VEXSetFixedStepOptions(system, options->printInterval, options->fixedStepMethod, options->fixedStepOrder,
                               options->fixedStep, options->runTypeMask);
        return VEXInitializeModel(system) != 0 ? 0 : kResultStartFailed;
    });
}

void VEXRunStartPasses(GlobalSystem* system) {
    // The passes run only when a two-pass start is requested and an evaluate callback is set.
    if (!GetTwoPassStart() || system->evaluate == nullptr) return;
    const int n = system->unknownCount;
    // The derivatives go to a scratch vector that is discarded; it has at least one element.
    std::vector<double> scratch(static_cast<std::size_t>(n > 0 ? n : 1), 0.0);
    const double t0 = GetStartTime();
    for (int phase = 1; phase <= 2; ++phase) {
        int flag = 0;
        system->twoPassPhase = phase;
        system->evaluate(system, t0, system->states, scratch.data(), nullptr, &flag);
        // firstCall is set again after each pass, so the evaluation that follows the passes also
        // runs as a first call.
        system->firstCall = 1;
    }
    system->twoPassPhase = 0;
}

// Does its own check and status changes: a refused check returns kResultRefused with no change,
// and only a zero result of the kOpInitialise change goes on to kOpStart.
int VEXInitializeForHostSolver(GlobalSystem* system, int startPasses) {
    SetGlobalSystem(system);
    if (VEXCheckOperation(system, kOpInitialise) != 0) return kResultRefused;
    int result = 0;
    const int guard = VexGuard(system, [&] {
        result = VEXLoadDataAndParameters(system);
        // Initial values are applied even when the parameter set-up failed; everything after is
        // skipped then.
        ApplyInitialValues(system->modelData, system->states, system->constantValues);
        if (result != 0) return;
        SetStartTime(system->runOptions->startTime);
        SetFinalTime(system->runOptions->finalTime);
        system->firstCall = 1;
        system->endOfRunMark = 1;
        system->time = -1e30;
        // Derivatives and step-control counters are cleared for the explicit states only.
        const int nx = system->explicitStateCount;
        Zero(system->derivatives, nx);
        if (system->stepControlCounts != nullptr && nx > 0)
            std::memset(system->stepControlCounts, 0, sizeof(int32_t) * static_cast<std::size_t>(nx));
        ModelPreInitialize(system, system->states);
        ModelInitializeSubmodels(system, system->states);
        ApplySetValueRequests(system, system->states, 0);
        if (startPasses) VEXRunStartPasses(system);
        // The start time is read back after the submodels and passes ran.
        system->time = GetStartTime();
    });
    if (guard != 0) result = kResultStopped;
    result = VEXChangeStatus(system, kOpInitialise, result);
    if (result == 0) result = VEXChangeStatus(system, kOpStart, 0);
    return result;
}

int VEXTerminate(GlobalSystem* system) {
    return VEXGuardedEntry(system, kOpTerminate, [&] {
        ModelTerminate(system);
        return 0;
    });
}

int VEXFree(GlobalSystem** system) {
    // A null pointer or a null system counts as success.
    if (system == nullptr || *system == nullptr) return 0;
    SetGlobalSystem(*system);
    // The check comes before anything is released, so a refused free leaves the system intact and
    // current.
    if (VEXCheckOperation(*system, kOpFree) != 0) return kResultRefused;
    ReleaseAtEndRegistry();
    DestroyGlobalSystem(system);
    SetGlobalSystem(nullptr);
    *system = nullptr;
    return 0;
}
