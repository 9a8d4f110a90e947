/*
 * Evaluates the Peng-Robinson equation per unit mass with a constant volume translation. Each
 * property function rebuilds the translated volume, the Soave factor and the logarithmic term
 * through State, then combines them with the record's a, b and kappa. pr_load_set builds records
 * from table rows and keeps them in the global system's per-set cache, so repeated loads of one
 * set share a record. The saturation functions read the fluid's saturation curves, and some refine
 * them with one equal-area step. The density and temperature solvers are guarded Newton iterations
 * seeded from those curves or from the cubic's roots, and they read model->params, which
 * pr_new_model leaves null.
 */
#include "fluids/tpf/eos/tpf_peng_robinson.h"

#include <cmath>
#include <numbers>

#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

// The thirteen Peng-Robinson sets of the fluid database; sets 13 to 22 are empty.
const double PrParameterSet[kPrSetRows][kPrSetWords] = {
    // t_min, t_max, p_max, rho_max, M, omega, Tc, pc, rhoc, R, volume translation
    {105.15, 600, 50000, 20, 148.9099, 0.170367, 340.15, 3970, 5, 8.314472, -0.0039768},      // 0 R13B1
    {13.957, 400, 121000, 38.148, 2.01594, -0.214, 33.19, 1315, 14.94, 8.314472, -0.004803},  // 1 H2
    {2.1768, 1500, 100000, 88.73, 4.0026, -0.382, 5.1953, 227.46, 17.399, 8.314472, -0.005886},  // 2 HE
    {169.85, 455, 20000, 17.05, 102.032, 0.32684, 374.21, 4059.28, 5.017053, 8.314472, 0.001032},  // 3 R134A
    {54.359, 400, 121000, 40.82, 31.9988, 0.0222, 154.581, 5043, 13.63, 8.314472, -0.003157},      // 4 O2
    {273.16, 2000, 1000000, 73.96, 18.015268, 0.3443, 647.096, 22064, 17.8737279956, 8.314472, 0.0043451},  // 5 H2O
    {55, 2000, 2200000, 53.15, 28.01348, 0.0372, 126.192, 3395.8, 11.1839, 8.314472, -0.004032},  // 6 N2
    {250, 650, 280000, 19.4, 46.06844, 0.644, 513.9, 6148, 5.991, 8.314472, 0.0043733},           // 7 C2H6O
    {136.34, 435, 70000, 27.4734, 52.024, 0.2769, 351.255, 5782, 8.1500846, 8.314472, 0.00585},   // 8 R32
    {172.52, 500, 60000, 14.09, 120.0214, 0.3052, 339.173, 3617.7, 4.779, 8.314472, -0.00247},    // 9 R125
    {165.3, 1000, 100000, 6.96, 114.2285, 0.303, 543.8, 2560, 2.22, 8.314472, -0.0058658},        // 10 C8H18
    {263.6, 700, 700000, 4.53, 170.33484, 0.574, 658.1, 1817, 1.33, 8.314472, 0},                 // 11 C12H26
    {272.740328, 742.983243473, 20252.1814925, 50, 34.014, 0.456229717163, 727.98, 16201.7, 8.715792027, 8.314472,
     0},  // 12 H2O2
};

