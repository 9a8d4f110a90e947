// Two-dimensional linear splines z = f(x1, x2) on a rectangular grid: bilinear inside and,
// per side, linear extrapolation, the boundary values held, or (through an axis's lower
// indicator) a cyclic axis. By integer handle; never freed singly, all at the end of the
// run. Evaluation can hold the grid cell between accepted points.
//
// Entries take their arguments by address, except the grid position and the value of
// setlspl2point_. A bad handle stops the run.
#pragma once

struct LinearSpline2d {
    int n1, n2;
    double* x1;  // ascending
    double* x2;
    double** grid;     // n1 rows of n2: row i at x1_i
    double** slopes1;  // n1-1 rows of n2, made by ComputeSlopes2d
    double** slopes2;  // n1 rows of n2-1, made by ComputeSlopes2d
    double period1, period2;
    // 1 extrapolate, 2 hold the boundary values, 3 (lower) cyclic axis. An upper 3 on an
    // axis that is not cyclic is stored as 2.
    int lower1, upper1, lower2, upper2;
    int heldValue1, heldValue2;            // held intervals of the value, -2 until set
    int heldDerivative1, heldDerivative2;  // shared by the two derivatives
};

struct LinearSpline2dTable {
    LinearSpline2d* records;
    int count;
};

// z holds n1 n2 values with x1 fastest: the value at (x1_i, x2_j) at i + n1 j.
int CreateLinearSplineSpace2d(int* n1, int* n2, double* x1, double* x2, double* z, int* lower1, int* upper1,
                              int* lower2, int* upper2);
double getlspl2_(int* handle, double* x1, double* x2, int* option);
double getlspdx_(int* handle, double* x1, double* x2, int* option);
double getlsp2d_(int* handle, double* x1, double* x2, int* option);
// Overwrites the grid value at (i, j) of the stored (ascending) axes; a position outside
// the grid stops the run.
void setlspl2point_(int* handle, int i, int j, double value);
void ComputeSlopes2d(int* handle, int direction);
// End-of-run callback.
void FreeAllLinearSplines2d(int code, int argument);

LinearSpline2dTable* GetLinearSpline2dTable();
