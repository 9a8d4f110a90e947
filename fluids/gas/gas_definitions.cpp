/*
 * Defines gases in the registry from several kinds of input: constant cp and cv, a cp polynomial
 * about a reference temperature, a cubic equation of state with two-range NASA 7-coefficient cp,
 * or a user expression in T. Each definer registers a blank gas, names it, writes R and the molar
 * mass, and installs the cp law through pn_set_cp_bands. It also gives the transport laws one zero
 * band holding only the validity bounds, and stores the compact viscosity and conductivity
 * coefficients. sag_freeze_gas_properties_ evaluates a defined gas at one (p, T) and replaces its
 * laws with constant ones.
 */
#include "fluids/gas/gas_definitions.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_properties.h"
#include "runtime/system/message_path.h"
#include "tables/strinit/strinit.h"

namespace {

void SetName(PnGas* gas, const char* name) {
    std::strncpy(gas->name, name != nullptr ? name : "", 512);
    // Writing index 512 needs a name buffer of at least 513 chars; longer names are truncated.
    gas->name[512] = '\0';
}

void CheckViscosity(double mu, int index) {
    // Zero is rejected as well as negative values.
    if (mu <= 0.0) {
        VexFprintf(stderr, "\nError in pneumatic data of gas %d.\n", index);
        VexFprintf(stderr, "\nAbsolute viscosity should be greater than zero.");
        pn_stop();
    }
}

// One band of zero coefficients: the table carries only the validity domain.
void DomainOnlyLaws(PnGas* gas, double tmin, double tmax) {
    // With all coefficients zero the band's exponent is 0; the law carries tmin and tmax as
    // bounds[0] and bounds[1], which sag_freeze_gas_properties_ reads as the domain.
    double data[1 + 2 + kTransportBandWidth] = {1.0, tmin, tmax};
    pn_set_mu_bands(data, gas);
    pn_set_lambda_bands(data, gas);
}

void SetR(PnGas* gas, double r) {
    *gas->specific_gas_constant = r;
    *gas->molar_mass = kPnUniversalGasConstant / r;
}

// Two-range 7-coefficient cp data as a two-band law: the lower range is band 1.
void InstallNasa7(double* cp, PnGas* gas) {
    // The bounds are cp[2], cp[4] and cp[3]: low limit, common limit and high limit. cp[4] has to
    // lie between the other two for both bands to be chosen.
    double data[1 + 3 + 2 * kCpBandWidth] = {2.0, cp[2], cp[4], cp[3]};
    // The lower range's coefficients start at cp[12] and the upper range's at cp[5], seven reals
    // each.
    const double* ranges[2] = {cp + 12, cp + 5};
    for (int band = 0; band < 2; ++band) {
        double* a = data + 4 + kCpBandWidth * band;
        // The five cp/R terms go into a[2..6], leaving the T^-2 and T^-1 terms zero; the sixth and
        // seventh reals become the h and s constants.
        for (int k = 0; k < 5; ++k) a[2 + k] = ranges[band][k];
        a[7] = ranges[band][5];
        a[8] = ranges[band][6];
    }
    pn_set_cp_bands(data, 1, gas);
}

bool Outside(double T, double lo, double hi) { return T < lo || T > hi; }

}  // namespace

void sag_define_constant_gas_(double cp, double cv, double mu, double lambda, const char* name, int index) {
    PnGas* gas = sag_register_blank_gas_(index, nullptr, -1, kPnObsoleteGas);
    SetName(gas, name);
    // cp/(cp - cv) is cp/R: cp = 1004.5 and cv = 717.5 give R = 287 and a3 = 3.5.
    const double a3 = cp / (cp - cv);
    // The middle bound lies outside the others on purpose: cp is the same in every band.
    double data[1 + 3 + 2 * kCpBandWidth] = {2.0, 100.0, 10.0, 1000.0};
    // Only a[2] is set, so h/R = a3 T. By pn_band_position, T below 100 gets band 0, 100 to 1000
    // band 2 and above 1000 band 3; band 1 is never chosen.
    data[4 + 2] = a3;
    data[4 + kCpBandWidth + 2] = a3;
    pn_set_cp_bands(data, 0, gas);
    SetR(gas, cp - cv);
    CheckViscosity(mu, index);
    DomainOnlyLaws(gas, 100.0, 1000.0);
    *gas->viscosity_compact = {mu, 0.0, 0.0, 0.0, 300.0};
    *gas->conductivity_compact = {lambda, 1.0, 0.0, 0.0, 300.0};
    gas->definition_origin = 1;
    // Kind 0 is the ideal-gas equation of state.
    gas->eos_kind = 0;
    gas->expression_handle = -1;
    gas->eos_tmin = 100.0;
    gas->eos_tmax = 1000.0;
    gas->acentric_factor = 0.0;
}

