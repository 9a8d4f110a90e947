// Symbolic first and second derivatives of expressions.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/system/global_system.h"
#include "tables/expressions/expression_test_support.h"

namespace {

// Builds on ExpressionFixture, which supplies Make, system and the captured error text out->err.
// The fixture checks expression values by building, evaluating and freeing them, and can look
// inside the stored derivative trees.
class Derivatives : public ExpressionFixture {
protected:
    // values is taken by copy so that data() gives expevald a writable array. The handle is freed
    // before returning, so each case leaves no expression behind; ok, if given, receives
    // expevald's 1 or 0.
    double First(const char* text, Names names, int variable, std::vector<double> values, int* ok = nullptr) {
        int handle = Make(text, names);
        EXPECT_GE(handle, 0) << text << out->err;
        double result = 0;
        const int success = expevald(&handle, &variable, values.data(), &result);
        if (ok != nullptr) *ok = success;
        expfree(&handle);
        return result;
    }
    // Indexes the registry directly by handle, so it is meaningful only while that handle is
    // alive.
    ExpressionItem& Item(int handle) { return GetBinaryTreeRegistry()->items[handle]; }
};

struct DerivativeCase {
    const char* text;
    Names names;
    // Counted from 1, since expevald refuses 0 and any value above the number of names.
    int variable;  // 1-based
    std::vector<double> values;
    double expected;
};

TEST_F(Derivatives, FirstDerivativesFollowTheRulePerNode) {
    const double ln2 = std::log(2.0);
    // Worked values. d(a*x/(1+x))/dx at a=3, x=1 is a/(1+x)^2 = 0.75, and d/da is x/(1+x) = 0.5.
    // For max(x,2*x,-x) at -1 the arguments are -1, -2 and 1, so -x wins and the slope is -1. For
    // atan2 at (1,2) the denominator x²+y² is 5, giving 2/5 for y and -1/5 for x. For sign(x^2,x)
    // at -2 the slope is (+1)(-1)(2x) = 4.
    const std::vector<DerivativeCase> cases = {
        {"x^2", {"x"}, 1, {3}, 6},
        {"2^x", {"x"}, 1, {1.5}, ln2 * std::pow(2.0, 1.5)},
        {"x^x", {"x"}, 1, {1}, 1},
        {"x^y", {"x", "y"}, 2, {2, 3}, 8 * ln2},
        {"a*x/(1+x)", {"a", "x"}, 2, {3, 1}, 0.75},
        {"a*x/(1+x)", {"a", "x"}, 1, {3, 1}, 0.5},
        {"max(x,2)", {"x"}, 1, {3}, 1},
        {"max(x,2)", {"x"}, 1, {1}, 0},
        {"min(x,2)", {"x"}, 1, {1}, 1},
        {"max(x,2*x,-x)", {"x"}, 1, {-1}, -1},
        {"abs(x)", {"x"}, 1, {0}, 1},
        {"fabs(x)", {"x"}, 1, {-2}, -1},
        {"floor(x)+ceil(x)+round(x)", {"x"}, 1, {2.3}, 0},
        {"x>1", {"x"}, 1, {2}, 0},
        {"(x>0)*x^2", {"x"}, 1, {3}, 6},
        {"acos(x)", {"x"}, 1, {0.5}, -1 / std::sqrt(0.75)},
        {"asinh(x)", {"x"}, 1, {2}, 1 / std::sqrt(5.0)},
        {"acosh(x)", {"x"}, 1, {2}, 1 / std::sqrt(3.0)},
        {"atanh(x)", {"x"}, 1, {0.5}, 1 / 0.75},
        {"atan2(y,x)", {"y", "x"}, 1, {1, 2}, 2.0 / 5},
        {"atan2(y,x)", {"y", "x"}, 2, {1, 2}, -1.0 / 5},
        // atan2 is smooth where its second argument is 0 (and the first is not).
        {"atan2(y,x)", {"y", "x"}, 2, {2, 0}, -0.5},
        {"atan2(y,x)", {"y", "x"}, 1, {2, 0}, 0},
        {"atan2(y,x-x)", {"y", "x"}, 1, {2, 1}, 0},
        {"log10(x)", {"x"}, 1, {2}, 1 / (2 * std::log(10.0))},
        {"tan(x)", {"x"}, 1, {0.3}, 1 / (std::cos(0.3) * std::cos(0.3))},
        {"tanh(2*x)", {"x"}, 1, {0.2}, 2 * (1 - std::tanh(0.4) * std::tanh(0.4))},
        // Kept as they are: mod differentiates its first argument only, sabs, smin and smax
        // take the slopes of abs, min and max also inside their blend.
        {"mod(y,m)", {"y", "m"}, 1, {7, 3}, 1},
        {"mod(y,m)", {"y", "m"}, 2, {7, 3}, 0},
        {"sabs(y,0.1)", {"y"}, 1, {0.05}, 1},
        {"sabs(y,0.1)", {"y"}, 1, {-0.05}, -1},
        {"smin(y,2)", {"y"}, 1, {2 - 1e-7}, 1},
        {"smin(y,2)", {"y"}, 1, {2 + 1e-7}, 0},
        {"smax(y,2)", {"y"}, 1, {2 - 1e-7}, 0},
        {"smax(2,y)", {"y"}, 1, {2 + 1e-7}, 1},
        // sign(y, x) = |y| sgn(x): slope sgn(y) sgn(x) dy.
        {"sign(y,x)", {"y", "x"}, 1, {-3, 2}, -1},
        {"sign(y,x)", {"y", "x"}, 1, {3, -2}, -1},
        {"sign(y,x)", {"y", "x"}, 1, {-3, -2}, 1},
        {"sign(y,x)", {"y", "x"}, 1, {3, 2}, 1},
        {"sign(y,x)", {"y", "x"}, 2, {3, 2}, 0},
        {"sign(x^2,x)", {"x"}, 1, {-2}, 4},
        // lsqrta: one rule per branch, each defined on the whole axis.
        {"lsqrta(y,1)", {"y"}, 1, {4}, 0.25},
        {"lsqrta(y,1)", {"y"}, 1, {-4}, 0.25},
        {"lsqrta(y,1)", {"y"}, 1, {0.5}, 1},
        {"lsqrta(y,1)", {"y"}, 1, {0}, 1},
        {"lsqrta(y,x)", {"y", "x"}, 1, {0.005, 0.01}, 10},
        {"lsqrta(y,x)", {"y", "x"}, 2, {0.5, 4}, -1.0 / 32},
        {"lsqrta(y,x)", {"y", "x"}, 2, {5, 4}, 0},
        {"lsqrta(2*y,1)", {"y"}, 1, {2}, 0.5},
    };
    // lsqrta's slope is 0.5/sqrt(|y|) outside |y| < x and 1/sqrt(x) inside. So at (0.005, 0.01) it
    // is 1/0.1 = 10. At (0.5, 4), d/dx of y/sqrt(x) is -0.5·0.5/8 = -1/32. At (5, 4) the outer
    // sqrt(|y|) does not depend on x, so the slope is 0.
    for (const DerivativeCase& c : cases) {
        int ok = 0;
        const double value = First(c.text, c.names, c.variable, c.values, &ok);
        // The tolerance is relative to 1+|expected|, so an expected 0 allows 1e-12 and an expected
        // 10 allows 1.1e-11.
        EXPECT_NEAR(value, c.expected, 1e-12 * (1 + std::fabs(c.expected))) << c.text << " d" << c.variable;
        EXPECT_EQ(ok, 1) << c.text;
    }
    EXPECT_EQ(out->err, "");
}

TEST_F(Derivatives, DerivativeTreesAreSimplifiedAndBuiltOnlyWhenAsked) {
    Names x{"x"};
    // Only the first derivative of x^2 is requested; the stored tree must be structurally equal to
    // a freshly parsed "2*x", so TreesDiffer returns 0.
    int handle = Make("x^2", x);
    int one = 1;
    double v = 3, result = 0;
    ASSERT_EQ(expevald(&handle, &one, &v, &result), 1);
    BinaryTree* expected = BuildTree(0, "2*x", x.count(), x.data());
    EXPECT_EQ(TreesDiffer(Item(handle).firstDerivatives[0], expected), 0);
    // Only the comparison tree belongs to the test; the stored derivative stays owned by the
    // handle.
    FreeBinaryTree(expected);

    Names three{"a", "b", "c"};
    int h3 = Make("a*b*c", three);
    int two = 2;
    double values[] = {2, 3, 5};
    ASSERT_EQ(expevald(&h3, &two, values, &result), 1);
    // d(abc)/db = a·c = 2·5 = 10. Only slot 1 is built, and the second-derivative table is not yet
    // allocated.
    EXPECT_EQ(result, 10);
    EXPECT_EQ(Item(h3).firstDerivatives[0], nullptr);
    EXPECT_NE(Item(h3).firstDerivatives[1], nullptr);
    EXPECT_EQ(Item(h3).firstDerivatives[2], nullptr);
    EXPECT_EQ(Item(h3).secondDerivatives, nullptr);

    // Both orders of a pair share one stored tree: entry (1, 3) of three variables is 2.
    int pair13[2] = {1, 3}, pair31[2] = {3, 1};
    // d²(abc)/dc da = b = 3. The checks fit the pairs being stored as an upper triangle row by
    // row: (1,3) in slot 2, (2,2) in slot 3 and (2,3) in slot 4.
    ASSERT_EQ(expevald2(&h3, pair31, values, &result), 1);
    EXPECT_EQ(result, 3);
    BinaryTree* stored = Item(h3).secondDerivatives[2];
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(expevald2(&h3, pair13, values, &result), 1);
    EXPECT_EQ(result, 3);
    // The same pointer after the reversed pair shows that no second tree was built for (1,3).
    EXPECT_EQ(Item(h3).secondDerivatives[2], stored);
    for (int k : {0, 1, 3, 4, 5}) EXPECT_EQ(Item(h3).secondDerivatives[k], nullptr) << k;
    int pair22[2] = {2, 2}, pair23[2] = {2, 3};
    ASSERT_EQ(expevald2(&h3, pair22, values, &result), 1);
    // d²(abc)/db² = 0, and d²/db dc = a = 2.
    EXPECT_EQ(result, 0);
    ASSERT_EQ(expevald2(&h3, pair23, values, &result), 1);
    EXPECT_EQ(result, 2);
    EXPECT_NE(Item(h3).secondDerivatives[3], nullptr);
    EXPECT_NE(Item(h3).secondDerivatives[4], nullptr);
}

TEST_F(Derivatives, SecondDerivativesMatchTheAnalyticValues) {
    struct Case {
        const char* text;
        int i, j;
        double expected;
    };
    // The point has y > x, so lsqrta(y,x) is in its outer branch sqrt(y), whose second derivative
    // in y is -0.25·y^-1.5. lsqrta(x,y) has |x| < y, so it is the linear x/sqrt(y), whose mixed
    // derivative is -0.5·y^-1.5. lsqrta(x-0.7,y) is linear in x there, so d²/dx² = 0.
    const double x = 0.7, y = 1.3;
    const Case cases[] = {
        {"x^2*y^3", 1, 2, 2 * x * 3 * y * y},
        {"x^2*y^3", 2, 2, x * x * 6 * y},
        {"sin(x*y)", 1, 1, -y * y * std::sin(x * y)},
        {"sin(x*y)", 2, 1, std::cos(x * y) - x * y * std::sin(x * y)},
        {"exp(x)/y", 1, 2, -std::exp(x) / (y * y)},
        {"log(x+y)", 2, 2, -1 / ((x + y) * (x + y))},
        {"sqrt(x)", 1, 1, -0.25 * std::pow(x, -1.5)},
        {"x^y", 1, 2, std::pow(x, y - 1) * (1 + y * std::log(x))},
        {"lsqrta(y,x)", 2, 2, -0.25 * std::pow(y, -1.5)},
        {"lsqrta(-y,x)", 2, 2, 0.25 * std::pow(y, -1.5)},
        {"lsqrta(x,y)", 1, 2, -0.5 * std::pow(y, -1.5)},
        {"lsqrta(x-0.7,y)", 1, 1, 0},
    };
    Names names{"x", "y"};
    // At an output evaluation, so that a slope dividing by zero anywhere in its tree fails.
    BeginOutputEvaluation(system);
    for (const Case& c : cases) {
        int handle = Make(c.text, names);
        int pair[2] = {c.i, c.j};
        double values[] = {x, y}, result = 0;
        // Every case returns 1: no slope in these trees divides by zero at x=0.7, y=1.3.
        EXPECT_EQ(expevald2(&handle, pair, values, &result), 1) << c.text;
        EXPECT_NEAR(result, c.expected, 1e-12 * (1 + std::fabs(c.expected))) << c.text;
        expfree(&handle);
    }
    EndOutputEvaluation(system);
    EXPECT_EQ(out->err, "");
}

TEST_F(Derivatives, BadIndicesAndFailuresAreReported) {
    Names xy{"x", "y"};
    int handle = Make("x*y", xy);
    double values[] = {1, 2}, result = 0;
    // 0 and 3 are one below and one above the valid range 1..2 for two names; each refusal returns
    // 0 and writes one line. TakeErrors hands back that text and clears it.
    for (int bad : {0, 3}) {
        EXPECT_EQ(expevald(&handle, &bad, values, &result), 0);
        EXPECT_EQ(TakeErrors(), "Call to expevald with invalid derivation index " + std::to_string(bad) + "\n");
    }
    int pair[2] = {0, 1};
    EXPECT_EQ(expevald2(&handle, pair, values, &result), 0);
    EXPECT_EQ(TakeErrors(), "Call to expevald2 with invalid derivation indexes (0 and 1)\n");
    int high[2] = {2, 3};
    EXPECT_EQ(expevald2(&handle, high, values, &result), 0);
    EXPECT_EQ(TakeErrors(), "Call to expevald2 with invalid derivation indexes (2 and 3)\n");

    // The slope of sqrt at 0 divides by zero: an error at an output evaluation only.
    Names x{"x"};
    int root = Make("sqrt(x)", x);
    int one = 1;
    double zero = 0;
    // The slope 1/(2·sqrt(x)) at 0 becomes 1e30 in both cases. Only inside an output evaluation
    // does it also return 0 and print the values.
    EXPECT_EQ(expevald(&root, &one, &zero, &result), 1);
    EXPECT_EQ(result, 1e30);
    BeginOutputEvaluation(system);
    EXPECT_EQ(expevald(&root, &one, &zero, &result), 0);
    EXPECT_EQ(result, 1e30);
    EXPECT_EQ(TakeErrors(),
              "\n\nExpression evaluation error : attempt to divide by zero.\n"
              "Expression variables values :\nx = 0.000000\n");
    EndOutputEvaluation(system);

    // A derivative whose constants fold into a domain error keeps its tree and says so.
    int level = 1;
    expsetquieteval(&level);
    // The slope (-2)^x·log(-2) folds a constant log of a negative number during simplification.
    // expevald still returns 1, with the message followed by the variable values.
    int negative = Make("(-2)^x", x);
    double v = 1;
    EXPECT_EQ(expevald(&negative, &one, &v, &result), 1);
    EXPECT_EQ(TakeErrors(),
              "Attempt to compute log(-2.000000).\n"
              "expevald: erorr during expression simplification.\n"
              "Expression variables values :\nx = 1.000000\n");
    EXPECT_EQ(expevald(&negative, &one, &v, &result), 1);
    EXPECT_EQ(TakeErrors(), "") << "the stored tree is not simplified again";
}

TEST_F(Derivatives, RepeatedDerivativeConstructor) {
    Names xy{"x", "y"};
    int count = 3, indices[] = {1, 1, 2};
    // The three indices ask for d³/dx²dy of x^3·y^2, which is 6x·2y. expeval then evaluates that
    // derivative rather than the expression: 12·2·5 = 120.
    int handle = expinitd("x^3*y^2", xy.count(), xy.data(), &count, indices);
    ASSERT_GE(handle, 0);
    double values[] = {2, 5}, result = 0;
    EXPECT_EQ(expeval(&handle, values, &result), 1);
    EXPECT_NEAR(result, 6 * 2 * 2 * 5, 1e-12);

    int bad[] = {1, 3};
    count = 2;
    EXPECT_EQ(expinitd("x*y", xy.count(), xy.data(), &count, bad), -1);
    // The message gives the 1-based position in the list (2) and the bad value (3).
    EXPECT_EQ(TakeErrors(), "The derivation index 2 is 3 and is out of range [1,2]");
    // Handle 0 is still held by the first expression, so getting 1 shows the slot the refused
    // expression took was released.
    EXPECT_EQ(Make("x", xy), 1) << "the refused expression's place is free again";

    // A count of 0 with a null list gives the plain expression, here x·y = 10.
    count = 0;
    int plain = expinitd("x*y", xy.count(), xy.data(), &count, nullptr);
    EXPECT_EQ(expeval(&plain, values, &result), 1);
    EXPECT_EQ(result, 10);
    // A syntax error also yields -1; its message is drained so the fixture sees no leftover error
    // text.
    EXPECT_EQ(expinitd("x*", xy.count(), xy.data(), &count, nullptr), -1);
    TakeErrors();
}

TEST_F(Derivatives, DerivativeTreesHoldBranchesOfTheirOwn) {
    Names x{"x"};
    int handle = Make("max(x,2)", x);
    int one = 1;
    double v = 3, result = 0;
    SetFlag(0);
    // Flag 0 marks an accepted point; max(x,2) at 3 settles on its x branch.
    EXPECT_EQ(expeval(&handle, &v, &result), 1);
    // First request between accepted points: the derivative starts on the side the value holds.
    SetFlag(1);
    v = 1;
    // At flag 1 with x=1 the held x branch still gives slope 1. The check at flag 2 keeps that
    // slope and reports the would-be switch as status 3. Only the next accepted point moves the
    // slope to the constant branch, 0.
    EXPECT_EQ(expevald(&handle, &one, &v, &result), 1);
    EXPECT_EQ(result, 1);
    SetFlag(2);
    EXPECT_EQ(expevald(&handle, &one, &v, &result), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(GetDiscontinuityStatus(), 3);
    SetFlag(0);
    EXPECT_EQ(expevald(&handle, &one, &v, &result), 1);
    EXPECT_EQ(result, 0);

    int absolute = Make("abs(x)+lsqrta(x,1)", x);
    v = -4;
    SetFlag(0);
    // Accepted at -4: abs holds its negative side and lsqrta its lower branch, so the check at 4
    // gives -1 + (-0.25).
    EXPECT_EQ(expeval(&absolute, &v, &result), 1);
    SetFlag(2);
    v = 4;
    EXPECT_EQ(expevald(&absolute, &one, &v, &result), 1);
    // abs held on its negative side; lsqrta held in its lower branch, where it continues as
    // -sqrt(|y|), whose slope at 4 is -0.25.
    EXPECT_EQ(result, -1 - 0.25);
    EXPECT_EQ(GetDiscontinuityStatus(), 3);
    int pair[2] = {1, 1};
    SetFlag(0);
    v = 0.5;
    // At an accepted point 0.5, abs'' is 0 and lsqrta is in its linear middle, so the second
    // derivative is 0.
    EXPECT_EQ(expevald2(&absolute, pair, &v, &result), 1);
    EXPECT_EQ(result, 0);
}

// A derivative reports a would-be switch only where its own slope jumps: lsqrta's slope is
// smooth through y = 0 inside its linear middle and jumps at |y| = x.
TEST_F(Derivatives, DerivativesReportOnlyWhereTheSlopeJumps) {
    // status is the discontinuity status after the step: 0 at accepted points, 2 for a check that
    // found no switch, 3 for one that did.
    struct Step {
        int flag;
        double y;
        double expected;
        int status;
    };
    const struct {
        const char* text;
        std::vector<Step> steps;
    } cases[] = {
        {"lsqrta(y,1)", {{0, 0.5, 1, 0}, {2, -0.5, 1, 2}, {2, 0, 1, 2}, {2, -2, 1, 3}, {0, -2, 0.5 / std::sqrt(2.0), 0}}},
        {"lsqrta(y,4)", {{0, 9, 1.0 / 6, 0}, {2, 5, 0.5 / std::sqrt(5.0), 2}, {2, 3, 0.5 / std::sqrt(3.0), 3}}},
        {"lsqrta(y,4)", {{0, -9, 1.0 / 6, 0}, {2, -3, 0.5 / std::sqrt(3.0), 3}, {0, -3, 0.5, 0}}},
        {"sign(y,2)", {{0, 3, 1, 0}, {2, -3, 1, 3}, {0, -3, -1, 0}}},
        {"abs(y)", {{0, 3, 1, 0}, {2, 1, 1, 2}, {2, -1, 1, 3}}},
    };
    for (const auto& c : cases) {
        Names y{"y"};
        int handle = Make(c.text, y);
        ASSERT_GE(handle, 0) << c.text;
        int one = 1;
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const Step& step = c.steps[k];
            SetFlag(step.flag);
            double v = step.y, result = 0;
            EXPECT_EQ(expevald(&handle, &one, &v, &result), 1) << c.text << " step " << k;
            EXPECT_NEAR(result, step.expected, 1e-12) << c.text << " step " << k;
            EXPECT_EQ(GetDiscontinuityStatus(), step.status) << c.text << " step " << k;
        }
        // Each case frees its handle, so the next one starts from a new node on branch zero.
        expfree(&handle);
    }
    EXPECT_EQ(out->err, "");
}

}  // namespace
