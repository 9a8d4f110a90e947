// Two-phase behaviour of Helmholtz fluids: saturated states read from the fluid's curves, one
// equal-pressure, equal-Gibbs step of the equation to refine them, two-phase derivatives and
// heat capacity, and the solvers for density from (p, T) with phase-side memory and for
// temperature from (p, rho). A fluid with more than one component is a blend described by a
// pseudo-pure equation: its bubble and dew curves differ and its two-phase pressure follows
// the rule p = a(T) rho + b(T) of its curves.
#include <cmath>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

namespace {

TpfHelmholtzModel* Model(TpfFluid* f) { return f->helmholtz_model; }
SaturationCurves* Curves(TpfFluid* f) { return f->helmholtz_model->saturation; }
bool Blend(const TpfFluid* f) { return f->component_count > 1; }

void AboveTheCurvesT(SaturationCurves* c, double* rho_vapor, double* rho_liquid, double* p) {
    *p = c->p_max_t;
    *rho_vapor = c->rho_max_t;
    *rho_liquid = -1.0;
}

// One step towards equal pressure and equal Gibbs energy of the two saturated phases at T,
// each volume step scaled by the second-order factor of its own phase.
void EquilibriumStep(TpfHelmholtzModel* m, double T, double* rho_vapor, double* rho_liquid) {
    const double rV = *rho_vapor, rL = *rho_liquid;
    const double vV = 1.0 / rV, vL = 1.0 / rL;
    const double pV = tpf_helm_pressure(m, rV, T), pL = tpf_helm_pressure(m, rL, T);
    const double dV = tpf_helm_dpdv(m, rV, T), dL = tpf_helm_dpdv(m, rL, T);
    const double sV = tpf_helm_d2pdv2(m, rV, T), sL = tpf_helm_d2pdv2(m, rL, T);
    const double gV = tpf_helm_density_helmholtz(m, rV, T), gL = tpf_helm_density_helmholtz(m, rL, T);
    const double dv = vV - vL;
    const double Q = (pL - pV) / dv;
    const double B = -2.0 * (gL - gV) / dv - (pV + pL);
    const double Den = (dV + dL) * Q - 2.0 * dV * dL;
    double DV = (-dL * B - (dL + Q) * (pL - pV)) / Den;
    double DL = ((Q + dV) * (pL - pV) - B * dV) / Den;
    // k solves G k^2 / 2 + F k = F: the step that meets the linear change of pressure on the
    // phase's own curved isotherm.
    auto scale = [](double& step, double d, double s) {
        const double F = d * step, G = s * step * step, H = (2.0 * G + F) * F;
        if (!(H >= 0.0)) return;
        const double k = F > 0.0 ? (std::sqrt(H) - F) / G : (-F - std::sqrt(H)) / G;
        if (k >= 0.0) step *= k;
    };
    // Each phase is scaled with its own dp/dv and d2p/dv2, because vapour and liquid curve very
    // differently along the isotherm.
    scale(DV, dV, sV);
    scale(DL, dL, sL);
    *rho_vapor = 1.0 / (vV + DV);
    *rho_liquid = 1.0 / (vL + DL);
}

// The curve pressure is used only when the refined pressure is negative and at least one phase
// pressure is also negative. A negative p is kept when both phase pressures are non-negative.
double NegativeFallback(double p, double pV, double pL, double curve) {
    return p < 0.0 && (pV < 0.0 || pL < 0.0) ? curve : p;
}

// The pressure of a refined pair is the vapour's. A liquid far below its critical temperature
// is so stiff that the density error left by one step (a part in 1e9) makes its pressure
// useless: weighting it in, as a mean or by the vapour fraction, gave ethanol near its triple
// point a thousand times its vapour pressure and water at 274 K 5 % too much, while the
// vapour's pressure is good to the step's accuracy wherever the pair is two-phase.
double RefinedPressure(double pV) { return pV; }

}  // namespace

// ---- saturated states from the curves ----

void tpf_helm_saturation_rho_t(TpfFluid* f, double T, double rho, double* rho_vapor, double* rho_liquid, double* p) {
    // A blend places its state with rho between its bubble and dew curves. A pure fluid ignores
    // rho and reads both densities and the bubble pressure at T. At T >= t_max_t this function
    // reports the end of the p-curve (p_max_p, rho_max_p), with a liquid density of -1 meaning no
    // liquid branch.
    SaturationCurves* c = Curves(f);
    if (Blend(f)) {
        tpf_sat_state_t_rho(c, T, rho, rho_vapor, rho_liquid, p);
    } else if (T < c->t_max_t) {
        *rho_vapor = tpf_sat_rho_vapor_t(c, T);
        *rho_liquid = tpf_sat_rho_liquid_t(c, T);
        *p = tpf_sat_p_bubble(c, T);
    } else {
        *p = c->p_max_p;
        *rho_vapor = c->rho_max_p;
        *rho_liquid = -1.0;
    }
}

