/*
 * Drives slave processes started from the test slave executable: the start handshake, repeated
 * exchanges of inputs and outputs over pipes, discontinuity status, end-of-run reports, and the
 * failures that stop the run. Each fixture works in a scratch directory made the working
 * directory. The slave fixture links the test slave in as "pack.slaves_dir/sub_.exe", so that a
 * model path ending in "sub" resolves to it. Every run ends through VexcallAtEnd, and the test
 * then checks that no child process is left, reaped or running. A second fixture runs external
 * programs that are started and waited for.
 */
#include "runtime/slaves/slaves.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/property_slots.h"
#include "support/current_system.h"
#include "support/scratch_dir.h"

namespace {

// What a slave computes from its parameters and inputs (see tests/slave/test_slave.cpp).
constexpr double kReals[] = {0.5, 1.5};
constexpr int kInts[] = {10};

// Output 1 with inputs 0.5 and 0.25 gives 2 * 0.75 + 1.5 + 10 = 13.
double Expected(int output, const double* inputs) {
    return (output + 1) * (inputs[0] + inputs[1]) + kReals[output % 2] + kInts[0];
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The "Child is N.\n" line at the start of the text; the rest after it.
std::string AfterChildLine(const std::string& text, const char* end = ".\n") {
    // The child's process id differs from run to run, so its line is checked for shape only and
    // cut away.
    if (!StartsWith(text, "Child is ")) return "<no child line in: " + text + ">";
    const std::size_t stop = text.find(end);
    if (stop == std::string::npos) return "<no child line in: " + text + ">";
    // 9 is the length of "Child is ".
    const std::string number = text.substr(9, stop - 9);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return "<no child line in: " + text + ">";
    return text.substr(stop + std::strlen(end));
}

class Slaves : public CurrentSystemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        // The end of a run removes "VEXfileind" from the working directory.
        here_.emplace(dir_.path());
        MakeCurrent(0, 1, 0, 0);
        SetRunType(kRunDynamic);
        std::filesystem::create_directory(dir_ / "pack.slaves_dir");
        // The slave executable is looked up as "<circuit>.slaves_dir/<last part of the model
        // path>_.exe", as the missing-executable test shows with "none_.exe".
        std::filesystem::create_symlink(VEX_TEST_SLAVE, dir_ / "pack.slaves_dir/sub_.exe");
        circuit_ = dir_ / "pack";
        executable_ = circuit_ + ".slaves_dir/sub_.exe";
    }
    void TearDown() override {
        // Ending the run here as well means a test that fails half way still stops and reaps its
        // slave.
        EndRun();
        CurrentSystemTest::TearDown();
    }

