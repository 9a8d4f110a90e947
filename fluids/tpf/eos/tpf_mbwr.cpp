// The 32-term modified Benedict-Webb-Rubin equation in the numbering of Younglove and
// McLinden: p [bar] = sum a_n rho^n + F sum g_k rho^(2k+1), F = exp(-gamma rho^2)/T^2, with rho
// in mol/dm3, and its residual Helmholtz energy A^r = sum a_n rho^(n-1)/(n-1) + sum g_k/T^2 J_k
// in closed form; the solvers iterate in density at fixed temperature functions.
#include <cmath>

#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// a_1..a_9 and g_1..g_6 with their first and second temperature derivatives.
struct Coefficients {
    // Row n holds a_n, its first and its second temperature derivative; row 0 is never set and
    // stays zero, so n keeps the 1-based numbering of the equation. The same layout holds for g.
    double a[10][3];  // [n][derivative]
    double g[7][3];
};

// Copies the 32 constants into a 1-based array so b[i] matches b_i, then builds each a_n and g_k
// as a sum of b's times T, sqrt(T), 1, 1/T, 1/T^2 ..., with both temperature derivatives written
// out term by term.
Coefficients TemperatureCoefficients(const TpfMbwrCoefficients* c, double T) {
    double b[33];  // b[1] .. b[32]
    b[0] = 0.0;
    for (int i = 0; i < 32; ++i) b[i + 1] = c->b[i];
    // Reciprocal powers are shared by all terms. For example, b2*sqrt(T) gives b2/(2 sqrt T) as
    // first derivative and -b2/(4 sqrt(T) T) as second.
    const double i1 = 1.0 / T, i2 = i1 * i1, i3 = i2 * i1, i4 = i2 * i2, sq = std::sqrt(T);
    Coefficients k{};
    auto set = [](double* x, double v, double d1, double d2) {
        x[0] = v;
        x[1] = d1;
        x[2] = d2;
    };
    set(k.a[1], c->gas_constant / 100.0 * T, c->gas_constant / 100.0, 0.0);
    set(k.a[2], b[1] * T + b[2] * sq + b[3] + b[4] * i1 + b[5] * i2,
        b[1] + b[2] / (2.0 * sq) - b[4] * i2 - 2.0 * b[5] * i3, -b[2] / (4.0 * sq * T) + 2.0 * b[4] * i3 + 6.0 * b[5] * i4);
    set(k.a[3], b[6] * T + b[7] + b[8] * i1 + b[9] * i2, b[6] - b[8] * i2 - 2.0 * b[9] * i3,
        2.0 * b[8] * i3 + 6.0 * b[9] * i4);
    set(k.a[4], b[10] * T + b[11] + b[12] * i1, b[10] - b[12] * i2, 2.0 * b[12] * i3);
    set(k.a[5], b[13], 0.0, 0.0);
    set(k.a[6], b[14] * i1 + b[15] * i2, -b[14] * i2 - 2.0 * b[15] * i3, 2.0 * b[14] * i3 + 6.0 * b[15] * i4);
    set(k.a[7], b[16] * i1, -b[16] * i2, 2.0 * b[16] * i3);
    set(k.a[8], b[17] * i1 + b[18] * i2, -b[17] * i2 - 2.0 * b[18] * i3, 2.0 * b[17] * i3 + 6.0 * b[18] * i4);
    set(k.a[9], b[19] * i2, -2.0 * b[19] * i3, 6.0 * b[19] * i4);
    set(k.g[1], b[20] + b[21] * i1, -b[21] * i2, 2.0 * b[21] * i3);
    set(k.g[2], b[22] + b[23] * i2, -2.0 * b[23] * i3, 6.0 * b[23] * i4);
    set(k.g[3], b[24] + b[25] * i1, -b[25] * i2, 2.0 * b[25] * i3);
    set(k.g[4], b[26] + b[27] * i2, -2.0 * b[27] * i3, 6.0 * b[27] * i4);
    set(k.g[5], b[28] + b[29] * i1, -b[29] * i2, 2.0 * b[29] * i3);
    set(k.g[6], b[30] + b[31] * i1 + b[32] * i2, -b[31] * i2 - 2.0 * b[32] * i3, 2.0 * b[31] * i3 + 6.0 * b[32] * i4);
    return k;
}

// minus_gamma is stored as -1/row[8]^2, so this gives the positive gamma that the integrals and
// derivatives expect.
double Gamma(const TpfMbwrCoefficients* c) { return -c->minus_gamma; }

// J_1 .. J_6 = integral from 0 to rho of x^(2k-1) exp(-gamma x^2) dx.
void Integrals(double rho, double gamma, double E, double* J) {
    // E must be exp(-gamma rho^2). J_1 is the closed form, and gamma must be nonzero.
    J[1] = (1.0 - E) / (2.0 * gamma);
    double rho2k = 1.0;
    for (int k = 1; k < 6; ++k) {
        rho2k *= rho * rho;
        // Integration by parts gives J_{k+1} = (k J_k - rho^(2k) E/2) / gamma; rho2k holds
        // rho^(2k) at step k.
        J[k + 1] = (k * J[k] - rho2k * E / 2.0) / gamma;
    }
}

