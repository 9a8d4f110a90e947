#include "solvers/analysis/linear_analysis_settings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/data/data_readers.h"
#include "runtime/run/file_names.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/auto_linear_analysis.h"

namespace {

struct LinearAnalysisSettings {
    int timeCount = 0;
    double* times = nullptr;
    int active = 0;
    double dueTime = 1e30;
    int duePosition = 0;
    int firstCall = 1;
    int stateCount = 0;
    int extraCount = 0;
    int fixedCount = 0;
    int* selection = nullptr;  // stateCount + extraCount flags
    int controlCount = 0;
    int* controls = nullptr;
    int observerCount = 0;
    int* observers = nullptr;
    void* callerValues[3] = {nullptr, nullptr, nullptr};
    std::string circuitPath;
};

LinearAnalysisSettings g_la;
int g_sparseChoice = -1;

const char kCannotRead[] = "Can't read linear analysis file";
const char kBadFixed[] = "Error in specification of fixed states in linear analysis file";
const char kBadControl[] = "Error in specification of control variable in linear analysis file";
const char kBadObserver[] = "Error in specification of observer variable in linear analysis file";

void FreeSelections() {
    VexFree(g_la.selection);
    VexFree(g_la.controls);
    VexFree(g_la.observers);
    g_la.selection = nullptr;
    g_la.controls = nullptr;
    g_la.observers = nullptr;
    g_la.fixedCount = 0;
    g_la.controlCount = 0;
    g_la.observerCount = 0;
}

// The reader's line buffer and file, released on every way out.
struct LaFileReader {
    std::FILE* file = nullptr;
    char* buffer = nullptr;
    uint64_t size = 0;
    ~LaFileReader() {
        VexFree(buffer);
        if (file != nullptr) std::fclose(file);
    }
    // Hands the file over (to LADisable, which closes it).
    std::FILE* Release() {
        std::FILE* f = file;
        file = nullptr;
        return f;
    }
    // The next non-blank line without its leading blanks, or null at the end of the file.
    const char* Line() { return ReadDataLine(file, &buffer, &size, 1); }
};

// "%d" at the start of the next non-blank line.
bool ReadCountLine(LaFileReader& reader, int* value) {
    const char* line = reader.Line();
    return line != nullptr && ScanIntText(&line, value) == 1;
}

void SkipSpace(const char** cursor) {
    while (std::isspace(static_cast<unsigned char>(**cursor))) ++*cursor;
}

bool MatchWord(const char** cursor, const char* word) {
    const std::size_t length = std::strlen(word);
    if (std::strncmp(*cursor, word, length) != 0) return false;
    *cursor += length;
    return true;
}

// count integers across lines into a new array that grows only as numbers are found, so a
// count the file cannot back allocates nothing large. 0 read, 1 allocation failure, 2 fewer
// numbers than count.
int ReadIndexList(std::FILE* file, int count, int** out) {
    *out = nullptr;
    int capacity = 0;
    for (int k = 0; k < count; ++k) {
        int value = 0;
        if (ReadInts(file, 1, &value) != 1) return 2;
        if (k == capacity) {
            const int grown = capacity == 0 ? std::min(count, 64) : (capacity > count / 2 ? count : 2 * capacity);
            auto* bigger = static_cast<int*>(VexRealloc(*out, static_cast<std::size_t>(grown) * sizeof(int)));
            if (bigger == nullptr) return 1;
            *out = bigger;
            capacity = grown;
        }
        (*out)[k] = value;
    }
    return 0;
}

// Reads a count line and that many variable numbers in 0 .. variableCount - 1. Null on
// success, else the message of the failure.
const char* ReadVariableSelection(LaFileReader& reader, int variableCount, int* count, int** list,
                                  const char* allocationMessage, const char* rangeMessage) {
    if (!ReadCountLine(reader, count)) return kCannotRead;
    if (*count < 0) {
        *count = 0;
        return rangeMessage;
    }
    if (*count == 0) return nullptr;
    const int status = ReadIndexList(reader.file, *count, list);
    if (status == 1) return allocationMessage;
    if (status == 2) return kCannotRead;
    for (int k = 0; k < *count; ++k)
        if ((*list)[k] < 0 || (*list)[k] >= variableCount) return rangeMessage;
    return nullptr;
}

// Old linear-model files of this circuit: the circuit path, ".jac" and a number of one or
// two digits, then the run id when one is set. Removed by name; nothing runs a shell.
void RemoveOldJacFiles(const std::string& path) {
    if (path.empty()) return;
    const char* runId = GetGlobalSystem() != nullptr ? GetRunId() : nullptr;
    for (int number = 0; number < 100; ++number) {
        std::string name = path + ".jac" + std::to_string(number);
        if (runId != nullptr) name += std::string(".") + runId;
        unlink(name.c_str());
    }
}

// The most unknowns a selection may cover: the current system's, or the caller's count.
int64_t UnknownLimit(int stateCount) {
    const GlobalSystem* system = GetGlobalSystem();
    int64_t limit = stateCount;
    if (system != nullptr && system->unknownCount > limit) limit = system->unknownCount;
    return limit;
}

// The body of LAReadFile; returns the message of the first error, or null.
const char* ReadSettingsFile(LaFileReader& reader, int stateCount, int variableCount, double t) {
    int count = 0;
    if (!ReadCountLine(reader, &count)) return kCannotRead;
    if (count <= 0) {
        // No time: the selections stay, and no earlier time can fall due any more.
        g_la.timeCount = 0;
        g_la.dueTime = 1e30;
        g_la.duePosition = 0;
        return nullptr;
    }
    VexFree(g_la.times);
    g_la.times = nullptr;
    g_la.timeCount = count;
    int capacity = 0;
    for (int k = 0; k < count; ++k) {
        const char* line = reader.Line();
        double value = 0.0;
        if (line == nullptr || ScanRealText(&line, &value) != 1) return kCannotRead;
        if (k == capacity) {
            const int grown = capacity == 0 ? std::min(count, 64) : (capacity > count / 2 ? count : 2 * capacity);
            auto* bigger =
                static_cast<double*>(VexRealloc(g_la.times, static_cast<std::size_t>(grown) * sizeof(double)));
            if (bigger == nullptr) return "Can't allocate storage for linear analysis times";
            g_la.times = bigger;
            capacity = grown;
        }
        g_la.times[k] = value;
    }
    std::sort(g_la.times, g_la.times + count);

    const char* line = reader.Line();
    int fixed = 0;
    if (line == nullptr || ScanIntText(&line, &fixed) != 1) return kCannotRead;
    SkipSpace(&line);
    int extra = g_la.extraCount;
    if (MatchWord(&line, "fixed")) {
        SkipSpace(&line);
        if (MatchWord(&line, "states")) {
            int value = 0;
            if (ScanIntText(&line, &value) == 1) extra = value;
        }
    }
    g_la.fixedCount = fixed;
    g_la.extraCount = extra;
    const int64_t unknowns = static_cast<int64_t>(stateCount) + extra;
    if (stateCount < 0 || fixed < 0 || extra < 0 || unknowns < fixed || unknowns > UnknownLimit(stateCount))
        return kBadFixed;

    VexFree(g_la.selection);
    g_la.selection = nullptr;
    if (unknowns != 0) {
        g_la.selection = static_cast<int*>(VexMalloc(static_cast<std::size_t>(unknowns) * sizeof(int)));
        if (g_la.selection == nullptr) return "Can't allocate storage for states";
        std::fill(g_la.selection, g_la.selection + unknowns, 1);
    }
    if (fixed > 0) {
        int* indices = nullptr;
        const int status = ReadIndexList(reader.file, fixed, &indices);
        const char* message = status == 1   ? "Can't allocate storage for fixed states"
                              : status == 2 ? kCannotRead
                                            : nullptr;
        // A state named twice would count twice in the fixed count while leaving one
        // state out, and the linear model would not have the size the count gives.
        for (int k = 0; message == nullptr && k < fixed; ++k) {
            const int i = indices[k];
            if (i < 0 || i >= unknowns || g_la.selection[i] == 0)
                message = kBadFixed;
            else
                g_la.selection[i] = 0;
        }
        VexFree(indices);
        if (message != nullptr) return message;
    }

    VexFree(g_la.controls);
    g_la.controls = nullptr;
    if (const char* message = ReadVariableSelection(reader, variableCount, &g_la.controlCount, &g_la.controls,
                                                    "Can't allocate storage for control variables", kBadControl))
        return message;
    VexFree(g_la.observers);
    g_la.observers = nullptr;
    if (const char* message = ReadVariableSelection(reader, variableCount, &g_la.observerCount, &g_la.observers,
                                                    "Can't allocate storage for observer variables", kBadObserver))
        return message;

    const int64_t s = stateCount, e = extra, f = fixed, m = g_la.controlCount, p = g_la.observerCount;
    if ((s + 2 * e - f) * (s + e - f + m + p) + m * p == 0)
        return "Arrays A, B, C and D are all null, can't do linear analysis\n";

    g_la.active = 1;
    RemoveOldJacFiles(g_la.circuitPath);
    // A new list is positioned afresh, also when an earlier one was read in this run.
    g_la.firstCall = 1;
    LAGetDueTime(t);
    return nullptr;
}

}  // namespace

