// Gases backed by two-phase fluids: registration and numbering, the properties against the
// two-phase library itself, simple mixing with a coefficient gas, and water against IAPWS-95.
#include "fluids/gas/gas_tpf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/gas/gas_mixtures.h"
#include "fluids/gas/gas_properties.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "gas_test_support.h"
#include "support/moist_air_fluids.h"

namespace {

using TpfGas = GasTest;

constexpr int kR134a = 12, kCo2 = 4, kWater = 5, kR410a = 25;
constexpr int kHelmholtz = 3, kPseudoPure = 21768, kMixtureModel = 6;

TpfFluidDefinition* Definition(int fluid) { return tpf_definition_at(InitGlobalTPF_SYSTEM(), fluid); }
TpfFluid* Fluid(int fluid) { return tpf_fluid_instance(InitGlobalTPF_SYSTEM(), fluid); }

std::string DomainLine(int gas, int fluid) {
    char line[200];
    std::snprintf(line, sizeof line, "\nEoS validity domain for PN (TPF properties) gas %d: [Tmin = %.3f K ; Tmax = %.3f K].\n",
                  gas, Fluid(fluid)->t_min, Fluid(fluid)->t_max);
    return line;
}

// The gas takes r, its domain and the number gas index + 100 from its own fluid, and that
// number is then taken for every later two-phase definition.
TEST_F(TpfGas, RegistrationNumbersTheFluidAfterTheGas) {
    int fluid = -1;
    EXPECT_EQ(sag_register_tpf_gas_("R134a gas", 3, "PNGD005", 4, kR134a, kHelmholtz, &fluid), 0);
    EXPECT_EQ(fluid, 1);
    EXPECT_EQ(Captured().err, "");
    EXPECT_EQ(Captured().out, DomainLine(3, 1));
    EXPECT_EQ(Definition(1)->fluidNumber, 103);
    EXPECT_EQ(Definition(1)->ownerInstance, 4);
    EXPECT_EQ(Definition(1)->initialTemperature, 273.15);
    EXPECT_EQ(Definition(1)->hasInitialState, 0);

    int three = 3;
    const PnGas* gas = sag_gas_record(&three);
    EXPECT_EQ(gas->type, kPnTpfGas);
    EXPECT_STREQ(gas->name, "R134a gas");
    EXPECT_STREQ(gas->submodel_name, "PNGD005");
    EXPECT_EQ(gas->instance, 4);
    EXPECT_EQ(gas->tpf_index, 1);
    EXPECT_EQ(gas->eos_kind, -1);
    EXPECT_EQ(*gas->specific_gas_constant, Fluid(1)->specific_gas_constant);
    EXPECT_EQ(*gas->molar_mass, kPnUniversalGasConstant / Fluid(1)->specific_gas_constant);
    EXPECT_NE(*gas->molar_mass, Fluid(1)->molar_mass);
    EXPECT_EQ(gas->eos_tmin, Fluid(1)->t_min);
    EXPECT_EQ(gas->eos_tmax, Fluid(1)->t_max);
    EXPECT_EQ(sag_gas_is_real_(&three), 1);

    // The reference state of the fluid's row is in force: R134A's default row puts the
    // saturated liquid at 0 degC at 200 kJ/kg and 1 kJ/(kg K).
    double x = 0.0, t0 = 273.15, rhoV, rhoL, psat;
    tpf_saturation_tx_(&t0, &x, &rhoV, &rhoL, &psat, &fluid);
    EXPECT_NEAR(tpf_enthalpy_rt_(&rhoL, &t0, &fluid), 200000.0, 1e-6);
    EXPECT_NEAR(tpf_entropy_rt_(&rhoL, &t0, &fluid), 1000.0, 1e-9);

    // A fluid-definition submodel numbering its fluid 103 is refused, naming the gas's
    // definition; so is the same gas index a second time, which leaves the first gas alone.
    Captured() = CapturedOutput{};
    int later = 0;
    int codes[1] = {0};
    double fractions[1] = {0.0};
    EXPECT_EQ(tpf_register_fluid_(kR134a, 5, 1, codes, fractions, 103, 9, &later), 0);
    void* aux = nullptr;
    double temperature = 300.0;
    int flag = 1, kind = 0;
    EXPECT_EQ(tpf_define_fluid_entry_(&later, &aux, &temperature, &flag, &flag, &kind), 2);
    const std::string taken = "\nIndex of fluid 103 already used by another fluid (TPF_FP01 instance 4)"
                              "\nproperty definition submodel !";
    EXPECT_EQ(Captured().err, taken);
    Captured() = CapturedOutput{};
    EXPECT_EQ(sag_register_tpf_gas_("again", 3, "PNGD005", 8, kR134a, 5, &fluid), 2);
    EXPECT_EQ(fluid, 3);
    EXPECT_EQ(Captured().err, taken);
    EXPECT_EQ(Captured().out, "");
    EXPECT_EQ(sag_gas_record(&three)->tpf_index, 1);
    EXPECT_STREQ(sag_gas_record(&three)->name, "R134a gas");

    // The other way round: a fluid numbered 108 first keeps gas index 8 free.
    EXPECT_EQ(tpf_register_fluid_(kR134a, 5, 1, codes, fractions, 108, 11, &later), 0);
    EXPECT_EQ(tpf_define_fluid_entry_(&later, &aux, &temperature, &flag, &flag, &kind), 0);
    Captured() = CapturedOutput{};
    EXPECT_EQ(sag_register_tpf_gas_("late", 8, "PNGD005", 2, kR134a, 5, &fluid), 2);
    EXPECT_EQ(Captured().err, "\nIndex of fluid 108 already used by another fluid (TPF_FP01 instance 11)"
                              "\nproperty definition submodel !");
    int eight = 8;
    EXPECT_EQ(sag_gas_is_defined_(&eight), 0);
}

// A fluid whose set-up fails leaves the gas index free, and it is not evaluated: the last two
// cases have no model in their database entry and no slots, so that their reference state
// would be set from nothing (offsets NaN).
TEST_F(TpfGas, FailedFluidLeavesTheIndexFree) {
    struct Case {
        int code, model;
        const char* message;
    };
    const Case cases[] = {
        {476, kHelmholtz, "\nfluid database index is not a valid two-phase fluid index"},
        {kR134a, 7, "\nModel 7 is not available for two-phase fluid R134A\n"},
        {kR134a, 0, "\nModel 0 is not available for two-phase fluid R134A\n"},
    };
    int gas = 6, fluid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.model));
        Captured() = CapturedOutput{};
        EXPECT_EQ(sag_register_tpf_gas_("failing", gas, "PNGD005", 1, c.code, c.model, &fluid), 2);
        EXPECT_EQ(Captured().err.rfind(c.message, 0), 0u) << Captured().err;
        EXPECT_EQ(Captured().out, "");
        EXPECT_EQ(sag_gas_is_defined_(&gas), 0);
        EXPECT_EQ(Definition(fluid)->fluidNumber, gas + 100);
        EXPECT_EQ(Fluid(fluid)->energy_offset, -10.0);
        EXPECT_EQ(Fluid(fluid)->entropy_offset, -10.0);
        ++gas;
    }
    // The index can still be given to a gas that works.
    gas = 6;
    EXPECT_EQ(sag_register_blank_gas_(gas, "PNGD001", 1, kPnCoefficientGas)->type, kPnCoefficientGas);
}

