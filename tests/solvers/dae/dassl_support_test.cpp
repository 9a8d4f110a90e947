// The DASSL vector routines against the published ones of Debian's octave, the iteration
// matrix's increments and columns, the residual wrapper's evaluate-on-copy mode.
#include "solvers/dae/dassl_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/state_copy.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/current_system.h"
#include "support/dae_models.h"
#include "support/dassl_reference.h"

namespace {

using Reals = std::vector<double>;

std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

#define SKIP_WITHOUT_OCTAVE()                                           \
    do {                                                                \
        if (!OctaveDassl().available) GTEST_SKIP() << OctaveDassl().reason; \
    } while (0)

Reals Random(int n, unsigned seed, double lo, double hi) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(lo, hi);
    Reals v(n);
    for (double& x : v) x = dist(gen);
    return v;
}

TEST(DasslVectors, InterpolationAndWeightsAreBitIdenticalToThePublishedOnes) {
    SKIP_WITHOUT_OCTAVE();
    const DasslReference& ref = OctaveDassl();
    int neq = 7;
    for (int kold = 0; kold <= 5; ++kold)
        for (unsigned seed = 1; seed <= 5; ++seed) {
            Reals phi = Random(neq * 6, seed * 31 + kold, -3.0, 3.0);
            Reals psi = Random(6, seed * 7 + kold, 0.01, 0.2);
            std::sort(psi.begin(), psi.end());  // psi(j) grows with j, as a step history has it
            double x = 1.5;
            for (double xout : {1.5, 1.49, 1.4137, 1.3, 1.55}) {
                Reals y(neq), yp(neq), yr(neq), ypr(neq);
                DasslInterpolate(x, xout, y.data(), yp.data(), neq, kold, phi.data(), psi.data());
                int k = kold;
                ref.ddatrp(&x, &xout, yr.data(), ypr.data(), &neq, &k, phi.data(), psi.data());
                for (int i = 0; i < neq; ++i) {
                    ASSERT_EQ(Bits(y[i]), Bits(yr[i])) << "kold " << kold << " xout " << xout << " i " << i;
                    ASSERT_EQ(Bits(yp[i]), Bits(ypr[i])) << "kold " << kold << " xout " << xout << " i " << i;
                }
            }
        }
    for (unsigned seed = 1; seed <= 10; ++seed) {
        Reals rtol = Random(neq, seed, 0.0, 1e-3), atol = Random(neq, seed + 50, 0.0, 1e-6);
        Reals v = Random(neq, seed + 100, -1e3, 1e3), wt(neq), wr(neq);
        rtol[seed % neq] = 0.0;
        int iwt = 1;
        DasslWeights(neq, rtol.data(), atol.data(), v.data(), wt.data());
        ref.ddawts(&neq, &iwt, rtol.data(), atol.data(), v.data(), wr.data(), nullptr, nullptr);
        for (int i = 0; i < neq; ++i) ASSERT_EQ(Bits(wt[i]), Bits(wr[i])) << i;
    }
}

TEST(DasslVectors, NormAgreesWithThePublishedScaledNorm) {
    SKIP_WITHOUT_OCTAVE();
    const DasslReference& ref = OctaveDassl();
    for (int n : {1, 2, 7, 40})
        for (unsigned seed = 1; seed <= 20; ++seed) {
            // Components over many magnitudes, where the published scaling matters most.
            Reals v = Random(n, seed, -1.0, 1.0), w = Random(n, seed + 9, 0.5, 2.0);
            std::mt19937 gen(seed);
            for (double& x : v) x *= std::pow(10.0, static_cast<int>(gen() % 30) - 15);
            const double ours = DasslNorm(n, v.data(), w.data());
            const double theirs = ref.ddanrm(&n, v.data(), w.data(), nullptr, nullptr);
            ASSERT_NEAR(ours, theirs, 1e-15 * theirs) << n << " " << seed;
        }
}

