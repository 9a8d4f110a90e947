// Start, step and evaluate: the entries through which a host runs an initialised model,
// either stepping it with the runtime's integrators or integrating the states itself and
// asking for evaluations.
#pragma once

struct GlobalSystem;

// 1 after copying n values into the inputs (a null values pointer keeps them); 0 after the
// fatal-error path when n is not the model's input count.
int VEXInputs(GlobalSystem* system, int n, const double* values);
// Advances the model to t and copies its n outputs (a null pointer takes none): 1, or 0.
int VEXOutputs(GlobalSystem* system, double t, int n, double* outputs);
// Advances a fixed-step run to t.
void VEXAdvanceFixedStep(GlobalSystem* system, double t);

// 0, -1, -2 or -600; the model is running afterwards.
int VEXStart(GlobalSystem* system, const double* inputs, double* outputs);
int VEXStartFixedStep(GlobalSystem* system, const double* inputs, double* outputs);
int VEXStartVariableStep(GlobalSystem* system, const double* inputs, double* outputs);
// Advances to t with the inputs applied before the step (inputsFirst set) or after it.
// 0, -1, -2 or -700.
int VEXDoStep(GlobalSystem* system, int inputsFirst, double t, const double* inputs, double* outputs);
// One model evaluation at t from y into yp, the evaluation flag in and out: 0, -1, -2,
// or -100 for a null argument.
int VEXEvaluate(GlobalSystem* system, double t, double* y, double* yp, double* extra, int* flag);
// Not an entry of real-time runs: says so and returns 0.
int VEXInitializeConditions(GlobalSystem* system);
