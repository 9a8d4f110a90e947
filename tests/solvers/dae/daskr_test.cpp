// DASKR's own behaviour: the input checks with their texts, the call protocol (TOUT = T,
// the step limit, repeated errors), the corrector's finite-difference columns and its
// non-finite guard, the discontinuity check after a step with its brackets, the Krylov
// warnings and set-ups, the initial-condition options and traces, and root finding at the
// start.
#include "solvers/dae/daskr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "solvers/dae/daskr_newton.h"
#include "solvers/dae/daskr_support.h"
#include "solvers/linear/banded_lu.h"
#include "support/capture.h"
#include "support/current_system.h"
#include "support/dae_models.h"

namespace {

using Reals = std::vector<double>;

class Daskr : public CurrentSystemTest {
protected:
    void Make(const DaeModel& m) {
        MakeCurrent(m.nd, 1, m.n, 0);
        SetRunType(kRunDynamic);
        InstallDaeModel(s, m);
    }
    void MakeSwitch(int n, DaeSwitchKind kind) {
        MakeCurrent(1, 1, n, 0);
        SetRunType(kRunDynamic);
        s->firstCall = 0;
        InstallSwitchModel(s, n, kind);
    }
};

int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// ---- input checks -----------------------------------------------------------------------

struct InputCase {
    const char* name;
    void (*change)(OurDaskr& d, double& tout);
    const char* text;
};

const InputCase kInputCases[] = {
    {"info(3) out of range", [](OurDaskr& d, double&) { d.info[2] = 2; },
     "\n\nSome element of the info vector is 0\n\n"},
    {"info(18) out of range", [](OurDaskr& d, double&) { d.info[17] = 3; },
     "\n\nSome element of the info vector is 0\n\n"},
    {"info(1) unknown", [](OurDaskr& d, double&) { d.info[0] = 7; }, "\n\nSome element of the info vector is 0\n\n"},
    {"neq", [](OurDaskr& d, double&) { d.n = 0; }, "\n\nIllegal value of neq 0\n\n"},
    {"maximum order",
     [](OurDaskr& d, double&) {
         d.info[8] = 1;
         d.iwork[2] = 6;
     },
     "\n\nIllegal value of maximum order 6\n\n"},
    {"Krylov dimension",
     [](OurDaskr& d, double&) {
         d.info[11] = d.info[12] = 1;
         d.iwork[23] = 0;
     },
     "\n\nIllegal max. number (=0) of iteration in the Krylov subspace iteration method.\n\n"
     "\n\nThis value should be between 1 and 20 inclusive\n\n"},
    {"orthogonalisation vectors",
     [](OurDaskr& d, double&) {
         d.info[11] = d.info[12] = 1;
         d.iwork[23] = 4;
         d.iwork[24] = 5;
     },
     "\n\nIllegal number of vectors for orthogonalization (=5) in the Krylov subspace iteration method.\n\n"
     "\n\nThis value should be between 1 and 4 inclusive\n\n"},
    {"restarts",
     [](OurDaskr& d, double&) {
         d.info[11] = d.info[12] = 1;
         d.iwork[23] = d.iwork[24] = 4;
         d.iwork[25] = -1;
     },
     "\n\nIllegal maximum number of restarts for the Krylov subspace iteration method.\n\n"
     "\n\nThis value should be nonnegative.\n\n"},
    {"Krylov test constant",
     [](OurDaskr& d, double&) {
         d.info[11] = d.info[12] = 1;
         d.iwork[23] = d.iwork[24] = 4;
         d.rwork[9] = 1.0;
     },
     "\n\nIllegal convergence test constant (=1) for the Krylov subspace iteration method.\n\n"
     "\n\nThis value should be between 0 and 1 inclusive.\n\n"},
    {"initial-condition controls",
     [](OurDaskr& d, double&) {
         d.info[10] = 2;
         d.info[16] = 1;
         d.iwork[31] = 0;
         d.iwork[32] = d.iwork[33] = 1;
     },
     "\n\nOne of the input for info[17]=1 is illegal.\n\n"},
    {"initial-condition step tolerance",
     [](OurDaskr& d, double&) {
         d.info[10] = 2;
         d.info[16] = 1;
         d.iwork[31] = d.iwork[32] = d.iwork[33] = 1;
         d.rwork[14] = 0.01;
         d.rwork[13] = 0.0;
     },
     "\n\nOne of the input for info[17]=1 is illegal.\n\n"},
    {"ml",
     [](OurDaskr& d, double&) {
         d.info[5] = 1;
         d.iwork[0] = 20;
     },
     "\n\nThe value of ml=20 should be between 0 and 20 inclusive\n\n"},
    {"mu",
     [](OurDaskr& d, double&) {
         d.info[5] = 1;
         d.iwork[1] = -1;
     },
     "\n\nThe value of mj=-1 should be between 0 and 20 inclusive\n\n"},
    {"real storage", [](OurDaskr& d, double&) { --d.lrw; }, "\n\nNot enough real storage space\n\n"},
    {"integer storage", [](OurDaskr& d, double&) { --d.liw; }, "\n\nNot enough integer storage space\n\n"},
    {"Jacobian routine", [](OurDaskr& d, double&) { d.info[4] = 1; },
     "\n\nThe value of info[4]=1 needs a Jacobian routine\n\n"},
    {"constraint code",
     [](OurDaskr& d, double&) {
         d.info[9] = 1;
         d.iwork[45] = 3;
     },
     "\n\nIllegal iwork value with info[10] different from 0.\n\n"},
    {"constraint violated",
     [](OurDaskr& d, double&) {
         d.info[9] = 1;
         d.iwork[42] = 2;
         d.y[2] = 0.0;
     },
     "\n\nY[3] and iwork[43] are inconsistent.\n\n"},
    {"differential mark",
     [](OurDaskr& d, double&) {
         d.info[15] = 1;
         d.iwork[44] = 0;
     },
     "\n\nIllegal iwork value with info[11] different from 0.\n\n"},
    {"tout equal to t", [](OurDaskr&, double& tout) { tout = 0.0; }, "\n\nThe values of tout and t are equal (0)\n\n"},
    {"root count", [](OurDaskr& d, double&) { d.nrt = -1; },
     "\n\nIllegal number of constraints functions (=-1).\n\n\n\nThis value should be positive.\n\n"},
    {"root function", [](OurDaskr& d, double&) { d.nrt = 1; },
     "\n\nRoot functions and jroot are needed when nrt is positive\n\n"},
    {"hmax",
     [](OurDaskr& d, double&) {
         d.info[6] = 1;
         d.rwork[1] = 0.0;
     },
     "\n\nThe value of hmax (0) is -ve\n\n"},
    {"negative rtol", [](OurDaskr& d, double&) { d.rtol[3] = -1e-6; }, "Value of some rtol component -ve\n\n"},
    {"negative atol", [](OurDaskr& d, double&) { d.atol[3] = -1e-6; }, "Value of some atol component -ve\n\n"},
    {"zero tolerances",
     [](OurDaskr& d, double&) {
         std::fill(d.rtol.begin(), d.rtol.end(), 0.0);
         std::fill(d.atol.begin(), d.atol.end(), 0.0);
     },
     "Values of all rtol and atol components are zero\n\n"},
    {"zero weight",
     [](OurDaskr& d, double&) {
         d.rtol[5] = 0.0;
         d.atol[5] = 0.0;
     },
     "\n\nSome element of the wt array is zero\n\n"},
    {"tout too close", [](OurDaskr& d, double& tout) {
         d.t = 1.0;
         tout = std::nextafter(1.0, 2.0);
     },
     "\n\nThe value of tout=1 is too close to t=1 to start the integration\n\n"},
    {"initial step direction",
     [](OurDaskr& d, double&) {
         d.info[7] = 1;
         d.rwork[2] = -0.01;
     },
     "\n\nThe value of tout=1 is less than t=0\n\n"},
    {"zero initial step", [](OurDaskr& d, double&) { d.info[7] = 1; }, "\n\nThe value of info[7]=1 and ho=0\n\n"},
    {"tstop behind t",
     [](OurDaskr& d, double&) {
         d.info[3] = 1;
         d.rwork[0] = -1.0;
     },
     "\n\nThe value of info[3]=1 and tstop=-1 is less than t=0\n\n"},
    {"tstop behind tout",
     [](OurDaskr& d, double&) {
         d.info[3] = 1;
         d.rwork[0] = 0.5;
     },
     ""},
};

TEST_F(Daskr, EachInputCheckPrintsItsTextAndRefusesTheCall) {
    const DaeModel m = HeatModel(20);
    Make(m);
    for (const InputCase& c : kInputCases) {
        OurDaskr d(s, m.n, 1e-6, 1e-6);
        d.info[16] = 0;
        // Room for every option's settings and areas; the lengths are the least the
        // options of the case ask for unless the case shortens them.
        d.iwork.assign(40 + 3 * m.n, 0);
        d.rwork.assign(60 + 40 * m.n + m.n * m.n, 0.0);
        d.Start(m, 0.0);
        double tout = 1.0;
        c.change(d, tout);
        std::vector<int> info = d.info;
        info[0] = 0;
        int lrw = 0, liw = 0;
        DaskrLengths(m.n, info, d.iwork, std::max(d.nrt, 0), lrw, liw);
        d.lrw = std::string(c.name) == "real storage" ? lrw - 1 : lrw;
        d.liw = std::string(c.name) == "integer storage" ? liw - 1 : liw;
        d.jroot.assign(2, 0);
        CaptureOutput();
        ddaskr(s, &d.n, &d.t, d.y.data(), d.yp.data(), &tout, d.info.data(), d.rtol.data(), d.atol.data(), &d.idid,
               d.rwork.data(), &d.lrw, d.iwork.data(), &d.liw, d.rpar.data(), d.ipar.data(), nullptr, nullptr,
               nullptr, &d.nrt, nullptr, nullptr, nullptr, nullptr, &d.tBefore, d.yBefore.data(), d.ypBefore.data());
        EXPECT_EQ(d.idid, -33) << c.name;
        EXPECT_EQ(d.info[0], -1) << c.name;
        EXPECT_EQ(Captured().err, c.text) << c.name;
    }
}

// A refused call leaves INFO(1) = -1 and IDID = -33; calling again without mending that is
// an apparent infinite loop, and the run is stopped.
TEST_F(Daskr, TwoIllegalCallsInARowStopTheRun) {
    const DaeModel m = HeatModel(10);
    Make(m);
    OurDaskr d(s, m.n, 1e-6, 1e-6);
    d.Size();
    d.Start(m, 0.0);
    CaptureOutput();
    ASSERT_EQ(d.Call(0.0), -33);
    EXPECT_EQ(VexGuard(s, [&] { d.Call(0.0); }), kGuardStopped);
    EXPECT_EQ(Captured().err,
              "\n\nThe values of tout and t are equal (0)\n\n"
              "\n\nRepeated illegal input values.\n\n\nApparent infinite loop. Run has been stopped..\n");
}

// A continuation call with TOUT = T returns 3 without stepping or evaluating.
TEST_F(Daskr, AContinuationAtItsOwnTimeReturnsAtOnce) {
    const DaeModel m = HeatModel(10);
    Make(m);
    OurDaskr d(s, m.n, 1e-6, 1e-6);
    d.Size();
    d.Start(m, 0.0);
    ASSERT_EQ(d.Call(0.1), 3);
    const Reals y = d.y;
    const int nst = d.nst();
    const long calls = DaeResidualCalls();
    CaptureOutput();
    ASSERT_EQ(d.Call(0.1), 3);
    EXPECT_EQ(d.t, 0.1);
    EXPECT_EQ(d.y, y);
    EXPECT_EQ(d.nst(), nst);
    EXPECT_EQ(DaeResidualCalls(), calls);
    EXPECT_EQ(Captured().err, "");
}

// 500 steps a call: the 501st is refused with -1 (the error header alone), and going on
// without mending stops the run.
TEST_F(Daskr, TheFiveHundredFirstStepOfACallEndsIt) {
    const DaeModel m = HeatModel(10);
    Make(m);
    OurDaskr d(s, m.n, 1e-6, 1e-6);
    d.info[6] = 1;
    d.rwork.assign(2, 0.0);
    d.rwork[1] = 1e-4;  // hmax: 0.1 needs a thousand steps
    d.Size();
    d.Start(m, 0.0);
    CaptureOutput();
    ASSERT_EQ(d.Call(0.1), -1);
    EXPECT_EQ(d.nst(), 500);
    EXPECT_EQ(d.info[0], -1);
    EXPECT_EQ(d.t, d.rwork[3]);
    EXPECT_EQ(Captured().err, "\n\nError detected in DASKR\n\n");
    CaptureOutput();
    EXPECT_EQ(VexGuard(s, [&] { d.Call(0.1); }), kGuardStopped);
    EXPECT_EQ(Captured().err,
              "\n\nError detected in DASKR\n\nThe last step terminated with idid = -1\n\nRun terminating.\n\n");
}

// ---- corrector --------------------------------------------------------------------------

// The iteration matrix dG/dy + cj dG/dy' of the linear heat DAE, from per-unknown columns
// by default: its factors solve with the matrix written out, and the columns came from
// per-unknown evaluations (one residual count each).
TEST_F(Daskr, PerUnknownColumnsGiveTheIterationMatrix) {
    const int n = 12;
    const DaeModel m = HeatModel(n);
    Make(m);
    Reals y(n), yp(n), delta(n), e(n), wt(n, 1e5), wm(n * n);
    std::vector<int> iwm(40 + n, 0);
    iwm[3] = 2;
    iwm[29] = 41;
    std::vector<int> ipar(30, 0);
    m.start(0.0, y.data(), yp.data());
    double x = 0.0, cj = 50.0, h = 0.02, uround = d1mach();
    int neq = n, ier = -1, ires = -1;
    DaeResidual(m, x, y.data(), yp.data(), delta.data());
    const long unknownCalls = DaeUnknownResidualCalls();
    dmatd(s, &neq, &x, y.data(), yp.data(), delta.data(), &cj, &h, &ier, wt.data(), e.data(), wm.data(), iwm.data(),
          &ires, &uround, nullptr, nullptr, ipar.data());
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(iwm[11], n);
    EXPECT_EQ(DaeUnknownResidualCalls() - unknownCalls, n);
    EXPECT_EQ(ipar[20], n);  // the last column's number
    // The matrix written out: interior rows the difference stencil minus cj on the diagonal,
    // boundary rows -1.
    const double c = 1.0 / ((1.0 / (n - 1)) * (1.0 / (n - 1)));
    auto J = [&](int i, int j) {
        auto grid = [&](int u) { return u == n - 2 ? 0 : u == n - 1 ? n - 1 : u + 1; };
        if (i >= n - 2) return i == j ? -1.0 : 0.0;
        const int gi = grid(i), gj = grid(j);
        if (gi == gj) return -2.0 * c - cj;
        return std::abs(gi - gj) == 1 ? c : 0.0;
    };
    Reals b(n), x0(n);
    for (int i = 0; i < n; ++i) x0[i] = 1.0 + 0.1 * i;
    for (int i = 0; i < n; ++i) {
        b[i] = 0.0;
        for (int j = 0; j < n; ++j) b[i] += J(i, j) * x0[j];
    }
    dslvd(&neq, b.data(), wm.data(), iwm.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x0[i], 1e-9) << i;
}

// A correction that is not a number is a convergence failure: the step is retried with a
// quarter of its size, and the solution stays finite.
double g_poisonAbove = 1e300;
void Poisonable(GlobalSystem*, double t, double* y, double* yp, double* r, int*) {
    r[0] = -y[0] - yp[0];
    r[1] = y[0] - y[1] - yp[1];
    r[2] = y[2] - y[0] - y[1];
    r[3] = -0.5 * y[3] - yp[3];
    if (t > g_poisonAbove) r[1] = std::numeric_limits<double>::quiet_NaN();
}

TEST_F(Daskr, ANotANumberCorrectionRetriesWithAQuarterStep) {
    MakeCurrent(3, 1, 4, 0);
    SetRunType(kRunDynamic);
    s->residual = Poisonable;
    s->residualForUnknown = nullptr;
    OurDaskr d(s, 4, 1e-6, 1e-6);
    d.info[2] = 1;
    d.Size();
    d.y = {1.0, 0.0, 1.0, 1.0};
    d.yp = {-1.0, 1.0, 0.0, -0.5};
    for (int k = 0; k < 20; ++k) ASSERT_EQ(d.Call(10.0), 1);
    const double tn = d.rwork[3], h = d.rwork[2];
    g_poisonAbove = tn + 0.5 * h;
    ASSERT_EQ(d.Call(10.0), 1);
    EXPECT_EQ(d.ncfn(), 1);
    EXPECT_EQ(d.rwork[6], 0.25 * h);  // the step taken
    EXPECT_EQ(d.t, tn + 0.25 * h);
    for (double v : d.y) EXPECT_TRUE(std::isfinite(v));
    EXPECT_NEAR(d.y[0], std::exp(-d.t), 1e-5);
}

// Columns of a problem of three unknowns or fewer come from full evaluations, and so do
// those of every later problem of the process, even a larger one.
TEST_F(Daskr, ASmallProblemKeepsFullEvaluationsForLaterOnes) {
    for (int size : {3, 5, 40}) {
        const DaeModel m = size == 3 ? OscillatorModel() : HeatModel(size);
        Make(m);
        OurDaskr d(s, m.n, 1e-6, 1e-6);
        d.Size();
        d.Start(m, 0.0);
        ASSERT_EQ(d.Call(0.5), 3) << m.n;
        EXPECT_GT(d.nje(), 0);
        EXPECT_EQ(DaeUnknownResidualCalls(), 0) << m.n;
        TearDown();
    }
}

TEST_F(Daskr, ALargerProblemWithoutASmallOneUsesPerUnknownColumns) {
    const DaeModel m = HeatModel(5);
    Make(m);
    OurDaskr d(s, m.n, 1e-6, 1e-6);
    d.Size();
    d.Start(m, 0.0);
    ASSERT_EQ(d.Call(0.5), 3);
    EXPECT_EQ(DaeUnknownResidualCalls(), static_cast<long>(d.nje()) * m.n);
}

// ---- discontinuities --------------------------------------------------------------------

// Steps of exactly 0.1 from 0.05 (x' = 1 gives vanishing error estimates, hmax caps the
// doubling): the step from 0.65 to 0.75 holds the switch at 0.7. The first step of the
// process is not checked.
void FixedSteps(OurDaskr& d) {
    d.rwork.assign(3, 0.0);
    d.info[6] = 1;
    d.info[7] = 1;
    d.rwork[1] = 0.1;
    d.rwork[2] = 0.1;
    d.Size();
    d.t = 0.05;
    d.y[0] = 0.05;
    d.yp[0] = 1.0;
    for (int i = 1; i < d.n; ++i) {
        d.y[i] = i == 1 ? 0.1 : -0.05;
        d.yp[i] = i == 1 ? 2.0 : -1.0;
    }
}

TEST_F(Daskr, ADiscontinuityBeyondToutIsReportedByTheNextCall) {
    MakeSwitch(1, kSwitchHard);
    OurDaskr d(s, 1, 1e-6, 1e-6);
    FixedSteps(d);
    ASSERT_EQ(d.Call(0.68), 3);
    EXPECT_EQ(d.t, 0.68);
    EXPECT_NEAR(d.y[0], 0.68, 1e-12);
    const int nst = d.nst();
    const long calls = DaeResidualCalls();
    ASSERT_EQ(d.Call(0.9), 4);
    EXPECT_EQ(d.nst(), nst);
    EXPECT_EQ(DaeResidualCalls(), calls);
    EXPECT_NEAR(d.tBefore, 0.7, 1e-12);
    EXPECT_GT(d.t, d.tBefore);
    EXPECT_LE(d.t - d.tBefore, 4e-16);
    EXPECT_NEAR(d.yBefore[0], d.tBefore, 1e-12);
    EXPECT_LT(d.yBefore[0], 0.7);
    EXPECT_GE(d.y[0], 0.7);
}

// A hard switch is bisected down to neighbouring doubles; a soft one (result 4) is taken at
// the end of the step, the state before it the state at TN.
TEST_F(Daskr, HardSwitchesAreBisectedAndSoftOnesTakenAtTheStepEnd) {
    for (DaeSwitchKind kind : {kSwitchHard, kSwitchSoft}) {
        MakeSwitch(3, kind);
        OurDaskr d(s, 3, 1e-6, 1e-6);
        FixedSteps(d);
        ASSERT_EQ(d.Call(0.9), 4);
        if (kind == kSwitchHard) {
            EXPECT_NEAR(d.t, 0.7, 1e-14);
            EXPECT_GT(d.t, d.tBefore);
        } else {
            EXPECT_NEAR(d.t, 0.75, 1e-12);
            EXPECT_EQ(d.t, d.tBefore);
            EXPECT_EQ(d.y, d.yBefore);
            EXPECT_EQ(d.yp, d.ypBefore);
        }
        EXPECT_NEAR(d.y[1], 2.0 * d.y[0], 1e-12);
        EXPECT_NEAR(d.y[2], -d.y[0], 1e-12);
        TearDown();
    }
}

TEST_F(Daskr, ATimeEventIsLocatedAtItsTime) {
    MakeSwitch(1, kSwitchTimeEvent);
    OurDaskr d(s, 1, 1e-6, 1e-6);
    FixedSteps(d);
    d.t = 1.05;
    d.y[0] = 0.35;
    ASSERT_EQ(d.Call(2.0), 4);
    EXPECT_EQ(d.tBefore, 1.2345);
    EXPECT_EQ(d.t, std::nextafter(1.2345, 2.0));
}

// A model with a time event at te and, from td on, a discontinuity of its own or a check
// result that carries no bracket (5, 7 or 8).
double g_te = 1e300, g_td = 1e300;
int g_resultAfter = 3;
void EventModel(GlobalSystem* system, double t, double*, double* yp, double* r, int* flag) {
    SetEvaluationTime(t);
    int* flagCell = nullptr;
    int* statusCell = nullptr;
    GetDiscontinuityCells(&flagCell, &statusCell);
    int entry = *flag, current = *flag, logged = 0;
    *flagCell = current;
    *statusCell = current;
    if (entry == 2 && t >= g_te) SetTimeDiscon(&g_te);
    if (entry == 2 && t > g_td && g_resultAfter == 3) {
        int changed = 1;
        ReportDiscontinuity(&changed);
    }
    if (current <= 2) current = *statusCell;
    CheckSubmodelDiscFlag(system, flag, &current, &entry, "EVENT01", 1, &logged);
    if (entry == 2 && t > g_td && g_resultAfter != 3) *flag = g_resultAfter;
    r[0] = 1.0 - yp[0];
}

TEST_F(Daskr, ATimeEventWhoseLeftNeighbourIsDiscontinuousIsBisected) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = EventModel;
    s->residualForUnknown = nullptr;
    g_te = 0.72;
    g_td = 0.68;
    OurDaskr d(s, 1, 1e-6, 1e-6);
    FixedSteps(d);
    ASSERT_EQ(d.Call(2.0), 4);
    // The step from 0.65 to 0.75 holds both; the discontinuity before the event is found.
    EXPECT_NEAR(d.t, 0.68, 1e-14);
    EXPECT_LT(d.tBefore, d.t);
}

