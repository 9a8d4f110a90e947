/*
 * Keeps a matrix of dim2 rows and dim1 columns either dense, column-major, or sparse as per-column
 * lists of row indices in strictly increasing order with their values. It offers element access,
 * row interchanges, column merges, products, a weighted norm, and an in-place LU factorisation
 * with partial pivoting and its solve. Every sparse routine relies on the sorted rows: lookups
 * stop at the first greater row, and inserts, merges and interchanges keep that order.
 * SparseLUFactor overwrites the matrix with multipliers below each pivot and U above, and
 * SparseLUSolve must only follow a factorisation that reported info 0. Scratch lists held at file
 * scope back the merges, the column expansion and the norm, so calls into them must not overlap.
 */
#include "solvers/linear/sparse_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"

namespace {

// A process-wide pair of scratch lists that only grows. Its contents need not survive a
// growth, so a larger pair replaces the old one instead of reallocating it.
struct ScratchPair {
    // values and rows are parallel arrays of size entries; size records the capacity only, not how
    // much a caller filled.
    double* values = nullptr;
    int* rows = nullptr;
    long size = 0;
};

// One pair per operation, so the add merge, the subtract merge and the column expansion each keep
// their own high-water capacity.
ScratchPair g_addScratch;
ScratchPair g_subtractScratch;
ScratchPair g_expandScratch;
// MatrixNorm's row sums, grown to the row count in the same replace-rather-than-reallocate way.
double* g_normScratch = nullptr;
long g_normScratchSize = 0;
// Counts calls to CompareSparseMatrixWithDense, including calls made without a matrix.
long g_compareCalls = 0;

void ReleaseScratch(ScratchPair& scratch) {
    VexFree(scratch.values);
    VexFree(scratch.rows);
    scratch = ScratchPair{};
}

// Room for `need` entries; on failure the pair is released, its size forgotten, and the
// failure reported under the operation's name.
bool EnsureScratch(ScratchPair& scratch, long need, const char* tag) {
    if (need <= scratch.size) return true;
    // The old contents are dropped before allocating, so a caller must refill the pair after any
    // call that may grow it.
    ReleaseScratch(scratch);
    scratch.values = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(need)));
    scratch.rows = static_cast<int*>(VexMalloc(sizeof(int) * static_cast<std::size_t>(need)));
    if (scratch.values == nullptr || scratch.rows == nullptr) {
        ReleaseScratch(scratch);
        AllocFailure(tag);
        return false;
    }
    scratch.size = need;
    return true;
}

// Both arrays of a column to `capacity` entries. A failure after the first array grew
// leaves that array longer than the recorded capacity, which is harmless.
bool GrowColumn(SparseMatrix* m, int col, int capacity, const char* tag) {
    // The capacity is recorded only after both arrays succeed, so on failure columnCapacity keeps
    // its old value.
    double* values = static_cast<double*>(
        VexRealloc(m->columnValues[col], sizeof(double) * static_cast<std::size_t>(capacity)));
    if (values != nullptr) {
        m->columnValues[col] = values;
        int* rows =
            static_cast<int*>(VexRealloc(m->columnRows[col], sizeof(int) * static_cast<std::size_t>(capacity)));
        if (rows != nullptr) {
            m->columnRows[col] = rows;
            m->columnCapacity[col] = capacity;
            return true;
        }
    }
    AllocFailure(tag);
    return false;
}

// A misuse that would read or write outside the matrix stops the run with a message
// naming the operation, rather than touching memory that is not the matrix's.
bool ValidMatrix(SparseMatrix* m, const char* operation) {
    if (m != nullptr) return true;
    VexFprintf(stderr, "\n%s called without a matrix.\n", operation);
    SystemExit(1);
    return false;
}

// Rows are checked against dim2 and columns against dim1: throughout this file dim1 counts columns
// and dim2 rows.
bool ValidElement(SparseMatrix* m, int row, int col, const char* operation) {
    if (!ValidMatrix(m, operation)) return false;
    if (row >= 0 && row < m->dim2 && col >= 0 && col < m->dim1) return true;
    VexFprintf(stderr, "\n%s: element (%d, %d) is outside the matrix of %d rows and %d columns.\n", operation, row,
               col, m->dim2, m->dim1);
    SystemExit(1);
    return false;
}

