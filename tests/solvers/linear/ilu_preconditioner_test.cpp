// The incomplete-LU preconditioner: its set-up check, the finite-difference Jacobian by
// column groups against a dense one, and the whole build and solve against the same
// pipeline run with Debian's sparse kit on the same Jacobian.
#include "solvers/linear/ilu_preconditioner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "solvers/linear/sparse_kit.h"
#include "support/current_system.h"
#include "support/sparskit_reference.h"

namespace {

using Ints = std::vector<int>;
using Reals = std::vector<double>;

// --- Residuals of the tests, through the system's residual slot ---------------------

// A 2-D heat DAE on an m x m grid: interior points y' = Laplacian(y) - 0.1 y^3, boundary
// points algebraic (y = 0 there).
int gGrid = 0;
// Counts every call into the test residuals; Make and the per-call loops reset it, so a test can
// check exactly how many residual evaluations a Jacobian cost.
int gResidualCalls = 0;

// Point (i, j) sits at k = i + j*m, so k±1 are the horizontal neighbours and k±m the vertical
// ones; c = (m-1)^2 is one over the squared grid spacing, e.g. 36 for m = 7. The system pointer is
// ignored, which lets the set-up code call it with nullptr.
void HeatResidual(GlobalSystem*, double, double* y, double* yp, double* r, int* flag) {
    ++gResidualCalls;
    // Every caller, DJCAL included, must hand the residual a flag of 1.
    EXPECT_EQ(*flag, 1);
    const int m = gGrid;
    const double c = (m - 1.0) * (m - 1.0);
    for (int j = 0; j < m; ++j) {
        for (int i = 0; i < m; ++i) {
            const int k = i + j * m;
            // Boundary rows are r = y with no y' term, so their Jacobian row is a plain 1 on the
            // diagonal with no cj added.
            if (i == 0 || j == 0 || i == m - 1 || j == m - 1) {
                r[k] = y[k];
                continue;
            }
            const double lap = c * (y[k - 1] + y[k + 1] + y[k - m] + y[k + m] - 4.0 * y[k]);
            // Differentiating gives 4c + 0.3 y_k^2 on the diagonal, -c for each neighbour and 1
            // for y'_k; the last term becomes cj in the iteration matrix.
            r[k] = yp[k] - lap + 0.1 * y[k] * y[k] * y[k];
        }
    }
}

// The iteration matrix of the heat DAE, dense row-major.
Reals HeatIterationMatrix(const Reals& y, double cj) {
    // Builds dF/dy + cj dF/dy' by hand from the formulas of HeatResidual, as the exact matrix the
    // difference quotients are checked against; it reads gGrid, so HeatProblem must have run
    // first.
    const int m = gGrid, n = m * m;
    const double c = (m - 1.0) * (m - 1.0);
    Reals J(static_cast<std::size_t>(n) * n, 0.0);
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i) {
            const int k = i + j * m;
            if (i == 0 || j == 0 || i == m - 1 || j == m - 1) {
                J[k * n + k] = 1.0;
                continue;
            }
            J[k * n + k] = cj + 4.0 * c + 0.3 * y[k] * y[k];
            // An interior point next to the boundary still gets -c in its boundary neighbour's
            // column, although that column's own row is the identity.
            for (int nb : {k - 1, k + 1, k - m, k + m}) J[k * n + nb] = -c;
        }
    return J;
}

// Tridiagonal with a row that ignores its right neighbour (an exactly zero quotient) and,
// when asked, a row that is NaN once its left neighbour moves.
bool gNanRow = false;
// Row i has 2 (+cj) on the diagonal, -1 on the left and -0.5 on the right, except 0-based row 2,
// whose right coefficient is 0, so its quotient in column 4 (1-based) is exactly zero. It reads
// unknownCount, so it needs a real system pointer.
void TridiagonalResidual(GlobalSystem* system, double, double* y, double* yp, double* r, int*) {
    ++gResidualCalls;
    const int n = system->unknownCount;
    for (int i = 0; i < n; ++i) {
        const double left = i > 0 ? y[i - 1] : 0.0;
        const double right = i + 1 < n ? y[i + 1] : 0.0;
        r[i] = yp[i] + 2.0 * y[i] - left - (i == 2 ? 0.0 : 0.5 * right);
    }
    // With y[3] set to exactly 1.0 the base residual stays finite, and only the groups that
    // perturb y[3] make r[4] NaN; this puts a NaN quotient at entry (5,4) alone.
    if (gNanRow && n > 4 && y[3] != 1.0) r[4] = std::numeric_limits<double>::quiet_NaN();
}

// Row 3 (1-based) does not depend on anything.
void ConstantRowResidual(GlobalSystem* system, double t, double* y, double* yp, double* r, int* flag) {
    // Every quotient in row 3 (1-based) becomes exactly zero, leaving that row empty in the
    // Jacobian.
    TridiagonalResidual(system, t, y, yp, r, flag);
    r[2] = 5.0;
}

// --- Work arrays laid out as the system sets them up ---------------------------------

struct Problem {
    int n = 0;
    // savr holds the residual at (y, y') that every difference quotient subtracts; wk is the work
    // vector the preconditioner may overwrite with column-scale factors.
    Reals y, yp, rewt, savr, wk;
    // cj equals 1/h here (1e3 and 1e-3).
    double t = 0.5, h = 1e-3, cj = 1e3;
};

Problem HeatProblem(int m) {
    // Sets gGrid as a side effect, and HeatResidual and HeatIterationMatrix both read it, so this
    // must run before either of them for a grid size.
    gGrid = m;
    Problem p;
    p.n = m * m;
    p.y.resize(p.n);
    p.yp.resize(p.n);
    p.rewt.resize(p.n);
    for (int k = 0; k < p.n; ++k) {
        const int i = k % m, j = k / m;
        const bool boundary = i == 0 || j == 0 || i == m - 1 || j == m - 1;
        // Boundary values are zero, which makes their residual r = y vanish at the base point.
        p.y[k] = boundary ? 0.0 : std::sin(3.0 * i / m) * std::cos(2.0 * j / m) + 0.01 * k;
        p.yp[k] = boundary ? 0.0 : -0.5 * p.y[k] + 0.001 * (k % 7);
        // Every third weight far smaller: its column, scaled by the weight, dwarfs the others
        // and makes ILUTP pivot.
        p.rewt[k] = 1.0 / (1e-3 * std::fabs(p.y[k]) + 1e-3) / (k % 3 == 0 ? 1e4 : 1.0);
    }
    p.savr.resize(p.n);
    p.wk.assign(p.n, 0.0);
    int flag = 1;
    // The base residual is computed once here, and DJCAL and DenseDifferenceJacobian only
    // difference against it, so neither of them spends a residual call on the base point.
    HeatResidual(nullptr, p.t, p.y.data(), p.yp.data(), p.savr.data(), &flag);
    return p;
}

