/*
 * Computes moist-air properties as a mix of dry air, water vapour and liquid water at p [Pa], T
 * [K] and humidity ratio w: the saturation pressure and its inverse, humidity and relative
 * humidity, enthalpy, density, transport properties and their derivatives, and iterative solutions
 * for temperature from enthalpy, wet bulb, mixing and saturation. The psychrometric entry points
 * call ThAirRecord, directly or through another entry point, before reading the shared constants
 * g_air; on the first use in a run it registers the three fluids, fills g_air and builds the
 * saturation curves, and thairwilke_ relies on a caller having done this. Component enthalpies are
 * measured from 611 Pa and 273.16 K, with L0 added to the vapour. Mixture values are divided by 1
 * + w to give them per kg of moist air. The enthalpy, density and transport functions add liquid
 * only for the part of w above the saturation ratio.
 */
#include "submodels/thermal/moist_air.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_properties.h"
#include "fluids/gas/gas_registry.h"
#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_registry.h"
#include "fluids/thh/thh_report.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/thermal/moist_air_fluids.h"
#include "submodels/thermal/thermal_checks.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/strinit/strinit.h"

// The same closed law as thairpsat_, written as text in T [K]; an edit to one has to be copied to
// the other, or the strinit curve and the C++ functions will disagree.
const char kThAirSaturationText[] = "133.32*10^(29.8605-3.1522e3/T-7.3037*log10(T)+2.4247e-9*T+1.809e-6*T*T)";

namespace {

// ln 10, because d/dT of 10^f is ln 10 · 10^f · f'.
constexpr double kLn10 = 2.302585092994046;
constexpr int kInversePoints = 100;
constexpr double kInverseFirst = 253.15;
constexpr double kInverseStep = 3.97959595959596;
constexpr int kSaturationNewtonSteps = 12;
// An absolute tolerance on the residual in Pa, not a relative one.
constexpr double kSaturationTolerance = 1.0000000000000002e-10;

// Prints the reason, then ends the run through ThStop; it is declared never to return, so callers
// need no error path.
[[noreturn]] void SetUpFailure(const char* what) {
    VexFprintf(stderr, "%s", what);
    VexFprintf(stderr, "\nTerminating the program.");
    ThStop();
}

}  // namespace

// The closed law with T in kelvin. It has no range check: the value is written to psat and also
// returned.
double thairpsat_(double* T, double* psat) {
    const double t = *T;
    *psat = 133.32 * std::pow(10.0, 29.8605 - 3152.2 / t - 7.3037 * std::log10(t) + 2.4247e-9 * t + 1.809e-6 * t * t);
    return *psat;
}

double thairdpsatdt_(double* T, double* dpsatdt) {
    double psat = 0.0;
    thairpsat_(T, &psat);
    const double t = *T;
    *dpsatdt = kLn10 * psat * (3.618e-6 * t + 3152.2 / (t * t) - 7.3037 / (t * kLn10) + 2.4247e-9);
    return psat;
}

void ThAirMakeSaturationCurves(int* curve, int* inverse) {
    char name[] = "T";
    char* names[1] = {name};
    int dimension = 1, count = 1, interpolation = 2, discontinuity = 0;
    int indicators[2] = {1, 1}, modes[2] = {1, 1};
    double ends[2] = {0.0, 0.0};
    *curve = strinit(kThAirSaturationText, &dimension, names, &count, &interpolation, indicators, modes, ends,
                     &discontinuity);
    // A negative handle from strinit means the curve could not be built.
    if (*curve < 0) SetUpFailure("\nUnable to initialize saturation curves.");

    double pressures[kInversePoints], temperatures[kInversePoints];
    for (int i = 0; i < kInversePoints; ++i) {
        temperatures[i] = kInverseFirst + kInverseStep * i;
        thairpsat_(&temperatures[i], &pressures[i]);
    }
    double* axes[1] = {pressures};
    int d = 1, points = kInversePoints, lock = 0;
    int natural[2] = {1, 1}, linear[2] = {1, 1};
    double slopes[2] = {0.0, 0.0};
    *inverse = splinitnd(&d, &points, axes, temperatures, natural, slopes, linear, &lock);
    if (*inverse < 0) SetUpFailure("\nUnable to initialize inverse of saturation curves.");
}

