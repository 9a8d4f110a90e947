// Liquid water of moist air (fluid 203): the vector mapping, its values against an
// independent evaluation of its polynomials and against IAPWS-95, the consistency of its
// laws, the range warnings and the reporter's context.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/thh/thh_polynomials.h"
#include "runtime/construction/system_construction.h"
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

TEST_F(MoistAirWater, DirectRoadAgreesWithTheLawsOnANode) {
    DefineMoistAirWater();
    using NodeLaw = double (*)(ThhNode*);
    const std::pair<PtiLaw, NodeLaw> pairs[] = {
        {tfhpti_, tfhnode},       {tfcppti_, tfcpnode},     {tfvspti_, tfvsnode},      {tfmupti_, tfmunode},
        {tflampti_, tflamnode},   {tfbulkpti_, tfbulknode}, {tfalphapti_, tfalphanode},
    };
    for (double p : {611.0, 1e5, 4e6, 5e7})
        for (double T : {-1.0, 0.01, 37.0, 100.0}) {
            for (const auto& [direct, law] : pairs) {
                double pp = p, TT = T;
                int index = kWater;
                ThhNode node;
                tfinittempnode(&node, &pp, &TT, &index);
                const double expected = law(&node);
                EXPECT_LE(std::fabs(At(direct, p, T, kWater) - expected), 4e-16 * std::max(std::fabs(expected), 1.0))
                    << p << " " << T;
            }
        }
    // Outside a limit the direct road gives way to the node's, which warns.
    LeaveFirstCall();
    Evaluate(0);
    EXPECT_EQ(At(tfcppti_, 1e5, 101, kWater), At(tfcppti_, 1e5, 101, kWater));
    EXPECT_NE(Out().err.find("Maximum temperature (100 [degC])"), std::string::npos);
}

// The entry points' hot path (short forms inside every limit) and their full way (which
// also serves a passed limit that has been reported) give the bits of the record's general
// polynomial forms, at the limits as well as inside.
TEST_F(MoistAirWater, HotPathGivesTheBitsOfTheGeneralForms) {
    DefineMoistAirWater();
    th_fluid* f = Water();
    auto check = [&](double p, double T) {
        const std::string where = std::to_string(p) + " Pa, " + std::to_string(T) + " degC";
        const double dT = T - f->tref_rho, dp = p - f->pref_rho;
        const double v = thh_poly_volume(f, dT, dp);
        EXPECT_EQ(At(tfvspti_, p, T, kWater), v) << where;
        EXPECT_EQ(At(tfbulkpti_, p, T, kWater), -v / thh_poly_dvdp(f, dT, dp)) << where;
        EXPECT_EQ(At(tfalphapti_, p, T, kWater), thh_poly_dvdT(f, dT, dp) / v) << where;
        EXPECT_EQ(At(tfmupti_, p, T, kWater), thh_poly_mu(f, dT, dp)) << where;
        EXPECT_EQ(At(tflampti_, p, T, kWater), thh_poly_lambda(f, dT, dp)) << where;
        EXPECT_EQ(At(tfcppti_, p, T, kWater), thh_poly_cp(f, T - f->tref_cp, p - f->pref_cp)) << where;
        EXPECT_EQ(At(tfhpti_, p, T, kWater), thh_poly_h(f, T - f->tref, p - f->pref) + f->h_offset) << where;
    };
    const std::vector<double> pressures = {f->pmin, std::nextafter(f->pmin, 1e300), 611.0, 1e5, 101325.0, 4e6,
                                           std::nextafter(f->pmax, 0.0), f->pmax};
    const std::vector<double> temperatures = {f->tmin, std::nextafter(f->tmin, 1e300), 0.01, 20.0, 37.0, 99.5,
                                              std::nextafter(f->tmax, 0.0), f->tmax};
    for (double p : pressures)
        for (double T : temperatures) check(p, T);
    // Past limits already reported, the full way keeps the direct road.
    f->pmax_reached = f->tmax_reached = f->pmin_reached = f->tmin_reached = 1;
    for (double p : {f->pmin - 1.0, 1e5, f->pmax * 1.5})
        for (double T : {f->tmin - 0.5, 20.0, f->tmax + 0.5}) check(p, T);
    EXPECT_EQ(Out().err, "");
}

