// Work records of the variable-step driver and of the DAE drivers. Both hang from the
// same slot of the system; a run uses one or the other.
#pragma once

struct GlobalSystem;

struct IntegrateWork {
    double nextOutputTime;
};

void FreeIntegrateWork(GlobalSystem* system);
void FreeDIntegrateWork(GlobalSystem* system);
// Next output time of each driver, for the run snapshot; null when the driver has no work.
double* IntegrateNextOutputTime(GlobalSystem* system);
double* DaeNextOutputTime(GlobalSystem* system);
