/*
 * Tests the line, number and value readers against temporary files. Covered are the
 * growable-buffer readers, the fixed-buffer readers that trim, skip or count lines, the text
 * scanners, the readers that evaluate or expand value lines through a current GlobalSystem, and
 * the wrapped-line writer. Most cases write their content with FileWith and drain a reader through
 * AllLines until it returns null, then compare the lines. Growable buffers live in a Growable, so
 * a reader that reallocates must hand the new block and its capacity back through text and size.
 * The value tests install an error callback that appends each reported message to ReportedErrors,
 * which every case clears first.
 */
#include "runtime/construction/system_construction.h"
#include "runtime/data/data_readers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/params/global_params.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"
#include "support/capture.h"

namespace {

// Deleter that lets File close the stream; a tmpfile stream is removed when it is closed.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A file positioned at the start of the text (binary: CR bytes stay as written).
File FileWith(const std::string& text) {
    // On failure an empty File comes back.
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return File();
    std::fwrite(text.data(), 1, text.size(), file);
    // Without the rewind the first read would start after the written text and find end of file at
    // once.
    std::rewind(file);
    return File(file);
}

// A growable buffer as callers keep one.
struct Growable {
    char* text = nullptr;
    uint64_t size = 0;
    // Frees whatever block the reader left in text, including one it grew or one a test
    // preallocated with VexMalloc.
    ~Growable() { VexFree(text); }
};

// Maps a null result to "(null)", so a missing text can still be compared and printed in a failure
// message.
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

// Takes over a VexMalloc block, such as the one EncipherText returns: it copies the text, then
// frees the block.
std::string OwnedText(char* text) {
    std::string copy = Text(text);
    VexFree(text);
    return copy;
}

// Every line a reader gives until it returns null.
template <class Read>
std::vector<std::string> AllLines(Read read) {
    std::vector<std::string> lines;
    // The reader is called once more after the last line, so the returned null ends the loop.
    for (const char* line = read(); line != nullptr; line = read()) {
        lines.emplace_back(line);
        // After 101 lines the loop stops, so a reader that never returns null fails the comparison
        // instead of hanging the test.
        if (lines.size() > 100) break;  // a reader that never ends
    }
    return lines;
}

using Lines = std::vector<std::string>;

// ---------------------------------------------------------------- growable buffer

TEST(ReadLongLine, LongLineComesBackWholeInExactlySizedBuffer) {
    // The first line is 1500 characters, so with its line feed and terminator it needs 1500 + 1 +
    // 1 = 1502 bytes.
    const std::string line(1500, 'x');
    File file = FileWith(line + "\nnext\n");
    Growable buffer;
    ASSERT_STREQ(ReadLongLine(file.get(), &buffer.text, &buffer.size), (line + "\n").c_str());
    EXPECT_EQ(buffer.size, 1502u);
    // The shorter line reuses the 1502-byte block, so size stays as it was.
    EXPECT_STREQ(ReadLongLine(file.get(), &buffer.text, &buffer.size), "next\n");
    EXPECT_EQ(buffer.size, 1502u);
    EXPECT_EQ(ReadLongLine(file.get(), &buffer.text, &buffer.size), nullptr);
}

TEST(ReadLongLine, LargerBufferIsKept) {
    // Appended rather than built with operator+, which optimised builds of g++ 12 warn about wrongly.
    File file = FileWith(std::string(1500, 'y').append("\n"));
    Growable buffer;
    // The caller starts with a 4000-byte block, far more than the 1502 bytes the line needs.
    buffer.text = static_cast<char*>(VexMalloc(4000));
    buffer.size = 4000;
    ASSERT_NE(ReadLongLine(file.get(), &buffer.text, &buffer.size), nullptr);
    EXPECT_EQ(std::strlen(buffer.text), 1501u);
    // The reader leaves a big enough block alone and does not shrink it.
    EXPECT_EQ(buffer.size, 4000u);
}

TEST(ReadLongLine, LineEndsAndPieceBoundaries) {
    // The case names take a piece to hold 511 characters, so the line feed or one more character
    // spills into a second piece. The line must still come back whole.
    const std::string piece(511, 'p');
    struct Case {
        const char* what;
        std::string content;
        Lines lines;
    } cases[] = {
        {"missing final newline", "a\nlast", {"a\n", "last"}},
        {"CR LF kept", "a\r\nb\r\n", {"a\r\n", "b\r\n"}},
        {"line feed as a second piece", piece + "\nz\n", {piece + "\n", "z\n"}},
        {"one character more than a piece", piece + "q\n", {piece + "q\n"}},
        {"two pieces, no newline at the end", piece + piece + "r", {piece + piece + "r"}},
        {"empty lines", "\n\n", {"\n", "\n"}},
        {"empty file", "", {}},
    };
    // Each case gets a fresh file and an empty buffer, so no capacity carries over between cases.
    for (const Case& c : cases) {
        File file = FileWith(c.content);
        Growable buffer;
        EXPECT_EQ(AllLines([&] { return ReadLongLine(file.get(), &buffer.text, &buffer.size); }), c.lines) << c.what;
    }
}

TEST(ReadLongLine, GrowsOnlyForALongerLine) {
    // The lines are 900 characters with a line feed, 800 with a line feed, "short" with a line
    // feed, and 901 characters with no line feed at the end.
    File file = FileWith(std::string(900, 'a') + "\n" + std::string(800, 'b') + "\nshort\n" + std::string(901, 'c'));
    Growable buffer;
    // The 900-character line grows the buffer to 900 + 1 + 1 = 902 bytes. Allocations are counted
    // only after this read.
    ASSERT_NE(ReadLongLine(file.get(), &buffer.text, &buffer.size), nullptr);
    const long allocations = VexAllocationCount();
    ASSERT_NE(ReadLongLine(file.get(), &buffer.text, &buffer.size), nullptr);
    // The 800-character line and "short" both fit in 902 bytes, so the allocation count must not
    // move.
    ASSERT_NE(ReadLongLine(file.get(), &buffer.text, &buffer.size), nullptr);
    EXPECT_EQ(VexAllocationCount(), allocations);
    EXPECT_EQ(buffer.size, 902u);
    ASSERT_NE(ReadLongLine(file.get(), &buffer.text, &buffer.size), nullptr);
    EXPECT_EQ(buffer.size, 902u);  // 901 characters without a line feed fit exactly
}

TEST(ReadLongLine, FailedGrowthGivesNullAndSizeZero) {
    File file = FileWith(std::string(700, 'a') + "\nb\n");
    Growable buffer;
    // A 16-byte block is too small for the 700-character line, so the read must grow it.
    buffer.text = static_cast<char*>(VexMalloc(16));
    buffer.size = 16;
    // With 0, the growth this read needs fails; -1 afterwards turns the failing off again.
    VexFailAllocationAfter(0);
    char* line = ReadLongLine(file.get(), &buffer.text, &buffer.size);
    VexFailAllocationAfter(-1);
    EXPECT_EQ(line, nullptr);
    // Failure shows in both places: the result is null and size is zero, while text still points
    // at a block.
    EXPECT_EQ(buffer.size, 0u);
    // The old block is still the caller's, and the buffer works again (the rest of the
    // line that could not be held comes next).
    ASSERT_NE(buffer.text, nullptr);
    // The failed read used up one 511-character piece, so 700 - 511 = 189 characters of the line
    // remain.
    EXPECT_STREQ(ReadLongLine(file.get(), &buffer.text, &buffer.size), (std::string(189, 'a') + "\n").c_str());
    EXPECT_STREQ(ReadLongLine(file.get(), &buffer.text, &buffer.size), "b\n");
}

TEST(ReadDataLine, SkipFlagDecidesAboutEmptyLines) {
    // The content mixes a line of blanks, empty LF and CR LF lines, a tab-led line, a line led by
    // 600 blanks, and a last line with no line feed.
    const std::string content = "    \n\n  abc  \r\n\r\n\tx\n" + std::string(600, ' ') + "long\nlast";
    struct Case {
        int skip;
        Lines lines;
    } cases[] = {
        {1, {"abc  ", "\tx", "long", "last"}},
        // A line of blanks is skipped either way; only a line that is nothing but its
        // line end, LF or CR LF, is an empty text.
        {0, {"", "abc  ", "", "\tx", "long", "last"}},
    };
    // With either flag, leading blanks are dropped while trailing blanks stay, as in "abc  ". The
    // line end is removed and a leading tab is kept. The 600 leading blanks are dropped even
    // across pieces.
    for (const Case& c : cases) {
        File file = FileWith(content);
        Growable buffer;
        EXPECT_EQ(AllLines([&] { return ReadDataLine(file.get(), &buffer.text, &buffer.size, c.skip); }), c.lines)
            << c.skip;
    }
}

// ---------------------------------------------------------------- fixed buffers

TEST(FixedBufferReaders, LongerLinesComeInPiecesOfSizeMinusOne) {
    // An 8-byte buffer takes 7 characters and the terminator, so "abcdefghijk" comes back as
    // "abcdefg" and then "hijk". Each later piece loses its own leading blanks.
    struct Case {
        const char* what;
        std::string content;
        int skip;
        Lines lines;
    } cases[] = {
        {"pieces", "abcdefghijk\nz\n", 1, {"abcdefg", "hijk", "z"}},
        {"pieces keep no leading blanks", "abcdefg   hi\n", 1, {"abcdefg", "hi"}},
        // A line that fits exactly takes its line end along: no empty line after it.
        {"exact fit", "abcdefg\n\nxyz\n", 0, {"abcdefg", "", "xyz"}},
        {"exact fit, CR LF", "abcdefg\r\nxyz", 0, {"abcdefg", "xyz"}},
        {"CR in the last place", "abcdef\r\nxyz\n", 0, {"abcdef", "xyz"}},
        {"exact fit at the end", "abcdefg", 0, {"abcdefg"}},
    };
    for (const Case& c : cases) {
        File file = FileWith(c.content);
        // sizeof buffer is 8, which sets the 7-character pieces the cases expect.
        char buffer[8];
        EXPECT_EQ(AllLines([&] { return ReadTrimmedLine(buffer, sizeof buffer, file.get(), c.skip); }), c.lines)
            << c.what;
    }
}

TEST(FixedBufferReaders, FlagsAndRawLines) {
    // The lines are "  a", an empty line, three blanks before CR LF, a bare CR LF, and "b  ".
    const std::string content = "  a\n\n   \r\n\r\nb  \n";
    struct Case {
        const char* what;
        // Readers that take a flag are wrapped in lambdas without captures, which convert to this
        // function pointer type.
        char* (*read)(char*, int, std::FILE*);
        Lines lines;
    } cases[] = {
        {"ReadNonBlankLine", ReadNonBlankLine, {"a", "b  "}},
        {"ReadLineWithFlag 0",
         [](char* b, int n, std::FILE* f) { return ReadLineWithFlag(b, n, f, 0); },
         {"a", "", "", "b  "}},
        {"ReadLineWithFlag 1", [](char* b, int n, std::FILE* f) { return ReadLineWithFlag(b, n, f, 1); }, {"a", "b  "}},
        {"ReadRawLine", ReadRawLine, {"  a", " ", "   ", " ", "b  "}},
    };
    // ReadLineWithFlag 0 gives "" for the LF and CR LF lines but still skips the line of blanks.
    // ReadRawLine keeps leading blanks, removes the line end, and returns a lone blank for an
    // empty line.
    for (const Case& c : cases) {
        File file = FileWith(content);
        char buffer[64];
        EXPECT_EQ(AllLines([&] { return c.read(buffer, sizeof buffer, file.get()); }), c.lines) << c.what;
    }
}

// Every line here is empty or blank, so the reader reaches end of file.
TEST(FixedBufferReaders, NonBlankLineEmptiesTheBufferEvenAtTheEnd) {
    File file = FileWith("\n   \n");
    // "old" is in the buffer beforehand, which shows the reader writes an empty text even when it
    // returns null.
    char buffer[16] = "old";
    EXPECT_EQ(ReadNonBlankLine(buffer, sizeof buffer, file.get()), nullptr);
    EXPECT_STREQ(buffer, "");
}

TEST(FixedBufferReaders, BufferTooSmallForAnyCharacterReadsNothing) {
    File file = FileWith("abc\n\n");
    char buffer[4] = {'#', '#', '#', '#'};
    // With sizes -1, 0 and 1 no character fits. Every reader must return null without consuming
    // input, as the later read of "abc" shows.
    for (int size : {-1, 0, 1}) {
        EXPECT_EQ(ReadTrimmedLine(buffer, size, file.get(), 0), nullptr) << size;
        EXPECT_EQ(ReadTrimmedLine(buffer, size, file.get(), 1), nullptr) << size;
        EXPECT_EQ(ReadRawLine(buffer, size, file.get()), nullptr) << size;
        EXPECT_EQ(ReadNonBlankLine(buffer, size, file.get()), nullptr) << size;
    }
    EXPECT_EQ(buffer[1], '#');  // a one-byte buffer gets at most its terminator
    char whole[8];
    // The first line was never consumed by the calls above, so a buffer with room still reads
    // "abc".
    EXPECT_STREQ(ReadNonBlankLine(whole, sizeof whole, file.get()), "abc");
}

TEST(FixedBufferReaders, CountedReaderCountsBlankLinesToo) {
    // Three empty or blank lines come before "abc", and two empty lines follow it.
    File file = FileWith("\n   \n\nabc\n\n\n");
    char buffer[16];
    int count = -1;
    // The count covers every line consumed, blank ones included, plus the returned line: 3 + 1 =
    // 4.
    EXPECT_STREQ(ReadNonBlankLineCounted(buffer, sizeof buffer, &count, file.get()), "abc");
    EXPECT_EQ(count, 4);
    // At end of file the count is the two empty lines read before the reader gave up.
    EXPECT_EQ(ReadNonBlankLineCounted(buffer, sizeof buffer, &count, file.get()), nullptr);
    EXPECT_EQ(count, 2);
    // With buffer size 0 the reader reads nothing and resets the count to 0.
    EXPECT_EQ(ReadNonBlankLineCounted(buffer, 0, &count, file.get()), nullptr);
    EXPECT_EQ(count, 0);
}

// ---------------------------------------------------------------- numbers

TEST(NumberReaders, ReadIntsStopsAtTheFirstFailure) {
    struct Case {
        const char* content;
        int count;
        int read;
        std::vector<int> values;
    } cases[] = {
        {"1 2 x 4", 4, 2, {1, 2}},
        {"1\n-2\t+3\r\n", 5, 3, {1, -2, 3}},
        {"7 8 9", 2, 2, {7, 8}},
        {"2147483647 2147483648", 2, 1, {2147483647}},
        {"-2147483648", 1, 1, {INT32_MIN}},
        {"1.5", 2, 1, {1}},  // "%d" takes the 1 and stops at the point
        {"", 3, 0, {}},
    };
    for (const Case& c : cases) {
        File file = FileWith(c.content);
        // Five slots cover the largest count; values beyond what was read are cut off before the
        // comparison.
        std::vector<int> values(5, 0);
        EXPECT_EQ(ReadInts(file.get(), c.count, values.data()), c.read) << c.content;
        values.resize(static_cast<std::size_t>(c.read));
        EXPECT_EQ(values, c.values) << c.content;
    }
}

TEST(NumberReaders, TextScannersConsumeWhatTheyRead) {
    struct Case {
        const char* text;
        int ok;
        double value;
        const char* rest;
    } reals[] = {
        {"  12abc", 1, 12, "abc"}, {"1e5x", 1, 1e5, "x"},   {"-.5 ", 1, -0.5, " "},  {"1E-3", 1, 1e-3, ""},
        {"0x1p3", 1, 8, ""},       {"+7.", 1, 7, ""},       {".", 0, 0, ""},        {"-", 0, 0, ""},
        {"", 0, 0, ""},            {"x1", 0, 0, "x1"},      {"1e+", 0, 0, ""},
    };
    // A failed scan may still move the cursor: ".", "-" and "1e+" leave it at the end, while "x1"
    // leaves it at the start. A hex float such as 0x1p3 reads as 8.
    for (const Case& c : reals) {
        const char* cursor = c.text;
        double value = 0;
        EXPECT_EQ(ScanRealText(&cursor, &value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    // Infinity and NaN spellings are accepted in any letter case, and the whole word is consumed.
    for (const char* special : {"inf", "-Infinity", "nan", "NAN"}) {
        const char* cursor = special;
        double value = 0;
        EXPECT_EQ(ScanRealText(&cursor, &value), 1) << special;
        EXPECT_TRUE(std::isinf(value) || std::isnan(value)) << special;
        EXPECT_STREQ(cursor, "") << special;
    }
    const char* cursor = " -42,7";
    int value = 0;
    // The scanner stops at the comma and leaves the cursor there, so the second call fails at
    // once.
    EXPECT_EQ(ScanIntText(&cursor, &value), 1);
    EXPECT_EQ(value, -42);
    EXPECT_EQ(ScanIntText(&cursor, &value), 0);
}

// ---------------------------------------------------------------- values

std::vector<std::string>& ReportedErrors() {
    // The store is static because the error callback is a lambda without captures and can reach no
    // test object.
    static std::vector<std::string> errors;
    return errors;
}

// A current system with global parameters a = 1.5 and dir = "data", whose error callback
// records what the readers report.
class ValueReaders : public testing::Test {
protected:
    void SetUp() override {
        CaptureOutput();
        ReportedErrors().clear();
        // A null result fails SetUp before the system is used.
        system_ = InstantiateGlobalSystem(1, 1, 1, 0);
        ASSERT_NE(system_, nullptr);
        // Each reported message is stored as text, with a null message stored as "(null)".
        system_->errorCallback = [](GlobalSystem*, const char* text) { ReportedErrors().push_back(Text(text)); };
        SetGlobalSystem(system_);
        ASSERT_EQ(SetRealGPValue("a", 1.5, 1), 0);
        ASSERT_EQ(SetTextGPValue("dir", "data", 1), 0);
        CaptureOutput();
    }
    void TearDown() override {
        // The current system is cleared before the system is freed, so no freed system stays
        // current.
        SetGlobalSystem(nullptr);
        FreeStandaloneSystem(system_);
    }
    static std::string Enciphered(const char* text) { return OwnedText(EncipherText(text)); }

    GlobalSystem* system_ = nullptr;
};

TEST_F(ValueReaders, OneLinePerValueRealsFirst) {
    // Reals come first, one line each: 2*a with a = 1.5 gives 3, and "3" gives 3. The ints follow:
    // the enciphered a+1 gives 2.5, and then -2.7.
    File file = FileWith("2*a\r\n3\n" + Enciphered("a+1") + "\n-2.7\n");
    double reals[2] = {0, 0};
    int ints[2] = {0, 0};
    // Only a success returns 1.
    ASSERT_EQ(ReadValueLines(file.get(), reals, 2, ints, 2, "bad values"), 1);
    EXPECT_EQ(reals[0], 3.0);
    EXPECT_EQ(reals[1], 3.0);
    EXPECT_EQ(ints[0], 2);   // 2.5 toward zero
    EXPECT_EQ(ints[1], -2);  // -2.7 toward zero
    EXPECT_TRUE(ReportedErrors().empty());
}

TEST_F(ValueReaders, FirstUnusableLineStopsTheReading) {
    struct Case {
        const char* what;
        std::string content;
        std::string err;  // what the evaluation itself printed last (the parser may say more first)
    } cases[] = {
        {"not an expression", "2*a\n2*)\n", "\nUnable to interpret the value for expression '2*)'.\n"},
        {"missing line", "2*a\n", ""},
        {"int beyond range", "2*a\n1e10\n", ""},
        {"damaged cipher", "2*a\n@#$zz\n", "\nUnable to decipher the value '@#$zz'.\n"},
    };
    for (const Case& c : cases) {
        // Each case starts with fresh output and an empty error list.
        CapturedOutput& out = CaptureOutput();
        ReportedErrors().clear();
        File file = FileWith(c.content);
        double real = 0;
        int integer = 99;
        // Each failure returns 0 and reports the caller's message exactly once. The first real,
        // already evaluated to 3, stays in place, and the int slot keeps 99.
        EXPECT_EQ(ReadValueLines(file.get(), &real, 1, &integer, 1, "bad values"), 0) << c.what;
        EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"bad values"}) << c.what;
        if (c.err.empty()) {
            EXPECT_EQ(out.err, "") << c.what;
        } else {
            EXPECT_TRUE(out.err.ends_with(c.err)) << c.what << ": " << out.err;
        }
        EXPECT_EQ(real, 3.0) << c.what;
        EXPECT_EQ(integer, 99) << c.what;

        ReportedErrors().clear();
        File again = FileWith(c.content);
        // With a null message the same failure reports nothing through the callback.
        EXPECT_EQ(ReadValueLines(again.get(), &real, 1, &integer, 1, nullptr), 0) << c.what;
        EXPECT_TRUE(ReportedErrors().empty()) << c.what;
    }
}

TEST_F(ValueReaders, WithoutAnErrorCallbackTheErrorTextStopsTheRun) {
    system_->errorCallback = nullptr;
    CapturedOutput& out = CaptureOutput();
    File file = FileWith("");
    double real = 0;
    // Without a callback, the message goes to standard error, the run stops through the guard, and
    // the system's exit code becomes 1. The empty file has no line to read.
    const int result = VexGuard(system_, [&] { ReadValueLines(file.get(), &real, 1, nullptr, 0, "no values"); });
    EXPECT_EQ(result, kGuardStopped);
    EXPECT_EQ(system_->exitCode, 1);
    EXPECT_EQ(out.err, "no values\n");
}

TEST_F(ValueReaders, TextLinesAreExpandedAndReplaceTheirSlots) {
    // The file holds a CR LF line with ${dir}, an empty line, a line of blanks, an indented line,
    // and an enciphered line.
    File file = FileWith("${dir}/x\r\n\n   \n  plain\n" + Enciphered("${dir}") + "\n");
    char* texts[4] = {};
    for (char*& text : texts) text = static_cast<char*>(VexMalloc(8));  // each old text is freed
    // The line of blanks is skipped, so slot 2 gets the indented line with its blanks removed. The
    // enciphered line is deciphered and then expanded to "data".
    ReadTextValueLines(file.get(), texts, 4, "bad texts");
    EXPECT_EQ(Text(texts[0]), "data/x");
    EXPECT_EQ(Text(texts[1]), "");
    EXPECT_EQ(Text(texts[2]), "plain");
    EXPECT_EQ(Text(texts[3]), "data");
    EXPECT_TRUE(ReportedErrors().empty());
    for (char* text : texts) VexFree(text);
}

TEST_F(ValueReaders, MissingTextLineReportsAndKeepsTheRest) {
    File file = FileWith("one\n");
    char* texts[2] = {nullptr, nullptr};
    // The second slot has no line left: it stays null and the message is reported once.
    ReadTextValueLines(file.get(), texts, 2, "bad texts");
    EXPECT_EQ(Text(texts[0]), "one");
    EXPECT_EQ(texts[1], nullptr);
    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"bad texts"});
    VexFree(texts[0]);
}

