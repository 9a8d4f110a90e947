#include "runtime/results_file.h"

#include "runtime/vex_alloc.h"

void FreeResultsStream(ResultsStream* stream) {
    if (stream == nullptr) return;
    VexFree(stream->row);
    VexFree(stream->saveFlags);
    VexFree(stream);
}
