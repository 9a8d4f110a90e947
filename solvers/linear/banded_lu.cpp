/*
 * Banded LU factorisation with partial pivoting (dgbfa) and its solve (dgbsl) in the LINPACK band
 * layout over BLAS level-1 calls. Alongside are the roundoff constant and the message unit and
 * flag settings. dgbfa overwrites the band with negated L multipliers and U and records row
 * interchanges in ipvt. dgbsl must then receive the same array, widths and pivots. The message
 * unit and flag are process-wide statics read and set through ixsav.
 */
#include "solvers/linear/banded_lu.h"

#include <algorithm>
#include <cstdio>

#include "runtime/system/message_path.h"

extern "C" {
int idamax_(const int* n, const double* x, const int* incx);
void daxpy_(const int* n, const double* alpha, const double* x, const int* incx, double* y, const int* incy);
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
}

namespace {

const int kOne = 1;

// All four wrappers use unit stride.
int Idamax(int n, const double* x) { return idamax_(&n, x, &kOne); }
void Daxpy(int n, double alpha, const double* x, double* y) { daxpy_(&n, &alpha, x, &kOne, y, &kOne); }
void Dscal(int n, double alpha, double* x) { dscal_(&n, &alpha, x, &kOne); }
double Ddot(int n, const double* x, const double* y) { return ddot_(&n, x, &kOne, y, &kOne); }

double g_halfRoundoff = 0.0;  // 2^-53, the last value halved by d1mach
// -1 means not yet set; ixsav makes it 6 on the first query.
int g_messageUnit = -1;
int g_messageFlag = 1;

// The published routines index the band storage without checks; widths that do not fit
// the leading dimension would write outside the caller's array.
bool BandFits(const char* routine, int lda, int ml, int mu) {
    if (ml >= 0 && mu >= 0 && lda >= 2 * ml + mu + 1) return true;
    VexFprintf(stderr, "\n%s: band widths ML = %d and MU = %d need LDA >= 2*ML + MU + 1; LDA is %d.\n", routine, ml,
               mu, lda);
    return false;
}

}  // namespace

// The routines index as the published ones do: ABD(i, j) is abd[i + j * LDA] after the
// offsets below, with i and j from 1.
void dgbfa(double* abd0, int* lda, int* n, int* ml, int* mu, int* ipvt0, int* info) {
    const int LDA = *lda, N = *n, ML = *ml, MU = *mu;
    *info = 0;
    if (!BandFits("dgbfa", LDA, ML, MU)) {
        *info = -1;
        return;
    }
    if (N < 1) return;
    // The offsets make rows and columns 1-based: A(1, 1) is abd0[0].
    double* abd = abd0 - 1 - LDA;
    int* ipvt = ipvt0 - 1;
    auto A = [&](int i, int j) -> double& { return abd[i + static_cast<long>(j) * LDA]; };
    // Band row M holds the diagonal. The rows above it hold U, the ML rows below hold multipliers,
    // and the top ML rows hold fill-in from interchanges.
    const int M = ML + MU + 1;

    // Zero the initial fill-in columns.
    const int j0 = MU + 2;
    // For ML = 2, MU = 0, N = 5: M = 3 and only column 2 qualifies, so A(2, 2) is zeroed.
    const int j1 = std::min(N, M) - 1;
    for (int jz = j0; jz <= j1; ++jz)
        for (int i = M + 1 - jz; i <= ML; ++i) A(i, jz) = 0.0;
    int jz = j1;
    int ju = 0;

    for (int k = 1; k <= N - 1; ++k) {
        // Zero the next fill-in column.
        ++jz;
        if (jz <= N)
            for (int i = 1; i <= ML; ++i) A(i, jz) = 0.0;
        const int lm = std::min(ML, N - k);
        // l is the band row of the largest magnitude on or below the diagonal of column k. Idamax
        // counts from 1, hence + M - 1.
        int l = Idamax(lm + 1, &A(M, k)) + M - 1;
        // Converts the band row into a matrix row.
        ipvt[k] = l + k - M;
        // A zero pivot means the column is already triangular.
        if (A(l, k) == 0.0) {
            *info = k;
            continue;
        }
        if (l != M) std::swap(A(l, k), A(M, k));
        // Negated multipliers let dgbsl apply them with additions.
        Dscal(lm, -1.0 / A(M, k), &A(M + 1, k));
        // Row elimination with column indexing.
        ju = std::min(std::max(ju, MU + ipvt[k]), N);
        int mm = M;
        for (int j = k + 1; j <= ju; ++j) {
            // One column to the right, the same matrix rows sit one band row higher.
            --l;
            --mm;
            const double t = A(l, j);
            if (l != mm) {
                A(l, j) = A(mm, j);
                A(mm, j) = t;
            }
            Daxpy(lm, t, &A(M + 1, k), &A(mm + 1, j));
        }
    }
    ipvt[N] = N;
    // The last column has no elimination, only the zero-diagonal test.
    if (A(M, N) == 0.0) *info = N;
}

