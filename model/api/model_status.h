// The model interface's status machine: the life-cycle status of a model instance, the
// operations checked against it, the result codes of the interface and the guarded entry
// that every life-cycle entry follows.
#pragma once
#include <cstdint>

#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"

enum ModelStatus : uint32_t {
    kStatusNone = 0,
    kStatusInstantiated = 1,
    kStatusSetUp = 2,
    kStatusInitialised = 4,
    kStatusRunning = 8,
    kStatusStopped = 16,  // a step ended after a stop request
    kStatusTerminated = 32,
    kStatusInsideStep = 0x40,  // only ever added to running
    kStatusEndedEarly = 128,   // an orderly stop of the model
    kStatusFailed = 0x40000000,
    kStatusError = 0x80000000,
};

enum ModelOperation : int {
    kOpInstantiate = 0,
    kOpFree = 1,
    kOpSetUp = 2,
    kOpInitialise = 3,
    kOpTerminate = 4,
    kOpStep = 5,
    kOpSetSolverOptions = 7,
    kOpGetSolverOptions = 8,
    kOpSetOptions = 9,
    kOpGetOptions = 10,
    kOpSetGlobalParams = 11,  // also values of entries that are not linked
    kOpSetValues = 12,
    kOpGetValues = 13,
    kOpAlways = 14,
    kOpRequestStop = 15,
    kOpSetFileNames = 16,
    kOpStart = 17,
    kOpEvaluate = 18,
};

enum ModelResultCode : int {
    kResultOk = 0,
    kResultRefused = -1,
    kResultStopped = -2,
    kResultNullOrMemory = -100,
    kResultBadEntry = -101,
    kResultParameters = -200,
    kResultUnknownOption = -300,
    kResultDataBlock = -401,
    kResultSystem = -402,
    kResultRunParameters = -500,
    kResultStartFailed = -600,
    kResultStepFailed = -700,
    kResultError = -10000,
};

// 0 when the operation is allowed in the system's status, -1 when not; a null system
// allows only kOpAlways. An allowed step marks the status inside-a-step.
int VEXCheckOperation(GlobalSystem* system, int operation);
// Computes, stores and announces the status after an operation with its result; returns
// the entry's final result (-10000 in the error state, 0 for an orderly stop of a step or
// an evaluation, else result). -1 for a null system.
int VEXChangeStatus(GlobalSystem* system, int operation, int result);
// The status; 0 for a null system.
uint32_t VEXGetStatus(GlobalSystem* system);

// The guarded entry: makes the system current, checks the operation (-1 at once when
// refused), runs work with the system's jump buffer armed (a stop gives -2) and returns
// the status change of the operation with work's result.
template <class Work>
int VEXGuardedEntry(GlobalSystem* system, int operation, Work&& work) {
    SetGlobalSystem(system);
    if (VEXCheckOperation(system, operation) != 0) return kResultRefused;
    int result = 0;
    if (VexGuard(system, [&] { result = work(); }) != 0) result = kResultStopped;
    return VEXChangeStatus(system, operation, result);
}
