// Phase-equilibrium side of the multi-fluid mixture model at any composition x of its
// components (the envelope and spinodal code asks for incipient phases): pressure and its
// derivatives, mole-number and composition derivatives of the residual Helmholtz energy,
// partial volumes, fugacities and the derivatives of the fugacity coefficients.
// Molar units: rho mol/dm3, T K, p kPa, volumes dm3/mol; R = 8.3144598 J/(mol K).
#include <cmath>

#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/tpf_fluid.h"

namespace {

// With rho in mol/dm3 and T in K, rho R T comes out in J/dm3, which is kPa: an ideal gas at 1
// mol/dm3 and 300 K gives 8.3144598 * 300 = 2494.3 kPa.
constexpr double R = kTpfMixR;
using Matrix = double[5][5];

// Clamps the count to 0..5 so every loop stays inside the fixed five-wide arrays; a negative count
// makes every loop empty.
int Count(const TpfFluid* f) { return f->component_count < 0 ? 0 : (f->component_count > 5 ? 5 : f->component_count); }

// Everything the relations are built from, at (x, delta, tau).
struct Blocks {
    // n is the clamped component count; array and matrix entries past n stay zero.
    int n = 0;
    double delta = 0.0, tau = 0.0, vr = 0.0, tr = 0.0;
    // a is alpha_r and the others its delta/tau derivatives; addd and addt are filled only when
    // Build or SumsAt is asked for third derivatives, and stay 0 otherwise.
    double a = 0.0, ad = 0.0, at = 0.0, add = 0.0, adt = 0.0, att = 0.0, addd = 0.0, addt = 0.0;
    double dvr[5]{}, dtr[5]{}, ndrhor[5]{}, ndtr[5]{}, drhor[5]{};
    // d2a holds the cross composition derivatives of the departure sum: for the pair term x_i x_j
    // F_ij alpha_ij the second derivative in x_i and x_j is F_ij alpha_ij.
    Matrix d2rhor{}, d2tr{}, d2a{};
    double ax[5]{}, adx[5]{}, atx[5]{};
    // X[i] = v_r n drho_r/dn_i, so at constant rho n ddelta/dn_i = delta (1 - X[i]); Y[i] = (n
    // dtau/dn_i)/tau at constant T. The sums are the x-weighted composition derivatives that turn
    // x derivatives into mole-number derivatives.
    double X[5]{}, Y[5]{};
    double sumAx = 0.0, sumAdx = 0.0, sumAtx = 0.0;
};

// delta and tau are taken as given, so the caller must have reduced rho and T with the same x, as
// BuildAt does.
Blocks Build(TpfFluid* f, const double* x, double delta, double tau, bool third = false) {
    Blocks b;
    b.n = Count(f);
    b.delta = delta;
    b.tau = tau;
    double* xx = const_cast<double*>(x);
    b.vr = tpf_mix_reducing_volume(f, xx);
    b.tr = tpf_mix_reducing_temperature(f, xx);
    tpf_mix_vr_dx(f, x, b.dvr);
    tpf_mix_tr_dx(f, x, b.dtr);
    tpf_mix_rhor_ndn(f, x, b.ndrhor);
    tpf_mix_tr_ndn(f, x, b.ndtr);
    tpf_mix_rhor_dx(f, x, b.drhor);
    tpf_mix_rhor_hessian(f, x, b.d2rhor);
    tpf_mix_tr_hessian(f, x, b.d2tr);
    b.a = tpf_mix_alphar(f, x, delta, tau);
    b.ad = tpf_mix_alphar_d(f, x, delta, tau);
    b.at = tpf_mix_alphar_t(f, x, delta, tau);
    b.add = tpf_mix_alphar_dd(f, x, delta, tau);
    b.adt = tpf_mix_alphar_dt(f, x, delta, tau);
    b.att = tpf_mix_alphar_tt(f, x, delta, tau);
    if (third) {
        b.addd = tpf_mix_alphar_ddd(f, x, delta, tau);
        b.addt = tpf_mix_alphar_ddt(f, x, delta, tau);
    }
    tpf_mix_alphar_dx(f, x, delta, tau, b.ax);
    tpf_mix_alphar_d_dx(f, x, delta, tau, b.adx);
    tpf_mix_alphar_t_dx(f, x, delta, tau, b.atx);
    const TpfMixtureModel* m = f->mixture_model;
    for (int i = 0; i < b.n; ++i) {
        for (int j = 0; j < b.n; ++j) {
            const TpfDepartureSet* s = m->departure[i][j];
            // Zero on the diagonal and for any pair without departure terms or with zero weight,
            // the same pairs MixtureSum skips.
            b.d2a[i][j] = i == j || s == nullptr || m->weight[i][j] == 0.0 || s->k_pol + s->k_exp == 0
                              ? 0.0
                              : m->weight[i][j] * tpf_departure_terms(m->departure[i][j], m->departure_by_pair[i][j],
                                                                      delta, tau);
        }
    }
    for (int i = 0; i < b.n; ++i) {
        b.X[i] = b.vr * b.ndrhor[i];
        b.Y[i] = b.ndtr[i] / b.tr;
        b.sumAx += x[i] * b.ax[i];
        b.sumAdx += x[i] * b.adx[i];
        b.sumAtx += x[i] * b.atx[i];
    }
    return b;
}

// n dalpha_r/dn_i at constant T, V and other mole numbers: the chain rule through delta, through
// tau and through the fractions, where n d/dn_i of a function of x is d/dx_i minus the x-weighted
// sum of all d/dx_k.
double Ndalphar(const Blocks& b, int i) {
    return b.delta * b.ad * (1.0 - b.X[i]) + b.tau * b.at * b.Y[i] + b.ax[i] - b.sumAx;
}
// The delta derivative of Ndalphar term by term; d(delta ad)/ddelta gives ad + delta add.
double NdalpharD(const Blocks& b, int i) {
    return (b.ad + b.delta * b.add) * (1.0 - b.X[i]) + b.tau * b.adt * b.Y[i] + b.adx[i] - b.sumAdx;
}
// As NdalpharD but in tau; d(tau at)/dtau gives at + tau att.
double NdalpharT(const Blocks& b, int i) {
    return b.delta * b.adt * (1.0 - b.X[i]) + (b.at + b.tau * b.att) * b.Y[i] + b.atx[i] - b.sumAtx;
}
// n d(alpha_r^delta)/dn_i, the Ndalphar chain rule applied to ad; unlike NdalpharD it has no ad (1
// - X) term.
double NdalpharDdn(const Blocks& b, int i) {
    return b.delta * b.add * (1.0 - b.X[i]) + b.tau * b.adt * b.Y[i] + b.adx[i] - b.sumAdx;
}
// dalpha_r/dx_i at constant T and rho rather than constant delta and tau: ddelta/dx_i = delta
// (dv_r/dx_i)/v_r and dtau/dx_i = tau (dT_r/dx_i)/T_r.
double DalpharDxTr(const Blocks& b, int i) {
    return b.delta * b.ad * b.dvr[i] / b.vr + b.tau * b.at * b.dtr[i] / b.tr + b.ax[i];
}
// delta times d(alpha_r^delta)/dx_i at constant T and rho, by the same chain rule as DalpharDxTr.
double DDalpharDDxTr(const Blocks& b, int i) {
    return b.delta * b.delta * b.add * b.dvr[i] / b.vr + b.delta * b.tau * b.adt * b.dtr[i] / b.tr +
           b.delta * b.adx[i];
}

// [i][j] = d(n dalpha_r/dn_i)/dx_j at constant delta and tau.
void NdalpharDx(const Blocks& b, const double* x, Matrix out) {
    const int n = b.n;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            double sr = 0.0, st = 0.0, sa = 0.0;
            for (int k = 0; k < n; ++k) {
                sr += x[k] * b.d2rhor[j][k];
                st += x[k] * b.d2tr[j][k];
                sa += x[k] * b.d2a[j][k];
            }
            // P and Q are the x_j derivatives of n drho_r/dn_i and n dT_r/dn_i, each of the form
            // d_i minus the x-weighted sum; the X term uses dv_r/dx_j = -v_r^2 drho_r/dx_j.
            const double P = b.d2rhor[i][j] - b.drhor[j] - sr;
            const double Q = b.d2tr[i][j] - b.dtr[j] - st;
            out[i][j] = b.delta * b.adx[j] * (1.0 - b.X[i]) -
                        b.delta * b.ad * (b.vr * P - b.vr * b.vr * b.drhor[j] * b.ndrhor[i]) +
                        b.tau * b.atx[j] * b.Y[i] +
                        b.tau * b.at * (Q / b.tr - b.dtr[j] * b.ndtr[i] / (b.tr * b.tr)) + b.d2a[i][j] - b.ax[j] -
                        sa;
        }
    }
}

