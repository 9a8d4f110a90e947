// The battery cell: initial voltage, resizing, the derivative grid of the OCV table, the
// discontinuity protocol of the switch, the minimum admissible values and the limits, the
// power outputs and the guarded divisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/run/run_flags.h"
#include "submodels/storage/cell_fixture.h"
#include "submodels/storage/storage_laws.h"
#include "tables/strinit/strinit.h"

namespace {

using Cell = CellTest;

TEST_F(Cell, ModelOptionSetInitialisesQuietlyAndEvaluates) {
    const ScriptResult init = InitCell();
    ASSERT_FALSE(init.Stopped()) << init.err;
    EXPECT_EQ(init.err, "");
    EXPECT_EQ(init.out, "");
    // Every handle the options need is set, the others are -1; the derivative spline exists.
    EXPECT_EQ(store[0], 0);
    EXPECT_GE(store[12], 0);
    EXPECT_GE(store[16], 0);
    EXPECT_EQ(store[17], -1);
    EXPECT_GE(store[19], 0);
    EXPECT_EQ(store[20], -1);
    EXPECT_GE(store[27], 0);  // Rdiff 0
    EXPECT_GE(store[28], 0);  // Cdiff 0
    EXPECT_GE(store[29], 0);  // Rct
    for (int k = 31; k <= 34; ++k) EXPECT_GE(store[k], 0) << k;
    for (int k = 35; k <= 44; ++k) EXPECT_EQ(store[k], 0) << k;
    EXPECT_EQ(store[11], -1);
    EXPECT_EQ(store[1], -1);

    current = 20.0;
    temperature = 20.0;
    v.soc = 60.0;
    const ScriptResult r = Calc({kEvalAccepted, 0.0, 0});
    ASSERT_FALSE(r.Stopped()) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(v.I, 20.0);
    EXPECT_EQ(v.Icellref, 20.0);
    EXPECT_EQ(v.Q, 50.0);
    EXPECT_EQ(v.faradeff, 1.0);
    EXPECT_GT(v.ocv, 3.73);
    EXPECT_LT(v.ocv, 3.75);
    EXPECT_EQ(v.ocveq, v.ocv);
    EXPECT_DOUBLE_EQ(v.dsoc, 100.0 * 20.0 / 50.0 / 3600.0);
    // Heat: dissipation in the resistors plus the reversible part.
    EXPECT_NEAR(dh, v.Phiohm + v.Phict + v.Phidiff + v.PhidUdT, 1e-15);
    EXPECT_DOUBLE_EQ(v.Phiohm, v.Rohm * 400.0);
    EXPECT_DOUBLE_EQ(v.Phict, v.Rct * 400.0);
    EXPECT_EQ(v.Phitr, 0.0);
}

// Eight cells as the model lays them out: consecutive parameter slices and integer-store
// slices of 51 entries, of which a cell with one diffusion element uses 49.
TEST_F(Cell, EightCellsKeepToTheirSlices) {
    constexpr int kCells = 8, kStore = 51;
    std::vector<double> reals(66 * kCells);
    std::vector<int> ints(27 * kCells);
    std::vector<int> stores(kStore * kCells, -7);
    PrepareArrays();
    std::vector<char*> textSlices;
    for (int j = 0; j < kCells; ++j) {
        std::copy(rp, rp + 66, reals.begin() + 66 * j);
        reals[66 * j + 1] = 40.0 + 2.0 * j;  // capacities of their own
        std::copy(ip, ip + 27, ints.begin() + 27 * j);
        textSlices.insert(textSlices.end(), tp.begin(), tp.end());
    }
    std::vector<CellVariables> cells(kCells, v);
    for (int j = 0; j < kCells; ++j) {
        inst = j + 1;
        cells[j].soc = 30.0 + 5.0 * j;
        const ScriptResult r = Init([&] {
            essbatca01_init(&inst, &reals[66 * j], &ints[27 * j], &textSlices[38 * j], &stores[kStore * j],
                            &cells[j].soc, &cells[j].U, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, cells[j].deltaUdiff.data(), nullptr, nullptr, nullptr, nullptr);
        });
        ASSERT_FALSE(r.Stopped()) << r.err;
        EXPECT_EQ(stores[kStore * j + 49], -7) << j;
        EXPECT_EQ(stores[kStore * j + 50], -7) << j;
        if (j > 0) {
            EXPECT_NE(stores[kStore * j + 12], stores[kStore * (j - 1) + 12]);
        }
    }
    current = 12.0;
    for (int flag : {kEvalAccepted, kEvalOrdinary, kEvalCheck}) {
        for (int j = 0; j < kCells; ++j) {
            inst = j + 1;
            v = cells[j];
            std::copy(reals.begin() + 66 * j, reals.begin() + 66 * (j + 1), rp);
            std::copy(ints.begin() + 27 * j, ints.begin() + 27 * (j + 1), ip);
            std::copy(textSlices.begin() + 38 * j, textSlices.begin() + 38 * (j + 1), tp.begin());
            store.assign(stores.begin() + kStore * j, stores.begin() + kStore * (j + 1));
            const ScriptResult r = Calc({flag, 1.0, 0});
            ASSERT_FALSE(r.Stopped()) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_DOUBLE_EQ(v.dsoc, 100.0 * 12.0 / (40.0 + 2.0 * j) / 3600.0);
            EXPECT_DOUBLE_EQ(v.ocv, cells[j].U + cells[j].deltaUdiff[0]) << "the OCV at 25 degC of the initial soc";
            EXPECT_EQ(store[49], -7);
        }
    }
}

TEST_F(Cell, InitialVoltageFollowsTheInitialisationOption) {
    texts[4] = "3.6";  // an OCV of 3.6 V at every state (an expression: no derivative spline)
    v.deltaUdiff.assign(1, 0.01);
    PrepareArrays();
    v.deltaUdiff[0] = 0.01;
    v.U = 3.94;
    ScriptResult r = Init([&] { CallInit(); });
    ASSERT_FALSE(r.Stopped()) << r.err;
    EXPECT_EQ(store[16], -1);
    EXPECT_DOUBLE_EQ(v.U, 3.59);

    ip[21] = 2;
    v.U = 3.94;
    r = Init([&] { CallInit(); });
    EXPECT_EQ(v.U, 3.9);  // real parameter 0

    // A continuation start keeps the model's value, also in the first calculation.
    ip[21] = 1;
    v.U = 3.94;
    ASSERT_EQ(VexGuard(s, [] { SetRunType(kRunContinuation | kRunDynamic); }), 0);
    r = Init([&] { CallInit(); });
    EXPECT_EQ(v.U, 3.94);
    r = Calc({kEvalAccepted, 0.0, 1});
    EXPECT_EQ(v.U, 3.94);
}

TEST_F(Cell, FirstCalculationRestartsTheVoltageFromTheOcvAtTheActualTemperature) {
    ASSERT_FALSE(InitCell().Stopped());
    const double atInit = v.U;  // from the table at 25 degC
    temperature = 0.0;
    v.deltaUdiff[0] = 0.005;
    Calc({kEvalAccepted, 0.0, 1});
    EXPECT_DOUBLE_EQ(v.U, v.ocv - 0.005);
    EXPECT_NE(v.U, atInit);
    // Later evaluations leave the state to the integrator.
    v.U = 3.5;
    Calc({kEvalAccepted, 0.1, 0});
    EXPECT_EQ(v.U, 3.5);
}

TEST_F(Cell, ResizingScalesTheCellAsParallelCopies) {
    ASSERT_FALSE(InitCell().Stopped());
    v.soc = 40.0;
    current = 5.0;
    Calc({kEvalAccepted, 0.0, 0});
    const CellVariables one = v;

    ip[0] = 2;
    rp[54] = 100.0;
    ASSERT_FALSE(InitCell().Stopped());
    v.soc = 40.0;
    current = 10.0;
    Calc({kEvalAccepted, 0.0, 0});
    EXPECT_EQ(v.Icellref, 5.0);
    EXPECT_EQ(v.Q, 2.0 * one.Q);
    EXPECT_DOUBLE_EQ(v.Rohm, one.Rohm / 2.0);
    EXPECT_DOUBLE_EQ(v.Rct, one.Rct / 2.0);
    EXPECT_DOUBLE_EQ(v.Rdiff[0], one.Rdiff[0] / 2.0);
    EXPECT_DOUBLE_EQ(v.Cdiff[0], one.Cdiff[0] * 2.0);
    EXPECT_DOUBLE_EQ(v.dsoc, one.dsoc);
    EXPECT_DOUBLE_EQ(v.ddeltaUdiff[0], one.ddeltaUdiff[0]);
    EXPECT_DOUBLE_EQ(v.deltaUtotal, one.deltaUtotal);
    EXPECT_DOUBLE_EQ(dh, 2.0 * (one.Phiohm + one.Phict + one.Phidiff + one.PhidUdT));
}

// Power outputs: losses are the heat without the reversible and runaway parts, the stored
// power what the terminals deliver less the heat.
TEST_F(Cell, PowerOutputsSplitTerminalPowerIntoLossAndStorage) {
    ASSERT_FALSE(InitCell().Stopped());
    markers = true;
    loss = stored = absLoss = absStored = -99.0;
    for (double i : {-30.0, 25.0}) {
        current = i;
        v.U = 3.7;
        v.deltaUdiff[0] = 0.003;
        Calc({kEvalAccepted, 0.0, 0});
        EXPECT_DOUBLE_EQ(dh, loss + v.PhidUdT + v.Phitr);
        EXPECT_DOUBLE_EQ(stored, v.I * v.U - dh);
        EXPECT_EQ(absLoss, std::fabs(loss));
        EXPECT_EQ(absStored, std::fabs(stored));
    }
    // Without markers and without a request, nothing is written.
    markers = false;
    loss = -99.0;
    v.powerR = -99.0;
    Calc({kEvalAccepted, 0.0, 0});
    EXPECT_EQ(loss, -99.0);
    EXPECT_EQ(v.powerR, -99.0);
}

// The switch of the charge/discharge laws follows the current only at accepted points.
TEST_F(Cell, ReversingCurrentKeepsTheSwitchUntilTheAcceptedPoint) {
    ip[4] = 2;  // charge and discharge ohmic resistances
    SetTexts();
    ASSERT_FALSE(InitCell().Stopped());
    current = 10.0;
    Calc({kEvalAccepted, 0.0, 0});
    EXPECT_EQ(store[0], 1);
    EXPECT_EQ(v.Rohm, v.Rohmc);

    current = -10.0;
    ScriptResult r = Calc({kEvalOrdinary, 0.1, 0});
    EXPECT_EQ(store[0], 1);
    EXPECT_EQ(v.Rohm, v.Rohmc);
    r = Calc({kEvalCheck, 0.1, 0});
    EXPECT_EQ(r.status, kDiscHard);
    EXPECT_EQ(store[0], 1);
    EXPECT_EQ(r.err, "");
    r = Calc({kEvalAccepted, 0.1, 0});
    EXPECT_EQ(store[0], 0);
    EXPECT_EQ(v.Rohm, v.Rohmd);
    // A check that agrees reports nothing.
    r = Calc({kEvalCheck, 0.2, 0});
    EXPECT_EQ(r.status, kEvalCheck);
}

TEST_F(Cell, BelowMinimumResistanceIsLocatedThenStopsAtTheAcceptedPoint) {
    ASSERT_FALSE(InitCell().Stopped());
    rp[63] = 0.01;  // above every resistance of the laws
    ScriptResult r = Calc({kEvalOrdinary, 0.4, 0});
    EXPECT_FALSE(r.Stopped());
    EXPECT_EQ(r.err, "");
    r = Calc({kEvalCheck, 0.45, 0});
    EXPECT_FALSE(r.Stopped());
    EXPECT_EQ(r.status, kDiscHard);
    EXPECT_EQ(r.err, "");
    r = Calc({kEvalAccepted, 0.5, 0});
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err,
              "ohmic resistance is less than minimum admissible resistance.\n"
              "Error in ESSBATCA01 instance 1 at time = 0.5 s\n"
              "Terminating the program.\n");
}

