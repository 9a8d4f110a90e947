/*
 * Tests the search kernels that map a coordinate to the knot interval holding it, along with the
 * cyclic fold, the monotonicity check, linear blending, corner gathers and the tensor cubic.
 * FindInterval searches from scratch. UpdateInterval and UpdateIntervalBisect start from a cached
 * index, clamp it into [-1, n - 1] and return 1 when the index changed, clamping included, so
 * callers can carry it across calls. Index -1 means below the first knot, and n - 1 means at or
 * above the last. Results are checked against hand-written cases, a one-by-one reference scan and,
 * when python3 with numpy is present, intervals from a reference script.
 */
#include "tables/splines/interval.h"

#include "runtime/run/discontinuity.h"
#include "support/current_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Find(double x, std::vector<double> knots) {
    int n = static_cast<int>(knots.size());
    return FindInterval(&x, knots.data(), &n);
}

// {result, index after the call}
std::pair<int, int> Update(double x, std::vector<double> knots, int index) {
    int n = static_cast<int>(knots.size());
    const int result = UpdateInterval(&x, knots.data(), &n, &index);
    return {result, index};
}

TEST(Interval, KnotsBelongToTheIntervalTheyBegin) {
    const std::vector<double> knots{0.0, 1.0, 2.0};
    struct Case {
        double x;
        int expected;
    };
    // Knot k starts interval k, so x equal to a knot gives that knot's index, and x at or past the
    // last knot gives n - 1 = 2.
    for (Case c : {Case{-0.1, -1}, Case{0.0, 0}, Case{0.5, 0}, Case{1.0, 1}, Case{1.999, 1}, Case{2.0, 2},
                   Case{5.0, 2}}) {
        EXPECT_EQ(Find(c.x, knots), c.expected) << "x " << c.x;
        // From every cached start the incremental search lands on the same interval.
        for (int start = -3; start <= 4; ++start) EXPECT_EQ(Update(c.x, knots, start).second, c.expected) << c.x;
    }
    // One knot: below it, or at and above it.
    EXPECT_EQ(Find(-1.0, {3.0}), -1);
    EXPECT_EQ(Find(3.0, {3.0}), 0);
    EXPECT_EQ(Find(9.0, {3.0}), 0);
    // Moving from -1 up to 0 or from 0 down to -1 returns 1; x = 3 staying at 0 returns 0.
    EXPECT_EQ(Update(9.0, {3.0}, -1), std::make_pair(1, 0));
    EXPECT_EQ(Update(-9.0, {3.0}, 0), std::make_pair(1, -1));
    EXPECT_EQ(Update(3.0, {3.0}, 0), std::make_pair(0, 0));
    // An empty axis has only the interval below it, and nothing is read.
    EXPECT_EQ(Find(1.0, {}), -1);
    // Start 4 on an empty axis is clamped to -1 and counts as a move.
    EXPECT_EQ(Update(1.0, {}, 4), std::make_pair(1, -1));
}

TEST(Interval, UpdateReportsMovesAndClamps) {
    const std::vector<double> knots{0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0};
    struct Case {
        double x;
        int start;
        int result;
        int index;
    };
    const Case cases[] = {
        {1.5, 1, 0, 1},   // still in its interval
        {-2.0, -1, 0, -1},  // still below
        {9.5, 9, 0, 9},   // still at the top
        {1.5, -2, 1, 1},  // clamped to -1, then scanned up from the first knot
        {-2.0, -5, 1, -1},  // clamped, and that is the interval
        {9.5, 12, 1, 9},  // clamped to n - 1
        {4.5, 10, 1, 4},  // clamped, then scanned down
        {7.5, 2, 1, 7},   // several knots up
        {0.2, 8, 1, 0},   // several knots down
        {-1.0, 3, 1, -1},  // below everything
        {20.0, 3, 1, 9},  // above everything
        {3.0, 2, 1, 3},   // onto the next knot
        {2.9999, 3, 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Update(c.x, knots, c.start), std::make_pair(c.result, c.index)) << c.x << " from " << c.start;
}

TEST(Interval, RepeatedKnotsGiveTheLastIntervalThatBeginsAtThem) {
    const std::vector<double> knots{0.0, 1.0, 1.0, 2.0};
    // With two knots at 1, x = 1 lands after both, in interval 2, skipping the empty interval
    // between them.
    EXPECT_EQ(Find(1.0, knots), 2);
    EXPECT_EQ(Update(1.0, knots, 0).second, 2);
    EXPECT_EQ(Update(1.0, knots, 3).second, 2);
    EXPECT_EQ(Find(0.999, knots), 0);
    EXPECT_EQ(Update(0.999, knots, 3).second, 0);
}

// Because getline stops at the end of the stream, a trailing separator gives no empty last field.
std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, separator)) fields.push_back(field);
    return fields;
}

