// The variable-step integrator against independent implementations: with the published
// method's setting it takes the same steps as scipy's odeint (the published LSODA) on
// Robertson, Van der Pol (mu = 1000) and HIRES; with the runtime's own setting it stays
// within a small factor of odeint's error against a tight Radau solution; its method
// coefficients equal those of octave's library bit for bit.
#include <dlfcn.h>
#include <glob.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lsoda_harness.h"
#include "runtime/run/run_statistics.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/ode/lsoda_internal.h"
#include "support/capture.h"
#include "support/ode_models.h"

namespace {

// One output row as the script prints it after the word "odeint": time, steps, evaluations,
// Jacobians, last order, last step, method used and switch time, then every state. Run fills the
// same struct from the harness, so the two can be compared field by field; odeint's evaluation
// count lacks the check evaluation, so comparisons add nst to it.
struct OdeintRow {
    double t;
    long nst, nfe, nje, nqu;
    double hu;
    int mused;
    double tsw;
    std::vector<double> y;
};
// Output time and states of the tight Radau solution; it serves only as the error reference in
// ToleranceUnits.
struct RadauRow {
    double t;
    std::vector<double> y;
};
// A non-empty skip makes SetUp skip the test with that text instead of failing it.
struct Reference {
    std::vector<OdeintRow> odeint;
    std::vector<RadauRow> radau;
    std::string skip;
};

// The problems' tolerances, as the reference script uses them.
struct Setting {
    // One rtol for every state; atol holds either one value for all states or one per state, the
    // same rule LsodaHarness and ToleranceUnits apply.
    double rtol;
    std::vector<double> atol;
};
// Built once on first use; Settings().at() throws for a problem that is not listed here.
const std::map<std::string, Setting>& Settings() {
    static const std::map<std::string, Setting> settings = {
        {"robertson", {1e-4, {1e-8, 1e-14, 1e-6}}},
        {"vanderpol", {1e-6, {1e-6}}},
        {"hires", {1e-6, {1e-10}}},
    };
    return settings;
}

// Runs the script with stderr merged into stdout, keeps the whole output and parses it line by
// line on the first word. Lines starting with any other word, such as error text, are ignored.
Reference LoadReference(const std::string& problem) {
    Reference r;
    const std::string command =
        "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) + "/solvers/ode/lsoda_reference.py " + problem + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        r.skip = "cannot run /usr/bin/python3";
        return r;
    }
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    const int status = pclose(pipe);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string kind;
        // An empty line leaves kind empty and matches neither branch.
        fields >> kind;
        double v = 0.0;
        if (kind == "odeint") {
            // row{} starts every field at zero, so a short line leaves zeros; the states take
            // every remaining number, so their count follows the problem.
            OdeintRow row{};
            fields >> row.t >> row.nst >> row.nfe >> row.nje >> row.nqu >> row.hu >> row.mused >> row.tsw;
            while (fields >> v) row.y.push_back(v);
            r.odeint.push_back(row);
        } else if (kind == "radau") {
            RadauRow row{};
            fields >> row.t;
            while (fields >> v) row.y.push_back(v);
            r.radau.push_back(row);
        }
    }
    // The rows of the two lists must pair up by index, so unequal counts, no odeint rows or a
    // failing script all turn into a skip. Only the first 300 characters of the output are kept
    // for the message.
    if (status != 0 || r.odeint.empty() || r.radau.size() != r.odeint.size())
        r.skip = "no reference (python3-scipy missing?): " + text.substr(0, 300);
    return r;
}

// max over outputs and states of |e| / (atol + rtol |ref|).
double ToleranceUnits(const std::vector<RadauRow>& ref, const std::vector<std::vector<double>>& got, const Setting& s) {
    // Assumes got has a row for each ref row with at least as many states. Example: atol 1e-6,
    // rtol 1e-6, ref 2.0, got 2.000006 gives 6e-6 / 3e-6 = 2 units.
    double worst = 0.0;
    for (std::size_t k = 0; k < ref.size(); ++k)
        for (std::size_t i = 0; i < ref[k].y.size(); ++i) {
            const double atol = s.atol.size() == 1 ? s.atol[0] : s.atol[i];
            worst = std::max(worst, std::fabs(got[k][i] - ref[k].y[i]) / (atol + s.rtol * std::fabs(ref[k].y[i])));
        }
    return worst;
}

