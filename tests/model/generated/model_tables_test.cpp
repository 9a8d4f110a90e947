// The battery-pack model's description tables: sizes, the parameter directory rebuilt from
// its rules, the linked pairs, the index lists, the identity records and the instance names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/pack_system.h"

namespace {

// Checks the generated pack model's static tables against one another and against the system that
// the PackSystemTest fixture builds. The central check rebuilds the parameter directory and
// requires it to equal ParameterDirectory entry for entry. The rebuild draws on the instance-name
// table, the per-type parameter counts, the fixed, state and constant variable lists, the
// linked-pair table and the identity records. RecordOf, Owns and EntryOfVariable are linear scans
// that several tests share to map a variable to its identity record or directory entry. The other
// tests pin sizes, telling entries, list contents and orders, lookup calls and interface strings
// to exact numbers.
constexpr int kVariables = 1460;
constexpr int kDirectory = 2274;
// There are 1445 records for 1460 variables: record 515 spans 12 variables, record 516 spans 5 and
// every other record spans one, so 1443 + 12 + 5 = 1460.
constexpr int kIdRecords = 1445;

// Entries per instance of each type that owns directory entries: real, integer and text
// parameters, fixed variables, states, constants.
struct TypeCounts {
    // RebuiltDirectory reads only real, integer and text. The fixed, state and constant entries
    // come from the variable lists through Owns, so the last three columns are not read there.
    int real, integer, text, fixed, state, constant;
};
// Built once on first call. Its keys are also the set of types that instance names may use, and
// at() throws std::out_of_range for an owner type missing from it.
const std::map<std::string, TypeCounts>& CountsByType() {
    static const std::map<std::string, TypeCounts> counts = {
        {"THTS1", {0, 0, 0, 1, 0, 0}},      {"EBZC01", {0, 0, 0, 1, 0, 0}},     {"SIGTRANS0", {0, 2, 0, 0, 0, 0}},
        {"SIGRECEI0", {0, 2, 0, 0, 0, 0}},  {"THSD00", {11, 7, 5, 0, 0, 0}},    {"THC000", {3, 3, 0, 0, 1, 0}},
        {"THCD00", {13, 4, 0, 0, 0, 0}},    {"THHF0", {0, 0, 0, 1, 0, 0}},      {"THGCV2", {20, 2, 4, 0, 0, 0}},
        {"SIGRAND0", {5, 2, 0, 0, 0, 0}},   {"QUAN0", {1, 0, 0, 0, 0, 1}},      {"EBCT10", {2, 1, 0, 1, 0, 0}},
        {"ZOH00", {2, 0, 0, 0, 0, 1}},      {"FXY0", {0, 2, 1, 0, 0, 0}},       {"THTS0", {2, 0, 0, 1, 0, 0}},
        {"THGCV0", {21, 2, 4, 0, 0, 0}},    {"SIGFXA01", {2, 10, 1, 0, 0, 0}},  {"UD00", {25, 2, 0, 0, 0, 0}},
        {"RIN00", {3, 3, 0, 0, 1, 6}},      {"SW00", {3, 0, 0, 0, 0, 3}},       {"CONS00", {1, 0, 0, 0, 0, 1}},
        {"GENSUM1", {0, 1, 1, 0, 0, 0}},    {"EBVT01", {2, 1, 0, 3, 0, 0}},     {"EBPS03", {3, 0, 0, 0, 1, 0}},
        {"EBPOT1", {6, 2, 0, 0, 2, 0}},     {"EBZV01", {0, 0, 0, 1, 0, 0}},     {"ESCSDCDCI06", {2, 5, 1, 0, 0, 0}},
        {"ESSBATCA01", {66, 27, 38, 0, 3, 0}},
    };
    return counts;
}

// Type name and instance number parsed from an instance name, compared with an identity record's
// submodel and instance.
struct Owner {
    std::string type;
    int instance;
};

// Splits at the first " instance " and reads the number after its 10 characters, so "THSD00
// instance 1" gives {"THSD00", 1}.
Owner ParseInstanceName(const std::string& name) {
    const auto at = name.find(" instance ");
    EXPECT_NE(at, std::string::npos) << name;
    return {name.substr(0, at), std::atoi(name.c_str() + at + 10)};
}

// The identity record that covers a variable.
const VariableIdEntry& RecordOf(int variable) {
    // Each record covers variables [variable, variable + length). For example, record 515
    // (variable 515, length 12) covers variable 520.
    for (int r = 0; r < kIdRecords; ++r) {
        const VariableIdEntry& e = VariableIdTable[r];
        if (variable >= e.variable && variable < e.variable + e.length) return e;
    }
    // When no record covers the variable, the test is marked failed and record 0 is returned so
    // the caller can go on.
    ADD_FAILURE() << "no record for variable " << variable;
    return VariableIdTable[0];
}

// True when the record covering the variable names the owner's type and instance. The type text
// must match exactly, case included.
bool Owns(const Owner& owner, int variable) {
    const VariableIdEntry& e = RecordOf(variable);
    return owner.type == e.submodel && owner.instance == e.instance;
}

// Walks owners in InstanceNameTable order, 0 to 200. Each owner contributes its real, integer and
// text parameters, then its fixed variables and states in list order, then its constants, which
// reproduces the generated directory's order.
std::vector<ParameterDirectoryEntry> RebuiltDirectory() {
    std::set<std::pair<int, int>> linked;  // (kind, index) of every linked parameter
    // The first kLinkedRealParameterCount pairs name real parameters and the rest name integer
    // ones, so a pair's position decides its kind.
    for (int k = 0; k < kLinkedParameterCount; ++k)
        linked.insert({k < kLinkedRealParameterCount ? kKindRealParameter : kKindIntegerParameter,
                       LinkedParameterTable[k].parameter});
    std::vector<ParameterDirectoryEntry> out;
    // Next index per kind. Parameters, fixed variables and states are numbered consecutively
    // across owners, so ESSBATCA01 instance 8's reals run from 1150 to 1215.
    int running[6] = {};
    for (int o = 0; o < 201; ++o) {
        const Owner owner = ParseInstanceName(InstanceNameTable[o]);
        const TypeCounts& c = CountsByType().at(owner.type);
        for (auto [kind, n] : {std::pair{kKindRealParameter, c.real}, {kKindIntegerParameter, c.integer},
                               {kKindTextParameter, c.text}}) {
            // Parameter entries carry variable -1, and their flags are 1 only when the (kind,
            // index) pair is linked, as QUAN0 instance 1's real 302 is.
            for (int k = 0; k < n; ++k, ++running[kind])
                out.push_back({kind, 0, running[kind], -1, o, linked.count({kind, running[kind]}) ? 1 : 0});
        }
        struct List {
            int kind;
            const int32_t* variables;
            int count;
        };
        // Each list is scanned in full for every owner, so within an owner its entries follow list
        // order. The lengths 52 and 41 are the fixed and state counts that the directory test ties
        // to the description.
        for (const List& list : {List{kKindFixedVariable, FixedVariableList, 52}, List{kKindState, StateVariableList, 41}}) {
            for (int k = 0; k < list.count; ++k)
                if (Owns(owner, list.variables[k]))
                    out.push_back({list.kind, 0, running[list.kind]++, list.variables[k], o, 0});
        }
        // Constants in variable order, indexed by their place in the (ascending) list.
        for (int k = 0; k < 84; ++k)
            if (Owns(owner, ConstantVariableList[k])) out.push_back({kKindConstant, 0, k, ConstantVariableList[k], o, 0});
    }
    return out;
}

// The directory entry that carries a variable: 0, or -1 when none does.
int EntryOfVariable(int variable, int* index, int* kind) {
    // Returns the first entry whose variable matches. Parameter entries hold -1 and so never match
    // a variable number. On -1, *index and *kind are left untouched.
    for (int i = 0; i < kDirectory; ++i) {
        if (ParameterDirectory[i].variable != variable) continue;
        *index = i;
        *kind = ParameterDirectory[i].kind;
        return 0;
    }
    return -1;
}

// Flattens an entry in field order kind, reserved, index, variable, owner, flags, so a test can
// compare it with a brace list.
std::vector<int> Entry(int i) {
    const ParameterDirectoryEntry& e = ParameterDirectory[i];
    return {e.kind, e.reserved, e.index, e.variable, e.owner, e.flags};
}

}  // namespace

