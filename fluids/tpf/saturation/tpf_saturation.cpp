/*
 * Builds and evaluates the saturation data of two-phase fluids. Records start with negative
 * sentinel limits, the builders fit one-axis cubic splines through tabulated saturation points and
 * store the integer handles, and the evaluators read those handles through spleval or splevald.
 * The builders must run before any evaluator, because an evaluator uses whatever handle the record
 * holds. Temperature and pressure evaluators clamp at the top of the curves and floor values at
 * 1e-12, and the two-phase states combine bubble, dew and density splines with the linear rule p =
 * a(T) rho + b(T).
 */
#include "fluids/tpf/saturation/tpf_saturation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/nonlinear/nonlinear_solvers.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"

// ---- records ----

PureSaturationCurves* tpf_pure_sat_new() {
    auto* record = static_cast<PureSaturationCurves*>(VexCalloc(1, sizeof(PureSaturationCurves)));
    if (record == nullptr) {
        AllocFailure("tpf_pure_sat_new");
        return nullptr;
    }
    // Negative values mark the critical point and the handles as not yet set; tpf_spline_1d also
    // reports a failed build with a negative handle, so callers can test either case by sign.
    record->t_crit = record->p_crit = record->rho_crit = -10.0;
    record->spl_t_of_p = record->spl_p_of_t = -10;
    record->spl_rho_liquid_of_p = record->spl_rho_vapor_of_p = -10;
    record->spl_rho_liquid_of_t = record->spl_rho_vapor_of_t = -10;
    return record;
}

// The spline handles belong to the spline families, which free them at the end of the run.
void tpf_pure_sat_release(PureSaturationCurves*) {}

SaturationCurves* tpf_sat_new() {
    auto* record = static_cast<SaturationCurves*>(VexCalloc(1, sizeof(SaturationCurves)));
    if (record == nullptr) {
        AllocFailure("tpf_sat_new");
        return nullptr;
    }
    // Only the critical and top-of-curve limits get -1 here; the spline handles stay as the
    // allocator leaves them until the build functions assign them.
    record->t_crit = record->p_crit = record->rho_crit = -1.0;
    record->t_max_t = record->p_max_t = record->rho_max_t = -1.0;
    record->t_max_p = record->p_max_p = record->rho_max_p = -1.0;
    return record;
}

void tpf_sat_release(SaturationCurves*) {}

TpfValueCache* tpf_value_cache_new(int n) {
    auto* cache = static_cast<TpfValueCache*>(VexCalloc(1, sizeof(TpfValueCache)));
    // Unlike the records, a failed allocation here returns null without calling AllocFailure.
    if (cache == nullptr) return nullptr;
    // A count of zero or less still allocates one slot, so values is requested even for an empty
    // cache.
    cache->values = static_cast<double*>(VexCalloc(n > 0 ? static_cast<std::size_t>(n) : 1, sizeof(double)));
    // Keys that equal no argument: with zero keys a first call at delta = 0 or tau = 0 would be
    // answered with the empty values instead of being computed.
    cache->key_tau = cache->key_delta = std::numeric_limits<double>::quiet_NaN();
    return cache;
}

void tpf_value_cache_free(TpfValueCache* cache) {
    if (cache == nullptr) return;
    // Releases the values array and clears the pointer; the cache record itself is not freed by
    // this function.
    VexFree(cache->values);
    cache->values = nullptr;
}

TpfTransportValues* tpf_transport_values_new() {
    auto* values = static_cast<TpfTransportValues*>(VexCalloc(1, sizeof(TpfTransportValues)));
    if (values == nullptr) return nullptr;
    values->t_min = values->t_max = values->p_max = values->rho_max = -1.0;
    return values;
}

void tpf_transport_values_release(TpfTransportValues*) {}

// ---- numeric routines ----

namespace {

// Real cube root through the logarithm, keeping the sign.
double RealCubeRoot(double u) {
    // Returns early so the logarithm is never taken of zero.
    if (u == 0.0) return 0.0;
    const double r = std::exp(std::log(std::fabs(u)) / 3.0);
    return u < 0.0 ? -r : r;
}

}  // namespace

