// Helmholtz-energy model of the two-phase library: parameter sets, evaluation caches, the
// model record with its mapping, its residual properties and its two-phase functions.
// Until the model is built (tpf_pending.cpp) its table lookups find no rows and every
// function stops the run.
#pragma once
#include <cstdint>

struct TpfFluid;
struct SaturationCurves;
struct TpfValueCache;

// One row of the Helmholtz parameter table, evaluated once per run.
struct HelmholtzParameterSet {
    double t_crit;    // K
    double p_crit;    // kPa
    double rho_crit;  // mol/dm3
    double t_red;     // K
    double rho_red;   // mol/dm3
    double molar_mass;  // g/mol
    int32_t n_terms;
    int32_t n_extended;
    double term_n[50], term_t[50], term_d[50], term_e[50];
    double ext_n[10], ext_t[10], ext_d[10], ext_e[10], ext_f[10], ext_eta[10], ext_beta[10], ext_gamma[10],
        ext_eps[10];
    int32_t specialised;
};

struct TpfHelmholtzCache {
    int32_t set_row;
    TpfValueCache* slots[25];
};

struct TpfEcsShapeFactors {
    int32_t h_position;
    double coef[9];
    double density_scale;
    double t_red_ref;
};

struct TpfHelmholtzModel {
    HelmholtzParameterSet* params;
    TpfEcsShapeFactors* ecs;
    SaturationCurves* saturation;
    TpfHelmholtzCache* cache;
    int32_t mapping;     // 1 direct, 2 scaled, 4 extended corresponding states
    double r_spec;       // J/(kg K)
    double inv_rho_red;  // m3/kg
};

// Table rows (null where the table has no row).
const double* tpf_helm_table_row(int row);
const double* tpf_ecs_table_row(int row);

// Records.
HelmholtzParameterSet* tpf_helm_parameters(int row, double* t_min, double* t_max, double* p_max, double* rho_max,
                                           double* R, double* omega);
void tpf_helm_parameters_release(HelmholtzParameterSet* set);
TpfEcsShapeFactors* tpf_ecs_shape_factors(int row, double rho_red, double t_red, double* molar_mass, double* t_crit,
                                          double* p_crit, double* rho_crit, double* t_min, double* t_max,
                                          double* p_max, double* rho_max);
void tpf_ecs_release(TpfEcsShapeFactors* record);
TpfHelmholtzModel* tpf_helm_model_new();
void tpf_helm_model_free(TpfHelmholtzModel* model);
void tpf_helmholtz_build_saturation(TpfHelmholtzModel* model, double omega, double t_min);
void tpf_pseudo_pure_curves(int code, SaturationCurves* curves);

// Residual properties, (model, rho [kg/m3], T [K]).
double tpf_helm_pressure(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_dpdt(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_dpdv(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_d2pdv2(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_tdpdt_minus_p(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_residual_helmholtz(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_residual_entropy(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_residual_energy(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_residual_cv(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_density_helmholtz(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_temperature_pd(TpfHelmholtzModel* model, double p, double rho, double T0, int* iterations);

// Two-phase functions and solvers, (fluid, ...).
void tpf_helm_split_t(TpfFluid* fluid, double T, double rho, double* rho_vapor, double* rho_liquid, double* p);
void tpf_helm_saturation_x_t(TpfFluid* fluid, double T, double x, double* rho_vapor, double* rho_liquid, double* p);
void tpf_helm_saturation_t_refined(TpfFluid* fluid, double T, double* rho_vapor, double* rho_liquid, double* p);
void tpf_helm_saturation_p(TpfFluid* fluid, double p, double* rho_vapor, double* rho_liquid, double* T);
void tpf_helm_saturation_p_rho(TpfFluid* fluid, double p, double rho, double* rho_vapor, double* rho_liquid,
                               double* T);
void tpf_helm_saturation_p_h(TpfFluid* fluid, double p, double h, double* rho_vapor, double* rho_liquid, double* T);
double tpf_helm_two_phase_dpdt(TpfFluid* fluid, double rho, double T);
double tpf_helm_pressure_vt(TpfFluid* fluid, double rho, double T, double* p_sat);
double tpf_helm_volume_pt_side(TpfFluid* fluid, double p, double T, double v_start, int* side, int* crossed);
double tpf_helm_temperature_pv(TpfFluid* fluid, double p, double rho, double T_start, int use_start, int* iterations);
// Specific volume from (p, T) of Helmholtz and mixture fluids.
double tpf_density_pt(TpfFluid* fluid, double p, double T, int* iterations);
