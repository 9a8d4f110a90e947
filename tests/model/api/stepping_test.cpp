#include "model/api/stepping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api/standin_fixture.h"
#include "runtime/drivers/fixed_step.h"
#include "runtime/results/results_file.h"
#include "runtime/run/sim_options.h"

namespace {

// Both the fixed step and the print interval, so the file gets one row per step.
constexpr double kStep = 0.1;

class FixedStepRunTest : public StandinTest {
protected:
    // Set up and initialised for a fixed-step run of the given method and order, results
    // on, a row every step.
    void Initialise(int method = 2, int order = 4) {
        ASSERT_EQ(VEXSetUp(s, 0), 0);
        SolverOptionsRecord record{};
        record.fixedStep = 1;
        record.value = kStep;
        record.tail.fixed.order = order;
        record.tail.fixed.method = method;
        // fixedStep 1 selects a fixed-step run, and value gives the step size.
        SetSolverOptions(s->runOptions, &record);
        s->runOptions->printInterval = kStep;
        s->runOptions->resultsOff = 0;
        CaptureOutput();
        ASSERT_EQ(VEXInitialize(s), 0);
        EXPECT_EQ(Captured().out, "Quorin Vexlab model: initialization done.\n");
        EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusInitialised});
    }
    void Start() {
        CaptureOutput();
        ASSERT_EQ(VEXStart(s, &input, outputs), 0);
        EXPECT_EQ(Captured().out, "Quorin Vexlab model: simulation started.\n");
        EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusRunning});
    }
    // Time followed by every variable, the same layout as a decoded row.
    std::vector<double> Variables() const {
        std::vector<double> row{s->time};
        row.insert(row.end(), s->variables, s->variables + kStandinVariableCount);
        return row;
    }
    double input = 0.0;
    double outputs[2] = {0, 0};
};

// The file as the independent reader decodes it.
struct Decoded {
    std::string layout;
    std::vector<int> saved;
    std::vector<std::vector<double>> rows;
    std::vector<double> trailer;
};

std::vector<double> Numbers(std::istringstream& line) {
    std::vector<double> values;
    for (std::string word; line >> word;) values.push_back(std::strtod(word.c_str(), nullptr));
    return values;
}

// Runs the reader on the results file with the variable count and sends its output to decoded.txt.
// The first line is the layout; "saved" lists the saved variable indices and "trailer" the final
// values; any other line is a row with the time first. Returns false only if the command fails.
bool Decode(const std::string& results, const ScratchDir& dir, Decoded& decoded) {
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                "/model/api/results_reader.py " + results + " " +
                                std::to_string(kStandinVariableCount) + " > " + dir / "decoded.txt";
    if (std::system(command.c_str()) != 0) return false;
    std::ifstream file(dir / "decoded.txt");
    std::getline(file, decoded.layout);
    for (std::string text; std::getline(file, text);) {
        std::istringstream line(text);
        std::string first;
        line >> first;
        if (first == "saved") {
            for (int i; line >> i;) decoded.saved.push_back(i);
        } else if (first == "trailer") {
            decoded.trailer = Numbers(line);
        } else {
            std::vector<double> row{std::strtod(first.c_str(), nullptr)};
            for (double x : Numbers(line)) row.push_back(x);
            decoded.rows.push_back(row);
        }
    }
    return true;
}

// True when python3 cannot import numpy, which the reader needs.
bool NumpyMissing() { return std::system("/usr/bin/python3 -c 'import numpy' > /dev/null 2>&1") != 0; }

