/*
 * Runs explicit models with the LSODA integrator. Integrate prepares a run and writes its first
 * row; each IntegrateStep then advances the states from t to tend, writing rows at output times
 * and restarting the integrator at each discontinuity it reports. The IntegrateWork record carries
 * the output schedule, tolerances, statistics pointers, integrator arrays and any pending
 * smooth-event restart between advances, so Integrate must run before any IntegrateStep.
 * StartOutput is the common restart: it resets the integrator state, evaluates at the restart
 * point, settles the next output time and, outside a stabilizing run, writes or logs the point.
 */
#include "runtime/drivers/variable_step_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/construction/system_construction.h"
#include "runtime/drivers/integrate_work.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_state.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/step_settings.h"
#include "runtime/slaves/slaves.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/auto_linear_analysis.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/dae/consistent_start.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/sparse_matrix.h"
#include "solvers/ode/lsoda.h"

namespace {

template <class T>
T* NewArray(int n) {
    // Never asks for zero elements, so a model without states still gets an array. A failed
    // allocation is reported and null returned, and PrepareWork stores it as it is.
    auto* array = static_cast<T*>(VexCalloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(T)));
    if (array == nullptr) AllocFailure("Integrate");
    return array;
}

// The work of the system, made at its first run; the record hangs from the system before
// its arrays are made, so whatever was made is freed with the system.
IntegrateWork* PrepareWork(GlobalSystem* system) {
    const int n = system->explicitStateCount;
    IntegrateWork* work = system->integrationWork;
    // The arrays are sized only here, on the system's first run.
    if (work == nullptr) {
        work = static_cast<IntegrateWork*>(VexCalloc(1, sizeof(IntegrateWork)));
        if (work == nullptr) {
            AllocFailure("Integrate");
            return nullptr;
        }
        system->integrationWork = work;
        work->size = n;
        work->correction = NewArray<double>(n);
        work->derivativeWork = NewArray<double>(n);
        work->errorWeights = NewArray<double>(n);
        work->holdFlags = NewArray<int32_t>(n);
        work->absoluteTolerances = NewArray<double>(n);
        work->relativeTolerances = NewArray<double>(n);
        work->outputDerivatives = NewArray<double>(n);
        // No Jacobian is made for a model without states.
        if (n > 0) {
            work->jacobian = GetSparseMatrixPtr(n, n, UseSparseMatrices());
            if (work->jacobian == nullptr) AllocFailure("Integrate");
        }
        work->machineEpsilon = dmacheps();
        work->lsoda = NewArray<LsodaWork>(1);
        system->residual = ResidualFromModel;
        // Only a model with per-state evaluations has a per-unknown residual; without one the
        // slot stays empty, so that every consumer builds its columns from full evaluations.
        system->residualForUnknown = system->evaluateForState != nullptr ? ResidualFromModelForState : nullptr;
    }
    // LSODA starts every run afresh; its buffers stay.
    LsodaWork* lsoda = work->lsoda;
    double* jacColumn = lsoda->jacColumn;
    double* evalCopy = lsoda->evalCopy;
    *lsoda = LsodaWork{};
    // A buffer is made only when missing, so a run after a failed allocation tries again.
    lsoda->jacColumn = jacColumn != nullptr ? jacColumn : NewArray<double>(n);
    lsoda->evalCopy = evalCopy != nullptr ? evalCopy : NewArray<double>(n);
    lsoda->stepsSincePanic = 100;
    return work;
}

void StepEndOutputAt(GlobalSystem* system, double t, double* y, double* yp, int* flag) {
    if (system->stepEndOutput != nullptr) system->stepEndOutput(system, t, y, yp, flag);
}

// Restarts the integrator at the start of an advance without writing a row (writeOutput 0),
// counting it as a discontinuity (continuing 0), and stores the tolerance form StartOutput set
// back into the work.
void StartOutputOfAdvance(GlobalSystem* system, IntegrateWork* work, double t, int* istate, double* interval) {
    int itol = work->toleranceForm;
    StartOutput(system, &itol, istate, work->discontinuities, work->holdFlags, 0, system->runOptions->solverOption1,
                system->explicitStateCount, t, system->states, interval, &work->nextOutputTime, work->outputDerivatives,
                work->machineEpsilon, system->runOptions->progressMode, 0);
    work->toleranceForm = itol;
}

