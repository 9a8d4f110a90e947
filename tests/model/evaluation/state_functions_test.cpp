// The pack model's per-state partial evaluations over the submodel doubles: the committed
// statement lists against the selection rule worked out here from what the calls are
// actually passed, against the family's table and counts, and each member's result against
// a full evaluation at the same point, bit for bit.
#include <map>
#include <set>
#include <sstream>

#include "model/evaluation/state_support.h"

namespace {

// ---- the rule, from the call log --------------------------------------------------------

struct StatementIo {
    std::set<int> reads;
    std::set<int> writes;
    std::vector<int> derivatives;
};

std::set<int> PlacedVariables() {
    std::set<int> placed;
    placed.insert(StateVariableList, StateVariableList + kModelStateCount);
    placed.insert(ConstantVariableList, ConstantVariableList + kModelConstantCount);
    placed.insert(InputVariableList, InputVariableList + kModelInputCount);
    placed.insert(FixedVariableList, FixedVariableList + ModelDescription.field[kDescFixedValues]);
    return placed;
}

std::vector<int> Operands(const ModelStatement& s) {
    switch (s.kind) {
        case kStatementCopy:
        case kStatementNegate:
        case kStatementSignedSensor:
        case kStatementSensor: return {s.a};
        case kStatementSum:
        case kStatementProduct: return {s.a, s.b};
        case kStatementSum3: return {s.a, s.b, s.c};
        default: return {};
    }
}

// What each statement reads and writes: an equation reads its operands and writes its
// target; a call writes a variable it is passed when that variable is not placed before the
// statements and no earlier statement refers to it, reads every other one it is passed, and
// writes the variable that receives its value. The signed sum reads the two variables
// gathered for it. `calls` is the log of a full evaluation.
std::vector<StatementIo> RuleIo(const std::vector<const FakeCall*>& calls) {
    const std::set<int> placed = PlacedVariables();
    std::set<int> referred;
    std::vector<StatementIo> out(kModelStatementCount);
    for (int n = 0; n < kModelStatementCount; ++n) {
        const ModelStatement& s = ModelStatements[n];
        StatementIo& io = out[n];
        if (s.kind != kStatementCall) {
            for (int v : Operands(s)) io.reads.insert(v);
            io.writes.insert(s.target);
        } else {
            const FakeCall& c = *calls.at(CallPosition(n));
            std::set<int> passed;
            for (const FakeArgument& a : c.args) {
                if (a.array == FakeArray::kVariables)
                    for (int i = 0; i < a.length; ++i) passed.insert(static_cast<int>(a.offset) + i);
                if (a.array == FakeArray::kDerivatives) io.derivatives.push_back(static_cast<int>(a.offset));
                if (a.array == FakeArray::kGatherBuffer) passed.insert({562, 581});
            }
            for (int v : passed) (placed.count(v) || referred.count(v) ? io.reads : io.writes).insert(v);
            if (s.target >= 0) io.writes.insert(s.target);
        }
        referred.insert(io.reads.begin(), io.reads.end());
        referred.insert(io.writes.begin(), io.writes.end());
    }
    return out;
}

std::vector<int> Closure(const std::vector<StatementIo>& io, int variable) {
    std::set<int> dependent{variable};
    std::vector<int> taken;
    for (int n = 0; n < kModelStatementCount; ++n) {
        const bool reads = std::any_of(io[n].reads.begin(), io[n].reads.end(),
                                       [&](int v) { return dependent.count(v) != 0; });
        if (!reads) continue;
        taken.push_back(n);
        dependent.insert(io[n].writes.begin(), io[n].writes.end());
    }
    return taken;
}

// ---- the family's table -----------------------------------------------------------------

struct FamilyRow {
    int state;
    int variable;
    int calls;
    int equations;
    const char* taken;  // function instances; ...; "Q" the calls every input-voltage member shares
    const char* cells;  // derivative cells handed to its calls; "P" those of the input voltages
};

constexpr const char* kSharedCalls =
    "ebpot1_calc_output 1; ebas03_calc 1; escsdcdci06_calc_uin 1-8; escsdcdci06_calc_iout 1-8; "
    "escsdcdci06_calc_ku 1-8; escsdcdci06_calc_dh4 1-8; escsdcdci06_calc_iin 1-8; escsdcdci06_calc 1-8; "
    "ebps03_calc 1; ebpot1_calc 1; ebct10_calc 1; essbatca01_calc 1-8; thc000_calc 1, 3, 4, 6, 7, 9, 10, 12";
constexpr const char* kSharedCells = "0, 2, 3, 5, 6, 8, 9, 11, 14-40";

const FamilyRow kFamily[] = {
    {0, 267, 4, 4, "essbatca01_calc 1; thcd00_calc 1; thc000_calc 1, 2", "0, 1, 17-19"},
    {1, 284, 7, 7, "thgcv2_calc 1; thc000_calc 1-3, 13; thcd00_calc 1, 2", "0-2, 13"},
    {2, 299, 6, 5, "essbatca01_calc 2; thcd00_calc 2, 3; thc000_calc 2-4", "1-3, 20-22"},
    {3, 314, 6, 5, "essbatca01_calc 3; thcd00_calc 3, 4; thc000_calc 3-5", "2-4, 23-25"},
    {4, 329, 7, 8, "thgcv2_calc 2; thc000_calc 4-6, 13; thcd00_calc 4, 5", "3-5, 13"},
    {5, 344, 6, 5, "essbatca01_calc 4; thcd00_calc 5, 6; thc000_calc 5-7", "4-6, 26-28"},
    {6, 359, 6, 5, "essbatca01_calc 5; thcd00_calc 6, 7; thc000_calc 6-8", "5-7, 29-31"},
    {7, 374, 7, 9, "thgcv2_calc 3; thc000_calc 7-9, 13; thcd00_calc 7, 8", "6-8, 13"},
    {8, 389, 6, 5, "essbatca01_calc 6; thcd00_calc 8, 9; thc000_calc 8-10", "7-9, 32-34"},
    {9, 404, 6, 5, "essbatca01_calc 7; thcd00_calc 9, 10; thc000_calc 9-11", "8-10, 35-37"},
    {10, 419, 7, 9, "thgcv2_calc 4; thc000_calc 10-13; thcd00_calc 10, 11", "9-11, 13"},
    {11, 434, 4, 4, "essbatca01_calc 8; thcd00_calc 11; thc000_calc 11, 12", "10, 11, 38-40"},
    {12, 559, 3, 1, "rin00_calc 1; sigfxa01_calc 1; ebps03_calc 1", "12, 14"},
    {13, 681, 12, 17,
     "thgcv2_calc 1-4; sigtrans0_calc 10; thgcv0_calc 1; sigrecei0_calc 18; thc000_calc 2, 5, 8, 11, 13",
     "1, 4, 7, 10, 13"},
    {14, 822, 21, 42,
     "ebpot1_calc_output 1; ebps03_calc 1; ebpot1_calc 1; ebct10_calc 1; zoh00_calc 1; essbatca01_calc 1-8; "
     "thc000_calc 1, 3, 4, 6, 7, 9, 10, 12",
     "P"},
    {15, 828, 2, 0, "ebpot1_calc_output 1; ebpot1_calc 1", "15, 16"},
    {16, 829, 2, 0, "ebpot1_calc_output 1; ebpot1_calc 1", "15, 16"},
    {17, 892, 2, 0, "essbatca01_calc 1; thc000_calc 1", "0, 17-19"},
    {18, 893, 73, 113, "Q; ebvt01_calc 1; zoh00_calc 1, 2; escsdcdci06_calc_uout 1", "P"},
    {19, 947, 2, 0, "essbatca01_calc 1; thc000_calc 1", "0, 17-19"},
    {20, 963, 2, 0, "essbatca01_calc 2; thc000_calc 3", "2, 20-22"},
    {21, 964, 76, 122, "Q; ebvt01_calc 1, 2; zoh00_calc 1-3; escsdcdci06_calc_uout 1, 2", "P"},
    {22, 1018, 2, 0, "essbatca01_calc 2; thc000_calc 3", "2, 20-22"},
    {23, 1034, 2, 0, "essbatca01_calc 3; thc000_calc 4", "3, 23-25"},
    {24, 1035, 79, 131, "Q; ebvt01_calc 1-3; zoh00_calc 1-4; escsdcdci06_calc_uout 1-3", "P"},
    {25, 1089, 2, 0, "essbatca01_calc 3; thc000_calc 4", "3, 23-25"},
    {26, 1105, 2, 0, "essbatca01_calc 4; thc000_calc 6", "5, 26-28"},
    {27, 1106, 82, 140, "Q; ebvt01_calc 1-4; zoh00_calc 1-5; escsdcdci06_calc_uout 1-4", "P"},
    {28, 1160, 2, 0, "essbatca01_calc 4; thc000_calc 6", "5, 26-28"},
    {29, 1176, 2, 0, "essbatca01_calc 5; thc000_calc 7", "6, 29-31"},
    {30, 1177, 85, 149, "Q; ebvt01_calc 1-5; zoh00_calc 1-6; escsdcdci06_calc_uout 1-4, 6", "P"},
    {31, 1231, 2, 0, "essbatca01_calc 5; thc000_calc 7", "6, 29-31"},
    {32, 1247, 2, 0, "essbatca01_calc 6; thc000_calc 9", "8, 32-34"},
    {33, 1248, 88, 158, "Q; ebvt01_calc 1-6; zoh00_calc 1-7; escsdcdci06_calc_uout 1-6", "P"},
    {34, 1302, 2, 0, "essbatca01_calc 6; thc000_calc 9", "8, 32-34"},
    {35, 1318, 2, 0, "essbatca01_calc 7; thc000_calc 10", "9, 35-37"},
    {36, 1319, 91, 167, "Q; ebvt01_calc 1-7; zoh00_calc 1-8; escsdcdci06_calc_uout 1-7", "P"},
    {37, 1373, 2, 0, "essbatca01_calc 7; thc000_calc 10", "9, 35-37"},
    {38, 1389, 2, 0, "essbatca01_calc 8; thc000_calc 12", "11, 38-40"},
    {39, 1390, 94, 176, "Q; ebvt01_calc 1-8; zoh00_calc 1-9; escsdcdci06_calc_uout 1-8", "P"},
    {40, 1444, 2, 0, "essbatca01_calc 8; thc000_calc 12", "11, 38-40"},
};

// "1-3, 13" -> {1, 2, 3, 13}
std::vector<int> Numbers(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const std::size_t dash = item.find('-');
        const int first = std::stoi(item.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int n = first; n <= last; ++n) out.push_back(n);
    }
    return out;
}

