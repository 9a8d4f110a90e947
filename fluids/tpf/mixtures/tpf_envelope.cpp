// The phase envelope of a multi-fluid mixture. A mixture's bubble and dew curves form one
// closed curve in (T, p); parametrised by the density of the phase that keeps the overall
// composition (the feed) it is single-valued, so it is traced from a dew point at very low
// pressure up the dew side, round the critical region and down the bubble side by Newton
// solves on equal fugacities at a prescribed feed density. The points are then cleaned and
// split at the cricondentherm and the cricondenbar into the temperature- and pressure-based
// curves of the mixture's saturation record.
#include "fluids/tpf/mixtures/tpf_envelope.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_spinodal.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/transport/tpf_transport.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/nonlinear/nonlinear_solvers.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

// With d in mol/dm3, d R T/1000 is a pressure in kPa, the unit of the envelope's p; the splitter
// converts to Pa and kg/m3 on output.
constexpr double R = kTpfMixR;
// Point limit of an envelope: the trace stops extending past it, and the low-density extension
// fails when it is reached.
constexpr int kEnvelopeCapacity = 1500;
// Entry count of the spinodal table built for the feed composition.
constexpr int kSpinodalCapacity = 3000;
// Each side of a split must hold at least this many points before its splines are built.
constexpr int kSideMin = 20;

int Count(const TpfFluid* f) { return f->component_count; }

// Copies the arguments because spleval takes them by pointer.
double SplineValue(int handle, double x) {
    double out = 0.0;
    spleval(&handle, &x, &out);
    return out;
}

// ln of a fraction that may be 0: a very negative number instead of -inf, so that straight
// lines through it stay finite.
double SafeLog(double v) { return std::log(std::max(v, 1e-300)); }

// Evaluates the divided-difference polynomial through the n points at x0; outside the points it
// extrapolates, which the march's predictor relies on.
double Interpolate(int n, double* xs, double* ys, double x0) {
    double v = 0.0;
    tpf_divided_difference_interpolate(n, xs, ys, x0, &v);
    return v;
}

// A sum within 1e-10 of zero leaves the fractions unscaled.
void Normalise(int n, double* x) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += x[i];
    if (std::fabs(s) > 1e-10)
        for (int i = 0; i < n; ++i) x[i] /= s;
}

// The pseudo-critical estimate as the answer of a failed search: T K, rho kg/m3, p Pa.
void EstimatedTop(TpfFluid* f, double* T, double* p, double* rho) {
    // The estimate's density is molar; multiplied by the molar mass in g/mol it becomes kg/m3, and
    // the pressure comes from the fluid's own pressure function at that state.
    double t = 0.0, d = 0.0;
    tpf_mix_critical_estimate(f, f->mole_fractions, &t, &d);
    *T = t;
    *rho = f->molar_mass_g * d;
    *p = f->pressure(f, *rho, t);
}

// The density solver stops at absolute tolerances (1e-9 Pa, 1e-9 mol/dm3) that say little at
// the pressures of the envelope's low end; a few Newton steps on the pressure make the density
// exact relative to p, which the fugacities there need.
void Polish(TpfFluid* f, const double* w, double p, double T, double* rho) {
    // At most six steps. It stops at a relative residual of 1e-14, and keeps the current density
    // rather than take a step with a nonpositive slope, a non-finite or nonpositive result, or a
    // change above 10%.
    for (int k = 0; k < 6; ++k) {
        const double r = tpf_mix_x_pressure(f, w, *rho, T) - p;
        if (std::fabs(r) <= 1e-14 * p) return;
        const double slope = tpf_mix_x_dpdrho(f, w, *rho, T);
        const double next = *rho - r / slope;
        if (!(slope > 0.0) || !std::isfinite(next) || next <= 0.0 || std::fabs(next - *rho) > 0.1 * *rho) return;
        *rho = next;
    }
}

// Root-typed density at (p, T) for composition w, made exact relative to p.
int PhaseDensity(TpfFluid* f, SpinodalTable* table, int* type, const double* w, double p, double T, double* rho) {
    // type is passed by pointer, so the root kind the solver leaves carries into later calls.
    if (tpf_phase_density_with_fallback(f, table, type, w, p, T, rho) != 0) return 1;
    Polish(f, w, p, T, rho);
    return 0;
}

// ln(x_i phi_i) + ln p of each component, as ln(x_i rho R T) + d(n alpha_r)/dn_i: equal in two
// phases at one pressure exactly when ln(x_i phi_i) are, but without ln Z, which a liquid at a
// pressure of a few pascals holds only to about 1e-8.
void LnFugacity(TpfFluid* f, const double* w, double rho, double T, double* out) {
    double* wx = const_cast<double*>(w);
    const double delta = rho * tpf_mix_reducing_volume(f, wx), tau = tpf_mix_reducing_temperature(f, wx) / T;
    tpf_mix_dnalphar_dn(f, w, delta, tau, out);
    // Adding ln(x_i rho R T/1000) turns the residual term into ln(x_i phi_i p), with p in kPa.
    for (int i = 0; i < Count(f); ++i) out[i] += std::log(w[i] * rho * R * T / 1000.0);
}

}  // namespace

PhaseEnvelope* tpf_envelope_new(TpfFluid* fluid, int capacity) {
    auto* e = static_cast<PhaseEnvelope*>(VexCalloc(1, sizeof(PhaseEnvelope)));
    if (e == nullptr) {
        AllocFailure("tpf_envelope_new");
        return nullptr;
    }
    // At least one slot is allocated even for a capacity of 0 or less, while capacity keeps the
    // given value, so insert then refuses every point.
    const std::size_t n = static_cast<std::size_t>(std::max(capacity, 1));
    e->fluid = fluid;
    e->capacity = capacity;
    bool ok = true;
    auto dbl = [&](double** a) {
        *a = static_cast<double*>(VexCalloc(n, sizeof(double)));
        ok = ok && *a != nullptr;
    };
    dbl(&e->d);
    for (double*& x : e->x_incipient) dbl(&x);
    dbl(&e->t);
    dbl(&e->p);
    dbl(&e->d_incipient);
    e->root_feed = static_cast<int*>(VexCalloc(n, sizeof(int)));
    e->root_incipient = static_cast<int*>(VexCalloc(n, sizeof(int)));
    ok = ok && e->root_feed != nullptr && e->root_incipient != nullptr;
    // A handle of -1 marks a spline not built yet.
    e->spl_t_of_d = e->spl_p_of_d = e->spl_d_incipient_of_d = -1;
    for (int& h : e->spl_x_incipient_of_d) h = -1;
    // Any failed allocation frees the partial envelope before reporting.
    if (!ok) {
        tpf_envelope_free(e);
        AllocFailure("tpf_envelope_new");
        return nullptr;
    }
    return e;
}

