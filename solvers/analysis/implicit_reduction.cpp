#include "solvers/analysis/implicit_reduction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/linear/sparse_matrix.h"

namespace {

constexpr const char* kUnable = "\n\nUnable to complete linearization.\n";
constexpr const char* kIndexLimit = "Was not able to reduce implicit system.\n";
constexpr const char* kNothingMoved = "\n\nWas not able to reduce implicit system.\n";
constexpr int kIndexLimitAll = 6;
constexpr int kIndexLimitWithOutputs = 3;

// Process-wide scratch that only grows.
double* g_factors = nullptr;  // the multipliers of one elimination step (dense)
long g_factorSize = 0;
double* g_rowColumn = nullptr;  // a dense column for the row permutation and back substitution
int* g_inverse = nullptr;       // the inverse row permutation
long g_rowScratchSize = 0;

// DiffOrZero, written out for the inner loops of the dense elimination (without a branch,
// so that they vectorise): a - b, or 0 when it lies below 100 units in the last place of
// the larger magnitude. The unit in the last place is the power of two of the magnitude's
// exponent times 2^-52, at least the smallest subnormal. (At the largest finite magnitude
// DiffOrZero's step up reaches infinity and makes every difference negligible; here the
// unit stays finite.)
inline double Diff(double a, double b) {
    const double d = a - b;
    const double largest = std::max(std::fabs(a), std::fabs(b));
    uint64_t bits = 0;
    std::memcpy(&bits, &largest, sizeof bits);
    bits &= 0x7ff0000000000000ULL;
    double power = 0.0;
    std::memcpy(&power, &bits, sizeof power);
    const double ulp = std::max(power * 0x1p-52, 0x1p-1074);
    return d == 0.0 || !(std::fabs(d) < 100.0 * ulp) ? d : 0.0;
}

// Misuse that would read or write outside a matrix stops the run with a message.
bool Refuse(const char* operation, const char* what) {
    VexFprintf(stderr, "\n%s: %s.\n", operation, what);
    SystemExit(1);
    return false;
}

// The matrices of one reduction, with their sizes.
struct System {
    SparseMatrix* E;
    SparseMatrix* A;
    SparseMatrix* B;
    SparseMatrix** B1;
    SparseMatrix** B2;
    SparseMatrix** B3;
    SparseMatrix** D1;
    SparseMatrix** D2;
    SparseMatrix** D3;
    int n;
    int m;
    int p;
    int storage;
    // The input matrices that exist, B first.
    int Inputs(SparseMatrix* out[4]) const {
        int k = 0;
        for (SparseMatrix* x : {B, *B1, *B2, *B3})
            if (x != nullptr) out[k++] = x;
        return k;
    }
};

bool CheckArguments(const char* operation, int storage, int* index, SparseMatrix* E, SparseMatrix* A, SparseMatrix* B,
                    SparseMatrix* C, SparseMatrix** B1, SparseMatrix** B2, SparseMatrix** B3, SparseMatrix** D1,
                    SparseMatrix** D2, SparseMatrix** D3, System* s) {
    if (index == nullptr || E == nullptr || A == nullptr || B1 == nullptr || B2 == nullptr || B3 == nullptr ||
        D1 == nullptr || D2 == nullptr || D3 == nullptr)
        return Refuse(operation, "called without its matrices");
    const int n = E->dim1;
    if (E->dim2 != n || A->dim1 != n || A->dim2 != n) return Refuse(operation, "E and A must be square of one size");
    if (B != nullptr && B->dim2 != n) return Refuse(operation, "B must have a row per unknown");
    const char* wrongStorage = storage == 0 ? "needs dense matrices" : "needs sparse matrices";
    for (SparseMatrix* x : {E, A, B, *B1, *B2, *B3})
        if (x != nullptr && x->storage != storage) return Refuse(operation, wrongStorage);
    *s = System{E, A, B, B1, B2, B3, D1, D2, D3, n, B != nullptr ? B->dim1 : 0, C != nullptr ? C->dim2 : 0, storage};
    return true;
}

// The bookkeeping of one differentiation: the index counts it, and the matrices the moved
// input terms need are created. 1 to go on, 0 after the limit's messages, -1 when a
// matrix could not be made (no message).
int BeginDifferentiation(int* index, System& s) {
    const int k = *index;
    *index = k + 1;
    if (k >= kIndexLimitAll || (k >= kIndexLimitWithOutputs && s.m > 0 && s.p > 0)) {
        VexFprintf(stderr, "%s", kUnable);
        VexFprintf(stderr, "%s", kIndexLimit);
        return 0;
    }
    if (k < 3 && s.m > 0) {
        SparseMatrix** b = k == 0 ? s.B1 : k == 1 ? s.B2 : s.B3;
        SparseMatrix** d = k == 0 ? s.D1 : k == 1 ? s.D2 : s.D3;
        if (*b == nullptr && (*b = GetSparseMatrixPtr(s.m, s.n, s.storage)) == nullptr) return -1;
        if (s.p > 0 && *d == nullptr && (*d = GetSparseMatrixPtr(s.m, s.p, s.storage)) == nullptr) return -1;
    }
    return 1;
}

// An input term already at the third derivative would have to move to the fourth, which the
// explicit form does not hold: the reduction cannot be completed without losing it.
int ReportLostInputTerms() {
    VexFprintf(stderr, "%s", kUnable);
    VexFprintf(stderr, "%s", kIndexLimit);
    return 0;
}

int ReportNothingMoved() {
    VexFprintf(stderr, "%s", kUnable);
    VexFprintf(stderr, "%s", kNothingMoved);
    return 0;
}

bool GrowFactors(long need) {
    if (need <= g_factorSize) return true;
    VexFree(g_factors);
    g_factorSize = 0;
    g_factors = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(need)));
    if (g_factors == nullptr) {
        AllocFailure("DoFullPivoting");
        return false;
    }
    g_factorSize = need;
    return true;
}

