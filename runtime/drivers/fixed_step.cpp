/*
 * Advances explicit states with fixed steps of Adams-Bashforth or Runge-Kutta methods of orders 1
 * to 4. It keeps the per-system step record those steppers share, and schedules output rows on a
 * communication interval rounded to whole steps. The record's step count drives the start-up of
 * both steppers: Adams-Bashforth raises its order one step at a time from it, and both evaluate
 * the derivative into block 0 of the work only while the count is 0. FixedStepRun ties these
 * together: it takes a step, then either refreshes block 0 for the next step or, at an output
 * time, writes a row and moves the output time on.
 */
#include "runtime/drivers/fixed_step.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// The count at which CountStep starts again at 10 instead of adding one, which keeps the 32-bit
// count far from overflow.
constexpr int32_t kCountWrap = 9999998;

// Null for a null system as well as for one without a record, so each caller below needs only one
// check.
FixedStepState* RecordOf(GlobalSystem* system) { return system != nullptr ? system->fixedStep : nullptr; }

// Steps taken so far, and the count after one more. Past the wrap the count starts again
// at 10, well above any start-up order.
int32_t CountStep(GlobalSystem* system) {
    FixedStepState* record = RecordOf(system);
    // Without a record every call reports 0 steps. An Adams-Bashforth step then evaluates block 0
    // and runs at order 1 each time, and a Runge-Kutta step evaluates k1 each time.
    if (record == nullptr) return 0;
    const int32_t before = record->stepCount;
    record->stepCount = before == kCountWrap ? 10 : before + 1;
    return before;
}

// The history and stage blocks live in the 13 blocks of the explicit work; an order
// outside the methods' range would index past them.
int UsableOrder(int order) { return std::clamp(order, 1, 4); }

// The flag lives with the run flags, where the real-time pacing below the drivers reads it.
void SetIntermediateStep(GlobalSystem* system, int flag) {
    if (system->runFlags != nullptr) system->runFlags->intermediateStep = flag;
}

// Calls the model's evaluation only when the system has one, passing null in its fourth slot;
// without one the derivative block keeps what it held.
void Evaluate(GlobalSystem* system, double t, double* y, double* yp, int* flag) {
    if (system->evaluate != nullptr) system->evaluate(system, t, y, yp, nullptr, flag);
}

// y + c * k, into out.
void Combine(int n, const double* y, double c, const double* k, double* out) {
    for (int i = 0; i < n; ++i) out[i] = y[i] + c * k[i];
}

}  // namespace

// The flag is cleared before the record is looked at, so even a failed allocation leaves it at 0.
// An existing record is reset in place, keeping the pointer the system holds. On allocation
// failure the slot stays null, which every function below treats as no record.
void InitFixedStep(GlobalSystem* system) {
    if (system == nullptr) return;
    SetIntermediateStep(system, 0);
    if (system->fixedStep != nullptr) {
        *system->fixedStep = FixedStepState{};
        return;
    }
    auto* record = static_cast<FixedStepState*>(VexCalloc(1, sizeof(FixedStepState)));
    if (record == nullptr) {
        AllocFailure("InitFixedStep");
        return;
    }
    system->fixedStep = record;
}

void FreeFixedStep(GlobalSystem* system) {
    if (system == nullptr) return;
    VexFree(system->fixedStep);
    system->fixedStep = nullptr;
}

void SetFixedStepMode(int mode) {
    if (FixedStepState* record = RecordOf(GetGlobalSystem())) record->mode = mode;
}

int GetFixedStepMode() {
    const FixedStepState* record = RecordOf(GetGlobalSystem());
    return record != nullptr ? record->mode : 0;
}

// Without a record the flag is left as it is.
int setintermstep(GlobalSystem* system, int flag) {
    if (RecordOf(system) == nullptr) return 0;
    SetIntermediateStep(system, flag);
    return 1;
}

