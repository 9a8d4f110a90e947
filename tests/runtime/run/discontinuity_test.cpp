/*
 * Tests the discontinuity protocol between an integrator and the submodels it evaluates. The
 * integrator sets a flag cell saying what kind of evaluation is running. During a check, a
 * submodel may raise the status cell through the report services to a hard, soft, time-event or
 * smooth-time-event value. The caller folds each status into one result with
 * CheckSubmodelDiscFlag, which hands the entry flag back for the next submodel; CheckStep and
 * FakeEvaluation replay that order of calls. The same shared state also holds a ring of the last
 * twenty messages that is trimmed when a check is retried, panic step-reduction requests, located
 * discontinuities, input-change events, and a sorted per-name discontinuity log.
 */
#include "runtime/run/discontinuity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "runtime/run/run_flags.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

class Discontinuity : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(3, 10, 3, 2);
        // firstCall is cleared so that reports act as they do during a run; with it set, a located
        // report returns 1 at once, as LocatedDiscontinuities shows.
        s->firstCall = 0;
        out = &Captured();
    }
    DiscontinuityState* ds() { return s->discontinuityState; }
    // The services take the flag through a pointer, so the address of a local copy is passed.
    void Flag(int f) { SetDiscontinuityFlag(&f); }
    // A discontinuity check of the step [start, end] as an integrator makes it.
    void CheckStep(double start, double end) {
        // This is the order an integrator uses. Beginning the step sets the lower bound for time
        // events and resets the next event time to the target. Trimming drops messages at or after
        // the step end and records that end as the last check time. Only then are the evaluation
        // time and the check flag set.
        BeginDiscontinuityStep(start);
        TrimDiscontinuityMessages(end);
        SetEvaluationTime(end);
        Flag(kEvalCheck);
    }

    CapturedOutput* out = nullptr;
};

// A scripted submodel: its name and what it does when called.
struct FakeSubmodel {
    // The name is what CheckSubmodelDiscFlag records in messages for this submodel's reports.
    const char* name;
    std::function<void()> act;
};

// The model evaluation as it drives the protocol: cells fetched once, flag and status set
// before each call, the report taken from the status cell and folded after it.
int FakeEvaluation(GlobalSystem* system, double t, int flag, const std::vector<FakeSubmodel>& model) {
    int* flagCell = nullptr;
    int* statusCell = nullptr;
    // The cells point into the shared discontinuity state, so writes through them are what the
    // services and GetDiscontinuityStatus see.
    GetDiscontinuityCells(&flagCell, &statusCell);
    // Taking the panic request at the start clears one left by an earlier evaluation, so this
    // evaluation is checked again.
    TakePanicRequest();
    if (flag == kEvalCheck) TrimDiscontinuityMessages(t);
    SetEvaluationTime(t);
    // result gathers the folded outcome and entry keeps the flag the evaluation began with.
    // current is what the next submodel is shown, and logged is passed on to the folding call.
    int result = flag;
    int entry = flag;
    int current = flag;
    int logged = 0;
    for (std::size_t i = 0; i < model.size(); ++i) {
        *statusCell = *flagCell = current;
        model[i].act();
        // The status is read back only for flags up to the check. A linearisation evaluation
        // ignores whatever a submodel leaves.
        if (current <= kEvalCheck) current = *statusCell;
        // Once a report has folded the result to linearisation, later submodels are not checked.
        // That is why {linearisation, hard} ends as linearisation through this loop but as hard in
        // the direct folding table.
        if (result == kEvalLinearisation) continue;
        if (entry != kEvalLinearisation)
            CheckSubmodelDiscFlag(system, &result, &current, &entry, model[i].name, static_cast<int>(i) + 1, &logged);
    }
    return result;
}

// A submodel that reports the given status the way a real one would.
FakeSubmodel Reporting(const char* name, int value, double eventTime = 1.2) {
    // Each status goes through the service a submodel would use. Values with no service, such as
    // linearisation, accepted-not-folded or invalid ones, are written straight into the status
    // cell.
    return {name, [value, eventTime] {
                int yes = 1;
                int no = 0;
                double t = eventTime;
                switch (value) {
                    case kDiscHard:
                        ReportDiscontinuity(&yes);
                        break;
                    case kDiscSoft:
                        ReportSoftDiscontinuity(&yes, &yes);
                        break;
                    case kDiscTimeEvent:
                        SetTimeDiscon(&t);
                        break;
                    case kDiscSmoothTimeEvent:
                        // Smooth-as-time is switched off first; otherwise the smooth event would
                        // be reported as an ordinary time event.
                        SetSmoothAsTimeEvents(&no);
                        SetTimeSmoothDiscon(&t);
                        break;
                    default: {
                        int* flag = nullptr;
                        int* status = nullptr;
                        GetDiscontinuityCells(&flag, &status);
                        *status = value;
                    }
                }
            }};
}

FakeSubmodel Quiet(const char* name) {
    // A submodel that leaves both cells as it found them.
    return {name, [] {}};
}

