/*
 * Computes consistent initial values for G(t, y, y') = 0 by Newton's method. ddasic runs one
 * nonlinear solver, the direct ddasid or the Krylov ddasik passed as nlsic, and on a recoverable
 * failure cuts H tenfold and tries again. Each solver builds a matrix or preconditioner and then
 * runs a Newton loop (dnsid or dnsik). Each Newton step is damped by a line search (dlinsd or
 * dlinsk): it forms trial points with dyypnw, checks sign constraints with dcnstr and measures the
 * preconditioned residual norm with dfnrmd or dfnrmk. Counts of residuals, matrices, Newton
 * iterations, preconditioner solves and failures accumulate in the caller's IWORK cells.
 */
#include "solvers/dae/daskr_initial.h"

#include <algorithm>
#include <cmath>

#include "runtime/system/message_path.h"
#include "solvers/dae/daskr_newton.h"

extern "C" {
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
void dcopy_(const int* n, const double* x, const int* incx, double* y, const int* incy);
}

namespace {

// BLAS wrappers by value, always with unit stride.
const int kOne = 1;
void Dscal(int n, double alpha, double* x) { dscal_(&n, &alpha, x, &kOne); }
void Dcopy(int n, const double* x, double* y) { dcopy_(&n, x, &kOne, y, &kOne); }

// IWORK positions counted from 1, so each is used as iwm[k - 1].
constexpr int kLnre = 12, kLnje = 13, kLncfn = 15, kLnni = 19, kLnps = 21, kLlocwp = 29, kLlciwp = 30,
              kLkprin = 31, kLmxnit = 32, kLmxnj = 33, kLmxnh = 34, kLlsoff = 35;
constexpr double kRateMax = 0.8;  // largest rate at which a retry with a new matrix may help
constexpr double kHCut = 0.1;     // reduction of H per retry
// Sufficient-decrease fraction: a trial is accepted when its merit is at most f1nrm + 1e-4 slpi
// rl.
constexpr double kArmijo = 1e-4;

const char* const kSearchHeader = "\n\nIn Linesearch algorithm for IC calculation\n\n";

// The constraint check of the line search: p shortened until the trial point keeps every
// constraint; false when the step fell to stptol.
bool ShortenForConstraints(int* neq, double* y, double* yprime, double* cj, double* rl, double* p, double* pnrm,
                           int* icopt, int* id, double* ynew, double* ypnew, int* icnstr, double* rlx, double* stptol,
                           int kprin, double& ratio) {
    // tau starts at the full step norm and is shrunk by dcnstr on each violation.
    double tau = *pnrm;
    for (;;) {
        dyypnw(neq, y, yprime, cj, rl, p, icopt, id, ynew, ypnew);
        int iret = 0, ivar = 0;
        dcnstr(neq, y, ynew, icnstr, &tau, rlx, &iret, &ivar);
        if (iret != 1) return true;
        // p is rescaled to the new length and ratio keeps the product of these factors. Example:
        // pnrm 2 and a violation give tau 1.2, so ratio1 is 0.6, p is scaled by 0.6 and pnrm
        // becomes 1.2.
        const double ratio1 = tau / *pnrm;
        ratio = ratio * ratio1;
        for (int i = 0; i < *neq; ++i) p[i] = p[i] * ratio1;
        *pnrm = tau;
        if (kprin >= 2) {
            VexFprintf(stderr, "\n\nConstraint violation In Linesearch algorithm for IC calculation\n\n");
            VexFprintf(stderr, "PNRM= %g, Index=%d.\n\n", *pnrm, ivar);
        }
        // Once the shortened step is no longer above stptol, the search gives up and the caller
        // returns iret 1.
        if (*pnrm <= *stptol) return false;
    }
}

// Final trace line of a line search, printed only when KPRIN is at least 1.
void Leaving(int kprin, double fnrm) {
    if (kprin < 1) return;
    VexFprintf(stderr, "\n\nLeaving Linesearch algorithm \n\n");
    VexFprintf(stderr, "with FNRM=%g.\n\n", fnrm);
}

// Per-trial trace line, printed only when KPRIN is at least 2.
void Trial(int kprin, double rl, double f1nrm, double f1nrmp) {
    if (kprin < 2) return;
    VexFprintf(stderr, "%s", kSearchHeader);
    VexFprintf(stderr, "Lambda= %g.\n\n", rl);
    VexFprintf(stderr, "%s", kSearchHeader);
    VexFprintf(stderr, "||F1||= %g,\t ||F1new||=%g.\n\n", f1nrm, f1nrmp);
}

}  // namespace

