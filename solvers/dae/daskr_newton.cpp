/*
 * Corrects a predicted step of an implicit DAE system G(t, y, y') = 0 by a modified Newton
 * iteration whose every iterate keeps y' equal to its predicted value plus cj times the change in
 * y. The direct path runs dnedd, which builds and factors a dense or banded matrix in dmatd and
 * iterates in dnsd with dslvd solves. The Krylov path runs dnedk, which sets up an incomplete LU
 * and iterates in dnsk, where dslvk drives the restarted GMRES of dspigm with datv, dorth, dheqr
 * and dhels. Both paths read counters, sizes and work-space offsets from iwm at fixed 1-based
 * positions and share file-scope flags for full evaluation, restarts, preconditioner readiness and
 * the g_publishedDaspk test setting. jcalc is -1 when a new matrix is wanted, 0 once one was built
 * in this call and 1 on return, so the next call treats it as old.
 */
#include "solvers/dae/daskr_newton.h"

#include <algorithm>
#include <cmath>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_state.h"
#include "runtime/system/global_system.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/linear/banded_lu.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/ilu_preconditioner.h"

extern "C" {
// Fortran-linkage level-1 BLAS: every argument, the strides included, goes by address.
void daxpy_(const int* n, const double* alpha, const double* x, const int* incx, double* y, const int* incy);
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
void dcopy_(const int* n, const double* x, const int* incx, double* y, const int* incy);
double ddot_(const int* n, const double* x, const int* incx, const double* y, const int* incy);
double dnrm2_(const int* n, const double* x, const int* incx);
}

namespace {

// The published routines use the level-1 BLAS; so do these, so that a vector operation
// rounds as the reference's does.
const int kOne = 1;
// Each wrapper passes its scalars by address with unit strides, so every vector handed to them
// must be contiguous.
void Daxpy(int n, double alpha, const double* x, double* y) { daxpy_(&n, &alpha, x, &kOne, y, &kOne); }
void Dscal(int n, double alpha, double* x) { dscal_(&n, &alpha, x, &kOne); }
void Dcopy(int n, const double* x, double* y) { dcopy_(&n, x, &kOne, y, &kOne); }
double Ddot(int n, const double* x, const double* y) { return ddot_(&n, x, &kOne, y, &kOne); }
double Dnrm2(int n, const double* x) { return dnrm2_(&n, x, &kOne); }

// 1-based positions in iwm, read as iwm[k - 1]; kLnre, kLnje, kLnni, kLnli, kLnps and kLncfl are
// counters this file increments, the others give band widths, matrix type, sizes or offsets into
// wm and iwm.
constexpr int kLnre = 12, kLnje = 13, kLncfl = 16, kLnni = 19, kLnli = 20, kLnps = 21, kLnpd = 22, kLmaxl = 24,
              kLkmp = 25, kLnrmax = 26, kLlocwp = 29, kLlciwp = 30, kLml = 1, kLmu = 2, kLmtype = 4;

// Set once a Jacobian is built with NEQ <= 3 or while full Jacobian evaluations are asked
// for; it holds for the rest of the process.
bool g_fullEvaluation = false;
// GMRES restarts from the residual of the previous cycle.
int g_irst = 1;
// The incomplete LU has been set up for the present problem.
bool g_preconditionerReady = false;
// Test setting: the increment floor and the Newton convergence test of the published code
// the method grew from.
bool g_publishedDaspk = false;

// libf2c's sign transfer: |a| with the sign of b, -0.0 counting as positive.
double Sign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

// The increment of unknown j: the error weight itself is the floor, not scaled by the
// root of the roundoff.
double Increment(double squr, double y, double hyp, double rewt) {
    // Example: squr = 1e-8, y = 1, hyp = 0, rewt = 1e6 gives 1e-8 * max(1, 1e-6) = 1e-8 with the
    // published setting, but max(1e-8, 1e-6) = 1e-6 otherwise.
    double del = g_publishedDaspk ? squr * std::max(std::max(std::fabs(y), std::fabs(hyp)), 1.0 / rewt)
                                  : std::max(squr * std::max(std::fabs(y), std::fabs(hyp)), 1.0 / rewt);
    // The step takes the sign of h*y', so it moves the way the solution is heading; a zero h*y',
    // even -0.0, gives a positive step.
    del = Sign(del, hyp);
    // The change that survives rounding when added to y, so the difference quotient divides by the
    // exact change made to y.
    return (y + del) - y;
}

// y becomes the sum of the first kp1 columns of phi (n rows each, column-major) and y' the
// gamma-weighted sum of columns 2 to kp1; gamma[0] is never read and the first column feeds only
// y.
void Predict(int n, int kp1, const double* phi, const double* gamma, double* y, double* yprime) {
    for (int i = 0; i < n; ++i) {
        y[i] = phi[i];
        yprime[i] = 0.0;
    }
    for (int j = 2; j <= kp1; ++j) {
        const double* column = phi + static_cast<long>(j - 1) * n;
        const double g = gamma[j - 1];
        for (int i = 0; i < n; ++i) {
            y[i] = y[i] + column[i];
            yprime[i] = yprime[i] + g * column[i];
        }
    }
}

// The solution is kept nonnegative when the clipping is small; false when it is not.
bool ClipNegative(int* neq, double* y, double* delta, double* e, double* wt, double epcon, double* rpar, int* ipar) {
    const int n = *neq;
    // delta holds each negative component and zero elsewhere, e.g. y = {-1e-9, 2} gives delta =
    // {-1e-9, 0}; the caller's delta is overwritten.
    for (int i = 0; i < n; ++i) delta[i] = std::min(y[i], 0.0);
    // Too much negative mass fails the step rather than being absorbed; y itself is never modified
    // here.
    if (ddwnrm(neq, delta, wt, rpar, ipar) > epcon) return false;
    // Only the accumulated correction e is shifted by the negative parts.
    for (int i = 0; i < n; ++i) e[i] = e[i] - delta[i];
    return true;
}

}  // namespace

