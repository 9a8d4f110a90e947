// The banded LU against LAPACK's banded LU on the same band storage, the unit roundoff
// and the message-control cells.
#include "solvers/linear/banded_lu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solvers/linear/matrix_cases.h"
#include "support/capture.h"

extern "C" {
// The LAPACK band routines take every argument by pointer; the trailing size_t of dgbtrs_ is the
// hidden length of the character argument TRANS, passed as 1 below.
void dgbtrf_(const int* m, const int* n, const int* kl, const int* ku, double* ab, const int* ldab, int* ipiv,
             int* info);
void dgbtrs_(const char* trans, const int* n, const int* kl, const int* ku, const int* nrhs, const double* ab,
             const int* ldab, const int* ipiv, double* b, const int* ldb, int* info, std::size_t length);
}

namespace {

using namespace matrix_cases;

// Band storage with leading dimension 2 ML + MU + 1: (i, j) in row i - j + ML + MU of
// column j (0-based), rows 0..ML-1 left for the fill-in.
std::vector<double> Pack(const Dense& d, int ml, int mu) {
    // Example: ML = 1, MU = 1 gives lda 4, so the diagonal sits in row ML + MU = 2, and element
    // (2, 1) lands in row 2 - 1 + 2 = 3 of column 1, at index 1 * 4 + 3 = 7.
    const int lda = 2 * ml + mu + 1;
    // Cells outside the band also keep -99, so any read of them would spoil the residuals and the
    // LAPACK comparison.
    std::vector<double> abd(std::size_t(lda) * d.n, -99.0);  // fill-in rows must be cleared by the routine
    for (int j = 0; j < d.n; ++j)
        for (int i = std::max(0, j - mu); i <= std::min(d.n - 1, j + ml); ++i)
            abd[std::size_t(j) * lda + (i - j + ml + mu)] = d.at(i, j);
    return abd;
}

// Used only for the residual of job 1, which solves with the transpose of the factorised matrix.
Dense Transposed(const Dense& d) {
    Dense t = Zero(d.name + " transposed", d.n);
    for (int j = 0; j < d.n; ++j)
        for (int i = 0; i < d.n; ++i) t.at(i, j) = d.at(j, i);
    return t;
}

TEST(BandedLu, AgreesWithLapackForEveryBandShape) {
    for (int ml : {0, 1, 2, 5})
        for (int mu : {0, 1, 2, 5})
            for (int n : {1, 3, 30}) {
                // The seed differs for each (ML, MU, n) shape, e.g. ML 2, MU 5, n 30 gives 155.
                const Dense d = RandomBand(n, ml, mu, 100 + 10 * ml + mu + n);
                SCOPED_TRACE(d.name);
                // Both info values start at -1, so a routine that never writes its status fails
                // the ASSERT_EQ checks.
                int lda = 2 * ml + mu + 1, N = n, ML = ml, MU = mu, info = -1, infoL = -1;
                std::vector<double> abd = Pack(d, ml, mu), abdL = abd;
                std::vector<int> ipvt(n), ipiv(n);
                dgbfa(abd.data(), &lda, &N, &ML, &MU, ipvt.data(), &info);
                dgbtrf_(&N, &N, &ML, &MU, abdL.data(), &lda, ipiv.data(), &infoL);
                ASSERT_EQ(info, 0);
                ASSERT_EQ(infoL, 0);
                // Both factorisations pivot by partial pivoting within the band and record 1-based
                // rows, so the pivot vectors must match exactly.
                EXPECT_EQ(ipvt, ipiv);
                // With no subdiagonal only the diagonal row is a candidate in each column, so
                // pivot k is k + 1.
                for (int k = 0; k < n && ml == 0; ++k) EXPECT_EQ(ipvt[k], k + 1);
                for (int job : {0, 1}) {
                    // Binding the temporary to a const reference keeps it alive for the rest of
                    // this loop body.
                    const Dense& a = job == 0 ? d : Transposed(d);
                    const std::vector<double> b = RandomVector(n, 7 + job);
                    std::vector<double> ours = b, theirs = b;
                    dgbsl(abd.data(), &lda, &N, &ML, &MU, ipvt.data(), ours.data(), &job);
                    int one = 1;
                    dgbtrs_(job == 0 ? "N" : "T", &N, &ML, &MU, &one, abdL.data(), &lda, ipiv.data(), theirs.data(),
                            &N, &infoL, 1);
                    EXPECT_LE(RelativeResidual(a, ours, b), 1e-12) << "job " << job;
                    EXPECT_LE(RelativeResidual(a, theirs, b), 1e-12) << "job " << job;
                }
            }
}

TEST(BandedLu, DiagonalNeedsNoInterchangeAndZeroPivotsAreReported) {
    // ML = MU = 0: pivots k, the solve divides by the diagonal.
    {
        // lda 1 is the smallest allowed, since 2 * 0 + 0 + 1 = 1.
        int lda = 1, n = 3, ml = 0, mu = 0, info = -1, job = 0;
        double abd[3] = {2.0, -4.0, 0.5};
        int ipvt[3] = {};
        dgbfa(abd, &lda, &n, &ml, &mu, ipvt, &info);
        EXPECT_EQ(info, 0);
        // The three pivots are packed as decimal digits, so 123 means pivots 1, 2 and 3.
        EXPECT_EQ(ipvt[0] * 100 + ipvt[1] * 10 + ipvt[2], 123);
        double b[3] = {1.0, 1.0, 1.0};
        dgbsl(abd, &lda, &n, &ml, &mu, ipvt, b, &job);
        // 1 / 2, 1 / -4 and 1 / 0.5 are exact in binary, so exact equality holds.
        EXPECT_EQ(b[0], 0.5);
        EXPECT_EQ(b[1], -0.25);
        EXPECT_EQ(b[2], 2.0);
    }
    struct Case {
        const char* name;
        Dense d;
        int ml, mu;
        int info;       // every zero pivot sets it: the last one is kept
        int lapackInfo; // LAPACK reports the first
    };
    const Case cases[] = {
        {"zero column 2 of 4", FromRows("", 4, {1, 0, 0, 0, 2, 0, 1, 0, 0, 0, 3, 1, 0, 0, 1, 2}, 0), 1, 1, 2, 2},
        {"zero columns 1 and 3", FromRows("", 4, {0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 2}, 0), 1, 1, 3, 1},
        {"zero last diagonal", FromRows("", 2, {1, 2, 2, 4}, 0), 1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int lda = 2 * c.ml + c.mu + 1, n = c.d.n, ml = c.ml, mu = c.mu, info = -1, infoL = -1;
        std::vector<double> abd = Pack(c.d, ml, mu), abdL = abd;
        std::vector<int> ipvt(n), ipiv(n);
        dgbfa(abd.data(), &lda, &n, &ml, &mu, ipvt.data(), &info);
        dgbtrf_(&n, &n, &ml, &mu, abdL.data(), &lda, ipiv.data(), &infoL);
        EXPECT_EQ(info, c.info);
        EXPECT_EQ(infoL, c.lapackInfo);
        // The last step has only row n left, so its pivot is n even when that pivot is zero.
        EXPECT_EQ(ipvt[n - 1], n);
    }
}

TEST(BandedLu, BandThatDoesNotFitIsRefused) {
    CapturedOutput& out = CaptureOutput();
    // lda 3 is below 2 * 1 + 1 + 1 = 4, so the band does not fit.
    int lda = 3, n = 4, ml = 1, mu = 1, info = 0, job = 0;
    std::vector<double> abd(12, 1.0), b(4, 1.0);
    std::vector<int> ipvt(4, 0);
    dgbfa(abd.data(), &lda, &n, &ml, &mu, ipvt.data(), &info);
    EXPECT_EQ(info, -1);
    EXPECT_EQ(ipvt, std::vector<int>(4, 0));
    EXPECT_EQ(abd, std::vector<double>(12, 1.0));
    EXPECT_EQ(out.err, "\ndgbfa: band widths ML = 1 and MU = 1 need LDA >= 2*ML + MU + 1; LDA is 3.\n");
    // The solve gets the same too-small lda and must leave b untouched.
    dgbsl(abd.data(), &lda, &n, &ml, &mu, ipvt.data(), b.data(), &job);
    EXPECT_EQ(b, std::vector<double>(4, 1.0));
    // No equations: nothing to factorise, nothing written.
    n = 0;
    // lda 4 now fits, so only n = 0 decides; info 0 with ipvt unchanged shows nothing was
    // factorised.
    lda = 4;
    dgbfa(abd.data(), &lda, &n, &ml, &mu, ipvt.data(), &info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(ipvt, std::vector<int>(4, 0));
}

TEST(MachineConstants, UnitRoundoffAndMessageControl) {
    for (int call = 0; call < 3; ++call) EXPECT_EQ(d1mach(), 2.220446049250313e-16);
    double a = 1.5, b = 2.25, sum = 0;
    // dumsum stores a + b in its third argument; 1.5 + 2.25 is exact.
    dumsum(&a, &b, &sum);
    EXPECT_EQ(sum, 3.75);

    // unit selects the output-unit cell and flag the message-control flag; the third argument 0
    // reads the cell and 1 also stores value.
    int unit = 1, flag = 2, value = 0, no = 0, yes = 1;
    EXPECT_EQ(ixsav(&unit, &value, &no), 6);  // -1 until first asked, then 6
    EXPECT_EQ(ixsav(&flag, &value, &no), 1);
    int bad = 2;
    xsetf(&bad);  // only 0 or 1
    EXPECT_EQ(ixsav(&flag, &value, &no), 1);
    int off = 0;
    xsetf(&off);
    EXPECT_EQ(ixsav(&flag, &value, &no), 0);
    int lun = 0;
    xsetun(&lun);  // only positive units
    EXPECT_EQ(ixsav(&unit, &value, &no), 6);
    lun = 9;
    xsetun(&lun);
    // 11 is not requested through xsetun, so it only reaches the cell through the store below.
    value = 11;
    EXPECT_EQ(ixsav(&unit, &value, &yes), 9);  // returns the old value, stores the new
    EXPECT_EQ(ixsav(&unit, &value, &no), 11);
}

}  // namespace
