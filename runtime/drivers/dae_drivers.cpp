/*
 * Drives the integration of a system of differential-algebraic equations from one output time to
 * the next. StabilizingRun puts DAE work into the system's integration slot, sizes it, fills
 * tolerances and statistic counters, finds consistent starting values with myaini and writes the
 * first output. DIntegrateStep needs that work, so it must come after StabilizingRun; it then
 * advances towards a requested time. DIntegrateRun integrates a whole run in one call using
 * process-wide work instead. All three share one scheme: DASSL, or DASKR when the iterative solver
 * is chosen, with return code 3 for an output time, 2 for the stop time and 4 for a discontinuity,
 * after which the starting values are solved again and the integrator restarts.
 */
#include "runtime/drivers/dae_drivers.h"

#include <algorithm>
#include <cstring>

#include "runtime/construction/system_construction.h"
#include "runtime/drivers/integrate_work.h"
#include "runtime/results/run_logs.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_state.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/step_settings.h"
#include "runtime/slaves/slaves.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/auto_linear_analysis.h"
#include "solvers/analysis/implicit_linearization.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/dae/consistent_start.h"
#include "solvers/dae/dae_arrays.h"
#include "solvers/dae/daskr.h"
#include "solvers/dae/dassl.h"
#include "solvers/linear/ilu_preconditioner.h"
#include "solvers/linear/sparse_matrix.h"

