// Test support for the submodel tests: runs a reference script of this folder with
// Debian's python3 into a scratch file and reads its lines back, each a list of
// tab-separated fields of blank-separated numbers.
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

using ReferenceFields = std::vector<std::vector<double>>;

// Empty when the reference ran; otherwise why it could not (the caller skips its test).
// modules: the Python modules the script needs, comma-separated ("numpy, scipy").
inline std::string RunPythonReference(const std::string& script, const std::string& modules,
                                      std::vector<ReferenceFields>* rows, const std::string& arguments = "") {
    const std::string probe = "/usr/bin/python3 -c 'import " + modules + "' > /dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return "python3 with " + modules + " is not installed: no reference";
    ScratchDir dir;
    if (!dir.ok()) return "no scratch directory";
    const std::string out = dir / "reference.txt";
    const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) + "/submodels/" + script + " " +
                                out + (arguments.empty() ? "" : " " + arguments);
    if (std::system(command.c_str()) != 0) return "reference script failed: " + command;
    std::ifstream input(out);
    std::string line;
    while (std::getline(input, line)) {
        ReferenceFields fields;
        std::stringstream byTab(line);
        std::string field;
        while (std::getline(byTab, field, '\t')) {
            std::vector<double> numbers;
            std::stringstream byBlank(field);
            std::string word;
            while (byBlank >> word) numbers.push_back(std::strtod(word.c_str(), nullptr));
            fields.push_back(numbers);
        }
        rows->push_back(fields);
    }
    return rows->empty() ? "reference gave no lines" : "";
}
