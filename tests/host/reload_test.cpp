// Simulations one after another in one process, the block unloaded and loaded again
// between them as MATLAB's clear does: nothing may stay behind.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "host_test_support.h"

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

TEST(Reload, TwoHundredSimulationsLoadAndUnloadTheBlockWithoutGrowth) {
    long afterTen = 0;
    for (int cycle = 1; cycle <= 200; ++cycle) {
        SimulationSettings settings;
        settings.tFinal = 0.8;
        settings.maxStep = 0.1;
        const BlockRun run = RunTestBlock({Reals({0})}, settings);
        ASSERT_EQ(run.status, kSimulationDone) << run.message;
        ASSERT_NE(run.console.find("reset 1 at"), std::string::npos);
        // Unloaded for real: a fresh load starts the block's own state anew.
        ASSERT_EQ(dlopen(VEX_TEST_BLOCK, RTLD_NOW | RTLD_NOLOAD), nullptr) << "cycle " << cycle;
        if (cycle == 10) afterTen = ResidentKiB();
    }
    const long growth = ResidentKiB() - afterTen;
    std::printf("resident size after 10 cycles %ld KiB, growth to 200: %ld KiB\n", afterTen, growth);
    EXPECT_LT(growth, 16 * 1024);
}

}  // namespace
