/*
 * Tests the initial-state register, which maps labels to pointers into a system's state array, and
 * the set-value requests and callbacks that refer to those labels. `ApplySetValueRequests` writes
 * each request's value through every pointer registered under its label. When `report` is set or a
 * problem is found, it prints a listing. A problem stops the run with exit code 0 after printing
 * an error. Requests stay registered across applies until the register is freed or the run ends.
 * The last test covers `IntMultimap`, an int-to-int multimap that keeps insertion order.
 */
#include "runtime/run/initial_state_register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/property_slots.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

class Register : public CurrentSystemTest {
protected:
    void SetUp() override {
        // The state array has four entries, set to 1, 2, 3 and 4 so that any unwanted write shows.
        MakeCurrent(4, 6, 4, 0);
        y = s->states;
        for (int i = 0; i < 4; ++i) y[i] = i + 1.0;
    }
    // Applies and reports whether the run was stopped (in order, code 0).
    bool Apply(int report) {
        // A stop here always carries exit code 0, so a true result means the apply found a
        // problem, not that the run failed with a code.
        int rc = VexGuard(s, [&] { ApplySetValueRequests(s, y, report); });
        if (rc == kGuardStopped) {
            EXPECT_EQ(s->exitCode, 0);
        }
        return rc == kGuardStopped;
    }
    double* y = nullptr;
};

const std::string kRule = "==================================\n";
const std::string kHeader = kRule +
                            "succesfully applied set requests\n"
                            "original initial values visible in VEXLab\n"
                            "->\n"
                            "have been replaced with new initial values\n"
                            "[LABEL] = value   freeText\n";
const std::string kStop = "Error encountered while processing set value requests.\nTerminating.\n";
const std::string kProblems = "problems were found while overwriting some initial states,\nsee log window for details.\n";

TEST_F(Register, NothingRegisteredDoesNothing) {
    EXPECT_FALSE(Apply(1));
    EXPECT_EQ(Captured().all, "");
    EXPECT_EQ(y[0], 1.0);
}

TEST_F(Register, OneRequestReplacesOneStateAndIsListed) {
    // Registering with null and with `s` both land in the current system's register: both labels
    // appear in the same report.
    RegisterInitialState(nullptr, "T1", &y[1], 0, "cell temperature");
    RegisterInitialState(s, "SoC", &y[3], 0, "state of charge");
    RegisterSetValueRequest(nullptr, "T1", 35.0, 0, "from config");
    // With `report` 0 and no problem, the value is written and nothing is printed.
    EXPECT_FALSE(Apply(0));
    EXPECT_EQ(y[1], 35.0);
    EXPECT_EQ(y[3], 4.0);
    EXPECT_EQ(Captured().all, "");

    // The request is still registered, so applying again rewrites 35. The listing shows the value
    // found before the write (2) as the original.
    y[1] = 2.0;
    EXPECT_FALSE(Apply(1));
    EXPECT_EQ(Captured().out, kHeader +
                                  "----------------------------------\n"
                                  "[T1] = 2.000000   cell temperature\n"
                                  "->\n"
                                  "[T1] = 35.000000   from config\n" +
                                  kRule + kRule +
                                  "registered variables that were not the target\n"
                                  "of a set request (this is probably normal)\n"
                                  "[SoC] = 4.000000   state of charge\n" +
                                  kRule);
    EXPECT_EQ(Captured().err, "");
}

TEST_F(Register, TwoRequestsOnOneStateStopTheRunAfterTheReport) {
    // Both with and without `SetMultipleIsError` on the registered state, two requests on one
    // label stop the run. The flag only adds the "erroneous multiple affectations" marker line.
    for (int registeredFlags : {0, SetMultipleIsError(0)}) {
        SCOPED_TRACE(registeredFlags);
        CaptureOutput();
        FreeInitialStateRegister();
        y[0] = 1.0;
        RegisterInitialState(nullptr, "T", &y[0], registeredFlags, "reg");
        RegisterSetValueRequest(nullptr, "T", 2.0, 0, "first");
        RegisterSetValueRequest(nullptr, "T", 3.0, 0, "second");
        EXPECT_TRUE(Apply(0));
        EXPECT_EQ(y[0], 3.0);  // the later request wins
        std::string block = std::string(registeredFlags ? "xxxxxx erroneous multiple affectations xxxxxx\n" : "") +
                            "[T] = 1.000000   reg\n"
                            "->\n"
                            "[T] = 2.000000   first\n"
                            "[T] = 3.000000   second\n"
                            "final value 3.000000\n";
        // Asked without the listing, it is printed anyway when something went wrong.
        EXPECT_EQ(Captured().out, kHeader + block + kRule);
        // The problem notice comes before the terminating message on the error stream.
        EXPECT_EQ(Captured().err, kProblems + kStop);
    }
}

