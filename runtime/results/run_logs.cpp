/*
 * Counts controlled steps per unknown and writes them to two logs: a plain step-control log and an
 * XML-like performance log. The performance log also records discontinuity counts, and
 * linear-analysis events when the analysis hooks report themselves active. Both logs print only
 * the counts that changed since the last logged row, using one shared logged copy. PerfLogOpen
 * must come first: it registers an at-end close, starts the analysis hook and writes the header,
 * and PerfLogClose writes the closing tag.
 */
#include "runtime/results/run_logs.h"

#include <cstdio>
#include <cstring>

#include "runtime/data/data_readers.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/file_names.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Analysis callbacks shared by every system. Each one is optional and is skipped when null.
RunLogAnalysisHooks g_analysis{};

// The unknowns whose step-control counts changed since the last logged row, as
// "format" with (number, count) each; the logged copies follow the counts.
void WriteChangedCounts(GlobalSystem* system, std::FILE* file, const char* format) {
    for (int i = 0; i < system->unknownCount; ++i) {
        // Both logs share these logged copies, so a change reported by one log is not repeated by
        // the other.
        if (system->stepControlCounts[i] == system->loggedStepControlCounts[i]) continue;
        std::fprintf(file, format, i + 1, system->stepControlCounts[i]);
        system->loggedStepControlCounts[i] = system->stepControlCounts[i];
    }
}

void Property(std::FILE* file, int index, const char* key, const char* type) {
    std::fprintf(file, "            <property index=\"%d\" key=\"%s\" type=\"%s\"/>\n", index, key, type);
}

void WritePerfHeader(std::FILE* file, bool linearAnalysis, bool discontinuities) {
    std::fprintf(file, "<vexperf>\n");
    std::fprintf(file, "   <header run_analysis=\"true\" doc_version=\"1\">\n");
    std::fprintf(file, "      <events_desc separator=\";\">\n");
    std::fprintf(file, "         <event_desc id=\"SC\">\n");
    Property(file, 1, "time", "double");
    Property(file, 2, "var_id_counts", "string");
    std::fprintf(file, "         </event_desc>\n");
    // The LA event description is written only when the analysis hook reports itself active.
    if (linearAnalysis) {
        std::fprintf(file, "         <event_desc id=\"LA\">\n");
        Property(file, 1, "time", "double");
        Property(file, 2, "instantaneous_freq", "double");
        Property(file, 3, "maximum_freq", "double");
        Property(file, 4, "instantaneous_damping", "double");
        std::fprintf(file, "         </event_desc>\n");
    }
    if (discontinuities) {
        std::fprintf(file, "         <event_desc id=\"DISC\">\n");
        Property(file, 1, "time", "double");
        Property(file, 2, "submodelname_counts", "string");
        std::fprintf(file, "         </event_desc>\n");
    }
    std::fprintf(file, "      </events_desc>\n");
    std::fprintf(file, "   </header>\n");
}

// Registered as an at-end callback and closes the current system's performance log.
void CloseAtEnd(int, int) { PerfLogCloseCurrent(); }

}  // namespace

void SetRunLogAnalysisHooks(const RunLogAnalysisHooks& hooks) { g_analysis = hooks; }

void CountControlledStep(GlobalSystem* system, int stateNumber) {
    // State numbers are 1-based. Numbers outside 1 to the unknown count are ignored.
    if (system == nullptr || stateNumber < 1 || stateNumber > system->unknownCount) return;
    ++system->stepControlCounts[stateNumber - 1];
}

void WriteStepControlLog(GlobalSystem* system, int close) {
    // Once closed, the log is never reopened for this system.
    if (system == nullptr || system->stepControlLogClosed) return;
    if (system->stepControlLog == nullptr) {
        const char* path = system->fileNames != nullptr ? system->fileNames->errFile : nullptr;
        std::FILE* file = path != nullptr ? std::fopen(path, "w") : nullptr;
        // When the file cannot be opened nothing is written, and the next call tries again.
        if (file == nullptr) return;
        system->stepControlLog = file;
        std::fprintf(file, "#2.0 11.0.0\n");
    }
    std::FILE* file = system->stepControlLog;
    std::fprintf(file, "%25.14f", GetEvaluationTime());
    WriteChangedCounts(system, file, " %d,%d");
    std::fprintf(file, "\n");
    if (close) {
        std::fclose(file);
        system->stepControlLog = nullptr;
        system->stepControlLogClosed = 1;
    }
}

