// Linearisation of implicit models: an explicit model on the implicit path against its
// explicit file, index-1 and index-2 linear models with a fixed and a computed control
// variable against their reduction worked out by hand, the file layout with every unknown
// fixed, failures that leave no file, the iteration matrix of the implicit integrator
// against the analytic one (dense and sparse), and allocation failures.
#include "solvers/analysis/implicit_linearization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/drivers/variable_step_driver.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_state.h"
#include "runtime/run/run_statistics.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/implicit_models.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/linear/dense_lu.h"
#include "solvers/linear/sparse_matrix.h"
#include "support/capture.h"
#include "support/ode_models.h"
#include "support/scratch_dir.h"

namespace {

using Rows = std::vector<std::vector<double>>;

std::vector<double> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> values;
    double v = 0.0;
    while (in >> v) values.push_back(v);
    return values;
}

// A parsed implicit linear-model file.
struct ImplicitFile {
    bool exists = false;
    int n = 0, m = 0, p = 0;
    double t = 0.0;
    Rows A, B, C, D;
    int index = -1;
    std::string indexLine;
    Rows extra;  // the rows after the index line, operating point included
    int lines = 0;
};

ImplicitFile ParseImplicit(const std::string& path) {
    ImplicitFile f;
    std::ifstream in(path);
    if (!in) return f;
    f.exists = true;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    f.lines = static_cast<int>(lines.size());
    std::istringstream header(lines.at(0));
    header >> f.n >> f.m >> f.p >> f.t;
    std::size_t at = 1;
    auto take = [&](int rows, Rows& block) {
        for (int r = 0; r < rows && at < lines.size(); ++r) block.push_back(Numbers(lines[at++]));
    };
    if (f.n > 0) take(f.n, f.A);
    if (f.n > 0 && f.m > 0) take(f.n, f.B);
    if (f.n > 0 && f.p > 0) take(f.p, f.C);
    if (f.m > 0 && f.p > 0) take(f.p, f.D);
    f.indexLine = lines.at(at++);
    std::sscanf(f.indexLine.c_str(), "Index of nilpotency is %d", &f.index);
    while (at < lines.size()) f.extra.push_back(Numbers(lines[at++]));
    return f;
}

void ExpectRows(const Rows& got, const Rows& want, double tolerance, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << what << " row " << i;
        for (std::size_t j = 0; j < want[i].size(); ++j)
            EXPECT_NEAR(got[i][j], want[i][j], tolerance) << what << " (" << i << ", " << j << ")";
    }
}

// Selections over n unknowns with the controls u1, u2 and p observers.
void SelectDae(int n, int m, int p) {
    const int controls[2] = {kModelU1, kModelU2};
    const int observers[kModelMaxObservers] = {kModelObserver0, kModelObserver0 + 1, kModelObserver0 + 2, kModelObserver0 + 3};
    const int pick[kModelMaxObservers] = {0, 1, 2, 3};
    ASSERT_EQ(
        LASetSelections(n, 0, 2, kModelMaxObservers, m, p, pick, pick, controls, observers, 0, nullptr, nullptr, nullptr),
        0);
}

class ImplicitLinearizationTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        CaptureOutput();
    }
    void TearDown() override { FreeModelSystem(system_); }
    void Paths() { SetRunPaths(system_, (dir_ / "dae").c_str(), nullptr); }
    std::string JacName(int number) const { return dir_ / ("dae.jac" + std::to_string(number)); }
    ScratchDir dir_;
    GlobalSystem* system_ = nullptr;
};

