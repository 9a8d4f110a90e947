/*
 * Checks the bridge conduction and switching loss functions against published four-decimal tables,
 * against quadrature of the defining integrals from a Python reference, and on bad inputs. Conduct
 * and Switching wrap the pointer-based entry points, seeding every output with -7 so a test can
 * tell an untouched output from a computed one. Methods 1 to 6 index the rows of each table as
 * method - 1. The last test bounds the switching losses of methods 4 to 6 relative to method 1 at
 * unity power factor and checks which methods are mirror-symmetric in the phase angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "submodels/electrical/bridge_loss_table.h"
#include "submodels/electrical/converter_losses.h"
#include "submodels/python_reference.h"
#include "support/capture.h"

namespace {

struct Conduction {
    int result;
    double pt, pd;
};

// Every argument goes by address, so each default is copied into a local whose address is passed;
// result starts at -1 and is always overwritten by the return code.
Conduction Conduct(int method, double powerFactor, double M = 0.9, double vt0 = 1.0, double rt = 0.01,
                   double vd0 = 1.0, double rd = 0.01, double peak = 100.0) {
    Conduction c{-1, -7.0, -7.0};
    c.result = ESCConductionLosses_(&vt0, &rt, &vd0, &rd, &peak, &powerFactor, &M, &method, &c.pt, &c.pd);
    return c;
}

// Fixed reference energy, current, voltage and switching frequency, so only the method and power
// factor vary; result is optional and written only when a pointer is given.
double Switching(int method, double powerFactor, int* result = nullptr) {
    double uref = 600.0, iref = 100.0, eref = 0.01, fsw = 1e4, udc = 400.0, irms = 50.0, psw = -7.0;
    const int r = ESCSwitchingLosses_(&uref, &iref, &eref, &fsw, &powerFactor, &method, &udc, &irms, &psw);
    if (result != nullptr) *result = r;
    return psw;
}

TEST(ModulationLosses, MatchThePublishedChecksToFourDecimals) {
    for (const ConductionCheck& check : kConductionChecks) {
        for (int method = 1; method <= 6; ++method) {
            const Conduction c = Conduct(method, check.powerFactor);
            EXPECT_EQ(c.result, 1);
            // 5e-5 is half the last published digit, so any value that rounds to the table entry
            // passes.
            EXPECT_NEAR(c.pt, check.losses[method - 1][0], 5e-5) << method << " at " << check.powerFactor;
            EXPECT_NEAR(c.pd, check.losses[method - 1][1], 5e-5) << method << " at " << check.powerFactor;
        }
    }
    for (const SwitchingCheck& check : kSwitchingChecks)
        for (int method = 1; method <= 6; ++method)
            EXPECT_NEAR(Switching(method, check.powerFactor), check.losses[method - 1], 5e-5)
                << method << " at " << check.powerFactor;
    // Without modulation the discontinuous methods still clamp.
    const Conduction unmodulated = Conduct(4, 0.8, 0.0);
    EXPECT_NEAR(unmodulated.pt, 27.4796, 5e-5);
    EXPECT_NEAR(unmodulated.pd, 29.3514, 5e-5);
}

// Every method, modulation index and power factor of the reference (every multiple of 30
// degrees and its neighbours at 1e-9 among them) against the integrals evaluated by quad.
TEST(ModulationLosses, AgreeWithQuadratureOfTheDefiningIntegrals) {
    std::vector<ReferenceFields> rows;
    // Each row starts with a kind: 1 for conduction (method, M, power factor, pt, pd) and 2 for
    // switching (method, power factor, psw).
    const std::string skip = RunPythonReference("electrical/modulation_reference.py", "numpy, scipy", &rows);
    if (!skip.empty()) GTEST_SKIP() << skip;
    int conduction = 0, switching = 0;
    auto close = [](double ours, double reference) {
        // Relative 1e-9 plus an absolute 1e-12, so reference values of exactly zero can still
        // match.
        return std::fabs(ours - reference) <= 1e-9 * std::fabs(reference) + 1e-12;
    };
    for (const ReferenceFields& f : rows) {
        const int kind = static_cast<int>(f[0][0]);
        if (kind == 1) {
            const int method = static_cast<int>(f[1][0]);
            // Diode threshold 0.8 and resistance 0.02 differ from the transistor ones, so swapped
            // transistor and diode parameters would show.
            const Conduction c = Conduct(method, f[3][0], f[2][0], 1.0, 0.01, 0.8, 0.02, 100.0);
            EXPECT_TRUE(close(c.pt, f[4][0])) << "method " << method << " M " << f[2][0] << " pf " << f[3][0] << ": "
                                              << c.pt << " vs " << f[4][0];
            EXPECT_TRUE(close(c.pd, f[5][0])) << "method " << method << " M " << f[2][0] << " pf " << f[3][0] << ": "
                                              << c.pd << " vs " << f[5][0];
            ++conduction;
        } else if (kind == 2) {
            const int method = static_cast<int>(f[1][0]);
            const double psw = Switching(method, f[2][0]);
            EXPECT_TRUE(close(psw, f[3][0])) << "method " << method << " pf " << f[2][0] << ": " << psw << " vs "
                                             << f[3][0];
            ++switching;
        }
    }
    // Minimum row counts keep a reference that writes only a few lines from passing almost
    // vacuously.
    EXPECT_GT(conduction, 500);
    EXPECT_GT(switching, 100);
}

TEST(ModulationLosses, UnknownMethodCodesLeaveTheOutputsAlone) {
    for (int method : {0, 7, -1}) {
        CapturedOutput& out = CaptureOutput();
        const Conduction c = Conduct(method, 0.8);
        EXPECT_EQ(c.result, 0);
        EXPECT_EQ(c.pt, -7.0);
        EXPECT_EQ(c.pd, -7.0);
        int result = -1;
        EXPECT_EQ(Switching(method, 0.8, &result), -7.0);
        EXPECT_EQ(result, 0);
        const std::string line = "Unknown modulation method " + std::to_string(method) + ".\n";
        // Each of the two wrapper calls prints the line once, so the captured error holds it
        // twice.
        EXPECT_EQ(out.err, line + line);
    }
    CapturedOutput& out = CaptureOutput();
    double one = 1.0, psw = -7.0, pt = -7.0, pd = -7.0;
    int seven = 7;
    // The Core variants return 0 for method 7 just as the wrappers do, but must print nothing.
    EXPECT_EQ(ESCSwitchingLossesCore(&one, &one, &one, &one, &one, &seven, &one, &one, &psw), 0);
    EXPECT_EQ(ESCConductionLossesCore(&one, &one, &one, &one, &one, &one, &one, &seven, &pt, &pd), 0);
    EXPECT_EQ(out.err, "") << "the cores print nothing";
}

TEST(ModulationLosses, PowerFactorWithoutAnAngleGivesUnknownLosses) {
    // 1.5 and -1.0000001 lie just outside [-1, 1] and NaN has no angle at all; the call still
    // succeeds with result 1 but both losses come out NaN.
    for (double pf : {1.5, -1.0000001, std::numeric_limits<double>::quiet_NaN()}) {
        for (int method = 1; method <= 6; ++method) {
            const Conduction c = Conduct(method, pf);
            EXPECT_EQ(c.result, 1);
            EXPECT_TRUE(std::isnan(c.pt)) << method << " " << pf;
            EXPECT_TRUE(std::isnan(c.pd)) << method << " " << pf;
            int result = 0;
            const double psw = Switching(method, pf, &result);
            EXPECT_EQ(result, 1);
            if (method <= 3)
                EXPECT_NEAR(psw, 90.0316, 5e-5) << "no dependence on the power factor";
            else
                EXPECT_TRUE(std::isnan(psw)) << method << " " << pf;
        }
    }
}

TEST(ModulationLosses, SwitchingFactorSymmetriesAndBounds) {
    // The reference value is method 1 at unity power factor; the bounds below are ratios to it.
    const double base = Switching(1, 1.0);
    for (int k = 0; k <= 180; ++k) {
        const double phi = k * M_PI / 180.0;
        const double mirrored = M_PI - phi;
        for (int method : {4, 6})
            EXPECT_NEAR(Switching(method, std::cos(phi)), Switching(method, std::cos(mirrored)), 1e-9 * base)
                << method << " at " << k;
        for (int method = 4; method <= 6; ++method) {
            const double f = Switching(method, std::cos(phi)) / base;
            // For method 6 the ratio stays within about 0.634 and 0.707; for methods 4 and 5 it
            // stays within 0.5 and about 0.866.
            const double low = method == 6 ? (3.0 - std::sqrt(3.0)) / 2.0 : 0.5;
            const double high = method == 6 ? std::sqrt(2.0) / 2.0 : std::sqrt(3.0) / 2.0;
            EXPECT_GE(f, low - 1e-12) << method << " at " << k;
            EXPECT_LE(f, high + 1e-12) << method << " at " << k;
        }
    }
    // Method 5 is delayed by 30 degrees: no mirror symmetry.
    EXPECT_GT(std::fabs(Switching(5, std::cos(0.3)) - Switching(5, std::cos(M_PI - 0.3))), 1.0);
}

}  // namespace