// Every token goes through strtod before the cast, so integer columns are parsed as doubles, and
// an unparsable token becomes 0.
template <class T>
std::vector<T> Numbers(const std::string& text) {
    std::vector<T> values;
    std::istringstream stream(text);
    std::string token;
    while (stream >> token) values.push_back(static_cast<T>(std::strtod(token.c_str(), nullptr)));
    return values;
}

TEST(Interval, AgreesWithNumpySearchsorted) {
    if (std::system("/usr/bin/python3 -c 'import numpy' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-numpy is not installed: no reference intervals";
    // mkdtemp rewrites the trailing X's in place, so pattern then names the created directory.
    std::string pattern = ::testing::TempDir() + "interval_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir(pattern);
    const std::string cases = (dir / "cases.txt").string();
    // The script writes one case per line: knots, points and expected intervals, separated by
    // tabs, with numbers separated by spaces.
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                "/tables/splines/interval_reference.py " + cases;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream input(cases);
    std::string line;
    int checked = 0;
    while (std::getline(input, line)) {
        const std::vector<std::string> field = Fields(line, '\t');
        ASSERT_EQ(field.size(), 3u);
        std::vector<double> knots = Numbers<double>(field[0]);
        const std::vector<double> points = Numbers<double>(field[1]);
        const std::vector<int> expected = Numbers<int>(field[2]);
        ASSERT_EQ(points.size(), expected.size());
        // The cached index carries over between the points of one line and restarts at -1 for each
        // new line.
        int cached = -1;
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(Find(points[k], knots), expected[k]) << line;
            // The cached index walks from wherever the previous point left it.
            int n = static_cast<int>(knots.size());
            double x = points[k];
            UpdateInterval(&x, knots.data(), &n, &cached);
            EXPECT_EQ(cached, expected[k]) << line;
            ++checked;
        }
    }
    // Guards against a script that ran but wrote few cases.
    EXPECT_GT(checked, 2000);
    std::filesystem::remove_all(dir);
}

}  // namespace

// ---- the other kernels ----------------------------------------------------------------

namespace kernels {

// The scan the incremental search must agree with: one knot at a time from the cached
// interval.
int ScanOneByOne(double x, const std::vector<double>& knots, int index) {
    const int n = static_cast<int>(knots.size());
    // Clamps the start into [-1, n - 1], as the kernel under test does.
    index = std::max(-1, std::min(index, n - 1));
    if (n < 1) return -1;
    // The !(a > x) tests let NaN climb: from -1 the upward scan reaches n - 1, while from any
    // other start the downward scan below ends at -1.
    if (index == -1 && !(knots[0] > x)) {
        int j = 1;
        while (j < n && !(knots[j] > x)) ++j;
        return j - 1;
    }
    if (index == -1) return -1;
    if (index < n - 1 && knots[index] <= x && x < knots[index + 1]) return index;
    if (index == n - 1 && x >= knots[n - 1]) return index;
    // x has passed knots[index + 1], so the scan starts at index + 2.
    if (index < n - 1 && x >= knots[index + 1]) {
        int j = index + 2;
        while (j < n && !(knots[j] > x)) ++j;
        return j - 1;
    }
    // Walks down to the first knot not above x, and gives -1 if there is none.
    int j = index - 1;
    while (j >= 0 && !(x >= knots[j])) --j;
    return j;
}

TEST(Interval, LongJumpsLandWhereAOneByOneScanLands) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 101.0);
    for (int round = 0; round < 40; ++round) {
        std::vector<double> knots;
        // Sizes grow by 7 from 1. Every third round moves knots with i % 5 == 1 down by one, which
        // makes repeated knots after sorting.
        const int n = 1 + round * 7;
        for (int i = 0; i < n; ++i) knots.push_back(i + (round % 3 == 0 && i % 5 == 1 ? -1.0 : 0.0));
        std::sort(knots.begin(), knots.end());
        int count = n;
        for (int trial = 0; trial < 200; ++trial) {
            // Every 50th trial is NaN; the rest spread from -0.01n to 1.01n, past both ends.
            double x = trial % 50 == 0 ? std::nan("") : u(rng) * n / 100.0;
            // Starts range from about -2 to n + 2, outside the clamp range at both ends.
            const int start = static_cast<int>(u(rng) * (n + 4) / 100.0) - 2;
            int index = start;
            UpdateInterval(&x, knots.data(), &count, &index);
            EXPECT_EQ(index, ScanOneByOne(x, knots, start)) << "n " << n << " x " << x << " from " << start;
            int bisected = start;
            UpdateIntervalBisect(&x, knots.data(), &count, &bisected);
            // NaN is left out of the bisection comparison; only the one-by-one scan sets where it
            // lands.
            if (!std::isnan(x)) {
                EXPECT_EQ(bisected, index);
            }
        }
    }
}

