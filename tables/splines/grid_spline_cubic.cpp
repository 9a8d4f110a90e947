/*
 * Computes the cubic coefficients of grid splines. One-dimensional slope rules (a C2 tridiagonal
 * solve, Akima, harmonic and monotone means) fill the first-derivative field along every effective
 * axis. Each mixed derivative over two or more axes is then built by C2 solves from two fields
 * with one axis fewer. Every cell's corner values and width-scaled derivatives are multiplied by a
 * cached Hermite tensor matrix into a block of 4^e coefficients in local cell coordinates.
 * AllocateCubicCoefficients must run before NCubicSpline, and ReleaseCubicDerivativeFields after
 * it; periodic and one-dimensional moment and polynomial routines follow.
 */
#include "tables/splines/grid_spline_cubic.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/sparse_matrix.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/interval.h"

namespace {

// Lets a unique_ptr release a VexMalloc work area through VexFree, so a work area is freed on
// every way out of its function.
struct VexDeleter {
    void operator()(void* p) const { VexFree(p); }
};
using WorkArea = std::unique_ptr<double[], VexDeleter>;

// Calls fn(offset) for every grid point whose index is 0 along the axes of fixedMask.
template <class F>
void ForEachLine(const NdSpline* s, unsigned fixedMask, F&& fn) {
    // Walks all declared axes, not only the effective ones; an axis of one point never leaves
    // index 0, so it adds nothing. The odometer runs axis 0 fastest: with points {3, 4} and
    // fixedMask 1, fn gets 0, strides[1], 2·strides[1] and 3·strides[1].
    const int d = s->declaredDimension;
    int index[kNdSplineMaxDimension] = {};
    for (;;) {
        int base = 0;
        for (int k = 0; k < d; ++k) base += index[k] * s->strides[k];
        fn(base);
        int k = 0;
        for (; k < d; ++k) {
            if (fixedMask & (1u << k)) continue;
            // Fixed axes stay at 0; the first free axis that does not wrap ends the carry.
            if (++index[k] < s->points[k]) break;
            index[k] = 0;
        }
        // Every free axis has wrapped back to 0, so each line has been visited; with every axis
        // fixed, fn runs once, at offset 0.
        if (k == d) return;
    }
}

// Reads y every ystride entries, so one routine serves a line along any axis of the grid.
double Secant(const double* x, const double* y, int ystride, int i) {
    return (y[(i + 1) * ystride] - y[i * ystride]) / (x[i + 1] - x[i]);
}

// A line of two points. Given ends stay; with both free, the secant; with one given, the
// other from the zero-curvature end (or, with `curvatureEnd` false, the secant).
void TwoPointSlopes(double* x, double* y, int ystride, double* s, int sstride, int lower, int upper,
                    bool curvatureEnd) {
    const double delta = Secant(x, y, ystride, 0);
    const bool givenLow = lower == kNdEndHeld;
    const bool givenHigh = upper == kNdEndHeld;
    if (givenLow && givenHigh) return;
    if (!givenLow && !givenHigh) {
        s[0] = delta;
        s[sstride] = delta;
        return;
    }
    const int free = givenLow ? upper : lower;
    const double given = givenLow ? s[0] : s[sstride];
    double other = delta;
    // Zero curvature at the free end of a single cubic interval gives (3δ − given)/2; a constant
    // second derivative gives 2δ − given. With δ = 1 and a given slope of 0, the other end gets
    // 1.5 or 2, or 1 when curvatureEnd is false.
    if (curvatureEnd) other = free == kNdEndParabolic ? 2.0 * delta - given : (3.0 * delta - given) / 2.0;
    s[givenLow ? sstride : 0] = other;
}

// Cyclic C2 slopes: m = n - 1 unknowns s_0 .. s_(n-2) with periodic neighbours, solved by
// elimination that carries the last column (the corner coupling of row 0) and clears the
// corner of the last row as it goes.
void CyclicC2(double* x, double* y, int ystride, double* s, int sstride, int n, double* work) {
    // Row i reads a_i s_(i−1) + 2(a_i + c_i) s_i + c_i s_(i+1) = 3(a_i δ_(i−1) + c_i δ_i), a_i and
    // c_i being the reciprocal widths left and right of knot i, indices taken modulo m because the
    // last knot repeats the first.
    const int m = n - 1;
    auto h = [&](int i) { return x[i + 1] - x[i]; };
    auto left = [&](int i) { return i == 0 ? m - 1 : i - 1; };
    auto a = [&](int i) { return 1.0 / h(left(i)); };
    auto c = [&](int i) { return 1.0 / h(i); };
    auto rhs = [&](int i) { return 3.0 * (Secant(x, y, ystride, left(i)) * a(i) + Secant(x, y, ystride, i) * c(i)); };
    if (m == 2) {
        // Each unknown is both neighbours of the other.
        const double b0 = 2.0 * (a(0) + c(0)), o0 = a(0) + c(0), r0 = rhs(0);
        const double b1 = 2.0 * (a(1) + c(1)), o1 = a(1) + c(1), r1 = rhs(1);
        // Subtracting f times the first row from the second leaves s_1 alone; s_0 then follows
        // from the first row, and index 2 repeats it.
        const double f = o1 / b0;
        const double x1 = (r1 - f * r0) / (b1 - f * o0);
        s[sstride] = x1;
        s[0] = (r0 - o0 * x1) / b0;
        s[2 * sstride] = s[0];
        return;
    }
    double* dg = work;
    double* up = work + n;
    double* last = work + 2 * n;
    double* r = work + 3 * n;
    // work holds four columns of n entries: dg the pivots, up the superdiagonal, last the last
    // column and r the right side. Row 0's left neighbour is s_(m−1), so a(0) starts in the last
    // column.
    dg[0] = 2.0 * (a(0) + c(0));
    up[0] = c(0);
    last[0] = a(0);
    r[0] = rhs(0);
    for (int i = 1; i <= m - 2; ++i) {
        const double f = a(i) / dg[i - 1];
        dg[i] = 2.0 * (a(i) + c(i)) - f * up[i - 1];
        last[i] = -f * last[i - 1];
        r[i] = rhs(i) - f * r[i - 1];
        // On row m−2 the right neighbour s_(m−1) is the last column itself, so c(i) joins last
        // instead of up.
        if (i == m - 2)
            last[i] += c(i);
        else
            up[i] = c(i);
    }
    // The last row holds c(m−1) at column 0, a(m−1) at column m−2 and its diagonal. Each step
    // clears the fill at column j and pushes −f·up[j] into column j+1, where at j = m−2 it meets
    // a(m−1).
    double fill = c(m - 1);  // the corner of the last row, in column 0
    double dl = 2.0 * (a(m - 1) + c(m - 1));
    double rl = rhs(m - 1);
    for (int j = 0; j <= m - 2; ++j) {
        if (j == m - 2) fill += a(m - 1);
        const double f = fill / dg[j];
        dl -= f * last[j];
        rl -= f * r[j];
        if (j <= m - 3) fill = -f * up[j];
    }
    // Back substitution: s_(m−1) first, then each earlier unknown from its pivot, its right
    // neighbour and its last-column term.
    const double xl = rl / dl;
    s[(m - 1) * sstride] = xl;
    double next = (r[m - 2] - last[m - 2] * xl) / dg[m - 2];
    s[(m - 2) * sstride] = next;
    for (int i = m - 3; i >= 0; --i) {
        next = (r[i] - up[i] * next - last[i] * xl) / dg[i];
        s[i * sstride] = next;
    }
    s[(n - 1) * sstride] = s[0];
}

// The parabola through three points (x_j, y_j), or through two with a slope at the first,
// solved around x[0] so that far-off axes keep their precision; returns its value at t.
struct Parabola {
    double a = 0, b = 0, c = 0, origin = 0;
    double operator()(double t) const {
        const double u = t - origin;
        return (a * u + b) * u + c;
    }
};

// Row j of the 3×3 system sits at entries j, 3 + j and 6 + j for the unknowns a, b and c; u is
// taken relative to px[0].
Parabola ParabolaThrough(const double px[3], const double py[3], bool slopeAtFirst, double slope) {
    Parabola p;
    p.origin = px[0];
    double matrix[9];
    double rhs[3];
    for (int j = 0; j < 3; ++j) {
        const double u = px[j] - p.origin;
        // With slopeAtFirst the third row becomes p'(px[0]) = b = slope, so px[2] and py[2] are
        // not read.
        if (slopeAtFirst && j == 2) {
            matrix[j] = 0.0;  // 2 u_0 with u_0 = 0
            matrix[3 + j] = 1.0;
            matrix[6 + j] = 0.0;
            rhs[j] = slope;
        } else {
            matrix[j] = u * u;
            matrix[3 + j] = u;
            matrix[6 + j] = 1.0;
            rhs[j] = py[j];
        }
    }
    int three = 3;
    double coefficients[3];
    matsol(&three, matrix, rhs, coefficients);
    p.a = coefficients[0];
    p.b = coefficients[1];
    p.c = coefficients[2];
    return p;
}

double AkimaWeighted(const double* m, int i) {
    // m is offset so that m[k] is the secant m_k for k = -2 .. n.
    const double w1 = std::fabs(m[i + 1] - m[i]);
    const double w2 = std::fabs(m[i - 1] - m[i - 2]);
    // The weights favour the side whose secants change least: with m_(i−2), m_(i−1), m_i, m_(i+1)
    // = 0, 1, 1, 5 the weights are 4 and 1 and the slope is 1. When both differences vanish the
    // two middle secants are averaged.
    if (w1 + w2 == 0.0) return (m[i - 1] + m[i]) / 2.0;
    return (w1 * m[i - 1] + w2 * m[i]) / (w1 + w2);
}

double HarmonicSlope(double d0, double d1) {
    // 0 where the secants differ in sign or one is 0; otherwise their harmonic mean, e.g. 2·1·3/(1
    // + 3) = 1.5 for secants 1 and 3.
    if (d0 * d1 <= 0.0) return 0.0;
    return 2.0 * d0 * d1 / (d0 + d1);
}

double MonotoneSlope(double h0, double h1, double d0, double d1) {
    if (d0 * d1 <= 0.0) return 0.0;
    // A width-weighted harmonic mean; with equal widths it equals HarmonicSlope, e.g. 1.5 for
    // secants 1 and 3.
    return 3.0 * (h0 + h1) * d0 * d1 / ((2.0 * h0 + h1) * d0 + (h0 + 2.0 * h1) * d1);
}

// The three-point end slope of the monotone method, at the end whose first intervals have
// widths h0, h1 and secants d0, d1.
double MonotoneEnd(double h0, double h1, double d0, double d1) {
    // s is the end slope of the parabola through the first three knots. It is zeroed when its sign
    // differs from d0 and capped at 3·d0 when the secants change sign: with unit widths, d0 = 1
    // and d1 = −5 give s = 4, capped to 3, while d1 = −1 gives 2, kept.
    const double s = ((2.0 * h0 + h1) * d0 - h0 * d1) / (h0 + h1);
    if (s * d0 <= 0.0) return 0.0;
    if (d0 * d1 <= 0.0 && std::fabs(s) > std::fabs(3.0 * d0)) return 3.0 * d0;
    return s;
}

}  // namespace

