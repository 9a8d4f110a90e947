/*
 * Keeps a growable table of one-dimensional piecewise-linear splines addressed by integer handles,
 * and answers value, slope, integral from 0 and integral of 1/y on them. Creation checks the
 * points, drops redundant ones and appends a record. Each evaluator checks the handle, finds the
 * interval through LocateLinearSpline, and reads arrays built on first need (slopes, cumulative
 * integrals, inverse integrals). With option 1 between accepted points, LocateLinearSpline keeps
 * the held interval and reports a change as a discontinuity. The Held variants keep that interval
 * in the caller's int instead of the record, and a clean-up registered with the first record frees
 * everything at run end.
 */
#include "tables/splines/linear_spline_1d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/run_cleanup.h"
#include "tables/splines/interval.h"

namespace {

// The only table of records; count is the number of slots, freed ones included, and a handle is a
// slot index.
LinearSplineTable g_table{nullptr, 0};

// At least one double is requested even for n of 0 or less, so a size of n - 1 on a one-point
// spline still asks for a block.
double* NewDoubles(int n) {
    return static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(n > 0 ? n : 1)));
}

// Leaves the pointer null, so a released array reads as absent to the lazy builders.
template <class T>
void Release(T*& p) {
    VexFree(p);
    p = nullptr;
}

// The slot itself stays in the table, so the handles of later records keep their indices.
void ReleaseArrays(LinearSpline* s) {
    Release(s->x);
    Release(s->y);
    Release(s->slopes);
    Release(s->integrals);
    Release(s->inverseIntegrals);
    s->freed = 1;
}

// The live record of a handle; a bad or freed one stops the run (null if the stop returns).
LinearSpline* CheckLinearSplineHandle(const int* handle) {
    // A null handle is reported as index -1; an index out of range and a freed slot get different
    // second lines.
    const int h = handle != nullptr ? *handle : -1;
    const bool valid = h >= 0 && h < g_table.count;
    if (valid && g_table.records[h].freed == 0) return &g_table.records[h];
    VexFprintf(stderr, "\n\nCall to linear spline function with invalid index %d\n", h);
    VexFprintf(stderr,
               valid ? "This linear spline has been freed.\n" : "No linear spline with this index has been created.\n");
    VexFprintf(stderr, "Terminating program.\n\n");
    SystemExit(1);
    return nullptr;
}

// The interval the evaluators use at *x, which a cyclic spline folds into its period and
// may shift by whole periods to continue a held interval across the seam.
int LocateLinearSpline(LinearSpline* s, double* x, int option, int* held) {
    int n = s->n;
    if (s->leftIndicator == kLinearEndCyclic) *x = WrapCyclic(x, s->x, &n);
    int i;
    // On a first call the cached interval is not used and the search is a full bisection;
    // otherwise it widens outward from the held index, a held -2 being clamped to -1 first.
    if (IsFirstCall() == 1) {
        i = FindInterval(x, s->x, &n);
    } else {
        i = *held;
        UpdateInterval(x, s->x, &n, &i);
    }
    // The end segment serves for linear extrapolation.
    if (s->rightIndicator == kLinearEndExtrapolate && i == n - 1) i = n - 2;
    if (s->leftIndicator == kLinearEndExtrapolate && i == -1) i = 0;
    // Without option 1, at an accepted point, or with nothing held yet (-2), the found interval is
    // stored and used as is.
    const int h = *held;
    if (!(option == 1 && GetDiscontinuityFlag() != kEvalAccepted && h != -2)) {
        *held = i;
        return i;
    }
    if (i == h) return i;
    // On a time axis the change becomes a time event at the knot starting the new interval, and
    // only when x has reached that knot; otherwise it is reported as a discontinuity.
    if (s->timeAxis) {
        if (i >= 0 && *x >= s->x[i]) {
            double knot = s->x[i];
            SetTimeDiscon(&knot);
        }
    } else {
        int changed = 1;
        ReportDiscontinuity(&changed);
    }
    // A non-cyclic spline keeps the held segment, so its line is extended beyond its knots until
    // the next accepted point.
    if (s->leftIndicator != kLinearEndCyclic) return h;
    const int last = n - 2;
    // On a cyclic spline a move from the last segment to anything other than the first or its
    // neighbour n - 3 cannot be bridged, so a step reduction is requested and the held segment
    // kept.
    if (h == last && i != 0 && i != n - 3) {
        RequestPanicStepReduction();
        return h;
    }
    if (h == 0 && i != 1 && i != last) {
        RequestPanicStepReduction();
        return h;
    }
    // Held first segment, x wrapped into the last: x is moved down by periods to at or below x[0].
    // With knots 0, 1, 2 (period 2) and x folded to 1.5, x becomes -0.5 on segment 0.
    if (h == 0 && i == last) {
        while (*x > s->x[0]) *x -= s->period;
        return 0;
    }
    // Held last segment, x wrapped into the first: x is moved up past the last knot, continuing
    // the last segment beyond its end.
    if (i == 0 && h == last) {
        while (*x < s->x[n - 1]) *x += s->period;
        return h;
    }
    return h;
}

