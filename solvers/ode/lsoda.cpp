/*
 * Integrates the model's states with a variable-step, variable-order multistep solver that
 * switches between Adams formulas with functional iteration and BDF formulas with Newton iteration
 * on a difference Jacobian. lsoda checks its inputs, picks a first step on a start, then loops: it
 * recomputes error weights, calls Stoda for one step, updates statistics, and returns at tout by
 * interpolation through intdy, at an event, or on failure. Stoda predicts the scaled derivative
 * history yh, corrects it, tests the local error and picks the next step, order and method, using
 * coefficients cfode writes into LsodaWork. State carries between calls in LsodaWork and a few
 * process-wide flags; istate 1 starts, 2 continues and 3 continues with changed inputs.
 */
#include "solvers/ode/lsoda.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/results/run_logs.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/real_time.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_state.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/state_copy.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/analysis/auto_linear_analysis.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/equilibration.h"
#include "solvers/linear/sparse_matrix.h"
#include "solvers/ode/lsoda_events.h"
#include "solvers/ode/lsoda_internal.h"

namespace {

// Process-wide flag raised by ForceFinalCall and read back through IsFinalCallForced.
int g_finalCallForced = 0;
// Starts at 1; ClearIntegratorMark is the only code here that changes it, to 0.
int g_integratorMark = 1;
// When set, ewset never tightens the tolerances, and an Adams-to-BDF trial without the stability
// flag irflag is never made, instead of being made every 100th step.
int g_publishedMethod = 0;

// Stability limits of the Adams methods of orders 1 to 12.
const double kSm1[12] = {0.5, 0.575, 0.55, 0.45, 0.35, 0.25, 0.2, 0.15, 0.1, 0.075, 0.05, 0.025};

// Corrector passes allowed per attempt; reaching it sends Stoda to L410, which refreshes the
// Jacobian once or rejects the step.
constexpr int kMaxCorrectorIterations = 3;
// Steps after a start during which ewset caps both tolerances at kTightTolerance, unless the
// published method is on.
constexpr int kTightenedSteps = 6;
constexpr double kTightTolerance = 1e-10;
// Caps the weighted derivative norm in the first-step formula so its square stays finite (1e18
// squared is 1e36).
constexpr double kDerivativeNormCap = 1e18;
// Panics counted, each one to four finished steps after the previous, before Stoda sets
// panicProblem.
constexpr int kPanicsBeforeFailure = 20;

// Weighted max norm (w holds reciprocal weights).
double Vmnorm(int n, const double* v, const double* w) {
    double vm = 0.0;
    // Returns 0 for n = 0; e.g. v = {2, -3} with w = {0.5, 0.1} gives max(1.0, 0.3) = 1.0.
    for (int i = 0; i < n; ++i) vm = std::max(vm, std::fabs(v[i]) * w[i]);
    return vm;
}

// Weighted norm of a dense n x n column-major matrix consistent with Vmnorm.
double Fnorm(int n, const double* a, const double* w) {
    double an = 0.0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum = sum + std::fabs(a[i + static_cast<std::size_t>(j) * n]) / w[j];
        // Row i sums |a(i,j)| divided by w[j], then scales by w[i]; since w holds reciprocal
        // weights, this is the matrix norm induced by Vmnorm, so pdnorm is on the same scale as
        // vector norms.
        an = std::max(an, sum * w[i]);
    }
    return an;
}

bool StopRequested(GlobalSystem* system) { return system->stopRequested != 0; }

// Pascal-triangle prediction of the history and its undoing.
void Predict(double* yh, int nq, int n) {
    // yh holds nq + 1 columns of n values; each pass adds every column into the one before it over
    // a growing tail, so column 0 ends as the predicted y at tn + h. With nq = 1 this is y + h y'.
    const std::size_t nqnyh = static_cast<std::size_t>(nq) * n;
    std::size_t i1 = nqnyh;
    for (int jb = 1; jb <= nq; ++jb) {
        i1 -= n;
        for (std::size_t i = i1; i < nqnyh; ++i) yh[i] = yh[i] + yh[i + n];
    }
}

// Same loop with subtraction; undoes Predict up to rounding, restoring the history at told when a
// step is rejected.
void Retract(double* yh, int nq, int n) {
    const std::size_t nqnyh = static_cast<std::size_t>(nq) * n;
    std::size_t i1 = nqnyh;
    for (int jb = 1; jb <= nq; ++jb) {
        i1 -= n;
        for (std::size_t i = i1; i < nqnyh; ++i) yh[i] = yh[i] - yh[i + n];
    }
}

// P = I - h el0 J by differences (per-state or full evaluations), its norm, equilibration
// and factorisation; ierpj = 1 for a singular matrix.
void RefreshJacobian(LsodaCall& c) {
    LsodaWork& w = *c.w;
    GlobalSystem* system = c.system;
    const int n = c.n;
    SparseMatrix* jac = c.jac;
    double* y = c.y;
    w.ierpj = 0;
    // Once set, fullEvalJacobian stays set in w; this function never clears it. With fewer than 4
    // states every column comes from a full evaluation.
    if (n < 4 || IsFullJacobianEval()) w.fullEvalJacobian = 1;
    ClearSparseMatrix(jac);
    CountJacobianEvaluation(system);
    SetJacobianInProgress(1);
    // Each column becomes -(h el0)(f(y + r e_j) - f(y)) / r, a column of -h el0 J.
    const double hl0 = w.h * w.el0;
    const double fnorm = Vmnorm(n, c.savf, c.ewt);
    // Floor on the perturbation, growing with |h|, uround, n and the weighted norm of f; it is
    // zero when h or f is zero, hence the fallback to 1.
    double r0 = 1000.0 * std::fabs(w.h) * w.uround * n * fnorm;
    if (r0 == 0.0) r0 = 1.0;
    const double srur = std::sqrt(w.uround);
    double* column = w.jacColumn;
    for (int j = 0; j < n; ++j) {
        // The column starts as f(y), so a state that IsStateEnabled skips yields an all-zero
        // column after differencing.
        std::memcpy(column, c.savf, static_cast<std::size_t>(n) * sizeof(double));
        const double yj = y[j];
        // r0 / ewt[j] multiplies r0 by the weight of state j. Example: uround 2.2e-16 gives srur
        // near 1.49e-8, so y_j = 100 perturbs by about 1.49e-6 unless the floor is larger.
        const double r = std::max(srur * std::fabs(yj), r0 / c.ewt[j]);
        y[j] = y[j] + r;
        const double fac = -hl0 / r;
        // A model without a per-state evaluation gets its columns from full evaluations.
        if (w.fullEvalJacobian || system->evaluateForState == nullptr) {
            int flag = 1;
            system->evaluate(system, w.tn, y, column, nullptr, &flag);
        } else {
            int index = j;
            if (IsStateEnabled(&index)) system->evaluateForState(system, w.tn, y, column, nullptr, j);
        }
        for (int i = 0; i < n; ++i) column[i] = (column[i] - c.savf[i]) * fac;
        if (jac->storage == 0)
            std::memcpy(jac->denseValues + static_cast<std::size_t>(j) * n, column,
                        static_cast<std::size_t>(n) * sizeof(double));
        else
            IncludeExpandedColumnToSparseMatrix(jac, column, j);
        // Restored before the next column so each column perturbs exactly one state.
        y[j] = yj;
    }
    SetJacobianInProgress(0);
    // Norm of -hl0 J before the identity is added; dividing by |hl0| gives pdnorm, the weighted
    // norm of J used by the BDF-to-Adams test.
    const double norm = jac->storage == 0 ? Fnorm(n, jac->denseValues, c.ewt) : MatrixNorm(jac, c.ewt);
    w.pdnorm = norm / std::fabs(hl0);
    int info = 0;
    // Cleared before equilibration so SolveIterationMatrix never applies factors this refresh did
    // not set.
    jac->rowsScaled = 0;
    jac->columnsScaled = 0;
    if (jac->storage == 0) {
        // Adds the identity in place, giving P = I - hl0 J.
        for (int i = 0; i < n; ++i) jac->denseValues[i + static_cast<std::size_t>(i) * n] += 1.0;
        EquilibrateDenseMatrix(jac);
        int nn = n;
        dgefa(jac->denseValues, &nn, jac->pivots, &info);
    } else {
        for (int i = 0; i < n; ++i) SetSparseMatrixElement(jac, i, i, GetSparseMatrixElement(jac, i, i) + 1.0);
        EquilibrateSparseMatrix(jac);
        SparseLUFactor(jac, &info);
    }
    // A nonzero info from either factorisation marks P singular; Stoda then treats the step as a
    // corrector failure at L430.
    if (info != 0) {
        w.ierpj = 1;
        return;
    }
    // After a successful factorisation, when the ALA_ checks allow it at tn, intdy with k = 0
    // copies the current y from the history into yout for ALA_DoJob.
    if (ALA_IsActive() && (ALA_NoPeriodicJobs() || ALA_StepTrigger(w.tn)) && ALA_GetEndTime() >= w.tn) {
        int k = 0, iflag = 0;
        double tn = w.tn;
        intdy(&c.n, &tn, &k, c.yh, c.yout, &iflag, c.w);
        ALA_DoJob(2, system, n, w.tn, c.yout, nullptr);
    }
}