TEST_F(PackSystemTest, DescriptionSizesTheBlockAndTheSystem) {
    // The description's 20 fields in order. They include 1216, 531 and 350, which are one past the
    // last real, integer and text indexes that ESSBATCA01 instance 8 uses.
    const std::vector<int> expected = {1, 41, 0, 0, 84, 1460, 2274, 1216, 531, 350,
                                       41, 84, 52, 10, 10, 152, 562, 48, 2, 1445};
    EXPECT_EQ(std::vector<int>(ModelDescription.field, ModelDescription.field + kDescFieldCount), expected);
    EXPECT_EQ(s->unknownCount, 41);
    EXPECT_EQ(s->explicitStateCount, 41);
    EXPECT_EQ(s->variableCount, kVariables);
    EXPECT_EQ(s->constantCount, 84);
    EXPECT_EQ(s->inputCount, 10);
    EXPECT_EQ(s->outputCount, 10);
    EXPECT_EQ(s->versionCode, 20200100);
    EXPECT_EQ(ModelToolVersion(), 20200100);
    // Each storage array of the fixture's block must be non-null.
    for (void* array : {static_cast<void*>(block->realParameters), static_cast<void*>(block->integerParameters),
                        static_cast<void*>(block->textParameters), static_cast<void*>(block->realStore),
                        static_cast<void*>(block->integerStore), static_cast<void*>(block->pointerStore),
                        static_cast<void*>(block->gatherBuffer), static_cast<void*>(block->setMarks)})
        EXPECT_NE(array, nullptr);
    // The fixed list handed over at instantiation.
    SetGlobalSystemFixed(s, 52, FixedVariableList);
    // After the 52-entry fixed list is handed over, exactly 52 variables report fixed: 834 is one
    // of them, and 254, the command_cell1 input, is not.
    int fixed = 0;
    for (int v = 0; v < kVariables; ++v) fixed += IsVariableFixed(v);
    EXPECT_EQ(fixed, 52);
    EXPECT_EQ(IsVariableFixed(834), 1);
    EXPECT_EQ(IsVariableFixed(254), 0);
}