void AdamsBashforthStep(GlobalSystem* system, int n, int order, double* t, double h, double y[], double history[]) {
    order = UsableOrder(order);
    // before is the count ahead of this step and picks the order used: for order 3, counts 0, 1
    // and 2 give orders 1, 2 and 3, and every later count gives 3.
    const int32_t before = CountStep(system);
    // Start-up: the first step is of order 1, the second of order 2, and so on.
    const int e = before >= order ? order : before + 1;
    double* f0 = history;
    // Only the first step of a run fills block 0 itself; later steps find the caller's evaluation
    // at the end of the previous step there.
    if (before == 0) {
        int flag = 0;
        Evaluate(system, *t, y, f0, &flag);
    }
    const double* f1 = history + n;
    const double* f2 = history + 2 * n;
    const double* f3 = history + 3 * n;
    // The slope is the Adams-Bashforth combination of the e newest derivatives; for e = 2 with
    // derivative 2 now and 1 one step ago it is 1.5 * 2 - 0.5 * 1 = 2.5.
    for (int i = 0; i < n; ++i) {
        double slope = 0.0;
        switch (e) {
            case 1: slope = f0[i]; break;
            case 2: slope = 1.5 * f0[i] - 0.5 * f1[i]; break;
            case 3: slope = (23.0 * f0[i] - 16.0 * f1[i] + 5.0 * f2[i]) / 12.0; break;
            default: slope = (55.0 * f0[i] - 59.0 * f1[i] + 37.0 * f2[i] - 9.0 * f3[i]) / 24.0; break;
        }
        y[i] += h * slope;
    }
    // The next step, of order min(e + 1, order), needs the derivatives of this step's
    // e newest points, but no more than order - 1 of them, one block further up.
    if (order > 1) {
        const int keep = std::min(e, order - 1);
        // Copied from the highest block down, so each block is read before it is overwritten. With
        // order 4 and e = 4, blocks 2, 1 and 0 move to 3, 2 and 1, leaving block 0 for the
        // caller's next evaluation.
        for (int k = keep - 1; k >= 0; --k)
            std::memmove(history + (k + 1) * n, history + k * n, sizeof(double) * static_cast<std::size_t>(n));
    }
    *t += h;
}

