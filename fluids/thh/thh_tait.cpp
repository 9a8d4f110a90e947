// The Tait family: rho = rho0 (1 - alpha T_K) / D with D = 1 - c ln(1 + dp/B(T_K)),
// dp = p - pref_rho, and the properties that follow from it. The pressure integrals are
// closed forms of that density law, taken from pref_rho (where D = 1).
#include <cmath>

#include "fluids/thh/thh_laws.h"

namespace {

// Quantities shared by every Tait law at one (p, T), computed once by State so that density and
// its derivatives reuse the same logarithm.
struct TaitState {
    double TK;     // absolute temperature
    double dp;     // p - pref_rho
    double B;      // B(T_K)
    double dB;     // dB/dT
    double d2B;    // d2B/dT2
    double g;      // 1 - alpha T_K
    double u;      // ln(1 + dp/B)
    double D;      // 1 - c u
};

// For tait_kind below 2, B is b[0] alone and dB, d2B stay zero from value-initialisation; from
// kind 2 on, the Horner form adds b1 TK + b2 TK^2 + b3 TK^3. Example: b = {1e8, 0, 0, 0} gives B =
// 1e8 at any T, so dp = 1e7 gives u = ln 1.1, about 0.0953.
TaitState State(const th_fluid* f, double p, double T) {
    TaitState s{};
    s.TK = T + kThhKelvin;
    s.dp = p - f->pref_rho;
    const double* b = f->tait_b;
    s.B = b[0];
    if (f->tait_kind >= 2) {
        s.B += ((b[3] * s.TK + b[2]) * s.TK + b[1]) * s.TK;
        s.dB = (3 * b[3] * s.TK + 2 * b[2]) * s.TK + b[1];
        s.d2B = 6 * b[3] * s.TK + 2 * b[2];
    }
    s.g = 1 - f->tait_alpha * s.TK;
    // log1p keeps u accurate near pref_rho, where dp/B is tiny; a pressure at or below pref_rho -
    // B has no finite u.
    s.u = std::log1p(s.dp / s.B);
    s.D = 1 - f->tait_c * s.u;
    return s;
}

double Rho(const th_fluid* f, const TaitState& s) { return f->tait_rho0 * s.g / s.D; }

// Follows from dD/dp = -c/(B + dp), so drho/dp = rho0 g c / ((B + dp) D^2).
double DrhoDp(const th_fluid* f, const TaitState& s) {
    return f->tait_rho0 * s.g * f->tait_c / ((s.B + s.dp) * s.D * s.D);
}

double DrhoDT(const th_fluid* f, const TaitState& s) {
    // The first term comes from g and the second from D through B(T); the second is zero whenever
    // dB is zero.
    if (f->tait_alpha == 0 && f->tait_kind == 1) return 0.0;
    return -f->tait_rho0 * f->tait_alpha / s.D -
           f->tait_rho0 * s.g * f->tait_c * s.dp * s.dB / (s.B * (s.B + s.dp) * s.D * s.D);
}

// The integral from pref_rho to p of v dp (V), and its first and second derivatives in T.
struct VolumeIntegral {
    double V, dV, d2V;
};

// V = F G, where F is the integral of D from pref_rho and G = 1/(rho0 g) does not depend on p. The
// T derivatives follow by the product rule, with F depending on T only through B.
VolumeIntegral Integral(const th_fluid* f, const TaitState& s) {
    const double c = f->tait_c;
    const double F = s.dp * (1 + c) - c * (s.B + s.dp) * s.u;
    const double r = s.dp / s.B;
    const double dF = -c * s.dB * (s.u - r);
    const double d2F = -c * (s.d2B * (s.u - r) + s.dB * s.dB * s.dp * s.dp / (s.B * s.B * (s.B + s.dp)));
    const double G = 1 / (f->tait_rho0 * s.g);
    const double dG = f->tait_alpha / (f->tait_rho0 * s.g * s.g);
    const double d2G = 2 * f->tait_alpha * f->tait_alpha / (f->tait_rho0 * s.g * s.g * s.g);
    return {F * G, dF * G + F * dG, d2F * G + 2 * dF * dG + F * d2G};
}

// The integral from pref_cp to p of what pick takes from the volume integral at T.
template <class Pick>
double FromPrefCp(const th_fluid* f, double p, double T, Pick pick) {
    double value = pick(Integral(f, State(f, p, T)), T + kThhKelvin);
    // When pref_cp equals pref_rho, the lower integral is zero (dp = 0 makes u, F, dF and d2F
    // zero), so it is skipped.
    if (f->pref_cp != f->pref_rho) value -= pick(Integral(f, State(f, f->pref_cp, T)), T + kThhKelvin);
    return value;
}

// Under cp_law 1 the quadratic w in T - tref_cp is cp itself. Otherwise w acts as the sound speed
// at pref_cp, and cp follows from drho/dp at constant T minus 1/w^2 = TK (drho/dT)^2 / (rho^2 cp).
double ReferenceCp(ThhNode* node, double T) {
    const th_fluid* f = node->fluid;
    const double dT = T - f->tref_cp;
    const double* c = f->tait_cp;
    const double w = c[0] + c[1] * dT + c[2] * dT * dT;
    if (f->cp_law == 1) return w;
    const TaitState s = State(f, f->pref_cp, T);
    const double rho = Rho(f, s), drdT = DrhoDT(f, s);
    return s.TK * drdT * drdT / (rho * rho * (DrhoDp(f, s) - 1 / (w * w)));
}

}  // namespace

double tfrhotait(ThhNode* node) { return Rho(node->fluid, State(node->fluid, *node->p, *node->T)); }

