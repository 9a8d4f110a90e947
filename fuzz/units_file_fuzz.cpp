// libFuzzer target: units files. The content is read into the units database, from a file
// in the working directory or from the copy the model registers, and the names it
// defines are converted into each other. Sound behaviour for any content is a database
// (maybe empty) and messages, never a crash, a hang or a leak after the end of the run.
//
// Input: byte 0 picks where the file comes from; the rest is the file.
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/data/table_store.h"
#include "runtime/run/file_names.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "tables/units/unit_conversion.h"
#include "tables/units/units_database.h"

namespace {

GlobalSystem* g_system = nullptr;
char g_directory[] = "/tmp/vex_units_fuzz_XXXXXX";

void RemoveDirectory() {
    std::remove((std::string(g_directory) + "/VEX.units").c_str());
    rmdir(g_directory);
}

// Formats every message, so that format and arguments are checked, and drops it.
int FormatAndDrop(std::FILE*, const char* format, va_list args) {
    char buffer[512];
    return std::vsnprintf(buffer, sizeof buffer, format, args);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetOutputCallback(FormatAndDrop);
    // "./VEX.units" is found in the input directory, a directory of the fuzzer's own (the
    // working directory stays, as libFuzzer names its corpus relative to it).
    if (mkdtemp(g_directory) == nullptr) std::abort();
    std::atexit(RemoveDirectory);
    unsetenv("VEX");
    g_system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(g_system);
    SetInputDir(g_system, g_directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool fromFile = (data[0] & 1) != 0;
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string path = std::string(g_directory) + "/VEX.units";
    std::remove(path.c_str());
    std::vector<std::string> lines = Lines(content);
    if (fromFile) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return 0;
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    } else {
        std::vector<char*> pointers;
        for (std::string& line : lines) pointers.push_back(line.data());
        rtable_multi_line_register("$VEX/VEX.units", pointers.data(), static_cast<int>(pointers.size()));
    }
    VexGuard(g_system, [&] {
        EnsureUnitsLoaded("$VEX");
        // Names of the file's units, converted into each other and against a compound.
        std::vector<std::string> names;
        for (const UnitDomain* d = GetUnitsDatabase()->domains; d != nullptr && names.size() < 6; d = d->next)
            for (const Unit* u = d->units; u != nullptr && names.size() < 6; u = u->next) names.push_back(u->name);
        for (std::size_t i = 0; i < names.size(); ++i) {
            double scale = 0, offset = 0;
            int exponents[7];
            GetConvFact(names[i].c_str(), &scale, &offset, exponents);
            ConvertUnit(names[i].c_str(), names[(i + 1) % names.size()].c_str(), &scale, &offset);
            ConvertUnit(names[i].c_str(), (names[i] + "*s/ms").c_str(), &scale, &offset);
        }
    });
    VexcallAtEnd(0);
    return 0;
}
