/*
 * Keeps a table of two-dimensional linear splines, each built by CreateLinearSplineSpace2d from
 * the caller's axes and grid, stored with ascending axes and addressed by its index. Every
 * evaluator checks the handle, then calls Locate, which folds cyclic axes and finds each axis's
 * interval; with option 1 it may swap in the intervals held in the record. The evaluator then
 * interpolates bilinearly or takes difference quotients of values at knots. The held intervals are
 * refreshed only on the first call or when the discontinuity flag reports an accepted point.
 * setlspl2point_ and ComputeSlopes2d change a built record in place, and FreeAllLinearSplines2d,
 * installed with the first record, releases everything.
 */
#include "tables/splines/linear_spline_2d.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/interval.h"

namespace {

// Grows by one record per successful creation; a handle is the index of its record.
LinearSpline2dTable g_table{nullptr, 0};

// Frees the first count rows and then the row array, and nulls the caller's pointer; NewRows
// passes the number of rows made so far.
void FreeRows(double**& rows, int count) {
    if (rows != nullptr)
        for (int i = 0; i < count; ++i) VexFree(rows[i]);
    VexFree(rows);
    rows = nullptr;
}

// count rows of width doubles, or null (nothing left allocated) when memory runs out.
double** NewRows(int count, int width) {
    auto** rows = static_cast<double**>(VexCalloc(static_cast<std::size_t>(count), sizeof(double*)));
    if (rows == nullptr) return nullptr;
    for (int i = 0; i < count; ++i) {
        rows[i] = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(width)));
        // When a row fails, only the i rows already made are freed, together with the array, so
        // nothing is left allocated.
        if (rows[i] == nullptr) {
            FreeRows(rows, i);
            return nullptr;
        }
    }
    return rows;
}

// Frees the grid and both slope arrays with the row counts they were made with, then the axes;
// slope arrays never made are null from the zeroed record.
void ReleaseRecord(LinearSpline2d* s) {
    FreeRows(s->grid, s->n1);
    FreeRows(s->slopes1, s->n1 - 1);
    FreeRows(s->slopes2, s->n1);
    VexFree(s->x1);
    VexFree(s->x2);
    s->x1 = s->x2 = nullptr;
}

// Returns the record for an index inside the table; otherwise prints a message and calls
// SystemExit, and the callers still test for null afterwards.
LinearSpline2d* CheckHandle(const char* routine, const int* handle) {
    const int h = handle != nullptr ? *handle : -1;
    if (h >= 0 && h < g_table.count) return &g_table.records[h];
    VexFprintf(stderr, "\n\nCall to %s with invalid index %d\n", routine, h);
    VexFprintf(stderr, "Terminating program.\n\n");
    SystemExit(1);
    return nullptr;
}

// The knots an axis interpolates between: a pair (a < b) or a single knot (a == b).
struct Knots {
    int a, b;
};

// Maps an interval from FindInterval to knots. Below the first knot (-1) it gives the first pair
// when extrapolating, else knot 0 alone so its value holds; at n-1 or beyond it gives the last
// pair or knot n-1 alone. Example with n=4: interval 3 and upper 2 give {3, 3}.
Knots Select(int interval, int n, int lower, int upper) {
    if (interval <= -1) return lower == 1 ? Knots{0, 1} : Knots{0, 0};
    if (interval >= n - 1) return upper == 1 ? Knots{n - 2, n - 1} : Knots{n - 1, n - 1};
    return {interval, interval + 1};
}

// Straight line through (x0, y0) and (x1, y1), also used outside them to extrapolate. Example:
// x0=0, x1=2, y0=1, y1=5 and x=1 give (5*1 + 1*1)/2 = 3.
double Line(double x, double x0, double x1, double y0, double y1) {
    return (y1 * (x - x0) + (x1 - x) * y0) / (x1 - x0);
}

// Interpolates along x1 in columns q.a and q.b, then along x2 between those two results. A single
// knot on an axis skips that axis, so a point beyond two held sides returns a grid corner.
double Evaluate(const LinearSpline2d* s, int i1, int i2, double u, double v) {
    const Knots p = Select(i1, s->n1, s->lower1, s->upper1);
    const Knots q = Select(i2, s->n2, s->lower2, s->upper2);
    double* const* g = s->grid;
    auto alongX1 = [&](int j) {
        return p.a == p.b ? g[p.a][j] : Line(u, s->x1[p.a], s->x1[p.b], g[p.a][j], g[p.b][j]);
    };
    if (q.a == q.b) return alongX1(q.a);
    return Line(v, s->x2[q.a], s->x2[q.b], alongX1(q.a), alongX1(q.b));
}

