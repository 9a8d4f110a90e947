// Opening table files, MULTILINES text tables and their cache, and the transformation of
// a grid table by expressions.
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/data/table_store.h"
#include "runtime/run/file_names.h"
#include "runtime/util/string_utils.h"
#include "tables/files/table_files.h"
#include "tables/files/table_test_support.h"

namespace {

class TableFilesTest : public TableFileTest {
protected:
    // The first line of a file, or "" when it does not open.
    std::string FirstLine(const char* path) {
        // fgets keeps at most 63 characters of the first line, and a file that opens but has no
        // line gives "".
        std::FILE* file = OpenTableFile(path, "r");
        if (file == nullptr) return "";
        char line[64] = "";
        if (std::fgets(line, sizeof line, file) == nullptr) line[0] = '\0';
        std::fclose(file);
        return line;
    }
    // skip goes in by address and report is the flag for messages; count comes back and gives the
    // number of strings taken.
    std::vector<std::string> Lines(const char* path, int skip, int report, int* count) {
        char** lines = rtableml(path, count, &skip, report);
        return TakeStrings(lines, *count);
    }
};

// A backslash in a name acts as a path separator, $VEX is replaced from the environment, and a
// plain name that is missing is looked for under the input directory "in".
TEST_F(TableFilesTest, OpeningExpandsTheNameAndTriesTheInputDirectory) {
    Write("sub/t.data", "sub\n");
    Write("in/only.data", "input dir\n");
    Write("vex/v.data", "vex\n");
    setenv("VEX", (dir + "/vex").c_str(), 1);
    SetInputDir(s, "in");
    Take();
    EXPECT_EQ(FirstLine("sub\\t.data"), "sub\n");
    EXPECT_EQ(FirstLine("$VEX/v.data"), "vex\n");
    EXPECT_EQ(FirstLine("only.data"), "input dir\n");
    // An expanded name that does not open is not tried under the input directory.
    Write("in/$VEX/v2.data", "never\n");
    EXPECT_EQ(FirstLine("$VEX/v2.data"), "");
    EXPECT_EQ(Take(), "");

    // A name of exactly the limit only fails to open, without a message, while one character more
    // is refused with the too-long message.
    const std::string longest(kTablePathMax, 'a');
    EXPECT_EQ(FirstLine(longest.c_str()), "");
    EXPECT_EQ(Take(), "");
    const std::string tooLong = longest + "a";
    EXPECT_EQ(OpenTableFile(tooLong.c_str(), "r"), nullptr);
    EXPECT_EQ(Take(), "\nFilename '" + tooLong + "' is too long\n(exceeds 512 characters).\n");
}

TEST_F(TableFilesTest, TextTablesComeFromTheCacheTheFileOrTheModelsCopy) {
    // With skip 1, lines starting with '#' are dropped, even after leading spaces, along with
    // blank lines; leading spaces and CRs are removed.
    Write("text.data", "# head\r\n\r\n   first line\r\n  # indented comment\nsecond\n");
    int count = 0;
    EXPECT_EQ(Lines("text.data", 1, 1, &count), (std::vector<std::string>{"first line", "second"}));
    EXPECT_EQ(count, 2);
    // The cache holds the whole file: comments come back to a reader that keeps them,
    // though the file is gone.
    std::remove("text.data");
    EXPECT_EQ(Lines("text.data", 0, 1, &count),
              (std::vector<std::string>{"# head", "first line", "# indented comment", "second"}));

    char* registered[] = {const_cast<char*>("# model"), const_cast<char*>("model line")};
    // The registered lines serve model.data while no such file exists. Once the file is written,
    // the disk content is returned instead.
    rtable_multi_line_register("model.data", registered, 2);
    EXPECT_EQ(Lines("model.data", 1, 1, &count), (std::vector<std::string>{"model line"}));
    Write("model.data", "from disk\n");
    EXPECT_EQ(Lines("model.data", 0, 1, &count), (std::vector<std::string>{"from disk"}));

    Take();
    // With report 0, a missing file gives count -1 and no message, while rtableml_msg reports it.
    EXPECT_EQ(Lines("missing.data", 0, 0, &count), std::vector<std::string>{});
    EXPECT_EQ(count, -1);
    EXPECT_EQ(Take(), "");
    int skip = 0;
    EXPECT_EQ(rtableml_msg("missing.data", &count, &skip), nullptr);
    EXPECT_EQ(Take(), "\nImpossible to open file 'missing.data'.\n");

    // A file with only blank lines, or only comments once skip drops them, gives count 0 and one
    // "empty" message each.
    Write("blank.data", "  \n\r\n");
    Write("comments.data", "# only\n");
    EXPECT_EQ(Lines("blank.data", 0, 1, &count), std::vector<std::string>{});
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Lines("comments.data", 1, 1, &count), std::vector<std::string>{});
    EXPECT_EQ(count, 0);
    EXPECT_EQ(Take(), "\nThe file 'blank.data' is empty.\n\nThe file 'comments.data' is empty.\n");
}