void ddasic(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id,
            DaskrJacobian jac, DaskrPreconditionerSolve psol, double* h, double* tscale, double* wt, int* nic,
            int* idid, double* rpar, int* ipar, double* phi, double* savr, double* delta, double* e, double* yic,
            double* ypic, double* pwk, double* wm, int* iwm, double* uround, double* epli, double* sqrtn,
            double* rsqrtn, double* epconi, double* stptol, int* jflg, int* icnflg, int* icnstr,
            DaskrInitialSolver nlsic) {
    const int n = *neq;
    const int mxnh = iwm[kLmxnh - 1];
    *idid = 1;
    int nh = 1;
    // On the second pass the first try skips the set-up, so the matrix or preconditioner of the
    // first pass is reused. Only the Krylov solver reads jskip.
    int jskip = *nic == 2 ? 1 : 0;
    // Y and Y' at entry are kept in the first two columns of phi, so a failed try can restart from
    // them.
    Dcopy(n, y, phi);
    Dcopy(n, yprime, phi + n);
    // With icopt 2 only Y moves and Y' is given, so the Y' term drops out of the iteration matrix.
    // A smaller H would change nothing, which is why icopt 2 never retries.
    double cj = *icopt == 2 ? 0.0 : 1.0 / *h;
    double ratemx = kRateMax;
    for (;;) {
        int iernls = 0;
        nlsic(system, x, y, yprime, neq, icopt, id, jac, psol, h, tscale, wt, &jskip, rpar, ipar, savr, delta, e, yic,
              ypic, pwk, wm, iwm, &cj, uround, epli, sqrtn, rsqrtn, epconi, &ratemx, stptol, jflg, icnflg, icnstr,
              &iernls);
        if (iernls == 0) return;
        ++iwm[kLncfn - 1];
        jskip = 0;
        // Gives up on an unrecoverable failure, with icopt 2, or after MXNH values of H.
        if (iernls == -1 || *icopt == 2 || nh == mxnh) {
            *idid = -12;
            return;
        }
        ++nh;
        *h = *h * kHCut;
        cj = 1.0 / *h;
        // iernls 1 means the iteration was converging at an acceptable rate, so the present
        // iterate is kept; iernls 2 restarts from the saved values.
        if (iernls != 1) {
            Dcopy(n, phi, y);
            Dcopy(n, phi + n, yprime);
        }
    }
}

