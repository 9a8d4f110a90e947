// The pack model's full evaluation over the submodel doubles: what each statement reads and
// writes, the call log and every call's arguments, and the equations' arithmetic.
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "model/evaluation/pack_fixture.h"

namespace {

// The main calculation function of each type with one, and its instance count.
const std::map<std::string, std::pair<std::string, int>> kMainFunctions = {
    {"THSD00", {"thsd00_calc", 3}},      {"RSTAT", {"rstat_calc", 1}},
    {"EBZC01", {"ebzc01_calc", 2}},      {"SIGTRANS0", {"sigtrans0_calc", 18}},
    {"SIGRAND0", {"sigrand0_calc", 27}}, {"UD00", {"ud00_calc", 4}},
    {"CONS00", {"cons00_calc", 9}},      {"SIGRECEI0", {"sigrecei0_calc", 18}},
    {"SW00", {"sw00_calc", 17}},         {"RIN00", {"rin00_calc", 1}},
    {"SIGFXA01", {"sigfxa01_calc", 1}},  {"GENSUM1", {"gensum1_calc", 1}},
    {"EBVT01", {"ebvt01_calc", 8}},      {"ZOH00", {"zoh00_calc", 9}},
    {"ESCSDCDCI06", {"escsdcdci06_calc", 8}}, {"QUAN0", {"quan0_calc", 9}},
    {"EBPOT1", {"ebpot1_calc", 1}},      {"EBAS03", {"ebas03_calc", 1}},
    {"EBPS03", {"ebps03_calc", 1}},      {"EBCT10", {"ebct10_calc", 1}},
    {"FXY0", {"fxy0_calc", 1}},          {"ESSBATCA01", {"essbatca01_calc", 8}},
    {"THGCV2", {"thgcv2_calc", 4}},      {"THGCV0", {"thgcv0_calc", 1}},
    {"THC000", {"thc000_calc", 13}},     {"THCD00", {"thcd00_calc", 11}},
};

// Returns true when v appears in the state, constant, input or fixed-variable list, each searched
// linearly; the fixed list's length comes from the model description, not a constant. The first
// test skips such variables when it requires exactly one writer.
bool IsRoleVariable(int v) {
    // std::find returns the end pointer when v is absent, so a list of length zero always yields
    // false.
    auto in = [v](const int32_t* list, int n) { return std::find(list, list + n, v) != list + n; };
    return in(StateVariableList, kModelStateCount) || in(ConstantVariableList, kModelConstantCount) ||
           in(InputVariableList, kModelInputCount) ||
           in(FixedVariableList, ModelDescription.field[kDescFixedValues]);
}

// After initialisation and one evaluation with flag 1, the flag must still be 1, no variable or
// derivative may be NaN, every non-role variable must have exactly one writer, and each derivative
// exactly one writing instance.
TEST_F(PackModelTest, FirstEvaluationReadsOnlyWrittenValuesAndWritesEachVariableOnce) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    // The log is cleared so that only this evaluation's calls are counted, not the
    // initialisation's.
    FakeClearLog();
    int flag = 1;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    EXPECT_EQ(flag, 1);
    ExpectNoViolations();

    for (int v = 0; v < kModelVariableCount; ++v) EXPECT_FALSE(std::isnan(pack.v()[v])) << "variable " << v;
    for (int d = 0; d < kModelStateCount; ++d) EXPECT_FALSE(std::isnan(pack.s->derivatives[d])) << "d" << d;