namespace {

constexpr double kSqrt2 = std::numbers::sqrt2;

// The volume-dependent pieces shared by every formula.
struct PrState {
    double vt;     // translated volume 1/rho + c
    double alpha;  // h^2
    double h;
    double sqrtTr;  // sqrt(T/Tc)
    double D;       // vt^2 + 2 b vt - b^2
    double L;       // ln((vt + (1 - sqrt2) b) / (vt + (1 + sqrt2) b))
};

// Worked number for L: with vt = 2b the log's argument is (2 - 0.414)/(2 + 2.414) ≈ 0.359, so L ≈
// -1.02. For any vt > b the ratio lies in (0, 1), so L is negative and tends to 0 as the volume
// grows. h is 1 at T = Tc, so alpha is 1 there.
PrState State(const PrParameters* r, double rho, double T) {
    PrState s;
    s.vt = 1.0 / rho + r->volume_shift;
    s.sqrtTr = std::sqrt(T * r->inv_t_crit);
    s.h = 1.0 + r->kappa * (1.0 - s.sqrtTr);
    s.alpha = s.h * s.h;
    const double b = r->b;
    s.D = s.vt * s.vt + 2.0 * b * s.vt - b * b;
    s.L = std::log((s.vt + (1.0 - kSqrt2) * b) / (s.vt + (1.0 + kSqrt2) * b));
    return s;
}

// d alpha / dT = -kappa h / (Tc sqrt(T/Tc)).
double AlphaT(const PrParameters* r, const PrState& s) { return -r->kappa * s.h * r->inv_t_crit / s.sqrtTr; }

// d2 alpha / dT2 = kappa (1 + kappa) / (2 T sqrt(T Tc)).
double AlphaTT(const PrParameters* r, double T) {
    // Dividing by inv_t_crit multiplies by Tc, so the root is sqrt(T Tc) as in the formula above;
    // the value depends on T alone, not on the volume.
    return r->kappa * (1.0 + r->kappa) / (2.0 * T * std::sqrt(T / r->inv_t_crit));
}

}  // namespace

// The repulsive term over the gap vt - b minus the attractive term a alpha/D; with a and b in mass
// units the result is in Pa.
double pr_pressure(PrParameters* r, double rho, double T) {
    const PrState s = State(r, rho, T);
    return r->specific_gas_constant * T / (s.vt - r->b) - r->a * s.alpha / s.D;
}

// At fixed rho only alpha varies with T, so the repulsive term loses its T and the attractive term
// differentiates to a alpha'/D.
double pr_dpdt(PrParameters* r, double rho, double T) {
    const PrState s = State(r, rho, T);
    return r->specific_gas_constant / (s.vt - r->b) - r->a * AlphaT(r, s) / s.D;
}

// Since vt = 1/rho + c, derivatives in v equal those in vt, and dD/dvt = 2(vt + b) gives the
// attractive part.
double pr_dpdv(PrParameters* r, double rho, double T) {
    const PrState s = State(r, rho, T);
    const double d = s.vt - r->b;
    return -r->specific_gas_constant * T / (d * d) + 2.0 * r->a * s.alpha * (s.vt + r->b) / (s.D * s.D);
}

// The attractive part is the vt derivative of (vt + b)/D^2, whose numerator collects into 3vt^2 +
// 6b vt + 5b^2.
double pr_d2pdv2(PrParameters* r, double rho, double T) {
    const PrState s = State(r, rho, T);
    const double d = s.vt - r->b, b = r->b;
    return 2.0 * r->specific_gas_constant * T / (d * d * d) -
           2.0 * r->a * s.alpha * (3.0 * s.vt * s.vt + 6.0 * b * s.vt + 5.0 * b * b) / (s.D * s.D * s.D);
}

// Equals T dp/dT - p: the repulsive terms cancel, leaving a(alpha - T alpha')/D. This is positive
// while kappa and h are positive, because alpha' is negative then.
double pr_internal_pressure(PrParameters* r, double rho, double T) {
    const PrState s = State(r, rho, T);
    return r->a * (s.alpha - T * AlphaT(r, s)) / s.D;
}

// The integral of the internal pressure from infinite volume. The antiderivative of 1/D in vt is
// L/(2 sqrt2 b), and L vanishes at infinity, so this energy is negative wherever the internal
// pressure is positive.
double pr_residual_energy(PrParameters* r, double rho, double T) {
    const PrState s = State(r, rho, T);
    return r->a * (s.alpha - T * AlphaT(r, s)) / (2.0 * kSqrt2 * r->b) * s.L;
}

