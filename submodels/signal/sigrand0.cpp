// Random signal: a new draw of its own reproducible sequence at every sample time, held in
// between. The sample times are time events, so the integrator steps onto each of them.
//
// Real parameters: [0] low, [1] high (uniform law), [2] mean, [3] variance (Gaussian law),
// [4] sample time. Integer parameters: [0] sequence law (1 uniform, 2 Gaussian), [1] seed.
// Real store: [0] the next sample time. Integer store: [0] the generator's handle.
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "submodels/signal/signal.h"
#include "submodels/submodel_checks.h"
#include "tables/random/random.h"

namespace {

const char kName[] = "SIGRAND0";

}  // namespace

void sigrand0_init(int* inst, double* rp, int* ip, double*, int* is) {
    SubmodelCheck check = BeginSubmodelChecks(kName, inst);
    if (rp[4] <= 0.0) {
        VexFprintf(stderr, "\nThe sample time must be strictly positive.\n");
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    if (ip[0] == kRandomGaussian && rp[3] < 0.0) {
        VexFprintf(stderr, "\nThe variance must be positive.\n");
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    is[0] = InitRandStructure(&ip[1], &ip[0], &rp[0], &rp[1], &rp[2], &rp[3]);
    if (is[0] < 0) {
        VexFprintf(stderr, "\nUnable to initialize pseudo-random sequence.\n");
        RaiseSubmodelLevel(&check, kSubmodelFatal);
    }
    CheckIntRange(&check, ip[0], 1, 2, "sequence law");
    CheckIntRange(&check, ip[1], 0, 10000, "seed");
    EndSubmodelChecks(&check);
}

void sigrand0_calc(int*, double* random, double* rp, int*, double* rs, int* is, int* flag, double* t) {
    // A failed draw has printed its reason and leaves the held value.
    if (IsFirstCall() != 0) {
        vexrandeval(&is[0], random);
        rs[0] = *t + rp[4];
    } else if (*flag == kEvalAccepted && *t >= rs[0]) {
        vexrandeval(&is[0], random);
        rs[0] += rp[4];
    }
    SetTimeDiscon(&rs[0]);
}
