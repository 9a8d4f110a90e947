// Test support for the two-phase library: reference scripts run with Debian's python, and a
// run with a current system whose end-of-run work releases the library's record.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/current_system.h"

namespace tpftest {

inline std::string SourcePath(const std::string& relative) { return std::string(VEX_TEST_SOURCE_DIR) + "/" + relative; }

struct ScriptOutput {
    std::vector<std::vector<std::string>> lines;  // blank-separated words of each line
    std::string text;
    std::string skip;  // set when the reference cannot be had
    int status = -1;
};

// Runs /usr/bin/python3 SCRIPT ARGS; status 3 means a package is missing.
inline ScriptOutput RunPython(const std::string& script, const std::string& args, const char* missing) {
    ScriptOutput out;
    const std::string command = "/usr/bin/python3 " + script + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        out.skip = "cannot run /usr/bin/python3";
        return out;
    }
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out.text += buffer;
    const int status = pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (out.status == 127) out.skip = "cannot run /usr/bin/python3";
    if (out.status == 3) out.skip = missing;
    std::istringstream lines(out.text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        std::string word;
        while (words >> word) fields.push_back(word);
        if (!fields.empty()) out.lines.push_back(fields);
    }
    return out;
}

inline std::string Numbers(const std::vector<double>& values) {
    std::string text;
    char buffer[40];
    for (double v : values) {
        std::snprintf(buffer, sizeof buffer, " %.17g", v);
        text += buffer;
    }
    return text;
}

// A current system for one test; the library's record is released by the end-of-run work.
class TpfRun : public CurrentSystemTest {
protected:
    void SetUp() override { MakeCurrent(1, 1, 1, 0); }
};

}  // namespace tpftest
