// Multi-fluid mixtures: the pair and departure tables as documented and as the pack publishes
// them, the record's build and its refusals, orientation and limits, the departure caches, and
// the mixture sums against an independent reference that evaluates the same rows with exact
// derivatives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/mixture_test_support.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"

namespace {

using tpftest::MakeMixture;
using tpftest::RunPython;
using tpftest::SourcePath;

// Scans the whole table for a row whose columns 0 and 1 equal a and b in that order, returning a
// pointer into the table itself. A key stored the other way round is not found, so each caller
// must name the orientation the table uses.
const double* PairRow(int a, int b) {
    for (const auto& r : TpfBinaryPairTable)
        if (static_cast<int>(r[0]) == a && static_cast<int>(r[1]) == b) return r;
    return nullptr;
}

// ---- tables ----

TEST(TpfMixtureTables, KeysDocumentedRowsAndUnresolvedKeys) {
    // First, a few inner and the last keys of the table's order; no key repeats in either order.
    const std::vector<std::pair<int, int>> spots = {{28, 36}, {28, 1}, {36, 1}, {0, 40}, {9, 11}, {35, 5}, {5, 34}};
    // Row index where each entry of spots must sit; the two arrays pair up by position, so both
    // must keep the same length.
    const int at[] = {0, 1, 18, 29, 102, 223, 226};
    for (std::size_t k = 0; k < spots.size(); ++k) {
        EXPECT_EQ(TpfBinaryPairTable[at[k]][0], spots[k].first) << k;
        EXPECT_EQ(TpfBinaryPairTable[at[k]][1], spots[k].second) << k;
    }
    // Compares every pair of rows i < j, both as stored and with one key swapped, so a pair
    // entered in both orientations fails just as an exact repeat does; i and j are printed to
    // locate the clash.
    for (int i = 0; i < kTpfPairRows; ++i)
        for (int j = i + 1; j < kTpfPairRows; ++j) {
            const double *a = TpfBinaryPairTable[i], *b = TpfBinaryPairTable[j];
            EXPECT_FALSE((a[0] == b[0] && a[1] == b[1]) || (a[0] == b[1] && a[1] == b[0])) << i << " " << j;
        }
    // head holds columns 2 to 7 inclusive of one row and is compared as a whole vector with exact
    // equality, so values must be written with the table's own digits.
    struct Documented {
        int a, b;
        std::vector<double> head;  // columns 2-7
    };
    const Documented documented[] = {
        {28, 2, {11, 0.99809883, 0.979273013, 0.998721377, 1.013950311, 1}},
        {28, 4, {12, 1.02262449, 0.975665369, 0.999518072, 1.002806594, 1}},
        {28, 36, {8, 1, 3.159776855, 1, 0.881405683, 0}},
        {9, 20, {12, 1.00052, 0.948538, 0.993346, 1.02211, -0.277708}},
        {0, 40, {0, 1, 1, 1, 1, 0}},
    };
    // ASSERT_NE ends the test if a documented key is missing in the orientation given here.
    for (const Documented& t : documented) {
        const double* r = PairRow(t.a, t.b);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::vector<double>(r + 2, r + 8), t.head) << t.a << "-" << t.b;
    }
    // This one row also carries two six-value runs, in columns 9 to 14 and 16 to 21; columns 8 and
    // 15 are not checked.
    const double* ch4n2 = PairRow(28, 2);
    EXPECT_EQ(std::vector<double>(ch4n2 + 9, ch4n2 + 15),
              (std::vector<double>{8.2656641, 8.4386197, -72.010236, 295.68631, -432.5271, 214.03443}));
    EXPECT_EQ(std::vector<double>(ch4n2 + 16, ch4n2 + 22),
              (std::vector<double>{0.030785658, -0.40640575, 1.165118, -1.4324897, 0.71471081, -0.060260427}));
    // Critical-line polynomials and transport parameters are zero elsewhere; unresolved keys
    // carry no parameters.
    for (const auto& r : TpfBinaryPairTable) {
        // Every other row must be zero in columns 9 to 21, and every row in columns 22 to 28.
        // Adding such data to another row therefore needs this check widened too.
        if (!(r[0] == 28 && r[1] == 2)) {
            for (int k = 9; k < 22; ++k) EXPECT_EQ(r[k], 0.0) << r[0] << "-" << r[1];
        }
        for (int k = 22; k < 29; ++k) EXPECT_EQ(r[k], 0.0);
        // A negative column 2 requires columns 3 to 7 to be all zero; otherwise columns 3 and 5
        // must be strictly positive.
        if (r[2] < 0) {
            for (int k = 3; k < 8; ++k) EXPECT_EQ(r[k], 0.0);
        } else {
            EXPECT_GT(r[3], 0.0);
            EXPECT_GT(r[5], 0.0);
        }
    }
    // Each lookup uses the orientation stored in the table, since PairRow does not try the swapped
    // key.
    EXPECT_EQ(PairRow(35, 5)[2], -1);
    EXPECT_EQ(PairRow(28, 42)[2], -1);
    EXPECT_EQ(PairRow(37, 4)[2], -1);
}

