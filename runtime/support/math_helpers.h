// Math helpers for submodels. Helpers with a kink or a jump keep their branch in a cell
// of the calling instance, switch it only at accepted points and otherwise extrapolate the
// old branch and report the would-be switch, so the integrator locates it. Arguments are
// by address, as every submodel service takes them.
#pragma once

double TanhTransition(double* a, double* b, double* x, double* x1, double* x2);
double SmoothStep9(double* a, double* b, double* x, double* x1, double* x2);
double SmoothStep5(double* a, double* b, double* x, double* x1, double* x2);
double Quantize(double* x, double* q, int* level);
// Returns the held sign (1 or -1).
int TrackSign(double* x, int* sign);
int RisingZeroCrossing(double* x, int* sign);
double DiscMin(double* a, double* b, int* branch);
double DiscMax(double* a, double* b, int* branch);
double DiscAbs(double* x, int* sign);
double DiscLimit(double* x, double* lo, double* hi, int* state);
double SmoothAbs(double* x, double* e);
double SmoothMin(double* x, double* m, double* a);
double SmoothMax(double* x, double* m, double* a);
double SmoothLimit(double* x, double* lo, double* hi, double* a);
double SignedSqrt(double* x, double* xc, int* region, int* disc);
double SignedSqrtDisc(double* x, double* xc, int* region);
double PeriodicWrap(double* x, double* offset, double* lo, double* hi, double* count, int* disc);
double PeriodicWrapDisc(double* x, double* offset, double* lo, double* hi, double* count);
// Solves A x = b (A column-major n x n, overwritten by its LU factors; b kept).
// 1 on success; 0 with x = 0 when a pivot is zero.
int matsol(int* n, double A[], double b[], double x[]);
double RoundHalfUp(double* x);
// Masks every floating-point exception, rounds to nearest and keeps denormals; returns
// the resulting control word in the masked-bits layout (0x8001F).
unsigned int SetFpControlWord();
int IsNotFinite(double x);
int FirstNotFinite(int n, double v[]);
