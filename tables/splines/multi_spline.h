// Families of one-dimensional curves: z = f(x, y) given as one curve z(x) per level y_k (a
// T1D table), each a cubic or linear spline, interpolated linearly across the levels; and
// stacks of such families over levels of a third variable (a T3D table). By integer handle;
// each evaluator holds its own level interval between accepted points.
//
// Every entry takes its arguments by address. Evaluating a bad or freed handle stops the
// run.
#pragma once

struct MultiSpline {
    int levelCount;  // 0 once freed
    int* handles;    // level curves, ascending levels
    double* levels;  // ascending; null in a free record
    int top;         // above the highest level: 1 extrapolate, 2 highest curve, 3 cyclic
    int bottom;      // below the lowest level: 1 extrapolate, 2 or 3 lowest curve
    int splineType;  // 0 linear, 1 cubic curves
    int heldValue;   // held level intervals, -2 until set
    int heldY;
    int heldX;
    double period;  // highest minus lowest level
};

struct MultiSpline3d {
    int count;        // z levels; 0 once freed
    double* zLevels;  // ascending; null in a free record
    int* families;    // one MultiSpline per z level
    int top;
    int bottom;
    int heldValue;
    int heldZ;
    int heldY;
    int heldX;
    double period;
};

struct MultiSplineTable {
    MultiSpline* records;
    int count;
};

struct MultiSpline3dTable {
    MultiSpline3d* records;
    int count;
};

int CreateMultiSplineSpace(int* levelCount, int* points, double* x, double* levels, double* z, int* top, int* bottom,
                           int* cubicLeft, double* cubicLeftData, int* cubicRight, double* cubicRightData, int* left,
                           int* right, int* splineType);
double getmspl_(int* handle, double* x, double* y, int* option);
double getmspdx_(int* handle, double* x, double* y, int* option);
double getmspdy_(int* handle, double* x, double* y, int* option);
// 1 freed (also a record freed before), 0 after a message for a bad handle.
int msplfree_(int* handle);

// totalSlices is not read.
int CreateMultiSpline3dSpace(int* zCount, int* totalSlices, int* points, int* levelCounts, double* x, double* levels,
                             double* zLevels, double* values, int* top, int* bottom, int* cubicLeft,
                             double* cubicLeftData, int* cubicRight, double* cubicRightData, int* left, int* right,
                             int* splineType);
double getm3dspl_(int* handle, double* x, double* y, double* z, int* option);
double getm3dspdx_(int* handle, double* x, double* y, double* z, int* option);
double getm3dspdy_(int* handle, double* x, double* y, double* z, int* option);
double getmspdz_(int* handle, double* x, double* y, double* z, int* option);
int m3dsplfree_(int* handle);

// End-of-run callbacks: the records and the tables (the curves go with their families).
void FreeAllMultiSplines(int code, int argument);
void FreeAllMultiSplines3d(int code, int argument);

MultiSplineTable* GetMultiSplineTable();
MultiSpline3dTable* GetMultiSpline3dTable();
