/*
 * Keeps the run type and the run-state marks of the current system in the RunFlags record that the
 * global system points to, and answers the submodels' run-type queries from that record.
 * SetRunType has to come first: it creates or resets the record, fills it from the mask and marks
 * the type as set. The queries built by VEX_RUN_QUERY stop the process through ReportEarlyCall
 * until that has happened. The setters do nothing when there is no record, and the plain state
 * getters then return a default. The two Krylov calls share gKrylov: SetIterativeSolverOptions
 * computes the work lengths and limits, and SetIterativeSolverWork later copies them into iwork
 * and rwork.
 */
#include "runtime/run/run_flags.h"

#include <algorithm>

#include "runtime/run/file_names.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"

namespace {

// Preconditioner work lengths and Krylov settings kept from the options call for the
// work call that follows it.
struct KrylovSettings {
    int realWorkLength;
    int integerWorkLength;
    int maxKrylovDimension;
    int orthogonalisationVectors;
    int maxRestarts;
    double convergenceTolerance;
};
// These are the values before any options call, so a work call made without one passes zero work
// lengths and zero Krylov dimensions.
KrylovSettings gKrylov = {0, 0, 0, 0, 5, 0.05};

// Null when there is no global system or no record yet; every getter below treats null as its
// default answer.
RunFlags* Flags() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->runFlags : nullptr;
}

// The record of a run whose type is set; anything else is an early call.
RunFlags* SetFlags(const char* caller) {
    // A missing record and a record that SetRunType has not finished both count as early.
    // ReportEarlyCall calls SystemExit(1), so the return only matters if that returns.
    RunFlags* flags = Flags();
    if (flags == nullptr || !flags->runTypeSet) ReportEarlyCall(caller);
    return flags;
}

// The member pointer lets one helper serve every setter; without a record the write is dropped,
// but a record that exists and has no run type yet is still written.
void StoreBit(int32_t RunFlags::*field, int value) {
    RunFlags* flags = Flags();
    if (flags != nullptr) flags->*field = value;
}

}  // namespace

RunFlags* CreateVEXRunFlags() {
    // VexCalloc zeroes the block, and ResetRunFlags then sets the two fields whose defaults are
    // not zero; on failure AllocFailure reports and null comes back.
    auto* flags = static_cast<RunFlags*>(VexCalloc(1, sizeof(RunFlags)));
    if (flags == nullptr) {
        AllocFailure("CreateVEXRunFlags");
        return nullptr;
    }
    ResetRunFlags(flags);
    return flags;
}

void FreeVEXRunFlags(RunFlags* flags) { VexFree(flags); }

void ResetRunFlags(RunFlags* flags) {
    if (flags == nullptr) return;
    *flags = RunFlags{};
    flags->maximumOrder = 5;
    flags->fixedStep = -0.1;
}

void SetRunType(unsigned mask) {
    // At least one of stabilizing (4) or dynamic (8) is required; for example mask 1 (continuation
    // only) is rejected and the process exits.
    if ((mask & (kRunStabilizing | kRunDynamic)) == 0) {
        VexFprintf(stderr, "\nThe runtype option is not valid\n");
        VexFprintf(stderr, "Dynamic or Stabilizing, or both, needs to be selected\n");
        SystemExit(1);
        return;
    }
    GlobalSystem* system = GetGlobalSystem();
    // An existing record is reset, so marks left by a previous run (initPassed, the fixed-step
    // code, the iterative solver) start from zero.
    if (system->runFlags == nullptr)
        system->runFlags = CreateVEXRunFlags();
    else
        ResetRunFlags(system->runFlags);
    RunFlags* flags = system->runFlags;
    const unsigned both = kRunContinuation | kRunUseOldFinalValues | kRunDynamic;
    // Only a dynamic continuation drops the old-final-values bit: mask 11 (1|2|8) warns and
    // becomes 9, while mask 7 (1|2|4, stabilizing) keeps both bits.
    if ((mask & both) == both) {
        VexFprintf(stderr,
                   "\nWarning: continuation run selected with 'use old final values' option. The second one is not "
                   "needed.\n");
        mask &= ~static_cast<unsigned>(kRunUseOldFinalValues);
    }
    flags->continuationRun = (mask & kRunContinuation) ? 1 : 0;
    // The consistent-start mark always starts cleared; only SetConStartRun raises it.
    flags->consistentStartRun = 0;
    flags->useOldFinalValues = (mask & kRunUseOldFinalValues) ? 1 : 0;
    flags->stabilizingRun = (mask & kRunStabilizing) ? 1 : 0;
    flags->dynamicRun = (mask & kRunDynamic) ? 1 : 0;
    flags->holdInputs = (mask & kRunHoldInputs) ? 1 : 0;
    // The full-Jacobian bit (256) goes to SetFullJacobianEval instead of a field of this record.
    if (mask & kRunFullJacobian) SetFullJacobianEval();
    // Set after every other field; this is what lets the queries through.
    flags->runTypeSet = 1;
}

