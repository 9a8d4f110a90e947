// Test problems for the variable-step integrator, written row by row so that a full
// evaluation and a per-state evaluation (only the rows that depend on one state) give
// bit-identical values. Header only: the benchmark uses the same right-hand sides.
//
// Robertson, Van der Pol (mu = 1000) and HIRES are written with the same operations in the
// same order as in tests/solvers/ode/lsoda_reference.py, so that both sides compute identical
// derivatives.
#pragma once
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace ode {

struct Problem {
    const char* name;
    int n;
    // Derivative of row r.
    double (*row)(int r, double t, const double* y);
    // The rows that depend on state j, into rows (at most 8); their count.
    int (*dependents)(int j, int* rows);
    void (*initial)(double* y0);
};

inline void Derivatives(const Problem& p, double t, const double* y, double* f) {
    for (int r = 0; r < p.n; ++r) f[r] = p.row(r, t, y);
}

// Rewrites only the rows that depend on state j.
inline void StateDerivatives(const Problem& p, double t, const double* y, double* f, int j) {
    int rows[8];
    const int count = p.dependents(j, rows);
    for (int k = 0; k < count; ++k) f[rows[k]] = p.row(rows[k], t, y);
}

// ---- Robertson's chemical kinetics ----
inline double RobertsonRow(int r, double, const double* y) {
    switch (r) {
        case 0:
            return -0.04 * y[0] + 1e4 * y[1] * y[2];
        case 1:
            return 0.04 * y[0] - 1e4 * y[1] * y[2] - 3e7 * y[1] * y[1];
        default:
            return 3e7 * y[1] * y[1];
    }
}
inline int RobertsonDependents(int j, int* rows) {
    if (j == 1) {
        rows[0] = 0, rows[1] = 1, rows[2] = 2;
        return 3;
    }
    rows[0] = 0, rows[1] = 1;
    return 2;
}
inline void RobertsonInitial(double* y) { y[0] = 1.0, y[1] = 0.0, y[2] = 0.0; }

// ---- Van der Pol, mu = 1000 ----
inline double VanDerPolRow(int r, double, const double* y) {
    const double mu = 1000.0;
    if (r == 0) return y[1];
    return mu * (1.0 - y[0] * y[0]) * y[1] - y[0];
}
inline int VanDerPolDependents(int j, int* rows) {
    if (j == 0) {
        rows[0] = 1;
        return 1;
    }
    rows[0] = 0, rows[1] = 1;
    return 2;
}
inline void VanDerPolInitial(double* y) { y[0] = 2.0, y[1] = 0.0; }

// ---- HIRES (plant physiology, eight states) ----
inline double HiresRow(int r, double, const double* y) {
    switch (r) {
        case 0:
            return -1.71 * y[0] + 0.43 * y[1] + 8.32 * y[2] + 0.0007;
        case 1:
            return 1.71 * y[0] - 8.75 * y[1];
        case 2:
            return -10.03 * y[2] + 0.43 * y[3] + 0.035 * y[4];
        case 3:
            return 8.32 * y[1] + 1.71 * y[2] - 1.12 * y[3];
        case 4:
            return -1.745 * y[4] + 0.43 * y[5] + 0.43 * y[6];
        case 5:
            return -280.0 * y[5] * y[7] + 0.69 * y[3] + 1.71 * y[4] - 0.43 * y[5] + 0.69 * y[6];
        case 6:
            return 280.0 * y[5] * y[7] - 1.81 * y[6];
        default:
            return -280.0 * y[5] * y[7] + 1.81 * y[6];
    }
}
inline int HiresDependents(int j, int* rows) {
    static const int table[8][5] = {{2, 0, 1},    {3, 0, 1, 3},    {3, 0, 2, 3},    {3, 2, 3, 5},
                                    {3, 2, 4, 5}, {4, 4, 5, 6, 7}, {4, 4, 5, 6, 7}, {3, 5, 6, 7}};
    const int count = table[j][0];
    for (int k = 0; k < count; ++k) rows[k] = table[j][k + 1];
    return count;
}
inline void HiresInitial(double* y) {
    const double y0[8] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0057};
    std::memcpy(y, y0, sizeof y0);
}

// ---- Brusselator, 40 points of a line, u and v interleaved (u_i at 2i, v_i at 2i + 1) ----
constexpr int kBrusselatorPoints = 40;
inline double BrusselatorRow(int r, double, const double* y) {
    const int N = kBrusselatorPoints;
    const double c = (1.0 / 50.0) * (N + 1) * (N + 1);
    const int i = r / 2;
    const double u = y[2 * i], v = y[2 * i + 1];
    if (r % 2 == 0) {
        const double ul = i > 0 ? y[2 * i - 2] : 1.0;
        const double ur = i < N - 1 ? y[2 * i + 2] : 1.0;
        return 1.0 + u * u * v - 4.0 * u + c * (ul - 2.0 * u + ur);
    }
    const double vl = i > 0 ? y[2 * i - 1] : 3.0;
    const double vr = i < N - 1 ? y[2 * i + 3] : 3.0;
    return 3.0 * u - u * u * v + c * (vl - 2.0 * v + vr);
}
inline int BrusselatorDependents(int j, int* rows) {
    const int n = 2 * kBrusselatorPoints;
    int count = 0;
    const int i = j / 2;
    const int candidates[4] = {j % 2 == 0 ? 2 * i - 2 : 2 * i - 1, 2 * i, 2 * i + 1,
                               j % 2 == 0 ? 2 * i + 2 : 2 * i + 3};
    for (int r : candidates)
        if (r >= 0 && r < n) rows[count++] = r;
    return count;
}
inline void BrusselatorInitial(double* y) {
    const int N = kBrusselatorPoints;
    for (int i = 0; i < N; ++i) {
        const double x = (i + 1.0) / (N + 1.0);
        y[2 * i] = 1.0 + std::sin(2.0 * M_PI * x);
        y[2 * i + 1] = 3.0;
    }
}

// ---- A thermal RC chain of 41 nodes, capacities from 0.01 to 100, between a 100 degree
// source and a 20 degree ambient ----
constexpr int kChainNodes = 41;
inline double ChainRow(int r, double, const double* y) {
    const double capacity = std::pow(10.0, -2.0 + 4.0 * r / (kChainNodes - 1));
    const double left = r > 0 ? y[r - 1] : 100.0;
    const double right = r < kChainNodes - 1 ? y[r + 1] : 20.0;
    return ((left - y[r]) + (right - y[r])) / capacity;
}
inline int ChainDependents(int j, int* rows) {
    int count = 0;
    for (int r = j - 1; r <= j + 1; ++r)
        if (r >= 0 && r < kChainNodes) rows[count++] = r;
    return count;
}
inline void ChainInitial(double* y) {
    for (int i = 0; i < kChainNodes; ++i) y[i] = 20.0;
}

inline const std::vector<Problem>& Problems() {
    static const std::vector<Problem> problems = {
        {"robertson", 3, RobertsonRow, RobertsonDependents, RobertsonInitial},
        {"vanderpol", 2, VanDerPolRow, VanDerPolDependents, VanDerPolInitial},
        {"hires", 8, HiresRow, HiresDependents, HiresInitial},
        {"brusselator", 2 * kBrusselatorPoints, BrusselatorRow, BrusselatorDependents, BrusselatorInitial},
        {"rcchain", kChainNodes, ChainRow, ChainDependents, ChainInitial},
    };
    return problems;
}

inline const Problem* FindProblem(const std::string& name) {
    for (const Problem& p : Problems())
        if (name == p.name) return &p;
    return nullptr;
}

}  // namespace ode
