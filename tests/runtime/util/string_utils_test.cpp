/*
 * Tests the runtime's C-string helpers: copying, in-place trimming, searching, replacing,
 * splitting into lists, path handling, environment-variable and circuit-name expansion, and
 * turning text into MATLAB character-array expressions. Most tests are table-driven: a case array
 * is walked, each helper result is compared, and the case is printed when a check fails. Heap
 * results come from the runtime allocator and are released through Own or VexFree.
 * VexFailAllocationAfter makes a chosen allocation fail, and VexGuard catches the resulting fatal
 * stop so the test can read the exit code and the captured error text. Path and name tests use the
 * WithRunNames fixture, which installs a global system holding run file names and undoes it in
 * TearDown so later tests start without a system, the VEX variable or a forced failure.
 */
#include "runtime/util/string_utils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/run/file_names.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/path_expansion.h"
#include "support/capture.h"

namespace {

using Owned = std::unique_ptr<char, void (*)(void*)>;
// Hands a runtime-allocated string to a smart pointer that calls VexFree on scope exit, so a
// failing EXPECT still releases it; only pointers from the runtime allocator belong here.
Owned Own(char* text) { return Owned(text, VexFree); }

// Maps a null pointer to "<null>" so an expected null and an actual null compare equal as
// std::string, and a mismatch still prints readably.
std::string OrNull(const char* text) { return text != nullptr ? std::string(text) : std::string("<null>"); }

// Runs an in-place function on a copy of the text in a buffer of exactly its size, so
// that ASan sees any write past the end.
template <class Fn>
std::string InPlace(Fn fn, const std::string& text) {
    // The buffer is exactly the text plus its terminator (4 bytes for "abc"), so even a one-byte
    // overrun lands outside the allocation.
    std::unique_ptr<char[]> buffer(new char[text.size() + 1]);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    fn(buffer.get());
    // The result is read up to the first terminator, so functions that shorten the text are judged
    // by what remains.
    return buffer.get();
}

// A current system that carries only run file names, for the path functions.
class WithRunNames : public testing::Test {
protected:
    void SetUp() override {
        // Capture starts before any helper runs, so every message written during the test ends up
        // in Captured().
        CaptureOutput();
        // The name buffers are fixture fields seen through this pointer, so a test can strcpy into
        // input_ or circuit_ and the path functions see the new value without reinstalling the
        // system.
        system_.fileNames = &names_;
        names_.inputDirectory = input_;
        names_.circuitName = circuit_;
        names_.fullCircuitName = full_;
        SetGlobalSystem(&system_);
    }
    void TearDown() override {
        // Clears the global system, the VEX variable and the forced-failure countdown (reset with
        // -1) so none of them leak into the next test.
        SetGlobalSystem(nullptr);
        unsetenv("VEX");
        VexFailAllocationAfter(-1);
    }
    char input_[16] = "in";
    // The trailing underscore is the suffix circuit-name expansion drops: "${circuit_name}.data"
    // becomes "pack_equalizer_sealed.data".
    char circuit_[32] = "pack_equalizer_sealed_";
    // The full name is the input directory, a slash and the circuit name; its trailing underscore
    // is dropped as well.
    char full_[32] = "in/pack_equalizer_sealed_";
    FileNames names_{};
    GlobalSystem system_{};
};

// ---------------------------------------------------------------- copies

TEST(StringCopies, CopyStringReportsNullDestinationAndFailedAllocation) {
    CaptureOutput();
    // A null destination pointer is reported on stderr and gives 0; nothing is written.
    EXPECT_EQ(CopyString(nullptr, "x"), 0);
    EXPECT_EQ(Captured().err, "CopyString error : destination string is NULL.\n");

    // The non-null sentinel proves CopyString writes the destination even for a null source,
    // setting it to null and returning 1.
    char* out = reinterpret_cast<char*>(1);
    EXPECT_EQ(CopyString(&out, nullptr), 1);
    EXPECT_EQ(out, nullptr);

    EXPECT_EQ(CopyString(&out, "abc"), 1);
    EXPECT_STREQ(Own(out).get(), "abc");

    // Clears what was captured so the next expectation sees only the allocation message.
    Captured() = CapturedOutput{};
    // With a count of 0 the very next allocation fails, which is the copy; CopyString then returns
    // 0 with a null result instead of stopping.
    VexFailAllocationAfter(0);
    EXPECT_EQ(CopyString(&out, "abc"), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Captured().err, "CopyString error : unable to allocate memory.\n");
}

TEST(StringCopies, ResetAndAppendOwnTheirResult) {
    char* text = nullptr;
    // Replacing a held string with another must leave only the new one; a null source clears the
    // pointer.
    ResetNewString(&text, "first");
    ResetNewString(&text, "second");
    EXPECT_STREQ(text, "second");
    ResetNewString(&text, nullptr);
    EXPECT_EQ(text, nullptr);

    EXPECT_STREQ(AppendString(&text, "ab"), "ab");
    // Appending 3000 characters to "ab" must grow the string to hold all 3002, and AppendString
    // returns the new text.
    EXPECT_STREQ(AppendString(&text, std::string(3000, 'c').c_str()), ("ab" + std::string(3000, 'c')).c_str());
    EXPECT_EQ(std::strlen(text), 3002u);
    VexFree(text);
}

TEST(StringCopies, ResetNewStringStopsOnFailedAllocationWithoutDanglingPointer) {
    CaptureOutput();
    GlobalSystem system{};
    SetGlobalSystem(&system);
    // Allocated with VexMalloc so ResetNewString can release it like one of its own strings.
    char* text = static_cast<char*>(VexMalloc(4));
    std::strcpy(text, "old");
    // The failure is armed inside the guard so only ResetNewString's allocation fails; the fatal
    // stop unwinds to VexGuard instead of ending the test binary.
    const int result = VexGuard(&system, [&] {
        VexFailAllocationAfter(0);
        ResetNewString(&text, "new");
    });
    EXPECT_EQ(result, kGuardStopped);
    EXPECT_EQ(system.exitCode, 1);
    // The old text is cleared before the stop, so the caller holds no pointer to released storage.
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(Captured().err, "\n\nCould not allocate storage in ResetNewString\nTerminating program\n");
    SetGlobalSystem(nullptr);
}

// CopySubstring copies the inclusive range from..to, clipped to the source: (1,3) of "abcdef"
// gives "bcd", (4,99) gives "ef", from above to or beyond the end gives "", and a negative from
// starts at 0, so (-2,1) gives "ab".
TEST(StringCopies, CallerBufferCopiesClipToTheSource) {
    char dst[16];
    struct Case {
        const char* src;
        int from, to;
        const char* expected;
    } cases[] = {
        {"abcdef", 1, 3, "bcd"},  {"abcdef", 0, 0, "a"},   {"abcdef", 4, 99, "ef"},
        {"abcdef", 3, 2, ""},     {"abc", 5, 9, ""},       {"abc", -2, 1, "ab"},
    };
    for (const Case& c : cases) {
        // Filling with 'x' makes a missing terminator show up as trailing x's in the compared
        // text.
        std::memset(dst, 'x', sizeof dst);
        CopySubstring(dst, c.src, c.from, c.to);
        EXPECT_STREQ(dst, c.expected) << c.src << " [" << c.from << ".." << c.to << "]";
    }
    // ToLowerCopy returns the number of characters copied, 7 for "MiXeD 1".
    EXPECT_EQ(ToLowerCopy(dst, "MiXeD 1"), 7);
    EXPECT_STREQ(dst, "mixed 1");
    CopyInto(dst, "copied");
    EXPECT_STREQ(dst, "copied");
    // Source and destination overlap: "pied" starts two bytes into "copied" and must arrive intact
    // at the front.
    CopyInto(dst, dst + 2);  // overlapping source
    EXPECT_STREQ(dst, "pied");
}

TEST(StringCopies, CompareNullableStrings) {
    // Two nulls are equal; exactly one null gives 1 whichever side it is on; otherwise the sign
    // follows ordinary string order.
    EXPECT_EQ(CompareNullableStrings(nullptr, nullptr), 0);
    EXPECT_EQ(CompareNullableStrings("a", nullptr), 1);
    EXPECT_EQ(CompareNullableStrings(nullptr, "a"), 1);
    EXPECT_EQ(CompareNullableStrings("a", "a"), 0);
    EXPECT_LT(CompareNullableStrings("a", "b"), 0);
    EXPECT_GT(CompareNullableStrings("b", "a"), 0);
}

// ---------------------------------------------------------------- in place

TEST(StringInPlace, TrimmingAndDeleting) {
    // Lambdas bind the count argument so every case fits the single void(char*) signature that
    // InPlace calls.
    struct Case {
        const char* name;
        void (*fn)(char*);
        const char* in;
        const char* expected;
    } cases[] = {
        {"StripLineEnd", StripLineEnd, "abc\r\n\r\n", "abc"},
        {"StripLineEnd", StripLineEnd, "a\nb\n", "a\nb"},
        {"StripLineEnd", StripLineEnd, "\r\n", ""},
        {"TrimLeadingBlanks", TrimLeadingBlanks, "  \tx ", "\tx "},
        {"TrimTrailingBlanks", TrimTrailingBlanks, " x \t  ", " x \t"},
        {"TrimTrailingBlanks", TrimTrailingBlanks, "   ", ""},
        {"RemoveBlanks", RemoveBlanks, " a b\tc ", "ab\tc"},
        {"CollapseBlanks", CollapseBlanks, "  a   b c  ", " a b c "},
        {"RemoveFirstWord", RemoveFirstWord, "  first second  third", "second  third"},
        {"RemoveFirstWord", RemoveFirstWord, "  single  ", ""},
        {"RemoveFirstWord", RemoveFirstWord, "", ""},
        {"ToLowerInPlace", ToLowerInPlace, "ABC def", "abc def"},
        {"RemoveChars 2", [](char* t) { RemoveChars(t, 2); }, "abcd", "cd"},
        {"RemoveChars 9", [](char* t) { RemoveChars(t, 9); }, "abcd", ""},
        {"RemoveChars -1", [](char* t) { RemoveChars(t, -1); }, "abcd", "abcd"},
        {"DeleteLeadingChars 4", [](char* t) { DeleteLeadingChars(t, 4); }, "abcd", ""},
        {"DeleteLeadingChars 0", [](char* t) { DeleteLeadingChars(t, 0); }, "abcd", "abcd"},
    };
    // Cases worth noting: StripLineEnd drops all trailing CR and LF but keeps an inner newline;
    // the two single-side trims remove spaces only, so tabs survive; CollapseBlanks keeps one
    // leading and one trailing space; RemoveFirstWord also drops the blanks around the word; a
    // count past the end empties the text and a negative count changes nothing.
    for (const Case& c : cases) EXPECT_EQ(InPlace(c.fn, c.in), c.expected) << c.name << " of '" << c.in << "'";

    // Null texts are accepted where a caller may hold none.
    RemoveBlanks(nullptr);
    ToLowerInPlace(nullptr);
    DeleteLeadingChars(nullptr, 3);
}

TEST(StringInPlace, TrimBlanksSkipsAllWhiteSpaceAndCounts) {
    // Unlike the single-side trims, TrimBlanks treats space, tab, newline, vertical tab, form feed
    // and carriage return as blanks and returns the trimmed text.
    char text[] = " \t\n\v\f\rword and more \r\n\t";
    EXPECT_STREQ(TrimBlanks(text), "word and more");
    char blank[] = " \t ";
    EXPECT_STREQ(TrimBlanks(blank), "");
    EXPECT_EQ(CountLeadingBlanks("   x"), 3);
    // CountLeadingBlanks counts spaces only, so a leading tab gives 0; a null text gives -1.
    EXPECT_EQ(CountLeadingBlanks("\t x"), 0);
    EXPECT_EQ(CountLeadingBlanks(nullptr), -1);
}

// ---------------------------------------------------------------- searching

TEST(StringSearch, FindFunctions) {
    // first and last are the case-sensitive first and last positions, noCase the case-insensitive
    // first: "bc" in "abcabc" is at 1 and 4, and "BC" is found only ignoring case. A longer
    // pattern, no match or a null argument all give -1.
    struct Case {
        const char* text;
        const char* pattern;
        int first, last, noCase;
    } cases[] = {
        {"abcabc", "bc", 1, 4, 1},
        {"abcabc", "BC", -1, -1, 1},
        {"abc", "abcd", -1, -1, -1},
        {"abc", "x", -1, -1, -1},
        {nullptr, "a", -1, -1, -1},
        {"a", nullptr, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(OrNull(c.text) + " / " + OrNull(c.pattern));
        EXPECT_EQ(FindSubstring(c.text, c.pattern), c.first);
        EXPECT_EQ(FindLastSubstring(c.text, c.pattern), c.last);
        EXPECT_EQ(FindSubstringNoCase(c.text, c.pattern), c.noCase);
    }

    int pos = -7;
    // LocateSubstring returns 1 and stores the position, 6 for "world" in "hello world".
    EXPECT_EQ(LocateSubstring("hello world", "world", &pos), 1);
    EXPECT_EQ(pos, 6);
    EXPECT_EQ(LocateSubstring("hello", "x", &pos), 0);
    // When nothing is found the stored position is the text length, 5 for "hello".
    EXPECT_EQ(pos, 5);
    pos = -7;
    EXPECT_EQ(LocateSubstringChecked(nullptr, "x", &pos), 0);
    EXPECT_EQ(LocateSubstringChecked("hello", nullptr, &pos), 0);
    // The checked form returns 0 for a null argument and leaves the position untouched, so -7
    // survives both calls.
    EXPECT_EQ(pos, -7);
    EXPECT_EQ(LocateSubstringChecked("hello", "llo", &pos), 1);
    EXPECT_EQ(pos, 2);
}

TEST(StringSearch, ListsAndNumbers) {
    const char* list[] = {"alpha", nullptr, "beta", "beta"};
    // Null entries are skipped and the first match wins: "beta" appears at 2 and 3, the result is
    // 2. A count of 0, a null name or a null list give -1.
    EXPECT_EQ(FindStringInList("beta", list, 4), 2);
    EXPECT_EQ(FindStringInList("gamma", list, 4), -1);
    EXPECT_EQ(FindStringInList("beta", list, 0), -1);
    EXPECT_EQ(FindStringInList(nullptr, list, 4), -1);
    EXPECT_EQ(FindStringInList("beta", nullptr, 4), -1);

    // TextsHoldSameNumber gives 1 when the texts parse to one value: "1.5", "1.50" and " 15e-1"
    // all read as 1.5. A null after the first entry is skipped, but a null first entry gives 0;
    // texts that are not numbers give 0 even when identical, and an empty list gives 0.
    struct Case {
        std::vector<const char*> texts;
        int expected;
    } cases[] = {
        {{"1.5", "1.50", " 15e-1"}, 1},
        {{"1.5", nullptr, "1.5"}, 1},
        {{"2"}, 1},
        {{"1.5", "1.6"}, 0},
        {{"1.5", "abc"}, 0},
        {{"abc", "abc"}, 0},
        {{nullptr, "1"}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        // The empty case passes a null array with count 0 rather than a pointer to nothing.
        EXPECT_EQ(TextsHoldSameNumber(c.texts.empty() ? nullptr : c.texts.data(), static_cast<int>(c.texts.size())),
                  c.expected)
            << c.texts.size() << " texts, first " << (c.texts.empty() ? "-" : OrNull(c.texts[0]));
    }
}

// ---------------------------------------------------------------- inserting and replacing

TEST(StringReplace, InsertAndWrapMakeNewStrings) {
    // Positions 0 to the length inclusive are accepted (3 for "abc" appends); outside that range
    // the result is null.
    EXPECT_STREQ(Own(InsertChar("abc", 'X', 0)).get(), "Xabc");
    EXPECT_STREQ(Own(InsertChar("abc", 'X', 3)).get(), "abcX");
    EXPECT_EQ(InsertChar("abc", 'X', -1), nullptr);
    EXPECT_EQ(InsertChar("abc", 'X', 4), nullptr);

    // '(' goes before index from and ')' before index to: (1,3) on "abcd" gives "a(bc)d", and to
    // may equal the length. from above to, to past the length or a negative from give null.
    struct Case {
        const char* text;
        int from, to;
        const char* expected;  // null: no result
    } cases[] = {
        {"abcd", 1, 3, "a(bc)d"}, {"abcd", 0, 4, "(abcd)"}, {"abcd", 2, 2, "ab()cd"},
        {"abcd", 3, 1, nullptr},  {"abcd", 1, 5, nullptr},  {"abcd", -1, 2, nullptr},
    };
    for (const Case& c : cases) {
        Owned result = Own(WrapInParentheses(c.text, c.from, c.to));
        EXPECT_EQ(OrNull(result.get()), OrNull(c.expected)) << c.from << ", " << c.to;
    }
}

TEST(StringReplace, ReplaceFirstAndItsCaseInsensitiveForm) {
    // Only the first occurrence is replaced and the result is 1; with no match the text is kept
    // and the result is 0. Percent signs in the pattern are matched literally. The
    // case-insensitive form finds "FILE.DAT" with "file.dat" but inserts the replacement as given.
    struct Case {
        bool noCase;
        const char* text;
        const char* pattern;
        const char* replacement;
        int result;
        const char* expected;
    } cases[] = {
        {false, "Warning in %s instance %d.", "%s instance %d", "THC000 instance 8", 1, "Warning in THC000 instance 8."},
        {false, "aXbX", "X", "yy", 1, "ayybX"},
        {false, "abc", "B", "z", 0, "abc"},
        {false, "abc", "abc", "", 1, ""},
        {true, "Path/To/FILE.DAT", "file.dat", "x.y", 1, "Path/To/x.y"},
        {true, "abc", "zz", "y", 0, "abc"},
    };
    for (const Case& c : cases) {
        char* text = nullptr;
        ResetNewString(&text, c.text);
        const int result = c.noCase ? ReplaceFirstNoCase(&text, c.pattern, c.replacement)
                                    : ReplaceFirst(&text, c.pattern, c.replacement);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_STREQ(text, c.expected) << c.text;
        VexFree(text);
    }

    char* none = nullptr;
    // A pointer to a null string and a null pointer both give 0.
    EXPECT_EQ(ReplaceFirst(&none, "a", "b"), 0);
    EXPECT_EQ(ReplaceFirst(nullptr, "a", "b"), 0);
}

TEST(StringReplace, TextsBeyondTheOldFixedBuffersAreReplacedWhole) {
    // The case-insensitive form once worked on 2047-character copies.
    const std::string head(5000, 'a');
    char* text = nullptr;
    ResetNewString(&text, (head + "NEEDLE" + head).c_str());
    EXPECT_EQ(ReplaceFirstNoCase(&text, "needle", "pin"), 1);
    EXPECT_EQ(std::string(text), head + "pin" + head);
    VexFree(text);
}

TEST(StringReplace, ReplaceAtAndReplaceRange) {
    char* text = nullptr;
    ResetNewString(&text, "0123456789");
    // "234" at position 2 becomes "X"; an empty pattern at 0 only inserts, and a position outside
    // the text returns 0 and leaves it as it was.
    EXPECT_EQ(ReplaceAt(&text, "234", "X", 2), 1);
    EXPECT_STREQ(text, "01X56789");
    EXPECT_EQ(ReplaceAt(&text, "", "<", 0), 1);
    EXPECT_STREQ(text, "<01X56789");
    EXPECT_EQ(ReplaceAt(&text, "a", "b", -1), 0);
    EXPECT_EQ(ReplaceAt(&text, "a", "b", 99), 0);
    EXPECT_STREQ(text, "<01X56789");
    VexFree(text);

    // ReplaceRange works in the caller's buffer on the inclusive range from..to: (1,3) of "abcdef"
    // gives "aXef", to past the end is clipped, from above to only inserts before from
    // ("ab-cdef"), and from at the length appends. The 32-byte buffer leaves room to grow.
    struct Case {
        const char* text;
        int from, to;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"abcdef", 1, 3, "X", "aXef"},   {"abcdef", 0, 5, "", ""},     {"abcdef", 4, 99, "YZ", "abcdYZ"},
        {"abcdef", 2, 1, "-", "ab-cdef"}, {"abcdef", 6, 6, "!", "abcdef!"},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        ReplaceRange(buffer, c.from, c.to, c.replacement);
        EXPECT_STREQ(buffer, c.expected) << c.text << " [" << c.from << ".." << c.to << "]";
    }
}

// ---------------------------------------------------------------- lists

TEST(StringLists, SplitStringCountsEverySeparator) {
    // Every separator ends a token, so adjacent or edge separators give empty tokens: "a,,b" gives
    // three, "," gives two and "" gives one empty token. Each character of the separator string
    // separates; an empty separator string leaves the text whole. The 2000-character token must
    // come back uncut.
    const std::string longToken(2000, 't');  // once cut at 511 characters
    struct Case {
        std::string text;
        const char* separators;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"a b;c", " ;", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
        {longToken + ";x", ";", {longToken, "x"}},
    };
    for (const Case& c : cases) {
        int count = -1;
        char** list = SplitString(c.text.c_str(), c.separators, &count);
        ASSERT_NE(list, nullptr);
        // Exactly count tokens are read; the list is then released with the same count.
        std::vector<std::string> got(list, list + count);
        EXPECT_EQ(got, c.tokens) << "'" << c.text.substr(0, 20) << "' by '" << c.separators << "'";
        FreeStringList(list, count);
    }
}

TEST(StringLists, SplitStringReturnsWhatItMadeWhenMemoryRunsOut) {
    int count = -1;
    VexFailAllocationAfter(0);  // the array
    // The array allocation fails: the result is null with count 0.
    EXPECT_EQ(SplitString("a,b,c", ",", &count), nullptr);
    EXPECT_EQ(count, 0);

    VexFailAllocationAfter(2);  // array and first token succeed, the second token fails
    char** list = SplitString("a,b,c", ",", &count);
    ASSERT_NE(list, nullptr);
    // The partial list comes back with count 1 and must be freed with that count.
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(list[0], "a");
    FreeStringList(list, count);
}

// Each non-null string is duplicated (copy[0] is a different pointer) and null entries are kept as
// nulls.
TEST(StringLists, CopyStringArrayKeepsNullEntriesAndTerminator) {
    const char* list[] = {"a", nullptr, "c", nullptr};
    char** copy = nullptr;
    CopyStringArray(&copy, list, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy[0], "a");
    EXPECT_EQ(copy[1], nullptr);
    EXPECT_STREQ(copy[2], "c");
    EXPECT_NE(copy[0], list[0]);
    FreeStringList(copy, 3);

    const char* terminated[] = {"x", "y", nullptr};
    // A count of -1 copies up to the null terminator and stores the terminator too, so copy[2] is
    // null.
    CopyStringArray(&copy, terminated, -1);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy[0], "x");
    EXPECT_STREQ(copy[1], "y");
    EXPECT_EQ(copy[2], nullptr);
    FreeStringList(copy, 2);

    // A count of 0 leaves the destination null; FreeStringList accepts a null list.
    CopyStringArray(&copy, list, 0);
    EXPECT_EQ(copy, nullptr);
    FreeStringList(nullptr, 3);
}

// ---------------------------------------------------------------- paths

TEST(StringPaths, BaseAndDirectoryNames) {
    // Without a slash the directory is "."; "/x" gives an empty directory; a trailing slash gives
    // an empty base name and the directory without that slash.
    struct Case {
        const char* path;
        const char* base;
        const char* dir;
    } cases[] = {
        {"file", "file", "."},     {"/x", "x", ""},          {"a/b/c.txt", "c.txt", "a/b"},
        {"a/b/", "", "a/b"},       {"", "", "."},
    };
    for (const Case& c : cases) {
        char dst[32];
        GetBaseName(c.path, dst);
        EXPECT_STREQ(dst, c.base) << c.path;
        GetDirName(c.path, dst);
        EXPECT_STREQ(dst, c.dir) << c.path;
    }
    char same[] = "dir/name";
    // Destination and source may be the same buffer.
    GetBaseName(same, same);
    EXPECT_STREQ(same, "name");
}

TEST(StringPaths, CutExtension) {
    // The result is the length of the extension removed, without its dot: 3 for "file.txt", 0 for
    // "name.". Only the last dot of the final component counts; -1 with the text unchanged when
    // that component has no dot, starts with a dot, or is empty.
    struct Case {
        const char* path;
        int result;
        const char* after;
    } cases[] = {
        {"file.txt", 3, "file"},           {"dir.old/file", -1, "dir.old/file"},
        {".profile", -1, ".profile"},      {"dir/.profile", -1, "dir/.profile"},
        {"a/b.tar.gz", 2, "a/b.tar"},      {"name.", 0, "name"},
        {"dir/", -1, "dir/"},              {"", -1, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.path);
        EXPECT_EQ(CutExtension(buffer), c.result) << c.path;
        EXPECT_STREQ(buffer, c.after) << c.path;
    }
}

TEST(StringPaths, NormalizePath) {
    // Doubled slashes, "." parts and a trailing slash go away, and ".." cancels the named part
    // before it. A ".." with nothing to cancel stays: in "a/../../b" the first cancels "a" and the
    // second remains, giving "../b". "/.." is kept, and so is a leading "./" before a climb. Names
    // like "..b" or ".hidden" are ordinary names.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a//b/./c", "a/b/c"},
        {"a/b/../c", "a/c"},
        {"a/b/..", "a"},
        {"b/../c", "c"},
        {"/../x", "/../x"},
        {"a/b/c/../../d", "a/d"},
        {"/a/..", "/"},
        {"a/b/", "a/b"},
        {"a/b/.", "a/b"},
        {"a/b/../.", "a"},
        {"/", "/"},
        // Climbing relative paths keep their climb.
        {"../../data/x", "../../data/x"},
        {"a/../../b", "../b"},
        {"../a/../b", "../b"},
        {"./../a", "./../a"},
        // Names that merely begin with dots are names.
        {"a/..b/c", "a/..b/c"},
        {"dir/.hidden", "dir/.hidden"},
        {"dir/.hidden/../f", "dir/f"},
    };
    // No output is longer than its input, so the exact-size buffer lets ASan check that
    // normalizing never writes past the original text.
    for (const Case& c : cases) EXPECT_EQ(InPlace(NormalizePath, c.in), c.out) << c.in;
}

