/*
 * Tests for the binary results file. Its header holds the row count and a field that is n when all
 * n variables are saved, minus the saved count for a subset, and 0 when none are saved. A subset
 * header is followed by its 0-based saved variable numbers. Each row holds the time and the saved
 * values, and a subset file ends with a trailer of the time and every variable. Save flags come
 * from model.ssf beside the model path. The tests cover continuation runs that restore the start
 * time and variables from an earlier file, refusal of earlier files that do not fit or are
 * damaged, switching results off, the 2 GB limit, an event found during output, and in-memory
 * slave rows.
 */
#include "runtime/results/results_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/current_system.h"
#include "support/scratch_dir.h"

namespace {

constexpr int kN = 5;

// The results file as it lies on disk.
struct Contents {
    int32_t rows = 0;
    int32_t field = 0;
    std::vector<int32_t> saved;
    std::vector<std::vector<double>> table;  // each row: time and the saved values
    std::vector<double> trailer;             // empty when everything is saved
    std::size_t length = 0;
};

// Parses the file the way the writer lays it out, in native int32 and double. k is the saved
// count: -field for a subset or for none saved, otherwise all n. take copies only bytes that exist
// but always advances, so a truncated file leaves zeros rather than reading past the end. length
// records the real byte size for the tests to check.
Contents ReadBack(const std::string& path, int n) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Contents c;
    c.length = bytes.size();
    // Too short for the header: only the length is reported.
    if (bytes.size() < 8) return c;
    std::size_t at = 0;
    auto take = [&](void* out, std::size_t size) {
        if (at + size <= bytes.size()) std::memcpy(out, bytes.data() + at, size);
        at += size;
    };
    take(&c.rows, 4);
    take(&c.field, 4);
    const int k = c.field < 0 || (c.field == 0 && n > 0) ? -c.field : n;
    for (int i = 0; k < n && i < k; ++i) take(&c.saved.emplace_back(), 4);
    for (int r = 0; r < c.rows; ++r) {
        std::vector<double> row(static_cast<std::size_t>(k) + 1);
        take(row.data(), row.size() * 8);
        c.table.push_back(row);
    }
    if (k < n) {
        c.trailer.resize(static_cast<std::size_t>(n) + 1);
        take(c.trailer.data(), c.trailer.size() * 8);
    }
    return c;
}

class ResultsFileTest : public CurrentSystemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        Make(kN);
    }
    // Makes a current system with n variables, whose file names derive from the model path in the
    // scratch directory. A final time of 100 keeps continuation runs clear of the empty-interval
    // warning. progressMode 2 is changed to 0 only where a test wants the Time lines.
    void Make(int n) {
        MakeCurrent(2, n, 2, 0);
        SetRunPaths(s, (dir / "model").c_str(), nullptr);
        s->runOptions->finalTime = 100.0;
        s->runOptions->progressMode = 2;
    }
    // Replaces the system with one that has another variable count, for reading a file written by
    // a different model.
    void Remake(int n) {
        TearDown();
        Make(n);
    }
    // Null removes the file.
    void WriteSsf(const char* text) {
        if (text == nullptr)
            std::remove((dir / "model.ssf").c_str());
        else
            std::ofstream(dir / "model.ssf") << text;
    }
    // An earlier run of two rows with the given save flags.
    void WriteEarlierRun(const char* ssf) {
        WriteSsf(ssf);
        ASSERT_EQ(Open(), 0);
        Row(0.0);
        Row(1.0);
        s->closeResults(s);
    }
    // A row at t with variable i holding t * 10 + i.
    void Row(double t) {
        for (int i = 0; i < s->variableCount; ++i) s->variables[i] = t * 10 + i;
        WriteResultsRow(s, t);
    }
    // A fatal stop inside OpenResultsFile makes VexGuard return -2. The tests below that expect -2
    // also see exitCode 1.
    int Open(double* start = nullptr) {
        return VexGuard(s, [&] { OpenResultsFile(s, start); });
    }
    std::string ResultsPath() const { return s->fileNames->resultsFile; }
    ScratchDir dir;
};

