// Residual Helmholtz energy alpha_r(delta, tau) of a parameter set and its derivatives, through
// the value caches of one model: per-term values and logarithmic derivatives are recomputed
// only when their own key changes (delta-only quantities survive an isothermal change of tau
// and the other way round), and each of the ten sums is kept for the last (tau, delta).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Cache slots (slot k of the record is index k - 1).
enum Slot {
    kValues = 0,      // 1: ordinary term values
    kDlnd = 1,        // 2: d ln(term)/d delta
    kD2lnd = 2,       // 3
    kD3lnd = 3,       // 4
    kTauPow = 4,      // 5: tau^t
    kDeltaPow = 5,    // 6: delta^d
    kExpDelta = 6,    // 7: exp(-delta^e)
    kDeltaE1 = 7,     // 8: delta^(e-1)
    kDeltaE2 = 8,     // 9: delta^(e-2)
    kDeltaE3 = 9,     // 10: delta^(e-3)
    kGauss = 10,      // 11: extended term values
    kGaussDlnd = 11,  // 12
    kGaussD2lnd = 12, // 13
    kGaussDlnt = 13,  // 14
    kGaussD2lnt = 14, // 15
    kSums = 15,       // 16-25: the ten functions in the order of Which
};

// The order matches slots 16 to 25, so Evaluate finds the sum of w at slot kSums + w.
enum Which { kA, kD, kT, kDD, kTT, kDT, kDDD, kTTT, kDTT, kDDT, kWhichCount };

// Each ordinary-term slot has 50 entries and each extended-term slot 10, matching the arrays of
// HelmholtzParameterSet. Each sum slot holds one value.
constexpr int kSlotSizes[25] = {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 10, 10, 10, 10, 10,
                                1,  1,  1,  1,  1,  1,  1,  1,  1,  1};

double* Values(TpfHelmholtzCache* c, int slot) { return c->slots[slot]->values; }

// a^x for a real exponent, a zero factor giving zero whatever the power: the third derivative
// of a Gaussian term at delta = epsilon multiplies e(e-1)(e-2) = 0 by 0^-1.
double Scaled(double factor, double base, double exponent) {
    return factor == 0.0 ? 0.0 : factor * std::pow(base, exponent);
}

// ---- the specialised power tables ----

// How the tables of a row are built from a few shared powers: integral powers by products of
// squares, multiples of 1/8 of tau as an integral power times a product of square roots, each
// distinct exp(-delta^e) once, and anything else by the general power function.
struct PowerPlan {
    bool built = false;
    int n = 0;
    // tau^t = tauInt[q] * eighth[f] where t = q + f/8, or exp(t ln tau) when general
    bool tauGeneral[50]{};
    int tauQ[50]{}, tauF[50]{};
    int tauQMin = 0, tauQMax = 0;
    // delta^d and delta^(e-k) from integral powers; general where not integral
    bool dGeneral[50]{}, eGeneral[50]{};
    int dInt[50]{}, eInt[50]{};
    // The largest integral |d| or e of the row; it bounds the delta power tables.
    int deltaMax = 0;
    // exp(-delta^e): one value per distinct e
    int eIndex[50]{};
    // eIndex[i] points into distinctE, so terms sharing an exponent e share one exp(-delta^e).
    int nDistinctE = 0;
    double distinctE[50]{};
};

// One plan per table row, shared by every cache whose set_row names that row. A plan is rebuilt
// only when the held term count differs from the set's.
PowerPlan g_plans[kHelmholtzRows];

bool Integral(double x, int limit) { return x == std::floor(x) && std::fabs(x) <= limit; }

