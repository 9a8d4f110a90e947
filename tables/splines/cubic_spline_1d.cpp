/*
 * Builds and evaluates one-dimensional cubic splines held in a process-wide growable table of
 * records, addressed by index. splinit_ validates the points and copies them in increasing x
 * order. It then sets up a tridiagonal system for the knot second derivatives, solved by modthomas
 * for a cyclic left end and by thomas otherwise, and only after that appends a record. The
 * evaluators check the handle, wrap cyclic input, locate the interval and apply the segment
 * formulas, using tangent lines or the end cubic beyond the knots. Freeing marks a record and
 * shrinks the table only from its end. The first record of an empty table requests
 * FreeAllCubicSplines for the run.
 */
#include "tables/splines/cubic_spline_1d.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/run_cleanup.h"
#include "tables/splines/grid_spline_cubic.h"
#include "tables/splines/interval.h"

namespace {

// The table of this run. Records are appended one at a time and count is the next handle. records
// is set back to null whenever count drops to 0, which GrowTable uses to recognise a fresh table.
CubicSplineTable g_table{nullptr, 0};

// A VexMalloc'ed array given back when it goes out of scope unless released.
struct Block {
    double* p = nullptr;
    // Callers test p for null after construction; splinit_ reports an allocation failure when any
    // array is missing.
    explicit Block(int n) : p(static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(n)))) {}
    ~Block() { VexFree(p); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    // Hands the array to the record; the destructor then sees null instead of the array.
    double* release() {
        double* q = p;
        p = nullptr;
        return q;
    }
    double& operator[](int i) { return p[i]; }
};

// The slot stays in the table, marked freed, so handles above it keep their numbers.
void ReleaseArrays(CubicSpline* s) {
    VexFree(s->x);
    VexFree(s->y);
    VexFree(s->second);
    s->x = s->y = s->second = nullptr;
    s->freed = 1;
}

// The live record of an evaluator's handle; a bad or freed one stops the run (null if the
// stop returns).
CubicSpline* CheckCubicHandle(const char* routine, const int* handle) {
    // A null handle pointer is treated as index -1, which fails the range test and is reported as
    // never created.
    const int h = handle != nullptr ? *handle : -1;
    const bool valid = h >= 0 && h < g_table.count;
    if (valid && g_table.records[h].freed == 0) return &g_table.records[h];
    VexFprintf(stderr, "\n\nCall to %s with invalid index %d\n", routine, h);
    VexFprintf(stderr,
               valid ? "This cubic spline has been freed.\n" : "No cubic spline with this index has been created.\n");
    VexFprintf(stderr, "Terminating program.\n\n");
    SystemExit(1);
    return nullptr;
}

// Segment i = [x_i, x_(i+1)], its formulas also used outside it.
struct Segment {
    // h is the segment width; a and b weigh its left and right knot. For example, knots 0 and 2
    // with x = 1 give h = 2, a = 0.5, b = 0.5. Outside the segment one weight goes negative, which
    // continues the same cubic.
    double h, a, b;
};

Segment At(const CubicSpline* s, int i, double x) {
    const double h = s->x[i + 1] - s->x[i];
    return {h, (s->x[i + 1] - x) / h, (x - s->x[i]) / h};
}

// Linear interpolation plus the curvature correction from the knot second derivatives. At x = x_i,
// a = 1 and b = 0, and both cubic terms vanish, so the value is y_i.
double CubicSegmentValue(double x, const CubicSpline* s, int i) {
    const Segment g = At(s, i, x);
    return g.a * s->y[i] + g.b * s->y[i + 1] +
           ((g.a * g.a * g.a - g.a) * s->second[i] + (g.b * g.b * g.b - g.b) * s->second[i + 1]) * g.h * g.h / 6.0;
}

// The x-derivative of the value formula, using da/dx = -1/h and db/dx = 1/h.
double CubicSegmentSlope(double x, const CubicSpline* s, int i) {
    const Segment g = At(s, i, x);
    return (s->y[i + 1] - s->y[i]) / g.h - (3.0 * g.a * g.a - 1.0) * g.h * s->second[i] / 6.0 +
           (3.0 * g.b * g.b - 1.0) * g.h * s->second[i + 1] / 6.0;
}

// Second derivative, linear in x from second[i] at x_i to second[i+1] at x_(i+1).
double CubicSegmentSecondDerivative(double x, const CubicSpline* s, int i) {
    const double h = s->x[i + 1] - s->x[i];
    return ((x - s->x[i]) * s->second[i + 1] + (s->x[i + 1] - x) * s->second[i]) / h;
}

