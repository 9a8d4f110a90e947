// DASSL: step for step against the published integrator where the differences cannot act,
// accuracy against IDA elsewhere, input errors, failure codes and their messages, and the
// discontinuity check with its location and restart bookkeeping.
#include "solvers/dae/dassl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/drivers/variable_step_driver.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/dae/dae_run_support.h"
#include "solvers/linear/dense_lu.h"
#include "support/current_system.h"
#include "support/dae_models.h"
#include "support/dassl_reference.h"
#include "support/ida_reference.h"
#include "support/ode_models.h"

namespace {

using Reals = std::vector<double>;

class Dassl : public CurrentSystemTest {
protected:
    void Make(const DaeModel& m) {
        MakeCurrent(m.nd, 1, m.n, 0);
        SetRunType(kRunDynamic);
        InstallDaeModel(s, m);
    }
};

#define SKIP_WITHOUT_OCTAVE()                                               \
    do {                                                                    \
        if (!OctaveDassl().available) GTEST_SKIP() << OctaveDassl().reason; \
    } while (0)

// With tolerances of 1e-5, nothing excluded and no residual component exactly zero at a
// first corrector iteration, only rounding separates the two integrators until the
// reference rejects a step; without a rejection the counters agree.
TEST_F(Dassl, HeatStepsFollowThePublishedIntegrator) {
    SKIP_WITHOUT_OCTAVE();
    const DaeModel m = HeatModel(20);
    Make(m);
    // Columns from full evaluations, as the reference forms them: a per-unknown column
    // differs in the last bits, which moves the convergence test at 100 uround |y|.
    SetRunType(kRunDynamic | kRunFullJacobian);
    OurDassl ours(s, m.n, 1e-5, 1e-5);
    ReferenceDassl ref(m, 0.0, 1e-5, 1e-5);
    ours.Start(m, 0.0);
    ours.info[2] = 1;
    ref.info[2] = 1;
    const double tout = 1.0;
    int compared = 0;
    bool rejected = false;
    while (ref.t < tout && ours.t < tout) {
        ASSERT_GE(ref.Call(tout), 0);
        ASSERT_GE(ours.Call(tout), 0);
        if (ref.netf() > 0 || ref.ncfn() > 0) {
            rejected = true;
            break;
        }
        ASSERT_EQ(ours.kold(), ref.kold()) << "step " << ref.nst();
        ASSERT_NEAR(ours.hold(), ref.hold(), 1e-8 * std::fabs(ref.hold())) << "step " << ref.nst();
        ++compared;
    }
    std::printf("heat 20: %d steps compared; ours nst %d nre %d nje %d, reference nst %d nre %d nje %d netf %d\n",
                compared, ours.nst(), ours.nre(), ours.nje(), ref.nst(), ref.nre(), ref.nje(), ref.netf());
    ASSERT_FALSE(rejected) << "the reference rejected a step";
    EXPECT_EQ(ours.nst(), ref.nst());
    EXPECT_EQ(ours.nre(), ref.nre());
    EXPECT_EQ(ours.nje(), ref.nje());
    EXPECT_EQ(ours.t, ref.t);
    for (int i = 0; i < m.n; ++i)
        EXPECT_LE(std::fabs(ours.y[i] - ref.y[i]), 1e-3 * (1e-5 * std::fabs(ref.y[i]) + 1e-5)) << i;
    EXPECT_EQ(ours.iwork[13], 0);  // netf is never raised here
}

// Maximum error of each component over the output times, against a tight IDA solution.
Reals MaxErrors(const std::vector<Reals>& got, const std::vector<Reals>& exact) {
    Reals e(exact[0].size(), 0.0);
    for (std::size_t k = 0; k < exact.size(); ++k)
        for (std::size_t i = 0; i < e.size(); ++i) e[i] = std::max(e[i], std::fabs(got[k][i] - exact[k][i]));
    return e;
}

struct AccuracyCase {
    const char* name;
    DaeModel (*make)();
    double rtol;
    Reals atol;  // one value for all unknowns, or one per unknown
    Reals touts;
};

void CompareAccuracy(GlobalSystem* s, const AccuracyCase& c) {
    const DaeModel m = c.make();
    Reals atol = c.atol.size() == 1 ? Reals(m.n, c.atol[0]) : c.atol, tightAtol = atol;
    for (double& a : tightAtol) a *= 1e-6;
    Reals y0(m.n), yp0(m.n);
    m.start(0.0, y0.data(), yp0.data());
    const IdaResult exact = IdaSolve(m, 0.0, y0, yp0, c.touts, 1e-12, tightAtol);
    if (!exact.available) GTEST_SKIP() << exact.reason;
    ASSERT_GE(exact.flag, 0);
    InstallDaeModel(s, m);
    OurDassl ours(s, m.n, c.rtol, 0.0);
    ours.atol = atol;
    ours.Start(m, 0.0);
    std::vector<Reals> got, theirs;
    for (double tout : c.touts) {
        ASSERT_EQ(ours.Call(tout), 3) << c.name << " at " << tout;
        got.push_back(ours.y);
    }
    ReferenceDassl ref(m, 0.0, c.rtol, 0.0);
    ref.atol = atol;
    for (double tout : c.touts) {
        ASSERT_EQ(ref.Call(tout), 3) << c.name << " reference at " << tout;
        theirs.push_back(ref.y);
    }
    const Reals ourError = MaxErrors(got, exact.y), refError = MaxErrors(theirs, exact.y);
    std::printf("%s: ours nst %d nre %d nje %d; reference nst %d nre %d nje %d netf %d ncfn %d; IDA nst %ld\n", c.name,
                ours.nst(), ours.nre(), ours.nje(), ref.nst(), ref.nre(), ref.nje(), ref.netf(), ref.ncfn(), exact.nst);
    for (int i = 0; i < m.n; ++i)
        EXPECT_LE(ourError[i], 10.0 * refError[i] + atol[i])
            << c.name << " component " << i << ": ours " << ourError[i] << ", reference " << refError[i];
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

TEST_F(Dassl, RobertsonIsAsAccurateAsThePublishedIntegrator) {
    SKIP_WITHOUT_OCTAVE();
    MakeCurrent(2, 1, 3, 0);
    SetRunType(kRunDynamic);
    CompareAccuracy(s, {"Robertson", RobertsonModel, 1e-6, {1e-8, 1e-14, 1e-6}, Decades(0.4, 8)});
}

TEST_F(Dassl, ThermalChainIsAsAccurateAsThePublishedIntegrator) {
    SKIP_WITHOUT_OCTAVE();
    const DaeModel m = ThermalChainModel(41);
    MakeCurrent(m.nd, 1, m.n, 0);
    SetRunType(kRunDynamic);
    CompareAccuracy(s, {"thermal chain", [] { return ThermalChainModel(41); }, 1e-4, {1e-6}, Uniform(1.0, 10)});
}

TEST_F(Dassl, SparseHeatIsAsAccurateAsThePublishedIntegrator) {
    SKIP_WITHOUT_OCTAVE();
    MakeCurrent(78, 1, 80, 0);
    SetRunType(kRunDynamic);
    CompareAccuracy(s, {"heat 80", [] { return HeatModel(80); }, 1e-4, {1e-6}, Uniform(0.1, 5)});
}

// An explicit model on the implicit path: the system's residual is its evaluation minus
// y', through the slots the variable-step driver installs.
TEST(DasslExplicit, HiresThroughTheModelsResidualIsAsAccurateAsThePublishedIntegrator) {
    if (!OctaveDassl().available) GTEST_SKIP() << OctaveDassl().reason;
    GlobalSystem* s = MakeProblemSystem(*ode::FindProblem("hires"));
    SetRunType(kRunDynamic);
    s->residual = ResidualFromModel;
    s->residualForUnknown = ResidualFromModelForState;
    const DaeModel m = HiresModel();
    const Reals touts = {1.0, 10.0, 100.0, 321.8122, 421.8122};
    Reals y0(8), yp0(8);
    m.start(0.0, y0.data(), yp0.data());
    const IdaResult exact = IdaSolve(m, 0.0, y0, yp0, touts, 1e-12, Reals(8, 1e-16));
    if (!exact.available) {
        FreeModelSystem(s);
        GTEST_SKIP() << exact.reason;
    }
    std::vector<Reals> got, theirs;
    {
        OurDassl ours(s, 8, 1e-7, 1e-9);
        ours.Start(m, 0.0);
        for (double tout : touts) {
            ASSERT_EQ(ours.Call(tout), 3);
            got.push_back(ours.y);
        }
        ReferenceDassl ref(m, 0.0, 1e-7, 1e-9);
        for (double tout : touts) {
            ASSERT_EQ(ref.Call(tout), 3);
            theirs.push_back(ref.y);
        }
        std::printf("HIRES: ours nst %d nre %d nje %d; reference nst %d nre %d nje %d netf %d\n", ours.nst(),
                    ours.nre(), ours.nje(), ref.nst(), ref.nre(), ref.nje(), ref.netf());
    }
    EXPECT_GT(CurrentProblemModel().stateEvaluations, 0);
    const Reals ourError = MaxErrors(got, exact.y), refError = MaxErrors(theirs, exact.y);
    for (int i = 0; i < 8; ++i) EXPECT_LE(ourError[i], 10.0 * refError[i] + 1e-9) << i;
    FreeModelSystem(s);
}

// ---- input checks and failure codes ---------------------------------------------------

TEST_F(Dassl, InputErrorsAreRefusedAndAFurtherCallStopsTheRun) {
    const DaeModel m = RobertsonModel();
    Make(m);
    struct Case {
        const char* name;
        void (*spoil)(OurDassl&);
        const char* text;
    };
    const Case cases[] = {
        {"one unknown without tolerances", [](OurDassl& d) { d.rtol[1] = d.atol[1] = 0.0; },
         "Values of rtol and atol zero\n\n"},
        {"negative rtol", [](OurDassl& d) { d.rtol[2] = -1e-6; }, "Value of rtol -ve\n\n"},
        {"negative atol", [](OurDassl& d) { d.atol[0] = -1e-6; }, "Value of atol -ve\n\n"},
        {"info out of range", [](OurDassl& d) { d.info[5] = 2; }, "\n\nSome element of the info vector is 0\n\n"},
        {"maximum order", [](OurDassl& d) { d.info[8] = 1, d.iwork[2] = 6; },
         "\n\nIllegal value of maximum order 6\n\n"},
        {"real storage", [](OurDassl& d) { d.lrw -= 1; }, "\n\nNot enough real storage space\n\n"},
        {"integer storage", [](OurDassl& d) { d.liw = d.n + 19; }, "\n\nNot enough integer storage space\n\n"},
        {"hmax", [](OurDassl& d) { d.info[6] = 1, d.rwork[1] = -1.0; }, "\n\nThe value of hmax (-1) is -ve\n\n"},
        {"initial step", [](OurDassl& d) { d.info[7] = 1, d.rwork[2] = 0.0; },
         "\n\nThe value of info[7]=1 and ho=0\n\n"},
        {"tstop", [](OurDassl& d) { d.info[3] = 1, d.rwork[0] = -1.0; },
         "\n\nThe value of info[3]=1 and tstop=-1 is less than t=0\n\n"},
        {"weights", [](OurDassl& d) { d.rtol[0] = 1e-6, d.atol[0] = 0.0, d.y[0] = 0.0; },
         "\n\nSome value of the wt array is zero\n\n"},
    };
    for (const Case& c : cases) {
        OurDassl d(s, m.n, 1e-6, 1e-10);
        d.Start(m, 0.0);
        c.spoil(d);
        CaptureOutput();
        EXPECT_EQ(d.Call(1.0), -33) << c.name;
        EXPECT_EQ(d.info[0], -1) << c.name;
        EXPECT_EQ(Captured().err, c.text) << c.name;
        EXPECT_EQ(d.t, 0.0);
    }
    OurDassl d(s, m.n, 1e-6, 1e-10);
    d.Start(m, 0.0);
    d.rtol[2] = d.atol[2] = 0.0;
    d.Call(1.0);
    CaptureOutput();
    EXPECT_EQ(VexGuard(s, [&] { d.Call(2.0); }), kGuardStopped);
    EXPECT_EQ(s->exitCode, 1);
    EXPECT_EQ(Captured().err,
              "\n\nError detected in DASSL\n\nThe last step terminated with idid = -33\n\nRun terminating\n\n");
}

TEST_F(Dassl, AnOutputTimeAtTheStartReturnsWithoutStepping) {
    const DaeModel m = RobertsonModel();
    Make(m);
    OurDassl d(s, m.n, 1e-6, 1e-6);
    d.Start(m, 1.0);
    d.iwork[10] = 77;  // the counters are not reset by such a call
    EXPECT_EQ(d.Call(1.0), 3);
    EXPECT_EQ(d.iwork[10], 77);
    EXPECT_EQ(d.info[0], 0);
    EXPECT_EQ(DaeResidualCalls(), 0);
    EXPECT_EQ(d.Call(1.0 + 2e-16), 3);  // closer than hmin = 4 uround max(|t|, |tout|)
    EXPECT_EQ(d.t, 1.0);
    EXPECT_EQ(DaeResidualCalls(), 0);
    EXPECT_EQ(d.Call(1.001), 3);
    EXPECT_EQ(d.t, 1.001);
    EXPECT_EQ(d.info[0], 1);
    EXPECT_EQ(d.Call(1.001), 3);  // a continuation at tout
    CaptureOutput();
    EXPECT_EQ(d.Call(1.0001), -33);
    EXPECT_EQ(Captured().err, "\n\nThe value of tout=1.0001 is less than t=1.001\n\n");
}

// F = 1 - y' until the test breaks the model; from then on the residual is not a number
// and every step fails with a current, nonsingular matrix.
bool g_broken = false;
void BreakableRamp(GlobalSystem*, double, double* y, double* yp, double* r, int*) {
    r[0] = g_broken ? std::nan("") + y[0] : 1.0 - yp[0];
}

TEST_F(Dassl, RepeatedCorrectorFailuresEndWithAStepTooSmall) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = BreakableRamp;
    OurDassl d(s, 1, 1e-6, 1e-6);
    d.info[2] = 1;  // one step per call
    for (int k = 0; k < 5; ++k) ASSERT_EQ(d.Call(2.0), 1);
    g_broken = true;
    // The first failed step: h divided by 10, the call returns at the unchanged tn.
    const double lastT = d.t, h = d.rwork[2];
    const int nst = d.nst(), ncfn = d.iwork[14];
    EXPECT_EQ(d.Call(2.0), 1);
    EXPECT_EQ(d.t, lastT);
    EXPECT_EQ(d.nst(), nst);
    EXPECT_EQ(d.rwork[2], h / 10.0);
    EXPECT_EQ(d.iwork[14], ncfn + 1);
    CaptureOutput();
    int calls = 0, idid = 0;
    while ((idid = d.Call(2.0)) == 1) ++calls;
    EXPECT_EQ(idid, -11);
    EXPECT_GT(calls, 5);
    EXPECT_EQ(d.t, lastT);
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "\n\nError detected in DASSL\n\nAt t=%g and step size h=%g the step is\n unacceptably small.\n\n",
                  lastT, d.rwork[2]);
    EXPECT_EQ(Captured().err, expected);
    EXPECT_EQ(d.info[0], -1);
}

