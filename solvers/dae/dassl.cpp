/*
 * Drives an implicit DAE integration one call at a time. ddassl checks and sets up a first call
 * (tolerances, weights, initial step, difference array), or on a continuation call restores tn and
 * h from rwork and runs the before-step return tests. It then loops OneStep until a return test, a
 * failure or a located discontinuity ends the call. OneStep builds the step's coefficients,
 * predicts, runs a Newton corrector with ddajac and DasslSolve, chooses the next order and step,
 * updates the differences, and lets CheckAfterStep look for and bracket a discontinuity. State
 * that must outlive a call sits in the process-wide g and in rwork/iwork.
 */
#include "solvers/dae/dassl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/results/run_logs.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/real_time.h"
#include "runtime/run/run_state.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/state_copy.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/analysis/auto_linear_analysis.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/dae/dae_arrays.h"
#include "solvers/dae/dae_solvability.h"
#include "solvers/dae/dassl_support.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/sparse_matrix.h"

namespace {

// Accepted steps one call may take before it returns with -1.
constexpr long kStepLimit = 4999999;
// Restarts one step apart that stop the run.
constexpr int kRestartLimit = 20;

// The integrator's saved state: one integration at a time per process.
struct Saved {
    // Error weights from DasslWeights, recomputed from Phi(1) before every step; the error
    // estimates and the accuracy test are measured with them.
    double* wt = nullptr;
    int wtSize = 0;
    // Convergence weights used by the corrector's norms; see ConvergenceWeights for when they
    // differ from wt.
    double* cw = nullptr;
    int cwSize = 0;
    // Phi(1) holds the solution at tn and Phi(2) starts as h·y'. The predictor and Interpolate
    // read the solution only from these columns.
    double* phi = nullptr;  // 6 columns of neq
    int phiSize = 0;
    // 1 for an unknown whose residual has stayed exactly zero since the last restart; its Newton
    // correction is forced to zero. GrowSaved passes 1 as its initial value, and it is reset to 1
    // after each located discontinuity.
    int* untouched = nullptr;
    int untouchedSize = 0;
    // Residual and Newton correction, later reused as scratch for the order-selection differences.
    double* delta = nullptr;
    int deltaSize = 0;
    // Sum of the corrector's changes in this step; on acceptance it becomes the new highest
    // difference.
    double* e = nullptr;
    int eSize = 0;
    // Time of the last accepted step; Store mirrors it into rwork.
    double tn = 0.0;
    double h = 0.0;
    // 4·uround·max(|tn|,|tout|); a singular-matrix failure whose quartered step falls below it
    // ends the call with -8.
    double hmin = 0.0;
    // Machine epsilon from dmacheps, also kept in rwork so a continuation call restores it.
    double uround = 0.0;
    double tstop = 0.0;
    double ho = 0.0;
    // Right end of the last located discontinuity bracket. 1e30 means none, and each first call
    // resets it to that.
    double tdisc = 1e30;
    // Accepted steps since the last discontinuity. The check is skipped while this becomes 1, i.e.
    // on the first step after a restart.
    int stepsSinceRestart = 0;
    // Incremented only when a discontinuity turns up at the first check after the previous one.
    int consecutiveRestarts = 0;
};
// A single instance, so two integrations cannot be interleaved in one process.
Saved g;

// Makes every saved array hold at least max(n,1) entries, and six times that for phi. False when
// any growth fails; ddassl then returns without setting idid.
bool GrowSaved(int n) {
    const long size = std::max(n, 1);
    return GrowDaeArray(g.wt, g.wtSize, size, "ddassl", 0.0) && GrowDaeArray(g.cw, g.cwSize, size, "ddassl", 0.0) &&
           GrowDaeArray(g.phi, g.phiSize, 6 * size, "ddassl", 0.0) &&
           GrowDaeArray(g.untouched, g.untouchedSize, size, "ddassl", 1) &&
           GrowDaeArray(g.delta, g.deltaSize, size, "ddastp", 0.0) && GrowDaeArray(g.e, g.eSize, size, "ddastp", 0.0);
}

// One call's arguments with the published 1-based views of its work arrays.
struct Call {
    GlobalSystem* system;
    SparseMatrix* pd;
    int* neq;
    // Copy of *neq taken once, when the call starts.
    int n;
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
    double* smallest;
    double* largest;
    int64_t* stepsPerOrder;
    // Passed to DasslNormExcluding so the flagged unknowns take no part in the order and step
    // choice.
    int* excluded;
    double* tBefore;
    double* yBefore;
    double* ypBefore;
    // Set when an analysis interpolated into y, yprime after the step: an intermediate
    // return then gives the solution at tn again.
    bool moved = false;