// A request is written to every state under its label, unless the request itself carries
// `SetMultipleIsError`. In that case the run stops, and the listing names each matched state's
// description.
TEST_F(Register, RequestMatchingSeveralStates) {
    RegisterInitialState(nullptr, "T", &y[0], 0, "first cell");
    RegisterInitialState(nullptr, "T", &y[2], 0, "third cell");
    RegisterSetValueRequest(nullptr, "T", 9.0, 0, "all cells");
    EXPECT_FALSE(Apply(0));
    EXPECT_EQ(y[0], 9.0);
    EXPECT_EQ(y[2], 9.0);
    EXPECT_EQ(Captured().all, "");

    FreeInitialStateRegister();
    RegisterInitialState(nullptr, "T", &y[0], 0, "first cell");
    RegisterInitialState(nullptr, "T", &y[2], 0, "third cell");
    RegisterSetValueRequest(nullptr, "T", 8.0, SetMultipleIsError(0), "one cell only");
    EXPECT_TRUE(Apply(0));
    EXPECT_NE(Captured().out.find("multiple targets matched (error)\n"
                                  "[T] = 8.000000   one cell only\n"
                                  "first cell\n"
                                  "third cell\n"),
              std::string::npos)
        << Captured().out;
    EXPECT_EQ(Captured().err, kProblems + kStop);
}

// A request whose label matches no state is ignored silently, unless it carries
// `SetNoTargetIsError`. Even then, only the erroring request is listed, and no state changes.
TEST_F(Register, RequestWithoutTarget) {
    RegisterInitialState(nullptr, "T", &y[0], 0, "reg");
    RegisterSetValueRequest(nullptr, "nothing", 1.0, 0, "harmless");
    EXPECT_FALSE(Apply(0));
    EXPECT_EQ(Captured().all, "");

    RegisterSetValueRequest(nullptr, "missing", 5.0, SetNoTargetIsError(0), "must exist");
    EXPECT_TRUE(Apply(0));
    EXPECT_NE(Captured().out.find("no target found (error)\n[missing] = 5.000000   must exist\n"), std::string::npos)
        << Captured().out;
    EXPECT_EQ(Captured().out.find("harmless"), std::string::npos);
    EXPECT_EQ(Captured().err, kProblems + kStop);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(y[i], i + 1.0);
}

// A registered pointer outside the state array is skipped and listed in its own section. This does
// not count as a problem: no error is printed and the run goes on.
TEST_F(Register, RegisteredPointerThatIsNoStateIsNeverWritten) {
    double notAState = 42.0;
    RegisterInitialState(nullptr, "X", &notAState, 0, "outside");
    RegisterInitialState(nullptr, "X", &y[1], 0, "inside");
    RegisterSetValueRequest(nullptr, "X", 5.0, 0, "set x");
    // y is the start of the state array: a write through index -1 lands before it.
    EXPECT_FALSE(Apply(1));
    EXPECT_EQ(notAState, 42.0);
    EXPECT_EQ(y[1], 5.0);
    EXPECT_EQ(y[0], 1.0);
    const std::string out = Captured().out;
    EXPECT_NE(out.find(kRule + "set requests not applied: the registered variable is not a state\n"
                                "[X] = 5.000000   set x\n"
                                "    [X]   outside\n" +
                       kRule),
              std::string::npos)
        << out;
    EXPECT_EQ(Captured().err, "");
}

struct CallbackLog {
    int calls = 0;
    int argument = 0;
    void* pointers[5] = {};
    std::vector<double> values;
};
CallbackLog gLog;

// Stores every argument, and the first two entries of `values`, for the test to check.
void RecordCallback(int argument, void* p1, void* p2, void* p3, void* p4, void* p5, double values[]) {
    ++gLog.calls;
    gLog.argument = argument;
    void* p[5] = {p1, p2, p3, p4, p5};
    for (int i = 0; i < 5; ++i) gLog.pointers[i] = p[i];
    gLog.values.assign(values, values + 2);
}