// 1 - y' until t = 0.5, then a constant residual: its matrix is singular.
void ConstantAfter(GlobalSystem*, double t, double*, double* yp, double* r, int*) {
    r[0] = t < 0.5 ? 1.0 - yp[0] : 1.0;
}

TEST_F(Dassl, ARepeatedlySingularMatrixEndsTheCall) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = ConstantAfter;
    OurDassl d(s, 1, 1e-6, 1e-6);
    CaptureOutput();
    EXPECT_EQ(d.Call(2.0), -8);
    EXPECT_LT(d.t, 0.5 + 1e-9);
    char expected[600];
    std::snprintf(expected, sizeof expected,
                  "\n\nError detected in DASSL\n\nAt t=%g and step size h=%g the Jacobian matrix is repeatedly "
                  "singular\nThis means the equations being solved are badly conditioned.\nA system of differential "
                  "algebraic equations is being solved\nand such systems do not always have a solution.\nCheck the "
                  "parameters of the submodels.\nIf you have just added a new submodel, check the code.\n\n",
                  d.t, d.rwork[2]);
    EXPECT_EQ(Captured().err, expected);
    CaptureOutput();
    EXPECT_EQ(VexGuard(s, [&] { d.Call(3.0); }), kGuardStopped);
    EXPECT_NE(Captured().err.find("The last step terminated with idid = -8\n"), std::string::npos);
}

