// THGCV2 and THGCV0: the checks of their initialisation (a table of cases, each printing its
// lines in order with one ending), the conversions and geometry, the imposed coefficient and
// the user Nusselt expressions, and the moist-air warning of THGCV2 under scripted flags.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/util/numeric_utils.h"
#include "submodels/thermal/convection_correlations.h"
#include "submodels/thermal/moist_air.h"
#include "submodels/thermal/thermal.h"
#include "support/submodel_script.h"

namespace {

// Used to check that initialisation turns the inclination from degrees into radians in place: 30
// degrees is expected back in rp[2] as 30 * (kPi / 180).
constexpr double kPi = 3.141592653589793;

// One instance of either type, parameters as entered (THGCV2 positions; THGCV0 inserts the
// fluid temperature at 7 and swaps velocity and coefficient).
struct Gcv {
    // Selects both the THGCV0 calls and the THGCV0 parameter layout used by P.
    bool zero = false;  // THGCV0
    // There are 21 slots because THGCV0 has one more parameter, the fluid temperature, than the 20
    // of THGCV2.
    double rp[21] = {};
    // ip[0] is the calculation type and ip[1] the fluid-properties choice, matching the init
    // messages that check the ranges [1..4] and [1..2].
    int ip[2] = {1, 2};
    // These hold the four Nusselt expressions, empty by default; tp is pointed into them only in
    // Init.
    std::vector<std::string> texts = std::vector<std::string>(4);
    char* tp[4] = {};
    // The -7 sentinel shows which slots initialisation writes, for example is[4], which init sets
    // to 0.
    double rs[5] = {-7, -7, -7, -7, -7};
    int is[5] = {-7, -7, -7, -7, -7};
    // The outputs also start at -7, so a test can see what Calc leaves untouched: type 3 never
    // writes Re, Pr or Gr.
    double dh1 = -7, Re = -7, Pr = -7, Gr = -7, NuFree = -7, NuForced = -7, hconv = -7;
    // For THGCV0, gas is only the expected fluid temperature, because its Calc takes no gas
    // argument.
    double wall = 20, gas = 40;

    // THGCV0 positions: 0 to 5 are as in THGCV2, 6 is the fluid temperature, THGCV2 6 to 12 shift
    // to 7 to 13, velocity (14) stays at 14, the coefficient (13) moves to 15, and 15 to 19 shift
    // to 16 to 20.
    explicit Gcv(bool thgcv0, double fluidTemperature = 40) : zero(thgcv0) {
        // Defaults in THGCV2 order, with positions as the cases name them: 0 area mm², 2 theta, 3
        // width, 4 length, 7 humidity, 8 density, 13 coefficient, 14 velocity, 15 and 16 Ra
        // transitions, 17 and 18 Re transitions, 19 gain.
        const double v2[20] = {1e4, 100, 90, 100, 200, 10, 1.01325, 50, 1.2, 1005, 0.018, 0.026, 0.0034, 10, 1,
                               1e8, 1e10, 2e3, 1e4, 1};
        if (!zero) {
            for (int i = 0; i < 20; ++i) rp[i] = v2[i];
        } else {
            for (int i = 0; i < 6; ++i) rp[i] = v2[i];
            rp[6] = fluidTemperature;
            for (int i = 6; i < 13; ++i) rp[i + 1] = v2[i];
            rp[14] = v2[14];
            rp[15] = v2[13];
            for (int i = 15; i < 20; ++i) rp[i + 1] = v2[i];
            // Keeps dh1 expectations, which use g.gas, consistent with the THGCV0 fluid
            // temperature.
            gas = fluidTemperature;
        }
    }
    // Position of a THGCV2 parameter (0-based) in this type.
    double& P(int k) {
        // THGCV2 uses its own positions unchanged.
        if (!zero) return rp[k];
        if (k < 6) return rp[k];
        if (k == 13) return rp[15];
        if (k == 14) return rp[14];
        // Every other position shifts by one, so P(6) reaches the pressure at rp[7]; the fluid
        // temperature rp[6] is set only by the constructor.
        return rp[k + 1];
    }
    // The pointers are taken just before the call because assigning texts can reallocate the
    // strings' buffers.
    void Init(int* inst) {
        for (int k = 0; k < 4; ++k) tp[k] = texts[k].data();
        if (zero)
            thgcv0_init(inst, rp, ip, tp, rs, is);
        else
            thgcv2_init(inst, rp, ip, tp, rs, is);
    }
    // THGCV0 omits the fluid temperature argument, since it reads rp[6] instead.
    void Calc(int* inst) {
        if (zero)
            thgcv0_calc(inst, &dh1, &wall, &Re, &Pr, &Gr, &NuFree, &NuForced, &hconv, rp, ip, tp, rs, is);
        else
            thgcv2_calc(inst, &dh1, &wall, &gas, &Re, &Pr, &Gr, &NuFree, &NuForced, &hconv, rp, ip, tp, rs, is);
    }
};

// SetUp builds a fresh scripted system before each test, and Init, Accepted and Step return the
// messages and stop state of one call.
class GasConvection : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
};

