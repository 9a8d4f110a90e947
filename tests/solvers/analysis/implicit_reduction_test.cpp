// Reduction of implicit linear systems: the small cases worked out by hand, the index
// limits and their messages, the pivot order, dense against sparse on random index-1 and
// index-2 systems, numpy and scipy as references (solve, the finite generalized
// eigenvalues, matrix_rank), scratch that grows, and allocation failures.
#include "runtime/construction/system_construction.h"
#include "solvers/analysis/implicit_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/linear_analysis_reference.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/capture.h"

namespace {

constexpr const char* kNothingMoved =
    "\n\nUnable to complete linearization.\n\n\nWas not able to reduce implicit system.\n";
constexpr const char* kIndexLimit = "\n\nUnable to complete linearization.\nWas not able to reduce implicit system.\n";

// A row-major matrix of the tests.
struct Mat {
    int rows = 0, cols = 0;
    std::vector<double> v;
    Mat() = default;
    Mat(int r, int c) : rows(r), cols(c), v(static_cast<std::size_t>(r) * c, 0.0) {}
    Mat(int r, int c, std::vector<double> values) : rows(r), cols(c), v(std::move(values)) {}
    double& operator()(int r, int c) { return v[static_cast<std::size_t>(r) * cols + c]; }
    double operator()(int r, int c) const { return v[static_cast<std::size_t>(r) * cols + c]; }
    double MaxAbs() const {
        double m = 0.0;
        for (double x : v) m = std::max(m, std::fabs(x));
        return m;
    }
};

SparseMatrix* ToMatrix(const Mat& x, int sparse) {
    SparseMatrix* m = GetSparseMatrixPtr(x.cols, x.rows, sparse);
    for (int c = 0; c < x.cols; ++c)
        for (int r = 0; r < x.rows; ++r)
            if (x(r, c) != 0.0) SetSparseMatrixElement(m, r, c, x(r, c));
    return m;
}

Mat FromMatrix(SparseMatrix* m) {
    if (m == nullptr) return Mat();
    Mat x(m->dim2, m->dim1);
    for (int c = 0; c < m->dim1; ++c)
        for (int r = 0; r < m->dim2; ++r) x(r, c) = GetSparseMatrixElement(m, r, c);
    return x;
}

struct Reduced {
    int ok = 0;
    int index = 0;
    Mat A, B, B1, B2, B3;
    bool has[6] = {};  // B1, B2, B3, D1, D2, D3
    std::vector<int> perm;
    std::string err;
};

// One reduction of E x' = A x + B u with p outputs (B may have no columns).
Reduced Reduce(const Mat& E, const Mat& A, const Mat& B, int p, int sparse) {
    CaptureOutput();
    const int n = E.rows;
    SparseMatrix* e = ToMatrix(E, sparse);
    SparseMatrix* a = ToMatrix(A, sparse);
    SparseMatrix* b = B.cols > 0 ? ToMatrix(B, sparse) : nullptr;
    SparseMatrix* c = p > 0 ? GetSparseMatrixPtr(n, p, sparse) : nullptr;
    SparseMatrix* extra[6] = {};
    Reduced r;
    r.ok = (sparse ? DoSparseRowOps : DoFullPivoting)(&r.index, e, a, b, c, nullptr, nullptr, &extra[0], &extra[1],
                                                      &extra[2], &extra[3], &extra[4], &extra[5]);
    r.err = Captured().err;
    r.A = FromMatrix(a);
    r.B = FromMatrix(b);
    r.B1 = FromMatrix(extra[0]);
    r.B2 = FromMatrix(extra[1]);
    r.B3 = FromMatrix(extra[2]);
    for (int k = 0; k < 6; ++k) r.has[k] = extra[k] != nullptr;
    for (int k = 3; k < 6; ++k)
        if (extra[k] != nullptr) {
            EXPECT_EQ(extra[k]->dim2, p);
            EXPECT_EQ(FromMatrix(extra[k]).MaxAbs(), 0.0);
        }
    r.perm.assign(e->pivots, e->pivots + n);
    for (SparseMatrix* x : {e, a, b, c, extra[0], extra[1], extra[2], extra[3], extra[4], extra[5]})
        FreeSparseMatrix(x);
    return r;
}

void ExpectMat(const Mat& got, const Mat& want, double tolerance, const std::string& what) {
    ASSERT_EQ(got.rows, want.rows) << what;
    ASSERT_EQ(got.cols, want.cols) << what;
    for (std::size_t k = 0; k < want.v.size(); ++k) EXPECT_NEAR(got.v[k], want.v[k], tolerance) << what << " at " << k;
}

class ReductionStorage : public testing::TestWithParam<int> {};

// The worked cases: E regular; E = diag(1, 0) with x1' = x2 and 0 = x1 - x2 + u.
TEST_P(ReductionStorage, WorkedCases) {
    const int sparse = GetParam();
    Reduced r = Reduce(Mat(2, 2, {2, 0, 0, 4}), Mat(2, 2, {2, 4, 8, 4}), Mat(2, 1, {6, -4}), 1, sparse);
    ASSERT_EQ(r.ok, 1) << r.err;
    EXPECT_EQ(r.index, 0);
    ExpectMat(r.A, Mat(2, 2, {1, 2, 2, 1}), 0.0, "A");
    ExpectMat(r.B, Mat(2, 1, {3, -1}), 0.0, "B");
    EXPECT_FALSE(r.has[0] || r.has[3]);

    r = Reduce(Mat(2, 2, {1, 0, 0, 0}), Mat(2, 2, {0, 1, 1, -1}), Mat(2, 1, {0, 1}), 1, sparse);
    ASSERT_EQ(r.ok, 1) << r.err;
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(r.err, "");
    ExpectMat(r.A, Mat(2, 2, {0, 1, 0, 1}), 0.0, "A");
    ExpectMat(r.B, Mat(2, 1, {0, 0}), 0.0, "B");
    ASSERT_TRUE(r.has[0]);
    ExpectMat(r.B1, Mat(2, 1, {0, 1}), 0.0, "B1");
    EXPECT_TRUE(r.has[3]);  // D1 for the output
    EXPECT_FALSE(r.has[1]);
}

// The chain x1' = x0, x2' = x1, ... ending in 0 = x_{n-1} - u: x_{n-1} = u, x_{n-2} = u',
// ...; its index is n, and the explicit form keeps x_{i+1}' = x_i with x0' the highest
// derivative of u. Three differentiations give B1, B2 and B3; a fourth fails with inputs and
// outputs, and without outputs too, as the u'''' term has no place in the explicit form;
// without inputs the index goes to 6, the seventh fails.
Mat Chain(int n) {
    Mat E(n, n);
    for (int i = 0; i + 1 < n; ++i) E(i, i + 1) = 1.0;
    return E;
}
Mat Identity(int n) {
    Mat I(n, n);
    for (int i = 0; i < n; ++i) I(i, i) = 1.0;
    return I;
}
Mat Shift(int n) {
    Mat S(n, n);
    for (int i = 0; i + 1 < n; ++i) S(i + 1, i) = 1.0;
    return S;
}
Mat LastInput(int n) {
    Mat B(n, 1);
    B(n - 1, 0) = -1.0;
    return B;
}

TEST_P(ReductionStorage, IndexLimits) {
    const int sparse = GetParam();
    Reduced r = Reduce(Chain(3), Identity(3), LastInput(3), 1, sparse);
    ASSERT_EQ(r.ok, 1) << r.err;
    EXPECT_EQ(r.index, 3);
    ExpectMat(r.A, Shift(3), 1e-15, "A");
    ExpectMat(r.B, Mat(3, 1), 1e-15, "B");
    ExpectMat(r.B1, Mat(3, 1), 1e-15, "B1");
    ExpectMat(r.B2, Mat(3, 1), 1e-15, "B2");
    ExpectMat(r.B3, Mat(3, 1, {1, 0, 0}), 1e-15, "B3");
    EXPECT_TRUE(r.has[3] && r.has[4] && r.has[5]);

    r = Reduce(Chain(4), Identity(4), LastInput(4), 1, sparse);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.err, kIndexLimit);
    EXPECT_EQ(r.index, 4);
    EXPECT_TRUE(r.has[2]);