double ThAirSaturationTemperature(int* inverse, double* pv) {
    double T = 0.0, p = *pv;
    // The spline value is only the starting guess; the Newton steps below bring it onto the closed
    // law.
    spleval(inverse, &p, &T);
    // The step in which the residual is found small enough is still taken.
    for (int k = 0; k < kSaturationNewtonSteps; ++k) {
        double slope = 0.0;
        // thairdpsatdt_ returns psat(T) and writes the slope, so one call gives both the residual
        // pv − psat and the Newton divisor.
        const double residual = *pv - thairdpsatdt_(&T, &slope);
        T += residual / slope;
        if (std::fabs(residual) < kSaturationTolerance) break;
    }
    return T;
}

// ---- The record and the set-up ----------------------------------------------------------------

namespace {

int g_thAirSlot = 0;
ThAirConstants g_air = {};

// A molar mass from a specific gas constant.
constexpr double kMolarGasConstant = 8.3145;
constexpr double kReferencePressure = 611.0;
constexpr double kReferenceTemperature = 273.16;
constexpr double kLatentHeat = 2500900.0;
// The factor used in place of 1 / (p − psat) once the saturation pressure reaches the total
// pressure, so that wsat stays finite.
constexpr double kSubstitute = 1e9;
constexpr int kNewtonSteps = 12;
constexpr double kRelativeTolerance = 1e-12;

// The record goes with its run: the next first use makes a new one and sets up again.
void ReleaseTHAir(int, void* cell) {
    void** slot = static_cast<void**>(cell);
    VexFree(*slot);
    *slot = nullptr;
}

void DefineGas(const MoistAirGasData& data) {
    // Registers an empty gas under the given index; the following call fills in its property data.
    PnGas* gas = sag_register_blank_gas_(data.index, "not applicable", 0, 1);
    // The gas library takes its arrays as writable; it keeps its own copies.
    MoistAirGasData copy = data;
    sag_set_gas_data_(copy.definition, copy.cp, copy.viscosity, copy.conductivity, data.name, gas);
}

void SetUp(GlobalTHAir* air) {
    DefineGas(kThAirDryAir);
    DefineGas(kThAirWaterVapour);
    std::array<double, 71> water = kThAirLiquidWater;
    // The liquid water table is handed over as a writable local copy, in the same way as the
    // gases.
    tfregisterfluid(water.data(), "water", kLiquidWater, 0);

    int selector = 1, dry = kDryAirGas, vapour = kWaterVapourGas, liquid = kLiquidWater;
    sag_get_gas_constant_(&selector, &g_air.Ra, &dry);
    sag_get_gas_constant_(&selector, &g_air.Rv, &vapour);
    g_air.Ma = kMolarGasConstant / g_air.Ra;
    g_air.Mv = kMolarGasConstant / g_air.Rv;
    g_air.eps = g_air.Mv / g_air.Ma;
    g_air.sqrtEps = std::sqrt(g_air.eps);
    // A square root taken twice, so eps14 is eps^(1/4).
    g_air.eps14 = std::sqrt(g_air.sqrtEps);
    g_air.Wf = std::sqrt(8.0 * (1.0 + g_air.eps)) / g_air.eps14;
    g_air.p0 = kReferencePressure;
    g_air.T0 = kReferenceTemperature;
    g_air.L0 = kLatentHeat;
    // The liquid library works in degC, so the reference temperature is converted for it only.
    double p0 = g_air.p0, T0 = g_air.T0, t0 = g_air.T0 - 273.15;
    g_air.ha0 = sag_gas_enthalpy_(&p0, &T0, &dry);
    g_air.hv0 = sag_gas_enthalpy_(&p0, &T0, &vapour);
    // These three enthalpies are subtracted by Dha, Dhv and Dhl, so each component's enthalpy is
    // zero at 611 Pa and 273.16 K.
    g_air.hl0 = tfhpti_(&p0, &t0, &liquid);

    // The curves are made last, after the gases and constants they do not depend on.
    ThAirMakeSaturationCurves(&air->saturationCurve, &air->inverseCurve);
}

// ---- component enthalpies and properties (after the set-up) ----

int g_dry = kDryAirGas, g_vapour = kWaterVapourGas, g_water = kLiquidWater;

double Dha(double p, double T) { return sag_gas_enthalpy_(&p, &T, &g_dry) - g_air.ha0; }
double Dhv(double p, double T) { return sag_gas_enthalpy_(&p, &T, &g_vapour) - g_air.hv0; }
double Dhl(double p, double T) {
    double t = T - 273.15;
    return tfhpti_(&p, &t, &g_water) - g_air.hl0;
}
double Cpa(double p, double T) { return sag_gas_cp_(&p, &T, &g_dry); }
double Cpv(double p, double T) { return sag_gas_cp_(&p, &T, &g_vapour); }
double Cpl(double p, double T) {
    double t = T - 273.15;
    return tfcppti_(&p, &t, &g_water);
}
double Vl(double p, double T) {
    double t = T - 273.15;
    return tfvspti_(&p, &t, &g_water);
}
double AlphaL(double p, double T) {
    double t = T - 273.15;
    return tfalphapti_(&p, &t, &g_water);
}
double BulkL(double p, double T) {
    double t = T - 273.15;
    return tfbulkpti_(&p, &t, &g_water);
}

// The psychrometric functions of one state ask for the same saturation pressure several
// times: the last one is kept (the law is pure, so a kept value is always right).
double Psat(double T) {
    // lastT starts at −1 K, which no real temperature equals, so the first call always evaluates
    // the law.
    static double lastT = -1.0, lastPsat = 0.0;
    if (T != lastT) {
        double psat = 0.0;
        lastPsat = thairpsat_(&T, &psat);
        lastT = T;
    }
    return lastPsat;
}

double Wsat(double p, double T) {
    double wsat = 0.0;
    thairwsat_(&p, &T, &wsat);
    return wsat;
}

// thairdwsatdt_ writes d and also returns it, so the returned value is the derivative.
double DwsatDt(double p, double T) {
    double d = 0.0;
    return thairdwsatdt_(&p, &T, &d);
}

// The liquid library's quiet flag set for a while and restored whatever happens.
class QuietLiquid {
public:
    // Saves the current quiet flag and silences the liquid library; the destructor restores the
    // saved flag however the scope is left, including an early break.
    QuietLiquid() : saved_(tfgetquiet()) { tfsetquiet(1); }
    ~QuietLiquid() { tfsetquiet(saved_); }
    QuietLiquid(const QuietLiquid&) = delete;
    QuietLiquid& operator=(const QuietLiquid&) = delete;
    int saved() const { return saved_; }

private:
    int saved_;
};

}  // namespace

