/*
 * Dense LU factorisation with partial pivoting, its solve, a reciprocal condition estimate and a
 * one-call factor-and-solve, built on BLAS level-1 calls. dgefa leaves L's negated multipliers
 * below the diagonal and U on and above it, with each step's pivot row in ipvt. dgesl replays
 * those swaps and multipliers on b and then back-substitutes through U. dgeco takes A's 1-norm
 * before dgefa overwrites it, then solves with the factors to build a vector whose growth through
 * the inverse estimates its norm. matsol allocates the pivots, runs dgefa then dgesl, and frees
 * them.
 */
#include "solvers/linear/dense_lu.h"

#include <algorithm>
#include <cmath>

#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"

extern "C" {
int idamax_(const int* n, const double* x, const int* incx);
void daxpy_(const int* n, const double* alpha, const double* x, const int* incx, double* y, const int* incy);
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
double dasum_(const int* n, const double* x, const int* incx);
}

namespace {

// Unit stride shared by every wrapper below; the BLAS take every scalar by address, so the
// wrappers pass copies of their arguments.
const int kOne = 1;

// Returns the BLAS index, which starts at 1; dgefa's row arithmetic depends on that.
int Idamax(int n, const double* x) { return idamax_(&n, x, &kOne); }
void Daxpy(int n, double alpha, const double* x, double* y) { daxpy_(&n, &alpha, x, &kOne, y, &kOne); }
void Dscal(int n, double alpha, double* x) { dscal_(&n, &alpha, x, &kOne); }
double Ddot(int n, const double* x, const double* y) { return ddot_(&n, x, &kOne, y, &kOne); }
double Dasum(int n, const double* x) { return dasum_(&n, x, &kOne); }

}  // namespace

double dmacheps() { return MachineEpsilon(); }

// The routines index as the published ones do: A(i, j) is a[i + j * n] after the
// offsets below, with i and j from 1.
void dgefa(double* a0, int* n, int* ipvt0, int* info) {
    const int N = *n;
    // Shifting the base by 1 + N puts A(i, j) at a0[(i - 1) + (j - 1) * N]: A(1, 1) is a0[0] and
    // A(2, 1) is a0[1].
    double* a = a0 - 1 - N;
    int* ipvt = ipvt0 - 1;
    auto A = [&](int i, int j) -> double& { return a[i + j * N]; };
    *info = 0;
    for (int k = 1; k <= N - 1; ++k) {
        // Turns the index within the subcolumn that starts at row k into a row of A, so a maximum
        // on the first element gives l = k.
        int l = Idamax(N - k + 1, &A(k, k)) + k - 1;
        ipvt[k] = l;
        // A zero maximum means the whole subcolumn is zero and there is nothing to eliminate; info
        // ends as the last such k because later steps overwrite it.
        if (A(l, k) == 0.0) {
            *info = k;
            continue;
        }
        if (l != k) {
            double t = A(l, k);
            A(l, k) = A(k, k);
            A(k, k) = t;
        }
        // Multipliers are stored negated, so both the update below and dgesl's forward pass are
        // plain additions.
        Dscal(N - k, -1.0 / A(k, k), &A(k + 1, k));
        for (int j = k + 1; j <= N; ++j) {
            // t is read from the pivot row before the swap, so it is the value that ends up in row
            // k.
            double t = A(l, j);
            if (l != k) {
                A(l, j) = A(k, j);
                A(k, j) = t;
            }
            if (t != 0.0) Daxpy(N - k, t, &A(k + 1, k), &A(k + 1, j));
        }
    }
    // The loop stops at N - 1, so the last pivot is set here; with N < 1 info stays 0 and ipvt is
    // not written.
    if (N >= 1) {
        ipvt[N] = N;
        if (A(N, N) == 0.0) *info = N;
    }
}

void dgesl(double* a0, int* n, int* ipvt0, double* b0) {
    const int N = *n;
    double* a = a0 - 1 - N;
    int* ipvt = ipvt0 - 1;
    double* b = b0 - 1;
    auto A = [&](int i, int j) -> double& { return a[i + j * N]; };
    for (int k = 1; k <= N - 1; ++k) {
        int l = ipvt[k];
        double t = b[l];
        if (l != k) {
            b[l] = b[k];
            b[k] = t;
        }
        // After the swap t is b[k]; adding t times the negated multipliers eliminates it from the
        // rows below.
        Daxpy(N - k, t, &A(k + 1, k), &b[k + 1]);
    }
    for (int k = N; k >= 1; --k) {
        // Column-oriented back substitution: once b[k] is final, its multiple of column k of U is
        // removed from every row above.
        b[k] /= A(k, k);
        Daxpy(k - 1, -b[k], &A(1, k), &b[1]);
    }
}

