// The electrical-storage library on its own: the Warburg chain, the OCV derivative grid, the
// switch and transition weight, state-of-health and calendar/cycle ageing, limits, the
// thermal-runaway laws and venting; the ageing and safety laws also against the Python
// model (tests/submodels/storage/cell_reference.py).
#include "submodels/storage/storage_laws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/system/end_registry.h"
#include "runtime/system/property_slots.h"
#include "submodels/python_reference.h"
#include "submodels/storage/cell_fixture.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/strinit/strinit.h"

namespace {

using Laws = CellTest;

// The expected pulsations 1/(R_i C_i) run geometrically from wlp/11.6 up to whp: here 11.6/11.6 =
// 1 up to 4 in N − 1 = 2 steps, so 1, 2 and 4 rad/s, each step a factor of 2.
TEST_F(Laws, WarburgChainPulsationsAndSingleElement) {
    double wlp = 11.6, rwlp = 0.01, whp = 4.0;
    double R[3], C[3];
    // ESSWarburgRCChain returns 1 when the chain is built and 0 when it is refused, as the later
    // calls show.
    ASSERT_EQ(ESSWarburgRCChain(3, &wlp, &rwlp, &whp, R, C), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(1.0 / (R[i] * C[i]), std::pow(2.0, i), 1e-12) << i;
        EXPECT_GT(R[i], 0.0);
        EXPECT_GT(C[i], 0.0);
    }
    // One element: the steady-state resistance, time constant 0.116 dtc.
    double dssr = 0.002, dtc = 500.0, w = 0, r = 0, h = 0;
    // The conversion fills w, r and h so that a one-element chain reproduces dssr as R and a time
    // constant RC of 0.116 · 500 = 58 s.
    ESSWarburgFromTimeCoefficient_(&dssr, &dtc, &w, &r, &h);
    ASSERT_EQ(ESSWarburgRCChain(1, &w, &r, &h, R, C), 1);
    EXPECT_DOUBLE_EQ(R[0], 0.002);
    EXPECT_DOUBLE_EQ(C[0], 0.116 * 500.0 / 0.002);

    // CaptureOutput collects the library's error output so that Captured().err can be compared
    // character for character.
    CaptureOutput();
    // N = 0 is refused with return 0 and a message.
    EXPECT_EQ(ESSWarburgRCChain(0, &w, &r, &h, R, C), 0);
    EXPECT_EQ(Captured().err, "number of diffusion lumped states must greater than 1.\n");
}

// The chain's elements sum to the Warburg element's steady-state resistance d = 6.1 rwlp
// when the pulsations are spread over many decades; an overflowing chain fails cleanly.
TEST_F(Laws, WarburgChainOfManyElementsAndItsOverflow) {
    // Lowest pulsation 0.1/11.6 ≈ 0.0086 rad/s, highest 1000 rad/s: over 7 steps each ratio is
    // (1000/0.0086)^(1/7), about 5.3.
    double wlp = 0.1, rwlp = 0.001, whp = 1000.0;
    std::vector<double> R(8), C(8);
    ASSERT_EQ(ESSWarburgRCChain(8, &wlp, &rwlp, &whp, R.data(), C.data()), 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(std::isfinite(R[i]) && R[i] > 0.0) << i;
        if (i > 0) {
            const double ratio = (R[i - 1] * C[i - 1]) / (R[i] * C[i]);
            // The tolerance is relative to the ratio, so the test holds whatever size the ratio
            // has.
            EXPECT_NEAR(ratio, std::pow(1000.0 / (0.1 / 11.6), 1.0 / 7), 1e-9 * ratio);
        }
    }
    // Pulsations from 1e-300 to 1e300 cannot be spread over 400 elements; only the start of the
    // message is checked.
    std::vector<double> bigR(400), bigC(400);
    whp = 1e300;
    wlp = 1e-300;
    CaptureOutput();
    EXPECT_EQ(ESSWarburgRCChain(400, &wlp, &rwlp, &whp, bigR.data(), bigC.data()), 0);
    EXPECT_TRUE(ContainsText(Captured().err, "\nWarburg RC chain cannot be built with 400 diffusion lumped states"));

    // Some two hundred elements over five decades already overflow; the message names N.
    std::vector<double> R200(200), C200(200);
    // Lowest pulsation 1.16/11.6 = 0.1 rad/s up to 1e4: the message quotes wlp and whp as given,
    // not the divided value, and blames element 0.
    wlp = 1.16;
    whp = 1e4;
    CaptureOutput();
    EXPECT_EQ(ESSWarburgRCChain(200, &wlp, &rwlp, &whp, R200.data(), C200.data()), 0);
    EXPECT_EQ(Captured().err,
              "\nWarburg RC chain cannot be built with 200 diffusion lumped states (Warburg lowest pulsation 1.16 "
              "rad/s, highest 10000 rad/s): element 0 overflows; fewer lumped states are needed.\n");
    // A zero imaginary part is no overflow: the element is named.
    rwlp = 0;
    CaptureOutput();
    // With a zero imaginary part the failure is reported as the first element's capacitance, with
    // no mention of N or of overflow.
    EXPECT_EQ(ESSWarburgRCChain(8, &wlp, &rwlp, &whp, R200.data(), C200.data()), 0);
    EXPECT_EQ(Captured().err, "\ndiffusion capacitance 0 must be strictly positive.\n");
}

// Handles of the Warburg laws of one cell, opened from expressions.
struct WarburgLaws {
    // The value -1 marks a law that has not been opened; Open fills all five entries.
    int h[5] = {-1, -1, -1, -1, -1};  // dssr, dtc, rwlp, wlp, whp

