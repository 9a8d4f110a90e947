// The saturation pressure of water and the saturation curves: the closed law against
// psychrolib (node) and IAPWS-IF97 (python3-iapws), its derivative against sympy, the
// strinit curve and the inverse spline against the closed law, and the saturation
// temperature against psychrolib's dew point; the psychrometric functions against psychrolib
// and IAPWS humid air.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/system/vex_alloc.h"
#include "submodels/thermal/moist_air.h"
#include "submodels/thermal/thermal_script.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/strinit/strinit.h"

namespace {

// Each reference call writes and reads the same in.txt and out.txt in dir, overwriting the
// previous call's files.
class MoistAirSaturation : public ThermalTest {
protected:
    // Writes the lines, runs the command on them and reads one number a line back; false with
    // the reason when the reference is missing.
    bool Reference(const std::string& command, const std::vector<std::string>& lines, std::vector<double>* values,
                   std::string* why) {
        {
            // The block closes the stream so the file is complete before the command runs.
            std::ofstream in(dir / "in.txt");
            for (const std::string& l : lines) in << l << "\n";
        }
        // Each reference command takes the input path and then the output path as its last two
        // arguments.
        const std::string run = command + " " + (dir / "in.txt") + " " + (dir / "out.txt");
        if (std::system(run.c_str()) != 0) {
            *why = "the reference failed: " + run;
            return false;
        }
        std::ifstream out(dir / "out.txt");
        // Reads whitespace-separated numbers until a parse fails; line breaks carry no meaning,
        // only the count does.
        double v = 0;
        while (out >> v) values->push_back(v);
        // A count mismatch fails this expectation and also makes the caller treat the reference as
        // missing.
        EXPECT_EQ(values->size(), lines.size());
        return values->size() == lines.size();
    }
    // psychrolib through node; false with the reason when either is missing.
    bool Psychrolib(const std::vector<std::string>& lines, std::vector<double>* values, std::string* why) {
        // node_modules sits in build-refs next to the source tree.
        const std::string modules = std::string(VEX_TEST_SOURCE_DIR) + "/../build-refs/node_modules";
        if (std::system("node --version > /dev/null 2>&1") != 0) {
            *why = "node is not installed (scripts/setup.sh installs it): no psychrolib reference";
            return false;
        }
        if (!std::filesystem::exists(modules + "/psychrolib/psychrolib.js")) {
            *why = "psychrolib is not in build-refs/ (scripts/setup.sh installs it): no psychrolib reference";
            return false;
        }
        // NODE_PATH lets the script load psychrolib from that folder.
        return Reference(
            "NODE_PATH=" + modules + " node " + VEX_TEST_SOURCE_DIR + "/submodels/thermal/moist_air_reference.js",
            lines, values, why);
    }
    // Only checks that the module imports; the same script serves every module, and the first word
    // of each line selects what it computes.
    bool Python(const std::string& module, const std::vector<std::string>& lines, std::vector<double>* values,
                std::string* why) {
        if (std::system(("/usr/bin/python3 -c 'import " + module + "' > /dev/null 2>&1").c_str()) != 0) {
            *why = "python3-" + module + " is not installed: no " + module + " reference";
            return false;
        }
        return Reference(
            "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) + "/submodels/thermal/moist_air_reference.py", lines,
            values, why);
    }
    // %.17g, so the reference parses back exactly the double used here.
    static std::string Line(const char* name, double x) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.17g", name, x);
        return text;
    }
};

// Returns what thairpsat_ returns and discards the value it writes; the derivative test checks
// that the two are equal.
double Psat(double T) {
    double p = 0;
    return thairpsat_(&T, &p);
}