// ---- slope methods --------------------------------------------------------------------

void SplineSlopesC2(double* x, double* y, int ystride, double* s, int sstride, int n, int lower, int upper,
                    double* work) {
    // Fewer than two points leave s untouched; two points take the closed forms of TwoPointSlopes.
    if (n < 2) return;
    if (n == 2) {
        TwoPointSlopes(x, y, ystride, s, sstride, lower, upper, true);
        return;
    }
    if (lower == kNdEndCyclic) {
        CyclicC2(x, y, ystride, s, sstride, n, work);
        return;
    }
    // The work area must hold 4n doubles: three diagonals and the right side.
    double* sub = work;
    double* diag = work + n;
    double* sup = work + 2 * n;
    double* rhs = work + 3 * n;
    auto h = [&](int i) { return x[i + 1] - x[i]; };
    const double d0 = Secant(x, y, ystride, 0);
    const double dl = Secant(x, y, ystride, n - 2);
    sub[0] = 0.0;
    // End rows: a given slope becomes an identity row; the parabolic end s_0 + s_1 = 2δ_0 keeps
    // the second derivative constant over the first interval; any other code gives 2s_0 + s_1 =
    // 3δ_0, zero second derivative at the end.
    if (lower == kNdEndHeld) {
        diag[0] = 1.0, sup[0] = 0.0, rhs[0] = s[0];
    } else if (lower == kNdEndParabolic) {
        diag[0] = 1.0, sup[0] = 1.0, rhs[0] = 2.0 * d0;
    } else {
        diag[0] = 2.0, sup[0] = 1.0, rhs[0] = 3.0 * d0;
    }
    // Interior rows make the second derivative continuous at knot i.
    for (int i = 1; i <= n - 2; ++i) {
        const double a = 1.0 / h(i - 1);
        const double c = 1.0 / h(i);
        sub[i] = a;
        diag[i] = 2.0 * (a + c);
        sup[i] = c;
        rhs[i] = 3.0 * (Secant(x, y, ystride, i - 1) * a + Secant(x, y, ystride, i) * c);
    }
    sup[n - 1] = 0.0;
    if (upper == kNdEndHeld) {
        sub[n - 1] = 0.0, diag[n - 1] = 1.0, rhs[n - 1] = s[(n - 1) * sstride];
    } else if (upper == kNdEndParabolic) {
        sub[n - 1] = 1.0, diag[n - 1] = 1.0, rhs[n - 1] = 2.0 * dl;
    } else {
        sub[n - 1] = 1.0, diag[n - 1] = 2.0, rhs[n - 1] = 3.0 * dl;
    }
    // thomas gets rhs both as right side and as result; the slopes are read back from rhs.
    thomas(&n, sub, diag, sup, rhs, rhs);
    // Given slopes are never touched.
    const int from = lower == kNdEndHeld ? 1 : 0;
    const int to = upper == kNdEndHeld ? n - 2 : n - 1;
    for (int i = from; i <= to; ++i) s[i * sstride] = rhs[i];
}

