// Implicit test models F(t, y, y') = 0, each written once and used by our integrators
// (through a system's residual slots) and by the independent references.
//
// F is f - y' for a differential row, f being the model's derivative, and g for an
// algebraic row 0 = g. The per-unknown form works on the model's part F + y' (f, or g + y'):
// it recomputes it only for the rows that depend on unknown j (through y_j or y'_j) and
// leaves the others as they are, as a model's partial evaluation does; the per-unknown
// residual slot then subtracts y' from every entry.
//
// The models' sizes and parameters are process-wide: one model at a time.
#pragma once
#include <vector>

struct GlobalSystem;

struct DaeModel {
    const char* name;
    int n;   // unknowns
    int nd;  // differential unknowns: the first nd
    void (*F)(double t, const double* y, const double* yp, double* out);
    void (*fFor)(double t, const double* y, const double* yp, double* out, int j);
    // Consistent values at t0.
    void (*start)(double t0, double* y, double* yp);
    // Rows of f that depend on unknown j, for tests of the per-unknown form.
    std::vector<int> (*rowsOf)(int j);
    // Where the differential unknowns are not the first nd: 1 for an algebraic unknown.
    int (*isAlgebraic)(int unknown) = nullptr;
};

// 1 when unknown i of the model is algebraic.
int IsAlgebraicUnknown(const DaeModel& m, int i);

// Robertson's reaction with y3 algebraic (y1 + y2 + y3 = 1).
DaeModel RobertsonModel();
// u_t = u_xx on [0, 1] over n grid points: the n - 2 interior points are differential, the
// two boundary values (unknowns n - 2 and n - 1) algebraic and driven in time.
DaeModel HeatModel(int n);
// A chain of n thermal nodes from an ambient of varying temperature to a heated end; every
// fourth node has no capacity (algebraic). States first, then the algebraic nodes.
DaeModel ThermalChainModel(int n);
// HIRES (eight states), an explicit model: F = f - y' with f the rows the explicit-model
// tests use, so that a system carrying it as an explicit model gives the same residual
// through ResidualFromModel.
DaeModel HiresModel();
// x1' = z - x1, x2' = x1 - x2 and 0 = z - x2 (z algebraic): with z's value locked, as a
// consistent start without its algebraic mark has it, the problem is rank deficient.
DaeModel RankDeficientModel();

// u_t = u_xx + u_yy on the unit square over an m x m grid in grid order (unknown i + m j
// at (i, j)), u = 0 on the boundary as algebraic rows, u = 16 x (1 - x) y (1 - y) at the
// start: n = m^2, lower and upper bandwidth m.
DaeModel Heat2DModel(int m);
// x' = v, v' = -x and the algebraic energy 0 = E - (x^2 + v^2)/2 from x = 1, v = 0:
// x = cos t, v = -sin t, E = 1/2.
DaeModel OscillatorModel();
// Its two root functions, x and v + E, and their zeros: x at pi/2 + k pi (falling for even
// k), v + E at pi/6 + 2 k pi (falling) and 5 pi/6 + 2 k pi (rising).
void OscillatorRoots(double t, const double* y, const double* yp, double* r);
// A fast decay into a slow one with their sum algebraic: y1' = -10 y1, y2' = 10 y1 -
// 0.01 y2, 0 = y3 - y1 - y2 from (1, 0, 1); y1 falls to roundoff levels, where a loose
// integration steps below zero unless kept nonnegative.
DaeModel DecayModel();

// F at (t, y, y').
void DaeResidual(const DaeModel& m, double t, const double* y, const double* yp, double* r);

// Installs the model in the residual slots of a system and counts the calls.
void InstallDaeModel(GlobalSystem* system, const DaeModel& m);
long DaeResidualCalls();
long DaeUnknownResidualCalls();

// The switching model: one state x with x' = +rate on the rising branch and -rate on the
// falling one, switching at x = 0.7 (to falling) and x = 0.3 (to rising); the branch
// changes only at accepted points (flag 0), a check (flag 2) reports the would-be switch.
// rate is 1 until the time event at 1.2345, then 2 (announced with SetTimeDiscon). With
// n = 2 a second, algebraic unknown z = 2x follows, with n = 3 also w = -x.
enum DaeSwitchKind : int {
    kSwitchHard = 0,       // the switch is reported as a discontinuity (3)
    kSwitchSoft = 1,       // as a soft discontinuity (4)
    kSwitchTimeEvent = 2,  // hard switches and the time event
};
void InstallSwitchModel(GlobalSystem* system, int n, DaeSwitchKind kind);
// State of the switching model: branch (0 rising, 1 falling), switches taken (at accepted
// points) and the times at which they were taken.
int SwitchBranch();
const std::vector<double>& SwitchTimes();
// Analytic solution of the switching model from x(0) = 0 on the rising branch.
double SwitchExact(double t, DaeSwitchKind kind);