void tpf_cubic_roots(double a0, double a1, double a2, double a3, double* x1, double* x2, double* x3) {
    // Dividing by a3 makes the cubic monic, so a3 must be nonzero.
    const double c2 = a2 / a3, c1 = a1 / a3, c0 = a0 / a3;
    // With x = t + s the cubic becomes t^3 + P t + Q = 0, and D below is four times Cardano's
    // discriminant Q^2/4 + P^3/27.
    const double s = -c2 / 3.0;
    const double P = c1 - c2 * c2 / 3.0;
    const double Q = c2 * (2.0 * c2 * c2 - 9.0 * c1) / 27.0 + c0;
    const double D = 4.0 * P * P * P / 27.0 + Q * Q;
    double r[3];
    // D > 0 leaves one real root. Because sqrt(D)/2 = sqrt(Q^2/4 + P^3/27), the two cube roots are
    // exactly Cardano's terms.
    if (Q != 0.0 && P != 0.0 && D > 0.0) {
        const double sd = std::sqrt(D);
        r[0] = r[1] = r[2] = s + RealCubeRoot((sd - Q) / 2.0) + RealCubeRoot((-Q - sd) / 2.0);
    } else if (Q != 0.0 && P != 0.0 && D < 0.0) {
        // D < 0 forces P < 0, giving three distinct real roots in trigonometric form; 1.5 Q/(P m)
        // equals (3Q/2P) sqrt(-3/P) because 1/m = sqrt(-3/P).
        const double m = std::sqrt(-P / 3.0);
        // Rounding can put the cosine a hair outside [-1, 1] when D is barely negative.
        const double phi = std::acos(std::clamp(1.5 * Q / (P * m), -1.0, 1.0));
        for (int k = 0; k < 3; ++k) r[k] = s + 2.0 * m * std::cos((phi + 2.0 * std::numbers::pi * k) / 3.0);
        std::sort(r, r + 3);
    } else if (D == 0.0 && Q != 0.0) {
        const double m = std::sqrt(-P / 3.0);
        if (Q >= 0.0) {
            r[0] = s - 2.0 * m;
            r[1] = r[2] = s + m;
        } else {
            r[0] = r[1] = s - m;
            r[2] = s + 2.0 * m;
        }
    } else if (Q != 0.0) {  // P = 0
        // P = 0 and D = Q^2 > 0 end up here because the first branch requires P != 0; t^3 = -Q
        // gives t = -cbrt(Q).
        r[0] = r[1] = r[2] = s - RealCubeRoot(Q);
    } else if (P < 0.0) {  // Q = 0
        // With Q = 0 the depressed cubic factors as t (t^2 + P), so the roots are 0 and
        // +-sqrt(-P).
        const double m = std::sqrt(-P);
        r[0] = s - m;
        r[1] = s;
        r[2] = s + m;
    } else {
        // Q = 0 with P >= 0 leaves t = 0 as the only real root.
        r[0] = r[1] = r[2] = s;
    }
    // The closed forms lose the small roots of badly scaled cubics to cancellation (a liquid
    // volume next to a vapour volume 1e5 times larger): a few Newton steps on the cubic itself
    // restore them, taken only while they reduce the residual.
    auto f = [&](double x) { return ((x + c2) * x + c1) * x + c0; };
    auto df = [&](double x) { return (3.0 * x + 2.0 * c2) * x + c1; };
    for (double& x : r) {
        for (int i = 0; i < 3; ++i) {
            const double fx = f(x), d = df(x);
            if (fx == 0.0 || d == 0.0) break;
            const double next = x - fx / d;
            // The negated comparison also stops on a NaN residual, keeping the last finite x.
            if (!(std::fabs(f(next)) < std::fabs(fx))) break;
            x = next;
        }
    }
    // Polishing can move roots past each other, so they are sorted again before being written out.
    std::sort(r, r + 3);
    *x1 = r[0];
    *x2 = r[1];
    *x3 = r[2];
}

int tpf_quadratic_grid(int n, double a, double b, double* out) {
    // n <= 0 writes nothing and returns n unchanged. Example: n = 3, a = 0, b = 4 gives 0, 1, 4.
    if (n == 1) out[0] = a;
    for (int i = 0; n > 1 && i < n; ++i) {
        const double f = static_cast<double>(i) / (n - 1);
        out[i] = a + (b - a) * (f * f);
    }
    return n;
}

