// Endings of the thermal submodels' checks and stops of the thermal library, in the common
// form of every submodel: a warning line, or the fatal lines and a stop of the run.
#pragma once

enum ThCheckLevel : int {
    kThLevelNone = 0,
    kThLevelWarning = 1,
    kThLevelFatal = 2,
};

// Level 1 prints "\nWarning in %s instance %d.\n" and returns; level 2 ends as ThFatalEnding;
// any other level does nothing.
void ThCheckEnding(int level, const char* submodel, int instance);
// "\nFatal error in %s instance %d.\n", "Terminating the program.\n", SystemExit(1).
[[noreturn]] void ThFatalEnding(const char* submodel, int instance);
// SystemExit(1), which unwinds even when a stop callback returns.
[[noreturn]] void ThStop();
// AllocFailure(tag), which unwinds even when a stop callback returns.
[[noreturn]] void ThAllocFailure(const char* tag);
