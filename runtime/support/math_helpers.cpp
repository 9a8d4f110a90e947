/*
 * Math helpers whose branch is held in a caller-owned cell: at an accepted evaluation each helper
 * picks the branch from its inputs and stores it, elsewhere it keeps the stored branch,
 * extrapolates it, and reports through ReportIf whether the inputs would now choose another.
 * RisingZeroCrossing builds on TrackSign, the Disc variants fix the disc switch to 1, and
 * SignedSqrt stops the run on a non-positive threshold.
 */
#include "runtime/support/math_helpers.h"

#include <cmath>

#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

namespace {

bool Accepted() { return GetDiscontinuityFlag() == kEvalAccepted; }

// Reports a would-be branch switch; it only counts during a discontinuity check.
void ReportIf(bool condition) {
    int changed = condition ? 1 : 0;
    ReportDiscontinuity(&changed);
}

}  // namespace

double Quantize(double* x, double* q, int* levelCell) {
    double sign = *x > 0.0 ? 1.0 : (*x < 0.0 ? -1.0 : 0.0);
    // Rounds half away from zero: x = -2.5, q = 1 gives trunc(3.0) = 3, so level -3.
    double level = sign * std::trunc(std::fabs(*x) / *q + 0.5);
    // A level beyond the int range (a zero step, a NaN) cannot be stored: keep the old one.
    int k = std::fabs(level) < 2147483647.0 ? static_cast<int>(level) : *levelCell;
    if (Accepted())
        *levelCell = k;
    else
        ReportIf(k != *levelCell);
    // The held level is returned even when it differs from k, so a pending jump is not taken until
    // an accepted point.
    return *levelCell * *q;
}

int TrackSign(double* x, int* sign) {
    if (Accepted())
        *sign = *x >= 0.0 ? 1 : -1;
    else
        ReportIf(*sign == -1 ? *x >= 0.0 : *x < 0.0);
    return *sign;
}

int RisingZeroCrossing(double* x, int* sign) {
    // Read before TrackSign may overwrite the cell, so a -1 to 1 change at an accepted point is
    // seen.
    int before = *sign;
    TrackSign(x, sign);
    return Accepted() && before == -1 && *sign == 1 ? 1 : 0;
}

double DiscMin(double* a, double* b, int* branch) {
    if (Accepted()) {
        *branch = *b <= *a ? 1 : 0;
        return *branch == 1 ? *b : *a;
    }
    if (*branch == 1) {
        ReportIf(*a < *b);
        return *b;
    }
    ReportIf(*b <= *a);
    return *a;
}

double DiscMax(double* a, double* b, int* branch) {
    if (Accepted()) {
        *branch = *a <= *b ? -1 : 0;
        return *branch == -1 ? *b : *a;
    }
    if (*branch == -1) {
        ReportIf(*b < *a);
        return *b;
    }
    ReportIf(*a <= *b);
    return *a;
}

double DiscAbs(double* x, int* sign) {
    if (Accepted()) {
        *sign = *x >= 0.0 ? 1 : -1;
        return *sign == 1 ? *x : -*x;
    }
    if (*sign == -1) {
        ReportIf(*x >= 0.0);
        return -*x;
    }
    ReportIf(*x < 0.0);
    return *x;
}

double DiscLimit(double* x, double* lo, double* hi, int* state) {
    if (Accepted()) {
        // The upper bound is tested first, so when lo >= hi and x lies at or past both, hi wins.
        if (*hi <= *x) {
            *state = 1;
            return *hi;
        }
        if (*x <= *lo) {
            *state = -1;
            return *lo;
        }
        *state = 0;
        return *x;
    }
    if (*state == 1) {
        ReportIf(*x < *hi);
        return *hi;
    }
    if (*state == -1) {
        ReportIf(*lo < *x);
        return *lo;
    }
    // In the middle state either bound crossing is reported, each through its own call.
    ReportIf(*hi <= *x);
    ReportIf(*lo >= *x);
    return *x;
}

double SignedSqrt(double* x, double* xc, int* region, int* disc) {
    if (*xc <= 0.0) {
        VexFprintf(stderr, "\nThe value of xcrit must be strictly positive\n");
        VexFprintf(stderr, "xcrit = %g", *xc);
        VexFprintf(stderr, "\nTerminating program.\n");
        // The return is reached only if SystemExit returns.
        SystemExit(1);
        return 0.0;
    }
    auto middle = [&] {
        ReportIf(*x >= *xc || *x < -*xc);
        // At x = ±xc this line meets ±sqrt(xc), so the value is continuous across both region
        // edges.
        return *x / std::sqrt(*xc);
    };
    // With disc 0 the region follows x at every evaluation, so the extrapolation below is skipped.
    if (*disc != 0 && !Accepted()) {
        if (*region == 1) {
            ReportIf(*x < *xc);
            return std::sqrt(std::fabs(*x));
        }
        if (*region == -1) {
            ReportIf(*x >= -*xc);
            return -std::sqrt(std::fabs(*x));
        }
        return middle();
    }
    if (*x >= *xc) {
        *region = 1;
        return std::sqrt(std::fabs(*x));
    }
    if (*x < -*xc) {
        *region = -1;
        return -std::sqrt(std::fabs(*x));
    }
    *region = 0;
    return middle();
}

double SignedSqrtDisc(double* x, double* xc, int* region) {
    int disc = 1;
    return SignedSqrt(x, xc, region, &disc);
}

double PeriodicWrap(double* x, double* offset, double* lo, double* hi, double* count, int* disc) {
    double d = *hi - *lo;
    if (d <= 0.0) return *x;
    // The period count is set once: lo 0, hi 1, x 2.5 gives count 2 and y 0.5.
    if (IsFirstCall()) *count = std::trunc((*x + *offset) / d);
    double y = *x + *offset - *count * d;
    // An infinite value would never leave the wrapping loops; it is passed through.
    if ((*disc == 0 || Accepted()) && std::isfinite(y)) {
        // Far outside the period, jump most of the way at once, then step as usual.
        if (y > *hi + 64.0 * d || y < *lo - 64.0 * d) {
            // For y 100, lo 0, d 1 this is k 100, so y becomes 0 with no stepping.
            double k = std::floor((y - *lo) / d);
            *count += k;
            y -= k * d;
        }
        // A period below the spacing of doubles at y cannot move y: stop rather than loop.
        while (y > *hi && y - d != y) {
            *count += 1.0;
            y -= d;
        }
        while (y < *lo && y + d != y) {
            *count -= 1.0;
            y += d;
        }
    }
    // Outside an accepted wrap, a y that has left [lo, hi] reports the pending wrap.
    ReportIf(y > *hi || y < *lo);
    return y;
}

double PeriodicWrapDisc(double* x, double* offset, double* lo, double* hi, double* count) {
    int disc = 1;
    return PeriodicWrap(x, offset, lo, hi, count, &disc);
}
