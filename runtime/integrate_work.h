// Work records of the variable-step driver and of the DAE drivers. Both hang from the
// same slot of the system; a run uses one or the other. The DAE drivers' record and the
// functions on it are theirs (solvers/dae_drivers.*).
#pragma once

struct GlobalSystem;

struct IntegrateWork {
    double nextOutputTime;
    double finalTime;
};

void FreeIntegrateWork(GlobalSystem* system);
void FreeDIntegrateWork(GlobalSystem* system);
// Next output time of each driver, for the run snapshot; null when the driver has no work.
double* IntegrateNextOutputTime(GlobalSystem* system);
double* DaeNextOutputTime(GlobalSystem* system);

// The DAE driver's next output time, 1e-30 without work; the setters write only when the
// work exists.
double GetDaeNextOutputTime(GlobalSystem* system);
void SetDaeNextOutputTime(GlobalSystem* system, double t);
void SetDaeFinalTime(GlobalSystem* system, double t);