void RungeKuttaStep(GlobalSystem* system, int n, int order, double* t, double h, double y[], double stages[]) {
    order = UsableOrder(order);
    const FixedStepState* record = RecordOf(system);
    // Mode 1 selects the second variant of each order from 2 to 4; without a record the first
    // variant is used.
    const bool second = record != nullptr && record->mode == 1;
    double* k1 = stages;
    double* k2 = stages + n;
    double* k3 = stages + 2 * n;
    double* k4 = stages + 3 * n;
    // The intermediate state sits in the block after the last stage the order uses: block 2 for
    // order 2, block 4 for order 4.
    double* inner = stages + order * n;
    int flag = 0;
    // k1 is evaluated here only at the first step of a run or without a record; otherwise the
    // caller left the derivative at (t, y) in block 0.
    if (record == nullptr || record->stepCount == 0) Evaluate(system, *t, y, k1, &flag);
    // The stage evaluations below are marked as intermediate steps (only when a record exists),
    // and the mark is cleared once y holds the new state.
    setintermstep(system, 1);
    CountStep(system);
    const double t0 = *t;
    switch (order) {
        case 1:
            for (int i = 0; i < n; ++i) y[i] += h * k1[i];
            break;
        case 2: {
            // The first variant is the midpoint method, with one evaluation at t0 + h/2 and a step
            // along that slope. Mode 1 is Heun's method, which evaluates at the Euler end point
            // and averages both slopes.
            const double c = second ? h : h / 2.0;
            Combine(n, y, c, k1, inner);
            Evaluate(system, t0 + c, inner, k2, &flag);
            for (int i = 0; i < n; ++i) y[i] += second ? h / 2.0 * (k1[i] + k2[i]) : h * k2[i];
            break;
        }
        case 3:
            // Mode 1 is Ralston's third-order method (stage points 1/2 and 3/4, weights 2/9, 3/9
            // and 4/9). The other variant is Heun's third-order method (stage points 1/3 and 2/3,
            // weights 1/4 and 3/4).
            if (second) {
                Combine(n, y, h / 2.0, k1, inner);
                Evaluate(system, t0 + h / 2.0, inner, k2, &flag);
                Combine(n, y, 3.0 * h / 4.0, k2, inner);
                Evaluate(system, t0 + 3.0 * h / 4.0, inner, k3, &flag);
                for (int i = 0; i < n; ++i) y[i] += h * (2.0 * k1[i] + 3.0 * k2[i] + 4.0 * k3[i]) / 9.0;
            } else {
                Combine(n, y, h / 3.0, k1, inner);
                Evaluate(system, t0 + h / 3.0, inner, k2, &flag);
                Combine(n, y, 2.0 * h / 3.0, k2, inner);
                Evaluate(system, t0 + 2.0 * h / 3.0, inner, k3, &flag);
                for (int i = 0; i < n; ++i) y[i] += h * (0.25 * k1[i] + 0.75 * k3[i]);
            }
            break;
        default:
            if (second) {
                // The classic fourth-order method.
                Combine(n, y, h / 2.0, k1, inner);
                Evaluate(system, t0 + h / 2.0, inner, k2, &flag);
                Combine(n, y, h / 2.0, k2, inner);
                Evaluate(system, t0 + h / 2.0, inner, k3, &flag);
                Combine(n, y, h, k3, inner);
                Evaluate(system, t0 + h, inner, k4, &flag);
                for (int i = 0; i < n; ++i) y[i] += h * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]) / 6.0;
            } else {
                // Kutta's 3/8 rule with its own stage points 1/3, 2/3 and 1: its weights on
                // the classic method's stages would leave a method of second order.
                Combine(n, y, h / 3.0, k1, inner);
                Evaluate(system, t0 + h / 3.0, inner, k2, &flag);
                // The 3/8 rule's second inner state, y + h * (k2 - k1/3), at t0 + 2h/3; the next
                // inner state y + h * (k1 - k2 + k3) is taken at t0 + h.
                for (int i = 0; i < n; ++i) inner[i] = y[i] + h * (k2[i] - k1[i] / 3.0);
                Evaluate(system, t0 + 2.0 * h / 3.0, inner, k3, &flag);
                for (int i = 0; i < n; ++i) inner[i] = y[i] + h * (k1[i] - k2[i] + k3[i]);
                Evaluate(system, t0 + h, inner, k4, &flag);
                for (int i = 0; i < n; ++i) y[i] += h * (k1[i] + 3.0 * k2[i] + 3.0 * k3[i] + k4[i]) / 8.0;
            }
            break;
    }
    setintermstep(system, 0);
    *t = t0 + h;
}

// c is rounded up to a whole number of steps so output falls on a step: with h = 0.03 and c = 0.1,
// r is about 3.33 and the interval becomes 4 * 0.03 = 0.12. A ratio at most 1e-6 above a whole
// number keeps c. A ratio within 1e-6 below one returns c shortened by the factor 0.99999999, just
// under the whole-step point.
double NextFixedStepInterval(double h, double previousInterval) {
    const double c = GetCommunicationInterval();
    // Without a communication interval of its own the run keeps the one it has.
    if (c == previousInterval || !(c > 0.0) || !(h > 0.0)) return previousInterval;
    const double r = c / h;
    const double fraction = r - std::floor(r);
    if (fraction > 0.999999) return c * 0.99999999;
    if (fraction > 1e-6) {
        double k = std::floor(r);
        while (k * h < c) k += 1.0;
        return k * h;
    }
    return c;
}

double NextFixedStepOutput(double* interval, double t, double finalTime, double previousInterval, double h) {
    *interval = NextFixedStepInterval(h, previousInterval);
    return std::min(finalTime, t + *interval);
}

