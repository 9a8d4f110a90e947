// Extended corresponding states: the set table, a reference fluid mapped onto itself, the
// conformal states of R22 against R134A, the shared state cache and the records' life cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "fluids/tpf/transport/tpf_transport.h"
#include "fluids/tpf/transport/tpf_transport_ecs.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"

namespace {

constexpr double U = kTpfUnfilledRow;

// These are mass densities. Dividing by the molar mass in g/mol gives mol/dm3, the unit that the
// reference equation and the background correlations take.
struct State {
    double T, rho;  // K, kg/m3
};

class TpfEcsTransport : public tpftest::TpfRun {
protected:
    // Registers with the code's default model and with the owner equal to the code. Registration
    // must succeed, and the fluid comes back only when an index was given.
    TpfFluid* Register(int code) {
        int index = -1;
        EXPECT_EQ(tpf_register_fluid_(code, tpf_default_model_code(code), 1, nullptr, nullptr, code, 1, &index), 0);
        return index > 0 ? tpf_checked_fluid(index) : nullptr;
    }
    // Gives `f` the corresponding-states record of `set` and the reference's correlations.
    static void UseSet(TpfFluid* f, int set) {
        // tpf_ecs_transport_by_set makes or reuses the set's record and reports the reference's
        // conductivity and viscosity model indices. These then replace the fluid's own correlation
        // data.
        int ci = -1, vi = -1;
        tpf_ecs_transport_by_set(&f->ecs_transport, set, &ci, &vi);
        ASSERT_NE(f->ecs_transport, nullptr);
        f->viscosity_data = tpf_viscosity_model(vi);
        f->conductivity_data = tpf_conductivity_model(ci);
        ASSERT_NE(f->viscosity_data, nullptr);
        ASSERT_NE(f->conductivity_data, nullptr);
    }
    // Z and A of the reference's equation at (T0, rho0 [mol/dm3]).
    static void ReferenceZA(TpfHelmholtzModel* m, double T0, double rho0, double* Z, double* A) {
        // Reduces with the reference's own parameters, delta = rho0/rho_red and tau = t_red/T0. So
        // Z = 1 + delta*dalpha_r/ddelta and A = alpha_r, the two values the conformal solve must
        // match.
        HelmholtzParameterSet* p = m->params;
        const double delta = rho0 / p->rho_red, tau = p->t_red / T0;
        *Z = 1.0 + delta * tpf_helm_alphar_d(p, m->cache, delta, tau);
        *A = tpf_helm_alphar(p, m->cache, delta, tau);
    }
    static double Dilute(const EcsTransport* e, double M, double T) {
        // Dilute-gas viscosity from the record's Lennard-Jones pair and shape factor fc, with the
        // Neufeld collision integral at T/eps_k. Callers scale it by 1e-6 to compare it with the
        // library's viscosity.
        return 0.026692 * e->fc * std::sqrt(M * T) / (e->sigma * e->sigma) / tpf_collision_neufeld(T / e->eps_k);
    }
};

TEST_F(TpfEcsTransport, DocumentedSetsReadBack) {
    // Row layout as read here: word 4 is the reference and word 5 is fc. From word 9 come three
    // count-prefixed lists, f_int, psi and chi, and row 0 has two terms in each.
    const double* r0 = EcsTransportSet[0];
    EXPECT_EQ(r0[4], 12.0);
    EXPECT_EQ(r0[5], U);
    const std::vector<double> words0(r0 + 9, r0 + 18);
    EXPECT_EQ(words0, (std::vector<double>{2, 0.00077817, 1.2636e-06, 2, 1.0272423, -0.0198493, 2, 1.075, -0.038574}));
    const double* r2 = EcsTransportSet[2];
    EXPECT_EQ(std::vector<double>(r2 + 9, r2 + 15), (std::vector<double>{1, 0.00132, 1, 1, 1, 1}));
    EXPECT_EQ(EcsTransportSet[16][5], 0.94);

    // A record made straight from a row has no cache or reference until one is attached.
    EcsTransport* e = tpf_ecs_transport_from_row(r0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->fc, 1.0);  // unset reads as 1
    EXPECT_EQ(e->reference_index, 12);
    ASSERT_EQ(e->n_f, 2);
    EXPECT_EQ(e->f_int[1], 1.2636e-06);
    ASSERT_EQ(e->n_psi, 2);
    EXPECT_EQ(e->psi[0], 1.0272423);
    ASSERT_EQ(e->n_chi, 2);
    EXPECT_EQ(e->chi[1], -0.038574);
    EXPECT_EQ(e->cache, nullptr);
    EXPECT_EQ(e->reference, nullptr);
    tpf_ecs_transport_release(e);

    // A set that is not filled gives no record and no indices.
    TpfFluid f{};
    // Starting both at 7 shows that the outputs are overwritten with -1.
    int ci = 7, vi = 7;
    tpf_ecs_transport_by_set(&f.ecs_transport, 11, &ci, &vi);
    EXPECT_EQ(f.ecs_transport, nullptr);
    EXPECT_EQ(ci, -1);
    EXPECT_EQ(vi, -1);
    tpf_ecs_transport_by_set(&f.ecs_transport, 31, &ci, &vi);
    EXPECT_EQ(f.ecs_transport, nullptr);
}

TEST_F(TpfEcsTransport, ReferenceMappedOntoItselfGivesItsOwnBackground) {
    // With target and reference the same fluid and no corrections, the conformal factors are 1.
    // The viscosity is then the dilute part plus the reference's background. The conductivity is a
    // translational part, plus an internal part from f_int and the ideal cv, plus the residual.
    TpfFluid* f = Register(12);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->viscosity_kind, 1);
    ASSERT_EQ(f->conductivity_kind, 1);
    ViscosityModel* vm = f->viscosity_data;
    ASSERT_NE(vm, nullptr);
    // R134A onto itself with its own Lennard-Jones pair, no corrections and an internal part of
    // f_int = 0.00132.
    const double row[kTpfEcsWords] = {169.85, 455.0, 70000.0, 15.6, 12, 1.0, vm->sigma, vm->eps_k, 0, 1, 0.00132, 1, 1, 1, 1};
    EcsTransport* e = tpf_ecs_transport_from_row(row);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(tpf_ecs_transport_attach_reference(e, 12), 0);
    // Set by hand, so it is detached below before the record is released.
    f->ecs_transport = e;
    const double M = f->molar_mass_g;
    // Dilute and dense vapour, compressed liquid, near-critical and supercritical states.
    const std::vector<State> states = {{300, 0.5},   {300, 30},    {250, 1350},  {350, 1100}, {380, 500},
                                       {400, 900},   {450, 100},   {200, 1450},  {374, 512},  {430, 1200}};
    for (const State& s : states) {
        SCOPED_TRACE("T " + std::to_string(s.T) + " rho " + std::to_string(s.rho));
        const double rho_n = s.rho / M;
        double T0, rho0, fs, hs;
        tpf_ecs_conformal_factors(f, s.T, s.rho, &T0, &rho0, &fs, &hs, nullptr, nullptr);
        EXPECT_NEAR(fs, 1.0, 1e-10);
        EXPECT_NEAR(hs, 1.0, 1e-10);
        const double eta = tpf_viscosity_ecs(f, s.rho, s.T, nullptr);
        const double background = tpf_viscosity_background(vm, s.T, rho_n);
        // The absolute term keeps the tolerance from vanishing where the background is near zero.
        EXPECT_NEAR(eta - Dilute(e, M, s.T) * 1e-6, background, 1e-10 * std::fabs(background) + 1e-18);
        const double lambda = tpf_conductivity_ecs(f, s.rho, s.T, 0.0);
        const double eta0 = Dilute(e, M, s.T);
        const double R = f->gas_constant;
        // Lt = 0.015*R*eta0/(4M) and Li = f_int*eta0/M*(cv0*M/1000 - 1.5R) are the two dilute
        // parts that the library adds to the residual.
        const double Lt = 0.015 * R * eta0 / (4.0 * M);
        const double Li = 0.00132 * eta0 / M * (tpf_ideal_cv(f, s.T) * M / 1000.0 - 1.5 * R);
        const double residual = tpf_conductivity_residual(f->conductivity_data->record, s.T, rho_n);
        EXPECT_NEAR(lambda - Lt - Li, residual, 1e-10 * std::fabs(residual) + 1e-15);
    }
    f->ecs_transport = nullptr;
    tpf_ecs_transport_release(e);
}

