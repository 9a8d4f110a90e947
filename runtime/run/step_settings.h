// Time window, tolerances, step limits and the communication interval of a run, read by
// the integrators and adjusted by submodels through the current system.
#pragma once

struct GlobalSystem;

// Time window.
double GetStartTime();
void SetStartTime(double t);
double GetFinalTime();
void SetFinalTime(double t);
double GetPrintInterval(GlobalSystem* system);

// Step settings.
void SetInitialStep(double h);
double GetInitialStep(GlobalSystem* system);
int setmaxstep(double* h);
void setintol(double* tol, int* type);
void SetErrorTestMode(double* state, unsigned mode);
void FillTolerances(GlobalSystem* system, double atol[], double rtol[], int n);
void GetTolerancesAndMaxStep(GlobalSystem* system, double* atol, double* rtol, double* hmax);

// Communication interval.
void SetCommunicationInterval(double h);
void InitCommunicationInterval(GlobalSystem* system);
double GetCommunicationInterval();
void AdjustNextOutputTime(GlobalSystem* system, double t, double* interval, double* nextOutputTime, double tol);

// Solver option 32, handed to the integrators unchanged.
void SetSolverOption32(GlobalSystem* system);
int GetSolverOption32(GlobalSystem* system);

// Conversion of the co-simulation interface's run settings.
void LoadCosimRunParameters(const int settings[11], int runIntegers[8], const double settingsReals[3],
                            double runReals[3]);

