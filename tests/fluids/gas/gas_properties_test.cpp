#include "fluids/gas/gas_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_definitions.h"
#include "gas_test_support.h"
#include "runtime/discontinuity.h"
#include "runtime/run_flags.h"
#include "support/moist_air_fluids.h"

namespace {

using Properties = GasTest;

// From here the eleventh Newton step on the steep gas below is the one that converges.
constexpr double kSteepStart = 3500.0;

// Newton on h: one step from the solution; from elsewhere, 11 steps at most, and 1 when
// the eleventh was taken even though it converged.
TEST_F(Properties, TemperatureFromEnthalpy) {
    DefineMoistAirGases();
    int air = kDryAirGas;
    double p = 1e5, T = 812.5;
    double h = sag_gas_enthalpy_(&p, &T, &air);
    double guess = T;
    int steps = -1;
    EXPECT_EQ(sag_gas_temperature_from_h_(&p, &h, &air, &guess, &steps), 0);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(guess, T);
    guess = 300.0;
    EXPECT_EQ(sag_gas_t_from_h_(&p, &h, &air, &guess, &steps), 0);
    EXPECT_GT(steps, 1);
    EXPECT_LT(steps, 11);
    EXPECT_NEAR(guess, T, 1e-9 * T);

    // cp/R = T^4 / 1e10 makes h grow as T^5: from far above, Newton creeps down by a
    // fifth per step and needs exactly 11 steps here.
    PnGas* gas = sag_register_blank_gas_(1, nullptr, 0, 1);
    double def[8] = {0, 0.03, 0, 0, 0, 1, 1e9, 0};
    double cp[] = {1, 1, 1e9, 0, 0, 0, 0, 0, 0, 1e-10, 0, 0};
    double mu[] = {1, 1, 1e9, 0, 0, 0, 0};
    sag_set_gas_data_(def, cp, mu, mu, "steep", gas);
    int steep = 1;
    double target = 1000.0;
    h = sag_gas_enthalpy_(&p, &target, &steep);
    guess = kSteepStart;
    EXPECT_EQ(sag_gas_temperature_from_h_(&p, &h, &steep, &guess, &steps), 1);
    EXPECT_EQ(steps, 11);
    EXPECT_NEAR(guess, target, 1e-12 * target);
    guess = 1e5;
    EXPECT_EQ(sag_gas_temperature_from_h_(&p, &h, &steep, &guess, &steps), 1);
    EXPECT_EQ(steps, 11);
    EXPECT_GT(guess, 2.0 * target);
}

// A gas whose only narrow domain is that of its equation of state [200, 400] K: below
// 200 K one warning a call.
TEST_F(Properties, DomainWarningsAreLimitedPerRun) {
    PnGas* narrow = sag_register_blank_gas_(1, "PNGD001", 1, 1);
    double def[8] = {0, 0.029, 0, 0, 0, 200, 400, 0};
    double cp[] = {1, 100, 1000, 0, 0, 3.5, 0, 0, 0, 0, 0, 0};
    double mu[] = {1, 100, 1000, 0, 0, 0, 0};
    sag_set_gas_data_(def, cp, mu, mu, "narrow", narrow);
    DefineMoistAirGases();
    LeaveFirstCall();
    BeginOutputEvaluation(s);
    SetEvaluationTime(2.5);
    int one = 1;
    double p = 1e5, cold = 150.0;
    const std::string warning =
        "\nWarning: minimum temperature of validity domain for equation of state has been reached (T = 150.000K < "
        "Tmin = 200.000K) at t = 2.500000 s\nusing pneumatic gas 1 (narrow).\n";
    std::string sixteen;
    for (int i = 0; i < 16; ++i) sixteen += warning;
    for (int i = 0; i < 20; ++i) sag_check_gas_domain_(&p, &cold, &one);
    EXPECT_EQ(Captured().err, sixteen);
    EXPECT_EQ(Captured().out, "");
    int air = kDryAirGas;
    sag_check_gas_domain_(&p, &cold, &air);
    EXPECT_EQ(Captured().err, sixteen);
    // The maximum warnings count apart.
    Captured() = CapturedOutput{};
    double hot = 450.0;
    sag_check_gas_domain_(&p, &hot, &one);
    EXPECT_EQ(Captured().err,
              "\nWarning: maximum temperature of validity domain for equation of state has been reached (T = "
              "450.000K > Tmax = 400.000K) at t = 2.500000 s\nusing pneumatic gas 1 (narrow).\n");
}

TEST_F(Properties, DomainWarningsInOrderOnlyAtOutputEvaluations) {
    DefineMoistAirGases();
    LeaveFirstCall();
    SetEvaluationTime(0.125);
    int air = kDryAirGas;
    double p = 1e5, cold = 150.0;
    EndOutputEvaluation(s);
    sag_check_gas_domain_(&p, &cold, &air);
    EXPECT_EQ(Captured().err, "");
    BeginOutputEvaluation(s);
    sag_check_gas_domain_(&p, &cold, &air);
    const std::string using_air = "\nusing pneumatic gas 201 (dry air for environmental moist air mixture).\n";
    EXPECT_EQ(Captured().err,
              "\nWarning: minimum temperature of validity domain for Cp, h and s has been reached (T = 150.000K < Tmin "
              "= 200.000K) at t = 0.125000 s" +
                  using_air +
                  "\nWarning: minimum temperature of validity domain for mu has been reached (T = 150.000K < Tmin = "
                  "200.000K) at t = 0.125000 s" +
                  using_air +
                  "\nWarning: minimum temperature of validity domain for lambda has been reached (T = 150.000K < Tmin "
                  "= 200.000K) at t= 0.125000 s" +
                  using_air);
    EXPECT_EQ(pn_gas_registry()->low_warning_count, 3);
}

TEST_F(Properties, NonPhysicalStateAsksForAPanicStepAfterTheFirstCall) {
    DefineMoistAirGases();
    BeginOutputEvaluation(s);
    int air = kDryAirGas;
    double p = 1e5, zero = 0.0, negative = -1.0, T = 300.0;
    sag_check_gas_domain_(&p, &zero, &air);  // first call: checked as any other state
    EXPECT_NE(Captured().err, "");
    EXPECT_EQ(GetPanicRequestCount(), 0);
    LeaveFirstCall();
    Captured() = CapturedOutput{};
    sag_check_gas_domain_(&p, &zero, &air);
    sag_check_gas_domain_(&negative, &T, &air);
    EXPECT_EQ(Captured().all, "");
    EXPECT_EQ(GetPanicRequestCount(), 1);
    EXPECT_EQ(TakePanicRequest(), 1);
}

TEST_F(Properties, UserGasReturnsItsHooks) {
    sag_register_user_gas_(2);
    int index = 2;
    double p = 2e5, T = 400.0;
    for (auto f : {sag_gas_density_, sag_gas_cp_, sag_gas_enthalpy_, sag_gas_entropy_, sag_gas_viscosity_,
                   sag_gas_conductivity_, sag_gas_cv_, sag_gas_dhdp_})
        EXPECT_EQ(f(&p, &T, &index), 1.0);
    EXPECT_EQ(sag_gas_dvdt_(&p, &T, &index), -1.0);
    EXPECT_EQ(sag_gas_dvdp_(&p, &T, &index), -1.0);
    EXPECT_EQ(sag_gas_dpdt_(&p, &T, &index), p / T);
    EXPECT_EQ(sag_gas_gamma_(&p, &T, &index), 1.0);
    sag_check_gas_domain_(&p, &T, &index);
    EXPECT_EQ(Captured().all, "");
    EXPECT_EQ(sag_user_gas_spare_(&p, &T, &index), 1.0);
}

}  // namespace
