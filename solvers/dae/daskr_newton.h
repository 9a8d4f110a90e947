// The corrector of the DASKR step: a modified Newton iteration on G(t, y, y') = 0 with
// y' = y'pred + cj (y - ypred), either with a factorised iteration matrix dG/dy + cj dG/dy'
// (direct: dnedd, dnsd, dmatd, dslvd) or with restarted GMRES preconditioned by the
// incomplete LU of solvers/linear/ilu_preconditioner.h (Krylov: dnedk, dnsk, dslvk, dspigm, datv,
// dorth, dheqr, dhels). Arguments by address, arrays from position 1 as published; wm and
// iwm are the integrator's matrix area and IWORK.
#pragma once

#include "solvers/dae/daskr.h"

struct GlobalSystem;

// The corrector routine the step calls. iernls: 0 converged, 1 recoverable failure, -1 not.
using DaskrNonlinearSolver = void (*)(GlobalSystem* system, double* x, double* y, double* yprime, int* neq,
                                      DaskrJacobian jac, DaskrPreconditionerSolve psol, double* h, double* wt,
                                      int* jstart, int* idid, double* rpar, int* ipar, double* phi, double* gamma,
                                      double* savr, double* delta, double* e, double* wm, int* iwm, double* cj,
                                      double* cjold, double* cjlast, double* s, double* uround, double* epli,
                                      double* sqrtn, double* rsqrtn, double* epcon, int* jcalc, int* jflg, int* kp1,
                                      int* nonneg, int* ntype, int* iernls);

void dnedd(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, DaskrJacobian jac,
           DaskrPreconditionerSolve psol, double* h, double* wt, int* jstart, int* idid, double* rpar, int* ipar,
           double* phi, double* gamma, double* savr, double* delta, double* e, double* wm, int* iwm, double* cj,
           double* cjold, double* cjlast, double* s, double* uround, double* epli, double* sqrtn, double* rsqrtn,
           double* epcon, int* jcalc, int* jflg, int* kp1, int* nonneg, int* ntype, int* iernls);
void dnedk(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, DaskrJacobian jac,
           DaskrPreconditionerSolve psol, double* h, double* wt, int* jstart, int* idid, double* rpar, int* ipar,
           double* phi, double* gamma, double* savr, double* delta, double* e, double* wm, int* iwm, double* cj,
           double* cjold, double* cjlast, double* s, double* uround, double* epli, double* sqrtn, double* rsqrtn,
           double* epcon, int* jcalc, int* jflg, int* kp1, int* nonneg, int* ntype, int* iernls);

// Direct Newton loop: iernew 0 converged, 1 recoverable failure, -1 not.
void dnsd(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, double* wt, double* rpar, int* ipar,
          double* delta, double* e, double* wm, int* iwm, double* cj, double* epcon, double* s, double* confac,
          double* tolnew, int* muldel, int* maxit, int* ires, int* iernew);
// Krylov Newton loop; savr receives each residual.
void dnsk(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, DaskrPreconditionerSolve psol,
          double* wt, double* rpar, int* ipar, double* savr, double* delta, double* e, double* wm, int* iwm, double* cj,
          double* sqrtn, double* rsqrtn, double* eplin, double* epcon, double* s, double* confac, double* tolnew,
          int* muldel, int* maxit, int* ires, int* iersl, int* iernew);

// Iteration matrix by the type in IWORK(4) (1 dense supplied, 2 dense finite differences,
// 3 none, 4 banded supplied, 5 banded finite differences), factorised; ier is the zero
// pivot. The dense finite-difference columns are full evaluations once NEQ <= 3 or full
// Jacobian evaluations were asked for at a call, for the rest of the process.
void dmatd(GlobalSystem* system, int* neq, double* x, double* y, double* yprime, double* delta, double* cj, double* h,
           int* ier, double* wt, double* e, double* wm, int* iwm, int* ires, double* uround, DaskrJacobian jac,
           double* rpar, int* ipar);
// delta = J^-1 delta with the factors of dmatd.
void dslvd(int* neq, double* delta, double* wm, int* iwm);

// Restarted GMRES for P^-1 J x = P^-1 b; x holds b on entry. iersl 0, 1 no convergence,
// -1 an unrecoverable preconditioner failure.
void dslvk(GlobalSystem* system, int* neq, double* y, double* tn, double* yprime, double* savr, double* x,
           double* ewt, double* wm, int* iwm, DaskrPreconditionerSolve psol, int* ires, int* iersl, double* cj,
           double* eplin, double* sqrtn, double* rsqrtn, double* rhok, double* rpar, int* ipar);
// One GMRES cycle of at most maxl iterations; iflag 0 converged, 1 residual reduced,
// 2 not reduced (or a singular Hessenberg matrix), 3 recoverable and -1 unrecoverable
// preconditioner failure.
void dspigm(GlobalSystem* system, int* neq, double* tn, double* y, double* yprime, double* savr, double* r,
            double* wght, int* maxl, int* maxlp1, int* kmp, double* eplin, double* cj, int* ires, int* nre, int* npsl,
            double* z, double* v, double* hes, double* q, int* lgmr, double* wp, int* iwp, double* wk, double* dl,
            double* rhok, int* iflag, int* irst, int* nrsts, double* rpar, int* ipar);
// z = D P^-1 J D^-1 v by a difference quotient of the residual.
void datv(GlobalSystem* system, int* neq, double* y, double* tn, double* yprime, double* savr, double* v,
          double* wght, double* yptem, int* ires, double* z, double* vtem, double* wp, int* iwp, double* cj,
          double* eplin, int* ier, int* nre, int* npsl, double* rpar, int* ipar);
// Modified Gram-Schmidt of vnew against v(., i0..ll), i0 = max(1, ll - kmp + 1), with one
// correcting pass when the norm fell by about three digits.
void dorth(double* vnew, double* v, double* hes, int* n, int* ll, int* ldhes, int* kmp, double* snormw);
// Givens QR of the upper Hessenberg matrix (ijob 1 new, otherwise updated by its last
// column); info = the column of a zero diagonal.
void dheqr(double* a, int* lda, int* n, double* q, int* info, int* ijob);
// Least-squares solution of the factorised system in b.
void dhels(double* a, int* lda, int* n, double* q, double* b);

// The incomplete LU of the Krylov method (ILUJacobian into the preconditioner's areas of
// wm and iwm), and whether it has been set up for the present problem: its solve needs
// factors, so a problem without set-ups (INFO(15) = 0) still gets them once.
void SetUpKrylovPreconditioner(GlobalSystem* system, int* ires, int* neq, double* t, double* y, double* yprime,
                               double* wt, double* savr, double* wk, double* h, double* cj, double* wm, int* iwm,
                               int* ier, double* rpar, int* ipar);
void ForgetKrylovPreconditioner();
int KrylovPreconditionerReady();

// Test setting: with it on, the finite-difference increment is sqrt(uround) max(|y|,
// |h y'|, weight) and every Newton iteration converges once its correction is below the
// first-iteration tolerance, as in the published DASPK code this method grew from, so that
// the two can be compared step for step.
void DaskrUsePublishedDaspk(int on);
