#include "solvers/auto_linear_analysis.h"

#include "runtime/vex_alloc.h"

ALAState* CreateALAState() { return static_cast<ALAState*>(VexCalloc(1, sizeof(ALAState))); }

void FreeALAState(ALAState* state) { VexFree(state); }

int ALA_IsActive() { return 0; }

// Both act only on an active analysis.
void ALA_Init(double, double) {}

void ALA_End() {}