TEST_F(ValueReaders, TextLinesAreTakenAsTheyAre) {
    // Here ${dir} stays unexpanded, leading blanks go and trailing ones stay. The empty line and
    // the blank CR LF line are skipped, so the second slot gets "c".
    File file = FileWith("  ${dir} b \n\n   \r\nc");
    char* texts[3] = {nullptr, static_cast<char*>(VexMalloc(4)), nullptr};
    // The 4-byte block in slot 1 is replaced by the copy of "c".
    ReadTextLines(file.get(), texts, 2, "bad lines");
    EXPECT_EQ(Text(texts[0]), "${dir} b ");
    EXPECT_EQ(Text(texts[1]), "c");
    EXPECT_TRUE(ReportedErrors().empty());
    // Another read past end of file reports the message and leaves the slot null.
    ReadTextLines(file.get(), texts + 2, 1, "bad lines");
    EXPECT_EQ(texts[2], nullptr);
    EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"bad lines"});
    for (char* text : texts) VexFree(text);
}

TEST_F(ValueReaders, ValueStringsAdvanceTheIndexAndKeepFailedSlots) {
    const std::string hidden = Enciphered("a*4");
    // Starting at index 1, three reals and two ints take five strings: "2*a", "bad)", the
    // enciphered a*4, "-7.9" and the final null entry.
    const char* strings[] = {"skipped", "2*a", "bad)", hidden.c_str(), "-7.9", nullptr};
    int index = 1;
    double reals[3] = {-1, -1, -1};
    int ints[2] = {-1, -1};
    // "bad)" and the null entry each fail and report once, leaving their slots at -1. The
    // enciphered a*4 gives 6 and -7.9 truncates to -7.
    EvaluateValueStrings(strings, &index, reals, 3, ints, 2, "bad strings");
    // Failed strings still advance the index: 1 + 5 = 6.
    EXPECT_EQ(index, 6);
    EXPECT_EQ(reals[0], 3.0);
    EXPECT_EQ(reals[1], -1.0);
    EXPECT_EQ(reals[2], 6.0);
    EXPECT_EQ(ints[0], -7);
    EXPECT_EQ(ints[1], -1);
    EXPECT_EQ(ReportedErrors(), (std::vector<std::string>{"bad strings", "bad strings"}));
    // The caller's strings are not touched, enciphered or not.
    EXPECT_EQ(std::string(strings[3]), hidden);

    ReportedErrors().clear();
    index = 2;
    // Starting at "bad)" with one real and a null message, the string fails silently and the index
    // moves to 3.
    EvaluateValueStrings(strings, &index, reals, 1, nullptr, 0, nullptr);
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(ReportedErrors().empty());
}

