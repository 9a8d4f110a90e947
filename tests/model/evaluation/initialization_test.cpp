// The pack model's submodel initialisation over the doubles: the order and instance numbers,
// the cells handed out, the slices and the static cells.
#include <map>
#include <set>
#include <sstream>

#include "model/evaluation/pack_fixture.h"

namespace {

// The sorted calculation order, in which the instances are initialised.
constexpr const char* kInitialisationOrder =
    "THSD00 1-3; RSTAT 1; THTS1 1; EBZC01 1; THTS1 2-6; EBZC01 2; THTS1 7-8; SIGTRANS0 2-9; THHF0 1-14; "
    "SIGRAND0 1-3; UD00 1-2; EMPTYSUBMODEL 1; UD00 3; SPLT0 2; CONS00 1; UD00 4; THHF0 15; SIGRAND0 4-6; "
    "CONS00 2; SIGRAND0 7-9; CONS00 3; SIGRAND0 10-12; CONS00 4; SIGRAND0 13-15; CONS00 5; SIGRAND0 16-18; "
    "CONS00 6; SIGRAND0 19-21; CONS00 7; SIGRAND0 22-24; CONS00 8; SIGRAND0 25-27; CONS00 9; EBZV01 1; "
    "SIGRECEI0 1-8; SW00 1; SPLT0 3; MUL00 5; SPLT0 4-11; SW00 10-17; JUN3P 13, 16, 19, 22, 25, 28, 31, 34; "
    "MUL00 2; RIN00 1; MUL00 4; SW00 2; JUN3P 3; SW00 3; JUN3P 4; SW00 4; JUN3P 5; SW00 5; JUN3P 6; SW00 6; "
    "JUN3P 7; SW00 7; JUN3P 8; SW00 8; JUN3P 9; SW00 9; JUN3P 10; EB3N01 7; SIGFXA01 1; MUL00 3; GENSUM1 1; "
    "EBVT01 8; ZOH00 9; SGN10 1; JUN3P 32; MUL00 13; EB3N01 6; EBVT01 7; ZOH00 8; JUN3P 33; QUAN0 9; "
    "SIGTRANS0 18; SIGRECEI0 17; JUN3P 29; MUL00 12; EB3N01 5; EBVT01 6; ZOH00 7; JUN3P 30; QUAN0 8; "
    "SIGTRANS0 17; SIGRECEI0 16; JUN3P 26; MUL00 11; EB3N01 4; EBVT01 5; ZOH00 6; JUN3P 27; QUAN0 7; "
    "SIGTRANS0 16; SIGRECEI0 15; JUN3P 23; MUL00 10; EB3N01 3; EBVT01 4; ZOH00 5; JUN3P 24; QUAN0 6; "
    "SIGTRANS0 15; SIGRECEI0 14; JUN3P 20; MUL00 9; EB3N01 2; EBVT01 3; ZOH00 4; JUN3P 21; QUAN0 5; "
    "SIGTRANS0 14; SIGRECEI0 13; JUN3P 17; MUL00 8; EB3N01 1; EBVT01 2; ZOH00 3; JUN3P 18; QUAN0 4; "
    "SIGTRANS0 13; SIGRECEI0 12; JUN3P 14; MUL00 7; EBVT01 1; ZOH00 2; JUN3P 15; QUAN0 3; SIGTRANS0 12; "
    "SIGRECEI0 11; EB3N03 27; JUN3P 11; MUL00 6; EMPTYSUBMODEL 2; EBAS03 1; JUN3P 12; QUAN0 2; SIGTRANS0 11; "
    "EBPS03 1; EBPOT1 1; SIGRECEI0 10; ESCSDCDCI06 1-7; EB3N02 1-5, 7-8; ESCSDCDCI06 8; EB3N02 6; "
    "EB3N03 10, 20, 19, 9, 8, 7, 6, 5, 3; EBCT10 1; ZOH00 1; EB3N02 9; JUN3P 1; SPLT0 1; FXY0 1; EB3N03 1; "
    "MUL00 1; EB3N03 2; EB3N02 10; JUN3P 2; QUAN0 1; SIGTRANS0 1; EB3N03 11; SIGRECEI0 9; EB3N03 12; "
    "EB3N02 11; EB3N03 13-14; EB3N02 12; EB3N03 15-16; EB3N02 13; EB3N03 17, 21; EB3N02 14; EB3N03 26, 22; "
    "EB3N02 15; EB3N03 25, 23; EB3N02 16; EB3N03 24, 18; EB3N02 17; EB3N03 4; EB4N01 1; ESSBATCA01 1-8; "
    "THGCV2 1; THTS0 1; SIGTRANS0 10; THGCV0 1; THGCV2 2-4; THN02 2; SIGRECEI0 18; THN02 1; THC000 13; "
    "THN02 3; THCD00 1-11; THC000 12, 1-11";

// Expands the order text into (type, instance) pairs. Items split on ';' and the first word is the
// type; the rest splits on ','. An "a-b" part expands inclusively, and any other part is read as
// one number, so "THTS1 2-6" yields five pairs and "JUN3P 13, 16" two.
std::vector<std::pair<std::string, int>> ParseOrder(const std::string& text) {
    std::vector<std::pair<std::string, int>> out;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ';')) {
        std::stringstream words(item);
        std::string type, rest, part;
        words >> type;
        std::getline(words, rest);
        std::stringstream parts(rest);
        while (std::getline(parts, part, ',')) {
            int a = 0, b = 0;
            // sscanf returns 2 only for a range; a single number returns 1 and falls to stoi. Both
            // skip the space left after each comma.
            if (std::sscanf(part.c_str(), "%d-%d", &a, &b) == 2) {
                for (int n = a; n <= b; ++n) out.emplace_back(type, n);
            } else {
                out.emplace_back(type, std::stoi(part));
            }
        }
    }
    return out;
}

