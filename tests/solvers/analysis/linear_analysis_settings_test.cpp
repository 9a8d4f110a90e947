// Linear analysis settings: the ".la" file read into times and selections, its errors, the
// due times the integrators consume, the removal of old linear-model files, the selections
// set from arrays, and the process-wide choice of dense or sparse Jacobians.
#include "runtime/construction/system_construction.h"
#include "solvers/analysis/linear_analysis_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/run/file_names.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "support/current_system.h"
#include "support/scratch_dir.h"

namespace {

class LinearAnalysisSettings : public CurrentSystemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        MakeCurrent(5, 50, 5, 0);
    }
    // Writes the file and reads it for 5 states and 50 variables, run start t.
    void Read(const std::string& content, double t = 0.0) {
        WriteFile(dir_ / "model.la", content);
        CaptureOutput();
        LAReadFile((dir_ / "model.la").c_str(), 5, 50, t, nullptr, nullptr, nullptr);
    }
    struct Selections {
        int fixed, controls, observers, states;
    };
    static Selections Get() {
        Selections s{};
        LAGetSelections(&s.fixed, &s.controls, &s.observers, &s.states, nullptr, nullptr, nullptr);
        return s;
    }
    ScratchDir dir_;
};

TEST_F(LinearAnalysisSettings, ReadsTheExampleLayout) {
    int a = 1, b = 2, c = 3;
    WriteFile(dir_ / "model.la", "2\n0.5\n1.5\n1 fixed states 0\n3\n1\n12\n2\n40 41\n");
    LAReadFile((dir_ / "model.la").c_str(), 5, 50, 0.0, &a, &b, &c);
    EXPECT_EQ(Captured().all, "");
    EXPECT_EQ(LASpecIsActive(), 1);
    int fixed = 0, m = 0, p = 0, states = 0;
    void *ra = nullptr, *rb = nullptr, *rc = nullptr;
    LAGetSelections(&fixed, &m, &p, &states, &ra, &rb, &rc);
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(states, 5);
    EXPECT_EQ(ra, &a);
    EXPECT_EQ(rb, &b);
    EXPECT_EQ(rc, &c);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(LAIsStateSelected(i), i == 3 ? 0 : 1) << i;
    EXPECT_EQ(LAGetControlVariable(0), 12);
    EXPECT_EQ(LAGetObserverVariable(0), 40);
    EXPECT_EQ(LAGetObserverVariable(1), 41);
}

// Blank lines are skipped, index lists run over several lines, and the extra count of the
// fixed-states line is optional.
TEST_F(LinearAnalysisSettings, IndexListsRunOverLinesAndBlankLinesAreSkipped) {
    Read("\n  1\n\n 2.5\n2 fixed states\n 0\n\n 4\n3\n1 2\n 3\n0\n");
    EXPECT_EQ(Captured().all, "");
    EXPECT_EQ(LASpecIsActive(), 1);
    const Selections s = Get();
    EXPECT_EQ(s.fixed, 2);
    EXPECT_EQ(s.controls, 3);
    EXPECT_EQ(s.observers, 0);
    EXPECT_EQ(LAIsStateSelected(0), 0);
    EXPECT_EQ(LAIsStateSelected(4), 0);
    EXPECT_EQ(LAIsStateSelected(2), 1);
    EXPECT_EQ(LAGetControlVariable(2), 3);
}

// The times are taken in ascending order; the first call positions on the start time.
TEST_F(LinearAnalysisSettings, DueTimesInOrder) {
    struct Case {
        const char* file;
        double start;
        std::vector<double> calls;
        std::vector<double> due;
        int activeAfter;
    };
    const Case cases[] = {
        {"3\n2\n1\n0.5\n0 fixed states 0\n0\n1\n7\n", 0.0, {0.4, 3, 3, 3, 3}, {1e30, 0.5, 1, 2, 1e30}, 0},
        {"2\n1\n2\n0 fixed states 0\n0\n1\n7\n", 0.0, {3, 3, 3}, {1, 2, 1e30}, 0},
        {"1\n0.25\n0 fixed states 0\n0\n1\n7\n", 0.25, {0.25}, {0.25}, 1},
        {"2\n0.5\n1.5\n0 fixed states 0\n0\n1\n7\n", 1.0, {1.0, 1.49, 1.5}, {1e30, 1e30, 1.5}, 1},
    };
    for (const Case& c : cases) {
        Read(c.file, c.start);
        ASSERT_EQ(LASpecIsActive(), 1) << c.file;
        for (std::size_t k = 0; k < c.calls.size(); ++k) EXPECT_EQ(LAGetDueTime(c.calls[k]), c.due[k]) << c.file << k;
        EXPECT_EQ(LASpecIsActive(), c.activeAfter) << c.file;
        // The end of the run lets the next run position afresh.
        VexcallAtEnd(0);
    }
}

