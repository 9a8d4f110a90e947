// The vexsim program: its files, exit codes and refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "host_test_support.h"

namespace {

// Runs the built program through the shell, with standard output and standard error redirected
// into files in dir. It returns the exit code, or -1 when the program did not exit normally. The
// program's path is joined as a literal at compile time, and all paths are single-quoted.
int RunProgram(const std::string& arguments, const TempDir& dir) {
    const std::string command = "'" VEXSIM_PROGRAM "' " + arguments + " >'" + (dir / "stdout.txt") + "' 2>'" +
                                (dir / "stderr.txt") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Vexsim, WritesOutputsConsoleAndCommands) {
    TempDir dir;
    const std::string out = dir / "out";
    // Three parameters of different forms. --states adds state columns to the outputs, and --trace
    // records every block call to a file.
    ASSERT_EQ(Vexsim({"--param", "[0 2 1]", "--param", "'it''s'", "--param", "char('a','bcd')", "--tfinal", "1.5",
                      "--states", "--out", out, "--trace", dir / "trace.txt", "--no-progress", VEX_TEST_BLOCK}),
              0);
    const std::string console = ReadText(out + "/console.txt");
    // The block echoes each parameter's class, shape and contents. char('a','bcd') appears padded
    // as 'a  '.
    EXPECT_EQ(console.substr(0, console.find("reset 1")),
              "vextest vextest at untitled/vextest: mode 0, variable-step solver ode45, step 0, codegen 0\n"
              "param 1: class 6, 1x3 0 2 1\n"
              "param 2: class 4, 1x4 'it's'\n"
              "param 3: class 4, 2x3 'a  ' 'bcd'\n");
    // Resets at ln 2 and 2 ln 2, then the end.
    EXPECT_NE(console.find("\nreset 1 at t=0.693147180"), std::string::npos) << console;
    EXPECT_NE(console.find("\nreset 2 at t=1.38629436"), std::string::npos) << console;
    EXPECT_EQ(console.substr(console.rfind("vextest terminating")), "vextest terminating after 2 resets\n");
    // commands.m holds each command the block issued, one per line, with quotes inside MATLAB
    // strings doubled.
    EXPECT_EQ(ReadText(out + "/commands.m"),
              "set_param('untitled/vextest', 'InitFcn', 'clear vextest')\n"
              "set_param('untitled/vextest', 'MaskDisplay', "
              "'port_label(''input'',1,''drive'');port_label(''input'',2,''bias'');')\n");
    const std::string outputs = ReadText(out + "/outputs.csv");
    // One y column per output signal and, because of --states, one x column for the single state.
    EXPECT_EQ(outputs.substr(0, outputs.find('\n')), "time,y1,y2,x1");
    EXPECT_NE(outputs.find("\n0,0,0,0\n"), std::string::npos);
    EXPECT_NE(outputs.find("\n1.5,"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out + "/error.txt"));
    const std::string trace = ReadText(dir / "trace.txt");
    EXPECT_EQ(trace.substr(0, trace.find('\n')), "mdlInitializeSizes");
    const std::size_t reset = trace.find("  text \"reset 1 at t=0.693147180");
    ASSERT_NE(reset, std::string::npos);
    // The text entry ends in an escaped \n and a closing quote. Finding "reset requested" 3
    // characters before that line's end shows the request directly follows the text.
    EXPECT_EQ(trace.find("\\n\"\n  reset requested\n", reset), trace.find('\n', reset) - 3);
    EXPECT_NE(trace.find("  command \"set_param('untitled/vextest', 'InitFcn', 'clear vextest')\" -> 0\n"),
              std::string::npos);
    EXPECT_NE(trace.find("mdlZeroCrossings t="), std::string::npos);
    EXPECT_NE(trace.find("\n  zc -1\n"), std::string::npos);
    // The trace ends with mdlTerminate and the block's final console text.
    EXPECT_EQ(trace.substr(trace.rfind("mdlTerminate")), "mdlTerminate\n  text \"vextest terminating after 2 resets\\n\"\n");
}

TEST(Vexsim, TakesInputsByLabelNumberOrFileAndTheBlockPath) {
    TempDir dir;
    // Inputs are named by label (bias) or by 1-based number (1 is drive). The block path, with its
    // quote and newline, reaches the console unchanged. ode2 with no step uses 0.1 / 50 = 0.002.
    ASSERT_EQ(Vexsim({"--input", "bias=0.25", "--input", "1=1", "--tfinal", "0.1", "--block-path", "m/it's\nhere",
                      "--solver", "ode2", "--out", dir / "a", VEX_TEST_BLOCK}),
              0);
    std::string outputs = ReadText(dir / "a/outputs.csv");
    EXPECT_NE(outputs.find("\n0.10000000000000001,0."), std::string::npos);
    // y2 = 1 + 2 * 0.25 = 1.5.
    EXPECT_NE(outputs.find(",1.5\n"), std::string::npos);  // y2 = u1 + 2 u2
    EXPECT_NE(ReadText(dir / "a/console.txt").find("at m/it's\nhere: mode 0, fixed-step solver ode2, step 0.002"),
              std::string::npos);

    WriteText(dir / "in.csv", "time,drive,bias\n0,1,1\n0.05,2,2\n");
    ASSERT_EQ(Vexsim({"--inputs", dir / "in.csv", "--tfinal", "0.1", "--out", dir / "b", VEX_TEST_BLOCK}), 0);
    outputs = ReadText(dir / "b/outputs.csv");
    EXPECT_NE(outputs.find("\n0.050000000000000003,"), std::string::npos);
    // The row at 0.05 is a step point. A row before t = 0.1 already ends in y2 = 2 + 2 * 2 = 6,
    // since no --states column follows it.
    EXPECT_NE(outputs.find(",6\n0.10000000000000001,"), std::string::npos) << outputs;
}

// The outputs table's header: the output ports' labels from the mask commands the block
// issued, "y<k>" for a column without one, "x<i>" for the states.
TEST(Vexsim, OutputColumnsAreHeadedByTheMaskLabelsElseNumbered) {
    const std::string mask = "set_param(['untitled/b'], 'MaskDisplay', '";
    const struct Case {
        const char* what;
        std::vector<std::string> commands;
        std::vector<int> widths;  // of the output ports
        int states;               // written when above 0
        const char* header;
    } cases[] = {
        {"no mask", {}, {1, 1}, 1, "time,y1,y2,x1"},
        {"both labelled",
         {mask + "port_label(''output'',1,''T'');port_label(''output'',2,''Q_heat'');')"},
         {1, 1},
         2,
         "time,T,Q_heat,x1,x2"},
        {"second only; an input's label is not an output's",
         {mask + "port_label(''input'',1,''drive'');port_label(''output'',2,''sum'');')"},
         {1, 1},
         0,
         "time,y1,sum"},
        {"outside a mask string, by a later command, out of range, empty",
         {"port_label('output',1,'first')", "port_label('output',1,'a');port_label('output',3,'c')",
          mask + "port_label(''output'',2,'''');')"},
         {1, 1},
         0,
         "time,a,y2"},
        {"a wider port", {mask + "port_label(''output'',1,''v'');')"}, {2, 1}, 0, "time,v(1),v(2),y3"},
        {"separators quoted", {"port_label('output',1,'a,b');port_label('output',2,'say \"hi\"')"}, {1, 1}, 0,
         "time,\"a,b\",\"say \"\"hi\"\"\""},
    };
    for (const Case& c : cases) {
        SimStruct S;
        for (const int width : c.widths) {
            SimStructPort port;
            port.width = width;
            port.signal.assign(static_cast<std::size_t>(width), 0.0);
            S.outputs.push_back(port);
        }
        S.contStates.assign(static_cast<std::size_t>(c.states), 0.0);
        // A later command's label replaces an earlier one. A label for output 3 is ignored with
        // two columns, and an empty label keeps "y2". A port of width 2 gives v(1) and v(2), and
        // the next column is numbered y3 by its position. Labels with a comma or quote are
        // CSV-quoted, with inner quotes doubled.
        EXPECT_EQ(OutputsCsvHeader(c.commands, S, c.states > 0), c.header) << c.what;
    }
    // Without --states no state column, whatever the block has.
    SimStruct S;
    S.contStates.assign(3, 0.0);
    EXPECT_EQ(OutputsCsvHeader({}, S, false), "time");
}

TEST(Vexsim, BlockErrorsEndWithTheTextInErrorTxtAndExitOne) {
    TempDir dir;
    const std::string out = dir / "out";
    WriteText(out + "-stale", "");
    ASSERT_EQ(Vexsim({"--param", "0", "--param", "[5 0]", "--out", out, VEX_TEST_BLOCK}), 1);
    // error.txt holds the block's error text with no newline after it, and the exit code is 1. The
    // block is still terminated, as the console shows.
    EXPECT_EQ(ReadText(out + "/error.txt"), "vextest: fault in mdlUpdate at t=0");
    EXPECT_NE(ReadText(out + "/console.txt").find("vextest terminating after 0 resets\n"), std::string::npos);
    // A later good run into the same folder leaves no stale error.
    ASSERT_EQ(Vexsim({"--tfinal", "0.1", "--out", out, VEX_TEST_BLOCK}), 0);
    EXPECT_FALSE(std::filesystem::exists(out + "/error.txt"));
}

TEST(Vexsim, SolverFailureExitsThree) {
    TempDir dir;
    // A solver failure exits 3 and writes no error.txt.
    EXPECT_EQ(Vexsim({"--param", "0", "--param", "[12 0.25]", "--tfinal", "1", "--out", dir / "o", VEX_TEST_BLOCK}), 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "o/error.txt"));
}