    // The strings are taken by value so that data() gives the writable char buffers the C
    // interface asks for; the result is true only when the initialisation returns 1.
    bool Open(int modeling, std::string dssr, std::string dtc, std::string rwlp, std::string wlp, std::string whp) {
        return ESSInitDiffusion3_(modeling, 0, dssr.data(), dtc.data(), rwlp.data(), wlp.data(), whp.data(), nullptr,
                                  nullptr, 1, 1, 1, 1, &h[0], &h[1], &h[2], &h[3], &h[4], nullptr, nullptr) == 1;
    }
};

// These receive the law values that ESSDiffusion3_ evaluates; the test passes them to
// ESSWarburgRCChain to build a reference chain.
struct WarburgValues {
    double dssr = 0, dtc = 0, rwlp = 0, wlp = 0, whp = 0;
};

// Soc and current are held at 50 and 0, so between calls only N and the temperature change the
// laws' inputs.
int Diffusion(int modeling, int N, double T, WarburgLaws& laws, WarburgValues& w, double* R, double* C) {
    double soc = 50, I = 0;
    return ESSDiffusion3_(modeling, N, &soc, &T, &I, &laws.h[0], &laws.h[1], &laws.h[2], &laws.h[3], &laws.h[4],
                          nullptr, nullptr, &w.dssr, &w.dtc, &w.rwlp, &w.wlp, &w.whp, R, C);
}

// A cell keeps its chain while the law values behind it stay the same: what it gets is, bit for
// bit, the chain built afresh from those values, whatever it did with its arrays in between,
// whichever other cell evaluated meanwhile and whatever N it asks for. And it is copied back, not
// built again: a cell builds a chain only when N or a value behind it has changed since its last
// evaluation (both cells' pulsation inputs follow the temperature).
TEST_F(Laws, WarburgChainOfACellIsKeptWhileItsInputsAreUnchanged) {
    // Cell a gives the Warburg pulsations directly (modeling 3), with a temperature-dependent
    // imaginary part; cell b derives them from a steady-state resistance and a time coefficient
    // (modeling 4), with a temperature-dependent resistance.
    WarburgLaws a, b;
    ASSERT_TRUE(a.Open(3, "1", "1", "0.001*(1+0.01*Temp)", "0.1", "1000"));
    ASSERT_TRUE(b.Open(4, "0.0009*(1+0.02*Temp)", "300", "1", "1", "1"));
    // Before the first evaluation there is no registry entry for the kept chains.
    EXPECT_EQ(GetRegistryEntry(s, kESSWarburgChainsEntry, 0), nullptr);
    struct Step {
        WarburgLaws* laws;
        int modeling, N;
        double T;
        bool built;
    };
    // Traced: a builds at 25 degC; a repeat does not; b builds its own; a after b still reuses its
    // chain; a change of temperature or of N forces a build; returning from N = 60 to N = 40
    // builds again, so only the last chain of a cell is kept.
    const Step steps[] = {
        {&a, 3, 40, 25, true},  {&a, 3, 40, 25, false}, {&b, 4, 40, 25, true},  {&a, 3, 40, 25, false},
        {&a, 3, 40, 30, true},  {&b, 4, 40, 25, false}, {&b, 4, 40, 35, true},  {&a, 3, 40, 30, false},
        {&a, 3, 60, 30, true},  {&a, 3, 60, 30, false}, {&a, 3, 40, 30, true},  {&b, 4, 12, 35, true},
        {&b, 4, 12, 35, false}, {&b, 4, 12, 35, false}, {&a, 3, 40, 30, false}, {&b, 4, 12, 35, false}};
    int k = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(k++);
        std::vector<double> R(step.N, -1.0), C(step.N, -1.0), freshR(step.N), freshC(step.N);
        WarburgValues w;
        // Reading the build counter before and after the call counts the builds of this step
        // alone.
        const long builds = ESSWarburgChainBuildCount();
        ASSERT_EQ(Diffusion(step.modeling, step.N, step.T, *step.laws, w, R.data(), C.data()), 1) << Captured().err;
        EXPECT_EQ(ESSWarburgChainBuildCount() - builds, step.built ? 1 : 0);
        ASSERT_NE(GetRegistryEntry(s, kESSWarburgChainsEntry, 0), nullptr);
        ASSERT_EQ(ESSWarburgRCChain(step.N, &w.wlp, &w.rwlp, &w.whp, freshR.data(), freshC.data()), 1);
        // memcmp checks bitwise identity, stricter than a floating-point comparison within
        // tolerance.
        EXPECT_EQ(std::memcmp(R.data(), freshR.data(), sizeof(double) * step.N), 0);
        EXPECT_EQ(std::memcmp(C.data(), freshC.data(), sizeof(double) * step.N), 0);
        // The cell scales its arrays afterwards; what is kept is not touched by that.
        for (int i = 0; i < step.N; ++i) R[i] *= 3.0, C[i] /= 3.0;
    }
    EXPECT_EQ(Captured().err, "");
    // The chains go with the run.
    VexcallAtEnd(0);
    EXPECT_EQ(GetRegistryEntry(s, kESSWarburgChainsEntry, 0), nullptr);
}

// Chains that fail or report a discontinuity are built again every time, so every call gives
// its message or its report; and nothing of them is kept.
TEST_F(Laws, WarburgChainsThatFailOrReportAreNotKept) {
    WarburgLaws overflow, negative;
    // These are the same values as the 200-element overflow case above.
    ASSERT_TRUE(overflow.Open(3, "1", "1", "0.001", "1.16", "1e4"));
    // An imaginary part that turns negative above 50 degC gives negative elements.
    ASSERT_TRUE(negative.Open(3, "1", "1", "0.001*(50-Temp)", "0.1", "1000"));
    WarburgValues w;
    std::vector<double> R(200), C(200);
    // Two rounds show that the first round leaves nothing behind that changes the second.
    for (int call = 0; call < 2; ++call) {
        CaptureOutput();
        EXPECT_EQ(Diffusion(3, 200, 25, overflow, w, R.data(), C.data()), 0);
        EXPECT_TRUE(ContainsText(Captured().err, "with 200 diffusion lumped states")) << call;

        // At a check call the negative elements are only located: the call returns 1 and reports
        // kDiscHard.
        int check = kEvalCheck;
        SetDiscontinuityFlag(&check);
        EXPECT_EQ(Diffusion(3, 8, 60, negative, w, R.data(), C.data()), 1);
        EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard) << call;
        int accepted = kEvalAccepted;
        SetDiscontinuityFlag(&accepted);
        CaptureOutput();
        // At the accepted point the same inputs fail with return 0; the message names the
        // steady-state resistance.
        EXPECT_EQ(Diffusion(3, 8, 60, negative, w, R.data(), C.data()), 0);
        EXPECT_EQ(Captured().err, "\ndiffusion steady-state resistance must be strictly positive.\n") << call;
    }
    // Neither the failing chain nor the reporting one left an entry in the registry.
    EXPECT_EQ(GetRegistryEntry(s, kESSWarburgChainsEntry, 0), nullptr);
}

