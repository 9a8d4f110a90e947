/*
 * Computes row and column scale factors of a dense or sparse matrix in the manner of LAPACK's
 * equilibration, chooses from their spread whether to scale rows, columns, both or neither, and
 * applies that choice in place. The factors are made in two passes: r gets the row maxima and
 * FinishRows inverts them, then c gets the column maxima of the row-scaled matrix and
 * FinishColumns inverts those. Each sparse routine walks a column's stored rows and values, and
 * hands storage 0 to its dense counterpart. g_equilibration gates EquilibrateDenseMatrix and
 * ScaleByFactors. SparseConditionEstimate repeats dgeco's estimate over the sparse LU factors kept
 * in the matrix.
 */
#include "solvers/linear/equilibration.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

extern "C" {
double dlamch_(const char* cmach, std::size_t length);
int lsame_(const char* ca, const char* cb, std::size_t lengthA, std::size_t lengthB);
double dasum_(const int* n, const double* x, const int* incx);
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
}

namespace {

// Off at load; read only by EquilibrateDenseMatrix and ScaleByFactors.
int g_equilibration = 0;
const int kOne = 1;
// A row or column condition ratio below this calls for scaling.
const double kThreshold = 0.1;

// The trailing 1 is the hidden Fortran length of the one-character argument.
double SafeMinimum() { return dlamch_("S", 1); }
double Precision() { return dlamch_("P", 1); }

// lsame compares letters without regard to case, so 'b' counts as 'B'.
bool KindIs(const char* kind, char letter) { return lsame_(kind, &letter, 1, 1) != 0; }

double Dasum(int n, const double* x) { return dasum_(&n, x, &kOne); }
void Dscal(int n, double alpha, double* x) { dscal_(&n, &alpha, x, &kOne); }

// The second half of the factor computation, shared by both storages once r holds the
// row maxima and c the column maxima of the row-scaled matrix. Returns false with info
// set when a row (c == nullptr) or column is zero.
bool FinishRows(int m, double* r, double* rowcnd, double* amax, int* info) {
    // bignum is the reciprocal of smlnum, so the clamp below keeps every factor between the two.
    const double smlnum = SafeMinimum();
    const double bignum = 1.0 / smlnum;
    double rcmin = bignum, rcmax = 0.0;
    for (int i = 0; i < m; ++i) {
        rcmax = std::max(rcmax, r[i]);
        rcmin = std::min(rcmin, r[i]);
    }
    *amax = rcmax;
    // Only a zero minimum triggers the search for the first zero row, whose 1-based number goes to
    // info; r then still holds the raw maxima.
    if (rcmin == 0.0) {
        for (int i = 0; i < m; ++i) {
            if (r[i] == 0.0) {
                *info = i + 1;
                return false;
            }
        }
    }
    // Each factor is the clamped row maximum inverted, e.g. a maximum of 4 gives 0.25; rowcnd is
    // the smallest over the largest maximum, e.g. maxima 2 and 100 give 0.02.
    for (int i = 0; i < m; ++i) r[i] = 1.0 / std::min(std::max(r[i], smlnum), bignum);
    *rowcnd = std::max(rcmin, smlnum) / std::min(rcmax, bignum);
    return true;
}

void FinishColumns(int m, int n, double* c, double* colcnd, int* info) {
    const double smlnum = SafeMinimum();
    const double bignum = 1.0 / smlnum;
    double rcmin = bignum, rcmax = 0.0;
    for (int j = 0; j < n; ++j) {
        rcmin = std::min(rcmin, c[j]);
        rcmax = std::max(rcmax, c[j]);
    }
    // Columns are numbered after the rows, so a zero column j gives info m + j + 1.
    if (rcmin == 0.0) {
        for (int j = 0; j < n; ++j) {
            if (c[j] == 0.0) {
                *info = m + j + 1;
                return;
            }
        }
    }
    // Same inversion and clamping as for rows; colcnd is the column counterpart of rowcnd.
    for (int j = 0; j < n; ++j) c[j] = 1.0 / std::min(std::max(c[j], smlnum), bignum);
    *colcnd = std::max(rcmin, smlnum) / std::min(rcmax, bignum);
}

// Which scaling the condition numbers call for: 'N', 'R', 'C' or 'B'.
char ScalingKind(double rowcnd, double colcnd, double amax) {
    // An amax below small or above large forces row scaling even when rowcnd is good, because
    // entries near underflow or overflow need it.
    const double small = SafeMinimum() / Precision();
    const double large = 1.0 / small;
    // E.g. rowcnd 0.02 and colcnd 0.5 give 'R'; rowcnd 0.5, colcnd 0.05 and a moderate amax give
    // 'C'.
    if (rowcnd >= kThreshold && amax >= small && amax <= large) return colcnd >= kThreshold ? 'N' : 'C';
    return colcnd >= kThreshold ? 'R' : 'B';
}

void SetFlags(SparseMatrix* m, const char* kind) {
    // 'B' sets both flags; 'N' clears both.
    m->rowsScaled = KindIs(kind, 'R') || KindIs(kind, 'B') ? 1 : 0;
    m->columnsScaled = KindIs(kind, 'C') || KindIs(kind, 'B') ? 1 : 0;
}

}  // namespace