void LAReadFile(const char* path, int stateCount, int variableCount, double t, void* a, void* b, void* c) {
    g_la.callerValues[0] = a;
    g_la.callerValues[1] = b;
    g_la.callerValues[2] = c;
    g_la.stateCount = stateCount;
    const char* circuit = GetGlobalSystem() != nullptr ? GetFullCircuitName() : nullptr;
    g_la.circuitPath = circuit != nullptr ? circuit : "";

    LaFileReader reader;
    reader.file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (reader.file == nullptr) {
        // Nothing of this file has been read: a missing file is not reported.
        g_la.timeCount = 0;
        LADisable(nullptr, kCannotRead);
        return;
    }
    g_la.timeCount = 0;
    const char* message = ReadSettingsFile(reader, stateCount, variableCount, t);
    if (message != nullptr) LADisable(reader.Release(), message);
}

void LADisable(std::FILE* file, const char* message) {
    // A file with a single time is reported as well; only a file that gave no time at all
    // (missing, or no count) stays silent.
    const bool printed = g_la.timeCount >= 1;
    if (printed) VexFprintf(stderr, "%s\n", message);
    if (ALA_IsActive()) {
        if (!printed) VexFprintf(stderr, "%s\n", message);
        VexFprintf(stderr, "Automated linearization has been disabled.\n");
        LASetParam(0, 0, 0.1);
    }
    VexFree(g_la.times);
    g_la.times = nullptr;
    g_la.timeCount = 0;
    FreeSelections();
    // The active mark stays as it was; with no time left the next query clears it.
    g_la.dueTime = 1e30;
    g_la.duePosition = 0;
    if (file != nullptr) std::fclose(file);
}

