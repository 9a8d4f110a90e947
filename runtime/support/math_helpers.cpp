#include "runtime/support/math_helpers.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/linear/dense_lu.h"

namespace {

#if defined(__SSE__)
constexpr unsigned int kFlushToZero = 0x8000;
constexpr unsigned int kDenormalsAreZero = 0x40;
#endif

bool Accepted() { return GetDiscontinuityFlag() == kEvalAccepted; }

// Reports a would-be branch switch; it only counts during a discontinuity check.
void ReportIf(bool condition) {
    int changed = condition ? 1 : 0;
    ReportDiscontinuity(&changed);
}

}  // namespace

double TanhTransition(double* a, double* b, double* x, double* x1, double* x2) {
    double lo = std::min(*x1, *x2);
    double hi = std::max(*x1, *x2);
    if (*x1 == *x2) {
        lo = *x2;
        hi = *x1 + DBL_MIN;
    }
    double c = std::tanh(8.0 * (*x - lo) / (hi - lo) - 4.0);
    return ((1.0 + c) * *b + (1.0 - c) * *a) / 2.0;
}

double SmoothStep9(double* a, double* b, double* x, double* x1, double* x2) {
    if (*x <= *x1) return *a;
    if (*x >= *x2) return *b;
    double u = (*x - *x1) / (*x2 - *x1);
    double v = 1.0 - u;
    double v5 = v * v * v * v * v;
    return *b + (*a - *b) * v5 * (1.0 + u * (5.0 + u * (15.0 + u * (35.0 + u * 70.0))));
}

double SmoothStep5(double* a, double* b, double* x, double* x1, double* x2) {
    if (*x <= *x1) return *a;
    if (*x >= *x2) return *b;
    double u = (*x - *x1) / (*x2 - *x1);
    double v = 1.0 - u;
    return *b + (*a - *b) * v * v * (1.0 + u * (2.0 + u * (-4.0 + u * 8.0)));
}

double Quantize(double* x, double* q, int* levelCell) {
    double sign = *x > 0.0 ? 1.0 : (*x < 0.0 ? -1.0 : 0.0);
    double level = sign * std::trunc(std::fabs(*x) / *q + 0.5);
    // A level beyond the int range (a zero step, a NaN) cannot be stored: keep the old one.
    int k = std::fabs(level) < 2147483647.0 ? static_cast<int>(level) : *levelCell;
    if (Accepted())
        *levelCell = k;
    else
        ReportIf(k != *levelCell);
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
    ReportIf(*hi <= *x);
    ReportIf(*lo >= *x);
    return *x;
}

double SmoothAbs(double* x, double* e) {
    if (*x >= *e) return *x;
    if (*x <= -*e) return -*x;
    return *x * *x / (2.0 * *e) + *e / 2.0;
}

double SmoothMin(double* x, double* m, double* a) {
    if (*x >= *m + *a) return *m;
    if (*x <= *m - *a) return *x;
    // The quadratic x (b - x / 4a) + (m - a) - (b + 1)(m - a) / 2 with b = (m + a) / 2a,
    // written from the lower band edge: expanded, its terms grow like m^2 / a and cancel,
    // which leaves only noise of the blend once m is large against a.
    double u = *x - (*m - *a);
    return *x - u * u / (4.0 * *a);
}

double SmoothMax(double* x, double* m, double* a) {
    double nx = -*x;
    double nm = -*m;
    return -SmoothMin(&nx, &nm, a);
}

double SmoothLimit(double* x, double* lo, double* hi, double* a) {
    double upper = SmoothMin(x, hi, a);
    return SmoothMax(&upper, lo, a);
}

double SignedSqrt(double* x, double* xc, int* region, int* disc) {
    if (*xc <= 0.0) {
        VexFprintf(stderr, "\nThe value of xcrit must be strictly positive\n");
        VexFprintf(stderr, "xcrit = %g", *xc);
        VexFprintf(stderr, "\nTerminating program.\n");
        SystemExit(1);
        return 0.0;
    }
    auto middle = [&] {
        ReportIf(*x >= *xc || *x < -*xc);
        return *x / std::sqrt(*xc);
    };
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
    if (IsFirstCall()) *count = std::trunc((*x + *offset) / d);
    double y = *x + *offset - *count * d;
    // An infinite value would never leave the wrapping loops; it is passed through.
    if ((*disc == 0 || Accepted()) && std::isfinite(y)) {
        // Far outside the period, jump most of the way at once, then step as usual.
        if (y > *hi + 64.0 * d || y < *lo - 64.0 * d) {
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
    ReportIf(y > *hi || y < *lo);
    return y;
}

double PeriodicWrapDisc(double* x, double* offset, double* lo, double* hi, double* count) {
    int disc = 1;
    return PeriodicWrap(x, offset, lo, hi, count, &disc);
}

int matsol(int* n, double A[], double b[], double x[]) {
    int size = *n;
    if (size <= 0) return 1;
    int* pivots = static_cast<int*>(VexMalloc(sizeof(int) * size));
    if (pivots == nullptr) {
        AllocFailure("matsol");
        return 0;
    }
    int info = 0;
    dgefa(A, n, pivots, &info);
    if (info != 0) {
        std::fill(x, x + size, 0.0);
        VexFree(pivots);
        return 0;
    }
    std::copy(b, b + size, x);
    dgesl(A, n, pivots, x);
    VexFree(pivots);
    return 1;
}

double RoundHalfUp(double* x) {
    double c = std::ceil(*x);
    return c - *x <= 0.5 ? c : std::floor(*x);
}

unsigned int SetFpControlWord() {
    // The word asked for also selects rounding to nearest and keeps denormals: SSE code
    // flushes them only when flush-to-zero or denormals-are-zero is on, so both go off.
    fedisableexcept(FE_ALL_EXCEPT);
    fesetround(FE_TONEAREST);
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() & ~(kFlushToZero | kDenormalsAreZero));
#endif
    int enabled = fegetexcept();
    // Masked-exception bits: inexact 0x1, underflow 0x2, overflow 0x4, zero divide 0x8,
    // invalid 0x10, denormal 0x80000 (never trapped here). Rounding in bits 8 and 9.
    unsigned int word = 0x80000;
    if (!(enabled & FE_INEXACT)) word |= 0x1;
    if (!(enabled & FE_UNDERFLOW)) word |= 0x2;
    if (!(enabled & FE_OVERFLOW)) word |= 0x4;
    if (!(enabled & FE_DIVBYZERO)) word |= 0x8;
    if (!(enabled & FE_INVALID)) word |= 0x10;
    switch (fegetround()) {
        case FE_DOWNWARD:
            word |= 0x100;
            break;
        case FE_UPWARD:
            word |= 0x200;
            break;
        case FE_TOWARDZERO:
            word |= 0x300;
            break;
        default:
            break;
    }
    return word;
}

int IsNotFinite(double x) { return std::isfinite(x) ? 0 : 1; }

int FirstNotFinite(int n, double v[]) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return i + 1;
    return 0;
}
