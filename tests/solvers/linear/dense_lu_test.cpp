#include "solvers/linear/dense_lu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

extern "C" {
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb, int* info);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
}

namespace {

using Matrix = std::vector<double>;  // column-major n x n

// Random matrices made well conditioned by a dominant diagonal of random sign.
Matrix WellConditioned(int n, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Matrix a(static_cast<std::size_t>(n) * n);
    for (double& v : a) v = u(rng);
    for (int i = 0; i < n; ++i) a[i + i * n] += (u(rng) < 0 ? -1.0 : 1.0) * (n + 1.0);
    return a;
}

// A general random matrix: pivoting matters.
Matrix General(int n, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Matrix a(static_cast<std::size_t>(n) * n);
    for (double& v : a) v = u(rng);
    return a;
}

std::vector<double> LapackSolve(int n, Matrix a, std::vector<double> b) {
    std::vector<int> ipiv(n);
    int nrhs = 1, info = 0;
    dgesv_(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, &info);
    EXPECT_EQ(info, 0);
    return b;
}

double OneNorm(int n, const Matrix& a) {
    double best = 0.0;
    for (int j = 0; j < n; ++j) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) sum += std::fabs(a[i + j * n]);
        best = std::max(best, sum);
    }
    return best;
}

Matrix Inverse(int n, const Matrix& a) {
    Matrix inv(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i) inv[i + i * n] = 1.0;
    Matrix copy = a;
    std::vector<int> ipiv(n);
    int info = 0;
    dgesv_(&n, &n, copy.data(), &n, ipiv.data(), inv.data(), &n, &info);
    EXPECT_EQ(info, 0);
    return inv;
}

TEST(DenseLu, MachineEpsilon) { EXPECT_EQ(dmacheps(), 2.220446049250313e-16); }

TEST(DenseLu, PivotsAndUpperFactorAgreeWithLapack) {
    // Same partial pivoting as the LAPACK factorisation, so the same interchanges and the
    // same U; the multipliers are stored negated and without the later interchanges
    // applied, so L is checked through the solve instead.
    std::mt19937 rng(7);
    for (int n : {1, 2, 3, 6, 17}) {
        Matrix a = General(n, rng);
        Matrix ours = a, ref = a;
        std::vector<int> ipvt(n), ipiv(n);
        int info = -1, refInfo = -1;
        dgefa(ours.data(), &n, ipvt.data(), &info);
        dgetrf_(&n, &n, ref.data(), &n, ipiv.data(), &refInfo);
        ASSERT_EQ(info, 0);
        ASSERT_EQ(refInfo, 0);
        EXPECT_EQ(ipvt, ipiv) << "n " << n;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i <= j; ++i)
                EXPECT_NEAR(ours[i + j * n], ref[i + j * n], 1e-12 * (1.0 + std::fabs(ref[i + j * n])))
                    << "n " << n << " (" << i << ", " << j << ")";

        std::vector<double> b(n);
        for (int i = 0; i < n; ++i) b[i] = i + 1.0;
        std::vector<double> expected = LapackSolve(n, a, b);
        dgesl(ours.data(), &n, ipvt.data(), b.data());
        for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], expected[i], 1e-9 * (1.0 + std::fabs(expected[i])));
    }
}

TEST(DenseLu, ZeroPivotsAreReportedAndTheRestIsStillFactorised) {
    // n = 1: only the pivot record and the test of the single element.
    for (double v : {0.0, 4.0}) {
        int n = 1, info = -1, ipvt = 0;
        double a = v;
        dgefa(&a, &n, &ipvt, &info);
        EXPECT_EQ(ipvt, 1);
        EXPECT_EQ(info, v == 0.0 ? 1 : 0);
        if (v != 0.0) {
            double b = 2.0;
            dgesl(&a, &n, &ipvt, &b);
            EXPECT_EQ(b, 0.5);
        }
    }

    // Column 2 of 3 is zero: step 2 finds a zero pivot and is skipped; step 1 is done.
    int n = 3, info = -1;
    Matrix a = {2.0, 4.0, 1.0, 0.0, 0.0, 0.0, 1.0, 3.0, 5.0};
    std::vector<int> ipvt(3);
    dgefa(a.data(), &n, ipvt.data(), &info);
    EXPECT_EQ(info, 2);
    EXPECT_EQ(ipvt[0], 2);
    EXPECT_EQ(a[0], 4.0);                 // pivot row moved up
    EXPECT_DOUBLE_EQ(a[1], -0.5);         // negated multipliers
    EXPECT_DOUBLE_EQ(a[2], -0.25);
    EXPECT_DOUBLE_EQ(a[7], 1.0 - 0.5 * 3);  // row 2 of column 3 after step 1

    // The last zero pivot wins, here U(n, n).
    Matrix singular = {1.0, 2.0, 2.0, 4.0};
    n = 2;
    ipvt.assign(2, 0);
    dgefa(singular.data(), &n, ipvt.data(), &info);
    EXPECT_EQ(info, 2);
    EXPECT_EQ(ipvt[1], 2);
}

