/*
 * Checks the run-statistics submodel. Each test builds a script system and clears its shared
 * counters, then bumps them through the counting calls for evaluations, Jacobians, step sizes and
 * Adams and BDF orders. A scripted step then makes rstat_calc copy the counters into the Outputs
 * fields. The expectations read the step outputs as base-10 logarithms of the step size, so 0.01
 * gives -2, and the outputs change only at evaluations marked as output points. Derived times
 * appear only once enough calls exist: time per evaluation is 0 at two evaluations and cpu/3 at
 * three, and time per step is 0 at six steps and cpu/10 at ten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "runtime/run/run_statistics.h"
#include "submodels/signal/signal.h"
#include "support/submodel_script.h"

namespace {

// The 32 outputs in the order of the call.
struct Outputs {
    // Field order follows the pointer order passed to rstat_calc; adams and bdf receive per-order
    // step counts at index order - 1, so Adams order 2 lands in adams[1].
    double cpu, wallTime, step, minh, maxh, minhprint, maxhprint, njacs, nfes, ndisc, nsteps, fetime, stime, nadams,
        nbdf;
    double adams[12];
    double bdf[5];
};

class RunStatisticsOutputs : public SubmodelScript {
protected:
    void Make(unsigned runType, int fixedStep) {
        MakeScriptSystem(runType, fixedStep);
        // The counters rstat_calc reads are cleared before the instance is initialised, so every
        // expected count below starts from zero.
        ResetRunStatistics(s);
        CpuTimer(0);
        Init([&] { rstat_init(&inst, rs); });
    }
    ScriptResult Calc(const ScriptStep& step) {
        return Step(step, [&] {
            Outputs& o = out;
            rstat_calc(&inst, &o.cpu, &o.wallTime, &o.step, &o.minh, &o.maxh, &o.minhprint, &o.maxhprint, &o.njacs,
                       &o.nfes, &o.ndisc, &o.nsteps, &o.fetime, &o.stime, &o.nadams, &o.nbdf, o.adams, o.bdf, rs);
        });
    }
    void Evaluations(int n) {
        for (int k = 0; k < n; ++k) CountModelEvaluation(s);
    }
    // Steps taken by the variable-step integrator: Adams order 2 and BDF order 3.
    void Steps(int adams2, int bdf3) {
        int64_t *disc, *adams, *bdf;
        double *hmax, *hmin;
        // The pointers lead into the system's own counters, so the increments are what rstat_calc
        // later reads; each call also adds one discontinuity, which is why ndisc follows the
        // number of Steps calls.
        GetStatisticsCounters(s, &disc, &adams, &bdf, &hmax, &hmin);
        adams[1] += adams2;
        bdf[2] += bdf3;
        *disc += 1;
    }
    double rs[27] = {};
    Outputs out{};
};

TEST_F(RunStatisticsOutputs, FixedStepRunsCountOnlyEvaluations) {
    Make(kRunDynamic, 304);
    SetFixedTimeStep(0.01);
    CountJacobianEvaluation(s);  // a counter the fixed-step integrators do not keep is not shown
    Evaluations(2);
    CpuTimer(1);
    Calc({kEvalAccepted, 0.0, 1});
    // With no variable step recorded, minh and maxh keep the values 3 and -20 they show before any
    // step. The print window and step come from the fixed step: log10(0.01) = -2.
    EXPECT_EQ(out.minh, 3.0);
    EXPECT_EQ(out.maxh, -20.0);
    EXPECT_DOUBLE_EQ(out.minhprint, -2.0);
    EXPECT_DOUBLE_EQ(out.maxhprint, -2.0);
    EXPECT_DOUBLE_EQ(out.step, -2.0);
    EXPECT_EQ(out.nfes, 2.0);
    EXPECT_EQ(out.fetime, 0.0) << "not before more than two evaluations";
    for (double v : {out.njacs, out.ndisc, out.nsteps, out.nadams, out.nbdf, out.stime}) EXPECT_EQ(v, 0.0);
    for (double v : out.adams) EXPECT_EQ(v, 0.0);
    for (double v : out.bdf) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(out.cpu, GetCpuTime());

    Evaluations(1);
    Calc({kEvalAccepted, 0.01});
    EXPECT_EQ(out.nfes, 3.0);
    // Three evaluations pass the threshold, so fetime becomes the CPU time divided by nfes.
    EXPECT_EQ(out.fetime, out.cpu / 3.0);
}

TEST_F(RunStatisticsOutputs, VariableStepRunsShowEveryCounter) {
    Make(kRunDynamic, 0);
    Calc({kEvalAccepted, 0.0, 1});
    EXPECT_EQ(out.minh, 3.0);
    EXPECT_EQ(out.maxh, -20.0);
    EXPECT_EQ(out.minhprint, 3.0);
    EXPECT_EQ(out.maxhprint, -20.0);
    EXPECT_EQ(out.nsteps, 0.0);

    // Steps of 1e-3 and 1e-1 taken between two output points, the last one current.
    RecordStepSize(s, 1e-3);
    // Adds 3 Adams steps, 2 BDF steps and one discontinuity; the ordinary evaluation whose fourth
    // field is 0 leaves the outputs unchanged.
    Steps(3, 2);
    Calc({kEvalOrdinary, 0.1, 0, 0});
    RecordStepSize(s, 1e-1);
    Steps(1, 0);
    CountJacobianEvaluation(s);
    Evaluations(50);
    Calc({kEvalAccepted, 0.2, 0, 1});
    EXPECT_DOUBLE_EQ(out.minhprint, -3.0) << "the smallest step since the last output";
    EXPECT_DOUBLE_EQ(out.maxhprint, -1.0);
    EXPECT_DOUBLE_EQ(out.step, -1.0);
    EXPECT_DOUBLE_EQ(out.minh, -3.0);
    EXPECT_DOUBLE_EQ(out.maxh, -1.0);
    // 6 steps = 3 + 2 + 1, and ndisc is 2 from the two Steps calls.
    EXPECT_EQ(out.nsteps, 6.0);
    EXPECT_EQ(out.adams[1], 4.0);
    EXPECT_EQ(out.bdf[2], 2.0);
    EXPECT_EQ(out.nadams, 4.0);
    EXPECT_EQ(out.nbdf, 2.0);
    EXPECT_EQ(out.njacs, 1.0);
    EXPECT_EQ(out.ndisc, 2.0);
    EXPECT_EQ(out.nfes, 50.0);
    EXPECT_EQ(out.fetime, 0.0) << "fewer than ten steps";
    EXPECT_EQ(out.stime, 0.0);

    // After an output point the window of minhprint and maxhprint starts at the current step.
    Steps(4, 0);
    CpuTimer(1);
    Calc({kEvalAccepted, 0.3, 0, 1});
    EXPECT_DOUBLE_EQ(out.minhprint, -1.0);
    // Four more steps reach ten, so stime becomes cpu/10 while fetime still divides by the 50
    // evaluations.
    EXPECT_EQ(out.nsteps, 10.0);
    EXPECT_EQ(out.fetime, out.cpu / 50.0);
    EXPECT_EQ(out.stime, out.cpu / 10.0);
}

TEST_F(RunStatisticsOutputs, OutputsChangeOnlyAtOutputEvaluations) {
    Make(kRunDynamic, 0);
    Calc({kEvalAccepted, 0.0, 1});
    Evaluations(7);
    Calc({kEvalOrdinary, 0.1, 0, 0});
    EXPECT_EQ(out.nfes, 0.0);
    // Same time, but the fourth field marks an output evaluation, so the seven evaluations now
    // appear.
    Calc({kEvalOrdinary, 0.1, 0, 1});
    EXPECT_EQ(out.nfes, 7.0);
}

TEST_F(RunStatisticsOutputs, ContinuationRunsGoOnFromThePreviousValues) {
    Make(kRunDynamic | kRunContinuation, 0);
    // Values preset in the output cells act as the previous run's totals and the new run adds to
    // them: nfes 100 + 5, nsteps 20 + 2, nadams 12 + 2.
    out.nfes = 100.0;  // where the previous run ended
    out.nsteps = 20.0;
    out.adams[0] = 12.0;
    out.bdf[4] = 8.0;
    out.njacs = 3.0;
    out.minh = -4.0;
    out.maxh = 0.5;
    Steps(2, 0);
    RecordStepSize(s, 1e-2);
    Evaluations(5);
    Calc({kEvalAccepted, 10.0, 1});
    EXPECT_EQ(out.nfes, 105.0);
    EXPECT_EQ(out.nsteps, 22.0);
    EXPECT_EQ(out.adams[0], 12.0);
    EXPECT_EQ(out.adams[1], 2.0);
    EXPECT_EQ(out.bdf[4], 8.0);
    EXPECT_EQ(out.nadams, 14.0);
    EXPECT_EQ(out.nbdf, 8.0);
    EXPECT_EQ(out.njacs, 3.0);
    // The new step of 1e-2 (log10 -2) lies inside [-4, 0.5], so the carried extremes stand.
    EXPECT_EQ(out.minh, -4.0);
    EXPECT_EQ(out.maxh, 0.5);
}

}  // namespace