// Returns null, sending callers to the general log-and-exp path, unless the set has specialised =
// 1 and the cache carries a valid row. t is planned when 8t is an integer and |t| <= 64, d when it
// is an integer with |d| <= 32, and e when it is an integer in 0..32. Example: t = 1.375 gives 8t
// = 11, q = 1, f = 3, so tau^1.375 = tau * tau^(3/8).
const PowerPlan* PlanFor(const HelmholtzParameterSet* s, const TpfHelmholtzCache* c) {
    if (s->specialised != 1 || c->set_row < 0 || c->set_row >= kHelmholtzRows) return nullptr;
    PowerPlan& plan = g_plans[c->set_row];
    if (plan.built && plan.n == s->n_terms) return &plan;
    plan = PowerPlan{};
    plan.n = s->n_terms;
    for (int i = 0; i < s->n_terms; ++i) {
        const double t = s->term_t[i], d = s->term_d[i], e = s->term_e[i];
        if (Integral(8.0 * t, 8 * 64)) {
            const int q = static_cast<int>(std::floor(t));
            plan.tauQ[i] = q;
            plan.tauF[i] = static_cast<int>(8.0 * t) - 8 * q;
            plan.tauQMin = std::min(plan.tauQMin, q);
            plan.tauQMax = std::max(plan.tauQMax, q);
        } else {
            plan.tauGeneral[i] = true;
        }
        if (Integral(d, 32)) {
            plan.dInt[i] = static_cast<int>(d);
            plan.deltaMax = std::max(plan.deltaMax, std::abs(plan.dInt[i]));
        } else {
            plan.dGeneral[i] = true;
        }
        if (Integral(e, 32) && e >= 0.0) {
            plan.eInt[i] = static_cast<int>(e);
            plan.deltaMax = std::max(plan.deltaMax, plan.eInt[i]);
        } else {
            plan.eGeneral[i] = true;
        }
        // Exponents are compared exactly; a match reuses its index and a new e is appended.
        int k = 0;
        while (k < plan.nDistinctE && plan.distinctE[k] != e) ++k;
        if (k == plan.nDistinctE) plan.distinctE[plan.nDistinctE++] = e;
        plan.eIndex[i] = k;
    }
    plan.built = true;
    return &plan;
}

// x^0 .. x^n by products of squares: power k is the product of powers k/2 and k - k/2, so
// each carries the rounding of about log2(k) multiplications.
void IntegralPowers(double x, int n, double* out) {
    // Example: n = 5 gives x^2 = x*x, x^3 = x*x^2, x^4 = x^2*x^2 and x^5 = x^2*x^3. The out array
    // must hold n + 1 entries.
    out[0] = 1.0;
    if (n >= 1) out[1] = x;
    for (int k = 2; k <= n; ++k) out[k] = out[k / 2] * out[k - k / 2];
}

// Non-negative k reads the table, which must reach k. Negative k multiplies 1/x by itself -k
// times, so k = -3 gives (1/x)^3.
double IntegralPower(const double* powers, double inverse, int k) {
    if (k >= 0) return powers[k];
    double r = inverse;
    for (int j = 1; j < -k; ++j) r *= inverse;
    return r;
}

// The integral table reaches tauQMax, which the plan's limit keeps at 64 or less. tau^(f/8) comes
// from nested square roots: eighth[3] = tau^(1/4) tau^(1/8) = tau^(3/8). ln tau is taken once, and
// only if some term is general.
void FillTauTable(const HelmholtzParameterSet* s, const PowerPlan& plan, double tau, double* out) {
    double ints[72];
    IntegralPowers(tau, std::min(plan.tauQMax, 70), ints);
    const double s2 = std::sqrt(tau), s4 = std::sqrt(s2), s8 = std::sqrt(s4);
    const double eighth[8] = {1.0, s8, s4, s4 * s8, s2, s2 * s8, s2 * s4, s2 * s4 * s8};
    const double inverse = 1.0 / tau;
    double lnTau = 0.0;
    bool haveLn = false;
    for (int i = 0; i < s->n_terms; ++i) {
        if (plan.tauGeneral[i]) {
            if (!haveLn) {
                lnTau = std::log(tau);
                haveLn = true;
            }
            out[i] = std::exp(s->term_t[i] * lnTau);
        } else {
            out[i] = IntegralPower(ints, inverse, plan.tauQ[i]) * eighth[plan.tauF[i]];
        }
    }
}

