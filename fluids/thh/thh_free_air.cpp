// Liquids with free air (cavitation model 1) and the published address of the record
// array. Free air keeps its reference volume fraction phi; its current volume fraction w
// follows the air density and the expansion of the liquid-vapour part. Below pvaph the
// liquid vaporises smoothly down to pvapl.
#include "fluids/thh/thh_free_air.h"

#include <cmath>
#include <cstdio>

#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"

namespace {

// The property slot index is looked up by name on first use, and a value of 0 or below means not
// yet looked up.
int g_rb_slot = 0;

// At end of run this frees the one-pointer holder and clears the slot, so a later call to
// InitGlobalRbThhPropsIfNecessary allocates a new one.
void ReleaseRbItem(int, void* data) {
    auto** cell = static_cast<void**>(data);
    VexFree(*cell);
    *cell = nullptr;
}

}  // namespace

// Publishes the record array through a global property slot. A one-pointer holder is allocated
// only while the slot is empty, and its release is registered then. Each call overwrites the
// stored array pointer and returns the holder. Without a slot table the run stops.
th_fluid** InitGlobalRbThhPropsIfNecessary(th_fluid* array) {
    if (g_rb_slot <= 0) g_rb_slot = VexGetPropertyIndex("THH_RB_Props");
    void** slots = GetPropertySlots();
    if (slots == nullptr) thh_stop();
    void** cell = &slots[g_rb_slot];
    if (*cell == nullptr) {
        // The release hook gets the slot address, not the holder, so it frees whatever holder the
        // slot points to at end of run.
        VexInstallAtEndData(ReleaseRbItem, cell);
        auto* item = static_cast<th_fluid**>(VexMalloc(sizeof(th_fluid*)));
        if (item == nullptr) thh_alloc_failure("InitGlobalRbThhPropsIfNecessary");
        *item = nullptr;
        *cell = item;
    }
    auto* item = static_cast<th_fluid**>(*cell);
    *item = array;
    return item;
}


