// The SimStruct record as the host sees it. Blocks see only the accessors of sfunction.h.
#pragma once
#include <string>
#include <vector>

#include "platform/simulink/sfunction.h"

struct SimStructPort {
    int width = 1;
    bool directFeedThrough = false;
    bool requiredContiguous = false;
    std::vector<double> signal;
    std::vector<const double*> signalPtrs;
};

struct SimStruct {
    std::string path;
    std::string modelName;

    // Dialog parameters, owned by the host.
    std::vector<const mxArray*> params;
    int numSFcnParams = 0;

    // Declared sizes.
    int numContStates = 0;
    int numDiscStates = 0;
    int numSampleTimes = 0;
    int numRWork = 0;
    int numIWork = 0;
    int numPWork = 0;
    int numModes = 0;
    int numNonsampledZCs = 0;
    unsigned options = 0;
    std::vector<SimStructPort> inputs;
    std::vector<SimStructPort> outputs;
    std::vector<double> sampleTimes;
    std::vector<double> offsetTimes;
    // Ports the host refuses to make (tests of a block's set-up); -1: any number.
    int maxPorts = -1;

    // Run vectors, sized by SimStructAllocate.
    std::vector<double> contStates;
    std::vector<double> dX;
    std::vector<double> discStates;
    std::vector<double> nonsampledZCs;
    std::vector<double> rWork;
    std::vector<int> iWork;
    std::vector<void*> pWork;
    std::vector<int> modes;

    // Time and solver.
    double t = 0.0;
    double tStart = 0.0;
    double tFinal = 10.0;
    bool majorTimeStep = true;
    bool variableStepSolver = true;
    std::string solverName = "ode45";
    bool hasSolverName = true;
    double fixedStepSize = 0.0;
    bool solverNeedsReset = false;

    int simMode = SS_SIMMODE_NORMAL;
    int rtwGenMode = SS_RTWGEN_UNKNOWN;

    bool hasErrorStatus = false;
    std::string errorStatus;
};

// Sizes the run vectors from the declared sizes (all zero, ports' signals of their width;
// a dynamically sized port gets width 1). False when memory runs out.
bool SimStructAllocate(SimStruct* S);
