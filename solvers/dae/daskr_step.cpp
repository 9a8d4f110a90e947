/*
 * Takes one step of the variable-order, variable-step BDF method, whose history is kept as
 * modified divided differences in phi. It sets the formula coefficients, lets the corrector nls
 * solve at the new time and estimates the local error at neighbouring orders. It then either
 * accepts the step and picks the next order and step size, or undoes it, shrinks the step and
 * tries again. After an accepted step the model is asked whether it became discontinuous. If so,
 * the time is bracketed by interpolating the history with ddatrp, and the step returns idid 4 with
 * the solution before the jump in yBefore and ypBefore. File-scope state holds the failure counts
 * of the call and restart counters that persist across calls.
 */
#include "solvers/dae/daskr_step.h"

#include <algorithm>
#include <cmath>

#include "runtime/results/run_logs.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/state_copy.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/dae/dae_solvability.h"
#include "solvers/dae/dassl_support.h"

namespace {

// Positions from 1 in iwm: the maximum order, and the counts of accepted steps, error-test
// failures and corrector failures.
constexpr int kLmxord = 3, kLnst = 11, kLetf = 14, kLncfn = 15;
constexpr int kRestartLimit = 20;

// Kept between steps: the start of the step in progress with its failure counts, and the
// restart counters, which live for the process.
struct StepState {
    double xold = 0.0;
    int ncf = 0;
    int nef = 0;
    // stepsSinceRestart counts accepted steps since the last restart; consecutiveRestarts counts
    // restarts met at the first checked step after the previous restart.
    int stepsSinceRestart = 0;
    int consecutiveRestarts = 0;
};
StepState g;

// The model's answer to a discontinuity check at (t, y, y').
int Check(GlobalSystem* system, double* t, double* y, double* yprime, double* cj, double* delta, double* rpar,
          int* ipar) {
    // ipar(20) = 2 asks the residual routine for a check, and the value it leaves there is the
    // answer, below 3 meaning no discontinuity. delta is overwritten by the residual.
    ipar[20 - 1] = 2;
    int ires = 0;
    dres(system, t, y, yprime, cj, delta, &ires, rpar, ipar);
    return ipar[20 - 1];
}

// Restart bookkeeping of a check that found a discontinuity (3 or 4).
void CountRestart(GlobalSystem* system) {
    // Checks begin at the second step after a restart, so a count of 2 means the model was
    // discontinuous again at the first chance. Two such restarts in a row force state copies, and
    // kRestartLimit of them end the process.
    if (g.stepsSinceRestart == 2) {
        ++g.consecutiveRestarts;
        if (g.consecutiveRestarts == 2) SetForcedStateCopy(system);
        if (g.consecutiveRestarts == kRestartLimit) {
            VexFprintf(stderr, "\n\nThere have been %d consecutive restarts.\n", kRestartLimit);
            PrintDiscontinuityMessages(1);
            SystemExit(1);
            return;
        }
    } else if (g.stepsSinceRestart > 2) {
        ClearForcedStateCopy(system);
        g.consecutiveRestarts = 0;
    }
    g.stepsSinceRestart = 0;
}

}  // namespace

