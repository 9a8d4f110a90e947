/*
 * Forms and factorises the DASSL iteration matrix by finite differences, solves with its factors,
 * and supplies the residual wrapper, error weights, weighted norms and divided-difference
 * interpolation. ddajac perturbs one unknown at a time, or a group of band columns, calls the
 * residual and writes the difference quotients either into pd (dense or sparse) or into the band
 * array wm. DasslSolve then reads that same storage, so a solve must follow a successful ddajac of
 * the same matrix type. The column buffer, the full-evaluation choice, the band pointer and the
 * evalfunc copy settings are file-level statics kept across calls.
 */
#include "solvers/dae/dassl_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/state_copy.h"
#include "runtime/system/global_system.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/analysis/implicit_linearization.h"
#include "solvers/dae/dae_arrays.h"
#include "solvers/linear/banded_lu.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/sparse_matrix.h"

namespace {

// ddajac: column buffer and the full-evaluation choice, both fixed by the first call.
double* g_column = nullptr;
// Capacity of g_column, grown by GrowDaeArray.
int g_columnSize = 0;
// -1 until the first ddajac call. After that, 1 means one full residual per column and 0 means the
// per-unknown residual is used where the system has one.
int g_fullEval = -1;
// Band storage of the last banded matrix, which the solve reads: where ddajac formed it,
// and again the current call's work array from every call of the integrator.
double* g_band = nullptr;

// evalfunc.
int g_copyMode = 0;
// Latch: once set, later calls no longer change g_copyMode.
int g_copySettingsMade = 0;
// Number of leading unknowns copied into g_copy before an evaluation on the copy.
int g_copyCount = 0;
double* g_copy = nullptr;
int g_copySize = 0;
// Flag given to the residual on the copy. It is reset before each use, so what the callee writes
// there never reaches the caller's flag.
int g_copyFlag = 0;

// libf2c's sign transfer: |a| with the sign of b, where -0.0 counts as positive.
double SignOf(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// The finite-difference increment of unknown i. A zero magnitude (value, step times
// derivative and weight all zero) would make a zero increment and a division by zero;
// it is taken as 1.
double Increment(double squr, double y, double hyp, double wt) {
    double del = squr * std::max({std::fabs(y), std::fabs(hyp), std::fabs(wt)});
    if (del == 0.0) del = 1.0;
    del = SignOf(del, hyp);
    // Returning (y + del) - y rather than del gives the change that y really undergoes after
    // rounding, so the quotient divides by the true step. SignOf points the step along h y'.
    return (y + del) - y;
}

void FullResidual(GlobalSystem* system, double x, double* y, double* yprime, double* out) {
    int flag = 1;
    system->residual(system, x, y, yprime, out, &flag);
}

void DenseOrSparseColumns(GlobalSystem* system, SparseMatrix* pd, int neq, double x, double* y, double* yprime,
                          double* delta, double cj, double h, double* wt, double* e, double uround) {
    // A relative perturbation of sqrt(uround) balances truncation against rounding error in a
    // forward difference.
    const double squr = std::sqrt(uround);
    // Full evaluation is used when the process-wide choice says so, or when the system has no
    // per-unknown residual.
    const bool full = g_fullEval == 1 || system->residualForUnknown == nullptr;
    for (int i = 0; i < neq; ++i) {
        const double del = Increment(squr, y[i], h * yprime[i], wt[i]);
        const double ysave = y[i];
        const double ypsave = yprime[i];
        // The per-unknown residual rewrites only the model derivatives that depend on
        // unknown i: the others must already hold their base values, F + y'.
        for (int k = 0; k < neq; ++k) e[k] = delta[k] + yprime[k];
        // y and y' move together by del and cj del, so one residual difference gives column i of G
        // = dF/dy + cj dF/dy' directly.
        y[i] += del;
        yprime[i] += cj * del;
        if (full)
            FullResidual(system, x, y, yprime, e);
        else
            system->residualForUnknown(system, x, y, yprime, e, i);
        const double delinv = 1.0 / del;
        // delta holds F at the base point on entry, so each entry is (F perturbed - F base) / del.
        for (int k = 0; k < neq; ++k) g_column[k] = (e[k] - delta[k]) * delinv;
        IncludeExpandedColumnToSparseMatrix(pd, g_column, i);
        // The saved values are put back rather than subtracting del, so rounding cannot leave y or
        // y' changed.
        y[i] = ysave;
        yprime[i] = ypsave;
    }
}

// Published banded branch: columns i, i + mband, ... perturbed together, one full
// residual per group. wm holds the band (leading dimension 2 ml + mu + 1) and, from
// wm(ntemp), room for the saved values of one group.
void BandedColumns(GlobalSystem* system, int neq, double x, double* y, double* yprime, double* delta, double cj,
                   double h, double* wt, double* e, double* wm, int* iwm, double uround, int ntemp) {
    const int ml = iwm[0], mu = iwm[1];
    // Columns mband apart touch no common row within the band, so one residual can carry all of
    // them. For example, with ml = mu = 1 and mband = 3, column 1 touches rows 1-2 and column 4
    // touches rows 3-5.
    const int mband = ml + mu + 1;
    const int mba = std::min(mband, neq);
    const int meband = mband + ml;
    const int meb1 = meband - 1;
    // Largest group size. For neq = 7 and mband = 3 the group (1, 4, 7) needs 3 slots. isave and
    // ipsave split the scratch at wm(ntemp) into a y block and a y' block of this length.
    const int msave = neq / mband + 1;
    const int isave = ntemp - 1;
    const int ipsave = isave + msave;
    const double squr = std::sqrt(uround);
    double* WM = wm - 1;  // 1-based
    for (int j = 1; j <= mba; ++j) {
        for (int n = j; n <= neq; n += mband) {
            const int k = (n - j) / mband + 1;
            WM[isave + k] = y[n - 1];
            WM[ipsave + k] = yprime[n - 1];
            const double del = Increment(squr, y[n - 1], h * yprime[n - 1], wt[n - 1]);
            y[n - 1] += del;
            yprime[n - 1] += cj * del;
        }
        FullResidual(system, x, y, yprime, e);
        for (int n = j; n <= neq; n += mband) {
            const int k = (n - j) / mband + 1;
            y[n - 1] = WM[isave + k];
            yprime[n - 1] = WM[ipsave + k];
            // Recomputed from the restored values, so del equals the one used while perturbing.
            const double del = Increment(squr, y[n - 1], h * yprime[n - 1], wt[n - 1]);
            const double delinv = 1.0 / del;
            // Rows i1 to i2 are the band limits of column n.
            const int i1 = std::max(1, n - mu);
            const int i2 = std::min(neq, n + ml);
            // With ii = n (meband - 1) - ml, WM[ii + i] is band row i - n + ml + mu + 1 of column
            // n at leading dimension meband. That is where dgbfa expects row i of column n.
            const int ii = n * meb1 - ml;
            for (int i = i1; i <= i2; ++i) WM[ii + i] = (e[i - 1] - delta[i - 1]) * delinv;
        }
    }
}

}  // namespace

void ddajac(GlobalSystem* system, SparseMatrix* pd, int* neq, double* x, double* y, double* yprime, double* delta,
            double* cj, double* h, int* ier, double* wt, double* e, double* wm, int* iwm, double* uround,
            int* ntemp) {
    const int n = *neq;
    // Fixed on the first call (n <= 3 or the full-Jacobian setting). Later calls keep it even when
    // n differs.
    if (g_fullEval < 0) g_fullEval = (n <= 3 || IsFullJacobianEval()) ? 1 : 0;
    if (!GrowDaeArray(g_column, g_columnSize, n, "ddajac", 0.0)) return;
    const int mtype = iwm[3];
    // pd is emptied before the columns are added to it.
    if (pd != nullptr) ClearSparseMatrix(pd);
    *ier = 0;
    CountJacobianEvaluation(system);
    SetJacobianInProgress(1);
    // A stop inside an evaluation must not leave the mark set.
    struct Mark {
        ~Mark() { SetJacobianInProgress(0); }
    } mark;
    // Type 3 forms nothing, leaves ier at 0, and the marker still clears on return.
    if (mtype == 3) return;
    if (mtype != 2 && mtype != 5) {
        SystemExit(1);
        return;
    }
    if (mtype == 2) {
        DenseOrSparseColumns(system, pd, n, *x, y, yprime, delta, *cj, *h, wt, e, *uround);
        // A nonzero storage field selects the sparse LU; otherwise the dense factorisation runs on
        // pd's values and pivots.
        if (pd->storage != 0)
            SparseLUFactor(pd, ier);
        else
            dgefa(pd->denseValues, neq, pd->pivots, ier);
        // After a failed factorisation the implicit linearisation is given the matrix. In this
        // build that routine leaves ier as it was.
        if (*ier != 0) ImplicitIterationMatrix(system, pd, *x, n, *cj, y, yprime, ier);
        return;
    }
    BandedColumns(system, n, *x, y, yprime, delta, *cj, *h, wt, e, wm, iwm, *uround, *ntemp);
    int meband = 2 * iwm[0] + iwm[1] + 1;
    // Recorded so DasslSolve reads the factors just formed.
    g_band = wm;
    // Pivots are stored from iwm(21) onward, which is iwm[20].
    dgbfa(wm, &meband, neq, &iwm[0], &iwm[1], &iwm[20], ier);
}

void DasslBandStorage(double* wm) { g_band = wm; }

void SetEvalfuncSettings(int copyMode, int n) {
    if (!g_copySettingsMade) {
        g_copyMode = copyMode;
        g_copySettingsMade = 1;
    }
    g_copyCount = n;
}

int EvalfuncCopyMode() { return g_copyMode; }

void evalfunc(GlobalSystem* system, double t, double* y, double* yprime, double* delta, int* flag) {
    // Copy mode off, and flags 0 and 5, pass straight through with the caller's y and flag.
    if (!g_copyMode || *flag == 0 || *flag == 5) {
        system->residual(system, t, y, yprime, delta, flag);
        return;
    }
    if (!GrowDaeArray(g_copy, g_copySize, g_copyCount, "evalfunc", 0.0)) return;
    if (g_copyCount > 0) std::memcpy(g_copy, y, sizeof(double) * static_cast<std::size_t>(g_copyCount));
    ClearStatesChanged(system);
    g_copyFlag = 0;
    // The residual works on g_copy, so anything it writes into its unknowns does not reach the
    // caller's y.
    system->residual(system, t, g_copy, yprime, delta, &g_copyFlag);
    if (StatesChanged(system) && *flag == 2) *flag = 3;
}

void DasslSolve(SparseMatrix* pd, int* neq, double* b, int* iwm) {
    const int mtype = iwm[3];
    if (mtype == 3) return;
    // Types 4 and 5 both read the band recorded in g_band. job 0 solves G x = b, not the
    // transpose. Type 3 leaves b unchanged.
    if (mtype == 4 || mtype == 5) {
        int meband = 2 * iwm[0] + iwm[1] + 1;
        int job = 0;
        dgbsl(g_band, &meband, neq, &iwm[0], &iwm[1], &iwm[20], b, &job);
        return;
    }
    if (pd->storage != 0)
        SparseLUSolve(pd, b);
    else
        dgesl(pd->denseValues, neq, pd->pivots, b);
}

void DasslWeights(int n, double* rtol, double* atol, double* v, double* wt) {
    for (int i = 0; i < n; ++i) wt[i] = atol[i] + std::fabs(v[i]) * rtol[i];
}

double DasslNorm(int n, double* v, double* w) {
    if (n <= 0) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double q = v[i] / w[i];
        sum += q * q;
    }
    return std::sqrt(sum / n);
}

