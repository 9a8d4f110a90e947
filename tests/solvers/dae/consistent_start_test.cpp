// Consistent starting values against IDA's IDACalcIC, steady states against scipy's fsolve,
// and the paths of the pseudo-transient solution: quick path, bisection of a discontinuity,
// failures, extreme values, the Euler step for algebraic derivatives, pinned disabled
// states, growth of the process-wide arrays and allocation failures.
#include "solvers/dae/consistent_start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/run/locked_states.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_state.h"
#include "runtime/run/run_statistics.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/dae/dae_run_support.h"
#include "solvers/dae/dae_solvability.h"
#include "solvers/dae/dae_start_reference.h"
#include "solvers/dae/dassl_support.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/current_system.h"
#include "support/dae_models.h"
#include "support/ida_reference.h"

namespace {

using Reals = std::vector<double>;

// One starting-point problem with the work the drivers give it.
struct Start {
    GlobalSystem* s;
    int n, nd;
    SparseMatrix* J;
    Reals rwork = Reals(40, 0.0);
    std::vector<int> iwork;
    Reals rtol, atol;
    double tol = MachineEpsilon();
    double span = 10.0;
    int64_t steps[5] = {};
    int failures = 0;
    int64_t discontinuities = 0;
    int result = -1;

    Start(GlobalSystem* system, int unknowns, int states, double rt = 1e-6, double at = 1e-8)
        : s(system), n(unknowns), nd(states), rtol(unknowns, rt), atol(unknowns, at) {
        J = GetSparseMatrixPtr(n, n, n > 50 ? 1 : 0);
        iwork.assign(n + 40, 0);
    }
    ~Start() { FreeSparseMatrix(J); }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    int Run(double t, Reals& y, Reals& yp, int* kindSource, int options = 0, int stabilizingCall = 0) {
        result = -1;
        myaini(s, J, &nd, &t, y.data(), yp.data(), &n, rwork.data(), iwork.data(), &tol, rtol.data(), atol.data(),
               &span, steps, kindSource, &failures, &discontinuities, options, &result, 0, stabilizingCall);
        return result;
    }
};

std::vector<int> AlgebraicMarks(const DaeModel& m) {
    std::vector<int> marks(m.n, 0);
    for (int i = m.nd; i < m.n; ++i) marks[i] = 1;
    return marks;
}

class ConsistentStart : public CurrentSystemTest {
protected:
    void Make(const DaeModel& m, unsigned runType = kRunDynamic) {
        MakeCurrent(m.nd, 1, m.n, 0);
        SetRunType(runType);
        s->firstCall = 0;
        InstallDaeModel(s, m);
    }
};

// A start whose first outer iteration fails (a panic request at its first residual): the
// pseudo-time continuation goes on from x = 1 with Newton matrices of its own columns
// instead of the solvability check's matrix.
ResidualCallback g_modelResidual = nullptr;
bool g_panicked = false;
void PanicOnce(GlobalSystem* system, double t, double* y, double* yp, double* r, int* flag) {
    const bool ordinary = *flag == 1;
    g_modelResidual(system, t, y, yp, r, flag);
    if (ordinary && IsJacobianEvaluation() && !g_panicked) {
        g_panicked = true;
        RequestPanicStepReduction();
    }
}
void FailTheFirstOuterIteration(GlobalSystem* s) {
    g_modelResidual = s->residual;
    g_panicked = false;
    s->residual = PanicOnce;
}

// The differential values are kept; the algebraic values and the state derivatives are
// solved, as IDA_YA_YDP_INIT does. Both solve to the same tolerances: the Newton iterations
// of a start stop once the estimated remaining correction is a third of the weights, so the
// agreement below needs weights well under it.
void CompareWithCalcIC(GlobalSystem* s, const DaeModel& m, void (*spoil)(Reals& y, Reals& yp)) {
    Reals y(m.n), yp(m.n);
    m.start(0.0, y.data(), yp.data());
    spoil(y, yp);
    Reals yIda = y, ypIda = yp;
    const IdaResult ida = IdaConsistentStart(m, 0.0, yIda, ypIda, 0.01, 1e-10, Reals(m.n, 1e-12));
    if (!ida.available) GTEST_SKIP() << ida.reason;
    ASSERT_GE(ida.flag, 0);
    Start start(s, m.n, m.nd, 1e-10, 1e-12);
    std::vector<int> marks = AlgebraicMarks(m);
    const Reals y0 = y;
    EXPECT_EQ(start.Run(0.0, y, yp, marks.data()), 0) << m.name;
    for (int i = 0; i < m.nd; ++i) {
        EXPECT_EQ(y[i], y0[i]) << m.name << " state " << i;
        EXPECT_NEAR(yp[i], ypIda[i], 1e-8 * (1.0 + std::fabs(ypIda[i]))) << m.name << " derivative " << i;
    }
    for (int i = m.nd; i < m.n; ++i)
        EXPECT_NEAR(y[i], yIda[i], 1e-8 * (1.0 + std::fabs(yIda[i]))) << m.name << " algebraic " << i;
    EXPECT_EQ(start.iwork[3], 2);
}

TEST_F(ConsistentStart, RobertsonMatchesIda) {
    const DaeModel m = RobertsonModel();
    Make(m);
    CompareWithCalcIC(s, m, [](Reals& y, Reals& yp) {
        y[0] = 0.9;
        y[1] = 1e-5;
        y[2] = 0.3;
        yp[0] = yp[1] = yp[2] = 0.0;
    });
}

// The Newton matrices from the per-unknown columns.
TEST_F(ConsistentStart, HeatMatchesIda) {
    const DaeModel m = HeatModel(20);
    Make(m);
    FailTheFirstOuterIteration(s);
    CompareWithCalcIC(s, m, [](Reals& y, Reals& yp) {
        y[18] = 0.3;
        y[19] = -0.2;
        for (double& v : yp) v = 0.0;
    });
    EXPECT_GT(DaeUnknownResidualCalls(), 0);
    EXPECT_TRUE(g_panicked);
}

// The columns from full evaluations give the same start (a process of its own: the choice
// is made once).
TEST_F(ConsistentStart, FullEvaluationColumnsMatchIdaToo) {
    const DaeModel m = HeatModel(20);
    Make(m, kRunDynamic | kRunFullJacobian);
    FailTheFirstOuterIteration(s);
    CompareWithCalcIC(s, m, [](Reals& y, Reals& yp) {
        y[18] = 0.3;
        y[19] = -0.2;
        for (double& v : yp) v = 0.0;
    });
    EXPECT_EQ(DaeUnknownResidualCalls(), 0);
    EXPECT_TRUE(g_panicked);
}

// The solvability check's matrix serves every Newton iteration.
TEST_F(ConsistentStart, ThermalChainMatchesIda) {
    const DaeModel m = ThermalChainModel(21);
    Make(m);
    CompareWithCalcIC(s, m, [](Reals& y, Reals& yp) {
        for (int i = 16; i < 21; ++i) y[i] = 25.0;
        for (double& v : yp) v = 1.0;
    });
    EXPECT_EQ(DaeUnknownResidualCalls(), 0);
}

TEST_F(ConsistentStart, ALaterCallWithoutVariableChangesTakesTheQuickPath) {
    const DaeModel m = ThermalChainModel(9);
    Make(m);
    Reals y(m.n), yp(m.n);
    m.start(0.0, y.data(), yp.data());
    std::vector<int> marks = AlgebraicMarks(m);
    Start start(s, m.n, m.nd);
    ASSERT_EQ(start.Run(0.0, y, yp, marks.data()), 0);
    // A state moves: the derivatives follow from the residual at once, the algebraic
    // values are left as they are.
    y[0] += 1.0;
    const Reals before = y;
    const long calls = DaeResidualCalls();
    EXPECT_EQ(start.Run(0.0, y, yp, marks.data()), 0);
    EXPECT_EQ(DaeResidualCalls() - calls, 4);
    EXPECT_EQ(y, before);
    Reals f(m.n), zero(m.n, 0.0);
    DaeResidual(m, 0.0, y.data(), zero.data(), f.data());
    for (int i = 0; i < m.nd; ++i) EXPECT_NEAR(yp[i], f[i], 1e-12 * (1.0 + std::fabs(f[i]))) << i;
    EXPECT_EQ(isconstartrun(), 0);
}

// A model that counts its accepted points in a variable: the quick path sees the change
// and solves fully.
void CountingResidual(GlobalSystem* system, double t, double* y, double* yp, double* r, int* flag) {
    if (*flag == 0) system->variables[0] += 1.0;
    DaeResidual(RobertsonModel(), t, y, yp, r);
}

TEST_F(ConsistentStart, ChangedVariablesLeadToTheFullSolution) {
    const DaeModel m = RobertsonModel();
    Make(m);
    s->residual = CountingResidual;
    Reals y(3), yp(3);
    m.start(0.0, y.data(), yp.data());
    std::vector<int> marks = AlgebraicMarks(m);
    // A start is found to a fraction of its weights: these are well under the bound below.
    Start start(s, 3, 2, 1e-10, 1e-12);
    ASSERT_EQ(start.Run(0.0, y, yp, marks.data()), 0);
    y[2] = 0.5;  // inconsistent: only the full method corrects it
    EXPECT_EQ(start.Run(0.0, y, yp, marks.data()), 0);
    EXPECT_NEAR(y[2], 1.0 - y[0] - y[1], 1e-12);
}

// The linear chain's steady state, with state 2 locked, against scipy's fsolve on A y + b.
TEST_F(ConsistentStart, StabilizedChainMatchesFsolveWithTheLockedStateHeld) {
    const DaeModel m = ThermalChainModel(21);
    Make(m, kRunStabilizing | kRunDynamic);
    std::vector<int> locked(m.nd, 0);
    locked[2] = 1;
    ASSERT_EQ(SetLockedStates(s, m.nd, locked.data()), 0);
    Reals y(m.n), yp(m.n);
    m.start(0.0, y.data(), yp.data());
    const double held = y[2];
    // A and b of F(y, 0) = A y + b.
    const int n = m.n;
    Reals zero(n, 0.0), b(n), a(std::size_t(n) * n), plus(n), minus(n), probe(n, 0.0);
    DaeResidual(m, 0.0, probe.data(), zero.data(), b.data());
    for (int j = 0; j < n; ++j) {
        probe[j] = 1.0;
        DaeResidual(m, 0.0, probe.data(), zero.data(), plus.data());
        probe[j] = -1.0;
        DaeResidual(m, 0.0, probe.data(), zero.data(), minus.data());
        probe[j] = 0.0;
        for (int r = 0; r < n; ++r) a[std::size_t(j) * n + r] = (plus[r] - minus[r]) * 0.5;
    }
    const StartReference ref = RunStartReference("steady " + std::to_string(n) + " 2" + Numbers({held}) +
                                                 Numbers(a) + Numbers(b) + "\n");
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    ASSERT_EQ(ref.answers.size(), 1u);
    Start start(s, n, m.nd, 1e-9, 1e-9);
    EXPECT_EQ(start.Run(0.0, y, yp, nullptr, 0, 1), 0);
    // The run ends once the residual of an accepted point is below 1e5 machine epsilons of
    // the values' weighted norm, about 1e-9 of the values here.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(y[i], ref.answers[0][i], 1e-8 * std::fabs(ref.answers[0][i])) << i;
    EXPECT_EQ(y[2], held);
    for (int i = 0; i < m.nd; ++i) {
        if (i != 2) {
            EXPECT_EQ(yp[i], 0.0) << i;
        }
    }
    EXPECT_EQ(isstabrun(), 0);
}

// Disabled states have their derivatives masked; with the lock option their columns, value
// and derivative, are both empty and the unknown is pinned.
DaeModel g_chain;
int g_disabled = 3;
void MaskedChain(GlobalSystem*, double t, double* y, double* yp, double* r, int*) {
    DaeResidual(g_chain, t, y, yp, r);
    r[g_disabled] = -yp[g_disabled];
}
void MaskedChainFor(GlobalSystem*, double t, double* y, double* yp, double* r, int j) {
    g_chain.fFor(t, y, yp, r, j);
    for (int row : g_chain.rowsOf(j))
        if (row == g_disabled) r[row] = 0.0;
    for (int k = 0; k < g_chain.n; ++k) r[k] -= yp[k];
}

TEST_F(ConsistentStart, ADisabledStateWithTheLockOptionIsPinned) {
    g_chain = ThermalChainModel(21);
    Make(g_chain, kRunStabilizing | kRunDynamic);
    s->residual = MaskedChain;
    s->residualForUnknown = MaskedChainFor;
    InitializeEnableStatesIfNecessary()->enabled[g_disabled] = 0;
    InitializeEnableStatesIfNecessary()->disabledCount = 1;
    Reals y(g_chain.n), yp(g_chain.n);
    g_chain.start(0.0, y.data(), yp.data());
    const double held = y[g_disabled];
    Start start(s, g_chain.n, g_chain.nd);
    EXPECT_EQ(start.Run(0.0, y, yp, nullptr, 1, 1), 0);
    EXPECT_EQ(y[g_disabled], held);
    EXPECT_EQ(yp[g_disabled], 0.0);
    Reals r(g_chain.n);
    int flag = 1;
    MaskedChain(s, 0.0, y.data(), yp.data(), r.data(), &flag);
    for (int i = 0; i < g_chain.n; ++i) EXPECT_NEAR(r[i], 0.0, 1e-8) << i;
}

// Unknowns at zero with a purely relative tolerance: their weight falls back to the
// relative tolerance, and their increments are not zero.
TEST_F(ConsistentStart, AZeroValueWithoutAbsoluteToleranceDoesNotHang) {
    const DaeModel m = HeatModel(12);
    Make(m, kRunStabilizing | kRunDynamic);
    Reals y(m.n, 0.0), yp(m.n, 0.0);
    Start start(s, m.n, m.nd, 1e-6, 0.0);
    const double t = 0.25;
    EXPECT_EQ(start.Run(t, y, yp, nullptr, 0, 1), 0);
    // The steady state between the boundary values is linear; the values are found to the
    // relative tolerance asked.
    const double left = 0.5 * std::sin(2.0 * t), right = 0.3 * (1.0 - std::cos(3.0 * t));
    for (int p = 0; p < m.n; ++p) {
        const double exact = left + (right - left) * p / (m.n - 1);
        const int unknown = p == 0 ? m.n - 2 : p == m.n - 1 ? m.n - 1 : p - 1;
        EXPECT_NEAR(y[unknown], exact, 1e-6 * std::fabs(exact)) << p;
    }
    EXPECT_NE(y[0], 0.0);
}

// x' = 1 - x on the rising branch, 0.5 - x on the falling one; the branch switches at
// x >= 0.7 at accepted points, and a check reports the would-be switch.
int g_branch = 0;
int g_checks = 0;
void Relay(GlobalSystem*, double, double* y, double* yp, double* r, int* flag) {
    const int would = g_branch == 0 && y[0] >= 0.7 ? 1 : g_branch;
    if (*flag == 0) g_branch = would;
    if (*flag == 2) {
        ++g_checks;
        if (would != g_branch) *flag = 3;
    }
    r[0] = (g_branch == 0 ? 1.0 : 0.5) - y[0] - yp[0];
}

TEST_F(ConsistentStart, ADiscontinuityBetweenIteratesIsBisectedInTheUnknowns) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunStabilizing | kRunDynamic);
    s->residual = Relay;
    Reals y = {0.0}, yp = {0.0};
    // A start is found to a fraction of its weights: these are well under the bound below.
    Start start(s, 1, 1, 1e-10, 1e-12);
    EXPECT_EQ(start.Run(0.0, y, yp, nullptr, 0, 1), 0);
    EXPECT_EQ(g_branch, 1);
    EXPECT_NEAR(y[0], 0.5, 1e-9);
    EXPECT_GE(start.discontinuities, 1);
    EXPECT_GT(g_checks, 20);  // the halvings down to the crossing
}

