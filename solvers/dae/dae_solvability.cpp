/*
 * Decides whether a starting-point problem can be solved and processes discontinuities the model
 * located inside a step. For each unknown, a consistency matrix takes a column of the state or
 * derivative Jacobian chosen by its kind, plus a pseudo-time diagonal. Elimination with column
 * exchanges finds its numerical rank. Rank-deficient passes shrink the pseudo-time scale x a
 * thousandfold and retry; a full-rank matrix is factorised with a condition estimate that sets the
 * Newton damping. All these routines read and update the single process-wide DaeStartState, whose
 * x, kinds and options carry over from one call to the next.
 */
#include "solvers/dae/dae_solvability.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "runtime/run/discontinuity.h"
#include "runtime/run/locked_states.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "solvers/analysis/auto_linear_analysis.h"
#include "solvers/analysis/implicit_linearization.h"
#include "solvers/analysis/implicit_reduction.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/dae/dae_arrays.h"
#include "solvers/dae/dassl_support.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/equilibration.h"
#include "solvers/linear/sparse_matrix.h"

namespace {

// Fields in struct order: x starts at 1e30 (no pseudo-time diagonal), status -1, rcond 1.0,
// damping 0.75, firstCheck 1 and all options off.
DaeStartState g_start = {1e30, -1, 1.0, 0.75, 0, 1, 0, 0, 0, 0};

// Scratch for one dense column during a column exchange; it grows to n and is reused by later
// calls.
double* g_columnBuffer = nullptr;
int g_columnBufferSize = 0;

// Counts late-registration warnings so that only the first one is printed.
int g_lateWarnings = 0;

// Dense storage is column-major with leading dimension dim2, so (row, col) is at col*dim2+row. A
// column is therefore contiguous, which the memcpy calls below rely on.
double& DenseAt(SparseMatrix* m, int row, int col) {
    return m->denseValues[static_cast<std::size_t>(col) * static_cast<std::size_t>(m->dim2) + row];
}

// The stored entries of column i: all n values of a dense matrix.
int StoredCount(SparseMatrix* m, int i) { return m->storage != 0 ? m->columnCount[i] : m->dim2; }
const double* StoredValues(SparseMatrix* m, int i) {
    return m->storage != 0 ? m->columnValues[i] : &DenseAt(m, 0, i);
}

// The sparse path adds the source column with factor 1.0, so the target column must already be
// empty; BuildConsistencyMatrix clears J before copying.
void CopyColumn(SparseMatrix* from, SparseMatrix* to, int i) {
    if (to->storage == 0) {
        std::memcpy(&DenseAt(to, 0, i), &DenseAt(from, 0, i), sizeof(double) * static_cast<std::size_t>(to->dim2));
        return;
    }
    if (from->columnCount[i] > 0)
        AddSparseColumns(from->columnValues[i], from->columnRows[i], from->columnCount[i], to, i, 1.0, 0);
}

// The 1-norm of column i, which is 0 only when every entry is exactly zero; AddPseudoTimeDiagonal
// uses it to detect empty columns.
double ColumnSum(SparseMatrix* m, int i) {
    double sum = 0.0;
    if (m->storage == 0) {
        for (int r = 0; r < m->dim2; ++r) sum += std::fabs(DenseAt(m, r, i));
    } else {
        for (int r = 0; r < m->dim2; ++r) sum += std::fabs(GetSparseMatrixElement(m, r, i));
    }
    return sum;
}

// Row i empty but for a unit diagonal.
void PinUnknown(SparseMatrix* m, int i) {
    const int n = m->dim1;
    for (int c = 0; c < n; ++c) {
        if (c == i) continue;
        if (m->storage == 0)
            DenseAt(m, i, c) = 0.0;
        else
            SetSparseMatrixElement(m, i, c, 0.0);
    }
    if (m->storage == 0)
        DenseAt(m, i, i) = 1.0;
    else
        SetSparseMatrixElement(m, i, i, 1.0);
}

// Gaussian elimination with partial row pivoting. When column k has no nonzero at or below row k,
// the largest entry of the remaining columns is found and its column is swapped into place, with
// the swap recorded in order. Example with n=3: after step 0, column 1 is zero below the diagonal
// but column 2 has a nonzero in row 2, so order becomes {0,2,1}. If nothing is left at k=2, the
// call returns 2 and order[2]=1 names the pivotless unknown.
int DenseColumnOps(SparseMatrix* J) {
    const int n = J->dim1;
    int* order = J->pivots;
    for (int i = 0; i < n; ++i) order[i] = i;
    // Entries left of column fromColumn are never read again, so they are not swapped; the matrix
    // only serves the rank and is not a usable factorisation.
    auto swapRows = [&](int a, int b, int fromColumn) {
        if (a == b) return;
        for (int c = fromColumn; c < n; ++c) std::swap(DenseAt(J, a, c), DenseAt(J, b, c));
    };
    for (int k = 0; k < n; ++k) {
        int pivotRow = k;
        double largest = std::fabs(DenseAt(J, k, k));
        for (int r = k + 1; r < n; ++r) {
            const double v = std::fabs(DenseAt(J, r, k));
            if (v > largest) {
                largest = v;
                pivotRow = r;
            }
        }
        if (largest != 0.0) {
            swapRows(k, pivotRow, k);
        } else {
            int pivotColumn = -1;
            largest = 0.0;
            for (int c = k + 1; c < n; ++c)
                for (int r = k; r < n; ++r) {
                    const double v = std::fabs(DenseAt(J, r, c));
                    if (v > largest) {
                        largest = v;
                        pivotRow = r;
                        pivotColumn = c;
                    }
                }
            // No nonzero remains in the trailing block, so k is the rank.
            if (pivotColumn < 0) return k;
            swapRows(k, pivotRow, k);
            if (!GrowDaeArray(g_columnBuffer, g_columnBufferSize, n, "DoColumnOps", 0.0)) return k;
            // Rows above k are finished pivot rows that later steps never read, so only rows
            // k..n-1 of the two columns are exchanged.
            const std::size_t rows = static_cast<std::size_t>(n - k);
            std::memcpy(g_columnBuffer, &DenseAt(J, k, k), sizeof(double) * rows);
            std::memcpy(&DenseAt(J, k, k), &DenseAt(J, k, pivotColumn), sizeof(double) * rows);
            std::memcpy(&DenseAt(J, k, pivotColumn), g_columnBuffer, sizeof(double) * rows);
            std::swap(order[k], order[pivotColumn]);
        }
        // The pivot is nonzero here, because either largest was nonzero or a nonzero entry was
        // swapped in.
        const double pivot = DenseAt(J, k, k);
        for (int r = k + 1; r < n; ++r) {
            const double multiplier = DenseAt(J, r, k) / pivot;
            // An exact zero multiplier leaves the row unchanged, which saves the inner loop.
            if (multiplier == 0.0) continue;
            for (int c = k + 1; c < n; ++c) DenseAt(J, r, c) -= multiplier * DenseAt(J, k, c);
        }
    }
    return n;
}

// The one-change trials of the diagnosis: unknowns of kind `from` turned into kind `to`
// one at a time. Returns the number tried; sets *raised when one of them raised the rank.
int RankTrials(SparseMatrix* J, int n, int* kind, double* d, SparseMatrix* Jyp, SparseMatrix* Jy, int rank,
               int from, int to, const char* raisesText, const char* solvesText, int* raised) {
    DaeStartState& st = g_start;
    int tried = 0;
    for (int i = 0; i < n; ++i) {
        if (kind[i] != from) continue;
        ++tried;
        kind[i] = to;
        // Rebuilt at the current x. The build may retag other unknowns between kinds 0 and 3, but
        // only kind[i] is restored below.
        BuildConsistencyMatrix(n, kind, st.x, d, J, Jyp, Jy);
        const int trial = DoColumnOps(J);
        // Compared with the rank of the unchanged matrix, so each trial is judged on its own.
        if (trial > rank) {
            *raised = 1;
            VexFprintf(stderr, raisesText, trial);
            PrintStateTitle(stderr, i + 1);
            if (trial == n) VexFprintf(stderr, "%s", solvesText);
        }
        kind[i] = from;
    }
    return tried;
}

void Diagnose(SparseMatrix* J, int n, int rank, int* kind, double* d, SparseMatrix* Jyp, SparseMatrix* Jy) {
    VexFprintf(stderr, "\n\nLinearization indicates that the system with\n");
    VexFprintf(stderr, "current locked variables and starting values\n");
    VexFprintf(stderr, "may not be solvable.\n");
    VexFprintf(stderr, "\nThere are %d states. Rank of Jacobian is %d.\n", n, rank);
    VexFprintf(stderr, "Cannot solve due to the following state variable(s):\n");
    // Read before the trials below overwrite J: positions rank..n-1 of the column order hold the
    // unknowns whose columns found no pivot, printed 1-based.
    for (int p = n - 1; p >= rank; --p) PrintStateTitle(stderr, J->pivots[p] + 1);
    int raised = 0;
    // Unlocking turns derivative unknowns into value unknowns, and locking does the reverse; kinds
    // 1 and 3 are never tried.
    const int unlocked = RankTrials(
        J, n, kind, d, Jyp, Jy, rank, kSolveDerivative, kSolveValue,
        "Unlocking the following state increases the rank of Jacobian: new rank is %d\n",
        "Unlocking the previous state solves the Jacobian ranking problem\n", &raised);
    const int locked = RankTrials(J, n, kind, d, Jyp, Jy, rank, kSolveValue, kSolveDerivative,
                                  "Locking the following state increases the rank of Jacobian: new rank is %d\n",
                                  "Locking the previous state solves the Jacobian ranking problem\n", &raised);
    if (!raised) {
        VexFprintf(stderr, "   Changing the locked/unlocked status of a single\n");
        VexFprintf(stderr, "   state does not help.\n");
        // A hint is given only when more than one unknown of that kind existed, since otherwise no
        // pair could be changed.
        if (unlocked > 1) VexFprintf(stderr, "   Try unlocking two or more locked states.\n\n");
        if (locked > 1) VexFprintf(stderr, "   Try locking two or more unlocked states.\n\n");
    }
    VexFprintf(stderr, "Will try to do run anyway!\n");
}

void Interpolate(double tn, double at, double* y, double* yprime, int neq, int kold, double* phi, double* psi) {
    DasslInterpolate(tn, at, y, yprime, neq, kold, phi, psi);
}

void StepEndOutput(GlobalSystem* system, double t, double* y, double* yprime) {
    // The output hook is optional; without it the call does nothing.
    if (system->stepEndOutput == nullptr) return;
    int flag = 1;
    system->stepEndOutput(system, t, y, yprime, &flag);
}

}  // namespace

