// The one matrix object of the numerical code: dense column-major, or compressed columns
// (per column a value array and a row array, rows 0-based and strictly ascending).
// dim1 counts columns and dim2 rows, so an m x n matrix is GetSparseMatrixPtr(n, m, ...).
// Rows and columns are 0-based. The scratch lists behind the column operations, the norm
// and the column replacement are process-wide: one matrix operation at a time.
#pragma once

struct SparseMatrix {
    int storage;                // 0 dense, 1 sparse
    double** columnValues;      // sparse: per column, null until it first grows
    int** columnRows;           // sparse: per column, same length as its values
    int* diagonalPosition;      // sparse: diagonal entry of each column after SparseLUFactor
    int* columnCount;           // sparse: stored entries per column
    int* columnCapacity;        // sparse: allocated length of each column's arrays
    double* denseValues;        // dense: (r, c) at c * dim2 + r
    int dim1;                   // columns
    int dim2;                   // rows
    int* pivots;                // pivot row per column of the last factorisation
    double* rowScale;           // dim2 row factors of the last equilibration
    double* columnScale;        // dim1 column factors of the last equilibration
    int rowsScaled;
    int columnsScaled;
};

// NULL, silently, when a dimension is 0 or negative. sparse 1 makes sparse storage, any
// other value dense storage (recorded as 0).
SparseMatrix* GetSparseMatrixPtr(int dim1, int dim2, int sparse);
void FreeSparseMatrix(SparseMatrix* m);
// Sparse: every column emptied, arrays kept. Dense: every element 0.0.
void ClearSparseMatrix(SparseMatrix* m);
double GetSparseMatrixElement(SparseMatrix* m, int row, int col);
// Always 0. Sparse storage never keeps an exact zero: 0.0 and -0.0 remove the element.
int SetSparseMatrixElement(SparseMatrix* m, int row, int col, double value);
// Exchanges rows row1 < row2 inside column col; returns the value row1 holds afterwards.
double InterchangeRowsInColumn(SparseMatrix* m, int col, int row1, int row2);
// All dim1 x dim2 elements, column-major with leading dimension dim2.
void CopySparseMatrixToDense(SparseMatrix* m, double* dst);
// y (dim2 entries) = A x (x of dim1 entries).
void SparseMatrixVectorProduct(SparseMatrix* m, const double* x, double* y);

// Column col + alpha x on the rows from fromRow on; x lists ascending rows. Keeps exact
// zeros from cancellation.
void AddSparseColumns(const double* xValues, const int* xRows, int xCount, SparseMatrix* m, int col, double alpha,
                      int fromRow);
// Column col - alpha x on the rows from fromRow on, each result through DiffOrZero; zeros
// are dropped.
void SubtractSparseColumns(const double* xValues, const int* xRows, int xCount, SparseMatrix* m, int col,
                           double alpha, int fromRow);
// Column col replaced by the non-zero entries of a full column of dim2 values.
void IncludeExpandedColumnToSparseMatrix(SparseMatrix* m, const double* column, int col);
// Y += X S, for the columns of S and the rows of X.
void AddSparseMatrixProduct(SparseMatrix* X, SparseMatrix* S, SparseMatrix* Y);
// max over rows i of w[i] * sum over columns j of |a(i, j)| / w[j].
double MatrixNorm(SparseMatrix* m, const double* w);

// In-place LU with partial pivoting (lowest row on ties), sparse storage only: info 0, or
// the 1-based column at which it stopped (empty, structurally or numerically zero pivot
// column; n for a zero last diagonal). pivots are 0-based rows.
void SparseLUFactor(SparseMatrix* m, int* info);
// Solves A x = b with the factors of SparseLUFactor; b (dim1 entries) becomes x. Only
// after info 0: it divides by the diagonal without a test.
void SparseLUSolve(SparseMatrix* m, double* b);

// Diagnostics: prints "diff in the matrix\n" for each element that differs from the
// column-major square dense array.
void CompareSparseMatrixWithDense(SparseMatrix* m, const double* dense);
// 1 when the rows of every column are strictly ascending.
int CheckSparseMatrixRows(SparseMatrix* m);

// a - b, or 0 when it lies below 100 units in the last place of the larger magnitude.
double DiffOrZero(double a, double b);
// 1 when a + (a - b)/n == a.
int NegligibleDifference(double a, double b, int n);
// 1 when the masked pairs are equal in single precision (a null mask selects all).
int EqualAsFloats(const double* a, const double* b, const int* mask, int n);
// 1 when |a[i] - b[i]| <= 1e-6 |a[i]| + 1e-12 for the masked pairs (a null mask selects all).
int EqualWithinTolerance(const double* a, const double* b, const int* mask, int n);