TEST_F(FixedStepRunTest, RunWritesEveryVariableAndFollowsTheAnalyticSolution) {
    if (NumpyMissing()) GTEST_SKIP() << "python3-numpy is not installed: the results file cannot be decoded";
    Initialise();
    s->openResults(s, nullptr);
    const std::string results = GetResultsFileName();
    EXPECT_EQ(results, dir / "heated_mass_.results");
    Start();
    EXPECT_EQ(outputs[0], kStandinTStartValue);
    // Row 0 is the state at the start, before any step.
    std::vector<std::vector<double>> expected{Variables()};
    for (int i = 1; i <= 100; ++i) {
        ASSERT_EQ(VEXDoStep(s, 1, i / 10.0, &input, outputs), 0) << "step " << i;
        expected.push_back(Variables());
        EXPECT_EQ(outputs[0], s->variables[kVarT]);
    }
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusRunning});
    EXPECT_EQ(s->stepCount, 100);
    s->closeResults(s);

    Decoded decoded;
    ASSERT_TRUE(Decode(results, dir, decoded));
    // Each row is the time plus 11 variables, 12 doubles of 8 bytes, so 101 rows (the start plus
    // 100 steps) after an 8-byte header give 8 + 101·96 = 9704 bytes.
    EXPECT_EQ(decoded.layout, "rows 101 field 11 header 8 length " + std::to_string(8 + 101 * 12 * 8));
    EXPECT_TRUE(decoded.trailer.empty());
    ASSERT_EQ(decoded.rows.size(), 101u);

    double switches[16];
    // Switching times up to just past the last row at 10.0.
    const int switchCount = StandinSwitchTimes(10.0 + kStep, switches, 16);
    EXPECT_GE(switchCount, 4);
    double worstSmooth = 0;
    double worstAfter = 0;
    for (std::size_t r = 0; r < decoded.rows.size(); ++r) {
        const std::vector<double>& row = decoded.rows[r];
        const double t = row[0];
        EXPECT_NEAR(t, r * kStep, 1e-12);
        for (int v = 0; v < kStandinVariableCount; ++v) EXPECT_EQ(row[v + 1], expected[r][v + 1]) << "row " << r;
        const StandinAnalytic exact = StandinSolution(t);
        const double error = std::fabs(row[1 + kVarT] - exact.T);
        // Rows before kStandinTs, by a margin of half a step, count toward the smooth-solution
        // error.
        if (t < kStandinTs - kStep / 2) {
            worstSmooth = std::max(worstSmooth, error);
            continue;
        }
        worstAfter = std::max(worstAfter, error);
        // The thermostat switches at the first evaluation past the crossing: its state
        // differs from the analytic one only within a step of a switching time.
        bool nearSwitch = false;
        // A row counts as near a switch within one step of a switching time, plus a little slack
        // for rounding.
        for (int k = 0; k < switchCount; ++k) nearSwitch = nearSwitch || std::fabs(t - switches[k]) < kStep + 1e-9;
        if (!nearSwitch) {
            EXPECT_EQ(row[1 + kVarHeater], exact.heater) << "t = " << t;
        }
        // E may drift by P times the step for each switch, since each switch can come up to a step
        // late.
        EXPECT_NEAR(row[1 + kVarE], exact.E, kStandinP * kStep * switchCount) << "t = " << t;
    }
    // Fourth order where the solution is smooth. Past the ambient step the error is that
    // of switching the heater at the first stage past the crossing, up to a third of a
    // step late (the stages are a third of a step apart).
    EXPECT_LT(worstSmooth, 1e-7);
    EXPECT_LT(worstAfter, kStandinP / kStandinC * kStep / 3);
}

TEST_F(FixedStepRunTest, ThreeSavedVariablesFromTheSaveFlagFile) {
    if (NumpyMissing()) GTEST_SKIP() << "python3-numpy is not installed: the results file cannot be decoded";
    // One line per variable: the 1s mark the three variables to save, which the decoded list below
    // shows as T, Heater and QHeat.
    std::ofstream(dir / "heated_mass_.ssf") << "1\n0\n1\n0\n0\n0\n0\n0\n0\n1\n0\n";
    Initialise(1, 2);
    s->openResults(s, nullptr);
    Start();
    for (int i = 1; i <= 30; ++i) ASSERT_EQ(VEXDoStep(s, 1, i / 10.0, &input, outputs), 0);
    s->closeResults(s);
    Decoded decoded;
    ASSERT_TRUE(Decode(GetResultsFileName(), dir, decoded));
    const int rows = 31;
    // Rows now hold the time and three values, 32 bytes each; with a 20-byte header and a trailer
    // of 12 doubles that gives 20 + 32·31 + 96 = 1108 bytes.
    EXPECT_EQ(decoded.layout, "rows 31 field -3 header 20 length " + std::to_string(20 + 32 * rows + 8 * 12));
    EXPECT_EQ(decoded.saved, (std::vector<int>{kVarT, kVarHeater, kVarQHeat}));
    ASSERT_EQ(decoded.rows.size(), 31u);
    EXPECT_EQ(decoded.rows[30], (std::vector<double>{decoded.rows[30][0], s->variables[kVarT],
                                                     s->variables[kVarHeater], s->variables[kVarQHeat]}));
    ASSERT_EQ(decoded.trailer.size(), 12u);
    // The trailer holds every variable's final value, not only the saved ones.
    for (int v = 0; v < kStandinVariableCount; ++v) EXPECT_EQ(decoded.trailer[v + 1], s->variables[v]);
    // Adams-Bashforth of order 2 is near the smooth analytic solution too.
    EXPECT_NEAR(decoded.rows[30][1], StandinSolution(3.0).T, 1e-4);
}