// Slots 6 and 7: delta^d and exp(-delta^e).
void FillDeltaTables(const HelmholtzParameterSet* s, const PowerPlan& plan, double delta, double* powD,
                     double* expE) {
    // exp(-delta^e) is computed once per distinct e. e = 0 yields 1, marking a term with no
    // exponential factor, the same as the general path of tpf_helm_term_values. Integral e,
    // negative ones included, uses the integral powers; any other e uses exp(e ln delta).
    double ints[40];
    IntegralPowers(delta, std::min(plan.deltaMax, 38), ints);
    const double inverse = 1.0 / delta, lnDelta = std::log(delta);
    double distinct[50];
    for (int k = 0; k < plan.nDistinctE; ++k) {
        const double e = plan.distinctE[k];
        if (e == 0.0) distinct[k] = 1.0;
        else if (Integral(e, 32)) distinct[k] = std::exp(-IntegralPower(ints, inverse, static_cast<int>(e)));
        else distinct[k] = std::exp(-std::exp(e * lnDelta));
    }
    for (int i = 0; i < s->n_terms; ++i) {
        // Integral d of either sign comes from the power table; any other d comes from exp(d ln
        // delta).
        powD[i] = plan.dGeneral[i] ? std::exp(s->term_d[i] * lnDelta) : IntegralPower(ints, inverse, plan.dInt[i]);
        expE[i] = distinct[plan.eIndex[i]];
    }
}

// Slots 8 to 10: delta^(e-k); entries multiplied by zero in their use are 0.
void FillDeltaExponentTable(const HelmholtzParameterSet* s, const PowerPlan& plan, double delta, int k,
                            double* out) {
    // k is 1, 2 or 3 for slots 8, 9 and 10, and non-integral e falls back to exp((e - k) ln
    // delta). Example: e = 2 gives delta for k = 1, 1 for k = 2 and 0 for k = 3.
    double ints[40];
    IntegralPowers(delta, std::min(plan.deltaMax, 38), ints);
    const double inverse = 1.0 / delta;
    for (int i = 0; i < s->n_terms; ++i) {
        if (plan.eGeneral[i]) out[i] = std::exp((s->term_e[i] - k) * std::log(delta));
        else if (plan.eInt[i] < k) out[i] = 0.0;  // its factor e (e-1) ... is zero
        else out[i] = IntegralPower(ints, inverse, plan.eInt[i] - k);
    }
}

// Per-term delta derivatives of the ordinary terms: L_k from e and the table delta^(e-k).
double DeltaPowerGeneric(double delta, double e, int k) { return std::exp((e - k) * std::log(delta)); }

// Third delta derivative of ln(term) = d ln delta - delta^e, namely 2 d/delta^3 - e(e-1)(e-2)
// delta^(e-3). It is keyed on delta alone, so a change of tau keeps it. The power is left out when
// the factor is zero, that is for e = 0, 1 or 2.
void FillD3lnd(double delta, HelmholtzParameterSet* s, TpfHelmholtzCache* c) {
    TpfValueCache* slot = c->slots[kD3lnd];
    if (slot->key_delta == delta) return;
    const PowerPlan* plan = PlanFor(s, c);
    double* table = Values(c, kDeltaE3);
    if (plan != nullptr) FillDeltaExponentTable(s, *plan, delta, 3, table);
    const double d3 = delta * delta * delta;
    for (int i = 0; i < s->n_terms; ++i) {
        const double d = s->term_d[i], e = s->term_e[i];
        const double factor = e * (e - 1.0) * (e - 2.0);
        const double power = factor == 0.0 ? 0.0 : (plan != nullptr ? table[i] : DeltaPowerGeneric(delta, e, 3));
        slot->values[i] = 2.0 * d / d3 - factor * power;
    }
    slot->key_delta = delta;
}

