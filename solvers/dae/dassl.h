// The DASSL integrator of implicit models F(t, y, y') = 0: variable-order (1 to 5),
// variable-step backward differentiation in fixed-leading-coefficient form with a modified
// Newton corrector on G = dF/dy + cj dF/dy', the residual taken from the system's residual
// slot.
//
// It differs from the published method in these ways: steps are never rejected by an error
// test (the estimates only choose order and step), a corrector failure divides the step by
// 10 and returns to the caller's loop, convergence is measured with separate weights
// (1e-5 (1 + |y|) for unknowns with a tolerance above 1e-5), an unknown whose residual has
// never left exactly 0.0 keeps its prediction, marked unknowns stay out of the error
// estimates, and after every accepted step the model is checked for a discontinuity, which
// is located and returned with idid 4.
//
// info, rwork and iwork follow the published layout (1-based positions). rwork: 1 tstop,
// 2 hmax, 3 h, 4 tn, 5 cj, 6 cjold, 7 hold, 8 s, 9 uround, 11-40 the step coefficients, from
// 41 a banded matrix. iwork: 1 ml, 2 mu, 3 mxord, 4 mtype, 5 jcalc, 6 iphase, 7 k, 8 kold,
// 9 ns, 10 nstl, 11 nst, 12 nre, 13 nje, 14 netf, 15 ncfn, 16 lenpd, from 21 banded pivots,
// and iwork(liw) marks a located discontinuity still to be reported. A dense or sparse
// problem touches only rwork(1..40); the divided differences and weights live in
// process-wide arrays that grow with the problem.
//
// idid: 1 a step taken, 2 tstop reached, 3 tout reached, 4 stopped at a discontinuity (t is
// its right end; tBefore, yBefore, ypBefore the solution just before it), -1 too many
// steps, -2 too much accuracy, -3 a weight not positive, -7 repeated corrector failures,
// -8 a repeatedly singular matrix, -11 a step too small, -33 bad input.
#pragma once
#include <cstdint>

struct GlobalSystem;
struct SparseMatrix;

void ddassl(GlobalSystem* system, SparseMatrix* pd, int* neq, double* t, double* y, double* yprime, double* tout,
            int* info, double* rtol, double* atol, int* idid, double* rwork, int* lrw, int* iwork, int* liw,
            double* smallestStep, double* largestStep, int64_t* stepsPerOrder, int* errorExcluded, double* tBefore,
            double* yBefore, double* ypBefore);
