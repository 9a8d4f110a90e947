// Automatic linear analysis of a system: eigenvalue jobs during a simulation.
#pragma once

struct ALAState {
    int jobCount;
};

ALAState* CreateALAState();
void FreeALAState(ALAState* state);

// On the current system. The analysis is never switched on yet: these see it off.
int ALA_IsActive();
// Run start and end, called when the performance log opens and closes.
void ALA_Init(double tStart, double tEnd);
void ALA_End();