void SplineSlopesAkima(double* x, double* y, int ystride, double* s, int sstride, int n, int lower, int upper,
                       double* work) {
    if (n < 2) return;
    if (n == 2) {
        const double delta = Secant(x, y, ystride, 0);
        s[0] = s[sstride] = delta;
        return;
    }
    // The secants need n + 3 entries of work past the shift.
    double* m = work + 2;  // m[-2] .. m[n]
    auto yv = [&](int i) { return y[i * ystride]; };
    for (int k = 0; k <= n - 2; ++k) m[k] = Secant(x, y, ystride, k);
    const bool cyclic = lower == kNdEndCyclic;
    // Cyclic data borrow the secants from the other end of the period.
    if (cyclic) {
        m[-1] = m[n - 2];
        m[-2] = m[n - 3 >= 0 ? n - 3 : 0];
    } else if (lower == kNdEndHeld) {
        // A given lower slope: the parabola through the first two knots with that slope at x_0 is
        // read one second-interval width below x_0 to form m_(−1).
        const double px[3] = {x[0], x[1], x[0]};
        const double py[3] = {yv(0), yv(1), 0.0};
        const Parabola p = ParabolaThrough(px, py, true, s[0]);
        const double xm1 = x[0] - (x[2] - x[1]);
        m[-1] = (yv(0) - p(xm1)) / (x[0] - xm1);
        m[-2] = m[-1];  // only s_0 would read it, and s_0 is given
    } else {
        // Free lower end: the parabola through the first three knots is read at x_0 − (x_2 − x_1)
        // and x_0 − (x_2 − x_0) to supply the two missing secants.
        const double px[3] = {x[0], x[1], x[2]};
        const double py[3] = {yv(0), yv(1), yv(2)};
        const Parabola q = ParabolaThrough(px, py, false, 0.0);
        const double xm1 = x[0] - (x[2] - x[1]);
        const double xm2 = x[0] - (x[2] - x[0]);
        const double qm1 = q(xm1);
        m[-1] = (yv(0) - qm1) / (x[0] - xm1);
        m[-2] = (qm1 - q(xm2)) / (xm1 - xm2);
    }
    if (cyclic) {
        m[n - 1] = m[0];
        m[n] = m[1];
    } else {
        // The upper end mirrors this with the parabola through the last three knots; cyclic data
        // reuse the first two secants.
        const double px[3] = {x[n - 3], x[n - 2], x[n - 1]};
        const double py[3] = {yv(n - 3), yv(n - 2), yv(n - 1)};
        const Parabola r = ParabolaThrough(px, py, false, 0.0);
        const double xn = x[n - 1] + (x[n - 2] - x[n - 3]);
        const double xn1 = x[n - 1] + (x[n - 1] - x[n - 3]);
        const double rn = r(xn);
        m[n - 1] = (rn - yv(n - 1)) / (xn - x[n - 1]);
        m[n] = (r(xn1) - rn) / (xn1 - xn);
    }
    // Given ends keep their slopes. With cyclic data s_(n−1) reads secants equal to those s_0
    // reads, so both ends get one slope.
    for (int i = 0; i < n; ++i) {
        if ((i == 0 && lower == kNdEndHeld) || (i == n - 1 && upper == kNdEndHeld && !cyclic)) continue;
        s[i * sstride] = AkimaWeighted(m, i);
    }
}

