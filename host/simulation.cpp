/*
 * Runs a hosted block through one simulation: it checks the settings, mirrors them into the
 * block's SimStruct, calls the block's setup methods, resolves the input values, and then
 * integrates. Integration uses either an explicit fixed-step Runge–Kutta tableau or ode45, which
 * has error control, zero-crossing location on its dense output, and restarts. The Run record
 * carries the block, its SimStruct, the settings, the observer and the input data through every
 * step helper. Each helper sets the time, the major/minor flag and the states before it calls a
 * block method. The callable order is CheckSimulationSettings, then PrepareSimulation, then
 * RunPreparedSimulation, which RunSimulation chains; the file also builds port labels and a CSV
 * header from port_label commands.
 */
#include "host/simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "host/solvers.h"
#include "host/zero_crossing.h"

namespace {

using Vector = std::vector<double>;

// State shared by every step helper of one run. constantInputs holds one value per input port,
// defaults to 0, and is read only when there is no input table. breakpoints keeps the order of the
// table's times, and NextBreakpoint searches it with upper_bound, so it must be ascending.
struct Run {
    HostBlock* block;
    SimStruct* S;
    const SimulationSettings* settings;
    const SimulationObserver* observer;
    Vector constantInputs;     // per port
    Vector breakpoints;        // input row times inside (tStart, tFinal)
    std::string* message;
};

// Both arguments are passed as double, so the format may use only double conversions; b is ignored
// when there is one. Text longer than 255 characters is cut off by snprintf.
std::string Format(const char* format, double a, double b = 0.0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// An empty vector counts as finite.
bool AllFinite(const Vector& values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Inputs held over a step are those at its start; at a major step those at its time.
void SetInputs(Run& run, double t) {
    // The table row is looked up for t, and every element of port p's signal gets the row's entry
    // p. The row must therefore have at least as many entries as ports, which
    // RunPreparedSimulation checks before any step.
    const InputTable* table = run.settings->inputTable;
    const Vector* values = &run.constantInputs;
    if (table != nullptr) values = &table->values[HeldInputRow(*table, t)];
    for (std::size_t p = 0; p < run.S->inputs.size(); ++p)
        std::fill(run.S->inputs[p].signal.begin(), run.S->inputs[p].signal.end(), (*values)[p]);
}

void SetStates(Run& run, const Vector& x) {
    // A block with no continuous states passes an empty x and nothing is copied. Otherwise x must
    // have the size of contStates.
    if (!x.empty()) std::copy(x.begin(), x.end(), run.S->contStates.begin());
}

// Outputs come before update, and the observer sees the block after its update. Callers reread
// contStates afterwards, because the update may have changed them.
bool MajorStep(Run& run, double t, const Vector& x) {
    SimStruct& S = *run.S;
    S.t = t;
    S.majorTimeStep = true;
    SetStates(run, x);
    SetInputs(run, t);
    if (!CallBlock(run.block, kMethodOutputs) || !CallBlock(run.block, kMethodUpdate)) return false;
    if (run.observer->majorStep != nullptr) run.observer->majorStep(run.observer->user, S);
    return true;
}

bool Derivatives(Run& run, double t, const Vector& x, bool major, Vector* dx) {
    SimStruct& S = *run.S;
    S.t = t;
    S.majorTimeStep = major;
    SetStates(run, x);
    // Zeroing first means entries the block does not write read as 0 and do not carry over from
    // the previous stage.
    std::fill(S.dX.begin(), S.dX.end(), 0.0);
    if (!CallBlock(run.block, kMethodDerivatives)) return false;
    dx->assign(S.dX.begin(), S.dX.end());
    return true;
}

// One stage of a step: minor outputs, then derivatives.
bool Stage(Run& run, double t, const Vector& x, Vector* dx) {
    SimStruct& S = *run.S;
    S.t = t;
    S.majorTimeStep = false;
    SetStates(run, x);
    if (!CallBlock(run.block, kMethodOutputs)) return false;
    return Derivatives(run, t, x, false, dx);
}

// The states are not set here, so the signals use whatever states the previous call left. Callers
// set them first, through LocatingPoint, or through the last ode45 stage, which leaves xNew in the
// states.
bool ZeroCrossings(Run& run, double t, Vector* z) {
    SimStruct& S = *run.S;
    S.t = t;
    S.majorTimeStep = false;
    if (!CallBlock(run.block, kMethodZeroCrossings)) return false;
    z->assign(S.nonsampledZCs.begin(), S.nonsampledZCs.end());
    return true;
}

// A point tried while a crossing is located: the minor outputs there, then the signals.
// Nothing integrates from it, so it takes no derivatives (as the platform's locator
// does); a block evaluates its signals with the outputs or in mdlZeroCrossings.
bool LocatingPoint(Run& run, double t, const Vector& x, Vector* z) {
    SimStruct& S = *run.S;
    S.t = t;
    S.majorTimeStep = false;
    SetStates(run, x);
    if (!CallBlock(run.block, kMethodOutputs)) return false;
    return ZeroCrossings(run, t, z);
}

double NextBreakpoint(const Run& run, double t) {
    // Returns the first breakpoint strictly after t, or infinity when none remains. For example,
    // with breakpoints {1, 2} and t = 1 it returns 2.
    const auto next = std::upper_bound(run.breakpoints.begin(), run.breakpoints.end(), t);
    return next == run.breakpoints.end() ? std::numeric_limits<double>::infinity() : *next;
}

int SolverFailed(Run& run, const std::string& text) {
    *run.message = text;
    TraceLine(run.block, "solver failed: %s", text.c_str());
    return kSimulationSolverFailed;
}

// Fixed-step run: every step starts with the major step at its beginning; the grid is
// tStart + k h, shortened to land on input breakpoints and the final time.
int RunFixedStep(Run& run, const ButcherTableau& tableau) {
    const SimulationSettings& settings = *run.settings;
    SimStruct& S = *run.S;
    const double t0 = settings.tStart;
    const double tf = settings.tFinal;
    const double h = settings.step > 0.0 ? settings.step : (tf - t0) / 50.0;
    const int stages = tableau.stages;
    const std::size_t n = S.contStates.size();
    std::vector<Vector> k(static_cast<std::size_t>(stages), Vector(n));
    Vector x(S.contStates.begin(), S.contStates.end());
    Vector xs(n);
    double t = t0;
    // Counts the grid points reached so far. An extra breakpoint step does not advance it, which
    // keeps the grid from shifting.
    long long gridIndex = 0;
    while (true) {
        if (!MajorStep(run, t, x)) return kSimulationBlockError;
        x.assign(S.contStates.begin(), S.contStates.end());
        if (t >= tf) return kSimulationDone;
        double grid = t0 + static_cast<double>(gridIndex + 1) * h;
        // Tolerance relative to h. A grid point within it of tf snaps to tf, so no sliver of a
        // step is left at the end.
        const double closeness = 1e-9 * h;
        if (grid > tf - closeness) grid = tf;
        double target = grid;
        bool onGrid = true;
        // An input row time within rounding of a grid point replaces it: inputs change
        // exactly at their rows.
        const double breakpoint = NextBreakpoint(run, t);
        if (breakpoint <= grid + closeness) {
            target = breakpoint;
            // With h = 0.1 and a breakpoint at 0.25, the step from 0.2 targets 0.25 and onGrid is
            // false. The next step still aims at grid point 0.3.
            onGrid = breakpoint >= grid - closeness;
        }
        const double hh = target - t;
        // The first stage is taken as a major derivative call right after MajorStep, so it needs
        // no extra outputs call. No stage resets the inputs, so all stages see the inputs of t.
        if (!Derivatives(run, t, x, true, &k[0])) return kSimulationBlockError;
        for (int s = 1; s < stages; ++s) {
            for (std::size_t i = 0; i < n; ++i) {
                double sum = 0.0;
                // The tableau's a is row-major with stages columns, and only the entries left of
                // the diagonal are used.
                for (int j = 0; j < s; ++j) sum += tableau.a[s * stages + j] * k[static_cast<std::size_t>(j)][i];
                xs[i] = x[i] + hh * sum;
            }
            if (!Stage(run, t + tableau.c[s] * hh, xs, &k[static_cast<std::size_t>(s)])) return kSimulationBlockError;
        }
        for (std::size_t i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int j = 0; j < stages; ++j) sum += tableau.b[j] * k[static_cast<std::size_t>(j)][i];
            x[i] += hh * sum;
        }
        if (!AllFinite(x))
            return SolverFailed(run, tableau.name + Format(" failed at t = %.17g: a state is not finite", target));
        t = target;
        if (onGrid) ++gridIndex;
    }
}

// The root of the mean of (v/scale)^2, which is 0 for an empty vector. Values {3, 4} with scale
// {1, 1} give sqrt(12.5) ≈ 3.54. scale must be as long as values and nonzero; the positive absTol
// ensures this in every caller.
double RmsNorm(const Vector& values, const Vector& scale) {
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i] / scale[i];
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(values.size()));
}

