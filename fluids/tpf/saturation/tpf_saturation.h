// Saturation records of the two-phase fluids: the saturation line of a pure fluid and the
// bubble and dew curves of blends and mixtures, held as one-axis cubic splines that are built
// once at set-up and then only evaluated; their evaluators and two-phase states; and the small
// numeric routines the saturation, envelope and spinodal builders share.
// Units: K, Pa, kg/m3, m3/kg.
#pragma once

struct TpfFluid;

// One saturation line (bubble and dew coincide): Peng-Robinson and MBWR fluids.
struct PureSaturationCurves {
    double t_crit;    // K
    double p_crit;    // Pa
    double rho_crit;  // kg/m3
    int spl_t_of_p;
    int spl_p_of_t;
    int spl_rho_liquid_of_p;
    int spl_rho_vapor_of_p;
    int spl_rho_liquid_of_t;
    int spl_rho_vapor_of_t;
};

// Bubble (liquid) and dew (vapour) sides, and the two-phase pressure rule p = a(T) rho + b(T):
// Helmholtz fluids, blends and mixtures.
struct SaturationCurves {
    double t_crit, p_crit, rho_crit;
    double t_max_t, p_max_t, rho_max_t;  // top of the temperature-based curves
    double t_max_p, p_max_p, rho_max_p;  // top of the pressure-based curves
    int spl_t_bubble_of_p;
    int spl_t_dew_of_p;
    int spl_rho_liquid_of_p;
    int spl_rho_vapor_of_p;
    int spl_p_dew_of_t;
    int spl_p_bubble_of_t;
    int spl_rho_liquid_of_t;
    int spl_rho_vapor_of_t;
    int spl_slope_of_t;      // 1-D cubic spline of a(T)
    int spl_intercept_of_t;  // 1-D cubic spline of b(T)
};

// Values computed for one (tau, delta), reused while the arguments repeat bit for bit; the keys
// of a new cache are NaN, which no argument matches.
struct TpfValueCache {
    double* values;
    double key_tau;
    double key_delta;
};

// Limits block of the transport records: all -1 until a table fills them.
struct TpfTransportValues {
    double t_min;
    double t_max;
    double p_max;
    double rho_max;
};

// Creation; an allocation failure stops the run.
PureSaturationCurves* tpf_pure_sat_new();
void tpf_pure_sat_release(PureSaturationCurves* record);
SaturationCurves* tpf_sat_new();
void tpf_sat_release(SaturationCurves* record);
TpfValueCache* tpf_value_cache_new(int n);
void tpf_value_cache_free(TpfValueCache* cache);
TpfTransportValues* tpf_transport_values_new();
void tpf_transport_values_release(TpfTransportValues* values);

// Numeric routines.
// Real roots of a0 + a1 x + a2 x^2 + a3 x^3 in ascending order; one real root fills all three.
void tpf_cubic_roots(double a0, double a1, double a2, double a3, double* x1, double* x2, double* x3);
// out[i] = a + (b - a) (i/(n-1))^2, dense near a; returns n.
int tpf_quadratic_grid(int n, double a, double b, double* out);
// out[i] = exp(ln a + i (ln b - ln a)/(n-1)); returns the last value.
double tpf_log_grid(int n, double a, double b, double* out);
// Value at x0 of the polynomial through n <= 20 points (Newton's divided differences).
void tpf_divided_difference_interpolate(int n, double* x, double* y, double x0, double* value);

// Builders, all arrays of n points in the same order.
// One-axis cubic spline (coefficient method 2, end kind 1 with value 0, linear extrapolation);
// the handle, or -1 after "\nError when building '%s' cubic spline!\n".
int tpf_spline_1d(int n, double* x, double* y, const char* label);
// 0, or 2 when a curve could not be built.
int tpf_sat_build_t_curves(SaturationCurves* record, int n, double* T, double* p_bubble, double* p_dew,
                           double* rho_liquid, double* rho_vapor);
