// Implicit test models on a stand-alone system: a residual G(t, y, y', u) evaluated under
// the protocol of a generated model (one "submodel" computes the control variable u2 from
// its source, one the residual, one the observers; the flag-5 hook runs after each), with
// a fixed control variable u1 beside the computed u2.
//
// The callbacks carry no user data, so the model in use is process-wide: one per test.
#pragma once
#include <functional>
#include <vector>

struct GlobalSystem;

// Variables of the model: the two control variables, the source of u2 and the observers.
constexpr int kModelU1 = 0, kModelU2 = 1, kModelU2Source = 2, kModelObserver0 = 3;
constexpr int kModelMaxObservers = 4;
constexpr int kModelVariables = kModelObserver0 + kModelMaxObservers;

struct ImplicitModel {
    int n = 0;
    // The residual, from y, y' and the variables (u1 and u2 among them).
    std::function<void(const double* v, const double* y, const double* yp, double* G)> residual;
    // Writes the observers into the variables, from y, y' and the variables.
    std::function<void(double* v, const double* y, const double* yp)> observers;
    // When set, no submodel writes u2.
    int u2Unwritten = 0;
    long evaluations = 0;
    // u2 as each evaluation entered with flag 5 used it.
    std::vector<double> u2Seen;
};
ImplicitModel& CurrentImplicitModel();

// A system of n unknowns carrying the model (made current), u1 fixed, the residual slot
// installed. Free it with FreeModelSystem.
GlobalSystem* MakeImplicitSystem(const ImplicitModel& model, double u1, double u2);

// The linear model G = -E y' + A y + B u, observers C y + D u + Cp y' (row-major
// matrices; B and D have the two columns u1, u2; p observers).
struct LinearImplicit {
    int n = 0;
    int p = 0;
    std::vector<double> E, A, B, C, D, Cp;
};
ImplicitModel LinearImplicitModel(const LinearImplicit& system);
