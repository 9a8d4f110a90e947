// Densities of liquid, gas, vapour and mixture, the gas saturation pressure, released and
// vapour fractions, the undissolved gas fraction, specific heat and entropy.
#include <cmath>
#include <cstdio>

#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_polynomials.h"
#include "fluids/thh/thh_report.h"
#include "runtime/run/discontinuity.h"
#include "runtime/support/math_helpers.h"
#include "runtime/system/message_path.h"
#include "tables/expressions/expression.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/strinit/strinit.h"

// Clamps a non-positive pressure to zero through node->p, which changes the value the node points
// at, and requests a smaller step. Mixture laws call it before taking logs or powers of p.
double thh_guard_pressure(ThhNode* node) {
    if (*node->p <= 0) {
        *node->p = 0.0;
        RequestPanicStepReduction();
    }
    return *node->p;
}

// DiscMax chooses between value and zero with the branch kept in *state, so the choice persists
// between calls; -1 is read as the non-positive side.
bool thh_not_positive_slow(double value, int32_t* state) {
    double zero = 0.0;
    int branch = *state;
    DiscMax(&value, &zero, &branch);
    *state = branch;
    return branch == -1;
}

namespace {

inline double Kelvin(const ThhNode* node) { return *node->T + kThhKelvin; }

// The fluid is a user fluid of (p, T, index) without gas or vapour zone.
inline bool NoGasZone(const th_fluid* f) { return f->user_rho != nullptr && f->char_kind == 2.0; }

// Smooth step (1-b)^5 (1 + 5b + 15b^2 + 35b^3 + 70b^4): 1 at b = 0, 0 at b = 1, with flat ends. At
// b = 0.5 it gives 16/32 = 0.5.
inline double Step5(double b) {
    const double d = 1 - b;
    const double d2 = d * d;
    return (1 + b * (5 + b * (15 + b * (35 + b * 70)))) * d2 * d2 * d;
}

// Step for solubility law 2, (1-b)^3 (1 + 3b + 6b^2 - 28b^3 + 56b^4): also 1 at b = 0, 0 at b = 1,
// and 4/8 = 0.5 at b = 0.5.
inline double Step3(double b) {
    const double d = 1 - b;
    return (1 + b * (3 + b * (6 + b * (-28 + b * 56)))) * d * d * d;
}

// Derivative of Step5 in b: -630 b^4 (1-b)^4.
inline double Step5Slope(double b) {
    const double g = b * (1 - b);
    const double g2 = g * g;
    return -630 * g2 * g2;
}

// Derivative of Step3 in b, written in g = b(1-b); it is zero at both ends.
inline double Step3Slope(double b) {
    const double g = b * (1 - b);
    return 2 * g * g * (196 * g - 57);
}

// A derivative of a vapour-pressure law in T [Pa/K^order]; a law that cannot be evaluated
// stops the run.
double PvapSlope(ThhNode* node, int handle, int order, const char* what) {
    // Order 1 asks strevald for the first derivative and any other order asks strevald2 for the
    // second; a return other than 1 is a failure.
    double T = *node->T, value = 0.0;
    int ok;
    if (order == 1) {
        int direction = 1;
        ok = strevald(&handle, &direction, &T, &value);
    } else {
        int directions[2] = {1, 1};
        ok = strevald2(&handle, directions, &T, &value);
    }
    if (ok != 1) {
        if (node->submodel[0] != '\0')
            VexFprintf(stderr,
                       "Error in submodel %s instance %d evaluating the %s with respect to temperature at %f "
                       "[degC].\n",
                       node->submodel, node->instance, what, T);
        else
            VexFprintf(stderr,
                       "\nError in Thermal-Hydraulic Fluid %d evaluating the %s with respect to temperature at %f "
                       "[degC].\n",
                       node->fluid_index, what, T);
        thh_stop();
    }
    // The law yields barA per kelvin, converted to Pa by kThhBar.
    return kThhBar * value;
}

// Log-pressure term of the gas and vapour entropies about the energy reference pressure.
double EntropyLog(const th_fluid* f, double p) {
    // n = 1 uses the log; otherwise (p^e - pref^e)/e with e = 1 - 1/n, so n = 1.4 gives e ≈ 0.286.
    if (f->polytropic_index == 1.0) return std::log(p / f->pref_energy);
    const double e = 1 - f->inv_polytropic_index;
    return (std::pow(p, e) - std::pow(f->pref_energy, e)) / e;
}

}  // namespace

