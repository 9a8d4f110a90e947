// The block linked into this program with its runtime, so that any single allocation of
// its initialisation can be made to fail: each failure ends with one of the block's own
// texts, or is carried by the run, and mdlTerminate leaves nothing behind.
#include <cstdio>
#include <set>

#include "block_test_support.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"

namespace {

const std::vector<std::string> kParams = {"1",           "['stop_time';'fail_time']", "[100 200]", "'init_fail'",
                                          "0",           "char('label','note')",      "['a';'b']"};

long InitialisationAllocations() {
    DemoBlock demo = LinkDemo(kParams);
    StartBlock(demo.block.get());
    const long before = VexAllocationCount();
    EXPECT_TRUE(CallBlock(demo.block.get(), kMethodInitializeConditions)) << demo.block->errorText;
    const long count = VexAllocationCount() - before;
    EXPECT_TRUE(CallBlock(demo.block.get(), kMethodTerminate));
    return count;
}

TEST(DemoBlockAllocation, AFailureAtEachAllocationOfTheInitialisationEndsCleanly) {
    InitialisationAllocations();  // what is made once per process is made now
    const long count = InitialisationAllocations();
    ASSERT_GT(count, 20);
    std::printf("%ld allocations in mdlInitializeConditions\n", count);
    const std::set<std::string> endings = {
        AbnormalExit(),
        FatalError("Cannot instantiate Quorin Vexlab model.\n"),
        FatalError("Cannot initialize Quorin Vexlab model.\n"),
        FatalError("Cannot gather S-Function parameters.\n"),
    };
    int ended = 0;
    for (long k = 0; k < count; ++k) {
        DemoBlock demo = LinkDemo(kParams);
        StartBlock(demo.block.get());
        demo.library->mex.lockCount = 1;
        VexFailAllocationAfter(k);
        const bool initialised = CallBlock(demo.block.get(), kMethodInitializeConditions);
        VexFailAllocationAfter(-1);
        if (!initialised) {
            ++ended;
            EXPECT_EQ(endings.count(demo.block->errorText), 1u) << "allocation " << k << ": " << demo.block->errorText;
            EXPECT_EQ(demo.library->mex.lockCount, 0);
        } else {
            // What the block could carry on from leaves a model that runs.
            EXPECT_TRUE(CallBlock(demo.block.get(), kMethodOutputs)) << "allocation " << k << ": " << demo.block->errorText;
            EXPECT_TRUE(CallBlock(demo.block.get(), kMethodDerivatives)) << "allocation " << k;
            EXPECT_TRUE(CallBlock(demo.block.get(), kMethodZeroCrossings)) << "allocation " << k;
        }
        EXPECT_TRUE(CallBlock(demo.block.get(), kMethodTerminate)) << "allocation " << k;
        EXPECT_EQ(demo.S().pWork[0], nullptr);
        EXPECT_EQ(demo.S().pWork[1], nullptr);
        EXPECT_EQ(demo.S().pWork[2], nullptr);
        EXPECT_EQ(GetGlobalSystem(), nullptr) << "allocation " << k;
        EXPECT_EQ(demo.library->mex.lockCount, 0);
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_GT(ended, count / 2);
}

}  // namespace
