// Helmholtz-energy model of the two-phase library: the built-in equations, their per-run
// parameter sets and evaluation caches (residual alpha_r(delta, tau) and its derivatives up to
// third order), the model record with its mapping from (rho, T) to (delta, tau), its residual
// properties, and its two-phase functions and state solvers.
// Units at the model's edge: rho kg/m3, T K, p Pa, per-kg energies and entropies.
#pragma once
#include <cstdint>

struct TpfFluid;
struct SaturationCurves;
struct TpfValueCache;

// The built-in equations: rows of 295 reals, 0-58 filled (row 37 holds no data), 59-68 empty.
constexpr int kHelmholtzRows = 69;
constexpr int kHelmholtzWords = 295;
extern const double HelmholtzParameterTable[kHelmholtzRows][kHelmholtzWords];
// Shape factors of extended corresponding states: one row of 33 reals.
constexpr int kEcsRows = 1;
constexpr int kEcsWords = 33;
extern const double EcsShapeFactorTable[kEcsRows][kEcsWords];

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

// Slots 1-25 of the cache (index 0-24): per-term quantities and the ten sums, each valid for
// the keys it holds.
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

enum TpfHelmholtzMapping : int32_t {
    kTpfMappingDirect = 1,
    kTpfMappingScaled = 2,
    kTpfMappingEcs = 4,
};

// Table rows (null where the table holds no equation or shape factors).
const double* tpf_helm_table_row(int row);
const double* tpf_ecs_table_row(int row);

// ---- residual terms and caches ----

HelmholtzParameterSet* tpf_helm_parameters(int row, double* t_min, double* t_max, double* p_max, double* rho_max,
                                           double* R, double* omega);
// Fills a record from a table row (also for rows that are not held by the run).
void tpf_helm_parameters_fill(HelmholtzParameterSet* set, const double* row);
void tpf_helm_parameters_release(HelmholtzParameterSet* set);
TpfHelmholtzCache* InitGlobalTPFHelm1();
void tpf_helm_cache_free(TpfHelmholtzCache* cache);

double tpf_helm_alphar(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);
double tpf_helm_alphar_d(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);
double tpf_helm_alphar_t(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);
double tpf_helm_alphar_dd(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);
double tpf_helm_alphar_tt(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);
double tpf_helm_alphar_dt(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);
double tpf_helm_alphar_ddd(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);
double tpf_helm_alphar_ttt(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);
double tpf_helm_alphar_dtt(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);
double tpf_helm_alphar_ddt(HelmholtzParameterSet* set, TpfHelmholtzCache* cache, double delta, double tau);

// Per-term layer of the ten functions above.
void tpf_helm_term_values(double delta, double tau, HelmholtzParameterSet* set, TpfHelmholtzCache* cache);
void tpf_helm_term_dlnd(double delta, HelmholtzParameterSet* set, TpfHelmholtzCache* cache);
void tpf_helm_term_d2lnd(double delta, HelmholtzParameterSet* set, TpfHelmholtzCache* cache);
void tpf_helm_gauss_values(double delta, double tau, HelmholtzParameterSet* set, TpfValueCache* slot);
void tpf_helm_gauss_dlnd(double delta, HelmholtzParameterSet* set, TpfValueCache* slot, double* key);
void tpf_helm_gauss_d2lnd(double delta, HelmholtzParameterSet* set, TpfValueCache* slot, double* key);
void tpf_helm_gauss_dlnt(double tau, HelmholtzParameterSet* set, TpfValueCache* slot, double* key);
void tpf_helm_gauss_d2lnt(double tau, HelmholtzParameterSet* set, TpfValueCache* slot, double* key);

// ---- model, mappings and residual properties ----

TpfHelmholtzModel* tpf_helm_model_new();
void tpf_helm_model_free(TpfHelmholtzModel* model);
TpfEcsShapeFactors* tpf_ecs_shape_factors(int row, double rho_red, double t_red, double* molar_mass, double* t_crit,
                                          double* p_crit, double* rho_crit, double* t_min, double* t_max,
                                          double* p_max, double* rho_max);
