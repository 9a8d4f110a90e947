// Spinodals and phase densities of mixtures: the R32/R125 spinodals at 293 K, the self-tests,
// the feed's traced table, spinodals of other compositions, root-typed density solves and the
// classification of a density.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "fluids/tpf/mixture_test_support.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_spinodal.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/system/vex_alloc.h"

namespace {

using tpftest::MakeMixture;

class TpfSpinodal : public tpftest::TpfRun {
protected:
    // R32/R125, 50/50 by mass.
    tpftest::MixturePtr R32R125() {
        auto f = MakeMixture({9, 11}, {0.5, 0.5});
        double w[2] = {0.5, 0.5};
        tpf_mix_mole_fractions(f.get(), w);
        tpf_mix_critical_estimate(f.get(), f->mole_fractions, &f->t_crit, &f->rho_crit);
        return f;
    }
};

TEST_F(TpfSpinodal, SpinodalsOfR32R125At293KAndTheSelfTests) {
    auto f = R32R125();
    ASSERT_TRUE(f);
    const double* x = f->mole_fractions;
    double liquid = 12.0, vapour = 2.0;
    ASSERT_EQ(tpf_spinodal_density_checked(f.get(), kTpfLiquidRoot, x, 293.0, &liquid), 0);
    ASSERT_EQ(tpf_spinodal_density_checked(f.get(), kTpfVaporRoot, x, 293.0, &vapour), 0);
    std::printf("R32/R125 50/50 by mass, 293 K: liquid spinodal %.10g (documented 13.2663249410493), "
                "vapour %.10g (documented 1.78179913224343) mol/dm3\n",
                liquid, vapour);
    EXPECT_NEAR(liquid, 13.2663249410493, 0.01 * 13.2663249410493);
    EXPECT_NEAR(vapour, 1.78179913224343, 0.01 * 1.78179913224343);
    EXPECT_NEAR(tpf_mix_x_dpdrho(f.get(), x, liquid, 293.0), 0.0, 1e-9);
    EXPECT_NEAR(tpf_mix_x_dpdrho(f.get(), x, vapour, 293.0), 0.0, 1e-9);
    EXPECT_EQ(tpf_liquid_spinodal_test(f.get(), x, 293.0, liquid), kTpfSpinodalFound);
    EXPECT_EQ(tpf_vapor_spinodal_test(f.get(), x, 293.0, vapour), kTpfSpinodalFound);
    // The other extremum is not the last (first) one; a density off the extremum is no spinodal.
    EXPECT_EQ(tpf_liquid_spinodal_test(f.get(), x, 293.0, vapour), kTpfSpinodalRejected);
    EXPECT_EQ(tpf_vapor_spinodal_test(f.get(), x, 293.0, liquid), kTpfSpinodalRejected);
    EXPECT_EQ(tpf_vapor_spinodal_test(f.get(), x, 293.0, 0.5 * vapour), kTpfSpinodalRejected);

    // The self-tests pass: the documented spinodals are true spinodals of our R32/R125 row, whose
    // |dp/drho| there must be below 1e-5.
    Captured() = CapturedOutput{};
    tpf_liquid_spinodal_selftest();
    tpf_vapor_spinodal_selftest();
    const std::string err = Captured().err;
    std::printf("self-tests:%s|dp/drho| at the documented densities: liquid %.3g, vapour %.3g kPa dm3/mol\n",
                err.c_str(), std::fabs(tpf_mix_x_dpdrho(f.get(), x, 13.2663249410493, 293.0)),
                std::fabs(tpf_mix_x_dpdrho(f.get(), x, 1.78179913224343, 293.0)));
    for (const char* line : {"\n'Liquid spinodal' TEST 'is local extremum' SUCCEEDED:\n",
                             "\n'Liquid spinodal' TEST 'is last extremum' SUCCEEDED:\n",
                             "\n'Liquid spinodal' TEST 'is true spinodal' SUCCEEDED:\n",
                             "\n'Vapor spinodal' TEST 'is local extremum' SUCCEEDED:\n",
                             "\n'Vapor spinodal' TEST 'is first extremum' SUCCEEDED:\n",
                             "\n'Vapor spinodal' TEST 'is true spinodal' SUCCEEDED:\n"})
        EXPECT_NE(err.find(line), std::string::npos) << line;
    EXPECT_EQ(err.find("FAILED"), std::string::npos);
}

TEST_F(TpfSpinodal, DocumentedSpinodalsAreOursToRounding) {
    // The R32/R125 row holds gamma_T and gamma_v converted from the published linear mixing
    // rule to seven decimals, the values the documented spinodal densities belong to: our solver
    // must land on them to rounding, which checks the mixture sums, the departure function and the
    // units far below the 1 % of the envelope checks.
    auto f = R32R125();
    ASSERT_TRUE(f);
    TpfMixtureModel* m = f->mixture_model;
    EXPECT_EQ(m->gamma_t[0][1], 1.0420901);
    EXPECT_EQ(m->gamma_v[0][1], 1.0050934);
    const double* x = f->mole_fractions;
    double liquid = 12.0, vapour = 2.0;
    ASSERT_EQ(tpf_spinodal_density_checked(f.get(), kTpfLiquidRoot, x, 293.0, &liquid), 0);
    ASSERT_EQ(tpf_spinodal_density_checked(f.get(), kTpfVaporRoot, x, 293.0, &vapour), 0);
    EXPECT_NEAR(liquid, 13.2663249410493, 1e-12 * 13.2663249410493);
    EXPECT_NEAR(vapour, 1.78179913224343, 1e-12 * 1.78179913224343);
    EXPECT_EQ(tpf_liquid_spinodal_test(f.get(), x, 293.0, 13.2663249410493), kTpfSpinodalFound);
    EXPECT_EQ(tpf_vapor_spinodal_test(f.get(), x, 293.0, 1.78179913224343), kTpfSpinodalFound);
}

TEST_F(TpfSpinodal, TheFeedsTableAndOtherCompositions) {
    auto f = R32R125();
    ASSERT_TRUE(f);
    TpfFluid* F = f.get();
    const double* x = F->mole_fractions;
    SpinodalTable* t = tpf_spinodal_new(F, 3000);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 3000);
    EXPECT_EQ(t->t_top, -1.0);
    EXPECT_EQ(t->above_top, -1);
    ASSERT_EQ(tpf_spinodal_build(F, x, t), 0);
    ASSERT_GT(t->count, 50);
    for (int i = 1; i < t->count; ++i) {
        ASSERT_GT(t->t[i], t->t[i - 1]) << i;
        EXPECT_GE(t->rho_liquid[i - 1], t->rho_liquid[i]);
        EXPECT_LE(t->rho_vapor[i - 1], t->rho_vapor[i]);
    }
    double tsc = 0, rsc = 0;
    ASSERT_EQ(tpf_spinodal_critical_point(F, x, &tsc, &rsc), 0);
    EXPECT_EQ(t->t_top, tsc);
    EXPECT_EQ(t->rho_liquid[t->count - 1], rsc);
    EXPECT_NEAR(tpf_mix_x_dpdrho(F, x, rsc, tsc), 0.0, 1e-6);
    EXPECT_NEAR(tpf_mix_x_d2pdrho2(F, x, rsc, tsc), 0.0, 1e-6);
    std::printf("spinodal table: %d points from %.4g K to the top %.6g K, %.6g mol/dm3\n", t->count, t->t[0], tsc, rsc);
    int above = -1;
    const double l293 = tpf_spinodal_liquid_density(t, 293.0, &above);
    EXPECT_EQ(above, 0);
    EXPECT_NEAR(l293, 13.2663249410493, 1e-3 * 13.27);
    EXPECT_EQ(tpf_spinodal_vapor_density(t, tsc + 10.0, &above), tpf_spinodal_vapor_density(t, tsc, &above));
    tpf_spinodal_vapor_density(t, tsc + 10.0, &above);
    EXPECT_EQ(above, 1);

