// Both deliverables load in the host program and start the pack: the model says its
// initialisation is done on the console, and nothing reaches standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/scratch_dir.h"

namespace {

// What one run of the host program leaves behind: its exit status, the model's console file, the
// captured standard error and the run's error file.
struct Started {
    int exitCode = -1;
    std::string console;
    std::string err;
    std::string error;
};

// Runs the host program through the shell with VEX removed from the environment, for two seconds
// of simulated time, sending stdout and stderr to files in the scratch directory and results under
// its "out" folder.
Started StartDeliverable(const std::string& block, const ScratchDir& dir) {
    const std::string out = dir / "out";
    const std::string inputs = VEX_TEST_SOURCE_DIR "/../model/parameters/main_job_inputs.csv";
    const std::string command = "env -u VEX '" VEXSIM_PROGRAM "' --tfinal 2 --no-progress --inputs '" + inputs +
                                "' --out '" + out + "' '" + block + "' >'" + (dir / "stdout.txt") + "' 2>'" +
                                (dir / "stderr.txt") + "'";
    Started started;
    const int status = std::system(command.c_str());
    // A run ended by a signal, rather than a normal exit, records -1, so the exit-code check fails
    // for it.
    started.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    started.console = ReadFile(out + "/console.txt");
    started.err = ReadFile(dir / "stderr.txt");
    started.error = ReadFile(out + "/error.txt");
    return started;
}

class DeliverableStart : public testing::TestWithParam<const char*> {};

TEST_P(DeliverableStart, InitialisesWithNothingOnStandardError) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    const Started started = StartDeliverable(GetParam(), dir);
    EXPECT_EQ(started.exitCode, 0) << started.error;
    EXPECT_EQ(started.err, "");
    const std::string done = "Quorin Vexlab model: initialization done.\n";
    const std::size_t at = started.console.find(done);
    ASSERT_NE(at, std::string::npos) << started.console;
    // Said once, at a line's start.
    EXPECT_TRUE(at == 0 || started.console[at - 1] == '\n') << started.console;
    // Searching again from at + 1 catches any second occurrence, so the message must appear
    // exactly once.
    EXPECT_EQ(started.console.find(done, at + 1), std::string::npos) << started.console;
}

INSTANTIATE_TEST_SUITE_P(Pack, DeliverableStart, testing::Values(VEX_PACK_SEALED_BLOCK, VEX_PACK_BLOCK),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Names the instances by position, so the first value, the sealed
                             // block, becomes "Sealed".
                             return std::string(info.index == 0 ? "Sealed" : "Open");
                         });

}  // namespace
