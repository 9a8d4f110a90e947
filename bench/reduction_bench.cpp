// Reduction of implicit linear systems against references measured in the same run:
//  - the dense reduction (full pivoting) on a regular E, E X = [A B], against LAPACK's LU
//    factorisation and solve of the same system, target ratio <= 2.0;
//  - the sparse reduction against the dense one on banded systems, with the size where the
//    sparse one overtakes the dense one beside the linearisation's switch (more than 50
//    selected unknowns).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "bench/bench_timing.h"
#include "solvers/analysis/implicit_reduction.h"
#include "solvers/linear/sparse_matrix.h"

extern "C" {
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t length);
}

namespace {

double g_sink = 0.0;  // keeps results alive

// A system E x' = A x + B u, column-major, n unknowns and m inputs.
struct Problem {
    int n, m;
    std::vector<double> E, A, B;
};

// Regular E, diagonally dominant, dense.
Problem RegularDense(int n, int m, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Problem p{n, m, std::vector<double>(std::size_t(n) * n), std::vector<double>(std::size_t(n) * n),
              std::vector<double>(std::size_t(n) * m)};
    for (double& v : p.E) v = u(rng);
    for (int i = 0; i < n; ++i) p.E[std::size_t(i) * n + i] += n;
    for (double& v : p.A) v = u(rng);
    for (double& v : p.B) v = u(rng);
    return p;
}

// Banded: E tridiagonal and regular, A with five bands, B on a few rows.
Problem Banded(int n, int m, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Problem p{n, m, std::vector<double>(std::size_t(n) * n), std::vector<double>(std::size_t(n) * n),
              std::vector<double>(std::size_t(n) * m)};
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - 2); i <= std::min(n - 1, j + 2); ++i) {
            if (std::abs(i - j) <= 1) p.E[std::size_t(j) * n + i] = i == j ? 4.0 + u(rng) : u(rng);
            p.A[std::size_t(j) * n + i] = u(rng);
        }
    for (int c = 0; c < m; ++c) p.B[std::size_t(c) * n + (c * 7) % n] = 1.0 + u(rng);
    return p;
}

SparseMatrix* Load(const std::vector<double>& columnMajor, int rows, int cols, int sparse) {
    SparseMatrix* x = GetSparseMatrixPtr(cols, rows, sparse);
    if (sparse == 0) {
        std::copy(columnMajor.begin(), columnMajor.end(), x->denseValues);
        return x;
    }
    std::vector<double> column(rows);
    for (int c = 0; c < cols; ++c) {
        std::copy(columnMajor.begin() + std::size_t(c) * rows, columnMajor.begin() + std::size_t(c + 1) * rows,
                  column.begin());
        IncludeExpandedColumnToSparseMatrix(x, column.data(), c);
    }
    return x;
}

// One reduction of p, with loading the matrices (the LAPACK side copies its inputs too).
void Reduce(const Problem& p, int sparse) {
    SparseMatrix* E = Load(p.E, p.n, p.n, sparse);
    SparseMatrix* A = Load(p.A, p.n, p.n, sparse);
    SparseMatrix* B = Load(p.B, p.n, p.m, sparse);
    SparseMatrix* extra[6] = {};
    int index = 0;
    const int ok = (sparse ? DoSparseRowOps : DoFullPivoting)(&index, E, A, B, nullptr, nullptr, nullptr, &extra[0],
                                                              &extra[1], &extra[2], &extra[3], &extra[4], &extra[5]);
    g_sink += ok + GetSparseMatrixElement(A, 0, 0);
    for (SparseMatrix* x : {E, A, B, extra[0], extra[1], extra[2], extra[3], extra[4], extra[5]}) FreeSparseMatrix(x);
}

void SolveWithLapack(const Problem& p) {
    std::vector<double> lu = p.E;
    std::vector<double> rhs(p.A);
    rhs.insert(rhs.end(), p.B.begin(), p.B.end());
    std::vector<int> ipiv(p.n);
    int info = 0;
    const int nrhs = p.n + p.m;
    dgetrf_(&p.n, &p.n, lu.data(), &p.n, ipiv.data(), &info);
    dgetrs_("N", &p.n, &nrhs, lu.data(), &p.n, ipiv.data(), rhs.data(), &p.n, &info, 1);
    g_sink += rhs[0] + info;
}

}  // namespace

int main() {
    std::printf("Reduction of a regular E x' = A x + B u: full pivoting against LAPACK dgetrf+dgetrs on\n");
    std::printf("E X = [A B] (m = n/5 inputs; both copy their inputs; target ratio <= 2.0)\n");
    std::printf("%8s %16s %16s %10s\n", "n", "reduction (s)", "LAPACK (s)", "ratio");
    for (int n : {10, 50, 200}) {
        const Problem p = RegularDense(n, std::max(1, n / 5), 1000u + n);
        const double ours = Time([&] { Reduce(p, 0); });
        const double lapack = Time([&] { SolveWithLapack(p); });
        std::printf("%8d %16.3e %16.3e %10.2f\n", n, ours, lapack, ours / lapack);
    }

    std::printf("\nBanded systems (E tridiagonal, A five bands, 2 inputs): sparse row operations against\n");
    std::printf("full pivoting; the linearisation switches to the sparse reduction above 50 unknowns\n");
    std::printf("%8s %16s %16s %10s\n", "n", "sparse (s)", "dense (s)", "dense/sparse");
    int overtakes = -1;
    for (int n : {20, 35, 50, 75, 100, 200, 500, 1000, 2000}) {
        const Problem p = Banded(n, 2, 2000u + n);
        const double sparse = Time([&] { Reduce(p, 1); }, 0.05, n >= 1000 ? 1 : 3);
        const double dense = Time([&] { Reduce(p, 0); }, 0.05, n >= 1000 ? 1 : 3);
        std::printf("%8d %16.3e %16.3e %10.2f\n", n, sparse, dense, dense / sparse);
        if (overtakes < 0 && sparse < dense) overtakes = n;
    }
    if (overtakes > 0)
        std::printf("The sparse reduction overtakes the dense one from n = %d on (switch: above 50).\n", overtakes);
    else
        std::printf("The sparse reduction did not overtake the dense one up to n = 2000 (switch: above 50).\n");
    return g_sink == 12345.678 ? 1 : 0;
}
