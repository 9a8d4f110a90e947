// Run statistics as outputs: CPU and wall-clock time, step sizes (log10), counters of
// evaluations, Jacobians, discontinuities and steps by method and order. In a continuation
// run the values reached by the previous run are kept as offsets (real store), so the
// outputs go on from where they were.
#include <algorithm>

#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/system/global_system.h"
#include "submodels/signal/signal.h"

namespace {

// Real store layout.
constexpr int kCpu = 0;
constexpr int kMinh = 1;
constexpr int kMaxh = 2;
constexpr int kNfes = 3;
constexpr int kNjacs = 4;
constexpr int kNdisc = 5;
constexpr int kNsteps = 6;
constexpr int kAdams = 7;   // 12 entries
constexpr int kBdf = 19;    // 5 entries
constexpr int kWall = 24;
constexpr int kMinhPrint = 25;  // smallest and largest log10 step since the last output evaluation
constexpr int kMaxhPrint = 26;

}  // namespace

void rstat_init(int*, double*) {}

void rstat_calc(int*, double* cpu, double* wallTime, double* step, double* minh, double* maxh, double* minhprint,
                double* maxhprint, double* njacs, double* nfes, double* ndisc, double* nsteps, double* fetime,
                double* stime, double* nadams, double* nbdf, double* adams_1, double* bdf_1, double* rs) {
    GlobalSystem* system = GetGlobalSystem();
    const bool fixedStep = IsFixedStepSolver() != 0;
    if (IsFirstCall()) {
        if (isconrun()) {
            rs[kCpu] = *cpu;
            rs[kMinh] = *minh;
            rs[kMaxh] = *maxh;
            rs[kMinhPrint] = *minhprint;
            rs[kMaxhPrint] = *maxhprint;
            rs[kNfes] = *nfes;
            rs[kNjacs] = *njacs;
            rs[kNdisc] = *ndisc;
            rs[kNsteps] = *nsteps;
            for (int k = 0; k < 12; ++k) rs[kAdams + k] = adams_1[k];
            for (int k = 0; k < 5; ++k) rs[kBdf + k] = bdf_1[k];
            rs[kWall] = *wallTime;
        } else {
            // A fresh run starts every offset from 0, the wall-clock one included.
            for (int k = 0; k <= kWall; ++k) rs[k] = 0.0;
            rs[kMinh] = *minh = 3.0;
            rs[kMaxh] = *maxh = -20.0;
            if (fixedStep) {
                *minhprint = *maxhprint = GetLogStepSize(system);
            } else {
                rs[kMinhPrint] = *minhprint = 3.0;
                rs[kMaxhPrint] = *maxhprint = -20.0;
            }
        }
    }
    const bool stepped = GetTotalStepCount(system) > 0;
    if (!fixedStep && stepped) {
        const double g = GetLogStepSize(system);
        *minhprint = std::min(rs[kMinhPrint], g);
        *maxhprint = std::max(rs[kMaxhPrint], g);
        rs[kMinhPrint] = *minhprint;
        rs[kMaxhPrint] = *maxhprint;
        if (IsOutputEvaluation()) rs[kMinhPrint] = rs[kMaxhPrint] = g;
    }
    if (!IsOutputEvaluation()) return;

    *cpu = GetCpuTime() + rs[kCpu];
    *wallTime = GetElapsedTime() + rs[kWall];
    *step = GetLogStepSize(system);
    if (stepped) {
        *minh = std::min(rs[kMinh], GetLogMinStepSize(system));
        *maxh = std::max(rs[kMaxh], GetLogMaxStepSize(system));
    }
    *nfes = rs[kNfes] + static_cast<double>(GetEvaluationCount(system));

    if (fixedStep) {
        *njacs = *ndisc = *nsteps = *nadams = *nbdf = *stime = 0.0;
        for (int k = 0; k < 12; ++k) adams_1[k] = 0.0;
        for (int k = 0; k < 5; ++k) bdf_1[k] = 0.0;
        *fetime = *nfes > 2.0 ? *cpu / *nfes : 0.0;
        return;
    }
    *njacs = rs[kNjacs] + static_cast<double>(GetJacobianCount(system));
    *ndisc = rs[kNdisc] + static_cast<double>(GetDiscontinuityCount(system));
    *nsteps = rs[kNsteps] + static_cast<double>(GetTotalStepCount(system));
    double adams[12];
    double bdf[5];
    GetAdamsStepCounts(system, adams);
    GetBdfStepCounts(system, bdf);
    *nadams = 0.0;
    for (int k = 0; k < 12; ++k) {
        adams_1[k] = adams[k] + rs[kAdams + k];
        *nadams += adams_1[k];
    }
    *nbdf = 0.0;
    for (int k = 0; k < 5; ++k) {
        bdf_1[k] = bdf[k] + rs[kBdf + k];
        *nbdf += bdf_1[k];
    }
    if (*nsteps >= 10.0) {
        *fetime = *cpu / *nfes;
        *stime = *cpu / *nsteps;
    } else {
        *fetime = *stime = 0.0;
    }
}
