/*
 * Holds the run's time window, tolerances, step limits and communication interval, kept in the
 * options and fields of the current global system. Submodels change them through the
 * pointer-argument calls (setmaxstep, setintol, SetErrorTestMode, SetCommunicationInterval), which
 * check their input and print a message on a bad value. The integrators read them back through
 * FillTolerances, GetTolerancesAndMaxStep and AdjustNextOutputTime. SetCommunicationInterval
 * raises intervalChanged, and AdjustNextOutputTime clears it once it has moved the next output
 * time. LoadCosimRunParameters turns the co-simulation interface's settings into the packed run
 * integers and reals.
 */
#include "runtime/run/step_settings.h"

#include "runtime/run/sim_options.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/util/numeric_utils.h"

namespace {

SimOptions* Options() { return GetGlobalSystem()->runOptions; }

// The absolute and relative tolerance of one state from the run tolerance and the error
// test type; false (nothing written) for a type outside 0..2.
bool ToleranceRule(double tol, int type, double* atol, double* rtol) {
    // With a tolerance of 1e-4: type 0 gives atol 1e-4 and rtol 1e-4; type 1 gives atol 1e-16 and
    // rtol 1e-4; type 2 gives atol 1e-4 and rtol 0.
    switch (type) {
        case 0:
            *atol = tol;
            *rtol = tol;
            return true;
        case 1:
            *atol = 1e-16;
            *rtol = tol;
            return true;
        case 2:
            *atol = tol;
            *rtol = 0.0;
            return true;
        default:
            return false;
    }
}

// Grows the interval by ten machine epsilons relative to its size, so an interval of 0.1 becomes
// 0.1 * (1 + 10 * eps).
double Widened(double h) { return h * (1.0 + 10.0 * MachineEpsilon()); }

}  // namespace

double GetStartTime() { return Options()->startTime; }

void SetStartTime(double t) { Options()->startTime = t; }

double GetFinalTime() { return Options()->finalTime; }

void SetFinalTime(double t) { Options()->finalTime = t; }

double GetPrintInterval(GlobalSystem* system) { return system->runOptions->printInterval; }

void SetInitialStep(double h) {
    VexPrintf("Setting time stepping initial value to %g...\n", h);
    GetGlobalSystem()->initialStep = h;
}

double GetInitialStep(GlobalSystem* system) { return system->initialStep; }

// Only ever lowers the maximum step. It returns -1 for a non-positive step, 1 when the step was
// lowered and 0 otherwise. For example, starting from 1e30, a call with 0.01 returns 1, and a
// later call with 0.1 returns 0 and keeps 0.01.
int setmaxstep(double* h) {
    if (*h <= 0.0) {
        VexFprintf(stderr, "Invalid value for maximum time step in setmaxstep\n");
        return -1;
    }
    SimOptions* options = Options();
    if (options->maximumStep > *h) {
        options->maximumStep = *h;
        return 1;
    }
    return 0;
}

void setintol(double* tol, int* type) {
    if (*tol <= 0.0) {
        VexFprintf(stderr, "Invalid value for error tolerance in setintol\n");
        return;
    }
    // The cast to unsigned makes negative types fail this check too.
    if (static_cast<unsigned>(*type) > 2) {
        VexFprintf(stderr, "Invalid value error test in setintol\n");
        return;
    }
    SimOptions* options = Options();
    options->tolerance = *tol;
    options->errorTestType = *type;
}

void SetErrorTestMode(double* state, unsigned mode) {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr) {
        VexFprintf(stderr, "no structure to record error tst. Exiting ! \n");
        SystemExit(1);
        return;
    }
    // The number of unknowns belongs to the system in use, which may differ from call
    // to call when several models are used in turn.
    int k = GetStateIndex(state);
    if (k < 0 || k >= system->unknownCount) {
        VexFprintf(stderr, "Unable to locate given variable in state array\n");
        VexFprintf(stderr, "while trying to enforce error test mode.\n");
        SystemExit(1);
        return;
    }
    if (mode > 2) {
        VexFprintf(stderr, "Trying to enforce invalid mode for error test and var. rank %d.\n", k);
        VexFprintf(stderr, "Valid values are 0:mixed, 1:relative, 2:absolute.\n");
        SystemExit(1);
        return;
    }
    // The mode was checked above, so ToleranceRule always writes both entries here. FillTolerances
    // prefers these per-state entries over the run rule.
    ToleranceRule(system->runOptions->tolerance, static_cast<int>(mode), &system->absoluteTolerances[k],
                  &system->relativeTolerances[k]);
}

