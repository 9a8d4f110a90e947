// The header of a table file: classification of its lines, units and tokens, refusals,
// and where the file stands afterwards.
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/util/cipher.h"
#include "tables/files/table_header.h"
#include "tables/files/table_test_support.h"

namespace {

// Hands back a std::string copy so the buffer EncipherText returns can be released with VexFree at
// once; the cases splice the result into file text line by line.
std::string Enciphered(const char* text) {
    char* line = EncipherText(text);
    std::string copy(line);
    VexFree(line);
    return copy;
}

// Copies a header's slot array into strings, writing "<null>" for an unset slot, so partly filled
// units or tokens compare as whole lists.
std::vector<std::string> Slots(char** list, int count) {
    std::vector<std::string> slots;
    for (int i = 0; i < count; ++i) slots.push_back(list[i] != nullptr ? list[i] : "<null>");
    return slots;
}

// One input file and the header state expected after ReadTableHeader: result 1 when accepted and 0
// when refused; kind, rows and columns at -1 when the file never sets them; the unit and token
// slots; the messages printed; and the first data line.
struct HeaderCase {
    const char* what;
    std::string text;
    int result;
    int kind;
    int rows;
    int columns;
    std::vector<std::string> units;
    std::vector<std::string> tokens;
    std::string errors;
    std::string next;  // the line the data reader gets first ("" at the end of the file)
};

class TableHeaderTest : public TableFileTest {};

TEST_F(TableHeaderTest, LinesAreClassifiedAndTheFileStandsAtTheFirstDataLine) {
    // A word of exactly kHeaderWordMax characters is still accepted. One more 'u' makes the "a
    // longer word" case refuse, and its message quotes only the first part of the line.
    const std::string longWord(kHeaderWordMax, 'u');
    // Traced examples: "T1Dx" gives kind 8 because the word only has to start with "T1D". "10D"
    // starts with no known word and leaves kind -1. Unit slots number two for 0D, three for 1D and
    // four for 2D. A token may name one axis beyond a table's axes, such as axis 2 of a 1D table,
    // but not axis 3.
    const std::vector<HeaderCase> cases = {
        {"no header", "1 2\n3 4\n", 1, -1, -1, -1, {}, {}, "", "1 2"},
        {"counts", "# 12 rows\n#3 columns\n7\n", 1, -1, 12, 3, {}, {}, "", "7"},
        {"a bare rows comment resets the count", "# 12 rows\n# the rows are sorted\n7\n", 1, -1, -1, -1, {}, {}, "",
         "7"},
        {"units of a 2D table", "# Table format: 2D\n# table_unit = V\n# axis1_unit = %\n# axis2_unit = degC\n1\n", 1,
         1, -1, -1, {"V", "%", "degC", "<null>"}, {}, "", "1"},
        {"units without blanks around '=' are comments",
         "# Table format: 1D\n# axis1_unit=V\n# table_unit=V\n# table_unit =V\n0 1\n", 1, 0, -1, -1, {}, {}, "",
         "0 1"},
        {"format words match by prefix", "#Table format: T1Dx\n", 1, 8, -1, -1, {}, {}, "", ""},
        {"an unknown word", "# Table  format:   10D\n", 1, -1, -1, -1, {}, {}, "", ""},
        {"a later format line replaces", "# Table format: 2D\n# Table format: XY\n1 2\n", 1, 9, -1, -1, {}, {}, "",
         "1 2"},
        {"a 1D table takes a token for axis 2", "# Table format: 1D\n# axis2_token = T\n# axis1_token = x\n", 1, 0, -1,
         -1, {}, {"x", "T"}, "", ""},
        {"but not for axis 3", "# Table format: 1D\n# axis3_token = T\n", 0, 0, -1, -1, {}, {},
         "\nTrying to set axis 3 token on table having only 1 axes.\n", ""},
        {"a unit before the format line", "# table_unit = V\n# Table format: 1D\n", 0, -1, -1, -1, {}, {},
         "\nTrying to extract unit data with undefined table format.\n", ""},
        {"a token before the format line", "# axis1_token = x\n", 0, -1, -1, -1, {}, {},
         "\nTrying to extract token data with undefined table format.\n", ""},
        {"an axis beyond the table's", "# Table format: 2D\n# axis3_unit = m\n", 0, 1, -1, -1, {}, {},
         "\nTrying to set axis 3 unit on table having only 2 axes.\n", ""},
        {"axis 0", "# Table format: 2D\n# axis0_unit = m\n", 0, 1, -1, -1, {}, {},
         "\nTrying to set axis 0 unit: axes are numbered from 1.\n", ""},
        {"XY units and tokens by column",
         "# Table format: XY\n# table_unit = V\n# axis3_unit = s\n# axis2_token = b\n1 2 3\n", 1, 9, -1, -1,
         {"<null>", "<null>", "s"}, {"<null>", "b"}, "", "1 2 3"},
        {"an XY column beyond the bound", "# Table format: XY\n# axis999999999_unit = s\n", 0, 9, -1, -1, {}, {},
         "\nTrying to set column 999999999 unit on a table of at most 4096 columns.\n", ""},
        {"a word of the longest length", "# Table format: 1D\n# table_unit = " + longWord + "\n", 1, 0, -1, -1,
         {longWord, "<null>", "<null>"}, {}, "", ""},
        {"a longer word", "# Table format: 1D\n# table_unit = " + longWord + "u\n", 0, 0, -1, -1, {}, {},
         "\nA word of the header line '# table_unit = " + std::string(65, 'u') + "' is longer than 255 characters.\n",
         ""},
        {"CR LF, blank lines and leading blanks", "  # Table format: 0D\r\n\r\n   \r\n# table_unit = V\r\n  1.5\r\n", 1,
         10, -1, -1, {"V", "<null>"}, {}, "", "1.5"},
        {"an enciphered table",
         "# Table encrypted by us\n" + Enciphered("# Table format: 2D") + "\n" + Enciphered("# table_unit = V") +
             "\n" + Enciphered("2 2") + "\n",
         1, 1, -1, -1, {"V", "<null>", "<null>", "<null>"}, {}, "", "2 2"},
        {"a damaged enciphered line", "# Table encrypted by us\n@#$ZZ\n", 0, -1, -1, -1, {}, {},
         "\nUnable to decipher the value '@#$ZZ'.\n", ""},
    };
    // Every case rewrites the same file name and opens it afresh, so one case's text never reaches
    // the next.
    for (const HeaderCase& c : cases) {
        const std::string path = Write("header.data", c.text);
        std::FILE* file = std::fopen(path.c_str(), "r");
        ASSERT_NE(file, nullptr);
        TableHeader* header = NewTableHeader();
        // Drains messages left from earlier work so the comparison below sees only what this
        // ReadTableHeader printed.
        Take();
        EXPECT_EQ(ReadTableHeader(file, header), c.result) << c.what;
        EXPECT_EQ(Take(), c.errors) << c.what;
        EXPECT_EQ(header->kind, c.kind) << c.what;
        EXPECT_EQ(header->rows, c.rows) << c.what;
        EXPECT_EQ(header->columns, c.columns) << c.what;
        // A refused header's slots and file position are not checked; only an accepted one is read
        // on into its data.
        if (c.result == 1) {
            EXPECT_EQ(Slots(header->units, header->unitSlots), c.units) << c.what;
            EXPECT_EQ(Slots(header->tokens, header->tokenSlots), c.tokens) << c.what;
            // Reads the first line after the header. It returns 1 with header->line holding that
            // line, with CR and leading blanks removed and deciphered for an enciphered file. It
            // returns 0 at the end, which the cases mark with an empty next.
            const int got = ReadTableFileLine(file, header);
            EXPECT_EQ(got, c.next.empty() ? 0 : 1) << c.what;
            if (got == 1) {
                EXPECT_EQ(std::string(header->line), c.next) << c.what;
            }
        }
        FreeTableHeader(header);
        std::fclose(file);
    }
}

TEST_F(TableHeaderTest, NumbersOfAnEncipheredTableComeFromItsDecipheredLines) {
    const std::string path = Write("numbers.data", "# Table encrypted by us\n" + Enciphered("1 2.5") + "\n3e2\n\n" +
                                                       Enciphered("  -4 5") + "\n");
    std::FILE* file = std::fopen(path.c_str(), "r");
    TableHeader* header = NewTableHeader();
    ASSERT_EQ(ReadTableHeader(file, header), 1);
    int count = 0;
    double reals[3];
    // Numbers run across line ends and blank lines. The last two of the three reals are 2.5 and
    // 300, the plain 3e2 line being read as written amid enciphered ones. The requested count then
    // takes -4, leaving 5 for the next call.
    ASSERT_EQ(ReadTableNumbers(file, reals, 3, &count, 1, header), 1);
    EXPECT_EQ(reals[1], 2.5);
    EXPECT_EQ(reals[2], 300.0);
    EXPECT_EQ(count, -4);
    EXPECT_EQ(ReadTableNumbers(file, reals, 1, nullptr, 0, header), 1);
    EXPECT_EQ(reals[0], 5.0);
    // With the file used up, the reader returns 0.
    EXPECT_EQ(ReadTableNumbers(file, reals, 1, nullptr, 0, header), 0);
    FreeTableHeader(header);
    std::fclose(file);
}

TEST_F(TableHeaderTest, KindsAxesAndWords) {
    const struct {
        int kind;
        int axes;
        const char* word;
    } kinds[] = {{0, 1, "1D"},   {7, 8, "8D"},  {8, 2, "T1D"},    {9, 2, "XY"},        {10, 0, "0D"},
                 {11, 3, "T3D"}, {12, 1, "unknown"}, {13, 1, "MULTILINES"}, {-1, 1, "unknown"}};
    for (const auto& k : kinds) {
        char word[16];
        // TableFormatName writes the kind's word into the caller's buffer. Kinds outside the named
        // ones, 12 and -1 here, give "unknown" and count as one axis.
        TableFormatName(k.kind, word);
        EXPECT_STREQ(word, k.word);
        EXPECT_EQ(TableDimensionOfKind(k.kind), k.axes) << k.kind;
    }
    // Kinds 0 to 7 stand for 1D to 8D, so dimension 8 maps to 7, while 9 has no kind and gives -1.
    EXPECT_EQ(TableKindOfDimension(8), 7);
    EXPECT_EQ(TableKindOfDimension(9), -1);
    // Kind 9 found against kind 0 expected is reported by their words, XY and 1D, and the call
    // returns 0.
    EXPECT_EQ(ReportTableKindMismatch("a.data", 0, 9), 0);
    EXPECT_EQ(Take(), "\nThe file 'a.data' seems to be a 'XY' table whereas '1D' is expected.\n");
}

}  // namespace