double tpf_log_grid(int n, double a, double b, double* out) {
    // Nothing is written for n < 1. a and b must be positive for the logarithms. Example: n = 3, a
    // = 1, b = 100 gives 1, 10, 100. The returned last value can differ from b by rounding.
    if (n < 1) return a;
    if (n == 1) return out[0] = a;
    const double la = std::log(a), step = (std::log(b) - la) / (n - 1);
    for (int i = 0; i < n; ++i) out[i] = std::exp(la + i * step);
    return out[n - 1];
}

void tpf_divided_difference_interpolate(int n, double* x, double* y, double x0, double* value) {
    if (n < 1) {
        *value = 0.0;
        return;
    }
    // c[k] becomes the k-th divided difference f[x0 .. xk], built in place level by level.
    std::vector<double> f(y, y + n), c(static_cast<std::size_t>(n));
    c[0] = f[0];
    for (int k = 1; k < n; ++k) {
        for (int j = 0; j + k < n; ++j) {
            const double dx = x[j + k] - x[j];
            // Coincident abscissas get a zero difference instead of a division by zero.
            f[j] = std::fabs(dx) <= 1e-20 ? 0.0 : (f[j + 1] - f[j]) / dx;
        }
        c[k] = f[0];
    }
    // Evaluates the Newton form c0 + c1 (x0-x[0]) + c2 (x0-x[0])(x0-x[1]) + ... For points (0,1),
    // (1,3), (2,7), c = 1, 2, 1 and x0 = 3 gives 1 + 6 + 6 = 13, which is x^2 + x + 1 at 3.
    double sum = c[0], product = 1.0;
    for (int k = 1; k < n; ++k) {
        product *= x0 - x[k - 1];
        sum += c[k] * product;
    }
    *value = sum;
}

// ---- one-axis splines ----

namespace {

double Floor(double v) { return v <= 1e-12 ? 1e-12 : v; }  // a NaN passes

double Value(int handle, double x) {
    double out = 0.0;
    // spleval takes its arguments by pointer, so the handle and x are copied into locals first.
    spleval(&handle, &x, &out);
    return out;
}

double Slope(int handle, double x) {
    double out = 0.0;
    int direction = 1;
    splevald(&handle, &direction, &x, &out);
    return out;
}

}  // namespace

int tpf_spline_1d(int n, double* x, double* y, const char* label) {
    int method = 2, ndim = 1, lock = 0;
    int kinds[2] = {1, 1}, modes[2] = {1, 1};
    double ends[2] = {0.0, 0.0};
    double* axes[1] = {x};
    const int handle = vexsplinitnd(&method, &ndim, &n, axes, y, kinds, ends, modes, &lock);
    // The failure is only reported here; the negative handle is returned as is, and the caller
    // decides what to do.
    if (handle < 0) VexFprintf(stderr, "\nError when building '%s' cubic spline!\n", label);
    return handle;
}

int tpf_sat_build_t_curves(SaturationCurves* r, int n, double* T, double* p_bubble, double* p_dew, double* rho_liquid,
                           double* rho_vapor) {
    // All four splines are attempted even after an earlier one fails, so each failure prints its
    // own message; the result is 2 if any handle came back negative.
    r->spl_p_bubble_of_t = tpf_spline_1d(n, T, p_bubble, "(liquid) pSatA=f(tSatK)");
    r->spl_p_dew_of_t = tpf_spline_1d(n, T, p_dew, "(vapor) pSatA=f(tSatK)");
    r->spl_rho_liquid_of_t = tpf_spline_1d(n, T, rho_liquid, "(liquid) rhoSat=f(tSatK)");
    r->spl_rho_vapor_of_t = tpf_spline_1d(n, T, rho_vapor, "(vapor) rhoSat=f(tSatK)");
    return r->spl_p_bubble_of_t < 0 || r->spl_p_dew_of_t < 0 || r->spl_rho_liquid_of_t < 0 ||
                   r->spl_rho_vapor_of_t < 0
               ? 2
               : 0;
}

