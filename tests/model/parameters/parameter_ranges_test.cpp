// Every value of the pack against the admissible range its submodel type checks at
// initialisation, as transcribed here parameter by parameter (indices from 0 within each
// kind). A range the types do not state is marked so; the transcription covers every numeric
// parameter and initial value of the model, so a parameter without a row fails. Ranges that a
// type checks only under some option are applied whatever the options, so that changing an
// option brings no inadmissible value into play. Relations between parameters and the option
// set the model's structure allows follow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "model/pack_system.h"
#include "model/parameter_table.h"
#include "runtime/params/global_params.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kAbsoluteZero = -273.15;

enum Ends { kClosed, kOpenLow, kOpenHigh, kOpen, kNotStated };

struct Range {
    const char* type;
    const char* kind;
    int first;
    int last;
    double lo;
    double hi;
    Ends ends;
};

// An option of values 1 to n.
Range Option(const char* type, int first, int last, int n) { return {type, "integer", first, last, 1, double(n), kClosed}; }
Range NotStated(const char* type, const char* kind, int first, int last) { return {type, kind, first, last, 0, 0, kNotStated}; }
Range Positive(const char* type, const char* kind, int first, int last) { return {type, kind, first, last, 0, kInf, kOpenLow}; }
Range NonNegative(const char* type, const char* kind, int first, int last) { return {type, kind, first, last, 0, kInf, kClosed}; }