class LsodaReference : public testing::TestWithParam<std::string> {
protected:
    // The reference is loaded first, so a missing scipy skips the test before the problem lookup
    // or any assertion runs.
    void SetUp() override {
        CaptureOutput();
        reference_ = LoadReference(GetParam());
        if (!reference_.skip.empty()) GTEST_SKIP() << reference_.skip;
        problem_ = ode::FindProblem(GetParam());
        ASSERT_NE(problem_, nullptr);
        setting_ = Settings().at(GetParam());
    }
    void TearDown() override {
        if (system_ != nullptr) FreeModelSystem(system_);
        SetGlobalSystem(nullptr);
    }
    // Integrates to every output time of the reference in one start; the solution at each.
    std::vector<std::vector<double>> Run(int published, int sparse, std::vector<OdeintRow>* stats = nullptr) {
        // The method setting is chosen before the system is made. Each run frees the previous
        // system, so every run starts from the problem's initial states.
        LsodaUsePublishedMethod(published);
        if (system_ != nullptr) FreeModelSystem(system_);
        system_ = MakeProblemSystem(*problem_);
        LsodaHarness h(system_, setting_.rtol, setting_.atol, sparse);
        std::vector<std::vector<double>> solution;
        for (std::size_t k = 0; k < reference_.odeint.size(); ++k) {
            // One start, then continuing calls to each later output time, matching odeint's single
            // integration over all outputs.
            const int istate = k == 0 ? h.Start(reference_.odeint[k].t) : h.Call(reference_.odeint[k].t);
            EXPECT_EQ(istate, 2) << "output " << k << "\n" << Captured().err;
            // Stopping at the first failure leaves the solution short, which the callers' size
            // assertions then report.
            if (istate != 2) break;
            solution.emplace_back(system_->states, system_->states + problem_->n);
            if (stats != nullptr) {
                const ProblemModel& m = CurrentProblemModel();
                // The evaluation count sums full and per-state evaluations, to match odeint's
                // count plus one check per step.
                stats->push_back(OdeintRow{h.t, h.w.nst, m.fullEvaluations + m.stateEvaluations,
                                           static_cast<long>(GetJacobianCount(system_)), h.w.nqu, h.w.hu, h.w.mused,
                                           h.w.tsw, solution.back()});
            }
        }
        return solution;
    }

    Reference reference_;
    const ode::Problem* problem_ = nullptr;
    Setting setting_;
    GlobalSystem* system_ = nullptr;
};

// Step for step: the same steps, Jacobians, orders, step sizes, methods and switch times at
// every output, and one evaluation more per step (the discontinuity check).
TEST_P(LsodaReference, PublishedSettingTakesOdeintsSteps) {
    std::vector<OdeintRow> ours;
    Run(1, 0, &ours);
    ASSERT_EQ(ours.size(), reference_.odeint.size());
    // Both rows are printed before the comparisons, so a mismatch shows its context. hu and tsw
    // get 17 digits because they are compared exactly.
    std::printf("%-10s %14s %6s %6s %5s %3s %3s\n", GetParam().c_str(), "t", "nst", "nfe", "nje", "nqu", "m");
    for (std::size_t k = 0; k < ours.size(); ++k) {
        const OdeintRow& a = ours[k];
        const OdeintRow& b = reference_.odeint[k];
        std::printf("  ours     %14.6g %6ld %6ld %5ld %3ld %3d  hu %.17g tsw %.17g\n", a.t, a.nst, a.nfe, a.nje, a.nqu,
                    a.mused, a.hu, a.tsw);
        std::printf("  odeint   %14.6g %6ld %6ld %5ld %3ld %3d  hu %.17g tsw %.17g\n", b.t, b.nst, b.nfe + b.nst, b.nje,
                    b.nqu, b.mused, b.hu, b.tsw);
        EXPECT_EQ(a.nst, b.nst) << "t = " << b.t;
        EXPECT_EQ(a.nje, b.nje) << "t = " << b.t;
        EXPECT_EQ(a.nqu, b.nqu) << "t = " << b.t;
        EXPECT_EQ(a.hu, b.hu) << "t = " << b.t;
        EXPECT_EQ(a.mused, b.mused) << "t = " << b.t;
        EXPECT_EQ(a.tsw, b.tsw) << "t = " << b.t;
        EXPECT_EQ(a.nfe, b.nfe + b.nst) << "t = " << b.t;
        // States only to 1e-9 relative, while the step data above must match exactly.
        for (std::size_t i = 0; i < a.y.size(); ++i)
            EXPECT_NEAR(a.y[i], b.y[i], 1e-9 * std::fabs(b.y[i])) << "t = " << b.t << " state " << i;
    }
}

// The runtime's own setting (tightened restart, forced switches): errors and work close to
// the published method's.
TEST_P(LsodaReference, NormalSettingIsAsAccurateAsOdeint) {
    std::vector<OdeintRow> ours;
    const auto solution = Run(0, 0, &ours);
    ASSERT_EQ(solution.size(), reference_.radau.size());
    std::vector<std::vector<double>> odeint;
    for (const OdeintRow& row : reference_.odeint) odeint.push_back(row.y);
    const double ourUnits = ToleranceUnits(reference_.radau, solution, setting_);
    const double odeintUnits = ToleranceUnits(reference_.radau, odeint, setting_);
    const OdeintRow& a = ours.back();
    const OdeintRow& b = reference_.odeint.back();
    std::printf("%s: error %.3g (odeint %.3g) tolerance units; nst %ld (%ld), nje %ld (%ld)\n", GetParam().c_str(),
                ourUnits, odeintUnits, a.nst, b.nst, a.nje, b.nje);
    // The added 1.0 tolerates a tiny odeint error, where a factor alone would demand near-exact
    // agreement.
    EXPECT_LE(ourUnits, 3.0 * odeintUnits + 1.0);
    // Work may differ from odeint's: steps within 0.8 to 1.3 times plus 20, Jacobians within 0.8
    // to 1.5 times plus 5.
    EXPECT_GE(a.nst, 0.8 * b.nst);
    EXPECT_LE(a.nst, 1.3 * b.nst + 20);
    EXPECT_GE(a.nje, 0.8 * b.nje);
    EXPECT_LE(a.nje, 1.5 * b.nje + 5);
}

