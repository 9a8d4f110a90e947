/*
 * Builds and evaluates surfaces z(x, y) made of one curve per level y, blended linearly between
 * neighbouring levels, and stacks of such families over levels of a third variable. Each kind
 * lives in its own growable global table and is reached by an integer handle. Creation checks the
 * data, takes a free record, builds a cubic or linear curve per level and sorts the levels
 * ascending together with their curves. Evaluators validate the handle, let LocateLevels pick the
 * level pair using their own held interval, and blend the curve results; stack evaluators repeat
 * this across z through the family evaluators.
 */
#include "tables/splines/multi_spline.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"
#include "tables/splines/cubic_spline_1d.h"
#include "tables/splines/interval.h"
#include "tables/splines/linear_spline_1d.h"

namespace {

// A record whose levels pointer is null counts as free and is handed out again before the table
// grows; count includes free records.
MultiSplineTable g_table{nullptr, 0};
MultiSpline3dTable g_table3d{nullptr, 0};

// Nulls the pointer after freeing it, so the free tests and a second release both see null.
template <class T>
void Release(T*& p) {
    VexFree(p);
    p = nullptr;
}

// Returns the first free record, or appends one zeroed record and returns its index. It returns -1
// when the count is already the largest int or the reallocation fails; the table then keeps its
// old block and count. The end-of-run cleanup is installed whenever the table has no block, which
// covers the first growth and any growth after the cleanup has released the table.
template <class Record, class Table>
int TakeRecord(Table& table, bool (*isFree)(const Record&), void (*cleanup)(int, int)) {
    for (int i = 0; i < table.count; ++i)
        if (isFree(table.records[i])) return i;
    if (table.count == std::numeric_limits<int>::max()) return -1;
    if (table.records == nullptr) VexInstallAtEnd(cleanup, 0);
    // The block may move, so a pointer taken into the old block is stale after this call.
    void* grown = VexRealloc(table.records, sizeof(Record) * (static_cast<std::size_t>(table.count) + 1));
    if (grown == nullptr) return -1;
    table.records = static_cast<Record*>(grown);
    // The new record is all zero, so its levels are null and it stays free until creation fills it
    // in; a creation that fails and only resets it leaves it free as well.
    std::memset(&table.records[table.count], 0, sizeof(Record));
    return table.count++;
}

// ReleaseRecord nulls exactly the pointers these two tests read.
bool IsFree2d(const MultiSpline& m) { return m.levels == nullptr; }
bool IsFree3d(const MultiSpline3d& m) { return m.zLevels == nullptr; }

// Frees only the record's own arrays, not the curves its handles name; msplfree_ frees those
// first. The held intervals go back to -2, so a reused record starts without one.
void ReleaseRecord(MultiSpline* m) {
    Release(m->handles);
    Release(m->levels);
    m->levelCount = 0;
    m->period = 0.0;
    m->heldValue = m->heldY = m->heldX = -2;
}

// The families a stack names are not freed here; m3dsplfree_ frees them before calling this.
void ReleaseRecord(MultiSpline3d* m) {
    Release(m->zLevels);
    Release(m->families);
    m->count = 0;
    m->period = 0.0;
    m->heldValue = m->heldZ = m->heldY = m->heldX = -2;
}

// Evaluators stop the run on a handle outside the table and on a freed family.
MultiSpline* CheckFamily(const char* routine, const int* handle) {
    // A null handle pointer is reported as index -1.
    const int h = handle != nullptr ? *handle : -1;
    if (h >= 0 && h < g_table.count && !IsFree2d(g_table.records[h])) return &g_table.records[h];
    VexFprintf(stderr, "\n\nCall to %s with invalid index %d\n", routine, h);
    VexFprintf(stderr, "No multiple spline with this index has been created.\n");
    VexFprintf(stderr, "Terminating program.\n\n");
    SystemExit(1);
    return nullptr;
}

// The caller passes in the second message line, which is how getmspdz_ prints the two-dimensional
// wording.
MultiSpline3d* CheckFamily3d(const char* routine, const char* noneText, const int* handle) {
    const int h = handle != nullptr ? *handle : -1;
    if (h >= 0 && h < g_table3d.count && !IsFree3d(g_table3d.records[h])) return &g_table3d.records[h];
    VexFprintf(stderr, "\n\nCall to %s with invalid index %d\n", routine, h);
    VexFprintf(stderr, "%s", noneText);
    VexFprintf(stderr, "Terminating program.\n\n");
    SystemExit(1);
    return nullptr;
}

const char kNo2d[] = "No multiple spline with this index has been created.\n";
const char kNo3d[] = "No multiple 3d spline with this index has been created.\n";

// The pair of levels (or the single level) an evaluation blends, and the level coordinate,
// which a cyclic axis folds into its range and may shift by a period to continue a held
// interval across the seam.
struct Levels {
    int lower;
    int upper;  // equal to lower for a single level
    double y;
};

// Returns the levels to blend for y among count ascending levels, reading an interval index i as
// levels i and i + 1. The interval is searched afresh on the first call and otherwise updated from
// the held one. With levels {0, 10, 20}, y = 5 gives {0, 1}. y = 25 gives {1, 2} when top is 1,
// which Blend extrapolates, and {2, 2} otherwise. y = -5 gives {0, 1} when bottom is 1 and {0, 0}
// otherwise.
Levels LocateLevels(double* levels, int count, int top, int bottom, double period, double y, int* held, int option) {
    int n = count;
    if (top == 3) y = WrapCyclic(&y, levels, &n);
    int i;
    if (IsFirstCall() == 1) {
        i = FindInterval(&y, levels, &n);
    } else {
        i = *held;
        UpdateInterval(&y, levels, &n, &i);
    }
    // With option 1, a change of interval is reported as a discontinuity and evaluation stays in
    // the held interval, extrapolating it. This lasts until the run accepts the evaluation or
    // while nothing is held yet (-2). Other options take the interval found and leave the held one
    // untouched.
    if (option == 1) {
        if (GetDiscontinuityFlag() == kEvalAccepted || *held == -2) {
            *held = i;
        } else if (*held != i) {
            int changed = 1;
            ReportDiscontinuity(&changed);
            if (top == 3) {
                // Held across the seam: up from the last interval, down from the first;
                // a move between neighbours needs no shift.
                const int last = n - 2;
                // With levels {0, 120, 240, 360} the period is 360. A held interval 2 with y
                // folded to 10 (interval 0) gives y = 370, just past the held interval's upper
                // level.
                if (*held == last && i == 0)
                    y += period;
                else if (*held == 0 && i == last)
                    y -= period;
            }
            // Evaluation stays in the held interval, so a y outside it is extrapolated by Blend.
            i = *held;
        }
    }
    // Past either end only the extrapolating setting 1 keeps a pair; every other setting returns
    // the end level alone.
    if (i <= -1) return bottom == 1 ? Levels{0, 1, y} : Levels{0, 0, y};
    if (i >= n - 1) return top == 1 ? Levels{n - 2, n - 1, y} : Levels{n - 1, n - 1, y};
    return {i, i + 1, y};
}

// Linear weights: y at the lower level gives zLower, y at the upper level gives zUpper, and y
// outside gives the straight-line extension. For levels 10 and 20, y = 12.5 and values 4 and 8:
// (7.5·4 + 2.5·8) / 10 = 5. Callers reach it only with two distinct levels, and strictly
// increasing levels keep b - a nonzero.
double Blend(const double* levels, const Levels& c, double zLower, double zUpper) {
    const double a = levels[c.lower], b = levels[c.upper];
    return ((b - c.y) * zLower + (c.y - a) * zUpper) / (b - a);
}

// The handle is copied because the spline routines take it by address; option reaches only the
// linear curves.
double CurveValue(const MultiSpline* m, int k, double x, int option) {
    int h = m->handles[k];
    return m->splineType == 1 ? getspl(&h, &x) : LinearSplineValue(&h, &x, &option);
}

double CurveSlope(const MultiSpline* m, int k, double x, int option) {
    int h = m->handles[k];
    return m->splineType == 1 ? getspd(&h, &x) : LinearSplineDerivative(&h, &x, &option);
}

// Checked in this order: type, then left, right, top and bottom; only the first failure is
// reported.
bool CheckIndicators(int type, int left, int right, int top, int bottom) {
    if (type != 0 && type != 1) {
        VexFprintf(stderr, "\n\nFor multiple splines, the spline type");
        VexFprintf(stderr, " indicator must be 0 or 1.\n\n");
        return false;
    }
    const struct {
        int value;
        const char* text;
    } ends[] = {{left, "\n\nFor multiple splines the left-hand data out of range"},
                {right, "\n\nFor multiple splines the right-hand data out of range"},
                {top, "\n\nFor multiple splines the top data out of range"},
                {bottom, "\n\nFor multiple splines the bottom data out of range"}};
    for (const auto& e : ends) {
        if (e.value < 1 || e.value > 3) {
            VexFprintf(stderr, "%s", e.text);
            VexFprintf(stderr, " indicator must be 1, 2 or 3.\n\n");
            return false;
        }
    }
    return true;
}

// Prints the first half of a cyclic-data message; each caller finishes the sentence.
void CyclicPrefix() {
    VexFprintf(stderr, "\n\nError in multiple splines: ");
    VexFprintf(stderr, "for cyclic linear splines the first and ");
}

}  // namespace

