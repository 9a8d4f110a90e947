// How a host calls an S-function through its mexFunction: prhs[0] is a double scalar with
// the method code, prhs[1] a reference array (platform/matlab/mx_reference.h) to the
// block's SimStruct; no outputs. An error of the call is left in the MEX file's context
// (platform/matlab/mex_host.h); nothing is thrown out of mexFunction.
#pragma once
#include "platform/simulink/sfunction.h"

enum SFunctionMethod {
    kMethodInitializeSizes = 0,
    kMethodInitializeSampleTimes = 1,
    kMethodStart = 2,
    kMethodInitializeConditions = 3,
    kMethodOutputs = 4,
    kMethodUpdate = 5,
    kMethodDerivatives = 6,
    kMethodZeroCrossings = 7,
    kMethodTerminate = 8,
    kMethodCount = 9,
};

// The pair mexfilerequiredapiversion reports; a host refuses a file with another pair,
// since the SimStruct and this protocol would not be the ones it was built against.
constexpr unsigned int kSFunctionBuiltByRelease = 0x5645u;  // "VE"
constexpr unsigned int kSFunctionApiVersion = 1u;

// A block's callbacks, null where the block has none.
struct SFunctionMethods {
    void (*initializeSizes)(SimStruct* S);
    void (*initializeSampleTimes)(SimStruct* S);
    void (*start)(SimStruct* S);
    void (*initializeConditions)(SimStruct* S);
    void (*outputs)(SimStruct* S, int_T tid);
    void (*update)(SimStruct* S, int_T tid);
    void (*derivatives)(SimStruct* S);
    void (*zeroCrossings)(SimStruct* S);
    void (*terminate)(SimStruct* S);
};

// Defined in the block's source by sfunction_register.h.
extern "C" const SFunctionMethods* VexSFunctionMethods(void);

inline const char* SFunctionMethodName(int method) {
    static const char* const names[kMethodCount] = {
        "mdlInitializeSizes", "mdlInitializeSampleTimes", "mdlStart",
        "mdlInitializeConditions", "mdlOutputs", "mdlUpdate",
        "mdlDerivatives", "mdlZeroCrossings", "mdlTerminate"};
    return method >= 0 && method < kMethodCount ? names[method] : "unknown method";
}
