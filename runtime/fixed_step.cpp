#include "runtime/fixed_step.h"

// Until the fixed-step record exists no system has one.
int GetIntermediateStepFlag() { return 0; }