// A callback fires only when one of its labels had a request applied to a state. "A" fires
// `watcher` once with its argument and pointers. Neither "C" (request, no state) nor "B" (state,
// no request) fires `silent`, and null labels never fire.
TEST_F(Register, CallbacksSeeTheNewValues) {
    gLog = CallbackLog{};
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    RegisterInitialState(nullptr, "A", &y[0], 0, "a");
    RegisterInitialState(nullptr, "B", &y[3], 0, "b");
    RegisterSetValueRequest(nullptr, "A", 10.0, 0, "set a");
    RegisterSetValueRequest(nullptr, "C", 11.0, 0, "nothing registered under C");
    const char* wanted[] = {"Z", "A", nullptr};
    double* states[] = {&y[0], &y[2], nullptr};
    RegisterSetValueCallback(nullptr, wanted, RecordCallback, 17, &a, &b, &c, &d, &e, states, "watcher");
    const char* unmatched[] = {"C", "B", nullptr};  // C matched no state, B got no request
    RegisterSetValueCallback(nullptr, unmatched, RecordCallback, 99, nullptr, nullptr, nullptr, nullptr, nullptr,
                             states, "silent");
    RegisterSetValueCallback(nullptr, nullptr, RecordCallback, 98, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, "no labels");
    EXPECT_FALSE(Apply(0));
    EXPECT_EQ(gLog.calls, 1);
    EXPECT_EQ(gLog.argument, 17);
    EXPECT_EQ(gLog.pointers[0], &a);
    EXPECT_EQ(gLog.pointers[4], &e);
    // The values are read through the callback's state pointers after the writes: y[0] is now 10,
    // and y[2] is still 3.
    EXPECT_EQ(gLog.values, (std::vector<double>{10.0, 3.0}));
}

TEST_F(Register, RegisterLivesForOneRun) {
    RegisterInitialState(nullptr, "A", &y[0], 0, "a");
    RegisterSetValueRequest(nullptr, "A", 10.0, 0, "set a");
    const char* labels[] = {"A", nullptr};
    double* states[] = {&y[0], nullptr};
    RegisterSetValueCallback(nullptr, labels, RecordCallback, 1, nullptr, nullptr, nullptr, nullptr, nullptr, states,
                             "t");
    // The register is stored in the property slot named "INITIAL_STATE_REGISTER".
    InitialStateRegister* reg = InitialStateRegisterFor(s);
    EXPECT_EQ(reg->states.count, 1);
    EXPECT_EQ(reg->requests.count, 1);
    EXPECT_EQ(reg->callbacks.count, 1);
    const int slot = VexGetPropertyIndex("INITIAL_STATE_REGISTER");
    EXPECT_EQ(GetPropertySlots()[slot], reg);
    // The end-of-run call empties that slot. Afterwards nothing is registered, so even a reporting
    // apply prints nothing.
    VexcallAtEnd(0);
    EXPECT_EQ(GetPropertySlots()[slot], nullptr);
    EXPECT_FALSE(Apply(1));  // nothing left to apply
    EXPECT_EQ(Captured().all, "");
}

TEST(IntMultimapTest, KeepsInsertionOrder) {
    IntMultimap map;
    InitIntMultimap(&map);
    EXPECT_EQ(CountMultimapValues(&map, 3), 0);
    const int pairs[][2] = {{5, 1}, {3, 2}, {5, 3}, {9, 4}, {3, 5}, {5, 6}};
    // Key 5 is inserted first, then 3, then 9; each key's values keep the order they were inserted
    // in.
    for (const auto& p : pairs) multimapIntInt(&map, p[0], p[1]);
    EXPECT_EQ(GetMultimapKeyCount(&map), 3);
    EXPECT_EQ(GetMultimapElementCount(&map), 6);
    int keys[3], count = 0;
    GetMultimapKeys(&map, &count, keys);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(keys, keys + 3), (std::vector<int>{5, 3, 9}));
    struct Case {
        int key;
        std::vector<int> values;
    };
    for (const Case& c : {Case{5, {1, 3, 6}}, Case{3, {2, 5}}, Case{9, {4}}, Case{7, {}}}) {
        // Six ints are enough, since the map holds six elements in all.
        int values[6];
        GetMultimapValues(&map, c.key, &count, values);
        EXPECT_EQ(std::vector<int>(values, values + count), c.values) << c.key;
        EXPECT_EQ(CountMultimapValues(&map, c.key), static_cast<int>(c.values.size()));
    }
    // `FindMultimapKey` returns a key's position in first-insertion order (9 is third, so 2), or
    // -1 for a missing key.
    EXPECT_EQ(FindMultimapKey(&map, 9), 2);
    EXPECT_EQ(FindMultimapKey(&map, 7), -1);
    // Freeing leaves the map empty, with a null key array.
    FreeIntMultimap(&map);
    EXPECT_EQ(GetMultimapKeyCount(&map), 0);
    EXPECT_EQ(map.keys, nullptr);
}

}  // namespace
