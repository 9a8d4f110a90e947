/*
 * Tests the SimOptions record: its creation, filling it from two text strings or an options file,
 * tolerance derivation, and the record, word and bit setters with their getters. The two strings
 * hold eight reals and ten integers, and a reading either fills every field they cover or changes
 * nothing. Options frees each record through FreeSimOptions, and Bytes compares whole records so
 * unchanged also covers fields no test names. MarkUntouchedFields puts unusual values in fields
 * the text never sets, and the kModelReals and kModelInts tables give the record the model strings
 * must produce.
 */
#include "runtime/run/sim_options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "support/capture.h"

namespace {

// Eight reals, then ten integers; the fifth integer, 8, becomes the run-type mask.
const char* const kModelStrings[] = {"0 40000 1 1e+30 1e-07 0.001 1 0.1", "0 0 0 0 8 0 0 0 0 0"};

struct OptionsDeleter {
    // Frees through FreeSimOptions, so every record is released when its test scope ends.
    void operator()(SimOptions* options) const { FreeSimOptions(options); }
};
using Options = std::unique_ptr<SimOptions, OptionsDeleter>;

Options NewOptions() { return Options(CreateSImOptions()); }

// Every byte of the record, so that "unchanged" covers fields a test did not think of.
std::vector<unsigned char> Bytes(const SimOptions& options) {
    const auto* p = reinterpret_cast<const unsigned char*>(&options);
    return std::vector<unsigned char>(p, p + sizeof options);
}

// Fields the text forms do not set, given values a reading must keep.
void MarkUntouchedFields(SimOptions* options) {
    // Values no reading could produce, so any reading that wrote these fields would show.
    options->stabilizingRunTime = -7.5;
    options->absoluteTolerance = -1.25;
    options->relativeTolerance = -2.5;
    options->resultsOff = 5;
}

struct RealField {
    const char* name;
    // A member pointer lets one loop check each field and name it on failure.
    double SimOptions::*field;
    double expected;
};
struct IntField {
    const char* name;
    int32_t SimOptions::*field;
    int32_t expected;
};

// What the model's own strings give, field by field; the untouched fields keep the marks.
const RealField kModelReals[] = {
    {"start time", &SimOptions::startTime, 0.0},
    {"final time", &SimOptions::finalTime, 40000.0},
    {"print interval", &SimOptions::printInterval, 1.0},
    {"maximum step", &SimOptions::maximumStep, 1e30},
    {"tolerance", &SimOptions::tolerance, 1e-7},
    {"fixed step", &SimOptions::fixedStep, 0.001},
    {"extra real", &SimOptions::extraReal, 0.1},
    {"stabilizing-run time", &SimOptions::stabilizingRunTime, -7.5},
    {"absolute tolerance", &SimOptions::absoluteTolerance, -1.25},
    {"relative tolerance", &SimOptions::relativeTolerance, -2.5},
};
const IntField kModelInts[] = {
    {"fixed-step order", &SimOptions::fixedStepOrder, 1},
    {"error-test type", &SimOptions::errorTestType, 0},
    {"progress mode", &SimOptions::progressMode, 0},
    {"solver option 1", &SimOptions::solverOption1, 0},
    {"time option 8", &SimOptions::timeOption8, 0},
    {"run-type mask", &SimOptions::runTypeMask, 8},
    {"fixed-step flag", &SimOptions::fixedStepFlag, 0},
    {"fixed-step method", &SimOptions::fixedStepMethod, 1},
    {"solver option 16", &SimOptions::solverOption16, 0},
    {"stabilizing-solver word", &SimOptions::stabilizingSolverWord, 0},
    {"solver option 32", &SimOptions::solverOption32, 0},
    {"output-request word", &SimOptions::outputRequestWord, 0},
    {"results off", &SimOptions::resultsOff, 5},
    {"extra flag", &SimOptions::extraFlag, 0},
};

void ExpectModelRecord(const SimOptions& options) {
    for (const RealField& f : kModelReals) EXPECT_EQ(options.*f.field, f.expected) << f.name;
    for (const IntField& f : kModelInts) EXPECT_EQ(options.*f.field, f.expected) << f.name;
}

std::string TempPath(const char* name) {
    // Putting the test name in the file name keeps each test's files apart.
    return std::string(::testing::TempDir()) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + name;
}

void WriteFile(const std::string& path, const std::string& text) {
    // Binary mode keeps the "\r\n" in the file test exactly as written.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

TEST(SimOptions, CreationZeroesAllButFinalTimeAndMaximumStep) {
    Options options = NewOptions();
    SimOptions expected{};
    // Only the final time and the maximum step start at 1e30; every other field starts at zero.
    expected.finalTime = 1e30;
    expected.maximumStep = 1e30;
    EXPECT_EQ(Bytes(*options), Bytes(expected));
}

TEST(SimOptions, CreationFailureStopsWithItsTag) {
    CapturedOutput& out = CaptureOutput();
    SetGlobalSystem(nullptr);
    SimOptions* options = nullptr;
    // Allocation is made to fail from the first request, and -1 turns that off right after the
    // guarded call so later tests allocate normally.
    VexFailAllocationAfter(0);
    // VexGuard returns kGuardStopped when the code inside came to a fatal stop instead of
    // returning, so options is never assigned.
    const int result = VexGuard(nullptr, [&] { options = CreateSImOptions(); });
    VexFailAllocationAfter(-1);
    EXPECT_EQ(result, kGuardStopped);
    EXPECT_EQ(options, nullptr);
    EXPECT_EQ(out.err, "\n\nCould not allocate storage in CreateSImOptions\nTerminating program\n");
}

TEST(SimOptions, ModelStringsFillEveryField) {
    Options options = NewOptions();
    MarkUntouchedFields(options.get());
    // Returns 1 on success; 2 is the number of strings passed.
    ASSERT_EQ(SetSimOptionsFromStrings(options.get(), kModelStrings, 2), 1);
    ExpectModelRecord(*options);
}

TEST(SimOptions, IntegerFiveCarriesTheFixedStepBits) {
    struct Case {
        const char* ints;
        int32_t flag;
        int32_t method;
    } cases[] = {
        {"0 0 0 0 8 0 0 0 0 0", 0, 1},
        {"0 0 0 0 40 0 0 0 0 0", 1, 1},     // 0x20
        {"0 0 0 0 104 0 0 0 0 0", 1, 0},    // 0x20 | 0x40
        {"0 0 0 0 72 0 0 0 0 0", 0, 0},     // 0x40 alone
    };
    for (const Case& c : cases) {
        Options options = NewOptions();
        const char* strings[] = {kModelStrings[0], c.ints};
        ASSERT_EQ(SetSimOptionsFromStrings(options.get(), strings, 2), 1) << c.ints;
        EXPECT_EQ(options->fixedStepFlag, c.flag) << c.ints;
        EXPECT_EQ(options->fixedStepMethod, c.method) << c.ints;
    }
}

TEST(SimOptions, EveryPositionLandsInItsField) {
    Options options = NewOptions();
    const char* strings[] = {"1 2 3 4 5 6 7.9 8", "1 2 3 4 5 6 7 9 10 11"};
    ASSERT_EQ(SetSimOptionsFromStrings(options.get(), strings, 2), 1);
    const double reals[] = {options->startTime, options->finalTime, options->printInterval, options->maximumStep,
                            options->tolerance, options->fixedStep, options->extraReal};
    // The seventh real goes to the fixed-step order, so extraReal takes the eighth real, 8.
    EXPECT_EQ(std::vector<double>(std::begin(reals), std::end(reals)), (std::vector<double>{1, 2, 3, 4, 5, 6, 8}));
    EXPECT_EQ(options->fixedStepOrder, 7);  // 7.9 truncated
    const int32_t ints[] = {options->errorTestType,  options->progressMode,    options->solverOption1,
                            options->timeOption8,    options->runTypeMask,     options->solverOption16,
                            options->stabilizingSolverWord, options->solverOption32, options->outputRequestWord,
                            options->extraFlag};
    EXPECT_EQ(std::vector<int32_t>(std::begin(ints), std::end(ints)),
              (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11}));
}

TEST(SimOptions, UnreadableStringsLeaveTheRecordUnchanged) {
    struct Case {
        const char* what;
        const char* reals;
        const char* ints;
        int count;
    } cases[] = {
        {"7 reals", "0 40000 1 1e+30 1e-07 0.001 1", kModelStrings[1], 2},
        {"9 integers", kModelStrings[0], "0 0 0 0 8 0 0 0 0", 2},
        {"a word among the reals", "0 40000 x 1e+30 1e-07 0.001 1 0.1", kModelStrings[1], 2},
        {"commas", "0,40000,1,1e+30,1e-07,0.001,1,0.1", kModelStrings[1], 2},
        {"an exponent without digits", "0 40000 1 1e 1e-07 0.001 1 0.1", kModelStrings[1], 2},
        {"a real among the integers", kModelStrings[0], "0 0 0 0 8.5 0 0 0 0 0", 2},
        {"an integer beyond int", kModelStrings[0], "0 0 0 0 4294967304 0 0 0 0 0", 2},
        {"a lone sign", kModelStrings[0], "0 0 0 0 - 0 0 0 0 0", 2},
        {"empty strings", "", "", 2},
        {"one string", kModelStrings[0], kModelStrings[1], 1},
        {"null first string", nullptr, kModelStrings[1], 2},
        {"null second string", kModelStrings[0], nullptr, 2},
    };
    for (const Case& c : cases) {
        Options options = NewOptions();
        MarkUntouchedFields(options.get());
        options->startTime = 123;
        const std::vector<unsigned char> before = Bytes(*options);
        const char* strings[] = {c.reals, c.ints};
        // 0 means the strings were refused.
        EXPECT_EQ(SetSimOptionsFromStrings(options.get(), strings, c.count), 0) << c.what;
        EXPECT_EQ(Bytes(*options), before) << c.what;
    }
}

TEST(SimOptions, ExtraValuesAndOtherSpellingsAreAccepted) {
    struct Case {
        const char* reals;
        const char* ints;
        double start;
        int32_t runType;
    } cases[] = {
        {kModelStrings[0], "0 0 0 0 8 0 0 0 0 0 99", 0, 8},  // the eleventh integer is ignored
        {"  -2.5e0\t40000\n1 1E+30 1e-07 .001 1 0.1 junk", "0 0 0 0 +8 0 0 0 0 0", -2.5, 8},
        {"0x10 40000 1 inf 1e-07 0.001 1 0.1", "0 0 0 0 -8 0 0 0 0 0", 16, -8},
    };
    for (const Case& c : cases) {
        Options options = NewOptions();
        const char* strings[] = {c.reals, c.ints};
        ASSERT_EQ(SetSimOptionsFromStrings(options.get(), strings, 2), 1) << c.reals;
        EXPECT_EQ(options->startTime, c.start) << c.reals;
        EXPECT_EQ(options->runTypeMask, c.runType) << c.reals;
    }
}

TEST(SimOptions, OrderBeyondIntSaturatesInsteadOfOverflowing) {
    Options options = NewOptions();
    // A seventh real of 1e300 caps the order at INT32_MAX, and a NaN gives an order of 0.
    const char* strings[] = {"0 1 1 1 1e-6 0.01 1e300 0", kModelStrings[1]};
    ASSERT_EQ(SetSimOptionsFromStrings(options.get(), strings, 2), 1);
    EXPECT_EQ(options->fixedStepOrder, INT32_MAX);
    strings[0] = "0 1 1 1 1e-6 0.01 nan 0";
    ASSERT_EQ(SetSimOptionsFromStrings(options.get(), strings, 2), 1);
    EXPECT_EQ(options->fixedStepOrder, 0);
}

TEST(SimOptions, OptionsFileGivesTheSameRecordAsTheStrings) {
    const std::string path = TempPath("run.sim");
    // Any white space separates the values, line breaks included.
    WriteFile(path, "0\t40000\r\n1 1e+30\n\n  1e-07 0.001 1 0.1\n0 0 0 0 8\n0 0 0 0 0\n");
    Options options = NewOptions();
    MarkUntouchedFields(options.get());
    char message[256] = "untouched";
    // On success the message buffer is left as it was.
    ASSERT_EQ(ReadSimOptionsFile(options.get(), path.c_str(), message, sizeof message), 1);
    ExpectModelRecord(*options);
    EXPECT_STREQ(message, "untouched");
    std::remove(path.c_str());
}

TEST(SimOptions, OptionsFileFailuresNameTheFile) {
    const std::string shortFile = TempPath("short.sim");
    // The second line has only nine integers.
    WriteFile(shortFile, "0 40000 1 1e+30 1e-07 0.001 1 0.1\n0 0 0 0 8 0 0 0 0\n");
    const std::string badFile = TempPath("bad.sim");
    // A word stands where the seventh real should be.
    WriteFile(badFile, "0 40000 1 1e+30 1e-07 0.001 one 0.1\n0 0 0 0 8 0 0 0 0 0\n");
    const std::string missing = TempPath("missing.sim");
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, "Unable to open file " + missing + "\n"},
        {shortFile, "Unable to read file " + shortFile + "\n"},
        {badFile, "Unable to read file " + badFile + "\n"},
    };
    for (const Case& c : cases) {
        Options options = NewOptions();
        const std::vector<unsigned char> before = Bytes(*options);
        char message[512] = "";
        EXPECT_EQ(ReadSimOptionsFile(options.get(), c.path.c_str(), message, sizeof message), 0) << c.path;
        EXPECT_EQ(std::string(message), c.message);
        // A failed file read changes no field.
        EXPECT_EQ(Bytes(*options), before) << c.path;
        // A null buffer with size 0 is accepted and the failure is still reported.
        EXPECT_EQ(ReadSimOptionsFile(options.get(), c.path.c_str(), nullptr, 0), 0) << c.path;
    }
    std::remove(shortFile.c_str());
    std::remove(badFile.c_str());
}

