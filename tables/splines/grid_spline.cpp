/*
 * Builds the records of N-dimensional gridded splines in the process-wide table g_ndSplineTable
 * and frees them. CreateNdSplineSpace validates a grid and copies it with every axis increasing.
 * The constant, linear and cubic constructors first compute an axis order that puts axes with
 * several points ahead of single-point ones. They then permute the stored record with
 * PermuteNdSplineAxes and set kind, effective dimension and corner count. In a record, order maps
 * stored axes to caller axes and inverseOrder does the reverse, and values are laid out with axis
 * 0 fastest. A PendingRecord releases a record under construction unless the constructor keeps it,
 * and freed slots are reused by later constructors.
 */
#include "tables/splines/grid_spline.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "runtime/system/end_registry.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"
#include "tables/splines/grid_spline_cubic.h"
#include "tables/splines/interval.h"

namespace {

const char kNoMemoryForSpline[] = "\n\nUnable to allocate memory space for spline.\n";

// ReleaseRecord leaves both pointers null, and a zeroed new slot starts that way, so both kinds
// count as free.
bool IsFree(const NdSpline& s) { return s.axes == nullptr && s.values == nullptr; }

template <class T>
void Release(T*& p) {
    VexFree(p);
    p = nullptr;
}

// Gives back every array of the record, which makes it free for reuse.
void ReleaseRecord(NdSpline* s) {
    // Each axis array is freed through declaredDimension before the pointer array itself goes.
    if (s->axes != nullptr)
        for (int k = 0; k < s->declaredDimension; ++k) VexFree(s->axes[k]);
    Release(s->axes);
    Release(s->values);
    Release(s->points);
    Release(s->indicators);
    Release(s->order);
    Release(s->inverseOrder);
    Release(s->strides);
    Release(s->powersOfFour);
    Release(s->lockState);
    Release(s->timeAxes);
    Release(s->rangeState);
    Release(s->result);
    Release(s->interval);
    Release(s->point);
    Release(s->integrals);
    ReleaseCubicDerivativeFields(s);
    Release(s->blocks);
    Release(s->coefficientData);
    Release(s->extrapolation);
    // Only these two scalars are reset; the other scalar fields stay until CreateNdSplineSpace
    // zeroes the reused slot.
    s->effectiveDimension = 0;
    s->corners = 0;
}

void ReleaseHandle(int handle) {
    // Out-of-range handles are ignored.
    if (handle >= 0 && handle < g_ndSplineTable.count) ReleaseRecord(&g_ndSplineTable.records[handle]);
}

// A record under construction goes back to the table unless the constructor keeps it,
// also when a fatal stop unwinds through the constructor.
struct PendingRecord {
    int handle;
    bool kept = false;
    explicit PendingRecord(int h) : handle(h) {}
    // Runs on every exit of a constructor, including the early returns after messages.
    ~PendingRecord() {
        if (!kept) ReleaseHandle(handle);
    }
    PendingRecord(const PendingRecord&) = delete;
    PendingRecord& operator=(const PendingRecord&) = delete;
};

// The first free record, or a new one at the end of the table; -1 when the table cannot
// grow. A new table registers its clean-up first, so a failed registration leaves nothing
// behind.
int TakeRecord() {
    // The lowest free slot is reused, so handles of freed records are handed out again.
    for (int i = 0; i < g_ndSplineTable.count; ++i)
        if (IsFree(g_ndSplineTable.records[i])) return i;
    if (g_ndSplineTable.records == nullptr) VexInstallAtEnd(FreeAllNdSplines, 0);
    // count must stay representable after the increment on return.
    if (g_ndSplineTable.count == std::numeric_limits<int>::max()) return -1;
    void* grown =
        VexRealloc(g_ndSplineTable.records, sizeof(NdSpline) * (static_cast<std::size_t>(g_ndSplineTable.count) + 1));
    if (grown == nullptr) return -1;
    g_ndSplineTable.records = static_cast<NdSpline*>(grown);
    // The new slot is zeroed, so it counts as free until a constructor fills it.
    std::memset(&g_ndSplineTable.records[g_ndSplineTable.count], 0, sizeof(NdSpline));
    return g_ndSplineTable.count++;
}

template <class T>
T* NewArray(std::size_t count) {
    // A zero count still asks for one element rather than a zero-sized block.
    return static_cast<T*>(VexCalloc(count > 0 ? count : 1, sizeof(T)));
}

// Product of the point counts, or -1 when it does not fit an int.
long long GridSize(int d, const int* npts) {
    // Any count below 1 gives -1. The check follows each multiplication: the previous product is
    // at most INT_MAX and each factor is an int, so the product fits in long long.
    long long size = 1;
    for (int k = 0; k < d; ++k) {
        if (npts[k] < 1) return -1;
        size *= npts[k];
        if (size > std::numeric_limits<int>::max()) return -1;
    }
    return size;
}

// Axis 0 varies fastest: strides[k] is the product of the point counts of axes 0 .. k-1. For
// example, points 3, 4, 5 give strides 1, 3, 12.
void SetStrides(NdSpline* s) {
    int stride = 1;
    for (int k = 0; k < s->declaredDimension; ++k) {
        s->strides[k] = stride;
        stride *= s->points[k];
    }
}

// The point-count check of a constructor over the stored order: each effective axis
// needs `minimum` points (numbered among the effective axes), and no axis may have none.
bool CheckPointCounts(const char* what, int minimum, int d, const int* npts, const int* order, int effective) {
    for (int i = 0; i < d; ++i) {
        const int k = order[i];
        // Positions below effective hold the axes with several points after ordering and need
        // minimum points; the trailing positions need one.
        const bool refused = i < effective ? npts[k] < minimum : npts[k] < 1;
        if (!refused) continue;
        VexFprintf(stderr, "\n\n%s interpolation requires at least %d data points in each direction.\n", what, minimum);
        // An effective axis is named by its stored position, a trailing one by its caller axis
        // number.
        VexFprintf(stderr, "Please check axis %d.\n\n", i < effective ? i + 1 : k + 1);
        return false;
    }
    return true;
}

// Finishes a constant or linear spline after the common set-up.
int FinishGridSpline(int handle, int kind, int moved, int* order, int effective) {
    PendingRecord pending(handle);
    NdSpline* s = &g_ndSplineTable.records[handle];
    // If the permutation fails, pending releases the record on return.
    if (moved > 0 && PermuteNdSplineAxes(s, order) == 0) return -1;
    s->kind = kind;
    s->effectiveDimension = effective;
    // A cell has 2^effective corners, for example 8 for three effective axes.
    s->corners = 1 << effective;
    // With one effective axis, collinear or repeated knots can be dropped.
    if (effective == 1) RemoveRedundantKnots(s);
    pending.kept = true;
    return handle;
}

bool TooManyAxes(const char* entry, int d) {
    if (d <= kNdSplineMaxDimension) return false;
    VexFprintf(stderr, "\n\nCall to %s with dim=%d.", entry, d);
    VexFprintf(stderr, "\nMaximum dimension is %d.\n", kNdSplineMaxDimension);
    return true;
}

bool NoAxes(int d) {
    if (d >= 1) return false;
    VexFprintf(stderr, "\nThe dimension of splines must be strictly positive.\n");
    return true;
}

}  // namespace

