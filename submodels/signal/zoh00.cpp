// Zero-order hold: the input sampled every period from the start (or from start + offset)
// and held in between. Sample times are time events, so the integrator steps onto them.
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"

int SampleAndHold(double* input, double* period, double* offset, double* t, double* next, double* output) {
    const bool first = IsFirstCall() != 0;
    if (first && isusefinval()) *next = *t;
    int sampled = 0;
    if (first && initnec()) {
        *output = *input;
        if (staborcs()) {
            // A stabilizing or consistent-start run ends at its start time: the first sample of
            // the dynamic run that follows is placed so that it falls where it would have.
            if (*offset > 0.0 && *offset <= *period)
                *next = *t + *offset - *period;
            else if (*offset > *period)
                *next = *t + *offset;
            else
                *next = *t;
            return 0;
        }
        if (GetTwoPassPhase() == 0) {
            *next = *offset > 0.0 ? *t + *offset : *t + *period;
            sampled = 1;
        }
    } else if ((staborcs() && *t >= *next) || isstabrun()) {
        if (initnec()) *output = *input;
        return 0;
    } else if (GetDiscontinuityFlag() == kEvalAccepted && *next <= *t) {
        *next += *period;
        *output = *input;
        sampled = 1;
    }
    SetTimeDiscon(next);
    return sampled;
}

double SampleAndHoldValue(double* input, double* period, double* offset, double* t, double* next, double* output) {
    SampleAndHold(input, period, offset, t, next, output);
    return *output;
}

void zoh00_init(int* inst, double* rp, double*) {
    SubmodelCheck check = BeginSubmodelChecks("ZOH00", inst);
    if (rp[0] < 0.0) {
        VexFprintf(stderr, "Sample period (%le) cannot be negative.", rp[0]);
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    } else if (rp[1] < 0.0) {
        VexFprintf(stderr, "Negative offset (%le) not allowed.", rp[1]);
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    if (EndSubmodelChecks(&check) == kSubmodelFatal) return;
    // A variable-step integrator must not step over a whole period between two samples.
    if (IsFixedStepSolver() == 0 && setmaxstep(&rp[0]) == 1)
        VexPrintf("\nZOH00 instance %d reduced the maximum time step to %gs.\n", *inst, rp[0]);
}

void zoh00_calc(int*, double* output, double* input, double* tnext, double* rp, int*, double* t) {
    SampleAndHold(input, &rp[0], &rp[1], t, tnext, output);
}
