/*
 * Evaluates stored N-dimensional splines by handle: the value, one first or second derivative, all
 * first or all second derivatives, and the running integral of one-dimensional constant and linear
 * splines. Each request first locates the point on every effective axis, folding cyclic axes and
 * searching from scratch or from the held interval. It then applies interval locking, which may
 * hold the old cell and report a discontinuity or a time event. Finally it clamps and computes by
 * kind: the cell value for constant splines, corner reduction for linear ones, or the cell's
 * tensor cubic block with a first-order extension for cubic ones. Derivatives are taken over
 * stored axes and spread back to the caller's axis positions. lockState[0] == -2 marks a spline
 * not yet evaluated.
 */
#include "tables/splines/grid_spline_eval.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "runtime/run/discontinuity.h"
#include "runtime/support/submodel_data.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/interval.h"

namespace {

// Length of a packed upper triangle for the largest dimension; dimension 3 would give 3 * 4 / 2 =
// 6 entries.
constexpr int kMaxPacked = kNdSplineMaxDimension * (kNdSplineMaxDimension + 1) / 2;

// What one request asks for.
enum Request { kValue, kFirst, kSecond, kAllFirst, kAllSecond, kIntegral };

// Per-evaluation scratch: the mark of every effective axis (-1 clamped to the first knot,
// 1 clamped to the last, 0 used as it is) and the folded arguments before clamping.
struct Marks {
    int mark[kNdSplineMaxDimension];
    // Kept unclamped so that clamped axes can extend linearly from the end knot by (folded -
    // point).
    double folded[kNdSplineMaxDimension];
};

// Prints the entry name and the bad handle; every caller returns 0 on null without touching its
// outputs.
NdSpline* Lookup(int* handle, const char* entry) {
    NdSpline* s = FindNdSpline(*handle);
    if (s == nullptr) VexFprintf(stderr, "\n\nCall to %s with invalid index %d\n", entry, *handle);
    return s;
}

// Only the lower-end indicator of the axis is consulted.
bool Cyclic(const NdSpline* s, int axis) { return s->indicators[2 * axis] == kNdEndCyclic; }

// Gathers, folds and locates every effective axis.
void LocateNdSplinePoint(NdSpline* s, const double* x, Marks& m) {
    const int e = s->effectiveDimension;
    // Read once before the loop; the loop writes only lockState[e + i], and e >= 1, so
    // lockState[0] stays the same throughout.
    const bool fresh = s->lockState[0] == -2;
    for (int i = 0; i < e; ++i) {
        // order maps stored axis i to the caller's argument position.
        double v = x[s->order[i]];
        double* knots = s->axes[i];
        int* n = &s->points[i];
        if (Cyclic(s, i)) {
            if (s->kind == kNdSplineCubic) {
                v = WrapCyclic(&v, knots, n);
            } else {
                // A spline never evaluated has no period count to hold yet.
                int* periods = &s->lockState[e + i];
                // The held period count is at lockState[e + i]; for a one-dimensional spline that
                // is lockState[1], which Integral multiplies by the period integral.
                if (fresh) *periods = CyclicPeriodCount(&v, knots, n);
                v = WrapCyclicLocked(&v, knots, n, periods);
            }
        }
        // point is overwritten later when an axis is clamped; folded keeps the argument as it was
        // before clamping.
        s->point[i] = v;
        m.folded[i] = v;
        m.mark[i] = 0;
        // With no held interval the search runs from scratch; otherwise UpdateInterval starts from
        // the held one. The later steps treat -1 as below the first knot and n-1 or more as at or
        // beyond the last.
        if (s->lockState[i] == -2) {
            s->interval[i] = FindInterval(&v, knots, n);
        } else {
            s->interval[i] = s->lockState[i];
            UpdateInterval(&v, knots, n, &s->interval[i]);
        }
    }
}

// Holds interval changes back until the next accepted point when the spline locks and the
// request is one that locks; otherwise the lock state follows the current intervals.
void LockNdSplineIntervals(NdSpline* s, bool locks) {
    const int e = s->effectiveDimension;
    // The lock state follows the current intervals in any of these cases: the request does not
    // lock, the spline's lock is not 1, this is the first evaluation, or the step was accepted.
    if (!locks || s->lock != 1 || s->lockState[0] == -2 || GetDiscontinuityFlag() == kEvalAccepted) {
        for (int i = 0; i < e; ++i) s->lockState[i] = s->interval[i];
        return;
    }
    bool noted = false;
    for (int i = 0; i < e; ++i) {
        const int k = s->interval[i];
        const int held = s->lockState[i];
        // Axes whose interval did not change need no report.
        if (k == held) continue;
        // A time axis announces the knot it has passed as a time event; below its first
        // knot there is none, and the change is reported as any other.
        if (s->timeAxes[i] == 1 && k >= 0 && s->axes[i][k] <= s->point[i]) {
            double knot = s->axes[i][k];
            SetTimeDiscon(&knot);
        } else {
            noted = true;
        }
        // Evaluation continues in the held cell, so the point is extrapolated from it until the
        // next accepted step.
        s->interval[i] = held;
    }
    // All non-time changes together give a single report with changed = 1.
    if (noted) {
        int changed = 1;
        ReportDiscontinuity(&changed);
    }
}

// Interval rules, locking and clamping of constant and linear splines.
void PrepareGrid(NdSpline* s, Marks& m) {
    const int e = s->effectiveDimension;
    for (int i = 0; i < e; ++i) {
        const int n = s->points[i];
        int& k = s->interval[i];
        // Unless an end is held, a point below the first knot uses cell 0 and a point at the last
        // knot uses the last cell. With n = 1, k becomes 0 rather than -1.
        if (k == -1 && s->indicators[2 * i] != kNdEndHeld) k = 0;
        if (k == n - 1 && s->indicators[2 * i + 1] != kNdEndHeld) k = n >= 3 ? n - 2 : 0;
    }
    // Grid kinds lock for every request; for cubic splines only second-derivative requests lock.
    LockNdSplineIntervals(s, true);
    for (int i = 0; i < e; ++i) {
        const int n = s->points[i];
        int& k = s->interval[i];
        // Only a held lower end still has k = -1 here. The point is pinned to the first knot, so
        // the value stays at the end value.
        if (k <= -1) {
            k = 0;
            m.mark[i] = -1;
            s->point[i] = s->axes[i][0];
        } else if (s->kind == kNdSplineLinear && k >= n - 1) {
            k = n >= 3 ? n - 2 : 0;
            m.mark[i] = 1;
            s->point[i] = s->axes[i][n - 1];
        }
    }
}

// The value at the cell's lower corner: offset = sum of interval[i] * strides[i]; intervals (1, 2)
// give 1*strides[0] + 2*strides[1].
double ConstantValue(const NdSpline* s) {
    int offset = 0;
    for (int i = 0; i < s->effectiveDimension; ++i) offset += s->interval[i] * s->strides[i];
    return s->values[offset];
}

// Reduces 2^count corner values along the axes of list[0 .. count-1] in turn (bit j of a
// corner number belongs to list[j]): blending at the point, or the slope across the cell
// for the last `slopes` of them.
double ReduceCorners(const NdSpline* s, const int* list, int count, int slopes, double* c) {
    int size = 1 << count;
    for (int j = 0; j < count; ++j) {
        const int axis = list[j];
        const double x0 = s->axes[axis][s->interval[axis]];
        const double x1 = s->axes[axis][s->interval[axis] + 1];
        // Only the last `slopes` axes in list are reduced to a slope; all earlier axes are blended
        // at the point.
        const bool slope = j >= count - slopes;
        size /= 2;
        for (int q = 0; q < size; ++q)
            c[q] = slope ? LinearSlope(x0, x1, c[2 * q], c[2 * q + 1])
                         : LinearBlend(s->point[axis], x0, x1, c[2 * q], c[2 * q + 1]);
    }
    return c[0];
}

double LinearValue(NdSpline* s) {
    const int e = s->effectiveDimension;
    // s->result serves as the corner buffer, so after the reduction result[0] also holds the
    // value.
    GatherCellCornersFlat(e, s->corners, s->strides, s->interval, s->values, s->result, nullptr);
    int identity[kNdSplineMaxDimension];
    // With the identity list, bit j of a corner number belongs to stored axis j.
    for (int i = 0; i < e; ++i) identity[i] = i;
    return ReduceCorners(s, identity, e, 0, s->result);
}

// The difference quotient of the cell along stored axis a, or with a2 >= 0 the mixed
// quotient along a and a2.
double NdLinearDerivative(NdSpline* s, int a, int a2) {
    const int e = s->effectiveDimension;
    int list[kNdSplineMaxDimension];
    int count = 0;
    int slopes = 1;
    // Axis a is swapped into the last position so that it is reduced last, as a slope. For e = 3
    // and a = 0 the list is {2, 1, 0}.
    if (a2 < 0) {
        for (int i = 0; i < e; ++i) list[i] = i;
        list[a] = e - 1;
        list[e - 1] = a;
        count = e;
    } else {
        // The other axes are blended first, then a2 and a become slopes. For e = 3, a = 0 and a2 =
        // 2 the list is {1, 2, 0}.
        for (int i = 0; i < e; ++i)
            if (i != a && i != a2) list[count++] = i;
        list[count++] = a2;
        list[count++] = a;
        slopes = 2;
    }
    GatherCellCornersPermuted(e - 1, list, s->strides, s->interval, 0, s->values, s->result);
    return ReduceCorners(s, list, e, slopes, s->result);
}

// Cubic: the cell, its local coordinates and the clamping of extrapolation mode 1.
struct Cell {
    // Local coordinate (point - knots[k]) / h; it lies in [0, 1] inside the cell and outside that
    // range when extrapolating.
    double t[kNdSplineMaxCubicDimension];
    double h[kNdSplineMaxCubicDimension];
    double* block;
};

Cell PrepareCubic(NdSpline* s, Marks& m, bool locks) {
    const int e = s->effectiveDimension;
    LockNdSplineIntervals(s, locks);
    Cell cell;
    int offset = 0;
    for (int i = 0; i < e; ++i) {
        const int n = s->points[i];
        const double* knots = s->axes[i];
        int& k = s->interval[i];
        if (k <= -1) {
            k = 0;
            // Only extrapolation mode 1 clamps and marks the axis. Other modes leave the point
            // outside, so the end cell's cubic itself is evaluated beyond the knot.
            if (s->extrapolation[2 * i] == 1) {
                m.mark[i] = -1;
                s->point[i] = knots[0];
            }
        } else if (k >= n - 1) {
            // The last cell; this needs n >= 2.
            k = n - 2;
            if (s->extrapolation[2 * i + 1] == 1) {
                m.mark[i] = 1;
                s->point[i] = knots[n - 1];
            }
        }
        cell.h[i] = knots[k + 1] - knots[k];
        // Knots 0 and 2 with the point at 0.5 give h = 2 and t = 0.25.
        cell.t[i] = (s->point[i] - knots[k]) / cell.h[i];
        offset += k * s->strides[i];
    }
    // The blocks use the same strides as the grid values, indexed by the cell's lower-corner
    // offset.
    cell.block = s->blocks[offset];
    return cell;
}

double CubicValue(NdSpline* s, const Marks& m, Cell& c) {
    const int e = s->effectiveDimension;
    const int stride = s->powersOfFour[e - 1];
    double v = TensorCubicValue(c.t, c.h, c.block, e, stride);
    // Each clamped axis adds a first-order term: a slope of 2 at end knot 4 with the argument at 5
    // adds 2.
    for (int j = 0; j < e; ++j)
        if (m.mark[j] != 0)
            v += TensorCubicDerivative(c.t, c.h, c.block, e, stride, j + 1) * (m.folded[j] - s->point[j]);
    return v;
}

double CubicFirst(NdSpline* s, const Marks& m, Cell& c, int a) {
    const int e = s->effectiveDimension;
    // An axis set aside does not affect the spline, so the derivative along it is 0.
    if (a >= e) return 0.0;
    const int stride = s->powersOfFour[e - 1];
    double v = TensorCubicDerivative(c.t, c.h, c.block, e, stride, a + 1);
    // If axis a is itself clamped, its slope is the end slope and stays constant. Otherwise the
    // slope along a is extended through mixed derivatives along the clamped axes.
    if (m.mark[a] == 0)
        for (int j = 0; j < e; ++j)
            if (m.mark[j] != 0)
                v += TensorCubicSecondDerivative(c.t, c.h, c.block, e, stride, a + 1, j + 1) *
                     (m.folded[j] - s->point[j]);
    return v;
}

double CubicSecond(NdSpline* s, Cell& c, int a1, int a2) {
    const int e = s->effectiveDimension;
    return TensorCubicSecondDerivative(c.t, c.h, c.block, e, s->powersOfFour[e - 1], a1 + 1, a2 + 1);
}

bool Marked(const NdSpline* s, const Marks& m, int a) { return a < s->effectiveDimension && m.mark[a] != 0; }

// Row-major upper triangle with i <= j; for n = 3, (0,0)=0, (0,2)=2, (1,1)=3, (1,2)=4, (2,2)=5.
int PackedIndex(int i, int j, int n) { return i * n - i * (i - 1) / 2 + (j - i); }

// Spreads derivatives over the effective axes to the caller's axis positions, 0 for axes
// set aside.
void ExpandFirst(const NdSpline* s, const double* g, double* out) {
    for (int k = 0; k < s->declaredDimension; ++k) {
        // inverseOrder maps a caller axis to its stored axis; stored axes at or beyond e are set
        // aside.
        const int i = s->inverseOrder[k];
        out[k] = i < s->effectiveDimension ? g[i] : 0.0;
    }
}

void ExpandSecond(const NdSpline* s, const double* packed, double* out) {
    const int d = s->declaredDimension;
    const int e = s->effectiveDimension;
    for (int p = 0; p < d; ++p) {
        for (int q = p; q < d; ++q) {
            int i = s->inverseOrder[p];
            int j = s->inverseOrder[q];
            // Packed storage holds only i <= j, so the pair is ordered first.
            if (i > j) std::swap(i, j);
            out[PackedIndex(p, q, d)] = j < e ? packed[PackedIndex(i, j, e)] : 0.0;
        }
    }
}

// The stored axis of a caller's 1-based direction; it may be one set aside.
int StoredAxis(const NdSpline* s, int direction) { return s->inverseOrder[direction - 1]; }

// Runs one request on a located spline; `a1`, `a2` are stored axes. out receives one value,
// or d values (all first), or d(d+1)/2 values (all second).
void Evaluate(NdSpline* s, const double* x, Request request, int a1, int a2, double* out) {
    const int e = s->effectiveDimension;
    Marks m;
    LocateNdSplinePoint(s, x, m);
    double scratch[kMaxPacked];
    if (s->kind == kNdSplineCubic) {
        // Only second-derivative requests lock intervals on cubic splines.
        Cell c = PrepareCubic(s, m, request == kSecond || request == kAllSecond);
        switch (request) {
            case kValue:
                out[0] = CubicValue(s, m, c);
                break;
            case kFirst:
                out[0] = CubicFirst(s, m, c, a1);
                break;
            case kSecond:
                // When both axes are clamped, the linear extension gives zero curvature.
                out[0] = Marked(s, m, a1) && Marked(s, m, a2) ? 0.0 : CubicSecond(s, c, a1, a2);
                break;
            case kAllFirst:
                for (int i = 0; i < e; ++i) scratch[i] = CubicFirst(s, m, c, i);
                ExpandFirst(s, scratch, out);
                break;
            case kAllSecond:
                for (int i = 0; i < e; ++i)
                    for (int j = i; j < e; ++j)
                        scratch[PackedIndex(i, j, e)] = i == j && m.mark[i] != 0 ? 0.0 : CubicSecond(s, c, i, j);
                ExpandSecond(s, scratch, out);
                break;
            case kIntegral:
                break;
        }
        // The first output is also kept in the record's result.
        s->result[0] = out[0];
        return;
    }
    PrepareGrid(s, m);
    const bool linear = s->kind == kNdSplineLinear;
    switch (request) {
        case kValue:
            out[0] = linear ? LinearValue(s) : ConstantValue(s);
            break;
        case kFirst:
            // Constant splines, axes set aside and clamped axes all give 0.
            out[0] = !linear || a1 >= e || m.mark[a1] != 0 ? 0.0 : NdLinearDerivative(s, a1, -1);
            break;
        // A piecewise linear function has no curvature along one axis.
        case kSecond:
            out[0] = !linear || a1 == a2 || a1 >= e || a2 >= e ? 0.0 : NdLinearDerivative(s, a1, a2);
            break;
        case kAllFirst:
            for (int i = 0; i < e; ++i) scratch[i] = linear ? NdLinearDerivative(s, i, -1) : 0.0;
            ExpandFirst(s, scratch, out);
            break;
        case kAllSecond:
            for (int i = 0; i < e; ++i)
                for (int j = i; j < e; ++j)
                    scratch[PackedIndex(i, j, e)] = linear && i != j ? NdLinearDerivative(s, i, j) : 0.0;
            ExpandSecond(s, scratch, out);
            break;
        case kIntegral:
            break;
    }
    s->result[0] = out[0];
}

// The running integrals R_i = I(x_i) of a one-dimensional spline, I(x) the integral from 0.
void ComputeIntegrals(NdSpline* s) {
    int n = s->points[0];
    double* x = s->axes[0];
    double* y = s->values;
    double* r = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(n)));
    if (r == nullptr) AllocFailure("ComputeIntegrals");
    const bool linear = s->kind == kNdSplineLinear;
    // Knots 0 and 2 with values 1 and 3 give 4 (trapezoid) for linear and 2 (left value held) for
    // constant.
    auto segment = [&](int i) {
        const double h = x[i + 1] - x[i];
        return linear ? h * (y[i] + y[i + 1]) / 2.0 : h * y[i];
    };
    auto valueAt = [&](double at) {
        // The constant branch never uses this value.
        if (!linear) return y[0];
        // The spline's own value: beyond an end, the end segment continues where the
        // indicator extrapolates (1, and 4, which acts as 1 on linear splines).
        const int end = at < x[0] ? s->indicators[0] : s->indicators[1];
        int extrapolate = end == kNdEndFree || end == kNdEndParabolic ? 1 : 0;
        int cell = -2;
        return LinearTable1D(&at, x, y, &n, &cell, &extrapolate);
    };
    double zero = 0.0;
    // The cyclic case applies only when 0 lies outside [x_0, x_{n-1}).
    if (Cyclic(s, 0) && n >= 2 && (zero < x[0] || zero >= x[n - 1])) {
        // 0 lies in another period: I(x_0) = -(integral from x_0 to the folded 0) less the
        // whole periods between them.
        double folded = WrapCyclic(&zero, x, &n);
        const int k = FindInterval(&folded, x, &n);
        // Knots 1 to 3 give a period of 2; 0 folds to 2, giving periods = round(-2 / 2) = -1.
        const double periods = std::round((zero - folded) / (x[n - 1] - x[0]));
        double period = 0.0, before = 0.0;
        for (int i = 0; i + 1 < n; ++i) {
            period += segment(i);
            if (i < k) before += segment(i);
        }
        const double partial = linear ? (folded - x[k]) * (y[k] + valueAt(folded)) / 2.0 : (folded - x[k]) * y[k];
        r[0] = -(before + partial) - periods * period;
    } else {
        // I(x_k) is the trapezoid (or held value) from 0 to x_k; the segments before x_k are
        // subtracted to reach I(x_0). With k <= 0 it is the piece from 0 to x_0 directly.
        const int k = FindInterval(&zero, x, &n);
        const double f0 = valueAt(zero);
        if (k >= 1) {
            double total = linear ? (f0 + y[k]) * x[k] / 2.0 : y[k] * x[k];
            for (int i = 0; i < k; ++i) total -= segment(i);
            r[0] = total;
        } else {
            r[0] = linear ? (f0 + y[0]) * x[0] / 2.0 : y[0] * x[0];
        }
    }
    // R_{i+1} = R_i + integral over segment i, so R depends on the values only at the time of the
    // first call.
    for (int i = 0; i + 1 < n; ++i) r[i + 1] = r[i] + segment(i);
    s->integrals = r;
}

