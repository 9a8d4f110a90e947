// The Helmholtz table and the residual terms: every filled row against the pack's independent
// self-check, the table's documented rows, groups and flags, the ten derivatives of every row
// against central differences, the specialised power tables against the general formula, and the
// value caches (what a repeated or a tau-only call recomputes, what a set without extended terms
// never touches, a first call at zero on an empty cache, third derivatives where a Gaussian
// term's zero factor meets a zero base).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/pack_references.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"

namespace {

using Alpha = double (*)(HelmholtzParameterSet*, TpfHelmholtzCache*, double, double);

// The ten functions in their order: a, d, t, dd, tt, dt, ddd, ttt, dtt, ddt.
constexpr Alpha kAlpha[10] = {tpf_helm_alphar,    tpf_helm_alphar_d,   tpf_helm_alphar_t,  tpf_helm_alphar_dd,
                              tpf_helm_alphar_tt, tpf_helm_alphar_dt,  tpf_helm_alphar_ddd, tpf_helm_alphar_ttt,
                              tpf_helm_alphar_dtt, tpf_helm_alphar_ddt};

bool Filled(int row) {
    const double* r = tpf_helm_table_row(row);
    return r != nullptr && r[0] != kTpfUnfilledRow;
}

// A set and its own cache, outside any run.
struct Equation {
    explicit Equation(int row, bool specialised = true) {
        tpf_helm_parameters_fill(&set, HelmholtzParameterTable[row]);
        if (!specialised) set.specialised = 0;
        cache = InitGlobalTPFHelm1();
        cache->set_row = row;
    }
    ~Equation() {
        tpf_helm_cache_free(cache);
        for (TpfValueCache* slot : cache->slots) VexFree(slot);
        VexFree(cache);
    }
    double operator()(int k, double delta, double tau) { return kAlpha[k](&set, cache, delta, tau); }
    TpfValueCache* Slot(int k) { return cache->slots[k - 1]; }
    HelmholtzParameterSet set{};
    TpfHelmholtzCache* cache;
};

// The mapped model of a row with the scaled mapping.
struct ScaledModel {
    explicit ScaledModel(int row) : eq(row) {
        const double* r = HelmholtzParameterTable[row];
        model.params = &eq.set;
        model.cache = eq.cache;
        model.mapping = kTpfMappingScaled;
        model.r_spec = 1000.0 * r[10] / r[4];
        model.inv_rho_red = 1.0 / (r[4] * r[9]);
    }
    Equation eq;
    TpfHelmholtzModel model{};
};

class HelmholtzTerms : public tpftest::TpfRun {};

TEST_F(HelmholtzTerms, EveryRowGivesThePacksPressureWhereItsSelfCheckTookIt) {
    int rows = 0;
    for (const PackPressureCheck& c : kHelmholtzRowChecks) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        ScaledModel m(c.row);
        const double M = HelmholtzParameterTable[c.row][4];
        EXPECT_NEAR(tpf_helm_pressure(&m.model, c.rho * M, c.T) / 1000.0, c.p, 1e-10 * c.p);
        ++rows;
    }
    // Every filled row is checked: all 59 but H2O2's (no equation) and methanol's (incomplete).
    EXPECT_EQ(rows, 57);
}