// The ideal-gas part is taken at the untranslated volume 1/rho, so the residual part relates
// vt - b to 1/rho, as the entropy does; with vt on both sides a_r would disagree with the
// model's own pressure, entropy and energy by R_s T ln(1 + c rho).
double pr_residual_helmholtz(PrParameters* r, double rho, double T) {
    // (vt - b) * rho equals (v + c - b)/v, which tends to 1 as v grows, so a_r vanishes together
    // with L in the dilute limit.
    const PrState s = State(r, rho, T);
    return -r->specific_gas_constant * T * std::log((s.vt - r->b) * rho) + r->a * s.alpha / (2.0 * kSqrt2 * r->b) * s.L;
}

// Minus the T derivative of the residual Helmholtz energy: the log term loses its T and the
// attractive term brings alpha'.
double pr_residual_entropy(PrParameters* r, double rho, double T) {
    const PrState s = State(r, rho, T);
    return r->specific_gas_constant * std::log((s.vt - r->b) * rho) - r->a * AlphaT(r, s) / (2.0 * kSqrt2 * r->b) * s.L;
}

// Only the attractive term has a second T derivative; AlphaTT needs T alone, so State is used here
// just for L.
double pr_residual_cv(PrParameters* r, double rho, double T) {
    const PrState s = State(r, rho, T);
    return -T * r->a * AlphaTT(r, T) / (2.0 * kSqrt2 * r->b) * s.L;
}

// An antiderivative of p in v: since dL/dvt = 2 sqrt2 b/D, its v derivative is R_s T/(vt - b) - a
// alpha/D. Its difference between two volumes is therefore the integral of p between them, which
// is the area EqualAreaStep uses.
double pr_volume_potential(PrParameters* r, double rho, double T) {
    const PrState s = State(r, rho, T);
    return r->specific_gas_constant * T * std::log(s.vt - r->b) - r->a * s.alpha / (2.0 * kSqrt2 * r->b) * s.L;
}

// Adds the full pressure over rho, not a residual part, to the residual energy.
double pr_energy_plus_pv(PrParameters* r, double rho, double T) {
    return pr_residual_energy(r, rho, T) + pr_pressure(r, rho, T) / rho;
}

// Uses the same constants as pr_load_set but in whatever units R, Tc and pc carry; kappa is both
// written out and returned.
double pr_constants(double R, double Tc, double pc, double omega, double* a, double* b, double* kappa) {
    *a = 0.45724 * R * R * Tc * Tc / pc;
    *b = 0.0778 * R * Tc / pc;
    *kappa = 0.37464 + 1.54226 * omega - 0.26992 * omega * omega;
    return *kappa;
}

// ---- construction ----

PrParameters* pr_load_set(int set, double* Tc, double* pc, double* rhoc, double* t_min, double* t_max, double* p_max,
                          double* rho_max, double* R, double* omega) {
    // An out-of-range set returns null before any output is written.
    if (set < 0 || set >= kPrSetRows) return nullptr;
    const double* row = PrParameterSet[set];
    *t_min = row[0];
    *t_max = row[1];
    *p_max = 1000.0 * row[2];
    *rho_max = row[3];
    *omega = row[5];
    *Tc = row[6];
    *pc = row[7];
    *rhoc = row[8];
    *R = row[9];
    // The outputs above are filled from the row even when the system lookup or the allocation
    // below fails.
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    // A cached record is returned as it is; the row's model constants are not read again for it.
    if (system->pengRobinsonCache[set] != nullptr) return system->pengRobinsonCache[set];
    auto* record = static_cast<PrParameters*>(VexMalloc(sizeof(PrParameters)));
    if (record == nullptr) {
        AllocFailure("pr_load_set");
        return nullptr;
    }
    record->molar_mass_g = row[4];
    // J/(mol K) over kg/mol gives J/(kg K); for H2O, 8.314472/0.018015268 ≈ 461.5.
    record->specific_gas_constant = row[9] / (0.001 * row[4]);
    const double rs = record->specific_gas_constant;
    record->kappa = 0.37464 + 1.54226 * row[5] - 0.26992 * row[5] * row[5];
    // m3/kmol over kg/kmol (numerically g/mol) gives m3/kg.
    record->volume_shift = row[10] / row[4];
    // pc in kPa times 1000 gives Pa, so a comes out in Pa m6/kg2 and b in m3/kg.
    record->a = 0.45724 * rs * rs * row[6] * row[6] / (1000.0 * row[7]);
    record->b = 0.0778 * rs * row[6] / (1000.0 * row[7]);
    record->inv_t_crit = 1.0 / row[6];
    // The cache keeps the record, which is why pr_parameters_release does nothing.
    system->pengRobinsonCache[set] = record;
    return record;
}

