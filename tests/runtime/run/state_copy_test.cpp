/*
 * Checks how values held in the system's variables are copied back into the integrator's state
 * vector and into the constant slots, and when that copy raises the sticky states-changed mark.
 * The fixture wires a model data block so that states 0, 1, 2 read variables 4, 1, 7 and constants
 * 0, 1 read variables 0, 9. Each case fills the states and variables, clears the mark, copies, and
 * then compares the states and the mark. AnyValueChanged is tested separately, without a system.
 */
#include "runtime/run/state_copy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "runtime/params/model_data.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

// NaN never compares equal to anything, so these cases show that a NaN is always treated as a
// change.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The neighbours of 2.0: a change in the last bit that the copy-back must not count.
const double kTwoPlusUlp = std::nextafter(2.0, 3.0);

// A system whose variables 4, 1, 7 carry the three states and 0, 9 the two constants.
class StateCopy : public CurrentSystemTest {
protected:
    void SetUp() override {
        // The description counts set below say how many entries of stateVariables and
        // constantVariables are used, and they match the lengths of those arrays.
        MakeCurrent(3, 10, 3, 2);
        description.field[kDescExplicitStates] = 3;
        description.field[kDescConstants] = 2;
        block.description = &description;
        block.stateVariables = stateVariables;
        block.constantVariables = constantVariables;
        // The block reads the system's own variable array, so what SetStateVariables writes is
        // exactly what the copy sees.
        block.variables = s->variables;
        s->modelData = &block;
    }
    void TearDown() override {
        // modelData points at members of this fixture, so it is cleared before they go away.
        s->modelData = nullptr;
        CurrentSystemTest::TearDown();
    }
    void SetStates(double a, double b, double c) {
        y[0] = a;
        y[1] = b;
        y[2] = c;
    }
    // Writes in the order of stateVariables, so argument i lands in variable stateVariables[i],
    // the source of y[i].
    void SetStateVariables(double a, double b, double c) {
        s->variables[4] = a;
        s->variables[1] = b;
        s->variables[7] = c;
    }

    ModelDescription description{};
    ModelDataBlock block{};
    const int32_t stateVariables[3] = {4, 1, 7};
    const int32_t constantVariables[2] = {0, 9};
    double y[3] = {};
};

// A variable that differs from its state only in the last bit is neither copied nor counted, while
// 2 to 2.001 is both. A forced copy always takes the variable and always sets the mark.
TEST_F(StateCopy, TakesBackExactlyTheChangedStates) {
    struct Case {
        double states[3];
        double variables[3];
        bool forced;
        double expected[3];
        int changed;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, false, {1, 2, 3}, 0},
        {{1, 2, 3}, {1, kTwoPlusUlp, 3}, false, {1, 2, 3}, 0},  // last-bit change ignored
        {{1, 2, 3}, {1, 2, 30}, false, {1, 2, 30}, 1},
        {{1, 2, 3}, {1, 2.001, 3}, false, {1, 2.001, 3}, 1},
        {{1, 2, 0}, {1, 2, 1e-300}, false, {1, 2, 1e-300}, 1},  // from zero every change counts
        {{1, 2, 3}, {1, kTwoPlusUlp, 3}, true, {1, kTwoPlusUlp, 3}, 1},
        {{1, 2, 3}, {1, 2, 3}, true, {1, 2, 3}, 1},  // forced: the mark is set even when equal
    };
    for (const Case& c : cases) {
        SetStates(c.states[0], c.states[1], c.states[2]);
        SetStateVariables(c.variables[0], c.variables[1], c.variables[2]);
        s->forcedStateCopy = c.forced ? 1 : 0;
        // The mark stays set once raised, so each case must clear it first or an earlier case
        // would leak into it.
        ClearStatesChanged(s);
        // A whole-vector copy returns 0 in every case, forced or not; only the single-value copy
        // reports forcing in its result.
        EXPECT_EQ(CopyVariablesToStates(s, y, kCopyStates), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(y[i], c.expected[i]) << "state " << i;
        EXPECT_EQ(StatesChanged(s), c.changed);
    }
}