const std::vector<Range>& Ranges() {
    static const std::vector<Range> ranges = {
        // Temperature sources stop the run at or below absolute zero.
        {"THTS1", "fixed", 0, 0, kAbsoluteZero, kInf, kOpenLow},
        NotStated("EBZC01", "fixed", 0, 0),
        Option("SIGTRANS0", 0, 0, 27), Option("SIGTRANS0", 1, 1, 11),
        Option("SIGRECEI0", 0, 0, 27), Option("SIGRECEI0", 1, 1, 11),
        // Solid definitions: the options, the constant properties; the validity domain and
        // the spline end conditions have no range of their own.
        NotStated("THSD00", "real", 0, 1), Positive("THSD00", "real", 2, 4), NotStated("THSD00", "real", 5, 10),
        Option("THSD00", 0, 0, 99), Option("THSD00", 1, 1, 17), Option("THSD00", 2, 2, 3), Option("THSD00", 3, 3, 2),
        Option("THSD00", 4, 4, 3), Option("THSD00", 5, 5, 3), Option("THSD00", 6, 6, 2),
        // Capacities: mass, volume, the stored energy at T0 (none), options, temperature.
        Positive("THC000", "real", 0, 1), NotStated("THC000", "real", 2, 2),
        Option("THC000", 0, 0, 99), Option("THC000", 1, 1, 2), Option("THC000", 2, 2, 2),
        {"THC000", "state", 0, 0, kAbsoluteZero, kInf, kOpenLow},
        // Conductions: A, e > 0; S, hc, Rc >= 0; lengths and diameters > 0.
        Positive("THCD00", "real", 0, 1), NonNegative("THCD00", "real", 2, 4), Positive("THCD00", "real", 5, 12),
        Option("THCD00", 0, 0, 6), Option("THCD00", 1, 3, 99),
        NotStated("THHF0", "fixed", 0, 0),
        // Convections with a wall and a gas at both ports.
        {"THGCV2", "real", 0, 0, 1e-4, 1e12, kClosed}, {"THGCV2", "real", 1, 1, 1e-4, 1e6, kClosed},
        {"THGCV2", "real", 2, 2, 0, 180, kClosed}, {"THGCV2", "real", 3, 4, 0, 1e9, kOpen},
        {"THGCV2", "real", 5, 5, 0, 1e9, kClosed}, {"THGCV2", "real", 6, 6, 1e-6, 1e8, kClosed},
        {"THGCV2", "real", 7, 7, 0, 100, kClosed}, {"THGCV2", "real", 8, 14, 0, 1e9, kClosed},
        {"THGCV2", "real", 15, 15, 0, 1e12, kClosed}, {"THGCV2", "real", 16, 16, 0, 1e16, kClosed},
        {"THGCV2", "real", 17, 17, 0, 1e6, kClosed}, {"THGCV2", "real", 18, 18, 0, 1e9, kClosed},
        {"THGCV2", "real", 19, 19, 0, 1e30, kClosed},
        Option("THGCV2", 0, 0, 4), Option("THGCV2", 1, 1, 2),
        // Convection with the gas temperature a parameter (position 6): the bound is -273.14.
        {"THGCV0", "real", 0, 0, 1e-4, 1e12, kClosed}, {"THGCV0", "real", 1, 1, 1e-4, 1e6, kClosed},
        {"THGCV0", "real", 2, 2, 0, 180, kClosed}, {"THGCV0", "real", 3, 4, 0, 1e9, kOpen},
        {"THGCV0", "real", 5, 5, 0, 1e9, kClosed}, {"THGCV0", "real", 6, 6, -273.14, 1e5, kClosed},
        {"THGCV0", "real", 7, 7, 1e-6, 1e8, kClosed}, {"THGCV0", "real", 8, 8, 0, 100, kClosed},
        {"THGCV0", "real", 9, 15, 0, 1e9, kClosed}, {"THGCV0", "real", 16, 16, 0, 1e12, kClosed},
        {"THGCV0", "real", 17, 17, 0, 1e16, kClosed}, {"THGCV0", "real", 18, 18, 0, 1e6, kClosed},
        {"THGCV0", "real", 19, 19, 0, 1e9, kClosed}, {"THGCV0", "real", 20, 20, 0, 1e30, kClosed},
        Option("THGCV0", 0, 0, 4), Option("THGCV0", 1, 1, 2),
        // Random sources: bounds and mean not stated; variance >= 0, sample time > 0.
        NotStated("SIGRAND0", "real", 0, 2), NonNegative("SIGRAND0", "real", 3, 3), Positive("SIGRAND0", "real", 4, 4),
        Option("SIGRAND0", 0, 0, 2), {"SIGRAND0", "integer", 1, 1, 0, 10000, kClosed},
        Positive("QUAN0", "real", 0, 0), Positive("QUAN0", "constant", 0, 0),
        NotStated("EBCT10", "real", 0, 1), Option("EBCT10", 0, 0, 2), NotStated("EBCT10", "fixed", 0, 0),
        NonNegative("ZOH00", "real", 0, 1), NotStated("ZOH00", "constant", 0, 0),
        Option("FXY0", 0, 0, 3), Option("FXY0", 1, 1, 2),
        NotStated("THTS0", "real", 0, 1), NotStated("THTS0", "fixed", 0, 0),
        NotStated("SIGFXA01", "real", 0, 1),
        Option("SIGFXA01", 0, 0, 3), Option("SIGFXA01", 1, 1, 3), Option("SIGFXA01", 2, 2, 2), Option("SIGFXA01", 3, 3, 3),
        Option("SIGFXA01", 4, 4, 2), Option("SIGFXA01", 5, 5, 1000), Option("SIGFXA01", 6, 6, 3), Option("SIGFXA01", 7, 7, 4),
        Option("SIGFXA01", 8, 8, 2), Option("SIGFXA01", 9, 9, 4),
        // Duty cycles: start time and stage values free; every stage must last (the end times
        // must rise; stages beyond the count are held to the same rule here).
        NotStated("UD00", "real", 0, 0),
        NotStated("UD00", "real", 1, 2), Positive("UD00", "real", 3, 3), NotStated("UD00", "real", 4, 5), Positive("UD00", "real", 6, 6),
        NotStated("UD00", "real", 7, 8), Positive("UD00", "real", 9, 9), NotStated("UD00", "real", 10, 11), Positive("UD00", "real", 12, 12),
        NotStated("UD00", "real", 13, 14), Positive("UD00", "real", 15, 15), NotStated("UD00", "real", 16, 17), Positive("UD00", "real", 18, 18),
        NotStated("UD00", "real", 19, 20), Positive("UD00", "real", 21, 21), NotStated("UD00", "real", 22, 23), Positive("UD00", "real", 24, 24),
        Option("UD00", 0, 0, 8), Option("UD00", 1, 1, 2),
        // Integrator: limits related (below), options; the mirrors equal their parameters.
        NotStated("RIN00", "real", 0, 2), Option("RIN00", 0, 0, 2), Option("RIN00", 1, 1, 4), Option("RIN00", 2, 2, 2),
        NotStated("RIN00", "state", 0, 0), NotStated("RIN00", "constant", 0, 5),
        NotStated("SW00", "real", 0, 2), NotStated("SW00", "constant", 0, 2),
        NotStated("CONS00", "real", 0, 0), NotStated("CONS00", "constant", 0, 0),
        Option("GENSUM1", 0, 0, 1),
        NotStated("EBVT01", "real", 0, 1), Option("EBVT01", 0, 0, 2), NotStated("EBVT01", "fixed", 0, 2),
        // Power source: maximum above minimum (below), time constant > 0.
        NotStated("EBPS03", "real", 0, 1), Positive("EBPS03", "real", 2, 2), NotStated("EBPS03", "state", 0, 0),
        // Power sensor: activity gain >= 0 (computation 7); energies Enpos >= 0, Enneg <= 0
        // (computations 4 to 6).
        NotStated("EBPOT1", "real", 0, 4), NonNegative("EBPOT1", "real", 5, 5),
        Option("EBPOT1", 0, 0, 7), Option("EBPOT1", 1, 1, 2),
        NonNegative("EBPOT1", "state", 0, 0), {"EBPOT1", "state", 1, 1, -kInf, 0, kClosed},
        NotStated("EBZV01", "fixed", 0, 0),
        // Converters: efficiency in ]0, 1], UinMin > 0, five options.
        {"ESCSDCDCI06", "real", 0, 0, 0, 1, kOpenLow}, Positive("ESCSDCDCI06", "real", 1, 1),
        Option("ESCSDCDCI06", 0, 4, 2),
        // Cells, real parameters 0 to 65.
        NotStated("ESSBATCA01", "real", 0, 0),
        Positive("ESSBATCA01", "real", 1, 2),
        {"ESSBATCA01", "real", 3, 3, kAbsoluteZero, kInf, kClosed},
        NotStated("ESSBATCA01", "real", 4, 7),
        NonNegative("ESSBATCA01", "real", 8, 8), NotStated("ESSBATCA01", "real", 9, 9),
        NonNegative("ESSBATCA01", "real", 10, 23), Positive("ESSBATCA01", "real", 24, 24),
        NonNegative("ESSBATCA01", "real", 25, 32), Positive("ESSBATCA01", "real", 33, 37),
        {"ESSBATCA01", "real", 38, 38, 0, 1, kOpenLow},
        Positive("ESSBATCA01", "real", 39, 39),
        {"ESSBATCA01", "real", 40, 42, 0, 100, kClosed},
        // End-of-life resistance ratios: > 0, and below 100 a warning.
        {"ESSBATCA01", "real", 43, 45, 100, kInf, kOpenLow},
        Positive("ESSBATCA01", "real", 46, 56),
        {"ESSBATCA01", "real", 57, 57, kAbsoluteZero, kInf, kClosed},
        Positive("ESSBATCA01", "real", 58, 58),
        NotStated("ESSBATCA01", "real", 59, 60),
        {"ESSBATCA01", "real", 61, 61, kAbsoluteZero, kInf, kClosed}, NotStated("ESSBATCA01", "real", 62, 62),
        Positive("ESSBATCA01", "real", 63, 65),
        // Cells, options 0 to 26.
        Option("ESSBATCA01", 0, 1, 2), Option("ESSBATCA01", 2, 2, 3), Option("ESSBATCA01", 3, 4, 2),
        Option("ESSBATCA01", 5, 5, 3), Option("ESSBATCA01", 6, 6, 4), Option("ESSBATCA01", 7, 7, 100000),
        Option("ESSBATCA01", 8, 9, 2), Option("ESSBATCA01", 10, 10, 4), Option("ESSBATCA01", 11, 11, 3),
        Option("ESSBATCA01", 12, 16, 2), Option("ESSBATCA01", 17, 17, 3), Option("ESSBATCA01", 18, 26, 2),
        // Cell initial states: none stated (the state of charge in percent by its meaning).
        {"ESSBATCA01", "state", 0, 0, 0, 100, kClosed}, NotStated("ESSBATCA01", "state", 1, 2),
    };
    return ranges;
}

