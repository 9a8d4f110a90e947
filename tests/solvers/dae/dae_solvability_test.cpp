// The solvability check of starting points: consistency matrix, pseudo-time diagonal,
// numerical rank against numpy, damping, the rank passes and the diagnosis text.
#include "solvers/dae/dae_solvability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/run/file_names.h"
#include "runtime/run/locked_states.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/dae/dae_start_reference.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/current_system.h"
#include "support/dae_models.h"
#include "support/scratch_dir.h"

namespace {

using Reals = std::vector<double>;

SparseMatrix* Dense(int n, const Reals& columnMajor, int storage = 0) {
    SparseMatrix* m = GetSparseMatrixPtr(n, n, storage);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) SetSparseMatrixElement(m, r, c, columnMajor[std::size_t(c) * n + r]);
    return m;
}

Reals ToDense(SparseMatrix* m) {
    Reals v(std::size_t(m->dim1) * m->dim2);
    CopySparseMatrixToDense(m, v.data());
    return v;
}

// -dF/dy' and -dF/dy of a model by central differences (exact for the linear models used).
void Jacobians(const DaeModel& m, double t, const Reals& y0, const Reals& yp0, SparseMatrix* Jyp, SparseMatrix* Jy) {
    const int n = m.n;
    Reals y = y0, yp = yp0, plus(n), minus(n);
    for (int j = 0; j < n; ++j) {
        for (int which = 0; which < 2; ++which) {
            Reals& v = which == 0 ? yp : y;
            const double h = 1e-6 * (1.0 + std::fabs(v[j]));
            const double saved = v[j];
            v[j] = saved + h;
            DaeResidual(m, t, y.data(), yp.data(), plus.data());
            v[j] = saved - h;
            DaeResidual(m, t, y.data(), yp.data(), minus.data());
            v[j] = saved;
            for (int r = 0; r < n; ++r) {
                const double value = -(plus[r] - minus[r]) / (2.0 * h);
                SetSparseMatrixElement(which == 0 ? Jyp : Jy, r, j, std::fabs(value) < 1e-9 ? 0.0 : value);
            }
        }
    }
}

class Solvability : public CurrentSystemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        DaeStartState& st = DaeStart();
        st = DaeStartState{1e30, -1, 1.0, 0.75, 0, 1, 0, 0, 0, 0};
    }
    // The ".state" titles for the diagnosis; each is printed with its own line end.
    void Titles(const std::vector<std::string>& titles) {
        std::string path = dir / "model.state";
        std::ofstream file(path);
        for (const std::string& t : titles) file << t << "\n";
        file.close();
        VexFree(s->fileNames->stateTitlesFile);
        s->fileNames->stateTitlesFile = static_cast<char*>(VexMalloc(path.size() + 1));
        std::snprintf(s->fileNames->stateTitlesFile, path.size() + 1, "%s", path.c_str());
    }
    ScratchDir dir;
};

TEST_F(Solvability, DampingFollowsTheConditionNumber) {
    struct Case {
        double rcond, damping;
    };
    const Case cases[] = {{1.0, 0.75},  {1e-3, 0.75}, {1e-5, 0.75},   {1e-6, 0.425},
                          {1e-7, 0.1},  {1e-9, 0.1},  {0.0, 0.1},     {3.1622776601683794e-7, 0.2625}};
    for (const Case& c : cases) {
        DaeStart().rcond = c.rcond;
        SetNewtonDamping();
        EXPECT_NEAR(DaeStart().damping, c.damping, 1e-12) << c.rcond;
    }
    DaeStart().rcond = 1e-5;
    SetNewtonDamping();
    EXPECT_EQ(DaeStart().damping, 0.75);
    DaeStart().rcond = 1e-7;
    SetNewtonDamping();
    EXPECT_EQ(DaeStart().damping, 0.1);
}

