/*
 * Builds finite-difference linear models of the implicit residual system around (t, y, y'). E, A,
 * C and C' each get one column per unknown, and B and D one column per control variable; each
 * column comes from two residual evaluations, one on each side of the point. Linearize builds
 * these blocks in a fixed order, reduces them with sparse row operations or full pivoting, and
 * folds C' back into the output blocks. The result is written to a numbered file or handed back as
 * matrices. ImplicitIterationMatrix reuses the E and A builders over every unknown to form and
 * factor the iteration matrix. During input columns the model's flag-5 hook reads the file-scope
 * perturbation state through LAPerturbImplicitInput.
 */
#include "solvers/analysis/implicit_linearization.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_state.h"
#include "runtime/run/run_statistics.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "solvers/analysis/implicit_reduction.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/analysis/linearization_columns.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/sparse_matrix.h"

using namespace linearization_columns;

namespace {

// The implicit linearisation state.
int g_perturbedVariable = -1;
// BuildInputColumns lets DifferenceColumn write the chosen step here, so the hook adds the same h
// that FinishDifference divides by.
double g_perturbationStep = 0.0;
// 0 for a fixed control variable, so the hook leaves its value as set; +1 or -1 for a computed
// one.
double g_perturbationSign = 0.0;
// Numbers the files LAWriteImplicitJacFile writes, starting from 0 in each run.
int g_fileCounter = 0;
int g_buildersRunning = 0;

// The flag passed to every perturbed residual evaluation; a computed control variable only moves
// in the model's hook for this flag.
constexpr int kLinearizationFlag = 5;

// While a builder runs the model's flag-5 hook works on the implicit state.
struct BuilderRunning {
    // A counter rather than a bool, so nested builders keep LAImplicitLinearizationRunning at 1
    // until the outermost one returns, also when a stop unwinds through them.
    BuilderRunning() { ++g_buildersRunning; }
    ~BuilderRunning() { --g_buildersRunning; }
    BuilderRunning(const BuilderRunning&) = delete;
    BuilderRunning& operator=(const BuilderRunning&) = delete;
};

// The dependent values of one residual evaluation: the residuals of the unknowns taken
// (every one, or the selected ones), or the observer variables.
struct Dependents {
    GlobalSystem* system;
    int nu;
    int c;
    bool all;
    bool observers;
    // Fills exactly c values. Residuals follow the unknown order, so with nu 4, unknowns 1 and 3
    // selected and c 2, out becomes residual[1], residual[3].
    void Collect(const double* residual, double* out) const {
        if (observers) {
            for (int i = 0; i < c; ++i) out[i] = GetVariable(system, LAGetObserverVariable(i));
            return;
        }
        int k = 0;
        for (int s = 0; s < nu && k < c; ++s)
            if (all || LAIsStateSelected(s)) out[k++] = residual[s];
    }
};

enum class Quantity { kDerivative, kState };

// E, A, C and C': a column per unknown taken, y'[s] or y[s] perturbed. E's difference is
// taken the other way round, so that it holds -dG/dy'.
int BuildUnknownColumns(GlobalSystem* system, int nu, int columns, int c, double t, double* y, double* yp, bool all,
                        SparseMatrix* block, Quantity quantity, bool observers) {
    BuilderRunning running;
    // No control variable is perturbed in these evaluations.
    g_perturbedVariable = -1;
    OwnedWork owned;
    LAWork& work = owned.work;
    if (!LAAllocWork(&work, nu, c, 2)) {
        ReportNoStorage();
        return 0;
    }
    double* residual = work.derivatives[0];
    double* minus = work.derivatives[1];
    const Dependents dependents{system, nu, c, all, observers};
    // The first evaluation goes to v - h, so FinishDifference's difference has the opposite sign
    // and E holds -dG/dy'. C', which also perturbs y', is not reversed.
    const bool reversed = quantity == Quantity::kDerivative && !observers;
    int k = 0;
    for (int s = 0; s < nu && k < columns; ++s) {
        if (!all && !LAIsStateSelected(s)) continue;
        LinearizingColumn mark;
        // q points into the caller's y or yp; it is put back to v after each evaluation, so each
        // column is taken around the original point and the arrays come back unchanged.
        double* q = quantity == Quantity::kDerivative ? &yp[s] : &y[s];
        const double v = *q;
        auto evaluate = [&](double value, double* out) {
            *q = value;
            // A fresh flag for each call, since the residual gets it by pointer and the hook may
            // set it to 1.
            int flag = kLinearizationFlag;
            system->residual(system, t, y, yp, residual, &flag);
            dependents.Collect(residual, out);
        };
        double step = 0.0;
        // The column then stored is work.result; the step h comes from DifferenceColumn, based on
        // v.
        DifferenceColumn(v, c, work, &step, [&](double h, double* column) {
            evaluate(reversed ? v - h : v + h, column);
            *q = v;
            evaluate(reversed ? v + h : v - h, minus);
            *q = v;
            FinishDifference(c, column, minus, h);
        });
        StoreColumn(block, k, c, work.result);
        ++k;
    }
    return 1;
}

// B and D: a column per control variable. A fixed variable is set around its value; one
// the model computes is marked unwritten and perturbed by the hook once written.
int BuildInputColumns(GlobalSystem* system, int nu, int m, int c, double t, double* y, double* yp, SparseMatrix* block,
                      bool observers) {
    BuilderRunning running;
    OwnedWork owned;
    LAWork& work = owned.work;
    if (!LAAllocWork(&work, nu, c, 2)) {
        ReportNoStorage();
        return 0;
    }
    double* residual = work.derivatives[0];
    double* minus = work.derivatives[1];
    const Dependents dependents{system, nu, c, false, observers};
    for (int j = 0; j < m; ++j) {
        // An ordinary flag-1 evaluation at the unperturbed point before each input column.
        int flag = 1;
        system->residual(system, t, y, yp, residual, &flag);
        const int g = LAGetControlVariable(j);
        // Set before any perturbed evaluation, so the hook knows which variable to move.
        g_perturbedVariable = g;
        const double v = GetVariable(system, g);
        LinearizingColumn mark;
        const bool fixed = IsVariableFixed(g) != 0;
        auto evaluate = [&](double value, double sign, double* out) {
            SetVariable(system, g, value);
            g_perturbationSign = sign;
            int evaluationFlag = kLinearizationFlag;
            system->residual(system, t, y, yp, residual, &evaluationFlag);
            dependents.Collect(residual, out);
        };
        // The step goes straight into g_perturbationStep, where the hook reads it.
        DifferenceColumn(v, c, work, &g_perturbationStep, [&](double h, double* column) {
            if (fixed) {
                evaluate(v + h, 0.0, column);
                SetVariable(system, g, v);
                evaluate(v - h, 0.0, minus);
                SetVariable(system, g, v);
            } else {
                // The variable is set to the unwritten marker; once the model writes it during the
                // evaluation, the hook adds sign times step. Both sides therefore move around the
                // value the model computes, not around v.
                evaluate(kUnwritten, 1.0, column);
                evaluate(kUnwritten, -1.0, minus);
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

// The twelve matrices of one linearisation, freed together.
struct Matrices {
    SparseMatrix* E = nullptr;
    SparseMatrix* A = nullptr;
    SparseMatrix* B = nullptr;
    SparseMatrix* C = nullptr;
    SparseMatrix* D = nullptr;
    SparseMatrix* Cp = nullptr;
    SparseMatrix* B1 = nullptr;
    SparseMatrix* B2 = nullptr;
    SparseMatrix* B3 = nullptr;
    SparseMatrix* D1 = nullptr;
    SparseMatrix* D2 = nullptr;
    SparseMatrix* D3 = nullptr;
    int index = 0;
    void Create(int n, int m, int p) {
        // Sparse storage from 51 selected unknowns up; E's storage later picks the reduction path.
        // The first size argument is the column count (see AddDenseProduct), so B has m columns of
        // n rows.
        const int sparse = n > 50 ? 1 : 0;
        E = GetSparseMatrixPtr(n, n, sparse);
        A = GetSparseMatrixPtr(n, n, sparse);
        B = GetSparseMatrixPtr(m, n, sparse);
        C = GetSparseMatrixPtr(n, p, sparse);
        D = GetSparseMatrixPtr(m, p, sparse);
        Cp = GetSparseMatrixPtr(n, p, sparse);
    }
    ~Matrices() {
        // B1 to D3 start null and are set by the reduction; all twelve go together.
        for (SparseMatrix* x : {E, A, B, C, D, Cp, B1, B2, B3, D1, D2, D3}) FreeSparseMatrix(x);
    }
};

struct RunningAnalysis {
    RunningAnalysis() { SetLinearAnalysisRunning(1); }
    ~RunningAnalysis() { SetLinearAnalysisRunning(0); }
    RunningAnalysis(const RunningAnalysis&) = delete;
    RunningAnalysis& operator=(const RunningAnalysis&) = delete;
};

// Builds and reduces the linear model of the selections. false on a builder or reduction
// failure (they printed why).
bool Linearize(GlobalSystem* system, int nu, int n, int m, int p, double t, double* y, double* yp, Matrices& x) {
    // Without selected unknowns only D can exist, and it is built only when there are both inputs
    // and outputs; otherwise there is nothing to build and the call succeeds.
    if (n <= 0) return !(m > 0 && p > 0) || LABuildImplicitFeedthroughMatrix(system, nu, p, m, t, y, yp, x.D);
    if (!LABuildImplicitDerivativeMatrix(system, nu, n, t, y, yp, 0, x.E)) return false;
    if (!LABuildImplicitStateMatrix(system, nu, n, t, y, yp, 0, x.A)) return false;
    if (m > 0 && !LABuildImplicitInputMatrix(system, nu, n, m, t, y, yp, x.B)) return false;
    if (p > 0) {
        if (!LABuildImplicitOutputMatrix(system, nu, p, n, t, y, yp, x.C)) return false;
        if (m > 0 && !LABuildImplicitFeedthroughMatrix(system, nu, p, m, t, y, yp, x.D)) return false;
        if (!LABuildImplicitOutputDerivativeMatrix(system, nu, p, n, t, y, yp, x.Cp)) return false;
    }
    x.index = 0;
    // The storage chosen in Create, so more than 50 unknowns take the sparse row operations.
    const bool sparse = x.E->storage != 0;
    const int reduced =
        sparse ? DoSparseRowOps(&x.index, x.E, x.A, x.B, x.C, x.D, x.Cp, &x.B1, &x.B2, &x.B3, &x.D1, &x.D2, &x.D3)
               : DoFullPivoting(&x.index, x.E, x.A, x.B, x.C, x.D, x.Cp, &x.B1, &x.B2, &x.B3, &x.D1, &x.D2, &x.D3);
    // x.index now holds the index of nilpotency that the reduction reported.
    if (!reduced) return false;
    // Runs after the reduction because it uses the reduced A, B and B1 to B3: C += C'A, D += C'B
    // and each Di += C'Bi.
    if (sparse)
        LACorrectSparseOutputEquations(x.Cp, x.A, x.B, x.B1, x.B2, x.B3, x.C, x.D, x.D1, x.D2, x.D3);
    else
        LACorrectOutputEquations(x.Cp, x.A, x.B, x.B1, x.B2, x.B3, x.C, x.D, x.D1, x.D2, x.D3);
    return true;
}

// The file of one LAWriteImplicitJacFile: closed when it goes, and removed unless it was
// completed (a failure, or a stop unwinding through the linearisation).
struct JacFile {
    std::string name;
    std::FILE* file = nullptr;
    bool complete = false;
    ~JacFile() {
        if (file != nullptr) std::fclose(file);
        // The pointer keeps its value after fclose, so this still tells whether a file was opened.
        if (file != nullptr && !complete) std::remove(name.c_str());
    }
};

// Y += X S on dense storage, where all three exist.
void AddDenseProduct(SparseMatrix* X, SparseMatrix* S, SparseMatrix* Y) {
    if (X == nullptr || S == nullptr || Y == nullptr) return;
    // Column j starts at j * dim2, so dim2 is the row count and dim1 the column count; X is rows
    // by inner, and S has one column per output column.
    const int rows = X->dim2, inner = X->dim1;
    for (int j = 0; j < S->dim1; ++j) {
        double* y = Y->denseValues + static_cast<std::size_t>(j) * Y->dim2;
        const double* s = S->denseValues + static_cast<std::size_t>(j) * S->dim2;
        for (int k = 0; k < inner; ++k) {
            // Zero entries of S are skipped, which makes the sparse-like case cheap.
            if (s[k] == 0.0) continue;
            const double* x = X->denseValues + static_cast<std::size_t>(k) * rows;
            for (int i = 0; i < rows; ++i) y[i] += x[i] * s[k];
        }
    }
}

void AddSparseProduct(SparseMatrix* X, SparseMatrix* S, SparseMatrix* Y) {
    if (X == nullptr || S == nullptr || Y == nullptr) return;
    AddSparseMatrixProduct(X, S, Y);
}

}  // namespace

int LABuildImplicitDerivativeMatrix(GlobalSystem* system, int nu, int n, double t, double* y, double* yp, int all,
                                    SparseMatrix* E) {
    return BuildUnknownColumns(system, nu, n, n, t, y, yp, all != 0, E, Quantity::kDerivative, false);
}

int LABuildImplicitStateMatrix(GlobalSystem* system, int nu, int n, double t, double* y, double* yp, int all,
                               SparseMatrix* A) {
    return BuildUnknownColumns(system, nu, n, n, t, y, yp, all != 0, A, Quantity::kState, false);
}

int LABuildImplicitInputMatrix(GlobalSystem* system, int nu, int n, int m, double t, double* y, double* yp,
                               SparseMatrix* B) {
    return BuildInputColumns(system, nu, m, n, t, y, yp, B, false);
}

int LABuildImplicitOutputMatrix(GlobalSystem* system, int nu, int p, int n, double t, double* y, double* yp,
                                SparseMatrix* C) {
    return BuildUnknownColumns(system, nu, n, p, t, y, yp, false, C, Quantity::kState, true);
}

int LABuildImplicitFeedthroughMatrix(GlobalSystem* system, int nu, int p, int m, double t, double* y, double* yp,
                                     SparseMatrix* D) {
    return BuildInputColumns(system, nu, m, p, t, y, yp, D, true);
}

int LABuildImplicitOutputDerivativeMatrix(GlobalSystem* system, int nu, int p, int n, double t, double* y, double* yp,
                                          SparseMatrix* Cp) {
    return BuildUnknownColumns(system, nu, n, p, t, y, yp, false, Cp, Quantity::kDerivative, true);
}

void LAPerturbImplicitInput(GlobalSystem* system, int* flag) {
    // -1 means no control variable is being perturbed; the unknown builders set it.
    if (g_perturbedVariable == -1) return;
    const double w = GetVariable(system, g_perturbedVariable);
    // The model has not written the variable yet in this evaluation, so there is nothing to
    // perturb.
    if (w == kUnwritten) return;
    // For example, a written value 2.0 with sign -1 and step 1e-6 becomes 1.999999. A fixed
    // variable has sign 0 and keeps its value, but the flag is still set to 1.
    SetVariable(system, g_perturbedVariable, w + g_perturbationSign * g_perturbationStep);
    *flag = 1;
}

int LAImplicitLinearizationRunning() { return g_buildersRunning > 0 ? 1 : 0; }

void LAWriteImplicitJacFile(GlobalSystem* system, int nu, double t, double* y, double* yp) {
    // On the first file of a run the counter is registered to go back to 0 at the end, so the next
    // run numbers from 0 again.
    if (g_fileCounter == 0) RestoreIntAtEnd(&g_fileCounter, 0);
    int fixed = 0, m = 0, p = 0;
    LAGetSelections(&fixed, &m, &p, nullptr, nullptr, nullptr, nullptr);
    const int n = nu - fixed;
    JacFile out;
    out.name = JacFileName(g_fileCounter);
    ++g_fileCounter;
    // No name means no file, which is reported like a failed open.
    out.file = out.name.empty() ? nullptr : std::fopen(out.name.c_str(), "w");
    if (out.file == nullptr) {
        VexFprintf(stderr, "\n\nUnable to open file for linear analysis results.\n\n");
        return;
    }
    Matrices x;
    x.Create(n, m, p);
    RunningAnalysis running;
    // On failure the file is removed here and the builders have already printed why; only the time
    // is added.
    if (!Linearize(system, nu, n, m, p, t, y, yp, x)) {
        std::fclose(out.file);
        out.file = nullptr;
        std::remove(out.name.c_str());
        VexFprintf(stderr, "Linearization at time %e unsuccessful\n", t);
        return;
    }
    std::FILE* file = out.file;
    // Header: unknowns, inputs, outputs and time.
    std::fprintf(file, "%d %d %d %25.14le\n", n, m, p, t);
    if (n > 0) {
        LAPrintMatrix(file, x.A);
        if (m > 0) LAPrintMatrix(file, x.B);
        if (p > 0) LAPrintMatrix(file, x.C);
    }
    if (m > 0 && p > 0) LAPrintMatrix(file, x.D);
    // 0 when there is no state to reduce.
    std::fprintf(file, "Index of nilpotency is %d\n", n > 0 ? x.index : 0);
    if (n > 0) {
        for (SparseMatrix* extra : {x.B1, x.D1, x.B2, x.D2, x.B3, x.D3}) LAPrintMatrix(file, extra);
        LAPrintStates(file, nu, n, y);
    }
    // Tells JacFile's destructor to keep the file.
    out.complete = true;
}

int LALinearizeImplicitToMatrices(GlobalSystem* system, int nu, double t, double* y, double* yp, SparseMatrix** A,
                                  SparseMatrix** B, SparseMatrix** C, SparseMatrix** D) {
    *A = *B = *C = *D = nullptr;
    int fixed = 0, m = 0, p = 0;
    LAGetSelections(&fixed, &m, &p, nullptr, nullptr, nullptr, nullptr);
    const int n = nu - fixed;
    Matrices x;
    x.Create(n, m, p);
    bool built = false;
    {
        // Scoped so the running flag is cleared before the index is printed.
        RunningAnalysis running;
        built = Linearize(system, nu, n, m, p, t, y, yp, x);
    }
    if (!built) return 0;
    VexPrintf("Index of nilpotency is %d\n", n > 0 ? x.index : 0);
    // exchange nulls the members, so the Matrices destructor leaves these to the caller; B is
    // handed over even with no inputs.
    if (n > 0) {
        *A = std::exchange(x.A, nullptr);
        *B = std::exchange(x.B, nullptr);
        *C = std::exchange(x.C, nullptr);
    }
    if (m > 0 && p > 0) *D = std::exchange(x.D, nullptr);
    return 1;
}

void LACorrectOutputEquations(SparseMatrix* Cp, SparseMatrix* A, SparseMatrix* B, SparseMatrix* B1, SparseMatrix* B2,
                              SparseMatrix* B3, SparseMatrix* C, SparseMatrix* D, SparseMatrix* D1, SparseMatrix* D2,
                              SparseMatrix* D3) {
    AddDenseProduct(Cp, A, C);
    AddDenseProduct(Cp, B, D);
    AddDenseProduct(Cp, B1, D1);
    AddDenseProduct(Cp, B2, D2);
    AddDenseProduct(Cp, B3, D3);
}

void LACorrectSparseOutputEquations(SparseMatrix* Cp, SparseMatrix* A, SparseMatrix* B, SparseMatrix* B1,
                                    SparseMatrix* B2, SparseMatrix* B3, SparseMatrix* C, SparseMatrix* D,
                                    SparseMatrix* D1, SparseMatrix* D2, SparseMatrix* D3) {
    AddSparseProduct(Cp, A, C);
    AddSparseProduct(Cp, B, D);
    AddSparseProduct(Cp, B1, D1);
    AddSparseProduct(Cp, B2, D2);
    AddSparseProduct(Cp, B3, D3);
}

void ImplicitIterationMatrix(GlobalSystem* system, SparseMatrix* M, double t, int n, double cj, double* y, double* yp,
                             int* info) {
    // A mismatched or missing matrix stops the run; the return only follows SystemExit.
    if (M == nullptr || n < 1 || M->dim1 != n || M->dim2 != n) {
        VexFprintf(stderr, "\nImplicitIterationMatrix needs a square matrix of %d unknowns.\n", n);
        SystemExit(1);
        return;
    }
    struct Work {
        SparseMatrix* W = nullptr;
        ~Work() { FreeSparseMatrix(W); }
    } work;
    // W matches M's shape and storage and is freed by Work on every path.
    work.W = GetSparseMatrixPtr(M->dim1, M->dim2, M->storage);
    SparseMatrix* W = work.W;
    ClearSparseMatrix(M);
    // Every unknown is taken (all 1, nu n): W gets -dG/dy' and M gets dG/dy.
    const bool built = W != nullptr && LABuildImplicitDerivativeMatrix(system, n, n, t, y, yp, 1, W) &&
                       LABuildImplicitStateMatrix(system, n, n, t, y, yp, 1, M);
    if (!built) {
        ClearSparseMatrix(M);
    } else if (M->storage == 0) {
        const std::size_t total = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
        // M = dG/dy - cj W = dG/dy + cj dG/dy'. For example, dG/dy 3, dG/dy' 2 and cj 10 give W -2
        // and M 3 + 20 = 23.
        for (std::size_t k = 0; k < total; ++k) M->denseValues[k] = M->denseValues[k] - cj * W->denseValues[k];
    } else {
        for (int i = 0; i < n; ++i)
            AddSparseColumns(W->columnValues[i], W->columnRows[i], W->columnCount[i], M, i, -cj, 0);
    }
    // Factored in place, even when the build failed and M was cleared; info carries the
    // factorisation's result.
    if (M->storage == 0) {
        int nn = n;
        dgefa(M->denseValues, &nn, M->pivots, info);
    } else {
        SparseLUFactor(M, info);
    }
    // Counted on every call that passes the size check, including failed builds.
    CountJacobianEvaluation(system);
}

// Always 0.
int NoRootFunction() { return 0; }
