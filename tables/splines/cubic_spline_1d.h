// One-dimensional cubic splines y = f(x) through n points, by integer handle: natural,
// given-slope or cyclic ends, value, first and second derivative, and per end a choice
// between the tangent line and the end segment's cubic outside the knots. The property
// libraries build their curves with them, and the spline families one per level.
//
// Every entry takes its arguments by address. Evaluating a bad or freed handle stops the
// run; freeing one only warns.
#pragma once

enum CubicSplineEnd : int {
    kCubicEndNatural = 1,
    kCubicEndSlope = 2,
    kCubicEndCyclic = 3,  // left end only
};

struct CubicSpline {
    int n;
    double* x;  // ascending
    double* y;
    double* second;          // second derivatives at the knots
    int leftExtrapolation;   // 1: tangent line below the first knot; else the first cubic
    int rightExtrapolation;  // 1: tangent line above the last knot; else the last cubic
    int cyclic;
    int freed;
};

struct CubicSplineTable {
    CubicSpline* records;
    int count;
};

// The handle, or -1 after a message. Decreasing x is stored reversed; the left end stays
// the end with the smallest x.
int splinit_(int* n, double* x, double* y, int* leftIndicator, double* leftData, int* rightIndicator, double* rightData,
             int* leftExtrapolation, int* rightExtrapolation);
double getspl(int* handle, double* x);
double getspd(int* handle, double* x);
// The second derivative, its interval held by the caller in *interval under the
// discontinuity protocol; an interval outside -1 .. n-1 counts as not yet set.
double getsp2(int* handle, double* x, int* interval);
// Returns 0. The table shrinks only when the last handle is freed.
double freespl(int* handle);
// End-of-run callback.
void FreeAllCubicSplines(int code, int argument);

CubicSplineTable* GetCubicSplineTable();