TEST_F(MoistAirSaturation, SaturationPressureAgainstPsychrolibAndIapws) {
    std::vector<double> celsius;
    // Whole degrees Celsius from 0 to 100: 101 points.
    for (int k = 0; k <= 100; ++k) celsius.push_back(k);
    celsius.front() = 0.01;  // the triple point: IAPWS-IF97 starts there
    std::vector<std::string> psat, iapws, dpsat;
    for (double c : celsius) {
        psat.push_back(Line("psat", c));
        // The IAPWS lines are in kelvin and the psychrolib lines in degC.
        iapws.push_back(Line("iapws", c + 273.15));
    }
    std::vector<double> slopes;
    // Kelvin temperatures, several outside the 0 to 100 degC range of the other checks.
    for (double T : {200.0, 253.15, 273.16, 300.0, 350.5, 373.15, 500.0, 647.0}) {
        double slope = 0, written = 0;
        // thairdpsatdt_ returns the pressure and writes the slope; the pressure must equal
        // thairpsat_'s return and its written value exactly.
        const double p = thairdpsatdt_(&T, &slope);
        EXPECT_EQ(p, thairpsat_(&T, &written));
        EXPECT_EQ(p, written);
        slopes.push_back(slope);
        dpsat.push_back(Line("dpsat", T));
    }
    std::string why;
    std::vector<double> theirs;
    bool skipped = false;
    if (Python("sympy", dpsat, &theirs, &why)) {
        for (std::size_t k = 0; k < slopes.size(); ++k) EXPECT_NEAR(slopes[k] / theirs[k], 1.0, 1e-12) << dpsat[k];
    } else {
        std::printf("%s\n", why.c_str());
        skipped = true;
    }
    // Largest relative deviation of Psat over the celsius points; reference[k] must belong to
    // celsius[k].
    auto worst = [&](const std::vector<double>& reference) {
        double w = 0;
        for (std::size_t k = 0; k < celsius.size(); ++k)
            w = std::max(w, std::fabs(Psat(celsius[k] + 273.15) / reference[k] - 1));
        return w;
    };
    // Reference appends to values, so the previous results are cleared first.
    theirs.clear();
    if (Python("iapws", iapws, &theirs, &why)) {
        const double w = worst(theirs);
        std::printf("saturation pressure against IAPWS-IF97, 0.01 to 100 degC: worst %.3g %%\n", 100 * w);
        // 0.002 is 0.2 %, the unit the line above prints.
        EXPECT_LE(w, 0.002);
    } else {
        std::printf("%s\n", why.c_str());
        skipped = true;
    }
    theirs.clear();
    if (Psychrolib(psat, &theirs, &why)) {
        const double w = worst(theirs);
        std::printf("saturation pressure against psychrolib, 0 to 100 degC: worst %.3g %%\n", 100 * w);
        EXPECT_LE(w, 0.002);
    } else {
        std::printf("%s\n", why.c_str());
        skipped = true;
    }
    // The skip is reported only after every available reference has been checked.
    if (skipped) GTEST_SKIP() << "a reference is missing (see above)";
}

TEST_F(MoistAirSaturation, CurvesFollowTheClosedLaw) {
    int curve = -1, inverse = -1;
    ASSERT_EQ(Run([&] { ThAirMakeSaturationCurves(&curve, &inverse); }), 0);
    ASSERT_GE(curve, 0);
    ASSERT_GE(inverse, 0);
    for (double T : {220.0, 253.15, 273.16, 293.15, 373.15, 450.0, 647.13}) {
        double value = 0;
        // streval returns 1 on success.
        ASSERT_EQ(streval(&curve, &T, &value), 1);
        EXPECT_NEAR(value / Psat(T), 1.0, 1e-13) << T;
    }
    // The inverse spline passes through its 100 points, 253.15 K to 647.13 K.
    const NdSpline* spline = FindNdSpline(inverse);
    ASSERT_NE(spline, nullptr);
    // points[0] is the number of knots along the pressure axis.
    ASSERT_EQ(spline->points[0], 100);
    EXPECT_NEAR(spline->values[99], 647.13, 1e-12);
    for (int i = 0; i < 100; i += 9) {
        // The step is (647.13 - 253.15) / 99, so i = 99 lands on 647.13; i steps by 9 through 0,
        // 9, ..., 99, 12 knots in all.
        const double T = 253.15 + 3.97959595959596 * i;
        double p = Psat(T), back = 0;
        // The knots are exactly Psat at those temperatures.
        EXPECT_EQ(spline->axes[0][i], p);
        ASSERT_EQ(spleval(&inverse, &p, &back), 1);
        EXPECT_NEAR(back, T, 1e-9 * T) << i;
    }
    // Linear beyond its ends: the slope of the end interval continues.
    double below = spline->axes[0][0] - 50, p0 = spline->axes[0][0], t0 = 0, tb = 0;
    spleval(&inverse, &below, &tb);
    spleval(&inverse, &p0, &t0);
    int direction = 1;
    double slope = 0;
    ASSERT_EQ(splevald(&inverse, &direction, &p0, &slope), 1);
    // Linear extension: T(p0 - 50) = T(p0) - 50 times the end slope.
    EXPECT_NEAR(tb, t0 - 50 * slope, 1e-9);
    EXPECT_EQ(Err(), "");
}