// Not a number in every Newton iteration: every outer iteration fails.
void NeverSolvable(GlobalSystem*, double, double* y, double* yp, double* r, int* flag) {
    r[0] = *flag == 1 ? std::nan("") : (1.0 - y[0]) - yp[0];
}

TEST_F(ConsistentStart, RepeatedFailuresEndWithTheFailureMessage) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunStabilizing | kRunDynamic);
    s->residual = NeverSolvable;
    Reals y = {0.0}, yp = {0.0};
    Start start(s, 1, 1);
    EXPECT_EQ(start.Run(0.0, y, yp, nullptr, 0, 1), 1);
    // The first failure, at the first outer iteration with the check's x = 1e30, only
    // sets x to 1; then 51 in a row.
    EXPECT_EQ(start.failures, 52);
    EXPECT_EQ(Captured().err, "No good solution obtained for stabilizing/consistent starting values run.\n");
}

double g_target = 2e10;
void FarTarget(GlobalSystem*, double, double* y, double* yp, double* r, int*) { r[0] = (g_target - y[0]) - yp[0]; }

TEST_F(ConsistentStart, ExtremeValuesAreReported) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunStabilizing | kRunDynamic);
    s->residual = FarTarget;
    Reals y = {1e10}, yp = {0.0};
    // A start is found to a fraction of its weights: these are well under the bound below.
    Start start(s, 1, 1, 1e-12, 1.0);
    EXPECT_EQ(start.Run(0.0, y, yp, nullptr, 0, 1), 2);
    EXPECT_NEAR(y[0], 2e10, 1.0);
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "\n\tExtreme value(s) detected in state variables vector.\n\tConfidence in the results is low.\n"
                  "The following state variable has reached: %e \n",
                  y[0]);
    EXPECT_EQ(Captured().err.rfind(expected, 0), 0u) << Captured().err;
}