// Everything the last attempted step needs for interpolation: its start time, its size, its start
// state and its stage derivatives.
struct Dp45Step {
    double t = 0.0;
    double h = 0.0;
    Vector x;
    std::vector<Vector> k;
};

void DenseOutput(const Dp45Step& step, double t, Vector* out) {
    // theta is the fraction of the step reached, e.g. 0.5 halfway. The polynomial has no constant
    // term, so theta = 0 returns step.x exactly.
    const double theta = (t - step.t) / step.h;
    double powers[4] = {theta, theta * theta, theta * theta * theta, theta * theta * theta * theta};
    double weights[kDp45Stages];
    for (int i = 0; i < kDp45Stages; ++i) {
        weights[i] = 0.0;
        for (int j = 0; j < 4; ++j) weights[i] += kDp45P[i][j] * powers[j];
    }
    out->resize(step.x.size());
    for (std::size_t m = 0; m < step.x.size(); ++m) {
        double sum = 0.0;
        for (int i = 0; i < kDp45Stages; ++i) sum += step.k[static_cast<std::size_t>(i)][m] * weights[i];
        (*out)[m] = step.x[m] + step.h * sum;
    }
}

// ode45: Dormand-Prince 4(5) with the step control of Hairer, Norsett and Wanner (RMS
// error norm, safety 0.9, factors between 0.2 and 10, no growth right after a rejection).
int RunDp45(Run& run) {
    const SimulationSettings& settings = *run.settings;
    SimStruct& S = *run.S;
    const double t0 = settings.tStart;
    const double tf = settings.tFinal;
    const double maxStep = settings.maxStep > 0.0 ? settings.maxStep : (tf - t0) / 50.0;
    const double rtol = settings.relTol;
    const double atol = settings.absTol;
    const std::size_t n = S.contStates.size();
    const bool zeroCrossings = !S.nonsampledZCs.empty();

    Vector x(S.contStates.begin(), S.contStates.end());
    double t = t0;
    if (!MajorStep(run, t, x)) return kSimulationBlockError;
    // When tf equals t0, the run is only the one major step at t0.
    if (t >= tf) return kSimulationDone;
    x.assign(S.contStates.begin(), S.contStates.end());
    // The start is a restart anyway, so a reset the block requested during the first major step
    // has no further effect.
    S.solverNeedsReset = false;

    Dp45Step step;
    step.k.assign(kDp45Stages, Vector(n));
    Vector f;
    Vector zLeft;
    Vector zRight;
    if (!Derivatives(run, t, x, true, &f)) return kSimulationBlockError;
    if (!AllFinite(f)) return SolverFailed(run, Format("ode45 failed at t = %.17g: the derivatives are not finite", t));
    if (zeroCrossings && !ZeroCrossings(run, t, &zLeft)) return kSimulationBlockError;

    // First step: as given, else from the size of the solution and its derivatives.
    double hAbs = settings.step;
    if (!(hAbs > 0.0)) {
        if (n == 0) {
            hAbs = maxStep;
        } else {
            Vector scale(n);
            Vector scaled(n, 1.0);
            for (std::size_t i = 0; i < n; ++i) scale[i] = atol + std::fabs(x[i]) * rtol;
            const double d0 = RmsNorm(x, scale);
            const double d1 = RmsNorm(f, scale);
            // With x = {1}, f = {1}, rtol = 1e-3 and atol = 1e-6, the scale is 1.001e-3 and d0 =
            // d1 ≈ 999, so h0 = 0.01. If f1 equals f, then d2 = 0, h1 = (0.01/999)^(1/5) ≈ 0.1,
            // and hAbs = min(1, 0.1) = 0.1.
            const double h0 = (d0 < 1e-5 || d1 < 1e-5) ? 1e-6 : 0.01 * d0 / d1;
            Vector x1(n);
            for (std::size_t i = 0; i < n; ++i) x1[i] = x[i] + h0 * f[i];
            Vector f1;
            SetInputs(run, t);
            if (!Stage(run, t + h0, x1, &f1)) return kSimulationBlockError;
            Vector diff(n);
            for (std::size_t i = 0; i < n; ++i) diff[i] = f1[i] - f[i];
            const double d2 = RmsNorm(diff, scale) / h0;
            const double h1 = (d1 <= 1e-15 && d2 <= 1e-15) ? std::max(1e-6, h0 * 1e-3)
                                                            : std::pow(0.01 / std::max(d1, d2), 1.0 / 5.0);
            hAbs = std::min(100.0 * h0, h1);
        }
        // Huge or non-finite norms can make h1 zero or NaN; the maximum step then serves as the
        // first step.
        if (!std::isfinite(hAbs) || !(hAbs > 0.0)) hAbs = maxStep;
    }

    Vector xs(n);
    Vector xNew(n);
    Vector error(n);
    Vector scale(n);
    Vector trial(n);
    while (t < tf) {
        // Ten units in the last place at t, e.g. about 2.2e-15 at t = 1. The limit grows with |t|.
        const double minStep = 10.0 * std::fabs(std::nextafter(t, std::numeric_limits<double>::infinity()) - t);
        const double breakpoint = NextBreakpoint(run, t);
        const double bound = std::min(tf, breakpoint);
        double h = std::min(hAbs, maxStep);
        // Raising h to minStep first means the check below fails only after a rejection has shrunk
        // it.
        if (h < minStep) h = minStep;
        bool rejected = false;
        double tNew = 0.0;
        while (true) {
            if (h < minStep)
                return SolverFailed(run, Format("ode45 failed at t = %.17g: the step size fell below %g", t, minStep));
            tNew = t + h;
            // Clipping to the bound makes the step land exactly on the next breakpoint or on tf.
            if (tNew > bound) tNew = bound;
            const double hh = tNew - t;
            step.t = t;
            step.h = hh;
            step.x = x;
            // The first stage is f, either the previous step's last stage or derivatives taken at
            // a restart, so every attempt costs one stage less.
            step.k[0] = f;
            SetInputs(run, t);
            for (int s = 1; s < kDp45Stages; ++s) {
                // The last stage is evaluated at xNew, the state the step accepts, so its
                // derivative can start the next step.
                Vector& target = s == kDp45Stages - 1 ? xNew : xs;
                for (std::size_t i = 0; i < n; ++i) {
                    double sum = 0.0;
                    for (int j = 0; j < s; ++j) sum += kDp45A[s][j] * step.k[static_cast<std::size_t>(j)][i];
                    target[i] = x[i] + hh * sum;
                }
                if (!Stage(run, t + kDp45C[s] * hh, target, &step.k[static_cast<std::size_t>(s)]))
                    return kSimulationBlockError;
                if (!AllFinite(step.k[static_cast<std::size_t>(s)]))
                    return SolverFailed(run, Format("ode45 failed at t = %.17g: the derivatives are not finite",
                                                    t + kDp45C[s] * hh));
            }
            for (std::size_t i = 0; i < n; ++i) {
                double sum = 0.0;
                for (int j = 0; j < kDp45Stages; ++j) sum += kDp45E[j] * step.k[static_cast<std::size_t>(j)][i];
                error[i] = hh * sum;
                // Each component's error is scaled by atol plus rtol times the larger of its start
                // and end magnitudes.
                scale[i] = atol + std::max(std::fabs(x[i]), std::fabs(xNew[i])) * rtol;
            }
            const double errorNorm = RmsNorm(error, scale);
            const double hAbsUsed = std::fabs(hh);
            if (errorNorm < 1.0) {
                // An error norm of 0.5 gives 0.9 * 0.5^-0.2 ≈ 1.03. A norm of 0 takes the cap of
                // 10 directly. After a rejection the next step may not grow.
                double factor = errorNorm == 0.0 ? 10.0 : std::min(10.0, 0.9 * std::pow(errorNorm, -0.2));
                if (rejected) factor = std::min(1.0, factor);
                hAbs = hAbsUsed * factor;
                break;
            }
            // The retry shrinks from the size actually used, by at most a factor of 0.2. For
            // example, a norm of 32 gives 0.9 * 32^-0.2 = 0.45.
            h = hAbsUsed * std::max(0.2, 0.9 * std::pow(errorNorm, -0.2));
            rejected = true;
            ++run.block->counters.rejectedSteps;
        }

        // The accepted step ends with the zero-crossing signals at its end; a crossing is
        // located on the dense output and the step ends there instead.
        double tEnd = tNew;
        bool event = false;
        const Vector* xEnd = &xNew;
        if (zeroCrossings) {
            // The signals at tNew use the states and outputs that the last stage left there.
            if (!ZeroCrossings(run, tNew, &zRight)) return kSimulationBlockError;
            if (Crossed(zLeft, zRight)) {
                event = true;
                // Each trial time interpolates a state into trial and evaluates the signals from
                // it. This overwrites trial, so the state at tEnd is interpolated again
                // afterwards.
                const CrossingSignals signals = [&](double tm, Vector* z) {
                    DenseOutput(step, tm, &trial);
                    return LocatingPoint(run, tm, trial, z);
                };
                int evaluations = 0;
                if (!LocateCrossing(t, tNew, zLeft, zRight, signals, &tEnd, &evaluations))
                    return kSimulationBlockError;
                ++run.block->counters.zeroCrossingEvents;
                run.block->counters.locatingEvaluations += evaluations;
                if (tEnd < tNew) {
                    DenseOutput(step, tEnd, &trial);
                    xEnd = &trial;
                }
                TraceLine(run.block, "zero crossing located at t=%.17g after %d evaluations", tEnd, evaluations);
            }
        }

        // Cleared just before the major step, so the flag below shows only requests made during
        // it.
        S.solverNeedsReset = false;
        if (!MajorStep(run, tEnd, *xEnd)) return kSimulationBlockError;
        bool changed = false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::memcmp(&S.contStates[i], &(*xEnd)[i], sizeof(double)) != 0) changed = true;
        const bool reset = S.solverNeedsReset;
        // The exact comparison holds because a step that reaches the breakpoint was clipped to
        // exactly its value.
        const bool atBreakpoint = tEnd == breakpoint;
        t = tEnd;
        x.assign(S.contStates.begin(), S.contStates.end());
        if (!AllFinite(x)) return SolverFailed(run, Format("ode45 failed at t = %.17g: a state is not finite", t));
        if (event || changed || reset || atBreakpoint) {
            TraceLine(run.block, "restart at t=%.17g:%s%s%s%s", t, event ? " zero crossing" : "",
                      changed ? " states changed" : "", reset ? " solver reset" : "",
                      atBreakpoint ? " input breakpoint" : "");
            S.solverNeedsReset = false;
            // The run ends at tf without taking derivatives, so that last restart is not counted.
            if (t >= tf) break;
            ++run.block->counters.restarts;
            if (!Derivatives(run, t, x, true, &f)) return kSimulationBlockError;
            if (!AllFinite(f))
                return SolverFailed(run, Format("ode45 failed at t = %.17g: the derivatives are not finite", t));
            if (zeroCrossings && !ZeroCrossings(run, t, &zLeft)) return kSimulationBlockError;
        } else {
            // Without a restart the states are unchanged, so the last stage's derivative and the
            // signals at the step's end serve as the next step's start.
            f = step.k[kDp45Stages - 1];
            zLeft = zRight;
        }
    }
    return kSimulationDone;
}

}  // namespace

