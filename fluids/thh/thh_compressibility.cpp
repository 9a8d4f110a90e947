// Bulk moduli (frozen and effective, isothermal and isentropic), thermal expansion, the
// specific-heat ratio with its spline over (p, T), and the speed of sound.
#include <cmath>
#include <cstdio>

#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_polynomials.h"
#include "fluids/thh/thh_report.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/grid_spline.h"

// Frozen bulk modulus, without mass transfer: a node hook, then a user function, wins over the
// built-in laws; otherwise the liquid modulus from the volume polynomial or the Tait law is
// combined with gas and vapour as cavitation_model selects.
double tfbulkfnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->node_bulk != nullptr) return f->node_bulk(node);
    if (f->user_bulk != nullptr) return f->user_bulk(node->p, node->T, &node->fluid_index, &f->cavitation_model);
    tfcheckrange(node);
    const int model = f->cavitation_model;
    double rho_l = 0.0, bulk_l;
    if (f->tait_kind < 1) {
        // With the polynomial, K = -1/(rho_l · dv/dp): rho_l = 1000 and dv/dp = -5e-13 give K =
        // 2e9.
        const double dvdp = thh_poly_dvdp(f, *node->T - f->tref_rho, *node->p - f->pref_rho);
        rho_l = tfrholiqnode(node);
        bulk_l = -1.0 / (rho_l * dvdp);
    } else {
        bulk_l = tfbulktait(node);
        if (model > 0) rho_l = tfrholiqnode(node);
    }
    // thh_not_positive is handed bulk_state, the same flag that tfbulkpti_ and BulkFull test
    // before taking their shortcuts.
    if (thh_not_positive(bulk_l, &f->bulk_state)) tferror(node, "\nBulk modulus should be greater than zero.\n");
    switch (model) {
        case 0: return bulk_l;
        case 1: return tfbulkfa(node, rho_l, bulk_l);
        // Model 3 refreshes the vapour pressures for the node temperature first, since tfbulkmix
        // compares p with pvaph and pvapl.
        case 3: tfupdatepvap(node->T, &node->fluid_index); return tfbulkmix(node, rho_l, bulk_l);
        default: return tfbulkmix(node, rho_l, bulk_l);
    }
}

// Mixture modulus as total volume over the sum of each part's volume divided by its modulus, the
// regime chosen by where p lies against psat, pvaph and pvapl.
double tfbulkmix(ThhNode* node, double rho_l, double bulk_l) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    // Gas and vapour take the polytropic modulus n·p: n = 1 at p = 1e5 gives 1e5.
    const double K = f->polytropic_index * p;
    if (f->aeration == 3) {
        const double fv = tfvapfracnode(node);
        const double rv = tfrhovapnode(node), rg = tfrhogasnode(node), xu = *node->xu;
        const double V = (1 - x) * ((1 - fv) / rho_l + fv / rv) + xu / rg;
        return V / ((1 - x) * (fv / (K * rv) + (1 - fv) / (rho_l * bulk_l)) + xu / (rg * K));
    }
    const double pgs = tfpsatnode(node);
    if (p >= pgs) return bulk_l;
    if (p >= f->pvaph) {
        const double G = x * tfreleasednode(node) / tfrhogasnode(node), L = (1 - x) / rho_l;
        // With x = 0.01, released fraction 1 and gas density 1, G = 0.01 and L = 0.99/1000; with K
        // = 1e5 and bulk_l = 2e9 the result is about 0.01099 / 1.0e-7 ≈ 1.1e5, close to the gas
        // value.
        return (G + L) / (G / K + L / bulk_l);
    }
    if (p > f->pvapl) {
        const double fv = tfvapfracnode(node);
        const double G = x / tfrhogasnode(node), L = (1 - x) * (1 - fv) / rho_l, W = (1 - x) * fv / tfrhovapnode(node);
        return (G + L + W) / (G / K + L / bulk_l + W / K);
    }
    return K;
}