GlobalTHAir* InitGlobalTHAir() {
    void** slots = GetPropertySlots();
    if (slots == nullptr) ThAllocFailure("InitGlobalTHAir");
    // The slot index is looked up once and kept for later runs; a value below 1 means it has not
    // been looked up yet.
    if (g_thAirSlot < 1) g_thAirSlot = VexGetPropertyIndex("TH_Air");
    void** cell = &slots[g_thAirSlot];
    // The release first: it finds an empty slot when the record cannot be made.
    VexInstallAtEndData(ReleaseTHAir, cell);
    auto* air = static_cast<GlobalTHAir*>(VexCalloc(1, sizeof(GlobalTHAir)));
    if (air == nullptr) ThAllocFailure("InitGlobalTHAir");
    // −1 marks both curves as not yet built, and setupNeeded = 1 makes the next ThAirRecord call
    // run SetUp.
    air->inverseCurve = -1;
    air->setupNeeded = 1;
    air->saturationCurve = -1;
    *cell = air;
    return air;
}

GlobalTHAir* ThAirRecord() {
    GlobalTHAir* air = nullptr;
    void** slots = GetPropertySlots();
    // The slot can be read only after an index exists; an empty slot, as left by ReleaseTHAir,
    // leads to a new record.
    if (g_thAirSlot >= 1 && slots != nullptr) air = static_cast<GlobalTHAir*>(slots[g_thAirSlot]);
    if (air == nullptr) air = InitGlobalTHAir();
    if (air->setupNeeded == 1) {
        // The flag is cleared before SetUp, so the set-up runs once per record, and g_air is
        // overwritten each time it does.
        air->setupNeeded = 0;
        SetUp(air);
    }
    return air;
}

