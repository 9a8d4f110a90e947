// The sparse LU against LINPACK's dense LU on the dense copy (same column arithmetic, so
// the same pivots and bit for bit the same factors and solutions), against LAPACK and
// against SuiteSparse KLU.
#include <klu.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/matrix_cases.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/capture.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t length);
}

namespace {

using namespace matrix_cases;

// Equal values; a zero's sign may differ where the dense LU adds a zero that the sparse
// one never stores.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Each table matrix is assembled two ways, once element by element and once by column. It is then
// factorised by SparseLUFactor and by LINPACK's dgefa on the dense copy. The info codes must agree
// with each other and with the table. For nonsingular matrices, the pivots, every factor entry and
// the solution of one random right-hand side must be identical, not just close.
TEST(SparseLu, IdenticalToDenseLinpackLuOnTheTable) {
    for (const Dense& d : LuTable()) {
        for (bool byElement : {false, true}) {
            SCOPED_TRACE(d.name + (byElement ? ", assembled by element" : ", assembled by column"));
            // Both assembly paths must leave every column's stored rows in the order
            // CheckSparseMatrixRows accepts, both before and after factorisation.
            SparseMatrix* m = ToSparse(d, byElement);
            ASSERT_TRUE(CheckSparseMatrixRows(m));
            // Starting info at -1 makes a factorisation that never writes info fail the
            // comparison, since the codes are 0 or a positive column number.
            int info = -1;
            SparseLUFactor(m, &info);
            std::vector<double> dense = d.a;
            std::vector<int> ipvt(d.n);
            int n = d.n, denseInfo = -1;
            dgefa(dense.data(), &n, ipvt.data(), &denseInfo);
            EXPECT_EQ(info, denseInfo);
            EXPECT_EQ(info, d.info);
            EXPECT_TRUE(CheckSparseMatrixRows(m));
            if (d.info == 0) {
                // pivots[k] is a 0-based row, while dgefa's ipvt is 1-based; for example, a swap
                // with row 2 at step 0 is 1 here and 2 in ipvt.
                for (int k = 0; k < d.n; ++k) EXPECT_EQ(m->pivots[k] + 1, ipvt[k]) << "step " << k;
                const std::vector<double> factors = ToVector(m);
                int differ = 0;
                // ToVector gives the sparse factors in the same column-major layout as the dense
                // array, so entry e is compared with entry e, and differ counts every mismatch.
                for (std::size_t e = 0; e < factors.size(); ++e) differ += !Same(factors[e], dense[e]);
                EXPECT_EQ(differ, 0);
                // y is a copy of x, so both solvers start from the same seed-9 right-hand side and
                // each overwrites its own vector with the solution.
                std::vector<double> x = RandomVector(d.n, 9), y = x;
                SparseLUSolve(m, x.data());
                dgesl(dense.data(), &n, ipvt.data(), y.data());
                for (int i = 0; i < d.n; ++i) EXPECT_TRUE(Same(x[i], y[i])) << i << ": " << x[i] << " " << y[i];
            }
            FreeSparseMatrix(m);
        }
    }
}

// Only nonsingular table entries are used. The sparse pivots must equal LAPACK dgetrf's 1-based
// ipiv. The two solutions are judged only by a relative residual below 1e-12, not by exact
// equality.
TEST(SparseLu, SamePivotsAsLapackAndSmallResiduals) {
    for (const Dense& d : LuTable()) {
        if (d.info != 0) continue;
        SCOPED_TRACE(d.name);
        SparseMatrix* m = ToSparse(d);
        int info = -1;
        SparseLUFactor(m, &info);
        ASSERT_EQ(info, 0);
        std::vector<double> lu = d.a;
        std::vector<int> ipiv(d.n);
        int n = d.n, one = 1, lapackInfo = -1;
        // The dense copy is square and column-major, so m, n and the leading dimension are all n.
        dgetrf_(&n, &n, lu.data(), &n, ipiv.data(), &lapackInfo);
        ASSERT_EQ(lapackInfo, 0);
        for (int k = 0; k < d.n; ++k) EXPECT_EQ(m->pivots[k] + 1, ipiv[k]) << "step " << k;
        const std::vector<double> b = RandomVector(d.n, 10);
        std::vector<double> ours = b, theirs = b;
        SparseLUSolve(m, ours.data());
        // The trailing 1 is the length of the "N" string, passed by value after the pointer
        // arguments.
        dgetrs_("N", &n, &one, lu.data(), &n, ipiv.data(), theirs.data(), &n, &lapackInfo, 1);
        EXPECT_LE(RelativeResidual(d, ours, b), 1e-12);
        EXPECT_LE(RelativeResidual(d, theirs, b), 1e-12);
        FreeSparseMatrix(m);
    }
}

// KLU from the compressed columns of the dense copy.
std::vector<double> KluSolve(const Dense& d, std::vector<double> b) {
    // ap is the column-pointer array of length n + 1, starting at 0. For [[1, 0], [2, 3]], column
    // 0 holds rows 0 and 1 and column 1 holds row 1, giving ap = {0, 2, 3}, ai = {0, 1, 1} and ax
    // = {1, 2, 3}.
    std::vector<int> ap(1, 0), ai;
    std::vector<double> ax;
    for (int j = 0; j < d.n; ++j) {
        for (int i = 0; i < d.n; ++i)
            if (d.at(i, j) != 0.0) {
                ai.push_back(i);
                ax.push_back(d.at(i, j));
            }
        ap.push_back(static_cast<int>(ai.size()));
    }
    // klu_defaults fills the control settings that klu_analyze and klu_factor read, so it must run
    // before both.
    klu_common common;
    klu_defaults(&common);
    klu_symbolic* symbolic = klu_analyze(d.n, ap.data(), ai.data(), &common);
    EXPECT_NE(symbolic, nullptr);
    klu_numeric* numeric = klu_factor(ap.data(), ai.data(), ax.data(), symbolic, &common);
    EXPECT_NE(numeric, nullptr);
    // klu_solve overwrites b with the solution; b was taken by value, so the caller's right-hand
    // side is left unchanged.
    klu_solve(symbolic, numeric, d.n, 1, b.data(), &common);
    klu_free_numeric(&numeric, &common);
    klu_free_symbolic(&symbolic, &common);
    return b;
}

// Sizes run up to 2000 unknowns, including 44 x 44 = 1936 for the 2-D Laplacian. Both solutions
// must have a relative residual below 1e-10. Their largest entrywise difference is checked only
// for the Laplacian families.
TEST(SparseLu, AgreesWithKluUpToTwoThousandUnknowns) {
    const std::vector<Dense> families = {Laplacian1D(20),        Laplacian1D(2000),       Laplacian2D(5),
                                         Laplacian2D(44),        RandomBand(20, 2, 3, 11), RandomBand(2000, 4, 4, 12),
                                         RandomSparse(300, 3, 13), LuTable()[1]};
    for (const Dense& d : families) {
        SCOPED_TRACE(d.name);
        SparseMatrix* m = ToSparse(d);
        int info = -1;
        SparseLUFactor(m, &info);
        ASSERT_EQ(info, 0);
        const std::vector<double> b = RandomVector(d.n, 14);
        std::vector<double> ours = b;
        SparseLUSolve(m, ours.data());
        const std::vector<double> theirs = KluSolve(d, b);
        EXPECT_LE(RelativeResidual(d, ours, b), 1e-10);
        EXPECT_LE(RelativeResidual(d, theirs, b), 1e-10);
        // difference is the largest absolute gap between the two solutions, and size is the
        // largest absolute entry of KLU's, so the bound is relative in the max norm.
        double difference = 0.0, size = 0.0;
        for (int i = 0; i < d.n; ++i) {
            difference = std::max(difference, std::fabs(ours[i] - theirs[i]));
            size = std::max(size, std::fabs(theirs[i]));
        }
        if (d.name.find("Laplacian") != std::string::npos) {
            EXPECT_LE(difference, 1e-8 * size);  // well conditioned: the same solution
        }
        FreeSparseMatrix(m);
    }
}

// info is 0 on success, or otherwise the 1-based column whose pivot is zero. For example, rows [1,
// 2], [2, 4] pivot on row 1 in column 0, then column 1 gives 2 - 0.5 x 4 = 0, so info is 2.
TEST(SparseLu, StopsAtStructuralAndNumericalZeroPivots) {
    struct Case {
        const char* name;
        int n;
        std::vector<double> rows;
        int info;
    };
    const Case cases[] = {
        {"first column empty", 2, {0, 1, 0, 1}, 1},
        {"stored rows of column 1 all above the diagonal", 3, {1, 5, 0, 0, 0, 1, 0, 0, 1}, 2},
        {"1 x 1 holding nothing", 1, {0}, 1},
        {"1 x 1 holding 4", 1, {4}, 0},
        // Without the test on the pivot's value, the stored zero left by the elimination
        // would be taken as pivot and the singular matrix reported as factorised.
        {"pivot cancelling to a stored zero", 3, {1, 1, 0, 1, 1, 0, 0, 0, 1}, 2},
        {"zero last diagonal", 2, {1, 2, 2, 4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FromRows reads the values row by row: {1, 5, 0, 0, 0, 1, 0, 0, 1} is rows [1, 5, 0], [0,
        // 0, 1], [0, 0, 1], so column 1 stores only row 0.
        SparseMatrix* m = ToSparse(FromRows(c.name, c.n, c.rows, c.info));
        int info = -1;
        SparseLUFactor(m, &info);
        EXPECT_EQ(info, c.info);
        FreeSparseMatrix(m);
    }

    // The 1 x 1 matrix holding 4 solves [8] to [2] with pivot 0.
    SparseMatrix* m = GetSparseMatrixPtr(1, 1, 1);
    SetSparseMatrixElement(m, 0, 0, 4.0);
    int info = -1;
    SparseLUFactor(m, &info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(m->pivots[0], 0);
    double b = 8.0;
    SparseLUSolve(m, &b);
    EXPECT_EQ(b, 2.0);
    FreeSparseMatrix(m);

    // [[0, 1], [1, 0]] pivots on row 1 in column 0.
    m = ToSparse(FromRows("swap", 2, {0, 1, 1, 0}, 0));
    SparseLUFactor(m, &info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(m->pivots[0], 1);
    double x[2] = {3.0, 5.0};
    SparseLUSolve(m, x);
    EXPECT_EQ(x[0], 5.0);
    EXPECT_EQ(x[1], 3.0);
    FreeSparseMatrix(m);
}

// Wrong storage, a non-square shape or a missing matrix must stop the run through VexGuard, with
// the message on standard error naming SparseLUFactor, or SparseLUSolve for a dense matrix.
TEST(SparseLu, FactorisationAndSolveRefuseWhatTheyCannotFactorise) {
    struct Case {
        const char* name;
        SparseMatrix* (*make)();
        const char* message;
    };
    const Case cases[] = {
        {"dense storage", [] { return GetSparseMatrixPtr(2, 2, 0); },
         "\nSparseLUFactor needs a matrix in sparse storage; this one is dense.\n"},
        {"not square", [] { return GetSparseMatrixPtr(2, 3, 1); },
         "\nSparseLUFactor needs a square matrix; this one has 3 rows and 2 columns.\n"},
        {"no matrix", []() -> SparseMatrix* { return nullptr; }, "\nSparseLUFactor called without a matrix.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedOutput& out = CaptureOutput();
        SparseMatrix* m = c.make();
        int info = 0;
        EXPECT_EQ(VexGuard(nullptr, [&] { SparseLUFactor(m, &info); }), kGuardStopped);
        EXPECT_EQ(out.err, c.message);
        // FreeSparseMatrix accepts nullptr, which covers the "no matrix" case.
        FreeSparseMatrix(m);
    }
    CapturedOutput& out = CaptureOutput();
    SparseMatrix* dense = GetSparseMatrixPtr(2, 2, 0);
    double b[2] = {1, 2};
    EXPECT_EQ(VexGuard(nullptr, [&] { SparseLUSolve(dense, b); }), kGuardStopped);
    EXPECT_EQ(out.err, "\nSparseLUSolve needs a matrix in sparse storage; this one is dense.\n");
    FreeSparseMatrix(dense);
}

}  // namespace