// Effective modulus with mass transfer: 1/K = 1/K_f + R, where R is the extra volume change per
// unit pressure from gas release or vaporisation, computed for the regime p falls in.
double tfbulknode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->node_bulk != nullptr) return f->node_bulk(node);
    if (f->user_bulk != nullptr) return f->user_bulk(node->p, node->T, &node->fluid_index, &f->cavitation_model);
    const double bulk_f = tfbulkfnode(node);
    f = node->fluid;
    double R = 0.0;
    if (f->user_kind != 1 && f->user_rho == nullptr && f->cavitation_model != 0) {
        const double p = *node->p, x = *node->x;
        if (f->cavitation_model == 1) {
            R = tfbulkrelfa(node);
        } else {
            if (f->cavitation_model == 3) tfupdatepvap(node->T, &node->fluid_index);
            const double rho_l = tfrholiqnode(node);
            if (f->aeration == 3) {
                const double fv = tfvapfracnode(node), rv = tfrhovapnode(node);
                R = -(1 - x) * tfdvapfracdpnode(node) * (1 / rv - 1 / rho_l) /
                    ((1 - x) * ((1 - fv) / rho_l + fv / rv) + *node->xu / tfrhogasnode(node));
            } else if (p < tfpsatnode(node)) {
                // Between pvaph and psat only the released gas varies with p; between pvapl and
                // pvaph the vapour fraction does; below pvapl and at or above psat R stays 0 and
                // the frozen modulus is returned.
                if (f->pvaph <= p) {
                    const double rg = tfrhogasnode(node);
                    R = -x * tfdreleaseddpnode(node) / rg / (x * tfreleasednode(node) / rg + (1 - x) / rho_l);
                } else if (f->pvapl < p) {
                    const double fv = tfvapfracnode(node), rv = tfrhovapnode(node);
                    R = -(1 - x) * tfdvapfracdpnode(node) * (1 / rv - 1 / rho_l) /
                        ((1 - x) * ((1 - fv) / rho_l + fv / rv) + x / tfrhogasnode(node));
                }
            }
        }
    }
    // Without mass transfer the frozen modulus stands as it is.
    return R == 0.0 ? bulk_f : 1.0 / (R + 1.0 / bulk_f);
}

double tfbulkliqnode(ThhNode* node) { return thh_liquid_only(node, tfbulkfnode); }

// Thermal expansion coefficient at a node, with the same order of hooks, user function and
// built-in laws as tfbulkfnode; user_kind 1 returns 1.0 before any hook is asked.
double tfalphanode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->user_kind == 1) return 1.0;
    if (f->node_alpha != nullptr) return f->node_alpha(node);
    if (f->user_alpha != nullptr) return f->user_alpha(node->p, node->T, &node->fluid_index);
    tfcheckrange(node);
    const int model = f->cavitation_model;
    double rho_l = 0.0, alpha_l;
    if (f->tait_kind < 1) {
        const double dvdT = thh_poly_dvdT(f, *node->T - f->tref_rho, *node->p - f->pref_rho);
        rho_l = tfrholiqnode(node);
        // alpha_l = rho_l · dv/dT = (1/v) dv/dT: rho_l = 1000 and dv/dT = 2e-7 give 2e-4 per
        // degree.
        alpha_l = rho_l * dvdT;
    } else {
        alpha_l = tfalphatait(node);
        if (model > 0) rho_l = tfrholiqnode(node);
    }
    switch (model) {
        case 0: return alpha_l;
        case 1: return tfalphafa(node, rho_l, alpha_l);
        case 3: tfupdatepvap(node->T, &node->fluid_index); return tfalphamix(node, rho_l, alpha_l);
        default: return tfalphamix(node, rho_l, alpha_l);
    }
}

double tfalphaliqnode(ThhNode* node) { return thh_liquid_only(node, tfalphanode); }

