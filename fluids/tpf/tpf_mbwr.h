// 32-term modified Benedict-Webb-Rubin model of the two-phase library. Until the model is
// built (tpf_pending.cpp) its table has no rows and every function stops the run.
#pragma once

// Declares the MBWR coefficient record, the model record that pairs it with pure-fluid saturation
// curves, and the functions over both. tpf_mbwr_load fills a coefficient record from one table row
// and hands back the fluid's critical point, limits, gas constant and acentric factor through its
// out-pointers. tpf_mbwr_model_new makes the model record, and tpf_mbwr_build_saturation adds its
// curves from an acentric factor and a lower temperature. The residual functions take only the
// coefficients; the solvers and two-phase functions take the whole model, which also holds the
// saturation curves.
struct PureSaturationCurves;

struct TpfMbwrCoefficients {
    double molar_mass;  // g/mol
    double gas_constant;
    double specific_gas_constant;
    // The 32 equation coefficients, one per term of the model.
    double b[32];
    double inv_gamma;
    double minus_gamma;
};

// A fluid reaches this through mbwr_model; the property layer passes its coefficients to the
// residual functions and the model itself to the saturation functions and solvers.
struct TpfMbwrModel {
    TpfMbwrCoefficients* coefficients;
    PureSaturationCurves* saturation;
};

// Raw table row, or null where the table holds none.
const double* tpf_mbwr_table_row(int row);
// The return value is the coefficient record; every pointer argument is an output read along with
// the row.
TpfMbwrCoefficients* tpf_mbwr_load(int row, double* t_crit, double* p_crit, double* rho_crit, double* t_min,
                                   double* t_max, double* p_max, double* rho_max, double* R, double* omega);
void tpf_mbwr_coefficients_release(TpfMbwrCoefficients* record);
TpfMbwrModel* tpf_mbwr_model_new();
void tpf_mbwr_model_free(TpfMbwrModel* model);
// The omega and t_min taken here match the acentric factor and lower temperature limit that
// tpf_mbwr_load returns.
void tpf_mbwr_build_saturation(TpfMbwrModel* model, double omega, double t_min);

// (coefficients, rho [kg/m3], T [K]).
double tpf_mbwr_pressure(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_dpdt(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_dpdv(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_d2pdv2(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_tdpdt_minus_p(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_residual_energy(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_residual_entropy(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_residual_cv(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_density_helmholtz(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_residual_helmholtz(TpfMbwrCoefficients* c, double rho, double T);
double tpf_mbwr_temperature_pd(TpfMbwrCoefficients* c, double p, double rho, double T, int* steps);

// Solvers and two-phase functions on the fluid's model.
double tpf_mbwr_temperature_pv(TpfMbwrModel* model, double p, double rho, double T, int use_start, int* steps);
// The property layer passes -9999999.0 as v_start when it has no start volume.
double tpf_mbwr_volume_pt_side(TpfMbwrModel* model, double p, double T, double v_start, int* side, int* crossed);
double tpf_mbwr_volume_pt(TpfMbwrModel* model, double p, double T, int* steps);
// Results are specific volumes; callers that want densities invert them.
void tpf_mbwr_saturation_t(TpfMbwrModel* model, double T, double* v_vapor, double* v_liquid, double* p_sat);
void tpf_mbwr_saturation_p(TpfMbwrModel* model, double p, double* v_vapor, double* v_liquid, double* T_sat);
double tpf_mbwr_saturation_p_slope(TpfMbwrModel* model, double p, double* v_vapor, double* v_liquid, double* T_sat);
// The returned value is what the property layer hands back as the saturation slope dp/dT.
double tpf_mbwr_saturation_p_density(TpfMbwrModel* model, double p, double* rho_vapor, double* rho_liquid,
                                     double* T_sat);
double tpf_mbwr_pressure_vt(TpfMbwrModel* model, double v, double T, double* p_sat);
// Takes a specific volume v; the property layer passes 1/rho, inverts the two volumes it gets back
// and ignores the quality x.
void tpf_mbwr_split_t(TpfMbwrModel* model, double T, double v, double* v_vapor, double* v_liquid, double* p,
                      double* x);
void tpf_mbwr_saturation_t_refined(TpfMbwrModel* model, double T, double* v_vapor, double* v_liquid, double* p);