namespace {

// Density of air at 0 degC and 101300 Pa, and that density times 273.15 K.
constexpr double kAirDensity = 1.293;
constexpr double kAirDensityKelvin = 353.18294999999995;
constexpr double kInvAirDensityKelvin = 0.0028313937578243803;

// Absolute temperature of the node, from its Celsius value.
inline double Kelvin(const ThhNode* node) { return *node->T + kThhKelvin; }

// Saturation temperature [K] of the vapour at pvaph.
inline double SaturationKelvin(const th_fluid* f) {
    const double d = f->pvaph - kThhPatm;
    // A quadratic in the pressure difference from kThhPatm. When pvaph equals kThhPatm the result
    // is exactly kThhKelvin.
    return kThhKelvin + 1.41e-7 * d - 1.98e-16 * d * d;
}

// Pressure integral of the specific volume of a polytropic gas about pref_energy, up to
// its factor: (p^(1-n) - pref^(1-n)) / (1 - n), or ln(p / pref) when kappa is 1.
double EntropyLog(const th_fluid* f, double p) {
    if (f->polytropic_index == 1.0) return std::log(p / f->pref_energy);
    const double e = 1 - f->inv_polytropic_index;
    return (std::pow(p, e) - std::pow(f->pref_energy, e)) / e;
}

// The three pressure zones of the model.
enum Zone { kLiquid, kVaporising, kVapour };
// Zone boundaries: p equal to pvaph counts as liquid and p equal to pvapl as vapour. Example: with
// pvaph = 2000 and pvapl = 1000, p = 1500 is vaporising.
inline Zone ZoneOf(const th_fluid* f, double p) {
    if (p >= f->pvaph) return kLiquid;
    if (p > f->pvapl) return kVaporising;
    return kVapour;
}

// Density of the liquid-vapour part; f_v and rho_v are set in the vaporising and vapour
// zones only.
double LiquidVapourDensity(ThhNode* node, Zone zone, double rho_l, double* fv, double* rho_v) {
    // In the liquid zone fv and rho_v are left untouched, so callers initialise them first.
    switch (zone) {
        case kLiquid: return rho_l;
        case kVaporising:
            *fv = tfvapfracnode(node);
            *rho_v = tfrhovapfanode(node);
            // Volume-weighted, with fv as the vapour volume fraction of the liquid-vapour part.
            return rho_l * (1 - *fv) + *rho_v * *fv;
        default: *fv = 1.0; *rho_v = tfrhovapfanode(node); return *rho_v;
    }
}

// Current air volume fraction for a reference fraction phi > 0.
double AirFraction(ThhNode* node, double phi, double rho_lv) {
    // w0 scales the reference air volume by its expansion, and r scales the rest by the
    // liquid-vapour expansion. Example: phi = 0.1, air at twice kAirDensity gives w0 = 0.05. With
    // r = 1, w = 0.05 / (0.9 + 0.05) ≈ 0.053.
    const double w0 = kAirDensity * phi / tfrhoairnode(node);
    const double r = node->fluid->liquid_density_ref / rho_lv;
    return w0 / (r * (1 - phi) + w0);
}

// The stop of a failed mixture rule: no reporter, whatever the quiet flag.
[[noreturn]] void Refuse(const ThhNode* node, const char* head, const char* text) {
    // The head format takes the fluid index, and the text follows verbatim before the run stops.
    VexFprintf(stderr, head, node->fluid_index);
    VexFprintf(stderr, "%s", text);
    thh_stop();
}

// A property mixed by volume like the viscosity: liquid, vapour and gas values.
double VolumeMix(ThhNode* node, double rho_l, double liquid, double vapour, double gas) {
    // The liquid and vapour values are blended by vapour volume fraction first, and the air then
    // by its current volume fraction. The liquid-vapour density is only needed when phi is
    // positive.
    const double p = *node->p;
    const Zone zone = ZoneOf(node->fluid, p);
    double fv = 0.0, rho_v = 0.0;
    double value = liquid;
    if (zone == kVaporising) {
        fv = tfvapfracnode(node);
        value = (1 - fv) * liquid + fv * vapour;
    } else if (zone == kVapour) {
        value = vapour;
    }
    const double phi = tfairvolfrac(node);
    if (phi > 0) {
        const double w = AirFraction(node, phi, LiquidVapourDensity(node, zone, rho_l, &fv, &rho_v));
        value = w * gas + (1 - w) * value;
    }
    return value;
}

// Linear in temperature from href at tref_energy, with no pressure term.
double GasEnthalpy(const ThhNode* node) {
    const th_fluid* f = node->fluid;
    return (*node->T - f->tref_energy) * f->cp_gas + f->href;
}

// Unlike tfhvapnode, this never adds the model 3 pressure correction.
double VapourEnthalpy(const ThhNode* node) {
    const th_fluid* f = node->fluid;
    return (*node->T - f->tref_energy) * f->cp_vapour + f->href;
}

// Both derivatives of the vapour mass fraction, with alpha of the liquid alone.
void VapourFractionSlopes(ThhNode* node, double* dmdp, double* dmdT) {
    double rho_l = tfrholiqnode(node), rho_v = tfrhovapfanode(node);
    double alpha_l = tfalphaliqnode(node), tau = 1.0 / Kelvin(node);
    tfdxvapfa(node, &rho_l, &rho_v, &alpha_l, &tau, dmdp, dmdT);
}

}  // namespace

// Unless a cached gas density is valid, air follows a polytropic law in p / kThhPatm and is
// inversely proportional to absolute temperature. Example: with index 1, doubling p at fixed T
// doubles the density.
double tfrhoairnode(ThhNode* node) {
    if (node->valid[kThhCacheRhoGas]) return node->value[kThhCacheRhoGas];
    const th_fluid* f = node->fluid;
    return kAirDensityKelvin / Kelvin(node) * std::pow(*node->p / kThhPatm, f->inv_polytropic_index);
}

// The vapour density is anchored at vapour_density_ref for pvaph and the saturation temperature,
// and scaled polytropically in pressure and inversely in temperature.
double tfrhovapfanode(ThhNode* node) {
    if (node->valid[kThhCacheRhoVap]) return node->value[kThhCacheRhoVap];
    const th_fluid* f = node->fluid;
    return f->vapour_density_ref * SaturationKelvin(f) / Kelvin(node) *
           std::pow(*node->p / f->pvaph, f->inv_polytropic_index);
}

// Aeration 1 uses the fixed gas_content. Otherwise the mass fraction x is turned into a volume
// fraction with the reference liquid density and kAirDensity. Example: x = 0 gives 0.
double tfairvolfrac(ThhNode* node) {
    const th_fluid* f = node->fluid;
    if (f->aeration == 1) return f->gas_content;
    const double x = *node->x;
    return f->liquid_density_ref * x / ((1 - x) * kAirDensity + f->liquid_density_ref * x);
}