using CallSet = std::map<std::string, std::set<int>>;

CallSet TakenCalls(const std::string& text) {
    CallSet out;
    std::stringstream in(text == "Q" ? kSharedCalls : text);
    std::string item;
    while (std::getline(in, item, ';')) {
        item = item.substr(item.find_first_not_of(' '));
        if (item == "Q") {
            for (const auto& [f, instances] : TakenCalls("Q")) out[f].insert(instances.begin(), instances.end());
            continue;
        }
        const std::size_t space = item.find(' ');
        for (int n : Numbers(item.substr(space + 1))) out[item.substr(0, space)].insert(n);
    }
    return out;
}

std::set<int> Cells(const std::string& text) {
    const std::vector<int> n = Numbers(text == "P" ? kSharedCells : text);
    return std::set<int>(n.begin(), n.end());
}

class PackStateFunctionTest : public PackModelTest {
protected:
    // The log of a full evaluation at a base point, and the rule's reads and writes from it.
    void SetUp() override {
        PackModelTest::SetUp();
        MakeBasePoint(pack, 2.0);
        FakeClearLog();
        int flag = 1;
        ASSERT_EQ(pack.Evaluate(&flag, 2.0), 0);
        for (const FakeCall& c : FakeLog()) log.push_back(c);
        ASSERT_EQ(log.size(), static_cast<std::size_t>(kModelCallCount));
        for (const FakeCall& c : log) calls.push_back(&c);
        io = RuleIo(calls);
    }

