// What the explicit and the implicit linearisations share in building one column: the
// owned work arrays, the linearisation mark, the storing of a finished column and the
// perturbation rules. Internal to the two builders.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/run/file_names.h"
#include "runtime/run/run_state.h"
#include "runtime/system/message_path.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/linear/sparse_matrix.h"

namespace linearization_columns {

// A value no model writes: the marker of a column entry left unwritten.
constexpr double kUnwritten = -1e30;
constexpr int kRefinements = 5;
constexpr double kRefinementRatio = 16.0;

// The work arrays of a builder, released also when a fatal stop unwinds through it.
struct OwnedWork {
    LAWork work{};
    ~OwnedWork() { LAFreeWork(&work); }
};

// The linearisation mark over one column.
struct LinearizingColumn {
    LinearizingColumn() { SetLinearizing(); }
    ~LinearizingColumn() { ClearLinearizing(); }
    LinearizingColumn(const LinearizingColumn&) = delete;
    LinearizingColumn& operator=(const LinearizingColumn&) = delete;
};

inline void ReportNoStorage() { VexFprintf(stderr, "\n\nCan't malloc storage for linear analysis array\n\n"); }

// A finished column of c values becomes column k of the block.
inline void StoreColumn(SparseMatrix* block, int k, int c, const double* column) {
    if (block->storage == 0)
        std::memcpy(block->denseValues + static_cast<std::size_t>(k) * block->dim2, column,
                    static_cast<std::size_t>(c) * sizeof(double));
    else
        IncludeExpandedColumnToSparseMatrix(block, column, k);
}

// One column by the perturbation rules: first step 1e-7 |v| + 1e-8, up to three tries a
// thousand times larger while the difference is all zero, then four more steps growing by
// 4 and the extrapolation of the five. tryStep (h, column) fills c central differences at
// step h. The result is left in work.result.
template <class TryStep>
void DifferenceColumn(double v, int c, LAWork& work, double* step, TryStep tryStep) {
    *step = 1e-7 * std::fabs(v) + 1e-8;
    bool found = false;
    for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        if (attempt > 0) *step *= 1000.0;
        tryStep(*step, work.columns[0]);
        found = !LAColumnIsZero(c, work.columns[0]);
    }
    if (!found) {
        std::fill(work.result, work.result + c, 0.0);
        return;
    }
    for (int k = 1; k < kRefinements; ++k) {
        *step *= 4.0;
        tryStep(*step, work.columns[k]);
    }
    LAExtrapolateColumn(work.columns, c, kRefinements, kRefinementRatio, work.result);
}

// Central differences from the plus-step values in column and the minus-step values.
inline void FinishDifference(int c, double* column, const double* minus, double h) {
    for (int e = 0; e < c; ++e) column[e] = (column[e] - minus[e]) * 0.5 / h;
}

// The name of the numbered Jacobian file, with the run's identifier when it has one; empty
// when no Jacobian file name is set.
inline std::string JacFileName(int number) {
    const char* base = GetJacFileName();
    if (base == nullptr) return std::string();
    std::string name = std::string(base) + std::to_string(number);
    if (const char* runId = GetRunId(); runId != nullptr) name += std::string(".") + runId;
    return name;
}

}  // namespace linearization_columns
