// Dense LU factorisation with partial pivoting, solve and reciprocal condition estimate,
// and matsol, which factorises and solves in one call.
// Matrices are n x n, column-major with leading dimension n; pivot indices are 1-based.
#pragma once

// 2^-52.
double dmacheps();
// Factorises a in place; info = 0, or the 1-based step of the last exactly-zero pivot.
void dgefa(double* a, int* n, int* ipvt, int* info);
// Solves A x = b with the factors of dgefa; b is overwritten by x. Must not be called
// after dgefa reported a zero pivot (it divides by the diagonal without a test).
void dgesl(double* a, int* n, int* ipvt, double* b);
// Factorises a and estimates rcond, the reciprocal 1-norm condition number. z is a work
// vector of n doubles. info: the zero pivot of dgefa, or 1 when rcond is negligible
// against 1 or the matrix is zero.
void dgeco(double* a, int n, int* ipvt, double* rcond, double* z, int* info);
// Solves A x = b (A column-major n x n, overwritten by its LU factors; b kept).
// 1 on success; 0 with x = 0 when a pivot is zero.
int matsol(int* n, double A[], double b[], double x[]);
