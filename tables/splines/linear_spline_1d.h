// One-dimensional linear splines y = f(x) through n points, by integer handle: value,
// slope, running integral from 0 and the integral of 1/y. Per end an out-of-range
// indicator chooses linear extrapolation, the end value held, or (left end) a cyclic curve.
// Evaluation can hold its interval between accepted points and report a change, or, on a
// time axis, announce the knot crossed as a time event.
//
// Every entry takes its arguments by address. Evaluating a bad or freed handle stops the
// run; freeing one only warns.
#pragma once

enum LinearSplineEnd : int {
    kLinearEndExtrapolate = 1,
    kLinearEndHeld = 2,
    kLinearEndCyclic = 3,  // left end only; as 2 at the right end
};

struct LinearSpline {
    int n;
    double* x;  // ascending
    double* y;
    double period;             // |last x - first x| of the input
    double* slopes;            // n-1, made on first need
    double* integrals;         // n: integral from 0 to x_k, made on first need
    double* inverseIntegrals;  // n-1: integral of 1/y from x_0 to x_(k+1), made on first need
    int firstZero;             // with inverseIntegrals: the first knot where y is zero or of the
                               // other sign from y_0, n when there is none
    int leftIndicator;
    int rightIndicator;
    int heldValue;  // held intervals of the three evaluators, -2 until set
    int heldSlope;
    int heldIntegral;
    int freed;
    int timeAxis;  // 1: interval changes are announced as time events at the knot
};

struct LinearSplineTable {
    LinearSpline* records;
    int count;
};

// The handle, or -1 after a message. Points equal to both neighbours and interior points
// between equal slopes are left out.
int CreateLinearSplineSpace(int* n, double* x, double* y, int* leftIndicator, int* rightIndicator);
// Option 1 holds the interval between accepted points.
double LinearSplineValue(int* handle, double* x, int* option);
double LinearSplineDerivative(int* handle, double* x, int* option);
// The integral of y from 0 to x.
double LinearSplineIntegral(int* handle, double* x, int* option);
// The same with the held interval kept by the caller (-2 before the first call).
double LinearSplineValueHeld(int* handle, double* x, int* option, int* held);
double LinearSplineDerivativeHeld(int* handle, double* x, int* option, int* held);
double LinearSplineIntegralHeld(int* handle, double* x, int* option, int* held);
// The integral of 1/y from x_0 to x.
double intinvbm(int* handle, double* x);
// Ignored for a bad handle, and (turning it on) for a cyclic spline.
void SetLinearSplineTimeAxis(int* handle, int* on);
// Returns 0. The table shrinks only when the last handle is freed.
double freelsp(int* handle);
// End-of-run callback.
void FreeAllLinearSplines(int code, int argument);

LinearSplineTable* GetLinearSplineTable();