TEST_F(Discontinuity, FoldingTableOfTheCheck) {
    // Each case: the statuses successive submodels leave, and the folded result.
    struct Case {
        std::vector<int> reports;
        int expected;
    };
    // The precedence is not a simple order. A time event outranks a hard one and a hard one
    // outranks linearisation, yet linearisation replaces a time event. Between time and
    // smooth-time events the later report wins. Accepted-not-folded leaves the result untouched.
    const Case cases[] = {
        {{kDiscTimeEvent, kDiscHard}, kDiscTimeEvent},
        {{kDiscSmoothTimeEvent, kDiscHard}, kDiscSmoothTimeEvent},
        {{kDiscHard, kDiscSoft}, kDiscHard},
        {{kDiscSoft, kEvalLinearisation}, kEvalLinearisation},
        {{kEvalLinearisation, kDiscHard}, kDiscHard},
        {{kEvalLinearisation, kDiscSoft}, kEvalLinearisation},
        {{kDiscHard, kEvalLinearisation}, kDiscHard},
        {{kDiscTimeEvent, kDiscSoft}, kDiscTimeEvent},
        {{kDiscTimeEvent, kEvalLinearisation}, kEvalLinearisation},
        {{kDiscHard, kDiscTimeEvent}, kDiscTimeEvent},
        {{kDiscTimeEvent, kDiscSmoothTimeEvent}, kDiscSmoothTimeEvent},
        {{kDiscSmoothTimeEvent, kDiscTimeEvent}, kDiscTimeEvent},
        {{kDiscAcceptedNotFolded}, kEvalCheck},
        {{kDiscSoft, kDiscAcceptedNotFolded}, kDiscSoft},
    };
    // The time-event reports here come without any call to SetTimeDiscon, so the pending events
    // they refer to are set directly.
    ds()->timeEventPending = 1;
    ds()->timeEventTime = 1.2;
    ds()->smoothEventPending = 1;
    ds()->smoothEventTime = 1.3;
    for (const Case& c : cases) {
        int result = kEvalCheck;
        int entry = kEvalCheck;
        int logged = 0;
        std::string label;
        for (int r : c.reports) {
            int current = r;
            CheckSubmodelDiscFlag(s, &result, &current, &entry, "sub", 1, &logged);
            EXPECT_EQ(current, entry) << "current goes back to the entry flag after " << r;
            label += std::to_string(r) + " ";
        }
        EXPECT_EQ(result, c.expected) << "reports " << label;
    }
}

TEST_F(Discontinuity, FakeEvaluationLoopFoldsSubmodelReports) {
    struct Case {
        std::vector<int> reports;
        int expected;
    };
    const Case cases[] = {
        {{kDiscTimeEvent, kDiscHard}, kDiscTimeEvent},
        {{kDiscHard, kDiscSoft}, kDiscHard},
        {{kDiscSoft, kEvalLinearisation}, kEvalLinearisation},
        {{kDiscHard, kDiscTimeEvent}, kDiscTimeEvent},
        {{kDiscSoft, kDiscSoft}, kDiscSoft},
        {{kDiscAcceptedNotFolded}, kEvalCheck},
        {{kDiscHard, kDiscAcceptedNotFolded}, kDiscHard},
        {{kDiscSmoothTimeEvent, kDiscSoft}, kDiscSmoothTimeEvent},
        // Once the result is 5 the linearisation hook takes the place of the check.
        {{kEvalLinearisation, kDiscHard}, kEvalLinearisation},
        {{kEvalLinearisation, 9}, kEvalLinearisation},
        {{}, kEvalCheck},
    };
    for (const Case& c : cases) {
        // The quiet submodels before and after the reporters show that a submodel reporting
        // nothing leaves the folded result alone.
        std::vector<FakeSubmodel> model = {Quiet("first")};
        for (int r : c.reports) model.push_back(Reporting("reporter", r));
        model.push_back(Quiet("last"));
        // Starting the step at 1.0 puts the reported event time 1.2 inside (1.0, 1.5].
        BeginDiscontinuityStep(1.0);
        int result = 0;
        // VexGuard returns 0 when no fatal stop happened.
        ASSERT_EQ(VexGuard(s, [&] { result = FakeEvaluation(s, 1.5, kEvalCheck, model); }), 0);
        std::string label;
        for (int r : c.reports) label += std::to_string(r) + " ";
        EXPECT_EQ(result, c.expected) << "reports " << label;
    }
}

TEST_F(Discontinuity, ReportsCountOnlyDuringACheck) {
    for (int flag : {kEvalAccepted, kEvalOrdinary}) {
        // Outside a check the report services leave the status at the flag, so the result equals
        // the flag and no message is recorded.
        int result = FakeEvaluation(s, 1.5, flag,
                                    {Reporting("a", kDiscHard), Reporting("b", kDiscSoft), Reporting("c", kDiscTimeEvent)});
        EXPECT_EQ(result, flag);
        EXPECT_EQ(ds()->ringCount, 0);
    }
}

TEST_F(Discontinuity, AfterFoldingTheNextSubmodelStartsFromTheEntryFlag) {
    // The second submodel sees the check flag again, not the first one's report.
    int seenFlag = -1;
    int seenStatus = -1;
    BeginDiscontinuityStep(1.0);
    int result = FakeEvaluation(s, 1.5, kEvalCheck,
                                {Reporting("a", kDiscAcceptedNotFolded), {"b", [&] {
                                     seenFlag = GetDiscontinuityFlag();
                                     seenStatus = GetDiscontinuityStatus();
                                 }}});
    EXPECT_EQ(result, kEvalCheck);
    EXPECT_EQ(seenFlag, kEvalCheck);
    EXPECT_EQ(seenStatus, kEvalCheck);
    // A 7 is still recorded as a message of that submodel.
    ASSERT_EQ(ds()->ringCount, 1);
    EXPECT_STREQ(ds()->ringNames[ds()->ringOrder[0]], "a");
}

