// Threshold switch: the value above when the input reaches the threshold, the value below
// otherwise. The switch position is discrete state (integer store 0), set at accepted
// points; a comparison that disagrees with it between them is reported.
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/system/message_path.h"
#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"

namespace {

// Equal values pass; the value below may not exceed the value above.
bool ValuesRefused(double below, double above) {
    if (!(below > above)) return false;
    VexFprintf(stderr, "\nOutput value when input below threshold must be ");
    VexFprintf(stderr, "less than \noutput value when input above threshold\n");
    return true;
}

}  // namespace

void sw00_init(int* inst, double* rp, int*, double* thold0GEN, double* vbelow0GEN, double* vabove0GEN) {
    SubmodelCheck check = BeginSubmodelChecks("SW00", inst);
    if (ValuesRefused(rp[1], rp[2])) RaiseSubmodelLevel(&check, kSubmodelFatal);
    *thold0GEN = rp[0];
    *vbelow0GEN = rp[1];
    *vabove0GEN = rp[2];
    EndSubmodelChecks(&check);
}

void sw00_calc(int* inst, double* out1, double* input, double* thold0GEN, double* vbelow0GEN, double* vabove0GEN,
               double*, int* is, int* flag) {
    const int above = *input >= *thold0GEN ? 1 : 0;
    if (*flag == kEvalAccepted) {
        if (ValuesRefused(*vbelow0GEN, *vabove0GEN)) {
            SubmodelFatalStop("SW00", *inst);
            return;
        }
        is[0] = above;
    } else {
        int changed = above != (is[0] == 1 ? 1 : 0) ? 1 : 0;
        ReportDiscontinuity(&changed);
    }
    *out1 = is[0] == 1 ? *vabove0GEN : *vbelow0GEN;
}