bool ValidColumn(SparseMatrix* m, int col, const char* operation) {
    if (!ValidMatrix(m, operation)) return false;
    if (col >= 0 && col < m->dim1) return true;
    VexFprintf(stderr, "\n%s: column %d is outside the matrix of %d columns.\n", operation, col, m->dim1);
    SystemExit(1);
    return false;
}

bool SparseStorage(SparseMatrix* m, const char* operation) {
    if (!ValidMatrix(m, operation)) return false;
    if (m->storage != 0) return true;
    VexFprintf(stderr, "\n%s needs a matrix in sparse storage; this one is dense.\n", operation);
    SystemExit(1);
    return false;
}

// Column-major with a leading dimension of dim2: element (2, 1) of a 3-row matrix sits at 1 * 3 +
// 2 = 5.
double& DenseAt(SparseMatrix* m, int row, int col) {
    return m->denseValues[static_cast<std::size_t>(col) * static_cast<std::size_t>(m->dim2) + row];
}

// Position of row in a sparse column, or -1.
int FindRow(const SparseMatrix* m, int col, int row) {
    const int* rows = m->columnRows[col];
    const int count = m->columnCount[col];
    for (int i = 0; i < count; ++i) {
        if (rows[i] == row) return i;
        // Rows are sorted ascending, so passing a greater row proves the wanted one is absent.
        if (rows[i] > row) break;
    }
    return -1;
}

}  // namespace

// A non-positive size gives nullptr without an allocation-failure report. Sparse columns start
// with no arrays and capacity 0, so the first insert into a column grows it.
SparseMatrix* GetSparseMatrixPtr(int dim1, int dim2, int sparse) {
    if (dim1 <= 0 || dim2 <= 0) return nullptr;
    SparseMatrix* m = static_cast<SparseMatrix*>(VexCalloc(1, sizeof(SparseMatrix)));
    if (m == nullptr) {
        AllocFailure("GetSparseMatrixPtr");
        return nullptr;
    }
    // Every other operation takes any non-zero storage for sparse; a dense matrix made
    // for another value than 0 or 1 must read as dense there too.
    m->storage = sparse == 1 ? 1 : 0;
    m->dim1 = dim1;
    m->dim2 = dim2;
    const std::size_t columns = static_cast<std::size_t>(dim1);
    bool ok = true;
    if (sparse == 1) {
        m->columnCount = static_cast<int*>(VexCalloc(columns, sizeof(int)));
        m->columnCapacity = static_cast<int*>(VexCalloc(columns, sizeof(int)));
        m->diagonalPosition = static_cast<int*>(VexCalloc(columns, sizeof(int)));
        m->columnValues = static_cast<double**>(VexCalloc(columns, sizeof(double*)));
        m->columnRows = static_cast<int**>(VexCalloc(columns, sizeof(int*)));
        ok = m->columnCount != nullptr && m->columnCapacity != nullptr && m->diagonalPosition != nullptr &&
             m->columnValues != nullptr && m->columnRows != nullptr;
    } else {
        m->denseValues = static_cast<double*>(VexCalloc(columns * static_cast<std::size_t>(dim2), sizeof(double)));
        ok = m->denseValues != nullptr;
    }
    // Pivots and column scales take one entry per column, row scales one per row, whichever
    // storage is used.
    m->pivots = static_cast<int*>(VexCalloc(columns, sizeof(int)));
    m->rowScale = static_cast<double*>(VexCalloc(static_cast<std::size_t>(dim2), sizeof(double)));
    m->columnScale = static_cast<double*>(VexCalloc(columns, sizeof(double)));
    if (!ok || m->pivots == nullptr || m->rowScale == nullptr || m->columnScale == nullptr) {
        FreeSparseMatrix(m);
        AllocFailure("GetSparseMatrixPtr");
        return nullptr;
    }
    return m;
}

