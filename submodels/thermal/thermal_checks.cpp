#include "submodels/thermal/thermal_checks.h"

#include <cstdio>

#include "runtime/fatal_stop.h"
#include "runtime/global_system.h"
#include "runtime/message_path.h"

void ThStop() {
    SystemExit(1);
    VexUnwind(GetGlobalSystem(), 1);
}

void ThAllocFailure(const char* tag) {
    AllocFailure(tag);
    VexUnwind(GetGlobalSystem(), 1);
}

void ThFatalEnding(const char* submodel, int instance) {
    VexFprintf(stderr, "\nFatal error in %s instance %d.\n", submodel, instance);
    VexFprintf(stderr, "Terminating the program.\n");
    ThStop();
}

void ThCheckEnding(int level, const char* submodel, int instance) {
    if (level == kThLevelWarning) VexFprintf(stderr, "\nWarning in %s instance %d.\n", submodel, instance);
    if (level == kThLevelFatal) ThFatalEnding(submodel, instance);
}
