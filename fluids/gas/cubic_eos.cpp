/*
 * Solves a cubic equation of state for gas volume at (p, T) and evaluates its derivatives and
 * departure functions. eos_kind 1 to 4 selects p = r T/(v - b) - a alpha(T)/D(v), with D = v^2 for
 * kind 1, v (v + b) for kinds 2 and 3, and v^2 + 2 b v - b^2 for kind 4. Any other kind is the
 * ideal gas, with zero departures. pn_cubic_volume finds v and keeps the last (p, T, v) in the gas
 * record, unless the process-wide switch is off or the gas is a composition mixture. Several
 * derivatives eliminate a or r through the equation, so the v passed must solve it at the p
 * passed. The sag_ functions look up the record by index.
 */
#include "fluids/gas/cubic_eos.h"

#include <cmath>
#include <limits>

#include "fluids/gas/gas_properties.h"

namespace {

// Process-wide state shared by every gas. gInitialised makes pn_eos_globals_init act only once,
// gCacheOn gates the volume cache, and gSeriesThreshold chooses the Cardano series in
// pn_cubic_volume.
int gInitialised = 0;
int gCacheOn = 1;
double gSeriesThreshold = kPnSeriesThreshold;

constexpr double kSqrt2 = 1.4142135623730951;

bool IsCubic(int kind) { return kind >= 1 && kind <= 4; }

// alpha(T) and its first two derivatives.
struct Alpha {
    double value;
    double first;
    double second;
};

// Kind 2 gives alpha = T^(-1/2), with derivatives -T^(-3/2)/2 and 3 T^(-5/2)/4. Kinds 3 and 4
// share alpha = k^2 with k = 1 + m (1 - sqrt(T/tc)); at T = tc this gives k = 1, alpha = 1 and
// alpha' = -m/tc. Kind 1 and all others have alpha = 1.
Alpha AlphaOf(int kind, const EosParams& e, double T) {
    switch (kind) {
        case 2: {
            const double s = std::sqrt(T);
            return {1.0 / s, -0.5 / (T * s), 0.75 / (T * T * s)};
        }
        case 3:
        case 4: {
            const double c = std::sqrt(T / e.tc);
            const double k = 1.0 + e.m * (1.0 - c);
            return {k * k, -e.m * k / (e.tc * c), e.m * (e.m + k / c) / (2.0 * T * e.tc)};
        }
        default:
            return {1.0, 0.0, 0.0};
    }
}

// D(v) is the attractive term's denominator; DvOf and DbOf give its partial derivatives in v and
// in b. The default branch, kind 4's form, is reached only by cubic callers.
double DOf(int kind, double v, double b) {
    switch (kind) {
        case 1:
            return v * v;
        case 2:
        case 3:
            return v * (v + b);
        default:
            return v * v + 2.0 * b * v - b * b;
    }
}

double DvOf(int kind, double v, double b) {
    switch (kind) {
        case 1:
            return 2.0 * v;
        case 2:
        case 3:
            return 2.0 * v + b;
        default:
            return 2.0 * v + 2.0 * b;
    }
}

double DbOf(int kind, double v, double b) {
    switch (kind) {
        case 1:
            return 0.0;
        case 2:
        case 3:
            return v;
        default:
            return 2.0 * v - 2.0 * b;
    }
}

// The integral of dv'/D(v') from v to infinity.
double IOf(int kind, double v, double b) {
    switch (kind) {
        case 1:
            return 1.0 / v;
        case 2:
        case 3:
            return std::log1p(b / v) / b;
        default:
            return std::log((v + (1.0 + kSqrt2) * b) / (v + (1.0 - kSqrt2) * b)) / (2.0 * kSqrt2 * b);
    }
}

// dp/dv at constant T. pn_eos_dvdp returns its reciprocal, and it is the denominator in the cp
// departure and in dv/dT.
double DpDv(int kind, const EosParams& e, double r, double v, double T) {
    const double d = DOf(kind, v, e.b);
    return -r * T / ((v - e.b) * (v - e.b)) + e.a * AlphaOf(kind, e, T).value * DvOf(kind, v, e.b) / (d * d);
}

double DpDt(int kind, const EosParams& e, double r, double v, double T) {
    return r / (v - e.b) - e.a * AlphaOf(kind, e, T).first / DOf(kind, v, e.b);
}

// u - u_ideal = a (T alpha' - alpha) I(v). This is the integral of T dp/dT - p from infinite
// volume down to v, since T dp/dT - p = a (alpha - T alpha')/D.
double UDeparture(int kind, const EosParams& e, double v, double T) {
    const Alpha al = AlphaOf(kind, e, T);
    return e.a * (T * al.first - al.value) * IOf(kind, v, e.b);
}

// Real cube root keeping the sign.
double Cbrt(double x) { return std::cbrt(x); }

double R(const PnGas* gas) { return *gas->specific_gas_constant; }

// The three composition-mixture types never read or write the volume cache.
bool NeverCached(const PnGas* gas) {
    return gas->type == kPnCompositionMixture || gas->type == kPnSimpleCompositionMixture ||
           gas->type == kPnFittedCompositionMixture;
}

}  // namespace

