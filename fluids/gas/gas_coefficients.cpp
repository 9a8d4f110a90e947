/*
 * Installs a gas's coefficients from flat real arrays: the equation-of-state constants, and banded
 * laws for cp/h/s, viscosity and conductivity. Each law setter first checks the band count and
 * sizes the law to N + 2 bands through ResizeLaw. It then copies the bounds and the N given bands
 * into bands 1 to N, and shifts each band's constant so its values meet the band below at their
 * shared bound. Bands 0 and N + 1 are filled last, as extensions below the first bound and above
 * the last. sag_set_gas_data_ runs the setters in sequence on one gas, and pn_find_cp_band reads
 * the installed cp law back.
 */
#include "fluids/gas/gas_coefficients.h"

#include <cmath>
#include <cstring>

#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Rounds to nearest for non-negative values: 2.4 gives 2, 2.5 gives 3.
int BandCount(double value) { return static_cast<int>(value + 0.5); }

// A law needs at least one band: fewer would leave the outer bands nothing to copy.
int CheckedBandCount(double value, const PnGas* gas, const char* law) {
    // The range test comes before the cast, so a NaN, negative or huge count becomes 0 and is
    // reported instead of overflowing int: 0.3 gives 0, 2.6 gives 3.
    const int n = value >= 0.5 && value < 1e6 ? BandCount(value) : 0;
    if (n < 1) {
        VexFprintf(stderr, "\nThe %s law of gas %d must have at least one band (%g given).\n", law, gas->index, value);
        pn_stop();
    }
    return n;
}

// Resizes a law to `count` bands of `width` reals; the law stays whole when memory fails.
void ResizeLaw(BandLaw* law, int count, int width, const char* tag) {
    // Reallocates only when the band count changes or nothing is allocated yet, so reinstalling a
    // law of the same size reuses its arrays; count bands need count - 1 bounds.
    if (law->count != count || law->bounds == nullptr) {
        auto* bounds = static_cast<double*>(VexRealloc(law->bounds, sizeof(double) * static_cast<std::size_t>(count - 1)));
        if (bounds == nullptr) pn_alloc_failure(tag);
        law->bounds = bounds;
        auto* bands =
            static_cast<double*>(VexRealloc(law->bands, sizeof(double) * static_cast<std::size_t>(count * width)));
        if (bands == nullptr) pn_alloc_failure(tag);
        law->bands = bands;
        law->count = count;
    }
}

void SetTransportBands(double* data, BandLaw* law, int n, double unit, const char* tag) {
    ResizeLaw(law, n + 2, kTransportBandWidth, tag);
    // Bounds are floored at 1e-15 because the transport form takes log(T) and divides by T and T
    // squared at them.
    for (int i = 0; i <= n; ++i) law->bounds[i] = data[1 + i] <= 1e-15 ? 1e-15 : data[1 + i];
    std::memcpy(law->bands + kTransportBandWidth, data + n + 2, sizeof(double) * kTransportBandWidth * n);
    for (int j = 1; j <= n - 1; ++j) {
        const double t = law->bounds[j];
        double* lower = law->bands + kTransportBandWidth * j;
        double* upper = lower + kTransportBandWidth;
        // Only the exponent's constant changes: adding log(lower/upper) at t multiplies the upper
        // band by lower/upper, so both give the same value at t. Bands are corrected in rising
        // order, each against its already corrected neighbour.
        upper[3] += std::log(pn_transport_band(lower, t, unit) / pn_transport_band(upper, t, unit));
    }
    // The outer transport bands copy their inner neighbours unchanged, so the law continues its
    // first and last formulas beyond the bounds.
    std::memcpy(law->bands, law->bands + kTransportBandWidth, sizeof(double) * kTransportBandWidth);
    std::memcpy(law->bands + kTransportBandWidth * (n + 1), law->bands + kTransportBandWidth * n,
                sizeof(double) * kTransportBandWidth);
}

// Outer band of a cp law from its inner neighbour at the bound t0.
void OuterCpBand(double* outer, const double* inner, double t0, int extrapolation) {
    // The polynomials have no value at or below 0 K (a frozen gas's law starts at 0): the
    // outer band then continues the inner one unchanged.
    if (extrapolation < 0 || extrapolation > 2 || !(t0 > 0.0)) {
        std::memcpy(outer, inner, sizeof(double) * kCpBandWidth);
        return;
    }
    // c and l are cp/R and its slope at t0; the outer band keeps c, and for the linear and
    // quadratic kinds also l, at t0.
    const double c = pn_cp_over_r(inner, t0);
    const double l = pn_dcp_over_r(inner, t0);
    for (int i = 0; i < kCpBandWidth; ++i) outer[i] = 0.0;
    if (extrapolation == 0) {
        outer[2] = c;
    } else if (extrapolation == 1) {
        outer[3] = l;
        outer[2] = c - l * t0;
    } else {
        // With curvature l^2/(2|c|), e.g. c = 3.5 and l = 0.001 give outer[4] ≈ 1.43e-7; outer[3]
        // and outer[2] are then solved so cp and its slope match at t0.
        outer[4] = l * l / (2.0 * std::fabs(c));
        outer[3] = l - 2.0 * outer[4] * t0;
        outer[2] = c - outer[3] * t0 - outer[4] * t0 * t0;
    }
    // With cp set, the h and s constants are chosen last so h/R and s/R also match the inner band
    // at t0.
    outer[7] = pn_h_over_r(inner, t0) - pn_h_over_r(outer, t0);
    outer[8] = pn_s_over_r(inner, t0) - pn_s_over_r(outer, t0);
}

}  // namespace

