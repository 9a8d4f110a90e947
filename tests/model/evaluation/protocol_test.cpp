// The discontinuity protocol of the pack model's evaluation, driven through the submodel
// doubles' scripts: what each evaluation flag gives back, the checks that stop the run, the
// linked parameters at accepted points, the evaluation time, and what a stop leaves.
#include "model/evaluation/pack_fixture.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/state_copy.h"

namespace {

constexpr const char* kBadFlagLines =
    "Submodel has set discontinuity flag to incorrect value %d\nOld value was %d\nTerminating program\n\n";

std::string BadFlagText(int value, int old) {
    char text[200];
    std::snprintf(text, sizeof text, kBadFlagLines, value, old);
    return text;
}

struct ProtocolCase {
    const char* name;
    int entry;
    std::vector<FakeScriptEntry> script;
    int guard;             // what the guarded evaluation returns
    int result;            // the flag it leaves (guard 0) or the exit code (guard -2)
    std::string stderrText;
};

// Calls of the sequence by position: 63 sw00_calc SW00 1, 100 quan0_calc QUAN0 7,
// 112 quan0_calc QUAN0 5, 197 thgcv2_calc THGCV2 1, 207 thcd00_calc THCD00 3.
const std::vector<ProtocolCase> kCases = {
    {"ordinary evaluation without reports", 1, {}, 0, 1, ""},
    {"check without reports", 2, {}, 0, 2, ""},
    {"accepted point without reports", 0, {}, 0, 0, ""},
    {"check: discontinuity, time event, discontinuity",
     2,
     {{"sw00_calc", 1, FakeAction::kReport, 3},
      {"quan0_calc", 5, FakeAction::kReport, 6},
      {"thcd00_calc", 3, FakeAction::kReport, 3}},
     0,
     6,
     ""},
    {"check: a soft discontinuity", 2, {{"thgcv2_calc", 1, FakeAction::kReport, 4}}, 0, 4, ""},
    {"check: soft, then hard", 2,
     {{"sw00_calc", 1, FakeAction::kReport, 4}, {"thgcv2_calc", 1, FakeAction::kReport, 3}}, 0, 3, ""},
    {"reports outside a check fold nothing", 1, {{"sw00_calc", 1, FakeAction::kReport, 3}}, 0, 1, ""},
    {"working flag of 9", 1, {{"sigrand0_calc", 1, FakeAction::kWriteFlag, 9}}, -2, 1, BadFlagText(9, 1)},
    {"status below the entry flag", 2, {{"ud00_calc", 1, FakeAction::kReport, 1}}, -2, 1, BadFlagText(1, 2)},
    {"status above 8 after a fold", 2,
     {{"sw00_calc", 1, FakeAction::kReport, 3}, {"thgcv2_calc", 1, FakeAction::kReport, 12}}, -2, 1,
     BadFlagText(12, 3)},
    {"linearisation pass folds and checks nothing", 5,
     {{"sw00_calc", 1, FakeAction::kReport, 3}, {"sigrand0_calc", 1, FakeAction::kWriteFlag, 9},
      {"thgcv2_calc", 1, FakeAction::kReport, 12}},
     0, 5, ""},
    {"fatal stop in call 100", 1, {{"quan0_calc", 7, FakeAction::kStop, 1}}, -2, 1, ""},
    {"orderly stop in call 100", 1, {{"quan0_calc", 7, FakeAction::kStop, 0}}, -2, 0, ""},
};

TEST_F(PackModelTest, EvaluationFlagFoldsReportsAndStopsOnBadValues) {
    for (const ProtocolCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CaptureOutput();
        PackSystem pack;
        ASSERT_EQ(pack.Initialize(), 0);
        int flag = 1;
        ASSERT_EQ(pack.Evaluate(&flag, 1.0), 0);
        const std::vector<double> y(pack.s->states, pack.s->states + kModelStateCount);
        const std::vector<double> constants(pack.s->constantValues, pack.s->constantValues + kModelConstantCount);
        ClearStatesChanged(pack.s);
        // The step began at 1: a time event now lies inside it.
        SetGlobalSystem(pack.s);
        BeginDiscontinuityStep(1.0);
        for (const FakeScriptEntry& e : c.script) FakeScript(e);
        FakeClearLog();
        CaptureOutput();
        int result = -1;
        EXPECT_EQ(pack.Evaluate(c.entry, 2.0, &result), c.guard);
        if (c.guard == 0) {
            EXPECT_EQ(result, c.result);
        } else {
            EXPECT_EQ(pack.s->exitCode, c.result);
        }
        EXPECT_EQ(Captured().err, c.stderrText);
        ExpectNoViolations();
        if (c.script.empty()) {
            // Every call saw both discontinuity cells hold the entry flag.
            for (const FakeCall* call : LoggedCalls(FakeStage::kCalc)) {
                EXPECT_EQ(call->flagCell, c.entry) << call->function << " " << call->instance;
                EXPECT_EQ(call->statusCell, c.entry) << call->function << " " << call->instance;
            }
        }
        if (c.entry != 0) {
            // Only an accepted point copies back into the states and constants.
            for (int k = 0; k < kModelStateCount; ++k) EXPECT_TRUE(SameBits(pack.s->states[k], y[k]));
            for (int k = 0; k < kModelConstantCount; ++k) {
                EXPECT_TRUE(SameBits(pack.s->constantValues[k], constants[k]));
            }
            EXPECT_EQ(StatesChanged(pack.s), 0);
        }
        FakeClearScript();
    }
}

// A report is reset to the entry flag, so that the next call starts clean; a status raised
// to 2 stays for the calls that follow.
TEST_F(PackModelTest, WorkingFlagResetsAfterAFoldAndKeepsARaise) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    FakeScript({"sw00_calc", 1, FakeAction::kWriteFlag, 3});
    FakeScript({"sw00_calc", 2, FakeAction::kReport, 2});
    FakeClearLog();
    int flag = 1;
    ASSERT_EQ(pack.Evaluate(&flag, 1.0), 0);
    EXPECT_EQ(flag, 3);
    bool raised = false;
    for (const FakeCall* call : LoggedCalls(FakeStage::kCalc)) {
        EXPECT_EQ(call->flagCell, raised ? 2 : 1) << call->function << " " << call->instance;
        EXPECT_EQ(call->statusCell, call->flagCell);
        if (call->function == "sw00_calc" && call->instance == 1) {
            EXPECT_EQ(call->flag, 1);
        }
        if (call->function == "sw00_calc" && call->instance == 2) raised = true;
    }
    EXPECT_TRUE(raised);
}