namespace {

// Fixed lengths for the real work, the integer and real parameter arrays of the iterative solver.
// rwork holds at least the stop time at [0] and the largest step at [1].
constexpr int kRworkDirect = 40;
constexpr int kIpar = 30;
constexpr int kRpar = 4;

// Each output passes flag 1 to the system's step-end callback; a system without that callback
// writes nothing.
void Output(GlobalSystem* system, double t, double* y, double* yp) {
    if (system->stepEndOutput == nullptr) return;
    int flag = 1;
    system->stepEndOutput(system, t, y, yp, &flag);
}

// Wraps GrowDaeArray with a value-initialised fill (0 for numbers), so one call grows arrays of
// any element type.
template <class T>
bool Array(T*& array, int& size, long n, const char* tag) {
    return GrowDaeArray(array, size, n, tag, T{});
}

// A matrix for n unknowns: the one there when it fits, else a new one.
bool Matrix(SparseMatrix*& jac, int n) {
    // A matrix of the right n-by-n shape is kept, so repeated calls of the same size allocate
    // nothing; sparse or dense storage follows UseSparseMatrices().
    if (jac != nullptr && jac->dim1 == n && jac->dim2 == n) return true;
    FreeSparseMatrix(jac);
    jac = nullptr;
    jac = GetSparseMatrixPtr(n, n, UseSparseMatrices());
    return jac != nullptr;
}

// Arrays of the work for n unknowns, grown when a later problem is larger. liw is the
// length the integrator is told, which it writes at iwork(liw).
bool WorkArrays(DIntegrateWork* w, int n, int liw, const char* tag) {
    // Only rwork and iwork record their lengths. The other arrays are taken to have their fixed
    // lengths, or w->size for the per-unknown ones, when present, and 0 when null, which makes
    // GrowDaeArray allocate them.
    int rparSize = w->rpar != nullptr ? kRpar : 0;
    int iparSize = w->ipar != nullptr ? kIpar : 0;
    int jrootSize = w->jroot != nullptr ? 1 : 0;
    auto sized = [w](const double* a) { return a != nullptr ? w->size : 0; };
    int yBeforeSize = sized(w->yBefore), ypBeforeSize = sized(w->ypBefore);
    int atolSize = sized(w->atol), rtolSize = sized(w->rtol);
    // iwork gets n + 40 entries or liw, whichever is larger; for n = 10 and liw = 30 that gives
    // 50. The chain stops at the first failed allocation.
    const bool ok = Array(w->rwork, w->rworkSize, kRworkDirect, tag) &&
                    Array(w->iwork, w->iworkSize, std::max(n + 40, liw), tag) &&
                    Array(w->rpar, rparSize, kRpar, tag) && Array(w->ipar, iparSize, kIpar, tag) &&
                    Array(w->jroot, jrootSize, 1, tag) && Array(w->yBefore, yBeforeSize, n, tag) &&
                    Array(w->ypBefore, ypBeforeSize, n, tag) && Array(w->atol, atolSize, n, tag) &&
                    Array(w->rtol, rtolSize, n, tag) && Matrix(w->jac, n);
    // w->size only grows, so a smaller later problem reuses the larger arrays.
    if (ok) w->size = std::max(w->size, n);
    return ok;
}

// The DAE work of the system, made when it has none. Explicit work in the slot goes first.
DIntegrateWork* MakeWork(GlobalSystem* system) {
    // The slot holds either explicit or DAE work, told apart by integrationWorkIsDae, so explicit
    // work is freed before DAE work replaces it.
    if (system->integrationWork != nullptr && !system->integrationWorkIsDae) {
        FreeIntegrateWork(system);
        VexFree(system->integrationWork);
        system->integrationWork = nullptr;
    }
    if (system->integrationWork == nullptr) {
        // Calloc leaves every pointer null and every size 0, so WorkArrays allocates all arrays on
        // first use.
        auto* work = static_cast<DIntegrateWork*>(VexCalloc(1, sizeof(DIntegrateWork)));
        if (work == nullptr) {
            AllocFailure("StabilizingRun");
            return nullptr;
        }
        system->integrationWork = reinterpret_cast<IntegrateWork*>(work);
        system->integrationWorkIsDae = 1;
    }
    return GetDIntegrateWork(system);
}

void ResetCounters(DIntegrateWork* w) {
    // Extreme starting values let the first real step replace both the smallest and the largest
    // step through min and max.
    w->adamsSteps[0] = -1;
    for (int k = 0; k < 5; ++k) w->bdfSteps[k] = 0;
    *w->discontinuities = 0;
    *w->minStep = 1e30;
    *w->maxStep = -1e30;
}

// Too few unknowns for the Krylov integrator: the run goes on with the direct one.
void CheckIterativeSolver(int n) {
    // Runs only with the iterative solver on and fewer than 3 unknowns; it switches that solver
    // off for the whole process.
    if (n >= 3 || !UseIterativeSolver()) return;
    SetIterativeSolver(0);
    VexFprintf(stderr, "Iterative methods can only be used with more than 2 state variables\n");
    VexFprintf(stderr, "An automatic switch to direct algorithm has been processed.\n");
}

// Work arrays of the Krylov integrator at the lengths its settings ask for, zeroed.
bool IterativeWork(double*& rwork, int& rworkSize, int*& iwork, int& iworkSize, int lrw, int liw) {
    if (!GrowDaeArray(rwork, rworkSize, lrw, "StabilizingRun", 0.0)) return false;
    if (!GrowDaeArray(iwork, iworkSize, liw, "StabilizingRun", 0)) return false;
    // Zeroed after growing because the iterative solver's settings are written into fresh, zeroed
    // arrays; the lengths come from SetIterativeSolverOptions.
    std::memset(rwork, 0, sizeof(double) * static_cast<std::size_t>(std::max(lrw, 1)));
    std::memset(iwork, 0, sizeof(int) * static_cast<std::size_t>(std::max(liw, 1)));
    return true;
}

// Root functions handed to DASKR with no roots to find (its count is 0): one for the
// advances, one for the whole run.
void StepRootFunction(int*, double*, double*, double*, int*, double*, double*, int*) {}
void RunRootFunction(int*, double*, double*, double*, int*, double*, double*, int*) {}

// One DASKR call to the next output time. The settings select the dense direct method with
// finite-difference columns, which reads no Jacobian routine; the preconditioner's solve is
// the incomplete LU's.
//
// DASKR refuses an output time beyond TSTOP, where DASSL stops at TSTOP and returns 2: an
// advance ending between two output times, or short of the next one by a rounding, would
// fail. Such a call asks DASKR for TSTOP itself, and arriving there is the advance's end (2),
// not an output time. Conversely DASKR reports an output time equal to TSTOP as TSTOP
// reached (2), which DASSL reports as the output time (3) the driver writes.
void IterativeAdvance(GlobalSystem* system, int n, double* t, double* y, double* yp, double* nextOutput, int* info,
                      double* rtol, double* atol, int* idid, double* rwork, int* lrw, int* iwork, int* liw,
                      double* rpar, int* ipar, DaskrRootFunction rt, int* jroot, double* minStep, double* maxStep,
                      int64_t* bdfSteps, double* tBefore, double* yBefore, double* ypBefore) {
    // Passed to DASKR as the root count, so neither root function is ever called.
    int nrt = 0;
    // info[3] == 1 tells the integrator that rwork[0] holds a stop time it must not pass.
    const bool toStop = info[3] == 1 && *nextOutput > rwork[0];
    double tout = toStop ? rwork[0] : *nextOutput;
    ddaskr(system, &n, t, y, yp, &tout, info, rtol, atol, idid, rwork, lrw, iwork, liw, rpar, ipar, nullptr, ILUSolve,
           rt, &nrt, jroot, minStep, maxStep, bdfSteps, tBefore, yBefore, ypBefore);
    // Example: stop time 1.0 with next output 1.2 makes tout 1.0; DASKR returns 3 on reaching it,
    // which becomes 2.
    if (toStop && *idid == 3)
        *idid = 2;
    else if (*idid == 2 && *t == *nextOutput)
        *idid = 3;  // an output time at TSTOP is an output time, as DASSL returns it

}

void WarnUnsuccessful(const char* what) {
    VexFprintf(stderr, "Warning %s may have been unsuccessful.\n", what);
    VexFprintf(stderr, "Examine results carefully!\n\n");
}

// The exact comparison means an analysis runs only when its due time is the current time itself.
bool LinearAnalysisDueAt(double t) { return LASpecIsActive() && LAGetDueTime(t) == t; }

}  // namespace

