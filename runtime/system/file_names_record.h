// The record of a run's file names, which the system record holds. Kept apart from the
// functions that build the names, so that the path and string utilities below them can read
// the input directory and the circuit names.
#pragma once
#include <cstdint>

struct FileNames {
    char* circuitName;
    char* fullCircuitName;  // INPUT/CIRCUIT
    char* resultsFile;
    char* dataFile;         // INPUT/CIRCUIT.data[.RUNID]
    char* stateTitlesFile;  // INPUT/CIRCUIT.state
    char* errFile;          // OUTPUT/CIRCUIT.err[.RUNID]
    char* ssfFile;          // INPUT/CIRCUIT.ssf
    char* simFile;          // INPUT/CIRCUIT.sim
    char* laFile;           // INPUT/CIRCUIT.la
    char* jacFile;          // OUTPUT/CIRCUIT.jac
    char* runId;
    char* paramFile;       // INPUT/CIRCUIT.param[.RUNID]
    char* reloadDataFile;  // the data name followed by ".rld"
    char* inputDirCopy;    // what GetInputDir hands out
    int32_t reloadFlag;    // 1: the data file is the reload data file
    char* perfFile;        // OUTPUT/CIRCUIT.vexperf[.RUNID]
    char* eigenFile;       // OUTPUT/CIRCUIT.eigen[.RUNID]
    char* inputDirectory;
    char* outputDirectory;
    int32_t resultsPathGiven;  // 1 when SetResultsPath named the results file
};