bool GrowRowScratch(long need, const char* tag) {
    if (need <= g_rowScratchSize) return true;
    VexFree(g_rowColumn);
    VexFree(g_inverse);
    g_rowScratchSize = 0;
    g_rowColumn = static_cast<double*>(VexMalloc(sizeof(double) * static_cast<std::size_t>(need)));
    g_inverse = static_cast<int*>(VexMalloc(sizeof(int) * static_cast<std::size_t>(need)));
    if (g_rowColumn == nullptr || g_inverse == nullptr) {
        VexFree(g_rowColumn);
        VexFree(g_inverse);
        g_rowColumn = nullptr;
        g_inverse = nullptr;
        AllocFailure(tag);
        return false;
    }
    g_rowScratchSize = need;
    return true;
}

// ---- dense storage ----

inline double* Col(SparseMatrix* x, int c) { return x->denseValues + static_cast<std::size_t>(c) * x->dim2; }

void SwapDenseRows(SparseMatrix* x, int r1, int r2) {
    for (int c = 0; c < x->dim1; ++c) {
        double* col = Col(x, c);
        std::swap(col[r1], col[r2]);
    }
}

// The unknown standing at column c moves to column d and the other way round.
void ExchangePermutation(int* perm, int n, int c, int d) {
    int at = -1, bt = -1;
    for (int v = 0; v < n; ++v) {
        if (perm[v] == c) at = v;
        if (perm[v] == d) bt = v;
    }
    if (at >= 0 && bt >= 0) std::swap(perm[at], perm[bt]);
}

