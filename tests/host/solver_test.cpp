// The host's integrators on the test block: measured orders of the fixed-step methods,
// ode45 against an independent Dormand-Prince 4(5) (scipy's RK45), zero crossings located
// on the dense output, input breakpoints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/zero_crossing.h"
#include "host_test_support.h"

namespace {

// The smooth mode of the test block has this exact solution.
std::vector<double> Exact(double t) {
    // Matches the equations in the scipy script: x1' = x2 and x2' = -x1 from (0, 1), the logistic
    // x3' = x3(1 - x3) from 0.5, and x4' = cos(t) x4 from 1.
    return {std::sin(t), std::cos(t), 1.0 / (1.0 + std::exp(-t)), std::exp(std::sin(t))};
}

// Runs the block in mode 1 with a fixed step and returns the largest absolute error of the final
// states against Exact. It returns NaN when no rows were collected.
double FinalError(const std::string& solver, double step, double tFinal) {
    SimulationSettings settings;
    settings.solver = solver;
    settings.step = step;
    settings.tFinal = tFinal;
    const BlockRun run = RunTestBlock({Reals({1})}, settings);
    EXPECT_EQ(run.status, kSimulationDone) << run.message;
    if (run.rows.empty()) return NAN;
    const Row& last = run.rows.back();
    // The last row must fall exactly on tFinal. Every step used here divides 4.0 evenly, for
    // example 4.0 / (1/64) = 256 steps.
    EXPECT_DOUBLE_EQ(last.t, tFinal);
    const std::vector<double> exact = Exact(tFinal);
    double error = 0.0;
    for (std::size_t i = 0; i < exact.size(); ++i) error = std::max(error, std::fabs(last.x[i] - exact[i]));
    return error;
}

TEST(FixedStepSolvers, MeasuredOrdersMatchTheMethods) {
    struct Case {
        const char* solver;
        int order;
        double step;
    };
    const Case cases[] = {{"ode1", 1, 1.0 / 64}, {"ode2", 2, 1.0 / 32}, {"ode3", 3, 1.0 / 16},
                          {"ode4", 4, 1.0 / 8},  {"ode5", 5, 1.0 / 8},  {"ode8", 8, 1.0 / 2}};
    for (const Case& c : cases) {
        const double coarse = FinalError(c.solver, c.step, 4.0);
        const double fine = FinalError(c.solver, c.step / 2, 4.0);
        // Halving the step divides a method's error by 2^p for order p, so log2(coarse / fine)
        // estimates p. For example, errors 1e-3 and 1.25e-4 give 3.
        const double order = std::log2(coarse / fine);
        std::printf("%s: errors %.3g %.3g, measured order %.3f\n", c.solver, coarse, fine, order);
        EXPECT_NEAR(order, c.order, 0.3) << c.solver;
    }
}

TEST(FixedStepSolvers, StepsLandOnTheGridAndTheFinalTime) {
    SimulationSettings settings;
    settings.solver = "ode3";
    settings.tFinal = 1.0;
    settings.step = 0.3;
    const BlockRun run = RunTestBlock({Reals({1})}, settings);
    ASSERT_EQ(run.status, kSimulationDone) << run.message;
    std::vector<double> times;
    for (const Row& row : run.rows) times.push_back(row.t);
    // The last step is shortened to end on 1.0. The fourth point is written 0.3 * 3 because in
    // double arithmetic that differs from the literal 0.9.
    EXPECT_EQ(times, (std::vector<double>{0.0, 0.3, 0.6, 0.3 * 3, 1.0}));
    // Without a step: (tFinal - tStart) / 50.
    settings.step = 0.0;
    settings.tStart = 1.0;
    settings.tFinal = 2.0;
    // The step becomes (2 - 1) / 50 = 0.02, so there are 50 steps plus the row at tStart, 51 rows.
    EXPECT_EQ(RunTestBlock({Reals({1})}, settings).rows.size(), 51u);
}

// scipy's RK45 on the same equations, printing each accepted step.
const char kScipyScript[] = R"(
import numpy as np
from scipy.integrate import solve_ivp
def f(t, x):
    return [x[1], -x[0], x[2] * (1 - x[2]), np.cos(t) * x[3]]
s = solve_ivp(f, (0.0, 5.0), [0.0, 1.0, 0.5, 1.0], method='RK45', rtol=1e-6, atol=1e-9, max_step=1.0)
for k in range(len(s.t)):
    print('%.17g %.17g %.17g %.17g %.17g' % (s.t[k], s.y[0][k], s.y[1][k], s.y[2][k], s.y[3][k]))
)";

