// Work records of the variable-step driver and of the DAE drivers. Both hang from the
// same slot of the system; a run uses one or the other. The DAE drivers' record and the
// functions on it are theirs (runtime/drivers/dae_drivers.*).
#pragma once
#include <cstdint>

struct GlobalSystem;
struct SparseMatrix;
struct LsodaWork;

// The variable-step driver's work (n the explicit state count): LSODA's arrays and cells
// that live from one advance to the next. Created by the first Integrate of a system and
// kept until the system is freed; later runs refill it.
struct IntegrateWork {
    double* correction;          // n, LSODA's acor
    double* derivativeWork;      // n, LSODA's savf
    double* errorWeights;        // n
    int32_t* holdFlags;          // n, set at every accepted point
    double* absoluteTolerances;  // n
    double* relativeTolerances;  // n
    double machineEpsilon;
    double finalTime;
    SparseMatrix* jacobian;     // n x n, dense or sparse
    double* outputDerivatives;  // n: derivatives at accepted and output points
    int32_t methodRequest;
    double continueTime;
    int32_t smoothEventReturn;
    int32_t toleranceForm;  // LSODA's itol
    int64_t* discontinuities;
    int64_t* adamsSteps;
    int64_t* bdfSteps;
    int32_t stepDone;
    int32_t stepCount;
    double nextOutputTime;
    double* minimumStep;
    double* maximumStep;
    int32_t secondCounter;
    LsodaWork* lsoda;
    int32_t size;  // n the arrays were made for
};

void FreeIntegrateWork(GlobalSystem* system);
void FreeDIntegrateWork(GlobalSystem* system);
// Next output time of each driver, for the run snapshot; null when the driver has no work.
double* IntegrateNextOutputTime(GlobalSystem* system);
double* DaeNextOutputTime(GlobalSystem* system);

// The variable-step driver's next output time, 1e-30 without work; the setters write only
// when the work exists.
double GetNextOutputTime(GlobalSystem* system);
void SetNextOutputTime(GlobalSystem* system, double t);
void SetIntegrateFinalTime(GlobalSystem* system, double t);

// The DAE driver's next output time, 1e-30 without work; the setters write only when the
// work exists.
double GetDaeNextOutputTime(GlobalSystem* system);
void SetDaeNextOutputTime(GlobalSystem* system, double t);
void SetDaeFinalTime(GlobalSystem* system, double t);