// Rows lo..hi of x (below i) minus their multiple of row i, the multipliers in f; a row
// whose multiplier is 0 keeps its value.
void EliminateDenseBelow(SparseMatrix* x, int i, int lo, int hi, const double* f, bool roundedToZero) {
    for (int c = 0; c < x->dim1; ++c) {
        double* col = Col(x, c);
        const double pivotRow = col[i];
        if (pivotRow == 0.0) continue;
        // Rows whose multiplier is 0 keep their value (selected rather than skipped, so
        // that the loops vectorise).
        if (roundedToZero) {
            for (int r = lo; r <= hi; ++r) {
                const double v = Diff(col[r], pivotRow * f[r]);
                col[r] = f[r] != 0.0 ? v : col[r];
            }
        } else {
            for (int r = lo; r <= hi; ++r) {
                const double v = col[r] - pivotRow * f[r];
                col[r] = f[r] != 0.0 ? v : col[r];
            }
        }
    }
}

// Row v of x becomes row perm[v], through scratch of the same size.
void UnpermuteDense(SparseMatrix* x, const int* perm, double* scratch) {
    const std::size_t total = static_cast<std::size_t>(x->dim1) * x->dim2;
    std::memcpy(scratch, x->denseValues, total * sizeof(double));
    for (int c = 0; c < x->dim1; ++c) {
        const double* from = scratch + static_cast<std::size_t>(c) * x->dim2;
        double* to = Col(x, c);
        for (int v = 0; v < x->dim2; ++v) to[v] = from[perm[v]];
    }
}

// The differentiation of rows i.. on dense storage. 1 to start again, 0 on failure.
int DifferentiateDense(int* index, System& s, int i) {
    const int ready = BeginDifferentiation(index, s);
    if (ready <= 0) return 0;
    const int n = s.n;
    const int* perm = s.E->pivots;
    bool moved = false;
    for (int v = 0; v < n; ++v) {
        double* a = Col(s.A, v);
        double* e = Col(s.E, perm[v]);
        for (int r = i; r < n; ++r) {
            if (a[r] != 0.0) moved = true;
            e[r] = -a[r];
            a[r] = 0.0;
        }
    }
    if (!moved) return ReportNothingMoved();
    SparseMatrix* b[4] = {s.B, *s.B1, *s.B2, *s.B3};
    if (b[3] != nullptr)
        for (int c = 0; c < s.m; ++c)
            for (int r = i; r < n; ++r)
                if (Col(b[3], c)[r] != 0.0) return ReportLostInputTerms();
    for (int c = 0; c < s.m; ++c) {
        for (int r = i; r < n; ++r) {
            for (int order = 3; order >= 1; --order)
                if (b[order] != nullptr) Col(b[order], c)[r] = b[order - 1] != nullptr ? Col(b[order - 1], c)[r] : 0.0;
            Col(b[0], c)[r] = 0.0;
        }
    }
    return 1;
}

// ---- sparse storage ----

// Position of the first entry of column c at or below row r.
inline int FirstAtOrBelow(const SparseMatrix* x, int c, int r) {
    const int* rows = x->columnRows[c];
    return static_cast<int>(std::lower_bound(rows, rows + x->columnCount[c], r) - rows);
}

// 1 when rows lo..hi may hold entries of column c (its first and last rows enclose them):
// most columns of a banded matrix are passed over at this test.
inline bool MayHold(const SparseMatrix* x, int c, int lo, int hi) {
    const int count = x->columnCount[c];
    return count > 0 && x->columnRows[c][0] <= hi && x->columnRows[c][count - 1] >= lo;
}

inline double SparseValue(const SparseMatrix* x, int c, int r) {
    if (!MayHold(x, c, r, r)) return 0.0;
    const int at = FirstAtOrBelow(x, c, r);
    return at < x->columnCount[c] && x->columnRows[c][at] == r ? x->columnValues[c][at] : 0.0;
}

inline bool Holds(const SparseMatrix* x, int c, int r) {
    if (!MayHold(x, c, r, r)) return false;
    const int at = FirstAtOrBelow(x, c, r);
    return at < x->columnCount[c] && x->columnRows[c][at] == r;
}

