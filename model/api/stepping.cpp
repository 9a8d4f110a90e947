/*
 * Drives an initialised model for a host. VEXStart picks the fixed-step or variable-step start
 * from the run type, VEXDoStep applies inputs and advances through VEXOutputs, and VEXEvaluate
 * runs one model evaluation for hosts that integrate the states themselves. These three entries
 * pass through VEXGuardedEntry, so the status machine checks and updates them. Fixed-step runs
 * keep their output schedule in the fixed-step record, which is created on first use, and
 * system->time carries the reached time between calls.
 */
#include "model/api/stepping.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/api/life_cycle.h"
#include "model/api/model_status.h"
#include "model/api/model_symbols.h"
#include "runtime/drivers/fixed_step.h"
#include "runtime/drivers/variable_step_driver.h"
#include "runtime/results/results_file.h"
#include "runtime/run/input_polynomials.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/state_copy.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

namespace {

std::string Format(const char* format, int a, int b) {
    char text[160];
    // snprintf cuts text beyond 159 characters instead of overrunning the buffer.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

void Evaluate(GlobalSystem* system, double t, int* flag) {
    // Without an evaluate callback nothing runs and flag keeps its value; the explicit work array
    // stands in the yp position.
    if (system->evaluate != nullptr) system->evaluate(system, t, system->states, system->explicitWork, nullptr, flag);
}

void OutputEvaluation(GlobalSystem* system, double t, int* flag) {
    BeginOutputEvaluation(system);
    Evaluate(system, t, flag);
    EndOutputEvaluation(system);
}

FixedStepState* FixedStepRecord(GlobalSystem* system) {
    if (system->fixedStep == nullptr) InitFixedStep(system);
    return system->fixedStep;
}

bool ResultsOn(const GlobalSystem* system) {
    return system->resultsStream != nullptr && system->resultsStream->resultsOff == 0;
}

void CopyOutputs(GlobalSystem* system, double* outputs) {
    if (outputs != nullptr && system->outputCount > 0)
        std::memcpy(outputs, system->outputs, sizeof(double) * static_cast<std::size_t>(system->outputCount));
}

}  // namespace

int VEXInputs(GlobalSystem* system, int n, const double* values) {
    // The count must match exactly; a null values pointer or an n of 0 copies nothing and still
    // returns 1.
    if (n != system->inputCount) {
        SystemError(Format("VEXInputs> Expected %d inputs but got %d\n", system->inputCount, n).c_str());
        return 0;
    }
    if (values != nullptr && n > 0)
        std::memcpy(system->inputs, values, sizeof(double) * static_cast<std::size_t>(n));
    return 1;
}

void VEXAdvanceFixedStep(GlobalSystem* system, double t) {
    const SimOptions* options = system->runOptions;
    FixedStepState* record = FixedStepRecord(system);
    // Without explicit work the call returns before any step, and time is not moved.
    if (system->explicitWork == nullptr) return;
    // One flag cell for every evaluation of the advance; it keeps what the model returns.
    int flag = 0;
    if (system->firstCall) OutputEvaluation(system, system->time, &flag);
    const double d = t - system->time;
    // A zero, negative or NaN interval returns here with time unchanged.
    if (!(d > 0.0)) return;
    const double h = options->fixedStep;
    double steps = 1.0;
    double dt = d;
    if (h > 0.0) {
        // With d = 1.0 and h = 0.3, ceil gives 4 steps of 0.25, which misses h, so floor gives 3
        // steps of 0.3333. With d = 0.2 and h = 0.3, floor is 0 and the call returns without
        // advancing, so the next call covers the leftover. A non-positive h takes d as one step.
        steps = std::ceil(d / h);
        dt = d / steps;
        // A step more than 0.1 % away from the fixed step: fewer, longer steps instead,
        // or none at all when the interval is shorter than a step.
        if (std::fabs(dt - h) > 0.001 * h) {
            const double m = std::floor(d / h);
            if (m == 0.0) return;
            steps = m;
            dt = d / m;
        }
    }
    const int n = system->explicitStateCount;
    const int order = options->fixedStepOrder;
    // A stop request is checked before each step, so a stop cuts the loop short, yet time is still
    // set to t afterwards.
    for (double k = 0; k < steps && !system->stopRequested; k += 1.0) {
        if (options->fixedStepMethod == 1)
            AdamsBashforthStep(system, n, order, &system->time, dt, system->states, system->explicitWork);
        else
            RungeKuttaStep(system, n, order, &system->time, dt, system->states, system->explicitWork);
        const double next = record->nextOutputTime;
        if (ResultsOn(system) &&
            (system->time >= next || (next - system->time) / record->outputInterval < 1e-10)) {
            OutputEvaluation(system, system->time, &flag);
            if (system->resultsRow != nullptr) system->resultsRow(system, system->time);
            record->nextOutputTime = NextFixedStepOutput(&record->outputInterval, system->time, options->finalTime,
                                                         options->printInterval, dt);
        } else {
            Evaluate(system, system->time, &flag);
        }
    }
    // Time is snapped to t so that rounding in the summed dt does not build up across calls.
    system->time = t;
}

int VEXOutputs(GlobalSystem* system, double t, int n, double* outputs) {
    if (system == nullptr) {
        VexFprintf(stderr, "Assertion failed: vexsys != NULL\n");
        return 0;
    }
    // A wrong count ends through SystemExit; the return 0 below is reached only if that call
    // returns.
    if (n != system->outputCount) {
        SystemError(Format("VEXOutputs> Expected %d outputs but got %d\n", system->outputCount, n).c_str());
        SystemExit(1);
        return 0;
    }
    // A stabilizing run alone has nothing to advance.
    if (system->runOptions->runTypeMask == 4) return 1;
    if (t < system->time) {
        SystemError("trying to integrate backwards\n");
        return 0;
    }
    system->targetTime = t;
    if (IsFixedStepSolver()) {
        VEXAdvanceFixedStep(system, t);
    } else if (IntegrateStep(system, system->time, t)) {
        system->time = t;
    } else {
        SystemError("IntegrateStep failed");
        return 0;
    }
    // Outputs are copied only after a successful advance.
    CopyOutputs(system, outputs);
    return 1;
}

int VEXStartFixedStep(GlobalSystem* system, const double* inputs, double* outputs) {
    const SimOptions* options = system->runOptions;
    // The integrators keep their history in the explicit work, which only explicit
    // models have.
    if (system->explicitWork == nullptr) {
        VexFprintf(stderr, "\nFixed-step integration needs an explicit model.\n");
        return 0;
    }
    const double t0 = GetStartTime();
    // Inputs are applied before the start passes run. The result of VEXInputs is not checked, so a
    // wrong count is reported only through its error path.
    VEXInputs(system, system->inputCount, inputs);
    VEXRunStartPasses(system);
    system->time = t0;
    int flag = 0;
    OutputEvaluation(system, t0, &flag);
    CopyOutputs(system, outputs);
    system->time = t0;
    // The output schedule lives in the fixed-step record from here on, so that the rows
    // of a stepped run fall where those of a complete run would.
    FixedStepState* record = FixedStepRecord(system);
    if (ResultsOn(system)) {
        double interval = options->printInterval;
        // FixedStepOutputStart gives the first output time and may adjust interval through its
        // pointer; the record keeps both for VEXAdvanceFixedStep.
        record->nextOutputTime = FixedStepOutputStart(t0, options->finalTime, &interval, options->fixedStep);
        record->outputInterval = interval;
        // The row at t0 is written here unless isconrun() holds.
        if (!isconrun() && system->resultsRow != nullptr) system->resultsRow(system, t0);
    }
    return 1;
}

int VEXStartVariableStep(GlobalSystem* system, const double* inputs, double* outputs) {
    SimOptions* options = system->runOptions;
    const double t0 = GetStartTime();
    VEXInputs(system, system->inputCount, inputs);
    VEXRunStartPasses(system);
    if (isstabrun()) options->stabilizingRunTime = t0;
    options->stabilizingSolverWord += 4 * (options->solverOption16 != 0 ? 1 : 0);
    // The solver runs over the empty interval from t0 to t0. A failure gives 0, which VEXStart
    // turns into -600.
    if (!Integrate(system, t0, t0)) return 0;
    CopyOutputs(system, outputs);
    system->time = t0;
    return 1;
}

int VEXStart(GlobalSystem* system, const double* inputs, double* outputs) {
    return VEXGuardedEntry(system, kOpStart, [&]() -> int {
        // The kRunFixedStep bit of the run type chooses the start. A start returning 0 becomes
        // -600, which the status machine turns into failed; success makes the model running.
        const bool fixed = (system->runOptions->runTypeMask & kRunFixedStep) != 0;
        const int started =
            fixed ? VEXStartFixedStep(system, inputs, outputs) : VEXStartVariableStep(system, inputs, outputs);
        return started != 0 ? 0 : kResultStartFailed;
    });
}

int VEXDoStep(GlobalSystem* system, int inputsFirst, double t, const double* inputs, double* outputs) {
    return VEXGuardedEntry(system, kOpStep, [&]() -> int {
        int result = 0;
        // Both calls run even when the first fails, and either failure gives -700.
        if (inputsFirst) {
            const int in = VEXInputs(system, system->inputCount, inputs);
            const int out = VEXOutputs(system, t, system->outputCount, outputs);
            if (in == 0 || out == 0) result = kResultStepFailed;
        } else {
            // From the second step on, a change of the inputs makes the next advance take
            // smooth time events as ordinary ones.
            if (inputs != nullptr)
                AnyValueChanged(system->inputs, const_cast<double*>(inputs), system->inputCount, system->stepCount,
                                &system->endOfRunMark);
            const int out = VEXOutputs(system, t, system->outputCount, outputs);
            const int in = VEXInputs(system, system->inputCount, inputs);
            if (in == 0 || out == 0) result = kResultStepFailed;
        }
        // The step count and the input polynomial time move on even after a failed step.
        ++system->stepCount;
        SetInputPolynomialsTime(system->inputPolynomials, t);
        return result;
    });
}

int VEXEvaluate(GlobalSystem* system, double t, double* y, double* yp, double* extra, int* flag) {
    SetGlobalSystem(system);
    // The check comes before the argument test, so a refused call gives -1 even with null
    // arguments. A null argument then returns -100 without any status change, and the guarded
    // entry checks the operation again.
    if (VEXCheckOperation(system, kOpEvaluate) != 0) return kResultRefused;
    if (y == nullptr || yp == nullptr || flag == nullptr) return kResultNullOrMemory;
    return VEXGuardedEntry(system, kOpEvaluate, [&] {
        // A stop inside ModelEvaluate comes back as -2, which VEXChangeStatus turns into 0 and an
        // early end when no exit code is set.
        ModelEvaluate(system, t, y, yp, extra, flag);
        return 0;
    });
}

int VEXInitializeConditions(GlobalSystem*) {
    // Outside any guarded entry a stop would have nowhere to go: only the message.
    VexFprintf(stderr, "%s", "VEXInitializeConditions> Should never be called for real-time simulation\n");
    return 0;
}
