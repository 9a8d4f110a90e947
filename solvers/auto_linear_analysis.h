// Automatic linear analysis of a system: eigenvalue jobs during a simulation.
#pragma once

struct ALAState {
    int jobCount;
};

ALAState* CreateALAState();
void FreeALAState(ALAState* state);