TEST_F(Cell, DiffusionElementBelowMinimumNamesItsIndex) {
    ip[7] = 2;
    SetTexts();
    texts[19] = "1e-7";  // the second resistance
    ASSERT_FALSE(InitCell().Stopped());
    const ScriptResult r = Calc({kEvalAccepted, 2.0, 0});
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err,
              "diffusion resistance 1 is less than minimum admissible resistance.\n"
              "Error in ESSBATCA01 instance 1 at time = 2 s\n"
              "Terminating the program.\n");
}

TEST_F(Cell, HighVoltageCrossingIsReportedOncePerCrossing) {
    ASSERT_FALSE(InitCell().Stopped());
    const std::string report =
        "\n-----------------------\n"
        "\nhigh voltage limit was exceeded\n"
        "in ESSBATCA01 instance 1 at time = 1 s\n"
        "-----------------------\n";
    v.U = 4.3;
    ScriptResult r = Calc({kEvalOrdinary, 1.0, 0});  // not at an accepted point: only located
    EXPECT_EQ(r.err, "");
    r = Calc({kEvalCheck, 1.0, 0});
    EXPECT_EQ(r.status, kDiscHard);
    r = Calc({kEvalAccepted, 1.0, 0});
    EXPECT_FALSE(r.Stopped());
    EXPECT_EQ(r.err, report);
    EXPECT_EQ(v.umax, 4.2);
    r = Calc({kEvalAccepted, 1.5, 0});  // still above
    EXPECT_EQ(r.err, "");
    v.U = 4.1;
    r = Calc({kEvalCheck, 2.0, 0});
    EXPECT_EQ(r.status, kDiscHard);
    r = Calc({kEvalAccepted, 2.0, 0});  // back below: silent
    EXPECT_EQ(r.err, "");
    r = Calc({kEvalCheck, 2.5, 0});
    EXPECT_EQ(r.status, kEvalCheck);
    v.U = 4.3;
    r = Calc({kEvalAccepted, 1.0, 0});
    EXPECT_EQ(r.err, report);

    // Check operating range 3 stops the run in order.
    ip[17] = 3;
    ASSERT_FALSE(InitCell().Stopped());
    v.U = 4.3;
    r = Calc({kEvalAccepted, 1.0, 0});
    EXPECT_TRUE(r.Stopped());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, report + "Stop the simulation.\n");
}