const ThAirConstants& ThAir() { return g_air; }

// ---- Saturation -----------------------------------------------------------------------------

int thairwsat_(double* p, double* T, double* wsat) {
    ThAirRecord();
    const double psat = Psat(*T);
    const double d = *p - psat;
    // Near or above the boiling point psat reaches p. The 1e9 factor then stands in for the
    // division, and the return value 1 tells the caller. For example, with eps = 0.622, psat =
    // 2339 Pa and p = 101325 Pa, wsat = 0.622 · 2339 / 98986 ≈ 0.0147.
    if (d <= 1e-9) {
        *wsat = g_air.eps * psat * kSubstitute;
        return 1;
    }
    *wsat = g_air.eps * psat / d;
    return 0;
}

// Reverses the flag: 1 means the regular formula was used, 0 means the substitute was used.
int thairwsatok_(double* p, double* T, double* wsat) { return thairwsat_(p, T, wsat) == 1 ? 0 : 1; }

double thairdwsatdp_(double* p, double* T, double* dwsatdp) {
    ThAirRecord();
    const double psat = Psat(*T);
    const double d = *p - psat;
    // 1e18 is the square of the 1e9 substitute, which matches the derivative of eps·psat/(p −
    // psat) with respect to p.
    const double factor = d <= 1e-9 ? 1e18 : 1.0 / (d * d);
    *dwsatdp = -g_air.eps * psat * factor;
    return *dwsatdp;
}

double thairdwsatdt_(double* p, double* T, double* dwsatdt) {
    ThAirRecord();
    double slope = 0.0;
    const double psat = thairdpsatdt_(T, &slope);
    const double d = *p - psat;
    const double factor = d <= 1e-9 ? 1e18 : 1.0 / (d * d);
    *dwsatdt = g_air.eps * *p * slope * factor;
    return *dwsatdt;
}

double thairtsat_(double* pv, double* T) {
    GlobalTHAir* air = ThAirRecord();
    *T = ThAirSaturationTemperature(&air->inverseCurve, pv);
    return *T;
}

// ---- Humidity -------------------------------------------------------------------------------

void thairhumratio_(double* p, double* T, double* RH, double* w, int* flag) {
    ThAirRecord();
    if (*RH <= 0) {
        *w = 0.0;
        *flag = 0;
        return;
    }
    const double phi = *RH * 0.01;
    const double psat = Psat(*T);
    // RH is in percent. Above 100 the vapour pressure is capped at psat, but phi is not, so w
    // keeps growing past saturation; RH = 50 gives pv = 0.5 · psat.
    const double pv = *RH <= 100 ? phi * psat : psat;
    if (*p - pv <= 1e-9) {
        *flag = 1;
        *w = phi * g_air.eps * psat * kSubstitute;
    } else {
        *flag = 0;
        *w = phi * g_air.eps * psat / (*p - pv);
    }
}

void thairfromrh_(double* p, double* T, double* RH, double* w, double* h, int* flag) {
    thairhumratio_(p, T, RH, w, flag);
    *h = thairenthalpy_(p, T, w);
}

void thairrelhum_(double* p, double* T, double* w, double* RH, double* excess) {
    ThAirRecord();
    if (*w <= 0) {
        *RH = 0.0;
        *excess = 0.0;
        return;
    }
    *RH = 100.0 * (*p / Psat(*T)) * *w / (g_air.eps + *w);
    if (*RH > 100.0) {
        *RH = 100.0;
        *excess = *w - Wsat(*p, *T);
    } else {
        *excess = 0.0;
    }
}

void thairrelhumext_(double* p, double* T, double* w, double* RH, double* excess, int* cap) {
    ThAirRecord();
    *excess = 0.0;
    if (*w <= 0) {
        *RH = 0.0;
        return;
    }
    const double psat = Psat(*T);
    const double wsat = Wsat(*p, *T);
    if (*w <= wsat) {
        *RH = 100.0 * (*w / (g_air.eps + *w)) * *p / psat;
        return;
    }
    *RH = 100.0 * (*p - psat) * (*w / g_air.eps) / psat;
    if (*RH >= 100.0 && *cap == 1) {
        *RH = 100.0;
        *excess = *w - wsat;
    }
}

