// Parsing, handles, simplification and evaluation of expressions.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/params/global_params.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "tables/expressions/expression_test_support.h"

namespace {

// Written out in full so that expected values such as 3*kPi/4 for atan2(1,-1) are compared against
// the same double.
const double kPi = 3.141592653589793;

// A text with its variable names, their values in the same order, and the expected value. The
// tolerance defaults to 1e-12 unless a case widens it.
struct ValueCase {
    const char* text;
    Names names;
    std::vector<double> values;
    double expected;
    double tolerance = 1e-12;
};

TEST_F(ExpressionFixture, TextsEvaluateWithTheirPrecedenceNumbersAndNames) {
    const std::vector<ValueCase> cases = {
        // Grouping and precedence.
        {"2^3^2", {}, {}, 512},
        {"-2^2", {}, {}, -4},
        {"2*-3", {}, {}, -6},
        {"a-b-c", {"a", "b", "c"}, {10, 3, 2}, 5},
        {"a/b/c", {"a", "b", "c"}, {12, 3, 2}, 2},
        {"a/-b/c", {"a", "b", "c"}, {1, 2, 4}, -2},  // a/((-b)/c)
        {"2^-x*3", {"x"}, {1}, 1.5},                  // 2^(-x)*3
        {"a*-b^2", {"a", "b"}, {2, 3}, -18},          // a*(-b^2)
        {"-a^2", {"a"}, {3}, -9},
        {"-a*b", {"a", "b"}, {2, 5}, -10},
        {"-a+b", {"a", "b"}, {1, 5}, 4},
        {"a--b", {"a", "b"}, {1, 5}, 6},
        {"+a", {"a"}, {7}, 7},
        {"a**b", {"a", "b"}, {2, 10}, 1024},
        {"1+2*3^2", {}, {}, 19},
        {"2*(3+4)*5", {}, {}, 70},
        {"a>b+1", {"a", "b"}, {3, 1}, 1},
        {"1<2==1", {}, {}, 1},                        // (1<2)==1
        {"a||b&&c", {"a", "b", "c"}, {1, 0, 0}, 1},   // a||(b&&c)
        {"!a+b", {"a", "b"}, {1, -1}, 1},             // !(a+b)
        {"!a&&b", {"a", "b"}, {0, 0}, 0},             // (!a)&&b
        {"3>2", {}, {}, 1},
        {"2>=2", {}, {}, 1},
        {"1<=0", {}, {}, 0},
        {"x==1", {"x"}, {1}, 1},
        {"x!=1", {"x"}, {1}, 0},
        {"x&&0", {"x"}, {1}, 0},
        {"0||x", {"x"}, {2}, 1},
        // Names, functions and constants.
        {"SIN(x)+Sin(x)", {"x"}, {1}, 2 * std::sin(1.0)},
        {"sin", {"sin"}, {7}, 7},
        {"xy", {"x", "xy"}, {2, 3}, 3},
        {"x", {"X"}, {5}, 5},
        {"pi", {"pi"}, {1}, kPi},
        {"pi2", {"pi2"}, {4}, 4},
        {"sinh(x)", {"x"}, {1}, std::sinh(1.0)},
        {"log10(x)", {"x"}, {1000}, 3},
        {"exp(log(x))", {"x"}, {2}, 2},
        {"atan2(y,x)", {"y", "x"}, {1, -1}, 3 * kPi / 4},
        // Numbers.
        {"1.5e3", {}, {}, 1500},
        {"2E-3", {}, {}, 0.002},
        {".5", {}, {}, 0.5},
        {"5.", {}, {}, 5},
        {"1d3", {}, {}, 1000},
        {"1D-2*x", {"x"}, {1}, 0.01},
        // Functions with held results.
        {"max(1,5,2)", {}, {}, 5},
        {"min(1,5,2)", {}, {}, 1},
        {"max(a,b,c)", {"a", "b", "c"}, {1, 5, 2}, 5},
        {"min(a,b,c)", {"a", "b", "c"}, {4, 5, 2}, 2},
        {"max(abc)", {"abc"}, {4}, 4},
        {"floor(2.7)", {}, {}, 2},
        {"ceil(-2.2)", {}, {}, -2},
        {"round(2.5)", {}, {}, 3},
        {"round(-2.5)", {}, {}, -2},
        {"floor(x)+ceil(x)", {"x"}, {2.7}, 5},
        {"round(x)", {"x"}, {-2.5}, -2},
        {"round(x)", {"x"}, {2.5}, 3},
        {"sign(3,0)", {}, {}, 3},
        {"sign(-3,2)", {}, {}, 3},
        {"sign(3,-2)", {}, {}, -3},
        {"sign(y,x)", {"y", "x"}, {-3, -2}, -3},
        {"mod(y,m)", {"y", "m"}, {7, 3}, 1},
        {"mod(y,m)", {"y", "m"}, {-1, 3}, 2},
        {"mod(1,0)", {}, {}, 1},
        {"mod(-7,3)", {}, {}, 2},
        {"smin(1,2)", {}, {}, 1},
        {"smax(1,2)", {}, {}, 2},
        {"sabs(0.5,0.1)", {}, {}, 0.5},
        {"sabs(y,0.1)", {"y"}, {0}, 0.05},
        // Inside the blend the smooth helpers lose digits to cancellation.
        {"smin(y,x)", {"y", "x"}, {1, 1}, 1 - 2e-6 / 4, 1e-9},
        {"smax(y,x)", {"y", "x"}, {1, 1}, 1 + 2e-6 / 4, 1e-9},
        {"lsqrta(y,x)", {"y", "x"}, {4, 1}, 2},
        {"lsqrta(y,x)", {"y", "x"}, {-4, 1}, -2},
        {"lsqrta(y,x)", {"y", "x"}, {0.005, 0.01}, 0.05},
        {"abs(x)+fabs(x)", {"x"}, {-3}, 6},
        {"0^0", {}, {}, 1},
        {"a^b", {"a", "b"}, {0, 0}, 1},
        {"a^b", {"a", "b"}, {5, 0}, 1},
        {"asin(x)+acos(x)", {"x"}, {0.5}, kPi / 2},
        {"acosh(x)", {"x"}, {2}, std::acosh(2.0)},
        {"atanh(x)", {"x"}, {0.5}, std::atanh(0.5)},
    };
    for (const ValueCase& c : cases) {
        int ok = 0;
        const double value = Value(c.text, c.names, c.values, &ok);
        // The allowed difference grows with the size of the result: for 512 it is 1e-12*513, about
        // 5.1e-10, and for the smin case with tolerance 1e-9 and an expected value near 1 it is
        // about 2e-9.
        EXPECT_NEAR(value, c.expected, c.tolerance * (1 + std::fabs(c.expected))) << c.text;
        EXPECT_EQ(ok, 1) << c.text;
    }
    // No case in the table may write to the error stream, including those that evaluate functions
    // near the edge of their domains.
    EXPECT_EQ(out->err, "");
}

// Each bad text must give -1 and exactly the message shown, carets included. The caret line is
// offset to the offending character of the text with its blanks removed, as in "a+$" from "a + $".
TEST_F(ExpressionFixture, BadTextsPrintTheirMessageAndFail) {
    struct ErrorCase {
        const char* text;
        Names names;
        const char* message;
    };
    const std::vector<ErrorCase> cases = {
        {"2x", {"x"}, "\n\nMissing operator or function\nx\n^\n\n"},
        {"1e1234", {}, "\n\nMissing operator or function\n4\n^\n\n"},
        {"2pi", {}, "\n\nMissing operator or function\npi\n^\n\n"},
        {"a(b)", {"a", "b"}, "\n\nUnable to add string\n(b)\n^\n\n"},
        {"2sin(x)", {"x"}, "\n\nMissing operator\nsin(x)\n^\n\n"},
        {"a+*b", {"a", "b"}, "\n\nCannot add arithmetic operation\n*b\n^\n\n"},
        {"a++b", {"a", "b"}, "\n\nCannot add arithmetic operation\n+b\n^\n\n"},
        {"*a", {"a"}, "\n\nCannot add arithmetic operation\n*a\n^\n\n"},
        {"a+", {"a"}, "\n\nCannot add arithmetic operation\n+\n^\n\n"},
        {"!!a", {"a"}, "\n\nCannot add arithmetic operation\n!a\n^\n\n"},
        {"!=a", {"a"}, "\n\nCannot add arithmetic operation\n!=a\n^\n\n"},
        // A "!" straight after an operand has nothing to negate.
        {"a!b", {"a", "b"}, "\n\nCannot add arithmetic operation\n!b\n^\n\n"},
        {"(a)!b", {"a", "b"}, "\n\nCannot add arithmetic operation\n!b\n^\n\n"},
        {"a&b", {"a", "b"}, "\n\nCannot extract a valid token from the string\n&b\n^\n\n"},
        {"q", {}, "\n\nCannot extract a valid token from the string\nq\n^\n\n"},
        {"sin", {}, "\n\nCannot extract a valid token from the string\nsin\n^\n\n"},
        {"pi2", {}, "\n\nCannot extract a valid token from the string\npi2\n^\n\n"},
        {"2e+", {}, "\n\nCannot extract a valid token from the string\n2e+\n^\n\n"},
        {"a,b", {"a", "b"}, "\n\nCharacter `,' not valid in this string\n,b\n^\n\n"},
        {"sin(a,b)", {"a", "b"}, "\n\nCharacter `,' not valid in this string\n,b\n^\n\n"},
        // A minus after an operator takes only a name or a plain number with it.
        {"a*-1e-3", {"a"}, "\n\nCannot extract a valid token from the string\n1e\n^\n\n"},
        {"a*-sin(x)", {"a", "x"}, "\n\nCannot extract a valid token from the string\nsin\n^\n\n"},
        {"a*-(b+c)", {"a", "b", "c"}, "\n\nCannot add arithmetic operation\n-\n^\n\n"},
        {"max(a)", {"a"}, "\n\nError in function arguments\na\n^\n\n"},
        {"atan2(ab)", {"ab"}, "\n\nError in function arguments\nab\n^\n\n"},
        {"atan2(abc)", {"abc"}, "\nUnable to deal with function arguments.\n"},
        {"atan2(a,b,c)", {"a", "b", "c"}, "\n\nToo many arguments for function.\na,b,c\n^\n\n"},
        {"sin()", {}, ""},
        {"max(ab,)", {"ab"}, ""},
        {"", {}, "\n\nThere is no string.\n\n"},
        {"   ", {}, "\n\nString contains only blank characters\n   \n^\n\n"},
        {"a\tb", {"a", "b"}, "\n\nIllegal character in string\na\tb\n ^\n\n"},
        {"a + $", {"a"}, "\n\nIllegal character in string\na+$\n  ^\n\n"},
        {"a+b)", {"a", "b"}, "\n\nString contains an unmatched right bracket\na+b)\n   ^\n\n"},
        {"(a + b", {"a", "b"}, "\n\nString has missing right brackets\n(a+b\n\n"},
        {"1/0", {}, "Attempt to divide by zero.\n"},
        {"sqrt(-1)", {}, "Attempt to compute sqrt(-1.000000).\n"},
        {"x+log(0)", {"x"}, "Attempt to compute log(0.000000).\n"},
        {"asin(2)", {}, "Attempt to compute asin(2.000000).\n"},
        {"atanh(-1)", {}, "Attempt to compute atanh(-1.000000).\n"},
    };
    for (const ErrorCase& c : cases) {
        Names names = c.names;
        EXPECT_EQ(Make(c.text, names), -1) << c.text;
        EXPECT_EQ(TakeErrors(), c.message) << c.text;
    }
    int handle = 0;
    double result = 0;
    // Handle 0 is refused after all these failures, which shows that no failed parse left an item
    // in the table.
    EXPECT_EQ(expeval(&handle, nullptr, &result), 0) << "no failed text may leave an item";
}

// Names go through their own checks before any text is parsed: empty, all-blank, not starting with
// a letter, or holding an illegal character.
TEST_F(ExpressionFixture, BadNamesAreRefusedAndBlanksStrippedInPlace) {
    struct NameCase {
        Names names;
        const char* message;
    };
    std::vector<NameCase> cases = {
        {{"a", ""}, "\n\nNull token detected.\n\n"},
        {{"   "}, "\n\nToken contains only blanks.\n\n"},
        {{"1a"}, "\n\nToken 1a does not start with a letter\n\n"},
        {{"_a"}, "\n\nToken _a does not start with a letter\n\n"},
        {{"a-b"}, "\n\nIllegal character in token\na-b\n ^\n\n"},
    };
    for (NameCase& c : cases) {
        EXPECT_EQ(expinit("1", c.names.count(), c.names.data()), -1) << c.message;
        EXPECT_EQ(TakeErrors(), c.message);
    }
    Names spaced{" t emp "};
    int handle = Make("temp*2", spaced);
    ASSERT_GE(handle, 0);
    // The blanks are removed in the caller's own storage: " t emp " is rewritten as "temp", and
    // the text then matches it.
    EXPECT_STREQ(spaced.pointers[0], "temp");
    // Without the check the names are taken as they are: a name with a blank never matches.
    Names raw{"a b"};
    EXPECT_EQ(expinitchk("ab", raw.count(), raw.data(), 0), -1);
    // With the check turned off (the last argument 0) the caller's name is left untouched, so "ab"
    // matches nothing and parsing fails.
    EXPECT_STREQ(raw.pointers[0], "a b");
    EXPECT_NE(TakeErrors().find("Cannot extract a valid token"), std::string::npos);
}

TEST_F(ExpressionFixture, QuietCreationSuppressesOnlyTheCaretMessages) {
    Names x{"x"};
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"2x", ""},
        {"x+", ""},
        {"x\t", ""},
        {"(x", "\n\nString has missing right brackets\n(x\n\n"},
        {"atan2(xxx)", "\nUnable to deal with function arguments.\n"},
        {"", "\n\nThere is no string.\n\n"},
    };
    for (const auto& c : cases) {
        // With the quiet flag set to 1, the messages that point at a character (a missing
        // operator, an illegal character) are silenced. Missing brackets, bad function arguments
        // and empty text still print.
        EXPECT_EQ(expinitquiet(system, c.text, x.count(), x.data(), 1), -1) << c.text;
        EXPECT_EQ(TakeErrors(), c.message) << c.text;
    }
    // The same quiet creation succeeds for a valid text.
    EXPECT_GE(expinitquiet(system, "x+1", x.count(), x.data(), 1), 0);
}