// x' = z - x and 0 = scale (z - 2x - 1): the steady state is x = z = -1. A small scale makes
// the Newton matrix badly conditioned, so its steps are damped harder.
double g_rowScale = 1.0;
void LinearConstraint(GlobalSystem*, double, double* y, double* yp, double* r, int*) {
    r[0] = (y[1] - y[0]) - yp[0];
    r[1] = g_rowScale * (y[1] - 2.0 * y[0] - 1.0);
}

// The solvability check leaves x at 1e30, so the second accepted outer iteration passes the
// pseudo-time test and ends the call: each outer iteration must have iterated its Newton
// steps to convergence. A first damped step taken as converged would leave a
// (1 - damping)^2 part of the error and still report success.
TEST_F(ConsistentStart, EachOuterIterationIteratesToTheWeights) {
    struct Case {
        double rowScale;
        double dampingLow, dampingHigh;
    };
    const Case cases[] = {{1.0, 0.75, 0.75}, {1e-6, 0.2, 0.5}, {1e-9, 0.1, 0.1}};
    for (const Case& c : cases) {
        MakeCurrent(1, 1, 2, 0);
        SetRunType(kRunStabilizing | kRunDynamic);
        s->residual = LinearConstraint;
        g_rowScale = c.rowScale;
        Reals y = {0.0, 0.0}, yp = {0.0, 0.0};
        Start start(s, 2, 1, 1e-8, 1e-10);
        EXPECT_EQ(start.Run(0.0, y, yp, nullptr, 0, 1), 0) << c.rowScale;
        EXPECT_GE(DaeStart().damping, c.dampingLow) << c.rowScale;
        EXPECT_LE(DaeStart().damping, c.dampingHigh) << c.rowScale;
        EXPECT_EQ(DaeStart().x, 1e30) << c.rowScale;
        EXPECT_EQ(start.steps[0], 2) << c.rowScale;  // two accepted outer iterations
        const double weight = 1e-8 + 1e-10;
        EXPECT_NEAR(y[0], -1.0, weight) << c.rowScale;
        EXPECT_NEAR(y[1], -1.0, weight) << c.rowScale;
        TearDown();
    }
}

