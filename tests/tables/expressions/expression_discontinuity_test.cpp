// Held branches of expressions across accepted points (flag 0), ordinary evaluations (1)
// and discontinuity checks (2).
#include <cmath>
#include <string>
#include <vector>

#include "tables/expressions/expression_test_support.h"

namespace {

const double kPi = 3.141592653589793;

struct Step {
    int flag;
    std::vector<double> values;
    double expected;
    int status;  // discontinuity status after the evaluation: 3 when a check found a switch
    int ok = 1;
};

class HeldBranches : public ExpressionFixture {
protected:
    // Runs the steps in order on one expression; every step starts from its flag as status.
    void Script(const char* text, Names names, const std::vector<Step>& steps, int handling = 1) {
        int handle = Make(text, names);
        ASSERT_GE(handle, 0) << text << out->err;
        ASSERT_EQ(exphandledisc(&handle, &handling), 1);
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SetFlag(step.flag);
            std::vector<double> values = step.values;
            double result = 0;
            const int ok = expeval(&handle, values.data(), &result);
            EXPECT_NEAR(result, step.expected, 1e-12 * (1 + std::fabs(step.expected))) << text << " step " << i;
            EXPECT_EQ(ok, step.ok) << text << " step " << i;
            EXPECT_EQ(GetDiscontinuityStatus(), step.status) << text << " step " << i;
            if (i == 0) system->firstCall = 0;
        }
        expfree(&handle);
    }
};

TEST_F(HeldBranches, ComparisonsAndSelectorsHoldTheirBranchBetweenAcceptedPoints) {
    Names x{"x"}, ab{"a", "b"};
    Script("x>0", x, {{0, {1}, 1, 0}, {1, {-1}, 1, 1}, {2, {-1}, 1, 3}, {2, {2}, 1, 2}, {0, {-1}, 0, 0}});
    Script("x<=0", x, {{0, {1}, 0, 0}, {2, {0}, 0, 3}, {0, {0}, 1, 0}});
    Script("x==1", x, {{0, {1}, 1, 0}, {2, {1.5}, 1, 3}, {2, {1}, 1, 2}, {0, {1.5}, 0, 0}, {2, {0.5}, 0, 3}});
    Script("x!=1", x, {{0, {2}, 1, 0}, {2, {1}, 1, 3}, {0, {1}, 0, 0}});
    Script("a&&b", ab, {{0, {1, 1}, 1, 0}, {2, {1, 0}, 1, 3}, {0, {1, 0}, 0, 0}});
    Script("a||b", ab, {{0, {0, 0}, 0, 0}, {2, {0, 3}, 0, 3}, {0, {0, 3}, 1, 0}});
    Script("max(a,b)", ab, {{0, {1, 2}, 2, 0}, {2, {3, 2}, 2, 3}, {2, {1.5, 2}, 2, 2}, {0, {3, 2}, 3, 0}});
    Script("max(a,b)", ab, {{0, {2, 2}, 2, 0}, {2, {2, 2.5}, 2, 3}, {0, {2, 2.5}, 2.5, 0}});
    Script("min(a,b)", ab, {{0, {1, 2}, 1, 0}, {2, {3, 2}, 3, 3}, {0, {3, 2}, 2, 0}, {2, {1, 2}, 2, 3}});
    Script("abs(x)", x, {{0, {1}, 1, 0}, {2, {-1}, -1, 3}, {0, {-1}, 1, 0}, {1, {2}, -2, 1}});
    Script("sign(3,x)", x, {{0, {1}, 3, 0}, {2, {-1}, 3, 3}, {0, {-1}, -3, 0}});
    Script("lsqrta(x,1)", x, {{0, {4}, 2, 0}, {2, {0.25}, 0.5, 3}, {0, {0.25}, 0.25, 0}, {2, {-4}, -4, 3}});
}

// y reduced into [0, m) without going through a period count.
double Wrapped(double y, double m) {
    const double r = std::fmod(y, m);
    return r < 0 ? r + m : r;
}

TEST_F(HeldBranches, IntegersAndPeriodCountsAreHeldBeyondThirtyTwoBits) {
    Names x{"x"}, y{"y"};
    Script("floor(x)", x, {{0, {2.7}, 2, 0}, {2, {3.1}, 2, 3}, {0, {3.1}, 3, 0}});
    Script("ceil(x)", x, {{0, {-2.2}, -2, 0}, {2, {-3.5}, -2, 3}, {0, {-3.5}, -3, 0}});
    Script("round(x)", x, {{0, {2.5}, 3, 0}, {2, {2.4}, 3, 3}, {0, {-2.5}, -2, 0}});
    Script("floor(x)", x, {{0, {1e10 + 0.5}, 1e10, 0}, {2, {1e10 + 1.5}, 1e10, 3}, {0, {1e10 + 1.5}, 1e10 + 1, 0}});
    Script("round(x)", x, {{0, {-5e12 - 0.5}, -5e12, 0}, {1, {-5e12 - 3.7}, -5e12, 1}, {0, {-5e12 - 3.7}, -5e12 - 4, 0}});
    // The count starts as y/3 truncated in the first call and then follows by whole periods,
    // only at accepted points; a check reports a result left outside [0, 3].
    Script("mod(y,3)", y,
           {{0, {7}, 1, 0}, {2, {8.5}, 2.5, 2}, {2, {9.5}, 3.5, 3}, {0, {9.5}, 0.5, 0}, {0, {9}, 0, 0},
            {0, {1e12}, 1, 0}, {2, {1e12 + 1}, 2, 2}, {0, {-1e12}, 2, 0}, {0, {4.5e15 + 1}, 1, 0},
            {0, {1e300}, Wrapped(1e300, 3), 0}, {0, {-1e300 / 7}, Wrapped(-1e300 / 7, 3), 0}});
    // A first call without accepted point leaves the truncated count: -1 reports below 0.
    system->firstCall = 1;
    Script("mod(y,3)", y, {{2, {-1}, -1, 3}, {0, {-1}, 2, 0}});
}

