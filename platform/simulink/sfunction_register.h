// Included once, at the end of a block's source: hands the block's callbacks to the entry
// code. The optional ones are those whose MDL_* macro the block defines.
#pragma once
#include "platform/simulink/sfunction_protocol.h"

extern "C" const SFunctionMethods* VexSFunctionMethods(void) {
    static const SFunctionMethods methods = {
        mdlInitializeSizes,
        mdlInitializeSampleTimes,
#ifdef MDL_START
        mdlStart,
#else
        nullptr,
#endif
#ifdef MDL_INITIALIZE_CONDITIONS
        mdlInitializeConditions,
#else
        nullptr,
#endif
        mdlOutputs,
#ifdef MDL_UPDATE
        mdlUpdate,
#else
        nullptr,
#endif
#ifdef MDL_DERIVATIVES
        mdlDerivatives,
#else
        nullptr,
#endif
#ifdef MDL_ZERO_CROSSINGS
        mdlZeroCrossings,
#else
        nullptr,
#endif
        mdlTerminate,
    };
    return &methods;
}