    r = Reduce(Chain(4), Identity(4), LastInput(4), 0, sparse);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.err, kIndexLimit);

    r = Reduce(Chain(6), Identity(6), Mat(6, 0), 0, sparse);
    ASSERT_EQ(r.ok, 1) << r.err;
    EXPECT_EQ(r.index, 6);
    ExpectMat(r.A, Shift(6), 1e-15, "A");

    r = Reduce(Chain(7), Identity(7), Mat(7, 0), 0, sparse);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.err, kIndexLimit);
    EXPECT_EQ(r.index, 7);

    r = Reduce(Mat(2, 2), Mat(2, 2), Mat(2, 0), 0, sparse);
    EXPECT_EQ(r.ok, 0);
    EXPECT_EQ(r.err, kNothingMoved);
    EXPECT_EQ(r.index, 1);
}

// An algebraic row of input terms only (0 = u): the dense reduction finds no A term to move
// and fails at once; the sparse one moves the input term up until the index limit.
TEST(ImplicitReduction, RowOfInputTermsOnly) {
    const Mat E(2, 2, {1, 0, 0, 0}), A(2, 2, {1, 0, 0, 0}), B(2, 1, {0, 1});
    Reduced dense = Reduce(E, A, B, 1, 0);
    EXPECT_EQ(dense.ok, 0);
    EXPECT_EQ(dense.err, kNothingMoved);
    EXPECT_EQ(dense.index, 1);
    Reduced sparse = Reduce(E, A, B, 1, 1);
    EXPECT_EQ(sparse.ok, 0);
    EXPECT_EQ(sparse.err, kIndexLimit);
    EXPECT_EQ(sparse.index, 4);
}