TEST(DasslVectors, NormsOverNothingAndExclusions) {
    Reals v = {3.0, -4.0, 12.0}, w = {1.0, 1.0, 2.0};
    EXPECT_EQ(DasslNorm(0, v.data(), w.data()), 0.0);
    EXPECT_DOUBLE_EQ(DasslNorm(3, v.data(), w.data()), std::sqrt((9.0 + 16.0 + 36.0) / 3.0));
    int none[3] = {0, 0, 0}, middle[3] = {0, 1, 0}, all[3] = {1, 1, 1};
    EXPECT_DOUBLE_EQ(DasslNormExcluding(3, v.data(), w.data(), none), DasslNorm(3, v.data(), w.data()));
    EXPECT_DOUBLE_EQ(DasslNormExcluding(3, v.data(), w.data(), middle), std::sqrt((9.0 + 36.0) / 2.0));
    EXPECT_EQ(DasslNormExcluding(3, v.data(), w.data(), all), 0.0);
    EXPECT_EQ(DasslNormExcluding(0, v.data(), w.data(), none), 0.0);
}

TEST(DasslVectors, MaxWeightedIndexTakesTheFirstLargestProduct) {
    struct Case {
        Reals v, w;
        int index;
    };
    const Case cases[] = {
        {{0.0, 0.0, 0.0}, {1.0, 2.0, 3.0}, 1},        // all products zero
        {{1.0, -2.0, 2.0}, {1.0, 1.0, 1.0}, 2},       // a tie: the smaller index
        {{4.0, 1.0}, {0.25, 2.0}, 2},                 // a product, not a quotient
        {{-5.0, 1.0, 4.9}, {1.0, 1.0, 1.0}, 1},
    };
    for (const Case& c : cases) {
        int n = static_cast<int>(c.v.size()), index = -1;
        MaxWeightedIndex(&n, const_cast<double*>(c.v.data()), const_cast<double*>(c.w.data()), &index);
        EXPECT_EQ(index, c.index);
    }
    Reals v = {1.0, 2.0};
    int n = 2, index = -1;
    DasslInterpolate(0.0, 0.0, v.data(), v.data(), 0, 0, v.data(), v.data());  // neq 0 touches nothing
    MaxWeightedIndex(&n, v.data(), v.data(), &index);
    EXPECT_EQ(index, 2);
}

// One unknown with F = y^2: the column is (y + del)^2 - y^2 over del, so at y = 0 it is the
// increment itself, and elsewhere 2y + del.
void SquareResidual(GlobalSystem*, double, double* y, double*, double* delta, int*) { delta[0] = y[0] * y[0]; }
void SquareReference(double*, double* y, double*, double* delta, int*, double*, int*) { delta[0] = y[0] * y[0]; }

class DasslJacobian : public CurrentSystemTest {};

TEST_F(DasslJacobian, IncrementsEqualThePublishedOnes) {
    SKIP_WITHOUT_OCTAVE();
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = SquareResidual;
    const DasslReference& ref = OctaveDassl();
    SparseMatrix* pd = GetSparseMatrixPtr(1, 1, 0);
    struct Case {
        double y, yp, h, wt;
    };
    // h * y' negative gives a negative increment even when it is not the largest magnitude;
    // a zero h * y' gives a positive one.
    const Case cases[] = {
        {0.0, 2.0, 0.01, 1e-3}, {0.0, -2.0, 0.01, 1e-3}, {0.0, -1e-3, 0.01, 0.5}, {0.0, 0.0, 0.01, 0.25},
        {0.0, 3.0, -0.01, 1e-6}, {1.5, -2.0, 0.1, 1e-4}, {-2.0, 1e3, 1e-2, 1e-4}, {1e-300, 0.0, 1.0, 1e-300},
    };
    for (const Case& c : cases) {
        int neq = 1, ier = -1, ierRef = -1, ires = 0, ntemp = 2;
        double x = 0.3, cj = 1.0 / c.h, h = c.h, wt = c.wt, uround = dmacheps();
        double y = c.y, yp = c.yp, delta = y * y, e = 0.0;
        int iwm[40] = {};
        iwm[3] = 2;
        double wm[8] = {};
        ddajac(s, pd, &neq, &x, &y, &yp, &delta, &cj, &h, &ier, &wt, &e, wm, iwm, &uround, &ntemp);
        double yr = c.y, ypr = c.yp, er = 0.0, wmr[8] = {};
        int iwmr[40] = {};
        iwmr[3] = 2;
        ref.ddajac(&neq, &x, &yr, &ypr, &delta, &cj, &h, &ierRef, &wt, &er, wmr, iwmr, SquareReference, &ires, &uround,
                   nullptr, nullptr, nullptr, &ntemp);
        EXPECT_EQ(ier, ierRef);
        EXPECT_EQ(Bits(pd->denseValues[0]), Bits(wmr[0])) << c.y << " " << c.yp << " " << c.h << " " << c.wt;
        EXPECT_EQ(Bits(y), Bits(c.y));
        EXPECT_EQ(Bits(yp), Bits(c.yp));
    }
    FreeSparseMatrix(pd);
}