// A blend computed with the mixture model registers like a pure fluid.
TEST_F(TpfGas, MixtureModelBlendRegisters) {
    int fluid = 0;
    EXPECT_EQ(sag_register_tpf_gas_("R410A", 2, "PNGD005", 1, kR410a, kMixtureModel, &fluid), 0);
    EXPECT_EQ(Captured().out, DomainLine(2, fluid));
    EXPECT_EQ(Fluid(fluid)->model_kind, kMixtureModel);
    int two = 2;
    double p = 1e5, T = 300.0;
    int side = -1, crossed = 0;
    double v = tpf_volume_pt_(&p, &T, &side, &crossed, &fluid);
    EXPECT_EQ(sag_gas_density_(&p, &T, &two), 1.0 / v);
    EXPECT_EQ(sag_gas_enthalpy_(&p, &T, &two), tpf_enthalpy_(&v, &T, &fluid));
}

struct State {
    double p, T;
};

// Every property is the fluid's own at its volume at (p, T), to the bit; the speed of sound
// comes by another road (gamma and (dv/dp)) and agrees to rounding.
void ExpectFluidProperties(int gas, const std::vector<State>& states) {
    int fluid = sag_gas_record(&gas)->tpf_index;
    for (State st : states) {
        double p = st.p, T = st.T;
        SCOPED_TRACE("p = " + std::to_string(p) + " Pa, T = " + std::to_string(T) + " K");
        int side = -1, crossed = 0;
        double v = tpf_volume_pt_(&p, &T, &side, &crossed, &fluid);
        double one = 1.0;
        const double dpdt = tpf_dpdt_(&v, &T, &fluid), dpdv = tpf_dpdv_(&v, &T, &fluid);
        EXPECT_EQ(sag_gas_density_(&p, &T, &gas), 1.0 / v);
        EXPECT_EQ(sag_gas_cp_(&p, &T, &gas), tpf_cp_(&v, &T, &fluid));
        EXPECT_EQ(sag_gas_enthalpy_(&p, &T, &gas), tpf_enthalpy_(&v, &T, &fluid));
        EXPECT_EQ(sag_gas_entropy_(&p, &T, &gas), tpf_entropy_(&v, &T, &fluid));
        EXPECT_EQ(sag_gas_viscosity_(&p, &T, &gas), tpf_viscosity_(&p, &v, &T, &one, &fluid));
        EXPECT_EQ(sag_gas_conductivity_(&p, &T, &gas), tpf_conductivity_(&p, &v, &T, &one, &fluid));
        EXPECT_EQ(sag_gas_dvdt_(&p, &T, &gas), -dpdt / dpdv);
        EXPECT_EQ(sag_gas_dvdp_(&p, &T, &gas), 1.0 / dpdv);
        EXPECT_EQ(sag_gas_dpdt_(&p, &T, &gas), dpdt);
        EXPECT_EQ(sag_gas_cv_(&p, &T, &gas), tpf_cv_(&v, &T, &fluid));
        EXPECT_EQ(sag_gas_dhdp_(&p, &T, &gas), v - T * (-dpdt / dpdv));
        const double w = tpf_speed_of_sound_(&v, &T, &fluid);
        EXPECT_NEAR(sag_gas_sound_speed_(&p, &T, &gas), w, 1e-12 * w);
        // Real-gas forms: the gas has no equation-of-state kind of this library.
        const double gamma = tpf_cp_(&v, &T, &fluid) / tpf_cv_(&v, &T, &fluid);
        EXPECT_NEAR(sag_gas_inverse_isentropic_exponent_(&p, &T, &gas), -p / (v * gamma * dpdv), 1e-13);
    }
    // The ideal-gas limit: Z with the fluid's own r.
    for (double T : {states.front().T, 400.0}) {
        double p = 1000.0;
        EXPECT_NEAR(sag_gas_compressibility_(&p, &T, &gas), 1.0, 1e-3) << T;
    }
}

