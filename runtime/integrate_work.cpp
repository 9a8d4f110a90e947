/*
 * Frees the variable-step driver's work record and reads or writes the next output time and final
 * time kept in it. The record hangs from system->integrationWork, and the DAE accessors read that
 * same slot, so they see whichever driver's record is there. Getters return 1e-30 when there is no
 * system or no work, and setters then do nothing.
 */
#include "runtime/integrate_work.h"

#include <initializer_list>

#include "runtime/global_system.h"
#include "runtime/vex_alloc.h"
#include "solvers/lsoda.h"
#include "solvers/sparse_matrix.h"

// Frees the arrays, the sparse Jacobian and the LSODA record's own arrays before the records, then
// clears the slot so later calls see no work.
void FreeIntegrateWork(GlobalSystem* system) {
    IntegrateWork* work = system->integrationWork;
    if (work == nullptr) return;
    for (double* array : {work->correction, work->derivativeWork, work->errorWeights, work->absoluteTolerances,
                          work->relativeTolerances, work->outputDerivatives})
        VexFree(array);
    VexFree(work->holdFlags);
    FreeSparseMatrix(work->jacobian);
    if (work->lsoda != nullptr) {
        VexFree(work->lsoda->jacColumn);
        VexFree(work->lsoda->evalCopy);
        VexFree(work->lsoda);
    }
    VexFree(work);
    system->integrationWork = nullptr;
}

// Releases only the record pointer and clears the slot, as the DAE record is freed here without
// inner arrays.
void FreeDIntegrateWork(GlobalSystem* system) {
    VexFree(system->integrationWork);
    system->integrationWork = nullptr;
}

double* IntegrateNextOutputTime(GlobalSystem* system) {
    return system->integrationWork != nullptr ? &system->integrationWork->nextOutputTime : nullptr;
}

double* DaeNextOutputTime(GlobalSystem* system) { return IntegrateNextOutputTime(system); }

double GetNextOutputTime(GlobalSystem* system) {
    const double* next = system != nullptr ? IntegrateNextOutputTime(system) : nullptr;
    // 1e-30 is returned when there is no work record to read.
    return next != nullptr ? *next : 1e-30;
}

void SetNextOutputTime(GlobalSystem* system, double t) {
    double* next = system != nullptr ? IntegrateNextOutputTime(system) : nullptr;
    if (next != nullptr) *next = t;
}

void SetIntegrateFinalTime(GlobalSystem* system, double t) {
    // The final time is written only when work exists; no system or no work leaves nothing
    // changed.
    if (system != nullptr && system->integrationWork != nullptr) system->integrationWork->finalTime = t;
}

double GetDaeNextOutputTime(GlobalSystem* system) {
    const double* next = system != nullptr ? DaeNextOutputTime(system) : nullptr;
    return next != nullptr ? *next : 1e-30;
}

void SetDaeNextOutputTime(GlobalSystem* system, double t) {
    double* next = system != nullptr ? DaeNextOutputTime(system) : nullptr;
    if (next != nullptr) *next = t;
}

void SetDaeFinalTime(GlobalSystem* system, double t) {
    if (system != nullptr && system->integrationWork != nullptr) system->integrationWork->finalTime = t;
}
