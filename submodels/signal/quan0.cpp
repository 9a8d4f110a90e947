// Quantizer: the input rounded to a whole number of resolution steps, halves away from 0.
// The level is discrete state: it changes only at accepted points, and a would-be change
// between them is reported so that the integrator locates it.
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/support/math_helpers.h"
#include "runtime/system/message_path.h"
#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"

namespace {

// A resolution that is not a positive number (0, negative, NaN) cannot quantize anything.
bool ResolutionRefused(double resolution) {
    if (resolution > 0.0) return false;
    VexFprintf(stderr, "Quantizing resolution (%g) must be strictly positive.", resolution);
    return true;
}

}  // namespace

void quan0_init(int* inst, double* rp, int*, double* resol0GEN) {
    SubmodelCheck check = BeginSubmodelChecks("QUAN0", inst);
    if (ResolutionRefused(rp[0])) RaiseSubmodelLevel(&check, kSubmodelFatal);
    *resol0GEN = rp[0];
    EndSubmodelChecks(&check);
}

void quan0_calc(int* inst, double* output, double* input, double* resol0GEN, double*, int* is, int* flag, double*) {
    // The linked resolution may be changed while running; it takes effect at accepted points.
    if (*flag == kEvalAccepted && ResolutionRefused(*resol0GEN)) {
        SubmodelFatalStop("QUAN0", *inst);
        return;
    }
    *output = Quantize(input, resol0GEN, is);
}
