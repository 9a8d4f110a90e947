// Endings of the thermal submodels' checks and stops of the thermal library, in the common
// form of every submodel: a warning line, or the fatal lines and a stop of the run.
#pragma once
#include "submodels/submodel_checks.h"

enum ThCheckLevel : int {
    kThLevelNone = kSubmodelNoError,
    kThLevelWarning = kSubmodelWarning,
    kThLevelFatal = kSubmodelFatal,
};

// Level 1 prints the shared warning ending and returns; level 2 ends as ThFatalEnding;
// any other level does nothing.
void ThCheckEnding(int level, const char* submodel, int instance);
// The shared fatal ending (SubmodelFatalStop), which unwinds even when a stop callback returns.
[[noreturn]] void ThFatalEnding(const char* submodel, int instance);
// SystemExit(1), which unwinds even when a stop callback returns.
[[noreturn]] void ThStop();
// AllocFailure(tag), which unwinds even when a stop callback returns.
[[noreturn]] void ThAllocFailure(const char* tag);