TEST_F(MoistAirSaturation, SaturationTemperatureInvertsThePressure) {
    int curve = -1, inverse = -1;
    ASSERT_EQ(Run([&] { ThAirMakeSaturationCurves(&curve, &inverse); }), 0);
    // Inside the inverse spline's range and beyond it on both sides.
    std::mt19937_64 random(19);
    // 230 lies below the spline's first knot at 253.15 and 680 above its last at 647.13, so both
    // extrapolated ends are covered.
    std::vector<double> temperatures = {230.0, 253.15, 273.16, 300.0, 373.15, 647.13, 680.0};
    for (int k = 0; k < 40; ++k) temperatures.push_back(std::uniform_real_distribution<double>(240, 660)(random));
    for (double T : temperatures) {
        double pv = Psat(T);
        // The tolerance is relative, 1e-12 of T, even outside the spline's range.
        EXPECT_NEAR(ThAirSaturationTemperature(&inverse, &pv), T, 1e-12 * T) << T;
    }
    // Dew points of psychrolib for vapour pressures of 0 to 100 degC.
    std::vector<std::string> lines;
    std::vector<double> ours;
    for (int k = 0; k <= 50; ++k) {
        // 273.15 to 373.15 K in 2 K steps: 51 points.
        const double T = 273.15 + 2.0 * k;
        // 97 % of saturation, so each pressure has a dew point below T.
        double pv = 0.97 * Psat(T);
        lines.push_back(Line("dew", pv));
        ours.push_back(ThAirSaturationTemperature(&inverse, &pv));
    }
    std::vector<double> theirs;
    std::string why;
    if (!Psychrolib(lines, &theirs, &why)) GTEST_SKIP() << why;
    double worst = 0;
    // Ours is in kelvin and psychrolib's in degC.
    for (std::size_t k = 0; k < ours.size(); ++k) worst = std::max(worst, std::fabs(ours[k] - 273.15 - theirs[k]));
    std::printf("saturation temperature against psychrolib's dew point: worst %.3g K\n", worst);
    EXPECT_LE(worst, 0.1);
}

// Every allocation of the set-up failing in turn: the run stops (or the set-up succeeds),
// and nothing leaks once the run has ended.
TEST_F(MoistAirSaturation, AllocationFailuresStopTheRunCleanly) {
    // n grows until the set-up gets through; the bound below stops an endless loop.
    for (long n = 0;; ++n) {
        int curve = -1, inverse = -1;
        VexFailAllocationAfter(n);
        const int result = Run([&] { ThAirMakeSaturationCurves(&curve, &inverse); });
        // -1 turns the injected failures off before the clean-up calls.
        VexFailAllocationAfter(-1);
        VexcallAtEnd(0);
        // Err and Out are read and their results discarded.
        Err();
        Out();
        if (result == 0) {
            // A set-up that succeeds must have needed more than two allocations to pass.
            EXPECT_GT(n, 2);
            break;
        }
        // Every failed set-up must end the run with -2.
        ASSERT_EQ(result, -2) << n;
        ASSERT_LT(n, 10000);
    }
}

