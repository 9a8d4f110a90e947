/*
 * Tests how a run's file names are kept and built: input and output directories, the circuit name,
 * the run id, the derived names, the reload flag and removing reload files. Each test fills a
 * fresh `FileNames` record held by a `GlobalSystem` that is made the current system. The
 * argument-free getters read that current record. The usual order is to set the pieces, call
 * `BuildFileNames`, then read the getters. The failure tests make the Nth allocation fail, catch
 * the stop with `VexGuard`, and check that the record still holds its earlier values.
 */
#include "runtime/run/file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "support/capture.h"

namespace {

// A current system that carries only its file names.
class RunNames : public testing::Test {
protected:
    // Output is captured, and `system_` is made global, because the getters such as
    // `GetDataFileName` take no system and read the global one.
    void SetUp() override {
        CaptureOutput();
        system_.fileNames = CreateFileNames();
        ASSERT_NE(system_.fileNames, nullptr);
        SetGlobalSystem(&system_);
    }
    void TearDown() override {
        // -1 turns off injected allocation failure, so a test that stops inside a failure loop
        // cannot leave it on for the teardown or the next test.
        VexFailAllocationAfter(-1);
        // The global pointer is cleared before the record is released, so no getter can reach the
        // freed names.
        SetGlobalSystem(nullptr);
        FreeFileNames(system_.fileNames);
        VexFree(system_.fileNames);
    }
    FileNames& Names() { return *system_.fileNames; }
    // The pieces every test of the built names starts from.
    void Pieces(const char* input, const char* output, const char* circuit, const char* runId) {
        SetInputDir(&system_, input);
        SetOutputDir(&system_, output);
        SetCircuitName(&system_, circuit, runId);
    }

