/*
 * Exercises the text form of a parameter list: a pair of files "<base>_.gp" and "<base>_.gp2",
 * with an optional suffix after the extension, each split into integer, real and text sections by
 * "#" header lines. Each test writes files into a fresh ScratchDir, reads them into a GPEntryList
 * owned by Entries, and compares Describe strings, so one expectation checks every field of every
 * entry in order. Writers are checked the other way round, by reading the bytes they produced with
 * ReadFile. Later tests cover the choice between the text pair and the ".vexgp" XML form, the
 * name-only readers, and conversion to XML, which is also checked against python's xml.etree when
 * /usr/bin/python3 can import it.
 */
#include "runtime/params/gp_file_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/params/gp_file_entry.h"
#include "runtime/params/gp_file_ops.h"
#include "runtime/params/gp_file_xml.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "support/scratch_dir.h"

namespace {

// Null fields print as "<null>" so that an absent field and an empty string stay apart in the
// expected strings.
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

std::string Describe(const GPFileEntry* e) {
    // Fields are joined as type|name|title|value|unit|min|max|default|scope id|data path|eval
    // order, and every expected string below follows that order; the entry must not be null.
    return std::to_string(e->type) + "|" + Text(e->name) + "|" + Text(e->title) + "|" + Text(e->value) + "|" +
           Text(e->unit) + "|" + Text(e->minValue) + "|" + Text(e->maxValue) + "|" + Text(e->defaultValue) + "|" +
           Text(e->scopeId) + "|" + Text(e->dataPath) + "|" + std::to_string(e->evalOrder);
}

// Owns the list and every entry pushed into it and frees them once through FreeGPEntries; copying
// is deleted so two owners never free the same entries.
struct Entries {
    GPEntryList list{};
    Entries() = default;
    Entries(const Entries&) = delete;
    Entries& operator=(const Entries&) = delete;
    ~Entries() { FreeGPEntries(&list); }
    std::vector<std::string> Described() const {
        std::vector<std::string> out;
        for (unsigned i = 0; i < list.count; ++i) out.push_back(Describe(list.entries[i]));
        return out;
    }
    // The ASSERT macros here end only Push, not the calling test, so a null or refused entry is
    // reported and the test carries on.
    void Push(GPFileEntry* entry) {
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(PushGPEntry(&list, entry), 0);
    }
};

// A pair of files with every section, scope and data-path parts, a title with blanks and
// a Latin-1 letter (é is 0xE9 here).
const char* const kGp =
    "# integer parameters\n"
    "n Number_of_cells 8 1 16 8  \n"
    "mode Mode_caf\xE9 1 0 2 0  Data_Path=mode\n"
    "# real parameters\n"
    "r Resistance 0.01*k 0 1 0.01 Ohm  \n"
    "# text parameters\n"
    "dir Data_directory /data/x /data  \n";
// Only the real section has lines: the zz__HIDDEN_ entry and the entry carrying both Param_Id and
// Data_Path, which the round-trip test shows the writer sends back to this second file.
const char* const kGp2 =
    "# integer parameters\n"
    "# real parameters\n"
    "zz__HIDDEN_0 @#$0A1B 0 0 0 0 -  \n"
    "k Gain 2 0 10 1 - Param_Id=5 Data_Path=Sub/k\n"
    "# text parameters\n";

// Each test gets its own ScratchDir; SetUp stops the test if it could not be made, and Path joins
// a file name under it.
class GPFileText : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.ok()); }
    std::string Path(const std::string& name) const { return dir_ / name; }
    const char* Dir() const { return dir_.path().c_str(); }
    ScratchDir dir_;
};

TEST_F(GPFileText, ReadsSectionsWithEvalOrdersCountingPerFile) {
    WriteFile(Path("pack_.gp"), kGp);
    WriteFile(Path("pack_.gp2"), kGp2);
    Entries read;
    // Reads pack_.gp and then pack_.gp2 (empty suffix) into one list.
    ASSERT_EQ(ReadGPTextPair("pack", Dir(), "", &read.list), 0);
    // Titles come back with underscores turned into blanks and the Latin-1 byte as the UTF-8 pair
    // C3 A9; type codes are 2 for integer, 1 for real and 3 for text, and integer and text lines
    // carry no unit. Eval orders count lines within each file, so n to dir get 1 to 4 and the
    // second file restarts with 1 and 2; Param_Id fills the scope id and Data_Path the data path.
    EXPECT_EQ(read.Described(), (std::vector<std::string>{
                                    "2|n|Number of cells|8|<null>|1|16|8|<null>|<null>|1",
                                    "2|mode|Mode caf\xC3\xA9|1|<null>|0|2|0|<null>|mode|2",
                                    "1|r|Resistance|0.01*k|Ohm|0|1|0.01|<null>|<null>|3",
                                    "3|dir|Data directory|/data/x|<null>|<null>|<null>|/data|<null>|<null>|4",
                                    "1|zz__HIDDEN_0|@#$0A1B|0|-|0|0|0|<null>|<null>|1",
                                    "1|k|Gain|2|-|0|10|1|5|Sub/k|2",
                                }));
}

