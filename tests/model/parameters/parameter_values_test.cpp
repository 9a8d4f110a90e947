// The pack's values as the model's parameter set-up reads them: the hidden global parameters
// declared and evaluated by the global-parameter code, then every value string evaluated into
// the model's data block. Every number is finite, every integer an integer, every text a law
// that parses over its inputs, a registered data file or a sign string.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "model/pack_parameter_values.h"
#include "model/pack_system.h"
#include "model/parameter_table.h"
#include "runtime/params/global_params.h"
#include "runtime/util/cipher.h"
#include "tables/expressions/expression.h"

namespace {

class PackParameterSetUp : public PackSystemTest {
protected:
    // The model interface's own order: hidden globals declared and evaluated, then the
    // value strings read into the block.
    void SetUpParameters() {
        ReadPackParameterValues(s, block);
        EXPECT_EQ(Captured().all, "");
    }
};

// The inputs a law is evaluated with, by name, at a typical operating point of the pack.
const std::map<std::string, double>& TypicalInputs() {
    static const std::map<std::string, double> inputs = {
        {"soc", 50},     {"Temp", 25},      {"I", 10},      {"sohc", 90},   {"sohr", 90},  {"Uout", 3.7},
        {"Iout", 2},     {"Uin", 30},       {"Ku", 0.12},   {"T", 25},      {"Gr", 1e6},   {"Pr", 0.71},
        {"cdim", 100},   {"theta", 1.5708}, {"tWall", 310}, {"tFluid", 300}, {"Re", 1000}, {"mu", 1.8e-5},
        {"mus", 1.9e-5}, {"x", 0.001},      {"y", 10},
    };
    return inputs;
}

// What a text parameter holds: an expression over the law's inputs, a data file the model
// registers, or a sign string. Texts that the chosen options never read are checked all the
// same, so that changing an option does not bring a broken value into play.
struct TextRole {
    const char* type;
    int first;
    int last;
    std::vector<std::string> inputs;  // empty: a registered data file
    bool signs = false;
};

const std::vector<TextRole>& TextRoles() {
    static const std::vector<TextRole> roles = {
        {"ESSBATCA01", 0, 0, {"soc", "Temp", "I"}},
        {"ESSBATCA01", 1, 3, {"soc"}},
        {"ESSBATCA01", 4, 6, {}},
        {"ESSBATCA01", 7, 7, {"soc", "Temp"}},
        {"ESSBATCA01", 8, 19, {"soc", "Temp", "I"}},
        {"ESSBATCA01", 20, 20, {"sohc"}},
        {"ESSBATCA01", 21, 23, {"sohr"}},
        {"ESSBATCA01", 24, 24, {"soc", "I", "Temp", "sohc"}},
        {"ESSBATCA01", 25, 25, {"soc", "I", "Temp", "sohr"}},
        {"ESSBATCA01", 26, 33, {}},
        {"ESSBATCA01", 34, 37, {"soc", "Temp"}},
        {"ESCSDCDCI06", 0, 0, {"Uout", "Iout", "Uin", "Ku", "Temp"}},
        {"THSD00", 1, 3, {"T"}},
        {"THGCV2", 0, 1, {"Gr", "Pr", "cdim", "theta", "tWall", "tFluid"}},
        {"THGCV2", 2, 3, {"Re", "Pr", "cdim", "mu", "mus"}},
        {"THGCV0", 0, 1, {"Gr", "Pr", "cdim", "theta", "tWall", "tFluid"}},
        {"THGCV0", 2, 3, {"Re", "Pr", "cdim", "mu", "mus"}},
        {"FXY0", 0, 0, {"x", "y"}},
        {"SIGFXA01", 0, 0, {}},
        {"GENSUM1", 0, 0, {}, true},
    };
    return roles;
}

// Whether name stands in text as a word of its own (names match without regard to case).
bool UsesName(const std::string& text, const std::string& name) {
    auto lower = [](std::string t) {
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return t;
    };
    const std::string t = lower(text);
    const std::string n = lower(name);
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (std::size_t at = t.find(n); at != std::string::npos; at = t.find(n, at + 1)) {
        const bool before = at > 0 && word(t[at - 1]);
        const bool after = at + n.size() < t.size() && word(t[at + n.size()]);
        if (!before && !after) return true;
    }
    return false;
}

}  // namespace

TEST_F(PackParameterSetUp, HiddenGlobalsEvaluateToFiniteValues) {
    SetUpParameters();
    for (const HiddenGlobalRow& g : HiddenGlobals()) {
        double value = NAN;
        EXPECT_EQ(GetRealGPValue(g.name.c_str(), &value), 1) << g.name;
        EXPECT_TRUE(std::isfinite(value)) << g.name;
    }
    double q = 0;
    double q4 = 0;
    ASSERT_EQ(GetRealGPValue("Q_cell", &q), 1);
    ASSERT_EQ(GetRealGPValue("Q_4", &q4), 1);
    EXPECT_DOUBLE_EQ(q4, 0.985 * q);
}