TEST_F(Discontinuity, SubmodelLeavingAnInvalidFlagStopsTheRun) {
    struct Case {
        int flag;
        int leftStatus;
    };
    // Under a check, a status of 1 or 9 is invalid. An ordinary evaluation left at 0 and an
    // accepted one left at -1 are invalid too.
    for (Case c : {Case{kEvalCheck, 1}, Case{kEvalCheck, 9}, Case{kEvalOrdinary, 0}, Case{kEvalAccepted, -1}}) {
        CaptureOutput();
        BeginDiscontinuityStep(1.0);
        bool laterCalled = false;
        int rc = VexGuard(s, [&] {
            FakeEvaluation(s, 1.5, c.flag,
                           {Reporting("bad", c.leftStatus), {"later", [&] { laterCalled = true; }}});
        });
        EXPECT_EQ(rc, kGuardStopped);
        EXPECT_EQ(s->exitCode, 1);
        // The stop happens at the bad submodel, before the next one is called.
        EXPECT_FALSE(laterCalled);
        EXPECT_EQ(Captured().err, "Submodel has set discontinuity flag to incorrect value " +
                                      std::to_string(c.leftStatus) + "\nOld value was " + std::to_string(c.flag) +
                                      "\nTerminating program\n\n");
    }
}

TEST_F(Discontinuity, LinearisationEvaluationIsNotChecked) {
    // A linearisation evaluation neither reads back statuses nor checks them, so even 9 passes
    // without a message.
    int result = FakeEvaluation(s, 1.5, kEvalLinearisation, {Reporting("wild", 9), Quiet("next")});
    EXPECT_EQ(result, kEvalLinearisation);
    EXPECT_EQ(Captured().err, "");
}

