// Corresponding-states transport of mixtures: a one-component mixture gives the component's own
// transport, the order of the components does not matter, the mixing rules agree with an
// independent evaluation, the mixture's critical-enhancement constants, the blends set up as
// pseudo-pure fluids with their components, and the values of R410A and R404A against their
// published correlations.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/mixture_test_support.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_reference_state.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "fluids/tpf/transport/tpf_transport.h"
#include "fluids/tpf/transport/tpf_transport_ecs.h"
#include "runtime/system/vex_alloc.h"

namespace {

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

class TpfMixtureTransport : public tpftest::TpfRun {
protected:
    // A mixture record at mole fractions x with the transport a registered mixture gets; its
    // phase envelope is left out (the transport does not read it).
    static tpftest::MixturePtr Mixture(const std::vector<int>& codes, const std::vector<double>& x) {
        tpftest::MixturePtr f = tpftest::MakeMixture(codes, x);
        if (f == nullptr) return f;
        int ci = -1, vi = -1;
        tpf_ecs_transport_default(&f->ecs_transport, &ci, &vi);
        f->conductivity_data = tpf_conductivity_model(ci);
        f->viscosity_data = tpf_viscosity_model(vi);
        f->critical_enhancement_data = tpf_enhancement_mixture_record(f.get());
        f->viscosity = tpf_viscosity_ecs_mixture;
        f->conductivity = tpf_conductivity_ecs_mixture;
        f->critical_enhancement = tpf_critical_enhancement;
        f->cp = tpf_cp_slot;
        f->p_crit = f->pressure(f.get(), f->rho_crit * f->molar_mass_g, f->t_crit) / 1000.0;
        return f;
    }

    TpfFluid* Register(int code, int model, bool withComponents) {
        int n = 1, codes[5] = {0}, index = -1;
        double w[5] = {0};
        if (withComponents) tpf_blend_composition_(code, &n, codes, w);
        Captured() = CapturedOutput{};
        EXPECT_EQ(tpf_register_fluid_(code, model, n, codes, w, code, 1, &index), 0) << Captured().err;
        return index > 0 ? tpf_checked_fluid(index) : nullptr;
    }