TEST(Interval, BisectingUpdateReportsOnlyWhatMoved) {
    std::vector<double> knots{0, 1, 2, 3};
    int n = 4;
    struct Case {
        double x;
        int start, result, index;
    };
    for (Case c : {Case{1.5, 1, 0, 1}, Case{-1, -1, 0, -1}, Case{5, 3, 0, 3}, Case{2.5, 1, 1, 2}, Case{1.5, -7, 1, 1},
                   Case{-1, 9, 1, -1}, Case{3, 8, 1, 3}}) {
        int index = c.start;
        EXPECT_EQ(UpdateIntervalBisect(&c.x, knots.data(), &n, &index), c.result) << c.x << " " << c.start;
        EXPECT_EQ(index, c.index);
    }
    double x = 0.5;
    // The search from scratch puts 0.5 in interval 0.
    EXPECT_EQ(BisectInterval(&x, knots.data(), &n), 0);
}

// The fold of the 32-bit period count it replaces, for values where that count fits.
double WrapWith32Bits(double x, double x0, double x1) {
    const double p = x1 - x0;
    // The int cast truncates toward zero, so a negative offset leaves r below x0, and the first
    // loop adds periods back.
    const int q = static_cast<int>((x - x0) / p);
    double r = x - q * p;
    while (r < x0) r += p;
    while (r >= x1) {
        r -= p;
        // Rounding can leave r just under x0 after a subtraction; holding it at x0 keeps the
        // result in [x0, x1).
        if (r < x0) r = x0;
    }
    return r;
}

TEST(Interval, CyclicFoldsIntoTheRangeWithoutEverReachingTheLastKnot) {
    std::vector<double> knots{0, 2.5, 10};
    int n = 3;
    struct Case {
        double x, folded;
    };
    // The period is 10: 10 folds to 0, -2.5 to 7.5 and 23 to 3. -1e-17 plus one period rounds to
    // 10, the last knot, so it must land on 0 instead.
    for (Case c : {Case{10, 0}, Case{-2.5, 7.5}, Case{23, 3}, Case{0, 0}, Case{9.5, 9.5}, Case{-10, 0}, Case{-1e-17, 0},
                   Case{3e10 + 3, 3}, Case{-4e10 - 1, 9}})
        EXPECT_EQ(WrapCyclic(&c.x, knots.data(), &n), c.folded) << c.x;
    // Far beyond 2^31 periods the fold still lands in the range, in a bounded time.
    for (double x : {1e300, -1e300, 4.5e15 + 0.5, -std::ldexp(1.0, 80), std::nextafter(10.0, 0.0)}) {
        const double r = WrapCyclic(&x, knots.data(), &n);
        EXPECT_GE(r, 0.0) << x;
        EXPECT_LT(r, 10.0) << x;
    }
    double nan = std::nan(""), inf = INFINITY;
    // NaN and infinity both come back as NaN.
    EXPECT_TRUE(std::isnan(WrapCyclic(&nan, knots.data(), &n)));
    EXPECT_TRUE(std::isnan(WrapCyclic(&inf, knots.data(), &n)));
    // One knot has no period: the value stays.
    double x = 4.0;
    int one = 1;
    // n = 1 with the same knot array leaves x at 4.
    EXPECT_EQ(WrapCyclic(&x, knots.data(), &one), 4.0);
    // Where the 32-bit count served, the results are the same to the bit.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1.5e10, 1.5e10);  // within 2^31 periods
    std::vector<double> uneven{-3.25, 0.5, 4.125};
    for (int i = 0; i < 2000; ++i) {
        double v = i < 1000 ? u(rng) : u(rng) * 1e-9;
        // n = 3 over the uneven knots gives a period of 7.375.
        EXPECT_EQ(WrapCyclic(&v, uneven.data(), &n), WrapWith32Bits(v, -3.25, 4.125)) << v;
    }
}

