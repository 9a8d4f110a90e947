#include "fluids/gas/gas_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_definitions.h"
#include "gas_test_support.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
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

// Five-point central difference of f at x with step h.
template <class F>
double Slope(F f, double x, double h) {
    return (8.0 * (f(x + h) - f(x - h)) - (f(x + 2 * h) - f(x - 2 * h))) / (12.0 * h);
}

// The quantities built on cp, cv, density and viscosity, from their definitions with the
// gas's own density (its derivatives by differences), cp and viscosity.
struct Derived {
    double rho, dvdT, dvdp, dpdT, cp, cv, gamma, inv_kappa;
};
Derived DerivedAt(int index, double p, double T) {
    Derived d;
    auto volume = [index](double pp, double TT) {
        int i = index;
        return 1.0 / sag_gas_density_(&pp, &TT, &i);
    };
    int i = index;
    d.rho = sag_gas_density_(&p, &T, &i);
    d.dvdT = Slope([&](double t) { return volume(p, t); }, T, 1e-3 * T);
    d.dvdp = Slope([&](double q) { return volume(q, T); }, p, 1e-3 * p);
    d.dpdT = -d.dvdT / d.dvdp;
    d.cp = sag_gas_cp_(&p, &T, &i);
    d.cv = d.cp - T * d.dvdT * d.dpdT;
    d.gamma = d.cp / d.cv;
    d.inv_kappa = -p * d.dvdp * d.rho / d.gamma;
    return d;
}

// A Peng-Robinson gas with CO2's critical data (well away from ideal at 5 MPa) and dry air.
TEST_F(Properties, DerivedQuantitiesFollowTheirDefinitions) {
    PnGas* co2 = sag_register_blank_gas_(4, "PNGD002", 4, 1);
    double def[8] = {4, 0.0440098, 304.13, 7.3773e6, 0.22394, 200, 1000, 0};
    double cp[] = {1, 100, 2000, 0, 0, 3.0, 0.005, 0, 0, 0, 0, 0};
    double mu[] = {1, 100, 2000, 0.6, -36.0, -1396.0, 1.8};
    sag_set_gas_data_(def, cp, mu, mu, "CO2-like", co2);
    DefineMoistAirGases();
    LeaveFirstCall();
    struct State {
        int index;
        double p, T, ratio;
    };
    const State states[] = {{4, 5e6, 400.0, 0.5}, {4, 2e6, 330.0, 0.8}, {kDryAirGas, 3e5, 320.0, 0.6}};
    for (const State& st : states) {
        int index = st.index;
        double p = st.p, T = st.T, ratio = st.ratio, p2 = ratio * st.p;
        const Derived d = DerivedAt(index, p, T);
        const std::string at = std::to_string(index) + " at " + std::to_string(p);
        if (index == 4) {
            EXPECT_LT(p / (d.rho * *sag_gas_record(&index)->specific_gas_constant * T), 0.95) << at;  // a real gas
        }
        EXPECT_LE(Relative(sag_gas_gamma_(&p, &T, &index), d.gamma), 1e-8) << at;
        EXPECT_LE(Relative(sag_gas_inverse_isentropic_exponent_(&p, &T, &index), d.inv_kappa), 1e-8) << at;
        EXPECT_LE(Relative(sag_gas_critical_pressure_ratio_(&p, &T, &index),
                           std::pow(2.0 / (d.gamma + 1.0), d.gamma / (d.gamma - 1.0))),
                  1e-7)
            << at;
        // Mean 1/kappa over the isentropic change to ratio p: at both ends (1/gamma for an ideal gas).
        const double T2 = T * std::pow(ratio, (d.gamma - 1.0) * p / (d.gamma * T * d.dpdT));
        const double n = index == kDryAirGas ? 1.0 / d.gamma : 0.5 * (d.inv_kappa + DerivedAt(index, p2, T2).inv_kappa);
        EXPECT_LE(Relative(sag_gas_mean_inverse_isentropic_exponent_(&ratio, &p, &T, &index), n), 1e-7) << at;
        EXPECT_LE(Relative(sag_gas_flow_parameter_(&ratio, &p, &T, &index),
                           std::sqrt(std::fabs(2.0 / (1.0 - n) * d.rho * T / p *
                                               (std::pow(ratio, 2.0 * n) - std::pow(ratio, 1.0 + n))))),
                  1e-7)
            << at;
        EXPECT_LE(Relative(sag_gas_isentropic_temperature_(&p, &T, &p2, &index),
                           T * std::pow(ratio, (d.gamma - 1.0) / d.gamma / (T * d.dpdT / p))),
                  1e-8)
            << at;
        EXPECT_LE(Relative(sag_gas_expansion_(&p, &T, &index), d.dvdT * d.rho), 1e-8) << at;
        EXPECT_EQ(sag_gas_kinematic_viscosity_(&p, &T, &index),
                  sag_gas_viscosity_(&p, &T, &index) / sag_gas_density_(&p, &T, &index))
            << at;
        // A small isentropic step keeps the entropy to second order: the law's exponent is the
        // isentrope's slope T (dv/dT)p / cp.
        double near = p * 1.001;
        double Tn = sag_gas_isentropic_temperature_(&p, &T, &near, &index);
        const double ds = sag_gas_entropy_(&near, &Tn, &index) - sag_gas_entropy_(&p, &T, &index);
        const double scale = std::fabs(sag_gas_entropy_(&near, &T, &index) - sag_gas_entropy_(&p, &T, &index));
        EXPECT_LT(std::fabs(ds), 2e-3 * scale) << at;
    }
    // Dry air as an ideal gas: the nozzle formulas of textbooks, with the largest flow at the
    // critical pressure ratio.
    int air = kDryAirGas;
    double p = 3e5, T = 320.0;
    const double gamma = sag_gas_gamma_(&p, &T, &air), r = *sag_gas_record(&air)->specific_gas_constant;
    EXPECT_NEAR(gamma, 1.4, 0.01);
    EXPECT_NEAR(sag_gas_expansion_(&p, &T, &air), 1.0 / T, 1e-12 / T);
    for (double ratio : {0.3, 0.6, 0.9}) {
        const double textbook = std::sqrt(2.0 * gamma / ((gamma - 1.0) * r) *
                                          (std::pow(ratio, 2.0 / gamma) - std::pow(ratio, (gamma + 1.0) / gamma)));
        EXPECT_LE(Relative(sag_gas_flow_parameter_(&ratio, &p, &T, &air), textbook), 1e-12) << ratio;
    }
    double critical = sag_gas_critical_pressure_ratio_(&p, &T, &air);
    EXPECT_NEAR(critical, 0.528, 0.005);
    double below = critical * 0.999, above = critical * 1.001;
    const double peak = sag_gas_flow_parameter_(&critical, &p, &T, &air);
    EXPECT_GT(peak, sag_gas_flow_parameter_(&below, &p, &T, &air));
    EXPECT_GT(peak, sag_gas_flow_parameter_(&above, &p, &T, &air));
}

}  // namespace
