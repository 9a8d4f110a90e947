// Parts of the two-phase library that are not built yet: the corresponding-states transport
// of mixtures. A function that is called anyway names itself and stops the run. Record lookups
// find nothing (null), and release hooks, which run at the end of a run, only free. Each later
// part replaces its part of this file.
#include <cstdio>

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_mixture.h"
#include "fluids/tpf/tpf_saturation.h"
#include "fluids/tpf/tpf_transport.h"
#include "runtime/global_system.h"
#include "runtime/message_path.h"
#include "runtime/vex_alloc.h"

namespace {

void NotBuilt(const char* name) {
    VexFprintf(stderr, "\nThe two-phase function %s is not part of this build\n", name);
    SystemExit(1);
}

}  // namespace

#define VEX_TPF_PENDING(name) \
    NotBuilt(#name);          \
    return {}

// ---- transport ----

CriticalEnhancement* tpf_enhancement_mixture_record(TpfFluid*) { return nullptr; }
double tpf_viscosity_ecs_mixture(TpfFluid*, double, double, double*) { VEX_TPF_PENDING(tpf_viscosity_ecs_mixture); }
double tpf_conductivity_ecs_mixture(TpfFluid*, double, double, double) {
    VEX_TPF_PENDING(tpf_conductivity_ecs_mixture);
}

