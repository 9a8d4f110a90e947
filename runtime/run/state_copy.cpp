/*
 * Copies model variables back into the integrator's state array and the system's constant values,
 * and marks the system whenever a copied value changed. The forced-copy flag makes every listed
 * value count as changed. Callers clear the mark with ClearStatesChanged and read it back with
 * StatesChanged.
 */
#include "runtime/run/state_copy.h"

#include "runtime/system/global_system.h"
#include "runtime/system/model_description.h"

namespace {

// Takes the variables listed by index into the target array; a value counts as taken
// over when the copy is forced or it differs from the target by the relative test.
void TakeOver(GlobalSystem* system, const double* variables, const int32_t* index, int count, double* target) {
    for (int i = 0; i < count; ++i) {
        double value = variables[index[i]];
        if (system->forcedStateCopy || ValueChanged(value, target[i])) {
            target[i] = value;
            system->statesChanged = 1;
        }
    }
}

}  // namespace

void SetForcedStateCopy(GlobalSystem* system) { system->forcedStateCopy = 1; }

void ClearForcedStateCopy(GlobalSystem* system) { system->forcedStateCopy = 0; }

void ClearStatesChanged(GlobalSystem* system) { system->statesChanged = 0; }

int StatesChanged(GlobalSystem* system) { return system->statesChanged; }

// The states copied are the explicit states plus the implicit unknowns. The constants copied are
// capped at the system's constantCount, so the constant array is never overrun. The result is
// always 0, also when there is no model data or description.
int CopyVariablesToStates(GlobalSystem* system, double* y, unsigned which) {
    const ModelDataBlock* block = system->modelData;
    if (block == nullptr || block->description == nullptr) return 0;
    const int32_t* field = block->description->field;
    int k = field[kDescExplicitStates] + field[kDescImplicitUnknowns];
    int c = field[kDescConstants];
    if (c > system->constantCount) c = system->constantCount;
    if ((which & kCopyStates) && y != nullptr && block->stateVariables != nullptr)
        TakeOver(system, block->variables, block->stateVariables, k, y);
    if ((which & kCopyConstants) && system->constantValues != nullptr && block->constantVariables != nullptr)
        TakeOver(system, block->variables, block->constantVariables, c, system->constantValues);
    return 0;
}

// Returns 1 only when the copy was forced. It returns 0 both when the value was left alone and
// when it was copied because it changed.
int CopyVariableToState(GlobalSystem* system, double* state, double value) {
    if (!system->forcedStateCopy && !ValueChanged(value, *state)) return 0;
    *state = value;
    system->statesChanged = 1;
    return system->forcedStateCopy ? 1 : 0;
}

// A mode below 2 leaves *changed as it was. Otherwise *changed is reset to 0 and set to 1 if any
// of the n elements fails the equality test.
void AnyValueChanged(double a[], double b[], int n, int mode, int* changed) {
    if (mode < 2) return;
    *changed = 0;
    for (int i = 0; i < n; ++i) {
        double moved = a[i] + (a[i] - b[i]) / 5.0;
        if (!(moved == b[i])) *changed = 1;
    }
}
