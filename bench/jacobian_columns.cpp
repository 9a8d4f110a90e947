// Jacobian columns of the battery-pack model: the 41 per-state evaluations of one Jacobian
// (through the system's per-state slot, as the runtime's integrators take them) against 41
// full evaluations at the same moved points, in one run, at a point reached by running the
// model with its own parameters for a while; and whether each column equals the full
// evaluation's bit for bit.
//
//     jacobian_columns [seconds to run before measuring, default 60]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "model/api/life_cycle.h"
#include "model/api/model_symbols.h"
#include "model/api/stepping.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"

namespace {

constexpr int kStates = 41;
// The evaluation flags of an ordinary evaluation and of an accepted point.
constexpr int kOrdinary = 1;
constexpr int kAccepted = 0;

int Drop(std::FILE*, const char*, va_list) { return 0; }

// Seconds of the best of several rounds of work.
double Best(const std::function<void()>& work) {
    double best = 1e300;
    for (int round = 0; round < 9; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

[[noreturn]] void Fail(const char* what, int code) {
    std::fprintf(stderr, "jacobian_columns: %s failed (%d)\n", what, code);
    std::exit(1);
}

// The step of a column: relative to the state, as a finite-difference Jacobian takes it.
double Step(double y) { return 1e-7 * std::max(1.0, std::fabs(y)); }

}  // namespace

int main(int argc, char** argv) {
    const double runFor = argc > 1 ? std::atof(argv[1]) : 60.0;
    SetOutputCallback(Drop);
    GlobalSystem* s = nullptr;
    int result = VEXInstantiate(&s);
    if (result != 0) Fail("instantiation", result);
    if ((result = VEXSetUp(s, 1)) != 0) Fail("set-up", result);
    SetGlobalSystem(s);
    SetRunType(kRunDynamic);
    if ((result = VEXInitializeForHostSolver(s, 0)) != 0) Fail("initialisation", result);
    // Balancing commands on, half charge asked, a moderate current limit.
    const double inputs[10] = {0.5, -0.5, 0.25, -0.25, 0.5, -0.5, 0.25, -0.25, 50.0, 10.0};
    VEXInputs(s, 10, inputs);

    // Run the model for a while with small explicit steps, each an accepted point.
    std::vector<double> y(s->states, s->states + kStates), yp(kStates);
    double t = 0.0;
    int flag = kAccepted;
    if ((result = VEXEvaluate(s, t, y.data(), yp.data(), nullptr, &flag)) != 0) Fail("first evaluation", result);
    const double h = 1e-3;
    for (long n = 0; n * h < runFor; ++n) {
        flag = kAccepted;
        if ((result = VEXEvaluate(s, t, y.data(), yp.data(), nullptr, &flag)) != 0) Fail("evaluation", result);
        for (int k = 0; k < kStates; ++k) y[k] += h * yp[k];
        t += h;
    }
    if (!std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); })) {
        std::fprintf(stderr, "jacobian_columns: the run to %g s did not stay finite\n", runFor);
        return 1;
    }

    // The base point: an ordinary evaluation.
    flag = kOrdinary;
    if ((result = VEXEvaluate(s, t, y.data(), yp.data(), nullptr, &flag)) != 0) Fail("base evaluation", result);
    const std::vector<double> ypBase = yp;
    std::vector<double> column(kStates), full(kStates);
    std::vector<std::vector<double>> partialColumns(kStates), fullColumns(kStates);

    double partialSeconds = 0.0, fullSeconds = 0.0;
    const int guard = VexGuard(s, [&] {
        partialSeconds = Best([&] {
            for (int k = 0; k < kStates; ++k) {
                column = ypBase;
                const double keep = y[k];
                y[k] += Step(keep);
                s->evaluateForState(s, t, y.data(), column.data(), nullptr, k);
                y[k] = keep;
                partialColumns[k] = column;
            }
        });
        fullSeconds = Best([&] {
            for (int k = 0; k < kStates; ++k) {
                const double keep = y[k];
                y[k] += Step(keep);
                int f = kOrdinary;
                s->evaluate(s, t, y.data(), full.data(), nullptr, &f);
                y[k] = keep;
                fullColumns[k] = full;
            }
        });
        // Back to the base point.
        int f = kOrdinary;
        s->evaluate(s, t, y.data(), full.data(), nullptr, &f);
    });
    if (guard != 0) Fail("measurement", s->exitCode);
    int differing = 0;
    for (int k = 0; k < kStates; ++k)
        for (int d = 0; d < kStates; ++d)
            if (std::memcmp(&partialColumns[k][d], &fullColumns[k][d], sizeof(double)) != 0) ++differing;

    std::printf("jacobian_columns: one Jacobian (41 columns) of the pack at t = %g s\n", t);
    std::printf("  41 per-state evaluations  %10.1f us\n", partialSeconds * 1e6);
    std::printf("  41 full evaluations       %10.1f us\n", fullSeconds * 1e6);
    std::printf("  ratio %.3f (target <= 0.3); derivative cells differing from the full evaluation: %d of %d\n",
                partialSeconds / fullSeconds, differing, kStates * kStates);
    VEXTerminate(s);
    VEXFree(&s);
    return 0;
}