TEST_F(Solvability, PseudoTimeStepsByKindAndSign) {
    // Columns: 0 and 1 regular (row 3 only in column 0), 2 with a negative diagonal, 3 empty.
    const int n = 4;
    const Reals values = {2.0, 1.0, 0.0, 5.0, 0.0, 3.0, 0.0, 0.0, 0.0, 0.0, -4.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    struct Case {
        int signedSteps;
        int kinds[4];
        Reals d;
    };
    const double x = 10.0;
    const Case cases[] = {
        {0, {0, 1, 2, 0}, {x, 1e30, 1e30, 0.5 * x}},
        {1, {0, 1, 2, 2}, {x, x, -x, 0.5 * x}},
        {1, {2, 2, 0, 3}, {x, x, x, 0.0}},
    };
    for (const Case& c : cases) {
        for (int storage : {0, 1}) {
            DaeStart().signedSteps = c.signedSteps;
            SparseMatrix* J = Dense(n, values, storage);
            int kinds[4] = {c.kinds[0], c.kinds[1], c.kinds[2], c.kinds[3]};
            Reals d(n);
            AddPseudoTimeDiagonal(n, kinds, x, d.data(), J);
            EXPECT_EQ(d, c.d);
            EXPECT_EQ(DaeStart().zeroColumn, 1);
            const Reals got = ToDense(J);
            for (int i = 0; i < n; ++i) {
                const double expected =
                    c.d[i] == 0.0 ? 1.0 : values[std::size_t(i) * n + i] + (c.d[i] != 0.0 ? 1.0 / c.d[i] : 0.0);
                EXPECT_DOUBLE_EQ(got[std::size_t(i) * n + i], expected) << i;
            }
            if (c.d[3] == 0.0) {
                // An unknown without any column is pinned: its row holds only the unit diagonal.
                for (int col = 0; col < 3; ++col) EXPECT_EQ(got[std::size_t(col) * n + 3], 0.0);
            }
            FreeSparseMatrix(J);
        }
    }
    // x of 1e30 or more adds nothing.
    SparseMatrix* J = Dense(n, values);
    int kinds[4] = {0, 0, 0, 3};
    Reals d(n);
    AddPseudoTimeDiagonal(n, kinds, 1e30, d.data(), J);
    EXPECT_EQ(ToDense(J), values);
    FreeSparseMatrix(J);
}

TEST_F(Solvability, ConsistencyMatrixTakesEachColumnByKind) {
    const int n = 3;
    // Jy's second column is empty.
    SparseMatrix* Jy = Dense(n, {1, 2, 3, 0, 0, 0, 7, 8, 9});
    SparseMatrix* Jyp = Dense(n, {-1, 0, 0, 0, -2, 0, 0, 0, -3});
    for (int lock : {0, 1}) {
        DaeStart().lockNonPropagating = lock;
        SparseMatrix* J = GetSparseMatrixPtr(n, n, 0);
        int kinds[3] = {3, 0, 2};
        Reals d(n);
        BuildConsistencyMatrix(n, kinds, 1e30, d.data(), J, Jyp, Jy);
        EXPECT_EQ(kinds[0], 0);
        EXPECT_EQ(kinds[1], lock ? 3 : 0);
        EXPECT_EQ(kinds[2], 2);
        const Reals expected = lock ? Reals{1, 2, 3, 0, -2, 0, 0, 0, -3} : Reals{1, 2, 3, 0, 0, 0, 0, 0, -3};
        EXPECT_EQ(ToDense(J), expected);
        FreeSparseMatrix(J);
    }
    FreeSparseMatrix(Jy);
    FreeSparseMatrix(Jyp);
}

// A matrix of the given rank whose elimination stays exact, as the rank is found by exact
// zeros: `rank` random integer rows, the others copies of them scaled by powers of two, in
// a random row order; some cases get a zero column as well.
Reals RandomRankMatrix(int n, int rank, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> digit(-3, 3);
    std::vector<Reals> rows;
    for (int k = 0; k < rank; ++k) {
        Reals row(n);
        for (double& v : row) v = digit(gen);
        rows.push_back(row);
    }
    for (int k = rank; k < n; ++k) {
        Reals row = rank > 0 ? rows[gen() % rank] : Reals(n, 0.0);
        const double scale = std::ldexp(gen() % 2 ? 1.0 : -1.0, static_cast<int>(gen() % 5) - 2);
        for (double& v : row) v *= scale;
        rows.push_back(row);
    }
    std::shuffle(rows.begin(), rows.end(), gen);
    Reals a(std::size_t(n) * n, 0.0);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) a[std::size_t(c) * n + r] = rows[r][c];
    if (seed % 3 == 0) {
        const int c = static_cast<int>(seed % n);
        for (int r = 0; r < n; ++r) a[std::size_t(c) * n + r] = 0.0;
    }
    return a;
}

