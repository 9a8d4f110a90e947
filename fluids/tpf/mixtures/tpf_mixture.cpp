// The multi-fluid mixture record: binary parameters of each pair of components from the
// built-in pair table, the reducing functions T_r(x), v_r(x) with their composition
// derivatives, the departure functions with their value caches, the mixture sums of the
// residual Helmholtz energy and the constants derived from a composition.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Departure cache slots.
enum DepSlot {
    // Indices into the cache slots: the first five hold one entry per term, kA the summed value
    // and kD through kTTT one derivative sum each.
    kDeltaPow = 0,  // delta^d_k
    kTauPow,        // tau^t_k
    kDeltaC,        // delta^c_k of the polynomial terms
    kExpD,          // D_k of the exponential terms
    kTerms,         // term values
    kA, kD, kT, kDD, kTT, kDT, kDTT, kDDT, kDDD, kTTT,
};
// Fifteen slots in enum order: five 20-entry per-term arrays and ten single-value sums.
constexpr int kDepSlotSizes[kTpfDepartureCacheSlots] = {20, 20, 20, 20, 20, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Clamps to 0..kTpfMaxComponents.
int Count(const TpfFluid* f) { return std::clamp(f->component_count, 0, kTpfMaxComponents); }

HelmholtzParameterSet* Params(const TpfFluid* f, int i) { return f->components[i]->helmholtz_model->params; }
TpfHelmholtzCache* HelmCache(const TpfFluid* f, int i) { return f->components[i]->helmholtz_model->cache; }

// Exact equality on both keys; any change of tau or delta, however small, is a miss.
bool Holds(const TpfValueCache* c, double tau, double delta) { return c->key_tau == tau && c->key_delta == delta; }
void Key(TpfValueCache* c, double tau, double delta) {
    c->key_tau = tau;
    c->key_delta = delta;
}

// Which term's power each term can take over: exponentials of equal arguments are equal, so
// sharing them leaves every value as it was.
void ShareExponents(TpfDepartureSet* s) {
    // For term i, tau_from is the first term j <= i with the same t and delta_from the first with
    // the same d, so RefreshTerms computes each distinct power once: t = {1, 0.5, 1} gives
    // tau_from = {0, 1, 0}.
    const int k = std::clamp(s->k_pol + s->k_exp, 0, kTpfDepartureTerms);
    for (int i = 0; i < k; ++i) {
        int j = 0;
        while (j < i && s->t[j] != s->t[i]) ++j;
        s->tau_from[i] = static_cast<int8_t>(j);
        j = 0;
        while (j < i && s->d[j] != s->d[i]) ++j;
        s->delta_from[i] = static_cast<int8_t>(j);
        s->c_from[i] = static_cast<int8_t>(i);
        s->c_from_delta[i] = -1;
        // Exponential terms and polynomial terms with c = 0 keep c_from = i and c_from_delta = -1.
        if (i >= s->k_pol || s->c[i] == 0.0) continue;
        // delta^c can be read from any delta power whose exponent d equals c; the search covers
        // later terms too, since all delta powers are filled before the delta^c values.
        for (j = 0; j < k && s->c_from_delta[i] < 0; ++j)
            if (s->d[j] == s->c[i]) s->c_from_delta[i] = static_cast<int8_t>(j);
        j = 0;
        while (j < i && s->c[j] != s->c[i]) ++j;
        s->c_from[i] = static_cast<int8_t>(j);
    }
    // Marks the set so RefreshTerms runs this only once per set.
    s->shared_ready = 1;
}

// Powers and term values of a set at (delta, tau), each refreshed only when its own key moved.
void RefreshTerms(TpfDepartureSet* s, TpfDepartureCache* cache, double delta, double tau) {
    // Each group has its own key: term values are rebuilt when (tau, delta) moved, tau powers only
    // when tau moved, the delta-side arrays only when delta moved.
    TpfValueCache* terms = cache->slots[kTerms];
    if (Holds(terms, tau, delta)) return;
    if (s->shared_ready == 0) ShareExponents(s);
    const int k = s->k_pol + s->k_exp;
    TpfValueCache* tp = cache->slots[kTauPow];
    if (tp->key_tau != tau) {
        const double lt = std::log(tau);
        double* v = tp->values;
        // tau^t as exp(t ln tau), so tau must be positive; a shared entry points at an earlier
        // index already filled in this loop.
        for (int i = 0; i < k; ++i) v[i] = s->tau_from[i] == i ? std::exp(s->t[i] * lt) : v[s->tau_from[i]];
        tp->key_tau = tau;
    }
    TpfValueCache* dp = cache->slots[kDeltaPow];
    TpfValueCache* dc = cache->slots[kDeltaC];
    TpfValueCache* dk = cache->slots[kExpD];
    if (dp->key_delta != delta) {
        const double ld = std::log(delta);
        double *v = dp->values, *w = dc->values;
        for (int i = 0; i < k; ++i) v[i] = s->delta_from[i] == i ? std::exp(s->d[i] * ld) : v[s->delta_from[i]];
        for (int i = 0; i < s->k_pol; ++i) {
            // w[i] = delta^c_i, taken from a delta power, from an earlier equal exponent, or
            // computed.
            if (s->c[i] == 0.0) w[i] = 0.0;
            else if (s->c_from_delta[i] >= 0) w[i] = v[s->c_from_delta[i]];
            else w[i] = s->c_from[i] == i ? std::exp(s->c[i] * ld) : w[s->c_from[i]];
        }
        for (int i = s->k_pol; i < k; ++i)
            dk->values[i] = s->d[i] / delta - 2.0 * s->c[i] * (delta - s->eps[i]) - s->beta[i];
        // The three delta-keyed slots share one key because they are filled together.
        dp->key_delta = dc->key_delta = dk->key_delta = delta;
    }
    double damping[kTpfDepartureTerms];
    for (int i = 0; i < k; ++i) {
        double v = s->n[i] * dp->values[i] * tp->values[i];
        if (i < s->k_pol) {
            if (s->c[i] != 0.0) {
                const int j = s->c_from[i];
                // exp(-delta^c) is computed once per distinct c; the earlier term j with the same
                // nonzero c has already set damping[j].
                damping[i] = j == i ? std::exp(-dc->values[i]) : damping[j];
                v *= damping[i];
            }
        } else {
            const double e = delta - s->eps[i], g = delta - s->gamma[i];
            // Exponential terms carry exp(-eta (delta - eps)^2 - beta (delta - gamma)).
            v *= std::exp(-s->c[i] * e * e - s->beta[i] * g);
        }
        terms->values[i] = v;
    }
    // Keyed only after every term value is written, so a partly filled set is never marked as
    // held.
    Key(terms, tau, delta);
}

// The delta factor of one term for the derivative order M (0-3) in delta: for a polynomial term
// its factor over delta^M, for an exponential term the plain factor. The orders are template
// arguments so that each derivative's loop carries no branch on them.
template <int M>
double DeltaFactor(const TpfDepartureSet* s, const double* deltaC, const double* expD, int i, double delta) {
    // Returns the M-th delta derivative of a term divided by the term itself. For a polynomial
    // term with c = 0, u = d, so with d = 2 and delta = 0.5 the first-order factor is 2/0.5 = 4.
    if constexpr (M == 0) {
        return 1.0;
    } else {
        if (i < s->k_pol) {
            // dc is delta^c; the test keeps u = d when c is 0.
            const double c = s->c[i], dc = c != 0.0 ? deltaC[i] : 0.0;
            const double u = s->d[i] - c * dc;
            if constexpr (M == 1) return u / delta;
            else if constexpr (M == 2) return (u * (u - 1.0) - c * c * dc) / (delta * delta);
            else return (u * (u - 1.0) * (u - 2.0) - c * c * dc * (3.0 * u + c - 3.0)) / (delta * delta * delta);
        }
        // For exponential terms the ratio is built from D and its own delta derivative, -d/delta^2
        // - 2 eta.
        const double D = expD[i], d = s->d[i], eta = s->c[i];
        if constexpr (M == 1) return D;
        else if constexpr (M == 2) return D * D - d / (delta * delta) - 2.0 * eta;
        else return D * D * D - 3.0 * D * (2.0 * eta + d / (delta * delta)) + 2.0 * d / (delta * delta * delta);
    }
}

template <int M>
double TauFactor(const TpfDepartureSet* s, int i, double tau) {
    // Ratio of the M-th tau derivative of tau^t to tau^t: t = 0.5, tau = 2 gives 0.25 for M = 1.
    const double t = s->t[i];
    if constexpr (M == 0) return 1.0;
    else if constexpr (M == 1) return t / tau;
    else if constexpr (M == 2) return t * (t - 1.0) / (tau * tau);
    else return t * (t - 1.0) * (t - 2.0) / (tau * tau * tau);
}

template <int MD, int MT>
double Derivative(TpfDepartureSet* s, TpfDepartureCache* cache, double delta, double tau, int slot) {
    // Each derivative slot has its own key, so a hit on one order says nothing about another; on a
    // miss the shared term values are refreshed and each term is scaled by its delta and tau
    // factors, which multiply because every term is a product of a delta part and a tau part.
    TpfValueCache* c = cache->slots[slot];
    if (Holds(c, tau, delta)) return c->values[0];
    RefreshTerms(s, cache, delta, tau);
    const double* terms = cache->slots[kTerms]->values;
    const double *deltaC = cache->slots[kDeltaC]->values, *expD = cache->slots[kExpD]->values;
    double sum = 0.0;
    for (int i = 0; i < s->k_pol + s->k_exp; ++i)
        sum += terms[i] * DeltaFactor<MD>(s, deltaC, expD, i, delta) * TauFactor<MT>(s, i, tau);
    c->values[0] = sum;
    Key(c, tau, delta);
    return sum;
}

// ---- reducing functions ----

struct Pair {
    // g and its first and second partial derivatives in x_i and x_j.
    double g, gi, gj, gii, gjj, gij;
};

// g = x_i x_j (x_i + x_j)/(B x_i + x_j) and its derivatives; a pair of absent components
// (both fractions 0) contributes nothing, the limit of the homogeneous term.
Pair PairTerm(double xi, double xj, double beta) {
    // B is beta^2; D is zero when both fractions are, and then every value is 0. Example: x_i =
    // x_j = 0.5, beta = 1 gives D = 1, N = 0.25, g = 0.25 and gi = 0.75 - 0.25 = 0.5.
    const double B = beta * beta, D = B * xi + xj;
    if (D == 0.0) return {};
    const double N = xi * xj * (xi + xj);
    const double Ni = 2.0 * xi * xj + xj * xj, Nj = xi * xi + 2.0 * xi * xj;
    const double D2 = D * D, D3 = D2 * D;
    Pair p;
    p.g = N / D;
    p.gi = Ni / D - N * B / D2;
    p.gj = Nj / D - N / D2;
    p.gii = 2.0 * xj / D - 2.0 * Ni * B / D2 + 2.0 * N * B * B / D3;
    p.gjj = 2.0 * xi / D - 2.0 * Nj / D2 + 2.0 * N / D3;
    p.gij = 2.0 * (xi + xj) / D - Ni / D2 - Nj * B / D2 + 2.0 * N * B / D3;
    return p;
}

void DiagonalT(const TpfMixtureModel* m, int n, double* out) {
    // The pure-component reducing values sit on the diagonal of t_c and v_c.
    for (int i = 0; i < n; ++i) out[i] = m->t_c[i][i];
}
void DiagonalV(const TpfMixtureModel* m, int n, double* out) {
    for (int i = 0; i < n; ++i) out[i] = m->v_c[i][i];
}

template <class Each>
double MixtureSum(TpfFluid* f, const double* x, Each each, double (*dep)(TpfDepartureSet*, TpfDepartureCache*, double,
                                                                           double),
                  double delta, double tau) {
    // x_i times the pure residual function, plus x_i x_j F_ij times the departure function for
    // each pair i < j; pairs with zero weight, no set or no terms are skipped. Pairs using the
    // same set share one cache, which holds because its values depend only on the set, delta and
    // tau.
    const int n = Count(f);
    TpfMixtureModel* m = f->mixture_model;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += x[i] * each(Params(f, i), HelmCache(f, i), delta, tau);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const double F = m->weight[i][j];
            if (F == 0.0 || m->departure[i][j] == nullptr || m->departure[i][j]->k_pol + m->departure[i][j]->k_exp == 0)
                continue;
            sum += x[i] * x[j] * F * dep(m->departure[i][j], m->departure_by_pair[i][j], delta, tau);
        }
    }
    return sum;
}