TEST_F(GPFileText, LineFormsAndRefusedFiles) {
    struct Case {
        const char* line;  // in the real section
        const char* entry;
    };
    // The tab, doubled blank and trailing CR case reads like the plain form, so tabs and runs of
    // blanks separate fields and a final CR does not end up in the unit.
    const Case cases[] = {
        {"a T_t 1 0 2 1 m Data_Path=x/a", "1|a|T t|1|m|0|2|1|<null>|x/a|1"},
        {"a T 1 0 2 1 m Param_Id=3 Data_Path=x/a", "1|a|T|1|m|0|2|1|3|x/a|1"},
        // A scope without a data path reads in the plain form: the scope id is lost.
        {"a T 1 0 2 1 m Param_Id=3", "1|a|T|1|m|0|2|1|<null>|<null>|1"},
        {"a\tT  1 0 2 1 m\r", "1|a|T|1|m|0|2|1|<null>|<null>|1"},
        {"a T 1 0 2 1", nullptr},  // a field short
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each line is written after the integer and real headers, so it is read as a real entry
        // (type 1); a malformed or empty line is skipped rather than failing the file, so the read
        // still returns 0 with an empty list.
        WriteFile(Path("one.gp"), std::string("# integer parameters\n# real parameters\n") + c.line + "\n");
        Entries read;
        ASSERT_EQ(ReadGPFileText(Path("one.gp").c_str(), &read.list), 0);
        if (c.entry == nullptr) {
            EXPECT_EQ(read.list.count, 0u);
        } else {
            EXPECT_EQ(read.Described(), std::vector<std::string>{c.entry});
        }
    }

    // Fields of any length.
    const std::string longName(3000, 'n');
    const std::string longPath(5000, 'p');
    // Fields of 3000 and 5000 characters come back whole, name and data path alike.
    WriteFile(Path("long.gp"), "# integer parameters\n" + longName + " t 1 0 2 1 Param_Id=7 Data_Path=" + longPath +
                                   "\n");
    Entries read;
    ASSERT_EQ(ReadGPFileText(Path("long.gp").c_str(), &read.list), 0);
    ASSERT_EQ(read.list.count, 1u);
    EXPECT_EQ(Text(read.list.entries[0]->name), longName);
    EXPECT_EQ(Text(read.list.entries[0]->dataPath), longPath);

    // Refused: the real header before the integer header, an empty file, and a blank first line;
    // each returns -1 and adds nothing, so the list still holds the one long entry.
    for (const char* content : {"# real parameters\n# integer parameters\n", "", "\n# integer parameters\n"}) {
        WriteFile(Path("bad.gp"), content);
        EXPECT_EQ(ReadGPFileText(Path("bad.gp").c_str(), &read.list), -1) << content;
    }
    EXPECT_EQ(ReadGPFileText(Path("missing.gp").c_str(), &read.list), -1);
    EXPECT_EQ(read.list.count, 1u);
    // A first line of any length counts as one line.
    WriteFile(Path("head.gp"), std::string(5000, '#') + " integer parameters\nb t 1 0 2 1\n");
    // The list is not cleared between reads: b is appended after the long entry, bringing the
    // count to 2, and the header made of 5000 '#' and the section words is accepted.
    EXPECT_EQ(ReadGPFileText(Path("head.gp").c_str(), &read.list), 0);
    EXPECT_EQ(read.list.count, 2u);
}

TEST_F(GPFileText, TextToListToTextIsByteForByte) {
    WriteFile(Path("pack_.gp"), kGp);
    WriteFile(Path("pack_.gp2"), kGp2);
    Entries read;
    ASSERT_EQ(ReadGPTextPair("pack", Dir(), "", &read.list), 0);
    // Writing under another base with suffix ".4" gives files equal to the inputs: blanks in
    // titles go back to underscores, the letter returns to its single Latin-1 byte, lines without
    // scope or path end in two blanks, and each entry returns to its file: mode, whose data path
    // equals its name, to the first, the hidden and scoped entries to the second.
    ASSERT_EQ(WriteGPTextPair("copy", Dir(), ".4", &read.list), 0);
    EXPECT_EQ(ReadFile(Path("copy_.gp.4")), kGp);
    EXPECT_EQ(ReadFile(Path("copy_.gp2.4")), kGp2);

    // An empty list: the three section lines in both files.
    Entries none;
    // For an empty list both files get the three header lines; only the second file is checked.
    ASSERT_EQ(WriteGPTextPair("none", Dir(), "", &none.list), 0);
    EXPECT_EQ(ReadFile(Path("none_.gp2")), "# integer parameters\n# real parameters\n# text parameters\n");
}