    PackSystem pack;
    std::vector<FakeCall> log;
    std::vector<const FakeCall*> calls;
    std::vector<StatementIo> io;
};

TEST_F(PackStateFunctionTest, CommittedListsAreTheRulesClosureOfEachState) {
    for (int k = 0; k < kModelStateCount; ++k) {
        EXPECT_EQ(MemberStatements(k), Closure(io, StateVariableList[k])) << "state " << k;
    }
    EXPECT_EQ(ModelStateStatementStart[0], 0);
    EXPECT_EQ(ModelStateStatementStart[kModelStateCount], kModelStateStatementCount);
    // The table holds the members by state.
    const ModelStateFunction members[] = {ModelStateFunction0, ModelStateFunction13, ModelStateFunction27,
                                          ModelStateFunction40};
    const int states[] = {0, 13, 27, 40};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ModelStateFunctionTable[states[i]], members[i]);
}

TEST_F(PackStateFunctionTest, EachMemberHasItsRowOfTheFamilyTable) {
    std::map<int, int> forms;
    for (const FamilyRow& row : kFamily) {
        const int k = row.state;
        SCOPED_TRACE("state " + std::to_string(k));
        EXPECT_EQ(StateVariableList[k], row.variable);
        CallSet taken;
        std::set<int> cells;
        int callCount = 0;
        for (int n : MemberStatements(k)) {
            const ModelStatement& s = ModelStatements[n];
            ++forms[s.kind];
            if (s.kind != kStatementCall) continue;
            ++callCount;
            const FakeCall& c = *calls[CallPosition(n)];
            EXPECT_TRUE(taken[c.function].insert(c.instance).second) << c.function << " " << c.instance;
            for (const FakeArgument& a : c.args) {
                if (a.array == FakeArray::kDerivatives) {
                    EXPECT_TRUE(cells.insert(static_cast<int>(a.offset)).second);
                }
            }
        }
        EXPECT_EQ(callCount, row.calls);
        EXPECT_EQ(static_cast<int>(MemberStatements(k).size()) - callCount, row.equations);
        EXPECT_EQ(taken, TakenCalls(row.taken));
        EXPECT_EQ(cells, Cells(row.cells));
    }
    EXPECT_EQ(kModelStateStatementCount, 812 + 1287);
    const std::map<int, int> expected = {{kStatementCall, 812},  {kStatementCopy, 688},
                                         {kStatementSum, 420},   {kStatementSum3, 9},
                                         {kStatementNegate, 160}, {kStatementSignedSensor, 9},
                                         {kStatementSensor, 1}};
    EXPECT_EQ(forms, expected);
}