// Null for a null system and for explicit work in the slot, so every accessor below does nothing
// when there is no DAE work.
DIntegrateWork* GetDIntegrateWork(GlobalSystem* system) {
    if (system == nullptr || !system->integrationWorkIsDae) return nullptr;
    return reinterpret_cast<DIntegrateWork*>(system->integrationWork);
}

void FreeDIntegrateWork(GlobalSystem* system) {
    DIntegrateWork* w = GetDIntegrateWork(system);
    if (w == nullptr) return;
    // Arrays freed here whose pointers are null are the ones WorkArrays never allocated.
    for (double* array : {w->rwork, w->rpar, w->yBefore, w->ypBefore, w->atol, w->rtol}) VexFree(array);
    for (int* array : {w->iwork, w->ipar, w->jroot}) VexFree(array);
    FreeSparseMatrix(w->jac);
    VexFree(w);
    // Clearing the slot and the flag lets the next MakeWork build new DAE work.
    system->integrationWork = nullptr;
    system->integrationWorkIsDae = 0;
}

double* DaeNextOutputTime(GlobalSystem* system) {
    DIntegrateWork* w = GetDIntegrateWork(system);
    return w != nullptr ? &w->nextOutput : nullptr;
}

double GetDaeNextOutputTime(GlobalSystem* system) {
    const double* next = DaeNextOutputTime(system);
    // 1e-30 is returned when there is no DAE work.
    return next != nullptr ? *next : 1e-30;
}

void SetDaeNextOutputTime(GlobalSystem* system, double t) {
    double* next = DaeNextOutputTime(system);
    if (next != nullptr) *next = t;
}

void SetDaeFinalTime(GlobalSystem* system, double t) {
    DIntegrateWork* w = GetDIntegrateWork(system);
    if (w != nullptr) w->finalTime = t;
}