    // Writers: the doubles' written arguments (a sample time read back later counts in the
    // first evaluation), the values of per-variable functions and the equations.
    std::vector<int> writers(kModelVariableCount, 0);
    // Each derivative collects "TYPE instance" labels, so two writers show up as a list of length
    // two rather than being merged.
    std::vector<std::vector<std::string>> derivativeWriters(kModelStateCount);
    for (const FakeCall* c : LoggedCalls(FakeStage::kCalc)) {
        for (const FakeArgument& a : c->args) {
            // A read-back argument counts as a write only on a call whose firstCall is 1; on later
            // calls it is a read and must not add a second writer.
            const bool written = a.role == FakeRole::kWritten || (a.role == FakeRole::kReadBack && c->firstCall == 1);
            if (written) {
                ASSERT_EQ(a.array, FakeArray::kVariables) << c->function << " " << c->instance;
                // A written argument covers length consecutive variables from its offset; offset
                // 10 with length 3 counts variables 10, 11 and 12 once each.
                for (int i = 0; i < a.length; ++i) ++writers[a.offset + i];
            }
            // Derivative arguments must land in the derivatives array, and the owning instance is
            // recorded by offset.
            if (a.role == FakeRole::kDerivative) {
                ASSERT_EQ(a.array, FakeArray::kDerivatives) << c->function << " " << c->instance;
                derivativeWriters[a.offset].push_back(TypeOf(c->function) + " " + std::to_string(c->instance));
            }
        }
    }
    // Statements with a negative target name no variable and add no writer.
    for (const ModelStatement& st : ModelStatements)
        if (st.target >= 0) ++writers[st.target];
    for (int v = 0; v < kModelVariableCount; ++v) {
        if (!IsRoleVariable(v)) {
            EXPECT_EQ(writers[v], 1) << "variable " << v << ": " << VariableTitleTable[v];
        }
    }

    // Expected owner of each derivative: indices 0 to 11 belong to THC000 1 to 12, then RIN00,
    // THC000 13, EBPS03 and two for EBPOT1.
    std::vector<std::string> expected(kModelStateCount);
    for (int d = 0; d <= 11; ++d) expected[d] = "THC000 " + std::to_string(d + 1);
    expected[12] = "RIN00 1";
    expected[13] = "THC000 13";
    expected[14] = "EBPS03 1";
    expected[15] = expected[16] = "EBPOT1 1";
    // From index 17 on, the derivatives come in threes per ESSBATCA01 instance; d = 20 gives 1 + 3
    // / 3 = 2, so instance 2.
    for (int d = 17; d < kModelStateCount; ++d) expected[d] = "ESSBATCA01 " + std::to_string(1 + (d - 17) / 3);
    // Comparing with a one-element vector checks both that there is a single writer and which one
    // it is.
    for (int d = 0; d < kModelStateCount; ++d)
        EXPECT_EQ(derivativeWriters[d], std::vector<std::string>{expected[d]}) << "d" << d;
}

