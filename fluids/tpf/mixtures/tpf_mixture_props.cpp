// Properties of a mixture at its own composition: the residual Helmholtz energy per unit mass
// and its derivatives, pressure and the derived residual properties, and the two-phase region
// described by the mixture's bubble and dew curves with the rule p = a(T) rho + b(T) of the
// overall density; the temperature and density solvers.
// Units: rho kg/m3, T K, p Pa, energies J/kg.
#include <cmath>

#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

namespace {

// Reduced state of one call: delta = rho * density_factor is the reduced density, tau = t_red / T,
// and factor is d(delta)/d(rho), which every density derivative below multiplies in once per
// order; x points at the fluid's own mole fractions.
struct Reduced {
    double delta, tau, factor;
    const double* x;
};

// rho in kg/m3 times density_factor (v_r / M, m3/kg) gives delta without units, so the mole-based
// mixture sums can be called straight from per-kg properties.
Reduced At(const TpfFluid* f, double rho, double T) {
    const TpfMixtureModel* m = f->mixture_model;
    return {rho * m->density_factor, m->t_red / T, m->density_factor, f->mole_fractions};
}

SaturationCurves* Curves(TpfFluid* f) { return f->mixture_model->saturation; }

}  // namespace

// ---- residual Helmholtz energy and its derivatives ----

double tpf_mix_ar(TpfFluid* f, double rho, double T) {
    const Reduced r = At(f, rho, T);
    // a_r = R T alpha_r per kg, because specific_gas_constant is per unit mass.
    return f->specific_gas_constant * T * tpf_mix_alphar(f, r.x, r.delta, r.tau);
}

double tpf_mix_residual_helmholtz(TpfFluid* f, double rho, double T) { return tpf_mix_ar(f, rho, T); }

// Returns R (alpha_r - tau alpha_r_t), which is the residual entropy with its sign turned, per kg.
double tpf_mix_minus_residual_entropy(TpfFluid* f, double rho, double T) {
    const Reduced r = At(f, rho, T);
    return f->specific_gas_constant *
           (tpf_mix_alphar(f, r.x, r.delta, r.tau) - r.tau * tpf_mix_alphar_t(f, r.x, r.delta, r.tau));
}

double tpf_mix_dar_drho(TpfFluid* f, double rho, double T) {
    const Reduced r = At(f, rho, T);
    // By the chain rule each rho derivative carries one factor, so the second and third
    // derivatives below carry factor squared and cubed.
    return f->specific_gas_constant * T * r.factor * tpf_mix_alphar_d(f, r.x, r.delta, r.tau);
}

double tpf_mix_d2ar_drho2(TpfFluid* f, double rho, double T) {
    const Reduced r = At(f, rho, T);
    return f->specific_gas_constant * T * r.factor * r.factor * tpf_mix_alphar_dd(f, r.x, r.delta, r.tau);
}

double tpf_mix_d3ar_drho3(TpfFluid* f, double rho, double T) {
    const Reduced r = At(f, rho, T);
    return f->specific_gas_constant * T * r.factor * r.factor * r.factor * tpf_mix_alphar_ddd(f, r.x, r.delta, r.tau);
}

double tpf_mix_d2ar_dt2(TpfFluid* f, double rho, double T) {
    const Reduced r = At(f, rho, T);
    // With tau = t_red/T, d/dT of R T alpha_r is R (alpha_r - tau alpha_r_t), and differentiating
    // again leaves R tau^2/T alpha_r_tt.
    return f->specific_gas_constant * (r.tau * r.tau / T) * tpf_mix_alphar_tt(f, r.x, r.delta, r.tau);
}

double tpf_mix_d2ar_drhodt(TpfFluid* f, double rho, double T) {
    const Reduced r = At(f, rho, T);
    // d/dT of R T factor alpha_r_d gives R factor (alpha_r_d - tau alpha_r_dt), since d(tau)/dT =
    // -tau/T.
    return f->specific_gas_constant * r.factor *
           (tpf_mix_alphar_d(f, r.x, r.delta, r.tau) - r.tau * tpf_mix_alphar_dt(f, r.x, r.delta, r.tau));
}