// Index with axis 0 fastest, by Horner's scheme from the last axis. For example, indices (1, 2)
// with npts (3, 4) give 2·3 + 1 = 7.
int GridLinearIndex(int* indices, int* npts, int d) {
    if (d < 1) return 0;
    int r = indices[d - 1];
    for (int k = d - 2; k >= 0; --k) r = r * npts[k] + indices[k];
    return r;
}

// Moves each axis with at most one point, except the last, behind the rest; the multi-point axes
// keep their relative order. For example, npts (1, 5, 1, 4) gives order (1, 3, 2, 0), moved 2 and
// effective 2.
int OrderAxesByPoints(int d, int* npts, int* order, int* effective) {
    for (int i = 0; i < d; ++i) order[i] = i;
    int moved = 0;
    for (int k = d - 2; k >= 0; --k) {
        if (npts[k] > 1) continue;
        // Nothing before position k has moved yet, so it still holds axis k.
        const int axis = order[k];
        for (int i = k; i + 1 < d; ++i) order[i] = order[i + 1];
        order[d - 1] = axis;
        ++moved;
    }
    int count = 0;
    for (int k = 0; k < d; ++k)
        if (npts[k] >= 2) ++count;
    *effective = count > 0 ? count : 1;
    return moved;
}

// Copies values into out in the stored layout, where every decreasing axis of the caller is
// reversed. target starts at the far end along each decreasing axis. For example, one axis of 3
// points, decreasing, writes out[2], out[1], out[0].
void CopyGridReversed(int d, int* npts, int* rising, double* values, double* out) {
    const long long size = GridSize(d, npts);
    if (size <= 0) return;
    int index[kNdSplineMaxDimension] = {};
    int stride[kNdSplineMaxDimension];
    int target = 0;
    for (int k = 0, s = 1; k < d; ++k) {
        stride[k] = s;
        s *= npts[k];
        if (!rising[k]) target += (npts[k] - 1) * stride[k];
    }
    for (long long i = 0; i < size; ++i) {
        out[target] = values[i];
        // Next caller index, axis 0 fastest; the target moves with it, backwards along
        // decreasing axes.
        for (int k = 0; k < d; ++k) {
            const int step = rising[k] ? stride[k] : -stride[k];
            if (++index[k] < npts[k]) {
                target += step;
                break;
            }
            index[k] = 0;
            // The axis wraps to index 0, so target is taken back over the npts-1 steps it made
            // along that axis.
            target -= step * (npts[k] - 1);
        }
    }
}