int StabilizingRun(GlobalSystem* system, int nd, double t, double tend, double, double* y, double* yp, double hmax,
                   int n, int*, double, double*, int, int liw, int lrw, int, int options, int, int copyMode,
                   int* algebraicFlags) {
    ALA_Suspend();
    DIntegrateWork* w = MakeWork(system);
    // Every path returns 1, allocation failures included; failures are reported by the allocator.
    if (w == nullptr || !WorkArrays(w, n, liw, "StabilizingRun")) return 1;
    FillTolerances(system, w->atol, w->rtol, n);
    InitCommunicationInterval(system);
    w->nextOutput = w->startTime = t;
    // The lengths are kept in the work because DIntegrateStep reuses them, and the iterative
    // settings may change them.
    w->lrw = lrw;
    w->liw = liw;
    // The counters point into the system's statistics, so ResetCounters below clears the system's
    // figures.
    GetStatisticsCounters(system, &w->discontinuities, &w->adamsSteps, &w->bdfSteps, &w->maxStep, &w->minStep);
    ResetRunStatistics(system);
    ResetCounters(w);
    // All-zero info starts a new problem for the integrator, with default choices.
    std::memset(w->info, 0, sizeof w->info);
    w->finalTime = GetFinalTime();
    w->span = tend - t;
    CheckIterativeSolver(n);
    if (UseIterativeSolver()) {
        SetIterativeSolverOptions(w->ipar, w->rpar, w->info, w->iwork, w->rwork, &w->lrw, &w->liw, n);
        if (!IterativeWork(w->rwork, w->rworkSize, w->iwork, w->iworkSize, w->lrw, w->liw)) return 1;
        SetIterativeSolverWork(w->iwork, w->rwork, w->info, algebraicFlags, n, nd);
    } else {
        // info[6] = 1 makes the direct integrator take rwork[1] as its largest step, set from hmax
        // after the start.
        w->info[6] = 1;
    }
    w->iwork[3] = 2;
    // Read before the start: the starting-point solution ends the stabilizing run.
    const int stabilizing = isstabrun();
    MuteDiscontinuityMessages();
    CpuTimer(0);
    SetInitInProgress();
    double eps = system->machineEpsilon;
    int result = 0;
    // The last argument, 1, marks this as the first start; the solver's outcome goes to result.
    myaini(system, w->jac, &nd, &t, y, yp, &n, w->rwork, w->iwork, &eps, w->rtol, w->atol, &w->span, w->bdfSteps,
           algebraicFlags, &w->info[20], w->discontinuities, options, &result, copyMode, 1);
    // The interval is read after the start, which may change it; the first output time is then
    // start time plus interval.
    const double interval = GetCommunicationInterval();
    UnmuteDiscontinuityMessages();
    Output(system, t, y, yp);
    SetInitPassed();
    if (stabilizing) {
        if (result != 0) WarnUnsuccessful("stabilizing run");
        if (LinearAnalysisDueAt(t)) LAWriteImplicitJacFile(system, n, t, y, yp);
        // These two integer work entries are zeroed only when a stabilizing run took place.
        w->iwork[14] = w->iwork[13] = 0;
    }
    w->rwork[1] = hmax;
    w->nextOutput += interval;
    ALA_Resume();
    return 1;
}