// Solves P x = b in place with the factors of the last refresh.
void SolveIterationMatrix(SparseMatrix* jac, int n, double* x) {
    // Row factors scale the right side before the solve and column factors the solution after it,
    // matching the equilibrated factors.
    if (jac->rowsScaled) ScaleByFactors(n, x, jac->rowScale);
    if (jac->storage == 0) {
        int nn = n;
        dgesl(jac->denseValues, &nn, jac->pivots, x);
    } else {
        SparseLUSolve(jac, x);
    }
    if (jac->columnsScaled) ScaleByFactors(n, x, jac->columnScale);
}

// One step: the published single step with the discontinuity check of every accepted
// step, panic step reductions and the runtime's limits. Returns kflag: 0 accepted (the
// check's result in *evalFlag), -1 error test failed repeatedly, -2 corrector failed
// repeatedly, -4 stop requested; panicProblem set after repeated panics.
int Stoda(LsodaCall& c) {
    LsodaWork& w = *c.w;
    GlobalSystem* system = c.system;
    const int n = c.n;
    double* const yh = c.yh;
    double* const y = c.y;
    double* const savf = c.savf;
    double* const acor = c.acor;
    double* const ewt = c.ewt;
    int* const hold = c.holdFlags;
    // col(j) is column j of the history; l() columns are in use; conit is the convergence
    // constant, e.g. 0.5 / 3 at order 1.
    auto col = [&](int j) { return yh + static_cast<std::size_t>(j) * n; };
    auto l = [&]() { return w.nq + 1; };
    auto lmax = [&]() { return w.maxord + 1; };
    auto conit = [&]() { return 0.5 / (w.nq + 2); };
    // Evaluates f at y into savf through lsodaderiv, which may raise *c.evalFlag.
    auto deriv = [&]() { lsodaderiv(system, savf, y, w.tn, c.evalFlag, c.acceptedPointEval, w.evalCopy); };
    const double hmax = *c.hmax;

    // iret chooses where L150 goes next (1 to L160, 2 to L170, otherwise L200); a nonzero iredo
    // means the step is retried after rescaling.
    int iret = 0, iredo = 0, ncf = 0, jcur = 0, m = 0, newq = 0, nqm1 = 0, nqm2 = 0, controlling = 1;
    double rh = 0.0, rhup = 0.0, rhsm = 0.0, rhdn = 0.0, dsm = 0.0, del = 0.0, delp = 0.0, rate = 0.0;
    double pnorm = 0.0, pdh = 0.0, rh1 = 0.0, rh2 = 0.0, rh1it = 0.0, exsm = 0.0, exm1 = 0.0, exm2 = 0.0;
    double dm1 = 0.0, dm2 = 0.0, r = 0.0;

    BeginDiscontinuityStep(w.tn);
    *c.methodRequest = 0;
    w.kflag = 0;
    w.ierpj = 0;
    w.panicProblem = 0;
    // tesco is indexed by nqu - 1 at L700, so nqu must be at least 1.
    if (w.nqu == 0) w.nqu = 1;
    // Kept so every rejection can reset tn and retract the history.
    const double told = w.tn;
    c.told = told;

    // jstart > 0 continues, -1 reloads after changed inputs or a method switch, and 0 initialises
    // a first step.
    if (w.jstart > 0) goto L200;
    if (w.jstart == -1) goto L100;
    w.nq = 1;
    w.ialth = 2;
    w.rmax = 10000.0;
    w.rc = 0.0;
    w.el0 = 1.0;
    w.crate = 0.7;
    w.hold = w.h;
    w.nslp = 0;
    w.ipup = w.miter;
    iret = 3;
    w.icount = 20;
    w.irflag = 0;
    w.pdest = 0.0;
    w.pdlast = 0.0;
    w.ratio = 5.0;
    // BDF coefficients are loaded first only to fill cm2; Adams is loaded last, since a first step
    // uses meth 1. cm1 and cm2 turn an error estimate of one method into that of the other.
    cfode(2, &w.elco[0][0], &w.tesco[0][0]);
    for (int i = 1; i <= 5; ++i) w.cm2[i - 1] = w.tesco[i - 1][1] * w.elco[i - 1][i];
    cfode(1, &w.elco[0][0], &w.tesco[0][0]);
    for (int i = 1; i <= 12; ++i) w.cm1[i - 1] = w.tesco[i - 1][1] * w.elco[i - 1][i];
    goto L150;

L100:
    // L100 forces a Jacobian update; with an unchanged method only the step may need rescaling,
    // otherwise new coefficients are loaded and order changes wait l steps.
    w.ipup = w.miter;
    if (w.ialth == 1) w.ialth = 2;
    if (w.meth == w.mused) goto L160;
    cfode(w.meth, &w.elco[0][0], &w.tesco[0][0]);
    w.ialth = l();
    iret = 1;

L150:
    for (int i = 0; i < l(); ++i) w.el[i] = w.elco[w.nq - 1][i];
    // rc is the ratio of the current h el0 to that of the last Jacobian, rescaled when el0 changes
    // so the |rc - 1| test stays meaningful.
    w.rc = w.rc * w.el[0] / w.el0;
    w.el0 = w.el[0];
    if (iret == 1) goto L160;
    if (iret == 2) goto L170;
    goto L200;

L160:
    // The history is scaled for hold, so h goes back to hold and rh carries the requested ratio;
    // iredo = 3 then continues to L200 after the rescale.
    if (w.h == w.hold) goto L200;
    rh = w.h / w.hold;
    w.h = w.hold;
    iredo = 3;
    goto L175;

L170:
    rh = std::max(rh, w.hmin / std::fabs(w.h));
L175:
    rh = std::min(rh, w.rmax);
    // lsoda sets hmxi to zero, which makes this divisor 1.
    rh = rh / std::max(1.0, std::fabs(w.h) * w.hmxi * rh);
    if (w.meth != 2) {
        w.irflag = 0;
        pdh = std::max(std::fabs(w.h) * w.pdlast, 0.000001);
        // Adams stability: rh |h| pdlast must stay below the order's limit. Example: nq = 2, pdh =
        // 0.5 caps rh near 1.15, and irflag = 1 records a stability-limited step, which later
        // prompts a BDF trial.
        if (rh * pdh * 1.00001 >= kSm1[w.nq - 1]) {
            rh = kSm1[w.nq - 1] / pdh;
            w.irflag = 1;
        }
    }
    {
        // The maximum step comes as an argument; the new step never exceeds it.
        bool capped = false;
        if (w.h * rh > hmax) {
            rh = hmax / w.h;
            capped = true;
        }
        r = 1.0;
        // Column j is scaled by rh to the power j; e.g. rh = 0.5 halves column 1 and quarters
        // column 2.
        for (int j = 1; j < l(); ++j) {
            r = r * rh;
            double* cj = col(j);
            for (int i = 0; i < n; ++i) cj[i] = cj[i] * r;
        }
        w.h = capped ? hmax : w.h * rh;
    }
    // ialth = l delays the next order change by l steps.
    w.rc = w.rc * rh;
    w.ialth = l();
    // After an accepted step the rescale ends it through L690; otherwise the step is retried at
    // L200.
    if (iredo == 0) goto L690;

L200:
    // A new Jacobian is due when rc drifts more than ccmax from 1 or msbp steps have passed since
    // the last one.
    if (std::fabs(w.rc - 1.0) > w.ccmax) w.ipup = w.miter;
    if (w.nst >= w.nslp + w.msbp) w.ipup = w.miter;
    {
        const double tnew = w.tn + w.h;
        // A step below the resolution of tn still moves time on.
        w.tn = tnew != w.tn ? tnew : std::nextafter(w.tn, std::numeric_limits<double>::infinity());
    }
    Predict(yh, w.nq, n);
    // pnorm scales the test for a negligible correction at L400.
    pnorm = Vmnorm(n, yh, ewt);

L220:
    m = 0;
    rate = 0.0;
    del = 0.0;
    std::memcpy(y, yh, static_cast<std::size_t>(n) * sizeof(double));
    {
        // The mark is process-wide: cleared also when the evaluation stops the run.
        struct Bracket {
            Bracket() { BeginJacobianEvaluation(); }
            ~Bracket() { EndJacobianEvaluation(); }
        } bracket;
        deriv();
    }
    // rc = 1 and nslp record the refresh; jcur = 1 marks the Jacobian current, so a second
    // convergence failure goes to L430 instead of refreshing again.
    if (w.ipup > 0) {
        w.ipup = 0;
        w.rc = 1.0;
        w.nslp = w.nst;
        w.crate = 0.7;
        jcur = 1;
        RefreshJacobian(c);
        if (w.ierpj != 0) goto L430;
    }
    // acor accumulates the total correction to the prediction.
    for (int i = 0; i < n; ++i) acor[i] = 0.0;

L270:
    // miter 0 is functional iteration; any other value solves with the factored P.
    if (w.miter != 0) goto L350;
    for (int i = 0; i < n; ++i) {
        // A state with hold 1 and a zero derivative keeps its flag and value; any other state has
        // its flag cleared.
        if (!(hold[i] == 1 && savf[i] == 0.0)) {
            hold[i] = 0;
            savf[i] = w.h * savf[i] - yh[n + i];
        }
        y[i] = savf[i] - acor[i];
    }
    if (FirstNotFinite(n, y) != 0) goto Lpanic;
    del = Vmnorm(n, y, ewt);
    for (int i = 0; i < n; ++i) {
        // The new iterate is the prediction plus el0 times the accumulated correction.
        y[i] = yh[i] + w.el[0] * savf[i];
        acor[i] = savf[i];
    }
    goto L400;

L350:
    for (int i = 0; i < n; ++i) {
        if (hold[i] == 1 && savf[i] == 0.0) {
            y[i] = 0.0;
        } else {
            hold[i] = 0;
            y[i] = w.h * savf[i] - (yh[n + i] + acor[i]);
        }
    }
    SolveIterationMatrix(c.jac, n, y);
    if (FirstNotFinite(n, y) != 0) goto Lpanic;
    del = Vmnorm(n, y, ewt);
    for (int i = 0; i < n; ++i) {
        // Held states are zeroed again because the solve can fill them.
        if (hold[i] == 1 && savf[i] == 0.0) y[i] = 0.0;
        acor[i] = acor[i] + y[i];
        y[i] = yh[i] + w.el[0] * acor[i];
    }

L400:
    // A correction below 100 uround times the prediction's norm counts as converged.
    if (del <= 100.0 * pnorm * w.uround) goto L450;
    // The first Adams pass always iterates again.
    if (m == 0 && w.meth == 1) goto L405;
    if (m != 0) {
        // rm = del / delp, capped at 1024; crate falls at most to a fifth per pass. Example: del =
        // 1e-4, delp = 1e-3, crate 0.7 gives rm = 0.1 and crate = max(0.14, 0.1) = 0.14.
        double rm = 1024.0;
        if (del <= 1024.0 * delp) rm = del / delp;
        rate = std::max(rate, rm);
        w.crate = std::max(0.2 * w.crate, rm);
    }
    {
        const double dcon = del * std::min(1.0, 1.5 * w.crate) / (w.tesco[w.nq - 1][1] * conit());
        if (dcon > 1.0) goto L405;
    }
    // rate / |h el0| estimates the size of J; pdest and pdlast feed the Adams stability limits.
    w.pdest = std::max(w.pdest, rate / std::fabs(w.h * w.el[0]));
    if (w.pdest != 0.0) w.pdlast = w.pdest;
    goto L450;

L405:
    ++m;
    if (m == kMaxCorrectorIterations) goto L410;
    // Another pass is run unless the limit is reached or the correction more than doubled.
    if (m >= 2 && del > 2.0 * delp) goto L410;
    delp = del;
    deriv();
    goto L270;

L410:
    // A stale Newton Jacobian is refreshed once and the corrector restarts; otherwise the step
    // fails.
    if (w.miter == 0 || jcur == 1) goto L430;
    w.ipup = w.miter;
    goto L220;

L430:
    // ncf counts failures within this step. On a stop request the step ends with -4; at hmin or
    // after mxncf failures it ends with -2; otherwise h shrinks to a quarter, or a tenth after a
    // panic.
    ++ncf;
    w.rmax = 2.0;
    w.tn = told;
    Retract(yh, w.nq, n);
    if (ALA_IsActive()) ALA_Rollback(w.tn);
    if (StopRequested(system)) {
        w.kflag = -4;
        goto L720;
    }
    if (std::fabs(w.h) <= w.hmin * 1.00001) goto L670;
    if (ncf >= w.mxncf) goto L670;
    rh = w.panicRetry ? 0.1 : 0.25;
    w.panicRetry = 0;
    w.ipup = w.miter;
    iredo = 1;
    goto L170;

L450:
    jcur = 0;
    {
        // controlling is the 1-based index of the state with the largest weighted correction; e.g.
        // products {0.2, 0.7, 0.1} give 2.
        double largest = -1.0;
        for (int i = 0; i < n; ++i) {
            const double e = std::fabs(acor[i] * ewt[i]);
            if (e > largest) {
                largest = e;
                controlling = i + 1;
            }
        }
    }
    // After a single corrector pass del is used in place of the norm of acor; dividing by tesco(2,
    // nq) gives the error measure dsm, which must not exceed 1.
    dsm = (m == 0 ? del : Vmnorm(n, acor, ewt)) / w.tesco[w.nq - 1][1];
    if (dsm > 1.0) goto L500;

    CountControlledStep(system, controlling);
    *c.evalFlag = kEvalCheck;
    SetEvaluationTime(w.tn);
    deriv();
    RecordStepSize(system, w.h);
    if (TakePanicRequest()) goto Lpanic;
    w.kflag = 0;
    iredo = 0;
    ++w.nst;
    w.hu = w.h;
    w.nqu = w.nq;
    w.mused = w.meth;
    // Corrects every history column j by el[j] times acor.
    for (int j = 0; j < l(); ++j) {
        double* cj = col(j);
        const double e = w.el[j];
        for (int i = 0; i < n; ++i) cj[i] = cj[i] + e * acor[i];
    }
    if (*c.evalFlag >= kDiscHard) {
        // The event handling takes over: no change of step, order or method.
        ++w.stepsSincePanic;
        w.hold = w.h;
        w.jstart = 1;
        return 0;
    }
    *c.evalFlag = kEvalOrdinary;
    // icount counts 20 steps down; a method switch is considered only once it is negative.
    --w.icount;
    if (w.icount >= 0) goto L488;
    if (w.meth == 2) goto L480;
    if (w.nq > 5) goto L488;
    // No switch to BDF at the maximum step, nor just before a known event.
    if (w.h == hmax) goto L488;
    // Example: n = 30 with 5 steps to the next event gives 26.25 < 30, so no switch.
    if (3.5 * 1.5 * StepsToNextEvent(w.tn, w.h) < n) goto L488;
    // With a meaningful error and a known pdest, L470 compares both methods; otherwise a BDF trial
    // with rh2 = 2 follows when irflag is set or, without the published method, on every 100th
    // step.
    if (dsm > 100.0 * pnorm * w.uround && w.pdest != 0.0) goto L470;
    if (w.irflag == 0 && (g_publishedMethod || *c.stepCount % 100 != 0)) goto L488;
    rh2 = 2.0;
    nqm2 = std::min(w.nq, w.mxords);
    goto L478;

L470:
    // rh1 is the Adams ratio from the error and the stability limit; rh2 is the BDF ratio from the
    // error converted by cm1 / cm2, with order at most mxords. BDF is chosen when rh2 >= ratio
    // rh1, e.g. rh1 = 0.5 needs rh2 >= 2.5.
    exsm = 1.0 / l();
    rh1 = 1.0 / (1.2 * std::pow(dsm, exsm) + 0.0000012);
    rh1it = 2.0 * rh1;
    pdh = w.pdlast * std::fabs(w.h);
    if (pdh * rh1 > 0.00001) rh1it = kSm1[w.nq - 1] / pdh;
    rh1 = std::min(rh1, rh1it);
    if (w.nq <= w.mxords) goto L474;
    nqm2 = w.mxords;
    {
        const int lm2 = w.mxords + 1;
        exm2 = 1.0 / lm2;
        // Above mxords the BDF error comes from history column mxords + 1.
        dm2 = Vmnorm(n, col(lm2), ewt) / w.cm2[w.mxords - 1];
    }
    rh2 = 1.0 / (1.2 * std::pow(dm2, exm2) + 0.0000012);
    goto L476;
L474:
    dm2 = dsm * (w.cm1[w.nq - 1] / w.cm2[w.nq - 1]);
    rh2 = 1.0 / (1.2 * std::pow(dm2, exsm) + 0.0000012);
    nqm2 = w.nq;
L476:
    if (rh2 < w.ratio * rh1) goto L488;
L478:
    // miter becomes jtyp, which lsoda sets to 2 (Newton); icount = 20 blocks another switch for 20
    // steps.
    rh = rh2;
    w.icount = 20;
    w.meth = 2;
    w.miter = w.jtyp;
    w.pdlast = 0.0;
    w.nq = nqm2;
    goto L170;

L480:
    // rh1 is the Adams ratio, limited through pdnorm of the last Jacobian, and rh2 the BDF ratio;
    // Adams returns only when rh1 ratio >= 5 rh2 and the projected Adams error dm1 is not
    // negligible.
    exsm = 1.0 / l();
    if (w.mxordn >= w.nq) goto L484;
    nqm1 = w.mxordn;
    {
        const int lm1 = w.mxordn + 1;
        exm1 = 1.0 / lm1;
        dm1 = Vmnorm(n, col(lm1), ewt) / w.cm1[w.mxordn - 1];
    }
    rh1 = 1.0 / (1.2 * std::pow(dm1, exm1) + 0.0000012);
    goto L486;
L484:
    dm1 = dsm * (w.cm2[w.nq - 1] / w.cm1[w.nq - 1]);
    rh1 = 1.0 / (1.2 * std::pow(dm1, exsm) + 0.0000012);
    nqm1 = w.nq;
    exm1 = exsm;
L486:
    rh1it = 2.0 * rh1;
    pdh = w.pdnorm * std::fabs(w.h);
    if (pdh * rh1 > 0.00001) rh1it = kSm1[nqm1 - 1] / pdh;
    rh1 = std::min(rh1, rh1it);
    rh2 = 1.0 / (1.2 * std::pow(dsm, exsm) + 0.0000012);
    if (rh1 * w.ratio < 5.0 * rh2) goto L488;
    {
        const double alpha = std::max(0.001, rh1);
        dm1 = std::pow(alpha, exm1) * dm1;
    }
    if (dm1 <= 1000.0 * w.uround * pnorm) goto L488;
    rh = rh1;
    w.icount = 20;
    w.meth = 1;
    w.miter = 0;
    w.pdlast = 0.0;
    w.nq = nqm1;
    goto L170;

L488:
    // ialth counts steps until an order change; at 1 acor is saved in the last column for the next
    // order-increase estimate, and at 0 L520 chooses.
    --w.ialth;
    if (w.ialth == 0) goto L520;
    if (w.ialth > 1) goto L700;
    if (l() == lmax()) goto L700;
    std::memcpy(col(lmax() - 1), acor, static_cast<std::size_t>(n) * sizeof(double));
    goto L700;

L500:
    // kflag falls by one per error failure; the first two go through step and order selection
    // without an order increase, the third and later go to L640.
    --w.kflag;
    w.tn = told;
    Retract(yh, w.nq, n);
    w.rmax = 2.0;
    if (StopRequested(system)) {
        w.kflag = -4;
        goto L720;
    }
    if (std::fabs(w.h) <= w.hmin * 1.00001) goto L660;
    if (w.kflag <= -3) goto L640;
    iredo = 2;
    rhup = 0.0;
    goto L540;

L520:
    // The difference between this and the saved acor estimates the next derivative; its ratio uses
    // exponent 1/(l + 1) and bias 1.4.
    rhup = 0.0;
    if (l() == lmax()) goto L540;
    {
        const double* last = col(lmax() - 1);
        for (int i = 0; i < n; ++i) savf[i] = acor[i] - last[i];
        const double dup = Vmnorm(n, savf, ewt) / w.tesco[w.nq - 1][2];
        const double exup = 1.0 / (l() + 1);
        rhup = 1.0 / (1.4 * std::pow(dup, exup) + 0.0000014);
    }
L540:
    // rhsm keeps the order with bias 1.2; rhdn lowers it using the last history column with bias
    // 1.3. The largest ratio wins, ties keeping the order.
    exsm = 1.0 / l();
    rhsm = 1.0 / (1.2 * std::pow(dsm, exsm) + 0.0000012);
    rhdn = 0.0;
    if (w.nq != 1) {
        const double ddn = Vmnorm(n, col(l() - 1), ewt) / w.tesco[w.nq - 1][0];
        const double exdn = 1.0 / w.nq;
        rhdn = 1.0 / (1.3 * std::pow(ddn, exdn) + 0.0000013);
    }
    // Under Adams every candidate is also capped by its order's stability limit.
    if (w.meth != 2) {
        pdh = std::max(std::fabs(w.h) * w.pdlast, 0.000001);
        if (l() < lmax()) rhup = std::min(rhup, kSm1[l() - 1] / pdh);
        rhsm = std::min(rhsm, kSm1[w.nq - 1] / pdh);
        if (w.nq > 1) rhdn = std::min(rhdn, kSm1[w.nq - 2] / pdh);
        w.pdest = 0.0;
    }
    if (rhsm >= rhup) goto L570;
    if (rhup > rhdn) goto L590;
    goto L580;
L570:
    if (rhsm < rhdn) goto L580;
    newq = w.nq;
    rh = rhsm;
    goto L620;
L580:
    newq = w.nq - 1;
    rh = rhdn;
    // After a failure a lower order never grows the step.
    if (w.kflag < 0 && rh > 1.0) rh = 1.0;
    goto L620;
L590:
    newq = l();
    rh = rhup;
    // A ratio below 1.1 is not worth a change; h is kept and the choice is made again after 3
    // steps.
    if (rh < 1.1) goto L610;
    // Raising the order fills the new column with acor times el[l - 1] / l.
    r = w.el[l() - 1] / l();
    {
        double* target = col(newq);
        for (int i = 0; i < n; ++i) target[i] = acor[i] * r;
    }
    goto L630;
L610:
    w.ialth = 3;
    goto L700;
L620:
    if (w.meth == 2) goto L622;
    // An Adams ratio at the stability limit skips the below-1.1 test, so the step is rescaled
    // anyway.
    if (rh * pdh * 1.00001 >= kSm1[newq - 1]) goto L625;
L622:
    if (w.kflag == 0 && rh < 1.1) goto L610;
L625:
    // After two or more error failures the step shrinks to at most a fifth.
    if (w.kflag <= -2) rh = std::min(rh, 0.2);
    if (newq == w.nq) goto L170;
L630:
    w.nq = newq;
    iret = 2;
    goto L150;

L640:
    // kflag -10 means ten error failures in this step, which ends it; otherwise h drops to a tenth
    // within hmin and hmax, and the history restarts at order 1 from the current y with a fresh
    // derivative.
    if (w.kflag == -10) goto L660;
    rh = 0.1;
    rh = std::max(w.hmin / std::fabs(w.h), rh);
    rh = std::min(rh, hmax / std::fabs(w.h));
    w.h = w.h * rh;
    std::memcpy(y, yh, static_cast<std::size_t>(n) * sizeof(double));
    deriv();
    for (int i = 0; i < n; ++i) yh[n + i] = w.h * savf[i];
    w.ipup = w.miter;
    w.ialth = 5;
    if (w.nq == 1) goto L200;
    w.nq = 1;
    iret = 3;
    goto L150;

L660:
    // -1 reports error test failures, -2 corrector failures.
    w.kflag = -1;
    goto L720;
L670:
    w.kflag = -2;
    goto L720;
L690:
    // Growth after an accepted step's rescale is limited to 10 for the next choice.
    w.rmax = 10.0;
L700:
    // acor is left divided by tesco(2, nqu).
    r = 1.0 / w.tesco[w.nqu - 1][1];
    for (int i = 0; i < n; ++i) acor[i] = acor[i] * r;
L720:
    w.hold = w.h;
    w.jstart = 1;
    // Panics are spaced by finished steps, not by the retries inside one step.
    ++w.stepsSincePanic;
    return w.kflag;

Lpanic:
    // A non-finite corrector value or a submodel's request: retry with a tenth of the step.
    TakePanicRequest();
    *c.evalFlag = kEvalOrdinary;
    // Panics are counted only when the previous one was one to four finished steps ago; twenty
    // such panics end the step with panicProblem set. Five or more steps apart resets the count.
    if (w.stepsSincePanic >= 1 && w.stepsSincePanic <= 4) {
        if (++w.consecutivePanics >= kPanicsBeforeFailure) {
            w.panicProblem = 1;
            w.tn = told;
            Retract(yh, w.nq, n);
            goto L720;
        }
    } else if (w.stepsSincePanic >= 5) {
        w.consecutivePanics = 0;
    }
    w.stepsSincePanic = 0;
    w.panicRetry = 1;
    goto L430;
}

}  // namespace