// Equal largest magnitudes: the first in column-major order is the pivot. With E =
// [[0, 2], [2, 0]] that is (1, 0): a row interchange only, the unknowns stay in place; a
// row-major search would have taken (0, 1) and exchanged the columns. A larger value in
// column 1 exchanges them.
TEST_P(ReductionStorage, PivotOrder) {
    const int sparse = GetParam();
    Reduced r = Reduce(Mat(2, 2, {0, 2, 2, 0}), Identity(2), Mat(2, 0), 0, sparse);
    ASSERT_EQ(r.ok, 1);
    EXPECT_EQ(r.perm, (std::vector<int>{0, 1}));
    ExpectMat(r.A, Mat(2, 2, {0, 0.5, 0.5, 0}), 0.0, "A");
    r = Reduce(Mat(2, 2, {1, 0, 0, 2}), Identity(2), Mat(2, 0), 0, sparse);
    EXPECT_EQ(r.perm, (std::vector<int>{1, 0}));
    ExpectMat(r.A, Mat(2, 2, {1, 0, 0, 0.5}), 0.0, "A");
}

INSTANTIATE_TEST_SUITE_P(DenseAndSparse, ReductionStorage, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Sparse" : "Dense"; });

// ---- random systems ----

struct Dae {
    std::string name;
    Mat E, A, B;
    int index = 0;
    int finite = 0;  // finite generalized eigenvalues
};

std::vector<int> Permutation(int n, std::mt19937& rng) {
    std::vector<int> p(n);
    for (int i = 0; i < n; ++i) p[i] = i;
    std::shuffle(p.begin(), p.end(), rng);
    return p;
}

int Draw(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Integer systems in block form, d differential unknowns and k algebraic ones: index 1 has
// a regular algebraic block A22; index 2 (k <= d) has A22 = 0 with A21 E11^-1 A12 regular.
// Rows and unknowns are then mixed by random permutations only, so the algebraic rows stay
// exactly zero in E.
Dae MakeDae(const std::string& name, int d, int k, int index, int m, unsigned seed) {
    std::mt19937 rng(seed);
    const int n = d + k;
    Mat E0(n, n), A0(n, n), B(n, m);
    for (int i = 0; i < d; ++i) {
        for (int j = 0; j < d; ++j) E0(i, j) = Draw(rng, -3, 3);
        E0(i, i) = (Draw(rng, 0, 1) ? 1 : -1) * (3 * d + Draw(rng, 1, 4));
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) A0(i, j) = Draw(rng, -4, 4);
    for (int i = d; i < n; ++i) {
        for (int j = d; j < n; ++j) A0(i, j) = index == 1 ? Draw(rng, -2, 2) : 0.0;
        if (index == 1) A0(i, i) = 3 * k + Draw(rng, 1, 4);
    }
    for (double& b : B.v) b = Draw(rng, -3, 3);
    const std::vector<int> P = Permutation(n, rng), Q = Permutation(n, rng);
    Dae s;
    s.name = name;
    s.E = Mat(n, n);
    s.A = Mat(n, n);
    s.B = Mat(n, m);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            s.E(r, c) = E0(P[r], Q[c]);
            s.A(r, c) = A0(P[r], Q[c]);
        }
        for (int c = 0; c < m; ++c) s.B(r, c) = B(P[r], c);
    }
    s.index = k == 0 ? 0 : index;
    s.finite = index == 2 ? d - k : d;
    return s;
}

