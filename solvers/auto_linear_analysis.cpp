/*
 * Allocates the per-system analysis state and records the mode, print flag and period set by
 * LASetParam in the current global system's state. The job and timing operations ignore their
 * arguments and report nothing to do, with 1e30 as the next periodic time and -1e30 as the end
 * time.
 */
#include "solvers/auto_linear_analysis.h"

#include <cstdio>

#include "runtime/global_system.h"
#include "runtime/message_path.h"
#include "runtime/vex_alloc.h"

ALAState* CreateALAState() { return static_cast<ALAState*>(VexCalloc(1, sizeof(ALAState))); }

void FreeALAState(ALAState* state) { VexFree(state); }

namespace {

ALAState* Current() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->linearAnalysis : nullptr;
}

}  // namespace

void LASetParam(unsigned mode, int printFlag, double period) {
    if (mode > 1) {
        VexFprintf(stderr, "Invalid value for Automatic Linear analysis mode in LASetParam\n");
        SystemExit(1);
        return;
    }
    ALAState* state = Current();
    // Without a current system or state the settings are dropped.
    if (state == nullptr) return;
    state->active = static_cast<int>(mode);
    // Turning the analysis off clears the print flag and keeps the previous period.
    state->printFlag = mode == 1 ? printFlag : 0;
    if (mode == 1) state->period = period;
}

int ALA_IsActive() { return 0; }

// Both act only on an active analysis.
void ALA_Init(double, double) {}

void ALA_End() {}

int ALA_NoPeriodicJobs() { return 0; }

int ALA_StepTrigger(double /*t*/) { return 0; }

int ALA_PeriodicDue(double /*t*/) { return 0; }

double ALA_NextPeriodicTime() { return 1e30; }

double ALA_AdvancePeriodicTime() { return 1e30; }

double ALA_GetEndTime() { return -1e30; }

void ALA_DoJob(int /*kind*/, GlobalSystem* /*system*/, int /*nu*/, double /*t*/, double* /*y*/, double* /*yp*/) {}

void ALA_Rollback(double /*t*/) {}

void ALA_LogJobs() {}