// ---- derived properties ----

double tpf_mix_pressure(TpfFluid* f, double rho, double T) {
    // p = rho R T + rho^2 da_r/drho; the first term is the ideal-gas part.
    return f->specific_gas_constant * rho * T + rho * rho * tpf_mix_dar_drho(f, rho, T);
}

double tpf_mix_dpdt(TpfFluid* f, double rho, double T) {
    return f->specific_gas_constant * rho + rho * rho * tpf_mix_d2ar_drhodt(f, rho, T);
}

double tpf_mix_dpdv(TpfFluid* f, double rho, double T) {
    // dp/dv = -rho^2 dp/drho, where dp/drho = R T + 2 rho a_r' + rho^2 a_r''.
    return -rho * rho *
           (f->specific_gas_constant * T + 2.0 * rho * tpf_mix_dar_drho(f, rho, T) +
            rho * rho * tpf_mix_d2ar_drho2(f, rho, T));
}

double tpf_mix_d2pdv2(TpfFluid* f, double rho, double T) {
    const double r2 = rho * rho;
    return 2.0 * r2 * rho * f->specific_gas_constant * T +
           r2 * r2 *
               (6.0 * tpf_mix_dar_drho(f, rho, T) + 6.0 * rho * tpf_mix_d2ar_drho2(f, rho, T) +
                r2 * tpf_mix_d3ar_drho3(f, rho, T));
}

double tpf_mix_tdpdt_minus_p(TpfFluid* f, double rho, double T) {
    // The ideal-gas terms of T dp/dT and p cancel, so only the residual part is left.
    return rho * rho * (T * tpf_mix_d2ar_drhodt(f, rho, T) - tpf_mix_dar_drho(f, rho, T));
}

double tpf_mix_residual_energy(TpfFluid* f, double rho, double T) {
    const Reduced r = At(f, rho, T);
    return f->specific_gas_constant * T * r.tau * tpf_mix_alphar_t(f, r.x, r.delta, r.tau);
}

double tpf_mix_enthalpy_departure(TpfFluid* f, double rho, double T) {
    // Residual energy plus p/rho; p/rho keeps the ideal R T, so adding the ideal energy gives the
    // full enthalpy, as tpf_mix_split_ph does.
    return tpf_mix_residual_energy(f, rho, T) + tpf_mix_pressure(f, rho, T) / rho;
}

double tpf_mix_residual_entropy(TpfFluid* f, double rho, double T) { return -tpf_mix_minus_residual_entropy(f, rho, T); }

double tpf_mix_density_helmholtz(TpfFluid* f, double rho, double T) {
    // Uses the log of rho in kg/m3, so the result depends on that unit.
    return -(tpf_mix_ar(f, rho, T) + f->specific_gas_constant * T * std::log(rho));
}

double tpf_mix_residual_cv(TpfFluid* f, double rho, double T) { return -T * tpf_mix_d2ar_dt2(f, rho, T); }

double tpf_mix_residual_cv_alt(TpfFluid* f, double rho, double T) { return tpf_mix_residual_cv(f, rho, T); }

// ---- two-phase functions ----

double tpf_mix_two_phase_dpdt(TpfFluid* f, double rho, double T) {
    SaturationCurves* c = Curves(f);
    // Along the rule p = a(T) rho + b(T) at fixed overall density, dp/dT = a'(T) rho + b'(T); it
    // is zero at or above t_max_t and for fewer than two components.
    if (T >= c->t_max_t || f->component_count < 2) return 0.0;
    return tpf_sat_dslope_dt(c, T) * rho + tpf_sat_dintercept_dt(c, T);
}

