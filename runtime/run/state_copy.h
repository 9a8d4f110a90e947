// Copy-back of variables that carry states or constants after an accepted point, with
// the states-changed mark the integrators restart on, and the value-change tests.
#pragma once

struct GlobalSystem;

// Bits of the `which` argument of CopyVariablesToStates.
enum StateCopyBit : unsigned {
    kCopyStates = 1,
    kCopyConstants = 2,
};

void SetForcedStateCopy(GlobalSystem* system);
void ClearForcedStateCopy(GlobalSystem* system);
void ClearStatesChanged(GlobalSystem* system);
int StatesChanged(GlobalSystem* system);
int CopyVariablesToStates(GlobalSystem* system, double* y, unsigned which);
int CopyVariableToState(GlobalSystem* system, double* state, double value);
void AnyValueChanged(double a[], double b[], int n, int mode, int* changed);
