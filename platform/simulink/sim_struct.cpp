/*
 * Implements the SimStruct accessors over the fields of SimStruct. During mdlInitializeSizes the
 * count setters only record numbers, and SimStructAllocate later sizes the states, work vectors
 * and port signals from them. Port counts must be set before port widths, because setting a count
 * replaces every port on that side, and the number of sample times must be set before periods and
 * offsets for the same reason. Buffer getters return pointers into vectors, or null when a vector
 * is empty. Out-of-range ports or indices are ignored by setters and give 0 or null from getters.
 */
#include "platform/simulink/sim_struct.h"

#include <new>

namespace {

// Negative counts, such as DYNAMICALLY_SIZED (-1), allocate nothing, while the stored count keeps
// its value.
int NonNegative(int count) { return count < 0 ? 0 : count; }

SimStructPort* Port(std::vector<SimStructPort>& ports, int port) {
    if (port < 0 || static_cast<std::size_t>(port) >= ports.size()) return nullptr;
    return &ports[static_cast<std::size_t>(port)];
}

template <class T>
T* DataOrNull(std::vector<T>& values) {
    return values.empty() ? nullptr : values.data();
}

bool SetNumPorts(SimStruct* S, std::vector<SimStructPort>& ports, int count) {
    // A negative maxPorts means no limit; with maxPorts 2, a request for 3 ports is refused.
    if (count < 0 || (S->maxPorts >= 0 && count > S->maxPorts)) return false;
    try {
        // Every port is replaced by a default one, which drops widths and flags set earlier.
        ports.assign(static_cast<std::size_t>(count), SimStructPort{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void AllocatePort(SimStructPort& port) {
    // Widths below 1, DYNAMICALLY_SIZED included, become 1 and are written back, so the width
    // getters report what was actually allocated.
    const std::size_t width = port.width < 1 ? 1 : static_cast<std::size_t>(port.width);
    port.width = static_cast<int>(width);
    port.signal.assign(width, 0.0);
    port.signalPtrs.resize(width);
    // signalPtrs point into signal, so signal must not be reallocated after this loop. Width 3,
    // for example, gives pointers to signal[0], signal[1] and signal[2].
    for (std::size_t i = 0; i < width; ++i) port.signalPtrs[i] = &port.signal[i];
}

}  // namespace

// Must run after the counts and widths are set. It zeroes every buffer, so calling it again resets
// states and work vectors. On allocation failure it returns false with some vectors already
// resized.
bool SimStructAllocate(SimStruct* S) {
    try {
        S->contStates.assign(static_cast<std::size_t>(NonNegative(S->numContStates)), 0.0);
        // dX holds one derivative per continuous state.
        S->dX.assign(S->contStates.size(), 0.0);
        S->discStates.assign(static_cast<std::size_t>(NonNegative(S->numDiscStates)), 0.0);
        S->nonsampledZCs.assign(static_cast<std::size_t>(NonNegative(S->numNonsampledZCs)), 0.0);
        S->rWork.assign(static_cast<std::size_t>(NonNegative(S->numRWork)), 0.0);
        S->iWork.assign(static_cast<std::size_t>(NonNegative(S->numIWork)), 0);
        S->pWork.assign(static_cast<std::size_t>(NonNegative(S->numPWork)), nullptr);
        S->modes.assign(static_cast<std::size_t>(NonNegative(S->numModes)), 0);
        for (SimStructPort& port : S->inputs) AllocatePort(port);
        for (SimStructPort& port : S->outputs) AllocatePort(port);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

extern "C" {

// This is the number of parameters the block was given, which can differ from the number it
// declared with ssSetNumSFcnParams; the two are not compared here.
int_T ssGetSFcnParamsCount(SimStruct* S) { return static_cast<int_T>(S->params.size()); }

const mxArray* ssGetSFcnParam(SimStruct* S, int_T index) {
    // An out-of-range index gives null, which the mx readers take as an empty array.
    if (index < 0 || static_cast<std::size_t>(index) >= S->params.size()) return nullptr;
    return S->params[static_cast<std::size_t>(index)];
}

void ssSetNumSFcnParams(SimStruct* S, int_T count) { S->numSFcnParams = count; }
int_T ssGetNumSFcnParams(SimStruct* S) { return S->numSFcnParams; }

void ssSetNumContStates(SimStruct* S, int_T count) { S->numContStates = count; }
int_T ssGetNumContStates(SimStruct* S) { return S->numContStates; }
void ssSetNumDiscStates(SimStruct* S, int_T count) { S->numDiscStates = count; }
int_T ssGetNumDiscStates(SimStruct* S) { return S->numDiscStates; }

void ssSetNumSampleTimes(SimStruct* S, int_T count) {
    S->numSampleTimes = count;
    // Periods and offsets are reset to zero on each call. A negative count is stored as given
    // while both lists become empty.
    const std::size_t size = static_cast<std::size_t>(NonNegative(count));
    try {
        S->sampleTimes.assign(size, 0.0);
        S->offsetTimes.assign(size, 0.0);
    } catch (const std::bad_alloc&) {
        // Allocation failure is reported through the error status rather than thrown.
        ssSetErrorStatus(S, "Out of memory for the sample times");
    }
}
int_T ssGetNumSampleTimes(SimStruct* S) { return S->numSampleTimes; }

void ssSetNumRWork(SimStruct* S, int_T count) { S->numRWork = count; }
int_T ssGetNumRWork(SimStruct* S) { return S->numRWork; }
void ssSetNumIWork(SimStruct* S, int_T count) { S->numIWork = count; }
int_T ssGetNumIWork(SimStruct* S) { return S->numIWork; }
void ssSetNumPWork(SimStruct* S, int_T count) { S->numPWork = count; }
int_T ssGetNumPWork(SimStruct* S) { return S->numPWork; }
void ssSetNumModes(SimStruct* S, int_T count) { S->numModes = count; }
int_T ssGetNumModes(SimStruct* S) { return S->numModes; }
void ssSetNumNonsampledZCs(SimStruct* S, int_T count) { S->numNonsampledZCs = count; }
int_T ssGetNumNonsampledZCs(SimStruct* S) { return S->numNonsampledZCs; }
void ssSetOptions(SimStruct* S, uint_T options) { S->options = options; }

boolean_T ssSetNumInputPorts(SimStruct* S, int_T count) { return SetNumPorts(S, S->inputs, count); }
int_T ssGetNumInputPorts(SimStruct* S) { return static_cast<int_T>(S->inputs.size()); }

void ssSetInputPortWidth(SimStruct* S, int_T port, int_T width) {
    if (SimStructPort* p = Port(S->inputs, port)) p->width = width;
}
int_T ssGetInputPortWidth(SimStruct* S, int_T port) {
    const SimStructPort* p = Port(S->inputs, port);
    return p == nullptr ? 0 : p->width;
}
void ssSetInputPortDirectFeedThrough(SimStruct* S, int_T port, int_T on) {
    if (SimStructPort* p = Port(S->inputs, port)) p->directFeedThrough = on != 0;
}
void ssSetInputPortRequiredContiguous(SimStruct* S, int_T port, int_T on) {
    if (SimStructPort* p = Port(S->inputs, port)) p->requiredContiguous = on != 0;
}

boolean_T ssSetNumOutputPorts(SimStruct* S, int_T count) { return SetNumPorts(S, S->outputs, count); }
int_T ssGetNumOutputPorts(SimStruct* S) { return static_cast<int_T>(S->outputs.size()); }

void ssSetOutputPortWidth(SimStruct* S, int_T port, int_T width) {
    if (SimStructPort* p = Port(S->outputs, port)) p->width = width;
}
int_T ssGetOutputPortWidth(SimStruct* S, int_T port) {
    const SimStructPort* p = Port(S->outputs, port);
    return p == nullptr ? 0 : p->width;
}

void ssSetSampleTime(SimStruct* S, int_T index, time_T period) {
    // Indices beyond the number set by ssSetNumSampleTimes are ignored.
    if (index >= 0 && static_cast<std::size_t>(index) < S->sampleTimes.size())
        S->sampleTimes[static_cast<std::size_t>(index)] = period;
}
void ssSetOffsetTime(SimStruct* S, int_T index, time_T offset) {
    if (index >= 0 && static_cast<std::size_t>(index) < S->offsetTimes.size())
        S->offsetTimes[static_cast<std::size_t>(index)] = offset;
}

const real_T* ssGetInputPortRealSignal(SimStruct* S, int_T port) {
    SimStructPort* p = Port(S->inputs, port);
    // This is the contiguous buffer; ssGetInputPortRealSignalPtrs gives one pointer per element
    // into the same buffer. Both are null until SimStructAllocate has sized the port.
    return p == nullptr ? nullptr : DataOrNull(p->signal);
}
InputRealPtrsType ssGetInputPortRealSignalPtrs(SimStruct* S, int_T port) {
    SimStructPort* p = Port(S->inputs, port);
    return p == nullptr ? nullptr : DataOrNull(p->signalPtrs);
}
real_T* ssGetOutputPortRealSignal(SimStruct* S, int_T port) {
    SimStructPort* p = Port(S->outputs, port);
    return p == nullptr ? nullptr : DataOrNull(p->signal);
}

real_T* ssGetContStates(SimStruct* S) { return DataOrNull(S->contStates); }
real_T* ssGetdX(SimStruct* S) { return DataOrNull(S->dX); }
real_T* ssGetNonsampledZCs(SimStruct* S) { return DataOrNull(S->nonsampledZCs); }
real_T* ssGetRWork(SimStruct* S) { return DataOrNull(S->rWork); }
int_T* ssGetIWork(SimStruct* S) { return DataOrNull(S->iWork); }
void** ssGetPWork(SimStruct* S) { return DataOrNull(S->pWork); }

time_T ssGetT(SimStruct* S) { return S->t; }
time_T ssGetTStart(SimStruct* S) { return S->tStart; }
time_T ssGetTFinal(SimStruct* S) { return S->tFinal; }
int_T ssIsMajorTimeStep(SimStruct* S) { return S->majorTimeStep ? 1 : 0; }
// Each step is either major or minor, never both.
int_T ssIsMinorTimeStep(SimStruct* S) { return S->majorTimeStep ? 0 : 1; }
void ssSetSolverNeedsReset(SimStruct* S) { S->solverNeedsReset = true; }
int_T ssIsVariableStepSolver(SimStruct* S) { return S->variableStepSolver ? 1 : 0; }
int_T ssIsFixedStepSolver(SimStruct* S) { return S->variableStepSolver ? 0 : 1; }
// hasSolverName separates a model with no solver (null) from one whose solver name is empty.
const char_T* ssGetSolverName(SimStruct* S) { return S->hasSolverName ? S->solverName.c_str() : nullptr; }
time_T ssGetFixedStepSize(SimStruct* S) { return S->fixedStepSize; }

const char_T* ssGetPath(SimStruct* S) { return S->path.c_str(); }
const char_T* ssGetModelName(SimStruct* S) { return S->modelName.c_str(); }
int_T ssGetSimMode(SimStruct* S) { return S->simMode; }
int_T ssGetRTWGenMode(SimStruct* S) { return S->rtwGenMode; }
int_T ssRTWGenIsCodeGen(SimStruct* S) {
    // The accelerator and unknown kinds do not count as code generation. SS_SIMMODE_RTWGEN with
    // SS_RTWGEN_ACCELERATOR gives 0, and so does any other sim mode.
    return S->simMode == SS_SIMMODE_RTWGEN &&
           (S->rtwGenMode == SS_RTWGEN_RTW_CODE || S->rtwGenMode == SS_RTWGEN_MODELREFERENCE_SIM_TARGET ||
            S->rtwGenMode == SS_RTWGEN_MODELREFERENCE_RTW_TARGET);
}

void ssSetErrorStatus(SimStruct* S, const char_T* message) {
    // A null message clears the error. If copying the text fails, the error stays set with empty
    // text.
    S->hasErrorStatus = message != nullptr;
    try {
        S->errorStatus = message == nullptr ? "" : message;
    } catch (const std::bad_alloc&) {
        S->errorStatus.clear();
    }
}
// This is null when no error is set, so callers test for null rather than for an empty string.
const char_T* ssGetErrorStatus(SimStruct* S) { return S->hasErrorStatus ? S->errorStatus.c_str() : nullptr; }

}  // extern "C"