// ---- Enthalpy, density and their derivatives ------------------------------------------------

double thairenthalpy_(double* p, double* T, double* w) {
    ThAirRecord();
    const double ha = Dha(*p, *T);
    if (*w <= 0) return ha;
    const double wsat = Wsat(*p, *T);
    // The vapour carries the latent heat L0, so liquid water at the reference state has zero
    // enthalpy and vapour there has L0.
    const double hv = Dhv(*p, *T) + g_air.L0;
    if (*w <= wsat) return (ha + *w * hv) / (1.0 + *w);
    // Only wsat is counted as vapour; the rest, w − wsat, is counted as liquid at p and T.
    return (ha + wsat * hv + (*w - wsat) * Dhl(*p, *T)) / (1.0 + *w);
}

void thairenthalpyderiv_(double* p, double* T, double* w, double* rho, double* dhdp, double* dhdT, double* dhdw) {
    ThAirRecord();
    const double wsat = Wsat(*p, *T);
    const double ha = Dha(*p, *T), hv = Dhv(*p, *T) + g_air.L0;
    const double onePlusW = 1.0 + *w;
    // Unsaturated: the component enthalpies are taken without pressure dependence, and dhdw = (hv
    // − ha)/(1 + w)² follows from the quotient rule.
    if (*w <= wsat) {
        *dhdp = 0.0;
        *dhdT = (Cpa(*p, *T) + *w * Cpv(*p, *T)) / onePlusW;
        *dhdw = (hv - ha) / (onePlusW * onePlusW);
        return;
    }
    const double hl = Dhl(*p, *T);
    // u is the enthalpy of phase change between saturated vapour and liquid at T, so a shift in
    // wsat with p or T moves that much energy.
    const double u = hv - hl;
    double dwdp = 0.0, dwdT = 0.0;
    thairdwsatdp_(p, T, &dwdp);
    thairdwsatdt_(p, T, &dwdT);
    *dhdp = ((*w - wsat) * (1.0 - AlphaL(*p, *T) * *T) / *rho + dwdp * u) / onePlusW;
    *dhdT = (Cpa(*p, *T) + Cpv(*p, *T) * wsat + Cpl(*p, *T) * (*w - wsat) + dwdT * u) / onePlusW;
    *dhdw = (hl * (1.0 + wsat) - hv * wsat - ha) / (onePlusW * onePlusW);
}

void thairdensity_(double* p, double* w, double* T, double* rho, double* beta, double* cp) {
    ThAirRecord();
    *beta = 1.0 / *T;
    if (*w <= 0) {
        *cp = Cpa(*p, *T);
        *rho = *p / (g_air.Ra * *T);
        return;
    }
    const double wsat = Wsat(*p, *T);
    if (*w <= wsat) {
        *cp = (Cpa(*p, *T) + *w * Cpv(*p, *T)) / (1.0 + *w);
        *rho = (1.0 + *w) * *p / ((g_air.Ra + *w * g_air.Rv) * *T);
        return;
    }
    *cp = (Cpa(*p, *T) + Cpv(*p, *T) * wsat + Cpl(*p, *T) * (*w - wsat)) / (1.0 + *w);
    *rho = (1.0 + *w) / ((g_air.Rv * wsat + g_air.Ra) * *T / *p + Vl(*p, *T) * (*w - wsat));
}

