// Services submodels and libraries use on their own data: checked reads from text data
// files, linear tables that keep their interval between accepted points, a least-squares
// polynomial fit and a friction law with sticking.
//
// Tables are the caller's plain arrays: knots xs[0..n-1] ascending with values ys[0..n-1];
// a 2-D table has knots xs (nx) and ys (ny) and values z[j * nx + i] at (xs[i], ys[j]).
// Interval cells belong to the calling instance (-1 below the first knot, i for
// xs[i] <= x < xs[i+1], n - 1 at or above the last knot; anything else means "not set
// yet"). At an accepted point the cell takes the interval of x; in any other evaluation
// the held interval's line is extended and a move out of it is reported to the
// discontinuity protocol, so the integrator locates the knot.
#pragma once
#include <cstdio>

// Data files.
// Drops every line that begins with '#'; the first other character stays to be read.
void SkipCommentLines(std::FILE* f);
// One number in [min, max], then the rest of its line is dropped. Nothing readable or a
// value out of range prints "Invalid data in file %s.\n" (path) and stops the run (1).
int ReadCheckedInt(std::FILE* f, int min, int max, const char* path);
double ReadCheckedReal(std::FILE* f, double min, double max, const char* path);

// Tables. extrapolate 1 extends the end segments beyond the knots; otherwise the end
// values hold. A segment of zero width (a repeated knot) takes its left value, slope 0.
double LinearTable1D(double* x, double xs[], double ys[], int* n, int* interval, int* extrapolate);
double LinearTable2D(double* x, double* y, int* nx, double xs[], int* ny, double ys[], double z[], int* ix, int* iy,
                     int* extrapolate);
double LinearTableSlope1D(double* x, double xs[], double ys[], int* n, int* interval, int* extrapolate);

// Least-squares polynomial of degree 1 or 2: a new array {c0, c1, c2} (c2 is 0 for degree
// 1) that the caller frees, or null. *status: 0 done, 1 singular normal equations,
// 2 no memory. Null arrays print a message and leave *status alone; another degree gives
// null silently.
double* polyfit(double x[], double y[], int n, int degree, int* status);

// Acceleration of a mass m (or, with m = 0, the net force) under an applied force F with
// linear (c1, c2), quadratic (cw), Coulomb (Fc) and stiction (Fs) friction. *state is 1
// sliding forward, -1 backward, 0 stuck; it changes only at accepted points, where a
// reversed motion also sets *v = 0 (except at the first call of a run). Elsewhere a
// would-be change of state is reported.
void FrictionAcceleration(double* m, double* c1, double* F, double* c2, double* Fc, double* Fs, double* cw, double* v,
                          double* acc, int* state);