// At soc 0 the OCV rises 0.05 V over 0 to 25 degC, a slope of 0.002 V/K, and 0.02 V over 25 to 45
// degC, a slope of 0.001 V/K.
TEST_F(Laws, OcvDerivativeGridBracketsEveryTemperature) {
    const int sizes[2] = {2, 3};
    const double axes[5] = {0.0, 100.0, 0.0, 25.0, 45.0};
    // OCV = 3 + 0.01 soc + slope(T): 2 mV/K up to 25 degC, 1 mV/K above.
    const double values[6] = {3.0, 4.0, 3.05, 4.05, 3.07, 4.07};
    char v[] = "V", pct[] = "%", degC[] = "degC";
    char* units[3] = {v, pct, degC};
    // The table is registered in memory under the path and then opened as a data file; soc is the
    // axis that varies fastest in the values.
    rtablend_register("laws_fixture/ocv.data", 2, sizes, axes, values, units);
    const char* names[] = {"soc", "Temp"};
    const char* lawUnits[] = {"V", "%", "degC"};
    int h = ESSOpenLaw("laws_fixture/ocv.data", -1, names, 2, lawUnits, 1, 2, 2, 1, 1);
    ASSERT_GE(h, 0);
    int d = -1;
    char path[] = "laws_fixture/ocv.data";
    ASSERT_EQ(
        ESSInitOCVTemperatureDerivative_(path, &h, const_cast<char**>(names), 2, 0, const_cast<char**>(lawUnits), &d),
        1)
        << Captured().err;
    // The derivative spline doubles the 3 temperature breakpoints into 6 grid points.
    const NdSpline* s = FindNdSpline(d);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->points[1], 6);
    // Each breakpoint is bracketed at 1% of the neighbouring interval: 25 becomes 24.75 (1% of 25
    // below) and 25.2 (1% of 20 above); the end points use their only interval.
    const double grid[6] = {-0.25, 0.25, 24.75, 25.2, 44.8, 45.2};
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(s->axes[1][j], grid[j], 1e-12) << j;
    double x[2] = {50.0, 10.0}, slope = 0.0;
    // At 10 degC, inside the first interval, the slope is 0.002; at 35 degC it is 0.001.
    ASSERT_EQ(spleval(&d, x, &slope), 1);
    EXPECT_NEAR(slope, 0.002, 1e-12);
    x[1] = 35.0;
    spleval(&d, x, &slope);
    EXPECT_NEAR(slope, 0.001, 1e-12);
    x[1] = 25.0;  // half way between the two slopes at the breakpoint
    spleval(&d, x, &slope);
    // At the breakpoint itself the slope is interpolated linearly between the bracket points:
    // 0.002 − 0.001 · 0.25/0.45 ≈ 0.00144.
    EXPECT_NEAR(slope, 0.002 + (0.001 - 0.002) * (25.0 - 24.75) / (25.2 - 24.75), 1e-12);

    // An expression needs no spline.
    char expression[] = "3+0.01*soc+0.002*Temp";
    int e = -1;
    EXPECT_EQ(ESSInitOCVTemperatureDerivative_(expression, &h, const_cast<char**>(names), 2, 0,
                                               const_cast<char**>(lawUnits), &e),
              1);
    // For an expression the call succeeds and leaves the handle at -1.
    EXPECT_EQ(e, -1);
}

// Cubic tables take the temperature derivative of the OCV object itself.
TEST_F(Laws, CubicOcvHasNoDerivativeSplineAndDifferentiatesTheObject) {
    // Option 2 selects the cubic OCV table.
    ip[22] = 2;
    SetTexts();
    ASSERT_FALSE(InitCell().Stopped());
    EXPECT_EQ(store[16], -1);
    v.soc = 37.0;
    temperature = 20.0;
    Calc({kEvalAccepted, 0.0, 0});
    double x[2] = {37.0, 20.0}, slope = 0.0;
    int direction = 2;
    // strevald differentiates the OCV object held in store[12] along direction 2, the temperature;
    // the cell's dUdT must equal it exactly.
    ASSERT_EQ(strevald(&store[12], &direction, x, &slope), 1);
    EXPECT_EQ(v.dUdT, slope);
    EXPECT_NE(slope, 0.0);
}