void SplineSlopesHarmonic(double* x, double* y, int ystride, double* s, int sstride, int n, int lower, int upper,
                          double* /*work*/) {
    if (n < 2) return;
    if (n == 2) {
        // The zero-curvature end of this method whatever the free code.
        TwoPointSlopes(x, y, ystride, s, sstride, lower == kNdEndHeld ? lower : kNdEndFree,
                       upper == kNdEndHeld ? upper : kNdEndFree, true);
        return;
    }
    // Each interior slope depends only on its two neighbouring secants, so no system is solved and
    // work is not used.
    for (int i = 1; i <= n - 2; ++i)
        s[i * sstride] = HarmonicSlope(Secant(x, y, ystride, i - 1), Secant(x, y, ystride, i));
    if (lower == kNdEndCyclic) {
        s[0] = HarmonicSlope(Secant(x, y, ystride, n - 2), Secant(x, y, ystride, 0));
        s[(n - 1) * sstride] = s[0];
        return;
    }
    // Free ends take the zero-curvature slope of the end interval given its inner neighbour, the
    // same rule TwoPointSlopes uses.
    if (lower != kNdEndHeld) s[0] = (3.0 * Secant(x, y, ystride, 0) - s[sstride]) / 2.0;
    if (upper != kNdEndHeld) s[(n - 1) * sstride] = (3.0 * Secant(x, y, ystride, n - 2) - s[(n - 2) * sstride]) / 2.0;
}

void SplineSlopesMonotone(double* x, double* y, int ystride, double* s, int sstride, int n, int lower, int upper,
                          double* /*work*/) {
    if (n < 2) return;
    // With two points a free end gets the secant, not a curvature end.
    if (n == 2) {
        TwoPointSlopes(x, y, ystride, s, sstride, lower, upper, false);
        return;
    }
    auto h = [&](int i) { return x[i + 1] - x[i]; };
    for (int i = 1; i <= n - 2; ++i)
        s[i * sstride] = MonotoneSlope(h(i - 1), h(i), Secant(x, y, ystride, i - 1), Secant(x, y, ystride, i));
    if (lower == kNdEndCyclic) {
        s[0] = MonotoneSlope(h(n - 2), h(0), Secant(x, y, ystride, n - 2), Secant(x, y, ystride, 0));
        s[(n - 1) * sstride] = s[0];
        return;
    }
    if (lower != kNdEndHeld) s[0] = MonotoneEnd(h(0), h(1), Secant(x, y, ystride, 0), Secant(x, y, ystride, 1));
    // The upper end passes widths and secants from the end inward, h(n−2) before h(n−3), so
    // MonotoneEnd sees them in the same roles as at the lower end.
    if (upper != kNdEndHeld)
        s[(n - 1) * sstride] =
            MonotoneEnd(h(n - 2), h(n - 3), Secant(x, y, ystride, n - 2), Secant(x, y, ystride, n - 3));
}

// ---- the Hermite matrices -------------------------------------------------------------

void SubsetMasksByRank(int e, int* masks) {
    // Lists all 2^e subsets of axes by size, then lexicographically: for e = 3, masks runs 0, 1,
    // 2, 4, 3, 5, 6, 7, so rank 0 is the empty set and rank 1 + a the single axis a. masks must
    // hold 2^e entries.
    int rank = 0;
    for (int size = 0; size <= e; ++size) {
        // Combinations of `size` axes in lexicographic order.
        int pick[kNdSplineMaxCubicDimension + 1];
        for (int i = 0; i < size; ++i) pick[i] = i;
        for (;;) {
            int mask = 0;
            for (int i = 0; i < size; ++i) mask |= 1 << pick[i];
            masks[rank++] = mask;
            int i = size - 1;
            while (i >= 0 && pick[i] == e - size + i) --i;
            if (i < 0) break;
            ++pick[i];
            for (int j = i + 1; j < size; ++j) pick[j] = pick[j - 1] + 1;
        }
    }
}

namespace {

// The cubic Hermite rule: row p is the power of t; columns the value at 0, the value at 1,
// the derivative at 0 and the derivative at 1.
constexpr double kHermite[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {-3, 3, -2, -1}, {2, -2, 1, 1}};

// Owns the nonzero entries of one Hermite matrix; the matrix's columns point into values and rows,
// so the slot cannot be copied.
struct HermiteSlot {
    SparseMatrix* matrix = nullptr;
    std::vector<double> values;
    std::vector<int> rows;
    std::vector<int> counts;