// [j][i] = n d2(n alpha_r)/dn_i dn_j.
void N2d2(const Blocks& b, const double* x, Matrix out) {
    Matrix dx;
    NdalpharDx(b, x, dx);
    const int n = b.n;
    for (int j = 0; j < n; ++j) {
        double s = 0.0;
        // s is the x-weighted row sum that turns the x_i derivative dx[j][i] into the mole-number
        // derivative n d/dn_i.
        for (int k = 0; k < n; ++k) s += x[k] * dx[j][k];
        for (int i = 0; i < n; ++i) {
            out[j][i] = Ndalphar(b, i) + NdalpharD(b, j) * b.delta * (1.0 - b.X[i]) +
                        NdalpharT(b, j) * (b.tau / b.tr) * b.ndtr[i] + dx[j][i] - s;
        }
    }
}

// [j][i] = d(d(n alpha_r)/dn_i)/dx_j at constant T and rho.
void DnalpharDnDx(const Blocks& b, const double* x, Matrix out) {
    Matrix dx;
    NdalpharDx(b, x, dx);
    // Adds the delta and tau chain terms of NdalpharD and NdalpharT to the constant-(delta, tau)
    // matrix, plus DalpharDxTr for the alpha_r part of d(n alpha_r)/dn_i.
    for (int j = 0; j < b.n; ++j)
        for (int i = 0; i < b.n; ++i)
            out[j][i] = NdalpharD(b, i) * b.delta * b.dvr[j] / b.vr + NdalpharT(b, i) * b.tau * b.dtr[j] / b.tr +
                        dx[i][j] + DalpharDxTr(b, j);
}