void ddasid(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id,
            DaskrJacobian jac, DaskrPreconditionerSolve, double* h, double* tscale, double* wt, int*, double* rpar,
            int* ipar, double*, double* delta, double* r, double* yic, double* ypic, double*, double* wm, int* iwm,
            double* cj, double* uround, double*, double*, double*, double* epcon, double* ratemx, double* stptol,
            int*, int* icnflg, int* icnstr, int* iernls) {
    int mxnit = iwm[kLmxnit - 1];
    const int mxnj = iwm[kLmxnj - 1];
    *iernls = 0;
    int nj = 0;
    int ires = 0;
    ++iwm[kLnre - 1];
    // The residual at the start goes into delta, where dnsid turns it into the first Newton step.
    dres(system, x, y, yprime, cj, delta, &ires, rpar, ipar);
    if (ires < 0) {
        *iernls = ires <= -2 ? -1 : 2;
        return;
    }
    for (;;) {
        int ierj = 0, iernew = 0;
        ires = 0;
        ++nj;
        ++iwm[kLnje - 1];
        // Builds and factors the iteration matrix at the present point with the present cj. A
        // singular matrix (ierj nonzero) is treated as recoverable.
        dmatd(system, neq, x, y, yprime, delta, cj, h, &ierj, wt, r, wm, iwm, &ires, uround, jac, rpar, ipar);
        if (ires < 0 || ierj != 0) {
            *iernls = ires <= -2 ? -1 : 2;
            return;
        }
        dnsid(system, x, y, yprime, neq, icopt, id, wt, rpar, ipar, delta, r, yic, ypic, wm, iwm, cj, tscale, epcon,
              ratemx, &mxnit, stptol, icnflg, icnstr, &iernew);
        // mxnit is a local copy passed by address, and each retry starts a fresh count of up to
        // MXNIT iterations. dnsid leaves delta holding a Newton step, so the residual must be
        // evaluated again first.
        if (iernew == 1 && nj < mxnj) {
            // Not converged at a rate below the limit: once more with a new matrix.
            ++iwm[kLnre - 1];
            dres(system, x, y, yprime, cj, delta, &ires, rpar, ipar);
            if (ires < 0) {
                *iernls = ires <= -2 ? -1 : 2;
                return;
            }
            continue;
        }
        // The min maps a line-search failure (3) to the recoverable 2.
        if (iernew != 0) *iernls = std::min(iernew, 2);
        return;
    }
}

void dnsid(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id, double* wt,
           double* rpar, int* ipar, double* delta, double* r, double* yic, double* ypic, double* wm, int* iwm,
           double* cj, double* tscale, double* epcon, double* ratemx, int* maxit, double* stptol, int* icnflg,
           int* icnstr, int* iernew) {
    int lsoff = iwm[kLlsoff - 1];
    int m = 0;
    double rate = 1.0;
    double rlx = 0.4;
    *iernew = 0;
    // Solving with the factored matrix turns the residual in delta into the full Newton step J^-1
    // G.
    dslvd(neq, delta, wm, iwm);
    double delnrm = ddwnrm(neq, delta, wt, rpar, ipar);
    double fnrm = delnrm;
    // With tscale > 0 the norm is scaled by tscale |cj|, the same scaling used for every later
    // fnrm, so epcon compares like with like.
    if (*tscale > 0.0) fnrm = fnrm * *tscale * std::fabs(*cj);
    // Already consistent: no iteration and iernew 0.
    if (fnrm <= *epcon) return;
    for (;;) {
        ++iwm[kLnni - 1];
        const double oldfnm = fnrm;
        int iret = 0, ires = 0;
        dlinsd(system, neq, y, x, yprime, cj, tscale, delta, &delnrm, wt, &lsoff, stptol, &iret, &ires, wm, iwm, &fnrm,
               icopt, id, r, yic, ypic, icnflg, icnstr, &rlx, rpar, ipar);
        // The convergence rate is the ratio of successive norms and decides between codes 1 and 2
        // below.
        rate = fnrm / oldfnm;
        if (iret != 0) {
            *iernew = ires <= -2 ? -1 : 3;
            return;
        }
        if (fnrm <= *epcon) return;
        ++m;
        if (m >= *maxit) {
            *iernew = rate <= *ratemx ? 1 : 2;
            return;
        }
        // r holds the next Newton step, already J^-1 G.
        Dcopy(*neq, r, delta);
        delnrm = fnrm;
    }
}

