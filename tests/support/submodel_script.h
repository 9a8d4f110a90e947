// Test support: a current stand-alone system with its run type set, on which a test calls
// submodel entry functions the way the generated model does, one scripted step at a time.
//
// A step gives the evaluation flag, the time, the first-call mark and whether the
// evaluation is an output evaluation. The fixture puts them where the kernel's services
// read them (flag and status cells, evaluation time, first-call mark, output-evaluation
// mark), begins the integration step at the last accepted time (so that a time event
// announced at a check is seen as pending when it lies within the step), copies the flag
// and the time into the cells `flag` and `t` that the call hands over by address, and runs
// the call inside the guard of a model entry. The result tells what the call left: the
// guard's result and the exit code of a stop, the discontinuity status, a pending time
// event or the earliest event announced beyond the time, and the text printed on each
// stream. An accepted step moves the step start to its time.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/current_system.h"

struct ScriptStep {
    int flag = kEvalAccepted;
    double t = 0.0;
    int firstCall = 0;
    int outputEvaluation = 1;
};

struct ScriptResult {
    int guard = 0;        // 0 when the call returned, kGuardStopped (-2) when it stopped the run
    int exitCode = -1;    // the code of that stop; -1 when the call returned
    int status = 0;       // the discontinuity status after the call
    bool timeEvent = false;       // a time event within the step is pending (checks only)
    double eventTime = 0.0;       // its time
    double nextEvent = 1e30;      // the earliest event announced beyond the time (checks only)
    std::string out;
    std::string err;

    bool Stopped() const { return guard == kGuardStopped; }
    bool Fatal() const { return guard == kGuardStopped && exitCode == 1; }
};

// Texts that other libraries print before a submodel's own lines: compare the end, or find
// a part.
inline ::testing::AssertionResult EndsWithText(const std::string& text, const std::string& tail) {
    if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not end with \"" << tail << "\"";
}
inline ::testing::AssertionResult ContainsText(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not contain \"" << part << "\"";
}

class SubmodelScript : public CurrentSystemTest {
protected:
    // A fresh current system of nv variables with the run type (a SetRunType mask), the
    // fixed-step solver code (0 variable step) and the run's start time.
    void MakeScriptSystem(unsigned runType = kRunDynamic, int fixedStepSolver = 0, double startTime = 0.0,
                          int nv = 4) {
        MakeCurrent(1, nv, 1, 0);
        ASSERT_EQ(VexGuard(s, [&] { SetRunType(runType); }), 0) << Captured().err;
        SetFixedStepSolver(fixedStepSolver);
        SetStartTime(startTime);
        stepStart = startTime;
        CaptureOutput();
    }

    // The initialisation call: first-call mark, flag 0, the start time.
    template <class Call>
    ScriptResult Init(Call&& call) {
        return Step({kEvalAccepted, GetStartTime(), 1, 1}, std::forward<Call>(call));
    }

    template <class Call>
    ScriptResult Step(const ScriptStep& step, Call&& call) {
        s->firstCall = step.firstCall;
        s->runFlags->outputEvaluation = step.outputEvaluation;
        s->time = step.t;
        s->exitCode = 0;
        BeginDiscontinuityStep(stepStart);
        SetEvaluationTime(step.t);
        int cell = step.flag;
        SetDiscontinuityFlag(&cell);
        flag = step.flag;
        t = step.t;
        CaptureOutput();
        ScriptResult r;
        r.guard = VexGuard(s, [&] { call(); });
        if (r.guard == kGuardStopped) r.exitCode = s->exitCode;
        const DiscontinuityState* ds = s->discontinuityState;
        r.status = ds->status;
        r.timeEvent = ds->timeEventPending != 0;
        r.eventTime = ds->timeEventTime;
        r.nextEvent = ds->nextEventTime;
        r.out = Captured().out;
        r.err = Captured().err;
        if (step.flag == kEvalAccepted) stepStart = step.t;
        return r;
    }

    // Shorthands for the common steps after the first call.
    template <class Call>
    ScriptResult Accepted(double time, Call&& call) {
        return Step({kEvalAccepted, time}, std::forward<Call>(call));
    }
    template <class Call>
    ScriptResult Ordinary(double time, Call&& call) {
        return Step({kEvalOrdinary, time}, std::forward<Call>(call));
    }
    template <class Call>
    ScriptResult Check(double time, Call&& call) {
        return Step({kEvalCheck, time}, std::forward<Call>(call));
    }

    int inst = 1;  // the instance cell
    int flag = 0;  // the cells a call's flag and time arguments point to
    double t = 0.0;
    double stepStart = 0.0;
};