// counts[s] holds the two term counts that words 0 and 1 of set s must equal. A set uses 2 header
// words, four arrays of k = sum of both counts, and three arrays sized by the second count; every
// later word must be zero. Example: {10, 0} gives 2 + 40 = 42 words, and {2, 7} gives 2 + 36 + 21
// = 59. counts has 23 rows, so kTpfDepartureSets must not exceed 23.
TEST(TpfMixtureTables, DepartureSetsCountsDocumentedValuesAndSpares) {
    const int counts[23][2] = {{0, 0}, {8, 0}, {4, 0}, {4, 0}, {2, 4}, {2, 4}, {3, 5}, {3, 5},
                               {10, 0}, {2, 10}, {5, 4}, {2, 7}, {3, 3}, {2, 4}, {3, 3}, {4, 0},
                               {6, 0}, {7, 0}, {2, 4}, {5, 0}, {8, 0}, {4, 0}, {2, 4}};
    for (int s = 0; s < kTpfDepartureSets; ++s) {
        EXPECT_EQ(TpfDepartureTable[s][0], counts[s][0]) << s;
        EXPECT_EQ(TpfDepartureTable[s][1], counts[s][1]) << s;
        const int k = counts[s][0] + counts[s][1], used = 2 + 4 * k + 3 * counts[s][1];
        for (int w = used; w < kTpfDepartureWords; ++w) EXPECT_EQ(TpfDepartureTable[s][w], 0.0) << s << " " << w;
    }
    // Set 8 has k = 10, so words 12–21, 22–31 and 32–41 are its second, third and fourth per-term
    // arrays; the fourth is zero for every term.
    const double* s8 = TpfDepartureTable[8];
    EXPECT_EQ(s8[2], 2.5574776844118);
    EXPECT_EQ(std::vector<double>(s8 + 12, s8 + 22),
              (std::vector<double>{1, 1.55, 1.7, 0.25, 1.35, 0, 1.25, 0, 0.7, 5.4}));
    EXPECT_EQ(std::vector<double>(s8 + 22, s8 + 32), (std::vector<double>{1, 1, 1, 2, 2, 3, 3, 4, 4, 4}));
    EXPECT_EQ(std::vector<double>(s8 + 32, s8 + 42), std::vector<double>(10, 0.0));
    // With k = 9, words 31–37 are the fourth array's entries for terms 2 to 8 (the seven terms of
    // the second count). Words 38–44, 45–51 and 52–58 are the three arrays that only those seven
    // terms have.
    const double* s11 = TpfDepartureTable[11];  // 2 + 7 terms
    EXPECT_EQ(s11[2], -0.0098038985517335);
    EXPECT_EQ(std::vector<double>(s11 + 2 + 27 + 2, s11 + 2 + 36), (std::vector<double>{1, 1, 0.25, 0, 0, 0, 0}));
    EXPECT_EQ(std::vector<double>(s11 + 38, s11 + 45), std::vector<double>(7, 0.5));
    EXPECT_EQ(std::vector<double>(s11 + 45, s11 + 52), (std::vector<double>{1, 1, 2.5, 3, 3, 3, 3}));
    EXPECT_EQ(std::vector<double>(s11 + 52, s11 + 59), std::vector<double>(7, 0.5));
    // A spare holds zero or a polynomial function in its first polynomial slots, padded with
    // n = 0: its exponential slots add nothing.
    for (int s : {4, 5, 6, 7, 16, 17, 18, 22}) {
        const int kp = counts[s][0], k = kp + counts[s][1];
        bool seenZero = false;
        for (int i = 0; i < k; ++i) {
            const double n = TpfDepartureTable[s][2 + i];
            if (i >= kp) {
                EXPECT_EQ(n, 0.0) << s;
            }
            if (n == 0.0) {
                seenZero = true;
            } else {
                EXPECT_FALSE(seenZero) << "set " << s << " has a term after its padding";
            }
        }
    }
}

