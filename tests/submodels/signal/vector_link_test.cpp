/*
 * Checks the signal transmitter and receiver pair. A 2x3 vector goes from input through the link
 * array to output, and the pair must copy it unchanged. Display label or digit settings outside
 * their ranges must stop either entry function's initialisation with the expected messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "submodels/signal/signal.h"
#include "support/submodel_script.h"

namespace {

class VectorLink : public SubmodelScript {
protected:
    // Runs before each test, so every test gets a script system of its own.
    void SetUp() override { MakeScriptSystem(); }
};

TEST_F(VectorLink, TransmitterAndReceiverCopyTheWholeVector) {
    int rows = 2, columns = 3;
    // Label 1 and digit 11 are ends of the ranges [1..27] and [1..11] that the second test checks,
    // so these settings pass.
    int ip[2] = {1, 11};
    // 6e300 shows that large values cross the link exactly, since the comparison is EXPECT_EQ with
    // no tolerance.
    double input[6] = {1, -2, 3.5, 4, 5, 6e300};
    double link[6] = {};
    double output[7] = {0, 0, 0, 0, 0, 0, -7};  // one cell beyond the vector stays
    ScriptResult r = Init([&] {
        sigtrans0_init(&inst, &rows, &columns, ip);
        sigrecei0_init(&inst, &rows, &columns, ip);
        sigtrans0_calc(&inst, &rows, &columns, link, input, ip);
        sigrecei0_calc(&inst, &rows, &columns, output, link, ip);
    });
    EXPECT_EQ(r.guard, 0);
    EXPECT_EQ(r.err, "");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(output[i], input[i]) << i;
    // This cell lies past rows*columns = 6, so any copy that wrote too far would replace the -7.
    EXPECT_EQ(output[6], -7.0);
}

TEST_F(VectorLink, DisplaySettingsOutOfRangeAreFatal) {
    struct Case {
        int label, digit;
        const char* lines;
    };
    const Case cases[] = {
        {0, 1, "\ndisplay label must be in range [1..27].\n"},
        {28, 5, "\ndisplay label must be in range [1..27].\n"},
        {27, 12, "\ndisplay digit must be in range [1..11].\n"},
        {-1, 0, "\ndisplay label must be in range [1..27].\n\ndisplay digit must be in range [1..11].\n"},
    };
    int rows = 1, columns = 1;
    for (const Case& c : cases) {
        // ip holds the display label, then the display digit; when both fail, the messages come in
        // that same order.
        int ip[2] = {c.label, c.digit};
        for (int receiver = 0; receiver < 2; ++receiver) {
            // Instances 4 and 5 make the instance number in the fatal ending differ between the
            // transmitter and the receiver.
            inst = 4 + receiver;
            ScriptResult r = Init([&] {
                if (receiver)
                    sigrecei0_init(&inst, &rows, &columns, ip);
                else
                    sigtrans0_init(&inst, &rows, &columns, ip);
            });
            const std::string name = receiver ? "SIGRECEI0" : "SIGTRANS0";
            EXPECT_TRUE(r.Fatal());
            // Each failed range check adds its own line before the single fatal ending, so the
            // last case expects the label line, then the digit line.
            EXPECT_EQ(r.err, std::string(c.lines) + "\nFatal error in " + name + " instance " + std::to_string(inst) +
                                 ".\nTerminating the program.\n");
        }
    }
}

}  // namespace
