// Test support for the generated battery-pack model over the real submodel and fluid libraries:
// the pack's system of the shared fixture, installed and set up as instantiation and set-up
// do (file names, run options, the hidden global parameters and every value string of the
// pack), and what the tests compare.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/api/model_symbols.h"
#include "model/generated/pack_model.h"
#include "model/pack_model_system.h"
#include "model/pack_parameter_values.h"
#include "runtime/params/global_params.h"
#include "runtime/params/model_data.h"
#include "runtime/run/file_names.h"
#include "runtime/run/sim_options.h"
#include "support/capture.h"

// A quiet NaN with a payload of its own, so that a variable left poisoned is told from a NaN
// that a calculation produced.
inline double RealPoison() {
    const std::uint64_t bits = 0x7ff8dead0000beefULL;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class RealPack : public PackModelSystem {
public:
    RealPack() : PackModelSystem(RealPoison()) {
        if (s == nullptr) return;
        SetInputDir(s, nullptr);
        SetOutputDir(s, nullptr);
        SetCircuitName(s, ModelCircuitName, nullptr);
        BuildFileNames(s);
        SimOptions options{};
        EXPECT_EQ(SetSimOptionsFromStrings(&options, RunParameterStrings, 2), 1);
        *s->runOptions = options;
        s->runOptions->resultsOff = 1;
    }

    // The embedded data files and the pack's values, as the model interface reads them: hidden
    // globals declared and evaluated, then every value string into the block.
    void SetUpParameters() {
        ModelRegisterData();
        ReadPackParameterValues(s, block());
    }
};

class RealPackTest : public testing::Test {
protected:
    void SetUp() override { CaptureOutput(); }
};

// The name a variable's title gives it in the model's data path ("mtot" of
// "... Data_Path=mtot@th_solid_data_1").
inline std::string DataPathName(int variable) {
    const std::string title = VariableTitleTable[variable];
    const std::size_t at = title.rfind("Data_Path=");
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + 10;
    return title.substr(start, title.find('@', start) - start);
}

// What the runtime says on standard error less the lines about $VEX paths, which with VEX unset
// name each embedded file the libraries look for.
inline std::string ErrorsBesidesVexPaths(const std::string& err) {
    const std::string vex = "Cannot interpret path of file $VEX/";
    std::string out;
    std::size_t at = 0;
    while (at < err.size()) {
        std::size_t end = err.find('\n', at);
        end = end == std::string::npos ? err.size() : end + 1;
        if (err.compare(at, vex.size(), vex) != 0) out += err.substr(at, end - at);
        at = end;
    }
    return out;
}