TEST_F(TpfEcsTransport, ConformalStatesMatchTheTargetsResidualEnergyAndCompressibility) {
    TpfFluid* f = Register(8);  // R22
    ASSERT_NE(f, nullptr);
    // R22 (code 8) is mapped through set 0 onto reference 12.
    UseSet(f, 0);
    EcsTransport* e = f->ecs_transport;
    ASSERT_NE(e->reference, nullptr);
    ASSERT_NE(e->cache, nullptr);
    const std::vector<State> states = {{200, 1500}, {250, 1350}, {300, 1180}, {330, 1050}, {360, 800},
                                       {380, 600},  {300, 80},   {340, 150},  {420, 400},  {450, 1000}};
    int solved = 0;
    for (const State& s : states) {
        SCOPED_TRACE("T " + std::to_string(s.T) + " rho " + std::to_string(s.rho));
        double T0, rho0, fs, hs;
        tpf_ecs_conformal_factors(f, s.T, s.rho, &T0, &rho0, &fs, &hs, nullptr, nullptr);
        // Only states that iterated are checked, and at least six of the ten must do so.
        if (e->cache->iterations == 0) continue;  // the first guess stood
        ++solved;
        ASSERT_LT(e->cache->iterations, 50);
        double Z, A;
        ReferenceZA(e->reference, T0, rho0, &Z, &A);
        // At the solved state, the reference's Z and reduced residual Helmholtz energy equal the
        // target's, and the factors are the ratios fs = T/T0 and hs = rho0/rho_n.
        EXPECT_NEAR(Z, tpf_compressibility(f, s.rho, s.T), 1e-7);
        EXPECT_NEAR(A, tpf_reduced_residual_helmholtz(f, s.rho, s.T), 1e-7);
        EXPECT_DOUBLE_EQ(fs, s.T / T0);
        EXPECT_DOUBLE_EQ(hs, rho0 / (s.rho / f->molar_mass_g));
    }
    EXPECT_GE(solved, 6);
    // A dilute gas keeps the ratio of the critical points.
    double T0, rho0, fs, hs;
    // At 1 kg/m3 no iteration runs, and the factors are the critical ratios: the target's T_c over
    // the reference's, and the reference's rho_c over the target's.
    tpf_ecs_conformal_factors(f, 300, 1.0, &T0, &rho0, &fs, &hs, nullptr, nullptr);
    EXPECT_EQ(e->cache->iterations, 0);
    EXPECT_DOUBLE_EQ(fs, f->t_crit / e->reference->params->t_crit);
    EXPECT_DOUBLE_EQ(hs, e->reference->params->rho_crit / f->rho_crit);
}

