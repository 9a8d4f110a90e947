// THN02: a three-port thermal node; its duplicates and heat flow sum are equations of the
// generated evaluation.
#include "submodels/thermal/thermal.h"

void thn02_init(int*) {}
