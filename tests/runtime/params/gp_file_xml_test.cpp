/*
 * Tests the XML form of a parameter list, files named "<base>_.vexgp" plus a suffix. FillEveryKind
 * builds one entry of each kind, the writer's output is compared byte for byte with kEveryKindXml,
 * and reading it back must give the same Describe strings, so writing and reading undo each other.
 * ReadGPFileXml reads from an open FILE* into an ordinary and a hidden list, and the by-path and
 * names readers are checked on the same kind of file. Other tests feed layouts the writer never
 * makes, truncated files whose parser message goes to stderr, and allocation failures injected
 * through VexFailAllocationAfter, which TearDown switches off again.
 */
#include "runtime/params/gp_file_xml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/params/gp_file_entry.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "support/scratch_dir.h"

namespace {

// Null prints as "<null>", kept apart from an empty string.
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

// Every field of an entry on one line, for comparisons.
std::string Describe(const GPFileEntry* e) {
    // Same field order as the expected strings: type, name, title, value, unit, min, max, default,
    // scope id, data path, eval order, then each enum string.
    std::string out = std::to_string(e->type) + "|" + Text(e->name) + "|" + Text(e->title) + "|" + Text(e->value) +
                      "|" + Text(e->unit) + "|" + Text(e->minValue) + "|" + Text(e->maxValue) + "|" +
                      Text(e->defaultValue) + "|" + Text(e->scopeId) + "|" + Text(e->dataPath) + "|" +
                      std::to_string(e->evalOrder);
    for (unsigned i = 0; i < e->enumCount; ++i) out += "|enum:" + Text(e->enumStrings[i]);
    return out;
}

// One Describe string per entry in list order, so whole lists compare in one expectation.
std::vector<std::string> Describe(const GPEntryList& list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.count; ++i) out.push_back(Describe(list.entries[i]));
    return out;
}

// Owns a list and its entries.
struct Entries {
    GPEntryList list{};
    Entries() = default;
    Entries(const Entries&) = delete;
    Entries& operator=(const Entries&) = delete;
    ~Entries() { FreeGPEntries(&list); }
    // Sets the eval order before handing the entry to the list; the ASSERTs end only Push on
    // failure, not the test.
    void Push(GPFileEntry* entry, int order) {
        ASSERT_NE(entry, nullptr);
        entry->evalOrder = order;
        ASSERT_EQ(PushGPEntry(&list, entry), 0);
    }
};

// One of every kind: escaped characters, a non-ASCII letter, enum strings, a hidden and
// a scoped entry (those last, as a reader hands them back).
void FillEveryKind(Entries& e) {
    // The title holds all five characters the writer escapes; scope "0" is written as
    // CIRCUIT_SCOPE_ID, yet the entry is read back as ordinary and stays first.
    e.Push(NewGPRealEntry("gain", "Gain & <offset> \"q\" 'a'", "2*k", "m/s", "0", "10", "1", "0", nullptr), 3);
    // Arguments run name, title, value, min, max, default, scope, path: value 1, range 0 to 2,
    // default 0, as the expected XML shows.
    GPFileEntry* mode = NewGPIntegerEntry("mode", "Mode \xC3\xA9", "1", "0", "2", "0", nullptr, nullptr);
    const char* enums[] = {"Off", "On & ready", "\xC3\x89t\xC3\xA9"};
    // SetGPEntryEnums returns 1 once the three strings are set.
    ASSERT_EQ(SetGPEntryEnums(mode, enums, 3), 1);
    e.Push(mode, -1);
    e.Push(NewGPTextEntry("dir", "Data directory", "/data/\xC3\xA9", "/data", nullptr, nullptr), 5);
    // Built by hand with only type, name and title, so its element carries just those three
    // children.
    GPFileEntry* hidden = NewGPFileEntry();
    hidden->type = 1;
    hidden->name = TryNewString("zz__HIDDEN_0");
    hidden->title = TryNewString("@#$0A1B");
    e.Push(hidden, 1);
    e.Push(NewGPRealEntry("scoped", nullptr, "4", nullptr, nullptr, nullptr, nullptr, "5", "Sub/scoped"), 2);
}

