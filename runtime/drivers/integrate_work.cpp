/*
 * Releases the variable-step driver's work and reads or writes its next output time and final
 * time. Every accessor goes through ExplicitWork, which yields nothing when the system has no work
 * or when the shared slot holds the DAE drivers' record. The accessors therefore never touch that
 * record.
 */
#include "runtime/drivers/integrate_work.h"

#include <initializer_list>

#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/linear/sparse_matrix.h"
#include "solvers/ode/lsoda.h"

void FreeIntegrateWork(GlobalSystem* system) {
    IntegrateWork* work = system->integrationWork;
    if (work == nullptr) return;
    for (double* array : {work->correction, work->derivativeWork, work->errorWeights, work->absoluteTolerances,
                          work->relativeTolerances, work->outputDerivatives})
        VexFree(array);
    VexFree(work->holdFlags);
    FreeSparseMatrix(work->jacobian);
    // The LSODA record's own buffers are freed before the record that holds them. The slot is
    // cleared last, so a second call returns at once.
    if (work->lsoda != nullptr) {
        VexFree(work->lsoda->jacColumn);
        VexFree(work->lsoda->evalCopy);
        VexFree(work->lsoda);
    }
    VexFree(work);
    system->integrationWork = nullptr;
}

// Null as well when the slot holds the DAE drivers' work.
static IntegrateWork* ExplicitWork(GlobalSystem* system) {
    return system != nullptr && !system->integrationWorkIsDae ? system->integrationWork : nullptr;
}

// Hands out the address of the cell so the run snapshot can read and restore it in place.
double* IntegrateNextOutputTime(GlobalSystem* system) {
    IntegrateWork* work = ExplicitWork(system);
    return work != nullptr ? &work->nextOutputTime : nullptr;
}

double GetNextOutputTime(GlobalSystem* system) {
    const double* next = IntegrateNextOutputTime(system);
    return next != nullptr ? *next : 1e-30;
}

void SetNextOutputTime(GlobalSystem* system, double t) {
    double* next = IntegrateNextOutputTime(system);
    if (next != nullptr) *next = t;
}

void SetIntegrateFinalTime(GlobalSystem* system, double t) {
    IntegrateWork* work = ExplicitWork(system);
    if (work != nullptr) work->finalTime = t;
}
