/*
 * Exercises the global-parameter store of one allocated system. It covers declaration into a real
 * list, which also holds integers, and a text list; evaluation in declaration order; setting by
 * name; ${name} text substitution; and reading parameter files from disk. The fixture installs its
 * system as the global one, because the lookup, set and substitution calls take no system
 * argument. A test declares, calls EvaluateGlobalParams, then reads values. VexcallAtEnd stands
 * for the end of a run and releases what the run registered, and printed output is captured so
 * that messages can be compared exactly.
 */
#include "runtime/construction/system_construction.h"
#include "runtime/params/global_params.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/params/gp_file_entry.h"
#include "runtime/params/gp_file_xml.h"
#include "runtime/run/file_names.h"
#include "runtime/slaves/slaves.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"
#include "runtime/util/string_utils.h"
#include "support/capture.h"
#include "support/scratch_dir.h"
#include "tables/expressions/expression.h"

namespace {

// prefix followed by the number. Appended rather than built with operator+ on a literal,
// which optimised builds of g++ 12 warn about wrongly.
std::string Numbered(const char* prefix, int number) { return std::string(prefix).append(std::to_string(number)); }

class GlobalParamsTest : public testing::Test {
protected:
    void SetUp() override {
        // Captured first, so every message printed while the system is built or used can be
        // compared through out_->all and out_->err.
        out_ = &CaptureOutput();
        ASSERT_EQ(AllocateGlobalSystem(&system_, 0, 1, 0, 0), 0);
        // GetRealGPValue, SubstituteGPText and the Set…GPValue calls take no system, so they act
        // on the one installed here.
        SetGlobalSystem(system_);
        // gp_ aliases the system's parameter store and is valid only until TearDown frees the
        // system.
        gp_ = system_->globalParams;
        // Tests compare message_ with "" when nothing failed, so it must start empty.
        message_[0] = '\0';
    }
    void TearDown() override {
        // Switches allocation failure injection off again in case a test left it armed, so
        // teardown runs with allocations succeeding.
        VexFailAllocationAfter(-1);
        // Runs the end-of-run handlers before the system is freed. They free expression trees and,
        // after a file read, clear the parameter lists.
        VexcallAtEnd(0);
        FreeGlobalSystem(&system_);
        // Leaves no dangling global pointer for the next test.
        SetGlobalSystem(nullptr);
    }
    // Returns DeclareGlobalParam's status: 0 even when the declaration is ignored as a duplicate
    // or an unknown type, and -200 when it fails with its message in message_.
    int Declare(const char* name, const char* value, int type) {
        return DeclareGlobalParam(system_, name, value, type, message_);
    }
    double Value(const char* name) {
        // -999 is a sentinel returned unchanged if the lookup fails, and the failed EXPECT names
        // the parameter. GetRealGPValue gives 0 for an unknown name or one only declared.
        double value = -999;
        EXPECT_EQ(GetRealGPValue(name, &value), 1) << name;
        return value;
    }
    std::string TextValue(const char* name) {
        char* text = nullptr;
        EXPECT_EQ(GetTextGPValue(name, &text), 1) << name;
        // A missing text comes back as "<null>", so a comparison fails readably instead of
        // building a std::string from a null pointer.
        return text != nullptr ? text : "<null>";
    }
    // Scans the real list linearly and returns the raw status of the first match, or -1 if absent.
    // The tests show 0 for declared only, 2 for set by name and kept, and 3 for a failed
    // evaluation.
    int RealStatus(const char* name) {
        for (int i = 0; i < gp_->realCount; ++i)
            if (std::string(gp_->realNames[i]) == name) return gp_->realStatus[i];
        return -1;
    }
    std::string Substitute(const char* text) {
        // SubstituteGPText returns a new string the caller owns; it is copied into out before
        // VexFree releases it.
        char* result = SubstituteGPText(text);
        std::string out = result != nullptr ? result : "<null>";
        VexFree(result);
        return out;
    }
    CapturedOutput* out_ = nullptr;
    GlobalSystem* system_ = nullptr;
    GlobalParams* gp_ = nullptr;
    // Buffer of kGPMessageSize into which DeclareGlobalParam and EvaluateGlobalParams write their
    // last error.
    char message_[kGPMessageSize];
};

// Duplicates are matched by name across both lists, so a later declaration never changes a name's
// list, type or expression, whatever its own type.
TEST_F(GlobalParamsTest, DeclarationKeepsOrderAndTheFirstDeclarationWins) {
    EXPECT_EQ(Declare("a", "2", kGPTypeReal), 0);
    EXPECT_EQ(Declare("n", "3", kGPTypeInteger), 0);
    EXPECT_EQ(Declare("dir", "/data", kGPTypeText), 0);
    EXPECT_EQ(Declare("a", "7", kGPTypeReal), 0);     // ignored
    EXPECT_EQ(Declare("a", "text", kGPTypeText), 0);  // ignored: declared as real
    EXPECT_EQ(Declare("dir", "5", kGPTypeReal), 0);   // ignored: declared as text
    EXPECT_EQ(Declare("zero", "1", 0), 0);            // no such type
    EXPECT_EQ(Declare("four", "1", 4), 0);
    EXPECT_EQ(std::string(message_), "");
    EXPECT_EQ(out_->all, "");

    // Two reals: a and the integer n share the real list, while zero and four entered neither
    // list.
    ASSERT_EQ(gp_->realCount, 2);
    EXPECT_STREQ(gp_->realNames[0], "a");
    EXPECT_STREQ(gp_->realExpressions[0], "2");
    EXPECT_STREQ(gp_->realNames[1], "n");
    ASSERT_EQ(gp_->textCount, 1);
    EXPECT_STREQ(gp_->textExpressions[0], "/data");
    // Declaration stores only the expression; the text value stays null until evaluation.
    EXPECT_EQ(gp_->textValues[0], nullptr);
    EXPECT_EQ(gp_->realStatus[0], 0);
    EXPECT_EQ(GetRealGPValue("a", nullptr), 0);  // declared, not evaluated
    // IsRealGPDefined takes a list index, not a name. Index 0 is a, which is still unevaluated.
    EXPECT_EQ(IsRealGPDefined(0), 0);
}

TEST_F(GlobalParamsTest, ListsGrowPastTheirFirstCapacity) {
    std::vector<std::string> names;
    for (int i = 0; i < 25; ++i) {
        names.push_back(Numbered("p", i));
        // Each p_i is p_(i-1)+1 with p0 = 1, so p1 = 2, p2 = 3 and p24 = 25. This holds only if
        // evaluation follows declaration order across the growth.
        const std::string expression = i == 0 ? "1" : Numbered("p", i - 1) + "+1";
        ASSERT_EQ(Declare(names.back().c_str(), expression.c_str(), kGPTypeReal), 0);
        ASSERT_EQ(Declare(Numbered("t", i).c_str(), "x", kGPTypeText), 0);
    }
    EXPECT_EQ(gp_->realCount, 25);
    // The capacity after growth is checked exactly, so a change to the growth step must update
    // this number.
    EXPECT_EQ(gp_->realCapacity, 30);
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0) << message_;
    EXPECT_EQ(Value("p24"), 25.0);
    EXPECT_EQ(TextValue("t24"), "x");
}

