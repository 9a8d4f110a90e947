/*
 * Drives the integration of a differential-algebraic system, one output interval per call of
 * ddaskr. A first call (INFO(1)=0) checks the input, lays out the work arrays, sets the weights,
 * the roundoff and the initial step, optionally computes consistent initial values, and fills the
 * difference array. A continuation call (INFO(1)=1) reloads TN and H from RWORK and may answer
 * from interpolation alone. Both then loop: recompute the weights, take one step with ddstp, and
 * test for a root, a discontinuity or an output point, up to a step budget per call. State kept
 * between calls lives in RWORK/IWORK at fixed 1-based positions and in one file-level Saved, so
 * only one integration can run at a time.
 */
#include "solvers/dae/daskr.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/run/discontinuity.h"
#include "runtime/run/real_time.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "solvers/dae/daskr_initial.h"
#include "solvers/dae/daskr_newton.h"
#include "solvers/dae/daskr_roots.h"
#include "solvers/dae/daskr_step.h"
#include "solvers/linear/banded_lu.h"

namespace {

// IWORK positions.
constexpr int kLml = 1, kLmu = 2, kLmxord = 3, kLmtype = 4, kLjcalc = 5, kLphase = 6, kLk = 7, kLkold = 8, kLns = 9,
              kLnstl = 10, kLnst = 11, kLnre = 12, kLnje = 13, kLetf = 14, kLncfn = 15, kLncfl = 16, kLniw = 17,
              kLnrw = 18, kLnni = 19, kLnli = 20, kLnps = 21, kLnpd = 22, kLmiter = 23, kLmaxl = 24, kLkmp = 25,
              kLnrmax = 26, kLlnwp = 27, kLlniwp = 28, kLlocwp = 29, kLlciwp = 30, kLkprin = 31, kLmxnit = 32,
              kLmxnj = 33, kLmxnh = 34, kLlsoff = 35, kLnrte = 36, kLirfnd = 37, kLicns = 41;
// RWORK positions.
constexpr int kLtstop = 1, kLhmax = 2, kLh = 3, kLtn = 4, kLcj = 5, kLcjold = 6, kLhold = 7, kLs = 8, kLround = 9,
              kLepli = 10, kLsqrn = 11, kLrsqrn = 12, kLepcon = 13, kLstol = 14, kLepin = 15, kLalpha = 21,
              kLbeta = 27, kLgamma = 33, kLpsi = 39, kLsigma = 45, kLt0 = 51, kLtlast = 52, kLvectors = 61;

// Step budget of one call. When exceeded, the call returns idid=-1 through ErrorDispatch, which
// leaves INFO(1)=-1, so the next call stops the run.
constexpr int kStepsPerCall = 500;

// The integrator's saved state: one integration at a time per process.
struct Saved {
    // Time the integrator has reached. It can lie beyond the returned T, whose values are then
    // interpolated from the difference array.
    double tn = 0.0;
    // Step size for the next step. It is saved in RWORK at each regular return and reloaded on
    // continuation.
    double h = 0.0;
    // Smallest step allowed, 4*uround*max(|t|,|tout|). It is recomputed before every step.
    double hmin = 0.0;
    // Unit roundoff from d1mach. It is kept in RWORK(kLround) so that a continuation call can
    // reload it.
    double uround = 0.0;
    // Copy of RWORK(kLtstop), refreshed whenever INFO(4) is set.
    double tstop = 0.0;
    double h0 = 0.0;
    // Counter values at the start of the call, so that KrylovWarning rates cover this call only.
    int nni0 = 0, nli0 = 0, ncfn0 = 0, ncfl0 = 0;
    // Warnings issued in this call. It is reset by CommonChecks and capped at ten by
    // KrylovWarning.
    int nxwarn = 0;
    // Written by ddstp through its pointer. It is reset to 1e30 on every first call.
    double discontinuityTime = 1e30;  // right end of the last located bracket
    bool pendingDiscontinuity = false;  // located beyond TOUT, for a later call
};
// The single instance behind every call. Only the discontinuity fields carry meaning on their own
// across calls; the rest is reset on a first call or reloaded from RWORK.
Saved g;

// One call with its arguments, the published 1-based views and the work-array layout.
struct Call {
    GlobalSystem* system;
    int* neq;
    double* t;
    double* y;
    double* yprime;
    double* tout;
    int* info;
    double* rtol;
    double* atol;
    int* idid;
    double* rwork;
    int* lrw;
    int* iwork;
    int* liw;
    double* rpar;
    int* ipar;
    DaskrJacobian jac;
    DaskrPreconditionerSolve psol;
    DaskrRootFunction rt;
    // rt and jroot are required only when *nrt is positive, which FirstCallChecks enforces.
    int* nrt;
    int* jroot;
    // Step statistics and the state just before a discontinuity, handed to ddstp. yBefore/ypBefore
    // are also filled by interpolation at *tBefore when a pending discontinuity is delivered.
    double* smallest;
    double* largest;
    int64_t* stepsPerOrder;
    double* tBefore;
    double* yBefore;
    double* ypBefore;

    // Copy of *neq, read by every check and layout step.
    int n = 0;
    // Flags from INFO and the layout.
    int nonneg = 0, icnflg = 0, lenic = 0, lenid = 0, lid = kLicns, index = 1, ncphi = 0;
    // 1-based RWORK positions of the vector areas, set by Layout on every call.
    long lsavr = 0, ldelta = 0, le = 0, lwt = 0, lvt = 0, lphi = 0, lr0 = 0, lr1 = 0, lrx = 0, lwm = 0;