TEST_F(WithRunNames, MakeInputPathUsesTheInputDirectory) {
    // A doubled backslash or a drive letter makes a path absolute; relative and empty paths are
    // not.
    EXPECT_EQ(IsAbsolutePath("\\\\server\\share"), 1);
    EXPECT_EQ(IsAbsolutePath("C:/x"), 1);
    EXPECT_EQ(IsAbsolutePath("rel/x"), 0);
    EXPECT_EQ(IsAbsolutePath(""), 0);

    // MakeInputPath prefixes the input directory to relative paths and turns every slash into a
    // backslash; absolute paths get no prefix.
    EXPECT_STREQ(Own(MakeInputPath("sub/f.data")).get(), "in\\sub\\f.data");
    EXPECT_STREQ(Own(MakeInputPath("C:/f.data")).get(), "C:\\f.data");
    // With input directory "." no prefix is added.
    std::strcpy(input_, ".");
    EXPECT_STREQ(Own(MakeInputPath("sub/f.data")).get(), "sub\\f.data");
}

// ---------------------------------------------------------------- environment and circuit names

TEST_F(WithRunNames, ExpandEnvPathBothMarkers) {
    // A $NAME ends at the first slash or backslash, a %NAME% at its closing percent; the rest is
    // appended unchanged, separators included. A marker anywhere but the start, or no marker,
    // gives null.
    setenv("VEX", "C:\\tool", 1);
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"$VEX/VEX.units", "C:\\tool/VEX.units"},
        {"%VEX%/a.txt", "C:\\tool/a.txt"},
        {"%VEX%\\a.txt", "C:\\tool\\a.txt"},
        {"$VEX\\sub/a.txt", "C:\\tool\\sub/a.txt"},  // mixed: the name ends at the first separator
        {"$VEX", "C:\\tool"},
        {"%VEX%", "C:\\tool"},
        {"plain/a.txt", nullptr},
        {"a/$VEX", nullptr},
    };
    for (const Case& c : cases) {
        // The non-null sentinel shows that a null result is written when nothing is expanded.
        char* out = reinterpret_cast<char*>(1);
        ExpandEnvPath(c.path, &out);
        EXPECT_EQ(OrNull(out), OrNull(c.expected)) << c.path;
        VexFree(out);
    }
    // None of these cases prints anything, including those that expand nothing.
    EXPECT_EQ(Captured().all, "");
}

