// Solvability of a consistent or stabilizing starting point of an implicit model, and the
// hooks both DAE integrators run after an accepted step.
//
// Each unknown of the starting-point problem is solved for through its value or through
// its derivative (its kind). The consistency matrix has, for unknown i, the column of
// -dG/dy (kinds 0, 1) or of -dG/dy' (kinds 2, 3) plus a pseudo-time diagonal 1/d(i). Its
// rank tells whether the problem can be solved; its reciprocal condition number sets the
// damping of the Newton iteration of the consistent-start solver, which shares the state
// below with these routines.
#pragma once
#include <cstdio>

struct GlobalSystem;
struct SparseMatrix;

// Kinds of the unknowns of a starting-point problem.
enum UnknownKind : int {
    kSolveValue = 0,           // the value is solved for
    kSolveValueKept = 1,       // the value, and later checks leave the kind alone
    kSolveDerivative = 2,      // the derivative is solved for (the value is locked)
    kSolveDerivativeZero = 3,  // the derivative, for one build, because the value's column is zero
};

// Process-wide state of the starting-point solution.
struct DaeStartState {
    double x;          // pseudo-time scale; 1e30 or more: no pseudo-time diagonal
    int status;        // 0 after a good factorisation, -1 when a new matrix is needed
    double rcond;      // reciprocal condition number of the last factorisation
    double damping;    // Newton damping factor
    int zeroColumn;    // set when a column of the last consistency matrix was all zero
    int firstCheck;    // 1 until the first solvability check of the process
    int algebraic;     // 1 once a non-state unknown without a kind source was found
    int lockNonPropagating;  // options of the consistent-start solver
    int diagnose;
    int signedSteps;
};
DaeStartState& DaeStart();

// Residual at the point, kinds, and up to 20 rank passes with x divided by 1000 after each
// rank-deficient one; with full rank the matrix is factorised with a condition estimate
// (status, rcond and damping). Returns the algebraic-unknowns mark. n unknowns, the first
// m of them states; delta is scratch of n; kindSource(i) non-zero gives a non-state
// unknown kind 1 (may be null).
int CheckSolvability(GlobalSystem* system, SparseMatrix* J, int n, int m, double t, double* y, double* yprime,
                     double* delta, int* kind, double* d, int* kindSource);
// The rank passes of CheckSolvability over the given Jacobians Jyp = -dG/dy' and
// Jy = -dG/dy; J already holds the first pass's matrix when built is 1. The diagnosis of
// a rank-deficient problem is printed on the pass with x exactly 1e30 when asked for.
void SolvabilityRankPasses(SparseMatrix* J, int n, int* kind, double* d, double* delta, SparseMatrix* Jyp,
                           SparseMatrix* Jy, int built);

// J from the columns of Jy and Jyp chosen by the kinds, then the pseudo-time diagonal.
void BuildConsistencyMatrix(int n, int* kind, double x, double* d, SparseMatrix* J, SparseMatrix* Jyp,
                            SparseMatrix* Jy);
// d(i) from the column sums and kinds; with x < 1e30, J(i, i) += 1/d(i). An unknown whose
// d(i) is 0 (a derivative unknown whose column is empty too) gets a unit diagonal and an
// otherwise empty row, which with its zero right-hand side keeps its correction at 0.
void AddPseudoTimeDiagonal(int n, int* kind, double x, double* d, SparseMatrix* J);
// Numerical rank of the square matrix J by elimination with column exchanges; J is
// overwritten and its pivot array ends as the column order (from position rank on the
// unknowns whose columns found no pivot).
int DoColumnOps(SparseMatrix* J);
// Damping factor from rcond: 0.1 below 1e-7, 0.75 above 1e-5, log-linear between.
void SetNewtonDamping();

// -dG/dy' into E and -dG/dy into A at (t, y, yp) over all n unknowns, then
// BuildConsistencyMatrix (n, r, a, s, S, E, A). 0, or -1 when a Jacobian could not be
// built; E and A stay the caller's in either case.
int ImplicitSolvabilityMatrices(GlobalSystem* system, int n, double t, double* y, double* yp, int* r, double a,
                                SparseMatrix* S, double* s, SparseMatrix* E, SparseMatrix* A);

// A discontinuity the model located itself inside the step that ended at tn: outputs due
// before it, the analyses up to it, the model evaluated at it and the check at tTo.
void DasslProcessLocatedDiscontinuity(GlobalSystem* system, double* tn, double* tTo, int* neq, int* kold, double* y,
                                      double* yprime, double* delta, double* phi, double* psi, double* tout);
// Linear-model files and analysis jobs for every analysis time up to t (t <= tn).
void RunDueLinearAnalyses(GlobalSystem* system, double* tn, double* t, double* y, double* yprime, int* neq,
                          int* kold, double* phi, double* psi);
