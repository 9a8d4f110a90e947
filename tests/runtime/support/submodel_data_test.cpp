/*
 * Tests the submodel data support. It reads checked integers and reals from data files with
 * comment lines, and it looks up 1-D and 2-D linear tables that hold their interval between
 * accepted points. It also fits degree 1 and 2 polynomials and drives a friction element through
 * sticking, breakaway, sliding and reversal. MemoryFile gives the readers a FILE over an in-memory
 * string. The Tables fixture wraps the pointer-argument table calls so sizes come from vectors and
 * cell indices land in the caller's ints. Tables and fits are also compared with reference values
 * from a python script using numpy and scipy.
 */
#include "runtime/support/submodel_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

// ---- data files -----------------------------------------------------------------------

struct MemoryFile {
    std::string text;
    // file reads straight from text's buffer, so text must stay unchanged while the stream is
    // open; the destructor closes it.
    std::FILE* file;
    explicit MemoryFile(std::string content) : text(std::move(content)) {
        file = fmemopen(text.data(), text.size(), "r");
    }
    ~MemoryFile() { std::fclose(file); }
};

class DataFiles : public CurrentSystemTest {
protected:
    void SetUp() override { MakeCurrent(1, 1, 1, 0); }
};

TEST_F(DataFiles, CommentsAreSkippedAndNumbersReadOnePerLine) {
    // The long comment ends in 99, which lies in 0..100, so skipping only part of it would read 99
    // instead of 42.
    const std::string longComment = "#" + std::string(5000, 'x') + " 99\n";
    MemoryFile f("# header\n#\n" + longComment + "42 and the rest of the line\n  -7\n#c\n2.5e1 x\n100\n");
    int first = 0, second = 0, last = 0;
    double real = 0;
    ASSERT_EQ(VexGuard(s, [&] {
                  SkipCommentLines(f.file);
                  first = ReadCheckedInt(f.file, 0, 100, "a.data");
                  SkipCommentLines(f.file);  // nothing to skip: the blanks stay for the reader
                  // The rest of the line after 42 was dropped by the reader, so the blanks of "
                  // -7" come next; likewise " x" after 2.5e1 is dropped before 100.
                  second = ReadCheckedInt(f.file, -7, -7, "a.data");
                  SkipCommentLines(f.file);
                  real = ReadCheckedReal(f.file, 25.0, 25.0, "a.data");
                  last = ReadCheckedInt(f.file, 100, 100, "a.data");
              }),
              0)
        << Captured().err;
    EXPECT_EQ(first, 42);
    EXPECT_EQ(second, -7);
    EXPECT_EQ(real, 25.0);
    EXPECT_EQ(last, 100);
    // A successful read writes nothing to either stream.
    EXPECT_EQ(Captured().all, "");
}

TEST_F(DataFiles, SkippingPutsTheFirstOtherCharacterBack) {
    MemoryFile f("#a\n#b\nz");
    SkipCommentLines(f.file);
    EXPECT_EQ(std::getc(f.file), 'z');
    MemoryFile empty("# only a comment");
    SkipCommentLines(empty.file);
    // A file that ends inside a comment leaves the stream at end of file.
    EXPECT_EQ(std::getc(empty.file), EOF);
}

TEST_F(DataFiles, UnreadableOrOutOfRangeDataStopsTheRunNamingTheFile) {
    struct Case {
        const char* text;
        bool real;
    };
    // Every input stops the run with the same message. NaN compares false against both ends of any
    // range, and 99999999999 does not fit an int.
    const Case cases[] = {
        {"101\n", false},    // above the range
        {"-1\n", false},     // below
        {"abc\n", false},    // no number
        {"", false},         // end of file
        {"99999999999\n", false},  // beyond any int
        {"1.5e3\n", true},   // above
        {"nan\n", true},     // in no range
        {"x1\n", true},
        {"", true},
    };
    for (const Case& c : cases) {
        // Output is captured afresh per case, so each message is checked on its own.
        CaptureOutput();
        MemoryFile f(c.text);
        const int result = VexGuard(s, [&] {
            if (c.real)
                ReadCheckedReal(f.file, 0.0, 100.0, "dir/cells.data");
            else
                ReadCheckedInt(f.file, 0, 100, "dir/cells.data");
        });
        EXPECT_EQ(result, kGuardStopped) << c.text;
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Captured().err, "Invalid data in file dir/cells.data.\n") << c.text;
    }
}