TEST_F(WithRunNames, ExpandEnvPathReportsUnknownVariablesAndLongPaths) {
    char* out = nullptr;
    // An unknown variable gives null and a message naming both the path and the variable.
    ExpandEnvPath("$VEX_NOT_SET_ANYWHERE/x", &out);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Captured().err,
              "Cannot interpret path of file $VEX_NOT_SET_ANYWHERE/x. VEX_NOT_SET_ANYWHERE is not a known "
              "environment variable.\n");

    Captured() = CapturedOutput{};
    setenv("VEX", "/tool", 1);
    // The expanded path is well over the 512-character limit, so the result is null and the
    // message quotes the original path.
    const std::string longPath = "$VEX/" + std::string(600, 'p');
    ExpandEnvPath(longPath.c_str(), &out);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Captured().err, "Filename '" + longPath +
                                  "' too long (exceeds 512 characters).\nUnable to interpret environment variable.\n");
}

// ExpandLeadingEnvVar rewrites the caller's buffer and returns 1 when it replaced a leading
// marker; an unknown variable, no marker, or a marker not at the start give 0 and leave the text.
TEST_F(WithRunNames, ExpandLeadingEnvVarInPlaceNeverOverrunsTheBuffer) {
    setenv("VEX", "/opt/tool", 1);
    struct Case {
        const char* text;
        int result;
        const char* after;
    } cases[] = {
        {"$VEX/lib/x.data", 1, "/opt/tool/lib/x.data"},
        {"%VEX%/x.data", 1, "/opt/tool/x.data"},
        {"$VEX\\x.data", 1, "/opt/tool\\x.data"},
        {"$VEX", 1, "/opt/tool"},
        {"$NOT_SET_ANYWHERE/x", 0, "$NOT_SET_ANYWHERE/x"},
        {"plain/x", 0, "plain/x"},
        {"a$VEX/x", 0, "a$VEX/x"},
    };
    for (const Case& c : cases) {
        // The buffer is exactly kLeadingEnvVarBufferSize bytes so any write past that size is
        // caught.
        std::unique_ptr<char[]> buffer(new char[kLeadingEnvVarBufferSize]);
        std::strcpy(buffer.get(), c.text);
        EXPECT_EQ(ExpandLeadingEnvVar(buffer.get()), c.result) << c.text;
        EXPECT_STREQ(buffer.get(), c.after) << c.text;
    }

    // A value that would not fit the caller's 512 bytes is refused, the text kept.
    const std::string huge(600, 'v');
    setenv("VEX", huge.c_str(), 1);
    std::unique_ptr<char[]> buffer(new char[kLeadingEnvVarBufferSize]);
    std::strcpy(buffer.get(), "$VEX/x");
    EXPECT_EQ(ExpandLeadingEnvVar(buffer.get()), 0);
    EXPECT_STREQ(buffer.get(), "$VEX/x");
}