    // The feed answers from the table; another composition refines from it, and above that
    // composition's own top only the flag counts.
    double rho = 0, p = 0;
    ASSERT_EQ(tpf_spinodal_for_composition(F, t, kTpfLiquidRoot, x, 293.0, &rho, &p, &above), 0);
    EXPECT_EQ(rho, l293);
    EXPECT_NEAR(p, 1000.0 * tpf_mix_x_pressure(F, x, l293, 293.0), 1e-9 * std::fabs(p));
    const double y[2] = {x[0] + 0.1, x[1] - 0.1};
    ASSERT_EQ(tpf_spinodal_for_composition(F, t, kTpfVaporRoot, y, 293.0, &rho, &p, &above), 0);
    EXPECT_EQ(above, 0);
    EXPECT_NEAR(tpf_mix_x_dpdrho(F, y, rho, 293.0), 0.0, 1e-8);
    EXPECT_LT(tpf_mix_x_d2pdrho2(F, y, rho, 293.0), 0.0);
    EXPECT_EQ(t->last_vapor, rho);
    double tsy = 0, rsy = 0;
    ASSERT_EQ(tpf_spinodal_critical_point(F, y, &tsy, &rsy), 0);
    ASSERT_EQ(tpf_spinodal_for_composition(F, t, kTpfLiquidRoot, y, tsy + 0.5, &rho, &p, &above), 0);
    EXPECT_EQ(above, 1);
    EXPECT_EQ(t->above_top, 1);
    // Back below the top the cached density refines again.
    ASSERT_EQ(tpf_spinodal_for_composition(F, t, kTpfLiquidRoot, y, 293.0, &rho, &p, &above), 0);
    EXPECT_EQ(above, 0);
    EXPECT_EQ(t->above_top, -1);
    EXPECT_NEAR(tpf_mix_x_dpdrho(F, y, rho, 293.0), 0.0, 1e-8);
    EXPECT_GT(tpf_mix_x_d2pdrho2(F, y, rho, 293.0), 0.0);
    tpf_spinodal_free(t);
    VexFree(t);
}