// Outside the knots (k of -1 or n - 1) the end values hold; equal neighbours return the stored
// value exactly.
double ValueAt(LinearSpline* s, double x, int option, int* held) {
    if (s->n == 1) return s->y[0];
    const int k = LocateLinearSpline(s, &x, option, held);
    if (k == -1) return s->y[0];
    if (k == s->n - 1) return s->y[s->n - 1];
    if (s->y[k] == s->y[k + 1]) return s->y[k];
    return (s->y[k + 1] * (x - s->x[k]) + (s->x[k + 1] - x) * s->y[k]) / (s->x[k + 1] - s->x[k]);
}

// Whether a is zero or of another sign than b (or b is zero); false for a NaN.
bool ZeroOrOtherSign(double a, double b) { return (a <= 0.0 && b >= 0.0) || (a >= 0.0 && b <= 0.0); }

// Built once on the first derivative or intinvbm call; after an allocation failure it stays null
// and the callers return 0.
void ComputeSlopes(LinearSpline* s) {
    if (s->slopes != nullptr) return;
    double* slopes = NewDoubles(s->n - 1);
    if (slopes == nullptr) {
        AllocFailure("ComputeSlopes");
        return;
    }
    for (int k = 0; k + 1 < s->n; ++k) slopes[k] = (s->y[k + 1] - s->y[k]) / (s->x[k + 1] - s->x[k]);
    s->slopes = slopes;
}

double SlopeAt(LinearSpline* s, double x, int option, int* held) {
    if (s->n == 1) return 0.0;
    ComputeSlopes(s);
    if (s->slopes == nullptr) return 0.0;
    const int k = LocateLinearSpline(s, &x, option, held);
    return k >= 0 && k < s->n - 1 ? s->slopes[k] : 0.0;
}

double Trapezoid(const LinearSpline* s, int k) { return (s->x[k + 1] - s->x[k]) * (s->y[k] + s->y[k + 1]) / 2.0; }

// integrals[k] is the integral from 0 to x[k]. The value at 0 is taken with option 0 and a scratch
// index, leaving the record's held intervals untouched. Knots 1, 2 with y 3, 5: 0 lies below, y0
// is 3, integrals[0] = (3 + 3) * 1 / 2 = 3.
void ComputeIntegrals(LinearSpline* s) {
    if (s->integrals != nullptr) return;
    double* integrals = NewDoubles(s->n);
    if (integrals == nullptr) {
        AllocFailure("ComputeIntegrals");
        return;
    }
    double zero = 0.0;
    int n = s->n;
    const int b = FindInterval(&zero, s->x, &n);
    int scratch = 0;
    const double y0 = ValueAt(s, 0.0, 0, &scratch);
    // When 0 lies at or beyond x[1], the trapezoid from 0 to x[b] is reduced by the segments from
    // x[0] to x[b].
    if (b == -1 || b == 0) {
        integrals[0] = (y0 + s->y[0]) * s->x[0] / 2.0;
    } else {
        double sum = (y0 + s->y[b]) * s->x[b] / 2.0;
        for (int k = 0; k < b; ++k) sum -= Trapezoid(s, k);
        integrals[0] = sum;
    }
    for (int k = 0; k + 1 < n; ++k) integrals[k + 1] = integrals[k] + Trapezoid(s, k);
    s->integrals = integrals;
}

// Inside segment k the result is integrals[k] plus the trapezoid from x[k] to x, at the x
// LocateLinearSpline may have folded or shifted; with extrapolation k is never -1 or n - 1, so the
// trapezoid uses the extended line.
double IntegralAt(LinearSpline* s, double x, int option, int* held) {
    // A single point is the constant y_0 everywhere: its integral from 0 is x y_0.
    if (s->n == 1) return x * s->y[0];
    ComputeIntegrals(s);
    if (s->integrals == nullptr) return 0.0;
    const int n = s->n;
    const int k = LocateLinearSpline(s, &x, option, held);
    if (k == -1) return (x - s->x[0]) * s->y[0] + s->integrals[0];
    if (k == n - 1) return (x - s->x[n - 1]) * s->y[n - 1] + s->integrals[n - 1];
    int scratch = 0;
    const double v = ValueAt(s, x, 0, &scratch);
    return (v + s->y[k]) * (x - s->x[k]) / 2.0 + s->integrals[k];
}