// Children come in a fixed order (TYPE, VARNAME, TITLE, VALUE, DEFAULT, MIN_VALUE, MAX_VALUE,
// UNIT, CIRCUIT_SCOPE_ID, DATA_PATH, ENUM_LIST), indented with tabs, with null fields left out;
// EVAL_ORDER is always written, -1 included.
const char* const kEveryKindXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE GP>\n"
    "<GLOBAL_PARAMS_LIST>\n"
    "\t<PARAMETER EVAL_ORDER=\"3\">\n"
    "\t\t<TYPE>1</TYPE>\n"
    "\t\t<VARNAME>gain</VARNAME>\n"
    "\t\t<TITLE>Gain &amp; &lt;offset&gt; &quot;q&quot; &apos;a&apos;</TITLE>\n"
    "\t\t<VALUE>2*k</VALUE>\n"
    "\t\t<DEFAULT>1</DEFAULT>\n"
    "\t\t<MIN_VALUE>0</MIN_VALUE>\n"
    "\t\t<MAX_VALUE>10</MAX_VALUE>\n"
    "\t\t<UNIT>m/s</UNIT>\n"
    "\t\t<CIRCUIT_SCOPE_ID>0</CIRCUIT_SCOPE_ID>\n"
    "\t</PARAMETER>\n"
    "\t<PARAMETER EVAL_ORDER=\"-1\">\n"
    "\t\t<TYPE>2</TYPE>\n"
    "\t\t<VARNAME>mode</VARNAME>\n"
    "\t\t<TITLE>Mode \xC3\xA9</TITLE>\n"
    "\t\t<VALUE>1</VALUE>\n"
    "\t\t<DEFAULT>0</DEFAULT>\n"
    "\t\t<MIN_VALUE>0</MIN_VALUE>\n"
    "\t\t<MAX_VALUE>2</MAX_VALUE>\n"
    "\t\t<ENUM_LIST>\n"
    "\t\t\t<ENUM>\n"
    "\t\t\t\t<ENUM_STRING>Off</ENUM_STRING>\n"
    "\t\t\t</ENUM>\n"
    "\t\t\t<ENUM>\n"
    "\t\t\t\t<ENUM_STRING>On &amp; ready</ENUM_STRING>\n"
    "\t\t\t</ENUM>\n"
    "\t\t\t<ENUM>\n"
    "\t\t\t\t<ENUM_STRING>\xC3\x89t\xC3\xA9</ENUM_STRING>\n"
    "\t\t\t</ENUM>\n"
    "\t\t</ENUM_LIST>\n"
    "\t</PARAMETER>\n"
    "\t<PARAMETER EVAL_ORDER=\"5\">\n"
    "\t\t<TYPE>3</TYPE>\n"
    "\t\t<VARNAME>dir</VARNAME>\n"
    "\t\t<TITLE>Data directory</TITLE>\n"
    "\t\t<VALUE>/data/\xC3\xA9</VALUE>\n"
    "\t\t<DEFAULT>/data</DEFAULT>\n"
    "\t</PARAMETER>\n"
    "\t<PARAMETER EVAL_ORDER=\"1\">\n"
    "\t\t<TYPE>1</TYPE>\n"
    "\t\t<VARNAME>zz__HIDDEN_0</VARNAME>\n"
    "\t\t<TITLE>@#$0A1B</TITLE>\n"
    "\t</PARAMETER>\n"
    "\t<PARAMETER EVAL_ORDER=\"2\">\n"
    "\t\t<TYPE>1</TYPE>\n"
    "\t\t<VARNAME>scoped</VARNAME>\n"
    "\t\t<VALUE>4</VALUE>\n"
    "\t\t<CIRCUIT_SCOPE_ID>5</CIRCUIT_SCOPE_ID>\n"
    "\t\t<DATA_PATH>Sub/scoped</DATA_PATH>\n"
    "\t</PARAMETER>\n"
    "</GLOBAL_PARAMS_LIST>\n";

// What python's xml.etree reads from a file, one line per parameter and per child, in
// the form ElementTreeView gives for a list; empty when python cannot run.
std::string ReadWithElementTree(const std::string& path) {
    // An empty result tells the caller to skip the comparison.
    if (std::system("/usr/bin/python3 -c 'import xml.etree.ElementTree' > /dev/null 2>&1") != 0) return "";
    return ShellOutput(std::string("/usr/bin/python3 ") + VEX_TEST_SOURCE_DIR + "/runtime/params/gp_xml_reference.py '" +
                       path + "'");
}