// Returns 1 when the first and last layers along axis agree exactly at every grid point, else 0;
// index walks all the other axes, fastest first.
int CheckCyclicGridEnds(NdSpline* s, int axis) {
    const int d = s->declaredDimension;
    const int n = s->points[axis];
    const int stride = s->strides[axis];
    const int lastLayer = (n - 1) * stride;
    int index[kNdSplineMaxDimension] = {};
    // Every grid point with index 0 along the axis, against its partner on the last layer.
    for (;;) {
        int offset = 0;
        for (int k = 0; k < d; ++k) offset += index[k] * s->strides[k];
        if (s->values[offset] != s->values[offset + lastLayer]) return 0;
        int k = 0;
        for (; k < d; ++k) {
            if (k == axis) continue;
            if (++index[k] < s->points[k]) break;
            index[k] = 0;
        }
        // Every combination has been visited once all other axes have wrapped. With d = 1 this
        // happens after the single comparison.
        if (k == d) return 1;
    }
}

int CreateNdSplineSpace(int d, int* npts, double** axes, double* values, int* indicators, int lock) {
    if (d < 1) {
        VexFprintf(stderr, "\nThe dimension of splines must be strictly positive.\n");
        return -1;
    }
    if (d > kNdSplineMaxDimension) {
        VexFprintf(stderr, "\nThe dimension of splines must be lower than %d.\n", kNdSplineMaxDimension);
        return -1;
    }
    // Two indicators per axis, entries 2k and 2k+1, which is why the message names axis i/2 + 1.
    for (int i = 0; i < 2 * d; ++i) {
        if (indicators[i] >= 1 && indicators[i] <= 4) continue;
        VexFprintf(stderr, "\n\nSpline interpolation requires the boundary condition");
        VexFprintf(stderr, " indicator be in range 1 to 4.\n\n");
        VexFprintf(stderr, "Please check the boundary conditions of axis %d.\n\n", i / 2 + 1);
        return -1;
    }
    // A point count below 1, or a product above INT_MAX, is reported as lack of memory.
    const long long size = GridSize(d, npts);
    if (size < 0) {
        VexFprintf(stderr, kNoMemoryForSpline);
        return -1;
    }
    for (int k = 0; k < d; ++k) {
        // 0 means every entry is finite; otherwise the result is printed as the item number.
        const int bad = FirstNotFinite(npts[k], axes[k]);
        if (bad == 0) continue;
        VexFprintf(stderr, "\n\nNaN or Inf found in axis data.\n");
        VexFprintf(stderr, "Please check item %d of axis %d.\n\n", bad, k + 1);
        return -1;
    }
    // The cast is exact, since GridSize kept size within int.
    const int bad = FirstNotFinite(static_cast<int>(size), values);
    if (bad != 0) {
        VexFprintf(stderr, "\n\nNaN or Inf found in table data.\n");
        VexFprintf(stderr, "Please check item %d of table array.\n\n", bad);
        return -1;
    }
    int rising[kNdSplineMaxDimension];
    for (int k = 0; k < d; ++k) {
        int where = 0;
        if (CheckStrictlyMonotonic(axes[k], npts[k], &rising[k], &where)) continue;
        VexFprintf(stderr, "\n\nSpline interpolation requires strictly monotonic x values.\n");
        VexFprintf(stderr, "Please check items %d and %d (resp. %g and %g) of axis %d.\n\n", where + 1, where + 2,
                   axes[k][where], axes[k][where + 1], k + 1);
        return -1;
    }

    // Every check comes before this point, so a refused call takes no record.
    const int handle = TakeRecord();
    if (handle < 0) {
        VexFprintf(stderr, kNoMemoryForSpline);
        return -1;
    }
    PendingRecord pending(handle);
    NdSpline* s = &g_ndSplineTable.records[handle];
    // A reused slot is zeroed whole; its arrays were given back when it was freed.
    std::memset(s, 0, sizeof *s);
    s->index = handle;
    s->method = 1;
    s->kind = kNdSplineLinear;
    s->effectiveDimension = d;
    s->declaredDimension = d;
    s->corners = 1 << d;
    s->lock = lock;
    const std::size_t n = static_cast<std::size_t>(d);
    s->points = NewArray<int>(n);
    s->axes = NewArray<double*>(n);
    s->values = NewArray<double>(static_cast<std::size_t>(size));
    s->indicators = NewArray<int>(2 * n);
    s->order = NewArray<int>(n);
    s->inverseOrder = NewArray<int>(n);
    s->strides = NewArray<int>(n);
    s->powersOfFour = NewArray<int>(n);
    s->lockState = NewArray<int>(2 * n);
    s->timeAxes = NewArray<int>(n);
    s->rangeState = NewArray<int>(n);
    // One result per cell corner: 2^d doubles.
    s->result = NewArray<double>(std::size_t{1} << d);
    s->interval = NewArray<int>(n);
    s->point = NewArray<double>(n);
    bool ok = s->points && s->axes && s->values && s->indicators && s->order && s->inverseOrder && s->strides &&
              s->powersOfFour && s->lockState && s->timeAxes && s->rangeState && s->result && s->interval && s->point;
    for (int k = 0; ok && k < d; ++k) {
        s->axes[k] = NewArray<double>(static_cast<std::size_t>(npts[k]));
        ok = s->axes[k] != nullptr;
    }
    // pending releases whatever was allocated so far when this returns.
    if (!ok) {
        VexFprintf(stderr, kNoMemoryForSpline);
        return -1;
    }
    for (int k = 0; k < d; ++k) {
        s->points[k] = npts[k];
        s->indicators[2 * k] = indicators[2 * k];
        s->indicators[2 * k + 1] = indicators[2 * k + 1];
        // Stored axes start as the caller's, so order and inverseOrder are the identity until a
        // permutation.
        s->order[k] = s->inverseOrder[k] = k;
        s->interval[k] = -1;
        // powersOfFour[k] = 4^k: 1, 4, 16, and so on.
        s->powersOfFour[k] = 1 << (2 * k);
        // Decreasing axes are stored reversed, so every stored axis increases, matching
        // CopyGridReversed for the values.
        for (int i = 0; i < npts[k]; ++i) s->axes[k][i] = rising[k] ? axes[k][i] : axes[k][npts[k] - 1 - i];
    }
    // Every lock entry starts at -2, the same value PermuteNdSplineAxes restores.
    for (int i = 0; i < 2 * d; ++i) s->lockState[i] = -2;
    SetStrides(s);
    CopyGridReversed(d, npts, rising, values, s->values);

    for (int k = 0; k < d; ++k) {
        int* pair = &s->indicators[2 * k];
        // A cyclic indicator on either end makes both ends cyclic, and the values must then repeat
        // exactly across the axis.
        if (pair[0] != kNdEndCyclic && pair[1] != kNdEndCyclic) continue;
        pair[0] = pair[1] = kNdEndCyclic;
        if (CheckCyclicGridEnds(s, k)) continue;
        VexFprintf(stderr, "\n\nFor cyclic mode, the first and");
        VexFprintf(stderr, " the last u values must be identical.\n");
        VexFprintf(stderr, "Check the values of u in direction %d\n", k + 1);
        return -1;
    }
    pending.kept = true;
    return handle;
}