// Soc from charge: 100 · 10/40 = 25, and the depth of discharge is the remaining 75.
TEST_F(Laws, SmallVoltageFunctions) {
    double capacity = 40, charge = 10, unused = 0, soc = 0, dod = 0;
    EXPECT_EQ(ESSSocFromCharge_(&capacity, &charge, &unused, &soc, &dod), 1);
    EXPECT_EQ(soc, 25.0);
    EXPECT_EQ(dod, 75.0);
    double U = 3.0;
    EXPECT_EQ(ESSSocFromVoltage(&U, 4.0, &soc), 1);
    // 56.25 is 100 · (3/4)²; a zero Umax is refused with return 0.
    EXPECT_DOUBLE_EQ(soc, 56.25);
    CaptureOutput();
    EXPECT_EQ(ESSSocFromVoltage(&U, 0.0, &soc), 0);
    EXPECT_EQ(Captured().err, "\nError Umax=0 encountered in SoC calcultaion.\n");
    double out = -1;
    // A zero slope returns 0 and leaves out untouched; otherwise out = (5 − 1)/2 = 2.
    EXPECT_EQ(ESSLinearInverse(0.0, 1.0, 5.0, &out), 0);
    EXPECT_EQ(out, -1.0);
    EXPECT_EQ(ESSLinearInverse(2.0, 1.0, 5.0, &out), 1);
    EXPECT_EQ(out, 2.0);

    // A ladder of three equal cells: the current enters the first, the rest voltage closes
    // the last.
    double p = 2, q = 10, r = 0.5, R[3], C[3], u[3] = {0.1, 0.05, 0.02}, du[3] = {0, 0, 0}, rest = 0, P = 0;
    // All elements take the given R = 0.01 and C = 100.
    ASSERT_EQ(ESSUniformDiffusionChain(&p, &q, &r, 0.01, 100.0, 4.0, 3, R, C, nullptr, 0.7, u, du, &rest, &P), 1);
    EXPECT_EQ(R[2], 0.01);
    EXPECT_EQ(C[1], 100.0);
    // Traced: rest is 0.7 less r (0.5) and the voltages of elements 1 and 2.
    EXPECT_DOUBLE_EQ(rest, 0.7 - 0.5 - 0.05 - 0.02);
    // The dissipated power is Σu²/R = (0.01 + 0.0025 + 0.0004)/0.01 = 1.29.
    EXPECT_DOUBLE_EQ(P, (0.01 + 0.0025 + 0.0004) / 0.01);
    // g1 and g2 are the differences of neighbouring u/R values (10, 5 and 2) over C = 100.
    const double g1 = (10.0 - 5.0) / 100.0, g2 = (5.0 - 2.0) / 100.0;
    EXPECT_DOUBLE_EQ(du[0], (0.5 / 2 - 10.0) / 10 - g1);
    EXPECT_DOUBLE_EQ(du[1], g1 - g2);
    EXPECT_DOUBLE_EQ(du[2], g2 - (2.0 - rest / 4.0) / 100.0);

    // Charge redistribution on element 2 of a ladder.
    double Rl[2] = {1, 2}, Cl[2] = {10, 20}, ul[2] = {0.4, 0.6}, dul[2] = {0, 0.1}, q1 = 0.2, q2 = -0.1;
    double RP1 = 0, RP2 = 0, CP1 = 0, CP2 = 0, d1 = 0, d2 = 0, Pr = 0;
    U = 2.0;
    ASSERT_EQ(ESSChargeRedistribution(5.0, &U, 1.0, 2.0, 3.0, 4.0, 0.5, 0.25, 1.0, -1.0, 2, &q1, &q2, Rl, Cl, 1.5, &RP1,
                                      &RP2, &CP1, &CP2, ul, dul, &d1, &d2, &Pr),
              1);
    // Each redistribution parameter is linear in U = 2: CP1 = 1 + 0.5·2, CP2 = 2 + 0.25·2, RP1 = 3
    // + 1·2, RP2 = 4 − 1·2.
    EXPECT_EQ(CP1, 2.0);
    EXPECT_EQ(CP2, 2.5);
    EXPECT_EQ(RP1, 5.0);
    EXPECT_EQ(RP2, 2.0);
    EXPECT_DOUBLE_EQ(dul[1], 0.1 + (0.2 / 5.0 - 0.1 / 2.0) / 2.0);
    const double A = (0.6 / 20 - 1.5 / 5.0 - 0.2 / 5.0 + 0.1 / 2.0) / 2.0;
    EXPECT_DOUBLE_EQ(d1, A - 0.2 / (2.0 * 5.0));
    EXPECT_DOUBLE_EQ(d2, A + 0.1 / (2.5 * 2.0));
    // The redistribution loss is q1²/RP1 + q2²/RP2.
    EXPECT_DOUBLE_EQ(Pr, 0.04 / 5.0 + 0.01 / 2.0);
    // A resistance that is not positive fails at an accepted point only.
    ScriptResult check = Check(0.0, [&] {
        EXPECT_EQ(ESSChargeRedistribution(5.0, &U, 1.0, 2.0, 3.0, 4.0, 0.5, 0.25, 1.0, -3.0, 2, &q1, &q2, Rl, Cl, 1.5,
                                          &RP1, &RP2, &CP1, &CP2, ul, dul, &d1, &d2, &Pr),
                  1);
    });
    EXPECT_EQ(check.status, kDiscHard);
    ScriptResult accepted = Accepted(0.0, [&] {
        EXPECT_EQ(ESSChargeRedistribution(5.0, &U, 1.0, 2.0, 3.0, 4.0, 0.5, 0.25, 1.0, -3.0, 2, &q1, &q2, Rl, Cl, 1.5,
                                          &RP1, &RP2, &CP1, &CP2, ul, dul, &d1, &d2, &Pr),
                  0);
    });
    EXPECT_EQ(accepted.err, "\ncharge redistribution resistance 2 (RP2 + coeffRP2 * U) must be strictly positive.\n");
}

// 1000 · 0.8 · (1 + 0.2)/(1 + 10/30) = 720 W.
TEST_F(Laws, MaximumPowerTable) {
    char text[] = "1000*soc/100*(1+0.01*Temp)/(1+tpulse/30)";
    int h = -1;
    ASSERT_EQ(ESSInitMaxPower(text, 1, 1, &h), 1);
    double soc = 80, T = 20, pulse = 10, P = 0;
    ASSERT_EQ(ESSMaxPower_(&soc, &T, &pulse, &h, &P), 1);
    EXPECT_DOUBLE_EQ(P, 1000 * 0.8 * 1.2 / (1 + 10.0 / 30));
    char missing[] = "no_such_power_table.data";
    CaptureOutput();
    // A table that does not exist fails at initialisation with return 0.
    EXPECT_EQ(ESSInitMaxPower(missing, 1, 1, &h), 0);
    EXPECT_TRUE(
        EndsWithText(Captured().err, "\nError in strinitu initialisation of datafile or expression maximum power.\n"));
    int bad = 999;
    CaptureOutput();
    // An unknown handle fails at evaluation with a streval message.
    EXPECT_EQ(ESSMaxPower_(&soc, &T, &pulse, &bad, &P), 0);
    EXPECT_TRUE(EndsWithText(Captured().err, "\nError in streval.\n"));
}

