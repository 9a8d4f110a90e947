// The variable-step integrator against references measured in the same run, on Robertson,
// HIRES, Van der Pol (mu = 1000), a 2 x 40 Brusselator (our sparse path) and a 41-node
// thermal RC chain, over relative tolerances 1e-3 to 1e-9:
//  - our time over SUNDIALS CVODE's (BDF, dense direct solver, the same C right-hand side)
//    at equal achieved error against a tight Radau solution at the final time (target
//    <= 1.0), and over liboctave's published LSODE (dlsode_, MF 22, loaded at run time);
//  - the steps, right-hand-side evaluations, Jacobians and factorisations of all three;
//  - ours when every communication interval is an advance of its own (the driver restarts
//    the integrator at each), and with per-state against full-evaluation Jacobian columns.
#include <cvode/cvode.h>
#include <dlfcn.h>
#include <glob.h>
#include <nvector/nvector_serial.h>
#include <sundials/sundials_context.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_system.h"
#include "runtime/construction/system_construction.h"
#include "runtime/drivers/integrate_work.h"
#include "runtime/drivers/variable_step_driver.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "solvers/linear/sparse_matrix.h"
#include "solvers/ode/lsoda.h"
#include "tests/support/ode_problems.h"

namespace {

// ---- the problems ----

struct BenchProblem {
    const ode::Problem* p;
    double tfinal;
    std::vector<double> scale;  // absolute tolerance = rtol * scale
    // One value per state, filled by LoadReference from the Radau solution at tfinal;
    // AchievedError indexes it per state, so it must hold n entries.
    std::vector<double> reference;
};

// The problem the right-hand-side callbacks of all three solvers evaluate; they take no problem
// argument, so main sets this before any run of a problem.
const ode::Problem* g_problem = nullptr;
// Each timed run adds its first state here, so the exit status of main depends on the work of
// every run.
double g_sink = 0.0;

// Runs up to three batches, each repeating run until at least 0.05 s have passed, and keeps the
// smallest mean time per run; a batch longer than 0.5 s ends the loop, so a 0.6 s run is timed
// once while a 1 ms run gets three batches of about 50 runs.
double Seconds(const std::function<void()>& run, double* perRun) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int batch = 0; batch < 3; ++batch) {
        const auto start = Clock::now();
        long runs = 0;
        double elapsed = 0.0;
        do {
            run();
            ++runs;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < 0.05);
        best = std::min(best, elapsed / runs);
        if (elapsed > 0.5) break;
    }
    *perRun = best;
    return best;
}

struct Result {
    double seconds = 0.0;
    double error = 0.0;
    // Steps, right-hand-side evaluations, Jacobians and LU factorisations, each as its own solver
    // counts them.
    long nst = 0, nfe = 0, nje = 0, nlu = 0;
    // True only when the solver reports reaching tfinal.
    bool ok = false;
};

// Worst mixed error over the states: with scale 1e-4, reference 1e-3 and y 1.1e-3 a state gives
// 1e-4 / 1.1e-3, about 0.091.
double AchievedError(const BenchProblem& b, const std::vector<double>& y) {
    double worst = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i)
        worst = std::max(worst, std::fabs(y[i] - b.reference[i]) / (b.scale[i] + std::fabs(b.reference[i])));
    return worst;
}

// ---- ours: the evaluation callbacks of a model carrying the problem ----

long g_evaluations = 0;

// The full evaluation callback: it binds the global system and the time before computing, and
// counts every call in g_evaluations.
void Evaluate(GlobalSystem* system, double t, double* y, double* yp, double*, int*) {
    SetGlobalSystem(system);
    TakePanicRequest();
    SetEvaluationTime(t);
    ode::Derivatives(*g_problem, t, y, yp);
    ++g_evaluations;
    // Cleared after the first evaluation, so only the first call of a run sees it set.
    system->firstCall = 0;
}

