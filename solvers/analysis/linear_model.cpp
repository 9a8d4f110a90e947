/*
 * Builds the linear model A, B, C, D of the running system from differences of model evaluations
 * at v + h and v - h. State columns (A, C) perturb the state vector y directly. Input columns (B,
 * D) perturb a control variable, either by setting it or, for a computed one, through the
 * LAPerturbInput hook that the model calls mid-evaluation; the globals below carry the variable,
 * step and sign between the two. BuildBlocks fills A, B, C, D in that order, optionally printing
 * each to a ".jac" file followed by the selected state values, and LALinearizeToMatrices hands the
 * blocks to its caller instead.
 */
#include "solvers/analysis/linear_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_state.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/implicit_linearization.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linearization_columns.h"
#include "solvers/linear/sparse_matrix.h"

using namespace linearization_columns;

namespace {

// The linearisation state.
int g_perturbedVariable = -1;
// Written by DifferenceColumn through its pointer argument in BuildInputColumns, and read by
// LAPerturbInput as the size of the perturbation it adds.
double g_perturbationStep = 0.0;
// Flipped after each hooked perturbation, so the two evaluations of one lambda call get +h and
// then -h. Each call makes exactly two, so the sign is back at +1 for the next call.
double g_perturbationSign = 1.0;
// Numbers the files JacFileName names; each LAWriteJacFile call uses the next number.
int g_fileCounter = 0;

// The dependent values of a block row set: derivatives of the selected states (A, B) or
// observer variables (C, D).
void CollectSelectedDerivatives(int nu, int n, const double* derivatives, double* out) {
    // k counts only selected states and stops at n. Example: nu = 4 with state 1 fixed and n = 3
    // gives out = d0, d2, d3.
    int k = 0;
    for (int s = 0; s < nu && k < n; ++s)
        if (LAIsStateSelected(s)) out[k++] = derivatives[s];
}

void CollectObservers(GlobalSystem* system, int p, double* out) {
    for (int i = 0; i < p; ++i) out[i] = GetVariable(system, LAGetObserverVariable(i));
}

// A and C: a column per selected state, every evaluation a full one at t.
int BuildStateColumns(GlobalSystem* system, int nu, int n, int c, double t, double* y, SparseMatrix* block,
                      bool observers) {
    // Two derivative arrays: one receives evaluate's output, the other holds the dependent values
    // at v - h.
    OwnedWork owned;
    LAWork& work = owned.work;
    if (!LAAllocWork(&work, nu, c, 2)) {
        ReportNoStorage();
        return 0;
    }
    double* derivatives = work.derivatives[0];
    double* minus = work.derivatives[1];
    int k = 0;
    // Block column k belongs to the k-th selected state, not to state s.
    for (int s = 0; s < nu && k < n; ++s) {
        if (!LAIsStateSelected(s)) continue;
        LinearizingColumn mark;
        int flag = 1;
        // y[s] is put back to v after both evaluations. Otherwise every later column would be
        // taken about a shifted point.
        const double v = y[s];
        auto dependent = [&](double* out) {
            system->evaluate(system, t, y, derivatives, nullptr, &flag);
            if (observers)
                CollectObservers(system, c, out);
            else
                CollectSelectedDerivatives(nu, c, derivatives, out);
        };
        double step = 0.0;
        DifferenceColumn(v, c, work, &step, [&](double h, double* column) {
            y[s] = v + h;
            dependent(column);
            y[s] = v - h;
            dependent(minus);
            y[s] = v;
            FinishDifference(c, column, minus, h);
        });
        // The result is stored after DifferenceColumn has finished all its calls of the lambda.
        StoreColumn(block, k, c, work.result);
        ++k;
    }
    return 1;
}

// B and D: a column per control variable. A fixed variable is set directly; one the model
// computes is perturbed inside the evaluation by LAPerturbInput as soon as it is written.
int BuildInputColumns(GlobalSystem* system, int nu, int m, int c, double t, double* y, SparseMatrix* block,
                      bool observers) {
    OwnedWork owned;
    LAWork& work = owned.work;
    if (!LAAllocWork(&work, nu, c, 2)) {
        ReportNoStorage();
        return 0;
    }
    double* derivatives = work.derivatives[0];
    double* minus = work.derivatives[1];
    const int n = c;
    for (int j = 0; j < m; ++j) {
        int flag = 1;
        // An unperturbed evaluation first, so the value read for g on the next lines is the one
        // the model computes at y.
        system->evaluate(system, t, y, derivatives, nullptr, &flag);
        const int g = LAGetControlVariable(j);
        // Tells LAPerturbInput which variable to shift while this column is built.
        g_perturbedVariable = g;
        const double v = GetVariable(system, g);
        LinearizingColumn mark;
        // A fixed variable is set to v ± h before evaluating with flag 1. A computed one is marked
        // kUnwritten and evaluated with flag 5, so the hook perturbs it once the model writes it.
        const bool fixed = IsVariableFixed(g) != 0;
        g_perturbationSign = 1.0;
        auto dependent = [&](double* out, double value, int evaluationFlag) {
            SetVariable(system, g, value);
            flag = evaluationFlag;
            system->evaluate(system, t, y, derivatives, nullptr, &flag);
            if (observers)
                CollectObservers(system, c, out);
            else
                CollectSelectedDerivatives(nu, n, derivatives, out);
        };
        DifferenceColumn(v, c, work, &g_perturbationStep, [&](double h, double* column) {
            if (fixed) {
                dependent(column, v + h, 1);
                dependent(minus, v - h, 1);
                // A fixed variable keeps the value it was set to, so it is restored here after
                // each pair.
                SetVariable(system, g, v);
            } else {
                // kUnwritten lets LAPerturbInput skip the variable until the model has written it.
                dependent(column, kUnwritten, 5);
                dependent(minus, kUnwritten, 5);
            }
            FinishDifference(c, column, minus, h);
        });
        // A computed variable that no submodel writes would otherwise keep the marker for
        // the rest of the run.
        if (!fixed) SetVariable(system, g, v);
        StoreColumn(block, j, c, work.result);
    }
    return 1;
}

// The four blocks of one linearisation, freed together.
struct Blocks {
    SparseMatrix* A = nullptr;
    SparseMatrix* B = nullptr;
    SparseMatrix* C = nullptr;
    SparseMatrix* D = nullptr;
    void Create(int n, int m, int p) {
        // Storage follows the block's row count n (sparse above 50), not UseSparseMatrices.
        const int sparse = n > 50 ? 1 : 0;
        // dim1 is the column count and dim2 the row count, so B is n rows by m columns, C is p
        // rows by n and D is p rows by m.
        A = GetSparseMatrixPtr(n, n, sparse);
        B = GetSparseMatrixPtr(m, n, sparse);
        C = GetSparseMatrixPtr(n, p, sparse);
        D = GetSparseMatrixPtr(m, p, sparse);
    }
    void Free() {
        // Each pointer is set to null, so an explicit Free followed by the destructor, or blocks
        // taken by LALinearizeToMatrices, are not freed twice.
        for (SparseMatrix** block : {&A, &B, &C, &D}) {
            FreeSparseMatrix(*block);
            *block = nullptr;
        }
    }
    ~Blocks() { Free(); }
};

// The running-analysis mark and the file of one LAWriteJacFile, released also on a stop.
struct RunningAnalysis {
    std::FILE* file = nullptr;
    // The running mark covers the object's lifetime. It is cleared, and the file closed, on every
    // way out, including a failed builder.
    RunningAnalysis() { SetLinearAnalysisRunning(1); }
    ~RunningAnalysis() {
        if (file != nullptr) std::fclose(file);
        SetLinearAnalysisRunning(0);
    }
    RunningAnalysis(const RunningAnalysis&) = delete;
    RunningAnalysis& operator=(const RunningAnalysis&) = delete;
};

// Builds the blocks as the file would hold them; file may be null. false when a builder
// failed (the file keeps the sections written before).
bool BuildBlocks(GlobalSystem* system, int nu, int n, int m, int p, double t, double* y, Blocks& b, std::FILE* file) {
    auto write = [&](SparseMatrix* block) {
        if (file != nullptr) LAPrintMatrix(file, block);
    };
    // With no selected state only D can exist, and only when there are both controls and
    // observers; A, B and C are skipped.
    if (n > 0) {
        if (!LABuildStateMatrix(system, nu, n, t, y, b.A)) return false;
        write(b.A);
        if (m > 0) {
            if (!LABuildInputMatrix(system, nu, n, m, t, y, b.B)) return false;
            write(b.B);
        }
        if (p > 0) {
            if (!LABuildOutputMatrix(system, nu, p, t, y, b.C)) return false;
            write(b.C);
            if (m > 0) {
                if (!LABuildFeedthroughMatrix(system, nu, p, m, t, y, b.D)) return false;
                write(b.D);
            }
        }
        // The selected state values follow the blocks, and only when there is an A.
        if (file != nullptr) LAPrintStates(file, nu, n, y);
    } else if (m > 0 && p > 0) {
        if (!LABuildFeedthroughMatrix(system, nu, p, m, t, y, b.D)) return false;
        write(b.D);
    }
    return true;
}

}  // namespace