// A zero magnitude would divide by a zero increment (the published code does): it is taken
// as 1. A step times derivative of -0.0 counts as positive, as libf2c's sign transfer has it.
TEST_F(DasslJacobian, ZeroIncrementsAndSignedZeros) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = SquareResidual;
    SparseMatrix* pd = GetSparseMatrixPtr(1, 1, 0);
    struct Case {
        double yp, wt, column;
    };
    const double squr = std::sqrt(dmacheps());
    const Case cases[] = {{0.0, 0.0, 1.0}, {-0.0, 0.0, 1.0}, {-0.0, 0.25, squr * 0.25}};
    for (const Case& c : cases) {
        int neq = 1, ier = -1, ntemp = 2, iwm[40] = {};
        iwm[3] = 2;
        double x = 0.0, cj = 10.0, h = 0.1, wt = c.wt, uround = dmacheps(), y = 0.0, yp = c.yp, delta = 0.0, e = 0.0;
        ddajac(s, pd, &neq, &x, &y, &yp, &delta, &cj, &h, &ier, &wt, &e, nullptr, iwm, &uround, &ntemp);
        EXPECT_EQ(ier, 0);
        EXPECT_DOUBLE_EQ(pd->denseValues[0], c.column);
    }
    FreeSparseMatrix(pd);
}

// G = dF/dy + cj dF/dy' of the heat model, which is linear: exact up to the differences'
// rounding.
std::vector<double> HeatIterationMatrix(int n, double cj) {
    std::vector<double> g(std::size_t(n) * n, 0.0);
    const double c = double(n - 1) * double(n - 1);
    auto at = [&](int r, int col) -> double& { return g[std::size_t(col) * n + r]; };
    for (int r = 0; r < n - 2; ++r) {
        const int p = r + 1;
        auto unknown = [&](int q) { return q == 0 ? n - 2 : q == n - 1 ? n - 1 : q - 1; };
        at(r, unknown(p - 1)) += c;
        at(r, unknown(p)) += -2.0 * c;
        at(r, unknown(p + 1)) += c;
        at(r, r) -= cj;
    }
    at(n - 2, n - 2) = -1.0;
    at(n - 1, n - 1) = -1.0;
    return g;
}

// The factored matrix applied through DasslSolve must invert the analytic one.
void ExpectInverts(SparseMatrix* pd, int* iwm, const std::vector<double>& g, int n) {
    const Reals b = Random(n, 5, -1.0, 1.0);
    Reals x = b;
    DasslSolve(pd, &n, x.data(), iwm);
    for (int r = 0; r < n; ++r) {
        double sum = 0.0, scale = 0.0;
        for (int col = 0; col < n; ++col) {
            sum += g[std::size_t(col) * n + r] * x[col];
            scale += std::fabs(g[std::size_t(col) * n + r] * x[col]);
        }
        EXPECT_NEAR(sum, b[r], 1e-6 * scale + 1e-12) << "row " << r;
    }
}

