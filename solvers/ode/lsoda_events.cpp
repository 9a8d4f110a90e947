/*
 * Decides where LSODA restarts after the check of an accepted step flags a discontinuity. A time
 * event is tested one representable time below its announced time. A state event is bracketed by
 * bisection between the step start told and tn, on states interpolated from the history. The
 * located time then gets the model's own located discontinuities, the outputs and analyses due up
 * to it, and the driver's t, y, istate and *evalFlag for the restart. All evaluations share
 * *evalFlag, which is set before each one and read after it.
 */
#include "solvers/ode/lsoda_events.h"

#include <cmath>
#include <limits>

#include "runtime/run/discontinuity.h"
#include "runtime/run/state_copy.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "solvers/analysis/auto_linear_analysis.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"

namespace {

// Counts of consecutive one-step restarts: from the sixth the forced state copy is set, and at the
// twentieth the run stops.
constexpr int kRestartsBeforeForcedCopy = 6;
constexpr int kRestartsBeforeStop = 20;

// States of the history at t.
void Interpolate(int n, double* yh, LsodaWork* w, double t, double* out) {
    // k 0 asks for the states themselves, so iflag, which only reports a bad k, is not read.
    int k = 0, iflag = 0;
    intdy(&n, &t, &k, yh, out, &iflag, w);
}

void Interpolate(LsodaCall& c, double t, double* out) { Interpolate(c.n, c.yh, c.w, t, out); }

void Evaluate(GlobalSystem* system, double t, double* y, double* yp, int* flag) {
    system->evaluate(system, t, y, yp, nullptr, flag);
}

void WriteOutput(GlobalSystem* system, double t, double* y, double* yp, int* flag) {
    if (system->stepEndOutput != nullptr) system->stepEndOutput(system, t, y, yp, flag);
}

// Neighbouring doubles: a time event is checked just below its time and restarted just above it.
double Below(double t) { return std::nextafter(t, -std::numeric_limits<double>::infinity()); }
double Above(double t) { return std::nextafter(t, std::numeric_limits<double>::infinity()); }

// A state discontinuity right after the (re)start counts as one more restart after a single
// step; too many in a row mean the model cannot settle.
void CountRestart(LsodaCall& c) {
    LsodaWork& w = *c.w;
    // stepsSinceStart is reset to 0 below, so a value of 1 means this discontinuity came on the
    // first step after the last restart; any longer run clears the count and the forced copy.
    if (w.stepsSinceStart == 1) {
        ++w.consecutiveRestarts;
        if (w.consecutiveRestarts >= kRestartsBeforeForcedCopy) SetForcedStateCopy(c.system);
        if (w.consecutiveRestarts >= kRestartsBeforeStop) {
            VexFprintf(stderr, "\n\nThere have been %d consecutive restarts.\n", w.consecutiveRestarts);
            PrintDiscontinuityMessages(1);
            SystemExit(1);
            return;
        }
    } else {
        ClearForcedStateCopy(c.system);
        w.consecutiveRestarts = 0;
    }
    w.stepsSinceStart = 0;
}

// Periodic automatic analysis jobs due up to t.
void RunPeriodicJobs(LsodaCall& c, double t) {
    // Only periodic times strictly before t and not past the analysis end time are run, each on
    // states interpolated there; the due test uses the current tn.
    if (!ALA_IsActive() || !ALA_PeriodicDue(c.w->tn)) return;
    for (;;) {
        const double tp = ALA_NextPeriodicTime();
        if (!(tp < t) || ALA_GetEndTime() < tp) break;
        Interpolate(c, tp, c.yout);
        ALA_DoJob(2, c.system, c.n, tp, c.yout, nullptr);
        ALA_AdvancePeriodicTime();
    }
}

}  // namespace

void LsodaAnalysisTimes(LsodaCall& c, double t) {
    while (LASpecIsActive()) {
        const double d = LAGetDueTime(t);
        if (d > t) break;
        Interpolate(c, d, c.yout);
        LAWriteJacFile(c.system, c.n, d, c.yout);
        if (ALA_IsActive()) ALA_DoJob(2, c.system, c.n, d, c.yout, nullptr);
    }
    RunPeriodicJobs(c, t);
}