// Reorders the first effectiveDimension stored axes so that stored axis i becomes former stored
// axis order[i]; trailing axes keep their places. Per-axis settings go through local copies first,
// since the same arrays are read and written.
int PermuteNdSplineAxes(NdSpline* s, int* order) {
    const int e = s->effectiveDimension;
    const int d = s->declaredDimension;
    bool identity = true;
    for (int i = 0; i < e; ++i) identity = identity && order[i] == i;
    long long size = 1;
    for (int k = 0; k < d; ++k) size *= s->points[k];
    double* moved = nullptr;
    // An identity order needs no copy of the values, only recomputed strides and reset state.
    if (!identity) {
        moved = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(size)));
        if (moved == nullptr) {
            VexFprintf(stderr, kNoMemoryForSpline);
            return 0;
        }
    }
    // The new stored axis i is the former stored axis order[i]; it still holds the caller's
    // axis the former one held.
    int callerAxis[kNdSplineMaxDimension];
    int pairs[2 * kNdSplineMaxDimension];
    int modes[2 * kNdSplineMaxDimension];
    int timeFlags[kNdSplineMaxDimension];
    int ranges[kNdSplineMaxDimension];
    for (int i = 0; i < e; ++i) {
        const int from = order[i];
        callerAxis[i] = s->order[from];
        pairs[2 * i] = s->indicators[2 * from];
        pairs[2 * i + 1] = s->indicators[2 * from + 1];
        // extrapolation is null until a cubic record allocates it; vexsplinitnd permutes before
        // that allocation.
        if (s->extrapolation != nullptr) {
            modes[2 * i] = s->extrapolation[2 * from];
            modes[2 * i + 1] = s->extrapolation[2 * from + 1];
        }
        timeFlags[i] = s->timeAxes[from];
        ranges[i] = s->rangeState[from];
    }
    for (int i = 0; i < e; ++i) {
        s->order[i] = callerAxis[i];
        s->indicators[2 * i] = pairs[2 * i];
        s->indicators[2 * i + 1] = pairs[2 * i + 1];
        if (s->extrapolation != nullptr) {
            s->extrapolation[2 * i] = modes[2 * i];
            s->extrapolation[2 * i + 1] = modes[2 * i + 1];
        }
        s->timeAxes[i] = timeFlags[i];
        s->rangeState[i] = ranges[i];
    }
    // inverseOrder maps each caller axis to its stored position.
    for (int k = 0; k < d; ++k) s->inverseOrder[s->order[k]] = k;
    if (!identity) {
        int oldPoints[kNdSplineMaxDimension];
        int oldStrides[kNdSplineMaxDimension];
        double* oldAxes[kNdSplineMaxDimension];
        for (int k = 0; k < d; ++k) {
            oldPoints[k] = s->points[k];
            oldStrides[k] = s->strides[k];
            oldAxes[k] = s->axes[k];
        }
        for (int i = 0; i < e; ++i) {
            // Positions from e on are not touched; after OrderAxesByPoints and the point-count
            // check they hold single-point axes.
            s->points[i] = oldPoints[order[i]];
            s->axes[i] = oldAxes[order[i]];
        }
        SetStrides(s);
        // The value at former grid indices (s_0, s_1, ...) goes to new indices t with
        // t_i = s_order[i]: walk the new grid and read from the former layout.
        int index[kNdSplineMaxDimension] = {};
        for (long long position = 0; position < size; ++position) {
            int from = 0;
            // A permuted axis reads through the stride of the former axis order[i]; a trailing
            // axis keeps its own former stride.
            for (int i = 0; i < d; ++i) from += index[i] * (i < e ? oldStrides[order[i]] : oldStrides[i]);
            moved[position] = s->values[from];
            // Advances the new grid index with axis 0 fastest, in step with position.
            for (int i = 0; i < d; ++i) {
                if (++index[i] < s->points[i]) break;
                index[i] = 0;
            }
        }
        VexFree(s->values);
        s->values = moved;
    } else {
        SetStrides(s);
    }
    // Intervals and locks belonged to the former axes: the next evaluation starts afresh.
    for (int i = 0; i < 2 * d; ++i) s->lockState[i] = -2;
    for (int k = 0; k < d; ++k) s->interval[k] = -1;
    return 1;
}