// A time derivative of 1 in every component: the error estimates vanish and the step grows
// to hmax, each step of order one.
void Ramp(GlobalSystem*, double, double*, double* yp, double* r, int*) { r[0] = 1.0 - yp[0]; }

TEST_F(Dassl, StatisticsAndPerformanceRowsFollowTheAcceptedSteps) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = Ramp;
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    s->performanceLog = log;
    OurDassl d(s, 1, 1e-6, 1e-6);
    d.info[6] = 1;  // hmax
    d.info[8] = 1;  // maximum order 1
    d.iwork[2] = 1;
    d.rwork[1] = 1e-3;
    EXPECT_EQ(d.Call(2.5), 3);
    EXPECT_NEAR(d.y[0], 2.5, 1e-9);
    EXPECT_EQ(d.steps[0], d.nst());
    EXPECT_GT(d.nst(), 2001);
    EXPECT_LT(d.nst(), 3001);
    EXPECT_EQ(d.steps[1] + d.steps[2] + d.steps[3] + d.steps[4], 0);
    EXPECT_EQ(d.largest, 1e-3);
    EXPECT_GT(d.smallest, 0.0);
    EXPECT_LE(d.smallest, 1e-3);
    std::rewind(log);
    int rows = 0;
    for (int c, previous = '\n'; (c = std::fgetc(log)) != EOF; previous = c)
        if (previous == '\n' && c == 'S') ++rows;
    EXPECT_EQ(rows, 3);  // at totals 1, 1001 and 2001
    std::fclose(log);
    s->performanceLog = nullptr;
}