void sag_define_constant_gas_domain_(double cp, double cv, double mu, double lambda, double tmin, double tmax,
                                     int index) {
    char name[64];
    std::snprintf(name, sizeof name, "gas with index = %d", index);
    // snprintf truncates the generated name to 63 characters.
    sag_define_constant_gas_(cp, cv, mu, lambda, name, index);
    PnGas* gas = sag_gas_record(&index);
    gas->eos_tmin = tmin;
    gas->eos_tmax = tmax;
    // This overwrites the first two bounds, so the law runs tmin, tmax, 1000. Every band holds the
    // same constant cp, so no value changes; the transport laws keep 100 to 1000.
    gas->cp_law.bounds[0] = tmin;
    gas->cp_law.bounds[1] = tmax;
}

void sag_define_polynomial_gas_(double* d, const char* name, int index) {
    PnGas* gas = sag_register_blank_gas_(index, nullptr, -1, kPnObsoleteGas);
    SetName(gas, name);
    // Here d[4] is R itself, not a molar mass.
    const double r = d[4];
    SetR(gas, r);
    CheckViscosity(d[5], index);
    const double t0 = d[2];
    DomainOnlyLaws(gas, d[7], d[8]);
    *gas->viscosity_compact = {d[5], d[12], d[13], d[14], t0};
    *gas->conductivity_compact = {d[6], d[15], d[16], d[17], t0};
    const double k = d[3], f = d[9], g = d[10], h = d[11];
    double band[kCpBandWidth] = {};
    // These terms expand cp(T)/R = k (f + g (T - t0) + h (T - t0)^2) / r into powers of T; with g
    // = h = 0, cp is the constant k f.
    band[2] = k * (f - g * t0 + h * t0 * t0) / r;
    band[3] = k * (g - 2.0 * h * t0) / r;
    band[4] = k * h / r;
    // h(t0) = cp(t0) t0.
    band[7] = k * f * t0 / r - band[2] * t0 - band[3] * t0 * t0 / 2.0 - band[4] * t0 * t0 * t0 / 3.0;
    // Both bands are identical and the middle bound 10 is never chosen, as for the constant gas;
    // the domain is d[7] to d[8].
    double data[1 + 3 + 2 * kCpBandWidth] = {2.0, d[7], 10.0, d[8]};
    std::memcpy(data + 4, band, sizeof band);
    std::memcpy(data + 4 + kCpBandWidth, band, sizeof band);
    pn_set_cp_bands(data, 1, gas);
    gas->definition_origin = 2;
    gas->eos_kind = 0;
    gas->expression_handle = -1;
    gas->eos_tmin = 0.0;
    gas->eos_tmax = 1e15;
    gas->acentric_factor = 0.0;
}

void sag_define_real_gas_(const char* name, double* critical, double* cp_data, double* transport, int* eos_kind,
                          int* index) {
    PnGas* gas = sag_register_blank_gas_(*index, nullptr, -1, kPnObsoleteGas);
    SetName(gas, name);
    // pn_set_eos_constants below sets the kind, molar mass and R again from def, rounding the
    // kind.
    gas->eos_kind = *eos_kind;
    *gas->molar_mass = critical[0];
    *gas->specific_gas_constant = kPnUniversalGasConstant / critical[0];
    // critical holds M, Tc, pc, the acentric factor and the equation-of-state Tmin and Tmax, in
    // definition-record order.
    double def[8] = {static_cast<double>(*eos_kind), critical[0], critical[1], critical[2],
                     critical[3], critical[4], critical[5], 999999999999999.0};
    pn_set_eos_constants(def, gas);
    VexFprintf(stdout, "\nEoS validity domain for real gas %d: [Tmin = %.3f K ; Tmax = %.3f K]\n", *index,
               gas->eos_tmin, gas->eos_tmax);
    InstallNasa7(cp_data, gas);
    // The transport array has the polynomial gas's layout: domain at [7] and [8], base values at
    // [5] and [6], reference temperature at [2].
    DomainOnlyLaws(gas, transport[7], transport[8]);
    *gas->viscosity_compact = {transport[5], transport[12], transport[13], transport[14], transport[2]};
    *gas->conductivity_compact = {transport[6], transport[15], transport[16], transport[17], transport[2]};
    gas->expression_handle = -1;
    gas->definition_origin = 0;
}

void sag_set_nasa7_cp_(double* cp_data, int index) {
    PnGas* gas = sag_gas_record(&index);
    InstallNasa7(cp_data, gas);
    gas->definition_origin = 3;
    gas->acentric_factor = 0.0;
}

int sag_read_gas_expression_(const char* text, int* index) {
    PnGas* gas = sag_gas_record(index);
    char name[] = "T";
    char* names[] = {name};
    // One variable named T; a handle of -1 means the text was not read, and the gas keeps that -1.
    gas->expression_handle = InterpretExpression(text, 1, names, 1, 1, 1, 1);
    if (gas->expression_handle == -1) {
        VexFprintf(stderr, "\nWarning: Did not manage to read file %s.\n", text);
        return 0;
    }
    return 1;
}

