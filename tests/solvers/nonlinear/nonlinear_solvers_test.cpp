// The bracketing scalar solver and the Newton solvers: their messages and limits, and
// their roots against scipy's brentq and fsolve (tests/solvers/nonlinear/nonlinear_reference.py).
#include "solvers/nonlinear/nonlinear_solvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/system/vex_alloc.h"
#include "support/capture.h"

namespace {

// Machine epsilon for double (2^-52). The scalar tolerances below scale it by 1000 and by the
// larger bracket end, so a root on [0, 3] must match to about 6.7e-13.
const double kEps = std::ldexp(1.0, -52);
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---- scalar functions (the same as in the reference script) ----

const std::map<std::string, ScalarFunction>& Scalars() {
    // Function-local static built on first use. Each key is the name the reference script prints
    // as the second field of a scalar line, so the tests look functions up with count and at.
    static const std::map<std::string, ScalarFunction> table = {
        {"sqrt2", [](double* x) { return *x * *x - 2.0; }},
        {"triple", [](double* x) { return (*x - 1.0) * (*x - 1.0) * (*x - 1.0); }},
        {"quintic", [](double* x) { return std::pow(*x - 1.25, 5); }},
        {"exp", [](double* x) { return std::exp(*x) - 5.0; }},
        {"log", [](double* x) { return std::log(*x) - 0.5; }},
        {"steep-tanh", [](double* x) { return std::tanh(50.0 * (*x - 0.3)); }},
        {"flat", [](double* x) { return std::pow(*x, 9) - 1e-9; }},
        {"cos", [](double* x) { return std::cos(*x) - *x; }},
        {"kepler", [](double* x) { return *x - 0.9 * std::sin(*x) - 1.0; }},
    };
    return table;
}

// Counts calls to Counted so a test can tell whether a solver evaluated the function at all. The
// counter is reset by hand before each use.
int g_calls = 0;
// Linear with its root exactly at 0.25, so any interpolation between two ends lands on it without
// rounding.
double Counted(double* x) {
    ++g_calls;
    return *x - 0.25;
}

// Parsed script output. Each entry of lines holds the whitespace-split fields of one non-empty
// line. A non-empty skip makes every reference test skip with that text instead of comparing.
struct Reference {
    std::vector<std::vector<std::string>> lines;
    std::string skip;
};

// Runs the script once per process.
const Reference& References() {
    // Initialised once through the lambda, so the script runs at most once however many tests ask
    // for it. 2>&1 folds the script's error output into the captured text used in the failure
    // message.
    static Reference reference = [] {
        Reference r;
        const std::string command =
            "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) + "/solvers/nonlinear/nonlinear_reference.py 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            r.skip = "cannot run /usr/bin/python3";
            return r;
        }
        std::string text;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        // pclose gives a wait status, not an exit code. Exit code 3 is the script's signal that
        // scipy is missing; any other non-zero status skips with the captured output.
        const int status = pclose(pipe);
        if (status != 0) {
            r.skip = WIFEXITED(status) && WEXITSTATUS(status) == 3
                         ? "python3-scipy is not installed: no reference roots"
                         : "the reference script failed: " + text;
            return r;
        }
        std::istringstream lines(text);
        std::string line;
        // Blank lines are dropped, so every stored entry has at least one field and the tests may
        // read f[0] unchecked.
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::vector<std::string> fields;
            std::string word;
            while (words >> word) fields.push_back(word);
            if (!fields.empty()) r.lines.push_back(fields);
        }
        return r;
    }();
    return reference;
}