// Acts only on the first call of either this function or sag_disable_volume_cache_, which also
// sets gInitialised. A cache disabled before or after this call therefore stays disabled.
void pn_eos_globals_init() {
    if (gInitialised) return;
    gInitialised = 1;
    gCacheOn = 1;
    gSeriesThreshold = kPnSeriesThreshold;
}

void sag_disable_volume_cache_() {
    gInitialised = 1;
    gCacheOn = 0;
}

int pn_volume_cache_enabled() { return gCacheOn; }

// A cache hit needs p and T exactly equal to the last stored call for this gas record. Any other
// pair is solved again and overwrites the entry.
void pn_cubic_volume(double* v, double* p, double* T, PnGas* gas) {
    const bool cached = gCacheOn && !NeverCached(gas);
    if (cached && *p == gas->last_p && *T == gas->last_t) {
        *v = gas->last_v;
        return;
    }
    const int kind = gas->eos_kind;
    const double r = R(gas);
    // t = r T/p is the ideal-gas volume. Non-cubic kinds return it as it is; cubic kinds use it in
    // the coefficients.
    const double t = r * *T / *p;
    double root;
    if (!IsCubic(kind)) {
        root = t;
    } else {
        const EosParams& e = *gas->eos_params;
        const double a = e.a;
        const double b = e.b;
        const double A = a * AlphaOf(kind, e, *T).value / *p;
        double c2, c1, c0;
        // Coefficients of v^3 + c2 v^2 + c1 v + c0 = 0, from clearing denominators in the equation
        // and dividing by p. Kind 1 uses a directly, since its alpha is 1; the other kinds use A =
        // a alpha/p.
        if (kind == 1) {
            c2 = -(b + t);
            c1 = a / *p;
            c0 = -a * b / *p;
        } else if (kind == 4) {
            c2 = b - t;
            c1 = A - 3.0 * b * b - 2.0 * b * t;
            c0 = b * b * b + b * b * t - A * b;
        } else {
            c2 = -t;
            c1 = A - b * t - b * b;
            c0 = -A * b;
        }
        // Substituting v = y + s with s = -c2/3 gives y^3 + P y + Q = 0. The sign of D = Q^2 + 4
        // P^3/27 separates one real root (D >= 0) from three real roots (D < 0).
        const double s = -c2 / 3.0;
        const double P = c1 - c2 * c2 / 3.0;
        const double Q = 2.0 * c2 * c2 * c2 / 27.0 - c2 * c1 / 3.0 + c0;
        const double D = Q * Q + 4.0 * P * P * P / 27.0;
        if (!std::isfinite(D)) {
            // Nothing to solve: no root, and no key that a later call could match.
            *v = std::numeric_limits<double>::quiet_NaN();
            return;
        }
        if (D >= 0.0) {
            // When Q is 0, u is infinite or NaN, so the test fails and the direct Cardano formula
            // is used.
            const double u = (4.0 * P * P * P / 27.0) / (Q * Q);
            if (std::fabs(u) < gSeriesThreshold) {
                // The two Cardano terms nearly cancel here: their series keeps the digits.
                const double F = Cbrt(u / 4.0);
                root = s - Cbrt(Q) * (1.0 - F + u * ((F + 1.0) / 12.0 - u / 36.0));
            } else {
                const double sd = std::sqrt(D);
                root = s + Cbrt((sd - Q) / 2.0) + Cbrt((-Q - sd) / 2.0);
            }
        } else {
            // Three real roots y = 2 mm cos((theta + 2 pi k)/3), with mm = sqrt(-P/3) and theta =
            // acos(w); the largest is kept. Rounding can push w past plus or minus 1, where acos
            // is undefined, so the limits are used instead. w = 1 gives theta = 0 and largest root
            // 2 mm. w = -1 gives theta = pi, cosines 1/2, -1 and 1/2, and so mm.
            const double mm = std::sqrt(-P / 3.0);
            const double w = 3.0 * Q / (2.0 * P * mm);
            if (w >= 1.0) {
                root = s + 2.0 * mm;
            } else if (w <= -1.0) {
                root = s + mm;
            } else {
                const double theta = std::acos(w);
                const double pi = 3.141592653589793;
                const double r1 = s + 2.0 * mm * std::cos((theta + 2.0 * pi) / 3.0);
                const double r2 = s + 2.0 * mm * std::cos((theta + 4.0 * pi) / 3.0);
                const double r3 = s + 2.0 * mm * std::cos((theta + 6.0 * pi) / 3.0);
                root = std::fmax(r1, std::fmax(r2, r3));
            }
        }
    }
    *v = root;
    // Stored only after a finite D. For non-cubic kinds the stored value is r T/p.
    if (cached) {
        gas->last_p = *p;
        gas->last_t = *T;
        gas->last_v = root;
    }
}

