// THTS0: a temperature sensor; its scaled output is an equation of the generated evaluation.
#include "submodels/thermal/thermal.h"

void thts0_init(int*, double*, double*) {}