MultiSplineTable* GetMultiSplineTable() { return &g_table; }
MultiSpline3dTable* GetMultiSpline3dTable() { return &g_table3d; }

// Curve k takes points[k] entries of x and z, stored back to back: with points {3, 4}, curve 0
// uses x[0..2] and curve 1 uses x[3..6]. The data checks all run before a record is taken;
// afterwards only allocation, curve creation and the level order can still fail. Returns the
// handle, or -1 after a message.
int CreateMultiSplineSpace(int* levelCount, int* points, double* x, double* levels, double* z, int* top, int* bottom,
                           int* cubicLeft, double* cubicLeftData, int* cubicRight, double* cubicRightData, int* left,
                           int* right, int* splineType) {
    const int L = *levelCount;
    if (L < 2) {
        VexFprintf(stderr, "\n\nFor multiple splines there must be");
        VexFprintf(stderr, " at least 2 splines!\n\n");
        return -1;
    }
    for (int k = 0; k < L; ++k) {
        if (points[k] < 2) {
            VexFprintf(stderr, "\n\nFor multiple splines, each spline must");
            VexFprintf(stderr, " have at least 2 data points.\n");
            VexFprintf(stderr, "This is not the case for the spline # %d\n\n", k + 1);
            return -1;
        }
    }
    std::size_t offset = 0;
    for (int k = 0; k < L; ++k) {
        // A nonzero result is used as the 1-based position of the first value that is not finite.
        int bad = FirstNotFinite(points[k], x + offset);
        if (bad != 0) {
            VexFprintf(stderr, "\n\nError in multiple splines: the %dth x-value", bad);
            VexFprintf(stderr, " of the spline # %d is NaN of Inf.", k + 1);
            return -1;
        }
        bad = FirstNotFinite(points[k], z + offset);
        if (bad != 0) {
            VexFprintf(stderr, "\n\nError in multiple splines: the %dth z-value", bad);
            VexFprintf(stderr, " of the spline # %d is NaN of Inf.", k + 1);
            return -1;
        }
        offset += static_cast<std::size_t>(points[k]);
    }
    const int badLevel = FirstNotFinite(L, levels);
    if (badLevel != 0) {
        VexFprintf(stderr, "\n\nError in multiple splines: the %dth y-value is NaN of Inf.", badLevel);
        return -1;
    }
    offset = 0;
    for (int k = 0; k < L; ++k) {
        // where is the index of the first offending pair, printed as items where + 1 and where +
        // 2; rising is not read.
        int rising = 0, where = 0;
        double* cx = x + offset;
        if (!CheckStrictlyMonotonic(cx, points[k], &rising, &where)) {
            VexFprintf(stderr, "\n\nError in multiple splines: the x-values");
            VexFprintf(stderr, " of the spline # %d are not", k + 1);
            VexFprintf(stderr, " strictly monotonic (see items %d and %d which values are %g and %g).\n\n", where + 1,
                       where + 2, cx[where], cx[where + 1]);
            return -1;
        }
        offset += static_cast<std::size_t>(points[k]);
    }
    if (!CheckIndicators(*splineType, *left, *right, *top, *bottom)) return -1;
    // Cyclic in x: each curve must end on the value it starts with, compared exactly.
    if (*left == 3) {
        offset = 0;
        for (int k = 0; k < L; ++k) {
            if (z[offset] != z[offset + static_cast<std::size_t>(points[k]) - 1]) {
                CyclicPrefix();
                VexFprintf(stderr, "last z-values must be the same.\n");
                VexFprintf(stderr, "This is not the case in the spline %d.\n\n", k + 1);
                return -1;
            }
            offset += static_cast<std::size_t>(points[k]);
        }
    }
    // Cyclic across levels: the first and last curves need the same number of points and identical
    // z values in order; their x values are not compared.
    if (*top == 3 || *bottom == 3) {
        if (points[0] != points[L - 1]) {
            CyclicPrefix();
            VexFprintf(stderr, "last splines must have the same number of points.\n\n");
            return -1;
        }
        // offset now holds the total point count, so this is where the last curve starts; for
        // example, points {3, 4, 3} give 10 - 3 = 7.
        const std::size_t last = offset - static_cast<std::size_t>(points[L - 1]);
        for (int i = 0; i < points[0]; ++i) {
            if (z[i] != z[last + static_cast<std::size_t>(i)]) {
                CyclicPrefix();
                VexFprintf(stderr, "last z-values must be the same.\n\n");
                return -1;
            }
        }
    }

    // The record is taken before its arrays exist. If either allocation fails, ReleaseRecord frees
    // whichever array was obtained and the record stays free.
    const int handle = TakeRecord<MultiSpline>(g_table, IsFree2d, FreeAllMultiSplines);
    if (handle < 0) {
        AllocFailure("CreateMultiSplineSpace");
        return -1;
    }
    {
        MultiSpline* m = &g_table.records[handle];
        m->handles = static_cast<int*>(VexMalloc(sizeof(int) * static_cast<std::size_t>(L)));
        m->levels = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(L)));
        if (m->handles == nullptr || m->levels == nullptr) {
            ReleaseRecord(m);
            AllocFailure("CreateMultiSplineSpace");
            return -1;
        }
    }
    offset = 0;
    for (int k = 0; k < L; ++k) {
        int n = points[k];
        // Every curve gets the same end settings. Type 1 builds cubic curves and type 0 linear
        // ones; the linear builder never sees the cubic end data.
        const int curve = *splineType == 1 ? splinit_(&n, x + offset, z + offset, cubicLeft, cubicLeftData, cubicRight,
                                                      cubicRightData, left, right)
                                           : CreateLinearSplineSpace(&n, x + offset, z + offset, left, right);
        // Looked up again by index on each pass rather than kept from before the curve was built.
        MultiSpline* m = &g_table.records[handle];
        if (curve < 0) {
            VexFprintf(stderr, "\nError in multiple spline structure initialisation.\n");
            ReleaseRecord(m);
            return -1;
        }
        m->handles[k] = curve;
        m->levels[k] = levels[k];
        offset += static_cast<std::size_t>(points[k]);
    }
    MultiSpline* m = &g_table.records[handle];
    // Exchange sort by level that moves each curve with its level, so levels may be given in any
    // order.
    for (int k = 0; k < L; ++k) {
        for (int j = k + 1; j < L; ++j) {
            if (m->levels[j] < m->levels[k]) {
                std::swap(m->levels[j], m->levels[k]);
                std::swap(m->handles[j], m->handles[k]);
            }
        }
    }
    m->levelCount = L;
    m->top = *top;
    m->bottom = *bottom;
    m->splineType = *splineType;
    m->heldValue = m->heldY = m->heldX = -2;
    // Taken after sorting; LocateLevels shifts y by this amount at the cyclic seam, for example
    // 360 for levels from 0 to 360.
    m->period = std::fabs(m->levels[L - 1] - m->levels[0]);
    // Equal levels survive the sort, so strict order is tested here: {5, 1, 5} sorts to {1, 5, 5}
    // and is refused. levelCount is already set, so msplfree_ frees all L curves.
    for (int k = 0; k + 1 < L; ++k) {
        if (!(m->levels[k] < m->levels[k + 1])) {
            VexFprintf(stderr, "\n\nError in multiple splines: the y-values are not");
            VexFprintf(stderr, " strictly monotonic (see items which values are %g).\n\n", m->levels[k]);
            // Nothing refers to the refused family: its curves go, its record is free again.
            int refused = handle;
            msplfree_(&refused);
            return -1;
        }
    }
    return handle;
}