TEST(Ode45, MatchesScipyRk45StepForStep) {
    TempDir dir;
    WriteText(dir / "rk45.py", kScipyScript);
    // The path is single-quoted for the shell, and the script's error output is thrown away.
    const std::string command = "/usr/bin/python3 '" + (dir / "rk45.py") + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    // When python3 or scipy is missing the script fails or prints nothing, and the test is skipped
    // instead of failed.
    if (pclose(pipe) != 0 || text.empty()) GTEST_SKIP() << "no /usr/bin/python3 with scipy for the RK45 reference";
    std::vector<std::vector<double>> reference;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<double> row(5);
        // Each reference line holds t and the four states.
        for (double& v : row) fields >> v;
        reference.push_back(row);
    }

    SimulationSettings settings;
    settings.tFinal = 5.0;
    settings.relTol = 1e-6;
    settings.absTol = 1e-9;
    settings.maxStep = 1.0;
    const BlockRun run = RunTestBlock({Reals({1})}, settings);
    ASSERT_EQ(run.status, kSimulationDone) << run.message;
    // One row per accepted step on both sides, so the step counts must match before rows are
    // compared one by one.
    ASSERT_EQ(run.rows.size(), reference.size());
    for (std::size_t k = 0; k < reference.size(); ++k) {
        SCOPED_TRACE(k);
        // Same steps up to rounding (a different step control shows at the size of the steps).
        EXPECT_NEAR(run.rows[k].t, reference[k][0], 1e-9);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(run.rows[k].x[static_cast<std::size_t>(i)], reference[k][i + 1], 1e-9);
    }
    const std::vector<double> exact = Exact(5.0);
    // The final state is also checked against the exact solution, with a looser bound than the
    // step-by-step match.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(run.rows.back().x[static_cast<std::size_t>(i)], exact[static_cast<std::size_t>(i)], 1e-5);
}

// With a = 2 and drive 0 the period is ln(2 / 1), about 0.693, so tFinal 6 holds 8 whole switches.
// With a = 2 and drive 1 it is ln 1.5, about 0.405, giving 14. With a = 1.5 it is ln 3, about
// 1.099, giving 5.
TEST(Ode45, LocatesResetsAtTheAnalyticSwitchingTimes) {
    // x' = a + u - x from 0, reset to 0 at x = 1: switches every ln((a + u) / (a + u - 1)).
    struct Case {
        double a;
        double drive;
        double relTol;
        double tolerance;  // per switch: each period adds its integration error
    };
    const Case cases[] = {{2.0, 0.0, 1e-3, 1e-7}, {2.0, 1.0, 1e-8, 2e-9}, {1.5, 0.0, 1e-10, 1e-10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relTol);
        SimulationSettings settings;
        settings.tFinal = 6.0;
        settings.relTol = c.relTol;
        settings.absTol = c.relTol * 1e-3;
        settings.inputs = {{"drive", c.drive}};
        // The first value 0 picks the mode the console reports as "mode 0". The drive input is
        // held constant through settings.inputs, looked up by its label.
        const BlockRun run = RunTestBlock({Reals({0, c.a, 1.0})}, settings);
        ASSERT_EQ(run.status, kSimulationDone) << run.message;
        const double period = std::log((c.a + c.drive) / (c.a + c.drive - 1.0));
        std::vector<double> switches;
        for (const Row& row : run.rows)
            if (row.t > 0.0 && row.x[0] == 0.0) switches.push_back(row.t);
        // The size_t conversion truncates, keeping only the whole periods within tFinal.
        ASSERT_EQ(switches.size(), static_cast<std::size_t>(6.0 / period));
        for (std::size_t k = 0; k < switches.size(); ++k)
            EXPECT_NEAR(switches[k], static_cast<double>(k + 1) * period, c.tolerance * static_cast<double>(k + 1)) << k;
    }
}