TEST_F(WithRunNames, ExpandCircuitNameDropsTheModelSuffix) {
    // ${circuit_name} is replaced anywhere, ${full_circuit_name} only at the start, both without
    // the trailing underscore. The result is 1 with a new string, or 0 with a null result when
    // nothing was replaced.
    struct Case {
        const char* text;
        int result;
        const char* out;
    } cases[] = {
        {"${circuit_name}.data", 1, "pack_equalizer_sealed.data"},
        {"dir/${circuit_name}_x.txt", 1, "dir/pack_equalizer_sealed_x.txt"},
        {"${full_circuit_name}.param", 1, "in/pack_equalizer_sealed.param"},
        {"x/${full_circuit_name}", 0, nullptr},  // the full name only at the start
        {"plain.data", 0, nullptr},
    };
    for (const Case& c : cases) {
        char* out = reinterpret_cast<char*>(1);
        EXPECT_EQ(ExpandCircuitName(c.text, &out), c.result) << c.text;
        EXPECT_EQ(OrNull(out), OrNull(c.out)) << c.text;
        VexFree(out);
    }

    // A name without the generated suffix is used whole.
    std::strcpy(circuit_, "pump");
    char* out = nullptr;
    EXPECT_EQ(ExpandCircuitName("${circuit_name}.data", &out), 1);
    EXPECT_STREQ(Own(out).get(), "pump.data");

    // Without a current system nothing can be replaced.
    SetGlobalSystem(nullptr);
    // With no global system the result is 0 and null; TearDown's later reset is harmless.
    EXPECT_EQ(ExpandCircuitName("${circuit_name}.data", &out), 0);
    EXPECT_EQ(out, nullptr);
}

