// Test support for the reference comparisons of the spline families: records of
// "key numbers..." lines written by spline_family_reference.py, and the largest error seen
// per quantity.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using Record = std::map<std::string, std::vector<double>>;

// Records ended by "end" lines.
inline std::vector<Record> ReadReferenceRecords(const std::string& path) {
    std::vector<Record> records(1);
    std::ifstream input(path);
    std::string text;
    while (std::getline(input, text)) {
        std::istringstream stream(text);
        std::string key;
        stream >> key;
        if (key == "end") {
            records.emplace_back();
            continue;
        }
        std::vector<double>& numbers = records.back()[key];
        std::string token;
        while (stream >> token) numbers.push_back(std::strtod(token.c_str(), nullptr));
    }
    records.pop_back();
    return records;
}

// Runs a reference script of tests/tables with its mode; false (with the reason) when it
// cannot run.
inline bool RunReference(const std::string& script, const std::string& mode, const std::string& path,
                         std::string* why) {
    if (std::system("/usr/bin/python3 -c 'import scipy, numpy' > /dev/null 2>&1") != 0) {
        *why = "python3-scipy is not installed: no reference values";
        return false;
    }
    const std::string command =
        "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) + "/tables/" + script + " " + mode + " " + path;
    if (std::system(command.c_str()) != 0) {
        *why = "the reference script failed: " + command;
        return false;
    }
    return true;
}

struct WorstError {
    std::map<std::string, std::pair<double, std::string>> by;
    void Note(const std::string& what, double ours, double reference, double scale, const std::string& where) {
        const double e = std::fabs(ours - reference) / scale;
        auto& w = by[what];
        if (!(e <= w.first)) w = {e, where};
    }
    void Expect(const std::string& what, double limit) {
        ASSERT_TRUE(by.count(what)) << what << " was never compared";
        EXPECT_LE(by[what].first, limit) << what << " at " << by[what].second;
        std::printf("%-22s worst %.3g\n", what.c_str(), by[what].first);
    }
};
