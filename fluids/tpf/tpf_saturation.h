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

// Values computed for one (tau, delta), reused while the arguments repeat bit for bit.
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