TEST_F(HelmholtzTerms, TheTableHoldsItsDocumentedRowsGroupsAndFlags) {
    for (int row = 0; row < kHelmholtzRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const double* r = HelmholtzParameterTable[row];
        if (row >= 59) {
            EXPECT_EQ(tpf_helm_table_row(row), nullptr);
            EXPECT_TRUE(std::all_of(r, r + kHelmholtzWords, [](double v) { return v == 0.0; }));
            continue;
        }
        if (row == 37 || row == 52) {
            EXPECT_EQ(r[0], kTpfUnfilledRow);
            continue;
        }
        const int n = static_cast<int>(r[12]), m = static_cast<int>(r[13]);
        const int flag = 14 + 4 * n + 9 * m;
        EXPECT_EQ(r[flag], row <= 43 || (row >= 45 && row <= 53) ? 1.0 : 0.0);
        EXPECT_TRUE(std::all_of(r + flag + 1, r + kHelmholtzWords, [](double v) { return v == 0.0; }));
    }
    struct Documented {
        int row, n, m;
    };
    for (const Documented t : {Documented{3, 21, 0}, Documented{6, 12, 0}, Documented{11, 16, 0},
                               Documented{14, 16, 9}, Documented{40, 15, 3}, Documented{44, 32, 4},
                               Documented{57, 39, 5}}) {
        HelmholtzParameterSet s{};
        tpf_helm_parameters_fill(&s, HelmholtzParameterTable[t.row]);
        EXPECT_EQ(s.n_terms, t.n) << t.row;
        EXPECT_EQ(s.n_extended, t.m) << t.row;
    }
    HelmholtzParameterSet water{}, r125{};
    tpf_helm_parameters_fill(&water, HelmholtzParameterTable[11]);
    EXPECT_EQ(std::count(water.term_e, water.term_e + 16, 5.0), 2);
    tpf_helm_parameters_fill(&r125, HelmholtzParameterTable[40]);
    EXPECT_EQ(std::vector<double>(r125.ext_f, r125.ext_f + 3), (std::vector<double>{1.7, 7, 6}));
    EXPECT_EQ(std::vector<double>(r125.ext_e, r125.ext_e + 3), (std::vector<double>{2, 3, 3}));
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(r125.ext_eta[j] * r125.ext_beta[j], 1.0);
        EXPECT_EQ(r125.ext_gamma[j] + r125.ext_eps[j], 0.0);
    }
    // The groups that share one precomputation share every exponent.
    const std::vector<std::vector<int>> groups = {{0, 1, 2, 5, 7, 8, 9, 13, 18, 21, 22, 25, 26, 35}, {4, 6, 23}, {15, 27, 45, 56}};
    for (const auto& group : groups) {
        HelmholtzParameterSet first{};
        tpf_helm_parameters_fill(&first, HelmholtzParameterTable[group[0]]);
        for (int row : group) {
            HelmholtzParameterSet s{};
            tpf_helm_parameters_fill(&s, HelmholtzParameterTable[row]);
            EXPECT_EQ(s.n_terms, first.n_terms) << row;
            for (int i = 0; i < s.n_terms; ++i) {
                EXPECT_EQ(s.term_t[i], first.term_t[i]) << row;
                EXPECT_EQ(s.term_d[i], first.term_d[i]) << row;
                EXPECT_EQ(s.term_e[i], first.term_e[i]) << row;
            }
        }
    }
    // The 50-term rows: 19 polynomial terms, 18 with exp(-delta^2), 13 with d = e = 0.
    HelmholtzParameterSet s{};
    tpf_helm_parameters_fill(&s, HelmholtzParameterTable[9]);
    EXPECT_EQ(std::count(s.term_e, s.term_e + 19, 0.0), 19);
    EXPECT_EQ(std::count(s.term_e + 19, s.term_e + 37, 2.0), 18);
    EXPECT_EQ(std::count(s.term_d + 37, s.term_d + 50, 0.0) + std::count(s.term_e + 37, s.term_e + 50, 0.0), 26);
}

TEST_F(HelmholtzTerms, TheTenDerivativesOfEveryRowAgreeWithCentralDifferences) {
    // (function, the function it differentiates, along delta?)
    struct Pair {
        int k, of;
        bool delta;
    };
    const Pair pairs[] = {{1, 0, true},  {2, 0, false}, {3, 1, true},  {4, 2, false}, {5, 1, false},
                          {6, 3, true},  {7, 4, false}, {8, 5, false}, {9, 3, false}};
    // delta = 1, tau = 1 puts every Gaussian term of a reference equation at its center.
    const double states[][2] = {{0.3, 1.3}, {1.0, 1.0}, {2.1, 0.8}};
    for (int row = 0; row < 59; ++row) {
        if (!Filled(row)) continue;
        SCOPED_TRACE("row " + std::to_string(row));
        Equation eq(row);
        for (const auto& st : states) {
            for (const Pair& p : pairs) {
                const double d = st[0], t = st[1];
                const double h = 1e-6 * (p.delta ? d : t);
                const double up = p.delta ? eq(p.of, d + h, t) : eq(p.of, d, t + h);
                const double down = p.delta ? eq(p.of, d - h, t) : eq(p.of, d, t - h);
                const double fd = (up - down) / (2.0 * h), exact = eq(p.k, d, t);
                EXPECT_NEAR(exact, fd, 1e-6 * std::max(std::fabs(exact), 1e-2 * std::fabs(eq(p.of, d, t)) + 1e-6))
                    << "function " << p.k << " at " << d << ", " << t;
            }
        }
    }
}

