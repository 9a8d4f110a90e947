/*
 * Evaluates a gas property by index, dispatching on the record's type. Gases with their own laws
 * combine the equation of state with a banded cp law, simple mixtures sum species values by mass
 * fraction, user and TPF gases go to their hooks, and unknown types give 0. For a mixture whose
 * composition holds a present condensed phase, the gas-phase value is then blended with the liquid
 * value using the composition's shares. Derived quantities are built on these entry points, and
 * the domain check warns when T leaves a law's range.
 */
#include "fluids/gas/gas_properties.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fluids/gas/cubic_eos.h"
#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_condensate.h"
#include "fluids/gas/gas_definitions.h"
#include "fluids/gas/gas_mixtures.h"
#include "fluids/gas/gas_tpf.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/message_path.h"

namespace {

double R(const PnGas* gas) { return *gas->specific_gas_constant; }

// Gases evaluated from their own equation of state and cp law.
bool OwnLaws(int type) {
    // Covers the type range from kPnCoefficientGas to kPnOwnLawsGas plus the four mixture types
    // that have installed laws, but not the simple ones.
    return (type >= kPnCoefficientGas && type <= kPnOwnLawsGas) || type == kPnMixture ||
           type == kPnCompositionMixture || type == kPnFittedMixture || type == kPnFittedCompositionMixture;
}

bool SimpleMixing(int type) { return type == kPnSimpleMixture || type == kPnSimpleCompositionMixture; }

bool MixtureKind(int type) { return type >= kPnMixture && type <= kPnFittedCompositionMixture; }

// ---- own laws ----------------------------------------------------------------------------

double OwnDensity(PnGas* gas, double* p, double* T) {
    // Kind 0 is the ideal-gas law: p = 101300, R = 287 and T = 300 give rho = 101300 / 86100,
    // about 1.177. Other kinds solve for the volume with pn_cubic_volume.
    if (gas->eos_kind == 0) return *p / (R(gas) * *T);
    double v;
    pn_cubic_volume(&v, p, T, gas);
    return 1.0 / v;
}

// The cp band is chosen by T through pn_band_position, so the caller does not have to know the
// band boundaries.
const double* CpBand(const PnGas* gas, double T) {
    return gas->cp_law.bands + kCpBandWidth * pn_band_position(gas->cp_law, T);
}

double OwnCp(PnGas* gas, double* p, double* T) {
    // Adds the ideal part from the band and, for non-zero kinds, the departure at the volume the
    // equation of state gives for (p, T). Enthalpy and entropy follow the same pattern.
    double cp = R(gas) * pn_cp_over_r(CpBand(gas, *T), *T);
    if (gas->eos_kind != 0) {
        double v = 1.0 / OwnDensity(gas, p, T);
        cp += pn_eos_cp_departure(&v, p, T, gas);
    }
    return cp;
}

double OwnEnthalpy(PnGas* gas, double* p, double* T) {
    double h = R(gas) * pn_h_over_r(CpBand(gas, *T), *T);
    if (gas->eos_kind != 0) {
        double v = 1.0 / OwnDensity(gas, p, T);
        h += pn_eos_h_departure(&v, p, T, gas);
    }
    return h;
}

double OwnEntropy(PnGas* gas, double* p, double* T) {
    // The ideal entropy subtracts R ln p with p in whatever unit the caller passed.
    double s = R(gas) * (pn_s_over_r(CpBand(gas, *T), *T) - std::log(*p));
    if (gas->eos_kind != 0) {
        double v = 1.0 / OwnDensity(gas, p, T);
        s += pn_eos_s_departure(&v, p, T, gas);
    }
    return s;
}

double OwnDvdt(PnGas* gas, double* p, double* T) {
    double v = 1.0 / OwnDensity(gas, p, T);
    return pn_eos_dvdt(&v, p, T, gas);
}

double OwnDvdp(PnGas* gas, double* p, double* T) {
    double v = 1.0 / OwnDensity(gas, p, T);
    return pn_eos_dvdp(&v, p, T, gas);
}

// (dh/dp) of the gas phase alone.
double OwnDhdp(PnGas* gas, double* p, double* T) {
    // An ideal gas has no pressure dependence of h. Otherwise dh/dp is v - T dv/dT at the
    // equation-of-state volume.
    if (gas->eos_kind == 0) return 0.0;
    double v = 1.0 / OwnDensity(gas, p, T);
    return v - *T * pn_eos_dvdt(&v, p, T, gas);
}

double BandTransport(const BandLaw& law, double T, double unit) {
    return pn_transport_band(law.bands + kTransportBandWidth * pn_band_position(law, T), T, unit);
}

double CompactViscosity(const PnGas* gas, double T) {
    const CompactLaw& c = *gas->viscosity_compact;
    const double d = T - c.t0;
    // The result is not clamped: d = T - t0, and with zero coefficients it returns value at any T.
    return c.value * std::pow(10.0, c.c0 + c.c1 * d + c.c2 * d * d);
}

double CompactConductivity(const PnGas* gas, double T) {
    const CompactLaw& c = *gas->conductivity_compact;
    const double* bounds = gas->conductivity_law.bounds;
    // T is clamped to the first two conductivity bounds, so outside that domain the value at the
    // nearer edge is returned.
    const double t = std::clamp(T, std::min(bounds[0], bounds[1]), std::max(bounds[0], bounds[1]));
    const double d = t - c.t0;
    return c.value * (c.c0 + c.c1 * d + c.c2 * d * d);
}

// ---- mixtures ----------------------------------------------------------------------------

// Mass-fraction sum of a species property (kinds 12 and 13).
template <class Property>
double SimpleMix(PnGas* gas, double* p, double* T, Property property) {
    // Returns 0 when there is no mixture data. Density passes 1/rho and inverts the sum, so
    // volumes add: densities 1 and 4 at 0.5 each give v = 0.625 and rho = 1.6.
    const MIXTURE_DATA* m = gas->mixture;
    double sum = 0.0;
    if (m == nullptr) return sum;
    for (int i = 0; i < m->species_count; ++i) {
        int species = m->species[i];
        sum += m->mass_fractions[i] * property(p, T, &species);
    }
    return sum;
}

// Transport of a mixture from the mixing rules; kinds 11 and 13 take the composition's
// mole fractions, and its stored value at its own temperature.
double MixedTransport(PnGas* gas, double* p, double* T, bool viscosity) {
    MIXTURE_DATA* m = gas->mixture;
    if (m == nullptr) return 0.0;
    double* fractions = m->mole_fractions;
    const bool composition = gas->type == kPnCompositionMixture || gas->type == kPnSimpleCompositionMixture;
    // When the composition's temperature matches T within 1e-15, its stored value is returned
    // without recomputing. Otherwise its mole fractions, if present, replace the ones from
    // registration.
    if (composition && m->composition != nullptr) {
        const MixtureComposition& c = *m->composition;
        if (c.temperature != nullptr && std::fabs(*c.temperature - *T) < 1e-15)
            return viscosity ? c.viscosity : c.conductivity;
        if (c.mole_fractions != nullptr) fractions = c.mole_fractions;
    }
    return viscosity ? pn_mixture_viscosity(*p, *T, fractions, m->species, m->species_count, gas->index)
                     : pn_mixture_conductivity(*p, *T, fractions, m->species, m->species_count, gas->index);
}

// The condensed phase of species k, when the mixture tracks one and it is present.
struct Condensate {
    int k;
    double gas_share;
    double liquid_share;
};

// Applies only when the flag is 1, a composition is attached, condensing_species is in range and
// marked present. Without condensed_shares the liquid share is 0.
bool CondensateApplies(const PnGas* gas, Condensate* out) {
    const MIXTURE_DATA* m = gas->mixture;
    if (m == nullptr || m->condensate_flag != 1 || m->composition == nullptr) return false;
    const int k = m->condensing_species;
    const MixtureComposition& c = *m->composition;
    if (k < 0 || k >= m->species_count || c.condensed_present == nullptr || c.condensed_present[k] != 1) return false;
    out->k = k;
    out->gas_share = c.gas_share;
    out->liquid_share = c.condensed_shares != nullptr ? c.condensed_shares[k] : 0.0;
    return true;
}

double Liquid(PnLiquidQuantity quantity, const PnGas* gas, const Condensate& c, double* p, double* T) {
    // Liquid properties are evaluated in Celsius, using the condensate fluid recorded for the
    // condensing species.
    double celsius = *T - 273.15;
    int fluid = gas->mixture->condensate_fluids[c.k];
    return pn_condensate_liquid(quantity, p, &celsius, &fluid);
}

// ---- dispatch ----------------------------------------------------------------------------

double UserVolume(double* p, double* T, int* index) { return 1.0 / sag_user_gas_density_(p, T, index); }

double Tpf(PnTpfQuantity quantity, PnGas* gas, double* p, double* T) { return pn_tpf_quantity(quantity, p, T, gas); }

}  // namespace

