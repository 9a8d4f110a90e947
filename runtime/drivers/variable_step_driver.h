// The variable-step integration driver of explicit models: it prepares a run, advances it
// from one time to the next with LSODA, writes an output at every communication time and
// restarts the integrator at every discontinuity. It also installs the residual form of
// the model that the DAE code and the linearisation use.
#pragma once
#include <cstdint>

struct GlobalSystem;

// Prepares a run at t0 (the second time is not used): work arrays, tolerances, statistics,
// the first accepted-point evaluation and output; a stabilizing run solves for its steady
// state. 1 when the run can go on.
int Integrate(GlobalSystem* system, double t0, double unused);
// Advances the run from t to tend: 1 on success (also when a stop request or a coupling
// time request ends the advance early), 0 when the integrator failed.
int IntegrateStep(GlobalSystem* system, double t, double tend);

// The accepted-point evaluation at the start of a run, of every advance and after every
// restart, with the output it writes.
void StartOutput(GlobalSystem* system, int* itol, int* istate, int64_t* discontinuities, int holdFlags[],
                 int writeOutput, int outputAtDiscontinuities, int n, double t, double y[], double* interval,
                 double* nextOutputTime, double derivatives[], double eps, int progressMode, int continuing);

// Residual slots: the model's derivatives minus yp (delta = f(t, y) - yp), and the same
// from the per-state evaluation of one state (installed only for a model that has one).
void ResidualFromModel(GlobalSystem* system, double t, double* y, double* yp, double* delta, int* flag);
void ResidualFromModelForState(GlobalSystem* system, double t, double* y, double* yp, double* delta, int state);