// Rows r1 < r2 interchanged in columns from.. of x; columns that hold neither are skipped.
void SwapSparseRows(SparseMatrix* x, int from, int r1, int r2) {
    for (int c = from; c < x->dim1; ++c)
        if (MayHold(x, c, r1, r2) && (Holds(x, c, r1) || Holds(x, c, r2))) InterchangeRowsInColumn(x, c, r1, r2);
}

void SwapSparseColumns(SparseMatrix* x, int c, int d) {
    std::swap(x->columnValues[c], x->columnValues[d]);
    std::swap(x->columnRows[c], x->columnRows[d]);
    std::swap(x->columnCount[c], x->columnCount[d]);
    std::swap(x->columnCapacity[c], x->columnCapacity[d]);
}

// The largest magnitude over the stored entries of x at rows and columns from i on,
// columns in ascending order and rows top down; the first largest wins. false when every
// such entry is zero (or there is none).
bool FindFullPivot(const SparseMatrix* x, int i, int* row, int* col) {
    double best = 0.0;
    for (int c = i; c < x->dim1; ++c) {
        const double* values = x->columnValues[c];
        const int* rows = x->columnRows[c];
        for (int e = FirstAtOrBelow(x, c, i); e < x->columnCount[c]; ++e) {
            const double v = std::fabs(values[e]);
            if (v > best) {
                best = v;
                *row = rows[e];
                *col = c;
            }
        }
    }
    return best > 0.0;
}

// The full pivot search of the sparse reduction: the pivot is brought to (i, i), its row
// interchanged in E's columns from i on and in every column of the others, its column with
// E's column i (and the permutation kept in E's pivots).
bool SparseFullPivot(SparseMatrix* E, int i, SparseMatrix* const* others, int otherCount) {
    int row = -1, col = -1;
    if (!FindFullPivot(E, i, &row, &col)) return false;
    if (row != i) {
        SwapSparseRows(E, i, i, row);
        for (int k = 0; k < otherCount; ++k) SwapSparseRows(others[k], 0, i, row);
    }
    if (col != i) {
        SwapSparseColumns(E, i, col);
        ExchangePermutation(E->pivots, E->dim1, i, col);
    }
    return true;
}

// Keeps the entries of column c above row r.
inline void TruncateColumn(SparseMatrix* x, int c, int r) { x->columnCount[c] = FirstAtOrBelow(x, c, r); }

// Appends entries (rows at or below every stored row) times factor; zeros are not kept.
bool AppendEntries(SparseMatrix* x, int c, const double* values, const int* rows, int count, double factor,
                   const char* tag) {
    const int have = x->columnCount[c];
    if (x->columnCapacity[c] < have + count) {
        const int capacity = have + count;
        double* v =
            static_cast<double*>(VexRealloc(x->columnValues[c], sizeof(double) * static_cast<std::size_t>(capacity)));
        if (v == nullptr) {
            AllocFailure(tag);
            return false;
        }
        x->columnValues[c] = v;
        int* r = static_cast<int*>(VexRealloc(x->columnRows[c], sizeof(int) * static_cast<std::size_t>(capacity)));
        if (r == nullptr) {
            AllocFailure(tag);
            return false;
        }
        x->columnRows[c] = r;
        x->columnCapacity[c] = capacity;
    }
    int k = have;
    for (int e = 0; e < count; ++e) {
        const double v = values[e] * factor;
        if (v == 0.0) continue;
        x->columnValues[c][k] = v;
        x->columnRows[c][k] = rows[e];
        ++k;
    }
    x->columnCount[c] = k;
    return true;
}

// Moves the entries of `from` at rows i.. onto `to` (whose entries there are dropped),
// times factor; counts whether a non-zero value moved.
bool MoveRows(SparseMatrix* from, int fromCol, SparseMatrix* to, int toCol, int i, double factor, bool* moved) {
    const int at = FirstAtOrBelow(from, fromCol, i);
    const int count = from->columnCount[fromCol] - at;
    for (int e = 0; e < count; ++e)
        if (from->columnValues[fromCol][at + e] != 0.0) *moved = true;
    TruncateColumn(to, toCol, i);
    if (!AppendEntries(to, toCol, from->columnValues[fromCol] + at, from->columnRows[fromCol] + at, count, factor,
                       "DoSparseRowOps"))
        return false;
    from->columnCount[fromCol] = at;
    return true;
}