TEST_F(Cell, OperatingRangeComparesTheCurrentOfItsScope) {
    ip[0] = 2;
    rp[54] = 100.0;
    ASSERT_FALSE(InitCell().Stopped());
    temperature = 0.0;  // high current limit 80 A
    current = 120.0;
    ScriptResult r = Calc({kEvalAccepted, 0.0, 0});
    EXPECT_TRUE(ContainsText(r.err, "\nhigh current limit was exceeded\n"));
    ip[18] = 2;  // the reference cell's 60 A
    ASSERT_FALSE(InitCell().Stopped());
    r = Calc({kEvalAccepted, 0.0, 0});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(v.imin, -120.0);
    EXPECT_EQ(v.imax, 80.0);
}

// Between accepted points a law may give exactly 0 where the circuit divides by it; the
// admissible minimum stands in, so the integrator never sees an infinity.
TEST_F(Cell, ZeroResistancesBetweenAcceptedPointsGiveFiniteDerivatives) {
    ip[19] = 2;  // filtering capacitance: the series resistance divides
    laws.ohmic = "0.002*(100-soc)/50";
    laws.chargeTransfer = "0";
    laws.diffusionR = "0.0009*(100-soc)/50";
    SetTexts();
    ASSERT_FALSE(InitCell().Stopped());
    v.soc = 100.0;
    v.deltaUdiff[0] = 0.01;
    current = 5.0;
    for (int flag : {kEvalOrdinary, kEvalCheck}) {
        const ScriptResult r = Calc({flag, 0.3, 0});
        EXPECT_FALSE(r.Stopped()) << r.err;
        EXPECT_EQ(v.Rohm, 0.0);
        EXPECT_EQ(v.Rdiff[0], 0.0);
        EXPECT_TRUE(std::isfinite(v.dU));
        EXPECT_TRUE(std::isfinite(v.dsoc));
        EXPECT_TRUE(std::isfinite(v.ddeltaUdiff[0]));
        EXPECT_TRUE(std::isfinite(dh));
        const double IR = (v.U + 0.01 - v.ocv) / rp[63];
        EXPECT_DOUBLE_EQ(v.ddeltaUdiff[0], (-IR - 0.01 / rp[63]) / v.Cdiff[0]);
    }
    const ScriptResult r = Calc({kEvalAccepted, 0.3, 0});
    EXPECT_TRUE(r.Fatal());
    EXPECT_TRUE(ContainsText(r.err, "\nohmic resistance must be strictly positive.\n"));
}