double Integral(NdSpline* s, double argument) {
    Marks m;
    double arguments[kNdSplineMaxDimension] = {};
    // The argument goes to the caller's position of stored axis 0; other positions are zero.
    arguments[s->order[0]] = argument;
    LocateNdSplinePoint(s, arguments, m);
    PrepareGrid(s, m);
    const int n = s->points[0];
    const double* x = s->axes[0];
    const double* y = s->values;
    const double* r = s->integrals;
    const int k = s->interval[0];
    const double p = s->point[0];
    const bool cyclic = Cyclic(s, 0);
    double v;
    if (s->kind == kNdSplineLinear) {
        // The mark is set only at a held end, where the value stays at the end value, so the
        // integral grows linearly.
        if (m.mark[0] < 0)
            v = r[0] + (argument - x[0]) * y[0];
        else if (m.mark[0] > 0)
            v = r[n - 1] + (argument - x[n - 1]) * y[n - 1];
        else
            v = r[k] + (p - x[k]) * (y[k] + LinearBlend(p, x[k], x[k + 1], y[k], y[k + 1])) / 2.0;
    } else {
        // Constant splines hold y[k] over the rest of the cell, and beyond the last knot when k
        // stays at n-1. The folded point is used only for cyclic axes.
        v = r[k] + ((cyclic ? p : argument) - x[k]) * y[k];
    }
    // Whole periods are added by the held period count times the integral over one period, r[n-1]
    // - r[0].
    if (cyclic) v += (r[n - 1] - r[0]) * static_cast<double>(s->lockState[1]);
    return v;
}