// User, TPF and unknown types return directly, so no condensed-phase blend reaches them.
double sag_gas_density_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    const int type = gas->type;
    double rho;
    if (OwnLaws(type))
        rho = OwnDensity(gas, p, T);
    else if (SimpleMixing(type))
        rho = 1.0 / SimpleMix(gas, p, T, [](double* pp, double* tt, int* i) { return 1.0 / sag_gas_density_(pp, tt, i); });
    else if (type == kPnUserGas)
        return sag_user_gas_density_(p, T, index);
    else if (type == kPnTpfGas)
        return 1.0 / Tpf(kPnTpfVolume, gas, p, T);
    else
        return 0.0;
    Condensate c;
    // Volumes add by share: 1/rho = gas_share / rho_gas + liquid_share * v_liquid.
    if (MixtureKind(type) && CondensateApplies(gas, &c))
        rho = 1.0 / (c.gas_share / rho + c.liquid_share * Liquid(kPnLiquidVolume, gas, c, p, T));
    return rho;
}

double sag_gas_cp_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    const int type = gas->type;
    double cp;
    if (OwnLaws(type))
        cp = OwnCp(gas, p, T);
    else if (SimpleMixing(type))
        cp = SimpleMix(gas, p, T, sag_gas_cp_);
    else if (type == kPnUserGas)
        return sag_user_gas_cp_(p, T, index);
    else if (type == kPnTpfGas)
        return Tpf(kPnTpfCp, gas, p, T);
    else
        return 0.0;
    Condensate c;
    // cp is blended linearly by the two shares.
    if (MixtureKind(type) && CondensateApplies(gas, &c))
        cp = c.liquid_share * Liquid(kPnLiquidCp, gas, c, p, T) + c.gas_share * cp;
    return cp;
}