double pn_eos_dvdp(double* v, double* p, double* T, PnGas* gas) {
    if (!IsCubic(gas->eos_kind)) return -*v / *p;
    return 1.0 / DpDv(gas->eos_kind, *gas->eos_params, R(gas), *v, *T);
}

double pn_eos_dpdt(double* v, double* p, double* T, PnGas* gas) {
    if (!IsCubic(gas->eos_kind)) return *p / *T;
    return DpDt(gas->eos_kind, *gas->eos_params, R(gas), *v, *T);
}

// Kind 1 eliminates r T through (p + a/v^2)(v - b) = r T and uses the given p. The other cubic
// kinds take -(dp/dT)/(dp/dv) from v and T alone.
double pn_eos_dvdt(double* v, double* p, double* T, PnGas* gas) {
    const int kind = gas->eos_kind;
    if (!IsCubic(kind)) return *v / *T;
    const EosParams& e = *gas->eos_params;
    const double r = R(gas);
    if (kind == 1) {
        const double vv = *v;
        return r / (*p + e.a / (vv * vv) - 2.0 * e.a * (vv - e.b) / (vv * vv * vv));
    }
    return -DpDt(kind, e, r, *v, *T) / DpDv(kind, e, r, *v, *T);
}

double pn_eos_u_departure(double* v, double*, double* T, PnGas* gas) {
    if (!IsCubic(gas->eos_kind)) return 0.0;
    return UDeparture(gas->eos_kind, *gas->eos_params, *v, *T);
}

// h - h_ideal is the u departure plus p v - r T. Here p v - r T is written from the equation as r
// T b/(v - b) - a alpha v/D, so the p argument is not read.
double pn_eos_h_departure(double* v, double*, double* T, PnGas* gas) {
    const int kind = gas->eos_kind;
    if (!IsCubic(kind)) return 0.0;
    const EosParams& e = *gas->eos_params;
    const double vv = *v;
    return UDeparture(kind, e, vv, *T) + R(gas) * *T * e.b / (vv - e.b) -
           e.a * AlphaOf(kind, e, *T).value * vv / DOf(kind, vv, e.b);
}