void thairdensityderiv_(double* p, double* T, double* w, double* rho, double* drhodp, double* drhodT,
                        double* drhodw) {
    ThAirRecord();
    const double wsat = Wsat(*p, *T);
    if (*w <= wsat) {
        *drhodp = *rho / *p;
        *drhodT = -*rho / *T;
        const double r = *w * g_air.Rv + g_air.Ra;
        *drhodw = (g_air.Ra - g_air.Rv) * *p / (r * r * *T);
        return;
    }
    double dwdp = 0.0, dwdT = 0.0;
    thairdwsatdp_(p, T, &dwdp);
    thairdwsatdt_(p, T, &dwdT);
    const double vl = Vl(*p, *T);
    const double r = g_air.Rv * wsat + g_air.Ra;
    // Since rho = (1 + w)/V, dρ = −ρ²/(1 + w) · dV; each derivative below is k times dV.
    const double k = -*rho * *rho / (1.0 + *w);
    *drhodp = k * ((*T * g_air.Rv / *p - vl) * dwdp - r * *T / (*p * *p) - (*w - wsat) / (*rho * BulkL(*p, *T)));
    *drhodT = k * ((*T * g_air.Rv / *p - vl) * dwdT + r / *p + AlphaL(*p, *T) * (*w - wsat) / *rho);
    *drhodw = (1.0 - vl * *rho) * *rho / (1.0 + *w);
}

// ---- Transport ------------------------------------------------------------------------------

void thairwilke_(double p, double T, double w, double* mu, double* lambda) {
    // The dry-air mole fraction is 1/(1 + w·Ma/Mv); for example, w = eps gives y = 0.5. Within
    // this file it is reached only with w > 0, so 1 − y > 0 in the divisions below.
    const double y = 1.0 / (1.0 + w / g_air.eps);
    const double mua = sag_gas_viscosity_(&p, &T, &g_dry), muv = sag_gas_viscosity_(&p, &T, &g_vapour);
    // Wilke's interaction terms of the two gases (Ma / Mv = 1 / eps).
    const double phiAv = std::pow(1.0 + std::sqrt(mua / muv) * g_air.eps14, 2) / std::sqrt(8.0 * (1.0 + 1.0 / g_air.eps));
    const double phiVa = phiAv * (muv / mua) / g_air.eps;
    *mu = y * mua / (y + (1.0 - y) * phiAv) + (1.0 - y) * muv / ((1.0 - y) + y * phiVa);
    const double ka = sag_gas_conductivity_(&p, &T, &g_dry), kv = sag_gas_conductivity_(&p, &T, &g_vapour);
    const double phi = std::pow(1.0 + std::sqrt(kv / ka) * g_air.eps14, 2) / std::sqrt(8.0 * (1.0 + g_air.eps));
    *lambda = kv / (1.0 + phi * y / (1.0 - y)) + ka / (1.0 + phi * (ka / kv) * (1.0 - y) / y);
}

void thairtransport_(double* p, double* T, double* w, double* mu, double* lambda) {
    ThAirRecord();
    // The gas library takes kelvin, while the liquid calls below receive T in degC as given.
    double Tk = *T + 273.15;
    if (*w <= 0) {
        *mu = sag_gas_viscosity_(p, &Tk, &g_dry);
        *lambda = sag_gas_conductivity_(p, &Tk, &g_dry);
        return;
    }
    const double wsat = Wsat(*p, Tk);
    if (*w <= wsat) {
        thairwilke_(*p, Tk, *w, mu, lambda);
        return;
    }
    double muS = 0.0, lambdaS = 0.0;
    thairwilke_(*p, Tk, wsat, &muS, &lambdaS);
    // c is the liquid mass fraction of the moist air; mu and lambda blend linearly between the
    // saturated gas and the liquid.
    const double c = (*w - wsat) / (*w + 1.0);
    const double muL = tfmupti_(p, T, &g_water), lambdaL = tflampti_(p, T, &g_water);
    *mu = (1.0 - c) * muS + c * muL;
    *lambda = (1.0 - c) * lambdaS + c * lambdaL;
}

// ---- Temperature from enthalpy, wet bulb ----------------------------------------------------