TEST_F(LinearAnalysisSettings, TimesAllBeforeTheStartLeaveNothingActive) {
    Read("2\n0.5\n1\n0 fixed states 0\n0\n1\n7\n", 2.0);
    EXPECT_EQ(LASpecIsActive(), 0);
    EXPECT_EQ(Captured().all, "");
}

// Every error disables the settings with its message; a file that could not be opened or
// holds no time count is not reported.
TEST_F(LinearAnalysisSettings, ErrorsDisableTheSettings) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"1\n0.5\n1 fixed states 0\n5\n0\n0\n", "Error in specification of fixed states in linear analysis file\n"},
        {"1\n0.5\n1 fixed states 0\n-1\n0\n0\n", "Error in specification of fixed states in linear analysis file\n"},
        {"1\n0.5\n2 fixed states 0\n3 3\n0\n0\n", "Error in specification of fixed states in linear analysis file\n"},
        {"1\n0.5\n6 fixed states 0\n", "Error in specification of fixed states in linear analysis file\n"},
        {"1\n0.5\n0 fixed states 1\n0\n0\n", "Error in specification of fixed states in linear analysis file\n"},
        {"1\n0.5\n0 fixed states 0\n1\n50\n0\n",
         "Error in specification of control variable in linear analysis file\n"},
        {"1\n0.5\n0 fixed states 0\n-2\n0\n", "Error in specification of control variable in linear analysis file\n"},
        {"1\n0.5\n0 fixed states 0\n0\n2\n3 -1\n",
         "Error in specification of observer variable in linear analysis file\n"},
        {"1\n0.5\n0 fixed states 0\n2\n3\n", "Can't read linear analysis file\n"},
        {"2\n0.5\n", "Can't read linear analysis file\n"},
        {"2\n0.5\nx\n", "Can't read linear analysis file\n"},
        {"1\n0.5\n0 fixed states 0\n0\n", "Can't read linear analysis file\n"},
        {"1\n0.5\n0 fixed states 0\n9999999999\n", "Can't read linear analysis file\n"},
        {"1\n0.5\n5 fixed states 0\n0 1 2 3 4\n0\n0\n",
         "Arrays A, B, C and D are all null, can't do linear analysis\n\n"},
        {"x\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A good file first, so that every error has something to clear.
        Read("2\n0.5\n1.5\n1 fixed states 0\n3\n1\n12\n2\n40 41\n");
        ASSERT_EQ(Get().controls, 1);
        Read(c.file);
        EXPECT_EQ(Captured().err, c.message) << c.file;
        const Selections s = Get();
        EXPECT_EQ(s.fixed + s.controls + s.observers, 0) << c.file;
        EXPECT_EQ(LAGetDueTime(10.0), 1e30) << c.file;
        VexcallAtEnd(0);
    }
    Read("1\n0.5\n0 fixed states 0\n0\n1\n7\n");
    LAReadFile((dir_ / "missing.la").c_str(), 5, 50, 0.0, nullptr, nullptr, nullptr);
    EXPECT_EQ(Captured().err, "");
    EXPECT_EQ(Get().observers, 0);
}

// A count of zero times reads nothing further and reports nothing.
TEST_F(LinearAnalysisSettings, NoTimesChangeNothingElse) {
    Read("2\n0.5\n1.5\n1 fixed states 0\n3\n1\n12\n2\n40 41\n");
    Read("0\ngarbage\n");
    EXPECT_EQ(Captured().all, "");
    EXPECT_EQ(Get().controls, 1);
    EXPECT_EQ(LAGetDueTime(10.0), 1e30);
}

// Allocation failures at every point end in LADisable with a storage message (or, for the
// line buffer, as an unreadable file), or in the runtime's allocation stop; never in a leak.
TEST_F(LinearAnalysisSettings, AllocationFailuresAreReported) {
    const std::string file = "2\n0.5\n1.5\n2 fixed states 0\n3 4\n2\n12 13\n2\n40 41\n";
    int storageMessages = 0;
    for (long k = 0; k < 40; ++k) {
        WriteFile(dir_ / "model.la", file);
        CaptureOutput();
        VexFailAllocationAfter(k);
        const int result =
            VexGuard(s, [&] { LAReadFile((dir_ / "model.la").c_str(), 5, 50, 0.0, nullptr, nullptr, nullptr); });
        VexFailAllocationAfter(-1);
        const std::string err = Captured().err;
        if (result != 0 || err.empty()) continue;
        if (err.rfind("Can't allocate storage for ", 0) == 0)
            ++storageMessages;
        else
            EXPECT_EQ(err, "Can't read linear analysis file\n");
        EXPECT_EQ(Get().controls, 0);
    }
    EXPECT_GE(storageMessages, 4);
}

