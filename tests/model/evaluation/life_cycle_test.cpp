// The generated model behind the model interface, over the submodel doubles: a whole run
// from instantiation to free, and the stops that end one early.
#include "model/api/life_cycle.h"
#include "model/api/model_status.h"
#include "model/api/stepping.h"
#include "model/evaluation/pack_fixture.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_statistics.h"
#include "support/scratch_dir.h"

namespace {

std::vector<int>& EndCodes() {
    static std::vector<int> codes;
    return codes;
}
void RecordEndCode(int code, int) { EndCodes().push_back(code); }

class PackLifeCycleTest : public PackModelTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        PackModelTest::SetUp();
        FakeClearLog();
        FakeClearScript();
        EndCodes().clear();
        ASSERT_EQ(VEXInstantiate(&s), 0);
        SetInputDir(s, dir.path().c_str());
        SetOutputDir(s, dir.path().c_str());
        FakeSetBases(s, s->derivatives, StaticCell(0), kModelStaticCellCount);
    }
    void TearDown() override {
        FakeClearScript();
        if (s == nullptr) return;
        if ((VEXGetStatus(s) & (kStatusInstantiated | kStatusTerminated | kStatusError)) == 0) VEXTerminate(s);
        EXPECT_EQ(VEXFree(&s), 0);
    }
    // Set up with the parameters and initialised for a host solver, as the block does.
    int Start() {
        EXPECT_EQ(VEXSetUp(s, 1), 0);
        SetGlobalSystem(s);
        SetRunType(kRunDynamic);
        VexInstallAtEnd(RecordEndCode, 0);
        return VEXInitializeForHostSolver(s, 0);
    }
    int Evaluate(int* flag) { return VEXEvaluate(s, 0.0, s->states, s->derivatives, nullptr, flag); }
    static int Ends(bool withBlocks) {
        int n = 0;
        for (const FakeCall* c : LoggedCalls(FakeStage::kEnd))
            n += (c->args[c->args.size() - 1].address != nullptr) == withBlocks ? 1 : 0;
        return n;
    }

    GlobalSystem* s = nullptr;
    ScratchDir dir;
};

TEST_F(PackLifeCycleTest, RunsFromInstantiationToFree) {
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(LoggedCalls(FakeStage::kInit).size(), 319u);
    int flag = 0;
    ASSERT_EQ(Evaluate(&flag), 0);
    EXPECT_EQ(flag, 0);
    flag = 1;
    ASSERT_EQ(Evaluate(&flag), 0);
    EXPECT_EQ(LoggedCalls(FakeStage::kCalc).size(), 2 * 227u);
    ExpectNoViolations();
    EXPECT_EQ(VEXTerminate(s), 0);
    EXPECT_EQ(Ends(true), 24);
    EXPECT_EQ(EndCodes(), std::vector<int>{0});
    EXPECT_EQ(VEXTerminate(s), kResultRefused);
    EXPECT_EQ(LoggedCalls(FakeStage::kEnd).size(), 24u);
}

// Instantiation puts the dispatcher into the per-state slot; through it a running model gives
// a Jacobian column, counts it and keeps its variables.
TEST_F(PackLifeCycleTest, PerStateSlotGivesColumnsOfTheRunningModel) {
    EXPECT_EQ(s->evaluateForState, ModelEvaluateForState);
    ASSERT_EQ(Start(), 0);
    for (int flag : {0, 1}) ASSERT_EQ(Evaluate(&flag), 0);
    const std::vector<double> base(s->variables, s->variables + kModelVariableCount);
    const int64_t count = GetEvaluationCount(s);
    std::vector<double> y(s->states, s->states + kModelStateCount);
    std::vector<double> yp(s->derivatives, s->derivatives + kModelStateCount);
    y[30] += 0.5;
    FakeClearLog();
    SetGlobalSystem(s);
    s->evaluateForState(s, 0.0, y.data(), yp.data(), nullptr, 30);
    ExpectNoViolations();
    EXPECT_EQ(LoggedCalls(FakeStage::kCalc).size(), 85u);
    EXPECT_EQ(GetEvaluationCount(s), count + 1);
    EXPECT_NE(yp[30], s->derivatives[30]);
    for (int v = 0; v < kModelVariableCount; ++v) ASSERT_TRUE(SameBits(s->variables[v], base[v])) << "variable " << v;
}

// A fatal stop in the first initialisation that checks a temperature: the initialisation
// fails, and the termination still ends all 24 instances with blocks (none made yet).
TEST_F(PackLifeCycleTest, StoppedInitialisationFailsAndStillEnds) {
    FakeScript({"thts1_init", 1, FakeAction::kStop, 1});
    EXPECT_EQ(Start(), kResultStopped);
    EXPECT_NE(Captured().err.find("Quorin Vexlab model: initialization failed.\n"), std::string::npos);
    EXPECT_EQ(LoggedCalls(FakeStage::kInit).size(), 5u);  // THSD00 1-3, RSTAT 1, THTS1 1
    int flag = 1;
    EXPECT_EQ(Evaluate(&flag), kResultRefused);
    EXPECT_EQ(VEXTerminate(s), 0);
    EXPECT_EQ(Ends(false), 24);
    EXPECT_EQ(EndCodes(), std::vector<int>{1});
}

// An orderly stop in an evaluation ends the run early: the entry returns 0, the next is
// refused, and the end-of-run callbacks get the code 0.
TEST_F(PackLifeCycleTest, OrderlyStopInAnEvaluationEndsTheRunEarly) {
    ASSERT_EQ(Start(), 0);
    FakeScript({"essbatca01_calc", 3, FakeAction::kStop, 0});
    int flag = 1;
    EXPECT_EQ(Evaluate(&flag), 0);
    EXPECT_EQ(VEXGetStatus(s), kStatusEndedEarly);
    EXPECT_EQ(Evaluate(&flag), kResultRefused);
    EXPECT_EQ(VEXTerminate(s), 0);
    EXPECT_EQ(Ends(true), 24);
    EXPECT_EQ(EndCodes(), std::vector<int>{0});
}

// A fatal stop in an evaluation fails the run; the termination hands 1 to the callbacks.
TEST_F(PackLifeCycleTest, FatalStopInAnEvaluationFailsTheRun) {
    ASSERT_EQ(Start(), 0);
    FakeScript({"thgcv0_calc", 1, FakeAction::kStop, 1});
    int flag = 1;
    EXPECT_EQ(Evaluate(&flag), kResultStopped);
    EXPECT_NE(VEXGetStatus(s) & kStatusFailed, 0u);
    EXPECT_NE(Captured().err.find("Quorin Vexlab model: simulation failed.\n"), std::string::npos);
    EXPECT_EQ(VEXTerminate(s), 0);
    EXPECT_EQ(EndCodes(), std::vector<int>{1});
}

}  // namespace
