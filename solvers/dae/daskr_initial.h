// Consistent initial conditions of the DASKR integrator: a damped Newton iteration on
// G(t, y, y') = 0 in the chosen unknowns (icopt 1: the algebraic values and the
// differential derivatives, given the differential values; icopt 2: Y given Y'), globalised
// by an Armijo line search, with optional sign constraints on Y, retried with smaller
// artificial steps H. Direct (ddasid, dnsid, dlinsd, dfnrmd) and Krylov (ddasik, dnsik,
// dlinsk, dfnrmk) variants share the driver ddasic. Arguments by address, arrays from
// position 1 as published; the line-search trace goes to the error stream.
#pragma once

#include "solvers/dae/daskr.h"

struct GlobalSystem;

// The nonlinear solver of one try. iernls: 0 converged, 1 or 2 recoverable, -1 not.
using DaskrInitialSolver = void (*)(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt,
                                    int* id, DaskrJacobian jac, DaskrPreconditionerSolve psol, double* h,
                                    double* tscale, double* wt, int* jskip, double* rpar, int* ipar, double* savr,
                                    double* delta, double* r, double* yic, double* ypic, double* pwk, double* wm,
                                    int* iwm, double* cj, double* uround, double* epli, double* sqrtn, double* rsqrtn,
                                    double* epcon, double* ratemx, double* stptol, int* jflg, int* icnflg, int* icnstr,
                                    int* iernls);

// idid 1 on success, -12 on failure. nic 1 for the first pass, 2 for the pass with the
// weights of the new Y (which reuses the first pass's matrix or preconditioner).
void ddasic(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id,
            DaskrJacobian jac, DaskrPreconditionerSolve psol, double* h, double* tscale, double* wt, int* nic,
            int* idid, double* rpar, int* ipar, double* phi, double* savr, double* delta, double* e, double* yic,
            double* ypic, double* pwk, double* wm, int* iwm, double* uround, double* epli, double* sqrtn,
            double* rsqrtn, double* epconi, double* stptol, int* jflg, int* icnflg, int* icnstr,
            DaskrInitialSolver nlsic);

void ddasid(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id,
            DaskrJacobian jac, DaskrPreconditionerSolve psol, double* h, double* tscale, double* wt, int* jskip,
            double* rpar, int* ipar, double* savr, double* delta, double* r, double* yic, double* ypic, double* pwk,
            double* wm, int* iwm, double* cj, double* uround, double* epli, double* sqrtn, double* rsqrtn,
            double* epcon, double* ratemx, double* stptol, int* jflg, int* icnflg, int* icnstr, int* iernls);
void ddasik(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id,
            DaskrJacobian jac, DaskrPreconditionerSolve psol, double* h, double* tscale, double* wt, int* jskip,
            double* rpar, int* ipar, double* savr, double* delta, double* r, double* yic, double* ypic, double* pwk,
            double* wm, int* iwm, double* cj, double* uround, double* epli, double* sqrtn, double* rsqrtn,
            double* epcon, double* ratemx, double* stptol, int* jflg, int* icnflg, int* icnstr, int* iernls);

// Newton loops: iernew 0, 1 (no convergence at a rate <= ratemx: a new matrix may help),
// 2 (rate too large), 3 (line search or linear failure), -1 (unrecoverable).
void dnsid(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id, double* wt,
           double* rpar, int* ipar, double* delta, double* r, double* yic, double* ypic, double* wm, int* iwm,
           double* cj, double* tscale, double* epcon, double* ratemx, int* maxit, double* stptol, int* icnflg,
           int* icnstr, int* iernew);
void dnsik(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id,
           DaskrPreconditionerSolve psol, double* wt, double* rpar, int* ipar, double* savr, double* delta, double* r,
           double* yic, double* ypic, double* pwk, double* wm, int* iwm, double* cj, double* tscale, double* sqrtn,
           double* rsqrtn, double* eplin, double* epcon, double* ratemx, int* maxit, double* stptol, int* icnflg,
           int* icnstr, int* iernew);

// Line searches along the Newton step p: iret 0 accepted (y, y' and fnrm updated), 1 no
// acceptable step above stptol, 2 a residual or preconditioner failure.
void dlinsd(GlobalSystem* system, int* neq, double* y, double* t, double* yprime, double* cj, double* tscale,
            double* p, double* pnrm, double* wt, int* lsoff, double* stptol, int* iret, int* ires, double* wm,
            int* iwm, double* fnrm, int* icopt, int* id, double* r, double* ynew, double* ypnew, int* icnflg,
            int* icnstr, double* rlx, double* rpar, int* ipar);
void dlinsk(GlobalSystem* system, int* neq, double* y, double* t, double* yprime, double* savr, double* cj,
            double* tscale, double* p, double* pnrm, double* wt, double* sqrtn, double* rsqrtn, int* lsoff,
            double* stptol, int* iret, int* ires, DaskrPreconditionerSolve psol, double* wm, int* iwm, double* fnrm,
            int* icopt, int* id, double* wp, int* iwp, double* r, double* eplin, double* ynew, double* ypnew,
            double* pwk, int* icnflg, int* icnstr, double* rlx, double* rpar, int* ipar);

// fnorm = ||J^-1 G(t, y, y')|| (times tscale |cj| when tscale > 0), J^-1 G in r.
void dfnrmd(GlobalSystem* system, int* neq, double* y, double* t, double* yprime, double* r, double* cj,
            double* tscale, double* wt, int* ires, double* fnorm, double* wm, int* iwm, double* rpar, int* ipar);
// The same with the preconditioner: savr = G first unless irin is 1; r = P^-1 savr.
void dfnrmk(GlobalSystem* system, int* neq, double* y, double* t, double* yprime, double* savr, double* r, double* cj,
            double* tscale, double* wt, double* sqrtn, double* rsqrtn, DaskrPreconditionerSolve psol, int* irin,
            int* ier, double* fnorm, double* eplin, double* wp, int* iwp, double* pwk, double* rpar, int* ipar);

// The trial point y - rl p in the unknowns icopt solves for.
void dyypnw(int* neq, double* y, double* yprime, double* cj, double* rl, double* p, int* icopt, int* id, double* ynew,
            double* ypnew);
// Constraint check of a trial point: iret 1 with tau reduced when a constraint is violated
// (0.6 tau, ivar the first violation) or a constrained component changes by rlx or more
// relatively (0.9 tau rlx / the largest change).
void dcnstr(int* neq, double* y, double* ynew, int* icnstr, double* tau, double* rlx, int* iret, int* ivar);
