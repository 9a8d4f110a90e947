// Test support: the stand-in model behind the model interface, instantiated with its files
// in a fresh temporary directory, and ended and freed after the test whatever its status.
#pragma once
#include <gtest/gtest.h>

#include "model/api/life_cycle.h"
#include "model/api/model_status.h"
#include "model/api/model_symbols.h"
#include "model/api/stepping.h"
#include "runtime/params/global_params.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/scratch_dir.h"
#include "support/standin/standin_model.h"

class StandinTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        CaptureOutput();
        ASSERT_EQ(VEXInstantiate(&s), 0);
        SetInputDir(s, dir.path().c_str());
        SetOutputDir(s, dir.path().c_str());
    }
    void TearDown() override {
        if (s == nullptr) return;
        const uint32_t status = VEXGetStatus(s);
        if ((status & (kStatusInstantiated | kStatusTerminated | kStatusError)) == 0) VEXTerminate(s);
        EXPECT_EQ(VEXFree(&s), 0);
        EXPECT_EQ(s, nullptr);
    }
    // Set up with the parameters, as a host solver's block does (a dynamic run), with
    // real global parameters set by name first.
    void SetUpForHost(std::initializer_list<std::pair<const char*, double>> globals = {}) {
        ASSERT_EQ(VEXSetUp(s, 1), 0);
        SetGlobalSystem(s);
        SetRunType(kRunDynamic);
        for (const auto& [name, value] : globals) ASSERT_EQ(SetRealGPValue(name, value, 1), 0);
    }
    void StartForHost(std::initializer_list<std::pair<const char*, double>> globals = {}) {
        SetUpForHost(globals);
        ASSERT_EQ(VEXInitializeForHostSolver(s, 0), 0);
    }
    GlobalSystem* s = nullptr;
    ScratchDir dir;
};

// Replaces one of the model's value strings for the life of the object.
class ValueStringSwap {
public:
    ValueStringSwap(int entry, const char* text) : entry_(entry), saved_(ParameterValueStrings[entry]) {
        ParameterValueStrings[entry] = text;
    }
    ~ValueStringSwap() { ParameterValueStrings[entry_] = saved_; }
    ValueStringSwap(const ValueStringSwap&) = delete;
    ValueStringSwap& operator=(const ValueStringSwap&) = delete;

private:
    int entry_;
    const char* saved_;
};
