/*
 * Builds the per-run GlobalSystem record and every sub-record it holds, resets it between runs,
 * tears it down, and keeps one run snapshot that the drivers save to and restore from.
 * AllocateGlobalSystem does the shared work. CreateGlobalSystem wraps a model data block whose
 * variables, inputs and outputs the system borrows, while InstantiateGlobalSystem allocates and
 * owns its own variables. Each failure path hands the half-built record to FreeGlobalSystem, which
 * relies on the zeroed allocation so that members never reached are null and skipped. The snapshot
 * is created on the first save and freed with the system.
 */
#include "runtime/construction/system_construction.h"

#include <cmath>
#include <cstring>

#include "runtime/drivers/fixed_step.h"
#include "runtime/drivers/integrate_work.h"
#include "runtime/params/global_params.h"
#include "runtime/params/model_data.h"
#include "runtime/results/results_file.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/file_names.h"
#include "runtime/run/input_polynomials.h"
#include "runtime/run/real_time.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/auto_linear_analysis.h"
#include "tables/expressions/expression.h"

namespace {
// A non-positive count gives null instead of an allocation, so callers treat null as a failure
// only when the count was positive, as in "n > 0 && ... == nullptr".
template <class T>
T* ZeroedArray(long count) {
    if (count <= 0) return nullptr;
    return static_cast<T*>(VexCalloc(static_cast<std::size_t>(count), sizeof(T)));
}

// Nulls the caller's pointer so that a second release, or a later null test in FreeGlobalSystem,
// finds nothing to free.
template <class T>
void Release(T*& pointer) {
    VexFree(pointer);
    pointer = nullptr;
}

// Accepts a null array or a non-positive count, matching the arrays that ZeroedArray never
// allocated.
template <class T>
void Zero(T* array, long count) {
    if (array != nullptr && count > 0) std::memset(array, 0, sizeof(T) * static_cast<std::size_t>(count));
}

// Sub-record constructors report an allocation failure through AllocFailure, which stops
// the run; during construction that stop must become the -402 result instead.
template <class Make>
bool Construct(Make&& make) {
    try {
        return make() != nullptr;
    } catch (const VexStop&) {
        return false;
    }
}

// Fills the members of a zeroed system. n sizes the per-unknown arrays, nv the previous variables,
// nc the constants and nx the locked states. It returns false at the first failure and leaves
// earlier members in place for FreeGlobalSystem to release.
bool AllocateMembers(GlobalSystem* s, int nx, int nv, int n, int nc) {
    s->states = ZeroedArray<double>(n);
    s->stepControlCounts = ZeroedArray<int32_t>(n);
    s->loggedStepControlCounts = ZeroedArray<int32_t>(n);
    s->derivatives = ZeroedArray<double>(n);
    s->previousVariables = ZeroedArray<double>(nv);
    s->absoluteTolerances = ZeroedArray<double>(n);
    s->relativeTolerances = ZeroedArray<double>(n);
    if (n > 0 && (s->states == nullptr || s->stepControlCounts == nullptr || s->loggedStepControlCounts == nullptr ||
                  s->derivatives == nullptr || s->absoluteTolerances == nullptr || s->relativeTolerances == nullptr))
        return false;
    if (nv > 0 && s->previousVariables == nullptr) return false;
    if (nc > 0) {
        s->constantCount = nc;
        s->constantValues = ZeroedArray<double>(nc);
        if (s->constantValues == nullptr) return false;
    }
    if (!Construct([&] { return s->runOptions = CreateSImOptions(); })) return false;
    if (!Construct([&] { return s->masterOptions = CreateSImOptions(); })) return false;
    if (!Construct([&] { return s->fileNames = CreateFileNames(); })) return false;
    if (!Construct([&] { return s->globalParams = CreateVEXGlobalParams(); })) return false;
    if (!Construct([&] { return s->runFlags = CreateVEXRunFlags(); })) return false;
    // The results hooks are plain function pointers, so these assignments cannot fail.
    s->newResultsStream = CreateResultsStream;
    s->stepEndOutput = StepEndOutput;
    s->resultsRow = WriteResultsRow;
    s->slaveResultsRow = VEXResOutputResultsSlave;
    s->slaveFlush = FlushSlaveResults;
    s->openResults = OpenResultsFile;
    s->closeResults = CloseResultsFile;
    // Slot 0 holds a separately allocated int with the slot count; FreeGlobalSystem releases it
    // before the slot array.
    s->propertySlots = ZeroedArray<void*>(kPropertySlotCount);
    if (s->propertySlots == nullptr) return false;
    auto* slotCount = ZeroedArray<int32_t>(1);
    if (slotCount == nullptr) return false;
    *slotCount = kPropertySlotCount;
    s->propertySlots[0] = slotCount;
    s->intervalChanged = 0;
    s->initialStep = 0;
    // These constructors receive the system itself, which by now already carries its counts and
    // the members made above.
    if (!Construct([&] { return s->discontinuityState = CreateDiscontinuityState(s); })) return false;
    if (!Construct([&] { return s->realTime = CreateRealTimeState(s); })) return false;
    s->targetTime = 1e30;
    if (!Construct([&] { return s->runStatistics = CreateRunStatistics(); })) return false;
    if (nx > 0) {
        s->lockedStates = ZeroedArray<int32_t>(nx);
        if (s->lockedStates == nullptr) return false;
    }
    s->performanceLog = nullptr;
    if (!Construct([&] { return s->linearAnalysis = ALA_CreateState(); })) return false;
    if (!Construct([&] { return s->discontinuityLog = CreateDiscontinuityLog(); })) return false;
    s->snapshot = nullptr;
    s->lastOutputTime = 1e-30;
    return true;
}
}  // namespace

