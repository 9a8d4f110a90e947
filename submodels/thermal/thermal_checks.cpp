/*
 * Each wrapper calls the shared stop, allocation-failure or fatal ending and then VexUnwind on the
 * global system with code 1. ThCheckEnding turns a check level into either the warning print or
 * the fatal ending.
 */
#include "submodels/thermal/thermal_checks.h"

#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "submodels/submodel_checks.h"

void ThStop() {
    SystemExit(1);
    VexUnwind(GetGlobalSystem(), 1);
}

void ThAllocFailure(const char* tag) {
    AllocFailure(tag);
    VexUnwind(GetGlobalSystem(), 1);
}

void ThFatalEnding(const char* submodel, int instance) {
    SubmodelFatalStop(submodel, instance);
    VexUnwind(GetGlobalSystem(), 1);
}

void ThCheckEnding(int level, const char* submodel, int instance) {
    if (level == kThLevelWarning) PrintSubmodelWarning(submodel, instance);
    if (level == kThLevelFatal) ThFatalEnding(submodel, instance);
}
