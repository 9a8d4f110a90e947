// The binary results file of a run (".results", with the save flags of ".ssf"), its
// continuation reading, and the in-memory rows of a co-simulation slave.
//
// Layout (native byte order): int32 R, the rows written; int32 n when every variable is
// saved, else -k; when k < n the k saved variable numbers, ascending; R rows of time and
// the saved values; when k < n a trailer of the last row's time and all n variables,
// rewritten with every row.
#pragma once
#include <cstdint>

struct GlobalSystem;

struct ResultsStream {
    double* row;            // 2n + 2
    double* slaveBuffer;
    int32_t slaveCapacity;  // doubles
    int32_t slaveWritePosition;
    int32_t slaveUsedLength;
    int32_t rowsAtLastFlush;
    int64_t lastProgressFlush;  // seconds
    double lastRowTime;
    int32_t rowOffset;  // doubles after the header up to the end of the last row
    int32_t rowCount;
    int32_t fd;  // -1 when closed
    int32_t resultsOff;
    int32_t headerSize;  // bytes
    int32_t savedCount;  // k
    int32_t* saveFlags;  // n, nonzero = saved
    int32_t variableCount;  // n
};

// A new stream for n variables (save flags 0, closed), or null when memory is short.
ResultsStream* CreateResultsStream(int variableCount);
// Closes the file when open and frees the stream.
void FreeResultsStream(ResultsStream* stream);

// Opens the run's results file for writing (or, in a continuation run, for appending);
// *startTime, when given, receives the continued run's last time. 0.
int OpenResultsFile(GlobalSystem* system, double* startTime);
// Reads ".ssf" into the save flags (every variable saved without the file) and sets the
// saved count and the header size; returns the saved count.
int ReadSaveFlags(GlobalSystem* system);
// Reads the last row of the run's results file into the variables; see the source for
// the results. *ok is 1 when the values were read.
int ReadContinuationResults(GlobalSystem* system, double* lastTime, int* ok);
void WriteResultsRow(GlobalSystem* system, double t);
void StepEndOutput(GlobalSystem* system, double t, double y[], double yp[], int* flag);
int CloseResultsFile(GlobalSystem* system);

// Co-simulation slaves keep their rows in memory until flushed.
void VEXResOutputResultsSlave(GlobalSystem* system, double t);
int FlushSlaveResults(GlobalSystem* system);
void RestoreResultsMark(GlobalSystem* system);