void dlinsd(GlobalSystem* system, int* neq, double* y, double* t, double* yprime, double* cj, double* tscale,
            double* p, double* pnrm, double* wt, int* lsoff, double* stptol, int* iret, int* ires, double* wm,
            int* iwm, double* fnrm, int* icopt, int* id, double* r, double* ynew, double* ypnew, int* icnflg,
            int* icnstr, double* rlx, double* rpar, int* ipar) {
    const int kprin = iwm[kLkprin - 1];
    // The merit function is half the squared norm, and f1nrm is its value at the start point.
    const double f1nrm = (*fnrm * *fnrm) / 2.0;
    double ratio = 1.0;
    if (kprin >= 2) {
        VexFprintf(stderr, "%s", kSearchHeader);
        VexFprintf(stderr, "PNRM= %g.\n\n", *pnrm);
    }
    // The full step (lambda 1) is tried first.
    double rl = 1.0;
    if (*icnflg != 0 &&
        !ShortenForConstraints(neq, y, yprime, cj, &rl, p, pnrm, icopt, id, ynew, ypnew, icnstr, rlx, stptol, kprin,
                               ratio)) {
        *iret = 1;
        return;
    }
    // slpi is the slope of the merit along p, -2 f1nrm, scaled when p was shortened. Example: fnrm
    // 0.5 gives f1nrm 0.125 and slpi -0.25, so at rl 1 a trial needs f1nrmp <= 0.125 - 0.000025.
    const double slpi = (-2.0 * f1nrm) * ratio;
    // rlmin is the lambda at which the step rl pnrm shrinks to stptol.
    const double rlmin = *stptol / *pnrm;
    if (*lsoff == 0 && kprin >= 2) {
        VexFprintf(stderr, "%s", kSearchHeader);
        VexFprintf(stderr, "Min. Lambda= %g.\n\n", rlmin);
    }
    for (;;) {
        dyypnw(neq, y, yprime, cj, &rl, p, icopt, id, ynew, ypnew);
        double fnrmp = 0.0;
        dfnrmd(system, neq, ynew, t, ypnew, r, cj, tscale, wt, ires, &fnrmp, wm, iwm, rpar, ipar);
        ++iwm[kLnre - 1];
        if (*ires != 0) {
            *iret = 2;
            return;
        }
        // With LSOFF 1 the decrease test is skipped and the first trial is taken.
        if (*lsoff != 1) {
            const double f1nrmp = fnrmp * fnrmp / 2.0;
            Trial(kprin, rl, f1nrm, f1nrmp);
            if (f1nrmp > f1nrm + kArmijo * slpi * rl) {
                // The test comes before halving, so the last lambda tried can fall just below
                // rlmin.
                if (rl < rlmin) {
                    *iret = 1;
                    return;
                }
                rl = rl / 2.0;
                continue;
            }
        }
        *iret = 0;
        Dcopy(*neq, ynew, y);
        Dcopy(*neq, ypnew, yprime);
        *fnrm = fnrmp;
        Leaving(kprin, *fnrm);
        return;
    }
}

void dfnrmd(GlobalSystem* system, int* neq, double* y, double* t, double* yprime, double* r, double* cj,
            double* tscale, double* wt, int* ires, double* fnorm, double* wm, int* iwm, double* rpar, int* ipar) {
    *ires = 0;
    // The residual goes into r, and the factored matrix then overwrites it with J^-1 G.
    dres(system, t, y, yprime, cj, r, ires, rpar, ipar);
    if (*ires < 0) return;
    dslvd(neq, r, wm, iwm);
    *fnorm = ddwnrm(neq, r, wt, rpar, ipar);
    if (*tscale > 0.0) *fnorm = *fnorm * *tscale * std::fabs(*cj);
}

