// The second deliverable's own enciphered values: the table's values, with the files the
// deliverable registers under its own circuit name, and the same hidden global parameters.
#include <gtest/gtest.h>

#include <string>

#include "model/api/model_symbols.h"
#include "model/generated/pack_model.h"
#include "model/parameter_table.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"

namespace {
std::string Plain(const char* text) {
    char* plain = nullptr;
    EXPECT_EQ(DecipherText(text, &plain), 1) << text;
    const std::string out = plain != nullptr ? plain : "";
    VexFree(plain);
    return out;
}
}  // namespace

TEST(PackEqualizerParameters, ValuesDecipherToTheTableUnderTheDeliverablesName) {
    int renamed = 0;
    for (const ParameterRow& r : PackParameters()) {
        const std::string expected = DeliverableValue(r.value, ModelCircuitName);
        EXPECT_EQ(Plain(ParameterValueStrings[r.entry]), expected) << r.entry << " " << r.owner;
        if (expected != r.value) {
            EXPECT_EQ(expected, ModelPowerProfilePath);
            ++renamed;
        }
    }
    EXPECT_EQ(renamed, 1);
    ASSERT_EQ(ModelHiddenGlobalCount, static_cast<int>(HiddenGlobals().size()));
    for (const HiddenGlobalRow& g : HiddenGlobals())
        EXPECT_EQ(Plain(ModelHiddenGlobalValues[g.index]), g.name + "=" + g.value) << g.name;
}