void ddstp(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, DaskrJacobian jac,
           DaskrPreconditionerSolve psol, double* h, double* wt, double* vt, int* jstart, int* idid, double* rpar,
           int* ipar, double* phi, double* savr, double* delta, double* e, double* wm, int* iwm, double* alpha,
           double* beta, double* gamma, double* psi, double* sigma, double* cj, double* cjold, double* hold, double* s,
           double* hmin, double* uround, double* epli, double* sqrtn, double* rsqrtn, double* epcon, int* iphase,
           int* jcalc, int* jflg, int* k, int* kold, int* ns, int* nonneg, int* ntype, DaskrNonlinearSolver nls,
           double* discontinuityTime, double* smallestStep, double* largestStep, int64_t* stepsPerOrder,
           double* tout, double* tBefore, double* yBefore, double* ypBefore) {
    const int n = *neq;
    auto PHI = [&](int j) { return phi + static_cast<long>(j - 1) * n; };
    auto ALPHA = [&](int i) -> double& { return alpha[i - 1]; };
    auto BETA = [&](int i) -> double& { return beta[i - 1]; };
    auto GAMMA = [&](int i) -> double& { return gamma[i - 1]; };
    auto PSI = [&](int i) -> double& { return psi[i - 1]; };
    auto SIGMA = [&](int i) -> double& { return sigma[i - 1]; };
    const int mxord = iwm[kLmxord - 1];

    *idid = 1;
    g.xold = *x;
    *discontinuityTime = 1e30;
    BeginDiscontinuityStep(g.xold);
    g.ncf = 0;
    g.nef = 0;
    // jstart 0 starts at order 1 in phase 0, in which order and step grow until the first order
    // reduction or the maximum order.
    if (*jstart == 0) {
        *k = 1;
        *kold = 0;
        *hold = 0.0;
        PSI(1) = *h;
        *cj = 1.0 / *h;
        *iphase = 0;
        *ns = 0;
    }

    for (;;) {
        // Coefficients of the formulas for this step.
        const int kp1 = *k + 1;
        const int kp2 = *k + 2;
        const int km1 = *k - 1;
        // ns counts steps taken with the present h and k, at most kold + 2. The coefficients are
        // rebuilt only while ns <= k + 1; after that they are those of constant steps and stay as
        // they are.
        if (*h != *hold || *k != *kold) *ns = 0;
        *ns = std::min(*ns + 1, *kold + 2);
        const int nsp1 = *ns + 1;
        if (kp1 >= *ns) {
            BETA(1) = 1.0;
            ALPHA(1) = 1.0;
            double temp1 = *h;
            GAMMA(1) = 0.0;
            SIGMA(1) = 1.0;
            // psi(i) becomes the sum of the last i step sizes ending with h, and alpha(i) = h /
            // psi(i); with constant steps, psi(i) = i h and alpha(i) = 1/i.
            for (int i = 2; i <= kp1; ++i) {
                const double temp2 = PSI(i - 1);
                PSI(i - 1) = temp1;
                BETA(i) = BETA(i - 1) * PSI(i - 1) / temp2;
                temp1 = temp2 + *h;
                ALPHA(i) = *h / temp1;
                SIGMA(i) = (i - 1) * SIGMA(i - 1) * ALPHA(i);
                GAMMA(i) = GAMMA(i - 1) + ALPHA(i - 1) / *h;
            }
            PSI(kp1) = temp1;
        }
        double alphas = 0.0;
        double alpha0 = 0.0;
        for (int i = 1; i <= *k; ++i) {
            alphas = alphas - 1.0 / i;
            alpha0 = alpha0 - ALPHA(i);
        }
        double cjlast = *cj;
        *cj = -alphas / *h;
        // ck is the error constant of the test below; with constant steps alpha0 equals alphas, so
        // ck = alpha(k+1) = 1/(k+1).
        double ck = std::fabs(ALPHA(kp1) + alphas - alpha0);
        ck = std::max(ck, ALPHA(kp1));
        // Columns ns+1 to k+1 are scaled by beta for the new step; a failed step divides this out
        // again.
        if (kp1 >= nsp1)
            for (int j = nsp1; j <= kp1; ++j) {
                double* column = PHI(j);
                for (int i = 0; i < n; ++i) column[i] = BETA(j) * column[i];
            }
        *x = *x + *h;
        *idid = 1;

        int iernls = 0;
        // A copy, so the corrector cannot change kp1 here.
        int kp1Arg = kp1;
        nls(system, x, y, yprime, neq, jac, psol, h, wt, jstart, idid, rpar, ipar, phi, gamma, savr, delta, e, wm, iwm,
            cj, cjold, &cjlast, s, uround, epli, sqrtn, rsqrtn, epcon, jcalc, jflg, &kp1Arg, nonneg, ntype, &iernls);

        double est = 0.0, erkm1 = 0.0, terk = 0.0, terkm1 = 0.0;
        int knew = *k;
        bool failed = iernls != 0;
        if (!failed) {
            // Errors at orders k, k-1 and k-2 as if the step had been constant.
            const double enorm = ddwnrm(neq, e, vt, rpar, ipar);
            const double erk = SIGMA(*k + 1) * enorm;
            terk = (*k + 1) * erk;
            est = erk;
            // The k-th difference phi(k+1) + e and, adding phi(k), the one below it give the
            // lower-order estimates. The order drops when both are no larger than at order k, or,
            // at order 2, when the order-1 term is at most half.
            if (*k > 1) {
                for (int i = 0; i < n; ++i) delta[i] = PHI(kp1)[i] + e[i];
                erkm1 = SIGMA(*k) * ddwnrm(neq, delta, vt, rpar, ipar);
                terkm1 = *k * erkm1;
                bool lower = false;
                if (*k > 2) {
                    for (int i = 0; i < n; ++i) delta[i] = PHI(*k)[i] + delta[i];
                    const double erkm2 = SIGMA(*k - 1) * ddwnrm(neq, delta, vt, rpar, ipar);
                    const double terkm2 = (*k - 1) * erkm2;
                    lower = !(std::max(terkm1, terkm2) > terk);
                } else {
                    lower = terkm1 <= 0.5 * terk;
                }
                if (lower) {
                    knew = *k - 1;
                    est = erkm1;
                }
            }
            const double err = ck * enorm;
            int controlling = 1;
            MaxWeightedIndex(neq, delta, wt, &controlling);
            CountControlledStep(system, controlling);
            // The error test: ck times the weighted norm of the correction must not exceed 1.
            failed = err > 1.0;
        }

        if (!failed) {
            // The step is accepted: order and step for the next one.
            *idid = 1;
            ++iwm[kLnst - 1];
            // kdiff is 1 when the previous accepted step raised the order.
            const int kdiff = *k - *kold;
            *kold = *k;
            *hold = *h;
            if (knew == km1 || *k == mxord) *iphase = 1;
            if (*iphase == 0) {
                *k = kp1;
                *h = *h * 2.0;
            } else {
                if (knew == km1) {
                    *k = km1;
                    est = erkm1;
                } else if (*k == mxord || kp1 >= *ns || kdiff == 1) {
                    // keep the order
                } else {
                    for (int i = 0; i < n; ++i) delta[i] = e[i] - PHI(kp2)[i];
                    // The order k+1 estimate uses e minus phi(k+2), the correction stored by the
                    // previous accepted step.
                    const double erkp1 = (1.0 / (*k + 2)) * ddwnrm(neq, delta, vt, rpar, ipar);
                    const double terkp1 = (*k + 2) * erkp1;
                    if (*k > 1) {
                        if (terkm1 <= std::min(terk, terkp1)) {
                            *k = km1;
                            est = erkm1;
                        } else if (!(terkp1 >= terk || *k == mxord)) {
                            *k = kp1;
                            est = erkp1;
                        }
                    } else if (!(terkp1 >= 0.5 * terk)) {
                        *k = kp1;
                        est = erkp1;
                    }
                }
                double hnew = *h;
                const double temp2 = *k + 1;
                // r is the step ratio the estimate allows. For example, k = 1 with est = 0.02
                // gives r about 5 and a doubled step, while est = 2 gives r = 0.5; ratios between
                // 1 and 2 keep h.
                double r = std::pow(2.0 * est + 0.0001, -1.0 / temp2);
                if (r >= 2.0) {
                    hnew = 2.0 * *h;
                } else if (r <= 1.0) {
                    r = std::max(0.5, std::min(0.9, r));
                    hnew = *h * r;
                }
                *h = hnew;
            }
            // phi(k+2) keeps e for the next order-raise estimate. phi(k+1) then adds e, and each
            // lower column adds the updated one above it, top down, giving the history at the new
            // point.
            if (*kold != mxord)
                for (int i = 0; i < n; ++i) PHI(kp2)[i] = e[i];
            for (int i = 0; i < n; ++i) PHI(kp1)[i] = PHI(kp1)[i] + e[i];
            for (int j1 = 2; j1 <= kp1; ++j1) {
                const int j = kp1 - j1 + 1;
                double* column = PHI(j);
                const double* next = PHI(j + 1);
                for (int i = 0; i < n; ++i) column[i] = column[i] + next[i];
            }
            *jstart = 1;

            // Indexed by the order of the accepted step, counted from 1.
            if (stepsPerOrder != nullptr) ++stepsPerOrder[*kold - 1];
            if (smallestStep != nullptr && *hold < *smallestStep) *smallestStep = *hold;
            if (largestStep != nullptr && *hold > *largestStep) *largestStep = *hold;
            RecordStepSize(system, *hold);

            // The discontinuity check; the first step after a restart has none.
            ++g.stepsSinceRestart;
            // 2 stands for no discontinuity, the answer used when the check is skipped.
            int result = 2;
            if (g.stepsSinceRestart >= 2) {
                result = Check(system, x, y, yprime, cj, delta, rpar, ipar);
                if (result == 3 || result == 4) CountRestart(system);
            }
            if (result < 3) {
                if (IsLocatedDiscontinuityIn(g.xold, *x))
                    DasslProcessLocatedDiscontinuity(system, x, x, neq, kold, yBefore, ypBefore, delta, phi, psi, tout);
                if (LASpecIsActive()) {
                    RunDueLinearAnalyses(system, x, x, y, yprime, neq, kold, phi, psi);
                    // The analyses interpolated into y: the step's solution again.
                    ddatrp(x, x, y, yprime, neq, kold, phi, psi);
                }
                *idid = 1;
                return;
            }
            // lower and upper bracket the discontinuity; result 4 leaves both at the step's end.
            double lower = *x, upper = *x;
            // Results without a bracket of their own (5, 7, 8) are searched for over the
            // step, as a discontinuity is.
            bool bisect = result != 4 && result != 6;
            if (result == 6) {
                // A time event announced inside the step: at its time unless the model is
                // already discontinuous just before it.
                ipar[20 - 1] = 2;
                double te = GetTimeDiscon();
                ddatrp(x, &te, y, yprime, neq, kold, phi, psi);
                // below is a time just before te, checked with y and y' as interpolated at te.
                double below = *x >= 0.0 ? NextAfter(te, -2.0 * *x - 0.1) : NextAfter(te, 2.0 * *x - 0.1);
                SetEvaluationTime(below);
                const int there = Check(system, &below, y, yprime, cj, delta, rpar, ipar);
                // With no discontinuity just before te, the bracket is te and the time just after
                // it. An answer of 4 leaves the step's end, and any other answer bisects over the
                // step.
                if (there < 3) {
                    lower = te;
                    upper = *x >= 0.0 ? NextAfter(te, 2.0 * *x + 0.1) : NextAfter(te, -2.0 * *x + 0.1);
                } else if (there != 4) {
                    bisect = true;
                }
            }
            if (bisect) {
                lower = g.xold;
                upper = *x;
                for (;;) {
                    // Dividing by 1.99999 puts mid just past the midpoint; for example, lower 0
                    // and upper 1 give 0.500003. The loop stops once mid is no longer strictly
                    // inside, at the resolution of doubles, or at an answer of 4.
                    double mid = (upper - lower) / 1.99999 + lower;
                    if (mid <= lower || mid >= upper) break;
                    ddatrp(x, &mid, y, yprime, neq, kold, phi, psi);
                    const int at = Check(system, &mid, y, yprime, cj, delta, rpar, ipar);
                    if (at < 3) {
                        lower = mid;
                        ExtendDiscontinuityMessages();
                    } else {
                        upper = mid;
                        if (at == 4) break;
                    }
                }
            }
            *discontinuityTime = lower;
            // Located discontinuities and due analyses are handled at the lower end, with yBefore
            // and ypBefore. y and yp then go to the upper end, whose time is returned.
            ddatrp(x, &lower, yBefore, ypBefore, neq, kold, phi, psi);
            *tBefore = lower;
            if (IsLocatedDiscontinuityIn(g.xold, lower))
                DasslProcessLocatedDiscontinuity(system, x, &lower, neq, kold, yBefore, ypBefore, delta, phi, psi,
                                                 tout);
            if (LASpecIsActive()) RunDueLinearAnalyses(system, x, &lower, y, yprime, neq, kold, phi, psi);
            ddatrp(x, &upper, y, yprime, neq, kold, phi, psi);
            *discontinuityTime = upper;
            *idid = 4;
            return;
        }

        // The step failed: back to the last accepted point.
        *iphase = 1;
        *x = g.xold;
        if (kp1 >= nsp1)
            for (int j = nsp1; j <= kp1; ++j) {
                const double temp1 = 1.0 / BETA(j);
                double* column = PHI(j);
                for (int i = 0; i < n; ++i) column[i] = temp1 * column[i];
            }
        for (int i = 2; i <= kp1; ++i) PSI(i - 1) = PSI(i) - *h;

        double r = 0.0;
        bool retry = false;
        if (iernls != 0) {
            ++iwm[kLncfn - 1];
            // A recoverable corrector failure quarters h and retries while there are fewer than 10
            // such failures and |h| >= hmin. An unrecoverable one (iernls < 0) never retries.
            if (iernls > 0) {
                ++g.ncf;
                r = 0.25;
                *h = *h * r;
                if (g.ncf < 10 && std::fabs(*h) >= *hmin) {
                    retry = true;
                } else {
                    if (*idid == 1) *idid = -7;
                    if (g.nef >= 3) *idid = -9;
                }
            }
        } else {
            ++g.nef;
            ++iwm[kLetf - 1];
            // The first error-test failure takes the suggested order and a ratio from est clamped
            // to [0.25, 0.9]; for example, k = 1 and est = 4 give about 0.32. The second failure
            // takes the suggested order with 0.25, and later ones take order 1 with 0.25.
            if (g.nef == 1) {
                *k = knew;
                const double temp2 = *k + 1;
                r = 0.90 * std::pow(2.0 * est + 0.0001, -1.0 / temp2);
                r = std::max(0.25, std::min(0.9, r));
            } else {
                *k = g.nef == 2 ? knew : 1;
                r = 0.25;
            }
            *h = *h * r;
            if (std::fabs(*h) >= *hmin)
                retry = true;
            else
                *idid = -6;
        }
        if (retry) {
            // Before any accepted step, phi(., 2) scales with h, so it takes the same ratio r and
            // psi(1) becomes the new h.
            if (*kold == 0) {
                PSI(1) = *h;
                double* column = PHI(2);
                for (int i = 0; i < n; ++i) column[i] = r * column[i];
            }
            continue;
        }
        // Every crash: y back to its last value, y' interpolated there.
        ddatrp(x, x, y, yprime, neq, k, phi, psi);
        *jstart = 1;
        if (*idid >= 0) *idid = -7;
        return;
    }
}