// ---- densities --------------------------------------------------------------------------------

double tfrholiqnode(ThhNode* node) {
    // User fluids see cavitation_model 0 during the call, through the pointer given to user_rho,
    // and it is restored afterwards. user_kind 1 gives 1.0, and a user fluid with no hook gives
    // 0.0.
    th_fluid* f = node->fluid;
    if (f->user_kind > 0) {
        const int32_t saved = f->cavitation_model;
        f->cavitation_model = 0;
        double rho = 0.0;
        if (f->user_kind == 1)
            rho = 1.0;
        else if (f->node_rho != nullptr)
            rho = f->node_rho(node);
        else if (f->user_rho != nullptr)
            rho = f->user_rho(node->p, node->T, &node->fluid_index, &f->cavitation_model);
        f->cavitation_model = saved;
        return rho;
    }
    // A cached value comes first; otherwise the polynomial volume about (tref_rho, pref_rho) is
    // inverted.
    if (node->valid[kThhCacheRhoLiq]) return node->value[kThhCacheRhoLiq];
    if (f->tait_kind > 0) return tfrhotait(node);
    tfcheckrange(node);
    const double v = thh_poly_volume(f, *node->T - f->tref_rho, *node->p - f->pref_rho);
    if (thh_not_positive(v, &f->rho_state)) {
        // Whatever the quiet flag: no law can go on without a liquid density.
        VexFprintf(stderr, "\ndensity should be greater than zero.\n");
        if (node->submodel[0] != '\0')
            VexFprintf(stderr, "Error in submodel %s instance %d\n", node->submodel, node->instance);
        else
            VexFprintf(stderr, "\nError in Thermal-Hydraulic Fluid %d\n", node->fluid_index);
        thh_stop();
    }
    return 1.0 / v;
}

// Precedence: unit fluid, node_rho, user_rho, cache, then liquid density mixed by cavitation
// model. Model 3 refreshes pvaph and pvapl at the node temperature first; model 1 and any other
// value go to tfrhofa.
double tfrhonode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->user_kind == 1) return 1.0;
    if (f->node_rho != nullptr) return f->node_rho(node);
    if (f->user_rho != nullptr) return f->user_rho(node->p, node->T, &node->fluid_index, &f->cavitation_model);
    if (node->valid[kThhCacheRho]) return node->value[kThhCacheRho];
    if (f->tait_kind > 0) tfcheckrange(node);
    const double rho_l = tfrholiqnode(node);
    switch (f->cavitation_model) {
        case 0: return rho_l;
        case 2: return tfrhomix(node, rho_l);
        case 3: tfupdatepvap(node->T, &node->fluid_index); return tfrhomix(node, rho_l);
        default: return tfrhofa(node, rho_l);
    }
}

double tfvsnode(ThhNode* node) { return 1.0 / tfrhonode(node); }

// aeration 3 uses the tracked undissolved gas xu. Otherwise four pressure bands assume pvapl <
// pvaph <= pgs: all gas dissolved above pgs, released gas only down to pvaph, vapour share fv down
// to pvapl, and gas plus vapour only below.
double tfrhomix(ThhNode* node, double rho_l) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    double rho;
    if (f->aeration == 3) {
        const double fv = tfvapfracnode(node);
        rho = 1.0 / ((1 - x) * (fv / tfrhovapnode(node) + (1 - fv) / rho_l) + *node->xu / tfrhogasnode(node));
    } else {
        const double pgs = tfpsatnode(node);
        if (p >= pgs) {
            // With the gas fully dissolved the density is mixture mass per liquid volume, rho_l /
            // (1 - x).
            rho = rho_l / (1 - x);
        } else if (p >= f->pvaph) {
            rho = 1.0 / ((1 - x) / rho_l + x * tfreleasednode(node) / tfrhogasnode(node));
        } else if (p > f->pvapl) {
            const double fv = tfvapfracnode(node);
            rho = 1.0 / ((1 - x) * ((1 - fv) / rho_l + fv / tfrhovapnode(node)) + x / tfrhogasnode(node));
        } else {
            rho = 1.0 / (x / tfrhogasnode(node) + (1 - x) / tfrhovapnode(node));
        }
    }
    // Checked on every branch with its own rhomix_state.
    if (thh_not_positive(rho, &node->fluid->rhomix_state)) tferror(node, "\ndensity should be greater than zero.\n");
    return rho;
}

