// The parameter checks of a submodel instance and their common endings.
//
// An initialisation (or a calculation that repeats a parameter test) prints one line per
// fault it finds, raises the instance's error level, and ends with the one ending of the
// highest level met: nothing for no fault; "\nWarning in %s instance %d.\n" for a warning;
// "\nFatal error in %s instance %d.\n", "Terminating the program.\n" and a fatal stop
// (SystemExit with 1) for a fatal fault. So every fault of one initialisation is printed
// before the single stop. All of it goes to the error stream.
#pragma once

enum SubmodelErrorLevel : int {
    kSubmodelNoError = 0,
    kSubmodelWarning = 1,
    kSubmodelFatal = 2,
};

// The checks of one instance: its type name as printed ("SIGRAND0"), its 1-based number
// and the highest level met so far.
struct SubmodelCheck {
    const char* name;
    int instance;
    int level;
};

// A fresh record for the instance.
SubmodelCheck BeginSubmodelChecks(const char* name, const int* instance);

// Raises the level to at least the given one.
void RaiseSubmodelLevel(SubmodelCheck* check, int level);

// An integer parameter with an admissible range: a value outside [low, high] prints
// "\n%s must be in range [%d..%d].\n" with the label and makes the check fatal. 1 when in
// range, else 0.
int CheckIntRange(SubmodelCheck* check, int value, int low, int high, const char* label);

// Prints the ending of the level met and, for a fatal one, stops the run with 1. Returns the
// level, so that a caller whose stop callback returns can leave at once.
int EndSubmodelChecks(SubmodelCheck* check);

// The endings alone, for faults found outside an initialisation.
void PrintSubmodelWarning(const char* name, int instance);
// Prints the fatal ending and stops the run with 1 (returns only if the stop does).
void SubmodelFatalStop(const char* name, int instance);
