// Small numerical helpers that need nothing of the system, shared by the kernel, the
// integrators, the tables and the submodels: machine constants, powers, comparison,
// finiteness checks, rounding, the floating-point control word, and smooth blends and
// steps.
#pragma once

// 2^-52.
double MachineEpsilon();
// The double adjacent to a: the next one above when b >= a (also when b equals a), the
// next one below otherwise. Infinities step towards the finite range only when moving
// inwards; NaN gives NaN.
double NextAfter(double a, double b);
// x^n for any int n, by repeated squaring; 1 for n = 0.
double IntPow(const double* x, const int* n);
// 0 for x = 0 and y > 0, else pow(x, y).
double SafePow(const double* x, const double* y);
// Comparator of doubles for qsort: -1, 1, or 0 (equal or unordered).
int CompareDoubles(const void* a, const void* b);
// 1 for an infinite or NaN x, else 0.
int IsNotFinite(double x);
// The 1-based index of the first infinite or NaN value of v[0..n), 0 when all are finite.
int FirstNotFinite(int n, double v[]);
// The nearest integer, halves rounded upwards.
double RoundHalfUp(double* x);
// Masks every floating-point exception, rounds to nearest and keeps denormals; returns
// the resulting control word in the masked-bits layout (0x8001F).
unsigned int SetFpControlWord();

// Smooth stand-ins for a kink or a jump: having no branch to hold, they report nothing to
// the integrator. Arguments are by address, as every submodel service takes them.
// TanhTransition blends a into b along a tanh over [x1, x2] (given in either order);
// SmoothStep9 and SmoothStep5 along polynomials of degree 9 and 5 that are flat at both
// ends. SmoothAbs rounds |x| within e of 0; SmoothMin and SmoothMax round min(x, m) and
// max(x, m) within a of m; SmoothLimit keeps x within [lo, hi], its corners rounded
// within a.
double TanhTransition(double* a, double* b, double* x, double* x1, double* x2);
double SmoothStep9(double* a, double* b, double* x, double* x1, double* x2);
double SmoothStep5(double* a, double* b, double* x, double* x1, double* x2);
double SmoothAbs(double* x, double* e);
double SmoothMin(double* x, double* m, double* a);
double SmoothMax(double* x, double* m, double* a);
double SmoothLimit(double* x, double* lo, double* hi, double* a);

// Process-wide: Jacobian columns from full model evaluations. Set once, never cleared.
void SetFullJacobianEval();
int IsFullJacobianEval();