int AllocateGlobalSystem(GlobalSystem** out, int nx, int nv, int n, int nc) {
    *out = nullptr;
    // The zeroed allocation leaves every pointer member null, and the failure path depends on
    // that.
    auto* s = static_cast<GlobalSystem*>(VexCalloc(1, sizeof(GlobalSystem)));
    if (s == nullptr) return kSystemAllocationFailed;
    // 2^-52 is about 2.22e-16, the gap between 1.0 and the next double.
    s->machineEpsilon = std::ldexp(1.0, -52);
    s->time = -1e30;
    s->firstCall = 1;
    s->unknownCount = n;
    s->explicitStateCount = nx;
    s->variableCount = nv;
    // On failure the partial record is freed here, so *out stays null and the caller has nothing
    // to release.
    if (!AllocateMembers(s, nx, nv, n, nc)) {
        FreeGlobalSystem(&s);
        return kSystemAllocationFailed;
    }
    *out = s;
    return 0;
}

// The block's description gives the explicit-state, variable, constant, input and output counts.
// The block passes to the system only on success; after a failure the caller still holds it.
int CreateGlobalSystem(GlobalSystem** out, ModelDataBlock* block, int n, int versionCode) {
    *out = nullptr;
    if (block == nullptr || block->description == nullptr) return kSystemAllocationFailed;
    const int32_t* d = block->description->field;
    const bool explicitModel = d[kDescExplicitModel] != 0;
    int nx = d[kDescExplicitStates];
    // For an explicit model the unknowns and the explicit states must agree. A nonzero state count
    // wins; otherwise the given n is used for both. With 3 states and n 5, n becomes 3. With 0
    // states and n 5, nx becomes 5.
    if (explicitModel) {
        if (nx != 0)
            n = nx;
        else
            nx = n;
    }
    GlobalSystem* s = nullptr;
    int result = AllocateGlobalSystem(&s, nx, d[kDescVariables], n, d[kDescConstants]);
    if (result != 0) return result;
    if (explicitModel) {
        // Explicit models get 13 doubles per unknown. Implicit models get n + 21 ints, which is
        // positive for any n of zero or more, so that allocation is always checked.
        s->explicitWork = ZeroedArray<double>(13L * n);
        if (n > 0 && s->explicitWork == nullptr) result = kSystemAllocationFailed;
    } else {
        s->implicitWork = ZeroedArray<int32_t>(n + 21L);
        if (s->implicitWork == nullptr) result = kSystemAllocationFailed;
    }
    // The input polynomials are made only after the work array succeeds. On failure they are freed
    // before the system, because FreeGlobalSystem does not release them.
    if (result == 0) result = CreateInputPolynomials(&s->inputPolynomials, static_cast<unsigned>(d[kDescInputs]));
    if (result != 0) {
        FreeInputPolynomials(&s->inputPolynomials);
        FreeGlobalSystem(&s);
        return result;
    }
    // Variables, inputs and outputs are borrowed from the block. ownsVariables stays zero, so
    // FreeGlobalSystem leaves them to DestroyModelDataBlock.
    s->modelData = block;
    s->variables = block->variables;
    s->inputCount = d[kDescInputs];
    s->outputCount = d[kDescOutputs];
    s->inputs = block->inputs;
    s->outputs = block->outputs;
    s->versionCode = versionCode;
    *out = s;
    return 0;
}

