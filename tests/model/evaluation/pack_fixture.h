// Test support for the generated model's evaluation, initialisation and termination, linked
// with the test doubles of the submodels: the pack's system made as instantiation makes it,
// every model call run under the system's guard, and helpers over the doubles' call log.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/api/model_symbols.h"
#include "model/generated/model_statements.h"
#include "model/generated/pack_model.h"
#include "runtime/discontinuity.h"
#include "runtime/end_registry.h"
#include "runtime/fatal_stop.h"
#include "runtime/global_system.h"
#include "runtime/model_data.h"
#include "runtime/run_flags.h"
#include "runtime/step_settings.h"
#include "support/capture.h"
#include "support/fake_submodels/fake_submodels.h"

// One system of the pack model from its creation to its end. Arrays are zero as created;
// parameters and stores stay zero unless a test sets them (the doubles read none of them).
class PackSystem {
public:
    PackSystem() {
        FakeClearLog();
        FakeClearScript();
        FakeWatchVariable(-1);
        EXPECT_EQ(CreateModelDataBlock(&block_, &ModelDescription, ParameterDirectory, VariableIdTable,
                                       InstanceNameTable, StateVariableList, ConstantVariableList),
                  0);
        EXPECT_EQ(CreateGlobalSystem(&s, block_, kModelStateCount, ModelToolVersion()), 0);
        if (s == nullptr) return;
        SetGlobalSystem(s);
        // What instantiation installs, and what set-up leaves: a dynamic run from 0.
        SetGlobalSystemFixed(s, ModelDescription.field[kDescFixedValues], FixedVariableList);
        s->titlesCallback = ModelVariableTitles;
        s->evaluate = ModelEvaluate;
        s->evaluateForState = ModelEvaluateForState;
        s->stopCallback = ModelExit;
        s->exitCode = 0;
        SetRunType(kRunDynamic);
        SetStartTime(0.0);
        FakeSetBases(s, s->derivatives, ModelStaticCells, kModelStaticCellCount);
    }
    ~PackSystem() {
        if (s == nullptr) {
            DestroyModelDataBlock(&block_);
        } else {
            if (!terminated) Terminate();
            SetGlobalSystem(s);
            ReleaseAtEndRegistry();
            SetGlobalSystem(nullptr);
            DestroyGlobalSystem(&s);
        }
        FakeClearScript();
    }
    PackSystem(const PackSystem&) = delete;
    PackSystem& operator=(const PackSystem&) = delete;

    template <class Body>
    int Guard(Body&& body) {
        SetGlobalSystem(s);
        return VexGuard(s, std::forward<Body>(body));
    }

    // As the initialisation of a host solver: initial values in place, first call raised,
    // then the submodels. Every variable that is not a state, constant, input or fixed
    // variable holds the poison, and so do the derivatives.
    int Initialize() {
        SetGlobalSystem(s);
        ApplyInitialValues(block_, s->states, s->constantValues);
        Poison();
        s->firstCall = 1;
        s->time = -1e30;
        return Guard([&] {
            ModelPreInitialize(s, s->states);
            ModelInitializeSubmodels(s, s->states);
        });
    }

    int Evaluate(int* flag, double t = 0.0) {
        return Guard([&] { ModelEvaluate(s, t, s->states, s->derivatives, nullptr, flag); });
    }
    // An evaluation with flag value; the flag it leaves in *result.
    int Evaluate(int flag, double t, int* result) {
        *result = flag;
        return Evaluate(result, t);
    }

    int Terminate() {
        terminated = true;
        return Guard([&] { ModelTerminate(s); });
    }

    void Poison() {
        std::vector<bool> role(kModelVariableCount, false);
        for (int k = 0; k < kModelStateCount; ++k) role[StateVariableList[k]] = true;
        for (int k = 0; k < kModelConstantCount; ++k) role[ConstantVariableList[k]] = true;
        for (int k = 0; k < kModelInputCount; ++k) role[InputVariableList[k]] = true;
        for (int k = 0; k < ModelDescription.field[kDescFixedValues]; ++k) role[FixedVariableList[k]] = true;
        for (int v = 0; v < kModelVariableCount; ++v)
            if (!role[v]) s->variables[v] = FakePoison();
        for (int k = 0; k < kModelStateCount; ++k) s->derivatives[k] = FakePoison();
    }

    double* v() const { return s->variables; }
    ModelDataBlock* block() const { return block_; }

    GlobalSystem* s = nullptr;
    bool terminated = false;

private:
    ModelDataBlock* block_ = nullptr;
};

class PackModelTest : public testing::Test {
protected:
    void SetUp() override { CaptureOutput(); }
};

// Submodel type of an entry function: its name up to the first '_', in capitals.
inline std::string TypeOf(const std::string& function) {
    std::string type = function.substr(0, function.find('_'));
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return type;
}

inline std::vector<const FakeCall*> LoggedCalls(FakeStage stage) {
    std::vector<const FakeCall*> out;
    for (const FakeCall& c : FakeLog())
        if (c.stage == stage) out.push_back(&c);
    return out;
}

// Slice offsets of a call by array (-1 where it takes none).
struct Slices {
    long rp = -1, ip = -1, tp = -1, rs = -1, is = -1, ps = -1;
    bool operator==(const Slices&) const = default;
};

inline Slices SlicesOf(const FakeCall& c) {
    Slices out;
    for (const FakeArgument& a : c.args) {
        if (a.role != FakeRole::kSlice) continue;
        switch (a.array) {
            case FakeArray::kRealParameters: out.rp = a.offset; break;
            case FakeArray::kIntegerParameters: out.ip = a.offset; break;
            case FakeArray::kTextParameters: out.tp = a.offset; break;
            case FakeArray::kRealStore: out.rs = a.offset; break;
            case FakeArray::kIntegerStore: out.is = a.offset; break;
            case FakeArray::kPointerStore: out.ps = a.offset; break;
            default: ADD_FAILURE() << c.function << " " << c.instance << ": slice outside the model's arrays";
        }
    }
    return out;
}

inline std::vector<long> StaticCellsOf(const FakeCall& c) {
    std::vector<long> out;
    for (const FakeArgument& a : c.args)
        if (a.role == FakeRole::kStaticCell) {
            EXPECT_EQ(a.array, FakeArray::kStaticCells) << c.function << " " << c.instance;
            out.push_back(a.offset);
        }
    return out;
}

inline void ExpectNoViolations() {
    for (const std::string& text : FakeViolations()) ADD_FAILURE() << text;
}

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