// Check results without a bracket of their own are searched for over the step as a
// discontinuity is, also when the model gives one just below a time event.
TEST_F(Daskr, ResultsWithoutABracketAreBisected) {
    for (int result : {5, 7, 8}) {
        for (bool event : {false, true}) {
            MakeCurrent(1, 1, 1, 0);
            SetRunType(kRunDynamic);
            s->residual = EventModel;
            s->residualForUnknown = nullptr;
            g_resultAfter = result;
            g_td = 0.68;
            g_te = event ? 0.72 : 1e300;
            OurDaskr d(s, 1, 1e-6, 1e-6);
            FixedSteps(d);
            ASSERT_EQ(d.Call(2.0), 4) << result;
            EXPECT_NEAR(d.t, 0.68, 1e-14) << result << " " << event;
            EXPECT_LT(d.tBefore, d.t) << result;
            TearDown();
        }
    }
    g_resultAfter = 3;
}

// Every check finds a discontinuity: each restart takes one unchecked step and one that is
// found again; the second consecutive restart forces the state copy, the twentieth stops
// the run.
void AlwaysDiscontinuous(GlobalSystem*, double, double*, double* yp, double* r, int* flag) {
    r[0] = 1.0 - yp[0];
    if (*flag == 2) *flag = 3;
}