// Asks for a panic step reduction in its first six ordinary evaluations: the first six
// outer iterations fail. The first, with the check's x = 1e30, sets x to 1 and does not
// count as a failure in a row; the next five do.
int g_badSteps = 0;
void FailsFirst(GlobalSystem*, double, double* y, double* yp, double* r, int* flag) {
    r[0] = (0.25 - y[0]) - yp[0];
    if (*flag == 1 && IsJacobianEvaluation() && g_badSteps < 6) {
        ++g_badSteps;
        RequestPanicStepReduction();
    }
}

TEST_F(ConsistentStart, FiveFailuresInARowSwitchToSignedSteps) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunStabilizing | kRunDynamic);
    s->residual = FailsFirst;
    Reals y = {0.0}, yp = {0.0};
    Start start(s, 1, 1);
    EXPECT_EQ(DaeStart().signedSteps, 0);
    EXPECT_EQ(start.Run(0.0, y, yp, nullptr, 0, 1), 0);
    EXPECT_NEAR(y[0], 0.25, 1e-9);
    EXPECT_EQ(start.failures, 6);
    EXPECT_EQ(DaeStart().signedSteps, 1);
    // It stays on for the rest of the process, whatever the options of later calls.
    y[0] = 0.0;
    EXPECT_EQ(start.Run(0.0, y, yp, nullptr, 0, 1), 0);
    EXPECT_EQ(DaeStart().signedSteps, 1);
}

