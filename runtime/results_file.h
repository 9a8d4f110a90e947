// The results writer of a run.
#pragma once

struct GlobalSystem;

struct ResultsStream {
    double* row;
    int* saveFlags;
};

void FreeResultsStream(ResultsStream* stream);

// Step control: the unknown (1-based) that limited an accepted step is counted. The
// performance-log rows are written once the performance log exists; until then they
// write nothing.
void CountControlledStep(GlobalSystem* system, int stateNumber);
void PerfLogStepControl(GlobalSystem* system);
void PerfLogDiscontinuities(GlobalSystem* system);
