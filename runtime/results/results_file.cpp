/*
 * Writes a run's results as a binary file of rows, reads the last values of an earlier file back
 * for a continuation run or for old final values, and keeps a co-simulation slave's rows in memory
 * until they are flushed. OpenResultsFile reads the save flags first, which fix the saved count
 * and header size, then either takes over the earlier file through ReadContinuationResults or
 * truncates it and writes a fresh header. Every row is built by FillRow and placed rowOffset
 * doubles past the header by WriteResultsRow or FlushSlaveResults, which then rewrite the row
 * count at offset 0. StepEndOutput evaluates the model at the output time before handing that time
 * to the row callback.
 */
#include "runtime/results/results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "runtime/data/data_readers.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/slaves/slaves.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/model_description.h"
#include "runtime/system/vex_alloc.h"

namespace {

constexpr int64_t kFileLimit = 2147483647;  // 2^31 - 1 bytes

// An empty path when the system has no file names or no results file name, so error messages
// always have a string to print.
const char* ResultsPath(GlobalSystem* system) {
    const char* path = system->fileNames != nullptr ? system->fileNames->resultsFile : nullptr;
    return path != nullptr ? path : "";
}

// A fatal error naming the results file; format holds one "%s".
void ResultsError(const char* format, const char* path) {
    std::string text(format);
    text.replace(text.find("%s"), 2, path);
    SystemError(text.c_str());
}

// Positioned writes leave the descriptor's own offset alone; the loop resumes after a partial
// write and gives up on an error or a zero-byte write.
bool WriteAt(int fd, const void* data, std::size_t bytes, int64_t offset) {
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t written = pwrite(fd, p, bytes, static_cast<off_t>(offset));
        if (written <= 0) return false;
        p += written;
        bytes -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}

// A read that reaches end of file returns 0, so a file shorter than the requested range gives
// false rather than a partial buffer.
bool ReadAt(int fd, void* data, std::size_t bytes, int64_t offset) {
    auto* p = static_cast<char*>(data);
    while (bytes > 0) {
        const ssize_t read = pread(fd, p, bytes, static_cast<off_t>(offset));
        if (read <= 0) return false;
        p += read;
        bytes -= static_cast<std::size_t>(read);
        offset += read;
    }
    return true;
}

// A descriptor closed on every way out unless handed on.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    int Release() {
        const int kept = fd;
        fd = -1;
        return kept;
    }
};

// Uses the model description's flag when there is one, otherwise treats the model as explicit when
// every unknown is an explicit state.
bool ExplicitModel(const GlobalSystem* system) {
    if (system->modelData != nullptr && system->modelData->description != nullptr)
        return system->modelData->description->field[kDescExplicitModel] != 0;
    return system->explicitStateCount == system->unknownCount;
}

// Progress mode 2 turns the lines off. Without run flags they are always printed. Otherwise they
// are not printed during a stabilizing run, and for an implicit model not during a
// consistent-start run either.
bool ProgressWanted(const GlobalSystem* system) {
    if (system->runOptions != nullptr && system->runOptions->progressMode == 2) return false;
    const RunFlags* flags = system->runFlags;
    if (flags == nullptr) return true;
    if (ExplicitModel(system)) return flags->stabilizingRun == 0;
    return flags->stabilizingRun == 0 && flags->consistentStartRun == 0;
}

// Time and the saved values, then, when only some are saved, the trailer of the time and
// every variable. Returns the doubles placed.
int FillRow(const GlobalSystem* system, const ResultsStream* stream, double t, double* out) {
    // The row needs at most 2n + 2 doubles, the size of the stream's row buffer. Example with n =
    // 3 and k = 1: t, the saved value, t, v0, v1, v2, which is 6 doubles.
    const int n = system->variableCount;
    int at = 0;
    out[at++] = t;
    for (int i = 0; i < n; ++i)
        if (stream->saveFlags[i] != 0) out[at++] = system->variables[i];
    if (stream->savedCount < n) {
        out[at++] = t;
        for (int i = 0; i < n; ++i) out[at++] = system->variables[i];
    }
    return at;
}