int DifferentiateSparse(int* index, System& s, int i) {
    const int ready = BeginDifferentiation(index, s);
    if (ready <= 0) return 0;
    const int n = s.n;
    bool moved = false;
    for (int v = 0; v < n; ++v)
        if (!MoveRows(s.A, v, s.E, s.E->pivots[v], i, -1.0, &moved)) return 0;
    SparseMatrix* b[4] = {s.B, *s.B1, *s.B2, *s.B3};
    if (b[3] != nullptr)
        for (int c = 0; c < s.m; ++c)
            for (int e = FirstAtOrBelow(b[3], c, i); e < b[3]->columnCount[c]; ++e)
                if (b[3]->columnValues[c][e] != 0.0) return ReportLostInputTerms();
    // Each order moves one up; a target first loses its entries at these rows.
    for (int order = 3; order >= 1; --order) {
        if (b[order] == nullptr) continue;
        for (int c = 0; c < s.m; ++c)
            if (!MoveRows(b[order - 1], c, b[order], c, i, 1.0, &moved)) return 0;
    }
    if (!moved) return ReportNothingMoved();
    return 1;
}

// Back substitution of one column of x against the upper triangular E, on a dense column.
bool BackSubstituteSparse(SparseMatrix* E, SparseMatrix* x, int c, double* dense) {
    const int n = E->dim1;
    const int count = x->columnCount[c];
    if (count == 0) return true;
    std::fill(dense, dense + n, 0.0);
    for (int e = 0; e < count; ++e) dense[x->columnRows[c][e]] = x->columnValues[c][e];
    // A row the column does not hold (or holds as an exact zero) contributes nothing.
    for (int r = x->columnRows[c][count - 1]; r >= 0; --r) {
        if (dense[r] == 0.0) continue;
        const int ec = E->columnCount[r];
        if (ec == 0 || E->columnRows[r][ec - 1] != r) return false;
        const double x0 = dense[r] / E->columnValues[r][ec - 1];
        dense[r] = x0;
        for (int k = 0; k < ec - 1; ++k) dense[E->columnRows[r][k]] += -x0 * E->columnValues[r][k];
    }
    // Back into the column, with room for exactly its entries (fill-in makes the reduced
    // matrices dense as a rule).
    int entries = 0;
    for (int r = 0; r < n; ++r)
        if (dense[r] != 0.0) ++entries;
    if (x->columnCapacity[c] < entries) {
        double* v =
            static_cast<double*>(VexRealloc(x->columnValues[c], sizeof(double) * static_cast<std::size_t>(entries)));
        if (v == nullptr) {
            AllocFailure("DoSparseRowOps");
            return false;
        }
        x->columnValues[c] = v;
        int* rows = static_cast<int*>(VexRealloc(x->columnRows[c], sizeof(int) * static_cast<std::size_t>(entries)));
        if (rows == nullptr) {
            AllocFailure("DoSparseRowOps");
            return false;
        }
        x->columnRows[c] = rows;
        x->columnCapacity[c] = entries;
    }
    int k = 0;
    for (int r = 0; r < n; ++r) {
        if (dense[r] == 0.0) continue;
        x->columnValues[c][k] = dense[r];
        x->columnRows[c][k] = r;
        ++k;
    }
    x->columnCount[c] = k;
    return true;
}

}  // namespace