using CyclicLock = CurrentSystemTest;

TEST_F(CyclicLock, FoldKeepsItsPeriodCountUntilAnAcceptedPoint) {
    MakeCurrent(1, 1, 1, 0);
    std::vector<double> knots{0, 10};
    int n = 2;
    int periods = 0;
    int flag = kEvalAccepted;
    SetDiscontinuityFlag(&flag);
    double x = 9.9;
    // At an accepted point, 9.9 lies inside [0, 10), so there is no fold and the count stays 0.
    EXPECT_DOUBLE_EQ(WrapCyclicLocked(&x, knots.data(), &n, &periods), 9.9);
    flag = kEvalCheck;
    SetDiscontinuityFlag(&flag);
    x = 10.1;
    // During a check evaluation the count stays frozen at 0, so 10.1 comes back unfolded and a
    // hard discontinuity is signalled.
    EXPECT_EQ(WrapCyclicLocked(&x, knots.data(), &n, &periods), 10.1);
    EXPECT_EQ(periods, 0);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    flag = kEvalAccepted;
    SetDiscontinuityFlag(&flag);
    // Once the point is accepted again, the count becomes 1 and 10.1 folds to 0.1.
    EXPECT_NEAR(WrapCyclicLocked(&x, knots.data(), &n, &periods), 0.1, 1e-14);
    EXPECT_EQ(periods, 1);
    // Counts beyond the int range are held at its end instead of overflowing.
    x = 1e300;
    WrapCyclicLocked(&x, knots.data(), &n, &periods);
    EXPECT_EQ(periods, INT_MAX);
    x = -1e300;
    // CyclicPeriodCount returns the count directly: INT_MIN for a huge negative value and 0 for
    // NaN.
    EXPECT_EQ(CyclicPeriodCount(&x, knots.data(), &n), INT_MIN);
    double nan = std::nan("");
    EXPECT_EQ(CyclicPeriodCount(&nan, knots.data(), &n), 0);
}