void RemoveRedundantKnots(NdSpline* s) {
    // Only constant and linear records with one effective axis are thinned.
    if (s->effectiveDimension != 1 || s->kind == kNdSplineCubic) return;
    const int n = s->points[0];
    if (n < 3) return;
    double* x = s->axes[0];
    double* y = s->values;
    const bool cyclic = s->indicators[0] == kNdEndCyclic;
    if (s->kind == kNdSplineConstant && cyclic && n == 3) return;
    // A knot is judged against its neighbours as given: a write lands at or before the
    // knot being judged, and the position before it is only ever rewritten with its own
    // contents.
    int kept = 1;
    // Knot 0 is always kept. A linear knot goes when its two secant slopes are exactly equal, and
    // the last knot never goes. A constant knot goes when its value repeats the previous one; in
    // cyclic mode only knots 2 .. n-2 qualify. For example, linear x = 0, 1, 2 with y = 0, 1, 2
    // keeps knots 0 and 2.
    for (int i = 1; i < n; ++i) {
        bool redundant;
        if (s->kind == kNdSplineLinear)
            redundant = i < n - 1 && (y[i] - y[i - 1]) / (x[i] - x[i - 1]) == (y[i + 1] - y[i]) / (x[i + 1] - x[i]);
        else if (cyclic)
            redundant = i >= 2 && i <= n - 2 && y[i] == y[i - 1];
        else
            redundant = y[i] == y[i - 1];
        if (redundant) continue;
        x[kept] = x[i];
        y[kept] = y[i];
        ++kept;
    }
    // Only the point count shrinks; the arrays keep their allocated size.
    s->points[0] = kept;
    SetStrides(s);
}