TEST_F(GlobalParamsTest, FailedGrowthReportsAMemoryError) {
    for (int i = 0; i < 10; ++i) ASSERT_EQ(Declare(Numbered("p", i).c_str(), "1", kGPTypeReal), 0);
    // The test relies on the eleventh declaration needing a larger list; VexFailAllocationAfter(0)
    // makes that next allocation fail.
    VexFailAllocationAfter(0);
    EXPECT_EQ(Declare("p10", "1", kGPTypeReal), -200);
    VexFailAllocationAfter(-1);
    EXPECT_STREQ(message_, "Memory error in reading global parameter file\n");
    // The failed growth leaves the ten existing entries and the count untouched, and the same
    // declaration succeeds once allocation works again.
    EXPECT_EQ(gp_->realCount, 10);
    EXPECT_EQ(Declare("p10", "1", kGPTypeReal), 0);
    EXPECT_EQ(gp_->realCount, 11);
}

TEST_F(GlobalParamsTest, HiddenParametersDeclareTheirTrueNameAndValue) {
    // A hidden parameter's value is an enciphered "name=expression". EncipherText returns an
    // allocated string, freed after the declaration.
    char* hidden = EncipherText("secret=a*4");
    ASSERT_EQ(Declare("a", "0.5", kGPTypeReal), 0);
    // Declared under the deciphered name secret with expression a*4, so secret = 0.5 * 4 = 2.
    EXPECT_EQ(Declare("zz__HIDDEN_3", hidden, kGPTypeReal), 0);
    VexFree(hidden);
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0) << message_;
    EXPECT_EQ(Value("secret"), 2.0);
    // 0 because zz__HIDDEN_3 never gets an entry of its own.
    EXPECT_EQ(GetRealGPValue("zz__HIDDEN_3", nullptr), 0);

    // Three rejected forms: text that cannot be deciphered, no '=' separator, and an empty name
    // before '='. None of them adds an entry, so only a and secret remain.
    for (const char* bad : {"@#$12", "no equals sign", "=value"}) {
        EXPECT_EQ(Declare("zz__HIDDEN_4", bad, kGPTypeReal), -200) << bad;
        EXPECT_STREQ(message_, "Unable to read the hidden global parameter 'zz__HIDDEN_4'\n");
    }
    EXPECT_EQ(gp_->realCount, 2);
}

