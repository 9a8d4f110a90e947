#include "runtime/construction/system_construction.h"
#include "runtime/system/global_system.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "runtime/params/model_data.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/sim_options.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "support/capture.h"

namespace {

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
    const long before = VexAllocationCount();
    make(true);
    const long needed = VexAllocationCount() - before;
    ASSERT_GT(needed, 10);
    for (long k = 0; k < needed; ++k) {
        VexFailAllocationAfter(k);
        check(make(false), k);
        VexFailAllocationAfter(-1);
    }
}

TEST(GlobalSystem, AllocationFailureAtEveryPointGivesMinus402) {
    CaptureOutput();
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
            EXPECT_EQ(r.first, kSystemAllocationFailed) << "failure point " << k;
            EXPECT_EQ(r.second, nullptr);
        });
}

TEST(GlobalSystem, CreateFromModelBlockUnderAllocationFailure) {
    CaptureOutput();
    for (int explicitModel : {1, 0}) {
        const ModelDescription d = SmallDescription(explicitModel);
        long needed = -1;
        for (long k = -1; k < needed || needed < 0; ++k) {
            ModelDataBlock* block = nullptr;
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
    for (auto sizes : {std::array<int, 4>{3, 10, 3, 2}, std::array<int, 4>{0, 10, 4, 0}}) {
        ForEveryAllocationFailure(
            [&](bool keep) {
                GlobalSystem* s = InstantiateGlobalSystem(sizes[0], sizes[1], sizes[2], sizes[3]);
                if (keep) {
                    EXPECT_NE(s, nullptr);
                }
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
    EXPECT_EQ(s->variables, block->variables);
    EXPECT_EQ(s->inputs, block->inputs);
    EXPECT_EQ(s->outputs, block->outputs);
    EXPECT_EQ(s->inputCount, 2);
    EXPECT_EQ(s->outputCount, 1);
    EXPECT_EQ(s->versionCode, 20200100);
    EXPECT_NE(s->explicitWork, nullptr);
    EXPECT_EQ(s->implicitWork, nullptr);
    EXPECT_EQ(s->time, -1e30);
    EXPECT_EQ(s->targetTime, 1e30);
    EXPECT_EQ(s->lastOutputTime, 1e-30);
    EXPECT_EQ(s->firstCall, 1);
    EXPECT_EQ(s->machineEpsilon, std::ldexp(1.0, -52));
    EXPECT_EQ(*static_cast<int*>(s->propertySlots[0]), 100);
    EXPECT_NE(s->lockedStates, nullptr);
    EXPECT_EQ(DestroyGlobalSystem(&s), 0);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(CreateGlobalSystem(&s, nullptr, 3, 1), kSystemAllocationFailed);
    EXPECT_EQ(DestroyGlobalSystem(nullptr), 0);
}

TEST(GlobalSystem, ZeroSizesLeaveOptionalArraysNull) {
    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(0, 5, 2, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->constantValues, nullptr);
    EXPECT_EQ(s->lockedStates, nullptr);
    EXPECT_NE(s->implicitWork, nullptr);
    CreateRunSnapshot(s);
    EXPECT_EQ(s->snapshot->constants, nullptr);
    FreeStandaloneSystem(s);
    EXPECT_EQ(Captured().out, "Instantiating a system with 2 unknowns.\n");
}

TEST(FatalStop, GuardReturnsMinus2WithTheExitCodeAndSkipsTheRest) {
    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(s);
    for (int code : {1, 0}) {
        bool after = false;
        s->exitCode = 77;
        const int result = VexGuard(s, [&] {
            SystemExit(code);
            after = true;
        });
        EXPECT_EQ(result, kGuardStopped);
        EXPECT_EQ(s->exitCode, code);
        EXPECT_FALSE(after);
        EXPECT_EQ(s->jumpArmed, 0);
    }
    EXPECT_EQ(VexGuard(s, [] {}), 0);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(s);
}

// A model's stop callback records the code and unwinds, as the generated model's does.
void RecordingStop(GlobalSystem* system, int code) {
    system->exitCode = code * 10;
    VexUnwind(system, code);
}

TEST(FatalStop, StopsGoThroughTheStopCallbackAndErrorCallback) {
    auto& captured = CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(s);
    s->stopCallback = RecordingStop;
    int code = 1;
    EXPECT_EQ(VexGuard(s, [&] { SystemExit_(&code); }), kGuardStopped);
    EXPECT_EQ(s->exitCode, 1);

    EXPECT_EQ(VexGuard(s, [] { SystemError("broken model"); }), kGuardStopped);
    EXPECT_EQ(captured.err, "broken model\n");
    captured.err.clear();
    EXPECT_EQ(VexGuard(s, [] { SystemError(nullptr); }), kGuardStopped);
    EXPECT_EQ(captured.err, "");

    static std::string handed;
    s->errorCallback = [](GlobalSystem*, const char* text) { handed = text; };
    EXPECT_EQ(VexGuard(s, [] { SystemError("to the callback"); }), 0);
    EXPECT_EQ(handed, "to the callback");

    EXPECT_EQ(VexGuard(s, [] { AllocFailure("SomeRecord"); }), kGuardStopped);
    EXPECT_EQ(captured.err, "\n\nCould not allocate storage in SomeRecord\nTerminating program\n");
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(s);
}

TEST(GlobalSystem, ChangedTestIgnoresDifferencesLostInTheOldValue) {
    struct Case {
        double a, b;
        int changed;
    } cases[] = {
        {1.0, 1.0, 0},
        {1.0 + std::ldexp(1.0, -52), 1.0, 0},
        {1.0 + std::ldexp(1.0, -49), 1.0, 1},
        {2.0, 1.0, 1},
        {NAN, 1.0, 1},
        {1.0, NAN, 1},
        {0.0, -0.0, 0},
        {DBL_MIN, 0.0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ValueChanged(c.a, c.b), c.changed) << c.a << " vs " << c.b;

    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(1, 3, 1, 0);
    SetVariable(s, 2, 5.0);
    EXPECT_EQ(VariablesChanged(s), 1);
    SaveVariables(s);
    EXPECT_EQ(VariablesChanged(s), 0);
    SetVariable(s, 2, std::nextafter(5.0, 6.0));
    EXPECT_EQ(VariablesChanged(s), 0);
    SetVariable(s, 1, NAN);
    EXPECT_EQ(VariablesChanged(s), 1);
    EXPECT_TRUE(std::isnan(GetVariable(s, 1)));
    FreeStandaloneSystem(s);
}

TEST(GlobalSystem, QueriesOnTheCurrentSystem) {
    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(4, 6, 4, 1);
    SetGlobalSystem(s);
    EXPECT_EQ(GetGlobalSystem(), s);
    EXPECT_EQ(GetStateIndex(&s->states[0]), 0);
    EXPECT_EQ(GetStateIndex(&s->states[3]), 3);
    EXPECT_EQ(GetStateIndex(s->states + 4), -1);
    EXPECT_EQ(GetStateIndex(&s->derivatives[0]), -1);
    EXPECT_EQ(GetVariableIndex(&s->variables[5]), 5);
    EXPECT_EQ(GetVariableIndex(&s->states[1]), -1);
    EXPECT_EQ(GetStateCount(), 4);
    EXPECT_EQ(IsFirstCall(), 1);
    EXPECT_EQ(GetTwoPassPhase(), 0);
    EXPECT_EQ(GetLastOutputTime(), 1e-30);

    const int fixed[] = {4, 1};
    SetGlobalSystemFixed(s, 2, fixed);
    EXPECT_EQ(IsVariableFixed(1), 1);
    EXPECT_EQ(IsVariableFixed(4), 1);
    EXPECT_EQ(IsVariableFixed(2), 0);

    EXPECT_EQ(IsActivityOutputRequested(), 0);
    s->runOptions->outputRequestWord = 1 | 4;
    EXPECT_EQ(IsActivityOutputRequested(), 0);  // only during an output evaluation
    s->runFlags->outputEvaluation = 1;
    EXPECT_EQ(IsActivityOutputRequested(), 1);
    EXPECT_EQ(IsPowerOutputRequested(), 0);
    EXPECT_EQ(IsThirdOutputRequested(), 1);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(s);
}

TEST(GlobalSystem, SnapshotRestoresStatesVariablesConstantsAndTimes) {
    CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(2, 3, 2, 1);
    s->states[1] = 7;
    s->variables[2] = 8;
    s->constantValues[0] = 9;
    s->lastOutputTime = 0.5;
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

TEST(GlobalSystem, PrintStateTitleReadsTheTitlesFileLine) {
    auto& captured = CaptureOutput();
    GlobalSystem* s = InstantiateGlobalSystem(3, 3, 3, 0);
    SetGlobalSystem(s);
    captured.out.clear();
    const std::string path = testing::TempDir() + "titles.state";
    {
        std::ofstream file(path);
        file << "first\n" << std::string(3000, 'x') << "\nthird";
    }
    s->fileNames->stateTitlesFile = static_cast<char*>(VexMalloc(path.size() + 1));
    std::snprintf(s->fileNames->stateTitlesFile, path.size() + 1, "%s", path.c_str());
    PrintStateTitle(stdout, 1);
    EXPECT_EQ(captured.out, " first\n\n");
    captured.out.clear();
    PrintStateTitle(stdout, 2);
    EXPECT_EQ(captured.out, " " + std::string(3000, 'x') + "\n\n");
    captured.out.clear();
    PrintStateTitle(stdout, 3);
    EXPECT_EQ(captured.out, " third\n");
    PrintStateTitle(stdout, 4);
    EXPECT_EQ(captured.err, "Call to PrintStateTitle ignored.\nState number 4 should be in the range 1 to 3\n");
    captured.err.clear();
    std::remove(path.c_str());
    PrintStateTitle(stdout, 1);
    EXPECT_EQ(captured.err, "Can't open file " + path + "\n");
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(s);
}

}  // namespace