// Vapour mass fraction of the liquid-vapour part, from its volume fraction. Example: fv = 0.5,
// rho_l = 1000, rho_v = 0.02 gives 0.01 / 500.01 ≈ 2e-5.
double tfxvapfanode(ThhNode* node) {
    const double fv = tfvapfracnode(node);
    const double rho_l = tfrholiqnode(node), rho_v = tfrhovapfanode(node);
    return rho_v * fv / (rho_l * (1 - fv) + rho_v * fv);
}

// The pressure slope combines the compressibility gap between vapour (1 / (n p)) and liquid (1 /
// bulk_l), weighted by fv (1 - fv), with the slope of fv itself. Both slopes are scaled by rho_v
// rho_l / D^2. The return value repeats dmdT.
double tfdxvapfa(ThhNode* node, double* rho_l, double* rho_v, double* A, double* B, double* dmdp, double* dmdT) {
    const th_fluid* f = node->fluid;
    const double fv = tfvapfracnode(node);
    const double dfv = tfdvapfracdpnode(node);
    const double bulk_l = tfbulkliqnode(node);
    const double D = *rho_v * fv + *rho_l * (1 - fv);
    const double q = fv * (1 - fv);
    const double scale = *rho_v * *rho_l / (D * D);
    *dmdp = ((1 / (f->polytropic_index * *node->p) - 1 / bulk_l) * q + dfv) * scale;
    *dmdT = q * (*A - *B) * scale;
    return *dmdT;
}

// The pressure term is the pressure integral of v / T, where v comes from the density law of
// tfrhovapfanode. Entropy therefore matches that density.
double tfsvapfanode(ThhNode* node) {
    const th_fluid* f = node->fluid;
    return f->cp_vapour * std::log(Kelvin(node) / (f->tref_energy + kThhKelvin)) + f->sref -
           EntropyLog(f, *node->p) * std::pow(f->pvaph, f->inv_polytropic_index) /
               (SaturationKelvin(f) * f->vapour_density_ref);
}

// While the fluid is being defined, the first call records the liquid-vapour density as the
// reference and derives the reference air mass fraction from it. Example: a = 0.1 and rho_lv =
// 1000 give 0.1293 / 900.13 ≈ 1.44e-4. A non-positive density stops the run when thh_not_positive
// reports it.
double tfrhofa(ThhNode* node, double rho_l) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    double fv = 0.0, rho_v = 0.0;
    const double rho_lv = LiquidVapourDensity(node, ZoneOf(f, p), rho_l, &fv, &rho_v);
    if (f->defining) {
        // The first density of a definition fixes the reference state of the mixture.
        f->defining = 0;
        f->liquid_density_ref = rho_lv;
        const double a = f->gas_content;
        f->gas_mass_fraction_ref = kAirDensity * a / ((1 - a) * rho_lv + kAirDensity * a);
    }
    double rho = rho_lv;
    const double phi = tfairvolfrac(node);
    if (phi > 0) {
        const double w = AirFraction(node, phi, rho_lv);
        rho = rho_lv * (1 - w) + w * tfrhoairnode(node);
    }
    if (thh_not_positive(rho, &f->rhomix_state))
        Refuse(node, "\nError in thermal hydraulic fluid %d\n", "\ndensity should be greater than zero.\n");
    return rho;
}

// Specific volume divided by mass-weighted compressibility. Air and vapour use K = n p and the
// liquid uses bulk_l, with reference air mass fraction m. In the liquid zone rho_v = 1 only meets
// h = 0. Example: m = 0 in the liquid zone gives exactly bulk_l.
double tfbulkfa(ThhNode* node, double rho_l, double bulk_l) {
    const th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double m = f->gas_mass_fraction_ref;
    const double K = f->polytropic_index * p;
    const double rho_a = tfrhoairnode(node);
    double h = 0.0, l = 1.0, rho_v = 1.0;
    switch (ZoneOf(f, p)) {
        case kLiquid: break;
        case kVaporising:
            h = tfxvapfanode(node);
            l = 1 - h;
            rho_v = tfrhovapfanode(node);
            break;
        case kVapour:
            h = 1.0;
            l = 0.0;
            rho_v = tfrhovapfanode(node);
            break;
    }
    return (m / rho_a + (1 - m) * (h / rho_v + l / rho_l)) /
           ((h / (K * rho_v) + l / (bulk_l * rho_l)) * (1 - m) + m / (K * rho_a));
}