// The clean-up the end registry runs, naming FreeAllLinearSplines.
constexpr RunCleanup kCleanup{"VEX_At_End_LinearSplineTable", FreeAllLinearSplines};

// The first record of a fresh table registers the end-of-run clean-up, once in a run
// however often freeing empties the table.
LinearSpline* GrowTable() {
    // count at the int maximum fails, so the handle returned by count++ cannot overflow.
    if (g_table.count == std::numeric_limits<int>::max()) return nullptr;
    if (g_table.records == nullptr) InstallRunCleanupOnce(&kCleanup);
    void* grown = VexRealloc(g_table.records, sizeof(LinearSpline) * (static_cast<std::size_t>(g_table.count) + 1));
    if (grown == nullptr) return nullptr;
    g_table.records = static_cast<LinearSpline*>(grown);
    LinearSpline* s = &g_table.records[g_table.count];
    // The new slot is zeroed and marked freed; it becomes a handle only when
    // CreateLinearSplineSpace raises count.
    std::memset(s, 0, sizeof *s);
    s->freed = 1;
    return s;
}

}  // namespace

LinearSplineTable* GetLinearSplineTable() { return &g_table; }

// Returns the new handle, or -1 after printing the reason. A single point skips the order,
// indicator and cyclic checks.
int CreateLinearSplineSpace(int* n, double* x, double* y, int* leftIndicator, int* rightIndicator) {
    const int count = *n;
    if (count < 1) {
        VexFprintf(stderr, "\n\nFor linear splines there must be");
        VexFprintf(stderr, " at least 1 data points.\n\n");
        return -1;
    }
    const int left = *leftIndicator, right = *rightIndicator;
    if (count > 1) {
        int rising = 0, where = 0;
        if (!CheckStrictlyMonotonic(x, count, &rising, &where)) {
            VexFprintf(stderr, "\n\nFor linear splines the x-values");
            VexFprintf(stderr, " must be strictly monotonic (see items %d and %d which values are %g and %g).\n\n",
                       where + 1, where + 2, x[where], x[where + 1]);
            return -1;
        }
        if (left < 1 || left > 3) {
            VexFprintf(stderr, "\n\nFor linear splines the left-hand data out of range");
            VexFprintf(stderr, " indicator must be 1, 2 or 3.\n\n");
            return -1;
        }
        if (right < 1 || right > 3) {
            VexFprintf(stderr, "\n\nFor linear splines the right-hand data out of range");
            VexFprintf(stderr, " indicator must be 1, 2 or 3.\n\n");
            return -1;
        }
        if (left == kLinearEndCyclic && y[0] != y[count - 1]) {
            VexFprintf(stderr, "\n\nFor cyclic linear splines the first and ");
            VexFprintf(stderr, "last y-values must be the same.\n\n");
            VexFprintf(stderr, "Terminating program\n");
            return -1;
        }
    }

    // Kept points, in increasing x: first without those equal to both neighbours, then
    // without interior points between segments of equal slope.
    double* xs = NewDoubles(count);
    double* ys = NewDoubles(count);
    if (xs == nullptr || ys == nullptr) {
        VexFree(xs);
        VexFree(ys);
        AllocFailure("CreateLinearSplineSpace");
        return -1;
    }
    // Descending input is read back to front, so the stored knots always ascend; period comes from
    // the original end points, which are always kept.
    const bool reversed = count > 1 && x[1] < x[0];
    auto X = [&](int i) { return x[reversed ? count - 1 - i : i]; };
    auto Y = [&](int i) { return y[reversed ? count - 1 - i : i]; };
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // Points equal in y to both neighbours are dropped; y 1, 1, 1, 2 keeps three points. End
        // points are never dropped.
        if (i > 0 && i < count - 1 && Y(i) == Y(i - 1) && Y(i) == Y(i + 1)) continue;
        xs[kept] = X(i);
        ys[kept] = Y(i);
        ++kept;
    }
    if (kept > 2) {
        // Slopes of the segments between the points as copied.
        int out = 1;
        // Points (0,0), (1,1), (2,2), (3,0): slopes 1, 1, -2, so (1,1) is dropped and (0,0),
        // (2,2), (3,0) remain. Slopes compare by exact equality.
        double before = (ys[1] - ys[0]) / (xs[1] - xs[0]);
        for (int j = 1; j < kept - 1; ++j) {
            const double after = (ys[j + 1] - ys[j]) / (xs[j + 1] - xs[j]);
            const bool collinear = before == after;
            before = after;
            if (collinear) continue;
            xs[out] = xs[j];
            ys[out] = ys[j];
            ++out;
        }
        xs[out] = xs[kept - 1];
        ys[out] = ys[kept - 1];
        kept = out + 1;
    }
    if (kept < count) {
        // Shrinking cannot lose data; when it fails the larger arrays are kept.
        if (void* p = VexRealloc(xs, sizeof(double) * static_cast<std::size_t>(kept))) xs = static_cast<double*>(p);
        if (void* p = VexRealloc(ys, sizeof(double) * static_cast<std::size_t>(kept))) ys = static_cast<double*>(p);
    }
    LinearSpline* s = GrowTable();
    if (s == nullptr) {
        VexFree(xs);
        VexFree(ys);
        AllocFailure("CreateLinearSplineSpace");
        return -1;
    }
    s->n = kept;
    s->x = xs;
    s->y = ys;
    s->period = count > 1 ? std::fabs(x[count - 1] - x[0]) : 0.0;
    s->leftIndicator = left;
    s->rightIndicator = right;
    // -2 means nothing held, so the first option-1 evaluation stores its interval without a
    // report.
    s->heldValue = s->heldSlope = s->heldIntegral = -2;
    s->freed = 0;
    s->timeAxis = 0;
    return g_table.count++;
}

