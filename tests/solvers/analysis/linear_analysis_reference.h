// Test support: one run of tests/solvers/analysis/linear_analysis_reference.py (Debian's python3
// with numpy and scipy) over a batch of requests, and the matrices the requests carry.
#pragma once
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

struct ReferenceLine {
    std::string kind;
    std::vector<double> values;
    // Consecutive (re, im) pairs as complex numbers.
    std::vector<std::complex<double>> Complex(std::size_t from = 0, std::size_t count = std::string::npos) const {
        std::vector<std::complex<double>> out;
        for (std::size_t k = from; k + 1 < values.size() && out.size() < count; k += 2)
            out.emplace_back(values[k], values[k + 1]);
        return out;
    }
};

// The requests' answers, one per output line; empty with *skip set when the reference
// cannot run.
inline std::vector<ReferenceLine> RunLinearAnalysisReference(const std::string& requests, std::string* skip) {
    std::vector<ReferenceLine> lines;
    ScratchDir dir;
    if (!dir.ok()) {
        *skip = "no scratch directory";
        return lines;
    }
    WriteFile(dir / "requests.txt", requests);
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                "/solvers/analysis/linear_analysis_reference.py < " + (dir / "requests.txt") + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *skip = "cannot run /usr/bin/python3";
        return lines;
    }
    std::string text;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    const int status = pclose(pipe);
    if (status != 0) {
        *skip = "no reference (python3-numpy or python3-scipy missing?): " + text.substr(0, 300);
        return lines;
    }
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        ReferenceLine r;
        fields >> r.kind;
        // strtod reads "inf" and "nan" as well.
        for (std::string token; fields >> token;) r.values.push_back(std::strtod(token.c_str(), nullptr));
        lines.push_back(r);
    }
    return lines;
}

// A matrix written for a request, row-major, with full precision.
inline void AppendMatrix(std::ostringstream& out, const std::vector<double>& rowMajor) {
    char number[40];
    for (double v : rowMajor) {
        std::snprintf(number, sizeof number, " %.17g", v);
        out << number;
    }
    out << "\n";
}