TEST_F(Solvability, ColumnOperationsGiveNumpysRank) {
    std::string cases;
    std::vector<Reals> matrices;
    std::vector<int> sizes;
    for (int n : {1, 3, 6, 12})
        for (int rank = 0; rank <= n; rank += (n > 3 ? 3 : 1))
            for (unsigned seed = 1; seed <= 3; ++seed) {
                matrices.push_back(RandomRankMatrix(n, rank, seed + 17 * n + rank));
                sizes.push_back(n);
                cases += "rank " + std::to_string(n) + Numbers(matrices.back()) + "\n";
            }
    const StartReference ref = RunStartReference(cases);
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    ASSERT_EQ(ref.answers.size(), matrices.size());
    for (std::size_t k = 0; k < matrices.size(); ++k) {
        const int n = sizes[k];
        SparseMatrix* J = Dense(n, matrices[k]);
        const int rank = DoColumnOps(J);
        EXPECT_EQ(rank, static_cast<int>(ref.answers[k][0])) << "case " << k;
        // The column order is a permutation; the columns without a pivot come last.
        std::vector<int> order(J->pivots, J->pivots + n);
        std::sort(order.begin(), order.end());
        for (int i = 0; i < n; ++i) EXPECT_EQ(order[i], i);
        FreeSparseMatrix(J);
    }
}

TEST_F(Solvability, FullRankOnTheFirstPassIsFactorisedSilently) {
    MakeCurrent(2, 1, 2, 0);
    const int n = 2;
    SparseMatrix* Jy = Dense(n, {4, 1, 1, 3});
    SparseMatrix* Jyp = Dense(n, {0, 0, 0, 0});
    SparseMatrix* J = GetSparseMatrixPtr(n, n, 0);
    int kinds[2] = {0, 0};
    Reals d(n), delta(n);
    SolvabilityRankPasses(J, n, kinds, d.data(), delta.data(), Jyp, Jy, 0);
    EXPECT_EQ(DaeStart().status, 0);
    EXPECT_GT(DaeStart().rcond, 1e-5);
    EXPECT_EQ(DaeStart().damping, 0.75);
    EXPECT_EQ(DaeStart().x, 1e30);
    EXPECT_EQ(Captured().all, "");
    for (SparseMatrix* m : {J, Jy, Jyp}) FreeSparseMatrix(m);
}

// The rank falls from the first pass to the second: the pseudo-time diagonal of the second
// cancels the only entries of the first two columns.
TEST_F(Solvability, AFallingRankEndsThePassesWithoutAMatrix) {
    MakeCurrent(3, 1, 3, 0);
    const int n = 3;
    const double c = -(1.0 / (1e30 / 1000.0));
    SparseMatrix* Jy = Dense(n, {c, 0, 0, 0, c, 0, 0, 0, 0});
    SparseMatrix* Jyp = Dense(n, {0, 0, 0, 0, 0, 0, 0, 0, 0});
    SparseMatrix* J = GetSparseMatrixPtr(n, n, 0);
    int kinds[3] = {0, 0, 2};
    Reals d(n), delta(n);
    DaeStart().rcond = 0.5;
    SolvabilityRankPasses(J, n, kinds, d.data(), delta.data(), Jyp, Jy, 0);
    EXPECT_EQ(DaeStart().status, -1);
    EXPECT_EQ(DaeStart().rcond, 0.5);  // no condition estimate
    EXPECT_EQ(DaeStart().x, 1e30 / 1000.0);
    for (SparseMatrix* m : {J, Jy, Jyp}) FreeSparseMatrix(m);
}

