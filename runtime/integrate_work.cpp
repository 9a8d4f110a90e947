#include "runtime/integrate_work.h"

#include "runtime/global_system.h"
#include "runtime/vex_alloc.h"

void FreeIntegrateWork(GlobalSystem* system) {
    VexFree(system->integrationWork);
    system->integrationWork = nullptr;
}

double* IntegrateNextOutputTime(GlobalSystem* system) {
    return system->integrationWork != nullptr ? &system->integrationWork->nextOutputTime : nullptr;
}