void SetEquilibration(int on) { g_equilibration = on; }

int IsEquilibrationOn() { return g_equilibration; }

void ComputeScaleFactors(int m, int n, const double* a, double* r, double* c, double* rowcnd, double* colcnd,
                         double* amax, int* info) {
    *info = 0;
    // Empty dimensions report no need to scale, and r and c are not written.
    if (m <= 0 || n <= 0) {
        *rowcnd = 1.0;
        *colcnd = 1.0;
        *amax = 0.0;
        return;
    }
    // ld is a size_t, so j * ld is computed in size_t rather than int.
    const std::size_t ld = static_cast<std::size_t>(m);
    std::fill(r, r + m, 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) r[i] = std::max(r[i], std::fabs(a[i + j * ld]));
    if (!FinishRows(m, r, rowcnd, amax, info)) return;
    std::fill(c, c + n, 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i) c[j] = std::max(c[j], std::fabs(a[i + j * ld]) * r[i]);
    FinishColumns(m, n, c, colcnd, info);
}

void ComputeSparseScaleFactors(SparseMatrix* s, double* r, double* c, double* rowcnd, double* colcnd, double* amax,
                               int* info) {
    *info = 0;
    if (s == nullptr || s->dim1 <= 0 || s->dim2 <= 0) {
        *rowcnd = 1.0;
        *colcnd = 1.0;
        *amax = 0.0;
        return;
    }
    if (s->storage == 0) {
        // Rows are dim2 and columns dim1 in both storages.
        ComputeScaleFactors(s->dim2, s->dim1, s->denseValues, r, c, rowcnd, colcnd, amax, info);
        return;
    }
    const int m = s->dim2, n = s->dim1;
    std::fill(r, r + m, 0.0);
    for (int j = 0; j < n; ++j)
        for (int e = 0; e < s->columnCount[j]; ++e) {
            // Each stored entry updates the maximum of its 0-based row taken from columnRows.
            double& ri = r[s->columnRows[j][e]];
            ri = std::max(ri, std::fabs(s->columnValues[j][e]));
        }
    if (!FinishRows(m, r, rowcnd, amax, info)) return;
    std::fill(c, c + n, 0.0);
    for (int j = 0; j < n; ++j)
        for (int e = 0; e < s->columnCount[j]; ++e)
            c[j] = std::max(c[j], std::fabs(s->columnValues[j][e]) * r[s->columnRows[j][e]]);
    FinishColumns(m, n, c, colcnd, info);
}

