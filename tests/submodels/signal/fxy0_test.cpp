/*
 * Tests the two-variable expression block: its value or either partial derivative, whether
 * switches inside the expression are reported, fatal parse and range faults, and how evaluation
 * failures depend on the quiet level. The fixture keeps the expression in a member string, so
 * tp[0] points at storage that stays alive across the init and calc calls. Open must come first in
 * each case, since it initialises instance 1 from ip and tp.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "submodels/signal/signal.h"
#include "support/submodel_script.h"
#include "tables/expressions/expression.h"

namespace {

class FunctionOfXY : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
    ScriptResult Open(const char* expression, int outputValue, int handling = 1) {
        text = expression;
        tp[0] = text.data();
        ip[0] = outputValue;
        ip[1] = handling;
        return Init([&] { fxy0_init(&inst, ip, tp, is); });
    }
    ScriptResult Calc(const ScriptStep& step, double xv, double yv) {
        x = xv;
        y = yv;
        return Step(step, [&] { fxy0_calc(&inst, &y, &output, &x, ip, tp, is); });
    }
    std::string text;
    char* tp[1] = {nullptr};
    int ip[2] = {1, 1};
    // -1 until init stores a nonnegative value in is[0] for the parsed expression.
    int is[1] = {-1};
    double x = 0.0, y = 0.0, output = 0.0;
};

TEST_F(FunctionOfXY, GivesTheValueOrEitherPartialDerivative) {
    struct Case {
        int outputValue;
        double expected;
    };
    // f = x^2 y + 3 sin(y) at (2, 0.5)
    const Case cases[] = {
        {1, 4.0 * 0.5 + 3.0 * std::sin(0.5)},
        {2, 2.0 * 2.0 * 0.5},
        {3, 4.0 + 3.0 * std::cos(0.5)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Open("x^2*y + 3*sin(y)", c.outputValue).guard, 0);
        EXPECT_GE(is[0], 0);
        ScriptResult r = Calc({kEvalAccepted, 0.0}, 2.0, 0.5);
        EXPECT_EQ(r.guard, 0);
        EXPECT_NEAR(output, c.expected, 1e-14) << c.outputValue;
    }
}

TEST_F(FunctionOfXY, DiscontinuityHandlingDecidesWhetherSwitchesAreReported) {
    for (int handling : {1, 2}) {
        Open("max(x, y)", 1, handling);
        Calc({kEvalAccepted, 0.0}, 1.0, 2.0);
        // max(x, y) picks y at the accepted point (1, 2) and x at the check (3, 2); only handling
        // 2 turns that switch into kDiscHard.
        ScriptResult r = Calc({kEvalCheck, 0.1}, 3.0, 2.0);
        EXPECT_EQ(r.status, handling == 2 ? kDiscHard : kEvalCheck) << handling;
    }
}

TEST_F(FunctionOfXY, ExpressionThatDoesNotParseIsFatalWithTheRangeFaults) {
    ScriptResult r = Open("x +* y", 4, 0);
    EXPECT_TRUE(r.Fatal());
    // The parse fault and both range faults all appear before the fatal footer; ContainsText
    // allows other output in front of them.
    EXPECT_TRUE(ContainsText(r.err, "Cannot interpret expression 'x +* y'\n"
                                 "\noutput value must be in range [1..3].\n"
                                 "\ndiscontinuity handling must be in range [1..2].\n"
                                 "\nFatal error in FXY0 instance 1.\nTerminating the program.\n"));
    EXPECT_TRUE(EndsWithText(r.err, "Terminating the program.\n"));
}

TEST_F(FunctionOfXY, EvaluationFailuresFollowTheQuietLevel) {
    struct Case {
        int quiet;
        int outputValue;
        const char* line;
        const char* ending;
        bool stops;
    };
    const Case cases[] = {
        {0, 1, "Please check expression 'sqrt(x) + y'\n", "\nFatal error in FXY0 instance 1.\nTerminating the program.\n",
         true},
        {1, 1, "Please check expression 'sqrt(x) + y'\n", "\nWarning in FXY0 instance 1.\n", false},
        {1, 2, "Please check derivative of expression 'sqrt(x) + y'\n", "\nWarning in FXY0 instance 1.\n", false},
        {2, 1, "", "", false},
    };
    for (const Case& c : cases) {
        Open("sqrt(x) + y", c.outputValue);
        int quiet = c.quiet;
        ASSERT_EQ(expsetquieteval(&quiet), 1);
        // sqrt(-1) fails: quiet 0 is fatal, quiet 1 warns, quiet 2 prints nothing, and output 2
        // names the derivative instead of the expression.
        ScriptResult r = Calc({kEvalAccepted, 0.0}, -1.0, 2.0);
        EXPECT_EQ(r.Fatal(), c.stops) << c.quiet;
        if (c.quiet == 2) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_TRUE(EndsWithText(r.err, std::string(c.line) + c.ending)) << c.quiet;
        }
    }
}

}  // namespace