TEST_F(Discontinuity, PanicRequestStopsCheckingForTheRestOfTheEvaluation) {
    BeginDiscontinuityStep(1.0);
    int result = 0;
    int rc = VexGuard(s, [&] {
        // After the first request the rest of the evaluation goes unchecked. The invalid 9 passes,
        // the second request adds no message, and the hard report is not folded.
        result = FakeEvaluation(s, 1.5, kEvalCheck,
                                {{"panicky", [] { RequestPanicStepReduction(); }},
                                 Reporting("invalid", 9),  // not checked while the request is pending
                                 {"again", [] { RequestPanicStepReduction(); }},
                                 Reporting("hard", kDiscHard)});
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(result, kEvalCheck);
    ASSERT_EQ(ds()->ringCount, 1);
    char text[kDiscMessageTextSize];
    int kind = -1;
    FormatDiscontinuityMessage(0, text, &kind, nullptr, nullptr);
    EXPECT_EQ(kind, kDiscMessagePanic);
    EXPECT_STREQ(text, "panicky instance 1 request for panic step reduction at ");
    // Two requests at the same evaluation time count once; a later time counts again.
    EXPECT_EQ(GetPanicRequestCount(), 1);
    EXPECT_EQ(TakePanicRequest(), 1);
    EXPECT_EQ(TakePanicRequest(), 0);
    SetEvaluationTime(1.6);
    RequestPanicStepReduction();
    EXPECT_EQ(GetPanicRequestCount(), 2);
}

TEST_F(Discontinuity, ReportServicesAndTheirStatusTransitions) {
    struct Case {
        int flag;
        int status;
        int changed;
        int soft;  // -1: ReportDiscontinuity
        int expected;
    };
    // Under a check, ReportDiscontinuity with changed set raises status 2 to hard 3, also turns a
    // soft 4 into 3, and leaves a time event 6. Changed 0, or a flag other than the check, leaves
    // the status as it is. ReportSoftDiscontinuity with soft 1 gives 4 but leaves a hard 3, and
    // with soft 0 acts as the hard report.
    const Case cases[] = {
        {2, 2, 1, -1, 3}, {2, 4, 1, -1, 3}, {2, 6, 1, -1, 6}, {2, 2, 0, -1, 2}, {1, 1, 1, -1, 1},
        {0, 0, 1, -1, 0}, {2, 2, 1, 1, 4},  {2, 2, 1, 0, 3},  {2, 4, 1, 0, 3},  {2, 4, 1, 1, 4},
        {2, 3, 1, 1, 3},  {2, 2, 0, 1, 2},  {1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        ds()->flag = c.flag;
        ds()->status = c.status;
        int changed = c.changed;
        int soft = c.soft;
        if (c.soft < 0)
            ReportDiscontinuity(&changed);
        else
            ReportSoftDiscontinuity(&changed, &soft);
        EXPECT_EQ(GetDiscontinuityStatus(), c.expected)
            << "flag " << c.flag << " status " << c.status << " changed " << c.changed << " soft " << c.soft;
    }

    // The caller's own status cell, whatever the flag.
    ds()->flag = kEvalOrdinary;
    // The variant that takes the caller's own cell works whatever the flag. Unlike
    // ReportSoftDiscontinuity, a hard report through it leaves a soft 4 as it is.
    int own = 2, yes = 1, no = 0;
    ReportSoftDiscontinuityIn(&own, &yes, &yes);
    EXPECT_EQ(own, 4);
    own = 2;
    ReportSoftDiscontinuityIn(&own, &yes, &no);
    EXPECT_EQ(own, 3);
    own = 4;
    ReportSoftDiscontinuityIn(&own, &yes, &no);
    EXPECT_EQ(own, 4);
}

TEST_F(Discontinuity, UpdateDiscreteStateChangesOnlyAtAcceptedPoints) {
    int state = 1;
    int wanted = 2;
    Flag(kEvalOrdinary);
    // Under an ordinary evaluation the wanted value is not taken and nothing is reported; the
    // function returns the state it keeps.
    EXPECT_EQ(UpdateDiscreteState(&wanted, &state), 1);
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalOrdinary);
    Flag(kEvalCheck);
    // Under a check, a different wanted value reports a hard discontinuity but still keeps the old
    // state.
    EXPECT_EQ(UpdateDiscreteState(&wanted, &state), 1);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    Flag(kEvalCheck);
    int same = 1;
    UpdateDiscreteState(&same, &state);
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck);
    Flag(kEvalAccepted);
    // Only at an accepted point does the state take the wanted value.
    EXPECT_EQ(UpdateDiscreteState(&wanted, &state), 2);
    EXPECT_EQ(state, 2);
}

TEST_F(Discontinuity, TimeEventsWithinOneCheck) {
    s->targetTime = 10.0;
    // The step is (1.0, 1.5], and the next event time starts at the target 10.
    CheckStep(1.0, 1.5);
    EXPECT_EQ(GetNextEventTime(), 10.0);
    struct Call {
        double t;
        int statusAfter;    // status when it was 2 before the call
        double pending;
        double nextEvent;
    };
    const Call calls[] = {
        {1.2, 6, 1.2, 10.0},  // first event in (start, end]
        {1.1, 6, 1.1, 10.0},  // an earlier one replaces it
        {1.3, 2, 1.1, 10.0},  // a later one changes nothing, status included
        {1.5, 2, 1.1, 10.0},  // the end of the step counts as inside, but is later
        {1.0, 2, 1.1, 10.0},  // the step start is outside
        {0.9, 2, 1.1, 10.0},  // before the step: nothing
        {2.0, 2, 1.1, 2.0},   // beyond: only lowers the next event time
        {3.0, 2, 1.1, 2.0},
        {1.8, 2, 1.1, 1.8},
    };
    for (const Call& c : calls) {
        ds()->status = kEvalCheck;
        double t = c.t;
        SetTimeDiscon(&t);
        EXPECT_EQ(GetDiscontinuityStatus(), c.statusAfter) << "t = " << c.t;
        EXPECT_EQ(GetTimeDiscon(), c.pending) << "t = " << c.t;
        EXPECT_EQ(GetNextEventTime(), c.nextEvent) << "t = " << c.t;
    }
    // StepsToNextEvent gives (1.8 - 1.5) / 0.1 = 3 steps, and 0 once the time has reached or
    // passed the next event.
    EXPECT_DOUBLE_EQ(StepsToNextEvent(1.5, 0.1), 3.0);
    EXPECT_EQ(StepsToNextEvent(1.8, 0.1), 0.0);
    EXPECT_EQ(StepsToNextEvent(2.0, 0.1), 0.0);

    // A new evaluation drops the pending event; a new step restores the target bound.
    SetEvaluationTime(1.4);
    // The new evaluation time 1.4 dropped the pending event, so asking for its time is fatal.
    int rc = VexGuard(s, [] { GetTimeDiscon(); });
    EXPECT_EQ(rc, kGuardStopped);
    EXPECT_EQ(Captured().err,
              "Utility GetTimeDiscon reports the following error:\n"
              "Request for time of discontinuity when none has been reported.\n"
              "This error is fatal.\n");
    BeginDiscontinuityStep(1.4);
    EXPECT_EQ(GetNextEventTime(), 10.0);
}

TEST_F(Discontinuity, TimeEventsOutsideACheckAreIgnored) {
    s->targetTime = 10.0;
    BeginDiscontinuityStep(1.0);
    SetEvaluationTime(1.5);
    // Neither the event inside the step nor the one beyond it is noted, and the next event time
    // stays at the target.
    for (int flag : {kEvalAccepted, kEvalOrdinary}) {
        Flag(flag);
        double inside = 1.2, beyond = 2.0;
        SetTimeDiscon(&inside);
        SetTimeDiscon(&beyond);
        EXPECT_EQ(ds()->timeEventPending, 0);
        EXPECT_EQ(GetNextEventTime(), 10.0);
        EXPECT_EQ(GetDiscontinuityStatus(), flag);
    }
}

TEST_F(Discontinuity, SmoothAndOrdinaryTimeEventsReplaceEachOther) {
    int off = 0;
    SetSmoothAsTimeEvents(&off);
    auto time = [&](double t) { SetTimeDiscon(&t); };
    auto smooth = [&](double t) { SetTimeSmoothDiscon(&t); };
    struct Step {
        std::function<void()> call;
        int status;
        int timePending;
        int smoothPending;
        double time;    // checked when pending
        double smooth;  // checked when pending
    };
    struct Scenario {
        const char* what;
        std::vector<Step> steps;
    };
    // A smooth event and an ordinary time event exclude each other. The earlier one is kept and
    // clears the other, and at equal times the ordinary one stays. A report that loses to a
    // pending event of the other kind leaves the status, while a later smooth report after a
    // smooth one still sets it to 8.
    const Scenario scenarios[] = {
        {"smooth then later time",
         {{[&] { smooth(1.2); }, 8, 0, 1, 0, 1.2}, {[&] { time(1.3); }, 2, 0, 1, 0, 1.2}}},
        {"smooth then earlier time",
         {{[&] { smooth(1.2); }, 8, 0, 1, 0, 1.2}, {[&] { time(1.1); }, 6, 1, 0, 1.1, 0}}},
        {"time then later smooth",
         {{[&] { time(1.2); }, 6, 1, 0, 1.2, 0}, {[&] { smooth(1.3); }, 2, 1, 0, 1.2, 0}}},
        {"time then same-time smooth",
         {{[&] { time(1.2); }, 6, 1, 0, 1.2, 0}, {[&] { smooth(1.2); }, 2, 1, 0, 1.2, 0}}},
        {"time then earlier smooth",
         {{[&] { time(1.2); }, 6, 1, 0, 1.2, 0}, {[&] { smooth(1.1); }, 8, 0, 1, 0, 1.1}}},
        {"two smooth, later kept out",
         {{[&] { smooth(1.2); }, 8, 0, 1, 0, 1.2}, {[&] { smooth(1.3); }, 8, 0, 1, 0, 1.2}}},
        {"two smooth, earlier wins",
         {{[&] { smooth(1.2); }, 8, 0, 1, 0, 1.2}, {[&] { smooth(1.1); }, 8, 0, 1, 0, 1.1}}},
        {"smooth outside the step", {{[&] { smooth(0.5); }, 2, 0, 0, 0, 0}}},
    };
    for (const Scenario& sc : scenarios) {
        CheckStep(1.0, 1.5);
        for (std::size_t k = 0; k < sc.steps.size(); ++k) {
            const Step& st = sc.steps[k];
            // The status is put back to the check value before each call, so each step shows what
            // that one report sets.
            ds()->status = kEvalCheck;
            st.call();
            EXPECT_EQ(GetDiscontinuityStatus(), st.status) << sc.what << " step " << k;
            EXPECT_EQ(ds()->timeEventPending, st.timePending) << sc.what << " step " << k;
            EXPECT_EQ(ds()->smoothEventPending, st.smoothPending) << sc.what << " step " << k;
            if (st.timePending) {
                EXPECT_EQ(GetTimeDiscon(), st.time) << sc.what;
            }
            if (st.smoothPending) {
                EXPECT_EQ(GetTimeSmoothDiscon(), st.smooth) << sc.what;
                // IsSmoothEventIn counts an event at the end of the interval, and none before the
                // interval's start.
                EXPECT_EQ(IsSmoothEventIn(1.0, st.smooth), 1);
                EXPECT_EQ(IsSmoothEventIn(st.smooth + 0.01, 2.0), 0);
            }
        }
    }

    // Refused until the next step; a smooth event beyond the evaluation lowers the bound.
    s->targetTime = 10.0;
    CheckStep(1.0, 1.5);
    // After the refusal, smooth events both inside the step and beyond it are ignored until the
    // next step begins.
    RefuseSmoothTimeEvents();
    smooth(1.2);
    smooth(3.0);
    EXPECT_EQ(ds()->smoothEventPending, 0);
    EXPECT_EQ(GetNextEventTime(), 10.0);
    CheckStep(1.0, 1.5);
    smooth(3.0);
    // A smooth event beyond the evaluation time lowers the next event time, as an ordinary one
    // does.
    EXPECT_EQ(GetNextEventTime(), 3.0);
    smooth(1.2);
    EXPECT_EQ(ds()->smoothEventPending, 1);
}

TEST_F(Discontinuity, SmoothEventsAsTimeEventsByDefault) {
    // Smooth events are reported as ordinary time events unless this is switched off. No smooth
    // event is then pending, and asking for its time is fatal.
    EXPECT_EQ(GetSmoothAsTimeEvents(), 1);
    CheckStep(1.0, 1.5);
    double t = 1.25;
    SetTimeSmoothDiscon(&t);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscTimeEvent);
    EXPECT_EQ(GetTimeDiscon(), 1.25);
    EXPECT_EQ(ds()->smoothEventPending, 0);
    int rc = VexGuard(s, [] { GetTimeSmoothDiscon(); });
    EXPECT_EQ(rc, kGuardStopped);
    EXPECT_EQ(Captured().err,
              "Utility GetTimeSmoothDiscon reports the following error:\n"
              "Request for time of smooth discontinuity when none has been reported.\n"
              "This error is fatal.\n");
}