// Runs the reference script with the gergsets argument; a non-empty skip text, reported when the
// data pack is absent, skips the test instead of failing it.
TEST(TpfMixtureTables, GergSetsEqualThePublishedFunctions) {
    const auto ref = RunPython(SourcePath("fluids/tpf/mixtures/mixture_reference.py"), "gergsets",
                               "the published-data pack is not there");
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    ASSERT_EQ(ref.status, 0) << ref.text;
    // Maps each name the script prints to its set index; sets.at throws on a name not listed here.
    const std::map<std::string, int> sets = {{"GeneralizedAlkane", 8},      {"Methane-Ethane", 9},
                                             {"Methane-Propane", 10},        {"Methane-Nitrogen", 11},
                                             {"Methane-CarbonDioxide", 12}, {"Nitrogen-CarbonDioxide", 13},
                                             {"Nitrogen-Ethane", 14},        {"Methane-Hydrogen", 15}};
    // Each line holds the name in field 1, the two counts in fields 2 and 3, then seven fields per
    // term from field 4 onward.
    ASSERT_EQ(ref.lines.size(), 8u) << ref.text;
    for (const auto& line : ref.lines) {
        SCOPED_TRACE(line[1]);
        const double* r = TpfDepartureTable[sets.at(line[1])];
        const int kp = static_cast<int>(std::stod(line[2])), ke = static_cast<int>(std::stod(line[3]));
        ASSERT_EQ(r[0], kp);
        ASSERT_EQ(r[1], ke);
        const int k = kp + ke;
        // Fields 0 to 3 of term i are checked against the four per-term arrays at stride k. Fields
        // 4 to 6 are checked only for terms past the first count, indexed by j within the three
        // shorter arrays; for the other terms they are ignored.
        for (int i = 0; i < k; ++i) {
            const auto v = [&](int w) { return std::stod(line[4 + 7 * i + w]); };
            EXPECT_EQ(r[2 + i], v(0));
            EXPECT_EQ(r[2 + k + i], v(1));
            EXPECT_EQ(r[2 + 2 * k + i], v(2));
            EXPECT_EQ(r[2 + 3 * k + i], v(3));
            if (i >= kp) {
                const int j = i - kp;
                EXPECT_EQ(r[2 + 4 * k + j], v(4));
                EXPECT_EQ(r[2 + 4 * k + ke + j], v(5));
                EXPECT_EQ(r[2 + 4 * k + 2 * ke + j], v(6));
            }
        }
    }
}

// ---- the record ----

class TpfMixture : public tpftest::TpfRun {
protected:
    // Clears the captured output first, so err afterwards holds only this registration's messages.
    // The return value is the registration status, which is 2 on refusal in the test below.
    int RegisterMixture(std::vector<int> codes, std::vector<double> w, int* index) {
        Captured() = CapturedOutput{};
        return tpf_register_fluid_(kTpfUserMixtureCode, kTpfModelMixture, static_cast<int>(codes.size()), codes.data(),
                                   w.data(), 1, 1, index);
    }
};

TEST_F(TpfMixture, PairsWithoutPublishedParametersAreRefused) {
    // CH4 + C2H6: no key holds code 47; the registration fails with the two lines.
    int index = -1;
    // The message must match exactly: the fixed head, the two component names joined by " and ",
    // then the fixed tail.
    EXPECT_EQ(RegisterMixture({28, 47}, {0.5, 0.5}, &index), 2);
    const std::string tail = "\ntwo-phase flow mixture initialization error.";
    const std::string head =
        "\ncoefficients of binary interaction are not available for two constituents of the specified mixture: ";
    EXPECT_EQ(Captured().err, head + "CH4 and C2H6" + tail);
    // Keys without a published value count as missing: CH4 + CH4O and C2H6O + H2O. (CH4O has no
    // equation of its own in the database, so its registration stops before the pairs; the
    // record's build is asked directly.)
    for (auto [a, b] : {std::pair{28, 42}, std::pair{35, 5}, std::pair{42, 28}}) {
        // Builds a bare record by hand, setting only the codes, names, count and component
        // pointers, and calls the build directly. Both (28, 42) and (42, 28) are tried, so the
        // refusal must not depend on component order.
        TpfFluid mixture{};
        TpfFluid first{}, second{};
        first.fluid_code = a;
        second.fluid_code = b;
        tpf_fluid_name(a, first.name);
        tpf_fluid_name(b, second.name);
        mixture.component_count = 2;
        mixture.components[0] = &first;
        mixture.components[1] = &second;
        Captured() = CapturedOutput{};
        EXPECT_EQ(tpf_mix_build(&mixture), nullptr);
        EXPECT_EQ(Captured().err, head + first.name + " and " + second.name + tail);
    }
}

