// Nodes, the zero-current port and the zero-volt reference: the generated evaluation
// writes their equations inline (duplicate potentials, the sum of currents, 0 A, 0 V), so
// there is nothing to set up, check or compute here.
#include "submodels/electrical/electrical.h"

void eb3n01_init(int*) {}
void eb3n02_init(int*) {}
void eb3n03_init(int*) {}
void eb4n01_init(int*) {}
void ebzc01_init(int*, double*) {}
void ebzc01_calc(int*) {}
void ebzv01_init(int*, double*) {}
