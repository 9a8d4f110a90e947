// Linearisation of implicit models (residual G(t, y, y', u) = 0): the derivative matrices
// of the residual, the iteration matrix the DAE integrator falls back on and the
// linear-model files of implicit models.
//
// Until the implicit linearisation is built these are least versions: the builders report
// failure, the iteration matrix stays as it was and no file is written.
#pragma once

struct GlobalSystem;
struct SparseMatrix;

// E = -dG/dy' over the unknowns (every one when all is 1); 1, or 0 when it cannot be built.
int LABuildImplicitDerivativeMatrix(GlobalSystem* system, int nu, int n, double t, double* y, double* yp, int all,
                                    SparseMatrix* E);
// A = dG/dy, the same way.
int LABuildImplicitStateMatrix(GlobalSystem* system, int nu, int n, double t, double* y, double* yp, int all,
                               SparseMatrix* A);
// M = dG/dy + cj dG/dy' over all n unknowns, factorised in place; info as the
// factorisation reports it.
void ImplicitIterationMatrix(GlobalSystem* system, SparseMatrix* M, double t, int n, double cj, double* y, double* yp,
                             int* info);
// The next implicit linear-model file of the run at t.
void LAWriteImplicitJacFile(GlobalSystem* system, int nu, double t, double* y, double* yp);