int splfree(int* handle) {
    // The slot stays for TakeRecord to reuse and the table never shrinks here; a handle already
    // freed is accepted again and returns 1.
    if (*handle < 0 || *handle >= g_ndSplineTable.count) {
        VexFprintf(stderr, "\n\nCall to splfree with invalid index %d\n", *handle);
        return 0;
    }
    ReleaseRecord(&g_ndSplineTable.records[*handle]);
    return 1;
}

void FreeAllNdSplines(int, int) {
    for (int i = 0; i < g_ndSplineTable.count; ++i) ReleaseRecord(&g_ndSplineTable.records[i]);
    VexFree(g_ndSplineTable.records);
    g_ndSplineTable.records = nullptr;
    g_ndSplineTable.count = 0;
}

int csplinitnd(int* d, int* npts, double** axes, double* values, int* indicators, int* lock) {
    if (TooManyAxes("csplinitnd", *d) || NoAxes(*d)) return -1;
    int order[kNdSplineMaxDimension];
    int effective = 1;
    const int moved = OrderAxesByPoints(*d, npts, order, &effective);
    if (!CheckPointCounts("Constant", 1, *d, npts, order, effective)) return -1;
    int stored[2 * kNdSplineMaxDimension];
    for (int i = 0; i < 2 * *d; ++i) {
        // Constant indicators 1 and 2 are passed on as 2 and 3.
        if (indicators[i] == 1 || indicators[i] == 2) {
            stored[i] = indicators[i] + 1;
            continue;
        }
        VexFprintf(stderr, "\n\nConstant interpolation requires the boundary condition");
        VexFprintf(stderr, " indicator be in range 1 to 2.\n\n");
        VexFprintf(stderr, "Please check the boundary conditions of axis %d.\n\n", i / 2 + 1);
        return -1;
    }
    // CreateNdSplineSpace gets the caller's axis order; the reordering happens afterwards in
    // FinishGridSpline.
    const int handle = CreateNdSplineSpace(*d, npts, axes, values, stored, *lock);
    if (handle < 0) return -1;
    return FinishGridSpline(handle, kNdSplineConstant, moved, order, effective);
}

int lsplinitnd(int* d, int* npts, double** axes, double* values, int* indicators, int* lock) {
    if (TooManyAxes("lsplinitnd", *d) || NoAxes(*d)) return -1;
    int order[kNdSplineMaxDimension];
    int effective = 1;
    const int moved = OrderAxesByPoints(*d, npts, order, &effective);
    if (!CheckPointCounts("Linear", 2, *d, npts, order, effective)) return -1;
    const int handle = CreateNdSplineSpace(*d, npts, axes, values, indicators, *lock);
    if (handle < 0) return -1;
    return FinishGridSpline(handle, kNdSplineLinear, moved, order, effective);
}

