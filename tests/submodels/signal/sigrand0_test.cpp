/*
 * Tests the random-signal submodel, which draws a new value at each sample time and holds it in
 * between. rp carries the bounds, mean, variance and sample time, and ip carries the law and seed;
 * rs[0] holds the next sample time. Draws happen at accepted points that reach the sample time and
 * at every evaluation of the first call, and checks announce the pending sample as a time event.
 * Each instance gets its own is value, yet two instances with the same seed give the same
 * sequence.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "submodels/signal/signal.h"
#include "support/submodel_script.h"


namespace {


class RandomSignal : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
    ScriptResult InitWith(int law, int seed) {
        ip[0] = law;
        ip[1] = seed;
        return Init([&] { sigrand0_init(&inst, rp, ip, rs, is); });
    }
    ScriptResult Calc(const ScriptStep& step) {
        return Step(step, [&] { sigrand0_calc(&inst, &output, rp, ip, rs, is, &flag, &t); });
    }
    // low, high, mean, variance, sample time
    double rp[5] = {0.0, 1.0, 0.0, 1.0, 0.5};
    int ip[2] = {1, 1};
    // The starting values are ones init and calc must overwrite, so a missed write shows up.
    double rs[1] = {-1.0};
    int is[1] = {-7};
    double output = -99.0;
};

TEST_F(RandomSignal, DrawsOncePerSampleTimeAndHoldsInBetween) {
    ASSERT_EQ(InitWith(1, 1).err, "");
    Calc({kEvalAccepted, 0.0, 1});
    EXPECT_NEAR(output, 0.5353862117, 5e-11);
    // With sample time 0.5 the next draw is due at 0.5, then at 1.0 and 1.5.
    EXPECT_EQ(rs[0], 0.5);
    EXPECT_EQ(Calc({kEvalCheck, 0.2}).nextEvent, 0.5) << "the next sample is announced ahead";

    // Neither ordinary evaluations nor accepted points before the sample time draw.
    for (const ScriptStep& step : {ScriptStep{kEvalOrdinary, 0.6}, ScriptStep{kEvalCheck, 0.6},
                                   ScriptStep{kEvalAccepted, 0.3}}) {
        Calc(step);
        EXPECT_NEAR(output, 0.5353862117, 5e-11) << step.flag << " " << step.t;
        EXPECT_EQ(rs[0], 0.5);
    }
    // A check that reaches 0.5 lands on the sample time and returns it as the time event.
    ScriptResult event = Calc({kEvalCheck, 0.5});
    EXPECT_TRUE(event.timeEvent) << "the sample time lies within the step";
    EXPECT_EQ(event.eventTime, 0.5);

    Calc({kEvalAccepted, 0.5});
    EXPECT_NEAR(output, 0.3680532243, 5e-11);
    EXPECT_EQ(rs[0], 1.0);
    Calc({kEvalAccepted, 1.0});
    EXPECT_NEAR(output, 0.1605883969, 5e-11);
    EXPECT_EQ(rs[0], 1.5);
}

TEST_F(RandomSignal, SeedZeroAndEveryDrawWhileTheFirstCallLasts) {
    ASSERT_EQ(InitWith(1, 0).err, "");
    Calc({kEvalAccepted, 0.0, 1});
    EXPECT_NEAR(output, 0.9878231147, 5e-11);
    // The initialisation may evaluate more than once: each evaluation of the first call draws.
    Calc({kEvalOrdinary, 0.0, 1});
    EXPECT_EQ(output, 0.0);
    EXPECT_EQ(rs[0], 0.5);
}

TEST_F(RandomSignal, SequencesOfTwoInstancesAreTheirOwn) {
    ASSERT_EQ(InitWith(1, 1).err, "");
    int other = -1;
    double otherStore = 0.0;
    double otherOutput = 0.0;
    int second = 2;
    ASSERT_EQ(Init([&] { sigrand0_init(&second, rp, ip, &otherStore, &other); }).err, "");
    // Each init writes its own is value, yet with the same seed the first draws agree.
    EXPECT_NE(other, is[0]);
    Calc({kEvalAccepted, 0.0, 1});
    Step({kEvalAccepted, 0.0, 1},
         [&] { sigrand0_calc(&second, &otherOutput, rp, ip, &otherStore, &other, &flag, &t); });
    EXPECT_EQ(output, otherOutput) << "the same seed gives the same sequence";
}

TEST_F(RandomSignal, GaussianLawHasItsMeanAndVariance) {
    rp[2] = 3.0;
    rp[3] = 4.0;
    rp[4] = 1.0;
    ASSERT_EQ(InitWith(2, 17).err, "");
    Calc({kEvalAccepted, 0.0, 1});
    // 4000 draws, one per second. The mean bound is four standard errors, 4 × sqrt(4/4000) ≈
    // 0.126, and the variance bound is 10% of 4.
    const int n = 4000;
    double sum = output, squares = output * output;
    for (int k = 1; k < n; ++k) {
        Calc({kEvalAccepted, static_cast<double>(k)});
        sum += output;
        squares += output * output;
    }
    const double mean = sum / n;
    const double variance = squares / n - mean * mean;
    EXPECT_NEAR(mean, 3.0, 4.0 * std::sqrt(4.0 / n));
    EXPECT_NEAR(variance, 4.0, 0.4);
}

TEST_F(RandomSignal, ParameterFaultsArePrintedInOrderBeforeOneFatalEnding) {
    struct Case {
        double sampleTime, variance;
        int law, seed;
        const char* lines;
    };
    const Case cases[] = {
        {0.5, 1.0, 1, -1, "\nseed must be in range [0..10000].\n"},
        {0.5, 1.0, 1, 10001, "\nseed must be in range [0..10000].\n"},
        {0.0, 1.0, 1, 5, "\nThe sample time must be strictly positive.\n"},
        {0.5, -1.0, 2, 5,
         "\nThe variance must be positive.\nGaussian distribution requires a positive variance.\n"
         "\nUnable to initialize pseudo-random sequence.\n"},
    };
    for (const Case& c : cases) {
        rp[3] = c.variance;
        rp[4] = c.sampleTime;
        ScriptResult r = InitWith(c.law, c.seed);
        EXPECT_TRUE(r.Fatal()) << c.lines;
        EXPECT_EQ(r.err, std::string(c.lines) + "\nFatal error in SIGRAND0 instance 1.\nTerminating the program.\n");
    }
    // A law the generators do not know: their refusal, then ours.
    ScriptResult r = InitWith(3, 5);
    EXPECT_TRUE(r.Fatal());
    EXPECT_TRUE(EndsWithText(r.err,
                             "\nUnable to initialize pseudo-random sequence.\n\nsequence law must be in range [1..2].\n"
                             "\nFatal error in SIGRAND0 instance 1.\nTerminating the program.\n"));
}


}  // namespace