TEST_F(Discontinuity, TimeEventMessagesAreStampedJustBeforeTheEvent) {
    BeginDiscontinuityStep(1.0);
    int result = FakeEvaluation(s, 1.5, kEvalCheck, {Reporting("timer", kDiscTimeEvent, 1.25)});
    EXPECT_EQ(result, kDiscTimeEvent);
    ASSERT_EQ(ds()->ringCount, 1);
    // The stamp is 1.25 lowered twice by nextafter toward zero.
    const double below = std::nextafter(std::nextafter(1.25, 0.0), 0.0);
    EXPECT_EQ(ds()->ringTimes[0], below);

    // With inputs changed from outside the event is attributed to them.
    SetDynamicInputChange();
    // With the dynamic input change set, the event is recorded as an input-change message named
    // MODEL_INPUT_CHANGE with instance 0, instead of under the reporting submodel.
    result = FakeEvaluation(s, 1.5, kEvalCheck, {Reporting("timer", kDiscSmoothTimeEvent, 1.3)});
    EXPECT_EQ(result, kDiscSmoothTimeEvent);
    ASSERT_EQ(ds()->ringCount, 2);  // the earlier stamp lies before this check and stays
    char text[kDiscMessageTextSize];
    const char* name = nullptr;
    int instance = -1;
    int kind = -1;
    FormatDiscontinuityMessage(ds()->ringCount - 1, text, &kind, &name, &instance);
    EXPECT_EQ(kind, kDiscMessageInputChange);
    EXPECT_STREQ(text, "User triggered discontinuity at ");
    EXPECT_STREQ(name, "MODEL_INPUT_CHANGE");
    EXPECT_EQ(instance, 0);
}