void tpf_envelope_free(PhaseEnvelope* e) {
    if (e == nullptr) return;
    VexFree(e->d);
    for (double* x : e->x_incipient) VexFree(x);
    VexFree(e->t);
    VexFree(e->p);
    VexFree(e->d_incipient);
    VexFree(e->root_feed);
    VexFree(e->root_incipient);
    VexFree(e);
}

int tpf_envelope_insert(TpfFluid* f, double p, double t, double d, double d_incipient, const double* x_incipient,
                        int root_feed, int root_incipient, int column, PhaseEnvelope* e) {
    // column may equal count, which appends; later entries move right. With count 3 and column 1,
    // entries 2 and 1 move to 3 and 2 and the new point goes to 1. A full envelope or an
    // out-of-range column returns 1 and leaves it unchanged.
    const int c = e->count;
    if (c >= e->capacity || column < 0 || column > c) return 1;
    auto shift = [&](auto* a) {
        for (int k = c; k > column; --k) a[k] = a[k - 1];
    };
    shift(e->d);
    shift(e->t);
    shift(e->p);
    shift(e->d_incipient);
    shift(e->root_feed);
    shift(e->root_incipient);
    for (double* x : e->x_incipient) shift(x);
    e->d[column] = d;
    e->t[column] = t;
    e->p[column] = p;
    e->d_incipient[column] = d_incipient;
    e->root_feed[column] = root_feed;
    e->root_incipient[column] = root_incipient;
    // Five composition rows are kept; rows beyond the component count get 0.
    for (int i = 0; i < 5; ++i) e->x_incipient[i][column] = i < Count(f) ? x_incipient[i] : 0.0;
    ++e->count;
    return 0;
}

void tpf_envelope_remove(PhaseEnvelope* e, int column) {
    // An out-of-range column is ignored; later entries move left by one.
    if (column < 0 || column >= e->count) return;
    auto shift = [&](auto* a) {
        for (int k = column; k + 1 < e->count; ++k) a[k] = a[k + 1];
    };
    shift(e->d);
    shift(e->t);
    shift(e->p);
    shift(e->d_incipient);
    shift(e->root_feed);
    shift(e->root_incipient);
    for (double* x : e->x_incipient) shift(x);
    --e->count;
}

// Reversing every parallel array lets the trace prepend points by appending and then reversing
// back.
void tpf_envelope_reverse(PhaseEnvelope* e) {
    const int c = e->count;
    std::reverse(e->d, e->d + c);
    std::reverse(e->t, e->t + c);
    std::reverse(e->p, e->p + c);
    std::reverse(e->d_incipient, e->d_incipient + c);
    std::reverse(e->root_feed, e->root_feed + c);
    std::reverse(e->root_incipient, e->root_incipient + c);
    for (double* x : e->x_incipient) std::reverse(x, x + c);
}

void tpf_envelope_split(PhaseEnvelope* e, double d_split, double t_split, double p_split, int* len1, double* d1,
                        double* p1, double* t1, int* len2, double* d2, double* p2, double* t2) {
    // Curve 1 starts with the split point and takes the points denser than it, in stored order;
    // curve 2 takes the lighter ones and ends with the split point, so both curves meet there.
    // Points at exactly d_split are dropped. Densities go from mol/dm3 to kg/m3 and pressures from
    // kPa to Pa, while the split point's p must already be in Pa. Each output needs count + 1
    // entries.
    const double M = e->fluid->molar_mass_g;
    int n1 = 0, n2 = 0;
    d1[n1] = d_split * M;
    p1[n1] = p_split;
    t1[n1++] = t_split;
    for (int k = 0; k < e->count; ++k) {
        if (e->d[k] > d_split) {
            d1[n1] = e->d[k] * M;
            p1[n1] = e->p[k] * 1000.0;
            t1[n1++] = e->t[k];
        } else if (e->d[k] < d_split) {
            d2[n2] = e->d[k] * M;
            p2[n2] = e->p[k] * 1000.0;
            t2[n2++] = e->t[k];
        }
    }
    d2[n2] = d_split * M;
    p2[n2] = p_split;
    t2[n2++] = t_split;
    *len1 = n1;
    *len2 = n2;
}

void tpf_incipient_from_k(int n, const double* z, const double* lnK, double* K, double* x) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        K[i] = std::exp(lnK[i]);
        x[i] = z[i] / K[i];
        s += x[i];
    }
    if (s != 0.0)
        for (int i = 0; i < n; ++i) x[i] /= s;
}

// Uses Wilson K-values K_i = pc_i/p exp(5.373 (1 + omega_i)(1 - Tc_i/T)). The dew condition is sum
// z_i/K_i = 1, so the residual is 1 minus that sum, and a non-finite residual sets status 0.
void tpf_wilson_dew_residual(double* x, int*, void* work, double* out, int* status) {
    auto* w = static_cast<TpfWilsonWork*>(work);
    const double T = x[0];
    double s = 0.0;
    for (int i = 0; i < Count(w->fluid); ++i) {
        const TpfFluid* c = w->fluid->components[i];
        s += w->z[i] * w->p / (c->p_crit * std::exp(5.373 * (1.0 + c->acentric_factor) * (1.0 - c->t_crit / T)));
    }
    out[0] = 1.0 - s;
    *status = std::isfinite(out[0]) ? 1 : 0;
}