TEST_F(StateCopy, NaNIsAlwaysTakenBack) {
    SetStates(1, 2, 3);
    SetStateVariables(1, kNaN, 3);
    CopyVariablesToStates(s, y, kCopyStates);
    EXPECT_TRUE(std::isnan(y[1]));
    EXPECT_EQ(StatesChanged(s), 1);
    // A NaN state meets a NaN variable: still counted as a change.
    ClearStatesChanged(s);
    CopyVariablesToStates(s, y, kCopyStates);
    EXPECT_EQ(StatesChanged(s), 1);
}

TEST_F(StateCopy, SelectsStatesAndConstantsByBit) {
    SetStates(1, 2, 3);
    SetStateVariables(10, 20, 30);
    s->variables[0] = 5;
    s->variables[9] = 6;
    // Mode 0 selects nothing: the states, the constants and the mark are all left alone.
    CopyVariablesToStates(s, y, 0);
    EXPECT_EQ(y[0], 1);
    EXPECT_EQ(s->constantValues[0], 0);
    EXPECT_EQ(StatesChanged(s), 0);

    CopyVariablesToStates(s, y, kCopyConstants);
    EXPECT_EQ(y[0], 1);
    EXPECT_EQ(s->constantValues[0], 5);
    EXPECT_EQ(s->constantValues[1], 6);
    // Filling the constant slots from 0 to 5 and 6 also raises the states-changed mark, even
    // though no state moved.
    EXPECT_EQ(StatesChanged(s), 1);

    CopyVariablesToStates(s, y, kCopyStates | kCopyConstants);
    EXPECT_EQ(y[0], 10);
    EXPECT_EQ(y[2], 30);

    // The mark stays until it is cleared, whatever later copies find.
    CopyVariablesToStates(s, y, kCopyStates | kCopyConstants);
    EXPECT_EQ(StatesChanged(s), 1);
    ClearStatesChanged(s);
    EXPECT_EQ(StatesChanged(s), 0);
}

// The result is 1 only when the copy was forced. The value is taken unless it lies within the last
// bit of the state, and a NaN is always taken and counted.
TEST_F(StateCopy, SingleValueCopy) {
    struct Case {
        double state, value;
        bool forced;
        int result;
        double after;
        int changed;
    };
    const Case cases[] = {
        {2.0, 2.0, false, 0, 2.0, 0},
        {2.0, kTwoPlusUlp, false, 0, 2.0, 0},
        {2.0, 3.0, false, 0, 3.0, 1},
        {2.0, 2.0, true, 1, 2.0, 1},
        {2.0, 3.0, true, 1, 3.0, 1},
        {2.0, kNaN, false, 0, kNaN, 1},
    };
    for (const Case& c : cases) {
        ClearStatesChanged(s);
        if (c.forced)
            SetForcedStateCopy(s);
        else
            ClearForcedStateCopy(s);
        double state = c.state;
        EXPECT_EQ(CopyVariableToState(s, &state, c.value), c.result);
        if (std::isnan(c.after))
            EXPECT_TRUE(std::isnan(state));
        else
            EXPECT_EQ(state, c.after);
        EXPECT_EQ(StatesChanged(s), c.changed);
    }
}

// Mode 2 writes 0 or 1, and mode 3 reports a NaN. Modes 0 and 1 leave the flag untouched here.
// Unlike the state copy, a last-bit difference counts, and an empty range gives 0.
TEST(StateCopyPure, AnyValueChanged) {
    struct Case {
        std::vector<double> a, b;
        int mode;
        int expected;  // -1: left as it was
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, 2, 0},
        {{1, 2, 3}, {1, 2, 3.5}, 2, 1},
        {{1, 2, 3}, {1, 2, 3.5}, 1, -1},
        {{1, 2, 3}, {1, 2, 3.5}, 0, -1},
        {{1, kNaN}, {1, 2}, 3, 1},
        {{1, 2}, {1, kNaN}, 2, 1},
        {{5, 2}, {1, 2}, 2, 1},  // a difference before the last element is not forgotten
        {{kTwoPlusUlp}, {2.0}, 2, 1},
        {{}, {}, 2, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows whether the call wrote the flag at all.
        int changed = -1;
        AnyValueChanged(const_cast<double*>(c.a.data()), const_cast<double*>(c.b.data()),
                        static_cast<int>(c.a.size()), c.mode, &changed);
        EXPECT_EQ(changed, c.expected);
    }
}

}  // namespace