// Any nonzero argument turns the published method on.
void LsodaUsePublishedMethod(int on) { g_publishedMethod = on != 0 ? 1 : 0; }

int LsodaPublishedMethod() { return g_publishedMethod; }

void ForceFinalCall() { g_finalCallForced = 1; }

int IsFinalCallForced() { return g_finalCallForced; }

void ClearIntegratorMark() { g_integratorMark = 0; }

int IntegratorMark() { return g_integratorMark; }

// Fills elco (13 values per order) and tesco (3 per order): Adams orders 1 to 12 for meth 1, BDF
// orders 1 to 5 otherwise. tesco(1..3, q) are error constants for orders q - 1, q and q + 1.
void cfode(int meth, double* elco0, double* tesco0) {
    // elco(i, q) and tesco(k, q), 1-based as published.
    auto elco = [&](int i, int q) -> double& { return elco0[(i - 1) + 13 * (q - 1)]; };
    auto tesco = [&](int k, int q) -> double& { return tesco0[(k - 1) + 3 * (q - 1)]; };
    double pc[13] = {};
    if (meth == 1) {
        elco(1, 1) = 1.0;
        elco(2, 1) = 1.0;
        tesco(1, 1) = 0.0;
        tesco(2, 1) = 2.0;
        tesco(1, 2) = 1.0;
        // There is no order 13 for tesco(3, 12) to describe.
        tesco(3, 12) = 0.0;
        pc[1] = 1.0;
        double rqfac = 1.0;
        for (int nq = 2; nq <= 12; ++nq) {
            // pc holds the coefficients of p(x) = (x+1)(x+2)...(x+nq-1).
            const double rq1fac = rqfac;
            // rq1fac is 1/(nq - 1)! and rqfac 1/nq!; e.g. nq = 2 gives 1 and 0.5.
            rqfac = rqfac / nq;
            const int nqm1 = nq - 1;
            const double fnqm1 = nqm1;
            const int nqp1 = nq + 1;
            pc[nq] = 0.0;
            for (int ib = 1; ib <= nqm1; ++ib) {
                const int i = nqp1 - ib;
                // Multiplies p by (x + nq - 1); pc[1] is the constant term. Example: nq = 2 turns
                // p = 1 into 1 + x.
                pc[i] = pc[i - 1] + fnqm1 * pc[i];
            }
            pc[1] = fnqm1 * pc[1];
            // Integrals over [-1, 0] of p(x) and x p(x).
            double pint = pc[1];
            double xpin = pc[1] / 2.0;
            double tsign = 1.0;
            for (int i = 2; i <= nq; ++i) {
                tsign = -tsign;
                pint = pint + tsign * pc[i] / i;
                xpin = xpin + tsign * pc[i] / (i + 1);
            }
            // Example nq = 2: pint = 1 - 1/2 = 0.5 and xpin = 1/2 - 1/3 = 1/6, so elco(1, 2) =
            // 0.5, elco(3, 2) = 0.5 and tesco(2, 2) = 1 / (0.5 / 6) = 12.
            elco(1, nq) = pint * rq1fac;
            elco(2, nq) = 1.0;
            for (int i = 2; i <= nq; ++i) elco(i + 1, nq) = rq1fac * pc[i] / i;
            const double agamq = rqfac * xpin;
            const double ragq = 1.0 / agamq;
            tesco(2, nq) = ragq;
            // The neighbouring orders' lower and upper constants come from this order's values.
            if (nq < 12) tesco(1, nqp1) = ragq * rqfac / nqp1;
            tesco(3, nqm1) = ragq;
        }
        return;
    }
    pc[1] = 1.0;
    double rq1fac = 1.0;
    for (int nq = 1; nq <= 5; ++nq) {
        // pc holds the coefficients of p(x) = (x+1)(x+2)...(x+nq).
        const double fnq = nq;
        const int nqp1 = nq + 1;
        pc[nqp1] = 0.0;
        for (int ib = 1; ib <= nq; ++ib) {
            const int i = nq + 2 - ib;
            pc[i] = pc[i - 1] + fnq * pc[i];
        }
        pc[1] = fnq * pc[1];
        // Normalised by the x coefficient so elco(2, nq) = 1. Example nq = 2: p = 2 + 3x + x^2
        // gives elco(1, 2) = 2/3, elco(3, 2) = 1/3 and tesco(2, 2) = 4.5.
        for (int i = 1; i <= nqp1; ++i) elco(i, nq) = pc[i] / pc[2];
        elco(2, nq) = 1.0;
        tesco(1, nq) = rq1fac;
        tesco(2, nq) = nqp1 / elco(1, nq);
        tesco(3, nq) = (nq + 2) / elco(1, nq);
        rq1fac = rq1fac / fnq;
    }
}

