/*
 * Builds the test models of ode_models.h on stand-alone global systems. MakeSystem creates the
 * system, makes it current and sends its step-end output to CollectOutput; each maker then resets
 * its file-scope model and installs a full and a per-state callback. Full evaluations run each
 * submodel lambda through ModelEvaluation::Call and end with Finish. Per-state evaluations only
 * set the system and time and skip that protocol. The callbacks carry no user pointer, so the
 * models and the collected rows are file-scope globals and only one system can be in use at a
 * time.
 */
#include "runtime/construction/system_construction.h"
#include "support/ode_models.h"

#include <cmath>
#include <limits>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "solvers/analysis/linear_model.h"

// ---- protocol ----

ModelEvaluation::ModelEvaluation(GlobalSystem* system, double t, int* flag)
    : system_(system), flag_(flag), entry_(*flag), current_(*flag) {
    // The system is made current before anything else reads it. Discontinuity messages are trimmed
    // only on entry at kEvalCheck, and always before the evaluation time moves to t.
    SetGlobalSystem(system);
    TakePanicRequest();
    if (*flag == kEvalCheck) TrimDiscontinuityMessages(t);
    SetEvaluationTime(t);
}

void ModelEvaluation::Call(const char* name, int instance, const std::function<void()>& calculation) {
    // The runtime is pointed at current_ before the calculation runs. Afterwards, a value at or
    // below kEvalCheck is replaced by the runtime's status. At kEvalLinearisation the input is
    // perturbed instead of checking the submodel flag. An evaluation entered at linearisation gets
    // no check even if the flag has since changed.
    SetDiscontinuityFlag(&current_);
    calculation();
    if (current_ <= kEvalCheck) current_ = GetDiscontinuityStatus();
    if (*flag_ == kEvalLinearisation)
        LAPerturbInput(system_, flag_);
    else if (entry_ != kEvalLinearisation)
        CheckSubmodelDiscFlag(system_, flag_, &current_, &entry_, name, instance, &logged_);
}

void ModelEvaluation::Finish(double* yp, int n) {
    // firstCall is cleared after every full evaluation, after the count, which ends the first
    // call.
    MaskDisabledDerivatives(yp, n);
    CountModelEvaluation(system_);
    system_->firstCall = 0;
}

// During a calculation this reads the runtime flag, which Call has pointed at current_.
int ModelEvaluation::Flag() const { return GetDiscontinuityFlag(); }

