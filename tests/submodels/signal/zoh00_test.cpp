/*
 * Drives the zero-order hold through scripted runs. Init reads the sample period and offset from
 * rp, then calc calls at chosen times and evaluation kinds update the held output, the next sample
 * time in tnext and the time events reported back. Start pairs init with the first-call accepted
 * evaluation, and Calc sets the input and runs one step, so the hold's state carries from call to
 * call in the fixture. The tests cover sampling only on accepted points, offsets, the maximum-step
 * limit, fatal parameter checks, and stabilizing, continuation and old-final-value runs, as well
 * as the SampleAndHold helpers.
 */
#include <gtest/gtest.h>

#include "runtime/run/sim_options.h"
#include "submodels/signal/signal.h"
#include "support/submodel_script.h"

namespace {

class ZeroOrderHold : public SubmodelScript {
protected:
    // fixedStep goes to the script system; with a non-zero value (304 below), init leaves the
    // maximum step alone.
    void Make(unsigned runType, double period, double offset, int fixedStep = 0) {
        MakeScriptSystem(runType, fixedStep);
        rp[0] = period;
        rp[1] = offset;
    }
    ScriptResult Calc(const ScriptStep& step, double in) {
        input = in;
        // output and tnext stay in the fixture, so each call sees the state the last one left, as
        // between model evaluations.
        return Step(step, [&] { zoh00_calc(&inst, &output, &input, &tnext, rp, &flag, &t); });
    }
    // The run's first evaluation: initialisation, then the calculation with the first-call mark.
    ScriptResult Start(double in) {
        ScriptResult r = Init([&] { zoh00_init(&inst, rp, &output); });
        // A refused init returns at once and skips the calculation.
        if (r.guard != 0) return r;
        // The third field 1 marks the first call, at time 0.
        return Calc({kEvalAccepted, 0.0, 1}, in);
    }
    // rp[0] is the sample period and rp[1] the offset, both written by Make.
    double rp[2] = {1.0, 0.0};
    double input = 0.0;
    // Sentinels -99 and -1 differ from every value the tests expect, so they show whether the hold
    // wrote these fields.
    double output = -99.0;
    double tnext = -1.0;
};

TEST_F(ZeroOrderHold, WithoutOffsetSamplesAtTheStartAndEveryPeriod) {
    Make(kRunDynamic, 1.0, 0.0);
    Start(5.0);
    EXPECT_EQ(output, 5.0);
    EXPECT_EQ(tnext, 1.0);
    Calc({kEvalOrdinary, 0.5}, 7.0);
    EXPECT_EQ(output, 5.0) << "held between samples";
    // A check at 0.5 comes before the sample at 1.0: there is no event yet, but nextEvent already
    // gives 1.0.
    ScriptResult early = Calc({kEvalCheck, 0.5}, 7.0);
    EXPECT_FALSE(early.timeEvent);
    EXPECT_EQ(early.nextEvent, 1.0) << "the next sample is announced ahead";
    // At 1.2 the check has passed tnext = 1.0, so it reports the event at 1.0 and leaves output
    // unchanged.
    ScriptResult past = Calc({kEvalCheck, 1.2}, 7.0);
    EXPECT_TRUE(past.timeEvent);
    EXPECT_EQ(past.eventTime, 1.0);
    EXPECT_EQ(output, 5.0) << "a check takes no sample";
    // Only an accepted point at the sample time takes a new input and moves tnext on by one
    // period, from 1.0 to 2.0.
    Calc({kEvalAccepted, 1.0}, 7.0);
    EXPECT_EQ(output, 7.0);
    EXPECT_EQ(tnext, 2.0);
    Calc({kEvalAccepted, 1.5}, 8.0);
    EXPECT_EQ(output, 7.0);
    Calc({kEvalAccepted, 2.0}, 9.0);
    EXPECT_EQ(output, 9.0);
    EXPECT_EQ(tnext, 3.0);
}

TEST_F(ZeroOrderHold, OffsetPlacesTheFirstSampleAfterTheStart) {
    Make(kRunDynamic, 1.0, 0.3);
    Start(5.0);
    EXPECT_EQ(output, 5.0) << "the input of the start is held until the first sample";
    // With offset 0.3 the samples fall at 0.3 + k * period (0.3, 1.3, ...), and the start's input
    // is held until then.
    EXPECT_EQ(tnext, 0.3);
    Calc({kEvalAccepted, 0.2}, 6.0);
    EXPECT_EQ(output, 5.0);
    Calc({kEvalAccepted, 0.3}, 6.5);
    EXPECT_EQ(output, 6.5);
    // EXPECT_DOUBLE_EQ is needed because 0.3 + 1.0 is not exact in binary.
    EXPECT_DOUBLE_EQ(tnext, 1.3);
}

TEST_F(ZeroOrderHold, VariableStepRunsLimitTheMaximumStepToThePeriod) {
    Make(kRunDynamic, 0.5, 0.0);
    ScriptResult first = Init([&] { zoh00_init(&inst, rp, &output); });
    // A period of 0.5 is below the run's maximum step of 1e30, so init lowers the limit to the
    // period and reports it on standard output.
    EXPECT_EQ(first.out, "\nZOH00 instance 1 reduced the maximum time step to 0.5s.\n");
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(s->runOptions->maximumStep, 0.5);
    rp[0] = 2.0;
    inst = 2;
    // Instance 2 has period 2.0, which is above the current 0.5 limit, so it prints nothing.
    EXPECT_EQ(Init([&] { zoh00_init(&inst, rp, &output); }).out, "") << "a longer period leaves the limit";
    EXPECT_EQ(s->runOptions->maximumStep, 0.5);

    rp[0] = 0.0;  // passes the checks; the step service refuses it
    ScriptResult zero = Init([&] { zoh00_init(&inst, rp, &output); });
    // guard 0 means the run goes on: the step service only prints its refusal.
    EXPECT_EQ(zero.guard, 0);
    EXPECT_EQ(zero.err, "Invalid value for maximum time step in setmaxstep\n");
}

TEST_F(ZeroOrderHold, FixedStepRunsKeepTheirStep) {
    Make(kRunDynamic, 0.5, 0.0, 304);
    ScriptResult r = Init([&] { zoh00_init(&inst, rp, &output); });
    EXPECT_EQ(r.out, "");
    // With a fixed step set, the maximum step stays at 1e30 and nothing is printed.
    EXPECT_EQ(s->runOptions->maximumStep, 1e30);
}

TEST_F(ZeroOrderHold, NegativePeriodOrOffsetIsFatal) {
    Make(kRunDynamic, -1.0, -2.0);
    ScriptResult period = Init([&] { zoh00_init(&inst, rp, &output); });
    EXPECT_TRUE(period.Fatal());
    EXPECT_EQ(period.err,
              "Sample period (-1.000000e+00) cannot be negative.\nFatal error in ZOH00 instance 1.\n"
              "Terminating the program.\n")
        << "the offset is not looked at once the period is refused";
    rp[0] = 1.0;
    ScriptResult offset = Init([&] { zoh00_init(&inst, rp, &output); });
    EXPECT_TRUE(offset.Fatal());
    EXPECT_EQ(offset.err,
              "Negative offset (-2.000000e+00) not allowed.\nFatal error in ZOH00 instance 1.\n"
              "Terminating the program.\n");
    // Neither refused init changed the maximum step.
    EXPECT_EQ(s->runOptions->maximumStep, 1e30);
}

TEST_F(ZeroOrderHold, StabilizingRunsSampleWithoutTimeEvents) {
    struct Case {
        double offset, next;
    };
    // The first sample of the dynamic run that follows falls where it would have.
    const Case cases[] = {{0.0, 0.0}, {0.25, 0.25 - 1.0}, {1.0, 0.0}, {1.5, 1.5}};
    for (const Case& c : cases) {
        Make(kRunStabilizing, 1.0, c.offset);
        Init([&] { zoh00_init(&inst, rp, &output); });
        // A first-call check evaluation: in a stabilizing run it takes the input at once instead
        // of waiting for an accepted point.
        ScriptResult first = Step({kEvalCheck, 0.0, 1}, [&] {
            input = 3.0;
            zoh00_calc(&inst, &output, &input, &tnext, rp, &flag, &t);
        });
        EXPECT_EQ(output, 3.0);
        EXPECT_DOUBLE_EQ(tnext, c.next) << c.offset;
        EXPECT_FALSE(first.timeEvent);
        // A next event of 1e30 means no sample time is announced, so the solver gets no time
        // events from the hold.
        EXPECT_EQ(first.nextEvent, 1e30);
        ScriptResult later = Calc({kEvalCheck, 0.5}, 4.0);
        EXPECT_EQ(output, 4.0) << "a stabilizing run follows its input";
        EXPECT_EQ(later.nextEvent, 1e30);
        // TearDown is called by hand because the loop builds a new system with Make for every case
        // within one test.
        TearDown();
    }
}

TEST_F(ZeroOrderHold, OldFinalValuesSampleAtTheFirstAcceptedPoint) {
    Make(kRunDynamic | kRunUseOldFinalValues, 1.0, 0.0);
    output = 2.0;  // the value the previous run ended with
    // The old tnext of 7.5 is not kept: the first accepted point at 4.0 samples the input and sets
    // tnext to 5.0.
    tnext = 7.5;
    Init([&] { zoh00_init(&inst, rp, &output); });
    Calc({kEvalAccepted, 4.0, 1}, 6.0);
    EXPECT_EQ(output, 6.0);
    EXPECT_EQ(tnext, 5.0);
}

TEST_F(ZeroOrderHold, ContinuationRunsKeepTheirNextSample) {
    Make(kRunDynamic | kRunContinuation, 1.0, 0.0);
    output = 2.0;
    // In a continuation the held 2.0 and tnext 4.5 survive the first call at 4.0, and the next
    // sample comes at 4.5.
    tnext = 4.5;
    Init([&] { zoh00_init(&inst, rp, &output); });
    Calc({kEvalAccepted, 4.0, 1}, 6.0);
    EXPECT_EQ(output, 2.0);
    EXPECT_EQ(tnext, 4.5);
    Calc({kEvalAccepted, 4.5}, 6.0);
    EXPECT_EQ(output, 6.0);
}

TEST_F(ZeroOrderHold, SampleAndHoldValueReturnsTheHeldOutput) {
    Make(kRunDynamic, 1.0, 0.0);
    // The helpers work on period, offset, next time and held value passed by the caller instead of
    // on an instance.
    double period = 1.0, offset = 0.0, next = 0.0, held = 0.0;
    double in = 3.0;
    double value = 0.0;
    Step({kEvalAccepted, 0.0, 1}, [&] { value = SampleAndHoldValue(&in, &period, &offset, &t, &next, &held); });
    EXPECT_EQ(value, 3.0);
    in = 4.0;
    int sampled = -1;
    // SampleAndHold returns 1 only when it takes a sample: 0 at 0.5, then 1 at 1.0, where held
    // becomes 4.0.
    Step({kEvalAccepted, 0.5}, [&] { sampled = SampleAndHold(&in, &period, &offset, &t, &next, &held); });
    EXPECT_EQ(sampled, 0);
    Step({kEvalAccepted, 1.0}, [&] { sampled = SampleAndHold(&in, &period, &offset, &t, &next, &held); });
    EXPECT_EQ(sampled, 1);
    EXPECT_EQ(held, 4.0);
}

}  // namespace