// Computes the k-th derivative at t as a Horner sum in s = (t - tn) / h over columns j >= k
// weighted by j!/(j - k)!, then divides by h to the k. Example: k = 0, nq = 1 and t = tn + h/2
// give y + 0.5 h y'.
void intdy(int* neq, double* t, int* k, double* yh, double* dky, int* iflag, LsodaWork* work) {
    *iflag = 0;
    const int K = *k;
    const int nq = work->nq;
    // k outside 0..nq sets iflag -1 and leaves dky unchanged.
    if (K < 0 || K > nq) {
        VexFprintf(stderr, "\n\nIllegal value of k (%d) in function intdy\n\n", K);
        *iflag = -1;
        return;
    }
    const int n = *neq;
    const int l = nq + 1;
    auto col = [&](int j) { return yh + static_cast<std::size_t>(j) * n; };
    const double s = (*t - work->tn) / work->h;
    int ic = 1;
    if (K != 0)
        for (int jj = l - K; jj <= nq; ++jj) ic *= jj;
    double c = ic;
    const double* last = col(nq);
    for (int i = 0; i < n; ++i) dky[i] = c * last[i];
    if (K != nq) {
        for (int jb = 1; jb <= nq - K; ++jb) {
            const int j = nq - jb;
            const int jp1 = j + 1;
            ic = 1;
            if (K != 0)
                for (int jj = jp1 - K; jj <= j; ++jj) ic *= jj;
            c = ic;
            const double* cj = col(j);
            for (int i = 0; i < n; ++i) dky[i] = c * cj[i] + s * dky[i];
        }
    }
    if (K == 0) return;
    const double r = std::pow(work->h, -K);
    for (int i = 0; i < n; ++i) dky[i] = r * dky[i];
}