// A scalar line has the form: scalar, name, left end, right end, brentq root. The size check
// guards the stod calls that follow.
TEST(ScalarSolver, RootsAgreeWithBrentq) {
    const Reference& reference = References();
    if (!reference.skip.empty()) GTEST_SKIP() << reference.skip;
    int cases = 0;
    for (const std::vector<std::string>& f : reference.lines) {
        if (f[0] != "scalar") continue;
        SCOPED_TRACE(f[1]);
        ASSERT_EQ(f.size(), 5u);
        ASSERT_TRUE(Scalars().count(f[1]));
        const ScalarFunction func = Scalars().at(f[1]);
        double a = std::stod(f[2]), b = std::stod(f[3]);
        const double root = std::stod(f[4]);
        const double tolerance = 1000 * kEps * std::max(std::fabs(a), std::fabs(b));
        CaptureOutput();
        // maxit and ok are reused across all calls in the loop. ok starts at -1, so a call that
        // leaves it untouched fails EXPECT_EQ(ok, 1).
        int maxit = 200, ok = -1;
        // From the middle, from a guess outside the bracket, and with the ends swapped.
        for (double guess : {(a + b) / 2, b + 1.0, a + 0.1 * (b - a)}) {
            double x = guess;
            nlsolv(&a, &x, &b, func, &maxit, &ok);
            EXPECT_EQ(ok, 1);
            EXPECT_NEAR(x, root, tolerance) << "guess " << guess;
            x = guess;
            nlsolv(&b, &x, &a, func, &maxit, &ok);
            EXPECT_EQ(ok, 1);
            EXPECT_NEAR(x, root, tolerance);
            // nlsolvb takes the end values ready-made rather than the ends alone, so they are
            // computed here from the same func.
            double fa = func(&a), fb = func(&b);
            x = guess;
            nlsolvb(&a, &x, &b, &fa, &fb, func, &maxit, &ok);
            EXPECT_EQ(ok, 1);
            EXPECT_NEAR(x, root, tolerance);
        }
        ++cases;
    }
    // Nine matches the nine entries of Scalars(), so a script that prints fewer lines cannot pass
    // by skipping cases.
    EXPECT_EQ(cases, 9);
}

