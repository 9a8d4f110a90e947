// The saturation pressure of water and the saturation curves: the closed law against
// psychrolib (node) and IAPWS-IF97 (python3-iapws), its derivative against sympy, the
// strinit curve and the inverse spline against the closed law, and the saturation
// temperature against psychrolib's dew point.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "submodels/thermal/moist_air.h"
#include "submodels/thermal/thermal_script.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/strinit/strinit.h"

namespace {

class MoistAirSaturation : public ThermalTest {
protected:
    // Writes the lines, runs the command on them and reads one number a line back; false with
    // the reason when the reference is missing.
    bool Reference(const std::string& command, const std::vector<std::string>& lines, std::vector<double>* values,
                   std::string* why) {
        {
            std::ofstream in(dir / "in.txt");
            for (const std::string& l : lines) in << l << "\n";
        }
        const std::string run = command + " " + (dir / "in.txt") + " " + (dir / "out.txt");
        if (std::system(run.c_str()) != 0) {
            *why = "the reference failed: " + run;
            return false;
        }
        std::ifstream out(dir / "out.txt");
        double v = 0;
        while (out >> v) values->push_back(v);
        EXPECT_EQ(values->size(), lines.size());
        return values->size() == lines.size();
    }
    // psychrolib through node; false with the reason when either is missing.
    bool Psychrolib(const std::vector<std::string>& lines, std::vector<double>* values, std::string* why) {
        const std::string modules = std::string(VEX_TEST_SOURCE_DIR) + "/../build-refs/node_modules";
        if (std::system("node --version > /dev/null 2>&1") != 0) {
            *why = "node is not installed (scripts/setup.sh installs it): no psychrolib reference";
            return false;
        }
        if (!std::filesystem::exists(modules + "/psychrolib/psychrolib.js")) {
            *why = "psychrolib is not in build-refs/ (scripts/setup.sh installs it): no psychrolib reference";
            return false;
        }
        return Reference(
            "NODE_PATH=" + modules + " node " + VEX_TEST_SOURCE_DIR + "/submodels/thermal/moist_air_reference.js",
            lines, values, why);
    }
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
    static std::string Line(const char* name, double x) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.17g", name, x);
        return text;
    }
};

double Psat(double T) {
    double p = 0;
    return thairpsat_(&T, &p);
}

TEST_F(MoistAirSaturation, SaturationPressureAgainstPsychrolibAndIapws) {
    std::vector<double> celsius;
    for (int k = 0; k <= 100; ++k) celsius.push_back(k);
    celsius.front() = 0.01;  // the triple point: IAPWS-IF97 starts there
    std::vector<std::string> psat, iapws, dpsat;
    for (double c : celsius) {
        psat.push_back(Line("psat", c));
        iapws.push_back(Line("iapws", c + 273.15));
    }
    std::vector<double> slopes;
    for (double T : {200.0, 253.15, 273.16, 300.0, 350.5, 373.15, 500.0, 647.0}) {
        double slope = 0, written = 0;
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
    auto worst = [&](const std::vector<double>& reference) {
        double w = 0;
        for (std::size_t k = 0; k < celsius.size(); ++k)
            w = std::max(w, std::fabs(Psat(celsius[k] + 273.15) / reference[k] - 1));
        return w;
    };
    theirs.clear();
    if (Python("iapws", iapws, &theirs, &why)) {
        const double w = worst(theirs);
        std::printf("saturation pressure against IAPWS-IF97, 0.01 to 100 degC: worst %.3g %%\n", 100 * w);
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
    if (skipped) GTEST_SKIP() << "a reference is missing (see above)";
}

TEST_F(MoistAirSaturation, CurvesFollowTheClosedLaw) {
    int curve = -1, inverse = -1;
    ASSERT_EQ(Run([&] { ThAirMakeSaturationCurves(&curve, &inverse); }), 0);
    ASSERT_GE(curve, 0);
    ASSERT_GE(inverse, 0);
    for (double T : {220.0, 253.15, 273.16, 293.15, 373.15, 450.0, 647.13}) {
        double value = 0;
        ASSERT_EQ(streval(&curve, &T, &value), 1);
        EXPECT_NEAR(value / Psat(T), 1.0, 1e-13) << T;
    }
    // The inverse spline passes through its 100 points, 253.15 K to 647.13 K.
    const NdSpline* spline = FindNdSpline(inverse);
    ASSERT_NE(spline, nullptr);
    ASSERT_EQ(spline->points[0], 100);
    EXPECT_NEAR(spline->values[99], 647.13, 1e-12);
    for (int i = 0; i < 100; i += 9) {
        const double T = 253.15 + 3.97959595959596 * i;
        double p = Psat(T), back = 0;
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
    EXPECT_NEAR(tb, t0 - 50 * slope, 1e-9);
    EXPECT_EQ(Err(), "");
}

TEST_F(MoistAirSaturation, SaturationTemperatureInvertsThePressure) {
    int curve = -1, inverse = -1;
    ASSERT_EQ(Run([&] { ThAirMakeSaturationCurves(&curve, &inverse); }), 0);
    // Inside the inverse spline's range and beyond it on both sides.
    std::mt19937_64 random(19);
    std::vector<double> temperatures = {230.0, 253.15, 273.16, 300.0, 373.15, 647.13, 680.0};
    for (int k = 0; k < 40; ++k) temperatures.push_back(std::uniform_real_distribution<double>(240, 660)(random));
    for (double T : temperatures) {
        double pv = Psat(T);
        EXPECT_NEAR(ThAirSaturationTemperature(&inverse, &pv), T, 1e-12 * T) << T;
    }
    // Dew points of psychrolib for vapour pressures of 0 to 100 degC.
    std::vector<std::string> lines;
    std::vector<double> ours;
    for (int k = 0; k <= 50; ++k) {
        const double T = 273.15 + 2.0 * k;
        double pv = 0.97 * Psat(T);
        lines.push_back(Line("dew", pv));
        ours.push_back(ThAirSaturationTemperature(&inverse, &pv));
    }
    std::vector<double> theirs;
    std::string why;
    if (!Psychrolib(lines, &theirs, &why)) GTEST_SKIP() << why;
    double worst = 0;
    for (std::size_t k = 0; k < ours.size(); ++k) worst = std::max(worst, std::fabs(ours[k] - 273.15 - theirs[k]));
    std::printf("saturation temperature against psychrolib's dew point: worst %.3g K\n", worst);
    EXPECT_LE(worst, 0.1);
}

// Every allocation of the set-up failing in turn: the run stops (or the set-up succeeds),
// and nothing leaks once the run has ended.
TEST_F(MoistAirSaturation, AllocationFailuresStopTheRunCleanly) {
    for (long n = 0;; ++n) {
        int curve = -1, inverse = -1;
        VexFailAllocationAfter(n);
        const int result = Run([&] { ThAirMakeSaturationCurves(&curve, &inverse); });
        VexFailAllocationAfter(-1);
        VexcallAtEnd(0);
        Err();
        Out();
        if (result == 0) {
            EXPECT_GT(n, 2);
            break;
        }
        ASSERT_EQ(result, -2) << n;
        ASSERT_LT(n, 10000);
    }
}

}  // namespace