// Stores the reciprocal of rtol |y| + atol, indexing rtol and atol per state, so Vmnorm multiplies
// by ewt.
void ewset(int* neq, double* rtol, double* atol, double* ycur, double* ewt, int tighten, double t) {
    const int n = *neq;
    for (int i = 0; i < n; ++i) {
        double a = atol[i];
        double r = rtol[i];
        if (tighten) {
            // Example: rtol 1e-4 and atol 1e-6 both become 1e-10.
            if (a > kTightTolerance) a = kTightTolerance;
            if (r > kTightTolerance) r = kTightTolerance;
        }
        ewt[i] = r * std::fabs(ycur[i]) + a;
    }
    for (int i = 0; i < n; ++i) {
        // A non-positive weight, e.g. a zero tolerance and y = 0, ends the run through
        // SystemExit(1).
        if (ewt[i] <= 0.0) {
            VexFprintf(stderr, "\n\nError detected in ewset at time %g.\n", t);
            VexFprintf(stderr, "Illegal value of ewt(%d)=%25.14e\n\n", i, ewt[i]);
            SystemExit(1);
            return;
        }
        ewt[i] = 1.0 / ewt[i];
    }
}

void lsodaderiv(GlobalSystem* system, double* f, double* y, double t, int* evalFlag, int acceptedPointEval,
                double* copy) {
    // With acceptedPointEval off, or for accepted or linearisation flags, the evaluation acts on y
    // and the caller's flag directly.
    if (!acceptedPointEval || *evalFlag == kEvalAccepted || *evalFlag == kEvalLinearisation) {
        system->evaluate(system, t, y, f, nullptr, evalFlag);
        return;
    }
    const int n = system->explicitStateCount;
    // Otherwise the model runs on a copy of y under kEvalAccepted, so state changes it makes never
    // reach y; such changes during a check raise the caller's flag to kDiscHard.
    std::memcpy(copy, y, static_cast<std::size_t>(n) * sizeof(double));
    ClearStatesChanged(system);
    int accepted = kEvalAccepted;
    system->evaluate(system, t, copy, f, nullptr, &accepted);
    if (StatesChanged(system) && *evalFlag == kEvalCheck) {
        *evalFlag = kDiscHard;
        AddDiscontinuityMessage(kDiscMessageUnknown, "none", 0);
    }
}