// ---- extended terms ----

void FillGaussD3(double delta, double tau, const HelmholtzParameterSet* s, double* d3, double* t3) {
    // Third log-derivatives of the extended terms, from ln W = t ln tau + d ln delta - eta (delta
    // - eps)^e - beta (tau - gamma)^f. They go into local arrays and are recomputed on every call
    // that needs them.
    for (int j = 0; j < s->n_extended; ++j) {
        const double e = s->ext_e[j], f = s->ext_f[j];
        d3[j] = 2.0 * s->ext_d[j] / (delta * delta * delta) -
                Scaled(s->ext_eta[j] * e * (e - 1.0) * (e - 2.0), delta - s->ext_eps[j], e - 3.0);
        t3[j] = 2.0 * s->ext_t[j] / (tau * tau * tau) -
                Scaled(s->ext_beta[j] * f * (f - 1.0) * (f - 2.0), tau - s->ext_gamma[j], f - 3.0);
    }
}

// Returns the stored sum when both keys equal (delta, tau) exactly. Otherwise it refreshes only
// the layers w needs, each skipping itself when its own key matches, and sums. With L_k the
// log-derivatives of a term V: dV/ddelta = V L1, d2V/ddelta2 = V (L1^2 + L2), d3V/ddelta3 = V
// (L1^3 + 3 L1 L2 + L3). Ordinary terms hold tau only as tau^t, so each tau derivative multiplies
// by t/tau, (t-1)/tau and so on.
double Evaluate(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau, Which w) {
    TpfValueCache* out = c->slots[kSums + static_cast<int>(w)];
    if (out->key_tau == tau && out->key_delta == delta) return out->values[0];
    const bool d1 = w == kD || w == kDD || w == kDT || w == kDDD || w == kDTT || w == kDDT;
    const bool d2 = w == kDD || w == kDDD || w == kDDT;
    const bool d3 = w == kDDD;
    const bool t1 = w == kT || w == kDT || w == kDDT;
    const bool t2 = w == kTT || w == kDTT;
    tpf_helm_term_values(delta, tau, s, c);
    if (d1) tpf_helm_term_dlnd(delta, s, c);
    if (d2) tpf_helm_term_d2lnd(delta, s, c);
    if (d3) FillD3lnd(delta, s, c);
    // All four arrays are fetched for every w, but each is read only by the cases whose flag
    // refreshed it above.
    const double* V = Values(c, kValues);
    const double* L1 = Values(c, kDlnd);
    const double* L2 = Values(c, kD2lnd);
    const double* L3 = Values(c, kD3lnd);
    const double it = 1.0 / tau;
    double sum = 0.0;
    for (int i = 0; i < s->n_terms; ++i) {
        const double t = s->term_t[i];
        switch (w) {
            case kA: sum += V[i]; break;
            case kD: sum += V[i] * L1[i]; break;
            case kT: sum += V[i] * t * it; break;
            case kDD: sum += V[i] * (L1[i] * L1[i] + L2[i]); break;
            case kTT: sum += V[i] * t * (t - 1.0) * it * it; break;
            case kDT: sum += V[i] * L1[i] * t * it; break;
            case kDDD: sum += V[i] * (L1[i] * L1[i] * L1[i] + 3.0 * L1[i] * L2[i] + L3[i]); break;
            case kTTT: sum += V[i] * t * (t - 1.0) * (t - 2.0) * it * it * it; break;
            case kDTT: sum += V[i] * L1[i] * t * (t - 1.0) * it * it; break;
            case kDDT: sum += V[i] * (L1[i] * L1[i] + L2[i]) * t * it; break;
            default: break;
        }
    }
    // Extended terms depend on tau through more than a power, so they need the tau log-derivatives
    // T1 and T2 as well.
    if (s->n_extended > 0) {
        TpfValueCache* g = c->slots[kGauss];
        tpf_helm_gauss_values(delta, tau, s, g);
        TpfValueCache* g1 = c->slots[kGaussDlnd];
        TpfValueCache* g2 = c->slots[kGaussD2lnd];
        TpfValueCache* h1 = c->slots[kGaussDlnt];
        TpfValueCache* h2 = c->slots[kGaussD2lnt];
        if (d1) tpf_helm_gauss_dlnd(delta, s, g1, &g1->key_delta);
        if (d2) tpf_helm_gauss_d2lnd(delta, s, g2, &g2->key_delta);
        // T1 is refreshed for each w that reads it, and T2 for kTT, kDTT and kTTT.
        if (t1 || t2 || w == kTTT || w == kDTT) tpf_helm_gauss_dlnt(tau, s, h1, &h1->key_tau);
        if (t2 || w == kTTT) tpf_helm_gauss_d2lnt(tau, s, h2, &h2->key_tau);
        double D3[10], T3[10];
        if (w == kDDD || w == kTTT) FillGaussD3(delta, tau, s, D3, T3);
        const double* W = g->values;
        const double *D1 = g1->values, *D2 = g2->values, *T1 = h1->values, *T2 = h2->values;
        for (int j = 0; j < s->n_extended; ++j) {
            switch (w) {
                case kA: sum += W[j]; break;
                case kD: sum += W[j] * D1[j]; break;
                case kT: sum += W[j] * T1[j]; break;
                case kDD: sum += W[j] * (D1[j] * D1[j] + D2[j]); break;
                case kTT: sum += W[j] * (T1[j] * T1[j] + T2[j]); break;
                case kDT: sum += W[j] * D1[j] * T1[j]; break;
                case kDDD: sum += W[j] * (D1[j] * D1[j] * D1[j] + 3.0 * D1[j] * D2[j] + D3[j]); break;
                case kTTT: sum += W[j] * (T1[j] * T1[j] * T1[j] + 3.0 * T1[j] * T2[j] + T3[j]); break;
                case kDTT: sum += W[j] * D1[j] * (T1[j] * T1[j] + T2[j]); break;
                case kDDT: sum += W[j] * (D1[j] * D1[j] + D2[j]) * T1[j]; break;
                default: break;
            }
        }
    }
    // The sum is stored with both keys, so the next call at exactly the same (delta, tau) skips
    // all work.
    out->values[0] = sum;
    out->key_tau = tau;
    out->key_delta = delta;
    return sum;
}

