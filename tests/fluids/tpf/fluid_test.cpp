// The fluid record and the database: names, default model codes, refused requests with their
// messages, the blank and cleared record, the element setter, and what a fluid whose set-up
// failed (model kind 0) answers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/system/vex_alloc.h"
#include "tpf_test_support.h"

namespace {

// Copies the database name for code into a buffer of the record's name size and returns it as a
// string. As the cases below show, codes outside the table come back as "Unknown fluid" rather
// than as an error.
std::string Name(int code) {
    char out[kTpfNameSize];
    tpf_fluid_name(code, out);
    return out;
}

// Two codes may share one name (30 and 41 both give C4H10), and -1, 49 and 1521 all fall outside
// the table.
TEST(FluidNames, ByCode) {
    const std::pair<int, const char*> cases[] = {
        {0, "PH2"},         {12, "R134A"},   {30, "C4H10"}, {41, "C4H10"}, {44, "NOVEC7000"}, {48, "R601"},
        {476, "R454C"},     {548, "R450A"},  {552, "R452B"}, {802, "R455A"}, {49, "Unknown fluid"},
        {-1, "Unknown fluid"}, {1521, "Unknown fluid"},
    };
    for (auto [code, name] : cases) EXPECT_EQ(Name(code), name) << code;
}

// Each percentage is its fraction over the sum of all fractions, not the fraction as given: in the
// last case 0.2/(0.2+3.8) = 5% and 3.8/4.0 = 95%. A one-digit percentage is padded to two
// characters, hence the double space before 5%.
TEST(FluidNames, UserMixtureKeepsTheWholePercentage) {
    struct Case {
        std::vector<int> codes;
        std::vector<double> fractions;
        const char* name;
    };
    const Case cases[] = {
        {{12}, {1.0}, "user defined mixture of 100% R134A"},
        {{9, 11}, {0.5, 0.5}, "user defined mixture of 50% R32, 50% R125"},
        {{9, 11, 12}, {0.23, 0.25, 0.52}, "user defined mixture of 23% R32, 25% R125, 52% R134A"},
        {{2, 3}, {0.2, 3.8}, "user defined mixture of  5% N2, 95% O2"},
    };
    for (const Case& c : cases) {
        char out[kTpfNameSize];
        std::vector<int> codes = c.codes;
        std::vector<double> fractions = c.fractions;
        tpf_mixture_name(static_cast<int>(codes.size()), fractions.data(), codes.data(), out);
        EXPECT_STREQ(out, c.name);
    }
    // Appending never runs past the record's name.
    char full[kTpfNameSize];
    // Fills all but the last three bytes with 'x' and terminates the string there, so only two
    // characters fit before the buffer's final byte.
    std::memset(full, 'x', sizeof full - 3);
    full[sizeof full - 3] = '\0';
    // The appended component text is cut to those two free bytes, keeping "10", and the result
    // stays terminated at kTpfNameSize - 1.
    tpf_append_component_name(full, 100.0, 12);
    EXPECT_EQ(std::strlen(full), static_cast<std::size_t>(kTpfNameSize - 1));
    EXPECT_EQ(std::string(full).substr(kTpfNameSize - 3), "10");
}

// Entries -1 and 49 lie outside the database and give code 0 rather than failing.
TEST(FluidDatabase, DefaultModelCodes) {
    const std::pair<int, int> cases[] = {
        {13, 5},      // one model row: its code
        {40, 3},      // one row although word 4 is 0
        {10, 35794},  // two rows, one of them MBWR
        {28, 35794},  {15, 35794}, {36, 35794}, {12, 3}, {2, 3}, {5, 3},
        {6, 3},       {23, 21768}, {39, 21768}, {-1, 0}, {49, 0},
    };
    for (auto [k, code] : cases) EXPECT_EQ(tpf_default_model_code(k), code) << "entry " << k;
}

TEST(FluidRecord, BlankAndClearedRecords) {
    // A new record carries the blank markers: -10 for the code and for most numeric fields, and 0
    // or null for the rest.
    TpfFluid* f = tpf_fluid_new();
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->name, "blank media");
    EXPECT_EQ(f->fluid_code, -10);
    EXPECT_EQ(f->model_kind, 0);
    for (double v : {f->energy_offset, f->entropy_offset, f->molar_mass, f->gas_constant, f->specific_gas_constant,
                     f->additive_ratio, f->additive_viscosity, f->p_max, f->t_min, f->t_max, f->rho_max})
        EXPECT_EQ(v, -10.0);
    EXPECT_EQ(f->molar_mass_g, 0.0);
    EXPECT_EQ(f->acentric_factor, 0.0);
    EXPECT_EQ(f->t_crit, 0.0);
    EXPECT_EQ(f->component_count, 0);
    EXPECT_EQ(f->pressure, nullptr);
    // Components and fractions belong to the record and go with its clearing.
    f->component_count = 2;
    f->components[0] = tpf_fluid_new();
    f->components[1] = tpf_fluid_new();
    f->components[1]->component_count = 1;
    f->components[1]->components[0] = tpf_fluid_new();
    f->mole_fractions = static_cast<double*>(VexCalloc(2, sizeof(double)));
    std::strcpy(f->name, "something");
    f->fluid_code = 12;
    f->energy_offset = 5.0;
    f->acentric_factor = 0.3;
    // A model slot set here must come back null after the clear.
    f->cp = tpf_cp_slot;
    // Clearing restores what tpf_fluid_new gives rather than zeroing everything. The name, code
    // and energy offset return to their blank markers, while the acentric factor returns to 0.
    tpf_fluid_clear(f);
    EXPECT_STREQ(f->name, "blank media");
    EXPECT_EQ(f->fluid_code, -10);
    EXPECT_EQ(f->energy_offset, -10.0);
    EXPECT_EQ(f->acentric_factor, 0.0);
    EXPECT_EQ(f->component_count, 0);
    EXPECT_EQ(f->components[0], nullptr);
    EXPECT_EQ(f->mole_fractions, nullptr);
    EXPECT_EQ(f->cp, nullptr);
    // Only the outer record is freed here, because the clear has already taken its components and
    // fractions.
    VexFree(f);
}