// Slice sizes by type: real, integer, text parameters; real, integer, pointer store.
struct SliceSizes {
    // Instances of the type; the test requires exactly this many slices of each array the type
    // uses.
    int count;
    // Cells per instance in each of the six arrays, in the order of the comment above; 0 means the
    // type gets no slice there.
    std::array<int, 6> size;
};
// A type missing from this map is treated as using no array at all.
const std::map<std::string, SliceSizes> kSliceSizes = {
    {"CONS00", {9, {1, 0, 0, 0, 0, 0}}},        {"EBCT10", {1, {2, 1, 0, 1, 0, 0}}},
    {"EBPOT1", {1, {6, 2, 0, 0, 0, 0}}},        {"EBPS03", {1, {3, 0, 0, 0, 2, 0}}},
    {"EBVT01", {8, {2, 1, 0, 0, 0, 0}}},        {"ESCSDCDCI06", {8, {2, 5, 1, 0, 5, 0}}},
    {"ESSBATCA01", {8, {66, 27, 38, 0, 51, 0}}}, {"FXY0", {1, {0, 2, 1, 0, 1, 0}}},
    {"GENSUM1", {1, {0, 1, 1, 0, 2, 0}}},       {"QUAN0", {9, {1, 0, 0, 0, 1, 0}}},
    {"RIN00", {1, {3, 3, 0, 2, 2, 0}}},         {"RSTAT", {1, {0, 0, 0, 27, 0, 0}}},
    {"SIGFXA01", {1, {2, 10, 1, 0, 2, 0}}},     {"SIGRAND0", {27, {5, 2, 0, 2, 1, 0}}},
    {"SIGRECEI0", {18, {0, 2, 0, 0, 0, 0}}},    {"SIGTRANS0", {18, {0, 2, 0, 0, 0, 0}}},
    {"SW00", {17, {3, 0, 0, 0, 1, 0}}},         {"THC000", {13, {3, 3, 0, 0, 1, 2}}},
    {"THCD00", {11, {13, 4, 0, 0, 0, 2}}},      {"THGCV0", {1, {21, 2, 4, 5, 4, 0}}},
    {"THGCV2", {4, {20, 2, 4, 4, 5, 0}}},       {"THSD00", {3, {11, 7, 5, 1, 1, 0}}},
    {"THTS0", {1, {2, 0, 0, 0, 0, 0}}},         {"UD00", {4, {25, 2, 0, 11, 3, 0}}},
    {"ZOH00", {9, {2, 0, 0, 0, 0, 0}}},
};