// This ending follows the case-specific lines of every fatal initialisation.
const char kFatal2[] = "\nFatal error in THGCV2 instance 1.\nTerminating the program.\n";
const char kFatal0[] = "\nFatal error in THGCV0 instance 1.\nTerminating the program.\n";

TEST_F(GasConvection, InitialisationCases) {
    struct Case {
        const char* what;
        bool zero;
        int type, fluid;
        // Positions are in THGCV2 numbering; P remaps them for THGCV0.
        int position;  // THGCV2 position changed (-1 none)
        double value;
        double fluidTemperature;
        bool fatal;
        std::string err;
    };
    // Some checks depend on the type: theta 190 is fatal for type 1 but accepted for type 2, and
    // the area is checked only for type 3. The fluid-temperature bound prints as -273.1, yet
    // -273.12 passes and -273.145 warns.
    const std::vector<Case> cases = {
        {"defaults", false, 1, 2, -1, 0, 40, false, ""},
        {"theta 190", false, 1, 2, 2, 190, 40, true,
         "\nError in THGCV2 instance 1: parameter theta (190.000000 degree) should be between 0 and 180 degrees.\n"
         "inclination angle with respect to horizontal (fluid is above port 1 if angle = 0) [degree] (value = "
         "1.900000e+02) is not in range [0 .. 180]\n" +
             std::string(kFatal2)},
        {"theta 190, cylinder", false, 2, 2, 2, 190, 40, false, ""},
        {"velocity out of range", false, 1, 2, 14, -1, 40, false,
         "velocity of the fluid [m/s] (value = -1.000000e+00) is not in range [0 .. 1e+09]\n\nWarning in THGCV2 "
         "instance 1.\n"},
        {"THGCV0 velocity out of range", true, 2, 2, 14, -1, 40, false,
         "velocity of the fluid [m/s] (value = -1.000000e+00) is not in range [0 .. 1e+09]\n\nWarning in THGCV0 "
         "instance 1.\n"},
        {"THGCV0 fluid at -273.12", true, 1, 2, -1, 0, -273.12, false, ""},
        {"THGCV0 fluid at -273.145", true, 1, 2, -1, 0, -273.145, false,
         "temperature of the fluid [degC] (value = -2.731450e+02) is not in range [-273.1 .. 1e+05]\n\nWarning in "
         "THGCV0 instance 1.\n"},
        {"calculation type 5", false, 5, 2, -1, 0, 40, true,
         "\ncalculation type must be in range [1..4].\n" + std::string(kFatal2)},
        {"fluid properties 3", true, 3, 3, -1, 0, 40, true,
         "\nfluid properties must be in range [1..2].\n" + std::string(kFatal0)},
        {"width 0", false, 1, 2, 3, 0, 40, true,
         "width [mm] (value = 0.000000e+00) is not in range ]0 .. 1e+09]\n" + std::string(kFatal2)},
        {"length 1e9", false, 2, 2, 4, 1e9, 40, true,
         "length [mm] (value = 1.000000e+09) is not in range ]0 .. 1e+09]\n" + std::string(kFatal2)},
        {"imposed coefficient out of range", false, 3, 2, 13, -5, 40, false,
         "imposed convective heat exchange coefficient [W/m**2/degC] (value = -5.000000e+00) is not in range [0 .. "
         "1e+09]\n\nWarning in THGCV2 instance 1.\n"},
        {"THGCV0 coefficient out of range", true, 3, 2, 13, -5, 40, false,
         "convective heat exchange coefficient [W/m**2/degC] (value = -5.000000e+00) is not in range [0 .. "
         "1e+09]\n\nWarning in THGCV0 instance 1.\n"},
        {"area out of range, type 3 only", false, 3, 2, 0, 1e13, 40, false,
         "convective heat exchange area [mm**2] (value = 1.000000e+13) is not in range [0.0001 .. 1e+12]\n\nWarning "
         "in THGCV2 instance 1.\n"},
        {"humidity out of range", false, 1, 1, 7, 120, 40, false,
         "moist air relative humidity (%) [null] (value = 1.200000e+02) is not in range [0 .. 100]\n\nWarning in "
         "THGCV2 instance 1.\n"},
        {"negative density", false, 1, 2, 8, -1, 40, false,
         "density of the fluid [kg/m**3] (value = -1.000000e+00) is not in range [0 .. 1e+09]\n\nWarning in THGCV2 "
         "instance 1.\n"},
        {"gain", false, 2, 2, 19, -1, 40, false,
         "gain on heat exchange [null] (value = -1.000000e+00) is not in range [0 .. 1e+30]\n\nWarning in THGCV2 "
         "instance 1.\n"},
        {"transition bounds", false, 4, 2, 15, 1e11, 40, true,
         "\nError in THGCV2 instance 1: parameter RaTrans1 (100000000000.000000) should be inferior to parameter "
         "RaTrans2 (10000000000.000000).\n" +
             std::string(kFatal2)},
        {"THGCV0 vapour pressure above p", true, 1, 1, 6, 0.01, 50, true,
         "\nInconsistent moist air definition: at temperature = 50.000 degC, relative humidity = 50.000 %, water "
         "vapour partial pressure is superior to the supplied moist air pressure (0.010 barA).\n" +
             std::string(kFatal0)},
    };
    // A fresh Gcv per case keeps earlier changes and outputs from leaking between cases.
    for (const Case& c : cases) {
        Gcv g(c.zero, c.fluidTemperature);
        g.ip[0] = c.type;
        g.ip[1] = c.fluid;
        // Only one parameter is changed per case, so each message can be attributed to it.
        if (c.position >= 0) g.P(c.position) = c.value;
        ScriptResult r = Init([&] { g.Init(&inst); });
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.Fatal(), c.fatal) << c.what;
        EXPECT_EQ(r.Stopped(), c.fatal) << c.what;
        VexcallAtEnd(0);
    }
}

