// Simulations one after another in one process, the deliverable unloaded and loaded again
// between them as MATLAB's clear does: nothing may stay behind.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "block_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define VEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEX_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef VEX_ADDRESS_SANITIZER
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

long ResidentKiB() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    long resident = 0;
    if (file == nullptr) return 0;
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(file);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the process holds. Under the address sanitizer the resident size also grows with
// each load of an instrumented library (the sanitizer's own records of it, about half a
// megabyte a load here, which no unload gives back): there the heap in use stands for it,
// the sanitizer's leak check seeing the rest.
long HeldKiB() {
#ifdef VEX_ADDRESS_SANITIZER
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return ResidentKiB();
#endif
}

TEST(DemoBlockReload, TwoHundredSimulationsLeaveNothingBehind) {
    long afterTen = 0;
    for (int cycle = 1; cycle <= 200; ++cycle) {
        {
            DemoBlock demo = LoadDemo({"1", "'conductance'", "4"});
            SimulationSettings settings;
            settings.tFinal = 1.0;
            settings.maxStep = 0.5;
            std::string message;
            ASSERT_EQ(RunSimulation(demo.block.get(), settings, {}, &message), kSimulationDone) << message;
            ASSERT_EQ(Count(demo.Console(), kTerminatedLine), 1) << "cycle " << cycle;
        }
        // Unloaded for real: the next load starts the runtime's process-wide state anew.
        ASSERT_EQ(dlopen(VEXDEMO_BLOCK, RTLD_NOW | RTLD_NOLOAD), nullptr) << "cycle " << cycle;
        if (cycle == 10) afterTen = HeldKiB();
    }
    const long growth = HeldKiB() - afterTen;
    std::printf("held after 10 cycles %ld KiB, growth to 200: %ld KiB (resident %ld KiB)\n", afterTen, growth,
                ResidentKiB());
    EXPECT_LT(growth, 256);
}

}  // namespace
