/*
 * Checks the helpers behind global-parameter file entries: conversion between UTF-8 and Latin-1,
 * the hidden-or-scoped test, and entry construction with type-dependent getters and setters. It
 * also covers entry lists and small parsing, path and file helpers. Strings handed out are
 * allocated and released with VexFree, FreeGPString or FreeGPStringList. Getters require their
 * output pointer to be null on entry. Conversions take a char** and leave the converted text in
 * *text.
 */
#include "runtime/params/gp_file_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "support/scratch_dir.h"

namespace {

// Copies text into an allocated buffer, converts it through the pointer, and returns the result
// after freeing whatever the conversion left; a null result reads as "<null>".
std::string Converted(int (*convert)(char**), const std::string& text) {
    char* owned = TryNewString(text);
    EXPECT_EQ(convert(&owned), 0);
    std::string out = owned != nullptr ? owned : "<null>";
    VexFree(owned);
    return out;
}

// Lowercase hex, two digits per byte, the same form as Python's bytes.hex(), so outputs compare
// with the reference and failures print readable bytes.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(GPTextConversion, ByteRules) {
    struct Case {
        const char* utf8;
        const char* latin1;
    };
    // Each code point above 0xFF becomes one '?', whatever its length. Malformed bytes are dropped
    // instead, and a lead byte without its continuation drops only itself, keeping the next byte.
    const Case toLatin1[] = {
        {"caf\xC3\xA9", "caf\xE9"},                 // é
        {"\xC2\xB0" "C", "\xB0" "C"},               // °
        {"\xE2\x82\xAC 5", "? 5"},                  // € is one '?'
        {"\xF0\x9F\x98\x80!", "?!"},                // four bytes, one '?'
        {"a\xA9z", "az"},                           // a continuation byte alone is dropped
        {"\xC3" "b", "b"},                          // a lead byte without continuation
        {"\xC2\x85", "\x85"},
    };
    for (const Case& c : toLatin1) EXPECT_EQ(Converted(Utf8ToLatin1, c.utf8), c.latin1) << Hex(c.utf8);
    EXPECT_EQ(Converted(Latin1ToUtf8, "caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(Converted(Latin1ToUtf8, "a\x85z\x9F\x80"), "az");  // 0x80 to 0x9F disappear
    // Bytes from 0xA0 up become two-byte sequences: 0xA0 to C2 A0, 0xFF to C3 BF.
    EXPECT_EQ(Converted(Latin1ToUtf8, "\xA0\xFF"), "\xC2\xA0\xC3\xBF");

    // An empty string converts to empty and a null string is left alone with 0; only a null
    // pointer to the string is an error.
    char* empty = TryNewString("");
    EXPECT_EQ(Utf8ToLatin1(&empty), 0);
    EXPECT_STREQ(empty, "");
    VexFree(empty);
    char* null = nullptr;
    EXPECT_EQ(Latin1ToUtf8(&null), 0);
    EXPECT_EQ(Utf8ToLatin1(nullptr), -1);

    // The copying forms allocate the converted copy into out, and a refusal leaves the earlier
    // copy unchanged.
    char* copy = nullptr;
    EXPECT_EQ(CopyUtf8ToLatin1(&copy, "\xC3\xA9"), 0);
    EXPECT_STREQ(copy, "\xE9");
    EXPECT_EQ(CopyLatin1ToUtf8(&copy, "x"), -1);  // out already holds a string
    EXPECT_STREQ(copy, "\xE9");
    // Frees the string and sets the caller's pointer to null.
    FreeGPString(&copy);
    EXPECT_EQ(copy, nullptr);
}

// Python's codecs as the reference: every Latin-1 byte to UTF-8 (0x80 to 0x9F left out),
// and text with characters of one to four bytes to Latin-1 with '?' for the others.
TEST(GPTextConversion, AgreesWithPythonCodecs) {
    // The test is skipped when the interpreter is missing, since the reference values come from
    // it.
    if (std::system("/usr/bin/python3 -c 'import codecs' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 is not available";
    std::string latin1;
    // Bytes 1 to 255, because byte 0 would end the C string.
    for (int byte = 1; byte < 256; ++byte) latin1 += static_cast<char>(byte);
    const std::string expectedUtf8 = ShellOutput(
        "/usr/bin/python3 -c \"import sys; b = bytes(range(1, 256)); "
        "sys.stdout.write(bytes(x for x in b if not 0x80 <= x <= 0x9f).decode('latin-1').encode('utf-8').hex())\"");
    EXPECT_EQ(Hex(Converted(Latin1ToUtf8, latin1)), expectedUtf8);

    const std::string utf8 = "A\xC2\xA0\xC2\xBF\xC3\x80\xC3\xBF\xC2\x85 \xC4\x80\xE2\x82\xAC\xF0\x9F\x98\x80z\xC3\xA9";
    const std::string expectedLatin1 =
        ShellOutput("/usr/bin/python3 -c \"import sys; sys.stdout.write(bytes.fromhex('" + Hex(utf8) +
                    "').decode('utf-8').encode('latin-1', errors='replace').hex())\"");
    // errors='replace' turns every character above 0xFF into '?', the same as Utf8ToLatin1.
    EXPECT_EQ(Hex(Converted(Utf8ToLatin1, utf8)), expectedLatin1);
}

TEST(GPFileEntry, HiddenOrScoped) {
    struct Case {
        const char* name;
        const char* scope;
        const char* path;
        int expected;
    };
    // Hidden means the name contains zz__HIDDEN anywhere. Scoped means a scope other than absent,
    // empty or "0", or a non-empty data path that differs from the name: "a" for name a is not
    // scoped, "b/a" is.
    const Case cases[] = {
        {"a", nullptr, nullptr, 0},        {"zz__HIDDEN_4", nullptr, nullptr, 1}, {"x_zz__HIDDEN", nullptr, nullptr, 1},
        {"a", "0", nullptr, 0},            {"a", "", "", 0},                      {"a", "2", nullptr, 1},
        {"a", nullptr, "a", 0},            {"a", nullptr, "b/a", 1},              {"a", "0", "a", 0},
    };
    for (const Case& c : cases) {
        GPFileEntry* e = NewGPRealEntry(c.name, nullptr, "1", nullptr, nullptr, nullptr, nullptr, c.scope, c.path);
        EXPECT_EQ(IsHiddenOrScopedGP(e), c.expected) << c.name << " " << (c.scope ? c.scope : "-") << " "
                                                     << (c.path ? c.path : "-");
        // FreeGPFileEntry also nulls the caller's pointer.
        FreeGPFileEntry(&e);
        EXPECT_EQ(e, nullptr);
    }
    // -1 for a null entry, distinct from the 0 of a plain one.
    EXPECT_EQ(IsHiddenOrScopedGP(nullptr), -1);
}

TEST(GPFileEntry, ConstructorsGettersAndSettersFollowTheType) {
    // A null or empty name gives no entry.
    EXPECT_EQ(NewGPRealEntry(nullptr, "t", "1", "m", "0", "2", "1", "0", ""), nullptr);
    EXPECT_EQ(NewGPTextEntry("", "t", "v", "d", nullptr, nullptr), nullptr);

    // The unit is the fourth argument and the data path the last, as the getters below read them.
    GPFileEntry* real = NewGPRealEntry("r", "Title", "2*a", "m", "0", "9", "1", "0", "p/r");
    GPFileEntry* integer = NewGPIntegerEntry("i", "T", "1", "0", "3", "1", nullptr, nullptr);
    GPFileEntry* text = NewGPTextEntry("t", "T", "v", "d", nullptr, nullptr);
    ASSERT_NE(real, nullptr);
    ASSERT_NE(integer, nullptr);
    ASSERT_NE(text, nullptr);
    // evalOrder starts at -1 until SetGPEntryEvalOrder sets it.
    EXPECT_EQ(real->evalOrder, -1);

    char* out = nullptr;
    // Getters return 1 with a fresh copy. They return -1 when out already holds a string, or when
    // the field does not belong to the type: integers have no unit, texts no minimum.
    EXPECT_EQ(GetGPEntryUnit(real, &out), 1);
    EXPECT_STREQ(out, "m");
    EXPECT_EQ(GetGPEntryName(real, &out), -1);  // out holds a string
    FreeGPString(&out);
    EXPECT_EQ(GetGPEntryUnit(integer, &out), -1);
    EXPECT_EQ(GetGPEntryMin(text, &out), -1);
    EXPECT_EQ(GetGPEntryMax(integer, &out), 1);
    EXPECT_STREQ(out, "3");
    FreeGPString(&out);
    EXPECT_EQ(GetGPEntryDataPath(real, &out), 1);
    EXPECT_STREQ(out, "p/r");
    FreeGPString(&out);
    EXPECT_EQ(GetGPEntryScope(text, &out), 1);  // absent: a null copy
    EXPECT_EQ(out, nullptr);

    // Setters follow the same rules: 1 on success, -1 for a null value or a field the type lacks.
    EXPECT_EQ(SetGPEntryValue(text, "w"), 1);
    EXPECT_STREQ(text->value, "w");
    EXPECT_EQ(SetGPEntryUnit(integer, "s"), -1);
    EXPECT_EQ(SetGPEntryMin(real, nullptr), -1);
    EXPECT_EQ(SetGPEntryMin(real, "-1"), 1);
    EXPECT_STREQ(real->minValue, "-1");
    EXPECT_EQ(SetGPEntryMax(text, "5"), -1);
    int value = 0;
    EXPECT_EQ(SetGPEntryEvalOrder(real, 4), 1);
    EXPECT_EQ(GetGPEntryEvalOrder(real, &value), 1);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(GetGPEntryType(integer, &value), 1);
    // 2 is the type number an integer entry reports.
    EXPECT_EQ(value, 2);

    // Enum strings: integer entries only.
    const char* names[] = {"off", "on"};
    // Enums are refused on a real entry and with a null array.
    EXPECT_EQ(SetGPEntryEnums(real, names, 2), -1);
    EXPECT_EQ(SetGPEntryEnums(integer, nullptr, 2), -1);
    EXPECT_EQ(HasGPEntryEnums(integer), 0);
    EXPECT_EQ(SetGPEntryEnums(integer, names, 2), 1);
    EXPECT_EQ(HasGPEntryEnums(integer), 1);
    char** copies = nullptr;
    unsigned count = 0;
    // The strings come back as copies. FreeGPStringList frees them and nulls the pointer.
    EXPECT_EQ(GetGPEntryEnums(integer, &copies, &count), 1);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(copies[1], "on");
    FreeGPStringList(&copies, count);
    EXPECT_EQ(copies, nullptr);

    // A copy replaces everything the target held.
    EXPECT_EQ(CopyGPFileEntry(integer, real), 0);
    EXPECT_EQ(real->type, 2);
    EXPECT_STREQ(real->name, "i");
    EXPECT_EQ(real->unit, nullptr);
    EXPECT_EQ(real->evalOrder, -1);
    ASSERT_EQ(real->enumCount, 2u);
    EXPECT_NE(real->enumStrings, integer->enumStrings);
    // A null array with count 0 clears the enums.
    EXPECT_EQ(SetGPEntryEnums(real, nullptr, 0), 1);
    EXPECT_EQ(HasGPEntryEnums(real), 0);

    FreeGPFileEntry(&real);
    FreeGPFileEntry(&integer);
    FreeGPFileEntry(&text);
}

TEST(GPFileEntry, ListOperations) {
    GPEntryList* list = NewGPEntryList();
    GPEntryList* other = NewGPEntryList();
    GPFileEntry* a = NewGPTextEntry("a", nullptr, "1", nullptr, nullptr, nullptr);
    GPFileEntry* b = NewGPTextEntry("b", nullptr, "2", nullptr, nullptr, nullptr);
    GPFileEntry* a2 = NewGPTextEntry("a", nullptr, "3", nullptr, nullptr, nullptr);
    // -1 for an empty list, and below for a name not found.
    EXPECT_EQ(RemoveGPEntriesByName(list, "a"), -1);  // empty
    EXPECT_EQ(PushGPEntry(list, a), 0);
    EXPECT_EQ(PushGPEntry(list, nullptr), -1);
    EXPECT_EQ(PushGPEntry(other, b), 0);
    EXPECT_EQ(PushGPEntry(other, a2), 0);

    // joined holds the same entry pointers as list and other, in order a, b, a2, so index 3 is
    // past the end.
    GPEntryList joined{};
    EXPECT_EQ(JoinGPEntryLists(&joined, list, other), 0);
    unsigned count = 0;
    EXPECT_EQ(GetGPEntryCount(&joined, &count), 0);
    EXPECT_EQ(count, 3u);
    GPFileEntry* entry = nullptr;
    EXPECT_EQ(GetGPEntry(&joined, 2, &entry), 0);
    EXPECT_EQ(entry, a2);
    EXPECT_EQ(GetGPEntry(&joined, 3, &entry), -1);

    EXPECT_EQ(RemoveGPEntriesByName(&joined, "c"), -1);
    EXPECT_EQ(joined.count, 3u);
    // Every entry named a is removed, leaving only b.
    EXPECT_EQ(RemoveGPEntriesByName(&joined, "a"), 0);
    ASSERT_EQ(joined.count, 1u);
    EXPECT_EQ(joined.entries[0], b);

    // A list joined with itself and another.
    EXPECT_EQ(JoinGPEntryLists(list, list, other), 0);
    EXPECT_EQ(list->count, 3u);

    // joined only shares entries, so only its array is freed. FreeGPEntries frees b and a2 once,
    // and a is freed last on its own after FreeGPEntryList(&list).
    VexFree(joined.entries);
    FreeGPEntryList(&list);
    EXPECT_EQ(list, nullptr);
    FreeGPEntries(other);  // b and a2
    EXPECT_EQ(other->count, 0u);
    FreeGPEntryList(&other);
    FreeGPFileEntry(&a);
}

TEST(GPFileEntry, SmallHelpers) {
    char* out = nullptr;
    // Every space is removed, not only the outer ones.
    EXPECT_EQ(CopyWithoutBlanks(" a b  c ", &out), 1);
    EXPECT_STREQ(out, "abc");
    FreeGPString(&out);
    char text[] = "a_b_c";
    // Returns how many characters were replaced.
    EXPECT_EQ(ReplaceCharInPlace(text, '_', ' '), 2);
    EXPECT_STREQ(text, "a b c");

    double d = 0;
    int i = 0;
    unsigned long u = 0;
    // Parsing stops at the first character that is not part of the number, so "2.5e1x" gives 25.
    EXPECT_EQ(ParseGPDouble("2.5e1x", &d), 0);
    EXPECT_EQ(d, 25.0);
    EXPECT_EQ(ParseGPDouble("x", &d), -1);
    EXPECT_EQ(ParseGPInt(" -7", &i), 0);
    EXPECT_EQ(i, -7);
    // A value beyond int is refused with -1 and leaves i at its earlier -7.
    EXPECT_EQ(ParseGPInt("99999999999", &i), -1);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(ParseGPInt(nullptr, &i), -1);
    EXPECT_EQ(ParseGPULong("12", &u), 0);
    EXPECT_EQ(u, 12ul);

    // The path is directory, '/', circuit, '_', extension, then suffix.
    char* path = MakeGPFilePath("pack", "in", ".gp2", ".3");
    EXPECT_STREQ(path, "in/pack_.gp2.3");
    VexFree(path);
    // No directory gives no path.
    EXPECT_EQ(MakeGPFilePath("pack", nullptr, ".gp", ""), nullptr);

    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::string file = dir / "f";
    // -1 while the file does not exist, 0 once it does.
    EXPECT_EQ(GPFileExists(file.c_str()), -1);
    std::FILE* handle = nullptr;
    EXPECT_EQ(IsGPFileOpen(&handle), 0);
    EXPECT_EQ(OpenGPFile(file.c_str(), "w", &handle), 1);
    EXPECT_EQ(IsGPFileOpen(&handle), 1);
    // Closing nulls the handle, so a second close finds nothing and returns -1.
    EXPECT_EQ(CloseGPFile(&handle), 1);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(CloseGPFile(&handle), -1);
    EXPECT_EQ(GPFileExists(file.c_str()), 0);
}

}  // namespace
