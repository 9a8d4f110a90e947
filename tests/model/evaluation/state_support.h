// Test support for the pack model's per-state partial evaluations over the submodel doubles:
// a base point of a run, the committed statement list of a member, and the call behind a
// statement of the evaluation's table.
#pragma once
#include <algorithm>
#include <vector>

#include "model/evaluation/pack_fixture.h"
#include "model/generated/model_state_functions.h"
#include "runtime/run/run_statistics.h"

// The committed statements of state k, as indices into ModelStatements.
inline std::vector<int> MemberStatements(int k) {
    return std::vector<int>(ModelStateStatementList + ModelStateStatementStart[k],
                            ModelStateStatementList + ModelStateStatementStart[k + 1]);
}

// Position (0-based, as in the call log of a full evaluation) of the calculation call that
// statement n makes, -1 for an equation.
inline int CallPosition(int n) {
    const int16_t* begin = ModelCallStatement + 1;
    const int16_t* end = ModelCallStatement + kModelCallCount + 1;
    const int16_t* p = std::find(begin, end, static_cast<int16_t>(n));
    return p == end ? -1 : static_cast<int>(p - begin);
}

inline std::vector<double> Copy(const double* p, int n) { return std::vector<double>(p, p + n); }

// Distinct states, constants and inputs, a sign, an offset and a gain for the two sensors
// that the equations scale (with the zero parameters of the doubles their signals would not
// move), then the run's first evaluation and one more with flag 1 at t: the point from which
// a Jacobian's columns are taken.
inline void EvaluateBasePoint(PackSystem& pack, double t) {
    for (const ModelStatement& s : ModelStatements) {
        if (s.kind == kStatementSignedSensor) pack.block()->realStore[s.b] = -1.0;
        if (s.kind == kStatementSignedSensor || s.kind == kStatementSensor) {
            pack.block()->realParameters[s.c] = 0.125;
            pack.block()->realParameters[s.d] = 1.5;
        }
    }
    for (int k = 0; k < kModelStateCount; ++k) pack.s->states[k] = 1.0 + 0.125 * k;
    for (int k = 0; k < kModelConstantCount; ++k) pack.s->constantValues[k] = 0.5 + 0.0625 * k;
    for (int k = 0; k < kModelInputCount; ++k) pack.s->inputs[k] = 0.25 * (k + 1);
    for (int pass = 0; pass < 2; ++pass) {
        int flag = 1;
        ASSERT_EQ(pack.Evaluate(&flag, t), 0);
        ASSERT_EQ(flag, 1);
    }
    ASSERT_EQ(pack.s->firstCall, 0);
}

inline void MakeBasePoint(PackSystem& pack, double t) {
    ASSERT_EQ(pack.Initialize(), 0);
    EvaluateBasePoint(pack, t);
}