// Fixture on tpftest::TpfRun. Its Captured() collects error output, and its registry is counted by
// the tests below.
class FluidInit : public tpftest::TpfRun {
protected:
    // Registers one fluid and returns its status. With no component codes it passes a count of 1
    // and null arrays, and the index written back is dropped.
    int Register(int code, int model, std::vector<int> codes = {}, std::vector<double> w = {}) {
        int index = -1;
        const int n = codes.empty() ? 1 : static_cast<int>(codes.size());
        return tpf_register_fluid_(code, model, n, codes.empty() ? nullptr : codes.data(),
                                   w.empty() ? nullptr : w.data(), 1, 1, &index);
    }
};

TEST_F(FluidInit, RefusedRequestsSayWhyAndGiveStatusTwo) {
    struct Case {
        const char* what;
        int code, model;
        std::vector<int> codes;
        std::vector<double> w;
        const char* err;
    };
    // Messages start with a newline. A refused component's message is followed by the mixture's
    // own failure line, as the last two cases show.
    const char* invalid = "\nfluid database index is not a valid two-phase fluid index";
    const std::vector<Case> cases = {
        {"H2O2 has no equation of state", 6, 3, {}, {}, "\nNo data for model 3 of two-phase fluid H2O2: equation of state\n"},
        {"H2O2 has no ideal-gas part", 6, 5, {}, {}, "\nNo data for model 5 of two-phase fluid H2O2: ideal-gas part\n"},
        {"R13B1 has no ideal-gas part", 13, 5, {}, {}, "\nNo data for model 5 of two-phase fluid R13B1: ideal-gas part\n"},
        {"R13B1 has no Helmholtz model", 13, 3, {}, {}, "\nModel 3 is not available for two-phase fluid R13B1\n"},
        {"a blend with a model other than 6", 476, 5, {}, {}, invalid},
        {"past the database", 49, 3, {}, {}, invalid},
        {"a user mixture of one component is no database fluid", 1521, 5, {12}, {1.0}, invalid},
        {"six components", 1521, 6, {1, 2, 3, 5, 9, 11}, {1, 1, 1, 1, 1, 1},
         "\nA two-phase mixture has at most 5 components (6 given)\n"},
        {"a mixture of one", 1521, 6, {12}, {1.0}, "\nA two-phase mixture needs at least 2 components (1 given)\n"},
        {"a refused component stops the mixture", 1521, 6, {13, 9}, {0.5, 0.5},
         "\nNo data for model 5 of two-phase fluid R13B1: ideal-gas part\n\nTwo-phase fluid initialization failure"},
        {"a bad code first", 1521, 6, {60, 12}, {0.5, 0.5}, "\nfluid database index is not a valid two-phase fluid index"
                                                             "\nTwo-phase fluid initialization failure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the captured output so that each case's message is compared on its own.
        Captured() = CapturedOutput{};
        EXPECT_EQ(Register(c.code, c.model, c.codes, c.w), 2);
        EXPECT_EQ(Captured().err, c.err);
    }
    // None of them stopped the run; each stays registered.
    EXPECT_EQ(InitGlobalTPF_SYSTEM()->fluidCount, static_cast<int>(cases.size()));
    // Index 7 holds the seventh request, the one-component user mixture refused as no database
    // fluid. It keeps its mixture name but has no components or fractions.
    const TpfFluid* single = tpf_checked_fluid(7);
    EXPECT_STREQ(single->name, "user defined mixture of 100% R134A");
    EXPECT_EQ(single->component_count, 0);
    EXPECT_EQ(single->mole_fractions, nullptr);
}

TEST_F(FluidInit, ElementSetter) {
    int index = -1;
    tpf_register_fluid_(13, 5, 1, nullptr, nullptr, 1, 1, &index);
    // Discards the registration's output so that only the setter's message is compared.
    Captured() = CapturedOutput{};
    TpfFluid* f = tpf_checked_fluid(index);
    // Element 27 writes the additive ratio and 45 the additive viscosity. Any other id, here 3,
    // returns 2 with a message and changes neither field.
    int element = 27;
    double value = 0.25;
    EXPECT_EQ(setPropsTPF_(&index, &element, &value), 0);
    element = 45;
    value = 2e-3;
    EXPECT_EQ(setPropsTPF_(&index, &element, &value), 0);
    EXPECT_EQ(f->additive_ratio, 0.25);
    EXPECT_EQ(f->additive_viscosity, 2e-3);
    element = 3;
    value = 9.0;
    EXPECT_EQ(setPropsTPF_(&index, &element, &value), 2);
    EXPECT_EQ(Captured().err, "\nInvalid element id = 3 when calling setPropsTPF_");
    EXPECT_EQ(f->additive_ratio, 0.25);
    EXPECT_EQ(f->additive_viscosity, 2e-3);
}

TEST_F(FluidInit, AFluidWithoutModelAnswersZerosAndItsOffsets) {
    int index = -1;
    tpf_register_fluid_(13, 5, 1, nullptr, nullptr, 1, 1, &index);
    TpfFluid* f = tpf_checked_fluid(index);
    // R13B1 under model 5 lacks its ideal-gas part (see the refused cases), so set-up leaves model
    // kind 0.
    ASSERT_EQ(f->model_kind, 0);
    // Distinct offsets show which one each answer returns: energy and enthalpy give the energy
    // offset and entropy gives the entropy offset, with the model's share taken as zero.
    f->energy_offset = 1234.0;
    f->entropy_offset = 56.0;
    double v = 0.01, T = 300.0, p = 1e5, y = 0, x = 0.5;
    EXPECT_EQ(tpf_pressure_(&v, &T, &index), 0.0);
    EXPECT_EQ(tpf_energy_(&v, &T, &index), 1234.0);
    EXPECT_EQ(tpf_enthalpy_(&v, &T, &index), 1234.0);
    EXPECT_EQ(tpf_entropy_(&v, &T, &index), 56.0);
    EXPECT_EQ(tpf_cp_(&v, &T, &index), 0.0);
    EXPECT_EQ(tpf_speed_of_sound_(&v, &T, &index), 0.0);
    double out = -7;
    // out keeps its starting -7, so this query writes nothing for a fluid without a model.
    tpf_critical_point(index, 10, &out);
    EXPECT_EQ(out, -7);
    double a = -1, b = -1, c = -1, d = -1;
    tpf_critical_state_(&a, &b, &c, &index);
    EXPECT_EQ(a + b + c, 0.0);
    tpf_triple_point_(&a, &b, &c, &index);
    EXPECT_EQ(a + b + c, 0.0);
    // The limits answer for any kind: R13B1's set was never loaded, so they are the blank values.
    tpf_limits_density_(&a, &b, &c, &d, &index);
    EXPECT_EQ(a, -10.0);
    EXPECT_EQ(c, -10.0);
    EXPECT_EQ(d, -10.0);
    // Missing transport correlations are said once per property.
    Captured() = CapturedOutput{};
    EXPECT_EQ(tpf_viscosity_(&p, &v, &T, &y, &index), 0.0);
    EXPECT_EQ(tpf_kinematic_viscosity_(&p, &v, &T, &y, &index), 0.0);
    EXPECT_EQ(tpf_conductivity_(&p, &v, &T, &y, &index), 0.0);
    double mu1 = -1, mu2 = -1;
    // v is passed for both phase volumes; only the two outputs are checked.
    tpf_phase_viscosities_(&x, &T, &v, &v, &mu1, &mu2, &index);
    EXPECT_EQ(mu1 + mu2, 0.0);
    EXPECT_EQ(Captured().err, "\nTwo-phase fluid R13B1 has no viscosity correlation\n");
}

}  // namespace