// Computes the derivatives for one state only; these calls also count in g_evaluations, so nfe
// includes the per-state Jacobian columns.
void EvaluateForState(GlobalSystem* system, double t, double* y, double* yp, void*, int state) {
    SetGlobalSystem(system);
    SetEvaluationTime(t);
    ode::StateDerivatives(*g_problem, t, y, yp, state);
    ++g_evaluations;
}

GlobalSystem* MakeSystem(const BenchProblem& b) {
    GlobalSystem* system = InstantiateGlobalSystem(b.p->n, 1, b.p->n, 0);
    SetGlobalSystem(system);
    system->evaluate = Evaluate;
    system->evaluateForState = EvaluateForState;
    // Far beyond the largest tfinal used here (4e10 for Robertson).
    system->targetTime = 1e30;
    return system;
}

void FreeSystem(GlobalSystem* system) {
    SetGlobalSystem(system);
    EndStandaloneRun(system);
}

// One start to the final time, the Jacobian columns per state or by full evaluations.
Result RunOurs(const BenchProblem& b, double rtol, int fullColumns) {
    Result r;
    GlobalSystem* system = MakeSystem(b);
    int n = b.p->n;
    // Work vectors of length n handed to lsoda; all outlive the repeated runs of once.
    std::vector<double> rt(n, rtol), at(n), ewt(n), acor(n), savf(n), yout(n), column(n), copy(n), y(n);
    std::vector<int> hold(n, 0);
    for (int i = 0; i < n; ++i) at[i] = rtol * b.scale[i];
    // The last argument is 1 only when n exceeds 50, which among these problems is only the
    // 80-state Brusselator; main prints "sparse" under the same test.
    SparseMatrix* jac = GetSparseMatrixPtr(n, n, n > 50 ? 1 : 0);
    LsodaWork w{};
    // Counters lsoda fills per run; they are not read afterwards.
    int64_t adams[12] = {}, bdf[5] = {};
    // Each call starts afresh: initial states, a cleared LsodaWork, reset run statistics and
    // evaluation count, so the figures read after Seconds are those of the last run.
    auto once = [&] {
        b.p->initial(system->states);
        w = LsodaWork{};
        w.stepsSincePanic = 100;
        w.jacColumn = column.data();
        w.evalCopy = copy.data();
        // 0 builds Jacobian columns through EvaluateForState, 1 through full evaluations.
        w.fullEvalJacobian = fullColumns;
        ResetRunStatistics(system);
        g_evaluations = 0;
        int itol = 2, istate = 1, steps = 0, second = 0, flag = 1, request = 0, done = 0, smooth = 0, atDisc = 0;
        // Limits set far beyond tfinal, so the single advance ends at tout.
        double t = 0.0, tout = b.tfinal, tlimit = 1e30, tend = 1e30, interval = 1e30, hmax = 1e300;
        double minStep = 1e30, maxStep = -1e30, cont = 0.0;
        lsoda(system, jac, &n, system->states, &t, &tout, &tlimit, &tend, &itol, rt.data(), at.data(), &istate,
              system->explicitWork, yout.data(), acor.data(), ewt.data(), savf.data(), adams, bdf, &steps, &second,
              &minStep, &maxStep, &flag, &interval, &atDisc, &hmax, &request, hold.data(), &done, 0, &smooth, &cont,
              &w);
        // Success is reported only as istate 2.
        r.ok = istate == 2;
        g_sink += system->states[0];
    };
    // The timing goes to r.seconds; the states, step count and counters below are what the last
    // timed run left.
    Seconds(once, &r.seconds);
    y.assign(system->states, system->states + n);
    r.error = AchievedError(b, y);
    r.nst = w.nst;
    r.nfe = g_evaluations;
    r.nje = GetJacobianCount(system);
    // The factorisation count is taken equal to the Jacobian count.
    r.nlu = r.nje;
    FreeSparseMatrix(jac);
    FreeSystem(system);
    return r;
}