// Runs Initialize once in SetUp and keeps its logged init calls for each test; a failed
// initialisation aborts the test there.
class Initialised : public PackModelTest {
protected:
    void SetUp() override {
        PackModelTest::SetUp();
        ASSERT_EQ(pack.Initialize(), 0);
        calls = LoggedCalls(FakeStage::kInit);
    }
    PackSystem pack;
    std::vector<const FakeCall*> calls;
};

// Parsing and logging must both give 319 entries, in the same order, each with firstCall 1. The
// set then rules out a repeated (type, instance) pair.
TEST_F(Initialised, EveryInstanceOnceInTheCalculationOrderWithItsOwnNumber) {
    const auto order = ParseOrder(kInitialisationOrder);
    ASSERT_EQ(order.size(), 319u);
    ASSERT_EQ(calls.size(), 319u);
    for (std::size_t n = 0; n < calls.size(); ++n) {
        EXPECT_EQ(TypeOf(calls[n]->function), order[n].first) << "call " << n + 1;
        EXPECT_EQ(calls[n]->instance, order[n].second) << "call " << n + 1;
        EXPECT_EQ(calls[n]->firstCall, 1);
    }
    std::set<std::pair<std::string, int>> once(order.begin(), order.end());
    EXPECT_EQ(once.size(), 319u);
    ExpectNoViolations();
    int empty = 0;
    for (const FakeCall* c : calls) {
        if (c->function == "emptysubmodel_init") ++empty;
        if (c->function == "essbatca01_init") {
            // ESSBATCA01 initialisation takes 30 arguments, against 128 for its calculation.
            EXPECT_EQ(c->args.size(), 30u);
        }
    }
    EXPECT_EQ(empty, 2);
}

// Fixed variables, initial states and constant cells in the order of each instance's
// directory entries; together each handed out once.
TEST_F(Initialised, CellsFollowTheDirectory) {
    std::map<std::string, const FakeCall*> byName;
    // Keys have the form "TYPE instance N", which must match the entries of InstanceNameTable
    // looked up below.
    for (const FakeCall* c : calls) byName[TypeOf(c->function) + " instance " + std::to_string(c->instance)] = c;
    std::vector<int> fixed(kModelVariableCount, 0), states(kModelStateCount, 0), constants(kModelConstantCount, 0);
    std::vector<std::pair<FakeArray, long>> handed;
    for (const FakeCall* c : calls) {
        for (const FakeArgument& a : c->args) {
            switch (a.role) {
                case FakeRole::kFixedVariable:
                    ASSERT_EQ(a.array, FakeArray::kVariables);
                    ++fixed[a.offset];
                    break;
                case FakeRole::kInitialState:
                    ASSERT_EQ(a.array, FakeArray::kStates);
                    ++states[a.offset];
                    break;
                case FakeRole::kConstantCell:
                    ASSERT_EQ(a.array, FakeArray::kConstants);
                    ++constants[a.offset];
                    break;
                default: break;
            }
        }
    }
    // Each listed fixed variable is handed out exactly once, and the total of 52 leaves no room
    // for any unlisted one.
    for (int k = 0; k < ModelDescription.field[kDescFixedValues]; ++k) EXPECT_EQ(fixed[FixedVariableList[k]], 1);
    int fixedTotal = 0;
    for (int n : fixed) fixedTotal += n;
    EXPECT_EQ(fixedTotal, 52);
    for (int n : states) EXPECT_EQ(n, 1);
    for (int n : constants) EXPECT_EQ(n, 1);

    const int entries = ModelDescription.field[kDescDirectoryEntries];
    // The owner count is taken from the last directory entry's owner plus one, which requires that
    // entry to carry the highest owner number.
    const int owners = ParameterDirectory[entries - 1].owner + 1;
    EXPECT_EQ(owners, 201);
    for (int owner = 0; owner < owners; ++owner) {
        std::vector<std::pair<FakeArray, long>> expected;
        // The expected cells follow directory order and the received cells follow argument order,
        // so the comparison checks order as well as membership.
        for (int e = 0; e < entries; ++e) {
            const ParameterDirectoryEntry& d = ParameterDirectory[e];
            if (d.owner != owner) continue;
            if (d.kind == kKindFixedVariable) expected.emplace_back(FakeArray::kVariables, d.variable);
            if (d.kind == kKindState) expected.emplace_back(FakeArray::kStates, d.index);
            if (d.kind == kKindConstant) expected.emplace_back(FakeArray::kConstants, d.index);
        }
        const auto found = byName.find(InstanceNameTable[owner]);
        ASSERT_NE(found, byName.end()) << InstanceNameTable[owner];
        std::vector<std::pair<FakeArray, long>> got;
        for (const FakeArgument& a : found->second->args)
            if (a.role == FakeRole::kFixedVariable || a.role == FakeRole::kInitialState ||
                a.role == FakeRole::kConstantCell)
                got.emplace_back(a.array, a.offset);
        EXPECT_EQ(got, expected) << InstanceNameTable[owner];
    }
}