// The Krylov corrector and the initial-condition calculation share the incomplete LU.
void SetUpKrylovPreconditioner(GlobalSystem* system, int* ires, int* neq, double* t, double* y, double* yprime,
                               double* wt, double* savr, double* wk, double* h, double* cj, double* wm, int* iwm,
                               int* ier, double* rpar, int* ipar) {
    // The incomplete LU's real and integer work areas start at the 1-based offsets stored in iwm.
    ILUJacobian(system, ires, neq, t, y, yprime, wt, savr, wk, h, cj, &wm[iwm[kLlocwp - 1] - 1],
                &iwm[iwm[kLlciwp - 1] - 1], ier, rpar, ipar);
    // A failed set-up leaves the flag false, so a later dnedk without set-ups still factors before
    // its first solve.
    g_preconditionerReady = *ires >= 0 && *ier == 0;
}

void DaskrUsePublishedDaspk(int on) { g_publishedDaspk = on != 0; }

// After this call dnedk asks for a new factorization even when jflg is 0.
void ForgetKrylovPreconditioner() { g_preconditionerReady = false; }
int KrylovPreconditionerReady() { return g_preconditionerReady ? 1 : 0; }

void dnedd(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, DaskrJacobian jac,
           DaskrPreconditionerSolve, double* h, double* wt, int* jstart, int* idid, double* rpar, int* ipar,
           double* phi, double* gamma, double*, double* delta, double* e, double* wm, int* iwm, double* cj,
           double* cjold, double* cjlast, double* s, double* uround, double*, double*, double*, double* epcon,
           int* jcalc, int*, int* kp1, int* nonneg, int* ntype, int* iernls) {
    constexpr double kXrate = 0.25;
    *iernls = 0;
    // Only the direct type 0 is handled here; any other type fails unrecoverably before y is
    // touched.
    if (*ntype != 0) {
        *iernls = -1;
        *idid = -15;
        *jcalc = 1;
        return;
    }
    // The first step has no matrix: cjold is taken from cj and a build is forced.
    if (*jstart == 0) {
        *cjold = *cj;
        *jcalc = -1;
    }
    // low = 0.75 / 1.25 = 0.6 and high = 1/0.6 ≈ 1.667; e.g. cjold = 10, cj = 18 gives a ratio of
    // 1.8, so the matrix is rebuilt.
    const double low = (1.0 - kXrate) / (1.0 + kXrate);
    const double high = 1.0 / low;
    if (*cj / *cjold < low || *cj / *cjold > high) *jcalc = -1;
    // s estimates the convergence-rate factor used in the test s * delnrm <= epcon; 100 is a
    // pessimistic start after cj changes.
    if (*cj != *cjlast) *s = 100.0;

    int ierj = 0, ires = 0, iernew = 0;
    bool failed = false;
    for (;;) {
        ierj = 0;
        ires = 0;
        iernew = 0;
        Predict(*neq, *kp1, phi, gamma, y, yprime);
        const double pnorm = ddwnrm(neq, y, wt, rpar, ipar);
        // Example: uround 2.2e-16 and a predicted norm of 1 give tolnew 2.2e-14, a first
        // correction small enough to count as converged at once.
        double tolnew = 100.0 * *uround * pnorm;
        ++iwm[kLnre - 1];
        ipar[20 - 1] = 1;
        dres(system, x, y, yprime, cj, delta, &ires, rpar, ipar);
        if (ires < 0) {
            failed = true;
            break;
        }
        // The matrix is built from delta, the residual at the predicted point just computed, so it
        // must follow the dres call.
        if (*jcalc == -1) {
            ++iwm[kLnje - 1];
            *jcalc = 0;
            dmatd(system, neq, x, y, yprime, delta, cj, h, &ierj, wt, e, wm, iwm, &ires, uround, jac, rpar, ipar);
            *cjold = *cj;
            *s = 100.0;
            if (ires < 0 || ierj != 0) {
                failed = true;
                break;
            }
        }
        // Corrects for a matrix built with cjold: cj equal to cjold gives 1, cj twice cjold gives
        // 2/3.
        double confac = 2.0 / (1.0 + *cj / *cjold);
        int muldel = 1, maxit = 4;
        dnsd(system, x, y, yprime, neq, wt, rpar, ipar, delta, e, wm, iwm, cj, epcon, s, &confac, &tolnew, &muldel,
             &maxit, &ires, &iernew);
        // Because a build sets jcalc to 0, the retry happens at most once; a failure with a fresh
        // matrix ends the loop.
        if (iernew > 0 && *jcalc != 0) {
            // A recoverable failure with an old matrix: again with a new one.
            *jcalc = -1;
            continue;
        }
        if (iernew != 0) failed = true;
        break;
    }
    if (!failed && *nonneg != 0 && !ClipNegative(neq, y, delta, e, wt, *epcon, rpar, ipar)) failed = true;
    // ires <= -2 or an unrecoverable Newton failure ends the step for good; otherwise the failure
    // is recoverable and idid records a residual or factorization fault, the latter winning if
    // both occur.
    if (failed) {
        if (ires <= -2 || iernew < 0) {
            *iernls = -1;
            *idid = -11;
        } else {
            *iernls = 1;
            if (ires < 0) *idid = -10;
            if (ierj != 0) *idid = -8;
        }
    }
    *jcalc = 1;
}

