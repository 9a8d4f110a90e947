// A slave executable for the tests of the master side, built on the runtime's slave side.
//
// Descriptors: from the command line (executable, circuit, read descriptor, write
// descriptor[, "-batch", run id]) or, with fewer arguments, from "VEXfileind".
// Handshake counts: VEX_TEST_SLAVE_COUNTS="reals ints inputs outputs" (default "2 1 2 2").
// Each exchange: the marker (int32 1), the inputs and the master's discontinuity variable
// in; the status 1, the outputs and the discontinuity flag out. Output j is
// (j + 1) * (sum of the inputs) + real[j % reals] + int[j % ints]. A change is reported
// when input 0 lies on the other side of 1.0 than at the last exchange that was not a
// check. Any other marker asks for the end-of-run report (status 1, outputs, flag, 1).
// End of file on the read descriptor ends the slave quietly.
//
// VEX_TEST_SLAVE_MODE makes it misbehave:
//   "extra-real"   announces one real parameter more than it was given
//   "status0"      answers exchange VEX_TEST_SLAVE_AT (default 1) with status 0 and ends
//   "die"          ends without an answer after reading exchange VEX_TEST_SLAVE_AT
//   "stderr"       writes "slave says hello\n" to standard error and "slave out\n" to
//                  standard output at the start
//   "fail-end"     ends its end-of-run report with 0
//   "stopped-end"  answers the request for the end-of-run report with status 0
//   "bare"         exchanges without the marker and the status word
// VEX_TEST_SLAVE_ARGS=path writes the command line there, one argument a line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/slaves/slaves.h"
#include "runtime/system/fatal_stop.h"

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void WriteArguments(int argc, char** argv) {
    const std::string path = Env("VEX_TEST_SLAVE_ARGS");
    if (path.empty()) return;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return;
    for (int i = 0; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
    std::fclose(file);
}

int Run(int argc, char** argv) {
    const std::string mode = Env("VEX_TEST_SLAVE_MODE");
    const bool bare = mode == "bare";
    const int at = Env("VEX_TEST_SLAVE_AT").empty() ? 1 : std::atoi(Env("VEX_TEST_SLAVE_AT").c_str());
    int realCount = 2, intCount = 1, inputCount = 2, outputCount = 2;
    if (const std::string counts = Env("VEX_TEST_SLAVE_COUNTS"); !counts.empty())
        std::sscanf(counts.c_str(), "%d %d %d %d", &realCount, &intCount, &inputCount, &outputCount);
    if (mode == "extra-real") ++realCount;
    if (mode == "stderr") {
        std::fputs("slave says hello\n", stderr);
        std::fputs("slave out\n", stdout);
        std::fflush(stdout);
    }
    WriteArguments(argc, argv);

    std::vector<double> reals(static_cast<std::size_t>(realCount) + 1);
    std::vector<int> ints(static_cast<std::size_t>(intCount) + 1);
    std::vector<double> inputs(static_cast<std::size_t>(inputCount) + 1);
    std::vector<double> outputs(static_cast<std::size_t>(outputCount) + 1);
    int descriptors[2] = {-1, -1};
    if (argc >= 4) {
        descriptors[0] = std::atoi(argv[2]);
        descriptors[1] = std::atoi(argv[3]);
        SlaveHandshake(descriptors, &realCount, reals.data(), &intCount, ints.data(), &inputCount, &outputCount);
    } else {
        SlaveHandshakeFromFile(descriptors, &realCount, reals.data(), &intCount, ints.data(), &inputCount,
                               &outputCount);
    }

    double settled = 0.0;  // input 0 at the last exchange that was not a check
    int one = 1;
    for (int exchange = 1;; ++exchange) {
        int marker = 1;
        // The master's end of the pipe closing is the end of the slave's work.
        if (!bare && read(descriptors[0], &marker, sizeof marker) != static_cast<ssize_t>(sizeof marker)) return 0;
        if (marker != 1) {
            const int status = mode == "stopped-end" ? 0 : 1;
            WritePipeInts(&descriptors[1], &one, &status);
            if (status == 0) return 0;
            SlaveSendOutputs(&descriptors[1], &outputCount, outputs.data());
            const int success = mode == "fail-end" ? 0 : 1;
            WritePipeInts(&descriptors[1], &one, &success);
            return 0;
        }
        int variable = 0;
        SlaveReceiveInputs(&descriptors[0], &inputCount, inputs.data(), &variable);
        if (mode == "die" && exchange == at) _exit(3);
        double sum = 0.0;
        for (int i = 0; i < inputCount; ++i) sum += inputs[static_cast<std::size_t>(i)];
        for (int j = 0; j < outputCount; ++j) {
            double value = (j + 1) * sum;
            if (realCount > 0) value += reals[static_cast<std::size_t>(j % realCount)];
            if (intCount > 0) value += ints[static_cast<std::size_t>(j % intCount)];
            outputs[static_cast<std::size_t>(j)] = value;
        }
        const double level = 1.0;
        int changed = inputCount > 0 && (inputs[0] < level) != (settled < level) ? 1 : 0;
        SlaveReportDiscontinuity(&changed);
        if (inputCount > 0 && variable != 2) settled = inputs[0];
        if (mode == "status0" && exchange == at) {
            const int stopped = 0;
            WritePipeInts(&descriptors[1], &one, &stopped);
            return 0;
        }
        if (!bare) WritePipeInts(&descriptors[1], &one, &one);
        SlaveSendOutputs(&descriptors[1], &outputCount, outputs.data());
    }
}

}  // namespace

int main(int argc, char** argv) {
    int code = 0;
    const int guarded = VexGuard(nullptr, [&] { code = Run(argc, argv); });
    return guarded == 0 ? code : 1;
}