// A member of a cell's input voltage is the link block of its cell (the cell's potential, the
// copies of it, its voltmeter, sampler and converter output voltage, the copies into the node
// of the cell above) in front of the member of the cell above it; cell 1's block leads into
// the tail that every such member shares.
TEST_F(PackStateFunctionTest, InputVoltageMembersNestCellByCell) {
    const int converterAcross[9] = {0, 1, 2, 3, 4, 6, 5, 7, 8};
    for (int j = 1; j <= 8; ++j) {
        SCOPED_TRACE("cell " + std::to_string(j));
        const int state = 18 + 3 * (j - 1);
        const std::vector<int> member = MemberStatements(state);
        const std::size_t block = j == 1 ? 11 : 12;
        ASSERT_GT(member.size(), block);
        const ModelStatement& sum = ModelStatements[member[0]];
        EXPECT_EQ(sum.kind, kStatementSum);
        EXPECT_EQ(sum.a, StateVariableList[state]);
        std::vector<std::pair<std::string, int>> blockCalls;
        for (std::size_t i = 0; i < block; ++i) {
            const int n = member[i];
            if (ModelStatements[n].kind == kStatementCall)
                blockCalls.emplace_back(calls[CallPosition(n)]->function, calls[CallPosition(n)]->instance);
            else
                EXPECT_EQ(ModelStatements[n].kind, i == 0 ? kStatementSum : kStatementCopy);
        }
        const std::vector<std::pair<std::string, int>> expected = {
            {"ebvt01_calc", j}, {"zoh00_calc", j + 1}, {"escsdcdci06_calc_uout", converterAcross[j]}};
        EXPECT_EQ(blockCalls, expected);
        const std::vector<int> rest(member.begin() + static_cast<long>(block), member.end());
        if (j > 1) {
            EXPECT_EQ(rest, MemberStatements(state - 3));
        } else {
            // The shared tail: 70 calls, 105 equations, ending with the eight cells and the
            // capacities that take their heat.
            int tailCalls = 0;
            for (int n : rest) tailCalls += ModelStatements[n].kind == kStatementCall ? 1 : 0;
            EXPECT_EQ(tailCalls, 70);
            EXPECT_EQ(static_cast<int>(rest.size()) - tailCalls, 105);
            std::vector<std::pair<std::string, int>> last;
            for (std::size_t i = rest.size() - 16; i < rest.size(); ++i)
                last.emplace_back(calls[CallPosition(rest[i])]->function, calls[CallPosition(rest[i])]->instance);
            std::vector<std::pair<std::string, int>> want;
            for (int c = 1; c <= 8; ++c) want.emplace_back("essbatca01_calc", c);
            for (int c : {12, 1, 3, 4, 6, 7, 9, 10}) want.emplace_back("thc000_calc", c);
            EXPECT_EQ(last, want);
        }
    }
}