// Through the driver, every communication interval an advance (and a restart) of its own.
Result RunOursPerInterval(const BenchProblem& b, double rtol, int intervals) {
    Result r;
    GlobalSystem* system = MakeSystem(b);
    const int n = b.p->n;
    SimOptions* o = system->runOptions;
    o->startTime = 0.0;
    o->finalTime = b.tfinal;
    // With 100 intervals and tfinal 1000 the interval is 10 s.
    o->printInterval = b.tfinal / intervals;
    o->maximumStep = 1e30;
    o->progressMode = 2;
    o->tolerance = rtol;
    for (int i = 0; i < n; ++i) {
        // Per-state tolerances match those RunOurs and the other solvers use: absolute rtol *
        // scale.
        system->absoluteTolerances[i] = rtol * b.scale[i];
        system->relativeTolerances[i] = rtol;
    }
    SetRunType(kRunDynamic);
    auto once = [&] {
        b.p->initial(system->states);
        g_evaluations = 0;
        // Set again for every timed run, as the initial call of Integrate starts a new run from t
        // = 0.
        system->firstCall = 1;
        system->time = 0.0;
        // An initial call at t = 0; a return other than 1 counts as failure and skips the
        // advances.
        r.ok = Integrate(system, 0.0, 0.0) == 1;
        // Interval k ends at tfinal * k / intervals, for tfinal 1000 and 100 intervals at 10, 20,
        // ..., 1000; the loop stops at the first failed advance.
        for (int k = 1; k <= intervals && r.ok; ++k) {
            const double tend = b.tfinal * k / intervals;
            system->targetTime = tend;
            r.ok = IntegrateStep(system, system->time, tend) == 1;
            // The time is set to the interval end itself, so the next advance starts exactly
            // there.
            system->time = tend;
        }
    };
    Seconds(once, &r.seconds);
    r.error = AchievedError(b, std::vector<double>(system->states, system->states + n));
    // Steps as the driver's own lsoda work counts them, for the last timed run.
    r.nst = system->integrationWork->lsoda->nst;
    r.nfe = g_evaluations;
    r.nje = GetJacobianCount(system);
    r.nlu = r.nje;
    FreeSystem(system);
    return r;
}

// ---- SUNDIALS CVODE, BDF with the dense direct solver ----

int CvodeRhs(sunrealtype t, N_Vector y, N_Vector ydot, void*) {
    // Returning 0 tells CVODE the evaluation succeeded.
    ode::Derivatives(*g_problem, t, N_VGetArrayPointer(y), N_VGetArrayPointer(ydot));
    return 0;
}

Result RunCvode(const BenchProblem& b, double rtol) {
    Result r;
    const int n = b.p->n;
    SUNContext context = nullptr;
    // Context, vectors, dense matrix, solver and tolerances are made once, outside the timing;
    // only ReInit and the solve are timed.
    SUNContext_Create(nullptr, &context);
    N_Vector y = N_VNew_Serial(n, context);
    N_Vector atol = N_VNew_Serial(n, context);
    for (int i = 0; i < n; ++i) NV_Ith_S(atol, i) = rtol * b.scale[i];
    SUNMatrix A = SUNDenseMatrix(n, n, context);
    SUNLinearSolver solver = SUNLinSol_Dense(y, A, context);
    void* memory = CVodeCreate(CV_BDF, context);
    b.p->initial(N_VGetArrayPointer(y));
    CVodeInit(memory, CvodeRhs, 0.0, y);
    CVodeSVtolerances(memory, rtol, atol);
    CVodeSetLinearSolver(memory, solver, A);
    // A step limit high enough that long runs such as Robertson to 4e10 are not cut short by it.
    CVodeSetMaxNumSteps(memory, 10000000);
    auto once = [&] {
        b.p->initial(N_VGetArrayPointer(y));
        // Restarts the same solver memory from t = 0 with fresh initial values, so each timed run
        // is a full solve without reallocating.
        CVodeReInit(memory, 0.0, y);
        sunrealtype t = 0.0;
        // CV_NORMAL returns the solution at tfinal; any negative flag marks the run as failed.
        r.ok = CVode(memory, b.tfinal, y, &t, CV_NORMAL) >= 0;
        g_sink += NV_Ith_S(y, 0);
    };
    Seconds(once, &r.seconds);
    r.error = AchievedError(b, std::vector<double>(N_VGetArrayPointer(y), N_VGetArrayPointer(y) + n));
    long steps = 0, rhs = 0, lsRhs = 0, jacs = 0, setups = 0;
    CVodeGetNumSteps(memory, &steps);
    CVodeGetNumRhsEvals(memory, &rhs);
    CVodeGetNumLinRhsEvals(memory, &lsRhs);
    CVodeGetNumJacEvals(memory, &jacs);
    CVodeGetNumLinSolvSetups(memory, &setups);
    r.nst = steps;
    // Counts both the ordinary evaluations and those the dense linear solver makes for its
    // difference-quotient Jacobian, to match how the other two count.
    r.nfe = rhs + lsRhs;
    r.nje = jacs;
    // Each linear-solver setup is counted as one factorisation.
    r.nlu = setups;
    CVodeFree(&memory);
    SUNLinSolFree(solver);
    SUNMatDestroy(A);
    N_VDestroy(atol);
    N_VDestroy(y);
    SUNContext_Free(&context);
    return r;
}