// A state takes its stored pair only when both arrays exist, the index is below unknownCount and
// the larger of the two values is positive. Every other state gets the run rule. If errorTestType
// is outside 0..2, those other entries are left unwritten.
void FillTolerances(GlobalSystem* system, double atol[], double rtol[], int n) {
    const SimOptions* options = system->runOptions;
    const double* stored_a = system->absoluteTolerances;
    const double* stored_r = system->relativeTolerances;
    for (int i = 0; i < n; ++i) {
        if (stored_a != nullptr && stored_r != nullptr && i < system->unknownCount &&
            (stored_a[i] > stored_r[i] ? stored_a[i] : stored_r[i]) > 0.0) {
            atol[i] = stored_a[i];
            rtol[i] = stored_r[i];
        } else {
            ToleranceRule(options->tolerance, options->errorTestType, &atol[i], &rtol[i]);
        }
    }
}

void GetTolerancesAndMaxStep(GlobalSystem* system, double* atol, double* rtol, double* hmax) {
    const SimOptions* options = system->runOptions;
    ToleranceRule(options->tolerance, options->errorTestType, atol, rtol);
    // The caller's hmax can only be lowered here, never raised.
    if (options->maximumStep < *hmax) *hmax = options->maximumStep;
}

void SetCommunicationInterval(double h) {
    GlobalSystem* system = GetGlobalSystem();
    system->communicationInterval = Widened(h);
    // This marks the change so that the next AdjustNextOutputTime pulls the pending output time
    // back to the new interval.
    system->intervalChanged = 1;
}

void InitCommunicationInterval(GlobalSystem* system) {
    system->communicationInterval = Widened(system->runOptions->printInterval);
}

double GetCommunicationInterval() { return GetGlobalSystem()->communicationInterval; }

void AdjustNextOutputTime(GlobalSystem* system, double t, double* interval, double* nextOutputTime, double tol) {
    *interval = GetCommunicationInterval();
    // The negated test also rejects NaN, not only zero and negative values.
    if (!(*interval > 0.0)) {
        VexFprintf(stderr, "\nIllegal communication interval detected (%g).\n", *interval);
        VexFprintf(stderr, "Value should be positive.\n");
        SystemExit(1);
        return;
    }
    // When the interval has shrunk, the output time is pulled back by whole intervals. For
    // example, with t=1, next=2, interval 0.25 and tol 0, the loop goes 1.75, 1.5, 1.25 and stops,
    // because 0.25 is not above 0.25. The flag stays set while the condition fails.
    if (t < *nextOutputTime && *interval < *nextOutputTime - t && system->intervalChanged) {
        while (*nextOutputTime - t > *interval + tol) *nextOutputTime -= *interval;
        system->intervalChanged = 0;
    }
}

void SetSolverOption32(GlobalSystem* system) { system->runOptions->solverOption32 = 1; }

int GetSolverOption32(GlobalSystem* system) { return system->runOptions->solverOption32; }

void LoadCosimRunParameters(const int settings[11], int runIntegers[8], const double settingsReals[3],
                            double runReals[3]) {
    // settings[0]==1 takes the master's options. A master tolerance of 0 is taken to mean that no
    // master options are there.
    if (settings[0] == 1) {
        const SimOptions* master = GetGlobalSystem()->masterOptions;
        if (master->tolerance == 0.0) {
            VexFprintf(stderr, "Impossible to load master run parameters when using this cosimulation\n");
            VexFprintf(stderr, "interface. Change slave settings to use local run parameters.\n");
            SystemExit(1);
            return;
        }
        runIntegers[0] = master->errorTestType;
        runIntegers[1] = master->progressMode;
        runIntegers[2] = master->solverOption1;
        runIntegers[3] = master->timeOption8;
        runIntegers[4] = master->solverOption16;
        runIntegers[5] = 0;
        // The master's run-type mask is passed on without bit 4.
        runIntegers[6] = master->runTypeMask & ~4;
        runIntegers[7] = settings[10];
        runReals[0] = master->maximumStep;
        runReals[1] = master->printInterval;
        runReals[2] = master->tolerance;
        return;
    }
    // settings[1] is one-based, so 1 gives error test type 0.
    runIntegers[0] = settings[1] - 1;
    runIntegers[1] = 0;
    runIntegers[2] = settings[2] == 1 ? 1 : 0;
    runIntegers[3] = settings[4] == 1 ? 1 : 0;
    runIntegers[4] = settings[5] != 1 ? 1 : 0;
    runIntegers[5] = 0;
    // Bit 8 is always set. For example, with only settings[6] and settings[9] equal to 1, the mask
    // is 8+1+16 = 25.
    runIntegers[6] = 8 + (settings[6] == 1 ? 1 : 0) + (settings[7] == 1 ? 2 : 0) + (settings[8] == 1 ? 256 : 0) +
                     (settings[9] == 1 ? 16 : 0);
    runIntegers[7] = settings[10];
    // settingsReals holds print interval, tolerance and maximum step in that order. They are
    // placed in the master branch's order: maximum step, print interval, tolerance.
    runReals[0] = settingsReals[2];
    runReals[1] = settingsReals[0];
    runReals[2] = settingsReals[1];
}
