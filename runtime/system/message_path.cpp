#include "runtime/system/message_path.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {
OutputCallback g_output = nullptr;
std::vector<InstanceAlias> g_aliases;

constexpr const char* kInstanceWord = " instance ";

// Text that goes into a format must print literally.
std::string EscapePercent(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        escaped.push_back(c);
        if (c == '%') escaped.push_back('%');
    }
    return escaped;
}

// Prints a format that names a submodel instance under the instance's alias: the name and
// number become the alias's, and the callback receives the rewritten format with the
// arguments that follow those the name and number took. Returns false, having printed
// nothing, when the format is to be printed unchanged.
//
// The arguments are walked and handed on inside this function, through a copy of its own:
// a va_list handed back to the caller reaches it only where va_list is an array type.
bool PrintUnderAlias(std::FILE* stream, const char* format, va_list args, int& result) {
    const std::string text(format);
    const std::size_t word = text.find(kInstanceWord);
    if (word == std::string::npos) return false;
    std::size_t start = word;
    while (start > 0 && !std::isspace(static_cast<unsigned char>(text[start - 1]))) --start;
    if (start > 0 && text.find('%') < start) return false;  // a conversion before the name shifts the arguments
    const std::string word0 = text.substr(start, word - start);
    if (word0.empty()) return false;
    const bool nameFromArgument = word0 == "%s";
    // Any other conversion in the name would take an argument of its own, and a literal
    // name would be matched and printed in its escaped form.
    if (!nameFromArgument && word0.find('%') != std::string::npos) return false;

    // The whole pattern is settled from the text before any argument is read: an argument
    // is read only as the type of the conversion that takes it.
    const char* digits = format + word + std::strlen(kInstanceWord);
    const bool numberFromArgument = text.find(" instance %") != std::string::npos;
    std::string pattern;
    int literalNumber = 0;
    if (numberFromArgument) {
        // Any other conversion (or a number written literally here while a conversion
        // follows a later " instance ") gives the number no int argument.
        if (std::strncmp(digits, "%d", 2) != 0) return false;
        pattern = word0 + " instance %d";
    } else {
        char* after = nullptr;
        const long literal = std::strtol(digits, &after, 10);
        if (after == digits || literal < INT32_MIN || literal > INT32_MAX) return false;
        literalNumber = static_cast<int>(literal);
        pattern = word0 + kInstanceWord + std::string(digits, static_cast<std::size_t>(after - digits));
    }

    va_list cursor;
    va_copy(cursor, args);
    std::string name = word0;
    if (nameFromArgument) {
        const char* argument = va_arg(cursor, const char*);
        name = argument != nullptr ? argument : "";
    }
    const int number = numberFromArgument ? va_arg(cursor, int) : literalNumber;
    std::string aliasName = name;
    int aliasNumber = number;
    if (const InstanceAlias* alias = FindInstanceAlias(name.c_str(), number)) {
        aliasName = alias->aliasName;
        aliasNumber = alias->aliasInstance;
    }
    // The pattern is the text at the start of the name (an earlier occurrence would hold
    // an earlier " instance ").
    const std::string rewritten = text.substr(0, start) + EscapePercent(aliasName) + kInstanceWord +
                                  std::to_string(aliasNumber) + text.substr(start + pattern.size());
    result = g_output(stream, rewritten.c_str(), cursor);
    va_end(cursor);
    return true;
}
}  // namespace

void SetOutputCallback(OutputCallback callback) { g_output = callback; }

int VexVfprintf(std::FILE* stream, const char* format, va_list args) {
    if (g_output == nullptr) return 0;
    if (g_aliases.empty() || format == nullptr || std::strstr(format, kInstanceWord) == nullptr)
        return g_output(stream, format, args);
    int result = 0;
    if (PrintUnderAlias(stream, format, args, result)) return result;
    return g_output(stream, format, args);
}

int VEXVfprintf(std::FILE* stream, const char* format, va_list args) { return VexVfprintf(stream, format, args); }

int VexFprintf(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = VexVfprintf(stream, format, args);
    va_end(args);
    return result;
}

int VexPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = VexVfprintf(stdout, format, args);
    va_end(args);
    return result;
}

int VEXPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = VexVfprintf(stdout, format, args);
    va_end(args);
    return result;
}

int VexErrorPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = VexVfprintf(stderr, format, args);
    va_end(args);
    return result;
}

InstanceAlias* FindInstanceAlias(const char* submodelName, int instance) {
    if (submodelName == nullptr) return nullptr;
    InstanceAlias* found = nullptr;
    std::string name = submodelName;
    // Follow the chain to its last link; a chain cannot be longer than the list, so a
    // cycle ends there instead of looping.
    for (std::size_t step = 0; step <= g_aliases.size(); ++step) {
        InstanceAlias* next = nullptr;
        for (InstanceAlias& alias : g_aliases) {
            if (alias.instance == instance && name == alias.submodelName) {
                next = &alias;
                break;
            }
        }
        if (next == nullptr || next == found) break;
        found = next;
        name = next->aliasName;
        instance = next->aliasInstance;
    }
    return found;
}

int GetInstanceAlias(const char* submodelName, char** aliasName, int instance, int* aliasInstance) {
    const InstanceAlias* alias = FindInstanceAlias(submodelName, instance);
    if (alias == nullptr) return 0;
    char* copy = TryNewString(alias->aliasName);
    if (copy == nullptr) {
        AllocFailure("GetInstanceAlias");
        return 0;
    }
    *aliasName = copy;
    *aliasInstance = alias->aliasInstance;
    return 1;
}

void AddInstanceAlias(const char* aliasName, const int* aliasInstance, const char* submodelName, const int* instance) {
    if (aliasName == nullptr || submodelName == nullptr || aliasInstance == nullptr || instance == nullptr) return;
    if (FindInstanceAlias(submodelName, *instance) != nullptr) return;
    InstanceAlias alias{TryNewString(aliasName), TryNewString(submodelName), *aliasInstance, *instance};
    if (alias.aliasName == nullptr || alias.submodelName == nullptr) {
        VexFree(alias.aliasName);
        VexFree(alias.submodelName);
        AllocFailure("AddInstanceAlias");
        return;
    }
    const bool first = g_aliases.empty();
    g_aliases.push_back(alias);
    if (first && GetGlobalSystem() != nullptr) VexInstallAtEnd(FreeInstanceAliases, 0);
}

void FreeInstanceAliases(int, int) {
    for (InstanceAlias& alias : g_aliases) {
        VexFree(alias.aliasName);
        VexFree(alias.submodelName);
    }
    g_aliases.clear();
    g_aliases.shrink_to_fit();
}

int GetInstanceAliasCount() { return static_cast<int>(g_aliases.size()); }

void AllocFailure(const char* tag) {
    VexFprintf(stderr, "\n\nCould not allocate storage in %s\n", tag != nullptr ? tag : "");
    VexFprintf(stderr, "Terminating program\n");
    SystemExit(1);
}