void PerfLogOpen(GlobalSystem* system, double t0, double t1) {
    // The at-end close is registered even when the file cannot be opened; PerfLogClose then does
    // nothing.
    VexInstallAtEndFor(system, CloseAtEnd, 0);
    if (g_analysis.start != nullptr) g_analysis.start(t0, t1);
    InitDiscontinuityLog(system->discontinuityLog, 0);
    // A log still open from an earlier start is ended first, so each file is whole.
    if (system->performanceLog != nullptr) {
        std::fprintf(system->performanceLog, "</vexperf>\n");
        std::fclose(system->performanceLog);
        system->performanceLog = nullptr;
    }
    const char* path = system->fileNames != nullptr ? system->fileNames->perfFile : nullptr;
    std::FILE* file = path != nullptr ? std::fopen(path, "w") : nullptr;
    if (file == nullptr) {
        VexPrintf("\nUnable to open the performance analyzer file \n");
        return;
    }
    system->performanceLog = file;
    const bool discontinuities = system->discontinuityLog != nullptr && system->discontinuityLog->mode != 0;
    WritePerfHeader(file, g_analysis.active != nullptr && g_analysis.active() != 0, discontinuities);
}

void PerfLogStepControl(GlobalSystem* system) {
    if (system == nullptr || system->performanceLog == nullptr) return;
    std::FILE* file = system->performanceLog;
    // Each SC line holds the time and the changed (number, count) pairs, separated by spaces.
    std::fprintf(file, "SC;%025.14e;", GetEvaluationTime());
    WriteChangedCounts(system, file, "%d,%d ");
    std::fprintf(file, "\n");
}

void PerfLogDiscontinuities(GlobalSystem* system) {
    if (system == nullptr || system->performanceLog == nullptr) return;
    DiscontinuityLog* log = system->discontinuityLog;
    if (log == nullptr || log->mode == 0 || log->count == 0) return;
    std::FILE* file = system->performanceLog;
    std::fprintf(file, "DISC;%025.14e;", GetEvaluationTime());
    for (int i = 0; i < log->count; ++i) {
        const DiscontinuityLogEntry* entry = log->sorted[i];
        // A submodel is named by its alias when it has one, and the alias string is freed
        // afterwards. Input changes share a single fixed name, and entries of any other kind are
        // not written.
        if (entry->kind == kDiscMessageSubmodel) {
            char* alias = nullptr;
            int aliasInstance = 0;
            if (GetInstanceAlias(entry->name, &alias, entry->instance, &aliasInstance)) {
                std::fprintf(file, "%s-%d,%d ", alias, aliasInstance, entry->count);
                VexFree(alias);
            } else {
                std::fprintf(file, "%s-%d,%d ", entry->name, entry->instance, entry->count);
            }
        } else if (entry->kind == kDiscMessageInputChange) {
            std::fprintf(file, "%s,%d ", "DYNAMIC_INPUT_CHANGE", entry->count);
        }
        std::fflush(file);
    }
    std::fprintf(file, "\n");
    // Cleared after writing, so the next DISC line counts only discontinuities since this one.
    ClearDiscontinuityLog(log);
}

void PerfLogClose(GlobalSystem* system) {
    if (system == nullptr || system->performanceLog == nullptr) return;
    // The discontinuity log is destroyed only when a performance log is open.
    DestroyDiscontinuityLog(system->discontinuityLog);
    system->discontinuityLog = nullptr;
    if (g_analysis.end != nullptr) g_analysis.end();
    std::fprintf(system->performanceLog, "</vexperf>\n");
    std::fclose(system->performanceLog);
    system->performanceLog = nullptr;
}

// Closes the log of whichever system GetGlobalSystem returns.
void PerfLogCloseCurrent() { PerfLogClose(GetGlobalSystem()); }

void PrintControlledSteps(GlobalSystem* system) {
    VexPrintf("\n");
    const char* path = system->fileNames != nullptr ? system->fileNames->stateTitlesFile : nullptr;
    std::FILE* titles = path != nullptr ? std::fopen(path, "r") : nullptr;
    struct Buffer {
        char* text = nullptr;
        uint64_t size = 0;
        ~Buffer() { VexFree(text); }
    } buffer;
    // Each state line is followed by its title from the titles file. Once that file runs out, or
    // when it is missing, a blank line is printed instead.
    for (int i = 0; i < system->unknownCount; ++i) {
        VexPrintf("State %2d controlled step %5d times\n", i + 1, system->stepControlCounts[i]);
        // Whole lines of any length, so that a long title does not spill into the next.
        const char* line = titles != nullptr ? ReadLongLine(titles, &buffer.text, &buffer.size) : nullptr;
        if (line == nullptr) {
            if (titles != nullptr) {
                std::fclose(titles);
                titles = nullptr;
            }
            VexPrintf("\n");
            continue;
        }
        const std::size_t length = std::strlen(line);
        // A newline is added only when the title line lacks one, so each title takes exactly one
        // line.
        VexPrintf("    %s%s", line, length > 0 && line[length - 1] == '\n' ? "" : "\n");
    }
    if (titles != nullptr) std::fclose(titles);
}