bool ValidDirection(const NdSpline* s, int direction) { return direction >= 1 && direction <= s->declaredDimension; }

// Reads the d argument pointers of a v variant into x.
void TakeArguments(const NdSpline* s, va_list& args, double* x) {
    // One double* per declared axis, in the caller's order.
    for (int k = 0; k < s->declaredDimension; ++k) x[k] = *va_arg(args, double*);
}

}  // namespace

// x holds the declared-dimension arguments in caller order; out receives one value.
int NdSplineValue(int* handle, double* x, double* out) {
    NdSpline* s = Lookup(handle, "spleval");
    if (s == nullptr) return 0;
    Evaluate(s, x, kValue, 0, 0, out);
    return 1;
}

// Variadic form: the d argument pointers are followed by the output pointer.
int splevalv(int* handle, ...) {
    NdSpline* s = Lookup(handle, "splevalv");
    if (s == nullptr) return 0;
    double x[kNdSplineMaxDimension];
    va_list args;
    va_start(args, handle);
    TakeArguments(s, args, x);
    double* out = va_arg(args, double*);
    va_end(args);
    Evaluate(s, x, kValue, 0, 0, out);
    return 1;
}

namespace {

int First(NdSpline* s, const char* entry, int direction, const double* x, double* out) {
    if (!ValidDirection(s, direction)) {
        VexFprintf(stderr, "\n\nCall to %s with invalid direction %d\n", entry, direction);
        return 0;
    }
    // A constant spline returns 0 and leaves out unwritten.
    if (s->kind == kNdSplineConstant) return 0;
    Evaluate(s, x, kFirst, StoredAxis(s, direction), 0, out);
    return 1;
}

// Directions are 1-based caller axes; they are mapped to stored axes, which may be axes set aside.
int Second(NdSpline* s, const char* entry, const int* directions, const double* x, double* out) {
    if (!ValidDirection(s, directions[0])) {
        VexFprintf(stderr, "\n\nCall to %s with invalid first direction : %d\n", entry, directions[0]);
        return 0;
    }
    if (!ValidDirection(s, directions[1])) {
        VexFprintf(stderr, "\n\nCall to %s with invalid second direction : %d\n", entry, directions[1]);
        return 0;
    }
    Evaluate(s, x, kSecond, StoredAxis(s, directions[0]), StoredAxis(s, directions[1]), out);
    return 1;
}

}  // namespace

