// N-dimensional grid splines: piecewise constant, multilinear or tensor-product cubic
// interpolation of a table given on a rectangular grid of one to eight axes. Every spline
// is an integer handle, the index of its record in the process-wide NdSplineTable, built at
// initialisation, evaluated at every model evaluation (grid_spline_eval.h) and freed singly
// by splfree or all together at the end of the run.
//
// Grid values come with axis 0 varying fastest: the value at grid indices (i_0, ..., i_(d-1))
// stands at i_0 + n_0 (i_1 + n_1 (i_2 + ...)). Axes may be given increasing or decreasing;
// they are stored ascending, the values reversed along them. Per-axis pairs of end settings
// (boundary indicators, end slopes, extrapolation modes) name the lower end (the smallest
// axis value) first, whatever the order the caller gave the axis in. Axes of one point are
// set aside: their arguments are ignored and their derivatives are 0.
//
// Every entry takes its arguments by address. Constructors return the handle, or -1 after
// printing why on the error stream.
#pragma once

struct SparseMatrix;

enum NdSplineKind : int {
    kNdSplineConstant = 0,
    kNdSplineLinear = 1,
    kNdSplineCubic = 2,
};

// Stored boundary indicators. Constant: 2 hold the end value, 3 cyclic. Linear: 1 and 4
// continue the end segment, 2 hold the end value, 3 cyclic. Cubic: 1 the method's own end
// (natural for the C2 method), 2 given end slope, 3 cyclic, 4 constant second derivative
// over the end interval (C2 method; as 1 for the others).
enum NdSplineEndCode : int {
    kNdEndFree = 1,
    kNdEndHeld = 2,  // constant and linear: end value held; cubic: given slope
    kNdEndCyclic = 3,
    kNdEndParabolic = 4,
};

constexpr int kNdSplineMaxDimension = 8;
constexpr int kNdSplineMaxCubicDimension = 5;

struct NdSpline {
    int index;               // its own handle
    int kind;                // NdSplineKind
    int method;              // cubic slope method 1 to 4; 1 for constant and linear splines
    int effectiveDimension;  // axes interpolated, the first stored ones; 0 once freed
    int declaredDimension;   // the caller's number of axes
    int* points;             // per stored axis
    double** axes;           // per stored axis, its own ascending copy
    double* values;          // grid values in stored axis order
    int* indicators;         // pairs (lower, upper) per stored axis
    int* order;              // stored axis i holds the caller's axis order[i]
    int* inverseOrder;
    int corners;        // 2^effectiveDimension
    int* strides;       // distance in values between neighbours along each stored axis
    int* powersOfFour;  // 1, 4, 16, ...
    int lock;           // 1: interval changes wait for accepted points
    // Locked interval of every effective axis (-2 until the first evaluation), then from
    // position effectiveDimension on the locked period count of every cyclic axis.
    int* lockState;
    int* timeAxes;      // 1 marks an axis whose argument is the simulation time
    int* rangeState;    // -1 below, 0 inside, 1 above the range, for splextrapol
    double* result;     // 2^declaredDimension: corner values; [0] holds the last result
    int* interval;      // current interval per axis, -1 .. n-1
    double* point;      // current argument per axis, folded and clamped
    double* integrals;  // running integrals of a 1-D spline, made on first request
    // Cubic set-up only, released when the coefficients are done: the derivative field of
    // every non-empty set of effective axes by rank (entry 0 is the values, not owned).
    double** fields;
    int fieldCount;
    // Cubic: per grid point its cell's block of 4^effectiveDimension coefficients, null on
    // upper boundary layers; every block lies in the one allocation coefficientData.
    double** blocks;
    double* coefficientData;
    int* extrapolation;  // cubic: mode pairs per stored axis, 1 linear, 2 cubic
};

struct NdSplineTable {
    NdSpline* records;
    int count;
};

// The process-wide table (count 0 and no records before the first construction). Defined
// here so that every evaluation finds its record without a call.
inline NdSplineTable g_ndSplineTable{nullptr, 0};
inline NdSplineTable* GetNdSplineTable() { return &g_ndSplineTable; }
// The record of a live spline, or null for a handle outside the table or a freed record
// (one whose axes and values are both gone).
inline NdSpline* FindNdSpline(int handle) {
    if (handle < 0 || handle >= g_ndSplineTable.count) return nullptr;
    NdSpline* s = &g_ndSplineTable.records[handle];
    return s->axes == nullptr && s->values == nullptr ? nullptr : s;
}

int csplinitnd(int* d, int* npts, double** axes, double* values, int* indicators, int* lock);
int lsplinitnd(int* d, int* npts, double** axes, double* values, int* indicators, int* lock);
int vexsplinitnd(int* method, int* d, int* npts, double** axes, double* values, int* indicators, double* endSlopes,
                 int* extrapolation, int* lock);
int splinitnd(int* d, int* npts, double** axes, double* values, int* indicators, double* endSlopes, int* extrapolation,
              int* lock);
// 1; 0 for a handle outside the table. Freeing a free record again changes nothing.
int splfree(int* handle);
// End-of-run callback: frees every spline and the table.
void FreeAllNdSplines(int code, int argument);
int GridLinearIndex(int* indices, int* npts, int d);

// Construction steps, exposed for the families built on them.
// Moves the axes of at most one point behind the others (the last axis never moves);
// returns how many moved and the effective dimension.
int OrderAxesByPoints(int d, int* npts, int* order, int* effective);
// The common set-up: a new record with its own copies, or -1 after a message.
int CreateNdSplineSpace(int d, int* npts, double** axes, double* values, int* indicators, int lock);
// Stored axis i takes the former stored axis order[i], over the record's effective axes.
// 1, or 0 after "Unable to allocate memory space for spline." with the record unchanged.
int PermuteNdSplineAxes(NdSpline* spline, int* order);
void RemoveRedundantKnots(NdSpline* spline);
// Values in the caller's layout copied into out with the layout reversed along every axis
// whose rising flag is 0.
void CopyGridReversed(int d, int* npts, int* rising, double* values, double* out);
// 1 when every value on the first layer along the axis equals the one on the last layer.
int CheckCyclicGridEnds(NdSpline* spline, int axis);
