// The variable-step integration driver of explicit models.
#pragma once

struct GlobalSystem;

// Prepares a run at t0 (the second time is not used): 1 when the run can go on.
int Integrate(GlobalSystem* system, double t0, double unused);
// Advances the run from t to tend: 1 on success, 0 when the integrator failed.
int IntegrateStep(GlobalSystem* system, double t, double tend);