// Mixture expansion as a volume-weighted mean of each part's expansion, with h from
// tfdvapfracdtnode added to the vapour term and taken from the liquid term.
double tfalphamix(ThhNode* node, double rho_l, double alpha_l) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    // Gas expands as an ideal gas at constant pressure, 1/T on the absolute scale: T = 20 gives
    // 1/(20 + kThhKelvin).
    const double tau = 1.0 / (*node->T + kThhKelvin);
    double dpvaph = 0.0;
    const double h = tfdvapfracdtnode(node, &dpvaph);
    f = node->fluid;
    const double alpha_v = tau + dpvaph / (f->polytropic_index * f->pvaph);
    if (f->aeration == 3) {
        const double fv = tfvapfracnode(node);
        const double rv = tfrhovapnode(node), rg = tfrhogasnode(node), xu = *node->xu;
        return ((1 - x) * ((alpha_v * fv + h) / rv + (alpha_l * (1 - fv) - h) / rho_l) + tau * xu / rg) /
               (xu / rg + (1 - x) * (fv / rv + (1 - fv) / rho_l));
    }
    const double pgs = tfpsatnode(node);
    if (p >= pgs) return alpha_l;
    if (p >= f->pvaph) {
        double o = 0.0;
        // With a user density and char_kind 2 this branch writes 0 into the fluid's pvaph, which
        // later evaluations of the fluid then see, and o stays 0.
        if (f->user_rho != nullptr && f->char_kind == 2.0) {
            f->pvaph = 0.0;
        } else if (f->cavitation_model == 3 && f->pvaph < p && p < pgs) {
            // s places p between pvaph and psat and w = s(1 - s) peaks at s = 0.5: there w = 0.25,
            // so D = -630/256 ≈ -2.46 for solubility_law 1 and D = 2·0.0625·(49 - 57) = -1
            // otherwise.
            const double s = (p - f->pvaph) / (pgs - f->pvaph);
            const double w = s * (1 - s);
            const double D = f->solubility_law == 1 ? -630 * w * w * w * w : 2 * w * w * (196 * w - 57);
            const double slope = tfdpvaphdt(node);
            o = slope / ((pgs - f->pvaph) * (pgs - f->pvaph)) * (p - pgs) * D;
        }
        const double fg = tfreleasednode(node);
        const double L = (1 - x) / rho_l, G = x / tfrhogasnode(node);
        // Liquid and gas are weighted by volume, only the released share fg of the gas entering
        // the denominator.
        return (alpha_l * L + (o + tau * fg) * G) / (L + G * fg);
    }
    if (p > f->pvapl) {
        const double fv = tfvapfracnode(node);
        const double L = (1 - x) / rho_l, W = (1 - x) / tfrhovapnode(node), G = x / tfrhogasnode(node);
        return ((alpha_l * (1 - fv) - h) * L + tau * G + (alpha_v * fv + h) * W) / (G + (1 - fv) * L + fv * W);
    }
    const double rv = tfrhovapnode(node), rg = tfrhogasnode(node);
    return (tau * x / rg + alpha_v * (1 - x) / rv) / ((1 - x) / rv + x / rg);
}

// gamma = cp / (cp - T·alpha²·K/rho), from cp - cv = T·alpha²·K/rho with whatever modulus the
// caller passes: cp = 4182, alpha = 2.07e-4, K = 2.2e9, T = 293.15 K and rho = 998 give cp - cv ≈
// 27.7 and gamma ≈ 1.0067.
double tfgammacalc(ThhNode* node, double* bulk) {
    th_fluid* f = node->fluid;
    double gamma;
    if (f->tait_kind < 1 || f->cavitation_model != 0) {
        const double cp = tfcpnode(node), alpha = tfalphanode(node), rho = tfrhonode(node);
        gamma = cp / (cp - alpha * alpha * *bulk * (*node->T + kThhKelvin) / rho);
    } else {
        gamma = tfgammatait(node);
    }
    // In quiet mode the value returns before the warning and the tferror check here, which is how
    // the spline grid in tfcreate_gamma_spline_ is evaluated.
    if (tfgetquiet() == 1) return gamma;
    f = node->fluid;
    // The warning shows once per fluid, and only while IsOutputEvaluation() holds.
    if (f->gamma_warned == 0 && IsOutputEvaluation() && gamma > 0 && gamma < 1) {
        tfwarning(node,
                  "\nThe specific heat ratio gamma is between 0 and 1. It should be greater than one according to the "
                  "second principle of thermodynamics.\n");
        VexFprintf(stderr, "This warning will not be displayed again\n");
        f->gamma_warned = 1;
    }
    if (thh_not_positive(gamma, &f->gamma_state))
        tferror(node,
                "\nThe specific heat ratio gamma is negative; it should be greater than one according to the second "
                "principle of thermodynamics.\n");
    return gamma;
}

