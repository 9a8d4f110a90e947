// Saturation lines computed from the Helmholtz and MBWR equations (the knots are equilibria,
// the branches widen, the lines reach the fluids' lower limits, the saturation pressure meets
// the pack's self-check and its ancillary), failures of the construction, and the built-in
// tables of the pseudo-pure blends and air with their point counts, ends and quoted rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/pack_references.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_saturation_build.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/grid_spline.h"

namespace {

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

struct Knots {
    std::vector<double> T, p, liquid, vapour;
};

Knots KnotsOf(int pOfT, int liquidOfT, int vapourOfT) {
    Knots k;
    const NdSpline* pt = FindNdSpline(pOfT);
    const NdSpline* lt = FindNdSpline(liquidOfT);
    const NdSpline* vt = FindNdSpline(vapourOfT);
    const int n = pt->points[0];
    k.T.assign(pt->axes[0], pt->axes[0] + n);
    k.p.assign(pt->values, pt->values + n);
    k.liquid.assign(lt->values, lt->values + n);
    k.vapour.assign(vt->values, vt->values + n);
    return k;
}

double Ancillary(const PackAncillary& a, double T) {
    const double theta = 1.0 - T / a.t_r;
    double sum = 0.0;
    for (int i = 0; i < a.count; ++i) sum += a.n[i] * std::pow(theta, a.t[i]);
    return a.form == 2 ? a.reducing * (1.0 + sum) : a.reducing * std::exp((a.using_tau_r ? a.t_r / T : 1.0) * sum);
}

class SaturationConstruction : public tpftest::TpfRun {
protected:
    int Register(int code, int model) {
        int index = -1;
        EXPECT_EQ(tpf_register_fluid_(code, model, 1, nullptr, nullptr, code, 1, &index), 0) << Captured().err;
        return index;
    }
};

TEST_F(SaturationConstruction, KnotsAreEquilibriaAndTheBranchesWiden) {
    const int index = Register(12, 3);
    TpfHelmholtzModel* m = tpf_checked_fluid(index)->helmholtz_model;
    SaturationCurves* c = m->saturation;
    // The critical point is the equation's own: dp/dv and d2p/dv2 vanish there.
    EXPECT_NEAR(tpf_helm_dpdv(m, c->rho_crit, c->t_crit) / c->rho_crit, 0.0, 1e-5);
    EXPECT_NEAR(tpf_helm_d2pdv2(m, c->rho_crit, c->t_crit) / (c->rho_crit * c->rho_crit), 0.0, 1e-5);
    EXPECT_EQ(c->p_crit, tpf_helm_pressure(m, c->rho_crit, c->t_crit));
    EXPECT_EQ(std::vector<double>({c->t_max_t, c->p_max_t, c->rho_max_t, c->t_max_p, c->p_max_p, c->rho_max_p}),
              std::vector<double>({c->t_crit, c->p_crit, c->rho_crit, c->t_crit, c->p_crit, c->rho_crit}));
    const Knots k = KnotsOf(c->spl_p_bubble_of_t, c->spl_rho_liquid_of_t, c->spl_rho_vapor_of_t);
    EXPECT_GE(k.T.size(), 395u);
    EXPECT_EQ(k.T.front(), tpf_checked_fluid(index)->t_min);
    EXPECT_EQ(k.T.back(), c->t_crit);
    for (std::size_t i = 0; i + 1 < k.T.size(); ++i) {
        SCOPED_TRACE(k.T[i]);
        const double T = k.T[i], pL = tpf_helm_pressure(m, k.liquid[i], T), pV = tpf_helm_pressure(m, k.vapour[i], T);
        // Converged by the solver's step or residual test: equal to a few parts in 1e9.
        EXPECT_NEAR(pL, pV, 1e-9 * k.p[i] + 1e-5);
        EXPECT_NEAR(0.5 * (pL + pV), k.p[i], 1e-9 * k.p[i]);
        const double gap = tpf_helm_density_helmholtz(m, k.vapour[i], T) - tpf_helm_density_helmholtz(m, k.liquid[i], T) -
                           k.p[i] * (1.0 / k.vapour[i] - 1.0 / k.liquid[i]);
        EXPECT_NEAR(gap, 0.0, 1e-5);  // J/kg
        EXPECT_GT(k.liquid[i], k.liquid[i + 1]);
        EXPECT_LT(k.vapour[i], k.vapour[i + 1]);
    }
    // The pressure curves are the same points by pressure.
    const Knots byP = KnotsOf(c->spl_t_bubble_of_p, c->spl_rho_liquid_of_p, c->spl_rho_vapor_of_p);
    EXPECT_EQ(byP.T, k.p);
    EXPECT_EQ(byP.p, k.T);
}

TEST_F(SaturationConstruction, EachLineMeetsThePacksSaturationPressureAndItsAncillary) {
    // (code, model): the reference equation, GERG-2008 water and nitrogen, R125's
    // exp(-delta^e - tau^f) terms, ethanol's Gaussians, methane's MBWR set and its 50-term row,
    // propane and isopentane, whose vapour pressures at their lower limits are near 1e-4 Pa.
    struct Case {
        int code, model;
    };
    const Case cases[] = {{12, 3}, {5, 3}, {2, 3}, {11, 3}, {35, 3}, {28, 1}, {28, 35794}, {29, 3}, {46, 3}};
    for (const Case& k : cases) {
        int index = Register(k.code, k.model);
        TpfFluid* f = tpf_checked_fluid(index);
        SCOPED_TRACE(std::string(f->name) + " model " + std::to_string(k.model));
        int row = -1;
        for (int i = 0; i < TpfFluidDatabase[k.code][0][0]; ++i)
            if (TpfFluidDatabase[k.code][2 + i][0] == k.model) row = static_cast<int>(TpfFluidDatabase[k.code][2 + i][1]);
        const PackPressureCheck* check = nullptr;
        if (k.model == 1) check = &kMbwrRowChecks[row];
        for (const PackPressureCheck& x : kHelmholtzRowChecks)
            if (k.model != 1 && x.row == row) check = &x;
        ASSERT_NE(check, nullptr);
        double T = check->t_sat, rV = 0, rL = 0, p = 0;
        tpf_saturation_t_densities_(&T, &rV, &rL, &p, &index);
        EXPECT_LT(Relative(p / 1000.0, check->p_sat), 1e-6);
        // The saturation pressure from the lower limit to 0.95 T_c against the pack's ancillary.
        const PackAncillary* a = nullptr;
        for (const PackAncillary& x : kSaturationAncillaries)
            if (x.code == k.code && std::string(x.kind) == "pS") a = &x;
        ASSERT_NE(a, nullptr);
        double worst = 0.0;
        const double tc = f->model_kind == kTpfModelMbwr ? f->mbwr_model->saturation->t_crit : f->helmholtz_model->saturation->t_crit;
        for (int i = 0; i <= 40; ++i) {
            double t = f->t_min + (0.95 * tc - f->t_min) * i / 40.0, pt = 0;
            tpf_saturation_t_densities_(&t, &rV, &rL, &pt, &index);
            worst = std::max(worst, Relative(pt, Ancillary(*a, t)));
        }
        std::printf("%s, model %d: saturation pressure within %.2g of the ancillary\n", f->name, k.model, worst);
        EXPECT_LT(worst, 1e-2);
    }
}

TEST_F(SaturationConstruction, EveryModelOfTheDatabaseRegistersWithItsLine) {
    // Refused for want of data: H2O2 and R13B1 (no equation, no ideal part), R236EA's shape
    // factors and methanol's equation (its association term is not in the pack).
    auto refused = [](int code, int model) {
        return code == 6 || code == 13 || (code == 16 && model == 77777) || (code == 42 && model == 3);
    };
    auto vapourPressure = [](int code) -> const PackAncillary* {
        for (const PackAncillary& a : kSaturationAncillaries)
            if (a.code == code && std::string(a.kind) == "pS") return &a;
        return nullptr;
    };
    int lines = 0;
    for (int code = 0; code < kTpfDatabaseFluids; ++code) {
        for (int r = 0; r < TpfFluidDatabase[code][0][0]; ++r) {
            const int model = static_cast<int>(TpfFluidDatabase[code][2 + r][0]);
            const int row = static_cast<int>(TpfFluidDatabase[code][2 + r][1]);
            SCOPED_TRACE("code " + std::to_string(code) + " model " + std::to_string(model));
            int index = -1;
            Captured() = CapturedOutput{};
            const int status = tpf_register_fluid_(code, model, 1, nullptr, nullptr, code, 1, &index);
            EXPECT_EQ(status, refused(code, model) ? 2 : 0) << Captured().err;
            TpfFluid* f = status == 0 ? tpf_checked_fluid(index) : nullptr;
            if (f == nullptr || (f->model_kind != kTpfModelHelmholtz && f->model_kind != kTpfModelMbwr)) continue;
            ++lines;
            const bool mbwr = f->model_kind == kTpfModelMbwr;
            const NdSpline* line = FindNdSpline(mbwr ? f->mbwr_model->saturation->spl_p_of_t
                                                     : f->helmholtz_model->saturation->spl_p_bubble_of_t);
            ASSERT_NE(line, nullptr);
            EXPECT_DOUBLE_EQ(line->axes[0][0], f->t_min);
            const double tc = mbwr ? f->mbwr_model->saturation->t_crit : f->helmholtz_model->saturation->t_crit;
            const PackPressureCheck* check = mbwr ? &kMbwrRowChecks[row] : nullptr;
            for (const PackPressureCheck& c : kHelmholtzRowChecks)
                if (!mbwr && c.row == row) check = &c;
            double rV = 0, rL = 0, p = 0;
            if (check != nullptr && check->t_sat > 0.0) {
                double T = check->t_sat;
                tpf_saturation_t_densities_(&T, &rV, &rL, &p, &index);
                EXPECT_LT(Relative(p / 1000.0, check->p_sat), 1e-6);
            }
            // The ancillaries are fits to the reference equations: 1 % is asked of the rows of
            // code 3 but R1234YF's, C8H18's and R236EA's, whose ancillaries do not describe
            // their equations; the others are printed.
            const PackAncillary* a = vapourPressure(code);
            if (a == nullptr) continue;
            double worst = 0.0;
            for (int i = 0; i <= 40; ++i) {
                double T = f->t_min + (0.95 * tc - f->t_min) * i / 40.0;
                tpf_saturation_t_densities_(&T, &rV, &rL, &p, &index);
                worst = std::max(worst, Relative(p, Ancillary(*a, T)));
            }
            const bool asked = model == 3 && code != 16 && code != 20 && code != 33;
            std::printf("%s, model %d: saturation pressure within %.2g of the ancillary%s\n", f->name, model, worst,
                        asked ? "" : " (not asked)");
            if (asked) {
                EXPECT_LT(worst, 1e-2);
            }
        }
    }
    EXPECT_EQ(lines, 71);  // the four blends included
}

TEST_F(SaturationConstruction, LinesReachTheLowerLimitPastADensityMaximumAndFailedStarts) {
    // Water's saturated liquid is densest at 277 K; below 290 K the 1 % wider start of the
    // continuation fails for the nearly incompressible liquid. Ethanol's continuation fails
    // near 352 K. Propane below 88 K and isopentane below 121 K, with vapours under 1e-7 kg/m3,
    // fail from the correlation start too and are reached from the last two points.
    for (int code : {5, 35, 29, 46}) {
        int index = Register(code, 3);
        TpfFluid* f = tpf_checked_fluid(index);
        SaturationCurves* c = f->helmholtz_model->saturation;
        const Knots k = KnotsOf(c->spl_p_bubble_of_t, c->spl_rho_liquid_of_t, c->spl_rho_vapor_of_t);
        SCOPED_TRACE(f->name);
        // The grid's last temperature is t_c + (t_min - t_c), t_min to the last bit or two.
        EXPECT_DOUBLE_EQ(k.T.front(), f->t_min);
        EXPECT_GE(k.T.size(), 399u);
        // Where the liquid narrows it does so by less than 0.1 % a point.
        for (std::size_t i = 0; i + 1 < k.T.size(); ++i) {
            EXPECT_GT(k.liquid[i], (1.0 - 1e-3) * k.liquid[i + 1]);
        }
        if (code == 5) {
            EXPECT_LT(k.liquid.front(), *std::max_element(k.liquid.begin(), k.liquid.end()));
        }
    }
}

TEST_F(SaturationConstruction, ALineThatCannotBeBuiltStopsTheRunAfterTheSplinesSay) {
    TpfHelmholtzModel* m = tpf_helm_model_new();
    double tmin, tmax, pmax, rhomax, R, omega;
    m->params = tpf_helm_parameters(3, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
    m->cache->set_row = 3;
    m->mapping = kTpfMappingScaled;
    m->r_spec = 1000.0 * R / m->params->molar_mass;
    m->inv_rho_red = 1.0 / (m->params->molar_mass * m->params->rho_red);
    m->saturation->t_crit = m->params->t_crit;
    m->saturation->p_crit = 1000.0 * m->params->p_crit;
    m->saturation->rho_crit = m->params->rho_crit * m->params->molar_mass;
    // A lower limit above the critical temperature leaves only the critical point.
    Captured() = CapturedOutput{};
    EXPECT_EQ(VexGuard(s, [&] { tpf_helmholtz_build_saturation(m, omega, 400.0); }), -2);
    const std::string err = Captured().err;
    EXPECT_NE(err.find("\nError when building '(liquid) pSatA=f(tSatK)' cubic spline!\n"), std::string::npos);
    EXPECT_NE(err.find("\nError when building '(vapor) rhoSat=f(pSatA)' cubic spline!\n"), std::string::npos);
    EXPECT_EQ(err.find("problem occurred"), std::string::npos);
    tpf_helm_model_free(m);
    VexFree(m);
}

TEST_F(SaturationConstruction, BuiltInTablesHaveTheirCountsEndsAndQuotedRows) {
    // code, T points (with the critical point), first and last T; p points, first and last p;
    // the critical point.
    struct Documented {
        int code, tPoints;
        double tFirst, tLast;
        int pPoints;
        double pFirst, pLast, Tc, pc, rhoc;
    };
    const Documented documented[] = {
        {23, 48, 200, 345.265, 57, 50000, 3734700, 345.27, 3734800, 482.162772},
        {24, 82, 200, 359.3425, 143, 12000, 4631495.496, 359.345, 4631703.05354, 453.430936},
        {25, 62, 200, 344.4935, 489, 30000, 4900000, 344.494, 4901200, 459.0300696},
        {26, 62, 200, 343.67, 62, 25000, 3697520, 343.765, 3704900, 490.7370688},
        {39, 85, 60, 132.6311, 92, 50, 3785015, 132.6312, 3785020, 302.622436},
    };
    for (const Documented& t : documented) {
        SCOPED_TRACE(t.code);
        const TpfSaturationTable* byT = tpf_pseudo_pure_table(t.code, 0);
        const TpfSaturationTable* byP = tpf_pseudo_pure_table(t.code, 1);
        ASSERT_NE(byT, nullptr);
        ASSERT_NE(byP, nullptr);
        EXPECT_EQ(byT->rows + 1, t.tPoints);
        EXPECT_EQ(byP->rows + 1, t.pPoints);
        EXPECT_EQ(byT->data[0][0], t.tFirst);
        EXPECT_EQ(byT->data[byT->rows - 1][0], t.tLast);
        EXPECT_EQ(byP->data[0][0], t.pFirst);
        EXPECT_EQ(byP->data[byP->rows - 1][0], t.pLast);
        double Tc, pc, rhoc;
        ASSERT_TRUE(tpf_pseudo_pure_critical_point(t.code, &Tc, &pc, &rhoc));
        EXPECT_EQ(std::vector<double>({Tc, pc, rhoc}), std::vector<double>({t.Tc, t.pc, t.rhoc}));
        // Rows ascend; the bubble side is the denser.
        for (const TpfSaturationTable* table : {byT, byP})
            for (int r = 0; r < table->rows; ++r) {
                if (r > 0) {
                    EXPECT_GT(table->data[r][0], table->data[r - 1][0]);
                }
                if (r + 1 < table->rows) {
                    EXPECT_GT(table->data[r][3], table->data[r][4]) << r;
                }
            }
    }
    // Air's quoted pressure rows: bubble and dew coincide at 50 Pa and part near the top.
    const TpfSaturationTable* air = tpf_pseudo_pure_table(39, 1);
    EXPECT_EQ(std::vector<double>(air->data[0], air->data[0] + 5),
              (std::vector<double>{50, 46.07794063, 46.07794063, 1012.990103, 0.0037807526}));
    EXPECT_EQ(std::vector<double>(air->data[air->rows - 1], air->data[air->rows - 1] + 5),
              (std::vector<double>{3785015, 132.4890427, 132.6312, 358.8001578, 301.0591409}));
    EXPECT_EQ(tpf_pseudo_pure_table(476, 0), nullptr);
}

TEST_F(SaturationConstruction, CodesWithoutTablesSaySoAndFail) {
    SaturationCurves* c = tpf_sat_new();
    Captured() = CapturedOutput{};
    EXPECT_EQ(tpf_pseudo_pure_curves(476, c), 2);
    EXPECT_EQ(Captured().err, "\nNo built-in saturation curves for two-phase fluid code 476\n");
    EXPECT_EQ(c->spl_p_bubble_of_t, 0);
    // The separate bubble and dew curves stop the run for a blend without such tables.
    for (auto build : {tpf_blend_curves_t, tpf_blend_curves_p}) {
        Captured() = CapturedOutput{};
        EXPECT_EQ(VexGuard(s, [&] { build(23, c); }), -2);
        EXPECT_EQ(Captured().err, "\nNo built-in saturation curves for two-phase fluid code 23\n");
    }
    tpf_sat_release(c);
    VexFree(c);
}

}  // namespace