TEST_F(Laws, TransitionWeightAndHysteresisMidpoint) {
    // The weight falls from 1 to 0 as its first argument grows and is 0.5 at 0, whatever the
    // second argument.
    EXPECT_EQ(ESSTransitionWeight(0.0, 0.5), 0.5);
    EXPECT_NEAR(ESSTransitionWeight(-10.0, 0.5), 1.0, 1e-15);
    EXPECT_NEAR(ESSTransitionWeight(10.0, 0.5), 0.0, 1e-15);

    // Transition 2 at rest: the mean efficiency and the mean of the two resistances.
    ip[1] = 2, ip[4] = 2, ip[20] = 2, ip[3] = 2;
    all = true;
    SetTexts();
    ASSERT_FALSE(InitCell().Stopped());
    current = 0.0;
    v.xhyst = 0.5;
    Calc({kEvalAccepted, 0.0, 0});
    // e is the charge efficiency law at this soc and 25 degC; with no current the transition gives
    // the mean of e and 1.
    const double e = 0.995 - 0.0001 * v.soc + 0.00005 * 25.0;
    EXPECT_DOUBLE_EQ(v.faradeff, (1.0 + e) / 2.0);
    EXPECT_DOUBLE_EQ(v.Rohm, 0.5 * (v.Rohmc + v.Rohmd));
    EXPECT_DOUBLE_EQ(v.ocv, v.ocveq);  // the middle of the hysteresis
    // The charge and discharge OCV curves lie 0.02 V apart, with ocveq midway between them.
    EXPECT_NEAR(v.ocvc - v.ocvd, 0.02, 1e-12);
}

// At the reference temperature the OCV is the 1-D curve alone: 3.6 + 0.006·20 = 3.72 V; 10 K
// above, the entropic term adds 10 · 0.0001 V.
TEST_F(Laws, EntropicCoefficientAtTheReferenceTemperatureLeavesTheCurve) {
    ip[2] = 2;  // the 1-D curve and an entropic coefficient law
    SetTexts();
    ASSERT_FALSE(InitCell().Stopped());
    v.soc = 20.0;
    temperature = 25.0;
    Calc({kEvalAccepted, 0.0, 0});
    EXPECT_DOUBLE_EQ(v.ocv, 3.6 + 0.006 * 20.0);
    EXPECT_EQ(v.dUdT, 0.0001);
    temperature = 35.0;
    Calc({kEvalAccepted, 0.0, 0});
    EXPECT_DOUBLE_EQ(v.ocv, 3.6 + 0.006 * 20.0 + 10.0 * 0.0001);
}

// With influence 1 only the capacity ratio moves: it runs linearly from 100% at sohc 100 to eolQ
// at sohc 0, so sohc 50 gives 80 + 20·0.5 = 90.
TEST_F(Laws, StateOfHealthRatiosAndRates) {
    int h[6] = {-1, -1, -1, -1, -1, -1};
    double tau = 600, Ifilt = 0, dIfilt = 0, soc = 50, I = 10, T = 25, sohr = 100;
    double eolQ = 80, eolR = 200, dsohc = 0, dsohr = 0, rQ = 0, rR = 0, rCt = 0, rD = 0, vc = 0, vr = 0;
    const double expected[3][2] = {{100.0, 100.0}, {50.0, 90.0}, {0.0, 80.0}};
    for (const auto& e : expected) {
        double sohc = e[0];
        ASSERT_EQ(
            ESSSOHAging_(2, 1, 1, 1, &tau, &Ifilt, &dIfilt, &soc, &I, &T, &sohc, &sohr, &eolQ, &eolR, &eolR, &eolR,
                         &h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &dsohc, &dsohr, &rQ, &rR, &rCt, &rD, &vc, &vr),
            1);
        EXPECT_DOUBLE_EQ(rQ, e[1]) << e[0];
        EXPECT_EQ(rR, 100.0);  // influence 1: resistances untouched
    }
    // Ageing rates from their laws (here constants), capacity only.
    char rate[] = "0.1", one[] = "1";
    ASSERT_EQ(ESSInitSOHAging_(3, 1, 1, 1, one, one, one, one, rate, one, 1, 2, 1, 1, &h[0], &h[1], &h[2], &h[3], &h[4],
                               &h[5]),
              1);
    double sohc = 100;
    Ifilt = 4;
    ASSERT_EQ(ESSSOHAging_(3, 1, 1, 1, &tau, &Ifilt, &dIfilt, &soc, &I, &T, &sohc, &sohr, &eolQ, &eolR, &eolR, &eolR,
                           &h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &dsohc, &dsohr, &rQ, &rR, &rCt, &rD, &vc, &vr),
              1);
    EXPECT_EQ(vc, 0.1);
    // A rate of 0.1 gives −0.1/604800 per second; 604800 s is one week.
    EXPECT_DOUBLE_EQ(dsohc, -0.1 / 604800.0);
    // The filtered current follows a first-order lag: (I − Ifilt)/tau = (10 − 4)/600.
    EXPECT_DOUBLE_EQ(dIfilt, (10.0 - 4.0) / 600.0);

    // A ratio that is not positive is located, then fails at an accepted point.
    eolQ = -50;
    sohc = 0;
    CaptureOutput();
    const ScriptResult r = Check(0.0, [&] {
        EXPECT_EQ(
            ESSSOHAging_(2, 1, 1, 1, &tau, &Ifilt, &dIfilt, &soc, &I, &T, &sohc, &sohr, &eolQ, &eolR, &eolR, &eolR,
                         &h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &dsohc, &dsohr, &rQ, &rR, &rCt, &rD, &vc, &vr),
            1);
    });
    EXPECT_EQ(r.status, kDiscHard);
    const ScriptResult a = Accepted(0.0, [&] {
        EXPECT_EQ(
            ESSSOHAging_(2, 1, 1, 1, &tau, &Ifilt, &dIfilt, &soc, &I, &T, &sohc, &sohr, &eolQ, &eolR, &eolR, &eolR,
                         &h[0], &h[1], &h[2], &h[3], &h[4], &h[5], &dsohc, &dsohr, &rQ, &rR, &rCt, &rD, &vc, &vr),
            0);
    });
    EXPECT_EQ(a.err, "\ncapacity ratio must be strictly positive.\n");
}