// Conversions in place and the geometry of each type; horizontal plates use A/P.
TEST_F(GasConvection, ConversionsAndGeometry) {
    // 0 and 180 degrees are the horizontal cases; 90 and 30 are not.
    for (double theta : {0.0, 180.0, 90.0, 30.0}) {
        Gcv g(false);
        g.P(2) = theta;
        ASSERT_FALSE(Init([&] { g.Init(&inst); }).Stopped());
        // Width 0.1 m and length 0.2 m give A = 0.02 m² and perimeter 0.6 m, so lh = 0.02 / 0.6 ≈
        // 0.0333 m.
        const double A = 0.1 * 0.2, lh = A / (2 * 0.1 + 2 * 0.2);
        EXPECT_EQ(g.rs[0], A);
        EXPECT_EQ(g.rs[3], lh / 0.2);
        // The characteristic length is A/P for horizontal plates and the 0.2 m length otherwise.
        EXPECT_EQ(g.rs[1], theta == 0 || theta == 180 ? lh : 0.2) << theta;
        EXPECT_EQ(g.rp[2], theta * (kPi / 180));
        // Pressure goes from bar to Pa, rp[10] is scaled by 0.001 and the area goes from mm² to
        // m², all in place.
        EXPECT_EQ(g.rp[6], 1.01325e5);
        EXPECT_EQ(g.rp[10], 0.018 * 0.001);
        EXPECT_EQ(g.rp[0], 1e4 * 1e-6);
        EXPECT_EQ(g.is[4], 0);
    }
    // The cylinder (type 2) expects rs[1] = 0.02 m and an area of length × 2π × 0.01 m.
    Gcv c(false);
    c.ip[0] = 2;
    ASSERT_FALSE(Init([&] { c.Init(&inst); }).Stopped());
    EXPECT_EQ(c.rs[1], 0.02);
    EXPECT_EQ(c.rs[0], 0.2 * 6.283185307179586 * 0.01);
    // THGCV0 type 3 keeps the area in m² and a characteristic length of 0.1 m.
    Gcv d(true);
    d.ip[0] = 3;
    ASSERT_FALSE(Init([&] { d.Init(&inst); }).Stopped());
    EXPECT_EQ(d.rs[0], 1e4 * 1e-6);
    EXPECT_EQ(d.rs[1], 0.1);
    EXPECT_EQ(d.rp[6], 40.0);  // the fluid temperature is not converted
}