// Checks run in order and the first failure sets the message. NaN fails every comparison, so each
// !(x > 0) form also rejects NaN. A step or maximum step of 0 passes and means the default
// span/50.
bool CheckSimulationSettings(const SimulationSettings& settings, std::string* message) {
    auto fail = [&](const std::string& text) {
        *message = text;
        return false;
    };
    if (!std::isfinite(settings.tStart)) return fail("the start time must be finite");
    if (!std::isfinite(settings.tFinal)) return fail("the final time must be finite");
    if (settings.tFinal < settings.tStart) return fail("the final time lies before the start time");
    if (settings.solver != "ode45" && FixedStepTableau(settings.solver) == nullptr)
        return fail("unknown solver '" + settings.solver + "'; use ode45, ode1, ode2, ode3, ode4, ode5 or ode8");
    if (!(settings.step >= 0.0) || !std::isfinite(settings.step)) return fail("the step must be positive and finite");
    if (!(settings.maxStep >= 0.0) || !std::isfinite(settings.maxStep))
        return fail("the maximum step must be positive and finite");
    if (!(settings.relTol > 0.0) || !std::isfinite(settings.relTol))
        return fail("the relative tolerance must be positive and finite");
    if (!(settings.absTol > 0.0) || !std::isfinite(settings.absTol))
        return fail("the absolute tolerance must be positive and finite");
    if (settings.solver != "ode45" && settings.tFinal > settings.tStart) {
        const double h = settings.step > 0.0 ? settings.step : (settings.tFinal - settings.tStart) / 50.0;
        // Applies only to fixed-step solvers over a nonzero span. For example, a span of 10 with
        // step 1e-9 needs 1e10 steps and is rejected.
        if ((settings.tFinal - settings.tStart) / h > 1e9) return fail("the step is too small: more than 1e9 steps");
    }
    for (const InputAssignment& input : settings.inputs)
        if (!std::isfinite(input.value)) return fail("the value of input " + input.port + " is not finite");
    return true;
}