// Polytropic gas from the reference at kThhKelvin and kThhPatm: rho = gas_density_ref * T0/T *
// (p/patm)^(1/n). At 0 degC, p = 2 patm and n = 1.4 this gives 1.2 * 2^0.714 ≈ 1.97. Outside the
// gas zone it returns 1.0 instead of using this law.
double tfrhogasnode(ThhNode* node) {
    if (node->valid[kThhCacheRhoGas]) return node->value[kThhCacheRhoGas];
    th_fluid* f = node->fluid;
    const double p = *node->p;
    if (f->aeration != 3) {
        if (f->cavitation_model == 1) return tfrhoairnode(node);
        if (f->cavitation_model <= 0) return 1.0;
        if (p > tfpsatnode(node)) return 1.0;
    }
    return f->gas_density_ref * kThhKelvin / Kelvin(node) * std::exp(std::log(p / kThhPatm) * f->inv_polytropic_index);
}

// Same polytropic law for vapour, about vapour_density_ref and pvaph, again 1.0 outside its zone.
double tfrhovapnode(ThhNode* node) {
    if (node->valid[kThhCacheRhoVap]) return node->value[kThhCacheRhoVap];
    th_fluid* f = node->fluid;
    if (f->cavitation_model == 3) tfupdatepvap(node->T, &node->fluid_index);
    const double p = *node->p;
    if (f->aeration != 3) {
        if (f->cavitation_model == 1) return tfrhovapfanode(node);
        if (f->cavitation_model <= 0) return 1.0;
        if (p > f->pvaph) return 1.0;
    }
    return f->vapour_density_ref * kThhKelvin / Kelvin(node) * std::exp(std::log(p / f->pvaph) * f->inv_polytropic_index);
}

// Under solubility law 2 the gas saturation pressure grows with x: pgs = pvaph + x/((1-x) k),
// capped at 1e10. With solubility 0.09, densities 1.2 and 1000 and kThhPatm 101300, k ≈ 1.07e-9,
// so x = 1e-5 gives pgs ≈ pvaph + 9.4e3 Pa.
double tfpsatnode(ThhNode* node) {
    const th_fluid* f = node->fluid;
    if (f->solubility_law != 2) return f->psat;
    const double x = *node->x;
    if (x >= 1) return 1e10;
    const double k = f->solubility * f->gas_density_ref / (f->liquid_density_ref * kThhPatm);
    const double pgs = f->pvaph + x / ((1 - x) * k);
    return pgs < 1e10 ? pgs : 1e10;
}

// ---- released and vapour fractions ------------------------------------------------------------

double tfreleasednode(ThhNode* node) {
    // A user fluid without gas zone writes pvaph = 0 into the record and reports nothing released.
    // Otherwise the released share is 1 at or below pvaph and 0 at or above pgs, with Step5 for
    // law 1 and Step3 otherwise in between; halfway gives 0.5.
    th_fluid* f = node->fluid;
    if (NoGasZone(f)) {
        f->pvaph = 0.0;
        return 0.0;
    }
    if (f->node_released != nullptr) return f->node_released(node);
    const double pgs = tfpsatnode(node);
    // The cache is read only after the hook check and the pgs computation.
    if (node->valid[kThhCacheReleased]) return node->value[kThhCacheReleased];
    const double p = *node->p;
    if (p >= pgs) return 0.0;
    if (p <= f->pvaph) return 1.0;
    const double b = (p - f->pvaph) / (pgs - f->pvaph);
    return f->solubility_law == 1 ? Step5(b) : Step3(b);
}

// Slope in p of the released share: the step slope divided by the band width pgs - pvaph; zero
// outside the band.
double tfdreleaseddpnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (NoGasZone(f)) {
        f->pvaph = 0.0;
        return 0.0;
    }
    if (f->node_dreleaseddp != nullptr) return f->node_dreleaseddp(node);
    const double pgs = tfpsatnode(node);
    const double p = *node->p;
    if (p >= pgs || p <= f->pvaph) return 0.0;
    const double b = (p - f->pvaph) / (pgs - f->pvaph);
    return (f->solubility_law == 1 ? Step5Slope(b) : Step3Slope(b)) / (pgs - f->pvaph);
}