    HermiteSlot() = default;
    HermiteSlot(const HermiteSlot&) = delete;
    HermiteSlot& operator=(const HermiteSlot&) = delete;
    // The matrix lasts as long as the code that holds it: a block's library is unloaded
    // after every simulation, and its matrices go with it. Its columns are the slot's own.
    ~HermiteSlot() {
        if (matrix == nullptr) return;
        // The column arrays belong to the vectors, so they are detached before the matrix is
        // freed.
        for (int q = 0; q < matrix->dim1; ++q) {
            matrix->columnValues[q] = nullptr;
            matrix->columnRows[q] = nullptr;
        }
        FreeSparseMatrix(matrix);
    }
};

// One cached matrix per dimension 1 to 5; entry 0 stays unused.
HermiteSlot g_hermite[kNdSplineMaxCubicDimension + 1];

}  // namespace

// Built on the first call for d, then returned from the cache; null for d outside 1 to 5 or when
// the matrix cannot be made.
SparseMatrix* HermiteCoefficientMatrix(int d) {
    if (d < 1 || d > kNdSplineMaxCubicDimension) return nullptr;
    HermiteSlot& slot = g_hermite[d];
    if (slot.matrix != nullptr) return slot.matrix;
    const int order = 1 << (2 * d);
    const int corners = 1 << d;
    int masks[1 << kNdSplineMaxCubicDimension];
    SubsetMasksByRank(d, masks);
    slot.values.clear();
    slot.rows.clear();
    slot.counts.assign(static_cast<std::size_t>(order), 0);
    std::vector<std::size_t> starts(static_cast<std::size_t>(order));
    // Column q takes input corner + corners·rank: the value, or the mixed derivative over
    // masks[rank], at that corner. Row r is the coefficient whose two bits per axis k give the
    // power of t_k; each entry is the product of the one-dimensional Hermite factors.
    for (int q = 0; q < order; ++q) {
        const int corner = q % corners;
        const int set = masks[q / corners];
        starts[static_cast<std::size_t>(q)] = slot.values.size();
        for (int r = 0; r < order; ++r) {
            double product = 1.0;
            // For d = 1, column 0 (value at 0) holds 1, −3 and 2 at rows 0, 2 and 3; column 3
            // (slope at 1) holds −1 and 1 at rows 2 and 3.
            for (int k = 0; k < d && product != 0.0; ++k) {
                const int p = (r >> (2 * k)) & 3;
                const int column = ((corner >> k) & 1) + 2 * ((set >> k) & 1);
                product *= kHermite[p][column];
            }
            if (product == 0.0) continue;
            slot.values.push_back(product);
            slot.rows.push_back(r);
            ++slot.counts[static_cast<std::size_t>(q)];
        }
    }
    // Pointers are taken only after both vectors are complete, so no later push_back moves the
    // data under them; on failure matrix stays null and the next call rebuilds the vectors.
    SparseMatrix* m = GetSparseMatrixPtr(order, order, 1);
    if (m == nullptr) return nullptr;
    // The columns point into the slot's own constant data; the matrix is never handed to
    // FreeSparseMatrix.
    for (int q = 0; q < order; ++q) {
        const std::size_t start = starts[static_cast<std::size_t>(q)];
        m->columnValues[q] = slot.values.data() + start;
        m->columnRows[q] = slot.rows.data() + start;
        m->columnCount[q] = slot.counts[static_cast<std::size_t>(q)];
        m->columnCapacity[q] = m->columnCount[q];
    }
    slot.matrix = m;
    return m;
}

// ---- coefficient set-up ---------------------------------------------------------------

int AllocateCubicCoefficients(NdSpline* s, int effective) {
    // Axes after the effective ones have one point, so they leave size unchanged and add no cells.
    // For points {3, 4} and e = 2: 6 cells of 16 coefficients, 96 doubles.
    std::size_t size = 1;
    std::size_t cells = 1;
    for (int k = 0; k < s->declaredDimension; ++k) size *= static_cast<std::size_t>(s->points[k]);
    for (int k = 0; k < effective; ++k) cells *= static_cast<std::size_t>(s->points[k] - 1);
    const std::size_t block = std::size_t{1} << (2 * effective);
    // Beyond this the product below would not fit; no machine holds it anyway.
    if (cells > (std::size_t{1} << 40) / block) return 0;
    s->blocks = static_cast<double**>(VexCalloc(size, sizeof(double*)));
    s->coefficientData = static_cast<double*>(VexMalloc(cells * block * sizeof(double)));
    s->fieldCount = 1 << effective;
    s->fields = static_cast<double**>(VexCalloc(static_cast<std::size_t>(s->fieldCount), sizeof(double*)));
    // A failure returns 0, with whatever was already allocated left in the record.
    if (s->blocks == nullptr || s->coefficientData == nullptr || s->fields == nullptr) return 0;
    // The other fields start at zero and share the values' layout and strides.
    s->fields[0] = s->values;
    for (int r = 1; r < s->fieldCount; ++r) {
        s->fields[r] = static_cast<double*>(VexCalloc(size, sizeof(double)));
        if (s->fields[r] == nullptr) return 0;
    }
    // Cells in order, axis 0 fastest; each block belongs to the grid point at its lower corner.
    int cell[kNdSplineMaxCubicDimension] = {};
    // Walks the cells with axis 0 fastest and files each block under the grid offset of its lower
    // corner, the same offset AssembleCellCoefficients computes.
    for (std::size_t c = 0; c < cells; ++c) {
        int offset = 0;
        for (int k = 0; k < effective; ++k) offset += cell[k] * s->strides[k];
        s->blocks[offset] = s->coefficientData + c * block;
        for (int k = 0; k < effective; ++k) {
            if (++cell[k] < s->points[k] - 1) break;
            cell[k] = 0;
        }
    }
    return 1;
}

