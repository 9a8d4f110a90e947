// Small numerical helpers shared by the kernel and the integrators.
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

// Process-wide: Jacobian columns from full model evaluations. Set once, never cleared.
void SetFullJacobianEval();
int IsFullJacobianEval();