double DasslNormExcluding(int n, double* v, double* w, int* excluded) {
    if (n <= 0) return 0.0;
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (excluded != nullptr && excluded[i] != 0) continue;
        const double q = v[i] / w[i];
        sum += q * q;
        ++count;
    }
    // The sum is divided by the number of included unknowns, not by n. With n = 4, two excluded
    // and the others giving q = 1, the result is sqrt(2/2) = 1 rather than sqrt(2/4).
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

void DasslInterpolate(double x, double xout, double* yout, double* ypout, int neq, int kold, double* phi,
                      double* psi) {
    // Newton form: yout = phi_1 + sum of c_j phi_j, where c_j is the running product of (xout - x
    // + psi) / psi factors and d_j is its derivative. For kold = 1: yout = phi_1 + (xout - x) /
    // psi_1 phi_2 and ypout = phi_2 / psi_1.
    const double temp1 = xout - x;
    for (int i = 0; i < neq; ++i) {
        yout[i] = phi[i];
        ypout[i] = 0.0;
    }
    double c = 1.0;
    double d = 0.0;
    double gamma = temp1 / psi[0];
    for (int j = 2; j <= kold + 1; ++j) {
        // d is updated before c because the product rule needs the previous c.
        d = d * gamma + c / psi[j - 2];
        c = c * gamma;
        gamma = (temp1 + psi[j - 2]) / psi[j - 1];
        // phi is stored column by column, neq values per column.
        const double* column = phi + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(neq);
        for (int i = 0; i < neq; ++i) {
            yout[i] = yout[i] + c * column[i];
            ypout[i] = ypout[i] + d * column[i];
        }
    }
}

void MaxWeightedIndex(int* n, double* v, double* w, int* index) {
    double largest = 0.0;
    *index = 1;
    for (int i = 0; i < *n; ++i) {
        const double p = std::fabs(v[i] * w[i]);
        // The strict comparison keeps the first of equal products.
        if (p > largest) {
            largest = p;
            *index = i + 1;
        }
    }
}