// y' = 1 from y(1) = 1 towards t = 0, with a NaN residual at the first evaluation below
// t = 0.5: one corrector failure on the way.
bool g_nanDone = false;
void RampWithOneNan(GlobalSystem*, double t, double*, double* yp, double* r, int*) {
    r[0] = 1.0 - yp[0];
    if (!g_nanDone && t < 0.5) {
        g_nanDone = true;
        r[0] = std::nan("");
    }
}

// A first call may integrate towards an earlier tout, with h < 0 throughout: a corrector
// failure divides h by 10 and the integration goes on; only a step divided down to zero
// would end it.
TEST_F(Dassl, ABackwardIntegrationSurvivesACorrectorFailure) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = RampWithOneNan;
    g_nanDone = false;
    OurDassl d(s, 1, 1e-6, 1e-6);
    d.t = 1.0;
    d.y[0] = 1.0;
    d.yp[0] = 1.0;
    EXPECT_EQ(d.Call(0.0), 3);
    EXPECT_TRUE(g_nanDone);
    EXPECT_EQ(d.iwork[14], 1);  // one corrector failure
    EXPECT_EQ(d.t, 0.0);
    EXPECT_NEAR(d.y[0], 0.0, 1e-9);
    EXPECT_LT(d.rwork[2], 0.0);
    EXPECT_EQ(Captured().err, "");
}

