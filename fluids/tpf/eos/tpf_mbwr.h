// 32-term modified Benedict-Webb-Rubin model of the two-phase library (model kind 1): the
// built-in parameter sets, their per-run coefficient records, single-phase properties, the
// temperature and density solvers and the two-phase functions over the fluid's saturation line.
// Inside the equation rho is in mol/dm3 and p in bar; at its edge rho_m kg/m3 (v = 1/rho_m
// m3/kg), T K, p Pa and per-kg energies (a molar energy in dm3 bar/mol times 1e5/M).
#pragma once

struct PureSaturationCurves;

// Rows of 43 doubles: 0 T_min, 1 T_max, 2 p_max [kPa], 3 rho_max, 4 M, 5 T_c, 6 p_c [kPa],
// 7 rho_c, 8 rho_gamma, 9 R, 10 acentric factor, 11-42 b1 to b32; 0-13 filled.
constexpr int kTpfMbwrRows = 24;
constexpr int kTpfMbwrWords = 43;
extern const double TpfMbwrTable[kTpfMbwrRows][kTpfMbwrWords];

struct TpfMbwrCoefficients {
    double molar_mass;             // g/mol
    double gas_constant;           // J/(mol K), the row's own
    double specific_gas_constant;  // 1000 R / M, J/(kg K)
    double b[32];                  // b1 .. b32
    double inv_gamma;              // rho_gamma^2
    double minus_gamma;            // -1/rho_gamma^2
};

struct TpfMbwrModel {
    TpfMbwrCoefficients* coefficients;
    PureSaturationCurves* saturation;
};

// The functions of temperature of the equation, evaluated once for one T.
struct TpfMbwrTemperatureTerms {
    double g1, g2, g3, g4, g5, g6;
    double a9, a8, a7, a6, a5, a4, a3, a2, a1;
};

// The row, or null where the table holds no set.
const double* tpf_mbwr_table_row(int row);
TpfMbwrCoefficients* tpf_mbwr_load(int row, double* t_crit, double* p_crit, double* rho_crit, double* t_min,
                                   double* t_max, double* p_max, double* rho_max, double* R, double* omega);
void tpf_mbwr_coefficients_release(TpfMbwrCoefficients* record);
// Fills a record from a table row (also for rows that are not held by the run).
void tpf_mbwr_coefficients_fill(TpfMbwrCoefficients* c, const double* row);
TpfMbwrModel* tpf_mbwr_model_new();
void tpf_mbwr_model_free(TpfMbwrModel* model);

// (coefficients, rho_m [kg/m3], T [K]).
double tpf_mbwr_pressure(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_pressure_e(TpfMbwrCoefficients* c, double rho, double T, double E);
double tpf_mbwr_dpdt(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_dpdt_e(TpfMbwrCoefficients* c, double rho, double T, double E);
double tpf_mbwr_dpdv(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_d2pdv2(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_tdpdt_minus_p(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_residual_energy(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_residual_entropy(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_residual_cv(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_density_helmholtz(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_residual_helmholtz(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_temperature_pd(TpfMbwrCoefficients* c, double p, double rho, double T, int* steps);

// At a fixed temperature: molar rho [mol/dm3] and F = exp(-gamma rho^2)/T^2.
TpfMbwrTemperatureTerms tpf_mbwr_temperature_terms(const TpfMbwrCoefficients* c, double T);
double tpf_mbwr_terms_pressure(const TpfMbwrTemperatureTerms* t, double rho, double F);
double tpf_mbwr_terms_dpdv(const TpfMbwrTemperatureTerms* t, double rho, double F, double M, double gamma);
double tpf_mbwr_terms_d2pdv2(const TpfMbwrTemperatureTerms* t, double rho, double F, double M, double gamma);
double tpf_mbwr_terms_helmholtz(const TpfMbwrTemperatureTerms* t, double rho, double F, double M, double gamma);

// Solvers and two-phase functions on the fluid's model.
double tpf_mbwr_temperature_pv(TpfMbwrModel* model, double p, double rho, double T, int use_start, int* steps);
double tpf_mbwr_volume_pt_side(TpfMbwrModel* model, double p, double T, double v_start, int* side, int* crossed);
double tpf_mbwr_volume_pt(TpfMbwrModel* model, double p, double T, int* steps);
void tpf_mbwr_saturation_t(TpfMbwrModel* model, double T, double* v_vapor, double* v_liquid, double* p_sat);
void tpf_mbwr_saturation_p(TpfMbwrModel* model, double p, double* v_vapor, double* v_liquid, double* T_sat);
double tpf_mbwr_saturation_p_slope(TpfMbwrModel* model, double p, double* v_vapor, double* v_liquid, double* T_sat);
double tpf_mbwr_saturation_p_density(TpfMbwrModel* model, double p, double* rho_vapor, double* rho_liquid,
                                     double* T_sat);
double tpf_mbwr_pressure_vt(TpfMbwrModel* model, double v, double T, double* p_sat);
void tpf_mbwr_split_t(TpfMbwrModel* model, double T, double v, double* v_vapor, double* v_liquid, double* p,
                      double* x);
void tpf_mbwr_saturation_t_refined(TpfMbwrModel* model, double T, double* v_vapor, double* v_liquid, double* p);