// ---- liboctave's published LSODE ----

using Dlsode = void (*)(void (*)(int*, double*, double*, double*), int*, double*, double*, double*, int*, double*,
                        double*, int*, int*, int*, double*, int*, int*, int*, void (*)(), int*);
// Resolved at run time by LoadLsode; when it stays null every LSODE run is skipped.
Dlsode g_dlsode = nullptr;
long g_lsodeEvaluations = 0;

// The Fortran calling convention: every argument by pointer, the state count unused.
void LsodeRhs(int*, double* t, double* y, double* ydot) {
    ode::Derivatives(*g_problem, *t, y, ydot);
    ++g_lsodeEvaluations;
}

// Passed as the Jacobian routine; with MF 22 LSODE forms the Jacobian by its own differences.
void NoJacobian() {}

Result RunLsode(const BenchProblem& b, double rtol) {
    Result r;
    int n = b.p->n;
    std::vector<double> y(n), atol(n);
    for (int i = 0; i < n; ++i) atol[i] = rtol * b.scale[i];
    // The work-array lengths LSODE documents for MF 22: for n = 80 that is 22 + 720 + 6400 = 7142
    // reals and 100 integers.
    int lrw = 22 + 9 * n + n * n, liw = 20 + n;
    std::vector<double> rwork(lrw);
    std::vector<int> iwork(liw);
    auto once = [&] {
        b.p->initial(y.data());
        // Zeroed each run: with iopt 1 LSODE reads the optional inputs, and zeros select its
        // defaults, except the step limit set next.
        std::fill(rwork.begin(), rwork.end(), 0.0);
        std::fill(iwork.begin(), iwork.end(), 0);
        iwork[5] = 10000000;  // mxstep
        double t = 0.0, tout = b.tfinal, rt = rtol;
        int itol = 2, itask = 1, istate = 1, iopt = 1, mf = 22;
        g_lsodeEvaluations = 0;
        g_dlsode(LsodeRhs, &n, y.data(), &t, &tout, &itol, &rt, atol.data(), &itask, &istate, &iopt, rwork.data(), &lrw,
                 iwork.data(), &liw, NoJacobian, &mf);
        r.ok = istate == 2;
        g_sink += y[0];
    };
    Seconds(once, &r.seconds);
    r.error = AchievedError(b, y);
    // IWORK(11), IWORK(12) and IWORK(13): steps, evaluations and Jacobians; for MF 22 each
    // Jacobian is followed by one LU factorisation, hence the same count for both.
    r.nst = iwork[10];
    r.nfe = iwork[11];
    r.nje = iwork[12];
    r.nlu = iwork[12];
    return r;
}