DaeStartState& DaeStart() { return g_start; }

// Example: rcond 1e-6 gives (-6+7)*0.325+0.1 = 0.425. At 1e-7 the formula gives 0.1 and at 1e-5 it
// gives 0.75, so the damping is continuous at both ends.
void SetNewtonDamping() {
    const double r = g_start.rcond;
    if (r < 1e-7)
        g_start.damping = 0.1;
    else if (r > 1e-5)
        g_start.damping = 0.75;
    else
        g_start.damping = (std::log10(r) + 7.0) * 0.325 + 0.1;
}

// d first holds the column 1-norms, then is overwritten with pseudo-time steps.
void AddPseudoTimeDiagonal(int n, int* kind, double x, double* d, SparseMatrix* J) {
    g_start.zeroColumn = 0;
    for (int i = 0; i < n; ++i) {
        d[i] = ColumnSum(J, i);
        if (d[i] == 0.0) g_start.zeroColumn = 1;
    }
    for (int i = 0; i < n; ++i) {
        // Read before this unknown's diagonal is changed; the signed option takes its sign from
        // the original diagonal.
        const double c = J->storage == 0 ? DenseAt(J, i, i) : GetSparseMatrixElement(J, i, i);
        // An empty column gets 0.5x, or 0 for kind 3, which then pins the unknown. A value unknown
        // gets x. A derivative unknown gets 1e30, which adds only 1e-30, unless signed steps give
        // ±x. Example: x=10 and kind 0 adds 0.1 to J(i,i).
        if (d[i] == 0.0)
            d[i] = kind[i] == kSolveDerivativeZero ? 0.0 : 0.5 * x;
        else if (kind[i] == kSolveValue)
            d[i] = x;
        else if (!g_start.signedSteps)
            d[i] = 1e30;
        else
            d[i] = c >= 0.0 ? x : -x;
        // With x of 1e30 or more (or NaN), d is set but J is left unchanged.
        if (!(x < 1e30)) continue;
        if (d[i] == 0.0) {
            PinUnknown(J, i);
        } else if (J->storage == 0) {
            DenseAt(J, i, i) += 1.0 / d[i];
        } else {
            // c was read before the change, so the set writes the old diagonal plus 1/d.
            SetSparseMatrixElement(J, i, i, c + 1.0 / d[i]);
        }
    }
}

