// Test matrices shared by the sparse-LU, equilibration and condition tests: dense
// column-major arrays of named families, and their sparse or dense SparseMatrix copies.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "solvers/linear/sparse_matrix.h"

namespace matrix_cases {

struct Dense {
    std::string name;
    int n = 0;
    std::vector<double> a;  // column-major n x n
    int info = 0;           // the first zero pivot step (1-based), 0 when regular
    double& at(int i, int j) { return a[static_cast<std::size_t>(j) * n + i]; }
    double at(int i, int j) const { return a[static_cast<std::size_t>(j) * n + i]; }
};

inline Dense Zero(const std::string& name, int n) { return Dense{name, n, std::vector<double>(std::size_t(n) * n, 0.0)}; }

inline Dense Random(int n, unsigned seed) {
    Dense d = Zero("random " + std::to_string(n), n);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (double& v : d.a) v = u(rng);
    return d;
}

inline Dense Laplacian1D(int n) {
    Dense d = Zero("1-D Laplacian " + std::to_string(n), n);
    for (int i = 0; i < n; ++i) {
        d.at(i, i) = 2.0;
        if (i > 0) d.at(i, i - 1) = -1.0;
        if (i + 1 < n) d.at(i, i + 1) = -1.0;
    }
    return d;
}

inline Dense Laplacian2D(int k) {
    const int n = k * k;
    Dense d = Zero("2-D Laplacian " + std::to_string(n), n);
    for (int gy = 0; gy < k; ++gy)
        for (int gx = 0; gx < k; ++gx) {
            const int i = gy * k + gx;
            d.at(i, i) = 4.0;
            if (gx > 0) d.at(i, i - 1) = -1.0;
            if (gx + 1 < k) d.at(i, i + 1) = -1.0;
            if (gy > 0) d.at(i, i - k) = -1.0;
            if (gy + 1 < k) d.at(i, i + k) = -1.0;
        }
    return d;
}

// Random values inside the band, with no dominant diagonal, so that rows get interchanged.
inline Dense RandomBand(int n, int ml, int mu, unsigned seed) {
    Dense d = Zero("random band " + std::to_string(n) + " (" + std::to_string(ml) + ", " + std::to_string(mu) + ")", n);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - mu); i <= std::min(n - 1, j + ml); ++i) d.at(i, j) = u(rng);
    return d;
}

// Random pattern of a few entries per column plus the diagonal.
inline Dense RandomSparse(int n, int perColumn, unsigned seed) {
    Dense d = Zero("random sparse " + std::to_string(n), n);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> row(0, n - 1);
    for (int j = 0; j < n; ++j) {
        d.at(j, j) = u(rng);
        for (int e = 0; e < perColumn; ++e) d.at(row(rng), j) = u(rng);
    }
    return d;
}

// Sylvester's Hadamard matrix: every candidate pivot has the same magnitude.
inline Dense Hadamard(int n) {
    Dense d = Zero("pivot ties (Hadamard " + std::to_string(n) + ")", n);
    d.at(0, 0) = 1.0;
    for (int size = 1; size < n; size *= 2)
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                const double v = d.at(i, j);
                d.at(i + size, j) = v;
                d.at(i, j + size) = v;
                d.at(i + size, j + size) = -v;
            }
    return d;
}

inline Dense FromRows(const std::string& name, int n, std::vector<double> rows, int info) {
    Dense d = Zero(name, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) d.at(i, j) = rows[std::size_t(i) * n + j];
    d.info = info;
    return d;
}

// The table of the LU comparisons: regular families, ties, and singular cases whose zero
// pivot LINPACK's dense LU and the sparse LU both report at the same step.
inline std::vector<Dense> LuTable() {
    std::vector<Dense> table = {Random(6, 1), Random(40, 2), Laplacian1D(50), Laplacian2D(7),
                                RandomBand(60, 3, 2, 3), RandomBand(40, 0, 4, 4), RandomSparse(60, 3, 5),
                                Hadamard(8)};
    table.push_back(FromRows("rows interchanged", 2, {0, 1, 1, 0}, 0));
    table.push_back(FromRows("ties with a 2 (lowest row wins)", 3, {2, 1, 0, -2, 3, 1, 2, 0, 4}, 0));
    Dense empty = Random(5, 6);
    empty.name = "empty column 3 of 5";
    for (int i = 0; i < 5; ++i) empty.at(i, 2) = 0.0;
    empty.info = 3;
    table.push_back(empty);
    table.push_back(FromRows("pivot cancelling to zero", 3, {1, 1, 0, 1, 1, 0, 0, 0, 1}, 2));
    table.push_back(FromRows("last diagonal cancelling to zero", 2, {1, 2, 2, 4}, 2));
    return table;
}

// Sparse copy: column by column from the full columns, or element by element.
inline SparseMatrix* ToSparse(const Dense& d, bool byElement = false) {
    SparseMatrix* m = GetSparseMatrixPtr(d.n, d.n, 1);
    for (int j = 0; j < d.n; ++j) {
        if (byElement) {
            for (int i = 0; i < d.n; ++i) SetSparseMatrixElement(m, i, j, d.at(i, j));
        } else {
            IncludeExpandedColumnToSparseMatrix(m, &d.a[std::size_t(j) * d.n], j);
        }
    }
    return m;
}

inline SparseMatrix* ToDenseMatrix(const Dense& d) {
    SparseMatrix* m = GetSparseMatrixPtr(d.n, d.n, 0);
    std::copy(d.a.begin(), d.a.end(), m->denseValues);
    return m;
}

inline std::vector<double> ToVector(SparseMatrix* m) {
    std::vector<double> v(std::size_t(m->dim1) * m->dim2);
    CopySparseMatrixToDense(m, v.data());
    return v;
}

inline std::vector<double> Multiply(const Dense& d, const std::vector<double>& x) {
    std::vector<double> y(d.n, 0.0);
    for (int j = 0; j < d.n; ++j)
        for (int i = 0; i < d.n; ++i) y[i] += d.at(i, j) * x[j];
    return y;
}

// ||A x - b||inf / (||A||inf ||x||inf + ||b||inf).
inline double RelativeResidual(const Dense& d, const std::vector<double>& x, const std::vector<double>& b) {
    const std::vector<double> ax = Multiply(d, x);
    double r = 0.0, an = 0.0, xn = 0.0, bn = 0.0;
    for (int i = 0; i < d.n; ++i) {
        r = std::max(r, std::fabs(ax[i] - b[i]));
        double row = 0.0;
        for (int j = 0; j < d.n; ++j) row += std::fabs(d.at(i, j));
        an = std::max(an, row);
        xn = std::max(xn, std::fabs(x[i]));
        bn = std::max(bn, std::fabs(b[i]));
    }
    return r / (an * xn + bn);
}

inline std::vector<double> RandomVector(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = u(rng);
    return v;
}

}  // namespace matrix_cases
