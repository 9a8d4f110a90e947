// The block's Simulink callbacks. The set-up ones declare the block and create and
// initialise the model; during the run Simulink's solver integrates the states and the
// block answers each output, derivative and zero-crossing call with model evaluations,
// choosing the evaluation flag so that the model takes its discrete decisions only at
// accepted points, and turning its discontinuities into a zero-crossing signal and solver
// resets.
#include <cmath>

#include "interfaces/simulink/block_setup.h"
#include "model/api/life_cycle.h"
#include "model/api/model_access.h"
#include "model/api/model_status.h"
#include "model/api/stepping.h"
#include "runtime/drivers/fixed_step.h"
#include "runtime/results/results_file.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/state_copy.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

#define MDL_INITIALIZE_CONDITIONS
#define MDL_UPDATE
#define MDL_DERIVATIVES
#define MDL_ZERO_CROSSINGS

namespace {

// Evaluation phase (IWork 2): what was evaluated last.
enum EvaluationPhase {
    kPhaseStart = 0,          // the start point, by the first mdlOutputs
    kPhaseOutputs = 1,        // a major step's outputs
    kPhaseDerivatives = 2,    // derivatives since
    kPhaseZeroCrossings = 3,  // a discontinuity check since
};

// The zero-crossing signal: quiet, or the model found a discontinuity.
constexpr double kSignalQuiet = -0.5;
constexpr double kSignalEvent = 0.5;
constexpr double kSignalStart = -1.0;

// Evaluation flags.
constexpr int kFlagAccepted = 0;
constexpr int kFlagOrdinary = 1;
constexpr int kFlagCheck = 2;

bool GeneratingCode(SimStruct* S) {
    const int kind = ssGetRTWGenMode(S);
    return ssGetSimMode(S) == SS_SIMMODE_RTWGEN &&
           (kind == SS_RTWGEN_RTW_CODE || kind == SS_RTWGEN_MODELREFERENCE_SIM_TARGET ||
            kind == SS_RTWGEN_MODELREFERENCE_RTW_TARGET);
}

int vexEvaluateFromSimulink(GlobalSystem* system, double t, double* y, double* yp, int* flag) {
    return VEXEvaluate(system, t, y, yp, nullptr, flag);
}

// One evaluation on Simulink's states; its failure ends the simulation. The flag the
// model returns.
int Evaluate(SimStruct* S, GlobalSystem* system, double* yp, int flag) {
    if (vexEvaluateFromSimulink(system, ssGetT(S), ssGetContStates(S), yp, &flag) != 0) vexAbnormalExit(S);
    return flag;
}

// An evaluation at an output point.
int OutputEvaluation(SimStruct* S, GlobalSystem* system, double* yp, int flag) {
    struct Mark {
        GlobalSystem* system;
        explicit Mark(GlobalSystem* s) : system(s) { BeginOutputEvaluation(system); }
        ~Mark() { EndOutputEvaluation(system); }
    } mark(system);
    return Evaluate(S, system, yp, flag);
}

bool ResultsOn(const GlobalSystem* system) {
    return system->runOptions->resultsOff == 0 && system->resultsStream != nullptr &&
           system->resultsStream->resultsOff == 0 && system->resultsRow != nullptr;
}

// Model code outside an evaluation runs under the guard of one: a stop there ends the run
// as a failed evaluation does.
template <class Work>
void AsEvaluation(SimStruct* S, GlobalSystem* system, Work&& work) {
    const int result = VEXGuardedEntry(system, kOpEvaluate, [&] {
        work();
        return 0;
    });
    if (result != 0) vexAbnormalExit(S);
}

void ResultsRow(SimStruct* S, GlobalSystem* system, double t) {
    AsEvaluation(S, system, [&] { system->resultsRow(system, t); });
}

// Results rows at a major step: at the print interval, or at every step without one.
void MajorStepResults(SimStruct* S, GlobalSystem* system, double* scratch, bool evaluate) {
    const double t = ssGetT(S);
    const double interval = system->runOptions->printInterval;
    real_T* rwork = ssGetRWork(S);
    if (interval > 0.0 && rwork[kRWorkNextPrint] > t) return;
    if (evaluate) OutputEvaluation(S, system, scratch, kFlagOrdinary);
    if (interval > 0.0) rwork[kRWorkNextPrint] = t + interval;
    ResultsRow(S, system, t);
}

// The block's scratch derivatives, made with its model: outputs and zero crossings, called
// at every step, allocate nothing.
double* Scratch(SimStruct* S) {
    double* scratch = vexScratch(S);
    if (scratch == nullptr) vexAbnormalExit(S);
    return scratch;
}

// The block's system, made current; a block without one cannot run.
GlobalSystem* CurrentSystem(SimStruct* S) {
    GlobalSystem* system = vexSystem(S);
    if (system == nullptr) vexAbnormalExit(S);
    SetGlobalSystem(system);
    return system;
}

// Ends and frees the block's model, its options record and its scratch derivatives.
void ReleaseModel(SimStruct* S) {
    if (ssGetNumPWork(S) < kPWorkCount) return;
    void** pwork = ssGetPWork(S);
    if (auto* system = static_cast<GlobalSystem*>(pwork[kPWorkSystem])) {
        VEXTerminate(system);
        VEXFree(&system);
        pwork[kPWorkSystem] = nullptr;
    }
    for (const int slot : {kPWorkOptions, kPWorkScratch}) {
        VexFree(pwork[slot]);
        pwork[slot] = nullptr;
    }
}

}  // namespace

