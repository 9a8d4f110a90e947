// Getter and setter of each of the 134 accessible fields of th_fluid (tfget_F / tfset_F;
// coefficient arrays element by element, tfget_v_coef0 ...). They check nothing; a text
// setter hands the text to the record, which frees it (and the text it replaces).
#pragma once

#include "fluids/thh/thh_registry.h"

// The fields in the order of the pairs.
#define THH_ACCESSOR_LIST \
    THH_REAL(ambt) \
    THH_REAL(gas_content) \
    THH_REAL(polytropic_index) \
    THH_REAL(inv_polytropic_index) \
    THH_REAL(gas_viscosity) \
    THH_REAL(psat) \
    THH_REAL(pvaph) \
    THH_REAL(pvapl) \
    THH_REAL(vapour_viscosity) \
    THH_REAL(vapour_molar_mass) \
    THH_REAL(gas_density_ref) \
    THH_REAL(vapour_density_ref) \
    THH_REAL(liquid_density_ref) \
    THH_REAL(char_kind) \
    THH_REAL(pref) \
    THH_REAL(tref) \
    THH_REAL(pref_rho) \
    THH_REAL(tref_rho) \
    THH_REAL(pref_cp) \
    THH_REAL(tref_cp) \
    THH_REAL(pref_energy) \
    THH_REAL(tref_energy) \
    THH_REAL(href) \
    THH_REAL(sref) \
    THH_REAL(vol0) \
    THH_REAL(visc0) \
    THH_REAL(cp0) \
    THH_REAL(lambda0) \
    THH_REAL(pmin) \
    THH_REAL(pmax) \
    THH_REAL(tmin) \
    THH_REAL(tmax) \
    THH_ELEMENT(v_coef, 0) \
    THH_ELEMENT(v_coef, 1) \
    THH_ELEMENT(v_coef, 2) \
    THH_ELEMENT(v_coef, 3) \
    THH_ELEMENT(v_coef, 4) \
    THH_ELEMENT(v_coef, 5) \
    THH_ELEMENT(v_coef, 6) \
    THH_ELEMENT(v_coef, 7) \
    THH_ELEMENT(v_coef, 8) \
    THH_ELEMENT(v_coef, 9) \
    THH_ELEMENT(v_coef, 10) \
    THH_ELEMENT(h_coef, 0) \
    THH_ELEMENT(h_coef, 1) \
    THH_ELEMENT(h_coef, 2) \
    THH_ELEMENT(h_coef, 3) \
    THH_ELEMENT(h_coef, 4) \
    THH_ELEMENT(h_coef, 5) \
    THH_ELEMENT(h_coef, 6) \
    THH_ELEMENT(h_coef, 7) \
    THH_ELEMENT(h_coef, 8) \
    THH_ELEMENT(h_coef, 9) \
    THH_ELEMENT(h_coef, 10) \
    THH_ELEMENT(h_coef, 11) \
    THH_ELEMENT(h_coef, 12) \
    THH_ELEMENT(h_coef, 13) \
    THH_ELEMENT(h_coef, 14) \
    THH_ELEMENT(visc_coef, 0) \
    THH_ELEMENT(visc_coef, 1) \
    THH_ELEMENT(visc_coef, 2) \
    THH_ELEMENT(visc_coef, 3) \
    THH_ELEMENT(visc_coef, 4) \
    THH_ELEMENT(visc_coef, 5) \
    THH_ELEMENT(visc_coef, 6) \
    THH_ELEMENT(visc_coef, 7) \
    THH_ELEMENT(visc_coef, 8) \
    THH_ELEMENT(visc_coef, 9) \
    THH_ELEMENT(visc_coef, 10) \
    THH_ELEMENT(visc_coef, 11) \
    THH_ELEMENT(visc_coef, 12) \
    THH_ELEMENT(visc_coef, 13) \
    THH_ELEMENT(visc_coef, 14) \
    THH_ELEMENT(cp_coef, 0) \
    THH_ELEMENT(cp_coef, 1) \
    THH_ELEMENT(cp_coef, 2) \
    THH_ELEMENT(cp_coef, 3) \
    THH_ELEMENT(cp_coef, 4) \
    THH_ELEMENT(cp_coef, 5) \
    THH_ELEMENT(cp_coef, 6) \
    THH_ELEMENT(cp_coef, 7) \
    THH_ELEMENT(cp_coef, 8) \
    THH_ELEMENT(cp_coef, 9) \
    THH_ELEMENT(cond_coef, 0) \
    THH_ELEMENT(cond_coef, 1) \
    THH_ELEMENT(cond_coef, 2) \
    THH_ELEMENT(cond_coef, 3) \
    THH_ELEMENT(cond_coef, 4) \
    THH_ELEMENT(cond_coef, 5) \
    THH_ELEMENT(cond_coef, 6) \
    THH_ELEMENT(cond_coef, 7) \
    THH_ELEMENT(cond_coef, 8) \
    THH_ELEMENT(cond_coef, 9) \
    THH_ELEMENT(cond_coef, 10) \
    THH_INT(tait_kind) \
    THH_REAL(tait_rho0) \
    THH_REAL(tait_alpha) \
    THH_REAL(tait_c) \
    THH_ELEMENT(tait_b, 0) \
    THH_ELEMENT(tait_b, 1) \
    THH_ELEMENT(tait_b, 2) \
    THH_ELEMENT(tait_b, 3) \
    THH_ELEMENT(tait_cp, 0) \
    THH_ELEMENT(tait_cp, 1) \
    THH_ELEMENT(tait_cp, 2) \
    THH_INT(cp_law) \
    THH_INT(visc_unit) \
    THH_INT(visc_law) \
    THH_TEXT(visc_text) \
    THH_INT(visc_handle) \
    THH_INT(lambda_law) \
    THH_TEXT(lambda_text) \
    THH_INT(lambda_handle) \
    THH_INT(gamma_spline) \
    THH_INT(user_kind) \
    THH_INT(defining) \
    THH_TEXT(pvaph_text) \
    THH_TEXT(pvapl_text) \
    THH_INT(pvaph_handle) \
    THH_INT(pvapl_handle) \
    THH_INT(cavitation_model) \
    THH_INT(thh_mode) \
    THH_INT(inittemp) \
    THH_INT(isentropic_spline) \
    THH_REAL(cp_gas) \
    THH_REAL(cp_vapour) \
    THH_REAL(lambda_gas) \
    THH_REAL(lambda_vapour) \
    THH_REAL(gas_mass_fraction_ref) \
    THH_REAL(tau_aeration) \
    THH_REAL(tau_dissolution) \
    THH_INT(aeration) \
    THH_TEXT(xu_aeration_text) \
    THH_TEXT(xu_dissolution_text)