TEST_F(ValueReaders, TextStringsAreExpanded) {
    const std::string hidden = Enciphered("${dir}/h");
    const char* strings[] = {"x", "${dir}/y", hidden.c_str(), "z"};
    char* texts[2] = {static_cast<char*>(VexMalloc(3)), nullptr};
    int index = 1;
    // From index 1, two slots take "${dir}/y" and the enciphered "${dir}/h". The 3-byte block in
    // slot 0 is replaced.
    ExpandTextStrings(strings, &index, texts, 2);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(Text(texts[0]), "data/y");
    EXPECT_EQ(Text(texts[1]), "data/h");
    for (char* text : texts) VexFree(text);
}

TEST_F(ValueReaders, ValueLineIsTrimmedAndDeciphered) {
    // Blanks and tabs are trimmed at both ends and the CR LF is removed. The enciphered line is
    // deciphered, and the last line needs no line feed.
    File file = FileWith("  \t x y \t\r\n   " + Enciphered("secret") + "  \nlast");
    Growable buffer;
    Lines lines;
    while (ReadValueLine(file.get(), &buffer.text, &buffer.size) == 1) lines.emplace_back(buffer.text);
    EXPECT_EQ(lines, (Lines{"x y", "secret", "last"}));
}

TEST_F(ValueReaders, CopyValueTextCutsToTheTarget) {
    const std::string hidden = Enciphered("hello");
    struct Case {
        const char* text;
        int size;
        int result;
        const char* copied;
    } cases[] = {
        {"abcdef", 4, 1, "abc"}, {"abc", 4, 1, "abc"},  {hidden.c_str(), 10, 1, "hello"},
        {hidden.c_str(), 3, 1, "he"}, {"abc", 1, 1, ""}, {nullptr, 4, 1, ""},
        {"abc", 0, 0, "####"},   {"abc", -2, 0, "####"},
    };
    for (const Case& c : cases) {
        char target[16];
        std::memset(target, '#', sizeof target);
        // The terminator at index 4 makes an untouched target read back as "####".
        target[4] = '\0';
        EXPECT_EQ(CopyValueText(c.text, target, c.size), c.result) << Text(c.text) << " " << c.size;
        EXPECT_STREQ(target, c.copied) << Text(c.text) << " " << c.size;
    }
    EXPECT_EQ(CopyValueText("abc", nullptr, 4), 0);
}