struct Settings {
    // IPAR and RPAR are used 1-based throughout, so position k is index k - 1.
    Ints ipar = Ints(30, 0);
    Reals rpar = Reals(4, 0.0);
    int lwp = 0, liwp = 0;
};

// What the DAE drivers hand the preconditioner for n equations.
Settings SystemSettings(int n) {
    Settings s;
    // Only ipar, rpar, iwork and the two lengths are read back; the options routine fills
    // everything else.
    int info[20];
    std::vector<int> iwork(40 + n, 0);
    Reals rwork(60, 0.0);
    int lrw = 0, liw = 0;
    SetIterativeSolverOptions(s.ipar.data(), s.rpar.data(), info, iwork.data(), rwork.data(), &lrw, &liw, n);
    // The options routine reports the minimum real and integer preconditioner lengths in IWORK(27)
    // and IWORK(28).
    s.lwp = iwork[27 - 1];
    s.liwp = iwork[28 - 1];
    return s;
}

// One column at a time, with the increment of the grouped differences; row-major.
Reals DenseDifferenceJacobian(const Problem& p) {
    // Perturbs one column per residual call, using the same increment rule as the grouped code, so
    // that with the true bandwidths each quotient can be compared bit for bit.
    const int n = p.n;
    const double squr = std::sqrt(std::numeric_limits<double>::epsilon());
    Reals dense(static_cast<std::size_t>(n) * n, 0.0), r(n);
    for (int j = 0; j < n; ++j) {
        Reals y = p.y, yp = p.yp;
        // The increment is sqrt(eps) times the largest of |y_j|, |h y'_j| and 1/rewt_j, with its
        // sign taken from h y'_j.
        double del = squr * std::max({std::fabs(y[j]), std::fabs(p.h * yp[j]), std::fabs(1.0 / p.rewt[j])});
        if (p.h * yp[j] < 0.0) del = -del;
        // Rounds del to the step y actually takes in floating point, so the quotient divides by
        // the true difference.
        del = (y[j] + del) - y[j];
        y[j] += del;
        // y' moves by cj*del, so the quotient approximates dF/dy + cj dF/dy'.
        yp[j] += p.cj * del;
        int flag = 1;
        HeatResidual(nullptr, p.t, y.data(), yp.data(), r.data(), &flag);
        // Multiplying by the reciprocal rounds differently from dividing, and the bitwise
        // comparison needs the same operations as the grouped code.
        for (int i = 0; i < n; ++i) dense[i * n + j] = (r[i] - p.savr[i]) * (1.0 / del);
    }
    return dense;
}

// Comparing bit patterns tells -0.0 from 0.0 and treats identical NaNs as equal, which == would
// not.
std::uint64_t Bits(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Stops at the first mismatch and reports a 1-based index, to match the positions in the routines
// under test.
void ExpectSameBits(const Reals& a, const Reals& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(Bits(a[i]), Bits(b[i])) << what << "(" << i + 1 << ") " << a[i] << " vs " << b[i];
}

class Ilu : public CurrentSystemTest {
protected:
    // The residual goes into the current system s, where DJCAL and ILUJacobian look for it; the
    // counter is reset so each test counts its own calls.
    void Make(int n, ResidualCallback residual) {
        MakeCurrent(0, 1, n, 0);
        s->residual = residual;
        gResidualCalls = 0;
    }
};

}  // namespace

// Each case changes one IPAR or RPAR entry of otherwise valid settings. The code returned is the
// changed position for IPAR(1) to IPAR(11), 12 for IPAR(10) = 1, and 21 or 22 for a negative
// RPAR(1) or RPAR(2). IPAR(5) fails at both 0 and 3.
TEST_F(Ilu, SetupCheckGivesEveryCodeInItsOrder) {
    MakeCurrent(0, 1, 3, 0);
    const int n = 6;
    const Settings base = SystemSettings(n);
    struct Case {
        int position;  // IPAR position changed, 0 for none; -1 and -2 for RPAR(1) and RPAR(2)
        int value;
        int ierr;
    };
    const Case cases[] = {
        {0, 0, 0},    {1, 0, 1},   {2, 0, 2},   {3, 1, 3},  {4, 1, 4},  {5, 0, 5},   {5, 3, 5},
        {6, -1, 6},   {7, 2, 7},   {8, -1, 8},  {9, 3, 9},  {10, 2, 10}, {11, 2, 11}, {10, 1, 12},
        {-1, -1, 21}, {-2, -1, 22},
    };
    for (const Case& c : cases) {
        Settings s = base;
        // A negative position -p maps to RPAR(p), and the int value becomes -1.0 there.
        if (c.position > 0) s.ipar[c.position - 1] = c.value;
        if (c.position < 0) s.rpar[-c.position - 1] = c.value;
        // The outputs are preset to -7, so a routine that never writes ierr fails every case.
        int neq = n, ierr = -7, lwpMin = -7, liwpMin = -7;
        ILUCheckSetup(&neq, &s.lwp, &s.liwp, s.rpar.data(), s.ipar.data(), &ierr, &lwpMin, &liwpMin);
        EXPECT_EQ(ierr, c.ierr) << "IPAR/RPAR position " << c.position << " = " << c.value;
    }
    // Two faults: the first in the order wins.
    {
        Settings s = base;
        // IPAR(9) = 5 alone would give 9 and IPAR(4) = 0 gives 4; getting 4 shows the checks run
        // in position order.
        s.ipar[9 - 1] = 5;
        s.ipar[4 - 1] = 0;
        int neq = n, ierr = 0, lwpMin = 0, liwpMin = 0;
        ILUCheckSetup(&neq, &s.lwp, &s.liwp, s.rpar.data(), s.ipar.data(), &ierr, &lwpMin, &liwpMin);
        EXPECT_EQ(ierr, 4);
    }
    // A negative permutation tolerance matters to ILUTP only; a stop with IPAR(29) set is fine.
    {
        // With method 1 (ILUT) a negative RPAR(2) passes, and IPAR(10) = 1, which gave 12 on its
        // own, is accepted once IPAR(29) is set.
        Settings s = base;
        s.ipar[5 - 1] = 1;
        s.rpar[1] = -1.0;
        s.ipar[10 - 1] = 1;
        s.ipar[29 - 1] = 1;
        int neq = n, ierr = -7, lwpMin = 0, liwpMin = 0;
        ILUCheckSetup(&neq, &s.lwp, &s.liwp, s.rpar.data(), s.ipar.data(), &ierr, &lwpMin, &liwpMin);
        EXPECT_EQ(ierr, 0);
    }
}

