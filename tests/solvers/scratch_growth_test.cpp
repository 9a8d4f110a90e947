// Every process-wide work area of the matrix operations and of the Newton solvers is
// sized by its first call and must grow for a larger problem later in the process.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solvers/linear/matrix_cases.h"
#include "solvers/linear/sparse_matrix.h"
#include "solvers/nonlinear/nonlinear_solvers.h"

namespace {

using namespace matrix_cases;

void Diagonal(double* x, int* n, void*, double* f, int*) {
    for (int i = 0; i < *n; ++i) f[i] = x[i] * x[i] * x[i] + x[i] - (i + 1.0);
}

TEST(ScratchGrowth, SmallThenLargerProblemsInOneProcess) {
    for (int n : {3, 40, 400}) {
        SCOPED_TRACE(n);
        // Column combinations (inside the LU) and full-column replacement.
        const Dense d = RandomBand(n, 3, 3, 50 + n);
        SparseMatrix* m = ToSparse(d);
        int info = -1;
        SparseLUFactor(m, &info);
        ASSERT_EQ(info, 0);
        const std::vector<double> b = RandomVector(n, 51);
        std::vector<double> x = b;
        SparseLUSolve(m, x.data());
        EXPECT_LE(RelativeResidual(d, x, b), 1e-12);

        // Subtraction of a whole column and the weighted norm.
        SparseMatrix* s = ToSparse(d);
        std::vector<double> column(d.a.begin(), d.a.begin() + n);
        std::vector<double> values;
        std::vector<int> rows;
        for (int i = 0; i < n; ++i)
            if (column[i] != 0.0) {
                values.push_back(column[i]);
                rows.push_back(i);
            }
        SubtractSparseColumns(values.data(), rows.data(), static_cast<int>(values.size()), s, 0, 1.0, 0);
        EXPECT_EQ(s->columnCount[0], 0);
        std::vector<double> w(n, 1.0);
        double norm = 0.0;
        for (int i = 0; i < n; ++i) {
            double row = 0.0;
            for (int j = 1; j < n; ++j) row += std::fabs(d.at(i, j));
            norm = std::max(norm, row);
        }
        EXPECT_DOUBLE_EQ(MatrixNorm(s, w.data()), norm);
        FreeSparseMatrix(s);
        FreeSparseMatrix(m);

        // Both Newton buffers.
        std::vector<double> y(n, 1.0);
        double ftol = 1e-12, xtol = 1e-14;
        int maxit = 50, converged = -1;
        ndnr(y.data(), &n, Diagonal, nullptr, nullptr, &ftol, &xtol, &maxit, &converged, nullptr, nullptr);
        EXPECT_EQ(converged, 1);
        y.assign(n, 1.0);
        ndnr_damped(y.data(), &n, Diagonal, nullptr, nullptr, &ftol, &xtol, &maxit, &converged);
        EXPECT_EQ(converged, 1);
        EXPECT_NEAR(y[n - 1] * y[n - 1] * y[n - 1] + y[n - 1], n, 1e-9 * n);
    }
}

}  // namespace