// Swapping component order stores the inverse of the row's beta values at [0][1] and the row's own
// value at [1][0]. Example: beta_t is 0.99809883 in a but 1/0.99809883 in b. The gamma values are
// the same in both slots.
TEST_F(TpfMixture, OrientationFollowsTheRowAndPermutingChangesNothing) {
    auto a = MakeMixture({28, 2}, {0.7, 0.3});
    auto b = MakeMixture({2, 28}, {0.3, 0.7});
    ASSERT_TRUE(a && b);
    const TpfMixtureModel *ma = a->mixture_model, *mb = b->mixture_model;
    EXPECT_EQ(ma->beta_t[0][1], 0.99809883);
    EXPECT_EQ(mb->beta_t[0][1], 1.0 / 0.99809883);
    EXPECT_EQ(mb->beta_t[1][0], 0.99809883);
    EXPECT_EQ(mb->beta_v[0][1], 1.0 / 0.998721377);
    EXPECT_EQ(mb->gamma_t[0][1], 0.979273013);
    EXPECT_EQ(mb->gamma_t[1][0], 0.979273013);
    // orientation[0][1] holds 28 in both records. The diagonal entry is 1 for a present component,
    // and index 2, past the two components, is -1.
    EXPECT_EQ(ma->orientation[0][1], 28);
    EXPECT_EQ(mb->orientation[0][1], 28);
    EXPECT_EQ(mb->orientation[1][0], 28);
    EXPECT_EQ(mb->orientation[0][0], 1);
    EXPECT_EQ(mb->orientation[2][2], -1);
    // These compare pointers, not values: the pair's departure is the system-wide cached set 11,
    // and the by-pair and by-set tables share it.
    EXPECT_EQ(ma->departure[0][1], InitGlobalTPF_SYSTEM()->departureCache[11]);
    EXPECT_EQ(ma->departure_by_pair[1][0], ma->departure_by_set[11]);
    EXPECT_EQ(ma->surface_tension_spline, -1);
    EXPECT_NE(ma->saturation, nullptr);
    // rel divides by |y|, so it is only used against values that are nonzero here.
    auto rel = [](double x, double y) { return std::fabs(x - y) / std::fabs(y); };
    EXPECT_LT(rel(ma->t_red, mb->t_red), 1e-15);
    EXPECT_LT(rel(ma->rho_red, mb->rho_red), 1e-15);
    EXPECT_LT(rel(a->t_crit, b->t_crit), 1e-15);
    // A 3×3 grid of densities and temperatures; pressure and residual cv must agree to 1e-12
    // between the two orders.
    for (double rho : {1.0, 80.0, 350.0})
        for (double T : {150.0, 220.0, 400.0}) {
            EXPECT_LT(rel(tpf_mix_pressure(a.get(), rho, T), tpf_mix_pressure(b.get(), rho, T)), 1e-12);
            EXPECT_LT(rel(tpf_mix_residual_cv(a.get(), rho, T), tpf_mix_residual_cv(b.get(), rho, T)), 1e-12);
        }
}

TEST_F(TpfMixture, OneComponentGivesThePureFluid) {
    // x = (1, 0) and (0, 1): the reducing values and the properties are the component's own.
    for (int which = 0; which < 2; ++which) {
        auto f = MakeMixture({28, 2}, which == 0 ? std::vector<double>{1, 0} : std::vector<double>{0, 1});
        ASSERT_TRUE(f);
        const TpfFluid* c = f->components[which];
        const HelmholtzParameterSet* p = c->helmholtz_model->params;
        // Comparing 1/rho_red sets the tolerance on the reducing volume, relative to the
        // component's own.
        EXPECT_NEAR(f->mixture_model->t_red, p->t_red, 1e-12 * p->t_red);
        EXPECT_NEAR(1.0 / f->mixture_model->rho_red, 1.0 / p->rho_red, 1e-12 / p->rho_red);
        // Kay's estimate: the component's critical point, not a temperature near 0.
        EXPECT_NEAR(f->t_crit, c->t_crit, 1e-12 * c->t_crit);
        EXPECT_NEAR(f->rho_crit, c->rho_crit, 1e-12 * c->rho_crit);
        // At each state the mixture's pressure and residual energy must match the pure component's
        // own equation to about 1e-12.
        for (double rho : {2.0, 150.0, 400.0})
            for (double T : {120.0, 300.0}) {
                const double pm = tpf_mix_pressure(f.get(), rho, T), pc = tpf_helm_pressure(c->helmholtz_model, rho, T);
                EXPECT_NEAR(pm, pc, 1e-12 * std::fabs(pc) + 1e-9) << rho << " " << T;
                const double um = tpf_mix_residual_energy(f.get(), rho, T),
                             uc = tpf_helm_residual_energy(c->helmholtz_model, rho, T);
                EXPECT_NEAR(um, uc, 1e-12 * std::fabs(uc)) << rho << " " << T;
            }
    }
    // A three-component mixture with two absent components.
    auto g = MakeMixture({28, 2, 4}, {0.0, 1.0, 0.0});
    ASSERT_TRUE(g);
    // 126.2 only sets the scale of the tolerance.
    EXPECT_NEAR(g->mixture_model->t_red, g->components[1]->helmholtz_model->params->t_red, 1e-12 * 126.2);
    EXPECT_TRUE(std::isfinite(tpf_mix_pressure(g.get(), 100.0, 200.0)));
}