int tpf_envelope_point_invalid(TpfFluid* f, SpinodalTable* table, int type, const double* w, double T, double d) {
    double rhoSp = 0.0, pSp = 0.0;
    int above = 0;
    const int status = tpf_spinodal_for_composition(f, table, type, w, T, &rhoSp, &pSp, &above);
    // A spinodal found for this composition with above = 1 accepts the point at once.
    if (status == 0 && above == 1) return 0;
    double* wx = const_cast<double*>(w);
    const double delta = d * tpf_mix_reducing_volume(f, wx), tau = tpf_mix_reducing_temperature(f, wx) / T;
    const double ad = tpf_mix_alphar_d(f, w, delta, tau), add = tpf_mix_alphar_dd(f, w, delta, tau);
    const double adt = tpf_mix_alphar_dt(f, w, delta, tau), adtt = tpf_mix_alphar_dtt(f, w, delta, tau);
    const double addt = tpf_mix_alphar_ddt(f, w, delta, tau);
    // u and a are the reduced (dp/dT) at fixed density and (dp/drho) at fixed T for this
    // composition. Q combines them with the second derivatives, and a Q above 0.001 or NaN rejects
    // the point.
    const double u = 1.0 + delta * ad - delta * tau * adt;
    const double a = 1.0 + 2.0 * delta * ad + delta * delta * add;
    const double Q = -(a - 2.0 * delta * tau * adt - tau * delta * delta * addt - tau * tau * delta * adtt * a / u) /
                     (R * d * d * u * u);
    if (!(Q <= 0.001)) return 1;
    // Without a spinodal the Q test alone decides; with one, a vapour root must lie below the
    // spinodal density and a liquid root above it.
    if (status != 0) return 0;
    if (type == kTpfVaporRoot) return d > rhoSp ? 1 : 0;
    return d < rhoSp ? 1 : 0;
}

int tpf_envelope_point(TpfFluid* f, SpinodalTable* table, int column, double d_target, int side, PhaseEnvelope* e) {
    const int n = Count(f), c = e->count;
    const double* z = f->mole_fractions;
    // Picks a window of up to three stored points around column. Side -1 or an append uses the
    // points before it, side 1 the points from column on, and side 0 the points before it, or from
    // the start when fewer than three precede. For example, count 10, column 1 and side 0 take
    // points 0 to 2.
    int nw = std::min(c, 3), start = 0;
    if (side == -1 || column >= c) {
        start = column - nw;
    } else if (side == 1) {
        nw = std::min(c - column, 3);
        start = column;
    } else {
        start = column < nw ? 0 : column - nw;
    }
    // An empty or out-of-range window, or a nonpositive or NaN target, rejects the call.
    if (nw <= 0 || start < 0 || start + nw > c || !(d_target > 0.0)) return 1;

    double lnd[3], y[3];
    for (int k = 0; k < nw; ++k) lnd[k] = std::log(e->d[start + k]);
    // Temperature, pressure and incipient density are interpolated, or extrapolated when
    // appending, as ln values against ln d.
    const double x0 = std::log(d_target);
    auto interp = [&](const double* a, bool logs) {
        for (int k = 0; k < nw; ++k) y[k] = logs ? SafeLog(a[start + k]) : a[start + k];
        return Interpolate(nw, lnd, y, x0);
    };
    double T = std::exp(interp(e->t, true));
    double p = std::exp(interp(e->p, true));
    double dInc = std::exp(interp(e->d_incipient, true));
    // At low feed density the extrapolated pressure can run far past the critical value; it is
    // then restarted from half the critical pressure.
    if (d_target < 0.5 * f->rho_crit && p > 5.0 * f->p_crit) p = 0.5 * f->p_crit;
    const int prev = column > 0 ? column - 1 : 0;
    double x[5] = {}, K[5] = {}, lnK[5] = {};
    for (int i = 0; i < n; ++i) {
        double lx = interp(e->x_incipient[i], true);
        const double lp = SafeLog(e->x_incipient[i][prev]);
        // An extrapolated ln x more than 5 away from the previous point's value and below -10 is
        // replaced by half that value, i.e. the square root of the previous fraction.
        if (std::fabs(lx - lp) > 5.0 && lx < -10.0) lx = 0.5 * lp;
        double v = (lx == 0.0 || std::isnan(lx)) ? 0.0 : std::exp(lx);
        // Fractions below 1e-12 become 0 and those above 1 become 1 before normalising.
        if (v < 1e-12) v = 0.0;
        if (v > 1.0) v = 1.0;
        x[i] = v;
    }
    Normalise(n, x);
    // Root kinds start from the previous point (or point 0), so the march keeps each phase on its
    // branch.
    int rootFeed = e->root_feed[prev], rootInc = e->root_incipient[prev];
    if (!(T > 1e-10) || !(p > 1e-10)) return 1;

    // ln K starts as feed over incipient fractions, with zero fractions floored to keep the log
    // finite.
    for (int i = 0; i < n; ++i) lnK[i] = std::log(z[i] / std::max(x[i], 1e-300));
    double lnT = std::log(T), lnP = std::log(p);
    // Keeps the density equation's divisor away from zero at d_target = 1, where ln d is 0; there
    // it becomes 1e-12.
    const double lnTarget = std::fabs(x0) > 1e-12 ? x0 : (x0 < 0.0 ? -1e-12 : 1e-12);
    // The unknowns are n values of ln K, then ln T and ln p. The equations are the n fugacity
    // equalities, the incipient fractions summing to 1, and the feed density at its target.
    const int N = n + 2;
    double d = d_target;
    bool converged = false, polished = false;
    for (int it = 1; !polished; ++it) {
        // More than 20 iterations without convergence fail the point.
        if (it > 20 && !converged) return 1;
        tpf_incipient_from_k(n, z, lnK, K, x);
        if (PhaseDensity(f, table, &rootInc, x, p, T, &dInc) != 0) return 1;
        if (PhaseDensity(f, table, &rootFeed, z, p, T, &d) != 0) return 1;
        double hF[5], hI[5], dtF[5], dtI[5], dpF[5], dpI[5], M[5][5];
        double* zx = const_cast<double*>(z);
        tpf_mix_dnalphar_dn(f, z, d * tpf_mix_reducing_volume(f, zx), tpf_mix_reducing_temperature(f, zx) / T, hF);
        tpf_mix_dnalphar_dn(f, x, dInc * tpf_mix_reducing_volume(f, x), tpf_mix_reducing_temperature(f, x) / T, hI);
        tpf_mix_dlnphi_dt(f, z, d, T, dtF);
        tpf_mix_dlnphi_dt(f, x, dInc, T, dtI);
        tpf_mix_dlnphi_dp(f, z, d, T, dpF);
        tpf_mix_dlnphi_dp(f, x, dInc, T, dpI);
        tpf_mix_dlnphi_dn(f, x, dInc, T, M);
        double E[7] = {}, J[49] = {}, dx[7] = {};
        const double gF = std::log(d * R * T / 1000.0), gI = std::log(dInc * R * T / 1000.0);
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            // With ln K = ln z - ln x, this is LnFugacity of the feed minus that of the incipient
            // phase, in the form without ln Z.
            E[i] = lnK[i] + (gF + hF[i]) - (gI + hI[i]);
            // sum z (K - 1)/K equals 1 - sum z/K, which is zero when the unnormalised incipient
            // fractions sum to 1.
            sum += z[i] * (K[i] - 1.0) / K[i];
        }
        E[n] = sum;
        // The density equation in relative form: ln d/ln d_target - 1.
        E[n + 1] = std::log(d) / lnTarget - 1.0;
        // J is column-major, J[row + col N]. Columns 0 to n-1 hold derivatives in ln K_j, column n
        // in ln T and column n+1 in ln p; the density row has no ln K part because the feed
        // composition is fixed.
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) J[i + j * N] = (i == j ? 1.0 : 0.0) + x[j] * M[j][i];
            J[n + j * N] = x[j];
            J[n + 1 + j * N] = 0.0;
        }
        for (int i = 0; i < n; ++i) {
            J[i + n * N] = T * (dtF[i] - dtI[i]);
            J[i + (n + 1) * N] = p * (dpF[i] - dpI[i]);
        }
        // d ln d/d ln T at fixed p is (T/d)(drho/dT)_p, and d ln d/d ln p is p/(d dp/drho); both
        // are divided by lnTarget.
        J[n + 1 + n * N] = T * tpf_mix_x_drhodt(f, z, d, T) / (d * lnTarget);
        J[n + 1 + (n + 1) * N] = p / (tpf_mix_x_dpdrho(f, z, d, T) * d * lnTarget);
        double rhs[7];
        for (int k = 0; k < N; ++k) rhs[k] = -E[k];
        int nn = N;
        if (matsol(&nn, J, rhs, dx) != 1) return 1;
        double msq = 0.0;
        for (int k = 0; k < N; ++k) {
            if (!std::isfinite(dx[k])) return 1;
            msq += dx[k] * dx[k];
        }
        for (int i = 0; i < n; ++i) lnK[i] += dx[i];
        lnT += dx[n];
        lnP += dx[n + 1];
        T = std::exp(lnT);
        p = std::exp(lnP);
        // Converged at a mean squared step below 1e-12; one more step then takes the point from
        // the step's size to its square, which is what the stored equilibrium is checked at.
        polished = converged;
        // The mean-squared-step test is applied only from the second iteration on.
        converged = converged || (it > 1 && msq / N < 1e-12);
    }
    // The stored densities belong to the final temperature, pressure and composition, so that
    // a stored point is an equilibrium to the accuracy of the last step squared.
    tpf_incipient_from_k(n, z, lnK, K, x);
    if (PhaseDensity(f, table, &rootInc, x, p, T, &dInc) != 0) return 1;
    if (PhaseDensity(f, table, &rootFeed, z, p, T, &d) != 0) return 1;
    // The feed state is checked against the spinodal and the stability test before the point is
    // stored at column.
    if (tpf_envelope_point_invalid(f, table, rootFeed, z, T, d) != 0) return 1;
    if (e->count >= e->capacity) return 1;
    return tpf_envelope_insert(f, p, T, d, dInc, x, rootFeed, rootInc, column, e);
}