    GlobalSystem system_{};
};

// Maps null to "(null)" so that `EXPECT_EQ` compares text, and an absent name can be listed as an
// expected value, as `GetRunId` is in the table below.
std::string Text(const char* name) { return name != nullptr ? name : "(null)"; }

// One getter under test. `getter` names it in failure messages, and the two texts are its expected
// results with run id "2" and with none.
struct NameCase {
    const char* getter;
    const char* (*get)();
    const char* withRunId;
    const char* withoutRunId;
};

// Every name of a run from input "in", output "out", circuit "m" and run id "2".
const NameCase kNames[] = {
    {"GetCircuitName", GetCircuitName, "m", "m"},
    {"GetFullCircuitName", GetFullCircuitName, "in/m", "in/m"},
    {"GetResultsFileName", GetResultsFileName, "out/m.results.2", "out/m.results"},
    {"GetDataFileName", GetDataFileName, "in/m.data.2", "in/m.data"},
    {"GetStateFileName", GetStateFileName, "in/m.state", "in/m.state"},
    {"GetErrFileName", GetErrFileName, "out/m.err.2", "out/m.err"},
    {"GetSsfFileName", GetSsfFileName, "in/m.ssf", "in/m.ssf"},
    {"GetSimFileName", GetSimFileName, "in/m.sim", "in/m.sim"},
    {"GetLaFileName", GetLaFileName, "in/m.la", "in/m.la"},
    {"GetJacFileName", GetJacFileName, "out/m.jac", "out/m.jac"},
    {"GetParamFileName", GetParamFileName, "in/m.param.2", "in/m.param"},
    {"GetPerfFileName", GetPerfFileName, "out/m.vexperf.2", "out/m.vexperf"},
    {"GetEigenFileName", GetEigenFileName, "out/m.eigen.2", "out/m.eigen"},
    {"GetRunId", GetRunId, "2", "(null)"},
    {"GetInputDir", GetInputDir, "in", "in"},
};

// The reload data name is built even while the reload flag is off: it is the data name plus
// ".rld", here "in/m.data.2" giving "in/m.data.2.rld".
TEST_F(RunNames, BuildGivesEveryNameWithARunId) {
    Pieces("in", "out", "m", "2");
    BuildFileNames(&system_);
    for (const NameCase& c : kNames) EXPECT_EQ(Text(c.get()), c.withRunId) << c.getter;
    EXPECT_EQ(Text(Names().reloadDataFile), "in/m.data.2.rld");
}

// With no run id, the names that would carry ".2" end at their extension, and `GetRunId` gives
// null.
TEST_F(RunNames, BuildGivesEveryNameWithoutARunId) {
    Pieces("in", "out", "m", nullptr);
    BuildFileNames(&system_);
    for (const NameCase& c : kNames) EXPECT_EQ(Text(c.get()), c.withoutRunId) << c.getter;
    EXPECT_EQ(Text(Names().reloadDataFile), "in/m.data.rld");
}

// Data, results, err, param, perf and eigen names carry the run id; state, ssf, sim, la and jac do
// not. An input directory of "." is kept, not dropped, giving "./m.data.2".
TEST_F(RunNames, RunIdGoesOnlyToTheNamesThatKeepBatchRunsApart) {
    Pieces(".", "out", "m", "2");
    BuildFileNames(&system_);
    EXPECT_STREQ(GetDataFileName(), "./m.data.2");
    EXPECT_STREQ(GetResultsFileName(), "out/m.results.2");
    EXPECT_STREQ(GetStateFileName(), "./m.state");
}

// The second build takes new directories and a null run id, so no name from the first build
// survives.
TEST_F(RunNames, RebuildingReplacesEveryName) {
    Pieces("in", "out", "m", "2");
    BuildFileNames(&system_);
    Pieces("a", "b", "c", nullptr);
    BuildFileNames(&system_);
    EXPECT_STREQ(GetParamFileName(), "a/c.param");
    EXPECT_STREQ(GetJacFileName(), "b/c.jac");
}

// Backslashes become slashes and exactly one trailing slash is dropped ("a//" keeps "a/", "/"
// becomes ""). Null and "" both become ".". `GetInputDir` returns the same text as the stored
// input directory.
TEST_F(RunNames, DirectoriesUseForwardSlashesWithoutATrailingOne) {
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"C:\\work\\run\\", "C:/work/run"}, {"out/", "out"},  {"a//", "a/"}, {"/", ""},
        {"rel\\sub", "rel/sub"},            {nullptr, "."},   {"", "."},     {"..", ".."},
    };
    for (const Case& c : cases) {
        SetInputDir(&system_, c.given);
        SetOutputDir(&system_, c.given);
        EXPECT_EQ(Text(Names().inputDirectory), c.stored) << Text(c.given);
        EXPECT_EQ(Text(Names().outputDirectory), c.stored) << Text(c.given);
        EXPECT_EQ(Text(GetInputDir()), c.stored) << Text(c.given);
    }
}

// "\\" is stored as "", as "/" is, and the builder still puts a slash between directory and name,
// so the names stay absolute: "" + "/" + "m.results".
TEST_F(RunNames, RootDirectoryStillGivesAbsoluteNames) {
    Pieces("/", "\\", "m", nullptr);
    BuildFileNames(&system_);
    EXPECT_STREQ(GetDataFileName(), "/m.data");
    EXPECT_STREQ(GetResultsFileName(), "/m.results");
}

// The circuit name is the text after the last slash or backslash. A trailing ".exe" is removed
// once and only in lower case ("a.exe.exe" gives "a.exe", "pump.EXE" is kept). A path ending in a
// separator gives "".
TEST_F(RunNames, CircuitNameIsTheBaseNameWithoutExe) {
    struct Case {
        const char* path;
        const char* circuit;
    } cases[] = {
        {"C:\\models\\pump.exe", "pump"}, {"pump_", "pump_"},        {"dir/.exe", ""},
        {"a.exe.exe", "a.exe"},           {"m/pump.EXE", "pump.EXE"}, {"m/pump.exe/", ""},
        {"x/y\\z", "z"},                  {"pump.exec", "pump.exec"},
    };
    for (const Case& c : cases) {
        SetCircuitName(&system_, c.path, nullptr);
        EXPECT_EQ(Text(GetCircuitName()), c.circuit) << c.path;
    }
}