// With a zero weight the mixture functions must equal the mole-fraction-weighted pure sums exactly
// (EXPECT_EQ). That holds only if the pair contributes nothing and the sum adds the same two terms
// in the same order as this loop.
TEST_F(TpfMixture, AWeightOfZeroAddsNothingAndCachesKeepTheirKeys) {
    // CH4-HE has set 8 with F = 0: the sums are the components' weighted alone.
    auto f = MakeMixture({28, 36}, {0.6, 0.4});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mixture_model->weight[0][1], 0.0);
    EXPECT_EQ(f->mixture_model->departure[0][1], tpf_departure_set(8));
    const double x[2] = {0.6, 0.4}, delta = 0.9, tau = 1.4;
    double pure = 0.0, pureD = 0.0;
    for (int i = 0; i < 2; ++i) {
        TpfHelmholtzModel* m = f->components[i]->helmholtz_model;
        pure += x[i] * tpf_helm_alphar(m->params, m->cache, delta, tau);
        pureD += x[i] * tpf_helm_alphar_dt(m->params, m->cache, delta, tau);
    }
    EXPECT_EQ(tpf_mix_alphar(f.get(), x, delta, tau), pure);
    EXPECT_EQ(tpf_mix_alphar_dt(f.get(), x, delta, tau), pureD);

    // The cached departure values: a repeat answers from the cache, a new tau refreshes the tau
    // powers only.
    TpfDepartureSet* s = tpf_departure_set(11);
    // The cache is allocated here and must be released with tpf_departure_cache_free at the end.
    TpfDepartureCache* c = tpf_departure_cache_new();
    const double a1 = tpf_departure_terms(s, c, 0.7, 1.3);
    const double d1 = tpf_departure_alpha_dd(s, c, 0.7, 1.3);
    // Slot 5 values[0] holds the stored function value. Overwriting it with 42 and reading 42 back
    // proves a repeated (delta, tau) returns the cached value without recomputing; it is then
    // restored.
    c->slots[5]->values[0] = 42.0;  // the stored value of the function itself
    EXPECT_EQ(tpf_departure_terms(s, c, 0.7, 1.3), 42.0);
    c->slots[5]->values[0] = a1;
    EXPECT_EQ(c->slots[0]->key_delta, 0.7);
    // Slot 0 is keyed by delta. A marker left in one of its stored powers survives a call that
    // changes only tau, while slot 1 takes the new tau key.
    const double deltaPower = c->slots[0]->values[3];
    c->slots[0]->values[3] = -1.0;  // kept while delta stays
    tpf_departure_terms(s, c, 0.7, 1.5);
    EXPECT_EQ(c->slots[1]->key_tau, 1.5);
    EXPECT_EQ(c->slots[0]->values[3], -1.0);
    c->slots[0]->values[3] = deltaPower;
    // After restoring the power, returning to tau = 1.3 must rebuild the tau slot and give exactly
    // the earlier second delta derivative.
    EXPECT_EQ(tpf_departure_alpha_dd(s, c, 0.7, 1.3), d1);
    tpf_departure_cache_free(c);
}