bool Inside(const Range& r, double v) {
    switch (r.ends) {
        case kClosed: return v >= r.lo && v <= r.hi;
        case kOpenLow: return v > r.lo && v <= r.hi;
        case kOpenHigh: return v >= r.lo && v < r.hi;
        case kOpen: return v > r.lo && v < r.hi;
        case kNotStated: return std::isfinite(v);
    }
    return false;
}

// The pack's values evaluated as the parameter set-up evaluates them, by directory entry.
class PackParameterRanges : public PackSystemTest {
protected:
    void SetUp() override {
        PackSystemTest::SetUp();
        std::vector<char> message(kGPMessageSize, '\0');
        for (int k = 0; k < ModelHiddenGlobalCount; ++k) {
            const std::string name = std::string(kHiddenGPPrefix) + std::to_string(k);
            ASSERT_EQ(DeclareGlobalParam(s, name.c_str(), ModelHiddenGlobalValues[k], kGPTypeReal, message.data()), 0);
        }
        ASSERT_EQ(EvaluateGlobalParams(s, 1, message.data()), 0) << message.data();
        ASSERT_EQ(ReadItemStrings(block, ParameterValueStrings, message.data()), 0) << message.data();
        for (const ParameterRow& r : PackParameters()) {
            double v = NAN;
            if (r.kind == "integer") {
                int i = 0;
                GetItemInt(block, r.entry, &i);
                v = i;
            } else if (r.kind != "text") {
                GetItemReal(block, r.entry, &v);
            }
            values[r.owner][r.kind].push_back(v);
        }
    }
    // The value of one parameter of an instance.
    double Value(const std::string& owner, const char* kind, int index) { return values.at(owner).at(kind).at(index); }

