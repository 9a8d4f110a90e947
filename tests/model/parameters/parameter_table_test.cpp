// The pack's parameter table against the model's directory, and the enciphered values and
// hidden global parameters the first deliverable carries against the tables.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "model/api/model_symbols.h"
#include "model/generated/pack_model.h"
#include "model/parameter_table.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"

namespace {

const char* KindName(int kind) {
    static const char* const names[] = {"integer", "real", "text", "fixed", "state", "constant"};
    return kind >= 0 && kind < 6 ? names[kind] : "?";
}

// The plain text of an enciphered value; fails the test when it is not enciphered or does
// not decipher.
std::string Plain(const char* text) {
    EXPECT_EQ(IsEnciphered(text), 1) << text;
    char* plain = nullptr;
    EXPECT_EQ(DecipherText(text, &plain), 1) << text;
    const std::string out = plain != nullptr ? plain : "";
    VexFree(plain);
    return out;
}

// The short name a variable's title gives after "Data_Path=".
std::string ShortName(int variable) {
    const std::string title = VariableTitleTable[variable];
    const std::size_t at = title.find("Data_Path=");
    if (at == std::string::npos) return "";
    return title.substr(at + 10, title.find('@', at) - at - 10);
}

}  // namespace

// One row per directory entry, in directory order, naming the entry's owner, kind and place
// among the owner's entries of its kind; fixed, state and constant rows name their variable.
TEST(PackParameterTable, RowsFollowTheDirectory) {
    const auto& rows = PackParameters();
    ASSERT_EQ(static_cast<int>(rows.size()), ModelDescription.field[kDescDirectoryEntries]);
    std::map<std::pair<int, int>, int> seen;  // (owner, kind) -> entries so far
    for (int e = 0; e < static_cast<int>(rows.size()); ++e) {
        const ParameterRow& r = rows[e];
        const ParameterDirectoryEntry& d = ParameterDirectory[e];
        ASSERT_EQ(r.entry, e);
        EXPECT_EQ(r.owner, InstanceNameTable[d.owner]) << e;
        EXPECT_EQ(r.kind, KindName(d.kind)) << e;
        const std::pair<int, int> key(d.owner, d.kind);
        EXPECT_EQ(r.index, seen[key]++) << e;
        if (d.variable >= 0) {
            const std::string suffix = std::string("(").append(ShortName(d.variable)).append(")");
            EXPECT_EQ(r.parameter.substr(r.parameter.size() - std::min(r.parameter.size(), suffix.size())), suffix)
                << e << " " << r.parameter;
        }
        EXPECT_FALSE(r.value.empty()) << e;
        EXPECT_FALSE(r.source.empty()) << e;
    }
}

TEST(PackParameterTable, EveryValueDeciphersToItsTableValue) {
    const auto& rows = PackParameters();
    for (const ParameterRow& r : rows)
        EXPECT_EQ(Plain(ParameterValueStrings[r.entry]), r.value) << r.entry << " " << r.owner << " " << r.parameter;
    // The first deliverable's profile path is the table's as written.
    int profiles = 0;
    for (const ParameterRow& r : rows)
        if (r.type == "SIGFXA01" && r.kind == "text") {
            EXPECT_EQ(Plain(ParameterValueStrings[r.entry]), ModelPowerProfilePath);
            ++profiles;
        }
    EXPECT_EQ(profiles, 1);
}

TEST(PackParameterTable, HiddenGlobalsDecipherToNameAndValue) {
    const auto& globals = HiddenGlobals();
    ASSERT_EQ(ModelHiddenGlobalCount, 92);
    ASSERT_EQ(static_cast<int>(globals.size()), ModelHiddenGlobalCount);
    std::set<std::string> names;
    for (int k = 0; k < ModelHiddenGlobalCount; ++k) {
        EXPECT_EQ(globals[k].index, k);
        EXPECT_EQ(Plain(ModelHiddenGlobalValues[k]), globals[k].name + "=" + globals[k].value) << k;
        EXPECT_TRUE(names.insert(globals[k].name).second) << globals[k].name;
    }
}