TEST_F(Daskr, TwentyRestartsOneStepApartStopTheRun) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = AlwaysDiscontinuous;
    OurDaskr d(s, 1, 1e-6, 1e-6);
    d.Size();
    d.yp[0] = 1.0;
    CaptureOutput();
    int restarts = 0;
    const int result = VexGuard(s, [&] {
        for (;;) {
            ASSERT_EQ(d.Call(1e6), 4);
            ++restarts;
            EXPECT_EQ(d.nst(), 2) << restarts;  // the first step after a restart is not checked
            EXPECT_EQ(s->forcedStateCopy, restarts >= 2 ? 1 : 0) << restarts;
            d.info[0] = 0;
        }
    });
    EXPECT_EQ(result, kGuardStopped);
    EXPECT_EQ(restarts, 19);
    EXPECT_EQ(Captured().err.rfind("\n\nThere have been 20 consecutive restarts.\n", 0), 0u);
}

// INFO(3) = 1 with TSTOP: a step that ends within roundoff of TSTOP returns 2 there.
TEST_F(Daskr, IntermediateOutputStopsExactlyAtTstop) {
    MakeSwitch(1, kSwitchHard);
    OurDaskr d(s, 1, 1e-6, 1e-6);
    FixedSteps(d);
    d.info[2] = 1;
    d.info[3] = 1;
    d.rwork[0] = 0.5;
    int idid = 0;
    while ((idid = d.Call(0.5)) == 1) ASSERT_LT(d.t, 0.5);
    EXPECT_EQ(idid, 2);
    EXPECT_EQ(d.t, 0.5);
    EXPECT_NEAR(d.y[0], 0.5, 1e-12);
}