// Zero outside the vaporising zone. Inside it, the volume change from vapour mass fraction moving
// with pressure is divided by the mixture specific volume.
double tfbulkrelfa(ThhNode* node) {
    const th_fluid* f = node->fluid;
    if (ZoneOf(f, *node->p) != kVaporising) return 0.0;
    const double m = f->gas_mass_fraction_ref;
    const double rho_l = tfrholiqnode(node), rho_v = tfrhovapfanode(node), rho_a = tfrhoairnode(node);
    const double mv = tfxvapfanode(node);
    double dmdp = 0.0, dmdT = 0.0;
    VapourFractionSlopes(node, &dmdp, &dmdT);
    return (1 / rho_l - 1 / rho_v) * (1 - m) * dmdp / ((mv / rho_v + (1 - mv) / rho_l) * (1 - m) + m / rho_a);
}

// The pressure returned by the guard is unused, because VolumeMix reads the pressure from the
// node.
double tfmufa(ThhNode* node, double rho_l, double mu_l) {
    th_fluid* f = node->fluid;
    thh_guard_pressure(node);
    const double mu = VolumeMix(node, rho_l, mu_l, f->vapour_viscosity, f->gas_viscosity);
    if (thh_not_positive(mu, &f->mu_state))
        Refuse(node, "\nError in thermal hydraulic fluid %d\n", "\nabsolute viscosity should be greater than zero.\n");
    return mu;
}

// Vapour and air are treated as ideal gases with expansion coefficient 1/T. In the vaporising zone
// liquid and vapour are blended by partial density, and then air is mixed in by volume fraction.
double tfalphafa(ThhNode* node, double rho_l, double alpha_l) {
    const th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double tau = 1.0 / Kelvin(node);
    const Zone zone = ZoneOf(f, p);
    double fv = 0.0, rho_v = 0.0;
    const double rho_lv = LiquidVapourDensity(node, zone, rho_l, &fv, &rho_v);
    double alpha = alpha_l;
    if (zone == kVaporising) {
        const double L = rho_l * (1 - fv), V = rho_v * fv;
        alpha = (V * tau + L * alpha_l) / (L + V);
    } else if (zone == kVapour) {
        alpha = tau;
    }
    const double phi = tfairvolfrac(node);
    if (phi > 0) {
        const double w = AirFraction(node, phi, rho_lv);
        alpha = alpha * (1 - w) + w * tau;
    }
    return alpha;
}

double tflamfa(ThhNode* node, double lambda_l) {
    th_fluid* f = node->fluid;
    thh_guard_pressure(node);
    const double rho_l = tfrholiqnode(node);
    // Unlike tfmufa, the liquid density is taken from tfrholiqnode rather than passed in.
    const double lambda = VolumeMix(node, rho_l, lambda_l, f->lambda_vapour, f->lambda_gas);
    if (thh_not_positive(lambda, &f->lambda_state))
        Refuse(node, "\nError in ThermoFluid %d\n", "\nthermal conductivity should be greater than zero");
    return lambda;
}

// Mass-weighted: x is air, and mv is the vapour share of the remaining 1 - x. Example: liquid
// zone, x = 0.01, cp_l = 4180 gives 10.04 + 4138.2 = 4148.24.
double tfcpfa(ThhNode* node, double cp_l) {
    th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    double cp;
    switch (ZoneOf(f, p)) {
        case kLiquid: cp = x * f->cp_gas + (1 - x) * cp_l; break;
        case kVaporising: {
            const double mv = tfxvapfanode(node);
            cp = (1 - mv) * (1 - x) * cp_l + x * f->cp_gas + (1 - x) * mv * f->cp_vapour;
            break;
        }
        default: cp = x * f->cp_gas + (1 - x) * f->cp_vapour; break;
    }
    if (thh_not_positive(cp, &f->cp_state))
        Refuse(node, "\nError in ThermoFluid %d\n", "\nspecific heat should be greater than zero\n");
    return cp;
}