// Each array is cut into consecutive slices, one per instance that uses it, which together
// fill it exactly.
TEST_F(Initialised, SlicesTileEveryArray) {
    // Total cells per array, in the same order as the offsets below.
    const int totals[6] = {1216, 531, 350, 152, 562, 48};
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE("array " + std::to_string(kind));
        std::map<long, std::string> starts;
        std::map<std::string, int> perType;
        for (const FakeCall* c : calls) {
            const Slices s = SlicesOf(*c);
            const long offset[6] = {s.rp, s.ip, s.tp, s.rs, s.is, s.ps};
            const std::string type = TypeOf(c->function);
            const auto size = kSliceSizes.find(type);
            const int expectedSize = size == kSliceSizes.end() ? 0 : size->second.size[kind];
            // An offset is non-negative exactly when the type's size for this array is nonzero; -1
            // marks no slice.
            EXPECT_EQ(offset[kind] >= 0, expectedSize > 0) << c->function << " " << c->instance;
            if (offset[kind] < 0) continue;
            // emplace returns false if two instances claim the same start.
            EXPECT_TRUE(starts.emplace(offset[kind], type).second) << "two slices at " << offset[kind];
            ++perType[type];
        }
        long next = 0;
        // std::map yields the starts in ascending order, and each must begin where the previous
        // slice ended; THSD00 1 at 0 with 11 real parameters puts THSD00 2 at 11.
        for (const auto& [start, type] : starts) {
            EXPECT_EQ(start, next) << type;
            next = start + kSliceSizes.at(type).size[kind];
        }
        EXPECT_EQ(next, totals[kind]);
        for (const auto& [type, n] : perType) EXPECT_EQ(n, kSliceSizes.at(type).count) << type;
    }
}

// 75 static cells, shared by an instance's initialisation and calculations, never written.
TEST_F(Initialised, StaticCellsAreOwnedPerInstanceAndNeverWritten) {
    // Each call's static cells must be new to the set, so no two calls share one. Their values
    // come from the arguments after the first; gensum1's first cell is 2 and its second 1, all
    // others 1.
    std::set<long> cells;
    int gensum = 0;
    for (const FakeCall* c : calls) {
        const std::vector<long> own = StaticCellsOf(*c);
        for (std::size_t k = 0; k < own.size(); ++k) {
            EXPECT_TRUE(cells.insert(own[k]).second);
            const double value = c->args[1 + k].value;
            if (c->function == "gensum1_init") {
                ++gensum;
                EXPECT_EQ(value, k == 0 ? 2 : 1);
            } else {
                EXPECT_EQ(value, 1) << c->function << " " << c->instance;
            }
        }
    }
    EXPECT_EQ(cells.size(), 75u);
    EXPECT_EQ(gensum, 2);
    // The static cells are snapshotted, one evaluation runs with flag 0, and they must come back
    // unchanged.
    const std::vector<int> before(ModelStaticCells, ModelStaticCells + kModelStaticCellCount);
    int flag = 0;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    EXPECT_EQ(std::vector<int>(ModelStaticCells, ModelStaticCells + kModelStaticCellCount), before);
}

}  // namespace
