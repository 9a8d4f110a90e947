// What the variable-step integrator does when the check after a step finds something: a
// state event located by bisection, a time event taken at its announced time, a soft event
// taken at the step end, a smooth time event continued without a restart, discontinuities
// the model locates itself, outputs written up to the event, and the limit on restarts
// after single steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lsoda_harness.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/fatal_stop.h"
#include "solvers/ode/lsoda_internal.h"
#include "support/capture.h"
#include "support/ode_models.h"

namespace {

const double kInf = std::numeric_limits<double>::infinity();

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class LsodaEvents : public testing::Test {
protected:
    void SetUp() override { CaptureOutput(); }
    void TearDown() override { FreeModelSystem(system_); }
    GlobalSystem* Switch(SwitchKind kind, double x0 = 0.0) {
        FreeModelSystem(system_);
        system_ = MakeSwitchSystem(kind, x0);
        return system_;
    }
    // Calls lsoda from an accepted point until a call ends at an event (or at tout).
    static void RunToEvent(LsodaHarness& h, double tout) {
        int accepted = 0;
        h.s->evaluate(h.s, h.t, h.s->states, h.yout.data(), nullptr, &accepted);
        h.hold.assign(h.n, 1);
        h.Start(tout);
    }
    GlobalSystem* system_ = nullptr;
};

// A hard discontinuity is bisected down to neighbouring doubles: the restart lies within
// 1e-14 of the crossing and at most two doubles above the last time found free of it.
TEST_F(LsodaEvents, StateEventIsBisectedToTheCrossing) {
    Switch(SwitchKind::kStateEvent);
    LsodaHarness h(system_, 1e-6, {1e-6});
    RunToEvent(h, 10.0);
    ASSERT_EQ(h.evalFlag, 4);
    EXPECT_EQ(h.istate, 2);
    EXPECT_NEAR(h.t, 0.7, 1e-14);
    const double free = CurrentSwitchModel().lastQuietCheck;
    EXPECT_LT(free, h.t);
    EXPECT_LE(h.t, std::nextafter(std::nextafter(free, kInf), kInf));
    EXPECT_EQ(h.continueTime, h.t);
    EXPECT_EQ(h.smoothReturn, 0);
    EXPECT_NEAR(system_->states[0], h.t, 1e-12);
    EXPECT_GE(system_->states[0], 0.7);
}

// Outputs before an event come from the same history as without the event: bit for bit.
TEST_F(LsodaEvents, OutputsBeforeAnEventEqualThoseOfARunWithout) {
    std::vector<OutputRow> plain, switched;
    std::vector<double> restarts;
    for (SwitchKind kind : {SwitchKind::kNone, SwitchKind::kStateEvent}) {
        Switch(kind);
        LsodaHarness h(system_, 1e-6, {1e-6});
        restarts.clear();
        EXPECT_EQ(h.Drive(2.0, 0.05, &restarts), 2);
        (kind == SwitchKind::kNone ? plain : switched) = CollectedOutputs();
    }
    ASSERT_EQ(restarts.size(), 1u);
    ASSERT_EQ(plain.size(), 40u);
    ASSERT_EQ(switched.size(), 40u);
    int compared = 0;
    for (std::size_t k = 0; k < plain.size(); ++k) {
        EXPECT_NEAR(switched[k].t, plain[k].t, 1e-12);
        if (plain[k].t >= restarts[0]) continue;
        ++compared;
        EXPECT_EQ(switched[k].t, plain[k].t);
        EXPECT_EQ(switched[k].y, plain[k].y) << "t = " << plain[k].t;
    }
    EXPECT_EQ(compared, 13);
}

// A time event with nothing just below it restarts at the double above the announced time,
// after the outputs due before it.
TEST_F(LsodaEvents, TimeEventRestartsJustAboveTheAnnouncedTime) {
    Switch(SwitchKind::kTimeEvent);
    LsodaHarness h(system_, 1e-6, {1e-6});
    std::vector<double> restarts;
    EXPECT_EQ(h.Drive(2.0, 0.1, &restarts), 2);
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0], std::nextafter(1.2345, kInf));
    const auto& outputs = CollectedOutputs();
    ASSERT_EQ(outputs.size(), 20u);
    for (std::size_t k = 1; k < outputs.size(); ++k) EXPECT_GT(outputs[k].t, outputs[k - 1].t);
    EXPECT_NEAR(outputs[11].t, 1.2, 1e-12);
    EXPECT_NEAR(outputs[11].y[0], 1.2, 1e-9);
    EXPECT_EQ(Captured().err, "");
}

