/*
 * Tests the threshold switch and the constant block. The switch outputs the value below when the
 * input is under the threshold and the value above when it is at or over it. It moves only at
 * accepted points: a check whose input crosses the threshold reports a hard discontinuity and
 * leaves the output as it was. The value below must not exceed the value above, which is checked
 * at init and again at each accepted point through the linked copies. The constant block's linked
 * value feeds its output, and the last test calls init functions of types that have no
 * calculation.
 */
#include <gtest/gtest.h>

#include "submodels/signal/signal.h"
#include "support/submodel_script.h"

namespace {

class ThresholdSwitch : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
    ScriptResult Open(double threshold, double below, double above) {
        rp[0] = threshold;
        rp[1] = below;
        rp[2] = above;
        return Init([&] { sw00_init(&inst, rp, is, &thold, &vbelow, &vabove); });
    }
    ScriptResult Calc(const ScriptStep& step, double in) {
        input = in;
        return Step(step, [&] { sw00_calc(&inst, &out1, &input, &thold, &vbelow, &vabove, rp, is, &flag); });
    }
    double rp[3] = {};
    int is[1] = {0};
    double thold = 0, vbelow = 0, vabove = 0, input = 0, out1 = -1;
};

constexpr char kValuesFault[] =
    "\nOutput value when input below threshold must be less than \noutput value when input above threshold\n"
    "\nFatal error in SW00 instance 1.\nTerminating the program.\n";

TEST_F(ThresholdSwitch, InputAtTheThresholdGivesTheValueAbove) {
    ASSERT_EQ(Open(2.0, -1.0, 4.0).guard, 0);
    EXPECT_EQ(thold, 2.0);
    EXPECT_EQ(vbelow, -1.0);
    EXPECT_EQ(vabove, 4.0);
    struct Case {
        double in, out;
    };
    // 2.0 equals the threshold and gives the value above; 1.999, just under, gives the value
    // below.
    for (const Case& c : {Case{1.999, -1.0}, Case{2.0, 4.0}, Case{5.0, 4.0}, Case{-3.0, -1.0}}) {
        Calc({kEvalAccepted, 0.0}, c.in);
        EXPECT_EQ(out1, c.out) << c.in;
    }
}

TEST_F(ThresholdSwitch, PositionIsHeldAndReportedBetweenAcceptedPoints) {
    Open(2.0, -1.0, 4.0);
    Calc({kEvalAccepted, 0.0}, 1.0);
    ScriptResult crossing = Calc({kEvalCheck, 0.1}, 3.0);
    EXPECT_EQ(out1, -1.0);
    EXPECT_EQ(crossing.status, kDiscHard);
    // Input 1.5 is on the same side as the held position, so the check reports no discontinuity.
    EXPECT_EQ(Calc({kEvalCheck, 0.1}, 1.5).status, kEvalCheck);
    Calc({kEvalAccepted, 0.1}, 3.0);
    EXPECT_EQ(out1, 4.0);
    // The held position is now above; input 1 crosses back, which is reported at the check while
    // the output stays 4.
    EXPECT_EQ(Calc({kEvalCheck, 0.2}, 1.0).status, kDiscHard);
    EXPECT_EQ(out1, 4.0);
}

TEST_F(ThresholdSwitch, ValueBelowAboveTheValueAboveIsFatal) {
    EXPECT_EQ(Open(0.0, 3.0, 3.0).guard, 0) << "equal values pass";
    ScriptResult r = Open(0.0, 3.5, 3.0);
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err, kValuesFault);
}

TEST_F(ThresholdSwitch, LinkedValuesAreCheckedAgainAtAcceptedPoints) {
    Open(0.0, 1.0, 2.0);
    // Only the linked copy changes; an ordinary evaluation lets it pass, and the accepted point
    // checks it.
    vbelow = 5.0;  // changed while running
    EXPECT_EQ(Calc({kEvalOrdinary, 0.0}, 1.0).guard, 0);
    ScriptResult r = Calc({kEvalAccepted, 0.0}, 1.0);
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err, kValuesFault);
}

TEST(Constant, LinkedValueFeedsTheOutput) {
    int inst = 1;
    double rp[1] = {2.5};
    double k = 0.0, out = 0.0;
    int flag = 1;
    cons00_init(&inst, rp, &k);
    EXPECT_EQ(k, 2.5);
    cons00_calc(&inst, &out, &k, rp, &flag);
    EXPECT_EQ(out, 2.5);
    k = -1.0;  // a linked variable changed while running wins over the parameter
    cons00_calc(&inst, &out, &k, rp, &flag);
    EXPECT_EQ(out, -1.0);
}

TEST(CalculationLessTypes, InitialisationsTouchNothing) {
    int inst = 3;
    double cell = 42.0;
    jun3p_init(&inst);
    mul00_init(&inst);
    splt0_init(&inst);
    sgn10_init(&inst);
    emptysubmodel_init(&inst);
    // These init functions take only the instance number, which must come back unchanged.
    EXPECT_EQ(inst, 3);
    EXPECT_EQ(cell, 42.0);
}

}  // namespace