// The same view of a list written in its order: what a reader must give back.
std::string ElementTreeView(const GPEntryList& list) {
    // Each child pairs a tag with a pointer to the GPFileEntry string member it prints, in the
    // writer's child order; null and empty fields are skipped as the writer leaves them out, and
    // enum strings follow the fields.
    struct Child {
        const char* tag;
        char* GPFileEntry::*field;
    };
    const Child children[] = {{"VARNAME", &GPFileEntry::name},         {"TITLE", &GPFileEntry::title},
                              {"VALUE", &GPFileEntry::value},          {"DEFAULT", &GPFileEntry::defaultValue},
                              {"MIN_VALUE", &GPFileEntry::minValue},   {"MAX_VALUE", &GPFileEntry::maxValue},
                              {"UNIT", &GPFileEntry::unit},            {"CIRCUIT_SCOPE_ID", &GPFileEntry::scopeId},
                              {"DATA_PATH", &GPFileEntry::dataPath}};
    std::string out;
    for (unsigned i = 0; i < list.count; ++i) {
        const GPFileEntry* e = list.entries[i];
        // TYPE is printed for every parameter, even type 0.
        out += "PARAMETER " + std::to_string(e->evalOrder) + "\nTYPE " + std::to_string(e->type) + "\n";
        for (const Child& child : children)
            if (e->*child.field != nullptr && (e->*child.field)[0] != '\0')
                out += std::string(child.tag) + " " + e->*child.field + "\n";
        for (unsigned k = 0; k < e->enumCount; ++k) out += std::string("ENUM_STRING ") + e->enumStrings[k] + "\n";
    }
    return out;
}

class GPFileXml : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.ok()); }
    // Resets the allocation failure injection with -1 after every test, so a failing injection
    // test cannot leave later tests with failing allocations.
    void TearDown() override { VexFailAllocationAfter(-1); }
    // Reads XML text through a file with ReadGPFileXml.
    int Read(const std::string& xml, GPEntryList* ordinary, GPEntryList* hidden) {
        const std::string path = dir_ / "in.vexgp";
        WriteFile(path, xml);
        std::FILE* file = std::fopen(path.c_str(), "r");
        EXPECT_NE(file, nullptr);
        // ReadGPFileXml takes an open stream, not a path: the text is written to in.vexgp, opened
        // for reading, and closed after the read whatever it returned.
        const int result = ReadGPFileXml(file, ordinary, hidden);
        std::fclose(file);
        return result;
    }
    ScratchDir dir_;
};

TEST_F(GPFileXml, WritesTheLayoutByteForByteAndReadsItBack) {
    Entries written;
    FillEveryKind(written);
    // Suffix ".2" gives the file name pack_.vexgp.2.
    ASSERT_EQ(WriteGPFileXml("pack", dir_.path().c_str(), ".2", &written.list), 0);
    const std::string path = dir_ / "pack_.vexgp.2";
    EXPECT_EQ(ReadFile(path), kEveryKindXml);

    Entries read;
    ASSERT_EQ(ReadGPFileXmlAll(path.c_str(), &read.list), 0);
    // Every field, eval order and enum string comes back unchanged: entities turn back into
    // characters and the UTF-8 letters pass through.
    EXPECT_EQ(Describe(read.list), Describe(written.list));

    // Written again from what was read: the same bytes.
    ASSERT_EQ(WriteGPFileXml("again", dir_.path().c_str(), "", &read.list), 0);
    // Writing the read list again gives the same bytes, so escaping on write and unescaping on
    // read undo each other.
    EXPECT_EQ(ReadFile(dir_ / "again_.vexgp"), kEveryKindXml);

    const std::string reference = ReadWithElementTree(path);
    if (reference.empty()) GTEST_SKIP() << "/usr/bin/python3 with xml.etree is not available";
    // python's reading of the file must match the view built from the list.
    EXPECT_EQ(reference, ElementTreeView(written.list));
}

