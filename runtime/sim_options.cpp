/*
 * Allocates a zeroed options record and sets finalTime and maximumStep to 1e30, so neither limits
 * a run until it is set.
 */
#include "runtime/sim_options.h"

#include "runtime/message_path.h"
#include "runtime/vex_alloc.h"

SimOptions* CreateSImOptions() {
    auto* options = static_cast<SimOptions*>(VexCalloc(1, sizeof(SimOptions)));
    if (options == nullptr) {
        AllocFailure("CreateSImOptions");
        return nullptr;
    }
    options->finalTime = 1e30;
    options->maximumStep = 1e30;
    return options;
}

void FreeSimOptions(SimOptions* options) { VexFree(options); }