PnGas* sag_register_user_gas_(int index) { return sag_register_blank_gas_(index, nullptr, -1, kPnUserGas); }

int sag_freeze_gas_properties_(double p, double T, PnGas* gas) {
    int index = gas->index;
    // Set to 1 if any property is evaluated outside its domain, then returned.
    int warned = 0;
    // Every value is taken from the current laws before any of them is replaced below.
    const double cp = sag_gas_cp_(&p, &T, &index);
    double lo, hi, mid;
    pn_cp_domain(&lo, &hi, &mid, &index);
    if (Outside(T, lo, hi)) {
        VexFprintf(stderr,
                   "\nOperating temperature (%.4f K) is outside the validity domain for cp [Tmin = %.3f K ; Tmax = %.3f "
                   "K],\n",
                   T, lo, hi);
        VexFprintf(stderr, "\nresulting constant specific heat (cp = %.4f J/kg/K) might be irrelevant.\n", cp);
        warned = 1;
    }
    double t298 = 298.15;
    const double h298 = sag_gas_enthalpy_(&p, &t298, &index);
    const double mu = sag_gas_viscosity_(&p, &T, &index);
    const BandLaw& mul = gas->viscosity_law;
    // The domain checked runs from bounds[0] to bounds[count - 2], the first and last bounds of
    // the N given bands.
    if (mul.count >= 2 && Outside(T, mul.bounds[0], mul.bounds[mul.count - 2])) {
        VexFprintf(stderr,
                   "\nOperating temperature (%.4f K) is outside the validity domain for mu [Tmin = %.3f K ; Tmax = %.3f "
                   "K],\n",
                   T, mul.bounds[0], mul.bounds[mul.count - 2]);
        VexFprintf(stderr, "\nresulting constant absolute viscosity (mu = %.4e Pa.s) might be irrelevant.\n", mu);
        warned = 1;
    }
    const double lambda = sag_gas_conductivity_(&p, &T, &index);
    const BandLaw& ll = gas->conductivity_law;
    if (ll.count >= 2 && Outside(T, ll.bounds[0], ll.bounds[ll.count - 2])) {
        VexFprintf(stderr,
                   "\nOperating temperature (%.4f K) is outside the validity domain for lam [Tmin = %.3f K ; Tmax = "
                   "%.3f K],\n",
                   T, ll.bounds[0], ll.bounds[ll.count - 2]);
        VexFprintf(stderr, "\nresulting constant thermal conductivity (lam = %.4f W/m/K) might be irrelevant.\n", lambda);
        warned = 1;
    }
    const double r = *gas->specific_gas_constant;
    // An ideal gas (kind 0) with the same R and c8, valid from 0 to 1e15 K.
    double def[8] = {0.0, kPnUniversalGasConstant / r, 0.0, 0.0, 0.0, 0.0, 1e15, gas->c8};
    pn_set_eos_constants(def, gas);
    double cpdata[1 + 2 + kCpBandWidth] = {1.0, 0.0, 1e15};
    cpdata[3 + 2] = cp / r;
    // a[7] makes h/R = cp/r T + a[7] equal h298/r at 298.15 K, so the frozen enthalpy matches the
    // evaluated one there; a[8] stays zero.
    cpdata[3 + 7] = h298 / r - cp / r * 298.15;
    pn_set_cp_bands(cpdata, 0, gas);
    // The exponent constant is log(mu / 1e-7), so pn_transport_band returns exp(log(1e7 mu)) *
    // 1e-7 = mu at any T. Conductivity uses 1e-4 the same way.
    double mudata[1 + 2 + kTransportBandWidth] = {1.0, 0.0, 1e15, 0.0, 0.0, 0.0, std::log(1e7 * mu)};
    pn_set_mu_bands(mudata, gas);
    double ldata[1 + 2 + kTransportBandWidth] = {1.0, 0.0, 1e15, 0.0, 0.0, 0.0, std::log(1e4 * lambda)};
    pn_set_lambda_bands(ldata, gas);
    return warned;
}

// Each user-gas evaluator ignores p, T and index and returns 1.0.
double sag_user_gas_density_(double*, double*, int*) { return 1.0; }
double sag_user_gas_viscosity_(double*, double*, int*) { return 1.0; }
double sag_user_gas_cp_(double*, double*, int*) { return 1.0; }
double sag_user_gas_cv_(double*, double*, int*) { return 1.0; }
double sag_user_gas_conductivity_(double*, double*, int*) { return 1.0; }
double sag_user_gas_enthalpy_(double*, double*, int*) { return 1.0; }
double sag_user_gas_entropy_(double*, double*, int*) { return 1.0; }
double sag_user_gas_spare_(double*, double*, int*) { return 1.0; }
double sag_user_gas_drhodp_(double*, double*, int*) { return 1.0; }
double sag_user_gas_drhodt_(double*, double*, int*) { return 1.0; }
double sag_user_gas_dhdp_(double*, double*, int*) { return 1.0; }