    int Start(const char* modelPath = "models/sub") {
        return VexGuard(s, [&] {
            // Two real parameters, one integer parameter, two inputs and two outputs: these are
            // the counts that CountsThatDisagreeStopTheRun contradicts one at a time.
            StartSlave("Sub", &instance_, modelPath, &pipes_, 2, kReals, 1, kInts, 2, 2, circuit_.c_str());
        });
    }
    // One exchange with the marker and the status word.
    int Exchange(double a, double b, int variable) {
        inputs_[0] = a;
        inputs_[1] = b;
        return VexGuard(s, [&] {
            SendSlaveInputs("Sub", &instance_, &pipes_, 2, inputs_, variable);
            ReceiveSlaveOutputs("Sub", &instance_, &pipes_, 2, outputs_);
        });
    }
    // The end of the run: every slave stopped and waited for, none left behind.
    void EndRun() {
        VexcallAtEnd(0);
        // With WNOHANG, waitpid(-1) fails with ECHILD only when this process has no children at
        // all, so a slave left running or left unreaped fails the check.
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
    // Asks the test slave for its end-of-run report.
    int End() {
        return VexGuard(s, [&] {
            int one = 1;
            int zero = 0;
            // Writes the pair 1, 0 on the slave's input pipe, then lets ProcessSlaveAtEnd collect
            // what the slave sends back.
            WritePipeInts(&pipes_.pipe1Write, &one, &zero);
            ProcessSlaveAtEnd("Sub", &instance_, &pipes_, 2, outputs_);
        });
    }

    ScratchDir dir_;
    std::optional<WorkingDir> here_;
    std::string circuit_;
    std::string executable_;
    // The instance number appears in every message the slaves code prints, as "Sub instance 4".
    const int instance_ = 4;
    SlavePipes pipes_{};
    double inputs_[2] = {0, 0};
    double outputs_[2] = {0, 0};
};

TEST_F(Slaves, HandshakeAndAHundredExchanges) {
    ASSERT_EQ(Start(), 0) << Captured().err;
    EXPECT_EQ(AfterChildLine(Captured().err), "");
    // The slave's ends are closed in the master.
    EXPECT_EQ(pipes_.pipe1Read, -1);
    EXPECT_EQ(pipes_.pipe2Write, -1);
    int one = 1;
    // With the flag at 1, a hundred exchanges leave the discontinuity status at 1.
    SetDiscontinuityFlag(&one);
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(Exchange(k * 0.01, -0.25 * k, 1), 0) << Captured().err;
        ASSERT_EQ(outputs_[0], Expected(0, inputs_)) << k;
        ASSERT_EQ(outputs_[1], Expected(1, inputs_)) << k;
    }
    EXPECT_EQ(GetDiscontinuityStatus(), 1);
    outputs_[0] = outputs_[1] = 0;
    ASSERT_EQ(End(), 0);
    // Only outputs_[1] is checked after the end report; both outputs were zeroed first so that the
    // value must come from it.
    EXPECT_EQ(outputs_[1], Expected(1, inputs_));
    EXPECT_EQ(AfterChildLine(Captured().err), "");
    EXPECT_EQ(Captured().out, "");
    EndRun();
    EXPECT_EQ(AfterChildLine(Captured().err), "");  // stopped without a complaint
}