int splevald(int* handle, int* direction, double* x, double* out) {
    NdSpline* s = Lookup(handle, "splevald");
    if (s == nullptr) return 0;
    return First(s, "splevald", *direction, x, out);
}

int splevalvd(int* handle, int* direction, ...) {
    NdSpline* s = Lookup(handle, "splevalvd");
    if (s == nullptr) return 0;
    double x[kNdSplineMaxDimension];
    va_list args;
    va_start(args, direction);
    TakeArguments(s, args, x);
    double* out = va_arg(args, double*);
    va_end(args);
    return First(s, "splevalvd", *direction, x, out);
}

int splevald2(int* handle, int* directions, double* x, double* out) {
    NdSpline* s = Lookup(handle, "splevald2");
    if (s == nullptr) return 0;
    return Second(s, "splevald2", directions, x, out);
}

int splevalvd2(int* handle, int* directions, ...) {
    NdSpline* s = Lookup(handle, "splevalvd2");
    if (s == nullptr) return 0;
    double x[kNdSplineMaxDimension];
    va_list args;
    va_start(args, directions);
    TakeArguments(s, args, x);
    double* out = va_arg(args, double*);
    va_end(args);
    return Second(s, "splevalvd2", directions, x, out);
}

int splevalalld(int* handle, double* x, double* out) {
    NdSpline* s = Lookup(handle, "splevalalld");
    if (s == nullptr) return 0;
    Evaluate(s, x, kAllFirst, 0, 0, out);
    return 1;
}

