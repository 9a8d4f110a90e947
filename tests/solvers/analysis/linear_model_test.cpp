// Linearisation of an explicit model into A, B, C and D and the linear-model files: the
// blocks of a linear test model, the perturbation rules, computed control variables, the
// extrapolation, the file layout and numbering, and allocation failures.
#include "runtime/construction/system_construction.h"
#include "solvers/analysis/linear_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_state.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/capture.h"
#include "support/ode_models.h"
#include "support/scratch_dir.h"

namespace {

// A parsed linear-model file.
struct JacFile {
    int n = 0, m = 0, p = 0;
    double t = 0.0;
    std::vector<std::vector<double>> A, B, C, D;
    std::vector<double> operatingPoint;
    int lines = 0;
};

std::vector<double> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> values;
    double v = 0.0;
    while (in >> v) values.push_back(v);
    return values;
}

JacFile ParseJac(const std::string& path) {
    JacFile f;
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    f.lines = static_cast<int>(lines.size());
    if (lines.empty()) return f;
    std::istringstream header(lines[0]);
    header >> f.n >> f.m >> f.p >> f.t;
    std::size_t at = 1;
    auto take = [&](int rows, std::vector<std::vector<double>>& block) {
        for (int r = 0; r < rows && at < lines.size(); ++r) block.push_back(Numbers(lines[at++]));
    };
    if (f.n > 0) take(f.n, f.A);
    if (f.n > 0 && f.m > 0) take(f.n, f.B);
    if (f.n > 0 && f.p > 0) take(f.p, f.C);
    if (f.m > 0 && f.p > 0) take(f.p, f.D);
    while (at < lines.size()) f.operatingPoint.push_back(Numbers(lines[at++]).at(0));
    return f;
}

class LinearModelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        const double x[3] = {0.5, -1.25, 2.0};
        system_ = MakeLinearSystem(x, 3.0, -0.5);
        SetRunPaths(system_, (dir_ / "model").c_str(), nullptr);
        CaptureOutput();
    }
    void TearDown() override { FreeModelSystem(system_); }
    // Controls u1, u2 and observers y1, y2; every state selected.
    static void SelectAll() {
        const int controls[2] = {kLinearU1, kLinearU2};
        const int observers[2] = {kLinearY1, kLinearY2};
        const int pick[2] = {0, 1};
        ASSERT_EQ(LASetSelections(3, 0, 2, 2, 2, 2, pick, pick, controls, observers, 0, nullptr, nullptr, nullptr), 0);
    }
    std::string JacName(int number, const char* runId = nullptr) const {
        return dir_ / ("model.jac" + std::to_string(number) + (runId != nullptr ? std::string(".") + runId : ""));
    }
    ScratchDir dir_;
    GlobalSystem* system_ = nullptr;
};

TEST_F(LinearModelTest, BlocksOfALinearModel) {
    SelectAll();
    const LinearModel& lm = CurrentLinearModel();
    LAWriteJacFile(system_, 3, 1.5, system_->states);
    EXPECT_EQ(Captured().all, "");
    const JacFile f = ParseJac(JacName(0));
    ASSERT_EQ(f.n, 3);
    ASSERT_EQ(f.m, 2);
    ASSERT_EQ(f.p, 2);
    EXPECT_EQ(f.t, 1.5);
    ASSERT_EQ(f.lines, 1 + 3 + 3 + 2 + 2 + 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(f.A[i].at(j), lm.M[i][j], 1e-8) << "A " << i << j;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(f.B[i].at(j), lm.N[i][j], 1e-8) << "B " << i << j;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(f.C[i].at(j), lm.P[i][j], 1e-8) << "C " << i << j;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(f.D[i].at(j), lm.Q[i][j], 1e-8) << "D " << i << j;
    EXPECT_EQ(f.operatingPoint, (std::vector<double>{0.5, -1.25, 2.0}));
    // The states and the computed control variable are back at the operating point.
    EXPECT_EQ(system_->states[1], -1.25);
    EXPECT_EQ(system_->variables[kLinearU2], -0.5);
    EXPECT_EQ(IsLinearizing(), 0);
    EXPECT_EQ(IsLinearAnalysisRunning(), 0);
}

// The exact text of a small file: header, A, B, C, D and the operating point; a fixed state
// is left out of every block and of the operating point.
TEST_F(LinearModelTest, FileLayoutWithAFixedState) {
    WriteFile(dir_ / "model.la", "1\n1.0\n1 fixed states 0\n2\n1\n3\n1\n5\n");
    LAReadFile((dir_ / "model.la").c_str(), 3, kLinearVariables, 0.0, nullptr, nullptr, nullptr);
    ASSERT_EQ(Captured().all, "");
    LAWriteJacFile(system_, 3, 1.0, system_->states);
    const std::string text = ReadFile(JacName(0));
    char expected[4096];
    std::snprintf(expected, sizeof expected,
                  "2 1 1 %25.14e\n%25.14e %25.14e\n%25.14e %25.14e\n%25.14e\n%25.14e\n%25.14e %25.14e\n%25.14e\n"
                  "%25.14e\n%25.14e\n",
                  1.0, -2.0, 1.0, 0.5, -3.0, 1.0, 0.25, 1.0, 0.0, 0.0, 0.5, -1.25);
    // Every value but the exact zeros comes through differences: compare as numbers.
    const std::vector<double> got = Numbers(text), want = Numbers(expected);
    ASSERT_EQ(got.size(), want.size()) << text;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-8) << k;
    // Layout: the same line lengths as the formatted text.
    std::istringstream a(text), b(expected);
    std::string la, lb;
    while (std::getline(b, lb)) {
        ASSERT_TRUE(static_cast<bool>(std::getline(a, la)));
        EXPECT_EQ(la.size(), lb.size()) << lb;
    }
    EXPECT_FALSE(static_cast<bool>(std::getline(a, la)));
}

