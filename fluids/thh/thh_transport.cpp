// Dynamic and kinematic viscosity, conductivity and thermal diffusivity: the liquid value,
// then the mixture rule of the cavitation model (volume-weighted).
#include <cmath>

#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_polynomials.h"
#include "fluids/thh/thh_report.h"
#include "tables/strinit/strinit.h"

namespace {

// The liquid-only viscosity chosen by visc_law: 3 is Walther, 2 is an evaluated expression, and
// any other value is the polynomial. rho_l is filled only by law 2 with visc_unit 2.
double LiquidViscosity(ThhNode* node, double* rho_l) {
    th_fluid* f = node->fluid;
    const double T = *node->T, p = *node->p;
    switch (f->visc_law) {
        case 3: {
            // The Walther value is scaled by 1e-6 and multiplied by the liquid density at the same
            // T but at kThhPatm, so this law does not depend on p.
            const double nu = std::pow(10.0, std::pow(10.0, f->walther_a) * std::pow(T + kThhKelvin, -f->walther_b)) -
                              f->walther_c;
            double patm = kThhPatm, t = T;
            ThhNode at_atm;
            tfinittempnode(&at_atm, &patm, &t, &node->fluid_index);
            return 1e-6 * nu * tfrholiqnode(&at_atm);
        }
        case 2: {
            // The expression receives T in degC and p in bar; its result is divided by 1000.
            double inputs[2] = {T, p / kThhBar};
            double value = 0.0;
            int handle = f->visc_handle;
            streval(&handle, inputs, &value);
            value /= 1000.0;
            if (f->visc_unit == 2) {
                *rho_l = tfrholiqnode(node);
                value *= *rho_l / 1000.0;
            }
            return value;
        }
        default: return thh_poly_mu(f, T - f->tref_rho, p - f->pref_rho);
    }
}

}  // namespace

double tfmunode(ThhNode* node) {
    th_fluid* f = node->fluid;
    // Precedence: user_kind 1 yields 1.0, then the node law, then the (p, T, index) law, then the
    // cached value. Only the built-in path checks the range and mixes phases.
    if (f->user_kind == 1) return 1.0;
    if (f->node_mu != nullptr) return f->node_mu(node);
    if (f->user_mu != nullptr) return f->user_mu(node->p, node->T, &node->fluid_index, &f->cavitation_model);
    if (node->valid[kThhCacheMu]) return node->value[kThhCacheMu];
    tfcheckrange(node);
    double rho_l = 0.0;
    const double mu_l = LiquidViscosity(node, &rho_l);
    f = node->fluid;
    const int model = f->cavitation_model;
    if (model == 0) return mu_l;
    // rho_l is evaluated again here even when law 2 already filled it.
    rho_l = tfrholiqnode(node);
    if (model == 1) return tfmufa(node, rho_l, mu_l);
    // Model 3 refreshes the vapour pressures from T before mixing, and any model other than 0 and
    // 1 mixes.
    if (model == 3) tfupdatepvap(node->T, &node->fluid_index);
    return tfmumix(node, rho_l, mu_l);
}

// Mixture viscosity weighted by phase volumes. Above psat it is the liquid alone. Down to pvaph,
// released gas mixes with liquid. At or below pvapl, only gas and vapour remain. Between pvapl and
// pvaph, all three mix through the vapour fraction. Example: x = 0 in the released-gas band gives
// G = 0, so mu = mu_l.
double tfmumix(ThhNode* node, double rho_l, double mu_l) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    const double a = f->gas_viscosity, b = f->vapour_viscosity;
    double mu;
    if (f->aeration == 3) {
        const double fv = tfvapfracnode(node);
        const double rho = tfrhomix(node, rho_l);
        mu = rho * ((1 - x) * ((1 - fv) * mu_l / rho_l + fv * b / tfrhovapnode(node)) + *node->xu * a / tfrhogasnode(node));
    } else {
        const double pgs = tfpsatnode(node);
        if (p >= pgs) {
            mu = mu_l;
        } else if (p >= f->pvaph) {
            const double G = x * tfreleasednode(node) / tfrhogasnode(node), L = (1 - x) / rho_l;
            mu = (mu_l * L + a * G) / (G + L);
        } else if (p <= f->pvapl) {
            const double G = x / tfrhogasnode(node), V = (1 - x) / tfrhovapnode(node);
            mu = (b * V + a * G) / (V + G);
        } else {
            const double fv = tfvapfracnode(node);
            const double G = x / tfrhogasnode(node), V = (1 - x) * fv / tfrhovapnode(node);
            const double L = (1 - x) * (1 - fv) / rho_l;
            mu = (b * V + mu_l * L + a * G) / (V + G + L);
        }
    }
    // A non-positive result is tracked in mu_state; the error stops the run unless the registry is
    // quiet.
    if (thh_not_positive(mu, &f->mu_state)) tferror(node, "\nabsolute viscosity should be greater than zero.\n");
    return mu;
}

double tfnueval(ThhNode* node) { return tfmunode(node) / tfrhonode(node); }

double tfnunode(ThhNode* node) {
    // Only this entry reads the kinematic cache; tfnueval always recomputes it.
    if (node->valid[kThhCacheNu]) return node->value[kThhCacheNu];
    return tfnueval(node);
}

double tflamnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->user_kind == 1) return 1.0;
    if (f->node_lambda != nullptr) return f->node_lambda(node);
    if (f->user_lambda != nullptr) return f->user_lambda(node->p, node->T, &node->fluid_index);
    tfcheckrange(node);
    const double T = *node->T, p = *node->p;
    double lambda_l;
    if (f->lambda_law == 2) {
        double inputs[2] = {T, p / kThhBar};
        lambda_l = 0.0;
        int handle = f->lambda_handle;
        // The expression's result is not checked for sign, unlike the polynomial's.
        streval(&handle, inputs, &lambda_l);
    } else {
        lambda_l = thh_poly_lambda(f, T - f->tref_rho, p - f->pref_rho);
        if (thh_not_positive(lambda_l, &f->lambda_state))
            tferror(node, "\nThermal conductivity should be greater than zero.\n");
    }
    switch (f->cavitation_model) {
        case 0: return lambda_l;
        case 1: return tflamfa(node, lambda_l);
        // Model 3 refreshes the vapour pressures and then mixes like the other models.
        case 3: tfupdatepvap(node->T, &node->fluid_index); return tflammix(node, lambda_l);
        default: return tflammix(node, lambda_l);
    }
}

// Mixture conductivity with the same pressure bands as viscosity, except that p equal to pvapl
// falls in the gas-and-vapour band. Each branch sums mass fraction times conductivity over phase
// density, times the mixture density, which gives a volume-weighted mean.
double tflammix(ThhNode* node, double lambda_l) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    const double g = f->lambda_gas, w = f->lambda_vapour;
    const double rho_l = tfrholiqnode(node);
    double lambda;
    if (f->aeration == 3) {
        const double fv = tfvapfracnode(node);
        const double rho = tfrhomix(node, rho_l);
        lambda = rho * ((1 - x) * ((1 - fv) * lambda_l / rho_l + fv * w / tfrhovapnode(node)) +
                        *node->xu * g / tfrhogasnode(node));
    } else {
        const double pgs = tfpsatnode(node);
        if (p >= pgs) {
            lambda = lambda_l;
        } else if (p >= f->pvaph) {
            const double rho = tfrhomix(node, rho_l);
            lambda = rho * (x * tfreleasednode(node) * g / tfrhogasnode(node) + (1 - x) * lambda_l / rho_l);
        } else if (p > f->pvapl) {
            const double fv = tfvapfracnode(node);
            const double rho = tfrhomix(node, rho_l);
            lambda = rho * ((1 - x) * ((1 - fv) * lambda_l / rho_l + fv * w / tfrhovapnode(node)) +
                            x * g / tfrhogasnode(node));
        } else {
            const double rv = tfrhovapnode(node), rg = tfrhogasnode(node);
            lambda = ((1 - x) * w / rv + x * g / rg) / ((1 - x) / rv + x / rg);
        }
    }
    if (thh_not_positive(lambda, &f->lambda_state)) tferror(node, "\nThermal conductivity should be greater than zero");
    return lambda;
}

// Thermal diffusivity lambda / (rho cp).
double tfdiffnode(ThhNode* node) { return tflamnode(node) / (tfrhonode(node) * tfcpnode(node)); }


THH_PTXI(tfmuptxi_, tfmunode)
THH_ND(tfmund_, tfmunode)
THH_PTI(tfnupti_, tfnunode)
THH_PTXI(tfnuptxi_, tfnunode)
THH_ND(tfnund_, tfnunode)
THH_PTXI(tflamptxi_, tflamnode)
THH_ND(tflamnd_, tflamnode)
THH_PTI(tfdiffpti_, tfdiffnode)
THH_PTI(tfdiffpti, tfdiffnode)
THH_PTXI(tfdiffptxi_, tfdiffnode)
THH_ND(tfdiffnd_, tfdiffnode)

double tfmumixpti_(double* p, double* T, int* index, double rho_l, double mu_l) {
    ThhNode node;
    // A temporary node built from (p, T, index) carries the state for the mixing rule, while the
    // liquid values come from the caller.
    tfinittempnode(&node, p, T, index);
    return tfmumix(&node, rho_l, mu_l);
}

double tflammixpti_(double* p, double* T, int* index, double lambda_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tflammix(&node, lambda_l);
}

double tfnustd_(int* index) {
    // Kinematic viscosity at kThhPatm and 20 degC.
    double p = kThhPatm, T = 20.0;
    return tfnupti_(&p, &T, index);
}

// Direct ways of the moist-air road (see tfvspti_).
double tfmupti_(double* p, double* T, int* index) {
    const th_fluid* f = thh_fluid_for_call(index);
    // A plain liquid with no user laws, the polynomial law and an idle range check gets the
    // polynomial directly, without building a node; every other case takes the full node path.
    if (thh_plain_liquid(f) && f->node_mu == nullptr && f->user_mu == nullptr && f->visc_law != 2 &&
        f->visc_law != 3 && thh_range_idle(f, *p, *T))
        return thh_poly_mu(f, *T - f->tref_rho, *p - f->pref_rho);
    return thh_by_node<tfmunode>(p, T, index);
}

double tflampti_(double* p, double* T, int* index) {
    const th_fluid* f = thh_fluid_for_call(index);
    if (thh_plain_liquid(f) && f->node_lambda == nullptr && f->user_lambda == nullptr && f->lambda_law != 2 &&
        thh_range_idle(f, *p, *T)) {
        const double lambda = thh_poly_lambda(f, *T - f->tref_rho, *p - f->pref_rho);
        // The shortcut is used only for a positive value with no non-positive result already
        // recorded; otherwise the node path evaluates the conductivity again and reports a
        // non-positive value.
        if (lambda > 0 && f->lambda_state == 0) return lambda;
    }
    return thh_by_node<tflamnode>(p, T, index);
}

double tflampti(double* p, double* T, int* index) { return tflampti_(p, T, index); }
