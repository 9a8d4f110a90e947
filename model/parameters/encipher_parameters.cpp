// Build-time tool: reads the pack's parameter table and hidden global parameters and writes
// the C++ source of the model's enciphered ParameterValueStrings, ModelHiddenGlobalCount and
// ModelHiddenGlobalValues, so that a deliverable holds no value in plain text.
//
//   vex_encipher_parameters --values pack_parameters.tsv --globals hidden_globals.tsv
//                           --out parameter_values.cpp [--rename-circuit FROM TO]
//
// Both tables are tab-separated with a header line; the tool reads the columns "entry" and
// "value" of the first, "index", "name" and "value" of the second, and refuses a table
// whose rows are not numbered 0, 1, 2, ... in order or that holds an empty value, and a
// value table with another row count than the model's parameter directory (the model's
// description tables are compiled into this tool). With
// --rename-circuit, a value that begins with FROM (the first deliverable's circuit name)
// begins with TO instead: the files a deliverable registers carry its own circuit name.
//
// The cipher is the runtime's own (runtime/util/cipher.cpp is compiled into this tool), so the
// model deciphers exactly what was enciphered here.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/api/model_symbols.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"
#include "runtime/util/string_utils.h"

// What the cipher needs of the runtime, without the runtime's system: copies through the
// runtime's allocator and messages straight to the stream.
char* TryNewString(std::string_view text) {
    auto* copy = static_cast<char*>(VexMalloc(text.size() + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

int VexFprintf(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(stream, format, args);
    va_end(args);
    return n;
}

namespace {

struct Table {
    std::string path;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> lines;  // line number of each row
};

[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "vex_encipher_parameters: %s\n", message.c_str());
    std::exit(1);
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

Table ReadTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot read '" + path + "'");
    Table t{path, {}, {}, {}};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> fields = SplitTabs(line);
        if (t.header.empty()) {
            t.header = std::move(fields);
            continue;
        }
        if (fields.size() != t.header.size())
            Fail(path + ":" + std::to_string(number) + ": " + std::to_string(fields.size()) + " fields where the header has " +
                 std::to_string(t.header.size()));
        t.rows.push_back(std::move(fields));
        t.lines.push_back(number);
    }
    if (t.header.empty()) Fail("'" + path + "' is empty");
    return t;
}

std::size_t Column(const Table& t, const std::string& name) {
    for (std::size_t k = 0; k < t.header.size(); ++k)
        if (t.header[k] == name) return k;
    Fail("'" + t.path + "' has no column '" + name + "'");
}

// The rows' values in order; every row numbered by its position in the column `numbering`.
std::vector<std::string> Values(const Table& t, const std::string& numbering) {
    const std::size_t number = Column(t, numbering);
    const std::size_t value = Column(t, "value");
    std::vector<std::string> values;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const std::string where = t.path + ":" + std::to_string(t.lines[r]) + ": ";
        if (t.rows[r][number] != std::to_string(r)) Fail(where + "row numbered '" + t.rows[r][number] + "', expected " + std::to_string(r));
        if (t.rows[r][value].empty()) Fail(where + "empty value");
        values.push_back(t.rows[r][value]);
    }
    if (values.empty()) Fail("'" + t.path + "' has no rows");
    return values;
}

std::string Enciphered(const std::string& plain) {
    char* text = EncipherText(plain.c_str());
    if (text == nullptr) Fail("out of memory");
    std::string out(text);
    VexFree(text);
    return out;
}

void WriteArray(std::ostream& out, const std::vector<std::string>& plain) {
    for (const std::string& p : plain) out << "    \"" << Enciphered(p) << "\",\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> options;
    std::string renameFrom;
    std::string renameTo;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--rename-circuit" && k + 2 < argc) {
            renameFrom = argv[++k];
            renameTo = argv[++k];
        } else if ((arg == "--values" || arg == "--globals" || arg == "--out") && k + 1 < argc) {
            options[arg] = argv[++k];
        } else {
            Fail("usage: vex_encipher_parameters --values TABLE --globals TABLE --out FILE [--rename-circuit FROM TO]");
        }
    }
    if (options.size() != 3) Fail("--values, --globals and --out are all needed");

    const Table valueTable = ReadTable(options["--values"]);
    std::vector<std::string> values = Values(valueTable, "entry");
    // Value k is directory entry k's: a table short of rows would leave the last entries
    // without a value, one with rows to spare would be read past the directory.
    const int entries = ModelDescription.field[kDescDirectoryEntries];
    if (values.size() != static_cast<std::size_t>(entries))
        Fail("'" + valueTable.path + "' has " + std::to_string(values.size()) + " rows, the model's parameter directory " +
             std::to_string(entries) + " entries: one row per entry, numbered 0 to " + std::to_string(entries - 1));
    if (!renameFrom.empty())
        for (std::string& v : values)
            if (v.compare(0, renameFrom.size(), renameFrom) == 0) v = renameTo + v.substr(renameFrom.size());

    const Table globals = ReadTable(options["--globals"]);
    const std::vector<std::string> globalValues = Values(globals, "index");
    const std::size_t nameColumn = Column(globals, "name");
    std::vector<std::string> hidden;
    std::map<std::string, int> seen;
    for (std::size_t r = 0; r < globals.rows.size(); ++r) {
        const std::string& name = globals.rows[r][nameColumn];
        const std::string where = globals.path + ":" + std::to_string(globals.lines[r]) + ": ";
        if (name.empty() || name.find_first_of("= ") != std::string::npos) Fail(where + "bad name '" + name + "'");
        if (!seen.emplace(name, 0).second) Fail(where + "name '" + name + "' twice");
        hidden.push_back(name + "=" + globalValues[r]);
    }

    std::ostringstream out;
    out << "// Written at build time by vex_encipher_parameters from model/parameters/ (the pack's\n"
           "// parameter table and hidden global parameters); do not edit.\n"
           "#include \"model/api/model_symbols.h\"\n\n"
        << "const char* ParameterValueStrings[" << values.size() << "] = {\n";
    WriteArray(out, values);
    out << "};\n\nconst int ModelHiddenGlobalCount = " << hidden.size() << ";\n\n"
        << "const char* const ModelHiddenGlobalValues[" << hidden.size() << "] = {\n";
    WriteArray(out, hidden);
    out << "};\n";

    // Written whole or not at all, so that a failed run leaves no half file for the build.
    const std::string path = options["--out"];
    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        if (!(file << out.str()) || !file.flush()) Fail("cannot write '" + partial + "'");
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) Fail("cannot write '" + path + "'");
    return 0;
}
