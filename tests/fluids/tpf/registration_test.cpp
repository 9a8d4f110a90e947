// Registering Helmholtz and MBWR fluids: each model code of a fluid with five registers with
// its own equation, air with its pseudo-pure code, and the fluids without the data their model
// needs are refused with the line that says which.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "tables/splines/grid_spline.h"
#include "tpf_test_support.h"

namespace {

class Registration : public tpftest::TpfRun {
protected:
    // Clears the captured output first, so each check of Captured().err sees only the messages of
    // this one registration; the fluid code is passed both as the second and the sixth argument.
    int Register(int code, int model, int* index) {
        Captured() = CapturedOutput{};
        return tpf_register_fluid_(code, model, 1, nullptr, nullptr, code, 1, index);
    }
};

TEST_F(Registration, EveryModelOfNitrogenAndAirsPseudoPureCode) {
    struct Case {
        int code, model, kind, row;
    };
    // Each case gives the fluid code, the model code, the model kind the fluid should end up with,
    // and the table row the model should load; the row is checked only for Helmholtz and MBWR
    // kinds, so the Peng-Robinson row is not used.
    const Case cases[] = {
        {2, 3, kTpfModelHelmholtz, 12},      {2, 19634, kTpfModelHelmholtz, 44}, {2, 1, kTpfModelMbwr, 7},
        {2, 5, kTpfModelPengRobinson, 6},    {2, 35794, kTpfModelHelmholtz, 13}, {39, 21768, kTpfModelHelmholtz, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " model " + std::to_string(c.model));
        int index = -1;
        // Status 0 means the fluid registered; on failure the captured error text is printed with
        // the assertion.
        EXPECT_EQ(Register(c.code, c.model, &index), 0) << Captured().err;
        EXPECT_EQ(Captured().err, "");
        const TpfFluid* f = tpf_checked_fluid(index);
        EXPECT_EQ(f->model_kind, c.kind);
        if (c.kind == kTpfModelHelmholtz) {
            EXPECT_EQ(f->helmholtz_model->cache->set_row, c.row);
            // The model's parameters must be the very entry the system caches for that row, and
            // the fluid's molar mass and critical temperature must come from columns 4 and 5 of
            // the same row.
            EXPECT_EQ(f->helmholtz_model->params, InitGlobalTPF_SYSTEM()->helmholtzCache[c.row]);
            EXPECT_EQ(f->molar_mass_g, HelmholtzParameterTable[c.row][4]);
            EXPECT_EQ(f->t_crit, HelmholtzParameterTable[c.row][5]);
            EXPECT_NE(FindNdSpline(f->helmholtz_model->saturation->spl_p_bubble_of_t), nullptr);
        }
        if (c.kind == kTpfModelMbwr) {
            EXPECT_EQ(f->mbwr_model->coefficients->molar_mass, TpfMbwrTable[c.row][4]);
            EXPECT_EQ(f->acentric_factor, TpfMbwrTable[c.row][10]);
            EXPECT_NE(FindNdSpline(f->mbwr_model->saturation->spl_p_of_t), nullptr);
        }
    }
    // The sixth registration, code 39 with its pseudo-pure model, is expected at index 6 as AIR
    // with no components.
    EXPECT_EQ(tpf_checked_fluid(6)->name, std::string("AIR"));
    EXPECT_EQ(tpf_checked_fluid(6)->component_count, 0);
}

TEST_F(Registration, FluidsWithoutTheirModelsDataAreRefused) {
    struct Case {
        int code, model;
        const char* err;
    };
    const Case cases[] = {
        {16, 77777, "\nNo data for model 77777 of two-phase fluid R236EA: shape factors\n"},
        {42, 3, "\nNo data for model 3 of two-phase fluid CH4O: equation of state\n"},
        {6, 3, "\nNo data for model 3 of two-phase fluid H2O2: equation of state\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        int index = -1;
        // Status 2 marks a refused registration; the exact error text then names the fluid and the
        // data its model lacks.
        EXPECT_EQ(Register(c.code, c.model, &index), 2);
        EXPECT_EQ(Captured().err, c.err);
    }
}

}  // namespace