// The quality x is used only by blends. Unlike the rho variant, the end point comes from the
// T-curve, and at exactly T == t_max_t the liquid density equals rho_max_t instead of -1.
void tpf_helm_saturation_x_t(TpfFluid* f, double T, double x, double* rho_vapor, double* rho_liquid, double* p) {
    SaturationCurves* c = Curves(f);
    if (Blend(f)) {
        tpf_sat_state_t_quality(c, T, x, rho_vapor, rho_liquid, p);
    } else if (T < c->t_max_t) {
        *rho_vapor = tpf_sat_rho_vapor_t(c, T);
        *rho_liquid = tpf_sat_rho_liquid_t(c, T);
        *p = tpf_sat_p_bubble(c, T);
    } else {
        *p = c->p_max_t;
        *rho_vapor = c->rho_max_t;
        *rho_liquid = T == c->t_max_t ? c->rho_max_t : -1.0;
    }
}

namespace {

// Below p_max_p, T comes from the bubble curve and both densities are read at that T. Otherwise
// the end of the p-curve is returned, with no liquid branch.
void PureSaturationP(SaturationCurves* c, double p, double* rho_vapor, double* rho_liquid, double* T) {
    if (p < c->p_max_p) {
        *T = tpf_sat_t_bubble(c, p);
        *rho_vapor = tpf_sat_rho_vapor_t(c, *T);
        *rho_liquid = tpf_sat_rho_liquid_t(c, *T);
    } else {
        *T = c->t_max_p;
        *rho_vapor = c->rho_max_p;
        *rho_liquid = -1.0;
    }
}

}  // namespace

void tpf_helm_saturation_p(TpfFluid* f, double p, double* rho_vapor, double* rho_liquid, double* T) {
    if (Blend(f)) tpf_sat_state_p(Curves(f), p, rho_vapor, rho_liquid, T);
    else PureSaturationP(Curves(f), p, rho_vapor, rho_liquid, T);
}

// For a pure fluid the bubble and dew curves coincide, so rho here (and x in the next function)
// plays no part.
void tpf_helm_saturation_p_rho(TpfFluid* f, double p, double rho, double* rho_vapor, double* rho_liquid, double* T) {
    if (Blend(f)) tpf_sat_state_p_rho(Curves(f), p, rho, rho_vapor, rho_liquid, T);
    else PureSaturationP(Curves(f), p, rho_vapor, rho_liquid, T);
}

void tpf_helm_saturation_p_x(TpfFluid* f, double p, double x, double* rho_vapor, double* rho_liquid, double* T) {
    if (Blend(f)) tpf_sat_state_p_quality(Curves(f), p, x, rho_vapor, rho_liquid, T);
    else PureSaturationP(Curves(f), p, rho_vapor, rho_liquid, T);
}

// ---- refined saturated states ----

void tpf_helm_split_t(TpfFluid* f, double T, double rho, double* rho_vapor, double* rho_liquid, double* p) {
    // Blends return the curve state unrefined. A pure fluid at exactly t_max_t is still refined,
    // because the early return needs T strictly above it.
    SaturationCurves* c = Curves(f);
    if (Blend(f)) {
        tpf_sat_state_t_rho(c, T, rho, rho_vapor, rho_liquid, p);
        return;
    }
    if (T > c->t_max_t) {
        AboveTheCurvesT(c, rho_vapor, rho_liquid, p);
        return;
    }
    TpfHelmholtzModel* m = Model(f);
    double rV = tpf_sat_rho_vapor_t(c, T), rL = tpf_sat_rho_liquid_t(c, T);
    const double curve = tpf_sat_p_bubble(c, T);
    EquilibriumStep(m, T, &rV, &rL);
    (void)rho;  // the overall density only places the state inside the dome
    const double pV = tpf_helm_pressure(m, rV, T), pL = tpf_helm_pressure(m, rL, T);
    *p = NegativeFallback(RefinedPressure(pV), pV, pL, curve);
    *rho_vapor = rV;
    *rho_liquid = rL;
}