// y = max(0, 1 - t), an algebraic unknown with a purely relative tolerance: from t = 1 on
// the corrector lands on exactly 0 and the next weight is 0.
void ReachesZero(GlobalSystem*, double t, double* y, double*, double* r, int*) { r[0] = y[0] - std::max(0.0, 1.0 - t); }

// The failure codes that come from the tolerances, with their exact messages.
TEST_F(Dassl, ToleranceFailuresEndTheCallWithTheirMessages) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    {
        // Weights far below what the arithmetic resolves: rtol and atol come back scaled up.
        s->residual = Ramp;
        OurDassl d(s, 1, 1e-20, 1e-300);
        d.y[0] = 1.0;
        d.yp[0] = 1.0;
        CaptureOutput();
        EXPECT_EQ(d.Call(1.0), -2);
        EXPECT_EQ(Captured().err,
                  "\n\nError detected in DASSL\n\nToo much accuracy requested for precision of machine.\n\n"
                  "Try again with a increased tolerance.\n\n");
        const double r = 100.0 * dmacheps() * 1.0 / (1e-20 + 1e-300);
        EXPECT_NEAR(d.rtol[0], r * 1e-20, 1e-12 * r * 1e-20);
        EXPECT_NEAR(d.atol[0], r * 1e-300, 1e-12 * r * 1e-300);
        EXPECT_EQ(d.info[0], -1);
        EXPECT_EQ(d.t, 0.0);
    }
    {
        s->residual = ReachesZero;
        OurDassl d(s, 1, 1e-6, 0.0);
        d.y[0] = 1.0;
        d.yp[0] = -1.0;
        CaptureOutput();
        EXPECT_EQ(d.Call(3.0), -3);
        EXPECT_GE(d.t, 1.0);
        EXPECT_EQ(d.y[0], 0.0);
        char expected[200];
        std::snprintf(expected, sizeof expected,
                      "\n\nError detected in DASSL\n\nAt t=%g an invalid number has been generated.\n"
                      "This is usually the result of an invalid operation like a division by zero.\n\n",
                      d.t);
        EXPECT_EQ(Captured().err, expected);
        EXPECT_EQ(d.info[0], -1);
    }
}

// u_i' = u_{i-1} - 2 u_i + u_{i+1} + sin(u_i): a tridiagonal problem for banded matrices.
constexpr int kChainN = 12;
void TridiagonalChain(GlobalSystem*, double, double* y, double* yp, double* r, int*) {
    for (int i = 0; i < kChainN; ++i) {
        const double left = i > 0 ? y[i - 1] : 0.0, right = i < kChainN - 1 ? y[i + 1] : 0.0;
        r[i] = left - 2.0 * y[i] + right + std::sin(y[i]) - yp[i];
    }
}