TEST_F(TpfMixture, AFreshDepartureCacheAnswersAStateAtZeroAsAUsedOneDoes) {
    // A first call at delta = 0 or tau = 0 is computed, not answered from the empty slots: it
    // gives what the same call gives after other states (NaN counting as equal to NaN).
    using Departure = double (*)(TpfDepartureSet*, TpfDepartureCache*, double, double);
    // The ten departure functions in one order, indexed by k below; all share the signature (set,
    // cache, delta, tau).
    const Departure functions[] = {tpf_departure_terms,    tpf_departure_alpha_d,   tpf_departure_alpha_dd,
                                   tpf_departure_alpha_ddd, tpf_departure_alpha_t,   tpf_departure_alpha_tt,
                                   tpf_departure_alpha_ttt, tpf_departure_alpha_dt,  tpf_departure_alpha_dtt,
                                   tpf_departure_alpha_ddt};
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    const double states[][2] = {{0.0, 1.3}, {0.7, 0.0}, {0.0, 0.0}};
    TpfDepartureSet* s = tpf_departure_set(11);
    ASSERT_NE(s, nullptr);
    for (int k = 0; k < 10; ++k) {
        for (const auto& st : states) {
            SCOPED_TRACE("function " + std::to_string(k) + " at " + std::to_string(st[0]) + ", " +
                         std::to_string(st[1]));
            TpfDepartureCache* fresh = tpf_departure_cache_new();
            TpfDepartureCache* used = tpf_departure_cache_new();
            // The used cache is first primed at (0.7, 1.3) by all ten functions, so the later call
            // meets filled slots. The fresh cache's first call must compute its answer rather than
            // match the slots' initial keys.
            for (Departure f : functions) f(s, used, 0.7, 1.3);
            const double first = functions[k](s, fresh, st[0], st[1]);
            const double later = functions[k](s, used, st[0], st[1]);
            EXPECT_TRUE(same(first, later)) << first << " against " << later;
            tpf_departure_cache_free(fresh);
            tpf_departure_cache_free(used);
        }
    }
}

// States are visited in order on one cache: the second moves only tau, the third only delta, and
// the last two both. So each update path of the shared powers is exercised, and equality is exact,
// not approximate.
TEST_F(TpfMixture, EveryDeparturePowerIsItsOwnExponentialWhenTermsShareIt) {
    // Terms with equal exponents take one another's powers; each stored power and term value
    // must still be exactly what its own exponential gives, whichever of delta and tau moved.
    const double states[][2] = {{0.7, 1.3}, {0.7, 0.9}, {2.1, 0.9}, {0.05, 2.4}, {1.0, 1.0}};
    int shared = 0;
    // Set 0 is skipped, and so is any set with no terms.
    for (int set = 1; set < kTpfDepartureSets; ++set) {
        TpfDepartureSet* s = tpf_departure_set(set);
        ASSERT_NE(s, nullptr);
        const int k = s->k_pol + s->k_exp;
        if (k == 0) continue;
        TpfDepartureCache* c = tpf_departure_cache_new();
        for (const auto& [delta, tau] : states) {
            const double alpha = tpf_departure_terms(s, c, delta, tau);
            const double ld = std::log(delta), lt = std::log(tau);
            double sum = 0.0;
            for (int i = 0; i < k; ++i) {
                const double dp = std::exp(s->d[i] * ld), tp = std::exp(s->t[i] * lt);
                // Slot 0 holds delta^d[i] and slot 1 holds tau^t[i], each as exp of exponent times
                // log, so even shared powers must come out bit-identical.
                ASSERT_EQ(c->slots[0]->values[i], dp) << set << " " << i;
                ASSERT_EQ(c->slots[1]->values[i], tp) << set << " " << i;
                double v = s->n[i] * dp * tp;
                // A polynomial term with c ≠ 0 stores delta^c in slot 2 and is multiplied by
                // exp(-delta^c); with c = 0, slot 2 holds 0 and no factor is applied. Exponential
                // terms take exp(-c·(delta−eps)² − beta·(delta−gamma)).
                if (i < s->k_pol) {
                    const double dc = s->c[i] != 0.0 ? std::exp(s->c[i] * ld) : 0.0;
                    ASSERT_EQ(c->slots[2]->values[i], dc) << set << " " << i;
                    if (s->c[i] != 0.0) v *= std::exp(-dc);
                } else {
                    const double e = delta - s->eps[i], g = delta - s->gamma[i];
                    v *= std::exp(-s->c[i] * e * e - s->beta[i] * g);
                }
                ASSERT_EQ(c->slots[4]->values[i], v) << set << " " << i;
                sum += v;
            }
            EXPECT_EQ(alpha, sum) << set;
        }
        // Counts terms whose tau, delta or delta^c power is borrowed from another term; the final
        // check shows sharing is actually exercised.
        for (int i = 1; i < k; ++i)
            if (s->tau_from[i] != i || s->delta_from[i] != i || (i < s->k_pol && s->c_from_delta[i] >= 0)) ++shared;
        tpf_departure_cache_free(c);
    }
    EXPECT_GT(shared, 0);  // the tables do hold repeated exponents
}