double sag_gas_enthalpy_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    const int type = gas->type;
    double h;
    if (OwnLaws(type))
        h = OwnEnthalpy(gas, p, T);
    else if (SimpleMixing(type))
        h = SimpleMix(gas, p, T, sag_gas_enthalpy_);
    else if (type == kPnUserGas)
        return sag_user_gas_enthalpy_(p, T, index);
    else if (type == kPnTpfGas)
        return Tpf(kPnTpfEnthalpy, gas, p, T);
    else
        return 0.0;
    Condensate c;
    // The liquid enthalpy is measured from the species' condensate_h_ref, which registration
    // zeroes.
    if (MixtureKind(type) && CondensateApplies(gas, &c))
        h = c.liquid_share * (Liquid(kPnLiquidEnthalpy, gas, c, p, T) - gas->mixture->condensate_h_ref[c.k]) +
            c.gas_share * h;
    return h;
}

double sag_gas_entropy_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    const int type = gas->type;
    double s;
    if (OwnLaws(type))
        s = OwnEntropy(gas, p, T);
    else if (SimpleMixing(type))
        s = SimpleMix(gas, p, T, sag_gas_entropy_);
    else if (type == kPnUserGas)
        return sag_user_gas_entropy_(p, T, index);
    else if (type == kPnTpfGas)
        return Tpf(kPnTpfEntropy, gas, p, T);
    else
        return 0.0;
    Condensate c;
    // The liquid entropy is measured from the species' condensate_s_ref, as enthalpy is measured
    // from its reference.
    if (MixtureKind(type) && CondensateApplies(gas, &c))
        s = c.liquid_share * (Liquid(kPnLiquidEntropy, gas, c, p, T) - gas->mixture->condensate_s_ref[c.k]) +
            c.gas_share * s;
    return s;
}