void ddasik(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id, DaskrJacobian,
            DaskrPreconditionerSolve psol, double* h, double* tscale, double* wt, int* jskip, double* rpar, int* ipar,
            double* savr, double* delta, double* r, double* yic, double* ypic, double* pwk, double* wm, int* iwm,
            double* cj, double*, double* epli, double* sqrtn, double* rsqrtn, double* epcon, double* ratemx,
            double* stptol, int* jflg, int* icnflg, int* icnstr, int* iernls) {
    int mxnit = iwm[kLmxnit - 1];
    const int mxnj = iwm[kLmxnj - 1];
    *iernls = 0;
    int nj = 0;
    // The linear iterations must reach EPLI times the Newton tolerance.
    double eplin = *epli * *epcon;
    int ires = 0;
    ++iwm[kLnre - 1];
    dres(system, x, y, yprime, cj, delta, &ires, rpar, ipar);
    if (ires < 0) {
        *iernls = ires <= -2 ? -1 : 2;
        return;
    }
    for (;;) {
        int ierpj = 0, iernew = 0;
        ires = 0;
        // Without set-ups the incomplete LU is still factorised once before its first use.
        if ((*jflg == 1 && *jskip == 0) || (*jflg != 1 && !KrylovPreconditionerReady())) {
            ++nj;
            ++iwm[kLnje - 1];
            SetUpKrylovPreconditioner(system, &ires, neq, x, y, yprime, wt, delta, r, h, cj, wm, iwm, &ierpj, rpar,
                                      ipar);
            if (ires < 0 || ierpj != 0) {
                *iernls = ires <= -2 ? -1 : 2;
                return;
            }
        }
        *jskip = 0;
        dnsik(system, x, y, yprime, neq, icopt, id, psol, wt, rpar, ipar, savr, delta, r, yic, ypic, pwk, wm, iwm, cj,
              tscale, sqrtn, rsqrtn, &eplin, epcon, ratemx, &mxnit, stptol, icnflg, icnstr, &iernew);
        if (iernew == 1 && nj < mxnj && *jflg == 1) {
            // Not converged at a rate below the limit: once more with a new preconditioner,
            // from the residual at the present point.
            Dcopy(*neq, savr, delta);
            continue;
        }
        if (iernew != 0) *iernls = std::min(iernew, 2);
        return;
    }
}

void dnsik(GlobalSystem* system, double* x, double* y, double* yprime, int* neq, int* icopt, int* id,
           DaskrPreconditionerSolve psol, double* wt, double* rpar, int* ipar, double* savr, double* delta, double* r,
           double* yic, double* ypic, double* pwk, double* wm, int* iwm, double* cj, double* tscale, double* sqrtn,
           double* rsqrtn, double* eplin, double* epcon, double* ratemx, int* maxit, double* stptol, int* icnflg,
           int* icnstr, int* iernew) {
    int lsoff = iwm[kLlsoff - 1];
    int m = 0;
    double rate = 1.0;
    const int lwp = iwm[kLlocwp - 1];
    const int liwp = iwm[kLlciwp - 1];
    double rlx = 0.4;
    *iernew = 0;
    // savr keeps the residual G as the right-hand side, while delta will receive the Krylov
    // solution.
    Dcopy(*neq, delta, savr);
    int ires = 0, ier = 0, iersl = 0;
    double fnrm = 0.0;
    // irin 1 tells dfnrmk that savr already holds the residual, so no residual is evaluated.
    int irin = 1;
    dfnrmk(system, neq, y, x, yprime, savr, r, cj, tscale, wt, sqrtn, rsqrtn, psol, &irin, &ier, &fnrm, eplin,
           &wm[lwp - 1], &iwm[liwp - 1], pwk, rpar, ipar);
    ++iwm[kLnps - 1];
    if (ier != 0) {
        *iernew = 3;
        return;
    }
    if (fnrm <= *epcon) return;
    // The starting norm is kept for the tenfold-decrease test at the iteration limit.
    const double fnrm0 = fnrm;
    for (;;) {
        ++iwm[kLnni - 1];
        double rhok = 0.0;
        // GMRES solves for the Newton step delta from the residual in savr. iersl 1 is a
        // recoverable Krylov failure, negative values are not.
        dslvk(system, neq, y, x, yprime, savr, delta, wt, wm, iwm, psol, &ires, &iersl, cj, eplin, sqrtn, rsqrtn, &rhok,
              rpar, ipar);
        bool failed = ires != 0 || iersl != 0;
        if (!failed) {
            double delnrm = ddwnrm(neq, delta, wt, rpar, ipar);
            // A zero step cannot reduce the norm and counts as converged.
            if (delnrm == 0.0) return;
            const double oldfnm = fnrm;
            int iret = 0;
            dlinsk(system, neq, y, x, yprime, savr, cj, tscale, delta, &delnrm, wt, sqrtn, rsqrtn, &lsoff, stptol, &iret,
                   &ires, psol, wm, iwm, &fnrm, icopt, id, &wm[lwp - 1], &iwm[liwp - 1], r, eplin, yic, ypic, pwk,
                   icnflg, icnstr, &rlx, rpar, ipar);
            rate = fnrm / oldfnm;
            failed = iret != 0;
            if (!failed) {
                if (fnrm <= *epcon) return;
                ++m;
                if (m >= *maxit) {
                    *iernew = (rate <= *ratemx || fnrm <= 0.1 * fnrm0) ? 1 : 2;
                    return;
                }
                // The line search left the residual of the accepted point in savr. It becomes the
                // right-hand side of the next solve.
                Dcopy(*neq, savr, delta);
                continue;
            }
        }
        if (ires <= -2 || iersl < 0) {
            *iernew = -1;
        } else {
            *iernew = 3;
            // A recoverable Krylov failure after at least two iterations with a falling norm gets
            // code 1, so the caller may rebuild the preconditioner.
            if (ires == 0 && iersl == 1 && m >= 2 && rate < 1.0) *iernew = 1;
        }
        return;
    }
}