// ---- tables ---------------------------------------------------------------------------

class Tables : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(1, 1, 1, 0);
        s->firstCall = 0;
    }
    void Flag(int f) { SetDiscontinuityFlag(&f); }
    int Status() { return GetDiscontinuityStatus(); }

    // The wrappers pass the knot count from the vector size and the extrapolation switch by
    // address. They take the cell by reference so the test sees the interval the call writes.
    double Table(double x, std::vector<double>& xs, std::vector<double>& ys, int& cell, int extrapolate = 0) {
        int n = static_cast<int>(xs.size());
        return LinearTable1D(&x, xs.data(), ys.data(), &n, &cell, &extrapolate);
    }
    double Slope(double x, std::vector<double>& xs, std::vector<double>& ys, int& cell, int extrapolate = 0) {
        int n = static_cast<int>(xs.size());
        return LinearTableSlope1D(&x, xs.data(), ys.data(), &n, &cell, &extrapolate);
    }
    double Table2(double x, double y, std::vector<double>& xs, std::vector<double>& ys, std::vector<double>& z,
                  int& ix, int& iy, int extrapolate = 0) {
        int nx = static_cast<int>(xs.size());
        int ny = static_cast<int>(ys.size());
        return LinearTable2D(&x, &y, &nx, xs.data(), &ny, ys.data(), z.data(), &ix, &iy, &extrapolate);
    }
};

TEST_F(Tables, AcceptedPointsTakeTheIntervalAndTheEndsHold) {
    std::vector<double> xs{0.0, 1.0, 2.0, 4.0};
    std::vector<double> ys{1.0, 3.0, 2.0, 6.0};
    Flag(kEvalAccepted);
    struct Case {
        double x;
        int interval;
        double plain, extended, slope, slopeExtended;
    };
    // Knots 0,1,2,4 carry values 1,3,2,6. Below the table the interval is -1 and the plain value
    // clamps to 1, while extrapolation extends the first slope 2 to 1 - 2 = -1. At or above the
    // last knot the interval is 3, and at 5 the last slope (6 - 2) / 2 = 2 extends to 8. Outside
    // the knots the plain slope is 0.
    const Case cases[] = {
        {-1.0, -1, 1.0, -1.0, 0.0, 2.0},
        {0.0, 0, 1.0, 1.0, 2.0, 2.0},
        {0.5, 0, 2.0, 2.0, 2.0, 2.0},
        {1.0, 1, 3.0, 3.0, -1.0, -1.0},  // an interior knot begins its interval
        {3.0, 2, 4.0, 4.0, 2.0, 2.0},
        {4.0, 3, 6.0, 6.0, 0.0, 2.0},  // the last knot is its value with or without extrapolation
        {5.0, 3, 6.0, 8.0, 0.0, 2.0},
    };
    for (const Case& c : cases) {
        // The cell starts unset at -2; at an accepted point each call sets it from x.
        int cell = -2;
        EXPECT_EQ(Table(c.x, xs, ys, cell), c.plain) << c.x;
        EXPECT_EQ(cell, c.interval) << c.x;
        EXPECT_EQ(Table(c.x, xs, ys, cell, 1), c.extended) << c.x;
        EXPECT_EQ(Slope(c.x, xs, ys, cell), c.slope) << c.x;
        EXPECT_EQ(Slope(c.x, xs, ys, cell, 1), c.slopeExtended) << c.x;
    }
    // Interval changes at accepted points are never reported.
    EXPECT_EQ(Status(), kEvalAccepted);
    // One knot: a constant.
    std::vector<double> one{2.0}, value{7.0};
    int cell = 0;
    EXPECT_EQ(Table(-5.0, one, value, cell, 1), 7.0);
    EXPECT_EQ(Slope(-5.0, one, value, cell, 1), 0.0);
}

