/*
 * Allocates and frees one zero-filled pacing state; the system argument is unused.
 */
#include "runtime/real_time.h"

#include "runtime/vex_alloc.h"

RealTimeState* CreateRealTimeState(GlobalSystem*) {
    return static_cast<RealTimeState*>(VexCalloc(1, sizeof(RealTimeState)));
}

void FreeRealTimeState(RealTimeState* state) { VexFree(state); }