double tfgammanode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->node_gamma != nullptr) return f->node_gamma(node);
    double bulk = tfbulkfnode(node);
    return tfgammacalc(node, &bulk);
}

// Isentropic effective modulus as gamma times the isothermal effective modulus; gamma comes from
// the spline unless aeration is 2 or 3, a cavitating node has x below 1e-7, or no spline was built
// (-1).
double tfbulksnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->node_bulks != nullptr) return f->node_bulks(node);
    if (f->aeration == 2 || f->aeration == 3 || (f->cavitation_model > 0 && *node->x < 1e-7) ||
        f->gamma_spline == -1) {
        double bulk = tfbulknode(node);
        return tfgammacalc(node, &bulk) * bulk;
    }
    const double gamma = tfgammasplinenode(node);
    return gamma * tfbulknode(node);
}

// Frozen isentropic modulus, computed directly and never from the spline.
double tfbulksfnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->node_bulks != nullptr) return f->node_bulks(node);
    double bulk = tfbulkfnode(node);
    return tfgammacalc(node, &bulk) * bulk;
}

// Speed of sound from the frozen isentropic modulus: 2.2e9 over 1000 gives about 1483 m/s.
double tfsoundnode(ThhNode* node) { return std::sqrt(tfbulksfnode(node) / tfrhonode(node)); }

// Tabulates gamma on a 50 × 50 grid of pressure and temperature and stores a spline handle in
// gamma_spline for tfbulksnode; aeration 2 or 3 gets -1 and no spline.
int tfcreate_gamma_spline_(int* index) {
    th_fluid* f = thh_fluid_for_call(index);
    if (f->aeration == 2 || f->aeration == 3) {
        f->gamma_spline = -1;
        return 0;
    }
    // The caller's quiet flag and the work arrays come back whatever happens, also when a law
    // stops the run half-way through the grid (a read-back fluid can make one fail).
    struct Work {
        int saved_quiet = tfgetquiet();
        double* pressures = nullptr;
        double* temperatures = nullptr;
        double* values = nullptr;
        ~Work() {
            VexFree(pressures);
            VexFree(temperatures);
            VexFree(values);
            tfsetquiet(saved_quiet);
        }
    } work;
    tfsetquiet(1);
    f = thh_fluid_for_call(index);
    // -1 is set before the grid is built, so a failed spline leaves tfbulksnode on the directly
    // computed gamma.
    f->gamma_spline = -1;
    // pmax - 1 and the 0.01 insets keep the grid edges just inside pmax, tmin and tmax.
    const double pm = f->pmax - 1;
    constexpr int kN = 50;
    work.pressures = static_cast<double*>(VexMalloc(sizeof(double) * kN));
    work.temperatures = static_cast<double*>(VexMalloc(sizeof(double) * kN));
    work.values = static_cast<double*>(VexMalloc(sizeof(double) * kN * kN));
    if (work.pressures == nullptr || work.temperatures == nullptr || work.values == nullptr)
        thh_alloc_failure("tfcreate_gamma_spline_");
    double* const pressures = work.pressures;
    double* const temperatures = work.temperatures;
    double* const values = work.values;
    const double t0 = f->tmin + 0.01, t1 = f->tmax - 0.01;
    for (int j = 0; j < kN; ++j) temperatures[j] = t0 + j * (t1 - t0) / 49;
    double* P = pressures;
    if (f->cavitation_model == 0) {
        for (int i = 0; i < kN; ++i) P[i] = 10000 + i * (pm - 10000) / 49;
    } else {
        if (f->cavitation_model == 3) {
            double Tm = (t1 + t0) / 2;
            tfupdatepvap(&Tm, index);
            f = thh_fluid_for_call(index);
        }
        const double a = f->pvapl, b = f->pvaph, c = f->psat;
        for (int k = 0; k < 3; ++k) P[k] = 0.1 * a + k * 0.9 * a / 3;
        const double r = std::pow(b / a, 1.0 / 12);
        // P[3..14] run from a up towards b, crowding near b: m = 11 gives r¹² = b/a, so P[3] = a;
        // with a = 2000 and b = 3000, P[14] = 3000 - (1.5^(1/12) - 1)·2000 ≈ 2931.
        for (int m = 0; m < 12; ++m) P[14 - m] = b - (std::pow(r, m + 1) - 1) * a;
        if (pm <= c) {
            const double u = std::pow(pm / b, 1.0 / 34);
            // When pm does not exceed psat, 35 geometric points run from P[15] = b to P[49] = pm.
            for (int k = 0; k < 35; ++k) P[15 + k] = b * std::pow(u, k);
        } else {
            const double u = std::pow((b + c) / (2 * b), 1.0 / 10);
            for (int k = 0; k <= 10; ++k) P[15 + k] = b * std::pow(u, k);
            // Otherwise P[15..25] rise geometrically from b to (b + c)/2 and P[26..34] mirror
            // P[24..16] about it, so the points crowd at both ends of the pvaph–psat interval.
            for (int j = 0; j <= 8; ++j) P[26 + j] = 2 * P[25] - P[24 - j];
            // The points from psat on either rise geometrically from c, or mirror P[34..31] about
            // c so the spacing is symmetric around psat.
            if (pm < 2 * c - P[29]) {
                const double w = std::pow((pm + c) / (2 * c), 1.0 / 5);
                for (int k = 0; k <= 5; ++k) P[35 + k] = c * std::pow(w, k);
            } else {
                P[35] = c;
                for (int j = 0; j <= 3; ++j) P[36 + j] = 2 * c - P[34 - j];
            }
            const double v = std::pow(pm / P[39], 1.0 / 10);
            for (int k = 0; k <= 9; ++k) P[40 + k] = P[39] * std::pow(v, k + 1);
        }
    }
    const double x_ref = f->gas_mass_fraction_ref;
    for (int i = 0; i < kN; ++i)
        for (int j = 0; j < kN; ++j) {
            double p = P[i], T = temperatures[j], x = x_ref, xu = 0.0;
            ThhNode node;
            tfinittempnodex(&node, &p, &T, index, &x, &xu);
            double bulk = tfbulknode(&node);
            // Pressure varies fastest, matching the axis order {pressures, temperatures} handed to
            // vexsplinitnd.
            values[i + kN * j] = tfgammacalc(&node, &bulk);
        }
    int method = 2, d = 2, npts[2] = {kN, kN};
    double* axes[2] = {pressures, temperatures};
    int indicators[4] = {1, 1, 1, 1}, extrapolation[4] = {1, 1, 1, 1}, disc = 0;
    double ends[4] = {0, 0, 0, 0};
    const int handle = vexsplinitnd(&method, &d, npts, axes, values, indicators, ends, extrapolation, &disc);
    // On failure the function returns 2 with gamma_spline still -1; the destructor of work frees
    // the arrays and restores the quiet flag on this and every other exit.
    if (handle == -1) {
        VexFprintf(stderr, "Error while creating spline for specific heat ratio (gamma)\n");
        VexFprintf(stderr, "Check pressure ranges.\n");
        return 2;
    }
    thh_fluid_for_call(index)->gamma_spline = handle;
    return 0;
}