TEST(SimOptions, OptionsFileMessageIsCutToTheBuffer) {
    // A 300-character name makes the message far longer than the buffer size passed.
    const std::string missing = TempPath(std::string(300, 'x').c_str());
    Options options = NewOptions();
    char message[40];
    std::memset(message, '#', sizeof message);
    // Only 32 of the 40 bytes are offered, so the message is cut to 31 characters plus the
    // terminator and byte 32 keeps its '#'.
    ASSERT_EQ(ReadSimOptionsFile(options.get(), missing.c_str(), message, 32), 0);
    EXPECT_EQ(std::strlen(message), 31u);
    EXPECT_EQ(std::string(message).rfind("Unable to open file ", 0), 0u);
    EXPECT_EQ(message[32], '#');
}

TEST(SimOptions, ComputeTolerancesFollowsTheErrorTest) {
    struct Case {
        int32_t type;
        double absolute;
        double relative;
    } cases[] = {{0, 1e-7, 1e-7}, {1, 1e-16, 1e-7}, {2, 1e-7, 0.0}, {7, 1e-7, 0.0}, {-1, 1e-7, 0.0}};
    for (const Case& c : cases) {
        Options options = NewOptions();
        options->tolerance = 1e-7;
        options->errorTestType = c.type;
        ComputeTolerances(options.get());
        EXPECT_EQ(options->absoluteTolerance, c.absolute) << c.type;
        EXPECT_EQ(options->relativeTolerance, c.relative) << c.type;
    }
}