TEST_F(Solvability, ARankDeficientStartIsDiagnosedAndRunAnyway) {
    const DaeModel m = RankDeficientModel();
    MakeCurrent(m.nd, 1, m.n, 0);
    SetRunType(kRunDynamic);
    Titles({"x1", "x2", "z"});
    Reals y(m.n), yp(m.n);
    m.start(0.0, y.data(), yp.data());
    SparseMatrix* Jy = GetSparseMatrixPtr(m.n, m.n, 0);
    SparseMatrix* Jyp = GetSparseMatrixPtr(m.n, m.n, 0);
    Jacobians(m, 0.0, y, yp, Jyp, Jy);
    SparseMatrix* J = GetSparseMatrixPtr(m.n, m.n, 0);
    // A consistent start without the algebraic mark locks z's value as well.
    int kinds[3] = {2, 2, 2};
    Reals d(m.n), delta(m.n);
    DaeStart().diagnose = 1;
    CaptureOutput();
    SolvabilityRankPasses(J, m.n, kinds, d.data(), delta.data(), Jyp, Jy, 0);
    EXPECT_EQ(Captured().err,
              "\n\nLinearization indicates that the system with\n"
              "current locked variables and starting values\n"
              "may not be solvable.\n"
              "\nThere are 3 states. Rank of Jacobian is 2.\n"
              "Cannot solve due to the following state variable(s):\n"
              " z\n\n"
              "Unlocking the following state increases the rank of Jacobian: new rank is 3\n"
              " z\n\n"
              "Unlocking the previous state solves the Jacobian ranking problem\n"
              "Will try to do run anyway!\n");
    EXPECT_EQ(Captured().out, "");
    // The next pass, with a pseudo-time diagonal, has full rank, but z's diagonal of 2/x
    // leaves a negligible condition number: no good matrix.
    EXPECT_DOUBLE_EQ(DaeStart().x, 1e27);
    EXPECT_EQ(DaeStart().status, -1);
    EXPECT_EQ(kinds[0], 2);
    EXPECT_EQ(kinds[2], 2);
    for (SparseMatrix* mat : {J, Jy, Jyp}) FreeSparseMatrix(mat);
}

TEST_F(Solvability, WhenNoSingleChangeHelpsTheDiagnosisSaysSo) {
    MakeCurrent(4, 1, 4, 0);
    Titles({"s1", "s2", "s3", "s4"});
    const int n = 4;
    SparseMatrix* Jy = GetSparseMatrixPtr(n, n, 0);
    SparseMatrix* Jyp = GetSparseMatrixPtr(n, n, 0);
    SparseMatrix* J = GetSparseMatrixPtr(n, n, 0);
    int kinds[4] = {2, 2, 0, 0};
    Reals d(n), delta(n);
    DaeStart().diagnose = 1;
    CaptureOutput();
    SolvabilityRankPasses(J, n, kinds, d.data(), delta.data(), Jyp, Jy, 0);
    EXPECT_EQ(Captured().err,
              "\n\nLinearization indicates that the system with\n"
              "current locked variables and starting values\n"
              "may not be solvable.\n"
              "\nThere are 4 states. Rank of Jacobian is 0.\n"
              "Cannot solve due to the following state variable(s):\n"
              " s4\n\n s3\n\n s2\n\n s1\n\n"
              "   Changing the locked/unlocked status of a single\n"
              "   state does not help.\n"
              "   Try unlocking two or more locked states.\n\n"
              "   Try locking two or more unlocked states.\n\n"
              "Will try to do run anyway!\n");
    // Without the option nothing is printed.
    DaeStart() = DaeStartState{1e30, -1, 1.0, 0.75, 0, 1, 0, 0, 0, 0};
    CaptureOutput();
    SolvabilityRankPasses(J, n, kinds, d.data(), delta.data(), Jyp, Jy, 0);
    EXPECT_EQ(Captured().all, "");
    for (SparseMatrix* mat : {J, Jy, Jyp}) FreeSparseMatrix(mat);
}