TEST(DenseLu, MatsolAgreesWithLapackSolve) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-10.0, 10.0);
    for (int n : {1, 2, 3, 5, 10, 41}) {
        for (int trial = 0; trial < 3; ++trial) {
            Matrix a = trial == 2 ? General(n, rng) : WellConditioned(n, rng);
            std::vector<double> b(n);
            for (double& v : b) v = u(rng);
            std::vector<double> expected = LapackSolve(n, a, b);
            std::vector<double> x(n, -1.0), bKept = b;
            Matrix work = a;
            ASSERT_EQ(matsol(&n, work.data(), b.data(), x.data()), 1);
            EXPECT_EQ(b, bKept) << "b must be left as it was";
            double scale = 0.0;
            for (double v : expected) scale = std::max(scale, std::fabs(v));
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(x[i], expected[i], 1e-10 * (1.0 + scale)) << "n " << n << " trial " << trial << " i " << i;
        }
    }
}

TEST(DenseLu, MatsolReportsASingularSystem) {
    int n = 3;
    Matrix a = {1.0, 2.0, 3.0, 2.0, 4.0, 6.0, 0.0, 1.0, 1.0};  // column 2 = 2 x column 1
    std::vector<double> b = {1.0, 2.0, 3.0};
    std::vector<double> x(3, 7.0);
    EXPECT_EQ(matsol(&n, a.data(), b.data(), x.data()), 0);
    EXPECT_EQ(x, std::vector<double>(3, 0.0));
}

TEST(DenseLu, ConditionEstimateBoundsTheTrueCondition) {
    std::mt19937 rng(3);
    for (int n : {1, 2, 4, 8, 20}) {
        for (int trial = 0; trial < 3; ++trial) {
            Matrix a = General(n, rng);
            const double exact = 1.0 / (OneNorm(n, a) * OneNorm(n, Inverse(n, a)));
            Matrix work = a;
            std::vector<int> ipvt(n);
            std::vector<double> z(n);
            double rcond = -1.0;
            int info = -1;
            dgeco(work.data(), n, ipvt.data(), &rcond, z.data(), &info);
            EXPECT_EQ(info, 0);
            // The estimate never claims a worse condition than the true one, and in
            // practice is close to it.
            EXPECT_GE(rcond, exact * (1.0 - 1e-10)) << "n " << n;
            EXPECT_LE(rcond, 10.0 * exact) << "n " << n;
        }
    }

    struct Case {
        Matrix a;
        int n;
        int info;
        double rcondAtMost;
    };
    const Case cases[] = {
        {{1.0, 0.0, 0.0, 1.0}, 2, 0, 1.0},                 // identity: rcond 1
        {{1.0, 0.0, 0.0, 1e-20}, 2, 1, 1e-19},             // negligible against 1
        {{1.0, 2.0, 2.0, 4.0}, 2, 2, 0.0},                 // singular: the zero pivot
        {{0.0, 0.0, 0.0, 0.0}, 2, 2, 0.0},                 // zero matrix
    };
    for (const Case& c : cases) {
        Matrix work = c.a;
        std::vector<int> ipvt(c.n);
        std::vector<double> z(c.n);
        double rcond = -1.0;
        int info = -1;
        dgeco(work.data(), c.n, ipvt.data(), &rcond, z.data(), &info);
        EXPECT_EQ(info, c.info);
        EXPECT_LE(rcond, c.rcondAtMost);
        EXPECT_GE(rcond, 0.0);
        if (c.info == 0) {
            EXPECT_DOUBLE_EQ(rcond, 1.0);
        }
    }
}

}  // namespace
