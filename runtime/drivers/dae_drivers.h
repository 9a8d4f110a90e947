// Run drivers of implicit models, the counterparts of the variable-step driver: a
// stabilized or consistent starting point (StabilizingRun), an advance from t to a target
// time between communication times (DIntegrateStep), and a whole run from t to tend with
// its own process-wide work (DIntegrateRun). Each discontinuity the integrator locates ends
// its step; the run restarts from consistent values at its right end.
//
// They keep the integrator's conventions: an info vector of options, the work arrays with
// their lengths, rwork(1) the stop time, rwork(2) the maximum step, and the result code
// idid. nd is the number of states (the first unknowns), n the number of unknowns;
// algebraicFlags(i) non-zero marks an algebraic unknown after the states, whose value the
// consistent start solves for; options and copyMode go to the consistent start as they are.
// Positions of the argument lists that the drivers do not read are left unnamed.
#pragma once
#include <cstdint>

struct GlobalSystem;
struct SparseMatrix;

// The DAE drivers' work, in the system's integration-work slot.
struct DIntegrateWork {
    double span;        // final time minus the time of the stabilizing run
    double startTime;   // time of the stabilizing run
    double nextOutput;  // next communication time
    double* maxStep;    // run statistics: largest and smallest step used
    double* minStep;
    int info[21];  // info(k) in info[k - 1]; the 21st counts the consistent start's failures
    int lrw;
    int liw;
    int64_t* discontinuities;  // run statistics
    int64_t* bdfSteps;
    int64_t* adamsSteps;
    int* iwork;
    int* ipar;   // 30 integers of the Krylov integrator's preconditioner
    int* jroot;  // 1
    double finalTime;
    SparseMatrix* jac;  // n x n iteration matrix
    double* rwork;
    double* rpar;  // 4
    double* yBefore;
    double* ypBefore;
    double* atol;
    double* rtol;
    int size;        // n the arrays were made for
    int iworkSize;   // allocated lengths of iwork and rwork
    int rworkSize;
};

// The work of the system, null when it has none (or holds the explicit driver's).
DIntegrateWork* GetDIntegrateWork(GlobalSystem* system);

int StabilizingRun(GlobalSystem* system, int nd, double t, double tend, double, double* y, double* yp, double hmax,
                   int n, int*, double, double*, int, int liw, int lrw, int, int options, int, int copyMode,
                   int* algebraicFlags);
// 1 when the advance ended normally, 0 when the integrator failed. The work must exist.
int DIntegrateStep(GlobalSystem* system, int nd, double t, double tout, double interval, double* y, double* yp,
                   double hmax, int n, int*, double, double*, int outputAtDiscontinuities, int, int, int, int options,
                   int progressMode, int copyMode, int consistentStart, int* algebraicFlags, int* stopFlag);
// 1 when the last result code is not negative, else 0.
int DIntegrateRun(GlobalSystem* system, int nd, double t, double tend, double, double* y, double* yp, double hmax,
                  int n, int* iworkDirect, double eps, double* rtol, double* atol, int outputAtDiscontinuities, int liw,
                  int lrw, int, int options, int progressMode, int copyMode, int* algebraicFlags);