double tpf_mix_two_phase_dpdv(TpfFluid* f, double rho, double T) {
    SaturationCurves* c = Curves(f);
    if (T >= c->t_max_t) return 0.0;
    // dp/dv = -rho^2 dp/drho, and dp/drho is the slope a(T).
    return -tpf_sat_slope(c, T) * rho * rho;
}

void tpf_mix_two_phase_cv(TpfFluid* f, double T, double rho, double* cv) {
    SaturationCurves* c = Curves(f);
    if (T >= c->t_max_t) {
        *cv = 0.0;
        return;
    }
    double rV = 0.0, rL = 0.0, p = 0.0;
    tpf_sat_state_t_rho(c, T, rho, &rV, &rL, &p);
    // Vapor quality from the lever rule on volumes, (1/rho - 1/rL)/(1/rV - 1/rL); e.g. rV = 1, rL
    // = 100, rho = 10 gives 0.09/0.99, about 0.091.
    const double x = (rV / rho) * (rL - rho) / (rL - rV);
    // The saturated phases' volumes change with T as -(drho/dT)/rho^2.
    const double dvV = -tpf_sat_drho_vapor_dt(c, T) / (rV * rV);
    const double dvL = -tpf_sat_drho_liquid_dt(c, T) / (rL * rL);
    // Residual cv of one phase plus the work T dp/dT - p done along that phase's saturated volume
    // change; the last term below charges the residual energy difference moved between the phases.
    auto phase = [&](double r, double dv) { return -T * tpf_mix_d2ar_dt2(f, r, T) + dv * tpf_mix_tdpdt_minus_p(f, r, T); };
    const double uV = tpf_mix_residual_energy(f, rV, T), uL = tpf_mix_residual_energy(f, rL, T);
    *cv = x * phase(rV, dvV) + (1.0 - x) * phase(rL, dvL) - (x * dvV + (1.0 - x) * dvL) * (uV - uL) / (1.0 / rV - 1.0 / rL);
}

double tpf_mix_pressure_two_phase(TpfFluid* f, double T, double rho, double* p_sat) {
    SaturationCurves* c = Curves(f);
    // At or above t_max_t there is no band: p_sat reports p_max_t and the single-phase pressure is
    // returned.
    if (T >= c->t_max_t) {
        *p_sat = c->p_max_t;
        return tpf_mix_pressure(f, rho, T);
    }
    double rV = 0.0, rL = 0.0;
    tpf_sat_state_t_rho(c, T, rho, &rV, &rL, p_sat);
    // Strict inequalities: a density exactly on a saturated density takes the single-phase
    // pressure.
    if (rV < rho && rho < rL) return *p_sat;
    return tpf_mix_pressure(f, rho, T);
}