// Each evaluator passes its own held field, so value, x-slope and y-slope calls do not move each
// other's intervals. A single level returns that curve's value unblended.
double getmspl_(int* handle, double* x, double* y, int* option) {
    MultiSpline* m = CheckFamily("getmspl_", handle);
    if (m == nullptr) return 0.0;
    const Levels c = LocateLevels(m->levels, m->levelCount, m->top, m->bottom, m->period, *y, &m->heldValue, *option);
    const double zl = CurveValue(m, c.lower, *x, *option);
    if (c.lower == c.upper) return zl;
    return Blend(m->levels, c, zl, CurveValue(m, c.upper, *x, *option));
}

// The x-slope of the blend is the same blend of the curves' x-slopes.
double getmspdx_(int* handle, double* x, double* y, int* option) {
    MultiSpline* m = CheckFamily("getmspdx_", handle);
    if (m == nullptr) return 0.0;
    const Levels c = LocateLevels(m->levels, m->levelCount, m->top, m->bottom, m->period, *y, &m->heldX, *option);
    const double dl = CurveSlope(m, c.lower, *x, *option);
    if (c.lower == c.upper) return dl;
    return Blend(m->levels, c, dl, CurveSlope(m, c.upper, *x, *option));
}

// The y-slope is the difference quotient between the two curves at x, constant across the
// interval: values 4 and 8 at levels 10 and 20 give 0.4. At a clamped end, where one level
// applies, it is 0.
double getmspdy_(int* handle, double* x, double* y, int* option) {
    MultiSpline* m = CheckFamily("getmspdy_", handle);
    if (m == nullptr) return 0.0;
    const Levels c = LocateLevels(m->levels, m->levelCount, m->top, m->bottom, m->period, *y, &m->heldY, *option);
    if (c.lower == c.upper) return 0.0;
    const double zl = CurveValue(m, c.lower, *x, *option);
    const double zu = CurveValue(m, c.upper, *x, *option);
    return (zu - zl) / (m->levels[c.upper] - m->levels[c.lower]);
}