// A step landing on TSTOP past an earlier TOUT returns TOUT first (the output would be lost
// otherwise, TOUT being behind T after a return at TSTOP); the next call reaches TSTOP
// without stepping.
TEST_F(Daskr, AStepOntoTstopReturnsThePassedToutFirst) {
    MakeSwitch(1, kSwitchHard);
    OurDaskr d(s, 1, 1e-6, 1e-6);
    FixedSteps(d);
    d.info[3] = 1;
    d.rwork[0] = 0.5;
    ASSERT_EQ(d.Call(0.48), 3);  // steps 0.15 .. 0.45, then one cut to 0.5
    EXPECT_EQ(d.t, 0.48);
    EXPECT_EQ(d.rwork[3], 0.5);
    EXPECT_NEAR(d.y[0], 0.48, 1e-12);
    const int nst = d.nst();
    ASSERT_EQ(d.Call(0.5), 3);
    EXPECT_EQ(d.t, 0.5);
    EXPECT_EQ(d.nst(), nst);
    EXPECT_NEAR(d.y[0], 0.5, 1e-12);
}

// ---- Krylov -----------------------------------------------------------------------------

// A poor preconditioner (the diagonal of a stale Jacobian) with one Krylov vector: warnings
// from the tenth step of a call on, at most ten per call.
TEST_F(Daskr, KrylovWarningsComeLateAndAtMostTenPerCall) {
    const DaeModel m = Heat2DModel(10);
    Make(m);
    OurDaskr d(s, m.n, 1e-5, 1e-5);
    UseIncompleteLu(d, 10, 0, 10.0);
    d.info[12] = 1;
    d.iwork[23] = d.iwork[24] = 1;
    d.iwork[25] = 5;
    d.rwork.assign(10, 0.0);
    d.rwork[9] = 1e-5;  // a linear test far tighter than the preconditioner serves
    d.Size();
    d.Start(m, 0.0);
    // One step a call: never ten steps in a call.
    d.info[2] = 1;
    CaptureOutput();
    for (int k = 0; k < 12; ++k) ASSERT_EQ(d.Call(1.0), 1);
    EXPECT_EQ(Captured().err, "");
    d.info[2] = 0;
    for (double tout : {0.05, 1.0}) {
        CaptureOutput();
        const int nst = d.nst();
        ASSERT_EQ(d.Call(tout), 3);
        const std::string& err = Captured().err;
        std::set<std::string> at;
        for (std::size_t p = err.find("At t="); p != std::string::npos; p = err.find("At t=", p + 1))
            at.insert(err.substr(p, err.find('\n', p) - p));
        // Far more than ten steps would warn; ten do.
        EXPECT_EQ(at.size(), 10u) << tout;
        EXPECT_EQ(Count(err, "\n\nWarning in DASKR\n\npoor iterative algorithm performance At t="),
                  Count(err, "Average number of line iteration = ") +
                      Count(err, "Nonlinear convergence failure rate = ") +
                      Count(err, "Linear convergence failure rate = "))
            << tout;
        EXPECT_GT(d.nst() - nst, 20) << tout;
    }
}