TEST_F(ValueReaders, RealsAndIntsAcrossLineBreaks) {
    // The numbers are spread over lines and a blank line. Reading goes by whitespace: two reals,
    // then two ints.
    File file = FileWith("1e-3\n0.5\n\n 7\t-8\n");
    double reals[2];
    int ints[2];
    ASSERT_EQ(ReadRealsAndInts(file.get(), reals, 2, ints, 2, "short"), 1);
    EXPECT_EQ(reals[0], 1e-3);
    EXPECT_EQ(reals[1], 0.5);
    EXPECT_EQ(ints[0], 7);
    EXPECT_EQ(ints[1], -8);

    // Each content fails: one value is missing, a word stands where a real is due, or 3.5 is given
    // where an int is due.
    for (const char* content : {"1e-3 0.5 7", "1e-3 x 7 8", "1 2 3.5 4"}) {
        ReportedErrors().clear();
        File shortFile = FileWith(content);
        EXPECT_EQ(ReadRealsAndInts(shortFile.get(), reals, 2, ints, 2, "short"), 0) << content;
        EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"short"}) << content;
        File again = FileWith(content);
        ReportedErrors().clear();
        EXPECT_EQ(ReadRealsAndInts(again.get(), reals, 2, ints, 2, nullptr), 0) << content;
        EXPECT_TRUE(ReportedErrors().empty()) << content;
    }
}