double thairtemperature_(double* p, double* h, double* w, double* T) {
    GlobalTHAir* air = ThAirRecord();
    double lower = 1e-6, upper = 1e6, t = 0.0;
    bool fog = false;
    if (*w > 0) {
        // Dew point of the vapour pressure.
        double pv = *p * *w / (g_air.eps + *w);
        double td = 0.0;
        spleval(&air->inverseCurve, &pv, &td);
        for (int k = 0; k < kNewtonSteps; ++k) {
            double slope = 0.0;
            const double step = (pv - thairdpsatdt_(&td, &slope)) / slope;
            td += step;
            if (std::fabs(step / td) < kRelativeTolerance) break;
        }
        // If the enthalpy at the dew point already reaches h, the answer lies at or below td,
        // where water condenses, so td becomes the upper bound; otherwise it becomes the lower
        // bound.
        fog = thairenthalpy_(p, &td, w) >= *h;
        if (fog) {
            upper = td;
            t = (td + 1e-6) * 0.5;
        } else {
            lower = td;
            t = 1.5 * td;
        }
    } else {
        // Dry air has no dew point: the whole range, from the reference temperature.
        t = kReferenceTemperature;
    }
    {
        QuietLiquid quiet;
        for (int k = 0; k < kNewtonSteps; ++k) {
            double rho = 0.0, beta = 0.0, cpe = 0.0;
            thairdensity_(p, w, &t, &rho, &beta, &cpe);
            // In fog, a rise in T also evaporates liquid, so the slope of h gains dwsat/dT times
            // the heat of phase change per kg of moist air.
            if (fog) cpe += DwsatDt(*p, t) * (Dhv(*p, t) + g_air.L0 - Dhl(*p, t)) / (1.0 + *w);
            const double step = (*h - thairenthalpy_(p, &t, w)) / cpe;
            // Each step is clamped into [lower, upper − 1e-6], which keeps the iterate on its side
            // of the dew point.
            t = std::min(upper - 1e-6, std::max(lower, t + step));
            if (std::fabs(step / t) < kRelativeTolerance) break;
        }
        if (fog) {
            // The liquid library's messages are switched back on for a single range check of the
            // final state; QuietLiquid then restores the flag that was saved.
            tfsetquiet(0);
            double tc = t - 273.15;
            tfcheckrangepti_(p, &tc, &g_water);
        }
    }
    *T = t;
    return t;
}

double thairwetbulb_(double* p, double* T, double* w, double* Twb) {
    ThAirRecord();
    double tmax = 0.0;
    // The saturation temperature at the total pressure is the upper limit, because there the
    // vapour pressure equals p.
    thairtsat_(p, &tmax);
    const double tmin = 173.15;
    const double a = Dha(*p, tmin) + *w * Dhv(*p, tmin);
    // a is removed from both sides so that F stays positive; G is the log of the target, the
    // moist-air enthalpy at T.
    const double G = std::log(Dha(*p, *T) + *w * (Dhv(*p, *T) + g_air.L0) - a);
    double t = *T;
    for (int k = 0; k < kNewtonSteps; ++k) {
        t = std::min(tmax, std::max(tmin, t));
        const double ws = Wsat(*p, t);
        const double ha = Dha(*p, t), hv = Dhv(*p, t) + g_air.L0, hl = Dhl(*p, t);
        const double F = ha + ws * hv + hl * (*w - ws) - a;
        const double cpl = Cpl(*p, t);
        const double dF = Cpa(*p, t) + *w * cpl + DwsatDt(*p, t) * (hv - hl) + (Cpv(*p, t) - cpl) * ws;
        const double d = tmax - t;
        // A Newton step on ln F in the variable ln(Tmax - Twb).
        const double z = F * (G - std::log(F)) / (-dF * d);
        t = tmax - std::exp(z) * d;
        if (std::fabs(z / t) < kRelativeTolerance) break;
    }
    *Twb = t;
    return t;
}

void thairwfromwetbulb_(double* p, double* T, double* Twb, double* w, int* once) {
    ThAirRecord();
    double tmax = 0.0;
    thairtsat_(p, &tmax);
    if (*Twb > tmax) {
        if (*once == 0) {
            VexFprintf(stderr,
                       "At t=%f s, wet-bulb temperature is higher than maximum allowed temperature (%f degC > %f degC) "
                       "considering P = %f barA! It has been reset to maximum allowed temperature (%f degC).\n",
                       GetEvaluationTime(), *Twb - 273.15, tmax - 273.15, *p * 1e-5, tmax - 273.15);
            *once = 1;
        }
        *Twb = tmax;
        // The RH is chosen so that phi·psat = p − 1e-8 Pa, a vapour pressure just under p; the
        // returned flag is discarded.
        double RH = (*p - 1e-8) * 100.0 / Psat(*T);
        int flag = 0;
        thairhumratio_(p, T, &RH, w, &flag);
        return;
    }
    const double ws = Wsat(*p, *Twb);
    const double d = g_air.L0 + Dhv(*p, *Twb) - Dhl(*p, *Twb);
    *w = (Dha(*p, *Twb) - Dha(*p, *T) + ws * d) / (d + Dhv(*p, *T) - Dhv(*p, *Twb));
}

