// Properties of registered two-phase fluids by 1-based fluid index (every argument by
// address, the fluid index last), and the per-kind functions stored in the property slots of
// a fluid record. v [m3/kg], rho [kg/m3], T [K], p [Pa], u, h, a, g [J/kg], s, cv, cp
// [J/(kg K)], viscosity [Pa s], conductivity [W/(m K)].
//
// An index that is not that of a registered fluid prints
// "\nInvalid two-phase fluid index %d (%d registered)\n" and gives 0 and zero outputs; a
// transport correlation or surface-tension record that the fluid lacks prints
// "\nTwo-phase fluid %s has no %s correlation\n" once per fluid and property and gives 0.
#pragma once

struct TpfFluid;

// Slots.
// Stores the pressure, dpdv, dpdt, internal_pressure, cv, cv_direct and saturation_split
// handlers of a model kind (1, 3, 5 or 6).
void tpf_set_model_slots(TpfFluid* fluid, int kind);
double tpf_cp_slot(TpfFluid* fluid, double rho, double T);
double tpf_cv_slot_mbwr(TpfFluid* fluid, double rho, double T);
double tpf_cv_slot_helmholtz(TpfFluid* fluid, double rho, double T);
double tpf_cv_slot_pr(TpfFluid* fluid, double rho, double T);
double tpf_cv_slot_mixture(TpfFluid* fluid, double rho, double T);

// By specific volume.
double tpf_pressure_(double* v, double* T, int* fluidIndex);
double tpf_dpdv_(double* v, double* T, int* fluidIndex);
double tpf_dpdrho_(double* v, double* T, int* fluidIndex);
double tpf_dpdt_(double* v, double* T, int* fluidIndex);
double tpf_internal_pressure_(double* v, double* T, int* fluidIndex);
double tpf_cv_model_(double* v, double* T, int* fluidIndex);
double tpf_energy_(double* v, double* T, int* fluidIndex);
double tpf_enthalpy_(double* v, double* T, int* fluidIndex);
double tpf_entropy_(double* v, double* T, int* fluidIndex);
double tpf_helmholtz_energy_(double* v, double* T, int* fluidIndex);
double tpf_gibbs_energy_(double* v, double* T, int* fluidIndex);
double tpf_cv_(double* v, double* T, int* fluidIndex);
double tpf_cp_(double* v, double* T, int* fluidIndex);
double tpf_speed_of_sound_(double* v, double* T, int* fluidIndex);
double tpf_viscosity_(double* p, double* v, double* T, double* y, int* fluidIndex);
double tpf_kinematic_viscosity_(double* p, double* v, double* T, double* y, int* fluidIndex);
double tpf_conductivity_(double* p, double* v, double* T, double* y, int* fluidIndex);
double tpf_volume_pt_(double* p, double* T, int* side, int* crossed, int* fluidIndex);
double tpf_pressure_dome_(double* p_sat, double* v, double* T, int* fluidIndex);
double tpf_phase_cp_(double* x, double* T, double* v_a, double* v_b, double* cp_a, double* cp_b, int* fluidIndex);

// By density.
double tpf_pressure_rt_(double* rho, double* T, int* fluidIndex);
double tpf_dpdv_rt_(double* rho, double* T, int* fluidIndex);
double tpf_dpdt_rt_(double* rho, double* T, int* fluidIndex);
double tpf_internal_pressure_rt_(double* rho, double* T, int* fluidIndex);
double tpf_cv_rt_(double* rho, double* T, int* fluidIndex);
double tpf_d2pdv2_rt_(double* rho, double* T, int* fluidIndex);
double tpf_dpdrho_rt_(double* rho, double* T, int* fluidIndex);
double tpf_d2pdrho2_rt_(double* rho, double* T, int* fluidIndex);
double tpf_energy_rt_(double* rho, double* T, int* fluidIndex);
double tpf_enthalpy_rt_(double* rho, double* T, int* fluidIndex);
double tpf_entropy_rt_(double* rho, double* T, int* fluidIndex);
double tpf_gibbs_energy_rt_(double* rho, double* T, int* fluidIndex);

// On the fluid record.
double tpf_density_helmholtz_rt(TpfFluid* fluid, double rho, double T);
double tpf_reduced_residual_helmholtz(TpfFluid* fluid, double rho, double T);
double tpf_compressibility(TpfFluid* fluid, double rho, double T);
double tpf_viscosity_additive(TpfFluid* fluid, double* rho, double* T, double* w, int* phase);
void tpf_phase_viscosities(TpfFluid* fluid, double* rho_vapor, double* rho_liquid, double* T, double* w,
                           double* mu_vapor, double* mu_liquid);
double tpf_surface_tension(TpfFluid* fluid, double T);
void tpf_two_phase_split_p(TpfFluid* fluid, double* p, double* rho, double* rho_vapor, double* rho_liquid, double* T,
                           double* x);
void tpf_saturation_ph(TpfFluid* fluid, double* p, double* h, double* rho_vapor, double* rho_liquid, double* T);
double tpf_temperature_prho_single(TpfFluid* fluid, double* p, double* rho, double* T0);

// Saturation, two-phase states and constants.
double tpf_saturation_p_densities_(double* p, double* rho_vapor, double* rho_liquid, double* T_sat, int* fluidIndex);
double tpf_saturation_p_volumes_(double* p, double* v_vapor, double* v_liquid, double* T_sat, int* fluidIndex);
void tpf_saturation_tx_(double* T, double* x, double* rho_vapor, double* rho_liquid, double* p, int* fluidIndex);
void tpf_saturation_t_densities_(double* T, double* rho_vapor, double* rho_liquid, double* p, int* fluidIndex);
void tpf_saturation_t_volumes_(double* T, double* v_vapor, double* v_liquid, double* p, int* fluidIndex);
double tpf_saturated_energies_(double* T, double* rho_vapor, double* rho_liquid, double* u_vapor, double* u_liquid,
                               int* fluidIndex);
double tpf_saturated_enthalpies_(double* T, double* x, double* h_vapor, double* h_liquid, int* fluidIndex);
double tpf_density_px_(double* p, double* x, double* rho, double* T, int* flag, int* fluidIndex);
double tpf_enthalpy_tx_(double* T, double* x, double* y, int* fluidIndex);
double tpf_temperature_prho_(double* p, double* rho, double* T0, int* startMode, int* flag, int* fluidIndex);
double tpf_volume_pt_plain_(double* p, double* T, int* out, int* fluidIndex);
double tpf_surface_tension_(double* x, double* T, int* fluidIndex);
void tpf_phase_viscosities_(double* x, double* T, double* v_vapor, double* v_liquid, double* mu_vapor,
                            double* mu_liquid, int* fluidIndex);
double tpf_phase_kinematic_viscosities_(double* x, double* T, double* v_vapor, double* v_liquid, double* nu_vapor,
                                        double* nu_liquid, int* fluidIndex);
void tpf_phase_conductivities_(double* x, double* T, double* v_a, double* v_b, double* k_a, double* k_b,
                               int* fluidIndex);
void tpf_molar_mass_(double* molarMass, int* fluidIndex);
void tpf_critical_state_(double* p_crit, double* v_crit, double* T_crit, int* fluidIndex);
void tpf_triple_point_(double* p_triple, double* v_liquid, double* T_triple, int* fluidIndex);
void tpf_limits_(double* p_max, double* v_min, double* T_max, int* fluidIndex);
void tpf_limits_density_(double* p_max, double* rho_max, double* T_max, double* T_min, int* fluidIndex);