TEST(PackModelTables, DirectoryFollowsFromOwnersCountsListsAndLinkedPairs) {
    const std::vector<ParameterDirectoryEntry> rebuilt = RebuiltDirectory();
    // Sizes must match first, because the element loop indexes rebuilt by directory position.
    ASSERT_EQ(rebuilt.size(), static_cast<size_t>(kDirectory));
    for (int i = 0; i < kDirectory; ++i) {
        const ParameterDirectoryEntry& a = ParameterDirectory[i];
        const ParameterDirectoryEntry& b = rebuilt[i];
        // reserved is checked against 0 rather than against the rebuilt value, and a mismatch is
        // reported with the owner's instance name.
        EXPECT_TRUE(a.kind == b.kind && a.reserved == 0 && a.index == b.index && a.variable == b.variable &&
                    a.owner == b.owner && a.flags == b.flags)
            << "entry " << i << " of " << InstanceNameTable[a.owner];
    }
    // Per-kind counts are the description's, and the parameter kinds close their arrays.
    const int descEntry[6] = {kDescIntegerParameters, kDescRealParameters, kDescTextParameters,
                              kDescFixedValues,       kDescStateValues,    kDescConstantValues};
    // By the descEntry order, kinds 0 to 5 are integer, real, text, fixed, state and constant. For
    // each kind, the entry count must equal its description field and the highest index must be n
    // - 1, so 84 constants give indexes up to 83.
    for (int kind = 0; kind < 6; ++kind) {
        int n = 0, top = -1;
        for (int i = 0; i < kDirectory; ++i)
            if (ParameterDirectory[i].kind == kind) ++n, top = std::max(top, ParameterDirectory[i].index);
        EXPECT_EQ(n, ModelDescription.field[descEntry[kind]]) << kind;
        EXPECT_EQ(top, n - 1) << kind;
    }
}