// (x, rho, T) to (delta, tau).
Blocks BuildAt(TpfFluid* f, const double* x, double rho, double T, bool third = false) {
    double* xx = const_cast<double*>(x);
    // delta = rho v_r(x) and tau = T_r(x)/T.
    return Build(f, x, rho * tpf_mix_reducing_volume(f, xx), tpf_mix_reducing_temperature(f, xx) / T, third);
}

// Only the sums the pressure functions need: the spinodal scans call them by the ten thousand.
Blocks SumsAt(TpfFluid* f, const double* x, double rho, double T, bool third) {
    // Fills only n, v_r, T_r, delta, tau, ad, add and adt (addd and addt on request); a, at, att
    // and every composition array stay zero, so only Pressure, Dpdrho, Dpdt and the second
    // pressure derivatives may take this result.
    Blocks b;
    double* xx = const_cast<double*>(x);
    b.n = Count(f);
    b.vr = tpf_mix_reducing_volume(f, xx);
    b.tr = tpf_mix_reducing_temperature(f, xx);
    b.delta = rho * b.vr;
    b.tau = b.tr / T;
    b.ad = tpf_mix_alphar_d(f, x, b.delta, b.tau);
    b.add = tpf_mix_alphar_dd(f, x, b.delta, b.tau);
    b.adt = tpf_mix_alphar_dt(f, x, b.delta, b.tau);
    if (third) {
        b.addd = tpf_mix_alphar_ddd(f, x, b.delta, b.tau);
        b.addt = tpf_mix_alphar_ddt(f, x, b.delta, b.tau);
    }
    return b;
}