void HeatColumns(GlobalSystem* s, int n, int storage, int* iwm, SparseMatrix** out) {
    const DaeModel m = HeatModel(n);
    InstallDaeModel(s, m);
    Reals y(n), yp(n), delta(n), wt(n, 1e-6), e(n);
    m.start(0.25, y.data(), yp.data());
    DaeResidual(m, 0.25, y.data(), yp.data(), delta.data());
    SparseMatrix* pd = GetSparseMatrixPtr(n, n, storage);
    int neq = n, ier = -1, ntemp = 1;
    double x = 0.25, h = 1e-3, cj = 1.0 / h, uround = dmacheps();
    const Reals y0 = y, yp0 = yp;
    ddajac(s, pd, &neq, &x, y.data(), yp.data(), delta.data(), &cj, &h, &ier, wt.data(), e.data(), nullptr, iwm,
           &uround, &ntemp);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(y, y0);
    EXPECT_EQ(yp, yp0);
    *out = pd;
}

// Per-unknown columns, dense and sparse; the full-evaluation twin of this test runs in a
// process of its own, since the choice is fixed by the first matrix of the process.
TEST_F(DasslJacobian, PerUnknownColumnsFormTheIterationMatrix) {
    const int n = 20;
    MakeCurrent(n - 2, 1, n, 0);
    SetRunType(kRunDynamic);
    for (int storage : {0, 1}) {
        int iwm[40] = {};
        iwm[3] = 2;
        SparseMatrix* pd = nullptr;
        HeatColumns(s, n, storage, iwm, &pd);
        EXPECT_EQ(DaeResidualCalls(), 0);
        EXPECT_EQ(DaeUnknownResidualCalls(), n);
        ExpectInverts(pd, iwm, HeatIterationMatrix(n, 1e3), n);
        FreeSparseMatrix(pd);
    }
}

// A first matrix of at most three unknowns fixes full evaluations for the process: a later,
// larger problem's columns come from full evaluations too.
TEST_F(DasslJacobian, ASmallFirstProblemKeepsFullEvaluationsForTheProcess) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = SquareResidual;
    {
        SparseMatrix* pd = GetSparseMatrixPtr(1, 1, 0);
        int neq = 1, ier = -1, ntemp = 2, iwm[40] = {};
        iwm[3] = 2;
        double x = 0.0, cj = 10.0, h = 0.1, wt = 1e-3, uround = dmacheps(), y = 1.0, yp = 0.0, delta = 1.0, e = 0.0;
        ddajac(s, pd, &neq, &x, &y, &yp, &delta, &cj, &h, &ier, &wt, &e, nullptr, iwm, &uround, &ntemp);
        FreeSparseMatrix(pd);
    }
    TearDown();
    const int n = 20;
    MakeCurrent(n - 2, 1, n, 0);
    SetRunType(kRunDynamic);
    int iwm[40] = {};
    iwm[3] = 2;
    SparseMatrix* pd = nullptr;
    HeatColumns(s, n, 0, iwm, &pd);
    EXPECT_EQ(DaeResidualCalls(), n);
    EXPECT_EQ(DaeUnknownResidualCalls(), 0);
    ExpectInverts(pd, iwm, HeatIterationMatrix(n, 1e3), n);
    FreeSparseMatrix(pd);
}

TEST_F(DasslJacobian, FullEvaluationColumnsFormTheSameMatrix) {
    const int n = 20;
    MakeCurrent(n - 2, 1, n, 0);
    SetRunType(kRunDynamic | kRunFullJacobian);
    ASSERT_EQ(IsFullJacobianEval(), 1);
    int iwm[40] = {};
    iwm[3] = 2;
    SparseMatrix* pd = nullptr;
    HeatColumns(s, n, 0, iwm, &pd);
    EXPECT_EQ(DaeResidualCalls(), n);
    EXPECT_EQ(DaeUnknownResidualCalls(), 0);
    ExpectInverts(pd, iwm, HeatIterationMatrix(n, 1e3), n);
    FreeSparseMatrix(pd);
}