double pn_eos_cp_departure(double* v, double*, double* T, PnGas* gas) {
    const int kind = gas->eos_kind;
    if (!IsCubic(kind)) return 0.0;
    const EosParams& e = *gas->eos_params;
    const double r = R(gas);
    const double cv = e.a * *T * AlphaOf(kind, e, *T).second * IOf(kind, *v, e.b);
    const double dpdt = DpDt(kind, e, r, *v, *T);
    return cv - r - *T * dpdt * dpdt / DpDv(kind, e, r, *v, *T);
}

double pn_eos_s_departure(double* v, double*, double* T, PnGas* gas) {
    const int kind = gas->eos_kind;
    if (!IsCubic(kind)) return 0.0;
    const EosParams& e = *gas->eos_params;
    const double r = R(gas);
    const double vv = *v;
    const Alpha al = AlphaOf(kind, e, *T);
    const double p_eos = r * *T / (vv - e.b) - e.a * al.value / DOf(kind, vv, e.b);
    return r * std::log((vv - e.b) * p_eos / (r * *T)) + e.a * al.first * IOf(kind, vv, e.b);
}

// Z comes from the values passed, without evaluating the equation. An ideal gas with v = r T/p
// gives 1.
double sag_gas_z_(double* v, double* p, double* T, int* index) {
    PnGas* gas = sag_gas_record(index);
    return *p * *v / (R(gas) * *T);
}

// Kind 0 uses c = sqrt(gamma r T). Other kinds use c^2 = -gamma v^2/(dv/dp)_T, with dv/dp taken
// from sag_gas_dvdp_ at p and T.
double pn_sound_speed_v(double* v, double* p, double* T, int* index) {
    const double gamma = sag_gas_gamma_(p, T, index);
    PnGas* gas = sag_gas_record(index);
    if (gas->eos_kind == 0) return std::sqrt(gamma * R(gas) * *T);
    return std::sqrt(-gamma * *v * *v / sag_gas_dvdp_(p, T, index));
}

// dv/da at fixed p and T is -(dp/da)/(dp/dv), with a alpha replaced through the equation by its
// value at (v, p, T). For kind 1, a = v^2 (r T/(v - b) - p) turns 2a/v^3 into 2 (r T - p (v -
// b))/(v (v - b)). Multiplying through by v^2 (v - b)^2 then gives the returned expression.
double sag_eos_dv_da_(double* v, double* p, double* T, int* index) {
    PnGas* gas = sag_gas_record(index);
    const int kind = gas->eos_kind;
    if (!IsCubic(kind)) return 0.0;
    const EosParams& e = *gas->eos_params;
    const double r = R(gas), vv = *v, b = e.b, pp = *p, t = *T;
    const double g = AlphaOf(kind, e, t).value;
    const double vb = vv - b;
    switch (kind) {
        case 1:
            return vb * vb / (2.0 * vv * vb * (r * t - pp * vb) - r * t * vv * vv);
        case 2:
        case 3:
            return g * vb * vb / ((2.0 * vv + b) * (vb * r * t - pp * vb * vb) - (vv + b) * r * t * vv);
        default:
            return g * vb * vb / (2.0 * (vv + b) * (vb * r * t - pp * vb * vb) -
                                  r * t * (vv + (1.0 - kSqrt2) * b) * (vv + (1.0 + kSqrt2) * b));
    }
}

// dv/db equals -dv/da times K, where K = (dp/db) D/alpha with a alpha/D again taken from the
// equation. Kind 2 writes 1/alpha as sqrt(T).
double sag_eos_dv_db_(double* v, double* p, double* T, int* index) {
    PnGas* gas = sag_gas_record(index);
    const int kind = gas->eos_kind;
    if (!IsCubic(kind)) return 0.0;
    const EosParams& e = *gas->eos_params;
    const double r = R(gas), vv = *v, b = e.b, pp = *p, t = *T, a = e.a;
    const double vb = vv - b;
    if (kind == 1) {
        const double q = pp + a / (vv * vv);
        const double top = vv * vv * vv * q * q;
        return top / (top - 2.0 * r * a * t);
    }
    const double g = AlphaOf(kind, e, t).value;
    double K;
    if (kind == 2)
        K = vv * std::sqrt(t) * (2.0 * r * t * vv / (vb * vb) - pp);
    else if (kind == 3)
        K = (vv / g) * (2.0 * r * t * vv / (vb * vb) - pp);
    else
        K = ((vv * vv + 2.0 * b * vv - b * b) * r * t / (vb * vb) + 2.0 * vb * (r * t / vb - pp)) / g;
    return -sag_eos_dv_da_(v, p, T, index) * K;
}