PrModel* pr_new_model() {
    // The allocation is zeroed, so params starts null and must be set by the caller before any
    // solver runs.
    auto* model = static_cast<PrModel*>(VexCalloc(1, sizeof(PrModel)));
    if (model == nullptr) {
        AllocFailure("pr_new_model");
        return nullptr;
    }
    model->saturation = tpf_pure_sat_new();
    return model;
}

// Releases only the saturation curves; the PrModel itself is not freed here, and params stays with
// the cache.
void pr_free_model(PrModel* model) {
    if (model == nullptr || model->saturation == nullptr) return;
    tpf_pure_sat_release(model->saturation);
    VexFree(model->saturation);
    model->saturation = nullptr;
}

void pr_parameters_release(PrParameters*) {}

// ---- solvers that need no saturation line ----

void pr_cubic_roots(PrModel* model, double p, double T, double* rho_1, double* rho_2, double* rho_3) {
    // Expanding p (vt - b)(vt^2 + 2b vt - b^2) = R_s T (vt^2 + 2b vt - b^2) - aa (vt - b) gives a
    // cubic. Its coefficients are passed in ascending powers of z = vt/vc, with vc = 1/rho_crit
    // taken from the curves.
    const PrParameters* r = model->params;
    const double rhoc = model->saturation->rho_crit;
    const double vc = 1.0 / rhoc, c = r->volume_shift, b = r->b, rs = r->specific_gas_constant;
    const double sqrtTr = std::sqrt(T * r->inv_t_crit);
    const double h = 1.0 + r->kappa * (1.0 - sqrtTr);
    const double aa = r->a * h * h;
    double z1, z2, z3;
    tpf_cubic_roots(p * b * b * b + rs * T * b * b - aa * b, (-3.0 * p * b * b - 2.0 * rs * T * b + aa) * vc,
                    (p * b - rs * T) * vc * vc, p * vc * vc * vc, &z1, &z2, &z3);
    const double v1 = z1 * vc, v2 = z2 * vc, v3 = z3 * vc;
    // The branches read the roots as ascending, with absent roots negative. rho_1 comes from the
    // largest volume (vapour-most) and rho_3 from the smallest (liquid-most); each root becomes a
    // density by removing the shift, 1/(vt - c). With no nonnegative root, all three get the
    // critical density.
    if (z1 >= 0.0) {
        *rho_1 = 1.0 / (v3 - c);
        *rho_2 = 1.0 / (v2 - c);
        *rho_3 = 1.0 / (v1 - c);
    } else if (z2 >= 0.0) {
        *rho_1 = *rho_2 = 1.0 / (v3 - c);
        *rho_3 = 1.0 / (v2 - c);
    } else if (z3 >= 0.0) {
        *rho_1 = *rho_2 = *rho_3 = 1.0 / (v3 - c);
    } else {
        *rho_1 = *rho_2 = *rho_3 = rhoc;
    }
}