// Folds the cyclic axes and finds both intervals, then applies the holding of the option:
// an interval held across a cyclic seam continues one period beyond it.
struct Located {
    double u, v;          // folded
    double heldU, heldV;  // folded and shifted to the intervals used
    int i1, i2;
};

// When the located interval differs from the held one, reports the change and keeps the held
// interval. On a cyclic axis, a point that folded from the last interval (n-2) into the first is
// moved one period up, so the held last interval extrapolates beyond the seam; the reverse case
// moves it one period down.
void HoldAxis(int* i, int* held, double* x, int n, int lower, double period) {
    if (*held == *i) return;
    int changed = 1;
    ReportDiscontinuity(&changed);
    if (lower == 3) {
        if (*held == n - 2 && *i == 0)
            *x += period;
        else if (*held == 0 && *i == n - 2)
            *x -= period;
    }
    *i = *held;
}

// Both axes are held or refreshed together, and the first call is recognised by held1 alone. With
// any option other than 1 the held intervals are neither read nor written.
Located Locate(LinearSpline2d* s, double x1, double x2, int option, int* held1, int* held2) {
    Located r;
    r.u = s->lower1 == 3 ? WrapCyclic(&x1, s->x1, &s->n1) : x1;
    r.v = s->lower2 == 3 ? WrapCyclic(&x2, s->x2, &s->n2) : x2;
    r.i1 = FindInterval(&r.u, s->x1, &s->n1);
    r.i2 = FindInterval(&r.v, s->x2, &s->n2);
    r.heldU = r.u;
    r.heldV = r.v;
    if (option == 1) {
        if (GetDiscontinuityFlag() == kEvalAccepted || *held1 == -2) {
            *held1 = r.i1;
            *held2 = r.i2;
        } else {
            HoldAxis(&r.i1, held1, &r.heldU, s->n1, s->lower1, s->period1);
            HoldAxis(&r.i2, held2, &r.heldV, s->n2, s->lower2, s->period2);
        }
    }
    return r;
}

// Value at a point with no holding, used for the knot values of the derivatives; option 0 leaves
// the record's held intervals untouched.
double ValueAt(LinearSpline2d* s, double x1, double x2) {
    int unused1 = -2, unused2 = -2;
    const Located r = Locate(s, x1, x2, 0, &unused1, &unused2);
    return Evaluate(s, r.i1, r.i2, r.u, r.v);
}

}  // namespace

LinearSpline2dTable* GetLinearSpline2dTable() { return &g_table; }