TEST(PackModelTables, DirectoryTellingEntries) {
    using E = std::vector<int>;
    // Entry 0 is owner 0's fixed variable 13 (kind 3). Owner 8, SIGTRANS0 instance 1, starts at
    // entry 8 with integer parameters 0 and 1.
    EXPECT_EQ(Entry(0), (E{3, 0, 0, 13, 0, 0}));
    EXPECT_EQ(Entry(8), (E{0, 0, 0, -1, 8, 0}));
    EXPECT_EQ(Entry(9), (E{0, 0, 1, -1, 8, 0}));
    // THSD00 instance 1: reals 0-10, integers 34-40, texts 0-4.
    for (int i = 44; i <= 66; ++i) {
        // THSD00 has 11 reals, 7 integers and 5 texts. So entries 44-54 are reals 0-10, entries
        // 55-61 are integers 34-40 and entries 62-66 are texts 0-4, all owned by owner 27.
        const int kind = i <= 54 ? 1 : i <= 61 ? 0 : 2;
        const int index = i <= 54 ? i - 44 : i <= 61 ? i - 55 + 34 : i - 62;
        EXPECT_EQ(Entry(i), (E{kind, 0, index, -1, 27, 0})) << i;
    }
    // THC000 instance 1: reals 22-24, integers 48-50, state 0.
    for (int i = 90; i <= 95; ++i)
        EXPECT_EQ(Entry(i), (E{i <= 92 ? 1 : 0, 0, i <= 92 ? i - 90 + 22 : i - 93 + 48, -1, 29, 0})) << i;
    // THC000's single state follows its parameters as state index 0 on variable 267.
    EXPECT_EQ(Entry(96), (E{4, 0, 0, 267, 29, 0}));
    // QUAN0 instance 1 (owner 83) has a linked real, index 302, and a constant at list position 1
    // on variable 538, which is that pair's mirror.
    EXPECT_EQ(Entry(536), (E{1, 0, 302, -1, 83, 1}));
    EXPECT_EQ(Entry(537), (E{5, 0, 1, 538, 83, 0}));
    // RIN00 instance 1: six linked parameters, its state, six constants.
    for (int k = 0; k < 3; ++k) {
        // Reals 387-389 and integers 190-192 are all flagged linked. The constants that follow
        // keep list positions 2-7, because constant indexes are not running counts.
        EXPECT_EQ(Entry(654 + k), (E{1, 0, 387 + k, -1, 94, 1}));
        EXPECT_EQ(Entry(657 + k), (E{0, 0, 190 + k, -1, 94, 1}));
    }
    EXPECT_EQ(Entry(660), (E{4, 0, 12, 559, 94, 0}));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Entry(661 + k), (E{5, 0, 2 + k, 567 + k, 94, 0}));
    // ESSBATCA01 instance 8 closes every parameter array and the state list.
    for (int i = 2140; i <= 2273; ++i) EXPECT_EQ(ParameterDirectory[i].owner, 200);
    // The last owner fills entries 2140 to 2273 with 66 reals (1150-1215), 27 integers (504-530),
    // 38 texts (312-349) and states 38-40, matching ESSBATCA01's counts.
    EXPECT_EQ(Entry(2140), (E{1, 0, 1150, -1, 200, 0}));
    EXPECT_EQ(Entry(2205), (E{1, 0, 1215, -1, 200, 0}));
    EXPECT_EQ(Entry(2206), (E{0, 0, 504, -1, 200, 0}));
    EXPECT_EQ(Entry(2232), (E{0, 0, 530, -1, 200, 0}));
    EXPECT_EQ(Entry(2233), (E{2, 0, 312, -1, 200, 0}));
    EXPECT_EQ(Entry(2270), (E{2, 0, 349, -1, 200, 0}));
    EXPECT_EQ(Entry(2271), (E{4, 0, 38, 1389, 200, 0}));
    EXPECT_EQ(Entry(2272), (E{4, 0, 39, 1390, 200, 0}));
    EXPECT_EQ(Entry(2273), (E{4, 0, 40, 1444, 200, 0}));
}