template <class Each>
void CompositionDerivative(TpfFluid* f, const double* x, Each each,
                           double (*dep)(TpfDepartureSet*, TpfDepartureCache*, double, double), double delta,
                           double tau, double* out) {
    // The x_i derivative of MixtureSum at constant delta and tau with the fractions treated as
    // independent: the pure term plus x_k F_ik alpha_ik for each k != i; it relies on weight and
    // departure being stored for both orders.
    const int n = Count(f);
    TpfMixtureModel* m = f->mixture_model;
    for (int i = 0; i < n; ++i) out[i] = each(Params(f, i), HelmCache(f, i), delta, tau);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k) {
            if (k == i) continue;
            const double F = m->weight[i][k];
            if (F == 0.0 || m->departure[i][k] == nullptr || m->departure[i][k]->k_pol + m->departure[i][k]->k_exp == 0)
                continue;
            out[i] += x[k] * F * dep(m->departure[i][k], m->departure_by_pair[i][k], delta, tau);
        }
    }
}

void MissingPair(const TpfFluid* f, int i, int j) {
    VexFprintf(stderr,
               "\ncoefficients of binary interaction are not available for two constituents of the specified "
               "mixture: %s and %s",
               f->components[i]->name, f->components[j]->name);
    VexFprintf(stderr, "\ntwo-phase flow mixture initialization error.");
}

}  // namespace