int LASetSelections(int stateCount, int extraCount, int controlsAvailable, int observersAvailable, int m, int p,
                    const int* controlIndex, const int* observerIndex, const int* controlTable,
                    const int* observerTable, int /*unused*/, void* a, void* b, void* c) {
    FreeSelections();
    g_la.extraCount = extraCount;
    g_la.stateCount = stateCount;
    g_la.callerValues[0] = a;
    g_la.callerValues[1] = b;
    g_la.callerValues[2] = c;
    bool failed = false;
    const int64_t unknowns = static_cast<int64_t>(stateCount) + extraCount;
    if (stateCount < 0 || extraCount < 0) failed = true;
    if (!failed && unknowns > 0) {
        g_la.selection = static_cast<int*>(VexMalloc(static_cast<std::size_t>(unknowns) * sizeof(int)));
        if (g_la.selection == nullptr)
            failed = true;
        else
            std::fill(g_la.selection, g_la.selection + unknowns, 1);
    }
    g_la.controlCount = m;
    if (!failed && (m > controlsAvailable || m < 0)) failed = true;
    if (!failed && m > 0) {
        g_la.controls = static_cast<int*>(VexMalloc(static_cast<std::size_t>(m) * sizeof(int)));
        failed = g_la.controls == nullptr;
        for (int j = 0; !failed && j < m; ++j) {
            const int i = controlIndex[j];
            if (i < 0 || i >= controlsAvailable)
                failed = true;
            else
                g_la.controls[j] = controlTable[i];
        }
    }
    g_la.observerCount = p;
    if (!failed && (p > observersAvailable || p < 0)) failed = true;
    if (!failed && p > 0) {
        g_la.observers = static_cast<int*>(VexMalloc(static_cast<std::size_t>(p) * sizeof(int)));
        failed = g_la.observers == nullptr;
        for (int k = 0; !failed && k < p; ++k) {
            const int i = observerIndex[k];
            if (i < 0 || i >= observersAvailable)
                failed = true;
            else
                g_la.observers[k] = observerTable[i];
        }
    }
    if (!failed && static_cast<int64_t>(p) + unknowns + m != 0) return 0;
    FreeSelections();
    return -1;
}

