/*
 * Tests gas mixture registration with sag_register_gas_mixture_ and the properties then read from
 * the mixture index. Each test defines species (the moist-air pair, coefficient gases from Simple,
 * obsolete real gases from RealGas, constant gases or user gases). It then registers a mixture
 * from mass fractions, species indices, a count, a mixing option (3 or 4), a target index, a
 * caller name and an instance number. The return code is checked (0 accepted, 1 accepted with a
 * warning, 2 refused), along with printed domains and messages, the mixture record, and property
 * values against the species or against independent mixing rules.
 */
#include "fluids/gas/gas_mixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_definitions.h"
#include "fluids/gas/gas_properties.h"
#include "fluids/thh/thh_laws.h"
#include "gas_test_support.h"
#include "runtime/run/run_flags.h"
#include "support/moist_air_fluids.h"

namespace {

// The fixture adds helpers that define species directly by index, so tests can choose their
// domains and critical data.
class Mixtures : public GasTest {
protected:
    // A coefficient gas: constant cp/R, constant transport laws, given domains.
    void Simple(int index, double M, double a3, double cpLo, double cpHi, double muLo, double muHi, int kind = 0,
                double tc = 300.0, double pc = 5e6) {
        PnGas* gas = sag_register_blank_gas_(index, "PNGD002", index, 1);
        // Kind, molar mass, critical temperature and pressure, acentric factor 0.1, the
        // equation-of-state domain 100 to 3000 K, and a value that differs with the index.
        double def[8] = {static_cast<double>(kind), M, tc, pc, 0.1, 100, 3000, 0.5 * index};
        // A single band over [cpLo, cpHi] with a constant cp/R of a3 at position 5.
        double cp[] = {1, cpLo, cpHi, 0, 0, a3, 0, 0, 0, 0, 0, 0};
        // Viscosity and conductivity share the [muLo, muHi] domain. The last coefficient shifts
        // with the index so that different species have different transport values.
        double mu[] = {1, muLo, muHi, 0.6, -36.0, -1396.0, 1.8 + 0.1 * index};
        double lambda[] = {1, muLo, muHi, 0.8, 83.0, -10912.0, 0.6 + 0.1 * index};
        sag_set_gas_data_(def, cp, mu, lambda, "simple", gas);
    }
    // An obsolete real gas (type 2) of Peng-Robinson kind with the given critical temperature.
    void RealGas(int index, double tc) {
        // The same layout as the definitions test: molar mass 0.03, the given critical
        // temperature, 4 MPa, acentric 0.1, domain 100 to 2000 K.
        double critical[6] = {0.03, tc, 4e6, 0.1, 100, 2000};
        double cp[19] = {0, 0, 100, 2000, 1000, 3.5, 1e-4, 0, 0, 0, -1000, 4.0, 3.5, 1e-4, 0, 0, 0, -1000, 4.0};
        double transport[18] = {0, 0, 300, 0, 0, 1.8e-5, 0.026, 100, 2000, 0, 0, 0, 0, 1e-3, 0, 1.0, 1e-3, 0};
        int kind = 4;
        sag_define_real_gas_("real", critical, cp, transport, &kind, &index);
    }
    PnGas* Gas(int index) { return sag_gas_record(&index); }
};

// A mixture of one CO2-like species with fraction 1 must give back that species' gas constant,
// equation-of-state parameters, density and enthalpy for each kind from 0 to 4.
TEST_F(Mixtures, OneSpeciesMixtureOfEachCubicKindKeepsItsConstants) {
    for (int kind = 0; kind <= 4; ++kind) {
        Simple(kind + 1, 0.0440098, 4.5, 100, 2000, 100, 2000, kind, 304.13, 7.3773e6);
        double one = 1.0;
        int species = kind + 1;
        Captured() = CapturedOutput{};
        EXPECT_EQ(sag_register_gas_mixture_(&one, &species, 1, 3, 11 + kind, "PNMIX", 1), 0);
        PnGas* s = Gas(kind + 1);
        PnGas* m = Gas(11 + kind);
        EXPECT_EQ(m->type, kPnMixture);
        EXPECT_STREQ(m->name, "Mixture of 1 species");
        EXPECT_EQ(m->eos_kind, kind);
        EXPECT_NEAR(*m->specific_gas_constant, *s->specific_gas_constant, 1e-12 * *s->specific_gas_constant);
        for (auto [mine, theirs] : {std::pair{m->eos_params->a, s->eos_params->a}, {m->eos_params->b, s->eos_params->b},
                                    {m->eos_params->m, s->eos_params->m}})
            EXPECT_NEAR(mine, theirs, 1e-12 * std::fabs(theirs)) << kind;
        // With kind 0 the mixture keeps no critical temperature or acentric factor. The cubic
        // kinds keep 304.13 K and 0.1.
        EXPECT_NEAR(m->eos_params->tc, kind == 0 ? 0.0 : 304.13, 1e-10) << kind;
        EXPECT_EQ(m->acentric_factor, kind == 0 ? 0.0 : 0.1);
        const std::string eos = "\nValidity domain for equation of state for mixture with index " +
                                std::to_string(11 + kind) + ": [Tmin = 100.000 K ; Tmax = 3000.000 K]";
        // The equation-of-state domain line is printed first only for the cubic kinds 1 to 4.
        EXPECT_EQ(Captured().out.rfind(eos, 0) == 0, kind >= 1) << Captured().out;
        double p = 2e6, T = 350.0;
        int mi = 11 + kind, si = kind + 1;
        EXPECT_NEAR(sag_gas_density_(&p, &T, &mi), sag_gas_density_(&p, &T, &si), 1e-10 * sag_gas_density_(&p, &T, &si));
        // The tolerance is sized on cp * T: cp/R 4.5 times R near 189 for a molar mass of 0.044.
        EXPECT_NEAR(sag_gas_enthalpy_(&p, &T, &mi), sag_gas_enthalpy_(&p, &T, &si), 1e-9 * 4.5 * 189 * T);
        if (kind >= 1) {
            // The Soave and Peng-Robinson m forms at an acentric factor of 0.3. Kinds 1 and 2 give
            // 0.
            const double m3 = 0.48 + 1.574 * 0.3 - 0.176 * 0.09, m4 = 0.37464 + 1.54226 * 0.3 - 0.26992 * 0.09;
            EXPECT_DOUBLE_EQ(sag_mixture_m_term_(0.3, mi), kind <= 2 ? 0.0 : kind == 3 ? m3 : m4) << kind;
        }
    }
    Captured() = CapturedOutput{};
    // Mixture 11 was registered with kind 0, for which the m term ends the run.
    EXPECT_TRUE(Stops([] { sag_mixture_m_term_(0.3, 11); }));
    EXPECT_EQ(Captured().err,
              "Calculation of the \"m\" term of a mixture is not implemented for the selected eos (eos = 0, mixture "
              "11).Fatal error.");
}

TEST_F(Mixtures, MoistAirMixtureSumsAndMixingRules) {
    DefineMoistAirGases();
    // The fractions sum to 2 and are scaled to mass fractions 0.25 and 0.75.
    double fractions[2] = {0.5, 1.5};
    int species[2] = {kDryAirGas, kWaterVapourGas};
    EXPECT_EQ(sag_register_gas_mixture_(fractions, species, 2, 3, 30, "PNMIX", 1), 0);
    int air = kDryAirGas, vapour = kWaterVapourGas, mixture = 30;
    PnGas* m = Gas(30);
    const MIXTURE_DATA* d = m->mixture;
    const double ra = *Gas(air)->specific_gas_constant, rv = *Gas(vapour)->specific_gas_constant;
    // The mixture gas constant is the mass-weighted mean of the species constants.
    const double r = 0.25 * ra + 0.75 * rv;
    EXPECT_EQ(d->mass_fractions[0], 0.25);
    EXPECT_EQ(d->mass_fractions[1], 0.75);
    EXPECT_NEAR(*m->specific_gas_constant, r, 1e-12 * r);
    // Mole fractions follow as w_i R_i / R. For example, x_air = 0.25 * ra / r.
    EXPECT_NEAR(d->mole_fractions[0], 0.25 * ra / r, 1e-15);
    EXPECT_NEAR(d->mole_fractions[1], 0.75 * rv / r, 1e-15);
    EXPECT_EQ(m->cp_law.count, 4);  // bounds 200, 1000, 6000 of both species
    LeaveFirstCall();

    std::string cases;
    char buffer[128];
    std::vector<std::pair<double, double>> states;
    // The grid spans a low vapour-like pressure up to 2 MPa, and temperatures on both sides of the
    // 1000 K break.
    for (double p : {611.0, 1e5, 2e6}) {
        for (double T : {280.0, 400.0, 999.0, 1000.0, 1500.0}) {
            const std::string where = "p " + std::to_string(p) + " T " + std::to_string(T);
            const double cp = sag_gas_cp_(&p, &T, &mixture);
            EXPECT_LE(Relative(cp, 0.25 * sag_gas_cp_(&p, &T, &air) + 0.75 * sag_gas_cp_(&p, &T, &vapour)), 1e-10)
                << where;
            const double h = sag_gas_enthalpy_(&p, &T, &mixture);
            EXPECT_LE(Relative(h, 0.25 * sag_gas_enthalpy_(&p, &T, &air) + 0.75 * sag_gas_enthalpy_(&p, &T, &vapour)),
                      1e-10)
                << where;
            // The mixture density is the ideal-gas value with its own gas constant.
            EXPECT_DOUBLE_EQ(sag_gas_density_(&p, &T, &mixture), p / (*m->specific_gas_constant * T));
            // Each state is written as the species count, then the molar mass, mole fraction,
            // viscosity and conductivity of each species, for the reference script to combine.
            std::snprintf(buffer, sizeof buffer, " 2 %.17g %.17g", *Gas(air)->molar_mass, d->mole_fractions[0]);
            cases += buffer;
            std::snprintf(buffer, sizeof buffer, " %.17g %.17g", sag_gas_viscosity_(&p, &T, &air),
                          sag_gas_conductivity_(&p, &T, &air));
            cases += buffer;
            std::snprintf(buffer, sizeof buffer, " %.17g %.17g", *Gas(vapour)->molar_mass, d->mole_fractions[1]);
            cases += buffer;
            std::snprintf(buffer, sizeof buffer, " %.17g %.17g", sag_gas_viscosity_(&p, &T, &vapour),
                          sag_gas_conductivity_(&p, &T, &vapour));
            cases += buffer;
            states.emplace_back(p, T);
        }
    }
    // Without Python the mixing-rule comparison is skipped, but the checks above have already run.
    if (!PythonHas("math")) GTEST_SKIP() << "no Python: the mixing rules are not evaluated apart";
    // One row per state comes back, holding the reference viscosity and conductivity in that
    // order.
    const auto rows = PythonRows("mixing_reference.py", cases);
    ASSERT_EQ(rows.size(), states.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        auto [p, T] = states[k];
        EXPECT_LE(Relative(sag_gas_viscosity_(&p, &T, &mixture), rows[k][0]), 1e-12) << T;
        EXPECT_LE(Relative(sag_gas_conductivity_(&p, &T, &mixture), rows[k][1]), 1e-12) << T;
    }
}

// Three copies of dry air with any fractions must reproduce dry air to 1e-14 for transport, cp,
// enthalpy and density.
TEST_F(Mixtures, IdenticalSpeciesGiveTheSpeciesValues) {
    DefineMoistAirGases();
    double fractions[3] = {0.2, 0.5, 0.3};
    int species[3] = {kDryAirGas, kDryAirGas, kDryAirGas};
    EXPECT_EQ(sag_register_gas_mixture_(fractions, species, 3, 3, 31, "PNMIX", 1), 0);
    int air = kDryAirGas, mixture = 31;
    for (double T : {250.0, 700.0, 3000.0}) {
        double p = 1e5;
        for (auto f : {sag_gas_viscosity_, sag_gas_conductivity_, sag_gas_cp_, sag_gas_enthalpy_, sag_gas_density_})
            EXPECT_LE(Relative(f(&p, &T, &mixture), f(&p, &T, &air)), 1e-14) << T;
    }
}

// Species domains 200 to 1000 K and 300 to 2000 K intersect to 300 to 1000 K for each property,
// printed once for each.
TEST_F(Mixtures, DomainsIntersectOrFail) {
    Simple(1, 0.03, 3.5, 200, 1000, 200, 1000);
    Simple(2, 0.02, 4.0, 300, 2000, 300, 2000);
    double fractions[2] = {0.6, 0.4};
    int species[2] = {1, 2};
    EXPECT_EQ(sag_register_gas_mixture_(fractions, species, 2, 3, 5, "PNMIX", 1), 0);
    EXPECT_EQ(Captured().out,
              "\nValidity domain for Cp, h and s for mixture with index 5: [Tmin = 300.000 K ; Tmax = 1000.000 K]"
              "\nValidity domain for mu for mixture with index 5: [Tmin = 300.000 K ; Tmax = 1000.000 K]"
              "\nValidity domain for lambda for mixture with index 5: [Tmin = 300.000 K ; Tmax = 1000.000 K]");
    EXPECT_EQ(Captured().err, "");
    // The intersected cp law has three bound entries.
    EXPECT_EQ(Gas(5)->cp_law.count, 3);

    // The mixture's own domain check names it as a mixture.
    LeaveFirstCall();
    BeginOutputEvaluation(s);
    Captured() = CapturedOutput{};
    double p = 1e5, T = 250.0;
    int mixture = 5;
    // A check at 250 K falls below the 300 K mixture minimum, and the warning names the gas as a
    // mixture.
    sag_check_gas_domain_(&p, &T, &mixture);
    EXPECT_NE(Captured().err.find("\nusing gas mixture 5 (Mixture of 2 species).\n"), std::string::npos);

    // Viscosity domains 200 to 300 K and 400 to 600 K do not meet, so registration returns 2 and
    // names the species with the higher minimum (#4) and the one with the lower maximum (#3).
    Simple(3, 0.03, 3.5, 200, 1000, 200, 300);
    Simple(4, 0.02, 4.0, 200, 1000, 400, 600);
    int apart[2] = {3, 4};
    Captured() = CapturedOutput{};
    EXPECT_EQ(sag_register_gas_mixture_(fractions, apart, 2, 3, 6, "PNMIX", 1), 2);
    EXPECT_EQ(Captured().err,
              "\nThere is no intersection of validity domain for mu: higher minimal temperature = 400.000 (in species "
              "#4), lower maximal temperature = 300.000 (in species #3).\n");
}

// A species of (nearly) no mass neither narrows the domains nor adds bounds.
TEST_F(Mixtures, NegligibleSpeciesIsIgnoredForDomainsAndBounds) {
    Simple(1, 0.03, 3.5, 200, 1000, 200, 1000);
    Simple(2, 0.02, 4.0, 300, 500, 300, 500);
    // A fraction of 1e-16 leaves the domains and bounds of species 1 alone (200 to 1000 K), even
    // though species 2 spans only 300 to 500 K.
    double fractions[2] = {1.0, 1e-16};
    int species[2] = {1, 2};
    EXPECT_EQ(sag_register_gas_mixture_(fractions, species, 2, 3, 7, "PNMIX", 1), 0);
    const PnGas* m = Gas(7);
    EXPECT_EQ(m->cp_law.count, 3);
    EXPECT_EQ(m->cp_law.bounds[0], 200.0);
    EXPECT_EQ(m->cp_law.bounds[1], 1000.0);
    EXPECT_EQ(m->viscosity_law.bounds[1], 1000.0);
}

TEST_F(Mixtures, RefusalsAndWarnings) {
    DefineMoistAirGases();
    double two[2] = {0.5, 0.5};
    int moist[2] = {kDryAirGas, kWaterVapourGas};
    int twenty = 20;
    // Each refusal is given by a mixing option, a species list and the exact error expected.
    struct Refusal {
        int option;
        std::vector<int> species;
        const char* message;
    } refusals[] = {
        {5, {kDryAirGas, kWaterVapourGas},
         "\nMixing option 5 of the gas mixture with index 20 is not valid: it must be 3 or 4.\n"},
        {3, {20, kDryAirGas}, "\nIn the mixture index 20, the species #1 is the mixture itself.\n"},
    };
    for (const Refusal& r : refusals) {
        Captured() = CapturedOutput{};
        std::vector<int> species = r.species;
        // Each refusal returns 2 and leaves index 20 undefined.
        EXPECT_EQ(sag_register_gas_mixture_(two, species.data(), 2, r.option, 20, "PNMIX", 1), 2);
        EXPECT_EQ(Captured().err, r.message);
        EXPECT_EQ(sag_gas_is_defined_(&twenty), 0);
    }

    // Option 3 also refuses an undefined species, before reading it.
    int missing[2] = {kDryAirGas, 8};
    Captured() = CapturedOutput{};
    // Undefined species 8 ends the run and names both the species and the mixture.
    EXPECT_TRUE(Stops([&] { sag_register_gas_mixture_(two, missing, 2, 3, 21, "PNMIX", 1); }));
    EXPECT_EQ(Captured().err, "Gas with index 8 is not defined.\nFatal error while registering gas mixture with index 21.\n");

    // A species of option 4 inside another mixture is refused; one of option 3 warns.
    EXPECT_EQ(sag_register_gas_mixture_(two, moist, 2, 4, 22, "GMMIX", 3), 0);
    EXPECT_EQ(sag_register_gas_mixture_(two, moist, 2, 3, 23, "PNMIX", 4), 0);
    int gm[2] = {kDryAirGas, 22}, pn[2] = {kDryAirGas, 23};
    Captured() = CapturedOutput{};
    // A GM mixture as a species is refused with return 2.
    EXPECT_EQ(sag_register_gas_mixture_(two, gm, 2, 3, 24, "PNMIX", 5), 2);
    EXPECT_EQ(Captured().err, "\nIn the mixture index 24, the species #2 with index 22 is a GM mixture.\n\nThis is not allowed.\n");
    Captured() = CapturedOutput{};
    // A PN mixture as a species is accepted with return 0, and the warning names the caller
    // instance 6.
    EXPECT_EQ(sag_register_gas_mixture_(two, pn, 2, 3, 25, "PNMIX", 6), 0);
    EXPECT_EQ(Captured().err,
              "\nIn the mixture index 25, the species #2 with index 23 is a PN mixture.\n"
              "\nFor absolute viscosity and thermal conductivity, this could lead to inaccurate results.\n"
              "\nWarning in PNMIX instance 6.\n");

    // No mass at all: the first species alone, with a warning.
    double none[2] = {0.0, -1.0};
    Captured() = CapturedOutput{};
    // Fractions 0 and -1 sum to -1, so the first species takes fraction 1 and the call returns 1.
    EXPECT_EQ(sag_register_gas_mixture_(none, moist, 2, 3, 26, "PNMIX", 1), 1);
    EXPECT_EQ(Captured().err,
              "\nSum of mass fractions of all 2 species is negative or null (-1.000000 <= 0) which is not allowed.\n"
              "\nMass fraction of the first species (index 201) has been arbitrarily set to 1. All other mass "
              "fractions have been arbitrarily set to 0.\n");
    int i26 = 26, air = kDryAirGas;
    // With only dry air left, the mixture takes dry air's gas constant and cp.
    EXPECT_EQ(*Gas(26)->specific_gas_constant, *Gas(air)->specific_gas_constant);
    double p = 1e5, T = 400.0;
    EXPECT_LE(Relative(sag_gas_cp_(&p, &T, &i26), sag_gas_cp_(&p, &T, &air)), 1e-14);

    // A user-defined species with no equation of state next to an ideal gas.
    sag_register_user_gas_(9);
    int user[2] = {kDryAirGas, 9};
    Captured() = CapturedOutput{};
    // A user gas beside an ideal gas is refused with 2. Standard output notes simple mixing, and
    // the error names the differing equation of state.
    EXPECT_EQ(sag_register_gas_mixture_(two, user, 2, 3, 27, "PNMIX", 1), 2);
    EXPECT_NE(Captured().out.find("the species #2 with index 9 is a user defined gas. Simple mixing rules will apply"),
              std::string::npos);
    EXPECT_EQ(Captured().err,
              "\nAll species in the mixture should have the same equation of state, which is not the case for species "
              "#2 with index 9.\n");

    // A considered species without laws cannot be read: refused rather than read through null tables.
    int userFirst[2] = {9, 10};
    sag_register_user_gas_(10);
    for (int index : {9, 10}) {
        // Both user gases get equation-of-state limits, so the refusal below comes from their
        // missing property tables.
        Gas(index)->eos_tmin = 100.0;
        Gas(index)->eos_tmax = 1000.0;
    }
    Captured() = CapturedOutput{};
    EXPECT_EQ(sag_register_gas_mixture_(two, userFirst, 2, 3, 28, "PNMIX", 1), 2);
    EXPECT_NE(Captured().err.find("\nIn the mixture index 28, the species #1 with index 9 has no property tables and "
                                  "cannot be mixed.\n"),
              std::string::npos);
}

// Two user-defined gases that carry laws and domains: simple mass-fraction mixing.
TEST_F(Mixtures, UserSpeciesMixSimply) {
    for (int index : {1, 2}) {
        PnGas* gas = sag_register_user_gas_(index);
        // One cp band over 200 to 1000 K with cp/R 3.5. The transport laws are all zero
        // coefficients over the same domain.
        double cp[] = {1, 200, 1000, 0, 0, 3.5, 0, 0, 0, 0, 0, 0};
        double mu[] = {1, 200, 1000, 0, 0, 0, 0};
        *gas->molar_mass = 0.02 + 0.01 * index;
        *gas->specific_gas_constant = kPnUniversalGasConstant / *gas->molar_mass;
        gas->eos_tmin = 200.0;
        gas->eos_tmax = 1000.0;
        pn_set_cp_bands(cp, 2, gas);
        pn_set_mu_bands(mu, gas);
        pn_set_lambda_bands(mu, gas);
    }
    double fractions[2] = {0.25, 0.75};
    int species[2] = {1, 2};
    EXPECT_EQ(sag_register_gas_mixture_(fractions, species, 2, 3, 3, "PNMIX", 1), 0);
    PnGas* m = Gas(3);
    // Two user species give a simple mixture with no equation-of-state kind (-1).
    EXPECT_EQ(m->type, kPnSimpleMixture);
    EXPECT_EQ(m->eos_kind, -1);
    int mixture = 3;
    double p = 1e5, T = 300.0;
    // The user hooks return 1 for these properties, so the mixture's mass-fraction results are
    // also 1, and -1 for dv/dT and dp/dT.
    for (auto f : {sag_gas_density_, sag_gas_cp_, sag_gas_enthalpy_, sag_gas_entropy_, sag_gas_dhdp_})
        EXPECT_DOUBLE_EQ(f(&p, &T, &mixture), 1.0);
    EXPECT_DOUBLE_EQ(sag_gas_dvdt_(&p, &T, &mixture), -1.0);
    EXPECT_DOUBLE_EQ(sag_gas_dpdt_(&p, &T, &mixture), -1.0);
}

TEST_F(Mixtures, ObsoleteSpeciesGiveFittedLaws) {
    sag_define_constant_gas_(1004.0, 717.0, 1.8e-5, 0.026, "air", 1);
    sag_define_constant_gas_(1860.0, 1400.0, 1.0e-5, 0.018, "steam", 2);
    double fractions[2] = {0.8, 0.2};
    int species[2] = {1, 2};
    Captured() = CapturedOutput{};
    // Mixing two obsolete constant gases is accepted with a warning (return 1). The mixture
    // becomes a fitted mixture with origin 2.
    EXPECT_EQ(sag_register_gas_mixture_(fractions, species, 2, 3, 4, "PNMIX", 2), 1);
    PnGas* m = Gas(4);
    EXPECT_EQ(m->type, kPnFittedMixture);
    EXPECT_EQ(m->definition_origin, 2);
    EXPECT_EQ(m->c8, 999999999999999.0);
    // The domains are printed twice: registration, then the fit.
    const std::string domains =
        "\nValidity domain for Cp, h and s for mixture with index 4: [Tmin = 100.000 K ; Tmax = 1000.000 K]"
        "\nValidity domain for mu for mixture with index 4: [Tmin = 100.000 K ; Tmax = 1000.000 K]"
        "\nValidity domain for lambda for mixture with index 4: [Tmin = 100.000 K ; Tmax = 1000.000 K]";
    EXPECT_EQ(Captured().out, domains + domains);
    EXPECT_EQ(Captured().err,
              "\nThe mixture with index 4 is built with an obsolete gas definition (gas index 1)."
              "\nYou should update the submodel defining this gas in the sketch.\n"
              "\nThe mixture with index 4 is built with an obsolete gas definition (gas index 2)."
              "\nYou should update the submodel defining this gas in the sketch.\n");
    // The fitted viscosity law spans the 100 to 1000 K domain of the obsolete species.
    EXPECT_EQ(m->viscosity_law.count, 3);
    EXPECT_EQ(m->viscosity_law.bounds[0], 100.0);
    EXPECT_EQ(m->viscosity_law.bounds[1], 1000.0);
    // The compact law is centred at 550 K, the midpoint of 100 and 1000.
    EXPECT_EQ(m->viscosity_compact->t0, 550.0);
    // Constant species give constant mixing rules: the fit reproduces them.
    int mixture = 4;
    for (double T : {150.0, 550.0, 900.0}) {
        double p = 101300.0;
        const MIXTURE_DATA* d = m->mixture;
        // The fitted laws must match the mixing rules at the stored mole fractions to 1e-12 across
        // the domain.
        EXPECT_LE(Relative(sag_gas_viscosity_(&p, &T, &mixture),
                           pn_mixture_viscosity(p, T, d->mole_fractions, d->species, 2, 4)),
                  1e-12);
        EXPECT_LE(Relative(sag_gas_conductivity_(&p, &T, &mixture),
                           pn_mixture_conductivity(p, T, d->mole_fractions, d->species, 2, 4)),
                  1e-12);
        // cp is the mass-fraction mean of the constants.
        EXPECT_LE(Relative(sag_gas_cp_(&p, &T, &mixture), 0.8 * 1004.0 + 0.2 * 1860.0), 1e-12) << T;
    }
}

// Critical temperatures of 150, 600 and 700 K with fractions 0.98, 0.01 and 0.01 trigger a
// warning, and registration returns 1.
TEST_F(Mixtures, CriticalTemperatureWarningOnce) {
    RealGas(1, 150.0);
    RealGas(2, 600.0);
    RealGas(3, 700.0);
    double fractions[3] = {0.98, 0.01, 0.01};
    int species[3] = {1, 2, 3};
    Captured() = CapturedOutput{};
    EXPECT_EQ(sag_register_gas_mixture_(fractions, species, 3, 3, 5, "PNMIX", 7), 1);
    // The mixture's critical temperature stays below 300 K, pulled toward the 150 K species.
    EXPECT_LT(Gas(5)->eos_params->tc * 2.0, 600.0);
    const std::string warning =
        "Mixture index 5 does mix gas species having really different critical temperature\n"
        "This could lead to trouble in computed mixture properties and/or slow down drastically computations time.\n"
        "This warning will not be again displayed.\n"
        "\nWarning in PNMIX instance 7 (gas index = 5).\n";
    const std::string& err = Captured().err;
    const std::size_t first = err.find(warning);
    EXPECT_NE(first, std::string::npos);
    // The warning text must appear exactly once in the error output.
    EXPECT_EQ(err.find(warning, first + 1), std::string::npos);
}

// Kinds 11 and 13 read their composition: the stored transport value at its own
// temperature, the mixing rule at its mole fractions elsewhere; a present condensed phase
// needs the liquid library.
TEST_F(Mixtures, CompositionRecordAndCondensedShare) {
    DefineMoistAirGases();
    double fractions[2] = {0.9, 0.1};
    int species[2] = {kDryAirGas, kWaterVapourGas};
    // Dry and moist air mixed with option 4 under the GMMIX name.
    EXPECT_EQ(sag_register_gas_mixture_(fractions, species, 2, 4, 40, "GMMIX", 1), 0);
    int mixture = 40;
    MIXTURE_DATA* d = sag_gas_mixture_data_(&mixture);
    ASSERT_NE(d, nullptr);
    // At registration no condensate fluid is set (-2) and no species condenses (-1).
    EXPECT_EQ(d->condensate_fluids[0], -2);
    EXPECT_EQ(d->condensate_fluids[1], -2);
    EXPECT_EQ(d->condensing_species, -1);
    double T = 320.0, p = 1e5;
    double x[2] = {0.5, 0.5};
    double shares[2] = {0.0, 0.02};
    int present[2] = {0, 0};
    // The temperature the stored values belong to, the stored viscosity and conductivity, mole
    // fractions (0.5, 0.5), a gas share of 0.98, condensed shares, and presence flags per species.
    MixtureComposition composition{&T, 4.2e-5, 0.07, x, 0.98, shares, present};
    d->composition = &composition;
    // At the composition's own temperature the stored transport values come back exactly.
    EXPECT_EQ(sag_gas_viscosity_(&p, &T, &mixture), 4.2e-5);
    EXPECT_EQ(sag_gas_conductivity_(&p, &T, &mixture), 0.07);
    double other = 330.0;
    // At 330 K the mixing rule is applied with the composition's mole fractions, not the
    // registered ones.
    EXPECT_EQ(sag_gas_viscosity_(&p, &other, &mixture), pn_mixture_viscosity(p, other, x, d->species, 2, 40));

    const double rho = sag_gas_density_(&p, &T, &mixture);
    d->condensate_flag = 1;
    d->condensing_species = 1;
    d->condensate_fluids[1] = 203;
    // The condensate flag alone does not change density until the phase is marked present.
    EXPECT_EQ(sag_gas_density_(&p, &T, &mixture), rho);  // flag set, phase absent
    present[1] = 1;
    // The condensed phase is a liquid of the liquid library: it must be defined.
    Captured() = CapturedOutput{};
    // A present condensed phase without liquid data ends the run with this message.
    EXPECT_TRUE(Stops([&] { sag_gas_density_(&p, &T, &mixture); }));
    EXPECT_EQ(Captured().err, "\nThermoFluid Data not set, TH FLUID submodel\nTFFDx should be included in your circuit.\n");
    DefineMoistAirWater();
    double celsius = T - 273.15;
    int water = 203;
    // Density mixes specific volumes by mass share: 0.98 of the gas volume 1/rho plus 0.02 of the
    // liquid volume of fluid 203, read at the temperature in Celsius (46.85).
    EXPECT_DOUBLE_EQ(sag_gas_density_(&p, &T, &mixture), 1.0 / (0.98 / rho + 0.02 * tfvspti_(&p, &celsius, &water)));
}

}  // namespace