double sag_gas_viscosity_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    double mu;
    // Coefficient gases read their band table, obsolete and fitted gases their compact law, and
    // own-laws gases and non-fitted mixtures the mixing rules. MixedTransport gives 0 for a record
    // without mixture data.
    switch (gas->type) {
        case kPnCoefficientGas:
            return BandTransport(gas->viscosity_law, *T, kPnViscosityUnit);
        case kPnObsoleteGas:
            return CompactViscosity(gas, *T);
        case kPnUserGas:
            return sag_user_gas_viscosity_(p, T, index);
        case kPnTpfGas:
            return Tpf(kPnTpfViscosity, gas, p, T);
        case kPnOwnLawsGas:
        case kPnMixture:
        case kPnSimpleMixture:
        case kPnCompositionMixture:
        case kPnSimpleCompositionMixture:
            mu = MixedTransport(gas, p, T, true);
            break;
        case kPnFittedMixture:
        case kPnFittedCompositionMixture:
            mu = CompactViscosity(gas, *T);
            break;
        default:
            return 0.0;
    }
    Condensate c;
    // Reached by the types that fall through the switch; CondensateApplies itself requires mixture
    // data.
    if (CondensateApplies(gas, &c)) mu = c.liquid_share * Liquid(kPnLiquidViscosity, gas, c, p, T) + c.gas_share * mu;
    return mu;
}

double sag_gas_conductivity_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    double lambda;
    switch (gas->type) {
        case kPnCoefficientGas:
            return BandTransport(gas->conductivity_law, *T, kPnConductivityUnit);
        case kPnObsoleteGas:
            return CompactConductivity(gas, *T);
        case kPnUserGas:
            return sag_user_gas_conductivity_(p, T, index);
        case kPnTpfGas:
            return Tpf(kPnTpfConductivity, gas, p, T);
        case kPnOwnLawsGas:
        case kPnMixture:
        case kPnSimpleMixture:
        case kPnCompositionMixture:
        case kPnSimpleCompositionMixture:
            lambda = MixedTransport(gas, p, T, false);
            break;
        case kPnFittedMixture:
        case kPnFittedCompositionMixture:
            lambda = CompactConductivity(gas, *T);
            break;
        default:
            return 0.0;
    }
    Condensate c;
    if (CondensateApplies(gas, &c))
        lambda = c.liquid_share * Liquid(kPnLiquidConductivity, gas, c, p, T) + c.gas_share * lambda;
    return lambda;
}

double sag_gas_dvdt_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    const int type = gas->type;
    double dvdt;
    if (OwnLaws(type)) {
        dvdt = OwnDvdt(gas, p, T);
    } else if (SimpleMixing(type)) {
        dvdt = SimpleMix(gas, p, T, sag_gas_dvdt_);
    } else if (type == kPnUserGas) {
        // A user gas has no dv/dT hook, so dv/dT = -v^2 drho/dT, using the density hook for v.
        const double v = UserVolume(p, T, index);
        return -v * v * sag_user_gas_drhodt_(p, T, index);
    } else if (type == kPnTpfGas) {
        return Tpf(kPnTpfDvdt, gas, p, T);
    } else {
        return 0.0;
    }
    Condensate c;
    if (MixtureKind(type) && CondensateApplies(gas, &c))
        dvdt = c.liquid_share * Liquid(kPnLiquidVolume, gas, c, p, T) * Liquid(kPnLiquidExpansion, gas, c, p, T) +
               c.gas_share * dvdt;
    return dvdt;
}

double sag_gas_dvdp_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    const int type = gas->type;
    double dvdp;
    if (OwnLaws(type)) {
        dvdp = OwnDvdp(gas, p, T);
    } else if (SimpleMixing(type)) {
        dvdp = SimpleMix(gas, p, T, sag_gas_dvdp_);
    } else if (type == kPnUserGas) {
        const double v = UserVolume(p, T, index);
        return -v * v * sag_user_gas_drhodp_(p, T, index);
    } else if (type == kPnTpfGas) {
        // TPF gives dp/dv, and its inverse is dv/dp.
        return 1.0 / Tpf(kPnTpfDpdv, gas, p, T);
    } else {
        return 0.0;
    }
    Condensate c;
    if (MixtureKind(type) && CondensateApplies(gas, &c))
        dvdp = -c.liquid_share * Liquid(kPnLiquidVolume, gas, c, p, T) / Liquid(kPnLiquidBulkModulus, gas, c, p, T) +
               c.gas_share * dvdp;
    return dvdp;
}

