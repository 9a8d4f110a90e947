// Strinit objects over expressions and grid tables: the expression test first, registered
// tables in the caller's units, axis tokens matched to the caller's names (values, pairs,
// units and derivatives in the caller's order), the checks in their order, and handles.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/data/table_store.h"
#include "runtime/system/fatal_stop.h"
#include "tables/expressions/expression.h"
#include "tables/files/table_header.h"
#include "tables/splines/cubic_spline_1d.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/splines/linear_spline_1d.h"
#include "tables/splines/linear_spline_2d.h"
#include "tables/splines/multi_spline.h"
#include "tables/strinit/strinit_support.h"
#include "tables/units/units_database.h"

namespace {

// A smooth table over (T, soc) with T on axis 1: 4 by 5 points.
const std::string kTsocHeader = "# Table format: 2D\n# axis1_token = T\n# axis2_token = soc\n";
// The first line gives the axis sizes, 4 temperatures then 5 soc values; the 20 values follow in 5
// rows of 4, one row per soc with T varying fastest. For example, T=25 and soc=0.5 is row 3,
// column 3: 3.66.
const std::string kTsocBody =
    "4 5\n"
    "-10 0 25 45\n"
    "0 0.2 0.5 0.8 1\n"
    "3.00 3.05 3.10 3.12\n"
    "3.30 3.36 3.40 3.41\n"
    "3.60 3.62 3.66 3.70\n"
    "3.85 3.90 3.93 3.95\n"
    "4.10 4.12 4.15 4.20\n";
const std::string kTsocTable = kTsocHeader + kTsocBody;

// The same arrays as `kTsocBody`, used to build a reference spline with `lsplinitnd` in the
// table's own axis order.
struct Grid2 {
    Reals x{-10, 0, 25, 45};
    Reals y{0, 0.2, 0.5, 0.8, 1};
    Reals v{3.00, 3.05, 3.10, 3.12, 3.30, 3.36, 3.40, 3.41, 3.60, 3.62,
            3.66, 3.70, 3.85, 3.90, 3.93, 3.95, 4.10, 4.12, 4.15, 4.20};
};

// Comparisons use `EXPECT_EQ` on doubles, so the object must reproduce `expinit`'s results
// exactly, for the value, each first derivative and one second derivative.
TEST_F(StrinitTest, ExpressionLawsEqualTheExpressionItself) {
    const std::string law = "3.2*exp(-1500/(Temp+273.15))+0.01*soc-I*0.002+max(soc,0.3)";
    const int h = Make(law, {"soc", "Temp", "I"});
    ASSERT_GE(h, 0);
    EXPECT_EQ(vexstrtype(const_cast<int*>(&h)), kStrinitExpression);
    ExpressStructure* r = GetExpressStructure(h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->inputCount, 3);
    // An expression object reports table kind -1.
    EXPECT_EQ(r->tableKind, -1);
    NameList names({"soc", "Temp", "I"});
    int direct = expinit(law.c_str(), 3, names.data());
    for (const Reals& x : {Reals{0.2, 25.0, 1.5}, Reals{0.9, -5.0, -30.0}}) {
        double e = 0.0;
        Reals copy = x;
        ASSERT_EQ(expeval(&direct, copy.data(), &e), 1);
        EXPECT_EQ(Value(h, x), e);
        for (int d = 1; d <= 3; ++d) {
            ASSERT_EQ(expevald(&direct, &d, copy.data(), &e), 1);
            EXPECT_EQ(First(h, d, x), e);
        }
        // Both directions are 2, so this is the second derivative along Temp twice.
        int pair[2] = {2, 2};
        ASSERT_EQ(expevald2(&direct, pair, copy.data(), &e), 1);
        EXPECT_EQ(Second(h, 2, 2, x), e);
    }
    // The argument-list forms.
    double soc = 0.2, temp = 25.0, current = 1.5, out = 0.0, slope = 0.0;
    // The argument-list forms take one pointer per input, then the output pointer (after the
    // direction for the derivative form).
    int handle = h, direction = 1;
    EXPECT_EQ(strevalv(&handle, &soc, &temp, &current, &out), 1);
    EXPECT_EQ(out, Value(h, {soc, temp, current}));
    EXPECT_EQ(strevalvd(&handle, &direction, &soc, &temp, &current, &slope), 1);
    EXPECT_EQ(slope, First(h, 1, {soc, temp, current}));
    EXPECT_EQ(TakeErrors(), "");
}

// A file named exactly like the text exists, yet the text parses as an expression, so the value is
// the input itself.
TEST_F(StrinitTest, ATextThatParsesIsNeverLookedUpAsAFile) {
    Write("soc", "# Table format: 1D\n0 1\n1 2\n");
    const int h = Make("soc", {"soc"});
    ASSERT_GE(h, 0);
    EXPECT_EQ(vexstrtype(const_cast<int*>(&h)), kStrinitExpression);
    EXPECT_EQ(Value(h, {7.5}), 7.5);
    // The check entry agrees: an expression, a table, nothing.
    NameList names({"soc"});
    int one = 1;
    // `strinitcheck` returns 0 for an expression, 1 for a readable table file and -1 for neither.
    EXPECT_EQ(strinitcheck("soc*2", names.data(), &one), 0);
    EXPECT_EQ(strinitcheck("soc", names.data(), &one), 0);
    Write("table.data", "# Table format: 1D\n0 1\n1 2\n");
    EXPECT_EQ(strinitcheck("table.data", names.data(), &one), 1);
    EXPECT_EQ(strinitcheck("missing.data", names.data(), &one), -1);
}

TEST_F(StrinitTest, ExpressionsTakeAtMost512NamesAndTheirDiscontinuityFlag) {
    std::vector<std::string> names;
    // Builds the names v0 to v512, one more than the limit.
    for (int i = 0; i < 513; ++i) names.push_back(std::string(1, 'v') += std::to_string(i));
    EXPECT_EQ(Make("v0+v512", names), -1);
    EXPECT_EQ(TakeErrors(), "\nError in strinit(u): the number of variables in the expression is limited to 512.\n");
    // With 512 names the same kind of expression is accepted.
    names.pop_back();
    Settings s;
    s.discontinuity = 1;
    const int h = Make("v0+v511", names, s);
    ASSERT_GE(h, 0);
    // All ones except v511=2.5, so v0+v511 = 1+2.5 = 3.5.
    Reals x(512, 1.0);
    x[511] = 2.5;
    EXPECT_EQ(Value(h, x), 3.5);
    // Flag 0 switches the expression's own reports off; 1 leaves them on.
    const int quiet = Make("abs(v0)", {"v0"});
    ExpressionTable* table = GetBinaryTreeRegistry();
    // The registry is indexed by the structure's `objectHandle`; the flag passed at creation ends
    // up in `handleDiscontinuity`.
    EXPECT_EQ(table->items[GetExpressStructure(quiet)->objectHandle].handleDiscontinuity, 0);
    EXPECT_EQ(table->items[GetExpressStructure(h)->objectHandle].handleDiscontinuity, 1);
}

// The model's road: a registered 2-D table without tokens, VEX unset and no file, asked
// in the units it has, is the grid spline of the same arrays bit for bit, and no units
// file is read.
TEST_F(StrinitTest, RegisteredTableEqualsTheGridSplineOfItsArrays) {
    // x runs from 0 to 100 in steps of 2 (51 points), y has 3 temperatures, and `data` holds 51*3
    // values.
    std::vector<double> x(51), y = {0, 25, 45}, data(51 * 3);
    for (int i = 0; i < 51; ++i) x[i] = 2 * i;
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = 3.0 + 0.02 * static_cast<double>(i % 51) + 0.001 * std::sin(static_cast<double>(i));
    // The registry takes all axes in one array, the first axis's points followed by the second's.
    std::vector<double> axes(x);
    axes.insert(axes.end(), y.begin(), y.end());
    const int sizes[] = {51, 3};
    UnitList registered({"V", "%", "degC"});
    // The path refers to VEX, which is unset here, so the object can only come from the registry
    // entry just made.
    const char* path = "$VEX/libess/data/NMCCHE40/OCV.data";
    rtablend_register(path, 2, sizes, axes.data(), data.data(), registered.data());

    for (int type = 1; type <= 3; ++type) {
        Settings s;
        s.interpolation = type;
        s.dimension = 2;
        // Type 1 uses indicator 1 on every end, the others use 2 on the second axis; the reference
        // spline below gets the same values.
        s.indicators = type == 1 ? Ints{1, 1, 1, 1} : Ints{1, 1, 2, 2};
        s.modes = {1, 1, 1, 1};
        s.units = {"V", "%", "degC"};
        const int h = Make(path, {"soc", "Temp"}, s);
        ASSERT_GE(h, 0) << TakeErrors();
        EXPECT_EQ(dimension, 2);
        double* ax[2] = {x.data(), y.data()};
        int d = 2, lock = 0;
        int points[2] = {51, 3};
        int ind[4] = {1, 1, type == 1 ? 1 : 2, type == 1 ? 1 : 2}, modes[4] = {1, 1, 1, 1};
        double ends[4] = {0, 0, 0, 0};
        // The reference spline is built directly from the same arrays with the entry matching the
        // interpolation type.
        int direct = type == 1   ? csplinitnd(&d, points, ax, data.data(), ind, &lock)
                     : type == 2 ? lsplinitnd(&d, points, ax, data.data(), ind, &lock)
                                 : splinitnd(&d, points, ax, data.data(), ind, ends, modes, &lock);
        ASSERT_GE(direct, 0);
        // (-3, 60) lies outside both axes, so the boundary indicators are compared as well as the
        // interior.
        for (const Reals& p : {Reals{37.3, 12.0}, Reals{0.0, 0.0}, Reals{99.5, 44.9}, Reals{-3.0, 60.0}}) {
            Reals q = p;
            double e = 0.0;
            ASSERT_EQ(spleval(&direct, q.data(), &e), 1);
            EXPECT_EQ(Value(h, p), e);
            // For type 1 only values are compared.
            if (type == 1) continue;
            for (int k = 1; k <= 2; ++k) {
                ASSERT_EQ(splevald(&direct, &k, q.data(), &e), 1);
                EXPECT_EQ(First(h, k, p), e);
            }
            int pair[2] = {1, 2};
            ASSERT_EQ(splevald2(&direct, pair, q.data(), &e), 1);
            EXPECT_EQ(Second(h, 1, 2, p), e);
        }
    }
    // Nothing converted (the path's unknown variable is named, as for any path with one).
    EXPECT_EQ(Captured().all.find("Converted"), std::string::npos);
    EXPECT_EQ(Captured().err.find("strinit"), std::string::npos);
    // Units match the registered ones, so the units database is never loaded.
    EXPECT_EQ(GetUnitsDatabase(), nullptr);
}

// A table whose tokens list its axes in another order than the caller's names: the object
// takes the caller's order everywhere, and its derivatives are along the inputs named.
TEST_F(StrinitTest, TokensReorderTheCallersInputs) {
    Write("tsoc.data", kTsocTable);
    Grid2 g;
    double* ax[2] = {g.x.data(), g.y.data()};
    int d = 2, lock = 0, points[2] = {4, 5};
    int ind[4] = {1, 1, 1, 1};
    // The reference is built in the table's axis order (T, soc), while the object below is asked
    // for (soc, T).
    const int direct = lsplinitnd(&d, points, ax, g.v.data(), ind, &lock);
    ASSERT_GE(direct, 0);

    const int h = Make("tsoc.data", {"soc", "T"});
    ASSERT_GE(h, 0) << TakeErrors();
    ExpressStructure* r = GetExpressStructure(h);
    // Caller input 0 (soc) maps to table axis 1 and caller input 1 (T) to table axis 0.
    ASSERT_EQ(r->permutationLength, 2);
    EXPECT_EQ(r->permutation[0], 1);
    EXPECT_EQ(r->permutation[1], 0);
    auto table = [&](double T, double soc) {
        double e = 0.0, p[2] = {T, soc};
        EXPECT_EQ(spleval(&const_cast<int&>(direct), p, &e), 1);
        return e;
    };
    auto tableSlope = [&](int axis, double T, double soc) {
        double e = 0.0, p[2] = {T, soc};
        EXPECT_EQ(splevald(&const_cast<int&>(direct), &axis, p, &e), 1);
        return e;
    };
    // Caller order is (soc, T), so {0.5, 25} is the table at T=25, soc=0.5, which is 3.66.
    EXPECT_EQ(Value(h, {0.5, 25.0}), table(25.0, 0.5));
    EXPECT_NEAR(Value(h, {0.5, 25.0}), 3.66, 1e-15);
    EXPECT_EQ(Value(h, {0.35, 12.0}), table(12.0, 0.35));
    // Direction 1 is the caller's first input, soc.
    EXPECT_EQ(First(h, 1, {0.35, 12.0}), tableSlope(2, 12.0, 0.35));
    EXPECT_EQ(First(h, 2, {0.35, 12.0}), tableSlope(1, 12.0, 0.35));
    EXPECT_NE(First(h, 1, {0.35, 12.0}), First(h, 2, {0.35, 12.0}));
    // The table's pair (2,1) is the caller's pair (1,2) after the swap.
    int pair[2] = {2, 1};
    double e = 0.0, p[2] = {12.0, 0.35};
    ASSERT_EQ(splevald2(&const_cast<int&>(direct), pair, p, &e), 1);
    EXPECT_EQ(Second(h, 1, 2, {0.35, 12.0}), e);

    // Three names for a two-axis table: the third is ignored, its derivative is 0.
    const int three = Make("tsoc.data", {"I", "T", "soc"});
    ASSERT_GE(three, 0) << TakeErrors();
    EXPECT_EQ(dimension, 2);
    EXPECT_EQ(GetExpressStructure(three)->inputCount, 2);
    EXPECT_EQ(Value(three, {99.0, 12.0, 0.35}), table(12.0, 0.35));
    // Every derivative along the dropped input is exactly 0.
    EXPECT_EQ(First(three, 1, {99.0, 12.0, 0.35}), 0.0);
    // Direction 3 is soc, which is the table's axis 2.
    EXPECT_EQ(First(three, 3, {99.0, 12.0, 0.35}), tableSlope(2, 12.0, 0.35));
    EXPECT_EQ(Second(three, 1, 3, {99.0, 12.0, 0.35}), 0.0);
    // A direction that names no input is refused by the spline.
    double out = 0.0;
    int bad = 4;
    Reals q{99.0, 12.0, 0.35};
    int handle = three;
    // The refusal message comes from the spline's derivative entry, not from strinit.
    EXPECT_EQ(strevald(&handle, &bad, q.data(), &out), 0);
    EXPECT_EQ(TakeErrors(), "\n\nCall to splevald with invalid direction 4\n");
}

// The argument-list forms take one pointer per name the caller gave, also when the table
// uses fewer: the value goes to the pointer after the last name, the inputs stay as they are.
TEST_F(StrinitTest, ArgumentListFormsTakeEveryNameTheCallerGave) {
    Write("tsoc.data", kTsocTable);
    const int h = Make("tsoc.data", {"I", "T", "soc"});
    ASSERT_GE(h, 0) << TakeErrors();
    ASSERT_EQ(GetExpressStructure(h)->inputCount, 2);
    for (const Reals& x : {Reals{99.0, 12.0, 0.35}, Reals{-4.0, 25.0, 0.5}, Reals{0.0, 40.0, 0.9}}) {
        // One variable per name the caller gave, including I, which the table ignores.
        double current = x[0], temp = x[1], soc = x[2];
        double value = -12345.0, slope = -12345.0;
        int handle = h, direction = 3;
        EXPECT_EQ(strevalv(&handle, &current, &temp, &soc, &value), 1);
        EXPECT_EQ(value, Value(h, x));
        EXPECT_EQ(strevalvd(&handle, &direction, &current, &temp, &soc, &slope), 1);
        EXPECT_EQ(slope, First(h, 3, x));
        // Direction 1 is I, which the table ignores, so the slope is 0.
        direction = 1;
        EXPECT_EQ(strevalvd(&handle, &direction, &current, &temp, &soc, &slope), 1);
        EXPECT_EQ(slope, 0.0);
        // The evaluation leaves the input variables unchanged.
        EXPECT_EQ(current, x[0]);
        EXPECT_EQ(temp, x[1]);
        EXPECT_EQ(soc, x[2]);
    }
    EXPECT_EQ(TakeErrors(), "");
}

// Units and end settings follow the table's axis order too.
TEST_F(StrinitTest, UnitsAndPairsFollowTheTokens) {
    // The table is stored in V, degC and a fraction, while the caller asks for V, percent and K,
    // so both inputs are converted.
    Write("VEX.units", kTestUnitsFile);
    Write("tsoc.data", kTsocHeader + "# table_unit = V\n# axis1_unit = degC\n# axis2_unit = fraction\n" + kTsocBody);
    Settings s;
    s.units = {"V", "percent", "K"};
    // Given in caller order: soc's pair is 2,2 and T's pair is 1,1; the reference below lists the
    // same settings in the table's order (T, soc).
    s.indicators = {2, 2, 1, 1};  // soc held at its ends, T extrapolated
    const int h = Make("tsoc.data", {"soc", "T"}, s);
    ASSERT_GE(h, 0) << TakeErrors();
    Grid2 g;
    double* ax[2] = {g.x.data(), g.y.data()};
    int d = 2, lock = 0, points[2] = {4, 5};
    int ind[4] = {1, 1, 2, 2};
    const int direct = lsplinitnd(&d, points, ax, g.v.data(), ind, &lock);
    auto table = [&](double T, double soc) {
        double e = 0.0, p[2] = {T, soc};
        int hd = direct;
        EXPECT_EQ(spleval(&hd, p, &e), 1);
        return e;
    };
    // 50 percent is 0.5 and 298.15 K is 25 degC, so the value is the grid point 3.66.
    EXPECT_NEAR(Value(h, {50.0, 298.15}), 3.66, 1e-12);
    // Beyond soc's end the value is held; beyond T's the slope goes on.
    EXPECT_NEAR(Value(h, {130.0, 298.15}), table(25.0, 1.3), 1e-12);
    // 340 K is 66.85 degC, past T's end of 45; the last slope continues, so the result differs
    // from the value at 45.
    EXPECT_NEAR(Value(h, {50.0, 340.0}), table(66.85, 0.5), 1e-12);
    EXPECT_NE(Value(h, {50.0, 340.0}), table(45.0, 0.5));
}

TEST_F(StrinitTest, ChecksComeInTheirOrder) {
    Write("tsoc.data", kTsocTable);
    // `half` has only the first token, `empty` has an empty second token, `twice` repeats T, and
    // `plain` has no tokens.
    Write("half.data", "# Table format: 2D\n# axis1_token = T\n2 2\n0 1\n0 1\n1 2 3 4\n");
    Write("empty.data", "# Table format: 2D\n# axis1_token = T\n# axis2_token = \n2 2\n0 1\n0 1\n1 2 3 4\n");
    Write("twice.data", "# Table format: 2D\n# axis1_token = T\n# axis2_token = T\n2 2\n0 1\n0 1\n1 2 3 4\n");
    Write("plain.data", "# Table format: 2D\n2 2\n0 1\n0 1\n1 2 3 4\n");
    struct Case {
        std::string file;
        std::vector<std::string> names;
        int dimension;
        int flag;
        std::string message;
    };
    // Each case breaks exactly one check with the earlier checks passing, so the message shows
    // which check runs where. Dimension 0 is refused rather than taken from the file, name
    // matching is case-sensitive, and an empty name list for a tokened table is refused without a
    // message.
    const Case cases[] = {
        {"tsoc.data",
         {"soc"},
         -1,
         0,
         "\nError in strinit(u): table dimension (2) does not correspond to number of tokens (1).\n"},
        {"tsoc.data",
         {"soc", "T"},
         3,
         0,
         "\nError in strinit(u): table dimension (2) does not correspond to input value (dim=3).\n"},
        {"tsoc.data",
         {"soc", "T"},
         0,
         0,
         "\nError in strinit(u): table dimension (2) does not correspond to input value (dim=0).\n"},
        {"tsoc.data", {"soc", "T"}, 2, 2, "\nError in strinit(u): discontinuity flag must be in range [0,1].\n"},
        {"half.data", {"soc", "T"}, 2, 0, "\nError in strinit(u): token 2 is missing from table.\n"},
        {"empty.data", {"soc", "T"}, 2, 0, "\nError in strinit(u): token 2 is missing from table.\n"},
        {"tsoc.data", {"soc"}, 2, 0, "\nError in strinit(u): the second list is too small.\n"},
        {"twice.data", {"T", "T"}, 2, 0, "\nError in strinit(u): The token 'T' appears twice in the list.\n"},
        {"tsoc.data", {"T", "x", "T"}, 2, 0, "\nError in strinit(u): The token 'T' appears twice in the list.\n"},
        {"tsoc.data", {"Soc", "T"}, 2, 0, "\nError in strinit(u): The token 'soc' belongs to one list only.\n"},
        {"tsoc.data", {}, 2, 0, ""},
    };
    for (const Case& c : cases) {
        Settings s;
        s.dimension = c.dimension;
        s.discontinuity = c.flag;
        EXPECT_EQ(Make(c.file, c.names, s), -1) << c.file;
        EXPECT_EQ(TakeErrors(), c.message) << c.file;
    }
    // A negative dimension other than -1 takes the file's.
    Settings s;
    // Because `plain.data` has no tokens, a single name is accepted even though the table has two
    // axes.
    s.dimension = -5;
    EXPECT_GE(Make("plain.data", {"a"}, s), 0);
    EXPECT_EQ(dimension, 2);
    // Without tokens the names are not matched at all.
    EXPECT_GE(Make("plain.data", {}, s), 0);
    // Only the two objects from `plain.data` exist; every refused case created nothing.
    EXPECT_EQ(ExpressStructureCount(), 2);
}

TEST_F(StrinitTest, KindsWithoutAnObject) {
    Write("xy.data", "# Table format: XY\n1 2\n3 4\n");
    Write("zero.data", "# Table format: 0D\n1\n2\n");
    Write("lines.data", "# Table format: MULTILINES\nabc\n");
    Write("odd.data", "# Table format: 2D\n# axis3_unit = V\n2 2\n0 1\n0 1\n1 2 3 4\n");
    // `bad.data` declares 2 by 3 points, but its second axis 0, 1, 0.5 does not increase.
    Write("bad.data", "# Table format: 2D\n2 3\n0 1\n0 1 0.5\n1 2 3 4 5 6\n");
    EXPECT_EQ(Make("xy.data", {"a", "b"}), -1);
    EXPECT_EQ(TakeErrors(), "\nError in strinit(u): XY table format not handled yet.\n");
    EXPECT_EQ(Make("zero.data", {"a"}), -1);
    // The 0D and MULTILINES formats are refused without any message.
    EXPECT_EQ(Make("lines.data", {"a"}), -1);
    EXPECT_EQ(TakeErrors(), "");
    EXPECT_EQ(Make("odd.data", {"a", "b"}), -1);
    EXPECT_EQ(TakeErrors(),
              "\nTrying to set axis 3 unit on table having only 2 axes.\n"
              "\nCheck header of file 'odd.data'.\n"
              "\nError in strinit(u): unable to determine table format.\n");
    // A table that cannot be a spline: the spline's reason, then strinit's two lines.
    EXPECT_EQ(Make("bad.data", {"a", "b"}), -1);
    const std::string errors = TakeErrors();
    EXPECT_NE(
        errors.find("\nError in strinit(u): unable to create spline.\n\nPlease check data from file 'bad.data'\n"),
        std::string::npos)
        << errors;
    Settings s;
    // An interpolation type outside 1 to 3: `zero.data` is refused silently, and `one.data` gets
    // the spline's message followed by strinit's.
    s.interpolation = 4;
    EXPECT_EQ(Make("zero.data", {"a"}, s), -1);
    Write("one.data", "# Table format: 1D\n0 1\n1 2\n");
    EXPECT_EQ(Make("one.data", {"a"}, s), -1);
    EXPECT_EQ(TakeErrors(),
              "\nAllowed values for interpolation type are 1,2 or 3.\n"
              "\nError in strinit(u): unable to create spline.\n\nPlease check data from file 'one.data'\n");
    EXPECT_EQ(ExpressStructureCount(), 0);
}

TEST_F(StrinitTest, ANameThatIsNeitherExpressionNorFile) {
    // The text is parsed quietly, then tried as a file, then parsed again with messages; the
    // expected text follows that order.
    EXPECT_EQ(Make("2*(a", {"a"}), -1);
    // The quiet parse still names its bracket fault; the second parse is the one meant to.
    EXPECT_EQ(TakeErrors(),
              "\n\nString has missing right brackets\n2*(a\n\n"
              "\nImpossible to open file '2*(a'.\n"
              "\nError in strinit(u): unable to open file '2*(a'.\n"
              "\n\nString has missing right brackets\n2*(a\n\n"
              "\nError in strinit(u): unable to interpret the string '2*(a' as an expression or a filename.\n");
}

TEST_F(StrinitTest, HandlesAreReusedAndCheckedAtEveryEntry) {
    Write("plain.data", "# Table format: 2D\n2 2\n0 1\n0 1\n1 2 3 4\n");
    const int a = Make("x+1", {"x"});
    const int b = Make("plain.data", {"x", "y"});
    // Handles are given out from 0 in creation order.
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    int handle = a;
    EXPECT_EQ(vexstrfree(&handle), 1);
    EXPECT_EQ(vexstrtype(&handle), kStrinitFree);
    // The freed record reads as no object at all.
    EXPECT_EQ(vexstrfree(&handle), 0);
    double out = 7.0;
    Reals x{1.0, 2.0};
    // A failed evaluation leaves the output at its earlier value, 7.0.
    EXPECT_EQ(streval(&handle, x.data(), &out), 0);
    EXPECT_EQ(out, 7.0);
    EXPECT_EQ(TakeErrors(),
              "Call to vexstrfree with undefined structure (index=0).\n"
              "\n\nCall to rsmeval with invalid index -1\n");
    // The next creation takes the freed place; tables free through their spline.
    EXPECT_EQ(Make("y*2", {"y"}), 0);
    handle = b;
    // The spline handle is read before the free, because the freed record no longer gives it.
    const int spline = GetExpressStructure(b)->objectHandle;
    EXPECT_EQ(vexstrfree(&handle), 1);
    EXPECT_EQ(FindNdSpline(spline), nullptr);

    // Only handles 0 and 1 exist, so 2 is invalid for every entry.
    int bad = 2, direction = 1;
    int directions[2] = {1, 1};
    EXPECT_EQ(streval(&bad, x.data(), &out), 0);
    EXPECT_EQ(strevalv(&bad, &x[0], &out), 0);
    EXPECT_EQ(strevald(&bad, &direction, x.data(), &out), 0);
    EXPECT_EQ(strevalvd(&bad, &direction, &x[0], &out), 0);
    EXPECT_EQ(strevald2(&bad, directions, x.data(), &out), 0);
    EXPECT_EQ(vexstrfree(&bad), 0);
    // `vexstrtype` returns -2 for an invalid index.
    EXPECT_EQ(vexstrtype(&bad), -2);
    EXPECT_EQ(out, 7.0);
    const std::string second = "No expression structure or spline has been created with this index\n";
    EXPECT_EQ(TakeErrors(), "Call to streval with an invalid index 2\n" + second +
                                "Call to strevalv with an invalid index 2\n" + second +
                                "Call to strevald with an invalid index 2\n" + second +
                                "Call to strevalvd with an invalid index 2\n" + second +
                                "Call to strevald2 with an invalid index 2\n" + second +
                                "Call to vexstrfree with an invalid index 2\n"
                                "No expression structure or spline has been created with this index.\n"
                                "Call to vexstrtype with an invalid index 2\n" +
                                second);
    // The end of the run drops the table; the next run numbers from 0 again.
    VexcallAtEnd(0);
    EXPECT_EQ(ExpressStructureCount(), 0);
}

}  // namespace

