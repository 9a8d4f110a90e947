// Constant: its value lives in a linked variable, so that a change while running takes
// effect at the next accepted point.
#include "submodels/signal/signal.h"

void cons00_init(int*, double* rp, double* k0GEN) { *k0GEN = rp[0]; }

void cons00_calc(int*, double* out, double* k0GEN, double*, int*) { *out = *k0GEN; }