// The lengths the system asks for are exactly the minimum ILUCheckSetup computes; for n = 5 they
// are 85 reals and 161 integers. One fewer real gives 30, one fewer integer gives 31.
TEST_F(Ilu, SystemWorkLengthsAreExactlyTheMinimum) {
    MakeCurrent(0, 1, 3, 0);
    for (int n : {2, 5, 400}) {
        Settings s = SystemSettings(n);
        EXPECT_EQ(s.lwp, n * (3 * n + 2));
        EXPECT_EQ(s.liwp, 5 * n * n + 7 * n + 1);
        int neq = n, ierr = -1, lwpMin = 0, liwpMin = 0;
        ILUCheckSetup(&neq, &s.lwp, &s.liwp, s.rpar.data(), s.ipar.data(), &ierr, &lwpMin, &liwpMin);
        EXPECT_EQ(ierr, 0) << n;
        EXPECT_EQ(lwpMin, s.lwp);
        EXPECT_EQ(liwpMin, s.liwp);
        int shortReal = s.lwp - 1, shortInt = s.liwp - 1;
        ILUCheckSetup(&neq, &shortReal, &s.liwp, s.rpar.data(), s.ipar.data(), &ierr, &lwpMin, &liwpMin);
        EXPECT_EQ(ierr, 30);
        ILUCheckSetup(&neq, &s.lwp, &shortInt, s.rpar.data(), s.ipar.data(), &ierr, &lwpMin, &liwpMin);
        EXPECT_EQ(ierr, 31);
    }
}