// The first check sets the kinds from the run type, the locked states and the kind
// sources; the matrix of those kinds has full rank, so it is factorised at x = 1e30 for
// the Newton iterations.
TEST_F(Solvability, KindsOfTheFirstAndLaterChecks) {
    MakeCurrent(3, 1, 5, 0);
    SetRunType(kRunStabilizing | kRunDynamic);
    const int locked[3] = {0, 1, 0};
    ASSERT_EQ(SetLockedStates(s, 3, locked), 0);
    const DaeModel m = HeatModel(5);
    InstallDaeModel(s, m);
    Reals y(5), yp(5), delta(5), d(5);
    m.start(0.0, y.data(), yp.data());
    int kinds[5] = {9, 9, 9, 9, 9};
    int source[5] = {0, 0, 0, 1, 0};
    SparseMatrix* J = GetSparseMatrixPtr(5, 5, 0);
    EXPECT_EQ(CheckSolvability(s, J, 5, 3, 0.0, y.data(), yp.data(), delta.data(), kinds, d.data(), source), 1);
    EXPECT_EQ(std::vector<int>(kinds, kinds + 5), (std::vector<int>{0, 2, 0, 1, 0}));
    EXPECT_EQ(DaeStart().x, 1e30);
    EXPECT_EQ(DaeStart().status, 0);
    EXPECT_GT(DaeStart().rcond, 0.0);
    const double damping = DaeStart().damping;
    SetNewtonDamping();
    EXPECT_EQ(DaeStart().damping, damping);
    // One residual, then ten evaluations for each of the eight columns of the two Jacobians
    // that are not empty (a first difference and four refinements) and six for each of the
    // two empty y'-columns of the algebraic unknowns (three tries).
    EXPECT_EQ(DaeResidualCalls(), 1 + 8 * 10 + 2 * 6);
    // A later check of a consistent start locks every value but the kept ones.
    ClearStabRun();
    CheckSolvability(s, J, 5, 3, 0.0, y.data(), yp.data(), delta.data(), kinds, d.data(), source);
    EXPECT_EQ(std::vector<int>(kinds, kinds + 5), (std::vector<int>{2, 2, 2, 1, 2}));
    FreeSparseMatrix(J);
}

// Without the implicit Jacobians (no storage for the builders) the check leaves x at 1 and
// asks for a new matrix, which the start then builds from its own columns.
TEST_F(Solvability, WithoutTheJacobiansXIsOneAndANewMatrixIsAskedFor) {
    MakeCurrent(3, 1, 5, 0);
    SetRunType(kRunDynamic);
    const DaeModel m = HeatModel(5);
    InstallDaeModel(s, m);
    Reals y(5), yp(5), delta(5), d(5);
    m.start(0.0, y.data(), yp.data());
    int kinds[5] = {};
    SparseMatrix* J = GetSparseMatrixPtr(5, 5, 0);
    bool reached = false;
    for (int attempt = 0; attempt < 50 && !reached; ++attempt) {
        DaeStart() = DaeStartState{1e30, -1, 1.0, 0.75, 0, 1, 0, 0, 0, 0};
        CaptureOutput();
        VexFailAllocationAfter(attempt);
        const int guard = VexGuard(s, [&] {
            CheckSolvability(s, J, 5, 3, 0.0, y.data(), yp.data(), delta.data(), kinds, d.data(), nullptr);
        });
        VexFailAllocationAfter(-1);
        if (guard != 0) continue;  // one of the two matrices: the run stops
        reached = true;
        EXPECT_EQ(Captured().err, "\n\nCan't malloc storage for linear analysis array\n\n");
        EXPECT_EQ(DaeStart().x, 1.0);
        EXPECT_EQ(DaeStart().status, -1);
    }
    EXPECT_TRUE(reached);
    FreeSparseMatrix(J);
}