void dlinsk(GlobalSystem* system, int* neq, double* y, double* t, double* yprime, double* savr, double* cj,
            double* tscale, double* p, double* pnrm, double* wt, double* sqrtn, double* rsqrtn, int* lsoff,
            double* stptol, int* iret, int* ires, DaskrPreconditionerSolve psol, double*, int* iwm, double* fnrm,
            int* icopt, int* id, double* wp, int* iwp, double* r, double* eplin, double* ynew, double* ypnew,
            double* pwk, int* icnflg, int* icnstr, double* rlx, double* rpar, int* ipar) {
    const int kprin = iwm[kLkprin - 1];
    const double f1nrm = (*fnrm * *fnrm) / 2.0;
    double ratio = 1.0;
    if (kprin >= 2) {
        VexFprintf(stderr, "%s", kSearchHeader);
        VexFprintf(stderr, "PNRM= %g.\n\n", *pnrm);
    }
    double rl = 1.0;
    if (*icnflg != 0 &&
        !ShortenForConstraints(neq, y, yprime, cj, &rl, p, pnrm, icopt, id, ynew, ypnew, icnstr, rlx, stptol, kprin,
                               ratio)) {
        *iret = 1;
        return;
    }
    const double slpi = (-2.0 * f1nrm) * ratio;
    const double rlmin = *stptol / *pnrm;
    if (*lsoff == 0 && kprin >= 2) {
        VexFprintf(stderr, "%s", kSearchHeader);
        VexFprintf(stderr, "Min. Lambda= %g.\n\n", rlmin);
    }
    for (;;) {
        dyypnw(neq, y, yprime, cj, &rl, p, icopt, id, ynew, ypnew);
        double fnrmp = 0.0;
        int ier = 0;
        // irin 0 makes dfnrmk evaluate the residual at the trial point into savr.
        int irin = 0;
        *ires = 0;
        dfnrmk(system, neq, ynew, t, ypnew, savr, r, cj, tscale, wt, sqrtn, rsqrtn, psol, &irin, &ier, &fnrmp, eplin,
               wp, iwp, pwk, rpar, ipar);
        ++iwm[kLnre - 1];
        if (*ires >= 0) ++iwm[kLnps - 1];
        // A preconditioner failure (ier nonzero) ends the search with iret 2.
        if (*ires != 0 || ier != 0) {
            *iret = 2;
            return;
        }
        if (*lsoff != 1) {
            const double f1nrmp = fnrmp * fnrmp / 2.0;
            Trial(kprin, rl, f1nrm, f1nrmp);
            if (f1nrmp > f1nrm + kArmijo * slpi * rl) {
                if (rl < rlmin) {
                    *iret = 1;
                    return;
                }
                rl = rl / 2.0;
                continue;
            }
        }
        *iret = 0;
        Dcopy(*neq, ynew, y);
        Dcopy(*neq, ypnew, yprime);
        *fnrm = fnrmp;
        Leaving(kprin, *fnrm);
        return;
    }
}