TEST_F(TpfMixture, ConstantsOfAComposition) {
    auto f = MakeMixture({9, 11}, {0.5, 0.5});
    ASSERT_TRUE(f);
    double w[2] = {0.5, 0.5};
    // Mass fractions w become mole fractions x_i = (w_i/m_i)/Σ(w_j/m_j); with equal weights the
    // lighter component gets the larger share.
    tpf_mix_mole_fractions(f.get(), w);
    const double m0 = f->components[0]->molar_mass_g, m1 = f->components[1]->molar_mass_g;
    EXPECT_NEAR(f->mole_fractions[0], (0.5 / m0) / (0.5 / m0 + 0.5 / m1), 1e-15);
    EXPECT_NEAR(f->mole_fractions[0] + f->mole_fractions[1], 1.0, 1e-15);
    double* x = f->mole_fractions;
    // Molar mass is the mole-weighted sum of component masses divided by 1000, so the result is
    // per kg, not per gram.
    EXPECT_NEAR(tpf_mix_molar_mass(f.get(), x), (x[0] * m0 + x[1] * m1) / 1000.0, 1e-15);
    double tpc = 0, ppc = 0, rpc = 0;
    // The estimate returns the same value it writes to rpc, and its temperature is the
    // mole-fraction-weighted mean of the components' critical temperatures.
    const double r = tpf_mix_kay_estimate(f.get(), x, &tpc, &ppc, &rpc);
    EXPECT_EQ(r, rpc);
    EXPECT_NEAR(tpc, x[0] * f->components[0]->t_crit + x[1] * f->components[1]->t_crit, 1e-12);
    EXPECT_GT(tpf_mix_max_density(f.get(), x), 0.0);
    const double tmin = tpf_mix_min_temperature(f.get(), x);
    EXPECT_GT(tmin, 100.0);
    EXPECT_LT(tmin, 200.0);
    EXPECT_GT(tpf_mix_max_pressure(f.get(), x), 1e6);
}

// ---- sums against the reference ----

struct SumsCase {
    std::vector<int> codes;
    std::vector<double> x;
};

class TpfMixtureSums : public tpftest::TpfRun {};