// Unlike the evaluators, a bad handle here only prints and returns 0, and the run goes on.
int msplfree_(int* handle) {
    const int h = handle != nullptr ? *handle : -1;
    if (h < 0 || h >= g_table.count) {
        VexFprintf(stderr, "\nCall to msplfree_ with invalid index %d\n", h);
        VexFprintf(stderr, "No multiple spline with this index has been created.\n");
        return 0;
    }
    MultiSpline* m = &g_table.records[h];
    if (IsFree2d(*m)) return 1;
    // Each curve is freed through the module that built it, chosen by splineType.
    const int count = m->levelCount;
    const int type = m->splineType;
    for (int k = 0; k < count; ++k) {
        int curve = g_table.records[h].handles[k];
        if (type == 1)
            freespl(&curve);
        else
            freelsp(&curve);
    }
    ReleaseRecord(&g_table.records[h]);
    return 1;
}

// Family m owns levelCounts[m] consecutive entries of points and levels, plus the sum of those
// point counts in x and values. With levelCounts {2, 3} and points {4, 4, 5, 5, 5}, family 0 takes
// points[0..1] and x[0..7]. Family 1 takes points[2..4] and x[8..22].
int CreateMultiSpline3dSpace(int* zCount, int*, int* points, int* levelCounts, double* x, double* levels,
                             double* zLevels, double* values, int* top, int* bottom, int* cubicLeft,
                             double* cubicLeftData, int* cubicRight, double* cubicRightData, int* left, int* right,
                             int* splineType) {
    const int M = *zCount;
    if (M < 2) {
        VexFprintf(stderr, "\n\nFor multiple splines there must be");
        VexFprintf(stderr, " at least 2 splines in the z-direction!\n\n");
        return -1;
    }
    for (int m = 0; m < M; ++m) {
        if (levelCounts[m] < 2) {
            VexFprintf(stderr, "\n\nFor multiple splines, each z-direction must");
            VexFprintf(stderr, " have at least 2 data points.\n");
            VexFprintf(stderr, "This is not the case for the spline # %d\n\n", m + 1);
            return -1;
        }
    }
    // Each family's creation checks the same indicators again; checking here refuses them before a
    // record is taken.
    if (!CheckIndicators(*splineType, *left, *right, *top, *bottom)) return -1;

    const int handle = TakeRecord<MultiSpline3d>(g_table3d, IsFree3d, FreeAllMultiSplines3d);
    if (handle < 0) {
        AllocFailure("CreateMultiSplineSpace");
        return -1;
    }
    {
        MultiSpline3d* r = &g_table3d.records[handle];
        r->zLevels = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(M)));
        r->families = static_cast<int*>(VexMalloc(sizeof(int) * static_cast<std::size_t>(M)));
        if (r->zLevels == nullptr || r->families == nullptr) {
            ReleaseRecord(r);
            AllocFailure("CreateMultiSpline3dSpace");
            return -1;
        }
    }
    std::size_t levelOffset = 0, pointOffset = 0;
    for (int m = 0; m < M; ++m) {
        // top and bottom act on y inside each family and on z in this stack.
        const int family = CreateMultiSplineSpace(&levelCounts[m], points + levelOffset, x + pointOffset,
                                                  levels + levelOffset, values + pointOffset, top, bottom, cubicLeft,
                                                  cubicLeftData, cubicRight, cubicRightData, left, right, splineType);
        MultiSpline3d* r = &g_table3d.records[handle];
        if (family < 0) {
            VexFprintf(stderr, "\nError in multiple spline structure initialisation.\n");
            ReleaseRecord(r);
            return -1;
        }
        r->families[m] = family;
        r->zLevels[m] = zLevels[m];
        for (int k = 0; k < levelCounts[m]; ++k) pointOffset += static_cast<std::size_t>(points[levelOffset + k]);
        levelOffset += static_cast<std::size_t>(levelCounts[m]);
    }
    MultiSpline3d* r = &g_table3d.records[handle];
    int rising = 0, where = 0;
    // The z levels are checked in the order given and then sorted ascending together with their
    // families.
    if (!CheckStrictlyMonotonic(r->zLevels, M, &rising, &where)) {
        VexFprintf(stderr, "\n\nError in multiple splines: the z-values are not");
        VexFprintf(stderr, " strictly monotonic (see items %d and %d which values are %g and %g).\n\n", where + 1,
                   where + 2, r->zLevels[where], r->zLevels[where + 1]);
        // The families stay until the end of the run; this record is free again.
        ReleaseRecord(r);
        return -1;
    }
    for (int k = 0; k < M; ++k) {
        for (int j = k + 1; j < M; ++j) {
            if (r->zLevels[j] < r->zLevels[k]) {
                std::swap(r->zLevels[j], r->zLevels[k]);
                std::swap(r->families[j], r->families[k]);
            }
        }
    }
    r->count = M;
    r->top = *top;
    r->bottom = *bottom;
    r->heldValue = r->heldZ = r->heldY = r->heldX = -2;
    // Highest minus lowest z level after sorting, the shift applied at the cyclic seam across z.
    r->period = std::fabs(r->zLevels[M - 1] - r->zLevels[0]);
    return handle;
}