// dp/drho at constant T and x, in kPa dm3/mol.
double Dpdrho(const Blocks& b, double T) { return R * T * (1.0 + 2.0 * b.delta * b.ad + b.delta * b.delta * b.add); }
// dp/dT at constant rho and x, in kPa/K.
double Dpdt(const Blocks& b, double rho) { return rho * R * (1.0 + b.delta * b.ad - b.delta * b.tau * b.adt); }
// n dp/dn_i at constant T and V; it reads X and the composition sums, so it needs the full blocks
// from BuildAt.
double Ndpdn(const Blocks& b, double rho, double T, int i) {
    return rho * R * T * (1.0 + b.delta * b.ad * (2.0 - b.X[i]) + b.delta * NdalpharDdn(b, i));
}
// Partial molar volume in dm3/mol, n (dp/dn_i) / (rho^2 dp/drho), from dV/dn_i =
// -(dp/dn_i)/(dp/dV).
double PartialVolume(const Blocks& b, double rho, double T, int i) { return Ndpdn(b, rho, T, i) / (rho * Dpdrho(b, T) * rho); }
// p = rho R T Z with Z = 1 + delta ad.
double Pressure(const Blocks& b, double rho, double T) { return rho * R * T * (1.0 + b.delta * b.ad); }

}  // namespace

// ---- at (x, delta, tau) ----

void tpf_mix_nddelta_dn(TpfFluid* f, const double* x, double delta, double* out) {
    double nd[5];
    tpf_mix_rhor_ndn(f, x, nd);
    const double vr = tpf_mix_reducing_volume(f, const_cast<double*>(x));
    // At constant rho, delta = rho v_r, so n ddelta/dn_i = delta (1 - v_r n drho_r/dn_i).
    for (int i = 0; i < Count(f); ++i) out[i] = delta * (1.0 - vr * nd[i]);
}

void tpf_mix_dalphar_dx_tr(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    // Each of these wrappers rebuilds every block at (delta, tau); only departure values come back
    // from their caches.
    const Blocks b = Build(f, x, delta, tau);
    for (int i = 0; i < b.n; ++i) out[i] = DalpharDxTr(b, i);
}

void tpf_mix_d_dalphar_d_dx_tr(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    const Blocks b = Build(f, x, delta, tau);
    for (int i = 0; i < b.n; ++i) out[i] = DDalpharDDxTr(b, i);
}

void tpf_mix_ndalphar_dn(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    const Blocks b = Build(f, x, delta, tau);
    for (int i = 0; i < b.n; ++i) out[i] = Ndalphar(b, i);
}

void tpf_mix_dnalphar_dn(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    const Blocks b = Build(f, x, delta, tau);
    // d(n alpha_r)/dn_i = alpha_r + n dalpha_r/dn_i.
    for (int i = 0; i < b.n; ++i) out[i] = b.a + Ndalphar(b, i);
}

void tpf_mix_ndalphar_d_dn(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    const Blocks b = Build(f, x, delta, tau);
    for (int i = 0; i < b.n; ++i) out[i] = NdalpharDdn(b, i);
}

void tpf_mix_ndalphar_dn_d(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    const Blocks b = Build(f, x, delta, tau);
    for (int i = 0; i < b.n; ++i) out[i] = NdalpharD(b, i);
}

void tpf_mix_ndalphar_dn_t(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    const Blocks b = Build(f, x, delta, tau);
    for (int i = 0; i < b.n; ++i) out[i] = NdalpharT(b, i);
}

