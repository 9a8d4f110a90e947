/*
 * Starts co-simulation slave executables and external programs, and moves values between master
 * and slave over two pipes as raw 32-bit ints and doubles. The master writes on pipe 1 and reads
 * on pipe 2; the slave gets the other two ends, either as command-line numbers or through an index
 * file. SpawnAndShake starts the child and then runs the handshake: it reads four counts, sends
 * the real and integer parameters, then waits for a confirmation word. SlaveHandshake on the slave
 * side mirrors this. Each later exchange carries inputs with a discontinuity variable one way, and
 * outputs with a discontinuity flag the other way. Any failure prints a message and stops the run
 * through SystemExit.
 */
#include "runtime/slaves/slaves.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/path_expansion.h"

extern char** environ;

namespace {

// Counts and flags are sent as four raw bytes in host byte order, with no length or type marker.
static_assert(sizeof(int) == sizeof(int32_t), "the pipe protocol moves int as int32");

// Slave-side state: set by the handshake and the exchanges of this process.
int gSlaveFlag = 0;
// Holds the discontinuity variable last received from the master. SlaveSendOutputs compares it
// with kEvalCheck.
int gMasterVariable = 0;
// Starts out equal to the received variable. SlaveReportDiscontinuity may raise it to kDiscHard
// until the next inputs arrive.
int gSlaveStatus = 0;

// A null instance pointer is printed as instance 0.
int Instance(const int* instance) { return instance != nullptr ? *instance : 0; }

// Prints nothing more and stops the run; returns only when a stop callback does.
void Stop() { SystemExit(1); }

// Reads until n bytes arrived; short only at the end of the file or on an error.
bool ReadAll(int descriptor, void* buffer, std::size_t n) {
    auto* bytes = static_cast<char*>(buffer);
    while (n > 0) {
        const ssize_t got = ::read(descriptor, bytes, n);
        // Interrupted reads are retried. A return of 0 means end of file and counts as failure,
        // like an error.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Writes until n bytes went out. SIGPIPE is held back while writing, so that a reader
// that has gone makes the write fail instead of ending this process.
bool WriteAll(int descriptor, const void* buffer, std::size_t n) {
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pending;
    // The check records whether a SIGPIPE was already pending before this write, so one raised
    // elsewhere is not swallowed below.
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;

    const auto* bytes = static_cast<const char*>(buffer);
    bool brokenPipe = false;
    while (n > 0) {
        const ssize_t put = ::write(descriptor, bytes, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            brokenPipe = put < 0 && errno == EPIPE;
            break;
        }
        bytes += put;
        n -= static_cast<std::size_t>(put);
    }
    if (brokenPipe && !wasPending) {
        // Take the signal this write raised, so that unblocking does not deliver it.
        const timespec none{0, 0};
        // A zero timeout makes this take the pending signal without waiting; the loop retries only
        // when interrupted.
        while (sigtimedwait(&pipeSignal, nullptr, &none) < 0 && errno == EINTR) {
        }
    }
    // The caller's signal mask is restored whether or not the write succeeded.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return n == 0;
}

// The static_assert above makes sizeof(int32_t) the size of the int read here.
bool ReadInt(int descriptor, int* value) { return ReadAll(descriptor, value, sizeof(int32_t)); }
bool WriteInt(int descriptor, int value) { return WriteAll(descriptor, &value, sizeof(int32_t)); }

bool ReadReals(int descriptor, double* values, int count) {
    // A count of zero or less succeeds without touching the pipe.
    return count <= 0 || ReadAll(descriptor, values, sizeof(double) * static_cast<std::size_t>(count));
}

bool WriteReals(int descriptor, const double* values, int count) {
    return count <= 0 || WriteAll(descriptor, values, sizeof(double) * static_cast<std::size_t>(count));
}

bool WriteInts(int descriptor, const int* values, int count) {
    return count <= 0 || WriteAll(descriptor, values, sizeof(int32_t) * static_cast<std::size_t>(count));
}

void CloseDescriptor(int& descriptor) {
    // Setting the descriptor to -1 makes a second call on the same descriptor do nothing.
    if (descriptor >= 0) ::close(descriptor);
    descriptor = -1;
}

// End-of-run callback: the master's own end of a slave's pipe.
void CloseSlavePipeEnd(int, int descriptor) {
    if (descriptor >= 0) ::close(descriptor);
}

void PrintInstance(const char* submodel, const int* instance) {
    VexFprintf(stderr, "\n\n%s instance %d\n", submodel, Instance(instance));
}

// The texts for a failed start, by error number.
void PrintSpawnError(int error) {
    // Errors not listed here print nothing; only the caller's "Can't start" line is shown for
    // them.
    switch (error) {
        case E2BIG: VexFprintf(stderr, "Argument list exceeds 1024 bytes\n"); break;
        case EINVAL: VexFprintf(stderr, "mode argument is invalid\n"); break;
        case ENOENT: VexFprintf(stderr, "File or path is not found\n"); break;
        case ENOEXEC:
            VexFprintf(stderr, "Specified file is not executable or has invalid executable-file format\n");
            break;
        case ENOMEM: VexFprintf(stderr, "Not enough memory is available to execute new process\n"); break;
        default: break;
    }
}

// The expansion of a leading environment variable, owned.
struct ExpandedPath {
    char* text = nullptr;
    // If the expansion leaves text null, callers fall back on the path as given.
    explicit ExpandedPath(const char* path) { ExpandEnvPath(path, &text); }
    ~ExpandedPath() { VexFree(text); }
    ExpandedPath(const ExpandedPath&) = delete;
    ExpandedPath& operator=(const ExpandedPath&) = delete;
};

// Makes both pipes: the master's ends close on exec, the slave's stay inheritable.
bool MakePipes(SlavePipes* pipes) {
    int first[2];
    int second[2];
    // Both pipes start close-on-exec, so neither end leaks into a child spawned before the setup
    // finishes.
    if (pipe2(first, O_CLOEXEC) != 0) return false;
    if (pipe2(second, O_CLOEXEC) != 0) {
        ::close(first[0]);
        ::close(first[1]);
        return false;
    }
    // Only first[0] (the slave's read end of pipe 1) and second[1] (the slave's write end of pipe
    // 2) lose close-on-exec. If that fails, all four ends are closed.
    if (fcntl(first[0], F_SETFD, 0) != 0 || fcntl(second[1], F_SETFD, 0) != 0) {
        for (int descriptor : {first[0], first[1], second[0], second[1]}) ::close(descriptor);
        return false;
    }
    *pipes = SlavePipes{first[0], first[1], second[0], second[1]};
    return true;
}

void ClosePipes(SlavePipes* pipes) {
    CloseDescriptor(pipes->pipe1Read);
    CloseDescriptor(pipes->pipe1Write);
    CloseDescriptor(pipes->pipe2Read);
    CloseDescriptor(pipes->pipe2Write);
}

// While a slave starts, its standard error and output may go to pipes whose read ends
// the host's reader takes over; the master's own streams come back afterwards.
class OutputCapture {
public:
    // Without a system or a registered pipe reader, nothing is redirected. The saved descriptors
    // stay -1 and Restore does nothing.
    OutputCapture() {
        GlobalSystem* system = GetGlobalSystem();
        auto reader = reinterpret_cast<PipeReadingFunction>(
            system != nullptr ? GetRegistryEntry(system, kPipeReadingEntry, 0) : nullptr);
        if (reader == nullptr) return;
        // Flushing here keeps already buffered master output on the real streams instead of the
        // pipes.
        std::fflush(stdout);
        std::fflush(stderr);
        Redirect(reader, STDERR_FILENO, saved_[0],
                 "Failed to create a pipe to collect stderr from a slave subsystem.\n");
        Redirect(reader, STDOUT_FILENO, saved_[1],
                 "Failed to create a pipe to collect stdout from a slave subsystem.\n");
    }
    ~OutputCapture() { Restore(); }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Each redirected stream gets its saved copy back, and the copy is then closed. Streams that
    // were never redirected are skipped.
    void Restore() {
        std::fflush(stdout);
        std::fflush(stderr);
        for (int stream : {STDERR_FILENO, STDOUT_FILENO}) {
            int& saved = saved_[stream == STDERR_FILENO ? 0 : 1];
            if (saved < 0) continue;
            dup2(saved, stream);
            CloseDescriptor(saved);
        }
    }

private:
    static void Redirect(PipeReadingFunction reader, int stream, int& saved, const char* failure) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            VexFprintf(stderr, "%s", failure);
            return;
        }
        // The original stream is duplicated before it is overwritten, so Restore can put it back.
        saved = fcntl(stream, F_DUPFD_CLOEXEC, 0);
        if (saved < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            VexFprintf(stderr, "%s", failure);
            return;
        }
        // The reader takes the read end together with the stream number it stands for; this object
        // never closes that end.
        reader(ends[0], stream);
        if (dup2(ends[1], stream) < 0) {
            VexFprintf(stderr, "%s", failure);
            // Closing the saved copy here makes Restore leave this stream alone after a failed
            // redirect.
            CloseDescriptor(saved);
        }
        // The write end lives on as the stream only; when the slave has gone, the reader
        // sees the end of the file.
        ::close(ends[1]);
    }
    int saved_[2] = {-1, -1};
};

// Bundles what SpawnAndShake needs. childFormat is the printf format for the child's process id.
struct StartRequest {
    const char* submodel;
    const int* instance;
    const char* named;       // the executable as the messages name it
    std::string executable;  // what is started
    std::vector<std::string> arguments;
    SlavePipes* pipes;
    int realCount;
    const double* reals;
    int intCount;
    const int* ints;
    int inputCount;
    int outputCount;
    const char* childFormat;
};

// Starts the executable and runs the handshake; pipes are made.
void SpawnAndShake(StartRequest& request) {
    SlavePipes* pipes = request.pipes;
    std::vector<char*> argv;
    // The argv entries point into request.arguments, which outlives posix_spawn because the
    // request is held by reference.
    for (std::string& argument : request.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    int spawned = 0;
    {
        // The capture ends right after posix_spawn, so only the child inherits the redirected
        // streams, and the messages below reach the master's own streams.
        OutputCapture capture;
        spawned = posix_spawn(&child, request.executable.c_str(), nullptr, nullptr, argv.data(), environ);
    }
    // The slave holds its own copies now; keeping ours would hide a dead slave's end of
    // file from the master's reads.
    CloseDescriptor(pipes->pipe1Read);
    CloseDescriptor(pipes->pipe2Write);
    if (spawned != 0) {
        // After a failed start, the master's ends are closed too, so no pipe end is left open.
        ClosePipes(pipes);
        PrintInstance(request.submodel, request.instance);
        PrintSpawnError(spawned);
        VexFprintf(stderr, "Can't start %s\n\n", request.named);
        return Stop();
    }
    VexFprintf(stderr, request.childFormat, static_cast<int>(child));
    // The master's ends close when the run ends, after the slave has been stopped.
    VexInstallAtEnd(CloseSlavePipeEnd, pipes->pipe1Write);
    VexInstallAtEnd(CloseSlavePipeEnd, pipes->pipe2Read);
    VexInstallAtEnd(KillSlave, static_cast<int>(child));
    VexInstallAtEnd(RemoveSlaveFileIndex, static_cast<int>(child));

    const char* submodel = request.submodel;
    const int instance = Instance(request.instance);
    static const char* const kCountNames[] = {"real parameters", "integer parameters", "inputs", "outputs"};
    const int expected[] = {request.realCount, request.intCount, request.inputCount, request.outputCount};
    // The slave announces the real, integer, input and output counts in this order. Each must
    // equal the master's count, and a mismatch prints both values.
    for (int k = 0; k < 4; ++k) {
        int announced = 0;
        if (!ReadInt(pipes->pipe2Read, &announced)) {
            VexFprintf(stderr, "%s instance %d cannot read from pipe\nFatal\n\n", submodel, instance);
            return Stop();
        }
        if (announced != expected[k]) {
            VexFprintf(stderr, "%s instance %d number of %s is wrong\nFatal\n", submodel, instance, kCountNames[k]);
            VexFprintf(stderr, "Executable %s expects %d.\n%s instance %d expects %d\n\n", request.named, announced,
                       submodel, instance, expected[k]);
            return Stop();
        }
    }
    // Once all counts match, the real parameters and then the integer parameters go out on pipe 1.
    if (!WriteReals(pipes->pipe1Write, request.reals, request.realCount) ||
        !WriteInts(pipes->pipe1Write, request.ints, request.intCount)) {
        VexFprintf(stderr, "%s instance %d cannot write to pipe\nFatal\n\n", submodel, instance);
        return Stop();
    }
    int confirmation = 0;
    // Only the arrival of the confirmation word is checked, not its value.
    if (!ReadInt(pipes->pipe2Read, &confirmation)) {
        VexFprintf(stderr, "%s instance %d cannot get confirmation from executable", submodel, instance);
        VexFprintf(stderr, "\nFatal\n\n");
        return Stop();
    }
}

// Returns the text after the last '/', so "/x/y/pump" gives "pump". A null path gives an empty
// string.
std::string BaseName(const char* path) {
    const std::string text(path != nullptr ? path : "");
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

void CannotReadOutput(const char* submodel, const int* instance) {
    VexFprintf(stderr, "%s instance %d cannot read output from pipe\n", submodel, Instance(instance));
    Stop();
}

}  // namespace

// ---------------------------------------------------------------- master side

void StartSlave(const char* submodel, const int* instance, const char* modelPath, SlavePipes* pipes, int realCount,
                const double* reals, int intCount, const int* ints, int inputCount, int outputCount,
                const char* circuitName) {
    const std::string circuit = circuitName != nullptr ? circuitName : "";
    // The path is relative to the working directory. For example, circuit "c1" and model "/x/pump"
    // give "c1.slaves_dir/pump_.exe".
    const std::string executable = circuit + "." + "slaves_dir" + "/" + BaseName(modelPath) + "_.exe";
    if (access(executable.c_str(), X_OK) != 0) {
        PrintInstance(submodel, instance);
        VexFprintf(stderr, "Executable file %s does not exist.\nFatal.\n\n", executable.c_str());
        return Stop();
    }
    std::string runId;
    // A batch run needs a non-empty run id, which the slave receives as "-batch <id>".
    const bool batch = isbatchrun() != 0;
    if (batch) {
        const char* id = GetRunId();
        if (id == nullptr || id[0] == '\0') {
            VexFprintf(stderr, "Batch run has invalid extension. \n");
            return Stop();
        }
        runId = id;
    }
    if (pipes == nullptr || !MakePipes(pipes)) {
        PrintInstance(submodel, instance);
        VexFprintf(stderr, "Can't establish pipe connection.\nFatal.\n\n");
        return Stop();
    }
    StartRequest request{submodel, instance, executable.c_str(), executable, {}, pipes, realCount, reals,
                         intCount, ints, inputCount, outputCount, "Child is %d.\n"};
    // The slave receives the circuit name and, as decimal text, the read end of pipe 1 and the
    // write end of pipe 2.
    request.arguments = {executable, circuit, std::to_string(pipes->pipe1Read), std::to_string(pipes->pipe2Write)};
    if (batch) {
        request.arguments.emplace_back("-batch");
        request.arguments.push_back(runId);
    }
    SpawnAndShake(request);
}

void StartSlaveByPath(const char* submodel, const int* instance, const char* path, SlavePipes* pipes,
                      int realCount, const double* reals, int intCount, const int* ints, int inputCount,
                      int outputCount) {
    // A null path is treated as an empty string.
    const char* named = path != nullptr ? path : "";
    const ExpandedPath expanded(named);
    const std::string executable = expanded.text != nullptr ? expanded.text : named;
    if (access(executable.c_str(), X_OK) != 0) {
        PrintInstance(submodel, instance);
        VexFprintf(stderr, "Executable file %s does not exist.\nFatal.\n\n", named);
        return Stop();
    }
    if (pipes == nullptr || !MakePipes(pipes)) {
        PrintInstance(submodel, instance);
        VexFprintf(stderr, "Can't establish pipe connection.\nFatal.\n\n");
        return Stop();
    }
    // Here the slave's two descriptor numbers go through the index file, one per line, instead of
    // the command line. A failed open, write or close closes the pipes and stops the run.
    std::FILE* index = std::fopen(kSlaveFileIndex, "w");
    const bool written = index != nullptr && std::fprintf(index, "%d\n%d\n", pipes->pipe1Read, pipes->pipe2Write) > 0;
    if (index == nullptr || std::fclose(index) != 0 || !written) {
        ClosePipes(pipes);
        PrintInstance(submodel, instance);
        VexFprintf(stderr, "Cannot open file VEXFileint.\nFatal.\n\n");
        return Stop();
    }
    // The slave's argv holds only the executable path.
    StartRequest request{submodel, instance, named,    executable,  {executable}, pipes,           realCount,
                         reals,    intCount, ints,     inputCount,  outputCount,  "Child is %d\n"};
    SpawnAndShake(request);
}

void WriteSlaveInputs(const char* submodel, const int* instance, SlavePipes* pipes, int inputCount,
                      const double* inputs, int discontinuityVariable) {
    // Sends the inputs and then one int, with no leading word. This matches SlaveReceiveInputs.
    if (!WriteReals(pipes->pipe1Write, inputs, inputCount)) {
        VexFprintf(stderr, "%s instance %d cannot write inputs to pipe\n", submodel, Instance(instance));
        return Stop();
    }
    if (!WriteInt(pipes->pipe1Write, discontinuityVariable)) {
        VexFprintf(stderr, "%s instance %d cannot write discontinuity variable to pipe\n", submodel,
                   Instance(instance));
        return Stop();
    }
}

void SendSlaveInputs(const char* submodel, const int* instance, SlavePipes* pipes, int inputCount,
                     const double* inputs, int discontinuityVariable) {
    // A leading word of 1 goes out before the same inputs and variable as WriteSlaveInputs.
    if (!WriteInt(pipes->pipe1Write, 1)) {
        VexFprintf(stderr, "%s instance %d cannot write inputs to pipe\n", submodel, Instance(instance));
        return Stop();
    }
    WriteSlaveInputs(submodel, instance, pipes, inputCount, inputs, discontinuityVariable);
}

void ReadSlaveOutputs(const char* submodel, const int* instance, SlavePipes* pipes, int outputCount,
                      double* outputs) {
    int flag = 0;
    // Reads the outputs and then one flag, which goes on to ReportDiscontinuity. This matches
    // SlaveSendOutputs.
    if (!ReadReals(pipes->pipe2Read, outputs, outputCount) || !ReadInt(pipes->pipe2Read, &flag))
        return CannotReadOutput(submodel, instance);
    ReportDiscontinuity(&flag);
}

void ReceiveSlaveOutputs(const char* submodel, const int* instance, SlavePipes* pipes, int outputCount,
                         double* outputs) {
    int status = 0;
    // A leading status of 0 means the slave has stopped. Any other value goes on to read the
    // outputs.
    if (!ReadInt(pipes->pipe2Read, &status)) return CannotReadOutput(submodel, instance);
    if (status == 0) {
        VexFprintf(stderr, "Slave associated with %s instance %d has stopped running.\n", submodel,
                   Instance(instance));
        VexPrintf("Slave associated with %s instance %d has stopped running.\n", submodel, Instance(instance));
        return Stop();
    }
    ReadSlaveOutputs(submodel, instance, pipes, outputCount, outputs);
}

void ExchangeSlaveValues(const char* submodel, const int* instance, SlavePipes* pipes, int inputCount,
                         const double* inputs, int outputCount, double* outputs, int discontinuityVariable) {
    // A plain exchange, with no leading word in either direction.
    WriteSlaveInputs(submodel, instance, pipes, inputCount, inputs, discontinuityVariable);
    ReadSlaveOutputs(submodel, instance, pipes, outputCount, outputs);
}

void ProcessSlaveAtEnd(const char* submodel, const int* instance, SlavePipes* pipes, int outputCount,
                       double* outputs) {
    int one = 1;
    int status = 0;
    // ReadPipeInts stops the run itself if this read fails.
    ReadPipeInts(&pipes->pipe2Read, &one, &status);
    if (status == 0) {
        VexFprintf(stderr,
                   "ProcessSlaveAtEnd: Slave associated with %s instance %d has stopped running.\n"
                   "A continuation run might not be possible.\n",
                   submodel, Instance(instance));
        return;
    }
    // Status 0 warns and returns without stopping. Values other than 0 and 1 return silently. Only
    // 1 reads the outputs and then a success word.
    if (status != 1) return;
    ReadSlaveOutputs(submodel, instance, pipes, outputCount, outputs);
    int success = 0;
    ReadPipeInts(&pipes->pipe2Read, &one, &success);
    if (success == 0) VexPrintf("ProcessSlaveAtEnd: Slave did not terminate successfully.\n");
}

// ---------------------------------------------------------------- slave side

void SlaveHandshake(int descriptors[2], int* realCount, double* reals, int* intCount, int* ints, int* inputCount,
                    int* outputCount) {
    // The counts go out in the order the master checks them: reals, integers, inputs, outputs.
    int counts[4] = {*realCount, *intCount, *inputCount, *outputCount};
    int four = 4;
    int one = 1;
    WritePipeInts(&descriptors[1], &four, counts);
    // Parameters are read only for positive counts.
    if (*realCount > 0) ReadPipeReals(&descriptors[0], realCount, reals);
    if (*intCount > 0) ReadPipeInts(&descriptors[0], intCount, ints);
    const int confirmation = 1;
    WritePipeInts(&descriptors[1], &one, &confirmation);
    // The slave flag is set only after the confirmation has been written, and IsSlaveProcess
    // reports it.
    gSlaveFlag = 1;
}

void SlaveHandshakeFromFile(int descriptors[2], int* realCount, double* reals, int* intCount, int* ints,
                            int* inputCount, int* outputCount) {
    // The descriptor numbers must be read from the index file before the handshake uses them.
    ReadSlaveFileIndex(descriptors);
    SlaveHandshake(descriptors, realCount, reals, intCount, ints, inputCount, outputCount);
}

void SlaveReceiveInputs(int* readDescriptor, int* inputCount, double* inputs, int* variable) {
    int one = 1;
    ReadPipeReals(readDescriptor, inputCount, inputs);
    ReadPipeInts(readDescriptor, &one, variable);
    // Both globals take the received variable, which starts a new discontinuity check.
    gMasterVariable = *variable;
    gSlaveStatus = *variable;
}

void SlaveReportDiscontinuity(int* changed) {
    // Only a non-zero change during a kEvalCheck evaluation raises the status. The next
    // SlaveReceiveInputs resets it.
    if (gMasterVariable == kEvalCheck && *changed != 0) gSlaveStatus = kDiscHard;
}

void SlaveSendOutputs(int* writeDescriptor, int* outputCount, double* outputs) {
    int one = 1;
    WritePipeReals(writeDescriptor, outputCount, outputs);
    // The flag is 1 only when the master asked for a check and a discontinuity was reported during
    // it.
    const int flag = gMasterVariable == kEvalCheck && gSlaveStatus == kDiscHard ? 1 : 0;
    WritePipeInts(writeDescriptor, &one, &flag);
}

int IsSlaveProcess() { return gSlaveFlag; }

void ReadSlaveFileIndex(int descriptors[2]) {
    std::FILE* file = std::fopen(kSlaveFileIndex, "r");
    if (file == nullptr) {
        VexFprintf(stderr, "\n\nCannot open file VEXfilind\n");
        VexFprintf(stderr, "Fatal\n\n");
        return Stop();
    }
    // Both numbers must be read, or the run stops.
    const int read = std::fscanf(file, "%d\n%d\n", &descriptors[0], &descriptors[1]);
    std::fclose(file);
    if (read != 2) {
        VexFprintf(stderr, "\n\nCannot read file numbers from VEXfilind\n");
        VexFprintf(stderr, "Fatal\n\n");
        return Stop();
    }
}

void ReadPipeReals(int* descriptor, int* count, double* values) {
    if (!ReadReals(*descriptor, values, *count)) {
        VexFprintf(stderr, "\n\nCannot read real numbers from pipe.\nFatal.\n");
        Stop();
    }
}

void WritePipeReals(int* descriptor, int* count, const double* values) {
    if (!WriteReals(*descriptor, values, *count)) {
        VexFprintf(stderr, "\n\nCannot write real numbers to pipe.\nFatal.\n");
        Stop();
    }
}

void ReadPipeInts(int* descriptor, int* count, int* values) {
    // A count of zero or less reads nothing.
    if (*count > 0 && !ReadAll(*descriptor, values, sizeof(int32_t) * static_cast<std::size_t>(*count))) {
        VexFprintf(stderr, "\n\nCannot read integer numbers from pipe.\nFatal.\n");
        Stop();
    }
}

void WritePipeInts(int* descriptor, int* count, const int* values) {
    if (!WriteInts(*descriptor, values, *count)) {
        VexFprintf(stderr, "\n\nCannot write integer numbers to pipe.\nFatal.\n");
        Stop();
    }
}

// ---------------------------------------------------------------- external programs

void RunExternalProgram(const char* submodel, const int* instance, const char* path, char* const* arguments,
                        int search) {
    const char* named = path != nullptr ? path : "";
    const ExpandedPath expanded(named);
    std::string program = expanded.text != nullptr ? expanded.text : named;
    char* ownName[] = {program.data(), nullptr};
    // With no argument list, the program runs with only its own path as argv. ownName points into
    // program, which lives until the function returns.
    char* const* argv = arguments != nullptr ? arguments : ownName;

    pid_t child = 0;
    int spawned = 0;
    // Search mode 1 lets posix_spawnp look the name up on PATH and skips the executable check. Any
    // other value needs an executable at the expanded path.
    if (search == 1) {
        spawned = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    } else {
        if (access(program.c_str(), X_OK) != 0) {
            PrintInstance(submodel, instance);
            VexFprintf(stderr, "File '%s' does not exist or is not an executable.\nFatal.\n\n", named);
            return Stop();
        }
        spawned = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ);
    }
    if (spawned != 0) {
        PrintInstance(submodel, instance);
        PrintSpawnError(spawned);
        VexFprintf(stderr, "Can't start %s\n\n", named);
        return Stop();
    }
    int status = 0;
    // Waits until the program ends, retrying when interrupted. The exit status is not examined.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    VexFprintf(stderr, "Child is %d\n", static_cast<int>(child));
    // The program has been waited for: its id may already be another process's, so no
    // kill is registered for it.
    VexInstallAtEnd(RemoveSlaveFileIndex, static_cast<int>(child));
}

void RunExternalProgramInPath(const char* submodel, const int* instance, const char* path, char* const* arguments) {
    // Mode 1 looks the program up on PATH.
    RunExternalProgram(submodel, instance, path, arguments, 1);
}

void RunExternalProgramAtPath(const char* submodel, const int* instance, const char* path, char* const* arguments) {
    // Mode 0 needs an executable at the given path.
    RunExternalProgram(submodel, instance, path, arguments, 0);
}

// ---------------------------------------------------------------- end of run

void KillSlave(int, int handle) {
    // Ids 0 and below name process groups or every process: never a child of ours.
    if (handle <= 0 || kill(handle, SIGKILL) != 0) VexFprintf(stderr, "Could not kill the child %d\n", handle);
    // A positive id is waited for even when the kill failed, so a child that has already exited is
    // still reaped.
    if (handle <= 0) return;
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(handle, &status, 0)) < 0 && errno == EINTR) {
    }
    // A wait that returns another id or fails only prints a message.
    if (waited != handle) VexFprintf(stderr, "CloseHandle failed\n");
}

// Removes the index file whatever the arguments are. It is registered once for each started child,
// so it may run several times, and a missing file is ignored.
void RemoveSlaveFileIndex(int, int) { std::remove(kSlaveFileIndex); }