TEST_F(GlobalParamsTest, RealParametersUseTheOnesEvaluatedBeforeThem) {
    ASSERT_EQ(Declare("c", "d+1", kGPTypeReal), 0);  // names a later parameter
    ASSERT_EQ(Declare("a", "2", kGPTypeReal), 0);
    ASSERT_EQ(Declare("b", "a*3", kGPTypeReal), 0);
    ASSERT_EQ(Declare("d", "10", kGPTypeReal), 0);
    // Evaluation runs once through the list in order. c is reached before d has a value and fails,
    // the rest are still evaluated, and the overall result is -200.
    EXPECT_EQ(EvaluateGlobalParams(system_, 1, message_), -200);
    EXPECT_STREQ(message_, "Unable to evaluate expression 'd+1'\n");
    EXPECT_EQ(RealStatus("c"), 3);
    // A failed parameter still answers 1 here, so the return value alone does not tell failure
    // from success; only the status does.
    EXPECT_EQ(GetRealGPValue("c", nullptr), 1);  // status 3 is not 0
    EXPECT_EQ(Value("b"), 6.0);
    EXPECT_EQ(Value("d"), 10.0);
    // Indices follow declaration order: 0 is c (failed), 1 is a, and 4 is past the last of the
    // four entries.
    EXPECT_EQ(IsRealGPDefined(0), 0);
    EXPECT_EQ(IsRealGPDefined(1), 1);
    EXPECT_EQ(IsRealGPDefined(4), 0);
}

// The trees the evaluation parses stay in the system's expression table, each still
// giving its parameter's value, until the end of the run frees them; the next run's
// evaluation makes them again.
TEST_F(GlobalParamsTest, EvaluatedExpressionsLiveUntilTheEndOfTheRun) {
    ASSERT_EQ(Declare("c", "d+1", kGPTypeReal), 0);  // fails to parse: no tree
    ASSERT_EQ(Declare("a", "2", kGPTypeReal), 0);
    ASSERT_EQ(Declare("b", "a*3", kGPTypeReal), 0);
    ASSERT_EQ(Declare("d", "10", kGPTypeReal), 0);
    // Evaluates every live tree in the registry in table order, skipping slots whose root is null.
    // expeval is given a copy of the handle, not the loop counter.
    auto liveValues = [] {
        std::vector<double> values;
        const ExpressionTable* table = GetBinaryTreeRegistry();
        for (int handle = 0; table != nullptr && handle < table->count; ++handle) {
            if (table->items[handle].root == nullptr) continue;
            double value = 0.0;
            int h = handle;
            EXPECT_EQ(expeval(&h, nullptr, &value), 1);
            values.push_back(value);
        }
        return values;
    };
    // In the second run d is known when c is parsed.
    const std::vector<std::vector<double>> expected = {{2.0, 6.0, 10.0}, {11.0, 2.0, 6.0, 10.0}};
    for (int run = 0; run < 2; ++run) {
        // keep is 0, so each run re-evaluates every parameter; only run 0 has a failure.
        EXPECT_EQ(EvaluateGlobalParams(system_, 0, message_), run == 0 ? -200 : 0);
        EXPECT_EQ(liveValues(), expected[run]) << run;
        // The end of the run frees every tree and leaves the registry allocated but empty.
        VexcallAtEnd(0);
        ASSERT_NE(GetBinaryTreeRegistry(), nullptr);
        EXPECT_EQ(GetBinaryTreeRegistry()->count, 0) << run;
        EXPECT_EQ(GetBinaryTreeRegistry()->items, nullptr) << run;
    }
}