TEST_F(HelmholtzTerms, SpecialisedTablesEqualTheGeneralFormula) {
    int rows = 0;
    double worst = 0.0;
    for (int row = 0; row < 59; ++row) {
        if (!Filled(row) || HelmholtzParameterTable[row][14 + 4 * static_cast<int>(HelmholtzParameterTable[row][12]) +
                                                       9 * static_cast<int>(HelmholtzParameterTable[row][13])] != 1.0)
            continue;
        SCOPED_TRACE("row " + std::to_string(row));
        ++rows;
        Equation special(row), general(row, false);
        for (double d : {0.02, 0.6, 1.0, 1.4, 2.0})
            for (double t : {0.5, 1.0, 1.6, 2.5}) {
                special(6, d, t);  // fills slots 1 to 4
                general(6, d, t);
                for (int slot = 1; slot <= 4; ++slot)
                    for (int i = 0; i < special.set.n_terms; ++i) {
                        const double a = special.Slot(slot)->values[i], b = general.Slot(slot)->values[i];
                        const HelmholtzParameterSet& s = special.set;
                        // A term's value carries the rounding of its exponent (e^x is off by about
                        // |x| ulp however it is formed); the delta derivatives of its logarithm
                        // that of their larger part, d/delta^k or the exponential's.
                        const double exponent = std::fabs(s.term_t[i] * std::log(t)) + std::fabs(s.term_d[i] * std::log(d)) +
                                                (s.term_e[i] != 0.0 ? std::pow(d, s.term_e[i]) : 0.0);
                        const double scale = slot == 1 ? std::fabs(b) * (1.0 + exponent)
                                                       : std::fabs(b) + std::fabs(s.term_d[i]) / std::pow(d, slot - 1);
                        worst = std::max(worst, std::fabs(a - b) / scale);
                        EXPECT_NEAR(a, b, 2e-15 * scale) << "slot " << slot << " term " << i << " at " << d << ", " << t;
                    }
                for (int k = 0; k < 10; ++k) {
                    const double a = special(k, d, t), b = general(k, d, t);
                    EXPECT_NEAR(a, b, 1e-11 * std::max(1.0, std::fabs(b))) << "function " << k;
                }
            }
    }
    EXPECT_EQ(rows, 51);
    std::printf("largest difference of a term, in units of its rounding: %.3g\n", worst);
}

TEST_F(HelmholtzTerms, CachesServeRepeatsAndKeepWhatAChangeLeaves) {
    Equation eq(14);  // 16 ordinary and 9 Gaussian terms
    const double d = 0.8, t = 1.2;
    // A repeated call is served from its slot: a value planted there comes back.
    const double first = eq(1, d, t);
    eq.Slot(17)->values[0] = 12345.0;
    EXPECT_EQ(eq(1, d, t), 12345.0);
    eq.Slot(17)->values[0] = first;
    // Keys match bit for bit: the next representable delta is a new state.
    EXPECT_NE(eq(1, std::nextafter(d, 1.0), t), 12345.0);
    // A change of tau alone keeps the delta-keyed slots 2 to 4, 12 and 13 as they were.
    eq(6, d, t);
    eq(3, d, t);
    const std::vector<int> deltaSlots = {2, 3, 4, 12, 13};
    std::vector<std::vector<double>> before;
    for (int k : deltaSlots) before.emplace_back(eq.Slot(k)->values, eq.Slot(k)->values + 50 * (k <= 4) + 10 * (k > 4));
    eq(6, d, 1.3);
    eq(3, d, 1.3);
    for (std::size_t k = 0; k < deltaSlots.size(); ++k) {
        EXPECT_EQ(eq.Slot(deltaSlots[k])->key_delta, d);
        EXPECT_EQ(std::vector<double>(eq.Slot(deltaSlots[k])->values, eq.Slot(deltaSlots[k])->values + before[k].size()),
                  before[k])
            << "slot " << deltaSlots[k];
    }
    EXPECT_EQ(eq.Slot(1)->key_tau, 1.3);
    EXPECT_EQ(eq.Slot(11)->key_tau, 1.3);
    // A set without extended terms never touches slots 11 to 15.
    Equation plain(3);
    for (int k = 0; k < 10; ++k) plain(k, 0.9, 1.1);
    for (int k = 11; k <= 15; ++k) {
        EXPECT_TRUE(std::isnan(plain.Slot(k)->key_tau));
        EXPECT_TRUE(std::isnan(plain.Slot(k)->key_delta));
        EXPECT_TRUE(std::all_of(plain.Slot(k)->values, plain.Slot(k)->values + 10, [](double v) { return v == 0.0; }));
    }
}