int DoFullPivoting(int* index, SparseMatrix* E, SparseMatrix* A, SparseMatrix* B, SparseMatrix* C, SparseMatrix* /*D*/,
                   SparseMatrix* /*Cp*/, SparseMatrix** B1, SparseMatrix** B2, SparseMatrix** B3, SparseMatrix** D1,
                   SparseMatrix** D2, SparseMatrix** D3) {
    System s{};
    if (!CheckArguments("DoFullPivoting", 0, index, E, A, B, C, B1, B2, B3, D1, D2, D3, &s)) return 0;
    const int n = s.n;
    int* perm = E->pivots;
    if (*index == 0)
        for (int v = 0; v < n; ++v) perm[v] = v;
    if (!GrowFactors(n)) return 0;
    double* f = g_factors;

    for (;;) {
        int rank = n;
        for (int i = 0; i < n; ++i) {
            // Full pivoting: column by column from i, top down; the first largest wins. A
            // column's largest magnitude is found first, its row only when it wins.
            double best = 0.0;
            int pr = -1, pc = -1;
            for (int c = i; c < n; ++c) {
                const double* col = Col(E, c);
                double largest = 0.0;
                for (int r = i; r < n; ++r) largest = std::max(largest, std::fabs(col[r]));
                if (!(largest > best)) continue;
                best = largest;
                pc = c;
                for (int r = i; r < n; ++r)
                    if (std::fabs(col[r]) == largest) {
                        pr = r;
                        break;
                    }
            }
            if (pr < 0) {
                rank = i;
                break;
            }
            SparseMatrix* inputs[4];
            const int inputCount = s.Inputs(inputs);
            if (pr != i) {
                SwapDenseRows(E, pr, i);
                SwapDenseRows(A, pr, i);
                for (int k = 0; k < inputCount; ++k) SwapDenseRows(inputs[k], pr, i);
            }
            if (pc != i) {
                std::swap_ranges(Col(E, pc), Col(E, pc) + n, Col(E, i));
                ExchangePermutation(perm, n, i, pc);
            }
            // The multipliers, and the rows lo..hi that have one.
            const double inverse = 1.0 / Col(E, i)[i];
            int lo = n, hi = -1;
            for (int r = i + 1; r < n; ++r) {
                f[r] = inverse * Col(E, i)[r];
                if (f[r] != 0.0) {
                    Col(E, i)[r] = 0.0;
                    lo = std::min(lo, r);
                    hi = r;
                }
            }
            if (hi < 0) continue;
            // Columns of E from i + 1 on; the pivot column is done.
            for (int c = i + 1; c < n; ++c) {
                double* col = Col(E, c);
                const double pivotRow = col[i];
                if (pivotRow == 0.0) continue;
                for (int r = lo; r <= hi; ++r) {
                    const double v = Diff(col[r], pivotRow * f[r]);
                    col[r] = f[r] != 0.0 ? v : col[r];
                }
            }
            EliminateDenseBelow(A, i, lo, hi, f, true);
            for (int k = 0; k < inputCount; ++k) EliminateDenseBelow(inputs[k], i, lo, hi, f, false);
        }
        if (rank == n) break;
        if (!DifferentiateDense(index, s, rank)) return 0;
    }

    // Back substitution: E becomes the identity.
    SparseMatrix* targets[5] = {A};
    SparseMatrix** inputs = targets + 1;
    const int inputCount = s.Inputs(inputs);
    for (int k = n - 1; k >= 0; --k) {
        double* ek = Col(E, k);
        const double e = ek[k];
        int lo = k, hi = -1;
        for (int r = 0; r < k; ++r) {
            f[r] = ek[r] / e;
            ek[r] = 0.0;
            if (f[r] != 0.0) {
                lo = std::min(lo, r);
                hi = r;
            }
        }
        for (int t = 0; t <= inputCount; ++t) {
            SparseMatrix* x = targets[t];
            for (int c = 0; c < x->dim1; ++c) {
                double* col = Col(x, c);
                const double pivotRow = col[k];
                if (pivotRow != 0.0)
                    for (int r = lo; r <= hi; ++r) {
                        const double v = col[r] - f[r] * pivotRow;
                        col[r] = f[r] != 0.0 ? v : col[r];
                    }
                col[k] = col[k] / e;
            }
        }
        ek[k] = 1.0;
    }
    // The unknowns back in their order: A through E's block, the inputs through n x m.
    UnpermuteDense(A, perm, E->denseValues);
    if (inputCount > 0) {
        double* scratch = static_cast<double*>(
            VexMalloc(sizeof(double) * static_cast<std::size_t>(n) * static_cast<std::size_t>(s.m)));
        if (scratch == nullptr) return 0;
        for (int k = 0; k < inputCount; ++k) UnpermuteDense(inputs[k], perm, scratch);
        VexFree(scratch);
    }
    return 1;
}

