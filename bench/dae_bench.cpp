// DASSL against the published DASSL (octave's, loaded at run time) and SUNDIALS IDA on the
// same residuals and tolerances: Robertson, the heat DAE with 40 (dense) and 200 (sparse)
// unknowns and a chain of 41 thermal nodes. Each problem runs in a process of its own, as
// the first call of a process fixes the integrator's sizes and column mode. Runs of the
// three are interleaved; the figures are medians, with each solver's counters and its
// error against IDA at a relative tolerance of 1e-12 (in units of atol + rtol |y|).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_system.h"
#include "runtime/construction/system_construction.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "solvers/dae/dae_run_support.h"
#include "support/dae_models.h"
#include "support/dassl_reference.h"
#include "support/ida_reference.h"

namespace {

using Reals = std::vector<double>;
using Clock = std::chrono::steady_clock;

// Each problem pairs a model factory with its tolerances, its output times and our matrix storage.
struct Problem {
    const char* label;
    DaeModel (*make)();
    double rtol;
    Reals atol;  // one value, or one per unknown
    Reals touts;
    int storage;  // our matrix: 0 dense, 1 sparse
};

// Only seconds keeps every repeat. The counters and the error are overwritten each repeat, so the
// printed values are the last repeat's.
struct Figures {
    std::vector<double> seconds;
    long nst = 0, nre = 0, nje = 0;
    double error = 0.0;
};

// v is taken by copy and must be non-empty. For an even size this is the upper of the two middle
// values; with 21 repeats it is the 11th.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The result is the largest error over all output times and unknowns, in units of atol_i + rtol
// |exact|, so 1 means an error equal to the tolerance. got needs at least as many rows as exact.
double ScaledError(const std::vector<Reals>& got, const std::vector<Reals>& exact, double rtol, const Reals& atol) {
    double worst = 0.0;
    for (std::size_t k = 0; k < exact.size(); ++k)
        for (std::size_t i = 0; i < exact[k].size(); ++i)
            worst = std::max(worst, std::fabs(got[k][i] - exact[k][i]) / (atol[i] + rtol * std::fabs(exact[k][i])));
    return worst;
}

void Run(const Problem& p) {
    const DaeModel m = p.make();
    // A single atol is expanded into one copy per unknown.
    const Reals atol = p.atol.size() == 1 ? Reals(m.n, p.atol[0]) : p.atol;
    Reals y0(m.n), yp0(m.n), tight = atol;
    m.start(0.0, y0.data(), yp0.data());
    // The reference solution uses every atol scaled by 1e-6 and an rtol of 1e-12.
    for (double& a : tight) a *= 1e-6;
    const IdaResult exact = IdaSolve(m, 0.0, y0, yp0, p.touts, 1e-12, tight);
    // If IDA or octave's DASSL is unavailable, the child returns before making a system and exits
    // with 0, so main does not report it as failed.
    if (!exact.available || !OctaveDassl().available) {
        std::printf("%-14s skipped: %s\n", p.label,
                    !exact.available ? exact.reason.c_str() : OctaveDassl().reason.c_str());
        return;
    }
    // The system is made global and the model installed before OurDassl is constructed in the
    // repeats.
    GlobalSystem* s = InstantiateGlobalSystem(m.nd, 1, m.n, 0);
    SetGlobalSystem(s);
    SetRunType(kRunDynamic);
    InstallDaeModel(s, m);
    Figures ours, ref, ida;
    const int repeats = 21;
    // Each repeat runs the three solvers in turn, so a change of load reaches them alike.
    for (int r = 0; r < repeats; ++r) {
        {
            // A fresh solver is built each repeat. Construction and Start are outside the timing,
            // which covers only the Call loop.
            OurDassl d(s, m.n, p.rtol, 0.0, p.storage);
            d.atol = atol;
            d.Start(m, 0.0);
            std::vector<Reals> got;
            const auto begin = Clock::now();
            for (double tout : p.touts) {
                d.Call(tout);
                got.push_back(d.y);
            }
            ours.seconds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            ours.nst = d.nst(), ours.nre = d.nre(), ours.nje = d.nje();
            ours.error = ScaledError(got, exact.y, p.rtol, atol);
        }
        {
            ReferenceDassl d(m, 0.0, p.rtol, 0.0);
            d.atol = atol;
            std::vector<Reals> got;
            const auto begin = Clock::now();
            for (double tout : p.touts) {
                d.Call(tout);
                got.push_back(d.y);
            }
            ref.seconds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            ref.nst = d.nst(), ref.nre = d.nre(), ref.nje = d.nje();
            ref.error = ScaledError(got, exact.y, p.rtol, atol);
        }
        {
            const auto begin = Clock::now();
            // For IDA the timing covers the whole IdaSolve call, its setup included.
            const IdaResult run = IdaSolve(m, 0.0, y0, yp0, p.touts, p.rtol, atol);
            ida.seconds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            ida.nst = run.nst, ida.nre = run.nre, ida.nje = run.nje;
            ida.error = ScaledError(run.y, exact.y, p.rtol, atol);
        }
    }
    const double tOurs = Median(ours.seconds), tRef = Median(ref.seconds), tIda = Median(ida.seconds);
    auto line = [&](const char* solver, const Figures& f, double t) {
        std::printf("%-14s %-12s %10.3f ms  nst %6ld  nre %7ld  nje %5ld  error %8.3g\n", p.label, solver, t * 1e3,
                    f.nst, f.nre, f.nje, f.error);
    };
    line("ours", ours, tOurs);
    line("published", ref, tRef);
    line("IDA", ida, tIda);
    std::printf("%-14s time ratio ours/published %.3f (target <= 1.0), ours/IDA %.3f\n\n", p.label, tOurs / tRef,
                tOurs / tIda);
    // The run is ended once, after the last repeat, in the child process.
    EndStandaloneRun(s);
}

// Decades(0.4, 9) gives 0.4, 4, 40 and so on up to 4e7.
Reals Decades(double first, int count) {
    Reals t;
    for (int k = 0; k < count; ++k) t.push_back(first * std::pow(10.0, k));
    return t;
}

// The times start at dt rather than 0: Uniform(0.1, 10) gives 0.1 to 1.0.
Reals Uniform(double dt, int count) {
    Reals t;
    for (int k = 1; k <= count; ++k) t.push_back(dt * k);
    return t;
}

}  // namespace

