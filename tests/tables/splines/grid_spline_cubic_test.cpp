// Coefficients of cubic grid splines: the Hermite matrices, the four slope methods on the
// data they must reproduce, cyclic ends, lines of two points, the periodic tridiagonal
// solve and the layout of the coefficient blocks.
#include <cmath>
#include <random>

#include "solvers/linear/dense_lu.h"
#include "solvers/linear/sparse_matrix.h"
#include "tables/splines/grid_spline_cubic.h"
#include "tables/splines/grid_spline_support.h"

namespace {

using CubicSpline = GridSplineTest;

TEST(HermiteMatrix, ColumnsOfTheOneDimensionalRuleAndTenToTheDEntries) {
    SparseMatrix* m = HermiteCoefficientMatrix(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->storage, 1);
    double dense[16];
    CopySparseMatrixToDense(m, dense);
    const double columns[4][4] = {{1, 0, -3, 2}, {0, 0, 3, -2}, {0, 1, -2, 1}, {0, 0, -1, 1}};
    for (int q = 0; q < 4; ++q)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(dense[q * 4 + r], columns[q][r]) << q << r;
    int tens = 10;
    for (int d = 1; d <= 5; ++d, tens *= 10) {
        SparseMatrix* h = HermiteCoefficientMatrix(d);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h, HermiteCoefficientMatrix(d));  // made once
        EXPECT_EQ(h->dim1, 1 << (2 * d));
        int entries = 0;
        for (int q = 0; q < h->dim1; ++q) {
            entries += h->columnCount[q];
            // A column whose corner is the lower knot on z axes has 3^z 2^(d-z) entries.
            const int corner = q % (1 << d);
            const int lower = d - __builtin_popcount(corner);
            EXPECT_EQ(h->columnCount[q], static_cast<int>(std::pow(3, lower) * std::pow(2, d - lower)));
        }
        EXPECT_EQ(entries, tens);
        EXPECT_EQ(CheckSparseMatrixRows(h), 1);
    }
    EXPECT_EQ(HermiteCoefficientMatrix(0), nullptr);
    EXPECT_EQ(HermiteCoefficientMatrix(6), nullptr);
    int masks[8];
    SubsetMasksByRank(3, masks);
    EXPECT_EQ((Ints(masks, masks + 8)), (Ints{0, 1, 2, 4, 3, 5, 6, 7}));
}

// Slopes of one line with the given method and end codes; given slopes are placed first.
Values Slopes(int method, Values x, Values y, int lower, int upper, Values given = {0, 0}) {
    const int n = static_cast<int>(x.size());
    Values s(x.size(), -99.0);
    s.front() = given[0];
    s.back() = given[1];
    Values work(4 * (x.size() + 4));
    using Method = void (*)(double*, double*, int, double*, int, int, int, int, double*);
    const Method methods[] = {SplineSlopesC2, SplineSlopesAkima, SplineSlopesHarmonic, SplineSlopesMonotone};
    methods[method - 1](x.data(), y.data(), 1, s.data(), 1, n, lower, upper, work.data());
    return s;
}

TEST(SlopeMethods, ReproduceWhatTheyMust) {
    const Values x{0, 0.5, 2, 2.5, 4, 7};
    Values line, parabola;
    for (double v : x) {
        line.push_back(3 - 2 * v);
        parabola.push_back(1 + v - 0.5 * v * v);
    }
    // Every method reproduces a straight line, whatever the free end codes.
    for (int method = 1; method <= 4; ++method)
        for (int code : {1, 4})
            for (double s : Slopes(method, x, line, code, code)) EXPECT_NEAR(s, -2.0, 1e-14) << method << " " << code;
    // The C2 method: zero curvature at natural ends; a parabola with codes (4, 4).
    const Values natural = Slopes(1, x, parabola, 1, 1);
    EXPECT_NEAR(2 * natural[0] + natural[1], 3 * (parabola[1] - parabola[0]) / 0.5, 1e-13);
    const Values exact = Slopes(1, x, parabola, 4, 4);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(exact[i], 1 - x[i], 1e-13) << i;
    // Given end slopes are kept by every method.
    for (int method = 1; method <= 4; ++method) {
        const Values s = Slopes(method, x, parabola, 2, 2, {0.25, -7.5});
        EXPECT_EQ(s.front(), 0.25);
        EXPECT_EQ(s.back(), -7.5);
    }
    // Harmonic mean: 0 at an extremum, else between 0 and twice the smaller secant.
    const Values bump{0, 1, 3, 2, 2.5, 6};
    const Values h = Slopes(3, x, bump, 1, 1);
    EXPECT_EQ(h[2], 0.0);  // secants 4/3 then -2
    EXPECT_EQ(h[3], 0.0);
    const Values rising{0, 0.1, 2, 2.2, 5, 9};
    const Values hr = Slopes(3, x, rising, 1, 1);
    for (int i = 1; i <= 4; ++i) {
        const double a = (rising[i] - rising[i - 1]) / (x[i] - x[i - 1]);
        const double b = (rising[i + 1] - rising[i]) / (x[i + 1] - x[i]);
        EXPECT_GT(hr[i], 0.0);
        EXPECT_LE(hr[i], 2 * std::min(a, b));
    }
    // Monotone: flat steps keep flat slopes.
    const Values steps = Slopes(4, {0, 1, 2, 3}, {0, 0, 1, 1}, 1, 1);
    EXPECT_EQ(steps[1], 0.0);
    EXPECT_EQ(steps[2], 0.0);
}