// The fixed step here uses the same default as RunFixedStep, so the block sees the step the solver
// takes. Variable-step runs report a fixed step of 0.
void PrepareSimulation(HostBlock* block, const SimulationSettings& settings) {
    SimStruct& S = block->sim;
    S.tStart = settings.tStart;
    S.tFinal = settings.tFinal;
    S.t = settings.tStart;
    S.solverName = settings.solver;
    S.hasSolverName = true;
    S.variableStepSolver = settings.solver == "ode45";
    S.fixedStepSize = S.variableStepSolver ? 0.0
                      : settings.step > 0.0 ? settings.step
                                            : (settings.tFinal - settings.tStart) / 50.0;
}

namespace {

// Labels of the ports of one kind ("input" or "output") from port_label calls.
std::vector<std::string> PortLabels(const std::vector<std::string>& commands, const std::string& which, int ports) {
    std::vector<std::string> labels(static_cast<std::size_t>(ports < 0 ? 0 : ports));
    for (const std::string& command : commands) {
        std::size_t at = 0;
        while ((at = command.find("port_label(", at)) != std::string::npos) {
            // 11 is the length of "port_label(".
            at += 11;
            // Inside a mask string quotes are doubled; outside they are single.
            std::string quote = command.compare(at, 2, "''") == 0 ? "''" : "'";
            const std::string kind = quote + which + quote + ",";
            // A call of the other kind, or a malformed one, is skipped, and the search resumes
            // just after its opening parenthesis.
            if (command.compare(at, kind.size(), kind) != 0) continue;
            std::size_t p = at + kind.size();
            int number = 0;
            std::size_t digits = 0;
            // At most nine digits are read, so the number cannot overflow an int.
            while (p < command.size() && command[p] >= '0' && command[p] <= '9' && digits < 9) {
                number = number * 10 + (command[p] - '0');
                ++p;
                ++digits;
            }
            if (digits == 0 || command.compare(p, 1 + quote.size(), "," + quote) != 0) continue;
            p += 1 + quote.size();
            // The label ends at the next quote, so a label cannot contain the quote.
            const std::size_t end = command.find(quote, p);
            if (end == std::string::npos) continue;
            if (number >= 1 && number <= ports) labels[static_cast<std::size_t>(number - 1)] = command.substr(p, end - p);
        }
    }
    return labels;
}

}  // namespace