// ---- set-up -----------------------------------------------------------------------------------

static void mdlInitializeSizes(SimStruct* S) {
    VEXSetPrintCallback(vexMexPrint);
    int inputs = 0;
    int outputs = 0;
    int states = 0;
    int fourth = 0;
    VEXGetSizes(&inputs, &outputs, &states, &fourth);
    ssSetNumSFcnParams(S, ssGetSFcnParamsCount(S));
    ssSetNumContStates(S, states);
    ssSetNumDiscStates(S, 0);
    ssSetNumSampleTimes(S, 1);
    ssSetNumIWork(S, kIWorkCount);
    ssSetNumRWork(S, kRWorkCount);
    ssSetNumPWork(S, kPWorkCount);
    ssSetNumNonsampledZCs(S, 1);
    if (!ssSetNumInputPorts(S, inputs)) return;
    for (int port = 0; port < inputs; ++port) {
        ssSetInputPortWidth(S, port, 1);
        ssSetInputPortRequiredContiguous(S, port, 1);
        ssSetInputPortDirectFeedThrough(S, port, 1);
    }
    if (!ssSetNumOutputPorts(S, outputs)) return;
    for (int port = 0; port < outputs; ++port) ssSetOutputPortWidth(S, port, 1);
}

static void mdlInitializeSampleTimes(SimStruct* S) {
    ssSetSampleTime(S, 0, CONTINUOUS_SAMPLE_TIME);
    ssSetOffsetTime(S, 0, 0.0);
}

static void mdlInitializeConditions(SimStruct* S) {
    int_T* iwork = ssGetIWork(S);
    real_T* rwork = ssGetRWork(S);
    void** pwork = ssGetPWork(S);
    if (GeneratingCode(S)) {
        iwork[kIWorkInitialised] = 0;
        pwork[kPWorkSystem] = nullptr;
        pwork[kPWorkOptions] = nullptr;
        pwork[kPWorkScratch] = nullptr;
        mexPrintf("#### Vexlab mdlInitializeConditions: Not doing init - RTW codegen in progress...\n");
        return;
    }
    iwork[kIWorkInitialised] = 1;
    // Simulink's initial-condition call once the run has started: the model's states.
    GlobalSystem* running = vexSystem(S);
    if (running != nullptr && (VEXGetStatus(running) & kStatusRunning) != 0) {
        vexCopyStatesToSimulink(S, running);
        return;
    }
    // A model left from an earlier call that did not finish is not dropped.
    ReleaseModel(S);

    vexInstallClearCallbacks(S);
    pwork[kPWorkOptions] = VexCalloc(1, sizeof(SimOptions));
    pwork[kPWorkSystem] = nullptr;
    GlobalSystem* system = nullptr;
    const int instantiated = VEXInstantiate(&system);
    pwork[kPWorkSystem] = system;
    if (instantiated != 0) vexAbnormalExit(S);
    if (VEXSetUp(system, 0) != 0) vexAbnormalExit(S);
    if (VEXGetStatus(system) != kStatusSetUp) vexFatalError(S, "Cannot instantiate Quorin Vexlab model.\n");
    // The scratch derivatives of the variable-step callbacks belong to the model made here.
    pwork[kPWorkScratch] = VexCalloc(static_cast<std::size_t>(system->unknownCount > 0 ? system->unknownCount : 1),
                                     sizeof(double));
    if (pwork[kPWorkScratch] == nullptr) vexFatalError(S, "Cannot instantiate Quorin Vexlab model.\n");
    vexSetSFunctionParams(S);
    rwork[kRWorkZeroCrossing] = kSignalStart;
    iwork[kIWorkClearCallbacks] = 0;
    if (vexInitializeFromSimulink(S) != 0) vexFatalError(S, "Cannot initialize Quorin Vexlab model.\n");
    vexInstallMask(S);
}

// ---- run ----------------------------------------------------------------------------------------