int DoSparseRowOps(int* index, SparseMatrix* E, SparseMatrix* A, SparseMatrix* B, SparseMatrix* C, SparseMatrix* /*D*/,
                   SparseMatrix* /*Cp*/, SparseMatrix** B1, SparseMatrix** B2, SparseMatrix** B3, SparseMatrix** D1,
                   SparseMatrix** D2, SparseMatrix** D3) {
    System s{};
    if (!CheckArguments("DoSparseRowOps", 1, index, E, A, B, C, B1, B2, B3, D1, D2, D3, &s)) return 0;
    const int n = s.n;
    int* perm = E->pivots;
    if (*index == 0)
        for (int v = 0; v < n; ++v) perm[v] = v;

    for (;;) {
        int rank = n;
        for (int i = 0; i < n; ++i) {
            SparseMatrix* others[5];
            others[0] = A;
            const int otherCount = 1 + s.Inputs(others + 1);
            if (!SparseFullPivot(E, i, others, otherCount)) {
                rank = i;
                break;
            }
            const int at = FirstAtOrBelow(E, i, i);
            if (at >= E->columnCount[i] || E->columnRows[i][at] != i) {
                VexFprintf(stderr, "A pivot has not been found in DoSparseRowOps\n");
                continue;
            }
            // The multipliers: the entries below the pivot over the pivot.
            double* values = E->columnValues[i];
            const int* rows = E->columnRows[i];
            const double scale = 1.0 / values[at];
            const int below = E->columnCount[i] - at - 1;
            for (int e = at + 1; e < E->columnCount[i]; ++e) values[e] *= scale;
            if (below > 0) {
                const double* mv = values + at + 1;
                const int* mr = rows + at + 1;
                for (int c = i + 1; c < n; ++c) {
                    const double h = SparseValue(E, c, i);
                    if (h != 0.0) SubtractSparseColumns(mv, mr, below, E, c, h, i + 1);
                }
                for (int c = 0; c < n; ++c) {
                    const double h = SparseValue(A, c, i);
                    if (h != 0.0) SubtractSparseColumns(mv, mr, below, A, c, h, i + 1);
                }
                for (int k = 1; k < otherCount; ++k) {
                    SparseMatrix* x = others[k];
                    for (int c = 0; c < x->dim1; ++c) {
                        const double h = SparseValue(x, c, i);
                        if (h != 0.0) AddSparseColumns(mv, mr, below, x, c, -h, i + 1);
                    }
                }
            }
            E->columnCount[i] = at + 1;
        }
        if (rank == n) break;
        if (!DifferentiateSparse(index, s, rank)) return 0;
    }

    if (!GrowRowScratch(n, "DoSparseRowOps")) return 0;
    SparseMatrix* targets[5] = {A};
    SparseMatrix** inputs = targets + 1;
    const int inputCount = s.Inputs(inputs);
    for (int t = 0; t <= inputCount; ++t) {
        SparseMatrix* x = targets[t];
        for (int c = 0; c < x->dim1; ++c) {
            if (!BackSubstituteSparse(E, x, c, g_rowColumn)) {
                VexFprintf(stderr, "%s", kUnable);
                VexFprintf(stderr, "%s", kIndexLimit);
                return 0;
            }
        }
    }
    SparseInterchangeRows(n, perm, A);
    for (int k = 0; k < inputCount; ++k) SparseInterchangeRows(n, perm, inputs[k]);
    return 1;
}