TEST_F(TpfSpinodal, DensitiesOfAKindAndTheirClassification) {
    auto f = R32R125();
    ASSERT_TRUE(f);
    TpfFluid* F = f.get();
    const double* x = F->mole_fractions;
    SpinodalTable* t = tpf_spinodal_new(F, 3000);
    ASSERT_EQ(tpf_spinodal_build(F, x, t), 0);
    const double T = 280.0;
    int above = 0;
    const double rl = tpf_spinodal_liquid_density(t, T, &above), rv = tpf_spinodal_vapor_density(t, T, &above);
    const double pl = 1000.0 * tpf_mix_x_pressure(F, x, rl, T), pv = 1000.0 * tpf_mix_x_pressure(F, x, rv, T);
    ASSERT_LT(pl, pv);
    // Between the spinodal pressures both kinds exist; each lies on its side and meets p.
    const double p = 0.5 * (std::max(pl, 0.0) + pv);
    double liquid = -1.0, vapour = 1e6;  // starts on the wrong side: the computed starts serve
    ASSERT_EQ(tpf_phase_density_pt(F, t, kTpfLiquidRoot, x, p, T, &liquid), 0);
    ASSERT_EQ(tpf_phase_density_pt(F, t, kTpfVaporRoot, x, p, T, &vapour), 0);
    EXPECT_GE(liquid, rl);
    EXPECT_LE(vapour, rv);
    EXPECT_NEAR(1000.0 * tpf_mix_x_pressure(F, x, liquid, T), p, 1e-6);
    EXPECT_NEAR(1000.0 * tpf_mix_x_pressure(F, x, vapour, T), p, 1e-6);
    // Beyond a spinodal pressure that kind does not exist below the top.
    double rho = 10.0;
    EXPECT_EQ(tpf_phase_density_pt(F, t, kTpfLiquidRoot, x, pl - 1000.0, T, &rho), 1);
    EXPECT_EQ(rho, 10.0);
    EXPECT_EQ(tpf_phase_density_pt(F, t, kTpfVaporRoot, x, pv + 1000.0, T, &rho), 1);
    EXPECT_EQ(tpf_phase_density_pt(F, t, 3, x, p, T, &rho), 1);
    // The fallback takes the other kind and says which it found.
    int type = kTpfVaporRoot;
    rho = 1.0;
    EXPECT_EQ(tpf_phase_density_with_fallback(F, t, &type, x, (pv + 1000.0) / 1000.0, T, &rho), 0);
    EXPECT_EQ(type, kTpfLiquidRoot);
    EXPECT_GT(rho, rl);
    // Classification: beyond twice and half the critical density at once, the phase
    // identification parameter between.
    int kind = 0;
    tpf_phase_root_type(F, x, T, 2.0 * F->rho_crit + 1e-9, &kind);
    EXPECT_EQ(kind, kTpfLiquidRoot);
    tpf_phase_root_type(F, x, T, 0.49 * F->rho_crit, &kind);
    EXPECT_EQ(kind, kTpfVaporRoot);
    tpf_phase_root_type(F, x, 400.0, 1.9 * F->rho_crit, &kind);
    EXPECT_EQ(kind, kTpfLiquidRoot);
    tpf_phase_root_type(F, x, 400.0, 0.6 * F->rho_crit, &kind);
    EXPECT_EQ(kind, kTpfVaporRoot);
    tpf_spinodal_free(t);
    VexFree(t);
}

}  // namespace