// A nonlinear tridiagonal problem: F_i = u_{i-1} - 2 u_i + u_{i+1} + sin(u_i) - u_i'.
constexpr int kBandN = 15;
void BandResidual(GlobalSystem*, double, double* y, double* yp, double* delta, int*) {
    for (int i = 0; i < kBandN; ++i) {
        const double left = i > 0 ? y[i - 1] : 0.0, right = i < kBandN - 1 ? y[i + 1] : 0.0;
        delta[i] = left - 2.0 * y[i] + right + std::sin(y[i]) - yp[i];
    }
}

// Columns perturbed in groups of ml + mu + 1 and stored in band form solve as the dense
// matrix does.
TEST_F(DasslJacobian, BandedColumnsSolveAsTheDenseOnes) {
    const int n = kBandN;
    MakeCurrent(n, 1, n, 0);
    SetRunType(kRunDynamic);
    s->residual = BandResidual;
    s->residualForUnknown = nullptr;  // dense columns then come from full evaluations
    Reals y = Random(n, 3, -1.0, 1.0), yp = Random(n, 4, -1.0, 1.0), delta(n), wt(n, 1e-4), e(n);
    int flag = 1;
    BandResidual(s, 0.0, y.data(), yp.data(), delta.data(), &flag);
    double x = 0.0, h = 0.01, cj = 1.0 / h, uround = dmacheps();
    const Reals b = Random(n, 9, -1.0, 1.0);
    // Dense.
    SparseMatrix* pd = GetSparseMatrixPtr(n, n, 0);
    int neq = n, ier = -1, ntemp = 1, iwmDense[40] = {};
    iwmDense[3] = 2;
    ddajac(s, pd, &neq, &x, y.data(), yp.data(), delta.data(), &cj, &h, &ier, wt.data(), e.data(), nullptr,
           iwmDense, &uround, &ntemp);
    ASSERT_EQ(ier, 0);
    Reals dense = b;
    DasslSolve(pd, &neq, dense.data(), iwmDense);
    // Banded, ml = mu = 1.
    const int ml = 1, mu = 1, lenpd = (2 * ml + mu + 1) * n;
    std::vector<double> wm(lenpd + 2 * (n / (ml + mu + 1)) + 2, 0.0);
    int iwm[60] = {};
    iwm[0] = ml;
    iwm[1] = mu;
    iwm[3] = 5;
    ntemp = lenpd + 1;
    const long before = GetJacobianCount(s);
    ddajac(s, nullptr, &neq, &x, y.data(), yp.data(), delta.data(), &cj, &h, &ier, wt.data(), e.data(), wm.data(), iwm,
           &uround, &ntemp);
    ASSERT_EQ(ier, 0);
    EXPECT_EQ(GetJacobianCount(s), before + 1);
    Reals banded = b;
    DasslSolve(nullptr, &neq, banded.data(), iwm);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(banded[i], dense[i], 1e-9 * (1.0 + std::fabs(dense[i]))) << i;
    FreeSparseMatrix(pd);
}

TEST_F(DasslJacobian, UserJacobianTypesStopTheRun) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = SquareResidual;
    for (int mtype : {1, 4, 7}) {
        int neq = 1, ier = 0, ntemp = 1, iwm[40] = {};
        iwm[3] = mtype;
        double x = 0, cj = 1, h = 1, wt = 1, uround = dmacheps(), y = 1, yp = 0, delta = 1, e = 0;
        SparseMatrix* pd = GetSparseMatrixPtr(1, 1, 0);
        CaptureOutput();
        EXPECT_EQ(VexGuard(s, [&] {
                      ddajac(s, pd, &neq, &x, &y, &yp, &delta, &cj, &h, &ier, &wt, &e, nullptr, iwm, &uround, &ntemp);
                  }),
                  kGuardStopped);
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Captured().all, "");
        EXPECT_EQ(IsJacobianInProgress(), 0);
        FreeSparseMatrix(pd);
    }
}