namespace {

// Newton on T at the fixed translated volume: p = T g + alpha k with g = R_s/(vt - b) and
// k = -a/D; each step at most half the current temperature.
double TemperatureNewton(const PrParameters* r, double p, double rho, double T, double tolerance, int* iterations) {
    // g and k depend only on the fixed volume, so p is linear in T plus alpha(T) k. The Newton
    // derivative is g + k d(h^2)/dT, with d(h^2)/dT = -h kappa/(Tc sqrtTr).
    const double vt = 1.0 / rho + r->volume_shift, b = r->b;
    const double g = r->specific_gas_constant / (vt - b);
    const double k = -r->a / (vt * vt + 2.0 * b * vt - b * b);
    const double tc = 1.0 / r->inv_t_crit;
    *iterations = 0;
    for (int i = 0; i < 21; ++i) {
        const double sqrtTr = std::sqrt(T * r->inv_t_crit);
        const double h = 1.0 + r->kappa * (1.0 - sqrtTr);
        double step = (p - (h * h * k + T * g)) / (-h * r->kappa / (tc * sqrtTr) * k + g);
        // Clamping to half of T keeps T positive: at T = 300 a raw step of -400 becomes -150.
        if (step < -0.5 * T) step = -0.5 * T;
        if (step > 0.5 * T) step = 0.5 * T;
        T += step;
        ++*iterations;
        // Stops on a relative step below the tolerance; after 21 steps the last T is returned as
        // it stands.
        if (std::fabs(step / T) < tolerance) break;
    }
    return T;
}

}  // namespace

// Uses a tighter tolerance than pr_temperature_pv and starts from the caller's temperature, with
// no saturation test.
double pr_temperature_pv_single(PrModel* model, double p, double rho, double T_start, int* iterations) {
    return TemperatureNewton(model->params, p, rho, T_start, 1e-13, iterations);
}

// ---- saturation line ----