TEST_F(GPFileText, WriterRemovesBlanksAndRefusesWhatWouldNotReadBack) {
    Entries list;
    list.Push(NewGPTextEntry("t", "A title", "a b c", " x ", nullptr, nullptr));
    list.Push(NewGPIntegerEntry("i", "I", "1 0", "- 1", "2", "1", "0", "p"));
    list.list.entries[1]->evalOrder = 7;  // every entry is written, whatever its eval order
    // Blanks are dropped from value, min and default ("1 0" becomes 10, "- 1" becomes -1, " x "
    // becomes x) and turned into underscores in the title; the integer entry lands in its section
    // ahead of the text entry pushed before it, and scope "0" is still written as Param_Id=0 next
    // to a data path.
    ASSERT_EQ(WriteGPFileText(Path("w.gp").c_str(), &list.list), 0);
    EXPECT_EQ(ReadFile(Path("w.gp")),
              "# integer parameters\ni I 10 -1 2 1 Param_Id=0 Data_Path=p\n# real parameters\n"
              "# text parameters\nt A_title abc x  \n");

    struct Case {
        const char* what;
        GPFileEntry* entry;
    };
    const Case refused[] = {
        {"no title", NewGPTextEntry("t", nullptr, "v", "d", nullptr, nullptr)},
        {"empty default", NewGPTextEntry("t", "T", "v", "", nullptr, nullptr)},
        {"value of blanks", NewGPTextEntry("t", "T", "  ", "d", nullptr, nullptr)},
        {"no unit", NewGPRealEntry("r", "T", "1", nullptr, "0", "2", "1", nullptr, nullptr)},
        {"blank in the name", NewGPRealEntry("r s", "T", "1", "m", "0", "2", "1", nullptr, nullptr)},
        {"blank in the unit", NewGPRealEntry("r", "T", "1", "m s", "0", "2", "1", nullptr, nullptr)},
        {"tab in the title", NewGPTextEntry("t", "a\tb", "v", "d", nullptr, nullptr)},
        {"blank in the data path", NewGPTextEntry("t", "T", "v", "d", nullptr, "a b")},
        {"blank in the scope", NewGPTextEntry("t", "T", "v", "d", "1 2", "p")},
        {"line feed in the value", NewGPTextEntry("t", "T", "v\nw", "d", nullptr, nullptr)},
        {"reads as a section line", NewGPTextEntry("real", "parameters", "v", "d", nullptr, nullptr)},
        {"no type", NewGPFileEntry()},
    };
    // Each refused entry follows a valid one, so a single bad entry makes the whole write return
    // -1, for the single-file and the pair writer alike; each entry is pushed once into a fresh
    // Entries, which frees it.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Entries one;
        one.Push(NewGPTextEntry("ok", "T", "v", "d", nullptr, nullptr));
        // NewGPFileEntry gives an entry with no name; it gets one so that only the missing type is
        // wrong.
        if (c.entry != nullptr && c.entry->name == nullptr) c.entry->name = TryNewString("typeless");
        one.Push(c.entry);
        EXPECT_EQ(WriteGPFileText(Path("w.gp").c_str(), &one.list), -1);
        EXPECT_EQ(WriteGPTextPair("w", Dir(), "", &one.list), -1);
    }
    // The refused writes left the file as it was.
    EXPECT_EQ(ReadFile(Path("w.gp")).substr(0, 25), "# integer parameters\ni I ");
    // w_.gp was never created, so the refused pair writes did not leave a partial first file
    // behind.
    EXPECT_EQ(ReadFile(Path("w_.gp")), "<missing>");
    // A path inside a directory that does not exist fails the write.
    EXPECT_EQ(WriteGPFileText(Path("no/such/dir.gp").c_str(), &list.list), -1);
}

