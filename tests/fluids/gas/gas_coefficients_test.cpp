/*
 * Checks gases whose properties come from banded coefficient laws. It covers the two moist air
 * gases as defined, with their gas constants and published magnitudes, and the continuity of cp,
 * h, s and transport at band bounds. It also covers the quadratic cp extrapolation below the
 * range, and the corrections that sag_set_gas_data_ and pn_set_cp_bands apply when a law is
 * installed or replaced. Every test starts from the GasTest fixture and registers its own gases.
 */
#include "fluids/gas/gas_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fluids/gas/gas_properties.h"
#include "gas_test_support.h"
#include "support/moist_air_fluids.h"

namespace {

using Coefficients = GasTest;

// For positive x, the largest double below x: the last point that still belongs to the lower band.
double Below(double x) { return std::nextafter(x, 0.0); }

TEST_F(Coefficients, MoistAirGasesAsTheMoistAirSetUpDefinesThem) {
    DefineMoistAirGases();
    // Defining the moist air gases writes nothing to the captured output.
    EXPECT_EQ(Captured().all, "");
    struct Case {
        int index;
        const char* name;
        double r, M;
        double cp300, mu400, lambda400;  // published magnitudes at 1 bar
    } cases[] = {
        {kDryAirGas, "dry air for environmental moist air mixture", 287.0521916330395, 0.0289651159, 1005.0, 2.30e-5,
         0.0331},
        {kWaterVapourGas, "water vapour for environmental moist air mixture", 461.5248833212695, 0.01801528, 1865.0,
         1.32e-5, 0.0270},
    };
    for (const Case& c : cases) {
        int index = c.index;
        PnGas* gas = sag_gas_record(&index);
        EXPECT_STREQ(gas->name, c.name);
        EXPECT_EQ(gas->type, kPnCoefficientGas);
        EXPECT_EQ(gas->eos_kind, 0);
        EXPECT_EQ(gas->cp_law.count, 4);
        EXPECT_EQ(gas->viscosity_law.count, 5);
        EXPECT_EQ(gas->conductivity_law.count, 5);
        EXPECT_EQ(gas->cp_law.bounds[1], 1000.0);
        int one = 1, two = 2, three = 3, four = 4;
        double out = -7.0;
        // For these gases selector 1 gives r, 2 the molar mass and 3 gives 0; each call returns 0.
        EXPECT_EQ(sag_get_gas_constant_(&one, &out, &index), 0);
        EXPECT_EQ(out, c.r) << c.index;
        EXPECT_EQ(sag_get_gas_constant_(&two, &out, &index), 0);
        EXPECT_EQ(out, c.M);
        EXPECT_EQ(sag_get_gas_constant_(&three, &out, &index), 0);
        EXPECT_EQ(out, 0.0);
        // The -7 detects whether selector 4, which returns 2, writes to out; it must not.
        out = -7.0;
        EXPECT_EQ(sag_get_gas_constant_(&four, &out, &index), 2);
        EXPECT_EQ(out, -7.0);
        double p = 1e5, t300 = 300.0, t400 = 400.0;
        // The tolerances widen from 1% for cp to 2% for viscosity and 3% for conductivity.
        EXPECT_NEAR(sag_gas_cp_(&p, &t300, &index), c.cp300, 0.01 * c.cp300) << c.index;
        EXPECT_NEAR(sag_gas_viscosity_(&p, &t400, &index), c.mu400, 0.02 * c.mu400) << c.index;
        EXPECT_NEAR(sag_gas_conductivity_(&p, &t400, &index), c.lambda400, 0.03 * c.lambda400) << c.index;
    }
}

// cp, h and s continuous across the inner bound and into the outer bands; transport too.
TEST_F(Coefficients, LawsAreContinuousAtEveryBound) {
    DefineMoistAirGases();
    double p = 1e5;
    for (int index : {kDryAirGas, kWaterVapourGas}) {
        for (double bound : {200.0, 1000.0, 6000.0}) {
            // Evaluated at the bound and just below it, the two calls land in adjacent bands.
            double above = bound, below = Below(bound);
            for (auto f : {sag_gas_cp_, sag_gas_enthalpy_, sag_gas_entropy_}) {
                const double a = f(&p, &above, &index), b = f(&p, &below, &index);
                EXPECT_LE(std::fabs(a - b), 1e-9 * std::fabs(a)) << index << " at " << bound;
            }
        }
        const BandLaw& mu = sag_gas_record(&index)->viscosity_law;
        // The count - 1 inner bounds of the viscosity law; conductivity is checked at the same
        // bounds.
        for (int k = 0; k < mu.count - 1; ++k) {
            double above = mu.bounds[k], below = Below(mu.bounds[k]);
            for (auto f : {sag_gas_viscosity_, sag_gas_conductivity_}) {
                const double a = f(&p, &above, &index), b = f(&p, &below, &index);
                EXPECT_LE(std::fabs(a - b), 1e-9 * a) << index << " at " << above;
            }
        }
    }
}

TEST_F(Coefficients, BelowItsRangeDryAirKeepsValueAndSlopeOfCp) {
    DefineMoistAirGases();
    int index = kDryAirGas;
    const PnGas* gas = sag_gas_record(&index);
    // Band 0 is the outer band below the range and band 1 the first inner band, each kCpBandWidth
    // doubles long.
    const double* outer = gas->cp_law.bands;
    const double* inner = gas->cp_law.bands + kCpBandWidth;
    // The outer band matches cp/R and its slope at 200 K.
    EXPECT_NEAR(pn_cp_over_r(outer, 200.0), pn_cp_over_r(inner, 200.0), 1e-12);
    EXPECT_NEAR(pn_dcp_over_r(outer, 200.0), pn_dcp_over_r(inner, 200.0), 1e-15);
    // Quadratic below: only a3, a4 and a5, with curvature l^2 / (2 |c|).
    const double c = pn_cp_over_r(inner, 200.0), l = pn_dcp_over_r(inner, 200.0);
    for (int k : {0, 1, 5, 6}) EXPECT_EQ(outer[k], 0.0) << k;
    EXPECT_DOUBLE_EQ(outer[4], l * l / (2.0 * std::fabs(c)));
    double* band = nullptr;
    // A temperature on a bound belongs to the band above it. 150 K is below the range, 200 K and
    // 999 K fall in position 1, 1000 K in position 2 and 6000 K in position 3.
    for (auto [t, position] : {std::pair{150.0, 0}, {200.0, 1}, {999.0, 1}, {1000.0, 2}, {6000.0, 3}}) {
        EXPECT_EQ(pn_find_cp_band(&t, &band, &index), position) << t;
        EXPECT_EQ(band, gas->cp_law.bands + kCpBandWidth * position);
    }
}

TEST_F(Coefficients, InnerBoundCorrectionClampsAndRedefinition) {
    // A blank gas at index 1, filled from the raw arrays below.
    PnGas* gas = sag_register_blank_gas_(1, nullptr, 0, 1);
    // Two bands of constant cp/R meeting at 500 K, the upper one off by 0.5 with other
    // integration constants: installed, it continues the lower one exactly.
    double cp[] = {2, 300, 500, 700, 0, 0, 3.5, 0, 0, 0, 0, 10.0, 1.0, 0, 0, 4.0, 0, 0, 0, 0, -50.0, 7.0};
    double mu[] = {1, 0.0, 1000, 0, 0, 0, 80.0};        // exponent above 69, bound 0
    double lambda[] = {1, 100, 1000, 0, 0, 0, -1000.0};  // exponent far below the floor
    double def[8] = {0, 0.028, 0, 0, 0, 100, 1000, 0};
    sag_set_gas_data_(def, cp, mu, lambda, "two bands", gas);
    EXPECT_STREQ(gas->name, "two bands");
    // Position 2 holds the second user band. Installation gives it the lower band's cp/R of 3.5
    // and integration constants 10 and 1, replacing 4, -50 and 7.
    const double* band2 = gas->cp_law.bands + 2 * kCpBandWidth;
    EXPECT_DOUBLE_EQ(band2[2], 3.5);
    EXPECT_NEAR(band2[7], 10.0, 1e-9);
    EXPECT_NEAR(band2[8], 1.0, 1e-12);
    int index = 1;
    double T = 500.0, p = 1e5;
    double* band = nullptr;
    // T = 500 K lies on the shared bound, so it uses the corrected upper band.
    EXPECT_EQ(pn_find_cp_band(&T, &band, &index), 2);
    EXPECT_EQ(band, gas->cp_law.bands + 2 * kCpBandWidth);
    double below = Below(500.0);
    // Enthalpy and entropy meet across the corrected bound.
    EXPECT_NEAR(sag_gas_enthalpy_(&p, &T, &index), sag_gas_enthalpy_(&p, &below, &index), 1e-9);
    EXPECT_NEAR(sag_gas_entropy_(&p, &T, &index), sag_gas_entropy_(&p, &below, &index), 1e-9);

    // A viscosity bound of 0 is raised to 1e-15; the conductivity bound of 100 is kept.
    EXPECT_EQ(gas->viscosity_law.bounds[0], 1e-15);
    EXPECT_EQ(gas->conductivity_law.bounds[0], 100.0);
    // The result is exactly exp(69) x 1e-7, so the exponent 80 was capped at 69.
    EXPECT_EQ(sag_gas_viscosity_(&p, &T, &index), std::exp(69.0) * 1e-7);
    // The exponent -1000 gives the floor value 1e-15.
    EXPECT_EQ(sag_gas_conductivity_(&p, &T, &index), 1e-15);

    // Kind 0: no cubic constants.
    EXPECT_EQ(gas->eos_params->a, 0.0);
    EXPECT_EQ(gas->eos_params->b, 0.0);
    EXPECT_EQ(gas->eos_params->m, 0.0);

    // Fewer bands on redefinition: the table shrinks (the sanitizer checks the blocks).
    double one[] = {1, 300, 700, 0, 0, 3.0, 0, 0, 0, 0, 0, 0};
    // One band replaces two; with an outer band on each side, the count becomes 3.
    pn_set_cp_bands(one, 2, gas);
    EXPECT_EQ(gas->cp_law.count, 3);
    // At 500 K the single band gives cp = 3 R/M = 3 x 8.3145 / 0.028, about 890.8 J/(kg K).
    EXPECT_DOUBLE_EQ(sag_gas_cp_(&p, &T, &index), 3.0 * 8.3145 / 0.028);
}

TEST_F(Coefficients, ALawWithoutBandsIsRefused) {
    PnGas* gas = sag_register_blank_gas_(3, nullptr, 0, 1);
    double empty[] = {0, 300};
    // Stops is true when the call ends the run; the message repeats the band count as read.
    EXPECT_TRUE(Stops([&] { pn_set_cp_bands(empty, 2, gas); }));
    EXPECT_EQ(Captured().err, "\nThe cp law of gas 3 must have at least one band (0 given).\n");
    // Clears the captured output so the second message is compared alone.
    Captured() = CapturedOutput{};
    double negative[] = {-4, 300};
    EXPECT_TRUE(Stops([&] { pn_set_mu_bands(negative, gas); }));
    EXPECT_EQ(Captured().err, "\nThe viscosity law of gas 3 must have at least one band (-4 given).\n");
}

}  // namespace