void tpf_mix_split_ph(TpfFluid* f, double p, double h, double* rho_vapor, double* rho_liquid, double* T) {
    SaturationCurves* c = Curves(f);
    // At or above p_max_p there is no split: rho_liquid = -1 marks a single phase at t_max_p and
    // rho_max_p.
    if (p >= c->p_max_p) {
        *T = c->t_max_p;
        *rho_vapor = c->rho_max_p;
        *rho_liquid = -1.0;
        return;
    }
    auto enthalpy = [&](double r, double t) { return tpf_ideal_energy_mix(f, t) + tpf_mix_enthalpy_departure(f, r, t); };
    const double tB = tpf_sat_t_bubble(c, p), tD = tpf_sat_t_dew(c, p);
    const double hB = enthalpy(tpf_sat_rho_liquid_p(c, p), tB);
    const double hD = enthalpy(tpf_sat_rho_vapor_p(c, p), tD);
    double t = 0.0;
    // Enthalpies at or below the bubble value clamp to the bubble temperature, at or above the dew
    // value to the dew temperature; between them Newton on T starts from linear interpolation of
    // h.
    if (h <= hB) {
        t = tB;
    } else if (h >= hD) {
        t = tD;
    } else {
        const double lo = std::fmin(tB, tD), hi = std::fmax(tB, tD);
        t = tB + (h - hB) / (hD - hB) * (tD - tB);
        for (int pass = 0; pass < 12; ++pass) {
            const double rV = tpf_sat_rho_vapor_t(c, t), rL = tpf_sat_rho_liquid_t(c, t);
            const double dV = tpf_sat_drho_vapor_dt(c, t), dL = tpf_sat_drho_liquid_dt(c, t);
            const double a = tpf_sat_slope(c, t), b = tpf_sat_intercept(c, t);
            const double HV = tpf_mix_enthalpy_departure(f, rV, t), HL = tpf_mix_enthalpy_departure(f, rL, t);
            const double dh = HV - HL;
            auto heat = [&](double r) {
                const double dpdt = tpf_mix_dpdt(f, r, t);
                return -t * tpf_mix_d2ar_dt2(f, r, t) - t * dpdt * dpdt / tpf_mix_dpdv(f, r, t);
            };
            const double cV = heat(rV), cL = heat(rL);
            // Overall density that the rule p = a rho + b gives at this temperature.
            const double rho = (p - b) / a;
            const double x = (rV / rho) * (rL - rho) / (rL - rV);
            // Change of the overall density with T along the isobar, in relative form; zero at or
            // above t_max_t.
            const double w = t < c->t_max_t ? (tpf_sat_dslope_dt(c, t) + tpf_sat_dintercept_dt(c, t) / rho) / (rho * a) : 0.0;
            // Estimated dh/dT of the two-phase mixture: the latent term from how the quality
            // moves, plus the phases' heat capacities weighted by quality.
            const double slope =
                dh * (rL * rV / (rL - rV)) * ((dV / (rV * rV) - dL / (rL * rL)) * x + w + dL / (rL * rL)) + cL +
                x * (cV - cL);
            // Target enthalpy minus the mixture's enthalpy: ideal energy plus liquid departure
            // plus x times the vapor-minus-liquid difference.
            const double dT = (h - (tpf_ideal_energy_mix(f, t) + HL + x * dh)) / slope;
            // Each step is clamped into the range between bubble and dew temperature; at most 12
            // passes run.
            t = std::fmin(hi, std::fmax(lo, t + dT));
            if (std::fabs(dT) < 1e-12) break;
        }
    }
    *T = t;
    *rho_vapor = tpf_sat_rho_vapor_t(c, t);
    *rho_liquid = tpf_sat_rho_liquid_t(c, t);
}

// ---- solvers ----

namespace {

// Newton on T for p(rho, T) = p at fixed rho; each step is clipped to plus or minus T/2, so T
// stays positive (e.g. T = 300 with step -200 clips to -150, giving 150); stops when the relative
// step is below tolerance or after 21 steps, with the count in steps.
double TemperatureNewton(TpfFluid* f, double p, double rho, double T, double tolerance, int* steps) {
    *steps = 0;
    while (true) {
        double step = (p - tpf_mix_pressure(f, rho, T)) / tpf_mix_dpdt(f, rho, T);
        if (step < -T / 2.0) step = -T / 2.0;
        else if (step > T / 2.0) step = T / 2.0;
        T += step;
        ++*steps;
        if (std::fabs(step / T) < tolerance || *steps >= 21) break;
    }
    return T;
}

}  // namespace

double tpf_mix_temperature_pd(TpfFluid* f, double p, double rho, double T, int* steps) {
    return TemperatureNewton(f, p, rho, T, 1e-13, steps);
}