TEST(PackModelTables, LinkedPairsMirrorParametersIntoConstantsOfTheirOwner) {
    std::map<std::pair<int, int>, int> entryOf;  // (kind, index) -> entry
    // Lets a (kind, index) pair find its directory entry. Constant indexes are list positions and
    // other kinds run consecutively, so no two entries share a pair.
    for (int i = 0; i < kDirectory; ++i) entryOf[{ParameterDirectory[i].kind, ParameterDirectory[i].index}] = i;
    int previous = -1;
    for (int k = 0; k < kLinkedParameterCount; ++k) {
        const int kind = k < kLinkedRealParameterCount ? kKindRealParameter : kKindIntegerParameter;
        // Order is checked only within a kind, so the check restarts where the integer pairs
        // begin.
        if (k == kLinkedRealParameterCount) previous = -1;
        const int parameter = entryOf.at({kind, LinkedParameterTable[k].parameter});
        EXPECT_EQ(ParameterDirectory[parameter].flags, 1) << k;
        EXPECT_GT(parameter, previous) << "pairs follow the directory within their kind";
        previous = parameter;
        int index = -1, variableKind = -1;
        ASSERT_EQ(EntryOfVariable(LinkedParameterTable[k].variable, &index, &variableKind), 0) << k;
        EXPECT_EQ(variableKind, kKindConstant);
        EXPECT_EQ(ParameterDirectory[index].owner, ParameterDirectory[parameter].owner) << k;
        // A pair's variable must be a constant entry of the same owner, named with the "0GEN"
        // suffix in its identity record.
        EXPECT_TRUE(std::string(RecordOf(LinkedParameterTable[k].variable).name).ends_with("0GEN"));
    }
    // The first pair is QUAN0's real 302 into variable 538. Pairs 72-74 are RIN00 instance 1's
    // integers 190-192 into variables 567-569.
    EXPECT_EQ(LinkedParameterTable[0].parameter, 302);
    EXPECT_EQ(LinkedParameterTable[0].variable, 538);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(LinkedParameterTable[72 + k].parameter, 190 + k);
        EXPECT_EQ(LinkedParameterTable[72 + k].variable, 567 + k);
    }
}

TEST(PackModelTables, IndexListsNameTheirVariables) {
    struct Named {
        const char* submodel;
        int instance;
        const char* name;
    };
    // Expected owner and name for each state in list order: THC000 instances 1-12, RIN00, THC000
    // 13, EBPS03, the two from EBPOT1, then three per ESSBATCA01 instance, 41 in all.
    std::vector<Named> states;
    for (int k = 1; k <= 12; ++k) states.push_back({"THC000", k, "t1"});
    states.push_back({"RIN00", 1, "output"});
    states.push_back({"THC000", 13, "t1"});
    states.push_back({"EBPS03", 1, "I"});
    states.push_back({"EBPOT1", 1, "Enpos"});
    states.push_back({"EBPOT1", 1, "Enneg"});
    for (int j = 1; j <= 8; ++j)
        for (const char* name : {"soc", "U", "deltaUdiff"}) states.push_back({"ESSBATCA01", j, name});
    ASSERT_EQ(states.size(), 41u);
    for (int k = 0; k < 41; ++k) {
        const VariableIdEntry& e = RecordOf(StateVariableList[k]);
        // Each state must be the first variable of its record, so no state lies inside an array
        // record.
        EXPECT_EQ(e.variable, StateVariableList[k]);
        EXPECT_STREQ(e.submodel, states[k].submodel) << k;
        EXPECT_EQ(e.instance, states[k].instance) << k;
        EXPECT_STREQ(e.name, states[k].name) << k;
        if (k > 0) {
            EXPECT_LT(StateVariableList[k - 1], StateVariableList[k]);
        }
    }
    // Constants: the 75 linked variables and the nine held samples, ascending.
    int linked = 0, held = 0;
    // Every constant is either linked (its name ends in "0GEN") or a ZOH00 output. The list must
    // stay ascending, so that list position follows variable order.
    for (int k = 0; k < 84; ++k) {
        const VariableIdEntry& e = RecordOf(ConstantVariableList[k]);
        if (k > 0) {
            EXPECT_LT(ConstantVariableList[k - 1], ConstantVariableList[k]);
        }
        if (std::string(e.name).ends_with("0GEN")) {
            ++linked;
        } else {
            EXPECT_STREQ(e.submodel, "ZOH00");
            EXPECT_STREQ(e.name, "output");
            ++held;
        }
    }
    EXPECT_EQ(linked, 75);
    EXPECT_EQ(held, 9);
    // Inputs are expseu records named after ModelInputNames. Outputs are SIGRECEI0 instances 9
    // onward, one per output.
    for (int k = 0; k < kModelInputCount; ++k) {
        const VariableIdEntry& e = RecordOf(InputVariableList[k]);
        EXPECT_STREQ(e.submodel, "expseu");
        EXPECT_STREQ(e.name, ModelInputNames[k]);
    }
    for (int k = 0; k < kModelOutputCount; ++k) {
        const VariableIdEntry& e = RecordOf(OutputVariableList[k]);
        EXPECT_STREQ(e.submodel, "SIGRECEI0");
        EXPECT_EQ(e.instance, 9 + k);
        EXPECT_STREQ(e.name, "output");
    }
    // Fixed variables, in directory order.
    const std::set<std::pair<std::string, std::string>> fixedRoles = {
        {"THTS1", "t1"}, {"EBZC01", "I1"}, {"THHF0", "dh1"}, {"EBCT10", "U"}, {"THTS0", "dh1"},
        {"EBVT01", "I1"}, {"EBVT01", "I3"}, {"EBVT01", "I"}, {"EBZV01", "V1"}};
    // Every fixed variable plays one of nine (type, name) roles and has a fixed-variable entry,
    // and list order matches directory order.
    int previousEntry = -1;
    for (int k = 0; k < 52; ++k) {
        const VariableIdEntry& e = RecordOf(FixedVariableList[k]);
        EXPECT_TRUE(fixedRoles.count({e.submodel, e.name})) << FixedVariableList[k];
        int index = -1, kind = -1;
        ASSERT_EQ(EntryOfVariable(FixedVariableList[k], &index, &kind), 0);
        EXPECT_EQ(kind, kKindFixedVariable);
        EXPECT_GT(index, previousEntry);
        previousEntry = index;
    }
}