// ---- departure sets and caches ----

TpfDepartureSet* tpf_departure_set(int set) {
    // Each set is built once and kept in the global system table, shared by all mixtures; null for
    // an index out of range, no system, or a failed allocation.
    if (set < 0 || set >= kTpfDepartureSets) return nullptr;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    if (system->departureCache[set] != nullptr) return system->departureCache[set];
    auto* s = static_cast<TpfDepartureSet*>(VexCalloc(1, sizeof(TpfDepartureSet)));
    if (s == nullptr) {
        AllocFailure("InitGlobalTPFHelm1");
        return nullptr;
    }
    const double* row = TpfDepartureTable[set];
    // Row layout: k_pol, k_exp, then n, t, d and c for all k terms, then eps, beta and gamma for
    // the exponential terms. With k_pol = 2 and k_exp = 1: n at row[2..4], t at row[5..7], d at
    // row[8..10], c at row[11..13], and eps, beta, gamma at row[14], row[15], row[16].
    s->k_pol = static_cast<int32_t>(row[0]);
    s->k_exp = static_cast<int32_t>(row[1]);
    const int k = s->k_pol + s->k_exp;
    const double* p = row + 2;
    for (int i = 0; i < k; ++i) s->n[i] = p[i];
    for (int i = 0; i < k; ++i) s->t[i] = p[k + i];
    for (int i = 0; i < k; ++i) s->d[i] = p[2 * k + i];
    for (int i = 0; i < k; ++i) s->c[i] = p[3 * k + i];
    // Stored from index k_pol on so they line up with the exponential term indices.
    for (int j = 0; j < s->k_exp; ++j) {
        s->eps[s->k_pol + j] = p[4 * k + j];
        s->beta[s->k_pol + j] = p[4 * k + s->k_exp + j];
        s->gamma[s->k_pol + j] = p[4 * k + 2 * s->k_exp + j];
    }
    // The zeroed record leaves shared_ready at 0, so ShareExponents runs on first use.
    system->departureCache[set] = s;
    return s;
}