// Tears down a system made by CreateGlobalSystem. It frees the input polynomials and the model
// block, then clears the borrowed pointers before the general free. A null argument does nothing,
// and the result is always 0.
int DestroyGlobalSystem(GlobalSystem** system) {
    if (system == nullptr || *system == nullptr) return 0;
    GlobalSystem* s = *system;
    FreeInputPolynomials(&s->inputPolynomials);
    DestroyModelDataBlock(&s->modelData);
    s->variables = nullptr;
    s->inputs = nullptr;
    s->outputs = nullptr;
    FreeGlobalSystem(system);
    return 0;
}

// Releases every member that may have been allocated, whatever stage construction reached, since
// members never reached are null. File names and the snapshot have their contents freed before the
// record itself. The process-wide system pointer is cleared when it names this record, and the
// caller's pointer is nulled.
void FreeGlobalSystem(GlobalSystem** system) {
    if (system == nullptr || *system == nullptr) return;
    GlobalSystem* s = *system;
    Release(s->states);
    Release(s->stepControlCounts);
    Release(s->loggedStepControlCounts);
    Release(s->derivatives);
    Release(s->previousVariables);
    Release(s->fixedVariables);
    Release(s->constantValues);
    Release(s->explicitWork);
    Release(s->implicitWork);
    if (s->fileNames != nullptr) {
        FreeFileNames(s->fileNames);
        Release(s->fileNames);
    }
    FreeRegistry(s);
    if (s->propertySlots != nullptr) {
        // Slot 0 is the count made by AllocateMembers. The binary-tree slot holds an expression
        // table that needs its own free.
        Release(s->propertySlots[0]);
        const int tree = VexGetPropertyIndex("BINARYTREE");
        if (s->propertySlots[tree] != nullptr) {
            FreeExpressionTable(s->propertySlots[tree]);
            s->propertySlots[tree] = nullptr;
        }
        Release(s->propertySlots);
    }
    if (s->resultsStream != nullptr) {
        FreeResultsStream(s->resultsStream);
        s->resultsStream = nullptr;
    }
    // The variable-step driver's work is freed whatever the model kind: a model without
    // states runs with the driver's work and no explicit work array.
    if (s->integrationWork != nullptr) {
        // The flag picks the driver free that matches how the work was laid out.
        if (s->integrationWorkIsDae)
            FreeDIntegrateWork(s);
        else
            FreeIntegrateWork(s);
        Release(s->integrationWork);
    }
    Release(s->absoluteTolerances);
    Release(s->relativeTolerances);
    FreeSimOptions(s->runOptions);
    FreeSimOptions(s->masterOptions);
    FreeRunStatistics(s->runStatistics);
    FreeVEXRunFlags(s->runFlags);
    FreeVEXGlobalParams(s->globalParams);
    FreeDiscontinuityState(s->discontinuityState);
    FreeRealTimeState(s->realTime);
    Release(s->lockedStates);
    FreeFixedStep(s);
    // Logs of a run that was never ended are closed with the system.
    if (s->performanceLog != nullptr) std::fclose(s->performanceLog);
    if (s->stepControlLog != nullptr) std::fclose(s->stepControlLog);
    s->performanceLog = nullptr;
    s->stepControlLog = nullptr;
    // Without a performance log nothing else releases these two.
    FreeALAState(s->linearAnalysis);
    DestroyDiscontinuityLog(s->discontinuityLog);
    if (s->snapshot != nullptr) {
        FreeRunSnapshot(s->snapshot);
        Release(s->snapshot);
    }
    // Standalone systems own their variable array; systems made from a model block only borrow it.
    if (s->ownsVariables) Release(s->variables);
    if (GetGlobalSystem() == s) SetGlobalSystem(nullptr);
    VexFree(s);
    *system = nullptr;
}

