// Random expressions against sympy: values, first and second derivatives at random points.
// The corpus and its reference values come from tests/tables/expressions/sympy_reference.py.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tables/expressions/expression_test_support.h"

namespace {

// Cuts text at each separator and keeps the pieces in order. With std::getline an empty piece
// between two separators is kept, but nothing follows a trailing separator: "a,,b" gives three
// pieces, "a,b," gives two, and empty text gives none.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::stringstream stream(text);
    std::string piece;
    while (std::getline(stream, piece, separator)) pieces.push_back(piece);
    return pieces;
}

// Tracks the largest error seen so far and the text that gave it, so the final expectations can
// report the worst case rather than every case.
struct Worst {
    double error = 0;
    std::string where;
    void Note(double ours, double reference, const std::string& text) {
        // The error is relative, or absolute when the reference is exactly zero. For example, ours
        // 1.0000000002 against 1 gives 2e-10, and ours 3e-14 against 0 gives 3e-14. A NaN never
        // compares greater, so it never replaces the worst case.
        const double e = reference == 0 ? std::fabs(ours) : std::fabs(ours - reference) / std::fabs(reference);
        if (e > error) {
            error = e;
            where = text;
        }
    }
};

// Skips when python3 cannot import sympy. The script is asked for 1000 expressions written to a
// temporary file whose name includes the process id, so parallel runs do not share a corpus.
TEST_F(ExpressionFixture, RandomCorpusAgreesWithSympy) {
    if (std::system("/usr/bin/python3 -c 'import sympy' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-sympy is not installed: the reference corpus cannot be made";
    const std::string script = std::string(VEX_TEST_SOURCE_DIR) + "/tables/expressions/sympy_reference.py";
    const std::string corpus = ::testing::TempDir() + "expression_corpus_" + std::to_string(getpid()) + ".txt";
    const std::string command = "/usr/bin/python3 " + script + " " + corpus + " 1000 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream input(corpus);
    ASSERT_TRUE(input.good());

    Worst value, first, second;
    int cases = 0;
    std::string previous;
    int expressions = 0;
    std::string line;
    while (std::getline(input, line)) {
        if (line.empty()) continue;
        // Each line carries nine tab-separated fields: the text, three comma-separated names,
        // three space-separated coordinates, the value, one variable index with its first
        // derivative, and two indices with their second derivative.
        const std::vector<std::string> field = Split(line, '\t');
        ASSERT_EQ(field.size(), 9u) << line;
        const std::vector<std::string> nameTexts = Split(field[1], ',');
        ASSERT_EQ(nameTexts.size(), 3u);
        Names names{nameTexts[0].c_str(), nameTexts[1].c_str(), nameTexts[2].c_str()};
        std::vector<double> point;
        for (const std::string& v : Split(field[2], ' ')) point.push_back(std::strtod(v.c_str(), nullptr));
        ASSERT_EQ(point.size(), 3u);
        const double reference = std::strtod(field[3].c_str(), nullptr);
        int i = std::atoi(field[4].c_str());
        const double firstReference = std::strtod(field[5].c_str(), nullptr);
        int pair[2] = {std::atoi(field[6].c_str()), std::atoi(field[7].c_str())};
        const double secondReference = std::strtod(field[8].c_str(), nullptr);

        const std::string& text = field[0];
        // Expressions are counted when the text differs from the line before, so a text that is
        // repeated on consecutive lines for several points counts once.
        if (text != previous) ++expressions;
        previous = text;
        // Every line parses its text again and frees the handle at the end. Each point is
        // therefore evaluated on a fresh tree with no held state carried over from an earlier
        // point.
        int handle = expinit(text.c_str(), names.count(), names.data());
        ASSERT_GE(handle, 0) << text << "\n" << out->err;
        double result = 0;
        EXPECT_EQ(expeval(&handle, point.data(), &result), 1) << text;
        value.Note(result, reference, text);
        EXPECT_EQ(expevald(&handle, &i, point.data(), &result), 1) << text;
        first.Note(result, firstReference, text + " d" + field[4]);
        EXPECT_EQ(expevald2(&handle, pair, point.data(), &result), 1) << text;
        second.Note(result, secondReference, text + " d" + field[6] + field[7]);
        expfree(&handle);
        ++cases;
    }
    // The corpus file is removed once reading ends. An ASSERT failure earlier in the loop returns
    // before this line and leaves the file behind.
    std::remove(corpus.c_str());
    EXPECT_GE(expressions, 1000);
    EXPECT_EQ(out->err, "");
    std::printf("%d expressions, %d points; worst relative errors: value %.3g, first %.3g, second %.3g\n",
                expressions, cases, value.error, first.error, second.error);
    // All three kinds of error must stay within 1e-12, relative to the reference or absolute when
    // the reference is zero.
    EXPECT_LE(value.error, 1e-12) << value.where;
    EXPECT_LE(first.error, 1e-12) << first.where;
    EXPECT_LE(second.error, 1e-12) << second.where;
}

}  // namespace