TEST_F(ExpressionFixture, NestingBeyondTheLimitIsRefusedWithAMessage) {
    // Builds depth pairs of brackets around x; for example, nested(2) is "((x))".
    auto nested = [](int depth) { return std::string(depth, '(') + "x" + std::string(depth, ')'); };
    // Joins terms copies of x with op; for example, chain(3, "+") is "x+x+x".
    auto chain = [](int terms, const char* op) {
        std::string text = "x";
        for (int i = 1; i < terms; ++i) text += std::string(op) + "x";
        return text;
    };
    Names x{"x"};
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {nested(kMaxExpressionDepth), true},
        {nested(kMaxExpressionDepth + 1), false},
        {nested(100000), false},
        {"sin(" + nested(kMaxExpressionDepth) + ")", false},
        {chain(500, "+"), true},
        {chain(5000, "+"), false},
        {chain(200000, "^"), false},
        {chain(200000, "-"), false},
    };
    // Exactly kMaxExpressionDepth brackets are accepted and one more is refused. A function call
    // around the limit also fails, so the call adds a level. A chain of 500 additions passes but
    // 5000 fail, so long operator chains count against the same limit. Huge inputs (100000
    // brackets, 200000 terms) are refused with the message rather than by running out of stack.
    for (const auto& c : cases) {
        const int handle = Make(c.text.c_str(), x);
        EXPECT_EQ(handle >= 0, c.accepted) << c.text.substr(0, 40);
        const std::string errors = TakeErrors();
        // A refusal for any other reason would fail here as well, because the message must name
        // the nesting.
        EXPECT_EQ(errors.find("Expression is nested too deeply") != std::string::npos, !c.accepted);
    }
    // A wide expression that is not deep stays accepted and evaluable.
    std::string wide = "max(x";
    for (int i = 0; i < 300; ++i) wide += ",x*" + std::to_string(i);
    wide += ")";
    double v = 2, result = 0;
    // The 301 arguments to max make the tree wide but not deep. At x=2 the largest is x*299 = 598.
    int handle = Make(wide.c_str(), x);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(expeval(&handle, &v, &result), 1);
    EXPECT_EQ(result, 598);
}