// Mode 2 with a crossing at 1.2345 and no reset. Exactly one row may lie within 1e-12 of that
// time, so the located point appears as a single major step.
TEST(Ode45, LocatesAZeroCrossingWithoutResetToRounding) {
    SimulationSettings settings;
    settings.tFinal = 3.0;
    TempDir dir;
    std::FILE* trace = std::fopen((dir / "trace.txt").c_str(), "w");
    const BlockRun run = RunTestBlock({Reals({2, 0, 1.2345})}, settings, trace);
    std::fclose(trace);
    ASSERT_EQ(run.status, kSimulationDone) << run.message;
    int near = 0;
    for (const Row& row : run.rows)
        if (std::fabs(row.t - 1.2345) < 1e-12) ++near;
    EXPECT_EQ(near, 1);
    const std::string text = ReadText(dir / "trace.txt");
    const std::size_t located = text.find("zero crossing located at t=1.2345");
    ASSERT_NE(located, std::string::npos);
    // The major step at the located point follows, then the restart with fresh derivatives.
    const std::size_t major = text.find("mdlOutputs t=1.2345", located);
    const std::size_t restart = text.find("restart at t=1.2345", located);
    const std::size_t derivatives = text.find("mdlDerivatives t=1.2345", located);
    ASSERT_NE(major, std::string::npos);
    EXPECT_NE(text.find(" major", major), std::string::npos);
    EXPECT_LT(major, restart);
    EXPECT_LT(restart, derivatives);
    EXPECT_NE(text.find(": zero crossing\n", restart), std::string::npos);
    // A second "zero crossing located" anywhere after the first would mean the same crossing was
    // handled twice.
    EXPECT_EQ(text.find("zero crossing located", located + 1), std::string::npos);  // one event only
}

// Each point tried while a crossing is located costs the block its minor outputs and its
// signals, never derivatives; the run's counters agree with the trace.
TEST(Ode45, LocatingACrossingTakesNoDerivatives) {
    SimulationSettings settings;
    settings.tFinal = 3.0;
    TempDir dir;
    std::FILE* trace = std::fopen((dir / "trace.txt").c_str(), "w");
    std::string error;
    auto library = LoadBlockLibrary(VEX_TEST_BLOCK, &error);
    ASSERT_NE(library, nullptr) << error;
    library->io.trace = trace;
    auto block = CreateHostBlock(library.get(), "untitled/vextest", {Reals({2, 0, 1.2345})}, &error);
    ASSERT_NE(block, nullptr) << error;
    std::string message;
    // The empty observer collects nothing. Only the trace and the block's counters are examined
    // here.
    ASSERT_EQ(RunSimulation(block.get(), settings, {}, &message), kSimulationDone) << message;
    std::fclose(trace);

    const std::string text = ReadText(dir / "trace.txt");
    const std::size_t located = text.find("zero crossing located at t=1.2345");
    ASSERT_NE(located, std::string::npos);
    // The signal is linear in time: located to rounding in a few points, past the crossing.
    double at = 0.0;
    int evaluations = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + located, "zero crossing located at t=%lf after %d evaluations", &at,
                          &evaluations),
              2);
    // The located point lies on or just after the crossing, never before it, and within
    // CrossingTolerance of it.
    EXPECT_GE(at, 1.2345);
    EXPECT_LE(at - 1.2345, CrossingTolerance(at));
    EXPECT_GE(evaluations, 1);
    EXPECT_LE(evaluations, 3);
    // From the last stage of the step to the located point: the step's end signals, then
    // one outputs and one signal call per point tried.
    const std::size_t lastStage = text.rfind("mdlDerivatives", located);
    ASSERT_NE(lastStage, std::string::npos);
    std::istringstream lines(text.substr(lastStage, located - lastStage));
    std::string line;
    int outputs = 0, signals = 0, derivatives = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("mdlOutputs", 0) == 0) {
            ++outputs;
            EXPECT_NE(line.find(" minor"), std::string::npos) << line;
        }
        signals += line.rfind("mdlZeroCrossings", 0) == 0;
        derivatives += line.rfind("mdlDerivatives", 0) == 0;
    }
    EXPECT_EQ(derivatives, 1);  // the step's last stage
    EXPECT_EQ(outputs, evaluations);
    // One signal call more than points tried: the step's end signals come first, then one per
    // point.
    EXPECT_EQ(signals, evaluations + 1);

    const SimulationCounters& counters = block->counters;
    EXPECT_EQ(counters.zeroCrossingEvents, 1);
    EXPECT_EQ(counters.locatingEvaluations, evaluations);
    EXPECT_EQ(counters.calls[kMethodInitializeSizes], 1);
    EXPECT_EQ(counters.calls[kMethodTerminate], 1);
    std::istringstream all(text);
    // A trace line counts for a method only when it starts with exactly that method's name,
    // followed by a blank or the end of the line. This way a name that is the start of another
    // name is not counted for both.
    long long traced[kMethodCount] = {};
    while (std::getline(all, line))
        for (int method = 0; method < kMethodCount; ++method)
            if (line.rfind(SFunctionMethodName(method), 0) == 0 &&
                (line.size() == std::strlen(SFunctionMethodName(method)) ||
                 line[std::strlen(SFunctionMethodName(method))] == ' '))
                ++traced[method];
    for (int method = 0; method < kMethodCount; ++method)
        EXPECT_EQ(counters.calls[method], traced[method]) << SFunctionMethodName(method);
}