// The runaway model through the cell: its heat joins dh, self-discharge joins the reference
// current, the residual capacity scales Q, and the laws use the port temperature while the
// electrical laws are clamped at the extrapolation limit.
TEST_F(Cell, ThermalRunawayFeedsHeatCurrentAndCapacity) {
    ip[9] = 2;
    all = true;
    markers = true;
    rp[57] = 60.0;
    ASSERT_FALSE(InitCell().Stopped());
    v.tr[0] = 0.2;  // xpos past the advancement before runaway (0.04)
    temperature = 140.0;
    current = -10.0;
    ScriptResult r = Calc({kEvalAccepted, 0.0, 0});
    ASSERT_FALSE(r.Stopped()) << r.err;
    const double fraction = 0.1 + 0.9 * (1.0 - (0.2 - 0.04) / (1.0 - 0.04));
    EXPECT_DOUBLE_EQ(v.fracQtr, fraction);
    EXPECT_DOUBLE_EQ(v.Q, 50.0 * fraction);
    const double TK = 140.0 + 273.15;
    const double kB = 1.38064852e-23;
    EXPECT_DOUBLE_EQ(v.Itr, -75.0 * std::exp(-1e-19 / (kB * TK)) * v.U * 3600.0 * v.Q);
    EXPECT_DOUBLE_EQ(v.Icellref, -10.0 + v.Itr);
    EXPECT_DOUBLE_EQ(v.Phitr, v.Phipos + v.Phineg + v.Phisei + v.Phie + v.Phivent + v.Phiec);
    EXPECT_GT(v.Phipos, 0.0);
    EXPECT_DOUBLE_EQ(dh, loss + v.PhidUdT + v.Phitr);
    EXPECT_GT(v.dtr[0], 0.0);
    EXPECT_EQ(store[2 + 41], 1);  // the electrical laws took the clamped temperature
    EXPECT_DOUBLE_EQ(v.PhidUdT, (60.0 + 273.15) * v.dUdT * v.Icellref * v.faradeff);
    // Between accepted points the clamp holds its branch and a fall below the limit is located.
    temperature = 30.0;
    r = Calc({kEvalCheck, 0.1, 0});
    EXPECT_EQ(r.status, kDiscHard);
}

