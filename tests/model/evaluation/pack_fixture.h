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
#include "model/pack_model_system.h"
#include "runtime/params/model_data.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/fake_submodels/fake_submodels.h"

// The pack's system over the doubles: their log and scripts emptied before, the script
// after, and the poison the doubles look for in what they read.
class PackSystem : public PackModelSystem {
public:
    PackSystem() : PackModelSystem(FakePoison()) {
        FakeClearLog();
        FakeClearScript();
        FakeWatchVariable(-1);
        if (s != nullptr) FakeSetBases(s, s->derivatives, StaticCell(0), kModelStaticCellCount);
    }
    ~PackSystem() {
        Release();
        FakeClearScript();
    }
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