void lsoda(GlobalSystem* system, SparseMatrix* jac, int* neq, double* y, double* t, double* tout, double* tlimit,
           double* tend, int* itol, double* rtol, double* atol, int* istate, double* yh, double* yout, double* acor,
           double* ewt, double* savf, int64_t* adamsSteps, int64_t* bdfSteps, int* stepCount, int* /*secondCounter*/,
           double* minStep, double* maxStep, int* evalFlag, double* interval, int* outputAtDiscontinuities,
           double* hmax, int* methodRequest, int* holdFlags, int* stepDone, int acceptedPointEval,
           int* smoothEventReturn, double* continueTime, LsodaWork* work) {
    LsodaWork& w = *work;
    // Bundles every argument so Stoda, RefreshJacobian and LsodaStepEndEvent share one view; Stoda
    // fills told.
    LsodaCall c{.system = system,
                .jac = jac,
                .n = *neq,
                .y = y,
                .t = t,
                .tout = tout,
                .tlimit = tlimit,
                .tend = tend,
                .itol = itol,
                .rtol = rtol,
                .atol = atol,
                .istate = istate,
                .yh = yh,
                .yout = yout,
                .acor = acor,
                .ewt = ewt,
                .savf = savf,
                .adamsSteps = adamsSteps,
                .bdfSteps = bdfSteps,
                .stepCount = stepCount,
                .minStep = minStep,
                .maxStep = maxStep,
                .evalFlag = evalFlag,
                .interval = interval,
                .outputAtDiscontinuities = outputAtDiscontinuities,
                .hmax = hmax,
                .methodRequest = methodRequest,
                .holdFlags = holdFlags,
                .stepDone = stepDone,
                .acceptedPointEval = acceptedPointEval,
                .smoothEventReturn = smoothEventReturn,
                .continueTime = continueTime,
                .w = work,
                .told = 0.0};
    const int n = *neq;

    auto illegalInput = [&]() {
        // The first five illegal inputs return istate -3; from the sixth only messages are printed
        // and istate is left as passed. Any later success or failure resets the count.
        if (++w.illegalInputs <= 5) {
            *istate = -3;
            return;
        }
        VexFprintf(stderr, "\n\nRepeated occurrences of illegal input\n\n");
        VexFprintf(stderr, "\n\nApparent infinite loop. Aborting run.\n\n");
    };
    // Failures and stops leave the history's current values.
    auto leaveAtTn = [&]() {
        std::memcpy(y, yh, static_cast<std::size_t>(n) * sizeof(double));
        *t = w.tn;
    };
    // Return codes: -2 too much accuracy, -4 error test, -5 corrector, -8 panics.
    auto fail = [&](int code) {
        leaveAtTn();
        *istate = code;
        w.illegalInputs = 0;
    };
    // Interpolates y at tout with k = 0 and reports istate 2.
    auto returnAtTout = [&]() -> bool {
        int k = 0, iflag = 0;
        intdy(neq, tout, &k, yh, y, &iflag, work);
        if (iflag != 0) {
            VexFprintf(stderr, "\n\nTrouble with intdy, for tout=%g\n\n", *tout);
            illegalInput();
            return false;
        }
        *t = *tout;
        *istate = 2;
        w.illegalInputs = 0;
        return true;
    };
    auto tighten = [&]() { return !g_publishedMethod && w.stepsSinceStart < kTightenedSteps ? 1 : 0; };

    if (*istate < 1 || *istate > 3) {
        VexFprintf(stderr, "\n\nIllegal value of istate %d\n\n", *istate);
        illegalInput();
        return;
    }
    // A start with t == tout returns silently, printing only from the fifth repeat.
    if (*istate == 1 && *t == *tout) {
        if (++w.ntrep < 5) return;
        VexFprintf(stderr, "\n\nRepeated calls with istate=1 and t=%g\n\n", *t);
        VexFprintf(stderr, "\n\nApparent infinite loop. Aborting run.\n\n");
        return;
    }
    if (*istate == 1 || *istate == 3) {
        w.ntrep = 0;
        w.acceptedPointEval = acceptedPointEval;
        w.neq = n;
        if (n < 1) {
            VexFprintf(stderr, "\n\nIllegal number of equations %d\n\n\n", n);
            illegalInput();
            return;
        }
        if (*itol < 1 || *itol > 4) {
            VexFprintf(stderr, "\n\nIllegal itol=%d\n\n", *itol);
            illegalInput();
            return;
        }
        // jtyp 2 gives Newton iteration after a switch to BDF; a zero h0 from GetInitialStep means
        // it is computed below.
        w.jtyp = 2;
        w.h0 = GetInitialStep(system);
        w.hmxi = 0.0;
        w.hmin = 0.0;
        if (*istate == 1) {
            w.meth = 1;
            w.mxordn = 12;
            w.mxords = 5;
        }
        for (int i = 0; i < n; ++i) {
            // itol 1 uses scalar tolerances, 2 per-state atol, 3 per-state rtol, 4 both per state.
            const int ri = *itol >= 3 ? i : 0;
            const int ai = (*itol == 2 || *itol == 4) ? i : 0;
            if (rtol[ri] < 0.0) {
                VexFprintf(stderr, "\n\nIllegal rtol(%d)=%g\n\n", ri, rtol[ri]);
                illegalInput();
                return;
            }
            if (atol[ai] < 0.0) {
                VexFprintf(stderr, "\n\nIllegal atol(%d)=%g\n\n", ai, atol[ai]);
                illegalInput();
                return;
            }
        }
        // Makes Stoda reload through L100 on the next step.
        if (*istate == 3) w.jstart = -1;
    }

    if (*istate == 1) {
        w.uround = dmacheps();
        w.tn = *t;
        w.tsw = *t;
        w.jstart = 0;
        w.nqu = 1;
        w.mused = 0;
        w.miter = 0;
        w.maxord = w.mxordn;
        w.msbp = 20;
        w.mxncf = 20;
        w.stepsSinceStart = 0;
        w.hu = 0.0;
        w.ccmax = 0.3;
        // The history starts as y in column 0 and f(y) in column 1, scaled by h0 below.
        system->evaluate(system, *t, y, yh + n, nullptr, evalFlag);
        std::memcpy(yh, y, static_cast<std::size_t>(n) * sizeof(double));
        w.nq = 1;
        w.h = 1.0;
        ewset(neq, rtol, atol, yh, ewt, tighten(), w.tn);
        if (w.h0 == 0.0) {
            double tdist = std::fabs(*tout - *t);
            double w0 = std::max(std::fabs(*t), std::fabs(*tout));
            // An output time too close to start from is written and passed.
            while (2.0 * w.uround * w0 > tdist) {
                if (system->stepEndOutput != nullptr) {
                    int flag = kEvalOrdinary;
                    system->stepEndOutput(system, *tout, y, acor, &flag);
                }
                // A non-positive interval would not move tout, so the loop stops.
                if (!(*interval > 0.0)) break;
                *tout += *interval;
                tdist = std::fabs(*tout - *t);
                w0 = std::max(std::fabs(*t), std::fabs(*tout));
            }
            // Uses the largest rtol, or, when all are zero, the largest atol/|y|, then clamps to
            // between 100 uround and 0.001.
            double tol = rtol[0];
            if (*itol > 2)
                for (int i = 0; i < n; ++i) tol = std::max(tol, rtol[i]);
            if (tol <= 0.0) {
                for (int i = 0; i < n; ++i) {
                    const double atoli = (*itol == 2 || *itol == 4) ? atol[i] : atol[0];
                    const double ayi = std::fabs(y[i]);
                    if (ayi != 0.0) tol = std::max(tol, atoli / ayi);
                }
            }
            tol = std::max(tol, 100.0 * w.uround);
            tol = std::min(tol, 0.001);
            double sum = Vmnorm(n, yh + n, ewt);
            sum = std::min(sum, kDerivativeNormCap);
            // h0 = 1 / sqrt(1/(tol w0^2) + tol ||f||^2). Example: tol 1e-3, w0 = 10 and ||f|| =
            // 100 give 10 + 10 = 20, so h0 is about 0.224, then limited by tdist and hmax and
            // signed toward tout.
            sum = 1.0 / (tol * w0 * w0) + tol * (sum * sum);
            double h0 = 1.0 / std::sqrt(sum);
            h0 = std::min(h0, tdist);
            h0 = std::min(h0, *hmax);
            w.h0 = std::copysign(h0, *tout - *t);
        }
        w.h = w.h0;
        for (int i = 0; i < n; ++i) yh[n + i] = yh[n + i] * w.h0;
    } else {
        // If a previous step already passed tout, the result is interpolated without stepping.
        if ((w.tn - *tout) * w.h >= 0.0) {
            returnAtTout();
            return;
        }
    }

    for (;;) {
        ewset(neq, rtol, atol, yh, ewt, tighten(), w.tn);
        // Tolerances too small for the precision: at start this is illegal input, later the run
        // fails with -2.
        const double tolsf = w.uround * Vmnorm(n, yh, ewt);
        if (tolsf > 0.01) {
            if (w.stepsSinceStart == 0) {
                VexFprintf(stderr, "\n\nAt start of problem too much accuracy is requested.\n\n");
                illegalInput();
                return;
            }
            VexFprintf(stderr, "\n\nAt t=%g, too much accuracy has been requested\n\n", w.tn);
            fail(-2);
            return;
        }

        const int kflag = Stoda(c);

        // Bookkeeping after every step, accepted or not.
        RealTimePace(w.tn);
        *stepDone = 0;
        // Only positive used steps enter the step extremes; BDF orders index statistics at most 5.
        if (w.hu > 0.0) {
            if (w.hu > *maxStep) *maxStep = w.hu;
            if (w.hu < *minStep) *minStep = w.hu;
        }
        if (w.mused == 1)
            adamsSteps[w.nqu - 1] += 1;
        else
            bdfSteps[std::min(w.nqu, 5) - 1] += 1;
        *stepCount += 1;
        if (++w.stepsSinceStart >= 2) w.consecutiveRestarts = 0;
        // Step-control logs at steps 1, 1001, 2001 and so on, discontinuity logs at every 1000th.
        if ((*stepCount - 1) % 1000 == 0) PerfLogStepControl(system);
        if (*stepCount % 1000 == 0) PerfLogDiscontinuities(system);

        if (w.panicProblem) {
            PrintLastDiscontinuityMessage(stderr);
            VexFprintf(stderr, "at t=%g.\nThe integrator indicates that there is a ", w.tn);
            VexFprintf(stderr, "problem with panic step reductions.\n\n");
            VexFprintf(stderr, "With VEXLab submodels, this normally means that ");
            VexFprintf(stderr, "a value (such as a pressure or temperature) has ");
            VexFprintf(stderr, "reached a physically impossible value.\n\n");
            VexFprintf(stderr, "Try the Cautious option and/or a severe reduction ");
            VexFprintf(stderr, "in the maximum step size. Currently the step size ");
            VexFprintf(stderr, "used is %g.\n\n", w.h);
            fail(-8);
            return;
        }
        if (StopRequested(system)) {
            leaveAtTn();
            return;
        }
        // An accepted step flagged above kEvalCheck hands control to the event handling, which
        // completes this call.
        if (kflag == 0 && *evalFlag > kEvalCheck) {
            LsodaStepEndEvent(c);
            return;
        }
        if (kflag == -1) {
            VexFprintf(stderr, "At t=%g and step size %g, the error test has failed repeatedly or with h=hmin\n\n",
                       w.tn, w.h);
            fail(-4);
            return;
        }
        if (kflag == -2) {
            VexFprintf(stderr,
                       "At t=%g and step size %g, the corrector repeatedly failed to converge or with h=hmin\n\n", w.tn,
                       w.h);
            fail(-5);
            return;
        }
        if (kflag == -4) {
            leaveAtTn();
            return;
        }

        if (IsLocatedDiscontinuityIn(GetStepStartTime(), w.tn))
            ProcessLocatedDiscontinuity(system, neq, yh, yout, w.tn, acor, tout, *interval, *tlimit, work);
        LsodaAnalysisTimes(c, w.tn);
        // A switch during the step records its time, sets maxord for the new method and makes the
        // next Stoda reload coefficients.
        if (w.meth != w.mused) {
            w.tsw = w.tn;
            w.maxord = w.meth == 2 ? w.mxords : w.mxordn;
            w.jstart = -1;
        }
        // Steps continue until tn reaches or passes tout in the direction of h.
        if ((w.tn - *tout) * w.h >= 0.0) {
            returnAtTout();
            return;
        }
    }
}