TEST_F(GPFileXml, ReaderSplitsOrdinaryFromHiddenOrScopedEntries) {
    const std::string xml =
        "<GLOBAL_PARAMS_LIST>"
        "<PARAMETER EVAL_ORDER=\"7\" OTHER=\"9\"><TYPE>1</TYPE><VARNAME>a</VARNAME>"
        "<TITLE>x &amp; y</TITLE></PARAMETER>"
        "<PARAMETER EVAL_ORDER=\"seven\"><TYPE>2</TYPE><VARNAME>zz__HIDDEN_3</VARNAME></PARAMETER>"
        "<PARAMETER><TYPE>3</TYPE><VARNAME>s</VARNAME><CIRCUIT_SCOPE_ID>2</CIRCUIT_SCOPE_ID></PARAMETER>"
        "<PARAMETER><TYPE>1</TYPE><VARNAME>z</VARNAME><CIRCUIT_SCOPE_ID>0</CIRCUIT_SCOPE_ID></PARAMETER>"
        "<PARAMETER><TYPE>1</TYPE><VARNAME>p</VARNAME><DATA_PATH>q/p</DATA_PATH></PARAMETER>"
        "<PARAMETER><TYPE>1</TYPE><VARNAME>same</VARNAME><DATA_PATH>same</DATA_PATH></PARAMETER>"
        "<PARAMETER><TYPE>4</TYPE><VARNAME>t4</VARNAME></PARAMETER>"
        "<PARAMETER><TYPE></TYPE><VARNAME>t0</VARNAME><UNIT></UNIT></PARAMETER>"
        "</GLOBAL_PARAMS_LIST>";
    Entries ordinary;
    Entries hidden;
    ASSERT_EQ(Read(xml, &ordinary.list, &hidden.list), 0);
    // Unknown attributes are ignored, and a non-numeric or absent EVAL_ORDER reads as -1; TYPE 4
    // and an empty TYPE both become 0, and an empty UNIT stays null. A scope id of 0 or a data
    // path equal to the name keeps an entry ordinary.
    EXPECT_EQ(Describe(ordinary.list),
              (std::vector<std::string>{
                  "1|a|x & y|<null>|<null>|<null>|<null>|<null>|<null>|<null>|7",
                  "1|z|<null>|<null>|<null>|<null>|<null>|<null>|0|<null>|-1",
                  "1|same|<null>|<null>|<null>|<null>|<null>|<null>|<null>|same|-1",
                  "0|t4|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|-1",
                  "0|t0|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|-1",
              }));
    // A zz__HIDDEN_ name, a non-zero scope id or a data path other than the name sends an entry to
    // the hidden list; both lists keep document order.
    EXPECT_EQ(Describe(hidden.list), (std::vector<std::string>{
                                         "2|zz__HIDDEN_3|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|-1",
                                         "3|s|<null>|<null>|<null>|<null>|<null>|<null>|2|<null>|-1",
                                         "1|p|<null>|<null>|<null>|<null>|<null>|<null>|<null>|q/p|-1",
                                     }));

    // '&' read back is written as "&amp;" again, and an empty field is left out.
    ASSERT_EQ(WriteGPFileXml("amp", dir_.path().c_str(), "", &ordinary.list), 0);
    const std::string written = ReadFile(dir_ / "amp_.vexgp");
    EXPECT_NE(written.find("\t\t<TITLE>x &amp; y</TITLE>\n"), std::string::npos);
    // t0 is written with TYPE 0 and VARNAME only, because its empty UNIT was read as null.
    EXPECT_NE(written.find("\t\t<TYPE>0</TYPE>\n\t\t<VARNAME>t0</VARNAME>\n\t</PARAMETER>\n"), std::string::npos);
}