TEST_F(ExpressionFixture, SimplificationFoldsConstantsAndDropsNeutralOperands) {
    Names names{"x", "a", "b"};
    // Builds a tree directly and runs the local simplifier on it, requiring success. Both sides of
    // each case are simplified the same way, so they are compared as trees rather than as texts.
    auto simplified = [&](const char* text) {
        BinaryTree* tree = BuildTree(0, text, names.count(), names.data());
        EXPECT_NE(tree, nullptr) << text;
        int ok = 1;
        LocalSimplifyTree(tree, &ok, 0);
        EXPECT_EQ(ok, 1) << text;
        return tree;
    };
    const struct {
        const char* text;
        const char* same;
    } cases[] = {
        {"2*3+x", "6+x"},         {"x*1", "x"},           {"1*x", "x"},
        {"0*x", "0"},             {"x*0", "0"},           {"0/x", "0"},
        {"x/1", "x"},             {"x^1", "x"},           {"x+0", "x"},
        {"0+x", "x"},             {"x-0", "x"},           {"a-a", "0"},
        {"(a+b)/(b+a)", "1"},     {"max(a*b,x)/max(x,b*a)", "1"},
        {"1+a+2", "1+a+2"},       {"max(a*b)", "a*b"},    {"min(sin(x))", "sin(x)"},
        {"2^3^2", "512"},         {"(1<2)&&(3==3)", "1"}, {"-x", "-1*x"},
        {"sign(-3,-1)", "-3"},    {"lsqrta(-4,1)", "-2"}, {"mod(-7,3)", "2"},
        {"atan2(0,-1)", "pi"},    {"min(3,x,1)", "min(3,min(x,1))"},
    };
    for (const auto& c : cases) {
        BinaryTree* tree = simplified(c.text);
        BinaryTree* expected = simplified(c.same);
        // TreesDiffer returning 0 means the two trees have the same structure. Pairs such as
        // "(a+b)/(b+a)" reaching "1" show that operands of + are matched in either order.
        EXPECT_EQ(TreesDiffer(tree, expected), 0) << c.text << " vs " << c.same;
        FreeBinaryTree(tree);
        FreeBinaryTree(expected);
    }
    // No reordering: 1+a+2 keeps both additions.
    BinaryTree* kept = simplified("1+a+2");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->kind, kNodePlus);
    EXPECT_EQ(kept->first->kind, kNodePlus);
    EXPECT_EQ(kept->first->first->parent, kept->first);
    FreeBinaryTree(kept);
    // Crossed pairing counts only for + * max min.
    BinaryTree* d1 = simplified("a-b");
    BinaryTree* d2 = simplified("b-a");
    // Minus is not paired crosswise, so "a-b" and "b-a" stay different trees and a-b is not
    // cancelled against b-a.
    EXPECT_GT(TreesDiffer(d1, d2), 0);
    FreeBinaryTree(d1);
    FreeBinaryTree(d2);
}

