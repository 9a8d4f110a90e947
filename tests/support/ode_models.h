// Test models for the runtime's own integrators and the linearisation, carried by a
// stand-alone system: each evaluation follows the protocol of a generated model (system
// made current, panic request taken, check messages trimmed, evaluation time set, the
// flag folded after every "submodel" call, or handed to the linearisation hook at flag 5,
// disabled derivatives masked, the evaluation counted). Each per-state evaluation rewrites
// only the rows that depend on its state.
//
// The callbacks carry no user data, so the model in use is process-wide: one per test.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "support/ode_problems.h"

struct GlobalSystem;

// ---- the evaluation protocol of a generated model ----
class ModelEvaluation {
public:
    ModelEvaluation(GlobalSystem* system, double t, int* flag);
    // One submodel calculation under the protocol.
    void Call(const char* name, int instance, const std::function<void()>& calculation);
    // Masks disabled derivatives, counts the evaluation and ends the first call.
    void Finish(double* yp, int n);
    // The flag the submodel in progress was given.
    int Flag() const;

private:
    GlobalSystem* system_;
    int* flag_;
    int entry_;
    int current_;
    int logged_ = 0;
};

// ---- one of the ode::Problems as a model ----
struct ProblemModel {
    const ode::Problem* problem = nullptr;
    long fullEvaluations = 0;
    long stateEvaluations = 0;
    // From this time on every derivative is NaN (a model that breaks down).
    double nanFrom = 1e300;
};
ProblemModel& CurrentProblemModel();
// A stand-alone system (made current) carrying the problem, its initial states loaded, the
// evaluate and per-state callbacks installed, target time 1e30. Free it with
// FreeModelSystem.
GlobalSystem* MakeProblemSystem(const ode::Problem& problem);

// ---- a switching model: x' = 1 with one kind of event, and a smooth second state
// z' = cos(3t) - z that the event does not touch ----
enum class SwitchKind {
    kNone,
    kStateEvent,   // hard discontinuity when x passes 0.7
    kSoftEvent,    // the same, reported as soft
    kTimeEvent,    // SetTimeDiscon at 1.2345
    kSmoothEvent,  // SetTimeSmoothDiscon at 1.2345
    kSampler,      // located discontinuities at every 0.25 s
    kLateSampler,  // the sampler, which reports a discontinuity at the check after each sample
    kChatter,      // a hard discontinuity at every check
};
struct SwitchModel {
    SwitchKind kind = SwitchKind::kNone;
    double threshold = 0.7;
    double eventTime = 1.2345;
    double samplePeriod = 0.25;
    int above = 0;             // discrete state of the threshold switch, changed at flag 0
    double nextSample = 0.25;  // the sampler's next sample time
    std::vector<double> samples;
    int reportLate = 0;
    long evaluations = 0;
    // Threshold switch: the latest check time that found nothing to report.
    double lastQuietCheck = -1e300;
    // At the first accepted point from this time on, the model sets this communication
    // interval.
    double shortenIntervalAt = 1e300;
    double newInterval = 0.0;
    // From this time on an evaluation asks the run to stop.
    double stopAt = 1e300;
};
SwitchModel& CurrentSwitchModel();
GlobalSystem* MakeSwitchSystem(SwitchKind kind, double x0);

// ---- a linear model: x' = M x + N u, y = P x + Q u ----
// States x (3; the third reaches nothing), control variables u1 (a fixed variable) and u2
// (computed by the first submodel from a source variable), observers y (2). Variables: 0 to
// 2 the states, 3 u1, 4 u2, 5 and 6 the observers, 7 the source of u2.
struct LinearModel {
    double M[3][3] = {{-2.0, 1.0, 0.0}, {0.5, -3.0, 0.0}, {0.0, 0.0, 0.0}};
    double N[3][2] = {{1.0, 0.0}, {0.25, 2.0}, {0.0, 0.0}};
    double P[2][3] = {{1.0, 0.0, 0.0}, {0.0, 0.75, 0.0}};
    double Q[2][2] = {{0.0, 0.5}, {-1.0, 0.0}};
    // When set, no submodel writes u2 (it stays as the linearisation left it).
    int u2Unwritten = 0;
    long evaluations = 0;
    long flag5Evaluations = 0;
    // u2 as each flag-5 evaluation used it.
    std::vector<double> u2Seen;
};
constexpr int kLinearStates = 3;
constexpr int kLinearU1 = 3, kLinearU2 = 4, kLinearY1 = 5, kLinearY2 = 6, kLinearU2Source = 7;
constexpr int kLinearVariables = 8;
LinearModel& CurrentLinearModel();
GlobalSystem* MakeLinearSystem(const double x[3], double u1, double u2);

// Step-end outputs collected by the test callback installed by the makers above.
struct OutputRow {
    double t;
    std::vector<double> y;
    int flag;
};
std::vector<OutputRow>& CollectedOutputs();

// Ends the run of a system made above (its end-of-run callbacks run) and frees it.
void FreeModelSystem(GlobalSystem* system);