void dnsd(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, double* wt, double* rpar, int* ipar,
          double* delta, double* e, double* wm, int* iwm, double* cj, double* epcon, double* s, double* confac,
          double* tolnew, int* muldel, int* maxit, int* ires, int* iernew) {
    const int n = *neq;
    int m = 0;
    double oldnrm = 0.0;
    // e accumulates the total correction over all iterations; ClipNegative later shifts it
    // further.
    for (int i = 0; i < n; ++i) e[i] = 0.0;
    for (;;) {
        ++iwm[kLnni - 1];
        if (*muldel == 1)
            for (int i = 0; i < n; ++i) delta[i] = delta[i] * *confac;
        // delta enters as the residual and leaves as the Newton correction.
        dslvd(neq, delta, wm, iwm);
        // A correction that is not a number would spoil y: the iteration fails instead.
        if (FirstNotFinite(n, delta) != 0 || IsNotFinite(*cj)) break;
        for (int i = 0; i < n; ++i) {
            y[i] = y[i] - delta[i];
            e[i] = e[i] - delta[i];
            yprime[i] = yprime[i] - *cj * delta[i];
        }
        const double delnrm = ddwnrm(neq, delta, wt, rpar, ipar);
        if (g_publishedDaspk && delnrm <= *tolnew) return;
        // Without the published setting the tolnew test applies only to the first correction;
        // later ones need the rate test.
        if (m == 0) {
            oldnrm = delnrm;
            if (delnrm <= *tolnew) return;
        } else {
            // Average rate per iteration: oldnrm 1e-2, m = 2, delnrm 1e-4 give rate 0.1 and s =
            // 0.1/0.9 ≈ 0.111.
            const double rate = std::pow(delnrm / oldnrm, 1.0 / m);
            if (rate > 0.9) break;
            *s = rate / (1.0 - rate);
        }
        // s * delnrm estimates the error left after this correction.
        if (*s * delnrm <= *epcon) return;
        ++m;
        if (m >= *maxit) break;
        ++iwm[kLnre - 1];
        ipar[20 - 1] = 1;
        dres(system, x, y, yprime, cj, delta, ires, rpar, ipar);
        if (*ires < 0) break;
    }
    *iernew = *ires <= -2 ? -1 : 1;
}

void dmatd(GlobalSystem* system, int* neq, double* x, double* y, double* yprime, double* delta, double* cj, double* h,
           int* ier, double* wt, double* e, double* wm, int* iwm, int* ires, double* uround, DaskrJacobian jac,
           double* rpar, int* ipar) {
    const int n = *neq;
    // The pivot vector lives in iwm at the offset stored there; dslvd reads the same place.
    int* ipvt = &iwm[iwm[kLlciwp - 1] - 1];
    *ier = 0;
    // Types 1 and 4 take the matrix from jac, dense or banded; types 2 and 5 build it by finite
    // differences; any other type leaves wm and ier untouched.
    const int mtype = iwm[kLmtype - 1];
    const double squr = std::sqrt(*uround);
    switch (mtype) {
        case 1:
        case 4: {
            const long lenpd = iwm[kLnpd - 1];
            // jac receives a matrix whose first lenpd entries are zero.
            for (long i = 0; i < lenpd; ++i) wm[i] = 0.0;
            jac(x, y, yprime, wm, cj, rpar, ipar);
            if (mtype == 1) {
                dgefa(wm, neq, ipvt, ier);
            } else {
                // Banded leading dimension 2*ml + mu + 1 leaves ml extra rows for the fill-in of
                // the factorization.
                int meband = 2 * iwm[kLml - 1] + iwm[kLmu - 1] + 1;
                dgbfa(wm, &meband, neq, &iwm[kLml - 1], &iwm[kLmu - 1], ipvt, ier);
            }
            return;
        }
        case 2: {
            *ires = 0;
            // Once set, full residual evaluations are used for the rest of the process, even for
            // later larger systems.
            if (!g_fullEvaluation && (n <= 3 || IsFullJacobianEval())) g_fullEvaluation = true;
            const bool full = g_fullEvaluation || system->residualForUnknown == nullptr;
            for (int j = 1; j <= n; ++j) {
                const double del = Increment(squr, y[j - 1], *h * yprime[j - 1], wt[j - 1]);
                const double ysave = y[j - 1];
                const double ypsave = yprime[j - 1];
                // The per-unknown residual rewrites only the model derivatives that depend
                // on unknown j: the others must hold their base values, G + y'.
                if (!full)
                    for (int k = 0; k < n; ++k) e[k] = delta[k] + yprime[k];
                // Moving y' by cj times the step makes each column approximate dG/dy + cj dG/dy'.
                y[j - 1] = y[j - 1] + del;
                yprime[j - 1] = yprime[j - 1] + *cj * del;
                ++iwm[kLnre - 1];
                // ipar[20] carries the 1-based index of the perturbed unknown into the residual;
                // ipar[19] is reset to 1 before every residual call.
                ipar[21 - 1] = j;
                ipar[20 - 1] = 1;
                if (full)
                    system->residual(system, *x, y, yprime, e, &ipar[20 - 1]);
                else
                    system->residualForUnknown(system, *x, y, yprime, e, j - 1);
                const double delinv = 1.0 / del;
                double* column = wm + static_cast<long>(j - 1) * n;
                // Forward difference: column j is (G(perturbed) - G(base)) / del, with delta the
                // base residual.
                for (int l = 0; l < n; ++l) column[l] = (e[l] - delta[l]) * delinv;
                y[j - 1] = ysave;
                yprime[j - 1] = ypsave;
            }
            dgefa(wm, neq, ipvt, ier);
            return;
        }
        case 5: {
            *ires = 0;
            const int ml = iwm[kLml - 1], mu = iwm[kLmu - 1];
            // Columns mband apart touch disjoint rows of the band, so one residual call perturbs a
            // whole group; e.g. ml = mu = 1, n = 7 gives groups {1,4,7}, {2,5}, {3,6}.
            const int mband = ml + mu + 1;
            const int mba = std::min(mband, n);
            int meband = mband + ml;
            const int meb1 = meband - 1;
            // Saved values need one slot per column of a group: 7/3 + 1 = 3 slots in the example,
            // with column 7 of group 1 in slot (7-1)/3 + 1 = 3.
            const int msave = n / mband + 1;
            // Saved y and y' are kept in wm just past the matrix storage, which wm must be long
            // enough to hold.
            const long isave = iwm[kLnpd - 1];
            const long ipsave = isave + msave;
            double* WM = wm - 1;
            for (int j = 1; j <= mba; ++j) {
                for (int k = j; k <= n; k += mband) {
                    const int slot = (k - j) / mband + 1;
                    WM[isave + slot] = y[k - 1];
                    WM[ipsave + slot] = yprime[k - 1];
                    const double del = Increment(squr, y[k - 1], *h * yprime[k - 1], wt[k - 1]);
                    y[k - 1] = y[k - 1] + del;
                    yprime[k - 1] = yprime[k - 1] + *cj * del;
                }
                ++iwm[kLnre - 1];
                dres(system, x, y, yprime, cj, e, ires, rpar, ipar);
                if (*ires < 0) return;
                for (int k = j; k <= n; k += mband) {
                    const int slot = (k - j) / mband + 1;
                    y[k - 1] = WM[isave + slot];
                    yprime[k - 1] = WM[ipsave + slot];
                    // The increment is recomputed from the restored values, which equal those used
                    // for the perturbation, so it matches without being stored.
                    const double del = Increment(squr, y[k - 1], *h * yprime[k - 1], wt[k - 1]);
                    const double delinv = 1.0 / del;
                    const int i1 = std::max(1, k - mu);
                    const int i2 = std::min(n, k + ml);
                    // Entry (i, k) goes to 1-based position (k-1)*meband + ml + mu + 1 + i - k,
                    // which simplifies to k*meb1 - ml + i.
                    const long ii = static_cast<long>(k) * meb1 - ml;
                    for (int i = i1; i <= i2; ++i) WM[ii + i] = (e[i - 1] - delta[i - 1]) * delinv;
                }
            }
            dgbfa(wm, &meband, neq, &iwm[kLml - 1], &iwm[kLmu - 1], ipvt, ier);
            return;
        }
        default:
            return;
    }
}