// dv/dr at fixed p and T is (T/(v - b))/(-dp/dv), with r T eliminated through the equation. For
// kind 1 this leaves T v^3/(p v^3 - a (v - 2b)).
double sag_eos_dv_dr_(double* v, double* p, double* T, int* index) {
    PnGas* gas = sag_gas_record(index);
    const int kind = gas->eos_kind;
    const double t = *T, pp = *p;
    if (!IsCubic(kind)) return t / pp;
    const EosParams& e = *gas->eos_params;
    const double vv = *v, b = e.b, a = e.a;
    switch (kind) {
        case 1:
            return t * vv * vv * vv / (pp * vv * vv * vv - (vv - 2.0 * b) * a);
        case 2:
        case 3: {
            const double E = vv * (vv + b);
            const double ga = kind == 2 ? a / std::sqrt(t) : AlphaOf(kind, e, t).value * a;
            return t * E * E / (E * E * pp - (vv * vv - 2.0 * b * vv - b * b) * ga);
        }
        default: {
            const double G = vv + (1.0 - kSqrt2) * b;
            const double H = vv + (1.0 + kSqrt2) * b;
            const double g = AlphaOf(kind, e, t).value;
            return t * G * G * H * H / (G * G * H * H * pp - (vv * vv - 2.0 * b * vv - b * b) * g * a);
        }
    }
}

// For cubic kinds other than 3, T b/(v - b) is the r-derivative at fixed v and T of the r T b/(v -
// b) term in pn_eos_h_departure. Kind 3 uses its own expression in alpha, p and v.
double sag_eos_dhr_dr_(double* v, double* p, double* T, int* index) {
    PnGas* gas = sag_gas_record(index);
    const int kind = gas->eos_kind;
    if (!IsCubic(kind)) return 0.0;
    const EosParams& e = *gas->eos_params;
    const double t = *T, vv = *v;
    if (kind == 3) {
        const double r = R(gas);
        return AlphaOf(kind, e, t).value * e.a / ((vv + e.b) * r) + (*p * vv / (r * t) - 1.0) * t;
    }
    return t * e.b / (vv - e.b);
}

// The a-derivative of pn_eos_h_departure at fixed v and T. Each term with a is linear in a, so
// this is those terms divided by a.
double sag_eos_dhr_da_(double* v, double*, double* T, int* index) {
    PnGas* gas = sag_gas_record(index);
    const int kind = gas->eos_kind;
    if (!IsCubic(kind)) return 0.0;
    const EosParams& e = *gas->eos_params;
    const Alpha al = AlphaOf(kind, e, *T);
    return (*T * al.first - al.value) * IOf(kind, *v, e.b) - al.value * *v / DOf(kind, *v, e.b);
}

double sag_eos_dhr_db_(double* v, double*, double* T, int* index) {
    PnGas* gas = sag_gas_record(index);
    const int kind = gas->eos_kind;
    if (!IsCubic(kind)) return 0.0;
    const EosParams& e = *gas->eos_params;
    const double vv = *v, b = e.b, t = *T;
    const Alpha al = AlphaOf(kind, e, t);
    const double d = DOf(kind, vv, b);
    double dIdb;
    if (kind == 1)
        dIdb = 0.0;
    else if (kind == 4)
        dIdb = vv / (b * d) - IOf(kind, vv, b) / b;
    else
        dIdb = (1.0 / (vv + b) - std::log1p(b / vv) / b) / b;
    return e.a * (t * al.first - al.value) * dIdb + R(gas) * t * vv / ((vv - b) * (vv - b)) +
           e.a * al.value * vv * DbOf(kind, vv, b) / (d * d);
}
