// A small level-2 S-function for the host's and the stand-ins' tests, written against the
// accessor and mex/mx names only.
//
// Parameter 1, [mode a threshold] (each optional):
//   mode 0: x' = a + u1 - x from x = 0; when a major step finds x >= threshold the block
//           sets x = 0 and asks for a solver reset. Zero crossing x - threshold.
//   mode 1: four smooth states, x1' = x2, x2' = -x1, x3' = x3 (1 - x3), x4' = cos(t) x4,
//           from (0, 1, 0.5, 1). No zero crossing.
//   mode 2: x' = 1 from 0; zero crossing x - threshold, no reset.
// Parameter 2, [fault time]: the fault happens in the callback it names once t >= time:
//   1..8 mexErrMsgTxt in mdlInitializeSizes, mdlInitializeSampleTimes,
//   mdlInitializeConditions, mdlOutputs, mdlUpdate, mdlDerivatives, mdlZeroCrossings,
//   mdlTerminate; 9 ssSetErrorStatus in mdlOutputs; 10 a std::runtime_error and 11
//   std::bad_alloc out of mdlOutputs; 12 non-finite derivatives.
// Every parameter is echoed at mdlInitializeConditions.
// Outputs: y1 = x1, y2 = u1 + 2 u2. Inputs are labelled "drive" and "bias" in the mask.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/simulink/sfunction.h"

#define MDL_INITIALIZE_CONDITIONS
#define MDL_UPDATE
#define MDL_DERIVATIVES
#define MDL_ZERO_CROSSINGS

namespace {

// Per-instance state. It is allocated in mdlInitializeConditions and kept in PWork slot 0 until
// mdlTerminate frees it. fault and faultTime copy parameter 2, for the checks of codes 9 to 12 in
// mdlOutputs and mdlDerivatives. resets counts the resets made in mode 0.
struct BlockData {
    int mode;
    double a;
    double threshold;
    int fault;
    double faultTime;
    int resets;
};

// Returns element index of parameter param, both zero-based, or fallback when the parameter is
// absent, not double, or too short. For example, parameter 1 given as [0 5] yields a = 5 and the
// threshold fallback 1.0.
double ParamElement(SimStruct* S, int param, std::size_t index, double fallback) {
    const mxArray* array = ssGetSFcnParam(S, param);
    if (array == nullptr || !mxIsDouble(array) || mxGetNumberOfElements(array) <= index) return fallback;
    return mxGetPr(array)[index];
}

// Read from the parameter on every call, since mdlInitializeSizes needs the mode before any
// BlockData exists.
int Mode(SimStruct* S) { return static_cast<int>(ParamElement(S, 0, 0, 0.0)); }

// Raises mexErrMsgTxt only when parameter 2 names this callback and t has reached the fault time.
// The time defaults to 0, so [3] alone fails at the first mdlInitializeConditions. Every caller
// passes 1 to 8, so names[where] stays inside the table.
void Fault(SimStruct* S, int where) {
    const int fault = static_cast<int>(ParamElement(S, 1, 0, 0.0));
    if (fault != where || ssGetT(S) < ParamElement(S, 1, 1, 0.0)) return;
    static const char* const names[] = {"", "mdlInitializeSizes", "mdlInitializeSampleTimes",
                                        "mdlInitializeConditions", "mdlOutputs", "mdlUpdate",
                                        "mdlDerivatives", "mdlZeroCrossings", "mdlTerminate"};
    char text[200];
    std::snprintf(text, sizeof text, "vextest: fault in %s at t=%g", names[where], ssGetT(S));
    mexErrMsgTxt(text);
}

// Prints the class and size of each parameter, then either its characters one quoted row at a time
// or its doubles with 17 significant digits.
void EchoParameters(SimStruct* S) {
    for (int p = 0; p < ssGetSFcnParamsCount(S); ++p) {
        const mxArray* array = ssGetSFcnParam(S, p);
        const std::size_t m = mxGetM(array);
        const std::size_t n = mxGetN(array);
        mexPrintf("param %d: class %d, %zux%zu", p + 1, static_cast<int>(mxGetClassID(array)), m, n);
        if (mxGetClassID(array) == mxCHAR_CLASS) {
            // mxGetString needs room for the terminator, hence m*n + 1. It fills column by column,
            // so row i, column j sits at j*m + i.
            std::string chars(m * n + 1, '\0');
            if (mxGetString(array, chars.data(), chars.size()) != 0) mexPrintf(" (mxGetString failed)");
            for (std::size_t i = 0; i < m; ++i) {
                mexPrintf(" '");
                for (std::size_t j = 0; j < n; ++j) mexPrintf("%c", chars[j * m + i]);
                mexPrintf("'");
            }
        } else if (mxGetClassID(array) == mxDOUBLE_CLASS) {
            const double* values = mxGetPr(array);
            for (std::size_t k = 0; k < m * n; ++k) mexPrintf(" %.17g", values[k]);
        }
        mexPrintf("\n");
    }
}

}  // namespace