void BuildConsistencyMatrix(int n, int* kind, double x, double* d, SparseMatrix* J, SparseMatrix* Jyp,
                            SparseMatrix* Jy) {
    // Cleared first so that the sparse column copies start from empty columns.
    ClearSparseMatrix(J);
    for (int i = 0; i < n; ++i) {
        // Kind 3 lasts for one build only: it is reset to 0 here so that the zero-column test is
        // made again each time.
        if (kind[i] == kSolveDerivativeZero) kind[i] = kSolveValue;
        SparseMatrix* source = Jy;
        if (kind[i] == kSolveDerivative) {
            source = Jyp;
        } else if (kind[i] == kSolveValue && g_start.lockNonPropagating &&
                   LAColumnIsZero(StoredCount(Jy, i), StoredValues(Jy, i))) {
            kind[i] = kSolveDerivativeZero;
            source = Jyp;
        }
        CopyColumn(source, J, i);
    }
    AddPseudoTimeDiagonal(n, kind, x, d, J);
}

int DoColumnOps(SparseMatrix* J) {
    if (J->storage != 0) return SparseEliminationRank(J);
    return DenseColumnOps(J);
}

void SolvabilityRankPasses(SparseMatrix* J, int n, int* kind, double* d, double* delta, SparseMatrix* Jyp,
                           SparseMatrix* Jy, int built) {
    DaeStartState& st = g_start;
    int best = 0;
    // Pass 0 with x at 1e30 tests the bare matrix without a diagonal. Each later pass uses x/1000,
    // and that smaller x persists for later calls of the process.
    for (int pass = 0; pass < 20; ++pass) {
        if (pass > 0 || !built) BuildConsistencyMatrix(n, kind, st.x, d, J, Jyp, Jy);
        const int rank = DoColumnOps(J);
        if (rank == n) {
            // Rebuilt because DoColumnOps overwrote J, so the factorisation and the Newton
            // iteration see the real matrix.
            BuildConsistencyMatrix(n, kind, st.x, d, J, Jyp, Jy);
            int info = 0;
            if (J->storage == 0)
                dgeco(J->denseValues, n, J->pivots, &st.rcond, delta, &info);
            else
                SparseConditionEstimate(J, &st.rcond, delta, &info);
            if (info == 0) {
                st.status = 0;
                SetNewtonDamping();
            } else {
                st.status = -1;
            }
            return;
        }
        // A rank lower than an earlier pass ends the passes and leaves status unchanged; an equal
        // rank keeps shrinking x.
        if (rank < best) return;
        best = rank;
        if (st.x == 1e30 && st.diagnose) Diagnose(J, n, rank, kind, d, Jyp, Jy);
        st.x = st.x / 1000.0;
    }
}