double LinearSplineValue(int* handle, double* x, int* option) {
    LinearSpline* s = CheckLinearSplineHandle(handle);
    return s != nullptr ? ValueAt(s, *x, *option, &s->heldValue) : 0.0;
}

double LinearSplineDerivative(int* handle, double* x, int* option) {
    LinearSpline* s = CheckLinearSplineHandle(handle);
    return s != nullptr ? SlopeAt(s, *x, *option, &s->heldSlope) : 0.0;
}

double LinearSplineIntegral(int* handle, double* x, int* option) {
    LinearSpline* s = CheckLinearSplineHandle(handle);
    return s != nullptr ? IntegralAt(s, *x, *option, &s->heldIntegral) : 0.0;
}

double LinearSplineValueHeld(int* handle, double* x, int* option, int* held) {
    LinearSpline* s = CheckLinearSplineHandle(handle);
    return s != nullptr ? ValueAt(s, *x, *option, held) : 0.0;
}

double LinearSplineDerivativeHeld(int* handle, double* x, int* option, int* held) {
    LinearSpline* s = CheckLinearSplineHandle(handle);
    return s != nullptr ? SlopeAt(s, *x, *option, held) : 0.0;
}

double LinearSplineIntegralHeld(int* handle, double* x, int* option, int* held) {
    LinearSpline* s = CheckLinearSplineHandle(handle);
    return s != nullptr ? IntegralAt(s, *x, *option, held) : 0.0;
}