// The value 7 leaves caching off, so both reads see the disk. Once caching is on, the read of
// "two" is kept and the later rewrite to "three" is not seen.
TEST_F(TableFilesTest, WithCachingOffEveryReadGoesToTheDisk) {
    int off = 0, odd = 7, on = 1, count = 0;
    rtablecache(&off);
    rtablecache(&odd);
    EXPECT_EQ(TableCachingIsOn(), 0);
    Write("t.data", "one\n");
    EXPECT_EQ(Lines("t.data", 0, 1, &count), std::vector<std::string>{"one"});
    Write("t.data", "two\n");
    EXPECT_EQ(Lines("t.data", 0, 1, &count), std::vector<std::string>{"two"});
    rtablecache(&on);
    EXPECT_EQ(Lines("t.data", 0, 1, &count), std::vector<std::string>{"two"});
    Write("t.data", "three\n");
    EXPECT_EQ(Lines("t.data", 0, 1, &count), std::vector<std::string>{"two"});
}

TEST_F(TableFilesTest, GridTablesAreTransformedAxisByAxisThenValueByValue) {
    // Axis x has 2 points (1, 2) and axis y has 3 points (10, 20, 30). The null entry gives y no
    // pre-expression, so only x is doubled to (2, 4) before the values are transformed.
    const int points[] = {2, 3};
    double axes[] = {1, 2, 10, 20, 30};
    double values[] = {1, 2, 3, 4, 5, 6};
    std::string x = "x", y = "y", u = "u";
    char* names[] = {x.data(), y.data(), u.data()};
    std::string twice = "2*x";
    char* pre[] = {twice.data(), nullptr};
    EXPECT_EQ(ApplyTableExpressions(2, points, axes, values, pre, "u + x*y", names), 1);
    EXPECT_EQ(std::vector<double>(axes, axes + 5), (std::vector<double>{2, 4, 10, 20, 30}));
    // First axis fastest: value k sits at (x[k % 2], y[k / 2]).
    EXPECT_EQ(std::vector<double>(values, values + 6), (std::vector<double>{21, 42, 43, 84, 65, 126}));

    std::string bad = "2*";
    char* badPre[] = {bad.data(), nullptr};
    Take();
    // A pre-expression that fails leaves its axis as it was (2.0) and prints what it was and which
    // name it goes with, while the call still returns 1.
    EXPECT_EQ(ApplyTableExpressions(2, points, axes, values, badPre, "", names), 1);
    EXPECT_EQ(axes[0], 2.0);
    const std::string printed = Take();
    EXPECT_NE(printed.find("Please check the input data:\nThe pre-expression is '2*' for axis 1.\n"
                           "It is associated with variable name 'x'"),
              std::string::npos)
        << printed;
    // A post-expression that fails returns 0 and leaves the values untouched, so the first value
    // is still 21.
    EXPECT_EQ(ApplyTableExpressions(2, points, axes, values, nullptr, "u +", names), 0);
    EXPECT_NE(Take().find("Please check the post-expression string.\n"), std::string::npos);
    EXPECT_EQ(values[0], 21.0);
}

}  // namespace