// After one evaluation, each logged calculation must match its statement-table entry and keep the
// slices and static cells of its initialisation. Arguments must avoid the constants and states
// arrays, and each instance's main function must run exactly once.
TEST_F(PackModelTest, CallLogHoldsEachCalculationOnceWithItsArguments) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    // Both maps are keyed by (type, instance), so each calculation call can find the slices and
    // static cells of its own initialisation.
    std::map<std::pair<std::string, int>, Slices> initSlices;
    std::map<std::pair<std::string, int>, std::vector<long>> initCells;
    for (const FakeCall* c : LoggedCalls(FakeStage::kInit)) {
        initSlices[{TypeOf(c->function), c->instance}] = SlicesOf(*c);
        initCells[{TypeOf(c->function), c->instance}] = StaticCellsOf(*c);
    }
    FakeClearLog();
    int flag = 1;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    const std::vector<const FakeCall*> calls = LoggedCalls(FakeStage::kCalc);
    // 227 calculation calls; the statement-kind count in the equations test expects the same
    // number of call statements.
    ASSERT_EQ(calls.size(), 227u);

    std::map<std::pair<std::string, int>, int> mainCalls;
    std::set<std::pair<std::string, int>> mainDone;
    const void* flagAddress = nullptr;
    const void* timeAddress = nullptr;
    for (std::size_t k = 0; k < calls.size(); ++k) {
        const FakeCall& c = *calls[k];
        const std::string type = TypeOf(c.function);
        const auto key = std::make_pair(type, c.instance);
        SCOPED_TRACE(c.function + " " + std::to_string(c.instance) + " (k " + std::to_string(k + 1) + ")");
        // The statement table names the same call.
        const ModelStatement& st = ModelStatements[ModelCallStatement[k + 1]];
        EXPECT_EQ(st.kind, kStatementCall);
        EXPECT_EQ(std::string(st.submodel), type);
        EXPECT_EQ(st.instance, c.instance);
        // Every logged type must have an entry in kMainFunctions, so a type with no main function
        // fails here.
        ASSERT_EQ(kMainFunctions.count(type), 1u);
        // Calls that are not the type's main function must come before that instance's main call,
        // which mainDone enforces.
        if (c.function == kMainFunctions.at(type).first) {
            ++mainCalls[key];
            mainDone.insert(key);
        } else {
            // Per-variable functions come before the main function of their instance.
            EXPECT_EQ(mainDone.count(key), 0u);
        }
        // The same slices and static cells as the instance's initialisation.
        EXPECT_EQ(SlicesOf(c), initSlices[key]);
        EXPECT_EQ(StaticCellsOf(c), initCells[key]);
        // Linked variables, held outputs and states go as their variables, derivatives as
        // derivative cells, never as cells of the constants or the state vector.
        for (const FakeArgument& a : c.args) {
            EXPECT_NE(a.array, FakeArray::kConstants);
            EXPECT_NE(a.array, FakeArray::kStates);
        }
        // Every call's first argument shares the address of the first logged call's first
        // argument.
        EXPECT_EQ(c.args[0].address, calls[0]->args[0].address) << "one instance cell";
        // One working flag and one evaluation time, the evaluation's own.
        for (const FakeArgument& a : c.args) {
            if (a.role != FakeRole::kFlag && a.role != FakeRole::kTime) continue;
            EXPECT_EQ(a.array, FakeArray::kOther);
            // first binds by reference to the stored flag or time address; the first occurrence of
            // each role stores its address, and every later one must match it.
            const void*& first = a.role == FakeRole::kFlag ? flagAddress : timeAddress;
            if (first == nullptr) first = a.address;
            EXPECT_EQ(a.address, first);
        }
    }
    // mainCalls[...] inserts 0 for an instance that never ran, so a missing call fails as a count
    // of 0 instead of throwing.
    for (const auto& [type, main] : kMainFunctions)
        for (int n = 1; n <= main.second; ++n) EXPECT_EQ((mainCalls[{type, n}]), 1) << type << " " << n;

    // A cell's call: 128 arguments, null exactly where the model connects nothing.
    std::set<int> nulls = {12, 13, 16, 17, 63, 95, 96};
    for (int p = 42; p <= 61; ++p) nulls.insert(p);
    for (int p : {69, 70, 71, 72, 89, 90, 91, 92}) nulls.insert(p);
    for (int p = 115; p <= 122; ++p) nulls.insert(p);
    int cells = 0;
    for (const FakeCall* c : calls) {
        if (c->function != "essbatca01_calc") continue;
        ++cells;
        ASSERT_EQ(c->args.size(), 128u);
        // p runs from 1, so its argument is args[p - 1]; an argument must be null exactly when p
        // is in the set.
        for (int p = 1; p <= 128; ++p)
            EXPECT_EQ(c->args[p - 1].address == nullptr, nulls.count(p) == 1) << "cell " << c->instance << " argument " << p;
    }
    EXPECT_EQ(cells, 8);

    // The signed sum's two inputs, gathered just before its call.
    EXPECT_TRUE(SameBits(pack.block()->gatherBuffer[0], pack.v()[562]));
    // After the evaluation the gather buffer holds v[562] and v[581] bit for bit, and
    // gensum1_calc's fifth argument carries the same bits as v[562].
    EXPECT_TRUE(SameBits(pack.block()->gatherBuffer[1], pack.v()[581]));
    for (const FakeCall* c : calls) {
        if (c->function == "gensum1_calc") {
            EXPECT_TRUE(SameBits(c->args[4].value, pack.v()[562]));
        }
    }
}

