// Jacobian blocks of explicit models and their linear-model files.
#pragma once

struct GlobalSystem;

// Called by the model evaluation after each submodel calculation while the evaluation
// flag is 5: perturbs the control variable of the column being built.
void LAPerturbInput(GlobalSystem* system, int* flag);