int tpf_sat_build_p_curves(SaturationCurves* record, int n, double* p, double* T_bubble, double* T_dew,
                           double* rho_liquid, double* rho_vapor);
// The two-phase pressure rule p = a(T) rho + b(T) through the dew and bubble points.
int tpf_sat_build_two_phase_rule(SaturationCurves* record, int n, double* T, double* p_bubble, double* p_dew,
                                 double* rho_liquid, double* rho_vapor);

// Evaluators of a saturation line; values are floored at 1e-12, at or above the critical point
// the critical values answer.
double tpf_pure_sat_p(PureSaturationCurves* record, double T);
double tpf_pure_sat_dpdt(PureSaturationCurves* record, double T);
double tpf_pure_sat_rho_liquid_t(PureSaturationCurves* record, double T);
double tpf_pure_sat_rho_vapor_t(PureSaturationCurves* record, double T);
double tpf_pure_sat_t(PureSaturationCurves* record, double p);
double tpf_pure_sat_dtdp(PureSaturationCurves* record, double p);
double tpf_pure_sat_rho_liquid_p(PureSaturationCurves* record, double p);
double tpf_pure_sat_rho_vapor_p(PureSaturationCurves* record, double p);

// Evaluators of bubble and dew curves: temperatures clamped to t_max_t, pressures to p_max_p;
// values floored at 1e-12, derivatives not.
double tpf_sat_p_bubble(SaturationCurves* record, double T);
double tpf_sat_p_dew(SaturationCurves* record, double T);
double tpf_sat_dp_dew_dt(SaturationCurves* record, double T);
double tpf_sat_rho_liquid_t(SaturationCurves* record, double T);
double tpf_sat_rho_vapor_t(SaturationCurves* record, double T);
double tpf_sat_drho_liquid_dt(SaturationCurves* record, double T);
double tpf_sat_drho_vapor_dt(SaturationCurves* record, double T);
double tpf_sat_t_bubble(SaturationCurves* record, double p);
double tpf_sat_t_dew(SaturationCurves* record, double p);
double tpf_sat_rho_liquid_p(SaturationCurves* record, double p);
double tpf_sat_rho_vapor_p(SaturationCurves* record, double p);
double tpf_sat_dt_bubble_dp(SaturationCurves* record, double p);
double tpf_sat_p_dew_unclamped(SaturationCurves* record, double T);
double tpf_sat_drho_vapor_dt_unclamped(SaturationCurves* record, double T);
// a(T), b(T) of the two-phase rule and their derivatives (not floored).
double tpf_sat_slope(SaturationCurves* record, double T);
double tpf_sat_intercept(SaturationCurves* record, double T);
double tpf_sat_dslope_dt(SaturationCurves* record, double T);
double tpf_sat_dintercept_dt(SaturationCurves* record, double T);

// Two-phase states. Beyond the top of the curves the end state answers with rho_liquid = -1:
// temperature functions when T > t_max_t, pressure functions when p >= p_max_p.
void tpf_sat_state_t(SaturationCurves* record, double T, double* rho_vapor, double* rho_liquid, double* p);
void tpf_sat_state_t_rho(SaturationCurves* record, double T, double rho, double* rho_vapor, double* rho_liquid,
                         double* p);
void tpf_sat_state_t_quality(SaturationCurves* record, double T, double x, double* rho_vapor, double* rho_liquid,
                             double* p);
void tpf_sat_state_p(SaturationCurves* record, double p, double* rho_vapor, double* rho_liquid, double* T);
void tpf_sat_state_p_rho(SaturationCurves* record, double p, double rho, double* rho_vapor, double* rho_liquid,
                         double* T);
void tpf_sat_state_p_quality(SaturationCurves* record, double p, double x, double* rho_vapor, double* rho_liquid,
                             double* T);

// Zero of the first derivative (extremum) or of the value (root) of a one-axis spline from the
// start in *x: 0 found (x replaced), 1 not found (x unchanged).
int tpf_spline_find_extremum(int* handle, double* x);
int tpf_spline_find_root(int* handle, double* x);
