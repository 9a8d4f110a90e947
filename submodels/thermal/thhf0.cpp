// THHF0: a thermal plug; its heat flow rate is a fixed variable of the model and the
// generated evaluation holds it.
#include "submodels/thermal/thermal.h"

void thhf0_init(int*, double*) {}