// An explicit model through the residual slot: E is the identity, the index 0, no
// further matrices, and A, B, C, D those of the explicit file; the computed control is back
// at its value.
TEST_F(ImplicitLinearizationTest, ExplicitModelOnTheImplicitPath) {
    const double x[3] = {0.5, -1.25, 2.0};
    system_ = MakeLinearSystem(x, 3.0, -0.5);
    system_->residual = ResidualFromModel;
    SetRunPaths(system_, (dir_ / "lin").c_str(), nullptr);
    CaptureOutput();
    const int controls[2] = {kLinearU1, kLinearU2};
    const int observers[2] = {kLinearY1, kLinearY2};
    const int pick[2] = {0, 1};
    ASSERT_EQ(LASetSelections(3, 0, 2, 2, 2, 2, pick, pick, controls, observers, 0, nullptr, nullptr, nullptr), 0);
    double yp[3] = {};
    int flag = 1;
    system_->evaluate(system_, 1.0, system_->states, yp, nullptr, &flag);
    LAWriteImplicitJacFile(system_, 3, 1.0, system_->states, yp);
    EXPECT_EQ(Captured().all, "");
    const ImplicitFile f = ParseImplicit(dir_ / "lin.jac0");
    ASSERT_TRUE(f.exists);
    EXPECT_EQ(f.n, 3);
    EXPECT_EQ(f.index, 0);
    EXPECT_EQ(f.indexLine, "Index of nilpotency is 0");
    const LinearModel& lm = CurrentLinearModel();
    Rows A, B, C, D;
    for (int i = 0; i < 3; ++i) A.push_back({lm.M[i][0], lm.M[i][1], lm.M[i][2]});
    for (int i = 0; i < 3; ++i) B.push_back({lm.N[i][0], lm.N[i][1]});
    for (int i = 0; i < 2; ++i) C.push_back({lm.P[i][0], lm.P[i][1], lm.P[i][2]});
    for (int i = 0; i < 2; ++i) D.push_back({lm.Q[i][0], lm.Q[i][1]});
    ExpectRows(f.A, A, 1e-7, "A");
    ExpectRows(f.B, B, 1e-7, "B");
    ExpectRows(f.C, C, 1e-7, "C");
    ExpectRows(f.D, D, 1e-7, "D");
    ExpectRows(f.extra, {{0.5}, {-1.25}, {2.0}}, 0.0, "operating point");
    // The explicit file of the same point (its own counter, so also number 0) agrees.
    LAWriteJacFile(system_, 3, 1.0, system_->states);
    const ImplicitFile e = ParseImplicit(dir_ / "lin.jac0");
    ExpectRows(e.A, f.A, 1e-7, "explicit A");
    ExpectRows(e.B, f.B, 1e-7, "explicit B");
    ExpectRows(e.C, f.C, 1e-7, "explicit C");
    ExpectRows(e.D, f.D, 1e-7, "explicit D");
    EXPECT_EQ(system_->variables[kLinearU2], -0.5);
    EXPECT_EQ(IsLinearAnalysisRunning(), 0);
    EXPECT_EQ(IsLinearizing(), 0);
    EXPECT_EQ(NoRootFunction(), 0);
}

// Index 1: y0' = -y0 + y1 + u1, y1' = y0 - 2 y1 + y2, 0 = y0 + y1 - y2 + u2 (u2 computed),
// observers o0 = y2 + 0.5 y2' and o1 = y0 - u2. The differentiated constraint gives
// y2' = y0' + y1' + u2' = -y1 + y2 + u1 + u2', so o0 = -0.5 y1 + 1.5 y2 + 0.5 u1 + 0.5 u2'.
LinearImplicit IndexOne() {
    LinearImplicit s;
    s.n = 3;
    s.p = 2;
    s.E = {1, 0, 0, 0, 1, 0, 0, 0, 0};
    s.A = {-1, 1, 0, 1, -2, 1, 1, 1, -1};
    s.B = {1, 0, 0, 0, 0, 1};
    s.C = {0, 0, 1, 1, 0, 0};
    s.D = {0, 0, 0, -1};
    s.Cp = {0, 0, 0.5, 0, 0, 0};
    return s;
}

