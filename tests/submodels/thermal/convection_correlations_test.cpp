// Convection correlations, gravity and the view factor: the plate's angle errors and exact
// horizontal cases, the switches of the piecewise laws, the cavity's lower bound and
// critical tilt, and the view-factor table's life over runs.
#include "submodels/thermal/convection_correlations.h"

#include <cmath>
#include <string>
#include <vector>

#include "runtime/data/table_store.h"
#include "submodels/thermal/thermal_script.h"

namespace {

constexpr double kPi = 3.141592653589793;
const char kViewFactorTable[] = "$VEX/libth/data/viewFactor_radial_enclosure_M1D.data";

using Convection = ThermalTest;

double PlateFree(double theta, double Tfluid, double r, double Ra = 1e6, double Pr = 0.7) {
    double Twall = 20, Nu = -1;
    thplatefreenu_(&Pr, &Ra, &theta, &Tfluid, &Twall, &r, &Nu);
    return Nu;
}

TEST_F(Convection, PlateAnglesOutsideZeroToPiStopTheRun) {
    struct Case {
        double theta;
        const char* message;
    };
    const std::vector<Case> cases = {
        {-1e-12,
         "\nAn inclination angle inferior to 0 (beta = -0.000000 rad) is not allowed for the calculation of external "
         "free convection for a plate.\n"},
        {-0.5,
         "\nAn inclination angle inferior to 0 (beta = -0.500000 rad) is not allowed for the calculation of external "
         "free convection for a plate.\n"},
        {std::nextafter(kPi, 4.0),
         "\nAn inclination angle superior to PI (beta = 3.141593 rad) is not allowed for the calculation of external "
         "free convection for a plate.\n"},
        {4.0,
         "\nAn inclination angle superior to PI (beta = 4.000000 rad) is not allowed for the calculation of external "
         "free convection for a plate.\n"},
    };
    for (const Case& c : cases) {
        double Nu = -7;
        EXPECT_EQ(Run([&] { Nu = PlateFree(c.theta, 10, 1); }), -2) << c.theta;
        EXPECT_EQ(Nu, -7);
        EXPECT_EQ(Err(), c.message);
    }
    // The bounds themselves are inside.
    for (double theta : {0.0, kPi}) {
        EXPECT_EQ(Run([&] { PlateFree(theta, 10, 1); }), 0);
        EXPECT_EQ(Err(), "");
    }
}

// Horizontal plates take Ra itself; every inclined one takes r^3 Ra for its horizontal
// share. Which face the law belongs to follows the temperature order.
TEST_F(Convection, HorizontalPlatesIgnoreTheLengthRatio) {
    const double Ra = 1e6;
    const double upper = 0.54 * std::pow(Ra, 0.25), lower = 0.27 * std::pow(Ra, 0.25);
    EXPECT_EQ(PlateFree(0, 30, 2.0), lower);  // fluid hotter, above the wall
    EXPECT_EQ(PlateFree(0, 10, 2.0), upper);
    EXPECT_EQ(PlateFree(kPi, 30, 2.0), upper);
    EXPECT_EQ(PlateFree(kPi, 10, 2.0), lower);
    EXPECT_EQ(PlateFree(0, 10, 0.5), PlateFree(0, 10, 2.0));
    const double tilt = 1e-9;
    EXPECT_NE(PlateFree(tilt, 10, 0.5), PlateFree(tilt, 10, 2.0));
    EXPECT_NEAR(PlateFree(tilt, 10, 2.0), 0.54 * std::pow(8 * Ra, 0.25), 1e-6);
    EXPECT_NEAR(PlateFree(kPi - tilt, 30, 0.5), 0.54 * std::pow(Ra / 8, 0.25), 1e-6);
    // Vertical: Churchill and Chu for both orders.
    EXPECT_EQ(PlateFree(kPi / 2, 30, 2.0), PlateFree(kPi / 2, 10, 0.5));
    // The upper-face law switches on Ra, continuous to four digits at the switch.
    const double below = PlateFree(0, 10, 1, std::nextafter(4738381.34, 0.0));
    const double above = PlateFree(0, 10, 1, 4738381.34);
    EXPECT_DOUBLE_EQ(below, 0.54 * std::pow(std::nextafter(4738381.34, 0.0), 0.25));
    EXPECT_DOUBLE_EQ(above, 0.15 * std::cbrt(4738381.34));
    EXPECT_NEAR(below / above, 1.0, 1e-4);
    // Inclined laws meet the neighbouring ones at 30, 90 and 150 degrees.
    for (double edge : {kPi / 6, kPi / 2, 5 * kPi / 6})
        for (double Tfluid : {10.0, 30.0}) {
            const double at = PlateFree(edge, Tfluid, 0.7, 3e7);
            EXPECT_NEAR(PlateFree(std::nextafter(edge, 0.0), Tfluid, 0.7, 3e7) / at, 1.0, 1e-12) << edge;
            EXPECT_NEAR(PlateFree(std::nextafter(edge, 4.0), Tfluid, 0.7, 3e7) / at, 1.0, 1e-12) << edge;
        }
}

// The laws either side of a bound differ in their leading digits, so a few ulps tell them
// apart; exact equality would also compare the library's cube root with the compiler's
// folded one.
::testing::AssertionResult WithinUlps(double actual, double expected, int ulps = 4) {
    const double tolerance = ulps * (std::nextafter(std::fabs(expected), INFINITY) - std::fabs(expected));
    if (std::fabs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << ulps << " ulps of " << expected;
}

TEST_F(Convection, PiecewiseLawsSwitchStrictlyBelowTheirBounds) {
    double Pr = 0.8, Nu = 0;
    const double pr3 = std::cbrt(Pr);
    struct Band {
        double bound, below[2], at[2];
    };
    for (const Band& b : std::vector<Band>{{4, {0.989, 0.33}, {0.911, 0.385}},
                                           {40, {0.911, 0.385}, {0.683, 0.466}},
                                           {4000, {0.683, 0.466}, {0.193, 0.618}},
                                           {40000, {0.193, 0.618}, {0.027, 0.805}}}) {
        double Re = std::nextafter(b.bound, 0.0);
        EXPECT_TRUE(WithinUlps(thcylforcednu_(&Pr, &Re, &Nu), b.below[0] * std::pow(Re, b.below[1]) * pr3))
            << b.bound;
        Re = b.bound;
        EXPECT_TRUE(WithinUlps(thcylforcednu_(&Pr, &Re, &Nu), b.at[0] * std::pow(Re, b.at[1]) * pr3)) << b.bound;
        EXPECT_TRUE(WithinUlps(Nu, b.at[0] * std::pow(Re, b.at[1]) * pr3));
        // Neighbouring laws are far apart at the bound, so the tolerance cannot take one for the other.
        EXPECT_FALSE(WithinUlps(Nu, b.below[0] * std::pow(Re, b.below[1]) * pr3, 1 << 20)) << b.bound;
    }
    double Re = std::nextafter(15131.7, 0.0);
    thplateforcednu_(&Pr, &Re, &Nu);
    EXPECT_TRUE(WithinUlps(Nu, 0.664 * std::sqrt(Re) * pr3));
    const double laminar = Nu;
    Re = 15131.7;
    thplateforcednu_(&Pr, &Re, &Nu);
    EXPECT_TRUE(WithinUlps(Nu, 0.037 * std::pow(Re, 0.8) * pr3));
    EXPECT_FALSE(WithinUlps(Nu, 0.664 * std::sqrt(Re) * pr3, 1 << 20));
    EXPECT_NEAR(laminar / Nu, 1.0, 1e-4);
}

TEST_F(Convection, CavityNusseltIsAtLeastOneAndTiltsAreBounded) {
    // Below the onset of convection and at any tilt the cavity conducts.
    for (double A : {0.5, 1.0, 5.0, 11.0, 20.0})
        for (double tau : {0.0, 0.3, 1.0, kPi / 2, 2.5, kPi}) {
            double Pr = 0.7, Ra = 100, taucrit = thcriticaltilt_(&A);
            const double nu = thenclosurenu_(&Pr, &Ra, &tau, &taucrit, &A);
            EXPECT_EQ(nu, 1.0) << A << " " << tau;
        }
    for (double A : {0.0, 0.5, 1.6 / 1.614}) EXPECT_EQ(thcriticaltilt_(&A), 0.0) << A;
    for (double A : {20.0, 1e3}) EXPECT_EQ(thcriticaltilt_(&A), 1.2217304763960306) << A;
    double A = 5;
    EXPECT_NEAR(thcriticaltilt_(&A), 45.038 * std::pow(1.614 * 5 - 1.6, 0.138) * kPi / 180, 1e-15);
    // A horizontal cavity whose critical tilt is 0 is its horizontal value, not 0/0.
    double Pr = 0.7, Ra = 1e5, tau = 0, small = 0.8, taucrit = thcriticaltilt_(&small);
    ASSERT_EQ(taucrit, 0.0);
    const double horizontal = thenclosurenu_(&Pr, &Ra, &tau, &taucrit, &small);
    EXPECT_TRUE(std::isfinite(horizontal));
    const double x = 1 - 1708 / Ra;
    EXPECT_NEAR(horizontal, 1 + 1.44 * x * std::cbrt(Ra / 5830), 1e-12);
}

TEST_F(Convection, GravityVectorsFollowTheMagnitudeInModeOne) {
    EXPECT_EQ(thgravity(), 9.80665);
    double v3[3], v2[2];
    thgravityvector_(v3);
    EXPECT_EQ(std::vector<double>(v3, v3 + 3), (std::vector<double>{0, 0, -9.80665}));
    double g = 1.62;
    thsetgravity_(&g);
    thgravityvector_(v3);
    thgravityvector2d_(v2);
    EXPECT_EQ(std::vector<double>(v3, v3 + 3), (std::vector<double>{0, 0, -1.62}));
    EXPECT_EQ(std::vector<double>(v2, v2 + 2), (std::vector<double>{0, -1.62}));
    // Stored vectors count only in another mode; the magnitude is left alone by them.
    double s3[3] = {1, 2, 3}, s2[2] = {4, 5};
    thsetgravityvector_(s3);
    thsetgravityvector2d_(s2);
    thgravityvector_(v3);
    EXPECT_EQ(v3[2], -1.62);
    int mode = 0;
    thsetgravityvectormode_(&mode);
    thsetgravityvector2dmode_(&mode);
    thgravityvector_(v3);
    thgravityvector2d_(v2);
    EXPECT_EQ(std::vector<double>(v3, v3 + 3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(std::vector<double>(v2, v2 + 2), (std::vector<double>{4, 5}));
    EXPECT_EQ(thgravity(), 1.62);
    // Process-wide and never reset by a run's end: set back by hand.
    VexcallAtEnd(0);
    EXPECT_EQ(thgravity(), 1.62);
    mode = 1;
    thsetgravityvectormode_(&mode);
    thsetgravityvector2dmode_(&mode);
    g = 9.80665;
    thsetgravity_(&g);
}

TEST_F(Convection, ViewFactorTableIsReadOncePerRun) {
    // VEX names an empty folder: the registered tables stand in for the files.
    setenv("VEX", dir.path().c_str(), 1);
    double D1 = 0.5, D2 = 1, L = 1, F = -3;
    // No file and nothing registered: 2 and F untouched, whatever the reader said.
    EXPECT_EQ(thradialviewfactor_(&D1, &D2, &L, &F), 2);
    EXPECT_EQ(F, -3);
    Err();
    Out();
    auto reg = [&](double level) {
        const double axes[4] = {0, 1, 0, 4};
        const double values[4] = {level, level, level, level};
        const int sizes[2] = {2, 2};
        rtablend_register(kViewFactorTable, 2, sizes, axes, values, nullptr);
    };
    reg(0.25);
    EXPECT_EQ(thradialviewfactor_(&D1, &D2, &L, &F), 0);
    EXPECT_EQ(F, 0.25);
    // The object is kept: a table registered later in the same run changes nothing.
    reg(0.75);
    EXPECT_EQ(thradialviewfactor_(&D1, &D2, &L, &F), 0);
    EXPECT_EQ(F, 0.25);
    // The next run reads the table again.
    VexcallAtEnd(0);
    reg(1.5);
    EXPECT_EQ(thradialviewfactor_(&D1, &D2, &L, &F), 0);
    EXPECT_EQ(F, 1.0);
    VexcallAtEnd(0);
    reg(-0.5);
    EXPECT_EQ(thradialviewfactor_(&D1, &D2, &L, &F), 0);
    EXPECT_EQ(F, 0.0);
    EXPECT_EQ(Err(), "");
}

}  // namespace
