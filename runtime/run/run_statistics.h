// Enabled states, the counters of a run and its CPU and wall-clock time.
#pragma once
#include <cstdint>

struct GlobalSystem;

// Record of the "VEX_STATE_STATUS" property slot.
struct EnabledStates {
    int32_t disabledCount;
    int32_t* enabled;  // one per unknown: 1 enabled, 0 disabled
};

struct RunStatistics {
    int64_t evaluations;
    int64_t jacobians;
    int64_t adamsSteps[12];  // adamsSteps[0] == -1 marks the Adams counters unused
    int64_t bdfSteps[5];
    int64_t discontinuities;
    double minimumStepUsed;
    double maximumStepUsed;
    double currentStep;
    double largestRecordedStep;
    double smallestRecordedStep;
};

// Enabled states.
EnabledStates* InitializeEnableStatesIfNecessary();
void FreeEnabledStates();
int EnableState(double* state, unsigned* enable);
int IsStateEnabled(int* index);
void MaskDisabledDerivatives(double yp[], int n);

// Run statistics.
RunStatistics* CreateRunStatistics();
void FreeRunStatistics(RunStatistics* statistics);
void ResetRunStatistics(GlobalSystem* system);
void CountModelEvaluation(GlobalSystem* system);
void CountJacobianEvaluation(GlobalSystem* system);
void GetStatisticsCounters(GlobalSystem* system, int64_t** discontinuities, int64_t** adams, int64_t** bdf,
                           double** maximumStep, double** minimumStep);
void RecordStepSize(GlobalSystem* system, double h);
int64_t GetEvaluationCount(GlobalSystem* system);
int64_t GetJacobianCount(GlobalSystem* system);
int64_t GetTotalStepCount(GlobalSystem* system);
int64_t GetDiscontinuityCount(GlobalSystem* system);
void GetAdamsStepCounts(GlobalSystem* system, double out[12]);
void GetBdfStepCounts(GlobalSystem* system, double out[5]);
double GetLogStepSize(GlobalSystem* system);
double GetLogMinStepSize(GlobalSystem* system);
double GetLogMaxStepSize(GlobalSystem* system);
void PrintRunStatistics(GlobalSystem* system);

// CPU time: mode 0 starts the timer, 1 measures, 2 measures and prints.
double CpuTimer(int mode);
double GetCpuTime();
double GetElapsedTime();
void PrintCpuTime(double seconds);
double GetWallClockSeconds();
