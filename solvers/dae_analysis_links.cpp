/*
 * Answers the DAE code's linear-analysis queries with fixed values. No analysis is active, due and
 * periodic times are never reached, and the job, rollback, logging, suspend and resume calls do
 * nothing. Only the storage choice and the zero-column test compute anything.
 */
#include "solvers/dae_analysis_links.h"

#include "runtime/global_system.h"

namespace {
// -1 until the first query. After that the choice is kept for the process.
int g_sparseChoice = -1;
}  // namespace

int LASpecIsActive() { return 0; }

double LAGetDueTime(double) { return 1e30; }

int UseSparseMatrices() {
    if (g_sparseChoice < 0) {
        const GlobalSystem* s = GetGlobalSystem();
        // Without a system, dense storage is chosen.
        g_sparseChoice = s != nullptr && s->unknownCount > 50 ? 1 : 0;
    }
    return g_sparseChoice;
}

int LAColumnIsZero(int c, const double* v) {
    for (int i = 0; i < c; ++i)
        if (v[i] != 0.0) return 0;
    return 1;
}

int ALA_NoPeriodicJobs() { return 1; }
int ALA_StepTrigger(double) { return 0; }
int ALA_PeriodicDue(double) { return 0; }
double ALA_NextPeriodicTime() { return 1e30; }
double ALA_AdvancePeriodicTime() { return 1e30; }
double ALA_GetEndTime() { return -1e30; }
void ALA_DoJob(int, GlobalSystem*, int, double, double*, double*) {}
void ALA_Rollback(double) {}
void ALA_LogJobs() {}
void ALA_Suspend() {}
void ALA_Resume() {}