// The slices of the initialisations (and so of the calculations) where the model's layout
// fixes them.
TEST_F(PackModelTest, SlicesFollowTheStoreAndParameterLayout) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    std::map<std::pair<std::string, int>, Slices> at;
    for (const FakeCall* c : LoggedCalls(FakeStage::kInit)) at[{TypeOf(c->function), c->instance}] = SlicesOf(*c);
    // at() throws on an instance that was never initialised, which fails the test rather than
    // yielding an empty slice.
    auto s = [&](const char* type, int n) { return at.at({type, n}); };

    for (int n = 1; n <= 3; ++n) {
        const Slices x = s("THSD00", n);
        EXPECT_EQ(x.rs, n - 1);
        // Each per-instance table is indexed by n - 1; n = 2 expects real parameters at 11,
        // integer parameters at 41, text parameters at 5 and integer store at 1.
        EXPECT_EQ(x.rp, (std::array<long, 3>{0, 11, 201}[n - 1]));
        EXPECT_EQ(x.ip, (std::array<long, 3>{34, 41, 146}[n - 1]));
        EXPECT_EQ(x.tp, (std::array<long, 3>{0, 5, 10}[n - 1]));
        EXPECT_EQ(x.is, (std::array<long, 3>{0, 1, 14}[n - 1]));
    }
    for (int n = 1; n <= 4; ++n) {
        // THGCV2 instances step 4 through the real store from 3 and 5 through the integer store
        // from 15; n = 4 gives 15 and 30.
        EXPECT_EQ(s("THGCV2", n).rs, 3 + 4 * (n - 1));
        EXPECT_EQ(s("THGCV2", n).is, 15 + 5 * (n - 1));
    }
    EXPECT_EQ(s("RSTAT", 1).rs, 19);
    EXPECT_EQ(s("SIGRAND0", 1).rs, 46);
    EXPECT_EQ(s("SIGRAND0", 2).rs, 48);
    EXPECT_EQ(s("EBCT10", 1).rs, 50);
    EXPECT_EQ(s("SIGRAND0", 3).rs, 51);
    EXPECT_EQ(s("THGCV0", 1).rs, 53);
    EXPECT_EQ(s("RIN00", 1).rs, 80);
    const long udReal[] = {58, 69, 82, 93}, udInt[] = {46, 49, 55, 58};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(s("UD00", n).rs, udReal[n - 1]);
        EXPECT_EQ(s("UD00", n).is, udInt[n - 1]);
    }
    // SIGRAND0 4 to 27 each take two real-store cells from 104; k = 27 gives 104 + 46 = 150.
    for (int k = 4; k <= 27; ++k) EXPECT_EQ(s("SIGRAND0", k).rs, 104 + 2 * (k - 4)) << k;

    for (int n = 1; n <= 12; ++n) EXPECT_EQ(s("THC000", n).is, n + 1);
    EXPECT_EQ(s("THC000", 13).is, 79);
    EXPECT_EQ(s("SIGRAND0", 1).is, 35);
    EXPECT_EQ(s("SIGRAND0", 2).is, 36);
    EXPECT_EQ(s("QUAN0", 1).is, 37);
    EXPECT_EQ(s("SIGRAND0", 3).is, 38);
    EXPECT_EQ(s("FXY0", 1).is, 39);
    EXPECT_EQ(s("THGCV0", 1).is, 40);
    EXPECT_EQ(s("SIGFXA01", 1).is, 44);
    EXPECT_EQ(s("RIN00", 1).is, 52);
    EXPECT_EQ(s("SW00", 1).is, 54);
    for (int n = 2; n <= 17; ++n) EXPECT_EQ(s("SW00", n).is, 59 + n);
    EXPECT_EQ(s("GENSUM1", 1).is, 77);
    // From k = 2 to 9 the integer store repeats a block of four: SIGRAND0 3k-2, SIGRAND0 3k-1,
    // QUAN0 k, SIGRAND0 3k. k = 2 puts SIGRAND0 4, 5, QUAN0 2 and SIGRAND0 6 at 80 to 83, and k =
    // 9 ends at 111, just before EBPS03 at 112.
    for (int k = 2; k <= 9; ++k) {
        const long b = 80 + 4 * (k - 2);
        EXPECT_EQ(s("SIGRAND0", 3 * k - 2).is, b);
        EXPECT_EQ(s("SIGRAND0", 3 * k - 1).is, b + 1);
        EXPECT_EQ(s("QUAN0", k).is, b + 2);
        EXPECT_EQ(s("SIGRAND0", 3 * k).is, b + 3);
    }
    EXPECT_EQ(s("EBPS03", 1).is, 112);
    for (int j = 1; j <= 8; ++j) {
        // The two -1 entries mark arrays the type gets no slice of. Converter 2 expects 674, 280,
        // 39 and 119, and cell 2 in the next check expects 754, 342, 84 and 205.
        EXPECT_EQ(s("ESCSDCDCI06", j), (Slices{672 + 2 * (j - 1), 275 + 5 * (j - 1), 38 + (j - 1), -1,
                                               114 + 5 * (j - 1), -1}));
        EXPECT_EQ(s("ESSBATCA01", j), (Slices{688 + 66 * (j - 1), 315 + 27 * (j - 1), 46 + 38 * (j - 1), -1,
                                              154 + 51 * (j - 1), -1}));
    }
    for (int k = 1; k <= 11; ++k) {
        // THC000 and THCD00 alternate in the pointer store, two cells each. In the real parameters
        // a 3-cell THC000 slice is followed by a 13-cell THCD00 slice, so each pair strides 16; k
        // = 1 covers 22 to 37 and THC000 2 starts at 38.
        EXPECT_EQ(s("THC000", k).ps, 4 * (k - 1));
        EXPECT_EQ(s("THCD00", k).ps, 4 * (k - 1) + 2);
        EXPECT_EQ(s("THC000", k).rp, 22 + 16 * (k - 1));
        EXPECT_EQ(s("THCD00", k).rp, 25 + 16 * (k - 1));
    }
    // THC000 12 and 13 follow the eleven pairs, which end at 44.
    EXPECT_EQ(s("THC000", 12).ps, 44);
    EXPECT_EQ(s("THC000", 13).ps, 46);
    EXPECT_EQ(s("SIGTRANS0", 1).ip, 0);
    // SIGTRANS0 1 at 0 and SIGRECEI0 1 to 8 at 2 to 16 put SIGTRANS0 2 at 14 + 4 = 18, continuing
    // the run.
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(s("SIGRECEI0", n).ip, 2 * n);
    for (int n = 2; n <= 9; ++n) EXPECT_EQ(s("SIGTRANS0", n).ip, 14 + 2 * n);
}