int tpf_sat_build_p_curves(SaturationCurves* r, int n, double* p, double* T_bubble, double* T_dew, double* rho_liquid,
                           double* rho_vapor) {
    // Same scheme as the temperature-based curves, with pressure as the axis.
    r->spl_t_bubble_of_p = tpf_spline_1d(n, p, T_bubble, "(liquid) tSatK=f(pSatA)");
    r->spl_t_dew_of_p = tpf_spline_1d(n, p, T_dew, "(vapor) tSatK=f(pSatA)");
    r->spl_rho_liquid_of_p = tpf_spline_1d(n, p, rho_liquid, "(liquid) rhoSat=f(pSatA)");
    r->spl_rho_vapor_of_p = tpf_spline_1d(n, p, rho_vapor, "(vapor) rhoSat=f(pSatA)");
    return r->spl_t_bubble_of_p < 0 || r->spl_t_dew_of_p < 0 || r->spl_rho_liquid_of_p < 0 ||
                   r->spl_rho_vapor_of_p < 0
               ? 2
               : 0;
}

// ---- evaluators of a saturation line ----

double tpf_pure_sat_p(PureSaturationCurves* r, double T) {
    // At or above t_crit the critical pressure answers without touching the spline; only the
    // spline branch is floored.
    return T >= r->t_crit ? r->p_crit : Floor(Value(r->spl_p_of_t, T));
}
double tpf_pure_sat_dpdt(PureSaturationCurves* r, double T) {
    // Not floored. Above the critical temperature this is the slope at t_crit, not zero.
    return Slope(r->spl_p_of_t, T >= r->t_crit ? r->t_crit : T);
}
double tpf_pure_sat_rho_liquid_t(PureSaturationCurves* r, double T) {
    return T >= r->t_crit ? r->rho_crit : Floor(Value(r->spl_rho_liquid_of_t, T));
}
double tpf_pure_sat_rho_vapor_t(PureSaturationCurves* r, double T) {
    return T >= r->t_crit ? r->rho_crit : Floor(Value(r->spl_rho_vapor_of_t, T));
}
double tpf_pure_sat_t(PureSaturationCurves* r, double p) {
    // The pressure-axis functions mirror the temperature ones, switching to the critical values at
    // p >= p_crit.
    return p >= r->p_crit ? r->t_crit : Floor(Value(r->spl_t_of_p, p));
}
double tpf_pure_sat_dtdp(PureSaturationCurves* r, double p) {
    return Slope(r->spl_t_of_p, p >= r->p_crit ? r->p_crit : p);
}
double tpf_pure_sat_rho_liquid_p(PureSaturationCurves* r, double p) {
    return p >= r->p_crit ? r->rho_crit : Floor(Value(r->spl_rho_liquid_of_p, p));
}
double tpf_pure_sat_rho_vapor_p(PureSaturationCurves* r, double p) {
    return p >= r->p_crit ? r->rho_crit : Floor(Value(r->spl_rho_vapor_of_p, p));
}

// ---- evaluators of bubble and dew curves ----

namespace {

// Clamps only from above; temperatures below the tabulated range reach the spline unchanged.
double ClampT(const SaturationCurves* r, double T) { return T > r->t_max_t ? r->t_max_t : T; }
double ClampP(const SaturationCurves* r, double p) { return p > r->p_max_p ? r->p_max_p : p; }

}  // namespace

double tpf_sat_p_bubble(SaturationCurves* r, double T) { return Floor(Value(r->spl_p_bubble_of_t, ClampT(r, T))); }
double tpf_sat_p_dew(SaturationCurves* r, double T) { return Floor(Value(r->spl_p_dew_of_t, ClampT(r, T))); }
double tpf_sat_dp_dew_dt(SaturationCurves* r, double T) { return Slope(r->spl_p_dew_of_t, ClampT(r, T)); }
double tpf_sat_rho_liquid_t(SaturationCurves* r, double T) { return Floor(Value(r->spl_rho_liquid_of_t, ClampT(r, T))); }
double tpf_sat_rho_vapor_t(SaturationCurves* r, double T) { return Floor(Value(r->spl_rho_vapor_of_t, ClampT(r, T))); }
double tpf_sat_drho_liquid_dt(SaturationCurves* r, double T) { return Slope(r->spl_rho_liquid_of_t, ClampT(r, T)); }
double tpf_sat_drho_vapor_dt(SaturationCurves* r, double T) { return Slope(r->spl_rho_vapor_of_t, ClampT(r, T)); }
double tpf_sat_t_bubble(SaturationCurves* r, double p) { return Floor(Value(r->spl_t_bubble_of_p, ClampP(r, p))); }
double tpf_sat_t_dew(SaturationCurves* r, double p) { return Floor(Value(r->spl_t_dew_of_p, ClampP(r, p))); }
double tpf_sat_rho_liquid_p(SaturationCurves* r, double p) { return Floor(Value(r->spl_rho_liquid_of_p, ClampP(r, p))); }
double tpf_sat_rho_vapor_p(SaturationCurves* r, double p) { return Floor(Value(r->spl_rho_vapor_of_p, ClampP(r, p))); }
double tpf_sat_dt_bubble_dp(SaturationCurves* r, double p) { return Slope(r->spl_t_bubble_of_p, ClampP(r, p)); }
// Evaluates past t_max_t without clamping.
double tpf_sat_p_dew_unclamped(SaturationCurves* r, double T) { return Floor(Value(r->spl_p_dew_of_t, T)); }
double tpf_sat_drho_vapor_dt_unclamped(SaturationCurves* r, double T) { return Slope(r->spl_rho_vapor_of_t, T); }

