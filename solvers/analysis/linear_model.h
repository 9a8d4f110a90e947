// Linearisation of an explicit model around its operating point into the blocks of
//   dx/dt = A x + B u,   y = C x + D u
// (x the selected states, u the control variables, y the observer variables of the linear
// analysis settings), by central differences over growing steps refined by Richardson
// extrapolation, and the numbered linear-model files that hold them.
//
// The linearisation state (the control variable being perturbed, its step and sign, and
// the file counter) is process-wide: one linearisation at a time.
#pragma once
#include <cstdio>

struct GlobalSystem;
struct SparseMatrix;

// Block builders. nu unknowns y (changed during the call, restored before it returns), n
// selected states, m control and p observer variables. 1, or 0 with a message and the
// matrix untouched when the work arrays cannot be allocated.
int LABuildStateMatrix(GlobalSystem* system, int nu, int n, double t, double* y, SparseMatrix* A);
int LABuildInputMatrix(GlobalSystem* system, int nu, int n, int m, double t, double* y, SparseMatrix* B);
int LABuildOutputMatrix(GlobalSystem* system, int nu, int p, double t, double* y, SparseMatrix* C);
int LABuildFeedthroughMatrix(GlobalSystem* system, int nu, int p, int m, double t, double* y, SparseMatrix* D);

// Builds A, B, C and D at t and writes the next linear-model file of the run.
void LAWriteJacFile(GlobalSystem* system, int nu, double t, double* y);
// The same four matrices without a file (null for a zero dimension; the caller frees
// them). 1, or 0 with all four freed when a builder fails.
int LALinearizeToMatrices(GlobalSystem* system, int nu, double t, double* y, SparseMatrix** A, SparseMatrix** B,
                          SparseMatrix** C, SparseMatrix** D);

// Called by the model evaluation after each submodel calculation while its flag is 5:
// perturbs the control variable being linearised as soon as the model has written it.
void LAPerturbInput(GlobalSystem* system, int* flag);

// 1 when c <= 0 or every value is exactly 0.0 (NaN is not zero).
int LAColumnIsZero(int c, const double* v);
// Combines k columns of c central differences at steps h, ratio h, ratio^2 h ... into one.
void LAExtrapolateColumn(double** columns, int c, int k, double ratio, double* result);

// Work arrays of a builder: derivative outputs of nu doubles (one or two), five columns of
// c doubles and a result column of max(c, nu) doubles.
struct LAWork {
    double* derivatives[2];
    double* columns[5];
    double* result;
};
// 1, or 0 with nothing left allocated.
int LAAllocWork(LAWork* work, int nu, int c, int derivativeArrays);
void LAFreeWork(LAWork* work);

// Row by row, "%25.14e" values separated by blanks; nothing for a null matrix.
void LAPrintMatrix(std::FILE* file, SparseMatrix* m);
// The selected entries of y, one a line.
void LAPrintStates(std::FILE* file, int nu, int n, const double* y);