// Declares, for a real field F, tfget_F returning fluid->F and tfset_F storing value into it; the
// same list, expanded with bodies in thh_accessors.cpp, defines them, so the parameter types here
// and there must agree field by field, and a field whose type in th_fluid changes must move
// between THH_REAL and THH_INT in the list.
#define THH_REAL(F)           \
    double tfget_##F(th_fluid* fluid); \
    void tfset_##F(th_fluid* fluid, double value);
// Integer fields such as tait_kind, the laws, the handles, aeration and the modes are read and
// written as int; a double handed to one of these setters is converted on the way in.
#define THH_INT(F)            \
    int tfget_##F(th_fluid* fluid); \
    void tfset_##F(th_fluid* fluid, int value);
// The getter returns the record's own pointer, not a copy, so the caller must neither free it nor
// keep it past the next set; the setter takes ownership of value and frees the text it replaces,
// unless value is that same pointer, which is then kept as it is.
#define THH_TEXT(F)           \
    char* tfget_##F(th_fluid* fluid); \
    void tfset_##F(th_fluid* fluid, char* value);
// Element accessors paste the index into the name, so THH_ELEMENT(h_coef, 14) declares
// tfget_h_coef14 and tfset_h_coef14; the list reaches v_coef and cond_coef up to 10, h_coef and
// visc_coef up to 14, cp_coef up to 9, tait_b up to 3 and tait_cp up to 2, each index fixed at
// expansion.
#define THH_ELEMENT(F, I)     \
    double tfget_##F##I(th_fluid* fluid); \
    void tfset_##F##I(th_fluid* fluid, double value);
// This expansion yields only declarations; the #undef lines after it clear the four names so that
// thh_accessors.cpp, which includes this header, can define them again with bodies and expand
// THH_ACCESSOR_LIST a second time without a redefinition clash.
THH_ACCESSOR_LIST
#undef THH_REAL
#undef THH_INT
#undef THH_TEXT
#undef THH_ELEMENT