// Only law 2 has a pgs depending on x: dpgs/dx = 1/(k(1-x)^2) and db/dpgs = -b/(pgs - pvaph),
// chained with Step3Slope. F/(F+1) is where x/(1-x) reaches (1e10 - pvaph) k, so pgs sits at its
// cap and no longer depends on x.
double tfdreleaseddxnode(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const double x = *node->x, p = *node->p;
    if (f->solubility_law != 2 || x == 0) return 0.0;
    const double pgs = tfpsatnode(node);
    if (!(f->pvaph < p && p < pgs)) return 0.0;
    const double k = f->solubility * f->gas_density_ref / (f->liquid_density_ref * kThhPatm);
    const double F = (1e10 - f->pvaph) * k;
    if (x >= F / (F + 1)) return 0.0;
    const double b = (p - f->pvaph) / (pgs - f->pvaph);
    return -(b / (k * (1 - x) * (1 - x))) / (pgs - f->pvaph) * Step3Slope(b);
}

// The vapour share is 0 at or above pvaph and 1 at or below pvapl, with Step5 between, so the
// midpoint gives 0.5.
double tfvapfracnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (NoGasZone(f)) {
        f->pvaph = f->pvapl = 0.0;
        return 0.0;
    }
    if (f->node_vapfrac != nullptr) return f->node_vapfrac(node);
    const double p = *node->p;
    if (p >= f->pvaph) return 0.0;
    if (p <= f->pvapl) return 1.0;
    return Step5((p - f->pvapl) / (f->pvaph - f->pvapl));
}

double tfdvapfracdpnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (NoGasZone(f)) {
        f->pvaph = f->pvapl = 0.0;
        return 0.0;
    }
    if (f->node_dvapfracdp != nullptr) return f->node_dvapfracdp(node);
    const double p = *node->p;
    if (p >= f->pvaph || p <= f->pvapl) return 0.0;
    return Step5Slope((p - f->pvapl) / (f->pvaph - f->pvapl)) / (f->pvaph - f->pvapl);
}

// Zero unless model 3 and p is below pgs; otherwise the T slope of the high law in Pa/K.
double tfdpvaphdt(ThhNode* node) {
    const th_fluid* f = node->fluid;
    if (f->cavitation_model != 3 || !(*node->p < tfpsatnode(node))) return 0.0;
    return PvapSlope(node, f->pvaph_handle, 1, "high saturated vapor pressure derivative");
}

// Under model 3 both bounds move with T. Chaining Step5' = -630 h^4 with db/dT for b = (p -
// pvapl)/span gives the returned value. *dpvaphdt is zero on early exits and holds the slope once
// p is below pvaph, even when p <= pvapl makes the result zero.
double tfdvapfracdtnode(ThhNode* node, double* dpvaphdt) {
    th_fluid* f = node->fluid;
    *dpvaphdt = 0.0;
    if (NoGasZone(f)) {
        f->pvaph = f->pvapl = 0.0;
        return 0.0;
    }
    const double p = *node->p;
    if (f->cavitation_model != 3 || !(p < f->pvaph)) return 0.0;
    *dpvaphdt = tfdpvaphdt(node);
    if (p <= f->pvapl) return 0.0;
    const double dpvapl = PvapSlope(node, f->pvapl_handle, 1, "low saturated vapor pressure derivative");
    const double span = f->pvaph - f->pvapl;
    const double b = (p - f->pvapl) / span;
    const double h = b * (1 - b);
    const double h2 = h * h;
    return 630 * h2 * h2 * ((p - f->pvapl) * *dpvaphdt + (f->pvaph - p) * dpvapl) / (span * span);
}

// Equilibrium undissolved gas is the released share times x, and model 1 takes all of x as free.
// Model 3 refreshes the vapour pressures first because tfreleasednode reads pvaph.
double tfxueqnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->node_xueq != nullptr) return f->node_xueq(node, f);
    if (f->cavitation_model == 1) return *node->x;
    if (f->cavitation_model == 3) tfupdatepvap(node->T, &node->fluid_index);
    return tfreleasednode(node) * *node->x;
}