TEST(SimOptions, SolverRecordSwitchesBetweenFixedAndVariableStep) {
    Options options = NewOptions();
    options->runTypeMask = 8;
    SolverOptionsRecord fixed{};
    fixed.fixedStep = 1;
    fixed.value = 0.01;
    // The tail is read as the fixed form, order then method, or as the variable form, chosen by
    // fixedStep.
    fixed.tail.fixed = {4, 1};
    SetSolverOptions(options.get(), &fixed);
    // A fixed-step record sets bit 0x20 of the mask and leaves the maximum step at its 1e30
    // default.
    EXPECT_EQ(options->runTypeMask, 8 | 0x20);
    EXPECT_EQ(options->fixedStep, 0.01);
    EXPECT_EQ(options->fixedStepOrder, 4);
    EXPECT_EQ(options->fixedStepMethod, 1);
    EXPECT_EQ(options->maximumStep, 1e30);

    SolverOptionsRecord back{};
    GetSolverOptions(options.get(), &back);
    EXPECT_EQ(back.fixedStep, 1);
    EXPECT_EQ(back.value, 0.01);
    EXPECT_EQ(back.tail.fixed.order, 4);
    EXPECT_EQ(back.tail.fixed.method, 1);

    SolverOptionsRecord variable{};
    variable.fixedStep = 0;
    variable.value = 0.5;
    variable.tail.variable = {1e-5, 2};
    // A variable-step record clears bit 0x20 and takes the maximum step from value, and the
    // tolerance and error-test type from the tail.
    SetSolverOptions(options.get(), &variable);
    EXPECT_EQ(options->runTypeMask, 8);
    EXPECT_EQ(options->maximumStep, 0.5);
    EXPECT_EQ(options->tolerance, 1e-5);
    EXPECT_EQ(options->errorTestType, 2);
    EXPECT_EQ(options->fixedStep, 0.01);  // the fixed-step settings stay for a later fixed-step run

    GetSolverOptions(options.get(), &back);
    EXPECT_EQ(back.fixedStep, 0);
    EXPECT_EQ(back.value, 0.5);
    EXPECT_EQ(back.tail.variable.tolerance, 1e-5);
    EXPECT_EQ(back.tail.variable.errorTestType, 2);
}