// Constant subexpressions are evaluated when the text is parsed. At level 0 a domain error refuses
// creation, at level 1 the item is created and the message prints, and at level 2 it is created
// silently. In each case the held value replaces the result, for example 1e30 for 1/0 and -1e30
// for -1/0.
TEST_F(ExpressionFixture, ConstantDomainErrorsFollowTheQuietLevel) {
    struct Case {
        int level;
        const char* text;
        bool created;
        double value;
        const char* message;
    };
    const Case cases[] = {
        {0, "1/0", false, 0, "Attempt to divide by zero.\n"},
        {1, "1/0", true, 1e30, "Attempt to divide by zero.\n"},
        {2, "1/0", true, 1e30, ""},
        {2, "-1/0", true, -1e30, ""},
        {1, "sqrt(-4)", true, 0, "Attempt to compute sqrt(-4.000000).\n"},
        {1, "log10(-1)", true, -1e30, "Attempt to compute log10(-1.000000).\n"},
        {1, "acos(-3)", true, kPi, "Attempt to compute acos(-3.000000).\n"},
        {1, "atanh(2)", true, 1e30, "Attempt to compute atanh(2.000000).\n"},
        // A failed operand leaves the node above as it was.
        {1, "1+sqrt(-1)", true, 1, "Attempt to compute sqrt(-1.000000).\n"},
        {1, "max(sqrt(-1))", true, 0, "Attempt to compute sqrt(-1.000000).\n"},
    };
    for (const Case& c : cases) {
        int level = c.level;
        // The level is passed by pointer, and 1 is returned for values in the range 0 to 2.
        ASSERT_EQ(expsetquieteval(&level), 1);
        int handle = expinit(c.text, 0, nullptr);
        EXPECT_EQ(handle >= 0, c.created) << c.text;
        EXPECT_EQ(TakeErrors(), c.message) << c.text;
        if (handle < 0) continue;
        double result = 0;
        EXPECT_EQ(expeval(&handle, nullptr, &result), 1) << c.text;
        EXPECT_EQ(result, c.value) << c.text;
        expfree(&handle);
    }
    // The last case set level 1, and the rejected values 3 and -1 below return 0 with a message
    // and leave that level as it was.
    EXPECT_EQ(expgetquieteval(), 1);
    for (int bad : {3, -1}) {
        EXPECT_EQ(expsetquieteval(&bad), 0);
        EXPECT_EQ(TakeErrors(), "Call to expsetquieteval requires flag value in range [0,2].\n");
    }
    EXPECT_EQ(expgetquieteval(), 1);
    // BeQuiet changes nothing observable here except printing that it is obsolete.
    BeQuiet();
    EXPECT_EQ(TakeErrors(), "BeQuiet is now obsolete\n");
}