// Mismatch between the results file and this run: reported, and the run stops. -1 when
// a stop callback returns.
int RefuseContinuation(bool continuation, bool differentSet, Descriptor& file) {
    if (differentSet) {
        VexFprintf(stderr, "\nVariables to be saved are not the same as in the");
        VexFprintf(stderr, continuation ? "\nprevious run: cannot perform continuation run.\n"
                                        : "\nprevious run: cannot use old final values.\n");
    } else {
        VexFprintf(stderr, "\nNumber of variables to be saved has changed,");
        VexFprintf(stderr, continuation ? "\ncannot perform continuation run.\n" : "\ncannot use old final values.\n");
    }
    close(file.Release());
    SystemExit(1);
    return -1;
}

}  // namespace

ResultsStream* CreateResultsStream(int variableCount) {
    // A negative count is treated as zero. The slave buffer starts with room for 10n + 10 doubles.
    const int n = variableCount > 0 ? variableCount : 0;
    auto* stream = static_cast<ResultsStream*>(VexCalloc(1, sizeof(ResultsStream)));
    if (stream == nullptr) return nullptr;
    stream->variableCount = n;
    stream->row = static_cast<double*>(VexCalloc(2 * static_cast<std::size_t>(n) + 2, sizeof(double)));
    stream->slaveCapacity = 10 * n + 10;
    stream->slaveBuffer = static_cast<double*>(VexCalloc(static_cast<std::size_t>(stream->slaveCapacity), sizeof(double)));
    stream->saveFlags = n > 0 ? static_cast<int32_t*>(VexCalloc(static_cast<std::size_t>(n), sizeof(int32_t))) : nullptr;
    // Set before the failure check, because the zero fill would otherwise leave fd 0, and
    // FreeResultsStream would close it.
    stream->fd = -1;
    stream->lastRowTime = -1e30;
    if (stream->row == nullptr || stream->slaveBuffer == nullptr || (n > 0 && stream->saveFlags == nullptr)) {
        FreeResultsStream(stream);
        return nullptr;
    }
    return stream;
}

void FreeResultsStream(ResultsStream* stream) {
    if (stream == nullptr) return;
    if (stream->fd >= 0) close(stream->fd);
    VexFree(stream->row);
    VexFree(stream->slaveBuffer);
    VexFree(stream->saveFlags);
    VexFree(stream);
}

int ReadSaveFlags(GlobalSystem* system) {
    ResultsStream* stream = system->resultsStream;
    // Without a stream there are no flags to set, and no variables count as saved.
    if (stream == nullptr) return 0;
    const int n = stream->variableCount;
    const char* path = system->fileNames != nullptr ? system->fileNames->ssfFile : nullptr;
    std::FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (file == nullptr) {
        // Without a save-flags file every variable is saved.
        for (int i = 0; i < n; ++i) stream->saveFlags[i] = 1;
    } else {
        // Each run reads its flags afresh: a short file saves only what it lists.
        for (int i = 0; i < n; ++i) stream->saveFlags[i] = 0;
        struct Buffer {
            char* text = nullptr;
            uint64_t size = 0;
            ~Buffer() { VexFree(text); }
        } buffer;
        for (int i = 0; i < n; ++i) {
            const char* cursor = ReadLongLine(file, &buffer.text, &buffer.size);
            // At end of file the remaining flags stay 0, so those variables are not saved.
            if (cursor == nullptr) break;
            // A line without a number leaves the flag as it was.
            int value = 0;
            if (ScanIntText(&cursor, &value)) stream->saveFlags[i] = value;
        }
        std::fclose(file);
    }
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (stream->saveFlags[i] != 0) ++k;
    stream->savedCount = k;
    // The header holds the row count and the n-or-minus-k field, plus one int32 per saved variable
    // when only some are saved. Example: n = 10 and k = 3 give 8 + 12 = 20 bytes.
    stream->headerSize = k < n ? 8 + 4 * k : 8;
    return k;
}

