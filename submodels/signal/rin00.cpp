// Resettable integrator with optional output limits: d(output)/dt = gain x input. A reset
// sets the output to 0 or to its initial value on a rising or falling edge of the trigger
// or holds it there while the trigger is high or low. Edges, levels and limits are
// discrete state: they act at accepted points and are reported between them.
//
// Real store: [0] the value after a reset, [1] the initial value. Integer store: [0] the
// sign of the trigger, [1] the limit state (1 held at the upper limit, -1 at the lower
// one, 0 free).
#include <algorithm>
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/support/math_helpers.h"
#include "runtime/system/message_path.h"
#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"

namespace {

void PrintLimitFault(double upper, double lower) {
    VexFprintf(stderr, "\nThe upper limit (%f) must be greater than the lower limit (%f).", upper, lower);
}

void Report(bool condition) {
    int changed = condition ? 1 : 0;
    ReportDiscontinuity(&changed);
}

}  // namespace

void rin00_init(int* inst, double* rp, int* ip, double* rs, int*, double* output, double* outlim0GEN,
                double* triggerevent0GEN, double* resetValue0GEN, double* k0GEN, double* smax0GEN,
                double* smin0GEN) {
    SubmodelCheck check = BeginSubmodelChecks("RIN00", inst);
    const double upper = rp[1];
    const double lower = rp[2];
    if (ip[0] == 2) {
        if (!(upper > lower)) {
            PrintLimitFault(upper, lower);
            RaiseSubmodelLevel(&check, kSubmodelFatal);
        } else if (*output > upper) {
            VexFprintf(stderr, "\nThe initial value (%f) is greater than the upper limit (%f).", *output, upper);
            VexFprintf(stderr, "\nReset initial value to %f.", upper);
            *output = upper;
            RaiseSubmodelLevel(&check, kSubmodelWarning);
        } else if (*output < lower) {
            VexFprintf(stderr, "\nThe initial value (%f) is lower than the lower limit (%f).", *output, lower);
            VexFprintf(stderr, "\nReset initial value to %f.", lower);
            *output = lower;
            RaiseSubmodelLevel(&check, kSubmodelWarning);
        }
    }
    CheckIntRange(&check, ip[0], 1, 2, "limit output");
    CheckIntRange(&check, ip[1], 1, 4, "reset event");
    CheckIntRange(&check, ip[2], 1, 2, "value after reset");
    *outlim0GEN = ip[0];
    *triggerevent0GEN = ip[1];
    *resetValue0GEN = ip[2];
    *k0GEN = rp[0];
    *smax0GEN = upper;
    *smin0GEN = lower;
    rs[0] = ip[2] == 1 ? 0.0 : *output;
    rs[1] = *output;
    EndSubmodelChecks(&check);
}

void rin00_calc(int* inst, double* output, double* doutput, double* trigger, double* input, double* outlim0GEN,
                double* triggerevent0GEN, double* resetValue0GEN, double* k0GEN, double* smax0GEN,
                double* smin0GEN, double*, int*, double* rs, int* is, int* flag) {
    const bool accepted = *flag == kEvalAccepted;
    *doutput = *k0GEN * *input;
    if (accepted) rs[0] = *resetValue0GEN == 1.0 ? 0.0 : rs[1];

    const double event = *triggerevent0GEN;
    if (event == 1.0 || event == 2.0) {
        double x = event == 1.0 ? *trigger - 0.5 : 0.5 - *trigger;
        if (RisingZeroCrossing(&x, &is[0]) == 1) {
            *output = rs[0];
            *doutput = 0.0;
        }
    } else {
        // High level (3) or low level (any other code): held at the reset value while it lasts.
        double x = *trigger - 0.5;
        const int active = event == 3.0 ? 1 : -1;
        if (TrackSign(&x, &is[0]) == active) {
            *doutput = 0.0;
            if (accepted) {
                *output = rs[0];
                is[1] = 0;
            }
        }
    }

    if (*outlim0GEN != 2.0) return;
    const double upper = *smax0GEN;
    const double lower = *smin0GEN;
    if (accepted && !(upper > lower)) {
        PrintLimitFault(upper, lower);
        SubmodelFatalStop("RIN00", *inst);
        return;
    }
    const bool pushingUp = *output >= upper && *doutput > 0.0;
    const bool pushingDown = *output <= lower && *doutput < 0.0;
    if (accepted) {
        *output = std::clamp(*output, lower, upper);
        is[1] = pushingUp ? 1 : (pushingDown ? -1 : 0);
        if (is[1] != 0) *doutput = 0.0;
        return;
    }
    if (is[1] == 1) {
        *doutput = 0.0;
        Report(!pushingUp);
    } else if (is[1] == -1) {
        *doutput = 0.0;
        Report(!pushingDown);
    } else {
        Report(pushingUp || pushingDown);
    }
}