TEST_F(GlobalParamsTest, TheLastFailureLeavesItsMessage) {
    // y is never declared, and self refers to itself before it has a value, so both fail. The
    // message holds the later one, and ok is still evaluated after them.
    ASSERT_EQ(Declare("x", "y*2", kGPTypeReal), 0);
    ASSERT_EQ(Declare("self", "self+1", kGPTypeReal), 0);
    ASSERT_EQ(Declare("ok", "1", kGPTypeReal), 0);
    EXPECT_EQ(EvaluateGlobalParams(system_, 0, message_), -200);
    EXPECT_STREQ(message_, "Unable to evaluate expression 'self+1'\n");
    EXPECT_EQ(Value("ok"), 1.0);
}

TEST_F(GlobalParamsTest, ValuesSetByNameSurviveAnEvaluationThatKeepsThem) {
    // The host sets a before the model declares it: the declaration is ignored.
    ASSERT_EQ(SetRealGPValue("a", 10.0, 1), 0);
    // The last argument 1 creates the entry when the name is absent, giving it an empty expression
    // and a value at once.
    ASSERT_EQ(SetTextGPValue("dir", "/host", 1), 0);
    ASSERT_EQ(Declare("a", "2", kGPTypeReal), 0);
    ASSERT_EQ(Declare("b", "a*3", kGPTypeReal), 0);
    ASSERT_EQ(Declare("dir", "/model", kGPTypeText), 0);
    ASSERT_EQ(Declare("file", "${dir}/x", kGPTypeText), 0);
    // The later Declare of a with "2" did not replace the empty expression of the set-created
    // entry.
    EXPECT_STREQ(gp_->realExpressions[0], "");
    // With keep = 1 the evaluation leaves a's set value (status 2) and evaluates b from it: 10 * 3
    // = 30. file sees dir as /host, not /model.
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0) << message_;
    EXPECT_EQ(Value("a"), 10.0);
    EXPECT_EQ(RealStatus("a"), 2);
    EXPECT_EQ(Value("b"), 30.0);
    EXPECT_EQ(TextValue("file"), "/host/x");

    // A later set of a declared parameter, then an evaluation that keeps it.
    ASSERT_EQ(SetIntegerGPValue("b", 4, 0), 0);
    // SetIntegerGPValue stores 4 in b's real entry, and the keeping evaluation does not recompute
    // a*3 over it.
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0);
    EXPECT_EQ(Value("b"), 4.0);
    // Without keeping, everything is evaluated again: a has no expression of its own and
    // fails, and b, which needs it, fails after it.
    EXPECT_EQ(EvaluateGlobalParams(system_, 0, message_), -200);
    // Only the last failure's message remains, so b's expression shows rather than a's empty one.
    EXPECT_STREQ(message_, "Unable to evaluate expression 'a*3'\n");
    // a drops from status 2 to 3: a non-keeping evaluation discards values set by name.
    EXPECT_EQ(RealStatus("a"), 3);
}

TEST_F(GlobalParamsTest, SettingByName) {
    ASSERT_EQ(Declare("a", "2", kGPTypeReal), 0);
    ASSERT_EQ(Declare("dir", "/d", kGPTypeText), 0);

    // With the last argument 0, an unknown name is refused with -200, and nothing is added or
    // printed.
    EXPECT_EQ(SetRealGPValue("nope", 1.0, 0), -200);
    EXPECT_EQ(SetTextGPValue("nope", "x", 0), -200);
    EXPECT_EQ(gp_->realCount, 1);
    EXPECT_EQ(gp_->textCount, 1);
    EXPECT_EQ(out_->all, "");

    EXPECT_EQ(SetRealGPValue("a", 5.0, 0), 0);
    EXPECT_EQ(Value("a"), 5.0);
    EXPECT_EQ(SetTextGPValue("dir", "/e", 0), 0);
    EXPECT_EQ(TextValue("dir"), "/e");
    EXPECT_EQ(SetTextGPValue("dir", "/f", 0), 0);  // the earlier value is released
    EXPECT_EQ(TextValue("dir"), "/f");
}

