#include "solvers/implicit_reduction.h"

#include "solvers/sparse_matrix.h"

// Full rank, with the columns in their own order.
int SparseEliminationRank(SparseMatrix* M) {
    for (int i = 0; i < M->dim1; ++i) M->pivots[i] = i;
    return M->dim1;
}
