// Saturation data of a fluid computed at set-up: the critical point refined on the model's own
// equation and the saturation line on 400 temperatures between the critical point and the
// fluid's lower temperature limit (Peng-Robinson, MBWR and Helmholtz fluids), or the bubble and
// dew curves of the blends and air from built-in tables; all held as splines in the fluid's
// saturation record.
#pragma once

struct PrModel;
struct TpfMbwrModel;
struct TpfHelmholtzModel;
struct SaturationCurves;

// What the equilibrium callbacks share with their caller: the model, the temperature of the
// current solve and the results of the last residual evaluation.
struct TpfEquilibriumWork {
    void* model;
    double T;
    double rho_1;  // Peng-Robinson: vapour root of the last pressure tried
    double rho_2;  // Peng-Robinson: liquid root
    double p;      // MBWR and Helmholtz: mean pressure of the last pair tried
};

// Callbacks for ndnr, each (x, n, work, f out, status out); the work's model is the model
// record of the callback's kind.
// Peng-Robinson.
// x = (T, rho): f = ((dp/dv)_T / rho, (d2p/dv2)_T / rho^2).
void tpf_pr_critical_residual(double* x, int* n, void* work, double* f, int* status);
// x = (rho): f = (d2p/dv2)_T at the work's T.
void tpf_pr_inflection_residual(double* x, int* n, void* work, double* f, int* status);
// x = (p): minus the difference of the Gibbs energies of the vapour and liquid roots at p.
void tpf_pr_gibbs_residual(double* x, int* n, void* work, double* f, int* status);

// Moves the saturation record's preset critical point onto the model's own (where the
// refinement converges); returns 1 when it converged.
int tpf_pr_refine_critical_point(PrModel* model);
// Fills the saturation record (its critical point preset) from t_min up to the critical point.
void tpf_pr_build_saturation(PrModel* model, double t_min);

// MBWR and Helmholtz: x = (T, rho [kg/m3]) as above; the Maxwell residuals take x = (rho_a,
// rho_b) and give f = (p_a - p_b, Psi_a - Psi_b - p_m (1/rho_a - 1/rho_b)), Psi the negative
// density-dependent part of the specific Helmholtz energy, storing the mean pressure p_m.
void tpf_mbwr_critical_residual(double* x, int* n, void* work, double* f, int* status);
void tpf_mbwr_maxwell_residual(double* x, int* n, void* work, double* f, int* status);
void tpf_helmholtz_critical_residual(double* x, int* n, void* work, double* f, int* status);
void tpf_helmholtz_maxwell_residual(double* x, int* n, void* work, double* f, int* status);

// Saturation lines from the model's equation: an MBWR failure prints its line and stops the
// run, a Helmholtz one stops it after the spline messages.
void tpf_mbwr_build_saturation(TpfMbwrModel* model, double omega, double t_min);
void tpf_helmholtz_build_saturation(TpfHelmholtzModel* model, double omega, double t_min);

// Built-in saturation tables: temperature rows {T [K], p_bubble, p_dew [Pa], rho_liquid,
// rho_vapor [kg/m3]} or pressure rows {p [Pa], T_bubble, T_dew [K], rho_liquid, rho_vapor},
// ascending.
struct TpfSaturationTable {
    int code;
    int pressure_rows;  // 0 temperature rows, 1 pressure rows
    int rows;
    const double (*data)[5];
};
extern const TpfSaturationTable TpfPseudoPureTables[];
extern const int TpfPseudoPureTableCount;
// The table of a code, or null.
const TpfSaturationTable* tpf_pseudo_pure_table(int code, int pressure_rows);
// The critical point that heads the curves of a code: T [K], p [Pa], rho [kg/m3];
// false for a code without tables.
bool tpf_pseudo_pure_critical_point(int code, double* T, double* p, double* rho);

// Curves of the pseudo-pure blends (23-26) and air (39): 0, or 2 when a code has no tables or a
// curve could not be built (the record's handles then say which).
int tpf_pseudo_pure_curves(int code, SaturationCurves* curves);
// Separate bubble and dew curves of blends (tpf_blend_tables.cpp, written by
// tests/fluids/tpf/saturation/blend_tables_gen.cpp): codes 24, 25, 476, 548, 552, 802.
extern const TpfSaturationTable TpfBlendTables[];
extern const int TpfBlendTableCount;
const TpfSaturationTable* tpf_blend_table(int code, int pressure_rows);
// The end point that closes a blend's temperature (0) or pressure (1) curves: T [K], p [Pa],
// rho [kg/m3]; false for a code without tables.
bool tpf_blend_end_point(int code, int pressure_rows, double* T, double* p, double* rho);
// Separate bubble and dew curves of blends; a code without tables stops the run.
void tpf_blend_curves_t(int code, SaturationCurves* curves);
void tpf_blend_curves_p(int code, SaturationCurves* curves);
