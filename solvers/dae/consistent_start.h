// Starting points of implicit runs: consistent values (the derivatives of the states and
// the algebraic unknowns consistent with the given state values) or, in a stabilizing run,
// a steady state with the locked states held.
//
// The method is a damped Newton iteration with pseudo-transient continuation: each outer
// iteration solves (v - vold)/d = F for pseudo-time steps d scaled by x, v holding per
// unknown its value or its derivative (its kind). Converged outer iterations are checked
// for a discontinuity, which is bisected between the two iterates, and accepted; x grows
// tenfold when the iterations have become cheap and shrinks after a failure. The run ends
// when the accumulated pseudo-time passes 1e30 or the residual of an accepted point is
// small; after a consistent start the derivatives of the algebraic unknowns are completed
// by one implicit Euler step.
//
// Arguments (by address unless marked): J the neq x neq Newton matrix; nstates states come
// first among the neq unknowns; rwork and iwork the work arrays handed to the iteration
// matrix of the Euler step (iwork(4) becomes 2, iwork(13) counts its matrices); tol the
// tolerance of the convergence tests (its square root the relative increment); span the
// run's length; stepsPerOrder(1) counts accepted points; kindSource(i) non-zero marks an
// algebraic unknown whose value is solved for (may be null); failures and discontinuities
// are counted. options (by value): 1 lock unknowns whose value does not propagate,
// 2 diagnose solvability, 4 signed pseudo-time steps for derivative unknowns. result: 0
// success, 1 no good solution, 2 success with extreme values. copyMode (by value) is the
// residual wrapper's evaluate-on-copy switch; stabilizingCall (by value) 1 from a
// stabilizing run.
//
// The saved arrays, the options, the copy switch and the increment are process-wide and
// fixed by the first call of the process (the arrays grow for a larger later problem).
#pragma once
#include <cstdint>

struct GlobalSystem;
struct SparseMatrix;

void myaini(GlobalSystem* system, SparseMatrix* J, int* nstates, double* t, double* y, double* yprime, int* neq,
            double* rwork, int* iwork, double* tol, double* rtol, double* atol, double* span, int64_t* stepsPerOrder,
            int* kindSource, int* failures, int64_t* discontinuities, int options, int* result, int copyMode,
            int stabilizingCall);
