// Equilibration against LAPACK's equilibration routines bit for bit, on dense and sparse
// storage, and the sparse condition estimate against LINPACK's dense estimate, LAPACK's
// and the exact reciprocal condition number.
#include "solvers/linear/equilibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/matrix_cases.h"
#include "support/capture.h"

extern "C" {
void dgeequ_(const int* m, const int* n, const double* a, const int* lda, double* r, double* c, double* rowcnd,
             double* colcnd, double* amax, int* info);
void dlaqge_(const int* m, const int* n, double* a, const int* lda, const double* r, const double* c,
             const double* rowcnd, const double* colcnd, const double* amax, char* equed, std::size_t length);
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgecon_(const char* norm, const int* n, const double* a, const int* lda, const double* anorm, double* rcond,
             double* work, int* iwork, int* info, std::size_t length);
void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb, int* info);
}

namespace {

using namespace matrix_cases;

// memcmp compares representations, so -0.0 and 0.0 count as different, unlike ==; the size check
// comes first so memcmp never reads past the shorter vector.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A rectangular m x n column-major matrix with rows scaled by 10^rowPower(i) and columns
// by 10^columnPower(j).
struct Rect {
    const char* name;
    int m, n;
    std::vector<double> a;
};

// Row i is scaled by 10^(rowSpread * i / (m - 1)), so rows run from 1 to 10^rowSpread; e.g. m = 6
// and spread 8 give row 1 a factor of 10^1.6 and row 5 a factor of 1e8. max(1, m - 1) avoids a
// division by zero when m or n is 1.
Rect Scaled(const char* name, int m, int n, unsigned seed, double rowSpread, double columnSpread, double base = 1.0) {
    Rect r{name, m, n, RandomVector(m * n, seed)};
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i)
            r.a[std::size_t(j) * m + i] *= base * std::pow(10.0, rowSpread * i / std::max(1, m - 1)) *
                                          std::pow(10.0, columnSpread * j / std::max(1, n - 1));
    return r;
}

std::vector<Rect> EquilibrationTable() {
    // The literal entries are column-major: in "second row zero" element 1 of every column is 0,
    // and in "first column zero" the first three entries are 0.
    std::vector<Rect> table = {
        Scaled("well scaled", 6, 6, 1, 0.0, 0.0),
        Scaled("rows over 8 decades", 6, 6, 2, 8.0, 0.0),
        Scaled("columns over 8 decades", 6, 6, 3, 0.0, -8.0),
        Scaled("rows and columns", 7, 7, 4, 6.0, 5.0),
        Scaled("all tiny (amax below small)", 4, 4, 5, 0.0, 0.0, 1e-300),
        Scaled("all huge (amax above large)", 4, 4, 6, 0.0, 0.0, 1e300),
        Scaled("rectangular, more columns", 3, 5, 7, 4.0, -3.0),
        Scaled("rectangular, more rows", 5, 3, 8, -4.0, 3.0),
        {"rows 1e-10 and 1", 2, 2, {1e-10, 0.0, 0.0, 1.0}},
        {"second row zero", 3, 3, {1, 0, 2, 3, 0, 4, 5, 0, 6}},
        {"first column zero", 3, 3, {0, 0, 0, 1, 2, 3, 4, 5, 6}},
        {"sparse pattern", 5, 5, {2, 0, 0, 1e-6, 0, 0, 3e4, 0, 0, 0, 1, 0, 5, 0, 0, 0, 0, 0, 7e-3, 0, 0, 4, 0, 0, 9}},
    };
    return table;
}