    static double Viscosity(TpfFluid* f, double rho, double T) { return f->viscosity(f, rho, T, nullptr); }
    static double Conductivity(TpfFluid* f, double rho, double T) {
        const double enhancement = f->critical_enhancement(f, rho, T, Viscosity(f, rho, T));
        return f->conductivity(f, rho, T, enhancement);
    }
};

TEST_F(TpfMixtureTransport, OneComponentGivesThatComponentsOwnTransport) {
    // R32 is corresponding states on its own set, R125, CH4 and N2 have correlations of their
    // own (CH4's dilute conductivity reads its dilute viscosity); N2 is also the reference.
    struct Case {
        std::vector<int> codes;
        std::vector<double> x;
        int own;
    };
    const std::vector<Case> cases = {
        {{9, 11}, {1, 0}, 0}, {{9, 11}, {0, 1}, 1}, {{28, 2}, {1, 0}, 0}, {{28, 2}, {0, 1}, 1}};
    for (const Case& c : cases) {
        auto f = Mixture(c.codes, c.x);
        ASSERT_NE(f, nullptr);
        TpfFluid* own = f->components[c.own];
        SCOPED_TRACE(own->name);
        // Compressed liquid, dilute and dense supercritical gas, and nearly the dilute limit.
        const double Tc = own->t_crit, rc = own->rho_crit * own->molar_mass_g;
        const double states[][2] = {{0.7 * Tc, 2.8 * rc}, {1.1 * Tc, 0.1 * rc}, {1.2 * Tc, 1.5 * rc}, {Tc, 1e-6 * rc}};
        for (const auto& s : states) {
            const double T = s[0], rho = s[1];
            SCOPED_TRACE("T " + std::to_string(T) + " rho " + std::to_string(rho));
            const double eta = Viscosity(f.get(), rho, T), ownEta = own->viscosity(own, rho, T, nullptr);
            EXPECT_LT(Relative(eta, ownEta), 1e-11) << eta << " " << ownEta;
            // The component's conductivity without the enhancement, which the mixture caps.
            const double lambda = f->conductivity(f.get(), rho, T, 0.0);
            const double ownLambda = own->conductivity(own, rho, T, 0.0);
            EXPECT_LT(Relative(lambda, ownLambda), 1e-11) << lambda << " " << ownLambda;
        }
    }
}

TEST_F(TpfMixtureTransport, OrderOfTheComponentsChangesNothing) {
    auto a = Mixture({9, 11, 12}, {0.38, 0.18, 0.44});
    auto b = Mixture({12, 9, 11}, {0.44, 0.38, 0.18});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const CriticalEnhancement *ea = a->critical_enhancement_data, *eb = b->critical_enhancement_data;
    for (auto [x, y] : {std::pair{ea->nu, eb->nu}, {ea->gamma, eb->gamma}, {ea->xi0, eb->xi0},
                        {ea->inverse_gamma_large, eb->inverse_gamma_large}, {ea->t_ref, eb->t_ref}})
        EXPECT_LT(Relative(x, y), 1e-14);
    for (auto [T, rho] : {std::pair{250.0, 1250.0}, {300.0, 20.0}, {345.0, 500.0}, {400.0, 80.0}}) {
        SCOPED_TRACE(T);
        EXPECT_LT(Relative(Viscosity(a.get(), rho, T), Viscosity(b.get(), rho, T)), 1e-12);
        EXPECT_LT(Relative(Conductivity(a.get(), rho, T), Conductivity(b.get(), rho, T)), 1e-12);
    }
}

TEST_F(TpfMixtureTransport, MixingRulesAgreeWithTheIndependentReference) {
    struct Case {
        std::vector<int> codes;
        std::vector<double> x;
        std::vector<std::pair<double, double>> states;  // T [K], rho [kg/m3]
    };
    const std::vector<Case> cases = {
        {{9, 11}, {0.6976, 0.3024}, {{240.0, 1280.0}, {300.0, 1060.0}, {300.0, 25.0}, {380.0, 400.0}, {320.0, 1e-3}}},
        {{28, 2}, {0.8, 0.2}, {{120.0, 380.0}, {250.0, 60.0}, {300.0, 1e-3}}},
        {{9, 11, 12}, {0.38, 0.18, 0.44}, {{260.0, 1250.0}, {330.0, 60.0}}},
    };
    std::string args;
    std::vector<std::pair<double, double>> ours;
    for (const Case& c : cases) {
        auto f = Mixture(c.codes, c.x);
        ASSERT_NE(f, nullptr);
        const int n = f->component_count;
        // The reference mixes without pair coefficients, as every pair of the table has them 0.
        for (int k = 0; k < 7; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) ASSERT_EQ(f->mixture_model->transport[k][i][j], 0.0);
        const double Mref = f->ecs_transport->reference->params->molar_mass;
        for (auto [T, rho] : c.states) {
            ours.emplace_back(Viscosity(f.get(), rho, T), f->conductivity(f.get(), rho, T, 0.0));
            double T0, rho0, fm, h, fi[5], hi[5];
            tpf_ecs_conformal_factors(f.get(), T, rho, &T0, &rho0, &fm, &h, fi, hi);
            const double D = tpf_viscosity_background(f->viscosity_data, T0, rho0);
            const double Lr = tpf_conductivity_residual(f->conductivity_data->record, T0, rho0);
            std::vector<double> words = {double(n), f->gas_constant, Mref, T, h, D, Lr};
            for (int i = 0; i < n; ++i) {
                TpfFluid* ci = f->components[i];
                const double M = ci->molar_mass_g, Ti = fi[i] * T / fm, rhoi = h * rho / f->molar_mass_g / hi[i];
                const bool ownViscosity = ci->viscosity_kind == 1, ownConductivity = ci->conductivity_kind == 1;
                const double sigma = ownViscosity ? ci->viscosity_data->sigma : ci->ecs_transport->sigma;
                const double eps = ownViscosity ? ci->viscosity_data->eps_k : ci->ecs_transport->eps_k;
                const double Ceta = ownViscosity ? tpf_viscosity_background(ci->viscosity_data, Ti, rhoi)
                                                 : tpf_viscosity_ecs_background(ci, rhoi * M, Ti);
                const double eta0 = ownViscosity ? tpf_viscosity_dilute(ci->viscosity_data, T) : 0.0;
                const double Clam = ownConductivity ? tpf_conductivity_residual(ci->conductivity_data->record, Ti, rhoi)
                                                    : tpf_conductivity_ecs_background(ci, rhoi * M, Ti);
                const EcsTransport* e = ci->ecs_transport;
                const double fint = !ownConductivity && e->n_f > 0 ? tpf_polynomial(e->n_f, e->f_int, T) : 0.0;
                const double lambda0 = ownConductivity ? tpf_conductivity_dilute(ci, T) : 0.0;
                const double cv0 = tpf_ideal_cv(ci, T) * M / 1000.0;
                const std::vector<double> block = {f->mole_fractions[i],       fi[i], hi[i], M, sigma, eps,
                                                   double(ci->viscosity_kind),    Ceta,  eta0,
                                                   double(ci->conductivity_kind), Clam,  cv0,   fint, lambda0};
                words.insert(words.end(), block.begin(), block.end());
            }
            args += tpftest::Numbers(words);
        }
    }
    const auto ref = tpftest::RunPython(tpftest::SourcePath("fluids/tpf/transport/mixture_transport_reference.py"), args,
                                        "python3-numpy is not installed");
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    ASSERT_EQ(ref.status, 0) << ref.text;
    ASSERT_EQ(ref.lines.size(), ours.size()) << ref.text;
    for (std::size_t k = 0; k < ours.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_LT(Relative(ours[k].first, std::stod(ref.lines[k][0])), 1e-12) << ours[k].first;
        EXPECT_LT(Relative(ours[k].second, std::stod(ref.lines[k][1])), 1e-12) << ours[k].second;
    }
}

TEST_F(TpfMixtureTransport, EnhancementConstantsAreTheComponentsMeans) {
    // N2 has its own row; CH4's enhancement is a function of its own, so it counts with the
    // usual constants and 1.5 Tc.
    auto f = Mixture({28, 2}, {0.8, 0.2});
    ASSERT_NE(f, nullptr);
    const CriticalEnhancement* n2e = tpf_enhancement_record(2);
    ASSERT_NE(n2e, nullptr);
    ASSERT_EQ(f->components[0]->critical_enhancement_data, nullptr);
    const CriticalEnhancement* e = f->critical_enhancement_data;
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e, n2e);
    const double tc = f->components[0]->t_crit;
    EXPECT_DOUBLE_EQ(e->nu, 0.8 * 0.63 + 0.2 * n2e->nu);
    EXPECT_DOUBLE_EQ(e->gamma, 0.8 * 1.239 + 0.2 * n2e->gamma);
    EXPECT_DOUBLE_EQ(e->r_d, 0.8 * 1.03 + 0.2 * n2e->r_d);
    EXPECT_DOUBLE_EQ(e->xi0, 0.8 * 1.94e-10 + 0.2 * n2e->xi0);
    EXPECT_DOUBLE_EQ(e->q_d, 0.8 * 2e9 + 0.2 * n2e->q_d);
    EXPECT_DOUBLE_EQ(e->t_ref, 0.8 * 1.5 * tc + 0.2 * n2e->t_ref);
    // Gamma is averaged, not its inverse.
    EXPECT_DOUBLE_EQ(e->inverse_gamma_large, 1.0 / (0.8 * 0.0496 + 0.2 / n2e->inverse_gamma_large));
    EXPECT_DOUBLE_EQ(e->nu_over_gamma, e->nu / e->gamma);
    // Near the mixture's critical point the enhancement is there, and the conductivity takes
    // it up to its background.
    const double T = 1.02 * f->t_crit, rho = f->rho_crit * f->molar_mass_g;
    const double eta = Viscosity(f.get(), rho, T), enhancement = f->critical_enhancement(f.get(), rho, T, eta);
    EXPECT_GT(enhancement, 0.0);
    const double J = f->conductivity(f.get(), rho, T, 0.0);
    EXPECT_DOUBLE_EQ(f->conductivity(f.get(), rho, T, enhancement), J + std::min(J, enhancement));
    EXPECT_DOUBLE_EQ(f->conductivity(f.get(), rho, T, 10.0), 2.0 * J);
    // The dilute gas's viscosity and conductivity lie between its components'.
    TpfFluid *ch4 = f->components[0], *n2 = f->components[1];
    const double Tg = 300.0, rhoN = 1e-3;
    const double eta_g = Viscosity(f.get(), rhoN * f->molar_mass_g, Tg);
    const double lambda_g = f->conductivity(f.get(), rhoN * f->molar_mass_g, Tg, 0.0);
    EXPECT_GT(eta_g, ch4->viscosity(ch4, rhoN * ch4->molar_mass_g, Tg, nullptr));
    EXPECT_LT(eta_g, n2->viscosity(n2, rhoN * n2->molar_mass_g, Tg, nullptr));
    EXPECT_GT(lambda_g, n2->conductivity(n2, rhoN * n2->molar_mass_g, Tg, 0.0));
    EXPECT_LT(lambda_g, ch4->conductivity(ch4, rhoN * ch4->molar_mass_g, Tg, 0.0));
}

