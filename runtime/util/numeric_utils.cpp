#include "runtime/util/numeric_utils.h"

#include <cmath>

namespace {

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

void SetFullJacobianEval() { g_fullJacobianEval = 1; }

int IsFullJacobianEval() { return g_fullJacobianEval; }