TEST_F(Discontinuity, RingKeepsTheLastTwentyMessagesInOrder) {
    std::vector<std::string> names;
    for (int i = 1; i <= 21; ++i) names.push_back("sub" + std::to_string(i));
    for (int i = 1; i <= 21; ++i) {
        // Each added message is stamped with the last trim time, so message i carries time i.
        TrimDiscontinuityMessages(i);
        AddDiscontinuityMessage(kDiscMessageSubmodel, names[i - 1].c_str(), i);
    }
    // The 21st message pushes out the first, leaving sub2 to sub21.
    EXPECT_EQ(ds()->ringCount, 20);
    // Argument 0 ends the listing with the equilibrium remark; 1 gives the model-error advice seen
    // in the next test.
    PrintDiscontinuityMessages(0);
    std::string expected = "The last 20 discontinuity messages were:\n\n";
    for (int i = 2; i <= 21; ++i)
        expected += "   sub" + std::to_string(i) + " instance " + std::to_string(i) + " discontinuity at  " +
                    std::to_string(i) + " s\n";
    expected += "\n\nYour system may not have an equilibrium state.\n\n";
    EXPECT_EQ(Captured().err, expected);

    // Ten more keep wrapping the slots without losing the order.
    for (int i = 22; i <= 31; ++i) {
        TrimDiscontinuityMessages(i);
        std::string name = "sub" + std::to_string(i);
        AddDiscontinuityMessage(kDiscMessageSubmodel, name.c_str(), i);
    }
    // Position p is the p-th oldest message. After 31 adds, positions 0 to 19 hold instances and
    // times 12 to 31. Times are therefore kept in position order, while names go through
    // ringOrder.
    for (int p = 0; p < 20; ++p) {
        char text[kDiscMessageTextSize];
        int instance = 0;
        FormatDiscontinuityMessage(p, text, nullptr, nullptr, &instance);
        EXPECT_EQ(instance, 12 + p);
        EXPECT_EQ(ds()->ringTimes[p], 12.0 + p);
    }

    CaptureOutput();
    PrintLastDiscontinuityMessage(stdout);
    // Only the newest message is printed, and its text ends before the time.
    EXPECT_EQ(Captured().out, "sub31 instance 31 discontinuity at ");
}

TEST_F(Discontinuity, AdviceTextAndEmptyRing) {
    // With an empty ring neither call prints anything.
    PrintDiscontinuityMessages(1);
    PrintLastDiscontinuityMessage(stdout);
    EXPECT_EQ(Captured().all, "");
    TrimDiscontinuityMessages(0.5);
    // An unknown kind prints a fixed text and the time, without the given name.
    AddDiscontinuityMessage(kDiscMessageUnknown, "x", 0);
    PrintDiscontinuityMessages(1);
    EXPECT_EQ(Captured().err,
              "The last 1 discontinuity messages were:\n\n"
              "   Discontinuity in unknown submodel  0.5 s\n"
              "\n"
              "There is probably an error in your model.\n\n"
              "IF YOU HAVE JUST ADDED A NEW SUBMODEL,\n"
              "CHECK THE DISCONTINUITY HANDLING.\n\n"
              "However, you could try the following:\n\n"
              "(i)   Restart the run as a continuation run.\n"
              "(ii)  Restart the run as a continuation run\n"
              "      with a REDUCED tolerance.\n"
              "(iii) Repeat the whole run from the beginning\n"
              "      with a REDUCED tolerance.\n\n");

    CaptureOutput();
    // Kind 9 is not a known message kind. It is stored, and formatting it at position 1 stops the
    // run.
    AddDiscontinuityMessage(9, "bad", 0);
    char text[kDiscMessageTextSize];
    EXPECT_EQ(VexGuard(s, [&] { FormatDiscontinuityMessage(1, text, nullptr, nullptr, nullptr); }), kGuardStopped);
    EXPECT_EQ(Captured().err,
              "error in discontinuities handling, the disc. type is unknown \nTerminating the program\n\n");
}

TEST_F(Discontinuity, TrimDropsMessagesOfRetriedChecks) {
    for (double t : {1.0, 2.0, 3.0, 4.0}) {
        TrimDiscontinuityMessages(t);
        AddDiscontinuityMessage(kDiscMessageSubmodel, "m", static_cast<int>(t));
    }
    TrimDiscontinuityMessages(5.0);  // nothing at or after 5
    EXPECT_EQ(ds()->ringCount, 4);
    TrimDiscontinuityMessages(2.5);  // the step from 2 is retried: 3 and 4 go
    EXPECT_EQ(ds()->ringCount, 2);
    // Trimming also records its time as the last check time.
    EXPECT_EQ(GetLastCheckTime(), 2.5);
    ExtendDiscontinuityMessages();  // the message at 3 becomes visible again
    EXPECT_EQ(ds()->ringCount, 3);
    // While muted, trimming and extending change nothing; after unmuting, trimming at 0.5 drops
    // all three messages.
    MuteDiscontinuityMessages();
    TrimDiscontinuityMessages(0.0);
    ExtendDiscontinuityMessages();
    EXPECT_EQ(ds()->ringCount, 3);
    UnmuteDiscontinuityMessages();
    TrimDiscontinuityMessages(0.5);
    EXPECT_EQ(ds()->ringCount, 0);
}

TEST_F(Discontinuity, MutedChecksStillFoldButRecordNothing) {
    MuteDiscontinuityMessages();
    BeginDiscontinuityStep(1.0);
    // While muted, the result still folds to the time event, but no message is recorded.
    int result = FakeEvaluation(s, 1.5, kEvalCheck, {Reporting("a", kDiscSoft), Reporting("b", kDiscTimeEvent)});
    EXPECT_EQ(result, kDiscTimeEvent);
    EXPECT_EQ(ds()->ringCount, 0);
}

