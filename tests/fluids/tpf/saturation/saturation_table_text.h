// What the two generators of saturation-curve tables share: shortest round-trip numbers, the
// text of one table of five-value rows, and the --write switch that makes them write.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace tpf_table_text {

using Row = std::array<double, 5>;

inline std::string Number(double v) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

inline std::string TableText(const char* name, const char* what, const std::vector<Row>& rows) {
    std::string text = "const double " + std::string(name) + what + "[" + std::to_string(rows.size()) + "][5] = {\n";
    for (const Row& r : rows) {
        text += "    {";
        for (int k = 0; k < 5; ++k) text += (k ? ", " : "") + Number(r[k]);
        text += "},\n";
    }
    return text + "};\n";
}

inline bool Writing() {
    for (const std::string& arg : ::testing::internal::GetArgvs())
        if (arg == "--write") return true;
    return false;
}

}  // namespace tpf_table_text