    double& R(int i) { return rwork[i - 1]; }
    int& I(int i) { return iwork[i - 1]; }
    int& Info(int i) { return info[i - 1]; }
    // Column j, 1-based, of g.phi, each n entries long. The size_t products keep (j-1)·n from
    // overflowing int.
    double* Phi(int j) { return g.phi + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(n); }
    // Alpha, Beta, Gamma, Psi and Sigma take six entries each in rwork[10..39]; for example
    // Beta(1) is rwork[16] and Sigma(6) is rwork[39]. The iteration matrix storage starts at
    // rwork[40].
    double& Alpha(int i) { return rwork[10 + i - 1]; }
    double& Beta(int i) { return rwork[16 + i - 1]; }
    double& Gamma(int i) { return rwork[22 + i - 1]; }
    double* Psi() { return &rwork[28]; }
    double& Psi(int i) { return rwork[28 + i - 1]; }
    double& Sigma(int i) { return rwork[34 + i - 1]; }
    // Last element of iwork: 1 when a located discontinuity lies beyond tout and is to be
    // delivered by the next call.
    int& Pending() { return iwork[*liw - 1]; }
    // The solution of the last step at `at` into out and outp.
    void Interpolate(double at, double* out, double* outp) {
        // Uses the order of the last step (I(8), kold) with phi and psi, so it is valid only
        // between tn minus the recent steps and tn plus a little.
        DasslInterpolate(g.tn, at, out, outp, n, I(8), g.phi, Psi());
    }
};

// 1-based positions in rwork of the scalars kept between calls.
constexpr int kLtstop = 1, kLhmax = 2, kLh = 3, kLtn = 4, kLcj = 5, kLcjold = 6, kLhold = 7, kLs = 8, kLround = 9;
// 1-based positions in iwork; kLnpd holds the iteration-matrix length, clamped to INT_MAX.
constexpr int kLml = 1, kLmu = 2, kLmxord = 3, kLmtype = 4, kLjcalc = 5, kLphase = 6, kLk = 7, kLkold = 8, kLns = 9,
              kLnstl = 10, kLnst = 11, kLnre = 12, kLnje = 13, kLetf = 14, kLctf = 15, kLnpd = 16;

void Header() { VexFprintf(stderr, "\n\nError detected in DASSL\n\n"); }

// idid -33 and info[0] = -1; a further call with info[0] still -1 stops the process.
void InputError(Call& c, const char* text) {
    VexFprintf(stderr, "%s", text);
    *c.idid = -33;
    c.Info(1) = -1;
}

// Writes tn and h back to rwork, where a continuation call reads them.
void Store(Call& c) {
    c.R(kLtn) = g.tn;
    c.R(kLh) = g.h;
}

// info[0] = -1 blocks any further call; t is set to the last accepted time.
void ErrorExit(Call& c) {
    c.Info(1) = -1;
    *c.t = g.tn;
    Store(c);
}

// Prints the failure text for idid; -1 (step limit) prints only the header, and codes without a
// case print nothing.
void FailureMessages(Call& c) {
    switch (*c.idid) {
        case -1:
            Header();
            break;
        case -2:
            Header();
            VexFprintf(stderr, "Too much accuracy requested for precision of machine.\n\n");
            VexFprintf(stderr, "Try again with a increased tolerance.\n\n");
            break;
        case -3:
            Header();
            VexFprintf(stderr, "At t=%g an invalid number has been generated.\n", g.tn);
            VexFprintf(stderr, "This is usually the result of an invalid operation like a division by zero.\n\n");
            break;
        case -7:
            // A pending panic request turns a corrector failure into the panic message;
            // TakePanicRequest also consumes the request.
            if (TakePanicRequest()) {
                PrintLastDiscontinuityMessage(stderr);
                VexFprintf(stderr, "at t=%g.\nThe integrator indicates that there is a ", g.tn);
                VexFprintf(stderr, "problem with panic step reductions.\n\n");
                VexFprintf(stderr, "With VEXLab submodels, this normally means that ");
                VexFprintf(stderr, "a value (such as a pressure or temperature) has ");
                VexFprintf(stderr, "reached a physically impossible value.\n\n");
                VexFprintf(stderr, "Try the Cautious option and/or a severe reduction ");
                VexFprintf(stderr, "in the maximum step size. Currently the step size ");
                VexFprintf(stderr, "used is %g.\n\n", g.h);
            } else {
                Header();
                VexFprintf(stderr, "At t=%g and step size h=%g the corrector has failed to converge repeatedly.\n\n",
                           g.tn, g.h);
            }
            break;
        case -8:
            Header();
            VexFprintf(stderr, "At t=%g and step size h=%g the Jacobian matrix is repeatedly singular\n", g.tn, g.h);
            VexFprintf(stderr, "This means the equations being solved are badly conditioned.\n");
            VexFprintf(stderr, "A system of differential algebraic equations is being solved\n");
            VexFprintf(stderr, "and such systems do not always have a solution.\n");
            VexFprintf(stderr, "Check the parameters of the submodels.\n");
            VexFprintf(stderr, "If you have just added a new submodel, check the code.\n\n");
            break;
        case -11:
            Header();
            VexFprintf(stderr, "At t=%g and step size h=%g the step is\n", g.tn, g.h);
            VexFprintf(stderr, " unacceptably small.\n\n");
            break;
        default:
            break;
    }
}

void Fail(Call& c) {
    FailureMessages(c);
    ErrorExit(c);
}

// Negative tolerances, and an unknown with both tolerances zero, are input errors.
bool TolerancesValid(Call& c) {
    for (int i = 0; i < c.n; ++i) {
        if (c.rtol[i] < 0.0) {
            InputError(c, "Value of rtol -ve\n\n");
            return false;
        }
        if (c.atol[i] < 0.0) {
            InputError(c, "Value of atol -ve\n\n");
            return false;
        }
        // Written as !(x > 0.0), so at least one of the two tolerances must be strictly positive
        // for each unknown.
        if (!(c.rtol[i] > 0.0) && !(c.atol[i] > 0.0)) {
            InputError(c, "Values of rtol and atol zero\n\n");
            return false;
        }
    }
    return true;
}

// When either tolerance exceeds 1e-5, the corrector uses 1e-5·(1+|y|) instead of wt. For example y
// = 3 gives cw = 4e-5, so loose tolerances do not loosen the Newton convergence test.
void ConvergenceWeights(Call& c) {
    for (int i = 0; i < c.n; ++i)
        g.cw[i] = (c.atol[i] > 1e-5 || c.rtol[i] > 1e-5) ? 1e-5 * (1.0 + std::fabs(c.y[i])) : g.wt[i];
}

// Only with info[6] = 1. h keeps its sign and is cut to magnitude hmax; for example h = -0.5, hmax
// = 0.2 gives rh = 2.5 and h = -0.2.
void LimitByHmax(Call& c, double& h) {
    if (c.Info(7) == 0) return;
    const double rh = std::fabs(h) / c.R(kLhmax);
    if (rh > 1.0) h = h / rh;
}

// The checks of a first call; false when the call returns (an input error, or tout = t).
bool FirstCallChecks(Call& c) {
    // info[2] to info[11] must each be 0 or 1.
    for (int k = 2; k <= 11; ++k)
        if (c.Info(k) != 0 && c.Info(k) != 1) {
            InputError(c, "\n\nSome element of the info vector is 0\n\n");
            return false;
        }
    if (c.n < 1) {
        VexFprintf(stderr, "\n\nIllegal value of neq %d\n\n", c.n);
        InputError(c, "");
        return false;
    }
    // Order 5 unless info[8] = 1 supplies a maximum in iwork, which must lie in 1..5.
    int mxord = 5;
    if (c.Info(9) == 1) {
        mxord = c.I(kLmxord);
        if (mxord < 1 || mxord > 5) {
            VexFprintf(stderr, "\n\nIllegal value of maximum order %d\n\n", mxord);
            InputError(c, "");
            return false;
        }
    }
    c.I(kLmxord) = mxord;
    // long long keeps n·n from overflowing int for large systems.
    const long long n = c.n;
    long long lenpd = 0;
    long long lenrw = 0;
    // Dense storage: lenrw = 40 + (mxord+4)·n + n². For example n = 10 and mxord = 5 give 40 + 90
    // + 100 = 230. mtype is 1 with info[4] = 1, else 2.
    if (c.Info(6) == 0) {
        lenpd = n * n;
        lenrw = 40 + (mxord + 4) * n + lenpd;
        c.I(kLmtype) = c.Info(5) == 1 ? 1 : 2;
    } else {
        const int ml = c.I(kLml);
        const int mu = c.I(kLmu);
        if (ml < 0 || ml >= c.n) {
            VexFprintf(stderr, "\n\nThe value of ml=%d should be between 0 and %d inclusive\n\n", ml, c.n);
            InputError(c, "");
            return false;
        }
        if (mu < 0 || mu >= c.n) {
            VexFprintf(stderr, "\n\nThe value of mj=%d should be between 0 and %d inclusive\n\n", mu, c.n);
            InputError(c, "");
            return false;
        }
        // Banded storage of (2·ml+mu+1) rows; for example ml = 1, mu = 2, n = 10 give lenpd = 50.
        lenpd = (2LL * ml + mu + 1) * n;
        if (c.Info(5) == 0) {
            c.I(kLmtype) = 5;
            // Without a user Jacobian the banded case needs 2 + 2·(n/(ml+mu+1)) more reals than
            // with one.
            lenrw = lenpd + (mxord + 4) * n + 42 + 2 * (n / (ml + mu + 1));
        } else {
            c.I(kLmtype) = 4;
            lenrw = lenpd + 40 + (mxord + 4) * n;
        }
    }
    c.I(kLnpd) = lenpd > 2147483647LL ? 2147483647 : static_cast<int>(lenpd);
    if (*c.lrw < lenrw) {
        InputError(c, "\n\nNot enough real storage space\n\n");
        return false;
    }
    if (*c.liw < c.n + 20) {
        InputError(c, "\n\nNot enough integer storage space\n\n");
        return false;
    }
    // A matrix that does not match the problem would be read and written out of bounds.
    if (c.I(kLmtype) == 2 && (c.pd == nullptr || c.pd->dim1 != c.n || c.pd->dim2 != c.n)) {
        VexFprintf(stderr, "\n\nThe iteration matrix must be %d x %d\n\n", c.n, c.n);
        InputError(c, "");
        return false;
    }
    // tout equal to t returns idid 3 at once, before any weights or step are set up.
    if (*c.tout == *c.t) {
        *c.idid = 3;
        return false;
    }
    if (c.Info(7) == 1 && c.R(kLhmax) <= 0.0) {
        VexFprintf(stderr, "\n\nThe value of hmax (%g) is -ve\n\n", c.R(kLhmax));
        InputError(c, "");
        return false;
    }
    // Step, residual and Jacobian counters start from zero only here.
    c.I(kLnstl) = c.I(kLnst) = c.I(kLnre) = c.I(kLnje) = 0;
    *c.idid = 1;
    return TolerancesValid(c);
}

// Set-up of a first call; false when the call returns.
bool SetUp(Call& c) {
    g.tn = *c.t;
    *c.idid = 1;
    // Weights from the initial y; a nonpositive one is an input error on a first call, while later
    // calls report it as -3.
    DasslWeights(c.n, c.rtol, c.atol, c.y, g.wt);
    for (int i = 0; i < c.n; ++i)
        if (g.wt[i] <= 0.0) {
            InputError(c, "\n\nSome value of the wt array is zero\n\n");
            return false;
        }
    ConvergenceWeights(c);
    g.uround = dmacheps();
    c.R(kLround) = g.uround;
    g.hmin = 4.0 * g.uround * std::max(std::fabs(*c.t), std::fabs(*c.tout));
    const double tdist = std::fabs(*c.tout - *c.t);
    // An interval shorter than hmin counts as already reached: idid 3, no step taken.
    if (tdist < g.hmin) {
        *c.idid = 3;
        return false;
    }
    double ho;
    // info[7] = 1 takes the first step from rwork; it must be positive and tout must not lie
    // before t.
    if (c.Info(8) == 1) {
        ho = c.R(kLh);
        if (!(ho > 0.0)) {
            InputError(c, "\n\nThe value of info[7]=1 and ho=0\n\n");
            return false;
        }
        if (*c.tout < *c.t) {
            VexFprintf(stderr, "\n\nThe value of tout=%g is less than t=%g\n\n", *c.tout, *c.t);
            InputError(c, "");
            return false;
        }
    } else {
        // Default ho is 0.001 of the interval, cut to 0.5/‖y'‖ when that is smaller. For example,
        // tdist = 10 gives ho = 0.01; with ‖y'‖ = 100 the test 100 > 50 holds and ho = 0.005. The
        // sign then follows the direction to tout.
        ho = 0.001 * tdist;
        const double ypnorm = DasslNorm(c.n, c.yprime, g.wt);
        if (ypnorm > 0.5 / ho) ho = 0.5 / ypnorm;
        ho = *c.tout - *c.t >= 0.0 ? std::fabs(ho) : -std::fabs(ho);
    }
    LimitByHmax(c, ho);
    // With a tstop the first step is shortened so t + ho does not pass it.
    if (c.Info(4) == 1) {
        g.tstop = c.R(kLtstop);
        if (g.tstop < *c.t) {
            VexFprintf(stderr, "\n\nThe value of info[3]=1 and tstop=%g is less than t=%g\n\n", g.tstop, *c.t);
            InputError(c, "");
            return false;
        }
        if (*c.t + ho > g.tstop) ho = g.tstop - *c.t;
    }
    g.ho = ho;
    g.h = ho;
    c.R(kLh) = ho;
    double* phi1 = c.Phi(1);
    double* phi2 = c.Phi(2);
    // The difference array starts at order one: the solution and h·y'.
    for (int i = 0; i < c.n; ++i) {
        phi1[i] = c.y[i];
        phi2[i] = g.h * c.yprime[i];
    }
    return true;
}

// True when tn is within 100·uround·(|tn|+|h|) of tstop, treated as reaching it.
bool NearTstop(double tn, double h, double uround, double tstop) {
    return std::fabs(tn - tstop) <= 100.0 * uround * (std::fabs(tn) + std::fabs(h));
}

// Returns the interpolated solution at `at`; tn and the difference array stay where the last step
// left them.
void ReturnAt(Call& c, double at, int idid) {
    c.Interpolate(at, c.y, c.yprime);
    *c.t = at;
    *c.idid = idid;
}

// Return tests of a continuation call before any step; true when the call returns.
bool ContinuationReturn(Call& c) {
    const double tn = g.tn, h = g.h, tout = *c.tout, t = *c.t;
    if (c.Info(4) == 0) {
        if (c.Info(3) == 0) {
            // info[2] = 0: return only once tn has reached or passed tout, interpolating back to
            // tout.
            if ((tn - tout) * h < 0.0) return false;
            ReturnAt(c, tout, 3);
            return true;
        }
        // Intermediate-output mode returns at tn only if tn is already past the caller's t, i.e. a
        // step was taken that the caller has not seen.
        if ((tn - t) * h <= 0.0) return false;
        if ((tn - tout) * h > 0.0)
            ReturnAt(c, tout, 3);
        else
            ReturnAt(c, tn, 1);
        return true;
    }
    g.tstop = c.R(kLtstop);
    if (c.Info(3) == 0) {
        if ((tn - tout) * h >= 0.0) {
            ReturnAt(c, tout, 3);
            return true;
        }
    } else if ((tn - t) * h > 0.0) {
        if ((tn - tout) * h > 0.0)
            ReturnAt(c, tout, 3);
        else
            ReturnAt(c, tn, 1);
        return true;
    }
    if (NearTstop(tn, h, g.uround, g.tstop)) {
        ReturnAt(c, g.tstop, 2);
        return true;
    }
    // When the next step would pass tstop it is shortened to land on tstop, and rwork keeps the
    // shortened value.
    if ((tn + h - g.tstop) * h > 0.0) {
        g.h = g.tstop - tn;
        c.R(kLh) = g.h;
    }
    return false;
}

// Return tests after a step; true when the call returns.
bool StepReturn(Call& c) {
    const double tn = g.tn, tout = *c.tout;
    const double h = g.h;
    // After an analysis overwrote y, y' with another time's solution, the solution at tn is
    // interpolated back before returning it.
    auto atTn = [&] {
        if (c.moved) c.Interpolate(tn, c.y, c.yprime);
        *c.t = tn;
        *c.idid = 1;
    };
    if (c.Info(4) == 0) {
        if (c.Info(3) == 0) {
            if ((tn - tout) * h < 0.0) return false;
            ReturnAt(c, tout, 3);
            return true;
        }
        if ((tn - tout) * h >= 0.0)
            ReturnAt(c, tout, 3);
        else
            atTn();
        return true;
    }
    if ((tn - tout) * h >= 0.0) {
        ReturnAt(c, tout, 3);
        return true;
    }
    if (NearTstop(tn, h, g.uround, g.tstop)) {
        ReturnAt(c, g.tstop, 2);
        return true;
    }
    if (c.Info(3) != 0) {
        atTn();
        return true;
    }
    // Only g.h changes here; Store copies it when the call returns.
    if ((tn + h - g.tstop) * h > 0.0) g.h = g.tstop - tn;
    return false;
}

// Analysis jobs due at the periodic times below `below`, on the solution of the step.
void PeriodicJobs(Call& c, double below) {
    // Each due time below `below` and not past the analysis end time gets the solution
    // interpolated at that time; `moved` records that y and y' no longer hold the step's solution.
    if (!ALA_IsActive() || !ALA_PeriodicDue(g.tn)) return;
    for (double p = ALA_NextPeriodicTime(); p < below && p <= ALA_GetEndTime(); p = ALA_NextPeriodicTime()) {
        c.Interpolate(p, c.y, c.yprime);
        c.moved = true;
        ALA_DoJob(1, c.system, c.n, p, c.y, c.yprime);
        ALA_AdvancePeriodicTime();
    }
}

// Located discontinuities and analysis times up to `upTo` after a step in which the check
// found nothing (upTo = tn) or that it bracketed (upTo = its left end).
void ServeUpTo(Call& c, double told, double upTo) {
    // A local copy, so the callees cannot change the order stored in iwork.
    int kold = c.I(kLkold);
    if (IsLocatedDiscontinuityIn(told, upTo))
        DasslProcessLocatedDiscontinuity(c.system, &g.tn, &upTo, c.neq, &kold, c.yBefore, c.ypBefore, g.delta, g.phi,
                                         c.Psi(), c.tout);
    if (LASpecIsActive()) {
        RunDueLinearAnalyses(c.system, &g.tn, &upTo, c.y, c.yprime, c.neq, &kold, g.phi, c.Psi());
        c.moved = true;
    }
    PeriodicJobs(c, upTo);
}

// Returns the flag as the model leaves it, which is how the checks below read the model's answer.
int Residual(Call& c, double at, int flag) {
    c.system->residual(c.system, at, c.y, c.yprime, g.delta, &flag);
    return flag;
}

// The discontinuity check after an accepted step from told to tn; may set idid 4.
void CheckAfterStep(Call& c, double told) {
    // 2 stands for no discontinuity, used when the check is skipped.
    int result = 2;
    if (++g.stepsSinceRestart != 1) {
        evalfunc(c.system, g.tn, c.y, c.yprime, g.delta, &result);
        if (result == 3 || result == 4) {
            // 2 means the check that found this discontinuity was the first one since the previous
            // restart.
            if (g.stepsSinceRestart == 2) {
                ++g.consecutiveRestarts;
                if (g.consecutiveRestarts == 2) SetForcedStateCopy(c.system);
                if (g.consecutiveRestarts == kRestartLimit) {
                    VexFprintf(stderr, "\n\nThere have been %d consecutive restarts.\n", kRestartLimit);
                    PrintDiscontinuityMessages(1);
                    SystemExit(1);
                    return;
                }
            } else {
                // A discontinuity three or more steps after the last one ends the series of
                // consecutive restarts.
                ClearForcedStateCopy(c.system);
                g.consecutiveRestarts = 0;
            }
            g.stepsSinceRestart = 0;
        }
    }
    // Flags 3 and above report a discontinuity: 3 is bisected over the step, 6 is a time event,
    // and any other (such as 4 or 5) is reported at tn with a zero-width bracket.
    if (result < 3) {
        ServeUpTo(c, told, g.tn);
        return;
    }
    // In copy mode the model is first evaluated at told on the interpolated solution there.
    if (EvalfuncCopyMode()) {
        c.Interpolate(told, c.y, c.yprime);
        Residual(c, told, 0);
    }
    const double tn = g.tn;
    double lo = tn, hi = tn;
    bool bisect = result == 3;
    if (result == 6) {
        const double te = GetTimeDiscon();
        c.Interpolate(te, c.y, c.yprime);
        // tb is the double just below te: NextAfter towards a value safely below any time of this
        // run.
        const double tb = NextAfter(te, -2.0 * std::fabs(tn) - 0.1);
        SetEvaluationTime(tb);
        const int below = Residual(c, tb, 2);
        // Nothing found just before te: the bracket is te and the double just above it.
        if (below < 3) {
            lo = te;
            hi = NextAfter(te, 2.0 * std::fabs(tn) + 0.1);
        } else {
            // A further state discontinuity or event before te is searched for over the
            // step; anything else ends at the step end.
            bisect = below == 3 || below == 6;
        }
    }
    if (bisect) {
        lo = told;
        hi = tn;
        for (;;) {
            // Dividing by 1.99999 puts mid a little past the midpoint; for example told = 0, tn =
            // 1 gives mid ≈ 0.5000025. The loop ends when no double lies strictly inside the
            // bracket, or at a point flagged 4.
            const double mid = lo + (hi - lo) / 1.99999;
            if (mid <= lo || mid >= hi) break;
            c.Interpolate(mid, c.y, c.yprime);
            const int at = Residual(c, mid, 2);
            // The model at mid reports nothing yet, so the discontinuity lies to the right.
            if (at <= 2) {
                ExtendDiscontinuityMessages();
                lo = mid;
            } else {
                hi = mid;
                if (at == 4) break;
            }
        }
    }
    g.tdisc = lo;
    // yBefore, ypBefore and tBefore describe the left end of the bracket.
    c.Interpolate(lo, c.yBefore, c.ypBefore);
    *c.tBefore = lo;
    ServeUpTo(c, told, lo);
    // y and y' hold the solution at the right end, and tdisc keeps that time for delivery,
    // possibly on a later call.
    c.Interpolate(hi, c.y, c.yprime);
    g.tdisc = hi;
    *c.idid = 4;
    if (ALA_IsActive()) ALA_Rollback(hi);
}

// One step from tn (the published step with the differences described in the header).
void OneStep(Call& c) {
    const int n = c.n;
    double* y = c.y;
    double* yprime = c.yprime;
    double* delta = g.delta;
    double* e = g.e;
    double* wt = g.wt;
    double* cw = g.cw;
    int* untouched = g.untouched;
    double& cj = c.R(kLcj);
    double& cjold = c.R(kLcjold);
    double& hold = c.R(kLhold);
    double& s = c.R(kLs);
    int& iphase = c.I(kLphase);
    int& jcalc = c.I(kLjcalc);
    int& k = c.I(kLk);
    int& kold = c.I(kLkold);
    int& ns = c.I(kLns);
    const int mxord = c.I(kLmxord);
    double& h = g.h;
    double& tn = g.tn;

    *c.idid = 1;
    // told is the restart point for a failed step and the left end for discontinuity searches.
    BeginDiscontinuityStep(tn);
    const double told = tn;
    int nsf = 0;
    // The first step of an integration: order 1, Psi(1) = h and cj = 1/h, and jcalc = -1 forces a
    // new iteration matrix. info[0] becomes 1 so later calls continue.
    if (c.Info(1) == 0) {
        c.I(kLetf) = 0;
        c.I(kLctf) = 0;
        k = 1;
        kold = 0;
        hold = 0.0;
        c.Info(1) = 1;
        c.Psi(1) = h;
        s = 100.0;
        cj = 1.0 / h;
        cjold = cj;
        jcalc = -1;
        iphase = 0;
        ns = 0;
    }
    // Repeats only after a singular matrix, with the same order and a quartered step; every other
    // path returns.
    for (;;) {
        // Coefficients of the formulas for this step.
        const int kp1 = k + 1;
        const int kp2 = k + 2;
        const int km1 = k - 1;
        // ns counts steps taken with an unchanged h and k, capped at kold+2.
        if (h != hold || k != kold) ns = 0;
        ns = std::min(ns + 1, kold + 2);
        const int nsp1 = ns + 1;
        // The coefficients are rebuilt only while h or k has changed recently. First step example:
        // Psi(1) = h gives Beta(2) = 1, Alpha(2) = 1/2, Sigma(2) = 1/2, Gamma(2) = 1/h and Psi(2)
        // = 2h.
        if (kp1 >= ns) {
            c.Beta(1) = 1.0;
            c.Alpha(1) = 1.0;
            double temp1 = h;
            c.Gamma(1) = 0.0;
            c.Sigma(1) = 1.0;
            for (int i = 2; i <= kp1; ++i) {
                const double temp2 = c.Psi(i - 1);
                c.Psi(i - 1) = temp1;
                c.Beta(i) = c.Beta(i - 1) * c.Psi(i - 1) / temp2;
                temp1 = temp2 + h;
                c.Alpha(i) = h / temp1;
                c.Sigma(i) = (i - 1) * c.Sigma(i - 1) * c.Alpha(i);
                c.Gamma(i) = c.Gamma(i - 1) + c.Alpha(i - 1) / h;
            }
            c.Psi(kp1) = temp1;
        }
        double alphas = 0.0;
        // alphas = -(1 + 1/2 + … + 1/k), so cj = alphas' magnitude over h; for example k = 2 gives
        // cj = 1.5/h.
        for (int i = 1; i <= k; ++i) alphas = alphas - 1.0 / i;
        const double cjlast = cj;
        cj = -alphas / h;
        // The limits are 0.6 and about 1.667. A cj outside that ratio to the matrix's cjold forces
        // a new matrix.
        const double ratioLow = (1.0 - 0.25) / (1.0 + 0.25);
        const double ratioHigh = 1.0 / ratioLow;
        if (cj / cjold < ratioLow || cj / cjold > ratioHigh) jcalc = -1;
        if (cj != cjlast) s = 100.0;
        // Columns ns+1..k+1 are scaled by Beta for this step; a failed step divides them back.
        if (kp1 >= nsp1)
            for (int j = nsp1; j <= kp1; ++j) {
                double* column = c.Phi(j);
                for (int i = 0; i < n; ++i) column[i] = c.Beta(j) * column[i];
            }
        // tn moves before the corrector runs; a failure puts it back to told.
        tn = tn + h;

        // Prediction and corrector; a failure with an old matrix predicts again with a new one.
        bool converged = false;
        int ier = 0;
        for (;;) {
            // Predictor: y is the sum of the columns and y' the Gamma-weighted sum.
            for (int i = 0; i < n; ++i) {
                y[i] = c.Phi(1)[i];
                yprime[i] = 0.0;
            }
            for (int j = 2; j <= kp1; ++j) {
                const double* column = c.Phi(j);
                for (int i = 0; i < n; ++i) {
                    y[i] = y[i] + column[i];
                    yprime[i] = yprime[i] + c.Gamma(j) * column[i];
                }
            }
            // Used below: a correction under 100·uround·pnorm counts as converged whatever the
            // rate.
            const double pnorm = DasslNorm(n, y, cw);
            ++c.I(kLnre);
            SetEvaluationTime(tn);
            BeginJacobianEvaluation();
            int flag = 1;
            evalfunc(c.system, tn, y, yprime, delta, &flag);
            EndJacobianEvaluation();
            // A new matrix is built at the predicted point with the current cj; a nonzero ier
            // (singular) leaves both loops unconverged.
            if (jcalc == -1) {
                ++c.I(kLnje);
                jcalc = 0;
                int ntemp = c.I(kLnpd) + 1;
                ddajac(c.system, c.pd, c.neq, &tn, y, yprime, delta, &cj, &h, &ier, wt, e, &c.R(41), c.iwork,
                       &g.uround, &ntemp);
                cjold = cj;
                s = 100.0;
                if (ier != 0) break;
                // An analysis job is also run at each new matrix, when active and due.
                if (ALA_IsActive() && (ALA_NoPeriodicJobs() || ALA_StepTrigger(tn)))
                    ALA_DoJob(1, c.system, n, tn, y, yprime);
                nsf = 0;
            }
            for (int i = 0; i < n; ++i) e[i] = 0.0;
            double oldnrm = 0.0;
            bool failed = false;
            for (int m = 0;; ++m) {
                // Rescales the residual when cj has moved since the matrix was built:
                // 2/(1+cj/cjold), which is 1 when they are equal.
                const double temp = 2.0 / (1.0 + cj / cjold);
                for (int i = 0; i < n; ++i) {
                    if (untouched[i] == 1 && delta[i] != 0.0) untouched[i] = 0;
                    delta[i] = delta[i] * temp;
                }
                DasslSolve(c.pd, c.neq, delta, c.iwork);
                // A NaN or infinity in the correction, or a non-finite cj, fails the iteration.
                if (FirstNotFinite(n, delta) != 0 || IsNotFinite(cj)) {
                    failed = true;
                    break;
                }
                for (int i = 0; i < n; ++i) {
                    if (untouched[i] == 1) delta[i] = 0.0;
                    y[i] = y[i] - delta[i];
                    e[i] = e[i] - delta[i];
                    yprime[i] = yprime[i] - cj * delta[i];
                }
                const double delnrm = DasslNorm(n, delta, cw);
                if (delnrm <= 100.0 * g.uround * pnorm) {
                    converged = true;
                    break;
                }
                if (m == 0) {
                    oldnrm = delnrm;
                } else {
                    // The mean contraction rate over m iterations. Above 0.9 the iteration fails;
                    // otherwise s = rate/(1-rate), for example 0.5 gives s = 1, and convergence
                    // needs s·‖Δ‖ ≤ 0.33.
                    const double rate = std::pow(delnrm / oldnrm, 1.0 / m);
                    if (rate > 0.9) {
                        failed = true;
                        break;
                    }
                    s = rate / (1.0 - rate);
                }
                if (s * delnrm <= 0.33) {
                    converged = true;
                    break;
                }
                // At most four corrections per attempt.
                if (m + 1 >= 4) {
                    failed = true;
                    break;
                }
                ++c.I(kLnre);
                SetEvaluationTime(tn);
                flag = 1;
                evalfunc(c.system, tn, y, yprime, delta, &flag);
            }
            // An attempt that failed with a fresh matrix gives up; one that failed with an old
            // matrix forces a new one and predicts again.
            if (converged || !failed) break;
            if (jcalc == 0) break;
            jcalc = -1;
        }
        if (converged && TakePanicRequest()) converged = false;
        // info[9] = 1: converged values with negative parts of weighted norm above 0.33 are
        // rejected. Otherwise only e absorbs the clipped parts; y keeps its values.
        if (converged && c.Info(10) != 0) {
            for (int i = 0; i < n; ++i) delta[i] = std::min(y[i], 0.0);
            if (DasslNorm(n, delta, cw) > 0.33)
                converged = false;
            else
                for (int i = 0; i < n; ++i) e[i] = e[i] - delta[i];
        }
        // The matrix counts as old from the next step on.
        jcalc = 1;

        if (!converged) {
            // The step is abandoned: back to the last accepted point.
            iphase = 1;
            if (ALA_IsActive()) ALA_Rollback(told);
            tn = told;
            // Undo the Beta scaling and the Psi shift, so phi and psi again describe the last
            // accepted point.
            if (kp1 >= nsp1)
                for (int j = nsp1; j <= kp1; ++j) {
                    const double temp1 = 1.0 / c.Beta(j);
                    double* column = c.Phi(j);
                    for (int i = 0; i < n; ++i) column[i] = temp1 * column[i];
                }
            for (int i = 2; i <= kp1; ++i) c.Psi(i - 1) = c.Psi(i) - h;
            ++c.I(kLctf);
            if (ier == 0) {
                // A corrector failure retries with a tenth of the step; idid stays 1, so ddassl's
                // loop goes on from the same tn.
                h = h / 10.0;
                // Only a step divided down to zero ends the call: a first call towards an
                // earlier tout steps with h < 0 throughout, and would otherwise fail at its
                // first corrector failure.
                if (h == 0.0) *c.idid = -7;
            } else {
                // Singular matrices get up to three tries with a quartered step; more, or a step
                // below hmin, ends with -8.
                ++nsf;
                h = h * 0.25;
                if (nsf > 2 || std::fabs(h) < g.hmin) {
                    *c.idid = -8;
                } else {
                    continue;  // the same order again with the quartered step
                }
            }
            // y and y' are restored from phi at the last accepted point.
            c.Interpolate(tn, y, yprime);
            return;
        }

        // Error estimates, for the choice of order and step only.
        const double enorm = DasslNormExcluding(n, e, wt, c.excluded);
        const double erk = c.Sigma(k + 1) * enorm;
        const double terk = (k + 1) * erk;
        double est = erk;
        int knew = k;
        double erkm1 = 0.0, terkm1 = 0.0;
        // The order is lowered when the k-1 estimate, and for k > 2 also the k-2 one, do not
        // exceed the order-k estimate. For k = 2 the rule is terkm1 ≤ 0.5·terk.
        if (k > 1) {
            for (int i = 0; i < n; ++i) delta[i] = c.Phi(kp1)[i] + e[i];
            erkm1 = c.Sigma(k) * DasslNormExcluding(n, delta, wt, c.excluded);
            terkm1 = k * erkm1;
            bool lower;
            if (k > 2) {
                for (int i = 0; i < n; ++i) delta[i] = c.Phi(k)[i] + delta[i];
                const double erkm2 = c.Sigma(k - 1) * DasslNormExcluding(n, delta, wt, c.excluded);
                const double terkm2 = (k - 1) * erkm2;
                lower = !(std::max(terkm1, terkm2) > terk);
            } else {
                lower = terkm1 <= 0.5 * terk;
            }
            if (lower) {
                knew = k - 1;
                est = erkm1;
            }
        }
        // The unknown with the largest |delta·wt| in whatever delta last holds, reported 1-based.
        int controlling = 1;
        {
            double largest = 0.0;
            for (int i = 0; i < n; ++i) {
                const double p = std::fabs(delta[i] * wt[i]);
                if (p > largest) {
                    largest = p;
                    controlling = i + 1;
                }
            }
        }
        CountControlledStep(c.system, controlling);

        // The step is accepted: order and step for the next one, differences updated.
        *c.idid = 1;
        ++c.I(kLnst);
        const int kdiff = k - kold;
        kold = k;
        hold = h;
        // While iphase is 0 the start-up phase raises the order and doubles h each step. It ends
        // once an order drop is suggested, the maximum order is reached, or any step fails.
        if (knew == km1 || k == mxord) iphase = 1;
        if (iphase == 0) {
            k = kp1;
            h = h * 2.0;
        } else {
            if (knew == km1) {
                k = km1;
                est = erkm1;
            } else if (k != mxord && !(kp1 >= ns || kdiff == 1)) {
                for (int i = 0; i < n; ++i) delta[i] = e[i] - c.Phi(kp2)[i];
                const double erkp1 = (1.0 / (k + 2)) * DasslNormExcluding(n, delta, wt, c.excluded);
                const double terkp1 = (k + 2) * erkp1;
                if (k > 1) {
                    if (terkm1 <= std::min(terk, terkp1)) {
                        k = km1;
                        est = erkm1;
                    } else if (!(terkp1 >= terk || k == mxord)) {
                        k = kp1;
                        est = erkp1;
                    }
                } else if (!(terkp1 >= 0.5 * terk)) {
                    k = kp1;
                    est = erkp1;
                }
            }
            double hnew = h;
            const double temp2 = k + 1;
            // r = (2·est + 1e-4)^(-1/(k+1)). r ≥ 2 doubles h, r ≤ 1 scales it by r clamped to
            // [0.5, 0.9], and values between keep h. For example k = 1 and est = 1 give r ≈ 0.707.
            double r = std::pow(2.0 * est + 0.0001, -1.0 / temp2);
            if (r >= 2.0) {
                hnew = 2.0 * h;
            } else if (r <= 1.0) {
                r = std::max(0.5, std::min(0.9, r));
                hnew = h * r;
            }
            h = hnew;
        }
        // Difference update with the step's k: column k+2 becomes e, column k+1 gains e, then each
        // column from k down to 1 adds the one after it, leaving Phi(1) at the new solution.
        if (kold != mxord) {
            double* column = c.Phi(kp2);
            for (int i = 0; i < n; ++i) column[i] = e[i];
        }
        {
            double* column = c.Phi(kp1);
            for (int i = 0; i < n; ++i) column[i] = column[i] + e[i];
        }
        for (int j1 = 2; j1 <= kp1; ++j1) {
            const int j = kp1 - j1 + 1;
            double* column = c.Phi(j);
            const double* next = c.Phi(j + 1);
            for (int i = 0; i < n; ++i) column[i] = column[i] + next[i];
        }

        // Statistics.
        ++c.stepsPerOrder[kold - 1];
        int64_t total = 0;
        for (int i = 0; i < 5; ++i) total += c.stepsPerOrder[i];
        if ((total - 1) % 1000 == 0) PerfLogStepControl(c.system);
        if (total % 1000 == 0) PerfLogDiscontinuities(c.system);
        if (hold < *c.smallest) *c.smallest = hold;
        if (hold > *c.largest) *c.largest = hold;
        RecordStepSize(c.system, hold);

        // Runs after phi and psi describe the new step, because the check interpolates over it.
        CheckAfterStep(c, told);
        return;
    }
}

}  // namespace