int splevalvalld(int* handle, ...) {
    NdSpline* s = Lookup(handle, "splevalvalld");
    if (s == nullptr) return 0;
    double x[kNdSplineMaxDimension];
    double g[kNdSplineMaxDimension];
    va_list args;
    va_start(args, handle);
    TakeArguments(s, args, x);
    Evaluate(s, x, kAllFirst, 0, 0, g);
    // The arguments are followed by d output pointers, one per caller axis.
    for (int k = 0; k < s->declaredDimension; ++k) *va_arg(args, double*) = g[k];
    va_end(args);
    return 1;
}

int splevalalld2(int* handle, double* x, double* out) {
    NdSpline* s = Lookup(handle, "splevalalld2");
    if (s == nullptr) return 0;
    Evaluate(s, x, kAllSecond, 0, 0, out);
    return 1;
}

int splevalvalld2(int* handle, ...) {
    NdSpline* s = Lookup(handle, "splevalvalld2");
    if (s == nullptr) return 0;
    double x[kNdSplineMaxDimension];
    double packed[kMaxPacked];
    va_list args;
    va_start(args, handle);
    TakeArguments(s, args, x);
    Evaluate(s, x, kAllSecond, 0, 0, packed);
    const int d = s->declaredDimension;
    // There are d(d+1)/2 output pointers in packed upper-triangle order; d = 2 gives (1,1), (1,2),
    // (2,2).
    for (int k = 0; k < d * (d + 1) / 2; ++k) *va_arg(args, double*) = packed[k];
    va_end(args);
    return 1;
}