// Distinct voltages on the cells: each converter's output side spans one cell, converters 5
// and 6 the cells 6 and 5, through the node equations of the series string.
TEST_F(PackModelTest, ConvertersSpanTheirCells) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    // Cell j's state sits at 18 + 3(j - 1) and gets 3.0 + 0.5j, from 3.5 for cell 1 to 7.0 for
    // cell 8.
    for (int j = 1; j <= 8; ++j) pack.s->states[18 + 3 * (j - 1)] = 3.0 + 0.5 * j;
    FakeClearLog();
    int flag = 1;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    // spans maps converter instance to cell; index 0 is unused, and instances 5 and 6 map
    // crosswise to cells 6 and 5.
    const int spans[] = {0, 1, 2, 3, 4, 6, 5, 7, 8};
    int seen = 0;
    for (const FakeCall* c : LoggedCalls(FakeStage::kCalc)) {
        if (c->function != "escsdcdci06_calc_uout") continue;
        ++seen;
        // The difference between the second and third arguments must equal the spanned cell's
        // voltage exactly.
        const double a = c->args[1].value, b = c->args[2].value;
        EXPECT_EQ(a - b, 3.0 + 0.5 * spans[c->instance]) << "converter " << c->instance;
    }
    EXPECT_EQ(seen, 8);
    // The potential at the top of the string is the sum of the eight cell voltages.
    EXPECT_EQ(pack.v()[4], 8 * 3.0 + 0.5 * 36);
}

// Changing the input named SoC to 80 may change only variable 577, which must hold 80. Every other
// variable, derivative and output must keep its bits, while changing input 9 must move more than
// two variables.
TEST_F(PackModelTest, InputSoCChangesOnlyItsVariable) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    // Each input gets its own value: 0.25, 0.5, 0.75 and so on.
    for (int k = 0; k < kModelInputCount; ++k) pack.s->inputs[k] = 0.25 * (k + 1);
    int flag = 1;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    // Variables, derivatives and outputs are snapshotted after two evaluations, forming the
    // baseline for the bitwise comparisons below.
    const std::vector<double> before(pack.v(), pack.v() + kModelVariableCount);
    const std::vector<double> derivatives(pack.s->derivatives, pack.s->derivatives + kModelStateCount);
    const std::vector<double> outputs(pack.s->outputs, pack.s->outputs + kModelOutputCount);
    // Asserts that input 8 is the one named SoC, so the test fails loudly if the input order
    // changes.
    ASSERT_STREQ(ModelInputNames[8], "SoC");
    pack.s->inputs[8] = 80.0;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    for (int v = 0; v < kModelVariableCount; ++v) {
        if (v == 577) {
            EXPECT_EQ(pack.v()[v], 80.0);
        } else {
            EXPECT_TRUE(SameBits(pack.v()[v], before[v])) << "variable " << v;
        }
    }
    for (int d = 0; d < kModelStateCount; ++d) EXPECT_TRUE(SameBits(pack.s->derivatives[d], derivatives[d]));
    for (int k = 0; k < kModelOutputCount; ++k) EXPECT_TRUE(SameBits(pack.s->outputs[k], outputs[k]));
    // And another input does reach further.
    pack.s->inputs[9] += 1.0;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    int changed = 0;
    for (int v = 0; v < kModelVariableCount; ++v) changed += SameBits(pack.v()[v], before[v]) ? 0 : 1;
    // More than two changed variables means input 9 reaches beyond its own variable, unlike SoC.
    EXPECT_GT(changed, 2);
}