TpfDepartureCache* tpf_departure_cache_new() {
    auto* cache = static_cast<TpfDepartureCache*>(VexCalloc(1, sizeof(TpfDepartureCache)));
    if (cache == nullptr) {
        AllocFailure("InitGlobalTPFHelm1");
        return nullptr;
    }
    for (int i = 0; i < kTpfDepartureCacheSlots; ++i) {
        cache->slots[i] = tpf_value_cache_new(kDepSlotSizes[i]);
        // A slot whose value array failed counts as a failure too; everything made so far is freed
        // before null is returned.
        if (cache->slots[i] == nullptr || cache->slots[i]->values == nullptr) {
            tpf_departure_cache_free(cache);
            AllocFailure("InitGlobalTPFHelm1");
            return nullptr;
        }
    }
    return cache;
}

void tpf_departure_cache_free(TpfDepartureCache* cache) {
    if (cache == nullptr) return;
    // Takes a partly built cache: empty slots are skipped, and each slot is nulled after its
    // values and record are freed.
    for (TpfValueCache*& slot : cache->slots) {
        if (slot == nullptr) continue;
        tpf_value_cache_free(slot);
        VexFree(slot);
        slot = nullptr;
    }
    VexFree(cache);
}

TpfDepartureCache* tpf_mix_departure_cache(TpfMixtureModel* m, int set) {
    if (set < 0 || set >= kTpfDepartureSets) return nullptr;
    // One cache per set and mixture record, made on first request and reused after; a failed
    // allocation leaves the entry null, so a later call tries again.
    if (m->departure_by_set[set] == nullptr) m->departure_by_set[set] = tpf_departure_cache_new();
    return m->departure_by_set[set];
}

// ---- record ----

TpfMixtureModel* tpf_mix_build(TpfFluid* f) {
    // Null after an allocation failure or when any pair of components has no usable table row.
    auto* m = static_cast<TpfMixtureModel*>(VexCalloc(1, sizeof(TpfMixtureModel)));
    if (m == nullptr) {
        AllocFailure("tpf_mix_build");
        return nullptr;
    }
    // -1 marks no table orientation; the diagonals get 1 below, with unit parameters and weight.
    for (auto& row : m->orientation)
        for (int32_t& o : row) o = -1;
    m->surface_tension_spline = -1;
    m->saturation = tpf_sat_new();
    const int n = Count(f);
    for (int i = 0; i < n; ++i) {
        m->orientation[i][i] = 1;
        m->gamma_t[i][i] = m->beta_t[i][i] = m->gamma_v[i][i] = m->beta_v[i][i] = m->weight[i][i] = 1.0;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const int a = f->components[i]->fluid_code, b = f->components[j]->fluid_code;
            const double* row = nullptr;
            // The pair is looked up in either component order; the first match wins.
            for (const auto& r : TpfBinaryPairTable) {
                const int A = static_cast<int>(r[0]), B = static_cast<int>(r[1]);
                if ((A == a && B == b) || (A == b && B == a)) {
                    row = r;
                    break;
                }
            }
            // A key without a published value holds no parameters: it counts as missing.
            if (row == nullptr || row[2] < 0.0) {
                MissingPair(f, i, j);
                tpf_mix_release(m);
                VexFree(m);
                return nullptr;
            }
            // orientation keeps the table's first fluid code for both orders;
            // tpf_mix_critical_estimate uses it to tell the two roles apart.
            const bool forward = static_cast<int>(row[0]) == a;
            m->orientation[i][j] = m->orientation[j][i] = static_cast<int32_t>(row[0]);
            const double bt = row[3], gt = row[4], bv = row[5], gv = row[6], F = row[7];
            // The row's own value in its own order, its reciprocal in the other.
            m->beta_t[i][j] = forward ? bt : 1.0 / bt;
            m->beta_v[i][j] = forward ? bv : 1.0 / bv;
            m->beta_t[j][i] = forward ? 1.0 / bt : bt;
            m->beta_v[j][i] = forward ? 1.0 / bv : bv;
            m->gamma_t[i][j] = m->gamma_t[j][i] = gt;
            m->gamma_v[i][j] = m->gamma_v[j][i] = gv;
            m->weight[i][j] = m->weight[j][i] = F;
            // Both orders point at the same set and the same per-set cache.
            const int set = static_cast<int>(row[2]);
            m->departure[i][j] = m->departure[j][i] = tpf_departure_set(set);
            m->departure_by_pair[i][j] = m->departure_by_pair[j][i] = tpf_mix_departure_cache(m, set);
            // Six coefficients each for the critical temperature and volume lines and seven
            // transport values, stored for both orders.
            for (int k = 0; k < 6; ++k) {
                m->c_t[k][i][j] = m->c_t[k][j][i] = row[9 + k];
                m->c_v[k][i][j] = m->c_v[k][j][i] = row[16 + k];
            }
            for (int k = 0; k < 7; ++k) m->transport[k][i][j] = m->transport[k][j][i] = row[22 + k];
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const HelmholtzParameterSet *pi = Params(f, i), *pj = Params(f, j);
            // Cross values: v_c by the cube-root rule (two volumes of 8 give cube roots 2, s = 4,
            // 64/8 = 8) and t_c as the geometric mean.
            const double s = std::cbrt(1.0 / pi->rho_red) + std::cbrt(1.0 / pj->rho_red);
            m->v_c[i][j] = i == j ? 1.0 / pi->rho_red : s * s * s / 8.0;
            m->t_c[i][j] = i == j ? pi->t_red : std::sqrt(pi->t_red * pj->t_red);
            // The pair factors tpf_mix_reduce multiplies into g; the diagonal entries go unused
            // because the diagonal enters through yc.
            m->f_t[i][j] = 2.0 * m->beta_t[i][j] * m->gamma_t[i][j] * m->t_c[i][j];
            m->f_v[i][j] = 2.0 * m->beta_v[i][j] * m->gamma_v[i][j] * m->v_c[i][j];
        }
    }
    return m;
}