// Spot values: the pack current's member samples the measured current but does not form the
// summing junction over the sample (533 = 534 + 532), nor anything behind any hold; the
// signed sum and its gather, and the multipliers, are in no member.
TEST_F(PackStateFunctionTest, SampledSignalsAndTheSignedSumStayOutside) {
    std::set<int> holdOutputs;
    for (const FakeCall* c : calls)
        if (c->function == "zoh00_calc") holdOutputs.insert(static_cast<int>(c->args[1].offset));
    EXPECT_EQ(holdOutputs, (std::set<int>{534, 692, 708, 724, 740, 756, 772, 788, 804}));
    for (int k = 0; k < kModelStateCount; ++k) {
        for (int n : MemberStatements(k)) {
            const ModelStatement& s = ModelStatements[n];
            EXPECT_NE(s.kind, kStatementProduct) << "state " << k;
            if (s.kind == kStatementCall) {
                EXPECT_NE(calls[CallPosition(n)]->function, "gensum1_calc") << "state " << k;
                continue;
            }
            for (int v : Operands(s)) EXPECT_EQ(holdOutputs.count(v), 0u) << "state " << k << " statement " << n;
        }
    }
    const auto junction = std::find_if(ModelStatements, ModelStatements + kModelStatementCount,
                                       [](const ModelStatement& s) { return s.target == 533; });
    ASSERT_NE(junction, ModelStatements + kModelStatementCount);
    EXPECT_EQ(junction->kind, kStatementSum);
    EXPECT_EQ(junction->a, 534);
    const std::vector<int> current = MemberStatements(14);
    EXPECT_EQ(std::count(current.begin(), current.end(), static_cast<int>(junction - ModelStatements)), 0);
    EXPECT_EQ(TakenCalls(kFamily[14].taken).at("zoh00_calc"), std::set<int>{1});
}

// Partial == full: from a base point after an ordinary evaluation, each member with y[k]
// moved gives every variable and every derivative cell, written or not, exactly as a full
// evaluation at the moved point. Every statement the member takes changes what it writes,
// so a statement the member left out would show; but two sums of currents, which the
// network's balance keeps where they are: the current at the foot of the string (25) takes
// every converter's currents once with each sign and moves only with the source's current,
// and the balance of the ground node (835) never moves.
TEST_F(PackStateFunctionTest, MemberGivesWhatAFullEvaluationGivesBitForBit) {
    constexpr double t = 2.0;
    const std::vector<double> y0 = Copy(pack.s->states, kModelStateCount);
    for (int k = 0; k < kModelStateCount; ++k) {
        SCOPED_TRACE("state " + std::to_string(k));
        std::copy(y0.begin(), y0.end(), pack.s->states);
        int flag = 1;
        ASSERT_EQ(pack.Evaluate(&flag, t), 0);
        const std::vector<double> v0 = Copy(pack.v(), kModelVariableCount);
        const std::vector<double> d0 = Copy(pack.s->derivatives, kModelStateCount);

        std::vector<double> y = y0;
        y[k] += 0.375;
        std::vector<double> yp = d0;
        FakeClearLog();
        ASSERT_EQ(pack.Guard([&] {
                      ModelStateFunctionTable[k](pack.s, t, y.data(), yp.data(), pack.v(), yp.data(), nullptr, k);
                  }),
                  0);
        ExpectNoViolations();
        const std::vector<double> partial = Copy(pack.v(), kModelVariableCount);

        std::copy(y.begin(), y.end(), pack.s->states);
        FakeClearLog();
        flag = 1;
        ASSERT_EQ(pack.Evaluate(&flag, t), 0);
        ExpectNoViolations();
        int differences = 0;
        for (int v = 0; v < kModelVariableCount; ++v) {
            if (!SameBits(partial[v], pack.v()[v]) && ++differences <= 5) {
                ADD_FAILURE() << "variable " << v << ": " << partial[v] << " against " << pack.v()[v];
            }
        }
        for (int d = 0; d < kModelStateCount; ++d) {
            EXPECT_TRUE(SameBits(yp[d], pack.s->derivatives[d])) << "derivative " << d;
        }
        EXPECT_EQ(differences, 0);

        const std::vector<FakeCall>& moved = FakeLog();
        ASSERT_EQ(moved.size(), static_cast<std::size_t>(kModelCallCount));
        for (int n : MemberStatements(k)) {
            const ModelStatement& s = ModelStatements[n];
            std::vector<int> variables, cells;
            if (s.target >= 0) variables.push_back(s.target);
            if (s.kind == kStatementCall) {
                for (const FakeArgument& a : moved[CallPosition(n)].args) {
                    if (a.role == FakeRole::kWritten)
                        for (int i = 0; i < a.length; ++i) variables.push_back(static_cast<int>(a.offset) + i);
                    if (a.role == FakeRole::kDerivative) cells.push_back(static_cast<int>(a.offset));
                }
            }
            for (int v : variables) {
                if (v == 835 || (v == 25 && k != 14)) continue;
                EXPECT_FALSE(SameBits(v0[v], pack.v()[v])) << "statement " << n << " variable " << v;
            }
            for (int d : cells) EXPECT_FALSE(SameBits(d0[d], pack.s->derivatives[d])) << "statement " << n << " d" << d;
        }
    }
}

}  // namespace