TEST_F(Tables, AwayFromAcceptedPointsTheHeldSegmentExtendsAndCrossingsAreReported) {
    // Values span exactly 1, so a crossing within 1e-8 of the knot is soft.
    std::vector<double> xs{0.0, 1.0, 2.0, 3.0};
    std::vector<double> ys{0.0, 0.5, 0.2, 1.0};
    int cell = 0;
    Flag(kEvalAccepted);
    // The accepted call fixes interval 0, the segment from (0, 0) to (1, 0.5), which every later
    // check keeps.
    EXPECT_EQ(Table(0.5, xs, ys, cell), 0.25);
    ASSERT_EQ(cell, 0);

    struct Case {
        double x;
        int status;
        double value;  // on the held segment 0 (slope 0.5)
    };
    const Case cases[] = {
        {0.75, kEvalCheck, 0.375},  // inside: nothing to report
        {1.0 + 1e-12, kDiscSoft, 0.5 * (1.0 + 1e-12)},
        {1.1, kDiscHard, 0.55},
        {-1e-12, kDiscSoft, -0.5e-12},
        {-0.1, kDiscHard, -0.05},
        {2.5, kDiscHard, 1.25},
    };
    for (const Case& c : cases) {
        // The flag is reset before each call because a report stays in the status, and a hard one
        // would mask a later soft case.
        Flag(kEvalCheck);
        EXPECT_DOUBLE_EQ(Table(c.x, xs, ys, cell), c.value) << c.x;
        EXPECT_EQ(Status(), c.status) << c.x;
        EXPECT_EQ(cell, 0) << "the held interval stays until an accepted point";
        Flag(kEvalCheck);
        // The slope follows the same held segment, so it is 0.5 wherever x lies, and it reports
        // the same crossing.
        EXPECT_EQ(Slope(c.x, xs, ys, cell), 0.5) << c.x;
        EXPECT_EQ(Status(), c.status) << c.x;
    }
    // An ordinary evaluation holds the interval and reports nothing.
    Flag(kEvalOrdinary);
    EXPECT_DOUBLE_EQ(Table(1.1, xs, ys, cell), 0.55);
    EXPECT_EQ(Status(), kEvalOrdinary);
    // A soft report is hardened by a hard one in the same evaluation, never the reverse.
    Flag(kEvalCheck);
    Table(1.0 + 1e-12, xs, ys, cell);
    Table(1.1, xs, ys, cell);
    EXPECT_EQ(Status(), kDiscHard);
    // The accepted point takes the new interval.
    Flag(kEvalAccepted);
    // On interval 1, from (1, 0.5) to (2, 0.2): 0.5 + (0.2 - 0.5) * 0.1 = 0.47.
    EXPECT_DOUBLE_EQ(Table(1.1, xs, ys, cell), 0.47);
    EXPECT_EQ(cell, 1);
    // Held at the top: the end value holds without extrapolation, moving down is reported.
    int top = 3;
    Flag(kEvalCheck);
    // Held at the last knot, a larger x stays in that interval, so nothing is reported and the end
    // value 1.0 holds.
    EXPECT_EQ(Table(3.5, xs, ys, top), 1.0);
    EXPECT_EQ(Status(), kEvalCheck);
    // Moving 1e-12 below the top knot is within the tolerance, so the report is soft while the
    // value stays the held end value.
    EXPECT_EQ(Table(3.0 - 1e-12, xs, ys, top), 1.0);
    EXPECT_EQ(Status(), kDiscSoft);
}

