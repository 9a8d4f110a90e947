#include "tables/splines/interval.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Find(double x, std::vector<double> knots) {
    int n = static_cast<int>(knots.size());
    return FindInterval(&x, knots.data(), &n);
}

// {result, index after the call}
std::pair<int, int> Update(double x, std::vector<double> knots, int index) {
    int n = static_cast<int>(knots.size());
    const int result = UpdateInterval(&x, knots.data(), &n, &index);
    return {result, index};
}

TEST(Interval, KnotsBelongToTheIntervalTheyBegin) {
    const std::vector<double> knots{0.0, 1.0, 2.0};
    struct Case {
        double x;
        int expected;
    };
    for (Case c : {Case{-0.1, -1}, Case{0.0, 0}, Case{0.5, 0}, Case{1.0, 1}, Case{1.999, 1}, Case{2.0, 2},
                   Case{5.0, 2}}) {
        EXPECT_EQ(Find(c.x, knots), c.expected) << "x " << c.x;
        // From every cached start the incremental search lands on the same interval.
        for (int start = -3; start <= 4; ++start) EXPECT_EQ(Update(c.x, knots, start).second, c.expected) << c.x;
    }
    // One knot: below it, or at and above it.
    EXPECT_EQ(Find(-1.0, {3.0}), -1);
    EXPECT_EQ(Find(3.0, {3.0}), 0);
    EXPECT_EQ(Find(9.0, {3.0}), 0);
    EXPECT_EQ(Update(9.0, {3.0}, -1), std::make_pair(1, 0));
    EXPECT_EQ(Update(-9.0, {3.0}, 0), std::make_pair(1, -1));
    EXPECT_EQ(Update(3.0, {3.0}, 0), std::make_pair(0, 0));
    // An empty axis has only the interval below it, and nothing is read.
    EXPECT_EQ(Find(1.0, {}), -1);
    EXPECT_EQ(Update(1.0, {}, 4), std::make_pair(1, -1));
}

TEST(Interval, UpdateReportsMovesAndClamps) {
    const std::vector<double> knots{0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0};
    struct Case {
        double x;
        int start;
        int result;
        int index;
    };
    const Case cases[] = {
        {1.5, 1, 0, 1},   // still in its interval
        {-2.0, -1, 0, -1},  // still below
        {9.5, 9, 0, 9},   // still at the top
        {1.5, -2, 1, 1},  // clamped to -1, then scanned up from the first knot
        {-2.0, -5, 1, -1},  // clamped, and that is the interval
        {9.5, 12, 1, 9},  // clamped to n - 1
        {4.5, 10, 1, 4},  // clamped, then scanned down
        {7.5, 2, 1, 7},   // several knots up
        {0.2, 8, 1, 0},   // several knots down
        {-1.0, 3, 1, -1},  // below everything
        {20.0, 3, 1, 9},  // above everything
        {3.0, 2, 1, 3},   // onto the next knot
        {2.9999, 3, 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Update(c.x, knots, c.start), std::make_pair(c.result, c.index)) << c.x << " from " << c.start;
}

TEST(Interval, RepeatedKnotsGiveTheLastIntervalThatBeginsAtThem) {
    const std::vector<double> knots{0.0, 1.0, 1.0, 2.0};
    EXPECT_EQ(Find(1.0, knots), 2);
    EXPECT_EQ(Update(1.0, knots, 0).second, 2);
    EXPECT_EQ(Update(1.0, knots, 3).second, 2);
    EXPECT_EQ(Find(0.999, knots), 0);
    EXPECT_EQ(Update(0.999, knots, 3).second, 0);
}

std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, separator)) fields.push_back(field);
    return fields;
}

template <class T>
std::vector<T> Numbers(const std::string& text) {
    std::vector<T> values;
    std::istringstream stream(text);
    std::string token;
    while (stream >> token) values.push_back(static_cast<T>(std::strtod(token.c_str(), nullptr)));
    return values;
}

TEST(Interval, AgreesWithNumpySearchsorted) {
    if (std::system("/usr/bin/python3 -c 'import numpy' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-numpy is not installed: no reference intervals";
    std::string pattern = ::testing::TempDir() + "interval_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir(pattern);
    const std::string cases = (dir / "cases.txt").string();
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                "/tables/splines/interval_reference.py " + cases;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream input(cases);
    std::string line;
    int checked = 0;
    while (std::getline(input, line)) {
        const std::vector<std::string> field = Fields(line, '\t');
        ASSERT_EQ(field.size(), 3u);
        std::vector<double> knots = Numbers<double>(field[0]);
        const std::vector<double> points = Numbers<double>(field[1]);
        const std::vector<int> expected = Numbers<int>(field[2]);
        ASSERT_EQ(points.size(), expected.size());
        int cached = -1;
        for (std::size_t k = 0; k < points.size(); ++k) {
            EXPECT_EQ(Find(points[k], knots), expected[k]) << line;
            // The cached index walks from wherever the previous point left it.
            int n = static_cast<int>(knots.size());
            double x = points[k];
            UpdateInterval(&x, knots.data(), &n, &cached);
            EXPECT_EQ(cached, expected[k]) << line;
            ++checked;
        }
    }
    EXPECT_GT(checked, 2000);
    std::filesystem::remove_all(dir);
}

}  // namespace