// ---------------------------------------------------------------- lists and wrapping

TEST(FreeStringsAndValues, FreesAndResetsEverything) {
    int count = 3;
    char** texts = static_cast<char**>(VexMalloc(3 * sizeof(char*)));
    for (int k = 0; k < count; ++k) texts[k] = static_cast<char*>(VexMalloc(5));
    double* reals = static_cast<double*>(VexMalloc(4 * sizeof(double)));
    // Each of the count texts is freed, then the list and the reals. The pointers become null and
    // the count becomes 0.
    FreeStringsAndValues(&texts, &count, &reals);
    EXPECT_EQ(texts, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(reals, nullptr);
    FreeStringsAndValues(&texts, &count, &reals);  // a second call finds nothing to free
}

std::string Contents(std::FILE* file) {
    // Rewinding is the positioning call C requires between writing and reading an update stream,
    // and it also makes the read start at the first byte.
    std::rewind(file);
    std::string text;
    for (int c = std::getc(file); c != EOF; c = std::getc(file)) text.push_back(static_cast<char>(c));
    return text;
}

TEST(WrappedLines, FlushedOnceLongerThanTheWidth) {
    File file = FileWith("");
    Growable line;
    for (const char* word : {"abc ", "defg ", "hi ", "jklmnopq ", "r"})
        AppendWrappedText(&line.text, &line.size, word, file.get(), "  ", 10);
    EXPECT_EQ(Contents(file.get()), "abc defg hi \n  jklmnopq \n");
    EXPECT_STREQ(line.text, "  r");
    // The pending line is written with a line feed.
    FlushWrappedLine(&line.text, &line.size, file.get(), nullptr);
    EXPECT_STREQ(line.text, "  r");  // no restart text: the line is left as it was
    EXPECT_EQ(Contents(file.get()), "abc defg hi \n  jklmnopq \n  r\n");
}

TEST(WrappedLines, LongTextsNeverOverrunTheLine) {
    File file = FileWith("");
    Growable line;
    const std::string big(5000, 'w');
    // A 5000-character word is written whole even at width 80. The line then holds the
    // 3000-character restart text, so the buffer must grow to fit both.
    AppendWrappedText(&line.text, &line.size, big.c_str(), file.get(), std::string(3000, '-').c_str(), 80);
    EXPECT_EQ(Contents(file.get()), big + "\n");
    EXPECT_EQ(std::strlen(line.text), 3000u);
}

}  // namespace