// Type 3 writes the coefficient, both Nusselt numbers and dh1 only, without the gain;
// equal temperatures give Gr = 0 and dh1 = 0.
TEST_F(GasConvection, ImposedCoefficientAndEqualTemperatures) {
    for (bool zero : {false, true}) {
        Gcv g(zero);
        g.ip[0] = 3;
        // The gain of 5 is set, yet hconv stays at the imposed 10, which shows type 3 ignores it.
        g.P(19) = 5;
        ASSERT_FALSE(Init([&] { g.Init(&inst); }).Stopped());
        ASSERT_FALSE(Accepted(0.1, [&] { g.Calc(&inst); }).Stopped());
        EXPECT_EQ(g.hconv, 10.0);
        EXPECT_EQ(g.NuFree, 0.0);
        EXPECT_EQ(g.NuForced, 0.0);
        // 10 W/m²/degC × 0.01 m² × (40 - 20) degC gives dh1 = 2.
        EXPECT_EQ(g.dh1, 10.0 * 1e-2 * (g.gas - 20.0));
        EXPECT_EQ(g.Re, -7.0);
        EXPECT_EQ(g.Pr, -7.0);
        EXPECT_EQ(g.Gr, -7.0);
    }
    // With equal temperatures the free part vanishes, for both moist air (1) and plain properties
    // (2).
    for (int fluid : {1, 2}) {
        Gcv g(false);
        g.ip[1] = fluid;
        g.gas = g.wall;
        ASSERT_FALSE(Init([&] { g.Init(&inst); }).Stopped());
        ASSERT_FALSE(Accepted(0.1, [&] { g.Calc(&inst); }).Stopped());
        EXPECT_EQ(g.Gr, 0.0);
        EXPECT_EQ(g.dh1, 0.0);
        EXPECT_GT(g.hconv, 0.0);  // forced convection remains
    }
}

// Type 4: the four expressions over their variables, blended by the transitions, properties
// of moist air at the fluid temperature and "mus" at the wall; a bad expression is fatal
// after all four are tried.
TEST_F(GasConvection, UserNusseltExpressions) {
    Gcv g(false);
    g.ip[0] = 4;
    g.ip[1] = 1;
    // Free laminar, free turbulent, forced laminar and forced turbulent, in that order. Terms
    // multiplied by 0 only show that the names cdim, theta, tWall, tFluid and mus are accepted.
    g.texts = {"0.5*Gr^0.25*Pr^0.25+cdim*0+theta*0", "0.1*(Gr*Pr)^(1/3)+tWall*0+tFluid*0", "0.6*Re^0.5*Pr^(1/3)",
               "0.03*Re^0.8*Pr^(1/3)*(mu/mus)^0.14+cdim*0"};
    // Ra blends between 1e3 and 1e6, and Re between 10 and 100, at 0.5 m/s.
    g.P(15) = 1e3;
    g.P(16) = 1e6;
    g.P(17) = 10;
    g.P(18) = 100;
    g.P(14) = 0.5;
    ASSERT_EQ(Init([&] { g.Init(&inst); }).err, "");
    ASSERT_FALSE(Accepted(0.1, [&] { g.Calc(&inst); }).Stopped());
    // The reference properties are recomputed with the moist-air routines at 1.01325e5 Pa and 50 %
    // relative humidity.
    double p = 1.01325e5, RH = 50, tk = g.gas + 273.15, w = 0, h = 0, rho = 0, beta = 0, cp = 0, mu = 0, lambda = 0,
           mus = 0, unused = 0;
    int flag = 0;
    ASSERT_FALSE(Accepted(0.2, [&] {
                     thairfromrh_(&p, &tk, &RH, &w, &h, &flag);
                     thairdensity_(&p, &w, &tk, &rho, &beta, &cp);
                     // mus is taken at the wall temperature and mu and lambda at the gas
                     // temperature, as the expressions expect.
                     thairtransport_(&p, &g.wall, &w, &mus, &unused);
                     thairtransport_(&p, &g.gas, &w, &mu, &lambda);
                 }).Stopped());
    // The expectation uses lc = 0.1 m and Re = velocity × lc × rho / mu.
    double lc = 0.1, Pr = cp * mu / lambda, Re = 0.5 * lc * rho / mu;
    // The 20 is the gas-minus-wall difference of 40 - 20 degC.
    const double Gr = thgravity() * beta * 20 * lc * lc * lc * rho * rho / (mu * mu);
    double Ra = Pr * Gr, lo1 = 1e3, hi1 = 1e6, lo2 = 10, hi2 = 100;
    double fl = 0.5 * std::pow(Gr, 0.25) * std::pow(Pr, 0.25), ft = 0.1 * std::pow(Gr * Pr, 1.0 / 3);
    double nl = 0.6 * std::pow(Re, 0.5) * std::pow(Pr, 1.0 / 3),
           nt = 0.03 * std::pow(Re, 0.8) * std::pow(Pr, 1.0 / 3) * std::pow(mu / mus, 0.14);
    const double free = TanhTransition(&fl, &ft, &Ra, &lo1, &hi1), forced = TanhTransition(&nl, &nt, &Re, &lo2, &hi2);
    EXPECT_NEAR(g.Pr / Pr, 1, 1e-13);
    EXPECT_NEAR(g.Re / Re, 1, 1e-13);
    EXPECT_NEAR(g.NuFree / free, 1, 1e-12);
    EXPECT_NEAR(g.NuForced / forced, 1, 1e-12);
    // Free and forced Nusselt numbers combine as the cube root of the sum of their cubes, times
    // lambda / lc.
    const double hconv = std::cbrt(free * free * free + forced * forced * forced) * lambda / lc;
    EXPECT_NEAR(g.hconv / hconv, 1, 1e-12);
    EXPECT_NEAR(g.dh1 / (hconv * 1e-2 * 20), 1, 1e-12);  // no gain for type 4

    // "1+" and "mu*" are invalid, so only the two turbulent messages appear, and both appear
    // before the fatal ending.
    Gcv bad(true);
    bad.ip[0] = 4;
    bad.texts = {"Gr", "1+", "Re", "mu*"};
    ScriptResult r = Init([&] { bad.Init(&inst); });
    EXPECT_TRUE(r.Fatal());
    EXPECT_TRUE(ContainsText(r.err, "Invalid expression for the free Nusselt number in turbulent flow\n"));
    EXPECT_TRUE(EndsWithText(r.err, "Invalid expression for the forced Nusselt number in turbulent flow\n" +
                                        std::string(kFatal0)));
    EXPECT_EQ(r.err.find("laminar"), std::string::npos);
}

