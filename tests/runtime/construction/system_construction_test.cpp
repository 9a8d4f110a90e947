// The system's construction: the record and every sub-record it creates, from a model data
// block or stand-alone, with an allocation failing at every point in turn; the sizes and links
// it takes from the model's description; the run snapshot and the reset between runs.
#include "runtime/construction/system_construction.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>

#include "runtime/params/model_data.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "support/capture.h"

namespace {

// An explicit model gets 3 explicit states and an implicit one gets 0; the other counts are fixed
// so the tests can check that creation copies them.
ModelDescription SmallDescription(int explicitModel) {
    ModelDescription d{};
    d.field[kDescExplicitModel] = explicitModel;
    d.field[kDescExplicitStates] = explicitModel ? 3 : 0;
    d.field[kDescConstants] = 2;
    d.field[kDescVariables] = 12;
    d.field[kDescDirectoryEntries] = 4;
    d.field[kDescRealParameters] = 2;
    d.field[kDescInputs] = 2;
    d.field[kDescOutputs] = 1;
    return d;
}

// Counts the allocations one successful run of `make` needs, then makes each of them
// fail in turn and checks that the failure is reported and nothing is left behind
// (the sanitizer build reports any leak).
template <class Make, class Check>
void ForEveryAllocationFailure(Make make, Check check) {
    // One full successful run of make first counts how many allocations it needs.
    const long before = VexAllocationCount();
    make(true);
    const long needed = VexAllocationCount() - before;
    // More than ten points are required, so the sweep covers a real spread of failure points.
    ASSERT_GT(needed, 10);
    for (long k = 0; k < needed; ++k) {
        // Allocation fails at point k for this one call; -1 afterwards turns failure off again, so
        // the next round starts normally.
        VexFailAllocationAfter(k);
        check(make(false), k);
        VexFailAllocationAfter(-1);
    }
}

TEST(GlobalSystem, AllocationFailureAtEveryPointGivesMinus402) {
    CaptureOutput();
    // make frees the system only in the counting run; in the failure runs creation itself must
    // leave nothing allocated.
    ForEveryAllocationFailure(
        [](bool keep) {
            GlobalSystem* s = nullptr;
            const int result = AllocateGlobalSystem(&s, 3, 12, 3, 2);
            if (keep) {
                EXPECT_EQ(result, 0);
                FreeGlobalSystem(&s);
            }
            return std::make_pair(result, s);
        },
        [](std::pair<int, GlobalSystem*> r, long k) {
            // Every failure point must give kSystemAllocationFailed and leave the output pointer
            // null.
            EXPECT_EQ(r.first, kSystemAllocationFailed) << "failure point " << k;
            EXPECT_EQ(r.second, nullptr);
        });
}

TEST(GlobalSystem, CreateFromModelBlockUnderAllocationFailure) {
    CaptureOutput();
    for (int explicitModel : {1, 0}) {
        const ModelDescription d = SmallDescription(explicitModel);
        long needed = -1;
        // k starts at -1 for an unfailed run that measures needed; needed < 0 keeps the loop going
        // until that measurement exists, after which points 0 to needed-1 are tried.
        for (long k = -1; k < needed || needed < 0; ++k) {
            ModelDataBlock* block = nullptr;
            // A fresh block each round, because a successful creation takes the block and
            // destroying the system destroys it too.
            ASSERT_EQ(CreateModelDataBlock(&block, &d, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
            GlobalSystem* s = nullptr;
            const long before = VexAllocationCount();
            VexFailAllocationAfter(k);
            const int result = CreateGlobalSystem(&s, block, 3, 20200100);
            VexFailAllocationAfter(-1);
            if (k < 0) {
                ASSERT_EQ(result, 0);
                needed = VexAllocationCount() - before;
            } else {
                // The input polynomials (a record and two arrays) come last and report
                // their own code.
                EXPECT_EQ(result, k >= needed - 3 ? -3 : kSystemAllocationFailed) << "failure point " << k;
                EXPECT_EQ(s, nullptr);
            }
            // On success the system owns the block; on failure the block stays with the test and
            // is destroyed here, so each path frees it once.
            if (result == 0) {
                DestroyGlobalSystem(&s);  // takes the block with it
            } else {
                DestroyModelDataBlock(&block);
            }
        }
    }
}

TEST(GlobalSystem, StandaloneInstantiationUnderAllocationFailure) {
    CaptureOutput();
    // The second shape has zero first and fourth sizes, which leaves the optional arrays
    // unallocated and so gives a different allocation count.
    for (auto sizes : {std::array<int, 4>{3, 10, 3, 2}, std::array<int, 4>{0, 10, 4, 0}}) {
        ForEveryAllocationFailure(
            [&](bool keep) {
                GlobalSystem* s = InstantiateGlobalSystem(sizes[0], sizes[1], sizes[2], sizes[3]);
                if (keep) {
                    EXPECT_NE(s, nullptr);
                }
                // Only success is reported back; FreeStandaloneSystem is called whether or not s
                // is null.
                const bool made = s != nullptr;
                FreeStandaloneSystem(s);
                return made;
            },
            [](bool made, long k) { EXPECT_FALSE(made) << k; });
    }
}

TEST(GlobalSystem, CreationLinksTheModelBlockAndSizesFromItsDescription) {
    const ModelDescription d = SmallDescription(1);
    ModelDataBlock* block = nullptr;
    ASSERT_EQ(CreateModelDataBlock(&block, &d, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    GlobalSystem* s = nullptr;
    ASSERT_EQ(CreateGlobalSystem(&s, block, 99, 20200100), 0);
    EXPECT_EQ(s->unknownCount, 3);  // an explicit model takes its state count from the description
    EXPECT_EQ(s->explicitStateCount, 3);
    EXPECT_EQ(s->variableCount, 12);
    EXPECT_EQ(s->constantCount, 2);
    // The system shares the block's variable, input and output arrays rather than holding copies.
    EXPECT_EQ(s->variables, block->variables);
    EXPECT_EQ(s->inputs, block->inputs);
    EXPECT_EQ(s->outputs, block->outputs);
    EXPECT_EQ(s->inputCount, 2);
    EXPECT_EQ(s->outputCount, 1);
    EXPECT_EQ(s->versionCode, 20200100);
    EXPECT_NE(s->explicitWork, nullptr);
    EXPECT_EQ(s->implicitWork, nullptr);
    // Start-of-run sentinels: the time far in the past, the target far in the future, and
    // firstCall set.
    EXPECT_EQ(s->time, -1e30);
    EXPECT_EQ(s->targetTime, 1e30);
    EXPECT_EQ(s->lastOutputTime, 1e-30);
    EXPECT_EQ(s->firstCall, 1);
    // Two to the power -52, the spacing of doubles at 1.0.
    EXPECT_EQ(s->machineEpsilon, std::ldexp(1.0, -52));
    EXPECT_EQ(*static_cast<int*>(s->propertySlots[0]), 100);
    EXPECT_NE(s->lockedStates, nullptr);
    EXPECT_EQ(DestroyGlobalSystem(&s), 0);
    EXPECT_EQ(s, nullptr);
    // Creation from a null block reports the allocation failure code, and destroying null returns
    // 0.
    EXPECT_EQ(CreateGlobalSystem(&s, nullptr, 3, 1), kSystemAllocationFailed);
    EXPECT_EQ(DestroyGlobalSystem(nullptr), 0);
}

TEST(GlobalSystem, ZeroSizesLeaveOptionalArraysNull) {
    CaptureOutput();
    // The third size, 2, is the unknown count the printed message names; zero first and fourth
    // sizes leave constants and locked states null while implicit work is still made.
    GlobalSystem* s = InstantiateGlobalSystem(0, 5, 2, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->constantValues, nullptr);
    EXPECT_EQ(s->lockedStates, nullptr);
    EXPECT_NE(s->implicitWork, nullptr);
    // With no constants the snapshot's constants copy is null too.
    CreateRunSnapshot(s);
    EXPECT_EQ(s->snapshot->constants, nullptr);
    FreeStandaloneSystem(s);
    EXPECT_EQ(Captured().out, "Instantiating a system with 2 unknowns.\n");
}

TEST(GlobalSystem, SnapshotRestoresStatesVariablesConstantsAndTimes) {
    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(2, 3, 2, 1);
    s->states[1] = 7;
    s->variables[2] = 8;
    s->constantValues[0] = 9;
    s->lastOutputTime = 0.5;
    // Saves states, variables, constants and the last output time with 1.5 as the time to restore;
    // everything is then zeroed or moved, so the restore must bring back each saved field.
    SaveRunSnapshot(s, 1.5);
    s->states[1] = s->variables[2] = s->constantValues[0] = 0;
    s->time = 3;
    s->lastOutputTime = 2;
    RestoreRunSnapshot(s);
    EXPECT_EQ(s->states[1], 7);
    EXPECT_EQ(s->variables[2], 8);
    EXPECT_EQ(s->constantValues[0], 9);
    EXPECT_EQ(s->time, 1.5);
    EXPECT_EQ(s->lastOutputTime, 0.5);
    FreeStandaloneSystem(s);
}

TEST(GlobalSystem, ResetClearsRunFieldsIncludingAllImplicitWork) {
    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(0, 4, 3, 0);
    // 3 + 21 entries are filled for a system with 3 unknowns, each nonzero, so the reset must be
    // shown to clear every one.
    for (int i = 0; i < 3 + 21; ++i) s->implicitWork[i] = i + 1;
    s->states[2] = 1;
    s->derivatives[0] = 1;
    s->variables[3] = 1;
    s->previousVariables[3] = 1;
    s->firstCall = 0;
    s->time = 4;
    s->targetTime = 5;
    s->twoPassStart = 1;
    s->runOptions->finalTime = 10;
    // Reset returns the run fields to the values creation gives: zeroed arrays, firstCall 1, the
    // ±1e30 time sentinels, and a final time of 0.
    ResetGlobalSystem(s);
    for (int i = 0; i < 3 + 21; ++i) EXPECT_EQ(s->implicitWork[i], 0) << i;
    EXPECT_EQ(s->states[2], 0);
    EXPECT_EQ(s->derivatives[0], 0);
    EXPECT_EQ(s->variables[3], 0);
    EXPECT_EQ(s->previousVariables[3], 0);
    EXPECT_EQ(s->firstCall, 1);
    EXPECT_EQ(s->time, -1e30);
    EXPECT_EQ(s->targetTime, 1e30);
    EXPECT_EQ(s->twoPassStart, 0);
    EXPECT_EQ(s->runOptions->finalTime, 0);
    FreeStandaloneSystem(s);
}

}  // namespace