// Psychrometrics over 0 to 60 degC, 10 to 100 % RH, 0.8 to 1.2 bar against psychrolib:
// humidity ratio, density, enthalpy differences at equal w (theirs per kg of dry air, ours
// per kg of moist air), wet-bulb and dew-point temperatures.
TEST_F(MoistAirSaturation, PsychrometricsAgainstPsychrolib) {
    std::mt19937_64 random(19);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    struct State {
        double c, RH, p, w, rho, h, twb, tdew;
    };
    std::vector<State> states;
    std::vector<std::string> lines;
    char text[160];
    ASSERT_EQ(Run([&] {
                  for (int k = 0; k < 60; ++k) {
                      // Random states; k == 0 and k == 1 pin the two corners of the ranges.
                      State st{uniform(0, 60), uniform(10, 100), uniform(0.8e5, 1.2e5), 0, 0, 0, 0, 0};
                      if (k == 0) st = {0, 10, 0.8e5, 0, 0, 0, 0, 0};
                      if (k == 1) st = {60, 100, 1.2e5, 0, 0, 0, 0, 0};
                      double T = st.c + 273.15, beta = 0, cp = 0;
                      int flag = 0;
                      thairfromrh_(&st.p, &T, &st.RH, &st.w, &st.h, &flag);
                      thairdensity_(&st.p, &st.w, &T, &st.rho, &beta, &cp);
                      thairwetbulb_(&st.p, &T, &st.w, &st.twb);
                      // Vapour pressure from the humidity ratio: pv = p w / (eps + w).
                      double pv = st.p * st.w / (ThAir().eps + st.w);
                      thairtsat_(&pv, &st.tdew);
                      states.push_back(st);
                  }
              }),
              0)
        << Err();
    for (const State& st : states) {
        std::snprintf(text, sizeof text, "w %.17g %.17g %.17g", st.c, st.RH, st.p);
        lines.push_back(text);
        std::snprintf(text, sizeof text, "rho %.17g %.17g %.17g", st.c, st.w, st.p);
        lines.push_back(text);
        std::snprintf(text, sizeof text, "h %.17g %.17g", st.c, st.w);
        lines.push_back(text);
        std::snprintf(text, sizeof text, "twb %.17g %.17g %.17g", st.c, st.w, st.p);
        lines.push_back(text);
        std::snprintf(text, sizeof text, "tdew %.17g %.17g %.17g", st.c, st.w, st.p);
        lines.push_back(text);
        // The next state's temperature with this state's w; the last state wraps to the first.
        std::snprintf(text, sizeof text, "h %.17g %.17g", states[(&st - states.data() + 1) % states.size()].c, st.w);
        lines.push_back(text);
    }
    std::vector<double> theirs;
    std::string why;
    if (!Psychrolib(lines, &theirs, &why)) GTEST_SKIP() << why;
    double worstW = 0, worstRho = 0, worstH = 0, worstTwb = 0, worstTdew = 0;
    for (std::size_t k = 0; k < states.size(); ++k) {
        const State& st = states[k];
        // Six numbers per state, in the order written: w, rho, h, twb, tdew, then h at the next
        // temperature.
        const double* r = &theirs[6 * k];
        worstW = std::max(worstW, std::fabs(st.w / r[0] - 1));
        worstRho = std::max(worstRho, std::fabs(st.rho / r[1] - 1));
        // Below 0 degC psychrolib saturates over ice, this library over liquid water.
        if (r[3] > 0) worstTwb = std::max(worstTwb, std::fabs(st.twb - 273.15 - r[3]));
        // The same 0 degC cut for the dew point.
        if (r[4] > 0) worstTdew = std::max(worstTdew, std::fabs(st.tdew - 273.15 - r[4]));
        // The enthalpy difference to the next state's temperature at this w, ours brought to a kg
        // of dry air (pairs closer than 5 K say little; psychrolib has no fog).
        const State& next = states[(k + 1) % states.size()];
        // wsat is saturation at the next temperature and this pressure, used to leave out fogged
        // states.
        double p = st.p, T = next.c + 273.15, w = st.w, other = 0, wsat = 0;
        ASSERT_EQ(Run([&] { thairwsat_(&p, &T, &wsat); }), 0);
        if (std::fabs(st.c - next.c) > 5 && w <= wsat) {
            ASSERT_EQ(Run([&] { other = thairenthalpy_(&p, &T, &w); }), 0);
            // (st.h - other) * (1 + w) brings ours to a kg of dry air; for example a ratio of
            // 1.004 against theirs gives a deviation of 0.004.
            worstH = std::max(worstH, std::fabs((st.h - other) * (1 + st.w) / (r[2] - r[5]) - 1));
        }
    }
    std::printf("against psychrolib: w %.3g %%, rho %.3g %%, enthalpy differences %.3g %%, wet bulb %.3g K, dew point "
                "%.3g K\n",
                100 * worstW, 100 * worstRho, 100 * worstH, worstTwb, worstTdew);
    EXPECT_LE(worstW, 0.0025);
    EXPECT_LE(worstRho, 0.001);
    EXPECT_LE(worstH, 0.005);
    EXPECT_LE(worstTwb, 0.1);
    EXPECT_LE(worstTdew, 0.1);
}