TEST_F(ImplicitLinearizationTest, IndexOneModelWithComputedControl) {
    system_ = MakeImplicitSystem(LinearImplicitModel(IndexOne()), 2.0, 0.75);
    Paths();
    SelectDae(3, 2, 2);
    CaptureOutput();
    double y[3] = {1.0, -0.5, 1.25}, yp[3] = {0.25, 0.0, 0.0};
    LAWriteImplicitJacFile(system_, 3, 0.5, y, yp);
    EXPECT_EQ(Captured().all, "");
    const ImplicitFile f = ParseImplicit(JacName(0));
    ASSERT_TRUE(f.exists);
    EXPECT_EQ(f.t, 0.5);
    EXPECT_EQ(f.index, 1);
    ExpectRows(f.A, {{-1, 1, 0}, {1, -2, 1}, {0, -1, 1}}, 1e-7, "A");
    ExpectRows(f.B, {{1, 0}, {0, 0}, {1, 0}}, 1e-7, "B");
    ExpectRows(f.C, {{0, -0.5, 1.5}, {1, 0, 0}}, 1e-7, "C");
    ExpectRows(f.D, {{0.5, 0}, {0, -1}}, 1e-7, "D");
    // B1, D1, then the operating point.
    ExpectRows(f.extra, {{0, 0}, {0, 0}, {0, 1}, {0, 0.5}, {0, 0}, {1.0}, {-0.5}, {1.25}}, 1e-7, "B1, D1, point");
    // y, y' and the computed control are back at the operating point.
    EXPECT_EQ(y[2], 1.25);
    EXPECT_EQ(yp[0], 0.25);
    EXPECT_EQ(system_->variables[kModelU2], 0.75);
    EXPECT_EQ(system_->variables[kModelU1], 2.0);
    // The computed control is perturbed inside the evaluation: +h and -h about its value.
    const std::vector<double>& seen = CurrentImplicitModel().u2Seen;
    const double h = 1e-7 * 0.75 + 1e-8;
    bool found = false;
    for (std::size_t k = 0; k + 1 < seen.size(); ++k)
        if (seen[k] == 0.75 + h && seen[k + 1] == 0.75 - h) found = true;
    EXPECT_TRUE(found);
}

// 0 = x1 - u: one differentiation, x1' = u'.
TEST_F(ImplicitLinearizationTest, AlgebraicEquationGivesIndexOneAndB1) {
    LinearImplicit s;
    s.n = 1;
    s.E = {0};
    s.A = {1};
    s.B = {-1, 0};
    system_ = MakeImplicitSystem(LinearImplicitModel(s), 4.0, 0.0);
    Paths();
    SelectDae(1, 1, 0);
    double y[1] = {4.0}, yp[1] = {0.0};
    LAWriteImplicitJacFile(system_, 1, 2.0, y, yp);
    const ImplicitFile f = ParseImplicit(JacName(0));
    ASSERT_TRUE(f.exists);
    EXPECT_EQ(f.indexLine, "Index of nilpotency is 1");
    ExpectRows(f.A, {{0}}, 1e-9, "A");
    ExpectRows(f.B, {{0}}, 1e-9, "B");
    ExpectRows(f.extra, {{1}, {4.0}}, 1e-9, "B1, point");
}

// Index 2: 2 y0' = -y0 + y2, 4 y1' = y0 - y1 + u1, 0 = y0 + y1 - u2; observer o0 = y1 +
// y2'. The elimination takes the pivots 4, 2 (the magnitudes keep the finite differences
// from reordering them); its first differentiation yields the hidden constraint
// 0 = -0.25 y0 - 0.25 y1 + 0.5 y2 + 0.25 u1 - u2', the second
// y2' = -0.125 y0 - 0.125 y1 + 0.25 y2 + 0.125 u1 - 0.5 u1' + 2 u2''.
TEST_F(ImplicitLinearizationTest, IndexTwoModel) {
    LinearImplicit s;
    s.n = 3;
    s.p = 1;
    s.E = {2, 0, 0, 0, 4, 0, 0, 0, 0};
    s.A = {-1, 0, 1, 1, -1, 0, 1, 1, 0};
    s.B = {0, 0, 1, 0, 0, -1};
    s.C = {0, 1, 0};
    s.D = {0, 0};
    s.Cp = {0, 0, 1};
    system_ = MakeImplicitSystem(LinearImplicitModel(s), 1.0, 0.5);
    Paths();
    SelectDae(3, 2, 1);
    double y[3] = {0.25, 0.25, 0.5}, yp[3] = {0.125, 0.0, 0.0};
    LAWriteImplicitJacFile(system_, 3, 0.0, y, yp);
    const ImplicitFile f = ParseImplicit(JacName(0));
    ASSERT_TRUE(f.exists) << Captured().all;
    EXPECT_EQ(f.index, 2);
    ExpectRows(f.A, {{-0.5, 0, 0.5}, {0.25, -0.25, 0}, {-0.125, -0.125, 0.25}}, 1e-7, "A");
    ExpectRows(f.B, {{0, 0}, {0.25, 0}, {0.125, 0}}, 1e-7, "B");
    ExpectRows(f.C, {{-0.125, 0.875, 0.25}}, 1e-7, "C");
    ExpectRows(f.D, {{0.125, 0}}, 1e-7, "D");
    // B1, D1, B2, D2, the operating point.
    ExpectRows(f.extra, {{0, 0}, {0, 0}, {-0.5, 0}, {-0.5, 0}, {0, 0}, {0, 0}, {0, 2}, {0, 2}, {0.25}, {0.25}, {0.5}},
               1e-6, "B1, D1, B2, D2, point");
}