void tpf_mix_release(TpfMixtureModel* m) {
    if (m == nullptr) return;
    // Frees the saturation record and the per-set caches; the pair entries are only nulled because
    // they alias the per-set caches. Departure sets stay in the global table and m itself is not
    // freed here.
    if (m->saturation != nullptr) {
        tpf_sat_release(m->saturation);
        VexFree(m->saturation);
        m->saturation = nullptr;
    }
    for (TpfDepartureCache*& c : m->departure_by_set) {
        tpf_departure_cache_free(c);
        c = nullptr;
    }
    for (auto& row : m->departure_by_pair)
        for (TpfDepartureCache*& c : row) c = nullptr;
}

// ---- reducing functions ----

double tpf_mix_reduce(int n, const double* yc, const double (*f)[5], const double* x, const double (*beta)[5]) {
    // y = sum x_i^2 y_i + sum over i < j of f_ij g_ij. Two components with y = 100 and 200, x =
    // 0.5 each, beta = gamma = 1: f = 2 sqrt(20000) = 282.84 and g = 0.25, so y = 25 + 50 + 70.71
    // = 145.71.
    double y = 0.0;
    for (int i = 0; i < n; ++i) y += x[i] * x[i] * yc[i];
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) y += f[i][j] * PairTerm(x[i], x[j], beta[i][j]).g;
    return y;
}

void tpf_mix_reduce_dx(int n, const double* yc, const double (*f)[5], const double* x, const double (*beta)[5],
                       double* out) {
    // x derivatives of tpf_mix_reduce, each pair feeding both of its components.
    for (int i = 0; i < n; ++i) out[i] = 2.0 * x[i] * yc[i];
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const Pair p = PairTerm(x[i], x[j], beta[i][j]);
            out[i] += f[i][j] * p.gi;
            out[j] += f[i][j] * p.gj;
        }
    }
}

void tpf_mix_reduce_dxx(int n, const double* yc, const double (*f)[5], const double* x, const double (*beta)[5],
                        double* out) {
    // Diagonal second derivatives only; tpf_mix_reduce_dxy gives the off-diagonal ones.
    for (int i = 0; i < n; ++i) out[i] = 2.0 * yc[i];
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const Pair p = PairTerm(x[i], x[j], beta[i][j]);
            out[i] += f[i][j] * p.gii;
            out[j] += f[i][j] * p.gjj;
        }
    }
}

void tpf_mix_reduce_dxy(int n, const double (*f)[5], const double* x, const double (*beta)[5], double (*out)[5]) {
    for (int i = 0; i < n; ++i) {
        // Zero diagonal; the Hessian callers overwrite it with the dxx values.
        out[i][i] = 0.0;
        for (int j = i + 1; j < n; ++j) out[i][j] = out[j][i] = f[i][j] * PairTerm(x[i], x[j], beta[i][j]).gij;
    }
}

