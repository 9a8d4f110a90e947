// The convection correlations and exchanger relations against independent Python
// implementations of their published forms (tests/submodels/thermal/heat_transfer_reference.py)
// at random points, to 1e-12.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/data/table_store.h"
#include "submodels/thermal/convection_correlations.h"
#include "submodels/thermal/exchangers.h"
#include "submodels/thermal/moist_air.h"
#include "submodels/thermal/thermal_script.h"

namespace {

// Pi to double precision, used for plate and cavity tilt angles given in radians.
constexpr double kPi = 3.141592653589793;

// One reference case: name is the first word of its line in in.txt and args follow it, while ours
// holds the library's results, which Compare matches in order against the numbers on the matching
// line of out.txt.
struct Point {
    std::string name;
    std::vector<double> args;
    std::vector<double> ours;
};

// Tests collect Points with Add and then call Compare once, which sends them all to the Python
// script in one batch; dir, Err and Run come from ThermalTest.
class HeatTransferReference : public ThermalTest {
protected:
    // Order matters: Compare pairs the n-th output line with the n-th added point.
    void Add(const std::string& name, std::vector<double> args, std::vector<double> ours) {
        points.push_back({name, std::move(args), std::move(ours)});
    }
    // Runs the script over every point and compares; skips when python is missing.
    void Compare(double tolerance) {
        // Only checks that python3 starts and imports math; if it cannot, the test is skipped
        // rather than failed.
        if (std::system("/usr/bin/python3 -c 'import math' > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "/usr/bin/python3 is missing: no heat-transfer references";
        {
            // The inner block closes the stream, so the file is flushed before the script reads
            // it.
            std::ofstream in(dir / "in.txt");
            char text[40];
            for (const Point& p : points) {
                in << p.name;
                for (double v : p.args) {
                    // %.17g prints enough digits for the script to parse back the same double, so
                    // both sides evaluate at exactly the same argument; 40 characters hold the
                    // space, sign, 17 digits and exponent.
                    std::snprintf(text, sizeof text, " %.17g", v);
                    in << text;
                }
                in << "\n";
            }
        }
        const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                    "/submodels/thermal/heat_transfer_reference.py " + (dir / "in.txt") + " " +
                                    (dir / "out.txt");
        // Unlike a missing interpreter, a script that exits nonzero fails the test.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream out(dir / "out.txt");
        std::string line;
        std::size_t k = 0;
        double worst = 0.0;
        // Stops at whichever runs out first, the output lines or the points; a short output leaves
        // k below points.size() and fails the final count check.
        while (std::getline(out, line) && k < points.size()) {
            std::istringstream stream(line);
            const Point& p = points[k++];
            for (double ours : p.ours) {
                double reference = 0.0;
                // Every line must hold at least as many numbers as ours; extra numbers on the line
                // are ignored.
                ASSERT_TRUE(stream >> reference) << p.name << " line " << k;
                // The 1e-300 floor avoids a division by zero; with a zero reference, ours must
                // itself be below about 1e-312 to pass 1e-12.
                const double error = std::fabs(ours - reference) / std::max(std::fabs(reference), 1e-300);
                // worst only feeds the printed summary; pass or fail comes from each EXPECT_LE.
                worst = std::max(worst, error);
                EXPECT_LE(error, tolerance) << p.name << " line " << k << ": " << ours << " against " << reference;
            }
        }
        EXPECT_EQ(k, points.size());
        std::printf("%zu points, worst relative difference %.3g\n", points.size(), worst);
    }

    std::vector<Point> points;
    // Fixed seed: every run draws the same points, so a failure reproduces.
    std::mt19937_64 random{20261212};
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); }
    // Uniform in the logarithm, so each decade of a wide range gets a similar share of draws; both
    // bounds must be positive.
    double LogUniform(double a, double b) { return std::exp(Uniform(std::log(a), std::log(b))); }
};

TEST_F(HeatTransferReference, PlateCylinderCavityAndAnnulusCorrelations) {
    // Plate angles: every row of the inclination table, its bounds exactly, both
    // temperature orders, and Rayleigh numbers on both sides of the upper-face switch.
    std::vector<double> angles = {0, kPi / 6, kPi / 2, 5 * kPi / 6, kPi};
    // The five fixed angles are followed by 40 random ones in [0, pi).
    for (int k = 0; k < 40; ++k) angles.push_back(Uniform(0, kPi));
    // Each angle gets one Ra from each range and both fluid temperatures: 4 points per angle, 180
    // in all.
    for (double theta : angles)
        for (double Ra : {LogUniform(1e3, 4e6), LogUniform(5e6, 1e11)})
            for (double Tf : {10.0, 30.0}) {
                // Twall is fixed at 20, so Tf of 10 and 30 put the fluid colder and warmer than
                // the wall.
                double Pr = Uniform(0.6, 8), Twall = 20, r = Uniform(0.3, 2), Nu = 0;
                thplatefreenu_(&Pr, &Ra, &theta, &Tf, &Twall, &r, &Nu);
                Add("platefree", {Pr, Ra, theta, Tf, Twall, r}, {Nu});
            }
    for (int k = 0; k < 60; ++k) {
        // Ra is only used by the cylinder free-convection case below.
        double Pr = Uniform(0.6, 10), Re = LogUniform(0.5, 2e6), Ra = LogUniform(10, 1e12), Nu = 0;
        thplateforcednu_(&Pr, &Re, &Nu);
        Add("plateforced", {Pr, Re}, {Nu});
        // thcylforcednu_ both writes Nu and returns it; the check ties the two together.
        double ret = thcylforcednu_(&Pr, &Re, &Nu);
        EXPECT_EQ(ret, Nu);
        Add("cylforced", {Pr, Re}, {Nu});
        thcylfreenu_(&Pr, &Ra, &Nu);
        Add("cylfree", {Pr, Ra}, {Nu});
    }
    // Fixed Reynolds numbers at Pr 0.71, each passed to both forced correlations.
    for (double Re : {4.0, 40.0, 4000.0, 40000.0, 15131.7}) {
        double Pr = 0.71, Nu = 0;
        thcylforcednu_(&Pr, &Re, &Nu);
        Add("cylforced", {Pr, Re}, {Nu});
        thplateforcednu_(&Pr, &Re, &Nu);
        Add("plateforced", {Pr, Re}, {Nu});
    }
    // Cavities of every aspect-ratio band, below and above their critical tilt.
    for (double A : {1.2, 1.9, 3.0, 9.5, 10.0, 11.0, 12.0, 30.0})
        for (int k = 0; k < 8; ++k) {
            double Pr = Uniform(0.6, 8), Ra = LogUniform(3e3, 1e8);
            // taucrit depends only on A; it is added as its own "tilt" point on each of the 8
            // passes, so each A is checked 8 times.
            double taucrit = thcriticaltilt_(&A);
            Add("tilt", {A}, {taucrit});
            // The first four draws fall below taucrit and the last four above it; k == 0 then sits
            // exactly on it.
            double tau = k < 4 ? Uniform(0.01, taucrit) : Uniform(taucrit, kPi);
            if (k == 0) tau = taucrit;
            // The argument order here is the order the script reads; the compared value is the
            // function's return.
            Add("enclosure", {Pr, Ra, tau, taucrit, A}, {thenclosurenu_(&Pr, &Ra, &tau, &taucrit, &A)});
        }
    for (int k = 0; k < 20; ++k) {
        double Pr = Uniform(0.6, 8), Ra = LogUniform(1e2, 1e9), Di = Uniform(0.01, 0.5), L = Uniform(0.001, 0.1),
               keff = 0;
        // thannuluskeff_ must return 0; its result comes back through keff.
        EXPECT_EQ(thannuluskeff_(&Pr, &Ra, &Di, &L, &keff), 0);
        Add("annulus", {Pr, Ra, Di, L}, {keff});
    }
    // The library reports problems as text through Err; any text fails the test before the
    // comparison runs.
    ASSERT_EQ(Err(), "");
    Compare(1e-12);
}

// A small radial-enclosure table registered under the library's path: bilinear, held at
// both ends of D1/D2 and below L/R2, continued above it, then clamped into [0, 1].
TEST_F(HeatTransferReference, ViewFactorInterpolatesTheRegisteredTable) {
    setenv("VEX", dir.path().c_str(), 1);  // an empty folder: the registered table stands in
    const std::vector<double> x = {0.1, 0.4, 0.7, 0.95}, y = {0.0, 0.5, 1.5, 4.0};
    // Values are stored with x varying fastest: f[i + 4 j] belongs to x[i], y[j]; before the
    // overwrite below they lie between 0.15 and about 0.71.
    std::vector<double> f(x.size() * y.size());
    for (std::size_t j = 0; j < y.size(); ++j)
        for (std::size_t i = 0; i < x.size(); ++i) f[i + x.size() * j] = 0.15 + 0.6 * x[i] * (1 - std::exp(-y[j]));
    f[3 + 4 * 3] = 1.05;  // beyond 1: clamped
    // The axes are passed as the x values followed by the y values, matching the 2 dimensions and
    // sizes {4, 4}.
    std::vector<double> axes(x);
    axes.insert(axes.end(), y.begin(), y.end());
    const int sizes[2] = {4, 4};
    rtablend_register("$VEX/libth/data/viewFactor_radial_enclosure_M1D.data", 2, sizes, axes.data(), f.data(), nullptr);
    // The script gets the whole table (sizes, axes, values) ahead of each probe, so it
    // interpolates from the same data independently.
    std::vector<double> table = {4, 4};
    table.insert(table.end(), axes.begin(), axes.end());
    table.insert(table.end(), f.begin(), f.end());
    // Each probe is D1, D2, L; the fixed ones include D1 left and right of the x axis, a negative
    // L, a point with D2 = 0.5 and a long L, and a point on the last x knot.
    std::vector<std::vector<double>> probes = {{0.3, 1.0, 0.5}, {0.05, 1.0, 1.0}, {0.99, 1.0, 2.5},
                                               {0.5, 1.0, -1},  {0.2, 0.5, 5.0},  {0.95, 1.0, 2.0}};
    for (int k = 0; k < 30; ++k) probes.push_back({Uniform(0.0, 1.0), 1.0, Uniform(-0.2, 3.0)});
    for (const auto& p : probes) {
        double D1 = p[0], D2 = p[1], L = p[2], F = -1;
        // The range of F is checked here as well as in the comparison.
        ASSERT_EQ(thradialviewfactor_(&D1, &D2, &L, &F), 0);
        EXPECT_GE(F, 0.0);
        EXPECT_LE(F, 1.0);
        std::vector<double> args(table);
        args.insert(args.end(), p.begin(), p.end());
        Add("viewfactor", args, {F});
    }
    ASSERT_EQ(Err(), "");
    Compare(1e-12);
}

// A flat-fin geometry in metres: pitch, strip length, fin length, thickness, louver pitch,
// louver length, -, louver angle [degree], louver height, tube depth, height or tube pitch.
TEST_F(HeatTransferReference, FinnedSurfacesAndPowerLaws) {
    // family and type reach the library through selector; g is the eleven-entry geometry listed
    // above, zero where a family does not use an entry.
    struct Surface {
        int family, type;
        std::vector<double> g;
    };
    const std::vector<Surface> surfaces = {
        {2, 1, {2.0e-3, 3.2e-3, 0, 0.15e-3, 0, 0, 0, 0, 0, 0, 7.5e-3}},
        {2, 2, {1.8e-3, 3.0e-3, 0, 0.1e-3, 0, 0, 0, 0, 0, 0, 6.0e-3}},
        {2, 3, {2.2e-3, 2.5e-3, 0, 0.12e-3, 0, 0, 0, 0, 0, 0, 8.0e-3}},
        {3, 1, {0, 0, 8e-3, 0, 1.2e-3, 6.5e-3, 0, 0, 0.25e-3, 0, 0}},
        {3, 2, {1.5e-3, 0, 8e-3, 0.1e-3, 1.2e-3, 6.5e-3, 0, 27, 0, 20e-3, 10e-3}},
        {4, 10, {-1, 5e-3, 12e-3, 0, 0, 0, 0, 0, 0, 0, 0}},
        {4, 10, {1, 5e-3, 12e-3, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Mass fluxes that put every offset-strip law in its laminar, blended and turbulent
    // ranges.
    std::vector<double> fluxes = {0.5, 2, 4.5, 5.5, 8, 15, 40};
    for (int k = 0; k < 6; ++k) fluxes.push_back(LogUniform(0.3, 60));
    for (const Surface& s : surfaces)
        for (double G : fluxes) {
            // handles and once go in exactly as shown; only the outputs are compared.
            int selector[2] = {s.family, s.type}, id = kThHtcFinnedSurface, once = 0, handles[3] = {-1, -1, -1};
            std::vector<double> g = s.g;
            // Dh can be rewritten by thexchangerhtc_, so given keeps the entered value for the
            // script and the written Dh is compared as an output.
            double lambda = 0.026, mu = 1.85e-5, cp = 1006, Pr = 0.71, Dh = 3e-3, Re = -1, Nu = 0, j = 0, h = 0;
            double zero = 0, coefficients[3] = {0, 0, 0}, factor = 1;
            const double given = Dh;
            EXPECT_EQ(thexchangerhtc_(&G, &lambda, &mu, &cp, &Dh, &zero, &zero, &zero, coefficients, &id, selector,
                                      g.data(), handles, &zero, &zero, &factor, &Re, &Pr, &Nu, &j, &h, &once),
                      0);
            // The script's order differs from the call's: mu comes before lambda here.
            std::vector<double> args = {double(s.family), double(s.type), G, mu, lambda, cp, Pr, given};
            args.insert(args.end(), g.begin(), g.end());
            Add("finned", args, {Dh, Re, j, h, Nu});
        }
    for (int k = 0; k < 30; ++k) {
        double G = 1, lambda = Uniform(0.02, 0.6), mu = 1e-5, cp = 1000, Dh = Uniform(1e-3, 0.05);
        double Re = LogUniform(10, 1e6), Pr = Uniform(0.7, 7), factor = Uniform(0.5, 2);
        double coefficients[3] = {Uniform(0.01, 0.1), Uniform(0.5, 0.9), Uniform(0.3, 0.45)};
        // Every third case has Numin 0; the others get a positive floor up to 300.
        double Numin = k % 3 == 0 ? 0.0 : LogUniform(1, 300), zero = 0, Nu = 0, j = 0, h = 0;
        int id = kThHtcPowerLaw, selector[2] = {0, 0}, handles[3] = {-1, -1, -1}, once = 0;
        // The power law takes no geometry, so g is all zeros.
        double g[11] = {};
        // This call's return value is not checked, unlike the finned-surface call above.
        thexchangerhtc_(&G, &lambda, &mu, &cp, &Dh, &zero, &zero, &Numin, coefficients, &id, selector, g, handles,
                        &zero, &zero, &factor, &Re, &Pr, &Nu, &j, &h, &once);
        Add("powerlaw", {coefficients[0], coefficients[1], coefficients[2], Numin, Re, Pr, lambda, Dh, factor},
            {Nu, j, h});
    }
    for (int k = 0; k < 30; ++k) {
        // b is between a fifth of a and five times a.
        double a = LogUniform(0.1, 100), b = a * LogUniform(0.2, 5), width = 0.01;
        if (k < 4) b = a * (1 + (k - 2) * 0.5);  // b = 0, a / 2, a, 3 a / 2
        Add("smoothmax", {a, b, width}, {thsmoothmax(&a, &b, &width)});
    }
    ASSERT_EQ(Err(), "");
    Compare(1e-12);
}

// Six configurations, 12 cases each: 72 points.
TEST_F(HeatTransferReference, EffectivenessOfTheClassicalConfigurations) {
    for (int configuration = 1; configuration <= 6; ++configuration)
        for (int k = 0; k < 12; ++k) {
            // k == 0 forces Cr = 0 and k == 1 forces Cr = 1; the rest draw from [0, 1].
            double NTU = LogUniform(0.01, 20), Cr = k == 0 ? 0.0 : k == 1 ? 1.0 : Uniform(0.0, 1.0);
            int phase = 0, handle = -1, messages = 1;
            double zero = 0, gain = 1, eps = -1;
            // theffectiveness_ is expected to return 1 here, where the other routines in this file
            // return 0.
            EXPECT_EQ(theffectiveness_(&phase, &configuration, &NTU, &Cr, &zero, &zero, &zero, &zero, &zero, &zero,
                                       &zero, &gain, &handle, &messages, &eps),
                      1);
            Add("effectiveness", {double(configuration), NTU, Cr}, {eps});
        }
    ASSERT_EQ(Err(), "");
    Compare(1e-12);
}

}  // namespace

// THGCV2 of a plate or a cylinder in moist air or in a gas of constant properties, with
// THGCV0 beside it on the same gas: every output against the Python model of the published
// forms, fed the air properties of the moist-air functions at the film temperature.
TEST_F(HeatTransferReference, GasConvectionAgainstThePythonModel) {
    // The body runs inside Run, which must return 0; Err is printed if it does not.
    ASSERT_EQ(Run([&] {
                  for (int k = 0; k < 48; ++k) {
                      // type alternates with every k and fluid with every two, so every four k
                      // cover all four pairs.
                      const int type = 1 + k % 2, fluid = 1 + (k / 2) % 2;
                      // rp[2] is 0 when k % 8 == 0, 180 when k % 8 == 4, and random otherwise;
                      // entries 13 and 15 to 18 stay zero.
                      double rp[20] = {0, 0, k % 8 == 0 ? 0.0 : (k % 8 == 4 ? 180.0 : Uniform(0, 180)),
                                       Uniform(10, 2000), Uniform(10, 2000), Uniform(1, 200), Uniform(0.5, 3),
                                       Uniform(0, 100), Uniform(0.5, 1000), Uniform(900, 4200), Uniform(0.01, 2),
                                       Uniform(0.01, 0.6), Uniform(1e-4, 4e-3), 0, Uniform(0, 20), 0, 0, 0, 0,
                                       Uniform(0.5, 2)};
                      if (k % 6 == 5) rp[14] = 0.0;  // free convection only
                      // The copy is taken before thgcv2_init and thgcv2_calc see rp, so the
                      // reference gets the values as entered even if either writes into rp.
                      const double entered[20] = {rp[0], rp[1], rp[2], rp[3], rp[4], rp[5], rp[6], rp[7], rp[8],
                                                  rp[9], rp[10], rp[11], rp[12], rp[13], rp[14], rp[15], rp[16],
                                                  rp[17], rp[18], rp[19]};
                      int ip[2] = {type, fluid}, is[5] = {}, inst = 1;
                      double rs[5] = {};
                      char* tp[4] = {};
                      thgcv2_init(&inst, rp, ip, tp, rs, is);
                      double T1 = Uniform(5, 90), T2 = Uniform(5, 90);
                      double out[7] = {};  // Re, Pr, Gr, NuFree, NuForced, hconv, dh1
                      thgcv2_calc(&inst, &out[6], &T1, &T2, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], rp,
                                  ip, tp, rs, is);
                      // entered[10] is scaled by 0.001 before it reaches the reference.
                      double rho = entered[8], beta = entered[12], cp = entered[9], mu = entered[10] * 0.001,
                             lambda = entered[11];
                      // For fluid 1 the entered constants are replaced: humidity from RH at T2 and
                      // pressure entered[6] * 1e5, then density, beta and cp at the film
                      // temperature in kelvin, and transport at the film temperature in degC.
                      if (fluid == 1) {
                          double p = entered[6] * 1e5, RH = entered[7], tk = T2 + 273.15, w = 0, h = 0;
                          int flag = 0;
                          thairfromrh_(&p, &tk, &RH, &w, &h, &flag);
                          double film = (T1 + T2) * 0.5, filmK = film + 273.15;
                          thairdensity_(&p, &w, &filmK, &rho, &beta, &cp);
                          thairtransport_(&p, &film, &w, &mu, &lambda);
                      }
                      Add("gasconvection",
                          {double(type), entered[3], entered[4], entered[5], entered[2], rho, beta, cp, mu, lambda,
                           entered[14], T1, T2, entered[19], thgravity()},
                          std::vector<double>(out, out + 7));

                      // THGCV0 on a gas of the same constants at T2: the same outputs.
                      if (fluid == 2) {
                          // rp0 is the entered list with T2 inserted at index 6 and entries 13 and
                          // 14 swapped: 0-5 unchanged, 7-13 from 6-12, 14 from 14, 15 from 13,
                          // 16-20 from 15-19.
                          double rp0[21];
                          for (int i = 0; i < 6; ++i) rp0[i] = entered[i];
                          rp0[6] = T2;
                          for (int i = 6; i < 13; ++i) rp0[i + 1] = entered[i];
                          rp0[14] = entered[14];  // velocity ahead of the coefficient
                          rp0[15] = entered[13];
                          for (int i = 15; i < 20; ++i) rp0[i + 1] = entered[i];
                          int ip0[2] = {type, fluid}, is0[5] = {};
                          double rs0[5] = {}, out0[7] = {};
                          thgcv0_init(&inst, rp0, ip0, tp, rs0, is0);
                          thgcv0_calc(&inst, &out0[6], &T1, &out0[0], &out0[1], &out0[2], &out0[3], &out0[4],
                                      &out0[5], rp0, ip0, tp, rs0, is0);
                          // Exact equality: on a gas of constant properties both models must agree
                          // bit for bit.
                          for (int i = 0; i < 7; ++i) EXPECT_EQ(out0[i], out[i]) << k << " output " << i;
                      }
                  }
              }),
              0)
        << Err();
    ASSERT_EQ(Err(), "");
    // Compare runs after Run has returned, on the points collected inside it.
    Compare(1e-12);
}
