// Math helpers for submodels with a kink or a jump. Each keeps its branch in a cell of the
// calling instance, switches it only at accepted points and otherwise extrapolates the old
// branch and reports the would-be switch to the discontinuity protocol, so the integrator
// locates it. Arguments are by address, as every submodel service takes them. The smooth
// blends and steps, which hold no branch, are in runtime/util/numeric_utils.h.
#pragma once

double Quantize(double* x, double* q, int* level);
// Returns the held sign (1 or -1).
int TrackSign(double* x, int* sign);
int RisingZeroCrossing(double* x, int* sign);
double DiscMin(double* a, double* b, int* branch);
double DiscMax(double* a, double* b, int* branch);
double DiscAbs(double* x, int* sign);
double DiscLimit(double* x, double* lo, double* hi, int* state);
double SignedSqrt(double* x, double* xc, int* region, int* disc);
double SignedSqrtDisc(double* x, double* xc, int* region);
double PeriodicWrap(double* x, double* offset, double* lo, double* hi, double* count, int* disc);
double PeriodicWrapDisc(double* x, double* offset, double* lo, double* hi, double* count);