// The banded factors live in the caller's work array. A continuation call whose arrays were
// copied elsewhere (the old ones freed) solves with the band of its own array, and goes on
// exactly as a run that kept its arrays.
TEST_F(Dassl, ABandedContinuationReadsTheBandOfItsOwnWorkArray) {
    const int n = kChainN, ml = 1, mu = 1;
    MakeCurrent(n, 1, n, 0);
    SetRunType(kRunDynamic);
    s->residual = TridiagonalChain;
    const int bandWords = (2 * ml + mu + 1) * n + 2 * (n / (ml + mu + 1)) + 2;
    auto run = [&](bool move, Reals& y, int& nst, int& nje) {
        OurDassl d(s, n, 1e-6, 1e-8, 0, bandWords);
        d.info[5] = 1;
        d.iwork[0] = ml;
        d.iwork[1] = mu;
        for (int i = 0; i < n; ++i) d.y[i] = std::sin(0.3 * (i + 1));
        int flag = 1;
        Reals r(n);
        Reals zero(n, 0.0);
        TridiagonalChain(s, 0.0, d.y.data(), zero.data(), r.data(), &flag);
        d.yp = r;  // F = f - y' with y' = 0 gives f
        ASSERT_EQ(d.Call(0.5), 3);
        const int jacobians = d.nje();
        if (move) {
            std::vector<double> fresh(d.rwork);
            d.rwork.swap(fresh);
            fresh.clear();
            fresh.shrink_to_fit();
        }
        ASSERT_EQ(d.Call(1.0), 3);
        EXPECT_GT(d.nst(), 0);
        nje = d.nje() - jacobians;
        y = d.y;
        nst = d.nst();
    };
    Reals kept, moved;
    int keptSteps = 0, movedSteps = 0, keptJacobians = 0, movedJacobians = 0;
    run(false, kept, keptSteps, keptJacobians);
    run(true, moved, movedSteps, movedJacobians);
    // The second call starts with the first call's matrix.
    EXPECT_LT(keptJacobians, keptSteps);
    EXPECT_EQ(movedSteps, keptSteps);
    EXPECT_EQ(movedJacobians, keptJacobians);
    for (int i = 0; i < n; ++i) EXPECT_EQ(moved[i], kept[i]) << i;
}

// ---- the discontinuity check ----------------------------------------------------------

class DasslSwitch : public CurrentSystemTest {
protected:
    void Make(int n, DaeSwitchKind kind) {
        MakeCurrent(1, 1, n, 0);
        SetRunType(kRunDynamic);
        s->firstCall = 0;
        InstallSwitchModel(s, n, kind);
    }
};

// Steps of exactly 0.1 from 0.05 (x' = 1 gives vanishing error estimates, hmax caps the
// doubling): the step from 0.65 to 0.75 holds the switch at 0.7.
void FixedSteps(OurDassl& d) {
    d.t = 0.05;
    d.y[0] = 0.05;
    d.yp[0] = 1.0;
    d.info[6] = 1;
    d.info[7] = 1;
    d.rwork[1] = 0.1;
    d.rwork[2] = 0.1;
}

TEST_F(DasslSwitch, ADiscontinuityBeyondToutIsReportedAtTheNextCall) {
    Make(1, kSwitchHard);
    OurDassl d(s, 1, 1e-6, 1e-6);
    FixedSteps(d);
    ASSERT_EQ(d.Call(0.68), 3);
    EXPECT_EQ(d.t, 0.68);
    EXPECT_NEAR(d.y[0], 0.68, 1e-12);
    EXPECT_EQ(d.iwork[d.liw - 1], 1);  // pending
    const int nst = d.nst();
    const long calls = DaeResidualCalls();
    ASSERT_EQ(d.Call(0.9), 4);
    EXPECT_EQ(d.nst(), nst);
    EXPECT_EQ(DaeResidualCalls(), calls);  // no step, no evaluation
    EXPECT_LT(d.tBefore, 0.7 + 1e-12);
    EXPECT_GT(d.tBefore, 0.7 - 1e-12);
    EXPECT_GT(d.t, d.tBefore);
    EXPECT_LE(d.t - d.tBefore, 4e-16);
    EXPECT_NEAR(d.yBefore[0], d.tBefore, 1e-12);
    EXPECT_NEAR(d.y[0], d.t, 1e-12);
    EXPECT_LT(d.yBefore[0], 0.7);
    EXPECT_GE(d.y[0], 0.7);
}