double sag_gas_dhdp_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    const int type = gas->type;
    double dhdp;
    if (OwnLaws(type)) {
        // The gas phase alone: the condensed share enters below, once.
        dhdp = OwnDhdp(gas, p, T);
    } else if (SimpleMixing(type)) {
        dhdp = SimpleMix(gas, p, T, sag_gas_dhdp_);
    } else if (type == kPnUserGas) {
        return sag_user_gas_dhdp_(p, T, index);
    } else if (type == kPnTpfGas) {
        return Tpf(kPnTpfDhdp, gas, p, T);
    } else {
        return 0.0;
    }
    Condensate c;
    if (MixtureKind(type) && CondensateApplies(gas, &c))
        dhdp = c.liquid_share * Liquid(kPnLiquidVolume, gas, c, p, T) *
                   (1.0 - Liquid(kPnLiquidExpansion, gas, c, p, T) * *T) +
               c.gas_share * dhdp;
    return dhdp;
}

double sag_gas_dpdt_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    const int type = gas->type;
    if (type == kPnTpfGas) return Tpf(kPnTpfDpdt, gas, p, T);
    // Simple and condensing mixtures use the identity dp/dT = -(dv/dT)/(dv/dp). All others ask the
    // equation of state at the volume from the density.
    if (SimpleMixing(type) || (MixtureKind(type) && gas->mixture != nullptr && gas->mixture->condensate_flag == 1))
        return -sag_gas_dvdt_(p, T, index) / sag_gas_dvdp_(p, T, index);
    double v = 1.0 / sag_gas_density_(p, T, index);
    return pn_eos_dpdt(&v, p, T, sag_gas_record(index));
}

double sag_gas_cv_(double* p, double* T, int* index) {
    PnGas* gas = pn_gas_for_call(index);
    if (gas->type == kPnUserGas) return sag_user_gas_cv_(p, T, index);
    if (gas->type == kPnTpfGas) return Tpf(kPnTpfCv, gas, p, T);
    Condensate c;
    // Kind 0 without a condensed phase uses cv = cp - R: 1005 - 287 gives 718, so gamma is 1.4.
    // Otherwise cv is cp - T (dv/dT)(dp/dT).
    if (gas->eos_kind == 0 && !CondensateApplies(gas, &c)) return sag_gas_cp_(p, T, index) - R(gas);
    return sag_gas_cp_(p, T, index) - *T * sag_gas_dvdt_(p, T, index) * sag_gas_dpdt_(p, T, index);
}

double sag_gas_gamma_(double* p, double* T, int* index) { return sag_gas_cp_(p, T, index) / sag_gas_cv_(p, T, index); }

double sag_gas_inverse_isentropic_exponent_(double* p, double* T, int* index) {
    const double gamma = sag_gas_gamma_(p, T, index);
    if (sag_gas_record(index)->eos_kind == 0) return 1.0 / gamma;
    const double v = 1.0 / sag_gas_density_(p, T, index);
    // For kind 0 the general form -p (dv/dp) / (v gamma) reduces to 1/gamma, since dv/dp = -v/p.
    return -*p * sag_gas_dvdp_(p, T, index) / (v * gamma);
}

double sag_gas_critical_pressure_ratio_(double* p, double* T, int* index) {
    const double gamma = sag_gas_gamma_(p, T, index);
    // gamma = 1.4 gives (2/2.4)^3.5, about 0.528.
    return std::pow(2.0 / (gamma + 1.0), gamma / (gamma - 1.0));
}

double sag_gas_mean_inverse_isentropic_exponent_(double* ratio, double* p, double* T, int* index) {
    const double gamma = sag_gas_gamma_(p, T, index);
    if (sag_gas_record(index)->eos_kind == 0) return 1.0 / gamma;
    const double dpdt = sag_gas_dpdt_(p, T, index);
    double p2 = *ratio * *p;
    // The outlet state is p2 = ratio p, with T2 from the isentropic temperature relation at the
    // inlet. The exponent is averaged between inlet and outlet.
    double t2 = *T * std::pow(*ratio, (gamma - 1.0) * *p / (gamma * *T * dpdt));
    return 0.5 * (sag_gas_inverse_isentropic_exponent_(p, T, index) +
                  sag_gas_inverse_isentropic_exponent_(&p2, &t2, index));
}