// The options and the evaluate-on-copy switch of the first call hold for the process.
TEST_F(ConsistentStart, TheFirstCallsOptionsAndCopyModeStay) {
    const DaeModel m = RobertsonModel();
    Make(m);
    Reals y(3), yp(3);
    m.start(0.0, y.data(), yp.data());
    std::vector<int> marks = AlgebraicMarks(m);
    Start start(s, 3, 2);
    int result = -1;
    double t = 0.0;
    myaini(s, start.J, &start.nd, &t, y.data(), yp.data(), &start.n, start.rwork.data(), start.iwork.data(),
           &start.tol, start.rtol.data(), start.atol.data(), &start.span, start.steps, marks.data(), &start.failures,
           &start.discontinuities, 2 | 1, &result, 1, 0);
    EXPECT_EQ(result, 0);
    myaini(s, start.J, &start.nd, &t, y.data(), yp.data(), &start.n, start.rwork.data(), start.iwork.data(),
           &start.tol, start.rtol.data(), start.atol.data(), &start.span, start.steps, marks.data(), &start.failures,
           &start.discontinuities, 4, &result, 0, 1);
    EXPECT_EQ(DaeStart().diagnose, 1);
    EXPECT_EQ(DaeStart().lockNonPropagating, 1);
    EXPECT_EQ(DaeStart().signedSteps, 0);
    EXPECT_EQ(EvalfuncCopyMode(), 1);
}