int CreateLinearSplineSpace2d(int* n1, int* n2, double* x1, double* x2, double* z, int* lower1, int* upper1,
                              int* lower2, int* upper2) {
    const int N1 = *n1, N2 = *n2;
    if (N1 < 2 || N2 < 2) {
        VexFprintf(stderr, "\n\nFor 2D linear splines there must be");
        VexFprintf(stderr, " at least 2 data points in each direction.\n\n");
        return -1;
    }
    int rising1 = 0, rising2 = 0, where = 0;
    if (!CheckStrictlyMonotonic(x1, N1, &rising1, &where)) {
        VexFprintf(stderr, "\n\nFor 2D linear splines the x-values");
        VexFprintf(stderr, " must be strictly monotonic (see items %d and %d which values are %g and %g).\n\n",
                   where + 1, where + 2, x1[where], x1[where + 1]);
        return -1;
    }
    if (!CheckStrictlyMonotonic(x2, N2, &rising2, &where)) {
        VexFprintf(stderr, "\n\nFor 2D linear splines the y-values");
        VexFprintf(stderr, " must be strictly monotonic (see items %d and %d which values are %g and %g).\n\n",
                   where + 1, where + 2, x2[where], x2[where + 1]);
        return -1;
    }
    if (*lower1 < 1 || *lower1 > 3 || *lower2 < 1 || *lower2 > 3) {
        VexFprintf(stderr, "\n\nFor 2D linear splines the left-hand data");
        VexFprintf(stderr, " out of range indicator must be 1 or 3.\n\n");
        return -1;
    }
    if (*upper1 < 1 || *upper1 > 3 || *upper2 < 1 || *upper2 > 3) {
        VexFprintf(stderr, "\n\nFor 2D linear splines the right-hand data");
        VexFprintf(stderr, " out of range indicator must be 1 or 3.\n\n");
        return -1;
    }
    const std::size_t rowLength = static_cast<std::size_t>(N1);
    if (*lower1 == 3) {
        for (int j = 0; j < N2; ++j) {
            // With z indexed i + n1 j, compares the first and last x1 entries in each x2 column j.
            // The test runs in input order, which a later reversal would not change, since only
            // the two ends are compared.
            if (z[rowLength * j] != z[rowLength * j + rowLength - 1]) {
                VexFprintf(stderr, "\n\nFor cyclic 2D linear splines, the first and");
                VexFprintf(stderr, " the last x1 values must be the same\n");
                VexFprintf(stderr, "Check the %d column of z values\n", j + 1);
                return -1;
            }
        }
    }
    if (*lower2 == 3) {
        for (int i = 0; i < N1; ++i) {
            // Likewise compares the first and last x2 entries for each x1 index i.
            if (z[i] != z[i + rowLength * (N2 - 1)]) {
                VexFprintf(stderr, "\n\nFor cyclic 2D linear splines, the first and");
                VexFprintf(stderr, " the last x2 values must be the same\n");
                VexFprintf(stderr, "Check the %d row of z values\n", i + 1);
                return -1;
            }
        }
    }

    // Everything is allocated before the table grows, so a failure leaves the table as it was.
    LinearSpline2d r{};
    r.n1 = N1;
    r.n2 = N2;
    r.x1 = static_cast<double*>(VexMalloc(sizeof(double) * rowLength));
    r.x2 = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(N2)));
    r.grid = r.x1 != nullptr && r.x2 != nullptr ? NewRows(N1, N2) : nullptr;
    void* grown = nullptr;
    // The count limit keeps count++ from overflowing. The end callback is installed only with the
    // first record.
    if (r.grid != nullptr && g_table.count < std::numeric_limits<int>::max()) {
        if (g_table.records == nullptr) VexInstallAtEnd(FreeAllLinearSplines2d, 0);
        grown = VexRealloc(g_table.records, sizeof(LinearSpline2d) * (static_cast<std::size_t>(g_table.count) + 1));
    }
    // On any failed allocation the partly built record is released and the table is left as it
    // was.
    if (grown == nullptr) {
        ReleaseRecord(&r);
        AllocFailure("CreateLinearSplineSpace2d");
        return -1;
    }
    g_table.records = static_cast<LinearSpline2d*>(grown);
    // A descending input axis is stored reversed so both stored axes ascend; the grid is read
    // through the same reversed indices, so each value keeps its coordinates.
    for (int i = 0; i < N1; ++i) r.x1[i] = x1[rising1 ? i : N1 - 1 - i];
    for (int j = 0; j < N2; ++j) r.x2[j] = x2[rising2 ? j : N2 - 1 - j];
    for (int i = 0; i < N1; ++i) {
        const std::size_t si = static_cast<std::size_t>(rising1 ? i : N1 - 1 - i);
        for (int j = 0; j < N2; ++j) {
            const std::size_t sj = static_cast<std::size_t>(rising2 ? j : N2 - 1 - j);
            r.grid[i][j] = z[si + rowLength * sj];
        }
    }
    r.lower1 = *lower1;
    r.lower2 = *lower2;
    // An upper 3 makes no cyclic axis by itself: beyond the end the boundary values hold.
    r.upper1 = *upper1 == 3 && *lower1 != 3 ? 2 : *upper1;
    r.upper2 = *upper2 == 3 && *lower2 != 3 ? 2 : *upper2;
    r.heldValue1 = r.heldValue2 = r.heldDerivative1 = r.heldDerivative2 = -2;
    // Periods come from the input ends, so they are the same whether the axis ascends or descends.
    r.period1 = x1[0] > x1[N1 - 1] ? x1[0] - x1[N1 - 1] : x1[N1 - 1] - x1[0];
    r.period2 = x2[0] > x2[N2 - 1] ? x2[0] - x2[N2 - 1] : x2[N2 - 1] - x2[0];
    g_table.records[g_table.count] = r;
    return g_table.count++;
}

double getlspl2_(int* handle, double* x1, double* x2, int* option) {
    LinearSpline2d* s = CheckHandle("getlspl2_", handle);
    if (s == nullptr) return 0.0;
    // Evaluates at the shifted point, so a held cell past a cyclic seam extrapolates into the next
    // period instead of jumping to the other end.
    const Located r = Locate(s, *x1, *x2, *option, &s->heldValue1, &s->heldValue2);
    return Evaluate(s, r.i1, r.i2, r.heldU, r.heldV);
}