TEST_F(Discontinuity, LongNamesAreCutInTheRingAndTheLog) {
    const std::string longName(200, 'n');
    TrimDiscontinuityMessages(1.0);
    // The 200-character name is cut to the ring's name size minus one for the terminator, and the
    // next entry is stored intact beside it.
    AddDiscontinuityMessage(kDiscMessageSubmodel, longName.c_str(), 7);
    AddDiscontinuityMessage(kDiscMessageSubmodel, "neighbour", 8);
    const char* name = nullptr;
    char text[kDiscMessageTextSize];
    FormatDiscontinuityMessage(0, text, nullptr, &name, nullptr);
    EXPECT_EQ(std::string(name), longName.substr(0, kDiscRingNameSize - 1));
    FormatDiscontinuityMessage(1, text, nullptr, &name, nullptr);
    EXPECT_STREQ(name, "neighbour");
    EXPECT_EQ(std::string(text), "neighbour instance 8 discontinuity at ");

    // The log cuts names to its own size, and both counts of the cut name go into one entry.
    DISCLOG_SetParam(1);
    InitDiscontinuityLog(s->discontinuityLog, 0);
    CountDiscontinuity(kDiscMessageSubmodel, longName.c_str(), 1);
    CountDiscontinuity(kDiscMessageSubmodel, longName.c_str(), 1);
    ASSERT_EQ(s->discontinuityLog->count, 1);
    EXPECT_EQ(s->discontinuityLog->sorted[0]->count, 2);
    EXPECT_EQ(std::string(s->discontinuityLog->sorted[0]->name), longName.substr(0, kDiscLogNameSize - 1));
}

TEST_F(Discontinuity, LogKeepsSortedCountsAndGrows) {
    // Logging is off until DISCLOG_SetParam(1).
    EXPECT_EQ(IsDiscontinuityLogOn(), 0);
    CountDiscontinuity(kDiscMessageSubmodel, "ignored", 1);  // logging off
    EXPECT_EQ(s->discontinuityLog->count, 0);
    DISCLOG_SetParam(1);
    EXPECT_EQ(IsDiscontinuityLogOn(), 1);
    // A capacity of 0 takes the default of 20 entries.
    InitDiscontinuityLog(s->discontinuityLog, 0);
    EXPECT_EQ(s->discontinuityLog->capacity, 20);

    CountDiscontinuity(kDiscMessageSubmodel, "beta", 2);
    CountDiscontinuity(kDiscMessageSubmodel, "alpha", 5);
    CountDiscontinuity(kDiscMessageSubmodel, "beta", 1);
    CountDiscontinuity(kDiscMessageInputChange, "MODEL_INPUT_CHANGE", 0);
    CountDiscontinuity(kDiscMessageSubmodel, "beta", 2);
    CountDiscontinuity(kDiscMessagePanic, "panicky", 1);  // not counted
    // The unknown kind adds no entry either. The 44 entries are MODEL_INPUT_CHANGE, alpha, beta
    // instances 1 and 2, and 40 gamma instances.
    CountDiscontinuity(kDiscMessageUnknown, "unknown", 1);
    // 40 more distinct entries force two growths; every entry survives them.
    for (int i = 0; i < 40; ++i) CountDiscontinuity(kDiscMessageSubmodel, "gamma", 100 - i);
    DiscontinuityLog* log = s->discontinuityLog;
    ASSERT_EQ(log->count, 44);
    // Two growths take the capacity from 20 to 60. Entries stay sorted by name in byte order, then
    // by instance, so the gamma instances 100 down to 61 come out as 61 to 100.
    EXPECT_EQ(log->capacity, 60);
    EXPECT_STREQ(log->sorted[0]->name, "MODEL_INPUT_CHANGE");
    EXPECT_STREQ(log->sorted[1]->name, "alpha");
    EXPECT_STREQ(log->sorted[2]->name, "beta");
    EXPECT_EQ(log->sorted[2]->instance, 1);
    EXPECT_EQ(log->sorted[3]->instance, 2);
    EXPECT_EQ(log->sorted[3]->count, 2);
    for (int i = 4; i < 44; ++i) {
        EXPECT_STREQ(log->sorted[i]->name, "gamma");
        EXPECT_EQ(log->sorted[i]->instance, 61 + (i - 4));
    }

    ClearDiscontinuityLog(log);
    EXPECT_EQ(log->count, 0);

    // The newest ring message is what gets counted.
    TrimDiscontinuityMessages(1.0);
    AddDiscontinuityMessage(kDiscMessageInputChange, "DYNAMIC_INPUT_CHANGE", 0);
    // LogLastDiscontinuity counts the newest message of the input-change kind as
    // MODEL_INPUT_CHANGE, whatever name it was stored with.
    LogLastDiscontinuity();
    ASSERT_EQ(log->count, 1);
    EXPECT_STREQ(log->sorted[0]->name, "MODEL_INPUT_CHANGE");

    // A mode of 2 is rejected as fatal.
    EXPECT_EQ(VexGuard(s, [] { DISCLOG_SetParam(2); }), kGuardStopped);
    EXPECT_EQ(Captured().err, "Invalid value for discontinuity logging mode in DISCLOG_SetParam\n");
}

TEST_F(Discontinuity, LogSwitchedOnWithoutArraysStillCounts) {
    DISCLOG_SetParam(1);
    // Counting with logging on but no arrays yet allocates them at the default capacity of 20.
    CountDiscontinuity(kDiscMessageSubmodel, "a", 1);
    CountDiscontinuity(kDiscMessageSubmodel, "a", 1);
    ASSERT_EQ(s->discontinuityLog->count, 1);
    EXPECT_EQ(s->discontinuityLog->sorted[0]->count, 2);
    EXPECT_EQ(s->discontinuityLog->capacity, 20);
    // Initialising again starts an empty log without losing the old arrays.
    InitDiscontinuityLog(s->discontinuityLog, 3);
    EXPECT_EQ(s->discontinuityLog->count, 0);
    EXPECT_EQ(s->discontinuityLog->capacity, 3);
}