namespace {

// These are shared with the callbacks through file scope. Each maker resets its own model, and
// MakeSystem clears g_outputs.
ProblemModel g_problem;
SwitchModel g_switch;
LinearModel g_linear;
std::vector<OutputRow> g_outputs;

// Writes a row as the runtime's step-end output does: the model is evaluated at the output
// point, and a row is kept only when that evaluation found nothing.
void CollectOutput(GlobalSystem* system, double t, double* y, double* yp, int* flag) {
    const int before = *flag;
    system->evaluate(system, t, y, yp, nullptr, flag);
    // If the output-point evaluation changes *flag, for example a check that finds a
    // discontinuity, no row is kept and lastOutputTime is left unchanged.
    if (*flag != before) return;
    system->lastOutputTime = t;
    // The row keeps the first explicitStateCount entries of y and the flag the output was entered
    // with.
    g_outputs.push_back(OutputRow{t, std::vector<double>(y, y + system->explicitStateCount), before});
}

GlobalSystem* MakeSystem(int n, int nv) {
    GlobalSystem* system = InstantiateGlobalSystem(n, nv, n, 0);
    // A failed instantiation returns before any global changes, so g_outputs still holds the
    // previous run's rows.
    if (system == nullptr) return nullptr;
    SetGlobalSystem(system);
    system->stepEndOutput = CollectOutput;
    system->targetTime = 1e30;
    // Clearing comes after the system exists, so each new system starts with no collected rows.
    g_outputs.clear();
    return system;
}

// ---- problems ----

void ProblemEvaluate(GlobalSystem* system, double t, double* y, double* yp, double*, int* flag) {
    ModelEvaluation evaluation(system, t, flag);
    const ode::Problem& p = *g_problem.problem;
    evaluation.Call("PROBLEM", 1, [&] {
        // The NaN switch tests the evaluation time. A step that straddles nanFrom sees finite
        // values at its start and NaN beyond it.
        if (t >= g_problem.nanFrom)
            for (int i = 0; i < p.n; ++i) yp[i] = std::numeric_limits<double>::quiet_NaN();
        else
            ode::Derivatives(p, t, y, yp);
    });
    // This counts every full call, NaN or not, before Finish masks disabled derivatives.
    ++g_problem.fullEvaluations;
    evaluation.Finish(yp, p.n);
}

void ProblemEvaluateForState(GlobalSystem* system, double t, double* y, double* yp, void*, int state) {
    // No protocol runs here. Only the rows listed by p.dependents(state) are written, so the rest
    // of yp keeps whatever the caller left in it.
    SetGlobalSystem(system);
    SetEvaluationTime(t);
    const ode::Problem& p = *g_problem.problem;
    if (t >= g_problem.nanFrom) {
        int rows[8];
        const int count = p.dependents(state, rows);
        for (int k = 0; k < count; ++k) yp[rows[k]] = std::numeric_limits<double>::quiet_NaN();
    } else {
        ode::StateDerivatives(p, t, y, yp, state);
    }
    ++g_problem.stateEvaluations;
    CountModelEvaluation(system);
}

// ---- switching model ----

void SwitchEvaluate(GlobalSystem* system, double t, double* y, double* yp, double*, int* flag) {
    ModelEvaluation evaluation(system, t, flag);
    SwitchModel& m = g_switch;
    evaluation.Call("SWITCH01", 1, [&] {
        // f is the flag of this submodel. kEvalAccepted commits the switch state, and kEvalCheck
        // asks for reports.
        const int f = GetDiscontinuityFlag();
        int one = 1;
        switch (m.kind) {
            case SwitchKind::kStateEvent:
            case SwitchKind::kSoftEvent: {
                // above changes only at accepted points, so each check keeps reporting a crossing
                // until a point is accepted. Example: above = 0 and x = 0.72 at a check gives
                // changed = 1; the next accepted point sets above = 1.
                const int now = y[0] >= m.threshold ? 1 : 0;
                if (f == kEvalAccepted) {
                    m.above = now;
                } else if (f == kEvalCheck) {
                    int changed = now != m.above ? 1 : 0;
                    // lastQuietCheck only moves forward. It holds the latest check time that saw
                    // no crossing.
                    if (!changed && t > m.lastQuietCheck) m.lastQuietCheck = t;
                    // A soft event passes a second argument of 1; a hard event passes only the
                    // change.
                    if (m.kind == SwitchKind::kSoftEvent)
                        ReportSoftDiscontinuity(&changed, &one);
                    else
                        ReportDiscontinuity(&changed);
                }
                break;
            }
            case SwitchKind::kTimeEvent:
                // The fixed event time is registered again at every check.
                if (f == kEvalCheck) SetTimeDiscon(&m.eventTime);
                break;
            case SwitchKind::kSmoothEvent:
                if (f == kEvalCheck) SetTimeSmoothDiscon(&m.eventTime);
                break;
            case SwitchKind::kSampler:
            case SwitchKind::kLateSampler:
                // When the located sample at nextSample is taken, its time is recorded and
                // nextSample moves on by one period, e.g. 0 then 0.25 then 0.5. The late sampler
                // also arms reportLate, which makes the next check report one hard discontinuity.
                if (ReportLocatedDiscontinuity(&m.nextSample)) {
                    m.samples.push_back(t);
                    m.nextSample += m.samplePeriod;
                    if (m.kind == SwitchKind::kLateSampler) m.reportLate = 1;
                } else if (f == kEvalCheck && m.reportLate) {
                    ReportDiscontinuity(&one);
                    m.reportLate = 0;
                }
                break;
            case SwitchKind::kChatter:
                // Reporting at every check gives a discontinuity at every step.
                if (f == kEvalCheck) ReportDiscontinuity(&one);
                break;
            case SwitchKind::kNone:
                break;
        }
        // The interval is shortened only once: the trigger moves to 1e300 after the first accepted
        // point at or past shortenIntervalAt.
        if (f == kEvalAccepted && t >= m.shortenIntervalAt) {
            SetCommunicationInterval(m.newInterval);
            m.shortenIntervalAt = 1e300;
        }
        // The stop request is set at any flag once t reaches stopAt.
        if (t >= m.stopAt) system->stopRequested = 1;
        yp[0] = 1.0;
    });
    // The smooth state is a separate submodel, so its flag is folded on its own, apart from the
    // switch.
    evaluation.Call("SMOOTH01", 1, [&] { yp[1] = std::cos(3.0 * t) - y[1]; });
    ++m.evaluations;
    evaluation.Finish(yp, 2);
}

void SwitchEvaluateForState(GlobalSystem* system, double t, double* y, double* yp, void*, int state) {
    SetGlobalSystem(system);
    SetEvaluationTime(t);
    // Only state 1 has a dependent row (z' depends on z). x' = 1 depends on no state, so state 0
    // rewrites nothing; the counter is shared with full evaluations.
    if (state == 1) yp[1] = std::cos(3.0 * t) - y[1];
    CountModelEvaluation(system);
    ++g_switch.evaluations;
}

// ---- linear model ----

double LinearRow(const LinearModel& m, const double* v, int i) {
    // This computes row i of M x + N u, with x taken from v[0..2] and u from v[kLinearU1] and
    // v[kLinearU2].
    return m.M[i][0] * v[0] + m.M[i][1] * v[1] + m.M[i][2] * v[2] + m.N[i][0] * v[kLinearU1] + m.N[i][1] * v[kLinearU2];
}

void LinearEvaluate(GlobalSystem* system, double t, double* y, double* yp, double*, int* flag) {
    // The entry flag is kept because Call may change *flag before the later submodels and the
    // counter read it.
    const int entry = *flag;
    ModelEvaluation evaluation(system, t, flag);
    LinearModel& m = g_linear;
    double* v = system->variables;
    // States go into the variables first, so every submodel reads x from v.
    for (int i = 0; i < kLinearStates; ++i) v[i] = y[i];
    evaluation.Call("SOURCE", 1, [&] {
        // u2 is reloaded from its source on each evaluation. With u2Unwritten set, v[kLinearU2]
        // keeps the last value written to it, for example by the linearisation.
        if (!m.u2Unwritten) v[kLinearU2] = v[kLinearU2Source];
    });
    evaluation.Call("DYNAMICS", 1, [&] {
        // This records u2 as the dynamics use it when the evaluation was entered at linearisation.
        if (entry == kEvalLinearisation) m.u2Seen.push_back(v[kLinearU2]);
        for (int i = 0; i < kLinearStates; ++i) yp[i] = LinearRow(m, v, i);
    });
    evaluation.Call("OUTPUT", 1, [&] {
        for (int k = 0; k < 2; ++k)
            v[kLinearY1 + k] = m.P[k][0] * v[0] + m.P[k][1] * v[1] + m.P[k][2] * v[2] + m.Q[k][0] * v[kLinearU1] +
                               m.Q[k][1] * v[kLinearU2];
    });
    ++m.evaluations;
    if (entry == kEvalLinearisation) ++m.flag5Evaluations;
    evaluation.Finish(yp, kLinearStates);
}

void LinearEvaluateForState(GlobalSystem* system, double t, double* y, double* yp, void*, int state) {
    SetGlobalSystem(system);
    SetEvaluationTime(t);
    LinearModel& m = g_linear;
    double v[kLinearVariables];
    // The variables are copied locally so the system's variables are never written. u2 comes from
    // its stored slot and is not recomputed from its source.
    for (int i = 0; i < kLinearVariables; ++i) v[i] = system->variables[i];
    for (int i = 0; i < kLinearStates; ++i) v[i] = y[i];
    // Only rows with a nonzero M entry in the state's column are rewritten. State 2 has an
    // all-zero column, so it rewrites no row.
    for (int i = 0; i < kLinearStates; ++i)
        if (m.M[i][state] != 0.0) yp[i] = LinearRow(m, v, i);
    CountModelEvaluation(system);
    ++m.evaluations;
}

}  // namespace

