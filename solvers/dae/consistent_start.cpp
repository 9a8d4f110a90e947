/*
 * Finds consistent starting values, or the stabilised state, of a DAE model by pseudo-time
 * stepping. Each outer step solves (v - vold)/d against the residual with damped Newton iterations
 * on a finite-difference matrix, where v is the value or the derivative of each unknown as its
 * kind says. A converged step is checked for discontinuities (located by bisection, then the
 * stepping restarts), stalls and success once the pseudo-time passes 1e30, and the step grows
 * tenfold after repeated cheap convergence. A failed step rolls back to vold and shrinks the step.
 * State kept across calls lives in g and DaeStart(), per-call counters in Call, and on success an
 * optional implicit Euler step supplies the algebraic derivatives.
 */
#include "solvers/dae/consistent_start.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/results/run_logs.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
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
#include "solvers/linear/equilibration.h"
#include "solvers/linear/sparse_matrix.h"

namespace {

// Limits on outer pseudo-time steps, on consecutive failed steps with no accepted step between
// them, and on accepted steps whose norm did not fall below 1.01 times the previous one.
constexpr int kOuterLimit = 10000;
constexpr int kFailureLimit = 50;
constexpr int kStallLimit = 200;

// Process-wide state of the starting-point solution.
struct Saved {
    double* w = nullptr;
    int wSize = 0;
    double* vold = nullptr;
    int voldSize = 0;
    double* r = nullptr;
    int rSize = 0;
    double* scratchY = nullptr;  // the solvability check's residual; the Euler step's Y
    int scratchYSize = 0;
    double* scratchYp = nullptr;  // the Euler step's Y'
    int scratchYpSize = 0;
    int* untouched = nullptr;
    int untouchedSize = 0;
    int* kind = nullptr;
    int kindSize = 0;
    double* d = nullptr;
    int dSize = 0;
    // Options are read from the first call only; later calls keep the recorded lock, diagnose and
    // signed-step choices.
    int optionsRecorded = 0;
    // 1 makes the next call a full solution from zeroed derivatives; End clears it and a
    // stabilizing call sets it again. With 0 a call first tries only refreshing the state
    // derivatives.
    int firstMark = 1;
    // The largest unknown count seen so far, used to detect a larger problem.
    int largestProblem = 0;
    // myjac.
    double* column = nullptr;
    int columnSize = 0;
    double* jacBuffer = nullptr;
    int jacBufferSize = 0;
    // -1 until the first call decides; 1 makes NewtonColumn always evaluate the whole residual
    // (under four unknowns, or when full Jacobian evaluation is set).
    int fullEval = -1;
    // Fixed at the square root of the tolerance of the first Newton matrix built; negative means
    // not yet set.
    double sqrtTol = -1.0;
    // LocateDiscontinuity.
    double* A = nullptr;
    int ASize = 0;
    double* B = nullptr;
    int BSize = 0;
    // The Euler step.
    double* eulerScratch = nullptr;
    int eulerScratchSize = 0;
};
// Persists between calls; GrowSaved sizes its per-unknown arrays to the current unknown count.
Saved g;

// One call with its counters.
struct Call {
    GlobalSystem* system;
    SparseMatrix* J;
    int nstates;
    double t;
    double* y;
    double* yprime;
    int n;
    double* rwork;
    int* iwork;
    double tol;
    double* rtol;
    double* atol;
    double span;
    int64_t* stepsPerOrder;
    int* kindSource;
    int* failures;
    int64_t* discontinuities;
    int* result;

    // outer counts pseudo-time steps; newton counts iterations since the last Newton matrix (myjac
    // resets it to 1); successes, cheap and stalls count accepted steps since the last step
    // change; checks counts accepted steps since the last discontinuity or rollback.
    int outer = 0, newton = 0, checks = 0, successes = 0, firstCheckDiscontinuities = 0, cheap = 0, stalls = 0,
        consecutiveFailures = 0, jacobians = 0;
    // refNorm scales the convergence tests; firstNorm is 1.5 times the first correction after a
    // matrix build and rate the mean contraction per iteration since then.
    double pseudoTime = 0.0, acceptedTime = 0.0, lastNorm = 0.0, refNorm = 0.0, firstNorm = 0.0, rate = 0.0;
    // Newton iterations allowed per outer step, set to max(5n, 20) on the first outer step.
    double budget = 0.0;
    bool progressRows = false;

    // Unknown i is solved for its derivative when its kind is kSolveDerivative or above, otherwise
    // for its value.
    bool Derivative(int i) const { return g.kind[i] >= kSolveDerivative; }
    double& V(int i) { return Derivative(i) ? yprime[i] : y[i]; }
    bool Stopped() const { return system->stopRequested != 0; }

