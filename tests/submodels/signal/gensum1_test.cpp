/*
 * Tests the signed sum of vector inputs: one sign per input is parsed from a text parameter into
 * the integer store, then calc adds or subtracts whole input vectors of the given width. Faults in
 * the sign text, the sign parameter or the input count are fatal at init.
 */
#include <gtest/gtest.h>

#include <string>

#include "submodels/signal/signal.h"
#include "support/submodel_script.h"

namespace {

class SignedSum : public SubmodelScript {
protected:
    void SetUp() override { MakeScriptSystem(); }
    ScriptResult Open(const char* signs, int inputs, int signParameter = 1) {
        text = signs;
        tp[0] = text.data();
        count = inputs;
        ip[0] = signParameter;
        return Init([&] { gensum1_init(&inst, &count, &width, ip, tp, is); });
    }
    std::string text;
    char* tp[1] = {nullptr};
    int ip[1] = {1};
    // -7 marks slots of the integer store that init must not write.
    int is[5] = {-7, -7, -7, -7, -7};
    int count = 0;
    int width = 2;
};

TEST_F(SignedSum, SignsApplyToWholeVectors) {
    ASSERT_EQ(Open("+ - +", 3).guard, 0);
    // + is stored as 1 and - as 0, one entry per input.
    EXPECT_EQ(is[0], 1);
    EXPECT_EQ(is[1], 0);
    EXPECT_EQ(is[2], 1);
    EXPECT_EQ(is[3], -7) << "nothing beyond the inputs' signs is written";
    // Input j's vector follows input j - 1's.
    double inputs[6] = {1.0, 10.0, 2.0, 20.0, 4.0, 40.0};
    double output[3] = {0.0, 0.0, -9.0};
    gensum1_calc(&inst, &count, &width, output, inputs, ip, tp, is);
    EXPECT_EQ(output[0], 1.0 - 2.0 + 4.0);
    EXPECT_EQ(output[1], 10.0 - 20.0 + 40.0);
    // With width 2, output[2] lies past the sum and keeps its -9.
    EXPECT_EQ(output[2], -9.0);
}

TEST_F(SignedSum, SignCountParameterAndSizeFaultsAreFatal) {
    struct Case {
        const char* signs;
        int inputs, signParameter;
        std::string lines;
    };
    const Case cases[] = {
        {"+-", 3, 1, "\nFound 2 sign characters in '+-' whereas 3 were expected.\n"},
        {"abc", 1, 1, "\nFound 0 sign characters in 'abc' whereas 1 were expected.\n"},
        {"++++", 3, 1, "\nFound 4 sign characters in '++++' whereas 3 were expected.\n"},
        {"+-", 2, 2, "\nsign for input  must be in range [1..1].\n"},
        {"", -1, 0, "Size of integer store array must be positive.\n\nsign for input  must be in range [1..1].\n"},
    };
    for (const Case& c : cases) {
        ScriptResult r = Open(c.signs, c.inputs, c.signParameter);
        EXPECT_TRUE(r.Fatal()) << c.signs;
        EXPECT_EQ(r.err, c.lines + "\nFatal error in GENSUM1 instance 1.\nTerminating the program.\n") << c.signs;
    }
}

}  // namespace