void FreeSparseMatrix(SparseMatrix* m) {
    if (m == nullptr) return;
    VexFree(m->pivots);
    VexFree(m->rowScale);
    VexFree(m->columnScale);
    // Column lists exist only for storage 1, the one value GetSparseMatrixPtr gives a sparse
    // matrix.
    if (m->storage == 1) {
        VexFree(m->columnCount);
        VexFree(m->columnCapacity);
        VexFree(m->diagonalPosition);
        // GrowColumn grows the rows array only after the values array, so a column with null
        // values never obtained a rows array and is skipped.
        if (m->columnValues != nullptr && m->columnRows != nullptr) {
            for (int c = 0; c < m->dim1; ++c) {
                if (m->columnValues[c] == nullptr) continue;
                VexFree(m->columnValues[c]);
                VexFree(m->columnRows[c]);
            }
        }
        VexFree(m->columnValues);
        VexFree(m->columnRows);
    } else {
        VexFree(m->denseValues);
    }
    VexFree(m);
}

void ClearSparseMatrix(SparseMatrix* m) {
    if (!ValidMatrix(m, "ClearSparseMatrix")) return;
    if (m->storage != 0) {
        // Sparse columns keep their arrays and capacity and only their counts drop to zero;
        // pivots, scales and diagonal positions are left unchanged.
        std::fill(m->columnCount, m->columnCount + m->dim1, 0);
    } else {
        std::fill(m->denseValues, m->denseValues + static_cast<std::size_t>(m->dim1) * m->dim2, 0.0);
    }
}

double GetSparseMatrixElement(SparseMatrix* m, int row, int col) {
    if (!ValidElement(m, row, col, "GetSparseMatrixElement")) return 0.0;
    if (m->storage == 0) return DenseAt(m, row, col);
    const int at = FindRow(m, col, row);
    return at < 0 ? 0.0 : m->columnValues[col][at];
}

int SetSparseMatrixElement(SparseMatrix* m, int row, int col, double value) {
    if (!ValidElement(m, row, col, "SetSparseMatrixElement")) return 0;
    if (m->storage == 0) {
        DenseAt(m, row, col) = value;
        return 0;
    }
    // at stops at the first stored row not below row, the insertion point that keeps the column
    // sorted.
    const int count = m->columnCount[col];
    int at = 0;
    while (at < count && m->columnRows[col][at] < row) ++at;
    const bool stored = at < count && m->columnRows[col][at] == row;
    if (value != 0.0) {  // NaN included
        if (stored) {
            m->columnValues[col][at] = value;
            return 0;
        }
        // Capacity grows by exactly one entry here, so each insert into a full column reallocates.
        if (m->columnCapacity[col] < count + 1 && !GrowColumn(m, col, count + 1, "SetSparseMatrixElement")) return 0;
        double* values = m->columnValues[col];
        int* rows = m->columnRows[col];
        // Shifts the count - at entries from at onwards up one place; when at == count nothing
        // moves.
        std::memmove(values + at + 1, values + at, sizeof(double) * static_cast<std::size_t>(count - at));
        std::memmove(rows + at + 1, rows + at, sizeof(int) * static_cast<std::size_t>(count - at));
        values[at] = value;
        rows[at] = row;
        m->columnCount[col] = count + 1;
    } else if (stored) {
        double* values = m->columnValues[col];
        int* rows = m->columnRows[col];
        std::memmove(values + at, values + at + 1, sizeof(double) * static_cast<std::size_t>(count - at - 1));
        std::memmove(rows + at, rows + at + 1, sizeof(int) * static_cast<std::size_t>(count - at - 1));
        m->columnCount[col] = count - 1;
    }
    // Every path returns 0, including a failed growth that leaves the column unchanged.
    return 0;
}

