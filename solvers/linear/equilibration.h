// Row and column equilibration of a matrix before its LU factorisation (scale factors as
// LAPACK's equilibration computes them, applied with threshold 0.1), behind one
// process-wide switch that is off at load, and the reciprocal 1-norm condition estimate
// of a sparse matrix through its sparse LU.
#pragma once

#include "solvers/linear/sparse_matrix.h"

void SetEquilibration(int on);
int IsEquilibrationOn();

// Square matrix of dim1 columns. With the switch on, computes the factors into rowScale
// and columnScale, scales the matrix and sets rowsScaled and columnsScaled; a zero row or
// column leaves matrix and flags as they were.
void EquilibrateDenseMatrix(SparseMatrix* m);
void EquilibrateSparseMatrix(SparseMatrix* m);
// v[i] *= s[i] for i < n, when the switch is on.
void ScaleByFactors(int n, double* v, const double* s);

// Factors of a dense column-major m x n array (leading dimension m). info: 0, the 1-based
// first zero row, or m + the 1-based first zero column.
void ComputeScaleFactors(int m, int n, const double* a, double* r, double* c, double* rowcnd, double* colcnd,
                         double* amax, int* info);
// The same over the stored entries of a sparse matrix (dim2 rows, dim1 columns).
void ComputeSparseScaleFactors(SparseMatrix* m, double* r, double* c, double* rowcnd, double* colcnd, double* amax,
                               int* info);
// Scales a dense array; *kind becomes 'N', 'R', 'C' or 'B'.
void ApplyScaleFactors(int m, int n, double* a, const double* r, const double* c, double rowcnd, double colcnd,
                       double amax, char* kind);
// Scales the stored entries with the matrix's rowScale and columnScale.
void ApplySparseScaleFactors(SparseMatrix* m, double rowcnd, double colcnd, double amax, char* kind);

// Factorises m in place (SparseLUFactor's info in info) and estimates rcond; z holds dim1
// work entries, the last normalised vector on return. A failed factorisation gives rcond 0.
void SparseConditionEstimate(SparseMatrix* m, double* rcond, double* z, int* info);