TEST_F(TpfMixtureSums, AgreeWithTheIndependentReference) {
    const SumsCase cases[] = {
        {{28, 2}, {0.7, 0.3}},
        {{28, 4, 2}, {0.5, 0.3, 0.2}},
        {{9, 11}, {0.6977, 0.3023}},
        {{9, 11, 12}, {0.3, 0.25, 0.45}},
    };
    // Pairs of (delta, tau) evaluated by both the script and the mixture functions.
    const std::vector<std::pair<double, double>> states = {{0.05, 1.1}, {0.8, 1.3}, {1.6, 0.95}, {2.4, 1.8},
                                                           {3.1, 2.2}};
    for (const SumsCase& c : cases) {
        std::string codes, xs, args;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            codes += (i ? "," : "") + std::to_string(c.codes[i]);
            char b[40];
            // %.17g prints each double with enough digits to round-trip, so the script reads the
            // same composition and states.
            std::snprintf(b, sizeof b, "%s%.17g", i ? "," : "", c.x[i]);
            xs += b;
        }
        for (const auto& s : states) {
            char b[80];
            std::snprintf(b, sizeof b, " %.17g,%.17g", s.first, s.second);
            args += b;
        }
        SCOPED_TRACE("mixture " + codes);
        // The script gets "sums", the codes, the fractions and each state. It answers one line per
        // state plus a final line used for the critical estimate.
        const auto ref = RunPython(SourcePath("fluids/tpf/mixtures/mixture_reference.py"), "sums " + codes + " " + xs + args,
                                   "the published-data pack is not there");
        if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
        ASSERT_EQ(ref.status, 0) << ref.text;
        ASSERT_EQ(ref.lines.size(), states.size() + 1) << ref.text;
        auto f = MakeMixture(c.codes, c.x);
        ASSERT_TRUE(f);
        const int n = static_cast<int>(c.codes.size());
        const double* x = c.x.data();
        for (std::size_t k = 0; k < states.size(); ++k) {
            const double delta = states[k].first, tau = states[k].second;
            // The values are gathered in the script's order: Tr, vr, their n gradients, the n×n Tr
            // Hessian, the vr second derivatives, ten alphar derivatives and three n-vectors. For
            // n = 2 that is 2+4+8+10+6 = 30 values, so each line has 31 fields.
            std::vector<double> ours;
            ours.push_back(tpf_mix_reducing_temperature(f.get(), const_cast<double*>(x)));
            ours.push_back(tpf_mix_reducing_volume(f.get(), const_cast<double*>(x)));
            double v[5], m[5][5];
            tpf_mix_tr_dx(f.get(), x, v);
            ours.insert(ours.end(), v, v + n);
            tpf_mix_vr_dx(f.get(), x, v);
            ours.insert(ours.end(), v, v + n);
            tpf_mix_tr_hessian(f.get(), x, m);
            for (int i = 0; i < n; ++i) ours.insert(ours.end(), m[i], m[i] + n);
            double vxx[5];
            tpf_mix_vr_dxx(f.get(), x, vxx);
            // The mixed derivatives fill m, then the diagonal is overwritten with the pure second
            // derivatives from vr_dxx. The 5-element arrays limit this to at most five components.
            tpf_mix_vr_dxy(f.get(), x, m);
            for (int i = 0; i < n; ++i) m[i][i] = vxx[i];
            for (int i = 0; i < n; ++i) ours.insert(ours.end(), m[i], m[i] + n);
            TpfFluid* F = f.get();
            for (auto fn : {tpf_mix_alphar, tpf_mix_alphar_d, tpf_mix_alphar_dd, tpf_mix_alphar_ddd, tpf_mix_alphar_t,
                            tpf_mix_alphar_tt, tpf_mix_alphar_ttt, tpf_mix_alphar_dt, tpf_mix_alphar_dtt,
                            tpf_mix_alphar_ddt})
                ours.push_back(fn(F, x, delta, tau));
            for (auto fn : {tpf_mix_alphar_dx, tpf_mix_alphar_d_dx, tpf_mix_alphar_t_dx}) {
                fn(F, x, delta, tau, v);
                ours.insert(ours.end(), v, v + n);
            }
            const auto& line = ref.lines[k];
            ASSERT_EQ(line.size(), ours.size() + 1);
            for (std::size_t i = 0; i < ours.size(); ++i) {
                // Field 0 of each line is skipped. The floor of 1e-3 turns the relative tolerance
                // into an absolute 1e-15 for values near zero.
                const double r = std::stod(line[i + 1]);
                // Relative to the size of the quantity's own scale at this state.
                EXPECT_NEAR(ours[i], r, 1e-12 * std::max(std::fabs(r), 1e-3))
                    << "value " << i << " at delta " << delta << " tau " << tau;
            }
        }
        // Only the first mixture's critical estimate is compared, read from fields 1 and 2 of the
        // last line.
        if (c.codes == std::vector<int>{28, 2}) {
            const auto& crit = ref.lines.back();
            double tc = 0, rc = 0;
            tpf_mix_critical_estimate(f.get(), const_cast<double*>(x), &tc, &rc);
            EXPECT_NEAR(tc, std::stod(crit[1]), 1e-13 * tc);
            EXPECT_NEAR(rc, std::stod(crit[2]), 1e-13 * rc);
        }
    }
}

// Checks the reference script alone against three fixed values; no C++ mixture function is
// evaluated here.
TEST(TpfMixtureSumsReference, ReproducesTheGergVerificationState) {
    const auto ref = RunPython(SourcePath("fluids/tpf/mixtures/mixture_reference.py"), "gerg", "the published-data pack is not there");
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    ASSERT_EQ(ref.status, 0) << ref.text;
    ASSERT_EQ(ref.lines.size(), 1u);
    EXPECT_NEAR(std::stod(ref.lines[0][1]), 12.79828626082062, 1e-10);
    EXPECT_NEAR(std::stod(ref.lines[0][2]), 58.45522051000366, 1e-9);
    EXPECT_NEAR(std::stod(ref.lines[0][3]), 714.4248840596024, 1e-8);
}

}  // namespace

namespace {

class TpfBlendRecord : public tpftest::TpfRun {};

// Each blend code is registered with null component and weight arrays. It must still get a mixture
// record that has zero components, an orientation diagonal of -1 and no departure sets.
TEST_F(TpfBlendRecord, PseudoPureBlendsSetUpWithTheirMixtureRecord) {
    // A blend registered without components gets an empty mixture record for its viscosity.
    for (int code : {23, 24, 25, 26}) {
        SCOPED_TRACE("code " + std::to_string(code));
        int index = -1;
        Captured() = CapturedOutput{};
        ASSERT_EQ(tpf_register_fluid_(code, 21768, 1, nullptr, nullptr, code, 1, &index), 0) << Captured().err;
        const TpfFluid* f = tpf_checked_fluid(index);
        ASSERT_NE(f->mixture_model, nullptr);
        EXPECT_EQ(f->component_count, 0);
        EXPECT_EQ(f->mixture_model->orientation[0][0], -1);
        EXPECT_EQ(f->mixture_model->departure_by_set[0], nullptr);
    }
}

}  // namespace