double sag_gas_flow_parameter_(double* ratio, double* p, double* T, int* index) {
    const double n = sag_gas_mean_inverse_isentropic_exponent_(ratio, p, T, index);
    const double rho = sag_gas_density_(p, T, index);
    // n is the mean inverse exponent over the same pressure ratio; rho, T and p are taken at the
    // inlet.
    return std::sqrt(
        std::fabs(2.0 / (1.0 - n) * rho * *T / *p * (std::pow(*ratio, 2.0 * n) - std::pow(*ratio, 1.0 + n))));
}

double sag_gas_sound_speed_(double* p, double* T, int* index) {
    double v = 1.0 / sag_gas_density_(p, T, index);
    return pn_sound_speed_v(&v, p, T, index);
}

double sag_gas_isentropic_temperature_(double* p, double* T, double* p2, int* index) {
    const double gamma = sag_gas_gamma_(p, T, index);
    double e = (gamma - 1.0) / gamma;
    // For an ideal gas T (dp/dT) / p is 1. With gamma = 1.4, p2/p = 2 and T = 300, e is 0.2857 and
    // T2 is about 365.7.
    if (sag_gas_record(index)->eos_kind != 0) e /= *T * sag_gas_dpdt_(p, T, index) / *p;
    return *T * std::pow(*p2 / *p, e);
}

double sag_gas_expansion_(double* p, double* T, int* index) {
    return sag_gas_dvdt_(p, T, index) * sag_gas_density_(p, T, index);
}

double sag_gas_kinematic_viscosity_(double* p, double* T, int* index) {
    return sag_gas_viscosity_(p, T, index) / sag_gas_density_(p, T, index);
}

double sag_gas_compressibility_(double* p, double* T, int* index) {
    const double v = 1.0 / sag_gas_density_(p, T, index);
    // The compressibility factor Z = p v / (R T), which is 1 for kind 0.
    return *p * v / (R(sag_gas_record(index)) * *T);
}

int sag_gas_temperature_from_h_(double* p, double* h, int* index, double* T, int* iterations) {
    double t = *T;
    int steps = 0;
    // Newton on h, stepping T by (h - h(T)) / cp(T) and starting from the T passed in. It stops
    // when the relative step falls below 1e-12. T and the step count are written back, and the
    // result is 1 when the count reaches 11.
    while (steps < 11) {
        const double dt = (*h - sag_gas_enthalpy_(p, &t, index)) / sag_gas_cp_(p, &t, index);
        t += dt;
        ++steps;
        if (std::fabs(dt / t) < 1e-12) break;
    }
    *T = t;
    *iterations = steps;
    return steps == 11 ? 1 : 0;
}

int sag_gas_t_from_h_(double* p, double* h, int* index, double* T, int* iterations) {
    return sag_gas_temperature_from_h_(p, h, index, T, iterations);
}

void pn_cp_domain(double* tmin, double* tmax, double* tmid, int* index) {
    const PnGas* gas = sag_gas_record(index);
    const BandLaw& law = gas->cp_law;
    // When count is below 2 there are no bounds, and all three outputs are zero.
    const int last = law.count - 2;  // position of the last bound
    if (last < 0) {
        *tmin = *tmax = *tmid = 0.0;
        return;
    }
    const int type = gas->type;
    // For these types, a law frozen to one band has two bounds, so tmax and tmid are both
    // bounds[1].
    if (type == kPnObsoleteGas || type == kPnFittedMixture || type == kPnFittedCompositionMixture) {
        // Their laws hold the bounds (Tmin, Tmid, Tmax); a law frozen to one band has two.
        *tmin = law.bounds[0];
        *tmax = law.bounds[std::min(2, last)];
        *tmid = law.bounds[std::min(1, last)];
    } else {
        *tmin = law.bounds[0];
        *tmax = law.bounds[last];
        *tmid = 0.5 * (*tmin + *tmax);
    }
}