// Column groups give the same quotients as one column at a time when the bandwidths are
// the true ones, and the iteration matrix within the differencing error.
TEST_F(Ilu, GroupedDifferencesEqualADenseFiniteDifferenceJacobian) {
    // m = 7 gives n = 49; each row depends on columns at most m away, so ml = mu = m are the true
    // bandwidths and columns 2m+1 apart can share one residual call.
    const int m = 7;
    Problem p = HeatProblem(m);
    const int n = p.n;
    Make(n, HeatResidual);
    const Reals y0 = p.y, yp0 = p.yp;

    Ints ipar(30, 0);
    // 5n holds the five-point pattern; ires and ier start at 9 so the test sees that both are
    // written.
    int neq = n, ml = m, mu = m, nnzmx = 5 * n, ires = 9, nre = 0, ier = 9;
    Reals jac(nnzmx), q(nnzmx);
    Ints ja(nnzmx), ia(n + 1), qc(nnzmx), qr(nnzmx);
    const int64_t jacobiansBefore = GetJacobianCount(s);
    DJCAL(s, &neq, &p.t, p.y.data(), p.yp.data(), p.savr.data(), &ml, &mu, p.wk.data(), p.rewt.data(), nullptr, &p.h,
          &p.cj, &nnzmx, jac.data(), ja.data(), ia.data(), q.data(), qc.data(), qr.data(), ipar.data(), nullptr, &ires,
          &nre, &ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(ires, 0);
    // One residual call per group, ml + mu + 1 = 15 of them; savr is passed in, so no base call is
    // added.
    EXPECT_EQ(nre, 2 * m + 1);
    EXPECT_EQ(gResidualCalls, 2 * m + 1);
    EXPECT_EQ(GetJacobianCount(s), jacobiansBefore + 1);
    EXPECT_EQ(ipar[20 - 1], 1);
    EXPECT_EQ(ipar[21 - 1], 2 * m + 1);  // the last group
    // Perturbed entries are put back exactly, so the caller's y and y' come back bit for bit
    // unchanged.
    ExpectSameBits(p.y, y0, "y");
    ExpectSameBits(p.yp, yp0, "y'");

    const Reals dense = DenseDifferenceJacobian(p);
    const Reals exact = HeatIterationMatrix(y0, p.cj);
    Reals fromCsr(static_cast<std::size_t>(n) * n, 0.0);
    int stored = 0;
    // ia and ja are 1-based: row i owns entries ia[i-1] to ia[i]-1, and ja holds 1-based column
    // numbers.
    for (int i = 1; i <= n; ++i)
        for (int k = ia[i - 1]; k < ia[i]; ++k) {
            fromCsr[(i - 1) * n + ja[k - 1] - 1] = jac[k - 1];
            ++stored;
        }
    int nonzero = 0;
    // Zero quotients, including -0.0, are not stored, so the CSR copy must be 0 wherever the dense
    // quotient is.
    for (std::size_t k = 0; k < dense.size(); ++k) {
        // Zeros (of either sign) are simply absent.
        if (dense[k] == 0.0)
            ASSERT_EQ(fromCsr[k], 0.0);
        else
            ASSERT_EQ(Bits(fromCsr[k]), Bits(dense[k])) << "entry " << k / n + 1 << "," << k % n + 1;
        // The relative bound (plus 1 for zero entries) covers the truncation error that the cubic
        // term adds to the quotients.
        EXPECT_NEAR(fromCsr[k], exact[k], 1e-4 * (std::fabs(exact[k]) + 1.0));
        if (dense[k] != 0.0) ++nonzero;
    }
    // Equal counts show that no zero was stored and no nonzero was dropped.
    EXPECT_EQ(stored, nonzero);
}

// With ml = mu = 1 columns three apart share a group, so the cost is three residual calls for any
// n; storage factors of 3 and a fill of 3 fit the tridiagonal pattern.
TEST_F(Ilu, TridiagonalJacobianCostsThreeResidualsWhateverTheSize) {
    for (int n : {5, 300}) {
        Make(n, TridiagonalResidual);
        Settings set = SystemSettings(n);
        set.ipar[1 - 1] = set.ipar[2 - 1] = 1;
        set.ipar[3 - 1] = set.ipar[4 - 1] = 3;
        set.ipar[6 - 1] = 3;
        Problem p;
        p.n = n;
        p.y.assign(n, 0.25);
        p.yp.assign(n, -0.5);
        p.rewt.assign(n, 1e4);
        p.savr.assign(n, 0.0);
        p.wk.assign(n, 0.0);
        int flag = 1;
        // The base residual must be in savr before ILUJacobian runs, which only calls the residual
        // for the groups.
        TridiagonalResidual(s, p.t, p.y.data(), p.yp.data(), p.savr.data(), &flag);
        int neq = n, lwp = 0, liwp = 0, ierr = 0;
        // ILUCheckSetup writes the minimum lengths for these settings into lwp and liwp, which
        // then size the work arrays.
        ILUCheckSetup(&neq, &set.lwp, &set.liwp, set.rpar.data(), set.ipar.data(), &ierr, &lwp, &liwp);
        ASSERT_EQ(ierr, 0);
        Reals wp(lwp, 0.0);
        Ints iwp(liwp, 0);
        for (int call = 1; call <= 2; ++call) {
            gResidualCalls = 0;
            int ires = 0, ier = -1;
            ILUJacobian(s, &ires, &neq, &p.t, p.y.data(), p.yp.data(), p.rewt.data(), p.savr.data(), p.wk.data(),
                        &p.h, &p.cj, wp.data(), iwp.data(), &ier, set.rpar.data(), set.ipar.data());
            EXPECT_EQ(ier, 0);
            EXPECT_EQ(ires, 0);
            EXPECT_EQ(gResidualCalls, 3) << "n = " << n;
            // IPAR(30) accumulates residual calls across builds, 3 after the first and 6 after the
            // second, instead of being reset.
            EXPECT_EQ(set.ipar[30 - 1], 3 * call);
        }
        // Tearing down inside the loop lets the next size build a fresh system.
        TearDown();
    }
}

TEST_F(Ilu, ZeroQuotientsLeaveThePatternAndNanQuotientsStay) {
    const int n = 6;
    Make(n, TridiagonalResidual);
    gNanRow = true;
    Reals y(n, 0.5), yp(n, 0.0), rewt(n, 1e3), r0(n), wk(n);
    // Keeps the base residual finite; only perturbing y[3] brings the NaN.
    y[3] = 1.0;
    int flag = 1;
    TridiagonalResidual(s, 0.0, y.data(), yp.data(), r0.data(), &flag);
    Ints ipar(30, 0);
    int neq = n, ml = 1, mu = 1, nnzmx = 3 * n, ires = 0, nre = 0, ier = 0;
    double t = 0.0, h = 0.01, cj = 100.0;
    Reals jac(nnzmx), q(nnzmx);
    Ints ja(nnzmx), ia(n + 1), qc(nnzmx), qr(nnzmx);
    DJCAL(s, &neq, &t, y.data(), yp.data(), r0.data(), &ml, &mu, wk.data(), rewt.data(), nullptr, &h, &cj, &nnzmx,
          jac.data(), ja.data(), ia.data(), q.data(), qc.data(), qr.data(), ipar.data(), nullptr, &ires, &nre, &ier);
    // Cleared before any assertion can end the test, so later tests get the plain tridiagonal
    // residual.
    gNanRow = false;
    ASSERT_EQ(ier, 0);
    // Looks up entry (i,j), both 1-based, in the CSR arrays; nullptr means it was not stored.
    auto entry = [&](int i, int j) -> const double* {
        for (int k = ia[i - 1]; k < ia[i]; ++k)
            if (ja[k - 1] == j) return &jac[k - 1];
        return nullptr;
    };
    EXPECT_EQ(entry(3, 4), nullptr);  // row 3 ignores its right neighbour
    ASSERT_NE(entry(3, 2), nullptr);
    ASSERT_NE(entry(5, 4), nullptr);
    // NaN is not equal to zero, so its entry stays in the pattern; the stored count ia[n]-1 is
    // 3n-2 = 16 less the dropped (3,4), i.e. 15.
    EXPECT_TRUE(std::isnan(*entry(5, 4)));
    // A tridiagonal pattern less one entry.
    EXPECT_EQ(ia[n] - 1, 3 * n - 2 - 1);
}

TEST_F(Ilu, FullJacobianStorageNamesTheFirstEntryThatDoesNotFit) {
    const int n = 4;
    Make(n, TridiagonalResidual);
    // y' is positive with positive h, so every increment is positive.
    Reals y = {0.1, 0.2, 0.3, 0.4}, yp = {1, 2, 3, 4}, rewt(n, 1e3), r0(n), wk(n);
    const Reals y0 = y, yp0 = yp;
    int flag = 1;
    TridiagonalResidual(s, 0.0, y.data(), yp.data(), r0.data(), &flag);
    // LENPFAC = 2: room for 8 of the 9 entries (row 3 ignores column 4).
    Ints ipar(30, 0);
    int neq = n, ml = 1, mu = 1, nnzmx = 2 * n, ires = 0, nre = 0, ier = 0;
    double t = 0.0, h = 0.01, cj = 100.0;
    Reals jac(nnzmx), q(nnzmx);
    Ints ja(nnzmx), ia(n + 1), qc(nnzmx), qr(nnzmx);
    DJCAL(s, &neq, &t, y.data(), yp.data(), r0.data(), &ml, &mu, wk.data(), rewt.data(), nullptr, &h, &cj, &nnzmx,
          jac.data(), ja.data(), ia.data(), q.data(), qc.data(), qr.data(), ipar.data(), nullptr, &ires, &nre, &ier);
    // Running out of Jacobian storage returns ier = 1 together with ires = -2, which asks the
    // integrator to stop.
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(ires, -2);
    // Groups: columns 1 and 4 (4 entries, (3,4) is zero: 3), column 2 (3 more), column 3:
    // (2,3), (3,3) fit, (4,3) is the ninth.
    EXPECT_EQ(Captured().err,
              "\nDJCAL -- More storage neeeded for Jacobian\n\nIncrease LENPFAC\n\nStorage exceeded at "
              "(i,j)=(4,3)\n\n");
    // Even when storage runs out partway, the perturbed column is restored before returning.
    ExpectSameBits(y, y0, "y");
    ExpectSameBits(yp, yp0, "y'");
}

// Row 3 has no stored entries, so row scaling cannot divide by its norm; ier carries that row
// number.
TEST_F(Ilu, ZeroRowStopsTheScalingWithItsNumber) {
    const int n = 5;
    Make(n, ConstantRowResidual);
    Settings set = SystemSettings(n);
    Reals y(n, 0.3), yp(n, 0.1), rewt(n, 1e3), savr(n), wk(n), wp(set.lwp, 0.0);
    Ints iwp(set.liwp, 0);
    int flag = 1;
    ConstantRowResidual(s, 0.0, y.data(), yp.data(), savr.data(), &flag);
    int neq = n, ires = 0, ier = 0;
    double t = 0.0, h = 0.01, cj = 100.0;
    ILUJacobian(s, &ires, &neq, &t, y.data(), yp.data(), rewt.data(), savr.data(), wk.data(), &h, &cj, wp.data(),
                iwp.data(), &ier, set.rpar.data(), set.ipar.data());
    EXPECT_EQ(ier, 3);
    EXPECT_EQ(ires, 0);
    // The stop happens before any position is recorded, so IPAR(22) keeps its initial 0.
    EXPECT_EQ(set.ipar[22 - 1], 0);  // no factors, no positions
    // Nothing is printed for a zero row.
    EXPECT_EQ(Captured().err, "");
}

// IPAR(10) = 1 with IPAR(29) = 1 stops after the Jacobian. savr comes back row-scaled and
// permuted: the entry of row i moves to position perm(i) and is multiplied by row i's scale
// factor.
TEST_F(Ilu, JacobianStopHandsBackTheScaledPermutedResidual) {
    const int m = 5;
    Problem p = HeatProblem(m);
    const int n = p.n;
    Make(n, HeatResidual);
    Settings set = SystemSettings(n);
    set.ipar[10 - 1] = 1;
    set.ipar[29 - 1] = 1;
    Reals wp(set.lwp, 0.0);
    Ints iwp(set.liwp, 0);
    const Reals savr0 = p.savr;
    int neq = n, ires = 0, ier = 0;
    ILUJacobian(s, &ires, &neq, &p.t, p.y.data(), p.yp.data(), p.rewt.data(), p.savr.data(), p.wk.data(), &p.h, &p.cj,
                wp.data(), iwp.data(), &ier, set.rpar.data(), set.ipar.data());
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(ires, -2);
    EXPECT_EQ(Captured().err, "");
    // Row scale factors sit after the Jacobian, the permutation after the factor space.
    const int nnzmx = n * n, lenlu = 2 * n * n, ljlu = nnzmx + 2 * n + 3, lperm = ljlu + lenlu;
    for (int i = 0; i < n; ++i) {
        const int to = iwp[lperm - 1 + i];
        EXPECT_EQ(Bits(p.savr[to - 1]), Bits(savr0[i] * wp[nnzmx + i])) << i;
    }
}

TEST_F(Ilu, ExactFactorsMakeThePreconditionerTheInverse) {
    const int m = 8;
    Problem p = HeatProblem(m);
    const int n = p.n;
    Make(n, HeatResidual);
    Settings set = SystemSettings(n);
    // A drop tolerance of 0 keeps every fill entry, so the factors are exact and solving undoes
    // the Jacobian up to rounding.
    set.rpar[0] = 0.0;  // drop nothing
    Reals wp(set.lwp, 0.0);
    Ints iwp(set.liwp, 0);
    int neq = n, ires = 0, ier = -1;
    ILUJacobian(s, &ires, &neq, &p.t, p.y.data(), p.yp.data(), p.rewt.data(), p.savr.data(), p.wk.data(), &p.h, &p.cj,
                wp.data(), iwp.data(), &ier, set.rpar.data(), set.ipar.data());
    ASSERT_EQ(ier, 0);
    // The solve undoes the column scaling when handed the weights it was built with.
    Reals wght(n), b(n);
    for (int i = 0; i < n; ++i) {
        // The build scaled the columns by sqrt(n)/rewt, and the solve divides by these weights to
        // map the result back.
        wght[i] = p.rewt[i] / std::sqrt(static_cast<double>(n));
        b[i] = std::cos(0.3 * i);
    }
    const Reals rhs = b;
    ILUSolve(&neq, &p.t, p.y.data(), p.yp.data(), p.savr.data(), p.wk.data(), &p.cj, wght.data(), wp.data(),
             iwp.data(), b.data(), nullptr, &ier, set.rpar.data(), set.ipar.data());
    EXPECT_EQ(ier, 0);
    // Against the Jacobian the factors were made of (pivoting included, see below).
    const Reals J = DenseDifferenceJacobian(p);
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) sum += J[i * n + j] * b[j];
        EXPECT_NEAR(sum, rhs[i], 1e-9) << i;
    }
    // ILUTP's column permutation lies 2n past the work area, which sits 2n past the reordering's
    // permutation pair; the 4n offset counts both pairs, as in the reference layout with
    // reordering on.
    const int* iperm = &iwp[set.ipar[25 - 1] + 4 * n - 1];
    int moved = 0;
    for (int j = 0; j < n; ++j) moved += iperm[j] != j + 1;
    // The small weights on every third column make some pivots move, so the permutation check is
    // not vacuous.
    EXPECT_GT(moved, 0);
}