void dslvd(int* neq, double* delta, double* wm, int* iwm) {
    int* ipvt = &iwm[iwm[kLlciwp - 1] - 1];
    // The matrix type chooses the solver that matches dmatd's factorization; delta is solved in
    // place.
    switch (iwm[kLmtype - 1]) {
        case 1:
        case 2:
            dgesl(wm, neq, ipvt, delta);
            return;
        case 4:
        case 5: {
            int meband = 2 * iwm[kLml - 1] + iwm[kLmu - 1] + 1;
            int job = 0;
            // job 0 asks the banded solve for A x = b rather than the transposed system.
            dgbsl(wm, &meband, neq, &iwm[kLml - 1], &iwm[kLmu - 1], ipvt, delta, &job);
            return;
        }
        default:
            return;
    }
}

void dnedk(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, DaskrJacobian,
           DaskrPreconditionerSolve psol, double* h, double* wt, int* jstart, int* idid, double* rpar, int* ipar,
           double* phi, double* gamma, double* savr, double* delta, double* e, double* wm, int* iwm, double* cj,
           double* cjold, double* cjlast, double* s, double* uround, double* epli, double* sqrtn, double* rsqrtn,
           double* epcon, int* jcalc, int* jflg, int* kp1, int* nonneg, int* ntype, int* iernls) {
    (void)uround;
    constexpr double kXrate = 0.25;
    *iernls = 0;
    if (*ntype != 1) {
        *iernls = -1;
        *idid = -15;
        *jcalc = 1;
        return;
    }
    // Unlike the direct path, s is reset here as well, since the cj tests below may be skipped.
    if (*jstart == 0) {
        *cjold = *cj;
        *jcalc = -1;
        *s = 100.0;
    }
    // The cj ratio test only applies when set-ups are allowed.
    if (*jflg != 0) {
        const double low = (1.0 - kXrate) / (1.0 + kXrate);
        const double high = 1.0 / low;
        if (*cj / *cjold < low || *cj / *cjold > high) *jcalc = -1;
        if (*cj != *cjlast) *s = 100.0;
    } else {
        // Without set-ups the preconditioner is never evaluated again; the incomplete LU
        // still needs its factors once before its first solve.
        *jcalc = g_preconditionerReady ? 0 : -1;
    }

    int ierpj = 0, ires = 0, iersl = 0, iernew = 0;
    bool failed = false;
    for (;;) {
        ierpj = 0;
        ires = 0;
        iersl = 0;
        iernew = 0;
        Predict(*neq, *kp1, phi, gamma, y, yprime);
        // The linear tolerance scales the Newton tolerance; it also serves as tolnew, unlike the
        // roundoff-based tolnew of dnedd.
        double eplin = *epli * *epcon;
        double tolnew = eplin;
        ++iwm[kLnre - 1];
        SetEvaluationTime(*x);
        // Only the base residual at the predicted point is bracketed by these calls; residuals
        // inside GMRES are not.
        BeginJacobianEvaluation();
        ipar[20 - 1] = 1;
        dres(system, x, y, yprime, cj, delta, &ires, rpar, ipar);
        EndJacobianEvaluation();
        if (ires < 0) {
            failed = true;
            break;
        }
        // delta and e are handed over as the set-up's work vectors, so delta must already hold the
        // base residual.
        if (*jcalc == -1) {
            ++iwm[kLnje - 1];
            *jcalc = 0;
            SetUpKrylovPreconditioner(system, &ires, neq, x, y, yprime, wt, delta, e, h, cj, wm, iwm, &ierpj, rpar,
                                      ipar);
            *cjold = *cj;
            *s = 100.0;
            if (ires < 0 || ierpj != 0) {
                failed = true;
                break;
            }
        }
        // muldel 0 means the residual is never scaled by confac on this path.
        double confac = 0.0;
        int muldel = 0, maxit = 4;
        dnsk(system, x, y, yprime, neq, psol, wt, rpar, ipar, savr, delta, e, wm, iwm, cj, sqrtn, rsqrtn, &eplin, epcon,
             s, &confac, &tolnew, &muldel, &maxit, &ires, &iersl, &iernew);
        if (iernew > 0 && *jcalc != 0) {
            // A recoverable failure with an old preconditioner: again with a new one.
            *jcalc = -1;
            continue;
        }
        if (iernew != 0) failed = true;
        break;
    }
    if (!failed && *nonneg != 0 && !ClipNegative(neq, y, delta, e, wt, *epcon, rpar, ipar)) failed = true;
    if (failed) {
        // A negative linear-solver result or ires <= -2 is unrecoverable; later assignments win
        // when several faults apply.
        if (ires <= -2 || iersl < 0) {
            *iernls = -1;
            if (ires <= -2) *idid = -11;
            if (iersl < 0) *idid = -13;
        } else {
            *iernls = 1;
            if (ires == -1) *idid = -10;
            if (ierpj != 0) *idid = -5;
            if (iersl > 0) *idid = -14;
        }
    }
    *jcalc = 1;
}