void tpf_mix_ndalphar_dn_dx(TpfFluid* f, const double* x, double delta, double tau, double (*out)[5]) {
    NdalpharDx(Build(f, x, delta, tau), x, out);
}

void tpf_mix_n2d2nalphar_dn2(TpfFluid* f, const double* x, double delta, double tau, double (*out)[5]) {
    N2d2(Build(f, x, delta, tau), x, out);
}

void tpf_mix_dnalphar_dn_dx(TpfFluid* f, const double* x, double delta, double tau, double (*out)[5]) {
    DnalpharDnDx(Build(f, x, delta, tau), x, out);
}

// ---- at (x, rho, T) ----

double tpf_mix_x_pressure(TpfFluid* f, const double* x, double rho, double T) {
    // Pressure, dp/dT and dp/drho need only the delta sums, so they take the reduced SumsAt.
    return Pressure(SumsAt(f, x, rho, T, false), rho, T);
}

double tpf_mix_x_dpdt(TpfFluid* f, const double* x, double rho, double T) {
    return Dpdt(SumsAt(f, x, rho, T, false), rho);
}

double tpf_mix_x_dpdrho(TpfFluid* f, const double* x, double rho, double T) {
    return Dpdrho(SumsAt(f, x, rho, T, false), T);
}

double tpf_mix_x_d2pdrho2(TpfFluid* f, const double* x, double rho, double T) {
    const Blocks b = SumsAt(f, x, rho, T, true);
    // The delta derivative of Dpdrho times ddelta/drho = delta/rho; it needs the third derivative,
    // hence SumsAt with third set.
    return (R * T * b.delta / rho) * (2.0 * b.ad + 4.0 * b.delta * b.add + b.delta * b.delta * b.addd);
}

double tpf_mix_x_d2pdrhodt(TpfFluid* f, const double* x, double rho, double T) {
    const Blocks b = SumsAt(f, x, rho, T, true);
    const double d = b.delta, t = b.tau;
    return R * (1.0 + 2.0 * d * b.ad + d * d * b.add - 2.0 * d * t * b.adt - d * d * t * b.addt);
}

double tpf_mix_x_drhodt(TpfFluid* f, const double* x, double rho, double T) {
    const Blocks b = SumsAt(f, x, rho, T, false);
    // drho/dT along constant pressure, from dp = 0.
    return -Dpdt(b, rho) / Dpdrho(b, T);
}

void tpf_mix_ndpdn(TpfFluid* f, const double* x, double rho, double T, double* out) {
    const Blocks b = BuildAt(f, x, rho, T);
    for (int i = 0; i < b.n; ++i) out[i] = Ndpdn(b, rho, T, i);
}

void tpf_mix_partial_volume(TpfFluid* f, const double* x, double rho, double T, double* out) {
    const Blocks b = BuildAt(f, x, rho, T);
    for (int i = 0; i < b.n; ++i) out[i] = PartialVolume(b, rho, T, i);
}

void tpf_mix_ndrhodn(TpfFluid* f, const double* x, double rho, double T, double* out) {
    const Blocks b = BuildAt(f, x, rho, T);
    // n drho/dn_i at constant T and p.
    for (int i = 0; i < b.n; ++i) out[i] = rho - Ndpdn(b, rho, T, i) / Dpdrho(b, T);
}

void tpf_mix_ln_xphi(TpfFluid* f, const double* x, double rho, double T, double* out) {
    const Blocks b = BuildAt(f, x, rho, T);
    const double Z = 1.0 + b.delta * b.ad;
    // ln phi_i = d(n alpha_r)/dn_i - ln Z, so this is ln(x_i phi_i); a zero x_i gives minus
    // infinity.
    for (int i = 0; i < b.n; ++i) out[i] = std::log(x[i] / Z) + b.a + Ndalphar(b, i);
}

