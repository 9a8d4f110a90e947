/*
 * Checks the real-time pacing against a fake wall clock and a fake sleep, installed through
 * SetRealTimeClock. The variable-step pacer sleeps until the wall time catches up with the
 * simulated time, capped at the final time. The fixed-step pacer instead adds one step per call to
 * an accumulated time and scales it. Every run's end clears pacing, and a last test uses the
 * system clock to check that a signal does not shorten a sleep.
 */
#include "runtime/run/real_time.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>

#include <chrono>
#include <vector>

#include "runtime/run/run_flags.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "support/current_system.h"

namespace {

// A wall clock that moves only when told to, and a sleep that records the wait and moves it.
int64_t gNow = 0;
// The fake clock counts in 100-nanosecond ticks (1e7 per second), so a sleep of one millisecond
// moves it by 10000 ticks.
std::vector<int64_t> gSlept;

int64_t FakeNow() { return gNow; }
void FakeSleep(int64_t ms) {
    gSlept.push_back(ms);
    gNow += ms * 10000;
}
// Adding 0.5 before truncating rounds the tick count to the nearest tick.
void AdvanceSeconds(double seconds) { gNow += static_cast<int64_t>(seconds * 1e7 + 0.5); }

class RealTime : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(1, 1, 1, 0);
        SetRunType(kRunDynamic);
        SetFinalTime(10.0);
        gNow = 123456789;
        gSlept.clear();
        SetRealTimeClock(FakeNow, FakeSleep);
    }
    void TearDown() override {
        // The real clock is restored before the base teardown, so later tests do not see the
        // fakes.
        SetRealTimeClock(nullptr, nullptr);
        CurrentSystemTest::TearDown();
    }
};

TEST_F(RealTime, PaceSleepsUntilTheWallClockReachesTheSimulatedTime) {
    SetRealTime(1, 1.0);
    StartRealTimeClock();
    EXPECT_EQ(s->realTime->startWallTime, gNow);
    struct Case {
        double wallBefore;  // seconds since the start before the call
        double t;
        std::vector<int64_t> slept;
        double lag;
    };
    const Case cases[] = {
        {1.0, 2.5, {1500}, 1.5},
        {5.0, 2.5, {}, -2.5},          // behind: no sleep
        {1.0, 12.0, {9000}, 9.0},      // never beyond the final time
        {3.0, 3.0004, {}, 0.0004},     // less than a whole millisecond
        {2.0, 2.0, {}, 0.0},
    };
    for (const Case& c : cases) {
        gNow = s->realTime->startWallTime;
        AdvanceSeconds(c.wallBefore);
        gSlept.clear();
        RealTimePace(c.t);
        EXPECT_EQ(gSlept, c.slept) << "t " << c.t;
        EXPECT_NEAR(s->realTime->lag, c.lag, 1e-9) << "t " << c.t;
        EXPECT_NEAR(s->realTime->elapsedWallTime, c.wallBefore, 1e-9) << "t " << c.t;
        double elapsed = -1, lag = -1;
        const double status = GetRealTimeStatus(&elapsed, &lag);
        // The status call returns the same lag it writes out, and a negative lag, when the run is
        // behind, is reported as 0.
        EXPECT_EQ(status, lag);
        EXPECT_NEAR(lag, c.lag > 0 ? c.lag : 0.0, 1e-9) << "a run behind reports no lag";
        // The reported elapsed time includes any sleep just taken.
        EXPECT_NEAR(elapsed, c.wallBefore + static_cast<double>(c.slept.empty() ? 0 : c.slept[0]) / 1000, 1e-9);
    }
}

TEST_F(RealTime, PaceDoesNothingUntilEnabledAndSleepsOnlyInMode1) {
    StartRealTimeClock();
    AdvanceSeconds(1.0);
    RealTimePace(5.0);
    EXPECT_TRUE(gSlept.empty());
    EXPECT_EQ(s->realTime->elapsedWallTime, 0.0);
    // Mode 2 measures the wall time but never sleeps.
    SetRealTime(2, 1.0);
    RealTimePace(5.0);
    EXPECT_TRUE(gSlept.empty());
    EXPECT_NEAR(s->realTime->elapsedWallTime, 1.0, 1e-9) << "the wall time is still recorded";
    // The time scale does not enter the variable-step pacing.
    SetRealTime(1, 3.0);
    RealTimePace(5.0);
    // At 5 s simulated against 1 s of wall time the sleep is 4000 ms, whatever the scale of 3.
    EXPECT_EQ(gSlept, std::vector<int64_t>{4000});
}