TEST_F(TpfEcsTransport, OneStateSolvesOnceAndFluidsOfTheSetShareIt) {
    TpfFluid* a = Register(8);
    ASSERT_NE(a, nullptr);
    UseSet(a, 0);
    EcsTransport* e = a->ecs_transport;
    const double eta = tpf_viscosity_ecs(a, 1300.0, 260.0, nullptr);
    EXPECT_GT(eta, 0.0);
    // After a viscosity call, the cache holds the state and its iteration count. Overwriting that
    // count with 12345 marks the stored solve, so conductivity and a repeated viscosity at the
    // same T and rho leave it in place and return the same value, which shows neither solved
    // again.
    EXPECT_EQ(e->cache->T, 260.0);
    EXPECT_EQ(e->cache->rho, 1300.0);
    EXPECT_GT(e->cache->iterations, 0);
    e->cache->iterations = 12345;  // marks the stored solve
    const double lambda = tpf_conductivity_ecs(a, 1300.0, 260.0, 0.0);
    EXPECT_GT(lambda, 0.0);
    EXPECT_EQ(e->cache->iterations, 12345);
    EXPECT_EQ(tpf_viscosity_ecs(a, 1300.0, 260.0, nullptr), eta);
    EXPECT_EQ(e->cache->iterations, 12345);
    // A second fluid of the set gets the same record; a new state solves again.
    TpfFluid* b = Register(8);
    ASSERT_NE(b, nullptr);
    int ci, vi;
    // A second fluid of code 8 given set 0 receives the same record, so both share one cache. A
    // call on the first fluid at 261 K then solves anew and replaces the mark.
    tpf_ecs_transport_by_set(&b->ecs_transport, 0, &ci, &vi);
    EXPECT_EQ(b->ecs_transport, e);
    tpf_conductivity_ecs(a, 1300.0, 261.0, 0.0);
    EXPECT_NE(e->cache->iterations, 12345);
}