// The cases fix the order of the argument checks. A zero maxit is rejected even when f(xl) = 0. A
// zero at either end is returned before the distinctness and sign checks. Messages go to stderr
// with the exact text given.
TEST(ScalarSolver, ChecksComeInOrderWithTheirTexts) {
    struct Case {
        const char* name;
        double xl, xr;
        int maxit;
        int ok;
        double x;
        const char* err;
    };
    // With Counted, the bracket [0, 1] gives f = -0.25 and 0.75, and the root 0.25 is reached in
    // one step. The descending case checks that xl > xr is accepted.
    const Case cases[] = {
        {"maxit checked first", 0.25, 0.25, 0, 0, -1.0, "Error detected in nlsolv. max must be positive.\n"},
        {"f(xl) = 0 wins over a bad bracket", 0.25, 0.25, 5, 1, 0.25, ""},
        {"f(xr) = 0", 3.0, 0.25, 5, 1, 0.25, ""},
        {"ends not distinct", 1.0, 1.0, 5, 0, -1.0, "Error detected in nlsolv. xl and xr must be distinct.\n"},
        {"same sign", 1.0, 2.0, 5, 0, -1.0, "Error detected in nlsolv.\nfunc(xl) and func(xr) have the same sign.\n"},
        {"linear root found at once", 0.0, 1.0, 5, 1, 0.25, ""},
        {"descending bracket", 1.0, 0.0, 5, 1, 0.25, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CapturedOutput& out = CaptureOutput();
        double xl = c.xl, xr = c.xr, x = -1.0;
        int maxit = c.maxit, ok = -1;
        g_calls = 0;
        nlsolv(&xl, &x, &xr, Counted, &maxit, &ok);
        EXPECT_EQ(ok, c.ok);
        // x is written only on success; on failure it keeps the -1.0 set before the call.
        EXPECT_EQ(x, c.ok ? c.x : -1.0);
        EXPECT_EQ(out.err, c.err);
        // Only the maxit check comes before any evaluation; every other case calls the function at
        // least once.
        EXPECT_EQ(g_calls == 0, c.maxit == 0);
    }

    // Running out of iterations.
    CapturedOutput& out = CaptureOutput();
    // kepler(0) = -1 and kepler(3) is about 1.87, so the bracket is valid but two iterations are
    // too few to reach the root.
    double xl = 0.0, xr = 3.0, x = 0.5, fl, fr;
    int maxit = 2, ok = -1;
    const ScalarFunction kepler = Scalars().at("kepler");
    nlsolv(&xl, &x, &xr, kepler, &maxit, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(out.err, "Convergence not obtained in nlsolv using 2 iterations\n");
    out = CaptureOutput();
    fl = kepler(&xl);
    fr = kepler(&xr);
    x = 0.5;
    nlsolvb(&xl, &x, &xr, &fl, &fr, kepler, &maxit, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(out.err, "Convergence not obtained in nlsolvb using 2 iterations\n");

    // nlsolvb trusts the values it is given: a zero end is the root.
    fl = 0.0;
    nlsolvb(&xl, &x, &xr, &fl, &fr, kepler, &maxit, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(x, 0.0);
}

TEST(ScalarSolver, SignChangeByAJumpIsTakenForARoot) {
    // No test on |f(x)|: the bracket closes on the jump.
    const ScalarFunction step = [](double* x) { return *x < 0.3 ? -1.0 : 1.0; };
    double xl = 0.0, xr = 1.0, x = 0.9;
    int maxit = 200, ok = -1;
    nlsolv(&xl, &x, &xr, step, &maxit, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_NEAR(x, 0.3, 1000 * kEps);
}

// ---- systems (the same as in the reference script) ----

struct Calls {
    // Evaluation counters passed through the par pointer. The callbacks count only when par is
    // non-null.
    int f = 0;
    int jac = 0;
};

// Residual with its root at (1, 1). It sets ierr to 1 on each call; Quadratic below uses 0 as its
// error flag.
void Rosenbrock(double* x, int*, void* par, double* f, int* ierr) {
    if (par != nullptr) ++static_cast<Calls*>(par)->f;
    f[0] = 10.0 * (x[1] - x[0] * x[0]);
    f[1] = 1.0 - x[0];
    *ierr = 1;
}
// The Jacobian is stored column-major, J[i + j*n] = d f_i / d x_j: -20 x0 and -1 form column 0,
// and 10 and 0 form column 1.
void RosenbrockJacobian(double* x, int*, void* par, double* J, int* ierr) {
    if (par != nullptr) ++static_cast<Calls*>(par)->jac;
    J[0] = -20.0 * x[0];
    J[1] = -1.0;
    J[2] = 10.0;
    J[3] = 0.0;
    *ierr = 1;
}
// Badly scaled: the 1e4 factor forces x0*x1 = 1e-4, so the two root components differ greatly in
// size.
void Powell(double* x, int*, void*, double* f, int*) {
    f[0] = 1e4 * x[0] * x[1] - 1.0;
    f[1] = std::exp(-x[0]) + std::exp(-x[1]) - 1.0001;
}
void PowellJacobian(double* x, int*, void*, double* J, int*) {
    J[0] = 1e4 * x[1];
    J[1] = -std::exp(-x[0]);
    J[2] = 1e4 * x[0];
    J[3] = -std::exp(-x[1]);
}
// Tridiagonal system. A neighbour beyond either end counts as 0, so the first and last equations
// have one coupling term each.
void Broyden(double* x, int* n, void*, double* f, int*) {
    for (int i = 0; i < *n; ++i) {
        const double left = i > 0 ? x[i - 1] : 0.0;
        const double right = i + 1 < *n ? x[i + 1] : 0.0;
        f[i] = (3.0 - 2.0 * x[i]) * x[i] - left - 2.0 * right + 1.0;
    }
}
void BroydenJacobian(double* x, int* n, void*, double* J, int*) {
    const int N = *n;
    // The whole matrix is zeroed first because the loop writes only the diagonal and the two
    // neighbouring diagonals.
    for (int k = 0; k < N * N; ++k) J[k] = 0.0;
    for (int i = 0; i < N; ++i) {
        J[i + i * N] = 3.0 - 4.0 * x[i];
        if (i > 0) J[i + (i - 1) * N] = -1.0;
        if (i + 1 < N) J[i + (i + 1) * N] = -2.0;
    }
}

// One reference system: residual, analytic Jacobian and start point. The length of start fixes n.
struct SystemCase {
    SystemFunction f;
    SystemJacobian jac;
    std::vector<double> start;
};

const std::map<std::string, SystemCase>& Systems() {
    static const std::map<std::string, SystemCase> table = {
        {"rosenbrock", {Rosenbrock, RosenbrockJacobian, {-1.2, 1.0}}},
        {"powell", {Powell, PowellJacobian, {0.0, 1.0}}},
        {"broyden", {Broyden, BroydenJacobian, std::vector<double>(10, -1.0)}},
    };
    return table;
}

// A system line holds the name followed by fsolve's root. Each system is solved three ways: ndnr
// with its own Jacobian, ndnr with a null Jacobian, and ndnr_damped.
TEST(NewtonSolver, RootsAgreeWithFsolve) {
    const Reference& reference = References();
    if (!reference.skip.empty()) GTEST_SKIP() << reference.skip;
    int cases = 0;
    for (const std::vector<std::string>& f : reference.lines) {
        if (f[0] != "system") continue;
        ASSERT_TRUE(Systems().count(f[1]));
        const SystemCase& s = Systems().at(f[1]);
        std::vector<double> root;
        for (std::size_t i = 2; i < f.size(); ++i) root.push_back(std::stod(f[i]));
        ASSERT_EQ(root.size(), s.start.size());
        int n = static_cast<int>(root.size());
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(f[1] + (variant == 0 ? " ndnr, own Jacobian" : variant == 1 ? " ndnr, differences" : " damped"));
            std::vector<double> x = s.start;
            // The tolerances and maxit are rebuilt for every variant because the solvers receive
            // them through pointers.
            double ftol = 1e-13, xtol = 1e-15;
            int maxit = 100, converged = -1;
            CaptureOutput();
            if (variant < 2)
                ndnr(x.data(), &n, s.f, variant == 0 ? s.jac : nullptr, nullptr, &ftol, &xtol, &maxit, &converged,
                     nullptr, nullptr);
            else
                ndnr_damped(x.data(), &n, s.f, s.jac, nullptr, &ftol, &xtol, &maxit, &converged);
            EXPECT_EQ(converged, 1);
            // The bound is relative to each root component, 1e-10 of its magnitude.
            for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], root[i], 1e-10 * std::fabs(root[i])) << i;
        }
        ++cases;
    }
    EXPECT_EQ(cases, 3);
}

TEST(NewtonSolver, IterationCountHistoryAndStartTest) {
    // Rosenbrock from (-1.2, 1): the linear second equation fixes x1 = 1 at once, the
    // first then holds exactly after the second step.
    int n = 2, maxit = 20, converged = -1;
    double ftol = 1e-10, xtol = 0.0;
    // History holds n values per iterate, starting with the start point. It is prefilled with -7.0
    // so the slots the solver never wrote stand out.
    std::vector<double> x = {-1.2, 1.0}, history(2 * 20, -7.0);
    Calls calls;
    const int last = ndnr(x.data(), &n, Rosenbrock, RosenbrockJacobian, &calls, &ftol, &xtol, &maxit, &converged,
                          history.data(), nullptr);
    EXPECT_EQ(converged, 1);
    EXPECT_EQ(last, 3);  // converged in iteration 2; the count has moved on
    EXPECT_EQ(calls.jac, 2);
    // f is evaluated once at the start and once after each of the two steps. The Jacobian is
    // evaluated only before each step.
    EXPECT_EQ(calls.f, 3);
    EXPECT_EQ(history[0], -1.2);
    EXPECT_EQ(history[1], 1.0);
    EXPECT_DOUBLE_EQ(history[2], 1.0);  // iterate 1
    EXPECT_DOUBLE_EQ(history[4], 1.0);  // iterate 2
    EXPECT_DOUBLE_EQ(history[5], 1.0);
    EXPECT_EQ(history[6], -7.0);        // nothing beyond

    struct Case {
        const char* name;
        std::vector<double> start;
        int maxit;
        int result, converged;
    };
    // f at (1, 1) is 0; at (1, 1 + 1e-4) it is 1e-3 in the first component.
    const Case cases[] = {
        {"start already good: no iteration", {1.0, 1.0}, 1, 0, 1},
        {"start good enough for later iterates only", {1.0, 1.0 + 1e-4}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> y = c.start;
        // At (1, 1 + 1e-4) the residual 1e-3 is below tol. The start is still rejected, because
        // the start test is stricter than the one applied to later iterates. With maxit 1 the call
        // then returns 1 unconverged.
        double tol = 0.01;  // start test: below 1e-4
        int m = c.maxit, conv = -1;
        EXPECT_EQ(ndnr(y.data(), &n, Rosenbrock, nullptr, nullptr, &tol, &xtol, &m, &conv, nullptr, nullptr),
                  c.result);
        EXPECT_EQ(conv, c.converged);
    }
}

// One-unknown helpers, all run from x = 2. NaNAfterStart is finite only at the start, so the NaN
// shows up at the first new iterate. Differences of Flat give a zero, singular Jacobian.
void NaNAtStart(double*, int*, void*, double* f, int*) { f[0] = kNaN; }
void NaNAfterStart(double* x, int*, void*, double* f, int*) { f[0] = x[0] == 2.0 ? 1.0 : kNaN; }
void NaNJacobian(double*, int*, void*, double* J, int*) { J[0] = kNaN; }
void Flat(double*, int*, void*, double* f, int*) { f[0] = 1.0; }
void Slope(double*, int*, void*, double* J, int*) { J[0] = 1.0; }

// The return value is the iteration in which the failure was met: 0 for a bad start, 1 otherwise.
// Text is printed only when verbose is 1, and the singular case prints nothing at any level.
TEST(NewtonSolver, FailuresReturnTheIterationAndPrintOnlyWhenAsked) {
    struct Case {
        const char* name;
        SystemFunction f;
        SystemJacobian jac;
        int result;
        const char* message;
    };
    const Case cases[] = {
        {"NaN at the start", NaNAtStart, nullptr, 0, "\nNaN detected in f(x).\n"},
        {"NaN in the Jacobian", Flat, NaNJacobian, 1, "\nNaN detected in jacobian.\n"},
        {"NaN after the first step", NaNAfterStart, Slope, 1, "\nNaN detected in f(x) during iteration 1.\n"},
        {"singular Jacobian (differences of a constant)", Flat, nullptr, 1, ""},
    };
    for (const Case& c : cases) {
        for (int verbose : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " verbose " + std::to_string(verbose));
            CapturedOutput& out = CaptureOutput();
            int n = 1, maxit = 10, converged = -1;
            double x = 2.0, ftol = 1e-12, xtol = 1e-12;
            EXPECT_EQ(ndnr(&x, &n, c.f, c.jac, nullptr, &ftol, &xtol, &maxit, &converged, nullptr, &verbose),
                      c.result);
            EXPECT_EQ(converged, 0);
            EXPECT_EQ(out.err, verbose == 1 ? c.message : "");
        }
        // The wrappers print always.
        CapturedOutput& out = CaptureOutput();
        int n = 1, maxit = 10, converged = -1;
        double x = 2.0, ftol = 1e-12, xtol = 1e-12;
        EXPECT_EQ(ndnr_verbose(&x, &n, c.f, c.jac, nullptr, &ftol, &xtol, &maxit, &converged, nullptr), c.result);
        EXPECT_EQ(out.err, c.message);
    }
}

// Its root is 0. Plain Newton from x = 2 on atan moves ever further out, as the test below
// expects. ArctanJacobian fills only J[0], so it suits n = 1 alone.
void Arctan(double* x, int* n, void* par, double* f, int*) {
    if (par != nullptr) ++static_cast<Calls*>(par)->f;
    for (int i = 0; i < *n; ++i) f[i] = std::atan(x[i]);
}
void ArctanJacobian(double* x, int*, void*, double* J, int*) { J[0] = 1.0 / (1.0 + x[0] * x[0]); }
// Dereferences par unconditionally, so it needs a Calls object.
void Linear(double* x, int*, void* par, double* f, int*) {
    ++static_cast<Calls*>(par)->f;
    f[0] = x[0] - 3.0;
}
// A thousandth of the true slope: every Newton step is a thousand times too long.
void TooFlat(double*, int*, void*, double* J, int*) { J[0] = 1e-3; }

TEST(NewtonSolver, DampedSearchTriesEveryFactorAndKeepsTheSmallestResidual) {
    // Plain Newton on atan from 2 overshoots without end; the search brings it home.
    int n = 1, maxit = 50, converged = -1;
    double ftol = 1e-14, xtol = 1e-300;
    double x = 2.0;
    CaptureOutput();
    ndnr(&x, &n, Arctan, ArctanJacobian, nullptr, &ftol, &xtol, &maxit, &converged, nullptr, nullptr);
    EXPECT_EQ(converged, 0);
    x = 2.0;
    ndnr_damped(&x, &n, Arctan, ArctanJacobian, nullptr, &ftol, &xtol, &maxit, &converged);
    EXPECT_EQ(converged, 1);
    EXPECT_LT(std::fabs(x), 1e-14);

    struct Case {
        const char* name;
        SystemFunction f;
        SystemJacobian jac;
        double start;
        int maxit;
        int result, converged, calls;
        double x;
    };
    // TooFlat's step from 0 is 3000. Scaled by 0.7^10 it becomes about 84.7, which is the expected
    // x. Counting the start and eleven trials gives 1 + 11 evaluations.
    const Case cases[] = {
        // Exact full step: nothing smaller than phi = 0, so f is evaluated once more at x.
        {"full step kept", Linear, Slope, 0.0, 5, 2, 1, 1 + 11 + 1, 3.0},
        // The shortest factor is best and its value is already at hand.
        {"last factor kept", Linear, TooFlat, 0.0, 2, 2, 0, 1 + 11, 3.0 * 1000 * std::pow(0.7, 10)},
        {"maxit below 2", Linear, Slope, 0.0, 1, 1, 0, 1, 0.0},
        {"start converged", Linear, Slope, 3.0, 5, 0, 1, 1, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        double y = c.start, tol = 1e-12;
        int m = c.maxit, conv = -1;
        // The same tol serves as both ftol and xtol.
        EXPECT_EQ(ndnr_damped(&y, &n, c.f, c.jac, &calls, &tol, &tol, &m, &conv), c.result);
        EXPECT_EQ(conv, c.converged);
        EXPECT_EQ(calls.f, c.calls);
        EXPECT_NEAR(y, c.x, 1e-12);
    }

    CapturedOutput& out = CaptureOutput();
    int m = 5, conv = -1;
    x = 2.0;
    // m and x are shared by the three calls. ndnr_damped prints its NaN messages without a verbose
    // flag, while the singular case stays silent.
    EXPECT_EQ(ndnr_damped(&x, &n, NaNAtStart, nullptr, nullptr, &ftol, &xtol, &m, &conv), 0);
    EXPECT_EQ(ndnr_damped(&x, &n, Flat, NaNJacobian, nullptr, &ftol, &xtol, &m, &conv), 1);
    EXPECT_EQ(ndnr_damped(&x, &n, Flat, nullptr, nullptr, &ftol, &xtol, &m, &conv), 1);  // singular
    EXPECT_EQ(conv, 0);
    EXPECT_EQ(out.err, "\nNaN detected in f(x).\n\nNaN detected in jacobian.\n");
}

TEST(NewtonSolver, WorkBufferFailureIsReportedAndForgotten) {
    // More unknowns than any other case, so that both buffers must grow here.
    int n = 64, maxit = 10, converged = -1, verbose = 1;
    double ftol = 1e-14, xtol = 1e-300;
    std::vector<double> x(n, 1.0);
    CapturedOutput& out = CaptureOutput();
    VexFailAllocationAfter(0);
    EXPECT_EQ(ndnr(x.data(), &n, Arctan, nullptr, nullptr, &ftol, &xtol, &maxit, &converged, nullptr, &verbose), 0);
    // The failure is armed again before the second solver so that ndnr_damped also meets it on its
    // first allocation.
    VexFailAllocationAfter(0);
    EXPECT_EQ(ndnr_damped(x.data(), &n, Arctan, nullptr, nullptr, &ftol, &xtol, &maxit, &converged), 0);
    VexFailAllocationAfter(-1);
    EXPECT_EQ(converged, 0);
    EXPECT_EQ(out.err, "\nMemory failure in ndnr.\n\nMemory failure in ndnr_damped.\n");
    // The next calls allocate afresh and work.
    EXPECT_GT(ndnr(x.data(), &n, Arctan, nullptr, nullptr, &ftol, &xtol, &maxit, &converged, nullptr, &verbose), 0);
    EXPECT_EQ(converged, 1);
    // ndnr has moved x to the root, so it is reset before ndnr_damped starts from the same point.
    x.assign(n, 1.0);
    ndnr_damped(x.data(), &n, Arctan, nullptr, nullptr, &ftol, &xtol, &maxit, &converged);
    EXPECT_EQ(converged, 1);
}

// ierr becomes 0 only when par is non-null and x0 has been pushed above 1. This is what the upward
// perturbation in the central difference does.
void Quadratic(double* x, int*, void* par, double* f, int* ierr) {
    f[0] = x[0] * x[0] + 3.0 * x[1];
    f[1] = std::sin(x[0]) * x[1];
    *ierr = par != nullptr && x[0] > 1.0 ? 0 : 1;  // an error flag once x0 is perturbed upwards
}

TEST(NewtonSolver, CentralDifferencesAndNorms) {
    // The expected Jacobian at (1, 0) is column-major: d f0/d x0 = 2, d f1/d x0 = cos(1)*0 = 0, d
    // f0/d x1 = 3 and d f1/d x1 = sin(1).
    int n = 2, ierr = -1;
    double x[2] = {1.0, 0.0};
    double work[4], J[4];
    CentralDifferenceJacobian(&n, x, nullptr, Quadratic, work, J, &ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_NEAR(J[0], 2.0, 1e-7);
    EXPECT_NEAR(J[1], 0.0, 1e-7);
    EXPECT_NEAR(J[2], 3.0, 1e-7);
    EXPECT_NEAR(J[3], std::sin(1.0), 1e-7);
    EXPECT_EQ(x[0], 1.0);  // restored
    EXPECT_EQ(x[1], 0.0);
    int flagged = 1;
    // With par set, the perturbed evaluation reports an error, and the Jacobian routine passes
    // that 0 back through ierr.
    CentralDifferenceJacobian(&n, x, &flagged, Quadratic, work, J, &ierr);
    EXPECT_EQ(ierr, 0);

    // RelativeStepNorm divides each |v_i| by max(1, |at_i|): 3/10 = 0.3, 2/1 = 2 and 0.5/1 = 0.5,
    // so the maximum is 2.
    const double v[3] = {-3.0, 2.0, 0.5};
    const double at[3] = {10.0, 0.5, -0.25};
    EXPECT_EQ(MaxAbsNorm(3, v), 3.0);
    EXPECT_EQ(MaxAbsNorm(0, v), 0.0);
    EXPECT_EQ(RelativeStepNorm(3, v, at), 2.0);  // |2| / max(1, 0.5)
    // Without a point every divisor is 1, so the result equals the plain maximum magnitude, 3.
    EXPECT_EQ(RelativeStepNorm(3, v, nullptr), 3.0);
}

}  // namespace