void dnsk(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, DaskrPreconditionerSolve psol,
          double* wt, double* rpar, int* ipar, double* savr, double* delta, double* e, double* wm, int* iwm, double* cj,
          double* sqrtn, double* rsqrtn, double* eplin, double* epcon, double* s, double* confac, double* tolnew,
          int* muldel, int* maxit, int* ires, int* iersl, int* iernew) {
    const int n = *neq;
    int m = 0;
    double oldnrm = 0.0;
    for (int i = 0; i < n; ++i) e[i] = 0.0;
    for (;;) {
        ++iwm[kLnni - 1];
        if (*muldel == 1)
            for (int i = 0; i < n; ++i) delta[i] = delta[i] * *confac;
        // savr keeps the base residual, which datv subtracts in every finite-difference product.
        for (int i = 0; i < n; ++i) savr[i] = delta[i];
        double rhok = 0.0;
        // delta is both the right-hand side and the returned solution of the linear solve.
        dslvk(system, neq, y, x, yprime, savr, delta, wt, wm, iwm, psol, ires, iersl, cj, eplin, sqrtn, rsqrtn, &rhok,
              rpar, ipar);
        // Any residual or linear-solver fault ends the iteration; iernew below tells recoverable
        // from unrecoverable.
        if (*ires != 0 || *iersl != 0) break;
        if (FirstNotFinite(n, delta) != 0 || IsNotFinite(*cj)) break;
        for (int i = 0; i < n; ++i) {
            y[i] = y[i] - delta[i];
            e[i] = e[i] - delta[i];
            yprime[i] = yprime[i] - *cj * delta[i];
        }
        const double delnrm = ddwnrm(neq, delta, wt, rpar, ipar);
        if (g_publishedDaspk && delnrm <= *tolnew) return;
        if (m == 0) {
            oldnrm = delnrm;
            if (delnrm <= *tolnew) return;
        } else {
            const double rate = std::pow(delnrm / oldnrm, 1.0 / m);
            if (rate > 0.9) break;
            *s = rate / (1.0 - rate);
        }
        if (*s * delnrm <= *epcon) return;
        ++m;
        if (m >= *maxit) break;
        ++iwm[kLnre - 1];
        ipar[20 - 1] = 1;
        SetEvaluationTime(*x);
        dres(system, x, y, yprime, cj, delta, ires, rpar, ipar);
        if (*ires < 0) break;
    }
    *iernew = (*ires <= -2 || *iersl < 0) ? -1 : 1;
}

