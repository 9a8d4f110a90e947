// libFuzzer target: the reader of ".la" linear analysis files over arbitrary file contents.
// Sound behaviour for any content is a set of settings or a refusal through LADisable with
// the message of the line at fault, never a read or write outside a buffer, an allocation
// that the file cannot back, a hang or a leak. The reader also removes old linear-model
// files: its circuit path lies in a scratch directory of its own.
//
// Input: the file, read for a model of 5 states and 50 variables.
#include <stdlib.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/construction/system_construction.h"
#include "runtime/run/file_names.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "solvers/analysis/linear_analysis_settings.h"

namespace {

GlobalSystem* g_system = nullptr;
std::string g_file;
std::string g_message;

int Collect(std::FILE*, const char* format, va_list args) {
    char buffer[512];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    g_message += buffer;
    return length;
}

std::string g_dir;

void RemoveScratch() {
    unlink(g_file.c_str());
    rmdir(g_dir.c_str());
}

void SetUpOnce() {
    if (g_system != nullptr) return;
    SetOutputCallback(Collect);
    // Every run writes the file and tries to remove a hundred old ones: memory-backed when
    // the machine has it.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/vex_la_fuzz_XXXXXX";
    const char* dir = mkdtemp(pattern.data());
    g_dir = dir != nullptr ? dir : base;
    g_file = g_dir + "/model.la";
    if (dir != nullptr) std::atexit(RemoveScratch);
    g_system = InstantiateGlobalSystem(5, 50, 5, 0);
    SetGlobalSystem(g_system);
    SetRunPaths(g_system, (g_dir + "/model").c_str(), nullptr);
}

const char* const kMessages[] = {
    "",
    "Can't read linear analysis file\n",
    "Error in specification of fixed states in linear analysis file\n",
    "Error in specification of control variable in linear analysis file\n",
    "Error in specification of observer variable in linear analysis file\n",
    "Arrays A, B, C and D are all null, can't do linear analysis\n\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpOnce();
    std::FILE* file = std::fopen(g_file.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    g_message.clear();
    const int result = VexGuard(g_system, [] { LAReadFile(g_file.c_str(), 5, 50, 0.0, nullptr, nullptr, nullptr); });
    if (result != 0) __builtin_trap();
    bool known = false;
    for (const char* message : kMessages) known = known || g_message == message;
    if (!known) __builtin_trap();
    // Whatever was read is consistent: counts within the model, indices in range.
    int fixed = 0, m = 0, p = 0, states = 0;
    LAGetSelections(&fixed, &m, &p, &states, nullptr, nullptr, nullptr);
    if (fixed < 0 || fixed > 5 || m < 0 || p < 0) __builtin_trap();
    for (int j = 0; j < m; ++j)
        if (LAGetControlVariable(j) < 0 || LAGetControlVariable(j) >= 50) __builtin_trap();
    for (int i = 0; i < p; ++i)
        if (LAGetObserverVariable(i) < 0 || LAGetObserverVariable(i) >= 50) __builtin_trap();
    int selected = 0;
    for (int i = 0; i < 5; ++i) selected += LAIsStateSelected(i);
    if (selected + fixed != 5) __builtin_trap();
    // The positioning registered its end-of-run reset: run it, as the end of a run would.
    VexcallAtEnd(0);
    return 0;
}