// Files 0, 1, ... in a run; numbering starts again after the end of the run; the run id
// follows the number.
TEST_F(LinearModelTest, FilesAreNumberedPerRun) {
    SelectAll();
    LAWriteJacFile(system_, 3, 0.0, system_->states);
    LAWriteJacFile(system_, 3, 1.0, system_->states);
    EXPECT_EQ(ParseJac(JacName(0)).t, 0.0);
    EXPECT_EQ(ParseJac(JacName(1)).t, 1.0);
    VexcallAtEnd(0);
    SetRunPaths(system_, (dir_ / "model").c_str(), "run3");
    LAWriteJacFile(system_, 3, 2.0, system_->states);
    EXPECT_EQ(ParseJac(JacName(0, "run3")).t, 2.0);
    EXPECT_EQ(ParseJac(JacName(0)).t, 0.0);
    // A file that cannot be opened still takes its number.
    SetRunPaths(system_, (dir_ / "missing-dir/model").c_str(), nullptr);
    LAWriteJacFile(system_, 3, 3.0, system_->states);
    EXPECT_EQ(Captured().err, "\n\nUnable to open file for linear analysis results.\n\n");
    SetRunPaths(system_, (dir_ / "model").c_str(), nullptr);
    LAWriteJacFile(system_, 3, 4.0, system_->states);
    EXPECT_EQ(ParseJac(JacName(2)).t, 4.0);
}

// Edge cases of the selections: no state left (only D), and no control or observer (only A
// and the operating point).
TEST_F(LinearModelTest, EmptyBlocksAreLeftOut) {
    WriteFile(dir_ / "model.la", "1\n1.0\n3 fixed states 0\n0 1 2\n1\n4\n1\n5\n");
    LAReadFile((dir_ / "model.la").c_str(), 3, kLinearVariables, 0.0, nullptr, nullptr, nullptr);
    LAWriteJacFile(system_, 3, 1.0, system_->states);
    JacFile f = ParseJac(JacName(0));
    EXPECT_EQ(f.n, 0);
    EXPECT_EQ(f.lines, 2);
    EXPECT_NEAR(f.D.at(0).at(0), 0.5, 1e-8);

    WriteFile(dir_ / "model.la", "1\n1.0\n0 fixed states 0\n0\n0\n");
    LAReadFile((dir_ / "model.la").c_str(), 3, kLinearVariables, 0.0, nullptr, nullptr, nullptr);
    LAWriteJacFile(system_, 3, 1.0, system_->states);
    f = ParseJac(JacName(1));
    EXPECT_EQ(f.n, 3);
    EXPECT_EQ(f.lines, 1 + 3 + 3);
    EXPECT_EQ(f.operatingPoint.size(), 3u);
}