// Every unknown fixed with one control and one observer: the header (0 1 1 t), the line of
// D and the index 0, nothing else.
TEST_F(ImplicitLinearizationTest, EveryUnknownFixed) {
    system_ = MakeImplicitSystem(LinearImplicitModel(IndexOne()), 2.0, 0.75);
    Paths();
    WriteFile(dir_ / "dae.la", "1\n1.0\n3 fixed states 0\n0 1 2\n1\n1\n1\n4\n");
    CaptureOutput();
    LAReadFile((dir_ / "dae.la").c_str(), 3, kModelVariables, 0.0, nullptr, nullptr, nullptr);
    ASSERT_EQ(Captured().all, "");
    double y[3] = {1.0, -0.5, 1.25}, yp[3] = {};
    LAWriteImplicitJacFile(system_, 3, 1.5, y, yp);
    const std::string text = ReadFile(JacName(0));
    std::istringstream lines(text);
    std::string header, d, index, rest;
    std::getline(lines, header);
    std::getline(lines, d);
    std::getline(lines, index);
    char expectedHeader[64];
    std::snprintf(expectedHeader, sizeof expectedHeader, "0 1 1 %25.14le", 1.5);
    EXPECT_EQ(header, expectedHeader);
    EXPECT_NEAR(Numbers(d).at(0), -1.0, 1e-8);
    EXPECT_EQ(d.size(), 25u);
    EXPECT_EQ(index, "Index of nilpotency is 0");
    EXPECT_FALSE(static_cast<bool>(std::getline(lines, rest)));
}

// A reduction that fails (G depends on neither y nor y'): the file is removed, the time is
// named; the counter has moved on.
TEST_F(ImplicitLinearizationTest, FailedReductionLeavesNoFile) {
    LinearImplicit s;
    s.n = 2;
    s.E = {1, 0, 0, 0};
    s.A = {0, 0, 0, 0};
    s.B = {1, 0, 0, 0};
    system_ = MakeImplicitSystem(LinearImplicitModel(s), 1.0, 0.0);
    Paths();
    SelectDae(2, 0, 0);
    double y[2] = {}, yp[2] = {};
    LAWriteImplicitJacFile(system_, 2, 0.125, y, yp);
    EXPECT_EQ(Captured().err,
              "\n\nUnable to complete linearization.\n\n\nWas not able to reduce implicit system.\n"
              "Linearization at time 1.250000e-01 unsuccessful\n");
    EXPECT_EQ(ReadFile(JacName(0)), "<missing>");
    EXPECT_EQ(IsLinearAnalysisRunning(), 0);
    // The next file takes the next number; the end of the run starts again at 0.
    s.A = {-1, 0, 0, 1};
    CurrentImplicitModel() = LinearImplicitModel(s);
    LAWriteImplicitJacFile(system_, 2, 0.25, y, yp);
    EXPECT_TRUE(ParseImplicit(JacName(1)).exists);
    VexcallAtEnd(0);
    LAWriteImplicitJacFile(system_, 2, 0.5, y, yp);
    EXPECT_EQ(ParseImplicit(JacName(0)).t, 0.5);
}

// A computed control that no submodel writes: its columns are zero and it gets its value
// back.
TEST_F(ImplicitLinearizationTest, UnwrittenComputedControl) {
    system_ = MakeImplicitSystem(LinearImplicitModel(IndexOne()), 2.0, 0.75);
    SelectDae(3, 2, 2);
    CurrentImplicitModel().u2Unwritten = 1;
    double y[3] = {1.0, -0.5, 1.25}, yp[3] = {};
    SparseMatrix* B = GetSparseMatrixPtr(2, 3, 0);
    ASSERT_EQ(LABuildImplicitInputMatrix(system_, 3, 3, 2, 0.0, y, yp, B), 1);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(GetSparseMatrixElement(B, r, 1), 0.0);
    EXPECT_NEAR(GetSparseMatrixElement(B, 0, 0), 1.0, 1e-8);
    EXPECT_EQ(system_->variables[kModelU2], 0.75);
    FreeSparseMatrix(B);
}

