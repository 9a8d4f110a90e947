#include "solvers/linear_model.h"

// No B or D column is built yet, so there is never a control variable to perturb.
void LAPerturbInput(GlobalSystem*, int*) {}
