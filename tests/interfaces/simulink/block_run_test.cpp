// The test deliverable run by vexsim as the main job runs it: what it prints and issues,
// the switching times it finds, and how each failure ends.
#include <cmath>
#include <cstdio>
#include <set>

#include "block_test_support.h"
#include "support/exported_symbols.h"
#include "support/scratch_dir.h"
#include "support/standin/standin_model.h"

namespace {

TEST(DemoBlockRun, PrintsTheLifeOfTheModelAndIssuesTheDiagramCommands) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string out = dir / "out";
    ASSERT_EQ(Vexsim({"--tfinal", "10", "--out", out, VEXDEMO_BLOCK}), 0);
    EXPECT_EQ(ReadText(out + "/console.txt"),
              "Instantiating a system with 2 unknowns.\n"
              "Quorin Vexlab version: 2020.1 (Linux x86-64 distribution).\n"
              "Quorin Vexlab model: initialization done.\n"
              "Quorin Vexlab model: simulation started.\n"
              "Quorin Vexlab model: simulation terminated.\n");
    EXPECT_EQ(ReadText(out + "/commands.m"),
              "set_param(['untitled/vexdemo'], 'InitFcn', 'clear vexdemo')\n"
              "set_param(['untitled/vexdemo'], 'StopFcn', 'clear vexdemo')\n"
              "set_param(['untitled/vexdemo'], 'MaskDisplay', "
              "'port_label(''output'',1,''T'');port_label(''output'',2,''Q_heat'');"
              "port_label(''input'',1,''Q_ext'');disp(''Quorin Vexlab:\\n vexdemo'')')\n");
    const std::vector<std::vector<double>> rows = ReadCsvRows(out + "/outputs.csv");
    ASSERT_FALSE(rows.empty());
    // The columns are headed by the labels of the block's mask.
    EXPECT_EQ(Lines(ReadText(out + "/outputs.csv"))[0], "time,T,Q_heat");
    EXPECT_EQ(rows.front()[0], 0.0);
    EXPECT_EQ(rows.front()[1], kStandinTStartValue);
    EXPECT_EQ(rows.back()[0], 10.0);

    // The states, which the mask does not name, are numbered; the rows are the same.
    ASSERT_EQ(Vexsim({"--tfinal", "10", "--states", "--out", out + "_states", VEXDEMO_BLOCK}), 0);
    EXPECT_EQ(Lines(ReadText(out + "_states/outputs.csv"))[0], "time,T,Q_heat,x1,x2");
    const std::vector<std::vector<double>> withStates = ReadCsvRows(out + "_states/outputs.csv");
    ASSERT_EQ(withStates.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(std::vector<double>(withStates[i].begin(), withStates[i].begin() + 3), rows[i]) << "row " << i;
}

// The thermostat switches where T reaches a threshold; the block reports each switch as
// a zero crossing, and the major step there evaluates with flags 1 and 2, then (the check
// having found the discontinuity) 0, and asks for a solver reset.
TEST(DemoBlockRun, SwitchesAtTheAnalyticTimesWithTheFlagsOfAnEvent) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string out = dir / "out";
    const std::string trace = dir / "trace.txt";
    ASSERT_EQ(Vexsim({"--tfinal", "12", "--reltol", "1e-10", "--abstol", "1e-10", "--param", "1", "--param",
                      "'trace_flags'", "--param", "1", "--out", out, "--trace", trace, VEXDEMO_BLOCK}),
              0);

    double expected[16];
    const int switches = StandinSwitchTimes(12.0, expected, 16);
    ASSERT_GE(switches, 6);
    // The heater's heat flow changes at the first row of each new state of the switch,
    // where T has just passed the threshold.
    const std::vector<std::vector<double>> rows = ReadCsvRows(out + "/outputs.csv");
    std::vector<std::size_t> found;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (rows[i][2] != rows[i - 1][2]) found.push_back(i);
    ASSERT_EQ(found.size(), static_cast<std::size_t>(switches));
    for (int k = 0; k < switches; ++k) {
        const std::vector<double>& row = rows[found[static_cast<std::size_t>(k)]];
        EXPECT_NEAR(row[0], expected[k], 1e-6) << "switch " << k;
        const StandinAnalytic after = StandinSolution(expected[k] + 1e-6);
        EXPECT_EQ(row[2], after.heater * kStandinP) << "switch " << k;
        EXPECT_NEAR(row[1], after.heater ? kStandinTLowValue : kStandinTHighValue, 1e-9) << "switch " << k;
    }