double tpf_mix_reducing_temperature(TpfFluid* f, double* x) {
    const int n = Count(f);
    double yc[5];
    DiagonalT(f->mixture_model, n, yc);
    return tpf_mix_reduce(n, yc, f->mixture_model->f_t, x, f->mixture_model->beta_t);
}

double tpf_mix_reducing_volume(TpfFluid* f, double* x) {
    const int n = Count(f);
    double yc[5];
    DiagonalV(f->mixture_model, n, yc);
    return tpf_mix_reduce(n, yc, f->mixture_model->f_v, x, f->mixture_model->beta_v);
}

void tpf_mix_tr_dx(TpfFluid* f, const double* x, double* out) {
    const int n = Count(f);
    double yc[5];
    DiagonalT(f->mixture_model, n, yc);
    tpf_mix_reduce_dx(n, yc, f->mixture_model->f_t, x, f->mixture_model->beta_t, out);
}

void tpf_mix_tr_dxx(TpfFluid* f, const double* x, double* out) {
    const int n = Count(f);
    double yc[5];
    DiagonalT(f->mixture_model, n, yc);
    tpf_mix_reduce_dxx(n, yc, f->mixture_model->f_t, x, f->mixture_model->beta_t, out);
}

void tpf_mix_tr_hessian(TpfFluid* f, const double* x, double (*out)[5]) {
    const int n = Count(f);
    double diag[5];
    tpf_mix_tr_dxx(f, x, diag);
    tpf_mix_reduce_dxy(n, f->mixture_model->f_t, x, f->mixture_model->beta_t, out);
    // Off-diagonal entries come from dxy, the diagonal from dxx.
    for (int i = 0; i < n; ++i) out[i][i] = diag[i];
}

void tpf_mix_vr_dx(TpfFluid* f, const double* x, double* out) {
    const int n = Count(f);
    double yc[5];
    DiagonalV(f->mixture_model, n, yc);
    tpf_mix_reduce_dx(n, yc, f->mixture_model->f_v, x, f->mixture_model->beta_v, out);
}

void tpf_mix_vr_dxx(TpfFluid* f, const double* x, double* out) {
    const int n = Count(f);
    double yc[5];
    DiagonalV(f->mixture_model, n, yc);
    tpf_mix_reduce_dxx(n, yc, f->mixture_model->f_v, x, f->mixture_model->beta_v, out);
}

void tpf_mix_vr_dxy(TpfFluid* f, const double* x, double (*out)[5]) {
    tpf_mix_reduce_dxy(Count(f), f->mixture_model->f_v, x, f->mixture_model->beta_v, out);
}

void tpf_mix_rhor_dx(TpfFluid* f, const double* x, double* out) {
    const double vr = tpf_mix_reducing_volume(f, const_cast<double*>(x));
    tpf_mix_vr_dx(f, x, out);
    // rho_r = 1/v_r, so drho_r/dx_i = -(dv_r/dx_i)/v_r^2.
    for (int i = 0; i < Count(f); ++i) out[i] = -out[i] / (vr * vr);
}

void tpf_mix_rhor_hessian(TpfFluid* f, const double* x, double (*out)[5]) {
    const int n = Count(f);
    const double vr = tpf_mix_reducing_volume(f, const_cast<double*>(x));
    double dv[5], dvv[5];
    tpf_mix_vr_dx(f, x, dv);
    tpf_mix_vr_dxx(f, x, dvv);
    tpf_mix_vr_dxy(f, x, out);
    for (int i = 0; i < n; ++i) out[i][i] = dvv[i];
    // Second derivative of 1/v_r, 2 v_i v_j / v_r^3 - v_ij / v_r^2, once the dxy diagonal has been
    // replaced by the dxx values.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) out[i][j] = 2.0 * dv[i] * dv[j] / (vr * vr * vr) - out[i][j] / (vr * vr);
}

// n dT_r/dn_i = dT_r/dx_i - sum_k x_k dT_r/dx_k; tpf_mix_rhor_ndn does the same for rho_r.
void tpf_mix_tr_ndn(TpfFluid* f, const double* x, double* out) {
    const int n = Count(f);
    tpf_mix_tr_dx(f, x, out);
    double s = 0.0;
    for (int k = 0; k < n; ++k) s += x[k] * out[k];
    for (int i = 0; i < n; ++i) out[i] -= s;
}

void tpf_mix_rhor_ndn(TpfFluid* f, const double* x, double* out) {
    const int n = Count(f);
    tpf_mix_rhor_dx(f, x, out);
    double s = 0.0;
    for (int k = 0; k < n; ++k) s += x[k] * out[k];
    for (int i = 0; i < n; ++i) out[i] -= s;
}

// ---- departure functions ----

double tpf_departure_terms(TpfDepartureSet* s, TpfDepartureCache* cache, double delta, double tau) {
    // The departure value itself, cached in kA on its own key.
    TpfValueCache* c = cache->slots[kA];
    if (Holds(c, tau, delta)) return c->values[0];
    RefreshTerms(s, cache, delta, tau);
    double sum = 0.0;
    for (int i = 0; i < s->k_pol + s->k_exp; ++i) sum += cache->slots[kTerms]->values[i];
    c->values[0] = sum;
    Key(c, tau, delta);
    return sum;
}