void tpf_mix_fugacity(TpfFluid* f, const double* x, double T, double rho, double* out) {
    const Blocks b = BuildAt(f, x, rho, T);
    for (int i = 0; i < b.n; ++i) {
        const double E = b.a + Ndalphar(b, i);
        // The exponent is clamped so exp cannot overflow: above 230 the factor is 1e100, below
        // -200 it is 0.
        const double e = E > 230.0 ? 1e100 : (E < -200.0 ? 0.0 : std::exp(E));
        // f_i = x_i phi_i p with p = rho R T Z and phi_i = exp(E)/Z, so Z cancels and f_i is in
        // kPa; the argument order here is (T, rho), unlike the other functions.
        out[i] = x[i] * rho * R * T * e;
    }
}

void tpf_mix_dnalphar_dn_dt(TpfFluid* f, const double* x, double rho, double T, double* out) {
    const Blocks b = BuildAt(f, x, rho, T);
    // d/dT at constant rho of d(n alpha_r)/dn_i, using dtau/dT = -tau/T.
    for (int i = 0; i < b.n; ++i) out[i] = -(b.tau / T) * (b.at + NdalpharT(b, i));
}

void tpf_mix_dlnphi_dp(TpfFluid* f, const double* x, double rho, double T, double* out) {
    const Blocks b = BuildAt(f, x, rho, T);
    const double p = Pressure(b, rho, T);
    // d ln phi_i/dp at constant T and x, in 1/kPa: v_i/(RT) is in dm3/J, which is 1/kPa.
    for (int i = 0; i < b.n; ++i) out[i] = PartialVolume(b, rho, T, i) / (R * T) - 1.0 / p;
}

void tpf_mix_dlnphi_dt(TpfFluid* f, const double* x, double rho, double T, double* out) {
    const Blocks b = BuildAt(f, x, rho, T);
    const double dpdt = Dpdt(b, rho);
    // d ln phi_i/dT at constant p: the constant-rho derivative, plus 1/T from ln Z, minus the
    // volume term that carries the density change at fixed p.
    for (int i = 0; i < b.n; ++i)
        out[i] = -(b.tau / T) * (b.at + NdalpharT(b, i)) + 1.0 / T - PartialVolume(b, rho, T, i) * dpdt / (R * T);
}

void tpf_mix_dlnphi_dn(TpfFluid* f, const double* x, double rho, double T, double (*out)[5]) {
    const Blocks b = BuildAt(f, x, rho, T);
    Matrix n2;
    N2d2(b, x, n2);
    // n d ln phi_i/dn_j at constant T and p.
    for (int i = 0; i < b.n; ++i)
        for (int j = 0; j < b.n; ++j)
            out[i][j] = n2[i][j] + 1.0 - Ndpdn(b, rho, T, j) * PartialVolume(b, rho, T, i) / (R * T);
}

void tpf_mix_dlnphi_dx(TpfFluid* f, const double* x, double rho, double T, double (*out)[5]) {
    const Blocks b = BuildAt(f, x, rho, T);
    Matrix d;
    DnalpharDnDx(b, x, d);
    for (int i = 0; i < b.n; ++i) {
        // dp/dx_i at constant T and rho, from p = rho R T (1 + delta ad) with ddelta/dx_i = rho
        // dv_r/dx_i.
        const double dpdx = rho * R * T * (rho * b.ad * b.dvr[i] + DDalpharDDxTr(b, i));
        for (int j = 0; j < b.n; ++j) out[i][j] = d[i][j] - PartialVolume(b, rho, T, j) * dpdx / (R * T);
    }
}

void tpf_mix_dlnf_dx(TpfFluid* f, const double* x, double rho, double T, double (*out)[5]) {
    tpf_mix_dlnphi_dx(f, x, rho, T, out);
    // ln f_i = ln x_i + ln phi_i + ln p adds 1/x_i on the diagonal; fractions at or below 1e-50
    // get no term, so no huge or infinite entry appears.
    for (int i = 0; i < Count(f); ++i)
        if (x[i] > 1e-50) out[i][i] += 1.0 / x[i];
}