TEST(SlopeMethods, CyclicEndsShareTheirSlope) {
    const Values x{0, 0.7, 1.5, 3, 4};
    const Values y{1, 2, -1, 0.5, 1};
    for (int method = 1; method <= 4; ++method) {
        const Values s = Slopes(method, x, y, 3, 3);
        EXPECT_EQ(s.front(), s.back()) << method;
    }
    // Three points, each unknown the other's neighbour on both sides.
    const Values c = Slopes(1, {0, 1, 3}, {1, 2, 1}, 3, 3);
    EXPECT_DOUBLE_EQ(c[0], 0.5);
    EXPECT_DOUBLE_EQ(c[1], 0.5);
}

TEST(SlopeMethods, LinesOfTwoPoints) {
    struct Case {
        int method, lower, upper;
        Values given, expected;
    };
    // Secant 2 on 0 .. 1 from 1 to 3.
    const Case cases[] = {
        {1, 1, 1, {0, 0}, {2, 2}}, {1, 2, 1, {5, 0}, {5, 0.5}}, {1, 4, 2, {0, 5}, {-1, 5}},
        {1, 2, 2, {5, 6}, {5, 6}}, {2, 2, 2, {5, 6}, {2, 2}},   {3, 1, 2, {0, 5}, {0.5, 5}},
        {3, 4, 1, {0, 0}, {2, 2}}, {4, 2, 1, {5, 0}, {5, 2}},   {4, 1, 1, {0, 0}, {2, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Slopes(c.method, {0, 1}, {1, 3}, c.lower, c.upper, c.given), c.expected)
            << c.method << " " << c.lower << c.upper;
}

TEST(Modthomas, ExactCornerTermsGiveThePeriodicSolutionAtOnce) {
    // The periodic moment system of a cyclic spline on 8 points: rows 0 and 7 are the
    // same equation across the seam.
    const int n = 8;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.5, 2.0);
    Values h(n - 1);
    for (double& v : h) v = u(rng);
    Values sub(n), diag(n), sup(n), rhs(n);
    for (int i = 0; i < n; ++i) {
        const double left = h[(i + n - 2) % (n - 1)];
        const double right = h[i % (n - 1)];
        sub[i] = left;
        sup[i] = right;
        diag[i] = 2 * (left + right);
        rhs[i] = u(rng) - 1.0;
    }
    rhs[n - 1] = rhs[0];
    // The exact periodic solution of the n - 1 distinct unknowns, by a dense solve.
    std::vector<double> a((n - 1) * (n - 1), 0.0), b(n - 1), exact(n - 1);
    for (int i = 0; i < n - 1; ++i) {
        a[i + (n - 1) * i] = diag[i];
        a[i + (n - 1) * ((i + 1) % (n - 1))] += sup[i];
        a[i + (n - 1) * ((i + n - 2) % (n - 1))] += sub[i];
        b[i] = rhs[i];
    }
    int m = n - 1;
    ASSERT_EQ(matsol(&m, a.data(), b.data(), exact.data()), 1);
    const Values keep[4] = {sub, diag, sup, rhs};
    int count = n;
    Values x(n);
    // Iterated from zero estimates.
    sub[0] = 0.0;
    sup[n - 1] = 0.0;
    modthomas(&count, sub.data(), diag.data(), sup.data(), rhs.data(), x.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], exact[i % (n - 1)], 1e-12) << i;
    EXPECT_EQ(diag, keep[1]);
    EXPECT_EQ(rhs, keep[3]);
    // With the exact corner terms the first pass is already the solution.
    sub[0] = sup[n - 2] * exact[n - 2];
    sup[n - 1] = sub[1] * exact[1];
    modthomas(&count, sub.data(), diag.data(), sup.data(), rhs.data(), x.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], exact[i % (n - 1)], 1e-14) << i;
}