std::vector<Dae> RandomSystems() {
    return {MakeDae("regular 4", 4, 0, 0, 2, 11),    MakeDae("regular 17", 17, 0, 0, 3, 12),
            MakeDae("regular 60", 60, 0, 0, 2, 13),  MakeDae("index-1 5", 3, 2, 1, 2, 21),
            MakeDae("index-1 12", 8, 4, 1, 1, 22),   MakeDae("index-1 30", 20, 10, 1, 2, 23),
            MakeDae("index-1 60", 45, 15, 1, 0, 24), MakeDae("index-2 6", 4, 2, 2, 1, 31),
            MakeDae("index-2 20", 14, 6, 2, 2, 32),  MakeDae("index-2 45", 35, 10, 2, 0, 33),
            MakeDae("index-2 60", 48, 12, 2, 1, 34)};
}

double MaxAbsDiff(const Mat& a, const Mat& b) {
    double m = 0.0;
    for (std::size_t k = 0; k < a.v.size(); ++k) m = std::max(m, std::fabs(a.v[k] - b.v[k]));
    return m;
}

// Dense and sparse reductions give the same explicit system, with the same index.
TEST(ImplicitReduction, DenseAndSparseAgreeOnRandomSystems) {
    for (const Dae& s : RandomSystems()) {
        SCOPED_TRACE(s.name);
        const Reduced d = Reduce(s.E, s.A, s.B, 1, 0);
        const Reduced sp = Reduce(s.E, s.A, s.B, 1, 1);
        ASSERT_EQ(d.ok, 1) << d.err;
        ASSERT_EQ(sp.ok, 1) << sp.err;
        EXPECT_EQ(d.index, s.index);
        EXPECT_EQ(sp.index, s.index);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(d.has[k], sp.has[k]) << k;
        const double scale = std::max(1.0, d.A.MaxAbs());
        EXPECT_LE(MaxAbsDiff(d.A, sp.A), 1e-10 * scale);
        for (auto [x, y] : {std::pair{&d.B, &sp.B}, {&d.B1, &sp.B1}, {&d.B2, &sp.B2}}) {
            ASSERT_EQ(x->v.size(), y->v.size());
            EXPECT_LE(MaxAbsDiff(*x, *y), 1e-10 * std::max(1.0, x->MaxAbs()));
        }
    }
}

