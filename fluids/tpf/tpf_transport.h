// Transport properties of the two-phase library: viscosity, conductivity and its critical
// enhancement, extended corresponding states and surface tension, and the fluid-specific
// correlations. Until they are built (tpf_pending.cpp) every record lookup finds nothing
// and every slot function stops the run.
#pragma once

struct TpfFluid;
struct ViscosityModel;
struct ConductivityModel;
struct CriticalEnhancement;
struct EcsTransport;
struct SurfaceTensionRecord;

// Records (null where the table has none).
ViscosityModel* tpf_viscosity_model(int index);
ConductivityModel* tpf_conductivity_model(int index);
CriticalEnhancement* tpf_enhancement_record(int index);
CriticalEnhancement* tpf_enhancement_mixture_record(TpfFluid* fluid);
const SurfaceTensionRecord* tpf_surface_tension_record(int table, int entry);
void tpf_ecs_transport_by_set(EcsTransport** slot, int set, int* conductivityIndex, int* viscosityIndex);
void tpf_ecs_transport_default(EcsTransport** slot, int* conductivityIndex, int* viscosityIndex);
void tpf_viscosity_release(ViscosityModel* record);
void tpf_conductivity_release(ConductivityModel* record);
void tpf_enhancement_release(CriticalEnhancement* record);
// Releases the record and frees it.
void tpf_ecs_transport_release(EcsTransport* record);
// Copies a mixture's limits into its corresponding-states record (p_max [Pa], t_min, t_max [K],
// rho_max [mol/dm3]).
void tpf_ecs_transport_set_limits(EcsTransport* record, double p_max, double t_min, double t_max, double rho_max);
double tpf_surface_tension_at(const SurfaceTensionRecord* record, double T);

// Slot functions, (fluid, rho [kg/m3], T [K], ...).
double tpf_viscosity_general(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_ecs(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_ecs_mixture(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_helium(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_hydrogen(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_methanol(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_ethylene(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_water(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_conductivity_general(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_ecs(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_ecs_mixture(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_water(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_helium(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_xenon(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_ethylene(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_critical_enhancement(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_methane(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_ammonia(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_helium(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_r123(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_none(TpfFluid* fluid, double rho, double T, double viscosity);
