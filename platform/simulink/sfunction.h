// What a level-2 S-function is written against: the SimStruct accessors under their public
// names, the types and constants they use, and the MEX and matrix functions. A block's
// source defines its callbacks (static), the MDL_* macros of the optional ones, and ends
// with #include "platform/simulink/sfunction_register.h".
#pragma once
#include "platform/matlab/mex_functions.h"
#include "platform/matlab/mx_array.h"

typedef double real_T;
typedef double time_T;
typedef int int_T;
typedef unsigned int uint_T;
typedef int int32_T;
typedef unsigned int uint32_T;
typedef bool boolean_T;
typedef char char_T;
typedef const real_T* const* InputRealPtrsType;

struct SimStruct;

#define CONTINUOUS_SAMPLE_TIME 0.0
#define INHERITED_SAMPLE_TIME (-1.0)
#define DYNAMICALLY_SIZED (-1)

// Simulation modes (ssGetSimMode) and kinds of code generation (ssGetRTWGenMode).
enum SS_SimMode {
    SS_SIMMODE_NORMAL = 0,
    SS_SIMMODE_SIZES_CALL_ONLY = 1,
    SS_SIMMODE_RTWGEN = 2,
    SS_SIMMODE_EXTERNAL = 3,
};
enum SS_RTWGenMode {
    SS_RTWGEN_UNKNOWN = 0,
    SS_RTWGEN_RTW_CODE = 1,
    SS_RTWGEN_ACCELERATOR = 2,
    SS_RTWGEN_MODELREFERENCE_SIM_TARGET = 3,
    SS_RTWGEN_MODELREFERENCE_RTW_TARGET = 4,
};

extern "C" {
// Dialog parameters.
int_T ssGetSFcnParamsCount(SimStruct* S);  // how many the block is given
const mxArray* ssGetSFcnParam(SimStruct* S, int_T index);
void ssSetNumSFcnParams(SimStruct* S, int_T count);  // how many it expects
int_T ssGetNumSFcnParams(SimStruct* S);

// Sizes, declared in mdlInitializeSizes.
void ssSetNumContStates(SimStruct* S, int_T count);
int_T ssGetNumContStates(SimStruct* S);
void ssSetNumDiscStates(SimStruct* S, int_T count);
int_T ssGetNumDiscStates(SimStruct* S);
void ssSetNumSampleTimes(SimStruct* S, int_T count);
int_T ssGetNumSampleTimes(SimStruct* S);
void ssSetNumRWork(SimStruct* S, int_T count);
int_T ssGetNumRWork(SimStruct* S);
void ssSetNumIWork(SimStruct* S, int_T count);
int_T ssGetNumIWork(SimStruct* S);
void ssSetNumPWork(SimStruct* S, int_T count);
int_T ssGetNumPWork(SimStruct* S);
void ssSetNumModes(SimStruct* S, int_T count);
int_T ssGetNumModes(SimStruct* S);
void ssSetNumNonsampledZCs(SimStruct* S, int_T count);
int_T ssGetNumNonsampledZCs(SimStruct* S);
void ssSetOptions(SimStruct* S, uint_T options);

// Ports. The number setters return false when the ports cannot be made.
boolean_T ssSetNumInputPorts(SimStruct* S, int_T count);
int_T ssGetNumInputPorts(SimStruct* S);
void ssSetInputPortWidth(SimStruct* S, int_T port, int_T width);
int_T ssGetInputPortWidth(SimStruct* S, int_T port);
void ssSetInputPortDirectFeedThrough(SimStruct* S, int_T port, int_T on);
void ssSetInputPortRequiredContiguous(SimStruct* S, int_T port, int_T on);
boolean_T ssSetNumOutputPorts(SimStruct* S, int_T count);
int_T ssGetNumOutputPorts(SimStruct* S);
void ssSetOutputPortWidth(SimStruct* S, int_T port, int_T width);
int_T ssGetOutputPortWidth(SimStruct* S, int_T port);

// Sample times.
void ssSetSampleTime(SimStruct* S, int_T index, time_T period);
void ssSetOffsetTime(SimStruct* S, int_T index, time_T offset);

// Signals, states and work vectors of the run.
const real_T* ssGetInputPortRealSignal(SimStruct* S, int_T port);
InputRealPtrsType ssGetInputPortRealSignalPtrs(SimStruct* S, int_T port);
real_T* ssGetOutputPortRealSignal(SimStruct* S, int_T port);
real_T* ssGetContStates(SimStruct* S);
real_T* ssGetdX(SimStruct* S);
real_T* ssGetNonsampledZCs(SimStruct* S);
real_T* ssGetRWork(SimStruct* S);
int_T* ssGetIWork(SimStruct* S);
void** ssGetPWork(SimStruct* S);

// Time and solver.
time_T ssGetT(SimStruct* S);
time_T ssGetTStart(SimStruct* S);
time_T ssGetTFinal(SimStruct* S);
int_T ssIsMajorTimeStep(SimStruct* S);
int_T ssIsMinorTimeStep(SimStruct* S);
void ssSetSolverNeedsReset(SimStruct* S);
int_T ssIsVariableStepSolver(SimStruct* S);
int_T ssIsFixedStepSolver(SimStruct* S);
const char_T* ssGetSolverName(SimStruct* S);  // null when the model has none
time_T ssGetFixedStepSize(SimStruct* S);

// The block and its model.
const char_T* ssGetPath(SimStruct* S);
const char_T* ssGetModelName(SimStruct* S);
int_T ssGetSimMode(SimStruct* S);
int_T ssGetRTWGenMode(SimStruct* S);
int_T ssRTWGenIsCodeGen(SimStruct* S);

// An error that ends the simulation after the callback returns (the text is copied).
void ssSetErrorStatus(SimStruct* S, const char_T* message);
const char_T* ssGetErrorStatus(SimStruct* S);
}