// Exchanges the entries of rows row1 and row2 in one column and returns what row1 holds
// afterwards, 0 when it is now absent.
double InterchangeRowsInColumn(SparseMatrix* m, int col, int row1, int row2) {
    if (!ValidElement(m, row1, col, "InterchangeRowsInColumn") ||
        !ValidElement(m, row2, col, "InterchangeRowsInColumn"))
        return 0.0;
    if (m->storage == 0) {
        std::swap(DenseAt(m, row1, col), DenseAt(m, row2, col));
        return DenseAt(m, row1, col);
    }
    if (row1 == row2) return GetSparseMatrixElement(m, row1, col);
    if (row1 > row2) {
        // The exchange is symmetric; the result is still what row1 holds afterwards.
        InterchangeRowsInColumn(m, col, row2, row1);
        return GetSparseMatrixElement(m, row1, col);
    }
    const int count = m->columnCount[col];
    if (count == 0) return 0.0;
    double* values = m->columnValues[col];
    int* rows = m->columnRows[col];
    int p1 = 0;
    while (p1 < count && rows[p1] < row1) ++p1;
    const bool has1 = p1 < count && rows[p1] == row1;
    if (p1 == count) p1 = count - 1;  // row1 beyond every stored row: so is row2
    int p2 = p1;
    while (p2 < count && rows[p2] < row2) ++p2;
    const bool has2 = p2 < count && rows[p2] == row2;
    if (has1 && has2) {
        std::swap(values[p1], values[p2]);
        return values[p1];
    }
    if (has2) {
        // Row2's entry becomes row1's and moves up to row1's place.
        const double v = values[p2];
        // Example: rows {1, 4, 6}, row1 = 3, row2 = 6: p1 = 1, p2 = 2; row 4 shifts up to slot 2
        // and slot 1 becomes row 3, giving {1, 3, 4}.
        std::memmove(values + p1 + 1, values + p1, sizeof(double) * static_cast<std::size_t>(p2 - p1));
        std::memmove(rows + p1 + 1, rows + p1, sizeof(int) * static_cast<std::size_t>(p2 - p1));
        values[p1] = v;
        rows[p1] = row1;
        return v;
    }
    if (has1) {
        // Row1's entry becomes row2's and moves down to just before the first greater row.
        const double v = values[p1];
        // p2 is the first row above row2, so to = p2 - 1 is the last slot below it. Example: rows
        // {2, 4, 7}, row1 = 2, row2 = 5: p1 = 0, p2 = 2, to = 1, giving {4, 5, 7}.
        const int to = p2 - 1;
        std::memmove(values + p1, values + p1 + 1, sizeof(double) * static_cast<std::size_t>(to - p1));
        std::memmove(rows + p1, rows + p1 + 1, sizeof(int) * static_cast<std::size_t>(to - p1));
        values[to] = v;
        rows[to] = row2;
        return 0.0;
    }
    // Neither row is stored, so there is nothing to move.
    return 0.0;
}

// dst receives dim1 * dim2 values in the dense storage's column-major layout, with unstored
// elements zero.
void CopySparseMatrixToDense(SparseMatrix* m, double* dst) {
    if (!ValidMatrix(m, "CopySparseMatrixToDense")) return;
    const std::size_t total = static_cast<std::size_t>(m->dim1) * static_cast<std::size_t>(m->dim2);
    if (m->storage == 0) {
        std::memcpy(dst, m->denseValues, sizeof(double) * total);
        return;
    }
    std::fill(dst, dst + total, 0.0);
    for (int c = 0; c < m->dim1; ++c)
        for (int i = 0; i < m->columnCount[c]; ++i)
            dst[static_cast<std::size_t>(c) * m->dim2 + m->columnRows[c][i]] = m->columnValues[c][i];
}

// x has dim1 entries and y dim2; y is cleared before x is read, so the two must not overlap.
void SparseMatrixVectorProduct(SparseMatrix* m, const double* x, double* y) {
    if (!ValidMatrix(m, "SparseMatrixVectorProduct")) return;
    std::fill(y, y + m->dim2, 0.0);
    for (int c = 0; c < m->dim1; ++c) {
        if (m->storage == 0) {
            // Only non-zero elements count, as only they are stored in sparse storage.
            for (int r = 0; r < m->dim2; ++r) {
                const double v = DenseAt(m, r, c);
                if (v != 0.0) y[r] += v * x[c];
            }
        } else {
            const double* values = m->columnValues[c];
            const int* rows = m->columnRows[c];
            for (int i = 0; i < m->columnCount[c]; ++i) y[rows[i]] += values[i] * x[c];
        }
    }
}

