// Root finding and constraints of the DASKR integrator: the search for the first zero of
// the root functions along the solution (drchek with the Illinois-rule secant iteration
// droots) and the check of the initial Y against its sign constraints (dcnst0).
// Arguments by address, arrays from position 1 as published.
#pragma once

#include "solvers/dae/daskr.h"

// job 1 at the start (before the first step), 2 at a continuation call, 3 after a step.
// irt: 0 no root, 1 a root (T0 = RWORK(51) and Y, Y' at it, jroot the directions), -1 or
// -2 a function zero at two very close times.
void drchek(int* job, DaskrRootFunction rt, int* nrt, int* neq, double* tn, double* tout, double* y, double* yp,
            double* phi, double* psi, int* kold, double* r0, double* r1, double* rx, int* jroot, int* irt,
            double* uround, int* info3, double* rwork, int* iwork, double* rpar, int* ipar);
// Reverse communication: jflag 0 at the first call; 1 asks for rx at x; the search ends
// with 2 (a root at x = x1), 3 (a zero at x1 without a sign change) or 4 (none; x = x1).
// x0, x1, r0 and r1 shrink the bracket in place.
void droots(int* nrt, double* hmin, int* jflag, double* x0, double* x1, double* r0, double* r1, double* rx, double* x,
            int* jroot);
// iret = the first i whose y(i) violates icnstr(i) (2 > 0, 1 >= 0, -1 <= 0, -2 < 0), else 0.
void dcnst0(int* neq, double* y, int* icnstr, int* iret);
