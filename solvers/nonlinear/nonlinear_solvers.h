// Small nonlinear solvers for the property libraries: a bracketing scalar root finder
// (quadratic interpolation, then regula falsi, then bisection) and Newton-Raphson for
// small systems. Arguments by address; messages go to the error stream. Not reentrant:
// the tolerance of the scalar core and the Newton work buffers are process-wide.
#pragma once

using ScalarFunction = double (*)(double*);
using SystemFunction = void (*)(double* x, int* n, void* par, double* fx, int* ierr);
using SystemJacobian = void (*)(double* x, int* n, void* par, double* J, int* ierr);

// Root of f in the bracket [xl, xr] (either order); x holds the first guess and the root.
void nlsolv(double* xl, double* x, double* xr, ScalarFunction f, int* maxit, int* ok);
// The same with fl = f(xl) and fr = f(xr) given; the caller guarantees xl < xr and values
// of opposite signs.
void nlsolvb(double* xl, double* x, double* xr, double* fl, double* fr, ScalarFunction f, int* maxit, int* ok);
// The shared iteration on the ordered bracket [a, b]; stops when b - a <= 1000 eps
// max(|a|, |b|), with no test on |f(x)|.
void nlsolvcore(double* x, double a, double b, double fa, double fb, ScalarFunction f, int maxit, int* ok);

// Newton iterations on f(x) = 0 from x (updated in place); jac may be NULL (central
// differences). Returns the iteration it stopped in, 0 when it stopped before iterating.
// history, when given, receives row k (n doubles at history + k n) = k-th iterate. Prints
// only when verbose points to 1.
int ndnr(double* x, int* n, SystemFunction f, SystemJacobian jac, void* par, double* ftol, double* xtol, int* maxit,
         int* converged, double* history, int* verbose);
int ndnr_verbose(double* x, int* n, SystemFunction f, SystemJacobian jac, void* par, double* ftol, double* xtol,
                 int* maxit, int* converged, double* history);
// Newton with a search over ten factors 0.7^k along each step; prints always.
int ndnr_damped(double* x, int* n, SystemFunction f, SystemJacobian jac, void* par, double* ftol, double* xtol,
                int* maxit, int* converged);

// max |v(i)|; 0 for n <= 0.
double MaxAbsNorm(int n, const double* v);
// max |dx(i)| / max(1, |x(i)|); MaxAbsNorm(dx) when x is NULL.
double RelativeStepNorm(int n, const double* dx, const double* x);
// Column-major n x n Jacobian by central differences; work holds 2n doubles. ierr starts
// at 1 and stays 1 only while every call of f reports 1.
void CentralDifferenceJacobian(int* n, double* x, void* par, SystemFunction f, double* work, double* J, int* ierr);