int ReadContinuationResults(GlobalSystem* system, double* lastTime, int* ok) {
    *ok = 0;
    ResultsStream* stream = system->resultsStream;
    const char* path = system->fileNames != nullptr ? system->fileNames->resultsFile : nullptr;
    if (stream == nullptr || path == nullptr) return -1;
    const int readable = access(path, R_OK);
    // Returns access()'s own nonzero result when the file is missing or unreadable; *ok stays 0.
    if (readable != 0) return readable;
    // Opened read-write because a continuation run keeps this descriptor and appends to it.
    Descriptor file{open(path, O_RDWR)};
    if (file.fd < 0) return -1;
    const bool continuation = system->runFlags != nullptr && system->runFlags->continuationRun != 0;
    const int64_t n = stream->variableCount;
    const int64_t k = stream->savedCount;

    int32_t header[2];
    struct stat status;
    if (!ReadAt(file.fd, header, sizeof header, 0) || fstat(file.fd, &status) != 0)
        return RefuseContinuation(continuation, false, file);
    const int64_t rows = header[0];
    const int64_t field = header[1];
    if (rows <= 0) return RefuseContinuation(continuation, false, file);
    // The layout the header announces, checked against this run and the file's length: a
    // file of another model or a damaged one must not be read as if it fitted.
    const bool everything = field > 0 || (field == 0 && n == 0);
    const int64_t fileSaved = everything ? n : -field;
    int64_t expected = 0;
    if (everything) {
        if (field != n || k != n) return RefuseContinuation(continuation, false, file);
        // An all-saved file holds only the header and R rows of n + 1 doubles.
        expected = 8 + rows * (n + 1) * 8;
    } else {
        if (fileSaved >= n || (field == 0 && k != 0)) return RefuseContinuation(continuation, false, file);
        // Example with n = 3, k = 2 and R = 5: 8 + 8 + 5·3·8 + 4·8 = 168 bytes.
        expected = 8 + 4 * fileSaved + rows * (1 + fileSaved) * 8 + (1 + n) * 8;
    }
    if (static_cast<int64_t>(status.st_size) != expected) return RefuseContinuation(continuation, false, file);

    // In an all-saved file the last row starts here. For the example above (n = 3, R = 5, all
    // saved) that is 8 + 4·4·8 = 136.
    int64_t position = 8 + (rows - 1) * (n + 1) * 8;
    if (!everything) {
        std::vector<int32_t> numbers(static_cast<std::size_t>(fileSaved));
        if (fileSaved > 0 && !ReadAt(file.fd, numbers.data(), numbers.size() * sizeof(int32_t), 8)) return -1;
        bool sameSet = fileSaved == k;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // The file's variable numbers must be in range and strictly ascending. The set matches
            // this run only when the counts are equal and every listed variable is saved now.
            if (numbers[i] < 0 || numbers[i] >= n || (i > 0 && numbers[i] <= numbers[i - 1]))
                return RefuseContinuation(continuation, false, file);
            if (stream->saveFlags[numbers[i]] == 0) sameSet = false;
        }
        if (!sameSet) return RefuseContinuation(continuation, true, file);
        // The trailer sits just past the last row and holds the time followed by all n variables.
        // In the 168-byte example it starts at byte 136.
        position = 8 + 4 * fileSaved + rows * (1 + fileSaved) * 8;
    }

    double time = 0.0;
    if (!ReadAt(file.fd, &time, sizeof time, position)) return -1;
    if (continuation) {
        if (lastTime != nullptr) *lastTime = time;
        // Without run options the final time is taken as 1e30, so no warning is given.
        const double finalTime = system->runOptions != nullptr ? system->runOptions->finalTime : 1e30;
        if (!(time < finalTime))
            VexFprintf(stderr,
                       "\nWarning: continuation run with empty time interval\nstart time = %g s\nfinal time = %g s\n",
                       time, finalTime);
    }
    // Reads the n doubles after the time: the last row when every variable is saved, otherwise the
    // trailer. Either way the variables are fully overwritten.
    if (n > 0 && !ReadAt(file.fd, system->variables, static_cast<std::size_t>(n) * sizeof(double), position + 8))
        return -1;
    if (continuation && stream->resultsOff == 0) {
        // The next row overwrites the trailer.
        stream->rowCount = static_cast<int32_t>(rows);
        // In doubles after the header: R rows of fileSaved + 1 values. This matches rowOffset's
        // meaning for a file this run writes itself.
        stream->rowOffset = static_cast<int32_t>(rows * (fileSaved + 1));
        if (stream->fd >= 0) close(stream->fd);
        // The stream takes over the descriptor. Otherwise the Descriptor closes it when the
        // function returns.
        stream->fd = file.Release();
    }
    *ok = 1;
    return 0;
}