void dslvk(GlobalSystem* system, int* neq, double* y, double* tn, double* yprime, double* savr, double* x,
           double* ewt, double* wm, int* iwm, DaskrPreconditionerSolve, int* ires, int* iersl, double* cj,
           double* eplin, double* sqrtn, double* rsqrtn, double* rhok, double* rpar, int* ipar) {
    const int n = *neq;
    const int liwp = iwm[kLlciwp - 1];
    int nli = iwm[kLnli - 1];
    int nps = iwm[kLnps - 1];
    int ncfl = iwm[kLncfl - 1];
    int nre = iwm[kLnre - 1];
    const int lwp = iwm[kLlocwp - 1];
    int maxl = iwm[kLmaxl - 1];
    int kmp = iwm[kLkmp - 1];
    const int nrmax = iwm[kLnrmax - 1];
    *iersl = 0;
    *ires = 0;
    // Work layout in wm, 1-based: Krylov basis, residual, Hessenberg matrix, rotations, work
    // vector, restart residual and the solution increment.
    int maxlp1 = maxl + 1;
    const long lv = 1;
    // Example n = 10, maxl = 5, kmp = 2: lr = 51, lhes = 62, lq = 92, lwk = 102, ldl = 112, lz =
    // 122.
    const long lr = lv + static_cast<long>(n) * maxl;
    const long lhes = lr + n + 1;
    const long lq = lhes + static_cast<long>(maxl) * maxlp1;
    const long lwk = lq + 2L * maxl;
    const long ldl = lwk + static_cast<long>(std::min(1, maxl - kmp)) * n;
    const long lz = ldl + n;
    double* WM = wm - 1;
    // Weights are scaled by rsqrtn for the GMRES norms and multiplied by sqrtn before returning;
    // no path leaves early.
    Dscal(n, *rsqrtn, ewt);
    Dcopy(n, x, &WM[lr]);
    // The solution is built up as the sum of each cycle's increment z.
    for (int i = 0; i < n; ++i) x[i] = 0.0;
    int nrsts = -1;
    int iflag = 0;
    for (;;) {
        ++nrsts;
        // A restart solves for the residual dspigm left in dl, which is only formed when g_irst is
        // positive.
        if (nrsts > 0) Dcopy(n, &WM[ldl], &WM[lr]);
        int lgmr = 0, npsl = 0, nres = 0;
        dspigm(system, neq, tn, y, yprime, savr, &WM[lr], ewt, &maxl, &maxlp1, &kmp, eplin, cj, ires, &nres, &npsl,
               &WM[lz], &WM[lv], &WM[lhes], &WM[lq], &lgmr, &WM[lwp], &iwm[liwp - 1], &WM[lwk], &WM[ldl], rhok, &iflag,
               &g_irst, &nrsts, rpar, ipar);
        nli += lgmr;
        nps += npsl;
        nre += nres;
        for (int i = 0; i < n; ++i) x[i] = x[i] + WM[lz + i];
        // Restarts continue while a cycle reduced the residual without meeting the tolerance,
        // restarts remain and the residual calls succeed.
        if (!(iflag == 1 && nrsts < nrmax && *ires == 0)) break;
    }
    // A residual fault or any unconverged end counts as a linear failure; iflag's sign decides
    // iersl.
    if (*ires < 0) {
        ++ncfl;
    } else if (iflag != 0) {
        ++ncfl;
        if (iflag > 0) *iersl = 1;
        if (iflag < 0) *iersl = -1;
    }
    iwm[kLnli - 1] = nli;
    iwm[kLnps - 1] = nps;
    iwm[kLnre - 1] = nre;
    iwm[kLncfl - 1] = ncfl;
    Dscal(n, *sqrtn, ewt);
}