// Searches the versioned octave directories and keeps the first library that opens; failure
// anywhere leaves g_dlsode null.
bool LoadLsode() {
    glob_t found{};
    void* library = nullptr;
    if (glob("/usr/lib/x86_64-linux-gnu/octave/*/liboctave.so*", 0, nullptr, &found) == 0)
        for (std::size_t k = 0; k < found.gl_pathc && library == nullptr; ++k)
            library = dlopen(found.gl_pathv[k], RTLD_LAZY | RTLD_LOCAL);
    globfree(&found);
    if (library != nullptr) g_dlsode = reinterpret_cast<Dlsode>(dlsym(library, "dlsode_"));
    return g_dlsode != nullptr;
}

// Runs the reference script for the problem at tfinal printed with %.17g, so the script receives
// the exact double.
bool LoadReference(BenchProblem& b) {
    char command[512];
    std::snprintf(command, sizeof command,
                  "/usr/bin/python3 %s/../tests/solvers/ode/lsoda_reference.py %s final %.17g 2>&1", VEX_BENCH_SOURCE_DIR,
                  b.p->name, b.tfinal);
    // Output and error messages share the pipe, so a script failure yields text whose first word
    // is not "radau" and is rejected below.
    FILE* pipe = popen(command, "r");
    if (pipe == nullptr) return false;
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
    pclose(pipe);
    std::istringstream line(text);
    std::string kind;
    double t = 0.0, v = 0.0;
    // Expected output: the method, the time, then one value per state.
    line >> kind >> t;
    while (line >> v) b.reference.push_back(v);
    // Accepted only for a Radau result with exactly n values; appending twice to the same problem
    // would fail this count.
    return kind == "radau" && static_cast<int>(b.reference.size()) == b.p->n;
}

// Time at a given error on a solver's (error, time) curve, by log-log interpolation; -1
// outside the curve.
double TimeAtError(const std::vector<Result>& curve, double error) {
    std::vector<std::pair<double, double>> points;
    // Failed runs and zero errors are left out, as the logarithm needs a positive error.
    for (const Result& r : curve)
        if (r.ok && r.error > 0.0) points.emplace_back(std::log(r.error), std::log(r.seconds));
    // Sorted by log error, so consecutive pairs bracket each error on the curve.
    std::sort(points.begin(), points.end());
    const double e = std::log(error);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const auto [e0, t0] = points[k];
        const auto [e1, t1] = points[k + 1];
        // Straight-line interpolation in log-log: between (1e-6, 10 ms) and (1e-4, 1 ms), an error
        // of 1e-5 gives about 3.16 ms; equal neighbouring errors are skipped to avoid dividing by
        // zero.
        if (e >= e0 && e <= e1 && e1 > e0) return std::exp(t0 + (t1 - t0) * (e - e0) / (e1 - e0));
    }
    return -1.0;
}

// Geometric mean over our points of our time over the other's at the same error.
double RatioAtEqualError(const std::vector<Result>& ours, const std::vector<Result>& other, int* points) {
    // Ratios are averaged in log space: ratios 0.5 and 2 give a geometric mean of 1.
    double logSum = 0.0;
    *points = 0;
    for (const Result& r : ours) {
        if (!r.ok) continue;
        const double theirs = TimeAtError(other, r.error);
        // Our point is left out when its error lies outside the other solver's curve.
        if (theirs <= 0.0) continue;
        logSum += std::log(r.seconds / theirs);
        ++*points;
    }
    // -1 when no point of ours could be compared.
    return *points > 0 ? std::exp(logSum / *points) : -1.0;
}

// Output callback that discards every message and reports nothing written.
int DropMessages(std::FILE*, const char*, va_list) { return 0; }

void PrintRow(const char* who, const Result& r) {
    std::printf("    %-7s %9.3f ms  error %9.2e  nst %7ld  nfe %8ld  nje %6ld  LU %6ld%s\n", who, r.seconds * 1e3,
                r.error, r.nst, r.nfe, r.nje, r.nlu, r.ok ? "" : "  (failed)");
}

}  // namespace