// Used when InitGlobalTPFHelm1 fails partway. Null slots are skipped; the others have their
// contents and records freed, and then the cache is freed.
void ReleaseCache(TpfHelmholtzCache* cache) {
    for (TpfValueCache*& slot : cache->slots) {
        if (slot == nullptr) continue;
        tpf_value_cache_free(slot);
        VexFree(slot);
        slot = nullptr;
    }
    VexFree(cache);
}

}  // namespace

// ---- table rows and parameter sets ----

const double* tpf_helm_table_row(int row) {
    // A row counts as empty when row[4] and row[0] are both zero; out-of-range rows also give
    // null.
    if (row < 0 || row >= kHelmholtzRows) return nullptr;
    const double* r = HelmholtzParameterTable[row];
    // An empty row (no molar mass) holds no equation.
    return r[4] == 0.0 && r[0] == 0.0 ? nullptr : r;
}

// Zeroes the set first, so a row whose counts fail the check keeps zero terms and every sum is 0.
// From row[14]: for each of n, t, d and e, the n ordinary values then the m extended ones; then f,
// eta, beta, gamma and eps for the extended terms; then the specialised flag. That is 15 + 4n + 9m
// words: n = 40, m = 10 needs 265 and passes, while n = 50, m = 10 needs 305 and is refused.
void tpf_helm_parameters_fill(HelmholtzParameterSet* s, const double* row) {
    std::memset(s, 0, sizeof *s);
    s->t_crit = row[5];
    s->p_crit = row[6];
    s->rho_crit = row[7];
    s->t_red = row[8];
    s->rho_red = row[9];
    s->molar_mass = row[4];
    const int n = static_cast<int>(row[12]), m = static_cast<int>(row[13]);
    if (n < 0 || n > 50 || m < 0 || m > 10 || 15 + 4 * n + 9 * m > kHelmholtzWords) return;
    s->n_terms = n;
    s->n_extended = m;
    const double* p = row + 14;
    double* ordinary[4] = {s->term_n, s->term_t, s->term_d, s->term_e};
    double* extended[4] = {s->ext_n, s->ext_t, s->ext_d, s->ext_e};
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < n; ++i) ordinary[k][i] = *p++;
        for (int j = 0; j < m; ++j) extended[k][j] = *p++;
    }
    double* rest[5] = {s->ext_f, s->ext_eta, s->ext_beta, s->ext_gamma, s->ext_eps};
    for (double* to : rest)
        for (int j = 0; j < m; ++j) to[j] = *p++;
    s->specialised = static_cast<int32_t>(*p);
}