// ---- the residual wrapper -------------------------------------------------------------

int g_lastFlag = -1;
double g_seenY = 0.0;
int g_changeStates = 0;

void CopyProbeResidual(GlobalSystem* system, double, double* y, double*, double* delta, int* flag) {
    g_lastFlag = *flag;
    g_seenY = y[0];
    y[0] += 100.0;  // a model that writes its states back at an accepted point
    delta[0] = 1.0;
    delta[1] = 2.0;
    if (*flag == 0 && g_changeStates) system->statesChanged = 1;
}

class Evalfunc : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(2, 1, 2, 0);
        SetRunType(kRunDynamic);
        s->residual = CopyProbeResidual;
    }
    int Call(int flag) {
        double y[2] = {1.5, 2.5}, yp[2] = {0.0, 0.0}, delta[2] = {};
        evalfunc(s, 0.5, y, yp, delta, &flag);
        last[0] = y[0];
        return flag;
    }
    double last[1] = {};
};

TEST_F(Evalfunc, WithoutCopyModeEvaluatesAsAsked) {
    SetEvalfuncSettings(0, 2);
    SetEvalfuncSettings(1, 2);  // the first setting of the process holds
    EXPECT_EQ(EvalfuncCopyMode(), 0);
    for (int flag : {0, 1, 2, 5}) {
        g_changeStates = 1;
        EXPECT_EQ(Call(flag), flag);
        EXPECT_EQ(g_lastFlag, flag);
        EXPECT_EQ(last[0], 101.5);  // evaluated on y itself
    }
}

TEST_F(Evalfunc, CopyModeEvaluatesAnAcceptedPointOnACopy) {
    SetEvalfuncSettings(1, 2);
    EXPECT_EQ(EvalfuncCopyMode(), 1);
    struct Case {
        int flag, statesChange, result, seenFlag;
        double y;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 1.5},    // an ordinary evaluation becomes an accepted point on the copy
        {1, 1, 1, 0, 1.5},    // and stays 1 even when states changed
        {2, 0, 2, 0, 1.5},    // a check without a change finds nothing
        {2, 1, 3, 0, 1.5},    // a check whose accepted point changed states reports 3
        {0, 1, 0, 0, 101.5},  // accepted points and linearisation go through unchanged
        {5, 0, 5, 5, 101.5},
    };
    for (const Case& c : cases) {
        g_changeStates = c.statesChange;
        s->statesChanged = 1;  // cleared before the copy's evaluation
        EXPECT_EQ(Call(c.flag), c.result) << c.flag << " " << c.statesChange;
        EXPECT_EQ(g_lastFlag, c.seenFlag);
        EXPECT_EQ(g_seenY, 1.5);
        EXPECT_EQ(last[0], c.y);
    }
}

TEST_F(Evalfunc, CopyBufferFollowsTheLatestCount) {
    SetEvalfuncSettings(1, 1);
    SetEvalfuncSettings(0, 40);  // a later, larger problem: the copy must hold all of it
    std::vector<double> y(40, 3.0), yp(40, 0.0), delta(40);
    int flag = 1;
    evalfunc(s, 0.0, y.data(), yp.data(), delta.data(), &flag);
    EXPECT_EQ(y[0], 3.0);
    VexFailAllocationAfter(0);
    SetEvalfuncSettings(1, 4000);
    CaptureOutput();
    EXPECT_EQ(VexGuard(s, [&] { evalfunc(s, 0.0, y.data(), yp.data(), delta.data(), &flag); }), kGuardStopped);
    VexFailAllocationAfter(-1);
    EXPECT_NE(Captured().err.find("Could not allocate storage in evalfunc"), std::string::npos);
}

}  // namespace