TEST_F(Tables, CrossingsOnAFallingTableAreHard) {
    // The tolerance is the signed span of the values, as the protocol compares it: a
    // falling table has no soft crossings.
    std::vector<double> xs{0.0, 1.0, 2.0};
    std::vector<double> ys{1.0, 0.5, 0.0};
    int cell = 0;
    Flag(kEvalCheck);
    // The values fall from 1 to 0, so the signed span is -1 and even a 1e-12 crossing is hard.
    Table(1.0 + 1e-12, xs, ys, cell);
    EXPECT_EQ(Status(), kDiscHard);
}

TEST_F(Tables, ACellNeverSetHoldsNothing) {
    std::vector<double> xs{0.0, 1.0, 2.0};
    std::vector<double> ys{0.0, 10.0, 0.0};
    // With three knots the intervals run from -1 to 2; -2, -100, 3 and 50 lie outside, so none
    // names an interval to hold.
    for (int unset : {-2, -100, 3, 50}) {
        int cell = unset;
        Flag(kEvalCheck);
        // 1.5 is looked up on its own segment from (1, 10) to (2, 0), giving value 5 and slope
        // -10, with no held interval to report against.
        EXPECT_EQ(Table(1.5, xs, ys, cell), 5.0) << unset;
        EXPECT_EQ(Status(), kEvalCheck) << unset;
        EXPECT_EQ(cell, unset) << "only an accepted point sets the cell";
        EXPECT_EQ(Slope(1.5, xs, ys, cell), -10.0);
    }
}

TEST_F(Tables, RepeatedKnotsNeverDivideByZero) {
    // A step in the table written as a repeated knot, and repeated end knots.
    std::vector<double> xs{0.0, 1.0, 1.0, 2.0};
    std::vector<double> ys{0.0, 1.0, 3.0, 4.0};
    Flag(kEvalAccepted);
    int cell = -2;
    // With knot 1 repeated, x = 1 takes the later interval 2, whose start value 3 is the upper
    // side of the step.
    EXPECT_EQ(Table(1.0, xs, ys, cell), 3.0);
    EXPECT_EQ(cell, 2);
    // Held on the zero-width segment: its left value, slope 0.
    int held = 1;
    Flag(kEvalOrdinary);
    EXPECT_EQ(Table(1.2, xs, ys, held), 1.0);
    EXPECT_EQ(Slope(1.2, xs, ys, held), 0.0);

    std::vector<double> ends{0.0, 0.0, 1.0, 1.0};
    std::vector<double> values{5.0, 7.0, 9.0, 11.0};
    Flag(kEvalAccepted);
    struct Case {
        double x, value, slope;
    };
    // With repeated end knots, extrapolation gives slope 0 beyond both ends, so the values stay at
    // 5 and 11. Inside, interval 1 gives 7 + 2 * 0.5 = 8.
    for (Case c : {Case{-1.0, 5.0, 0.0}, Case{2.0, 11.0, 0.0}, Case{0.5, 8.0, 2.0}}) {
        int b = -2;
        EXPECT_EQ(Table(c.x, ends, values, b, 1), c.value) << c.x;
        EXPECT_EQ(Slope(c.x, ends, values, b, 1), c.slope) << c.x;
    }
}

