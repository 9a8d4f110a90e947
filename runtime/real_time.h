// Real-time pacing state of a system.
#pragma once

struct GlobalSystem;

struct RealTimeState {
    int enabled;
};

RealTimeState* CreateRealTimeState(GlobalSystem* system);
void FreeRealTimeState(RealTimeState* state);
