#include "runtime/integrate_work.h"

#include "runtime/global_system.h"
#include "runtime/vex_alloc.h"

void FreeIntegrateWork(GlobalSystem* system) {
    VexFree(system->integrationWork);
    system->integrationWork = nullptr;
}

void FreeDIntegrateWork(GlobalSystem* system) {
    VexFree(system->integrationWork);
    system->integrationWork = nullptr;
}

double* IntegrateNextOutputTime(GlobalSystem* system) {
    return system->integrationWork != nullptr ? &system->integrationWork->nextOutputTime : nullptr;
}

double* DaeNextOutputTime(GlobalSystem* system) { return IntegrateNextOutputTime(system); }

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