constexpr RunCleanup kCleanup{"VEX_At_End_CubicSplineTable", FreeAllCubicSplines};

// The first record of a fresh table registers the end-of-run clean-up, once in a run
// however often freeing empties the table.
CubicSpline* GrowTable() {
    // Refuses before the post-increment of count in splinit_ could overflow.
    if (g_table.count == std::numeric_limits<int>::max()) return nullptr;
    // The request is made on the first record after every emptying; InstallRunCleanupOnce keeps it
    // to once per run.
    if (g_table.records == nullptr) InstallRunCleanupOnce(&kCleanup);
    void* grown = VexRealloc(g_table.records, sizeof(CubicSpline) * (static_cast<std::size_t>(g_table.count) + 1));
    if (grown == nullptr) return nullptr;
    g_table.records = static_cast<CubicSpline*>(grown);
    CubicSpline* s = &g_table.records[g_table.count];
    // The slot is zeroed and marked freed while splinit_ fills it; count is raised only after
    // that.
    std::memset(s, 0, sizeof *s);
    s->freed = 1;
    return s;
}

}  // namespace

CubicSplineTable* GetCubicSplineTable() { return &g_table; }

int splinit_(int* n, double* x, double* y, int* leftIndicator, double* leftData, int* rightIndicator, double* rightData,
             int* leftExtrapolation, int* rightExtrapolation) {
    const int count = *n;
    if (count < 3) {
        VexFprintf(stderr, "\n\nFor cubic splines there must be at least 3 data points.\n\n");
        return -1;
    }
    int rising = 0, where = 0;
    // CheckStrictlyMonotonic returns the direction in rising and the first offending pair in
    // where; the message numbers items from 1.
    if (!CheckStrictlyMonotonic(x, count, &rising, &where)) {
        VexFprintf(stderr,
                   "\n\nFor cubic splines the x-values must be strictly monotonic (see items %d and %d which values "
                   "are %g and %g).\n\n",
                   where + 1, where + 2, x[where], x[where + 1]);
        return -1;
    }
    const int left = *leftIndicator;
    if (left != kCubicEndNatural && left != kCubicEndSlope && left != kCubicEndCyclic) {
        VexFprintf(stderr, "\n\nFor cubic splines the left-hand data out of range indicator must be 1, 2 or 3.\n\n");
        return -1;
    }
    // Exact equality is required, because the cyclic system treats the first and last knot as one
    // seam.
    if (left == kCubicEndCyclic && y[0] != y[count - 1]) {
        VexFprintf(stderr, "\n\nFor cyclic cubic splines the first and last y-values must be the same.\n\n");
        return -1;
    }
    const int right = *rightIndicator;
    // With a cyclic left end the right indicator is not checked at all.
    if (left != kCubicEndCyclic && right != kCubicEndNatural && right != kCubicEndSlope) {
        VexFprintf(stderr,
                   "\n\nFor cubic splines the right-hand data is inconsistent with the left-hand indicator.\n\n");
        return -1;
    }

    // The arrays first, so that a failure leaves the table as it was.
    Block xs(count), ys(count), second(count);
    // All three arrays are built before the table is touched; any Block not released frees its
    // array on return.
    if (xs.p == nullptr || ys.p == nullptr || second.p == nullptr) {
        AllocFailure("CreateSplineSpace");
        return -1;
    }
    // Stored increasing; the end settings keep naming the ends by their x.
    const bool reversed = count > 1 && x[1] < x[0];
    for (int i = 0; i < count; ++i) {
        const int from = reversed ? count - 1 - i : i;
        xs[i] = x[from];
        ys[i] = y[from];
        second[i] = 0.0;
    }
    Block sub(count), diag(count), super(count), rhs(count);
    if (sub.p == nullptr || diag.p == nullptr || super.p == nullptr || rhs.p == nullptr) {
        AllocFailure("splinit_");
        return -1;
    }
    // h(i) is the width of [x_(i-1), x_i] and slope(i) its secant slope, both taken from the
    // sorted copies.
    auto h = [&](int i) { return xs[i] - xs[i - 1]; };
    auto slope = [&](int i) { return (ys[i] - ys[i - 1]) / h(i); };
    for (int i = 0; i < count; ++i) sub[i] = diag[i] = super[i] = rhs[i] = 0.0;
    // Interior rows 1 .. n-2 make the first derivative continuous at each knot: h_i M_(i-1) +
    // 2(h_i + h_(i+1)) M_i + h_(i+1) M_(i+1) = 6(slope_(i+1) - slope_i), with M the second
    // derivatives. With 3 points only row 1 is set here.
    for (int i = 1; i <= count - 2; ++i) {
        sub[i] = h(i);
        diag[i] = 2.0 * (h(i) + h(i + 1));
        super[i] = h(i + 1);
        rhs[i] = 6.0 * (slope(i + 1) - slope(i));
    }
    const int last = count - 1;
    int size = count;
    if (left != kCubicEndCyclic) {
        // Natural end: row 0 reads M_0 = 0, since rhs[0] stays 0.
        if (left == kCubicEndNatural) {
            diag[0] = 1.0;
        } else {
            // Given slope: the first segment's derivative at x_0 equals *leftData. That derivative
            // is slope_1 - h_1(2M_0 + M_1)/6, which gives 2h_1 M_0 + h_1 M_1 = 6(slope_1 -
            // leftData).
            diag[0] = 2.0 * h(1);
            super[0] = h(1);
            rhs[0] = 6.0 * (slope(1) - *leftData);
        }
        if (right == kCubicEndNatural) {
            diag[last] = 1.0;
        } else {
            // Given slope at the last knot: slope_last + h(M_(n-2) + 2M_(n-1))/6 = rightData,
            // which gives this row.
            sub[last] = h(last);
            diag[last] = 2.0 * h(last);
            rhs[last] = 6.0 * (*rightData - slope(last));
        }
        // second receives the solution and becomes the record's knot second derivatives.
        thomas(&size, sub.p, diag.p, super.p, rhs.p, second.p);
    } else {
        // Rows 0 and n-1 both carry the equation at the seam; the corner terms start from
        // the curvature of the neighbouring three knots.
        super[0] = h(1);
        diag[0] = diag[last] = 2.0 * (h(last) + h(1));
        sub[last] = h(last);
        rhs[0] = rhs[last] = 6.0 * (slope(1) - slope(last));
        // sub[0] is 6·h(last) times the second divided difference of the last three knots;
        // super[last] is 6·h(1) times that of the first three.
        sub[0] = 6.0 * h(last) * (slope(last) - slope(last - 1)) / (xs[last] - xs[last - 2]);
        super[last] = 6.0 * h(1) * (slope(2) - slope(1)) / (xs[2] - xs[0]);
        modthomas(&size, sub.p, diag.p, super.p, rhs.p, second.p);
    }

    // The table grows only now, so every earlier refusal leaves it unchanged; on failure here the
    // Blocks still free the arrays.
    CubicSpline* s = GrowTable();
    if (s == nullptr) {
        AllocFailure("CreateSplineSpace");
        return -1;
    }
    s->n = count;
    s->x = xs.release();
    s->y = ys.release();
    s->second = second.release();
    s->leftExtrapolation = *leftExtrapolation;
    s->rightExtrapolation = *rightExtrapolation;
    s->cyclic = left == kCubicEndCyclic ? 1 : 0;
    s->freed = 0;
    // The handle is the record's position; count is raised last, so a handle check accepts the
    // record only once it is filled.
    return g_table.count++;
}