TEST_F(CubicSpline, TwoPointAxesGiveTheMultilinearInterpolant) {
    // Six axes, one of a single point: a 5-D cubic whose slopes are secants and whose mixed
    // derivatives are mixed difference quotients.
    Axes axes{{0, 1}, {-1, 2}, {5}, {0, 0.5}, {3, 1}, {1, 4}};
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Values values(32);
    for (double& v : values) v = u(rng);
    const int cubic = Cubic(1, axes, values, Ints(12, 1), {}, Ints(12, 2));
    ASSERT_GE(cubic, 0) << TakeErrors();
    EXPECT_EQ(FindNdSpline(cubic)->effectiveDimension, 5);
    const int linear = Linear(axes, values, Ints(12, 1));
    for (int trial = 0; trial < 20; ++trial) {
        Values x;
        for (const Values& axis : axes) x.push_back(axis.front() + (axis.back() - axis.front()) * (0.5 + u(rng) / 2));
        // The power form of a 5-D cell sums up to 3^5 terms with weights up to 3^5.
        EXPECT_NEAR(Value(cubic, x), Value(linear, x), 1e-11);
        const Values gc = AllFirst(cubic, x), gl = AllFirst(linear, x);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(gc[k], gl[k], 1e-10) << k;
    }
}

TEST_F(CubicSpline, BlocksFillCellsOnlyInOneAllocation) {
    const Axes axes{{0, 1, 2, 3}, {0, 1, 3}};
    Values values(12);
    for (int i = 0; i < 12; ++i) values[i] = std::sin(i);
    const int h = Cubic(4, axes, values, {1, 1, 4, 4});
    const NdSpline* s = FindNdSpline(h);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fields, nullptr);  // released after the set-up
    int cells = 0;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 4; ++i) {
            double* block = s->blocks[i + 4 * j];
            if (i == 3 || j == 2) {
                EXPECT_EQ(block, nullptr) << i << " " << j;
                continue;
            }
            EXPECT_EQ(block, s->coefficientData + 16 * (i + 3 * j));
            EXPECT_EQ(block[0], values[i + 4 * j]);  // the value at the cell's lower corner
            ++cells;
        }
    }
    EXPECT_EQ(cells, 6);
    // Every grid value is reproduced, upper boundary layers included.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(Value(h, {axes[0][i], axes[1][j]}), values[i + 4 * j], 1e-14);
}

TEST_F(CubicSpline, ParabolaIsReproducedWithConstantCurvatureEnds) {
    const Axes axes{{-1, 0.5, 1, 4}, {0, 2, 3}};
    auto f = [](double a, double b) { return 2 - a + 0.5 * a * a + 3 * b - b * b + a * b; };
    Values values;
    for (double b : axes[1])
        for (double a : axes[0]) values.push_back(f(a, b));
    const int h = Cubic(1, axes, values, {4, 4, 4, 4});
    // Codes (4, 4) give exact slopes along each axis; the mixed derivatives come from the
    // natural operator and are exact for data linear in the other axis.
    for (double a : {-1.0, 0.0, 2.5, 4.0})
        for (double b : {0.0, 2.0, 3.0}) {
            EXPECT_NEAR(First(h, 1, {a, b}), -1 + a + b, 1e-12) << a << " " << b;
        }
    Values samples;
    for (double a : axes[0]) samples.push_back(2 - a + 0.5 * a * a);
    const int line = Cubic(1, {axes[0]}, samples, {4, 4});
    for (double a : {-1.0, -0.3, 0.7, 2.0, 4.0}) {
        EXPECT_NEAR(Value(line, {a}), 2 - a + 0.5 * a * a, 1e-13) << a;
        EXPECT_NEAR(Second(line, 1, 1, {a}), 1.0, 1e-12) << a;
    }
}

}  // namespace