// Without set-ups (INFO(15) = 0) the incomplete LU is factorised once and never again; with
// them it follows the steps.
TEST_F(Daskr, WithoutSetUpsThePreconditionerIsNeverRecomputed) {
    const DaeModel m = Heat2DModel(8);
    for (int jflg : {0, 1}) {
        Make(m);
        OurDaskr d(s, m.n, 1e-5, 1e-5);
        UseIncompleteLu(d, 8);
        d.info[14] = jflg;
        d.Size();
        d.Start(m, 0.0);
        ASSERT_EQ(d.Call(0.1), 3) << jflg;
        if (jflg == 0)
            EXPECT_EQ(d.nje(), 1);
        else
            EXPECT_GT(d.nje(), 1);
        EXPECT_NEAR(d.y[3 * 8 + 3], 16.0 * (3.0 / 7) * (4.0 / 7) * (3.0 / 7) * (4.0 / 7) * std::exp(-2 * 9.8696 * 0.1),
                    2e-2);
        TearDown();
    }
}

// ---- initial conditions -----------------------------------------------------------------

// INFO(14) = 1 returns 4 after the consistent values, before any step.
TEST_F(Daskr, InitialConditionsAloneReturnFour) {
    const DaeModel m = HeatModel(10);
    Make(m);
    OurDaskr d(s, m.n, 1e-6, 1e-6);
    d.info[10] = 1;
    d.info[13] = 1;
    d.MarkAlgebraic(m);
    d.Size();
    d.Start(m, 0.0);
    d.y[m.n - 2] = 1.0;
    std::fill(d.yp.begin(), d.yp.end(), 0.0);
    ASSERT_EQ(d.Call(0.1), 4);
    EXPECT_EQ(d.t, 0.0);
    EXPECT_EQ(d.nst(), 0);
    EXPECT_EQ(d.info[0], 0);
    EXPECT_EQ(d.rwork[6], d.rwork[2]);  // HOLD = H0
    EXPECT_NEAR(d.y[m.n - 2], 0.0, 1e-9);  // the left boundary value at t = 0
    Reals r(m.n);
    DaeResidual(m, 0.0, d.y.data(), d.yp.data(), r.data());
    for (int i = 0; i < m.n; ++i) EXPECT_NEAR(r[i], 0.0, 1e-3) << i;
}