// A computed control variable is perturbed inside evaluations entered with flag 5: +h in the
// first and -h in the second of every try, h = 1e-7 |v| + 1e-8 and then 4 times larger.
TEST_F(LinearModelTest, ComputedControlIsPerturbedInsideTheEvaluation) {
    const int controls[1] = {kLinearU2};
    const int pick[1] = {0};
    ASSERT_EQ(LASetSelections(3, 0, 1, 0, 1, 0, pick, pick, controls, controls, 0, nullptr, nullptr, nullptr), 0);
    SparseMatrix* B = GetSparseMatrixPtr(1, 3, 0);
    ASSERT_EQ(LABuildInputMatrix(system_, 3, 3, 1, 0.0, system_->states, B), 1);
    const LinearModel& lm = CurrentLinearModel();
    ASSERT_EQ(lm.u2Seen.size(), 10u);
    double h = 1e-7 * 0.5 + 1e-8;
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(lm.u2Seen[2 * k], -0.5 + h) << k;
        EXPECT_EQ(lm.u2Seen[2 * k + 1], -0.5 - h) << k;
        h *= 4.0;
    }
    EXPECT_EQ(lm.flag5Evaluations, 10);
    EXPECT_NEAR(B->denseValues[1], 2.0, 1e-8);
    EXPECT_EQ(system_->variables[kLinearU2], -0.5);
    FreeSparseMatrix(B);
}