// Against numpy and scipy: a regular E gives solve(E, A) and solve(E, B) to 1e-12; for a
// singular one the finite eigenvalues of the pencil (A, E) are eigenvalues of the reduced
// A to 1e-8, and its other eigenvalues lie within 1e-6 |A| of 0.
TEST(ImplicitReduction, AgainstNumpyAndScipy) {
    const std::vector<Dae> systems = RandomSystems();
    std::vector<Reduced> reduced;
    std::ostringstream requests;
    for (const Dae& s : systems) {
        for (int sparse : {0, 1}) reduced.push_back(Reduce(s.E, s.A, s.B, 0, sparse));
        const int n = s.E.rows;
        if (s.index == 0) {
            requests << "solve " << n << " " << s.B.cols << "\n";
            AppendMatrix(requests, s.E.v);
            AppendMatrix(requests, s.A.v);
            AppendMatrix(requests, s.B.v);
        } else {
            requests << "pencil " << n << "\n";
            AppendMatrix(requests, s.E.v);
            AppendMatrix(requests, s.A.v);
            AppendMatrix(requests, reduced.back().A.v);
        }
    }
    std::string skip;
    const std::vector<ReferenceLine> lines = RunLinearAnalysisReference(requests.str(), &skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    std::size_t line = 0;
    for (std::size_t k = 0; k < systems.size(); ++k) {
        const Dae& s = systems[k];
        SCOPED_TRACE(s.name);
        const int n = s.E.rows, m = s.B.cols;
        if (s.index == 0) {
            ASSERT_LT(line, lines.size());
            const ReferenceLine& x = lines[line++];
            ASSERT_EQ(x.kind, "solve");
            Mat XA(n, n), XB(n, m);
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n + m; ++c)
                    (c < n ? XA(r, c) : XB(r, c - n)) = x.values[static_cast<std::size_t>(r) * (n + m) + c];
            for (int sparse : {0, 1}) {
                const Reduced& r = reduced[2 * k + sparse];
                EXPECT_LE(MaxAbsDiff(r.A, XA), 1e-12 * XA.MaxAbs()) << sparse;
                EXPECT_LE(MaxAbsDiff(r.B, XB), 1e-12 * XB.MaxAbs()) << sparse;
            }
            continue;
        }
        ASSERT_LT(line + 1, lines.size());
        const std::vector<std::complex<double>> pencil = lines[line++].Complex();
        std::vector<std::complex<double>> eig = lines[line++].Complex();
        ASSERT_EQ(static_cast<int>(eig.size()), n);
        ASSERT_GE(static_cast<int>(pencil.size()), s.finite);
        double normA = 0.0;
        for (int r = 0; r < n; ++r) {
            double row = 0.0;
            for (int c = 0; c < n; ++c) row += std::fabs(s.A(r, c));
            normA = std::max(normA, row);
        }
        std::vector<bool> used(eig.size(), false);
        for (int f = 0; f < s.finite; ++f) {
            const std::complex<double> lambda = pencil[f];
            ASSERT_TRUE(std::isfinite(std::abs(lambda)));
            std::size_t best = eig.size();
            for (std::size_t e = 0; e < eig.size(); ++e)
                if (!used[e] && (best == eig.size() || std::abs(eig[e] - lambda) < std::abs(eig[best] - lambda)))
                    best = e;
            ASSERT_LT(best, eig.size());
            used[best] = true;
            EXPECT_LE(std::abs(eig[best] - lambda), 1e-8 * std::abs(lambda)) << lambda << " " << eig[best];
        }
        for (std::size_t e = 0; e < eig.size(); ++e)
            if (!used[e]) {
                EXPECT_LE(std::abs(eig[e]), 1e-6 * normA) << eig[e];
            }
    }
}

// ---- rank ----