// The line-search trace: the leaving lines only at level 1, the whole search at level 2.
TEST_F(Daskr, TheLineSearchTracePrintsByLevel) {
    const DaeModel m = HeatModel(10);
    for (int level : {0, 1, 2}) {
        Make(m);
        OurDaskr d(s, m.n, 1e-6, 1e-6);
        d.info[10] = 1;
        d.info[13] = 1;
        d.info[17] = level;
        d.MarkAlgebraic(m);
        d.Size();
        d.Start(m, 0.0);
        d.y[m.n - 2] = 1.0;
        std::fill(d.yp.begin(), d.yp.end(), 0.0);
        CaptureOutput();
        ASSERT_EQ(d.Call(0.1), 4);
        const std::string& err = Captured().err;
        const int searches = Count(err, "\n\nLeaving Linesearch algorithm \n\nwith FNRM=");
        if (level == 0) {
            EXPECT_EQ(err, "");
            TearDown();
            continue;
        }
        EXPECT_EQ(searches, d.nni()) << level;
        EXPECT_GT(searches, 0);
        if (level == 1) {
            EXPECT_EQ(Count(err, "\n\n"), 3 * searches) << err;  // the two lines of each search only
            EXPECT_EQ(err.find("In Linesearch"), std::string::npos);
        } else {
            EXPECT_EQ(Count(err, "\n\nIn Linesearch algorithm for IC calculation\n\nPNRM= "), searches);
            EXPECT_EQ(Count(err, "Min. Lambda= "), searches);
            EXPECT_GE(Count(err, "Lambda= "), 2 * searches);
            EXPECT_GE(Count(err, "||F1||= "), searches);
        }
        TearDown();
    }
}