// For m = 8 the Jacobian has 36 five-entry rows and 28 one-entry rows, 208 entries, which fit in
// 4n = 256; the factors get only (4+2)n = 384 with nothing dropped.
TEST_F(Ilu, FactorStorageOverflowStopsWithItsExplanation) {
    const int m = 8;
    Problem p = HeatProblem(m);
    const int n = p.n;
    Make(n, HeatResidual);
    for (int method : {1, 2}) {
        Settings set = SystemSettings(n);
        set.ipar[3 - 1] = 4;
        set.ipar[4 - 1] = 2;
        set.ipar[5 - 1] = method;
        set.rpar[0] = 0.0;
        int neq = n, lwp = 0, liwp = 0, ierr = 0;
        ILUCheckSetup(&neq, &set.lwp, &set.liwp, set.rpar.data(), set.ipar.data(), &ierr, &lwp, &liwp);
        // The 5-point Jacobian fits in 4N, its complete factors not in 6N.
        Reals wp(lwp, 0.0);
        Ints iwp(liwp, 0);
        CaptureOutput();
        int ires = 0, ier = 0;
        ILUJacobian(s, &ires, &neq, &p.t, p.y.data(), p.yp.data(), p.rewt.data(), p.savr.data(), p.wk.data(), &p.h,
                    &p.cj, wp.data(), iwp.data(), &ier, set.rpar.data(), set.ipar.data());
        // Which of L and U runs out first depends on the method, so either code is accepted and
        // the message is checked against it.
        EXPECT_TRUE(ier == -2 || ier == -3) << ier;
        EXPECT_EQ(ires, -2);
        const std::string routine = method == 1 ? "ILUT" : "ILUTP";
        const std::string which = ier == -2 ? "ierr=-2 --> Matrix L overflows.\n" : "ierr=-3 --> Matrix U overflows.\n";
        EXPECT_EQ(Captured().err, "\n\nDJILU -- Error return from " + routine + ":ierr=" + std::to_string(ier) +
                                      "\n\n" + which +
                                      "Increase value of LENPLUFAC if possible.\nOtherwhise decrease the value of "
                                      "LFILILUT.\n");
        // The factor position is recorded before the factorisation fails: Jacobian 4n, then one
        // place plus n row scales.
        EXPECT_EQ(set.ipar[21 - 1], 4 * n + 1 + n);  // positions are set all the same
    }
}

