/*
 * Registers the liquid side and the melting/freezing ranges of a thermal material.
 * RegisterThLiquidProps_ turns each liquid property text into an expression of T or, failing that,
 * a table file fitted with a spline. It then stores the liquid domain and builds the enthalpy.
 * RegisterThMeltingFreezing_ needs those liquid properties first: it checks both ranges and the
 * latent heat, widens narrow ranges, fills the region table that thGetRegion reads and the
 * transition values that RangeProp interpolates. It also sets the liquid enthalpy offset that
 * thLiquidProp adds.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/thermal/thermal_materials.h"
#include "tables/expressions/expression.h"
#include "tables/files/table_readers.h"
#include "tables/splines/grid_spline.h"

namespace {

// Ranges narrower than this are widened around their middle; a peak this close to an end
// moves half of it inside.
constexpr double kNarrowRange = 1e-4;
constexpr double kHalfNarrow = 5e-5;

// Owns the arrays a table reader allocates and frees them with VexFree on scope exit; copying is
// deleted so nothing is freed twice.
struct ReadArrays {
    double* x = nullptr;
    double* y = nullptr;
    int n = -1;
    ReadArrays() = default;
    ReadArrays(const ReadArrays&) = delete;
    ReadArrays& operator=(const ReadArrays&) = delete;
    ~ReadArrays() {
        VexFree(x);
        VexFree(y);
    }
};

// Start, end and peak of a range after widening.
void Widen(const double* given, double* range) {
    // Example: start 20 and end 20.00004 differ by less than 1e-4, so the given peak is dropped
    // and the range becomes 19.99997..20.00007 around 20.00002. Either way start < peak < end
    // holds, which RangeProp needs because it divides by peak - start and peak - end.
    const double s = given[0], l = given[1], p = given[2];
    if (std::fabs(s - l) < kNarrowRange) {
        range[2] = (s + l) / 2;
        range[0] = range[2] - kHalfNarrow;
        range[1] = range[2] + kHalfNarrow;
        return;
    }
    range[0] = s;
    range[1] = l;
    // Peak 20.00002 in range 20..30 moves to 20.00005.
    if (std::fabs(p - s) < kNarrowRange)
        range[2] = s + kHalfNarrow;
    else if (std::fabs(p - l) < kNarrowRange)
        range[2] = l - kHalfNarrow;
    else
        range[2] = p;
}

// The region table of the two ranges: bounds B0 to B9 and the regions R0 to R9 that a
// crossing of each bound leads to.
void BuildRegionTable(ThermalMaterial* m) {
    // For each region, thGetRegion reads the bounds that region is left by and the region it leads
    // to. Solid leaves above B0 to R0, SolidHolding is B1..B2 (R1 below, R2 above), Melting is
    // B3..B4, Freezing is B5..B6, LiquidHolding is B7..B8, and Liquid leaves below B9 to R9.
    const double ms = m->melting[0], ml = m->melting[1];
    const double fs = m->freezing[0], fl = m->freezing[1];
    double* B = m->regionBounds;
    int* R = m->regionTargets;
    B[3] = ms;
    B[4] = ml;
    B[5] = fs;
    B[6] = fl;
    R[1] = kThRegionSolid;
    R[8] = kThRegionLiquid;
    // Freezing starts first, say at 10 with melting at 20. A solid warmed past 10 waits in
    // SolidHolding with solid properties until melting starts at 20, and a freeze cooled below 10
    // ends Solid.
    if (fs < ms) {
        B[0] = fs;
        R[0] = kThRegionSolidHolding;
        B[1] = fs;
        B[2] = ms;
        R[2] = kThRegionMelting;
        R[3] = kThRegionSolidHolding;
        R[5] = kThRegionSolid;
    } else {
        B[0] = ms;
        R[0] = kThRegionMelting;
        B[1] = ms;
        B[2] = fs;
        R[2] = kThRegionFreezing;
        R[3] = kThRegionSolid;
        // When both starts are equal the holding band is empty, so a freeze ends straight in
        // Solid.
        R[5] = fs == ms ? kThRegionSolid : kThRegionSolidHolding;
    }
    // Mirrors the solid side: a liquid cooled below the melting end waits in LiquidHolding until
    // it drops below the freezing end, where freezing begins.
    if (fl < ml) {
        B[7] = fl;
        B[8] = ml;
        B[9] = ml;
        R[4] = kThRegionLiquid;
        R[6] = kThRegionLiquidHolding;
        R[7] = kThRegionFreezing;
        R[9] = kThRegionLiquidHolding;
    } else {
        B[7] = ml;
        B[8] = fl;
        B[9] = fl;
        R[4] = fl == ml ? kThRegionLiquid : kThRegionLiquidHolding;
        R[6] = kThRegionLiquid;
        R[7] = kThRegionMelting;
        R[9] = kThRegionFreezing;
    }
}

int Failure(int index) {
    VexFprintf(stderr,
               "\nError during melting/freezing initialization for thermal material with solid type index %d.\n",
               index);
    return 2;
}

}  // namespace

// spline[0] picks 2 for linear or 3 for cubic splines, spline[1..2] are spline indicators,
// spline[3..4] are the cubic extrapolation choices, and boundary holds two end slopes per
// property. Returns 2 at the first failure.
int RegisterThLiquidProps_(const char* density, const char* specificHeat, const char* conductivity, int spline[5],
                           double boundary[6], double domain[2], int* index) {
    ThermalMaterial* m = thGetMaterial(index);
    const char* texts[3] = {density, specificHeat, conductivity};
    ReadArrays specificHeatTable;
    for (int p = 0; p < 3; ++p) {
        char variable[] = "T";
        char* names[1] = {variable};
        const char* text = texts[p] != nullptr ? texts[p] : "";
        // A non-negative handle means the text parsed as an expression of T; otherwise the text is
        // read as a table file name.
        int handle = expinitquiet(GetGlobalSystem(), text, 1, names, 1);
        if (handle >= 0) {
            m->liquidKinds[p] = kThExpression;
        } else {
            ReadArrays t;
            char valueUnit[32];
            char axisUnit[] = "degC";
            std::snprintf(valueUnit, sizeof valueUnit, "%s", ThPropertyTable[p].unit);
            char* units[2] = {valueUnit, axisUnit};
            if (rtable1du(text, &t.n, &t.x, &t.y, units) < 1) {
                VexFprintf(stderr, "\nInvalid file \"%s\" for liquid %s of thermal material with solid type index %d\n",
                           text, ThPropertyTable[p].name, *index);
                return 2;
            }
            int d = 1;
            int lock = 0;
            double* axes[1] = {t.x};
            // Any other spline[0] leaves the negative expression handle in place, so the check
            // below fails.
            if (spline[0] == 2) {
                m->liquidKinds[p] = kThLinearSpline;
                int indicators[2] = {spline[1], spline[2]};
                handle = lsplinitnd(&d, &t.n, axes, t.y, indicators, &lock);
            } else if (spline[0] == 3) {
                m->liquidKinds[p] = kThCubicSpline;
                int indicators[2] = {spline[1], spline[2]};
                double slopes[2] = {boundary[2 * p], boundary[2 * p + 1]};
                int extrapolation[2] = {spline[3], spline[4]};
                handle = splinitnd(&d, &t.n, axes, t.y, indicators, slopes, extrapolation, &lock);
            }
            if (p == kThSpecificHeat) {
                // Its abscissae make the enthalpy's grid.
                specificHeatTable.x = std::exchange(t.x, nullptr);
                specificHeatTable.n = t.n;
            }
        }
        m->liquidHandles[p] = handle;
        if (handle < 0) {
            VexFprintf(stderr,
                       "\nCannot create liquid properties for %s of thermal material with solid type index %d\n",
                       ThPropertyTable[p].name, *index);
            return 2;
        }
    }
    if (!(domain[0] < domain[1])) {
        VexFprintf(stderr,
                   "\nMinimal temperature should be lower than maximal temperature for liquid validity domain.\n");
        return 2;
    }
    m->liquidDomain[0] = domain[0];
    m->liquidDomain[1] = domain[1];
    return thBuildEnthalpyProp(m, 1, specificHeatTable.x, specificHeatTable.n);
}

// Each range is start (pure solid), end (pure liquid) and specific heat peak. Returns 0 or 1 on
// success, and 2 through Failure.
int RegisterThMeltingFreezing_(double* latentHeat, double melting[3], double freezing[3], void*, int* index) {
    ThermalMaterial* m = thGetMaterial(index);
    const int solidIndex = m->solidIndex;
    for (int p = 0; p < kThPropertyCount; ++p) {
        if (m->liquidKinds[p] == kThUndefined) {
            VexFprintf(stderr, "\nLiquid properties should be defined before setting melting/freezing!\n");
            VexFprintf(stderr, "\nConsider using RegisterThLiquidProps_.\n");
            return Failure(solidIndex);
        }
    }

    // The checks run to the end so every bad setting is reported in one pass.
    bool failed = false;
    const char* names[2] = {"Melting", "Freezing"};
    const double* given[2] = {melting, freezing};
    for (int r = 0; r < 2; ++r) {
        const double s = given[r][0], l = given[r][1], p = given[r][2];
        if (l < s) {
            VexFprintf(stderr,
                       "\n%s: minimal temperature (pure solid) (%f degC) should be lower than maximal temperature "
                       "(pure liquid) (%f degC)!\n",
                       names[r], s, l);
            failed = true;
        }
        if (p < s) {
            VexFprintf(stderr,
                       "\n%s: temperature for max Cp (%f degC) should be higher than minimal temperature (pure solid) "
                       "(%f degC)!\n",
                       names[r], p, s);
            failed = true;
        }
        if (p > l) {
            VexFprintf(stderr,
                       "\n%s: temperature for max Cp (%f degC) should be lower than maximal temperature (pure liquid) "
                       "(%f degC)!\n",
                       names[r], p, l);
            failed = true;
        }
    }
    const double L = *latentHeat;
    if (L < 0) {
        VexFprintf(stderr, "\nA positive latent heat should be provided!\n");
        failed = true;
    }
    if (failed) return Failure(solidIndex);

    const double a = m->solidDomain[0], b = m->solidDomain[1];
    const double c = m->liquidDomain[0], d = m->liquidDomain[1];
    auto outside = [](double T, double low, double high) { return !(T >= low && T <= high); };
    // Each range's start is evaluated with solid properties and its end with liquid ones below.
    if (outside(melting[0], a, b)) {
        VexFprintf(stderr,
                   "\nMinimal temperature for melting should be in temperature validity domain for solid (%f .. %f "
                   "degC)!\n",
                   a, b);
        failed = true;
    }
    if (outside(melting[1], c, d)) {
        VexFprintf(stderr,
                   "\nMaximal temperature for melting should be in temperature validity domain for liquid (%f .. %f "
                   "degC)!\n",
                   c, d);
        failed = true;
    }
    if (outside(freezing[0], a, b)) {
        VexFprintf(stderr,
                   "\nMinimal temperature for freezing should be in temperature validity domain for solid (%f .. %f "
                   "degC)!\n",
                   a, b);
        failed = true;
    }
    if (outside(freezing[1], c, d)) {
        VexFprintf(stderr,
                   "\nMaximal temperature for freezing should be in temperature validity domain for liquid (%f .. %f "
                   "degC)!\n",
                   c, d);
        failed = true;
    }
    if (failed) return Failure(solidIndex);

    m->kind = kThPhaseChangeMaterial;
    // The offset of an earlier set-up would enter the liquid enthalpies used below.
    m->liquidEnthalpyOffset = 0.0;
    Widen(melting, m->melting);
    Widen(freezing, m->freezing);
    BuildRegionTable(m);
    const double ms = m->melting[0], ml = m->melting[1], mp = m->melting[2];
    const double fs = m->freezing[0], fl = m->freezing[1], fp = m->freezing[2];

    int status = 0;
    // Both lambdas keep the worst status and let evaluation go on; a fatal one is acted on only
    // after all values are taken.
    auto solid = [&](int p, double T) {
        double v = 0.0;
        status = std::max(status, thSolidProp(m, p, T, &v));
        return v;
    };
    auto liquid = [&](int p, double T) {
        double v = 0.0;
        status = std::max(status, thLiquidProp(m, p, T, &v));
        return v;
    };
    // Entries 0..4 describe melting and 5..9 freezing: start, end, peak, start slope, end slope.
    // For the mixed kind the peak is the mean of the ends.
    for (int p = 0; p < 3; ++p) {
        double* v = m->transitionValues[p];
        v[0] = solid(p, ms);
        v[5] = solid(p, fs);
        v[1] = liquid(p, ml);
        v[6] = liquid(p, fl);
        v[2] = (v[0] + v[1]) / 2;
        v[7] = (v[5] + v[6]) / 2;
        v[3] = v[4] = v[8] = v[9] = 0.0;
        m->transitionKinds[p] = kThTransitionMixed;
    }
    m->transitionKinds[kThSpecificHeat] = kThTransitionTriangular;
    m->transitionKinds[kThEnthalpy] = kThTransitionQuadratic;

    double* cp = m->transitionValues[kThSpecificHeat];
    const double cpsMs = cp[0], cpsFs = cp[5], cplMl = cp[1], cplFl = cp[6];
    const double low = std::min(fs, ms), high = std::max(ml, fl);
    const double hsMs = solid(kThEnthalpy, ms), hsFs = solid(kThEnthalpy, fs), hsLow = solid(kThEnthalpy, low);
    const double hlMl = liquid(kThEnthalpy, ml), hlFl = liquid(kThEnthalpy, fl), hlHigh = liquid(kThEnthalpy, high);
    if (status >= 2) return Failure(solidIndex);
    // This is the heat from low to high along the melting path, outside the peak. Example: start
    // 0, peak 1, end 2, both specific heats 2000, low = start and high = end give Lm = 1000 + 1000
    // = 2000.
    const double Lm = (mp - ms) * cpsMs / 2 + (hsMs - hsLow) + (ml - mp) * cplMl / 2 + (hlHigh - hlMl);
    const double Lf = (fp - fs) * cpsFs / 2 + (hsFs - hsLow) + (fl - fp) * cplFl / 2 + (hlHigh - hlFl);
    const double least = std::max(Lm, Lf);
    // Below the larger remainder, a peak specific heat would be negative.
    if (L < least) {
        VexFprintf(stderr,
                   "\nGiven latent heat (%f J/kg) is inconsistent with melting/freezing setting. It should be higher "
                   "than %f J/kg to ensure a positive specific heat.\n",
                   L, least);
        return Failure(solidIndex);
    }
    // The triangle of height cp[2] adds (end - start) x cp[2] / 2, so the total from low to high
    // equals L; with L = 10000 the example gets cp[2] = 8000.
    cp[2] = (L - Lm) / ((ml - ms) / 2);
    cp[7] = (L - Lf) / ((fl - fs) / 2);
    // Liquid enthalpy at high then equals solid enthalpy at low plus L.
    const double offset = hsLow + L - hlHigh;
    m->liquidEnthalpyOffset = offset;

    double* h = m->transitionValues[kThEnthalpy];
    h[0] = hsMs;
    h[5] = hsFs;
    h[1] = hlMl + offset;
    h[6] = hlFl + offset;
    h[3] = cpsMs;
    h[8] = cpsFs;
    h[4] = cplMl;
    h[9] = cplFl;
    // Start enthalpy plus the area under the rising half of the triangle: 1 x (8000 + 2000) / 2 =
    // 5000 in the example.
    h[2] = hsMs + (mp - ms) * (cp[2] + cpsMs) / 2;
    h[7] = hsFs + (fp - fs) * (cp[7] + cpsFs) / 2;
    return status;
}