// Handles are table positions starting at 0. Freeing the same handle a second time still returns
// 1, while an index that was never made, such as 5, is refused.
TEST_F(ExpressionFixture, HandlesAreReusedAndBadOrFreedHandlesRefused) {
    Names x{"x"};
    int a = Make("x+1", x);
    int b = Make("x+2", x);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    EXPECT_EQ(expfree(&a), 1);
    EXPECT_EQ(expfree(&a), 1);
    double v = 1, result = 0;
    const std::string invalid = "No binary tree created with this index\n";
    struct BadCall {
        int handle;
        const char* routine;
    };
    // A negative index, an index past the last item (2), and a freed index (0) all fail with a
    // message naming the routine and the index.
    for (const BadCall& call : {BadCall{-1, "expeval"}, BadCall{2, "expeval"}, BadCall{0, "expeval"}}) {
        int h = call.handle;
        result = 7;
        EXPECT_EQ(expeval(&h, &v, &result), 0);
        EXPECT_EQ(TakeErrors(), "Call to expeval with invalid index " + std::to_string(h) + "\n" + invalid);
    }
    int h = 0, one = 1, second[2] = {1, 1}, discFlag = 0;
    EXPECT_EQ(expevald(&h, &one, &v, &result), 0);
    EXPECT_EQ(TakeErrors(), "Call to expevald with invalid index 0\n" + invalid);
    EXPECT_EQ(expevald2(&h, second, &v, &result), 0);
    EXPECT_EQ(TakeErrors(), "Call to expevald2 with invalid index 0\n" + invalid);
    EXPECT_EQ(exphandledisc(&h, &discFlag), 0);
    EXPECT_EQ(TakeErrors(), "Call to exphandledisc with invalid index 0\n" + invalid);
    h = 5;
    EXPECT_EQ(expfree(&h), 0);
    EXPECT_EQ(TakeErrors(), "Call to expfree with invalid index 5\n" + invalid);
    // Unlike the exp* entries, EvaluateExpression does not return on a bad index: it stops the
    // run, which VexGuard reports as kGuardStopped, and prints "Terminating Program".
    EXPECT_EQ(VexGuard(system, [&] { EvaluateExpression(9, &v); }), kGuardStopped);
    EXPECT_EQ(TakeErrors(), "Call to EvaluateExpression with invalid index 9\n" + invalid + "Terminating Program\n");
    int two = 2;
    // The discontinuity flag must be 0 or 1; 2 is refused even for the valid handle b.
    EXPECT_EQ(exphandledisc(&b, &two), 0);
    EXPECT_EQ(TakeErrors(), "Call to exphandledisc with invalid argument\nhandle_disc flag must be 1 or 0 and is 2.\n");

    // The freed place is taken again; the other handle never moves.
    EXPECT_EQ(Make("x*10", x), 0);
    EXPECT_EQ(expeval(&b, &v, &result), 1);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(EvaluateExpression(0, &v), 10);
    // The table is stored in the property slot registered under the name BINARYTREE.
    EXPECT_EQ(GetPropertySlots()[VexGetPropertyIndex("BINARYTREE")], GetBinaryTreeRegistry());

    // Without a current system there is no table: creation fails, evaluation is refused.
    SetGlobalSystem(nullptr);
    EXPECT_EQ(Make("x", x), -1);
    EXPECT_EQ(expeval(&b, &v, &result), 0);
    SetGlobalSystem(system);
    EXPECT_EQ(TakeErrors(), "Call to expeval with invalid index 1\n" + invalid);
}