TEST_F(Slaves, EndOfRunReports) {
    struct Case {
        const char* mode;
        const char* out;
        const char* err;
    };
    // A slave that reports failure at the end produces a line on stdout. One that reports it has
    // stopped produces a warning on stderr. Neither stops the run.
    const Case cases[] = {
        {"fail-end", "ProcessSlaveAtEnd: Slave did not terminate successfully.\n", ""},
        {"stopped-end", "",
         "ProcessSlaveAtEnd: Slave associated with Sub instance 4 has stopped running.\n"
         "A continuation run might not be possible.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        setenv("VEX_TEST_SLAVE_MODE", c.mode, 1);
        CaptureOutput();
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(Exchange(1, 2, 1), 0);
        // Clearing stderr leaves only the end report to compare.
        Captured().err.clear();
        ASSERT_EQ(End(), 0);
        EXPECT_EQ(Captured().out, c.out);
        EXPECT_EQ(Captured().err, c.err);
    }
}

// During a discontinuity check (variable 2) the slave's report of a crossing lifts the status from
// 2 to 3. A crossing during an ordinary exchange (variable 1), or no crossing since the last
// accepted exchange, leaves it at 2.
TEST_F(Slaves, OnlyADiscontinuityCheckPassesTheSlavesReportOn) {
    setenv("VEX_TEST_SLAVE_MODE", "bare", 1);
    ASSERT_EQ(Start(), 0);
    auto exchange = [&](double a, int variable) {
        inputs_[0] = a;
        inputs_[1] = 0;
        return VexGuard(s, [&] {
            ExchangeSlaveValues("Sub", &instance_, &pipes_, 2, inputs_, 2, outputs_, variable);
        });
    };
    int two = 2;
    SetDiscontinuityFlag(&two);
    ASSERT_EQ(exchange(0.2, 1), 0);
    EXPECT_EQ(outputs_[0], Expected(0, inputs_));
    EXPECT_EQ(GetDiscontinuityStatus(), 2);
    ASSERT_EQ(exchange(1.5, 1), 0);  // the slave sees input 0 cross its level, outside a check
    EXPECT_EQ(GetDiscontinuityStatus(), 2);
    ASSERT_EQ(exchange(0.5, 2), 0);  // crossing back during a check
    EXPECT_EQ(GetDiscontinuityStatus(), 3);
    SetDiscontinuityFlag(&two);
    ASSERT_EQ(exchange(1.7, 2), 0);  // same side as at the last accepted exchange
    EXPECT_EQ(GetDiscontinuityStatus(), 2);
}

TEST_F(Slaves, CountsThatDisagreeStopTheRun) {
    struct Case {
        const char* counts;
        const char* mode;
        const char* what;
        int announced;
        int expected;
    };
    const Case cases[] = {
        {"2 1 2 2", "extra-real", "real parameters", 3, 2},
        {"2 2 2 2", "", "integer parameters", 2, 1},
        {"2 1 3 2", "", "inputs", 3, 2},
        {"2 1 2 0", "", "outputs", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test slave announces the counts given here in the order reals, integers, inputs,
        // outputs; "extra-real" makes it announce one real more. The message quotes the slave's
        // number first and the instance's own second.
        setenv("VEX_TEST_SLAVE_COUNTS", c.counts, 1);
        setenv("VEX_TEST_SLAVE_MODE", c.mode, 1);
        CaptureOutput();
        s->exitCode = 0;
        EXPECT_EQ(Start(), kGuardStopped);
        EXPECT_EQ(s->exitCode, 1);
        // The expected text follows the child line because the start prints it before the counts
        // are compared.
        EXPECT_EQ(AfterChildLine(Captured().err), "Sub instance 4 number of " + std::string(c.what) +
                                                      " is wrong\nFatal\nExecutable " + executable_ + " expects " +
                                                      std::to_string(c.announced) + ".\nSub instance 4 expects " +
                                                      std::to_string(c.expected) + "\n\n");
    }
}

TEST_F(Slaves, ASlaveThatStopsRunningStopsTheRun) {
    // "status0" with "2" makes the slave answer its second exchange with status 0, which stops the
    // run.
    setenv("VEX_TEST_SLAVE_MODE", "status0", 1);
    setenv("VEX_TEST_SLAVE_AT", "2", 1);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(Exchange(1, 2, 1), 0);
    CaptureOutput();
    EXPECT_EQ(Exchange(1, 2, 1), kGuardStopped);
    const char* line = "Slave associated with Sub instance 4 has stopped running.\n";
    EXPECT_EQ(Captured().err, line);
    // The stopped-running line is written to both stderr and stdout.
    EXPECT_EQ(Captured().out, line);
}

TEST_F(Slaves, ASlaveThatDiesMidExchangeStopsTheRunInsteadOfHangingIt) {
    setenv("VEX_TEST_SLAVE_MODE", "die", 1);
    ASSERT_EQ(Start(), 0);
    // The child process id is read from the "Child is N." line printed at start.
    const int child = std::atoi(Captured().err.c_str() + std::strlen("Child is "));
    ASSERT_GT(child, 0);
    CaptureOutput();
    EXPECT_EQ(Exchange(1, 2, 1), kGuardStopped);
    EXPECT_EQ(Captured().err, "Sub instance 4 cannot read output from pipe\n");
    // Writing to the dead slave fails; it does not end this process.
    // Its end of file can come before the slave has let go of everything: wait until it
    // has (without reaping it, which is the end of the run's work).
    siginfo_t info{};
    // WNOWAIT leaves the dead slave unreaped, so the run end still has a child to reap and its
    // ECHILD check still holds.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    CaptureOutput();
    EXPECT_EQ(Exchange(1, 2, 1), kGuardStopped);
    EXPECT_EQ(Captured().err, "Sub instance 4 cannot write inputs to pipe\n");
}

TEST_F(Slaves, ABatchRunPassesTheRunId) {
    // With a run id set, the slave's arguments end with "-batch" and that id.
    SetCircuitName(s, "pack_", "17");
    const std::string arguments = dir_ / "arguments.txt";
    setenv("VEX_TEST_SLAVE_ARGS", arguments.c_str(), 1);
    ASSERT_EQ(Start(), 0) << Captured().err;
    const std::string written = ReadFile(arguments);
    const std::string start = executable_ + "\n" + circuit_ + "\n";
    ASSERT_TRUE(StartsWith(written, start)) << written;
    std::string descriptors = written.substr(start.size());
    // After the executable and circuit lines come four lines: two pipe descriptors, then "-batch"
    // and "17". The substring after the second newline therefore skips the descriptors.
    ASSERT_EQ(std::count(descriptors.begin(), descriptors.end(), '\n'), 4) << written;
    EXPECT_EQ(descriptors.substr(descriptors.find('\n', descriptors.find('\n') + 1) + 1), "-batch\n17\n");
    ASSERT_EQ(Exchange(3, 4, 1), 0);
    EXPECT_EQ(outputs_[0], Expected(0, inputs_));
}

TEST_F(Slaves, StartedByPathThroughTheFileIndex) {
    setenv("VEX_SLAVE_BIN", std::filesystem::path(VEX_TEST_SLAVE).parent_path().c_str(), 1);
    // The path keeps the variable unexpanded, so the slaves code must expand $VEX_SLAVE_BIN to
    // find the executable.
    const std::string named = "$VEX_SLAVE_BIN/" + std::filesystem::path(VEX_TEST_SLAVE).filename().string();
    const int started = VexGuard(s, [&] {
        StartSlaveByPath("Sub", &instance_, named.c_str(), &pipes_, 2, kReals, 1, kInts, 2, 2);
    });
    ASSERT_EQ(started, 0) << Captured().err;
    // Starting by path ends the child line with a bare newline instead of ".\n".
    EXPECT_EQ(AfterChildLine(Captured().err, "\n"), "");
    const std::string index = ReadFile(kSlaveFileIndex);
    int first = -1;
    int second = -1;
    // The start writes two integers, one per line, to the file index; the end of the run removes
    // that file.
    EXPECT_EQ(std::sscanf(index.c_str(), "%d\n%d\n", &first, &second), 2) << index;
    ASSERT_EQ(Exchange(0.5, 0.25, 1), 0) << Captured().err;
    EXPECT_EQ(outputs_[1], Expected(1, inputs_));
    EndRun();
    EXPECT_EQ(ReadFile(kSlaveFileIndex), "<missing>");

    CaptureOutput();
    const int missing = VexGuard(s, [&] {
        StartSlaveByPath("Sub", &instance_, "$VEX_SLAVE_BIN/none", &pipes_, 0, nullptr, 0, nullptr, 0, 0);
    });
    EXPECT_EQ(missing, kGuardStopped);
    // The message quotes the path as given, variable and all.
    EXPECT_EQ(Captured().err,
              "\n\nSub instance 4\nExecutable file $VEX_SLAVE_BIN/none does not exist.\nFatal.\n\n");
}

TEST_F(Slaves, AMissingExecutableStopsTheRun) {
    EXPECT_EQ(Start("elsewhere/none"), kGuardStopped);
    EXPECT_EQ(Captured().err, "\n\nSub instance 4\nExecutable file " + circuit_ +
                                  ".slaves_dir/none_.exe does not exist.\nFatal.\n\n");
}

// The host's reader of a slave's standard streams: one thread per pipe.
struct HostReader {
    // The mutex guards text, which the reader threads append to; text is indexed by stream number,
    // 1 for the slave's stdout and 2 for its stderr.
    std::mutex mutex;
    std::string text[3];
    std::vector<std::thread> threads;
    ~HostReader() {
        // A thread whose slave is still there may never end; the process does.
        for (std::thread& thread : threads)
            if (thread.joinable()) thread.detach();
    }
};
// The registry takes a bare function pointer with no context, so the reader's state lives in this
// one global.
HostReader gHost;

void ReadOnAThread(int descriptor, int stream) {
    // Each pipe gets its own thread, which reads until end of file, so neither stream can block
    // the other.
    gHost.threads.emplace_back([descriptor, stream] {
        char buffer[256];
        ssize_t got = 0;
        while ((got = read(descriptor, buffer, sizeof buffer)) > 0) {
            std::lock_guard<std::mutex> lock(gHost.mutex);
            gHost.text[stream].append(buffer, static_cast<std::size_t>(got));
        }
        close(descriptor);
    });
}

// A stream is identified by the device and inode of what its descriptor refers to, which shows
// whether stdout or stderr were redirected.
struct StreamIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const StreamIdentity&) const = default;
};