namespace {

// The merge shared by the adding and subtracting column combinations.
void CombineColumns(const double* xValues, const int* xRows, int xCount, SparseMatrix* m, int col, double alpha,
                    int fromRow, bool subtract) {
    const char* tag = subtract ? "SubtractSparseColumns" : "AddSparseColumns";
    if (!ValidColumn(m, col, tag)) return;
    if (xCount < 0) xCount = 0;
    if (m->storage == 0) {
        for (int i = 0; i < xCount; ++i) {
            const int r = xRows[i];
            if (r < fromRow || r < 0 || r >= m->dim2) continue;
            double& a = DenseAt(m, r, col);
            a = subtract ? DiffOrZero(a, alpha * xValues[i]) : a + alpha * xValues[i];
        }
        return;
    }
    // The sparse path rebuilds the column from fromRow on as a sorted merge of its stored entries
    // with alpha times x, whose rows must also ascend; stored rows below fromRow stay and x's rows
    // below fromRow are ignored.
    const int count = m->columnCount[col];
    ScratchPair& scratch = subtract ? g_subtractScratch : g_addScratch;
    // Room as the operation's own rule gives it, and never less than the merge can yield.
    long need = subtract ? m->dim2 : std::max({m->dim1, m->dim2, xCount});
    need = std::max(need, static_cast<long>(count) + xCount);
    if (!EnsureScratch(scratch, need, tag)) return;

    const double* values = m->columnValues[col];
    const int* rows = m->columnRows[col];
    // kept counts the stored entries with rows below fromRow; they are neither read by the merge
    // nor moved.
    int kept = 0;
    while (kept < count && rows[kept] < fromRow) ++kept;
    int xi = 0;
    while (xi < xCount && xRows[xi] < fromRow) ++xi;
    int i = kept;
    long n = 0;
    auto collect = [&](int row, double v) {
        // Subtraction drops results that DiffOrZero rounds to zero, so cancelled entries leave the
        // column; addition keeps exact zeros.
        if (subtract && v == 0.0) return;
        scratch.values[n] = v;
        scratch.rows[n] = row;
        ++n;
    };
    // Example: stored rows {1, 3, 5} with values a, b, c, x rows {0, 3, 4}, fromRow 2: kept = 1
    // and x's row 0 is skipped; the merge yields row 3 b + alpha xValues[1], row 4 alpha
    // xValues[2], row 5 c, so newCount = 4.
    while (i < count || xi < xCount) {
        if (xi >= xCount || (i < count && rows[i] < xRows[xi])) {
            collect(rows[i], values[i]);
            ++i;
        } else if (i >= count || xRows[xi] < rows[i]) {
            const double ax = alpha * xValues[xi];
            collect(xRows[xi], subtract ? DiffOrZero(0.0, ax) : ax);
            ++xi;
        } else {
            const double ax = alpha * xValues[xi];
            collect(rows[i], subtract ? DiffOrZero(values[i], ax) : values[i] + ax);
            ++i;
            ++xi;
        }
    }
    const int newCount = kept + static_cast<int>(n);
    // The result sits in scratch, so it may overwrite the entries it was merged from; ten spare
    // entries spare a reallocation on the next small growth.
    if (m->columnCapacity[col] < newCount && !GrowColumn(m, col, newCount + 10, tag)) return;
    if (n > 0) {
        std::memcpy(m->columnValues[col] + kept, scratch.values, sizeof(double) * static_cast<std::size_t>(n));
        std::memcpy(m->columnRows[col] + kept, scratch.rows, sizeof(int) * static_cast<std::size_t>(n));
    }
    m->columnCount[col] = newCount;
}

}  // namespace

// Column col += alpha x for rows from fromRow on; x lists xCount entries with ascending rows.
void AddSparseColumns(const double* xValues, const int* xRows, int xCount, SparseMatrix* m, int col, double alpha,
                      int fromRow) {
    CombineColumns(xValues, xRows, xCount, m, col, alpha, fromRow, false);
}

// Column col -= alpha x for rows from fromRow on; differences within rounding noise are removed
// rather than stored.
void SubtractSparseColumns(const double* xValues, const int* xRows, int xCount, SparseMatrix* m, int col,
                           double alpha, int fromRow) {
    CombineColumns(xValues, xRows, xCount, m, col, alpha, fromRow, true);
}