double tpf_departure_alpha_d(TpfDepartureSet* s, TpfDepartureCache* c, double delta, double tau) {
    // The template arguments are the delta and tau derivative orders; each pair of orders has its
    // own slot.
    return Derivative<1, 0>(s, c, delta, tau, kD);
}
double tpf_departure_alpha_dd(TpfDepartureSet* s, TpfDepartureCache* c, double delta, double tau) {
    return Derivative<2, 0>(s, c, delta, tau, kDD);
}
double tpf_departure_alpha_ddd(TpfDepartureSet* s, TpfDepartureCache* c, double delta, double tau) {
    return Derivative<3, 0>(s, c, delta, tau, kDDD);
}
double tpf_departure_alpha_t(TpfDepartureSet* s, TpfDepartureCache* c, double delta, double tau) {
    return Derivative<0, 1>(s, c, delta, tau, kT);
}
double tpf_departure_alpha_tt(TpfDepartureSet* s, TpfDepartureCache* c, double delta, double tau) {
    return Derivative<0, 2>(s, c, delta, tau, kTT);
}
double tpf_departure_alpha_ttt(TpfDepartureSet* s, TpfDepartureCache* c, double delta, double tau) {
    return Derivative<0, 3>(s, c, delta, tau, kTTT);
}
double tpf_departure_alpha_dt(TpfDepartureSet* s, TpfDepartureCache* c, double delta, double tau) {
    return Derivative<1, 1>(s, c, delta, tau, kDT);
}
double tpf_departure_alpha_dtt(TpfDepartureSet* s, TpfDepartureCache* c, double delta, double tau) {
    return Derivative<1, 2>(s, c, delta, tau, kDTT);
}
double tpf_departure_alpha_ddt(TpfDepartureSet* s, TpfDepartureCache* c, double delta, double tau) {
    return Derivative<2, 1>(s, c, delta, tau, kDDT);
}

// ---- mixture sums ----

#define VEX_TPF_MIX_SUM(name, pure, dep)                                               \
    double name(TpfFluid* f, const double* x, double delta, double tau) {              \
        return MixtureSum(f, x, pure, dep, delta, tau);                                \
    }

// Each line pairs a pure residual function with the departure function of the same derivative
// order.
VEX_TPF_MIX_SUM(tpf_mix_alphar, tpf_helm_alphar, tpf_departure_terms)
VEX_TPF_MIX_SUM(tpf_mix_alphar_d, tpf_helm_alphar_d, tpf_departure_alpha_d)
VEX_TPF_MIX_SUM(tpf_mix_alphar_dd, tpf_helm_alphar_dd, tpf_departure_alpha_dd)
VEX_TPF_MIX_SUM(tpf_mix_alphar_ddd, tpf_helm_alphar_ddd, tpf_departure_alpha_ddd)
VEX_TPF_MIX_SUM(tpf_mix_alphar_t, tpf_helm_alphar_t, tpf_departure_alpha_t)
VEX_TPF_MIX_SUM(tpf_mix_alphar_tt, tpf_helm_alphar_tt, tpf_departure_alpha_tt)
VEX_TPF_MIX_SUM(tpf_mix_alphar_ttt, tpf_helm_alphar_ttt, tpf_departure_alpha_ttt)
VEX_TPF_MIX_SUM(tpf_mix_alphar_dt, tpf_helm_alphar_dt, tpf_departure_alpha_dt)
VEX_TPF_MIX_SUM(tpf_mix_alphar_dtt, tpf_helm_alphar_dtt, tpf_departure_alpha_dtt)
VEX_TPF_MIX_SUM(tpf_mix_alphar_ddt, tpf_helm_alphar_ddt, tpf_departure_alpha_ddt)
#undef VEX_TPF_MIX_SUM

void tpf_mix_alphar_dx(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    // Composition derivatives at constant delta and tau, the three the fugacity blocks read.
    CompositionDerivative(f, x, tpf_helm_alphar, tpf_departure_terms, delta, tau, out);
}
void tpf_mix_alphar_d_dx(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    CompositionDerivative(f, x, tpf_helm_alphar_d, tpf_departure_alpha_d, delta, tau, out);
}
void tpf_mix_alphar_t_dx(TpfFluid* f, const double* x, double delta, double tau, double* out) {
    CompositionDerivative(f, x, tpf_helm_alphar_t, tpf_departure_alpha_t, delta, tau, out);
}

// ---- constants of a composition ----

void tpf_mix_mole_fractions(TpfFluid* f, double* w) {
    const int n = Count(f);
    double s = 0.0;
    // Turns mass fractions w into mole fractions in f->mole_fractions: w = {0.5, 0.5} with molar
    // masses {2, 4} g/mol gives 0.25 and 0.125 mol, so x = {2/3, 1/3}.
    for (int k = 0; k < n; ++k) s += w[k] / f->components[k]->molar_mass_g;
    for (int i = 0; i < n; ++i) f->mole_fractions[i] = (w[i] / f->components[i]->molar_mass_g) / s;
}