TEST_F(GlobalParamsTest, SettingANameOfTheOtherListIsRefused) {
    ASSERT_EQ(Declare("a", "2", kGPTypeReal), 0);
    ASSERT_EQ(Declare("dir", "/d", kGPTypeText), 0);
    ASSERT_EQ(Declare("z", "0", kGPTypeReal), 0);
    ASSERT_EQ(Declare("t", "/t", kGPTypeText), 0);
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0);

    // Both values of the declare argument are tried. A name already in the other list is refused
    // either way and never added to the requested list, so the counts and values below are
    // unchanged.
    for (int declare : {0, 1}) {
        out_->err.clear();
        EXPECT_EQ(SetRealGPValue("dir", 9.0, declare), -200);
        EXPECT_EQ(out_->err, "\nGlobal parameter 'dir' is a text parameter and takes no real value.\n");
        out_->err.clear();
        EXPECT_EQ(SetTextGPValue("a", "text", declare), -200);
        EXPECT_EQ(out_->err, "\nGlobal parameter 'a' is a real parameter and takes no text value.\n");
        // Integer values go to the real list, so a text name refuses them too.
        EXPECT_EQ(SetIntegerGPValue("t", 1, declare), -200);
    }
    EXPECT_EQ(gp_->realCount, 2);
    EXPECT_EQ(gp_->textCount, 2);
    EXPECT_EQ(Value("a"), 2.0);
    EXPECT_EQ(Value("z"), 0.0);
    EXPECT_EQ(TextValue("dir"), "/d");
    EXPECT_EQ(TextValue("t"), "/t");
}

TEST_F(GlobalParamsTest, TextSubstitution) {
    ASSERT_EQ(Declare("dir", "/data", kGPTypeText), 0);
    // Names inside ${...} match regardless of case, so DIR finds dir.
    ASSERT_EQ(Declare("file", "${DIR}/x.txt", kGPTypeText), 0);
    ASSERT_EQ(Declare("loop", "a${loop}b", kGPTypeText), 0);
    ASSERT_EQ(Declare("alias", "FILE", kGPTypeText), 0);
    ASSERT_EQ(Declare("both", "${dir}:${file}:${Dir}", kGPTypeText), 0);
    ASSERT_EQ(Declare("early", "${late}", kGPTypeText), 0);
    ASSERT_EQ(Declare("late", "L", kGPTypeText), 0);
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0);
    EXPECT_EQ(TextValue("file"), "/data/x.txt");
    // A parameter referring to itself keeps the reference in place.
    EXPECT_EQ(TextValue("loop"), "a${loop}b");
    // alias is the bare name FILE, not ${FILE}: a text that is exactly a parameter's name is
    // replaced by that parameter's value.
    EXPECT_EQ(TextValue("alias"), "/data/x.txt");
    EXPECT_EQ(TextValue("both"), "/data:/data/x.txt:/data");
    EXPECT_EQ(TextValue("early"), "${late}");  // only earlier parameters are seen

    struct Case {
        const char* text;
        const char* expected;
    };
    // After evaluation every parameter is visible, including late, which early could not see
    // during evaluation. Unknown references and plain text pass through, and empty stays empty.
    const Case cases[] = {
        {"${dir}/y", "/data/y"},       {"${FILE}.bak", "/data/x.txt.bak"},
        {"${unknown}/y", "${unknown}/y"}, {"${late}${late}", "LL"},
        {"dir", "/data"},              {"no reference", "no reference"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Substitute(c.text), c.expected) << c.text;
    // A null text gives null rather than a string.
    EXPECT_EQ(SubstituteGPText(nullptr), nullptr);
}

TEST_F(GlobalParamsTest, ReferenceToAParameterWithoutValueStaysUnresolved) {
    ASSERT_EQ(Declare("dir", "/data", kGPTypeText), 0);  // declared, never evaluated
    // A declared but unevaluated parameter has a null value, so neither ${dir} nor the bare name
    // is replaced.
    EXPECT_EQ(Substitute("${dir}/x"), "${dir}/x");
    EXPECT_EQ(Substitute("dir"), "dir");
    // Setting with declare 1 gives other a value at once, so in one text ${other} is replaced
    // while ${dir} stays.
    ASSERT_EQ(SetTextGPValue("other", "/o", 1), 0);
    EXPECT_EQ(Substitute("${dir}${other}"), "${dir}/o");
}