THH_PTI(tfbulkfpti_, tfbulkfnode)
THH_PTXI(tfbulkfptxi_, tfbulkfnode)
THH_ND(tfbulkfnd_, tfbulkfnode)
THH_PTXI(tfbulkptxi_, tfbulknode)
THH_ND(tfbulknd_, tfbulknode)
THH_PTI(tfbulkliqpti_, tfbulkliqnode)
THH_PTXI(tfalphaptxi_, tfalphanode)
THH_ND(tfalphand_, tfalphanode)
THH_PTI(tfgammapti_, tfgammanode)
THH_PTXI(tfgammaptxi_, tfgammanode)
THH_ND(tfgammand_, tfgammanode)
THH_PTI(tfbulkspti_, tfbulksnode)
THH_PTXI(tfbulksptxi_, tfbulksnode)
THH_ND(tfbulksnd_, tfbulksnode)
THH_PTI(tfbulksfpti_, tfbulksfnode)
THH_PTXI(tfbulksfptxi_, tfbulksfnode)
THH_ND(tfbulksfnd_, tfbulksfnode)
THH_PTI(tfsoundpti_, tfsoundnode)
THH_PTXI(tfsoundptxi_, tfsoundnode)
THH_ND(tfsoundnd_, tfsoundnode)

double tfbulkmixpti_(double* p, double* T, int* index, double rho_l, double bulk_l) {
    // Builds a node at p and T only to reach tfbulkmix with the liquid density and modulus the
    // caller gives.
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfbulkmix(&node, rho_l, bulk_l);
}