double tfvstait(ThhNode* node) { return 1.0 / tfrhotait(node); }

double tfbulktait(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const TaitState s = State(f, *node->p, *node->T);
    // Bulk modulus rho / (drho/dp), which reduces to D (B + dp) / c.
    return s.D * (s.B + s.dp) / f->tait_c;
}

double tfdrhodptait(ThhNode* node) { return DrhoDp(node->fluid, State(node->fluid, *node->p, *node->T)); }

double tfdrhodttait(ThhNode* node) { return DrhoDT(node->fluid, State(node->fluid, *node->p, *node->T)); }

double tfd2rhodt2tait(ThhNode* node) {
    const th_fluid* f = node->fluid;
    // Kind 1 has D independent of T and g linear in TK, so the second derivative is zero even with
    // alpha non-zero.
    if (f->tait_kind == 1) return 0.0;
    const TaitState s = State(f, *node->p, *node->T);
    const double c = f->tait_c;
    // u' and u'' of u = ln(1 + dp/B), then D' = -c u', D'' = -c u''.
    const double q = s.B * s.B + s.B * s.dp;
    const double du = -s.dp * s.dB / q;
    const double d2u = -s.dp * (s.d2B * q - s.dB * (2 * s.B * s.dB + s.dB * s.dp)) / (q * q);
    const double dD = -c * du, d2D = -c * d2u;
    const double dg = -f->tait_alpha;
    // The quotient rule applied twice to rho0 g / D, with g'' = 0.
    return f->tait_rho0 * (-s.g * d2D / (s.D * s.D) - 2 * (dg * s.D - s.g * dD) * dD / (s.D * s.D * s.D));
}

double tfcppresscorrtait(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const double TK = *node->T + kThhKelvin;
    // cp rises by -TK times the integral of d2v/dT2 over pressure from pref_cp to p.
    return -TK * FromPrefCp(f, *node->p, *node->T, [](const VolumeIntegral& v, double) { return v.d2V; });
}

double tfcptait(ThhNode* node) {
    const th_fluid* f = node->fluid;
    double cp = ReferenceCp(node, *node->T);
    // With alpha zero and B constant the volume does not vary with T, so the correction is zero
    // and is skipped.
    if (!(f->tait_alpha == 0 && f->tait_kind < 2)) cp += tfcppresscorrtait(node);
    return cp;
}

double tfalphatait(ThhNode* node) {
    const th_fluid* f = node->fluid;
    if (f->tait_alpha == 0 && f->tait_kind < 2) return f->tait_alpha;
    const TaitState s = State(f, *node->p, *node->T);
    return -DrhoDT(f, s) / Rho(f, s);
}

double tfgammatait(ThhNode* node) {
    const th_fluid* f = node->fluid;
    // cp/cv written as 1 / (1 - TK (drho/dT)^2 / (cp rho^2 drho/dp)); it is exactly 1 when the
    // volume does not depend on T.
    if (f->tait_alpha == 0 && f->tait_kind < 2) return 1.0;
    const TaitState s = State(f, *node->p, *node->T);
    const double rho = Rho(f, s), drdT = DrhoDT(f, s);
    return 1 / (1 - s.TK * drdT * drdT / (tfcptait(node) * rho * rho * DrhoDp(f, s)));
}

double tfhtait(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const double T = *node->T, T0 = f->tref_cp;
    double thermal;
    // Thermal part at pref_cp: the exact integral of the quadratic for law 1, otherwise Simpson's
    // rule on [tref_cp, T]. Example: T0 = 20 and T = 40 give Tm = 30, weights 1/3, 4/3, 1/3 and a
    // half-width of 10.
    if (f->cp_law == 1) {
        const double dT = T - T0;
        const double* c = f->tait_cp;
        thermal = dT * (c[0] + dT * (c[1] / 2 + dT * c[2] / 3));
    } else {
        const double Tm = (T + T0) / 2;
        thermal = (ReferenceCp(node, T0) / 3 + 4 * ReferenceCp(node, Tm) / 3 + ReferenceCp(node, T) / 3) * (T - T0) / 2;
    }
    // Pressure part from pref_cp to p: the integral of v - TK dv/dT.
    return thermal +
           FromPrefCp(f, *node->p, T, [](const VolumeIntegral& v, double TK) { return v.V - TK * v.dV; });
}

double tfstait(ThhNode* node) {
    const th_fluid* f = node->fluid;
    const double T = *node->T, T0 = f->tref_cp;
    const double TK = T + kThhKelvin, TK0 = T0 + kThhKelvin;
    double thermal;
    if (f->cp_law == 1) {
        const double* c = f->tait_cp;
        // Law 1 integrates cp/TK exactly with cp quadratic in T - T0; otherwise Simpson's rule is
        // applied to cp/TK, again with midpoint Tm.
        thermal = (T - T0) * (c[2] * (T - T0) / 2 + c[1] - TK0 * c[2]) +
                  (TK0 * TK0 * c[2] + c[0] - c[1] * TK0) * std::log(TK / TK0);
    } else {
        const double Tm = (T + T0) / 2;
        thermal = (ReferenceCp(node, T0) / TK0 / 3 + 4 * ReferenceCp(node, Tm) / (Tm + kThhKelvin) / 3 +
                   ReferenceCp(node, T) / TK / 3) *
                  (T - T0) / 2;
    }
    // Pressure part of entropy: minus the integral of dv/dT from pref_cp to p.
    return thermal - FromPrefCp(f, *node->p, T, [](const VolumeIntegral& v, double) { return v.dV; });
}