int LABuildStateMatrix(GlobalSystem* system, int nu, int n, double t, double* y, SparseMatrix* A) {
    return BuildStateColumns(system, nu, n, n, t, y, A, false);
}

int LABuildOutputMatrix(GlobalSystem* system, int nu, int p, double t, double* y, SparseMatrix* C) {
    // C's column count is the number of selected states; with no C nothing is built.
    return BuildStateColumns(system, nu, C != nullptr ? C->dim1 : 0, p, t, y, C, true);
}

int LABuildInputMatrix(GlobalSystem* system, int nu, int n, int m, double t, double* y, SparseMatrix* B) {
    return BuildInputColumns(system, nu, m, n, t, y, B, false);
}

int LABuildFeedthroughMatrix(GlobalSystem* system, int nu, int p, int m, double t, double* y, SparseMatrix* D) {
    return BuildInputColumns(system, nu, m, p, t, y, D, true);
}

void LAPerturbInput(GlobalSystem* system, int* flag) {
    // The model calls this one hook at flag 5; the implicit builders keep their own state.
    if (LAImplicitLinearizationRunning()) {
        LAPerturbImplicitInput(system, flag);
        return;
    }
    // -1 means no input column has been built yet.
    if (g_perturbedVariable == -1) return;
    const double w = GetVariable(system, g_perturbedVariable);
    // The model has not yet written the variable (it still holds the marker), so nothing is
    // perturbed.
    if (w == kUnwritten) return;
    SetVariable(system, g_perturbedVariable, w + g_perturbationSign * g_perturbationStep);
    *flag = 1;
    g_perturbationSign = -g_perturbationSign;
}

