#include "tables/splines/interval.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/run/discontinuity.h"

int FindInterval(double* x, double knots[], int* n) {
    const int count = *n;
    const double v = *x;
    if (count < 1 || v < knots[0]) return -1;
    if (v >= knots[count - 1]) return count - 1;
    int lo = 0;
    int hi = count - 1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (v >= knots[mid])
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

int BisectInterval(double* x, double knots[], int* n) { return FindInterval(x, knots, n); }

namespace {

// Neighbours looked at one by one before the search widens: a smoothly moving argument
// rarely leaves its interval by more than this.
constexpr int kLinearSteps = 4;

// The interval of v found searching up from the knot after `from`: the one before the
// first knot above v, or the last when none is above. The first few knots are looked at
// one by one, then the step doubles until a knot above v is passed, and bisection finishes;
// on ascending knots this is the same knot a one-by-one scan finds.
int ScanUp(double v, const double knots[], int count, int from) {
    int j = from + 1;
    for (int step = 0; step < kLinearSteps && j < count; ++step, ++j)
        if (knots[j] > v) return j - 1;
    if (j >= count) return count - 1;
    int lo = j - 1;  // knots[lo] is not above v
    int width = 1;
    int hi = j;
    while (!(knots[hi] > v)) {
        lo = hi;
        if (hi == count - 1) return count - 1;
        width = width < count ? 2 * width : width;
        hi = count - 1 - hi > width ? hi + width : count - 1;
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (knots[mid] > v)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

// The first knot at or below v searching down from the one before `from`, or -1; the
// mirror image of ScanUp.
int ScanDown(double v, const double knots[], int from) {
    int j = from - 1;
    for (int step = 0; step < kLinearSteps && j >= 0; ++step, --j)
        if (v >= knots[j]) return j;
    if (j < 0) return -1;
    int hi = j + 1;  // v is below knots[hi]
    int width = 1;
    int lo = j;
    while (!(v >= knots[lo])) {
        hi = lo;
        if (lo == 0) return -1;
        width = width < hi ? 2 * width : width;
        lo = lo > width ? lo - width : 0;
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (v >= knots[mid])
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

int UpdateInterval(double* x, double knots[], int* n, int* index) {
    const int count = *n;
    const double v = *x;
    bool clamped = false;
    if (*index < -1) {
        *index = -1;
        clamped = true;
    } else if (*index >= count) {
        *index = count - 1;
        clamped = true;
    }
    // An empty axis has only the interval below it.
    if (count < 1) return clamped ? 1 : 0;
    const int a = *index;
    if (a == -1) {
        if (knots[0] > v) return clamped ? 1 : 0;
        *index = ScanUp(v, knots, count, 0);
        return 1;
    }
    if (a == count - 1) {
        if (v >= knots[count - 1]) return clamped ? 1 : 0;
        *index = ScanDown(v, knots, a);
        return 1;
    }
    if (knots[a] <= v && v < knots[a + 1]) return clamped ? 1 : 0;
    *index = v >= knots[a + 1] ? ScanUp(v, knots, count, a + 1) : ScanDown(v, knots, a);
    return 1;
}

int UpdateIntervalBisect(double* x, double knots[], int* n, int* index) {
    const int count = *n;
    const double v = *x;
    bool clamped = false;
    if (*index < -1) {
        *index = -1;
        clamped = true;
    } else if (*index >= count) {
        *index = count - 1;
        clamped = true;
    }
    if (count < 1) return clamped ? 1 : 0;
    const int a = *index;
    bool holds;
    if (a == -1)
        holds = knots[0] > v;
    else if (a == count - 1)
        holds = v >= knots[count - 1];
    else
        holds = knots[a] <= v && v < knots[a + 1];
    if (holds) return clamped ? 1 : 0;
    *index = FindInterval(x, knots, n);
    return 1;
}

// ---- cyclic axes ----------------------------------------------------------------------

namespace {

// Below this many periods x - q P is exact to well within a period; beyond it the
// remainder comes from fmod, so the count never has to fit an integer type.
constexpr double kExactPeriods = 4503599627370496.0;  // 2^52
// The corrections after the first estimate take one step or two; the bound only keeps a
// pathological axis (a period of one unit in the last place) from looping.
constexpr int kMaxFoldSteps = 64;

// x folded into [x0, x1) and the whole periods taken off, in double.
double FoldPeriods(double x, double x0, double x1, double* periods) {
    const double p = x1 - x0;
    double q = std::trunc((x - x0) / p);
    double r = std::fabs(q) < kExactPeriods ? x - q * p : x0 + std::fmod(x - x0, p);
    for (int i = 0; r < x0 && i < kMaxFoldSteps; ++i) {
        r += p;
        q -= 1.0;
    }
    for (int i = 0; r >= x1 && i < kMaxFoldSteps; ++i) {
        r = std::max(x0, r - p);
        q += 1.0;
    }
    *periods = q;
    return r;
}

int ClampedCount(double q) {
    if (q >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (q <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(q);
}

double Period(const double knots[], int count) { return count < 2 ? 0.0 : knots[count - 1] - knots[0]; }

}  // namespace

double WrapCyclic(double* x, double knots[], int* n) {
    const double p = Period(knots, *n);
    if (!(p > 0.0)) return *x;
    double periods = 0.0;
    return FoldPeriods(*x, knots[0], knots[*n - 1], &periods);
}

int CyclicPeriodCount(double* x, double knots[], int* n) {
    const double p = Period(knots, *n);
    if (!(p > 0.0) || !std::isfinite(*x)) return 0;
    double periods = 0.0;
    FoldPeriods(*x, knots[0], knots[*n - 1], &periods);
    return ClampedCount(periods);
}

double WrapCyclicLocked(double* x, double knots[], int* n, int* periods) {
    const double p = Period(knots, *n);
    if (!(p > 0.0)) return *x;
    if (std::isfinite(*x)) {
        const int count = CyclicPeriodCount(x, knots, n);
        if (GetDiscontinuityFlag() == kEvalAccepted) {
            *periods = count;
        } else if (count != *periods) {
            int changed = 1;
            ReportDiscontinuity(&changed);
        }
    }
    return *x - static_cast<double>(*periods) * p;
}

// ---- monotonicity ---------------------------------------------------------------------

int CheckStrictlyMonotonic(double* x, int n, int* rising, int* where) {
    *rising = 0;
    *where = 0;
    bool up = false;
    bool down = false;
    for (int i = 0; i + 1 < n; ++i) {
        if (x[i] <= x[i + 1]) {
            up = true;
            *rising = 1;
        }
        if (x[i] >= x[i + 1]) down = true;
        if (up && down) {
            *where = i;
            return 0;
        }
    }
    return 1;
}

// ---- tensor-product cubic of one cell -------------------------------------------------

double TensorCubicValue(double* t, double* h, double* c, int d, int stride) {
    if (d <= 0) return c[0];
    const double s = t[d - 1];
    if (d == 1) return ((c[3] * s + c[2]) * s + c[1]) * s + c[0];
    const int next = stride / 4;
    const double v0 = TensorCubicValue(t, h, c, d - 1, next);
    const double v1 = TensorCubicValue(t, h, c + stride, d - 1, next);
    const double v2 = TensorCubicValue(t, h, c + 2 * stride, d - 1, next);
    const double v3 = TensorCubicValue(t, h, c + 3 * stride, d - 1, next);
    return ((v3 * s + v2) * s + v1) * s + v0;
}

double TensorCubicDerivative(double* t, double* h, double* c, int d, int stride, int axis) {
    if (d < axis || axis < 1) return 0.0;
    const double s = t[d - 1];
    const int next = stride / 4;
    if (d == axis) {
        const double v1 = TensorCubicValue(t, h, c + stride, d - 1, next);
        const double v2 = TensorCubicValue(t, h, c + 2 * stride, d - 1, next);
        const double v3 = TensorCubicValue(t, h, c + 3 * stride, d - 1, next);
        return (v1 + s * (2.0 * v2 + 3.0 * s * v3)) / h[d - 1];
    }
    const double w0 = TensorCubicDerivative(t, h, c, d - 1, next, axis);
    const double w1 = TensorCubicDerivative(t, h, c + stride, d - 1, next, axis);
    const double w2 = TensorCubicDerivative(t, h, c + 2 * stride, d - 1, next, axis);
    const double w3 = TensorCubicDerivative(t, h, c + 3 * stride, d - 1, next, axis);
    return ((w3 * s + w2) * s + w1) * s + w0;
}

double TensorCubicSecondDerivative(double* t, double* h, double* c, int d, int stride, int axis1, int axis2) {
    const int hi = std::max(axis1, axis2);
    const int lo = std::min(axis1, axis2);
    if (d < hi || lo < 1) return 0.0;
    const double s = t[d - 1];
    const int next = stride / 4;
    if (d == hi && lo == hi) {
        const double v2 = TensorCubicValue(t, h, c + 2 * stride, d - 1, next);
        const double v3 = TensorCubicValue(t, h, c + 3 * stride, d - 1, next);
        return (2.0 * v2 + 6.0 * s * v3) / (h[d - 1] * h[d - 1]);
    }
    if (d == hi) {
        const double w1 = TensorCubicDerivative(t, h, c + stride, d - 1, next, lo);
        const double w2 = TensorCubicDerivative(t, h, c + 2 * stride, d - 1, next, lo);
        const double w3 = TensorCubicDerivative(t, h, c + 3 * stride, d - 1, next, lo);
        return (w1 + s * (2.0 * w2 + 3.0 * s * w3)) / h[d - 1];
    }
    const double w0 = TensorCubicSecondDerivative(t, h, c, d - 1, next, axis1, axis2);
    const double w1 = TensorCubicSecondDerivative(t, h, c + stride, d - 1, next, axis1, axis2);
    const double w2 = TensorCubicSecondDerivative(t, h, c + 2 * stride, d - 1, next, axis1, axis2);
    const double w3 = TensorCubicSecondDerivative(t, h, c + 3 * stride, d - 1, next, axis1, axis2);
    return ((w3 * s + w2) * s + w1) * s + w0;
}

// ---- linear primitives and corner gathers ---------------------------------------------

double LinearSlope(double x0, double x1, double y0, double y1) { return (y1 - y0) / (x1 - x0); }

namespace {

// Writes the 2^(k+1) corners of level k and returns the position after them.
double* GatherLevel(int k, const int* npts, const int* cell, int base, const double* table, double* out) {
    int r = cell[k] + base * npts[k];
    for (int m = k; m >= 1; --m) {
        out = GatherLevel(m - 1, npts, cell, r, table, out);
        r = (r + 1) * npts[m - 1] + cell[m - 1];
    }
    *out++ = table[r];
    *out++ = table[r + 1];
    return out;
}

double* GatherLevelPermuted(int k, const int* order, const int* strides, const int* cell, int base, const double* table,
                            double* out) {
    int r = base + cell[order[k]] * strides[order[k]];
    for (int m = k; m >= 1; --m) {
        out = GatherLevelPermuted(m - 1, order, strides, cell, r, table, out);
        r = r + strides[order[m]] + cell[order[m - 1]] * strides[order[m - 1]];
    }
    *out++ = table[r];
    *out++ = table[r + strides[order[0]]];
    return out;
}

}  // namespace

void GatherCellCorners(int k, int* npts, int* cell, int base, double* table, double* out) {
    GatherLevel(k, npts, cell, base, table, out);
}

void GatherCellCornersPermuted(int k, int* order, int* strides, int* cell, int base, double* table, double* out) {
    GatherLevelPermuted(k, order, strides, cell, base, table, out);
}

void GatherCellCornersFlat(int d, int ncorners, int* strides, int* cell, double* table, double* out, int* offsets) {
    int base = 0;
    for (int j = 0; j < d; ++j) base += strides[j] * cell[j];
    for (int m = 0; m < ncorners; ++m) {
        int offset = base;
        for (int j = 0; j < d; ++j)
            if (m & (1 << j)) offset += strides[j];
        out[m] = table[offset];
        if (offsets != nullptr) offsets[m] = offset;
    }
}

// ---- tridiagonal solve ----------------------------------------------------------------

void thomas(int* n, double* sub, double* diag, double* super, double* rhs, double* out) {
    const int count = *n;
    if (count < 1) return;
    for (int i = 1; i < count; ++i) {
        const double m = sub[i] / diag[i - 1];
        diag[i] -= super[i - 1] * m;
        rhs[i] -= m * rhs[i - 1];
    }
    out[count - 1] = rhs[count - 1] / diag[count - 1];
    for (int i = count - 2; i >= 0; --i) out[i] = (rhs[i] - super[i] * out[i + 1]) / diag[i];
}