// A control variable that no submodel writes stays at the marker in both evaluations: its
// columns are zero after three tries, and it gets its value back afterwards.
TEST_F(LinearModelTest, UnwrittenControlGivesZeroColumnsAndIsRestored) {
    SelectAll();
    CurrentLinearModel().u2Unwritten = 1;
    LAWriteJacFile(system_, 3, 0.0, system_->states);
    const JacFile f = ParseJac(JacName(0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.B[i].at(1), 0.0);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(f.D[i].at(1), 0.0);
    EXPECT_NEAR(f.B[1].at(0), 0.25, 1e-8);
    EXPECT_EQ(system_->variables[kLinearU2], -0.5);
}

// A state nothing depends on: zero columns of A and C after steps h, 1000 h and 1e6 h (six
// evaluations); a state at 0 is first perturbed by 1e-8.
TEST_F(LinearModelTest, ZeroColumnAfterThreeTriesAndTheFirstStepAtZero) {
    static std::vector<double> seen;
    seen.clear();
    GlobalSystem* plain = InstantiateGlobalSystem(2, 2, 2, 0);
    SetGlobalSystem(plain);
    plain->evaluate = [](GlobalSystem*, double, double* y, double* yp, double*, int*) {
        seen.push_back(y[1]);
        yp[0] = 2.0 * y[0];
        yp[1] = 0.0;
    };
    plain->states[0] = 3.0;
    plain->states[1] = 0.0;
    const int none[1] = {0};
    ASSERT_EQ(LASetSelections(2, 0, 0, 0, 0, 0, none, none, none, none, 0, nullptr, nullptr, nullptr), 0);
    SparseMatrix* A = GetSparseMatrixPtr(2, 2, 0);
    ASSERT_EQ(LABuildStateMatrix(plain, 2, 2, 0.0, plain->states, A), 1);
    EXPECT_NEAR(A->denseValues[0], 2.0, 1e-9);
    EXPECT_EQ(A->denseValues[1], 0.0);
    EXPECT_EQ(A->denseValues[2], 0.0);
    EXPECT_EQ(A->denseValues[3], 0.0);
    // Column 0 takes 10 evaluations with y[1] at 0, column 1 six at +-h, +-1000h, +-1e6h.
    ASSERT_EQ(seen.size(), 16u);
    const double h = 1e-8;
    const double expected[6] = {h, -h, 1000 * h, -1000 * h, 1e6 * h, -1e6 * h};
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(seen[10 + k], expected[k]) << k;
    EXPECT_EQ(plain->states[1], 0.0);
    FreeSparseMatrix(A);
    SetGlobalSystem(system_);
    FreeStandaloneSystem(plain);
}

TEST(LinearModelColumns, ZeroTest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double zeros[3] = {0.0, -0.0, 0.0};
    const double withNan[3] = {0.0, nan, 0.0};
    const double tiny[2] = {0.0, 1e-320};
    EXPECT_EQ(LAColumnIsZero(3, zeros), 1);
    EXPECT_EQ(LAColumnIsZero(3, withNan), 0);
    EXPECT_EQ(LAColumnIsZero(2, tiny), 0);
    EXPECT_EQ(LAColumnIsZero(0, nullptr), 1);
    EXPECT_EQ(LAColumnIsZero(-1, nullptr), 1);
}

// Richardson table, sorted, the value with the smallest spread around it (lowest on ties).
TEST(LinearModelColumns, Extrapolation) {
    auto extrapolate = [](std::vector<double> values) {
        std::vector<double> columns[5];
        double* pointers[5];
        for (int k = 0; k < 5; ++k) {
            columns[k] = {values[k]};
            pointers[k] = columns[k].data();
        }
        double result = -1.0;
        LAExtrapolateColumn(pointers, 1, 5, 16.0, &result);
        return result;
    };
    // Constant columns: every table value equals the constant.
    EXPECT_EQ(extrapolate({2.0, 2.0, 2.0, 2.0, 2.0}), 2.0);
    EXPECT_EQ(extrapolate({0.0, 0.0, 0.0, 0.0, 0.0}), 0.0);
    // A central difference with an h^2 error term c h^2 at steps h, 4h, ...: the first
    // Richardson row removes it exactly.
    const double exact = 1.5, c = 1e-3;
    std::vector<double> quadratic;
    for (double h = 1.0; quadratic.size() < 5; h *= 4.0) quadratic.push_back(exact + c * h * h);
    EXPECT_NEAR(extrapolate(quadratic), exact, 1e-9);
    // Hand-built table: values 1, 2, 3, 4, 5 give the rows (16a - b)/15 ... sorted; the
    // chosen value is the one between the closest neighbours.
    std::vector<double> table;
    std::vector<double> row = {1, 2, 3, 4, 5};
    table = row;
    double d = 16.0;
    while (row.size() > 1) {
        std::vector<double> next;
        for (std::size_t i = 0; i + 1 < row.size(); ++i) next.push_back((d * row[i] - row[i + 1]) / (d - 1.0));
        table.insert(table.end(), next.begin(), next.end());
        row = next;
        d *= 16.0;
    }
    std::sort(table.begin(), table.end());
    std::size_t best = 1;
    for (std::size_t q = 2; q + 1 < table.size(); ++q)
        if (table[q + 1] - table[q - 1] < table[best + 1] - table[best - 1]) best = q;
    EXPECT_EQ(extrapolate({1, 2, 3, 4, 5}), table[best]);
    // Without room for the table: the central difference at the smallest step.
    VexFailAllocationAfter(0);
    EXPECT_EQ(extrapolate({1.25, 2, 3, 4, 5}), 1.25);
    VexFailAllocationAfter(-1);
}

// Work arrays that cannot be allocated: the message, the file keeps the sections written
// before, nothing leaks; LALinearizeToMatrices hands back nothing.
TEST_F(LinearModelTest, AllocationFailureStopsTheFile) {
    SelectAll();
    int stopped = 0;
    for (long k = 0; k < 80; ++k) {
        CaptureOutput();
        VexFailAllocationAfter(k);
        SparseMatrix *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
        int built = -1;
        const int result =
            VexGuard(system_, [&] { built = LALinearizeToMatrices(system_, 3, 0.0, system_->states, &A, &B, &C, &D); });
        VexFailAllocationAfter(-1);
        if (result != 0) continue;
        if (built == 0) {
            ++stopped;
            EXPECT_EQ(Captured().err, "\n\nCan't malloc storage for linear analysis array\n\n");
            EXPECT_TRUE(A == nullptr && B == nullptr && C == nullptr && D == nullptr);
        }
        for (SparseMatrix* block : {A, B, C, D}) FreeSparseMatrix(block);
        EXPECT_EQ(system_->states[0], 0.5);
    }
    EXPECT_GE(stopped, 4);
    // The file keeps whole sections: the header, then A, B, C up to the failure.
    std::vector<int> kept;
    for (long k = 0; k < 80; ++k) {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            if (entry.path().filename().string().rfind("model.jac", 0) == 0) std::filesystem::remove(entry.path());
        CaptureOutput();
        VexFailAllocationAfter(k);
        const int result = VexGuard(system_, [&] { LAWriteJacFile(system_, 3, 0.0, system_->states); });
        VexFailAllocationAfter(-1);
        EXPECT_EQ(IsLinearAnalysisRunning(), 0);
        if (result != 0 || Captured().err != "\n\nCan't malloc storage for linear analysis array\n\n") continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            if (entry.path().filename().string().rfind("model.jac", 0) == 0)
                kept.push_back(ParseJac(entry.path().string()).lines);
    }
    ASSERT_FALSE(kept.empty());
    for (int lines : kept) EXPECT_TRUE(lines == 1 || lines == 4 || lines == 7 || lines == 9) << lines;
}

}  // namespace
