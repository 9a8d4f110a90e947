// The battery cell's parameter checks: every failing line in the order of the checks, one
// ending for the highest severity, messages-only checks of the runaway model, option
// ranges, and laws that cannot be created.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "submodels/storage/cell_fixture.h"

namespace {

using CellInit = CellTest;

// Every case uses instance 1, so one fatal ending and one warning ending cover them all.
const std::string kFatal = "\nFatal error in ESSBATCA01 instance 1.\nTerminating the program.\n";
const std::string kWarning = "\nWarning in ESSBATCA01 instance 1.\n";

// change edits the fixture after SetModelOptions and before SetTexts; err is the whole expected
// error output, and fatal says whether init stops the run.
struct InitCase {
    const char* what;
    std::function<void(CellTest*)> change;
    std::string err;  // the whole error text
    bool fatal;
};

// Each case shows that every failed check prints its line in check order and that the highest
// severity picks the one ending.
TEST_F(CellInit, ChecksPrintEveryFailingLineThenOneEnding) {
    const InitCase cases[] = {
        {"capacity 0 among other faults",
         [](CellTest* c) {
             c->ip[9] = 2;  // thermal runaway: its extrapolation limit is checked first
             // -300 degC, capacity 0, time constant 0 and minimum resistance -1 each fail a
             // different check, and all four lines appear before one fatal ending.
             c->rp[57] = -300.0;
             c->rp[1] = 0.0;
             c->rp[55] = 0.0;
             c->rp[63] = -1.0;
         },
         "maximum temperature for extrapolation must be higher than -273.15 degC\n"
         "cell capacity must be strictly positive\n"
         "voltage filtering time constant must be strictly positive\n"
         "minimum admissible resistance must be strictly positive\n" +
             kFatal,
         true},
        {"end-of-life ohmic ratio 80",
         [](CellTest* c) {
             // With ageing 2, an ohmic ratio of 80 only warns, so the warning ending is printed
             // and the run continues.
             c->ip[10] = 2;
             c->rp[43] = 80.0;
         },
         "end of life ohmic resistance ratio should be greater than 100\n" + kWarning, false},
        {"warnings and a fatal fault: the fatal ending only",
         [](CellTest* c) {
             // With ageing 3, a capacity ratio of 101 is fatal, while ohmic 80 and diffusion 100
             // only warn; the fatal ending replaces the warning one.
             c->ip[10] = 3;
             c->rp[43] = 80.0;
             c->rp[45] = 100.0;
             c->rp[42] = 101.0;
         },
         "end of life capacity ratio must be in range [0, 100]\n"
         "end of life ohmic resistance ratio should be greater than 100\n"
         "end of life diffusion resistance ratio should be greater than 100\n" +
             kFatal,
         true},
        {"negative frequency factor with runaway 2",
         [](CellTest* c) {
             // The runaway checks print their message only: no ending follows, and the run is not
             // stopped.
             c->ip[9] = 2;
             c->rp[8] = -1.0;
         },
         "positive decomposition - frequency factor must be positive.\n", false},
        {"advancement before runaway 0 (1 passes)",
         [](CellTest* c) {
             // The advancement must lie in ]0, 1], so 0 fails, and the next case shows that 1
             // passes with no output.
             c->ip[9] = 2;
             c->rp[38] = 0.0;
         },
         "positive electrode decomposition reaction advancement before thermal runaway must be in ]0, 1].\n", false},
        {"advancement before runaway 1", [](CellTest* c) { c->ip[9] = 2, c->rp[38] = 1.0; }, "", false},
        {"runaway initial states",
         [](CellTest* c) {
             c->ip[9] = 2;
             // all is set so that init gets the runaway states through Opt and the vent state
             // through its pointer.
             c->all = true;
             c->v.tr[0] = 0.0;
             c->v.tr[1] = 1.0;
             c->v.tr[3] = 0.0;
             c->v.tr[9] = -1.0;
             c->v.vent = 0.5;
         },
         "initial positive electrode decomposition reaction advancement must be in ]0, 1].\n"
         "initial negative electrode insertion rate must be in [0, 1[.\n"
         "initial SEI thickness coefficient must be strictly positive.\n"
         "initial gas amount ejected through the vent must be positive.\n"
         "vent state must be 0 or 1.\n",
         false},
        {"resistance ageing with the side reaction",
         [](CellTest* c) {
             // Going by the option labels, ip[15] is resistance ageing and ip[16] the cycle ageing
             // side reaction; setting both to 2 is refused.
             c->ip[10] = 4;
             c->ip[15] = 2;
             c->ip[16] = 2;
         },
         "resistance aging modeling and cycle aging side reaction can't be activated simultaneously\n" + kFatal, true},
        {"ageing-law constants",
         [](CellTest* c) {
             // Ageing 4 with current filtering (ip[14]) and resistance ageing on brings in the
             // checks on rp[39], rp[46] and rp[52].
             c->ip[10] = 4;
             c->ip[14] = 2;
             c->ip[15] = 2;
             c->rp[39] = 0.0;
             c->rp[46] = 0.0;
             c->rp[52] = 0.0;
         },
         "current filtering time constant must be strictly positive\n"
         "minimum C-rate for full cycle aging must be strictly positive\n"
         "resistance cycle aging coefficient must be strictly positive\n" +
             kFatal,
         true},
        {"static states of health",
         [](CellTest* c) {
             // -1 and 100.5 lie just outside [0, 100].
             c->ip[10] = 2;
             c->rp[40] = -1.0;
             c->rp[41] = 100.5;
         },
         "static capacity state of health must be in range [0, 100]\n"
         "static resistance state of health must be in range [0, 100]\n" +
             kFatal,
         true},
        {"transition, hysteresis and reference temperature",
         [](CellTest* c) {
             // -274 is below -273.15, while rp[58] and rp[2] are 0 where strictly positive values
             // are required.
             c->ip[20] = 2;
             c->ip[3] = 2;
             c->ip[2] = 2;
             c->rp[58] = 0.0;
             c->rp[2] = 0.0;
             c->rp[3] = -274.0;
         },
         "minimum current for full charge/discharge transition must be strictly positive\n"
         "state of charge variation for full charge/discharge open circuit voltage transition (hysteresis width) "
         "must be strictly positive\n"
         "reference temperature for open circuit voltage must be higher than -273.15 degC\n" +
             kFatal,
         true},
        {"resized capacity, capacitance and limits",
         [](CellTest* c) {
             // The high SOC limit of 5 equals the low one, so it fails; the high temperature of
             // -290 is below the low one of -280, which is itself below -273.15.
             c->ip[0] = 2;
             c->ip[19] = 2;
             c->rp[54] = 0.0;
             c->rp[56] = 0.0;
             c->rp[60] = 5.0;
             c->rp[61] = -280.0;
             c->rp[62] = -290.0;
             c->rp[64] = 0.0;
         },
         "resized cell capacity must be strictly positive\n"
         "filtering capacitance must be strictly positive\n"
         "high state of charge limit must be higher than low state of charge limit\n"
         "low temperature limit must be higher than -273.15 degC\n"
         "high temperature limit must be higher than low temperature limit\n"
         "minimum admissible capacitance must be strictly positive\n" +
             kFatal,
         true},
    };
    // Each case restores the model's options, the all flag and the variables before its change, so
    // no case changes the next.
    for (const InitCase& c : cases) {
        SetModelOptions();
        all = false;
        v = CellVariables();
        c.change(this);
        // The texts are rebuilt after the change, because SetTexts reads the diffusion options
        // that the change may alter.
        SetTexts();
        const ScriptResult r = InitCell();
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.Fatal(), c.fatal) << c.what;
        // Stopped must match fatal: warnings and message-only checks let the run go on.
        EXPECT_EQ(r.Stopped(), c.fatal) << c.what;
    }
}