// ---- two-phase states ----

void tpf_sat_state_t(SaturationCurves* r, double T, double* rho_vapor, double* rho_liquid, double* p) {
    // Strictly above t_max_t; at exactly t_max_t the splines are still evaluated.
    if (T > r->t_max_t) {
        *p = r->p_max_t;
        *rho_vapor = r->rho_max_t;
        *rho_liquid = -1.0;
        return;
    }
    *rho_vapor = Floor(Value(r->spl_rho_vapor_of_t, T));
    *rho_liquid = Floor(Value(r->spl_rho_liquid_of_t, T));
    *p = (Floor(Value(r->spl_p_dew_of_t, T)) + Floor(Value(r->spl_p_bubble_of_t, T))) / 2.0;
}

void tpf_sat_state_p(SaturationCurves* r, double p, double* rho_vapor, double* rho_liquid, double* T) {
    // Unlike the temperature form, this cutoff includes p == p_max_p.
    if (p >= r->p_max_p) {
        *T = r->t_max_p;
        *rho_vapor = r->rho_max_p;
        *rho_liquid = -1.0;
        return;
    }
    *T = (Floor(Value(r->spl_t_bubble_of_p, p)) + Floor(Value(r->spl_t_dew_of_p, p))) / 2.0;
    *rho_vapor = Floor(Value(r->spl_rho_vapor_of_t, *T));
    *rho_liquid = Floor(Value(r->spl_rho_liquid_of_t, *T));
}

// ---- the two-phase pressure rule p = a(T) rho + b(T) ----

int tpf_sat_build_two_phase_rule(SaturationCurves* r, int n, double* T, double* p_bubble, double* p_dew,
                                 double* rho_liquid, double* rho_vapor) {
    // A count of zero or less still allocates one element per work array.
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 1;
    // Freed also when a spline construction stops the run.
    auto work = [count] {
        return std::unique_ptr<double, decltype(&VexFree)>(static_cast<double*>(VexMalloc(count * sizeof(double))),
                                                           &VexFree);
    };
    auto slopes = work(), intercepts = work();
    double* slope = slopes.get();
    double* intercept = intercepts.get();
    if (slope == nullptr || intercept == nullptr) {
        VexFprintf(stderr, "\nMemory error while creating saturation data!");
        return 2;
    }
    for (int i = 0; i < n; ++i) {
        // When the phase densities coincide the line through them is undefined, so a flat rule at
        // the mean pressure is used.
        if (std::fabs(rho_liquid[i] - rho_vapor[i]) < 1e-15) {
            slope[i] = 0.0;
            intercept[i] = (p_bubble[i] + p_dew[i]) / 2.0;
        } else {
            // Line through (rho_vapor, p_dew) and (rho_liquid, p_bubble). Example: 10, 1e5 and
            // 1000, 1.99e5 give a = 100 and b = 99000, so rho = 1000 returns 199000.
            slope[i] = (p_bubble[i] - p_dew[i]) / (rho_liquid[i] - rho_vapor[i]);
            intercept[i] = p_dew[i] - slope[i] * rho_vapor[i];
        }
    }
    // Natural ends and linear continuation: the one-axis grid spline of the curves with those
    // settings is the same cubic.
    r->spl_slope_of_t = tpf_spline_1d(n, T, slope, "(two-phase) a=f(tSatK)");
    r->spl_intercept_of_t = tpf_spline_1d(n, T, intercept, "(two-phase) b=f(tSatK)");
    // Both splines are attempted, and a failure of either makes the result 2.
    return r->spl_slope_of_t < 0 || r->spl_intercept_of_t < 0 ? 2 : 0;
}

