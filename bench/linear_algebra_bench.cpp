// Linear algebra against references measured in the same run:
//  - the dense LU (factor + solve) against LAPACK's blocked LU, target ratio <= 1.0;
//  - the sparse LU (factor + solve) against SuiteSparse KLU (full factorisation, and
//    refactorisation of a known pattern) and against our dense LU, on 1-D and 2-D
//    Laplacians and random band matrices, with the size where the sparse LU overtakes
//    the dense one beside the integrators' automatic switch (more than 50 unknowns);
//  - assembling a sparse matrix element by element against column by column.
#include <klu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/sparse_matrix.h"

extern "C" {
// LAPACK's Fortran LU factorisation and solve, declared by hand with every argument passed by
// pointer.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
// The trailing length is the hidden Fortran length of the one-character trans string; the call
// passes 1.
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t length);
}

namespace {

double g_sink = 0.0;  // keeps results alive

// Square matrix of order n stored column-major: entry (i, j) sits at j·n + i, so for n = 3 at(1,
// 2) is a[7].
struct Dense {
    int n;
    std::vector<double> a;  // column-major
    double& at(int i, int j) { return a[std::size_t(j) * n + i]; }
};

// Uniform entries in [-1, 1); the seed fixes the matrix, so each run times the same one.
Dense RandomDense(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Dense d{n, std::vector<double>(std::size_t(n) * n)};
    for (double& v : d.a) v = u(rng);
    return d;
}

// Tridiagonal: 2 on the diagonal and -1 beside it, at most three non-zeros per column.
Dense Laplacian1D(int n) {
    Dense d{n, std::vector<double>(std::size_t(n) * n, 0.0)};
    for (int i = 0; i < n; ++i) {
        d.at(i, i) = 2.0;
        if (i > 0) d.at(i, i - 1) = -1.0;
        if (i + 1 < n) d.at(i, i + 1) = -1.0;
    }
    return d;
}

// Five-point Laplacian on a k × k grid, so n = k²; unknown i = y·k + x couples to its left, right,
// lower and upper neighbours.
Dense Laplacian2D(int k) {
    const int n = k * k;
    Dense d{n, std::vector<double>(std::size_t(n) * n, 0.0)};
    for (int y = 0; y < k; ++y)
        for (int x = 0; x < k; ++x) {
            const int i = y * k + x;
            d.at(i, i) = 4.0;
            // The x tests stop a row's end from coupling to the next row's start: for k = 3,
            // unknown 2 (x = 2) gets no entry at column 3.
            if (x > 0) d.at(i, i - 1) = -1.0;
            if (x + 1 < k) d.at(i, i + 1) = -1.0;
            if (y > 0) d.at(i, i - k) = -1.0;
            if (y + 1 < k) d.at(i, i + k) = -1.0;
        }
    return d;
}

// Random values where |i - j| ≤ width and zero elsewhere; with width 5 a column holds at most 11
// entries.
Dense RandomBand(int n, int width, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Dense d{n, std::vector<double>(std::size_t(n) * n, 0.0)};
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - width); i <= std::min(n - 1, j + width); ++i) d.at(i, j) = u(rng);
    return d;
}

// Fixed right-hand side b[i] = sin(i + 1), shared by every solver so their runs are alike.
std::vector<double> Rhs(int n) {
    std::vector<double> b(n);
    for (int i = 0; i < n; ++i) b[i] = std::sin(i + 1.0);
    return b;
}

// Each batch copies the matrix and right-hand side back first because the factorisation overwrites
// a and the solve overwrites b; those copies fall inside the timing for both dense solvers.
double DenseLinpack(const Dense& d) {
    std::vector<double> a(d.a.size()), b;
    std::vector<int> ipvt(d.n);
    const std::vector<double> rhs = Rhs(d.n);
    return Time([&] {
        std::memcpy(a.data(), d.a.data(), sizeof(double) * a.size());
        b = rhs;
        int n = d.n, info = 0;
        dgefa(a.data(), &n, ipvt.data(), &info);
        dgesl(a.data(), &n, ipvt.data(), b.data());
        g_sink += b[0];
    });
}

double DenseLapack(const Dense& d) {
    std::vector<double> a(d.a.size()), b;
    std::vector<int> ipiv(d.n);
    const std::vector<double> rhs = Rhs(d.n);
    return Time([&] {
        std::memcpy(a.data(), d.a.data(), sizeof(double) * a.size());
        b = rhs;
        int n = d.n, one = 1, info = 0;
        // "N" solves A x = b with the factors dgetrf_ left in a, with n also serving as the
        // leading dimension.
        dgetrf_(&n, &n, a.data(), &n, ipiv.data(), &info);
        dgetrs_("N", &n, &one, a.data(), &n, ipiv.data(), b.data(), &n, &info, 1);
        g_sink += b[0];
    });
}

// Compressed sparse columns: p holds n + 1 offsets, and column j's row indices and values lie in i
// and x from p[j] up to p[j + 1].
struct Csc {
    std::vector<int> p, i;
    std::vector<double> x;
};