TEST_F(DasslSwitch, ADiscontinuityBeforeToutEndsTheCallAtItsRightEnd) {
    for (DaeSwitchKind kind : {kSwitchHard, kSwitchSoft}) {
        Make(1, kind);
        OurDassl d(s, 1, 1e-6, 1e-6);
        FixedSteps(d);
        ASSERT_EQ(d.Call(0.9), 4);
        if (kind == kSwitchHard) {
            // Bisected down to neighbouring doubles around the crossing.
            EXPECT_NEAR(d.t, 0.7, 1e-14);
            EXPECT_GT(d.t, d.tBefore);
        } else {
            // A soft report is not bisected: the bracket is the step end.
            EXPECT_NEAR(d.t, 0.75, 1e-12);
            EXPECT_EQ(d.t, d.tBefore);
        }
        EXPECT_EQ(d.iwork[d.liw - 1], 0);
        TearDown();
    }
}

TEST_F(DasslSwitch, ATimeEventIsLocatedAtItsTime) {
    Make(1, kSwitchTimeEvent);
    OurDassl d(s, 1, 1e-6, 1e-6);
    // On the rising branch; the first step of the process is not checked, the second passes
    // the event.
    d.t = 1.05;
    d.y[0] = 0.35;
    d.yp[0] = 1.0;
    d.info[6] = 1;
    d.info[7] = 1;
    d.rwork[1] = 0.1;
    d.rwork[2] = 0.1;
    ASSERT_EQ(d.Call(2.0), 4);
    EXPECT_EQ(d.tBefore, 1.2345);
    EXPECT_EQ(d.t, std::nextafter(1.2345, 2.0));
}

// Every check finds a discontinuity: each restart takes one unchecked step and one that is
// found again, and the twentieth such restart stops the run.
void AlwaysDiscontinuous(GlobalSystem*, double, double*, double* yp, double* r, int* flag) {
    r[0] = 1.0 - yp[0];
    if (*flag == 2) *flag = 3;
}

TEST_F(Dassl, TwentyRestartsOneStepApartStopTheRun) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->residual = AlwaysDiscontinuous;
    OurDassl d(s, 1, 1e-6, 1e-6);
    CaptureOutput();
    int restarts = 0;
    const int result = VexGuard(s, [&] {
        for (;;) {
            ASSERT_EQ(d.Call(1e6), 4);
            ++restarts;
            EXPECT_EQ(s->forcedStateCopy, restarts >= 2 ? 1 : 0) << restarts;
            d.info[0] = 0;  // the driver restarts the problem
        }
    });
    EXPECT_EQ(result, kGuardStopped);
    EXPECT_EQ(restarts, 19);
    EXPECT_EQ(Captured().err.rfind("\n\nThere have been 20 consecutive restarts.\n", 0), 0u);
}

// A model that stamps a discontinuity at 0.3 in the check of the step that passes it but
// reports nothing, and takes it when evaluated there: the integrator serves it late.
int g_taken = 0;
void LateStamp(GlobalSystem*, double t, double*, double* yp, double* r, int* flag) {
    SetEvaluationTime(t);
    int* flagCell = nullptr;
    int* statusCell = nullptr;
    GetDiscontinuityCells(&flagCell, &statusCell);
    *flagCell = *flag;
    double stamp = 0.3;
    if (!g_taken && t >= stamp && ReportLocatedDiscontinuity(&stamp)) g_taken = 1;
    // After the model took the change its checks report what happened.
    if (*flag == 2 && g_taken == 1 && t > stamp) {
        *flag = 3;
        g_taken = 2;
    }
    r[0] = 1.0 - yp[0];
}

std::vector<double> g_outputs;
void RecordOutput(GlobalSystem*, double t, double*, double*, int*) { g_outputs.push_back(t); }