// The Jacobians the check stands on: -dF/dy' and -dF/dy against central differences of the
// model, dense (Robertson away from its consistent point) and sparse (60-point heat), and
// the consistency matrix taking each column by kind.
TEST_F(Solvability, TheImplicitJacobiansAreMinusTheResidualsDerivatives) {
    struct Case {
        DaeModel model;
        int storage;
    };
    for (const Case& c : {Case{RobertsonModel(), 0}, Case{HeatModel(60), 1}}) {
        const DaeModel& m = c.model;
        const int n = m.n;
        MakeCurrent(m.nd, 1, n, 0);
        SetRunType(kRunDynamic);
        InstallDaeModel(s, m);
        Reals y(n), yp(n), d(n);
        m.start(0.0, y.data(), yp.data());
        for (int i = 0; i < n; ++i) {
            y[i] += 0.01 * (i + 1);
            yp[i] -= 0.3 * (i % 3);
        }
        if (n == 3) y[1] = 2e-3;  // the quadratic term matters
        const Reals y0 = y, yp0 = yp;
        SparseMatrix* E = GetSparseMatrixPtr(n, n, c.storage);
        SparseMatrix* A = GetSparseMatrixPtr(n, n, c.storage);
        SparseMatrix* S = GetSparseMatrixPtr(n, n, c.storage);
        SparseMatrix* Eref = GetSparseMatrixPtr(n, n, 0);
        SparseMatrix* Aref = GetSparseMatrixPtr(n, n, 0);
        std::vector<int> kinds(n);
        for (int i = 0; i < n; ++i) kinds[i] = i % 2 == 0 ? kSolveDerivative : kSolveValueKept;
        ASSERT_EQ(ImplicitSolvabilityMatrices(s, n, 0.0, y.data(), yp.data(), kinds.data(), 1e30, S, d.data(), E, A),
                  0);
        EXPECT_EQ(y, y0);
        EXPECT_EQ(yp, yp0);
        Jacobians(m, 0.0, y0, yp0, Eref, Aref);
        const Reals e = ToDense(E), a = ToDense(A), sv = ToDense(S), er = ToDense(Eref), ar = ToDense(Aref);
        for (int j = 0; j < n; ++j)
            for (int r = 0; r < n; ++r) {
                const std::size_t k = std::size_t(j) * n + r;
                EXPECT_NEAR(e[k], er[k], 1e-7 * (1.0 + std::fabs(er[k]))) << m.name << " E " << r << ", " << j;
                EXPECT_NEAR(a[k], ar[k], 1e-7 * (1.0 + std::fabs(ar[k]))) << m.name << " A " << r << ", " << j;
                // x = 1e30 adds no diagonal: the columns themselves.
                EXPECT_EQ(sv[k], kinds[j] == kSolveDerivative ? e[k] : a[k]) << m.name << " S " << r << ", " << j;
            }
        for (SparseMatrix* x : {E, A, S, Eref, Aref}) FreeSparseMatrix(x);
        TearDown();
    }
}

TEST_F(Solvability, AConsistentStartLocksStatesAndUnmarkedAlgebraicUnknowns) {
    MakeCurrent(3, 1, 5, 0);
    SetRunType(kRunDynamic);
    const DaeModel m = HeatModel(5);
    InstallDaeModel(s, m);
    Reals y(5), yp(5), delta(5), d(5);
    m.start(0.0, y.data(), yp.data());
    int kinds[5] = {};
    SparseMatrix* J = GetSparseMatrixPtr(5, 5, 1);
    EXPECT_EQ(CheckSolvability(s, J, 5, 3, 0.0, y.data(), yp.data(), delta.data(), kinds, d.data(), nullptr), 1);
    EXPECT_EQ(std::vector<int>(kinds, kinds + 5), (std::vector<int>{2, 2, 2, 2, 2}));
    FreeSparseMatrix(J);
}

}  // namespace