// The rule coefficients are not floored, because a slope of zero or below is a valid result.
double tpf_sat_slope(SaturationCurves* r, double T) { return Value(r->spl_slope_of_t, ClampT(r, T)); }
double tpf_sat_intercept(SaturationCurves* r, double T) { return Value(r->spl_intercept_of_t, ClampT(r, T)); }
double tpf_sat_dslope_dt(SaturationCurves* r, double T) { return Slope(r->spl_slope_of_t, ClampT(r, T)); }
double tpf_sat_dintercept_dt(SaturationCurves* r, double T) { return Slope(r->spl_intercept_of_t, ClampT(r, T)); }

namespace {

bool AboveT(const SaturationCurves* r, double T, double* rho_vapor, double* rho_liquid, double* p) {
    // The negated test lets a NaN temperature fall through to the splines.
    if (!(T > r->t_max_t)) return false;
    *p = r->p_max_t;
    *rho_vapor = r->rho_max_t;
    *rho_liquid = -1.0;
    return true;
}

bool AboveP(const SaturationCurves* r, double p, double* rho_vapor, double* rho_liquid, double* T) {
    if (!(p >= r->p_max_p)) return false;
    *T = r->t_max_p;
    *rho_vapor = r->rho_max_p;
    *rho_liquid = -1.0;
    return true;
}

// The temperature at which the rule gives p for the overall density rho, by Newton from T:
// at most 12 steps, ending after the one below 1e-12 K.
double RuleTemperature(SaturationCurves* r, double p, double rho, double T) {
    // Newton on g(T) = b(T) + a(T) rho - p with g' = a'(T) rho + b'(T). After 12 steps the last T
    // is returned even if the step is still large.
    for (int k = 0; k < 12; ++k) {
        const double a = Value(r->spl_slope_of_t, T), b = Value(r->spl_intercept_of_t, T);
        const double dT = (p - (b + a * rho)) / (Slope(r->spl_slope_of_t, T) * rho + Slope(r->spl_intercept_of_t, T));
        T += dT;
        if (std::fabs(dT) < 1e-12) break;
    }
    return T;
}

}  // namespace

void tpf_sat_state_t_rho(SaturationCurves* r, double T, double rho, double* rho_vapor, double* rho_liquid, double* p) {
    if (AboveT(r, T, rho_vapor, rho_liquid, p)) return;
    *rho_vapor = Floor(Value(r->spl_rho_vapor_of_t, T));
    *rho_liquid = Floor(Value(r->spl_rho_liquid_of_t, T));
    // A density at or beyond the saturated liquid is taken at the bubble pressure, and one at or
    // below the saturated vapour at the dew pressure. Only inside the dome does the rule give p,
    // after which the phase densities are read again from the pressure-based splines at that p.
    if (rho >= *rho_liquid) {
        *p = Floor(Value(r->spl_p_bubble_of_t, T));
    } else if (rho <= *rho_vapor) {
        *p = Floor(Value(r->spl_p_dew_of_t, T));
    } else {
        *p = Value(r->spl_slope_of_t, T) * rho + Value(r->spl_intercept_of_t, T);
        *rho_vapor = Floor(Value(r->spl_rho_vapor_of_p, *p));
        *rho_liquid = Floor(Value(r->spl_rho_liquid_of_p, *p));
    }
}

