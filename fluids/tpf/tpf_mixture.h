// Multi-fluid mixtures of the two-phase library: the mixture record, reducing and departure
// functions, mixture properties, solvers and the phase envelope. Until they are built
// (tpf_pending.cpp) no mixture record can be made and every function stops the run.
#pragma once
#include <cstdint>

struct TpfFluid;
struct SaturationCurves;
struct TpfDepartureSet;
struct TpfDepartureCache;

struct TpfMixtureModel {
    int32_t orientation[5][5];
    SaturationCurves* saturation;
    double t_red;              // K
    double rho_red;            // mol/dm3
    double density_factor;     // v_r / M, m3/kg
    TpfDepartureSet* departure[5][5];
    double gamma_t[5][5], beta_t[5][5], gamma_v[5][5], beta_v[5][5], weight[5][5];
    double v_c[5][5], t_c[5][5], f_t[5][5], f_v[5][5];
    double c_t[6][5][5], c_v[6][5][5];
    double transport[7][5][5];
    TpfDepartureCache* departure_by_set[23];
    TpfDepartureCache* departure_by_pair[5][5];
    int32_t surface_tension_spline;
};

TpfMixtureModel* tpf_mix_build(TpfFluid* mixture);
void tpf_mix_release(TpfMixtureModel* model);
TpfDepartureCache* tpf_departure_cache_new();
void tpf_departure_cache_free(TpfDepartureCache* cache);
double tpf_mix_reducing_temperature(TpfFluid* mixture, double* x);
double tpf_mix_reducing_volume(TpfFluid* mixture, double* x);
void tpf_mix_mole_fractions(TpfFluid* mixture, double* massFractions);
double tpf_mix_molar_mass(TpfFluid* mixture, double* x);
void tpf_mix_critical_estimate(TpfFluid* mixture, double* x, double* t_crit, double* rho_crit);
int tpf_mixture_saturation_build(TpfFluid* mixture);

// Properties, (fluid, rho [kg/m3], T [K]).
double tpf_mix_pressure(TpfFluid* fluid, double rho, double T);
double tpf_mix_dpdt(TpfFluid* fluid, double rho, double T);
double tpf_mix_dpdv(TpfFluid* fluid, double rho, double T);
double tpf_mix_d2pdv2(TpfFluid* fluid, double rho, double T);
double tpf_mix_tdpdt_minus_p(TpfFluid* fluid, double rho, double T);
double tpf_mix_residual_energy(TpfFluid* fluid, double rho, double T);
double tpf_mix_residual_entropy(TpfFluid* fluid, double rho, double T);
double tpf_mix_residual_cv(TpfFluid* fluid, double rho, double T);
double tpf_mix_residual_helmholtz(TpfFluid* fluid, double rho, double T);
double tpf_mix_density_helmholtz(TpfFluid* fluid, double rho, double T);

// Two-phase functions and solvers.
double tpf_mix_two_phase_dpdt(TpfFluid* fluid, double rho, double T);
double tpf_mix_pressure_two_phase(TpfFluid* fluid, double T, double rho, double* p_sat);
void tpf_mix_split_ph(TpfFluid* fluid, double p, double h, double* rho_vapor, double* rho_liquid, double* T);
double tpf_mix_temperature_pd(TpfFluid* fluid, double p, double rho, double T, int* steps);
double tpf_mix_temperature_pv(TpfFluid* fluid, double p, double rho, double T, int use_start, int* steps);
double tpf_mix_volume_pt_side(TpfFluid* fluid, double p, double T, double v_start, int* side, int* crossed);