double getspl(int* handle, double* x) {
    const CubicSpline* s = CheckCubicHandle("getspl", handle);
    if (s == nullptr) return 0.0;
    double v = *x;
    int n = s->n;
    if (s->cyclic) v = WrapCyclic(&v, s->x, &n);
    // A result of -1 is handled as below the first knot and n-1 as beyond the last; anything else
    // is a segment index.
    const int i = FindInterval(&v, s->x, &n);
    if (i == -1) {
        // Tangent line from the first knot. For example, y_0 = 1, slope 2, x_0 = 0 and v = -0.5
        // give 1 + 2·(-0.5) = 0.
        if (s->leftExtrapolation == 1) return s->y[0] + CubicSegmentSlope(s->x[0], s, 0) * (v - s->x[0]);
        // Otherwise the first cubic is continued past its knot, where its weight a exceeds 1.
        return CubicSegmentValue(v, s, 0);
    }
    if (i == n - 1) {
        if (s->rightExtrapolation == 1)
            return s->y[n - 1] + CubicSegmentSlope(s->x[n - 1], s, n - 2) * (v - s->x[n - 1]);
        return CubicSegmentValue(v, s, n - 2);
    }
    return CubicSegmentValue(v, s, i);
}

double getspd(int* handle, double* x) {
    const CubicSpline* s = CheckCubicHandle("getspd", handle);
    if (s == nullptr) return 0.0;
    double v = *x;
    int n = s->n;
    if (s->cyclic) v = WrapCyclic(&v, s->x, &n);
    const int i = FindInterval(&v, s->x, &n);
    // In tangent mode the slope is the one at the end knot; otherwise it is the end cubic's slope
    // at v.
    if (i == -1) return CubicSegmentSlope(s->leftExtrapolation == 1 ? s->x[0] : v, s, 0);
    if (i == n - 1) return CubicSegmentSlope(s->rightExtrapolation == 1 ? s->x[n - 1] : v, s, n - 2);
    return CubicSegmentSlope(v, s, i);
}

