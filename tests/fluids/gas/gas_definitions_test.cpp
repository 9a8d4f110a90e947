/*
 * Tests the single-gas definition entry points: constant-property gases with and without a given
 * domain, polynomial gases, obsolete real gases with two-range seven-coefficient cp data, freezing
 * a gas's properties at one state, and reading an expression or table of T. Each test defines a
 * gas by its index, fetches the record with sag_gas_record, then checks record fields and the
 * property functions at chosen pressures and temperatures. Messages are read from the fixture's
 * Captured output, and Stops wraps calls expected to end the run.
 */
#include "fluids/gas/gas_definitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_properties.h"
#include "gas_test_support.h"
#include "runtime/run/run_flags.h"
#include "support/moist_air_fluids.h"
#include "support/scratch_dir.h"
#include "tables/strinit/strinit.h"

namespace {

using Definitions = GasTest;

// A constant gas keeps cp, viscosity and conductivity at 20 K and 5000 K as well, outside its 100
// to 1000 K equation-of-state range, and its enthalpy is cp times T with no offset.
TEST_F(Definitions, ConstantPropertyGas) {
    sag_define_constant_gas_(1004.0, 717.0, 1.8e-5, 0.026, "air at constant properties", 1);
    int index = 1;
    PnGas* gas = sag_gas_record(&index);
    EXPECT_EQ(gas->type, kPnObsoleteGas);
    EXPECT_STREQ(gas->name, "air at constant properties");
    // The gas constant is cp minus cv: 1004 - 717 = 287.
    EXPECT_DOUBLE_EQ(*gas->specific_gas_constant, 287.0);
    // Molar mass is derived back from r with the universal constant 8.3145 used by this code.
    EXPECT_DOUBLE_EQ(*gas->molar_mass, 8.3145 / 287.0);
    EXPECT_EQ(gas->definition_origin, 1);
    EXPECT_EQ(gas->eos_kind, 0);
    EXPECT_EQ(gas->eos_tmin, 100.0);
    EXPECT_EQ(gas->eos_tmax, 1000.0);
    EXPECT_EQ(gas->cp_law.bounds[1], 10.0);
    double p = 1e5;
    for (double T : {20.0, 100.0, 300.0, 999.0, 5000.0}) {
        EXPECT_NEAR(sag_gas_cp_(&p, &T, &index), 1004.0, 1e-10) << T;
        // The tolerance scales with T, so h = 1004 * 5000 is checked to about 5e-3.
        EXPECT_NEAR(sag_gas_enthalpy_(&p, &T, &index), 1004.0 * T, 1e-9 * T) << T;
        EXPECT_EQ(sag_gas_viscosity_(&p, &T, &index), 1.8e-5) << T;
        EXPECT_EQ(sag_gas_conductivity_(&p, &T, &index), 0.026) << T;
        EXPECT_DOUBLE_EQ(sag_gas_cv_(&p, &T, &index), 717.0) << T;
    }
    // Output is reset so that the error below is compared on its own.
    Captured() = CapturedOutput{};
    // A zero viscosity is refused and ends the run.
    EXPECT_TRUE(Stops([] { sag_define_constant_gas_(1004.0, 717.0, 0.0, 0.026, "no viscosity", 2); }));
    EXPECT_EQ(Captured().err, "\nError in pneumatic data of gas 2.\n\nAbsolute viscosity should be greater than zero.");
}

// Without a name, the gas is named from its index. The given 200 to 400 K domain sets the
// equation-of-state range and the first two cp bounds, while the third bound stays at 1000.
TEST_F(Definitions, ConstantPropertyGasWithItsDomain) {
    sag_define_constant_gas_domain_(1004.0, 717.0, 1.8e-5, 0.026, 200.0, 400.0, 3);
    int index = 3;
    PnGas* gas = sag_gas_record(&index);
    EXPECT_STREQ(gas->name, "gas with index = 3");
    EXPECT_EQ(gas->cp_law.bounds[0], 200.0);
    EXPECT_EQ(gas->cp_law.bounds[1], 400.0);
    EXPECT_EQ(gas->cp_law.bounds[2], 1000.0);
    EXPECT_EQ(gas->eos_tmin, 200.0);
    EXPECT_EQ(gas->eos_tmax, 400.0);
    double lo, hi, mid;
    // The outputs come back as lower bound, upper bound, then middle bound: 200, 1000 and 400
    // here.
    pn_cp_domain(&lo, &hi, &mid, &index);
    EXPECT_EQ(lo, 200.0);
    EXPECT_EQ(hi, 1000.0);
    EXPECT_EQ(mid, 400.0);
}

// From the checks below, the array holds t0 at [2], k at [3], r at [4], the reference viscosity
// and conductivity at [5] and [6], the domain 200 to 800 at [7] and [8], the cp terms f, g and h
// at [9] to [11], the viscosity log10 slope at [13] and the conductivity terms at [15] and [16].
TEST_F(Definitions, PolynomialGas) {
    // t0 300 K, k 1.5, r 290, cp = k (f + g d + h d^2), conductivity linear in d.
    double d[18] = {0, 0, 300.0, 1.5, 290.0, 2e-5, 0.03, 200.0, 800.0, 700.0, 0.1, 1e-4,
                    0.0, 1e-3, 0.0, 1.0, 2e-3, 0.0};
    sag_define_polynomial_gas_(d, "polynomial", 4);
    int index = 4;
    PnGas* gas = sag_gas_record(&index);
    EXPECT_EQ(gas->definition_origin, 2);
    // A polynomial gas has no upper equation-of-state limit in practice: 1e15.
    EXPECT_EQ(gas->eos_tmax, 1e15);
    EXPECT_DOUBLE_EQ(*gas->specific_gas_constant, 290.0);
    double p = 1e5, t0 = 300.0;
    const double cp0 = sag_gas_cp_(&p, &t0, &index);
    // At t0 the offset d is 0, so cp = 1.5 * 700 = 1050.
    EXPECT_NEAR(cp0, 1.5 * 700.0, 1e-9);
    EXPECT_NEAR(sag_gas_enthalpy_(&p, &t0, &index), cp0 * t0, 1e-9 * cp0 * t0);
    for (double T : {250.0, 500.0, 790.0}) {
        const double x = T - 300.0;
        // For example, at 500 K, x = 200 gives cp = 1.5 * (700 + 20 + 4) = 1086.
        EXPECT_NEAR(sag_gas_cp_(&p, &T, &index), 1.5 * (700.0 + 0.1 * x + 1e-4 * x * x), 1e-9) << T;
        // Viscosity is 2e-5 * 10^(1e-3 * x): at 500 K this is 2e-5 * 10^0.2.
        EXPECT_DOUBLE_EQ(sag_gas_viscosity_(&p, &T, &index), 2e-5 * std::pow(10.0, 1e-3 * x)) << T;
        EXPECT_DOUBLE_EQ(sag_gas_conductivity_(&p, &T, &index), 0.03 * (1.0 + 2e-3 * x)) << T;
    }
    // Conductivity holds its value at the nearer bound outside the domain; viscosity does not.
    for (auto [T, bound] : {std::pair{100.0, 200.0}, {1500.0, 800.0}}) {
        // For example, at 100 K conductivity is taken at 200 K: 0.03 * (1 - 0.2) = 0.024.
        EXPECT_DOUBLE_EQ(sag_gas_conductivity_(&p, &T, &index), 0.03 * (1.0 + 2e-3 * (bound - 300.0))) << T;
        EXPECT_DOUBLE_EQ(sag_gas_viscosity_(&p, &T, &index), 2e-5 * std::pow(10.0, 1e-3 * (T - 300.0))) << T;
    }
}

// Two-range 7-coefficient data: the upper range comes first in the array.
TEST_F(Definitions, RealGasAndTwoRangeCp) {
    // Molar mass, critical temperature, critical pressure, acentric factor, then the
    // equation-of-state domain 220 to 1500 K.
    double critical[6] = {0.0440098, 304.13, 7.3773e6, 0.22394, 220.0, 1500.0};
    // Bounds 200 and 6000 with the 1000 K break, then the seven upper-range coefficients at [5] to
    // [11] and the lower-range ones at [12] to [18].
    double cp[19] = {0, 0, 200.0, 6000.0, 1000.0,
                     4.6, 2.7e-3, -7.8e-7, 1.0e-10, -4.7e-15, -4.9e4, -2.0,
                     2.35, 8.98e-3, -7.12e-6, 2.46e-9, -1.44e-13, -4.84e4, 9.9};
    double transport[18] = {0, 0, 300.0, 0, 0, 1.5e-5, 0.0166, 220.0, 1500.0, 0, 0, 0, 0.0, 1e-3, 0, 1.0, 2e-3, 0};
    int kind = 4, index = 5;
    sag_define_real_gas_("carbon dioxide", critical, cp, transport, &kind, &index);
    // Registration prints the equation-of-state domain taken from the critical data.
    EXPECT_EQ(Captured().out, "\nEoS validity domain for real gas 5: [Tmin = 220.000 K ; Tmax = 1500.000 K]\n");
    PnGas* gas = sag_gas_record(&index);
    EXPECT_EQ(gas->type, kPnObsoleteGas);
    EXPECT_EQ(gas->eos_kind, 4);
    EXPECT_EQ(gas->c8, 999999999999999.0);
    EXPECT_EQ(gas->acentric_factor, 0.22394);
    EXPECT_DOUBLE_EQ(*gas->specific_gas_constant, 8.3145 / 0.0440098);
    EXPECT_EQ(gas->cp_law.bounds[1], 1000.0);
    // The second band holds the lower range, with its seven coefficients stored from offset 2, so
    // input cp[12] to cp[18] land at lower[2] to lower[8].
    const double* lower = gas->cp_law.bands + kCpBandWidth;
    EXPECT_EQ(lower[0], 0.0);
    EXPECT_EQ(lower[2], 2.35);
    EXPECT_EQ(lower[7], -4.84e4);
    EXPECT_EQ(lower[8], 9.9);
    // below is the largest double under 1000, so cp, h and s must join across the range break to
    // within 1e-9.
    double p = 1e5, T = 500.0, below = std::nextafter(1000.0, 0.0), bound = 1000.0;
    // Transport uses the same layout as the polynomial gas: 1.5e-5 * 10^(1e-3 * (500 - 300)).
    EXPECT_EQ(sag_gas_viscosity_(&p, &T, &index), 1.5e-5 * std::pow(10.0, 0.2));
    for (auto f : {sag_gas_cp_, sag_gas_enthalpy_, sag_gas_entropy_})
        EXPECT_LE(Relative(f(&p, &bound, &index), f(&p, &below, &index)), 1e-9);

    // Resetting the cp data as NASA-7 marks the gas with origin 3 and clears its acentric factor.
    sag_set_nasa7_cp_(cp, 5);
    EXPECT_EQ(gas->definition_origin, 3);
    EXPECT_EQ(gas->acentric_factor, 0.0);
}

TEST_F(Definitions, FreezingInsideEveryDomainIsSilent) {
    DefineMoistAirGases();
    int index = kDryAirGas;
    double p = 1e5, T = 500.0, t298 = 298.15;
    const double cp = sag_gas_cp_(&p, &T, &index);
    const double h298 = sag_gas_enthalpy_(&p, &t298, &index);
    const double mu = sag_gas_viscosity_(&p, &T, &index), lambda = sag_gas_conductivity_(&p, &T, &index);
    const double r = *sag_gas_record(&index)->specific_gas_constant;
    // Freezing dry air at 500 K, inside every domain, returns 0 and prints nothing.
    EXPECT_EQ(sag_freeze_gas_properties_(p, T, sag_gas_record(&index)), 0);
    EXPECT_EQ(Captured().all, "");
    PnGas* gas = sag_gas_record(&index);
    // The frozen gas becomes a coefficient gas with a three-entry cp law.
    EXPECT_EQ(gas->type, kPnCoefficientGas);
    EXPECT_EQ(gas->cp_law.count, 3);
    // Its law starts at 0 K, where the polynomials have no value: the band below continues
    // the one band unchanged.
    for (int i = 0; i < 3 * kCpBandWidth; ++i) EXPECT_TRUE(std::isfinite(gas->cp_law.bands[i])) << i;
    for (int i = 0; i < kCpBandWidth; ++i) EXPECT_EQ(gas->cp_law.bands[i], gas->cp_law.bands[kCpBandWidth + i]) << i;
    for (double t : {100.0, 300.0, 2000.0}) {
        EXPECT_NEAR(sag_gas_cp_(&p, &t, &index), cp, 1e-10 * cp) << t;
        EXPECT_NEAR(sag_gas_viscosity_(&p, &t, &index), mu, 1e-14 * mu) << t;
        EXPECT_NEAR(sag_gas_conductivity_(&p, &t, &index), lambda, 1e-14 * lambda) << t;
        double doubled = 2 * p;
        // The frozen gas behaves as ideal: doubling p lowers the entropy by r ln 2.
        EXPECT_NEAR(sag_gas_entropy_(&p, &t, &index) - sag_gas_entropy_(&doubled, &t, &index), r * std::log(2.0), 1e-9);
    }
    // Freezing keeps the enthalpy reference, so h at 298.15 K is unchanged.
    EXPECT_NEAR(sag_gas_enthalpy_(&p, &t298, &index), h298, 1e-9 * std::fabs(h298) + 1e-9);
    // The domain check of a frozen gas reads its one-band laws.
    LeaveFirstCall();
    BeginOutputEvaluation(s);
    sag_check_gas_domain_(&p, &T, &index);
    EXPECT_EQ(Captured().all, "");
}

TEST_F(Definitions, FreezingOutsideTheDomainsWarns) {
    DefineMoistAirGases();
    sag_define_constant_gas_(1004.0, 717.0, 1.8e-5, 0.026, "constant", 1);
    int vapour = kWaterVapourGas;
    // Water vapour at 150 K lies below its cp domain (200 K) and its transport domains (373.2 K),
    // so freezing warns and returns 1.
    EXPECT_EQ(sag_freeze_gas_properties_(1e5, 150.0, sag_gas_record(&vapour)), 1);
    const std::string& err = Captured().err;
    // An rfind at position 0 tests that the error text starts with the cp message.
    EXPECT_EQ(err.rfind("\nOperating temperature (150.0000 K) is outside the validity domain for cp [Tmin = 200.000 K "
                        "; Tmax = 6000.000 K],\n\nresulting constant specific heat (cp = ",
                        0),
              0u);
    EXPECT_NE(err.find("\nOperating temperature (150.0000 K) is outside the validity domain for mu [Tmin = 373.200 K ; "
                       "Tmax = 15000.000 K],\n\nresulting constant absolute viscosity (mu = "),
              std::string::npos);
    EXPECT_NE(err.find("\nOperating temperature (150.0000 K) is outside the validity domain for lam [Tmin = 373.200 K ; "
                       "Tmax = 15000.000 K],\n\nresulting constant thermal conductivity (lam = "),
              std::string::npos);
    // A frozen obsolete gas keeps its type: its cp domain now has two bounds.
    int one = 1;
    // The constant obsolete gas is frozen inside its domain, so the call returns 0.
    EXPECT_EQ(sag_freeze_gas_properties_(1e5, 300.0, sag_gas_record(&one)), 0);
    double lo, hi, mid;
    pn_cp_domain(&lo, &hi, &mid, &one);
    // After freezing, the cp domain spans 0 to 1e15.
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1e15);
}