ProblemModel& CurrentProblemModel() { return g_problem; }

GlobalSystem* MakeProblemSystem(const ode::Problem& problem) {
    GlobalSystem* system = MakeSystem(problem.n, problem.n);
    if (system == nullptr) return nullptr;
    // The model is reset after the system exists. The problem is held by pointer, so it must
    // outlive the system.
    g_problem = ProblemModel{};
    g_problem.problem = &problem;
    problem.initial(system->states);
    system->evaluate = ProblemEvaluate;
    system->evaluateForState = ProblemEvaluateForState;
    return system;
}

SwitchModel& CurrentSwitchModel() { return g_switch; }

GlobalSystem* MakeSwitchSystem(SwitchKind kind, double x0) {
    GlobalSystem* system = MakeSystem(2, 2);
    if (system == nullptr) return nullptr;
    g_switch = SwitchModel{};
    g_switch.kind = kind;
    // This overrides the default of 0.25, so the first sample falls at time 0.
    g_switch.nextSample = 0.0;
    // above starts from x0, e.g. x0 = 0.8 gives 1, so the first check reports no crossing.
    g_switch.above = x0 >= g_switch.threshold ? 1 : 0;
    system->states[0] = x0;
    system->evaluate = SwitchEvaluate;
    system->evaluateForState = SwitchEvaluateForState;
    return system;
}

LinearModel& CurrentLinearModel() { return g_linear; }

GlobalSystem* MakeLinearSystem(const double x[3], double u1, double u2) {
    GlobalSystem* system = MakeSystem(kLinearStates, kLinearVariables);
    if (system == nullptr) return nullptr;
    g_linear = LinearModel{};
    for (int i = 0; i < kLinearStates; ++i) system->states[i] = x[i];
    system->variables[kLinearU1] = u1;
    system->variables[kLinearU2Source] = u2;
    // u2 is stored both in its source and in its own slot, so it is valid before the first SOURCE
    // call.
    system->variables[kLinearU2] = u2;
    const int fixed[1] = {kLinearU1};
    // u1 is the system's one fixed variable; u2 is not fixed.
    SetGlobalSystemFixed(system, 1, fixed);
    system->evaluate = LinearEvaluate;
    system->evaluateForState = LinearEvaluateForState;
    return system;
}

std::vector<OutputRow>& CollectedOutputs() { return g_outputs; }

void FreeModelSystem(GlobalSystem* system) {
    if (system == nullptr) return;
    // The system is made current for the end-of-run callbacks and the registry release. The
    // current pointer is then cleared, so it never refers to the freed system.
    SetGlobalSystem(system);
    VexcallAtEnd(0);
    ReleaseAtEndRegistry();
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(system);
}