namespace {

// The difference quotient along one axis over the knot pair its interval selects, 0 where
// the boundary values are held.
double AxisDerivative(LinearSpline2d* s, int axis, const Located& r) {
    const int n = axis == 1 ? s->n1 : s->n2;
    const int lower = axis == 1 ? s->lower1 : s->lower2;
    const int upper = axis == 1 ? s->upper1 : s->upper2;
    const double* x = axis == 1 ? s->x1 : s->x2;
    const int k = axis == 1 ? r.i1 : r.i2;
    // Within a cell the bilinear value is linear along one axis, so the quotient of the values at
    // the interval's two knots is the partial derivative there. Held sides give 0; an
    // extrapolating or cyclic side uses its end pair of knots.
    int a = k, b = k + 1;
    if (k <= -1) {
        if (lower == 2) return 0.0;
        a = 0;
        b = 1;
    } else if (k >= n - 1) {
        if (upper == 2) return 0.0;
        a = n - 2;
        b = n - 1;
    }
    // The other coordinate is taken folded but not shifted, and ValueAt locates the knots afresh
    // without holding.
    const double fa = axis == 1 ? ValueAt(s, x[a], r.v) : ValueAt(s, r.u, x[a]);
    const double fb = axis == 1 ? ValueAt(s, x[b], r.v) : ValueAt(s, r.u, x[b]);
    return (fb - fa) / (x[b] - x[a]);
}

}  // namespace

double getlspdx_(int* handle, double* x1, double* x2, int* option) {
    LinearSpline2d* s = CheckHandle("getlspdx_", handle);
    if (s == nullptr) return 0.0;
    // Shares its held pair with getlsp2d_, so alternating the two derivatives keeps one held cell
    // for both.
    const Located r = Locate(s, *x1, *x2, *option, &s->heldDerivative1, &s->heldDerivative2);
    return AxisDerivative(s, 1, r);
}

double getlsp2d_(int* handle, double* x1, double* x2, int* option) {
    LinearSpline2d* s = CheckHandle("getlsp2d_", handle);
    if (s == nullptr) return 0.0;
    const Located r = Locate(s, *x1, *x2, *option, &s->heldDerivative1, &s->heldDerivative2);
    return AxisDerivative(s, 2, r);
}

void setlspl2point_(int* handle, int i, int j, double value) {
    LinearSpline2d* s = CheckHandle("setlspl2point_", handle);
    if (s == nullptr) return;
    if (i < 0 || i >= s->n1 || j < 0 || j >= s->n2) {
        VexFprintf(stderr, "\n\nCall to setlspl2point_ with grid position (%d, %d) outside the %d x %d grid\n", i, j,
                   s->n1, s->n2);
        VexFprintf(stderr, "Terminating program.\n\n");
        SystemExit(1);
        return;
    }
    // Slopes made earlier by ComputeSlopes2d keep their old values until it is called again.
    s->grid[i][j] = value;
}

void ComputeSlopes2d(int* handle, int direction) {
    LinearSpline2d* s = CheckHandle("ComputeSlopes2d", handle);
    if (s == nullptr) return;
    if (direction != 1 && direction != 2) {
        VexFprintf(stderr, "\n\nFor 2D linear splines the derivation");
        VexFprintf(stderr, " direction must be 1 or 2.\n\n");
        SystemExit(1);
        return;
    }
    // Direction 1 gives the slope between rows i and i+1 for each column. Example: grid values 2
    // and 8 at x1 = 1 and 4 give (8 - 2)/(4 - 1) = 2.
    if (direction == 1) {
        double** rows = NewRows(s->n1 - 1, s->n2);
        if (rows == nullptr) {
            AllocFailure("ComputeSlopes2d");
            return;
        }
        for (int i = 0; i + 1 < s->n1; ++i)
            for (int j = 0; j < s->n2; ++j)
                rows[i][j] = (s->grid[i + 1][j] - s->grid[i][j]) / (s->x1[i + 1] - s->x1[i]);
        // The new rows are filled before the old ones are freed, so an allocation failure leaves
        // the previous slopes in place.
        FreeRows(s->slopes1, s->n1 - 1);
        s->slopes1 = rows;
    } else {
        double** rows = NewRows(s->n1, s->n2 - 1);
        if (rows == nullptr) {
            AllocFailure("ComputeSlopes2d");
            return;
        }
        for (int i = 0; i < s->n1; ++i)
            for (int j = 0; j + 1 < s->n2; ++j)
                rows[i][j] = (s->grid[i][j + 1] - s->grid[i][j]) / (s->x2[j + 1] - s->x2[j]);
        FreeRows(s->slopes2, s->n1);
        s->slopes2 = rows;
    }
}

// Releases every record and then the table; the two arguments are not used.
void FreeAllLinearSplines2d(int, int) {
    for (int i = 0; i < g_table.count; ++i) ReleaseRecord(&g_table.records[i]);
    VexFree(g_table.records);
    g_table.records = nullptr;
    g_table.count = 0;
}