int vexsplinitnd(int* method, int* d, int* npts, double** axes, double* values, int* indicators, double* endSlopes,
                 int* extrapolation, int* lock) {
    if (TooManyAxes("vexsplinitnd", *d)) return -1;
    if (*method < 1 || *method > 4) {
        VexFprintf(stderr,
                   "\n\nCall to vexsplinitnd with invalid coefficient method (%d). This argument mustbe in range "
                   "[1,4]\n",
                   *method);
        return -1;
    }
    if (NoAxes(*d)) return -1;
    const int dim = *d;
    int order[kNdSplineMaxDimension];
    int effective = 1;
    const int moved = OrderAxesByPoints(dim, npts, order, &effective);
    // The cubic limit applies to the effective dimension, so extra single-point axes are allowed;
    // the message shows the reduced count.
    if (effective > kNdSplineMaxCubicDimension) {
        VexFprintf(stderr, "\n\nCall to vexsplinitnd with dim=%d.", dim);
        if (effective < dim) VexFprintf(stderr, "(simplified to %d).", effective);
        VexFprintf(stderr, "\nMaximum dimension is %d for cubic interpolation.\n", kNdSplineMaxCubicDimension);
        return -1;
    }
    if (!CheckPointCounts("Cubic", 2, dim, npts, order, effective)) return -1;
    for (int i = 0; i < 2 * dim; ++i) {
        if (extrapolation[i] == 1 || extrapolation[i] == 2) continue;
        VexFprintf(stderr, "\n\nCubic interpolation requires the extrapolation mode");
        VexFprintf(stderr, " indicator be in range 1 to 2.\n\n");
        VexFprintf(stderr, "Please check 'ext_mode' on axis %d.\n\n", i / 2 + 1);
        return -1;
    }
    for (int i = 0; i < 2 * dim; ++i) {
        // A kNdEndParabolic end needs extrapolation mode 2 on the same end.
        if (indicators[i] != kNdEndParabolic || extrapolation[i] != 1) continue;
        VexFprintf(stderr,
                   "\n\nBoundary condition 'constant y\"' is not compatible with 'linear extrapolation' mode.\n\n");
        VexFprintf(stderr, "Please select 'cubic extrapolation' on axis %d.\n\n", i / 2 + 1);
        return -1;
    }
    const int handle = CreateNdSplineSpace(dim, npts, axes, values, indicators, *lock);
    if (handle < 0) return -1;
    PendingRecord pending(handle);
    NdSpline* s = &g_ndSplineTable.records[handle];
    s->method = *method;
    // The permutation comes before extrapolation is allocated, so PermuteNdSplineAxes leaves it
    // alone; the modes are then copied through the new order.
    if (moved > 0 && PermuteNdSplineAxes(s, order) == 0) return -1;
    s->kind = kNdSplineCubic;
    s->extrapolation = NewArray<int>(2 * static_cast<std::size_t>(effective));
    if (s->extrapolation == nullptr || AllocateCubicCoefficients(s, effective) == 0) {
        ReleaseRecord(s);
        VexFprintf(stderr, "\n\nUnable to allocate memory for cubic spline.\n");
        return -1;
    }
    // Stored axis i takes the caller's modes for axis order[i]. For example, order (1, 0) puts the
    // caller's axis 1 modes first.
    for (int i = 0; i < effective; ++i) {
        s->extrapolation[2 * i] = extrapolation[2 * s->order[i]];
        s->extrapolation[2 * i + 1] = extrapolation[2 * s->order[i] + 1];
    }
    s->effectiveDimension = effective;
    s->corners = 1 << effective;
    // Called only once the effective dimension, corners and modes are final.
    NCubicSpline(s, endSlopes);
    ReleaseCubicDerivativeFields(s);
    pending.kept = true;
    return handle;
}

int splinitnd(int* d, int* npts, double** axes, double* values, int* indicators, double* endSlopes, int* extrapolation,
              int* lock) {
    // The same as vexsplinitnd with coefficient method 1.
    int method = 1;
    return vexsplinitnd(&method, d, npts, axes, values, indicators, endSlopes, extrapolation, lock);
}
