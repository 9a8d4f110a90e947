// libFuzzer target: response-surface files through the reader, and what it accepts made
// into a surface and evaluated through every entry. Sound behaviour for any content is a
// surface or a message and a refusal: never a crash, a hang, an allocation beyond what the
// content can fill (huge orders and factor counts are refused before allocating), or a
// leak after the end of the run.
//
// Input: byte 0 picks the response asked for and the evaluation points; the rest is the
// file.
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/files/response_surface.h"

namespace {

GlobalSystem* g_system = nullptr;
char g_directory[] = "/tmp/vex_rsm_fuzz_XXXXXX";
std::string g_path;

void RemoveDirectory() {
    std::remove(g_path.c_str());
    rmdir(g_directory);
}

// Formats every message, so that format and arguments are checked, and drops it.
int FormatAndDrop(std::FILE*, const char* format, va_list args) {
    char buffer[512];
    return std::vsnprintf(buffer, sizeof buffer, format, args);
}

void FreeNames(char** names, int count) {
    if (names != nullptr)
        for (int i = 0; i < count; ++i) VexFree(names[i]);
    VexFree(names);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetOutputCallback(FormatAndDrop);
    if (mkdtemp(g_directory) == nullptr) std::abort();
    g_path = std::string(g_directory) + "/s.rsm";
    std::atexit(RemoveDirectory);
    g_system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(g_system);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const uint8_t control = data[0];
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    VexGuard(g_system, [&] {
        int factors = control % 3, responses = (control >> 2) % 3, order = 0;
        char **factorNames = nullptr, **responseNames = nullptr, **unusedNames = nullptr;
        double*** matrices = nullptr;
        double* unusedValues = nullptr;
        if (!rsmread(g_path.c_str(), &factors, &responses, &factorNames, &responseNames, &matrices, &unusedNames,
                     &unusedValues, &order))
            return;
        int unused = 0;
        while (unusedNames[unused] != nullptr) ++unused;
        int handle = CreateRsmSpace(&order, &factors, &responses, matrices, factorNames, responseNames);
        FreeRsmMatrices(&order, &factors, &responses, matrices);
        FreeNames(factorNames, factors);
        FreeNames(responseNames, responses);
        FreeNames(unusedNames, unused + 1);
        VexFree(unusedValues);
        if (handle < 0) return;
        std::vector<double> x(static_cast<std::size_t>(factors) + 1);
        for (std::size_t k = 0; k < x.size(); ++k) x[k] = (static_cast<int>((control * (k + 3)) % 17) - 8) * 0.375;
        const std::size_t n = static_cast<std::size_t>(factors);
        std::vector<double> out(static_cast<std::size_t>(responses) * (n * (n + 1) / 2 + n + 1) + 1);
        for (int response : {-1, 1, responses, responses + 1, 0}) {
            rsmeval(&handle, &response, x.data(), out.data());
            for (int k = 0; k <= factors + 1; ++k) {
                rsmevald(&handle, &response, &k, x.data(), out.data());
                int pair[2] = {k, factors + 1 - k};
                rsmevald2(&handle, &response, pair, x.data(), out.data());
            }
            rsmevalalld(&handle, &response, x.data(), out.data());
            rsmevalalld2(&handle, &response, x.data(), out.data());
        }
        if (control & 0x80) rsmfree(&handle);
    });
    VexcallAtEnd(0);
    return 0;
}
