// Reduction of implicit linear systems E x' = A x + B u to explicit form, and the rank of
// a sparse square matrix by elimination.
//
// Until the reduction is built, the rank is a least version that reports full rank.
#pragma once

struct SparseMatrix;

// Rank of the square sparse matrix M (n columns) by elimination with pivoting; M is
// overwritten and its pivot array holds the column order.
int SparseEliminationRank(SparseMatrix* M);
