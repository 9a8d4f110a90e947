/*
 * Tests the quantizer: outputs are whole multiples of the resolution, the level only changes at
 * accepted points, changes of level are reported at check calls, and a resolution that is not
 * positive is fatal. Init copies rp[0] into resol, which calc then reads by address, so a test can
 * change it while running.
 */
#include <gtest/gtest.h>

#include "submodels/signal/signal.h"
#include "support/submodel_script.h"

namespace {

class Quantizer : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
    ScriptResult Calc(const ScriptStep& step, double in) {
        input = in;
        return Step(step, [&] { quan0_calc(&inst, &output, &input, &resol, rp, &level, &flag, &t); });
    }
    double rp[1] = {0.5};
    double resol = 0.0;
    double input = 0.0;
    double output = -99.0;
    int level = 0;
};

TEST_F(Quantizer, RoundsToWholeStepsWithHalvesAwayFromZero) {
    ASSERT_EQ(Init([&] { quan0_init(&inst, rp, nullptr, &resol); }).guard, 0);
    EXPECT_EQ(resol, 0.5);
    struct Case {
        double in, out;
    };
    // The input is divided by the resolution 0.5 and rounded: 0.74 gives 1.48, rounded to 1, so
    // 0.5; 0.75 gives 1.5, rounded to 2, so 1.0; 2.3 gives 4.6, rounded to 5, so 2.5.
    const Case cases[] = {{0.74, 0.5}, {0.75, 1.0}, {-0.75, -1.0}, {0.0, 0.0}, {-0.2, 0.0}, {2.3, 2.5}};
    for (const Case& c : cases) {
        Calc({kEvalAccepted, 1.0}, c.in);
        EXPECT_EQ(output, c.out) << c.in;
    }
}

TEST_F(Quantizer, LevelIsHeldAndReportedBetweenAcceptedPoints) {
    Init([&] { quan0_init(&inst, rp, nullptr, &resol); });
    Calc({kEvalAccepted, 0.0}, 0.74);
    // 0.8 would round to the 1.0 level, so the check reports kDiscHard while the output keeps the
    // accepted 0.5.
    ScriptResult check = Calc({kEvalCheck, 0.1}, 0.8);
    EXPECT_EQ(output, 0.5) << "the level of the accepted point holds";
    EXPECT_EQ(check.status, kDiscHard);
    // 0.6 gives 1.2, which still rounds to the 0.5 level, so no switch is reported.
    EXPECT_EQ(Calc({kEvalCheck, 0.1}, 0.6).status, kEvalCheck) << "same level, nothing to report";
    Calc({kEvalOrdinary, 0.1}, 0.8);
    EXPECT_EQ(output, 0.5);
    // Only an accepted point takes on the new level of 1.0.
    Calc({kEvalAccepted, 0.1}, 0.8);
    EXPECT_EQ(output, 1.0);
}

TEST_F(Quantizer, ResolutionThatIsNotPositiveIsFatal) {
    for (double bad : {0.0, -0.25}) {
        rp[0] = bad;
        ScriptResult r = Init([&] { quan0_init(&inst, rp, nullptr, &resol); });
        EXPECT_TRUE(r.Fatal());
        char expected[160];
        // %g prints the rejected resolution, so 0 prints as 0 and -0.25 as -0.25.
        std::snprintf(expected, sizeof expected,
                      "Quantizing resolution (%g) must be strictly positive.\nFatal error in QUAN0 instance 1.\n"
                      "Terminating the program.\n",
                      bad);
        EXPECT_EQ(r.err, expected);
    }
}

TEST_F(Quantizer, LinkedResolutionIsCheckedAgainAtAcceptedPointsOnly) {
    Init([&] { quan0_init(&inst, rp, nullptr, &resol); });
    Calc({kEvalAccepted, 0.0}, 1.0);
    resol = 0.0;  // changed while running
    // An ordinary evaluation with resol = 0 is neither checked nor reported.
    ScriptResult ordinary = Calc({kEvalOrdinary, 0.5}, 1.0);
    EXPECT_EQ(ordinary.guard, 0);
    EXPECT_EQ(ordinary.err, "");
    ScriptResult accepted = Calc({kEvalAccepted, 0.5}, 1.0);
    EXPECT_TRUE(accepted.Fatal());
    EXPECT_EQ(accepted.err,
              "Quantizing resolution (0) must be strictly positive.\nFatal error in QUAN0 instance 1.\n"
              "Terminating the program.\n");
}

}  // namespace