void dgeco(double* a0, int n, int* ipvt0, double* rcond, double* z0, int* info) {
    const int N = n;
    double* a = a0 - 1 - N;
    int* ipvt = ipvt0 - 1;
    double* z = z0 - 1;
    auto A = [&](int i, int j) -> double& { return a[i + j * N]; };

    double anorm = 0.0;
    // The 1-norm is the largest absolute column sum and must be taken before dgefa replaces A by
    // its factors.
    for (int j = 1; j <= N; ++j) anorm = std::fmax(anorm, Dasum(N, &A(1, j)));

    int nn = N;
    dgefa(a0, &nn, ipvt0, info);
    if (*info != 0) {
        *rcond = 0.0;
        return;
    }

    // Solve trans(U) w = e, choosing the signs of e to make w grow.
    double ek = 1.0;
    for (int j = 1; j <= N; ++j) z[j] = 0.0;
    for (int k = 1; k <= N; ++k) {
        if (z[k] != 0.0) ek = std::copysign(ek, -z[k]);
        // When |ek - z[k]| exceeds |U(k, k)|, z and ek shrink by the same factor, so wk = (ek -
        // z[k]) / U(k, k) is at most 1 in size.
        if (std::fabs(ek - z[k]) > std::fabs(A(k, k))) {
            double s = std::fabs(A(k, k)) / std::fabs(ek - z[k]);
            Dscal(N, s, &z[1]);
            ek *= s;
        }
        double wk = ek - z[k];
        double wkm = -ek - z[k];
        double s = std::fabs(wk);
        double sm = std::fabs(wkm);
        if (A(k, k) != 0.0) {
            wk /= A(k, k);
            wkm /= A(k, k);
        } else {
            wk = 1.0;
            wkm = 1.0;
        }
        if (k + 1 <= N) {
            for (int j = k + 1; j <= N; ++j) {
                sm += std::fabs(z[j] + wkm * A(k, j));
                z[j] += wk * A(k, j);
                s += std::fabs(z[j]);
            }
            // Both signs of e_k are tried; the one whose remaining z entries have the larger sum
            // is kept, and z is corrected by the difference of the two multipliers.
            if (s < sm) {
                double t = wkm - wk;
                wk = wkm;
                for (int j = k + 1; j <= N; ++j) z[j] += t * A(k, j);
            }
        }
        z[k] = wk;
    }
    Dscal(N, 1.0 / Dasum(N, &z[1]), &z[1]);

    // Solve trans(L) y = w.
    for (int k = N; k >= 1; --k) {
        if (k < N) z[k] += Ddot(N - k, &A(k + 1, k), &z[k + 1]);
        if (std::fabs(z[k]) > 1.0) Dscal(N, 1.0 / std::fabs(z[k]), &z[1]);
        int l = ipvt[k];
        double t = z[l];
        z[l] = z[k];
        z[k] = t;
    }
    Dscal(N, 1.0 / Dasum(N, &z[1]), &z[1]);

    // Solve L v = y.
    double ynorm = 1.0;
    for (int k = 1; k <= N; ++k) {
        int l = ipvt[k];
        double t = z[l];
        z[l] = z[k];
        z[k] = t;
        if (k < N) Daxpy(N - k, t, &A(k + 1, k), &z[k + 1]);
        if (std::fabs(z[k]) > 1.0) {
            double s = 1.0 / std::fabs(z[k]);
            Dscal(N, s, &z[1]);
            ynorm *= s;
        }
    }
    double s = 1.0 / Dasum(N, &z[1]);
    Dscal(N, s, &z[1]);
    ynorm *= s;

    // Solve U z = v.
    for (int k = N; k >= 1; --k) {
        if (std::fabs(z[k]) > std::fabs(A(k, k))) {
            double r = std::fabs(A(k, k)) / std::fabs(z[k]);
            Dscal(N, r, &z[1]);
            ynorm *= r;
        }
        if (A(k, k) != 0.0)
            z[k] /= A(k, k);
        else
            z[k] = 1.0;
        Daxpy(k - 1, -z[k], &A(1, k), &z[1]);
    }
    s = 1.0 / Dasum(N, &z[1]);
    Dscal(N, s, &z[1]);
    ynorm *= s;

    // ynorm carries every rescaling of z, so ynorm / anorm is the estimate; a value that leaves 1
    // unchanged when added counts as singular.
    if (anorm != 0.0) {
        *rcond = ynorm / anorm;
        if (*rcond + 1.0 == 1.0) *info = 1;
    } else {
        *rcond = 0.0;
        *info = 1;
    }
}

int matsol(int* n, double A[], double b[], double x[]) {
    int size = *n;
    // A non-positive size returns success and leaves x untouched.
    if (size <= 0) return 1;
    int* pivots = static_cast<int*>(VexMalloc(sizeof(int) * size));
    if (pivots == nullptr) {
        AllocFailure("matsol");
        return 0;
    }
    int info = 0;
    dgefa(A, n, pivots, &info);
    if (info != 0) {
        // On a zero pivot x is zeroed and A keeps the partial factors.
        std::fill(x, x + size, 0.0);
        VexFree(pivots);
        return 0;
    }
    // b is copied into x so dgesl overwrites x and b comes back as given.
    std::copy(b, b + size, x);
    dgesl(A, n, pivots, x);
    VexFree(pivots);
    return 1;
}