TEST(Solvers, InputRowsAreStepPointsAndHoldUntilTheNext) {
    InputTable table;
    std::string error;
    // Rows at 0.3 and 0.77 fall between the 0.1 grid points, so both solvers must shorten steps to
    // land on them exactly.
    ASSERT_TRUE(ParseInputCsv("t,drive,bias\n0,0,0\n0.3,1,0.5\n0.77,0,-1\n", &table, &error));
    for (const char* solver : {"ode45", "ode4"}) {
        SCOPED_TRACE(solver);
        SimulationSettings settings;
        settings.solver = solver;
        settings.tFinal = 1.0;
        settings.step = 0.1;
        settings.inputTable = &table;
        const BlockRun run = RunTestBlock({Reals({2})}, settings);
        ASSERT_EQ(run.status, kSimulationDone) << run.message;
        bool saw03 = false;
        bool saw077 = false;
        for (const Row& row : run.rows) {
            saw03 = saw03 || row.t == 0.3;
            saw077 = saw077 || row.t == 0.77;
            // The values are held, not interpolated, so exact equality holds. y2 follows drive + 2
            // bias: 1 + 2 * 0.5 = 2 from 0.3, and 0 + 2 * (-1) = -2 from 0.77.
            const double expected = row.t < 0.3 ? 0.0 : row.t < 0.77 ? 2.0 : -2.0;
            EXPECT_EQ(row.y[1], expected) << row.t;
        }
        EXPECT_TRUE(saw03);
        EXPECT_TRUE(saw077);
    }
}

TEST(Solvers, FixedStepRunsCallNoZeroCrossings) {
    TempDir dir;
    std::FILE* trace = std::fopen((dir / "trace.txt").c_str(), "w");
    SimulationSettings settings;
    settings.solver = "ode5";
    settings.tFinal = 2.0;
    const BlockRun run = RunTestBlock({Reals({0})}, settings, trace);
    std::fclose(trace);
    ASSERT_EQ(run.status, kSimulationDone) << run.message;
    const std::string text = ReadText(dir / "trace.txt");
    // With no step given, the grid is 2 / 50 = 0.04. The trace prints that time with 17
    // significant digits.
    EXPECT_EQ(text.find("mdlZeroCrossings"), std::string::npos);
    EXPECT_NE(text.find("mdlOutputs t=0.040000000000000001 major"), std::string::npos);
    // The block's resets still happen, at the grid's major steps.
    EXPECT_NE(run.console.find("reset 1 at t=0.7"), std::string::npos) << run.console;
}

TEST(Solvers, NonFiniteDerivativesFailTheSolver) {
    for (const char* solver : {"ode45", "ode1", "ode8"}) {
        SCOPED_TRACE(solver);
        SimulationSettings settings;
        settings.solver = solver;
        settings.tFinal = 1.0;
        // With the second parameter [12 0.5] the block's derivatives become non-finite, as the
        // expected status and message show. The block is still terminated afterwards.
        const BlockRun run = RunTestBlock({Reals({0}), Reals({12, 0.5})}, settings);
        EXPECT_EQ(run.status, kSimulationSolverFailed);
        EXPECT_NE(run.message.find(std::string(solver) + " failed at t = "), std::string::npos) << run.message;
        EXPECT_NE(run.message.find("not finite"), std::string::npos) << run.message;
        EXPECT_NE(run.console.find("vextest terminating"), std::string::npos);
    }
}

}  // namespace
