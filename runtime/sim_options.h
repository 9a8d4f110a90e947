// The run options record of a system.
#pragma once
#include <cstdint>

struct SimOptions {
    double startTime;
    double finalTime;
    double printInterval;
    // Starts at 1e30 when created; setmaxstep can only lower it.
    double maximumStep;
    double tolerance;
    double fixedStep;
    int32_t fixedStepOrder;
    // Picks the tolerance rule: 0 mixed, 1 relative with a 1e-16 absolute floor, 2 absolute with
    // zero relative tolerance.
    int32_t errorTestType;
    int32_t progressMode;
    int32_t solverOption1;
    int32_t timeOption8;
    int32_t runTypeMask;
    double stabilizingRunTime;
    int32_t fixedStepFlag;
    int32_t fixedStepMethod;
    int32_t solverOption16;
    int32_t stabilizingSolverWord;
    int32_t solverOption32;
    int32_t outputRequestWord;
    double absoluteTolerance;
    double relativeTolerance;
    int32_t resultsOff;
    int32_t extraFlag;
    double extraReal;
};

SimOptions* CreateSImOptions();
void FreeSimOptions(SimOptions* options);