// Rate of change of xu. aerdyn_law 1 relaxes towards xueq with tau_aeration when xu is below it
// and tau_dissolution when above, so d = 1e-6 with tau 0.001 gives 1e-3. Below pvaph, when the
// dissolved gas x - xu exceeds the liquid share h, the excess times 10000 is returned instead.
// Other laws evaluate the stored expression on (p barA, pgs barA, xu, xueq, T).
double tfxudyn(ThhNode* node, double a, double b) {
    th_fluid* f = node->fluid;
    if (f->node_xudyn != nullptr) return f->node_xudyn(node, f, a, b);
    const double xueq = tfxueqnode(node);
    const double x = *node->x, xu = *node->xu, p = *node->p;
    const double d = xueq - xu;
    if (f->aerdyn_law == 1) {
        if (f->pvaph > p && d != 0) {
            const double h = (1 - x) * (1 - tfvapfracnode(node));
            if (x - xu > h) return (x - h - xu) * 10000;
        }
        if (d > 0) return d / f->tau_aeration;
        if (d < 0) return d / f->tau_dissolution;
        return 0.0;
    }
    double values[5] = {p / kThhBar, tfpsatnode(node) / kThhBar, xu, xueq, *node->T};
    int handle = d >= 0 ? f->xu_aeration_handle : f->xu_dissolution_handle;
    double rate = 0.0;
    expeval(&handle, values, &rate);
    return rate;
}

// aeration 1 keeps the constant gas_content. Models 2 and 3 turn mass fraction x back into a
// volume fraction at reference densities, the inverse of the conversion in thh_reference_state.
double tfgasvolfrac(ThhNode* node) {
    const th_fluid* f = node->fluid;
    if (f->aeration == 1) return f->gas_content;
    if (f->cavitation_model == 0) return 0.0;
    if (f->cavitation_model == 1) return tfairvolfrac(node);
    const double x = *node->x;
    return f->liquid_density_ref * x / ((1 - x) * f->gas_density_ref + f->liquid_density_ref * x);
}

// ---- specific heat ------------------------------------------------------------------------------

double tfcpnode(ThhNode* node) {
    // Same precedence as tfrhonode but without a cache; the range is checked before the Tait or
    // polynomial cp.
    th_fluid* f = node->fluid;
    if (f->user_kind == 1) return 1.0;
    if (f->node_cp != nullptr) return f->node_cp(node);
    if (f->user_cp != nullptr) return f->user_cp(node->p, node->T, &node->fluid_index);
    tfcheckrange(node);
    double cp_l;
    if (f->tait_kind > 0) {
        cp_l = tfcptait(node);
    } else {
        cp_l = thh_poly_cp(f, *node->T - f->tref_cp, *node->p - f->pref_cp);
        if (thh_not_positive(cp_l, &f->cp_state)) tferror(node, "\nspecific heat should be greater than zero.\n");
    }
    switch (f->cavitation_model) {
        case 0: return cp_l;
        case 2: return tfcpmix(node, cp_l);
        case 3: tfupdatepvap(node->T, &node->fluid_index); return tfcpmix(node, cp_l);
        default: return tfcpfa(node, cp_l);
    }
}

// Mass-weighted cp: x of gas, and (1-x) of liquid and vapour split by fv. Under model 3 below
// pvaph, a term built from the first and second T derivatives of pvaph is subtracted.
double tfcpmix(ThhNode* node, double cp_l) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    double cp, fv = 0.0;
    if (p >= f->pvaph) {
        cp = x * f->cp_gas + (1 - x) * cp_l;
    } else if (p > f->pvapl) {
        fv = tfvapfracnode(node);
        cp = x * f->cp_gas + (1 - x) * ((1 - fv) * cp_l + fv * f->cp_vapour);
    } else {
        fv = 1.0;
        cp = x * f->cp_gas + (1 - x) * f->cp_vapour;
    }
    if (f->cavitation_model == 3 && p < f->pvaph) {
        const double P1 = tfdpvaphdt(node);
        const double P2 = PvapSlope(node, f->pvaph_handle, 2, "high saturated vapor pressure second derivative");
        const double TK = Kelvin(node);
        const double R = TK / (kThhKelvin * f->vapour_density_ref);
        const double n = f->polytropic_index;
        if (n == 1.0) {
            cp -= fv * (1 - x) * R * std::log(p / f->pref_cp) * (TK * P2 + 2 * P1);
        } else {
            const double e = 1 - f->inv_polytropic_index;
            cp -= fv * (1 - x) * R * (std::pow(p, e) - std::pow(f->pref_cp, e)) / ((n - 1) * std::pow(f->pvaph, e)) *
                  (TK * P2 + 2 * P1 + TK * P1 * P1 * (f->inv_polytropic_index - 1) / f->pvaph);
        }
    }
    if (thh_not_positive(cp, &f->cp_state) && f->cavitation_model == 2)
        tferror(node, "\nspecific heat should be greater than zero\n");
    return cp;
}

