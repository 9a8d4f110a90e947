// The end of a benchmark's standalone system, as a run's end would be: end-of-run calls and
// releases first, then the system itself.
#pragma once
#include "runtime/construction/system_construction.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"

inline void EndStandaloneRun(GlobalSystem* system) {
    VexcallAtEnd(0);
    ReleaseAtEndRegistry();
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(system);
}