// A^r [dm3 bar/mol] (derivative 0) or its first or second temperature derivative.
double ResidualA(const TpfMbwrCoefficients* c, double rho, double T, int derivative) {
    // A^r is the integral of (p - a1 rho)/rho^2 over density. J does not depend on T, so each
    // temperature derivative only acts on the coefficients. derivative must be 0, 1 or 2, since it
    // indexes the coefficient columns.
    const Coefficients k = TemperatureCoefficients(c, T);
    const double gamma = Gamma(c), E = std::exp(c->minus_gamma * rho * rho);
    double J[7];
    Integrals(rho, gamma, E, J);
    double sum = 0.0, power = 1.0;
    // Starts at n = 2 because a1 rho is the ideal-gas term; a_n rho^n / rho^2 integrates to a_n
    // rho^(n-1)/(n-1), and power holds rho^(n-1).
    for (int n = 2; n <= 9; ++n) {
        power *= rho;
        sum += k.a[n][derivative] * power / (n - 1);
    }
    const double i1 = 1.0 / T, i2 = i1 * i1;
    for (int j = 1; j <= 6; ++j) {
        const double* g = k.g[j];
        double G = g[0] * i2;  // g/T^2 and its derivatives
        // Product rule on g(T) T^-2: first derivative g' T^-2 - 2 g T^-3, second g'' T^-2 - 4 g'
        // T^-3 + 6 g T^-4.
        if (derivative == 1) G = g[1] * i2 - 2.0 * g[0] * i2 * i1;
        if (derivative == 2) G = g[2] * i2 - 4.0 * g[1] * i2 * i1 + 6.0 * g[0] * i2 * i2;
        sum += G * J[j];
    }
    return sum;
}

// Turns a molar value in dm3 bar/mol into one per unit mass: 1 dm3 bar is 100 J, and dividing by
// the molar mass gives the factor 1e5/M.
double PerMass(const TpfMbwrCoefficients* c) { return 1e5 / c->molar_mass; }

// dp/drho [bar dm3/mol] and d2p/drho2 at fixed temperature terms.
double DpDrho(const TpfMbwrTemperatureTerms* t, double rho, double F, double gamma) {
    const double a[10] = {0, t->a1, t->a2, t->a3, t->a4, t->a5, t->a6, t->a7, t->a8, t->a9};
    const double g[7] = {0, t->g1, t->g2, t->g3, t->g4, t->g5, t->g6};
    double sum = 0.0, power = 1.0;  // rho^(n-1)
    for (int n = 1; n <= 9; ++n) {
        sum += n * a[n] * power;
        power *= rho;
    }
    const double r2 = rho * rho;
    double r2k = 1.0;
    for (int k = 1; k <= 6; ++k) {
        r2k *= r2;
        sum += F * g[k] * r2k * ((2 * k + 1) - 2.0 * gamma * r2);
    }
    return sum;
}

// The second derivative of rho^m exp(-gamma rho^2) is exp(...) rho^(m-2) (m(m-1) - 2 gamma (2m+1)
// rho^2 + 4 gamma^2 rho^4). The a1 rho term drops out, so the polynomial starts at n = 2.
double D2pDrho2(const TpfMbwrTemperatureTerms* t, double rho, double F, double gamma) {
    const double a[10] = {0, t->a1, t->a2, t->a3, t->a4, t->a5, t->a6, t->a7, t->a8, t->a9};
    const double g[7] = {0, t->g1, t->g2, t->g3, t->g4, t->g5, t->g6};
    double sum = 0.0, power = 1.0;  // rho^(n-2)
    for (int n = 2; n <= 9; ++n) {
        sum += n * (n - 1) * a[n] * power;
        power *= rho;
    }
    const double r2 = rho * rho;
    // For k = 1, m = 3, so rho^(m-2) starts at rho and grows by rho^2 per k.
    double rm2 = rho;  // rho^(m-2) with m = 2k+1
    for (int k = 1; k <= 6; ++k) {
        const double m = 2 * k + 1;
        sum += F * g[k] * rm2 * (m * (m - 1.0) - 2.0 * gamma * (2.0 * m + 1.0) * r2 + 4.0 * gamma * gamma * r2 * r2);
        rm2 *= r2;
    }
    return sum;
}