// A model without states has nothing to integrate: the advance walks its output times.
int WalkOutputs(GlobalSystem* system, IntegrateWork* work, double t, double tend, double interval) {
    // Each pass writes the row at the next output time within tend and moves that time on, or
    // evaluates at tend and ends. With t = 0, tend = finalTime = 1 and interval 0.4 from 0.4, rows
    // fall at 0.4 and 0.8, then at 1 once 1.2 is clipped to the final time.
    while (t < tend && !system->stopRequested) {
        work->nextOutputTime = std::min(work->nextOutputTime, work->finalTime);
        const double next = work->nextOutputTime;
        t = next <= tend ? next : tend;
        int flag = kEvalOrdinary;
        if (next <= tend) {
            StepEndOutputAt(system, t, system->states, work->outputDerivatives, &flag);
            work->nextOutputTime += interval;
            // A non-positive interval would never move the output time on, so the walk stops after
            // one row.
            if (!(interval > 0.0)) break;
        } else {
            system->evaluate(system, t, system->states, work->outputDerivatives, nullptr, &flag);
        }
    }
    return 1;
}

}  // namespace

void StartOutput(GlobalSystem* system, int* itol, int* istate, int64_t* discontinuities, int holdFlags[],
                 int writeOutput, int outputAtDiscontinuities, int n, double t, double y[], double* interval,
                 double* nextOutputTime, double derivatives[], double eps, int progressMode, int continuing) {
    *itol = 2;
    *istate = 1;
    // On the first call the output schedule begins at t itself.
    if (IsFirstCall()) *nextOutputTime = t;
    // A caller passing continuing non-zero does not add to the discontinuity count.
    if (continuing == 0) ++*discontinuities;
    int accepted = kEvalAccepted;
    // Derivatives at the restart point, evaluated as an accepted point, fill the array a row
    // written below uses.
    system->evaluate(system, t, y, derivatives, nullptr, &accepted);
    ClearDynamicInputChange();
    AdjustNextOutputTime(system, t, interval, nextOutputTime, eps);
    // An interval shortened at an advance that ended on an output time can bring the pending
    // output back onto that time (output times run slightly ahead of the advance ends): a
    // row is never written twice.
    if (*nextOutputTime <= system->lastOutputTime) *nextOutputTime += *interval;
    // A stabilizing run neither writes nor logs here; Integrate writes its first row after myaini.
    if (!isstabrun()) {
        if (writeOutput || outputAtDiscontinuities) {
            if (progressMode != 2) PrintLastDiscontinuityMessage(stdout);
            int ordinary = kEvalOrdinary;
            StepEndOutputAt(system, t, y, derivatives, &ordinary);
            // With writeOutput the row is the scheduled one and the schedule moves past it; a row
            // written only for the discontinuity leaves the schedule where it is.
            if (writeOutput)
                *nextOutputTime += *interval;
            else
                LogLastDiscontinuity();
        } else {
            LogLastDiscontinuity();
        }
    }
    // The tolerance is 2 eps scaled by |t| + 1: at t = 1 with eps near 2.2e-16, an output time
    // more than about 8.9e-16 behind t is moved on.
    const double x = *nextOutputTime;
    // An output time already passed moves on by one interval.
    if (t - x >= (std::fabs(t) + 1.0) * 2.0 * eps) *nextOutputTime = x + *interval;
    // Every state is marked as held, and the derivatives are cleared only after any row was
    // written from them.
    for (int i = 0; i < n; ++i) {
        holdFlags[i] = 1;
        derivatives[i] = 0.0;
    }
}