// The lookup remembers the record array of the registry it last reached; the array moving,
// another system and a released registry all send it the checked way again.
TEST_F(MoistAirWater, LookupFollowsTheRegistry) {
    DefineMoistAirWater();
    int water = kWater;
    const double v = At(tfvspti_, 1e5, 20, kWater);
    EXPECT_EQ(thh_fluid_for_call(&water), &thh_registry()->fluids[kWater]);
    thCreateFluidProp(kWater + 500);  // the array grows and may move
    EXPECT_EQ(thh_fluid_for_call(&water), &thh_registry()->fluids[kWater]);
    EXPECT_EQ(At(tfvspti_, 1e5, 20, kWater), v);
    int unknown = kWater + 1;
    EXPECT_TRUE(Stops([&] { thh_fluid_for_call(&unknown); }));
    // A system without fluids finds none, whatever the lookup last saw.
    GlobalSystem* other = InstantiateGlobalSystem(1, 1, 1, 0);
    ASSERT_NE(other, nullptr);
    SetGlobalSystem(other);
    EXPECT_NE(VexGuard(other, [&] { thh_fluid_for_call(&water); }), 0);
    // Its own water is its own record.
    VexcallAtEnd(0);
    DefineMoistAirWater();
    EXPECT_EQ(thh_fluid_for_call(&water), &thh_registry()->fluids[kWater]);
    EXPECT_EQ(At(tfcppti_, 1e5, 20, kWater), 4183.0);
    VexcallAtEnd(0);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(other);
    SetGlobalSystem(s);
    EXPECT_EQ(thh_fluid_for_call(&water), &thh_registry()->fluids[kWater]);
    EXPECT_EQ(At(tfvspti_, 1e5, 20, kWater), v);
}

// Central differences of h, s and v against the relations of one fluid's own laws:
// dh/dp = v - T dv/dT and ds/dp = -dv/dT everywhere; dh/dT = cp and T ds/dT = cp at the
// reference pressure, and wherever cp_everywhere says so. The largest relative misfit of
// the last two elsewhere is returned.
double CheckConsistency(int index, const std::vector<double>& pressures, const std::vector<double>& temperatures,
                        double pref, bool cp_everywhere) {
    double worst = 0.0;
    for (double p : pressures)
        for (double T : temperatures) {
            const double hp = 1000.0, hT = 1e-3;
            auto d = [&](PtiLaw law, double dp, double dT) {
                return (At(law, p + dp, T + dT, index) - At(law, p - dp, T - dT, index)) / (2 * (dp + dT));
            };
            const double v = At(tfvspti_, p, T, index), TK = T + 273.15;
            const double dvdT = d(tfvspti_, 0, hT), cp = At(tfcppti_, p, T, index);
            const std::string where = std::to_string(p) + " Pa, " + std::to_string(T) + " degC";
            EXPECT_LE(Relative(d(tfhpti_, hp, 0), v - TK * dvdT), 1e-6) << "dh/dp at " << where;
            EXPECT_LE(Relative(d(tfspti_, hp, 0), -dvdT), 1e-6) << "ds/dp at " << where;
            const double e1 = Relative(d(tfhpti_, 0, hT), cp), e2 = Relative(TK * d(tfspti_, 0, hT), cp);
            if (p == pref || cp_everywhere) {
                EXPECT_LE(e1, 1e-6) << "dh/dT at " << where;
                EXPECT_LE(e2, 1e-6) << "T ds/dT at " << where;
            } else {
                worst = std::max({worst, e1, e2});
            }
        }
    return worst;
}

TEST_F(MoistAirWater, EnthalpyEntropyAndVolumeAreConsistent) {
    DefineMoistAirWater();
    // The fit's cp pressure coefficient matches its volume law to about 1e-4 of itself: at
    // 500 bar that is 6 parts per million of cp; the pressure relations hold to 1e-6.
    const double worst = CheckConsistency(kWater, {611.0, 1e5, 3e6, 2e7, 5e7}, {-1, 0.01, 15, 40, 75, 100}, 1e5, false);
    EXPECT_LE(worst, 1e-5);
}