int main() {
    // Messages of the runtime are dropped so only the benchmark's rows appear.
    SetOutputCallback(DropMessages);
    const bool haveLsode = LoadLsode();
    // Each entry: the problem, its final time, and the per-state scales that set both the absolute
    // tolerance and the error's absolute part; Robertson's small second scale follows that state's
    // small size.
    std::vector<BenchProblem> problems = {
        {ode::FindProblem("robertson"), 4e10, {1e-4, 1e-10, 1e-2}, {}},
        {ode::FindProblem("hires"), 421.8122, std::vector<double>(8, 1e-4), {}},
        {ode::FindProblem("vanderpol"), 3000.0, {1.0, 1.0}, {}},
        {ode::FindProblem("brusselator"), 10.0, std::vector<double>(80, 1.0), {}},
        {ode::FindProblem("rcchain"), 1000.0, std::vector<double>(41, 1.0), {}},
    };
    const std::vector<double> tolerances = {1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9};
    std::printf("Variable-step integrator: ours (LSODA) against CVODE (BDF, dense) and %s\n",
                haveLsode ? "liboctave's LSODE (MF 22)" : "no LSODE (liboctave not found)");
    std::printf("error: max |y - ref| / (scale + |ref|) at the final time, ref a Radau solution at rtol 1e-12\n\n");
    for (BenchProblem& b : problems) {
        g_problem = b.p;
        // A problem without a reference is skipped whole, as no error and no equal-error ratio can
        // be computed.
        if (!LoadReference(b)) {
            std::printf("%s: no Radau reference (python3-scipy missing?); skipped\n\n", b.p->name);
            continue;
        }
        std::printf("%s (n = %d, t = 0 .. %g, %s iteration matrix)\n", b.p->name, b.p->n, b.tfinal,
                    b.p->n > 50 ? "sparse" : "dense");
        std::vector<Result> ours, cvode, lsode;
        for (double rtol : tolerances) {
            std::printf("  rtol %.0e\n", rtol);
            ours.push_back(RunOurs(b, rtol, 0));
            PrintRow("ours", ours.back());
            cvode.push_back(RunCvode(b, rtol));
            PrintRow("cvode", cvode.back());
            if (haveLsode) {
                lsode.push_back(RunLsode(b, rtol));
                PrintRow("lsode", lsode.back());
            }
        }
        // Reused for the LSODE comparison below, which overwrites it.
        int points = 0;
        const double vsCvode = RatioAtEqualError(ours, cvode, &points);
        std::printf("  ours / CVODE at equal error: %.2f (geometric mean over %d tolerances; target <= 1.0)\n", vsCvode,
                    points);
        if (haveLsode) {
            const double vsLsode = RatioAtEqualError(ours, lsode, &points);
            std::printf("  ours / LSODE at equal error: %.2f (over %d tolerances)\n", vsLsode, points);
        }
        // The single-start run at 1e-6 serves as the baseline both for the per-interval comparison
        // and as the per-state Jacobian run.
        const Result single = RunOurs(b, 1e-6, 0);
        const Result perInterval = RunOursPerInterval(b, 1e-6, 100);
        std::printf("  rtol 1e-6, 100 communication intervals each an advance of its own:\n");
        PrintRow("1 start", single);
        PrintRow("100 adv", perInterval);
        // The column comparison runs only for problems with at least 4 states: HIRES, the
        // Brusselator and the RC chain.
        if (b.p->n >= 4) {
            const Result full = RunOurs(b, 1e-6, 1);
            std::printf("  rtol 1e-6, Jacobian columns per state against full evaluations: time ratio %.2f\n",
                        single.seconds / full.seconds);
            PrintRow("state", single);
            PrintRow("full", full);
        }
        std::printf("\n");
    }
    // The exit status depends on g_sink, so the values accumulated by all runs are used.
    return g_sink == 12345.678 ? 1 : 0;
}