void pn_set_eos_constants(double* def, PnGas* gas) {
    // A kind far outside the table (or not a number) is "any other kind".
    gas->eos_kind = def[0] > -1e6 && def[0] < 1e6 ? static_cast<int>(def[0] + 0.5) : -1;
    *gas->molar_mass = def[1];
    // The specific gas constant is the universal constant over the molar mass def[1].
    const double r = kPnUniversalGasConstant / def[1];
    *gas->specific_gas_constant = r;
    gas->eos_tmin = def[5];
    gas->eos_tmax = def[6];
    gas->c8 = def[7];
    const double w = def[4];
    gas->acentric_factor = w;
    const double tc = def[2];
    const double pc = def[3];
    EosParams* e = gas->eos_params;
    // a and b come from each kind's critical-point formula in r, Tc and pc; m, a polynomial in the
    // acentric factor, is set only for kinds 3 and 4, and any other kind gets zeros.
    switch (gas->eos_kind) {
        case 1:
            e->a = 27.0 * r * r * tc * tc / (64.0 * pc);
            e->b = r * tc / (8.0 * pc);
            e->m = 0.0;
            break;
        case 2:
            e->a = 0.42748024 * r * r * tc * tc * std::sqrt(tc) / pc;
            e->b = 0.08664035 * r * tc / pc;
            e->m = 0.0;
            break;
        case 3:
            e->a = 0.42748024 * r * r * tc * tc / pc;
            e->b = 0.08664035 * r * tc / pc;
            e->m = 0.48 + 1.574 * w - 0.176 * w * w;
            break;
        case 4:
            e->a = 0.457235583 * r * r * tc * tc / pc;
            e->b = 0.07779607 * r * tc / pc;
            e->m = 0.37464 + 1.54226 * w - 0.26992 * w * w;
            break;
        default:
            e->a = e->b = e->m = 0.0;
            break;
    }
    // Tc is stored for every kind, including those whose a, b and m are zero.
    e->tc = tc;
}

void pn_set_cp_bands(double* data, int extrapolation, PnGas* gas) {
    const int n = CheckedBandCount(data[0], gas, "cp");
    BandLaw* law = &gas->cp_law;
    ResizeLaw(law, n + 2, kCpBandWidth, "pn_set_cp_bands");
    // data[0] is N, data[1..N+1] the bounds, then N bands of kCpBandWidth reals from data[N + 2].
    std::memcpy(law->bounds, data + 1, sizeof(double) * (n + 1));
    std::memcpy(law->bands + kCpBandWidth, data + n + 2, sizeof(double) * kCpBandWidth * n);
    // cp, then h with the corrected cp, then s: continuous across every interior bound.
    for (int j = 1; j <= n - 1; ++j) {
        const double t = law->bounds[j];
        const double* lower = law->bands + kCpBandWidth * j;
        double* upper = law->bands + kCpBandWidth * (j + 1);
        upper[2] += pn_cp_over_r(lower, t) - pn_cp_over_r(upper, t);
        upper[7] += pn_h_over_r(lower, t) - pn_h_over_r(upper, t);
        upper[8] += pn_s_over_r(lower, t) - pn_s_over_r(upper, t);
    }
    // The outer bands are built after the interior corrections, so they extend the corrected first
    // and last bands.
    OuterCpBand(law->bands, law->bands + kCpBandWidth, law->bounds[0], extrapolation);
    OuterCpBand(law->bands + kCpBandWidth * (n + 1), law->bands + kCpBandWidth * n, law->bounds[n], extrapolation);
}

void pn_set_mu_bands(double* data, PnGas* gas) {
    SetTransportBands(data, &gas->viscosity_law, CheckedBandCount(data[0], gas, "viscosity"), kPnViscosityUnit, "pn_set_mu_bands");
}

void pn_set_lambda_bands(double* data, PnGas* gas) {
    SetTransportBands(data, &gas->conductivity_law, CheckedBandCount(data[0], gas, "conductivity"),
                      kPnConductivityUnit, "pn_set_lambda_bands");
}

int pn_find_cp_band(double* T, double** band, int* index) {
    const BandLaw& law = sag_gas_record(index)->cp_law;
    // Positions 0 and count - 1 are the outer extension bands, so a T below the first bound, or at
    // or above the last, gets an extrapolated band.
    const int position = pn_band_position(law, *T);
    *band = law.bands + kCpBandWidth * position;
    return position;
}

int sag_get_gas_constant_(int* selector, double* out, int* index) {
    PnGas* gas = sag_gas_record(index);
    // Selectors 1 to 3 give R, the molar mass and c8 and return 0; any other selector returns 2
    // and leaves out untouched.
    switch (*selector) {
        case 1:
            *out = *gas->specific_gas_constant;
            return 0;
        case 2:
            *out = *gas->molar_mass;
            return 0;
        case 3:
            *out = gas->c8;
            return 0;
        default:
            return 2;
    }
}

void sag_set_gas_data_(double* def, double* cp_data, double* viscosity_data, double* conductivity_data,
                       const char* name, PnGas* gas) {
    // strncpy leaves a name of 512 or more characters unterminated, so the terminator is written
    // at 512 and longer names are truncated.
    std::strncpy(gas->name, name != nullptr ? name : "", 512);
    gas->name[512] = '\0';
    pn_set_eos_constants(def, gas);
    // Here the cp law always uses quadratic extrapolation (kind 2) beyond its bounds.
    pn_set_cp_bands(cp_data, 2, gas);
    pn_set_mu_bands(viscosity_data, gas);
    pn_set_lambda_bands(conductivity_data, gas);
}