// Y from Y' (ICOPT 2) is never retried with a smaller step: its first failure is final.
// The values and derivatives (ICOPT 1) are retried MXNH times.
void NoDependence(GlobalSystem*, double, double* y, double* yp, double* r, int*) {
    r[0] = 1.0 - yp[0];
    r[1] = 2.0 - yp[1];
    r[2] = 0.0 * y[2];  // a row that does not depend on anything
}

TEST_F(Daskr, SingularInitialConditionsRetryOnlyForValuesAndDerivatives) {
    for (int icopt : {2, 1}) {
        MakeCurrent(2, 1, 3, 0);
        SetRunType(kRunDynamic);
        s->residual = NoDependence;
        s->residualForUnknown = nullptr;
        OurDaskr d(s, 3, 1e-6, 1e-6);
        d.info[10] = icopt;
        if (icopt == 1) {
            d.iwork.resize(43, 0);
            d.iwork[40] = d.iwork[41] = 1;
            d.iwork[42] = -1;
        }
        d.Size();
        CaptureOutput();
        ASSERT_EQ(d.Call(1.0), -12) << icopt;
        EXPECT_EQ(d.ncfn(), icopt == 2 ? 1 : 5) << icopt;
        EXPECT_EQ(Captured().err,
                  "\n\nError detected in DASKR\n\nFailed to get initial derivative vector\nand hence could not get "
                  "started.\n\n");
        TearDown();
    }
}

