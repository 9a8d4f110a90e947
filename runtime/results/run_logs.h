// Logs of a run: the step-control log (".err"), the performance log (".vexperf", XML) and
// the list of states that limited the step.
#pragma once

struct GlobalSystem;

// The step-control count of an unknown (1-based) + 1.
void CountControlledStep(GlobalSystem* system, int stateNumber);
// One ".err" row with the unknowns whose counts changed; the file is opened at the first
// row. With close set the file is closed after the row and written no more.
void WriteStepControlLog(GlobalSystem* system, int close);

// The automatic linear analysis runs from the opening of the performance log to its
// closing, and the log's header says whether it is on. It sits above the logs: it installs
// these hooks when its state is created. Without them the log runs without it.
struct RunLogAnalysisHooks {
    void (*start)(double tStart, double tEnd);
    int (*active)();
    void (*end)();
};
void SetRunLogAnalysisHooks(const RunLogAnalysisHooks& hooks);

void PerfLogOpen(GlobalSystem* system, double t0, double t1);
void PerfLogStepControl(GlobalSystem* system);
void PerfLogDiscontinuities(GlobalSystem* system);
void PerfLogClose(GlobalSystem* system);
void PerfLogCloseCurrent();

void PrintControlledSteps(GlobalSystem* system);