// Writes the limits of any row in range: p_max is row[2] times 1000, R is row[10] and omega is
// row[11]. The record is made once per row and held by the system, so later calls return the same
// record.
HelmholtzParameterSet* tpf_helm_parameters(int row, double* t_min, double* t_max, double* p_max, double* rho_max,
                                           double* R, double* omega) {
    // Every row has a record; an empty one holds no terms (alpha_r = 0).
    if (row < 0 || row >= kHelmholtzRows) return nullptr;
    const double* r = HelmholtzParameterTable[row];
    *t_min = r[0];
    *t_max = r[1];
    *p_max = 1000.0 * r[2];
    *rho_max = r[3];
    *R = r[10];
    *omega = r[11];
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    if (system->helmholtzCache[row] != nullptr) return system->helmholtzCache[row];
    auto* set = static_cast<HelmholtzParameterSet*>(VexCalloc(1, sizeof(HelmholtzParameterSet)));
    if (set == nullptr) {
        AllocFailure("tpf_helm_parameters");
        return nullptr;
    }
    tpf_helm_parameters_fill(set, r);
    system->helmholtzCache[row] = set;
    return set;
}

// A set holds no pointers.
void tpf_helm_parameters_release(HelmholtzParameterSet*) {}

// set_row starts at -1, which keeps PlanFor from giving a plan. If any slot or its value array
// fails to allocate, what was made is released and null is returned.
TpfHelmholtzCache* InitGlobalTPFHelm1() {
    auto* cache = static_cast<TpfHelmholtzCache*>(VexCalloc(1, sizeof(TpfHelmholtzCache)));
    if (cache == nullptr) {
        AllocFailure("InitGlobalTPFHelm1");
        return nullptr;
    }
    cache->set_row = -1;
    for (int k = 0; k < 25; ++k) {
        cache->slots[k] = tpf_value_cache_new(kSlotSizes[k]);
        if (cache->slots[k] == nullptr || cache->slots[k]->values == nullptr) {
            ReleaseCache(cache);
            AllocFailure("InitGlobalTPFHelm1");
            return nullptr;
        }
    }
    return cache;
}

// Frees only the contents of each slot. The slot records and the cache stay for the caller to
// free, as tpf_helm_model_free does.
void tpf_helm_cache_free(TpfHelmholtzCache* cache) {
    if (cache == nullptr) return;
    for (TpfValueCache* slot : cache->slots) tpf_value_cache_free(slot);
}

// ---- per-term layer ----

