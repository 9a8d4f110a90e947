// What the DASSL integrator and the consistent-start solver share: the finite-difference
// iteration matrix G = dF/dy + cj dF/dy', its solve, the residual wrapper, the error
// weights, the weighted norms and the interpolation from the divided differences.
//
// Arrays are addressed 1-based in the published way through the caller's 0-based
// pointers. The buffers and switches behind these routines are process-wide: one
// integration at a time.
#pragma once

struct GlobalSystem;
struct SparseMatrix;

// Forms and factorises the iteration matrix by finite differences at (x, y, yprime), with
// delta = F there on entry. iwm(4) is the matrix type: 2 dense or sparse storage in pd,
// 5 banded in wm (iwm(1) = ml, iwm(2) = mu, pivots from iwm(21), scratch from wm(ntemp)),
// 3 nothing; a user Jacobian (1, 4) stops the run. ier 0, or the factorisation's failure.
// y and yprime are restored on return.
void ddajac(GlobalSystem* system, SparseMatrix* pd, int* neq, double* x, double* y, double* yprime, double* delta,
            double* cj, double* h, int* ier, double* wt, double* e, double* wm, int* iwm, double* uround, int* ntemp);

// F(t, y, yprime) into delta through the system's residual slot, the evaluation flag in and
// out. In evaluate-on-copy mode an ordinary evaluation or a check is made as an accepted
// point on a copy of y; a check whose accepted point changed states reports 3.
void evalfunc(GlobalSystem* system, double t, double* y, double* yprime, double* delta, int* flag);
// Settings of evalfunc, given by each consistent-start call: the copy switch is taken from
// the first call of the process only, the unknown count from every call.
void SetEvalfuncSettings(int copyMode, int n);
int EvalfuncCopyMode();

// b = G^-1 b with the factors ddajac left.
void DasslSolve(SparseMatrix* pd, int* neq, double* b, int* iwm);
// Where the banded solve finds the band: ddajac's wm, and the integrator names it again
// from the work array of each of its calls, so that a call with other work arrays (the
// factors copied along) never reads an old or freed one.
void DasslBandStorage(double* wm);

// wt(i) = atol(i) + |v(i)| rtol(i).
void DasslWeights(int n, double* rtol, double* atol, double* v, double* wt);
// Root mean square of v(i)/w(i); 0 for n <= 0.
double DasslNorm(int n, double* v, double* w);
// The same over the unknowns whose excluded mark is 0; 0 when there is none.
double DasslNormExcluding(int n, double* v, double* w, int* excluded);
// Solution and derivative at xout from the divided differences phi (neq x (kold + 1)) of
// the step that ended at x.
void DasslInterpolate(double x, double xout, double* yout, double* ypout, int neq, int kold, double* phi,
                      double* psi);
// 1-based position of the first largest |v(i) w(i)|; 1 when every product is 0.
void MaxWeightedIndex(int* n, double* v, double* w, int* index);