// A soft discontinuity found by the check itself is not bisected: the restart is the step end.
TEST_F(LsodaEvents, SoftEventRestartsAtTheStepEnd) {
    Switch(SwitchKind::kSoftEvent);
    LsodaHarness h(system_, 1e-6, {1e-6});
    RunToEvent(h, 10.0);
    ASSERT_EQ(h.evalFlag, 4);
    EXPECT_EQ(h.t, h.w.tn);
    EXPECT_GT(h.t, 0.7);
}

// A smooth time event returns at the end of the advance with the states interpolated there;
// the integration then continues from the step end without a restart.
TEST_F(LsodaEvents, SmoothTimeEventContinuesWithoutRestart) {
    Switch(SwitchKind::kSmoothEvent);
    int off = 0;
    SetSmoothAsTimeEvents(&off);
    LsodaHarness h(system_, 1e-6, {1e-6});
    h.tend = 3.0;
    RunToEvent(h, 10.0);
    ASSERT_EQ(h.evalFlag, 4);
    EXPECT_EQ(h.smoothReturn, 1);
    EXPECT_EQ(h.continueTime, h.w.tn);
    EXPECT_GT(h.w.tn, 1.2345);
    EXPECT_EQ(h.t, 3.0);
    EXPECT_NEAR(system_->states[0], 3.0, 1e-9);
    const int steps = h.w.nst;
    const int order = h.w.nq;
    // Continue from the step end: no new start (the order is kept), no event again.
    h.t = h.continueTime;
    h.istate = 2;
    EXPECT_EQ(h.Call(20.0), 2);
    EXPECT_EQ(h.evalFlag, 1);
    EXPECT_GT(h.w.nst, steps);
    EXPECT_GE(h.w.nq, order);
    EXPECT_NEAR(system_->states[0], 20.0, 1e-8);
}

// A time event announced as smooth while smooth events count as time events (the default)
// is a time event.
TEST_F(LsodaEvents, SmoothEventAsTimeEventRestarts) {
    Switch(SwitchKind::kSmoothEvent);
    LsodaHarness h(system_, 1e-6, {1e-6});
    std::vector<double> restarts;
    EXPECT_EQ(h.Drive(2.0, 0.5, &restarts), 2);
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0], std::nextafter(1.2345, kInf));
}

// Discontinuities the model locates itself (a sampler): each processed at its own time,
// several in one step, with the outputs due before each written first.
TEST_F(LsodaEvents, LocatedDiscontinuitiesAreProcessedAtTheirTimes) {
    Switch(SwitchKind::kSampler);
    LsodaHarness h(system_, 1e-6, {1e-6});
    std::vector<double> restarts;
    EXPECT_EQ(h.Drive(2.0, 0.1, &restarts), 2);
    EXPECT_TRUE(restarts.empty());
    const auto& samples = CurrentSwitchModel().samples;
    ASSERT_GE(samples.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) EXPECT_EQ(samples[k], 0.25 * k) << k;
    const auto& outputs = CollectedOutputs();
    ASSERT_EQ(outputs.size(), 20u);
    for (std::size_t k = 0; k < outputs.size(); ++k) EXPECT_NEAR(outputs[k].t, 0.1 * (k + 1), 1e-12);
    EXPECT_EQ(Captured().err, "");
}

