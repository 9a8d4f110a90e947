/*
 * Frees a results stream with its two arrays and counts the unknown that limited a step; the two
 * performance-log row writers are empty and write nothing.
 */
#include "runtime/results_file.h"

#include "runtime/global_system.h"
#include "runtime/vex_alloc.h"

void FreeResultsStream(ResultsStream* stream) {
    if (stream == nullptr) return;
    VexFree(stream->row);
    VexFree(stream->saveFlags);
    VexFree(stream);
}

void CountControlledStep(GlobalSystem* system, int stateNumber) {
    // A number outside 1..unknownCount, or a system without a count array, is dropped silently.
    if (system->stepControlCounts != nullptr && stateNumber >= 1 && stateNumber <= system->unknownCount)
        ++system->stepControlCounts[stateNumber - 1];
}

void PerfLogStepControl(GlobalSystem* /*system*/) {}

void PerfLogDiscontinuities(GlobalSystem* /*system*/) {}