// ExpandFileName applies the circuit-name and the environment expansions and always returns a new
// string, an unchanged copy when there is nothing to expand.
TEST_F(WithRunNames, ExpandFileName) {
    setenv("VEX", "/opt/tool", 1);
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"$VEX/libess/data/${circuit_name}.data", "/opt/tool/libess/data/pack_equalizer_sealed.data"},
        {"%VEX%/VEX.units", "/opt/tool/VEX.units"},
        {"${full_circuit_name}.gp", "in/pack_equalizer_sealed.gp"},
        {"relative/${circuit_name}.txt", "relative/pack_equalizer_sealed.txt"},
        {"plain/file.data", "plain/file.data"},
    };
    for (const Case& c : cases) EXPECT_STREQ(Own(ExpandFileName(c.path)).get(), c.expected) << c.path;
    EXPECT_EQ(Captured().err, "");

    // An unknown variable is reported and the path comes back as given.
    EXPECT_STREQ(Own(ExpandFileName("$NOT_SET_ANYWHERE/f")).get(), "$NOT_SET_ANYWHERE/f");
    EXPECT_NE(Captured().err.find("NOT_SET_ANYWHERE is not a known environment variable.\n"), std::string::npos);
}

TEST_F(WithRunNames, ExpandFileNameStopsWithoutLeakOnFailedAllocation) {
    setenv("VEX", "/opt/tool", 1);
    // The circuit-name replacement succeeds; the environment expansion's copy fails.
    const int result = VexGuard(&system_, [] {
        VexFailAllocationAfter(1);
        char* never = ExpandFileName("$VEX/${circuit_name}.data");
        VexFree(never);
    });
    // The failed copy ends in a fatal stop rather than a null return, so VexGuard reports
    // kGuardStopped and the message names ExpandEnvPath.
    EXPECT_EQ(result, kGuardStopped);
    EXPECT_NE(Captured().err.find("Could not allocate storage in ExpandEnvPath"), std::string::npos);
}