// Each code has its own wording, printed exactly as shown and only to the error stream; -6 has no
// explanation line.
TEST_F(Ilu, FactorisationFailuresAreExplainedLineByLine) {
    MakeCurrent(0, 1, 3, 0);
    const std::string head = "\n\nDJILU -- Error return from ILUTP:ierr=";
    const std::string overflowTail = "Increase value of LENPLUFAC if possible.\nOtherwhise decrease the value of LFILILUT.\n";
    const std::pair<int, std::string> cases[] = {
        {3, "3\n\nierr>0 --> Zero pivot encoutered at step number ierr\n\n"},
        {-1, "-1\n\nierr=-1 --> Error. input matrix may be wrong.\n(The elimination process has generated a\nrow in L "
             "or U with length > NEQ.\n"},
        {-2, "-2\n\nierr=-2 --> Matrix L overflows.\n" + overflowTail},
        {-3, "-3\n\nierr=-3 --> Matrix U overflows.\n" + overflowTail},
        {-4, "-4\n\nierr=-4 --> Illegal value for LFILILUT.\n"},
        {-5, "-5\n\nierr=-5 --> Zero row encountered.\n"},
        {-6, "-6\n\n"},
    };
    for (const auto& [code, text] : cases) {
        CaptureOutput();
        PrintIncompleteLUError("ILUTP", code);
        EXPECT_EQ(Captured().err, head + text) << code;
        EXPECT_EQ(Captured().out, "");
    }
    // Through DJILU: an illegal fill and a zero row.
    Reals a = {2.0, 1.0, 3.0}, alu(20), w(4);
    // Row 1 holds columns 1 and 2, row 2 is empty (ia repeats 3) and row 3 holds column 2.
    Ints ja = {1, 2, 2}, ia = {1, 3, 3, 4}, jlu(20), ju(3), jw(6), iperm(6);
    int n = 3, np1 = 4, nnzmx = 3, lenlu = 20, ierr = 0;
    double droptol = 0.0, permtol = 0.1;
    for (int lfil : {-1, 2}) {
        CaptureOutput();
        DJILU(&n, &np1, &nnzmx, a.data(), ja.data(), ia.data(), ju.data(), alu.data(), jlu.data(), w.data(), jw.data(),
              &lenlu, &droptol, &lfil, &permtol, "ILUT    ", iperm.data(), &ierr);
        // A negative fill is refused with -4 before the empty row 2 can give -5.
        EXPECT_EQ(ierr, lfil < 0 ? -4 : -5);
        EXPECT_EQ(Captured().err.rfind("\n\nDJILU -- Error return from ILUT:ierr=", 0), 0u);
    }
    // A method the table names but nothing builds: nothing happens.
    CaptureOutput();
    int lfil = 2;
    ierr = 7;
    // The method name is an 8-character padded string; for ILU0 no routine runs, ierr comes back 0
    // and nothing is printed.
    DJILU(&n, &np1, &nnzmx, a.data(), ja.data(), ia.data(), ju.data(), alu.data(), jlu.data(), w.data(), jw.data(),
          &lenlu, &droptol, &lfil, &permtol, "ILU0    ", iperm.data(), &ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(Captured().err, "");
}

// Methods 3 and 9 build no factors; with row scaling (IPAR(8)) and column scaling (IPAR(11)) off,
// the solve must return b exactly.
TEST_F(Ilu, MethodWithoutFactorsSolvesAsTheIdentity) {
    const int n = 6;
    Make(n, TridiagonalResidual);
    Settings set = SystemSettings(n);
    for (int method : {3, 9}) {
        set.ipar[5 - 1] = method;
        set.ipar[8 - 1] = 0;
        set.ipar[11 - 1] = 0;
        Reals y(n, 0.3), yp(n, 0.1), rewt(n, 1e3), savr(n), wk(n), wp(set.lwp, 0.0);
        Ints iwp(set.liwp, 0);
        int flag = 1;
        TridiagonalResidual(s, 0.0, y.data(), yp.data(), savr.data(), &flag);
        int neq = n, ires = 0, ier = -1;
        double t = 0.0, h = 0.01, cj = 100.0;
        ILUJacobian(s, &ires, &neq, &t, y.data(), yp.data(), rewt.data(), savr.data(), wk.data(), &h, &cj, wp.data(),
                    iwp.data(), &ier, set.rpar.data(), set.ipar.data());
        EXPECT_EQ(ier, 0);
        Reals b = {1, 2, 3, 4, 5, 6};
        const Reals b0 = b;
        ILUSolve(&neq, &t, y.data(), yp.data(), savr.data(), wk.data(), &cj, rewt.data(), wp.data(), iwp.data(),
                 b.data(), nullptr, &ier, set.rpar.data(), set.ipar.data());
        EXPECT_EQ(b, b0);
    }
}

// The matrix is a path 1-2-3 with node 4 isolated, in 1-based CSR; flag 0 leaves it alone and flag
// 1 reorders it in place.
TEST(IluReorder, OnlyWhenAskedAndAsTheReverseLevelOrder) {
    // A path 1-2-3 and an isolated node 4.
    Reals a = {1, 2, 3, 4, 5, 6, 7, 8};
    Ints ja = {1, 2, 1, 2, 3, 2, 3, 4}, ia = {1, 3, 6, 8, 9};
    Reals ao(8);
    Ints jao(8), iao(5), perm(4), invperm(4), levels(5), mask(4);
    int n = 4, unused = 0, flag = 0;
    ILUReorderWhenAsked(&n, &unused, &unused, &unused, a.data(), ja.data(), ia.data(), ao.data(), jao.data(),
                        iao.data(), perm.data(), invperm.data(), levels.data(), mask.data(), &flag);
    EXPECT_EQ(ia, (Ints{1, 3, 6, 8, 9}));
    flag = 1;
    ILUReorderWhenAsked(&n, &unused, &unused, &unused, a.data(), ja.data(), ia.data(), ao.data(), jao.data(),
                        iao.data(), perm.data(), invperm.data(), levels.data(), mask.data(), &flag);
    // Visiting order 1, 2, 3, 4 reversed: node k becomes 5 - k.
    EXPECT_EQ(invperm, (Ints{4, 3, 2, 1}));
    EXPECT_EQ(perm, (Ints{4, 3, 2, 1}));
    // After the symmetric renumbering, new row 1 is old row 4, and old row 2 becomes new row 3
    // with its columns 1, 2, 3 renamed 4, 3, 2; columns stay in their old order within each row.
    EXPECT_EQ(ia, (Ints{1, 2, 4, 7, 9}));
    EXPECT_EQ(Reals(a.begin(), a.begin() + 8), (Reals{8, 6, 7, 3, 4, 5, 1, 2}));
    EXPECT_EQ(Ints(ja.begin(), ja.begin() + 8), (Ints{1, 3, 2, 4, 3, 2, 4, 3}));
    EXPECT_EQ(mask, (Ints{1, 1, 1, 1}));
}

namespace {

// ILUJacobian's steps written out with the reference kit's routines at the positions the
// layout gives, on the Jacobian of our DJCAL.
void ReferencePipeline(GlobalSystem* s, Problem& p, Ints& ipar, Reals& rpar, Reals& wp, Ints& iwp,
                       const SparskitReference& ref) {
    // Replays ILUJacobian step by step, so the two work arrays can be compared entry for entry,
    // positions included.
    auto IPAR = [&](int k) -> int& { return ipar[k - 1]; };
    int n = p.n;
    const int nnzmx = IPAR(3) * n, lenlu = (IPAR(3) + IPAR(4)) * n;
    // The factors follow the Jacobian and, with row scaling, its n scale factors; in iwp, ia (n+1)
    // and ja (nnzmx) come before the U pointers, then the factor column indices.
    const int lplu = nnzmx + 1 + (IPAR(8) == 1 ? n : 0), lju = nnzmx + n + 2, ljlu = nnzmx + 2 * n + 3;
    const int lperm = ljlu + lenlu, lqperm = lperm + n, ljw = lperm + (IPAR(7) == 1 ? 2 * n : 0),
              liperm = ljw + 2 * n;
    int* ia = iwp.data();
    int* ja = iwp.data() + n + 1;
    int ires = 0, nre = 0, ier = 0, ml = IPAR(1), mu = IPAR(2), nz = nnzmx;
    // DJCAL's grouping arrays borrow factor space that is free before the factorisation.
    DJCAL(s, &n, &p.t, p.y.data(), p.yp.data(), p.savr.data(), &ml, &mu, p.wk.data(), p.rewt.data(), nullptr, &p.h,
          &p.cj, &nz, wp.data(), ja, ia, &wp[lplu - 1], &iwp[lenlu + nnzmx + n + 1], &iwp[lju - 1], ipar.data(),
          rpar.data(), &ires, &nre, &ier);
    ASSERT_EQ(ier, 0);
    // IPAR(30) gains the residual calls, as it does in ILUJacobian.
    IPAR(30) += nre;
    int zero = 0, one = 1;
    if (IPAR(11) == 1) {
        // Column j is scaled by sqrt(n)/rewt_j, and the factors are kept in wk for the solve to
        // undo.
        for (int i = 0; i < n; ++i) p.wk[i] = std::sqrt(static_cast<double>(n)) / p.rewt[i];
        ref.AMUDIA(&n, &zero, wp.data(), ja, ia, p.wk.data(), wp.data(), ja, ia);
    }
    if (IPAR(8) == 1) {
        int ierr = 0;
        // IPAR(9) picks the row norm; the scale factors go into wp right after the Jacobian, and
        // the matrix is scaled in place.
        ref.ROSCAL(&n, &zero, &IPAR(9), wp.data(), ja, ia, &wp[nnzmx], wp.data(), ja, ia, &ierr);
        ASSERT_EQ(ierr, 0);
    }
    if (IPAR(7) == 1) {
        // A copy of the matrix is made in factor space, because the permutation writes its result
        // back over wp, ja and ia.
        double* ao = &wp[lplu - 1];
        int* jao = &iwp[ljlu - 1];
        int* iao = &iwp[lju - 1];
        for (int i = 0; i <= n; ++i) iao[i] = ia[i];
        for (int k = 0; k < ia[n] - 1; ++k) {
            ao[k] = wp[k];
            jao[k] = ja[k];
        }
        int* perm = &iwp[lperm - 1];
        int* invperm = &iwp[lqperm - 1];
        int* levels = &iwp[ljlu + nnzmx - 1];
        int* mask = &iwp[ljlu + nnzmx + n - 1];
        for (int i = 0; i < n; ++i) mask[i] = 1;
        invperm[0] = 1;
        perm[0] = 0;
        int nfirst = 1, maskval = 1, nlev = 0;
        // Breadth-first from node 1 with every node unmasked gives the visiting order in invperm;
        // reversing it and inverting gives perm.
        ref.BFS(&n, jao, iao, &nfirst, perm, mask, &maskval, invperm, levels, &nlev);
        ref.RVERSP(&n, invperm);
        for (int i = 1; i <= n; ++i) perm[invperm[i - 1] - 1] = i;
        // The same permutation goes to rows and columns, and job 1 moves the values as well.
        ref.DPERM(&n, ao, jao, iao, wp.data(), ja, ia, perm, perm, &one);
    }
    int len = lenlu, ierr = 0;
    if (IPAR(5) == 1)
        ref.ILUT(&n, wp.data(), ja, ia, &IPAR(6), &rpar[0], &wp[lplu - 1], &iwp[ljlu - 1], &iwp[lju - 1], &len,
                 &wp[lplu + lenlu - 1], &iwp[ljw - 1], &ierr);
    else
        ref.ILUTP(&n, wp.data(), ja, ia, &IPAR(6), &rpar[0], &rpar[1], &n, &wp[lplu - 1], &iwp[ljlu - 1],
                  &iwp[lju - 1], &len, &wp[lplu + lenlu - 1], &iwp[ljw - 1], &iwp[liperm - 1], &ierr);
    ASSERT_EQ(ierr, 0);
    // These positions are what the solve reads back.
    IPAR(21) = lplu;
    IPAR(22) = lju;
    IPAR(23) = ljlu;
    IPAR(24) = nnzmx + 1;
    IPAR(25) = lperm;
    IPAR(26) = lqperm;
}

// Undoes the build in reverse: row scaling and reordering go to the right-hand side, then LU
// solves into wk, then ILUTP's column permutation, the reordering and the column scaling are
// undone on the result.
void ReferenceSolve(int n, const Ints& ipar, const Reals& wght, Reals& wp, Ints& iwp, Reals& b, Reals& wk,
                    const SparskitReference& ref) {
    auto IPAR = [&](int k) { return ipar[k - 1]; };
    if (IPAR(8) == 1)
        for (int i = 0; i < n; ++i) b[i] *= wp[IPAR(24) - 1 + i];
    if (IPAR(7) == 1) ref.DVPERM(&n, b.data(), &iwp[IPAR(25) - 1]);
    ref.LUSOL(&n, b.data(), wk.data(), &wp[IPAR(21) - 1], &iwp[IPAR(23) - 1], &iwp[IPAR(22) - 1]);
    // ILUTP's column permutation, kept after the work vector and the reordering.
    if (IPAR(5) == 2) ref.DVPERM(&n, wk.data(), &iwp[IPAR(25) + (IPAR(7) == 1 ? 2 * n : 0) + 2 * n - 1]);
    if (IPAR(7) == 1) ref.DVPERM(&n, wk.data(), &iwp[IPAR(26) - 1]);
    for (int i = 0; i < n; ++i) b[i] = IPAR(11) == 1 ? wk[i] / wght[i] : wk[i];
}

}  // namespace

TEST_F(Ilu, BuildAndSolveMatchThePipelineOfTheReferenceKit) {
    // The comparison needs the reference library; without it the test is skipped with the given
    // reason.
    if (!Sparskit().available) GTEST_SKIP() << Sparskit().reason;
    struct Case {
        const char* what;
        int m;
        // Changes to the system's settings: -1 keeps them.
        int method, reorder, rowScaling, norm, columnScaling, lfil, bandwidth;
    };
    const Case cases[] = {
        {"the system's settings, N = 400", 20, -1, -1, -1, -1, -1, -1, -1},
        {"ILUT on grouped columns, nothing else", 8, 1, 0, 0, 0, 0, 3, 8},
        {"ILUTP, largest-magnitude rows, fill 3", 8, 2, 1, 1, 0, 1, 3, 8},
        {"ILUT, Euclidean rows, reordered, unscaled columns", 8, 1, 1, 1, 2, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Problem p = HeatProblem(c.m);
        const int n = p.n;
        Make(n, HeatResidual);
        Settings set = SystemSettings(n);
        auto change = [&](int position, int value) {
            if (value >= 0) set.ipar[position - 1] = value;
        };
        change(5, c.method);
        change(7, c.reorder);
        change(8, c.rowScaling);
        change(9, c.norm);
        change(11, c.columnScaling);
        change(6, c.lfil);
        change(1, c.bandwidth);
        change(2, c.bandwidth);
        int neq = n, lwp = 0, liwp = 0, ierr = 0;
        ILUCheckSetup(&neq, &set.lwp, &set.liwp, set.rpar.data(), set.ipar.data(), &ierr, &lwp, &liwp);
        ASSERT_EQ(ierr, 0);

        // Copies give both pipelines identical inputs, since each one changes y, wk and its
        // settings.
        Problem q = p;
        Settings refSet = set;
        Reals wp(lwp, 0.0), refWp(lwp, 0.0);
        Ints iwp(liwp, 0), refIwp(liwp, 0);
        int ires = 0, ier = -1;
        ILUJacobian(s, &ires, &neq, &p.t, p.y.data(), p.yp.data(), p.rewt.data(), p.savr.data(), p.wk.data(), &p.h,
                    &p.cj, wp.data(), iwp.data(), &ier, set.rpar.data(), set.ipar.data());
        ASSERT_EQ(ier, 0);
        ASSERT_EQ(ires, 0);
        // With bandwidth n-1 every column is its own group, so there are n residual calls;
        // otherwise ml + mu + 1 = 2m + 1.
        EXPECT_EQ(set.ipar[30 - 1], set.ipar[1 - 1] == n - 1 ? n : 2 * c.m + 1);
        ReferencePipeline(s, q, refSet.ipar, refSet.rpar, refWp, refIwp, Sparskit());
        EXPECT_EQ(set.ipar, refSet.ipar);
        ExpectSameBits(wp, refWp, "WP");
        ASSERT_EQ(iwp, refIwp);
        ExpectSameBits(p.wk, q.wk, "wk");
        if (set.ipar[5 - 1] == 2) {
            // The pivoting path is taken.
            const int* iperm = &iwp[set.ipar[25 - 1] + (set.ipar[7 - 1] == 1 ? 2 * n : 0) + 2 * n - 1];
            int moved = 0;
            for (int j = 0; j < n; ++j) moved += iperm[j] != j + 1;
            EXPECT_GT(moved, 0);
        }
        ExpectSameBits(p.y, q.y, "y");

        Reals wght(n), b(n);
        for (int i = 0; i < n; ++i) {
            // The weights the solve divides by are rewt/sqrt(n), the inverse of the column factors
            // used in the build.
            wght[i] = p.rewt[i] / std::sqrt(static_cast<double>(n));
            b[i] = std::sin(0.7 * i) + 0.1;
        }
        Reals refB = b, refWk(n, 0.0);
        ILUSolve(&neq, &p.t, p.y.data(), p.yp.data(), p.savr.data(), p.wk.data(), &p.cj, wght.data(), wp.data(),
                 iwp.data(), b.data(), nullptr, &ier, set.rpar.data(), set.ipar.data());
        ReferenceSolve(n, refSet.ipar, wght, refWp, refIwp, refB, refWk, Sparskit());
        ExpectSameBits(b, refB, "ILUSolve");
        ExpectSameBits(p.wk, refWk, "ILUSolve work");
        // Solving applies and then undoes permutations inside iwp, so it must leave iwp as the
        // build left it.
        ASSERT_EQ(iwp, refIwp);  // the permutations come back restored
        TearDown();
    }
}

TEST_F(Ilu, WithoutAResidualSlotTheIntegratorIsAskedToStop) {
    // No residual is installed, so DJCAL cannot difference anything.
    Make(3, nullptr);
    Reals y(3, 1.0), yp(3, 0.0), rewt(3, 1.0), r0(3, 0.0), wk(3), jac(9), q(9);
    Ints ipar(30, 0), ja(9), ia(4), qc(9), qr(9);
    int neq = 3, ml = 1, mu = 1, nnzmx = 9, ires = 0, nre = 0, ier = 0;
    double t = 0.0, h = 0.1, cj = 10.0;
    DJCAL(s, &neq, &t, y.data(), yp.data(), r0.data(), &ml, &mu, wk.data(), rewt.data(), nullptr, &h, &cj, &nnzmx,
          jac.data(), ja.data(), ia.data(), q.data(), qc.data(), qr.data(), ipar.data(), nullptr, &ires, &nre, &ier);
    EXPECT_EQ(ier, 1);
    EXPECT_EQ(ires, -2);
    // It stops before any residual call, prints why, and leaves y untouched.
    EXPECT_EQ(nre, 0);
    EXPECT_EQ(Captured().err, "\nDJCAL -- No residual routine installed\n\n");
    EXPECT_EQ(y, Reals(3, 1.0));
}