namespace {

// The family evaluator fn at (x, y) on the z levels the evaluation blends.
template <class Evaluate>
double Across(MultiSpline3d* r, double z, int* held, int option, Evaluate evaluate, bool slope = false) {
    // The stack's own held field tracks the z interval, and each family evaluation keeps its own
    // held fields as well. With slope set, the result is the difference quotient across z. When
    // only one z level applies it is 0, with no evaluation.
    const Levels c = LocateLevels(r->zLevels, r->count, r->top, r->bottom, r->period, z, held, option);
    if (c.lower == c.upper) return slope ? 0.0 : evaluate(r->families[c.lower]);
    const double lower = evaluate(r->families[c.lower]);
    const double upper = evaluate(r->families[c.upper]);
    if (slope) return (upper - lower) / (r->zLevels[c.upper] - r->zLevels[c.lower]);
    return Blend(r->zLevels, c, lower, upper);
}

}  // namespace

double getm3dspl_(int* handle, double* x, double* y, double* z, int* option) {
    MultiSpline3d* r = CheckFamily3d("getm3dspl_", kNo3d, handle);
    if (r == nullptr) return 0.0;
    // The lambda copies the family handle into f because the family evaluators take it by address.
    return Across(r, *z, &r->heldValue, *option, [&](int f) { return getmspl_(&f, x, y, option); });
}