// Keeps only the values (column 0) and drops the temperature derivatives, which the
// fixed-temperature functions do not need.
TpfMbwrTemperatureTerms TermsOf(const Coefficients& k) {
    TpfMbwrTemperatureTerms t;
    t.g1 = k.g[1][0];
    t.g2 = k.g[2][0];
    t.g3 = k.g[3][0];
    t.g4 = k.g[4][0];
    t.g5 = k.g[5][0];
    t.g6 = k.g[6][0];
    t.a9 = k.a[9][0];
    t.a8 = k.a[8][0];
    t.a7 = k.a[7][0];
    t.a6 = k.a[6][0];
    t.a5 = k.a[5][0];
    t.a4 = k.a[4][0];
    t.a3 = k.a[3][0];
    t.a2 = k.a[2][0];
    t.a1 = k.a[1][0];
    return t;
}

// The critical state above the saturation line.
void CriticalVolumes(const PureSaturationCurves* s, double* v_vapor, double* v_liquid) {
    *v_vapor = 1.0 / s->rho_crit;
    *v_liquid = -1.0;
}

// Density Newton of the fluid's model at T with the second-order correction of the pressure
// step; returns rho_m and counts the steps.
double SolveDensity(const TpfMbwrCoefficients* c, double p, double T, double rho_m, int* steps) {
    // The temperature terms are computed once and reused in every step, because T is fixed. The
    // loop runs at most 51 steps.
    const TpfMbwrTemperatureTerms t = tpf_mbwr_temperature_terms(c, T);
    const double M = c->molar_mass, gamma = Gamma(c), iT2 = 1.0 / (T * T);
    int n = 0;
    while (n < 51) {
        ++n;
        // rho is the molar density in mol/dm3 that the equation uses, and rho_m / M converts to
        // it.
        const double rho = rho_m / M, F = std::exp(c->minus_gamma * rho * rho) * iT2;
        const double pv = tpf_mbwr_terms_dpdv(&t, rho, F, M, gamma);
        const double pvv = tpf_mbwr_terms_d2pdv2(&t, rho, F, M, gamma);
        double dp = p - tpf_mbwr_terms_pressure(&t, rho, F);
        // K measures how much the curvature of p(v) changes the Newton step. dp is replaced by the
        // root y = dp(1 - sqrt(1-2K))/K of (K/2dp) y^2 - y + dp = 0; for small K, y is about dp(1
        // + K/2).
        const double K = -(pvv + 2.0 * rho_m * pv) * dp / (pv * pv);
        // The correction is used only for K below -0.0005, where the root's argument exceeds 1.
        // Otherwise the plain Newton pressure step stays.
        if (1.0 - 2.0 * K > 1.001) dp = dp * (1.0 - std::sqrt(1.0 - 2.0 * K)) / K;
        // The relative density step: d(rho)/rho = -dv/v = -dp rho_m / (dp/dv).
        const double s = -dp * rho_m / pv;
        // Out-of-range steps are clamped. For example, s = -2 cuts the density to 5 %, and s = 3
        // only doubles it. Convergence (|s| < 1e-14) is tested only on an unclamped step.
        if (s < -0.95) {
            rho_m *= 0.05;
        } else if (s > 1.0) {
            rho_m *= 2.0;
        } else {
            rho_m *= 1.0 + s;
            if (std::fabs(s) < 1e-14) break;
        }
    }
    // n counts the final step too, so 51 means the limit was reached.
    if (steps != nullptr) *steps = n;
    return rho_m;
}

// Liquid start where T lies below the saturation temperature at p (below the critical pressure)
// or below the critical temperature (above it).
double StartDensity(const PureSaturationCurves* s, double p, double T, double tSat, double rhoVapor) {
    // Below the critical pressure the saturation temperature decides; above it the critical
    // temperature does. On the line itself (T == tSat) the liquid start is chosen.
    const bool liquid = (p < s->p_crit && T <= tSat) || (p >= s->p_crit && T < s->t_crit);
    // Starts 1 % denser than the saturated liquid at T, on the compressed side.
    if (liquid) return 1.01 * tpf_pure_sat_rho_liquid_t(const_cast<PureSaturationCurves*>(s), T);
    // A vapour start is 1 % below the saturated vapour density, or 1 % below the critical density
    // above the critical pressure.
    return p < s->p_crit ? 0.99 * rhoVapor : 0.99 * s->rho_crit;
}

