// libFuzzer target: the liquid hand-over file reader over arbitrary file contents. Sound
// behaviour is fluids defined or a stop with its message, never a crash, hang or leak.
// Inputs stay small: every fluid read builds a gamma spline and an isentropic spline.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fluids/thh/thh_handover.h"
#include "runtime/construction/system_construction.h"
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
    char pattern[] = "/tmp/vex_thhdp_fuzz_XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    g_directory = pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    SetUpOnce();
    const std::string base = g_directory + "/slave";
    std::FILE* file = std::fopen((base + ".thhdp").c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);
    VexGuard(system, [&] { tfreadthhdp(base.c_str(), 0, nullptr); });
    VexcallAtEnd(0);
    ReleaseAtEndRegistry();
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(system);
    return 0;
}