// Finds a dew point by Newton on the incipient composition and T at a fixed pressure, starting
// from Wilson estimates. The pressure is raised until a point is stored or the limit is passed.
int tpf_envelope_first_point(TpfFluid* f, SpinodalTable* table, double p_start, int column, PhaseEnvelope* e) {
    const int n = Count(f);
    const double* z = f->mole_fractions;
    std::vector<int> rank(static_cast<std::size_t>(n));
    std::iota(rank.begin(), rank.end(), 0);
    std::stable_sort(rank.begin(), rank.end(), [&](int a, int b) { return z[a] > z[b]; });
    // The dependent component, eliminated through the sum of fractions, has the smallest feed
    // fraction; among ties it is the highest index, since the descending sort is stable.
    const int dep = rank.back();
    // The search pressure is capped at 1e6 or the mixture's maximum pressure over 1000, whichever
    // is lower.
    const double pLimit = std::min(1e6, tpf_mix_max_pressure(f, const_cast<double*>(z)) / 1000.0);
    double p = p_start;
    for (;;) {
        // The pressure is raised before every try, so p_start itself is never tried: from 1e-4 the
        // tries are 1e-3, 1e-2, 0.1, 1, 10, 20, 40 and so on.
        p = p < 10.0 ? 10.0 * p : 2.0 * p;
        if (p >= pLimit) return 1;
        // Wilson's K-values give the dew temperature and the incipient liquid to start from.
        double Ts = 0.0;
        // The start temperature is the feed-weighted mean of each component's Wilson temperature
        // at p; setting K = 1 gives T = Tc/(1 - ln(p/pc)/(5.373(1 + omega))).
        for (int i = 0; i < n; ++i) {
            const TpfFluid* c = f->components[i];
            Ts += z[i] * c->t_crit / (1.0 - std::log(p / c->p_crit) / (5.373 * (1.0 + c->acentric_factor)));
        }
        TpfWilsonWork ww{f, z, p};
        double tw = Ts, ftol = 1e-7, xtol = 1e-9;
        int one = 1, maxit = 100, conv = 0, verbose = 0;
        ndnr(&tw, &one, tpf_wilson_dew_residual, nullptr, &ww, &ftol, &xtol, &maxit, &conv, nullptr, &verbose);
        // A Wilson solve that fails or gives a nonpositive T moves on to the next pressure.
        if (conv != 1 || !std::isfinite(tw) || tw <= 0.0) continue;
        double T = tw, x[5] = {};
        for (int i = 0; i < n; ++i) {
            const TpfFluid* c = f->components[i];
            const double K = c->p_crit / p * std::exp(5.373 * (1.0 + c->acentric_factor) * (1.0 - c->t_crit / T));
            x[i] = z[i] / K;
        }
        Normalise(n, x);
        double rhoV = 0.0, rhoL = 0.0;
        int typeV = kTpfVaporRoot, typeL = kTpfLiquidRoot;
        bool done = false, failed = false, converged = false;
        // At most 30 iterations, except that once converged the loop runs one more step; a failure
        // or running out of iterations sends the search to the next pressure.
        for (int it = 0; (it < 30 || converged) && !done && !failed; ++it) {
            typeV = kTpfVaporRoot;
            typeL = kTpfLiquidRoot;
            if (PhaseDensity(f, table, &typeV, z, p, T, &rhoV) != 0 ||
                PhaseDensity(f, table, &typeL, x, p, T, &rhoL) != 0) {
                failed = true;
                break;
            }
            double fl[5], fv[5], tl[5], tv[5], dl[5][5];
            LnFugacity(f, x, rhoL, T, fl);
            LnFugacity(f, z, rhoV, T, fv);
            tpf_mix_dlnphi_dt(f, x, rhoL, T, tl);
            tpf_mix_dlnphi_dt(f, z, rhoV, T, tv);
            tpf_mix_dlnf_dx(f, x, rhoL, T, dl);
            // Unknowns: the fractions other than the dependent one, then T.
            double J[25] = {}, rhs[5], step[5] = {};
            for (int i = 0; i < n; ++i) {
                int col = 0;
                for (int j = 0; j < n; ++j) {
                    if (j == dep) continue;
                    // x_dep is 1 minus the other fractions, so moving fraction j moves x_dep the
                    // other way; hence dl[i][j] - dl[i][dep].
                    J[i + col * n] = dl[i][j] - dl[i][dep];
                    ++col;
                }
                // At fixed p, the T derivative of each ln fugacity difference is that of ln phi.
                J[i + (n - 1) * n] = tl[i] - tv[i];
                rhs[i] = -(fl[i] - fv[i]);
            }
            int nn = n;
            if (matsol(&nn, J, rhs, step) != 1) {
                failed = true;
                break;
            }
            // Halves the whole step until no fraction change exceeds 0.05; T's entry is not
            // limited. A non-finite step, or one halved below 1e-10, fails this pressure.
            for (bool halved = false;; halved = true) {
                double big = 0.0, largest = 0.0;
                for (int k = 0; k < n; ++k) largest = std::max(largest, std::fabs(step[k]));
                for (int k = 0; k + 1 < n; ++k) big = std::max(big, std::fabs(step[k]));
                if (!std::isfinite(largest) || (halved && largest < 1e-10)) {
                    failed = true;
                    break;
                }
                if (big <= 0.05) break;
                for (int k = 0; k < n; ++k) step[k] *= 0.5;
            }
            if (failed) break;
            double largest = 0.0;
            for (int k = 0; k < n; ++k) largest = std::max(largest, std::fabs(step[k]));
            int col = 0;
            double s = 0.0;
            for (int j = 0; j < n; ++j) {
                if (j == dep) continue;
                // Fractions are clamped to [1e-14, 1], and the dependent one takes the rest,
                // floored at 1e-14.
                x[j] = std::clamp(x[j] + step[col++], 1e-14, 1.0);
                s += x[j];
            }
            x[dep] = std::max(1.0 - s, 1e-14);
            T += step[n - 1];
            if (!(T > 0.0)) failed = true;
            // One step past convergence, as in the march, so that the point is an equilibrium
            // to the square of the converging step.
            done = converged;
            // Convergence is judged on the largest entry of the applied step, T included, falling
            // below 1e-6.
            converged = converged || largest < 1e-6;
        }
        if (!done || failed) continue;
        typeV = kTpfVaporRoot;
        typeL = kTpfLiquidRoot;
        if (PhaseDensity(f, table, &typeV, z, p, T, &rhoV) != 0 ||
            PhaseDensity(f, table, &typeL, x, p, T, &rhoL) != 0)
            continue;
        // Both phases must pass the stability and spinodal checks.
        if (tpf_envelope_point_invalid(f, table, kTpfVaporRoot, z, T, rhoV) != 0 ||
            tpf_envelope_point_invalid(f, table, kTpfLiquidRoot, x, T, rhoL) != 0)
            continue;
        if (e->count >= e->capacity) return 1;
        // The point is stored as a dew point: the feed is the vapour root at rhoV, and the
        // incipient liquid has density rhoL and composition x.
        return tpf_envelope_insert(f, p, T, rhoV, rhoL, x, kTpfVaporRoot, kTpfLiquidRoot, column, e);
    }
}