void tpf_helm_term_values(double delta, double tau, HelmholtzParameterSet* s, TpfHelmholtzCache* c) {
    // Runs when either key changed. With a plan, only the tables of the changed argument are
    // rebuilt: an isothermal change of delta keeps tau^t, and a change of tau keeps delta^d and
    // exp(-delta^e). Without a plan, each term is n exp(t ln tau + d ln delta - delta^e), where e
    // = 0 means no exponential and e = 5 is done as a product of five factors.
    TpfValueCache* slot = c->slots[kValues];
    const bool tauChanged = slot->key_tau != tau, deltaChanged = slot->key_delta != delta;
    if (!tauChanged && !deltaChanged) return;
    double* V = slot->values;
    if (const PowerPlan* plan = PlanFor(s, c)) {
        double* powT = Values(c, kTauPow);
        double* powD = Values(c, kDeltaPow);
        double* expE = Values(c, kExpDelta);
        if (tauChanged) FillTauTable(s, *plan, tau, powT);
        if (deltaChanged) FillDeltaTables(s, *plan, delta, powD, expE);
        for (int i = 0; i < s->n_terms; ++i) V[i] = s->term_n[i] * powT[i] * powD[i] * expE[i];
    } else {
        const double lnTau = std::log(tau), lnDelta = std::log(delta);
        for (int i = 0; i < s->n_terms; ++i) {
            const double e = s->term_e[i];
            double x = s->term_t[i] * lnTau + s->term_d[i] * lnDelta;
            if (e == 5.0) x -= delta * delta * delta * delta * delta;
            else if (e != 0.0) x -= std::exp(e * lnDelta);
            V[i] = s->term_n[i] * std::exp(x);
        }
    }
    slot->key_tau = tau;
    slot->key_delta = delta;
}

// d ln(term)/d delta = d/delta - e delta^(e-1), keyed on delta alone; terms with e = 0 leave out
// the power.
void tpf_helm_term_dlnd(double delta, HelmholtzParameterSet* s, TpfHelmholtzCache* c) {
    TpfValueCache* slot = c->slots[kDlnd];
    if (slot->key_delta == delta) return;
    const PowerPlan* plan = PlanFor(s, c);
    double* table = Values(c, kDeltaE1);
    if (plan != nullptr) FillDeltaExponentTable(s, *plan, delta, 1, table);
    for (int i = 0; i < s->n_terms; ++i) {
        const double e = s->term_e[i];
        const double power = e == 0.0 ? 0.0 : (plan != nullptr ? table[i] : DeltaPowerGeneric(delta, e, 1));
        slot->values[i] = s->term_d[i] / delta - e * power;
    }
    slot->key_delta = delta;
}

// Gives -d/delta^2 - e(e-1) delta^(e-2); the power is left out when e is 0 or 1.
void tpf_helm_term_d2lnd(double delta, HelmholtzParameterSet* s, TpfHelmholtzCache* c) {
    TpfValueCache* slot = c->slots[kD2lnd];
    if (slot->key_delta == delta) return;
    const PowerPlan* plan = PlanFor(s, c);
    double* table = Values(c, kDeltaE2);
    if (plan != nullptr) FillDeltaExponentTable(s, *plan, delta, 2, table);
    for (int i = 0; i < s->n_terms; ++i) {
        const double e = s->term_e[i];
        const double factor = e * (e - 1.0);
        const double power = factor == 0.0 ? 0.0 : (plan != nullptr ? table[i] : DeltaPowerGeneric(delta, e, 2));
        slot->values[i] = -s->term_d[i] / (delta * delta) - factor * power;
    }
    slot->key_delta = delta;
}

