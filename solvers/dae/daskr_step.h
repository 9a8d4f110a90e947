// One step of the DASKR integrator: the fixed-leading-coefficient BDF coefficients, the
// prediction, the corrector (the nonlinear-solver routine handed in), the local error
// test and the choice of the next order and step, as published; then the runtime's
// discontinuity protocol: after each accepted step the model is checked with the
// discontinuity-check flag, and a discontinuity found there is located by bisection on the
// interpolant (a time event at its announced time) and reported with IDID 4.
//
// Restarts are counted for the process: a discontinuity found at the first check after
// the previous one is a consecutive restart; the second switches the forced state copy on
// (off again after a discontinuity found three or more steps after a restart) and the
// twentieth stops the run.
#pragma once
#include <cstdint>

#include "solvers/dae/daskr_newton.h"

struct GlobalSystem;

// idid: 1 step accepted, 4 accepted and a discontinuity located (y, yprime at the right
// end of its bracket, which is also *discontinuityTime; tBefore, yBefore, ypBefore at the
// left end), negative on failure. x (= TN) stays at the end of the accepted step.
// smallestStep, largestStep and stepsPerOrder may be null.
void ddstp(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, DaskrJacobian jac,
           DaskrPreconditionerSolve psol, double* h, double* wt, double* vt, int* jstart, int* idid, double* rpar,
           int* ipar, double* phi, double* savr, double* delta, double* e, double* wm, int* iwm, double* alpha,
           double* beta, double* gamma, double* psi, double* sigma, double* cj, double* cjold, double* hold, double* s,
           double* hmin, double* uround, double* epli, double* sqrtn, double* rsqrtn, double* epcon, int* iphase,
           int* jcalc, int* jflg, int* k, int* kold, int* ns, int* nonneg, int* ntype, DaskrNonlinearSolver nls,
           double* discontinuityTime, double* smallestStep, double* largestStep, int64_t* stepsPerOrder,
           double* tout, double* tBefore, double* yBefore, double* ypBefore);