// For all 27 options, each value outside [1..high] must give a fatal range message that names its
// upper bound.
TEST_F(CellInit, EachOptionOutOfRangeIsFatal) {
    const struct {
        int index;
        int high;
        const char* label;
    } options[] = {
        {0, 2, "enable resizing"},
        {1, 2, "faradic efficiency modeling"},
        {2, 3, "entropic coefficient modeling"},
        {3, 2, "hysteresis modeling"},
        {4, 2, "charge/discharge ohmic resistance modeling"},
        {5, 3, "charge transfer modeling"},
        {6, 4, "diffusion modeling"},
        {7, 100000, "number of diffusion lumped states"},
        {8, 2, "heat flow calculation"},
        {9, 2, "thermal runaway modeling"},
        {10, 4, "aging modeling"},
        {11, 3, "aging influence"},
        {12, 2, "capacity aging with SOHc"},
        {13, 2, "resistance aging with SOHr"},
        {14, 2, "current filtering for aging computation"},
        {15, 2, "resistance aging modeling"},
        {16, 2, "cycle aging side reaction modeling"},
        {17, 3, "check operating range"},
        {18, 2, "scope of operating range limits"},
        {19, 2, "filtering method"},
        {20, 2, "charge/discharge transition type"},
        {21, 2, "input voltage initialization"},
        {22, 2, "interpolation type"},
        {23, 2, "open circuit voltage linear data out of range mode with respect to state of charge"},
        {24, 2, "other datafile linear data out of range mode"},
        {25, 2, "discontinuity handling"},
        {26, 2, "cubic data out of range mode"},
    };
    for (const auto& o : options) {
        // 0 and high + 1 are the nearest values outside [1..high].
        for (int value : {0, o.high + 1}) {
            SetModelOptions();
            if (o.index == 7 && value > 1) ip[6] = 3;  // keep the text list of the model's set
            ip[o.index] = value;
            const ScriptResult r = InitCell();
            // Appended piece by piece: inserting in front of a temporary string ("\n" + std::string(...))
            // draws a false buffer-size warning from the optimiser.
            std::string line = "\n";
            line += o.label;
            line += " must be in range [1..";
            line += std::to_string(o.high);
            line += "].\n";
            // Only the end of the output is compared: the range line for this option followed by
            // the fatal ending.
            EXPECT_TRUE(EndsWithText(r.err, line + kFatal)) << o.label << " = " << value;
            EXPECT_TRUE(r.Fatal()) << o.label;
        }
    }
}

