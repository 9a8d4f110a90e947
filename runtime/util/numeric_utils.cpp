#include "runtime/util/numeric_utils.h"

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

#if defined(__SSE__)
constexpr unsigned int kFlushToZero = 0x8000;
constexpr unsigned int kDenormalsAreZero = 0x40;
#endif

int g_fullJacobianEval = 0;

// x^m for an unsigned magnitude, so that the most negative int needs no negation:
// x^p for the largest power of two p <= m by squaring, times x^(m - p).
double PowMagnitude(double x, unsigned m) {
    if (m == 0) return 1.0;
    if (m == 1) return x;
    unsigned p = 1;
    double power = x;
    while (p <= m / 2) {
        power *= power;
        p *= 2;
    }
    return p == m ? power : power * PowMagnitude(x, m - p);
}

}  // namespace

double MachineEpsilon() {
    volatile double e = 0.5;
    for (int i = 0; i < 52; ++i) e = e / 2.0;
    return 2.0 * e;
}

double NextAfter(double a, double b) {
    // Moving upwards when b >= a; an unordered b (NaN) moves downwards.
    return std::nextafter(a, b >= a ? INFINITY : -INFINITY);
}

double IntPow(const double* x, const int* n) {
    if (*n == 0) return 1.0;
    if (*n > 0) return PowMagnitude(*x, static_cast<unsigned>(*n));
    const unsigned magnitude = 0u - static_cast<unsigned>(*n);
    return 1.0 / PowMagnitude(*x, magnitude);
}

double SafePow(const double* x, const double* y) {
    if (*x == 0.0 && *y > 0.0) return 0.0;
    return std::pow(*x, *y);
}

int CompareDoubles(const void* a, const void* b) {
    const double x = *static_cast<const double*>(a);
    const double y = *static_cast<const double*>(b);
    if (x < y) return -1;
    if (x > y) return 1;
    return 0;
}

int IsNotFinite(double x) { return std::isfinite(x) ? 0 : 1; }

int FirstNotFinite(int n, double v[]) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return i + 1;
    return 0;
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

void SetFullJacobianEval() { g_fullJacobianEval = 1; }

int IsFullJacobianEval() { return g_fullJacobianEval; }