void dspigm(GlobalSystem* system, int* neq, double* tn, double* y, double* yprime, double* savr, double* r,
            double* wght, int* maxl, int* maxlp1, int* kmp, double* eplin, double* cj, int* ires, int* nre, int* npsl,
            double* z, double* v, double* hes, double* q, int* lgmr, double* wp, int* iwp, double* wk, double* dl,
            double* rhok, int* iflag, int* irst, int* nrsts, double* rpar, int* ipar) {
    const int n = *neq;
    const int ldh = *maxlp1;
    auto V = [&](int i, int j) -> double& { return v[(i - 1) + static_cast<long>(j - 1) * n]; };
    auto Vcol = [&](int j) { return v + static_cast<long>(j - 1) * n; };
    auto HES = [&](int i, int j) -> double& { return hes[(i - 1) + static_cast<long>(j - 1) * ldh]; };
    auto Q = [&](int i) -> double& { return q[i - 1]; };
    int ier = 0;
    *iflag = 0;
    *lgmr = 0;
    *npsl = 0;
    *nre = 0;
    for (int i = 0; i < n; ++i) z[i] = 0.0;
    // On the first cycle the right-hand side is preconditioned by the incomplete LU and then
    // weighted; a restart residual in dl already is.
    if (*nrsts == 0) {
        ILUSolve(neq, tn, y, yprime, savr, wk, cj, wght, wp, iwp, r, eplin, &ier, rpar, ipar);
        *npsl = 1;
        if (ier != 0) {
            if (ier < 0) *iflag = -1;
            if (ier > 0) *iflag = 3;
            return;
        }
        for (int i = 1; i <= n; ++i) V(i, 1) = r[i - 1] * wght[i - 1];
    } else {
        for (int i = 1; i <= n; ++i) V(i, 1) = r[i - 1];
    }
    const double rnrm = Dnrm2(n, v);
    // A residual already within tolerance returns with z zero and iflag 0.
    if (rnrm <= *eplin) {
        *rhok = rnrm;
        return;
    }
    Dscal(n, 1.0 / rnrm, v);
    for (int j = 1; j <= *maxl; ++j)
        for (int i = 1; i <= *maxlp1; ++i) HES(i, j) = 0.0;

    double prod = 1.0;
    double rho = 0.0;
    double snormw = 0.0;
    bool converged = false;
    bool singular = false;
    for (int ll = 1; ll <= *maxl; ++ll) {
        *lgmr = ll;
        // The next basis vector is the weighted, preconditioned product of the matrix with column
        // ll.
        datv(system, neq, y, tn, yprime, savr, Vcol(ll), wght, z, ires, Vcol(ll + 1), wk, wp, iwp, cj, eplin, &ier, nre,
             npsl, rpar, ipar);
        if (*ires < 0) return;
        if (ier != 0) {
            if (ier < 0) *iflag = -1;
            if (ier > 0) *iflag = 3;
            return;
        }
        int lll = ll;
        // Orthogonalizes only against the last kmp columns and stores their coefficients in column
        // ll of hes.
        dorth(Vcol(ll + 1), v, hes, neq, &lll, maxlp1, kmp, &snormw);
        HES(ll + 1, ll) = snormw;
        int info = 0;
        // ijob equals ll, so the first pass factors the single column and later passes update only
        // the new one.
        dheqr(hes, maxlp1, &lll, q, &info, &lll);
        if (info == ll) {
            singular = true;
            break;
        }
        // The product of the rotation sines times rnrm is the least-squares residual norm under
        // full orthogonalization.
        prod = prod * Q(2 * ll);
        rho = std::fabs(prod * rnrm);
        // With incomplete orthogonalization the residual norm is rho scaled by the norm of dl,
        // which tracks the residual vector.
        if (ll > *kmp && *kmp < *maxl) {
            if (ll == *kmp + 1) {
                Dcopy(n, Vcol(1), dl);
                for (int i = 1; i <= *kmp; ++i) {
                    const int ip1 = i + 1;
                    const int i2 = i * 2;
                    const double s = Q(i2);
                    const double c = Q(i2 - 1);
                    for (int k = 1; k <= n; ++k) dl[k - 1] = s * dl[k - 1] + c * V(k, ip1);
                }
            }
            const double s = Q(2 * ll);
            // Dividing by snormw stands in for the normalization of column ll+1, which happens
            // only after this update.
            const double c = Q(2 * ll - 1) / snormw;
            const int llp1 = ll + 1;
            for (int k = 1; k <= n; ++k) dl[k - 1] = s * dl[k - 1] + c * V(k, llp1);
            const double dlnrm = Dnrm2(n, dl);
            rho = rho * dlnrm;
        }
        if (rho <= *eplin) {
            converged = true;
            break;
        }
        if (ll == *maxl) break;
        // Column ll+1 is normalized only when the loop goes on; at maxl it stays unscaled, which
        // the restart residual below allows for.
        Dscal(n, 1.0 / snormw, Vcol(ll + 1));
    }
    if (!converged) {
        // A singular Hessenberg matrix or no reduction in the residual gives iflag 2 and a zero
        // increment.
        if (singular || !(rho < rnrm)) {
            *iflag = 2;
            for (int i = 0; i < n; ++i) z[i] = 0.0;
            return;
        }
        *iflag = 1;
        // The residual was reduced without meeting the tolerance: with restarts, the
        // residual of this cycle goes to dl.
        if (*irst > 0) {
            // With full orthogonalization dl was never formed in the loop, so it is built here
            // from all maxl rotations.
            if (*kmp == *maxl) {
                Dcopy(n, Vcol(1), dl);
                const int maxlm1 = *maxl - 1;
                for (int i = 1; i <= maxlm1; ++i) {
                    const int ip1 = i + 1;
                    const int i2 = i * 2;
                    const double s = Q(i2);
                    const double c = Q(i2 - 1);
                    for (int k = 1; k <= n; ++k) dl[k - 1] = s * dl[k - 1] + c * V(k, ip1);
                }
                const double s = Q(2 * *maxl);
                const double c = Q(2 * *maxl - 1) / snormw;
                for (int k = 1; k <= n; ++k) dl[k - 1] = s * dl[k - 1] + c * V(k, *maxlp1);
            }
            // Scales dl to the actual residual vector for the next cycle.
            Dscal(n, rnrm * prod, dl);
        }
    }
    // The approximation from the least-squares solution; z served as work space.
    const int ll = *lgmr;
    const int llp1 = ll + 1;
    // The right-hand side of the small least-squares problem is rnrm times the first unit vector,
    // length ll+1; r is overwritten.
    for (int k = 1; k <= llp1; ++k) r[k - 1] = 0.0;
    r[0] = rnrm;
    int lll = ll;
    dhels(hes, maxlp1, &lll, q, r);
    for (int k = 0; k < n; ++k) z[k] = 0.0;
    // z is the combination of the first ll basis columns with the least-squares coefficients.
    for (int i = 1; i <= ll; ++i) Daxpy(n, r[i - 1], Vcol(i), z);
    // Undoing the weighting returns the increment in the unknowns' own units.
    for (int i = 0; i < n; ++i) z[i] = z[i] / wght[i];
    *rhok = rho;
}

void datv(GlobalSystem* system, int* neq, double* y, double* tn, double* yprime, double* savr, double* v,
          double* wght, double* yptem, int* ires, double* z, double* vtem, double* wp, int* iwp, double* cj,
          double* eplin, int* ier, int* nre, int* npsl, double* rpar, int* ipar) {
    const int n = *neq;
    *ires = 0;
    // The unweighted vector itself serves as the difference step, with no scaling by a small
    // increment.
    for (int i = 0; i < n; ++i) vtem[i] = v[i] / wght[i];
    *ier = 0;
    for (int i = 0; i < n; ++i) {
        yptem[i] = yprime[i];
        z[i] = y[i];
    }
    // Perturbs y by vtem and y' by cj times vtem, matching the Newton iteration's relation between
    // y and y'.
    Daxpy(n, 1.0, vtem, z);
    Daxpy(n, *cj, vtem, yptem);
    dres(system, tn, z, yptem, cj, vtem, ires, rpar, ipar);
    ++*nre;
    if (*ires < 0) return;
    // The residual difference approximates the matrix times vtem; savr must hold the residual at
    // the unperturbed point.
    for (int i = 0; i < n; ++i) z[i] = vtem[i] - savr[i];
    // yptem, no longer needed, is reused as the preconditioner's work vector.
    ILUSolve(neq, tn, y, yprime, savr, yptem, cj, wght, wp, iwp, z, eplin, ier, rpar, ipar);
    ++*npsl;
    if (*ier != 0) return;
    for (int i = 0; i < n; ++i) z[i] = z[i] * wght[i];
}