void SparseInterchangeRows(int dim, const int* perm, SparseMatrix* X) {
    if (X == nullptr || dim <= 0) return;
    if (X->dim2 != dim) {
        Refuse("SparseInterchangeRows", "the matrix must have dim rows");
        return;
    }
    if (!GrowRowScratch(dim, "SparseInterchangeRows")) return;
    int* inverse = g_inverse;
    std::fill(inverse, inverse + dim, -1);
    for (int r = 0; r < dim; ++r) {
        if (perm[r] < 0 || perm[r] >= dim || inverse[perm[r]] != -1) {
            Refuse("SparseInterchangeRows", "the rows are not a permutation");
            return;
        }
        inverse[perm[r]] = r;
    }
    double* column = g_rowColumn;
    for (int c = 0; c < X->dim1; ++c) {
        if (X->storage == 0) {
            double* col = Col(X, c);
            std::memcpy(column, col, sizeof(double) * static_cast<std::size_t>(dim));
            for (int r = 0; r < dim; ++r) col[r] = column[perm[r]];
            continue;
        }
        const int count = X->columnCount[c];
        int* rows = X->columnRows[c];
        double* values = X->columnValues[c];
        for (int e = 0; e < count; ++e) {
            rows[e] = inverse[rows[e]];
            column[rows[e]] = values[e];
        }
        std::sort(rows, rows + count);
        for (int e = 0; e < count; ++e) values[e] = column[rows[e]];
    }
}

int SparseEliminationRank(SparseMatrix* M) {
    if (M == nullptr) return 0;
    if (M->storage == 0) {
        Refuse("SparseEliminationRank", "needs a matrix in sparse storage");
        return 0;
    }
    const int n = M->dim1;
    if (M->dim2 != n) {
        Refuse("SparseEliminationRank", "needs a square matrix");
        return 0;
    }
    for (int v = 0; v < n; ++v) M->pivots[v] = v;
    for (int i = 0; i < n - 1; ++i) {
        int at = FirstAtOrBelow(M, i, i);
        int pivotAt = -1;
        double best = 0.0;
        for (int e = at; e < M->columnCount[i]; ++e) {
            const double v = std::fabs(M->columnValues[i][e]);
            if (v > best) {
                best = v;
                pivotAt = e;
            }
        }
        // Nothing usable at or below row i (stored zeros of a cancellation count as
        // nothing): a full search over the rest of the matrix.
        if (pivotAt < 0) {
            if (!SparseFullPivot(M, i, nullptr, 0)) return i;
            at = FirstAtOrBelow(M, i, i);
            pivotAt = at;
        }
        const int p = M->columnRows[i][pivotAt];
        if (p != i) {
            if (M->columnRows[i][at] == i)
                std::swap(M->columnValues[i][at], M->columnValues[i][pivotAt]);
            else
                InterchangeRowsInColumn(M, i, i, p);
        }
        double* values = M->columnValues[i];
        const double scale = -1.0 / values[at];
        for (int e = at + 1; e < M->columnCount[i]; ++e) values[e] *= scale;
        const int lastRow = std::max(i, p);
        for (int k = i + 1; k < n; ++k) {
            if (M->columnCount[k] == 0 || M->columnRows[k][0] > lastRow || M->columnRows[k][M->columnCount[k] - 1] < i)
                continue;
            const double h = p == i ? SparseValue(M, k, i) : InterchangeRowsInColumn(M, k, i, p);
            if (h != 0.0 || std::isnan(h))
                AddSparseColumns(M->columnValues[i] + at + 1, M->columnRows[i] + at + 1, M->columnCount[i] - at - 1, M,
                                 k, h, i + 1);
        }
    }
    if (n <= 0) return 0;
    return GetSparseMatrixElement(M, n - 1, n - 1) != 0.0 ? n : n - 1;
}