void ReleaseCubicDerivativeFields(NdSpline* s) {
    if (s->fields != nullptr)
        for (int r = 1; r < s->fieldCount; ++r) VexFree(s->fields[r]);
    VexFree(s->fields);
    s->fields = nullptr;
    s->fieldCount = 0;
}

// Fills fields[1 + a], the first derivative along stored axis a, by running the record's slope
// method along every grid line parallel to a.
void AxisDerivatives(NdSpline* s, int a, double* endSlopes, double* work) {
    const int n = s->points[a];
    const int stride = s->strides[a];
    const int lower = s->indicators[2 * a];
    const int upper = s->indicators[2 * a + 1];
    const int caller = s->order[a];
    double* field = s->fields[1 + a];
    ForEachLine(s, 1u << a, [&](int base) {
        double* slopes = field + base;
        // Given end slopes are written first for the slope routines to keep; endSlopes follows the
        // caller's axis order, hence order[a], lower end first, and without it they are 0.
        if (lower == kNdEndHeld) slopes[0] = endSlopes != nullptr ? endSlopes[2 * caller] : 0.0;
        if (upper == kNdEndHeld) slopes[(n - 1) * stride] = endSlopes != nullptr ? endSlopes[2 * caller + 1] : 0.0;
        double* values = s->values + base;
        // Methods 2, 3 and 4 pick Akima, harmonic and monotone; any other value, 1 included, the
        // C2 spline.
        switch (s->method) {
            case 2:
                SplineSlopesAkima(s->axes[a], values, stride, slopes, stride, n, lower, upper, work);
                break;
            case 3:
                SplineSlopesHarmonic(s->axes[a], values, stride, slopes, stride, n, lower, upper, work);
                break;
            case 4:
                SplineSlopesMonotone(s->axes[a], values, stride, slopes, stride, n, lower, upper, work);
                break;
            default:
                SplineSlopesC2(s->axes[a], values, stride, slopes, stride, n, lower, upper, work);
                break;
        }
    });
}

// p holds the derivative over the set without b, q the one without a; out receives the derivative
// over the full set.
void CrossDerivatives(NdSpline* s, double* p, double* q, double* out, int a, int b, double* work) {
    const int na = s->points[a];
    const int nb = s->points[b];
    const int sa = s->strides[a];
    const int sb = s->strides[b];
    const int code = s->indicators[2 * a] == kNdEndCyclic ? kNdEndCyclic : kNdEndFree;
    ForEachLine(s, (1u << a) | (1u << b), [&](int base) {
        // The ends along b: C2 derivatives along a of q on the first and last layers of b.
        for (int end : {0, nb - 1}) {
            const int offset = base + end * sb;
            SplineSlopesC2(s->axes[a], q + offset, sa, out + offset, sa, na, code, code, work);
        }
        // Along b for every index along a, between those ends.
        for (int i = 0; i < na; ++i) {
            const int offset = base + i * sa;
            SplineSlopesC2(s->axes[b], p + offset, sb, out + offset, sb, nb, kNdEndHeld, kNdEndHeld, work);
        }
    });
}

// data needs 4^e doubles and is reused for each cell.
void AssembleCellCoefficients(NdSpline* s, SparseMatrix* matrix, double* data) {
    const int e = s->effectiveDimension;
    const int corners = 1 << e;
    int masks[1 << kNdSplineMaxCubicDimension];
    SubsetMasksByRank(e, masks);
    std::size_t cells = 1;
    for (int k = 0; k < e; ++k) cells *= static_cast<std::size_t>(s->points[k] - 1);
    int cell[kNdSplineMaxCubicDimension] = {};
    int offsets[1 << kNdSplineMaxCubicDimension];
    double scale[1 << kNdSplineMaxCubicDimension];
    for (std::size_t c = 0; c < cells; ++c) {
        double h[kNdSplineMaxCubicDimension];
        for (int k = 0; k < e; ++k) h[k] = s->axes[k][cell[k] + 1] - s->axes[k][cell[k]];
        int base = 0;
        for (int k = 0; k < e; ++k) base += cell[k] * s->strides[k];
        for (int corner = 0; corner < corners; ++corner) {
            offsets[corner] = base;
            for (int k = 0; k < e; ++k)
                if (corner & (1 << k)) offsets[corner] += s->strides[k];
        }
        // Derivatives in x become derivatives in the local coordinates through the widths.
        for (int rank = 0; rank < corners; ++rank) {
            double product = 1.0;
            for (int k = 0; k < e; ++k)
                if (masks[rank] & (1 << k)) product *= h[k];
            scale[rank] = product;
        }
        // data[corner + corners·rank] matches column q of the Hermite matrix. For e = 1 a cell
        // gets (y_i, y_(i+1), h s_i, h s_(i+1)), and the product gives y_i, h s_i, 3(y_(i+1) −
        // y_i) − 2h s_i − h s_(i+1) and the cubic term, as powers of t.
        for (int rank = 0; rank < corners; ++rank) {
            const double* field = s->fields[rank];
            for (int corner = 0; corner < corners; ++corner)
                data[corner + corners * rank] = scale[rank] * field[offsets[corner]];
        }
        SparseMatrixVectorProduct(matrix, data, s->blocks[base]);
        for (int k = 0; k < e; ++k) {
            if (++cell[k] < s->points[k] - 1) break;
            cell[k] = 0;
        }
    }
}