// Without its algebraic mark, z's value stays locked; its derivative comes from one
// implicit Euler step over a thousandth of the run.
TEST_F(ConsistentStart, AlgebraicDerivativesComeFromAnEulerStep) {
    const DaeModel m = RankDeficientModel();
    Make(m);
    Reals y(3), yp(3, 0.0);
    m.start(0.0, y.data(), yp.data());
    yp[2] = 0.0;
    Start start(s, 3, 2);
    start.span = 1e-3;
    EXPECT_EQ(start.Run(0.0, y, yp, nullptr), 0);
    EXPECT_NEAR(yp[0], y[2] - y[0], 1e-9);
    EXPECT_NEAR(yp[1], y[0] - y[1], 1e-9);
    EXPECT_NEAR(yp[2], y[0] - y[1], 1e-5);  // z = x2, so z' = x1 - x2
    EXPECT_GE(start.iwork[12], 1);
}

// A small problem, then a larger one, through the arrays the first call sized.
TEST_F(ConsistentStart, ALargerLaterProblemGrowsTheSavedArrays) {
    const DaeModel small = RobertsonModel();
    Make(small);
    {
        Reals y(3), yp(3);
        small.start(0.0, y.data(), yp.data());
        std::vector<int> marks = AlgebraicMarks(small);
        Start start(s, 3, 2);
        ASSERT_EQ(start.Run(0.0, y, yp, marks.data()), 0);
        OurDassl d(s, 3, 1e-6, 1e-8);
        d.y = y;
        d.yp = yp;
        ASSERT_EQ(d.Call(0.1), 3);
    }
    TearDown();
    const DaeModel large = HeatModel(60);
    Make(large);
    Reals y(60), yp(60);
    large.start(0.0, y.data(), yp.data());
    y[58] = 0.5;
    std::vector<int> marks = AlgebraicMarks(large);
    Start start(s, 60, 58);
    ASSERT_EQ(start.Run(0.0, y, yp, marks.data(), 0, 1), 0);
    EXPECT_NEAR(y[58], 0.0, 1e-10);
    OurDassl d(s, 60, 1e-6, 1e-8);
    d.y = y;
    d.yp = yp;
    ASSERT_EQ(d.Call(0.1), 3);
}