// VexcallAtEnd frees every item, so the second run again gets handles 0 and 1, and the old handle
// 0 is refused. The derivative of 2*x with respect to variable 1 is 2.
TEST_F(ExpressionFixture, TheEndOfARunFreesEveryItemAndTheNextRunStartsAfresh) {
    Names x{"x"};
    for (int run = 0; run < 2; ++run) {
        int h0 = Make("x", x);
        int h1 = Make("2*x", x);
        EXPECT_EQ(h0, 0);
        EXPECT_EQ(h1, 1);
        double v = 3, result = 0;
        int one = 1;
        EXPECT_EQ(expevald(&h1, &one, &v, &result), 1);
        EXPECT_EQ(result, 2);
        VexcallAtEnd(0);
        EXPECT_EQ(expeval(&h0, &v, &result), 0);
        TakeErrors();
    }
    int level = 2;
    expsetquieteval(&level);
    VexcallAtEnd(0);
    // The quiet level set before the end of the run is still 2 afterwards.
    EXPECT_EQ(expgetquieteval(), 2) << "the quiet level outlives the run";
}

// The global parameters are filled in by hand with three names, values 4, 5 and 6, and status 1, 0
// and 2.
TEST_F(ExpressionFixture, GlobalParametersAreBoundWhenTheTextIsParsed) {
    GlobalParams* params = system->globalParams;
    ASSERT_NE(params, nullptr);
    auto text = [](const char* s) {
        char* copy = static_cast<char*>(VexMalloc(std::strlen(s) + 1));
        std::strcpy(copy, s);
        return copy;
    };
    params->realCount = params->realCapacity = 3;
    params->realNames = static_cast<char**>(VexCalloc(3, sizeof(char*)));
    params->realValues = static_cast<double*>(VexCalloc(3, sizeof(double)));
    params->realStatus = static_cast<int*>(VexCalloc(3, sizeof(int)));
    const char* names[] = {"Gain", "unset", "x"};
    const double values[] = {4, 5, 6};
    const int status[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        params->realNames[i] = text(names[i]);
        params->realValues[i] = values[i];
        params->realStatus[i] = status[i];
    }
    Names y{"y"}, x{"x"};
    // "gain" finds the parameter named "Gain", so matching ignores case. The value 4 is copied
    // into the tree during parsing, so changing it to 100 afterwards still gives 4*2 = 8.
    int bound = Make("gain*y", y);
    ASSERT_GE(bound, 0);
    params->realValues[0] = 100;
    double v = 2, result = 0;
    EXPECT_EQ(expeval(&bound, &v, &result), 1);
    EXPECT_EQ(result, 8) << "keeps the value the parameter had when parsed";

    // The parameter with status 0 is not taken as a token, so "unset" fails to parse.
    EXPECT_EQ(Make("unset+y", y), -1);
    EXPECT_EQ(TakeErrors(), "\n\nCannot extract a valid token from the string\nunset+y\n^\n\n");
    // With x in the caller's names, x evaluates to the passed value 2, not to the parameter's 6.
    int hidden = Make("x", x);  // the caller's name hides the parameter
    EXPECT_EQ(expeval(&hidden, &v, &result), 1);
    EXPECT_EQ(result, 2);
    // "gainx" is neither the parameter "Gain" nor a caller name, so the text fails to parse.
    int global = Make("x+gainx", y);
    EXPECT_EQ(global, -1) << "a longer word is no parameter";
    TakeErrors();
}