    std::map<std::string, std::map<std::string, std::vector<double>>> values;
};

}  // namespace

TEST_F(PackParameterRanges, EveryValueIsInsideItsTypesRange) {
    int ranged = 0;
    for (const ParameterRow& r : PackParameters()) {
        if (r.kind == "text") continue;
        const Range* found = nullptr;
        int matches = 0;
        for (const Range& range : Ranges())
            if (r.type == range.type && r.kind == range.kind && r.index >= range.first && r.index <= range.last) {
                found = &range;
                ++matches;
            }
        ASSERT_EQ(matches, 1) << "no single range for " << r.owner << " " << r.kind << " " << r.index;
        const double v = Value(r.owner, r.kind.c_str(), r.index);
        EXPECT_TRUE(Inside(*found, v)) << r.owner << " " << r.kind << " " << r.index << " (" << r.parameter << ") = " << v;
        if (found->ends != kNotStated) ++ranged;
    }
    EXPECT_GT(ranged, 1000);
}

// Relations the types check between parameters, and the mirrors of the linked parameters.
TEST_F(PackParameterRanges, RelatedValuesAgree) {
    for (const auto& [owner, kinds] : values) {
        const std::string type = owner.substr(0, owner.find(' '));
        const char* o = owner.c_str();
        if (type == "THSD00") {
            EXPECT_LT(Value(o, "real", 0), Value(o, "real", 1)) << o;
        }
        if (type == "THCD00") {
            EXPECT_GT(Value(o, "real", 7), Value(o, "real", 6)) << o;  // De > Di
            const double d1 = Value(o, "real", 10), dct = Value(o, "real", 11), d2 = Value(o, "real", 12);
            EXPECT_TRUE((d1 < dct && dct < d2) || (d1 > dct && dct > d2)) << o;
        }
        if (type == "THGCV2" || type == "THGCV0") {
            const int ra = type == "THGCV2" ? 15 : 16;
            EXPECT_LE(Value(o, "real", ra), Value(o, "real", ra + 1)) << o;
            EXPECT_LE(Value(o, "real", ra + 2), Value(o, "real", ra + 3)) << o;
        }
        // Bounded laws need a lower bound below the upper (not stated; ours).
        if (type == "SIGRAND0") {
            EXPECT_LT(Value(o, "real", 0), Value(o, "real", 1)) << o;
        }
        if (type == "RIN00") {
            EXPECT_GT(Value(o, "real", 1), Value(o, "real", 2)) << o;
            EXPECT_GE(Value(o, "state", 0), Value(o, "real", 2)) << o;
            EXPECT_LE(Value(o, "state", 0), Value(o, "real", 1)) << o;
        }
        if (type == "SW00") {
            EXPECT_LE(Value(o, "real", 1), Value(o, "real", 2)) << o;
        }
        if (type == "EBPS03") {
            EXPECT_GT(Value(o, "real", 0), Value(o, "real", 1)) << o;
        }
        if (type == "ESSBATCA01") {
            EXPECT_GT(Value(o, "real", 60), Value(o, "real", 59)) << o;
            EXPECT_GT(Value(o, "real", 62), Value(o, "real", 61)) << o;
        }
    }
    // A linked parameter's constant starts with the parameter's value.
    std::map<int, int> constantEntryOfVariable;
    for (int e = 0; e < ModelDescription.field[kDescDirectoryEntries]; ++e)
        if (ParameterDirectory[e].kind == kKindConstant) constantEntryOfVariable[ParameterDirectory[e].variable] = e;
    for (int k = 0; k < kLinkedParameterCount; ++k) {
        const LinkedParameter& pair = LinkedParameterTable[k];
        double parameter = NAN;
        if (k < kLinkedRealParameterCount) {
            parameter = block->realParameters[pair.parameter];
        } else {
            parameter = block->integerParameters[pair.parameter];
        }
        double mirror = NAN;
        ASSERT_EQ(GetItemReal(block, constantEntryOfVariable.at(pair.variable), &mirror), 0);
        EXPECT_EQ(mirror, parameter) << "linked pair " << k;
    }
}

