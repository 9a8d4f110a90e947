#include "runtime/variable_step_driver.h"

#include <cstdio>

#include "runtime/message_path.h"

// The variable-step integrator is not part of this build yet: a run that asks for it is
// refused at its start, and an advance fails.
int Integrate(GlobalSystem*, double, double) {
    VexFprintf(stderr, "\nThe variable-step integrator is not available: use a fixed-step run.\n");
    return 0;
}

int IntegrateStep(GlobalSystem*, double, double) { return 0; }
