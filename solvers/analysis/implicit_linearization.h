// Linearisation of an implicit model G(t, y, y', u) = 0 around its operating point into
//   E x' = A x + B u,   y = C x + D u + C' x'
// (E = -dG/dy', A = dG/dy, B = dG/du; x the selected unknowns, u the control variables, y
// the observer variables of the linear analysis settings), by the perturbation rules of
// the explicit linearisation over residual evaluations; the reduction to explicit form
// with its index of nilpotency; the extended linear-model file; and the iteration matrix
// of the implicit integrator.
//
// Every evaluation goes through the system's residual callback with the evaluation flag 5,
// so a control variable that the model computes is perturbed inside the evaluation by
// the flag-5 hook, which hands over to LAPerturbImplicitInput while a builder here runs.
// The implicit linearisation state (control variable being perturbed, step, sign, file
// counter) is process-wide: one linearisation at a time.
#pragma once

struct GlobalSystem;
struct SparseMatrix;

// Builders. nu unknowns; y and yp at the operating point (changed during the call and
// restored). all 1 takes every unknown, 0 only the selected ones. 1, or 0 after "Can't
// malloc storage for linear analysis array" when the work arrays cannot be allocated.
int LABuildImplicitDerivativeMatrix(GlobalSystem* system, int nu, int n, double t, double* y, double* yp, int all,
                                    SparseMatrix* E);
int LABuildImplicitStateMatrix(GlobalSystem* system, int nu, int n, double t, double* y, double* yp, int all,
                               SparseMatrix* A);
int LABuildImplicitInputMatrix(GlobalSystem* system, int nu, int n, int m, double t, double* y, double* yp,
                               SparseMatrix* B);
int LABuildImplicitOutputMatrix(GlobalSystem* system, int nu, int p, int n, double t, double* y, double* yp,
                                SparseMatrix* C);
int LABuildImplicitFeedthroughMatrix(GlobalSystem* system, int nu, int p, int m, double t, double* y, double* yp,
                                     SparseMatrix* D);
int LABuildImplicitOutputDerivativeMatrix(GlobalSystem* system, int nu, int p, int n, double t, double* y, double* yp,
                                          SparseMatrix* Cp);

// The flag-5 hook on the implicit state: once the model has written the control variable
// being perturbed, it becomes value + sign x step and *flag 1.
void LAPerturbImplicitInput(GlobalSystem* system, int* flag);
// 1 while one of the builders above runs: the model's flag-5 hook then hands over to
// LAPerturbImplicitInput.
int LAImplicitLinearizationRunning();

// Builds the matrices at t, reduces them and writes the next implicit linear-model file
// of the run (its own counter, the same base name as the explicit files). A failure
// deletes the file and names the time.
void LAWriteImplicitJacFile(GlobalSystem* system, int nu, double t, double* y, double* yp);
// The same without a file: prints the index, hands back the reduced A and B and the
// corrected C and D (null for a zero dimension; the caller frees them). 1, or 0.
int LALinearizeImplicitToMatrices(GlobalSystem* system, int nu, double t, double* y, double* yp, SparseMatrix** A,
                                  SparseMatrix** B, SparseMatrix** C, SparseMatrix** D);

// The output equation without x': C += C' A, D += C' B, Dk += C' Bk, each where both
// factors and the target exist. Dense storage, and its counterpart for sparse storage.
void LACorrectOutputEquations(SparseMatrix* Cp, SparseMatrix* A, SparseMatrix* B, SparseMatrix* B1, SparseMatrix* B2,
                              SparseMatrix* B3, SparseMatrix* C, SparseMatrix* D, SparseMatrix* D1, SparseMatrix* D2,
                              SparseMatrix* D3);
void LACorrectSparseOutputEquations(SparseMatrix* Cp, SparseMatrix* A, SparseMatrix* B, SparseMatrix* B1,
                                    SparseMatrix* B2, SparseMatrix* B3, SparseMatrix* C, SparseMatrix* D,
                                    SparseMatrix* D1, SparseMatrix* D2, SparseMatrix* D3);

// The iteration matrix of the implicit integrator: M = dG/dy + cj dG/dy' over all n
// unknowns, factorised in place (dense: LINPACK LU into M's pivots, 1-based; sparse: the
// sparse LU). info 0, or the failed column; a matrix that could not be built is factorised
// as zero, so it reports singular.
void ImplicitIterationMatrix(GlobalSystem* system, SparseMatrix* M, double t, int n, double cj, double* y, double* yp,
                             int* info);

// The root function handed to the Krylov DAE integrator when the model has none.
int NoRootFunction();
