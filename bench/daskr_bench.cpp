// DASKR against the published DASPK (octave's, loaded at run time) and SUNDIALS IDA on the
// same residuals and tolerances: Robertson and the heat DAE of 40 unknowns by the dense
// direct method, the 2-D heat DAE of 196 unknowns (a 14 x 14 grid, whose band is exact) by
// the banded one on all three, and the 2-D heat DAE of 400 unknowns by GMRES with the
// incomplete LU, our preconditioner routines handed to DASPK as well (IDA solves that one
// with its exact band, a figure to judge). The 1-D heat DAE keeps its boundary unknowns
// last, far outside any narrow band. Each problem runs in a process of its own, as the first call of a
// process fixes the integrator's column mode. Runs are interleaved; the figures are medians,
// with each solver's counters and its error against a tight IDA solution (in units of
// atol + rtol |y|). The sparse kit's own figures come from sparse_kit_bench.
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
#include "solvers/dae/daskr_support.h"
#include "solvers/linear/ilu_preconditioner.h"
#include "support/dae_models.h"
#include "support/daspk_reference.h"
#include "support/ida_reference.h"

namespace {

using Reals = std::vector<double>;
using Clock = std::chrono::steady_clock;

enum Method { kDense, kBanded, kKrylov };

struct Problem {
    const char* label;
    DaeModel (*make)();
    Method method;
    int band;  // ML = MU for the banded method, the grid side for the Krylov one
    double rtol;
    Reals atol;  // one value, or one per unknown
    Reals touts;
    int repeats;
};

struct Figures {
    std::vector<double> seconds;
    long nst = 0, nre = 0, nje = 0, netf = 0, ncfn = 0, nni = 0, nli = 0, nps = 0, ncfl = 0;
    double error = 0.0;
    bool failed = false;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ScaledError(const std::vector<Reals>& got, const std::vector<Reals>& exact, double rtol, const Reals& atol) {
    double worst = 0.0;
    for (std::size_t k = 0; k < std::min(got.size(), exact.size()); ++k)
        for (std::size_t i = 0; i < exact[k].size(); ++i)
            worst = std::max(worst, std::fabs(got[k][i] - exact[k][i]) / (atol[i] + rtol * std::fabs(exact[k][i])));
    return worst;
}

template <typename Solver>
void Take(Figures& f, const Solver& d) {
    f.nst = d.nst(), f.nre = d.nre(), f.nje = d.nje(), f.netf = d.netf(), f.ncfn = d.ncfn();
    f.nni = d.nni(), f.nli = d.nli(), f.nps = d.nps(), f.ncfl = d.ncfl();
}

GlobalSystem* g_system = nullptr;

// Our preconditioner routines in DASPK's calling forms.
void AdapterJacobian(void*, int* ires, int* neq, double* t, double* y, double* yprime, double* rewt, double* savr,
                     double* wk, double* h, double* cj, double* wp, int* iwp, int* ier, double* rpar, int* ipar) {
    ILUJacobian(g_system, ires, neq, t, y, yprime, rewt, savr, wk, h, cj, wp, iwp, ier, rpar, ipar);
}
void AdapterSolve(int* neq, double* t, double* y, double* yprime, double* savr, double* wk, double* cj, double* wght,
                  double* wp, int* iwp, double* b, double* eplin, int* ier, double* rpar, int* ipar) {
    ILUSolve(neq, t, y, yprime, savr, wk, cj, wght, wp, iwp, b, eplin, ier, rpar, ipar);
}

void Run(const Problem& p) {
    const DaeModel m = p.make();
    const Reals atol = p.atol.size() == 1 ? Reals(m.n, p.atol[0]) : p.atol;
    Reals y0(m.n), yp0(m.n), tight = atol;
    m.start(0.0, y0.data(), yp0.data());
    for (double& a : tight) a *= 1e-6;
    // The exact band of the 2-D grid serves the tight solution there; the others are dense.
    const int exactBand = p.method == kDense ? -1 : p.band;
    const IdaResult exact = IdaSolveBanded(m, 0.0, y0, yp0, p.touts, 1e-12, tight, exactBand, exactBand);
    if (!exact.available || !OctaveDaspk().available) {
        std::printf("%-12s skipped: %s\n", p.label,
                    !exact.available ? exact.reason.c_str() : OctaveDaspk().reason.c_str());
        return;
    }
    GlobalSystem* s = InstantiateGlobalSystem(m.nd, 1, m.n, 0);
    SetGlobalSystem(s);
    SetRunType(kRunDynamic);
    InstallDaeModel(s, m);
    g_system = s;
    Figures ours, ref, ida;
    for (int r = 0; r < p.repeats; ++r) {
        int lwp = 0, liwp = 0;
        std::vector<int> ipar;
        std::vector<double> rpar;
        {
            OurDaskr d(s, m.n, p.rtol, 0.0);
            d.atol = atol;
            if (p.method == kBanded) {
                d.info[5] = 1;
                d.iwork[0] = d.iwork[1] = p.band;
            } else if (p.method == kKrylov) {
                UseIncompleteLu(d, p.band);
                d.info[14] = 1;
                lwp = d.iwork[26];
                liwp = d.iwork[27];
                ipar = d.ipar;
                rpar = d.rpar;
            }
            d.Size();
            d.Start(m, 0.0);
            std::vector<Reals> got;
            const auto begin = Clock::now();
            for (double tout : p.touts) {
                const int idid = d.Call(tout);
                if (idid != 3) {
                    if (!ours.failed) std::printf("%-12s ours: IDID %d at t = %g\n", p.label, idid, d.t);
                    ours.failed = true;
                    break;
                }
                got.push_back(d.y);
            }
            ours.seconds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            Take(ours, d);
            ours.error = ScaledError(got, exact.y, p.rtol, atol);
        }
        {
            ReferenceDaspk d(m, 0.0, p.rtol, 0.0, 20L * m.n + lwp, liwp);
            d.atol = atol;
            if (p.method == kBanded) {
                d.info[5] = 1;
                d.iwork[0] = d.iwork[1] = p.band;
            } else if (p.method == kKrylov) {
                d.ipar = ipar;
                d.rpar = rpar;
                d.info[11] = 1;
                d.info[14] = 1;
                d.iwork[26] = lwp;
                d.iwork[27] = liwp;
                d.jac = reinterpret_cast<void*>(AdapterJacobian);
                d.psol = reinterpret_cast<void*>(AdapterSolve);
            }
            std::vector<Reals> got;
            const auto begin = Clock::now();
            for (double tout : p.touts) {
                const int idid = d.Call(tout);
                if (idid != 3) {
                    if (!ref.failed) std::printf("%-12s DASPK: IDID %d at t = %g\n", p.label, idid, d.t);
                    ref.failed = true;
                    break;  // its errors end the process when called again
                }
                got.push_back(d.y);
            }
            ref.seconds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            Take(ref, d);
            ref.error = ScaledError(got, exact.y, p.rtol, atol);
        }
        {
            const int band = p.method == kDense ? -1 : p.band;
            const auto begin = Clock::now();
            const IdaResult run = IdaSolveBanded(m, 0.0, y0, yp0, p.touts, p.rtol, atol, band, band);
            ida.seconds.push_back(std::chrono::duration<double>(Clock::now() - begin).count());
            ida.nst = run.nst, ida.nre = run.nre, ida.nje = run.nje;
            ida.failed = run.flag < 0;
            ida.error = ScaledError(run.y, exact.y, p.rtol, atol);
        }
    }
    const double tOurs = Median(ours.seconds), tRef = Median(ref.seconds), tIda = Median(ida.seconds);
    auto line = [&](const char* solver, const Figures& f, double t, bool counters) {
        std::printf("%-12s %-9s %9.3f ms  nst %5ld  nre %6ld  nje %4ld", p.label, solver, t * 1e3, f.nst, f.nre, f.nje);
        if (counters)
            std::printf("  netf %3ld  ncfn %3ld  nni %5ld  nli %5ld  nps %5ld  ncfl %3ld", f.netf, f.ncfn, f.nni, f.nli,
                        f.nps, f.ncfl);
        std::printf("  error %7.3g%s\n", f.error, f.failed ? "  FAILED" : "");
    };
    line("ours", ours, tOurs, true);
    line("DASPK", ref, tRef, true);
    line("IDA", ida, tIda, false);
    std::printf("%-12s time ratio ours/DASPK %.3f (target <= 1.0), ours/IDA %.3f\n\n", p.label, tOurs / tRef,
                tOurs / tIda);
    EndStandaloneRun(s);
}

Reals Decades(double first, int count) {
    Reals t;
    for (int k = 0; k < count; ++k) t.push_back(first * std::pow(10.0, k));
    return t;
}

Reals Uniform(double dt, int count) {
    Reals t;
    for (int k = 1; k <= count; ++k) t.push_back(dt * k);
    return t;
}

}  // namespace

// With an argument, only the problem of that label runs.
int main(int argc, char** argv) {
    const Problem problems[] = {
        {"Robertson", RobertsonModel, kDense, 0, 1e-6, {1e-8, 1e-14, 1e-6}, Decades(0.4, 9), 41},
        {"heat 40", [] { return HeatModel(40); }, kDense, 0, 1e-5, {1e-5}, Uniform(0.1, 10), 41},
        {"heat 2-D 196", [] { return Heat2DModel(14); }, kBanded, 14, 1e-5, {1e-5}, Uniform(0.02, 10), 41},
        {"heat 2-D 400", [] { return Heat2DModel(20); }, kKrylov, 20, 1e-5, {1e-5}, Uniform(0.02, 10), 11},
    };
    std::printf("DASKR: ours against the published DASPK (octave) and IDA, medians of interleaved runs\n\n");
    std::fflush(stdout);
    int status = 0;
    for (const Problem& p : problems) {
        if (argc > 1 && std::string(argv[1]) != p.label) continue;
        const pid_t child = fork();
        if (child == 0) {
            Run(p);
            std::fflush(stdout);
            _exit(0);
        }
        int childStatus = 0;
        if (child < 0 || waitpid(child, &childStatus, 0) < 0 || !WIFEXITED(childStatus) ||
            WEXITSTATUS(childStatus) != 0) {
            std::printf("%-12s failed\n", p.label);
            status = 1;
        }
    }
    return status;
}