// Limits on the current (80 A and −100 A) and on the voltage (4.2 V and 2.8 V), given as
// expressions.
TEST_F(Laws, LimitsCrossedBetweenAcceptedPointsAreOnlyLocated) {
    char hi[] = "80", lo[] = "-100", uhi[] = "4.2", ulo[] = "2.8";
    int hc = -1, lc = -1, hv = -1, lv = -1;
    ASSERT_EQ(ESSInitLimits_(hi, lo, uhi, ulo, 1, 2, 1, 1, &hc, &lc, &hv, &lv), 1);
    int flags[8] = {0};
    double soc = 50, T = 25, current = 90, voltage = 3.7, sl = 5, sh = 95, tl = -20, th = 55;
    double imin = 0, imax = 0, umin = 0, umax = 0;
    auto call = [&] {
        return ESSLimits_(&soc, &T, &current, &voltage, &sl, &sh, &tl, &th, &lc, &hc, &lv, &hv, &flags[0], &flags[1],
                          &flags[2], &flags[3], &flags[4], &flags[5], &flags[6], &flags[7], &imin, &imax, &umin, &umax);
    };
    int result = 0;
    ScriptResult r = Check(0.0, [&] { result = call(); });
    EXPECT_EQ(result, 1);
    // 90 A above the 80 A limit is located at a check call, with no flag set and no output.
    EXPECT_EQ(r.status, kDiscHard);
    EXPECT_EQ(flags[5], 0);
    EXPECT_EQ(r.err, "");
    soc = 2;
    T = 60;
    r = Accepted(0.0, [&] { result = call(); });
    // At the accepted point three limits are crossed: the result is 2 and the messages come in the
    // order soc, temperature, current.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(r.err,
              "\n-----------------------\n\nlow state of charge limit was exceeded\n\nhigh temperature limit was "
              "exceeded\n\nhigh current limit was exceeded\n");
    // From this case, flags 0, 3 and 5 belong to low soc, high temperature and high current.
    EXPECT_EQ(flags[0] + flags[3] + flags[5], 3);
    EXPECT_EQ(imin, -100.0);
    EXPECT_EQ(umax, 4.2);
}

TEST_F(Laws, VentStaysClosedBelowBurstAndChokesAboveMachOne) {
    double Mg = 0.03, Pa = 1.0, gamma = 1.3, Av = 5e-5, Vh = 5e-6, P0 = 1.0, Pb = 8.0, T = 100.0;
    double nsei = 0.0001, nneg = 0.0001, npos = 0.0001, ne = 0.0, nvent = 0.0;
    double dnsei = 1e-6, dnneg = 2e-6, dnpos = 3e-6, dne = 0.0, vent = 0.0;
    int branch = 0;
    double P = 0, M = 0, Pvent = 0, Tvent = 0, Vvent = 0, dnvent = 0, Phivent = 0;
    auto call = [&] {
        return ESSVenting_(&Mg, &Pa, &gamma, &Av, &Vh, &P0, &Pb, &T, &nsei, &nneg, &npos, &ne, &nvent, &dnsei, &dnneg,
                           &dnpos, &dne, &vent, &branch, &P, &M, &Pvent, &Tvent, &Vvent, &dnvent, &Phivent);
    };
    Accepted(0.0, [&] { EXPECT_EQ(call(), 1); });
    // P = n R T/(Vh · 1e5) + P0, with n the 3e-4 mol summed from three species at 373.15 K; about
    // 2.86 bar, so P − Pa stays below the burst pressure of 8.
    const double expectedP = 3e-4 * 8.314 * 373.15 / (5e-6 * 1e5) + 1.0;
    EXPECT_DOUBLE_EQ(P, expectedP);
    ASSERT_LT(P - Pa, Pb);
    EXPECT_EQ(vent, 0.0);
    EXPECT_EQ(M, 0.0);
    EXPECT_EQ(Pvent, P);
    EXPECT_EQ(Tvent, 373.15);
    EXPECT_DOUBLE_EQ(dnvent, 0.0);
    // Closed, the vent passes nothing, and the heat is minus the summed gas generation rate 6e-6
    // times R T.
    EXPECT_DOUBLE_EQ(Phivent, -(6e-6) * 8.314 * 373.15);

    // Far above the burst pressure: found at a check, opened at the accepted point, choked.
    npos = 0.01;
    ScriptResult r = Check(0.0, [&] { call(); });
    EXPECT_EQ(r.status, kDiscHard);
    EXPECT_EQ(vent, 0.0);
    Accepted(0.0, [&] { call(); });
    EXPECT_EQ(vent, 1.0);
    EXPECT_EQ(M, 1.0);
    EXPECT_EQ(branch, 1);
    // At choking the vent temperature is T/(1 + (γ − 1)/2) = 373.15/1.15.
    EXPECT_DOUBLE_EQ(Tvent, 373.15 / (1.0 + 0.15));
    // The vent does not close when the pressure falls.
    npos = 0.0;
    // Once open, the vent stays open.
    Accepted(0.0, [&] { call(); });
    EXPECT_EQ(vent, 1.0);
}