    // 1-based accessors over the caller's 0-based arrays: I(kLmxord) is iwork[2], and Info(1) is
    // info[0].
    int& Info(int k) { return info[k - 1]; }
    int& I(int k) { return iwork[k - 1]; }
    double& R(long k) { return rwork[k - 1]; }
    double* At(long k) { return rwork + (k - 1); }
    int* IAt(long k) { return iwork + (k - 1); }
    double* Wt() { return At(lwt); }
    double* Vt() { return At(lvt); }
    double* Phi() { return At(lphi); }
    // Evaluates y and y' at `at` from the current TN, order KOLD and the PHI/PSI differences. tn
    // is copied because ddatrp takes non-const pointers.
    void Interpolate(double at, double* out, double* outp) {
        double tn = g.tn;
        ddatrp(&tn, &at, out, outp, neq, &I(kLkold), Phi(), At(kLpsi));
    }
};

void Header() { VexFprintf(stderr, "\n\nError detected in DASKR\n\n"); }

// The illegal-input exit: a second one in a row stops the run.
void IllegalInput(Call& c) {
    // Reached only when ddaskr is re-entered with INFO(1)=-1 and idid=-33. Any other illegal input
    // marks the call refused, and the caller must reset INFO(1) before calling again.
    if (c.Info(1) == -1) {
        VexFprintf(stderr, "\n\nRepeated illegal input values.\n");
        VexFprintf(stderr, "\n\nApparent infinite loop. Run has been stopped..\n");
        SystemExit(1);
        return;
    }
    c.Info(1) = -1;
    *c.idid = -33;
}

void Illegal(Call& c, const char* text) {
    VexFprintf(stderr, "%s", text);
    IllegalInput(c);
}

// Saves TN and H so that a continuation call resumes from them. TLAST records the T being
// returned.
void RegularReturn(Call& c) {
    c.R(kLtn) = g.tn;
    c.R(kLh) = g.h;
    c.R(kLtlast) = *c.t;
}

void LimitByHmax(Call& c, double& h) {
    if (c.Info(7) == 0) return;
    const double rh = std::fabs(h) / c.R(kLhmax);
    if (rh > 1.0) h = h / rh;
}

// Prints a message chosen by idid. -1 and -15 print the header only, and codes with no case print
// nothing.
void ErrorMessages(Call& c) {
    const double tn = g.tn, h = g.h;
    const char* const kAt = "At t=%g and step size h=%g";
    switch (*c.idid) {
        case -1:
        case -15:
            Header();
            break;
        case -2:
            Header();
            VexFprintf(stderr, "Too much accuracy requested for precision of machine.\n\n");
            VexFprintf(stderr, "Try again with a increased tolerance.\n\n");
            break;
        case -3:
            Header();
            VexFprintf(stderr, "At t=%g an invalid number has been generated.\n", tn);
            VexFprintf(stderr, "This is usually the result of an invalid operation like a division by zero.\n\n");
            break;
        case -5:
            Header();
            VexFprintf(stderr, "At t=%g and step size h=%g the preconditioner had repeated failures.\n", tn, h);
            VexFprintf(stderr, "This means the equations being solved are badly conditioned.\n");
            break;
        case -6:
            Header();
            VexFprintf(stderr, "At t=%g and step size h=%g the error test has failed repeatedly.\n", tn, h);
            VexFprintf(stderr, "You could try a continuation run with a increased tolerance.\n\n");
            break;
        case -7:
            // For -7, a pending panic request replaces the generic convergence message with advice
            // about physically impossible values.
            if (TakePanicRequest()) {
                PrintLastDiscontinuityMessage(stderr);
                VexFprintf(stderr, "at t=%g.\nThe integrator indicates that there is a ", tn);
                VexFprintf(stderr, "problem with panic step reductions.\n\n");
                VexFprintf(stderr, "With VEXLab submodels, this normally means that ");
                VexFprintf(stderr, "a value (such as a pressure or temperature) has ");
                VexFprintf(stderr, "reached a physically impossible value.\n\n");
                VexFprintf(stderr, "Try the Cautious option and/or a severe reduction ");
                VexFprintf(stderr, "in the maximum step size. Currently the step size ");
                VexFprintf(stderr, "used is %g.\n\n", h);
            } else {
                Header();
                VexFprintf(stderr, "At t=%g and step size h=%g the corrector has failed to converge repeatedly.\n\n",
                           tn, h);
            }
            break;
        case -8:
            Header();
            VexFprintf(stderr, "At t=%g and step size h=%g the Jacobian matrix is repeatedly singular\n", tn, h);
            VexFprintf(stderr, "This means the equations being solved are badly conditioned.\n");
            VexFprintf(stderr, "A system of differential algebraic equations is being solved\n");
            VexFprintf(stderr, "and such systems do not always have a solution.\n");
            VexFprintf(stderr, "Check the parameters of the submodels.\n");
            VexFprintf(stderr, "If you have just added a new submodel, check the code.\n\n");
            break;
        case -9:
            Header();
            VexFprintf(stderr, kAt, tn, h);
            VexFprintf(stderr, " the corrector has");
            VexFprintf(stderr, " failed to converge and the error test has failed repeatedly.\n\n");
            break;
        case -10:
            Header();
            VexFprintf(stderr, kAt, tn, h);
            VexFprintf(stderr, " the non linear system solver has");
            VexFprintf(stderr, " failed to converge because of illegal value of state variable.\n\n");
            break;
        case -11:
            Header();
            VexFprintf(stderr, kAt, tn, h);
            VexFprintf(stderr, " the non linear system solver has");
            VexFprintf(stderr, " failed to converge due to an unrecoverable error.\n\n");
            break;
        case -12:
            Header();
            VexFprintf(stderr, "Failed to get initial derivative vector\n");
            VexFprintf(stderr, "and hence could not get started.\n\n");
            break;
        case -13:
            Header();
            VexFprintf(stderr, "Failed to solve linear system \n");
            VexFprintf(stderr, "arising from preconditioning.\n\n");
            break;
        case -14:
            Header();
            VexFprintf(stderr, "The iterative linear system solver \n");
            VexFprintf(stderr, "failed to converge.\n\n");
            break;
        default:
            break;
    }
}

// Common error exit. INFO(1)=-1 makes any next call terminate, because idid is not -33. T is set
// to TN, the last point reached, and TN/H are saved.
void ErrorDispatch(Call& c) {
    ErrorMessages(c);
    c.Info(1) = -1;
    *c.t = g.tn;
    c.R(kLtn) = g.tn;
    c.R(kLh) = g.h;
}

// Lengths of the work arrays and the positions of their areas for the present INFO, NEQ
// and NRT, checked against LRW and LIW; false after an illegal-input exit. Computed at
// every call, so that a call never addresses beyond the arrays it is given.
bool Layout(Call& c) {
    const int n = c.n;
    // A negative NRT counts as zero here, since FirstCallChecks rejects it only after the layout.
    const long long nrt = *c.nrt > 0 ? *c.nrt : 0;
    const long long mxord = c.I(kLmxord);
    c.lenic = (c.Info(10) == 1 || c.Info(10) == 3) ? n : 0;
    c.lenid = (c.Info(11) == 1 || c.Info(16) == 1) ? n : 0;
    c.lid = kLicns + c.lenic;
    long long lenpd = 0, lenrw = 0, leniw = 0, lenwp = 0;
    if (c.Info(12) == 0) {
        // The direct methods keep at least four difference columns even when MXORD is lower.
        c.ncphi = static_cast<int>(std::max(mxord + 1, 4LL));
        if (c.Info(6) == 0) {
            lenpd = static_cast<long long>(n) * n;
            lenrw = 60 + 3 * nrt + (c.ncphi + 3LL) * n + lenpd;
            // MTYPE 2 takes a finite-difference dense Jacobian; MTYPE 1 uses the caller's JAC.
            c.I(kLmtype) = c.Info(5) == 0 ? 2 : 1;
        } else {
            const int ml = c.I(kLml), mu = c.I(kLmu);
            if (ml < 0 || ml >= n) {
                VexFprintf(stderr, "\n\nThe value of ml=%d should be between 0 and %d inclusive\n\n", ml, n);
                IllegalInput(c);
                return false;
            }
            if (mu < 0 || mu >= n) {
                VexFprintf(stderr, "\n\nThe value of mj=%d should be between 0 and %d inclusive\n\n", mu, n);
                IllegalInput(c);
                return false;
            }
            // Banded storage takes 2*ml+mu+1 rows of n: ml=mu=1 and n=10 give 40 reals.
            lenpd = (2LL * ml + mu + 1) * n;
            lenrw = 60 + 3 * nrt + (c.ncphi + 3LL) * n + lenpd;
            if (c.Info(5) == 0) {
                c.I(kLmtype) = 5;
                // Finite-difference banded Jacobians need 2*msave more reals: n=10 with ml=mu=1
                // gives msave=4, so 8 reals.
                const long long msave = n / (ml + mu + 1) + 1;
                lenrw += 2 * msave;
            } else {
                c.I(kLmtype) = 4;
            }
        }
        leniw = 40LL + c.lenic + c.lenid + n;
    } else {
        // The Krylov branch keeps exactly MXORD+1 columns and one extra vector of n for the SAVR
        // area.
        c.ncphi = static_cast<int>(mxord + 1);
        const long long maxl = c.I(kLmaxl);
        const long long kmp = c.I(kLkmp);
        lenwp = c.I(kLlnwp);
        const long long leniwp = c.I(kLlniwp);
        if (lenwp < 0 || leniwp < 0) {
            Illegal(c, lenwp < 0 ? "\n\nNot enough real storage space\n\n" : "\n\nNot enough integer storage space\n\n");
            return false;
        }
        // min(1, maxl-kmp) adds n reals only when KMP < MAXL. The caller's preconditioner space
        // lenwp sits at the end of this area.
        lenpd = (maxl + 3 + std::min(1LL, maxl - kmp)) * n + (maxl + 3) * maxl + 1 + lenwp;
        lenrw = 60 + 3 * nrt + (c.ncphi + 4LL) * n + lenpd;
        leniw = 40LL + c.lenic + c.lenid + leniwp;
    }
    if (c.Info(16) != 0) lenrw += n;
    // Lengths are stored in int IWORK slots, so values above INT_MAX are refused as well as arrays
    // shorter than needed.
    if (lenrw > INT_MAX || lenpd > INT_MAX || *c.lrw < lenrw) {
        Illegal(c, "\n\nNot enough real storage space\n\n");
        return false;
    }
    if (leniw > INT_MAX || *c.liw < leniw) {
        Illegal(c, "\n\nNot enough integer storage space\n\n");
        return false;
    }
    c.I(kLnpd) = static_cast<int>(lenpd);
    c.I(kLniw) = static_cast<int>(leniw);
    c.I(kLnrw) = static_cast<int>(lenrw);
    // Start of the preconditioner's real work inside the WM area: lenpd=100 and lenwp=20 give 81.
    c.I(kLlocwp) = static_cast<int>(lenpd - lenwp + 1);
    // Preconditioner integer work follows the constraint codes and the ID array.
    c.I(kLlciwp) = c.lid + c.lenid;
    c.nonneg = (c.Info(10) == 2 || c.Info(10) == 3) ? 1 : 0;
    c.icnflg = (c.Info(10) == 1 || c.Info(10) == 3) ? 1 : 0;
    c.lsavr = kLvectors;
    // SAVR occupies space only for Krylov; otherwise DELTA starts at the same position.
    c.ldelta = c.lsavr + (c.Info(12) != 0 ? n : 0);
    c.le = c.ldelta + n;
    c.lwt = c.le + n;
    // Without INFO(16), VT shares WT's position, so Vt() and Wt() address the same weights.
    c.lvt = c.lwt + (c.Info(16) != 0 ? n : 0);
    c.lphi = c.lvt + n;
    c.lr0 = c.lphi + static_cast<long>(c.ncphi) * n;
    c.lr1 = c.lr0 + nrt;
    c.lrx = c.lr1 + nrt;
    c.lwm = c.lrx + nrt;
    return true;
}

// Checks of a first call before the layout is known.
bool FirstCallChecks(Call& c) {
    g.discontinuityTime = 1e30;
    g.pendingDiscontinuity = false;
    ForgetKrylovPreconditioner();
    bool ranges = true;
    for (int k = 2; k <= 18; ++k) {
        const int v = c.Info(k);
        // Allowed range of each INFO element: 0..1, except INFO(10) up to 3 and INFO(11)/INFO(18)
        // up to 2.
        const int top = k == 10 ? 3 : (k == 11 || k == 18) ? 2 : 1;
        if (v < 0 || v > top) ranges = false;
    }
    if (!ranges) {
        Illegal(c, "\n\nSome element of the info vector is 0\n\n");
        return false;
    }
    if (c.n < 1) {
        VexFprintf(stderr, "\n\nIllegal value of neq %d\n\n", c.n);
        IllegalInput(c);
        return false;
    }
    // Order defaults to 5 unless INFO(9) asks for the caller's IWORK(kLmxord).
    int mxord = 5;
    if (c.Info(9) != 0) {
        mxord = c.I(kLmxord);
        if (mxord < 1 || mxord > 5) {
            VexFprintf(stderr, "\n\nIllegal value of maximum order %d\n\n", mxord);
            IllegalInput(c);
            return false;
        }
    }
    // Stored before Layout, which sizes the PHI columns from it.
    c.I(kLmxord) = mxord;
    if (c.Info(12) != 0) {
        c.I(kLmiter) = c.Info(12);
        // Default Krylov options unless INFO(13) is set: MAXL=min(5,n), KMP=MAXL, NRMAX=5.
        if (c.Info(13) == 0) {
            c.I(kLmaxl) = std::min(5, c.n);
            c.I(kLkmp) = c.I(kLmaxl);
            c.I(kLnrmax) = 5;
            c.R(kLepli) = 0.05;
        } else {
            if (c.I(kLmaxl) < 1 || c.I(kLmaxl) > c.n) {
                VexFprintf(stderr,
                           "\n\nIllegal max. number (=%d) of iteration in the Krylov subspace iteration method.\n\n",
                           c.I(kLmaxl));
                VexFprintf(stderr, "\n\nThis value should be between 1 and %d inclusive\n\n", c.n);
                IllegalInput(c);
                return false;
            }
            if (c.I(kLkmp) < 1 || c.I(kLkmp) > c.I(kLmaxl)) {
                VexFprintf(stderr,
                           "\n\nIllegal number of vectors for orthogonalization (=%d) in the Krylov subspace "
                           "iteration method.\n\n",
                           c.I(kLkmp));
                VexFprintf(stderr, "\n\nThis value should be between 1 and %d inclusive\n\n", c.I(kLmaxl));
                IllegalInput(c);
                return false;
            }
            if (c.I(kLnrmax) < 0) {
                VexFprintf(stderr,
                           "\n\nIllegal maximum number of restarts for the Krylov subspace iteration method.\n\n");
                VexFprintf(stderr, "\n\nThis value should be nonnegative.\n\n");
                IllegalInput(c);
                return false;
            }
            if (!(c.R(kLepli) > 0.0 && c.R(kLepli) < 1.0)) {
                VexFprintf(stderr,
                           "\n\nIllegal convergence test constant (=%g) for the Krylov subspace iteration method.\n\n",
                           c.R(kLepli));
                VexFprintf(stderr, "\n\nThis value should be between 0 and 1 inclusive.\n\n");
                IllegalInput(c);
                return false;
            }
        }
    }
    if (c.Info(11) != 0) {
        if (c.Info(17) == 0) {
            // Initial-condition defaults differ between Krylov (INFO(12)>0) and direct methods.
            c.I(kLmxnit) = c.Info(12) > 0 ? 15 : 5;
            c.I(kLmxnj) = c.Info(12) > 0 ? 2 : 6;
            c.I(kLmxnh) = 5;
            c.I(kLlsoff) = 0;
            c.R(kLepin) = 0.01;
        } else if (c.I(kLmxnit) <= 0 || c.I(kLmxnj) <= 0 || c.I(kLmxnh) <= 0 || c.I(kLlsoff) < 0 ||
                   c.I(kLlsoff) > 1 || !(c.R(kLepin) > 0.0)) {
            Illegal(c, "\n\nOne of the input for info[17]=1 is illegal.\n\n");
            return false;
        }
    }
    // Must come after MXORD, MAXL and KMP are final, since Layout reads them.
    if (!Layout(c)) return false;
    // A caller-supplied Jacobian is required only for a direct method with INFO(5)=1.
    if (c.Info(5) != 0 && c.Info(12) == 0 && c.jac == nullptr) {
        Illegal(c, "\n\nThe value of info[4]=1 needs a Jacobian routine\n\n");
        return false;
    }
    // Constraint codes in IWORK(kLicns...) must lie in -2..2. dcnst0 then checks Y against them
    // and reports the 1-based offending component in iret.
    if (c.lenic > 0) {
        for (int i = 0; i < c.n; ++i) {
            const int v = c.I(kLicns + i);
            if (v < -2 || v > 2) {
                Illegal(c, "\n\nIllegal iwork value with info[10] different from 0.\n\n");
                return false;
            }
        }
        int iret = 0;
        dcnst0(c.neq, c.y, c.IAt(kLicns), &iret);
        if (iret != 0) {
            VexFprintf(stderr, "\n\nY[%d] and iwork[%d] are inconsistent.\n\n", iret, iret + 40);
            IllegalInput(c);
            return false;
        }
    }
    // index becomes 0 only when every ID entry is +1; FirstCallSetUp then scales the
    // initial-condition test by the interval length.
    c.index = 1;
    if (c.lenid > 0) {
        c.index = 0;
        for (int i = 0; i < c.n; ++i) {
            const int v = c.I(c.lid + i);
            if (v != 1 && v != -1) {
                Illegal(c, "\n\nIllegal iwork value with info[11] different from 0.\n\n");
                return false;
            }
            if (v == -1) c.index = 1;
        }
    }
    // An interval of zero length is refused before any set-up.
    if (*c.tout == *c.t) {
        VexFprintf(stderr, "\n\nThe values of tout and t are equal (%g)\n\n", *c.t);
        IllegalInput(c);
        return false;
    }
    if (*c.nrt < 0) {
        VexFprintf(stderr, "\n\nIllegal number of constraints functions (=%d).\n\n", *c.nrt);
        VexFprintf(stderr, "\n\nThis value should be positive.\n\n");
        IllegalInput(c);
        return false;
    }
    if (*c.nrt > 0 && (c.rt == nullptr || c.jroot == nullptr)) {
        Illegal(c, "\n\nRoot functions and jroot are needed when nrt is positive\n\n");
        return false;
    }
    if (c.Info(7) != 0 && !(c.R(kLhmax) > 0.0)) {
        VexFprintf(stderr, "\n\nThe value of hmax (%g) is -ve\n\n", c.R(kLhmax));
        IllegalInput(c);
        return false;
    }
    // Per-integration counters start from zero. KPRIN takes INFO(18).
    for (int k : {kLnst, kLnre, kLnje, kLetf, kLncfn, kLncfl, kLnni, kLnli, kLnps, kLnrte}) c.I(k) = 0;
    c.I(kLkprin) = c.Info(18);
    *c.idid = 1;
    return true;
}

// The checks every call makes; false after an illegal-input exit.
bool CommonChecks(Call& c) {
    c.I(kLnstl) = c.I(kLnst);
    g.nni0 = c.I(kLnni);
    g.nli0 = c.I(kLnli);
    g.ncfn0 = c.I(kLncfn);
    g.ncfl0 = c.I(kLncfl);
    g.nxwarn = 0;
    bool nonzero = false;
    // With INFO(2)=0 only rtol[0]/atol[0] are read, and the loop rechecks that same pair n times.
    double rtoli = c.rtol[0], atoli = c.atol[0];
    for (int i = 0; i < c.n; ++i) {
        if (c.Info(2) == 1) {
            rtoli = c.rtol[i];
            atoli = c.atol[i];
        }
        // At least one positive tolerance is needed, or every weight would be zero.
        if (rtoli > 0.0 || atoli > 0.0) nonzero = true;
        if (rtoli < 0.0) {
            Illegal(c, "Value of some rtol component -ve\n\n");
            return false;
        }
        if (atoli < 0.0) {
            Illegal(c, "Value of some atol component -ve\n\n");
            return false;
        }
    }
    if (!nonzero) {
        Illegal(c, "Values of all rtol and atol components are zero\n\n");
        return false;
    }
    return true;
}

// VT(i) = max(ID(i), 0) WT(i): algebraic unknowns out of the error test.
void AlteredWeights(Call& c) {
    if (c.Info(16) == 0) return;
    double* wt = c.Wt();
    double* vt = c.Vt();
    for (int i = 0; i < c.n; ++i) vt[i] = std::max(c.I(c.lid + i), 0) * wt[i];
}

// Forms rtol*|y|+atol and inverts it. rtol=1e-3, y=2, atol=1e-6 give 0.002001 and an inverse
// weight of about 499.75. A nonpositive weight refuses the call.
bool Weights(Call& c) {
    int ier = 0;
    ddawts(c.neq, &c.Info(2), c.rtol, c.atol, c.y, c.Wt());
    dinvwt(c.neq, c.Wt(), &ier);
    if (ier != 0) {
        Illegal(c, "\n\nSome element of the wt array is zero\n\n");
        return false;
    }
    return true;
}

// The initial step from the interval and Y' (or RWORK(3)), bounded by HMAX.
double InitialStep(Call& c, double tdist) {
    double h0;
    if (c.Info(8) != 0) {
        h0 = c.R(kLh);
    } else {
        h0 = 0.001 * tdist;
        const double ypnorm = ddwnrm(c.neq, c.yprime, c.Vt(), c.rpar, c.ipar);
        if (ypnorm > 0.5 / h0) h0 = 0.5 / ypnorm;
        h0 = *c.tout - *c.t >= 0.0 ? std::fabs(h0) : -std::fabs(h0);
    }
    LimitByHmax(c, h0);
    return h0;
}

// The set-up of a first call after the checks: weights, roundoff, the initial step, the
// initial conditions when asked for, and the differences. False when the call returns.
bool FirstCallSetUp(Call& c) {
    const int n = c.n;
    g.tn = *c.t;
    *c.idid = 1;
    if (!Weights(c)) return false;
    AlteredWeights(c);
    g.uround = d1mach();
    c.R(kLround) = g.uround;
    // Example: uround 2.2e-16, t=0, tout=10 give hmin of about 8.9e-15.
    g.hmin = 4.0 * g.uround * std::max(std::fabs(*c.t), std::fabs(*c.tout));
    if (c.Info(11) != 0) {
        if (c.Info(17) == 0) {
            c.R(kLstol) = std::pow(g.uround, 0.6667);
        } else if (!(c.R(kLstol) > 0.0)) {
            Illegal(c, "\n\nOne of the input for info[17]=1 is illegal.\n\n");
            return false;
        }
    }
    c.R(kLepcon) = 0.33;
    c.R(kLsqrn) = std::sqrt(static_cast<double>(n));
    c.R(kLrsqrn) = 1.0 / c.R(kLsqrn);
    const double tdist = std::fabs(*c.tout - *c.t);
    if (tdist < g.hmin) {
        VexFprintf(stderr, "\n\nThe value of tout=%g is too close to t=%g to start the integration\n\n", *c.tout,
                   *c.t);
        IllegalInput(c);
        return false;
    }
    if (c.Info(8) != 0) {
        const double h0 = c.R(kLh);
        // A caller's initial step must point from T toward TOUT.
        if ((*c.tout - *c.t) * h0 < 0.0) {
            VexFprintf(stderr, "\n\nThe value of tout=%g is less than t=%g\n\n", *c.tout, *c.t);
            IllegalInput(c);
            return false;
        }
        if (h0 == 0.0) {
            Illegal(c, "\n\nThe value of info[7]=1 and ho=0\n\n");
            return false;
        }
    }
    double h0 = InitialStep(c, tdist);
    if (c.Info(4) != 0) {
        g.tstop = c.R(kLtstop);
        if ((g.tstop - *c.t) * h0 < 0.0) {
            VexFprintf(stderr, "\n\nThe value of info[3]=1 and tstop=%g is less than t=%g\n\n", g.tstop, *c.t);
            IllegalInput(c);
            return false;
        }
        // Clips the first step to end at TSTOP: t=0, h0=0.5, TSTOP=0.3 give h0=0.3.
        if ((*c.t + h0 - g.tstop) * h0 > 0.0) h0 = g.tstop - *c.t;
        // TSTOP lying before TOUT is refused, with no message.
        if ((g.tstop - *c.tout) * h0 < 0.0) {
            IllegalInput(c);
            return false;
        }
    }

    if (c.Info(11) != 0) {
        int nwt = 1;
        double epconi = c.R(kLepin) * c.R(kLepcon);
        // A nonzero tscale only when index is 0, i.e. every ID entry is +1.
        double tscale = c.index == 0 ? tdist : 0.0;
        const bool krylov = c.Info(12) != 0;
        // Scratch areas for ddasic: the WM area for Krylov, and PHI's third column onward for
        // direct methods, where pwk shares ypic.
        double* yic = krylov ? c.At(c.lwm) : c.At(c.lphi + 2L * n);
        double* ypic = yic + n;
        double* pwk = krylov ? ypic + n : ypic;
        DaskrPreconditionerSolve psol = c.psol != nullptr ? c.psol : ILUSolve;
        // ddasic runs at most twice: first with the original weights, then again (nwt=2) after the
        // weights are rebuilt from the corrected Y.
        for (;;) {
            ddasic(c.system, &g.tn, c.y, c.yprime, c.neq, &c.Info(11), c.IAt(c.lid), c.jac, psol, &h0, &tscale,
                   c.Wt(), &nwt, c.idid, c.rpar, c.ipar, c.Phi(), c.At(c.lsavr), c.At(c.ldelta), c.At(c.le), yic,
                   ypic, pwk, c.At(c.lwm), c.iwork, &g.uround, &c.R(kLepli), &c.R(kLsqrn), &c.R(kLrsqrn), &epconi,
                   &c.R(kLstol), &c.Info(15), &c.icnflg, c.IAt(kLicns), krylov ? ddasik : ddasid);
            if (*c.idid < 0) {
                g.h = h0;
                ErrorDispatch(c);
                return false;
            }
            if (nwt == 2) break;
            nwt = 2;
            if (!Weights(c)) return false;
        }
        // With INFO(14)=1 the call returns idid=4 after computing initial values, without taking a
        // step.
        if (c.Info(14) == 1) {
            *c.idid = 4;
            g.h = h0;
            if (c.Info(11) == 1) c.R(kLhold) = h0;
            RegularReturn(c);
            return false;
        }
        // The final weights and the initial step are re-derived from the corrected Y and Y'.
        if (!Weights(c)) return false;
        AlteredWeights(c);
        h0 = InitialStep(c, tdist);
        if (c.Info(4) != 0) {
            g.tstop = c.R(kLtstop);
            if ((g.tn + h0 - g.tstop) * h0 > 0.0) h0 = g.tstop - g.tn;
        }
    }

    g.h0 = h0;
    g.h = h0;
    c.R(kLh) = g.h;
    // The method starts at first order: PHI column 0 holds y, column 1 holds h*y', and PSI(1)=h,
    // PSI(2)=2h.
    double* phi = c.Phi();
    for (int i = 0; i < n; ++i) {
        phi[i] = c.y[i];
        phi[n + i] = g.h * c.yprime[i];
    }
    c.R(kLt0) = *c.t;
    c.I(kLirfnd) = 0;
    c.R(kLpsi) = g.h;
    c.R(kLpsi + 1) = 2.0 * g.h;
    c.I(kLkold) = 1;
    // Initial root check (job 1). irt<0 reports two zeros at very close times as an ill-defined
    // problem.
    if (*c.nrt > 0) {
        int job = 1, irt = 0;
        drchek(&job, c.rt, c.nrt, c.neq, c.t, c.tout, c.y, c.yprime, phi, c.At(kLpsi), &c.I(kLkold), c.At(c.lr0),
               c.At(c.lr1), c.At(c.lrx), c.jroot, &irt, &g.uround, &c.Info(3), c.rwork, c.iwork, c.rpar, c.ipar);
        if (irt < 0) {
            VexFprintf(stderr, "\n\nConstraint problem is ill defined!\n\n");
            VexFprintf(stderr, "\n\nTwo zero values were found at very close times around t=%g!\n\n", c.R(kLt0));
            IllegalInput(c);
            return false;
        }
    }
    return true;
}

// True when TN is within 100 roundoffs of TSTOP relative to |TN|+|H|: TN=1, H=0.01 and uround
// 2.2e-16 give about 2.2e-14.
bool NearTstop() { return std::fabs(g.tn - g.tstop) <= 100.0 * g.uround * (std::fabs(g.tn) + std::fabs(g.h)); }

// Delivers an output point by interpolation. TN and the difference array stay where the integrator
// is.
void ReturnAt(Call& c, double at, int idid) {
    c.Interpolate(at, c.y, c.yprime);
    *c.t = at;
    *c.idid = idid;
    RegularReturn(c);
}

// The tests of a continuation call before any step; true when the call returns.
bool ContinuationReturns(Call& c) {
    g.uround = c.R(kLround);
    g.tn = c.R(kLtn);
    g.h = c.R(kLh);
    LimitByHmax(c, g.h);
    if (*c.nrt > 0) {
        int job = 2, irt = 0;
        drchek(&job, c.rt, c.nrt, c.neq, &g.tn, c.tout, c.y, c.yprime, c.Phi(), c.At(kLpsi), &c.I(kLkold),
               c.At(c.lr0), c.At(c.lr1), c.At(c.lrx), c.jroot, &irt, &g.uround, &c.Info(3), c.rwork, c.iwork, c.rpar,
               c.ipar);
        if (irt < 0) {
            VexFprintf(stderr, "\n\nConstraint problem is ill defined!\n\n");
            VexFprintf(stderr, "\n\nTwo zero values were found at very close times around t=%g!\n\n", c.R(kLt0));
            IllegalInput(c);
            return true;
        }
        if (irt == 1) {
            c.I(kLirfnd) = 1;
            *c.idid = 5;
            *c.t = c.R(kLt0);
            RegularReturn(c);
            return true;
        }
    }
    // Delivered once TOUT reaches it: y/y' at the discontinuity and yBefore/ypBefore at *tBefore,
    // both interpolated.
    if (g.pendingDiscontinuity && *c.tout >= g.discontinuityTime) {
        c.Interpolate(g.discontinuityTime, c.y, c.yprime);
        c.Interpolate(*c.tBefore, c.yBefore, c.ypBefore);
        *c.t = g.discontinuityTime;
        *c.idid = 4;
        // Delivered: a caller that goes on without a restart steps on from TN.
        g.pendingDiscontinuity = false;
        RegularReturn(c);
        return true;
    }
    if (*c.t == *c.tout) {
        *c.idid = 3;
        RegularReturn(c);
        return true;
    }
    const double tn = g.tn, h = g.h, t = *c.t, tout = *c.tout;
    // TOUT behind T in the direction of integration is refused.
    if ((t - tout) * h > 0.0) {
        VexFprintf(stderr, "\n\nThe value of tout=%g is less than t=%g\n\n", tout, t);
        IllegalInput(c);
        return true;
    }
    if (c.Info(4) == 0) {
        if (c.Info(3) == 0) {
            // Output only at TOUT: step on until TN passes TOUT, then interpolate.
            if ((tn - tout) * h < 0.0) return false;
            ReturnAt(c, tout, 3);
            return true;
        }
        // Intermediate output: with T=1, TN=1.4 and h>0, TOUT=1.2 returns 1.2 (idid 3), while
        // TOUT=2 returns 1.4 (idid 1). TN not beyond T needs a step.
        if ((tn - t) * h <= 0.0) return false;
        if ((tn - tout) * h >= 0.0)
            ReturnAt(c, tout, 3);
        else
            ReturnAt(c, tn, 1);
        return true;
    }
    g.tstop = c.R(kLtstop);
    // TN already past TSTOP is refused.
    if ((tn - g.tstop) * h > 0.0) {
        VexFprintf(stderr, "\n\nThe value of info[3]=1 and tstop=%g is less than t=%g\n\n", g.tstop, t);
        IllegalInput(c);
        return true;
    }
    if ((g.tstop - tout) * h < 0.0) {
        IllegalInput(c);
        return true;
    }
    if ((tn - tout) * h >= 0.0 && (c.Info(3) == 0 || (tn - t) * h > 0.0)) {
        ReturnAt(c, tout, 3);
        return true;
    }
    if (c.Info(3) != 0 && (tn - t) * h > 0.0) {
        ReturnAt(c, tn, 1);
        return true;
    }
    if (NearTstop()) {
        ReturnAt(c, g.tstop, 2);
        return true;
    }
    // Shortens the next step to end exactly at TSTOP. The step is also stored in RWORK.
    if ((tn + h - g.tstop) * h > 0.0) {
        g.h = g.tstop - tn;
        c.R(kLh) = g.h;
    }
    return false;
}

// Poor performance of the Krylov method in this call, reported at most ten times.
void KrylovWarning(Call& c) {
    const int nstd = c.I(kLnst) - c.I(kLnstl);
    const int nnid = c.I(kLnni) - g.nni0;
    if (nstd < 10 || nnid == 0) return;
    const float avlin = static_cast<float>(c.I(kLnli) - g.nli0) / static_cast<float>(nnid);
    const float rcfn = static_cast<float>(c.I(kLncfn) - g.ncfn0) / static_cast<float>(nstd);
    const float rcfl = static_cast<float>(c.I(kLncfl) - g.ncfl0) / static_cast<float>(nnid);
    const float fmaxl = static_cast<float>(c.I(kLmaxl));
    const bool lavl = avlin > fmaxl;
    const bool lcfn = rcfn > 0.9f;
    const bool lcfl = rcfl > 0.9f;
    if (!(lavl || lcfn || lcfl)) return;
    ++g.nxwarn;
    if (g.nxwarn > 10) return;
    auto header = [&] {
        VexFprintf(stderr, "\n\nWarning in DASKR\n\n");
        VexFprintf(stderr, "poor iterative algorithm performance At t=%g\n", g.tn);
    };
    if (lavl) {
        header();
        VexFprintf(stderr, "Average number of line iteration = %g.\n", static_cast<double>(avlin));
    }
    if (lcfn) {
        header();
        VexFprintf(stderr, "Nonlinear convergence failure rate = %g.\n", static_cast<double>(rcfn));
    }
    if (lcfl) {
        header();
        VexFprintf(stderr, "Linear convergence failure rate = %g.\n", static_cast<double>(rcfl));
    }
}

// The output tests after a step; true when the call returns.
bool StepReturns(Call& c) {
    const double tout = *c.tout;
    if (c.Info(4) == 0) {
        if ((g.tn - tout) * g.h >= 0.0) {
            ReturnAt(c, tout, 3);
            return true;
        }
        if (c.Info(3) == 0) return false;
        *c.t = g.tn;
        *c.idid = 1;
        RegularReturn(c);
        return true;
    }
    if (NearTstop()) {
        // A step that lands on TSTOP beyond an earlier TOUT returns TOUT first: a return at
        // TSTOP would lose that output for good (TOUT is then behind T). The next call
        // returns TSTOP.
        if ((g.tn - tout) * g.h >= 0.0 && (g.tstop - tout) * g.h > 0.0)
            ReturnAt(c, tout, 3);
        else
            ReturnAt(c, g.tstop, 2);
        return true;
    }
    if ((g.tn - tout) * g.h >= 0.0) {
        ReturnAt(c, tout, 3);
        return true;
    }
    if (c.Info(3) != 0) {
        *c.t = g.tn;
        *c.idid = 1;
        RegularReturn(c);
        return true;
    }
    // Clips the next step so it ends at TSTOP. Unlike ContinuationReturns, this does not store it
    // in RWORK, since RegularReturn does that.
    if ((g.tn + g.h - g.tstop) * g.h > 0.0) g.h = g.tstop - g.tn;
    return false;
}

}  // namespace