TEST_F(FixedStepRunTest, AdvanceRoundsTheIntervalToWholeSteps) {
    Initialise();
    Start();
    struct Case {
        double d;
        int steps;
    };
    // 0.25 would be 3 steps of 0.083 (more than 0.1 % from the step): 2 of 0.125 instead.
    const Case cases[] = {{0.25, 2}, {0.2999999, 3}, {0.05, 0}, {0.1, 1}};
    for (const Case& c : cases) {
        const int before = s->fixedStep->stepCount;
        const double from = s->time;
        const double T = s->states[0];
        ASSERT_EQ(VEXDoStep(s, 1, from + c.d, &input, outputs), 0);
        EXPECT_EQ(s->fixedStep->stepCount - before, c.steps) << c.d;
        if (c.steps == 0) {
            EXPECT_EQ(s->time, from);
            EXPECT_EQ(s->states[0], T);
        } else {
            EXPECT_EQ(s->time, from + c.d);
        }
    }
}

TEST_F(FixedStepRunTest, InputsAfterTheStepApplyFromTheNextStep) {
    Initialise();
    Start();
    double strong = 1e4;  // 100 K in a step
    double T = s->states[0];
    // With 0 as the second argument the inputs are stored, yet the state barely moves; the next
    // call with 1 uses them, and T rises by more than 50.
    ASSERT_EQ(VEXDoStep(s, 0, 0.1, &strong, outputs), 0);
    EXPECT_LT(std::fabs(s->states[0] - T), 1.0);
    EXPECT_EQ(s->inputs[0], strong);
    T = s->states[0];
    ASSERT_EQ(VEXDoStep(s, 1, 0.2, &strong, outputs), 0);
    EXPECT_GT(s->states[0] - T, 50.0);
}

TEST_F(FixedStepRunTest, StopRequestEndsTheAdvanceAndTheRun) {
    Initialise();
    Start();
    ASSERT_EQ(VEXDoStep(s, 1, 0.1, &input, outputs), 0);
    const double T = s->states[0];
    s->stopRequested = 1;
    // With a stop requested, the call returns 0 and the time moves to the target without
    // integrating. The status becomes stopped, the request is cleared, and any later step is
    // refused.
    EXPECT_EQ(VEXDoStep(s, 1, 0.4, &input, outputs), 0);
    EXPECT_EQ(s->time, 0.4);
    EXPECT_EQ(s->states[0], T);
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusStopped});
    EXPECT_EQ(s->stopRequested, 0);
    EXPECT_EQ(VEXDoStep(s, 1, 0.5, &input, outputs), -1);
}

TEST_F(FixedStepRunTest, StepsThatCannotBeTakenFailTheRun) {
    Initialise();
    Start();
    ASSERT_EQ(VEXDoStep(s, 1, 0.5, &input, outputs), 0);
    CaptureOutput();
    // A target before the current time fails the step with -2 and the messages shown; the failed
    // status then refuses further steps.
    EXPECT_EQ(VEXDoStep(s, 1, 0.2, &input, outputs), -2);
    EXPECT_EQ(Captured().err, "trying to integrate backwards\n\nQuorin Vexlab model: simulation failed.\n");
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusFailed});
    EXPECT_EQ(VEXDoStep(s, 1, 0.6, &input, outputs), -1);
}

TEST_F(FixedStepRunTest, WrongCountsAreFatal) {
    Initialise();
    Start();
    CaptureOutput();
    SetGlobalSystem(s);
    // VexGuard catches the fatal error and returns -2; the message gives the expected count and
    // the count passed.
    EXPECT_EQ(VexGuard(s, [&] { VEXInputs(s, 3, &input); }), -2);
    EXPECT_EQ(Captured().err, "VEXInputs> Expected 1 inputs but got 3\n\n");
    CaptureOutput();
    EXPECT_EQ(VexGuard(s, [&] { VEXOutputs(s, 1.0, 1, outputs); }), -2);
    EXPECT_EQ(Captured().err, "VEXOutputs> Expected 2 outputs but got 1\n\n");
}

}  // namespace