TEST_F(Laws, DecompositionRatesVanishAtTheEndsOfTheAdvancement) {
    double T = 150.0, d = -1, phi = -1, dn = -1;
    // x is passed by address because the decomposition laws take their inputs by pointer.
    for (double x : {0.0, 1.0}) {
        ESSPositiveDecomposition(3.14e5, 6.667e13, 1.396e-19, 1, 0.37, 0.6, &x, &T, &d, &phi, &dn);
        EXPECT_EQ(d, 0.0);
        EXPECT_EQ(phi, 0.0);
        EXPECT_EQ(dn, 0.0);
    }
}

TEST_F(Laws, CalendarAgeingAloneAtRestAndCycleWeightAtMinimumRate) {
    char Bcal[] = "361621", Ea[] = "73081", z[] = "0.92", BcycA[] = "31600", one[] = "1";
    int h[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    ASSERT_EQ(ESSInitCalendarCycleAging_(&h[0], Bcal, &h[1], Ea, &h[2], z, &h[3], BcycA, 1, &h[4], one, &h[5], one,
                                         &h[6], one, &h[7], one, 1, 2, 1, 1),
              1);
    // Qloss is −1, below the minimum loss, so the calendar rate uses Y = minLoss = 1e-4.
    double Q = 50, Qloss = -1, dQloss = 0, Cmin = 0.05, minLoss = 1e-4, I = 0, Ifilt = 0, dIfilt = 0, tau = 600;
    double T = 25, soc = 50, vB = 0, vE = 0, vz = 0, vA = 0, EaC = 31700, alpha = 370.3, zC = 0.55;
    double x = 0, drgain = -7, c = 0.5, e = 1;
    auto call = [&] {
        return ESSCalendarCycleAging_(&Q, &Qloss, &dQloss, &Cmin, &minLoss, &I, &Ifilt, &dIfilt, &tau, &T, &soc, &h[0],
                                      &vB, &h[1], &vE, &h[2], &vz, &h[3], &vA, &EaC, &alpha, &zC, 1, &h[4], &x, &h[5],
                                      &x, &h[6], &x, &h[7], &x, 1, &drgain, &c, &e, &c, &e);
    };
    ASSERT_EQ(call(), 1);
    // The Arrhenius factor uses R = 8.314 and 298.15 K, which is 25 degC.
    const double kcal = 361621 * std::exp(-73081 / (8.314 * 298.15));
    const double rcal = 0.92 * kcal * std::pow(1e-4 / kcal, 1 - 1 / 0.92);  // Y = the minimum loss
    EXPECT_NEAR(dQloss, rcal, 1e-12 * rcal);
    // With resistance option 1 the resistance gain output is not written.
    EXPECT_EQ(drgain, -7.0);  // no resistance ageing
    // At the minimum C-rate the cycle part weighs 1 - exp(-3).
    Ifilt = Cmin * Q;
    Qloss = 0.5;
    ASSERT_EQ(call(), 1);
    const double kA = 31600 * std::exp((370.3 * Ifilt / Q - 31700) / (8.314 * 298.15));
    const double rA = (Ifilt / 3600) * 0.55 * std::pow(kA, 1 / 0.55) * std::pow(0.5, 1 - 1 / 0.55);
    const double rcal2 = 0.92 * kcal * std::pow(0.5 / kcal, 1 - 1 / 0.92);
    // The result blends calendar and cycle rate: rcal2 + (rA − rcal2) · (1 − e^−3).
    EXPECT_NEAR(dQloss, rcal2 + (rA - rcal2) * (1 - std::exp(-3.0)), 1e-12 * std::fabs(dQloss));
}

// The ageing and safety laws at random inputs against the Python model.
TEST_F(Laws, AgeingAndSafetyLawsAgreeWithTheIndependentModel) {
    // A fixed seed keeps the inputs, and so the comparison, the same on every run.
    std::mt19937 random(104);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::ofstream in(dir / "laws.txt");
    char number[40];
    // Each line holds a law name and its inputs in %.17g, enough digits for a double to be read
    // back exactly.
    auto line = [&](const char* name, const std::vector<double>& args) {
        in << name;
        for (double a : args) {
            std::snprintf(number, sizeof number, " %.17g", a);
            in << number;
        }
        in << "\n";
    };
    // One entry per written line, in the same order, so output row i is compared with input line
    // i.
    std::vector<std::vector<double>> ours;

    // Calendar and cycle ageing with every option, through expression objects.
    char Bcal[] = "361621+1000*soc", Ea[] = "73081-10*soc", z[] = "0.92-0.001*soc", BcycA[] = "31600-100*I";
    char BSR[] = "0.0016-0.00002*Temp", aSR[] = "3+0.01*soc", bSR[] = "1.9-0.002*soc", zSR[] = "0.9-0.001*I";
    int h[8];
    ASSERT_EQ(ESSInitCalendarCycleAging_(&h[0], Bcal, &h[1], Ea, &h[2], z, &h[3], BcycA, 2, &h[4], BSR, &h[5], aSR,
                                         &h[6], bSR, &h[7], zSR, 1, 2, 1, 1),
              1);
    for (int k = 0; k < 24; ++k) {
        // Side alternates between 2 and 1 and resistance ageing is on every third case.
        const int side = k % 2 == 0 ? 2 : 1;
        const int resist = k % 3 == 0 ? 2 : 1;
        // Every fifth case starts below zero loss, which takes the minimum-loss path.
        double Q = 40 + 20 * u(random), Qloss = k % 5 == 0 ? -0.1 : 3 * u(random) * u(random), dQ = 0;
        // Every fourth case, starting at 1, has a negative filtered current.
        double Cmin = 0.05, minLoss = 1e-3, I = 0, J = k % 4 == 1 ? -5 * u(random) : 30 * u(random), dJ = 0;
        double tau = 600, T = -10 + 60 * u(random), soc = 100 * u(random);
        double b = 0, ea = 0, zz = 0, a = 0, bs = 0, as = 0, bb = 0, zs = 0;
        double EaC = 31700, alpha = 370.3, zC = 0.55, dr = 0, c1 = 0.5, e1 = 1.2, c2 = 0.4, e2 = 0.8;
        ASSERT_EQ(ESSCalendarCycleAging_(&Q, &Qloss, &dQ, &Cmin, &minLoss, &I, &J, &dJ, &tau, &T, &soc, &h[0], &b,
                                         &h[1], &ea, &h[2], &zz, &h[3], &a, &EaC, &alpha, &zC, side, &h[4], &bs, &h[5],
                                         &as, &h[6], &bb, &h[7], &zs, resist, &dr, &c1, &e1, &c2, &e2),
                  1);
        line("calendar", {Q,  Qloss, Cmin, minLoss,        J,  T,  b,  ea, zz, a, EaC, alpha, zC, double(side), bs,
                          as, bb,    zs,   double(resist), c1, e1, c2, e2});
        // The resistance gain is recorded only with resistance ageing on; otherwise 0 is recorded.
        ours.push_back({dQ, resist == 2 ? dr : 0.0});
    }
    for (int k = 0; k < 8; ++k) {
        int none = -1;
        double tau = 600, J = 0, dJ = 0, soc = 50, I = 0, T = 25, sohc = 100 * u(random), sohr = 100 * u(random);
        double eq = 60 + 40 * u(random), eohm = 100 + 200 * u(random), ect = 150, ediff = 300 * u(random) + 1;
        double ds = 0, dr = 0, rQ = 0, rOhm = 0, rCt = 0, rDiff = 0, vc = 0, vr = 0;
        // With every law handle -1 the ratios come from the end-of-life values alone.
        ASSERT_EQ(ESSSOHAging_(2, 3, 1, 1, &tau, &J, &dJ, &soc, &I, &T, &sohc, &sohr, &eq, &eohm, &ect, &ediff, &none,
                               &none, &none, &none, &none, &none, &ds, &dr, &rQ, &rOhm, &rCt, &rDiff, &vc, &vr),
                  1);
        line("soh", {sohc, sohr, eq, eohm, ect, ediff});
        ours.push_back({rQ, rOhm, rCt, rDiff});
    }
    for (int k = 0; k < 8; ++k) {
        // Temperatures from 80 to 230 degC and advancements across the full range 0 to 1.
        double T = 80 + 150 * u(random), x = u(random), zs = 0.05 + 0.2 * u(random), d1 = 0, d2 = 0, d3 = 0, d4 = 0;
        ESSPositiveDecomposition(3.14e5, 6.667e13, 1.396e-19, 1.3, 0.37, 0.6, &x, &T, &d1, &d2, &d3);
        line("positive", {3.14e5, 6.667e13, 1.396e-19, 1.3, 0.37, 0.6, x, T});
        ours.push_back({d1, d2, d3});
        ESSNegativeDecomposition(1.714e6, 2.5e13, 2.24e-19, 1.1, 0.19, 0.9, 0.033, &x, &zs, &T, &d1, &d2, &d3, &d4);
        line("negative", {1.714e6, 2.5e13, 2.24e-19, 1.1, 0.19, 0.9, 0.033, x, zs, T});
        ours.push_back({d1, d2, d3, d4});
        ESSSEIStabilization(2.57e5, 1.667e15, 2.24e-19, 1, 0.19, 0.9, &x, &T, &d1, &d2, &d3);
        line("simple", {2.57e5, 1.667e15, 2.24e-19, 1, 0.19, 0.9, x, T});
        ours.push_back({d1, d2, d3});
        double Q = 50, U = 3.7, Itr = 0, Phi = 0;
        ESSSelfDischarge(75, 1e-19, &Q, &T, &U, &Itr, &Phi);
        line("selfdischarge", {75, 1e-19, Q, T, U});
        ours.push_back({Itr, Phi});
    }
    for (int k = 0; k < 8; ++k) {
        double Mg = 0.03, Pa = 1.013, gamma = 1.3, Av = 5e-5, Vh = 5e-6, P0 = 1, Pb = 8, T = 20 + 200 * u(random);
        // From k = 4 on, the third species can reach 0.01 mol, enough to burst the vent; the last
        // entry is 1e-5 in every second case.
        double n[5] = {1e-4 * u(random), 1e-4 * u(random), k < 4 ? 1e-4 * u(random) : 0.01 * u(random), 1e-5,
                       k % 2 == 0 ? 0.0 : 1e-5};
        double dn[4] = {1e-6 * u(random), 2e-6 * u(random), 3e-6 * u(random), 0};
        double vent = 0;
        int branch = 0;
        double P = 0, M = 0, Pv = 0, Tv = 0, Vv = 0, dnv = 0, Phi = 0;
        // Each case runs at an accepted point with the vent closed to begin with, so it can open
        // in the same call.
        Accepted(0.0, [&] {
            ESSVenting_(&Mg, &Pa, &gamma, &Av, &Vh, &P0, &Pb, &T, &n[0], &n[1], &n[2], &n[3], &n[4], &dn[0], &dn[1],
                        &dn[2], &dn[3], &vent, &branch, &P, &M, &Pv, &Tv, &Vv, &dnv, &Phi);
        });
        line("venting",
             {Mg, Pa, gamma, Av, Vh, P0, Pb, T, n[0], n[1], n[2], n[3], n[4], dn[0], dn[1], dn[2], dn[3], 0});
        ours.push_back({P, M, Pv, Tv, Vv, dnv, Phi, vent});
    }
    in.close();
    std::vector<ReferenceFields> rows;
    // A non-empty reason, such as a missing Python module, skips the test rather than failing it.
    const std::string why =
        RunPythonReference("storage/cell_reference.py", "numpy, scipy", &rows, "laws " + (dir / "laws.txt"));
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(rows.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) {
        const std::vector<double>& ref = rows[i][0];
        ASSERT_EQ(ref.size(), ours[i].size()) << i;
        for (size_t k = 0; k < ref.size(); ++k)
            EXPECT_NEAR(ours[i][k], ref[k], 1e-12 * std::fabs(ref[k]) + 1e-300) << "line " << i << " value " << k;
    }
}

}  // namespace
