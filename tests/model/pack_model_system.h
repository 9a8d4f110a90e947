// Test support for the generated battery-pack model, shared by the tests that link it with the
// test doubles of the submodels and those that link the real libraries: the pack's system made
// as instantiation makes it, the initialisation of a host solver with every computed variable
// poisoned, and every model call run under the system's guard.
#pragma once
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/api/model_symbols.h"
#include "model/generated/model_statements.h"
#include "model/generated/pack_model.h"
#include "runtime/construction/system_construction.h"
#include "runtime/params/model_data.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"

// One system of the pack model from its creation to its end. Arrays are zero as created;
// parameters and stores stay zero unless a test sets them.
class PackModelSystem {
public:
    // poison: the value Poison() puts into every variable that the model computes.
    explicit PackModelSystem(double poison) : poison_(poison) {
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
    }
    ~PackModelSystem() { Release(); }
    PackModelSystem(const PackModelSystem&) = delete;
    PackModelSystem& operator=(const PackModelSystem&) = delete;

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

    // Whether variable v is a state, constant, input or fixed variable: one the model reads
    // but never computes.
    static std::vector<bool> GivenVariables() {
        std::vector<bool> given(kModelVariableCount, false);
        for (int k = 0; k < kModelStateCount; ++k) given[StateVariableList[k]] = true;
        for (int k = 0; k < kModelConstantCount; ++k) given[ConstantVariableList[k]] = true;
        for (int k = 0; k < kModelInputCount; ++k) given[InputVariableList[k]] = true;
        for (int k = 0; k < ModelDescription.field[kDescFixedValues]; ++k) given[FixedVariableList[k]] = true;
        return given;
    }

    void Poison() {
        const std::vector<bool> given = GivenVariables();
        for (int v = 0; v < kModelVariableCount; ++v)
            if (!given[v]) s->variables[v] = poison_;
        for (int k = 0; k < kModelStateCount; ++k) s->derivatives[k] = poison_;
    }

    double* v() const { return s->variables; }
    ModelDataBlock* block() const { return block_; }

    GlobalSystem* s = nullptr;
    bool terminated = false;

protected:
    // Terminates a system not yet terminated and releases it with its end-of-run work; once.
    void Release() {
        if (s == nullptr) {
            if (block_ != nullptr) DestroyModelDataBlock(&block_);
            return;
        }
        if (!terminated) Terminate();
        SetGlobalSystem(s);
        ReleaseAtEndRegistry();
        SetGlobalSystem(nullptr);
        DestroyGlobalSystem(&s);
        block_ = nullptr;
    }

private:
    double poison_;
    ModelDataBlock* block_ = nullptr;
};