// THGCV2 in air whose vapour pressure reaches the total pressure keeps running; the warning
// prints in the first output evaluation only, once per instance and run.
TEST_F(GasConvection, MoistAirWarningOncePerRunInOutputEvaluations) {
    // At 50 degC and 100 % humidity, the vapour pressure exceeds the 0.01 bar total.
    Gcv g(false);
    g.ip[1] = 1;
    g.P(6) = 0.01;
    g.P(7) = 100;
    g.gas = 50;
    ASSERT_EQ(Init([&] { g.Init(&inst); }).err, "");
    // An ordinary evaluation stays silent and leaves the once flag is[4] at 0.
    ScriptResult r = Step({kEvalOrdinary, 1.0, 0, 0}, [&] { g.Calc(&inst); });
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(r.Stopped());
    EXPECT_EQ(g.is[4], 0);
    // The first accepted evaluation prints the warning with its time, 2.5 s, and the run
    // continues.
    r = Step({kEvalAccepted, 2.5, 0, 1}, [&] { g.Calc(&inst); });
    EXPECT_FALSE(r.Stopped());
    EXPECT_EQ(r.err,
              "\nPort 2, inconsistent moist air definition at t = 2.500000 s: at temperature = 50.000 degC, relative "
              "humidity = 100.000 %, water vapour partial pressure is superior to the supplied moist air pressure "
              "(0.010 barA).\n\nWarning in THGCV2 instance 1.\n\nThis message will not be repeated\n");
    // The flag set above silences the same instance from then on.
    r = Step({kEvalAccepted, 3.0, 0, 1}, [&] { g.Calc(&inst); });
    EXPECT_EQ(r.err, "");
    // A new initialisation clears the flag.
    Gcv again(false);
    again.ip[1] = 1;
    again.P(6) = 0.01;
    again.P(7) = 100;
    again.gas = 50;
    ASSERT_EQ(Init([&] { again.Init(&inst); }).err, "");
    // The message returns because the new initialisation started is[4] at 0 again.
    r = Step({kEvalAccepted, 4.0, 0, 1}, [&] { again.Calc(&inst); });
    EXPECT_TRUE(ContainsText(r.err, "This message will not be repeated"));
}

}  // namespace
