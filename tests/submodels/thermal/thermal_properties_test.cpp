// Material properties by temperature: validity warnings, the positivity clamp, regions of
// phase-change materials under scripted flags, the solid-only entries, the temperature
// derivative and diffusivity, mass and energy.
#include <cmath>
#include <string>
#include <vector>

#include "submodels/thermal/thermal_script.h"

namespace {

class Properties : public ThermalTest {
protected:
    // A phase-change material of index 1: solid over [-50, 100], liquid over [0, 150].
    void PhaseChange(double ms, double ml, double mp, double fs, double fl, double fp, double L = 2e5) {
        ASSERT_EQ(Strings(1, "900", "2000 + 2*T", "0.4", -50, 100), 0);
        int spline[5] = {2, 1, 1, 1, 1};
        double boundary[6] = {};
        double domain[2] = {0, 150};
        int one = 1;
        ASSERT_EQ(RegisterThLiquidProps_("800", "2500 + T", "0.2", spline, boundary, domain, &one), 0);
        double melting[3] = {ms, ml, mp};
        double freezing[3] = {fs, fl, fp};
        ASSERT_EQ(RegisterThMeltingFreezing_(&L, melting, freezing, nullptr, &one), 0) << Err();
        ASSERT_EQ(Err(), "");
    }
    // A solid whose density and specific heat fall with temperature: 1000 (1 - 0.01 d) and
    // 500 (1 - 0.01 d) with d = T - 20, both negative above 120 degC.
    void Falling(int index) {
        double data[12] = {20, 1000, 500, 10, -50, 400, -0.01, 0, -0.01, 0, 0, 0};
        ASSERT_EQ(thDefineSolidFromData(data, nullptr, index), 0);
    }
    int Region(int region, double T, int property = kThSpecificHeat, double* value = nullptr) {
        int index = 1;
        double v = 0.0;
        EXPECT_EQ(RegionAwareCall(property, &region, T, &index, &v), 0);
        if (value != nullptr) *value = v;
        return region;
    }
    static int RegionAwareCall(int property, int* region, double T, int* index, double* value) {
        switch (property) {
            case kThDensity:
                return thrhoti_(region, &T, index, value);
            case kThSpecificHeat:
                return thcpti_(region, &T, index, value);
            case kThConductivity:
                return thlamti_(region, &T, index, value);
            default:
                return thhti_(region, &T, index, value);
        }
    }
};

TEST_F(Properties, HeatingThroughTheMeltingRangeAtAcceptedPoints) {
    struct Case {
        double fl;
        std::vector<int> regions;
    };
    // Freezing starts below the melting start; it ends below (then above) the melting end.
    const Case cases[] = {{28, {0, 4, 2, 1, 1}}, {32, {0, 4, 2, 5, 1}}};
    for (const Case& c : cases) {
        ThermalTest::TearDown();
        ThermalTest::SetUp();
        PhaseChange(20, 30, 25, 15, c.fl, 22);
        int region = -9;
        FirstCall(1);
        std::vector<int> seen;
        seen.push_back(Region(region, 10));
        region = seen.back();
        FirstCall(0);
        for (double T : {17.0, 25.0, 35.0, 36.0}) {
            region = Region(region, T);
            seen.push_back(region);
        }
        EXPECT_EQ(seen, c.regions) << c.fl;
    }
}

TEST_F(Properties, RegionsChangeOnlyAtAcceptedPoints) {
    PhaseChange(20, 30, 25, 15, 28, 22);
    FirstCall(1);
    int region = Region(-1, 21);
    EXPECT_EQ(region, kThRegionMelting);
    FirstCall(0);
    // Beyond the melting end between accepted points: the melting formula goes on, and a
    // discontinuity check reports the crossing.
    Flag(kEvalOrdinary);
    double cp = 0;
    EXPECT_EQ(Region(region, 31, kThSpecificHeat, &cp), kThRegionMelting);
    Flag(kEvalCheck);
    EXPECT_EQ(Region(region, 31), kThRegionMelting);
    EXPECT_EQ(Status(), kDiscHard);
    Flag(kEvalCheck);
    EXPECT_EQ(Region(region, 29), kThRegionMelting);
    EXPECT_EQ(Status(), kEvalCheck);
    Flag(kEvalAccepted);
    EXPECT_EQ(Region(region, 31), kThRegionLiquid);
    // A region is found from T only at the first call.
    FirstCall(1);
    EXPECT_EQ(Region(kThRegionSolid, 26), kThRegionMelting);
    EXPECT_EQ(Region(kThRegionSolid, 16), kThRegionFreezing);
    EXPECT_EQ(Region(kThRegionSolid, 40), kThRegionLiquid);
    EXPECT_EQ(Region(kThRegionSolid, 5), kThRegionSolid);
    EXPECT_EQ(Err(), "");
}

TEST_F(Properties, FreezingBelowMeltingStartsInTheRightRegion) {
    PhaseChange(20, 30, 25, 5, 12, 8);
    FirstCall(1);
    double rho = 0;
    EXPECT_EQ(Region(-1, 15, kThDensity, &rho), kThRegionSolidHolding);
    EXPECT_EQ(rho, 900.0);
    EXPECT_EQ(Region(-1, 8), kThRegionFreezing);
    EXPECT_EQ(Region(-1, 4), kThRegionSolid);
}

TEST_F(Properties, TransitionsAreContinuousAndTheSpecificHeatTriangular) {
    PhaseChange(20, 30, 24, 15, 28, 22);
    ThermalMaterial* m = Material(1);
    const double ms = 20, ml = 30, mp = 24;
    double hs = 0, hm = 0, hl = 0, hm2 = 0;
    ASSERT_EQ(thSolidProp(m, kThEnthalpy, ms, &hs), 0);
    ASSERT_EQ(thMeltingProp(m, kThEnthalpy, ms, &hm), 0);
    EXPECT_NEAR(hm, hs, 1e-9 * std::fabs(hs));
    ASSERT_EQ(thLiquidProp(m, kThEnthalpy, ml, &hl), 0);
    ASSERT_EQ(thMeltingProp(m, kThEnthalpy, ml, &hm2), 0);
    EXPECT_NEAR(hm2, hl, 1e-9 * std::fabs(hl));
    // The specific heat rises linearly to its peak and falls back.
    double peak = 0, a = 0, b = 0, c = 0;
    thMeltingProp(m, kThSpecificHeat, mp, &peak);
    thMeltingProp(m, kThSpecificHeat, 21, &a);
    thMeltingProp(m, kThSpecificHeat, 22, &b);
    thMeltingProp(m, kThSpecificHeat, 23, &c);
    EXPECT_NEAR(b - a, c - b, 1e-9 * peak);
    EXPECT_GT(peak, c);
    EXPECT_NEAR(peak, m->transitionValues[kThSpecificHeat][2], 1e-9 * peak);
    // Density and conductivity mix the end values by the solid fraction.
    int region = kThRegionMelting;
    double T = 27, fraction = 0, rho = 0;
    int one = 1;
    FirstCall(0);
    ASSERT_EQ(thsolidfracti_(&region, &T, &one, &fraction), 0);
    EXPECT_GT(fraction, 0.0);
    EXPECT_LT(fraction, 1.0);
    ASSERT_EQ(thMeltingProp(m, kThDensity, T, &rho), 0);
    EXPECT_NEAR(rho, 800 + 100 * fraction, 1e-9);
    // A solid-only material has no regions and is wholly solid.
    ASSERT_EQ(Constant(2, 1, 1, 1), 0);
    int two = 2;
    region = 77;
    fraction = -1;
    EXPECT_EQ(thsolidfracti_(&region, &T, &two, &fraction), 0);
    EXPECT_EQ(fraction, 1.0);
    double v = 0;
    EXPECT_EQ(thrhoti_(&region, &T, &two, &v), 0);
    EXPECT_EQ(region, 77);
}

TEST_F(Properties, ValidityWarningsComeOncePerBoundAtAcceptedPoints) {
    ASSERT_EQ(Constant(1, 1000, 900, 10, 0, 100), 0);
    int one = 1;
    int region = 0;
    double v = 0, T = -5;
    const std::string minimum =
        "\nMinimum temperature (0.000000 degC) has been reached (at t = 2.500000 s) using thermal material with solid "
        "type index 1.\nThis warning will not be repeated.\n";
    SetEvaluationTime(2.5);
    Flag(kEvalOrdinary);
    EXPECT_EQ(thrhoti_(&region, &T, &one, &v), 0);
    EXPECT_EQ(v, 1000.0);
    Flag(kEvalCheck);
    EXPECT_EQ(thrhoti_(&region, &T, &one, &v), 0);
    EXPECT_EQ(Status(), kDiscHard);
    EXPECT_EQ(Err(), "");
    Flag(kEvalAccepted);
    EXPECT_EQ(thrhoti_(&region, &T, &one, &v), 1);
    EXPECT_EQ(Err(), minimum);
    // Later visits print nothing and report nothing.
    EXPECT_EQ(thrhoti_(&region, &T, &one, &v), 0);
    Flag(kEvalCheck);
    EXPECT_EQ(thcpti_(&region, &T, &one, &v), 0);
    EXPECT_EQ(Status(), kEvalCheck);
    EXPECT_EQ(Err(), "");
    // The upper bound is watched on its own.
    T = 100;
    Flag(kEvalAccepted);
    EXPECT_EQ(thvalidti_(&T, &one), 1);
    EXPECT_EQ(
        Err(),
        "\nMaximum temperature (100.000000 degC) has been reached (at t = 2.500000 s) using thermal material with "
        "solid type index 1.\nThis warning will not be repeated.\n");
    EXPECT_EQ(thvalidti_(&T, &one), 0);
}

TEST_F(Properties, NegativePropertiesAreClampedToZero) {
    Falling(1);
    ThermalMaterial* m = Material(1);
    double v = 0;
    // At an accepted point the zero branch is taken, with the line and a warning.
    EXPECT_EQ(thSolidProp(m, kThDensity, 170, &v), 1);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(Err(), "\nSolid density (-500.000000 kg/m**3 at T = 170.000000 degC) should be greater than zero");
    // Between accepted points the zero branch holds; a check reports the way back.
    Flag(kEvalCheck);
    EXPECT_EQ(thSolidProp(m, kThDensity, 60, &v), 1);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(Status(), kDiscHard);
    Err();
    Flag(kEvalAccepted);
    EXPECT_EQ(thSolidProp(m, kThDensity, 60, &v), 0);
    EXPECT_DOUBLE_EQ(v, 600.0);
    // The positive branch holds too: a negative value passes until the next accepted point.
    Flag(kEvalOrdinary);
    EXPECT_EQ(thSolidProp(m, kThDensity, 170, &v), 0);
    EXPECT_DOUBLE_EQ(v, -500.0);
    EXPECT_EQ(Err(), "");
    // The enthalpy is never clamped.
    Flag(kEvalAccepted);
    EXPECT_EQ(thSolidProp(m, kThEnthalpy, 300, &v), 0);
    EXPECT_LT(v, 0.0);
}

TEST_F(Properties, ATemperatureRateNeedsAPositiveHeatCapacity) {
    Falling(1);
    int s[2] = {1, 0};
    double T = 70, q = 50, mass = 2, cp = 0, rate = -1;
    EXPECT_EQ(thtempderiv_(&T, &q, &mass, s, &cp, &rate), 0);
    EXPECT_DOUBLE_EQ(cp, 250.0);
    EXPECT_DOUBLE_EQ(rate, 50 / 500.0);
    // A specific heat clamped to zero: no rate and a fatal status.
    T = 130;
    EXPECT_EQ(thtempderiv_(&T, &q, &mass, s, &cp, &rate), 2);
    EXPECT_EQ(cp, 0.0);
    EXPECT_EQ(rate, 0.0);
    EXPECT_EQ(Err(),
              "\nSolid specific heat (-50.000000 J/kg/K at T = 130.000000 degC) should be greater than zero"
              "\nHeat capacity (0.000000 J/K at T = 130.000000 degC) of thermal material with solid type index 1 must "
              "be greater than zero.\n");
    mass = 0;
    T = 70;
    EXPECT_EQ(thtempderiv_(&T, &q, &mass, s, &cp, &rate), 2);
    EXPECT_EQ(rate, 0.0);
    Err();
    // Diffusivity likewise.
    int region = 0, one = 1;
    double alpha = -1;
    T = 70;
    EXPECT_EQ(thalpha2ti_(&region, &T, &one, &alpha), 0);
    EXPECT_DOUBLE_EQ(alpha, 10 / (500.0 * 250.0));
    T = 130;
    EXPECT_EQ(thalpha2ti_(&region, &T, &one, &alpha), 2);
    EXPECT_EQ(alpha, 0.0);
    Err();
    EXPECT_EQ(Run([&] { salpha2ti_(&T, &one); }), kGuardStopped);
    EXPECT_NE(Err().find("\nFatal error in salpha2ti_ at 130.000000 degC for solid index 1!\n"), std::string::npos);
}

// Between accepted points a capacity that is not positive fails nothing: the rate and the
// diffusivities stay finite, a check reports the discontinuity (also where the clamp has
// nothing to report, its zero branch held with the value still negative), and the run
// stops only at the accepted point.
TEST_F(Properties, BetweenAcceptedPointsANonPositiveCapacityIsOnlyReported) {
    struct Case {
        const char* name;
        double acceptedAt;  // sets the branches of the clamp
        double T;
        double mass;
        double rate;  // expected dT/dt for q = 50
        double alpha;  // expected diffusivities
        int status;    // of thtempderiv_ and thalpha2ti_
    };
    const Case cases[] = {
        // Branches on the value: a negative specific heat passes, and so does its rate.
        {"negative specific heat", 70, 130, 2, 50 / (-50.0 * 2), 10 / (-100.0 * -50.0), 0},
        // Branches on zero: the capacity is zero, the rate and diffusivity 0 in place of infinities.
        {"clamped specific heat", 130, 130, 2, 0, 0, 1},
        // No mass: no rate, the diffusivity is unaffected.
        {"zero mass", 70, 70, 0, 0, 10 / (500.0 * 250.0), 0},
    };
    for (const Case& c : cases) {
        for (int flag : {kEvalOrdinary, kEvalCheck}) {
            SCOPED_TRACE(std::string(c.name) + (flag == kEvalCheck ? " (check)" : " (ordinary)"));
            ThermalTest::TearDown();
            ThermalTest::SetUp();
            Falling(1);
            int s[2] = {1, 0}, region = 0, one = 1;
            double T = c.acceptedAt, q = 50, mass = c.mass, cp = -1, rate = -1, alpha = -1;
            thtempderiv_(&T, &q, &mass, s, &cp, &rate);
            thalpha2ti_(&region, &T, &one, &alpha);
            Err();
            T = c.T;
            Flag(flag);
            EXPECT_EQ(thtempderiv_(&T, &q, &mass, s, &cp, &rate), c.status);
            EXPECT_NEAR(rate, c.rate, 1e-12 * std::fabs(c.rate));
            EXPECT_EQ(thalpha2ti_(&region, &T, &one, &alpha), c.status);
            EXPECT_NEAR(alpha, c.alpha, 1e-12 * c.alpha);
            double solidAlpha = -1;
            EXPECT_EQ(Run([&] { solidAlpha = salpha2ti_(&T, &one); }), 0);
            EXPECT_NEAR(solidAlpha, c.alpha, 1e-12 * c.alpha);
            const std::string err = Err();
            EXPECT_EQ(err.find("must be greater than zero"), std::string::npos) << err;
            EXPECT_EQ(Status(), flag == kEvalCheck ? kDiscHard : flag);
            // The accepted point that follows refuses it.
            Flag(kEvalAccepted);
            EXPECT_EQ(thtempderiv_(&T, &q, &mass, s, &cp, &rate), 2);
            EXPECT_EQ(rate, 0.0);
            EXPECT_NE(Err().find("\nHeat capacity (0.000000 J/K at T = "), std::string::npos);
        }
    }
}

TEST_F(Properties, SolidOnlyEntriesWarnForPhaseChangeMaterialsAndStopOnFailures) {
    PhaseChange(20, 30, 25, 15, 28, 22);
    int one = 1;
    double T = 40;
    FirstCall(1);
    EXPECT_EQ(srhoti_(&T, &one), 900.0);
    EXPECT_EQ(Err(),
              "\nsrhoti_ is used whereas material is PCM (Phase Change Material).\n"
              "\nOnly solid properties will be considered.\n"
              "\nProper handling of phase change requires using thrhoti_.\n"
              "\nWarning in srhoti_ at 40.000000 degC for solid index 1!\n");
    EXPECT_NEAR(salpha2ti_(&T, &one), 0.4 / (900 * 2080.0), 1e-15);
    EXPECT_EQ(Err(),
              "\nsalpha2ti_ is used whereas material is PCM (Phase Change Material).\n"
              "\nOnly solid properties will be considered.\n"
              "\nProper handling of phase change requires using thalpha2ti_.\n"
              "\nWarning in salpha2ti_ at 40.000000 degC for solid index 1!\n");
    FirstCall(0);
    EXPECT_EQ(scpti_(&T, &one), 2080.0);
    EXPECT_EQ(slamti_(&T, &one), 0.4);
    EXPECT_EQ(Err(), "");

    // An expression that cannot be evaluated stops the run.
    ASSERT_EQ(Strings(2, "sqrt(T)", "1", "1", -50, 100), 0);
    int two = 2;
    T = -4;
    EXPECT_EQ(Run([&] { srhoti_(&T, &two); }), kGuardStopped);
    EXPECT_EQ(s->exitCode, 1);
    const std::string err = Err();
    EXPECT_NE(err.find("\nFatal error in srhoti_ at -4.000000 degC for solid index 2!\n"), std::string::npos) << err;
    // The region-aware entries hand the failure on.
    int region = 0;
    double v = 0;
    EXPECT_EQ(thrhoti_(&region, &T, &two, &v), 2);
}

TEST_F(Properties, MassAndEnergyAreKeptPerMaterial) {
    ASSERT_EQ(Constant(1, 1000, 900, 10), 0);
    int one = 1;
    double m1 = 2, m2 = 0.5;
    EXPECT_EQ(thaddmass_(&m1, &one), 2.0);
    EXPECT_EQ(thaddmass_(&m2, &one), 2.5);
    EXPECT_EQ(thgetmass_(&one), 2.5);

    double added = 7;
    EXPECT_EQ(thaddenergy_(&added, &one), 2);
    EXPECT_EQ(Err(),
              "\nCannot add energy for thermal material with solid type index 1 because it has not been "
              "initialized.\n\nPlease use thinit_energy_ in the portless icon that defines this thermal material.\n");

    double e1 = 10, e2 = 20, output = -1, other = -1;
    thregisterenergy_(&e1, &one);
    thregisterenergy_(&e2, &one);
    EXPECT_EQ(thsumenergy_(&one), 30.0);
    FirstCall(1);
    EXPECT_EQ(thinit_energy_(&output, &one), 0);
    EXPECT_EQ(output, 30.0);
    EXPECT_EQ(thaddenergy_(&added, &one), 0);
    EXPECT_EQ(output, 37.0);
    // After the first call the output taken then stays, whatever is passed.
    FirstCall(0);
    e1 = 11;
    EXPECT_EQ(thinit_energy_(&other, &one), 0);
    EXPECT_EQ(output, 31.0);
    EXPECT_EQ(other, -1.0);
}

}  // namespace