int main() {
    // Robertson takes one atol per unknown. Only heat 200 uses sparse storage for our matrix.
    const Problem problems[] = {
        {"Robertson", RobertsonModel, 1e-6, {1e-8, 1e-14, 1e-6}, Decades(0.4, 9), 0},
        {"heat 40", [] { return HeatModel(40); }, 1e-5, {1e-5}, Uniform(0.1, 10), 0},
        {"heat 200", [] { return HeatModel(200); }, 1e-5, {1e-5}, Uniform(0.1, 10), 1},
        {"chain 41", [] { return ThermalChainModel(41); }, 1e-5, {1e-5}, Uniform(1.0, 20), 0},
    };
    std::printf("DASSL: ours against the published DASSL (octave) and IDA, medians of interleaved runs\n\n");
    // stdout is flushed before fork, so buffered text is not printed again by the child.
    std::fflush(stdout);
    int status = 0;
    for (const Problem& p : problems) {
        // Each problem runs in its own child process, as the file's header explains.
        const pid_t child = fork();
        if (child == 0) {
            Run(p);
            std::fflush(stdout);
            // _exit skips exit handlers and static destructors in the child, which is why stdout
            // is flushed just before it.
            _exit(0);
        }
        int childStatus = 0;
        // A problem counts as failed if fork or waitpid fails, or if the child ends by a signal or
        // with a nonzero status.
        if (child < 0 || waitpid(child, &childStatus, 0) < 0 || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0) {
            std::printf("%-14s failed\n", p.label);
            status = 1;
        }
    }
    return status;
}
