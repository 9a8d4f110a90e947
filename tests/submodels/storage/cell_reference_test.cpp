// The battery cell against an independent numpy/scipy model of its equations
// (tests/submodels/storage/cell_reference.py): random states under the model's option set
// and its neighbours (both filtering methods, both transition types, the switched laws,
// hysteresis, the charge-transfer state, both heat-flow calculations, resizing, static
// ageing), at accepted points, ordinary evaluations and discontinuity checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "submodels/python_reference.h"
#include "submodels/storage/cell_fixture.h"

namespace {

// One value for each option that the reference run varies; Apply writes them into ip.
struct Options {
    int filtering, transition, faradeff, ohmic, hysteresis, heat, resize, aging, chargeTransfer;
};

class CellReference : public CellTest {
protected:
    // One evaluation: its inputs for the reference and what the cell gave.
    struct Case {
        // The inputs are the nine options, then soc, T, I, U, deltaUdiff[0], xhyst, deltaUct, the
        // switch and the evaluation flag, one line of cases.txt each.
        std::vector<double> inputs;
        std::vector<double> outputs;
    };

    // Starts each option set from the model's full set, so nothing from the previous set remains.
    void Apply(const Options& o) {
        SetModelOptions();
        ip[19] = o.filtering;
        ip[20] = o.transition;
        ip[1] = o.faradeff;
        ip[4] = o.ohmic;
        ip[3] = o.hysteresis;
        ip[8] = o.heat;
        ip[0] = o.resize;
        ip[10] = o.aging;
        ip[5] = o.chargeTransfer;
        // Going by the init messages, rp[54] is the resized capacity, rp[40] and rp[41] the static
        // states of health, and rp[42] to rp[45] the end-of-life ratios.
        rp[54] = 100.0;
        rp[40] = 90.0, rp[41] = 70.0, rp[42] = 80.0, rp[43] = 150.0, rp[44] = 160.0, rp[45] = 170.0;
        // The optional states are connected only where an option uses them: xhyst for hysteresis 2
        // and deltaUct for charge transfer 3.
        all = o.hysteresis == 2 || o.chargeTransfer == 3;
        // The texts are rebuilt from the options just written.
        SetTexts();
    }
};

TEST_F(CellReference, EvaluationsAgreeWithTheIndependentModel) {
    const Options sets[] = {
        // filtering, transition, faradeff, ohmic, hysteresis, heat, resize, aging, charge transfer
        {1, 1, 1, 1, 1, 2, 1, 1, 2},  // the pack model's set
        {2, 1, 1, 1, 1, 2, 1, 1, 2}, {1, 2, 1, 1, 1, 2, 1, 1, 2}, {1, 1, 2, 2, 1, 2, 1, 1, 2},
        {1, 2, 2, 2, 1, 1, 1, 1, 2}, {2, 2, 2, 2, 1, 2, 2, 1, 2}, {1, 1, 1, 1, 2, 2, 1, 1, 2},
        {2, 2, 2, 1, 2, 1, 1, 1, 2}, {1, 1, 1, 1, 1, 2, 1, 2, 2}, {2, 1, 2, 2, 1, 1, 2, 2, 2},
        {1, 1, 1, 1, 1, 2, 1, 1, 3}, {2, 2, 1, 2, 2, 1, 2, 2, 3}, {1, 2, 2, 1, 1, 2, 2, 2, 3},
    };
    // The fixed seed 18 draws the same states on every run, so a failing case number always points
    // to the same inputs.
    std::mt19937 random(18);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Case> cases;
    for (const Options& o : sets) {
        Apply(o);
        const ScriptResult init = InitCell();
        ASSERT_FALSE(init.Stopped()) << init.err;
        ASSERT_EQ(init.err, "");
        // Twelve evaluations per set: k = 0 fixes soc at 101, k = 1 and 2 fix the temperatures -3
        // and 47, k = 3 sets zero current, and the other values are drawn.
        for (int k = 0; k < 12; ++k) {
            // States across the table and beyond its ends, both current directions and rest.
            const double soc = k == 0 ? 101.0 : -1.0 + 102.0 * unit(random);
            const double T = k == 1 ? -3.0 : (k == 2 ? 47.0 : -2.0 + 50.0 * unit(random));
            // The drawn current is uniform in [-60, 60), which gives both directions.
            const double I = k == 3 ? 0.0 : (unit(random) - 0.5) * 120.0;
            v.soc = soc;
            v.U = 3.3 + 0.9 * unit(random);
            v.deltaUdiff[0] = (unit(random) - 0.5) * 0.04;
            v.xhyst = unit(random);
            v.deltaUct = (unit(random) - 0.5) * 0.03;
            const int sw = unit(random) < 0.5 ? 1 : 0;
            // k % 3 passes evaluation kinds 0, 1 and 2 in turn at time 0.1k; the third field 0
            // marks the step as not a first call.
            const int flag = k % 3;
            // The drawn switch goes into store[0] before calc, and store[0] is read back
            // afterwards as the switch the cell left.
            store[0] = sw;
            current = I;
            temperature = T;
            const ScriptResult r = Calc({flag, 0.1 * k, 0});
            ASSERT_FALSE(r.Stopped()) << r.err;
            Case c;
            c.inputs = {double(o.filtering),
                        double(o.transition),
                        double(o.faradeff),
                        double(o.ohmic),
                        double(o.hysteresis),
                        double(o.heat),
                        double(o.resize),
                        double(o.aging),
                        double(o.chargeTransfer),
                        soc,
                        T,
                        I,
                        v.U,
                        v.deltaUdiff[0],
                        v.xhyst,
                        v.deltaUct,
                        double(sw),
                        double(flag)};
            // dxhyst and ddeltaUct are recorded as 0 when their states are not connected, so the
            // reference has to give 0 there as well.
            c.outputs = {v.dsoc,
                         v.dU,
                         v.ddeltaUdiff[0],
                         o.hysteresis == 2 ? v.dxhyst : 0.0,
                         v.ocv,
                         v.ocveq,
                         v.dUdT,
                         v.Rohm,
                         v.Rct,
                         v.Rdiff[0],
                         v.Cdiff[0],
                         v.faradeff,
                         v.Q,
                         v.Icellref,
                         v.deltaUtotal,
                         v.Phict,
                         v.Phidiff,
                         v.PhidUdT,
                         dh,
                         v.imin,
                         v.imax,
                         v.umin,
                         v.umax,
                         o.chargeTransfer == 3 ? v.ddeltaUct : 0.0,
                         double(store[0])};
            cases.push_back(c);
        }
    }

    // cases.txt gets one line per case, with each input at %.17g so every double reads back
    // exactly.
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    {
        std::ofstream in(dir / "cases.txt");
        char number[40];
        for (const Case& c : cases) {
            for (double x : c.inputs) {
                std::snprintf(number, sizeof number, "%.17g ", x);
                in << number;
            }
            in << "\n";
        }
    }
    std::vector<ReferenceFields> rows;
    const std::string why =
        RunPythonReference("storage/cell_reference.py", "numpy, scipy", &rows, "cell " + (dir / "cases.txt"));
    // A non-empty reason means the reference could not run, for example without numpy or scipy,
    // and the test is skipped with that reason.
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(rows.size(), cases.size());
    const char* names[] = {"dsoc",        "dU",    "ddUdiff",   "dxhyst",  "ocv",      "ocveq", "dUdT",
                           "Rohm",        "Rct",   "Rdiff",     "Cdiff",   "faradeff", "Q",     "Icellref",
                           "deltaUtotal", "Phict", "Phidiff",   "PhidUdT", "dh",       "imin",  "imax",
                           "umin",        "umax",  "ddeltaUct", "switch"};
    for (size_t i = 0; i < cases.size(); ++i) {
        // The first field of row i holds the reference outputs, in the same order as names.
        const std::vector<double>& ref = rows[i][0];
        ASSERT_EQ(ref.size(), cases[i].outputs.size()) << "case " << i;
        for (size_t k = 0; k < ref.size(); ++k) {
            // The tolerance is relative 1e-12 plus 1e-18 absolute, so outputs that are exactly
            // zero still compare.
            EXPECT_NEAR(cases[i].outputs[k], ref[k], 1e-12 * std::fabs(ref[k]) + 1e-18)
                << names[k] << " in case " << i << " (options " << cases[i].inputs[0] << cases[i].inputs[1]
                << cases[i].inputs[2] << cases[i].inputs[3] << cases[i].inputs[4] << cases[i].inputs[5]
                << cases[i].inputs[6] << cases[i].inputs[7] << cases[i].inputs[8] << ", soc " << cases[i].inputs[9]
                << ", T " << cases[i].inputs[10] << ", I " << cases[i].inputs[11] << ")";
        }
    }
}

}  // namespace