static void mdlOutputs(SimStruct* S, int_T tid) {
    (void)tid;
    int_T* iwork = ssGetIWork(S);
    real_T* rwork = ssGetRWork(S);
    // While code is generated there is no model to take the inputs.
    if (iwork[kIWorkInitialised] == 0) {
        mexPrintf("mdlOutputs: RTW Codegen in progress. \n");
        return;
    }
    GlobalSystem* system = CurrentSystem(S);
    vexCopyInputs(S, system);
    const double t = ssGetT(S);

    if (IsFirstCall()) {
        AsEvaluation(S, system, [&] {
            VEXRunStartPasses(system);
            system->time = GetStartTime();
        });
        iwork[kIWorkPhase] = kPhaseStart;
        Evaluate(S, system, system->derivatives, kFlagAccepted);
        BeginDiscontinuityStep(t);
        if (ResultsOn(system)) ResultsRow(S, system, t);
    } else {
        SetEvaluationTime(t);
        if (ssIsVariableStepSolver(S)) {
            double* scratch = Scratch(S);
            if (ssIsMajorTimeStep(S)) {
                iwork[kIWorkPhase] = kPhaseOutputs;
                OutputEvaluation(S, system, scratch, kFlagOrdinary);
                ClearStatesChanged(system);
                const int check = Evaluate(S, system, scratch, kFlagCheck);
                // A discontinuity, or states changed by the check: the accepted point is
                // evaluated, and the solver starts again from what it decided.
                if (check > 2 || StatesChanged(system)) {
                    Evaluate(S, system, scratch, kFlagAccepted);
                    ssSetSolverNeedsReset(S);
                }
                rwork[kRWorkZeroCrossing] = kSignalQuiet;
                if (ResultsOn(system)) MajorStepResults(S, system, scratch, true);
            } else {
                const int flag = iwork[kIWorkPhase] == kPhaseZeroCrossings ? kFlagCheck : kFlagOrdinary;
                rwork[kRWorkZeroCrossing] = Evaluate(S, system, scratch, flag) < 3 ? kSignalQuiet : kSignalEvent;
            }
        } else {
            const bool major = ssIsMajorTimeStep(S) != 0;
            if (!setintermstep(system, major ? 0 : 1)) VexPrintf("Failure setintermstep\n");
            OutputEvaluation(S, system, system->derivatives, major ? kFlagAccepted : kFlagOrdinary);
            if (major && ResultsOn(system)) MajorStepResults(S, system, nullptr, false);
        }
    }

    const int ports = ssGetNumOutputPorts(S);
    for (int k = 0; k < system->outputCount && k < ports; ++k) ssGetOutputPortRealSignal(S, k)[0] = system->outputs[k];
}

static void mdlDerivatives(SimStruct* S) {
    int_T* iwork = ssGetIWork(S);
    if (iwork[kIWorkInitialised] == 0) {
        mexPrintf("mdlDerivatives: RTW Codegen in progress. \n");
        return;
    }
    // The first-call mark asked about is this block's, whichever block ran last.
    GlobalSystem* system = CurrentSystem(S);
    if (IsFirstCall()) vexFatalError(S, "first_call in mdlDerivatives - this is BAD \n");
    real_T* dx = ssGetdX(S);
    if (ssIsFixedStepSolver(S)) {
        const int n = ssGetNumContStates(S);
        for (int i = 0; i < n && i < system->explicitStateCount; ++i) dx[i] = system->derivatives[i];
        return;
    }
    iwork[kIWorkPhase] = kPhaseDerivatives;
    vexCopyInputs(S, system);
    Evaluate(S, system, dx, kFlagOrdinary);
}

static void mdlZeroCrossings(SimStruct* S) {
    int_T* iwork = ssGetIWork(S);
    real_T* rwork = ssGetRWork(S);
    if (iwork[kIWorkInitialised] == 0) {
        mexPrintf("mdlZeroCrossings: RTW Codegen in progress. \n");
        return;
    }
    if (ssIsVariableStepSolver(S)) {
        GlobalSystem* system = vexSystem(S);
        if (system == nullptr) vexAbnormalExit(S);
        vexCopyInputs(S, system);
        // Checked once per derivative evaluation; a second call repeats the signal.
        if (iwork[kIWorkPhase] == kPhaseDerivatives) {
            iwork[kIWorkPhase] = kPhaseZeroCrossings;
            SetGlobalSystem(system);
            rwork[kRWorkZeroCrossing] = Evaluate(S, system, Scratch(S), kFlagCheck) < 3 ? kSignalQuiet : kSignalEvent;
        }
    }
    ssGetNonsampledZCs(S)[0] = rwork[kRWorkZeroCrossing];
}

static void mdlUpdate(SimStruct* S, int_T tid) {
    (void)tid;
    GlobalSystem* system = vexSystem(S);
    if (system == nullptr) return;
    SetGlobalSystem(system);
    // As at initialisation: a final time that is not finite lies beyond any run.
    const double finalTime = ssGetTFinal(S);
    SetFinalTime(std::isfinite(finalTime) ? finalTime : 1e200);
}

static void mdlTerminate(SimStruct* S) {
    ReleaseModel(S);
    vexUnlockMexFile();
}

#include "platform/simulink/sfunction_register.h"