namespace {

// A T1D table in two blocks, each a level followed by its point count and points. Level 20 has
// (0,2), (1,4), (2,8) and level 10 has (0,1), (1,2), (2,4); token x is along the curves and y is
// the level.
const char kT1D[] =
    "# Table format: T1D\n"
    "# axis1_token = x\n"
    "# axis2_token = y\n"
    "20 3\n0 2\n1 4\n2 8\n"
    "10 3\n0 1\n1 2\n2 4\n";

TEST_F(StrinitTest, T1DTablesTakeTheirSettingsFromTheFirstTwoInputs) {
    Write("t1d.data", kT1D);
    Settings s;
    s.interpolation = 3;
    // In the caller's order, y then x: y's pair gives top 1 and bottom 2; x's the cubic ends
    // (a slope of 0.25 on the left, natural on the right) and, as modes, the tangent below
    // and the cubic above.
    s.indicators = {1, 2, 2, 1};
    s.modes = {7, 7, 1, 2};
    s.ends = {7.0, 7.0, 0.25, 9.0};
    s.discontinuity = 1;
    // The permutation maps caller input 0 (y) to table axis 1.
    const int h = Make("t1d.data", {"y", "x"}, s);  // the caller names y first
    ASSERT_GE(h, 0) << TakeErrors();
    const ExpressStructure* r = GetExpressStructure(h);
    EXPECT_EQ(r->tableKind, kTableT1D);
    EXPECT_EQ(r->permutation[0], 1);
    const MultiSpline& m = GetMultiSplineTable()->records[r->objectHandle];
    EXPECT_EQ(m.top, 1);
    EXPECT_EQ(m.bottom, 2);
    // `splineType` is 1 for cubic curves; the linear family below has 0.
    EXPECT_EQ(m.splineType, 1);
    const CubicSpline& curve = GetCubicSplineTable()->records[m.handles[0]];
    EXPECT_EQ(curve.leftExtrapolation, 1);
    EXPECT_EQ(curve.rightExtrapolation, 2);
    int spline = m.handles[0];
    double at = 0.0;
    // The slope at the left end equals the end value 0.25 given for x.
    EXPECT_NEAR(getspd(&spline, &at), 0.25, 1e-15);
    // At x=1 level 10 gives 2 and level 20 gives 4, so y=15 gives 3 and d/dy = (4-2)/10 = 0.2.
    EXPECT_EQ(Value(h, {15.0, 1.0}), 3.0);
    EXPECT_EQ(First(h, 1, {15.0, 1.0}), 0.2);  // d/dy across levels 10 and 20
    // y=5 is below level 10, and bottom 2 uses level 10's curve alone, so the value is 2 and the
    // slope is 0.
    EXPECT_EQ(Value(h, {5.0, 1.0}), 2.0);      // bottom 2: the lowest curve alone
    EXPECT_EQ(First(h, 1, {5.0, 1.0}), 0.0);
    double v = 5.0;
    int pair[2] = {1, 2}, handle = h;
    Reals x{15.0, 1.0};
    // The refusal sets the output to 0 instead of leaving it.
    EXPECT_EQ(strevald2(&handle, pair, x.data(), &v), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(TakeErrors(), "Second derivative not implemented for T1D table.\n");
    // Linear curves for the other types, x out of range by the boundary indicators.
    Settings linear;
    linear.interpolation = 2;
    // In caller order (x, y): x's pair is 2,2, which holds x at its ends, and y's pair is 1,1.
    linear.indicators = {2, 2, 1, 1};
    const int g = Make("t1d.data", {"x", "y"}, linear);
    ASSERT_GE(g, 0) << TakeErrors();
    EXPECT_EQ(GetMultiSplineTable()->records[GetExpressStructure(g)->objectHandle].splineType, 0);
    // x=-5 is held at level 10's first point, value 1.
    EXPECT_EQ(Value(g, {-5.0, 10.0}), 1.0);
    // At x=1 the levels give 2 and 4; y=30 continues the slope 0.2 beyond level 20: 4 + 10*0.2 =
    // 6.
    EXPECT_EQ(Value(g, {1.0, 30.0}), 6.0);
    // Freeing the object frees its curves.
    handle = g;
    const int family = GetExpressStructure(g)->objectHandle;
    EXPECT_EQ(vexstrfree(&handle), 1);
    EXPECT_EQ(GetMultiSplineTable()->records[family].levels, nullptr);
}

TEST_F(StrinitTest, T3DTablesAndTheirDerivatives) {
    Write("t3d.data",
          "# Table format: T3D\n"
          "0 2\n10 2\n0 1\n1 2\n20 2\n0 3\n1 4\n"
          "1 2\n10 2\n0 11\n1 12\n20 2\n0 13\n1 14\n");
    // Two outer slices (z=0 and z=1), each holding levels 10 and 20 of two-point curves; with no
    // tokens the names go in caller order.
    const int h = Make("t3d.data", {"x", "y", "z"});
    ASSERT_GE(h, 0) << TakeErrors();
    EXPECT_EQ(dimension, 3);
    // At z=0 and x=0.5 the levels give 1.5 and 3.5, so y=15 gives 2.5. The z=1 slice gives 12.5,
    // so the value is 7.5, and the derivatives along x, y and z are 1, 2/10 and 10.
    EXPECT_EQ(Value(h, {0.5, 15.0, 0.5}), 7.5);
    EXPECT_EQ(First(h, 1, {0.5, 15.0, 0.5}), 1.0);
    EXPECT_EQ(First(h, 2, {0.5, 15.0, 0.5}), 0.2);
    EXPECT_EQ(First(h, 3, {0.5, 15.0, 0.5}), 10.0);
    double v = 5.0;
    int handle = h, four = 4;
    Reals x{0.5, 15.0, 0.5};
    // Direction 4 is refused and the output is set to 0.
    EXPECT_EQ(strevald(&handle, &four, x.data(), &v), 0);
    EXPECT_EQ(v, 0.0);
    int pair[2] = {1, 1};
    EXPECT_EQ(strevald2(&handle, pair, x.data(), &v), 0);
    EXPECT_EQ(TakeErrors(), "Second derivative not implemented for T3D table.\n");
    EXPECT_EQ(vexstrfree(&handle), 1);
    // Only one z slice, where at least two are needed.
    Write("flat.data", "# Table format: T3D\n0 1\n10 2\n0 1\n1 2\n");
    EXPECT_EQ(Make("flat.data", {"x", "y", "z"}), -1);
    EXPECT_EQ(TakeErrors(),
              "\n\nFor multiple splines there must be at least 2 splines in the z-direction!\n\n"
              "\nError in strinit(u): unable to create 3D multi 1D spline.\n");
    Write("one.data", "# Table format: T1D\n10 2\n0 1\n1 2\n");
    EXPECT_EQ(Make("one.data", {"x", "y"}), -1);
    EXPECT_EQ(TakeErrors(),
              "\n\nFor multiple splines there must be at least 2 splines!\n\n"
              "\nError in strinit(u): unable to create multi 1D spline.\n");
    Write("none.data", "# Table format: T1D\n# nothing\n");
    EXPECT_EQ(Make("none.data", {"x", "y"}), -1);
    // A file with no data lines is refused without a message.
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(StrinitTest, ResponseSurfacesWithOneResponseOnly) {
    const std::string head = "Type of RSM: Second Order Response Surface\n2 factor(s):\na\nb\n";
    const std::string matrix = "START\n0; 1; 0\n0; 0; 1\n0; 0; 0\n";
    Write("one.rsm", head + "1 response variable(s):\ny\n" + matrix);
    Write("two.rsm", head + "2 response variable(s):\ny\nz\n" + matrix + matrix);
    // Names are not matched for a response surface; the two factors become the two inputs.
    const int h = Make("one.rsm", {"whatever", "names"});
    ASSERT_GE(h, 0) << TakeErrors();
    EXPECT_EQ(GetExpressStructure(h)->inputCount, 2);
    // The values expected at (2, 3) agree with a + a*b: value 8, slope along b equal to a=2, and
    // mixed second derivative 1.
    EXPECT_EQ(Value(h, {2.0, 3.0}), 2.0 + 2.0 * 3.0);
    EXPECT_EQ(First(h, 2, {2.0, 3.0}), 2.0);
    EXPECT_EQ(Second(h, 1, 2, {2.0, 3.0}), 1.0);
    Settings s;
    s.dimension = 3;
    EXPECT_EQ(Make("one.rsm", {"a", "b", "c"}, s), -1);
    EXPECT_EQ(Make("two.rsm", {"a", "b"}), -1);
    const std::string errors = TakeErrors();
    EXPECT_NE(errors.find("\nError in strinit(u): table dimension does not correspond to input value (3 and 2).\n"
                          "\nPlease check data from file 'one.rsm'\n"),
              std::string::npos);
    EXPECT_NE(errors.find("\nError in strinit(u): rsm table contains 2 outputs. Only one output allowed.\n"
                          "\nPlease check data from file 'two.rsm'\n"),
              std::string::npos);
    Write("bad.rsm", "Type of RSM: order : 3\n1 factor(s):\nx\n1 response variable(s):\ny\nSTART\n1\n");
    EXPECT_EQ(Make("bad.rsm", {"x"}), -1);
    EXPECT_EQ(TakeErrors(), "\nAn error occurs while reading quadratic matrix in 'bad.rsm'.\n");
}

TEST_F(StrinitTest, InterpretExpressionObjects) {
    NameList names({"T", "p"});
    // An expression of one or two inputs.
    const int e = InterpretExpression("2*T+p", 2, names.data(), 1, 1, 1, 1);
    ASSERT_GE(e, 0);
    EXPECT_EQ(ComputeExpression(e, 3.0, 4.0), 10.0);
    EXPECT_EQ(Value(e, {3.0, 4.0}), 10.0);
    // A 1D file: a linear spline with its two ends.
    Write("line.data", "# Table format: 1D\n0 1\n1 3\n2 4\n");
    const int l = InterpretExpression("line.data", 1, names.data(), 2, 1, 1, 1);
    ASSERT_GE(l, 0) << TakeErrors();
    EXPECT_EQ(Captured().out,
              "\nInterpretExpression> Try to read the file line.data\n"
              "\nNumber of x-y pairs read from file line.data : 3\n\n"
              "InterpretExpression> read 3 value-pairs from 1D file line.data\n");
    EXPECT_EQ(ComputeExpression(l, 0.5, 0.0), 2.0);
    // The line is (0,1), (1,3), (2,4): left of 0 the value is held at 1, and right of 2 the last
    // slope continues, 4+1 = 5.
    EXPECT_EQ(ComputeExpression(l, -1.0, 0.0), 1.0);
    EXPECT_EQ(ComputeExpression(l, 3.0, 0.0), 5.0);
    // A 2D file: a two-dimensional linear spline.
    Write("map.data", "# Table format: 2D\n2 2\n0 1\n0 10\n0 1 10 11\n");
    const int m = InterpretExpression("map.data", 2, names.data(), 1, 1, 1, 1);
    ASSERT_GE(m, 0) << TakeErrors();
    // The grid has corners 0, 1, 10 and 11, so (0.5, 5) gives 5.5.
    EXPECT_EQ(ComputeExpression(m, 0.5, 5.0), 5.5);
    // A T1D file: a family of linear curves, its top and bottom from the last two.
    Write("family.data", kT1D);
    const int f = InterpretExpression("family.data", 2, names.data(), 1, 1, 2, 2);
    ASSERT_GE(f, 0) << TakeErrors();
    EXPECT_EQ(ComputeExpression(f, 1.0, 15.0), 3.0);
    // At x=1 levels 10 and 20 give 2 and 4; y=50 lies above the top, which is held here, so the
    // value is 4.
    EXPECT_EQ(ComputeExpression(f, 1.0, 50.0), 4.0);
    // Objects of InterpretExpression are evaluated by ComputeExpression only.
    TakeErrors();
    double v = 9.0;
    int handle = l, one = 1;
    Reals x{0.5, 0.0};
    EXPECT_EQ(streval(&handle, x.data(), &v), 0);
    EXPECT_EQ(strevald(&handle, &one, x.data(), &v), 0);
    EXPECT_EQ(v, 9.0);
    EXPECT_EQ(TakeErrors(),
              "Call to streval with an object of InterpretExpression (index 1): use ComputeExpression.\n"
              "Call to strevald with an object of InterpretExpression (index 1): use ComputeExpression.\n");
    // They free through their families; a two-dimensional spline stays to the end of the run.
    const int spline = GetExpressStructure(l)->objectHandle;
    EXPECT_EQ(vexstrfree(&handle), 1);
    // Freeing marks the 1D spline record as freed.
    EXPECT_EQ(GetLinearSplineTable()->records[spline].freed, 1);
    handle = m;
    EXPECT_EQ(vexstrfree(&handle), 1);
    // The two-dimensional spline's record stays counted after the free.
    EXPECT_EQ(GetLinearSpline2dTable()->count, 1);
    handle = f;
    EXPECT_EQ(vexstrfree(&handle), 1);
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(StrinitTest, InterpretExpressionRefusals) {
    NameList names({"T", "p"});
    EXPECT_EQ(InterpretExpression("T", 3, names.data(), 1, 1, 1, 1), -1);
    EXPECT_EQ(TakeErrors(),
              "\nCall to InterpretExpression with invalid dimension 3\nThe dimension is limited to 1 or 2.\n");
    EXPECT_EQ(InterpretExpression("nothing.data", 1, names.data(), 1, 1, 1, 1), -1);
    std::string errors = TakeErrors();
    EXPECT_NE(errors.find("\nError in InterpretExpression: unable to read 'nothing.data' as 1D data file.\n"),
              std::string::npos);
    EXPECT_NE(errors.find("\nError in InterpretExpression: unable to interpret the string nothing.data as an "
                          "expression and it does not exist or has no read permission as a file.\n"),
              std::string::npos);
    Write("xy.data", "# Table format: XY\n1 2\n");
    EXPECT_EQ(InterpretExpression("xy.data", 2, names.data(), 1, 1, 1, 1), -1);
    errors = TakeErrors();
    EXPECT_NE(errors.find("\nError in InterpretExpression: unable to read 'xy.data' as 2D data file.\n"),
              std::string::npos);
    EXPECT_NE(errors.find("\nError in InterpretExpression: unable to interpret the string xy.data as an expression "
                          "or a filename.\n"),
              std::string::npos);
    // Two x values of 0.
    Write("bad1.data", "# Table format: 1D\n0 1\n0 2\n");
    EXPECT_EQ(InterpretExpression("bad1.data", 1, names.data(), 1, 1, 1, 1), -1);
    EXPECT_NE(TakeErrors().find("\nError in InterpretExpression: unable to create 1D spline.\n"), std::string::npos);
    Write("bad2.data", "# Table format: 2D\n2 2\n0 1\n0 1\n1 2 3 4\n");
    // The fourth argument is 0 here, against 1 in the accepted 2D case.
    EXPECT_EQ(InterpretExpression("bad2.data", 2, names.data(), 0, 1, 1, 1), -1);
    EXPECT_NE(TakeErrors().find("\nError in InterpretExpression: unable to create 2D spline.\n"), std::string::npos);
    Write("bad3.data", "# Table format: T1D\n0 1\n0 1\n1 1\n0 1\n");
    EXPECT_EQ(InterpretExpression("bad3.data", 2, names.data(), 1, 1, 1, 1), -1);
    EXPECT_NE(TakeErrors().find("\nError in InterpretExpression: unable to create multi 1D spline.\n"),
              std::string::npos);
    // None of the refusals leaves an object.
    EXPECT_EQ(ExpressStructureCount(), 0);
}

TEST_F(StrinitTest, ComputeExpressionStopsOnWhatItCannotEvaluate) {
    Write("plain.data", "# Table format: 2D\n2 2\n0 1\n0 1\n1 2 3 4\n");
    const int grid = Make("plain.data", {"x", "y"});
    // An entry stops the run rather than returning when it cannot evaluate the object.
    auto stops = [&](int handle) { return VexGuard(s, [&] { ComputeExpression(handle, 0.0, 0.0); }) == kGuardStopped; };
    EXPECT_TRUE(stops(grid));
    EXPECT_TRUE(stops(5));
    int handle = grid;
    // After the free the handle's type reads -1, as the last message shows.
    vexstrfree(&handle);
    EXPECT_TRUE(stops(grid));
    EXPECT_EQ(TakeErrors(),
              "Call to ComputeExpression with an object of table kind 1, which it cannot evaluate.\n"
              "Call to ComputeExpression with an invalid index 5\n"
              "No expression structure or spline has been created with this index\n"
              "Terminating program\n"
              "Call to ComputeExpression with unknown object type (-1).\n");
}

// Every allocation of making objects of each kind fails in turn: the run stops or the
// creation is refused with a message, and after the end-of-run callbacks nothing is left
// (the sanitizer counts the leaks).
TEST_F(StrinitTest, AllocationFailuresLeaveNothing) {
    Write("tsoc.data", kTsocTable);
    Write("t1d.data", kT1D);
    Write("one.rsm",
          "Type of RSM: Second Order Response Surface\n1 factor(s):\na\n1 response variable(s):\ny\nSTART\n1; 2\n3; "
          "4\n");
    NameList names({"x", "y"});
    for (const char* text : {"x*y+1", "tsoc.data", "t1d.data", "one.rsm"}) {
        // Lets the k-th allocation fail, for k = 0, 1, 2, and so on, until creation succeeds
        // without a stop; the bound of 400 keeps a creation that never succeeds from looping
        // forever.
        for (long k = 0;; ++k) {
            VexFailAllocationAfter(k);
            int created = -1;
            const bool stopped =
                VexGuard(s, [&] {
                    created = Make(text, std::string(text) == "tsoc.data" ? std::vector<std::string>{"soc", "T"}
                                                                          : std::vector<std::string>{"x", "y"});
                }) == kGuardStopped;
            // Allocation is restored before the end-of-run callback, so the cleanup itself cannot
            // fail.
            VexFailAllocationAfter(-1);
            const std::string said = Captured().all;
            TakeErrors();
            // Each attempt is cleaned up before the next, so objects left by a failed attempt show
            // up as leaks.
            VexcallAtEnd(0);
            // A reader may refuse the table instead of stopping: then it says why.
            if (!stopped && created < 0) {
                EXPECT_NE(said, "") << text << " failing allocation " << k;
            }
            if (!stopped && created >= 0) break;
            ASSERT_LT(k, 400) << text;
        }
    }
}

}  // namespace
