/*
 * Tests the CSV reader for input tables. One test parses mixed CR LF and LF line ends, blank lines
 * and blank-padded fields, then checks which zero-based row is held at a given time. The other
 * test checks the exact line-numbered message for each kind of malformed text.
 */
#include "host/input_csv.h"

#include <gtest/gtest.h>

namespace {

TEST(InputCsv, ReadsRowsAndHoldsEachUntilTheNext) {
    InputTable table;
    std::string error;
    // The header counts the time column in columns (3 here), but values rows hold only the
    // non-time fields. So the second row, " 0.5 ,3,-4e-1", becomes {3, -0.4}.
    ASSERT_TRUE(ParseInputCsv("time,drive,bias\r\n0, 1, 2\r\n\n 0.5 ,3,-4e-1\n0.5,5,6\n2,7,8", &table, &error)) << error;
    EXPECT_EQ(table.columns, 3u);
    EXPECT_EQ(table.times, (std::vector<double>{0.0, 0.5, 0.5, 2.0}));
    EXPECT_EQ(table.values[1], (std::vector<double>{3.0, -0.4}));
    EXPECT_EQ(HeldInputRow(table, -1.0), 0u);  // before the first row, the first row holds
    EXPECT_EQ(HeldInputRow(table, 0.0), 0u);
    EXPECT_EQ(HeldInputRow(table, 0.49), 0u);
    EXPECT_EQ(HeldInputRow(table, 0.5), 2u);  // rows at one time: the last one holds
    EXPECT_EQ(HeldInputRow(table, 1.9), 2u);
    EXPECT_EQ(HeldInputRow(table, 2.0), 3u);
    EXPECT_EQ(HeldInputRow(table, 99.0), 3u);
}

TEST(InputCsv, NamesTheLineOfEveryFault) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "line 1: no header line"},
        {"\n\n", "line 2: no header line"},
        {"t,u\n", "line 1: no rows after the header"},
        {"t,u\n0,1\n1\n", "line 3: 1 fields where the header has 2"},
        {"t,u\n0,1,2\n", "line 2: 3 fields where the header has 2"},
        {"t,u\n0,abc\n", "line 2: field 2 ('abc') is not a finite number"},
        {"t,u\n0,\n", "line 2: field 2 ('') is not a finite number"},
        {"t,u\n0,Inf\n", "line 2: field 2 ('Inf') is not a finite number"},
        {"t,u\nNaN,1\n", "line 2: field 1 ('NaN') is not a finite number"},
        {"t,u\n1,1\n0.5,2\n", "line 3: the time goes back"},
        {"t,u\n0,1\0\n", "line 2: a NUL character"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        InputTable table;
        std::string error;
        // A string_view built from a literal stops at its first NUL. For the NUL case the view is
        // lengthened by 2 to cover the \0 and the \n after it. For example, "t,u\n0,1" is 7
        // characters, so the view is 9.
        const std::string_view view(text, std::string_view(text).size() +
                                              (std::string_view(expected).find("NUL") != std::string_view::npos ? 2 : 0));
        EXPECT_FALSE(ParseInputCsv(view, &table, &error));
        EXPECT_EQ(error, expected);
    }
}

}  // namespace