TEST(Equilibration, FactorsAndScalingMatchLapackBitForBit) {
    // kinds gathers each distinct scaling kind in the order first seen, and infos concatenates
    // every table entry's LAPACK info, one digit per entry.
    std::string kinds, infos;
    for (const Rect& t : EquilibrationTable()) {
        SCOPED_TRACE(t.name);
        // LAPACK.
        std::vector<double> rL(t.m, -7.0), cL(t.n, -7.0), aL = t.a;
        double rowcndL = -1, colcndL = -1, amaxL = -1;
        int infoL = -1;
        dgeequ_(&t.m, &t.n, t.a.data(), &t.m, rL.data(), cL.data(), &rowcndL, &colcndL, &amaxL, &infoL);
        // kindL stays '?' when the factors fail, since dlaqge_ is then skipped; this is how '?'
        // reaches kinds.
        char kindL = '?';
        if (infoL == 0) dlaqge_(&t.m, &t.n, aL.data(), &t.m, rL.data(), cL.data(), &rowcndL, &colcndL, &amaxL, &kindL, 1);
        if (kinds.find(kindL) == std::string::npos) kinds += kindL;
        infos += std::to_string(infoL);

        // Dense arrays.
        std::vector<double> r(t.m, -7.0), c(t.n, -7.0), a = t.a;
        double rowcnd = -1, colcnd = -1, amax = -1;
        int info = -1;
        ComputeScaleFactors(t.m, t.n, t.a.data(), r.data(), c.data(), &rowcnd, &colcnd, &amax, &info);
        EXPECT_EQ(info, infoL);
        EXPECT_TRUE(SameBits(r, rL));
        EXPECT_TRUE(SameBits(c, cL));
        // amax is compared whatever info is, while rowcnd and colcnd are only compared on success.
        EXPECT_TRUE(SameBits(amax, amaxL));
        char kind = '?';
        if (info == 0) {
            EXPECT_TRUE(SameBits(rowcnd, rowcndL));
            EXPECT_TRUE(SameBits(colcnd, colcndL));
            ApplyScaleFactors(t.m, t.n, a.data(), r.data(), c.data(), rowcnd, colcnd, amax, &kind);
            EXPECT_EQ(kind, kindL);
            EXPECT_TRUE(SameBits(a, aL));
        }

        // Sparse storage, through the matrix's own factor arrays.
        SparseMatrix* s = GetSparseMatrixPtr(t.n, t.m, 1);
        // Each column j is added from its column-major slice of the expanded array.
        for (int j = 0; j < t.n; ++j) IncludeExpandedColumnToSparseMatrix(s, &t.a[std::size_t(j) * t.m], j);
        std::fill(s->rowScale, s->rowScale + t.m, -7.0);
        std::fill(s->columnScale, s->columnScale + t.n, -7.0);
        info = -1;
        // The matrix's own rowScale and columnScale arrays are the outputs, so
        // ApplySparseScaleFactors below reads the factors from the matrix itself.
        ComputeSparseScaleFactors(s, s->rowScale, s->columnScale, &rowcnd, &colcnd, &amax, &info);
        EXPECT_EQ(info, infoL);
        EXPECT_TRUE(SameBits(std::vector<double>(s->rowScale, s->rowScale + t.m), rL));
        EXPECT_TRUE(SameBits(std::vector<double>(s->columnScale, s->columnScale + t.n), cL));
        EXPECT_TRUE(SameBits(amax, amaxL));
        if (info == 0) {
            EXPECT_TRUE(SameBits(rowcnd, rowcndL));
            EXPECT_TRUE(SameBits(colcnd, colcndL));
            kind = '?';
            ApplySparseScaleFactors(s, rowcnd, colcnd, amax, &kind);
            EXPECT_EQ(kind, kindL);
            std::vector<double> scaled = ToVector(s);
            for (std::size_t e = 0; e < scaled.size(); ++e) {
                // Zeros in the expanded matrix are not stored, so their expanded values after
                // scaling are not compared.
                if (t.a[e] == 0.0) continue;  // not stored
                EXPECT_TRUE(SameBits(scaled[e], aL[e])) << e;
            }
        }
        FreeSparseMatrix(s);
    }
    // The table reaches every kind of scaling and both kinds of failure.
    EXPECT_EQ(kinds, "NRCB?");
    EXPECT_EQ(infos, "000000000240");
}

