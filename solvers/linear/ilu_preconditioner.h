// Incomplete-LU preconditioner of the Krylov DAE solver: a finite-difference approximation
// of the iteration matrix dG/dy + cj dG/dy' built column group by column group, scaled,
// reordered and factorised by ILUT or ILUTP, and applied by one triangular solve.
//
// Arrays count from 1 as in the sparse kit (solvers/linear/sparse_kit.h). IPAR (shared with the
// DAE integrator):
//   1, 2   lower and upper bandwidth for the column groups (>= 1)
//   3      LENPFAC: room for LENPFAC x NEQ Jacobian entries (>= 2)
//   4      LENPLUFAC: the factors get (LENPFAC + LENPLUFAC) x NEQ entries (>= 2)
//   5      method: 1 ILUT, 2 ILUTP
//   6      LFILILUT: entries kept per row of L, and of U with its diagonal (>= 0)
//   7      1: reverse breadth-first reordering before the factorisation
//   8      1: rows divided by their norms, 9: which norm (0 max, 1 sum, 2 Euclidean)
//   10     1: stop after preparing the matrix (29 must then be >= 1)
//   11     1: columns multiplied by sqrt(NEQ) / REWT
//   20     evaluation flag of the residual calls
//   21-26  after ILUJacobian: positions of the factors (WP), JU, JLU (IWP), the row scale
//          factors (WP), the permutation and its inverse (IWP)
//   30     running count of residual evaluations spent on preconditioner Jacobians
// RPAR: 1 drop tolerance, 2 permutation tolerance (both >= 0).
#pragma once

struct GlobalSystem;

// The DAE integrator's residual routine: G(t, y, y') into delta; ires < 0 asks it to stop.
using DaeResidualRoutine = void (*)(GlobalSystem* system, double* t, double* y, double* yprime, double* cj,
                                    double* delta, int* ires, double* rpar, int* ipar);

// Checks IPAR, RPAR and the lengths of WP and IWP; ierr 0, or the code of the first failed
// check: 1..11 the IPAR position out of range, 12 a Jacobian stop without IPAR(29) >= 1,
// 21 RPAR(1) < 0, 22 RPAR(2) < 0 with ILUTP, 30 lwp < lwpMin, 31 liwp < liwpMin.
void ILUCheckSetup(int* neq, int* lwp, int* liwp, double* rpar, int* ipar, int* ierr, int* lwpMin, int* liwpMin);

// Builds the preconditioner at (t, y, y'). savr holds G(t, y, y'); wk is N of work; rewt the
// reciprocal error weights. ier 0 on success, else the failure; ires = -2 asks the
// integrator to stop. Residuals come from the system's residual slot.
void ILUJacobian(GlobalSystem* system, int* ires, int* neq, double* t, double* y, double* yprime, double* rewt,
                 double* savr, double* wk, double* h, double* cj, double* wp, int* iwp, int* ier, double* rpar,
                 int* ipar);

// Replaces b by the preconditioner applied to b (wk: N of work); ier is always 0. Meaningful
// after a successful ILUJacobian.
void ILUSolve(int* neq, double* t, double* y, double* yprime, double* savr, double* wk, double* cj, double* wght,
              double* wp, int* iwp, double* b, double* eplin, int* ier, double* rpar, int* ipar);

// Finite-difference Jacobian by groups of columns ml + mu + 1 apart, in compressed rows
// (jac, ja, ia). The triples are gathered in quotients/quotientRows/quotientColumns (nnzmx
// each) first; jac(1..2N) holds the unperturbed y and y' meanwhile. Exactly zero quotients
// are not stored. res is not called: the residual comes from the system's residual slot.
// nre counts the residual evaluations; ier = 1 and ires = -2 when nnzmx is too small.
void DJCAL(GlobalSystem* system, int* neq, double* t, double* y, double* yprime, double* r0, int* ml, int* mu,
           double* wk, double* rewt, DaeResidualRoutine res, double* h, double* cj, int* nnzmx, double* jac, int* ja,
           int* ia, double* quotients, int* quotientColumns, int* quotientRows, int* ipar, double* rpar, int* ires,
           int* nre, int* ier);

// Factorises with the method named by the 8-character blank-padded name ("ILUT" or
// "ILUTP"), printing the explanation of a failure; any other name does nothing.
void DJILU(int* neq, int* neqPlus1, int* nnzmx, double* jac, int* ja, int* ia, int* ju, double* alu, int* jlu,
           double* w, int* jw, int* lenlu, double* droptol, int* lfil, double* permtol, const char* method,
           int* iperm, int* ierr);
// DJILU's report of a failed factorisation by the named routine.
void PrintIncompleteLUError(const char* routine, int ierr);

// Reverse breadth-first reordering P A P^T of (a, ja, ia) in place; (ao, jao, iao) receive a
// copy, perm and invperm the permutation and its inverse; levels (N + 1) and mask (N) are
// work.
void ILUReorder(int* neq, double* a, int* ja, int* ia, double* ao, int* jao, int* iao, int* perm, int* invperm,
                int* levels, int* mask);
// ILUReorder when flag is 1.
void ILUReorderWhenAsked(int* neq, int* unused1, int* unused2, int* unused3, double* a, int* ja, int* ia, double* ao,
                         int* jao, int* iao, int* perm, int* invperm, int* levels, int* mask, int* flag);
