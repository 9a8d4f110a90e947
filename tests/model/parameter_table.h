// Test support: the pack's documented parameter set as committed (model/parameters/), read
// straight from its two tables, so that tests compare what the deliverables carry with the
// one source of the values.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#ifndef VEX_TEST_SOURCE_DIR
#error "VEX_TEST_SOURCE_DIR must name the tests folder"
#endif

struct ParameterRow {
    int entry = -1;
    std::string owner;  // "ESSBATCA01 instance 3"
    std::string type;   // "ESSBATCA01"
    int instance = 0;
    std::string kind;  // real, integer, text, fixed, state, constant
    int index = -1;    // position among the owner's entries of that kind
    std::string parameter;
    std::string unit;
    std::string value;
    std::string source;
};

struct HiddenGlobalRow {
    int index = -1;
    std::string name;
    std::string value;
    std::string unit;
    std::string meaning;
    std::string source;
};

inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// The rows of a table after its header, each split at its tabs; the header must be `header`.
inline std::vector<std::vector<std::string>> ReadTabTable(const std::string& name, const std::vector<std::string>& header) {
    const std::string path = std::string(VEX_TEST_SOURCE_DIR) + "/../model/parameters/" + name;
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        std::vector<std::string> fields = SplitTabs(line);
        if (first) {
            EXPECT_EQ(fields, header) << path;
            first = false;
            continue;
        }
        EXPECT_EQ(fields.size(), header.size()) << path << ": " << line;
        fields.resize(header.size());
        rows.push_back(std::move(fields));
    }
    return rows;
}

inline const std::vector<ParameterRow>& PackParameters() {
    static const std::vector<ParameterRow> rows = [] {
        std::vector<ParameterRow> out;
        for (const auto& f : ReadTabTable("pack_parameters.tsv",
                                          {"entry", "owner", "kind", "index", "parameter", "unit", "value", "source"})) {
            ParameterRow r;
            r.entry = std::stoi(f[0]);
            r.owner = f[1];
            const std::size_t blank = f[1].find(" instance ");
            r.type = f[1].substr(0, blank);
            r.instance = blank == std::string::npos ? 0 : std::stoi(f[1].substr(blank + 10));
            r.kind = f[2];
            r.index = std::stoi(f[3]);
            r.parameter = f[4];
            r.unit = f[5];
            r.value = f[6];
            r.source = f[7];
            out.push_back(std::move(r));
        }
        return out;
    }();
    return rows;
}

inline const std::vector<HiddenGlobalRow>& HiddenGlobals() {
    static const std::vector<HiddenGlobalRow> rows = [] {
        std::vector<HiddenGlobalRow> out;
        for (const auto& f : ReadTabTable("hidden_globals.tsv", {"index", "name", "value", "unit", "meaning", "source"}))
            out.push_back({std::stoi(f[0]), f[1], f[2], f[3], f[4], f[5]});
        return out;
    }();
    return rows;
}

// The value a deliverable carries for a row: the table's, with a leading first-deliverable
// circuit name replaced by the deliverable's own.
inline std::string DeliverableValue(const std::string& value, const std::string& circuit) {
    const std::string first = "pack_equalizer_sealed_";
    return value.compare(0, first.size(), first) == 0 ? circuit + value.substr(first.size()) : value;
}
