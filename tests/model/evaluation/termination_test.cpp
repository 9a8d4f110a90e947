// The pack model's termination over the doubles: the end functions with their
// initialisation's arguments, the end-of-run callbacks with the stored exit code, and the
// cleared stores; after no initialisation, a whole one and a stopped one.
#include "model/evaluation/pack_fixture.h"

namespace {

std::vector<int>& EndCodes() {
    static std::vector<int> codes;
    return codes;
}
void RecordEndCode(int code, int) { EndCodes().push_back(code); }

// The 24 ends in their order, each with the slices and state cell of the initialisation
// of its instance.
void ExpectEnds(const std::vector<std::pair<std::string, int>>& initialised) {
    std::vector<std::pair<std::string, int>> order = {{"THC000", 13}};
    for (int n = 1; n <= 11; ++n) order.emplace_back("THCD00", n);
    order.emplace_back("THC000", 12);
    for (int n = 1; n <= 11; ++n) order.emplace_back("THC000", n);
    const std::vector<const FakeCall*> ends = LoggedCalls(FakeStage::kEnd);
    ASSERT_EQ(ends.size(), 24u);
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const FakeCall& c = *ends[k];
        const bool capacity = order[k].first == "THC000";
        SCOPED_TRACE(order[k].first + " " + std::to_string(order[k].second));
        EXPECT_EQ(c.function, capacity ? "thc000_end" : "thcd00_end");
        EXPECT_EQ(c.instance, order[k].second);
        const int n = c.instance;
        const Slices s = SlicesOf(c);
        if (capacity) {
            ASSERT_EQ(c.args.size(), 10u);  // with the two blocks the double logs
            if (n <= 11) {
                EXPECT_EQ(s.rp, 22 + 16 * (n - 1));
            }
            EXPECT_EQ(s.is, n == 13 ? 79 : n + 1);
            EXPECT_EQ(s.ps, n == 13 ? 46 : n == 12 ? 44 : 4 * (n - 1));
            EXPECT_EQ(c.args[5].array, FakeArray::kStates);
            EXPECT_EQ(c.args[5].offset, n == 13 ? 13 : n - 1);
        } else {
            ASSERT_EQ(c.args.size(), 6u);
            EXPECT_EQ(s.rp, 25 + 16 * (n - 1));
            EXPECT_EQ(s.ps, 4 * (n - 1) + 2);
        }
        // The blocks the end finds: those of an initialisation that ran.
        const bool ran = std::find(initialised.begin(), initialised.end(), order[k]) != initialised.end();
        const std::size_t first = c.args.size() - 2;
        EXPECT_EQ(c.args[first].address != nullptr, ran);
        EXPECT_EQ(c.args[first + 1].address != nullptr, ran);
    }
}

void ExpectStoresClear(const ModelDataBlock* block) {
    const int32_t* d = block->description->field;
    for (int k = 0; k < d[kDescRealStore]; ++k) EXPECT_EQ(block->realStore[k], 0.0) << k;
    for (int k = 0; k < d[kDescIntegerStore]; ++k) EXPECT_EQ(block->integerStore[k], 0) << k;
    for (int k = 0; k < d[kDescPointerStore]; ++k) EXPECT_EQ(block->pointerStore[k], nullptr) << k;
}

std::vector<std::pair<std::string, int>> AllBlockOwners() {
    std::vector<std::pair<std::string, int>> out;
    for (int n = 1; n <= 13; ++n) out.emplace_back("THC000", n);
    for (int n = 1; n <= 11; ++n) out.emplace_back("THCD00", n);
    return out;
}

// Right after set-up the ends find zeroed slots; the callbacks get the stored exit code.
TEST_F(PackModelTest, TerminationAfterSetUpEndsOnEmptySlots) {
    for (int code : {0, 1}) {
        SCOPED_TRACE("exit code " + std::to_string(code));
        PackSystem pack;
        EndCodes().clear();
        VexInstallAtEnd(RecordEndCode, 0);
        for (int k = 0; k < 152; ++k) pack.block()->realStore[k] = k + 1.0;
        for (int k = 0; k < 562; ++k) pack.block()->integerStore[k] = k + 1;
        pack.s->exitCode = code;
        FakeClearLog();
        ASSERT_EQ(pack.Terminate(), 0);
        ExpectEnds({});
        EXPECT_EQ(EndCodes(), std::vector<int>{code});
        ExpectStoresClear(pack.block());
        ExpectNoViolations();
    }
}

TEST_F(PackModelTest, TerminationFreesTheBlocksOfAnInitialisedModel) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    int flag = 0;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    FakeClearLog();
    ASSERT_EQ(pack.Terminate(), 0);
    ExpectEnds(AllBlockOwners());
    ExpectStoresClear(pack.block());
}

// A stop in the initialisation of capacity 5 leaves it and the instances after it without
// blocks; the ends still run for all 24, and free what the others made.
TEST_F(PackModelTest, TerminationAfterAStoppedInitialisation) {
    PackSystem pack;
    FakeScript({"thc000_init", 5, FakeAction::kStop, 1});
    EXPECT_EQ(pack.Initialize(), kGuardStopped);
    EXPECT_EQ(pack.s->exitCode, 1);
    const std::vector<const FakeCall*> inits = LoggedCalls(FakeStage::kInit);
    ASSERT_FALSE(inits.empty());
    EXPECT_EQ(inits.back()->function, "thc000_init");
    EXPECT_EQ(inits.back()->instance, 5);
    EXPECT_EQ(inits.size(), 319u - 6u);  // THC000 6-11 were still to come
    EndCodes().clear();
    VexInstallAtEnd(RecordEndCode, 0);
    FakeClearLog();
    ASSERT_EQ(pack.Terminate(), 0);
    std::vector<std::pair<std::string, int>> made = {{"THC000", 13}, {"THC000", 12}};
    for (int n = 1; n <= 11; ++n) made.emplace_back("THCD00", n);
    for (int n = 1; n <= 4; ++n) made.emplace_back("THC000", n);
    ExpectEnds(made);
    EXPECT_EQ(EndCodes(), std::vector<int>{1});
    ExpectStoresClear(pack.block());
}

// A stop during the ends skips the rest, the callbacks and the clearing.
TEST_F(PackModelTest, StopDuringTerminationSkipsTheRest) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    EndCodes().clear();
    VexInstallAtEnd(RecordEndCode, 0);
    pack.block()->realStore[0] = 5.0;
    FakeClearLog();
    // A callback that stops, registered last and so called first.
    VexInstallAtEnd([](int, int) { SystemExit(1); }, 0);
    const int result = pack.Guard([&] { ModelTerminate(pack.s); });
    // As the model interface, which then puts the model in the error state: no second end.
    pack.terminated = true;
    EXPECT_EQ(result, kGuardStopped);
    EXPECT_EQ(LoggedCalls(FakeStage::kEnd).size(), 24u);
    EXPECT_TRUE(EndCodes().empty());  // registered before the stopping one: not reached
    EXPECT_EQ(pack.block()->realStore[0], 5.0);
}

}  // namespace