// All 5 variables are saved, so there is no number list and no trailer: the length is 8 + 3 rows *
// 6 doubles * 8 = 152, and the row at 0.5 holds 5..9.
TEST_F(ResultsFileTest, EverythingSavedHasNoTrailer) {
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(s->openResults, OpenResultsFile);
    Row(0.0);
    Row(0.5);
    Row(1.0);
    s->closeResults(s);
    const Contents c = ReadBack(ResultsPath(), kN);
    EXPECT_EQ(c.rows, 3);
    EXPECT_EQ(c.field, kN);
    EXPECT_EQ(c.length, 8u + 3 * (kN + 1) * 8);
    EXPECT_TRUE(c.trailer.empty());
    EXPECT_EQ(c.table[1], (std::vector<double>{0.5, 5, 6, 7, 8, 9}));
    EXPECT_EQ(s->resultsStream->lastRowTime, 1.0);
}

TEST_F(ResultsFileTest, SubsetFromTheSaveFlagFile) {
    // More lines than variables: the first n count; a line without a number leaves its
    // flag as it was (not saved).
    WriteSsf("0\n1\nx\n  7 apples\n1\n1\n1\n");
    ASSERT_EQ(Open(), 0);
    // The flags 0,1,x,7,1 save variables 1, 3 and 4, so the header is 8 + 3*4 = 20 bytes and each
    // row is 4 doubles = 32 bytes. At t = 0.75 the variables are 7.5..11.5.
    EXPECT_EQ(s->resultsStream->savedCount, 3);
    EXPECT_EQ(s->resultsStream->headerSize, 20);
    for (int r = 0; r < 4; ++r) Row(r * 0.25);
    s->closeResults(s);
    struct stat status;
    ASSERT_EQ(stat(ResultsPath().c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 20 + 4 * 32 + 8 * (kN + 1));
    const Contents c = ReadBack(ResultsPath(), kN);
    EXPECT_EQ(c.field, -3);
    EXPECT_EQ(c.saved, (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(c.table[3], (std::vector<double>{0.75, 8.5, 10.5, 11.5}));
    EXPECT_EQ(c.trailer, (std::vector<double>{0.75, 7.5, 8.5, 9.5, 10.5, 11.5}));
}

// The earlier run saves variables 1, 3 and 4. Continuing takes the start time from the last row
// (1.0) and restores every variable from the trailer, even unsaved ones (variables[2] = 1*10+2 =
// 12). The new row is appended, and one trailer ends the file: 20 + 3*32 + 6*8 = 164 bytes.
TEST_F(ResultsFileTest, ContinuationAppendsToTheSameSubset) {
    WriteSsf("0\n1\n0\n1\n1\n");
    ASSERT_EQ(Open(), 0);
    Row(0.0);
    Row(1.0);
    s->closeResults(s);

    s->runFlags->continuationRun = 1;
    for (int i = 0; i < kN; ++i) s->variables[i] = -1;
    double start = 0;
    ASSERT_EQ(Open(&start), 0);
    EXPECT_EQ(start, 1.0);
    EXPECT_EQ(s->runFlags->continuationRun, 1);
    EXPECT_EQ(s->variables[2], 12.0);  // every variable from the trailer
    Row(2.0);
    s->closeResults(s);
    const Contents c = ReadBack(ResultsPath(), kN);
    EXPECT_EQ(c.rows, 3);
    EXPECT_EQ(c.table[1], (std::vector<double>{1.0, 11, 13, 14}));
    EXPECT_EQ(c.table[2], (std::vector<double>{2.0, 21, 23, 24}));
    EXPECT_EQ(c.trailer, (std::vector<double>{2.0, 20, 21, 22, 23, 24}));
    EXPECT_EQ(c.length, 20u + 3 * 32 + 6 * 8);
    EXPECT_EQ(Captured().err, "");

    // A continuation that starts at or after the final time is warned about.
    s->runOptions->finalTime = 2.0;
    ASSERT_EQ(Open(&start), 0);
    EXPECT_EQ(Captured().err,
              "\nWarning: continuation run with empty time interval\nstart time = 2 s\nfinal time = 2 s\n");
}

// Without an earlier file, both continuationRun and useOldFinalValues are cleared quietly. The row
// count is already on disk before close.
TEST_F(ResultsFileTest, NoEarlierResultsGiveANormalRun) {
    s->runFlags->continuationRun = 1;
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(s->runFlags->continuationRun, 0);
    EXPECT_EQ(Captured().err, "");
    Row(0.0);
    EXPECT_EQ(ReadBack(ResultsPath(), kN).rows, 1);
    s->closeResults(s);
    std::remove(ResultsPath().c_str());
    s->runFlags->useOldFinalValues = 1;
    ASSERT_EQ(Open(), 0);
    EXPECT_EQ(s->runFlags->useOldFinalValues, 0);
}

// Each case writes a fresh earlier run and then new flags. A different or smaller subset is
// reported as not the same. When the earlier run saved all or nothing, the change is reported as a
// different number. continuationRun is cleared afterwards so the next WriteEarlierRun opens
// normally.
TEST_F(ResultsFileTest, EarlierResultsThatDoNotFitStopTheRun) {
    const std::string notTheSame = "\nVariables to be saved are not the same as in the";
    const std::string numberChanged = "\nNumber of variables to be saved has changed,";
    const std::string continuation = "\ncannot perform continuation run.\n";
    struct Case {
        const char* name;
        const char* earlier;  // save flags of the earlier run
        const char* now;      // and of this run
        std::string message;
    };
    const std::vector<Case> cases = {
        {"another subset", "0\n1\n0\n1\n1\n", "1\n1\n1\n0\n0\n", notTheSame + "\nprevious run: cannot perform continuation run.\n"},
        {"fewer saved", "0\n1\n0\n1\n1\n", "0\n1\n0\n1\n0\n", notTheSame + "\nprevious run: cannot perform continuation run.\n"},
        {"all saved before", "1\n1\n1\n1\n1\n", "0\n1\n0\n1\n1\n", numberChanged + continuation},
        {"subset before", "0\n1\n0\n1\n1\n", "1\n1\n1\n1\n1\n", notTheSame + "\nprevious run: cannot perform continuation run.\n"},
        {"none saved before", "0\n0\n0\n0\n0\n", "0\n1\n0\n0\n0\n", numberChanged + continuation},
    };
    for (const Case& c : cases) {
        WriteEarlierRun(c.earlier);
        WriteSsf(c.now);
        s->runFlags->continuationRun = 1;
        CaptureOutput();
        EXPECT_EQ(Open(), -2) << c.name;
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Captured().err, c.message) << c.name;
        s->runFlags->continuationRun = 0;
    }
    // The same with old final values.
    WriteEarlierRun("0\n1\n0\n1\n1\n");
    WriteSsf("1\n1\n1\n0\n0\n");
    s->runFlags->useOldFinalValues = 1;
    CaptureOutput();
    EXPECT_EQ(Open(), -2);
    EXPECT_EQ(Captured().err, notTheSame + "\nprevious run: cannot use old final values.\n");
}

// The earlier subset file keeps its numbers 1, 3 and 4 at offsets 8, 12 and 16. Offset 16 set to 9
// lies outside 0..4. Offset 12 set to 4 repeats the next number. A row count of 7 cannot fit in a
// two-row length, and 0 rows leave nothing to continue from. Each of these gets the same refusal.
TEST_F(ResultsFileTest, DamagedOrForeignFilesAreNotReadAsIfTheyFitted) {
    const std::string refused = "\nNumber of variables to be saved has changed,\ncannot perform continuation run.\n";
    auto patch = [&](std::size_t offset, int32_t value) {
        std::fstream file(ResultsPath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(offset));
        file.write(reinterpret_cast<const char*>(&value), 4);
    };
    auto attempt = [&](const char* what) {
        s->runFlags->continuationRun = 1;
        CaptureOutput();
        EXPECT_EQ(Open(), -2) << what;
        EXPECT_EQ(Captured().err, refused) << what;
        s->runFlags->continuationRun = 0;
    };
    // A saved-variable number outside the variables.
    WriteEarlierRun("0\n1\n0\n1\n1\n");
    patch(16, 9);
    attempt("number out of range");
    // Numbers not ascending.
    WriteEarlierRun("0\n1\n0\n1\n1\n");
    patch(12, 4);
    attempt("numbers repeated");
    // A row count that the length does not hold.
    WriteEarlierRun("0\n1\n0\n1\n1\n");
    patch(0, 7);
    attempt("row count past the end");
    WriteEarlierRun("0\n1\n0\n1\n1\n");
    patch(0, 0);
    attempt("no rows");
    // A file of a model with another number of variables.
    WriteEarlierRun(nullptr);
    const std::string earlier = ResultsPath();
    std::vector<char> bytes;
    {
        std::ifstream in(earlier, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    Remake(kN + 1);
    std::ofstream(ResultsPath(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    WriteSsf(nullptr);
    attempt("another model");
}

// With nothing saved, the field is 0, there is no number list, rows hold only the time, and the
// trailer still holds every variable: 8 + 2*8 + 6*8 = 72 bytes. A continuation restores
// variables[4] = 14.
TEST_F(ResultsFileTest, NothingSavedIsReadBackAsRowsOfTimeAndATrailer) {
    WriteEarlierRun("0\n0\n0\n0\n0\n");
    Contents c = ReadBack(ResultsPath(), kN);
    EXPECT_EQ(c.field, 0);
    EXPECT_EQ(c.table[1], std::vector<double>{1.0});
    EXPECT_EQ(c.trailer, (std::vector<double>{1.0, 10, 11, 12, 13, 14}));
    EXPECT_EQ(c.length, 8u + 2 * 8 + 6 * 8);
    // A run that saves nothing either continues it.
    s->runFlags->continuationRun = 1;
    for (int i = 0; i < kN; ++i) s->variables[i] = 0;
    double start = 0;
    ASSERT_EQ(Open(&start), 0);
    EXPECT_EQ(start, 1.0);
    EXPECT_EQ(s->variables[4], 14.0);
    Row(2.0);
    s->closeResults(s);
    c = ReadBack(ResultsPath(), kN);
    EXPECT_EQ(c.rows, 3);
    EXPECT_EQ(c.table[2], std::vector<double>{2.0});
    EXPECT_EQ(c.trailer[0], 2.0);
}

// With results off, no file is created and the row at 0.0 is lost. Reopening with results on uses
// the same stream and writes the rows 0.5 and 0.75. progressMode 0 prints a Time line for each row
// except in a stabilizing run.
TEST_F(ResultsFileTest, ResultsOffWritesNothingAndProgressLines) {
    s->runOptions->resultsOff = 1;
    ASSERT_EQ(Open(), 0);
    Row(0.0);
    struct stat status;
    EXPECT_NE(stat(ResultsPath().c_str(), &status), 0);
    // A later run that wants results gets them from the same stream.
    s->runOptions->resultsOff = 0;
    s->runOptions->progressMode = 0;
    ASSERT_EQ(Open(), 0);
    CaptureOutput();
    Row(0.5);
    EXPECT_EQ(Captured().out, "Time = 0.5\n");
    s->runFlags->stabilizingRun = 1;  // no progress lines in a stabilizing run
    Row(0.75);
    EXPECT_EQ(Captured().out, "Time = 0.5\n");
    s->closeResults(s);
    EXPECT_EQ(ReadBack(ResultsPath(), kN).rows, 2);
}

TEST_F(ResultsFileTest, FilesThatCannotBeWrittenStopTheRun) {
    SetResultsPath(s, (dir / "missing/dir/run.results").c_str());
    BuildFileNames(s);
    EXPECT_EQ(Open(), -2);
    EXPECT_EQ(Captured().err, "Cannot open results file '" + dir / "missing/dir/run.results" + "'\n");
}

TEST_F(ResultsFileTest, TheTwoGigabyteLimitEndsTheResultsNotTheRun) {
    ASSERT_EQ(Open(), 0);
    Row(0.0);
    // Rows as far as the next one would pass the limit (the file itself stays small).
    s->resultsStream->rowOffset = 268435440;
    CaptureOutput();
    Row(2.0);
    EXPECT_EQ(Captured().err,
              "The result file has reached the 2 Gigabytes limit\n"
              "and simulation results are no longer being stored.\n"
              "To avoid this problem, reduce the number of saved variables\n"
              "or increase the print interval.\n\n");
    // After the limit message the descriptor is -1, so later rows are dropped silently. rowCount
    // stays at the one row from 0.0 while lastRowTime keeps following.
    EXPECT_EQ(s->resultsStream->fd, -1);
    Row(3.0);  // quietly not stored
    EXPECT_EQ(s->resultsStream->rowCount, 1);
    EXPECT_EQ(s->resultsStream->lastRowTime, 3.0);
}

// This evaluate hook writes t into variables[0] and reports flag 6 at exactly gEventAt.
int gEventAt = -1;
void EvaluateWithEvent(GlobalSystem* system, double t, double*, double*, double*, int* flag) {
    system->variables[0] = t;
    if (t == gEventAt) *flag = 6;
}

// When the output evaluation at t = 2 reports an event, no row is written and lastOutputTime stays
// 1.0. The only row is the one at 1.0, holding variables[0] = 1.0.
TEST_F(ResultsFileTest, AnOutputEvaluationThatFindsAnEventWritesNoRow) {
    ASSERT_EQ(Open(), 0);
    s->evaluate = EvaluateWithEvent;
    gEventAt = 2;
    s->lastOutputTime = -5;
    double y[2] = {0, 0};
    double yp[2];
    int flag = 2;
    StepEndOutput(s, 1.0, y, yp, &flag);
    EXPECT_EQ(s->lastOutputTime, 1.0);
    flag = 2;
    StepEndOutput(s, 2.0, y, yp, &flag);
    EXPECT_EQ(flag, 6);
    EXPECT_EQ(s->lastOutputTime, 1.0);
    s->closeResults(s);
    const Contents c = ReadBack(ResultsPath(), kN);
    ASSERT_EQ(c.rows, 1);
    EXPECT_EQ(c.table[0][0], 1.0);
    EXPECT_EQ(c.table[0][1], 1.0);
}

// The initial capacity is 10*5+10 = 60 and must grow while 20 rows are added. Flushing returns the
// rows written. RestoreResultsMark then drops only the row added after the flush (21 back to 20)
// before row 20 is added again. Saved variables 0 and 2 give rows of r, r*10 and r*10+2.
TEST_F(ResultsFileTest, SlaveRowsGrowInMemoryUntilFlushed) {
    WriteSsf("1\n0\n1\n0\n0\n");
    ASSERT_EQ(Open(), 0);
    ResultsStream* st = s->resultsStream;
    const int capacity = st->slaveCapacity;
    EXPECT_EQ(capacity, 10 * kN + 10);
    for (int r = 0; r < 20; ++r) {
        for (int i = 0; i < kN; ++i) s->variables[i] = r * 10 + i;
        s->slaveResultsRow(s, r);
    }
    EXPECT_GT(st->slaveCapacity, capacity);
    EXPECT_EQ(s->slaveFlush(s), 20);
    // Rows added after the flush can be dropped again.
    for (int i = 0; i < kN; ++i) s->variables[i] = -1;
    VEXResOutputResultsSlave(s, 99);
    EXPECT_EQ(st->rowCount, 21);
    RestoreResultsMark(s);
    EXPECT_EQ(st->rowCount, 20);
    VEXResOutputResultsSlave(s, 20);
    EXPECT_EQ(FlushSlaveResults(s), 21);
    s->closeResults(s);
    const Contents c = ReadBack(ResultsPath(), kN);
    ASSERT_EQ(c.rows, 21);
    for (int r = 0; r < 20; ++r) EXPECT_EQ(c.table[r], (std::vector<double>{double(r), r * 10.0, r * 10.0 + 2}));
    EXPECT_EQ(c.table[20], (std::vector<double>{20.0, -1, -1}));
    EXPECT_EQ(c.trailer, (std::vector<double>{20.0, -1, -1, -1, -1, -1}));
}

}  // namespace
