// The dynamic symbols a shared library defines, as the deliverables' export tests read them.
#pragma once
#include <cstdio>
#include <set>
#include <string>

// The names `nm -D --defined-only` lists for the library; false when nm could not run or
// failed, the names read so far kept.
inline bool DefinedDynamicSymbols(const std::string& library, std::set<std::string>* names) {
    std::FILE* pipe = popen(("nm -D --defined-only '" + library + "'").c_str(), "r");
    if (pipe == nullptr) return false;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        names->insert(text.substr(text.find_last_of(' ') + 1));
    }
    return pclose(pipe) == 0;
}