static void mdlInitializeSizes(SimStruct* S) {
    // Declares exactly as many parameters as were given, so any count, including none, passes the
    // parameter count check.
    ssSetNumSFcnParams(S, ssGetSFcnParamsCount(S));
    Fault(S, 1);
    // Mode 1 needs four states; the state indexing in mdlInitializeConditions, mdlOutputs and
    // mdlDerivatives follows the same choice.
    ssSetNumContStates(S, Mode(S) == 1 ? 4 : 1);
    ssSetNumDiscStates(S, 0);
    ssSetNumSampleTimes(S, 1);
    ssSetNumIWork(S, 1);
    ssSetNumRWork(S, 1);
    ssSetNumPWork(S, 1);
    ssSetNumNonsampledZCs(S, Mode(S) == 1 ? 0 : 1);
    // Stops sizing when the port count is not accepted.
    if (!ssSetNumInputPorts(S, 2)) return;
    for (int port = 0; port < 2; ++port) {
        ssSetInputPortWidth(S, port, 1);
        // Both inputs reach y2 in the same time step.
        ssSetInputPortDirectFeedThrough(S, port, 1);
        // Contiguous storage lets mdlOutputs read port 0 as a plain array; port 1 is still read
        // through its pointer array.
        ssSetInputPortRequiredContiguous(S, port, 1);
    }
    if (!ssSetNumOutputPorts(S, 2)) return;
    ssSetOutputPortWidth(S, 0, 1);
    ssSetOutputPortWidth(S, 1, 1);
}

static void mdlInitializeSampleTimes(SimStruct* S) {
    Fault(S, 2);
    ssSetSampleTime(S, 0, CONTINUOUS_SAMPLE_TIME);
    ssSetOffsetTime(S, 0, 0.0);
}

static void mdlInitializeConditions(SimStruct* S) {
    // Released with std::free in mdlTerminate. mexErrMsgTxt ends the callback before a null
    // pointer could be used.
    auto* data = static_cast<BlockData*>(std::malloc(sizeof(BlockData)));
    if (data == nullptr) mexErrMsgTxt("vextest: out of memory");
    data->mode = Mode(S);
    data->a = ParamElement(S, 0, 1, 2.0);
    data->threshold = ParamElement(S, 0, 2, 1.0);
    data->fault = static_cast<int>(ParamElement(S, 1, 0, 0.0));
    data->faultTime = ParamElement(S, 1, 1, 0.0);
    data->resets = 0;
    // Stored before the fault check at the end, so mdlTerminate can free it even when fault 3
    // fires.
    ssGetPWork(S)[0] = data;
    // The solver name may be null; it is then printed as "(none)".
    const char* solver = ssGetSolverName(S);
    mexPrintf("vextest %s at %s: mode %d, %s solver %s, step %g, codegen %d\n", mexFunctionName(), ssGetPath(S),
              data->mode, ssIsVariableStepSolver(S) ? "variable-step" : "fixed-step", solver ? solver : "(none)",
              ssGetFixedStepSize(S), ssRTWGenIsCodeGen(S));
    EchoParameters(S);

    std::string command = std::string("set_param('") + ssGetPath(S) + "', 'InitFcn', 'clear " + mexFunctionName() + "')";
    // A failed command is reported but does not stop the block.
    if (mexEvalString(command.c_str()) != 0) mexPrintf("** Failed: %s\n", command.c_str());
    // The doubled single quotes are quotes inside a MATLAB single-quoted string.
    command = "set_param('" + std::string(ssGetPath(S)) +
              "', 'MaskDisplay', 'port_label(''input'',1,''drive'');port_label(''input'',2,''bias'');')";
    if (mexEvalString(command.c_str()) != 0) mexPrintf("** Failed: %s\n", command.c_str());

    real_T* x = ssGetContStates(S);
    if (data->mode == 1) {
        x[0] = 0.0;
        x[1] = 1.0;
        x[2] = 0.5;
        x[3] = 1.0;
    } else {
        x[0] = 0.0;
    }
    // Runs only after the states are set and the data stored.
    Fault(S, 3);
}