// Calendar and cycle ageing through the cell: the lost capacity shrinks Q, the resistance
// gain raises the resistances, and the law's derivatives reach their outputs.
TEST_F(Cell, CalendarAndCycleAgeingActOnTheCircuit) {
    ASSERT_FALSE(InitCell().Stopped());
    current = 20.0;
    Calc({kEvalAccepted, 0.0, 0});
    const CellVariables fresh = v;

    ip[10] = 4;
    ip[15] = 2;
    all = true;
    ASSERT_FALSE(InitCell().Stopped());
    v.Qloss = 10.0;
    v.rgain = 30.0;
    const ScriptResult r = Calc({kEvalAccepted, 0.0, 0});
    ASSERT_FALSE(r.Stopped()) << r.err;
    EXPECT_DOUBLE_EQ(v.Q, 45.0);
    EXPECT_DOUBLE_EQ(v.Rohm, fresh.Rohm * 1.3);
    EXPECT_DOUBLE_EQ(v.Rct, fresh.Rct * 1.3);
    EXPECT_DOUBLE_EQ(v.Rdiff[0], fresh.Rdiff[0] * 1.3);
    EXPECT_DOUBLE_EQ(v.Cdiff[0], fresh.Cdiff[0] / 1.3);
    EXPECT_GT(v.dQloss, 0.0);
    EXPECT_EQ(v.dQlossvar, v.dQloss);
    EXPECT_EQ(v.drgainvar, v.drgain);
    EXPECT_EQ(v.Bcal, 361621.0 + 1000.0 * 50.0);
    EXPECT_EQ(v.BcycA, 31600.0 - 100.0 * 20.0);  // of the reference current, unfiltered
    EXPECT_EQ(v.dIfilt, 0.0);                    // filtering off: the state is left alone
}

TEST_F(Cell, ChargeTransferResistanceOfZeroPassesButDiffusionSteadyStateDoesNot) {
    laws.chargeTransfer = "0";
    SetTexts();
    ASSERT_FALSE(InitCell().Stopped());
    ScriptResult r = Calc({kEvalAccepted, 0.0, 0});
    EXPECT_FALSE(r.Stopped()) << r.err;
    EXPECT_EQ(v.Rct, 0.0);

    ip[6] = 4;  // diffusion from the steady-state resistance and time coefficient
    laws.dssr = "0";
    SetTexts();
    ASSERT_FALSE(InitCell().Stopped());
    r = Calc({kEvalCheck, 0.25, 0});
    EXPECT_EQ(r.status, kDiscHard);
    r = Calc({kEvalAccepted, 0.25, 0});
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err,
              "\ndiffusion steady-state resistance must be strictly positive.\n"
              "Error in ESSBATCA01 instance 1 at time = 0.25 s\n"
              "Terminating the program.\n");
}

TEST_F(Cell, DiffusionFromTimeCoefficientGivesOneElementOfItsTimeConstant) {
    ip[6] = 4;
    SetTexts();
    ASSERT_FALSE(InitCell().Stopped());
    Calc({kEvalAccepted, 0.0, 0});
    EXPECT_EQ(v.dssr, 0.0009);
    EXPECT_EQ(v.dtc, 300.0);
    EXPECT_DOUBLE_EQ(v.Rdiff[0], 0.0009);
    EXPECT_DOUBLE_EQ(v.Cdiff[0], 0.116 * 300.0 / 0.0009);
    EXPECT_DOUBLE_EQ(v.rwlp, 0.0009 / 6.1);
    EXPECT_DOUBLE_EQ(v.wlp, 100.0 / 300.0);
    EXPECT_EQ(v.whp, 1.0);
}

}  // namespace