// An expression of T, or a 1-D table file of T, read for a gas.
TEST_F(Definitions, GasExpressions) {
    sag_define_constant_gas_(1004.0, 717.0, 1.8e-5, 0.026, "constant", 1);
    int index = 1;
    PnGas* gas = sag_gas_record(&index);
    // An expression of T is accepted with result 1 and gets a non-negative handle: 3 * 2 + 1 = 7.
    EXPECT_EQ(sag_read_gas_expression_("3*T+1", &index), 1);
    EXPECT_GE(gas->expression_handle, 0);
    EXPECT_EQ(ComputeExpression(gas->expression_handle, 2.0, 0.0), 7.0);
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    // A 1-D table with rows 300 to 1000 and 400 to 1010, so 350 interpolates to 1005.
    WriteFile(dir / "cp.data", "# Table format: 1D\n300 1000\n400 1010\n");
    EXPECT_EQ(sag_read_gas_expression_((dir / "cp.data").c_str(), &index), 1);
    EXPECT_EQ(ComputeExpression(gas->expression_handle, 350.0, 0.0), 1005.0);
    Captured() = CapturedOutput{};
    const std::string missing = dir / "missing.data";
    // An unreadable file returns 0, resets the handle to -1 and ends the error output with a
    // warning.
    EXPECT_EQ(sag_read_gas_expression_(missing.c_str(), &index), 0);
    EXPECT_EQ(gas->expression_handle, -1);
    const std::string err = Captured().err;
    // Only the tail of the error text is compared, because earlier text can precede the warning.
    EXPECT_EQ(err.substr(err.size() - std::string("\nWarning: Did not manage to read file " + missing + ".\n").size()),
              "\nWarning: Did not manage to read file " + missing + ".\n");
}

}  // namespace