// The integral of 1/y from x[0] to x. inverseIntegrals[k] runs to x[k+1], each segment adding
// ln(y[k+1]/y[k]) / slope, or its width / y[k] when flat; y 2, 4 over 0 .. 1 gives ln 2 / 2.
double intinvbm(int* handle, double* x) {
    LinearSpline* s = CheckLinearSplineHandle(handle);
    if (s == nullptr) return 0.0;
    int n = s->n;
    if (n == 1) {
        VexFprintf(stderr, "\n\nCall to intinvbm with invalid index %d\n", *handle);
        VexFprintf(stderr, "This linear spline has only one data point.\n");
        VexFprintf(stderr, "The function intinvbm does not support linear splines\n");
        VexFprintf(stderr, "with 1 data point.\n");
        VexFprintf(stderr, "Terminating program.\n\n");
        SystemExit(1);
        return 0.0;
    }
    ComputeSlopes(s);
    if (s->slopes == nullptr) return 0.0;
    if (s->inverseIntegrals == nullptr) {
        double* b = NewDoubles(n - 1);
        if (b == nullptr) {
            AllocFailure("ComputeBMIntegrals");
            return 0.0;
        }
        double sum = 0.0;
        for (int k = 0; k + 1 < n; ++k) {
            const double sk = s->slopes[k];
            sum += sk != 0.0 ? std::log(s->y[k + 1] / s->y[k]) / sk : (s->x[k + 1] - s->x[k]) / s->y[k];
            b[k] = sum;
        }
        s->inverseIntegrals = b;
        // Found once, so that a call checks the knots it passes by one comparison.
        s->firstZero = n;
        // firstZero is the first knot where y is zero or of the other sign than y[0], 0 when y[0]
        // is zero, or n when there is none.
        for (int k = 0; k < n; ++k) {
            if (ZeroOrOtherSign(s->y[k], s->y[0])) {
                s->firstZero = k;
                break;
            }
        }
    }
    const double v = *x;
    const int i = FindInterval(x, s->x, &n);
    const double value = i >= 0 && i < n - 1
                             ? (s->y[i + 1] * (v - s->x[i]) + (s->x[i + 1] - v) * s->y[i]) / (s->x[i + 1] - s->x[i])
                             : 0.0;
    // 1/y has no integral across a zero of y: the spline must keep the sign of y_0 from x_0
    // to x. Being linear between knots, it does when every knot passed and y at x do.
    const int zero = s->firstZero <= std::max(i, 0) ? s->firstZero : -1;
    if (zero >= 0 || (i >= 0 && i < n - 1 && ZeroOrOtherSign(value, s->y[0]))) {
        VexFprintf(stderr, "\n\nCall to intinvbm with index %d at x = %g\n", *handle, v);
        VexFprintf(stderr, "This linear spline has y = %g at x = %g.\n", zero >= 0 ? s->y[zero] : value,
                   zero >= 0 ? s->x[zero] : v);
        VexFprintf(stderr, "The function intinvbm does not support linear splines\n");
        VexFprintf(stderr, "that are zero or change sign between the first point and x.\n");
        VexFprintf(stderr, "Terminating program.\n\n");
        SystemExit(1);
        return 0.0;
    }
    // Below the first knot 1/y_0 is integrated from x_0, so the result is negative there.
    if (i == -1) return (v - s->x[0]) / s->y[0];
    // Above the last knot 1/y[n-1] continues from the total over all segments.
    if (i == n - 1) return (v - s->x[n - 1]) / s->y[n - 1] + s->inverseIntegrals[n - 2];
    const double sk = s->slopes[i];
    double piece;
    if (sk != 0.0) {
        piece = std::log(value / s->y[i]) / sk;
    } else {
        piece = (v - s->x[i]) / s->y[i];
    }
    // Adds the integral up to x[i] to the part inside segment i.
    return i > 0 ? piece + s->inverseIntegrals[i - 1] : piece;
}

// An invalid or freed handle is ignored silently; switching on is refused when either end is
// cyclic, switching off always applies.
void SetLinearSplineTimeAxis(int* handle, int* on) {
    const int h = handle != nullptr ? *handle : -1;
    if (h < 0 || h >= g_table.count || g_table.records[h].freed) return;
    LinearSpline* s = &g_table.records[h];
    if (*on == 0 || (s->leftIndicator != kLinearEndCyclic && s->rightIndicator != kLinearEndCyclic)) s->timeAxis = *on;
}

// Errors only warn and return 0. Only freeing the last slot shrinks the table, by that one slot;
// freed slots before it stay. An emptied table releases its records, and the next creation starts
// a fresh one.
double freelsp(int* handle) {
    const int h = handle != nullptr ? *handle : -1;
    if (h < 0 || h >= g_table.count) {
        VexFprintf(stderr, "\n\nWarning.\n\nCall to freelsp with invalid index %d\n", h);
        VexFprintf(stderr, "No linear spline with this index has been created.\n");
        VexFprintf(stderr, "Non-fatal error.\n\n");
        return 0.0;
    }
    LinearSpline* s = &g_table.records[h];
    if (s->freed) {
        VexFprintf(stderr, "\n\nWarning.\n\nCall to freelsp with index %d\n", h);
        VexFprintf(stderr, "This linear spline has already been freed.\n");
        VexFprintf(stderr, "Non-fatal error.\n\n");
    } else {
        ReleaseArrays(s);
    }
    if (h == g_table.count - 1) {
        if (--g_table.count == 0) {
            Release(g_table.records);
        } else {
            void* shrunk = VexRealloc(g_table.records, sizeof(LinearSpline) * static_cast<std::size_t>(g_table.count));
            if (shrunk == nullptr) {
                AllocFailure("freelsp");
                return 0.0;
            }
            g_table.records = static_cast<LinearSpline*>(shrunk);
        }
    }
    return 0.0;
}

// Releases the arrays of every live record and the table itself, leaving an empty table.
void FreeAllLinearSplines(int, int) {
    for (int i = 0; i < g_table.count; ++i)
        if (!g_table.records[i].freed) ReleaseArrays(&g_table.records[i]);
    Release(g_table.records);
    g_table.count = 0;
}