// During an output evaluation, domain errors make expeval return 0 and print the error followed by
// every variable with its value. The held result still comes back: 1e30 for 1/0, -1e30 for 0/0, 0
// for a negative base with a fractional power.
TEST_F(ExpressionFixture, EvaluationErrorsAtOutputEvaluationsFailAndPrintTheValues) {
    BeginOutputEvaluation(system);
    struct Case {
        const char* text;
        std::vector<double> values;
        double expected;
        int ok;
        const char* message;
    };
    const Case cases[] = {
        {"a/b", {1, 0}, 1e30, 0, "\n\nExpression evaluation error : attempt to divide by zero.\n"},
        {"a/b", {0, 0}, -1e30, 0, "\n\nExpression evaluation error : attempt to divide by zero.\n"},
        {"a^b", {0, -1}, 1e30, 0, "\n\nExpression evaluation error : unable to raise 0.000000 to power -1.000000\n"},
        {"a^b", {-8, 1.0 / 3}, 0, 0,
         "\n\nExpression evaluation error : unable to raise -8.000000 to power 0.333333\n"},
        {"a^b", {0, 0}, 1, 1, ""},
        {"sqrt(a)+b", {-4, 0}, -2, 0, "\n\nExpression evaluation error : unable to compute sqrt(-4.000000)\n"},
        {"log(a)+b", {0, 0}, -1e30, 0, "\n\nExpression evaluation error : unable to compute log(0.000000)\n"},
        {"asin(a)+b", {2, 0}, kPi / 2, 0, "\n\nExpression evaluation error : unable to compute asin(2.000000)\n"},
        {"acosh(a)+b", {0.5, 0}, 0, 0, "\n\nExpression evaluation error : unable to compute acosh(0.500000)\n"},
        {"atanh(a)+b", {-1, 0}, -1e30, 0, "\n\nExpression evaluation error : unable to compute atanh(-1.000000)\n"},
        {"mod(a,b)", {7, 0}, 7, 0, "\n\nExpression evaluation error : too small or negative modulo 0.000000\n"},
        {"mod(a,b)", {7, -2}, 7, 0, "\n\nExpression evaluation error : too small or negative modulo -2.000000\n"},
        // Both operands are always evaluated: the log fails although the result is 0.
        {"a>0&&log(a)>b", {-1, 1}, 0, 0, "\n\nExpression evaluation error : unable to compute log(-1.000000)\n"},
    };
    Names names{"a", "b"};
    for (const Case& c : cases) {
        int handle = Make(c.text, names);
        ASSERT_GE(handle, 0) << c.text;
        std::vector<double> values = c.values;
        double result = 0;
        EXPECT_EQ(expeval(&handle, values.data(), &result), c.ok) << c.text;
        EXPECT_NEAR(result, c.expected, 1e-12) << c.text;
        std::string expected = c.message;
        if (c.ok == 0) {
            // The variable lines use %lf, which gives six decimals, so -8 appears as "-8.000000",
            // matching the format of the error line above it.
            char lines[200];
            std::snprintf(lines, sizeof lines, "Expression variables values :\na = %lf\nb = %lf\n", c.values[0],
                          c.values[1]);
            expected += lines;
        }
        EXPECT_EQ(TakeErrors(), expected) << c.text;
        // The same value without an output evaluation, and without failing for "/", "^" and mod.
        EndOutputEvaluation(system);
        // Outside an output evaluation EvaluateExpression returns the same held value, and for
        // these cases it does not stop the run.
        EXPECT_EQ(EvaluateExpression(handle, values.data()), result) << c.text;
        BeginOutputEvaluation(system);
        TakeErrors();
        expfree(&handle);
    }
    // Quiet level 2: the same failure, silently.
    int level = 2;
    expsetquieteval(&level);
    int handle = Make("a/b", names);
    double values[] = {1, 0}, result = 0;
    // At level 2 the division still fails and returns 0, but nothing is printed, not even the
    // variable values.
    EXPECT_EQ(expeval(&handle, values, &result), 0);
    EXPECT_EQ(TakeErrors(), "");
}