TEST_F(TpfMixtureTransport, PseudoPureBlendsMixTheirComponents) {
    for (int code : {23, 24, 25, 26}) {
        SCOPED_TRACE(code);
        TpfFluid* f = Register(code, 21768, true);
        ASSERT_NE(f, nullptr);
        ASSERT_GE(f->component_count, 2);
        EXPECT_EQ(f->viscosity, tpf_viscosity_ecs_mixture);
        EXPECT_EQ(f->conductivity, tpf_conductivity_ecs_mixture);
        ASSERT_EQ(f->critical_enhancement, tpf_critical_enhancement);
        // R404A has its own enhancement row; the others make theirs from their components.
        if (code == 23) EXPECT_EQ(f->critical_enhancement_data, tpf_enhancement_record(20));
        else EXPECT_NE(f->critical_enhancement_data, nullptr);
        const double rc = f->rho_crit * f->molar_mass_g;
        for (auto [T, rho] : {std::pair{0.75 * f->t_crit, 2.6 * rc}, {1.0 * f->t_crit, 0.1 * rc}}) {
            const double eta = Viscosity(f, rho, T), lambda = Conductivity(f, rho, T);
            EXPECT_TRUE(std::isfinite(eta) && eta > 1e-6 && eta < 1e-3) << eta;
            EXPECT_TRUE(std::isfinite(lambda) && lambda > 1e-3 && lambda < 0.3) << lambda;
        }
    }
    // Without components there is nothing to mix.
    for (int code : {23, 25}) {
        SCOPED_TRACE(code);
        TpfFluid* f = Register(code, 21768, false);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->viscosity, tpf_viscosity_ecs_mixture);
        EXPECT_EQ(Viscosity(f, 1100.0, 280.0), 0.0);
        EXPECT_EQ(f->conductivity(f, 1100.0, 280.0, 0.0), 0.0);
    }
}

