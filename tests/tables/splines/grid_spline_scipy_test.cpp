// Grid splines and their kernels against scipy and numpy: random grids of 1 to 5 axes for
// every kind, slope method and pair of end codes (tests/tables/splines/grid_spline_reference.py
// writes the cases and the reference values at test time).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "tables/splines/grid_spline_cubic.h"
#include "tables/splines/grid_spline_support.h"
#include "tables/splines/interval.h"

namespace {

// One line of a reference file: its leading word and the numbers after it.
struct Line {
    std::string key;
    std::vector<double> numbers;
};

// Records of "key numbers..." lines, each ended by "end".
std::vector<std::vector<Line>> ReadRecords(const std::string& path) {
    // Starts with one open record, and each "end" line opens the next. So the record left open
    // after the final "end" is empty and is removed below. A missing or empty file yields no
    // records.
    std::vector<std::vector<Line>> records(1);
    std::ifstream input(path);
    std::string text;
    while (std::getline(input, text)) {
        std::istringstream stream(text);
        Line line;
        stream >> line.key;
        if (line.key == "end") {
            records.emplace_back();
            continue;
        }
        std::string token;
        while (stream >> token) line.numbers.push_back(std::strtod(token.c_str(), nullptr));
        records.back().push_back(std::move(line));
    }
    records.pop_back();
    return records;
}

// Runs the reference script; false (with the reason) when it cannot run.
bool MakeReference(const std::string& mode, const std::string& path, std::string* why) {
    // system returns nonzero when python3 is absent or cannot import scipy; the test is then
    // skipped, not failed.
    if (std::system("/usr/bin/python3 -c 'import scipy' > /dev/null 2>&1") != 0) {
        *why = "python3-scipy is not installed: no reference splines";
        return false;
    }
    // VEX_TEST_SOURCE_DIR locates the script; mode selects which records it writes to path.
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                "/tables/splines/grid_spline_reference.py " + mode + " " + path;
    if (std::system(command.c_str()) != 0) {
        *why = "the reference script failed: " + command;
        return false;
    }
    return true;
}

// The largest error seen per quantity, relative to its scale, and where.
struct Worst {
    // For each quantity: the largest scaled error and the case where it occurred.
    std::map<std::string, std::pair<double, std::string>> by;
    void Note(const std::string& what, double ours, double reference, double scale, const std::string& where) {
        // The scale turns the difference into a relative measure: a difference of 1e-12 on a scale
        // of 100 is noted as 1e-14.
        const double e = std::fabs(ours - reference) / scale;
        auto& w = by[what];
        // A new entry starts at error 0. The negated comparison also replaces the entry when e is
        // NaN.
        if (!(e <= w.first)) w = {e, where};
    }
    void Expect(const std::string& what, double limit) {
        // A quantity never noted fails outright, so a kind of record absent from the file cannot
        // pass unnoticed.
        ASSERT_TRUE(by.count(what)) << what << " was never compared";
        EXPECT_LE(by[what].first, limit) << what << " at " << by[what].second;
        std::printf("%-22s worst %.3g\n", what.c_str(), by[what].first);
    }
};

TEST(GridSplineKernels, AgreeWithNumpy) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::string why;
    if (!MakeReference("kernels", dir / "kernels.txt", &why)) GTEST_SKIP() << why;
    Worst worst;
    int blocks = 0, systems = 0;
    for (const auto& record : ReadRecords(dir / "kernels.txt")) {
        std::map<std::string, std::vector<double>> f;
        for (const Line& line : record) f[line.key] = line.numbers;
        // A record is either a tensor cubic block or, otherwise, a tridiagonal system.
        if (record.front().key == "block") {
            const int d = static_cast<int>(f["block"][0]);
            std::vector<double> c = f["coefficients"], t = f["t"], h = f["h"];
            // The stride is 4 to the power d - 1, for example 16 for d = 3.
            const int stride = 1 << (2 * (d - 1));
            // Errors are scaled by 1 + |reference|, so they are relative for large values and
            // absolute near zero.
            const double scale = 1.0 + std::fabs(f["value"][0]);
            worst.Note("tensor value", TensorCubicValue(t.data(), h.data(), c.data(), d, stride), f["value"][0], scale,
                       "block " + std::to_string(blocks));
            // k walks the upper triangle of the Hessian row by row; for d = 2 the pairs (1,1),
            // (1,2), (2,2) get 0, 1, 2.
            int k = 0;
            for (int a = 1; a <= d; ++a) {
                worst.Note("tensor derivative", TensorCubicDerivative(t.data(), h.data(), c.data(), d, stride, a),
                           f["gradient"][a - 1], 1.0 + std::fabs(f["gradient"][a - 1]),
                           "block " + std::to_string(blocks));
                for (int b = a; b <= d; ++b, ++k) {
                    // Either order of the two axes gives the same mixed derivative.
                    for (auto [p, q] : {std::pair{a, b}, {b, a}})
                        worst.Note(
                            "tensor second", TensorCubicSecondDerivative(t.data(), h.data(), c.data(), d, stride, p, q),
                            f["hessian"][k], 1.0 + std::fabs(f["hessian"][k]), "block " + std::to_string(blocks));
                }
            }
            // An axis beyond the block's dimension gives exactly zero.
            EXPECT_EQ(TensorCubicDerivative(t.data(), h.data(), c.data(), d, stride, d + 1), 0.0);
            EXPECT_EQ(TensorCubicSecondDerivative(t.data(), h.data(), c.data(), d, stride, 1, d + 1), 0.0);
            ++blocks;
        } else {
            // The first number is the system size; thomas takes it by pointer and writes the
            // solution into x.
            int n = static_cast<int>(f["tridiagonal"][0]);
            std::vector<double> x(static_cast<std::size_t>(n));
            thomas(&n, f["sub"].data(), f["diag"].data(), f["super"].data(), f["rhs"].data(), x.data());
            for (int i = 0; i < n; ++i)
                worst.Note("thomas", x[i], f["x"][i], 1.0 + std::fabs(f["x"][i]), "system " + std::to_string(systems));
            ++systems;
        }
    }
    // The counts expected from the reference file: 40 blocks and 20 systems.
    EXPECT_EQ(blocks, 40);
    EXPECT_EQ(systems, 20);
    worst.Expect("tensor value", 1e-13);
    worst.Expect("tensor derivative", 1e-12);
    worst.Expect("tensor second", 1e-12);
    worst.Expect("thomas", 1e-13);
}

