// The numeric routines shared by the saturation builders: real cubic roots (against
// numpy.roots), the point grids, and divided-difference interpolation (against numpy.polyfit).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_test_support.h"

namespace {

using tpftest::Numbers;
using tpftest::RunPython;
using tpftest::SourcePath;

struct Roots {
    double x1, x2, x3;
};

// Passes the coefficients as a0 + a1 x + a2 x^2 + a3 x^3, constant first: the case -6, 11, -6, 1
// is x^3 - 6x^2 + 11x - 6 = (x-1)(x-2)(x-3).
Roots Solve(double a0, double a1, double a2, double a3) {
    Roots r{};
    tpf_cubic_roots(a0, a1, a2, a3, &r.x1, &r.x2, &r.x3);
    return r;
}

// Each case names the branch it reaches; a tolerance of 0 demands the exact roots, and a cubic
// with one real root expects that root in all three slots.
TEST(CubicRoots, EveryBranchGivesItsRootsInAscendingOrder) {
    struct Case {
        const char* what;
        double a0, a1, a2, a3;
        Roots expected;
        double tolerance;
    };
    // The coefficients of the spread case are those of the product by Vieta: the constant is
    // -0.3·0.31·2e5, the x term is 0.3·0.31 + 0.61·2e5, and the x^2 term is -(0.61 + 2e5).
    const Case cases[] = {
        {"three distinct: (x-1)(x-2)(x-3)", -6, 11, -6, 1, {1, 2, 3}, 1e-12},
        {"one real root of x^3 + x fills all three", 0, 1, 0, 1, {0, 0, 0}, 0},
        {"x^3 - 1: the real cube root", -1, 0, 0, 1, {1, 1, 1}, 0},
        {"double root above (D = 0, Q > 0): x^2 (x+3)", 0, 0, 3, 1, {-3, 0, 0}, 0},
        {"double root below (D = 0, Q < 0): x^2 (x-3)", 0, 0, -3, 1, {0, 0, 3}, 0},
        {"symmetric (Q = 0, P < 0): x^3 - x", 0, -1, 0, 1, {-1, 0, 1}, 0},
        {"triple root (P = Q = 0): (x-2)^3", -8, 12, -6, 1, {2, 2, 2}, 0},
        {"leading coefficient scales out: 2 (x+1)(x-0.5)(x-4)", 4, -5, -7, 2, {-1, 0.5, 4}, 1e-12},
        {"one real root, negative: x^3 + x + 10", 10, 1, 0, 1, {-2, -2, -2}, 1e-12},
        // Two liquid-like roots next to a vapour-like one 1e6 times larger: the closed form alone
        // keeps only seven digits of the small ones.
        {"widely spread: (x-0.3)(x-0.31)(x-2e5)", -0.3 * 0.31 * 2e5, 0.3 * 0.31 + 0.61 * 2e5, -(0.61 + 2e5), 1,
         {0.3, 0.31, 2e5}, 1e-12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Roots r = Solve(c.a0, c.a1, c.a2, c.a3);
        EXPECT_NEAR(r.x1, c.expected.x1, c.tolerance);
        EXPECT_NEAR(r.x2, c.expected.x2, c.tolerance);
        EXPECT_NEAR(r.x3, c.expected.x3, c.tolerance);
    }
}

TEST(CubicRoots, AgreeWithNumpyRoots) {
    // Random cubics with three, one or nearly coinciding roots, and the badly scaled cubics of
    // a Peng-Robinson fluid (pressures in Pa, volumes in m3/kg).
    std::vector<double> coefficients;
    // A fixed seed gives the same 61 cubics each run. The 64-bit linear congruential step keeps
    // the top 53 bits (state >> 11), divides them by 2^53 into [0, 1), and maps that onto [-1, 1).
    uint64_t state = 12345;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0 * 2.0 - 1.0;
    };
    for (int i = 0; i < 60; ++i) {
        // Roots lie in [-5, 5). The leading coefficient k lies in [0.5, 1.5), so it is never zero
        // and each row is a true cubic.
        const double r1 = 5 * next(), r2 = 5 * next(), r3 = 5 * next(), k = 0.5 + std::fabs(next());
        // k (x-r1)(x-r2)(x-r3) expanded by Vieta.
        if (i % 3 == 0) {  // three real roots
            coefficients.insert(coefficients.end(),
                                {-k * r1 * r2 * r3, k * (r1 * r2 + r1 * r3 + r2 * r3), -k * (r1 + r2 + r3), k});
        } else if (i % 3 == 1) {  // one real root and a complex pair
            // The pair is re ± i·im with im at least 0.1, so it never turns real. q = re^2 + im^2
            // is its product, and the row is k (x-r1)(x^2 - 2 re x + q) expanded.
            const double re = r2, im = 0.1 + std::fabs(r3);
            const double q = re * re + im * im;
            coefficients.insert(coefficients.end(), {-k * r1 * q, k * (q + 2 * re * r1), -k * (r1 + 2 * re), k});
        } else {  // two roots 1e-4 apart
            // Cubics 2, 5, ..., 59 have a near-double root: r and r + 1e-4.
            const double r = r1, s = r1 + 1e-4;
            coefficients.insert(coefficients.end(),
                                {-k * r * s * r3, k * (r * s + r * r3 + s * r3), -k * (r + s + r3), k});
        }
    }
    // p Z^3 vc^3 + (p b - R T) vc^2 Z^2 + ... of R134A at 300 K and 0.7 MPa (three roots).
    coefficients.insert(coefficients.end(), {-2.2e-15, 4.9e-9, -4.0e-3, 1.0});
    // The script gets "cubic" and the coefficients, four per cubic. Each reply line holds the
    // three roots in fields 1 to 3. The run is skipped with the message when numpy is absent.
    const auto reference = RunPython(SourcePath("fluids/tpf/saturation/numeric_reference.py"), "cubic" + Numbers(coefficients),
                                     "python3-numpy is not installed: no reference roots");
    if (!reference.skip.empty()) GTEST_SKIP() << reference.skip;
    ASSERT_EQ(reference.status, 0) << reference.text;
    // One reply line per cubic, 61 in all.
    ASSERT_EQ(reference.lines.size(), coefficients.size() / 4);
    for (std::size_t i = 0; i < reference.lines.size(); ++i) {
        const double* a = &coefficients[4 * i];
        const Roots r = Solve(a[0], a[1], a[2], a[3]);
        const double got[3] = {r.x1, r.x2, r.x3};
        // The tolerance is absolute for roots below 1 in size and relative to the largest
        // reference root above that, so the spread-case root near 2e5 gets a wider tolerance in
        // absolute terms.
        double scale = 0;
        for (int k = 0; k < 3; ++k) scale = std::max(scale, std::fabs(std::stod(reference.lines[i][1 + k])));
        for (int k = 0; k < 3; ++k) {
            // Nearly double roots are only determined to about the square root of the rounding.
            const double tolerance = (i % 3 == 2 && i < 60 ? 1e-6 : 1e-10) * std::max(1.0, scale);
            EXPECT_NEAR(got[k], std::stod(reference.lines[i][1 + k]), tolerance) << "cubic " << i << " root " << k;
        }
        // Ascending order is checked apart from the values.
        EXPECT_LE(r.x1, r.x2);
        EXPECT_LE(r.x2, r.x3);
    }
}

// The grid runs from the first value (300) to the second (200). Its steps grow from the start, so
// t[1] lies within 0.001 K of 300, and the end is hit exactly rather than by accumulated steps.
TEST(Grids, QuadraticGridIsDenseAtItsStartAndEndsExactly) {
    std::vector<double> t(400);
    EXPECT_EQ(tpf_quadratic_grid(400, 300.0, 200.0, t.data()), 400);
    EXPECT_EQ(t.front(), 300.0);
    EXPECT_GT(t[1], 299.999);
    EXPECT_LT(t[1], 300.0);
    EXPECT_EQ(t.back(), 200.0);
    for (int i = 1; i < 399; ++i) {
        EXPECT_LT(t[i + 1], t[i]);
        EXPECT_GT(t[i] - t[i + 1], t[i - 1] - t[i]);  // spacing grows away from the start
    }
    // With one point the grid holds only the start, and 1 is returned.
    double one = -1;
    EXPECT_EQ(tpf_quadratic_grid(1, 5.0, 7.0, &one), 1);
    EXPECT_EQ(one, 5.0);
}

// The 5 points from 10 to 1e5 have a constant ratio of 10. The return value is the last point
// written.
TEST(Grids, LogGridRunsGeometricallyAndReturnsItsLastValue) {
    std::vector<double> p(5);
    const double last = tpf_log_grid(5, 10.0, 1e5, p.data());
    EXPECT_EQ(last, p.back());
    const double expected[5] = {10, 100, 1000, 1e4, 1e5};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(p[i], expected[i], 1e-12 * expected[i]);
    // A single point is the start value, 3, which is also the last value returned.
    double one = -1;
    EXPECT_EQ(tpf_log_grid(1, 3.0, 9.0, &one), 3.0);
    EXPECT_EQ(one, 3.0);
}

// n distinct points fix a single polynomial of degree n - 1, so a degree n - 1 polyfit must agree.
// For example, the line through (0, 1) and (1, 3) gives 1.5 at 0.25.
TEST(DividedDifferences, InterpolateAsNumpyPolyfitThroughThePoints) {
    struct Case {
        std::vector<double> x, y;
        double x0;
    };
    const std::vector<Case> cases = {
        {{0, 1}, {1, 3}, 0.25},
        {{0, 1, 2}, {0, 1, 4}, 1.5},
        {{300, 299.5, 298, 295.5, 292}, {3.1e6, 3.05e6, 2.93e6, 2.71e6, 2.45e6}, 297},
        {{1, 2, 4, 8, 16, 32, 64}, {0, 0.69, 1.39, 2.08, 2.77, 3.47, 4.16}, 20},
        {{-1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5}, {1, -2, 0.5, 3, -1, 2, 0, 4}, 0.75},
    };
    // Per case: x0, the point count n, the n abscissas, then the n ordinates. This is the layout
    // the script reads back.
    std::vector<double> args;
    for (const Case& c : cases) {
        args.push_back(c.x0);
        args.push_back(static_cast<double>(c.x.size()));
        args.insert(args.end(), c.x.begin(), c.x.end());
        args.insert(args.end(), c.y.begin(), c.y.end());
    }
    const auto reference = RunPython(SourcePath("fluids/tpf/saturation/numeric_reference.py"), "interpolate" + Numbers(args),
                                     "python3-numpy is not installed: no reference polynomial");
    if (!reference.skip.empty()) GTEST_SKIP() << reference.skip;
    ASSERT_EQ(reference.status, 0) << reference.text;
    ASSERT_EQ(reference.lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<double> x = cases[i].x, y = cases[i].y;
        double value = 0;
        tpf_divided_difference_interpolate(static_cast<int>(x.size()), x.data(), y.data(), cases[i].x0, &value);
        // Field 1 of the reply line is the polyfit value at x0. The tolerance is relative, with an
        // absolute floor of 1e-9 for values below 1.
        const double expected = std::stod(reference.lines[i].at(1));
        EXPECT_NEAR(value, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << "case " << i;
    }
}

TEST(DividedDifferences, CoincidingAbscissasAddNothingInsteadOfDividingByZero) {
    // Traced: f[x0,x1] = 0, f[x1,x2] = (9-7)/(2-1) = 2, and f[x0,x1,x2] = (2-0)/(2-1) = 2. At 1.5
    // this gives 5 + 2·0.5·0.5 = 5.5.
    double x[3] = {1, 1, 2}, y[3] = {5, 7, 9};
    double value = 0;
    tpf_divided_difference_interpolate(3, x, y, 1.5, &value);
    EXPECT_TRUE(std::isfinite(value));
    // f[x0,x1] is set to 0, so the value is 5 + 0 + f[x0,x1,x2] (x0 - 1)(x0 - 1).
    EXPECT_DOUBLE_EQ(value, 5.0 + (2.0 - 0.0) / 1.0 * 0.25);
}

}  // namespace