// A run of parsing, first and second derivatives, and an expression made with expinitd is first
// done cleanly to count how many allocations it takes, which must be more than 20.
TEST_F(ExpressionFixture, FailedAllocationsStopTheRunAndLeakNothing) {
    Names names{"x", "y"};
    auto work = [&] {
        int h = expinit("max(x,2)*sin(y)^2+atan2(y,x)-lsqrta(x,1)", names.count(), names.data());
        int one = 1, pair[2] = {1, 2};
        double values[] = {1.5, 0.5}, result = 0;
        expevald(&h, &one, values, &result);
        expevald2(&h, pair, values, &result);
        int d[2] = {2, 1}, count = 2;
        int h2 = expinitd("x*y^3", names.count(), names.data(), &count, d);
        expeval(&h2, values, &result);
    };
    const long before = VexAllocationCount();
    ASSERT_EQ(VexGuard(system, work), 0);
    const long needed = VexAllocationCount() - before;
    ASSERT_GT(needed, 20);
    // For each k below that count, the run is repeated with VexFailAllocationAfter(k). Every
    // repeat must stop through VexGuard and print the allocation message. VexcallAtEnd first frees
    // the items left by the previous stopped run, and -1 is set again before the checks so they
    // allocate normally.
    for (long k = 0; k < needed; ++k) {
        VexcallAtEnd(0);
        VexFailAllocationAfter(k);
        const int guard = VexGuard(system, work);
        VexFailAllocationAfter(-1);
        EXPECT_EQ(guard, kGuardStopped) << k;
        EXPECT_NE(out->err.find("Could not allocate storage in"), std::string::npos) << k;
        out->err.clear();
    }
}

}  // namespace