// Refines the saturated volumes at T by one equal-pressure, equal-Gibbs step; false above the
// critical temperature, where the critical state is returned. With `stop_when_close` a state at
// the top of the curves (densities within 1e-6) is returned unrefined.
bool RefineSaturation(TpfMbwrModel* model, double T, double x_fixed, double v, bool stop_when_close,
                      double* v_vapor, double* v_liquid, double* p, double* x) {
    PureSaturationCurves* s = model->saturation;
    const TpfMbwrCoefficients* c = model->coefficients;
    if (T > s->t_crit) {
        *p = s->p_crit;
        CriticalVolumes(s, v_vapor, v_liquid);
        if (x != nullptr) *x = 0.0;
        return false;
    }
    // The start comes from the saturation-curve fits: the pressure at T, then both densities at
    // that pressure.
    const double ps = tpf_pure_sat_p(s, T);
    const double rL0 = tpf_pure_sat_rho_liquid_p(s, ps), rV0 = tpf_pure_sat_rho_vapor_p(s, ps);
    double vL = 1.0 / rL0, vV = 1.0 / rV0;
    // The squared gap is at most 1e-12 when the densities differ by at most 1e-6.
    if (stop_when_close && (rL0 - rV0) * (rL0 - rV0) <= 1e-12) {
        *v_vapor = vV;
        *v_liquid = vL;
        *p = ps;
        return true;
    }
    const TpfMbwrTemperatureTerms t = tpf_mbwr_temperature_terms(c, T);
    const double M = c->molar_mass, gamma = Gamma(c), iT2 = 1.0 / (T * T);
    // Evaluates pressure, dp/dv, d2p/dv2 and the Helmholtz term at a specific volume; a null
    // pointer skips that output. x_fixed and v do not enter this step.
    auto phase = [&](double vol, double* pr, double* pv, double* pvv, double* H) {
        const double rho = 1.0 / (vol * M), F = std::exp(c->minus_gamma * rho * rho) * iT2;
        *pr = tpf_mbwr_terms_pressure(&t, rho, F);
        if (pv != nullptr) *pv = tpf_mbwr_terms_dpdv(&t, rho, F, M, gamma);
        if (pvv != nullptr) *pvv = tpf_mbwr_terms_d2pdv2(&t, rho, F, M, gamma);
        if (H != nullptr) *H = tpf_mbwr_terms_helmholtz(&t, rho, F, M, gamma);
    };
    double pL, pvL, pvvL, HL, pV, pvV, pvvV, HV;
    phase(vL, &pL, &pvL, &pvvL, &HL);
    phase(vV, &pV, &pvV, &pvvV, &HV);
    // D is the pressure mismatch and S its chord slope. The Helmholtz term H has dH/dv = p, so
    // (HV-HL)/(vV-vL) is the mean pressure over the gap. Q is zero when that mean equals the
    // average of the end pressures.
    const double D = pL - pV, S = D / (vV - vL);
    const double Q = 2.0 * (HV - HL) / (vV - vL) - (pV + pL);
    // U is the determinant of the linear system whose solution gives the liquid step dL and the
    // vapour step dV.
    const double U = (pvV + pvL) * S - 2.0 * pvL * pvV;
    double dL = ((S + pvV) * D - Q * pvV) / U;
    double dV = (-pvL * Q - (pvL + S) * D) / U;
    // Scales a step by z, the root of W z + (Y/2) z^2 = W, so the curvature-corrected pressure
    // change matches the linear one. Nothing changes when H is negative or NaN, or when z is
    // negative.
    auto scale = [](double& step, double pv, double pvv) {
        const double W = pv * step, Y = pvv * step * step, H = (2.0 * Y + W) * W;
        if (!(H >= 0.0)) return;
        const double z = W > 0.0 ? (std::sqrt(H) - W) / Y : (-W - std::sqrt(H)) / Y;
        if (z >= 0.0) step *= z;
    };
    scale(dV, pvV, pvvV);
    scale(dL, pvL, pvvL);
    vV += dV;
    vL += dL;
    phase(vL, &pL, nullptr, nullptr, nullptr);
    phase(vV, &pV, nullptr, nullptr, nullptr);
    // A fixed quality is used when x_fixed >= 0; otherwise q is the lever rule on v. For example,
    // vL = 1, vV = 11, v = 6 gives q = 0.5.
    const double q = x_fixed >= 0.0 ? x_fixed : (v - vL) / std::fabs(vV - vL);
    // The vapour's pressure: a stiff liquid's, weighted in by q, carries the density error left
    // by the step many times over far below the critical temperature.
    double pressure = pV;
    // A negative vapour pressure after the step is replaced by the curve-fit pressure ps.
    if (pressure < 0.0 && (pL < 0.0 || pV < 0.0)) pressure = ps;
    *v_vapor = vV;
    *v_liquid = vL;
    *p = pressure;
    if (x != nullptr) *x = q;
    return true;
}

}  // namespace

// ---- table and records ----

const double* tpf_mbwr_table_row(int row) {
    // Rows outside the table yield nullptr. So do rows whose molar mass (word 4) is zero.
    if (row < 0 || row >= kTpfMbwrRows) return nullptr;
    const double* r = TpfMbwrTable[row];
    return r[4] == 0.0 ? nullptr : r;  // no molar mass: no set
}

// Word 8 sets gamma = 1/row[8]^2, and inv_gamma keeps its reciprocal. The 32 b constants are words
// 11..42.
void tpf_mbwr_coefficients_fill(TpfMbwrCoefficients* c, const double* row) {
    c->molar_mass = row[4];
    c->gas_constant = row[9];
    c->specific_gas_constant = 1000.0 * row[9] / row[4];
    for (int i = 0; i < 32; ++i) c->b[i] = row[11 + i];
    c->inv_gamma = row[8] * row[8];
    c->minus_gamma = -1.0 / (row[8] * row[8]);
}