// ---- entropy ------------------------------------------------------------------------------------

double tfsnode(ThhNode* node) {
    // Liquid entropy is a log term in T/T0 plus polynomials in dT and dp about (tref, pref);
    // char_kind 2 uses the shorter dp polynomial. s_offset, set by tfinitsref_, is added before
    // mixing.
    th_fluid* f = node->fluid;
    if (f->user_kind == 1) return 1.0;
    if (f->node_s != nullptr) return f->node_s(node);
    if (f->user_s != nullptr) return f->user_s(node->p, node->T, &node->fluid_index);
    double s_l;
    if (f->tait_kind > 0) {
        s_l = tfstait(node);
    } else {
        tfcheckrange(node);
        const double T0 = f->tref, TK0 = T0 + kThhKelvin;
        const double dT = *node->T - T0, dp = *node->p - f->pref;
        const double* c = f->cp_coef;
        const double* v = f->v_coef;
        const double A = f->cp0 - c[0] * TK0 + c[1] * TK0 * TK0;
        double P;
        if (f->char_kind == 2.0)
            P = -v[0] - 2 * v[1] * dT + dp * (-v[3] / 2 - v[5] * dp / 3);
        else
            P = -v[0] - 2 * v[1] * dT +
                dp * (-v[3] / 2 - v[7] * dT + dp * (-v[5] / 3 - 2 * v[6] * dT / 3 + dp * (-v[9] / 4 - v[10] * dT / 2)));
        s_l = A * std::log(Kelvin(node) / TK0) + dT * (c[0] - TK0 * c[1] + c[1] * dT / 2) + dp * P;
    }
    const double s = s_l + f->s_offset;
    switch (f->cavitation_model) {
        case 0: return s;
        case 2: return tfsmix(node, s);
        case 3: tfupdatepvap(node->T, &node->fluid_index); return tfsmix(node, s);
        default: return tfsfa(node, s);
    }
}

double tfsliqnode(ThhNode* node) { return thh_liquid_only(node, tfsnode); }

// s_g is cp_gas ln(T/T_ref) + sref, weighted by x. Rg is the gas constant implied by
// gas_density_ref at kThhKelvin and kThhPatm. The bands of tfrhomix then subtract L Rg times the
// free gas: x times the released share between pvaph and pgs, all of x below pvaph.
double tfsmix(ThhNode* node, double s_l) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    const double L = EntropyLog(f, p);
    const double s_g = (f->cp_gas * std::log(Kelvin(node) / (f->tref_energy + kThhKelvin)) + f->sref) * x;
    const double Rg = kThhPatm / (kThhKelvin * f->gas_density_ref);
    if (f->aeration == 3) {
        const double fv = tfvapfracnode(node);
        // tfsvapnode is not called when there is no vapour, since its term would be multiplied by
        // zero.
        const double sv = fv != 0.0 ? tfsvapnode(node) : 0.0;
        return s_g + (1 - x) * (fv * sv + (1 - fv) * s_l) - L * Rg * *node->xu;
    }
    const double pgs = tfpsatnode(node);
    if (p >= pgs) return s_g + (1 - x) * s_l;
    if (p >= f->pvaph) return s_g + (1 - x) * s_l - L * Rg * x * tfreleasednode(node);
    if (p > f->pvapl) {
        const double fv = tfvapfracnode(node);
        return s_g + (1 - x) * ((1 - fv) * s_l + fv * tfsvapnode(node)) - L * Rg * x;
    }
    return s_g + (1 - x) * tfsvapnode(node) - L * Rg * x;
}

// Vapour entropy uses the gas constant implied by pvaph and vapour_density_ref; model 3 also
// subtracts the term from the T slope of pvaph.
double tfsvapnode(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const double L = EntropyLog(f, *node->p);
    const double TK = Kelvin(node);
    double s = f->cp_vapour * std::log(TK / (f->tref_energy + kThhKelvin)) + f->sref -
               f->pvaph * L / (kThhKelvin * f->vapour_density_ref);
    if (f->cavitation_model == 3) s -= L * TK * tfdpvaphdt(node) / (kThhKelvin * f->vapour_density_ref);
    return s;
}