// A named fixture, so these cases run with GridSplineTest's setup.
class GridSplineScipy : public GridSplineTest {};

TEST_F(GridSplineScipy, RandomGridsOfEveryKindAgree) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::string why;
    if (!MakeReference("splines", dir / "splines.txt", &why)) GTEST_SKIP() << why;
    Worst worst;
    std::map<std::string, int> built;
    int index = 0;
    for (const auto& record : ReadRecords(dir / "splines.txt")) {
        const std::string where = "case " + std::to_string(index++);
        std::size_t next = 0;
        // take reads the next line, expects its key and returns its numbers, so the header lines
        // must come in this order.
        auto take = [&](const char* key) -> const std::vector<double>& {
            EXPECT_EQ(record[next].key, key) << where;
            return record[next++].numbers;
        };
        // The head holds kind, slope method and dimension, plus a lock flag when a fourth number
        // is present.
        const std::vector<double>& head = take("case");
        const int kind = static_cast<int>(head[0]);
        int method = static_cast<int>(head[1]);
        int d = static_cast<int>(head[2]);
        Ints npts;
        for (double v : take("npts")) npts.push_back(static_cast<int>(v));
        Axes axes;
        for (int k = 0; k < d; ++k) axes.push_back(take("axis"));
        Values values = take("values");
        Ints codes;
        for (double v : take("codes")) codes.push_back(static_cast<int>(v));
        Values slopes = take("slopes");
        Ints modes;
        for (double v : take("modes")) modes.push_back(static_cast<int>(v));
        std::vector<double*> pointers;
        for (auto& axis : axes) pointers.push_back(axis.data());
        int lock = head.size() > 3 ? static_cast<int>(head[3]) : 0;
        // Kind 0 builds a constant spline and 1 a linear one. Any other kind builds a cubic with
        // the method, end slopes and extrapolation modes.
        int h = kind == 0   ? csplinitnd(&d, npts.data(), pointers.data(), values.data(), codes.data(), &lock)
                : kind == 1 ? lsplinitnd(&d, npts.data(), pointers.data(), values.data(), codes.data(), &lock)
                            : vexsplinitnd(&method, &d, npts.data(), pointers.data(), values.data(), codes.data(),
                                           slopes.data(), modes.data(), &lock);
        ASSERT_GE(h, 0) << where << "\n" << TakeErrors();
        std::string family = kind == 0 ? "constant" : kind == 1 ? "linear" : "cubic " + std::to_string(method);
        ++built[family];
        // The model's own splines (the long column, the 51 x 3 grid, the 100-point curve)
        // are counted apart.
        const bool road = *std::max_element(npts.begin(), npts.end()) >= 51;
        if (road) {
            family = "main road " + family;
            ++built[family];
            if (lock == 1) ++built[family + " locked"];
        }
        // A locked 1-D spline is first evaluated in a check at every point: constant and
        // linear ones report a move to another interval since the last accepted point.
        int accepted = -3;
        auto check = [&](double x) {
            const NdSpline* s = FindNdSpline(h);
            int n = s->points[0];
            // For linear splines k is clamped to 0 .. n - 2, so points beyond either end share the
            // end cell; constant splines keep the interval as found.
            int k = FindInterval(&x, s->axes[0], &n);
            if (kind == 1) k = std::max(0, std::min(k, n - 2));
            Flag(kEvalCheck);
            Value(h, {x});
            // Cubic splines are not expected to report here.
            const bool moved = kind != 2 && accepted != -3 && k != accepted;
            EXPECT_EQ(GetDiscontinuityStatus(), moved ? kDiscHard : kEvalCheck) << family << " at " << x;
            // The flag is left at kEvalAccepted, so the comparisons of this point that follow run
            // as accepted evaluations. k becomes the interval compared at the next point.
            Flag(kEvalAccepted);
            accepted = k;
        };

        // Scales: the data range and the narrowest cell of the interpolated axes.
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        // Flat data would give a zero range; 1e-3 keeps the scale positive.
        const double range = std::max(*high - *low, 1e-3);
        double narrowest = 1e300, span = 0;
        for (int k = 0; k < d; ++k) {
            // Single-point axes have no cells and are skipped; if no axis has two points, the
            // narrowest cell is taken as 1.
            if (npts[k] < 2) continue;
            for (int i = 0; i + 1 < npts[k]; ++i)
                narrowest = std::min(narrowest, std::fabs(axes[k][i + 1] - axes[k][i]));
            span = std::max(span, std::fabs(axes[k].back() - axes[k].front()));
        }
        if (narrowest == 1e300) narrowest = 1.0;
        // The scale of an order-n quantity is the data range over the narrowest cell to the n-th
        // power, or the reference if that is larger. Range 2 and cell 0.1 give 200 for a second
        // derivative.
        auto scale = [&](int order, double reference) {
            return std::max(range / std::pow(narrowest, order), std::fabs(reference));
        };

        Values point;
        for (; next < record.size(); ++next) {
            const Line& line = record[next];
            const std::string at = where + " (" + family + ")";
            if (line.key == "point") {
                point = line.numbers;
                if (lock == 1 && d == 1) check(point[0]);
            } else if (line.key == "value") {
                // A cubic continued beyond its grid amplifies rounding by the cube of the
                // distance in cells; those points are judged apart.
                double beyond = 0;
                // beyond is the distance outside the grid in narrowest cells, ignoring cyclic axes
                // (lower code 3) and single-point axes. A point 0.3 above the end with cells of
                // 0.1 gives 3, and a tolerance 4^3 = 64 times wider.
                for (int k = 0; k < d; ++k) {
                    if (npts[k] < 2 || codes[2 * k] == 3) continue;
                    const auto [lo, hi] = std::minmax(axes[k].front(), axes[k].back());
                    beyond = std::max({beyond, (lo - point[k]) / narrowest, (point[k] - hi) / narrowest});
                }
                // Only cubic points outside the grid go into the separate "value beyond"
                // quantities.
                const std::string what = family + (kind == 2 && beyond > 0 ? " value beyond" : " value");
                worst.Note(what, Value(h, point), line.numbers[0], scale(0, line.numbers[0]) * std::pow(1 + beyond, 3),
                           at);
            } else if (line.key == "first") {
                const int direction = static_cast<int>(line.numbers[0]);
                worst.Note(family + " first", First(h, direction, point), line.numbers[1], scale(1, line.numbers[1]),
                           at);
            } else if (line.key == "gradient") {
                const Values g = AllFirst(h, point);
                for (int k = 0; k < d; ++k)
                    worst.Note(family + " gradient", g[k], line.numbers[k], scale(1, line.numbers[k]), at);
            } else if (line.key == "hessian") {
                const Values s = AllSecond(h, point);
                for (std::size_t k = 0; k < s.size(); ++k)
                    worst.Note(family + " hessian", s[k], line.numbers[k], scale(2, line.numbers[k]), at);
            } else if (line.key == "integral") {
                double x = point[0];
                // x ends as the coordinate on the last axis with at least two points; together
                // with span it sets the integral's scale.
                for (int k = 0; k < d; ++k) x = npts[k] >= 2 ? point[k] : x;
                Values args(static_cast<std::size_t>(d), 0.0);
                args = point;
                double out = 0;
                ASSERT_EQ(splevali(&h, args.data(), &out), 1) << at;
                worst.Note(family + " integral", out, line.numbers[0],
                           std::max(range * (span + std::fabs(x)), std::fabs(line.numbers[0])), at);
            } else if (line.key == "polynomials") {
                std::vector<double> c(line.numbers.size());
                // The scale uses k % 4 as the order, so the coefficients are judged in groups of
                // four.
                ASSERT_EQ(NdSplinePolynomials1D(FindNdSpline(h), slopes.data(), c.data()), 1);
                for (std::size_t k = 0; k < c.size(); ++k)
                    worst.Note("polynomials", c[k], line.numbers[k], scale(static_cast<int>(k % 4), line.numbers[k]),
                               at);
            } else if (line.key == "moments") {
                std::vector<double> m(line.numbers.size());
                ASSERT_EQ(NdSplineMoments1D(FindNdSpline(h), slopes.data(), m.data()), 1);
                // Lower code 3 marks a periodic case, whose moments are judged apart.
                const std::string what = codes[0] == 3 ? "periodic moments" : "moments";
                for (std::size_t k = 0; k < m.size(); ++k)
                    worst.Note(what, m[k], line.numbers[k], scale(2, line.numbers[k]), at);
            } else {
                // An unknown key fails the case, but the loop goes on.
                ADD_FAILURE() << "unknown key " << line.key << " in " << at;
            }
        }
        // Each case's spline is freed before the next is built.
        splfree(&h);
    }
    // Each long family must appear both unlocked and locked, and locked exactly once.
    for (const char* family : {"main road constant", "main road linear", "main road cubic 1"}) {
        EXPECT_GE(built[family], 2) << family;  // unlocked and locked
        EXPECT_EQ(built[std::string(family) + " locked"], 1) << family;
    }
    // Lower bounds on how many splines of each family the file held.
    EXPECT_GE(built["constant"], 60);
    EXPECT_GE(built["linear"], 60);
    EXPECT_GE(built["cubic 1"], 50);
    for (const char* family : {"cubic 2", "cubic 3", "cubic 4"}) EXPECT_GE(built[family], 15) << family;
    // Tolerances per quantity; the constant families are judged only on values and integrals.
    worst.Expect("constant value", 1e-12);
    worst.Expect("constant integral", 1e-9);
    worst.Expect("linear value", 1e-12);
    worst.Expect("linear first", 1e-10);
    worst.Expect("linear gradient", 1e-10);
    worst.Expect("linear hessian", 1e-10);
    worst.Expect("linear integral", 1e-9);
    for (const char* family : {"cubic 1", "cubic 2", "cubic 3", "cubic 4"}) {
        worst.Expect(std::string(family) + " value", 1e-12);
        worst.Expect(std::string(family) + " first", 1e-10);
    }
    worst.Expect("cubic 1 value beyond", 1e-12);
    for (const char* family : {"cubic 1", "cubic 2", "cubic 3", "cubic 4"}) {
        worst.Expect(std::string(family) + " gradient", 1e-10);
        worst.Expect(std::string(family) + " hessian", 1e-10);
    }
    for (const char* family : {"main road constant", "main road linear", "main road cubic 1"}) {
        worst.Expect(std::string(family) + " value", 1e-12);
        if (std::string(family) != "main road constant") {
            worst.Expect(std::string(family) + " first", 1e-10);
            worst.Expect(std::string(family) + " gradient", 1e-10);
            worst.Expect(std::string(family) + " hessian", 1e-10);
        }
    }
    worst.Expect("main road cubic 1 value beyond", 1e-12);
    worst.Expect("polynomials", 1e-10);
    worst.Expect("moments", 1e-10);
    worst.Expect("periodic moments", 1e-10);
}

}  // namespace