// The model calls one hook at flag 5. An explicit input column left the explicit state on
// a computed control; the implicit state matrix built afterwards through the residual slot
// is not disturbed by it (nor by the implicit input columns before it).
TEST_F(ImplicitLinearizationTest, HookWorksOnTheImplicitState) {
    const double x[3] = {0.5, -1.25, 2.0};
    system_ = MakeLinearSystem(x, 3.0, -0.5);
    system_->residual = ResidualFromModel;
    const int controls[1] = {kLinearU2};
    const int pick[1] = {0};
    ASSERT_EQ(LASetSelections(3, 0, 1, 0, 1, 0, pick, pick, controls, controls, 0, nullptr, nullptr, nullptr), 0);
    SparseMatrix* B = GetSparseMatrixPtr(1, 3, 0);
    ASSERT_EQ(LABuildInputMatrix(system_, 3, 3, 1, 0.0, system_->states, B), 1);
    double yp[3] = {};
    ASSERT_EQ(LABuildImplicitInputMatrix(system_, 3, 3, 1, 0.0, system_->states, yp, B), 1);
    EXPECT_NEAR(GetSparseMatrixElement(B, 1, 0), 2.0, 1e-8);
    FreeSparseMatrix(B);
    const LinearModel& lm = CurrentLinearModel();
    SparseMatrix* A = GetSparseMatrixPtr(3, 3, 0);
    const std::size_t before = lm.u2Seen.size();
    ASSERT_EQ(LABuildImplicitStateMatrix(system_, 3, 3, 0.0, system_->states, yp, 1, A), 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(GetSparseMatrixElement(A, r, c), lm.M[r][c], 1e-8) << r << c;
    // Every evaluation of the state columns saw u2 at its value.
    for (std::size_t k = before; k < lm.u2Seen.size(); ++k) ASSERT_EQ(lm.u2Seen[k], -0.5) << k;
    EXPECT_GT(lm.u2Seen.size(), before);
    FreeSparseMatrix(A);
}

// ---- iteration matrix ----

// A banded nonlinear residual of 60 unknowns:
//   G_i = -(1 + 0.1 y_i^2) y_i' + sin(y_i) + sum_j K_ij y_j,
// K with bands at -2, -1, 1 and 3.
constexpr int kBandUnknowns = 60;
double Band(int i, int j) {
    const int d = j - i;
    if (d == -2) return 0.25 + 0.01 * i;
    if (d == -1) return -1.0;
    if (d == 1) return 0.5;
    if (d == 3) return -0.125;
    if (d == 0) return -4.0 - 0.05 * i;
    return 0.0;
}
ImplicitModel BandModel() {
    ImplicitModel model;
    model.n = kBandUnknowns;
    model.residual = [](const double*, const double* y, const double* yp, double* G) {
        for (int i = 0; i < kBandUnknowns; ++i) {
            double g = -(1.0 + 0.1 * y[i] * y[i]) * yp[i] + std::sin(y[i]);
            for (int j = std::max(0, i - 2); j <= std::min(kBandUnknowns - 1, i + 3); ++j) g += Band(i, j) * y[j];
            G[i] = g;
        }
    };
    return model;
}
// dG/dy + cj dG/dy'.
double Analytic(int i, int j, const double* y, const double* yp, double cj) {
    double v = Band(i, j);
    if (i == j) v += -0.2 * y[i] * yp[i] + std::cos(y[i]) - cj * (1.0 + 0.1 * y[i] * y[i]);
    return v;
}

class IterationMatrix : public testing::TestWithParam<int> {};

// The builders give dG/dy + cj dG/dy' to 1e-8 (relative to the matrix's largest element)
// and its zeros exactly; the iteration matrix is their combination,
// factorised exactly as that combination factorises.
TEST_P(IterationMatrix, EqualsTheAnalyticMatrix) {
    const int sparse = GetParam();
    const int n = kBandUnknowns;
    CaptureOutput();
    GlobalSystem* system = MakeImplicitSystem(BandModel(), 0.0, 0.0);
    std::vector<double> y(n), yp(n);
    for (int i = 0; i < n; ++i) {
        y[i] = std::sin(0.3 * i) + 0.1;
        yp[i] = std::cos(0.7 * i);
    }
    const double cj = 37.5;
    SparseMatrix* E = GetSparseMatrixPtr(n, n, sparse);
    SparseMatrix* A = GetSparseMatrixPtr(n, n, sparse);
    ASSERT_EQ(LABuildImplicitDerivativeMatrix(system, n, n, 0.0, y.data(), yp.data(), 1, E), 1);
    ASSERT_EQ(LABuildImplicitStateMatrix(system, n, n, 0.0, y.data(), yp.data(), 1, A), 1);
    double worst = 0.0, largest = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double combined = GetSparseMatrixElement(A, i, j) - cj * GetSparseMatrixElement(E, i, j);
            const double want = Analytic(i, j, y.data(), yp.data(), cj);
            worst = std::max(worst, std::fabs(combined - want));
            largest = std::max(largest, std::fabs(want));
            if (want == 0.0) {
                EXPECT_EQ(combined, 0.0) << i << " " << j;
            }
        }
    worst /= largest;
    EXPECT_LE(worst, 1e-8);
    // The same combination factorised by hand.
    if (sparse) {
        for (int i = 0; i < n; ++i)
            AddSparseColumns(E->columnValues[i], E->columnRows[i], E->columnCount[i], A, i, -cj, 0);
        int info = -1;
        SparseLUFactor(A, &info);
        ASSERT_EQ(info, 0);
    } else {
        for (int k = 0; k < n * n; ++k) A->denseValues[k] = A->denseValues[k] - cj * E->denseValues[k];
        int info = -1, nn = n;
        dgefa(A->denseValues, &nn, A->pivots, &info);
        ASSERT_EQ(info, 0);
    }
    SparseMatrix* M = GetSparseMatrixPtr(n, n, sparse);
    SetSparseMatrixElement(M, 3, 4, 99.0);  // cleared first
    int64_t* jacobians = &system->runStatistics->jacobians;
    const int64_t before = *jacobians;
    int info = -1;
    ImplicitIterationMatrix(system, M, 0.0, n, cj, y.data(), yp.data(), &info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(*jacobians, before + 1);
    std::vector<double> got(static_cast<std::size_t>(n) * n), want(got.size());
    CopySparseMatrixToDense(M, got.data());
    CopySparseMatrixToDense(A, want.data());
    EXPECT_EQ(got, want);
    EXPECT_EQ(std::vector<int>(M->pivots, M->pivots + n), std::vector<int>(A->pivots, A->pivots + n));
    for (SparseMatrix* x : {E, A, M}) FreeSparseMatrix(x);
    FreeModelSystem(system);
}

// Builder work that cannot be allocated: the message, and the zero matrix reported singular.
TEST_P(IterationMatrix, FailedBuildIsSingular) {
    const int sparse = GetParam();
    GlobalSystem* system = MakeImplicitSystem(LinearImplicitModel(IndexOne()), 0.0, 0.0);
    double y[3] = {1, 2, 3}, yp[3] = {};
    int singular = 0;
    for (long k = 0; k < 40; ++k) {
        SparseMatrix* M = GetSparseMatrixPtr(3, 3, sparse);
        CaptureOutput();
        int info = -1;
        VexFailAllocationAfter(k);
        const int guard = VexGuard(system, [&] { ImplicitIterationMatrix(system, M, 0.0, 3, 2.0, y, yp, &info); });
        VexFailAllocationAfter(-1);
        if (guard == 0 && Captured().err == "\n\nCan't malloc storage for linear analysis array\n\n") {
            EXPECT_NE(info, 0);
            ++singular;
        }
        FreeSparseMatrix(M);
    }
    EXPECT_GE(singular, 2);
    FreeModelSystem(system);
}

INSTANTIATE_TEST_SUITE_P(DenseAndSparse, IterationMatrix, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Sparse" : "Dense"; });

// More than 50 selected unknowns: sparse matrices and the sparse reduction give the file of
// the dense path.
TEST_F(ImplicitLinearizationTest, LargeModelUsesTheSparseReduction) {
    system_ = MakeImplicitSystem(BandModel(), 0.0, 0.0);
    Paths();
    const int n = kBandUnknowns;
    SelectDae(n, 0, 0);
    std::vector<double> y(n, 0.5), yp(n, 0.0);
    LAWriteImplicitJacFile(system_, n, 0.0, y.data(), yp.data());
    const ImplicitFile f = ParseImplicit(JacName(0));
    ASSERT_TRUE(f.exists);
    EXPECT_EQ(f.index, 0);
    // E = (1 + 0.1 y^2) I, so A = (K + cos(y) I) / 1.025.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double want = (Band(i, j) + (i == j ? std::cos(0.5) : 0.0)) / 1.025;
            EXPECT_NEAR(f.A[i][j], want, 1e-7 * std::max(1.0, std::fabs(want))) << i << " " << j;
        }
}

// The file-less form: the index on standard output, the reduced A and B and the corrected C
// and D handed over; with no unknown selected only D.
TEST_F(ImplicitLinearizationTest, LinearizeToMatrices) {
    system_ = MakeImplicitSystem(LinearImplicitModel(IndexOne()), 2.0, 0.75);
    SelectDae(3, 2, 2);
    CaptureOutput();
    double y[3] = {1.0, -0.5, 1.25}, yp[3] = {};
    SparseMatrix *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
    ASSERT_EQ(LALinearizeImplicitToMatrices(system_, 3, 0.0, y, yp, &A, &B, &C, &D), 1);
    EXPECT_EQ(Captured().out, "Index of nilpotency is 1\n");
    ASSERT_TRUE(A && B && C && D);
    EXPECT_NEAR(GetSparseMatrixElement(A, 2, 1), -1.0, 1e-7);
    EXPECT_NEAR(GetSparseMatrixElement(C, 0, 2), 1.5, 1e-7);
    EXPECT_NEAR(GetSparseMatrixElement(D, 0, 0), 0.5, 1e-7);
    for (SparseMatrix* x : {A, B, C, D}) FreeSparseMatrix(x);

    WriteFile(dir_ / "all.la", "1\n1.0\n3 fixed states 0\n0 1 2\n1\n0\n1\n4\n");
    LAReadFile((dir_ / "all.la").c_str(), 3, kModelVariables, 0.0, nullptr, nullptr, nullptr);
    CaptureOutput();
    ASSERT_EQ(LALinearizeImplicitToMatrices(system_, 3, 0.0, y, yp, &A, &B, &C, &D), 1);
    EXPECT_EQ(Captured().out, "Index of nilpotency is 0\n");
    EXPECT_TRUE(A == nullptr && B == nullptr && C == nullptr);
    ASSERT_NE(D, nullptr);
    EXPECT_NEAR(GetSparseMatrixElement(D, 0, 0), 0.0, 1e-8);
    FreeSparseMatrix(D);
}

// Every allocation of a file failing in turn: a stop or the builder's message, no file left
// behind on a failure, nothing leaked.
TEST_F(ImplicitLinearizationTest, AllocationFailures) {
    system_ = MakeImplicitSystem(LinearImplicitModel(IndexOne()), 2.0, 0.75);
    Paths();
    SelectDae(3, 2, 2);
    double y[3] = {1.0, -0.5, 1.25}, yp[3] = {};
    auto jacFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
            if (entry.path().filename().string().rfind("dae.jac", 0) == 0) ++count;
        return count;
    };
    int failures = 0, complete = 0;
    for (long k = 0; k < 200 && complete == 0; ++k) {
        CaptureOutput();
        VexFailAllocationAfter(k);
        const int guard = VexGuard(system_, [&] { LAWriteImplicitJacFile(system_, 3, 0.0, y, yp); });
        VexFailAllocationAfter(-1);
        if (guard == 0 && Captured().err.empty()) {
            complete = 1;
            EXPECT_EQ(jacFiles(), 1);
            continue;
        }
        ++failures;
        EXPECT_EQ(jacFiles(), 0) << k;
        if (guard == 0) {
            EXPECT_EQ(Captured().err,
                      "\n\nCan't malloc storage for linear analysis array\n\n"
                      "Linearization at time 0.000000e+00 unsuccessful\n");
        }
        EXPECT_EQ(IsLinearAnalysisRunning(), 0);
        EXPECT_EQ(LAImplicitLinearizationRunning(), 0);
    }
    EXPECT_EQ(complete, 1);
    EXPECT_GT(failures, 5);
}

}  // namespace
