// Enthalpy (liquid law, reference offset, mixture with gas and vapour), the vapour
// enthalpy, the void fraction and the density and enthalpy rates of a node's gas fractions.
#include <cmath>

#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_polynomials.h"

// Precedence decides the result: user_kind 1 gives the constant 1.0, then the node callback, then
// the user (p, T, index) callback, then a valid cached value, and only then the built-in liquid
// law. The cache is read here but not written.
double tfhnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->user_kind == 1) return 1.0;
    if (f->node_h != nullptr) return f->node_h(node);
    if (f->user_h != nullptr) return f->user_h(node->p, node->T, &node->fluid_index);
    if (node->valid[kThhCacheH]) return node->value[kThhCacheH];
    double h_l;
    // A positive tait_kind selects the Tait law. Otherwise the range is checked and the polynomial
    // is evaluated in offsets from tref and pref.
    if (f->tait_kind > 0) {
        h_l = tfhtait(node);
    } else {
        tfcheckrange(node);
        h_l = thh_poly_h(f, *node->T - f->tref, *node->p - f->pref);
    }
    // The offset set by tfinithref_ is added to the liquid part before any mixing, so gas and
    // vapour enthalpies are never shifted by it.
    h_l += f->h_offset;
    // Model 0 is liquid only and model 1 is free air. Model 3 refreshes the vapour pressures for
    // the node temperature before mixing. Any other value mixes with the pressures already stored.
    switch (f->cavitation_model) {
        case 0: return h_l;
        case 1: return tfhfa(node, h_l);
        case 3: tfupdatepvap(node->T, &node->fluid_index); return tfhmix(node, h_l);
        default: return tfhmix(node, h_l);
    }
}

double tfhliqnode(ThhNode* node) { return thh_liquid_only(node, tfhnode); }

// The mass-weighted mixture enthalpy. The gas mass fraction x adds x times the gas enthalpy, and
// the rest (1 - x) is liquid, vapour or a blend by zone. Example: x = 0.01, h_l = 1000, gas
// enthalpy 2000, p above pvaph gives 0.99 * 1000 + 20 = 1010.
double tfhmix(ThhNode* node, double h_l) {
    const th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    const double G = x * tfhgasnode(node), X = 1 - x;
    // A pressure equal to pvaph still counts as liquid. A pressure equal to pvapl falls through to
    // all vapour.
    if (p >= f->pvaph) return X * h_l + G;
    if (p > f->pvapl) {
        const double fv = tfvapfracnode(node);
        return fv * X * tfhvapnode(node) + (1 - fv) * X * h_l + G;
    }
    return X * tfhvapnode(node) + G;
}

// The vapour enthalpy is linear in temperature from href at tref_energy. Only model 3 subtracts a
// pressure term, built from the slope of the upper vapour pressure times the squared absolute
// temperature. A polytropic index of 1 takes the logarithmic branch.
double tfhvapnode(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const double TK = *node->T + kThhKelvin;
    double h = (*node->T - f->tref_energy) * f->cp_vapour + f->href;
    if (f->cavitation_model == 3) {
        const double n = f->inv_polytropic_index, p = *node->p;
        const double D = tfdpvaphdt(node) * TK * TK;
        if (f->polytropic_index != 1.0)
            h -= D / (kThhKelvin * f->vapour_density_ref * std::pow(f->pvaph, 1 - n)) / (f->polytropic_index - 1) *
                 (std::pow(p, 1 - n) - std::pow(f->pref_energy, 1 - n));
        else
            h -= D / (kThhKelvin * f->vapour_density_ref) * std::log(p / f->pref_energy);
    }
    return h;
}

// The raw enthalpy at the energy reference state is computed with cavitation off and a zero
// offset. The model is then restored and the offset is set so that the same state yields href.
// Example: raw r = 5000 and href = 0 give h_offset = -5000.
double tfinithref_(int* index) {
    th_fluid* f = thh_fluid_for_call(index);
    const int32_t model = f->cavitation_model;
    f->cavitation_model = 0;
    f->h_offset = 0.0;
    double p = f->pref_energy, T = f->tref_energy;
    const double r = tfhpti_(&p, &T, index);
    // The record pointer is looked up again after tfhpti_ rather than reusing f from before the
    // call.
    f = thh_fluid_for_call(index);
    f->cavitation_model = model;
    f->h_offset = f->href - r;
    return r;
}