TEST_F(TpfGas, PropertiesAreTheFluidsOwn) {
    int fluid = 0;
    ASSERT_EQ(sag_register_tpf_gas_("R134A", 1, "PNGD005", 1, kR134a, kHelmholtz, &fluid), 0);
    ASSERT_EQ(sag_register_tpf_gas_("CO2", 2, "PNGD005", 2, kCo2, kHelmholtz, &fluid), 0);
    // Vapour, a compressed liquid (side -1 lets the solver choose), near saturation.
    ExpectFluidProperties(1, {{1e5, 300.0}, {1e6, 360.0}, {2e6, 280.0}, {5e5, 289.0}});
    // Vapour, supercritical near and far from the critical point.
    ExpectFluidProperties(2, {{1e5, 250.0}, {8e6, 310.0}, {2e7, 500.0}});

    // The domain check passes over these gases whatever the temperature.
    LeaveFirstCall();
    Captured() = CapturedOutput{};
    int one = 1;
    double p = 1e5, T = 5000.0;
    sag_check_gas_domain_(&p, &T, &one);
    EXPECT_EQ(Captured().all, "");
}

// The pseudo-pure blend with its components: its transport mixes the components' own.
TEST_F(TpfGas, PseudoPureBlendPropertiesAreTheFluidsOwn) {
    int fluid = 0;
    ASSERT_EQ(sag_register_tpf_gas_("R410A", 4, "PNGD005", 1, kR410a, kPseudoPure, &fluid), 0);
    EXPECT_EQ(Fluid(fluid)->component_count, 2);
    ExpectFluidProperties(4, {{1e5, 280.0}, {1.5e6, 330.0}});
}