TEST_F(Discontinuity, FreedLogActsAsLoggingOff) {
    DISCLOG_SetParam(1);
    InitDiscontinuityLog(s->discontinuityLog, 5);
    CountDiscontinuity(kDiscMessageSubmodel, "a", 1);
    // Freeing leaves the log pointer null. From then on logging reads as off, counting and logging
    // calls do nothing, and switching logging on again has no effect.
    FreeDiscontinuityLog();
    EXPECT_EQ(s->discontinuityLog, nullptr);
    EXPECT_EQ(IsDiscontinuityLogOn(), 0);
    TrimDiscontinuityMessages(1.0);
    AddDiscontinuityMessage(kDiscMessageSubmodel, "a", 1);
    LogLastDiscontinuity();
    CountDiscontinuity(kDiscMessageSubmodel, "a", 1);
    DISCLOG_SetParam(1);
    EXPECT_EQ(IsDiscontinuityLogOn(), 0);
    FreeDiscontinuityLog();  // twice is harmless
}

TEST_F(Discontinuity, LocatedDiscontinuities) {
    s->firstCall = 1;
    double t = 1.3;
    // At the first call a located report returns 1 at once.
    EXPECT_EQ(ReportLocatedDiscontinuity(&t), 1);
    s->firstCall = 0;
    CheckStep(1.0, 1.5);
    // With nothing located the time is infinity. A report during a check returns 0 and keeps the
    // earliest time.
    EXPECT_EQ(GetLocatedDiscontinuityTime(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ReportLocatedDiscontinuity(&t), 0);
    double later = 1.4, earlier = 1.2;
    ReportLocatedDiscontinuity(&later);
    EXPECT_EQ(GetLocatedDiscontinuityTime(), 1.3);
    ReportLocatedDiscontinuity(&earlier);
    EXPECT_EQ(GetLocatedDiscontinuityTime(), 1.2);
    // The end 1.2 counts as inside the interval.
    EXPECT_EQ(IsLocatedDiscontinuityIn(1.0, 1.2), 1);
    EXPECT_EQ(IsLocatedDiscontinuityIn(1.21, 1.5), 0);

    // While locating, the located time survives new evaluations and is reached there.
    SetLocatingDiscontinuity();
    // While locating, a new evaluation does not clear the located time, and a report at that time
    // returns 1.
    SetEvaluationTime(1.2);
    EXPECT_EQ(IsLocatingDiscontinuity(), 1);
    EXPECT_EQ(GetLocatedDiscontinuityTime(), 1.2);
    EXPECT_EQ(ReportLocatedDiscontinuity(&earlier), 1);
    // Clearing the locating mode resets the time to infinity. Under an ordinary evaluation,
    // reports are ignored.
    ClearLocatingDiscontinuity();
    EXPECT_EQ(GetLocatedDiscontinuityTime(), std::numeric_limits<double>::infinity());
    Flag(kEvalOrdinary);
    ReportLocatedDiscontinuity(&earlier);
    EXPECT_EQ(GetLocatedDiscontinuityTime(), std::numeric_limits<double>::infinity());
}

TEST_F(Discontinuity, InputChangeAnnouncesAnEventJustAfterTheStepStart) {
    SetRunType(kRunDynamic);
    CheckStep(2.0, 2.5);
    AnnounceInputChangeEvent();  // no change: nothing
    EXPECT_EQ(ds()->timeEventPending, 0);
    SetDynamicInputChange();
    EXPECT_EQ(IsDynamicInputChange(), 1);
    // With a change pending, the event is announced just after the step start 2.0, the status
    // becomes a time event, and the change stays set.
    AnnounceInputChangeEvent();
    EXPECT_EQ(ds()->timeEventPending, 1);
    EXPECT_EQ(GetTimeDiscon(), std::nextafter(2.0, 3.0));
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscTimeEvent);
    EXPECT_EQ(IsDynamicInputChange(), 1);

    // In a stabilizing run the announcement clears the input change instead.
    SetRunType(kRunStabilizing);
    AnnounceInputChangeEvent();
    EXPECT_EQ(IsDynamicInputChange(), 0);
}

TEST_F(Discontinuity, RecordDefaultsAndEndOfRunReset) {
    DiscontinuityState* record = ds();
    EXPECT_EQ(record->smoothAsTime, 1);
    EXPECT_EQ(record->smoothEventsAccepted, 1);
    EXPECT_EQ(record->firstPanic, 1);
    // The ring order starts as the identity, with slot i at position i.
    for (int i = 0; i < kDiscRingSize; ++i) EXPECT_EQ(record->ringOrder[i], i);

    RequestPanicStepReduction();
    TrimDiscontinuityMessages(1.0);
    AddDiscontinuityMessage(kDiscMessageSubmodel, "x", 1);
    RefuseSmoothTimeEvents();
    // Creating the state again returns the same record, reset: the ring is emptied and first-panic
    // and smooth acceptance are restored.
    EXPECT_EQ(CreateDiscontinuityState(s), record);  // the same record, reset
    EXPECT_EQ(record->ringCount, 0);
    EXPECT_EQ(record->firstPanic, 1);
    EXPECT_EQ(record->smoothEventsAccepted, 1);

    RequestPanicStepReduction();
    int off = 0;
    SetSmoothAsTimeEvents(&off);
    // The end-of-run callbacks also clear the panic count and restore smooth-as-time.
    VexcallAtEnd(0);
    EXPECT_EQ(record->panicCount, 0);
    EXPECT_EQ(record->smoothAsTime, 1);
}

}  // namespace