int Integrate(GlobalSystem* system, double t0, double /*unused*/) {
    SetGlobalSystem(system);
    // The integrator keeps its history in the explicit work, which only explicit models
    // have; an implicit model's unknowns are not the explicit states either. A model
    // without states has no explicit work and nothing to integrate: its run walks its
    // output times.
    if (system->implicitWork != nullptr || (system->explicitWork == nullptr && system->explicitStateCount > 0)) {
        VexFprintf(stderr, "\nVariable-step integration needs an explicit model.\n");
        return 0;
    }
    // Made at the first run and reused after; the LSODA record is reset every time.
    IntegrateWork* work = PrepareWork(system);
    if (work == nullptr) return 0;
    const int n = system->explicitStateCount;
    SimOptions* options = system->runOptions;
    FillTolerances(system, work->absoluteTolerances, work->relativeTolerances, n);
    work->methodRequest = 0;
    work->nextOutputTime = t0;
    work->stepDone = 0;
    work->stepCount = 0;
    work->smoothEventReturn = 0;
    // The statistics counters belong to the system; the work keeps pointers to them.
    GetStatisticsCounters(system, &work->discontinuities, &work->adamsSteps, &work->bdfSteps, &work->maximumStep,
                          &work->minimumStep);
    ResetRunStatistics(system);
    *work->maximumStep = -1e30;
    *work->minimumStep = 1e30;
    *work->discontinuities = -1;
    // Both step extremes start beyond any real step, so the first step replaces them. The
    // discontinuity count starts at -1, so StartOutput's count of the starting point brings it to
    // 0. All twelve and all five step counters are cleared.
    std::fill(work->adamsSteps, work->adamsSteps + 12, 0);
    std::fill(work->bdfSteps, work->bdfSteps + 5, 0);
    InitCommunicationInterval(system);
    CpuTimer(0);
    // The rows of this run: none yet.
    system->lastOutputTime = -1e30;
    // With writeOutput 1 and outside a stabilizing run, StartOutput writes the row at t0 and moves
    // the schedule past it.
    int istate = 1;
    int itol = 2;
    StartOutput(system, &itol, &istate, work->discontinuities, work->holdFlags, 1, options->solverOption1, n, t0,
                system->states, &options->printInterval, &work->nextOutputTime, work->outputDerivatives,
                work->machineEpsilon, options->progressMode, 0);
    work->toleranceForm = itol;
    work->finalTime = GetFinalTime();
    // A plain run ends here; the advances follow through IntegrateStep.
    if (!isstabrun()) return 1;

    // In a stabilizing run myaini works on the states before the first row, with discontinuity
    // messages muted and the count reset to 0.
    MuteDiscontinuityMessages();
    *work->discontinuities = 0;
    // The scratch arrays, 40 reals and n + 20 ints, are freed by the destructor when Integrate
    // returns.
    struct Scratch {
        double* reals = nullptr;
        int* ints = nullptr;
        ~Scratch() {
            VexFree(reals);
            VexFree(ints);
        }
    } scratch;
    scratch.reals = NewArray<double>(40);
    scratch.ints = NewArray<int>(n + 20);
    double span = 0.0;
    int failures = 0;
    int result = 1;
    int nn = n;
    double t = t0;
    myaini(system, work->jacobian, &nn, &t, system->states, system->explicitWork, &nn, scratch.reals, scratch.ints,
           &work->machineEpsilon, work->relativeTolerances, work->absoluteTolerances, &span, work->bdfSteps, nullptr,
           &failures, work->discontinuities, options->stabilizingSolverWord, &result, options->solverOption32, 1);
    UnmuteDiscontinuityMessages();
    int ordinary = kEvalOrdinary;
    // The row at t0 that StartOutput skipped is written now, and the schedule moves on one print
    // interval.
    StepEndOutputAt(system, t0, system->states, work->outputDerivatives, &ordinary);
    work->nextOutputTime += options->printInterval;
    // The linear-analysis Jacobian file is written at t0 only when it is due exactly then.
    if (LASpecIsActive() && LAGetDueTime(t0) == t0) LAWriteJacFile(system, n, t0, system->states);
    return 1;
}

