// The battery pack's main job in process: the block with the generated pack model linked
// into this program and driven by the host library exactly as vexsim drives the
// deliverable (ode45 defaults, the committed inputs file, 0 to 40000 s). Prints the wall
// time of the run with its host steps, block callbacks, model evaluations and located
// events (target: under 1 s), and the time of one ModelEvaluate at a typical point (a
// major step in the drive phase) against the same 575 statements run back to back without
// the scatter, the discontinuity protocol around each call and the gather, the physical
// minimum of its work (target ratio at most 1.2). Asserts nothing.
//
//   pack_run [--tfinal T] [--at T]   (defaults 40000 and 300 s)
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_block.h"
#include "host/input_csv.h"
#include "host/simulation.h"
#include "model/api/model_symbols.h"
#include "model/generated/model_statements.h"
#include "model/generated/pack_model.h"
#include "platform/matlab/mex_functions.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_statistics.h"
#include "runtime/system/global_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// This process's CPU time: on a shared machine the steadier figure.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

bool ReadInputs(InputTable* table) {
    const std::string path = std::string(VEX_BENCH_SOURCE_DIR) + "/../model/parameters/main_job_inputs.csv";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !ParseInputCsv(text.str(), table, &error)) {
        std::fprintf(stderr, "pack_run: cannot read %s %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

struct Block {
    std::unique_ptr<BlockLibrary> library;
    std::unique_ptr<HostBlock> block;
};

bool MakeBlock(Block* made) {
    std::string error;
    made->library = LinkedBlockLibrary("pack_equalizer_sealed", mexFunction, mexfilerequiredapiversion, &error);
    if (made->library != nullptr)
        made->block = CreateHostBlock(made->library.get(), "untitled/pack_equalizer_sealed", {}, &error);
    if (made->block == nullptr) {
        std::fprintf(stderr, "pack_run: %s\n", error.c_str());
        return false;
    }
    return true;
}

SimulationSettings MainJobSettings(const InputTable& inputs, double tFinal) {
    SimulationSettings settings;
    settings.tFinal = tFinal;
    settings.inputTable = &inputs;
    return settings;
}

// ---- the whole run ----------------------------------------------------------------------

struct RunWatch {
    long long majorSteps = 0;
    long long evaluations = 0;
};

void WatchRun(void* user, const SimStruct&) {
    auto* watch = static_cast<RunWatch*>(user);
    ++watch->majorSteps;
    // The evaluation counter of the block's system, current after each of its callbacks.
    if (GlobalSystem* system = GetGlobalSystem()) watch->evaluations = GetEvaluationCount(system);
}

int WholeRun(const InputTable& inputs, double tFinal) {
    Block made;
    if (!MakeBlock(&made)) return 1;
    RunWatch watch;
    SimulationObserver observer;
    observer.majorStep = WatchRun;
    observer.user = &watch;
    std::string message;
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    const int status = RunSimulation(made.block.get(), MainJobSettings(inputs, tFinal), observer, &message);
    const double wall = Seconds(start);
    const double cpu = CpuSeconds() - cpuStart;
    if (status != kSimulationDone) {
        std::fprintf(stderr, "pack_run: the run ended with status %d: %s\n", status, message.c_str());
        return 1;
    }
    const SimulationCounters& c = made.block->counters;
    std::printf("main job, 0 to %g s (ode45, reltol 1e-3, abstol 1e-6, max step %g s)\n", tFinal, tFinal / 50.0);
    std::printf("  wall time                 %10.3f s   (target under 1 s: %.1f times that)\n", wall, wall);
    std::printf("  CPU time                  %10.3f s\n", cpu);
    std::printf("  major steps               %10lld   (%lld rejected trials)\n", watch.majorSteps, c.rejectedSteps);
    // The model's time events (the sensors' sampling, the duty cycles) reach the host as
    // zero crossings, each located on the step's dense output.
    std::printf("  located events            %10lld   (%lld locating evaluations, %.1f per event)\n",
                c.zeroCrossingEvents, c.locatingEvaluations,
                c.zeroCrossingEvents > 0 ? static_cast<double>(c.locatingEvaluations) / c.zeroCrossingEvents : 0.0);
    std::printf("  solver restarts           %10lld\n", c.restarts);
    std::printf("  callbacks: outputs %lld, derivatives %lld, zero crossings %lld, updates %lld\n",
                c.calls[kMethodOutputs], c.calls[kMethodDerivatives], c.calls[kMethodZeroCrossings],
                c.calls[kMethodUpdate]);
    std::printf("  model evaluations         %10lld   (%.1f per major step, %.2f us of CPU each)\n",
                watch.evaluations, static_cast<double>(watch.evaluations) / static_cast<double>(watch.majorSteps),
                1e6 * cpu / static_cast<double>(watch.evaluations));
    return 0;
}

// ---- one evaluation against its statements ------------------------------------------------

struct PointWatch {
    double at = 0.0;
    bool measured = false;
    double evaluateNs = 0.0;
    double statementsNs = 0.0;
    double pointTime = 0.0;
    double largestDifference = 0.0;
};

// The statements of the evaluation back to back: each call with its frame, each equation
// inline, nothing around them.
void RunStatements(EvaluationFrame& frame) {
    double* v = frame.variables;
    for (const ModelStatement& s : ModelStatements) {
        if (s.kind == kStatementCall) {
            frame.instance = s.instance;
            s.call(frame);
        } else {
            RunModelEquation(s, v, frame.realParameters, frame.realStore);
        }
    }
}

double ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1e9 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec);
}

