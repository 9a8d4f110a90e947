// The results writer of a run.
#pragma once

struct ResultsStream {
    double* row;
    int* saveFlags;
};

void FreeResultsStream(ResultsStream* stream);
