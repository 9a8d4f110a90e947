/*
 * Tests the duty-cycle submodel: up to eight linear stages, each going from a start value to an
 * end value over a duration, begun at t0 and either stopped after the last stage or repeated.
 * Define fills rp with t0 and the stage triples, and ip with the stage count and cyclic code. Init
 * checks them and, for a run starting after t0, finds the stage in progress. Calc changes stage
 * only at accepted points, while checks announce stage ends as time events. is and rs keep the
 * stage number, its end time and the cycle length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "submodels/python_reference.h"
#include "submodels/signal/signal.h"
#include "support/submodel_script.h"

namespace {

class DutyCycle : public SubmodelScript {
protected:
    // Parameters: start time t0, then (start value, end value, duration) per stage.
    void Define(double t0, const std::vector<double>& stages, int cyclic) {
        // Clears every stage slot, so stages beyond ip[0] hold no values from a previous case.
        std::fill(std::begin(rp), std::end(rp), 0.0);
        rp[0] = t0;
        std::copy(stages.begin(), stages.end(), rp + 1);
        // The stage count is the number of complete triples.
        ip[0] = static_cast<int>(stages.size() / 3);
        ip[1] = cyclic;
    }
    ScriptResult Open() { return Init([&] { ud00_init(&inst, rp, ip, rs, is); }); }
    ScriptResult Calc(const ScriptStep& step) {
        return Step(step, [&] { ud00_calc(&inst, &output, rp, ip, rs, is, &flag, &t); });
    }
    double rp[25] = {};
    int ip[2] = {1, 1};
    double rs[11] = {};
    int is[3] = {-5, -5, -5};
    double output = -99.0;
};

// Drives the duty cycle through the reference's times as an integrator would: a check at
// each time (a stage end there must arrive as the pending time event), then the accepted
// point, whose output must match. A continuation run started in the middle must agree too.
TEST_F(DutyCycle, FollowsNumpyPiecewiseThroughStagesAndCycles) {
    std::vector<ReferenceFields> cases;
    const std::string skip = RunPythonReference("signal/ud00_reference.py", "numpy", &cases);
    if (!skip.empty()) GTEST_SKIP() << skip;
    int count = 0;
    for (const ReferenceFields& f : cases) {
        // Fields: cyclic code, one not read here, t0, the stage triples, query times, expected
        // outputs and stage end times.
        ASSERT_EQ(f.size(), 7u);
        const int cyclic = static_cast<int>(f[0][0]);
        const std::vector<double>& times = f[4];
        const std::vector<double>& values = f[5];
        const std::vector<double>& ends = f[6];
        const int stages = static_cast<int>(f[3].size() / 3);
        // Each case runs from its first time; cyclic cases (code 2) also run from the middle as a
        // continuation that starts at that time.
        for (std::size_t from : {std::size_t{0}, times.size() / 2}) {
            const bool continuation = from > 0;
            if (continuation && cyclic != 2) continue;
            MakeScriptSystem(continuation ? kRunDynamic | kRunContinuation : kRunDynamic, 0, times[from]);
            Define(f[2][0], f[3], cyclic);
            ASSERT_EQ(Open().guard, 0);
            std::string warnings;
            const std::string where = "case " + std::to_string(count) + (continuation ? " continued" : "");
            for (std::size_t k = from; k < times.size(); ++k) {
                const double tk = times[k];
                const bool isEnd = std::find(ends.begin(), ends.end(), tk) != ends.end();
                if (k > from) {
                    // Every time after the first gets a check first, and only stage ends must
                    // arrive as time events.
                    ScriptResult check = Calc({kEvalCheck, tk});
                    EXPECT_EQ(check.timeEvent, isEnd) << where << " t " << tk;
                    if (isEnd && check.timeEvent) {
                        EXPECT_EQ(check.eventTime, tk) << where;
                    }
                }
                // The first accepted call of each run carries the first-call marker.
                ScriptResult r = Calc({kEvalAccepted, tk, k == from ? 1 : 0});
                warnings += r.err;
                // The tolerance is relative, 1e-12, with a floor of 1 for values near zero.
                EXPECT_NEAR(output, values[k], 1e-12 * std::max(1.0, std::fabs(values[k]))) << where << " t " << tk;
            }
            // Entering the stage after the last one warns once, unless all eight are defined.
            const bool warns = cyclic == 1 && stages < 8 && times.back() >= ends.back();
            EXPECT_EQ(warnings.find("\nWarning in UD00 instance 1\n") != std::string::npos, warns) << where;
            EXPECT_EQ(warnings.size() > 0, warns) << where << warnings;
            TearDown();
        }
        ++count;
    }
    EXPECT_EQ(count, 7);
}

TEST_F(DutyCycle, EnteringAnUndefinedStageWarnsOnce) {
    MakeScriptSystem();
    // t0 is 1, and stages of 1.5 and 2 end at 4.5; only two stages are defined, so reaching 4.5
    // enters stage 3.
    Define(1.0, {0.0, 2.0, 1.5, 5.0, -1.0, 2.0}, 1);
    Open();
    Calc({kEvalAccepted, 0.0, 1});
    // At 5, past the end, an ordinary evaluation neither warns nor changes stage.
    ScriptResult ordinary = Calc({kEvalOrdinary, 5.0});
    EXPECT_EQ(ordinary.err, "") << "only accepted points change the stage";
    ScriptResult entering = Calc({kEvalAccepted, 4.5});
    EXPECT_EQ(entering.err,
              "\nEntering into stage 3 which has not been defined (t=4.5s).\nThe stages are set for time up to 4.5s."
              "\nOutput value will remain constant to -1.\nWarning in UD00 instance 1\n");
    // The output holds the last stage's end value, -1, and later points do not warn again.
    EXPECT_EQ(output, -1.0);
    EXPECT_EQ(Calc({kEvalAccepted, 9.0}).err, "");
}

TEST_F(DutyCycle, StageWithoutDurationIsRefusedByNumber) {
    struct Case {
        std::vector<double> stages;
        int cyclic;
        std::string lines;
    };
    // Durations of 0 and -0.5 are refused by stage number, and cyclic code 3 is out of range.
    const Case cases[] = {
        {{0, 1, 1, 1, 2, 0, 2, 3, -1}, 1, "Stage 2 has duration 0\nThis is not possible"},
        {{0, 1, -0.5}, 2, "Stage 1 has duration -0.5\nThis is not possible"},
        {{0, 1, 1}, 3, "\ncyclic must be in range [1..2].\n"},
    };
    MakeScriptSystem();
    for (const Case& c : cases) {
        Define(0.0, c.stages, c.cyclic);
        ScriptResult r = Open();
        EXPECT_TRUE(r.Fatal());
        EXPECT_EQ(r.err, c.lines + "\nFatal error in UD00 instance 1.\nTerminating the program.\n");
    }
    // With stage counts 0 and 9, only the count message appears.
    for (int stages : {0, 9}) {
        ip[0] = stages;
        ip[1] = 1;
        ScriptResult r = Open();
        EXPECT_EQ(r.err,
                  "\nnumber of stages must be in range [1..8].\n\nFatal error in UD00 instance 1.\n"
                  "Terminating the program.\n");
    }
}

TEST_F(DutyCycle, CyclicSequenceStartedBeforeTheRunPicksTheStageInProgress) {
    // t0 = -7.25, durations 1, 1.5, 0.25: the cycle is 2.75 long and the run starts at 3, that is
    // 10.25 after t0, 2 into the fourth cycle: in stage 2, which ends 0.5 later.
    MakeScriptSystem(kRunDynamic, 0, 3.0);
    Define(-7.25, {0.0, 1.0, 1.0, 1.0, 0.0, 1.5, -3.0, 3.0, 0.25}, 2);
    Open();
    // is[0] is the stage number, rs[10] its end time 3 + 0.5, and rs[9] the cycle length 1 + 1.5 +
    // 0.25.
    EXPECT_EQ(is[0], 2);
    EXPECT_EQ(rs[10], 3.5);
    EXPECT_EQ(rs[9], 2.75);
    Calc({kEvalAccepted, 3.0, 1});
    // Stage 2 goes from 1 to 0 over 1.5, and the run starts 2 - 1 = 1 into it, giving 1 - 1/1.5.
    EXPECT_DOUBLE_EQ(output, 1.0 - 2.0 / 3.0);
}

}  // namespace