// Integrates from t towards tout. info[0] = 0 starts, 1 continues, and -1, left by an earlier
// failure, stops the process. On return idid is 1 (intermediate step), 2 (tstop), 3 (tout), 4
// (located discontinuity) or negative.
void ddassl(GlobalSystem* system, SparseMatrix* pd, int* neq, double* t, double* y, double* yprime, double* tout,
            int* info, double* rtol, double* atol, int* idid, double* rwork, int* lrw, int* iwork, int* liw,
            double* smallestStep, double* largestStep, int64_t* stepsPerOrder, int* errorExcluded, double* tBefore,
            double* yBefore, double* ypBefore) {
    Call c{system, pd,    neq,   *neq,   t,    y,           yprime,      tout,          info,          rtol,
           atol,   idid,  rwork, lrw,    iwork, liw,        smallestStep, largestStep, stepsPerOrder, errorExcluded,
           tBefore, yBefore, ypBefore};
    // Nothing is set when the saved arrays cannot grow.
    if (!GrowSaved(c.n)) return;
    if (c.Info(1) == -1) {
        Header();
        VexFprintf(stderr, "The last step terminated with idid = %d\n", *idid);
        VexFprintf(stderr, "\nRun terminating\n\n");
        SystemExit(1);
        return;
    }
    if (c.Info(1) == 0) {
        // A new integration drops any discontinuity still pending from an earlier one.
        if (*liw >= 1) c.Pending() = 0;
        g.tdisc = 1e30;
        if (!FirstCallChecks(c)) return;
        if (!SetUp(c)) return;
    } else if (c.Info(1) == 1) {
        // The step limit counts the steps of this call only.
        c.I(kLnstl) = c.I(kLnst);
        if (!TolerancesValid(c)) return;
        g.uround = c.R(kLround);
        g.tn = c.R(kLtn);
        g.h = c.R(kLh);
        LimitByHmax(c, g.h);
        // A discontinuity located on an earlier call and now within tout is delivered without
        // stepping, from the differences still held: y at tdisc and yBefore at the tBefore
        // returned last time.
        if (*liw >= 1 && c.Pending() == 1 && g.tdisc <= *tout) {
            *idid = 4;
            c.Interpolate(g.tdisc, y, yprime);
            c.Interpolate(*tBefore, yBefore, ypBefore);
            *t = g.tdisc;
            Store(c);
            return;
        }
        if (*t == *tout) {
            *idid = 3;
            Store(c);
            return;
        }
        if (*t > *tout) {
            VexFprintf(stderr, "\n\nThe value of tout=%g is less than t=%g\n\n", *tout, *t);
            InputError(c, "");
            return;
        }
        if (ContinuationReturn(c)) {
            Store(c);
            return;
        }
    } else {
        InputError(c, "\n\nSome element of the info vector is 0\n\n");
        return;
    }
    // Banded matrix types set up their storage in rwork+40.
    if (c.I(kLmtype) == 4 || c.I(kLmtype) == 5) DasslBandStorage(rwork + 40);

    for (;;) {
        if (static_cast<long>(c.I(kLnst)) - c.I(kLnstl) > kStepLimit) {
            *idid = -1;
            Fail(c);
            return;
        }
        // Weights follow the current solution each step; a nonpositive one ends with -3.
        DasslWeights(c.n, rtol, atol, c.Phi(1), g.wt);
        for (int i = 0; i < c.n; ++i)
            if (g.wt[i] <= 0.0) {
                *idid = -3;
                Fail(c);
                return;
            }
        ConvergenceWeights(c);
        // Tolerances too tight for uround: both are scaled by r in place for a retry, and the call
        // ends with -2. For example uround 1e-16 and ‖y‖ 2e14 give r = 2.
        const double r = 100.0 * g.uround * DasslNorm(c.n, c.Phi(1), g.wt);
        if (r > 1.0) {
            for (int i = 0; i < c.n; ++i) {
                rtol[i] = r * rtol[i];
                atol[i] = r * atol[i];
            }
            *idid = -2;
            Fail(c);
            return;
        }
        // hmin follows tn, since the step's resolution shrinks as |t| grows.
        g.hmin = 4.0 * g.uround * std::max(std::fabs(g.tn), std::fabs(*tout));
        LimitByHmax(c, g.h);

        // Cleared per step so StepReturn interpolates only after an analysis actually overwrote y.
        c.moved = false;
        OneStep(c);

        RealTimePace(g.tn);
        // A stop request ends the call without a message, with info[0] = -1.
        if (system->stopRequested) {
            ErrorExit(c);
            return;
        }
        // A step too small to change tn when multiplied by 1000 ends with -11.
        if (g.tn + 1000.0 * g.h == g.tn) *idid = -11;
        if (*idid < 0) {
            Fail(c);
            return;
        }
        if (*idid == 4) {
            // After a discontinuity every unknown's zero-residual mark is cleared again.
            for (int i = 0; i < c.n; ++i) g.untouched[i] = 1;
            if (g.tdisc <= *tout) {
                // The integration continues from the right end of the bracket, returned as t.
                g.tn = g.tdisc;
                *t = g.tdisc;
                return;
            }
            // Beyond tout: the usual return tests run, and the next call delivers the
            // discontinuity before any step.
            c.Pending() = 1;
        }
        if (StepReturn(c)) {
            Store(c);
            return;
        }
    }
}