void LAWriteJacFile(GlobalSystem* system, int nu, double t, double* y) {
    // RestoreIntAtEnd is registered for the counter only while it is 0.
    if (g_fileCounter == 0) RestoreIntAtEnd(&g_fileCounter, 0);
    int fixed = 0, m = 0, p = 0;
    LAGetSelections(&fixed, &m, &p, nullptr, nullptr, nullptr, nullptr);
    const int n = nu - fixed;
    const std::string name = JacFileName(g_fileCounter);
    ++g_fileCounter;
    // An empty name opens nothing and ends in the message below.
    std::FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "w");
    if (file == nullptr) {
        VexFprintf(stderr, "\n\nUnable to open file for linear analysis results.\n\n");
        return;
    }
    // The header gives the block sizes n, m, p and the time; the blocks that BuildBlocks prints
    // follow it.
    std::fprintf(file, "%d %d %d %25.14e\n", n, m, p, t);
    Blocks blocks;
    blocks.Create(n, m, p);
    // RunningAnalysis owns the file from here. BuildBlocks' result is not checked: on a failure
    // the file keeps the sections already written.
    RunningAnalysis running;
    running.file = file;
    BuildBlocks(system, nu, n, m, p, t, y, blocks, file);
}

int LALinearizeToMatrices(GlobalSystem* system, int nu, double t, double* y, SparseMatrix** A, SparseMatrix** B,
                          SparseMatrix** C, SparseMatrix** D) {
    int fixed = 0, m = 0, p = 0;
    LAGetSelections(&fixed, &m, &p, nullptr, nullptr, nullptr, nullptr);
    const int n = nu - fixed;
    Blocks blocks;
    blocks.Create(n, m, p);
    bool built = false;
    {
        // The scope ends the running mark before the outputs are set.
        RunningAnalysis running;
        built = BuildBlocks(system, nu, n, m, p, t, y, blocks, nullptr);
    }
    *A = *B = *C = *D = nullptr;
    // On failure every output stays null and the destructor frees all four blocks.
    if (!built) return 0;
    *A = std::exchange(blocks.A, nullptr);
    *B = std::exchange(blocks.B, nullptr);
    *C = std::exchange(blocks.C, nullptr);
    *D = std::exchange(blocks.D, nullptr);
    return 1;
}

int LAColumnIsZero(int c, const double* v) {
    // Written as !(== 0) so that a NaN counts as nonzero.
    for (int i = 0; i < c; ++i)
        if (!(v[i] == 0.0)) return 0;
    return 1;
}