TEST_F(TpfEcsTransport, ConductivityAddsTheEnhancementUpToItsBackground) {
    TpfFluid* f = Register(8);
    ASSERT_NE(f, nullptr);
    UseSet(f, 0);
    // The enhancement argument is added but capped at the background J: adding 0.25J gives 1.25J,
    // while 10J is cut to J and gives 2J.
    const double J = tpf_conductivity_ecs(f, 1200.0, 290.0, 0.0);
    ASSERT_GT(J, 0.0);
    EXPECT_DOUBLE_EQ(tpf_conductivity_ecs(f, 1200.0, 290.0, 0.25 * J), 1.25 * J);
    EXPECT_DOUBLE_EQ(tpf_conductivity_ecs(f, 1200.0, 290.0, 10.0 * J), 2.0 * J);
}

TEST_F(TpfEcsTransport, StateCacheThatCannotBeMadeStopsTheRun) {
    // A fresh cache holds -1 in its state words and its iteration count. It is attached to no
    // record, so it is freed here.
    EcsStateCache* c = Init_TPF_TranspEcs_memory();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->T0, -1.0);
    EXPECT_EQ(c->h_i[4], -1.0);
    EXPECT_EQ(c->iterations, -1);
    VexFree(c);
    // With the first allocation failing, making the cache stops the run with a message naming the
    // function.
    VexFailAllocationAfter(0);
    EXPECT_EQ(VexGuard(s, [] { Init_TPF_TranspEcs_memory(); }), kGuardStopped);
    VexFailAllocationAfter(-1);
    EXPECT_NE(Captured().err.find("Could not allocate storage in Init_TPF_TranspEcs_memory"), std::string::npos);
}

}  // namespace

namespace {

// Fluids without a full set of transport words: H2O2 and R13B1 do not set up; the blends are
// mixtures (their corresponding-states transport is built with the mixtures); CH4O's default
// equation is not in the Helmholtz table.
TEST_F(TpfEcsTransport, EverySetUpFluidHasThreeSlotsAndASurfaceRecord) {
    // These are the fluids the comment above exempts. Every other fluid must register with its
    // default model, and failures are gathered rather than stopping the test at the first one.
    const std::vector<int> exempt = {6, 13, 23, 24, 25, 26, 42};
    std::vector<int> failed;
    for (int k = 0; k < kTpfDatabaseFluids; ++k) {
        if (std::find(exempt.begin(), exempt.end(), k) != exempt.end()) continue;
        SCOPED_TRACE("fluid " + std::to_string(k));
        int index = -1;
        if (tpf_register_fluid_(k, tpf_default_model_code(k), 1, nullptr, nullptr, k, 1, &index) != 0) {
            failed.push_back(k);
            continue;
        }
        TpfFluid* f = tpf_checked_fluid(index);
        EXPECT_NE(f->viscosity, nullptr);
        EXPECT_NE(f->conductivity, nullptr);
        EXPECT_NE(f->critical_enhancement, nullptr);
        EXPECT_NE(f->surface_tension_data, nullptr);
        // Viscosity kind 5 or conductivity kind 4 is the corresponding-states route, which needs a
        // record with its reference attached.
        if (f->viscosity_kind == 5 || f->conductivity_kind == 4) {
            ASSERT_NE(f->ecs_transport, nullptr);
            EXPECT_NE(f->ecs_transport->reference, nullptr);
        }
        // The slots answer at a dense and a dilute state inside the fluid's range.
        const double T = std::max(f->t_min + 5.0, std::min(1.1 * f->t_crit, f->t_max - 1.0));
        // Uses 0.2 and 1.5 times the critical molar density, turned into kg/m3 by the molar mass.
        for (double rho : {0.2 * f->rho_crit * f->molar_mass_g, 1.5 * f->rho_crit * f->molar_mass_g}) {
            const double eta = f->viscosity(f, rho, T, nullptr);
            const double lambda = f->conductivity(f, rho, T, 0.0);
            // These are wide bounds only: a finite positive value below 0.1 for viscosity and
            // below 5 for conductivity.
            EXPECT_TRUE(std::isfinite(eta) && eta > 0.0 && eta < 0.1) << eta;
            EXPECT_TRUE(std::isfinite(lambda) && lambda > 0.0 && lambda < 5.0) << lambda;
        }
    }
    // Comparing with an empty list prints every failed code at once, along with the captured
    // messages.
    EXPECT_EQ(failed, std::vector<int>{}) << Captured().err;
}

}  // namespace

