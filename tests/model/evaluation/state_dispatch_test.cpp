// The per-state evaluation slot of the pack model over the submodel doubles: what a call
// leaves in the variables, the scratch copy, the derivatives and the run's records, the time
// and flag its calculations get, the stops inside it, and an index outside the table.
#include <climits>
#include <set>

#include "model/evaluation/state_support.h"
#include "runtime/run/sim_options.h"

namespace {

constexpr double kTime = 2.0;

class PackDispatchTest : public PackModelTest {
protected:
    void SetUp() override {
        PackModelTest::SetUp();
        MakeBasePoint(pack, kTime);
    }
    // One column through the slot, as the runtime's integrators call it: y with y[k] moved,
    // into the system's derivative array.
    void Column(int k) {
        y = Copy(pack.s->states, kModelStateCount);
        y[k] += 0.375;
        SetGlobalSystem(pack.s);
        pack.s->evaluateForState(pack.s, kTime, y.data(), pack.s->derivatives, nullptr, k);
    }
    int GuardedColumn(int k) {
        return pack.Guard([&] { Column(k); });
    }

    PackSystem pack;
    std::vector<double> y;
};

// Every state: the variables come back element for element (the moved state's included)
// and the scratch copy holds them too; exactly the cells handed to the member's calls are
// rewritten, every other keeps what the caller put there; one evaluation is counted.
TEST_F(PackDispatchTest, ColumnLeavesTheVariablesAndOtherCellsAndCountsOnce) {
    const std::vector<double> base = Copy(pack.v(), kModelVariableCount);
    for (int k = 0; k < kModelStateCount; ++k) {
        SCOPED_TRACE("state " + std::to_string(k));
        std::fill(pack.s->previousVariables, pack.s->previousVariables + kModelVariableCount, -7.0);
        for (int d = 0; d < kModelStateCount; ++d) pack.s->derivatives[d] = FakePoison();
        const int64_t count = GetEvaluationCount(pack.s);
        FakeClearLog();
        Column(k);
        ExpectNoViolations();
        EXPECT_EQ(GetEvaluationCount(pack.s), count + 1);
        for (int v = 0; v < kModelVariableCount; ++v) {
            ASSERT_TRUE(SameBits(pack.v()[v], base[v])) << "variable " << v;
            ASSERT_TRUE(SameBits(pack.s->previousVariables[v], base[v])) << "scratch " << v;
        }
        std::set<int> handed;
        for (const FakeCall& c : FakeLog())
            for (const FakeArgument& a : c.args)
                if (a.role == FakeRole::kDerivative) handed.insert(static_cast<int>(a.offset));
        EXPECT_FALSE(handed.empty());
        for (int d = 0; d < kModelStateCount; ++d) {
            EXPECT_EQ(IsFakePoison(pack.s->derivatives[d]), handed.count(d) == 0) << "derivative " << d;
        }
    }
    const std::set<int> notHanded = {1, 4, 7, 10, 12, 13};
    for (int d = 0; d < kModelStateCount; ++d) pack.s->derivatives[d] = FakePoison();
    Column(18);
    for (int d = 0; d < kModelStateCount; ++d) {
        EXPECT_EQ(IsFakePoison(pack.s->derivatives[d]), notHanded.count(d) == 1) << "derivative " << d;
    }
}

// Called directly, a member writes y[index] into its own state's variable, whatever index it
// is given; its calculations get the flag 1 and the time it was given; yprime2 and spare are
// never read.
TEST_F(PackDispatchTest, MemberTakesYAtIndexAndReadsNeitherSpareNorSecondDerivatives) {
    std::vector<double> yy(kModelStateCount, 0.0);
    yy[5] = 42.0;
    std::vector<double> first(kModelStateCount, 0.0), second(kModelStateCount, 0.0);
    const std::vector<double> base = Copy(pack.v(), kModelVariableCount);
    std::vector<double> poison(kModelStateCount, FakePoison());
    int junk = 0;
    FakeClearLog();
    ModelStateFunction20(pack.s, kTime, yy.data(), first.data(), pack.v(), nullptr, nullptr, 5);
    EXPECT_EQ(pack.v()[963], 42.0);
    const std::vector<double> once = Copy(pack.v(), kModelVariableCount);
    ASSERT_EQ(FakeLog().size(), 2u);
    EXPECT_EQ(FakeLog()[0].function, "essbatca01_calc");
    EXPECT_EQ(FakeLog()[0].flag, 1);
    EXPECT_EQ(FakeLog()[0].time, kTime);
    std::copy(base.begin(), base.end(), pack.v());
    ModelStateFunction20(pack.s, kTime, yy.data(), second.data(), pack.v(), poison.data(), &junk, 5);
    for (int v = 0; v < kModelVariableCount; ++v) EXPECT_TRUE(SameBits(pack.v()[v], once[v])) << "variable " << v;
    for (int d = 0; d < kModelStateCount; ++d) EXPECT_TRUE(SameBits(first[d], second[d])) << "derivative " << d;
    for (int d = 0; d < kModelStateCount; ++d) EXPECT_TRUE(IsFakePoison(poison[d]));
}

// The time the calculations get and the time the discontinuity services hold: a held input
// makes the calculations see the start time while the evaluation time is the one given; a
// stabilizing run does not move a column's time, as it moves a full evaluation's.
TEST_F(PackDispatchTest, ColumnTimeFollowsHeldInputsButNotAStabilizingRun) {
    struct Case {
        const char* name;
        void (*setUp)(GlobalSystem*);
        double calculations;
    };
    const Case cases[] = {
        {"plain run", [](GlobalSystem*) {}, kTime},
        {"held inputs", [](GlobalSystem*) { SetHoldInputs(); }, 0.5},
        {"stabilizing run",
         [](GlobalSystem* s) {
             SetStabRun();
             s->runOptions->stabilizingRunTime = 7.0;
         },
         kTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGlobalSystem(pack.s);
        SetRunType(kRunDynamic);
        SetStartTime(0.5);
        c.setUp(pack.s);
        SetEvaluationTime(-1.0);
        FakeClearLog();
        Column(39);
        EXPECT_EQ(GetEvaluationTime(), kTime);
        int timed = 0;
        for (const FakeCall& call : FakeLog()) {
            EXPECT_EQ(call.evaluationTime, kTime) << call.function << " " << call.instance;
            if (std::isnan(call.time)) continue;
            ++timed;
            EXPECT_EQ(call.time, c.calculations) << call.function << " " << call.instance;
        }
        EXPECT_EQ(timed, 9 + 8);  // the holds and the cells
    }
}

// The discontinuity cells stay as the last full evaluation left them: after an accepted point
// the calculations see flag 0 in the cell while their own flag is 1, and what one of them
// writes into its flag the later ones of the same column get; the next column starts at 1.
TEST_F(PackDispatchTest, ColumnKeepsTheDiscontinuityCellsAndItsOwnFlag) {
    int flag = 0;
    ASSERT_EQ(pack.Evaluate(&flag, kTime), 0);
    const int flagCell = GetDiscontinuityFlag();
    const int statusCell = GetDiscontinuityStatus();
    EXPECT_EQ(flagCell, 0);
    FakeScript({"escsdcdci06_calc_uin", 4, FakeAction::kWriteFlag, 3});
    FakeClearLog();
    ASSERT_EQ(GuardedColumn(18), 0);
    ExpectNoViolations();
    bool written = false;
    int flagged = 0;
    for (const FakeCall& c : FakeLog()) {
        EXPECT_EQ(c.flagCell, 0) << c.function << " " << c.instance;
        EXPECT_EQ(c.statusCell, statusCell) << c.function << " " << c.instance;
        if (c.flag < 0) continue;
        ++flagged;
        EXPECT_EQ(c.flag, written ? 3 : 1) << c.function << " " << c.instance;
        if (c.function == "escsdcdci06_calc_uin" && c.instance == 4) written = true;
    }
    EXPECT_TRUE(written);
    // Holds 1 and 2, the power source, the cells, converter 1's output voltage and the six
    // other functions of every converter.
    EXPECT_EQ(flagged, 2 + 1 + 8 + 1 + 6 * 8);
    EXPECT_EQ(GetDiscontinuityFlag(), flagCell);
    EXPECT_EQ(GetDiscontinuityStatus(), statusCell);
    FakeClearScript();
    FakeClearLog();
    ASSERT_EQ(GuardedColumn(18), 0);
    for (const FakeCall& c : FakeLog()) {
        if (c.flag >= 0) {
            EXPECT_EQ(c.flag, 1) << c.function << " " << c.instance;
        }
    }
}

// Before the first full evaluation of a run the first-call flag is up, and a column leaves it
// up: the calculations see it, and the full evaluation that follows is still the first.
TEST_F(PackDispatchTest, ColumnBeforeTheFirstEvaluationKeepsTheFirstCallFlag) {
    PackSystem fresh;
    ASSERT_EQ(fresh.Initialize(), 0);
    for (int v = 0; v < kModelVariableCount; ++v)
        if (IsFakePoison(fresh.v()[v])) fresh.v()[v] = 0.25;
    const std::vector<double> base = Copy(fresh.v(), kModelVariableCount);
    FakeClearLog();
    SetGlobalSystem(fresh.s);
    std::vector<double> yy = Copy(fresh.s->states, kModelStateCount);
    std::vector<double> yp(kModelStateCount, 0.0);
    fresh.s->evaluateForState(fresh.s, 0.0, yy.data(), yp.data(), nullptr, 39);
    ExpectNoViolations();
    ASSERT_FALSE(FakeLog().empty());
    for (const FakeCall& c : FakeLog()) EXPECT_EQ(c.firstCall, 1) << c.function << " " << c.instance;
    EXPECT_EQ(IsFirstCall(), 1);
    for (int v = 0; v < kModelVariableCount; ++v) ASSERT_TRUE(SameBits(fresh.v()[v], base[v])) << "variable " << v;
    FakeClearLog();
    int flag = 1;
    ASSERT_EQ(fresh.Evaluate(&flag), 0);
    EXPECT_EQ(FakeLog().front().firstCall, 1);
    EXPECT_EQ(IsFirstCall(), 0);
}

// A stop inside a member ends the column where it stands: the guard gets -2 with the code,
// the variables hold what the member had written, the scratch copy the base point, and the
// column is not counted.
TEST_F(PackDispatchTest, StopInsideAMemberLeavesItsVariablesAndCountsNothing) {
    for (int code : {1, 0}) {
        SCOPED_TRACE("exit code " + std::to_string(code));
        const std::vector<double> base = Copy(pack.v(), kModelVariableCount);
        const int64_t count = GetEvaluationCount(pack.s);
        FakeScript({"essbatca01_calc", 3, FakeAction::kStop, code});
        FakeClearLog();
        EXPECT_EQ(GuardedColumn(18), kGuardStopped);
        EXPECT_EQ(pack.s->exitCode, code);
        EXPECT_EQ(GetEvaluationCount(pack.s), count);
        EXPECT_EQ(FakeLog().back().function, "essbatca01_calc");
        EXPECT_EQ(FakeLog().back().instance, 3);
        EXPECT_EQ(pack.v()[893], y[18]);
        EXPECT_FALSE(SameBits(pack.v()[4], base[4]));  // cell 1's upper potential, the member's first sum
        for (int v = 0; v < kModelVariableCount; ++v) {
            ASSERT_TRUE(SameBits(pack.s->previousVariables[v], base[v])) << "scratch " << v;
        }
        FakeClearScript();
        std::copy(base.begin(), base.end(), pack.v());
    }
}

// Calls the dispatcher refuses: an index outside the table stops the run with its message
// before anything is touched; a run whose type is not set yet stops at the hold-inputs query,
// once the evaluation time is recorded but before the variables are copied.
TEST_F(PackDispatchTest, RefusedColumnsStopBeforeTheVariablesAreCopied) {
    const std::string early =
        "A call has been made to the function holdinputs before critical variables have been initialized. \n"
        "Do not call this function from the initialization  function of a submodel.\n";
    struct Case {
        int index;
        bool runTypeSet;
        std::string message;
        double evaluationTime;
    };
    const Case cases[] = {
        {41, true, "\nModelEvaluateForState: state index 41 is not in range [0..40].\n", -1.0},
        {-1, true, "\nModelEvaluateForState: state index -1 is not in range [0..40].\n", -1.0},
        {INT_MAX, true, "\nModelEvaluateForState: state index 2147483647 is not in range [0..40].\n", -1.0},
        {5, false, early, kTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        SetGlobalSystem(pack.s);
        SetRunType(kRunDynamic);
        if (!c.runTypeSet) ResetRunFlags(pack.s->runFlags);
        const std::vector<double> base = Copy(pack.v(), kModelVariableCount);
        std::fill(pack.s->previousVariables, pack.s->previousVariables + kModelVariableCount, -7.0);
        const int64_t count = GetEvaluationCount(pack.s);
        SetEvaluationTime(-1.0);
        std::vector<double> yp(kModelStateCount, FakePoison());
        CaptureOutput();
        FakeClearLog();
        const int result = pack.Guard(
            [&] { pack.s->evaluateForState(pack.s, kTime, pack.s->states, yp.data(), nullptr, c.index); });
        EXPECT_EQ(result, kGuardStopped);
        EXPECT_EQ(pack.s->exitCode, 1);
        EXPECT_EQ(Captured().err, c.message);
        EXPECT_TRUE(FakeLog().empty());
        EXPECT_EQ(GetEvaluationCount(pack.s), count);
        EXPECT_EQ(GetEvaluationTime(), c.evaluationTime);
        for (int v = 0; v < kModelVariableCount; ++v) {
            ASSERT_TRUE(SameBits(pack.v()[v], base[v])) << "variable " << v;
            ASSERT_EQ(pack.s->previousVariables[v], -7.0) << "scratch " << v;
        }
        for (double d : yp) EXPECT_TRUE(IsFakePoison(d));
    }
}

// A capacity that stores its energy adds it to its material's total, which only the solid
// definition's calculation restarts; a member repeats the capacity but not the restart, so
// inside the member the total runs on, and only there does the member differ from a full
// evaluation. The dispatcher's restore takes the drift away.
TEST_F(PackDispatchTest, StoredEnergyDriftsInsideTheMemberAndIsRestored) {
    PackSystem energy;
    ASSERT_EQ(energy.Initialize(), 0);
    Slices solid, capacity;
    int total = -1;
    for (const FakeCall* c : LoggedCalls(FakeStage::kInit)) {
        if (c->function == "thsd00_init" && c->instance == 1) solid = SlicesOf(*c);
        if (c->function == "thc000_init" && c->instance == 1) capacity = SlicesOf(*c);
    }
    ASSERT_GE(solid.ip, 0);
    ASSERT_GE(capacity.ip, 0);
    energy.block()->integerParameters[solid.ip] = 4;
    energy.block()->integerParameters[capacity.ip] = 4;
    energy.block()->integerParameters[capacity.ip + 1] = 2;
    EvaluateBasePoint(energy, kTime);
    for (const FakeCall* c : LoggedCalls(FakeStage::kCalc))
        if (c->function == "thsd00_calc" && c->instance == 1) total = static_cast<int>(c->args[2].offset);
    // The solid definition's first evaluation found its material, and the capacity added to it.
    ASSERT_EQ(total, 263);
    ExpectNoViolations();

    const std::vector<double> base = Copy(energy.v(), kModelVariableCount);
    std::vector<double> yy = Copy(energy.s->states, kModelStateCount);
    yy[17] += 0.375;
    std::vector<double> yp(kModelStateCount, 0.0);
    ModelStateFunction17(energy.s, kTime, yy.data(), yp.data(), energy.v(), yp.data(), nullptr, 17);
    const std::vector<double> partial = Copy(energy.v(), kModelVariableCount);
    EXPECT_NE(partial[total], base[total]);
    std::copy(yy.begin(), yy.end(), energy.s->states);
    int flag = 1;
    ASSERT_EQ(energy.Evaluate(&flag, kTime), 0);
    for (int v = 0; v < kModelVariableCount; ++v)
        EXPECT_EQ(SameBits(partial[v], energy.v()[v]), v != total) << "variable " << v;

    std::copy(base.begin(), base.end(), energy.v());
    SetGlobalSystem(energy.s);
    energy.s->evaluateForState(energy.s, kTime, yy.data(), yp.data(), nullptr, 17);
    for (int v = 0; v < kModelVariableCount; ++v) ASSERT_TRUE(SameBits(energy.v()[v], base[v])) << "variable " << v;
}

}  // namespace