// Names each instance after its problem string.
INSTANTIATE_TEST_SUITE_P(Problems, LsodaReference, testing::Values("robertson", "vanderpol", "hires"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// Sparse storage of the iteration matrix: the same steps as dense storage on HIRES.
TEST(LsodaSparse, HiresTakesTheSameStepsAsDense) {
    CaptureOutput();
    const ode::Problem& problem = *ode::FindProblem("hires");
    // The second output time is reached by a continuing call, so the history carried between calls
    // is compared too.
    const double outputs[2] = {321.8122, 421.8122};
    struct Result {
        int nst;
        int64_t nje;
        std::vector<double> hu;
        std::vector<double> y;
    };
    auto run = [&](int sparse) {
        GlobalSystem* system = MakeProblemSystem(problem);
        Result r{};
        {
            LsodaHarness h(system, 1e-6, {1e-10}, sparse);
            // Confirms that the requested storage is in use; otherwise the comparison would only
            // set dense against dense.
            EXPECT_EQ(h.jac->storage, sparse);
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(k == 0 ? h.Start(outputs[k]) : h.Call(outputs[k]), 2);
                r.hu.push_back(h.w.hu);
                r.y.insert(r.y.end(), system->states, system->states + problem.n);
            }
            r.nst = h.w.nst;
            r.nje = GetJacobianCount(system);
        }
        FreeModelSystem(system);
        return r;
    };
    const Result dense = run(0);
    const Result sparse = run(1);
    EXPECT_EQ(sparse.nst, dense.nst);
    EXPECT_EQ(sparse.nje, dense.nje);
    for (std::size_t k = 0; k < dense.hu.size(); ++k) EXPECT_NEAR(sparse.hu[k], dense.hu[k], 1e-12 * dense.hu[k]);
    // The 1e-300 term lets states that are exactly zero pass.
    for (std::size_t i = 0; i < dense.y.size(); ++i)
        EXPECT_NEAR(sparse.y[i], dense.y[i], 1e-12 * std::fabs(dense.y[i]) + 1e-300) << i;
}

// The method coefficients equal those of the published coefficient routine in octave's
// library, bit for bit.
TEST(LsodaCoefficients, EqualThePublishedRoutine) {
    glob_t found{};
    void* library = nullptr;
    // Searches every octave version directory; the first file that dlopen accepts is used.
    // globfree is safe once the handle is held.
    if (glob("/usr/lib/x86_64-linux-gnu/octave/*/liboctave.so*", 0, nullptr, &found) == 0)
        for (std::size_t k = 0; k < found.gl_pathc && library == nullptr; ++k)
            library = dlopen(found.gl_pathv[k], RTLD_LAZY | RTLD_LOCAL);
    globfree(&found);
    if (library == nullptr) GTEST_SKIP() << "octave's liboctave not found";
    using Cfode = void (*)(int*, double*, double*);
    auto reference = reinterpret_cast<Cfode>(dlsym(library, "dcfode_"));
    if (reference == nullptr) {
        dlclose(library);
        GTEST_SKIP() << "dcfode_ not in liboctave";
    }
    for (int meth = 1; meth <= 2; ++meth) {
        double elcoRef[13 * 12], tescoRef[3 * 12], elco[13 * 12], tesco[3 * 12];
        // Both outputs are first filled with -7.0, so entries neither routine writes compare equal
        // and entries written by only one of them differ.
        for (double* a : {elcoRef, elco}) std::fill(a, a + 13 * 12, -7.0);
        for (double* a : {tescoRef, tesco}) std::fill(a, a + 3 * 12, -7.0);
        int m = meth;
        reference(&m, elcoRef, tescoRef);
        cfode(meth, elco, tesco);
        // memcmp compares every bit, sign of zero included; the element loops below then name the
        // index that differs.
        EXPECT_EQ(std::memcmp(elco, elcoRef, sizeof elco), 0) << "elco, meth " << meth;
        EXPECT_EQ(std::memcmp(tesco, tescoRef, sizeof tesco), 0) << "tesco, meth " << meth;
        for (int i = 0; i < 13 * 12; ++i) EXPECT_EQ(elco[i], elcoRef[i]) << "elco[" << i << "] meth " << meth;
        for (int i = 0; i < 3 * 12; ++i) EXPECT_EQ(tesco[i], tescoRef[i]) << "tesco[" << i << "] meth " << meth;
    }
    dlclose(library);
}

}  // namespace