// A null path keeps the circuit name, but the run id is replaced on every call, and a null run id
// clears it.
TEST_F(RunNames, CircuitNameKeepsOrClearsTheRunId) {
    SetCircuitName(&system_, "pump", "7");
    EXPECT_STREQ(GetRunId(), "7");
    SetCircuitName(&system_, nullptr, "8");  // no path: only the run id changes
    EXPECT_STREQ(GetCircuitName(), "pump");
    EXPECT_STREQ(GetRunId(), "8");
    SetCircuitName(&system_, "valve", nullptr);
    EXPECT_STREQ(GetCircuitName(), "valve");
    EXPECT_EQ(GetRunId(), nullptr);
}

// `SetResultsPath` raises `resultsPathGiven`, and the build then uses the given path instead of
// "out/m.results.2". A bare name is put in the output directory; a name with any separator is kept
// as given, with backslashes turned into slashes.
TEST_F(RunNames, GivenResultsNameGoesToTheOutputDirectoryUnlessItHasOne) {
    struct Case {
        const char* given;
        const char* built;
    } cases[] = {{"myres", "out/myres"}, {"d/myres", "d/myres"}, {"d\\myres", "d/myres"}, {"/abs/r", "/abs/r"}};
    for (const Case& c : cases) {
        Pieces("in", "out", "m", "2");
        SetResultsPath(&system_, c.given);
        EXPECT_EQ(Names().resultsPathGiven, 1);
        BuildFileNames(&system_);
        EXPECT_EQ(Text(GetResultsFileName()), c.built) << c.given;
    }
}

// A null path leaves the flag at 0, so the default built name is used.
TEST_F(RunNames, NullResultsPathChangesNothing) {
    Pieces("in", "out", "m", nullptr);
    SetResultsPath(&system_, nullptr);
    EXPECT_EQ(Names().resultsPathGiven, 0);
    BuildFileNames(&system_);
    EXPECT_STREQ(GetResultsFileName(), "out/m.results");
}

// `SetResultsFileName` overwrites the built name directly, with slashes normalised, without
// raising `resultsPathGiven`. A null name clears it.
TEST_F(RunNames, SetResultsFileNameReplacesTheBuiltName) {
    Pieces("in", "out", "m", nullptr);
    BuildFileNames(&system_);
    SetResultsFileName(&system_, "other\\r.results");
    EXPECT_STREQ(GetResultsFileName(), "other/r.results");
    EXPECT_EQ(Names().resultsPathGiven, 0);
    SetResultsFileName(&system_, nullptr);
    EXPECT_EQ(GetResultsFileName(), nullptr);
}

// `SetRunPaths` makes the model's directory both the input and the output directory ("." when the
// path has none), sets the circuit name and run id, and already builds the names, since no
// `BuildFileNames` call comes before `GetDataFileName`.
TEST_F(RunNames, RunPathsComeFromTheModelPath) {
    struct Case {
        const char* path;
        const char* runId;
        const char* dir;
        const char* circuit;
        const char* data;
    } cases[] = {
        {"C:\\models\\pump.exe", "3", "C:/models", "pump", "C:/models/pump.data.3"},
        {"pump", nullptr, ".", "pump", "./pump.data"},
        {"/opt/m/valve_", nullptr, "/opt/m", "valve_", "/opt/m/valve_.data"},
    };
    for (const Case& c : cases) {
        SetRunPaths(&system_, c.path, c.runId);
        EXPECT_EQ(Text(Names().inputDirectory), c.dir) << c.path;
        EXPECT_EQ(Text(Names().outputDirectory), c.dir) << c.path;
        EXPECT_EQ(Text(GetCircuitName()), c.circuit) << c.path;
        EXPECT_EQ(Text(GetDataFileName()), c.data) << c.path;
    }
}

// The flag starts at 0. Once set, `GetDataFileName` gives the reload name "in/m.data.2.rld"
// instead of "in/m.data.2".
TEST_F(RunNames, ReloadFlagSelectsTheReloadDataName) {
    Pieces("in", "out", "m", "2");
    BuildFileNames(&system_);
    EXPECT_EQ(GetReloadFlag(), 0);
    SetReloadFlag();
    EXPECT_EQ(GetReloadFlag(), 1);
    EXPECT_STREQ(GetDataFileName(), "in/m.data.2.rld");
}

