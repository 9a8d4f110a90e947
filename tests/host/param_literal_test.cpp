/*
 * Tests the parser of parameter literals. The first test covers numbers, matrices, quoted text and
 * char(...), checks each result's class, shape and column-major data, and checks the mxArray made
 * from it. The second test checks that bad literals are refused with a message saying where and
 * why. NaN is checked apart because it never compares equal to itself.
 */
#include "host/param_literal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/matlab/mx_array.h"

namespace {

// Expected result of one accepted literal. Data are column-major, so "[1 2; 3 4]" is listed as 1,
// 3, 2, 4.
struct Good {
    const char* text;
    bool isChar;
    std::size_t m;
    std::size_t n;
    std::vector<double> reals;  // column-major
    const char* chars;          // column-major
};

TEST(ParamLiteral, ReadsEveryFormAsMatlabWouldShapeIt) {
    const double inf = std::numeric_limits<double>::infinity();
    // Text rows are joined within a row and stacked between rows. For example, "['ab','c';'xyz']"
    // gives rows "abc" and "xyz", read column by column as "axbycz". char(...) pads shorter texts
    // with blanks, so char('a','bcd') gives "a  " and "bcd", stored as "ab c d". "1e999" overflows
    // to infinity instead of failing.
    const Good cases[] = {
        {"0.5", false, 1, 1, {0.5}, ""},
        {"  -1.25e+2 ", false, 1, 1, {-125.0}, ""},
        {".5", false, 1, 1, {0.5}, ""},
        {"3.", false, 1, 1, {3.0}, ""},
        {"-Inf", false, 1, 1, {-inf}, ""},
        {"1e999", false, 1, 1, {inf}, ""},
        {"[1 0.5]", false, 1, 2, {1.0, 0.5}, ""},
        {"[1,0.5]", false, 1, 2, {1.0, 0.5}, ""},
        {"[1;2]", false, 2, 1, {1.0, 2.0}, ""},
        {"[1 2; 3 4]", false, 2, 2, {1.0, 3.0, 2.0, 4.0}, ""},
        {"[1 2\n3 4]", false, 2, 2, {1.0, 3.0, 2.0, 4.0}, ""},
        {"[1 -2]", false, 1, 2, {1.0, -2.0}, ""},
        {"[1 +2]", false, 1, 2, {1.0, 2.0}, ""},
        {"[1;2;]", false, 2, 1, {1.0, 2.0}, ""},
        {"[]", false, 0, 0, {}, ""},
        {"[ ]", false, 0, 0, {}, ""},
        {"[72 105 300]", false, 1, 3, {72.0, 105.0, 300.0}, ""},
        {"'it''s'", true, 1, 4, {}, "it's"},
        {"''", true, 0, 0, {}, ""},
        {"'a;b]'", true, 1, 4, {}, "a;b]"},
        {"['ab';'cd']", true, 2, 2, {}, "acbd"},
        {"['ab' 'cd']", true, 1, 4, {}, "abcd"},
        {"['ab','c';'xyz']", true, 2, 3, {}, "axbycz"},
        {"char('a','bcd')", true, 2, 3, {}, "ab c d"},
        {"char('x')", true, 1, 1, {}, "x"},
        {"char ( 'a' , 'b' )", true, 2, 1, {}, "ab"},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.text);
        ParamValue value;
        std::string error;
        ASSERT_TRUE(ParseParamLiteral(c.text, &value, &error)) << error;
        EXPECT_EQ(value.isChar, c.isChar);
        EXPECT_EQ(value.m, c.m);
        EXPECT_EQ(value.n, c.n);
        EXPECT_EQ(value.reals, c.reals);
        EXPECT_EQ(value.chars, c.chars);

        // The array is destroyed below with mxDestroyArray, so the caller owns what
        // CreateParamArray returns.
        mxArray* array = CreateParamArray(value);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(mxGetClassID(array), c.isChar ? mxCHAR_CLASS : mxDOUBLE_CLASS);
        EXPECT_EQ(mxGetM(array), c.m);
        EXPECT_EQ(mxGetN(array), c.n);
        if (c.isChar) {
            char buffer[64];
            // mxGetString returns 0 only when the whole text and its terminator fit in the buffer.
            // 64 bytes is more than any case here needs.
            EXPECT_EQ(mxGetString(array, buffer, sizeof buffer), 0);
            EXPECT_STREQ(buffer, c.chars);
        }
        mxDestroyArray(array);
    }
    ParamValue nan;
    std::string error;
    ASSERT_TRUE(ParseParamLiteral("NaN", &nan, &error));
    EXPECT_TRUE(std::isnan(nan.reals[0]));
}

TEST(ParamLiteral, RefusesWhatItCannotReadWithAMessageThatSaysWhy) {
    // Each expected text is a fragment searched for in the message. Positions count from 1: in "1
    // 2" the stray '2' is at position 3.
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty parameter"},
        {"   ", "empty parameter"},
        {"abc", "'abc' at position 1 is not a number"},
        {"1.2.3", "is not a number"},
        {"0x10", "is not a number"},
        {"1e", "is not a number"},
        {"--1", "is not a number"},
        {"1 2", "unexpected '2' at position 3 after the value"},
        {"[1 2", "'[' at position 1 is not closed"},
        {"[1 2;3]", "rows of different lengths (row 2 has 1 values, row 1 has 2)"},
        {"[1 - 2]", "unexpected '-'"},
        {"[1-2]", "separate them with blanks or commas"},
        {"[1,,2]", "where a value belongs"},
        {"[,1]", "where a value belongs"},
        {"['ab';'c']", "text rows of different lengths"},
        {"[1 'a']", "texts and numbers mixed"},
        {"'abc", "is not closed"},
        {"'a\nb'", "is not closed"},
        {"char(1)", "where a text in quotes belongs"},
        {"char('a'", "unexpected end in char(...)"},
        {"char('a';'b')", "unexpected ';'"},
        {"\"abc\"", "unexpected '\"'"},
        {"[[1]]", "unexpected '['"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        ParamValue value;
        std::string error;
        EXPECT_FALSE(ParseParamLiteral(text, &value, &error));
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
    ParamValue value;
    std::string error;
    // The explicit length 4 keeps the NUL inside the brackets, so the parser sees it and reports
    // it as character 0.
    EXPECT_FALSE(ParseParamLiteral(std::string_view("[1\0]", 4), &value, &error));
    EXPECT_NE(error.find("character 0"), std::string::npos) << error;
}

}  // namespace
