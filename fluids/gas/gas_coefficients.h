// Coefficient gases: equation-of-state constants and the cp/h/s, viscosity and
// conductivity laws in temperature bands (NASA 9-coefficient and transport forms).
#pragma once
#include <algorithm>
#include <cmath>

#include "fluids/gas/gas_registry.h"

// Definition record: eos kind, M [kg/mol], Tc [K], pc [Pa], acentric factor, eos Tmin and
// Tmax [K], c8.
using GasDefinitionData = double[8];

void sag_set_gas_data_(double* def, double* cp_data, double* viscosity_data, double* conductivity_data,
                       const char* name, PnGas* gas);
void pn_set_eos_constants(double* def, PnGas* gas);
// Law data: N, the N + 1 bounds, then N bands (9 reals for cp, 4 for transport). The
// installed law has N + 2 bands: the outer two extend the law below and above it.
// Extrapolation kinds of cp: 0 constant, 1 linear, 2 quadratic, others copy the inner band.
void pn_set_cp_bands(double* data, int extrapolation, PnGas* gas);
void pn_set_mu_bands(double* data, PnGas* gas);
void pn_set_lambda_bands(double* data, PnGas* gas);
int pn_find_cp_band(double* T, double** band, int* index);
int sag_get_gas_constant_(int* selector, double* out, int* index);

// ---- evaluation of one band -------------------------------------------------------------

// Position of the band holding T: the first bound above T, a bound itself belonging to the
// band above it. A law of fewer than 2 bands uses its last band.
inline int pn_band_position(const BandLaw& law, double T) {
    const int last = law.count - 1;
    for (int i = 0; i < last; ++i)
        if (T < law.bounds[i]) return i;
    return last;
}

inline double pn_cp_over_r(const double* a, double T) {
    const double u = 1.0 / T;
    return (a[0] * u + a[1]) * u + a[2] + T * (a[3] + T * (a[4] + T * (a[5] + T * a[6])));
}

inline double pn_h_over_r(const double* a, double T) {
    return -a[0] / T + a[1] * std::log(T) +
           T * (a[2] + T * (a[3] / 2.0 + T * (a[4] / 3.0 + T * (a[5] / 4.0 + T * a[6] / 5.0)))) + a[7];
}

inline double pn_s_over_r(const double* a, double T) {
    const double u = 1.0 / T;
    return (-a[0] / 2.0 * u - a[1]) * u + a[2] * std::log(T) +
           T * (a[3] + T * (a[4] / 2.0 + T * (a[5] / 3.0 + T * a[6] / 4.0))) + a[8];
}

inline double pn_dcp_over_r(const double* a, double T) {
    const double u = 1.0 / T;
    return (-2.0 * a[0] * u - a[1]) * u * u + a[3] + T * (2.0 * a[4] + T * (3.0 * a[5] + T * 4.0 * a[6]));
}

// Band value in the law's own unit before scaling: exp of the clamped exponent.
inline double pn_transport_band(const double* A, double T, double unit) {
    const double e = std::min(A[0] * std::log(T) + A[1] / T + A[2] / (T * T) + A[3], 69.0);
    return std::max(std::exp(e) * unit, 1e-15);
}

constexpr double kPnViscosityUnit = 1e-7;     // micropoise to Pa s
constexpr double kPnConductivityUnit = 1e-4;  // microwatt/(cm K) to W/(m K)