// Makes a system with no model block that owns a zeroed variable array. nx == n selects the
// explicit work array and any other pair the implicit one, the same rule ResetGlobalSystem uses to
// choose what to clear. Any failure frees what was built and returns null.
GlobalSystem* InstantiateGlobalSystem(int nx, int nv, int n, int nc) {
    GlobalSystem* s = nullptr;
    if (AllocateGlobalSystem(&s, nx, nv, n, nc) != 0) return nullptr;
    s->ownsVariables = 1;
    s->variables = ZeroedArray<double>(nv);
    bool ok = nv <= 0 || s->variables != nullptr;
    if (ok && nx == n) {
        s->explicitWork = ZeroedArray<double>(13L * n);
        ok = n <= 0 || s->explicitWork != nullptr;
    } else if (ok) {
        s->implicitWork = ZeroedArray<int32_t>(n + 21L);
        ok = s->implicitWork != nullptr;
    }
    if (!ok) {
        FreeStandaloneSystem(s);
        return nullptr;
    }
    VexPrintf("Instantiating a system with %d unknowns.\n", n);
    return s;
}

// Takes the pointer by value, so the caller's pointer is not cleared.
void FreeStandaloneSystem(GlobalSystem* system) {
    if (system == nullptr) return;
    // The variables are released here and ownsVariables is cleared, so FreeGlobalSystem does not
    // free them a second time.
    Release(system->variables);
    system->ownsVariables = 0;
    FreeGlobalSystem(&system);
}

// Returns the system to its pre-run state without freeing anything. Options are zeroed whole, run
// flags are reset, time goes back to its start value with firstCall set, and the per-unknown
// arrays, variables, work and locked states are cleared. Tolerances, constants and the snapshot
// are kept.
void ResetGlobalSystem(GlobalSystem* s) {
    const int n = s->unknownCount;
    s->twoPassStart = 0;
    s->targetTime = 1e30;
    for (SimOptions* options : {s->runOptions, s->masterOptions}) Zero(options, 1);
    if (s->runFlags != nullptr) ResetRunFlags(s->runFlags);
    s->firstCall = 1;
    s->time = -1e30;
    Zero(s->states, n);
    Zero(s->stepControlCounts, n);
    Zero(s->loggedStepControlCounts, n);
    Zero(s->derivatives, n);
    // A system with a model block has the block's arrays cleared by the block's own routine; a
    // standalone system zeroes its variable array directly.
    if (s->modelData != nullptr)
        ClearModelArrays(s->modelData);
    else
        Zero(s->variables, s->variableCount);
    Zero(s->previousVariables, s->variableCount);
    if (n == s->explicitStateCount)
        Zero(s->explicitWork, 13L * n);
    else
        Zero(s->implicitWork, n + 21L);
    if (s->explicitStateCount > 0) Zero(s->lockedStates, s->explicitStateCount);
}