int DIntegrateStep(GlobalSystem* system, int nd, double t, double tout, double interval, double* y, double* yp,
                   double hmax, int n, int*, double, double*, int outputAtDiscontinuities, int, int, int, int options,
                   int progressMode, int copyMode, int consistentStart, int* algebraicFlags, int* stopFlag) {
    DIntegrateWork* w = GetDIntegrateWork(system);
    // Without the work from StabilizingRun there are no tolerances, counters or output times to
    // use.
    if (w == nullptr) {
        VexFprintf(stderr, "\nDIntegrateStep called before the stabilizing run made its work.\n");
        return 0;
    }
    // Read before WorkArrays, which allocates a null atol, so the message below still reports the
    // missing tolerances.
    const bool missingTolerances = w->atol == nullptr;
    if (!WorkArrays(w, n, w->liw, "DIntegrateStep")) return 0;
    if (missingTolerances) VexFprintf(stderr, "DIntegrateStep> solver->atol=NULL\n");
    double eps = system->machineEpsilon;
    // May change interval and the next output time before the advance.
    AdjustNextOutputTime(system, t, &interval, &w->nextOutput, eps);
    w->rwork[1] = hmax;
    // When asked, consistent values are solved at t; info[0] = 0 then makes the integrator start a
    // new problem from them.
    if (consistentStart) {
        int result = 0;
        w->iwork[3] = 2;
        MuteDiscontinuityMessages();
        myaini(system, w->jac, &nd, &t, y, yp, &n, w->rwork, w->iwork, &eps, w->rtol, w->atol, &w->span, w->bdfSteps,
               algebraicFlags, &w->info[20], w->discontinuities, options, &result, copyMode, 0);
        UnmuteDiscontinuityMessages();
        if (result != 0) WarnUnsuccessful("consistent starting values run");
        w->info[0] = 0;
        w->rwork[1] = hmax;
    } else if (w->info[0] != 0) {
        // An integration that has not started yet (right after the stabilizing run, or after
        // a discontinuity that ended the previous advance) starts afresh: there is nothing
        // to continue.
        w->info[0] = 1;
    }
    int idid = 1;
    double tBefore = t;
    for (;;) {
        // Returns 1 when the run stops being dynamic, tout has been reached or a stop is flagged.
        // Return 0 is kept for failures.
        if (!isdynrun() || tout <= t || *stopFlag) return 1;
        // A slave with a pending change flushes its output and saves a snapshot at t before going
        // on.
        if (IsSlaveProcess() && IsChangePending()) {
            if (system->slaveFlush != nullptr) system->slaveFlush(system);
            SaveDaeRunSnapshot(system, t);
            ClearChangePending();
        }
        // Neither the target nor the next output may pass the final time. Example: final 10, next
        // output 10.5 and t 9.8 give next output 10. An output time already behind t is raised to
        // t.
        tout = std::min(tout, w->finalTime);
        w->nextOutput = std::max(std::min(w->nextOutput, w->finalTime), t);
        // The advance's target is passed as the integrator's stop time, so it never steps past
        // tout.
        w->info[3] = 1;
        w->rwork[0] = tout;
        if (UseIterativeSolver())
            IterativeAdvance(system, n, &t, y, yp, &w->nextOutput, w->info, w->rtol, w->atol, &idid, w->rwork, &w->lrw,
                             w->iwork, &w->liw, w->rpar, w->ipar, StepRootFunction, w->jroot, w->minStep, w->maxStep,
                             w->bdfSteps, &tBefore, w->yBefore, w->ypBefore);
        else
            ddassl(system, w->jac, &n, &t, y, yp, &w->nextOutput, w->info, w->rtol, w->atol, &idid, w->rwork, &w->lrw,
                   w->iwork, &w->liw, w->minStep, w->maxStep, w->bdfSteps, algebraicFlags, &tBefore, w->yBefore,
                   w->ypBefore);
        // Any later call continues the integration, unless a discontinuity resets this below.
        w->info[0] = 1;
        if (ALA_IsActive()) ALA_LogJobs();
        // Code 4 is a discontinuity. The state just before it (tBefore, yBefore, ypBefore) is
        // written when outputs at discontinuities are wanted, then the integrator restarts.
        if (idid == 4) {
            ClearDynamicInputChange();
            w->info[0] = 0;
            ++*w->discontinuities;
            if (outputAtDiscontinuities) {
                Output(system, tBefore, w->yBefore, w->ypBefore);
                if (progressMode != 2) PrintLastDiscontinuityMessage(stdout);
            }
            LogLastDiscontinuity();
            // New starting values are solved only when the advance has not reached tout; idid
            // takes myaini's outcome.
            if (t < tout) {
                w->iwork[3] = 2;
                MuteDiscontinuityMessages();
                myaini(system, w->jac, &nd, &t, y, yp, &n, w->rwork, w->iwork, &eps, w->rtol, w->atol, &w->span,
                       w->bdfSteps, algebraicFlags, &w->info[20], w->discontinuities, options, &idid, copyMode, 0);
                AdjustNextOutputTime(system, t, &interval, &w->nextOutput, eps);
                UnmuteDiscontinuityMessages();
                // An output time within a millionth of the interval is written now. Example:
                // interval 0.1, gap 5e-8 < 1e-7: output at t, next output t + 0.1.
                if (w->nextOutput - t < interval * 1e-6) {
                    Output(system, t, y, yp);
                    w->nextOutput += interval;
                }
                if (outputAtDiscontinuities || t == w->startTime) Output(system, t, y, yp);
                w->rwork[1] = hmax;
            }
            // A requested CFD time ends the advance after the discontinuity, so the caller can act
            // at t.
            if (Cfd1dTimeRequested()) return 1;
            continue;
        }
        // 3 writes the output time and moves to the next one. 2 is the stop time tout, written
        // only with outputs at discontinuities; the loop then ends at its check. -1 goes round
        // again, continuing the integration. Any other code fails unless a stop was requested.
        if (idid == 3) {
            Output(system, t, y, yp);
            w->nextOutput += interval;
        } else if (idid == 2) {
            if (outputAtDiscontinuities) Output(system, t, y, yp);
        } else if (idid != -1 && !system->stopRequested) {
            VexFprintf(stderr, "Did not complete the solution\n");
            PerfLogStepControl(system);
            PerfLogDiscontinuities(system);
            PerfLogClose(system);
            return 0;
        }
    }
}