int IntegrateStep(GlobalSystem* system, double t, double tend) {
    SetGlobalSystem(system);
    IntegrateWork* work = system->integrationWork;
    if (work == nullptr) {
        VexFprintf(stderr, "\nIntegrateStep: the run has not been prepared (Integrate).\n");
        return 0;
    }
    SimOptions* options = system->runOptions;
    // An advance reaching the final time, or a forced final call, marks the end of the run; smooth
    // events are then handled as time events.
    if (IsFinalCallForced() || tend >= work->finalTime) system->endOfRunMark = 1;
    int smoothAsTime = system->endOfRunMark;
    SetSmoothAsTimeEvents(&smoothAsTime);
    double interval = GetCommunicationInterval();
    int istate = 1;
    double tlimit = work->finalTime + interval;
    int n = system->explicitStateCount;
    // After an advance that stopped at a smooth event, the restart comes from the loop below, not
    // from a fresh start here.
    if (work->smoothEventReturn == 0) StartOutputOfAdvance(system, work, t, &istate, &interval);
    if (n == 0) return WalkOutputs(system, work, t, tend, interval);

    while (t < tend && !system->stopRequested) {
        // A slave process with a pending change flushes and saves a snapshot at the current t
        // before stepping on.
        if (IsSlaveProcess() && IsChangePending()) {
            if (system->slaveFlush != nullptr) system->slaveFlush(system);
            SaveRunSnapshot(system, t);
            ClearChangePending();
        }
        int evalFlag = kEvalOrdinary;
        // Output times never pass the final time, so the end of the run gets a row.
        work->nextOutputTime = std::min(work->nextOutputTime, work->finalTime);
        // Continuing after a smooth event: LSODA is told to carry on (istate 2) from the time the
        // event left.
        if (work->smoothEventReturn == 1) {
            istate = 2;
            t = work->continueTime;
        }
        work->smoothEventReturn = 0;
        int itol = work->toleranceForm;
        lsoda(system, work->jacobian, &n, system->states, &t, &work->nextOutputTime, &tlimit, &tend, &itol,
              work->relativeTolerances, work->absoluteTolerances, &istate, system->explicitWork,
              work->outputDerivatives, work->correction, work->errorWeights, work->derivativeWork, work->adamsSteps,
              work->bdfSteps, &work->stepCount, &work->secondCounter, work->minimumStep, work->maximumStep, &evalFlag,
              &interval, &options->solverOption1, &options->maximumStep, &work->methodRequest, work->holdFlags,
              &work->stepDone, options->solverOption32, &work->smoothEventReturn, &work->continueTime, work->lsoda);
        work->toleranceForm = itol;
        if (ALA_IsActive()) ALA_LogJobs();
        // A negative istate is the integrator's failure; the advance stops there and reports 0.
        if (istate < 0) return 0;
        // An ordinary return at or past the next output time writes the row, moves the output time
        // one interval on and calls LSODA again.
        if (evalFlag == kEvalOrdinary && t >= work->nextOutputTime) {
            StepEndOutputAt(system, t, system->states, work->outputDerivatives, &evalFlag);
            work->nextOutputTime += interval;
            continue;
        }
        if (evalFlag == kDiscSoft) {
            // The schedule before the restart, put back below when the restart leaves it
            // unchanged.
            const double rememberedNext = work->nextOutputTime;
            const double rememberedInterval = interval;
            if (t >= tend) {
                if (work->smoothEventReturn == 0 && t > tend) {
                    // The restart lies beyond the end of this advance, whose caller takes the
                    // states as those at tend: the advance ends at tend with the states
                    // interpolated there, and the next advance meets the event again.
                    int k = 0, iflag = 0;
                    double end = tend;
                    intdy(&n, &end, &k, system->explicitWork, system->states, &iflag, work->lsoda);
                    t = tend;
                }
                // Unless solverOption1 is set, the derivatives at t are evaluated again before
                // they are copied out.
                if (!options->solverOption1) {
                    int ordinary = kEvalOrdinary;
                    system->evaluate(system, t, system->states, work->outputDerivatives, nullptr, &ordinary);
                    // The end of the run gets its final row, once.
                    if (t >= work->finalTime && work->finalTime - interval / 2.0 > system->lastOutputTime)
                        StepEndOutputAt(system, t, system->states, work->outputDerivatives, &ordinary);
                }
                // The system's derivatives take those at the end of the advance. Without a pending
                // smooth-event restart the advance ends here, and the next IntegrateStep restarts
                // through StartOutputOfAdvance.
                std::memcpy(system->derivatives, work->outputDerivatives, sizeof(double) * static_cast<std::size_t>(n));
                if (work->smoothEventReturn == 0) return 1;
            }
            // A restart within the advance; a row is written here only when solverOption1 asks for
            // output at discontinuities.
            int itolStart = work->toleranceForm;
            StartOutput(system, &itolStart, &istate, work->discontinuities, work->holdFlags, 0, options->solverOption1,
                        n, t, system->states, &interval, &work->nextOutputTime, work->outputDerivatives,
                        work->machineEpsilon, options->progressMode, work->smoothEventReturn);
            work->toleranceForm = itolStart;
            // When the restart kept the interval and the remembered output time is still ahead,
            // that time is kept, so a restart does not shift the output schedule.
            if (rememberedNext > t && interval == rememberedInterval) work->nextOutputTime = rememberedNext;
            // When Cfd1dTimeRequested reports a request, the advance ends at the restart point.
            if (Cfd1dTimeRequested()) return 1;
            continue;
        }
        // Any other return is accepted only after a stop request; otherwise the run exits.
        if (system->stopRequested) break;
        VexFprintf(stderr, "Illegal return from lsoda\n");
        SystemExit(1);
        return 0;
    }
    return 1;
}

// delta = f(t, y) - yp over the explicit states, zero exactly when yp equals the model's
// derivatives.
void ResidualFromModel(GlobalSystem* system, double t, double* y, double* yp, double* delta, int* flag) {
    system->evaluate(system, t, y, delta, nullptr, flag);
    for (int i = 0; i < system->explicitStateCount; ++i) delta[i] -= yp[i];
}

// The same residual built from the model's per-state evaluation, with state passed through to it.
void ResidualFromModelForState(GlobalSystem* system, double t, double* y, double* yp, double* delta, int state) {
    system->evaluateForState(system, t, y, delta, nullptr, state);
    for (int i = 0; i < system->explicitStateCount; ++i) delta[i] -= yp[i];
}