// All out-parameters are written before the cache lookup, so a cache hit still fills them. A
// missing row leaves them untouched.
TpfMbwrCoefficients* tpf_mbwr_load(int row, double* t_crit, double* p_crit, double* rho_crit, double* t_min,
                                   double* t_max, double* p_max, double* rho_max, double* R, double* omega) {
    const double* r = tpf_mbwr_table_row(row);
    if (r == nullptr) return nullptr;
    *t_min = r[0];
    *t_max = r[1];
    *p_max = 1000.0 * r[2];
    *rho_max = r[3];
    *t_crit = r[5];
    *p_crit = r[6];
    *rho_crit = r[7];
    *R = r[9];
    *omega = r[10];
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    // One record per row lives in the global system's cache. Later calls return the same pointer,
    // and the record is never freed by tpf_mbwr_coefficients_release.
    if (system->mbwrCache[row] != nullptr) return system->mbwrCache[row];
    auto* c = static_cast<TpfMbwrCoefficients*>(VexMalloc(sizeof(TpfMbwrCoefficients)));
    if (c == nullptr) {
        AllocFailure("tpf_mbwr_load");
        return nullptr;
    }
    // tpf_mbwr_coefficients_fill overwrites every field preset here.
    c->molar_mass = c->gas_constant = c->specific_gas_constant = c->inv_gamma = c->minus_gamma = -10.0;
    for (double& b : c->b) b = -10.0;
    tpf_mbwr_coefficients_fill(c, r);
    system->mbwrCache[row] = c;
    return c;
}

// A coefficient record holds no pointers.
void tpf_mbwr_coefficients_release(TpfMbwrCoefficients*) {}

TpfMbwrModel* tpf_mbwr_model_new() {
    // VexCalloc zeroes the model, so its coefficients pointer starts null and must be set before
    // any property call.
    auto* model = static_cast<TpfMbwrModel*>(VexCalloc(1, sizeof(TpfMbwrModel)));
    if (model == nullptr) {
        AllocFailure("tpf_mbwr_model_new");
        return nullptr;
    }
    // If tpf_pure_sat_new throws, Owner's destructor frees the model. Clearing owner.model after
    // success keeps the returned model alive.
    struct Owner {
        TpfMbwrModel* model;
        ~Owner() { VexFree(model); }
    } owner{model};
    model->saturation = tpf_pure_sat_new();
    owner.model = nullptr;
    return model;
}

void tpf_mbwr_model_free(TpfMbwrModel* model) {
    // The saturation pointer is cleared after freeing, so a second call returns early.
    if (model == nullptr || model->saturation == nullptr) return;
    tpf_pure_sat_release(model->saturation);
    VexFree(model->saturation);
    model->saturation = nullptr;
}

// ---- functions at a fixed temperature ----

TpfMbwrTemperatureTerms tpf_mbwr_temperature_terms(const TpfMbwrCoefficients* c, double T) {
    return TermsOf(TemperatureCoefficients(c, T));
}

double tpf_mbwr_terms_pressure(const TpfMbwrTemperatureTerms* t, double rho, double F) {
    const double r2 = rho * rho;
    // Horner form of sum a_n rho^n for n = 1..9.
    const double poly =
        rho * (t->a1 + rho * (t->a2 + rho * (t->a3 + rho * (t->a4 + rho * (t->a5 + rho * (t->a6 + rho * (t->a7 +
                                                                                          rho * (t->a8 + rho * t->a9))))))));
    // F rho^3 (g1 + g2 rho^2 + ...) equals sum F g_k rho^(2k+1). The factor 1e5 turns bar into Pa.
    const double expo = F * rho * r2 * (t->g1 + r2 * (t->g2 + r2 * (t->g3 + r2 * (t->g4 + r2 * (t->g5 + r2 * t->g6)))));
    return 1e5 * (poly + expo);
}

double tpf_mbwr_terms_dpdv(const TpfMbwrTemperatureTerms* t, double rho, double F, double M, double gamma) {
    // Chain rule with v = 1/(rho M): d(rho)/dv = -M rho^2.
    return -1e5 * M * rho * rho * DpDrho(t, rho, F, gamma);
}

double tpf_mbwr_terms_d2pdv2(const TpfMbwrTemperatureTerms* t, double rho, double F, double M, double gamma) {
    // Differentiating -M rho^2 P' once more in v gives M^2 rho^3 (2P' + rho P'').
    return 1e5 * M * M * rho * rho * rho * (2.0 * DpDrho(t, rho, F, gamma) + rho * D2pDrho2(t, rho, F, gamma));
}