int tpf_envelope_trace(TpfFluid* f, SpinodalTable* table, PhaseEnvelope* e) {
    e->count = 0;
    if (tpf_envelope_first_point(f, table, 1e-4, 0, e) != 0) return 1;
    const double T0 = e->t[0];
    // The march has come round the critical region onto the bubble side once a point is 0.1% below
    // the start temperature with a feed density above half the critical density.
    auto backBelowStart = [&](int k) { return e->t[k] < 0.999 * T0 && e->d[k] > 0.5 * f->rho_crit; };
    int k = 1;
    for (;;) {
        const double dPrev = e->d[e->count - 1];
        // The next feed density is 10 k times dPrev below 0.01, and otherwise dPrev + 0.1 k
        // rounded to a tenth. For dPrev = 2.34 and k = 1 that is floor(24.4 + 0.49)/10 = 2.4, and
        // a retry with k = 2 gives 2.5.
        const double d = dPrev < 0.01 ? 10.0 * k * dPrev : std::floor(10.0 * (dPrev + 0.1 * k) + 0.49) / 10.0;
        int status = tpf_envelope_point(f, table, e->count, d, -1, e);
        // Within the first 30 points, a failed step is retried as a fresh dew point at a higher
        // pressure, appended at the end.
        if (status != 0 && e->count < 30) status = tpf_envelope_first_point(f, table, e->p[e->count - 1], e->count, e);
        if (status == 0) {
            if (backBelowStart(e->count - 1)) break;
            // A success resets the step multiplier.
            k = 1;
            continue;
        }
        // Failures at k = 1 to 3 widen the step. A failure at k = 4 ends the march, and the trace
        // fails if the last point is still 100 K or more above the start temperature.
        if (k < 4) {
            if (backBelowStart(e->count - 1) || e->count > kEnvelopeCapacity) break;
            ++k;
            continue;
        }
        if (e->t[e->count - 1] >= T0 + 100.0) return 1;
        break;
    }
    // Fewer than 10 points fail the trace.
    if (e->count < 10) return 1;

    // Reversed so the low-density start sits at the end. Points are then appended at 0.9 times the
    // last density, extrapolated from the last three, until one fails, the density falls under
    // 1e-12 or the capacity is exceeded; the second reverse restores the order.
    tpf_envelope_reverse(e);
    for (;;) {
        const double d = 0.9 * e->d[e->count - 1];
        if (d < 1e-12 || e->count > kEnvelopeCapacity) break;
        if (tpf_envelope_point(f, table, e->count, d, -1, e) != 0) break;
    }
    tpf_envelope_reverse(e);

    // Refines segments whose left point is at or above T0. A segment with a density gap above 0.15
    // or a temperature gap above 2 K gets a point at d[i-1] + f0 dd, with f0 = min(2/dT, 0.5); for
    // dT = 8 K that is a quarter of the way.
    for (int i = 1; i < e->count;) {
        if (e->t[i - 1] < T0) {
            ++i;
            continue;
        }
        const double dd = e->d[i] - e->d[i - 1], dT = std::fabs(e->t[i] - e->t[i - 1]);
        if (!(std::fabs(dd) > 0.15 || dT > 2.0)) {
            ++i;
            continue;
        }
        const double f0 = std::min(dT > 0.0 ? 2.0 / dT : 0.5, 0.5);
        // On success i stays, so the shorter segment left behind is checked again.
        if (tpf_envelope_point(f, table, i, e->d[i - 1] + f0 * dd, 0, e) == 0) continue;
        bool inserted = false;
        // The fallback tries up to nine densities stepping back from d[i] by (2/dT)/j of the gap.
        // They are interpolated from the points at and after i and kept about 1% inside the
        // segment; the first one that converges is kept.
        if (i < e->count - 2 && dT > 0.0) {
            const double lo = std::min(e->d[i], e->d[i - 1]), hi = std::max(e->d[i], e->d[i - 1]);
            for (int j = 1; j <= 9; ++j) {
                const double d = e->d[i] - (2.0 / dT) / j * dd;
                if (d < 1.01 * lo || d > 0.99 * hi) break;
                if (tpf_envelope_point(f, table, i, d, 1, e) == 0) {
                    inserted = true;
                    break;
                }
            }
        }
        // When nothing is inserted, the segment is left as it is.
        if (!inserted) ++i;
    }
    return 0;
}