// Fills a record from a shape-factor row (also for rows that are not held by the run).
void tpf_ecs_fill(TpfEcsShapeFactors* record, const double* row, double rho_red, double t_red);
void tpf_ecs_release(TpfEcsShapeFactors* record);
double* InitGlobalTPFECS();

// delta, tau and their derivatives of the extended-corresponding-states mapping at (rho, T).
struct TpfEcsMapping {
    double delta, delta_rho, delta_t, delta_tt, delta_rhot;
    double tau, tau_rho, tau_t, tau_tt, tau_rhot;
};
TpfEcsMapping tpf_ecs_map(const TpfEcsShapeFactors* ecs, double rho, double T);

// Mapped residual Helmholtz energy and its derivatives, (model, rho [kg/m3], T [K]).
double tpf_helm_map_ar(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_map_minus_sr(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_map_dar_drho(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_map_d2ar_dt2(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_map_d2ar_drho2(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_map_d2ar_drhodt(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_map_d3ar_drho3(TpfHelmholtzModel* model, double rho, double T);

// Residual properties, (model, rho [kg/m3], T [K]).
double tpf_helm_pressure(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_dpdt(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_dpdv(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_d2pdv2(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_tdpdt_minus_p(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_residual_helmholtz(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_residual_entropy(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_residual_energy(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_enthalpy_departure(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_residual_cv(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_density_helmholtz(TpfHelmholtzModel* model, double rho, double T);
double tpf_helm_residual_gibbs(TpfHelmholtzModel* model, double rho, double T);
// Temperature at (p [Pa], rho) by Newton from T0: steps within +-T/2, at most 21, 1e-13.
double tpf_helm_temperature_pd(TpfHelmholtzModel* model, double p, double rho, double T0, int* iterations);

// ---- two-phase functions and solvers, (fluid, ...); rho'' vapour, rho' liquid ----
// A liquid density of -1 marks a state above the top of the curves.

void tpf_helm_split_t(TpfFluid* fluid, double T, double rho, double* rho_vapor, double* rho_liquid, double* p);
void tpf_helm_saturation_rho_t(TpfFluid* fluid, double T, double rho, double* rho_vapor, double* rho_liquid,
                               double* p);
void tpf_helm_saturation_x_t(TpfFluid* fluid, double T, double x, double* rho_vapor, double* rho_liquid, double* p);
void tpf_helm_saturation_t_refined(TpfFluid* fluid, double T, double* rho_vapor, double* rho_liquid, double* p);
void tpf_helm_saturation_p(TpfFluid* fluid, double p, double* rho_vapor, double* rho_liquid, double* T);
void tpf_helm_saturation_p_rho(TpfFluid* fluid, double p, double rho, double* rho_vapor, double* rho_liquid,
                               double* T);
void tpf_helm_saturation_p_x(TpfFluid* fluid, double p, double x, double* rho_vapor, double* rho_liquid, double* T);
void tpf_helm_saturation_p_h(TpfFluid* fluid, double p, double h, double* rho_vapor, double* rho_liquid, double* T);
double tpf_helm_two_phase_dpdv(TpfFluid* fluid, double rho, double T);
double tpf_helm_two_phase_dpdt(TpfFluid* fluid, double rho, double T);
double tpf_helm_two_phase_cv_residual(TpfFluid* fluid, double rho, double T);
double tpf_helm_pressure_vt(TpfFluid* fluid, double rho, double T, double* p_sat);
// Density solver with phase memory: side -1 none, 0 liquid, 1 vapour; v_start > 0 starts there.
double tpf_helm_volume_pt_side(TpfFluid* fluid, double p, double T, double v_start, int* side, int* crossed);
double tpf_helm_temperature_pv(TpfFluid* fluid, double p, double rho, double T_start, int use_start, int* iterations);
// Specific volume from (p, T) of Helmholtz and mixture fluids.
double tpf_density_pt(TpfFluid* fluid, double p, double T, int* iterations);