double tpf_mbwr_terms_helmholtz(const TpfMbwrTemperatureTerms* t, double rho, double F, double M, double gamma) {
    // 1/T^2 is recovered as F/E. This relies on F having been built with the same exp(-gamma
    // rho^2).
    const double E = std::exp(-gamma * rho * rho), iT2 = F / E;
    double J[7];
    Integrals(rho, gamma, E, J);
    const double a[10] = {0, t->a1, t->a2, t->a3, t->a4, t->a5, t->a6, t->a7, t->a8, t->a9};
    const double g[7] = {0, t->g1, t->g2, t->g3, t->g4, t->g5, t->g6};
    double A = 0.0, power = 1.0;
    for (int n = 2; n <= 9; ++n) {
        power *= rho;
        A += a[n] * power / (n - 1);
    }
    for (int k = 1; k <= 6; ++k) A += g[k] * iT2 * J[k];
    // The ln(rho) term makes the volume derivative of the result equal to the pressure in Pa,
    // which RefineSaturation's area condition uses.
    return -(1e5 / M) * (A + t->a1 * std::log(rho));
}

// ---- properties ----

double tpf_mbwr_pressure_e(TpfMbwrCoefficients* c, double rho_m, double T, double E) {
    const TpfMbwrTemperatureTerms t = tpf_mbwr_temperature_terms(c, T);
    // E must be exp(-gamma rho^2) at this density. The _e variants let a caller at fixed density
    // reuse it.
    return tpf_mbwr_terms_pressure(&t, rho_m / c->molar_mass, E / (T * T));
}

double tpf_mbwr_pressure(TpfMbwrCoefficients* c, double rho_m, double T) {
    const double rho = rho_m / c->molar_mass;
    return tpf_mbwr_pressure_e(c, rho_m, T, std::exp(c->minus_gamma * rho * rho));
}

double tpf_mbwr_dpdt_e(TpfMbwrCoefficients* c, double rho_m, double T, double E) {
    const Coefficients k = TemperatureCoefficients(c, T);
    const double rho = rho_m / c->molar_mass, F = E / (T * T);
    double sum = 0.0, power = 1.0;
    for (int n = 1; n <= 9; ++n) {
        power *= rho;
        sum += k.a[n][1] * power;
    }
    const double r2 = rho * rho;
    double r = rho;
    for (int j = 1; j <= 6; ++j) {
        r *= r2;  // rho^(2j+1)
        // d/dT of g(T) exp(...)/T^2 is (g' - 2g/T) F, because E does not depend on T.
        sum += F * (k.g[j][1] - 2.0 * k.g[j][0] / T) * r;
    }
    return 1e5 * sum;
}

double tpf_mbwr_dpdt(TpfMbwrCoefficients* c, double rho_m, double T) {
    const double rho = rho_m / c->molar_mass;
    return tpf_mbwr_dpdt_e(c, rho_m, T, std::exp(c->minus_gamma * rho * rho));
}

double tpf_mbwr_dpdv(TpfMbwrCoefficients* c, double rho_m, double T) {
    const TpfMbwrTemperatureTerms t = tpf_mbwr_temperature_terms(c, T);
    const double rho = rho_m / c->molar_mass;
    return tpf_mbwr_terms_dpdv(&t, rho, std::exp(c->minus_gamma * rho * rho) / (T * T), c->molar_mass, Gamma(c));
}

double tpf_mbwr_d2pdv2(TpfMbwrCoefficients* c, double rho_m, double T) {
    const TpfMbwrTemperatureTerms t = tpf_mbwr_temperature_terms(c, T);
    const double rho = rho_m / c->molar_mass;
    return tpf_mbwr_terms_d2pdv2(&t, rho, std::exp(c->minus_gamma * rho * rho) / (T * T), c->molar_mass, Gamma(c));
}

double tpf_mbwr_tdpdt_minus_p(TpfMbwrCoefficients* c, double rho_m, double T) {
    // T (dp/dT)_v - p, the density derivative of internal energy at fixed temperature.
    return T * tpf_mbwr_dpdt(c, rho_m, T) - tpf_mbwr_pressure(c, rho_m, T);
}

double tpf_mbwr_residual_energy(TpfMbwrCoefficients* c, double rho_m, double T) {
    const double rho = rho_m / c->molar_mass;
    // Residual internal energy u^r = A^r - T dA^r/dT, per unit mass.
    return PerMass(c) * (ResidualA(c, rho, T, 0) - T * ResidualA(c, rho, T, 1));
}

double tpf_mbwr_residual_entropy(TpfMbwrCoefficients* c, double rho_m, double T) {
    // s^r = -dA^r/dT and, below, cv^r = -T d2A^r/dT2.
    return -PerMass(c) * ResidualA(c, rho_m / c->molar_mass, T, 1);
}