int OpenResultsFile(GlobalSystem* system, double* startTime) {
    if (system == nullptr) return 0;
    const int32_t optionsOff = system->runOptions != nullptr ? system->runOptions->resultsOff : 0;
    ResultsStream* stream = system->resultsStream;
    // A stream kept from an earlier run is reset, so no position, count or slave row from that run
    // carries over.
    if (stream != nullptr) {
        if (stream->fd >= 0) close(stream->fd);
        stream->rowOffset = 0;
        stream->rowCount = 0;
        stream->lastRowTime = -1e30;
        stream->fd = -1;
        stream->headerSize = 0;
        stream->savedCount = 0;
        stream->slaveWritePosition = 0;
        stream->slaveUsedLength = 0;
        stream->rowsAtLastFlush = 0;
    } else {
        // The system's own stream factory is used when it has one.
        stream = system->newResultsStream != nullptr ? system->newResultsStream(system->variableCount)
                                                     : CreateResultsStream(system->variableCount);
        if (stream == nullptr) {
            AllocFailure("OpenResultsFile");
            return 0;
        }
        system->resultsStream = stream;
    }
    // A run that switched results off is not given a file, whether or not an earlier run
    // on the same system made the stream.
    stream->resultsOff = optionsOff;
    const int k = ReadSaveFlags(system);
    const int n = stream->variableCount;
    RunFlags* flags = system->runFlags;
    if (flags != nullptr && flags->continuationRun) {
        double last = 0.0;
        int ok = 0;
        ReadContinuationResults(system, &last, &ok);
        if (ok) {
            if (startTime != nullptr) *startTime = last;
            // The continued file stays open for appending and keeps its header, so no new file is
            // created.
            return 0;
        }
        // From here on this run is treated as a fresh run.
        flags->continuationRun = 0;
    }
    if (flags != nullptr && flags->useOldFinalValues) {
        int ok = 0;
        ReadContinuationResults(system, nullptr, &ok);
        // Old final values, once read, stay in the variables. The results file itself is still
        // truncated and rewritten below.
        if (!ok) flags->useOldFinalValues = 0;
    }
    if (stream->resultsOff) return 0;
    const char* path = ResultsPath(system);
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        ResultsError("Cannot open results file '%s'", path);
        return 0;
    }
    stream->fd = fd;
    std::vector<int32_t> header;
    header.reserve(2 + static_cast<std::size_t>(k));
    header.push_back(0);
    // Row count 0 followed by n, or by -k with the ascending saved numbers. This matches the
    // header size that ReadSaveFlags set.
    header.push_back(k < n ? -k : n);
    if (k < n)
        for (int i = 0; i < n; ++i)
            if (stream->saveFlags[i] != 0) header.push_back(i);
    if (!WriteAt(fd, header.data(), header.size() * sizeof(int32_t), 0))
        ResultsError("Cannot write to file '%s'", path);
    return 0;
}