// The void fraction is the volume share of gas and vapour. Aeration 3 takes the xu fraction as
// free gas at any pressure. Otherwise zones run from high pressure down: above the gas saturation
// pressure it is 0, then released gas only, then gas plus vaporising liquid, and 1 at or below
// pvapl.
double tfvoidnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->node_void != nullptr) return f->node_void(node);
    if (f->cavitation_model == 0) return 0.0;
    if (f->cavitation_model == 1) return tfvoidfa(node);
    if (f->cavitation_model == 3) tfupdatepvap(node->T, &node->fluid_index);
    const double p = *node->p, x = *node->x;
    const double rho_l = tfrholiqnode(node);
    if (f->aeration == 3) {
        const double fv = tfvapfracnode(node), rv = tfrhovapnode(node), rg = tfrhogasnode(node), xu = *node->xu;
        return (fv * (1 - x) / rv + xu / rg) / (xu / rg + ((1 - fv) / rho_l + fv / rv) * (1 - x));
    }
    const double pgs = tfpsatnode(node);
    if (p >= pgs) return 0.0;
    if (p >= f->pvaph) {
        // G is the volume of released gas per unit mass, where the released share of x is divided
        // by the gas density. The void fraction is that volume over liquid volume plus G.
        const double G = x * tfreleasednode(node) / tfrhogasnode(node);
        return G / ((1 - x) / rho_l + G);
    }
    if (p > f->pvapl) {
        const double fv = tfvapfracnode(node), rv = tfrhovapnode(node), rg = tfrhogasnode(node);
        return (fv * (1 - x) / rv + x / rg) / (x / rg + ((1 - fv) / rho_l + fv / rv) * (1 - x));
    }
    return 1.0;
}

// The density rate caused by a change of gas fraction. Each branch is -rho times the rate dx times
// the specific volume gained minus the specific volume lost. It is zero for model 0, aeration 1 or
// node kind 2.
double tfdrhodtxnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->cavitation_model == 0 || f->aeration == 1 || node->kind == 2) return 0.0;
    const double rho = tfrhonode(node);
    if (f->cavitation_model == 1) return -rho * tfdvdtxfa(node);
    if (f->cavitation_model == 3) tfupdatepvap(node->T, &node->fluid_index);
    const double p = *node->p, x = *node->x, dx = *node->dx;
    const double rho_l = tfrholiqnode(node);
    if (f->aeration == 2) {
        const double pgs = tfpsatnode(node);
        // Above the gas saturation pressure no gas is freed, so only the liquid volume dx / rho_l
        // is counted.
        if (p >= pgs) return rho * dx / rho_l;
        if (p >= f->pvaph)
            return -rho * dx * ((x * tfdreleaseddxnode(node) + tfreleasednode(node)) / tfrhogasnode(node) - 1 / rho_l);
        if (p > f->pvapl) {
            const double fv = tfvapfracnode(node);
            return -rho * dx * (1 / tfrhogasnode(node) - (1 - fv) / rho_l - fv / tfrhovapnode(node));
        }
        return -rho * dx * (1 / tfrhogasnode(node) - 1 / tfrhovapnode(node));
    }
    // Other aeration modes use dxu for the gas volume and dx for the liquid-vapour volume,
    // weighted by the vapour fraction.
    const double fv = tfvapfracnode(node);
    return -rho * (*node->dxu / tfrhogasnode(node) - (fv / tfrhovapnode(node) + (1 - fv) / rho_l) * dx);
}

// The enthalpy rate from a change of gas fraction is dx times the gas enthalpy minus the enthalpy
// of the liquid, vapour or blend it replaces in the current zone.
double tfdhdtxnode(ThhNode* node) {
    th_fluid* f = node->fluid;
    if (f->cavitation_model == 0 || f->aeration == 1 || node->kind == 2) return 0.0;
    if (f->cavitation_model == 1) return tfdhdtxfa(node);
    if (f->cavitation_model == 3) tfupdatepvap(node->T, &node->fluid_index);
    const double p = *node->p, dx = *node->dx;
    const double hg = tfhgasnode(node), hl0 = tfhliqnode(node);
    if (p >= f->pvaph) return (hg - hl0) * dx;
    if (p >= f->pvapl) {
        const double fv = tfvapfracnode(node);
        return (hg - tfhvapnode(node) * fv - hl0 * (1 - fv)) * dx;
    }
    return (hg - tfhvapnode(node)) * dx;
}


THH_ND(tfhnd_, tfhnode)
THH_ND(tfvoidnd_, tfvoidnode)
THH_PTI(tfrhovappti_, tfrhovapnode)
THH_ND(tfdrhodtxnd_, tfdrhodtxnode)
THH_ND(tfdhdtxnd_, tfdhdtxnode)

double tfhptxi_(double* p, double* T, int* index, double* x, double* xu) {
    // Builds a temporary node from the arguments, including both gas fractions, and evaluates the
    // full enthalpy on it.
    ThhNode node;
    tfinittempnodex(&node, p, T, index, x, xu);
    return tfhnode(&node);
}

double tfhmixpti_(double* p, double* T, int* index, double h_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfhmix(&node, h_l);
}

double tfrhomixpti_(double* p, double* T, int* index, double rho_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfrhomix(&node, rho_l);
}

// Direct way of the moist-air road (see tfvspti_).
double tfhpti_(double* p, double* T, int* index) {
    const th_fluid* f = thh_fluid_for_call(index);
    // Takes the shortcut only when no callback can override and the range check has nothing to do.
    // It then gives the same polynomial-plus-offset value as tfhnode without a node. Every other
    // case goes through a node.
    if (thh_plain_liquid(f) && f->node_h == nullptr && f->user_h == nullptr && thh_range_idle(f, *p, *T))
        return thh_poly_h(f, *T - f->tref, *p - f->pref) + f->h_offset;
    return thh_by_node<tfhnode>(p, T, index);
}

double tfhpti(double* p, double* T, int* index) { return tfhpti_(p, T, index); }