// Replaces column col with a full column of dim2 values, storing only the non-zero ones in row
// order.
void IncludeExpandedColumnToSparseMatrix(SparseMatrix* m, const double* column, int col) {
    const char* tag = "IncludeExpandedColumnToSparseMatrix";
    if (!ValidColumn(m, col, tag)) return;
    if (m->storage == 0) {
        std::memcpy(&DenseAt(m, 0, col), column, sizeof(double) * static_cast<std::size_t>(m->dim2));
        return;
    }
    if (!EnsureScratch(g_expandScratch, m->dim2, tag)) return;
    int n = 0;
    for (int r = 0; r < m->dim2; ++r) {
        if (column[r] == 0.0) continue;  // NaN is kept
        g_expandScratch.values[n] = column[r];
        g_expandScratch.rows[n] = r;
        ++n;
    }
    // Twice the non-zero count is reserved; if that fails the scratch is released and the column
    // keeps its old contents.
    if (m->columnCapacity[col] < n && !GrowColumn(m, col, 2 * n, tag)) {
        ReleaseScratch(g_expandScratch);
        return;
    }
    if (n > 0) {
        std::memcpy(m->columnValues[col], g_expandScratch.values, sizeof(double) * static_cast<std::size_t>(n));
        std::memcpy(m->columnRows[col], g_expandScratch.rows, sizeof(int) * static_cast<std::size_t>(n));
    }
    m->columnCount[col] = n;
}

// Y += X S: Y(j, i) gains the sum over k of X(j, k) S(k, i), so X needs as many columns as S has
// rows, and Y needs X's rows and S's columns.
void AddSparseMatrixProduct(SparseMatrix* X, SparseMatrix* S, SparseMatrix* Y) {
    if (!ValidMatrix(X, "AddSparseMatrixProduct") || !ValidMatrix(S, "AddSparseMatrixProduct") ||
        !ValidMatrix(Y, "AddSparseMatrixProduct"))
        return;
    for (int i = 0; i < S->dim1; ++i) {
        for (int j = 0; j < X->dim2; ++j) {
            double sum = 0.0;
            if (S->storage == 0) {
                for (int k = 0; k < S->dim2; ++k) {
                    const double v = DenseAt(S, k, i);
                    if (v != 0.0) sum += GetSparseMatrixElement(X, j, k) * v;
                }
            } else {
                for (int e = 0; e < S->columnCount[i]; ++e)
                    sum += GetSparseMatrixElement(X, j, S->columnRows[i][e]) * S->columnValues[i][e];
            }
            // Y is updated through Get and Set, so a sum that brings an element to exactly zero
            // removes it from sparse storage.
            SetSparseMatrixElement(Y, j, i, GetSparseMatrixElement(Y, j, i) + sum);
        }
    }
}

// Returns the largest over rows i of w(i) times the sum over j of |m(i, j)| / w(j). Example: rows
// (1, -2) and (0, 3), w = (1, 2): sums 2 and 1.5, scaled to 2 and 3, giving 3.
double MatrixNorm(SparseMatrix* m, const double* w) {
    if (!ValidMatrix(m, "MatrixNorm")) return 0.0;
    if (m->dim2 > g_normScratchSize) {
        VexFree(g_normScratch);
        // The size is forgotten before allocating, so a failed allocation leaves no stale size
        // paired with the freed array.
        g_normScratchSize = 0;
        g_normScratch = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(m->dim2)));
        if (g_normScratch == nullptr) {
            AllocFailure("MatrixNorm");
            return 0.0;
        }
        g_normScratchSize = m->dim2;
    }
    double* s = g_normScratch;
    std::fill(s, s + m->dim2, 0.0);
    for (int j = 0; j < m->dim1; ++j) {
        if (m->storage == 0) {
            for (int i = 0; i < m->dim2; ++i) {
                const double v = DenseAt(m, i, j);
                if (v != 0.0) s[i] += std::fabs(v) * (1.0 / w[j]);
            }
        } else {
            for (int e = 0; e < m->columnCount[j]; ++e)
                s[m->columnRows[j][e]] += std::fabs(m->columnValues[j][e]) * (1.0 / w[j]);
        }
    }
    double norm = 0.0;
    for (int i = 0; i < m->dim2; ++i) {
        s[i] *= w[i];
        norm = std::max(norm, s[i]);
    }
    return norm;
}

