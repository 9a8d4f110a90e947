// Reduction of an implicit linear system E x' = A x + B u to the explicit form
//   x' = A x + B u + B1 u' + B2 u'' + B3 u'''
// by Gaussian elimination with full pivoting on E. Rows of E that the elimination leaves
// zero are algebraic equations; they are differentiated once (their A part moves into E,
// their input coefficients one derivative order up) and the elimination starts again. The
// number of differentiations is the index of nilpotency.
//
// Rank is found by exact zeros (differences below 100 units in the last place count as 0),
// so an E that is singular only up to rounding reads as regular.
//
// The column permutation lives in E's pivots: pivots[v] is the column of E where unknown v
// stands. Scratch buffers are process-wide and only grow: one reduction at a time.
#pragma once

struct SparseMatrix;

// Arguments of both reductions: index (0 on the first call; out: the differentiations
// made), E (n x n, destroyed), A (n x n; out: the explicit state matrix), B (n rows, m
// columns, or null; out: the input matrix), C (p rows, or null; only its row count is
// used), D and Cp (not read), and B1..B3, D1..D3 (created as the differentiations need
// them: B matrices n rows, D matrices p rows, m columns each; the caller frees them, also
// after a failure). 1, or 0 after the failure messages.
//
// Dense storage; the matrices it creates are dense too.
int DoFullPivoting(int* index, SparseMatrix* E, SparseMatrix* A, SparseMatrix* B, SparseMatrix* C, SparseMatrix* D,
                   SparseMatrix* Cp, SparseMatrix** B1, SparseMatrix** B2, SparseMatrix** B3, SparseMatrix** D1,
                   SparseMatrix** D2, SparseMatrix** D3);
// Sparse storage throughout; the same results up to rounding, at a cost that follows the
// fill-in. Unlike the dense reduction, a differentiation that moves only input terms
// (no A value) goes on until the index limit.
int DoSparseRowOps(int* index, SparseMatrix* E, SparseMatrix* A, SparseMatrix* B, SparseMatrix* C, SparseMatrix* D,
                   SparseMatrix* Cp, SparseMatrix** B1, SparseMatrix** B2, SparseMatrix** B3, SparseMatrix** D1,
                   SparseMatrix** D2, SparseMatrix** D3);

// Row r of X becomes row perm[r] of X, in every column (dim rows; either storage).
void SparseInterchangeRows(int dim, const int* perm, SparseMatrix* X);

// Rank of a square sparse matrix by elimination with partial pivoting, falling back on a
// full pivot search where a column runs empty; M is destroyed and its pivots hold the
// column permutation. Exact zeros decide, so the rank is exact for matrices whose
// elimination is.
int SparseEliminationRank(SparseMatrix* M);