std::vector<std::string> InputPortLabels(const std::vector<std::string>& commands, int ports) {
    return PortLabels(commands, "input", ports);
}

std::vector<std::string> OutputPortLabels(const std::vector<std::string>& commands, int ports) {
    return PortLabels(commands, "output", ports);
}

// Columns are time, then one per output element, then x1..xn when states is set. Output widths 1
// and 2 with labels "a" and none give time,a,y2,y3, because the y numbers count columns across all
// ports.
std::string OutputsCsvHeader(const std::vector<std::string>& commands, const SimStruct& S, bool states) {
    // A name as CSV readers take it: quoted, its quotes doubled, where it holds a separator,
    // a quote or a line break.
    std::string header = "time";
    auto add = [&header](const std::string& name) {
        header += ',';
        if (name.find_first_of(",\"\r\n") == std::string::npos) {
            header += name;
            return;
        }
        header += '"';
        for (const char c : name) header += c == '"' ? std::string("\"\"") : std::string(1, c);
        header += '"';
    };
    const std::vector<std::string> labels = OutputPortLabels(commands, static_cast<int>(S.outputs.size()));
    std::size_t column = 0;
    for (std::size_t port = 0; port < S.outputs.size(); ++port) {
        const std::size_t width = S.outputs[port].signal.size();
        for (std::size_t j = 0; j < width; ++j) {
            ++column;
            if (labels[port].empty())
                add("y" + std::to_string(column));
            else
                add(width == 1 ? labels[port] : labels[port] + "(" + std::to_string(j + 1) + ")");
        }
    }
    if (states)
        for (std::size_t i = 0; i < S.contStates.size(); ++i) add("x" + std::to_string(i + 1));
    return header;
}