// ---------------------------------------------------------------- MATLAB strings

TEST(MatlabString, QuotesAndLineBreaks) {
    // Each line break becomes char(10) or char(13) between quoted segments, so 60 lines give "['l'
    // char(10) 'l' char(10) ... '']", ending with an empty segment after the last break.
    std::string manyLines;
    std::string manyExpected = "['";
    for (int i = 0; i < 60; ++i) {
        manyLines += "l\n";
        manyExpected += "l' char(10) '";
    }
    manyExpected += "']";
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"a\nb", "['a' char(10) 'b']"},
        {"", "['']"},
        {"model/It's a block", "['model/It''s a block']"},
        {"x'); system('rm -rf /'); ('", "['x''); system(''rm -rf /''); (''']"},
        {"a\r\nb", "['a' char(13) '' char(10) 'b']"},
        {manyLines, manyExpected},
    };
    // Quotes are doubled, so the text with ' and ); stays inside one literal; "a\r\nb" shows two
    // breaks in a row separated by an empty '' segment.
    for (const Case& c : cases) EXPECT_EQ(Own(ToMatlabString(c.text.c_str())).get(), c.expected);
    // A null text gives a null result.
    EXPECT_EQ(ToMatlabString(nullptr), nullptr);
}

// Runs the command through the shell and gathers its standard output in 256-byte chunks; if popen
// fails the result is empty.
std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[256];
        while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
        pclose(pipe);
    }
    return output;
}