// The extension is "." plus the run id, then ".rld" when the reload flag is set, e.g. run id "2"
// with reload gives ".2.rld". The result is allocated and the caller frees it.
TEST_F(RunNames, RunExtension) {
    struct Case {
        const char* runId;
        int reload;
        const char* extension;
    } cases[] = {{"2", 1, ".2.rld"}, {"2", 0, ".2"}, {nullptr, 1, ".rld"}, {nullptr, 0, ""}};
    for (const Case& c : cases) {
        SetCircuitName(&system_, "m", c.runId);
        // The flag field is written directly because `SetReloadFlag` only sets it and could not
        // give the 0 cases.
        Names().reloadFlag = c.reload;
        char* extension = GetRunExtension();
        EXPECT_EQ(Text(extension), c.extension) << Text(c.runId) << " " << c.reload;
        VexFree(extension);
    }
}

// The reset data name is just the circuit name plus ".data", with no directory and no run id.
TEST_F(RunNames, ResetDataFileNameDropsDirectoryAndRunId) {
    Pieces("in", "out", "m", "2");
    BuildFileNames(&system_);
    ResetDataFileName();
    EXPECT_STREQ(GetDataFileName(), "m.data");
}

// The return of 4 is the length of "rld" with its terminator. Each call replaces whatever `*text`
// pointed to.
TEST_F(RunNames, CopyReloadExtensionReplacesTheText) {
    char* text = nullptr;
    EXPECT_EQ(CopyReloadExtension(&text), 4);
    EXPECT_STREQ(text, "rld");
    EXPECT_EQ(CopyReloadExtension(&text), 4);  // the first copy is freed, not leaked
    EXPECT_STREQ(text, "rld");
    VexFree(text);
}