StreamIdentity Identify(int descriptor) {
    struct stat status {};
    fstat(descriptor, &status);
    return {status.st_dev, status.st_ino};
}

TEST_F(Slaves, ARegisteredHostReaderReceivesTheSlavesStreams) {
    // Once a pipe-reading function is registered, the slave's stdout and stderr go to pipes handed
    // to it. The host's own streams must stay as they were, and exactly two reader threads must
    // start.
    SetRegistryEntry(s, kPipeReadingEntry, 0, reinterpret_cast<void*>(&ReadOnAThread));
    setenv("VEX_TEST_SLAVE_MODE", "stderr", 1);
    const StreamIdentity out = Identify(STDOUT_FILENO);
    const StreamIdentity err = Identify(STDERR_FILENO);
    ASSERT_EQ(Start(), 0) << Captured().err;
    EXPECT_EQ(Identify(STDOUT_FILENO), out);
    EXPECT_EQ(Identify(STDERR_FILENO), err);
    ASSERT_EQ(gHost.threads.size(), 2u);
    ASSERT_EQ(Exchange(1, 1, 1), 0);
    // The readers see end of file only after the slave has exited, so they are joined after the
    // run ends.
    EndRun();  // the slave goes, and with it the write ends of both pipes
    for (std::thread& thread : gHost.threads) thread.join();
    EXPECT_EQ(gHost.text[2], "slave says hello\n");
    EXPECT_EQ(gHost.text[1], "slave out\n");
}