// Column-wise Gaussian elimination with partial pivoting, in place: per column k it moves the
// largest entry at or below row k to row k, stores negated multipliers below it and adds their
// multiples into later columns. info is 0 on success or the 1-based column whose pivot is missing
// or zero, and the matrix is then partly factored.
void SparseLUFactor(SparseMatrix* m, int* info) {
    *info = 0;
    if (!SparseStorage(m, "SparseLUFactor")) {
        *info = 1;
        return;
    }
    const int n = m->dim1;
    if (m->dim2 != n) {
        *info = 1;
        VexFprintf(stderr, "\nSparseLUFactor needs a square matrix; this one has %d rows and %d columns.\n", m->dim2,
                   m->dim1);
        SystemExit(1);
        return;
    }
    for (int k = 0; k < n - 1; ++k) {
        const int count = m->columnCount[k];
        if (count == 0) {
            *info = k + 1;
            return;
        }
        const int* rows = m->columnRows[k];
        // diag is the first stored row at or below k; diagonalPosition keeps it for the solve, and
        // after the exchange that slot holds the pivot.
        int diag = 0;
        while (diag < count && rows[diag] < k) ++diag;
        // No entry at or below row k, so the column is zero there and the matrix singular.
        if (diag == count) {
            *info = k + 1;
            return;
        }
        m->diagonalPosition[k] = diag;
        int pivotAt = diag;
        double largest = std::fabs(m->columnValues[k][diag]);
        for (int i = diag + 1; i < count; ++i) {
            const double magnitude = std::fabs(m->columnValues[k][i]);
            if (magnitude > largest) {
                largest = magnitude;
                pivotAt = i;
            }
        }
        // A pivot that cancelled to an exact zero (a stored zero left by the column
        // combinations) makes the matrix as singular as an empty column does.
        if (largest == 0.0) {
            *info = k + 1;
            return;
        }
        const int p = rows[pivotAt];
        m->pivots[k] = p;
        // If row k is stored only the two values swap; otherwise row p's entry moves into slot
        // diag and takes row k.
        if (p != k) {
            if (rows[diag] == k)
                std::swap(m->columnValues[k][diag], m->columnValues[k][pivotAt]);
            else
                InterchangeRowsInColumn(m, k, k, p);
        }
        double* values = m->columnValues[k];
        // Multipliers are stored negated, so the updates below and the solve add rather than
        // subtract.
        const double scale = -1.0 / values[diag];
        for (int i = diag + 1; i < count; ++i) values[i] *= scale;
        const int lastRow = std::max(k, p);
        for (int j = k + 1; j < n; ++j) {
            // A column whose first stored row lies below both rows holds neither: its factor
            // is 0 and the interchange would change nothing.
            if (m->columnCount[j] == 0 || m->columnRows[j][0] > lastRow) continue;
            // t is the element left in row k of column j after the same row exchange, the U entry
            // that scales column k's multipliers.
            const double t = p == k ? GetSparseMatrixElement(m, k, j) : InterchangeRowsInColumn(m, j, k, p);
            // Starting at row k + 1 leaves column j's rows up to k, its U part, untouched while
            // rows below receive t times the multipliers.
            if (t != 0.0 || std::isnan(t))
                AddSparseColumns(m->columnValues[k], m->columnRows[k], m->columnCount[k], m, j, t, k + 1);
        }
    }
    // The last column has no elimination step; it only needs a non-zero (n - 1, n - 1) element.
    if (GetSparseMatrixElement(m, n - 1, n - 1) == 0.0) {
        *info = n;
        return;
    }
    m->pivots[n - 1] = n - 1;
    // Row n - 1 is the largest row index, so its non-zero diagonal is the column's last stored
    // entry.
    m->diagonalPosition[n - 1] = m->columnCount[n - 1] - 1;
}