TEST_F(Tables, TwoDimensionalTablesAndTheirReductions) {
    std::vector<double> xs{0.0, 1.0, 2.0};
    std::vector<double> ys{10.0, 20.0};
    // z[j * nx + i]: row j = 0 is y = 10.
    std::vector<double> z{0.0, 1.0, 2.0, 10.0, 11.0, 12.0};
    int ix = -2, iy = -2;
    Flag(kEvalAccepted);
    // Row y = 10 gives 0.5 at x = 0.5 and row y = 20 gives 10.5; halfway between the rows the
    // result is 5.5.
    EXPECT_DOUBLE_EQ(Table2(0.5, 15.0, xs, ys, z, ix, iy), 5.5);
    EXPECT_EQ(ix, 0);
    EXPECT_EQ(iy, 0);
    EXPECT_DOUBLE_EQ(Table2(2.5, 25.0, xs, ys, z, ix, iy), 12.0);  // clipped on both axes
    // Extrapolation extends slope 1 per unit in x and 10 per 10 in y. At (2.5, 25) that gives 12 +
    // 0.5 + 5 = 17.5, and at (-1, 5) it gives 0 - 1 - 5 = -6, with both indices -1 below the first
    // knots.
    EXPECT_DOUBLE_EQ(Table2(2.5, 25.0, xs, ys, z, ix, iy, 1), 17.5);
    EXPECT_DOUBLE_EQ(Table2(-1.0, 5.0, xs, ys, z, ix, iy, 1), -6.0);
    EXPECT_EQ(ix, -1);
    EXPECT_EQ(iy, -1);

    // Any change of interval at a check is hard, however small the crossing.
    Flag(kEvalAccepted);
    Table2(0.5, 15.0, xs, ys, z, ix, iy);
    Flag(kEvalCheck);
    EXPECT_DOUBLE_EQ(Table2(0.9, 19.0, xs, ys, z, ix, iy), 9.9);
    EXPECT_EQ(Status(), kEvalCheck);
    // x just past knot 1 leaves the held x interval: the held cell gives 1 + 1e-12 + 5, reported
    // hard despite the tiny distance.
    EXPECT_DOUBLE_EQ(Table2(1.0 + 1e-12, 15.0, xs, ys, z, ix, iy), 6.0 + 1e-12);
    EXPECT_EQ(Status(), kDiscHard);
    Flag(kEvalCheck);
    // y = 20.5 is beyond the row at 20, yet the held rows extend to 0.5 + 10.5 = 11, and this
    // crossing is reported hard too.
    EXPECT_DOUBLE_EQ(Table2(0.5, 20.5, xs, ys, z, ix, iy), 11.0);  // the held row pair extends
    EXPECT_EQ(Status(), kDiscHard);
    EXPECT_EQ(ix, 0);
    EXPECT_EQ(iy, 0);

    // One column or one row is a 1-D table on the other axis.
    std::vector<double> single{3.0};
    std::vector<double> column{1.0, 2.0};
    int cx = 0, cy = -2;
    Flag(kEvalAccepted);
    // With the single column, x = 99 is ignored and y = 12.5 interpolates 1 and 2 to 1.25.
    EXPECT_DOUBLE_EQ(Table2(99.0, 12.5, single, ys, column, cx, cy), 1.25);
    EXPECT_EQ(cy, 0);
    std::vector<double> row{4.0, 6.0, 5.0};
    int rx = -2, ry = 0;
    // With the single row, y = -99 is ignored, and x = 1.5 on interval 1 gives 6 + (5 - 6) * 0.5 =
    // 5.5.
    EXPECT_DOUBLE_EQ(Table2(1.5, -99.0, xs, single, row, rx, ry), 5.5);
    EXPECT_EQ(rx, 1);
}

// ---- references -----------------------------------------------------------------------

std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    // Each whitespace-separated token is parsed by strtod, so a token that is not a number becomes
    // 0.
    std::istringstream stream(text);
    std::string token;
    while (stream >> token) values.push_back(std::strtod(token.c_str(), nullptr));
    return values;
}

std::vector<std::vector<double>> Fields(const std::string& line, std::string* tag) {
    std::vector<std::vector<double>> fields;
    std::stringstream stream(line);
    std::string field;
    // The first tab-separated field is the line's tag; every later field is a list of numbers.
    std::getline(stream, *tag, '\t');
    while (std::getline(stream, field, '\t')) fields.push_back(Numbers(field));
    return fields;
}

// |ours - reference| within a relative 1e-12 of the table's magnitude.
void ExpectClose(double ours, double reference, double scale, const std::string& where) {
    // When both scale and reference are 0, only an exact match passes.
    EXPECT_LE(std::fabs(ours - reference), 1e-12 * std::max(scale, std::fabs(reference))) << where;
}

