// The build tool that enciphers the parameter tables, run as the build runs it: a value
// table whose rows do not match the model's parameter directory one to one is refused
// with a message that says so, before any file is written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/api/model_symbols.h"
#include "support/scratch_dir.h"

#ifndef VEX_ENCIPHER_TOOL
#error "VEX_ENCIPHER_TOOL must name the enciphering tool"
#endif

namespace {

const std::string kParameters = std::string(VEX_TEST_SOURCE_DIR) + "/../model/parameters/";

std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path);
    for (const std::string& line : lines) out << line << '\n';
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ToolRun {
    int exitCode = -1;
    std::string errors;
};

// The tool over a value table, with the committed hidden globals, writing dir/out.cpp.
ToolRun Encipher(const ScratchDir& dir, const std::string& values) {
    const std::string command = std::string(VEX_ENCIPHER_TOOL) + " --values '" + values + "' --globals '" + kParameters +
                                "hidden_globals.tsv' --out '" + (dir / "out.cpp") + "' 2> '" + (dir / "errors.txt") + "'";
    const int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadAll(dir / "errors.txt");
    return run;
}

TEST(PackEncipherTool, RefusesAValueTableWithAnotherRowCountThanTheDirectory) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const std::vector<std::string> lines = FileLines(kParameters + "pack_parameters.tsv");
    const int entries = ModelDescription.field[kDescDirectoryEntries];
    ASSERT_EQ(static_cast<int>(lines.size()), entries + 1);  // the header and one row per entry

    // The committed table passes.
    const ToolRun whole = Encipher(dir, kParameters + "pack_parameters.tsv");
    EXPECT_EQ(whole.exitCode, 0) << whole.errors;
    EXPECT_TRUE(std::filesystem::exists(dir / "out.cpp"));
    std::filesystem::remove(dir / "out.cpp");

    // Rows numbered in order, but the last missing, or one more after the last.
    std::vector<std::string> shorter(lines.begin(), lines.end() - 1);
    std::vector<std::string> longer = lines;
    const std::string& last = lines.back();
    longer.push_back(std::to_string(entries) + last.substr(last.find('\t')));
    const struct Case {
        const char* name;
        const std::vector<std::string>* table;
        int rows;
    } cases[] = {{"shorter.tsv", &shorter, entries - 1}, {"longer.tsv", &longer, entries + 1}};
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        WriteLines(path, *c.table);
        const ToolRun run = Encipher(dir, path);
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.errors, "vex_encipher_parameters: '" + path + "' has " + std::to_string(c.rows) +
                                  " rows, the model's parameter directory " + std::to_string(entries) +
                                  " entries: one row per entry, numbered 0 to " + std::to_string(entries - 1) + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp")) << c.name;
    }
}

}  // namespace
