/*
 * Provides myaini, which ignores every argument, reports that stabilizing and consistent-start
 * runs are unavailable and ends the run with code 1.
 */
#include "solvers/consistent_start.h"

#include <cstdio>

#include "runtime/global_system.h"
#include "runtime/message_path.h"

void myaini(GlobalSystem*, SparseMatrix*, int*, double*, double*, double*, int*, double*, int*, double*, double*,
            double*, double*, int64_t*, int*, int*, int64_t*, int, int*, int, int) {
    VexFprintf(stderr, "\nmyaini: stabilizing and consistent-start runs are not available yet.\n");
    SystemExit(1);
}