// The best of nine rounds, in CPU time: other work on a shared machine stretches the wall
// clock, not this thread's time.
template <class Work>
double BestNsPerCall(Work&& work, int calls) {
    double best = 1e300;
    for (int round = 0; round < 9; ++round) {
        const double start = ThreadCpuNs();
        for (int k = 0; k < calls; ++k) work();
        best = std::min(best, (ThreadCpuNs() - start) / calls);
    }
    return best;
}

void MeasurePoint(void* user, const SimStruct& S) {
    auto* watch = static_cast<PointWatch*>(user);
    if (watch->measured || S.t < watch->at) return;
    watch->measured = true;
    watch->pointTime = S.t;
    GlobalSystem* system = GetGlobalSystem();
    std::vector<double> y(S.contStates.begin(), S.contStates.end());
    const std::size_t unknowns = static_cast<std::size_t>(system->unknownCount > 0 ? system->unknownCount : 1);
    std::vector<double> ypEvaluate(unknowns, 0.0);
    std::vector<double> ypStatements(unknowns, 0.0);
    const double t = S.t;

    // An ordinary evaluation, as every stage of a step makes.
    auto evaluate = [&] {
        int flag = kEvalOrdinary;
        ModelEvaluate(system, t, y.data(), ypEvaluate.data(), nullptr, &flag);
    };
    evaluate();
    // The frame and the variables as that evaluation left them: the same inputs, states
    // and flag for the bare statements.
    EvaluationFrame frame;
    InitEvaluationFrame(&frame, system, ypStatements.data());
    frame.time = t;
    frame.flag = kEvalOrdinary;
    auto statements = [&] {
        int flag = kEvalOrdinary;
        SetDiscontinuityFlag(&flag);
        RunStatements(frame);
    };
    statements();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kModelStateCount); ++i)
        watch->largestDifference = std::max(watch->largestDifference, std::fabs(ypEvaluate[i] - ypStatements[i]));

    const int calls = 2000;
    watch->evaluateNs = BestNsPerCall(evaluate, calls);
    watch->statementsNs = BestNsPerCall(statements, calls);
    // Once more the other way round, so that neither gains from going second.
    watch->evaluateNs = std::min(watch->evaluateNs, BestNsPerCall(evaluate, calls));
}

int OnePoint(const InputTable& inputs, double at) {
    Block made;
    if (!MakeBlock(&made)) return 1;
    PointWatch watch;
    watch.at = at;
    SimulationObserver observer;
    observer.majorStep = MeasurePoint;
    observer.user = &watch;
    std::string message;
    const int status = RunSimulation(made.block.get(), MainJobSettings(inputs, at), observer, &message);
    if (status != kSimulationDone || !watch.measured) {
        std::fprintf(stderr, "pack_run: the run to %g s ended with status %d: %s\n", at, status, message.c_str());
        return 1;
    }
    std::printf("one evaluation at t = %.6g s (ordinary flag; CPU time, best of 9 x 2000)\n", watch.pointTime);
    std::printf("  ModelEvaluate             %10.0f ns\n", watch.evaluateNs);
    std::printf("  575 statements alone      %10.0f ns   (largest derivative difference %g)\n", watch.statementsNs,
                watch.largestDifference);
    std::printf("  ratio                     %10.3f      (target at most 1.2)\n", watch.evaluateNs / watch.statementsNs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    double tFinal = 40000.0;
    double at = 300.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--tfinal") == 0) tFinal = std::atof(argv[i + 1]);
        if (std::strcmp(argv[i], "--at") == 0) at = std::atof(argv[i + 1]);
    }
    InputTable inputs;
    if (!ReadInputs(&inputs)) return 1;
    std::fflush(stdout);
    // Each simulation in a process of its own, as the host program makes them: the model's
    // process-wide state starts afresh for the run that is timed.
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        const int code = OnePoint(inputs, std::min(at, tFinal));
        std::fflush(stdout);
        _exit(code);
    }
    int childStatus = 0;
    waitpid(child, &childStatus, 0);
    const int code = WholeRun(inputs, tFinal);
    return code != 0 || !WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0 ? 1 : 0;
}
