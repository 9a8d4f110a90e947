/*
 * Tests the per-run record of enabled states, the run counters and step-size statistics, the
 * printed run report and the CPU and elapsed timers. The fixture makes a current system whose
 * states array has the three entries the tests index. The enable record lives in the property slot
 * named "VEX_STATE_STATUS", is created on first use and is freed by the end callbacks or by
 * FreeEnabledStates. ResetRunStatistics gives s a fresh statistics record before each test reads
 * it. Captured() returns the output collected since capture last started, and CaptureOutput starts
 * capture over.
 */
#include "runtime/run/run_statistics.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <ctime>
#include <string>

#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/property_slots.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

class RunStatisticsTest : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(3, 6, 3, 0);
    }
};

TEST_F(RunStatisticsTest, DisablingAndEnablingStates) {
    unsigned off = 0, on = 1, bad = 2;
    double yp[3] = {1.0, 2.0, 3.0};
    // EnableState takes a pointer into s->states and a pointer to the flag; 0 disables the state,
    // and 1 is returned when the pointer is found.
    EXPECT_EQ(EnableState(&s->states[1], &off), 1);
    EXPECT_EQ(EnableState(&s->states[1], &off), 1);  // twice counts once
    EnabledStates* record = InitializeEnableStatesIfNecessary();
    EXPECT_EQ(record->disabledCount, 1);
    int index = 1;
    // IsStateEnabled takes the index by pointer; state 1 was just disabled, so it reads 0.
    EXPECT_EQ(IsStateEnabled(&index), 0);
    // Only the entry of the disabled state is zeroed; the other derivatives are left as they were.
    MaskDisabledDerivatives(yp, 3);
    EXPECT_EQ(yp[0], 1.0);
    EXPECT_EQ(yp[1], 0.0);
    EXPECT_EQ(yp[2], 3.0);

    // Re-enabling the state brings the disabled count back to 0.
    EXPECT_EQ(EnableState(&s->states[1], &on), 1);
    EXPECT_EQ(record->disabledCount, 0);
    yp[1] = std::nan("");
    MaskDisabledDerivatives(yp, 3);  // nothing masked: a NaN stays a NaN
    EXPECT_TRUE(std::isnan(yp[1]));

    // A flag of 2 is neither on nor off: it is refused with 0 and the count does not change.
    EXPECT_EQ(EnableState(&s->states[0], &bad), 0);
    EXPECT_EQ(record->disabledCount, 0);
    double elsewhere = 0.0;
    // A pointer outside the states array is refused, and an error line is printed.
    EXPECT_EQ(EnableState(&elsewhere, &off), 0);
    EXPECT_EQ(Captured().err, "\nEnableState error: variable not found in Y array.\n");

    // The record belongs to the run: its end callback frees it and empties the slot.
    void** slots = GetPropertySlots();
    int slot = VexGetPropertyIndex("VEX_STATE_STATUS");
    EXPECT_EQ(slots[slot], record);
    VexcallAtEnd(0);
    EXPECT_EQ(slots[slot], nullptr);
    MaskDisabledDerivatives(yp, 3);  // no record: nothing happens
    index = 2;
    EXPECT_EQ(IsStateEnabled(&index), 1);  // created afresh, all enabled
    // Frees the record made just above and empties the slot, so no record carries over into later
    // tests.
    FreeEnabledStates();
    EXPECT_EQ(slots[slot], nullptr);
}

TEST_F(RunStatisticsTest, CountersAndStepSizes) {
    ResetRunStatistics(s);
    RunStatistics* st = s->runStatistics;
    // The minimum starts at 1e30 and the maximum at -1e30, so the first real step replaces both.
    EXPECT_EQ(st->minimumStepUsed, 1e30);
    EXPECT_EQ(st->maximumStepUsed, -1e30);
    CountModelEvaluation(s);
    CountModelEvaluation(s);
    CountJacobianEvaluation(s);
    EXPECT_EQ(GetEvaluationCount(s), 2);
    EXPECT_EQ(GetJacobianCount(s), 1);

    int64_t *disc, *adams, *bdf;
    double *hmax, *hmin;
    // The counters come back as pointers into the record, so writing through them changes what the
    // getters report.
    GetStatisticsCounters(s, &disc, &adams, &bdf, &hmax, &hmin);
    *disc = 4;
    adams[0] = 3;
    adams[11] = 2;
    bdf[4] = 5;
    EXPECT_EQ(GetDiscontinuityCount(s), 4);
    // The total adds the Adams and BDF counts, 3 + 2 + 5 = 10; discontinuities are not counted.
    EXPECT_EQ(GetTotalStepCount(s), 10);
    double a[12], b[5];
    GetAdamsStepCounts(s, a);
    GetBdfStepCounts(s, b);
    EXPECT_EQ(a[0], 3.0);
    EXPECT_EQ(a[11], 2.0);
    EXPECT_EQ(b[4], 5.0);
    adams[0] = -1;  // Adams counters not used
    // With adams[0] at -1, only the BDF count of 5 is left, and the Adams counts read back as
    // zeros.
    EXPECT_EQ(GetTotalStepCount(s), 5);
    GetAdamsStepCounts(s, a);
    for (double v : a) EXPECT_EQ(v, 0.0);

    // With no steps recorded, all three logarithms read 0.
    EXPECT_EQ(GetLogStepSize(s), 0.0);
    EXPECT_EQ(GetLogMinStepSize(s), 0.0);
    EXPECT_EQ(GetLogMaxStepSize(s), 0.0);
    for (double h : {0.01, 1.0, 0.001, 0.1}) RecordStepSize(s, h);
    // -1 equals log10 of the last step recorded, 0.1; the minimum 0.001 and the maximum 1 give -3
    // and 0.
    EXPECT_DOUBLE_EQ(GetLogStepSize(s), -1.0);
    EXPECT_DOUBLE_EQ(GetLogMinStepSize(s), -3.0);
    EXPECT_DOUBLE_EQ(GetLogMaxStepSize(s), 0.0);
    // The recorded extremes are separate fields from maximumStepUsed and minimumStepUsed.
    EXPECT_EQ(st->largestRecordedStep, 1.0);
    EXPECT_EQ(st->smallestRecordedStep, 0.001);
}