int CheckSolvability(GlobalSystem* system, SparseMatrix* J, int n, int m, double t, double* y, double* yprime,
                     double* delta, int* kind, double* d, int* kindSource) {
    DaeStartState& st = g_start;
    int flag = 1;
    // The residual is evaluated at the point first, with delta as its output.
    system->residual(system, t, y, yprime, delta, &flag);
    const int stabilizing = isstabrun();
    // Kinds are set on the first check only. States take value kind in a stabilizing run unless
    // locked. Non-states with a kind source take kind 1. Other non-states follow the run type and
    // set the algebraic mark.
    if (st.firstCheck) {
        for (int i = 0; i < n; ++i) {
            if (i < m) {
                kind[i] = stabilizing && !IsStateLocked(i) ? kSolveValue : kSolveDerivative;
            } else if (kindSource != nullptr && kindSource[i] != 0) {
                kind[i] = kSolveValueKept;
            } else {
                kind[i] = stabilizing ? kSolveValue : kSolveDerivative;
                st.algebraic = 1;
            }
        }
    } else if (!stabilizing) {
        // Later checks outside a stabilizing run reset every kind except kind 1 to derivative; a
        // stabilizing run keeps the kinds it has.
        for (int i = 0; i < n; ++i)
            if (kind[i] != kSolveValueKept) kind[i] = kSolveDerivative;
    }
    st.firstCheck = 0;
    if (st.x < 0.0) st.x = 1e30;
    // A failed allocation of the second matrix stops the run: the first must not leak.
    struct Owned {
        SparseMatrix* a = nullptr;
        SparseMatrix* b = nullptr;
        ~Owned() {
            FreeSparseMatrix(a);
            FreeSparseMatrix(b);
        }
    } owned;
    // Both Jacobians use J's storage type, so the column copies match the target layout.
    SparseMatrix* Jyp = owned.a = GetSparseMatrixPtr(n, n, J->storage);
    SparseMatrix* Jy = owned.b = GetSparseMatrixPtr(n, n, J->storage);
    // A failed allocation returns without changing status or x.
    if (Jyp == nullptr || Jy == nullptr) return st.algebraic;
    ClearSparseMatrix(J);
    if (ImplicitSolvabilityMatrices(system, n, t, y, yprime, kind, st.x, J, d, Jyp, Jy) == -1) {
        // A Jacobian that cannot be built resets x to 1.0 and asks for a new matrix.
        st.x = 1.0;
        st.status = -1;
        return st.algebraic;
    }
    CountJacobianEvaluation(system);
    SolvabilityRankPasses(J, n, kind, d, delta, Jyp, Jy, 1);
    return st.algebraic;
}