TEST(Equilibration, EmptyDimensionsScaleNothing) {
    double r = -1, c = -1, rowcnd = -1, colcnd = -1, amax = -1;
    int info = -1;
    // With m = 0 no element is read, so a null array is accepted; both ratios come back 1 and amax
    // 0.
    ComputeScaleFactors(0, 3, nullptr, &r, &c, &rowcnd, &colcnd, &amax, &info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(rowcnd, 1.0);
    EXPECT_EQ(colcnd, 1.0);
    EXPECT_EQ(amax, 0.0);
    char kind = '?';
    // With n = 0 the kind is 'N', nothing being scaled.
    ApplyScaleFactors(3, 0, nullptr, &r, &c, 0.0, 0.0, 1.0, &kind);
    EXPECT_EQ(kind, 'N');
}

TEST(Equilibration, SwitchDecidesAndFlagsFollowTheKind) {
    // The switch is global; it is set back to 0 at the end of this test so later tests find it
    // off.
    EXPECT_EQ(IsEquilibrationOn(), 0);  // off at load
    const Dense rowsApart = FromRows("rows 1e-10 and 1", 2, {1e-10, 0, 0, 1}, 0);
    for (bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse" : "dense");
        SparseMatrix* m = sparse ? ToSparse(rowsApart) : ToDenseMatrix(rowsApart);
        SetEquilibration(0);
        sparse ? EquilibrateSparseMatrix(m) : EquilibrateDenseMatrix(m);
        EXPECT_EQ(ToVector(m), rowsApart.a);
        // With the switch off no flag is set, and ScaleByFactors leaves v[0] at 3, so the row
        // factor is then 1.
        EXPECT_EQ(m->rowsScaled + m->columnsScaled, 0);
        double v[2] = {3.0, 5.0};
        ScaleByFactors(2, v, m->rowScale);
        EXPECT_EQ(v[0], 3.0);

        SetEquilibration(1);
        EXPECT_EQ(IsEquilibrationOn(), 1);
        sparse ? EquilibrateSparseMatrix(m) : EquilibrateDenseMatrix(m);
        EXPECT_EQ(m->rowsScaled, 1);  // rowcnd 1e-10: rows scaled, then colcnd 1: kind "R"
        EXPECT_EQ(m->columnsScaled, 0);
        // Row 0 times its factor 1e10 gives 1e-10 * 1e10 = 1, which is exactly representable.
        EXPECT_EQ(ToVector(m), (std::vector<double>{1, 0, 0, 1}));
        EXPECT_EQ(m->rowScale[0], 1e10);
        ScaleByFactors(2, v, m->rowScale);
        // v[0] is multiplied by the row-0 factor, 3 * 1e10; row 1 keeps factor 1.
        EXPECT_EQ(v[0], 3e10);
        EXPECT_EQ(v[1], 5.0);
        FreeSparseMatrix(m);

        // A zero row leaves the matrix and the flags of the last equilibration alone.
        const Dense zeroRow = FromRows("zero row", 2, {1, 2, 0, 0}, 0);
        m = sparse ? ToSparse(zeroRow) : ToDenseMatrix(zeroRow);
        // The flag is preset so the check below shows that a failed equilibration neither clears
        // nor sets the flags.
        m->rowsScaled = 1;
        sparse ? EquilibrateSparseMatrix(m) : EquilibrateDenseMatrix(m);
        EXPECT_EQ(ToVector(m), zeroRow.a);
        EXPECT_EQ(m->rowsScaled, 1);
        EXPECT_EQ(m->columnsScaled, 0);
        FreeSparseMatrix(m);
    }
    SetEquilibration(0);
}

// Largest absolute column sum, the matrix 1-norm.
double OneNorm(const Dense& d) {
    double best = 0.0;
    for (int j = 0; j < d.n; ++j) {
        double sum = 0.0;
        for (int i = 0; i < d.n; ++i) sum += std::fabs(d.at(i, j));
        best = std::max(best, sum);
    }
    return best;
}

double ExactRcond(const Dense& d) {
    Dense inverse = Zero("inverse", d.n);
    for (int i = 0; i < d.n; ++i) inverse.at(i, i) = 1.0;
    std::vector<double> a = d.a;
    std::vector<int> ipiv(d.n);
    int n = d.n, info = 0;
    dgesv_(&n, &n, a.data(), &n, ipiv.data(), inverse.a.data(), &n, &info);
    EXPECT_EQ(info, 0);
    return 1.0 / (OneNorm(d) * OneNorm(inverse));
}

// Entry (i, j) is 1 / (i + j + 1), e.g. (0, 0) = 1 and (1, 2) = 1/4; these matrices are
// notoriously ill-conditioned.
Dense Hilbert(int n) {
    Dense d = Zero("Hilbert " + std::to_string(n), n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) d.at(i, j) = 1.0 / (i + j + 1);
    return d;
}

TEST(ConditionEstimate, AgreesWithLinpackAndLapackAndBoundsTheExactValue) {
    std::vector<Dense> table = LuTable();
    table.push_back(Hilbert(6));
    table.push_back(Laplacian1D(1));
    for (const Dense& d : table) {
        SCOPED_TRACE(d.name);
        SparseMatrix* m = ToSparse(d);
        std::vector<double> z(d.n);
        double rcond = -1;
        int info = -1;
        SparseConditionEstimate(m, &rcond, z.data(), &info);
        // Each table entry carries the info it is expected to produce; on a reported singularity
        // the estimate must be exactly 0 and no comparison follows.
        EXPECT_EQ(info, d.info);
        if (d.info != 0) {
            EXPECT_EQ(rcond, 0.0);
            FreeSparseMatrix(m);
            continue;
        }
        std::vector<double> a = d.a, zL(d.n);
        std::vector<int> ipvt(d.n);
        double rcondL = -1;
        int infoL = -1;
        dgeco(a.data(), d.n, ipvt.data(), &rcondL, zL.data(), &infoL);
        // The sparse estimate must agree with the dense one to a relative 1e-12.
        EXPECT_NEAR(rcond, rcondL, 1e-12 * rcondL);

        a = d.a;
        int n = d.n;
        std::vector<int> ipiv(n), iwork(n);
        std::vector<double> work(4 * n);
        dgetrf_(&n, &n, a.data(), &n, ipiv.data(), &infoL);
        // dgecon_ needs the 1-norm of the unfactorised matrix, so it is taken from d and not from
        // the factorised copy in a.
        const double anorm = OneNorm(d);
        double rcondLapack = -1;
        dgecon_("1", &n, a.data(), &n, &anorm, &rcondLapack, work.data(), iwork.data(), &infoL, 1);
        const double exact = ExactRcond(d);
        // The estimates need only agree within a factor of 10 of LAPACK's estimate and of the
        // exact value, in both directions.
        EXPECT_LE(rcond, 10 * rcondLapack);
        EXPECT_GE(rcond, rcondLapack / 10);
        EXPECT_LE(rcond, 10 * exact);
        EXPECT_GE(rcond, exact / 10);
        FreeSparseMatrix(m);
    }
}

TEST(ConditionEstimate, IdentityZeroAndDenseStorage) {
    Dense identity = Zero("identity", 4);
    for (int i = 0; i < 4; ++i) identity.at(i, i) = 1.0;
    struct Case {
        Dense d;
        double rcond;
        int info;
    };
    // The identity gives an estimate of exactly 1; the all-zero matrix gives 0 with info 1.
    const Case cases[] = {{identity, 1.0, 0}, {Zero("zero", 4), 0.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d.name);
        SparseMatrix* m = ToSparse(c.d);
        std::vector<double> z(4);
        double rcond = -1;
        int info = -1;
        SparseConditionEstimate(m, &rcond, z.data(), &info);
        EXPECT_EQ(rcond, c.rcond);
        EXPECT_EQ(info, c.info);
        FreeSparseMatrix(m);
    }
    CapturedOutput& out = CaptureOutput();
    SparseMatrix* dense = ToDenseMatrix(identity);
    std::vector<double> z(4);
    double rcond = -1;
    int info = 0;
    // On a dense-storage matrix the estimate ends through the fatal stop, which VexGuard catches
    // and reports as kGuardStopped; its message goes to the captured error stream checked below.
    EXPECT_EQ(VexGuard(nullptr, [&] { SparseConditionEstimate(dense, &rcond, z.data(), &info); }), kGuardStopped);
    EXPECT_EQ(out.err, "\nSparseLUFactor needs a matrix in sparse storage; this one is dense.\n");
    FreeSparseMatrix(dense);
}

}  // namespace
