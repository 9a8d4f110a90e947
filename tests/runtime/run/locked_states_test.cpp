/*
 * Checks the per-state lock flags of a five-state system. Flags can be set from an array or read
 * from a '.lock' file, with messages for short or missing files. Queries use zero-based indices
 * but report states one-based, and a query outside the range stops the run through the fatal path.
 */
#include "runtime/run/locked_states.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "support/capture.h"
#include "support/current_system.h"
#include "support/scratch_dir.h"

namespace {

class LockedStatesTest : public CurrentSystemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        MakeCurrent(5, 5, 5, 0);
    }
    // Copies the system's five lock flags so that whole vectors can be compared.
    std::vector<int> Flags() const { return std::vector<int>(s->lockedStates, s->lockedStates + 5); }
    ScratchDir dir;
};

TEST_F(LockedStatesTest, LockFileReadPerStateAndShortFileUnlocksTheRest) {
    const std::string base = dir / "model";
    const int all[5] = {1, 1, 1, 1, 1};
    ASSERT_EQ(SetLockedStates(s, 5, all), 0);
    // The file holds only three values, so states 4 and 5 (one-based) are unlocked and the message
    // names them.
    std::ofstream(base + ".lock") << "1\n0\n  1 ";
    ReadLockFile(base.c_str());
    EXPECT_EQ(Flags(), (std::vector<int>{1, 0, 1, 0, 0}));
    EXPECT_EQ(Captured().err, "Cannot read file " + base + ".lock.\nWill assume explicit states 4 to 5 are unlocked.\n");

    // More values than states: only the first ones are read, quietly.
    CaptureOutput();
    // There are seven tokens for five states: the five flags are read and the trailing "7 x" is
    // ignored without a message.
    std::ofstream(base + ".lock") << "0 1 0 1 1 7 x";
    ReadLockFile(base.c_str());
    EXPECT_EQ(Flags(), (std::vector<int>{0, 1, 0, 1, 1}));
    EXPECT_EQ(Captured().err, "");

    // No file: reported, nothing changed.
    ReadLockFile((dir / "absent").c_str());
    EXPECT_EQ(Captured().err, "Unable to open file " + dir / "absent" + ".lock\n");
    EXPECT_EQ(Flags(), (std::vector<int>{0, 1, 0, 1, 1}));
    // The index here is zero-based: index 1 is the second flag, which is 1.
    EXPECT_EQ(IsStateLocked(1), 1);
    EXPECT_EQ(IsStateLocked(2), 0);
}

TEST_F(LockedStatesTest, SettingNeedsAFlagForEveryState) {
    const int four[4] = {1, 1, 1, 1};
    // A count below the number of states, null flags or a null system is refused with 1, and every
    // flag stays 0.
    EXPECT_EQ(SetLockedStates(s, 4, four), 1);
    EXPECT_EQ(SetLockedStates(s, 5, nullptr), 1);
    EXPECT_EQ(SetLockedStates(nullptr, 5, four), 1);
    EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0, 0, 0}));
    const int six[6] = {1, 0, 1, 0, 1, 1};
    // A longer array is accepted, and only its first five flags are used.
    EXPECT_EQ(SetLockedStates(s, 6, six), 0);
    EXPECT_EQ(Flags(), (std::vector<int>{1, 0, 1, 0, 1}));
}

TEST_F(LockedStatesTest, AskingOutsideTheStatesStopsTheRun) {
    struct Case {
        int index;
        const char* text;
    };
    const Case cases[] = {
        {5, "Fatal error in IsStateLocked.\nRequest for status of explicit state number 6 but there are 5 explicit "
            "states.\nTerminating the simulation.\n\n"},
        {-1, "Fatal error in IsStateLocked.\nRequest for status of explicit state number 0.\nTerminating the "
             "simulation.\n\n"},
    };
    for (const Case& c : cases) {
        CaptureOutput();
        // VexGuard returns -2 when the call stops the run, and the system's exit code becomes 1.
        EXPECT_EQ(VexGuard(s, [&] { IsStateLocked(c.index); }), -2);
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Captured().err, c.text);
    }
}

}  // namespace
