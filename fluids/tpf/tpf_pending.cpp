// Parts of the two-phase library that are not built yet: the corresponding-states transport
// correlations and the mixtures. A function that is called anyway names itself and stops the run.
// Record lookups find nothing (null), and release hooks, which run at the end of a run, only free.
// Each later part replaces its part of this file.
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
void tpf_ecs_transport_by_set(EcsTransport**, int, int* conductivityIndex, int* viscosityIndex) {
    *conductivityIndex = *viscosityIndex = -1;
}
void tpf_ecs_transport_default(EcsTransport**, int* conductivityIndex, int* viscosityIndex) {
    *conductivityIndex = *viscosityIndex = -1;
}
void tpf_ecs_transport_release(EcsTransport* record) { VexFree(record); }
void tpf_ecs_transport_set_limits(EcsTransport*, double, double, double, double) {
    NotBuilt("tpf_ecs_transport_set_limits");
}
double tpf_viscosity_ecs(TpfFluid*, double, double, double*) { VEX_TPF_PENDING(tpf_viscosity_ecs); }
double tpf_viscosity_ecs_mixture(TpfFluid*, double, double, double*) { VEX_TPF_PENDING(tpf_viscosity_ecs_mixture); }
double tpf_conductivity_ecs(TpfFluid*, double, double, double) { VEX_TPF_PENDING(tpf_conductivity_ecs); }
double tpf_conductivity_ecs_mixture(TpfFluid*, double, double, double) {
    VEX_TPF_PENDING(tpf_conductivity_ecs_mixture);
}

// ---- mixtures ----

TpfMixtureModel* tpf_mix_build(TpfFluid*) {
    VexFprintf(stderr, "\nThe two-phase function %s is not part of this build\n", "tpf_mix_build");
    return nullptr;
}
void tpf_mix_release(TpfMixtureModel*) {}
TpfDepartureCache* tpf_departure_cache_new() { VEX_TPF_PENDING(tpf_departure_cache_new); }
void tpf_departure_cache_free(TpfDepartureCache* cache) { VexFree(cache); }
double tpf_mix_reducing_temperature(TpfFluid*, double*) { VEX_TPF_PENDING(tpf_mix_reducing_temperature); }
double tpf_mix_reducing_volume(TpfFluid*, double*) { VEX_TPF_PENDING(tpf_mix_reducing_volume); }
void tpf_mix_mole_fractions(TpfFluid*, double*) { NotBuilt("tpf_mix_mole_fractions"); }
double tpf_mix_molar_mass(TpfFluid*, double*) { VEX_TPF_PENDING(tpf_mix_molar_mass); }
void tpf_mix_critical_estimate(TpfFluid*, double*, double*, double*) { NotBuilt("tpf_mix_critical_estimate"); }
int tpf_mixture_saturation_build(TpfFluid*) { VEX_TPF_PENDING(tpf_mixture_saturation_build); }
double tpf_mix_pressure(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_pressure); }
double tpf_mix_dpdt(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_dpdt); }
double tpf_mix_dpdv(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_dpdv); }
double tpf_mix_d2pdv2(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_d2pdv2); }
double tpf_mix_tdpdt_minus_p(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_tdpdt_minus_p); }
double tpf_mix_residual_energy(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_residual_energy); }
double tpf_mix_residual_entropy(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_residual_entropy); }
double tpf_mix_residual_cv(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_residual_cv); }
double tpf_mix_residual_helmholtz(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_residual_helmholtz); }
double tpf_mix_density_helmholtz(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_density_helmholtz); }
double tpf_mix_two_phase_dpdt(TpfFluid*, double, double) { VEX_TPF_PENDING(tpf_mix_two_phase_dpdt); }
double tpf_mix_pressure_two_phase(TpfFluid*, double, double, double*) { VEX_TPF_PENDING(tpf_mix_pressure_two_phase); }
void tpf_mix_split_ph(TpfFluid*, double, double, double*, double*, double*) { NotBuilt("tpf_mix_split_ph"); }
double tpf_mix_temperature_pd(TpfFluid*, double, double, double, int*) { VEX_TPF_PENDING(tpf_mix_temperature_pd); }
double tpf_mix_temperature_pv(TpfFluid*, double, double, double, int, int*) {
    VEX_TPF_PENDING(tpf_mix_temperature_pv);
}
double tpf_mix_volume_pt_side(TpfFluid*, double, double, double, int*, int*) {
    VEX_TPF_PENDING(tpf_mix_volume_pt_side);
}