double tpf_mix_temperature_pv(TpfFluid* f, double p, double rho, double T, int use_start, int* steps) {
    double rV = 0.0, rL = 0.0, tSat = 0.0;
    tpf_sat_state_p_rho(Curves(f), p, rho, &rV, &rL, &tSat);
    // A state inside the band (rL > 0 and rV < rho < rL) takes the saturation temperature with
    // zero steps; otherwise Newton starts from T when use_start is 1, else from tSat.
    if (rL > 0.0 && rV < rho && rho < rL) {
        *steps = 0;
        return tSat;
    }
    return TemperatureNewton(f, p, rho, use_start == 1 ? T : tSat, 1e-10, steps);
}

double tpf_mix_volume_pt_side(TpfFluid* f, double p, double T, double v_start, int* side, int* crossed) {
    *crossed = 0;
    SaturationCurves* c = Curves(f);
    double rho = 0.0;
    // A positive v_start skips the envelope and the side tracking and starts Newton there.
    if (v_start > 0.0) {
        rho = 1.0 / v_start;
    } else {
        double rV = 0.0, rL = 0.0, tRef = 0.0;
        tpf_sat_state_p(c, p, &rV, &rL, &tRef);
        if (T <= c->t_max_t && p <= c->p_max_p) {
            const double pb = tpf_sat_p_bubble(c, T), pd = tpf_sat_p_dew(c, T), a = tpf_sat_slope(c, T);
            // Inside the band the overall volume follows from the two-phase rule; the phase
            // side is not touched.
            if ((a < 0.0 && pb < p && p < pd) || (a > 0.0 && pd < p && p < pb)) return a / (p - tpf_sat_intercept(c, T));
            if ((pb >= p && a <= 0.0) || (pb <= p && a >= 0.0)) tRef = tpf_sat_t_bubble(c, p);
            else if ((pd <= p && a <= 0.0) || (pd >= p && a >= 0.0)) tRef = tpf_sat_t_dew(c, p);
        }
        // side = -1 turns tracking off; the first call records the side, and a later change either
        // raises a discontinuity (side kept) or is accepted, with a warning and crossed = 1 when a
        // liquid density exists.
        if (*side != -1) {
            const int newSide = T > tRef ? 1 : 0;
            const int flag = GetDiscontinuityFlag();
            if (IsFirstCall() == 1) {
                *side = newSide;
            } else if (newSide != *side) {
                if (flag != 0) {
                    int changed = 1;
                    ReportDiscontinuity(&changed);
                } else {
                    *side = newSide;
                    if (rL > 0.0) {
                        VexFprintf(stderr, "\nWarning: saturation curve crossed  ");
                        *crossed = 1;
                    }
                }
            }
        }
        // Start 1% below the vapor density on the hot side or 1% above the liquid density on the
        // cold side, so Newton begins in the intended phase.
        if (rL > 0.0) rho = T > tRef ? 0.99 * rV : 1.01 * tpf_sat_rho_liquid_t(c, T);
        else rho = T >= c->t_max_t ? 0.99 * rV : 1.01 * tpf_sat_rho_liquid_t(c, T);
    }
    for (int step = 0; step < 51; ++step) {
        const double pv = tpf_mix_dpdv(f, rho, T), pvv = tpf_mix_d2pdv2(f, rho, T);
        double dp = p - tpf_mix_pressure(f, rho, T);
        // K uses the curvature of p in v; when 1 - 2K exceeds 1.001, dp is replaced by the root of
        // the quadratic model.
        const double K = -(pvv + 2.0 * rho * pv) * dp / (pv * pv);
        if (1.0 - 2.0 * K > 1.001) dp = dp * (1.0 - std::sqrt(1.0 - 2.0 * K)) / K;
        // s = -dv/v, the relative density change; steps below -0.95 shrink rho to 5% of its value,
        // above 1 double it; at most 51 steps, stopping when |s| < 1e-14.
        const double s = -dp * rho / pv;
        if (s < -0.95) {
            rho *= 0.05;
        } else if (s > 1.0) {
            rho *= 2.0;
        } else {
            rho *= 1.0 + s;
            if (std::fabs(s) < 1e-14) break;
        }
    }
    return 1.0 / rho;
}