class ExternalPrograms : public CurrentSystemTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.ok());
        here_.emplace(dir_.path());
        MakeCurrent(0, 1, 0, 0);
    }
    // With search set to 1 the program is looked up along PATH; with 0 the path is used as given,
    // after environment variables are expanded, as in "$VEX_TOOL_DIR/true".
    int Run(const char* path, char* const* arguments, int search) {
        return VexGuard(s, [&] { RunExternalProgram("Ext", &instance_, path, arguments, search); });
    }
    ScratchDir dir_;
    std::optional<WorkingDir> here_;
    const int instance_ = 2;
};

TEST_F(ExternalPrograms, RunAlongThePathOrAtAPathAndWaitedFor) {
    const std::string target = dir_ / "ran.txt";
    const std::string script = "echo ran > '" + target + "'";
    std::string words[] = {"sh", "-c", script};
    char* arguments[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
    ASSERT_EQ(Run("sh", arguments, 1), 0) << Captured().err;
    // The file already exists on return, so the call waits for the program to finish.
    EXPECT_EQ(ReadFile(target), "ran\n");  // finished when the call returned
    EXPECT_EQ(AfterChildLine(Captured().err, "\n"), "");

    setenv("VEX_TOOL_DIR", "/bin", 1);
    CaptureOutput();
    ASSERT_EQ(Run("$VEX_TOOL_DIR/true", nullptr, 0), 0) << Captured().err;
    EXPECT_EQ(AfterChildLine(Captured().err, "\n"), "");

    // Both programs have been waited for; the end of the run kills nothing.
    CaptureOutput();
    // Programs already waited for leave nothing for the run end to stop or report.
    VexcallAtEnd(0);
    EXPECT_EQ(Captured().all, "");
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ExternalPrograms, MissingOrUnrunnableProgramsStopTheRun) {
    const std::string text = dir_ / "text";
    WriteFile(text, "no program here\n");
    // The execute bit is set so that the failure comes from the file's format, not from its
    // permissions.
    chmod(text.c_str(), 0755);
    struct Case {
        std::string path;
        int search;
        std::string err;
    };
    // A name not found along PATH, a path that does not exist, and an executable text file each
    // stop the run with a message of their own.
    const Case cases[] = {
        {"vex-no-such-program", 1, "\n\nExt instance 2\nFile or path is not found\nCan't start vex-no-such-program\n\n"},
        {dir_ / "none", 0,
         "\n\nExt instance 2\nFile '" + (dir_ / "none") + "' does not exist or is not an executable.\nFatal.\n\n"},
        {text, 0,
         "\n\nExt instance 2\nSpecified file is not executable or has invalid executable-file format\nCan't start " +
             text + "\n\n"},
    };
    for (const Case& c : cases) {
        CaptureOutput();
        EXPECT_EQ(Run(c.path.c_str(), nullptr, c.search), kGuardStopped);
        EXPECT_EQ(Captured().err, c.err);
    }
}

}  // namespace