namespace {

// DIntegrateRun's work, kept for the whole process and grown for larger problems.
struct RunWork {
    // Each size holds the length allocated so far, so GrowDaeArray grows an array only for a
    // larger problem; nothing is ever freed.
    double* rwork = nullptr;
    int rworkSize = 0;
    int* iwork = nullptr;
    int iworkSize = 0;
    double* rpar = nullptr;
    int rparSize = 0;
    int* ipar = nullptr;
    int iparSize = 0;
    int* jroot = nullptr;
    int jrootSize = 0;
    double* yBefore = nullptr;
    int yBeforeSize = 0;
    double* ypBefore = nullptr;
    int ypBeforeSize = 0;
    SparseMatrix* jac = nullptr;
};
RunWork g_run;

}  // namespace

int DIntegrateRun(GlobalSystem* system, int nd, double t, double tend, double, double* y, double* yp, double hmax,
                  int n, int* iworkDirect, double eps, double* rtol, double* atol, int outputAtDiscontinuities, int liw,
                  int lrw, int, int options, int progressMode, int copyMode, int* algebraicFlags) {
    RunWork& g = g_run;
    const char* tag = "DIntegrateRun";
    // Any failed allocation makes the run return 0 before anything is integrated.
    if (!GrowDaeArray(g.rwork, g.rworkSize, kRworkDirect, tag, 0.0) ||
        !GrowDaeArray(g.iwork, g.iworkSize, std::max(n + 40, liw), tag, 0) ||
        !GrowDaeArray(g.rpar, g.rparSize, kRpar, tag, 0.0) || !GrowDaeArray(g.ipar, g.iparSize, kIpar, tag, 0) ||
        !GrowDaeArray(g.jroot, g.jrootSize, 1, tag, 0) || !GrowDaeArray(g.yBefore, g.yBeforeSize, n, tag, 0.0) ||
        !GrowDaeArray(g.ypBefore, g.ypBeforeSize, n, tag, 0.0) || !Matrix(g.jac, n))
        return 0;
    int64_t* discontinuities = nullptr;
    int64_t* adams = nullptr;
    int64_t* bdf = nullptr;
    double* maxStep = nullptr;
    double* minStep = nullptr;
    GetStatisticsCounters(system, &discontinuities, &adams, &bdf, &maxStep, &minStep);
    // The statistics are cleared only on the first call. A temporary work carries the counter
    // pointers, since ResetCounters takes a work.
    if (IsFirstCall()) {
        DIntegrateWork counters{};
        counters.discontinuities = discontinuities;
        counters.adamsSteps = adams;
        counters.bdfSteps = bdf;
        counters.maxStep = maxStep;
        counters.minStep = minStep;
        ResetCounters(&counters);
    }
    int info[20] = {};
    CheckIterativeSolver(n);
    // The caller's integer work serves this call only; the process keeps its own.
    int* iwork = g.iwork;
    if (UseIterativeSolver()) {
        SetIterativeSolverOptions(g.ipar, g.rpar, info, g.iwork, g.rwork, &lrw, &liw, n);
        if (!IterativeWork(g.rwork, g.rworkSize, g.iwork, g.iworkSize, lrw, liw)) return 0;
        // Reread because IterativeWork may have moved g.iwork.
        iwork = g.iwork;
        SetIterativeSolverWork(iwork, g.rwork, info, algebraicFlags, n, nd);
    } else {
        // The direct solver works in the caller's integer array, so settings written into iwork
        // reach the caller's storage.
        iwork = iworkDirect;
        info[6] = 1;
        iwork[3] = 2;
    }
    double span = tend - t;
    MuteDiscontinuityMessages();
    CpuTimer(0);
    SetInitInProgress();
    // The analysis is suspended around the start only when it was active.
    const bool analysis = ALA_IsActive() != 0;
    if (analysis) ALA_Suspend();
    int spare = 0;
    int idid = 0;
    myaini(system, g.jac, &nd, &t, y, yp, &n, g.rwork, iwork, &eps, rtol, atol, &span, bdf, algebraicFlags, &spare,
           discontinuities, options, &idid, copyMode, 1);
    if (analysis) ALA_Resume();
    double interval = GetCommunicationInterval();
    // The first output time is one interval after the starting point that myaini settled on.
    double nextOutput = t + interval;
    // A communication interval that is not positive would never move the output time on:
    // refused here as at every later adjustment.
    AdjustNextOutputTime(system, t, &interval, &nextOutput, eps);
    UnmuteDiscontinuityMessages();
    Output(system, t, y, yp);
    SetInitPassed();
    // myaini reports failure with a nonzero code; the run goes on after this warning.
    if (idid != 0) {
        VexFprintf(stderr, "Warning stabilizing/consistent starting values run may have");
        VexFprintf(stderr, " been unsuccessful.\n");
        VexFprintf(stderr, "Examine results carefully!\n\n");
    }
    if (LinearAnalysisDueAt(t)) {
        LAWriteImplicitJacFile(system, n, t, y, yp);
        if (ALA_IsActive()) ALA_DoJob(1, system, n, t, y, yp);
    }
    idid = 1;
    // idid = 1 makes the loop read as a normal advance. The two integer work entries are zeroed as
    // after the stabilizing run.
    iwork[14] = iwork[13] = 0;
    g.rwork[1] = hmax;
    const double start = t;
    double tBefore = t;
    // Ends when the run stops being dynamic or t reaches tend.
    while (isdynrun() && tend > t) {
        if (UseIterativeSolver())
            IterativeAdvance(system, n, &t, y, yp, &nextOutput, info, rtol, atol, &idid, g.rwork, &lrw, iwork, &liw,
                             g.rpar, g.ipar, RunRootFunction, g.jroot, minStep, maxStep, bdf, &tBefore, g.yBefore,
                             g.ypBefore);
        else
            ddassl(system, g.jac, &n, &t, y, yp, &nextOutput, info, rtol, atol, &idid, g.rwork, &lrw, iwork, &liw,
                   minStep, maxStep, bdf, algebraicFlags, &tBefore, g.yBefore, g.ypBefore);
        if (ALA_IsActive()) ALA_LogJobs();
        info[0] = 1;
        // After a discontinuity info[0] = 0 and info[10] = 0 restart the integrator as a new
        // problem; the state before it is written first when wanted.
        if (idid == 4) {
            info[0] = 0;
            info[10] = 0;
            ++*discontinuities;
            if (outputAtDiscontinuities) {
                Output(system, tBefore, g.yBefore, g.ypBefore);
                if (progressMode != 2) PrintLastDiscontinuityMessage(stdout);
            }
            LogLastDiscontinuity();
            idid = 1;
            iwork[3] = 2;
            MuteDiscontinuityMessages();
            myaini(system, g.jac, &nd, &t, y, yp, &n, g.rwork, iwork, &eps, rtol, atol, &span, bdf, algebraicFlags,
                   &spare, discontinuities, options, &idid, copyMode, 0);
            AdjustNextOutputTime(system, t, &interval, &nextOutput, eps);
            UnmuteDiscontinuityMessages();
            if (nextOutput - t < interval * 1e-6) {
                Output(system, t, y, yp);
                nextOutput += interval;
            }
            // t == start writes the state of a discontinuity at the run's start even when outputs
            // at discontinuities are off.
            if (t == start || outputAtDiscontinuities) Output(system, t, y, yp);
            g.rwork[1] = hmax;
        } else if (idid == 3) {
            Output(system, t, y, yp);
            nextOutput += interval;
        } else if (idid != -1) {
            VexFprintf(stderr, "Did not complete the solution\n");
            return idid < 0 ? 0 : 1;
        }
        // Keeps the last output time on tend. Example: tend 1.0, interval 0.1, next output
        // 0.999995: the gap 5e-6 < 1e-5, so the next output becomes 1.0.
        if (nextOutput > tend || tend - nextOutput < interval * 1e-4) nextOutput = tend;
    }
    // A run ending on -1 returns 0.
    return idid >= 0 ? 1 : 0;
}