double getm3dspdx_(int* handle, double* x, double* y, double* z, int* option) {
    MultiSpline3d* r = CheckFamily3d("getm3dspdx_", kNo3d, handle);
    if (r == nullptr) return 0.0;
    return Across(r, *z, &r->heldX, *option, [&](int f) { return getmspdx_(&f, x, y, option); });
}

double getm3dspdy_(int* handle, double* x, double* y, double* z, int* option) {
    MultiSpline3d* r = CheckFamily3d("getm3dspdy_", kNo3d, handle);
    if (r == nullptr) return 0.0;
    return Across(r, *z, &r->heldY, *option, [&](int f) { return getmspdy_(&f, x, y, option); });
}

// The z-slope differences family values, not family slopes.
double getmspdz_(int* handle, double* x, double* y, double* z, int* option) {
    MultiSpline3d* r = CheckFamily3d("getmspdz_", kNo2d, handle);
    if (r == nullptr) return 0.0;
    return Across(
        r, *z, &r->heldZ, *option, [&](int f) { return getmspl_(&f, x, y, option); }, true);
}

// Frees every family of the stack through msplfree_, then the record. A bad handle prints and
// returns 0; an already free record returns 1.
int m3dsplfree_(int* handle) {
    const int h = handle != nullptr ? *handle : -1;
    if (h < 0 || h >= g_table3d.count) {
        VexFprintf(stderr, "\nCall to m3dsplfree_ with invalid index %d\n", h);
        VexFprintf(stderr, "No multiple spline with this index has been created.\n");
        return 0;
    }
    if (IsFree3d(g_table3d.records[h])) return 1;
    for (int m = 0; m < g_table3d.records[h].count; ++m) {
        int family = g_table3d.records[h].families[m];
        msplfree_(&family);
    }
    ReleaseRecord(&g_table3d.records[h]);
    return 1;
}

// Releases every record's arrays and then the table. records and count end as null and 0, so the
// next creation grows a new table and installs this callback again. The arguments are not read.
void FreeAllMultiSplines(int, int) {
    for (int i = 0; i < g_table.count; ++i) ReleaseRecord(&g_table.records[i]);
    Release(g_table.records);
    g_table.count = 0;
}

// The same release for the stack table.
void FreeAllMultiSplines3d(int, int) {
    for (int i = 0; i < g_table3d.count; ++i) ReleaseRecord(&g_table3d.records[i]);
    Release(g_table3d.records);
    g_table3d.count = 0;
}