// Humid air of IAPWS (density and specific heat) and its dry air (viscosity, conductivity).
TEST_F(MoistAirSaturation, PropertiesAgainstIapws) {
    std::vector<std::string> lines;
    std::vector<double> ours;
    char text[160];
    ASSERT_EQ(Run([&] {
                  for (double c : {0.0, 20.0, 40.0, 60.0})
                      for (double RH : {10.0, 90.0})
                          for (double p : {0.8e5, 1.2e5}) {
                              double T = c + 273.15, w = 0, h = 0, rho = 0, beta = 0, cp = 0;
                              int flag = 0;
                              thairfromrh_(&p, &T, &RH, &w, &h, &flag);
                              thairdensity_(&p, &w, &T, &rho, &beta, &cp);
                              // Pressure is passed in MPa, and w / (1 + w) turns the humidity
                              // ratio into the vapour mass fraction.
                              std::snprintf(text, sizeof text, "harho %.17g %.17g %.17g", T, p * 1e-6, w / (1 + w));
                              lines.push_back(text);
                              // The cp line reuses the same arguments: text + 5 skips the word
                              // "harho".
                              lines.push_back("hacp" + std::string(text + 5));
                              ours.push_back(rho);
                              ours.push_back(cp);
                          }
                  // Eleven temperatures, 250 to 350 K, of dry air at 1 bar.
                  for (double T = 250; T <= 350; T += 10) {
                      double p = 1e5, c = T - 273.15, w = 0, mu = 0, lambda = 0;
                      thairtransport_(&p, &c, &w, &mu, &lambda);
                      lines.push_back(Line("airmu", T));
                      lines.push_back(Line("airk", T));
                      ours.push_back(mu);
                      ours.push_back(lambda);
                  }
              }),
              0)
        << Err();
    std::vector<double> theirs;
    std::string why;
    if (!Python("iapws", lines, &theirs, &why)) GTEST_SKIP() << why;
    double worst[4] = {};
    for (std::size_t k = 0; k < ours.size(); ++k) {
        // The first 32 values alternate density and cp (16 states, two each); the rest alternate
        // viscosity and conductivity.
        const int kind = k < 32 ? static_cast<int>(k % 2) : 2 + static_cast<int>(k % 2);
        worst[kind] = std::max(worst[kind], std::fabs(ours[k] / theirs[k] - 1));
    }
    std::printf("against IAPWS: density %.3g %%, cp %.3g %%, viscosity %.3g %%, conductivity %.3g %%\n",
                100 * worst[0], 100 * worst[1], 100 * worst[2], 100 * worst[3]);
    EXPECT_LE(worst[0], 0.003);
    EXPECT_LE(worst[1], 0.02);
    EXPECT_LE(worst[2], 0.03);
    EXPECT_LE(worst[3], 0.03);
}

}  // namespace