void dfnrmk(GlobalSystem* system, int* neq, double* y, double* t, double* yprime, double* savr, double* r, double* cj,
            double* tscale, double* wt, double* sqrtn, double* rsqrtn, DaskrPreconditionerSolve psol, int* irin,
            int* ier, double* fnorm, double* eplin, double* wp, int* iwp, double* pwk, double* rpar, int* ipar) {
    const int n = *neq;
    if (*irin == 0) {
        int ires = 0;
        dres(system, t, y, yprime, cj, savr, &ires, rpar, ipar);
        if (ires < 0) return;
    }
    // psol works in place on r, so r receives P^-1 G while savr keeps G.
    Dcopy(n, savr, r);
    // wt is scaled by rsqrtn only for the preconditioner call and scaled back by sqrtn afterwards,
    // also when psol fails.
    Dscal(n, *rsqrtn, wt);
    *ier = 0;
    psol(neq, t, y, yprime, savr, pwk, cj, wt, wp, iwp, r, eplin, ier, rpar, ipar);
    Dscal(n, *sqrtn, wt);
    // On a preconditioner failure fnorm is left unchanged.
    if (*ier != 0) return;
    *fnorm = ddwnrm(neq, r, wt, rpar, ipar);
    if (*tscale > 0.0) *fnorm = *fnorm * *tscale * std::fabs(*cj);
}

void dyypnw(int* neq, double* y, double* yprime, double* cj, double* rl, double* p, int* icopt, int* id, double* ynew,
            double* ypnew) {
    const int n = *neq;
    // With icopt 1 an algebraic unknown (id < 0) moves its value, and a differential unknown moves
    // its derivative by rl cj p. Example: cj 100, rl 0.5 and p 0.01 lower y' by 0.5.
    if (*icopt == 1) {
        for (int i = 0; i < n; ++i) {
            if (id[i] < 0) {
                ynew[i] = y[i] - *rl * p[i];
                ypnew[i] = yprime[i];
            } else {
                ynew[i] = y[i];
                ypnew[i] = yprime[i] - *rl * *cj * p[i];
            }
        }
    } else {
        // With icopt 2 every Y moves and Y' stays as given.
        for (int i = 0; i < n; ++i) {
            ynew[i] = y[i] - *rl * p[i];
            ypnew[i] = yprime[i];
        }
    }
}

void dcnstr(int* neq, double* y, double* ynew, int* icnstr, double* tau, double* rlx, int* iret, int* ivar) {
    constexpr double kFac = 0.6, kFac2 = 0.9;
    *iret = 0;
    double rdymx = 0.0;
    *ivar = 0;
    auto violated = [&](int i) {
        *tau = kFac * *tau;
        *ivar = i;
        *iret = 1;
    };
    for (int i = 1; i <= *neq; ++i) {
        // Codes: 2 requires y > 0, 1 requires y >= 0, -1 requires y <= 0, -2 requires y < 0. Any
        // other code leaves the component free.
        const int c = icnstr[i - 1];
        const double yn = ynew[i - 1];
        if (c == 2 || c == -2) {
            // Relative change is tracked only for the strict codes. ivar follows the largest
            // change until a violation replaces it.
            const double rdy = std::fabs((yn - y[i - 1]) / y[i - 1]);
            if (rdy > rdymx) {
                rdymx = rdy;
                *ivar = i;
            }
        }
        // The first violated component cuts tau to 0.6 tau and ends the check.
        if ((c == 2 && yn <= 0.0) || (c == 1 && yn < 0.0) || (c == -1 && yn > 0.0) || (c == -2 && yn >= 0.0)) {
            violated(i);
            return;
        }
    }
    // No violation, but a strict component changed too much: tau is scaled down to give a relative
    // change of about 0.9 rlx. Example: tau 1, rlx 0.4 and rdymx 0.8 give tau 0.45.
    if (rdymx >= *rlx) {
        *tau = kFac2 * *tau * *rlx / rdymx;
        *iret = 1;
    }
}