// Allocates the snapshot once, and later calls return at once. Array sizes follow the system's
// unknown, constant and variable counts at this moment. On failure, arrays already made are freed,
// AllocFailure is reported and system->snapshot stays null.
void CreateRunSnapshot(GlobalSystem* system) {
    if (system->snapshot != nullptr) return;
    auto* snapshot = static_cast<RunSnapshot*>(VexCalloc(1, sizeof(RunSnapshot)));
    if (snapshot == nullptr) {
        AllocFailure("CreateRunSnapshot");
        return;
    }
    snapshot->states = ZeroedArray<double>(system->unknownCount);
    snapshot->constants = ZeroedArray<double>(system->constantCount);
    snapshot->variables = ZeroedArray<double>(system->variableCount);
    if ((system->unknownCount > 0 && snapshot->states == nullptr) ||
        (system->constantCount > 0 && snapshot->constants == nullptr) ||
        (system->variableCount > 0 && snapshot->variables == nullptr)) {
        FreeRunSnapshot(snapshot);
        VexFree(snapshot);
        AllocFailure("CreateRunSnapshot");
        return;
    }
    system->snapshot = snapshot;
}

// Frees only the arrays. The owner frees the record itself, as FreeGlobalSystem and
// CreateRunSnapshot do.
void FreeRunSnapshot(RunSnapshot* snapshot) {
    if (snapshot == nullptr) return;
    Release(snapshot->states);
    Release(snapshot->constants);
    Release(snapshot->variables);
}

namespace {
void CopyDoubles(double* to, const double* from, int count) {
    if (to != nullptr && from != nullptr && count > 0)
        std::memcpy(to, from, sizeof(double) * static_cast<std::size_t>(count));
}

// Records the time, the next output time (0 when the driver gives none), the last output time,
// states, variables and constants, creating the snapshot on first use.
void SaveSnapshot(GlobalSystem* s, double t, const double* nextOutputTime) {
    CreateRunSnapshot(s);
    RunSnapshot* snapshot = s->snapshot;
    snapshot->time = t;
    snapshot->nextOutputTime = nextOutputTime != nullptr ? *nextOutputTime : 0.0;
    snapshot->lastOutputTime = s->lastOutputTime;
    CopyDoubles(snapshot->states, s->states, s->unknownCount);
    CopyDoubles(snapshot->variables, s->variables, s->variableCount);
    CopyDoubles(snapshot->constants, s->constantValues, s->constantCount);
}

// Does nothing when no snapshot exists. It restores the fields SaveSnapshot wrote and, when the
// driver has a slot for it, writes the next output time back there.
void RestoreSnapshot(GlobalSystem* s, double* nextOutputTime) {
    const RunSnapshot* snapshot = s->snapshot;
    if (snapshot == nullptr) return;
    if (nextOutputTime != nullptr) *nextOutputTime = snapshot->nextOutputTime;
    s->time = snapshot->time;
    s->lastOutputTime = snapshot->lastOutputTime;
    CopyDoubles(s->states, snapshot->states, s->unknownCount);
    CopyDoubles(s->variables, snapshot->variables, s->variableCount);
    CopyDoubles(s->constantValues, snapshot->constants, s->constantCount);
}
}  // namespace

// The variable-step and DAE variants differ only in whose next output time is saved or restored.
void SaveRunSnapshot(GlobalSystem* system, double t) { SaveSnapshot(system, t, IntegrateNextOutputTime(system)); }

void SaveDaeRunSnapshot(GlobalSystem* system, double t) { SaveSnapshot(system, t, DaeNextOutputTime(system)); }

void RestoreRunSnapshot(GlobalSystem* system) { RestoreSnapshot(system, IntegrateNextOutputTime(system)); }

void RestoreDaeRunSnapshot(GlobalSystem* system) { RestoreSnapshot(system, DaeNextOutputTime(system)); }