// Skips exact zeros and keeps rows ascending within each column; for the 3 × 3 1-D Laplacian p
// becomes {0, 2, 5, 7}.
Csc ToCsc(const Dense& d) {
    Csc c;
    c.p.push_back(0);
    for (int j = 0; j < d.n; ++j) {
        for (int i = 0; i < d.n; ++i) {
            const double v = d.a[std::size_t(j) * d.n + i];
            if (v == 0.0) continue;
            c.i.push_back(i);
            c.x.push_back(v);
        }
        c.p.push_back(static_cast<int>(c.i.size()));
    }
    return c;
}

SparseMatrix* Assemble(const Dense& d) {
    SparseMatrix* m = GetSparseMatrixPtr(d.n, d.n, 1);
    // Each column is handed over as the full dense column, zeros included.
    for (int j = 0; j < d.n; ++j) IncludeExpandedColumnToSparseMatrix(m, &d.a[std::size_t(j) * d.n], j);
    return m;
}

// Puts the original entries back into a factorised matrix; its columns are already long
// enough, so this is a copy of the stored entries only.
void Restore(SparseMatrix* m, const Csc& c) {
    // Values and rows are both rewritten from the CSC slice, and the count is cut back to the
    // original entries, so fill-in left by the previous factorisation is dropped.
    for (int j = 0; j < m->dim1; ++j) {
        const int count = c.p[j + 1] - c.p[j];
        std::memcpy(m->columnValues[j], &c.x[c.p[j]], sizeof(double) * count);
        std::memcpy(m->columnRows[j], &c.i[c.p[j]], sizeof(int) * count);
        m->columnCount[j] = count;
    }
}

// Only the first factorisation, which sizes the columns, lies outside the timing; each timed batch
// restores, refactorises and solves.
double SparseOurs(const Dense& d, const Csc& c) {
    SparseMatrix* m = Assemble(d);
    int info = 0;
    SparseLUFactor(m, &info);  // grows the columns to their fill-in once
    const std::vector<double> rhs = Rhs(d.n);
    std::vector<double> b;
    const double t = Time([&] {
        Restore(m, c);
        b = rhs;
        SparseLUFactor(m, &info);
        SparseLUSolve(m, b.data());
        // info is added so that the factorisation's status is used as well.
        g_sink += b[0] + info;
    });
    FreeSparseMatrix(m);
    return t;
}

struct KluTimes {
    double full;
    double refactor;
};

// full times analysis, factorisation, solve and freeing in every batch; refactor does one analysis
// and factorisation beforehand and times only the numeric refactorisation of the unchanged pattern
// plus the solve.
KluTimes SparseKlu(const Csc& c, int n) {
    klu_common common;
    klu_defaults(&common);
    const std::vector<double> rhs = Rhs(n);
    std::vector<double> b;
    // A copy, since the KLU calls take non-const pointers and c is const.
    Csc work = c;
    KluTimes t;
    t.full = Time([&] {
        klu_symbolic* symbolic = klu_analyze(n, work.p.data(), work.i.data(), &common);
        klu_numeric* numeric = klu_factor(work.p.data(), work.i.data(), work.x.data(), symbolic, &common);
        b = rhs;
        klu_solve(symbolic, numeric, n, 1, b.data(), &common);
        g_sink += b[0];
        klu_free_numeric(&numeric, &common);
        klu_free_symbolic(&symbolic, &common);
    });
    klu_symbolic* symbolic = klu_analyze(n, work.p.data(), work.i.data(), &common);
    klu_numeric* numeric = klu_factor(work.p.data(), work.i.data(), work.x.data(), symbolic, &common);
    t.refactor = Time([&] {
        klu_refactor(work.p.data(), work.i.data(), work.x.data(), symbolic, numeric, &common);
        b = rhs;
        klu_solve(symbolic, numeric, n, 1, b.data(), &common);
        g_sink += b[0];
    });
    klu_free_numeric(&numeric, &common);
    klu_free_symbolic(&symbolic, &common);
    return t;
}

void DenseSection() {
    std::printf("Dense LU, factor + solve: dgefa+dgesl against LAPACK dgetrf+dgetrs (target ratio <= 1.0)\n");
    std::printf("%6s %14s %14s %8s\n", "n", "ours [us]", "LAPACK [us]", "ratio");
    // A ratio below 1 means our dense LU beat LAPACK at that size.
    for (int n : {8, 41, 100, 400}) {
        const Dense d = RandomDense(n, 1000 + n);
        const double ours = DenseLinpack(d), lapack = DenseLapack(d);
        std::printf("%6d %14.2f %14.2f %8.2f\n", n, ours * 1e6, lapack * 1e6, ours / lapack);
    }
}