TEST_F(CellInit, LawThatCannotBeCreatedStopsTheRun) {
    // Text 8 is the ohmic resistance law; a name that is neither a registered table nor a valid
    // expression stops the run with the error ending, not the fatal one.
    texts[8] = "no_such_resistance_table.data";
    const ScriptResult r = InitCell();
    EXPECT_TRUE(r.Fatal());
    EXPECT_TRUE(EndsWithText(r.err,
                             "\nError in strinitu initialization of ohmic resistance filename or expression.\n"
                             "Error in ESSBATCA01 instance 1.\n"
                             "Terminating the program.\n"));
}

TEST_F(CellInit, OcvTableWithTemperatureFirstIsRefusedForTheDerivative) {
    // A 2D table whose first axis is temperature (0, 25, 45) and whose second is soc (0, 100),
    // with units to match.
    const int sizes[2] = {3, 2};
    const double axes[5] = {0.0, 25.0, 45.0, 0.0, 100.0};
    const double values[6] = {3.0, 3.1, 3.2, 4.0, 4.1, 4.2};
    char v[] = "V", degC[] = "degC", pct[] = "%";
    char* units[3] = {v, degC, pct};
    const char* path = "cell_fixture_data/ocv_T_soc.data";
    rtablend_register(path, 2, sizes, axes, values, units);
    char* tokens[3] = {const_cast<char*>("Temp"), const_cast<char*>("soc"), nullptr};
    // texts[4] is the text the OCV derivative is initialised from, as the expected error line
    // shows, so this temperature-first table is refused for it.
    rtable_set_comments(path, 1, tokens, 2, 1);
    texts[4] = path;
    const ScriptResult r = InitCell();
    EXPECT_TRUE(r.Fatal());
    EXPECT_TRUE(ContainsText(r.err,
                             "\n\"dUdT calculated from OCV data\" mode is not compatible with axis reordering "
                             "mechanism.\n"
                             "\nPlease set the Open Circuit Voltage table as a function of soc and temperature in "
                             "this order (X1:soc, X2:Temp).\n"
                             "\nNote that the Table Editor can be used to interchanges axes.\n"
                             "\nError in strinitu initialization of derivative of open circuit voltage filename or "
                             "expression.\n"
                             "Error in ESSBATCA01 instance 1.\n"));
}

TEST_F(CellInit, OneDimensionalOcvTableIsRefusedForTheDerivative) {
    // A table over soc alone; the expected message ties the refusal to linear interpolation
    // together with the dUdT-from-OCV mode.
    const int sizes[1] = {3};
    const double axes[3] = {0.0, 50.0, 100.0};
    const double values[3] = {3.0, 3.6, 4.2};
    char v[] = "V", pct[] = "%";
    char* units[2] = {v, pct};
    rtablend_register("cell_fixture_data/ocv1d.data", 1, sizes, axes, values, units);
    texts[4] = "cell_fixture_data/ocv1d.data";
    const ScriptResult r = InitCell();
    EXPECT_TRUE(r.Fatal());
    EXPECT_TRUE(ContainsText(
        r.err,
        "\nWith entropic coefficient modeling set to \"dUdT calculated from OCV data\" and interpolation type "
        "to \"linear\", only 2D table format is accepted for Open Circuit Voltage.\n"
        "\nIf your data only depends on soc, please set entropic coefficient modeling to \"no\".\n"));
}

}  // namespace