void WriteResultsRow(GlobalSystem* system, double t) {
    ResultsStream* stream = system->resultsStream;
    if (stream == nullptr || stream->resultsOff) return;
    // Updated even when the file has been closed at the size limit, so the last output time is
    // still tracked.
    stream->lastRowTime = t;
    if (ProgressWanted(system)) {
        VexPrintf("Time = %g\n", t);
        const std::time_t now = std::time(nullptr);
        // Streams are flushed only once the clock has moved more than half a second past the
        // previous flush.
        if (std::difftime(now, static_cast<std::time_t>(stream->lastProgressFlush)) > 0.5) {
            std::fflush(stderr);
            std::fflush(stdout);
            stream->lastProgressFlush = static_cast<int64_t>(now);
        }
    }
    if (stream->fd < 0) return;
    const int written = FillRow(system, stream, t, stream->row);
    // The row begins at the end of the previous row. When only some variables are saved, it lands
    // on the previous trailer. Example with n = 3, k = 2 and a 16-byte header: the first row goes
    // at byte 16 and is 7 doubles long, rowOffset becomes 3, and the next row goes at byte 40.
    const int64_t at = stream->headerSize + static_cast<int64_t>(stream->rowOffset) * 8;
    const int64_t offset = static_cast<int64_t>(stream->rowOffset) + 1 + stream->savedCount;
    // The file is closed and no further rows are stored, but the run itself goes on.
    if ((stream->variableCount + written + offset) * 8 + stream->headerSize > kFileLimit) {
        VexFprintf(stderr, "The result file has reached the 2 Gigabytes limit\n");
        VexFprintf(stderr, "and simulation results are no longer being stored.\n");
        VexFprintf(stderr, "To avoid this problem, reduce the number of saved variables\n");
        VexFprintf(stderr, "or increase the print interval.\n\n");
        close(stream->fd);
        stream->fd = -1;
        return;
    }
    // Advanced by the row alone (1 + k doubles), so the trailer just written is not counted.
    stream->rowOffset = static_cast<int32_t>(offset);
    if (!WriteAt(stream->fd, stream->row, static_cast<std::size_t>(written) * sizeof(double), at)) {
        ResultsError("Cannot write to file `%s'", ResultsPath(system));
        return;
    }
    ++stream->rowCount;
    // The count at offset 0 is rewritten after every row, so the file on disk always describes the
    // rows it holds.
    if (!WriteAt(stream->fd, &stream->rowCount, sizeof(int32_t), 0))
        ResultsError("Cannot write to file `%s'", ResultsPath(system));
}

void StepEndOutput(GlobalSystem* system, double t, double y[], double yp[], int* flag) {
    ResultsStream* stream = system->resultsStream;
    if (stream == nullptr || stream->resultsOff) return;
    const int before = *flag;
    CpuTimer(1);
    BeginOutputEvaluation(system);
    // Explicit models are evaluated with evaluate and implicit ones with residual against the
    // previous variables, so the variables hold their values at t before the row is taken.
    if (ExplicitModel(system)) {
        if (system->evaluate != nullptr) system->evaluate(system, t, y, yp, nullptr, flag);
    } else if (system->residual != nullptr) {
        system->residual(system, t, y, yp, system->previousVariables, flag);
    }
    EndOutputEvaluation(system);
    // An evaluation that found an event is not an output point.
    if (*flag != before) return;
    system->lastOutputTime = t;
    // A slave process buffers its rows in memory, while a standalone run writes each row to the
    // file.
    ResultsRowCallback row = IsSlaveProcess() ? system->slaveResultsRow : system->resultsRow;
    if (row != nullptr) row(system, t);
}

int CloseResultsFile(GlobalSystem* system) {
    ResultsStream* stream = system != nullptr ? system->resultsStream : nullptr;
    // Leaves the stream in place with fd -1, so calling this again does nothing.
    if (stream != nullptr && stream->fd >= 0) {
        close(stream->fd);
        stream->fd = -1;
    }
    return 0;
}