TEST_F(PackSystemTest, VariablesAreFoundByOwnerAndShortName) {
    // FindItemId matches type, instance and record name. Only an array's first element has a name,
    // visibility does not matter, type case matters, and instance 9 of an 8-instance type gives
    // -1.
    EXPECT_EQ(FindItemId(block, "RSTAT", 1, "adams_1"), 515);
    EXPECT_EQ(FindItemId(block, "RSTAT", 1, "adams_2"), -1);  // only an array's first element has a record
    EXPECT_EQ(FindItemId(block, "THC000", 1, "powerCmass"), 275);  // hidden, found all the same
    EXPECT_EQ(FindItemId(block, "expseu", 1, "SoC"), 577);
    EXPECT_EQ(FindItemId(block, "ESSBATCA01", 9, "soc"), -1);
    EXPECT_EQ(FindItemId(block, "ESSBATCA01", 8, "deltaUdiff"), 1444);
    EXPECT_EQ(FindItemId(block, "essbatca01", 8, "deltaUdiff"), -1);
    // FindItemByVariable reports entry and kind like EntryOfVariable: 538 is constant entry 537,
    // 13 is fixed entry 0, and input variable 254 has no entry.
    int index = -1, kind = -1;
    ASSERT_EQ(FindItemByVariable(block, 538, &index, &kind), 0);
    EXPECT_EQ(index, 537);
    EXPECT_EQ(kind, kKindConstant);
    ASSERT_EQ(FindItemByVariable(block, 13, &index, &kind), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(kind, kKindFixedVariable);
    EXPECT_NE(FindItemByVariable(block, 254, &index, &kind), 0);
}

TEST(PackModelTables, IdentityRecordsCoverEveryVariableOnceWithSharedNames) {
    int next = 0, visible = 0;
    std::map<std::string, const char*> shortNames;
    std::set<const char*> typeNames;
    for (int r = 0; r < kIdRecords; ++r) {
        const VariableIdEntry& e = VariableIdTable[r];
        // Each record must start where the previous one ended, so together the records tile
        // variables 0-1459 exactly once.
        EXPECT_EQ(e.variable, next) << r;
        // Record r starts at variable r up to 515. Record 515 spans 515-526 and record 516 spans
        // 527-531, so from record 517 on variables run 15 ahead; for example, record 517 starts at
        // 532.
        EXPECT_EQ(e.variable, r < 516 ? r : r == 516 ? 527 : r + 15) << r;
        EXPECT_EQ(e.length, r == 515 ? 12 : r == 516 ? 5 : 1) << r;
        next += e.length;
        visible += e.visible;
        EXPECT_GE(e.instance, 1);
        EXPECT_STRNE(e.submodel, "HIDDEN");
        EXPECT_STRNE(e.name, "HIDDEN");
        // Each distinct name is one string.
        auto [at, added] = shortNames.emplace(e.name, e.name);
        // shortNames keeps the first pointer seen for each text, so a later record with equal text
        // stored as a separate copy fails here.
        EXPECT_EQ(at->second, e.name) << e.name;
        // typeNames holds pointers, not text, so 40 distinct pointers require each type's name to
        // be stored once, and the ModelTypeName_ constants must be those same pointers.
        typeNames.insert(e.submodel);
    }
    EXPECT_EQ(next, kVariables);
    EXPECT_EQ(visible, 1391);
    EXPECT_EQ(typeNames.size(), 40u);  // 39 types and the inputs' pseudo-submodel
    EXPECT_TRUE(typeNames.count(ModelTypeName_ESSBATCA01));
    EXPECT_TRUE(typeNames.count(ModelTypeName_expseu));
    EXPECT_TRUE(typeNames.count(ModelTypeName_THC000));
    const VariableIdEntry& hidden = VariableIdTable[275];
    // An invisible record still carries its real type and name.
    EXPECT_EQ(hidden.visible, 0);
    EXPECT_STREQ(hidden.submodel, "THC000");
    EXPECT_STREQ(hidden.name, "powerCmass");
    const VariableIdEntry& last = VariableIdTable[1444];
    EXPECT_EQ(last.variable, 1459);
    EXPECT_EQ(last.visible, 0);
    EXPECT_EQ(last.instance, 8);
    EXPECT_STREQ(last.name, "powerCelec");
    EXPECT_STREQ(VariableIdTable[0].name, "I5");
    EXPECT_STREQ(VariableIdTable[0].submodel, "ESCSDCDCI06");
    EXPECT_STREQ(VariableIdTable[254].name, "command_cell1");
}

TEST(PackModelTables, InstanceNamesRunInOrderWithinEachType) {
    std::map<std::string, int> seen;
    for (int o = 0; o < 201; ++o) {
        const Owner owner = ParseInstanceName(InstanceNameTable[o]);
        // A name must read exactly "TYPE instance N" with a type from CountsByType, and each
        // type's instances must be numbered 1, 2, 3 in table order.
        EXPECT_EQ(InstanceNameTable[o], owner.type + " instance " + std::to_string(owner.instance));
        ASSERT_TRUE(CountsByType().count(owner.type)) << InstanceNameTable[o];
        EXPECT_EQ(owner.instance, ++seen[owner.type]) << InstanceNameTable[o];
    }
    // RSTAT and EB3N03 appear in identity records but are not CountsByType keys, so 28 types here
    // against 40 record types.
    EXPECT_EQ(seen.size(), 28u);
    EXPECT_EQ(seen["ESSBATCA01"], 8);
    EXPECT_EQ(seen["SIGRAND0"], 27);
    EXPECT_STREQ(InstanceNameTable[0], "THTS1 instance 1");
    EXPECT_STREQ(InstanceNameTable[8], "SIGTRANS0 instance 1");
    EXPECT_STREQ(InstanceNameTable[27], "THSD00 instance 1");
    EXPECT_STREQ(InstanceNameTable[83], "QUAN0 instance 1");
    EXPECT_STREQ(InstanceNameTable[94], "RIN00 instance 1");
    EXPECT_STREQ(InstanceNameTable[200], "ESSBATCA01 instance 8");
}

TEST(PackModelTables, InterfaceConstants) {
    // Run parameter strings and interface names are compared verbatim. There are ten inputs and
    // ten outputs, matching the system's counts.
    EXPECT_STREQ(RunParameterStrings[0], "0 40000 1 1e+30 1e-07 0.001 1 0.1");
    EXPECT_STREQ(RunParameterStrings[1], "0 0 0 0 8 0 0 0 0 0");
    const char* inputs[] = {"command_cell1", "command_cell2", "command_cell3", "command_cell4", "command_cell5",
                            "command_cell6", "command_cell7", "command_cell8", "SoC",           "Ich_max"};
    const char* outputs[] = {"I", "U1", "U2", "U3", "U4", "U5", "U6", "U7", "U8", "T"};
    for (int k = 0; k < 10; ++k) {
        EXPECT_STREQ(ModelInputNames[k], inputs[k]);
        EXPECT_STREQ(ModelOutputNames[k], outputs[k]);
    }
    EXPECT_STREQ(ModelCircuitName, "pack_equalizer_sealed_");
    EXPECT_STREQ(ModelVersionText, "2020.1");
    EXPECT_EQ(ModelToolVersion(), 20200100);
}