double tpf_mbwr_residual_cv(TpfMbwrCoefficients* c, double rho_m, double T) {
    return -PerMass(c) * T * ResidualA(c, rho_m / c->molar_mass, T, 2);
}

double tpf_mbwr_density_helmholtz(TpfMbwrCoefficients* c, double rho_m, double T) {
    const double rho = rho_m / c->molar_mass;
    // Same quantity as tpf_mbwr_terms_helmholtz, whose volume derivative is the pressure.
    return -PerMass(c) * (ResidualA(c, rho, T, 0) + c->gas_constant / 100.0 * T * std::log(rho));
}

double tpf_mbwr_residual_helmholtz(TpfMbwrCoefficients* c, double rho_m, double T) {
    return PerMass(c) * ResidualA(c, rho_m / c->molar_mass, T, 0);
}

double tpf_mbwr_temperature_pd(TpfMbwrCoefficients* c, double p, double rho_m, double T, int* steps) {
    // The density is fixed, so E is computed once.
    const double rho = rho_m / c->molar_mass, E = std::exp(c->minus_gamma * rho * rho);
    *steps = 0;
    for (int k = 0; k < 21; ++k) {
        double dT = (p - tpf_mbwr_pressure_e(c, rho_m, T, E)) / tpf_mbwr_dpdt_e(c, rho_m, T, E);
        // Each step is clamped to half the current T, which keeps T positive. The loop runs at
        // most 21 steps, and *steps counts them.
        if (dT < -T / 2.0) dT = -T / 2.0;
        else if (dT > T / 2.0) dT = T / 2.0;
        T += dT;
        ++*steps;
        if (std::fabs(dT / T) < 1e-13) break;
    }
    return T;
}

// ---- saturation ----

void tpf_mbwr_saturation_t(TpfMbwrModel* model, double T, double* v_vapor, double* v_liquid, double* p_sat) {
    PureSaturationCurves* s = model->saturation;
    // Above the critical temperature the curves are not used: the critical volumes (liquid -1) and
    // the critical pressure come back.
    if (T > s->t_crit) {
        *p_sat = s->p_crit;
        CriticalVolumes(s, v_vapor, v_liquid);
        return;
    }
    *v_vapor = 1.0 / tpf_pure_sat_rho_vapor_t(s, T);
    *v_liquid = 1.0 / tpf_pure_sat_rho_liquid_t(s, T);
    *p_sat = tpf_pure_sat_p(s, T);
}

void tpf_mbwr_saturation_p(TpfMbwrModel* model, double p, double* v_vapor, double* v_liquid, double* T_sat) {
    PureSaturationCurves* s = model->saturation;
    // At or above the critical pressure the liquid volume comes back as -1, which callers use as a
    // marker.
    if (p >= s->p_crit) {
        *T_sat = s->t_crit;
        CriticalVolumes(s, v_vapor, v_liquid);
        return;
    }
    *v_vapor = 1.0 / tpf_pure_sat_rho_vapor_p(s, p);
    *v_liquid = 1.0 / tpf_pure_sat_rho_liquid_p(s, p);
    *T_sat = tpf_pure_sat_t(s, p);
}

double tpf_mbwr_saturation_p_slope(TpfMbwrModel* model, double p, double* v_vapor, double* v_liquid, double* T_sat) {
    tpf_mbwr_saturation_p(model, p, v_vapor, v_liquid, T_sat);
    // At or above the critical pressure the slope is 0; otherwise it is dp/dT of the curve at
    // T_sat.
    return p >= model->saturation->p_crit ? 0.0 : tpf_pure_sat_dpdt(model->saturation, *T_sat);
}

double tpf_mbwr_saturation_p_density(TpfMbwrModel* model, double p, double* rho_vapor, double* rho_liquid,
                                     double* T_sat) {
    PureSaturationCurves* s = model->saturation;
    // Here rho_liquid = -1 is the marker, and the returned dp/dT is 0.
    if (p >= s->p_crit) {
        *rho_vapor = s->rho_crit;
        *rho_liquid = -1.0;
        *T_sat = s->t_crit;
        return 0.0;
    }
    *rho_vapor = tpf_pure_sat_rho_vapor_p(s, p);
    *rho_liquid = tpf_pure_sat_rho_liquid_p(s, p);
    *T_sat = tpf_pure_sat_t(s, p);
    return tpf_pure_sat_dpdt(s, *T_sat);
}

