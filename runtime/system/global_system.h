// The per-run record of one model instance, the current-system pointer and the fatal stop.
// The record is built and freed by the system's construction (system_construction.h),
// which sits above every sub-record it creates.
#pragma once
#include <cstdint>
#include <cstdio>

struct GlobalSystem;
struct ModelDataBlock;
struct SimOptions;
struct InputPolynomials;
struct IntegrateWork;
struct FixedStepState;
struct FileNames;
struct GlobalParams;
struct ResultsStream;
struct DiscontinuityState;
struct DiscontinuityLog;
struct RunFlags;
struct RunStatistics;
struct RealTimeState;
struct ALAState;
struct NamedRegistry;

constexpr int kPropertySlotCount = 100;
constexpr int kSystemAllocationFailed = -402;

using StopCallback = void (*)(GlobalSystem* system, int code);
using ErrorCallback = void (*)(GlobalSystem* system, const char* text);
using TitlesCallback = char** (*)(int* count);
using EvaluateCallback = void (*)(GlobalSystem* system, double t, double* y, double* yp, double* extra, int* flag);
// Derivatives at y where only y[state] differs from the last full evaluation; only the cells
// that depend on that state are written.
using StateEvaluateCallback = void (*)(GlobalSystem* system, double t, double* y, double* yp, void* extra, int state);
using ResidualCallback = void (*)(GlobalSystem* system, double t, double* y, double* yp, double* residual, int* flag);
using UnknownResidualCallback = void (*)(GlobalSystem* system, double t, double* y, double* yp, double* residual,
                                         int unknown);
using StepEndOutputCallback = void (*)(GlobalSystem* system, double t, double* y, double* yp, int* flag);
using ResultsRowCallback = void (*)(GlobalSystem* system, double t);
using NewResultsStreamCallback = ResultsStream* (*)(int variableCount);
using OpenResultsCallback = int (*)(GlobalSystem* system, double* startTime);
using CloseResultsCallback = int (*)(GlobalSystem* system);
using SlaveFlushCallback = int (*)(GlobalSystem* system);

// A saved run point for stepping back.
struct RunSnapshot {
    double time;
    double nextOutputTime;
    double lastOutputTime;
    double* states;     // n
    double* constants;  // nc, null when nc is 0
    double* variables;  // nv
};

struct GlobalSystem {
    void** propertySlots;  // kPropertySlotCount; slot 0 points to an int32 holding the count
    uint32_t modelStatus;
    int32_t exitCode;
    int32_t jumpArmed;  // depth of guarded entries running for this system
    ModelDataBlock* modelData;
    int32_t forcedStateCopy;
    int32_t statesChanged;
    double machineEpsilon;
    int32_t intervalChanged;
    double communicationInterval;
    double initialStep;
    double* absoluteTolerances;
    double* relativeTolerances;
    int32_t versionCode;
    int32_t firstCall;
    int32_t twoPassStart;
    int32_t twoPassPhase;
    double time;
    int32_t endOfRunMark;
    int32_t stepCount;
    double targetTime;
    int32_t stopRequested;
    int32_t* discontinuityFlagCell;
    int32_t* discontinuityStatusCell;
    SimOptions* runOptions;
    SimOptions* masterOptions;
    InputPolynomials* inputPolynomials;
    IntegrateWork* integrationWork;
    FixedStepState* fixedStep;
    int32_t explicitStateCount;  // nx
    int32_t unknownCount;        // n
    double* states;              // y
    double* derivatives;         // yp
    int32_t* stepControlCounts;
    int32_t* loggedStepControlCounts;
    int32_t constantCount;  // nc
    double* constantValues;
    double* explicitWork;  // 13 x n, explicit models only
    int32_t* implicitWork;  // n + 21, implicit models only
    int32_t variableCount;  // nv
    double* variables;
    double* previousVariables;
    int32_t inputCount;
    int32_t outputCount;
    double* inputs;
    double* outputs;
    int32_t fixedCount;
    int32_t* fixedVariables;
    FileNames* fileNames;
    GlobalParams* globalParams;
    ResultsStream* resultsStream;
    DiscontinuityState* discontinuityState;
    RunFlags* runFlags;
    RunStatistics* runStatistics;
    NamedRegistry* registryHead;
    StopCallback stopCallback;
    ErrorCallback errorCallback;
    TitlesCallback titlesCallback;
    EvaluateCallback evaluate;
    StateEvaluateCallback evaluateForState;
    ResidualCallback residual;
    UnknownResidualCallback residualForUnknown;
    StepEndOutputCallback stepEndOutput;
    ResultsRowCallback resultsRow;
    NewResultsStreamCallback newResultsStream;
    OpenResultsCallback openResults;
    CloseResultsCallback closeResults;
    int32_t* lockedStates;  // nx, null when nx is 0
    RealTimeState* realTime;
    std::FILE* performanceLog;
    std::FILE* stepControlLog;     // the ".err" log, opened at its first row
    int32_t stepControlLogClosed;  // 1 once that log has been closed for the run
    ALAState* linearAnalysis;
    DiscontinuityLog* discontinuityLog;
    double lastOutputTime;
    ResultsRowCallback slaveResultsRow;
    SlaveFlushCallback slaveFlush;
    RunSnapshot* snapshot;
    // Set when the system was made by InstantiateGlobalSystem and owns its variable array.
    int32_t ownsVariables;
    // Set while the integration-work slot holds the DAE drivers' work: an explicit model
    // run by them must not have that work freed as the explicit driver's.
    int32_t integrationWorkIsDae;
};

// The current system.
void SetGlobalSystem(GlobalSystem* system);
GlobalSystem* GetGlobalSystem();

// Queries on the current system.
int IsFirstCall();
int GetTwoPassPhase();
int GetStateCount();
double GetLastOutputTime();
int IsVariableFixed(int variableNumber);
int GetStateIndex(const double* p);
int GetVariableIndex(const double* p);
void PrintStateTitle(std::FILE* stream, int stateNumber);

// On a given system.
void SetGlobalSystemFixed(GlobalSystem* system, int count, const int* numbers);
double GetVariable(GlobalSystem* system, int index);
void SetVariable(GlobalSystem* system, int index, double value);
void SaveVariables(GlobalSystem* system);
int VariablesChanged(GlobalSystem* system);
// The "changed" test: a differs from b unless a fifth of the difference is lost in b.
int ValueChanged(double a, double b);

// Stops. They do not return unless a stop callback returns.
void SystemExit(int code);
void SystemExit_(int* code);
void SystemError(const char* text);