TEST(SimOptions, TimeRecordSetsTimesAndItsFourFlags) {
    struct Case {
        int32_t flags;
        int32_t runTypeBits;  // bits 1 and 2 of the mask
        int32_t progress;
        int32_t timeOption8;
    } cases[] = {{0, 0, 2, 0}, {1, 1, 2, 0}, {2, 2, 2, 0}, {4, 0, 0, 0}, {8, 0, 2, 1}, {15, 3, 0, 1}};
    for (const Case& c : cases) {
        Options options = NewOptions();
        options->runTypeMask = 8 | 3;
        options->progressMode = 5;
        const TimeOptionsRecord record{1.0, 2.0, 0.25, c.flags};
        SetTimeOptions(options.get(), &record);
        EXPECT_EQ(options->startTime, 1.0);
        EXPECT_EQ(options->finalTime, 2.0);
        EXPECT_EQ(options->printInterval, 0.25);
        EXPECT_EQ(options->runTypeMask, 8 | c.runTypeBits) << c.flags;
        EXPECT_EQ(options->progressMode, c.progress) << c.flags;
        EXPECT_EQ(options->timeOption8, c.timeOption8) << c.flags;
        TimeOptionsRecord back{};
        GetTimeOptions(options.get(), &back);
        // The getter rebuilds the same flags from the fields.
        EXPECT_EQ(back.flags, c.flags);
        EXPECT_EQ(back.printInterval, 0.25);
    }
}

