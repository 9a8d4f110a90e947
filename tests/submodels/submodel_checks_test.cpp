/*
 * Tests the submodel check helpers. A check opened by BeginSubmodelChecks keeps the highest
 * severity level that RaiseSubmodelLevel or the range checks give it. EndSubmodelChecks then
 * prints that level's closing lines, and on a fatal level it stops the run. Each test runs its
 * calls inside the script system and compares the captured error text and stop state.
 */
#include "submodels/submodel_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "support/submodel_script.h"

namespace {

class SubmodelChecks : public SubmodelScript {
protected:
    // SetUp builds the script system before every test.
    void SetUp() override { MakeScriptSystem(); }
};

TEST_F(SubmodelChecks, EachLevelEndsWithItsOwnLines) {
    struct Case {
        int level;
        const char* ending;
        bool stops;
    };
    const Case cases[] = {
        {kSubmodelNoError, "", false},
        {kSubmodelWarning, "\nWarning in TYPE7 instance 3.\n", false},
        {kSubmodelFatal, "\nFatal error in TYPE7 instance 3.\nTerminating the program.\n", true},
    };
    for (const Case& c : cases) {
        int instance = 3;
        int returned = -1;
        ScriptResult r = Init([&] {
            SubmodelCheck check = BeginSubmodelChecks("TYPE7", &instance);
            RaiseSubmodelLevel(&check, c.level);
            // The level only rises, so raising it to no error keeps the level set above.
            RaiseSubmodelLevel(&check, kSubmodelNoError);  // never lowers it
            returned = EndSubmodelChecks(&check);
        });
        EXPECT_EQ(r.err, c.ending) << c.level;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.Stopped(), c.stops);
        // A fatal ending stops the run with exit code 1 before the return, so returned is checked
        // only for runs that go on.
        if (c.stops)
            EXPECT_EQ(r.exitCode, 1);
        else
            EXPECT_EQ(returned, c.level);
    }
}

TEST_F(SubmodelChecks, RangeFaultsArePrintedInOrderBeforeOneFatalEnding) {
    int instance = 12;
    int inRange = -1;
    ScriptResult r = Init([&] {
        SubmodelCheck check = BeginSubmodelChecks("SIGX", &instance);
        // Value 2 lies in [1..2], so the call returns 1 and prints nothing.
        inRange = CheckIntRange(&check, 2, 1, 2, "first");
        CheckIntRange(&check, 0, 1, 27, "display label");
        RaiseSubmodelLevel(&check, kSubmodelWarning);  // a warning does not lower a fatal fault
        // The label is printed as given, so its trailing space shows as the double space before
        // "must".
        CheckIntRange(&check, 3, 1, 1, "sign for input ");
        EndSubmodelChecks(&check);
    });
    EXPECT_EQ(inRange, 1);
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err,
              "\ndisplay label must be in range [1..27].\n"
              "\nsign for input  must be in range [1..1].\n"
              "\nFatal error in SIGX instance 12.\nTerminating the program.\n");
}

TEST_F(SubmodelChecks, LoneEndingsNameTheInstance) {
    ScriptResult r = Step({kEvalAccepted, 2.0}, [&] {
        PrintSubmodelWarning("A", 1);
        // A lone warning does not stop the run, so both endings appear in order.
        SubmodelFatalStop("B", 2);
    });
    EXPECT_TRUE(r.Fatal());
    EXPECT_EQ(r.err, "\nWarning in A instance 1.\n\nFatal error in B instance 2.\nTerminating the program.\n");
}

}  // namespace