void sag_check_gas_domain_(double* p, double* T, int* index) {
    // A non-positive T or a negative p outside the first call asks for a step reduction and
    // returns without warnings.
    if ((*T <= 0.0 || *p < 0.0) && IsFirstCall() == 0) {
        RequestPanicStepReduction();
        return;
    }
    PnGas* gas = pn_gas_for_call(index);
    const int type = gas->type;
    // User, TPF and simple-mixture gases have no domains to check.
    if (type == kPnUserGas || type == kPnTpfGas || SimpleMixing(type)) return;
    const char* label = (type == kPnMixture || type == kPnCompositionMixture) ? "gas mixture" : "pneumatic gas";
    PnGasRegistry* registry = pn_gas_registry();

    struct Domain {
        bool present;
        double tmin, tmax;
        const char* low;
        const char* high;
    };
    double cpmin, cpmax, cpmid;
    pn_cp_domain(&cpmin, &cpmax, &cpmid, index);
    auto ends = [](const BandLaw& law, double* lo, double* hi) {
        if (law.count < 2) return false;
        *lo = law.bounds[0];
        *hi = law.bounds[law.count - 2];
        return true;
    };
    // Checks five domains in turn: equation of state, cp, the cp residual (only for non-zero
    // kinds), viscosity and conductivity. The last two are checked only when their tables have at
    // least one bound.
    Domain domains[5] = {
        {true, gas->eos_tmin, gas->eos_tmax,
         "\nWarning: minimum temperature of validity domain for equation of state has been reached (T = %.3fK < Tmin "
         "= %.3fK) at t = %f s",
         "\nWarning: maximum temperature of validity domain for equation of state has been reached (T = %.3fK > Tmax "
         "= %.3fK) at t = %f s"},
        {gas->cp_law.count >= 2, cpmin, cpmax,
         "\nWarning: minimum temperature of validity domain for Cp, h and s has been reached (T = %.3fK < Tmin = "
         "%.3fK) at t = %f s",
         "\nWarning: maximum temperature of validity domain for Cp, h and s has been reached (T = %.3fK > Tmax = "
         "%.3fK) at t = %f s"},
        {gas->eos_kind != 0, gas->eos_tmin, gas->eos_tmax,
         "\nWarning: minimum temperature of validity domain for Cp, h and s has been reached for residual part that "
         "depends on the equation of state (T = %.3fK < Tmin = %.3fK) at t = %f s",
         "\nWarning: maximum temperature of validity domain for Cp, h and s has been reached for residual part that "
         "depends on the equation of state (T = %.3fK > Tmax = %.3fK) at t = %f s"},
        {false, 0.0, 0.0,
         "\nWarning: minimum temperature of validity domain for mu has been reached (T = %.3fK < Tmin = %.3fK) at t = "
         "%f s",
         "\nWarning: maximum temperature of validity domain for mu has been reached (T = %.3fK > Tmax = %.3fK) at t = "
         "%f s"},
        {false, 0.0, 0.0,
         "\nWarning: minimum temperature of validity domain for lambda has been reached (T = %.3fK < Tmin = %.3fK) "
         "at t= %f s",
         "\nWarning: maximum temperature of validity domain for lambda has been reached (T = %.3fK > Tmax = %.3fK) "
         "at t = %f s"},
    };
    domains[3].present = ends(gas->viscosity_law, &domains[3].tmin, &domains[3].tmax);
    domains[4].present = ends(gas->conductivity_law, &domains[4].tmin, &domains[4].tmax);

    for (const Domain& d : domains) {
        if (!d.present) continue;
        // The counters live on the shared registry, not on each gas, and each prints while it is
        // at most 15, so up to 16 of each kind. Warnings appear only during output evaluations,
        // and a low hit skips the high test.
        if (*T < d.tmin && registry->low_warning_count <= 15 && IsOutputEvaluation() == 1) {
            VexFprintf(stderr, d.low, *T, d.tmin, GetEvaluationTime());
            VexFprintf(stderr, "\nusing %s %d (%s).\n", label, gas->index, gas->name);
            ++registry->low_warning_count;
        } else if (*T > d.tmax && registry->high_warning_count <= 15 && IsOutputEvaluation() == 1) {
            VexFprintf(stderr, d.high, *T, d.tmax, GetEvaluationTime());
            VexFprintf(stderr, "\nusing %s %d (%s).\n", label, gas->index, gas->name);
            ++registry->high_warning_count;
        }
    }
}