int splevali(int* handle, double* x, double* out) {
    NdSpline* s = Lookup(handle, "splevali");
    if (s == nullptr) return 0;
    // Only non-cubic splines of effective dimension 0 or 1 have integrals.
    if (s->effectiveDimension > 1) {
        VexFprintf(stderr, "\n\nCall to splevali with spline of dimension greater than 1.\n");
        return 0;
    }
    if (s->kind == kNdSplineCubic) {
        VexFprintf(stderr, "\n\nCall to splevali for cubic spline.\n");
        return 0;
    }
    if (s->integrals == nullptr) ComputeIntegrals(s);
    *out = Integral(s, x[s->order[0]]);
    s->result[0] = *out;
    return 1;
}

int splextrapol(int* handle, double* x) {
    NdSpline* s = Lookup(handle, "splextrapol");
    if (s == nullptr) return 0;
    // Accepted steps update the range states; other steps only report whether the point crosses a
    // range edge.
    const bool accepted = GetDiscontinuityFlag() == kEvalAccepted;
    int entered = 0;
    for (int i = 0; i < s->effectiveDimension; ++i) {
        const int old = s->rangeState[i];
        // x is indexed by stored axis, not through order.
        const double v = x[i];
        const double low = s->axes[i][0];
        const double high = s->axes[i][s->points[i] - 1];
        int now = old;
        if (accepted) {
            // With high = 10, v = 11 and old = 0, now becomes 1 and entered becomes 1.
            now = v > high ? 1 : v < low ? -1 : 0;
            s->rangeState[i] = now;
        } else {
            // The report is made for every axis, with changed = 1 when the point would cross into
            // or out of the range.
            const bool leaves = old == 1 ? v <= high : old == -1 ? v >= low : v > high || v < low;
            int changed = leaves ? 1 : 0;
            ReportDiscontinuity(&changed);
        }
        // On steps that are not accepted, now equals old, so the return value is 0.
        if (now != 0 && now != old) entered = 1;
    }
    return entered;
}