    // Evaluates the residual at the given vectors and returns the flag as the model left it.
    int Residual(double* yy, double* yyp, double* out, int flag) {
        system->residual(system, t, yy, yyp, out, &flag);
        return flag;
    }
};

// w(i) = |v(i)| rtol(i) + atol(i). A zero weight (a zero value without an absolute
// tolerance) would make every norm 0/0: it is taken as for a value of one.
double Weight(double v, double rtol, double atol) {
    // Example: v = 0, rtol = 1e-6, atol = 0 gives w = 0, so 1e-6 is used; with rtol also 0 the
    // weight is 1.
    const double w = std::fabs(v) * rtol + atol;
    if (w > 0.0) return w;
    return rtol > 0.0 ? rtol : 1.0;
}

void WeightsFrom(Call& c, const double* v) {
    for (int i = 0; i < c.n; ++i) g.w[i] = Weight(v[i], c.rtol[i], c.atol[i]);
}

// Copies each unknown's solved quantity, value or derivative by kind, into v; Scatter writes it
// back.
void Gather(Call& c, double* v) {
    for (int i = 0; i < c.n; ++i) v[i] = c.V(i);
}

void Scatter(Call& c, const double* v) {
    for (int i = 0; i < c.n; ++i) c.V(i) = v[i];
}

// Sizes every per-unknown array for at least one element and stops at the first allocation that
// fails.
bool GrowSaved(int n) {
    const long size = std::max(n, 1);
    return GrowDaeArray(g.w, g.wSize, size, "myaini", 0.0) && GrowDaeArray(g.vold, g.voldSize, size, "myaini", 0.0) &&
           GrowDaeArray(g.r, g.rSize, size, "myaini", 0.0) &&
           GrowDaeArray(g.scratchY, g.scratchYSize, size, "myaini", 0.0) &&
           GrowDaeArray(g.scratchYp, g.scratchYpSize, size, "myaini", 0.0) &&
           GrowDaeArray(g.untouched, g.untouchedSize, size, "myaini", 1) &&
           GrowDaeArray(g.kind, g.kindSize, size, "myaini", 0) && GrowDaeArray(g.d, g.dSize, size, "myaini", 0.0);
}

// ---- the Newton matrix ----------------------------------------------------------------

// The increment of the value or derivative v: sqrtTol max(|v|, |w|) with the sign of v,
// grown tenfold until it changes v. A zero magnitude is taken as 1.
double Increment(double v, double w) {
    // Example: v = -2, w = 0.5, sqrtTol = 1e-3 gives raw = -2e-3; del is the step actually
    // representable at v, which the loop grows only when adding raw rounds away entirely.
    double raw = std::max(std::fabs(v), std::fabs(w)) * g.sqrtTol;
    if (raw == 0.0) raw = 1.0;
    if (v < 0.0) raw = -raw;
    double del = (v + raw) - v;
    while (del == 0.0) {
        raw *= 10.0;
        del = (v + raw) - v;
    }
    return del;
}

// Column i of the Newton matrix: -(dF/dv(i)) by forward differences, with v(i) the value
// or the derivative of unknown i as its kind says. False when every entry stayed 0.0.
bool NewtonColumn(Call& c, int i) {
    const bool derivative = c.Derivative(i);
    const double ysave = c.y[i], ypsave = c.yprime[i];
    double& v = derivative ? c.yprime[i] : c.y[i];
    const double vsave = v;
    // The increment comes from the unperturbed value and grows a hundredfold on each retry.
    double del = Increment(vsave, g.w[i]);
    int kIndex = i;
    // Unknowns at or beyond unknownCount are always evaluated; the others ask IsStateEnabled.
    const bool enabled = i >= c.system->unknownCount || IsStateEnabled(&kIndex);
    bool nonzero = false;
    for (int attempt = 0; attempt < 3 && !nonzero; ++attempt) {
        if (attempt > 0) del *= 100.0;
        // The per-unknown residual rewrites only the rows depending on unknown i and then
        // subtracts the current derivatives from every entry: the others must hold their
        // base values, F + y' with y' before the increment.
        for (int k = 0; k < c.n; ++k) g.jacBuffer[k] = g.r[k] + c.yprime[k];
        v = vsave + del;
        // A value unknown is perturbed with its derivative held at zero; both are restored after
        // each try.
        if (!derivative) c.yprime[i] = 0.0;
        if (g.fullEval == 1 || c.system->residualForUnknown == nullptr) {
            int flag = 1;
            c.system->residual(c.system, c.t, c.y, c.yprime, g.jacBuffer, &flag);
        } else if (enabled) {
            c.system->residualForUnknown(c.system, c.t, c.y, c.yprime, g.jacBuffer, i);
        } else {
            // A disabled unknown leaves the residual at its base, so its column stays all zero and
            // all three tries end with false.
            for (int k = 0; k < c.n; ++k) g.jacBuffer[k] = g.r[k];
        }
        c.y[i] = ysave;
        c.yprime[i] = ypsave;
        for (int k = 0; k < c.n; ++k) {
            // Rows of other derivative unknowns are zeroed; each entry is (F(v) - F(v + del)) /
            // del, the negated forward difference.
            g.column[k] = (k != i && c.Derivative(k)) ? 0.0 : (g.r[k] - g.jacBuffer[k]) / del;
            if (g.column[k] != 0.0) nonzero = true;
        }
    }
    c.y[i] = ysave;
    c.yprime[i] = ypsave;
    return nonzero;
}

// Builds and factorises the Newton matrix; false when the factorisation failed.
bool myjac(Call& c) {
    DaeStartState& st = DaeStart();
    if (!GrowDaeArray(g.column, g.columnSize, c.n, "myjac", 0.0)) return false;
    if (!GrowDaeArray(g.jacBuffer, g.jacBufferSize, c.n, "GetColumnOfJac", 0.0)) return false;
    ClearSparseMatrix(c.J);
    CountJacobianEvaluation(c.system);
    SetJacobianInProgress(1);
    struct Mark {
        ~Mark() { SetJacobianInProgress(0); }
    } mark;
    // Set once, from the tolerance of the first call that builds a matrix.
    if (g.sqrtTol < 0.0) g.sqrtTol = std::sqrt(c.tol);
    for (int i = 0; i < c.n; ++i) {
        // A kind locked at kSolveDerivativeZero by an earlier build is tried again as a value.
        if (g.kind[i] == kSolveDerivativeZero) g.kind[i] = kSolveValue;
        NewtonColumn(c, i);
        // With locking on, a value unknown that no residual depends on switches to
        // kSolveDerivativeZero and its column is recomputed under that kind.
        if (st.lockNonPropagating && g.kind[i] == kSolveValue && LAColumnIsZero(c.n, g.column)) {
            g.kind[i] = kSolveDerivativeZero;
            NewtonColumn(c, i);
        }
        IncludeExpandedColumnToSparseMatrix(c.J, g.column, i);
    }
    // Adds the pseudo-time terms for step st.x to the diagonal, by kind and g.d.
    AddPseudoTimeDiagonal(c.n, g.kind, st.x, g.d, c.J);
    int info = 0;
    // Dense matrices are factorised by dgeco, which also estimates rcond; g.column serves as work
    // space.
    if (c.J->storage == 0)
        dgeco(c.J->denseValues, c.n, c.J->pivots, &st.rcond, g.column, &info);
    else
        SparseConditionEstimate(c.J, &st.rcond, g.column, &info);
    ++c.jacobians;
    // Resets the iteration count so the convergence rate is measured from this matrix.
    c.newton = 1;
    if (info != 0) return false;
    // status 0 marks a valid matrix; -1 set anywhere asks for a rebuild at the next Newton
    // iteration.
    st.status = 0;
    SetNewtonDamping();
    return true;
}

// ---- the outer iteration --------------------------------------------------------------

enum class Newton { kConverged, kFailed, kEarlySuccess };

Newton NewtonIterations(Call& c) {
    DaeStartState& st = DaeStart();
    for (int k = 1;; ++k) {
        // Past the budget the iteration continues only while the rate is below 0.9, and stops at
        // 25 budgets in any case; e.g. budget 20 ends at k = 21 unless rate < 0.9, and at k = 500
        // at the latest.
        if (k > c.budget && !(c.rate < 0.9 && k < 25 * c.budget)) return Newton::kFailed;
        ++c.newton;
        int flag = 1;
        evalfunc(c.system, c.t, c.y, c.yprime, g.r, &flag);
        // The first residual closes the Jacobian evaluation opened before this outer step.
        if (k == 1) EndJacobianEvaluation();
        if (TakePanicRequest()) return Newton::kFailed;
        // On the first iteration of a later outer step, a residual RMS over unknowns of kinds up
        // to kSolveValueKept within tol 1e5 refNorm accepts the start outright; with no such
        // unknowns rn is 0.
        if (c.outer > 1 && c.newton == 1) {
            double sum = 0.0;
            int count = 0;
            for (int i = 0; i < c.n; ++i) {
                if (g.kind[i] > kSolveValueKept) continue;
                const double q = g.r[i] / g.w[i];
                sum += q * q;
                ++count;
            }
            const double rn = count > 0 ? std::sqrt(sum / count) : 0.0;
            if (rn <= c.tol * 1e5 * c.refNorm) {
                *c.result = 0;
                ++c.stepsPerOrder[0];
                return Newton::kEarlySuccess;
            }
        }
        // Only unknowns whose residual has been nonzero take corrections; the others keep their
        // values.
        for (int i = 0; i < c.n; ++i)
            if (g.r[i] != 0.0) g.untouched[i] = 0;
        if (st.status == -1 && !myjac(c)) return Newton::kFailed;
        // Right-hand side of the pseudo-time step: (v - vold)/d minus the residual, and 0 where d
        // is zero.
        for (int i = 0; i < c.n; ++i) g.r[i] = g.d[i] != 0.0 ? (c.V(i) - g.vold[i]) / g.d[i] - g.r[i] : 0.0;
        DasslSolve(c.J, &c.n, g.r, c.iwork);
        if (FirstNotFinite(c.n, g.r) != 0) return Newton::kFailed;
        for (int i = 0; i < c.n; ++i)
            if (g.untouched[i] == 0) c.V(i) -= st.damping * g.r[i];
        // Scaled by 1/damping, so with damping 0.5 a correction must be half as large to pass the
        // tests below.
        const double norm = DasslNorm(c.n, g.r, g.w) / st.damping;
        if (norm <= c.tol * 100.0 * c.refNorm) return Newton::kConverged;
        if (c.newton == 1) {
            // The first correction after a matrix build sets the reference, inflated by 1.5.
            c.firstNorm = 1.5 * norm;
        } else {
            // Geometric mean contraction since that correction; e.g. firstNorm 1.5 and norm 0.15
            // at the second iteration give rate 0.1, and 0.15 * 0.1 <= 0.33 * 0.9 then ends the
            // iteration below.
            c.rate = std::pow(norm / c.firstNorm, 1.0 / (c.newton - 1));
            // More than five matrices in this outer step without real contraction is a failure; a
            // rate above 0.9 asks for a new matrix.
            if (c.jacobians > 5 && c.rate > 0.99) return Newton::kFailed;
            if (c.rate > 0.9) {
                st.status = -1;
            } else if (c.newton >= 6 && c.rate > 0.8 &&
                       c.newton + c.n < 0.8 * std::log(c.tol * 100.0 * c.refNorm / c.firstNorm) / std::log(c.rate)) {
                st.status = -1;
            }
        }
        // scratchYp can be reused here because this outer step's weights were already taken from
        // it.
        for (int i = 0; i < c.n; ++i) g.scratchYp[i] = c.V(i);
        c.refNorm = DasslNorm(c.n, g.scratchYp, g.w);
        // The rate says something only once this iteration has measured it against the
        // first correction. The 0 it starts from would declare every first damped step
        // converged, and a start whose pseudo-time step is 1e30 (as the solvability check
        // leaves it) passes the pseudo-time test at its second accepted outer iteration: it
        // would end after two damped steps, a (1 - damping)^2 part of the error left, and
        // report success.
        if (c.newton > 1 && c.rate < 1.0 && norm * c.rate <= 0.33 * (1.0 - c.rate)) return Newton::kConverged;
    }
}

// Bisection in the unknowns between vold and v, at the fixed time, until the model reports
// a soft discontinuity or no component can be halved any more. The iterate stays at the
// upper end.
void LocateDiscontinuity(Call& c) {
    // A holds the values and B the derivatives passed to the residual; if either cannot be grown
    // no search is made.
    if (!GrowDaeArray(g.A, g.ASize, c.n, "LocateDiscontinuity", 0.0)) return;
    if (!GrowDaeArray(g.B, g.BSize, c.n, "LocateDiscontinuity", 0.0)) return;
    // In copy mode the model first sees the lower end vold with flag 0.
    if (EvalfuncCopyMode()) {
        for (int i = 0; i < c.n; ++i) {
            g.A[i] = c.Derivative(i) ? c.y[i] : g.vold[i];
            g.B[i] = c.Derivative(i) ? g.vold[i] : c.yprime[i];
        }
        c.Residual(g.A, g.B, g.r, 0);
    }
    // The quantity not solved for stays fixed at its current value.
    for (int i = 0; i < c.n; ++i) {
        if (c.Derivative(i))
            g.A[i] = c.y[i];
        else
            g.B[i] = c.yprime[i];
    }
    for (;;) {
        bool halvable = false;
        for (int i = 0; i < c.n; ++i) {
            // Each solved quantity goes to the midpoint of vold and the iterate; e.g. ends 0 and 1
            // give 0.5, then 0.25 or 0.75.
            const double mid = (g.vold[i] + c.V(i)) * 0.5;
            (c.Derivative(i) ? g.B : g.A)[i] = mid;
            // halvable stays false once every midpoint rounds to an end, which bounds the loop.
            if (mid != g.vold[i] && mid != c.V(i)) halvable = true;
        }
        const int result = c.Residual(g.A, g.B, g.r, 2);
        // Result 4 ends the search; result 2 moves the lower end up to the midpoint, any other
        // result moves the iterate down to it.
        if (!halvable || result == 4) return;
        for (int i = 0; i < c.n; ++i) {
            const double mid = (c.Derivative(i) ? g.B : g.A)[i];
            if (result == 2)
                g.vold[i] = mid;
            else
                c.V(i) = mid;
        }
    }
}

void RestartAfterDiscontinuity(Call& c) {
    DaeStartState& st = DaeStart();
    st.status = -1;
    c.successes = c.stalls = c.cheap = 0;
    // The pseudo-time returns to the last accepted point and the matrix is rebuilt.
    c.pseudoTime = c.acceptedTime;
    // With the state derivatives zeroed, the residual below gives each derivative-kind state its
    // derivative, which is added in and its residual cleared.
    for (int i = 0; i < c.nstates && i < c.n; ++i) c.yprime[i] = 0.0;
    for (int i = 0; i < c.n; ++i) g.untouched[i] = 1;
    // Two or more discontinuities in a row, each found at the first check after a restart, force a
    // state copy for this evaluation.
    if (c.firstCheckDiscontinuities > 1) SetForcedStateCopy(c.system);
    c.Residual(c.y, c.yprime, g.r, 0);
    ClearForcedStateCopy(c.system);
    for (int i = 0; i < c.nstates && i < c.n; ++i)
        if (g.kind[i] == kSolveDerivative) {
            c.yprime[i] += g.r[i];
            g.r[i] = 0.0;
        }
    Gather(c, g.vold);
    WeightsFrom(c, g.vold);
    CheckSolvability(c.system, c.J, c.n, c.nstates, c.t, c.y, c.yprime, g.scratchY, g.kind, g.d, c.kindSource);
    c.consecutiveFailures = 0;
}

enum class Outcome { kGoOn, kSuccess, kFailure };

Outcome Rollback(Call& c) {
    DaeStartState& st = DaeStart();
    c.pseudoTime = c.acceptedTime;
    ++*c.failures;
    st.status = -1;
    c.firstCheckDiscontinuities = 0;
    // With no accepted step since the last change, the step shrinks tenfold at the first failure
    // and a thousandfold at each later one, e.g. 1, 0.1, 1e-4; the fifth turns on signed steps and
    // the 51st gives up.
    if (c.successes < 1) {
        if (++c.consecutiveFailures > kFailureLimit) return Outcome::kFailure;
        if (c.consecutiveFailures == 5) st.signedSteps = 1;
        // On the first outer step a step above 1 is cut to 1 without counting as a failure.
        if (c.outer == 1 && st.x > 1.0) {
            st.x = 1.0;
            c.consecutiveFailures = 0;
        } else {
            st.x /= c.consecutiveFailures == 1 ? 10.0 : 1000.0;
        }
    } else {
        // After accepted steps the step shrinks tenfold when fewer than four cheap convergences
        // preceded, otherwise it halves.
        if (c.cheap < 4)
            st.x /= 10.0;
        else
            st.x *= 0.5;
        c.consecutiveFailures = 0;
    }
    c.checks = c.stalls = c.cheap = c.successes = 0;
    // The unknowns return to the last accepted values.
    Scatter(c, g.vold);
    WeightsFrom(c, g.vold);
    return Outcome::kGoOn;
}

Outcome CheckAfterConvergence(Call& c) {
    DaeStartState& st = DaeStart();
    // With progress rows on, step output and the performance log run at outer steps 1, 101, 201
    // and so on.
    if (c.progressRows && (c.outer - 1) % 100 == 0) {
        if (!isstabrun() && c.system->stepEndOutput != nullptr) {
            int flag = 1;
            c.system->stepEndOutput(c.system, c.t, c.y, c.yprime, &flag);
        }
        PerfLogStepControl(c.system);
    }
    ++c.checks;
    ++c.successes;
    ++c.stepsPerOrder[0];
    int flag = 2;
    // Flag 2 asks the model to check for discontinuities; a returned flag above 2 other than 5
    // counts as one.
    evalfunc(c.system, c.t, c.y, c.yprime, g.r, &flag);
    if (flag > 2 && flag != 5) {
        ++*c.discontinuities;
        // Counts consecutive discontinuities found at the first check after the previous one; any
        // other resets it to 0.
        c.firstCheckDiscontinuities = c.checks == 1 ? c.firstCheckDiscontinuities + 1 : 0;
        c.checks = 0;
        LocateDiscontinuity(c);
        RestartAfterDiscontinuity(c);
        return Outcome::kGoOn;
    }
    c.firstCheckDiscontinuities = 0;
    Gather(c, g.vold);
    bool test = true;
    // Without signed steps the first nine outer steps rerun the solvability check and the success
    // test waits for the second; with signed steps only the first outer step skips it.
    if (!st.signedSteps && c.outer <= 9) {
        c.Residual(c.y, c.yprime, g.r, 0);
        CheckSolvability(c.system, c.J, c.n, c.nstates, c.t, c.y, c.yprime, g.scratchY, g.kind, g.d, c.kindSource);
        test = c.outer > 1;
    } else {
        test = !(c.outer == 1 && st.signedSteps);
    }
    // Success once acceptedTime + x passes 1e30, i.e. a converged step of about 1e30 or more.
    if (test && c.pseudoTime > 1e30) {
        *c.result = 0;
        return Outcome::kSuccess;
    }
    const double norm = DasslNorm(c.n, g.vold, g.w);
    // A norm at least 1.01 times the last accepted one counts as a stall, which the first check
    // always is since lastNorm starts at 0; the tenth asks for a new matrix and the 200th fails.
    if (norm < 1.01 * c.lastNorm) {
        c.stalls = 0;
    } else {
        ++c.stalls;
        if (c.stalls == 10) st.status = -1;
        if (c.stalls >= kStallLimit) return Outcome::kFailure;
    }
    c.acceptedTime = c.pseudoTime;
    c.lastNorm = norm;
    // The step stays while convergence was costly (over a quarter of the budget and over four
    // iterations) or cheap at most ten times, with at most 25 successes; otherwise it grows
    // tenfold. E.g. budget 20 and three iterations each time grows it at the twelfth acceptance.
    if (((c.newton > c.budget / 4 && c.newton > 4) || c.cheap <= 10) && c.successes <= 25) {
        // More than half the budget since the last matrix asks for a new one and restarts the
        // cheap count.
        if (c.newton > c.budget / 2) {
            st.status = -1;
            c.cheap = 0;
        } else {
            ++c.cheap;
        }
    } else {
        st.x *= 10.0;
        c.stalls = c.cheap = c.successes = 0;
        // The matrix is rebuilt for the grown step unless it has reached 1e10.
        if (st.x < 1e10) st.status = -1;
    }
    return Outcome::kGoOn;
}

// One implicit Euler step over a thousandth of the run, for the derivatives of the
// algebraic unknowns; gives up silently.
void ddaini(Call& c) {
    if (!GrowDaeArray(g.eulerScratch, g.eulerScratchSize, c.n, "ddaini", 0.0)) return;
    // Works in the shared scratch arrays; y and yprime change only on convergence.
    double* Y = g.scratchY;
    double* Yp = g.scratchYp;
    const std::size_t bytes = sizeof(double) * static_cast<std::size_t>(c.n);
    std::memcpy(Y, c.y, bytes);
    std::memcpy(Yp, c.yprime, bytes);
    // h is a thousandth of span, and a halved step may not fall below 1e-10 span.
    double h = 0.001 * c.span;
    const double hmin = 1e-10 * c.span;
    int halvings = 0;
    for (;;) {
        int ier = 0;
        double cj = 1.0 / h;
        bool newMatrix = true;
        int m = 0;
        double previous = 1e60;
        double x = c.t + h;
        // Explicit Euler predictor from the current derivatives.
        for (int i = 0; i < c.n; ++i) Y[i] += h * Yp[i];
        bool converged = false;
        for (;;) {
            int flag = 1;
            c.system->residual(c.system, x, Y, Yp, g.r, &flag);
            if (TakePanicRequest()) break;
            for (int i = 0; i < c.n; ++i) g.w[i] = Weight(Y[i], c.rtol[i], c.atol[i]);
            if (newMatrix) {
                ++c.iwork[12];
                int ntemp = 0;
                double tol = c.tol;
                // Builds the iteration matrix with cj = 1/h; a nonzero ier abandons this step
                // size.
                ddajac(c.system, c.J, &c.n, &x, Y, Yp, g.r, &cj, &h, &ier, g.w, g.eulerScratch, c.rwork, c.iwork,
                       &tol, &ntemp);
                if (ier != 0) break;
                halvings = 0;
                newMatrix = false;
            }
            for (int i = 0; i < c.n; ++i) g.r[i] *= 0.75;
            DasslSolve(c.J, &c.n, g.r, c.iwork);
            if (FirstNotFinite(c.n, g.r) != 0 || IsNotFinite(cj)) break;
            for (int i = 0; i < c.n; ++i) {
                // Moving Y' by cj times the correction keeps Y' = (Y - y)/h, which the predictor
                // starts with.
                Y[i] -= g.r[i];
                Yp[i] -= cj * g.r[i];
            }
            const double ynorm = DasslNorm(c.n, Y, g.w);
            const double delnrm = DasslNorm(c.n, g.r, g.w);
            // Iteration continues while the correction exceeds tol 100 times the iterate norm or
            // is still shrinking; more than 99 iterations gives up and every fifth asks for a new
            // matrix.
            if (delnrm > c.tol * 100.0 * ynorm || delnrm < previous) {
                previous = delnrm;
                if (++m > 99) break;
                if (m % 5 == 0) newMatrix = true;
                continue;
            }
            converged = true;
            break;
        }
        if (converged) {
            // Only unknowns from nstates on, of kinds kSolveValueKept or kSolveDerivative, take
            // the new derivatives.
            for (int i = c.nstates; i < c.n; ++i)
                if (g.kind[i] == kSolveValueKept || g.kind[i] == kSolveDerivative) c.yprime[i] = Yp[i];
            return;
        }
        std::memcpy(Y, c.y, bytes);
        std::memcpy(Yp, c.yprime, bytes);
        // Failures other than the matrix build end silently; a failed build retries at half the
        // step at most twice, and not below hmin.
        if (ier == 0) return;
        h *= 0.5;
        ++halvings;
        if (halvings > 2 || std::fabs(h) < hmin) return;
    }
}

void SuccessEnd(Call& c) {
    if (c.Stopped()) return;
    bool first = true;
    for (int i = 0; i < c.n; ++i) {
        // NaN fails the comparison and is not reported; each value beyond 1e10 is listed under one
        // warning that sets result 2.
        if (!(std::fabs(c.y[i]) > 1e10)) continue;
        if (first) {
            *c.result = 2;
            VexFprintf(stderr, "\n\tExtreme value(s) detected in state variables vector.\n");
            VexFprintf(stderr, "\tConfidence in the results is low.\n");
            first = false;
        }
        VexFprintf(stderr, "The following state variable has reached: %e \n", c.y[i]);
        PrintStateTitle(stderr, i + 1);
    }
    // The Euler step runs only outside stabilizing runs, on a full solution, and when DaeStart's
    // algebraic flag is set.
    if (!isstabrun() && g.firstMark && DaeStart().algebraic) ddaini(c);
}

void FailureExit(Call& c, bool counted) {
    // A failure counted in the loop sets 2, which a stop keeps; otherwise the message is printed
    // and the result becomes 1.
    if (counted) *c.result = 2;
    if (c.Stopped()) return;
    VexFprintf(stderr, "No good solution obtained for stabilizing/consistent");
    VexFprintf(stderr, " starting values run.\n");
    *c.result = 1;
}

void End(Call& c) {
    // Later calls take the cheap refresh path until a stabilizing call sets firstMark again.
    g.firstMark = 0;
    ClearStabRun();
    ClearConStartRun();
    if (!c.Stopped()) c.Residual(c.y, c.yprime, g.r, 0);
}

}  // namespace