void ApplyScaleFactors(int m, int n, double* a, const double* r, const double* c, double rowcnd, double colcnd,
                       double amax, char* kind) {
    // Nothing to scale: kind 'N' and a untouched.
    if (m <= 0 || n <= 0) {
        *kind = 'N';
        return;
    }
    const std::size_t ld = static_cast<std::size_t>(m);
    *kind = ScalingKind(rowcnd, colcnd, amax);
    for (int j = 0; j < n; ++j) {
        const double cj = c[j];
        double* column = a + j * ld;
        switch (*kind) {
            case 'C':
                for (int i = 0; i < m; ++i) column[i] = cj * column[i];
                break;
            case 'R':
                for (int i = 0; i < m; ++i) column[i] = r[i] * column[i];
                break;
            case 'B':
                for (int i = 0; i < m; ++i) column[i] = cj * r[i] * column[i];
                break;
            default:
                return;
        }
    }
}

void ApplySparseScaleFactors(SparseMatrix* s, double rowcnd, double colcnd, double amax, char* kind) {
    if (s == nullptr || s->dim1 <= 0 || s->dim2 <= 0) {
        *kind = 'N';
        return;
    }
    if (s->storage == 0) {
        // The dense path uses the matrix's own factor arrays.
        ApplyScaleFactors(s->dim2, s->dim1, s->denseValues, s->rowScale, s->columnScale, rowcnd, colcnd, amax, kind);
        return;
    }
    *kind = ScalingKind(rowcnd, colcnd, amax);
    const double* r = s->rowScale;
    for (int j = 0; j < s->dim1; ++j) {
        const double cj = s->columnScale[j];
        double* values = s->columnValues[j];
        const int* rows = s->columnRows[j];
        const int count = s->columnCount[j];
        switch (*kind) {
            case 'C':
                for (int e = 0; e < count; ++e) values[e] = cj * values[e];
                break;
            case 'R':
                for (int e = 0; e < count; ++e) values[e] = r[rows[e]] * values[e];
                break;
            case 'B':
                for (int e = 0; e < count; ++e) values[e] = cj * r[rows[e]] * values[e];
                break;
            default:
                return;
        }
    }
}

void EquilibrateDenseMatrix(SparseMatrix* m) {
    // Nothing happens while the switch is off or for a null matrix.
    if (!g_equilibration || m == nullptr) return;
    double rowcnd = 1.0, colcnd = 1.0, amax = 0.0;
    int info = 0;
    char kind = 'N';
    // A sparse matrix handed here is scaled as the sparse path would scale it.
    ComputeSparseScaleFactors(m, m->rowScale, m->columnScale, &rowcnd, &colcnd, &amax, &info);
    // A zero row or column stops before any scaling, so matrix and flags stay as they were.
    if (info != 0) return;
    ApplySparseScaleFactors(m, rowcnd, colcnd, amax, &kind);
    // KindIs reads just the one character at kind.
    SetFlags(m, &kind);
}

// Both entry points share one body; the matrix's storage picks the path.
void EquilibrateSparseMatrix(SparseMatrix* m) { EquilibrateDenseMatrix(m); }

void ScaleByFactors(int n, double* v, const double* s) {
    if (!g_equilibration) return;
    // Elementwise product, in place.
    for (int i = 0; i < n; ++i) v[i] = v[i] * s[i];
}