// Extended terms are built directly with log, exp and pow, with no power tables, whenever either
// key changes.
void tpf_helm_gauss_values(double delta, double tau, HelmholtzParameterSet* s, TpfValueCache* slot) {
    if (slot->key_tau == tau && slot->key_delta == delta) return;
    const double lnTau = std::log(tau), lnDelta = std::log(delta);
    for (int j = 0; j < s->n_extended; ++j) {
        slot->values[j] = s->ext_n[j] * std::exp(s->ext_t[j] * lnTau + s->ext_d[j] * lnDelta -
                                                 s->ext_eta[j] * std::pow(delta - s->ext_eps[j], s->ext_e[j]) -
                                                 s->ext_beta[j] * std::pow(tau - s->ext_gamma[j], s->ext_f[j]));
    }
    slot->key_tau = tau;
    slot->key_delta = delta;
}

// Evaluate passes the slot's own key_delta as key, so this layer survives changes of tau. The
// power is left out when eta e is zero.
void tpf_helm_gauss_dlnd(double delta, HelmholtzParameterSet* s, TpfValueCache* slot, double* key) {
    if (*key == delta) return;
    for (int j = 0; j < s->n_extended; ++j)
        slot->values[j] =
            s->ext_d[j] / delta - Scaled(s->ext_eta[j] * s->ext_e[j], delta - s->ext_eps[j], s->ext_e[j] - 1.0);
    *key = delta;
}

void tpf_helm_gauss_d2lnd(double delta, HelmholtzParameterSet* s, TpfValueCache* slot, double* key) {
    if (*key == delta) return;
    for (int j = 0; j < s->n_extended; ++j) {
        const double e = s->ext_e[j];
        slot->values[j] =
            -s->ext_d[j] / (delta * delta) - Scaled(s->ext_eta[j] * e * (e - 1.0), delta - s->ext_eps[j], e - 2.0);
    }
    *key = delta;
}

// The tau counterpart, keyed on key_tau: t/tau - beta f (tau - gamma)^(f-1).
void tpf_helm_gauss_dlnt(double tau, HelmholtzParameterSet* s, TpfValueCache* slot, double* key) {
    if (*key == tau) return;
    for (int j = 0; j < s->n_extended; ++j)
        slot->values[j] =
            s->ext_t[j] / tau - Scaled(s->ext_beta[j] * s->ext_f[j], tau - s->ext_gamma[j], s->ext_f[j] - 1.0);
    *key = tau;
}

void tpf_helm_gauss_d2lnt(double tau, HelmholtzParameterSet* s, TpfValueCache* slot, double* key) {
    if (*key == tau) return;
    for (int j = 0; j < s->n_extended; ++j) {
        const double f = s->ext_f[j];
        slot->values[j] =
            -s->ext_t[j] / (tau * tau) - Scaled(s->ext_beta[j] * f * (f - 1.0), tau - s->ext_gamma[j], f - 2.0);
    }
    *key = tau;
}

// ---- the ten derivatives ----

double tpf_helm_alphar(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    // Each of the ten entry points selects its own sum in Evaluate, in the order of Which.
    return Evaluate(s, c, delta, tau, kA);
}
double tpf_helm_alphar_d(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    return Evaluate(s, c, delta, tau, kD);
}
double tpf_helm_alphar_t(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    return Evaluate(s, c, delta, tau, kT);
}
double tpf_helm_alphar_dd(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    return Evaluate(s, c, delta, tau, kDD);
}
double tpf_helm_alphar_tt(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    return Evaluate(s, c, delta, tau, kTT);
}
double tpf_helm_alphar_dt(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    return Evaluate(s, c, delta, tau, kDT);
}
double tpf_helm_alphar_ddd(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    return Evaluate(s, c, delta, tau, kDDD);
}
double tpf_helm_alphar_ttt(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    return Evaluate(s, c, delta, tau, kTTT);
}
double tpf_helm_alphar_dtt(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    return Evaluate(s, c, delta, tau, kDTT);
}
double tpf_helm_alphar_ddt(HelmholtzParameterSet* s, TpfHelmholtzCache* c, double delta, double tau) {
    return Evaluate(s, c, delta, tau, kDDT);
}