int ImplicitSolvabilityMatrices(GlobalSystem* system, int n, double t, double* y, double* yp, int* r, double a,
                                SparseMatrix* S, double* s, SparseMatrix* E, SparseMatrix* A) {
    // With no unknowns, nothing is built and S is left as it was.
    if (n < 1) return 0;
    if (!LABuildImplicitDerivativeMatrix(system, n, n, t, y, yp, 1, E)) return -1;
    if (!LABuildImplicitStateMatrix(system, n, n, t, y, yp, 1, A)) return -1;
    // A is negated in place: every dense value, or every stored entry of each sparse column.
    if (A->storage == 0) {
        const std::size_t count = static_cast<std::size_t>(A->dim1) * static_cast<std::size_t>(A->dim2);
        for (std::size_t k = 0; k < count; ++k) A->denseValues[k] = -A->denseValues[k];
    } else {
        for (int c = 0; c < A->dim1; ++c)
            for (int k = 0; k < A->columnCount[c]; ++k) A->columnValues[c][k] = -A->columnValues[c][k];
    }
    BuildConsistencyMatrix(n, r, a, s, S, E, A);
    return 0;
}

void RunDueLinearAnalyses(GlobalSystem* system, double* tn, double* t, double* y, double* yprime, int* neq,
                          int* kold, double* phi, double* psi) {
    // The due time is asked for again after each analysis, and y and yprime are left interpolated
    // at the last due time.
    for (double d = LAGetDueTime(*t); d <= *t; d = LAGetDueTime(*t)) {
        Interpolate(*tn, d, y, yprime, *neq, *kold, phi, psi);
        LAWriteImplicitJacFile(system, *neq, d, y, yprime);
        if (ALA_IsActive()) ALA_DoJob(1, system, *neq, d, y, yprime);
    }
}

