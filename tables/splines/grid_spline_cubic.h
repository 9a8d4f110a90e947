// Coefficients of the tensor-product cubic grid splines. Inside every cell the spline is a
// cubic in each local coordinate that matches the grid values at the cell's corners and the
// first and mixed derivatives estimated at the grid points: first derivatives along each
// axis by the spline's slope method, mixed derivatives always by the C2 slope operator
// applied to derivative fields already computed. Each cell's block of 4^e power-form
// coefficients (layout of TensorCubicValue) is the product of a constant Hermite matrix of
// order 4^e with the cell's data vector.
//
// Slope methods: 1 C2 cubic spline, 2 Akima, 3 harmonic mean, 4 monotone piecewise cubic
// Hermite. End codes as the stored boundary indicators: 1 the method's own end (natural
// for method 1), 2 a given slope, standing in the slope field before the method runs,
// 3 cyclic, 4 constant second derivative over the end interval (method 1; as 1 otherwise).
#pragma once

struct NdSpline;
struct SparseMatrix;

// Blocks for the cells of the first `effective` stored axes, in one allocation, and the
// derivative fields of the set-up. 1, or 0 when something cannot be allocated (what was
// allocated stays in the record for its release).
int AllocateCubicCoefficients(NdSpline* spline, int effective);
void ReleaseCubicDerivativeFields(NdSpline* spline);

// Fills every coefficient block of a record whose effective dimension is set. endSlopes are
// the caller's pairs, read only where the indicator is 2. A work area that cannot be
// allocated stops the run.
void NCubicSpline(NdSpline* spline, double* endSlopes);
// The first-derivative field of a stored axis on every line along it.
void AxisDerivatives(NdSpline* spline, int axis, double* endSlopes, double* work);
// The mixed-derivative field out of the set whose two last axes are a < b: the C2
// derivative along b of p (the field without b), its ends along b the C2 derivatives along a
// of q (the field without a).
void CrossDerivatives(NdSpline* spline, double* p, double* q, double* out, int a, int b, double* work);
// Every cell's block from the derivative fields; data holds 4^e doubles of scratch.
void AssembleCellCoefficients(NdSpline* spline, SparseMatrix* matrix, double* data);

// Slopes of one line: n ascending knots x, values y[0], y[ystride], ..., slopes written to
// s[0], s[sstride], ... . work holds 4 (n + 4) doubles.
void SplineSlopesC2(double* x, double* y, int ystride, double* s, int sstride, int n, int lower, int upper,
                    double* work);
void SplineSlopesAkima(double* x, double* y, int ystride, double* s, int sstride, int n, int lower, int upper,
                       double* work);
void SplineSlopesHarmonic(double* x, double* y, int ystride, double* s, int sstride, int n, int lower, int upper,
                          double* work);
void SplineSlopesMonotone(double* x, double* y, int ystride, double* s, int sstride, int n, int lower, int upper,
                          double* work);

// The shared Hermite matrix of order 4^d, d = 1 to 5: rows the coefficient positions,
// columns the data positions (corner c of set rank b at c + 2^d b); 10^d entries in
// compressed columns. Made on first use, kept for the life of the process and never freed;
// null for another d.
SparseMatrix* HermiteCoefficientMatrix(int d);
// Subsets of e axes by rank: by size, and lexicographically among equal sizes. masks
// receives the 2^e bit masks.
void SubsetMasksByRank(int e, int* masks);

// Periodic tridiagonal solve by 15 tridiagonal solves with the corner terms on the right:
// row 0 couples to x[n-2] through super[n-2], row n-1 to x[1] through sub[1]; sub[0] and
// super[n-1] hold the caller's first estimates of the two corner terms. The input arrays
// are not changed.
void modthomas(int* n, double* sub, double* diag, double* super, double* rhs, double* x);

// One-dimensional records only. The second derivatives at the knots by the moment
// equations, with the record's end codes (given slopes from endSlopes); 1, or 0 for a
// record that is not one-dimensional.
int NdSplineMoments1D(NdSpline* spline, double* endSlopes, double* moments);
// Per interval i the cubic in (x - x_i): coefficients[4i .. 4i+3] = y_i, s_i, c_2, c_3,
// with the slopes of the record's method; 1, or 0 for a record that is not one-dimensional.
int NdSplinePolynomials1D(NdSpline* spline, double* endSlopes, double* coefficients);