    // Every located event, the ambient's step at ts included, is followed by its major step.
    const std::vector<std::string> lines = Lines(ReadText(trace));
    std::vector<double> events;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double t = 0.0;
        if (std::sscanf(lines[i].c_str(), "zero crossing located at t=%lf", &t) != 1) continue;
        events.push_back(t);
        ASSERT_LT(i + 5, lines.size());
        char major[64];
        std::snprintf(major, sizeof major, "mdlOutputs t=%.17g major", t);
        EXPECT_EQ(lines[i + 1], major);
        for (int k = 0; k < 3; ++k) {
            char text[96];
            std::snprintf(text, sizeof text, "  text \"ModelEvaluate t=%.17g flag %d\\n\"", t, (k + 1) % 3);
            EXPECT_EQ(lines[i + 2 + k], text) << "event at " << t;
        }
        EXPECT_EQ(lines[i + 5], "  reset requested") << "event at " << t;
    }
    ASSERT_EQ(events.size(), static_cast<std::size_t>(switches) + 1);
    EXPECT_NEAR(events[0], kStandinTs, 1e-9);
    for (int k = 0; k < switches; ++k) EXPECT_NEAR(events[static_cast<std::size_t>(k) + 1], expected[k], 1e-6);
}

// Each way the block can end a run: its text, exit 1, and mdlTerminate run (the model
// ended and freed; the leak check of the process sees the rest).
TEST(DemoBlockRun, EveryEndingByTheBlockGivesItsTextAfterTermination) {
    const struct Case {
        std::vector<std::string> params;
        std::string text;
        std::string printed;
    } cases[] = {
        {{"1", "0.5", "2"}, FatalError("Quorin Vexlab model exchange blocks need at most 2 arguments "), ""},
        {{"2"}, FatalError("S-function arg 2 (outoff) must be 0 or 1, is now 2"), ""},
        {{"[-1 0.5]"}, FatalError("S-function arg 2 (outoff) must be 0 or 1, is now -1"), ""},
        {{"[1 0.5 2]", "'x'", "1"}, FatalError("Quorin Vexlab model exchange blocks need at most 2 arguments "), ""},
        {{"1", "'fail_time'", "2"}, AbnormalExit(), "Quorin Vexlab model: simulation failed.\n"},
        {{"1", "'stop_time'", "2"}, EarlyEnd(), "SUPERVISOR01 instance 1: stop time"},
        {{"1", "''", "[]", "'init_fail'", "1"},
         FatalError("Cannot initialize Quorin Vexlab model.\n"),
         "Quorin Vexlab model: initialization failed.\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        std::vector<std::string> args = {"--tfinal", "4"};
        for (const std::string& param : c.params) {
            args.push_back("--param");
            args.push_back(param);
        }
        args.insert(args.end(), {"--out", dir / "out", VEXDEMO_BLOCK});
        EXPECT_EQ(Vexsim(args), 1) << c.text;
        EXPECT_EQ(ReadText(dir / "out/error.txt"), c.text);
        const std::string console = ReadText(dir / "out/console.txt");
        EXPECT_NE(console.find(c.printed), std::string::npos) << console;
        const std::size_t end = console.size() - std::string(kTerminatedLine).size();
        EXPECT_EQ(console.rfind(kTerminatedLine), end) << c.text << "\n" << console;
    }
}

// A list of global parameters whose titles and values do not pair up is reported and
// sets nothing, and the lists after it are skipped: here setting them would end the run.
TEST(DemoBlockRun, GlobalParameterListsThatDoNotPairUpSetNothing) {
    auto mismatch = [](const char* kind, const char* where, int values, int titles) {
        return std::string("Quorin Vexlab> The ") + kind +
               " parameters passed as argument to the Quorin Vexlab S-function\n"
               "Quorin Vexlab> does not have the same number of titles as values (" + where + " argument)\n"
               "Quorin Vexlab> Number of rows for values " + std::to_string(values) + ", for titles " +
               std::to_string(titles) + "\n";
    };
    const struct Case {
        std::vector<std::string> params;
        std::string lines;
    } cases[] = {
        {{"1", "['stop_time';'fail_time';'other    ']", "[0.5 0.5]"}, mismatch("real", "2nd and 3rd", 2, 3)},
        {{"1", "['stop_time';'fail_time']", "[]"}, mismatch("real", "2nd and 3rd", 0, 2)},
        {{"1", "[]", "[0.5 1]"}, mismatch("real", "2nd and 3rd", 2, 0)},
        {{"1", "['stop_time';'fail_time']", "'ab'"}, mismatch("real", "2nd and 3rd", 0, 2)},
        {{"1", "['stop_';'other']", "[0.5 1 2]", "'init_fail'", "1"}, mismatch("real", "2nd and 3rd", 3, 2)},
        {{"1", "[]", "[]", "'init_fail'", "[1 2]"}, mismatch("integer", "4th and 5th", 2, 1)},
        {{"1", "[]", "[]", "'init_fail'", "[]", "'a'", "'b'"}, mismatch("integer", "4th and 5th", 0, 1)},
        {{"1", "[]", "[]", "[]", "[]", "['a';'b']", "'x'"}, mismatch("text", "6th and 7th", 1, 2)},
        {{"1", "[]", "[]", "[]", "[]", "'ab'", "[]"}, mismatch("text", "6th and 7th", 0, 1)},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        std::vector<std::string> args = {"--tfinal", "1"};
        for (const std::string& param : c.params) {
            args.push_back("--param");
            args.push_back(param);
        }
        args.insert(args.end(), {"--out", dir / "out", VEXDEMO_BLOCK});
        EXPECT_EQ(Vexsim(args), 0) << c.lines;
        const std::string console = ReadText(dir / "out/console.txt");
        EXPECT_NE(console.find(c.lines), std::string::npos) << console;
        EXPECT_EQ(Count(console, "Quorin Vexlab> "), 3) << console;
    }
}

// Lists that pair up reach the model: real, integer and text parameters by name, titles
// given as characters or as their codes.
TEST(DemoBlockRun, GlobalParameterListsThatPairUpAreSetByName) {
    const struct Case {
        std::vector<std::string> params;
        int exit;
        std::string text;
    } cases[] = {
        {{"1", "['fail_time';'stop_time']", "[1e30;0.5]"}, 1, EarlyEnd()},
        {{"[1 0.25]", "[115 116 111 112 95 116 105 109 101]", "0.5"}, 1, EarlyEnd()},
        {{"1", "'other'", "3", "'init_fail'", "1.9"}, 1, FatalError("Cannot initialize Quorin Vexlab model.\n")},
        {{"1", "'other'", "3", "'init_fail'", "0.9", "char('label','note')", "char('a b','c')"}, 0, ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ASSERT_TRUE(dir.ok());
        std::vector<std::string> args = {"--tfinal", "1"};
        for (const std::string& param : c.params) {
            args.push_back("--param");
            args.push_back(param);
        }
        args.insert(args.end(), {"--out", dir / "out", VEXDEMO_BLOCK});
        EXPECT_EQ(Vexsim(args), c.exit) << c.params[1];
        EXPECT_EQ(ReadText(dir / "out/error.txt"), c.text);
        EXPECT_EQ(ReadText(dir / "out/console.txt").find("Quorin Vexlab> "), std::string::npos);
    }
}

TEST(DemoBlockRun, TheDeliverableExportsOnlyTheTwoEntryPoints) {
    std::set<std::string> names;
    ASSERT_TRUE(DefinedDynamicSymbols(VEXDEMO_BLOCK, &names));
    EXPECT_EQ(names, (std::set<std::string>{"mexFunction", "mexfilerequiredapiversion"}));
}

}  // namespace