int splsetpt(int* handle, int* indices, double* value) {
    NdSpline* s = Lookup(handle, "splsetpt");
    if (s == nullptr) return 0;
    if (s->kind == kNdSplineCubic) {
        VexFprintf(stderr, "\n\nCall to splsetpt for cubic spline.\n");
        return 0;
    }
    int offset = 0;
    for (int i = 0; i < s->effectiveDimension; ++i) {
        // Indices are per stored axis, and each must lie in [0, points - 1].
        if (indices[i] < 0 || indices[i] >= s->points[i]) {
            VexFprintf(stderr, "\n\nCall to splsetpt with grid index %d on axis %d; it must be in range [0..%d].\n",
                       indices[i], i + 1, s->points[i] - 1);
            return 0;
        }
        offset += indices[i] * s->strides[i];
    }
    s->values[offset] = *value;
    return 1;
}

int splxtime(int* handle, int* axis, int* flag) {
    NdSpline* s = Lookup(handle, "splxtime");
    if (s == nullptr) return 0;
    if (*axis < 0 || *axis >= s->effectiveDimension) {
        VexFprintf(stderr, "\n\nCall to splxtime with invalid axis index %d\n", *axis);
        return 0;
    }
    // A cyclic axis cannot become a time axis; the request is ignored and the call still returns
    // 1.
    if (*flag != 0 && Cyclic(s, *axis)) return 1;
    // Any flag other than 1 clears the time-axis setting.
    s->timeAxes[*axis] = *flag == 1 ? 1 : 0;
    return 1;
}

int splreorder(int* handle, int* order) {
    const NdSplineTable* table = GetNdSplineTable();
    // An index outside the table is reported separately from a slot whose spline has been freed.
    if (*handle < 0 || *handle >= table->count) {
        VexFprintf(stderr, "\n\nCall to splreorder with invalid index %d\n", *handle);
        return 0;
    }
    NdSpline* s = FindNdSpline(*handle);
    if (s == nullptr) {
        VexFprintf(stderr, "\n\nThe spline %d seems to be freed.\n", *handle);
        return 0;
    }
    if (s->kind == kNdSplineCubic) {
        VexFprintf(stderr, "\n\nCall to splreorder for cubic spline.\n");
        return 0;
    }
    const int e = s->effectiveDimension;
    int seen = 0;
    for (int i = 0; i < e; ++i) {
        const int a = order[i];
        // The bitmask rejects repeats: for order {1, 0, 1}, the second 1 is already in seen.
        if (a < 0 || a >= e || (seen & (1 << a))) {
            VexFprintf(stderr, "\n\nCall to splreorder with an order that is not a permutation of axes 0 to %d.\n",
                       e - 1);
            return 0;
        }
        seen |= 1 << a;
    }
    return PermuteNdSplineAxes(s, order);
}
