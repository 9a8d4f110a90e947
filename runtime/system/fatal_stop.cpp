/*
 * Ends a stop: it stores the exit code on the system and throws VexStop to the innermost VexGuard.
 * It also prints the report for an allocation failure that escaped.
 */
#include "runtime/system/fatal_stop.h"

#include "runtime/system/message_path.h"

void VexUnwind(GlobalSystem* system, int code) {
    if (system != nullptr) system->exitCode = code;
    throw VexStop{code};
}

void ReportEscapedAllocation(GlobalSystem* system) {
    VexFprintf(stderr, "\n\nCould not allocate storage in %s\n", "C++ runtime");
    VexFprintf(stderr, "Terminating program\n");
    if (system != nullptr) system->exitCode = 1;
}