void LAExtrapolateColumn(double** columns, int c, int k, double ratio, double* result) {
    if (c <= 0) return;
    // Triangular table: k entries in the first row, k - 1 in the next, and so on. For k = 3 the
    // table holds 6 entries.
    const int size = k * (k + 1) / 2;
    double* table = k > 0 ? static_cast<double*>(VexMalloc(static_cast<std::size_t>(size) * sizeof(double))) : nullptr;
    // Fewer than two columns (size below 3) leaves nothing to combine, so columns[0] is returned
    // as it is.
    if (table == nullptr || size < 3) {
        VexFree(table);
        std::memcpy(result, columns[0], static_cast<std::size_t>(c) * sizeof(double));
        return;
    }
    for (int e = 0; e < c; ++e) {
        bool allZero = true;
        for (int i = 0; i < k; ++i) {
            table[i] = columns[i][e];
            if (!(table[i] == 0.0)) allZero = false;
        }
        if (allZero) {
            result[e] = 0.0;
            continue;
        }
        // Richardson table: each row combines neighbours of the row above, the smaller step
        // first, with d = ratio, ratio^2, ...
        int above = 0, width = k, next = k;
        double d = ratio;
        for (int row = 1; row < k; ++row) {
            for (int i = 0; i + 1 < width; ++i) {
                const double a = table[above + i];
                const double b = table[above + i + 1];
                table[next + i] = (d * a - b) / (d - 1.0);
            }
            above = next;
            next += width - 1;
            width -= 1;
            d *= ratio;
        }
        // Bubble sort with early stop.
        for (int pass = size - 1; pass > 0; --pass) {
            bool swapped = false;
            for (int i = 0; i < pass; ++i) {
                if (table[i] > table[i + 1]) {
                    std::swap(table[i], table[i + 1]);
                    swapped = true;
                }
            }
            if (!swapped) break;
        }
        // The pick is the entry whose two neighbours lie closest together. Example: k = 2, ratio =
        // 2 and columns 1.0 and 1.2 give 2·1.0 − 1.2 = 0.8. Sorted, that is 0.8, 1.0, 1.2, and
        // with size 3 the loop does not run, so 1.0 is chosen.
        int best = 1;
        double spread = table[2] - table[0];
        for (int q = 2; q <= size - 2; ++q) {
            const double s = table[q + 1] - table[q - 1];
            if (s < spread) {
                spread = s;
                best = q;
            }
        }
        result[e] = table[best];
    }
    VexFree(table);
}

int LAAllocWork(LAWork* work, int nu, int c, int derivativeArrays) {
    *work = LAWork{};
    // At least one element, so zero counts still get a valid array.
    const std::size_t length = static_cast<std::size_t>(std::max(nu, 1));
    const std::size_t columnLength = static_cast<std::size_t>(std::max(c, 1));
    bool ok = true;
    // At most two derivative arrays are made, whatever is asked.
    for (int i = 0; i < derivativeArrays && i < 2; ++i) {
        work->derivatives[i] = static_cast<double*>(VexCalloc(length, sizeof(double)));
        ok = ok && work->derivatives[i] != nullptr;
    }
    for (double*& column : work->columns) {
        if (!ok) break;
        column = static_cast<double*>(VexCalloc(columnLength, sizeof(double)));
        ok = column != nullptr;
    }
    if (ok) {
        // result serves both as a state-length and as a column-length array.
        work->result = static_cast<double*>(VexCalloc(std::max(length, columnLength), sizeof(double)));
        ok = work->result != nullptr;
    }
    // Work was zeroed at the start, so this releases just the arrays already allocated before the
    // failure.
    if (!ok) LAFreeWork(work);
    return ok ? 1 : 0;
}

void LAFreeWork(LAWork* work) {
    for (double*& array : work->derivatives) {
        VexFree(array);
        array = nullptr;
    }
    for (double*& column : work->columns) {
        VexFree(column);
        column = nullptr;
    }
    VexFree(work->result);
    work->result = nullptr;
}

void LAPrintMatrix(std::FILE* file, SparseMatrix* m) {
    if (file == nullptr || m == nullptr) return;
    for (int r = 0; r < m->dim2; ++r) {
        for (int c = 0; c < m->dim1; ++c) {
            // Dense values are column-major with dim2 rows; the file gets one text line per matrix
            // row.
            const double value = m->storage == 0 ? m->denseValues[static_cast<std::size_t>(c) * m->dim2 + r]
                                                 : GetSparseMatrixElement(m, r, c);
            std::fprintf(file, c + 1 < m->dim1 ? "%25.14e " : "%25.14e\n", value);
        }
    }
}

void LAPrintStates(std::FILE* file, int nu, int n, const double* y) {
    if (n <= 0 || nu <= 0) return;
    // Only selected states are printed, matching the columns of A.
    for (int i = 0; i < nu; ++i)
        if (LAIsStateSelected(i)) std::fprintf(file, "%25.14e\n", y[i]);
}
