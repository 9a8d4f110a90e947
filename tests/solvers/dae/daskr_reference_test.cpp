// DASKR against independent integrators: octave's DASPK (the published code the method
// grew from, with the same initial-condition and Krylov routines) step for step where only
// rounding can separate them, its DASSL with root finding for root times, and SUNDIALS IDA
// for accuracy, roots and consistent starts.
//
// Step for step means with the test setting that takes DASPK's finite-difference
// increment and Newton convergence test, and with full residual evaluations for the dense
// columns; otherwise the two integrators differ in these two points by design.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "runtime/run/run_flags.h"
#include "runtime/system/global_system.h"
#include "solvers/dae/daskr.h"
#include "solvers/dae/daskr_newton.h"
#include "solvers/dae/daskr_support.h"
#include "solvers/linear/ilu_preconditioner.h"
#include "support/current_system.h"
#include "support/dae_models.h"
#include "support/daspk_reference.h"
#include "support/ida_reference.h"

namespace {

using Reals = std::vector<double>;

#define SKIP_WITHOUT_OCTAVE()                                               \
    do {                                                                    \
        if (!OctaveDaspk().available) GTEST_SKIP() << OctaveDaspk().reason; \
    } while (0)

class DaskrReference : public CurrentSystemTest {
protected:
    // stepForStep: full residual evaluations and the published increment and test.
    void Make(const DaeModel& m, bool stepForStep) {
        MakeCurrent(m.nd, 1, m.n, 0);
        SetRunType(stepForStep ? kRunDynamic | kRunFullJacobian : kRunDynamic);
        DaskrUsePublishedDaspk(stepForStep ? 1 : 0);
        InstallDaeModel(s, m);
    }
};

void PrintCounters(const char* label, const OurDaskr& o, const ReferenceDaspk& r) {
    std::printf("%s: ours nst %d nre %d nje %d netf %d ncfn %d nni %d nli %d nps %d ncfl %d\n", label, o.nst(), o.nre(),
                o.nje(), o.netf(), o.ncfn(), o.nni(), o.nli(), o.nps(), o.ncfl());
    std::printf("%s: DASPK nst %d nre %d nje %d netf %d ncfn %d nni %d nli %d nps %d ncfl %d\n", label, r.nst(), r.nre(),
                r.nje(), r.netf(), r.ncfn(), r.nni(), r.nli(), r.nps(), r.ncfl());
}

void ExpectDirectCountersEqual(const char* label, const OurDaskr& o, const ReferenceDaspk& r) {
    EXPECT_EQ(o.nst(), r.nst()) << label;
    EXPECT_EQ(o.nre(), r.nre()) << label;
    EXPECT_EQ(o.nje(), r.nje()) << label;
    EXPECT_EQ(o.netf(), r.netf()) << label;
    EXPECT_EQ(o.ncfn(), r.ncfn()) << label;
    EXPECT_EQ(o.nni(), r.nni()) << label;
}

// |a - b| within 10 (rtol |b| + atol) componentwise.
void ExpectWithin(const Reals& a, const Reals& b, double rtol, const Reals& atol, const char* what) {
    for (std::size_t i = 0; i < b.size(); ++i)
        EXPECT_LE(std::fabs(a[i] - b[i]), 10.0 * (rtol * std::fabs(b[i]) + atol[i])) << what << " component " << i;
}

// The linear heat DAE, whose columns are exact up to rounding: the same steps, residuals,
// matrices, failures and iterations, dense and banded (the band drops the far couplings of
// the two boundary unknowns on both sides alike).
TEST_F(DaskrReference, HeatDirectFollowsThePublishedCodeStepForStep) {
    SKIP_WITHOUT_OCTAVE();
    struct Case {
        const char* name;
        int banded;
    };
    for (const Case& c : {Case{"dense", 0}, Case{"banded", 1}}) {
        const DaeModel m = HeatModel(20);
        Make(m, true);
        OurDaskr ours(s, m.n, 1e-5, 1e-5);
        ReferenceDaspk ref(m, 0.0, 1e-5, 1e-5);
        if (c.banded) {
            ours.info[5] = ref.info[5] = 1;
            ours.iwork[0] = ours.iwork[1] = ref.iwork[0] = ref.iwork[1] = 1;
        }
        ours.Size();
        ours.Start(m, 0.0);
        for (double tout : {0.25, 0.5, 1.0}) {
            ASSERT_EQ(ref.Call(tout), 3) << c.name;
            ASSERT_EQ(ours.Call(tout), 3) << c.name;
            for (int i = 0; i < m.n; ++i)
                EXPECT_NEAR(ours.y[i], ref.y[i], 1e-3 * (1e-5 * std::fabs(ref.y[i]) + 1e-5)) << c.name << " " << i;
        }
        PrintCounters(c.name, ours, ref);
        ExpectDirectCountersEqual(c.name, ours, ref);
        TearDown();
    }
}

// Robertson's reaction in the integrator's own setting: solutions within ten times the
// tolerances of DASPK's and of a tight IDA solution, steps within 15 % of DASPK's (the
// unscaled weight floor of the increment costs about a tenth more steps here, the Newton
// test about none); and with the test setting, DASPK's counters exactly.
TEST_F(DaskrReference, RobertsonAgreesWithThePublishedCodeAndIda) {
    SKIP_WITHOUT_OCTAVE();
    const DaeModel m = RobertsonModel();
    const double rtol = 1e-6;
    const Reals atol = {1e-8, 1e-12, 1e-8};
    const Reals touts = {0.4, 4.0, 40.0, 400.0, 4e3, 4e4};
    Reals y0(3), yp0(3), tight = atol;
    m.start(0.0, y0.data(), yp0.data());
    for (double& a : tight) a *= 1e-4;
    const IdaResult exact = IdaSolve(m, 0.0, y0, yp0, touts, 1e-10, tight);
    if (!exact.available) GTEST_SKIP() << exact.reason;
    ASSERT_GE(exact.flag, 0);
    for (bool stepForStep : {false, true}) {
        Make(m, stepForStep);
        OurDaskr ours(s, 3, rtol, 0.0);
        ours.atol = atol;
        ours.Size();
        ours.Start(m, 0.0);
        ReferenceDaspk ref(m, 0.0, rtol, 0.0);
        ref.atol = atol;
        for (std::size_t k = 0; k < touts.size(); ++k) {
            ASSERT_EQ(ours.Call(touts[k]), 3) << touts[k];
            ASSERT_EQ(ref.Call(touts[k]), 3) << touts[k];
            ExpectWithin(ours.y, ref.y, rtol, atol, "against DASPK");
            ExpectWithin(ours.y, exact.y[k], rtol, atol, "against IDA");
        }
        PrintCounters(stepForStep ? "Robertson, step for step" : "Robertson", ours, ref);
        if (stepForStep)
            ExpectDirectCountersEqual("Robertson", ours, ref);
        else
            EXPECT_LE(std::abs(ours.nst() - ref.nst()), 0.15 * ref.nst());
        TearDown();
    }
}

// Consistent starts from inconsistent values: the algebraic boundary values and the
// interior derivatives (INFO(11) = 1), or every value from the derivatives (2), stopping
// after them (INFO(14) = 1).
TEST_F(DaskrReference, InitialConditionsAgreeWithThePublishedCodeAndIda) {
    SKIP_WITHOUT_OCTAVE();
    const DaeModel m = HeatModel(20);
    for (int icopt : {1, 2}) {
        Make(m, true);
        OurDaskr ours(s, m.n, 1e-5, 1e-5);
        ReferenceDaspk ref(m, 0.0, 1e-5, 1e-5);
        ours.info[10] = ref.info[10] = icopt;
        ours.info[13] = ref.info[13] = 1;
        if (icopt == 1) {
            ours.MarkAlgebraic(m);
            ref.MarkAlgebraic(m);
        }
        ours.Size();
        ours.Start(m, 0.0);
        // Off the consistent values: wrong boundary values and derivatives, or values.
        for (std::vector<double>* y : {&ours.y, &ref.y}) {
            if (icopt == 1) {
                (*y)[m.n - 2] = 0.3;
                (*y)[m.n - 1] = -0.2;
            } else {
                for (int i = 0; i < m.n; ++i) (*y)[i] *= 0.9;
            }
        }
        if (icopt == 1)
            for (std::vector<double>* yp : {&ours.yp, &ref.yp}) std::fill(yp->begin(), yp->end(), 0.0);
        ASSERT_EQ(ref.Call(0.1), 4) << icopt;
        ASSERT_EQ(ours.Call(0.1), 4) << icopt;
        PrintCounters(icopt == 1 ? "IC 1" : "IC 2", ours, ref);
        ExpectDirectCountersEqual(icopt == 1 ? "IC 1" : "IC 2", ours, ref);
        // The same iterations: equal up to rounding, far within the initial-condition test.
        double dy = 0.0, dyp = 0.0;
        for (int i = 0; i < m.n; ++i) {
            dy = std::max(dy, std::fabs(ours.y[i] - ref.y[i]) / (1e-5 * std::fabs(ref.y[i]) + 1e-5));
            dyp = std::max(dyp, std::fabs(ours.yp[i] - ref.yp[i]) / (1e-5 * std::fabs(ref.yp[i]) + 1e-5));
        }
        std::printf("IC %d: largest weighted differences y %g, y' %g\n", icopt, dy, dyp);
        EXPECT_LE(dy, 0.0033);
        EXPECT_LE(dyp, 0.0033);
        if (icopt == 1) {
            // At tight tolerances against IDA's consistent values.
            OurDaskr tight(s, m.n, 1e-12, 1e-12);
            tight.info[10] = 1;
            tight.info[13] = 1;
            tight.MarkAlgebraic(m);
            tight.Size();
            tight.Start(m, 0.0);
            tight.y[m.n - 2] = 0.3;
            tight.y[m.n - 1] = -0.2;
            std::fill(tight.yp.begin(), tight.yp.end(), 0.0);
            Reals y = tight.y, yp = tight.yp;
            ASSERT_EQ(tight.Call(0.1), 4);
            const IdaResult ida = IdaConsistentStart(m, 0.0, y, yp, 0.1, 1e-12, Reals(m.n, 1e-14));
            if (!ida.available) GTEST_SKIP() << ida.reason;
            ASSERT_GE(ida.flag, 0);
            for (int i = 0; i < m.n; ++i) {
                EXPECT_NEAR(tight.y[i], y[i], 1e-8) << "IDA y " << i;
                EXPECT_NEAR(tight.yp[i], yp[i], 1e-8 * std::max(1.0, std::fabs(yp[i]))) << "IDA y' " << i;
            }
        }
        TearDown();
    }
}

// Nonnegativity on a decay to roundoff levels: without it the integration carries y1 below
// zero; with it the solution carried from step to step (the first column of the
// differences, from RWORK(61 + 3 NEQ)) never is, and the clipping happens as in the
// published code.
TEST_F(DaskrReference, NonnegativeSolutionsFollowThePublishedCode) {
    SKIP_WITHOUT_OCTAVE();
    const DaeModel m = DecayModel();
    for (int nonneg : {0, 2}) {
        Make(m, true);
        OurDaskr ours(s, 3, 1e-3, 1e-6);
        ReferenceDaspk ref(m, 0.0, 1e-3, 1e-6);
        ours.info[9] = ref.info[9] = nonneg;
        ours.info[2] = ref.info[2] = 1;
        ours.Size();
        ours.Start(m, 0.0);
        double lowest = 0.0;
        while (ours.t < 200.0) {
            ASSERT_GT(ours.Call(200.0), 0);
            ASSERT_GT(ref.Call(200.0), 0);
            ASSERT_EQ(ours.t, ref.t);
            for (int i = 0; i < 3; ++i) {
                lowest = std::min(lowest, ours.rwork[60 + 3 * 3 + i]);
                EXPECT_NEAR(ours.y[i], ref.y[i], 1e-9 * std::max(1.0, std::fabs(ref.y[i]))) << ours.t << " " << i;
            }
        }
        PrintCounters(nonneg ? "decay, nonnegative" : "decay", ours, ref);
        ExpectDirectCountersEqual("decay", ours, ref);
        if (nonneg)
            EXPECT_EQ(lowest, 0.0);
        else
            EXPECT_LT(lowest, -1e-9);
        TearDown();
    }
}

// ---- Krylov ---------------------------------------------------------------------------

GlobalSystem* g_adapterSystem = nullptr;

// Our preconditioner as DASPK's preconditioner routines.
void AdapterJacobian(void*, int* ires, int* neq, double* t, double* y, double* yprime, double* rewt, double* savr,
                     double* wk, double* h, double* cj, double* wp, int* iwp, int* ier, double* rpar, int* ipar) {
    ILUJacobian(g_adapterSystem, ires, neq, t, y, yprime, rewt, savr, wk, h, cj, wp, iwp, ier, rpar, ipar);
}
void AdapterSolve(int* neq, double* t, double* y, double* yprime, double* savr, double* wk, double* cj, double* wght,
                  double* wp, int* iwp, double* b, double* eplin, int* ier, double* rpar, int* ipar) {
    ILUSolve(neq, t, y, yprime, savr, wk, cj, wght, wp, iwp, b, eplin, ier, rpar, ipar);
}

TEST_F(DaskrReference, KrylovHeat2DAgreesWithThePublishedCodeAndTheDirectMethod) {
    SKIP_WITHOUT_OCTAVE();
    const int grid = 20;
    const DaeModel m = Heat2DModel(grid);
    const int n = m.n;
    const Reals touts = {0.01, 0.02, 0.04, 0.08, 0.16};
    Make(m, true);
    g_adapterSystem = s;
    OurDaskr ours(s, n, 1e-5, 1e-5);
    UseIncompleteLu(ours, grid);
    ours.info[14] = 1;
    const int lwpMin = ours.iwork[26], liwpMin = ours.iwork[27];
    ours.Size();
    ours.Start(m, 0.0);
    ReferenceDaspk ref(m, 0.0, 1e-5, 1e-5, 20L * n + lwpMin, liwpMin);
    ref.ipar = ours.ipar;
    ref.rpar = ours.rpar;
    ref.info[11] = 1;
    ref.info[14] = 1;
    ref.iwork[26] = lwpMin;
    ref.iwork[27] = liwpMin;
    ref.jac = reinterpret_cast<void*>(AdapterJacobian);
    ref.psol = reinterpret_cast<void*>(AdapterSolve);
    std::vector<Reals> krylov;
    for (double tout : touts) {
        ASSERT_EQ(ours.Call(tout), 3) << tout;
        ASSERT_EQ(ref.Call(tout), 3) << tout;
        ExpectWithin(ours.y, ref.y, 1e-5, Reals(n, 1e-5), "against DASPK");
        krylov.push_back(ours.y);
    }
    PrintCounters("Krylov heat 2-D", ours, ref);
    for (auto [o, r] : {std::pair{ours.nst(), ref.nst()}, std::pair{ours.nni(), ref.nni()},
                        std::pair{ours.nli(), ref.nli()}, std::pair{ours.nps(), ref.nps()},
                        std::pair{ours.ncfl(), ref.ncfl()}})
        EXPECT_LE(std::abs(o - r), 0.05 * r + 0.5);
    // The same problem by the dense direct method in the integrator's own setting.
    TearDown();
    Make(m, false);
    OurDaskr direct(s, n, 1e-5, 1e-5);
    direct.Size();
    direct.Start(m, 0.0);
    for (std::size_t k = 0; k < touts.size(); ++k) {
        ASSERT_EQ(direct.Call(touts[k]), 3);
        ExpectWithin(krylov[k], direct.y, 1e-5, Reals(n, 1e-5), "against the direct method");
    }
}

// The GMRES kernels against the published ones on the same random Hessenberg problem.
TEST(DaskrGmresKernels, OrthogonalisationAndLeastSquaresEqualThePublishedRoutines) {
    SKIP_WITHOUT_OCTAVE();
    const DaspkReference& ref = OctaveDaspk();
    std::mt19937 random(29);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    int n = 30, maxl = 8, ldhes = maxl + 1;
    for (int kmp : {8, 3}) {
        Reals v(static_cast<std::size_t>(n) * (maxl + 1));
        for (double& x : v) x = u(random);
        // Columns of V made orthonormal once so that the test follows a GMRES cycle.
        Reals vo = v, vr = v;
        Reals heso(static_cast<std::size_t>(ldhes) * maxl, 0.0), hesr = heso;
        Reals qo(2 * maxl, 0.0), qr = qo;
        for (int ll = 1; ll <= maxl; ++ll) {
            double so = 0.0, sr = 0.0;
            double* newo = vo.data() + static_cast<std::size_t>(ll) * n;
            double* newr = vr.data() + static_cast<std::size_t>(ll) * n;
            if (ll == 1) {
                double norm = 0.0;
                for (int i = 0; i < n; ++i) norm += vo[i] * vo[i];
                for (int i = 0; i < n; ++i) vo[i] = vr[i] = vo[i] / std::sqrt(norm);
            }
            int llo = ll, llr = ll;
            dorth(newo, vo.data(), heso.data(), &n, &llo, &ldhes, &kmp, &so);
            ref.dorth(newr, vr.data(), hesr.data(), &n, &llr, &ldhes, &kmp, &sr);
            EXPECT_NEAR(so, sr, 1e-14 * std::fabs(sr));
            heso[ll + static_cast<std::size_t>(ll - 1) * ldhes] = so;
            hesr[ll + static_cast<std::size_t>(ll - 1) * ldhes] = sr;
            int infoo = 0, infor = 0;
            dheqr(heso.data(), &ldhes, &llo, qo.data(), &infoo, &llo);
            ref.dheqr(hesr.data(), &ldhes, &llr, qr.data(), &infor, &llr);
            EXPECT_EQ(infoo, infor);
            for (int i = 0; i < n; ++i) {
                newo[i] /= so;
                newr[i] /= sr;
            }
        }
        for (std::size_t k = 0; k < heso.size(); ++k) EXPECT_NEAR(heso[k], hesr[k], 1e-14 * std::fabs(hesr[k])) << k;
        for (std::size_t k = 0; k < qo.size(); ++k) EXPECT_NEAR(qo[k], qr[k], 1e-14 * std::fabs(qr[k])) << k;
        Reals bo(maxl + 1, 0.0), br = bo;
        bo[0] = br[0] = 2.5;
        dhels(heso.data(), &ldhes, &maxl, qo.data(), bo.data());
        ref.dhels(hesr.data(), &ldhes, &maxl, qr.data(), br.data());
        for (int k = 0; k < maxl; ++k) EXPECT_NEAR(bo[k], br[k], 1e-14 * std::fabs(br[k])) << k;
    }
}

// ---- roots ----------------------------------------------------------------------------

void OurOscillatorRoots(int*, double* t, double* y, double* yp, int*, double* r, double*, int*) {
    OscillatorRoots(*t, y, yp, r);
}
void DdasrtOscillatorRoots(int*, double* t, double* y, int*, double* r, double*, int*) {
    OscillatorRoots(*t, y, nullptr, r);
}

TEST_F(DaskrReference, OscillatorRootsAgreeWithTheAnalyticTimesDdasrtAndIda) {
    const DaeModel m = OscillatorModel();
    Make(m, false);
    const double pi = std::acos(-1.0);
    // x at pi/2 (falling), 3 pi/2 (rising), 5 pi/2; v + E at pi/6 (falling), 5 pi/6 (rising),
    // 13 pi/6.
    const std::vector<std::pair<double, std::vector<int>>> exact = {
        {pi / 6, {0, -1}},     {pi / 2, {-1, 0}},      {5 * pi / 6, {0, 1}},
        {3 * pi / 2, {1, 0}},  {13 * pi / 6, {0, -1}}, {5 * pi / 2, {-1, 0}}};
    const double tend = 8.0;
    OurDaskr ours(s, 3, 1e-10, 1e-10);
    ours.nrt = 2;
    ours.rt = OurOscillatorRoots;
    ours.Size();
    ours.Start(m, 0.0);
    std::vector<double> times;
    std::vector<std::vector<int>> directions;
    for (;;) {
        const int idid = ours.Call(tend);
        ASSERT_TRUE(idid == 5 || idid == 3) << idid;
        if (idid == 3) break;
        times.push_back(ours.t);
        directions.push_back(ours.jroot);
        // At the root the solution is the analytic one.
        EXPECT_NEAR(ours.y[0], std::cos(ours.t), 1e-8);
        EXPECT_NEAR(ours.y[1], -std::sin(ours.t), 1e-8);
    }
    ASSERT_EQ(times.size(), exact.size());
    for (std::size_t k = 0; k < exact.size(); ++k) {
        EXPECT_NEAR(times[k], exact[k].first, 1e-8 * exact[k].first) << k;
        EXPECT_EQ(directions[k], exact[k].second) << k;
    }
    std::printf("oscillator: %d root-function evaluations\n", ours.iwork[35]);

    Reals y0(3), yp0(3);
    m.start(0.0, y0.data(), yp0.data());
    const IdaRoots ida = IdaFindRoots(m, 0.0, y0, yp0, tend, 1e-10, Reals(3, 1e-10), 2, OscillatorRoots);
    if (ida.available) {
        ASSERT_EQ(ida.times.size(), times.size());
        for (std::size_t k = 0; k < times.size(); ++k) {
            EXPECT_NEAR(times[k], ida.times[k], 1e-8 * times[k]) << k;
            EXPECT_EQ(directions[k], ida.directions[k]) << k;
        }
    } else {
        std::printf("IDA part skipped: %s\n", ida.reason.c_str());
    }
    if (!OctaveDaspk().available) GTEST_SKIP() << OctaveDaspk().reason;
    UseDaspkModel(m);
    int n = 3, ng = 2, idid = 0;
    std::vector<int> info(15, 0), iwork(20 + n + 10, 0), jroot(2, 0);
    int liw = static_cast<int>(iwork.size());
    int lrw = 50 + 9 * n + n * n + 3 * ng + 10;
    Reals rwork(lrw, 0.0), rtol(1, 1e-10), atol(1, 1e-10), y = y0, yp = yp0;
    double t = 0.0, tout = tend;
    std::vector<double> ddasrt;
    for (;;) {
        OctaveDaspk().ddasrt(DdasrtModelResidual, &n, &t, y.data(), yp.data(), &tout, info.data(), rtol.data(),
                             atol.data(), &idid, rwork.data(), &lrw, iwork.data(), &liw, nullptr, nullptr, nullptr,
                             DdasrtOscillatorRoots, &ng, jroot.data());
        ASSERT_TRUE(idid == 4 || idid == 3) << idid;
        if (idid == 3) break;
        ddasrt.push_back(t);
        info[0] = 1;
    }
    ASSERT_EQ(ddasrt.size(), times.size());
    for (std::size_t k = 0; k < times.size(); ++k) EXPECT_NEAR(times[k], ddasrt[k], 1e-8 * times[k]) << k;
}

}  // namespace
