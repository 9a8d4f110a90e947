// Interval search on an ascending knot axis, shared by the interpolation objects, the
// runtime's one-dimensional tables and its integrators, and the small kernels every
// interpolation object evaluates with: cyclic folding, the monotonicity check, the
// tensor-product cubic of one grid cell, the linear primitives and corner gathers of
// n-dimensional linear interpolation, and a tridiagonal solve.
//
// The interval of x on knots[0..n-1]: -1 below knots[0], n - 1 at or above knots[n-1],
// else the i with knots[i] <= x < knots[i+1] (a knot belongs to the interval that begins
// at it). The knots are not checked for order. Interval and wrap functions take their
// arguments by address, as the library's numerical entry points do; the cubic and linear
// kernels take plain values. Nothing here allocates or keeps state: a cached interval or
// a period count belongs to the caller.
#pragma once

// The interval of *x by bisection. An empty axis (n < 1) gives -1.
int FindInterval(double* x, double knots[], int* n);
// The same search under its second name.
int BisectInterval(double* x, double knots[], int* n);

// Moves the caller's cached *index to the interval of *x, searching outward from where it
// was, so a nearby value costs a step or two and a far one a logarithmic search. An index
// outside -1 .. n-1 is clamped first. 1 when the index changed or had to be clamped, 0 when
// *x still lies in the same interval.
int UpdateInterval(double* x, double knots[], int* n, int* index);
// As UpdateInterval, but a cached interval that no longer holds is found again by bisection.
int UpdateIntervalBisect(double* x, double knots[], int* n, int* index);

// *x folded into [knots[0], knots[n-1]) by whole periods of knots[n-1] - knots[0]. The
// result never equals the last knot. A period that is not positive (fewer than two knots)
// leaves x as it is; a value that is not finite gives NaN.
double WrapCyclic(double* x, double knots[], int* n);
// *x minus (*periods) periods. At an accepted point *periods takes the count that folds x
// into the range; in any other evaluation the stored count is kept and a different count
// is reported as a discontinuity, so the result may lie beyond the range until the next
// accepted point. Counts beyond the int range are held at its ends.
double WrapCyclicLocked(double* x, double knots[], int* n, int* periods);
// The whole periods WrapCyclicLocked would take for *x, without the discontinuity protocol.
int CyclicPeriodCount(double* x, double knots[], int* n);

// 1 when x[0..n-1] is strictly increasing or strictly decreasing (*rising 1 or 0);
// otherwise 0 with *where the first i at which x[i], x[i+1] show both directions.
// Fewer than two values count as monotonic with *rising 0.
int CheckStrictlyMonotonic(double* x, int n, int* rising, int* where);

// The tensor-product cubic of one cell: coefficients in power form over local coordinates
// t[0..d-1] (0 .. 1 inside the cell), the coefficient of t_1^k_1 ... t_d^k_d at
// k_1 + 4 k_2 + ... + 4^(d-1) k_d. stride is the distance between the four sub-blocks of
// the slowest axis, 4^(d-1) for a whole block. h[j-1] is the width of the cell along axis
// j; derivatives are in the axes' own units. Axes are numbered from 1.
double TensorCubicValue(double* t, double* h, double* c, int d, int stride);
// 0 when the axis lies beyond d.
double TensorCubicDerivative(double* t, double* h, double* c, int d, int stride, int axis);
double TensorCubicSecondDerivative(double* t, double* h, double* c, int d, int stride, int axis1, int axis2);

// The line through (x0, y0) and (x1, y1) at x, extrapolated beyond them; exactly y0 when
// y1 equals y0.
inline double LinearBlend(double x, double x0, double x1, double y0, double y1) {
    if (y1 == y0) return y0;
    return (y1 * (x0 - x) - y0 * (x1 - x)) / (x0 - x1);
}
double LinearSlope(double x0, double x1, double y0, double y1);

// The 2^d corner values of the cell whose lower corner has grid indices cell[0..d-1], in
// corner order: bit j of the corner number set for the upper knot along axis j.
// On a table with axis 0 fastest and npts[j] points along axis j; call with k = d - 1 and
// base 0.
void GatherCellCorners(int k, int* npts, int* cell, int base, double* table, double* out);
// Through per-axis strides, with bit j for the upper knot along axis order[j]; call with
// k = d - 1 and base 0.
void GatherCellCornersPermuted(int k, int* order, int* strides, int* cell, int base, double* table, double* out);
// Through per-axis strides, corners 0 .. ncorners-1; offsets, when given, receives the
// table position of each corner.
void GatherCellCornersFlat(int d, int ncorners, int* strides, int* cell, double* table, double* out, int* offsets);

// Solves the tridiagonal system sub[i] x[i-1] + diag[i] x[i] + super[i] x[i+1] = rhs[i]
// by elimination without pivoting; sub[0] and super[n-1] are not read. diag and rhs are
// overwritten; out may be rhs itself.
void thomas(int* n, double* sub, double* diag, double* super, double* rhs, double* out);