TEST(Vexsim, RefusesBadArgumentsInputAndLibrariesWithExitTwo) {
    TempDir dir;
    WriteText(dir / "bad.csv", "t,drive,bias\n0,1,x\n");
    WriteText(dir / "narrow.csv", "t,drive\n0,1\n");
    WriteText(dir / "notalib.mexa64", "not a library");
    // Every case must exit 2. They cover a missing or repeated block path, unknown or malformed
    // options, values out of range, unsupported solvers, unreadable parameters, input names or
    // numbers the block lacks, bad or too narrow input files, files that are not libraries, and an
    // output folder whose parent does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--frobnicate", VEX_TEST_BLOCK},
        {"-x", VEX_TEST_BLOCK},
        {"--tfinal"},
        {"--tfinal", "abc", VEX_TEST_BLOCK},
        {"--tfinal", "Inf", VEX_TEST_BLOCK},
        {"--tfinal", "-1", VEX_TEST_BLOCK},
        {"--solver", "ode14x", VEX_TEST_BLOCK},
        {"--solver", "ode23", VEX_TEST_BLOCK},
        {"--step", "0", VEX_TEST_BLOCK},
        {"--reltol", "-1", VEX_TEST_BLOCK},
        {"--param", "[1 2", VEX_TEST_BLOCK},
        {"--input", "drive", VEX_TEST_BLOCK},
        {"--input", "drive=x", VEX_TEST_BLOCK},
        {"--input", "nosuch=1", VEX_TEST_BLOCK},
        {"--input", "3=1", VEX_TEST_BLOCK},
        {"--input", "1=1", "--inputs", dir / "bad.csv", VEX_TEST_BLOCK},
        {"--inputs", dir / "bad.csv", VEX_TEST_BLOCK},
        {"--inputs", dir / "narrow.csv", VEX_TEST_BLOCK},
        {"--inputs", dir / "missing.csv", VEX_TEST_BLOCK},
        {"--states=1", VEX_TEST_BLOCK},
        {VEX_TEST_BLOCK, VEX_TEST_BLOCK},
        {dir / "missing.mexa64"},
        {dir / "notalib.mexa64"},
        {"--out", dir / "no/such/dir", VEX_TEST_BLOCK},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& arg : args) shown += arg + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(Vexsim(args), 2);
    }
}