// A type-5 species makes a mixture of simple mass-fraction mixing, with either mixing option.
// Its equation-of-state kind (none) differs from the coefficient gas's, which the
// registration reports as a failure; the mixture stays registered with its composition and
// mixes the species' own values.
TEST_F(TpfGas, SimpleMixtureWithCoefficientGas) {
    DefineMoistAirGases();
    int fluid = 0;
    ASSERT_EQ(sag_register_tpf_gas_("R134A", 5, "PNGD005", 1, kR134a, kHelmholtz, &fluid), 0);
    int r134a = 5, air = kDryAirGas;
    struct Case {
        int option, index, kind;
    };
    for (Case c : {Case{3, 9, kPnSimpleMixture}, Case{4, 10, kPnSimpleCompositionMixture}}) {
        SCOPED_TRACE("mixing option " + std::to_string(c.option));
        Captured() = CapturedOutput{};
        int species[2] = {5, kDryAirGas};
        double given[2] = {0.6, 1.4};
        EXPECT_EQ(sag_register_gas_mixture_(given, species, 2, c.option, c.index, "PNGD100", 1), 2);
        EXPECT_EQ(Captured().out, "\nIn the mixture index " + std::to_string(c.index) +
                                      ", the species #1 with index 5 is a gas using TPF properties. Simple mixing "
                                      "rules will apply, whatever the setting for other species.\n");
        EXPECT_EQ(Captured().err,
                  "\nAll species in the mixture should have the same equation of state, which is not the case for "
                  "species #2 with index 201.\n");
        int mixture = c.index;
        EXPECT_EQ(sag_gas_record(&mixture)->type, c.kind);
        EXPECT_EQ(sag_gas_record(&mixture)->eos_kind, -1);
        for (State st : std::vector<State>{{1e5, 300.0}, {3e5, 350.0}}) {
            double p = st.p, T = st.T;
            auto mix = [&](double (*f)(double*, double*, int*)) {
                return 0.3 * f(&p, &T, &r134a) + 0.7 * f(&p, &T, &air);
            };
            const double cp = mix(sag_gas_cp_);
            EXPECT_NEAR(sag_gas_cp_(&p, &T, &mixture), cp, 1e-14 * cp);
            const double rho = 1.0 / (0.3 / sag_gas_density_(&p, &T, &r134a) + 0.7 / sag_gas_density_(&p, &T, &air));
            EXPECT_NEAR(sag_gas_density_(&p, &T, &mixture), rho, 1e-14 * rho);
            // No equation-of-state kind: cv and (dp/dT)v come from the mixed derivatives.
            const double dvdt = mix(sag_gas_dvdt_), dvdp = mix(sag_gas_dvdp_);
            EXPECT_NEAR(sag_gas_dpdt_(&p, &T, &mixture), -dvdt / dvdp, 1e-13 * p / T);
            const double cv = cp + T * dvdt * dvdt / dvdp;
            EXPECT_NEAR(sag_gas_cv_(&p, &T, &mixture), cv, 1e-13 * cv);
        }
    }
}

// Water from its Helmholtz equation against IAPWS-95 in the superheated vapour; the water
// row's reference state is IAPWS-95's, so enthalpies compare directly.
TEST_F(TpfGas, WaterAgainstIapws95) {
    if (!PythonHas("iapws")) GTEST_SKIP() << "python3-iapws is not installed (/usr/bin/python3)";
    int fluid = 0;
    ASSERT_EQ(sag_register_tpf_gas_("water", 1, "PNGD005", 1, kWater, kHelmholtz, &fluid), 0);
    double p = 1e5;
    std::string temperatures;
    for (int T = 400; T <= 800; T += 50) temperatures += " " + std::to_string(T);
    const std::vector<std::vector<double>> rows = PythonRows("tpf_water_reference.py", "100000" + temperatures);
    ASSERT_EQ(rows.size(), 9u);
    int one = 1;
    for (const std::vector<double>& row : rows) {
        ASSERT_EQ(row.size(), 4u);
        double T = row[0];
        SCOPED_TRACE("T = " + std::to_string(T) + " K");
        EXPECT_LE(Relative(sag_gas_density_(&p, &T, &one), row[1]), 3e-3);
        EXPECT_LE(Relative(sag_gas_cp_(&p, &T, &one), row[2]), 1.5e-2);
        EXPECT_NEAR(sag_gas_enthalpy_(&p, &T, &one), row[3], 3000.0);
    }
}

}  // namespace
