/*
 * Keeps one record per submodel instance of the highest error level its checks have reached, and
 * turns that level into a single closing message. A failed range check prints its own line and
 * raises the level to fatal. EndSubmodelChecks, called once after every check, then prints the
 * warning ending, or prints the fatal ending and exits.
 */
#include "submodels/submodel_checks.h"

#include <cstdio>

#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

SubmodelCheck BeginSubmodelChecks(const char* name, const int* instance) {
    // A null instance pointer gives instance 0, and every record starts at the no-error level.
    return SubmodelCheck{name, instance != nullptr ? *instance : 0, kSubmodelNoError};
}

void RaiseSubmodelLevel(SubmodelCheck* check, int level) {
    // The level only ever rises, so a later warning cannot hide an earlier fatal fault.
    if (level > check->level) check->level = level;
}

int CheckIntRange(SubmodelCheck* check, int value, int low, int high, const char* label) {
    if (value >= low && value <= high) return 1;
    VexFprintf(stderr, "\n%s must be in range [%d..%d].\n", label, low, high);
    RaiseSubmodelLevel(check, kSubmodelFatal);
    return 0;
}

void PrintSubmodelWarning(const char* name, int instance) {
    VexFprintf(stderr, "\nWarning in %s instance %d.\n", name, instance);
}

void SubmodelFatalStop(const char* name, int instance) {
    VexFprintf(stderr, "\nFatal error in %s instance %d.\n", name, instance);
    VexFprintf(stderr, "Terminating the program.\n");
    SystemExit(1);
}

int EndSubmodelChecks(SubmodelCheck* check) {
    if (check->level >= kSubmodelFatal)
        SubmodelFatalStop(check->name, check->instance);
    else if (check->level == kSubmodelWarning)
        PrintSubmodelWarning(check->name, check->instance);
    return check->level;
}