TEST_F(TpfMixtureTransport, MixturesRegisteredWithTheMixtureModelGetTheirTransport) {
    // R410A and R407C with the mixture model against the same blends computed as pseudo-pure
    // fluids: the same components and composition, so the same enhancement constants, and
    // transport that differs only through the two equations of state.
    int codes[5] = {0}, n = 0, index = -1;
    double w[5] = {0};
    tpf_blend_composition_(25, &n, codes, w);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(tpf_register_fluid_(25, kTpfModelMixture, n, codes, w, 25, 1, &index), 0) << Captured().err;
    std::printf("R410A with the mixture model set up in %.2f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    TpfFluid* mix = tpf_checked_fluid(index);
    TpfFluid* blend = Register(25, 21768, true);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(mix->viscosity, tpf_viscosity_ecs_mixture);
    EXPECT_EQ(mix->conductivity, tpf_conductivity_ecs_mixture);
    const CriticalEnhancement *a = mix->critical_enhancement_data, *b = blend->critical_enhancement_data;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    for (auto [x, y] : {std::pair{a->nu, b->nu}, {a->gamma, b->gamma}, {a->r_d, b->r_d}, {a->xi0, b->xi0},
                        {a->inverse_gamma_large, b->inverse_gamma_large}, {a->q_d, b->q_d}, {a->t_ref, b->t_ref}})
        EXPECT_DOUBLE_EQ(x, y);
    for (auto [T, rho] : {std::pair{253.15, 1240.0}, {298.15, 1070.0}, {300.0, 4.0}, {350.0, 60.0}}) {
        SCOPED_TRACE(T);
        EXPECT_LT(Relative(Viscosity(mix, rho, T), Viscosity(blend, rho, T)), 0.03);
        EXPECT_LT(Relative(Conductivity(mix, rho, T), Conductivity(blend, rho, T)), 0.03);
    }
    // R407C likewise, with three components.
    tpf_blend_composition_(24, &n, codes, w);
    ASSERT_EQ(tpf_register_fluid_(24, kTpfModelMixture, n, codes, w, 24, 1, &index), 0) << Captured().err;
    mix = tpf_checked_fluid(index);
    blend = Register(24, 21768, true);
    ASSERT_EQ(mix->component_count, 3);
    for (auto [T, rho] : {std::pair{253.15, 1300.0}, {300.0, 4.0}}) {
        SCOPED_TRACE(T);
        EXPECT_LT(Relative(Viscosity(mix, rho, T), Viscosity(blend, rho, T)), 0.03);
        EXPECT_LT(Relative(Conductivity(mix, rho, T), Conductivity(blend, rho, T)), 0.03);
    }
}

TEST_F(TpfMixtureTransport, AComponentWithAFunctionOfItsOwnLeavesTheTransportMissing) {
    // Hydrogen's viscosity and xenon's conductivity are functions of their own, with no
    // background (or Lennard-Jones pair) to mix: a blend set up on CH4 and H2, or on C3H8 and XE,
    // names the missing correlation instead of answering.
    struct Case {
        int codes[2];
        bool viscosity;
        const char* err;
    };
    const Case cases[] = {{{28, 1}, false, "\nTwo-phase fluid R410A has no viscosity correlation\n"},
                          {{29, 38}, true, "\nTwo-phase fluid R410A has no thermal conductivity correlation\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codes[1]);
        int codes[2] = {c.codes[0], c.codes[1]}, index = -1;
        double w[2] = {0.5, 0.5};
        ASSERT_EQ(tpf_register_fluid_(25, 21768, 2, codes, w, 25, 1, &index), 0) << Captured().err;
        TpfFluid* f = tpf_checked_fluid(index);
        EXPECT_EQ(f->viscosity != nullptr, c.viscosity);
        EXPECT_EQ(f->conductivity, nullptr);
        Captured() = CapturedOutput{};
        double p = 1e5, v = 1.0 / 30.0, T = 300.0, y = 0.0;
        const double eta = tpf_viscosity_(&p, &v, &T, &y, &index);
        EXPECT_EQ(eta > 0.0, c.viscosity) << eta;
        EXPECT_EQ(tpf_conductivity_(&p, &v, &T, &y, &index), 0.0);
        EXPECT_EQ(Captured().err, c.err);
    }
}

// Published correlations of the blends' viscosity and conductivity in density and temperature:
// V. Geller, "Viscosity of Mixed Refrigerants R404A, R407C, R410A, and R507A", International
// Refrigeration Conference at Purdue (2000), and V.Z. Geller, B.Z. Nemzer, U.V. Cheremnykh,
// "Thermal Conductivity of the Refrigerant Mixtures R404A, R407C, R410A, and R507A",
// Int. J. Thermophys. 22 (2001) 1035-1043: eta = a0 + a1 T + a2 T^2 + sum_i b_i (rho/rho_eta)^i,
// lambda = c0 + c1 T + sum_i d_i (rho/rho_lambda)^i.
struct Published {
    int code;
    double a[3];
    double rhoEta;  // mol/dm3
    double b[6];
    double c[2];
    double rhoLambda;  // kg/m3
    double d[4];
    double states[6][2];  // T [K], rho [kg/m3]: liquid near saturation, superheated vapour
    double viscosity(double rho, double T, double M) const {
        double eta = a[0] + a[1] * T + a[2] * T * T, x = rho / M / rhoEta, power = 1.0;
        for (double bi : b) eta += bi * (power *= x);
        return eta;
    }
    double conductivity(double rho, double T) const {
        double lambda = c[0] + c[1] * T, x = rho / rhoLambda, power = 1.0;
        for (double di : d) lambda += di * (power *= x);
        return lambda;
    }
};

// The band: the correlations fit their measurements to a few per cent, and the mixing here has no
// binary corrections (every pair coefficient of the table is 0), so it predicts the blends from
// their components alone; the printed figures lie within 12 % (the liquid conductivity of
// R410A and the cold liquid viscosity of R404A are the farthest), the band is 15 %.
TEST_F(TpfMixtureTransport, R410AAndR404AAgreeWithTheirPublishedCorrelations) {
    const Published published[] = {
        {25, {-2.695e-06, 5.85e-08, -2.129e-11}, 6.324,
         {4.1528450396712e-06, 1.2187385701457372e-05, 1.2660855545258757e-05, -1.0753223728015742e-05,
          1.9206178288211474e-06, 3.6793471063956824e-07},
         {-0.008872, 7.41e-05}, 459.0300696,
         {0.016414915288896, -0.0019058593303886919, 0.00420061845936278, -0.0001644950202819914},
         {{253.15, 1240.0}, {273.15, 1175.0}, {298.15, 1070.0}, {300.0, 4.0}, {320.0, 30.0}, {350.0, 60.0}}},
        {23, {9.766e-07, 3.676e-08, 2.938e-12}, 4.94,
         {1.08968786472e-06, 4.152109565230651e-05, -4.710175334443676e-05, 4.588082670553865e-05,
          -2.2593706031401724e-05, 4.4806744468118286e-06},
         {-0.008624, 7.36e-05}, 482.162772,
         {0.01553528451384, 0.0059724353152729795, -0.0030186820979668776, 0.0010847310542822014},
         {{253.15, 1220.0}, {273.15, 1150.0}, {298.15, 1050.0}, {300.0, 5.0}, {320.0, 40.0}, {350.0, 80.0}}},
    };
    for (const Published& pub : published) {
        TpfFluid* f = Register(pub.code, 21768, true);
        ASSERT_NE(f, nullptr);
        for (auto [T, rho] : pub.states) {
            const double eta = Viscosity(f, rho, T), lambda = Conductivity(f, rho, T);
            const double etaPub = pub.viscosity(rho, T, f->molar_mass_g), lambdaPub = pub.conductivity(rho, T);
            std::printf("%s T %.2f K rho %.1f kg/m3: viscosity %.4g (published %.4g, %+.1f %%), conductivity %.4g "
                        "(published %.4g, %+.1f %%)\n",
                        f->name, T, rho, eta, etaPub, 100.0 * (eta / etaPub - 1.0), lambda, lambdaPub,
                        100.0 * (lambda / lambdaPub - 1.0));
            SCOPED_TRACE(std::string(f->name) + " T " + std::to_string(T));
            EXPECT_LT(Relative(eta, etaPub), 0.15);
            EXPECT_LT(Relative(lambda, lambdaPub), 0.15);
        }
    }
}

}  // namespace