void dgbsl(double* abd0, int* lda, int* n, int* ml, int* mu, int* ipvt0, double* b0, int* job) {
    const int LDA = *lda, N = *n, ML = *ml, MU = *mu;
    if (!BandFits("dgbsl", LDA, ML, MU) || N < 1) return;
    double* abd = abd0 - 1 - LDA;
    int* ipvt = ipvt0 - 1;
    double* b = b0 - 1;
    auto A = [&](int i, int j) -> double& { return abd[i + static_cast<long>(j) * LDA]; };
    const int M = MU + ML + 1;

    // job 0 solves A x = b; any other value solves the transpose.
    if (*job == 0) {
        // Solve L y = b.
        if (ML != 0) {
            for (int k = 1; k <= N - 1; ++k) {
                const int lm = std::min(ML, N - k);
                const int l = ipvt[k];
                const double t = b[l];
                if (l != k) {
                    b[l] = b[k];
                    b[k] = t;
                }
                Daxpy(lm, t, &A(M + 1, k), &b[k + 1]);
            }
        }
        // Solve U x = y.
        for (int k = N; k >= 1; --k) {
            b[k] = b[k] / A(M, k);
            // Column k has min(k, M) - 1 entries of U above its diagonal.
            const int lm = std::min(k, M) - 1;
            const int la = M - lm;
            const int lb = k - lm;
            Daxpy(lm, -b[k], &A(la, k), &b[lb]);
        }
        return;
    }
    // Solve trans(U) y = b.
    for (int k = 1; k <= N; ++k) {
        const int lm = std::min(k, M) - 1;
        const int la = M - lm;
        const int lb = k - lm;
        const double t = Ddot(lm, &A(la, k), &b[lb]);
        b[k] = (b[k] - t) / A(M, k);
    }
    // Solve trans(L) x = y.
    if (ML != 0) {
        for (int k = N - 1; k >= 1; --k) {
            const int lm = std::min(ML, N - k);
            b[k] = b[k] + Ddot(lm, &A(M + 1, k), &b[k + 1]);
            const int l = ipvt[k];
            if (l != k) std::swap(b[l], b[k]);
        }
    }
}

double d1mach() {
    // volatile keeps each halving in double storage. After 53 halvings u is 2^-53, and 2^-52, the
    // spacing of doubles at 1, is returned.
    volatile double u = 1.0;
    for (int i = 0; i < 53; ++i) u = u * 0.5;
    g_halfRoundoff = u;
    return 2.0 * u;
}

void dumsum(double* a, double* b, double* sum) { *sum = *a + *b; }

// Returns the old value of setting 1 (message unit) or 2 (message flag), and stores ivalue when
// iset is nonzero. Any other ipar returns 0.
int ixsav(int* ipar, int* ivalue, int* iset) {
    if (*ipar == 1) {
        if (g_messageUnit == -1) g_messageUnit = 6;
        const int old = g_messageUnit;
        if (*iset) g_messageUnit = *ivalue;
        return old;
    }
    if (*ipar == 2) {
        const int old = g_messageFlag;
        if (*iset) g_messageFlag = *ivalue;
        return old;
    }
    return 0;
}

void xsetf(int* mflag) {
    // Only 0 and 1 are accepted; any other value is ignored.
    if (*mflag != 0 && *mflag != 1) return;
    int which = 2, set = 1;
    ixsav(&which, mflag, &set);
}

void xsetun(int* lun) {
    // Units of 0 or below are ignored.
    if (*lun <= 0) return;
    int which = 1, set = 1;
    ixsav(&which, lun, &set);
}