// The options the model's structure allows and the checks of the pack need: the cells have
// only soc, U and one diffusion drop as states and 38 texts; the power sensor has no activity
// state; losses by efficiency make the converters' power balance exact; every capacity adds
// its stored energy; noises are bounded.
TEST_F(PackParameterRanges, OptionsAreThoseTheStructureAllows) {
    struct Allowed {
        const char* type;
        int index;
        std::vector<int> values;
        const char* why;
    };
    const std::vector<Allowed> allowed = {
        {"ESSBATCA01", 3, {1}, "no hysteresis state"},
        {"ESSBATCA01", 5, {1, 2}, "no charge-transfer state"},
        {"ESSBATCA01", 6, {2}, "38 texts: N resistance and capacitance laws"},
        {"ESSBATCA01", 7, {1}, "one diffusion drop"},
        {"ESSBATCA01", 9, {1}, "no thermal-runaway states"},
        {"ESSBATCA01", 10, {1, 2}, "no ageing states"},
        {"ESSBATCA01", 17, {1, 2}, "no orderly stop in the run"},
        {"EBPOT1", 0, {4, 5, 6}, "energy states, no activity state"},
        {"ESCSDCDCI06", 0, {1}, "losses by efficiency"},
        {"THC000", 1, {2}, "stored energies"},
        {"SIGRAND0", 0, {1}, "bounded noise"},
        {"SIGFXA01", 2, {1}, "no events at the profile's samples"},
    };
    int checked = 0;
    for (const auto& [owner, kinds] : values) {
        const std::string type = owner.substr(0, owner.find(' '));
        for (const Allowed& a : allowed) {
            if (type != a.type) continue;
            const int v = static_cast<int>(Value(owner, "integer", a.index));
            bool ok = false;
            for (int w : a.values) ok = ok || v == w;
            EXPECT_TRUE(ok) << owner << " integer " << a.index << " = " << v << ": " << a.why;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 8 * 7 + 1 + 8 + 13 + 27 + 1);
}