// Layouts the writer never makes: nothing is lost, nothing is written into the wrong
// entry, nothing leaks.
TEST_F(GPFileXml, ReaderKeepsWhatItCanOfOtherLayouts) {
    struct Case {
        const char* xml;
        std::vector<std::string> names;  // name:title of the ordinary entries in order
    };
    // In the nested case the TITLE after the inner parameter closes belongs to no parameter, and
    // in the last case the TITLE holding text and a child element comes back null.
    const Case cases[] = {
        // No list element at all, then one list element after another.
        {"<X><PARAMETER><VARNAME>a</VARNAME></PARAMETER></X>", {"a:<null>"}},
        {"<X><GLOBAL_PARAMS_LIST><PARAMETER><VARNAME>a</VARNAME></PARAMETER></GLOBAL_PARAMS_LIST>"
         "<GLOBAL_PARAMS_LIST><PARAMETER><VARNAME>b</VARNAME></PARAMETER></GLOBAL_PARAMS_LIST></X>",
         {"a:<null>", "b:<null>"}},
        // Children outside a parameter go nowhere.
        {"<GLOBAL_PARAMS_LIST><VARNAME>lost</VARNAME><TITLE>t</TITLE><ENUM_STRING>e</ENUM_STRING>"
         "<PARAMETER><VARNAME>a</VARNAME></PARAMETER><TITLE>late</TITLE></GLOBAL_PARAMS_LIST>",
         {"a:<null>"}},
        // A nested parameter ends the open one with what it had.
        {"<L><PARAMETER><VARNAME>outer</VARNAME><PARAMETER><VARNAME>inner</VARNAME><TITLE>i</TITLE></PARAMETER>"
         "<TITLE>stray</TITLE></PARAMETER></L>",
         {"outer:<null>", "inner:i"}},
        // A repeated child replaces the first.
        {"<L><PARAMETER><VARNAME>a</VARNAME><TITLE>one</TITLE><TITLE>two</TITLE><VARNAME>b</VARNAME></PARAMETER></L>",
         {"b:two"}},
        // Text around child elements is not part of any field.
        {"<L><PARAMETER>junk<VARNAME>a</VARNAME>more<TITLE>t<b>x</b></TITLE></PARAMETER></L>", {"a:<null>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        Entries ordinary;
        Entries hidden;
        // Every layout reads without error, and none of these entries is hidden.
        ASSERT_EQ(Read(c.xml, &ordinary.list, &hidden.list), 0);
        std::vector<std::string> names;
        for (unsigned i = 0; i < ordinary.list.count; ++i)
            names.push_back(Text(ordinary.list.entries[i]->name) + ":" + Text(ordinary.list.entries[i]->title));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(hidden.list.count, 0u);
    }
}

TEST_F(GPFileXml, AFileCutShortPrintsTheParserErrorAndLeavesTheListsAlone) {
    Entries ordinary;
    Entries hidden;
    // "kept" is pushed first so the test can see that a failed ReadGPFileXml neither adds partial
    // entries nor removes what the list held.
    ordinary.Push(NewGPRealEntry("kept", nullptr, "1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    const std::string whole = kEveryKindXml;
    struct Case {
        std::string xml;
        const char* message;
    };
    const Case cases[] = {
        {whole.substr(0, whole.find("ENUM_STRING>Off") + 4), "unclosed token at line 25\n"},  // inside a tag
        {whole.substr(0, whole.find("On &amp;") + 2), "no element found at line 28\n"},      // inside a text
        {whole.substr(0, whole.size() - 2), "unclosed token at line 54\n"},
        {"<L>\n<PARAMETER><VALUE>1</TITLE>", "mismatched tag at line 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Read(c.xml, &ordinary.list, &hidden.list), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        ASSERT_EQ(ordinary.list.count, 1u);
        EXPECT_STREQ(ordinary.list.entries[0]->name, "kept");
        EXPECT_EQ(hidden.list.count, 0u);
    }
    // The by-path reader has no entries afterwards.
    WriteFile(dir_ / "cut.vexgp", whole.substr(0, 300));
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadGPFileXmlAll((dir_ / "cut.vexgp").c_str(), &ordinary.list), -1);
    // The message is captured only to keep it out of the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ordinary.list.count, 0u);
    EXPECT_EQ(ReadGPFileXmlAll((dir_ / "missing.vexgp").c_str(), &ordinary.list), -1);
}

TEST_F(GPFileXml, EveryAllocationFailingInTurnGivesMinusOneWithoutALeak) {
    Entries written;
    FillEveryKind(written);
    ASSERT_EQ(WriteGPFileXml("pack", dir_.path().c_str(), "", &written.list), 0);
    const std::string path = dir_ / "pack_.vexgp";
    int failures = 0;
    // Each pass arms the injection with k, reads, and disarms it with -1 before any check or
    // cleanup, so only the reader's allocations are affected; the loop raises k until a read
    // succeeds, and every failed pass must return -1 with an empty list.
    for (long k = 0;; ++k) {
        Entries read;
        VexFailAllocationAfter(k);
        const int result = ReadGPFileXmlAll(path.c_str(), &read.list);
        VexFailAllocationAfter(-1);
        if (result == 0) {
            EXPECT_EQ(Describe(read.list), Describe(written.list));
            break;
        }
        ++failures;
        EXPECT_EQ(read.list.count, 0u);
        // A cap of 1000 passes ends the loop if no read ever succeeds.
        ASSERT_LT(k, 1000);
    }
    EXPECT_GT(failures, 20);
}

TEST_F(GPFileXml, NamesReaderSortsByTheDataPathElementOnly) {
    const std::string longName(100, 'n');  // longer than the reader's pieces
    const std::string xml = "<GLOBAL_PARAMS_LIST>"
                            "<PARAMETER><VARNAME>" + longName + "</VARNAME></PARAMETER>"
                            "<PARAMETER><VARNAME>zz__HIDDEN_1</VARNAME><CIRCUIT_SCOPE_ID>4</CIRCUIT_SCOPE_ID>"
                            "</PARAMETER>"
                            "<PARAMETER><DATA_PATH>x</DATA_PATH><VARNAME>withpath</VARNAME></PARAMETER>"
                            "<PARAMETER><VARNAME>same</VARNAME><DATA_PATH>same</DATA_PATH></PARAMETER>"
                            "<PARAMETER><TITLE>nameless</TITLE></PARAMETER>"
                            "</GLOBAL_PARAMS_LIST>";
    const std::string path = dir_ / "names.vexgp";
    WriteFile(path, xml);
    // The names readers take the path, then the count, then the array; count starts at 99 so the
    // reader has to set it.
    auto read = [&](int (*reader)(const char*, unsigned*, char***)) {
        unsigned count = 99;
        char** names = nullptr;
        std::vector<std::string> out;
        if (reader(path.c_str(), &count, &names) != 0) return std::vector<std::string>{"<failed>"};
        for (unsigned i = 0; i < count; ++i) out.push_back(Text(names[i]));
        FreeGPStringList(&names, count);
        return out;
    };
    // Here only a DATA_PATH element makes a name hidden, even one equal to the name, while
    // zz__HIDDEN_1 with scope 4 counts as ordinary; ordinary names come first, the nameless entry
    // gives a null slot, and DATA_PATH before VARNAME still pairs with its parameter.
    EXPECT_EQ(read(ReadGPNamesXmlAll),
              (std::vector<std::string>{longName, "zz__HIDDEN_1", "<null>", "withpath", "same"}));
    EXPECT_EQ(read(ReadGPNamesXmlOrdinary), (std::vector<std::string>{longName, "zz__HIDDEN_1", "<null>"}));
    EXPECT_EQ(read(ReadGPNamesXmlHidden), (std::vector<std::string>{"withpath", "same"}));

    // An unterminated list fails the names reader and prints the parser's message.
    WriteFile(path, "<GLOBAL_PARAMS_LIST><PARAMETER><VARNAME>a</VARNAME>");
    testing::internal::CaptureStderr();
    EXPECT_EQ(read(ReadGPNamesXmlAll), std::vector<std::string>{"<failed>"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "no element found at line 1\n");
}

TEST_F(GPFileXml, NullArgumentsAndUnwritablePathsAreRefused) {
    Entries list;
    // A null stream, a null base name, a null list and a directory that does not exist all give
    // -1.
    EXPECT_EQ(ReadGPFileXml(nullptr, &list.list, &list.list), -1);
    EXPECT_EQ(WriteGPFileXml(nullptr, "d", "", &list.list), -1);
    EXPECT_EQ(WriteGPFileXml("c", "d", "", nullptr), -1);
    EXPECT_EQ(WriteGPFileXml("c", (dir_ / "no/such/dir").c_str(), "", &list.list), -1);
    // An empty list is the frame only.
    ASSERT_EQ(WriteGPFileXml("empty", dir_.path().c_str(), "", &list.list), 0);
    EXPECT_EQ(ReadFile(dir_ / "empty_.vexgp"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE GP>\n<GLOBAL_PARAMS_LIST>\n"
              "</GLOBAL_PARAMS_LIST>\n");
}

TEST(XmlEscape, AmpersandFirstThenTheOthers) {
    // '&' is escaped first, so the "&lt;" already in the input becomes "&amp;lt;" rather than
    // passing as an entity, while the literal < > " ' become &lt; &gt; &quot; &apos;; null gives
    // an empty string.
    EXPECT_EQ(XmlEscape("a&lt;<>\"'"), "a&amp;lt;&lt;&gt;&quot;&apos;");
    EXPECT_EQ(XmlEscape(nullptr), "");
}

}  // namespace
