// Names of every file of a run.
#pragma once

struct FileNames {
    char* runId;
    char* inputDirectory;
    char* outputDirectory;
    char* circuitName;
    char* fullCircuitName;  // INPUT/CIRCUIT
    char* stateTitlesFile;  // ".state"
};

FileNames* CreateFileNames();
// Frees every string of the record (the record itself stays).
void FreeFileNames(FileNames* names);