namespace {

// Phase side that switches the memory of the density solver off.
constexpr int kNoSide = -1;

// Saturated volumes and pressure at T from the curves; true below the critical temperature.
bool SplineStateAtT(PrModel* m, double T, double* v_vapor, double* v_liquid, double* p) {
    PureSaturationCurves* c = m->saturation;
    // Above Tc the critical pressure and volume are returned with v_liquid -1 as a marker; at
    // exactly Tc the curves are still read.
    if (T > c->t_crit) {
        *p = c->p_crit;
        *v_vapor = 1.0 / c->rho_crit;
        *v_liquid = -1.0;
        return false;
    }
    *p = tpf_pure_sat_p(c, T);
    *v_liquid = 1.0 / tpf_pure_sat_rho_liquid_t(c, T);
    *v_vapor = 1.0 / tpf_pure_sat_rho_vapor_t(c, T);
    return true;
}

// One equal-area step from the curves' volumes towards equal pressure and equal Gibbs energy,
// each volume step scaled by its second-order factor.
void EqualAreaStep(const PrParameters* r, double T, double* vL, double* vV) {
    // A Newton step on (vL, vV) for two conditions. One is equal pressures (dP = 0); the other is
    // equal areas (S = 0), where S compares the mean pressure with the integral of p between the
    // volumes taken from pr_volume_potential. It is a single step, and callers do not iterate it.
    const double rhoL = 1.0 / *vL, rhoV = 1.0 / *vV;
    auto* rp = const_cast<PrParameters*>(r);
    const double pL = pr_pressure(rp, rhoL, T), pV = pr_pressure(rp, rhoV, T);
    const double dL = pr_dpdv(rp, rhoL, T), dV = pr_dpdv(rp, rhoV, T);
    const double sL = pr_d2pdv2(rp, rhoL, T), sV = pr_d2pdv2(rp, rhoV, T);
    const double wL = pr_volume_potential(rp, rhoL, T), wV = pr_volume_potential(rp, rhoV, T);
    const double dv = *vV - *vL, dP = pL - pV, Q = dP / dv;
    const double S = 2.0 * (wV - wL) / dv - (pL + pV);
    const double den = (dV + dL) * Q - 2.0 * dL * dV;
    // Rescales a linear step so that the second-order pressure change F f + G f^2/2 equals the
    // predicted F; f is the root of that quadratic near 1. With F = 1 and G = 0.5, disc is 2 and f
    // ≈ 0.828. A negative disc, G = 0 or f < 0 keep the plain step.
    auto scaled = [](double step, double d1, double d2) {
        const double F = d1 * step, G = d2 * step * step, disc = (2.0 * G + F) * F;
        if (disc < 0.0 || G == 0.0) return step;
        const double f = F > 0.0 ? (std::sqrt(disc) - F) / G : (-F - std::sqrt(disc)) / G;
        return f >= 0.0 ? step * f : step;
    };
    const double E = scaled(((Q + dV) * dP - S * dV) / den, dL, sL);
    const double I = scaled((-dL * S - (dL + Q) * dP) / den, dV, sV);
    *vL += E;
    *vV += I;
}

// Density Newton at (p, T) with the second-order pressure step; returns the volume.
double DensityNewton(const PrParameters* r, double p, double T, double rho, int* iterations) {
    // Newton on the density in relative form: dp = P1 dv and drho/rho = -rho dv, so f = -res
    // rho/P1 is the relative density change.
    auto* rp = const_cast<PrParameters*>(r);
    int i = 0;
    for (; i < 51;) {
        ++i;
        double res = p - pr_pressure(rp, rho, T);
        const double P1 = pr_dpdv(rp, rho, T), P2 = pr_d2pdv2(rp, rho, T);
        // When 1 - 2t > 1.001 (t < -0.0005) the residual is replaced by the quadratic-root form
        // res (1 - sqrt(1 - 2t))/t; t = -0.5, for example, scales it by 0.828.
        const double t = (-P2 - 2.0 * P1 * rho) * res / (P1 * P1);
        if (1.0 - 2.0 * t > 1.001) res = res * (1.0 - std::sqrt(1.0 - 2.0 * t)) / t;
        const double f = -res * rho / P1;
        // A step removing more than 95% of the density instead drops it to 5%, and one more than
        // doubling it just doubles it. Convergence is tested only on unclamped steps, over at most
        // 51 passes.
        if (f < -0.95) {
            rho *= 0.05;
        } else if (f > 1.0) {
            rho *= 2.0;
        } else {
            rho *= 1.0 + f;
            if (std::fabs(f) < 1e-14) break;
        }
    }
    if (iterations != nullptr) *iterations = i;
    return 1.0 / rho;
}

}  // namespace

// The volume argument and the below-critical result are both ignored; above Tc the outputs carry
// the critical marker.
void pr_saturation_at_t(PrModel* m, double T, double, double* v_vapor, double* v_liquid, double* p) {
    SplineStateAtT(m, T, v_vapor, v_liquid, p);
}

// Above Tc it returns right after SplineStateAtT, without writing x.
void pr_saturation_split(PrModel* m, double T, double v, double* v_vapor, double* v_liquid, double* p, double* x) {
    if (!SplineStateAtT(m, T, v_vapor, v_liquid, p)) return;
    const double pSpline = *p;
    if (*v_vapor == *v_liquid) {
        // At the critical temperature the two sides meet: no step to take, and the quality
        // only says on which side of the critical volume v lies.
        *x = v >= *v_liquid ? 1.0 : 0.0;
        return;
    }
    // After one equal-area step, x is measured from the stepped liquid volume and is not clamped,
    // so a v outside the stepped volumes gives x < 0 or x > 1.
    EqualAreaStep(m->params, T, v_liquid, v_vapor);
    *x = (v - *v_liquid) / std::fabs(*v_vapor - *v_liquid);
    // The pressure is interpolated linearly in x between the model's pressures at the two stepped
    // volumes.
    const double pL = pr_pressure(m->params, 1.0 / *v_liquid, T), pV = pr_pressure(m->params, 1.0 / *v_vapor, T);
    *p = pL + (pV - pL) * *x;
    // A negative interpolated pressure caused by a negative side pressure falls back to the
    // curve's pressure.
    if (*p < 0.0 && (pL < 0.0 || pV < 0.0)) *p = pSpline;
}