// Solves A x = b in place after SparseLUFactor returned info 0; b has dim1 entries. The forward
// pass replays the exchanges in order and adds the negated multipliers; the backward pass divides
// by each pivot and eliminates upward through U.
void SparseLUSolve(SparseMatrix* m, double* b) {
    if (!SparseStorage(m, "SparseLUSolve")) return;
    const int n = m->dim1;
    for (int k = 0; k < n - 1; ++k) {
        const int p = m->pivots[k];
        const double t = b[p];
        if (p != k) {
            b[p] = b[k];
            b[k] = t;
        }
        const double* values = m->columnValues[k];
        const int* rows = m->columnRows[k];
        // Entries after diagonalPosition[k] are the multipliers; those before it belong to U.
        for (int i = m->diagonalPosition[k] + 1; i < m->columnCount[k]; ++i) b[rows[i]] += values[i] * t;
    }
    for (int k = n - 1; k >= 0; --k) {
        const double* values = m->columnValues[k];
        const int* rows = m->columnRows[k];
        const int diag = m->diagonalPosition[k];
        b[k] = b[k] / values[diag];
        const double t = -b[k];
        for (int i = 0; i < diag; ++i) b[rows[i]] += values[i] * t;
    }
}

// Compares a square matrix with a column-major array of dim1 * dim1 values, printing one line per
// mismatch; equality is exact, so a NaN always differs.
void CompareSparseMatrixWithDense(SparseMatrix* m, const double* dense) {
    ++g_compareCalls;
    if (!ValidMatrix(m, "CompareSparseMatrixWithDense")) return;
    const int n = m->dim1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (GetSparseMatrixElement(m, i, j) != dense[static_cast<std::size_t>(j) * n + i])
                VexFprintf(stderr, "diff in the matrix\n");
}

// Returns 1 when every sparse column has strictly increasing rows, the order lookups, inserts,
// merges and the factorisation rely on; a null or dense matrix passes.
int CheckSparseMatrixRows(SparseMatrix* m) {
    if (m == nullptr || m->storage == 0) return 1;
    for (int c = 0; c < m->dim1; ++c)
        for (int i = 1; i < m->columnCount[c]; ++i)
            if (!(m->columnRows[c][i - 1] < m->columnRows[c][i])) return 0;
    return 1;
}

// Returns a - b, or 0 when that difference is under 100 times the gap between the larger magnitude
// and NextAfter of it toward infinity: with that gap g, a difference of 50 g gives 0 and 150 g
// gives a - b.
double DiffOrZero(double a, double b) {
    const double d = a - b;
    if (d == 0.0) return d;
    const double largest = std::max(std::fabs(a), std::fabs(b));
    const double ulp = NextAfter(largest, INFINITY) - largest;
    return std::fabs(d) < 100.0 * ulp ? 0.0 : d;
}

// 1 when adding (a - b) / n to a leaves a unchanged in double arithmetic. Example: a = 1e16, b =
// 1e16 - 2: n = 4 adds 0.5, which rounds away, giving 1; n = 1 adds 2, giving 0.
int NegligibleDifference(double a, double b, int n) { return a + (a - b) / n == a ? 1 : 0; }

// 1 when every unmasked pair is equal after rounding to float; a null mask compares all n entries,
// and a NaN never matches.
int EqualAsFloats(const double* a, const double* b, const int* mask, int n) {
    for (int i = 0; i < n; ++i) {
        if (mask != nullptr && mask[i] == 0) continue;
        if (!(static_cast<float>(a[i]) == static_cast<float>(b[i]))) return 0;
    }
    return 1;
}

// Tolerance is 1e-6 of |a(i)| plus 1e-12. Example: a = 1000, b = 1000.0005: the gap 5e-4 is within
// 1e-3 + 1e-12, so they match; a NaN never does.
int EqualWithinTolerance(const double* a, const double* b, const int* mask, int n) {
    for (int i = 0; i < n; ++i) {
        if (mask != nullptr && mask[i] == 0) continue;
        if (!(std::fabs(a[i] - b[i]) <= 1e-6 * std::fabs(a[i]) + 1e-12)) return 0;
    }
    return 1;
}
