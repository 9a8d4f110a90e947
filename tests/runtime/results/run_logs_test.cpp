/*
 * Checks the run-time log writers byte for byte: a step-control text log, an XML performance log
 * with step-control and discontinuity rows, and the printed controlled-step and run-statistics
 * reports. The fixture makes a current system and points its run paths at a base name and run
 * suffix inside a scratch directory. Every file a test reads back is named from that pair. A
 * performance log takes rows only between PerfLogOpen and its close. Each of the three ways of
 * closing an open log used here leaves s->performanceLog null.
 */
#include "runtime/results/run_logs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "runtime/run/discontinuity.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_statistics.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "support/capture.h"
#include "support/current_system.h"
#include "support/scratch_dir.h"

namespace {

// Reads the whole file in binary mode so that newlines compare exactly. A file that cannot be
// opened gives an empty string, which fails the comparisons instead of throwing.
std::string Slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class RunLogsTest : public CurrentSystemTest {
protected:
    void SetUp() override {
        // The scratch directory must exist before run paths point into it; a failed creation
        // aborts SetUp, so no test writes to a bad path.
        ASSERT_TRUE(dir.ok());
        MakeCurrent(3, 3, 3, 0);
        // Log names are this base plus a kind and the run suffix, as in plant.err.r7 and
        // plant.vexperf.r7 read below.
        SetRunPaths(s, (dir / "plant").c_str(), "r7");
    }
    ScratchDir dir;
};

TEST_F(RunLogsTest, StepControlLogRowsListTheChangedCounts) {
    SetEvaluationTime(0.5);
    CountControlledStep(s, 2);
    CountControlledStep(s, 2);
    CountControlledStep(s, 4);  // outside the unknowns: ignored
    // Each row holds the evaluation time, then an index,count pair for every index counted since
    // the last row. The counts 2, 2 and 4 give 2,2 because index 4 is dropped. A row with nothing
    // counted keeps only its time.
    WriteStepControlLog(s, 0);
    SetEvaluationTime(1.25);
    WriteStepControlLog(s, 0);  // nothing changed
    CountControlledStep(s, 1);
    CountControlledStep(s, 3);
    SetEvaluationTime(2.0);
    // A second argument of 1 writes this row and then ends the log. The row at 2.0 lists 1,1 3,1,
    // and the next call finds no log to write to.
    WriteStepControlLog(s, 1);
    WriteStepControlLog(s, 0);  // closed for the run
    EXPECT_EQ(Slurp(dir / "plant.err.r7"),
              "#2.0 11.0.0\n"
              "         0.50000000000000 2,2\n"
              "         1.25000000000000\n"
              "         2.00000000000000 1,1 3,1\n");
    EXPECT_EQ(s->stepControlLog, nullptr);
}

TEST_F(RunLogsTest, PerformanceLogParsesAndCarriesItsRows) {
    // Discontinuity logging is switched on so that the performance log gets a DISC event
    // description and row.
    DISCLOG_SetParam(1);
    const int alias = 40;
    const int instance = 3;
    // Instance 3 of THC000 gets the alias Cooler with number 40, so its counts appear as
    // Cooler-40. ESS01 has no alias and appears as ESS01-2.
    AddInstanceAlias("Cooler", &alias, "THC000", &instance);
    PerfLogOpen(s, 0.0, 10.0);
    ASSERT_NE(s->performanceLog, nullptr);
    SetEvaluationTime(1.5);
    CountControlledStep(s, 3);
    PerfLogStepControl(s);
    CountDiscontinuity(kDiscMessageSubmodel, "THC000", 3);
    CountDiscontinuity(kDiscMessageSubmodel, "ESS01", 2);
    CountDiscontinuity(kDiscMessageSubmodel, "ESS01", 2);
    CountDiscontinuity(kDiscMessageInputChange, "DYNAMIC_INPUT_CHANGE", 0);
    // The DISC row lists the counts gathered since the last row: the input change once, ESS01
    // instance 2 twice, Cooler-40 once. They come in the order of the names as counted, so the
    // THC000 entry comes last under its alias.
    PerfLogDiscontinuities(s);
    PerfLogDiscontinuities(s);  // the log was emptied: no second row
    PerfLogClose(s);
    // Closing the performance log also frees the discontinuity log.
    EXPECT_EQ(s->performanceLog, nullptr);
    EXPECT_EQ(s->discontinuityLog, nullptr);
    const std::string path = dir / "plant.vexperf.r7";
    const std::string text = Slurp(path);
    EXPECT_EQ(text,
              "<vexperf>\n"
              "   <header run_analysis=\"true\" doc_version=\"1\">\n"
              "      <events_desc separator=\";\">\n"
              "         <event_desc id=\"SC\">\n"
              "            <property index=\"1\" key=\"time\" type=\"double\"/>\n"
              "            <property index=\"2\" key=\"var_id_counts\" type=\"string\"/>\n"
              "         </event_desc>\n"
              "         <event_desc id=\"DISC\">\n"
              "            <property index=\"1\" key=\"time\" type=\"double\"/>\n"
              "            <property index=\"2\" key=\"submodelname_counts\" type=\"string\"/>\n"
              "         </event_desc>\n"
              "      </events_desc>\n"
              "   </header>\n"
              "SC;000001.50000000000000e+00;3,1 \n"
              "DISC;000001.50000000000000e+00;DYNAMIC_INPUT_CHANGE,1 ESS01-2,2 Cooler-40,1 \n"
              "</vexperf>\n");
    FreeInstanceAliases(0, 0);

    // The byte comparison above has already run. Only the parse check is skipped when the
    // interpreter or its XML module is missing.
    if (std::system("/usr/bin/python3 -c 'import xml.etree.ElementTree' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed: the log is not parsed";
    // The script parses the file as XML and prints the root tag, the separator and each event
    // description's properties. It then takes each data row from the tail text after the header
    // element, splits it on ';' and parses its time as a float, so 000001.50000000000000e+00
    // prints as 1.5.
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "root = E.parse(sys.argv[1]).getroot()\n"
        "events = root.find('header').find('events_desc')\n"
        "print(root.tag, events.get('separator'))\n"
        "for e in events.findall('event_desc'):\n"
        "    print(e.get('id'), ','.join(p.get('index') + ':' + p.get('key') + ':' + p.get('type') "
        "for p in e.findall('property')))\n"
        "for line in root.find('header').tail.strip().splitlines():\n"
        "    print(line.split(';')[0], float(line.split(';')[1]))\n";
    std::ofstream(dir / "parse.py") << script;
    const std::string command = "/usr/bin/python3 " + dir / "parse.py" + " " + path + " > " + dir / "parsed.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(Slurp(dir / "parsed.txt"),
              "vexperf ;\n"
              "SC 1:time:double,2:var_id_counts:string\n"
              "DISC 1:time:double,2:submodelname_counts:string\n"
              "SC 1.5\n"
              "DISC 1.5\n");
}

TEST_F(RunLogsTest, PerformanceLogEndsWithTheRunAndWithoutDiscontinuityLogging) {
    PerfLogOpen(s, 0.0, 1.0);
    VexcallAtEnd(0);  // the end-of-run callback closes it
    EXPECT_EQ(s->performanceLog, nullptr);
    const std::string text = Slurp(dir / "plant.vexperf.r7");
    // With discontinuity logging off, neither a DISC description nor a DISC row is written.
    EXPECT_EQ(text.find("DISC"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 11), "</vexperf>\n");

    // A log that cannot be opened is reported and not written.
    SetRunPaths(s, (dir / "missing/plant").c_str(), nullptr);
    CaptureOutput();
    PerfLogOpen(s, 0.0, 1.0);
    EXPECT_EQ(Captured().out, "\nUnable to open the performance analyzer file \n");
    // With no log open, these calls must return without writing anything.
    PerfLogStepControl(s);
    PerfLogClose(s);
}

TEST_F(RunLogsTest, ControlledStepsWithTheirTitles) {
    const std::string longTitle(3000, 'x');
    std::ofstream(dir / "plant.state") << "first title\n" << longTitle << "\n";
    // Index 0 of the counts is state 1. State 2 keeps a count of 0 and is still listed, with the
    // second line of the .state file as its title.
    s->stepControlCounts[0] = 12;
    s->stepControlCounts[2] = 3;
    CaptureOutput();
    PrintControlledSteps(s);
    // A title longer than any read buffer stays one line; a state past the file's lines
    // gets an empty one.
    EXPECT_EQ(Captured().out, "\nState  1 controlled step    12 times\n    first title\n"
                              "State  2 controlled step     0 times\n    " + longTitle + "\n"
                              "State  3 controlled step     3 times\n\n");
}

TEST_F(RunLogsTest, RunStatisticsReportEndsThePerformanceLog) {
    PerfLogOpen(s, 0.0, 1.0);
    // The statistics record is reset before its step fields are written through s->runStatistics.
    ResetRunStatistics(s);
    s->runStatistics->maximumStepUsed = 0.5;
    s->runStatistics->minimumStepUsed = 0.1;
    CountControlledStep(s, 1);
    CaptureOutput();
    PrintRunStatistics(s);
    // Printing the statistics ends the performance log, and the file it leaves holds the SC row
    // for the counted step.
    EXPECT_EQ(s->performanceLog, nullptr);
    const std::string text = Slurp(dir / "plant.vexperf.r7");
    EXPECT_NE(text.find("SC;"), std::string::npos);
    EXPECT_NE(Captured().out.find("State  1 controlled step     1 times\n\n"), std::string::npos) << Captured().out;
}

}  // namespace