TEST_F(RealTime, FixedStepPacingWaitsForTheCountedStepsTimesTheScale) {
    SetFixedStepSolver(304);
    SetFixedTimeStep(0.1);
    SetRealTime(1, 2.0);
    StartRealTimeClock();
    struct Case {
        double advance;  // wall seconds before the call
        double elapsed, wait;
        std::vector<int64_t> slept;
    };
    // Each call adds one step of 0.1 to the accumulated time, and the wait is (accumulated + step)
    // × scale − elapsed. A run that is behind waits 0, but its accumulated time still advances.
    const Case cases[] = {
        {0.05, 0.05, 0.15, {150}},   // (0 + 0.1) * 2 - 0.05
        {0.0, 0.2, 0.2, {200}},      // (0.1 + 0.1) * 2 - 0.2
        {1.0, 1.4, 0.0, {}},         // (0.2 + 0.1) * 2 - 1.4 < 0: behind, no wait
        {0.0, 1.4, 0.0, {}},         // (0.3 + 0.1) * 2 - 1.4
        {0.0, 1.4, 0.0, {}},
        {0.0, 1.4, 0.0, {}},
        {0.0, 1.4, 0.0, {}},         // (0.6 + 0.1) * 2 - 1.4 = 0: caught up
        {0.1995, 1.5995, 0.0005, {}},  // (0.7 + 0.1) * 2 - 1.5995: under a millisecond, kept
        {0.0, 1.5995, 0.2005, {200}},
    };
    for (const Case& c : cases) {
        AdvanceSeconds(c.advance);
        gSlept.clear();
        double elapsed = -1, wait = -1;
        RealTimePaceFixedStep(&elapsed, &wait);
        EXPECT_NEAR(elapsed, c.elapsed, 1e-9);
        EXPECT_NEAR(wait, c.wait, 1e-9);
        EXPECT_EQ(gSlept, c.slept) << "elapsed " << c.elapsed;
    }
    // Nine calls of 0.1 each.
    EXPECT_NEAR(s->realTime->accumulatedTime, 0.9, 1e-12);
}

TEST_F(RealTime, FixedStepPacingOutsideMode1OnlyMeasures) {
    SetFixedStepSolver(304);
    SetFixedTimeStep(0.1);
    double elapsed = -1, wait = -1;
    RealTimePaceFixedStep(&elapsed, &wait);
    // Before SetRealTime the outputs are not written at all.
    EXPECT_EQ(elapsed, -1) << "not enabled: nothing is touched";
    SetRealTime(0, 1.0);
    StartRealTimeClock();
    AdvanceSeconds(0.5);
    RealTimePaceFixedStep(&elapsed, &wait);
    EXPECT_NEAR(elapsed, 0.5, 1e-9);
    // Outside mode 1 only the elapsed time is written: the wait and the accumulated time are left
    // untouched.
    EXPECT_EQ(wait, -1);
    EXPECT_EQ(s->realTime->accumulatedTime, 0.0);
}

TEST_F(RealTime, EveryRunEndsWithPacingOff) {
    RealTimeState* record = s->realTime;
    SetRealTime(1, 1.0);
    StartRealTimeClock();
    // The end-of-run handler turns pacing off and zeroes the start time, so a later pace call does
    // not sleep.
    VexcallAtEnd(0);
    EXPECT_EQ(record->enabled, 0);
    EXPECT_EQ(record->startWallTime, 0);
    AdvanceSeconds(2.0);
    RealTimePace(5.0);
    EXPECT_TRUE(gSlept.empty());
    // Made again for the next run: the same record, zeroed, reset again at its end.
    SetRealTime(1, 1.0);
    // Creating the state again returns the same record, zeroed, and the end-of-run reset takes
    // effect again at the next end.
    EXPECT_EQ(CreateRealTimeState(s), record);
    EXPECT_EQ(record->enabled, 0);
    SetRealTime(1, 1.0);
    VexcallAtEnd(0);
    EXPECT_EQ(record->enabled, 0);
}

// ---- the system's clock and sleep -----------------------------------------------------

void OnAlarm(int) {}

TEST_F(RealTime, RealSleepLastsItsTimeThroughSignals) {
    SetRealTimeClock(nullptr, nullptr);
    // A signal in the middle of the wait must not cut it short.
    struct sigaction action {};
    // The handler does nothing; the alarm only interrupts the sleep 15 ms in.
    action.sa_handler = OnAlarm;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGALRM, &action, nullptr), 0);
    itimerval timer{};
    timer.it_value.tv_usec = 15000;
    ASSERT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);

    SetRealTime(1, 1.0);
    const auto before = std::chrono::steady_clock::now();
    StartRealTimeClock();
    RealTimePace(0.06);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    // The full 0.06 s must still pass even though the signal arrived partway through.
    EXPECT_GE(seconds, 0.059);
    EXPECT_LT(seconds, 2.0);
    EXPECT_GE(RealTimeElapsed(), 0.059);
    // The default action is restored so that no later test inherits the empty handler.
    signal(SIGALRM, SIG_DFL);
}

}  // namespace