double getsp2(int* handle, double* x, int* interval) {
    const CubicSpline* s = CheckCubicHandle("getsp2", handle);
    if (s == nullptr) return 0.0;
    if (s->cyclic) {
        VexFprintf(stderr, "\n\nCall to getsp2 for cyclic data.\n");
        VexFprintf(stderr, "This is not supported.\n");
        VexFprintf(stderr, "Terminating program.\n\n");
        SystemExit(1);
        return 0.0;
    }
    double v = *x;
    int n = s->n;
    int i = FindInterval(&v, s->x, &n);
    const int flag = GetDiscontinuityFlag();
    // The caller's interval is read only when it is one; anything else is not yet set.
    if (flag == kEvalAccepted || *interval < -1 || *interval > n - 1) {
        *interval = i;
    } else {
        // In check mode a change of interval is only reported, and the held interval is still used
        // until an accepted step takes the new one.
        if (flag == kEvalCheck) {
            int changed = i != *interval ? 1 : 0;
            ReportDiscontinuity(&changed);
        }
        i = *interval;
    }
    // Beyond an end in tangent mode the spline is a straight line, so the second derivative is 0.
    if ((i == -1 && s->leftExtrapolation == 1) || (i == n - 1 && s->rightExtrapolation == 1)) return 0.0;
    // Otherwise the end segment's linear second derivative is extended past the knot.
    if (i == -1) i = 0;
    if (i == n - 1) i = n - 2;
    return CubicSegmentSecondDerivative(v, s, i);
}

double freespl(int* handle) {
    // A null handle pointer reads as -1 and only warns.
    const int h = handle != nullptr ? *handle : -1;
    if (h < 0 || h >= g_table.count) {
        VexFprintf(stderr, "\n\nWarning.\n\nCall to freespl with invalid index %d\n", h);
        VexFprintf(stderr, "No cubic spline with this index has been created.\n");
        VexFprintf(stderr, "Non-fatal error.\n\n");
        return 0.0;
    }
    CubicSpline* s = &g_table.records[h];
    if (s->freed) {
        VexFprintf(stderr, "\n\nWarning.\n\nCall to freespl with index %d\n", h);
        VexFprintf(stderr, "This cubic spline has already been freed.\n");
        VexFprintf(stderr, "Non-fatal error.\n\n");
    } else {
        ReleaseArrays(s);
    }
    // Only freeing the last slot shrinks the table, and by one slot. For example, with count 3,
    // freeing 1 and then 2 leaves count 2 with slot 1 still marked freed. Freeing the only
    // remaining slot frees the array itself.
    if (h == g_table.count - 1) {
        if (--g_table.count == 0) {
            VexFree(g_table.records);
            g_table.records = nullptr;
        } else {
            void* shrunk = VexRealloc(g_table.records, sizeof(CubicSpline) * static_cast<std::size_t>(g_table.count));
            if (shrunk == nullptr) {
                AllocFailure("freespl");
                return 0.0;
            }
            g_table.records = static_cast<CubicSpline*>(shrunk);
        }
    }
    return 0.0;
}

// Releases every live record and empties the table whatever the order of frees; it runs as the
// end-of-run callback.
void FreeAllCubicSplines(int, int) {
    for (int i = 0; i < g_table.count; ++i)
        if (!g_table.records[i].freed) ReleaseArrays(&g_table.records[i]);
    VexFree(g_table.records);
    g_table.records = nullptr;
    g_table.count = 0;
}
