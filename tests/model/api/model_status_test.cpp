/*
 * Checks the model's status machine. VEXCheckOperation is tested against a table of which
 * operation codes each status permits. VEXChangeStatus is tested against cases of operation, prior
 * status, result, exit code and stop request, with checks on the new status, the returned code,
 * the printed messages and whether end handlers ran. Each test owns an instance from
 * VEXInstantiate and forces it to terminated before VEXFree. Null instances are checked at the end
 * of both tests.
 */
#include "model/api/model_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/api/life_cycle.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"

namespace {

// Operation codes in the columns of the allowed-operation table.
constexpr int kColumns[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18};

class ModelStatusTest : public testing::Test {
protected:
    void SetUp() override {
        CaptureOutput();
        ASSERT_EQ(VEXInstantiate(&s), 0);
    }
    void TearDown() override {
        if (s == nullptr) return;
        // Forced to terminated whatever status the test left behind, before freeing.
        s->modelStatus = kStatusTerminated;
        EXPECT_EQ(VEXFree(&s), 0);
    }
    GlobalSystem* s = nullptr;
};

TEST_F(ModelStatusTest, EveryCellOfTheAllowedOperationTable) {
    struct Row {
        uint32_t status;
        const char* allowed;  // one mark per column, Y allowed
    };
    // Reading a row: set up, "--YY-YYYYYYYY---", allows codes 3, 4 and 7 to 13. Running with and
    // without inside-step allows the same operations.
    const Row rows[] = {
        {kStatusInstantiated, "YY----------YY--"},
        {kStatusSetUp, "--YY-YYYYYYYY---"},
        {kStatusInitialised, "---Y--Y-Y-YYY-Y-"},
        {kStatusRunning, "---YY-Y-Y-YYY--Y"},
        {kStatusRunning | kStatusInsideStep, "---YY-Y-Y-YYY--Y"},
        {kStatusStopped, "---Y--Y-Y-YY----"},
        {kStatusTerminated, "Y---------------"},
        {kStatusEndedEarly, "---Y--Y-Y-YY----"},
        {kStatusFailed, "---Y--Y-Y--Y----"},
        {kStatusError, "Y---------------"},
    };
    for (const Row& row : rows) {
        for (std::size_t c = 0; c < std::size(kColumns); ++c) {
            // Reset before every cell, because an allowed step changes the status.
            s->modelStatus = row.status;
            const int expected = row.allowed[c] == 'Y' ? 0 : -1;
            EXPECT_EQ(VEXCheckOperation(s, kColumns[c]), expected)
                << "status 0x" << std::hex << row.status << std::dec << " operation " << kColumns[c];
            // Only an allowed step marks the status, and it adds inside-a-step.
            const uint32_t after = kColumns[c] == kOpStep && expected == 0 ? row.status | kStatusInsideStep : row.status;
            EXPECT_EQ(s->modelStatus, after) << "operation " << kColumns[c];
        }
        // Codes that are never allowed, and the one that always is.
        for (int never : {0, 6, 19, 20, -1, 1000}) {
            s->modelStatus = row.status;
            EXPECT_EQ(VEXCheckOperation(s, never), -1) << never;
        }
        EXPECT_EQ(VEXCheckOperation(s, kOpAlways), 0);
    }
    // With a null instance only kOpAlways answers 0, and VEXGetStatus returns 0.
    for (int op = -1; op <= 20; ++op) EXPECT_EQ(VEXCheckOperation(nullptr, op), op == kOpAlways ? 0 : -1) << op;
    EXPECT_EQ(VEXGetStatus(nullptr), 0u);
    s->modelStatus = kStatusStopped;
    EXPECT_EQ(VEXGetStatus(s), uint32_t{kStatusStopped});
}

// Counts calls to CountEnd, which each case installs as an end handler.
int gEndCalls = 0;
void CountEnd(int, int) { ++gEndCalls; }

TEST_F(ModelStatusTest, EveryChangeOfTheStatusTable) {
    const std::string failed = "Quorin Vexlab model: simulation failed.\n";
    const std::string initFailed = "Quorin Vexlab model: initialization failed.\n";
    struct Case {
        int op;
        uint32_t from;
        int result;
        int exitCode;
        int stopRequested;
        uint32_t to;
        int returned;
        std::string out;
        std::string err;
        bool terminated;  // the model was ended by the change
    };
    const uint32_t step = kStatusRunning | kStatusInsideStep;
    // Example: a step from inside a step with result -2 and a stop requested goes to ended early
    // and returns 0; with exit code 1 and no request it fails, returns -2 and prints the failure
    // message. A change to the error status returns -10000.
    const std::vector<Case> cases = {
        {kOpInstantiate, kStatusNone, 0, 0, 0, kStatusInstantiated, 0, "", "", false},
        {kOpInstantiate, kStatusNone, -402, 1, 0, kStatusError, -10000, "", "", false},
        {kOpSetUp, kStatusInstantiated, 0, 0, 0, kStatusSetUp, 0, "", "", false},
        {kOpSetUp, kStatusInstantiated, -500, 0, 0, kStatusError, -10000, "", "", false},
        {kOpInitialise, kStatusSetUp, 0, 0, 0, kStatusInitialised, 0, "Quorin Vexlab model: initialization done.\n", "", false},
        {kOpInitialise, kStatusSetUp, -600, 0, 0, kStatusFailed, -600, "", initFailed, false},
        {kOpInitialise, kStatusSetUp, -2, 0, 0, kStatusFailed, -2, "", initFailed, false},
        {kOpInitialise, kStatusEndedEarly, -2, 1, 0, kStatusFailed, -2, "", failed, false},
        {kOpTerminate, kStatusRunning, 0, 0, 0, kStatusTerminated, 0, "Quorin Vexlab model: simulation terminated.\n", "", false},
        {kOpTerminate, kStatusFailed, 0, 1, 0, kStatusTerminated, 0, "Quorin Vexlab model: simulation terminated.\n", "", false},
        {kOpTerminate, kStatusRunning, -2, 1, 0, kStatusError, -10000, "", "", false},
        {kOpStep, step, 0, 0, 0, kStatusRunning, 0, "", "", false},
        {kOpStep, step, 0, 0, 1, kStatusStopped, 0, "", "", false},
        {kOpStep, step, -2, 0, 1, kStatusEndedEarly, 0, "", "", false},
        {kOpStep, step, -2, 1, 0, kStatusFailed, -2, "", failed, false},
        {kOpStep, step, -700, 0, 0, kStatusFailed, -700, "", failed, false},
        {kOpStart, kStatusInitialised, 0, 0, 0, kStatusRunning, 0, "Quorin Vexlab model: simulation started.\n", "", false},
        {kOpStart, kStatusInitialised, -600, 0, 0, kStatusFailed, -600, "", failed, false},
        {kOpEvaluate, kStatusRunning, 0, 0, 0, kStatusRunning, 0, "", "", false},
        {kOpEvaluate, kStatusRunning, -2, 0, 0, kStatusEndedEarly, 0, "", "", false},
        {kOpEvaluate, kStatusRunning, -2, 1, 0, kStatusFailed, -2, "", failed, false},
        {kOpSetSolverOptions, kStatusSetUp, -1, 0, 0, kStatusSetUp, -1, "", "", false},
        {kOpRequestStop, kStatusRunning, 0, 0, 1, kStatusRunning, 0, "", "", false},
        // The error state from a status with something to end ends the model first.
        {kOpSetUp, kStatusRunning, -1, 1, 0, kStatusError, -10000, "", failed, true},
        {kOpInstantiate, kStatusSetUp, -1, 1, 0, kStatusError, -10000, "", initFailed, true},
        {kOpSetUp, kStatusFailed, -1, 1, 0, kStatusError, -10000, "", "", true},
    };
    for (const Case& c : cases) {
        const std::string what = "operation " + std::to_string(c.op) + " result " + std::to_string(c.result);
        s->modelStatus = c.from;
        s->exitCode = c.exitCode;
        s->stopRequested = c.stopRequested;
        // Made the global system for each case so the change can reach the end registry; a fresh
        // CountEnd is installed each time.
        SetGlobalSystem(s);
        gEndCalls = 0;
        VexInstallAtEnd(CountEnd, 0);
        CaptureOutput();
        EXPECT_EQ(VEXChangeStatus(s, c.op, c.result), c.returned) << what;
        EXPECT_EQ(s->modelStatus, c.to) << what;
        EXPECT_EQ(Captured().out, c.out) << what;
        EXPECT_EQ(Captured().err, c.err) << what;
        // Checked before VexcallAtEnd below, so only handlers run inside VEXChangeStatus count.
        EXPECT_EQ(gEndCalls, c.terminated ? 1 : 0) << what;
        if (c.op == kOpStep) {
            EXPECT_EQ(s->stopRequested, 0) << what;  // a step takes the request
        }
        VexcallAtEnd(0);
    }
    // A null instance is refused with -1.
    EXPECT_EQ(VEXChangeStatus(nullptr, kOpEvaluate, 0), -1);
}

}  // namespace