double tfhgasnode(ThhNode* node) {
    const th_fluid* f = node->fluid;
    return (*node->T - f->tref_energy) * f->cp_gas + f->href;
}

// Fills ten outputs for the given *rho: released share and vapour share with their p slopes,
// reference densities, and volume ratios at p. For a user fluid without gas zone all ten are zero.
void tfgasvapourdata(ThhNode* node, double* rho, double* out0, double* out1, double* out2, double* out3, double* out4,
                     double* out5, double* out6, double* out7, double* out8, double* out9) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    double* out[] = {out0, out1, out2, out3, out4, out5, out6, out7, out8, out9};
    if (NoGasZone(f)) {
        for (double* o : out) *o = 0.0;
        return;
    }
    if (f->cavitation_model == 3) tfupdatepvap(node->T, &node->fluid_index);
    const double TK = Kelvin(node);
    const double a = f->gas_content;
    *out0 = tfreleasednode(node);
    *out1 = tfdreleaseddpnode(node);
    *out2 = tfvapfracnode(node);
    *out3 = tfdvapfracdpnode(node);
    *out4 = f->liquid_density_ref;
    *out5 = f->vapour_density_ref;
    *out6 = f->liquid_density_ref * (1 - a) / *rho;
    *out7 = std::pow(kThhPatm / p, f->inv_polytropic_index) * a * TK / kThhKelvin;
    *out8 = TK * f->liquid_density_ref * (1 - a) / (f->vapour_density_ref * kThhKelvin) *
            std::pow(f->pvaph / p, f->inv_polytropic_index);
    *out9 = a * f->gas_density_ref + (1 - a) * f->liquid_density_ref;
}

double tfgammasplinenode(ThhNode* node) {
    double x[2] = {*node->p, *node->T};
    double value = 0.0;
    int handle = node->fluid->gamma_spline;
    spleval(&handle, x, &value);
    return value;
}

// ---- entry points -------------------------------------------------------------------------------


THH_PTI(tfrhopti_, tfrhonode)
THH_PTI(tfrholiqpti_, tfrholiqnode)
THH_PTI(tfrhogaspti_, tfrhogasnode)
THH_PTI(tfreleasedpti_, tfreleasednode)
THH_PTI(tfvapfracpti_, tfvapfracnode)
THH_PTI(tfspti_, tfsnode)
THH_PTXI(tfrhoptxi_, tfrhonode)
THH_PTXI(tfvsptxi_, tfvsnode)
THH_PTXI(tfcpptxi_, tfcpnode)
THH_PTXI(tfsptxi_, tfsnode)
THH_ND(tfrhond_, tfrhonode)
THH_ND(tfvsnd_, tfvsnode)
THH_ND(tfcpnd_, tfcpnode)
THH_ND(tfsnd_, tfsnode)
THH_ND(tfpsatnd_, tfpsatnode)
THH_ND(tfreleasednd_, tfreleasednode)
THH_ND(tfdreleaseddpnd_, tfdreleaseddpnode)
THH_ND(tfxueqnd_, tfxueqnode)

double tfxudynnd_(double* handle, double* a, double* b) { return tfxudyn(tfgetnodend_(handle), *a, *b); }

// Mixture cp and entropy on a temporary node, given the liquid value.
double tfcpmixpti_(double* p, double* T, int* index, double cp_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfcpmix(&node, cp_l);
}

double tfsmixpti_(double* p, double* T, int* index, double s_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfsmix(&node, s_l);
}

// Density at kThhPatm and 20 degC.
double tfrhostd_(int* index) {
    double p = kThhPatm, T = 20.0;
    return tfrhopti_(&p, &T, index);
}

// Evaluates the entropy at the energy reference with s_offset 0 and model 0, so liquid only, then
// restores the model. It sets s_offset = sref - value so later liquid entropies equal sref there,
// and returns the raw value.
double tfinitsref_(int* index) {
    th_fluid* f = thh_fluid_for_call(index);
    const int32_t model = f->cavitation_model;
    f->s_offset = 0.0;
    f->cavitation_model = 0;
    double p = f->pref_energy, T = f->tref_energy;
    const double value = tfspti_(&p, &T, index);
    f = thh_fluid_for_call(index);
    f->cavitation_model = model;
    f->s_offset = f->sref - value;
    return value;
}