int LASpecIsActive() { return g_la.active; }

double LAGetDueTime(double t) {
    if (g_la.firstCall) {
        RestoreIntAtEnd(&g_la.firstCall, 1);
        g_la.firstCall = 0;
        g_la.dueTime = 1e30;
        g_la.duePosition = g_la.timeCount;
        for (int k = 0; k < g_la.timeCount; ++k) {
            if (g_la.times[k] >= t) {
                g_la.duePosition = k;
                g_la.dueTime = g_la.times[k];
                break;
            }
        }
        if (g_la.duePosition >= g_la.timeCount) g_la.active = 0;
        return 1e30;
    }
    if (t >= g_la.dueTime) {
        const double reached = g_la.dueTime;
        ++g_la.duePosition;
        g_la.dueTime = g_la.duePosition < g_la.timeCount ? g_la.times[g_la.duePosition] : 1e30;
        return reached;
    }
    if (g_la.duePosition >= g_la.timeCount) g_la.active = 0;
    return 1e30;
}

int LAIsStateSelected(int i) {
    if (g_la.selection == nullptr || i < 0 ||
        static_cast<int64_t>(i) >= static_cast<int64_t>(g_la.stateCount) + g_la.extraCount)
        return 1;
    return g_la.selection[i];
}

int LAGetControlVariable(int j) { return g_la.controls[j]; }

int LAGetObserverVariable(int i) { return g_la.observers[i]; }

void LAGetSelections(int* fixedCount, int* controlCount, int* observerCount, int* stateCount, void** a, void** b,
                     void** c) {
    if (fixedCount != nullptr) *fixedCount = g_la.fixedCount;
    if (controlCount != nullptr) *controlCount = g_la.controlCount;
    if (observerCount != nullptr) *observerCount = g_la.observerCount;
    if (stateCount != nullptr) *stateCount = g_la.stateCount;
    if (a != nullptr) *a = g_la.callerValues[0];
    if (b != nullptr) *b = g_la.callerValues[1];
    if (c != nullptr) *c = g_la.callerValues[2];
}

void SetSparseMatrices(const int* choice) {
    if (choice != nullptr && (*choice == 0 || *choice == 1)) g_sparseChoice = *choice;
}

int UseSparseMatrices() {
    if (g_sparseChoice == -1) g_sparseChoice = GetStateCount() > 50 ? 1 : 0;
    return g_sparseChoice;
}