TEST_F(Tables, AgreeWithNumpyAndScipy) {
    if (std::system("/usr/bin/python3 -c 'import numpy, scipy' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-numpy or python3-scipy is not installed: no reference tables";
    std::string pattern = ::testing::TempDir() + "tables_XXXXXX";
    // mkdtemp replaces the XXXXXX in pattern's own buffer, so pattern then names the new
    // directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir(pattern);
    const std::string cases = (dir / "cases.txt").string();
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                "/runtime/support/submodel_data_reference.py " + cases;
    // The script writes the cases file; a nonzero exit fails the test before any line is read.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream input(cases);
    std::string line, tag;
    int oneD = 0, twoD = 0, fits = 0;
    Flag(kEvalAccepted);
    while (std::getline(input, line)) {
        auto f = Fields(line, &tag);
        if (tag == "T1") {
            // A T1 line carries knots, values and query points, then per point the plain value,
            // the extrapolated value, the plain slope and the extrapolated slope.
            ASSERT_EQ(f.size(), 7u);
            std::vector<double>& xs = f[0];
            std::vector<double>& ys = f[1];
            double scale = 0;
            for (double y : ys) scale = std::max(scale, std::fabs(y));
            for (std::size_t k = 0; k < f[2].size(); ++k) {
                const std::string where = line.substr(0, 60) + " x " + std::to_string(f[2][k]);
                // Each point starts with an unset cell at an accepted point, so every lookup finds
                // its interval from x alone.
                int cell = -2;
                ExpectClose(Table(f[2][k], xs, ys, cell), f[3][k], scale, where);
                ExpectClose(Table(f[2][k], xs, ys, cell, 1), f[4][k], scale, where);
                // Both slopes take the magnitude of the extrapolated slope at that point as their
                // scale.
                ExpectClose(Slope(f[2][k], xs, ys, cell), f[5][k], std::fabs(f[6][k]), where);
                ExpectClose(Slope(f[2][k], xs, ys, cell, 1), f[6][k], std::fabs(f[6][k]), where);
                ++oneD;
            }
        } else if (tag == "T2") {
            ASSERT_EQ(f.size(), 7u);
            double scale = 0;
            for (double v : f[2]) scale = std::max(scale, std::fabs(v));
            for (std::size_t k = 0; k < f[3].size(); ++k) {
                const std::string where = "2-D at " + std::to_string(f[3][k]) + ", " + std::to_string(f[4][k]);
                int ix = -2, iy = -2;
                // A T2 line gives the x knots, the y knots, the table in row-by-y layout, the
                // query x and y, and the plain and extrapolated values.
                ExpectClose(Table2(f[3][k], f[4][k], f[0], f[1], f[2], ix, iy), f[5][k], scale, where);
                ExpectClose(Table2(f[3][k], f[4][k], f[0], f[1], f[2], ix, iy, 1), f[6][k], scale, where);
                ++twoD;
            }
        } else if (tag == "PF") {
            ASSERT_EQ(f.size(), 4u);
            const int n = static_cast<int>(f[0].size());
            for (int degree : {1, 2}) {
                int status = -1;
                // A PF line gives x, y and the expected coefficients for degree 1 and degree 2;
                // each result is freed with VexFree.
                double* c = polyfit(f[0].data(), f[1].data(), n, degree, &status);
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(status, 0);
                const std::vector<double>& expected = degree == 1 ? f[2] : f[3];
                double scale = 0;
                for (double e : expected) scale = std::max(scale, std::fabs(e));
                for (int k = 0; k <= degree; ++k)
                    EXPECT_LE(std::fabs(c[k] - expected[k]), 1e-10 * scale) << "degree " << degree << " c" << k;
                if (degree == 1) {
                    // A linear fit still fills a third coefficient, and sets it to 0.
                    EXPECT_EQ(c[2], 0.0);
                }
                VexFree(c);
            }
            ++fits;
        }
    }
    EXPECT_GT(oneD, 1000);
    EXPECT_GT(twoD, 1000);
    // The counts catch a script that writes fewer cases than expected, which would otherwise pass
    // silently.
    EXPECT_EQ(fits, 40);
    std::filesystem::remove_all(dir);
}

// ---- polynomial fit -------------------------------------------------------------------

class Polyfit : public DataFiles {};

TEST_F(Polyfit, StatusesAndExactCases) {
    double x[] = {0.0, 1.0, 2.0};
    double y[] = {1.0, 3.0, 5.0};
    int status = -1;
    // Three collinear points with degree 2 give the exact fit 1 + 2x, with the quadratic
    // coefficient exactly 0.
    double* c = polyfit(x, y, 3, 2, &status);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(c[0], 1.0);
    EXPECT_EQ(c[1], 2.0);
    EXPECT_EQ(c[2], 0.0);  // collinear points
    VexFree(c);

    // Too few distinct abscissae: singular normal equations.
    double same[] = {2.0, 2.0, 2.0};
    // Each listed case gives status 1. That covers three equal abscissae for degree 1 or 2, a
    // single point, two distinct points from x for degree 2, and zero or negative counts.
    for (auto [n, degree] : {std::pair{3, 1}, std::pair{3, 2}, std::pair{1, 1}, std::pair{2, 2}, std::pair{0, 1},
                             std::pair{-4, 2}}) {
        status = -1;
        EXPECT_EQ(polyfit(n == 2 ? x : same, y, n, degree, &status), nullptr) << n << " " << degree;
        EXPECT_EQ(status, 1) << n << " " << degree;
    }
    // Other degrees: nothing, silently, status untouched.
    status = -1;
    CaptureOutput();
    EXPECT_EQ(polyfit(x, y, 3, 3, &status), nullptr);
    EXPECT_EQ(polyfit(x, y, 3, 0, &status), nullptr);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(Captured().all, "");
    // Null arrays.
    EXPECT_EQ(polyfit(nullptr, y, 3, 1, &status), nullptr);
    EXPECT_EQ(polyfit(x, nullptr, 3, 2, &status), nullptr);
    EXPECT_EQ(status, -1);
    // Each null-array call writes the same two-line message to stderr and leaves status untouched.
    EXPECT_EQ(Captured().err, std::string("Error in polyfit.\nOne of the input arrays is NULL\n") +
                                  "Error in polyfit.\nOne of the input arrays is NULL\n");
    // No memory for the result.
    VexFailAllocationAfter(0);
    // With allocation made to fail, polyfit returns nullptr with status 2; failure is switched off
    // with -1 before the checks run.
    c = polyfit(x, y, 3, 1, &status);
    VexFailAllocationAfter(-1);
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(status, 2);
}

// ---- friction -------------------------------------------------------------------------

class Friction : public Tables {};

TEST_F(Friction, StickingBreakawaySlidingAndReversal) {
    struct Case {
        const char* what;
        int flag;
        int firstCall;
        double m, F, Fc, Fs;
        int stateIn;
        double vIn;
        int stateOut;
        double vOut, acc, FsOut;
        // flag and firstCall are set before each call. m, F, Fc, Fs, the state and v go in, and
        // the state, v, the acceleration, Fs and the status are checked after it.
        int status;
    };
    // c1 = 0.25, c2 = 0.5, cw = 0.1 throughout.
    const Case cases[] = {
        {"sticking below the stiction force", 0, 0, 2, 2.0, 1, 3, 0, 0.0, 0, 0.0, 0.0, 3, 0},
        {"breakaway forward", 0, 0, 2, 4.0, 1, 3, 0, 0.0, 1, 0.0, 1.5, 3, 0},
        {"breakaway backward", 0, 0, 2, -4.0, 1, 3, 0, 0.0, -1, 0.0, -1.5, 3, 0},
        {"breakaway seen at a check is reported, state held", 2, 0, 2, 4.0, 1, 3, 0, 0.0, 0, 0.0, 0.0, 3, 3},
        {"breakaway in an ordinary evaluation is not reported", 1, 0, 2, 4.0, 1, 3, 0, 0.0, 0, 0.0, 0.0, 3, 1},
        // F - Fc - c2 v - cw v^2 - c1 v = 0 - 1 - 1 - 0.4 - 0.5
        {"sliding forward", 0, 0, 2, 0.0, 1, 3, 0, 2.0, 1, 2.0, -1.45, 3, 0},
        // F + Fc - c2 v + cw v^2 - c1 v = 0 + 1 + 1 + 0.4 + 0.5
        {"sliding backward", 0, 0, 2, 0.0, 1, 3, -1, -2.0, -1, -2.0, 1.45, 3, 0},
        {"sliding on at a check", 2, 0, 2, 0.0, 1, 3, 1, 2.0, 1, 2.0, -1.45, 3, 2},
        // (0 - 1 + 0.05 - 0.001 + 0.025) / 2
        {"reversal seen at a check keeps the state and reports", 2, 0, 2, 0.0, 1, 3, 1, -0.1, 1, -0.1, -0.463, 3, 3},
        {"reversal at an accepted point stops the mass", 0, 0, 2, 1.0, 1, 3, 1, -0.5, 0, 0.0, 0.0, 3, 0},
        {"reversal backward to forward", 0, 0, 2, -1.0, 1, 3, -1, 0.5, 0, 0.0, 0.0, 3, 0},
        {"reversal into breakaway the other way", 0, 0, 2, -4.0, 1, 3, 1, -0.5, -1, 0.0, -1.5, 3, 0},
        // m = 0: the force in the old direction (5) beyond Fs becomes the stiction force,
        // so the stopped element stays stuck.
        {"massless reversal raises the stiction force", 0, 0, 0, 5.0, 1, 3, 1, -0.5, 0, 0.0, 0.0, 5, 0},
        // First call: no reversal; the state is taken from v. (0 + 1 + 0.5 + 0.1 + 0.25) / 2
        {"first call takes the state from the motion", 0, 1, 2, 0.0, 1, 3, 1, -1.0, -1, -1.0, 0.925, 3, 0},
        // Without Coulomb and stiction forces the state is not touched: (1 + 1 + 0.4 + 0.5) / 2
        {"viscous only", 2, 0, 2, 1.0, 0, 0, 7, -2.0, 7, -2.0, 1.45, 0, 2},
        {"viscous only, massless", 0, 0, 0, 1.0, 0, 0, 7, -2.0, 7, -2.0, 2.9, 0, 0},
    };
    // Breakaway forward at F = 4 gives (4 - 1) / 2 = 1.5 with v still 0. Reversal at an accepted
    // point with F = 1, below Fs = 3, sets v to 0 and sticks. Reversal into breakaway at F = -4
    // gives (-4 + 1) / 2 = -1.5. Away from accepted points a breakaway or reversal keeps the old
    // state, and only a check reports it.
    for (const Case& c : cases) {
        s->firstCall = c.firstCall;
        Flag(c.flag);
        // acc starts at -99 so every case shows it was written; v and Fs are outputs too, v set to
        // 0 when the mass stops.
        double m = c.m, c1 = 0.25, F = c.F, c2 = 0.5, Fc = c.Fc, Fs = c.Fs, cw = 0.1, v = c.vIn, acc = -99;
        int state = c.stateIn;
        FrictionAcceleration(&m, &c1, &F, &c2, &Fc, &Fs, &cw, &v, &acc, &state);
        EXPECT_EQ(state, c.stateOut) << c.what;
        EXPECT_EQ(v, c.vOut) << c.what;
        EXPECT_NEAR(acc, c.acc, 1e-14) << c.what;
        EXPECT_EQ(Fs, c.FsOut) << c.what;
        EXPECT_EQ(Status(), c.status) << c.what;
    }
}

}  // namespace