// Always returns 0. The outcome is carried in *idid, *t, y and yprime: 1 for an intermediate step,
// 2 for TSTOP, 3 for TOUT, 4 for initial values or a discontinuity, 5 for a root, negative for
// errors.
int ddaskr(GlobalSystem* system, int* neq, double* t, double* y, double* yprime, double* tout, int* info,
           double* rtol, double* atol, int* idid, double* rwork, int* lrw, int* iwork, int* liw, double* rpar,
           int* ipar, DaskrJacobian jac, DaskrPreconditionerSolve psol, DaskrRootFunction rt, int* nrt, int* jroot,
           double* smallestStep, double* largestStep, int64_t* stepsPerOrder, double* tBefore, double* yBefore,
           double* ypBefore) {
    Call c{system, neq,   t,     y,     yprime, tout, info, rtol,         atol,        idid,          rwork,   lrw,
           iwork,  liw,   rpar,  ipar,  jac,    psol, rt,   nrt,          jroot,       smallestStep,  largestStep,
           stepsPerOrder, tBefore, yBefore, ypBefore};
    c.n = *neq;
    // INFO(1)=-1 marks a failed previous call. -33 (refused input) goes to IllegalInput, which
    // stops the run on this repeat; any other code stops the run here.
    if (c.Info(1) == -1) {
        if (*idid == -33) {
            // The previous call was refused for its input and nothing was changed.
            IllegalInput(c);
            return 0;
        }
        Header();
        VexFprintf(stderr, "The last step terminated with idid = %d\n", *idid);
        VexFprintf(stderr, "\nRun terminating.\n\n");
        SystemExit(1);
        return 0;
    }
    if (c.Info(1) != 0 && c.Info(1) != 1) {
        Illegal(c, "\n\nSome element of the info vector is 0\n\n");
        return 0;
    }
    // ipar is required because dres passes ipar[19] to the residual.
    if (system == nullptr || system->residual == nullptr || ipar == nullptr) {
        Illegal(c, "\n\nDASKR needs a system with a residual routine and the integer parameters ipar\n\n");
        return 0;
    }
    if (c.Info(1) == 0) {
        if (!FirstCallChecks(c)) return 0;
        if (!CommonChecks(c)) return 0;
        if (!FirstCallSetUp(c)) return 0;
    } else {
        if (!CommonChecks(c)) return 0;
        // The layout is recomputed on every continuation, since the area positions are not stored.
        if (!Layout(c)) return 0;
        if (ContinuationReturns(c)) return 0;
    }

    const bool krylov = c.Info(12) != 0;
    for (;;) {
        // At most kStepsPerCall steps per call, counted from NSTL as set in CommonChecks.
        if (c.I(kLnst) - c.I(kLnstl) >= kStepsPerCall) {
            *idid = -1;
            ErrorDispatch(c);
            return 0;
        }
        if (krylov) KrylovWarning(c);
        // Weights come from PHI column 0, the solution at TN, before each step.
        ddawts(neq, &c.Info(2), rtol, atol, c.Phi(), c.Wt());
        int ier = 0;
        dinvwt(neq, c.Wt(), &ier);
        if (ier != 0) {
            *idid = -3;
            ErrorDispatch(c);
            return 0;
        }
        AlteredWeights(c);
        // r = 100*uround*||y||. Above 1, the tolerances are scaled up by r and idid=-2 is
        // returned: uround 2.2e-16 and a norm of 1e14 give r of about 2.2. Only rtol[0]/atol[0]
        // are scaled when INFO(2)=0.
        const double r = ddwnrm(neq, c.Phi(), c.Wt(), rpar, ipar) * 100.0 * g.uround;
        if (r > 1.0) {
            const int count = c.Info(2) == 1 ? c.n : 1;
            for (int i = 0; i < count; ++i) {
                rtol[i] = r * rtol[i];
                atol[i] = r * atol[i];
            }
            *idid = -2;
            ErrorDispatch(c);
            return 0;
        }
        g.hmin = 4.0 * g.uround * std::max(std::fabs(g.tn), std::fabs(*tout));
        LimitByHmax(c, g.h);

        // One step. The step function is dnedk for Krylov and dnedd for direct methods. ddstp may
        // set idid=4 and discontinuityTime.
        ddstp(system, &g.tn, y, yprime, neq, jac, psol, &g.h, c.Wt(), c.Vt(), &c.Info(1), idid, rpar, ipar, c.Phi(),
              c.At(c.lsavr), c.At(c.ldelta), c.At(c.le), c.At(c.lwm), iwork, c.At(kLalpha), c.At(kLbeta),
              c.At(kLgamma), c.At(kLpsi), c.At(kLsigma), &c.R(kLcj), &c.R(kLcjold), &c.R(kLhold), &c.R(kLs), &g.hmin,
              &c.R(kLround), &c.R(kLepli), &c.R(kLsqrn), &c.R(kLrsqrn), &c.R(kLepcon), &c.I(kLphase), &c.I(kLjcalc),
              &c.Info(15), &c.I(kLk), &c.I(kLkold), &c.I(kLns), &c.nonneg, &c.Info(12), krylov ? dnedk : dnedd,
              &g.discontinuityTime, smallestStep, largestStep, stepsPerOrder, tout, tBefore, yBefore, ypBefore);
        if (*idid < 0) {
            ErrorDispatch(c);
            return 0;
        }
        RealTimePace(g.tn);
        // A discontinuity up to TOUT returns at once with T and TN set to it. One beyond TOUT is
        // kept pending for ContinuationReturns, and stepping and the output tests go on.
        if (*idid == 4) {
            if (g.discontinuityTime <= *tout) {
                g.tn = g.discontinuityTime;
                *t = g.discontinuityTime;
                return 0;
            }
            g.pendingDiscontinuity = true;
        }
        // Root check after the step (job 3). On a root the call returns idid=5 with T read from
        // RWORK(kLt0).
        if (*nrt > 0) {
            int job = 3, irt = 0;
            drchek(&job, rt, nrt, neq, &g.tn, tout, y, yprime, c.Phi(), c.At(kLpsi), &c.I(kLkold), c.At(c.lr0),
                   c.At(c.lr1), c.At(c.lrx), jroot, &irt, &g.uround, &c.Info(3), rwork, iwork, rpar, ipar);
            if (irt == 1) {
                c.I(kLirfnd) = 1;
                *idid = 5;
                *t = c.R(kLt0);
                RegularReturn(c);
                return 0;
            }
        }
        if (StepReturns(c)) return 0;
    }
}