double tfalphamixpti_(double* p, double* T, int* index, double rho_l, double alpha_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfalphamix(&node, rho_l, alpha_l);
}

// Liquid modulus at kThhPatm and T = 20, on the same temperature scale the nodes use.
double tfbulkliqstd_(int* index) {
    double p = kThhPatm, T = 20.0;
    return tfbulkliqpti_(&p, &T, index);
}

// Direct ways of the moist-air road (see tfvspti_), with one division each.
namespace {

// Direct polynomial modulus -v/(dv/dp) for a plain liquid without hooks inside its idle range; a
// non-positive volume or modulus, or a set rho_state or bulk_state, sends the call to tfbulknode
// instead.
[[gnu::noinline]] double BulkFull(const th_fluid* f, double* p, double* T, int* index) {
    if (thh_plain_liquid(f) && f->node_bulk == nullptr && f->user_bulk == nullptr && f->node_rho == nullptr &&
        f->user_rho == nullptr && thh_range_idle(f, *p, *T)) {
        const double dT = *T - f->tref_rho, dp = *p - f->pref_rho;
        const double v = thh_poly_volume(f, dT, dp);
        if (v > 0 && f->rho_state == 0) {
            const double bulk = -v / thh_poly_dvdp(f, dT, dp);
            if (bulk > 0 && f->bulk_state == 0) return bulk;
        }
    }
    return thh_by_node<tfbulknode>(p, T, index);
}

// Same shortcut for alpha = (dv/dT)/v, checking only the volume and rho_state before falling back
// to tfalphanode.
[[gnu::noinline]] double AlphaFull(const th_fluid* f, double* p, double* T, int* index) {
    if (thh_plain_liquid(f) && f->node_alpha == nullptr && f->user_alpha == nullptr && f->node_rho == nullptr &&
        f->user_rho == nullptr && thh_range_idle(f, *p, *T)) {
        const double dT = *T - f->tref_rho, dp = *p - f->pref_rho;
        const double v = thh_poly_volume(f, dT, dp);
        if (v > 0 && f->rho_state == 0) return thh_poly_dvdT(f, dT, dp) / v;
    }
    return thh_by_node<tfalphanode>(p, T, index);
}

}  // namespace

// Three tiers: the short way when thh_short_way accepts the fluid and its states, then BulkFull,
// then the node path; each tier falls through when its volume or modulus is not positive.
double tfbulkpti_(double* p, double* T, int* index) {
    const th_fluid* f = thh_fluid_for_call(index);
    const double pv = *p, Tv = *T;
    if (thh_short_way(f, f->rho_state | f->bulk_state, thh_hooks(f->node_bulk, f->user_bulk, f->node_rho, f->user_rho),
                      pv, Tv)) [[likely]] {
        const double dT = Tv - f->tref_rho, dp = pv - f->pref_rho;
        const double v = thh_short_volume(f, dT, dp);
        if (v > 0) [[likely]] {
            const double bulk = -v / thh_short_dvdp(f, dT, dp);
            if (bulk > 0) [[likely]]
                return bulk;
        }
    }
    return BulkFull(f, p, T, index);
}

// Works as tfbulkpti_ does but for alpha; only rho_state is tested and no sign of alpha is
// required.
double tfalphapti_(double* p, double* T, int* index) {
    const th_fluid* f = thh_fluid_for_call(index);
    const double pv = *p, Tv = *T;
    if (thh_short_way(f, f->rho_state, thh_hooks(f->node_alpha, f->user_alpha, f->node_rho, f->user_rho), pv, Tv))
        [[likely]] {
        const double dT = Tv - f->tref_rho, dp = pv - f->pref_rho;
        const double v = thh_short_volume(f, dT, dp);
        if (v > 0) [[likely]]
            return thh_short_dvdT(f, dT, dp) / v;
    }
    return AlphaFull(f, p, T, index);
}

// Same value under the name without the trailing underscore.
double tfalphapti(double* p, double* T, int* index) { return tfalphapti_(p, T, index); }
