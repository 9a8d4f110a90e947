// The polynomial liquid laws of a record (full forms, or the short forms of characteristic
// kind 2), shared by the laws on a node and by the direct road of the entry points, so that
// both give the same bits.
#pragma once

#include <cmath>

#include "fluids/thh/thh_registry.h"

// Specific volume about (pref_rho, tref_rho).
inline double thh_poly_volume(const th_fluid* f, double dT, double dp) {
    const double* c = f->v_coef;
    if (f->char_kind == 2.0) return f->vol0 + c[0] * dT + c[1] * dT * dT + dp * (c[2] + c[3] * dT + c[4] * dp);
    const double q1 = c[2] + c[3] * dT + c[7] * dT * dT;
    const double q2 = c[4] + c[5] * dT + c[6] * dT * dT;
    const double q3 = c[8] + c[9] * dT + c[10] * dT * dT;
    return f->vol0 + c[0] * dT + c[1] * dT * dT + dp * (q1 + dp * (q2 + dp * q3));
}

inline double thh_poly_dvdp(const th_fluid* f, double dT, double dp) {
    const double* c = f->v_coef;
    if (f->char_kind == 2.0) return c[2] + c[3] * dT + 2 * dp * c[4];
    return c[2] + c[3] * dT + c[7] * dT * dT + 2 * dp * (c[4] + c[5] * dT + c[6] * dT * dT) +
           3 * dp * dp * (c[8] + c[9] * dT + c[10] * dT * dT);
}

inline double thh_poly_dvdT(const th_fluid* f, double dT, double dp) {
    const double* c = f->v_coef;
    const double e = 2 * dT;
    if (f->char_kind == 2.0) return c[0] + e * c[1] + dp * c[3];
    return c[0] + e * c[1] + dp * (c[3] + e * c[7] + dp * (c[5] + e * c[6] + dp * (c[9] + e * c[10])));
}

// Specific heat about (pref_cp, tref_cp).
inline double thh_poly_cp(const th_fluid* f, double dT, double dp) {
    const double* c = f->cp_coef;
    if (f->char_kind == 2.0) return f->cp0 + dT * (c[0] + c[1] * dT) + dp * (c[2] + c[3] * dT);
    return f->cp0 + dT * (c[0] + c[1] * dT) +
           dp * ((c[2] + c[3] * dT) + dp * ((c[4] + c[5] * dT) + dp * ((c[6] + c[7] * dT) + dp * (c[8] + c[9] * dT))));
}

// Enthalpy about (pref, tref), without the offset.
inline double thh_poly_h(const th_fluid* f, double dT, double dp) {
    const double* c = f->h_coef;
    const double dT2 = dT * dT;
    const double thermal = dT * (c[0] + dT * (c[1] + dT * c[2]));
    const double first = c[3] + c[4] * dT + c[8] * dT2;
    if (f->char_kind == 2.0) return thermal + dp * (first + dp * (c[5] + dp * c[9]));
    const double second = c[5] + c[6] * dT + c[7] * dT2;
    const double third = c[9] + c[10] * dT + c[11] * dT2;
    const double fourth = c[12] + c[13] * dT + c[14] * dT2;
    return thermal + dp * (first + dp * (second + dp * (third + dp * fourth)));
}

// Dynamic viscosity of the log10 polynomial about (pref_rho, tref_rho).
inline double thh_poly_mu(const th_fluid* f, double dT, double dp) {
    const double* c = f->visc_coef;
    double L;
    if (f->char_kind == 2.0) {
        L = c[2] * dT + c[3] * dT * dT + c[0] * dp;
    } else {
        const double dT2 = dT * dT, dT3 = dT2 * dT;
        const double q0 = c[2] * dT + c[3] * dT2 + c[11] * dT3;
        const double q1 = c[0] + c[1] * dT + c[7] * dT2 + c[12] * dT3;
        const double q2 = c[4] + c[5] * dT + c[6] * dT2 + c[13] * dT3;
        const double q3 = c[8] + c[9] * dT + c[10] * dT2 + c[14] * dT3;
        L = q0 + dp * (q1 + dp * (q2 + dp * q3));
    }
    return f->visc0 * std::exp(L * 2.302585092994046);
}

// Conductivity about (pref_rho, tref_rho).
inline double thh_poly_lambda(const th_fluid* f, double dT, double dp) {
    const double* c = f->cond_coef;
    if (f->char_kind == 2.0) return f->lambda0 + c[0] * dT + c[1] * dT * dT;
    return f->lambda0 + c[0] * dT + c[1] * dT * dT + dp * (c[2] + c[3] * dT + c[7] * dT * dT) +
           dp * dp * (c[4] + c[5] * dT + c[6] * dT * dT) + dp * dp * dp * (c[8] + c[9] * dT + c[10] * dT * dT);
}

// True when the range check has nothing to do at (p, T): every limit inside or already
// reported, and T not below absolute zero.
inline bool thh_range_idle(const th_fluid* f, double p, double T) {
    // Inside every limit (the common case) no flag needs reading.
    if (p >= f->pmin && p <= f->pmax && T >= f->tmin && T <= f->tmax && T >= -273.15) return true;
    return !(T < -273.15) && (f->pmin_reached || !(f->pmin > p)) && (f->pmax_reached || !(p > f->pmax)) &&
           (f->tmin_reached || !(T < f->tmin)) && (f->tmax_reached || !(T > f->tmax));
}

// A liquid whose laws are the built-in polynomials of the liquid alone.
inline bool thh_plain_liquid(const th_fluid* f) { return (f->user_kind | f->cavitation_model | f->tait_kind) == 0; }