void FixedStepWarning(double h, double interval) {
    VexPrintf("\n\nFixed step integration:\n");
    VexPrintf("   The step size (%g) is not an integer submultiple\n", h);
    VexPrintf("   of the communication interval (%g).\n", interval);
    VexPrintf("   Output will occur at the next integration step after\n");
    VexPrintf("   the communication time.\n\n");
}

double FixedStepOutputStart(double t0, double tend, double* interval, double h) {
    double given = *interval;
    // An interval shorter than the step cannot be a whole number of steps and always draws the
    // warning. For a longer one, a ratio just under a whole number is shortened slightly instead,
    // and a larger fraction warns.
    if (given < h) {
        FixedStepWarning(h, given);
    } else {
        const double r = given / h;
        const double fraction = r - std::floor(r);
        if (fraction > 0.999999)
            given *= 0.99999999;
        else if (fraction > 1e-6)
            FixedStepWarning(h, given);
    }
    // The interval passed as previous is the given one, possibly shortened; NextFixedStepInterval
    // replaces it only when the current communication interval differs from it.
    double out = NextFixedStepInterval(h, given);
    // An interval that is not positive would never move the output on: output each step.
    if (!(out > 0.0)) out = h;
    *interval = out;
    return std::min(tend, t0 + out);
}

int FixedStepRun(GlobalSystem* system, int n, double t0, double tend, double interval, double y[], double work[],
                 int method, int order, double h) {
    CpuTimer(0);
    // A step that is not positive would never advance t; the run is ended through SystemExit
    // instead.
    if (!(h > 0.0)) {
        VexFprintf(stderr, "\nFixed step integration:\n   The step size (%g) must be positive.\n", h);
        SystemExit(1);
        return 1;
    }
    double out = interval;
    double next = FixedStepOutputStart(t0, tend, &out, h);
    // The warning comes before the first row, as the run's first output.
    if (!(system->runFlags != nullptr && system->runFlags->continuationRun) && system->resultsRow != nullptr)
        system->resultsRow(system, t0);
    double t = t0;
    int flag = 0;
    // The run stops once the rest of the span is under 1e-10 output intervals. With tend = 1 and h
    // = out = 0.1, ten steps leave t about 1e-16 short of 1, far under that, so no eleventh step
    // is taken.
    while (t <= tend && (tend - t) / out > 1e-10 && !system->stopRequested) {
        // A positive step set during the run replaces h from this step on; the output interval is
        // recomputed against it only after a row.
        const double current = getfixedtimestep();
        if (current > 0.0) h = current;
        if (method == 1)
            AdamsBashforthStep(system, n, order, &t, h, y, work);
        else
            RungeKuttaStep(system, n, order, &t, h, y, work);
        // Not yet at the output time: only the derivative at the new point is refreshed into block
        // 0, which the next step reads.
        if (next > t && (next - t) / out >= 1e-10) {
            Evaluate(system, t, y, work, &flag);
            continue;
        }
        CpuTimer(1);
        // At an output time the same evaluation into block 0 is bracketed as an output evaluation
        // before the row is written.
        BeginOutputEvaluation(system);
        Evaluate(system, t, y, work, &flag);
        EndOutputEvaluation(system);
        if (system->resultsRow != nullptr) system->resultsRow(system, t);
        out = NextFixedStepInterval(h, out);
        if (!(out > 0.0)) out = h;
        // next moves on by whole intervals until it lies ahead of t, so a step longer than the
        // interval gives one row for the times it passed. With an interval of 0.25 and h = 0.1,
        // the row at 0.3 moves next from 0.25 to 0.5.
        while (!(next > t && (next - t) / out >= 1e-10)) {
            const double moved = next + out;
            if (!(moved > next)) {  // an interval lost in the magnitude of the time
                next = t + out;
                break;
            }
            next = moved;
        }
        // The last output time is tend itself, so the step that reaches or passes tend writes a
        // row and the loop condition then ends the run.
        next = std::min(tend, next);
    }
    return 1;
}
