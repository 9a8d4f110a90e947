/*
 * Holds the current-system pointer that the queries read, along with queries, variable saving and
 * change detection, and the stop path. Queries other than GetGlobalSystem read the current system
 * without a null check, so one must be set first. SystemExit hands a stop to the system's stop
 * callback when there is one and otherwise unwinds to the running guard. SystemError lets an error
 * callback take over completely, or prints the text and stops with code 1.
 */
#include "runtime/system/global_system.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/system/fatal_stop.h"
#include "runtime/system/file_names_record.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {
GlobalSystem* g_current = nullptr;
}  // namespace

void SetGlobalSystem(GlobalSystem* system) { g_current = system; }

GlobalSystem* GetGlobalSystem() { return g_current; }

int IsFirstCall() { return g_current->firstCall; }

int GetTwoPassPhase() { return g_current->twoPassPhase; }

int GetStateCount() { return g_current->unknownCount; }

double GetLastOutputTime() { return g_current->lastOutputTime; }

// Linear search of the fixed list; with a count of 0 the answer is always 0.
int IsVariableFixed(int variableNumber) {
    for (int i = 0; i < g_current->fixedCount; ++i)
        if (g_current->fixedVariables[i] == variableNumber) return 1;
    return 0;
}

namespace {
// Gives the element index of p in array[0..count). It gives -1 for a null pointer or an address
// below array, between two elements or at or past the end. With array at 1000 and p at 1016, the
// offset 16 gives index 2.
int IndexIn(const double* p, const double* array, int count) {
    if (array == nullptr || p == nullptr) return -1;
    // Compare addresses as integers: relational comparison of unrelated pointers is undefined.
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    const auto first = reinterpret_cast<std::uintptr_t>(array);
    if (address < first) return -1;
    const std::uintptr_t offset = address - first;
    if (offset % sizeof(double) != 0) return -1;
    const std::uintptr_t index = offset / sizeof(double);
    return index < static_cast<std::uintptr_t>(count) ? static_cast<int>(index) : -1;
}

}  // namespace

int GetStateIndex(const double* p) { return IndexIn(p, g_current->states, g_current->unknownCount); }

int GetVariableIndex(const double* p) { return IndexIn(p, g_current->variables, g_current->variableCount); }

void PrintStateTitle(std::FILE* stream, int stateNumber) {
    const GlobalSystem* s = g_current;
    if (stateNumber < 1 || stateNumber > s->unknownCount) {
        VexFprintf(stderr, "Call to PrintStateTitle ignored.\n");
        VexFprintf(stderr, "State number %d should be in the range 1 to %d\n", stateNumber, s->unknownCount);
        return;
    }
    const char* path = s->fileNames != nullptr ? s->fileNames->stateTitlesFile : nullptr;
    std::FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (file == nullptr) {
        VexFprintf(stderr, "Can't open file %s\n", path != nullptr ? path : "");
        return;
    }
    // Lines of any length: a title longer than a read buffer must not split into two lines.
    std::string line;
    int lineNumber = 1;
    // Characters are kept only while on the wanted line, and reading stops at that line's newline.
    // A file with fewer lines leaves line empty and prints nothing, while a last line without a
    // newline still counts.
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (lineNumber == stateNumber) line.push_back(static_cast<char>(c));
        if (c == '\n' && ++lineNumber > stateNumber) break;
    }
    std::fclose(file);
    if (lineNumber >= stateNumber && !line.empty()) VexFprintf(stream, " %s\n", line.c_str());
}

// The numbers are copied. The old list is freed only after the copy succeeds, so an allocation
// failure that returns leaves it in place. A count of 0 or less clears the list.
void SetGlobalSystemFixed(GlobalSystem* system, int count, const int* numbers) {
    int32_t* copy = nullptr;
    if (count > 0) {
        copy = static_cast<int32_t*>(VexMalloc(sizeof(int32_t) * static_cast<std::size_t>(count)));
        if (copy == nullptr) {
            AllocFailure("SetGlobalSystemFixed");
            return;
        }
        std::memcpy(copy, numbers, sizeof(int32_t) * static_cast<std::size_t>(count));
    }
    VexFree(system->fixedVariables);
    system->fixedVariables = copy;
    system->fixedCount = count > 0 ? count : 0;
}

double GetVariable(GlobalSystem* system, int index) { return system->variables[index]; }

void SetVariable(GlobalSystem* system, int index, double value) { system->variables[index] = value; }

// previousVariables must hold variableCount values; VariablesChanged compares against this copy.
void SaveVariables(GlobalSystem* system) {
    if (system->variableCount > 0)
        std::memcpy(system->previousVariables, system->variables,
                    sizeof(double) * static_cast<std::size_t>(system->variableCount));
}

// Tells real changes from ones below b's precision. For a = 2, b = 1: 0.2 + 1 = 1.2 differs from
// 1, giving 1. For a = 1e16 + 2, b = 1e16: 0.4 + 1e16 rounds back to 1e16, giving 0.
int ValueChanged(double a, double b) {
    if (!(a != b)) return 0;
    const double shifted = (a - b) / 5 + b;
    return (shifted != b) ? 1 : 0;
}

// Returns 1 at the first variable changed since SaveVariables, by the ValueChanged test.
int VariablesChanged(GlobalSystem* system) {
    for (int i = 0; i < system->variableCount; ++i)
        if (ValueChanged(system->variables[i], system->previousVariables[i])) return 1;
    return 0;
}

// If the stop callback returns, SystemExit returns too and the caller carries on.
void SystemExit(int code) {
    GlobalSystem* s = g_current;
    if (s != nullptr && s->stopCallback != nullptr) {
        s->stopCallback(s, code);
        return;
    }
    // A system without a stop callback (a stand-alone one, or none at all) still unwinds
    // to the guard that is running.
    VexUnwind(s, code);
}

void SystemExit_(int* code) { SystemExit(*code); }

// Without an error callback, a null text prints nothing before the stop.
void SystemError(const char* text) {
    GlobalSystem* s = g_current;
    if (s != nullptr && s->errorCallback != nullptr) {
        s->errorCallback(s, text);
        return;
    }
    if (text != nullptr) VexFprintf(stderr, "%s\n", text);
    SystemExit(1);
}