void tpf_sat_state_t_quality(SaturationCurves* r, double T, double x, double* rho_vapor, double* rho_liquid,
                             double* p) {
    if (AboveT(r, T, rho_vapor, rho_liquid, p)) return;
    *rho_vapor = Floor(Value(r->spl_rho_vapor_of_t, T));
    *rho_liquid = Floor(Value(r->spl_rho_liquid_of_t, T));
    // Quality 0 or below means saturated liquid, and 1 or above means saturated vapour.
    if (x <= 0.0) {
        *p = Floor(Value(r->spl_p_bubble_of_t, T));
    } else if (x >= 1.0) {
        *p = Floor(Value(r->spl_p_dew_of_t, T));
    } else {
        // Overall density from vapour mass fraction x, using 1/rho = x/rho_v + (1-x)/rho_l. With
        // rho_v = 10, rho_l = 1000 and x = 0.5 it is 10000/505, about 19.8. The phase densities
        // stay those at T.
        const double mix = *rho_vapor * *rho_liquid / (x * (*rho_liquid - *rho_vapor) + *rho_vapor);
        *p = Value(r->spl_slope_of_t, T) * mix + Value(r->spl_intercept_of_t, T);
    }
}

void tpf_sat_state_p_rho(SaturationCurves* r, double p, double rho, double* rho_vapor, double* rho_liquid, double* T) {
    if (AboveP(r, p, rho_vapor, rho_liquid, T)) return;
    const double vapour = Floor(Value(r->spl_rho_vapor_of_p, p)), liquid = Floor(Value(r->spl_rho_liquid_of_p, p));
    const double bubble = Floor(Value(r->spl_t_bubble_of_p, p)), dew = Floor(Value(r->spl_t_dew_of_p, p));
    if (rho >= liquid) {
        *T = bubble;
    } else if (rho <= vapour) {
        *T = dew;
    } else {
        // Vapour mass fraction from the lever rule on specific volumes. It weights the start
        // temperature between bubble and dew, and Newton then refines that temperature.
        const double x = vapour * (liquid - rho) / (rho * (liquid - vapour));
        *T = RuleTemperature(r, p, rho, (1.0 - x) * bubble + x * dew);
    }
    *rho_vapor = Floor(Value(r->spl_rho_vapor_of_t, *T));
    *rho_liquid = Floor(Value(r->spl_rho_liquid_of_t, *T));
}

void tpf_sat_state_p_quality(SaturationCurves* r, double p, double x, double* rho_vapor, double* rho_liquid,
                             double* T) {
    if (AboveP(r, p, rho_vapor, rho_liquid, T)) return;
    *rho_vapor = Floor(Value(r->spl_rho_vapor_of_p, p));
    *rho_liquid = Floor(Value(r->spl_rho_liquid_of_p, p));
    const double bubble = Floor(Value(r->spl_t_bubble_of_p, p)), dew = Floor(Value(r->spl_t_dew_of_p, p));
    if (x <= 0.0) {
        *T = bubble;
    } else if (x >= 1.0) {
        *T = dew;
    } else {
        // Same overall density as the temperature form. Here the phase densities stay at their
        // values from the pressure-based splines and are not reread at the solved T.
        const double mix = *rho_liquid * *rho_vapor / ((*rho_liquid - *rho_vapor) * x + *rho_vapor);
        *T = RuleTemperature(r, p, mix, (1.0 - x) * bubble + x * dew);
    }
}

// ---- zeros of a one-axis spline ----

namespace {

// Follows the SystemFunction signature; the count argument is unused since the system has one
// unknown, and the spline handle arrives through the user pointer.
void SplineSlopeResidual(double* x, int*, void* handle, double* f, int* status) {
    f[0] = Slope(*static_cast<int*>(handle), x[0]);
    *status = 1;
}

void SplineValueResidual(double* x, int*, void* handle, double* f, int* status) {
    f[0] = Value(*static_cast<int*>(handle), x[0]);
    *status = 1;
}

// The handle pointer is passed through to the residual as user data. Only a converged flag of 1
// copies the solution back, so on failure *x keeps the caller's start.
int SplineZero(int* handle, double* x, SystemFunction residual) {
    double trial = *x, ftol = 1e-6, xtol = 1e-7;
    int n = 1, maxit = 400, converged = 0, verbose = 0;
    ndnr(&trial, &n, residual, nullptr, handle, &ftol, &xtol, &maxit, &converged, nullptr, &verbose);
    if (converged != 1) return 1;
    *x = trial;
    return 0;
}

}  // namespace

// Finds where the spline slope vanishes, starting from *x.
int tpf_spline_find_extremum(int* handle, double* x) { return SplineZero(handle, x, SplineSlopeResidual); }
// Finds where the spline value vanishes, starting from *x.
int tpf_spline_find_root(int* handle, double* x) { return SplineZero(handle, x, SplineValueResidual); }
