// Consistent starting values and the stabilizing solution of a model before its
// integration.
#pragma once
#include <cstdint>

struct GlobalSystem;
struct SparseMatrix;

// Computes the starting point of a consistent-start or stabilizing run. The solver is not
// built yet: the call says so and stops the run.
void myaini(GlobalSystem* system, SparseMatrix* J, int* nstates, double* t, double* y, double* yprime, int* neq,
            double* rwork, int* iwork, double* tol, double* rtol, double* atol, double* span, int64_t* stepsPerOrder,
            int* kindSource, int* failures, int64_t* discontinuities, int options, int* result, int copyMode,
            int stabilizingCall);
