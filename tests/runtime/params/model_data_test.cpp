/*
 * Tests for the model data block, which holds one array per kind of entry. The tests cover
 * creating the block from a description with all-or-nothing allocation, typed get and set by entry
 * number, and value texts evaluated as expressions over the global parameters. They also cover
 * reading one value string per entry from an array or a file, copying initial values out, finding
 * entries by name or by variable, and copying inputs, outputs and stores. Most tests use a fixture
 * that builds the test model's block inside a current global system whose parameters are already
 * evaluated. The tests check the return codes: 0 is success, -100 a missing block or path, -101 a
 * wrong kind or an index out of range, -102 an unopenable file, -103 a failed copy or a short
 * file, -104 a value text that cannot be used, and -401 a failed creation.
 */
#include "runtime/construction/system_construction.h"
#include "runtime/params/model_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/params/global_params.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"
#include "support/capture.h"
#include "support/test_model.h"

namespace {

// The test model's block inside a system, with the model's global parameters declared
// and evaluated (a = 1.5, datadir = /data, hidden k_secret = 0.25).
class TestModelBlock : public testing::Test {
protected:
    // Output is captured first so that the stderr checks made later see everything. The block must
    // exist before CreateGlobalSystem takes it. The system is made current before the parameters
    // are declared and evaluated, so texts such as 2*a resolve against a = 1.5. A failed ASSERT
    // here returns from SetUp and skips the remaining steps.
    void SetUp() override {
        CaptureOutput();
        ASSERT_EQ(CreateTestModelBlock(&block_), 0);
        ASSERT_EQ(CreateGlobalSystem(&system_, block_, 2, 0), 0);
        SetGlobalSystem(system_);
        char message[kGPMessageSize];
        ASSERT_EQ(TestModelDeclareGlobalParams(system_, message), 0) << message;
        ASSERT_EQ(EvaluateGlobalParams(system_, 1, message), 0) << message;
    }
    // Switches off any allocation failure a test left armed, so that destroying the system cannot
    // itself hit an injected failure. The system is destroyed before the current-system pointer is
    // cleared.
    void TearDown() override {
        VexFailAllocationAfter(-1);
        VexcallAtEnd(0);
        DestroyGlobalSystem(&system_);
        SetGlobalSystem(nullptr);
    }
    // The -999 sentinel stays visible if the getter fails to write. EXPECT records the failure and
    // lets the test go on.
    double Real(int entry) {
        double value = -999;
        EXPECT_EQ(GetItemReal(block_, entry, &value), 0) << "entry " << entry;
        return value;
    }
    int Int(int entry) {
        int value = -999;
        EXPECT_EQ(GetItemInt(block_, entry, &value), 0) << "entry " << entry;
        return value;
    }
    std::string Text(int entry) {
        char* text = nullptr;
        EXPECT_EQ(GetItemText(block_, entry, &text), 0) << "entry " << entry;
        // An unset text gives "<null>" instead of building a std::string from a null pointer, so a
        // failed comparison still prints readably.
        return text != nullptr ? text : "<null>";
    }
    // The name includes the current test's name, so tests never overwrite each other's files. The
    // temporary ofstream is flushed and closed at the end of its statement, before the path is
    // returned.
    std::string WriteFile(const std::string& content) {
        const std::string path = testing::TempDir() + "model_data_" +
                                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".data";
        std::ofstream(path) << content;
        return path;
    }
    ModelDataBlock* block_ = nullptr;
    GlobalSystem* system_ = nullptr;
};

// Counts of zero (from the value-initialised description) or below, such as the -1 real store,
// give a null array. Positive counts give an array, and the variables start at 0.0. Destroying the
// block also nulls the caller's pointer.
TEST(ModelDataBlock, ArraysFollowTheDescriptionAndAbsentCountsGiveNull) {
    ModelDescription d{};
    d.field[kDescVariables] = 5;
    d.field[kDescInputs] = 2;
    d.field[kDescDirectoryEntries] = 3;
    d.field[kDescTextParameters] = 2;
    d.field[kDescRealStore] = -1;
    ModelDataBlock* block = nullptr;
    ASSERT_EQ(CreateModelDataBlock(&block, &d, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_NE(block->variables, nullptr);
    EXPECT_NE(block->inputs, nullptr);
    EXPECT_NE(block->textParameters, nullptr);
    EXPECT_EQ(block->outputs, nullptr);
    EXPECT_EQ(block->realStore, nullptr);
    EXPECT_EQ(block->pointerStore, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(block->variables[i], 0.0);
    EXPECT_EQ(DestroyModelDataBlock(&block), 0);
    EXPECT_EQ(block, nullptr);

    // Without a description, creation fails with -401 and the block pointer stays null.
    ASSERT_EQ(CreateModelDataBlock(&block, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -401);
    EXPECT_EQ(block, nullptr);
}

// First counts the allocations that one successful creation needs, then makes each of them fail in
// turn (k = 0 fails the first). Every failure point must report -401 and hand back a null block.
// Failures are switched off right after each attempt so that the next attempt starts clean.
TEST(ModelDataBlock, AllocationFailureAtEveryPointLeavesNothing) {
    const long before = VexAllocationCount();
    ModelDataBlock* block = nullptr;
    ASSERT_EQ(CreateTestModelBlock(&block), 0);
    const long needed = VexAllocationCount() - before;
    DestroyModelDataBlock(&block);
    ASSERT_GT(needed, 10);
    for (long k = 0; k < needed; ++k) {
        VexFailAllocationAfter(k);
        EXPECT_EQ(CreateTestModelBlock(&block), -401) << "failure point " << k;
        VexFailAllocationAfter(-1);
        EXPECT_EQ(block, nullptr);
    }
}

// Every call runs while the array is built, before any check is made. A wrong kind or an index
// outside 0..kTestEntryCount-1 gives -101, and a null block gives -100.
TEST_F(TestModelBlock, AccessByEntryAcceptsOnlyTheKindsOfEachOperation) {
    double d = 0;
    int i = 0;
    char* t = nullptr;
    struct Case {
        const char* what;
        int result;
        int expected;
    };
    const Case cases[] = {
        {"GetItemInt on an integer", GetItemInt(block_, kTestCells, &i), 0},
        {"GetItemInt on a real", GetItemInt(block_, kTestMass, &i), -101},
        {"GetItemReal on a fixed value", GetItemReal(block_, kTestFixedF1, &d), 0},
        {"GetItemReal on a state", GetItemReal(block_, kTestStateV, &d), 0},
        {"GetItemReal on a constant", GetItemReal(block_, kTestConstantC0, &d), 0},
        {"GetItemReal on an integer", GetItemReal(block_, kTestCells, &d), -101},
        {"GetItemReal on a text", GetItemReal(block_, kTestLabel, &d), -101},
        {"GetItemText on a text", GetItemText(block_, kTestLabel, &t), 0},
        {"GetItemText on a real", GetItemText(block_, kTestMass, &t), -101},
        {"SetItemReal on a text", SetItemReal(block_, kTestLabel, 1.0), -101},
        {"SetItemReal on an integer", SetItemReal(block_, kTestCells, 1.0), -101},
        {"SetItemInt on a real", SetItemInt(block_, kTestMass, 1), -101},
        {"SetItemText on a state", SetItemText(block_, kTestStateX, "x"), -101},
        {"index -1", GetItemReal(block_, -1, &d), -101},
        {"index past the end", GetItemReal(block_, kTestEntryCount, &d), -101},
        {"MarkItemSet past the end", MarkItemSet(block_, kTestEntryCount), -101},
        {"IsItemLinked past the end", IsItemLinked(block_, kTestEntryCount, &i), -101},
        {"GetItemValueType past the end", GetItemValueType(block_, -1, &i), -101},
        {"SetItemFromText past the end", SetItemFromText(block_, kTestEntryCount, const_cast<char*>("1")), -101},
        {"SetItemFromText without block", SetItemFromText(nullptr, 0, const_cast<char*>("1")), -100},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

// Each kind writes into its own array at the entry's position within that kind, not at its entry
// number: kTestStateV lands in stateValues[1] and kTestMode in integerParameters[1].
TEST_F(TestModelBlock, EachKindReadsAndWritesItsOwnArray) {
    ASSERT_EQ(SetItemReal(block_, kTestStateV, 4.25), 0);
    EXPECT_EQ(block_->stateValues[1], 4.25);
    EXPECT_EQ(block_->stateValues[0], 0.0);
    ASSERT_EQ(SetItemReal(block_, kTestFixedF1, -2.0), 0);
    EXPECT_EQ(block_->fixedValues[1], -2.0);
    ASSERT_EQ(SetItemReal(block_, kTestConstantC0, 7.0), 0);
    EXPECT_EQ(block_->constantValues[0], 7.0);
    ASSERT_EQ(SetItemReal(block_, kTestStiffness, 9.0), 0);
    EXPECT_EQ(block_->realParameters[2], 9.0);
    ASSERT_EQ(SetItemInt(block_, kTestMode, -5), 0);
    EXPECT_EQ(block_->integerParameters[1], -5);
    EXPECT_EQ(Real(kTestStateV), 4.25);

    ASSERT_EQ(SetItemText(block_, kTestLabel, "first"), 0);
    ASSERT_EQ(SetItemText(block_, kTestLabel, "second"), 0);  // the first copy is released
    EXPECT_EQ(Text(kTestLabel), "second");
    // GetItemText hands out the block's own stored pointer, not a copy, so a caller must not free
    // or keep it past the next SetItemText.
    char* own = nullptr;
    GetItemText(block_, kTestLabel, &own);
    EXPECT_EQ(own, block_->textParameters[1]);

    struct TypeCase {
        int entry;
        int type;
    };
    // Value types are 0 for integers, 2 for texts, and 1 for every real-valued kind, including
    // fixed values, states and constants.
    for (TypeCase c : {TypeCase{kTestCells, 0}, TypeCase{kTestMass, 1}, TypeCase{kTestLabel, 2},
                       TypeCase{kTestFixedF0, 1}, TypeCase{kTestStateX, 1}, TypeCase{kTestConstantC0, 1}}) {
        int type = -1;
        EXPECT_EQ(GetItemValueType(block_, c.entry, &type), 0);
        EXPECT_EQ(type, c.type) << "entry " << c.entry;
    }
    int linked = -1;
    EXPECT_EQ(IsItemLinked(block_, kTestGain, &linked), 0);
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(IsItemLinked(block_, kTestMass, &linked), 0);
    EXPECT_EQ(linked, 0);
}

// Expressions use the evaluated globals: 2*a = 3.0, k_secret*4 = 0.25*4 = 1.0, a+1 = 2.5 and -a =
// -1.5, so hidden parameters still work inside expressions. Integer entries truncate toward zero
// (2.9 gives 2, -2.9 gives -2, 2*a gives 3), and both int limits are accepted exactly.
TEST_F(TestModelBlock, ValueTextsEvaluateOverTheGlobalParameters) {
    struct Case {
        int entry;
        const char* text;
        double real;  // for real-valued entries
        int integer;  // for integer entries
    };
    const Case cases[] = {
        {kTestMass, "2*a", 3.0, 0},           {kTestCells, "3", 0, 3},
        {kTestCells, "2*a", 0, 3},            {kTestCells, "2.9", 0, 2},
        {kTestCells, "-2.9", 0, -2},          {kTestCells, "2147483647", 0, 2147483647},
        {kTestCells, "-2147483648", 0, -2147483647 - 1},
        {kTestStiffness, "k_secret*4", 1.0, 0}, {kTestConstantC0, "a+1", 2.5, 0},
        {kTestStateX, "-a", -1.5, 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ASSERT_EQ(SetItemFromText(block_, c.entry, text.data()), 0) << c.text;
        if (c.entry == kTestCells)
            EXPECT_EQ(Int(c.entry), c.integer) << c.text;
        else
            EXPECT_DOUBLE_EQ(Real(c.entry), c.real) << c.text;
    }
    // ${DATADIR} in a text entry is replaced by the datadir parameter (/data). A text without a
    // reference is stored unchanged.
    std::string file = "${DATADIR}/curve.data";
    ASSERT_EQ(SetItemFromText(block_, kTestCurveFile, file.data()), 0);
    EXPECT_EQ(Text(kTestCurveFile), "/data/curve.data");
    std::string plain = "no reference";
    ASSERT_EQ(SetItemFromText(block_, kTestLabel, plain.data()), 0);
    EXPECT_EQ(Text(kTestLabel), "no reference");
}

// Values outside int range, non-finite results (0/0, sqrt(-1)), unknown names such as b, and empty
// text all give -104 and keep the earlier value 11. An unknown name is refused for a real entry as
// well.
TEST_F(TestModelBlock, IntegerOutsideTheIntRangeIsRefusedAndKeepsTheOldValue) {
    ASSERT_EQ(SetItemInt(block_, kTestCells, 11), 0);
    for (const char* text : {"2147483648", "-2147483649", "1e10", "-1e300", "0/0", "sqrt(-1)", "2*b", ""}) {
        std::string value = text;
        EXPECT_EQ(SetItemFromText(block_, kTestCells, value.data()), -104) << text;
        EXPECT_EQ(Int(kTestCells), 11) << text;
    }
    std::string bad = "2*b";
    EXPECT_EQ(SetItemFromText(block_, kTestMass, bad.data()), -104);
}

// The gain string in TestModelValueStrings is the enciphered one used by the file test below. It
// still reads back as the plain value 4.5.
TEST_F(TestModelBlock, ModelValueStringsSetEveryEntry) {
    char message[kGPMessageSize] = "untouched";
    ASSERT_EQ(ReadItemStrings(block_, TestModelValueStrings, message), 0) << message;
    EXPECT_DOUBLE_EQ(Real(kTestMass), 3.0);
    EXPECT_DOUBLE_EQ(Real(kTestGain), 4.5);
    EXPECT_DOUBLE_EQ(Real(kTestStiffness), 1.0);
    EXPECT_EQ(Int(kTestCells), 3);
    EXPECT_EQ(Int(kTestMode), 7);
    EXPECT_EQ(Text(kTestCurveFile), "/data/curve.data");
    EXPECT_EQ(Text(kTestLabel), "plain text");
    EXPECT_EQ(Real(kTestFixedF0), 0.5);
    EXPECT_EQ(Real(kTestFixedF1), -1.0);
    EXPECT_EQ(Real(kTestStateX), 1.0);
    EXPECT_EQ(Real(kTestStateV), 0.0);
    EXPECT_DOUBLE_EQ(Real(kTestConstantC0), 2.5);
}

// Marking an entry set makes later reads skip it: mass keeps 42 through two full reads, while the
// unmarked gain is written again.
TEST_F(TestModelBlock, EntryMarkedSetKeepsItsValueAcrossReReads) {
    ASSERT_EQ(SetItemReal(block_, kTestMass, 42.0), 0);
    ASSERT_EQ(MarkItemSet(block_, kTestMass), 0);
    char message[kGPMessageSize];
    ASSERT_EQ(ReadItemStrings(block_, TestModelValueStrings, message), 0);
    ASSERT_EQ(ReadItemStrings(block_, TestModelPlainValueStrings, message), 0);
    EXPECT_EQ(Real(kTestMass), 42.0);
    EXPECT_EQ(Real(kTestGain), 4.5);
}

// Reading stops at the first bad string. Entries before it (cells = 3) are already applied, and
// later ones (FixedF0) keep 0.0. The message names the submodel and instance that own the failing
// entry.
TEST_F(TestModelBlock, BadValueStringNamesTheOwnerAndStopsTheReading) {
    std::vector<const char*> strings(TestModelPlainValueStrings, TestModelPlainValueStrings + kTestEntryCount);
    strings[kTestMode] = "7*unknown";     // owner SENSOR01 instance 2
    strings[kTestFixedF0] = "123";        // after the failure: not applied
    char message[kGPMessageSize] = "";
    EXPECT_EQ(ReadItemStrings(block_, strings.data(), message), -104);
    EXPECT_STREQ(message, "Check parameters of SENSOR01 instance 2.\n");
    EXPECT_EQ(Int(kTestCells), 3);
    EXPECT_EQ(Real(kTestFixedF0), 0.0);
}

// The first allocation fails, so nothing is applied (mass stays 0.0). The message buffer is left
// as it was, because the fault is not in the parameters.
TEST_F(TestModelBlock, ValueStringThatCannotBeCopiedEndsTheReadingWithMinus103) {
    char message[kGPMessageSize] = "";
    VexFailAllocationAfter(0);
    EXPECT_EQ(ReadItemStrings(block_, TestModelValueStrings, message), -103);
    VexFailAllocationAfter(-1);
    EXPECT_STREQ(message, "");  // not a fault of the parameters
    EXPECT_EQ(Real(kTestMass), 0.0);
}

// Changing one character makes the enciphered gain string undecipherable. The read fails with
// -104, the owner is named, and the bad value is echoed on stderr.
TEST_F(TestModelBlock, DamagedEncipheredStringFailsTheReadWithAMessage) {
    std::vector<const char*> strings(TestModelValueStrings, TestModelValueStrings + kTestEntryCount);
    std::string damaged = TestModelValueStrings[kTestGain];
    damaged[4] = damaged[4] == '0' ? '1' : '0';
    strings[kTestGain] = damaged.c_str();
    char message[kGPMessageSize] = "";
    EXPECT_EQ(ReadItemStrings(block_, strings.data(), message), -104);
    EXPECT_STREQ(message, "Check parameters of SPRING01 instance 1.\n");
    EXPECT_NE(Captured().err.find("Unable to decipher the value '" + damaged + "'"), std::string::npos)
        << Captured().err;
}

// Every line is wrapped in leading spaces and a tab, a trailing space and CRLF, so the values only
// parse if each line is trimmed. Only the gain line is enciphered.
TEST_F(TestModelBlock, ReadItemFileTrimsLinesAndDeciphersMarkedOnes) {
    std::string content;
    for (int i = 0; i < kTestEntryCount; ++i) {
        const char* value = i == kTestGain ? TestModelValueStrings[i] : TestModelPlainValueStrings[i];
        content += std::string("  \t") + value + " \r\n";
    }
    char message[kGPMessageSize] = "";
    ASSERT_EQ(ReadItemFile(block_, WriteFile(content).c_str(), message), 0) << message;
    EXPECT_DOUBLE_EQ(Real(kTestMass), 3.0);
    EXPECT_DOUBLE_EQ(Real(kTestGain), 4.5);
    EXPECT_EQ(Text(kTestLabel), "plain text");
    EXPECT_DOUBLE_EQ(Real(kTestConstantC0), 2.5);
}

TEST_F(TestModelBlock, ReadItemFileErrors) {
    char message[kGPMessageSize] = "";
    EXPECT_EQ(ReadItemFile(block_, nullptr, message), -100);
    EXPECT_EQ(ReadItemFile(nullptr, "x", message), -100);
    EXPECT_EQ(ReadItemFile(block_, "/nonexistent/dir/model.data", message), -102);

    // Fewer lines than entries: the lines present are applied, then -103.
    EXPECT_EQ(ReadItemFile(block_, WriteFile("2*a\n4.5\n").c_str(), message), -103);
    EXPECT_DOUBLE_EQ(Real(kTestMass), 3.0);
    EXPECT_DOUBLE_EQ(Real(kTestGain), 4.5);

    // A bad line names its owner.
    EXPECT_EQ(ReadItemFile(block_, WriteFile("1\n2\n3*zz\n").c_str(), message), -104);
    EXPECT_STREQ(message, "Check parameters of SPRING01 instance 1.\n");
}

TEST_F(TestModelBlock, ReadItemFileTakesLinesOfAnyLength) {
    // Longer than any fixed line buffer, shallow enough for the expression parser.
    std::string longSum = "1";
    for (int i = 1; i < 900; ++i) longSum += "+1";
    longSum += std::string(2000, ' ');
    std::string content = longSum + "\n";
    for (int i = 1; i < kTestEntryCount; ++i) content += std::string(TestModelPlainValueStrings[i]) + "\n";
    char message[kGPMessageSize] = "";
    ASSERT_EQ(ReadItemFile(block_, WriteFile(content).c_str(), message), 0) << message;
    EXPECT_EQ(Real(kTestMass), 900.0);
}

// Fixed values go into their variables (variables[3] = 0.5, variables[4] = -1.0). Every other
// variable, input and output is zeroed, as variables[7] = 99 shows. States (x = 1, v = 0) and
// constants (2.5) go into the caller's arrays.
TEST_F(TestModelBlock, InitialValuesGoToVariablesStatesAndConstants) {
    char message[kGPMessageSize];
    ASSERT_EQ(ReadItemStrings(block_, TestModelValueStrings, message), 0);
    block_->variables[7] = 99;
    block_->inputs[0] = 5;
    block_->outputs[0] = 6;

    double states[2] = {-1, -1};
    double constants[1] = {-1};
    EXPECT_EQ(ApplyInitialValues(block_, states, constants), 0);
    EXPECT_EQ(block_->variables[3], 0.5);
    EXPECT_EQ(block_->variables[4], -1.0);
    EXPECT_EQ(block_->variables[7], 0.0);
    EXPECT_EQ(block_->inputs[0], 0.0);
    EXPECT_EQ(block_->outputs[0], 0.0);
    EXPECT_EQ(states[0], 1.0);
    EXPECT_EQ(states[1], 0.0);
    EXPECT_DOUBLE_EQ(constants[0], 2.5);

    // Null arrays skip the states and constants, but the variables are still refreshed.
    // variables[0] stays 0, so states are never written into variables.
    block_->variables[3] = 0;
    EXPECT_EQ(ApplyInitialValues(block_, nullptr, nullptr), 0);
    EXPECT_EQ(block_->variables[3], 0.5);
    EXPECT_EQ(block_->variables[0], 0.0);  // states are not variables here
}

// Matching is exact on submodel, instance and variable name (case matters, so "X" fails) and gives
// the entry number, or -1. Hidden entries never match. FindItemByVariable maps a variable index to
// its entry and kind: variable 4 is F1, a fixed variable, and variable 9 has no entry, so -101.
TEST_F(TestModelBlock, FindItemIdFindsNamedEntriesAndNeverHiddenOnes) {
    struct Case {
        const char* submodel;
        int instance;
        const char* variable;
        int expected;
    };
    const Case cases[] = {
        {"MASS01", 1, "x", 0},      {"MASS01", 1, "v", 1},       {"SENSOR01", 2, "f1", 4},
        {"SPRING01", 1, "gain", 5}, {"SENSOR01", 1, "f1", -1},   {"MASS01", 1, "X", -1},
        {"MODEL", -1, "force", -1}, {"MASS01", 1, "HIDDEN", -1}, {"HIDDEN", 1, "x", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindItemId(block_, c.submodel, c.instance, c.variable), c.expected)
            << c.submodel << " " << c.instance << " " << c.variable;

    int index = -1;
    int kind = -1;
    EXPECT_EQ(FindItemByVariable(block_, 4, &index, &kind), 0);
    EXPECT_EQ(index, kTestFixedF1);
    EXPECT_EQ(kind, kKindFixedVariable);
    EXPECT_EQ(FindItemByVariable(block_, 9, &index, &kind), -101);
}

// Inputs and outputs are copied in and out through the caller's arrays. ClearModelStores zeroes
// the real and integer stores and nulls the pointer store.
TEST_F(TestModelBlock, InputsOutputsAndStoresAreCopiedAndCleared) {
    const double in[1] = {3.5};
    EXPECT_EQ(SetBlockInputs(block_, in), 0);
    EXPECT_EQ(block_->inputs[0], 3.5);
    block_->outputs[0] = -2.5;
    double out[1] = {0};
    EXPECT_EQ(GetBlockOutputs(block_, out), 0);
    EXPECT_EQ(out[0], -2.5);

    for (int i = 0; i < 4; ++i) block_->realStore[i] = i + 1;
    block_->integerStore[1] = 9;
    block_->pointerStore[0] = block_;
    ClearModelStores(block_);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(block_->realStore[i], 0.0);
    EXPECT_EQ(block_->integerStore[1], 0);
    EXPECT_EQ(block_->pointerStore[0], nullptr);
}

}  // namespace