// Needs AllocateCubicCoefficients first, for the fields and blocks.
void NCubicSpline(NdSpline* s, double* endSlopes) {
    const int e = s->effectiveDimension;
    int longest = 2;
    for (int k = 0; k < e; ++k) longest = s->points[k] > longest ? s->points[k] : longest;
    // lineWork covers the C2 solve's 4n and Akima's n + 3 on the longest axis; dataWork holds one
    // cell's 4^e inputs.
    const std::size_t lineWork = 4 * (static_cast<std::size_t>(longest) + 4);
    const std::size_t dataWork = std::size_t{1} << (2 * (e > 0 ? e : 1));
    WorkArea work(static_cast<double*>(VexMalloc((lineWork + dataWork) * sizeof(double))));
    if (!work) AllocFailure("NCubicSpline");
    for (int a = 0; a < e; ++a) AxisDerivatives(s, a, endSlopes, work.get());
    int masks[1 << kNdSplineMaxCubicDimension];
    SubsetMasksByRank(e, masks);
    int rankOf[1 << kNdSplineMaxCubicDimension];
    for (int rank = 0; rank < (1 << e); ++rank) rankOf[masks[rank]] = rank;
    // Ranks above e are the sets of two or more axes; ordered by size, each set's two sources have
    // one axis fewer and are already done.
    for (int rank = e + 1; rank < (1 << e); ++rank) {
        const int set = masks[rank];
        int b = -1;
        int a = -1;
        // b is the highest axis of the set and a the next: for e = 3 and set 7, b = 2, a = 1, p
        // the field of set 3 and q that of set 5.
        for (int k = e - 1; k >= 0; --k) {
            if (!(set & (1 << k))) continue;
            if (b < 0)
                b = k;
            else if (a < 0)
                a = k;
        }
        double* p = s->fields[rankOf[set & ~(1 << b)]];
        double* q = s->fields[rankOf[set & ~(1 << a)]];
        CrossDerivatives(s, p, q, s->fields[rank], a, b, work.get());
    }
    // For e = 0 or above 5 the message is printed and no block is written.
    SparseMatrix* matrix = HermiteCoefficientMatrix(e);
    if (matrix == nullptr) {
        VexFprintf(stderr, "coef_Ncubic error: undertermined dimension (%d)\n", e);
        return;
    }
    AssembleCellCoefficients(s, matrix, work.get() + lineWork);
}

// ---- periodic tridiagonal solve -------------------------------------------------------

void modthomas(int* n, double* sub, double* diag, double* super, double* rhs, double* x) {
    // Solves a tridiagonal system closed into a cycle by iteration: each pass solves the plain
    // system from fresh copies, with the corner terms moved to the right side using the previous
    // pass's solution.
    const int count = *n;
    if (count < 1) return;
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(double);
    WorkArea a(static_cast<double*>(VexMalloc(bytes)));
    WorkArea b(static_cast<double*>(VexMalloc(bytes)));
    WorkArea c(static_cast<double*>(VexMalloc(bytes)));
    WorkArea r(static_cast<double*>(VexMalloc(bytes)));
    if (!a || !b || !c || !r) AllocFailure("modthomas");
    // A fixed number of passes with no convergence test; one pass for a single unknown.
    const int passes = count >= 2 ? 15 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (int i = 0; i < count; ++i) {
            a[i] = sub[i];
            b[i] = diag[i];
            c[i] = super[i];
            r[i] = rhs[i];
        }
        a[0] = 0.0;
        c[count - 1] = 0.0;
        // The first pass subtracts sub[0] and super[count − 1] themselves; callers that store 0
        // there start from zero corner terms.
        if (pass == 0) {
            r[0] -= sub[0];
            r[count - 1] -= super[count - 1];
        } else {
            // Later passes take row 0's corner coefficient from super[count − 2] and the last
            // row's from sub[1], times x[count − 2] and x[1]; the cyclic moments below are built
            // that way.
            r[0] -= super[count - 2] * x[count - 2];
            r[count - 1] -= sub[1] * x[1];
        }
        int size = count;
        thomas(&size, a.get(), b.get(), c.get(), r.get(), x);
    }
}

// ---- one-dimensional coefficient routines ---------------------------------------------