void VEXResOutputResultsSlave(GlobalSystem* system, double t) {
    ResultsStream* stream = system->resultsStream;
    if (stream == nullptr || stream->resultsOff) return;
    const int n = stream->variableCount;
    // Example with n = 3: the buffer starts at 40 doubles and grows 40 at a time until a whole row
    // plus trailer (2n + 2 = 8) fits past the write position.
    const int64_t growth = 10 * static_cast<int64_t>(n) + 10;
    const int64_t needed = static_cast<int64_t>(stream->slaveWritePosition) + 2 * static_cast<int64_t>(n) + 2;
    int64_t capacity = stream->slaveCapacity;
    if (stream->slaveUsedLength + n >= capacity || needed > capacity) {
        capacity += growth;
        while (needed > capacity) capacity += growth;
        auto* grown = static_cast<double*>(
            capacity <= INT32_MAX ? VexRealloc(stream->slaveBuffer, static_cast<std::size_t>(capacity) * sizeof(double))
                                  : nullptr);
        if (grown == nullptr) {
            AllocFailure("VEXResOutputResultsSlave");
            return;
        }
        stream->slaveBuffer = grown;
        stream->slaveCapacity = static_cast<int32_t>(capacity);
    }
    double* at = stream->slaveBuffer + stream->slaveWritePosition;
    const int written = FillRow(system, stream, t, at);
    // The write position moves by the row alone, while the used length also covers the trailer.
    // The next row therefore overwrites the trailer in the buffer, as it does in the file.
    stream->slaveWritePosition += 1 + stream->savedCount;
    stream->slaveUsedLength = static_cast<int32_t>(at - stream->slaveBuffer) + written;
    ++stream->rowCount;
    stream->lastRowTime = t;
}

int FlushSlaveResults(GlobalSystem* system) {
    ResultsStream* stream = system->resultsStream;
    if (stream == nullptr) return 0;
    // Returns the results-off value and writes nothing when results are switched off.
    if (stream->resultsOff) return stream->resultsOff;
    // The buffered rows continue the file from the end of its last row, overwriting the previous
    // trailer.
    const int64_t at = stream->headerSize + static_cast<int64_t>(stream->rowOffset) * 8;
    const int64_t offset = static_cast<int64_t>(stream->rowOffset) + stream->slaveWritePosition;
    if ((offset + stream->slaveWritePosition + stream->variableCount) * 8 + stream->headerSize > kFileLimit) {
        VexFprintf(stderr, "The simulation has been stopped before\n");
        VexFprintf(stderr, "the results file exceeds the 2 GigaBytes limit.\n");
        VexFprintf(stderr, "To avoid this problem, reduce the number of saved variables\n");
        VexFprintf(stderr, "or increase the communication interval.\n\n");
        // Unlike a standalone run, a slave stops the whole run at the size limit.
        SystemExit(1);
        return stream->rowCount;
    }
    stream->rowOffset = static_cast<int32_t>(offset);
    const std::size_t bytes = static_cast<std::size_t>(stream->slaveUsedLength) * sizeof(double);
    if ((bytes > 0 && !WriteAt(stream->fd, stream->slaveBuffer, bytes, at)) ||
        !WriteAt(stream->fd, &stream->rowCount, sizeof(int32_t), 0)) {
        ResultsError("Cannot write to file `%s'", ResultsPath(system));
        return stream->rowCount;
    }
    stream->slaveWritePosition = 0;
    stream->slaveUsedLength = 0;
    // Marks the rows now on disk. RestoreResultsMark rolls rowCount back to this mark.
    stream->rowsAtLastFlush = stream->rowCount;
    return stream->rowCount;
}

void RestoreResultsMark(GlobalSystem* system) {
    ResultsStream* stream = system->resultsStream;
    if (stream == nullptr) return;
    // Discards every row buffered since the last flush without touching the file.
    stream->slaveWritePosition = 0;
    stream->slaveUsedLength = 0;
    stream->rowCount = stream->rowsAtLastFlush;
}