double tpf_mbwr_pressure_vt(TpfMbwrModel* model, double v, double T, double* p_sat) {
    PureSaturationCurves* s = model->saturation;
    if (T >= s->t_crit) {
        *p_sat = s->p_crit;
        return tpf_mbwr_pressure(model->coefficients, 1.0 / v, T);
    }
    // Inverts the T_sat(p) fit by Newton steps in ln p: e is the relative pressure step, with at
    // most 52 steps.
    double p = tpf_pure_sat_p(s, T);
    for (int k = 0; k < 52; ++k) {
        const double e = (T - tpf_pure_sat_t(s, p)) / (p * tpf_pure_sat_dtdp(s, p));
        p *= 1.0 + e;
        if (std::fabs(e) < 1e-14) break;
    }
    *p_sat = p;
    const double vL = 1.0 / tpf_pure_sat_rho_liquid_p(s, p), vV = 1.0 / tpf_pure_sat_rho_vapor_p(s, p);
    const double x = (v - vL) / (vV - vL);
    // Inside the dome (0 <= x <= 1) the state is two-phase at p_sat; otherwise the equation of
    // state gives the single-phase pressure.
    return x >= 0.0 && x <= 1.0 ? p : tpf_mbwr_pressure(model->coefficients, 1.0 / v, T);
}

void tpf_mbwr_split_t(TpfMbwrModel* model, double T, double v, double* v_vapor, double* v_liquid, double* p,
                      double* x) {
    // With x_fixed = -1 the quality comes from v, and curves are always refined.
    RefineSaturation(model, T, -1.0, v, false, v_vapor, v_liquid, p, x);
}

void tpf_mbwr_saturation_t_refined(TpfMbwrModel* model, double T, double* v_vapor, double* v_liquid, double* p) {
    // The quality 0.5 is discarded. A pressure above the critical one is capped there.
    if (RefineSaturation(model, T, 0.5, 0.0, true, v_vapor, v_liquid, p, nullptr) && *p > model->saturation->p_crit)
        *p = model->saturation->p_crit;
}

// ---- solvers ----

double tpf_mbwr_temperature_pv(TpfMbwrModel* model, double p, double rho_m, double T, int use_start, int* steps) {
    double vV = 0.0, vL = 0.0, tSat = 0.0;
    tpf_mbwr_saturation_p(model, p, &vV, &vL, &tSat);
    *steps = 0;
    const double v = 1.0 / rho_m;
    // Inside the dome the temperature is simply T_sat, and *steps stays 0. Above the critical
    // pressure vL is -1, so this never triggers.
    if (vL > 0.0 && vL < v && v < vV) return tSat;
    TpfMbwrCoefficients* c = model->coefficients;
    if (use_start != 1) T = tSat;
    const double rho = rho_m / c->molar_mass, E = std::exp(c->minus_gamma * rho * rho);
    // Same clamped Newton as tpf_mbwr_temperature_pd, with a looser 1e-10 tolerance.
    for (int k = 0; k < 21; ++k) {
        double dT = (p - tpf_mbwr_pressure_e(c, rho_m, T, E)) / tpf_mbwr_dpdt_e(c, rho_m, T, E);
        if (dT < -T / 2.0) dT = -T / 2.0;
        else if (dT > T / 2.0) dT = T / 2.0;
        T += dT;
        ++*steps;
        if (std::fabs(dT / T) < 1e-10) break;
    }
    return T;
}

double tpf_mbwr_volume_pt_side(TpfMbwrModel* model, double p, double T, double v_start, int* side, int* crossed) {
    *crossed = 0;
    PureSaturationCurves* s = model->saturation;
    double rho_m = 0.0;
    // With a start volume given, no side tracking or start guess is done.
    if (v_start > 0.0) {
        rho_m = 1.0 / v_start;
    } else {
        double rV = 0.0, rL = 0.0, tSat = 0.0;
        tpf_mbwr_saturation_p_density(model, p, &rV, &rL, &tSat);
        // *side == -1 switches tracking off; otherwise 1 means above T_sat and 0 below.
        if (*side != -1) {
            const int newSide = T > tSat ? 1 : 0;
            if (IsFirstCall() == 1) {
                *side = newSide;
            } else if (newSide != *side) {
                // Without the discontinuity flag the new side is adopted. The warning is printed
                // only below the critical pressure, where rL is positive. With the flag set, the
                // side stays and the change is reported instead.
                if (GetDiscontinuityFlag() == 0) {
                    *side = newSide;
                    if (rL > 0.0) {
                        VexFprintf(stderr, "\nWarning: saturation curve crossed  ");
                        *crossed = 1;
                    }
                } else {
                    int changed = 1;
                    ReportDiscontinuity(&changed);
                }
            }
        }
        rho_m = StartDensity(s, p, T, tSat, rV);
    }
    return 1.0 / SolveDensity(model->coefficients, p, T, rho_m, nullptr);
}

double tpf_mbwr_volume_pt(TpfMbwrModel* model, double p, double T, int* steps) {
    double rV = 0.0, rL = 0.0, tSat = 0.0;
    tpf_mbwr_saturation_p_density(model, p, &rV, &rL, &tSat);
    const double start = StartDensity(model->saturation, p, T, tSat, rV);
    // steps is forwarded, so it counts Newton iterations of the density solve.
    return 1.0 / SolveDensity(model->coefficients, p, T, start, steps);
}
