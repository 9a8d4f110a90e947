// Reference states: every row of the table sets offsets that put h and s at the row's values at
// its reference state; water's row then follows IAPWS-95's convention and R134A's the IIR one;
// the blend compositions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_reference_state.h"
#include "fluids/tpf/tpf_system.h"
#include "tpf_test_support.h"

namespace {

using tpftest::Numbers;
using tpftest::RunPython;
using tpftest::SourcePath;

class TpfReferenceState : public tpftest::TpfRun {
protected:
    // Registers the fluid and sets its reference state from the table as a registering caller
    // does; -1 when the model does not set up.
    int Registered(int code, int model) {
        // The index stays -1 if registration fails before it is written.
        int index = -1;
        if (tpf_register_fluid_(code, model, 1, nullptr, nullptr, code, 1, &index) != 0) return -1;
        TpfFluid* f = tpf_checked_fluid(index);
        // A registered fluid whose model_kind is kTpfModelNone has no model to test, so it counts
        // as not set up.
        if (f == nullptr || f->model_kind == kTpfModelNone) return -1;
        return index;
    }
    // Looks up the row, converts its temperature from Celsius to kelvin (0 becomes 273.15), and
    // applies h and s with zero ideal-gas values through tpf_set_reference_.
    void SetFromTable(int code, int model, int index, int* mode, double* T, double* p, double* h, double* s) {
        tpf_reference_state_(code, model, mode, T, p, h, s);
        *T += 273.15;
        double zero = 0.0;
        tpf_set_reference_(T, p, h, s, &zero, &zero, mode, &index);
    }
};

TEST_F(TpfReferenceState, EveryRowPutsItsValuesAtItsState) {
    int checked = 0;
    for (int code = 0; code < kTpfDatabaseFluids; ++code) {
        if (code >= 23 && code <= 26) continue;  // the blends set up with issue 34's mixtures
        const auto& entry = TpfFluidDatabase[code];
        // entry[0][0] holds the number of model rows, and entry[2 + r][0] holds the model of row
        // r.
        const int n = static_cast<int>(entry[0][0]);
        for (int r = 0; r < n; ++r) {
            const int model = static_cast<int>(entry[2 + r][0]);
            // The Helmholtz variants share the "other" rows with code 3; code 3 and the MBWR
            // and Peng-Robinson codes have rows of their own.
            if (model != 1 && model != 3 && model != 5 && r > 0) continue;
            SCOPED_TRACE("code " + std::to_string(code) + " model " + std::to_string(model));
            int index = Registered(code, model);
            if (index < 0) continue;
            int mode = -1;
            double T = 0, p = 0, h = 0, s = 0;
            SetFromTable(code, model, index, &mode, &T, &p, &h, &s);
            double hAt = 0, sAt = 0;
            // Mode 1 fixes the state by (T, p) and solves for the volume. Mode 2 takes the
            // saturated liquid (x = 0) at T and evaluates h and s at its density.
            if (mode == 1) {
                int side = -1, crossed = 0;
                double v = tpf_volume_pt_(&p, &T, &side, &crossed, &index);
                hAt = tpf_enthalpy_(&v, &T, &index);
                sAt = tpf_entropy_(&v, &T, &index);
            } else {
                ASSERT_EQ(mode, 2);
                double x = 0.0, rhoV = 0, rhoL = 0, pSat = 0;
                tpf_saturation_tx_(&T, &x, &rhoV, &rhoL, &pSat, &index);
                hAt = tpf_enthalpy_rt_(&rhoL, &T, &index);
                sAt = tpf_entropy_rt_(&rhoL, &T, &index);
            }
            // The relative tolerance has a floor of 1, so rows with h or s at zero are checked to
            // an absolute 1e-9.
            EXPECT_NEAR(hAt, h, 1e-9 * std::max(1.0, std::fabs(h)));
            EXPECT_NEAR(sAt, s, 1e-9 * std::max(1.0, std::fabs(s)));
            ++checked;
        }
    }
    // Fails if the skips above leave too few rows checked.
    EXPECT_GT(checked, 40);
}

TEST_F(TpfReferenceState, IdealGasModeAndModesWithoutAState) {
    int index = Registered(12, 3);
    ASSERT_GT(index, 0);
    TpfFluid* f = tpf_checked_fluid(index);
    // T is already in kelvin here; the direct setters take it as given, with no Celsius
    // conversion.
    double T = 273.15, p = 1e5, h = 2e5, s = 1000.0;
    int mode = 3;
    int idx = index;
    tpf_set_reference_state_(&T, &p, &h, &s, &mode, &idx);
    // A volume of 1e20 makes the state effectively ideal gas. With zero ideal-gas values, mode 3
    // puts h and s at 0 at 298 K.
    double v = 1e20, T0 = 298.0;
    EXPECT_NEAR(tpf_enthalpy_(&v, &T0, &idx), 0.0, 1e-6);
    EXPECT_NEAR(tpf_entropy_(&v, &T0, &idx), 0.0, 1e-9);
    // With ideal-gas values given, mode 3 takes them.
    double hi = 5e5, si = 2e3;
    tpf_set_reference_(&T, &p, &h, &s, &hi, &si, &mode, &idx);
    EXPECT_NEAR(tpf_enthalpy_(&v, &T0, &idx), 5e5, 1e-6);
    EXPECT_NEAR(tpf_entropy_(&v, &T0, &idx), 2e3, 1e-9);
    // Modes 0 and 4 leave the offsets 0, whatever they were.
    for (int m : {0, 4}) {
        // Nonzero offsets make it visible that modes 0 and 4 reset them.
        f->energy_offset = f->entropy_offset = 7.0;
        tpf_set_reference_state_(&T, &p, &h, &s, &m, &idx);
        EXPECT_EQ(f->energy_offset, 0.0);
        EXPECT_EQ(f->entropy_offset, 0.0);
        f->energy_offset = 7.0;
        tpf_set_energy_reference_(&T, &p, &h, &m, &idx);
        EXPECT_EQ(f->energy_offset, 0.0);
        EXPECT_EQ(f->entropy_offset, 0.0);
    }
    // The energy setter keeps the entropy offset.
    f->entropy_offset = 123.0;
    mode = 2;
    // Mode 2 sets only the energy offset, so the saturated liquid at T then has enthalpy h while
    // the entropy offset stays 123.
    tpf_set_energy_reference_(&T, &p, &h, &mode, &idx);
    EXPECT_EQ(f->entropy_offset, 123.0);
    double x = 0.0, rhoV = 0, rhoL = 0, pSat = 0;
    tpf_saturation_tx_(&T, &x, &rhoV, &rhoL, &pSat, &idx);
    EXPECT_NEAR(tpf_enthalpy_rt_(&rhoL, &T, &idx), h, 1e-9 * h);
}

TEST_F(TpfReferenceState, WaterFollowsIapws95AndR134aTheIirTables) {
    std::vector<double> states;
    // Pairs of (T, 1000) for 300 through 1000 in steps of 100, giving eight states that are
    // flattened into the script's arguments.
    for (double T = 300.0; T <= 1000.0; T += 100.0) states.insert(states.end(), {T, 1000.0});
    const auto ref = RunPython(SourcePath("fluids/tpf/transport/transport_reference.py"), "water-hs" + Numbers(states),
                               "python3-iapws is not installed");
    const int water = Registered(5, 3), r134a = Registered(12, 3);
    ASSERT_GT(water, 0);
    ASSERT_GT(r134a, 0);
    int mode = 0;
    double T = 0, p = 0, h = 0, s = 0;
    SetFromTable(12, 3, r134a, &mode, &T, &p, &h, &s);
    double T0 = 273.15, x = 1.0, rhoV = 0, rhoL = 0, pSat = 0;
    int idx = r134a;
    tpf_saturation_tx_(&T0, &x, &rhoV, &rhoL, &pSat, &idx);
    // The saturated vapour at 273.15 K is checked after the table's mode-2 row has been applied to
    // the liquid.
    EXPECT_NEAR(tpf_enthalpy_rt_(&rhoV, &T0, &idx), 398.60e3, 20.0);
    EXPECT_NEAR(tpf_entropy_rt_(&rhoV, &T0, &idx), 1.7271e3, 0.1);

    // The skip comes only after the R134A checks, so those checks run even when the reference
    // script cannot.
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    ASSERT_EQ(ref.status, 0) << ref.text;
    SetFromTable(5, 3, water, &mode, &T, &p, &h, &s);
    idx = water;
    ASSERT_EQ(ref.lines.size(), states.size() / 2);
    for (const auto& line : ref.lines) {
        // Fields 1 to 4 of each reference line are T, p, h and s; field 0 is not read.
        double Tw = std::stod(line[1]), pw = std::stod(line[2]);
        int side = -1, crossed = 0;
        double v = tpf_volume_pt_(&pw, &Tw, &side, &crossed, &idx);
        EXPECT_NEAR(tpf_enthalpy_(&v, &Tw, &idx), std::stod(line[3]), 300.0) << Tw;
        EXPECT_NEAR(tpf_entropy_(&v, &Tw, &idx), std::stod(line[4]), 0.3) << Tw;
    }
}

TEST(TpfBlends, CompositionsAndReferenceRows) {
    int n = -1, codes[3] = {-1, -1, -1};
    double fractions[3] = {-1, -1, -1};
    // Code 25 yields two components, codes 9 and 11, each with fraction 0.5.
    tpf_blend_composition_(25, &n, codes, fractions);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(codes[0], 9);
    EXPECT_EQ(codes[1], 11);
    EXPECT_EQ(fractions[0], 0.5);
    EXPECT_EQ(fractions[1], 0.5);
    tpf_blend_composition_(802, &n, codes, fractions);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(codes[0], 4);
    EXPECT_EQ(fractions[2], 0.755);
    // A code that is not a blend yields n = 1.
    tpf_blend_composition_(12, &n, codes, fractions);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(codes[0], 0);

    struct Case {
        int code, model, mode;
        double T, p, h, s;
    };
    // Model 35794 for code 36 returns the same row as model 3, and codes 476 and 9999 return the
    // same mode-2 values as code 12 with model 3.
    const Case cases[] = {
        {36, 1, 1, 20, 1000, 1527591.37305, 37472.9201148},
        {36, 3, 1, 25, 1000, 1552219.33138, 37330.1303554},
        {36, 35794, 1, 25, 1000, 1552219.33138, 37330.1303554},
        {6, 3, 2, 20, 208, -379910, -1073.4},
        {6, 5, 2, 151.059516137, 50689.1996142, -65176.7239121, -149.868027496},
        {12, 3, 2, 0, 100000, 200000, 1000},
        {476, 1, 2, 0, 100000, 200000, 1000},
        {9999, 3, 2, 0, 100000, 200000, 1000},
        {3, 5, 1, 20, 1000, 266669.171925, 7592.26843212},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.model));
        int mode = -1;
        double T = -1, p = -1, h = -1, s = -1;
        tpf_reference_state_(c.code, c.model, &mode, &T, &p, &h, &s);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(T, c.T);
        EXPECT_EQ(p, c.p);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(s, c.s);
    }
    // Water with a model other than 3 and 5: only the mode is written.
    int mode = -1;
    double T = -1, p = -1, h = -1, s = -1;
    tpf_reference_state_(5, 21768, &mode, &T, &p, &h, &s);
    EXPECT_EQ(mode, 1);
    // The four outputs keep their initial -1 each, so their sum stays −4.
    EXPECT_EQ(T + p + h + s, -4.0);
}

}  // namespace