// Counters are reset and the settings are checked again, since this can be called right after
// PrepareSimulation. Failures before allocation return without calling terminate.
int RunPreparedSimulation(HostBlock* block, const SimulationSettings& settings, const SimulationObserver& observer,
                          std::string* message) {
    SimStruct& S = block->sim;
    Run run{block, &S, &settings, &observer, {}, {}, message};
    block->counters = SimulationCounters();
    if (!CheckSimulationSettings(settings, message)) return kSimulationBadInput;

    if (!CallBlock(block, kMethodInitializeSizes)) {
        *message = block->errorText;
        return kSimulationBlockError;
    }
    if (S.numSFcnParams != static_cast<int>(S.params.size())) {
        *message = "the block expects " + std::to_string(S.numSFcnParams) + " parameters, " +
                   std::to_string(S.params.size()) + " given";
        return kSimulationBadInput;
    }
    if (!SimStructAllocate(&S)) {
        *message = "out of memory for the block's work vectors";
        return kSimulationBadInput;
    }

    // From here on every ending goes through mdlTerminate.
    auto terminate = [&](int status) {
        const bool ok = CallBlock(block, kMethodTerminate);
        // A terminate failure turns only a finished run into a block error, and an earlier status
        // is kept. A block error always reports the block's own error text.
        if (status == kSimulationDone && !ok) status = kSimulationBlockError;
        if (status == kSimulationBlockError) *message = block->errorText;
        return status;
    };

    S.t = settings.tStart;
    S.majorTimeStep = true;
    if (!CallBlock(block, kMethodInitializeSampleTimes) || !CallBlock(block, kMethodStart) ||
        !CallBlock(block, kMethodInitializeConditions))
        return terminate(kSimulationBlockError);

    // Inputs: by number or by the block's own labels, known once it has set up its mask.
    const int ports = static_cast<int>(S.inputs.size());
    if (settings.inputTable != nullptr) {
        // The column count includes the time column, so 2 ports need 3 columns.
        if (settings.inputTable->columns != static_cast<std::size_t>(ports) + 1) {
            *message = "the input file has " + std::to_string(settings.inputTable->columns - 1) +
                       " value columns, the block has " + std::to_string(ports) + " input ports";
            return terminate(kSimulationBadInput);
        }
        // Only times strictly inside the run become breakpoints, because steps already start at
        // tStart and end at tFinal.
        for (double t : settings.inputTable->times)
            if (t > settings.tStart && t < settings.tFinal) run.breakpoints.push_back(t);
    }
    run.constantInputs.assign(static_cast<std::size_t>(ports), 0.0);
    if (!settings.inputs.empty()) {
        const std::vector<std::string> labels = InputPortLabels(block->library->io.commands, ports);
        for (const InputAssignment& input : settings.inputs) {
            int port = -1;
            for (int p = 0; p < ports; ++p)
                if (!input.port.empty() && labels[static_cast<std::size_t>(p)] == input.port) port = p;
            // A name of under ten digits cannot overflow stoi. A label that looks like a number
            // wins over the port number, e.g. "2" picks port index 1 only when no port is labelled
            // "2".
            if (port < 0 && !input.port.empty() && input.port.find_first_not_of("0123456789") == std::string::npos &&
                input.port.size() < 10) {
                const int number = std::stoi(input.port);
                if (number >= 1 && number <= ports) port = number - 1;
            }
            if (port < 0) {
                std::string known;
                for (int p = 0; p < ports; ++p)
                    if (!labels[static_cast<std::size_t>(p)].empty()) known += " " + labels[static_cast<std::size_t>(p)];
                *message = "the block has no input '" + input.port + "' (give a port number 1.." +
                           std::to_string(ports) + (known.empty() ? std::string() : " or a name:" + known) + ")";
                return terminate(kSimulationBadInput);
            }
            // A later assignment to the same port replaces the earlier one.
            run.constantInputs[static_cast<std::size_t>(port)] = input.value;
        }
    }

    int status = kSimulationDone;
    if (settings.solver == "ode45") {
        status = RunDp45(run);
    } else {
        // The settings check at the start ensures the tableau exists for this solver name.
        status = RunFixedStep(run, *FixedStepTableau(settings.solver));
    }
    return terminate(status);
}

int RunSimulation(HostBlock* block, const SimulationSettings& settings, const SimulationObserver& observer,
                  std::string* message) {
    std::string problem;
    // Checking first keeps PrepareSimulation from deriving a default step from non-finite or
    // reversed times.
    if (!CheckSimulationSettings(settings, &problem)) {
        *message = problem;
        return kSimulationBadInput;
    }
    PrepareSimulation(block, settings);
    return RunPreparedSimulation(block, settings, observer, message);
}