TEST(SimOptions, ProgressFlagIsReportedForEveryModeButTwo) {
    Options options = NewOptions();
    // Only mode 2 reads back without flag 4, as the flag-0 case above shows.
    for (int32_t mode : {0, 1, 3}) {
        options->progressMode = mode;
        TimeOptionsRecord back{};
        GetTimeOptions(options.get(), &back);
        EXPECT_EQ(back.flags & 4, 4) << mode;
    }
}

TEST(SimOptions, OptionWordZeroSelectsTheRunKind) {
    struct Case {
        int word0;
        int32_t before;
        int32_t after;
    } cases[] = {
        {0, 4 | 8, 4 | 8}, {0, 0, 0}, {1, 8, 4}, {2, 4, 8}, {3, 0, 4 | 8}, {7, 4, 4}, {-1, 8, 8},
    };
    for (const Case& c : cases) {
        Options options = NewOptions();
        options->runTypeMask = c.before | 0x20;
        const int words[2] = {c.word0, 0};
        SetOptionWords(options.get(), words);
        EXPECT_EQ(options->runTypeMask, c.after | 0x20) << c.word0 << " on " << c.before;
        int back[2];
        GetOptionWords(options.get(), back);
        // The getter returns bits 4 and 8 shifted down by two, so 4 | 8 reads back as 3.
        EXPECT_EQ(back[0], c.after >> 2);
    }
}