// Sparse integer matrices that are rank deficient by their pattern (zero rows and columns,
// groups of columns confined to fewer rows), so the elimination finds its zeros exactly,
// and full-rank ones, against numpy's matrix_rank.
Mat RankCase(int n, int zeroRows, int confined, unsigned seed) {
    std::mt19937 rng(seed);
    Mat M(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (r == c || Draw(rng, 0, 3) == 0) M(r, c) = (Draw(rng, 0, 1) ? 1 : -1) * Draw(rng, 1, 9);
    for (int r = 0; r < zeroRows; ++r)
        for (int c = 0; c < n; ++c) M(n - 1 - r, c) = 0.0;
    // The first `confined` columns reach only the first confined - 1 rows.
    for (int c = 0; c < confined; ++c)
        for (int r = std::max(confined - 1, 0); r < n; ++r) M(r, c) = 0.0;
    const std::vector<int> P = Permutation(n, rng), Q = Permutation(n, rng);
    Mat out(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) out(r, c) = M(P[r], Q[c]);
    return out;
}

TEST(ImplicitReduction, EliminationRankAgainstNumpy) {
    const std::vector<Mat> cases = {RankCase(1, 0, 0, 1),  RankCase(6, 0, 0, 2),  RankCase(8, 2, 0, 3),
                                    RankCase(12, 0, 4, 4), RankCase(25, 3, 5, 5), RankCase(60, 0, 0, 6),
                                    RankCase(60, 5, 7, 7), RankCase(40, 39, 0, 8)};
    std::ostringstream requests;
    std::vector<int> ranks;
    for (const Mat& M : cases) {
        requests << "rank " << M.rows << "\n";
        AppendMatrix(requests, M.v);
        SparseMatrix* m = ToMatrix(M, 1);
        ranks.push_back(SparseEliminationRank(m));
        FreeSparseMatrix(m);
    }
    std::string skip;
    const std::vector<ReferenceLine> lines = RunLinearAnalysisReference(requests.str(), &skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(ranks[k], static_cast<int>(lines[k].values.at(0))) << k;
}

// Small cases: full rank, a zero matrix, a last column that ends singular, and a column whose
// only entry at the pivot row is a zero kept from a cancellation (it must not become the
// pivot).
TEST(ImplicitReduction, EliminationRankSmallCases) {
    auto rank = [](const Mat& M) {
        SparseMatrix* m = ToMatrix(M, 1);
        const int r = SparseEliminationRank(m);
        FreeSparseMatrix(m);
        return r;
    };
    EXPECT_EQ(rank(Identity(5)), 5);
    EXPECT_EQ(rank(Mat(3, 3)), 0);
    EXPECT_EQ(rank(Mat(3, 3, {1, 2, 3, 2, 4, 7, 0, 0, 0})), 2);
    EXPECT_EQ(rank(Mat(1, 1, {0})), 0);

    SparseMatrix* m = ToMatrix(Mat(2, 2, {1, 1, 0, 1}), 1);
    const double minusOne[1] = {-1.0};
    const int row0[1] = {0};
    AddSparseColumns(minusOne, row0, 1, m, 0, 1.0, 0);
    ASSERT_EQ(m->columnCount[0], 1);
    EXPECT_EQ(m->columnValues[0][0], 0.0);
    EXPECT_EQ(SparseEliminationRank(m), 1);
    FreeSparseMatrix(m);
}

// Row r of the result is row perm[r], in sparse and dense storage alike; a list that is not
// a permutation is refused.
TEST(ImplicitReduction, InterchangeRows) {
    const Mat X(4, 2, {1, 0, 0, 2, 3, 0, 0, 4});
    const int perm[4] = {2, 0, 3, 1};
    for (int sparse : {0, 1}) {
        SparseMatrix* m = ToMatrix(X, sparse);
        SparseInterchangeRows(4, perm, m);
        ExpectMat(FromMatrix(m), Mat(4, 2, {3, 0, 1, 0, 0, 4, 0, 2}), 0.0, "rows");
        EXPECT_EQ(CheckSparseMatrixRows(m), 1);
        FreeSparseMatrix(m);
    }
    GlobalSystem* system = InstantiateGlobalSystem(0, 0, 0, 0);
    SetGlobalSystem(system);
    CaptureOutput();
    SparseMatrix* m = ToMatrix(X, 1);
    const int twice[4] = {0, 0, 1, 2};
    EXPECT_EQ(VexGuard(system, [&] { SparseInterchangeRows(4, twice, m); }), kGuardStopped);
    EXPECT_EQ(Captured().err, "\nSparseInterchangeRows: the rows are not a permutation.\n");
    FreeSparseMatrix(m);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(system);
}

// The process-wide scratch grows with the problem: a small reduction, then larger ones.
TEST(ImplicitReduction, ScratchGrowsFromSmallToLarge) {
    for (const Dae& s : {MakeDae("small", 2, 1, 1, 1, 41), MakeDae("larger", 50, 20, 1, 3, 42),
                         MakeDae("largest", 100, 40, 2, 2, 43)}) {
        SCOPED_TRACE(s.name);
        const Reduced d = Reduce(s.E, s.A, s.B, 0, 0);
        const Reduced sp = Reduce(s.E, s.A, s.B, 0, 1);
        ASSERT_EQ(d.ok, 1) << d.err;
        ASSERT_EQ(sp.ok, 1) << sp.err;
        EXPECT_LE(MaxAbsDiff(d.A, sp.A), 1e-9 * std::max(1.0, d.A.MaxAbs()));
    }
}

// Matrices of the wrong storage or shape are refused with a message, not read out of bounds.
TEST(ImplicitReduction, MisuseStops) {
    GlobalSystem* system = InstantiateGlobalSystem(0, 0, 0, 0);
    SetGlobalSystem(system);
    SparseMatrix* e = ToMatrix(Identity(3), 0);
    SparseMatrix* a = ToMatrix(Identity(3), 1);
    SparseMatrix* b = ToMatrix(Mat(2, 1, {1, 1}), 0);
    SparseMatrix* x[6] = {};
    int index = 0;
    CaptureOutput();
    EXPECT_EQ(VexGuard(system,
                       [&] {
                           DoFullPivoting(&index, e, a, nullptr, nullptr, nullptr, nullptr, &x[0], &x[1], &x[2], &x[3],
                                          &x[4], &x[5]);
                       }),
              kGuardStopped);
    EXPECT_EQ(Captured().err, "\nDoFullPivoting: needs dense matrices.\n");
    CaptureOutput();
    EXPECT_EQ(VexGuard(system,
                       [&] {
                           DoSparseRowOps(&index, a, a, b, nullptr, nullptr, nullptr, &x[0], &x[1], &x[2], &x[3], &x[4],
                                          &x[5]);
                       }),
              kGuardStopped);
    EXPECT_EQ(Captured().err, "\nDoSparseRowOps: B must have a row per unknown.\n");
    for (SparseMatrix* m : {e, a, b}) FreeSparseMatrix(m);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(system);
}

// Every allocation of a reduction failing in turn: it stops through the allocation failure
// or returns 0 (the unpermute scratch), and nothing leaks.
TEST(ImplicitReduction, AllocationFailures) {
    const Dae s = MakeDae("index-2", 5, 2, 2, 2, 51);
    GlobalSystem* system = InstantiateGlobalSystem(0, 0, 0, 0);
    SetGlobalSystem(system);
    for (int sparse : {0, 1}) {
        int completed = 0;
        for (long k = 0; k < 400 && completed == 0; ++k) {
            SparseMatrix* e = ToMatrix(s.E, sparse);
            SparseMatrix* a = ToMatrix(s.A, sparse);
            SparseMatrix* b = ToMatrix(s.B, sparse);
            SparseMatrix* x[6] = {};
            int index = 0, ok = -1;
            CaptureOutput();
            VexFailAllocationAfter(k);
            const int guard = VexGuard(system, [&] {
                ok = (sparse ? DoSparseRowOps : DoFullPivoting)(&index, e, a, b, nullptr, nullptr, nullptr, &x[0],
                                                                &x[1], &x[2], &x[3], &x[4], &x[5]);
            });
            VexFailAllocationAfter(-1);
            if (guard == 0 && ok == 1) completed = 1;
            if (guard != 0) {
                EXPECT_NE(Captured().err.find("Could not allocate storage in"), std::string::npos);
            }
            for (SparseMatrix* m : {e, a, b, x[0], x[1], x[2], x[3], x[4], x[5]}) FreeSparseMatrix(m);
        }
        EXPECT_EQ(completed, 1) << sparse;
    }
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(system);
}

}  // namespace