// Passes IPAR(20), 1-based, as the residual's flag argument. ires is always 0.
void dres(GlobalSystem* system, double* t, double* y, double* yprime, double*, double* delta, int* ires, double*,
          int* ipar) {
    system->residual(system, *t, y, yprime, delta, &ipar[20 - 1]);
    *ires = 0;
}

// Same as dres, with the flag fixed at 1.
void dres1(GlobalSystem* system, double* t, double* y, double* yprime, double*, double* delta, int* ires) {
    int flag = 1;
    system->residual(system, *t, y, yprime, delta, &flag);
    *ires = 0;
}

// With *iwt=0 the scalar rtol[0]/atol[0] serve every component.
void ddawts(int* neq, int* iwt, double* rtol, double* atol, double* y, double* wt) {
    double rtoli = rtol[0], atoli = atol[0];
    for (int i = 0; i < *neq; ++i) {
        if (*iwt != 0) {
            rtoli = rtol[i];
            atoli = atol[i];
        }
        wt[i] = rtoli * std::fabs(y[i]) + atoli;
    }
}

// ier is the 1-based index of the first nonpositive weight. Nothing is inverted if any weight
// fails.
void dinvwt(int* neq, double* wt, int* ier) {
    for (int i = 0; i < *neq; ++i)
        if (wt[i] <= 0.0) {
            *ier = i + 1;
            return;
        }
    for (int i = 0; i < *neq; ++i) wt[i] = 1.0 / wt[i];
    *ier = 0;
}