// A hidden global that no value string (nor another hidden global) uses says so.
TEST(PackHiddenGlobals, UnusedOnesAreDocumentedAsSuch) {
    const std::string unused = "not used by any value";
    for (const HiddenGlobalRow& g : HiddenGlobals()) {
        bool used = false;
        for (const ParameterRow& r : PackParameters()) used = used || UsesName(r.value, g.name);
        for (const HiddenGlobalRow& other : HiddenGlobals())
            used = used || (other.name != g.name && UsesName(other.value, g.name));
        EXPECT_EQ(g.source.compare(0, unused.size(), unused) != 0, used) << g.name << ": " << g.source;
    }
}

TEST_F(PackParameterSetUp, NumbersAreFiniteAndIntegersIntegral) {
    SetUpParameters();
    for (const ParameterRow& r : PackParameters()) {
        if (r.kind == "text") continue;
        if (r.kind == "integer") {
            // The block keeps the integer part; the value itself must have no other.
            double exact = NAN;
            ASSERT_EQ(EvaluateGPExpression(r.value.c_str(), &exact), 0) << r.entry;
            EXPECT_EQ(exact, std::trunc(exact)) << r.entry << " " << r.owner << " " << r.parameter;
            int stored = 0;
            ASSERT_EQ(GetItemInt(block, r.entry, &stored), 0);
            EXPECT_EQ(stored, exact) << r.entry;
        } else {
            double value = NAN;
            ASSERT_EQ(GetItemReal(block, r.entry, &value), 0) << r.entry;
            EXPECT_TRUE(std::isfinite(value)) << r.entry << " " << r.owner << " " << r.parameter;
        }
    }
}

TEST_F(PackParameterSetUp, TextsAreLawsRegisteredFilesOrSigns) {
    SetUpParameters();
    ModelRegisterData();
    int checked = 0;
    for (const ParameterRow& r : PackParameters()) {
        if (r.kind != "text") continue;
        char* stored = nullptr;
        ASSERT_EQ(GetItemText(block, r.entry, &stored), 0);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(std::string(stored), r.value) << r.entry;
        const TextRole* role = nullptr;
        for (const TextRole& t : TextRoles())
            if (r.type == t.type && r.index >= t.first && r.index <= t.last) role = &t;
        if (role == nullptr) {
            // Never read by any option of its type: a file the model registers or "0".
            EXPECT_TRUE(r.value == "0" || Registered(r.value.c_str())) << r.entry << " " << r.owner << " " << r.value;
            ++checked;
            continue;
        }
        ++checked;
        if (role->signs) {
            EXPECT_EQ(r.value, "+-") << r.entry;
        } else if (role->inputs.empty()) {
            EXPECT_TRUE(Registered(r.value.c_str())) << r.entry << " " << r.owner << " " << r.value;
        } else {
            std::vector<std::string> names = role->inputs;
            std::vector<char*> pointers;
            std::vector<double> values;
            for (std::string& n : names) {
                pointers.push_back(n.data());
                values.push_back(TypicalInputs().at(n));
            }
            int handle = expinit(r.value.c_str(), static_cast<int>(pointers.size()), pointers.data());
            ASSERT_GE(handle, 0) << r.entry << " " << r.owner << " " << r.value;
            double result = NAN;
            EXPECT_EQ(expeval(&handle, values.data(), &result), 1) << r.entry;
            EXPECT_TRUE(std::isfinite(result)) << r.entry << " " << r.value;
            expfree(&handle);
        }
    }
    EXPECT_EQ(checked, ModelDescription.field[kDescTextParameters]);
    EXPECT_EQ(Captured().err, "");
}

// The cell laws at 25 degC and mid state of charge give the resistances and time constant the
// hidden globals describe, so that the documented values are the ones the cells see.
TEST_F(PackParameterSetUp, CellLawsGiveTheDocumentedValuesAtTheReferencePoint) {
    SetUpParameters();
    std::vector<std::string> names = {"soc", "Temp", "I"};
    std::vector<char*> pointers = {names[0].data(), names[1].data(), names[2].data()};
    auto law = [&](const ParameterRow& r, double soc, double temp) {
        int handle = expinit(r.value.c_str(), 3, pointers.data());
        double in[3] = {soc, temp, 10};
        double out = NAN;
        EXPECT_EQ(expeval(&handle, in, &out), 1);
        expfree(&handle);
        return out;
    };
    auto global = [](const char* name) {
        double v = NAN;
        EXPECT_EQ(GetRealGPValue(name, &v), 1) << name;
        return v;
    };
    int cells = 0;
    for (const ParameterRow& r : PackParameters()) {
        if (r.type != "ESSBATCA01" || r.kind != "text") continue;
        const double f = global(("fR_" + std::to_string(r.instance)).c_str());
        if (r.index == 8) {
            // Far from empty the rise towards empty is below a millionth.
            EXPECT_NEAR(law(r, 100, 25), global("R0_cell") * f, 1e-6 * global("R0_cell"));
            EXPECT_GT(law(r, 100, 0), law(r, 100, 25));
            EXPECT_GT(law(r, 5, 25), law(r, 100, 25));
            ++cells;
        }
        if (r.index == 11) {
            EXPECT_DOUBLE_EQ(law(r, 50, 25), global("Rct_cell") * f);
        }
        if (r.index == 18) {
            const ParameterRow& c = PackParameters()[r.entry + 1];
            EXPECT_DOUBLE_EQ(law(r, 50, 25) * law(c, 50, 25), global("tau_d_cell"));
        }
    }
    EXPECT_EQ(cells, 8);
}
