// Liquid properties and the melting and freezing set-up of phase-change materials: the
// checks and their lines, widened ranges, the region table and the least latent heat.
#include <algorithm>
#include <cmath>
#include <string>

#include "submodels/thermal/thermal_script.h"

namespace {

// Every refused melting/freezing set-up ends its error text with this line, so the tests expect
// the specific lines followed by kFailure.
const char* const kFailure =
    "\nError during melting/freezing initialization for thermal material with solid type index 1.\n";

// Each test starts with thermal material 1 holding solid properties valid from -50 to 100 degC,
// which are the bounds quoted by the solid-domain messages below; liquid and melting set-ups then
// refer to solid type index 1.
class PhaseChange : public ThermalTest {
protected:
    void SetUp() override {
        ThermalTest::SetUp();
        ASSERT_EQ(Strings(1, "900", "2000 + 2*T", "0.4", -50, 100), 0);
    }
    // The selector is the first spline entry: the tests show 2 giving a linear spline and 3 a
    // cubic one for a tabulated property. The default domain [0, 150] degC is the liquid domain
    // quoted in the messages. The return is 0 when accepted and 2 when refused.
    int Liquid(const char* rho = "800", const char* cp = "2500 + T", const char* lambda = "0.2", int selector = 2,
               double low = 0, double high = 150) {
        int spline[5] = {selector, 1, 1, 1, 1};
        double boundary[6] = {};
        double domain[2] = {low, high};
        int one = 1;
        return RegisterThLiquidProps_(rho, cp, lambda, spline, boundary, domain, &one);
    }
    // Each triple is (start as pure solid, end as pure liquid, temperature of the peak Cp), the
    // order the error messages name. The return is 0 when accepted and 2 when refused, and the
    // material then stays kThSolidOnly.
    int Set(double L, double ms, double ml, double mp, double fs, double fl, double fp) {
        double melting[3] = {ms, ml, mp};
        double freezing[3] = {fs, fl, fp};
        int one = 1;
        return RegisterThMeltingFreezing_(&L, melting, freezing, nullptr, &one);
    }
    // The least latent heats of the unwidened ranges, from the material's own properties in
    // the order of the set-up.
    std::pair<double, double> Least(double ms, double ml, double mp, double fs, double fl, double fp) {
        ThermalMaterial* m = Material(1);
        auto solid = [&](int p, double T) {
            double v = 0;
            thSolidProp(m, p, T, &v);
            return v;
        };
        auto liquid = [&](int p, double T) {
            double v = 0;
            thLiquidProp(m, p, T, &v);
            return v;
        };
        // low and high span the union of both ranges, so each latent heat also covers the stretch
        // the other range reaches beyond its own. With melting [20, 30] and freezing [15, 28], low
        // is 15 and high is 30, so the melting liquid term (liquid(3, 30) - liquid(3, 30))
        // vanishes.
        const double low = std::min(fs, ms), high = std::max(ml, fl);
        const double Lm = (mp - ms) * solid(1, ms) / 2 + (solid(3, ms) - solid(3, low)) +
                          (ml - mp) * liquid(1, ml) / 2 + (liquid(3, high) - liquid(3, ml));
        const double Lf = (fp - fs) * solid(1, fs) / 2 + (solid(3, fs) - solid(3, low)) +
                          (fl - fp) * liquid(1, fl) / 2 + (liquid(3, high) - liquid(3, fl));
        return {Lm, Lf};
    }
};

TEST_F(PhaseChange, LiquidPropertiesFromExpressionsAndTables) {
    // The table rises from 2500 at 0 to 2600 at 100, a slope of 1, the same as the default
    // expression 2500 + T.
    Write("cp.data", "0 2500\n100 2600\n");
    // A selector other than 2 or 3 gives tables no spline; expressions are still taken.
    EXPECT_EQ(Liquid("800", "cp.data", "0.2", 1), 2);
    EXPECT_EQ(Err(),
              "\nCannot create liquid properties for specific heat of thermal material with solid type index 1\n");
    // With expressions only, an unusable selector such as 7 is accepted.
    EXPECT_EQ(Liquid("800", "2500", "0.2", 7), 0);
    EXPECT_EQ(Err(), "");
    EXPECT_EQ(Liquid("800", "none.data"), 2);
    EXPECT_EQ(Err(),
              "\nImpossible to open file 'none.data'.\n"
              "\nInvalid file \"none.data\" for liquid specific heat of thermal material with solid type index 1\n");
    // A domain whose minimum equals its maximum is refused; the bounds must be strictly
    // increasing.
    EXPECT_EQ(Liquid("800", "2500", "0.2", 2, 50, 50), 2);
    EXPECT_EQ(Err(), "\nMinimal temperature should be lower than maximal temperature for liquid validity domain.\n");
    for (int selector : {2, 3}) {
        ASSERT_EQ(Liquid("800", "cp.data", "0.2", selector), 0) << selector;
        ThermalMaterial* m = Material(1);
        // Only the tabulated specific heat follows the selector. The enthalpy is a cubic spline in
        // both cases, and the material stays solid-only because no melting is set yet.
        EXPECT_EQ(m->liquidKinds[kThSpecificHeat], selector == 2 ? kThLinearSpline : kThCubicSpline);
        EXPECT_EQ(m->liquidKinds[kThDensity], kThExpression);
        EXPECT_EQ(m->liquidKinds[kThEnthalpy], kThCubicSpline);
        EXPECT_EQ(m->kind, kThSolidOnly);
        double h = 0;
        // At a knot of its grid the enthalpy is the integral of the specific heat from 0.
        EXPECT_EQ(thLiquidProp(m, kThEnthalpy, 40, &h), 0);
        // The integral of 2500 + T from 0 to 40 is 100000 + 800 = 100800, which is 40 * 2520.
        EXPECT_NEAR(h, 40 * 2520.0, 1e-8);
    }
    // Reading Err() consumes the text left by the last registration, so later checks start empty.
    Err();
}

TEST_F(PhaseChange, NeedsLiquidPropertiesFirst) {
    EXPECT_EQ(Set(2e5, 20, 30, 25, 15, 28, 22), 2);
    EXPECT_EQ(Err(), std::string("\nLiquid properties should be defined before setting melting/freezing!\n"
                                 "\nConsider using RegisterThLiquidProps_.\n") +
                         kFailure);
    EXPECT_EQ(Material(1)->kind, kThSolidOnly);
}

TEST_F(PhaseChange, ChecksOrderingLatentHeatAndDomains) {
    ASSERT_EQ(Liquid(), 0);
    struct Case {
        double L, ms, ml, mp, fs, fl, fp;
        std::string lines;
    };
    // One refused call reports every failed check at once: melting before freezing, then the
    // latent heat. The domain case checks minima against the solid domain and maxima against the
    // liquid domain.
    const Case cases[] = {
        {-1, 30, 20, 40, 28, 15, 10,
         "\nMelting: minimal temperature (pure solid) (30.000000 degC) should be lower than maximal temperature (pure "
         "liquid) (20.000000 degC)!\n"
         "\nMelting: temperature for max Cp (40.000000 degC) should be lower than maximal temperature (pure liquid) "
         "(20.000000 degC)!\n"
         "\nFreezing: minimal temperature (pure solid) (28.000000 degC) should be lower than maximal temperature "
         "(pure liquid) (15.000000 degC)!\n"
         "\nFreezing: temperature for max Cp (10.000000 degC) should be higher than minimal temperature (pure solid) "
         "(28.000000 degC)!\n"
         "\nA positive latent heat should be provided!\n"},
        {1e5, 20, 30, 10, 15, 28, 22,
         "\nMelting: temperature for max Cp (10.000000 degC) should be higher than minimal temperature (pure solid) "
         "(20.000000 degC)!\n"},
        {1e5, -60, 160, 0, -70, 170, 0,
         "\nMinimal temperature for melting should be in temperature validity domain for solid (-50.000000 .. "
         "100.000000 degC)!\n"
         "\nMaximal temperature for melting should be in temperature validity domain for liquid (0.000000 .. "
         "150.000000 degC)!\n"
         "\nMinimal temperature for freezing should be in temperature validity domain for solid (-50.000000 .. "
         "100.000000 degC)!\n"
         "\nMaximal temperature for freezing should be in temperature validity domain for liquid (0.000000 .. "
         "150.000000 degC)!\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Set(c.L, c.ms, c.ml, c.mp, c.fs, c.fl, c.fp), 2);
        EXPECT_EQ(Err(), c.lines + kFailure);
        EXPECT_EQ(Material(1)->kind, kThSolidOnly);
    }
    // A latent heat of 0 passes the sign test and fails the consistency test.
    EXPECT_EQ(Set(0, 20, 30, 25, 15, 28, 22), 2);
    const std::string err = Err();
    // The required bound is a computed number, so only the start and the end of the message are
    // compared.
    EXPECT_EQ(err.rfind("\nGiven latent heat (0.000000 J/kg) is inconsistent with melting/freezing setting. It should "
                        "be higher than ",
                        0),
              0u)
        << err;
    EXPECT_NE(err.find(" J/kg to ensure a positive specific heat.\n"), std::string::npos);
    EXPECT_EQ(err.substr(err.size() - std::string(kFailure).size()), kFailure);
}

TEST_F(PhaseChange, TheLeastLatentHeatPassesWithAZeroPeak) {
    ASSERT_EQ(Liquid(), 0);
    // For this set-up Lm exceeds Lf, so max(Lm, Lf) is Lm.
    const auto [Lm, Lf] = Least(20, 30, 25, 15, 28, 22);
    ASSERT_GT(Lm, Lf);
    EXPECT_EQ(Set(std::max(Lm, Lf), 20, 30, 25, 15, 28, 22), 0);
    EXPECT_EQ(Err(), "");
    ThermalMaterial* m = Material(1);
    EXPECT_EQ(m->kind, kThPhaseChangeMaterial);
    // At exactly the least latent heat, entry 2 of the specific-heat transition values is zero
    // while entry 7 stays positive.
    EXPECT_EQ(m->transitionValues[kThSpecificHeat][2], 0.0);
    EXPECT_GT(m->transitionValues[kThSpecificHeat][7], 0.0);
    // Just below, the same set-up is refused.
    EXPECT_EQ(Set(std::nextafter(Lm, 0.0), 20, 30, 25, 15, 28, 22), 2);
    Err();
}

TEST_F(PhaseChange, NarrowRangesAreWidened) {
    ASSERT_EQ(Liquid(), 0);
    struct Case {
        double ms, ml, mp;
        double start, end, peak;
    };
    const Case cases[] = {
        {20, 20, 20, 20 - 5e-5, 20 + 5e-5, 20},  // a point becomes 1e-4 around it
        {20, 20.00006, 20, 20.00003 - 5e-5, 20.00003 + 5e-5, 20.00003},
        {20, 30, 20.00009, 20, 30, 20 + 5e-5},  // a peak near an end moves inside
        {20, 30, 29.99995, 20, 30, 30 - 5e-5},
        {20, 30, 24, 20, 30, 24},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Set(2e5, c.ms, c.ml, c.mp, 15, 28, 22), 0) << c.ml << " " << c.mp;
        const ThermalMaterial* m = Material(1);
        EXPECT_DOUBLE_EQ(m->melting[0], c.start);
        EXPECT_DOUBLE_EQ(m->melting[1], c.end);
        EXPECT_DOUBLE_EQ(m->melting[2], c.peak);
        // Widening the melting range leaves the freezing range as given.
        EXPECT_EQ(m->freezing[0], 15.0);
    }
    EXPECT_EQ(Err(), "");
}

TEST_F(PhaseChange, RegionTablesOfTheFourArrangements) {
    ASSERT_EQ(Liquid(), 0);
    struct Case {
        double fs, fl;
        double B0, B1, B2, B7, B8, B9;
        int R[10];
    };
    // Melting is [20, 30] throughout.
    const Case cases[] = {
        {15, 28, 15, 15, 20, 28, 30, 30, {4, 0, 2, 4, 1, 0, 5, 3, 1, 5}},
        {22, 32, 20, 20, 22, 30, 32, 32, {2, 0, 3, 0, 5, 4, 1, 2, 1, 3}},
        // Coinciding ranges: leaving either range goes straight to the solid or the liquid.
        {20, 30, 20, 20, 20, 30, 30, 30, {2, 0, 3, 0, 1, 0, 1, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        // The freezing peak is put at the middle of the freezing range in every case.
        ASSERT_EQ(Set(2e5, 20, 30, 25, c.fs, c.fl, (c.fs + c.fl) / 2), 0);
        const ThermalMaterial* m = Material(1);
        // Bounds 3 to 6 are the melting and freezing ranges. Bounds 0 and 1 hold the lower of the
        // two starts and bound 2 the higher one; bound 7 holds the lower of the two ends and
        // bounds 8 and 9 the higher. For freezing [15, 28] this gives 15, 15, 20 and 28, 30, 30.
        const double* B = m->regionBounds;
        EXPECT_EQ(B[0], c.B0);
        EXPECT_EQ(B[1], c.B1);
        EXPECT_EQ(B[2], c.B2);
        EXPECT_EQ(B[3], 20.0);
        EXPECT_EQ(B[4], 30.0);
        EXPECT_EQ(B[5], c.fs);
        EXPECT_EQ(B[6], c.fl);
        EXPECT_EQ(B[7], c.B7);
        EXPECT_EQ(B[8], c.B8);
        EXPECT_EQ(B[9], c.B9);
        // The ten region targets are compared whole against the expected table for each
        // arrangement.
        EXPECT_EQ(std::vector<int>(m->regionTargets, m->regionTargets + 10), std::vector<int>(c.R, c.R + 10))
            << c.fs << " " << c.fl;
    }
    EXPECT_EQ(Err(), "");
}

}  // namespace