// Weighted RMS norm, scaled by the largest term to avoid overflow. v=(3,4) with unit weights gives
// vmax=4 and sum 1.5625, so 4*sqrt(0.78125) is about 3.536, the RMS of 3 and 4. An all-zero
// product returns 0.
double ddwnrm(int* neq, double* v, double* rwt, double*, int*) {
    const int n = *neq;
    double vmax = 0.0;
    for (int i = 0; i < n; ++i)
        if (std::fabs(v[i] * rwt[i]) > vmax) vmax = std::fabs(v[i] * rwt[i]);
    if (vmax <= 0.0) return 0.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double term = (v[i] * rwt[i]) / vmax;
        sum = sum + term * term;
    }
    return vmax * std::sqrt(sum / n);
}

// Interpolation from the difference array. At order 1 (kold=1) it gives yout = phi0 +
// (tout-tn)/psi0*phi1 and ypout = phi1/psi0; just after set-up that is y + (tout-tn)*y' and y'.
void ddatrp(double* tn, double* tout, double* yout, double* ypout, int* neq, int* kold, double* phi, double* psi) {
    const int n = *neq;
    const int koldp1 = *kold + 1;
    const double temp1 = *tout - *tn;
    for (int i = 0; i < n; ++i) {
        yout[i] = phi[i];
        ypout[i] = 0.0;
    }
    double c = 1.0;
    double d = 0.0;
    double gamma = temp1 / psi[0];
    for (int j = 2; j <= koldp1; ++j) {
        d = d * gamma + c / psi[j - 2];
        c = c * gamma;
        gamma = (temp1 + psi[j - 2]) / psi[j - 1];
        const double* column = phi + static_cast<long>(j - 1) * n;
        for (int i = 0; i < n; ++i) {
            yout[i] = yout[i] + c * column[i];
            ypout[i] = ypout[i] + d * column[i];
        }
    }
}