void DasslProcessLocatedDiscontinuity(GlobalSystem* system, double* tn, double* tTo, int* neq, int* kold, double* y,
                                      double* yprime, double* delta, double* phi, double* psi, double* tout) {
    double tl = 0.0;
    do {
        SetLocatingDiscontinuity();
        tl = GetLocatedDiscontinuityTime();
        // Outputs are due only strictly before the discontinuity, with a relative margin of 1e-12.
        // Example: tl=2 and tout=1.5 gives an output at 1.5, and tout advances by one interval.
        while (tl * 0.999999999999 > *tout) {
            Interpolate(*tn, *tout, y, yprime, *neq, *kold, phi, psi);
            StepEndOutput(system, *tout, y, yprime);
            const double interval = GetCommunicationInterval();
            if (!(interval > 0.0)) break;  // no later output time to reach
            *tout += interval;
        }
        if (LASpecIsActive()) RunDueLinearAnalyses(system, tn, &tl, y, yprime, neq, kold, phi, psi);
        if (ALA_IsActive() && ALA_PeriodicDue(tl)) {
            // Periodic jobs run only before tl and not past the analysis end time.
            for (double p = ALA_NextPeriodicTime(); p < tl && p <= ALA_GetEndTime(); p = ALA_NextPeriodicTime()) {
                Interpolate(*tn, p, y, yprime, *neq, *kold, phi, psi);
                ALA_DoJob(1, system, *neq, p, y, yprime);
                ALA_AdvancePeriodicTime();
            }
        }
        // The model is evaluated at the discontinuity with flag 1 while locating is set, then at
        // tTo with flag 2. A returned 2, or 6 with the discontinuity time at tTo, means the event
        // was registered in time.
        Interpolate(*tn, tl, y, yprime, *neq, *kold, phi, psi);
        int flag = 1;
        system->residual(system, tl, y, yprime, delta, &flag);
        ClearLocatingDiscontinuity();
        Interpolate(*tn, *tTo, y, yprime, *neq, *kold, phi, psi);
        flag = 2;
        system->residual(system, *tTo, y, yprime, delta, &flag);
        // continue in a do-while goes to the condition, so both paths check for a further
        // discontinuity; y and yprime are left at tTo.
        if (flag == 2 || (flag == 6 && GetTimeDiscon() == *tTo)) continue;
        if (++g_lateWarnings == 1) {
            VexFprintf(stderr, "Be careful!\n");
            VexFprintf(stderr, "A discontinuity has been registered too late.\n");
            VexFprintf(stderr, "No discontinuities were registered in the step\n");
            VexFprintf(stderr, "but one was registered after a sample was taken\n");
            VexFprintf(stderr, "at time %g\n", tl);
            VexFprintf(stderr, "This message will only be printed once.\n");
        }
        // Another located discontinuity later in the step is processed in turn; one at the
        // same time again would never end.
    } while (IsLocatedDiscontinuityIn(tl, *tTo) && GetLocatedDiscontinuityTime() > tl);
}
