// DASKR: variable-order (1 to 5), variable-step backward differentiation in
// fixed-leading-coefficient form for implicit models G(t, y, y') = 0, with a direct
// (dense or banded iteration matrix) or a preconditioned restarted GMRES linear solver,
// consistent initial conditions, inequality constraints and root finding. Residuals come
// from the system's residual slot, the evaluation flag of every call in IPAR(20).
//
// What this version adds to the published method: after every accepted step the model is
// checked for a discontinuity, which is located by bisection on the interpolant and
// returned with IDID 4 (its right end in T; the time, Y and Y' just before it in the
// before-discontinuity arguments); a discontinuity located beyond TOUT is delivered by a
// later call; a continuation call with TOUT = T returns 3 at once; dense finite-difference
// columns come from the per-unknown residual slot, their smallest increment the error
// weight itself; a non-finite Newton correction is a recoverable convergence failure; the
// Krylov method always uses the incomplete-LU preconditioner (solvers/linear/ilu_preconditioner.h)
// and marks its predictor residual as a Jacobian evaluation; step statistics go to the
// caller's cells.
//
// Arrays follow the published layout, positions from 1 (INFO(k) is info[k - 1]).
// INFO: 1 call state (0 first, 1 continuation, -1 after an error), 2 vector tolerances,
// 3 return after every step, 4 TSTOP = RWORK(1), 5 Jacobian routine (direct), 6 banded
// (ML = IWORK(1), MU = IWORK(2)), 7 HMAX = RWORK(2), 8 H0 = RWORK(3), 9 MAXORD = IWORK(3),
// 10 constraints (1 IWORK(41..), 2 nonnegativity, 3 both), 11 initial conditions (1 the
// algebraic values and differential derivatives, 2 Y from Y'), 12 Krylov, 13 Krylov
// settings in IWORK(24..26) and RWORK(10), 14 stop after the initial conditions, 15 the
// preconditioner is set up, 16 algebraic unknowns out of the error test, 17
// initial-condition controls in IWORK(32..35), RWORK(14), RWORK(15), 18 their trace level.
// IWORK: 3 MAXORD, 4 matrix type, 5 JCALC, 6 IPHASE, 7 K, 8 KOLD, 9 NS, 10 NST at the start
// of the call, 11 NST, 12 NRE, 13 NJE, 14 NETF, 15 NCFN, 16 NCFL, 17 LENIW, 18 LENRW,
// 19 NNI, 20 NLI, 21 NPS, 22 LENPD, 23 MITER, 24 MAXL, 25 KMP, 26 NRMAX, 27 LENWP,
// 28 LENIWP, 29 LOCWP, 30 LCIWP, 31 KPRIN, 32-35 MXNIT, MXNJ, MXNH, LSOFF, 36 NRTE,
// 37 IRFND, from 41 the constraints, then ID (+1 differential, -1 algebraic), then pivots
// or the preconditioner's integers.
// RWORK: 1 TSTOP, 2 HMAX, 3 H, 4 TN, 5 CJ, 6 CJOLD, 7 HOLD, 8 S, 9 UROUND, 10 EPLI,
// 11 SQRTN, 12 RSQRTN, 13 EPCON, 14 STPTOL, 15 EPINIT, 21-50 the step coefficients,
// 51 T0, 52 TLAST, from 61 the vectors.
//
// IDID: 1 step taken, 2 TSTOP, 3 TOUT, 4 discontinuity located (or initial conditions done
// with INFO(14)), 5 root; -1 500 steps in this call, -2 too much accuracy, -3 a weight not
// positive, -5 preconditioner set-up failures, -6 error test, -7 corrector, -8 singular
// matrix, -9 corrector and error test, -10 illegal state value, -11 unrecoverable residual,
// -12 initial conditions, -13 preconditioner solve, -14 Krylov iteration, -15 solver type,
// -33 illegal input. A call with INFO(1) = -1 stops the run, as does a second illegal call
// in a row.
//
// The saved state (scalars only) is process-wide: one integration at a time.
#pragma once
#include <cstdint>

#include "solvers/linear/ilu_preconditioner.h"

struct GlobalSystem;

// Direct method, INFO(5) = 1: PD (zeroed) = dG/dy + cj dG/dy'.
using DaskrJacobian = void (*)(double* t, double* y, double* yprime, double* pd, double* cj, double* rpar, int* ipar);
// Preconditioner solve: b = P^-1 b; ier 0, > 0 recoverable, < 0 not.
using DaskrPreconditionerSolve = void (*)(int* neq, double* t, double* y, double* yprime, double* savr, double* wk,
                                          double* cj, double* wght, double* wp, int* iwp, double* b, double* eplin,
                                          int* ier, double* rpar, int* ipar);
// Root functions: rval(1..nrt) at (t, y, y').
using DaskrRootFunction = void (*)(int* neq, double* t, double* y, double* yprime, int* nrt, double* rval,
                                   double* rpar, int* ipar);

// jac serves the direct method with INFO(5) = 1 only; psol the initial-condition norm of
// the Krylov method (ILUSolve when null); rt only when nrt > 0. smallestStep, largestStep
// and stepsPerOrder (5 counters) may be null; tBefore, yBefore and ypBefore are filled
// when a discontinuity is located. Returns 0; the result is in idid.
int ddaskr(GlobalSystem* system, int* neq, double* t, double* y, double* yprime, double* tout, int* info,
           double* rtol, double* atol, int* idid, double* rwork, int* lrw, int* iwork, int* liw, double* rpar,
           int* ipar, DaskrJacobian jac, DaskrPreconditionerSolve psol, DaskrRootFunction rt, int* nrt, int* jroot,
           double* smallestStep, double* largestStep, int64_t* stepsPerOrder, double* tBefore, double* yBefore,
           double* ypBefore);

// Residual wrappers: the system's residual slot with the evaluation flag in IPAR(20)
// (dres) or a flag of 1 (dres1); ires is set to 0.
void dres(GlobalSystem* system, double* t, double* y, double* yprime, double* cj, double* delta, int* ires,
          double* rpar, int* ipar);
void dres1(GlobalSystem* system, double* t, double* y, double* yprime, double* cj, double* delta, int* ires);

// wt(i) = rtol(i) |y(i)| + atol(i) (the first components for all i when iwt is 0).
void ddawts(int* neq, int* iwt, double* rtol, double* atol, double* y, double* wt);
// ier = the first i with wt(i) <= 0 (wt unchanged), else wt inverted and ier = 0.
void dinvwt(int* neq, double* wt, int* ier);
// Root mean square of v(i) rwt(i), scaled by its largest term.
double ddwnrm(int* neq, double* v, double* rwt, double* rpar, int* ipar);
// Solution and derivative at tout from the differences phi (neq x (kold + 1)) and psi of
// the steps up to tn.
void ddatrp(double* tn, double* tout, double* yout, double* ypout, int* neq, int* kold, double* phi, double* psi);