// The discontinuity cells are fetched while the first-call flag is set; a system that comes
// to its first evaluation with the flag already clear fetches them all the same.
TEST_F(PackModelTest, FirstEvaluationWithoutTheFirstCallFlagFindsTheCells) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    pack.s->firstCall = 0;
    FakeClearLog();
    int flag = 2;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    EXPECT_EQ(flag, 2);
    EXPECT_NE(pack.s->discontinuityFlagCell, nullptr);
    for (const FakeCall* call : LoggedCalls(FakeStage::kCalc)) EXPECT_EQ(call->flagCell, 2);
}

// At an accepted point a changed linked parameter is in its variable before the first call
// and in the constants at the end; other flags keep the constant's value.
TEST_F(PackModelTest, LinkedParametersTakeEffectAtAcceptedPoints) {
    const int consReal = 418, consVariable = 580, consConstant = 11;  // CONS00 1 k0GEN
    const int rinInteger = 190, rinVariable = 567, rinConstant = 2;  // RIN00 1 outlim0GEN
    for (int entry : {0, 1, 2}) {
        SCOPED_TRACE("flag " + std::to_string(entry));
        PackSystem pack;
        ASSERT_EQ(pack.Initialize(), 0);
        pack.s->constantValues[consConstant] = 1.5;
        pack.s->constantValues[rinConstant] = 1.0;
        int flag = 1;
        ASSERT_EQ(pack.Evaluate(&flag), 0);
        pack.block()->realParameters[consReal] = 7.25;
        pack.block()->integerParameters[rinInteger] = 2;
        ClearStatesChanged(pack.s);
        FakeWatchVariable(consVariable);
        FakeClearLog();
        int result = -1;
        ASSERT_EQ(pack.Evaluate(entry, 0.5, &result), 0);
        const double expected = entry == 0 ? 7.25 : 1.5;
        const std::vector<const FakeCall*> calls = LoggedCalls(FakeStage::kCalc);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front()->watched, expected);
        EXPECT_EQ(pack.v()[consVariable], expected);
        EXPECT_EQ(pack.v()[rinVariable], entry == 0 ? 2.0 : 1.0);
        EXPECT_EQ(pack.s->constantValues[consConstant], expected);
        EXPECT_EQ(pack.s->constantValues[rinConstant], entry == 0 ? 2.0 : 1.0);
        if (entry == 0) {
            EXPECT_NE(StatesChanged(pack.s), 0);
        }
        FakeWatchVariable(-1);
    }
}