void SparseSection() {
    std::printf("\nSparse LU, factor + solve, against KLU (analysis + factor, and refactor of the same pattern) "
                "and against our dense LU\n");
    struct Family {
        const char* name;
        std::function<Dense(int)> make;
        std::vector<int> sizes;
    };
    // The 2-D sizes are grid sides, so n runs 25, 49, 100, 196, 484, 1024, 2025.
    const Family families[] = {
        {"1-D Laplacian", Laplacian1D, {20, 50, 100, 200, 500, 1000, 2000}},
        {"2-D Laplacian", [](int k) { return Laplacian2D(k); }, {5, 7, 10, 14, 22, 32, 45}},
        {"random band (width 5)", [](int n) { return RandomBand(n, 5, 77 + n); }, {20, 50, 100, 200, 500, 1000, 2000}},
    };
    for (const Family& f : families) {
        std::printf("\n%s\n", f.name);
        std::printf("%6s %8s %12s %12s %12s %12s %9s %9s %9s\n", "n", "entries", "ours [us]", "KLU [us]",
                    "KLU re [us]", "dense [us]", "/KLU", "/KLU re", "/dense");
        // overtakes ends as the first size of the final run of sizes where the sparse LU beats the
        // dense one, since any loss resets it to -1; previous is the last size where sparse was
        // not ahead. Dense faster at 20 and 50 and sparse faster from 100 on gives previous 50 and
        // overtakes 100; sparse faster everywhere leaves previous at -1.
        int overtakes = -1, previous = -1;
        bool ahead = false;
        for (int size : f.sizes) {
            const Dense d = f.make(size);
            const Csc c = ToCsc(d);
            const double ours = SparseOurs(d, c);
            const KluTimes klu = SparseKlu(c, d.n);
            const double dense = DenseLinpack(d);
            std::printf("%6d %8zu %12.2f %12.2f %12.2f %12.2f %9.2f %9.2f %9.3f\n", d.n, c.x.size(), ours * 1e6,
                        klu.full * 1e6, klu.refactor * 1e6, dense * 1e6, ours / klu.full, ours / klu.refactor,
                        ours / dense);
            if (ours < dense && !ahead) {
                overtakes = d.n;
                ahead = true;
            } else if (ours >= dense) {
                ahead = false;
                overtakes = -1;
            }
            if (!ahead) previous = d.n;
        }
        // A negative overtakes means the dense LU won at the largest size.
        if (overtakes < 0)
            std::printf("  sparse LU not ahead of the dense LU at the largest size; the integrators switch to sparse "
                        "above 50 unknowns\n");
        else if (previous < 0)
            std::printf("  sparse LU ahead of the dense LU from the smallest size (n = %d) on; the integrators switch "
                        "to sparse above 50 unknowns\n",
                        overtakes);
        else
            std::printf("  sparse LU overtakes the dense LU between n = %d and n = %d; the integrators switch to "
                        "sparse above 50 unknowns\n",
                        previous, overtakes);
    }
}

void AssemblySection() {
    std::printf("\nAssembly of a cleared sparse matrix: SetSparseMatrixElement per non-zero element against "
                "IncludeExpandedColumnToSparseMatrix per full column\n");
    std::printf("%-24s %6s %14s %14s %8s\n", "matrix", "n", "element [us]", "column [us]", "ratio");
    const struct {
        const char* name;
        Dense d;
    } cases[] = {{"1-D Laplacian", Laplacian1D(2000)},
                 {"2-D Laplacian", Laplacian2D(45)},
                 {"random band (width 5)", RandomBand(2000, 5, 5)},
                 {"random dense", RandomDense(200, 6)}};
    for (const auto& c : cases) {
        SparseMatrix* m = Assemble(c.d);
        const Csc csc = ToCsc(c.d);
        // Both timings clear the same matrix first and refill the storage Assemble left; the
        // element loop visits only the non-zeros, while the column loop passes whole dense
        // columns, zeros included.
        const double byElement = Time([&] {
            ClearSparseMatrix(m);
            for (int j = 0; j < c.d.n; ++j)
                for (int e = csc.p[j]; e < csc.p[j + 1]; ++e) SetSparseMatrixElement(m, csc.i[e], j, csc.x[e]);
            g_sink += m->columnCount[0];
        });
        const double byColumn = Time([&] {
            ClearSparseMatrix(m);
            for (int j = 0; j < c.d.n; ++j) IncludeExpandedColumnToSparseMatrix(m, &c.d.a[std::size_t(j) * c.d.n], j);
            g_sink += m->columnCount[0];
        });
        // A ratio above 1 means per-element assembly is the slower one.
        std::printf("%-24s %6d %14.2f %14.2f %8.2f\n", c.name, c.d.n, byElement * 1e6, byColumn * 1e6,
                    byElement / byColumn);
        FreeSparseMatrix(m);
    }
}

}  // namespace

// The three sections run in order and print their tables; the checksum comes last so every timed
// result is used.
int main() {
    DenseSection();
    SparseSection();
    AssemblySection();
    std::printf("\n(checksum %g)\n", g_sink);
    return 0;
}