void LsodaStepEndEvent(LsodaCall& c) {
    LsodaWork& w = *c.w;
    GlobalSystem* system = c.system;
    int* flag = c.evalFlag;
    const double told = c.told;
    const double tn = w.tn;
    double lo = told, hi = tn, ts = 0.0;
    bool timeEvent = false;

    *c.smoothEventReturn = 0;
    // Pass 1 is reached only through the continue of a smooth time event whose check at tn found a
    // hard discontinuity; that pass treats the smooth time as an ordinary time event.
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass first re-runs the model as at an accepted point at told, on the history states
        // there, before any check evaluation.
        if (c.acceptedPointEval) {
            Interpolate(c, told, c.y);
            int accepted = kEvalAccepted;
            Evaluate(system, told, c.y, c.yout, &accepted);
        }
        if (pass == 1) {
            // A smooth time event that turned out to hide another discontinuity: a time event.
            timeEvent = true;
            break;
        }
        if (*flag == kDiscSmoothTimeEvent) {
            *c.smoothEventReturn = 1;
            ts = GetTimeSmoothDiscon();
            RefuseSmoothTimeEvents();
            *flag = kEvalCheck;
            Interpolate(c, tn, c.y);
            Evaluate(system, tn, c.y, c.acor, flag);
            if (*flag < kDiscHard) {
                timeEvent = true;
                break;
            }
            *flag = kDiscTimeEvent;
            *c.smoothEventReturn = 0;
            continue;
        }
        if (*flag == kDiscTimeEvent) {
            ts = GetTimeDiscon();
            timeEvent = true;
            break;
        }
        // A state event is counted as a restart and then bisected over the whole step.
        CountRestart(c);
        lo = told;
        hi = tn;
        break;
    }

    bool bisect = !timeEvent;
    if (timeEvent) {
        *flag = kEvalCheck;
        Interpolate(c, ts, c.y);
        const double below = Below(ts);
        SetEvaluationTime(below);
        Evaluate(system, below, c.y, c.acor, flag);
        // Nothing hard just below ts means the event is at ts and the restart is at the next
        // double; otherwise something earlier lies in [told, ts] and is bisected.
        if (*flag < kDiscHard) {
            lo = ts;
            hi = Above(ts);
        } else {
            lo = told;
            hi = ts;
            bisect = true;
        }
    }
    // Bisection until the interval cannot be split; a soft discontinuity is not located.
    while (bisect && *flag != kDiscSoft) {
        // Splits slightly past the midpoint: lo 0 and hi 1 give mid about 0.5000025. Once lo and
        // hi are adjacent doubles, mid rounds onto one of them and the search ends with y at hi.
        const double mid = lo + (hi - lo) / 1.99999;
        if (mid == hi || mid == lo) {
            *flag = kDiscSoft;
            Interpolate(c, hi, c.y);
            break;
        }
        *flag = kEvalCheck;
        Interpolate(c, mid, c.y);
        Evaluate(system, mid, c.y, c.acor, flag);
        // A check that still finds nothing moves lo up; any reported discontinuity moves hi down,
        // and a soft one also ends the loop.
        if (*flag == kEvalCheck) {
            ExtendDiscontinuityMessages();
            lo = mid;
        } else {
            hi = mid;
        }
    }

    // lo is the last time found free of the discontinuity, hi the restart time.
    const double t = lo;
    if (IsLocatedDiscontinuityIn(GetStepStartTime(), t))
        ProcessLocatedDiscontinuity(system, &c.n, c.yh, c.yout, t, c.acor, c.tout, *c.interval, *c.tlimit, c.w);
    const double eps = w.uround;
    // True once the step direction has reached *tout. Every output time from there up to hi is
    // written, but only those not beyond *tlimit, each test within a margin of 2 uround (|tout| +
    // 1); a non-positive interval writes one output.
    if ((t - *c.tout) * w.h >= 0.0) {
        do {
            Interpolate(c, *c.tout, c.yout);
            *flag = kEvalOrdinary;
            if (*c.tout - *c.tlimit <= 2.0 * eps * (std::fabs(*c.tout) + 1.0))
                WriteOutput(system, *c.tout, c.yout, c.acor, flag);
            if (!(*c.interval > 0.0)) break;
            *c.tout += *c.interval;
        } while (*c.tout - hi < 2.0 * eps * (std::fabs(*c.tout) + 1.0));
    }
    if (*c.outputAtDiscontinuities) {
        if (t <= *c.tlimit) {
            Interpolate(c, t, c.y);
            int ordinary = kEvalOrdinary;
            WriteOutput(system, t, c.y, c.acor, &ordinary);
        } else {
            Interpolate(c, *c.tlimit, c.yout);
            *flag = kEvalOrdinary;
            WriteOutput(system, *c.tlimit, c.yout, c.acor, flag);
        }
    }
    LsodaAnalysisTimes(c, t);
    // An ordinary restart continues from hi; after a smooth time event the states are taken at
    // *tend instead, and continueTime keeps tn.
    if (*c.smoothEventReturn == 0) {
        *c.t = hi;
        *c.continueTime = hi;
        Interpolate(c, hi, c.y);
    } else {
        *c.continueTime = tn;
        Interpolate(c, *c.tend, c.y);
        Evaluate(system, *c.tend, c.y, c.yout, flag);
        *c.t = *c.tend;
    }
    *flag = kDiscSoft;
    *c.istate = 2;
    // Run again because *t may now lie past lo, where the earlier call stopped.
    RunPeriodicJobs(c, *c.t);
}