TEST_F(GlobalParamsTest, TextsReferringToEachOtherInACycleAreReported) {
    ASSERT_EQ(SetTextGPValue("a", "x${b}", 1), 0);
    ASSERT_EQ(SetTextGPValue("b", "${A}y", 1), 0);
    // a and b expand into each other (${A} matching a), so the expansion would never end. The
    // whole input is returned unchanged, and a message quoting it goes to stderr.
    EXPECT_EQ(Substitute("<${a}>"), "<${a}>");
    EXPECT_EQ(out_->err, "\nText global parameters refer to each other in a cycle in '<${a}>'.\n");
    ASSERT_EQ(SetTextGPValue("c", "${d}", 1), 0);
    ASSERT_EQ(SetTextGPValue("d", "${c}", 1), 0);
    // Two parameters that are nothing but references to each other are caught the same way.
    EXPECT_EQ(Substitute("${c}"), "${c}");
    // A cycle behind many references is reported all the same.
    std::string many;
    // 2000 pairs, of which the ${dir} halves alone would resolve. Once a cycle is found, the
    // result is still the whole original text, not a partial substitution.
    for (int i = 0; i < 2000; ++i) many += "${a}${dir}";
    ASSERT_EQ(SetTextGPValue("dir", "/d", 1), 0);
    out_->err.clear();
    EXPECT_EQ(Substitute(many.c_str()), many);
    EXPECT_EQ(out_->err, "\nText global parameters refer to each other in a cycle in '" + many + "'.\n");
}

TEST_F(GlobalParamsTest, LongNamesAndTextsAreSubstitutedWhole) {
    // A 3000-character name and a 5000-character value: the result must come back whole, not cut
    // at a fixed buffer length.
    const std::string name(3000, 'n');
    const std::string value(5000, 'v');
    ASSERT_EQ(SetTextGPValue(name.c_str(), value.c_str(), 1), 0);
    const std::string text = std::string(2500, 'p') + "${" + name + "}" + "tail";
    EXPECT_EQ(Substitute(text.c_str()), std::string(2500, 'p') + value + "tail");
}

TEST_F(GlobalParamsTest, ManyReferencesAreNotMistakenForACycle) {
    // 600 references, each bringing in one more: 1200 substitutions, no cycle.
    ASSERT_EQ(SetTextGPValue("dir", "/d", 1), 0);
    ASSERT_EQ(SetTextGPValue("file", "${dir}/x", 1), 0);
    std::string text;
    std::string expected;
    for (int i = 0; i < 600; ++i) {
        text += "${file};";
        expected += "/d/x;";
    }
    // Passing here means cycle detection is not triggered by the total number of substitutions,
    // only by references that keep expanding into each other.
    EXPECT_EQ(Substitute(text.c_str()), expected);
    EXPECT_EQ(out_->err, "");
}

TEST_F(GlobalParamsTest, EvaluateGPExpression) {
    ASSERT_EQ(Declare("a", "1.5", kGPTypeReal), 0);
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0);
    double value = 0;
    // Names in the expression resolve to evaluated parameters: 2 * 1.5 = 3.
    EXPECT_EQ(EvaluateGPExpression("2*a", &value), 0);
    EXPECT_EQ(value, 3.0);
    // -100 for a null expression and for a null result pointer alike.
    EXPECT_EQ(EvaluateGPExpression(nullptr, &value), -100);
    EXPECT_EQ(EvaluateGPExpression("1", nullptr), -100);
    out_->err.clear();
    EXPECT_EQ(EvaluateGPExpression("2*nothing", &value), -100);
    // An unknown name fails with -100 and a message; find is used because other lines may
    // accompany it in err.
    EXPECT_NE(out_->err.find("\nUnable to interpret the value for expression '2*nothing'.\n"), std::string::npos)
        << out_->err;
}