void SetConRun() { StoreBit(&RunFlags::continuationRun, 1); }
void ClearConRun() { StoreBit(&RunFlags::continuationRun, 0); }
void SetUseOldFinalValues() { StoreBit(&RunFlags::useOldFinalValues, 1); }
void ClearUseOldFinalValues() { StoreBit(&RunFlags::useOldFinalValues, 0); }
void SetStabRun() { StoreBit(&RunFlags::stabilizingRun, 1); }
void ClearStabRun() { StoreBit(&RunFlags::stabilizingRun, 0); }
void SetDynRun() { StoreBit(&RunFlags::dynamicRun, 1); }
void ClearDynRun() { StoreBit(&RunFlags::dynamicRun, 0); }
void SetConStartRun() { StoreBit(&RunFlags::consistentStartRun, 1); }
void ClearConStartRun() { StoreBit(&RunFlags::consistentStartRun, 0); }
void SetHoldInputs() { StoreBit(&RunFlags::holdInputs, 1); }
void ClearHoldInputs() { StoreBit(&RunFlags::holdInputs, 0); }
void SetInitInProgress() { StoreBit(&RunFlags::initInProgress, 1); }

// After this call isinit answers 0 and InitPassed answers 1.
void SetInitPassed() {
    StoreBit(&RunFlags::initInProgress, 0);
    StoreBit(&RunFlags::initPassed, 1);
}

void ReportEarlyCall(const char* functionName) {
    VexFprintf(stderr, "A call has been made to the function %s ", functionName);
    VexFprintf(stderr, "before critical variables have been initialized. \n");
    VexFprintf(stderr, "Do not call this function from the initialization ");
    VexFprintf(stderr, " function of a submodel.\n");
    SystemExit(1);
}