// ---- Mixing and saturation ------------------------------------------------------------------

double thairmixstreams_(double* p, double* m, double* h, double* w, int* n, double* total, double* T, double* hmix,
                        double* wmix) {
    // With no stream there is nothing to mix, and no element to read.
    if (*n < 1) {
        VexFprintf(stderr, "\nNumber of streams mixed by thairmixstreams_ (%d) must be at least 1.\n", *n);
        VexFprintf(stderr, "\nTerminating the program.");
        ThStop();
    }
    ThAirRecord();
    const int count = *n;
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += std::max(m[i], 0.0);
    double hs = 0.0, cw = 0.0, c = 0.0;
    for (int i = 0; i < count; ++i) {
        // Negative flows count as zero. Weights are dry-air flows m/(1 + w); if no flow is
        // positive, each stream has weight 1/(1 + w). For example, 1 kg/s at w = 0 and 1 kg/s at w
        // = 0.01 give wmix = 0.0099/1.990 ≈ 0.004975.
        const double ci = sum > 0 ? std::max(m[i], 0.0) / (1.0 + w[i]) : 1.0 / (1.0 + w[i]);
        hs += sum > 0 ? h[i] * m[i] : h[i];
        cw += ci * w[i];
        c += ci;
    }
    *total = sum;
    *hmix = sum > 0 ? hs / sum : hs / count;
    *wmix = cw / c;
    double t = 0.0;
    thairtemperature_(p, hmix, wmix, &t);
    *T = t - 273.15;
    return *T;
}

void thairsaturate_(double* p, double* T, double* w, double* H, double* Ts, double* ws) {
    ThAirRecord();
    // Air at or below saturation is returned unchanged.
    if (Wsat(*p, *T) >= *w) {
        *Ts = *T;
        *ws = *w;
        return;
    }
    double t = *T, wsat = 0.0;
    for (int k = 0; k < kNewtonSteps; ++k) {
        wsat = Wsat(*p, t);
        const double hv = Dhv(*p, t) + g_air.L0;
        // A relative Newton step on T for the equation ha + wsat·hv = H; the excess liquid is not
        // part of the balance, and ws is the wsat of the last step.
        const double d = (*H - (Dha(*p, t) + wsat * hv)) / ((hv * DwsatDt(*p, t) + Cpa(*p, t) + Cpv(*p, t) * wsat) * t);
        t = (1.0 + d) * t;
        if (std::fabs(d) < kRelativeTolerance) break;
    }
    *Ts = t;
    *ws = wsat;
}

void thairsaturateh_(double* p, double* T, double* w, double* h, double* Ts, double* ws) {
    // Converts h from per kg of moist air to per kg of dry air, and converts back with the
    // saturated ratio ws.
    double H = (1.0 + *w) * *h;
    thairsaturate_(p, T, w, &H, Ts, ws);
    *h = H / (1.0 + *ws);
}

void thairconstants_(double* ha0, double* hv0, double* hl0, double* eps, double* p0, double* T0, double* L0,
                     int* curve, int* dryAir, int* vapour, int* water) {
    // Also makes sure the set-up has been done, so every value copied out is filled.
    GlobalTHAir* air = ThAirRecord();
    *ha0 = g_air.ha0;
    *hv0 = g_air.hv0;
    *hl0 = g_air.hl0;
    *eps = g_air.eps;
    *p0 = g_air.p0;
    *T0 = g_air.T0;
    *L0 = g_air.L0;
    *curve = air->saturationCurve;
    *dryAir = kDryAirGas;
    *vapour = kWaterVapourGas;
    *water = kLiquidWater;
}
