// Runs the checks' window once and records it for the checks of window_checks_test.cpp
// (a CTest fixture: this test sets it up, those require it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "model/pack_run/pack_run_support.h"

TEST(PackWindowRecord, RunsTheWindow) {
    std::remove(VEX_PACK_WINDOW_RECORD);
    const PackRunResult run = RunPack(pack::WindowSpec());
    ASSERT_EQ(run.status, 0) << run.message << "\n" << run.console;
    const PackRecord& r = run.record;
    ASSERT_EQ(r.stateCount, 41);
    ASSERT_EQ(r.outputCount, 10);
    ASSERT_GT(r.Rows(), 2400u);
    EXPECT_EQ(r.Time(0), 0.0);
    EXPECT_EQ(r.Time(r.Rows() - 1), pack::kWindowEnd);
    // The model initialised and ran without a warning or stop: the only text besides the
    // set-up lines is the host's note on the unset data directory.
    EXPECT_NE(run.console.find("Quorin Vexlab model: initialization done.\n"), std::string::npos) << run.console;
    EXPECT_EQ(run.console.find("arning"), std::string::npos) << run.console;
    for (double v : r.data) ASSERT_TRUE(std::isfinite(v));
    ASSERT_TRUE(WritePackRecord(VEX_PACK_WINDOW_RECORD, r));
    std::printf("window: %zu major steps\n", r.Rows());
}
