// What the runtime is doing right now, for submodels and property libraries: the
// linearising and Jacobian marks, whether extra outputs are wanted, the pending change of a
// co-simulation master, and the record of a coupling with an external one-dimensional flow
// solver. All of it is process-wide.
#pragma once
#include <cstdint>

// Run-state marks.
void SetLinearizing();
void ClearLinearizing();
int IsLinearizing();
// 1 when submodels should compute their output-only variables: never in a stabilizing or
// consistent-start run; otherwise during an output evaluation, a linearisation or while
// outputs are requested.
int OutputsWanted();
void BeginJacobianEvaluation();
void EndJacobianEvaluation();
int IsJacobianEvaluation();
void SetChangePending();
int IsChangePending();
void ClearChangePending();

// Coupling with the external flow solver. Modes: 0 off, 1 exchange through a file,
// 2 in-process.
constexpr int kCfd1dPathSize = 512;

struct Cfd1dCoupling {
    int32_t mode;
    int32_t firstId;
    int32_t secondId;
    char pathBuffer[kCfd1dPathSize];
    char* path;  // null or pathBuffer
    int32_t timeRequested;
    double requestedTime;
};

int IsCfd1dCoupled();
void SetCfd1dMode(int mode);
void SetCfd1dInProcess(int a, int b);
int IsCfd1dInProcess();
int IsCfd1dFileMode();
// Both 0 before anything set the coupling up.
void GetCfd1dIds(int* a, int* b);
// "BASE.cfd1d.dp.SUFFIX", or "BASE.cfd1d.dp" without a suffix. -1, and no path, when the
// name would take kCfd1dPathSize characters or more.
int SetCfd1dPath(const char* base, const char* suffix);
// In file mode without a path yet, the path is made from the run's full circuit name (and
// run id in a batch run); null when that fails.
const char* GetCfd1dPath();
void SetCfd1dTime(double t);
int GetCfd1dTimeFlag();
double GetCfd1dTime();
// The time-request flag of an in-process coupling; the drivers end an advance early on it.
int Cfd1dTimeRequested();