double tpf_mix_molar_mass(TpfFluid* f, double* x) {
    double m = 0.0;
    // Sums over the molar_mass field, not molar_mass_g.
    for (int i = 0; i < Count(f); ++i) m += x[i] * f->components[i]->molar_mass;
    return m;
}

void tpf_mix_critical_estimate(TpfFluid* f, double* x, double* t_crit, double* rho_crit) {
    const int n = Count(f);
    const TpfMixtureModel* m = f->mixture_model;
    double W = 0.0, maxProduct = 0.0, sumT = 0.0, sumV = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // P is the component whose fluid code comes first in the table row, so the coefficient
            // polynomial is read in table order.
            const bool pFirst = m->orientation[i][j] == f->components[i]->fluid_code;
            const int P = pFirst ? i : j, Q = pFirst ? j : i;
            const TpfFluid *cp = f->components[P], *cq = f->components[Q];
            // mm and o sum to 1; in a binary mixture mm is x_P, so x_P = 0.3, x_Q = 0.7 gives mm =
            // 0.3, o = 0.7.
            const double mm = (1.0 - x[Q] + x[P]) / 2.0, o = (1.0 - x[P] + x[Q]) / 2.0;
            double pt = 0.0, pv = 0.0, power = 1.0;
            for (int k = 0; k < 6; ++k) {
                pt += m->c_t[k][i][j] * power;
                pv += m->c_v[k][i][j] * power;
                power *= mm;
            }
            // The linear blend of the two critical values plus mm o times a degree-5 polynomial in
            // mm.
            const double tc = cp->t_crit * mm + cq->t_crit * o + mm * o * pt;
            const double vc = mm / cp->rho_crit + o / cq->rho_crit + mm * o * pv;
            // Each pair is weighted by x_i x_j and W collects the weights, so the results are
            // weighted means over the pairs.
            const double xx = x[i] * x[j];
            W += xx;
            maxProduct = std::max(maxProduct, xx);
            sumT += xx * tc;
            sumV += xx * vc;
        }
    }
    // One component holds (nearly) the whole amount: the pair estimate has no weight left, and
    // Kay's rule gives that component's critical point instead of a temperature near 0.
    if (maxProduct < 1e-12) {
        double t = 0.0, v = 0.0;
        for (int i = 0; i < n; ++i) {
            t += x[i] * f->components[i]->t_crit;
            v += x[i] / f->components[i]->rho_crit;
        }
        *t_crit = t;
        *rho_crit = 1.0 / v;
        return;
    }
    if (sumV < 1e-12) {
        sumV = 0.0;
        for (int i = 0; i < n; ++i) sumV += x[i] / f->components[i]->rho_crit;
    }
    *t_crit = sumT / W;
    *rho_crit = W / sumV;
}

double tpf_mix_kay_estimate(TpfFluid* f, const double* x, double* t_pc, double* p_pc, double* rho_pc) {
    double t = 0.0, p = 0.0, v = 0.0, mm = 0.0;
    for (int i = 0; i < Count(f); ++i) {
        const TpfFluid* c = f->components[i];
        t += x[i] * c->t_crit;
        p += x[i] * c->p_crit;
        // Mole-fraction means of critical temperature and pressure; the density comes from the
        // x-weighted sum of 1/(M rho_crit) and the mean molar mass, and is also returned.
        v += x[i] / (c->molar_mass_g * c->rho_crit);
        mm += x[i] * c->molar_mass_g;
    }
    *t_pc = t;
    *p_pc = p;
    *rho_pc = 1.0 / (v * mm);
    return *rho_pc;
}

double tpf_mix_max_density(TpfFluid* f, double* x) {
    // The x-mean of each component's rho_max over its reducing density, scaled by the mixture
    // reducing density.
    const double rhor = 1.0 / tpf_mix_reducing_volume(f, x);
    double s = 0.0;
    for (int i = 0; i < Count(f); ++i) s += x[i] * f->components[i]->rho_max / Params(f, i)->rho_red;
    return rhor * s;
}

double tpf_mix_min_temperature(TpfFluid* f, double* x) {
    double s = 0.0;
    // T_r(x) divided by the x-mean of t_red/t_min.
    for (int i = 0; i < Count(f); ++i) s += x[i] * (Params(f, i)->t_red / f->components[i]->t_min);
    const double t = tpf_mix_reducing_temperature(f, x) / s;
    // Results above 10 are lowered by 5: 100 becomes 95, while 8 stays 8.
    return t > 10.0 ? t - 5.0 : t;
}

double tpf_mix_max_pressure(TpfFluid* f, double* x) {
    double p = 0.0;
    // Mole-fraction mean of the component maximum pressures, lowered by 5 above 10 like the
    // minimum temperature.
    for (int i = 0; i < Count(f); ++i) p += x[i] * f->components[i]->p_max;
    return p > 10.0 ? p - 5.0 : p;
}