TEST_F(GPFileText, NamesListsGrowAsTheyAreRead) {
    std::string gp = "# integer parameters\n";
    // Appended rather than built with operator+, which optimised builds of g++ 12 warn about wrongly.
    for (int i = 0; i < 300; ++i) gp.append("n").append(std::to_string(i)).append(" t 1 0 2 1  \n");
    // The 300 lines push the name list well past a handful of entries, and this final unparsable
    // line is skipped: 300 names from big_.gp plus the two from kGp2 make 302, in file order.
    gp += "unparsable\n";
    WriteFile(Path("big_.gp"), gp);
    WriteFile(Path("big_.gp2"), kGp2);
    char** names = nullptr;
    unsigned count = 0;
    ASSERT_EQ(ReadGPNameList("big", Dir(), "", &names, &count), 0);
    ASSERT_EQ(count, 302u);
    EXPECT_STREQ(names[0], "n0");
    EXPECT_STREQ(names[299], "n299");
    EXPECT_STREQ(names[300], "zz__HIDDEN_0");
    EXPECT_STREQ(names[301], "k");
    FreeGPStringList(&names, count);

    // Hidden names are the two from the second file and ordinary names the 300 from the first;
    // each array is freed with its count before the pointer is reused.
    ASSERT_EQ(ReadGPNameListHidden("big", Dir(), "", &names, &count), 0);
    EXPECT_EQ(count, 2u);
    FreeGPStringList(&names, count);
    ASSERT_EQ(ReadGPNameListOrdinary("big", Dir(), "", &names, &count), 0);
    EXPECT_EQ(count, 300u);
    FreeGPStringList(&names, count);
    // With no files for base "none" the name reader fails.
    EXPECT_EQ(ReadGPNameList("none", Dir(), "", &names, &count), -1);
}

TEST_F(GPFileText, TheXmlFileWinsWhenItIsThere) {
    WriteFile(Path("pack_.gp"), kGp);
    WriteFile(Path("pack_.gp2"), kGp2);
    Entries list;
    list.Push(NewGPRealEntry("x", "X", "1", "m", "0", "2", "1", nullptr, nullptr));
    list.Push(NewGPRealEntry("h", "H", "1", "m", "0", "2", "1", "3", "a/h"));

    // No ".vexgp" file without suffix or with ".1": the text pair is written.
    ASSERT_EQ(WriteGPList("pack", Dir(), ".2", &list.list), 0);
    // Only x reaches pack_.gp.2; h, scoped with path a/h, is kept out of the first file.
    EXPECT_EQ(ReadFile(Path("pack_.gp.2")), "# integer parameters\n# real parameters\nx X 1 0 2 1 m  \n"
                                            "# text parameters\n");
    EXPECT_EQ(ReadFile(Path("pack_.vexgp.2")), "<missing>");
    // Either an empty pack_.vexgp.1 or an empty pack_.vexgp on its own makes WriteGPList write XML
    // for suffix ".3"; both are removed after each pass so the next pass sees only its own marker.
    for (const char* marker : {"pack_.vexgp.1", "pack_.vexgp"}) {
        WriteFile(Path(marker), "");
        ASSERT_EQ(WriteGPList("pack", Dir(), ".3", &list.list), 0);
        EXPECT_NE(ReadFile(Path("pack_.vexgp.3")).find("<VARNAME>h</VARNAME>"), std::string::npos);
        std::remove(Path("pack_.vexgp.3").c_str());
        std::remove(Path(marker).c_str());
    }

    Entries read;
    // No pack_.vexgp exists yet, so ReadGPList reads the text pair: 4 plus 2 entries.
    ASSERT_EQ(ReadGPList("pack", Dir(), "", &read.list), 0);
    EXPECT_EQ(read.list.count, 6u);  // the text pair
    ASSERT_EQ(WriteGPFileXml("pack", Dir(), "", &list.list), 0);
    Entries xml;
    // Once pack_.vexgp exists it is read instead of the text pair, giving only the two entries
    // written, each with eval order -1.
    ASSERT_EQ(ReadGPList("pack", Dir(), "", &xml.list), 0);
    EXPECT_EQ(xml.Described(), (std::vector<std::string>{"1|x|X|1|m|0|2|1|<null>|<null>|-1",
                                                          "1|h|H|1|m|0|2|1|3|a/h|-1"}));
    Entries ordinary;
    Entries hidden;
    // The split puts x in the ordinary list and h, with scope 3 and path a/h, in the hidden one.
    ASSERT_EQ(ReadGPListOrdinary("pack", Dir(), "", &ordinary.list), 0);
    ASSERT_EQ(ReadGPListHidden("pack", Dir(), "", &hidden.list), 0);
    EXPECT_EQ(ordinary.list.count, 1u);
    EXPECT_EQ(hidden.list.count, 1u);

    // Either form by path.
    Entries any;
    ASSERT_EQ(ReadGPFileAny(Path("pack_.vexgp").c_str(), &any.list), 0);
    EXPECT_EQ(any.list.count, 2u);
    ASSERT_EQ(ReadGPFileAny(Path("pack_.gp").c_str(), &any.list), 0);
    EXPECT_EQ(any.list.count, 6u);
    // A path that names no file is refused.
    EXPECT_EQ(ReadGPFileAny(Path("nothing").c_str(), &any.list), -1);
}