// Each bit of option word 1, the solver option bit of the same value, and what it sets.
struct OptionBit {
    int bit;
    int32_t SimOptions::*field;
    int32_t mask;  // the bit within the field; 0 for a 0/1 flag
};
// Ten bits, 0x1 to 0x200, each controlling one flag or one bit of a field.
const OptionBit kOptionBits[] = {
    {0x1, &SimOptions::solverOption1, 0},
    {0x2, &SimOptions::runTypeMask, 0x10},
    {0x4, &SimOptions::stabilizingSolverWord, 1},
    {0x8, &SimOptions::stabilizingSolverWord, 2},
    {0x10, &SimOptions::solverOption16, 0},
    {0x20, &SimOptions::solverOption32, 0},
    {0x40, &SimOptions::runTypeMask, 0x100},
    {0x80, &SimOptions::outputRequestWord, 1},
    {0x100, &SimOptions::outputRequestWord, 4},
    {0x200, &SimOptions::outputRequestWord, 2},
};

bool BitIsOn(const SimOptions& options, const OptionBit& b) {
    // A flag field counts as on only when it is exactly 1; a masked field counts as on when its
    // bit is set.
    return b.mask == 0 ? options.*b.field == 1 : (options.*b.field & b.mask) != 0;
}

TEST(SimOptions, OptionWordOneSetsAndClearsEachOption) {
    for (const OptionBit& b : kOptionBits) {
        Options options = NewOptions();
        // Bit 4 is outside word 1, so it must survive, and it must not make the entries for bits 1
        // and 2 read as on.
        options->stabilizingSolverWord = 4;  // a bit word 1 does not cover
        const int set[2] = {0, b.bit};
        SetOptionWords(options.get(), set);
        EXPECT_TRUE(BitIsOn(*options, b)) << b.bit;
        for (const OptionBit& other : kOptionBits) {
            if (other.bit != b.bit) {
                EXPECT_FALSE(BitIsOn(*options, other)) << b.bit << " set " << other.bit;
            }
        }
        int back[2];
        GetOptionWords(options.get(), back);
        EXPECT_EQ(back[1], b.bit);

        Options viaBit = NewOptions();
        viaBit->stabilizingSolverWord = 4;
        // Any nonzero value, such as 7, gives the same bytes as word 1 with that bit alone; known
        // bits return 0.
        EXPECT_EQ(SetSolverOptionBit(viaBit.get(), b.bit, 7), 0);
        EXPECT_EQ(Bytes(*viaBit), Bytes(*options)) << b.bit;
        EXPECT_EQ(SetSolverOptionBit(viaBit.get(), b.bit, 0), 0);
        EXPECT_FALSE(BitIsOn(*viaBit, b)) << b.bit;
    }
}

TEST(SimOptions, OptionWordOneOfZeroClearsEverythingItCovers) {
    Options options = NewOptions();
    const int all[2] = {0, 0x3ff};
    SetOptionWords(options.get(), all);
    for (const OptionBit& b : kOptionBits) EXPECT_TRUE(BitIsOn(*options, b)) << b.bit;
    // Bits outside word 1 must survive a word 1 of zero.
    options->runTypeMask |= 8;
    options->stabilizingSolverWord |= 4;
    const int none[2] = {0, 0};
    SetOptionWords(options.get(), none);
    for (const OptionBit& b : kOptionBits) EXPECT_FALSE(BitIsOn(*options, b)) << b.bit;
    EXPECT_EQ(options->runTypeMask, 8);
    EXPECT_EQ(options->stabilizingSolverWord, 4);
}