TEST_F(MoistAirWater, TemperatureLimitWarnsOnceAtAnAcceptedPoint) {
    DefineMoistAirWater();
    LeaveFirstCall();
    double p = 1e5, T = 100.5;
    int index = kWater;
    // A discontinuity check reports the crossing and prints nothing.
    Evaluate(2);
    tfcheckrangepti_(&p, &T, &index);
    EXPECT_EQ(Status(), 3);
    EXPECT_EQ(Out().all, "");
    Evaluate(1);
    tfcheckrangepti_(&p, &T, &index);
    EXPECT_EQ(Out().all, "");
    Evaluate(0);
    SetEvaluationTime(12.5);
    tfcheckrangepti_(&p, &T, &index);
    EXPECT_EQ(Out().err,
              "\nMaximum temperature (100 [degC]) has been reached (at time t = 12.5 s).\n"
              "\nWarning in liquid water of Environmental Moist Air\n"
              "This warning will not be displayed again.\n");
    EXPECT_EQ(Water()->tmax_reached, 1);
    ClearOutput();
    for (int flag : {0, 2, 1, 0}) {
        Evaluate(flag);
        tfcheckrangepti_(&p, &T, &index);
    }
    EXPECT_EQ(Out().all, "");
    // Quiet: nothing at all, not even the clamp of an impossible temperature.
    tfsetquiet(1);
    double cold = -300;
    Evaluate(2);
    tfcheckrangepti_(&p, &cold, &index);
    EXPECT_EQ(cold, -300.0);
    EXPECT_EQ(Status(), 2);
    EXPECT_EQ(Water()->tmin_reached, 0);
    tfsetquiet(0);
    // Below absolute zero the caller's variable is raised.
    Evaluate(0);
    tfcheckrangepti_(&p, &cold, &index);
    EXPECT_EQ(cold, -273.15);
    EXPECT_EQ(Water()->tmin_reached, 1);
}

TEST_F(MoistAirWater, PressureWarningsAreExclusiveAndOncePerLimit) {
    DefineMoistAirWater();
    LeaveFirstCall();
    int index = kWater;
    Water()->pmin = 1000;
    Evaluate(0);
    double p = 500, T = 20;
    tfcheckrangepti_(&p, &T, &index);
    EXPECT_EQ(Out().err,
              "\nMinimum pressure (0.01 [barA]) has been reached (at time t = 0 s).\n"
              "\nWarning in liquid water of Environmental Moist Air\n"
              "This warning will not be displayed again.\n");
    ClearOutput();
    p = 6e7;
    tfcheckrangepti_(&p, &T, &index);
    EXPECT_NE(Out().err.find("\nMaximum pressure (500 [barA]) has been reached"), std::string::npos);
    int flags[4];
    tfgetrangeflags(&index, flags);
    EXPECT_EQ(flags[0] + flags[1] + flags[2] + flags[3], 2);
    EXPECT_EQ(tfrangeflagsraised(&index, flags), 0);
    flags[1] = 0;
    EXPECT_EQ(tfrangeflagsraised(&index, flags), 1);
}

TEST_F(MoistAirWater, FailingConductivityStopsUnlessQuiet) {
    DefineMoistAirWater();
    LeaveFirstCall();
    Water()->tmax_reached = 1;  // the range warning is not what this test is about
    Evaluate(0);
    double lambda = 0;
    EXPECT_TRUE(Stops([&] { lambda = At(tflampti_, 1e5, 500, kWater); }));
    EXPECT_EQ(Out().err,
              "\nThermal conductivity should be greater than zero.\n"
              "\nError in liquid water of Environmental Moist Air\n");
    ClearOutput();
    tfsetquiet(1);
    s->exitCode = 0;
    EXPECT_FALSE(Stops([&] { lambda = At(tflampti_, 1e5, 500, kWater); }));
    EXPECT_LT(lambda, 0.0);
    EXPECT_EQ(Out().all, "");
    EXPECT_EQ(tfgetquiet(), 1);
}

TEST_F(MoistAirWater, EveryRunAndEverySystemDefinesItAgain) {
    DefineMoistAirWater();
    EXPECT_TRUE(Stops([] { DefineMoistAirWater(); }));
    EXPECT_EQ(Out().err,
              "\nThe same index of fluid (203) is defined in several TFFDx submodels\nThis should not happen.\n");
    // A second system in the process has a registry of its own.
    GlobalSystem* other = InstantiateGlobalSystem(1, 1, 1, 0);
    ASSERT_NE(other, nullptr);
    SetGlobalSystem(other);
    DefineMoistAirWater();
    EXPECT_EQ(At(tfcppti_, 1e5, 20, kWater), 4183.0);
    VexcallAtEnd(0);
    EXPECT_EQ(thh_registry(), nullptr);
    // The next run of that system defines it afresh.
    DefineMoistAirWater();
    EXPECT_EQ(tfgetfluidcount(), 1);
    VexcallAtEnd(0);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(other);
    SetGlobalSystem(s);
    EXPECT_EQ(At(tfmupti_, 1e5, 20, kWater), 0.001005);
}

}  // namespace