void dorth(double* vnew, double* v, double* hes, int* n, int* ll, int* ldhes, int* kmp, double* snormw) {
    const int N = *n, LL = *ll, ldh = *ldhes;
    auto HES = [&](int i, int j) -> double& { return hes[(i - 1) + static_cast<long>(j - 1) * ldh]; };
    auto Vcol = [&](int j) { return v + static_cast<long>(j - 1) * N; };
    // The norm before orthogonalization decides below whether heavy cancellation calls for a
    // second pass.
    const double vnrm = Dnrm2(N, vnew);
    // i0 limits the orthogonalization to the last kmp columns; with kmp >= LL it covers all of
    // them.
    const int i0 = std::max(1, LL - *kmp + 1);
    for (int i = i0; i <= LL; ++i) {
        HES(i, LL) = Ddot(N, Vcol(i), vnew);
        const double tem = -HES(i, LL);
        Daxpy(N, tem, Vcol(i), vnew);
    }
    *snormw = Dnrm2(N, vnew);
    // Example: vnrm = 1, snormw = 0.5 gives 1.0005 != 1 and returns, while snormw = 1e-14 leaves 1
    // unchanged and forces a second pass.
    if (vnrm + 0.001 * *snormw != vnrm) return;
    double sumdsq = 0.0;
    for (int i = i0; i <= LL; ++i) {
        const double tem = -Ddot(N, Vcol(i), vnew);
        // Skips corrections too small to change the stored coefficient.
        if (HES(i, LL) + 0.001 * tem == HES(i, LL)) continue;
        HES(i, LL) = HES(i, LL) - tem;
        Daxpy(N, tem, Vcol(i), vnew);
        sumdsq = sumdsq + tem * tem;
    }
    if (sumdsq == 0.0) return;
    // The new norm is updated rather than recomputed, clamped at zero against rounding.
    const double arg = std::max(0.0, *snormw * *snormw - sumdsq);
    *snormw = std::sqrt(arg);
}

namespace {

// Givens rotation zeroing t2 against t1.
void Rotation(double t1, double t2, double& c, double& s) {
    // The larger of t1 and t2 is the divisor, so t*t stays at most 1 and cannot overflow.
    if (t2 == 0.0) {
        c = 1.0;
        s = 0.0;
    } else if (std::fabs(t2) >= std::fabs(t1)) {
        const double t = t1 / t2;
        s = -1.0 / std::sqrt(1.0 + t * t);
        c = -s * t;
    } else {
        const double t = t2 / t1;
        c = 1.0 / std::sqrt(1.0 + t * t);
        s = -c * t;
    }
}

}  // namespace

void dheqr(double* a, int* lda, int* n, double* q, int* info, int* ijob) {
    const int ld = *lda, N = *n;
    auto A = [&](int i, int j) -> double& { return a[(i - 1) + static_cast<long>(j - 1) * ld]; };
    auto Q = [&](int i) -> double& { return q[i - 1]; };
    // Factors all N columns of the (N+1) by N upper Hessenberg matrix, storing each rotation's c
    // and s at q positions 2k-1 and 2k; info is the last column whose diagonal became zero.
    if (*ijob <= 1) {
        *info = 0;
        for (int k = 1; k <= N; ++k) {
            const int km1 = k - 1;
            const int kp1 = k + 1;
            for (int j = 1; j <= km1; ++j) {
                const int i = 2 * (j - 1) + 1;
                const double t1 = A(j, k);
                const double t2 = A(j + 1, k);
                const double c = Q(i);
                const double s = Q(i + 1);
                A(j, k) = c * t1 - s * t2;
                A(j + 1, k) = s * t1 + c * t2;
            }
            const int iq = 2 * km1 + 1;
            const double t1 = A(k, k);
            const double t2 = A(kp1, k);
            double c = 0.0, s = 0.0;
            Rotation(t1, t2, c, s);
            Q(iq) = c;
            Q(iq + 1) = s;
            A(k, k) = c * t1 - s * t2;
            if (A(k, k) == 0.0) *info = k;
        }
        return;
    }
    // Update mode: only the new last column is rotated by the N-1 stored rotations before its own
    // is formed, so q must hold them from earlier calls.
    const int nm1 = N - 1;
    for (int k = 1; k <= nm1; ++k) {
        const int i = 2 * (k - 1) + 1;
        const double t1 = A(k, N);
        const double t2 = A(k + 1, N);
        const double c = Q(i);
        const double s = Q(i + 1);
        A(k, N) = c * t1 - s * t2;
        A(k + 1, N) = s * t1 + c * t2;
    }
    *info = 0;
    const double t1 = A(N, N);
    const double t2 = A(N + 1, N);
    double c = 0.0, s = 0.0;
    Rotation(t1, t2, c, s);
    const int iq = 2 * N - 1;
    Q(iq) = c;
    Q(iq + 1) = s;
    A(N, N) = c * t1 - s * t2;
    if (A(N, N) == 0.0) *info = N;
}

// Solves the least-squares problem left by dheqr: b, of length N+1, receives the rotations and its
// first N entries become the solution.
void dhels(double* a, int* lda, int* n, double* q, double* b) {
    const int ld = *lda, N = *n;
    auto A = [&](int i, int j) -> double& { return a[(i - 1) + static_cast<long>(j - 1) * ld]; };
    for (int k = 1; k <= N; ++k) {
        const int kp1 = k + 1;
        const int iq = 2 * (k - 1) + 1;
        const double c = q[iq - 1];
        const double s = q[iq];
        const double t1 = b[k - 1];
        const double t2 = b[kp1 - 1];
        // Applies the same rotations dheqr applied to the matrix, in the same order.
        b[k - 1] = c * t1 - s * t2;
        b[kp1 - 1] = s * t1 + c * t2;
    }
    for (int kb = 1; kb <= N; ++kb) {
        const int k = N + 1 - kb;
        b[k - 1] = b[k - 1] / A(k, k);
        const double t = -b[k - 1];
        // Back substitution subtracts column k above the diagonal; for k = 1 the length is zero
        // and nothing changes.
        Daxpy(k - 1, t, &A(1, k), b);
    }
}
