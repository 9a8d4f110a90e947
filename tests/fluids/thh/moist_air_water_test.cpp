// Liquid water of moist air (fluid 203): the vector mapping, its values against an
// independent evaluation of its polynomials and against IAPWS-95, the consistency of its
// laws, the range warnings and the reporter's context.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/moist_air_fluids.h"
#include "thh_test_support.h"

namespace {

using MoistAirWater = ThhTest;

constexpr int kWater = kLiquidWater;

th_fluid* Water() {
    int index = kWater;
    return tfgetfluid(&index);
}

TEST_F(MoistAirWater, VectorPositionsMapToTheRecord) {
    const double* q = LiquidWaterVector();
    EXPECT_EQ(q[0], 20.0);
    EXPECT_EQ(q[1], 2.0);
    EXPECT_EQ(q[4], 0.001002004008016032);
    EXPECT_EQ(q[6], 4183.0);
    EXPECT_EQ(q[70], 0.017);
    DefineMoistAirWater();
    const th_fluid* f = Water();
    EXPECT_STREQ(f->name, "water");
    EXPECT_EQ(f->char_kind, 2.0);
    EXPECT_EQ(f->cavitation_model, 0);
    EXPECT_EQ(f->pref_rho, 100000.0);
    EXPECT_EQ(f->tref_cp, 20.0);
    EXPECT_EQ(f->pmax, 5e7);
    EXPECT_EQ(f->tmin, -1.0);
    EXPECT_EQ(f->tmax, 100.0);
    EXPECT_EQ(f->v_coef[0], 2.115e-4 * q[4]);
    EXPECT_EQ(f->visc_coef[2], -0.01059);
    EXPECT_EQ(f->visc_coef[0], 4.6e-10);
    // Positions 23 and 24 go to cp_coef[3] and cp_coef[2], crossed.
    EXPECT_EQ(f->cp_coef[3], -1.836e-12 * 4183);
    EXPECT_EQ(f->cp_coef[2], -5.381e-10 * 4183);
    EXPECT_EQ(f->cond_coef[1], -1.448e-5 * 0.598);
    EXPECT_EQ(f->polytropic_index, 1.4);
    EXPECT_EQ(f->pvaph, 50000.0);
    EXPECT_EQ(f->vapour_density_ref, 0.001 * 50000 * 200 / 2271.1085977049997);
    EXPECT_EQ(f->lambda_vapour, 0.017);
    EXPECT_EQ(f->h_coef[0], 4183.0);
    EXPECT_NEAR(f->liquid_density_ref, 1 / (q[4] * (1 - 20 * 2.115e-4 + 400 * 3.831e-6 - 1300 * 4.6e-10 +
                                                      1300 * 1300 * 1.058e-19)),
                1e-9);
    EXPECT_EQ(tfgetquiet(), 0);
    EXPECT_EQ(thh_registry()->busy, 0);
    EXPECT_EQ(f->defining, 0);
}

TEST_F(MoistAirWater, SpotValuesOfTheSevenMoistAirLaws) {
    DefineMoistAirWater();
    struct Spot {
        PtiLaw law;
        double p, T, expected;
    };
    const Spot spots[] = {
        {tfvspti_, 1e5, 20, 0.001002004008016032},   {tfcppti_, 1e5, 20, 4183},
        {tfmupti_, 1e5, 20, 0.001005},               {tflampti_, 1e5, 20, 0.598},
        {tfbulkpti_, 1e5, 20, 2.173913043478261e9},  {tfalphapti_, 1e5, 20, 2.115e-4},
        {tfhpti_, 611, 0.01, -83914.819777184216},   {tfcppti_, 611, 0.01, 4205.0249047768384},
        {tfcppti_, 101325, 25, 4179.336527989282},   {tfvspti_, 101325, 25, 1.00315898346712e-3},
        {tfmupti_, 101325, 25, 8.9196368127563710e-4}, {tflampti_, 101325, 25, 0.606610004},
        {tfhpti_, 101325, 25, 20906.779684117996},
    };
    for (const Spot& spot : spots) EXPECT_LE(Relative(At(spot.law, spot.p, spot.T, kWater), spot.expected), 1e-12);
    EXPECT_EQ(At(tfhpti_, 1e5, 20, kWater), 0.0);
}

TEST_F(MoistAirWater, EqualsAnIndependentEvaluationOfItsPolynomials) {
    if (!PythonHas("sympy, mpmath")) GTEST_SKIP() << "python3-sympy is not installed: no reference for fluid 203";
    DefineMoistAirWater();
    std::string input;
    std::vector<std::pair<double, double>> states;
    for (double p : {611.0, 1e5, 2e6, 1.7e7, 5e7})
        for (double T : {-1.0, 0.01, 4.0, 25.0, 61.5, 99.0, 100.0}) {
            states.emplace_back(p, T);
            input += std::to_string(p) + " " + std::to_string(T) + "\n";
        }
    const std::vector<std::vector<double>> rows = PythonRows("water_polynomials.py", "", input);
    ASSERT_EQ(rows.size(), states.size());
    const PtiLaw laws[] = {tfvspti_, tfcppti_, tfhpti_, tfspti_, tfmupti_, tflampti_, tfbulkpti_, tfalphapti_};
    const char* names[] = {"v", "cp", "h", "s", "mu", "lambda", "B", "alpha"};
    for (std::size_t i = 0; i < states.size(); ++i) {
        const auto [p, T] = states[i];
        ASSERT_EQ(rows[i].size(), 8u);
        for (int k = 0; k < 8; ++k) {
            const double value = At(laws[k], p, T, kWater), reference = rows[i][k];
            // h and s vanish at the reference state; there the absolute error counts.
            const double scale = k == 2 ? 4183.0 * 1.0 : k == 3 ? 14.0 : std::fabs(reference);
            EXPECT_LE(std::fabs(value - reference) / std::max(std::fabs(reference), scale), 1e-12)
                << names[k] << " at " << p << " Pa, " << T << " degC: " << value << " vs " << reference;
        }
    }
}

TEST_F(MoistAirWater, AgreesWithIapws95WithinTheFitsAccuracy) {
    if (!PythonHas("iapws")) GTEST_SKIP() << "python3-iapws is not installed: no reference for liquid water";
    DefineMoistAirWater();
    std::string input;
    std::vector<std::pair<double, double>> states;
    for (double p : {1e5, 1e6, 5e6, 1e7})
        for (double T : {0.01, 4.0, 20.0, 40.0, 60.0, 80.0, 99.0}) {
            states.emplace_back(p, T);
            input += std::to_string(p) + " " + std::to_string(T) + "\n";
        }
    input += "100000 20\n";
    const std::vector<std::vector<double>> rows = PythonRows("iapws_water.py", "", input);
    ASSERT_EQ(rows.size(), states.size() + 1);
    const std::vector<double>& at20 = rows.back();
    const double h20 = At(tfhpti_, 1e5, 20, kWater);
    for (std::size_t i = 0; i < states.size(); ++i) {
        const auto [p, T] = states[i];
        const std::vector<double>& r = rows[i];  // rho cp h lambda mu B alpha
        const std::string where = std::to_string(p) + " Pa, " + std::to_string(T) + " degC";
        const double cp = At(tfcppti_, p, T, kWater);
        EXPECT_LE(Relative(1 / At(tfvspti_, p, T, kWater), r[0]), 1e-3) << "density at " << where;
        EXPECT_LE(Relative(cp, r[1]), 5e-3) << "cp at " << where;
        const double dh = At(tfhpti_, p, T, kWater) - h20, dhRef = r[2] - at20[2];
        EXPECT_LE(std::fabs(dh - dhRef), 5e-3 * std::max(std::fabs(dhRef), 5 * cp)) << "h at " << where;
        EXPECT_LE(Relative(At(tflampti_, p, T, kWater), r[3]), 1e-2) << "conductivity at " << where;
        EXPECT_LE(Relative(At(tfmupti_, p, T, kWater), r[4]), 5e-2) << "viscosity at " << where;
        EXPECT_LE(Relative(At(tfbulkpti_, p, T, kWater), r[5]), 0.11) << "bulk modulus at " << where;
        EXPECT_LE(std::fabs(At(tfalphapti_, p, T, kWater) - r[6]), 1.3e-4) << "expansion at " << where;
    }
}

}  // namespace