TEST_F(GlobalParamsTest, ReadingFilesOnceAndClearingAtTheEndOfTheRun) {
    ASSERT_EQ(Declare("a", "1", kGPTypeReal), 0);
    // Marks the files as already read, so VexReadGPFile returns 0 and prints nothing.
    SetGPFileRead(1);
    EXPECT_EQ(VexReadGPFile(system_), 0);
    EXPECT_EQ(out_->all, "");
    VexcallAtEnd(0);
    EXPECT_EQ(gp_->realCount, 1);  // nothing registered the clearing

    SetGPFileRead(0);
    SetInputDir(system_, "in");
    // The circuit name loses its directory and trailing '_', and its suffix becomes '.3' ('pack',
    // '.3' in the message below). The master path's backslashes become '/', giving 'C:/models',
    // 'master' and '.7'.
    SetCircuitName(system_, "bin/pack_", "3");
    DeclareMasterGPsToBeRead("C:\\models\\master_", nullptr);
    DeclareMasterGPsToBeRead("C:\\models\\master_", "7");  // the first copy is released
    EXPECT_STREQ(gp_->master_extension, ".7");
    EXPECT_EQ(gp_->masterFlag, 1);
    // Neither file exists, so the read fails with -102. readFlag is still set, so the second call
    // in the same run returns 0 at once.
    EXPECT_EQ(VexReadGPFile(system_), -102);
    EXPECT_EQ(out_->err,
              "####### ReadGlobalParamFile: Failed to read global parameters for 'C:/models' / 'master' ('.7')\n"
              "Error in function VexReadGPFile\n\n");
    EXPECT_EQ(gp_->readFlag, 1);
    EXPECT_EQ(VexReadGPFile(system_), 0);  // read once per run

    // This time the read registered the end-of-run clearing, which empties the real list, frees
    // its storage and resets the read and master state.
    VexcallAtEnd(0);
    EXPECT_EQ(gp_->realCount, 0);
    EXPECT_EQ(gp_->realCapacity, 0);
    EXPECT_EQ(gp_->readFlag, 0);
    EXPECT_EQ(gp_->masterFlag, 0);
    EXPECT_EQ(gp_->master_path, nullptr);

    // The circuit's own file, without a master.
    out_->err.clear();
    // Without a master, the circuit's own file is tried in the input directory 'in'.
    EXPECT_EQ(VexReadGPFile(system_), -102);
    EXPECT_EQ(out_->err,
              "####### ReadGlobalParamFile: Failed to read global parameters for 'in' / 'pack' ('.3')\n"
              "Error in function VexReadGPFile\n\n");
}

// Writes an XML global-parameter file: the entries are (type, name, value, title) and
// an optional scope id.
struct FileEntry {
    int type;
    const char* name;
    const char* value;
    const char* title;
    const char* scope;
};

// Each entry's strings are copied with TryNewString and owned by the list, which FreeGPEntries
// releases after writing. An ASSERT failure here returns only from this helper, and the calling
// test goes on.
void WriteXmlFile(const std::string& dir, const char* circuit, const char* suffix,
                  const std::vector<FileEntry>& entries) {
    GPEntryList list{};
    for (const FileEntry& e : entries) {
        GPFileEntry* entry = NewGPFileEntry();
        entry->type = e.type;
        entry->name = TryNewString(e.name);
        if (e.value != nullptr) entry->value = TryNewString(e.value);
        if (e.title != nullptr) entry->title = TryNewString(e.title);
        if (e.scope != nullptr) entry->scopeId = TryNewString(e.scope);
        ASSERT_EQ(PushGPEntry(&list, entry), 0);
    }
    ASSERT_EQ(WriteGPFileXml(circuit, dir.c_str(), suffix, &list), 0);
    FreeGPEntries(&list);
}

