/*
 * Tests the table-function submodel, which reads a data file named through tp and maps the input
 * through it once per output column. Configure lays out ip as five mode codes, then one column per
 * output, then output value, out-of-range action, stairs mode and initialisation method. Open runs
 * sigfxa01_init on the file, and Calc runs one evaluation that writes into u. The tests cover
 * agreement with a scipy reference, warnings and fatal messages for bad files and parameters, and
 * the out-of-range actions, which print only at accepted points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/system/vex_alloc.h"
#include "submodels/python_reference.h"
#include "submodels/signal/signal.h"
#include "support/scratch_dir.h"
#include "support/submodel_script.h"

namespace {

class TableFunction : public SubmodelScript {
protected:
    void SetUp() override {
        MakeScriptSystem();
        ASSERT_TRUE(dir.ok());
    }
    // Integer parameters for n outputs on the given columns.
    void Configure(int interpolation, int linearMode, int boundary, int stairsMode, int outputValue,
                   const std::vector<int>& columnsUsed, int action = 1, int method = 1, int discontinuity = 1,
                   int cubicMode = 2) {
        // n is both the output count and the number of column entries placed in ip.
        n = static_cast<int>(columnsUsed.size());
        ip.assign({interpolation, linearMode, discontinuity, boundary, cubicMode});
        ip.insert(ip.end(), columnsUsed.begin(), columnsUsed.end());
        ip.insert(ip.end(), {outputValue, action, stairsMode, method});
        // is and u get at least one cell and are filled with -9, so a cell the submodel writes
        // stands out; the range test expects -1 there after a fault.
        is.assign(std::max(n, 1), -9);
        u.assign(std::max(n, 1), -9.0);
    }
    ScriptResult Open(const std::string& file) {
        path = file;
        // tp points into path's buffer, so path must stay unchanged while any call reads tp.
        tp[0] = path.data();
        return Init([&] { sigfxa01_init(&inst, &n, rp, ip.data(), tp, is.data()); });
    }
    ScriptResult Calc(const ScriptStep& step, double in) {
        input = in;
        return Step(step, [&] { sigfxa01_calc(&inst, &n, u.data(), &input, rp, ip.data(), tp, is.data()); });
    }
    // Returns the full path because the messages quote the file exactly as it was given to Open.
    std::string Write(const std::string& name, const std::string& content) {
        WriteFile(dir / name, content);
        return dir / name;
    }
    ScratchDir dir;
    int n = 1;
    double rp[2] = {0.0, 0.0};
    std::vector<int> ip;
    std::vector<int> is;
    std::vector<double> u;
    std::string path;
    char* tp[1] = {nullptr};
    double input = 0.0;
};

TEST_F(TableFunction, FollowsScipyOverAThreeThousandPointProfile) {
    std::vector<ReferenceFields> cases;
    const std::string skip =
        RunPythonReference("signal/sigfxa01_reference.py", "numpy, scipy", &cases, "'" + dir.path() + "'");
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_EQ(cases.size(), 9u);
    for (const ReferenceFields& f : cases) {
        // c holds interpolation, linear mode, boundary, stairs mode and output value, then c[5] (2
        // selects the two-column XY profile) and the two real parameters. f[1] holds the query
        // inputs and f[2 + k] the expected values of output k.
        const std::vector<double>& c = f[0];
        const bool xy = c[5] == 2.0;
        const std::string where = "interpolation " + std::to_string(int(c[0])) + " output value " +
                                  std::to_string(int(c[4])) + " boundary " + std::to_string(int(c[2]));
        Configure(int(c[0]), int(c[1]), int(c[2]), int(c[3]), int(c[4]), xy ? std::vector<int>{2, 3} : std::vector<int>{2});
        rp[0] = c[6];
        rp[1] = c[7];
        ScriptResult opened = Open(dir / (xy ? "profile_xy.data" : "profile.data"));
        ASSERT_EQ(opened.guard, 0) << where << opened.err;
        ASSERT_EQ(opened.err, "") << where;
        const std::vector<double>& queries = f[1];
        for (int k = 0; k < n; ++k) {
            const std::vector<double>& expected = f[2 + k];
            // The tolerance is relative to the largest expected magnitude of that output, so
            // values and derivatives of any scale share one test.
            double scale = 0.0;
            for (double v : expected) scale = std::max(scale, std::fabs(v));
            // A second derivative divides the rounding of the values by the square of the
            // knot spacing: on this profile it is good to 1e-10 of its magnitude.
            const double tolerance = c[4] == 3.0 ? 1e-10 : 1e-12;
            for (std::size_t q = 0; q < queries.size(); ++q) {
                Calc({kEvalAccepted, 0.0}, queries[q]);
                EXPECT_NEAR(u[k], expected[q], tolerance * scale)
                    << where << " output " << k + 1 << " at " << queries[q];
            }
        }
        // Each case needs a new instance, so the system is torn down and rebuilt before the next
        // Open.
        TearDown();
        MakeScriptSystem();
    }
}

TEST_F(TableFunction, OneDimensionalTablesFeedEveryOutputFromTheirValues) {
    const std::string file = Write("two.data", "# Table format: 1D\n0 1\n1 3\n2 4\n");
    // Three outputs: two on column 2 and one on column 3, which a 1D file lacks. This is a
    // warning, not a fault, and that output reads the values as well. At 0.5, linear interpolation
    // between 1 and 3 gives 2.
    Configure(1, 1, 1, 1, 1, {2, 2, 3});
    ScriptResult r = Open(file);
    EXPECT_EQ(r.guard, 0);
    EXPECT_EQ(r.err,
              "\nTrying to use column 3 for u whereas the file\n'" + file +
                  "' has only 2 columns.\nPlease check parameter 'column to use for u 3'.\nWarning in SIGFXA01 "
                  "instance 1.\n");
    Calc({kEvalAccepted, 0.5}, 0.5);
    EXPECT_EQ(u[0], 2.0);
    EXPECT_EQ(u[1], 2.0);
    EXPECT_EQ(u[2], 2.0);
}

TEST_F(TableFunction, UndeterminedFormatIsReadAsOneDimensional) {
    // With no format header the file is read as 1D with a warning; 0.25 lies a quarter of the way
    // from 1 to 3, giving 1.5.
    const std::string file = Write("plain.data", "0 1\n1 3\n");
    Configure(1, 1, 1, 1, 1, {2});
    ScriptResult r = Open(file);
    EXPECT_EQ(r.err, "\nUndetermined format in table '" + file + "'.\nAssuming 1D table.\n\nWarning in SIGFXA01 instance 1.\n");
    Calc({kEvalAccepted, 0.0}, 0.25);
    EXPECT_EQ(u[0], 1.5);
}

TEST_F(TableFunction, DerivativesThatAreAlwaysZeroWarn) {
    const std::string file = Write("t.data", "# Table format: 1D\n0 1\n1 3\n2 4\n");
    // By the warning, interpolation 3 is stairs and output value 2 its derivative: the warning
    // comes at init and the output is 0.
    Configure(3, 1, 1, 1, 2, {2});
    ScriptResult stairs = Open(file);
    EXPECT_EQ(stairs.err, "\nDerivatives are always zero with stairs interpolation.\n\nWarning in SIGFXA01 instance 1.\n");
    ScriptResult slope = Calc({kEvalAccepted, 0.0}, 0.5);
    EXPECT_EQ(slope.guard, 0);
    EXPECT_EQ(u[0], 0.0);
    // Linear interpolation with output value 3, the second derivative, is zero as well and warns
    // the same way.
    Configure(1, 1, 1, 1, 3, {2});
    EXPECT_EQ(Open(file).err, "\nSecond derivative is always zero with linear interpolation.\n\nWarning in SIGFXA01 instance 1.\n");
    Calc({kEvalAccepted, 0.0}, 0.5);
    EXPECT_EQ(u[0], 0.0);
}

TEST_F(TableFunction, BadFilesEndWithTheFatalLines) {
    const std::string ending = "\nFatal error in SIGFXA01 instance 1.\nTerminating the program.\n";
    Configure(1, 1, 1, 1, 1, {2});
    // A file that cannot be opened is fatal, but its message points at no parameter.
    ScriptResult missing = Open(dir / "absent.data");
    EXPECT_TRUE(missing.Fatal());
    EXPECT_TRUE(EndsWithText(missing.err, ending));
    EXPECT_EQ(missing.err.find("Please check"), std::string::npos) << missing.err;

    const std::string narrow = Write("narrow.data", "# Table format: XY\n0 1\n1 2\n2 5\n");
    // A two-column XY file cannot supply column 4 for the second output; unlike the 1D case, this
    // is fatal.
    Configure(1, 1, 1, 1, 1, {2, 4});
    ScriptResult columns = Open(narrow);
    EXPECT_TRUE(columns.Fatal());
    EXPECT_EQ(columns.err, "\nTrying to use column 4 for u whereas the file\n'" + narrow +
                               "' has only 2 columns.\nPlease check parameter 'column to use for u 2'." + ending);

    const std::string text = Write("text.data", "# Table format: XY\n0 1 2\n1 abc 3\n2 5 6\n");
    // A word in column 3 of a data row fails the read, and the message names that column.
    Configure(1, 1, 1, 1, 1, {3});
    ScriptResult words = Open(text);
    EXPECT_TRUE(words.Fatal());
    EXPECT_TRUE(EndsWithText(words.err, "Please check column 3 of table '" + text + "'.\n" + ending)) << words.err;

    // The second row holds a non-number; only the fatal ending is pinned.
    const std::string pairs = Write("pairs.data", "# Table format: 1D\n0 1\n1 x\n");
    Configure(1, 1, 1, 1, 1, {2});
    ScriptResult onePoint = Open(pairs);
    EXPECT_TRUE(onePoint.Fatal());
    EXPECT_TRUE(EndsWithText(onePoint.err, ending));
}

TEST_F(TableFunction, RangeFaultsComeLastAndBuildNothing) {
    const std::string file = Write("t.data", "# Table format: 1D\n0 1\n1 3\n");
    // Every mode code is out of range, and column 1001 exceeds both the file and the [1..1000]
    // limit. The column-against-file line comes first, then one range line per parameter in ip
    // order, ahead of a single fatal ending.
    Configure(4, 0, 4, 3, 0, {0, 1001}, 5, 0, 3, 3);
    ScriptResult r = Open(file);
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err,
              "\nTrying to use column 1001 for u whereas the file\n'" + file +
                  "' has only 2 columns.\nPlease check parameter 'column to use for u 2'."
              "\ninterpolation type must be in range [1..3].\n"
              "\nlinear data out of range mode must be in range [1..3].\n"
              "\ndiscontinuity handling must be in range [1..2].\n"
              "\nboundary conditions must be in range [1..3].\n"
              "\ncubic data out of range mode must be in range [1..2].\n"
              "\ncolumn to use for u 1 must be in range [1..1000].\n"
              "\ncolumn to use for u 2 must be in range [1..1000].\n"
              "\noutput value must be in range [1..3].\n"
              "\nout of range input action must be in range [1..4].\n"
              "\nstairs data out of range mode must be in range [1..2].\n"
              "\ninitialization method must be in range [1..4].\n"
              "\nFatal error in SIGFXA01 instance 1.\nTerminating the program.\n");
    // Both state cells hold -1 after the fault, in place of the -9 fill.
    EXPECT_EQ(is[0], -1);
    EXPECT_EQ(is[1], -1);
    // A negative output count is refused with only the size message.
    n = -2;
    ScriptResult size = Open(file);
    EXPECT_EQ(size.err,
              "Size of integer store array must be positive.\n\nFatal error in SIGFXA01 instance 1.\nTerminating the "
              "program.\n");
}

TEST_F(TableFunction, LeavingTheTableRangeActsAtAcceptedPoints) {
    const std::string file = Write("t.data", "# Table format: 1D\n0 1\n1 3\n2 4\n");
    struct Case {
        int action;
        int guard, exitCode;
        const char* tail;
    };
    // Action 2 warns and goes on, 3 stops with exit code 1, and 4 stops with exit code 0.
    const Case cases[] = {
        {2, 0, -1, ""},
        {3, kGuardStopped, 1, "Terminating the program.\n"},
        {4, kGuardStopped, 0, "Terminating the program.\n"},
    };
    for (const Case& c : cases) {
        // The table spans inputs 0 to 2, so 2.5 lies outside it.
        Configure(1, 2, 1, 1, 1, {2}, c.action);
        ASSERT_EQ(Open(file).err, "");
        EXPECT_EQ(Calc({kEvalAccepted, 1.0}, 1.0).err, "");
        // At a check the excursion shows only as a hard discontinuity; the message waits for the
        // accepted point.
        ScriptResult check = Calc({kEvalCheck, 2.5}, 2.5);
        EXPECT_EQ(check.err, "") << "nothing is printed away from accepted points";
        EXPECT_EQ(check.status, kDiscHard);
        ScriptResult out = Calc({kEvalAccepted, 2.5}, 2.5);
        EXPECT_EQ(out.guard, c.guard);
        EXPECT_EQ(out.exitCode, c.exitCode);
        EXPECT_EQ(out.err, std::string("\nInput data (2.5) is out of bounds in SIGFXA01 instance 1 (t=2.5).\n") + c.tail);
        if (c.action == 2) {
            // The output is 4, the last table value, while the input stays beyond 2.
            EXPECT_EQ(u[0], 4.0);
            EXPECT_EQ(Calc({kEvalAccepted, 3.0}, 3.0).err, "") << "once per excursion";
            // Coming back inside at 1.5 ends the excursion, so leaving again at -1 prints a new
            // message.
            EXPECT_EQ(Calc({kEvalAccepted, 3.5}, 1.5).err, "");
            EXPECT_EQ(Calc({kEvalAccepted, 4.0}, -1.0).err,
                      "\nInput data (-1) is out of bounds in SIGFXA01 instance 1 (t=4).\n");
        }
    }
    Configure(1, 2, 1, 1, 1, {2}, 1);
    Open(file);
    EXPECT_EQ(Calc({kEvalAccepted, 1.0}, 7.0).err, "") << "action 1 does not look";
}

}  // namespace