TEST(Vexsim, ProgramHelpAndBadOptionExitCodesAndMessages) {
    TempDir dir;
    // --help prints to standard output, starts with the usage line and exits 0.
    EXPECT_EQ(RunProgram("--help", dir), 0);
    EXPECT_EQ(ReadText(dir / "stdout.txt").rfind("Usage: vexsim [options] BLOCK.mexa64\n", 0), 0u);
    EXPECT_EQ(RunProgram("--bogus x.mexa64", dir), 2);
    // Argument errors go to standard error, followed by a hint to run --help.
    EXPECT_EQ(ReadText(dir / "stderr.txt"), "vexsim: unknown option '--bogus'\nTry 'vexsim --help'.\n");
    EXPECT_EQ(RunProgram("--param '[1 2;3]' x.mexa64", dir), 2);
    EXPECT_EQ(ReadText(dir / "stderr.txt"),
              "vexsim: --param 1 ([1 2;3]): rows of different lengths (row 2 has 1 values, row 1 has 2)\n"
              "Try 'vexsim --help'.\n");
    WriteText(dir / "bad.csv", "t,drive,bias\n0,1,2\n1,2\n");
    EXPECT_EQ(RunProgram("--inputs '" + (dir / "bad.csv") + "' '" VEX_TEST_BLOCK "'", dir), 2);
    // An input file fault is reported with the file's path and line, and no --help hint follows
    // it.
    EXPECT_EQ(ReadText(dir / "stderr.txt"), "vexsim: " + (dir / "bad.csv") + ": line 3: 2 fields where the header has 3\n");
    // A fault while the block initializes exits 1, with the block's message on standard error.
    EXPECT_EQ(RunProgram("--param 0 --param '[3 0]' '" VEX_TEST_BLOCK "'", dir), 1);
    EXPECT_EQ(ReadText(dir / "stderr.txt"),
              "vexsim: the block ended the run: vextest: fault in mdlInitializeConditions at t=0\n");
    // Without --out the block's text goes to standard output.
    EXPECT_NE(ReadText(dir / "stdout.txt").find("vextest terminating after 0 resets\n"), std::string::npos);
}

}  // namespace