TEST(Interval, MonotonicityNamesTheFirstPairThatTurns) {
    struct Case {
        std::vector<double> x;
        int result, rising, where;
    };
    // Result 1 means strictly monotonic, and where is the first index of a pair that breaks the
    // order, as 1 for the equal pair in {1, 2, 2, 3}. A single knot or none gives 1, 0, 0.
    const Case cases[] = {
        {{1, 2, 2, 3}, 0, 1, 1}, {{3, 2, 1}, 1, 0, 0}, {{1, 3, 2}, 0, 1, 1},  {{5}, 1, 0, 0},
        {{}, 1, 0, 0},           {{1, 2}, 1, 1, 0},    {{2, 1, 1}, 0, 1, 1},  {{0, 0}, 0, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<double> x = c.x;
        int rising = -1, where = -1;
        EXPECT_EQ(CheckStrictlyMonotonic(x.data(), static_cast<int>(x.size()), &rising, &where), c.result);
        EXPECT_EQ(rising, c.rising);
        EXPECT_EQ(where, c.where);
    }
}

TEST(Interval, LinearPrimitives) {
    EXPECT_EQ(LinearBlend(5.0, 0.0, 1.0, 3.0, 3.0), 3.0);
    // Equal end values give that value exactly, however far x lies outside [x0, x1].
    EXPECT_EQ(LinearBlend(-1e300, 0.0, 1.0, 0.1, 0.1), 0.1);
    EXPECT_DOUBLE_EQ(LinearBlend(0.25, 0.0, 1.0, 1.0, 5.0), 2.0);
    // Blending extrapolates: x = 3 on the line through (1, 1) and (2, 2) gives 3.
    EXPECT_DOUBLE_EQ(LinearBlend(3.0, 1.0, 2.0, 1.0, 2.0), 3.0);
    // The arguments are read as x0, x1, y0, y1: (6 - 2) / (3 - 1) = 2.
    EXPECT_EQ(LinearSlope(1.0, 3.0, 2.0, 6.0), 2.0);
}

TEST(Interval, CornerGathersAgreeInCornerOrder) {
    // A 4 x 3 x 2 table holding its own linear index.
    int npts[3] = {4, 3, 2};
    int strides[3] = {1, 4, 12};
    std::vector<double> table(24);
    for (int i = 0; i < 24; ++i) table[i] = i;
    int cell[3] = {2, 1, 0};
    std::vector<double> expected;
    // Corner m takes the upper neighbour on axis j when bit j is set, so corner 0 is the cell's
    // lower corner and corner 7 its upper corner.
    for (int m = 0; m < 8; ++m)
        expected.push_back((cell[0] + (m & 1)) + 4 * (cell[1] + ((m >> 1) & 1)) + 12 * (cell[2] + ((m >> 2) & 1)));
    std::vector<double> out(8);
    GatherCellCorners(2, npts, cell, 0, table.data(), out.data());
    EXPECT_EQ(out, expected);
    std::vector<int> offsets(8);
    // The flat gather also reports each corner's offset, which equals its value here because the
    // table holds its own index.
    GatherCellCornersFlat(3, 8, strides, cell, table.data(), out.data(), offsets.data());
    EXPECT_EQ(out, expected);
    for (int m = 0; m < 8; ++m) EXPECT_EQ(offsets[m], expected[m]);
    int identity[3] = {0, 1, 2};
    GatherCellCornersPermuted(2, identity, strides, cell, 0, table.data(), out.data());
    EXPECT_EQ(out, expected);
    // Bit j of the corner number belongs to axis order[j].
    int order[3] = {2, 0, 1};
    GatherCellCornersPermuted(2, order, strides, cell, 0, table.data(), out.data());
    for (int m = 0; m < 8; ++m) {
        int upper[3] = {0, 0, 0};
        for (int j = 0; j < 3; ++j) upper[order[j]] = (m >> j) & 1;
        EXPECT_EQ(out[m], (cell[0] + upper[0]) + 4 * (cell[1] + upper[1]) + 12 * (cell[2] + upper[2])) << m;
    }
}

TEST(Interval, TensorCubicOfASeparableBlock) {
    // p(t1, t2) = (1 + 2 t1 + 3 t1^3)(4 - t2^2): value and derivatives in x units.
    const double a[4] = {1, 2, 0, 3};
    const double b[4] = {4, 0, -1, 0};
    double c[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) c[i + 4 * j] = a[i] * b[j];
    double t[2] = {0.5, -0.25};
    double h[2] = {2.0, 0.5};
    // Expected values at t = (0.5, -0.25). Each order of derivative in x units divides by that
    // axis's h, with h1 = 2 and h2 = 0.5.
    const double pa = 1 + 2 * 0.5 + 3 * 0.125, da = 2 + 9 * 0.25, dda = 18 * 0.5;
    const double pb = 4 - 0.0625, db = -2 * -0.25, ddb = -2;
    EXPECT_DOUBLE_EQ(TensorCubicValue(t, h, c, 2, 4), pa * pb);
    EXPECT_DOUBLE_EQ(TensorCubicDerivative(t, h, c, 2, 4, 1), da / 2.0 * pb);
    EXPECT_DOUBLE_EQ(TensorCubicDerivative(t, h, c, 2, 4, 2), pa * db / 0.5);
    // Direction 3 lies beyond the two axes and gives 0.
    EXPECT_EQ(TensorCubicDerivative(t, h, c, 2, 4, 3), 0.0);
    EXPECT_DOUBLE_EQ(TensorCubicSecondDerivative(t, h, c, 2, 4, 1, 1), dda / 4.0 * pb);
    EXPECT_DOUBLE_EQ(TensorCubicSecondDerivative(t, h, c, 2, 4, 2, 2), pa * ddb / 0.25);
    EXPECT_DOUBLE_EQ(TensorCubicSecondDerivative(t, h, c, 2, 4, 1, 2), da / 2.0 * db / 0.5);
    // The mixed derivative is the same in either order.
    EXPECT_DOUBLE_EQ(TensorCubicSecondDerivative(t, h, c, 2, 4, 2, 1), da / 2.0 * db / 0.5);
    EXPECT_EQ(TensorCubicSecondDerivative(t, h, c, 2, 4, 1, 3), 0.0);
}

}  // namespace kernels