void pr_saturation_refined(PrModel* m, double T, double* v_vapor, double* v_liquid, double* p) {
    if (!SplineStateAtT(m, T, v_vapor, v_liquid, p)) return;
    const double dRho = 1.0 / *v_liquid - 1.0 / *v_vapor;
    // Densities within 1e-6 of each other are treated as critical and keep the curves' values.
    if (dRho * dRho <= 1e-12) return;
    const double pSpline = *p;
    EqualAreaStep(m->params, T, v_liquid, v_vapor);
    const double pL = pr_pressure(m->params, 1.0 / *v_liquid, T), pV = pr_pressure(m->params, 1.0 / *v_vapor, T);
    *p = (pL + pV) / 2.0;
    if (*p < 0.0 && (pL < 0.0 || pV < 0.0)) *p = pSpline;
    // The mean pressure is capped at the curves' critical pressure.
    if (*p > m->saturation->p_crit) *p = m->saturation->p_crit;
}

double pr_saturation_at_p(PrModel* m, double p, double* v_vapor, double* v_liquid, double* T_sat) {
    PureSaturationCurves* c = m->saturation;
    // At or above pc the outputs are the critical temperature and volume, v_liquid -1 and a zero
    // slope; otherwise the slope returned is the curves' dp/dT at T_sat.
    if (p >= c->p_crit) {
        *T_sat = c->t_crit;
        *v_vapor = 1.0 / c->rho_crit;
        *v_liquid = -1.0;
        return 0.0;
    }
    *T_sat = tpf_pure_sat_t(c, p);
    *v_liquid = 1.0 / tpf_pure_sat_rho_liquid_p(c, p);
    *v_vapor = 1.0 / tpf_pure_sat_rho_vapor_p(c, p);
    return tpf_pure_sat_dpdt(c, *T_sat);
}

// The same as pr_saturation_at_p but in densities, with rho_liquid -1 as the supercritical marker.
double pr_saturation_densities_at_p(PrModel* m, double p, double* rho_vapor, double* rho_liquid, double* T_sat) {
    PureSaturationCurves* c = m->saturation;
    if (p >= c->p_crit) {
        *T_sat = c->t_crit;
        *rho_vapor = c->rho_crit;
        *rho_liquid = -1.0;
        return 0.0;
    }
    *T_sat = tpf_pure_sat_t(c, p);
    *rho_liquid = tpf_pure_sat_rho_liquid_p(c, p);
    *rho_vapor = tpf_pure_sat_rho_vapor_p(c, p);
    return tpf_pure_sat_dpdt(c, *T_sat);
}

void pr_saturation_volumes_at_p(PrModel* m, double p, double* v_vapor, double* v_liquid, double* T_sat) {
    pr_saturation_at_p(m, p, v_vapor, v_liquid, T_sat);
}

// At or above Tc only the single-phase pressure is returned, and p_sat carries the critical
// pressure.
double pr_pressure_vt(PrModel* m, double v, double T, double* p_sat) {
    PureSaturationCurves* c = m->saturation;
    if (T >= c->t_crit) {
        *p_sat = c->p_crit;
        return pr_pressure(m->params, 1.0 / v, T);
    }
    // The curve's pressure, refined on ln p until the curve's temperature of it is T.
    double p = tpf_pure_sat_p(c, T);
    // Newton on ln p: dT/d ln p = p dT/dp, so delta is the relative pressure change that removes T
    // - Tsat(p), over at most 52 steps.
    for (int i = 0; i < 52; ++i) {
        const double delta = (T - tpf_pure_sat_t(c, p)) / (tpf_pure_sat_dtdp(c, p) * p);
        p *= 1.0 + delta;
        if (std::fabs(delta) < 1e-14) break;
    }
    *p_sat = p;
    double vV, vL, tSat;
    // Saturated volumes at the refined pressure. A v between them (0 <= x <= 1) is two-phase and
    // yields the saturation pressure; otherwise the model's pressure at v is returned.
    pr_saturation_volumes_at_p(m, p, &vV, &vL, &tSat);
    const double x = (v - vL) / (vV - vL);
    return x > 1.0 || x < 0.0 ? pr_pressure(m->params, 1.0 / v, T) : p;
}

