/*
 * Keeps each model instance's life-cycle status in system->modelStatus. VEXCheckOperation tests an
 * operation against it before the work runs, and VEXChangeStatus derives, announces and stores the
 * status that follows from the operation's result. Any tests a mask where several statuses allow
 * an operation, and equality is used where exactly one does. A step must pass through both calls
 * in that order: the check sets the inside-step bit, and storing the new status afterwards clears
 * it.
 */
#include "model/api/model_status.h"

#include <cstdio>

#include "model/api/model_symbols.h"
#include "runtime/system/message_path.h"

namespace {

// Statuses from which the model has data to end: set up or later, not terminated.
constexpr uint32_t kMaskStarted = 0x4000009e;
// Statuses in which the model has been initialised.
constexpr uint32_t kMaskInitialised = 0x9c;

bool Any(uint32_t status, uint32_t mask) { return (status & mask) != 0; }

// kOpSetUp passes only in exactly kStatusInstantiated, while kOpTerminate passes in any status
// sharing a bit with kMaskStarted, failed included.
bool Allowed(uint32_t status, int operation) {
    switch (operation) {
        case kOpFree: return Any(status, kStatusInstantiated | kStatusTerminated | kStatusError);
        case kOpSetUp:
        case kOpSetFileNames: return status == kStatusInstantiated;
        case kOpInitialise:
        case kOpSetSolverOptions:
        case kOpSetOptions:
        case kOpSetGlobalParams: return status == kStatusSetUp;
        case kOpTerminate:
        case kOpGetSolverOptions:
        case kOpGetOptions:
        case kOpGetValues: return Any(status, kMaskStarted);
        // This is the started mask without the failed bit, so values can no longer be set once a
        // run has failed.
        case kOpSetValues: return Any(status, 0x9e);
        case kOpRequestStop: return Any(status, 0xf);
        case kOpStart: return status == kStatusInitialised;
        case kOpStep:
        // Tested with Any so that a running status still carrying the inside-step bit passes.
        case kOpEvaluate: return Any(status, kStatusRunning);
        case kOpAlways: return true;
        default: return false;  // instantiate, 6 and anything above 18 are never checked in
    }
}

// Ending the model when it falls into the error state must not let a stop escape.
void TerminateQuietly(GlobalSystem* system) {
    SetGlobalSystem(system);
    // VexGuard catches a stop raised inside ModelTerminate, and its return value is ignored.
    VexGuard(system, [&] { ModelTerminate(system); });
}

}  // namespace

int VEXCheckOperation(GlobalSystem* system, int operation) {
    if (system == nullptr) return operation == kOpAlways ? 0 : kResultRefused;
    if (!Allowed(system->modelStatus, operation)) return kResultRefused;
    if (operation == kOpStep) system->modelStatus |= kStatusInsideStep;
    return 0;
}

int VEXChangeStatus(GlobalSystem* system, int operation, int result) {
    if (system == nullptr) return kResultRefused;
    uint32_t current = system->modelStatus;
    uint32_t next = current;
    // An orderly stop is a -2 result with no exit code set; a step or evaluation ending that way
    // reports 0 and the status kStatusEndedEarly.
    const bool orderlyStop = result == kResultStopped && system->exitCode == 0;
    switch (operation) {
        case kOpInstantiate: next = result == 0 ? kStatusInstantiated : kStatusError; break;
        case kOpSetUp: next = result == 0 ? kStatusSetUp : kStatusError; break;
        case kOpInitialise: next = result == 0 ? kStatusInitialised : kStatusFailed; break;
        case kOpTerminate:
            if (result == 0) {
                next = kStatusTerminated;
            } else {
                // Terminated first, so that the error state neither ends the model again
                // nor announces a failure.
                system->modelStatus = current = kStatusTerminated;
                next = kStatusError;
            }
            break;
        case kOpStep:
            if (result == 0) {
                // A stop requested during the step turns running into stopped, and the request is
                // cleared either way.
                next = system->stopRequested ? kStatusStopped : kStatusRunning;
                system->stopRequested = 0;
            } else if (orderlyStop) {
                next = kStatusEndedEarly;
                system->stopRequested = 0;
                result = 0;
            } else {
                next = kStatusFailed;
            }
            next &= ~static_cast<uint32_t>(kStatusInsideStep);
            break;
        case kOpStart: next = result == 0 ? kStatusRunning : kStatusFailed; break;
        case kOpEvaluate:
            if (orderlyStop) {
                next = kStatusEndedEarly;
                result = 0;
            } else if (result != 0) {
                next = kStatusFailed;
            }
            break;
        default: break;
    }
    // After a step, current still carries the inside-step bit, so next always differs from it and
    // storing next clears the bit. An evaluation that returned 0 keeps next equal to current and
    // changes nothing.
    if (next != current) {
        // Instantiate and set-up failures start from statuses outside kMaskStarted, so they reach
        // the error state without ending the model.
        if (next == kStatusError && Any(current, kMaskStarted)) TerminateQuietly(system);
        if (next == kStatusFailed || next == kStatusError) {
            if (Any(current, kMaskInitialised))
                VexFprintf(stderr, "Quorin Vexlab model: simulation failed.\n");
            else if (current == kStatusSetUp)
                VexFprintf(stderr, "Quorin Vexlab model: initialization failed.\n");
        } else if (next == kStatusInitialised) {
            VexPrintf("Quorin Vexlab model: initialization done.\n");
        } else if (next == kStatusTerminated) {
            VexPrintf("Quorin Vexlab model: simulation terminated.\n");
        } else if (next == kStatusRunning && current == kStatusInitialised) {
            VexPrintf("Quorin Vexlab model: simulation started.\n");
        }
        system->modelStatus = next;
    }
    // Any call that leaves the status at error reports -10000, including kOpFree or kOpAlways run
    // while it was already there.
    return system->modelStatus == kStatusError ? kResultError : result;
}

uint32_t VEXGetStatus(GlobalSystem* system) { return system != nullptr ? system->modelStatus : 0; }