// Checks sign and bit preservation through copies and negation. It counts the statements of each
// kind, and runs one statement each of the three-term sum, signed sensor and sensor on values that
// expose the order of operations.
TEST_F(PackModelTest, EquationsKeepSignsGroupingAndBits) {
    PackSystem pack;
    ASSERT_EQ(pack.Initialize(), 0);
    // Conduction 1 finds no heat flow: its sign-reversed duplicate is -0.0.
    FakeScript({"thcd00_calc", 1, FakeAction::kOutput, 0, 2, 0.0});
    int flag = 1;
    ASSERT_EQ(pack.Evaluate(&flag), 0);
    // v[266] holds +0.0 and v[279] its negation, -0.0; SameBits tells the two apart where == would
    // not.
    EXPECT_TRUE(SameBits(pack.v()[266], 0.0));
    EXPECT_TRUE(SameBits(pack.v()[279], -0.0));
    // Every copy carries the bits of its source, and every target of one source the same bits.
    int copies = 0;
    for (const ModelStatement& st : ModelStatements) {
        if (st.kind != kStatementCopy) continue;
        ++copies;
        // The 202 copy statements must each reproduce their source's bits exactly.
        EXPECT_TRUE(SameBits(pack.v()[st.target], pack.v()[st.a])) << st.target << " = " << st.a;
    }
    EXPECT_EQ(copies, 202);
    EXPECT_TRUE(SameBits(pack.v()[566], pack.v()[573]));

    // The arithmetic of each kind, on one statement each, with values that show the order.
    std::map<int32_t, int> kinds;
    // Expected kind counts: 227 calls, 34 negations, 96 sums, 13 products and one each of the
    // three-term sum, signed sensor and sensor.
    for (const ModelStatement& st : ModelStatements) ++kinds[st.kind];
    EXPECT_EQ(kinds[kStatementCall], 227);
    EXPECT_EQ(kinds[kStatementNegate], 34);
    EXPECT_EQ(kinds[kStatementSum], 96);
    EXPECT_EQ(kinds[kStatementSum3], 1);
    EXPECT_EQ(kinds[kStatementProduct], 13);
    EXPECT_EQ(kinds[kStatementSignedSensor], 1);
    EXPECT_EQ(kinds[kStatementSensor], 1);
    double* v = pack.v();
    double* rp = pack.block()->realParameters;
    double* rs = pack.block()->realStore;
    for (const ModelStatement& st : ModelStatements) {
        switch (st.kind) {
            case kStatementSum3:
                ASSERT_EQ(st.target, 835);
                // Near 1e16 the spacing of doubles is 2, so -1e16 + 1 rounds back to -1e16. Only
                // left-to-right grouping, (1e16 - 1e16) + 1, yields exactly 1.
                v[816] = 1e16;
                v[831] = -1e16;
                v[25] = 1.0;
                RunModelEquation(st, v, rp, rs);
                EXPECT_EQ(v[835], 1.0);  // 1e16 + (-1e16 + 1) would give 0
                break;
            case kStatementSignedSensor:
                ASSERT_EQ(st.target, 539);
                // Inputs chosen so that the asserted result, -10, depends on each of the four
                // values.
                v[19] = 2.0;
                rs[50] = -1.0;
                rp[303] = 0.5;
                rp[304] = 4.0;
                RunModelEquation(st, v, rp, rs);
                EXPECT_EQ(v[539], -10.0);
                break;
            case kStatementSensor:
                ASSERT_EQ(st.target, 549);
                // Inputs chosen so that the asserted result, 10, depends on each of the three
                // values.
                v[547] = 25.0;
                rp[312] = 5.0;
                rp[313] = 0.5;
                RunModelEquation(st, v, rp, rs);
                EXPECT_EQ(v[549], 10.0);
                break;
            default: break;
        }
    }
}

}  // namespace