// Builds the mixture's saturation record in order: the spinodal table and traced envelope, a
// straight-line tail to low density, removal of false points, and the critical points. Then come
// the curves split at the cricondentherm and the cricondenbar, the two-phase pressure rule and the
// surface tension. Failures return 1 after freeing the table and envelope, except a rule status of
// 2, which ends the run.
int tpf_mixture_saturation_build(TpfFluid* f) {
    const int n = Count(f);
    const double M = f->molar_mass_g;
    const double* z = f->mole_fractions;
    SaturationCurves* sat = f->mixture_model->saturation;
    PhaseEnvelope* e = tpf_envelope_new(f, kEnvelopeCapacity);
    if (e == nullptr) return 1;
    SpinodalTable* table = tpf_spinodal_new(f, kSpinodalCapacity);
    if (table == nullptr) {
        tpf_envelope_free(e);
        return 1;
    }
    auto freeTable = [&]() {
        if (table == nullptr) return;
        tpf_spinodal_free(table);
        VexFree(table);
        table = nullptr;
    };
    if (tpf_spinodal_build(f, z, table) != 0 || tpf_envelope_trace(f, table, e) != 0) {
        freeTable();
        tpf_envelope_free(e);
        return 1;
    }

    // Down to a feed density of 1e-10 by straight lines in ln d.
    tpf_envelope_reverse(e);
    {
        const int last = e->count - 1;
        // Decade of the lowest feed density: for 3e-7, log10 is -6.52 and trunc gives -6, so
        // points at 1e-7, 1e-8, 1e-9 and 1e-10 are appended.
        const int m = static_cast<int>(std::trunc(std::log10(e->d[last])));
        if (m > -10 && e->count >= 2) {
            double lnd[2] = {std::log(e->d[last - 1]), std::log(e->d[last])};
            // A straight line in ln-ln through the last two points, so T, p, the incipient density
            // and the fractions follow power laws of d.
            auto line = [&](const double* a, double x0) {
                double y[2] = {SafeLog(a[last - 1]), SafeLog(a[last])};
                return std::exp(Interpolate(2, lnd, y, x0));
            };
            std::vector<double> src[5];
            for (int k = m - 1; k >= -10; --k) {
                // Filling the capacity here fails the whole build.
                if (e->count > kEnvelopeCapacity - 1) {
                    freeTable();
                    tpf_envelope_free(e);
                    return 1;
                }
                const double d = std::pow(10.0, k), x0 = std::log(d);
                double x[5] = {};
                for (int i = 0; i < n; ++i) x[i] = line(e->x_incipient[i], x0);
                Normalise(n, x);
                // Tail points are stored as dew points, with a vapour feed and a liquid incipient
                // phase.
                tpf_envelope_insert(f, line(e->p, x0), line(e->t, x0), d, line(e->d_incipient, x0), x, kTpfVaporRoot,
                                    kTpfLiquidRoot, e->count, e);
            }
        }
    }
    tpf_envelope_reverse(e);

    // A lone pressure jump larger than the neighbouring steps together is a false solution.
    for (int i = e->count - 6; i >= 12; --i) {
        if (i + 5 >= e->count) continue;
        // Descending i means a removal only shifts points already checked. S sums |d ln p| over
        // the four steps up to point i-1 and the four from i+1 to i+5, and point i is removed when
        // its step to either neighbour exceeds S. The first 12 and the last 5 points are never
        // tested.
        double S = 0.0;
        for (int k = i - 5; k < i - 1; ++k) S += std::fabs(std::log(e->p[k]) - std::log(e->p[k + 1]));
        for (int k = i + 1; k < i + 5; ++k) S += std::fabs(std::log(e->p[k]) - std::log(e->p[k + 1]));
        const double lp = std::log(e->p[i]);
        if (std::fabs(std::log(e->p[i + 1]) - lp) > S || std::fabs(std::log(e->p[i - 1]) - lp) > S)
            tpf_envelope_remove(e, i);
    }
    // Splines in d need strictly increasing abscissae, so any point not denser than its
    // predecessor is dropped.
    for (int i = 1; i < e->count;) {
        if (e->d[i] <= e->d[i - 1])
            tpf_envelope_remove(e, i);
        else
            ++i;
    }
    // The fluid's lower temperature limit rises to the upper end of any step of 5 K or more whose
    // upper temperature exceeds the first point's; t_min only ever rises here.
    double tLim = e->t[0];
    for (int i = 1; i < e->count; ++i) {
        const double hi = std::max(e->t[i], e->t[i - 1]);
        if (std::fabs(e->t[i] - e->t[i - 1]) >= 5.0 && hi > tLim) tLim = hi;
    }
    if (tLim > f->t_min) f->t_min = tLim;
    freeTable();

    const int c = e->count;
    // Splines over feed density in mol/dm3; a handle below 0 marks one that was not built.
    e->spl_t_of_d = tpf_spline_1d(c, e->d, e->t, "T=f(D)");
    e->spl_p_of_d = tpf_spline_1d(c, e->d, e->p, "P=f(D)");
    e->spl_d_incipient_of_d = tpf_spline_1d(c, e->d, e->d_incipient, "Dincipient=f(D)");
    for (int i = 0; i < n; ++i) {
        char label[32];
        std::snprintf(label, sizeof label, "Xincipient[%d]=f(D)", i);
        e->spl_x_incipient_of_d[i] = tpf_spline_1d(c, e->d, e->x_incipient[i], label);
    }
    auto T_of = [&](double d) { return SplineValue(e->spl_t_of_d, d); };
    auto P_of = [&](double d) { return SplineValue(e->spl_p_of_d, d); };

    // Cricondentherm.
    double dStar = 0.25 * f->rho_crit;
    // The cricondentherm is the extremum of T(d) searched from a quarter of the critical density.
    // Without an extremum, or outside 1 to 5000 K, the pseudo-critical estimate is used; pressure
    // goes to Pa and density to kg/m3.
    if (e->spl_t_of_d >= 0 && tpf_spline_find_extremum(&e->spl_t_of_d, &dStar) == 0 && T_of(dStar) > 1.0 &&
        T_of(dStar) < 5000.0) {
        sat->t_max_t = T_of(dStar);
        sat->p_max_t = 1000.0 * P_of(dStar);
        sat->rho_max_t = M * dStar;
    } else {
        EstimatedTop(f, &sat->t_max_t, &sat->p_max_t, &sat->rho_max_t);
    }
    // Cricondenbar.
    bool found = false;
    if (e->spl_p_of_d >= 0) {
        dStar = f->rho_crit;
        // The cricondenbar is the extremum of p(d), searched first from the critical density and
        // then from the stored point of highest pressure.
        found = tpf_spline_find_extremum(&e->spl_p_of_d, &dStar) == 0;
        if (!found) {
            int best = -1;
            for (int i = 0; i < c; ++i)
                if (best < 0 || e->p[i] > e->p[best]) best = i;
            if (best >= 0 && e->p[best] > -1e6 && e->d[best] > -1e6) {
                dStar = e->d[best];
                found = tpf_spline_find_extremum(&e->spl_p_of_d, &dStar) == 0;
            }
        }
    }
    if (found && T_of(dStar) > 1.0 && T_of(dStar) < 5000.0) {
        sat->t_max_p = T_of(dStar);
        sat->p_max_p = 1000.0 * P_of(dStar);
        sat->rho_max_p = M * dStar;
    } else {
        EstimatedTop(f, &sat->t_max_p, &sat->p_max_p, &sat->rho_max_p);
    }
    // Critical point: where the incipient phase has the feed's composition.
    int imax = 0;
    for (int i = 1; i < n; ++i)
        if (z[i] > z[imax]) imax = i;
    {
        std::vector<double> diff(static_cast<std::size_t>(c));
        for (int k = 0; k < c; ++k) diff[static_cast<std::size_t>(k)] = e->x_incipient[imax][k] - z[imax];
        int h = tpf_spline_1d(c, e->d, diff.data(), "Xincipient[constiIsMax]=f(D)");
        found = false;
        if (h >= 0) {
            dStar = f->rho_crit;
            found = tpf_spline_find_root(&h, &dStar) == 0;
            if (!found) {
                dStar = 0.5 * f->rho_crit;
                found = tpf_spline_find_root(&h, &dStar) == 0;
            }
        }
        if (found && P_of(dStar) < 50000.0 && T_of(dStar) > 1.0 && T_of(dStar) < 5000.0) {
            sat->t_crit = T_of(dStar);
            sat->p_crit = 1000.0 * P_of(dStar);
            sat->rho_crit = M * dStar;
        } else {
            EstimatedTop(f, &sat->t_crit, &sat->p_crit, &sat->rho_crit);
        }
    }

    // The curves of the saturation record.
    std::vector<double> d1(static_cast<std::size_t>(c) + 1), p1(d1.size()), t1(d1.size()), d2(d1.size()),
        p2(d1.size()), t2(d1.size());
    // Each side holds at most count points plus the split point, hence the count + 1 sizes.
    int len1 = 0, len2 = 0;
    int status = 0;
    // Split at the cricondentherm: the dense side gives the bubble pressure and liquid density
    // against T, and the light side the dew pressure and vapour density.
    tpf_envelope_split(e, sat->rho_max_t / M, sat->t_max_t, sat->p_max_t, &len1, d1.data(), p1.data(), t1.data(), &len2,
                       d2.data(), p2.data(), t2.data());
    if (len1 < kSideMin || len2 < kSideMin) {
        status = 1;
    } else {
        sat->spl_p_bubble_of_t = tpf_spline_1d(len1, t1.data(), p1.data(), "(liquid) pSatA=f(tSatK)");
        sat->spl_p_dew_of_t = tpf_spline_1d(len2, t2.data(), p2.data(), "(vapor) pSatA=f(tSatK)");
        sat->spl_rho_liquid_of_t = tpf_spline_1d(len1, t1.data(), d1.data(), "(liquid) rhoSat=f(tSatK)");
        sat->spl_rho_vapor_of_t = tpf_spline_1d(len2, t2.data(), d2.data(), "(vapor) rhoSat=f(tSatK)");
    }
    if (status == 0) {
        // The second split, at the cricondenbar, gives the same curves against pressure.
        tpf_envelope_split(e, sat->rho_max_p / M, sat->t_max_p, sat->p_max_p, &len1, d1.data(), p1.data(), t1.data(),
                           &len2, d2.data(), p2.data(), t2.data());
        if (len1 < kSideMin || len2 < kSideMin) {
            status = 1;
        } else {
            sat->spl_t_bubble_of_p = tpf_spline_1d(len1, p1.data(), t1.data(), "(liquid) T=f(P)");
            sat->spl_t_dew_of_p = tpf_spline_1d(len2, p2.data(), t2.data(), "(vapor) T=f(P)");
            sat->spl_rho_liquid_of_p = tpf_spline_1d(len1, p1.data(), d1.data(), "(liquid) D=f(P)");
            sat->spl_rho_vapor_of_p = tpf_spline_1d(len2, p2.data(), d2.data(), "(vapor) D=f(P)");
        }
    }
    if (status == 0) {
        const int handles[8] = {sat->spl_p_bubble_of_t,  sat->spl_p_dew_of_t,   sat->spl_rho_liquid_of_t,
                                sat->spl_rho_vapor_of_t, sat->spl_t_bubble_of_p, sat->spl_t_dew_of_p,
                                sat->spl_rho_liquid_of_p, sat->spl_rho_vapor_of_p};
        // Any curve whose spline was not built fails the build.
        for (int h : handles)
            if (h < 0) status = 1;
    }
    if (status != 0) {
        tpf_envelope_free(e);
        return 1;
    }

    // Two-phase pressure rule.
    const double tLow = std::min(e->t[0], e->t[c - 1]);
    // tLow is the colder end of the envelope; the rule runs on 400 temperatures of a quadratic
    // grid from just below the cricondentherm down to it.
    constexpr int kRule = 400;
    std::vector<double> T(kRule), pb(kRule), pd(kRule), rl(kRule), rv(kRule);
    // Bubble and dew pressures and saturated densities are read from the new curves at each grid
    // temperature, and a rule result of 2 stops the run.
    tpf_quadratic_grid(kRule, sat->t_max_t - 0.0001, tLow, T.data());
    for (int k = 0; k < kRule; ++k) {
        pb[k] = tpf_sat_p_bubble(sat, T[k]);
        pd[k] = tpf_sat_p_dew(sat, T[k]);
        rl[k] = tpf_sat_rho_liquid_t(sat, T[k]);
        rv[k] = tpf_sat_rho_vapor_t(sat, T[k]);
    }
    if (tpf_sat_build_two_phase_rule(sat, kRule, T.data(), pb.data(), pd.data(), rl.data(), rv.data()) == 2) {
        tpf_envelope_free(e);
        SystemExit(1);
        return 1;
    }

    // Parachors of the components, from their own saturation lines and surface tensions.
    int parachor[5] = {-1, -1, -1, -1, -1};
    for (int i = 0; i < n; ++i) {
        TpfFluid* comp = f->components[i];
        // Only components with a Helmholtz saturation record get a parachor; the rest keep handle
        // -1 and count as 0 below.
        SaturationCurves* cs = comp->helmholtz_model != nullptr ? comp->helmholtz_model->saturation : nullptr;
        if (cs == nullptr) continue;
        std::vector<double> tc(50), pc(50);
        tpf_quadratic_grid(50, 0.99 * cs->t_max_t, tLow, tc.data());
        for (int k = 0; k < 50; ++k) {
            const double sigma =
                comp->surface_tension_data != nullptr ? tpf_surface_tension_at(comp->surface_tension_data, tc[k]) : 0.0;
            const double dr = (tpf_sat_rho_liquid_t(cs, tc[k]) - tpf_sat_rho_vapor_t(cs, tc[k])) / comp->molar_mass_g;
            // The parachor is sigma^(1/3.87) over the molar density difference, on 50 temperatures
            // from 0.99 of the component's cricondentherm down to tLow. A component without
            // surface tension data gets sigma 0 and so a parachor of 0.
            pc[k] = std::pow(std::max(sigma, 0.0), 1.0 / 3.87) / dr;
        }
        parachor[i] = tpf_spline_1d(50, tc.data(), pc.data(), "parachor=f(tK)");
    }
    // Surface tension of the mixture by the parachor rule on both sides.
    std::vector<double> ts(kRule), sig(kRule);
    tpf_quadratic_grid(kRule, sat->t_max_t, tLow, ts.data());
    for (int k = 0; k < kRule; ++k) {
        double P[5] = {}, xs[5] = {}, ys[5] = {};
        for (int i = 0; i < n; ++i) P[i] = parachor[i] >= 0 ? SplineValue(parachor[i], ts[k]) : 0.0;
        // Saturated densities at T divided by M give the molar feed densities used to look up the
        // envelope splines.
        const double rhoL = tpf_sat_rho_liquid_t(sat, ts[k]) / M, rhoV = tpf_sat_rho_vapor_t(sat, ts[k]) / M;
        for (int i = 0; i < n; ++i) {
            // At the liquid feed density (bubble side) the incipient phase is vapour, ys; at the
            // vapour feed density (dew side) it is liquid, xs. The incipient densities are paired
            // the same way.
            ys[i] = SplineValue(e->spl_x_incipient_of_d[i], rhoL);
            xs[i] = SplineValue(e->spl_x_incipient_of_d[i], rhoV);
        }
        const double dVinc = SplineValue(e->spl_d_incipient_of_d, rhoL);
        const double dLinc = SplineValue(e->spl_d_incipient_of_d, rhoV);
        // The double sum equals (sum w_i P_i)(sum w_j), the linear parachor mean when the
        // fractions add to 1.
        auto mean = [&](const double* w) {
            double s = 0.0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) s += w[i] * w[j] * 0.5 * (P[i] + P[j]);
            return s;
        };
        const double Pz = mean(z), Py = mean(ys), Px = mean(xs);
        const double bBubble = Pz * rhoL - Py * dVinc, bDew = Px * dLinc - Pz * rhoV;
        // Each side's bracket is the denser phase's term minus the lighter one's. A nonpositive
        // bracket gives 0, and sigma is the mean of the two sides.
        const double sB = bBubble > 0.0 ? std::pow(bBubble, 3.87) : 0.0;
        const double sD = bDew > 0.0 ? std::pow(bDew, 3.87) : 0.0;
        sig[k] = 0.5 * (sB + sD);
    }
    f->mixture_model->surface_tension_spline = tpf_spline_1d(kRule, ts.data(), sig.data(), "sigma=f(tK)");
    tpf_envelope_free(e);
    return 0;
}