// ---- roots ------------------------------------------------------------------------------

std::vector<double> g_rootTimes;
void StartsAtZero(int*, double* t, double* y, double*, int*, double* r, double*, int*) {
    g_rootTimes.push_back(*t);
    r[0] = y[1];
}
void AlwaysZero(int*, double*, double*, double*, int*, double* r, double*, int*) { r[0] = 0.0; }

// A root function zero at the start is looked at a tenth of the first step further on; one
// that stays zero there makes the problem ill defined.
TEST_F(Daskr, AZeroAtTheStartMovesTheSearchOn) {
    const DaeModel m = OscillatorModel();
    Make(m);
    OurDaskr d(s, 3, 1e-8, 1e-8);
    d.nrt = 1;
    d.rt = StartsAtZero;
    d.info[2] = 1;
    d.Size();
    d.Start(m, 0.0);
    ASSERT_EQ(d.Call(10.0), 1);
    ASSERT_GE(g_rootTimes.size(), 2u);
    EXPECT_EQ(g_rootTimes[0], 0.0);
    EXPECT_EQ(g_rootTimes[1], 0.1 * d.rwork[6]);  // the first step was its initial step
    // v = -sin t is next zero at pi, rising.
    int idid = 0;
    while ((idid = d.Call(10.0)) == 1) {
    }
    ASSERT_EQ(idid, 5);
    EXPECT_NEAR(d.t, std::acos(-1.0), 1e-6);
    EXPECT_EQ(d.jroot[0], 1);

    TearDown();
    Make(m);
    OurDaskr zero(s, 3, 1e-8, 1e-8);
    zero.nrt = 1;
    zero.rt = AlwaysZero;
    zero.Size();
    zero.Start(m, 0.0);
    CaptureOutput();
    EXPECT_EQ(zero.Call(1.0), -33);
    char t0[64];
    std::snprintf(t0, sizeof t0, "%g", 0.1 * zero.rwork[2]);
    EXPECT_EQ(Captured().err, std::string("\n\nConstraint problem is ill defined!\n\n\n\nTwo zero values were found at "
                                          "very close times around t=") +
                                  t0 + "!\n\n");
}

}  // namespace