void myaini(GlobalSystem* system, SparseMatrix* J, int* nstates, double* t, double* y, double* yprime, int* neq,
            double* rwork, int* iwork, double* tol, double* rtol, double* atol, double* span, int64_t* stepsPerOrder,
            int* kindSource, int* failures, int64_t* discontinuities, int options, int* result, int copyMode,
            int stabilizingCall) {
    DaeStartState& st = DaeStart();
    Call c{system, J,    *nstates, *t,       y,        yprime, *neq,           rwork,
           iwork,  *tol, rtol,     atol,     *span,    stepsPerOrder, kindSource, failures,
           discontinuities, result};
    // A call outside a stabilizing run marks a consistent-start run; End or the cheap path clears
    // both marks.
    if (!isstabrun()) SetConStartRun();
    if (!GrowSaved(c.n)) return;
    // A later problem with more unknowns than any before is a new problem: its kinds come
    // from its own kind sources, as those of the first problem did.
    if (g.largestProblem > 0 && c.n > g.largestProblem) st.firstCheck = 1;
    g.largestProblem = std::max(g.largestProblem, c.n);
    for (int i = 0; i < c.n; ++i) g.untouched[i] = 1;
    st.status = -1;
    // The first outer step builds a matrix; the step is reset below.
    st.x = 1e30;
    iwork[3] = 2;
    if (stabilizingCall == 1) g.firstMark = 1;
    c.progressRows = g.firstMark && isconrun() == 0;
    BeginDiscontinuityStep(-2.0 * std::fabs(c.t) - 0.1);
    SetEvaluationTime(c.t);
    if (!g.optionsRecorded) {
        st.lockNonPropagating = (options & 1) != 0;
        st.diagnose = (options & 2) != 0;
        st.signedSteps = (options & 4) != 0;
        g.optionsRecorded = 1;
    }
    if (g.fullEval < 0) g.fullEval = (c.n < 4 || IsFullJacobianEval()) ? 1 : 0;
    SetEvalfuncSettings(copyMode, c.n);
    ClearStatesChanged(system);

    // With firstMark clear, three evaluations (flags 1, 0, 1) test whether the model changes any
    // variable; if not, the state derivatives take the residual and the call succeeds without
    // iterating.
    if (!g.firstMark) {
        SaveVariables(system);
        c.Residual(y, yprime, g.r, 1);
        c.Residual(y, yprime, g.r, 0);
        c.Residual(y, yprime, g.r, 1);
        if (!VariablesChanged(system)) {
            for (int i = 0; i < c.nstates && i < c.n; ++i) yprime[i] += g.r[i];
            ClearStabRun();
            ClearConStartRun();
            if (!c.Stopped()) c.Residual(y, yprime, g.r, 0);
            *result = 0;
            return;
        }
    } else {
        // A full solution starts from zero derivatives.
        for (int i = 0; i < c.n; ++i) yprime[i] = 0.0;
        c.Residual(y, yprime, g.r, 0);
    }

    // Step sign 1 with signed steps, -1 otherwise; the solvability check may change it, and a
    // non-positive step or a pending rebuild falls back to 1.
    st.x = st.signedSteps ? 1.0 : -1.0;
    CheckSolvability(system, J, c.n, c.nstates, c.t, y, yprime, g.scratchY, g.kind, g.d, kindSource);
    for (int i = 0; i < c.n; ++i)
        if (g.kind[i] == kSolveValue) yprime[i] = 0.0;
    if (st.status == -1 || st.x <= 0.0) st.x = 1.0;
    for (int i = 0; i < c.nstates && i < c.n; ++i)
        if (g.kind[i] == kSolveDerivative) {
            yprime[i] += g.r[i];
            g.r[i] = 0.0;
        }
    Gather(c, g.vold);
    WeightsFrom(c, g.vold);
    c.outer = 1;

    Outcome outcome = Outcome::kGoOn;
    bool counted = false;
    // Each outer step tries pseudo-time acceptedTime + x; the loop ends on success, failure, a
    // stop request, or after kOuterLimit steps.
    while (outcome == Outcome::kGoOn && c.outer <= kOuterLimit && !c.Stopped()) {
        c.pseudoTime = c.acceptedTime + st.x;
        // After 1000 outer steps and 100 checks with the step still below 1e6 and a zero column
        // reported, non-propagating states are locked once.
        if (!st.lockNonPropagating && st.zeroColumn && c.outer > 1000 && c.checks > 100 && st.x < 1e6) {
            VexFprintf(stderr, "\n\tConvergence is very slow. The run will continue\n");
            VexFprintf(stderr, "\twith non-propagating states locked.\n");
            st.lockNonPropagating = 1;
            st.status = -1;
        }
        c.newton = 0;
        if (c.outer == 1) c.budget = std::max(5.0 * c.n, 20.0);
        // This step's weights come from the current iterate, and refNorm is the last accepted
        // values' norm under them.
        Gather(c, g.scratchYp);
        WeightsFrom(c, g.scratchYp);
        c.refNorm = DasslNorm(c.n, g.vold, g.w);
        c.rate = 0.0;
        c.jacobians = 0;
        BeginJacobianEvaluation();
        const Newton newton = NewtonIterations(c);
        if (newton == Newton::kEarlySuccess) {
            outcome = Outcome::kSuccess;
        } else if (newton == Newton::kConverged) {
            outcome = CheckAfterConvergence(c);
            // counted marks a failure decided inside the loop rather than running out of outer
            // steps.
            counted = outcome == Outcome::kFailure;
        } else {
            outcome = Rollback(c);
            counted = outcome == Outcome::kFailure;
        }
        ++c.outer;
    }
    // A stop request leaves the loop with kGoOn, so neither end message is printed.
    if (outcome == Outcome::kSuccess)
        SuccessEnd(c);
    else if (outcome == Outcome::kFailure || c.outer > kOuterLimit)
        FailureExit(c, counted);
    End(c);
}
