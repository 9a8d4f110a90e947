// Peng-Robinson model of the two-phase library: the cubic equation with the Soave temperature
// function and a constant volume translation, per unit mass. rho [kg/m3], v [m3/kg], T [K],
// p [Pa], energies [J/kg], entropies and heat capacities [J/(kg K)].
#pragma once

struct PureSaturationCurves;

constexpr int kPrSetRows = 23;
constexpr int kPrSetWords = 11;
// Columns: t_min [K], t_max [K], p_max [kPa], rho_max [mol/dm3], M [g/mol], omega, Tc [K],
// pc [kPa], rhoc [mol/dm3], R [J/(mol K)], volume translation [m3/kmol]. Sets 0 to 12.
extern const double PrParameterSet[kPrSetRows][kPrSetWords];

struct PrParameters {
    double molar_mass_g;
    double specific_gas_constant;
    double a;             // Pa m6/kg2
    double b;             // m3/kg
    double volume_shift;  // m3/kg
    double kappa;
    double inv_t_crit;  // 1/K
};

// Owned by the fluid: the shared parameters and the fluid's own saturation line.
struct PrModel {
    PrParameters* params;
    PureSaturationCurves* saturation;
};

// Model functions, (rho, T).
double pr_pressure(PrParameters* record, double rho, double T);
double pr_dpdt(PrParameters* record, double rho, double T);
double pr_dpdv(PrParameters* record, double rho, double T);
double pr_d2pdv2(PrParameters* record, double rho, double T);
double pr_internal_pressure(PrParameters* record, double rho, double T);
double pr_residual_energy(PrParameters* record, double rho, double T);
double pr_residual_helmholtz(PrParameters* record, double rho, double T);
double pr_residual_entropy(PrParameters* record, double rho, double T);
double pr_residual_cv(PrParameters* record, double rho, double T);
double pr_volume_potential(PrParameters* record, double rho, double T);
double pr_energy_plus_pv(PrParameters* record, double rho, double T);
double pr_constants(double R, double Tc, double pc, double omega, double* a, double* b, double* kappa);

// Saturation functions.
void pr_saturation_at_t(PrModel* model, double T, double v, double* v_vapor, double* v_liquid, double* p);
void pr_saturation_split(PrModel* model, double T, double v, double* v_vapor, double* v_liquid, double* p, double* x);
void pr_saturation_refined(PrModel* model, double T, double* v_vapor, double* v_liquid, double* p);
double pr_saturation_at_p(PrModel* model, double p, double* v_vapor, double* v_liquid, double* T_sat);
double pr_saturation_densities_at_p(PrModel* model, double p, double* rho_vapor, double* rho_liquid, double* T_sat);
void pr_saturation_volumes_at_p(PrModel* model, double p, double* v_vapor, double* v_liquid, double* T_sat);

// Solvers.
double pr_pressure_vt(PrModel* model, double v, double T, double* p_sat);
void pr_cubic_roots(PrModel* model, double p, double T, double* rho_1, double* rho_2, double* rho_3);
double pr_volume_pt(PrModel* model, double p, double T, int* iterations);
// Phase memory as the other models' density solvers: *side -1 none (never changed), 0 liquid,
// 1 vapour; a guess > 0 (a specific volume) starts there and leaves the side alone.
double pr_volume_pt_tracked(PrModel* model, double p, double T, double guess, int* side, int* crossed);
double pr_temperature_pv(PrModel* model, double p, double rho, double T_guess, int use_guess, int* iterations);
double pr_temperature_pv_single(PrModel* model, double p, double rho, double T_start, int* iterations);

// Construction.
PrParameters* pr_load_set(int set, double* Tc, double* pc, double* rhoc, double* t_min, double* t_max, double* p_max,
                          double* rho_max, double* R, double* omega);
PrModel* pr_new_model();
void pr_free_model(PrModel* model);
// Release hook of a cached parameter record (it owns nothing).
void pr_parameters_release(PrParameters* record);