// A discontinuity reported at the check after a sample comes too late to be located: a
// warning, printed once however often it happens.
TEST_F(LsodaEvents, LateDiscontinuityIsReportedOnce) {
    Switch(SwitchKind::kLateSampler);
    LsodaHarness h(system_, 1e-6, {1e-6});
    EXPECT_EQ(h.Drive(2.0, 0.1), 2);
    EXPECT_GE(h.w.lateDiscontinuityWarnings, 3);
    EXPECT_EQ(Occurrences(Captured().err, "Be careful!\n"), 1);
    EXPECT_EQ(Captured().err,
              "Be careful!\nA discontinuity has been registered too late.\nNo discontinuities were registered in "
              "the step\nbut one was registered after a sample was taken\nat time 0.25\nThis message will only be "
              "printed once.\n");
}

// Outputs due inside the located interval are written unless they lie beyond the last
// output time allowed.
TEST_F(LsodaEvents, NoOutputBeyondTheLimit) {
    for (double tlimit : {10.0, 0.6}) {
        Switch(SwitchKind::kStateEvent);
        // Steps of 0.45 (no tightened restart): the second passes the outputs at 0.54 and
        // 0.64 and the event at 0.7.
        LsodaUsePublishedMethod(1);
        system_->initialStep = 0.45;
        LsodaHarness h(system_, 1e-6, {1e-6, 1e3});
        h.interval = 0.1;
        h.tlimit = tlimit;
        RunToEvent(h, 0.44);
        ASSERT_EQ(h.evalFlag, 1);
        EXPECT_EQ(h.Call(0.54), 2);
        ASSERT_EQ(h.evalFlag, 4);
        std::vector<double> times;
        for (const OutputRow& row : CollectedOutputs()) times.push_back(row.t);
        if (tlimit > 1.0) {
            ASSERT_EQ(times.size(), 2u);
            EXPECT_EQ(times[0], 0.54);
            EXPECT_NEAR(times[1], 0.64, 1e-15);
        } else {
            ASSERT_EQ(times.size(), 1u);
            EXPECT_EQ(times[0], 0.54);
        }
        EXPECT_NEAR(h.tout, 0.74, 1e-15);
        LsodaUsePublishedMethod(0);
    }
}

// With outputs at discontinuities, the last time free of the event gets its own row.
TEST_F(LsodaEvents, OutputAtTheDiscontinuity) {
    Switch(SwitchKind::kStateEvent);
    LsodaHarness h(system_, 1e-6, {1e-6});
    h.outputAtDiscontinuities = 1;
    RunToEvent(h, 10.0);
    ASSERT_EQ(h.evalFlag, 4);
    ASSERT_FALSE(CollectedOutputs().empty());
    const OutputRow& last = CollectedOutputs().back();
    EXPECT_NEAR(last.t, 0.7, 1e-14);
    EXPECT_LT(last.t, h.t);
    EXPECT_EQ(last.flag, 1);
}

// A model that reports a discontinuity at every check restarts after single steps: from the
// sixth restart on the states are copied back by force, the twentieth stops the run.
TEST_F(LsodaEvents, TwentySingleStepRestartsStopTheRun) {
    Switch(SwitchKind::kChatter);
    LsodaHarness h(system_, 1e-6, {1e-6});
    for (int restart = 1; restart <= 19; ++restart) {
        RunToEvent(h, 10.0);
        ASSERT_EQ(h.evalFlag, 4) << restart;
        EXPECT_EQ(h.w.consecutiveRestarts, restart);
        EXPECT_EQ(system_->forcedStateCopy, restart >= 6 ? 1 : 0) << restart;
    }
    CaptureOutput();
    const int result = VexGuard(system_, [&] { RunToEvent(h, 10.0); });
    EXPECT_EQ(result, kGuardStopped);
    EXPECT_EQ(system_->exitCode, 1);
    const std::string& err = Captured().err;
    EXPECT_EQ(
        err.rfind("\n\nThere have been 20 consecutive restarts.\nThe last 20 discontinuity messages were:\n\n", 0), 0u)
        << err;
    EXPECT_NE(err.find("   SWITCH01 instance 1 discontinuity at "), std::string::npos);
    EXPECT_NE(err.find("There is probably an error in your model.\n\n"), std::string::npos);
}

}  // namespace