// Runs in a scratch working directory, since the global-parameter reload file is named
// relative to it.
class ReloadFiles : public RunNames {
protected:
    // After the base setup, the test moves into a fresh `mkdtemp` directory and keeps the old
    // working directory so `TearDown` can return to it.
    void SetUp() override {
        RunNames::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd_ = cwd;
        char scratch[] = "/tmp/vex_reload_XXXXXX";
        ASSERT_NE(mkdtemp(scratch), nullptr);
        dir_ = scratch;
        ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
    void TearDown() override {
        // Made files are removed first so that `rmdir` finds the scratch directory empty. The base
        // teardown runs last, after the return to the old directory.
        for (const std::string& name : made_) std::remove(name.c_str());
        EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
        rmdir(dir_.c_str());
        RunNames::TearDown();
    }
    // Creates an empty file and records it for removal even when `fopen` failed, so cleanup never
    // misses a name the test relies on.
    std::string Make(const std::string& name) {
        std::FILE* file = std::fopen(name.c_str(), "w");
        if (file != nullptr) std::fclose(file);
        made_.push_back(name);
        return name;
    }
    static bool Exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

    std::string oldCwd_;
    std::string dir_;
    std::vector<std::string> made_;
};

// With the flag off, nothing is removed. With it on, the data reload file and "m.vexgp.2.rld" in
// the working directory go, while the run-id-less "m.vexgp.rld" stays, and the flag is cleared.
TEST_F(ReloadFiles, RemovedOnlyWhenTheFlagIsSet) {
    Pieces(".", ".", "m", "2");
    BuildFileNames(&system_);
    const std::string data = Make("m.data.2.rld");
    const std::string gp = Make("m.vexgp.2.rld");
    const std::string other = Make("m.vexgp.rld");
    RemoveReloadFiles();
    EXPECT_TRUE(Exists(data));
    EXPECT_TRUE(Exists(gp));

    SetReloadFlag();
    RemoveReloadFiles();
    EXPECT_FALSE(Exists(data));
    EXPECT_FALSE(Exists(gp));
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(GetReloadFlag(), 0);
}

// Without a run id, the removed names are the short ones, "m.data.rld" and "m.vexgp.rld".
TEST_F(ReloadFiles, WithoutARunIdTheShortNamesGo) {
    Pieces(".", ".", "m", nullptr);
    BuildFileNames(&system_);
    const std::string data = Make("m.data.rld");
    const std::string gp = Make("m.vexgp.rld");
    SetReloadFlag();
    RemoveReloadFiles();
    EXPECT_FALSE(Exists(data));
    EXPECT_FALSE(Exists(gp));
}

// Allocation k fails for k from 0 to 12. Each failure must stop with exit code 1 and keep the
// first build's names.
TEST_F(RunNames, FailedBuildStopsAndKeepsTheOldNames) {
    Pieces("in", "out", "m", "2");
    BuildFileNames(&system_);
    Pieces("a", "b", "c", nullptr);
    // Every allocation of the build in turn; each failure must leave a consistent record
    // and free what it had made (the sanitizer checks the second half).
    for (long k = 0; k < 13; ++k) {
        VexFailAllocationAfter(k);
        const int result = VexGuard(&system_, [&] { BuildFileNames(&system_); });
        VexFailAllocationAfter(-1);
        EXPECT_EQ(result, kGuardStopped) << k;
        EXPECT_EQ(system_.exitCode, 1) << k;
        EXPECT_STREQ(GetDataFileName(), "in/m.data.2") << k;
        EXPECT_STREQ(GetErrFileName(), "out/m.err.2") << k;
    }
    // With failures turned off, a build succeeds using the pieces set before the loop, so the
    // failed attempts did not lose them.
    BuildFileNames(&system_);
    EXPECT_STREQ(GetErrFileName(), "b/c.err");
}

// Each case lets `successes` allocations succeed and fails the next one. Afterwards every field
// checked must still hold its earlier value.
TEST_F(RunNames, FailedSetterStopsAndKeepsTheOldValue) {
    Pieces("in", "out", "m", "2");
    SetResultsFileName(&system_, "r");
    struct Case {
        const char* what;
        void (*set)(GlobalSystem*);
        long successes;  // allocations that succeed before the one that fails
    } cases[] = {
        {"SetInputDir", [](GlobalSystem* s) { SetInputDir(s, "new"); }, 0},
        // The directory and the copy GetInputDir hands out change together or not at all.
        {"SetInputDir, second copy", [](GlobalSystem* s) { SetInputDir(s, "new"); }, 1},
        {"SetOutputDir", [](GlobalSystem* s) { SetOutputDir(s, "new"); }, 0},
        {"SetCircuitName", [](GlobalSystem* s) { SetCircuitName(s, "new", "9"); }, 0},
        {"SetResultsPath", [](GlobalSystem* s) { SetResultsPath(s, "new"); }, 0},
        {"SetResultsFileName", [](GlobalSystem* s) { SetResultsFileName(s, "new"); }, 0},
    };
    for (const Case& c : cases) {
        // Reset per case, so the check below shows this case's stop set the code to 1.
        system_.exitCode = 0;
        VexFailAllocationAfter(c.successes);
        const int result = VexGuard(&system_, [&] { c.set(&system_); });
        VexFailAllocationAfter(-1);
        EXPECT_EQ(result, kGuardStopped) << c.what;
        EXPECT_EQ(system_.exitCode, 1) << c.what;
        EXPECT_STREQ(GetInputDir(), "in") << c.what;
        EXPECT_EQ(Names().resultsPathGiven, 0) << c.what;
        EXPECT_STREQ(Names().inputDirectory, "in") << c.what;
        EXPECT_STREQ(Names().outputDirectory, "out") << c.what;
        EXPECT_STREQ(GetCircuitName(), "m") << c.what;
        EXPECT_STREQ(GetRunId(), "2") << c.what;
        EXPECT_STREQ(Names().resultsFile, "r") << c.what;
    }
}

// Without a current system, the getters give null or 0, `GetInputDir` falls back to ".", and
// `GetRunExtension` still returns an allocated "" that must be freed.
TEST(RunNamesWithoutSystem, GettersGiveNothingButTheDefaultInputDir) {
    SetGlobalSystem(nullptr);
    EXPECT_EQ(GetDataFileName(), nullptr);
    EXPECT_EQ(GetResultsFileName(), nullptr);
    EXPECT_EQ(GetRunId(), nullptr);
    EXPECT_EQ(GetReloadFlag(), 0);
    EXPECT_STREQ(GetInputDir(), ".");
    char* extension = GetRunExtension();
    EXPECT_STREQ(extension, "");
    VexFree(extension);
}

}  // namespace
