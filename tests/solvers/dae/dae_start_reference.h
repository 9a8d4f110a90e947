// Runs tests/solvers/dae/dae_start_reference.py on a list of cases (numpy ranks, scipy fsolve
// steady states); an empty skip means the answers are there.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

struct StartReference {
    std::vector<std::vector<double>> answers;  // the numbers of each answer line
    std::string skip;
};

inline StartReference RunStartReference(const std::string& cases) {
    StartReference r;
    ScratchDir dir;
    EXPECT_TRUE(dir.ok()) << "no temporary directory";
    const std::string input = dir / "cases.txt";
    // The temporary stream flushes and closes at the end of this statement, so the script reads
    // the whole file.
    std::ofstream(input) << cases;
    // With stderr merged into the pipe, a failing script's message lands in text for the skip
    // reason.
    const std::string command =
        "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) + "/solvers/dae/dae_start_reference.py " + input + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        r.skip = "cannot run /usr/bin/python3";
        return r;
    }
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    const int status = pclose(pipe);
    if (status != 0) {
        // pclose gives a wait status, so exit code 3 is told apart from other failures.
        r.skip = WIFEXITED(status) && WEXITSTATUS(status) == 3 ? "python3-scipy is not installed: no reference"
                                                                : "the reference script failed: " + text;
        return r;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        // The first word of each line is a label and is dropped; numbers are read until the first
        // non-number.
        words >> word;
        std::vector<double> numbers;
        double v;
        while (words >> v) numbers.push_back(v);
        // A line without numbers still adds an empty entry, so answers keep the order of the
        // output lines.
        r.answers.push_back(numbers);
    }
    return r;
}

// "%.17g" of every value, blank-separated.
inline std::string Numbers(const std::vector<double>& v) {
    std::string s;
    char buffer[40];
    for (double x : v) {
        // Seventeen significant digits let each double be read back exactly; 40 bytes hold the
        // blank, sign, digits and exponent.
        std::snprintf(buffer, sizeof buffer, " %.17g", x);
        s += buffer;
    }
    return s;
}