// A query that returns past ReportEarlyCall (a stop callback that returns) answers 0.
#define VEX_RUN_QUERY(name, expression)          \
    int name() {                                 \
        RunFlags* f = SetFlags(#name);           \
        if (f == nullptr) return 0;              \
        return (expression) ? 1 : 0;             \
    }

// #name hands each query its own name for the early-call message, and every expression comes back
// as 0 or 1. initnec is 1 only when neither continuation nor old final values is set; staborcs is
// 1 when either stabilizing or consistent start is set.
VEX_RUN_QUERY(isconrun, f->continuationRun)
VEX_RUN_QUERY(isusefinval, f->useOldFinalValues)
VEX_RUN_QUERY(isstabrun, f->stabilizingRun)
VEX_RUN_QUERY(isdynrun, f->dynamicRun)
VEX_RUN_QUERY(isconstartrun, f->consistentStartRun)
VEX_RUN_QUERY(isinit, f->initInProgress)
VEX_RUN_QUERY(InitPassed, f->initPassed)
VEX_RUN_QUERY(initnec, !f->continuationRun && !f->useOldFinalValues)
VEX_RUN_QUERY(staborcs, f->stabilizingRun || f->consistentStartRun)
VEX_RUN_QUERY(holdinputs, f->holdInputs)

#undef VEX_RUN_QUERY

int isbatchrun() {
    // Checks for an early call first; a batch run is one whose file names carry a run id.
    if (SetFlags("isbatchrun") == nullptr) return 0;
    FileNames* names = GetGlobalSystem()->fileNames;
    return names != nullptr && names->runId != nullptr ? 1 : 0;
}

// The code is stored as given; 0 means a variable-step solver.
void SetFixedStepSolver(int code) { StoreBit(&RunFlags::fixedStepSolver, code); }

int IsFixedStepSolver() {
    RunFlags* flags = Flags();
    return flags != nullptr ? flags->fixedStepSolver : 0;
}

void SetFixedTimeStep(double h) {
    GlobalSystem* system = GetGlobalSystem();
    // The step size goes into the run statistics even when the record is missing; only the copy in
    // the record depends on it.
    RecordStepSize(system, h);
    if (system->runFlags != nullptr) system->runFlags->fixedStep = h;
}

int GetIntermediateStepFlag() {
    const GlobalSystem* system = GetGlobalSystem();
    // The answer is 0 unless the system also has a fixed-step record, whatever the stored flag
    // holds.
    if (system == nullptr || system->fixedStep == nullptr || system->runFlags == nullptr) return 0;
    return system->runFlags->intermediateStep;
}

double getfixedtimestep() {
    RunFlags* flags = Flags();
    // Asking for the step of a variable-step run (code 0), or with no record, is fatal; 0.0 is
    // returned only if SystemExit returns.
    if (flags == nullptr || flags->fixedStepSolver == 0) {
        VexFprintf(stderr, "getfixedtimestep> using variable step solver\n");
        SystemExit(1);
        return 0.0;
    }
    return flags->fixedStep;
}

void SetJacobianInProgress(unsigned v) {
    // v is unsigned, so only 0 and 1 are stored; any other value, including a negative int that
    // converts to a large unsigned, leaves the mark unchanged.
    if (v <= 1) StoreBit(&RunFlags::jacobianInProgress, static_cast<int>(v));
}

int IsJacobianInProgress() {
    RunFlags* flags = Flags();
    return flags != nullptr ? flags->jacobianInProgress : 0;
}

void SetLinearAnalysisRunning(unsigned v) {
    if (v <= 1) StoreBit(&RunFlags::linearAnalysisRunning, static_cast<int>(v));
}

int IsLinearAnalysisRunning() {
    RunFlags* flags = Flags();
    return flags != nullptr ? flags->linearAnalysisRunning : 0;
}

void BeginOutputEvaluation(GlobalSystem* system) {
    if (system != nullptr && system->runFlags != nullptr) system->runFlags->outputEvaluation = 1;
}

void EndOutputEvaluation(GlobalSystem* system) {
    if (system != nullptr && system->runFlags != nullptr) system->runFlags->outputEvaluation = 0;
}

int IsOutputEvaluation() {
    RunFlags* flags = Flags();
    // With no record this defaults to 1, so callers treat the model as being at an output point;
    // AreOutputsRequested does the same.
    return flags != nullptr ? flags->outputEvaluation : 1;
}

void SetOutputsRequested(GlobalSystem* system) {
    if (system != nullptr && system->runFlags != nullptr) system->runFlags->outputsRequested = 1;
}

void ClearOutputsRequested(GlobalSystem* system) {
    if (system != nullptr && system->runFlags != nullptr) system->runFlags->outputsRequested = 0;
}

int AreOutputsRequested() {
    RunFlags* flags = Flags();
    return flags != nullptr ? flags->outputsRequested : 1;
}

void SetIterativeSolver(int on) { StoreBit(&RunFlags::iterativeSolver, on); }

int UseIterativeSolver() {
    RunFlags* flags = Flags();
    return flags != nullptr ? flags->iterativeSolver : 0;
}

static int MaximumOrder() {
    RunFlags* flags = Flags();
    // The default 5 matches the value ResetRunFlags stores.
    return flags != nullptr ? flags->maximumOrder : 5;
}

void SetIterativeSolverOptions(int preconditionerSettings[11], double preconditionerTolerances[2], int info[20],
                               int iwork[], double rwork[], int* lrw, int* liw, int n) {
    // For n = 10 the settings are {9, 9, 10, 10, 2, 9, 1, 1, 1, 0, 1}, and the tolerances below
    // are 0.005 and 0.05.
    const int settings[11] = {n - 1, n - 1, n, n, 2, n - 1, 1, 1, 1, 0, 1};
    std::copy(settings, settings + 11, preconditionerSettings);
    preconditionerTolerances[0] = 0.005;
    preconditionerTolerances[1] = 0.05;

    // For n = 10 the real work length is 10 * 32 = 320 and the integer work length is 500 + 70 + 1
    // = 571; both are kept for the work call.
    gKrylov.realWorkLength = n * (3 * n + 2);
    gKrylov.integerWorkLength = 5 * n * n + 7 * n + 1;
    gKrylov.maxKrylovDimension = n;
    gKrylov.orthogonalisationVectors = n;
    gKrylov.maxRestarts = 5;
    gKrylov.convergenceTolerance = 0.05;
    // iwork(27) and iwork(28) in the integrator's 1-based numbering.
    iwork[27 - 1] = gKrylov.realWorkLength;
    iwork[28 - 1] = gKrylov.integerWorkLength;

    // lrw uses max(7, order + 4): order 5 gives 9, so for n = 10 lrw = 60 + 90 + 100 + 10 = 260
    // and liw = 40 + 20 = 60.
    int maxOrder = MaximumOrder();
    // The whole of info is cleared before the chosen entries are set; info(9) is set only when the
    // order differs from 5, for example 3.
    std::fill(info, info + 20, 0);
    info[7 - 1] = 1;
    if (maxOrder != 5) info[9 - 1] = 1;
    info[13 - 1] = 1;
    info[15 - 1] = 1;
    info[16 - 1] = 1;
    info[18 - 1] = 1;
    rwork[2 - 1] = 1e30;
    rwork[3 - 1] = 0.001;

    *lrw = 60 + n * std::max(7, maxOrder + 4) + n * n + n;
    *liw = 40 + 2 * n;
}

void SetIterativeSolverWork(int iwork[], double rwork[], int info[], int algebraicMarks[], int count, int nx) {
    // Marks each unknown from iwork(41) on: the first nx are always 1, the later ones are -1 when
    // their algebraic mark is nonzero. For count 4, nx 2 and marks {_, _, 1, 0} this gives 1, 1,
    // -1, 1.
    for (int i = 0; i < count; ++i) iwork[41 - 1 + i] = i < nx ? 1 : (algebraicMarks[i] != 0 ? -1 : 1);
    iwork[3 - 1] = MaximumOrder();
    rwork[2 - 1] = 1e30;
    // These come from gKrylov, so SetIterativeSolverOptions has to have run for the same n before
    // this call.
    iwork[24 - 1] = gKrylov.maxKrylovDimension;
    iwork[25 - 1] = gKrylov.orthogonalisationVectors;
    iwork[26 - 1] = gKrylov.maxRestarts;
    iwork[27 - 1] = gKrylov.realWorkLength;
    iwork[28 - 1] = gKrylov.integerWorkLength;
    // The settings at iwork(32..35) and rwork(14..15) are written only when info(17) is positive;
    // otherwise those entries keep whatever the caller left there.
    if (info[17 - 1] > 0) {
        iwork[32 - 1] = 10;
        iwork[33 - 1] = 6;
        iwork[34 - 1] = 5;
        iwork[35 - 1] = 0;
        double eps = MachineEpsilon();
        double twoThirds = 2.0 / 3.0;
        rwork[14 - 1] = SafePow(&eps, &twoThirds);
        rwork[15 - 1] = 0.01;
    }
    rwork[10 - 1] = gKrylov.convergenceTolerance;
}

namespace {
// Both conditions are needed: the option bit set in the run options and an output evaluation under
// way. Unlike IsOutputEvaluation, a missing system, options or record gives 0. The bits 1, 2 and 4
// are the ones sim_options stores for activity, power and third output.
int OutputRequested(int bit) {
    const GlobalSystem* s = GetGlobalSystem();
    if (s == nullptr || s->runOptions == nullptr || s->runFlags == nullptr) return 0;
    return ((s->runOptions->outputRequestWord & bit) != 0 && s->runFlags->outputEvaluation != 0) ? 1 : 0;
}
}  // namespace

int IsActivityOutputRequested() { return OutputRequested(1); }

int IsPowerOutputRequested() { return OutputRequested(2); }

int IsThirdOutputRequested() { return OutputRequested(4); }
