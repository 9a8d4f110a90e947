// Butcher tableaux of the host's integrators: the fixed-step Euler, Heun, Bogacki-Shampine,
// classic Runge-Kutta, Dormand-Prince 5 and Dormand-Prince 8 (ode1..ode5, ode8), and the
// Dormand-Prince 4(5) pair of ode45 with its error weights and dense output.
#pragma once
#include <string_view>

struct ButcherTableau {
    const char* name;
    int stages;
    int order;
    const double* a;  // stages x stages, row-major, strictly lower
    const double* b;
    const double* c;
};

// The fixed-step method of that name, or null.
const ButcherTableau* FixedStepTableau(std::string_view solver);

// ode45: 6 stages and the 7th (first same as last) at the new point.
constexpr int kDp45Stages = 7;
extern const double kDp45A[kDp45Stages][kDp45Stages];
extern const double kDp45B[kDp45Stages];
extern const double kDp45C[kDp45Stages];
extern const double kDp45E[kDp45Stages];  // error weights (5th minus 4th order)
// Dense output: y(t + theta h) = y + h sum_i k_i sum_j P[i][j] theta^(j+1).
extern const double kDp45P[kDp45Stages][4];