TEST_F(GPFileText, OrdinaryListFallsBackToTheNameWithoutUnderscore) {
    // The file name has no underscore after the base; the ordinary reader still finds old.gp.5 for
    // suffix ".5", while with no suffix there is no old.gp and it returns -1.
    WriteFile(Path("old.gp.5"), "# integer parameters\na t 1 0 2 1\n");
    Entries read;
    ASSERT_EQ(ReadGPListOrdinary("old", Dir(), ".5", &read.list), 0);
    EXPECT_EQ(read.list.count, 1u);
    EXPECT_EQ(ReadGPListOrdinary("old", Dir(), "", &read.list), -1);
}

TEST_F(GPFileText, ARefusedGpFileFailsThePairWhateverTheGp2Holds) {
    // A .gp whose first line is the real header is refused, and that alone fails both the pair and
    // ReadGPList although the .gp2 is valid; with the .gp gone the pair still fails and the list
    // stays empty.
    WriteFile(Path("pack_.gp"), "# real parameters\n");
    WriteFile(Path("pack_.gp2"), kGp2);
    Entries read;
    EXPECT_EQ(ReadGPTextPair("pack", Dir(), "", &read.list), -1);
    EXPECT_EQ(ReadGPList("pack", Dir(), "", &read.list), -1);
    std::remove(Path("pack_.gp").c_str());
    EXPECT_EQ(ReadGPTextPair("pack", Dir(), "", &read.list), -1);
    EXPECT_EQ(read.list.count, 0u);
}

TEST_F(GPFileText, ConvertedToXmlReadsBackAsTheSameEntries) {
    WriteFile(Path("pack_.gp"), kGp);
    WriteFile(Path("pack_.gp2"), kGp2);
    // Arguments are the source base and directory, then the target base and directory, then the
    // suffix, giving target_.vexgp.
    ASSERT_EQ(ConvertGPTextToXml("pack", Dir(), "target", Dir(), ""), 0);
    Entries text;
    Entries xml;
    ASSERT_EQ(ReadGPTextPair("pack", Dir(), "", &text.list), 0);
    ASSERT_EQ(ReadGPFileXmlAll(Path("target_.vexgp").c_str(), &xml.list), 0);
    // The XML read gives the same fields and eval orders as the text read, the UTF-8 title
    // included.
    EXPECT_EQ(xml.Described(), text.Described());
    // A source with no files fails and no target file is written.
    EXPECT_EQ(ConvertGPTextToXml("absent", Dir(), "t2", Dir(), ""), -1);
    EXPECT_EQ(ReadFile(Path("t2_.vexgp")), "<missing>");

    // std::system runs through the shell, so the check and its redirection assume a POSIX shell;
    // the rest of the test is skipped when python cannot import xml.etree.
    if (std::system("/usr/bin/python3 -c 'import xml.etree.ElementTree' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 with xml.etree is not available";
    // xml.etree sees the title with its blank and the letter as UTF-8.
    const std::string view = ShellOutput(std::string("/usr/bin/python3 ") + VEX_TEST_SOURCE_DIR +
                                         "/runtime/params/gp_xml_reference.py '" + Path("target_.vexgp") + "'");
    // The script prints PARAMETER with the eval order, then TYPE and each child as tag and text;
    // mode has no UNIT line because its unit is null.
    EXPECT_NE(view.find("PARAMETER 2\nTYPE 2\nVARNAME mode\nTITLE Mode caf\xC3\xA9\nVALUE 1\nDEFAULT 0\n"
                        "MIN_VALUE 0\nMAX_VALUE 2\nDATA_PATH mode\n"),
              std::string::npos)
        << view;
    EXPECT_NE(view.find("PARAMETER 2\nTYPE 1\nVARNAME k\nTITLE Gain\nVALUE 2\nDEFAULT 1\nMIN_VALUE 0\n"
                        "MAX_VALUE 10\nUNIT -\nCIRCUIT_SCOPE_ID 5\nDATA_PATH Sub/k\n"),
              std::string::npos)
        << view;
}

}  // namespace
