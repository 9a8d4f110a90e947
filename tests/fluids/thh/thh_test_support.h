// Shared pieces of the liquid library's tests: a current system for each test, stops under a
// guard, accepted points and checks, and numbers from a Python reference.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fluids/thh/thh_definition.h"
#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_registry.h"
#include "fluids/thh/thh_report.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/fatal_stop.h"
#include "support/capture.h"
#include "support/current_system.h"

class ThhTest : public CurrentSystemTest {
protected:
    void SetUp() override { MakeCurrent(1, 1, 1, 0); }

    // Runs body under a guard: true when the run stopped with code 1.
    template <class Body>
    bool Stops(Body&& body) {
        const int result = VexGuard(s, std::forward<Body>(body));
        return result == kGuardStopped && s->exitCode == 1;
    }
    void LeaveFirstCall() { s->firstCall = 0; }
    // The evaluation flag of the submodel call in progress: 0 accepted point, 1 ordinary,
    // 2 discontinuity check (whose status starts at 2, nothing found).
    void Evaluate(int flag) { SetDiscontinuityFlag(&flag); }
    int Status() { return GetDiscontinuityStatus(); }
    CapturedOutput& Out() { return Captured(); }
    void ClearOutput() { CaptureOutput(); }
};

inline bool PythonHas(const std::string& modules) {
    const std::string command = "/usr/bin/python3 -c 'import " + modules + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a reference script of this folder with its arguments and the given standard input;
// one vector per output line.
inline std::vector<std::vector<double>> PythonRows(const std::string& script, const std::string& arguments,
                                                   const std::string& input = "") {
    char name[] = "/tmp/thh_reference_XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    FILE* file = fdopen(fd, "w");
    std::fputs(input.c_str(), file);
    std::fclose(file);
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) + "/fluids/thh/" + script +
                                " " + arguments + " < " + name;
    std::vector<std::vector<double>> rows;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe != nullptr) {
        std::string text;
        char buffer[4096];
        std::size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        EXPECT_EQ(pclose(pipe), 0) << command;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::vector<double> row;
            double x;
            while (fields >> x) row.push_back(x);
            if (!row.empty()) rows.push_back(row);
        }
    }
    std::remove(name);
    return rows;
}

inline double Relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// The law of (p, T, index) at a state.
using PtiLaw = double (*)(double*, double*, int*);
inline double At(PtiLaw law, double p, double T, int index) { return law(&p, &T, &index); }
