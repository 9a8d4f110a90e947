// libFuzzer target: reading back an earlier results file for a continuation run or for
// old final values. Sound behaviour for any content is the values read or a refusal
// (message and a stop), never a read or write outside a buffer, a hang or a leak.
//
// Input: byte 0 picks the number of variables (1 to 8), byte 1 the save flags (one bit per
// variable), byte 2 bit 0 a continuation run (else old final values); the rest is the file.
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/construction/system_construction.h"
#include "runtime/results/results_file.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

namespace {

std::string g_directory;

int FormatAndDrop(std::FILE*, const char* format, va_list args) {
    char buffer[512];
    return std::vsnprintf(buffer, sizeof buffer, format, args);
}

void SetUpOnce() {
    if (!g_directory.empty()) return;
    SetOutputCallback(FormatAndDrop);
    char pattern[] = "/tmp/vex_results_fuzz_XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    g_directory = pattern;
}

void WriteFile(const std::string& path, const uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    SetUpOnce();
    const int n = 1 + data[0] % 8;
    std::string flags;
    for (int i = 0; i < n; ++i) flags += (data[1] >> i) & 1 ? "1\n" : "0\n";
    const bool continuation = (data[2] & 1) != 0;
    const std::string base = g_directory + "/run";
    WriteFile(base + ".ssf", reinterpret_cast<const uint8_t*>(flags.data()), flags.size());
    WriteFile(base + ".results", data + 3, size - 3);

    GlobalSystem* system = InstantiateGlobalSystem(1, n, 1, 0);
    SetGlobalSystem(system);
    SetRunPaths(system, base.c_str(), nullptr);
    system->runOptions->progressMode = 2;
    if (continuation)
        system->runFlags->continuationRun = 1;
    else
        system->runFlags->useOldFinalValues = 1;
    double start = 0;
    VexGuard(system, [&] {
        OpenResultsFile(system, &start);
        WriteResultsRow(system, start + 1.0);
    });
    CloseResultsFile(system);
    VexcallAtEnd(0);
    ReleaseAtEndRegistry();
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(system);
    return 0;
}
