// Fixed-step integrators of the runtime and the locked states of a fixed-step run.
#pragma once

struct GlobalSystem;

// The intermediate-step flag of the current system: 1 while a Runge-Kutta step is in its
// inner stages; 0 without a fixed-step record.
int GetIntermediateStepFlag();
