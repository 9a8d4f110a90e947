/*
 * The builders return 0 for failure, and the other routines do nothing, so the caller's matrix and
 * factorisation result stay as they were.
 */
#include "solvers/implicit_linearization.h"

int LABuildImplicitDerivativeMatrix(GlobalSystem*, int, int, double, double*, double*, int, SparseMatrix*) { return 0; }

int LABuildImplicitStateMatrix(GlobalSystem*, int, int, double, double*, double*, int, SparseMatrix*) { return 0; }

// Nothing rebuilds the matrix yet: the failed factorisation stands.
void ImplicitIterationMatrix(GlobalSystem*, SparseMatrix*, double, int, double, double*, double*, int*) {}

void LAWriteImplicitJacFile(GlobalSystem*, int, double, double*, double*) {}
