// Current source commanded by a signal: it drives the commanded current whatever the
// voltage across it.
#include "submodels/electrical/electrical.h"

void ebas03_init(int*) {}

void ebas03_calc(int*, double* a, double* b, double* command, double* U, double* I) {
    *U = *b - *a;
    *I = *command;
}