TEST_F(HelmholtzTerms, AFreshCacheAnswersAStateAtZeroAsAUsedOneDoes) {
    // An empty cache holds no state: a first call at delta = 0 or tau = 0 must be computed, not
    // answered with the empty slots' zeros, so that it gives what the same call gives after
    // other states (NaN counting as equal to NaN).
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    const double states[][2] = {{0.0, 1.3}, {0.8, 0.0}, {0.0, 0.0}};
    for (int row : {3, 40, 44}) {
        for (int k = 0; k < 10; ++k) {
            for (const auto& st : states) {
                SCOPED_TRACE("row " + std::to_string(row) + " function " + std::to_string(k) + " at " +
                             std::to_string(st[0]) + ", " + std::to_string(st[1]));
                Equation fresh(row), used(row);
                for (int j = 0; j < 10; ++j) used(j, 0.9, 1.1);
                const double first = fresh(k, st[0], st[1]), later = used(k, st[0], st[1]);
                EXPECT_TRUE(same(first, later)) << first << " against " << later;
            }
        }
    }
    Equation fresh(3);
    for (int k = 1; k <= 25; ++k) {
        EXPECT_TRUE(std::isnan(fresh.Slot(k)->key_tau)) << "slot " << k;
        EXPECT_TRUE(std::isnan(fresh.Slot(k)->key_delta)) << "slot " << k;
    }
}

TEST_F(HelmholtzTerms, ThirdDerivativesAtAGaussianCenterAndTheExponentialTauTerms) {
    // At the center of a Gaussian term (delta = epsilon, tau = gamma) its third derivatives
    // multiply e (e-1) (e-2) = 0 by 0^-1: the limit, not a NaN.
    Equation eq(14);
    const double d = eq.set.ext_eps[0], t = eq.set.ext_gamma[0];
    for (int k : {6, 7, 8, 9}) {
        const double at = eq(k, d, t), beside = eq(k, d * (1.0 + 1e-9), t * (1.0 + 1e-9));
        EXPECT_TRUE(std::isfinite(at)) << k;
        EXPECT_NEAR(at, beside, 1e-6 * std::fabs(beside)) << k;
    }
    // Row 40's three exp(-delta^e - tau^f) terms (f = 1.7, 7, 6) carry their own third tau
    // derivative: the row's d3/dtau3 against differences of d2/dtau2, near tau = 1 where the
    // f - 3 powers are largest relative to the rest.
    Equation r125(40);
    for (double t : {0.9, 1.0, 1.5}) {
        const double h = 1e-6 * t;
        const double fd = (r125(4, 1.2, t + h) - r125(4, 1.2, t - h)) / (2.0 * h);
        EXPECT_NEAR(r125(7, 1.2, t), fd, 1e-6 * std::fabs(fd)) << t;
    }
    // Without them the sum would miss their part of the third derivative by far more.
    HelmholtzParameterSet ordinaryOnly = r125.set;
    ordinaryOnly.n_extended = 0;
    TpfHelmholtzCache* cache = InitGlobalTPFHelm1();
    EXPECT_GT(std::fabs(tpf_helm_alphar_ttt(&ordinaryOnly, cache, 1.2, 1.0) - r125(7, 1.2, 1.0)), 1e-3);
    tpf_helm_cache_free(cache);
    for (TpfValueCache* slot : cache->slots) VexFree(slot);
    VexFree(cache);
}

TEST_F(HelmholtzTerms, AnEmptyRowGivesZeroAndEachAllocationOfACacheMayFail) {
    double tmin, tmax, pmax, rhomax, R, omega;
    HelmholtzParameterSet* empty = tpf_helm_parameters(60, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->n_terms + empty->n_extended, 0);
    EXPECT_EQ(tpf_helm_parameters(60, &tmin, &tmax, &pmax, &rhomax, &R, &omega), empty);
    EXPECT_EQ(tpf_helm_parameters(69, &tmin, &tmax, &pmax, &rhomax, &R, &omega), nullptr);
    TpfHelmholtzCache* cache = InitGlobalTPFHelm1();
    for (Alpha f : kAlpha) EXPECT_EQ(f(empty, cache, 0.5, 1.5), 0.0);
    tpf_helm_cache_free(cache);
    for (TpfValueCache* slot : cache->slots) VexFree(slot);
    VexFree(cache);
    // The record, then each of the 25 value caches and their arrays.
    for (long k = 0; k < 51; ++k) {
        SCOPED_TRACE(k);
        Captured() = CapturedOutput{};
        VexFailAllocationAfter(k);
        const int rc = VexGuard(s, [] { InitGlobalTPFHelm1(); });
        VexFailAllocationAfter(-1);
        EXPECT_EQ(rc, -2);
        EXPECT_EQ(Captured().err, "\n\nCould not allocate storage in InitGlobalTPFHelm1\nTerminating program\n");
    }
}

}  // namespace