TEST_F(GlobalParamsTest, ReadsTheCircuitsXmlFileAndDeclaresItsEntries) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    SetInputDir(system_, dir.path().c_str());
    // A null suffix matches the empty suffix the file is written with.
    SetCircuitName(system_, "bin/pack_", nullptr);
    char* hidden = EncipherText("h=b+1");
    // The first hidden entry carries its enciphered "name=expression" in the title; its value goes
    // unused, since h = b + 1 = 7. The second hidden entry's title cannot be deciphered.
    WriteXmlFile(dir.path(), "pack", "",
                 {{kGPTypeReal, "zz__HIDDEN_0", "ignored", hidden, nullptr},
                  {kGPTypeReal, "s", "7", nullptr, "5"},
                  {kGPTypeReal, "a", "2", "Title of a", nullptr},
                  {kGPTypeReal, "b", "a*3", nullptr, nullptr},
                  {kGPTypeText, "dir", "/d/caf\xC3\xA9", nullptr, nullptr},
                  {kGPTypeInteger, "n", "4", nullptr, nullptr},
                  {kGPTypeReal, "zz__HIDDEN_1", "3", "no value here", nullptr}});
    VexFree(hidden);

    // An unreadable hidden entry does not fail the read; it is reported and skipped.
    EXPECT_EQ(VexReadGPFile(system_), 0);
    // The hidden entry that cannot be read is reported; the others are declared.
    EXPECT_EQ(out_->err, "\nUnable to read the hidden global parameter 'zz__HIDDEN_1'\n\n");
    EXPECT_EQ(gp_->readFlag, 1);
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0) << message_;
    EXPECT_EQ(Value("a"), 2.0);
    EXPECT_EQ(Value("b"), 6.0);
    EXPECT_EQ(Value("n"), 4.0);
    EXPECT_EQ(Value("h"), 7.0);  // after a and b: hidden and scoped entries come last
    EXPECT_EQ(Value("s"), 7.0);
    // The UTF-8 é in the file is read back as the single Latin-1 byte.
    EXPECT_EQ(TextValue("dir"), "/d/caf\xE9");
    // Real list order is a, b, n, h, s, so hidden and scoped entries are declared after the plain
    // ones; the text dir is not counted here.
    ASSERT_EQ(gp_->realCount, 5);
    EXPECT_STREQ(gp_->realNames[3], "h");
}

TEST_F(GlobalParamsTest, MasterFileGivesDirectoryAndNameAndIsReadFirst) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    ASSERT_TRUE(std::filesystem::create_directory(dir / "master"));
    SetInputDir(system_, dir.path().c_str());
    SetCircuitName(system_, "pack_", "3");
    WriteXmlFile(dir / "master", "top", "", {{kGPTypeReal, "m", "1", nullptr, nullptr}});
    // The circuit's file carries the run suffix .3 and declares m again, as a duplicate.
    WriteXmlFile(dir.path(), "pack", ".3",
                 {{kGPTypeReal, "m", "5", nullptr, nullptr}, {kGPTypeReal, "c", "m+1", nullptr, nullptr}});
    // No master extension: the master's file has no suffix.
    DeclareMasterGPsToBeRead((dir / "master\\top_").c_str(), nullptr);
    // The master file is read before the circuit's, and nothing is printed for either.
    EXPECT_EQ(VexReadGPFile(system_), 0);
    EXPECT_EQ(out_->all, "");
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0) << message_;
    EXPECT_EQ(Value("m"), 1.0);  // the master's declaration came first
    // c = m + 1 uses the master's m: 1 + 1 = 2.
    EXPECT_EQ(Value("c"), 2.0);
}

TEST_F(GlobalParamsTest, ASlaveReadsItsFilesWithoutTheRunSuffix) {
    // The handshake over pipes of this process makes it a slave.
    int toSlave[2];
    int fromSlave[2];
    ASSERT_EQ(pipe(toSlave), 0);
    ASSERT_EQ(pipe(fromSlave), 0);
    // Pairs the read end of toSlave with the write end of fromSlave, since pipe() puts the read
    // end at index 0.
    int descriptors[2] = {toSlave[0], fromSlave[1]};
    int reals = 0, ints = 0, inputs = 1, outputs = 1;
    EXPECT_EQ(IsSlaveProcess(), 0);
    SlaveHandshake(descriptors, &reals, nullptr, &ints, nullptr, &inputs, &outputs);
    EXPECT_EQ(IsSlaveProcess(), 1);
    // All four ends are closed after the handshake; only the slave flag it set is needed
    // afterwards.
    for (int fd : {toSlave[0], toSlave[1], fromSlave[0], fromSlave[1]}) close(fd);

    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    SetInputDir(system_, dir.path().c_str());
    SetCircuitName(system_, "pack_", "3");
    // The text pair, since there is no XML file.
    WriteFile(dir / "pack_.gp", "# integer parameters\nn Cells 8 1 16 8  \n# real parameters\n# text parameters\n");
    WriteFile(dir / "pack_.gp.3", "# integer parameters\nn Cells 2 1 16 8  \n");
    // As a slave the run suffix is not applied, so pack_.gp supplies n = 8, and pack_.gp.3, which
    // would give 2, is not read.
    EXPECT_EQ(VexReadGPFile(system_), 0);
    ASSERT_EQ(EvaluateGlobalParams(system_, 1, message_), 0) << message_;
    EXPECT_EQ(Value("n"), 8.0);
}

}  // namespace