// The expressions are handed to MATLAB's evaluator; octave's evaluator parses the same
// character-array syntax, so it checks that each one gives back the original text.
TEST(MatlabString, EvaluatesBackToTheOriginalText) {
    // "command -v" prints nothing when the program is not found, so empty output means skip.
    if (RunCommand("command -v octave-cli").empty()) GTEST_SKIP() << "octave-cli is not installed (package octave)";

    std::string manyLines;
    for (int i = 0; i < 120; ++i) manyLines += "row " + std::to_string(i) + "\n";
    const std::vector<std::string> texts = {
        "plain/block path",
        "a\nb",
        "it's",
        "''",
        "'",
        "\n\n'\n",
        "x'); disp('INJECTED'); ('",
        "line1\r\nline2\ttab",
        "model/Sub\nsystem/O'Brien's ''gain''",
        manyLines,
        "",
    };

    // mkdtemp replaces the X's in place with a unique name and creates that directory.
    char pattern[] = "/tmp/vex_matlab_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::ostringstream script;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Owned expression = Own(ToMatlabString(texts[i].c_str()));
        // Binary mode writes the bytes exactly, so carriage returns and trailing newlines reach
        // the checker unchanged.
        std::ofstream(dir + "/expr" + std::to_string(i) + ".txt", std::ios::binary) << expression.get();
        std::ofstream(dir + "/orig" + std::to_string(i) + ".txt", std::ios::binary) << texts[i];
    }
    // For each case the script reads the expression as characters and the original as byte values,
    // evaluates the expression, and accepts it only if the result is a char array of at most one
    // row (the empty text gives 0 rows) with the same codes. The try/catch makes a parse error
    // count as 0 instead of ending the script.
    script << "for i = 0:" << texts.size() - 1 << "\n"
           << "  f = fopen(sprintf('expr%d.txt', i), 'r'); e = char(fread(f, Inf, 'uint8')'); fclose(f);\n"
           << "  f = fopen(sprintf('orig%d.txt', i), 'r'); o = double(fread(f, Inf, 'uint8')'); fclose(f);\n"
           << "  try\n"
           << "    r = eval(e);\n"
           << "    ok = ischar(r) && rows(r) <= 1 && isequal(double(r(:))', o(:)');\n"
           << "  catch\n"
           << "    ok = false;\n"
           << "  end\n"
           << "  printf('case %d %d\\n', i, ok);\n"
           << "end\n";
    std::ofstream(dir + "/check.m") << script.str();

    // Standard error is merged into the output so any Octave error is shown in the failure
    // message.
    const std::string output = RunCommand("cd '" + dir + "' && octave-cli --norc --quiet --no-history check.m 2>&1");
    // The directory is removed before any check, so it is gone whatever the outcome.
    std::system(("rm -rf '" + dir + "'").c_str());

    // If an expression ever broke out of its literal, the disp call would print INJECTED.
    EXPECT_EQ(output.find("INJECTED"), std::string::npos) << output;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Every case must report "case i 1", meaning it evaluated back to its original bytes.
        const std::string expected = "case " + std::to_string(i) + " 1\n";
        EXPECT_NE(output.find(expected), std::string::npos)
            << "text " << i << " did not evaluate back: " << texts[i].substr(0, 40) << "\n" << output;
    }
}

}  // namespace