// Old linear-model files of the circuit (a number of one or two digits, with the run id when
// one is set) are removed by name; no shell sees the path.
TEST_F(LinearAnalysisSettings, RemovesOldLinearModelFilesByName) {
    for (const char* runId : {static_cast<const char*>(nullptr), "r7"}) {
        const std::string circuit = dir_ / "it's \"quoted\"; touch pwned";
        SetRunPaths(s, circuit.c_str(), runId);
        const std::string full = GetFullCircuitName();
        const std::string suffix = runId != nullptr ? std::string(".") + runId : "";
        for (const char* n : {"0", "7", "42", "99", "123"}) WriteFile(full + ".jac" + n + suffix, "x");
        WriteFile(full + ".jac5.other", "x");
        WorkingDir inDir(dir_.path());
        Read("1\n0.5\n0 fixed states 0\n0\n1\n7\n");
        for (const char* n : {"0", "7", "42", "99"})
            EXPECT_FALSE(std::filesystem::exists(full + ".jac" + n + suffix)) << n;
        EXPECT_TRUE(std::filesystem::exists(full + ".jac123" + suffix));
        EXPECT_TRUE(std::filesystem::exists(full + ".jac5.other"));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "pwned"));
        VexcallAtEnd(0);
    }
}

TEST_F(LinearAnalysisSettings, SelectionsFromArrays) {
    const int controlTable[3] = {10, 11, 12};
    const int observerTable[2] = {20, 21};
    const int pickControls[2] = {2, 0};
    const int pickObserver[1] = {1};
    EXPECT_EQ(LASetSelections(3, 1, 3, 2, 2, 1, pickControls, pickObserver, controlTable, observerTable, 0, nullptr,
                              nullptr, nullptr),
              0);
    Selections sel = Get();
    EXPECT_EQ(sel.fixed, 0);
    EXPECT_EQ(sel.controls, 2);
    EXPECT_EQ(sel.observers, 1);
    EXPECT_EQ(LAGetControlVariable(0), 12);
    EXPECT_EQ(LAGetControlVariable(1), 10);
    EXPECT_EQ(LAGetObserverVariable(0), 21);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(LAIsStateSelected(i), 1);

    const int bad[1] = {3};
    struct Case {
        int m, p;
        const int* controls;
        const int* observers;
    };
    const Case failures[] = {{4, 0, pickControls, pickObserver},
                             {1, 0, bad, pickObserver},
                             {0, 3, pickControls, pickObserver},
                             {0, 1, pickControls, bad}};
    for (const Case& c : failures) {
        EXPECT_EQ(LASetSelections(3, 0, 3, 2, c.m, c.p, c.controls, c.observers, controlTable, observerTable, 0,
                                  nullptr, nullptr, nullptr),
                  -1);
        sel = Get();
        EXPECT_EQ(sel.controls + sel.observers, 0);
    }
    EXPECT_EQ(
        LASetSelections(0, 0, 3, 2, 0, 0, nullptr, nullptr, controlTable, observerTable, 0, nullptr, nullptr, nullptr),
        -1);
    EXPECT_EQ(Captured().all, "");
}

TEST(SparseMatrixChoice, InvalidChoiceIsIgnoredAndFiftyUnknownsAreDense) {
    GlobalSystem* system = InstantiateGlobalSystem(50, 1, 50, 0);
    SetGlobalSystem(system);
    const int two = 2;
    SetSparseMatrices(&two);
    EXPECT_EQ(UseSparseMatrices(), 0);
    const int one = 1;
    SetSparseMatrices(&one);
    EXPECT_EQ(UseSparseMatrices(), 1);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(system);
}

TEST(SparseMatrixChoice, FiftyOneUnknownsAreSparseForTheRestOfTheProcess) {
    GlobalSystem* large = InstantiateGlobalSystem(51, 1, 51, 0);
    SetGlobalSystem(large);
    EXPECT_EQ(UseSparseMatrices(), 1);
    GlobalSystem* small = InstantiateGlobalSystem(3, 1, 3, 0);
    SetGlobalSystem(small);
    EXPECT_EQ(UseSparseMatrices(), 1);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(small);
    FreeStandaloneSystem(large);
}

}  // namespace