// Unlike split_t, there is no blend early-out here: blends take the same path but skip the
// equilibrium step. The fallback pressure is the mean of dew and bubble pressures.
void tpf_helm_saturation_t_refined(TpfFluid* f, double T, double* rho_vapor, double* rho_liquid, double* p) {
    SaturationCurves* c = Curves(f);
    if (T > c->t_max_t) {
        AboveTheCurvesT(c, rho_vapor, rho_liquid, p);
        return;
    }
    const double curve = (tpf_sat_p_dew(c, T) + tpf_sat_p_bubble(c, T)) / 2.0;
    double rV = tpf_sat_rho_vapor_t(c, T), rL = tpf_sat_rho_liquid_t(c, T);
    *rho_vapor = rV;
    *rho_liquid = rL;
    // When the densities differ by at most 1e-6, the volumes are nearly equal. The step's
    // divisions by their difference would blow up, so the curve values are returned as they are.
    if ((rL - rV) * (rL - rV) <= 1e-12) {
        *p = curve;
        return;
    }
    TpfHelmholtzModel* m = Model(f);
    const bool step = f->component_count <= 1;
    if (step) EquilibriumStep(m, T, &rV, &rL);
    const double pV = tpf_helm_pressure(m, rV, T), pL = tpf_helm_pressure(m, rL, T);
    // A blend's pair sits at its bubble and dew pressures: their mean.
    const double refined = NegativeFallback(step ? RefinedPressure(pV) : pL + (pV - pL) / 2.0, pV, pL, curve);
    *p = refined > c->p_crit ? c->p_crit : refined;
    *rho_vapor = rV;
    *rho_liquid = rL;
}

// ---- two-phase derivatives ----

double tpf_helm_two_phase_dpdv(TpfFluid* f, double rho, double T) {
    // For a blend's rule p = a rho + b, dp/dv = (dp/drho)(drho/dv) = -a rho^2. Any fluid with a
    // nonzero component count takes this branch, including pure ones. A count of zero, or T at or
    // above t_max_t, gives 0.
    SaturationCurves* c = Curves(f);
    if (T >= c->t_max_t) return 0.0;
    if (f->component_count != 0) return -tpf_sat_slope(c, T) * rho * rho;
    return 0.0;
}

double tpf_helm_two_phase_dpdt(TpfFluid* f, double rho, double T) {
    SaturationCurves* c = Curves(f);
    if (T >= c->t_max_t) return 0.0;
    // A pure fluid's two-phase pressure depends only on T and takes the dew-curve slope. A blend
    // differentiates a(T) rho + b(T) at fixed rho.
    if (f->component_count < 2) return tpf_sat_dp_dew_dt(c, T);
    return tpf_sat_dslope_dt(c, T) * rho + tpf_sat_dintercept_dt(c, T);
}

double tpf_helm_two_phase_cv_residual(TpfFluid* f, double rho, double T) {
    SaturationCurves* c = Curves(f);
    if (T >= c->t_max_t) return 0.0;
    TpfHelmholtzModel* m = Model(f);
    double rV = 0.0, rL = 0.0, p = 0.0;
    tpf_helm_saturation_rho_t(f, T, rho, &rV, &rL, &p);
    // x is the vapour mass fraction by the lever rule on volumes. Example: rV = 1, rL = 1000, rho
    // = 10 gives x = 990/9990 ≈ 0.099, which equals (0.1 - 0.001)/(1 - 0.001).
    const double x = rV * (rL - rho) / (rho * (rL - rV));
    const double dvV = -tpf_sat_drho_vapor_dt(c, T) / (rV * rV);
    const double dvL = -tpf_sat_drho_liquid_dt(c, T) / (rL * rL);
    // Holding the overall volume fixed, x vV + (1 - x) vL = v. Differentiating in T gives dx. dvV
    // and dvL are dv/dT along each curve, -(drho/dT)/rho^2.
    const double dx = -(x * (dvV - dvL) + dvL) / (1.0 / rV - 1.0 / rL);
    const double cvV = tpf_helm_residual_cv(m, rV, T), cvL = tpf_helm_residual_cv(m, rL, T);
    const double PV = tpf_helm_tdpdt_minus_p(m, rV, T), PL = tpf_helm_tdpdt_minus_p(m, rL, T);
    const double uV = tpf_helm_residual_energy(m, rV, T), uL = tpf_helm_residual_energy(m, rL, T);
    // Each phase contributes its residual cv plus (T dp/dT - p) times its volume change along the
    // curve. The last term is the energy moved between phases as x changes.
    return x * (cvV + PV * dvV) + (1.0 - x) * (cvL + PL * dvL) + (uV - uL) * dx;
}