TEST_F(Dassl, ALateRegisteredDiscontinuityIsServedWithItsOutputsAndWarnedOnce) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->firstCall = 0;
    s->residual = LateStamp;
    s->stepEndOutput = RecordOutput;
    s->communicationInterval = 0.05;
    for (int run = 0; run < 2; ++run) {
        g_taken = 0;
        g_outputs.clear();
        OurDassl d(s, 1, 1e-6, 1e-6);
        FixedSteps(d);
        CaptureOutput();
        double tout = 0.1;
        // Interval mode to 0.8; the step from 0.25 to 0.35 passes the stamp at 0.3.
        int idid = 0;
        ddassl(s, d.pd, &d.n, &d.t, d.y.data(), d.yp.data(), &tout, d.info.data(), d.rtol.data(), d.atol.data(),
               &idid, d.rwork.data(), &d.lrw, d.iwork.data(), &d.liw, &d.smallest, &d.largest, d.steps,
               d.excluded.data(), &d.tBefore, d.yBefore.data(), d.ypBefore.data());
        tout = 0.27;
        ddassl(s, d.pd, &d.n, &d.t, d.y.data(), d.yp.data(), &tout, d.info.data(), d.rtol.data(), d.atol.data(),
               &idid, d.rwork.data(), &d.lrw, d.iwork.data(), &d.liw, &d.smallest, &d.largest, d.steps,
               d.excluded.data(), &d.tBefore, d.yBefore.data(), d.ypBefore.data());
        EXPECT_EQ(idid, 3);
        // The outputs due before the stamp were written, and the caller's output time moved on.
        ASSERT_EQ(g_outputs.size(), 1u);
        EXPECT_EQ(g_outputs[0], 0.27);
        EXPECT_NEAR(tout, 0.32, 1e-12);
        EXPECT_EQ(g_taken, 2);
        if (run == 0)
            EXPECT_EQ(Captured().err,
                      "Be careful!\nA discontinuity has been registered too late.\nNo discontinuities were registered "
                      "in the step\nbut one was registered after a sample was taken\nat time 0.3\nThis message will "
                      "only be printed once.\n");
        else
            EXPECT_EQ(Captured().err, "");
    }
}

// A model that stamps a discontinuity at 0.3 at every check from 0.3 on and changes nothing
// when evaluated there: the stamp is served once, not again and again at the same time. (It
// stops stamping after 50 located evaluations, so that a loop that would not end does.)
int g_stampPasses = 0;
void StubbornStamp(GlobalSystem*, double t, double*, double* yp, double* r, int* flag) {
    SetEvaluationTime(t);
    int* flagCell = nullptr;
    int* statusCell = nullptr;
    GetDiscontinuityCells(&flagCell, &statusCell);
    *flagCell = *flag;
    double stamp = 0.3;
    if (IsLocatingDiscontinuity() && t == stamp) ++g_stampPasses;
    if (t >= stamp && g_stampPasses < 50) ReportLocatedDiscontinuity(&stamp);
    r[0] = 1.0 - yp[0];
}

TEST_F(Dassl, AStampRegisteredAgainAtTheSameTimeIsServedOnce) {
    MakeCurrent(1, 1, 1, 0);
    SetRunType(kRunDynamic);
    s->firstCall = 0;
    s->residual = StubbornStamp;
    s->stepEndOutput = RecordOutput;
    s->communicationInterval = 0.1;
    g_stampPasses = 0;
    g_outputs.clear();
    OurDassl d(s, 1, 1e-6, 1e-6);
    FixedSteps(d);
    CaptureOutput();
    EXPECT_EQ(d.Call(0.8), 3);
    EXPECT_EQ(g_stampPasses, 1);
    EXPECT_EQ(d.t, 0.8);
    EXPECT_NEAR(d.y[0], 0.8, 1e-12);
    EXPECT_EQ(Captured().err, "");
}

// The integrator's arrays are made by its first call: failing them one after the other (the
// one that failed is made first at the next try) reports each with its tag.
TEST_F(Dassl, EachArrayOfTheFirstCallReportsItsAllocationFailure) {
    const DaeModel m = HeatModel(10);
    Make(m);
    std::vector<std::string> tags;
    for (int attempt = 0; attempt < 20; ++attempt) {
        OurDassl d(s, m.n, 1e-6, 1e-8);
        d.Start(m, 0.0);
        CaptureOutput();
        VexFailAllocationAfter(attempt == 0 ? 0 : 1);
        const int guard = VexGuard(s, [&] { d.Call(0.1); });
        VexFailAllocationAfter(-1);
        if (guard == 0) break;
        const std::string& err = Captured().err;
        const std::string head = "\n\nCould not allocate storage in ";
        ASSERT_EQ(err.rfind(head, 0), 0u) << err;
        tags.push_back(err.substr(head.size(), err.find('\n', head.size()) - head.size()));
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"ddassl", "ddassl", "ddassl", "ddassl", "ddastp", "ddastp", "ddajac"}));
}

}  // namespace