// The first, second, third ... allocation of a consistent start, then of an integration,
// fails in turn: each failure stops the run with the message and its tag, nothing leaks, and
// the next try goes on from there. The exceptions are the linearisation's work behind the
// solvability check: without its Jacobians the start goes on with matrices of its own, and
// without its extrapolation table a column keeps its first difference.
TEST_F(ConsistentStart, EachAllocationFailureIsReportedWithItsTag) {
    const DaeModel m = ThermalChainModel(9);
    Make(m);
    std::vector<int> marks = AlgebraicMarks(m);
    std::set<std::string> tags;
    int withoutJacobians = 0;
    for (const bool integration : {false, true}) {
        bool injected = true;
        for (int attempt = 0; injected && attempt < 5000; ++attempt) {
            Reals y(m.n), yp(m.n);
            m.start(0.0, y.data(), yp.data());
            Start start(s, m.n, m.nd);
            OurDassl d(s, m.n, 1e-6, 1e-8);
            d.y = y;
            d.yp = yp;
            CaptureOutput();
            VexFailAllocationAfter(attempt);
            const long before = VexAllocationCount();
            const int guard = VexGuard(s, [&] {
                if (integration)
                    d.Call(1.0);
                else
                    start.Run(0.0, y, yp, marks.data(), 0, 1);
            });
            injected = VexAllocationCount() - before > attempt;
            VexFailAllocationAfter(-1);
            const std::string& err = Captured().err;
            if (guard == 0) {
                if (err.find("\n\nCan't malloc storage for linear analysis array\n\n") != std::string::npos)
                    ++withoutJacobians;
                continue;
            }
            const std::size_t at = err.find("Could not allocate storage in ");
            ASSERT_NE(at, std::string::npos) << err;
            const std::size_t begin = at + std::strlen("Could not allocate storage in ");
            tags.insert(err.substr(begin, err.find('\n', begin) - begin));
        }
        EXPECT_FALSE(injected) << "more allocations than tries";
    }
    EXPECT_GT(withoutJacobians, 0);
    for (const char* tag : {"myaini", "ddassl", "ddajac"}) EXPECT_EQ(tags.count(tag), 1u) << tag;
}

// The Newton matrix's own arrays come after a solvability check, whose absorbed failures
// would let them be made: their failures are placed right after a check, whose allocations
// are counted first (the check's Jacobians do not depend on the kinds).
TEST_F(ConsistentStart, TheNewtonMatrixsAllocationFailuresAreReportedWithTheirTags) {
    const DaeModel m = ThermalChainModel(9);
    Make(m);
    std::vector<int> marks = AlgebraicMarks(m);
    Reals y(m.n), yp(m.n);
    auto spoiled = [&] {
        m.start(0.0, y.data(), yp.data());
        for (int i = m.nd; i < m.n; ++i) y[i] = 25.0;
    };
    Start start(s, m.n, m.nd);
    // A start served by the check's matrix makes the start's own arrays, not the Newton
    // matrix's.
    spoiled();
    ASSERT_EQ(start.Run(0.0, y, yp, marks.data(), 0, 1), 0);
    ASSERT_EQ(DaeUnknownResidualCalls(), 0);
    // The enabled-states table the columns ask is made on first use.
    ASSERT_NE(InitializeEnableStatesIfNecessary(), nullptr);
    Reals delta(m.n), d(m.n);
    std::vector<int> kinds(m.n, kSolveDerivative);
    DaeStart().x = -1.0;
    const long before = VexAllocationCount();
    CheckSolvability(s, start.J, m.n, m.nd, 0.0, y.data(), yp.data(), delta.data(), kinds.data(), d.data(),
                     marks.data());
    const long perCheck = VexAllocationCount() - before;
    FailTheFirstOuterIteration(s);
    // The column, then (the column made) the per-unknown buffer.
    const char* tags[] = {"myjac", "GetColumnOfJac"};
    for (int k = 0; k < 2; ++k) {
        const char* tag = tags[k];
        spoiled();
        g_panicked = false;
        CaptureOutput();
        VexFailAllocationAfter(perCheck + k);
        const int guard = VexGuard(s, [&] { start.Run(0.0, y, yp, marks.data(), 0, 1); });
        VexFailAllocationAfter(-1);
        EXPECT_NE(guard, 0) << tag;
        EXPECT_NE(Captured().err.find(std::string("Could not allocate storage in ") + tag + "\n"), std::string::npos)
            << Captured().err;
    }
    // And with both made, the start goes through.
    spoiled();
    g_panicked = false;
    EXPECT_EQ(start.Run(0.0, y, yp, marks.data(), 0, 1), 0);
    EXPECT_GT(DaeUnknownResidualCalls(), 0);
}

}  // namespace