TEST_F(RunStatisticsTest, PrintedReport) {
    ResetRunStatistics(s);
    RunStatistics* st = s->runStatistics;
    st->evaluations = 120;
    st->jacobians = 7;
    // Array slot i is printed as order i + 1, so adamsSteps[2] appears as order 3 and bdfSteps[1]
    // as order 2.
    st->adamsSteps[0] = 10;
    st->adamsSteps[2] = 5;
    st->bdfSteps[1] = 4;
    st->discontinuities = 2;
    st->maximumStepUsed = 0.5;
    st->minimumStepUsed = 1e-4;
    PrintRunStatistics(s);
    const std::string head =
        "\n\n----------------------- Run statistics -----------------------\n"
        "\nNumber of function evaluations  120\n"
        "Number of Jacobian evaluations  7\n\n";
    const std::string tail = "\n\n--------------------------------------------------------------\n";
    std::string out = Captured().out;
    ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
    // Orders with a count of zero get no line; the successful-step total is 15 + 4 = 19.
    const std::string middle =
        "Number of Adams steps order 1  10\n"
        "Number of Adams steps order 3  5\n"
        "Total number of Adams steps is 15\n\n"
        "Number of BDF steps order 2   4\n"
        "Total number of BDF steps is  4\n\n"
        "Total number of successful steps   19\n"
        "Maximum integration step used      0.5\n"
        "Minimum integration step used      0.0001\n"
        "Discontinuities processed          2\n";
    // The counts must follow the heading with nothing between them.
    EXPECT_NE(out.find(head + middle), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);

    // Without steps and with the Adams counters unused.
    ResetRunStatistics(s);
    s->runStatistics->adamsSteps[0] = -1;
    // Starts capture over, so only the second report is checked.
    CaptureOutput();
    PrintRunStatistics(s);
    out = Captured().out;
    EXPECT_EQ(out.find("Adams"), std::string::npos);
    EXPECT_EQ(out.find("integration step used"), std::string::npos);
    EXPECT_EQ(out.find("controlled step"), std::string::npos);
    EXPECT_NE(out.find("Total number of BDF steps is  0\n\nTotal number of successful steps   0\n"
                       "Discontinuities processed          0\n"),
              std::string::npos)
        << out;
}

TEST_F(RunStatisticsTest, CpuTimeText) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The minutes breakdown appears only above 60 seconds and hours only above 3600: 3725.5 s
    // gives 1 hour, 2 min and 5.5 seconds.
    const Case cases[] = {
        {125.5, "\nTotal CPU time: 125.5 seconds (2 min 5.5 seconds).\n"},
        {30.0, "\nTotal CPU time: 30 seconds.\n"},
        {60.0, "\nTotal CPU time: 60 seconds.\n"},
        {3600.0, "\nTotal CPU time: 3600 seconds (60 min 0 seconds).\n"},
        {3725.5, "\nTotal CPU time: 3725.5 seconds (1 hours 2 min 5.5 seconds).\n"},
        {0.0, "\nTotal CPU time: 0 seconds.\n"},
    };
    for (const Case& c : cases) {
        CaptureOutput();
        PrintCpuTime(c.seconds);
        EXPECT_EQ(Captured().out, c.text);
    }
}

// Adds user and system CPU time of this process in seconds, the same measure CpuTimer is compared
// with.
double RusageSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

TEST_F(RunStatisticsTest, CpuAndElapsedSecondsFollowAMeasuredLoop) {
    // CpuTimer(0) starts timing and returns 0.
    EXPECT_EQ(CpuTimer(0), 0.0);
    const double rusageStart = RusageSeconds();
    // Busy for about 0.3 s of CPU time.
    volatile double sink = 0.0;
    // Loops until 0.3 s of CPU time has been used; the volatile sink keeps the loop body from
    // being optimized away.
    while (RusageSeconds() - rusageStart < 0.3)
        for (int i = 0; i < 100000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
    const double busy = RusageSeconds() - rusageStart;
    // Then idle for 0.2 s: elapsed time grows, CPU time hardly.
    timespec nap{0, 200000000};
    nanosleep(&nap, nullptr);
    // CpuTimer(1) returns the CPU time since the start, and GetCpuTime then returns the same
    // value.
    const double cpu = CpuTimer(1);
    EXPECT_EQ(cpu, GetCpuTime());
    EXPECT_NEAR(cpu, busy, 0.15);
    // Elapsed time includes the 0.2 s sleep, so it exceeds the busy time by at least 0.15 s.
    EXPECT_GE(GetElapsedTime(), busy + 0.15);
    EXPECT_LT(GetElapsedTime(), 60.0);

    CaptureOutput();
    // CpuTimer(2) also prints the total line, and the value it returns can only have grown since
    // the last reading.
    double printed = CpuTimer(2);
    EXPECT_GE(printed, cpu);
    EXPECT_EQ(Captured().out.rfind("\nTotal CPU time: ", 0), 0u);

    const double w1 = GetWallClockSeconds();
    nanosleep(&nap, nullptr);
    // 0.19 s rather than 0.2 s allows for clock granularity.
    EXPECT_GE(GetWallClockSeconds() - w1, 0.19);
}

}  // namespace