// Same mass weighting as tfcpfa, applied to GasEnthalpy, VapourEnthalpy and the given liquid
// enthalpy.
double tfhfa(ThhNode* node, double h_l) {
    const th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    const double h_g = GasEnthalpy(node);
    switch (ZoneOf(f, p)) {
        case kLiquid: return (1 - x) * h_l + x * h_g;
        case kVaporising: {
            const double mv = tfxvapfanode(node);
            return (1 - mv) * (1 - x) * h_l + x * h_g + mv * (1 - x) * VapourEnthalpy(node);
        }
        default: return (1 - x) * VapourEnthalpy(node) + x * h_g;
    }
}

double tfsfa(ThhNode* node, double s_l) {
    const th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const double x = *node->x;
    // G is the pressure integral of v / T for air under the density law of tfrhoairnode.
    const double G = EntropyLog(f, p) * std::pow(kThhPatm, f->inv_polytropic_index) / kAirDensityKelvin;
    // The gas temperature term belongs to every zone: without it the entropy would jump by
    // x S_T at pvapl and T ds/dT would miss the x cp_gas that the specific heat counts.
    const double S_T = f->cp_gas * std::log(Kelvin(node) / (f->tref_energy + kThhKelvin)) + f->sref;
    const double gas = x * S_T - x * G;
    switch (ZoneOf(f, p)) {
        case kLiquid: return (1 - x) * s_l + gas;
        case kVaporising: {
            const double mv = tfxvapfanode(node);
            return (1 - x) * mv * tfsvapfanode(node) + (1 - mv) * (1 - x) * s_l + gas;
        }
        default: return (1 - x) * tfsvapfanode(node) + gas;
    }
}

// The vapour zone is all void. Elsewhere w0 is the expanded reference air volume. The liquid zone
// matches AirFraction with rho_l, and the vaporising zone adds the vapour volume fv of the
// expanded liquid-vapour part.
double tfvoidfa(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const double p = thh_guard_pressure(node);
    const Zone zone = ZoneOf(f, p);
    if (zone == kVapour) return 1.0;
    const double phi = tfairvolfrac(node);
    const double w0 = kAirDensity * phi / tfrhoairnode(node);
    const double rho_l = tfrholiqnode(node);
    if (zone == kLiquid) return w0 / ((1 - phi) * f->liquid_density_ref / rho_l + w0);
    const double fv = tfvapfracnode(node);
    const double Q = (1 - phi) * f->liquid_density_ref / (tfrhovapfanode(node) * fv + (1 - fv) * rho_l);
    return (fv * Q + w0) / (Q + w0);
}

double tfisencorrfa(ThhNode* node) {
    // Outside the vaporising zone the vapour fraction does not move with the pressure.
    if (ZoneOf(node->fluid, *node->p) != kVaporising) return 0.0;
    double dmdp = 0.0, dmdT = 0.0;
    VapourFractionSlopes(node, &dmdp, &dmdT);
    // The entropy jump from liquid to vapour times the pressure slope of vapour mass fraction,
    // carried by the non-air share 1 - x.
    return (tfsvapfanode(node) - tfsliqnode(node)) * dmdp * (1 - *node->x);
}

// The specific volume rate when air of fraction rate dx replaces the current liquid, blend or
// vapour. tfdrhodtxnode returns -rho times this for model 1.
double tfdvdtxfa(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const double inv_a = 1 / tfrhoairnode(node);
    double e;
    switch (ZoneOf(f, *node->p)) {
        case kLiquid: e = inv_a - 1 / tfrholiqnode(node); break;
        case kVaporising: {
            const double mv = tfxvapfanode(node);
            e = inv_a - (1 - mv) / tfrholiqnode(node) - mv / tfrhovapfanode(node);
            break;
        }
        default: e = inv_a - 1 / tfrhovapfanode(node); break;
    }
    return *node->dx * e;
}

// The enthalpy counterpart of tfdvdtxfa, using GasEnthalpy against the liquid, blend or
// VapourEnthalpy.
double tfdhdtxfa(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const double h_g = GasEnthalpy(node);
    switch (ZoneOf(f, *node->p)) {
        case kLiquid: return (h_g - tfhliqnode(node)) * *node->dx;
        case kVaporising: {
            const double mv = tfxvapfanode(node);
            return (h_g - tfhliqnode(node) * (1 - mv) - VapourEnthalpy(node) * mv) * *node->dx;
        }
        default: return (h_g - VapourEnthalpy(node)) * *node->dx;
    }
}