int NdSplineMoments1D(NdSpline* s, double* endSlopes, double* moments) {
    // Writes the second derivatives at the knots of a one-dimensional spline; 0 for a missing or
    // not one-dimensional record. One point gets moment 0, none gets nothing.
    if (s == nullptr || s->effectiveDimension != 1) return 0;
    int n = s->points[0];
    const double* x = s->axes[0];
    const double* y = s->values;
    if (n < 2) {
        if (n == 1) moments[0] = 0.0;
        return 1;
    }
    std::vector<double> sub(static_cast<std::size_t>(n)), diag(sub), sup(sub), rhs(sub);
    auto h = [&](int i) { return x[i + 1] - x[i]; };
    auto delta = [&](int i) { return (y[i + 1] - y[i]) / h(i); };
    // Interior rows: h_(i−1)M_(i−1) + 2(h_(i−1) + h_i)M_i + h_i M_(i+1) = 6(δ_i − δ_(i−1)).
    for (int i = 1; i <= n - 2; ++i) {
        sub[i] = h(i - 1);
        diag[i] = 2.0 * (h(i - 1) + h(i));
        sup[i] = h(i);
        rhs[i] = 6.0 * (delta(i) - delta(i - 1));
    }
    const int lower = s->indicators[0];
    const int upper = s->indicators[1];
    const int caller = s->order[0];
    if (lower == kNdEndCyclic) {
        // All n moments, the last repeating the first; the rows at both ends couple across
        // the seam, with 0 as the first estimates of the corner terms.
        const double wrap = h(n - 2);
        // Rows 0 and n−1 carry the same equation, centred on the seam between the last and the
        // first interval.
        for (int i : {0, n - 1}) {
            diag[i] = 2.0 * (wrap + h(0));
            rhs[i] = 6.0 * (delta(0) - delta(n - 2));
        }
        sub[0] = 0.0;
        sup[0] = h(0);
        sub[n - 1] = wrap;
        sup[n - 1] = 0.0;
        // Two points leave one interval that is its own neighbour; both moments are set to 0.
        if (n == 2) {
            moments[0] = moments[1] = 0.0;
            return 1;
        }
        modthomas(&n, sub.data(), diag.data(), sup.data(), rhs.data(), moments);
        return 1;
    }
    const double h0 = h(0);
    const double hl = h(n - 2);
    // Free: M_0 = 0. Parabolic: M_0 = M_1. Given slope s: 2h_0M_0 + h_0M_1 = 6(δ_0 − s), with s =
    // 0 when no endSlopes are passed.
    if (lower == kNdEndFree) {
        diag[0] = 1.0, sup[0] = 0.0, rhs[0] = 0.0;
    } else if (lower == kNdEndParabolic) {
        diag[0] = 1.0, sup[0] = -1.0, rhs[0] = 0.0;
    } else {
        const double given = endSlopes != nullptr ? endSlopes[2 * caller] : 0.0;
        diag[0] = 2.0 * h0, sup[0] = h0, rhs[0] = 6.0 * (delta(0) - given);
    }
    // The upper rows mirror these: M_(n−1) = 0, M_(n−1) = M_(n−2), or hM_(n−2) + 2hM_(n−1) = 6(s −
    // δ_(n−2)).
    if (upper == kNdEndFree) {
        sub[n - 1] = 0.0, diag[n - 1] = 1.0, rhs[n - 1] = 0.0;
    } else if (upper == kNdEndParabolic) {
        sub[n - 1] = -1.0, diag[n - 1] = 1.0, rhs[n - 1] = 0.0;
    } else {
        const double given = endSlopes != nullptr ? endSlopes[2 * caller + 1] : 0.0;
        sub[n - 1] = hl, diag[n - 1] = 2.0 * hl, rhs[n - 1] = 6.0 * (given - delta(n - 2));
    }
    thomas(&n, sub.data(), diag.data(), sup.data(), rhs.data(), moments);
    return 1;
}

// Writes four coefficients per interval, the cubic in u = x − x_i; 0 for a missing or not
// one-dimensional record, nothing written for fewer than two points.
int NdSplinePolynomials1D(NdSpline* s, double* endSlopes, double* coefficients) {
    if (s == nullptr || s->effectiveDimension != 1) return 0;
    const int n = s->points[0];
    if (n < 2) return 1;
    double* x = s->axes[0];
    double* y = s->values;
    // Given slopes left unset stay 0 from this initialisation; the work size matches the line work
    // NCubicSpline reserves.
    std::vector<double> slopes(static_cast<std::size_t>(n), 0.0);
    std::vector<double> work(4 * (static_cast<std::size_t>(n) + 4));
    const int lower = s->indicators[0];
    const int upper = s->indicators[1];
    if (lower == kNdEndHeld && endSlopes != nullptr) slopes[0] = endSlopes[2 * s->order[0]];
    if (upper == kNdEndHeld && endSlopes != nullptr)
        slopes[static_cast<std::size_t>(n - 1)] = endSlopes[2 * s->order[0] + 1];
    switch (s->method) {
        case 2:
            SplineSlopesAkima(x, y, 1, slopes.data(), 1, n, lower, upper, work.data());
            break;
        case 3:
            SplineSlopesHarmonic(x, y, 1, slopes.data(), 1, n, lower, upper, work.data());
            break;
        case 4:
            SplineSlopesMonotone(x, y, 1, slopes.data(), 1, n, lower, upper, work.data());
            break;
        default:
            SplineSlopesC2(x, y, 1, slopes.data(), 1, n, lower, upper, work.data());
            break;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const double h = x[i + 1] - x[i];
        const double delta = (y[i + 1] - y[i]) / h;
        const double si = slopes[static_cast<std::size_t>(i)];
        const double sn = slopes[static_cast<std::size_t>(i + 1)];
        // For y from 0 to 1 over h = 1 with both slopes 0, the coefficients are 0, 0, 3 and −2,
        // i.e. 3u² − 2u³; they equal a cell block in t divided by h to the power.
        coefficients[4 * i] = y[i];
        coefficients[4 * i + 1] = si;
        coefficients[4 * i + 2] = (3.0 * delta - 2.0 * si - sn) / h;
        coefficients[4 * i + 3] = (si + sn - 2.0 * delta) / (h * h);
    }
    return 1;
}