// ---- pressure with the dome at saturation pressure ----

double tpf_helm_pressure_vt(TpfFluid* f, double rho, double T, double* p_sat) {
    SaturationCurves* c = Curves(f);
    TpfHelmholtzModel* m = Model(f);
    // At or above t_max_t there is no dome: the single-phase pressure is returned and p_sat
    // reports p_max_t.
    if (T >= c->t_max_t) {
        *p_sat = c->p_max_t;
        return tpf_helm_pressure(m, rho, T);
    }
    if (Blend(f)) {
        double rV = 0.0, rL = 0.0;
        tpf_helm_saturation_rho_t(f, T, rho, &rV, &rL, p_sat);
        // Inside a blend's dome the curve pressure is the answer. Blends outside it fall through,
        // and p_sat is then overwritten by the loop below.
        if (rV < rho && rho < rL) return *p_sat;
    }
    double p = tpf_sat_p_bubble(c, T);
    // This iteration refines p on the bubble curve until its temperature equals T, scaling p by 1
    // + e over at most 52 passes. Example: if Tb(p) is 0.1 K below T and p dTb/dp = 10 K, then e =
    // 0.01 and p grows by 1 %.
    for (int k = 0; k < 52; ++k) {
        const double e = (T - tpf_sat_t_bubble(c, p)) / (tpf_sat_dt_bubble_dp(c, p) * p);
        p *= 1.0 + e;
        if (std::fabs(e) < 1e-14) break;
    }
    *p_sat = p;
    const double rV = tpf_sat_rho_vapor_p(c, p), rL = tpf_sat_rho_liquid_p(c, p);
    // Densities outside [rV, rL] are single-phase and use the equation. Densities inside take the
    // saturation pressure.
    if (rho > rL || rho < rV) return tpf_helm_pressure(m, rho, T);
    return p;
}

// ---- density from (p, T) ----

namespace {

// Newton on the density with the second-order correction of the pressure step: at most 51
// passes, a relative step below -0.95 cuts the density to 5 %, one above 1 doubles it.
template <class Pressure, class Dpdv, class D2pdv2>
double DensityNewton(double p, double rho, int* passes, Pressure P, Dpdv D1, D2pdv2 D2) {
    for (int pass = 1; pass <= 51; ++pass) {
        // This receives the number of the last pass made, including the one that converged.
        if (passes != nullptr) *passes = pass;
        const double g = P(rho), d1 = D1(rho), d2 = D2(rho);
        double r = p - g;
        // When w exceeds 1.001, only possible for negative q, the residual is replaced by the root
        // of the quadratic model of pressure, r(1 - sqrt w)/q. Otherwise the linear residual
        // stands.
        const double q = (-d2 - 2.0 * d1 * rho) * r / (d1 * d1);
        const double w = 1.0 - 2.0 * q;
        if (w > 1.001) r = r * (1.0 - std::sqrt(w)) / q;
        // rel is the relative density change drho/rho = -dv rho, with dv = r/d1.
        const double rel = -r * rho / d1;
        if (rel < -0.95) {
            rho *= 0.05;
        } else if (rel > 1.0) {
            rho *= 2.0;
        } else {
            rho *= 1.0 + rel;
            // Convergence is tested only after an unclamped step, so passes that cut or double the
            // density never end the loop.
            if (std::fabs(rel) < 1e-14) break;
        }
    }
    return rho;
}

}  // namespace

