#include "tables/splines/interval.h"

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

namespace {

// The interval of v found by scanning up from the knot after `from`: the one before the
// first knot above v, or the last when none is above.
int ScanUp(double v, const double knots[], int count, int from) {
    for (int j = from + 1; j < count; ++j)
        if (knots[j] > v) return j - 1;
    return count - 1;
}

// The first knot at or below v scanning down from the one before `from`, or -1.
int ScanDown(double v, const double knots[], int from) {
    for (int j = from - 1; j >= 0; --j)
        if (v >= knots[j]) return j;
    return -1;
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