void ProcessLocatedDiscontinuity(GlobalSystem* system, int* neq, double* yh, double* yout, double t, double* acor,
                                 double* tout, double interval, double tlimit, LsodaWork* work) {
    const int n = *neq;
    for (;;) {
        SetLocatingDiscontinuity();
        const double tl = GetLocatedDiscontinuityTime();
        // Only linear-model files are written here, without the automatic-analysis job that
        // LsodaAnalysisTimes adds.
        while (LASpecIsActive()) {
            const double d = LAGetDueTime(tl);
            if (d > tl) break;
            Interpolate(n, yh, work, d, yout);
            LAWriteJacFile(system, n, d, yout);
        }
        // Writes outputs strictly before tl by a relative margin, so with tl 1 an output at 1 is
        // not written here. *tout advances only while the next output stays within tlimit.
        while (tl * 0.999999999999 > *tout) {
            Interpolate(n, yh, work, *tout, yout);
            int ordinary = kEvalOrdinary;
            WriteOutput(system, *tout, yout, acor, &ordinary);
            if (interval > 0.0 && tlimit >= *tout + interval)
                *tout += interval;
            else
                break;
        }
        Interpolate(n, yh, work, tl, yout);
        int ordinary = kEvalOrdinary;
        // The located time gets an accepted-point evaluation while the locating mark is set; the
        // check at t that follows runs with the mark cleared.
        lsodaderiv(system, acor, yout, tl, &ordinary, work->acceptedPointEval, work->evalCopy);
        ClearLocatingDiscontinuity();
        Interpolate(n, yh, work, t, yout);
        int check = kEvalCheck;
        lsodaderiv(system, acor, yout, t, &check, work->acceptedPointEval, work->evalCopy);
        // A result other than a clean check, or a time event exactly at t, means a discontinuity
        // appeared after the sample at tl; the warning is printed once per work block.
        if (!(check == kEvalCheck || (check == kDiscTimeEvent && GetTimeDiscon() == t))) {
            if (work->lateDiscontinuityWarnings++ == 0) {
                VexFprintf(stderr, "Be careful!\n");
                VexFprintf(stderr, "A discontinuity has been registered too late.\n");
                VexFprintf(stderr, "No discontinuities were registered in the step\n");
                VexFprintf(stderr, "but one was registered after a sample was taken\n");
                VexFprintf(stderr, "at time %g\n", tl);
                VexFprintf(stderr, "This message will only be printed once.\n");
            }
        }
        // Another located discontinuity later in the step is processed in turn; one at the
        // same time again would never end.
        if (!IsLocatedDiscontinuityIn(tl, t) || !(GetLocatedDiscontinuityTime() > tl)) break;
    }
}