double pr_volume_pt(PrModel* m, double p, double T, int* iterations) {
    PureSaturationCurves* c = m->saturation;
    double vV, vL, tSat;
    pr_saturation_volumes_at_p(m, p, &vV, &vL, &tSat);
    double rho;
    // Start density below pc: 1% above the saturated liquid density at T when T <= tSat, else 1%
    // below the saturated vapour density at p. Above pc it is liquid-like below Tc and 0.99
    // rho_crit above.
    if (p < c->p_crit)
        rho = T <= tSat ? 1.01 * tpf_pure_sat_rho_liquid_t(c, T) : 0.99 / vV;
    else
        rho = T < c->t_crit ? 1.01 * tpf_pure_sat_rho_liquid_t(c, T) : 0.99 * c->rho_crit;
    return DensityNewton(m->params, p, T, rho, iterations);
}

double pr_volume_pt_tracked(PrModel* m, double p, double T, double guess, int* side, int* crossed) {
    *crossed = 0;
    double rho;
    // A positive guess is a specific volume and starts the Newton directly; side is then untouched
    // and crossed stays 0.
    if (guess > 0.0) {
        rho = 1.0 / guess;
    } else {
        double vV, vL, tSat;
        pr_saturation_volumes_at_p(m, p, &vV, &vL, &tSat);
        // With vV at -1, a side change above pc is never warned or flagged as a crossing.
        if (p >= m->saturation->p_crit) vV = -1.0;  // no saturation line to cross up there
        // Vapour side (1) when T exceeds the saturation temperature; above pc tSat is Tc, so the
        // side follows T against Tc.
        const int newSide = T > tSat ? 1 : 0;
        // Side -1 asks for no memory: it stays -1, and nothing is warned or reported.
        if (*side == kNoSide) {
        } else if (IsFirstCall()) {
            *side = newSide;
        } else if (newSide != *side) {
            // On a change after the first call, a clear discontinuity flag switches the side,
            // warning and flagging only below pc. A set flag reports the change and keeps the
            // stored side.
            if (GetDiscontinuityFlag() == 0) {
                *side = newSide;
                if (vV > 0.0) {
                    VexFprintf(stderr, "\nWarning: saturation curve crossed ! ");
                    *crossed = 1;
                }
            } else {
                int changed = 1;
                ReportDiscontinuity(&changed);
            }
        }
        double rho1, rho2, rho3;
        pr_cubic_roots(m, p, T, &rho1, &rho2, &rho3);
        // The start root follows T against tSat, not the stored side: rho1 is the vapour-most root
        // and rho3 the liquid-most.
        rho = T > tSat ? rho1 : rho3;
    }
    return DensityNewton(m->params, p, T, rho, nullptr);
}

double pr_temperature_pv(PrModel* m, double p, double rho, double T_guess, int use_guess, int* iterations) {
    double vV, vL, tSat;
    pr_saturation_volumes_at_p(m, p, &vV, &vL, &tSat);
    *iterations = 0;
    // Below pc, a specific volume strictly between the saturated volumes is two-phase, so the
    // saturation temperature is returned with zero iterations.
    if (p < m->saturation->p_crit && vL < 1.0 / rho && 1.0 / rho < vV) return tSat;
    // Only use_guess == 1 takes the caller's temperature; any other value starts from tSat.
    return TemperatureNewton(m->params, p, rho, use_guess == 1 ? T_guess : tSat, 1e-10, iterations);
}