// The time the submodels get and the time the discontinuity services hold.
TEST_F(PackModelTest, EvaluationTimeFollowsTheRun) {
    struct Case {
        const char* name;
        void (*setUp)(GlobalSystem*);
        double submodels;
        double services;
    };
    const Case cases[] = {
        {"plain run", [](GlobalSystem*) {}, 3.0, 3.0},
        {"held inputs", [](GlobalSystem*) { SetHoldInputs(); }, 1.0, 3.0},
        {"stabilizing run", [](GlobalSystem* s) {
             SetStabRun();
             s->runOptions->stabilizingRunTime = 7.0;
         },
         7.0, 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackSystem pack;
        ASSERT_EQ(pack.Initialize(), 0);
        SetGlobalSystem(pack.s);
        SetStartTime(1.0);
        c.setUp(pack.s);
        FakeClearLog();
        int flag = 1;
        ASSERT_EQ(pack.Evaluate(&flag, 3.0), 0);
        EXPECT_EQ(GetEvaluationTime(), c.services);
        int timed = 0;
        for (const FakeCall* call : LoggedCalls(FakeStage::kCalc)) {
            EXPECT_EQ(call->evaluationTime, c.services) << call->function << " " << call->instance;
            if (std::isnan(call->time)) continue;
            ++timed;
            EXPECT_EQ(call->time, c.submodels) << call->function << " " << call->instance;
        }
        EXPECT_EQ(timed, 27 + 4 + 9 + 9 + 8);  // random sources, duty cycles, holds, quantizers, cells
    }
}

// A stop abandons the evaluation where it stands: the outputs of the evaluation before,
// the first-call flag and the count stay; the calls after the stop are not made.
TEST_F(PackModelTest, StopLeavesThePreviousOutputs) {
    for (int code : {1, 0}) {
        SCOPED_TRACE("exit code " + std::to_string(code));
        PackSystem pack;
        ASSERT_EQ(pack.Initialize(), 0);
        int flag = 1;
        ASSERT_EQ(pack.Evaluate(&flag), 0);
        const std::vector<double> outputs(pack.s->outputs, pack.s->outputs + kModelOutputCount);
        const int64_t count = GetEvaluationCount(pack.s);
        for (int j = 1; j <= 8; ++j) pack.s->states[18 + 3 * (j - 1)] = 3.0 + j;
        pack.s->firstCall = 1;
        FakeScript({"quan0_calc", 7, FakeAction::kStop, code});
        FakeClearLog();
        EXPECT_EQ(pack.Evaluate(&flag), kGuardStopped);
        EXPECT_EQ(pack.s->exitCode, code);
        EXPECT_EQ(LoggedCalls(FakeStage::kCalc).size(), 100u);
        for (int k = 0; k < kModelOutputCount; ++k) EXPECT_TRUE(SameBits(pack.s->outputs[k], outputs[k]));
        EXPECT_EQ(pack.s->firstCall, 1);
        EXPECT_EQ(GetEvaluationCount(pack.s), count);
        // Without the stop the outputs do change.
        FakeClearScript();
        ASSERT_EQ(pack.Evaluate(&flag), 0);
        EXPECT_EQ(GetEvaluationCount(pack.s), count + 1);
        EXPECT_EQ(pack.s->firstCall, 0);
        bool changed = false;
        for (int k = 0; k < kModelOutputCount; ++k) changed = changed || !SameBits(pack.s->outputs[k], outputs[k]);
        EXPECT_TRUE(changed);
    }
}

}  // namespace