namespace {

// The Tait specific-volume derivatives, refused for fluids without Tait law.
double TaitVolumeSlope(double* p, double* T, int* index, bool temperature) {
    // dv/dx = -(drho/dx)/rho^2; a fluid with tait_kind 0 stops the run.
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    if (node.fluid->tait_kind == 0) {
        VexFprintf(stderr, "%s supported only for TFFD4/TFFD04\n", temperature ? "tfdvsdtpti_" : "tfdvsdppti_");
        thh_stop();
    }
    const double rho = tfrhonode(&node);
    return -(temperature ? tfdrhodttait(&node) : tfdrhodptait(&node)) / (rho * rho);
}

}  // namespace

double tfdvsdppti_(double* p, double* T, int* index) { return TaitVolumeSlope(p, T, index, false); }

double tfdvsdtpti_(double* p, double* T, int* index) { return TaitVolumeSlope(p, T, index, true); }

// Temperature reached from (p0, T0) at pressure p, read from the three-input isentropic spline.
double tfisentropicspline(double* p, double* p0, double* T0, int* index) {
    th_fluid* f = thh_fluid_for_call(index);
    double x[3] = {*p, *p0, *T0};
    double value = 0.0;
    int handle = f->isentropic_spline;
    spleval(&handle, x, &value);
    return value;
}

// The laws of the moist-air road take a direct way for a plain liquid inside its limits on
// a positive branch (what the laws on a temporary node would do, without their chains of
// reciprocals, so within a unit of the last place), and the general way for everything else.
// The entry points try the short forms inside every limit first (thh_short_way); the rest
// decides the way in full, out of line.
namespace {

// The polynomial volume is used directly only for a plain liquid without hooks, inside its range,
// with v > 0 and rho_state 0. Anything else goes through tfvsnode on a node, where errors and
// branch tracking are handled.
[[gnu::noinline]] double VsFull(const th_fluid* f, double* p, double* T, int* index) {
    if (thh_plain_liquid(f) && f->node_rho == nullptr && f->user_rho == nullptr && thh_range_idle(f, *p, *T)) {
        const double v = thh_poly_volume(f, *T - f->tref_rho, *p - f->pref_rho);
        if (v > 0 && f->rho_state == 0) return v;
    }
    return thh_by_node<tfvsnode>(p, T, index);
}

// Same rule for cp, using cp_state and the cp hooks.
[[gnu::noinline]] double CpFull(const th_fluid* f, double* p, double* T, int* index) {
    if (thh_plain_liquid(f) && f->node_cp == nullptr && f->user_cp == nullptr && thh_range_idle(f, *p, *T)) {
        const double cp = thh_poly_cp(f, *T - f->tref_cp, *p - f->pref_cp);
        if (cp > 0 && f->cp_state == 0) return cp;
    }
    return thh_by_node<tfcpnode>(p, T, index);
}

}  // namespace

// Short form first; a non-positive short result or a failed short test falls to VsFull, which
// decides again in full.
double tfvspti_(double* p, double* T, int* index) {
    const th_fluid* f = thh_fluid_for_call(index);
    const double pv = *p, Tv = *T;
    if (thh_short_way(f, f->rho_state, thh_hooks(f->node_rho, f->user_rho), pv, Tv)) [[likely]] {
        const double v = thh_short_volume(f, Tv - f->tref_rho, pv - f->pref_rho);
        if (v > 0) [[likely]]
            return v;
    }
    return VsFull(f, p, T, index);
}

double tfcppti_(double* p, double* T, int* index) {
    const th_fluid* f = thh_fluid_for_call(index);
    const double pv = *p, Tv = *T;
    if (thh_short_way(f, f->cp_state, thh_hooks(f->node_cp, f->user_cp), pv, Tv)) [[likely]] {
        const double cp = thh_short_cp(f, Tv - f->tref_cp, pv - f->pref_cp);
        if (cp > 0) [[likely]]
            return cp;
    }
    return CpFull(f, p, T, index);
}

double tfcppti(double* p, double* T, int* index) { return tfcppti_(p, T, index); }