namespace {

// The predictive sets: no corrections, f_int 0.00132, the family's reference, and a Lennard-Jones
// pair from the critical point where the pack gives none.
TEST_F(TpfEcsTransport, EstimateSetsEqualTheirFormulas) {
    // Each entry gives the set number, the fluid code that uses it, the reference the set names,
    // and whether the Lennard-Jones pair was estimated from the critical point.
    struct Estimate {
        int set, code, reference;
        bool fromCriticalPoint;
    };
    const std::vector<Estimate> sets = {{10, 19, 12, true},  {12, 22, 12, true},  {13, 37, 2, true},
                                        {14, 43, 12, true},  {15, 44, 12, true},  {17, 47, 29, false},
                                        {18, 4, 2, false},   {19, 31, 29, true},  {20, 41, 29, false},
                                        {21, 46, 29, true},  {22, 48, 29, false}};
    for (const Estimate& e : sets) {
        SCOPED_TRACE("set " + std::to_string(e.set));
        const double* r = EcsTransportSet[e.set];
        EXPECT_EQ(r[4], e.reference);
        EXPECT_EQ(r[5], U);
        // Words 9 to 14 are one f_int term of 0.00132 and psi and chi coefficients of 1, so the
        // set applies no corrections.
        EXPECT_EQ(std::vector<double>(r + 9, r + 15), (std::vector<double>{1, 0.00132, 1, 1, 1, 1}));
        TpfFluid* f = Register(e.code);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->viscosity_kind, 5);
        if (!e.fromCriticalPoint) continue;
        // sigma = 0.0809*cbrt(1000/rho_crit), where 1000/rho_crit is the critical molar volume in
        // cm3/mol when rho_crit is in mol/dm3; eps_k = T_c/1.2593.
        EXPECT_NEAR(r[6], 0.0809 * std::cbrt(1000.0 / f->rho_crit), 1e-12 * r[6]);
        EXPECT_NEAR(r[7], f->t_crit / 1.2593, 1e-12 * r[7]);
    }
}

// The pack's density corrections are in rho/rho_reducing of their source: the table's are the
// same polynomials in rho/rho_crit.
TEST_F(TpfEcsTransport, PackCorrectionsKeepTheirValuesInTheFluidsReducedDensity) {
    // word is where a count-prefixed list starts in the set row, and a holds the source's
    // coefficients in powers of rho/rr.
    struct Correction {
        int set, code, word;  // word of n_psi or n_chi
        double rr;            // source's reducing density [mol/dm3]
        std::vector<double> a;
    };
    const std::vector<Correction> cases = {
        {5, 16, 12, 3.703, {1.12216, -0.0273101}},           // R236EA viscosity
        {5, 16, 15, 3.703, {0.9617, 0.0337897}},             // and conductivity
        {7, 45, 12, 3.370, {0.76758, 0.254482, -0.0533748}},  // R227EA viscosity
        {8, 20, 10, 4.170, {0.17682139, 0.74500256, -0.16912621}},
    };
    for (const Correction& c : cases) {
        SCOPED_TRACE("set " + std::to_string(c.set) + " word " + std::to_string(c.word));
        TpfFluid* f = Register(c.code);
        ASSERT_NE(f, nullptr);
        const double* r = EcsTransportSet[c.set];
        const int n = static_cast<int>(r[c.word]);
        ASSERT_EQ(n, static_cast<int>(c.a.size()));
        // The table's polynomial in rho/rho_crit must equal the source's in rho/rr at three molar
        // densities, so term i was scaled by (rho_crit/rr)^i. For a two-term list, a0 + a1*rho/rr
        // is stored as a0 + (a1*rho_crit/rr)*(rho/rho_crit).
        for (double rho_n : {0.5, 3.0, 9.0}) {
            double source = 0.0;
            for (int i = 0; i < n; ++i) source += c.a[i] * std::pow(rho_n / c.rr, i);
            EXPECT_NEAR(tpf_polynomial(n, r + c.word + 1, rho_n / f->rho_crit), source, 1e-13);
        }
    }
}

}  // namespace