TEST(SimOptions, UnknownBitsChangeNothing) {
    Options options = NewOptions();
    const std::vector<unsigned char> before = Bytes(*options);
    // Unknown bits and types return 1 and leave every byte as it was; the known run bits are 1, 2,
    // 4 and 8.
    for (int bit : {0, 3, 5, 16, 1024, -1}) EXPECT_EQ(SetRunOptionBit(options.get(), bit, 1), 1) << bit;
    for (int bit : {0, 3, 6, 1024, 2048, -1}) EXPECT_EQ(SetSolverOptionBit(options.get(), bit, 1), 1) << bit;
    for (int type : {0, 2, -1}) EXPECT_EQ(SetExtraOptionFlag(options.get(), type, 1), 1) << type;
    EXPECT_EQ(Bytes(*options), before);
}

TEST(SimOptions, RunOptionBits) {
    Options options = NewOptions();
    options->runTypeMask = 8;
    EXPECT_EQ(SetRunOptionBit(options.get(), 1, 1), 0);
    // Any nonzero value turns a run bit on.
    EXPECT_EQ(SetRunOptionBit(options.get(), 2, 5), 0);
    EXPECT_EQ(options->runTypeMask, 8 | 1 | 2);
    EXPECT_EQ(SetRunOptionBit(options.get(), 1, 0), 0);
    EXPECT_EQ(options->runTypeMask, 8 | 2);
    // Run bit 4 is inverted: setting it gives progress mode 0 and clearing it gives 2.
    EXPECT_EQ(SetRunOptionBit(options.get(), 4, 1), 0);
    EXPECT_EQ(options->progressMode, 0);
    EXPECT_EQ(SetRunOptionBit(options.get(), 4, 0), 0);
    EXPECT_EQ(options->progressMode, 2);
    // A negative value counts as on as well.
    EXPECT_EQ(SetRunOptionBit(options.get(), 8, -3), 0);
    EXPECT_EQ(options->timeOption8, 1);
    EXPECT_EQ(SetRunOptionBit(options.get(), 8, 0), 0);
    EXPECT_EQ(options->timeOption8, 0);
}

TEST(SimOptions, ExtraOptions) {
    Options options = NewOptions();
    // Any nonzero value is stored as 1.
    EXPECT_EQ(SetExtraOptionFlag(options.get(), 1, 9), 0);
    EXPECT_EQ(options->extraFlag, 1);
    EXPECT_EQ(SetExtraOptionFlag(options.get(), 1, 0), 0);
    EXPECT_EQ(options->extraFlag, 0);

    const ExtraOptionsRecord on{2.5, 0x3};
    // Flag bit 0x1 sets extraFlag and the real goes to extraReal; with 0x2 alone the flag is
    // cleared.
    SetExtraOptions(options.get(), &on);
    EXPECT_EQ(options->extraReal, 2.5);
    EXPECT_EQ(options->extraFlag, 1);
    const ExtraOptionsRecord off{0.5, 0x2};
    SetExtraOptions(options.get(), &off);
    EXPECT_EQ(options->extraFlag, 0);
}

TEST(SimOptions, TwoPassStartBelongsToTheCurrentSystem) {
    // The value is kept in the current global system; with none current, the getter returns 0.
    GlobalSystem system{};
    SetGlobalSystem(&system);
    const int on = 1;
    SetTwoPassStart(&on);
    EXPECT_EQ(system.twoPassStart, 1);
    EXPECT_EQ(GetTwoPassStart(), 1);
    const int off = 0;
    SetTwoPassStart(&off);
    EXPECT_EQ(GetTwoPassStart(), 0);
    // Cleared before the local system goes out of scope, so no dangling system stays current.
    SetGlobalSystem(nullptr);
    EXPECT_EQ(GetTwoPassStart(), 0);
}

}  // namespace