void tfhderivfa(ThhNode* node, double* out1, double* out2, double* out3) {
    const th_fluid* f = node->fluid;
    const double p = *node->p;
    // Outside the vaporising zone no output is written, so callers keep whatever they passed in.
    if (ZoneOf(f, p) != kVaporising) return;
    const double x = *node->x, TK = Kelvin(node);
    double dmdp = 0.0, dmdT = 0.0;
    VapourFractionSlopes(node, &dmdp, &dmdT);
    const double E = (VapourEnthalpy(node) - tfhliqnode(node)) * (1 - x);
    const double mv = tfxvapfanode(node);
    const double rho_l = tfrholiqnode(node), rho_v = tfrhovapfanode(node);
    *out2 = dmdp * E;
    *out3 = dmdT * E;
    *out1 = TK * ((1 - x) * (1 - mv) * tfalphaliqnode(node) / rho_l +
                  x * std::pow(kThhPatm / p, f->inv_polytropic_index) * kInvAirDensityKelvin +
                  (1 - x) * mv / (TK * rho_v));
}

// Each wrapper below builds a temporary node from p, T and index and evaluates the matching node
// function on it.
double tfrhofapti_(double* p, double* T, int* index, double rho_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfrhofa(&node, rho_l);
}

double tfbulkfapti_(double* p, double* T, int* index, double rho_l, double bulk_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfbulkfa(&node, rho_l, bulk_l);
}

double tfmufapti_(double* p, double* T, int* index, double rho_l, double mu_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfmufa(&node, rho_l, mu_l);
}

double tfalphafapti_(double* p, double* T, int* index, double rho_l, double alpha_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfalphafa(&node, rho_l, alpha_l);
}

double tflamfapti_(double* p, double* T, int* index, double lambda_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tflamfa(&node, lambda_l);
}

double tfcpfapti_(double* p, double* T, int* index, double cp_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfcpfa(&node, cp_l);
}

double tfhfapti_(double* p, double* T, int* index, double h_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfhfa(&node, h_l);
}

double tfsfapti_(double* p, double* T, int* index, double s_l) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    return tfsfa(&node, s_l);
}

double tfdefinefreeair(int index, int cavitation_model, double ambt, double pvaph, double pvapl,
                       double vapour_molar_mass, double gas_viscosity, double vapour_viscosity, double gas_content,
                       double n, double gas_density) {
    th_fluid* f = thh_fluid_for_call(&index);
    f->char_kind = 20;
    f->cavitation_model = cavitation_model;
    f->ambt = ambt;
    f->pvaph = pvaph;
    f->pvapl = pvapl;
    f->vapour_molar_mass = vapour_molar_mass;
    f->gas_viscosity = gas_viscosity;
    f->vapour_viscosity = vapour_viscosity;
    // gas_content arrives in percent: 5 becomes 0.05.
    f->gas_content = gas_content / 100.0;
    f->polytropic_index = n;
    // The inverse index is kept for the pow calls, so n must be nonzero.
    f->inv_polytropic_index = 1.0 / n;
    f->gas_density_ref = gas_density;
    // The reference vapour density is linear in pvaph and the vapour molar mass.
    f->vapour_density_ref = 0.001 * pvaph * vapour_molar_mass / kThhVapourDensityDivisor;
    f->solubility_law = 1;
    f->cp_gas = 1004;
    f->cp_vapour = 1850;
    f->lambda_gas = 0.026;
    f->lambda_vapour = 0.017;
    f->solubility = 0.09;
    f->liquid_density_ref = 0.0;
    // Model 1 records the liquid density through its own density law; the other models
    // take the liquid density of the same reference state (101300 Pa, 0 degC), so that the
    // mass fraction below is a number.
    thh_reference_state(index);
    // The record is fetched again after thh_reference_state has filled liquid_density_ref.
    f = thh_fluid_for_call(&index);
    const double a = f->gas_content;
    // Example: a = 0.05, liquid density 1000, gas_density 1.2 gives 0.06 / 950.06 ≈ 6.3e-5. Unlike
    // tfrhofa, this uses the gas_density argument.
    f->gas_mass_fraction_ref = gas_density * a / ((1 - a) * f->liquid_density_ref + gas_density * a);
    return f->gas_mass_fraction_ref;
}