static void mdlOutputs(SimStruct* S, int_T tid) {
    (void)tid;
    Fault(S, 4);
    auto* data = static_cast<BlockData*>(ssGetPWork(S)[0]);
    // Sets the error status and returns before any output is written.
    if (data->fault == 9 && ssGetT(S) >= data->faultTime) {
        ssSetErrorStatus(S, "vextest: error status in mdlOutputs");
        return;
    }
    if (data->fault == 10 && ssGetT(S) >= data->faultTime) throw std::runtime_error("vextest: escaped exception");
    if (data->fault == 11 && ssGetT(S) >= data->faultTime) throw std::bad_alloc();
    real_T* x = ssGetContStates(S);
    // States are changed only on major steps. With a = 2, u1 = 0 and threshold 1, x = 2(1 - e^-t)
    // reaches 1 at t = ln 2, about 0.693, and then restarts from 0.
    if (data->mode == 0 && ssIsMajorTimeStep(S) && x[0] >= data->threshold) {
        x[0] = 0.0;
        ++data->resets;
        mexPrintf("reset %d at t=%.17g\n", data->resets, ssGetT(S));
        // The state jumped, so the solver is told not to continue from its previous history.
        ssSetSolverNeedsReset(S);
    }
    const real_T* u1 = ssGetInputPortRealSignal(S, 0);
    // *u2[0] dereferences the pointer to the first element of port 1.
    InputRealPtrsType u2 = ssGetInputPortRealSignalPtrs(S, 1);
    // In mode 1 the first output is the third state.
    ssGetOutputPortRealSignal(S, 0)[0] = data->mode == 1 ? x[2] : x[0];
    ssGetOutputPortRealSignal(S, 1)[0] = u1[0] + 2.0 * *u2[0];
}

static void mdlUpdate(SimStruct* S, int_T tid) {
    (void)tid;
    Fault(S, 5);
}

static void mdlDerivatives(SimStruct* S) {
    Fault(S, 6);
    auto* data = static_cast<BlockData*>(ssGetPWork(S)[0]);
    const real_T* x = ssGetContStates(S);
    real_T* dx = ssGetdX(S);
    const double t = ssGetT(S);
    if (data->mode == 1) {
        dx[0] = x[1];
        dx[1] = -x[0];
        dx[2] = x[2] * (1.0 - x[2]);
        dx[3] = std::cos(t) * x[3];
    } else if (data->mode == 2) {
        dx[0] = 1.0;
    } else {
        dx[0] = data->a + ssGetInputPortRealSignal(S, 0)[0] - x[0];
    }
    // Overwrites only dx[0], after the regular derivatives are computed.
    if (data->fault == 12 && t >= data->faultTime) dx[0] = std::nan("");
}

static void mdlZeroCrossings(SimStruct* S) {
    Fault(S, 7);
    auto* data = static_cast<BlockData*>(ssGetPWork(S)[0]);
    // Changes sign when the first state crosses the threshold.
    ssGetNonsampledZCs(S)[0] = ssGetContStates(S)[0] - data->threshold;
}

static void mdlTerminate(SimStruct* S) {
    // With no PWork slot, data stays null; std::free of null does nothing, and the resets print as
    // 0.
    auto* data = ssGetNumPWork(S) > 0 ? static_cast<BlockData*>(ssGetPWork(S)[0]) : nullptr;
    mexPrintf("vextest terminating after %d resets\n", data == nullptr ? 0 : data->resets);
    std::free(data);
    // Clears the slot so no freed pointer remains in PWork.
    if (ssGetNumPWork(S) > 0) ssGetPWork(S)[0] = nullptr;
    int unlocks = 0;
    // Releases up to seven locks and reports how many it released.
    while (mexIsLocked() && unlocks < 7) {
        mexUnlock();
        ++unlocks;
    }
    if (unlocks > 0) mexPrintf("vextest unlocked %d times\n", unlocks);
    // Last, so fault 8 fires after the data is already freed.
    Fault(S, 8);
}

#include "platform/simulink/sfunction_register.h"