// If *side is -1, side tracking is off. Otherwise *side holds 1 for T above the saturation
// temperature and 0 for T below it, and it persists between calls.
double tpf_helm_volume_pt_side(TpfFluid* f, double p, double T, double v_start, int* side, int* crossed) {
    *crossed = 0;
    const int flag = GetDiscontinuityFlag();
    SaturationCurves* c = Curves(f);
    TpfHelmholtzModel* m = Model(f);
    double rho = 0.0;
    if (v_start > 0.0) {
        // A start volume is a state already on its side: the curves and the side are left alone.
        rho = 1.0 / v_start;
    } else {
        double rV = 0.0, rL = 0.0, tSat = 0.0;
        tpf_helm_saturation_p(f, p, &rV, &rL, &tSat);
        if (Blend(f) && T <= c->t_max_t && p <= c->p_max_p) {
            const double pd = tpf_sat_p_dew(c, T), pb = tpf_sat_p_bubble(c, T), a = tpf_sat_slope(c, T);
            // Between a blend's bubble and dew pressures the state is two-phase. From p = a rho +
            // b, v = a/(p - b). Example: a = 2, b = 1, p = 5 gives v = 0.5 and rho = 2.
            if ((a < 0.0 && pb < p && p < pd) || (a > 0.0 && pd < p && p < pb)) return a / (p - tpf_sat_intercept(c, T));
            // Depending on the sign of the slope, the side is judged against the bubble
            // temperature or the dew temperature, whichever bounds the single-phase region p falls
            // in.
            if ((a <= 0.0 && p <= pb) || (a >= 0.0 && p >= pb)) tSat = tpf_sat_t_bubble(c, p);
            else if ((a <= 0.0 && p >= pd) || (a >= 0.0 && p <= pd)) tSat = tpf_sat_t_dew(c, p);
        }
        // The first call takes the side as found. A later change, with the discontinuity flag set,
        // is reported and the old side is kept. Without the flag the new side is adopted, with a
        // warning only when a liquid branch exists at p.
        if (*side != -1) {
            const int newSide = T > tSat ? 1 : 0;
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
        // The start is just outside the dome on the chosen side: 1 % below the vapour density or 1
        // % above the liquid density at T. With no liquid branch at p, the side is set by t_max_t
        // instead.
        if (rL > 0.0) rho = T > tSat ? 0.99 * rV : 1.01 * tpf_sat_rho_liquid_t(c, T);
        else rho = T >= c->t_max_t ? 0.99 * rV : 1.01 * tpf_sat_rho_liquid_t(c, T);
    }
    rho = DensityNewton(
        p, rho, nullptr, [&](double r) { return tpf_helm_pressure(m, r, T); },
        [&](double r) { return tpf_helm_dpdv(m, r, T); }, [&](double r) { return tpf_helm_d2pdv2(m, r, T); });
    return 1.0 / rho;
}

double tpf_density_pt(TpfFluid* f, double p, double T, int* iterations) {
    const bool mixture = f->model_kind == kTpfModelMixture;
    SaturationCurves* c = mixture ? f->mixture_model->saturation : Curves(f);
    double rV = 0.0, rL = 0.0, tSat = 0.0;
    if (mixture) tpf_sat_state_p(c, p, &rV, &rL, &tSat);
    else tpf_helm_saturation_p(f, p, &rV, &rL, &tSat);
    // With no liquid branch at p, liquid is judged against t_crit here, not against t_max_t as in
    // the side solver.
    const bool liquid = rL > 0.0 ? T <= tSat : T < c->t_crit;
    double rho = liquid ? 1.01 * tpf_sat_rho_liquid_t(c, T) : 0.99 * rV;
    if (mixture) {
        rho = DensityNewton(
            p, rho, iterations, [&](double r) { return tpf_mix_pressure(f, r, T); },
            [&](double r) { return tpf_mix_dpdv(f, r, T); }, [&](double r) { return tpf_mix_d2pdv2(f, r, T); });
    } else {
        TpfHelmholtzModel* m = Model(f);
        rho = DensityNewton(
            p, rho, iterations, [&](double r) { return tpf_helm_pressure(m, r, T); },
            [&](double r) { return tpf_helm_dpdv(m, r, T); }, [&](double r) { return tpf_helm_d2pdv2(m, r, T); });
    }
    return 1.0 / rho;
}

// ---- temperature from (p, rho) ----

double tpf_helm_temperature_pv(TpfFluid* f, double p, double rho, double T_start, int use_start, int* iterations) {
    double rV = 0.0, rL = 0.0, tSat = 0.0;
    if (Blend(f)) tpf_helm_saturation_p_rho(f, p, rho, &rV, &rL, &tSat);
    else tpf_helm_saturation_p(f, p, &rV, &rL, &tSat);
    *iterations = 0;
    // A density strictly between the saturated densities is two-phase, so tSat is returned after
    // zero iterations.
    if (rL > 0.0 && rV < rho && rho < rL) return tSat;
    TpfHelmholtzModel* m = Model(f);
    double T = use_start == 1 ? T_start : tSat;
    while (true) {
        // P is the equation's pressure, rho R T plus rho^2 times the residual density derivative.
        // The denominator is dP/dT at fixed rho.
        const double P = rho * m->r_spec * T + rho * rho * tpf_helm_map_dar_drho(m, rho, T);
        double step = (p - P) / (rho * rho * tpf_helm_map_d2ar_drhodt(m, rho, T) + rho * m->r_spec);
        // Clamping the step to T/2 either way keeps T positive. Example: from T = 300 a step is
        // limited to ±150.
        if (step <= -T / 2.0) step = -T / 2.0;
        else if (step >= T / 2.0) step = T / 2.0;
        T += step;
        ++*iterations;
        // The loop stops on a relative step below 1e-10 or after 21 steps.
        if (std::fabs(step / T) < 1e-10 || *iterations > 20) break;
    }
    return T;
}

// ---- two-phase state from (p, h) ----

void tpf_helm_saturation_p_h(TpfFluid* f, double p, double h, double* rho_vapor, double* rho_liquid, double* T) {
    SaturationCurves* c = Curves(f);
    TpfHelmholtzModel* m = Model(f);
    // At or above p_max_p the end of the p-curve is returned. A pure fluid's two-phase temperature
    // does not depend on h.
    if (p >= c->p_max_p) {
        *T = c->t_max_p;
        *rho_vapor = c->rho_max_p;
        *rho_liquid = -1.0;
        return;
    }
    if (f->component_count <= 1) {
        *T = tpf_sat_t_bubble(c, p);
        *rho_vapor = tpf_sat_rho_vapor_t(c, *T);
        *rho_liquid = tpf_sat_rho_liquid_t(c, *T);
        return;
    }
    auto enthalpy = [&](double rho, double t) { return tpf_ideal_energy(f, t) + tpf_helm_enthalpy_departure(m, rho, t); };
    const double tDew = tpf_sat_t_dew(c, p), tBub = tpf_sat_t_bubble(c, p);
    const double hDew = enthalpy(tpf_sat_rho_vapor_p(c, p), tDew);
    const double hBub = enthalpy(tpf_sat_rho_liquid_p(c, p), tBub);
    double t = 0.0;
    // An h outside the bubble-to-dew span pins t to that end. Otherwise t starts from linear
    // interpolation in h and takes up to 12 Newton steps clamped to the span.
    if (h <= hBub) {
        t = tBub;
    } else if (h >= hDew) {
        t = tDew;
    } else {
        const double lo = std::fmin(tBub, tDew), hi = std::fmax(tBub, tDew);
        t = tBub + (h - hBub) / (hDew - hBub) * (tDew - tBub);
        for (int k = 0; k < 12; ++k) {
            const double rV = tpf_sat_rho_vapor_t(c, t), rL = tpf_sat_rho_liquid_t(c, t);
            const double dV = tpf_sat_drho_vapor_dt(c, t), dL = tpf_sat_drho_liquid_dt(c, t);
            const double a = tpf_sat_slope(c, t), b = tpf_sat_intercept(c, t);
            // mix is the overall density implied by p = a rho + b at the trial t, and x is its
            // lever-rule vapour fraction.
            const double mix = (p - b) / a;
            const double x = rV * (rL - mix) / (mix * (rL - rV));
            const double u0 = tpf_ideal_energy(f, t);
            const double hV = u0 + tpf_helm_enthalpy_departure(m, rV, t);
            const double hL = u0 + tpf_helm_enthalpy_departure(m, rL, t);
            auto cv = [&](double r) {
                const double dpdt = tpf_helm_dpdt(m, r, t);
                return tpf_helm_residual_cv(m, r, t) - t * dpdt * dpdt / tpf_helm_dpdv(m, r, t);
            };
            const double CV = cv(rV), CL = cv(rL);
            const double O =
                t < c->t_max_t ? (tpf_sat_dintercept_dt(c, t) / mix + tpf_sat_dslope_dt(c, t)) / (mix * a) : 0.0;
            // dx is dx/dT from the lever rule. It combines O with the curve rates dv/dT =
            // -(drho/dT)/rho^2 of each phase.
            const double dx = rV * rL / (rL - rV) * (O + dL / (rL * rL) + x * (dV / (rV * rV) - dL / (rL * rL)));
            // This is the Newton step on the mixed enthalpy. Its slope is the latent term (hV -
            // hL) dx plus the x-weighted phase capacities from cv.
            const double dT = (h - (hL + x * (hV - hL))) / ((hV - hL) * dx + CL + x * (CV - CL));
            t = std::fmin(hi, std::fmax(lo, t + dT));
            if (std::fabs(dT) < 1e-12) break;
        }
    }
    *T = t;
    *rho_vapor = tpf_sat_rho_vapor_t(c, t);
    *rho_liquid = tpf_sat_rho_liquid_t(c, t);
}
