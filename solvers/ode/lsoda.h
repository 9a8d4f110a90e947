// The variable-step integrator of explicit models: LSODA (Adams orders 1-12 with functional
// iteration, BDF orders 1-5 with a chord Newton iteration, automatic switching between them
// from stiffness estimates) over a Nordsieck history, with the runtime's additions: the
// discontinuity check after every accepted step and the events it finds (lsoda_events.*),
// panic step reductions, tightened tolerances after every (re)start, per-state Jacobian
// columns and dense or sparse iteration matrices.
//
// Every array is 0-based; the history yh holds 13 columns of neq doubles, column j being
// h^j/j! times the j-th derivative. Coefficient tables keep the 1-based (row, order)
// layout of the method's coefficient routine.
#pragma once
#include <cstdint>

struct GlobalSystem;
struct SparseMatrix;

struct LsodaWork {
    int nq;
    int maxord;
    int nqu;
    int meth;  // 1 Adams, 2 BDF
    int panicProblem;
    int ipup;
    int ierpj;
    int kflag;
    int miter;  // 0 functional iteration, 2 finite-difference Jacobian
    int jstart;
    int msbp;
    int mxncf;
    double h;
    double hu;
    double hmin;
    double h0;
    double tn;
    double rc;
    double uround;
    double crate;
    double el0;
    double hmxi;
    double ccmax;
    double elco[13][13];  // elco[q - 1][i - 1]: coefficient i of order q
    double el[13];
    double tesco[12][3];  // tesco[q - 1][k - 1]
    int stepsSinceStart;
    int nst;
    int ialth;
    int nslp;
    double rmax;
    double hold;
    int fullEvalJacobian;
    int neq;
    int acceptedPointEval;
    int consecutiveRestarts;
    int lateDiscontinuityWarnings;
    int stepsSincePanic;
    int panicRetry;
    int consecutivePanics;
    int illegalInputs;
    int ntrep;
    double* jacColumn;  // neq doubles
    double* evalCopy;   // neq doubles
    double tsw;
    double pdnorm;
    int jtyp;
    int mused;
    int mxordn;
    int mxords;
    double pdest;
    double pdlast;
    double ratio;
    double cm1[12];
    double cm2[5];
    int icount;
    int irflag;
};

// One call advances the solution at most to the next output time *tout (see the table of
// arguments in the documentation of the driver). istate in: 1 start, 2 continue, 3
// continue after changed tolerances; out: 2 success, -2 too much accuracy, -3 illegal
// input, -4 repeated error-test failures, -5 repeated corrector failures, -8 repeated panic
// step reductions; unchanged after a stop request.
void lsoda(GlobalSystem* system, SparseMatrix* jac, int* neq, double* y, double* t, double* tout, double* tlimit,
           double* tend, int* itol, double* rtol, double* atol, int* istate, double* yh, double* yout, double* acor,
           double* ewt, double* savf, int64_t* adamsSteps, int64_t* bdfSteps, int* stepCount, int* secondCounter,
           double* minStep, double* maxStep, int* evalFlag, double* interval, int* outputAtDiscontinuities,
           double* hmax, int* methodRequest, int* holdFlags, int* stepDone, int acceptedPointEval,
           int* smoothEventReturn, double* continueTime, LsodaWork* work);

// k-th derivative of the interpolating polynomial at t into dky; iflag -1 for a bad k.
void intdy(int* neq, double* t, int* k, double* yh, double* dky, int* iflag, LsodaWork* work);
// Method coefficients: meth 1 Adams orders 1-12, meth 2 BDF orders 1-5, in the layout
// elco(13, 12) and tesco(3, 12), column-major.
void cfode(int meth, double* elco, double* tesco);
// Reciprocal error weights 1/(atol(i) + rtol(i)|ycur(i)|); with tighten each tolerance is
// taken as at most 1e-10. A weight <= 0 stops the run.
void ewset(int* neq, double* rtol, double* atol, double* ycur, double* ewt, int tighten, double t);
// Derivatives at (t, y) into f; with acceptedPointEval (and a flag other than 0 and 5) the
// model runs as at an accepted point on a copy of y, and a state it changes during a check
// turns the flag into 3.
void lsodaderiv(GlobalSystem* system, double* f, double* y, double t, int* evalFlag, int acceptedPointEval,
                double* copy);

// Process-wide marks read by the driver.
void ForceFinalCall();
int IsFinalCallForced();
void ClearIntegratorMark();
int IntegratorMark();