void SparseConditionEstimate(SparseMatrix* m, double* rcond, double* z, int* info) {
    *info = 0;
    *rcond = 0.0;
    double anorm = 0.0;
    // Largest absolute column sum of the stored entries, taken before factorising overwrites them;
    // once a NaN sum is taken, later comparisons with it fail, so it stays and reaches rcond.
    if (m != nullptr && m->storage != 0) {
        for (int j = 0; j < m->dim1; ++j) {
            const double sum = Dasum(m->columnCount[j], m->columnValues[j]);
            if (std::isnan(sum) || sum > anorm) anorm = sum;
        }
    }
    SparseLUFactor(m, info);  // stops the run for a missing or dense matrix
    // A zero matrix, or factors that stop part way: the estimate of a singular matrix.
    if (m == nullptr || m->storage == 0 || anorm == 0.0 || *info != 0) return;
    const int n = m->dim1;

    // The diagonal of U for column k sits at diagonalPosition[k] among the factored column's
    // entries.
    auto diagonal = [&](int k) { return m->columnValues[k][m->diagonalPosition[k]]; };

    // Solve trans(U) w = e, choosing the signs of e to make w grow.
    double ek = 1.0;
    std::fill(z, z + n, 0.0);
    for (int k = 0; k < n; ++k) {
        const double akk = diagonal(k);
        if (z[k] != 0.0) ek = std::copysign(ek, -z[k]);
        if (std::fabs(ek - z[k]) > std::fabs(akk)) {
            const double s = std::fabs(akk) / std::fabs(ek - z[k]);
            Dscal(n, s, z);
            ek *= s;
        }
        double wk = ek - z[k];
        double wkm = -ek - z[k];
        double s = std::fabs(wk);
        double sm = std::fabs(wkm);
        if (akk != 0.0) {
            wk /= akk;
            wkm /= akk;
        } else {
            wk = 1.0;
            wkm = 1.0;
        }
        if (k + 1 < n) {
            for (int j = k + 1; j < n; ++j) {
                // U is stored by columns, so row k of U is read one element at a time.
                const double akj = GetSparseMatrixElement(m, k, j);
                sm += std::fabs(z[j] + wkm * akj);
                z[j] += wk * akj;
                s += std::fabs(z[j]);
            }
            if (s < sm) {
                const double t = wkm - wk;
                wk = wkm;
                for (int j = k + 1; j < n; ++j) z[j] += t * GetSparseMatrixElement(m, k, j);
            }
        }
        z[k] = wk;
    }
    Dscal(n, 1.0 / Dasum(n, z), z);

    // Solve trans(L) y = w.
    for (int k = n - 1; k >= 0; --k) {
        if (k < n - 1) {
            const double* values = m->columnValues[k];
            const int* rows = m->columnRows[k];
            double dot = 0.0;
            // Entries after diagonalPosition in column k are L's multipliers; this sum is the
            // sparse form of dgeco's Ddot.
            for (int e = m->diagonalPosition[k] + 1; e < m->columnCount[k]; ++e) dot += values[e] * z[rows[e]];
            z[k] += dot;
        }
        if (std::fabs(z[k]) > 1.0) Dscal(n, 1.0 / std::fabs(z[k]), z);
        // pivots holds 0-based rows here, used directly as indices into z.
        std::swap(z[k], z[m->pivots[k]]);
    }
    Dscal(n, 1.0 / Dasum(n, z), z);

    // Solve L v = y.
    double ynorm = 1.0;
    for (int k = 0; k < n; ++k) {
        // Swap first, then spread t down column k through L, as dgeco's L solve does.
        std::swap(z[k], z[m->pivots[k]]);
        const double t = z[k];
        if (k < n - 1) {
            const double* values = m->columnValues[k];
            const int* rows = m->columnRows[k];
            for (int e = m->diagonalPosition[k] + 1; e < m->columnCount[k]; ++e) z[rows[e]] += t * values[e];
        }
        if (std::fabs(z[k]) > 1.0) {
            const double s = 1.0 / std::fabs(z[k]);
            Dscal(n, s, z);
            ynorm *= s;
        }
    }
    double s = 1.0 / Dasum(n, z);
    Dscal(n, s, z);
    ynorm *= s;

    // Solve U z = v.
    for (int k = n - 1; k >= 0; --k) {
        const double akk = diagonal(k);
        if (std::fabs(z[k]) > std::fabs(akk)) {
            const double r = std::fabs(akk) / std::fabs(z[k]);
            Dscal(n, r, z);
            ynorm *= r;
        }
        if (akk != 0.0)
            z[k] /= akk;
        else
            z[k] = 1.0;
        const double t = -z[k];
        const double* values = m->columnValues[k];
        const int* rows = m->columnRows[k];
        // Entries before diagonalPosition are U's part of column k above the diagonal.
        for (int e = 0; e < m->diagonalPosition[k]; ++e) z[rows[e]] += t * values[e];
    }
    s = 1.0 / Dasum(n, z);
    Dscal(n, s, z);
    ynorm *= s;

    *rcond = ynorm / anorm;
}