TEST_F(HeldBranches, DomainErrorsAreErrorsOnlyAtAcceptedPoints) {
    Names x{"x"};
    Script("sqrt(x)", x,
           {{0, {4}, 2, 0}, {2, {-4}, -2, 3}, {0, {-4}, -2, 0, 0}, {2, {-9}, -3, 2}, {0, {9}, 3, 0}});
    Script("log(x)", x, {{0, {1}, 0, 0}, {1, {-1}, -1e30, 1}, {2, {0}, -1e30, 3}, {0, {0}, -1e30, 0, 0}});
    Script("asin(x)", x,
           {{0, {0.5}, kPi / 6, 0}, {2, {2}, kPi / 2, 3}, {2, {3}, kPi / 2, 3}, {0, {2}, kPi / 2, 0, 0},
            {2, {3}, kPi / 2, 2}, {2, {-3}, -kPi / 2, 3}});
    Script("acosh(x)", x, {{0, {1}, 0, 0}, {2, {0}, 0, 3}, {0, {0}, 0, 0, 0}, {2, {0}, 0, 2}});
    Script("atanh(x)", x, {{0, {0}, 0, 0}, {2, {1}, 1e30, 3}, {0, {1}, 1e30, 0, 0}, {2, {2}, 1e30, 2}});
    TakeErrors();
    // The messages of the failed steps, each followed by the values.
    int handle = Make("sqrt(x)", x);
    double v = -1, result = 0;
    SetFlag(0);
    EXPECT_EQ(expeval(&handle, &v, &result), 0);
    EXPECT_EQ(TakeErrors(),
              "\n\nExpression evaluation error : unable to compute sqrt(-1.000000)\n"
              "Expression variables values :\nx = -1.000000\n");
}

TEST_F(HeldBranches, QuietLevelTwoMakesNoReportForClampedDomains) {
    int level = 2;
    expsetquieteval(&level);
    Names x{"x"};
    Script("sqrt(x)", x, {{0, {4}, 2, 0}, {2, {-4}, -2, 2}});
    Script("asin(x)", x, {{0, {0}, 0, 0}, {2, {2}, kPi / 2, 2}});
    Script("x>0", x, {{0, {4}, 1, 0}, {2, {-4}, 1, 3}});
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(HeldBranches, WithoutDiscontinuityHandlingBranchesFollowTheValues) {
    Names x{"x"};
    Script("x>0", x, {{0, {1}, 1, 0}, {2, {-1}, 0, 2}, {1, {1}, 1, 1}}, 0);
    Script("abs(x)+floor(x)", x, {{0, {1.5}, 2.5, 0}, {2, {-1.5}, -0.5, 2}}, 0);
    Script("mod(x,2)", x, {{0, {1}, 1, 0}, {2, {5}, 1, 2}}, 0);
    // Domain reports do not depend on the handling: they follow the evaluation flag.
    Script("sqrt(x)", x, {{0, {1}, 1, 0}, {2, {-1}, -1, 3}}, 0);
}

TEST_F(HeldBranches, ANewNodeStartsOnBranchZero) {
    Names x{"x"};
    // First evaluation between accepted points: a defined result and a report.
    Script("x>0", x, {{2, {1}, 0, 3}, {0, {1}, 1, 0}});
    Script("floor(x)", x, {{2, {5.5}, 0, 3}, {0, {5.5}, 5, 0}});
    Script("max(x,1)", x, {{2, {3}, 3, 2}, {2, {0}, 0, 3}});
}

TEST_F(HeldBranches, DivisionAndPowerFailOnlyBeforeAnyReport) {
    BeginOutputEvaluation(system);
    Names xy{"x", "y"};
    // The comparison reports first, so the division by zero after it is not an error.
    Script("(x>0)+1/y", xy, {{0, {1, 1}, 2, 0}, {2, {-1, 0}, 1 + 1e30, 3}, {0, {-1, 0}, 1e30, 0, 0}});
    Script("y^-1+(x>0)", xy, {{0, {1, 1}, 2, 0}, {2, {-1, 0}, 1 + 1e30, 3, 0}});
    EndOutputEvaluation(system);
    Script("1/y", xy, {{0, {1, 0}, 1e30, 0}});
}

TEST_F(HeldBranches, EvaluateExpressionReportsLikeExpeval) {
    Names x{"x"};
    int handle = Make("x>0", x);
    double v = 1;
    SetFlag(0);
    EXPECT_EQ(EvaluateExpression(handle, &v), 1);
    SetFlag(2);
    v = -1;
    EXPECT_EQ(EvaluateExpression(handle, &v), 1);
    EXPECT_EQ(GetDiscontinuityStatus(), 3);
}

}  // namespace
