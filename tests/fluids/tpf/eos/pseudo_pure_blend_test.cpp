// The built-in curves of the pseudo-pure blends and air, and the blend branch of the Helmholtz
// two-phase functions on a two-component record built here: R407C's pseudo-pure equation with
// its tabulated bubble and dew curves (the set-up itself needs the mixture model for the
// blend's viscosity).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_saturation_build.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/grid_spline.h"

namespace {

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

class PseudoPureCurves : public tpftest::TpfRun {};

TEST_F(PseudoPureCurves, BlendsAndAirWithTheirCountsEndsAndCriticalPoints) {
    // code, T points and ends, p points and ends (the critical point counted and last).
    struct Documented {
        int code, tPoints;
        double tFirst;
        int pPoints;
        double pFirst, Tc, pc, rhoc;
    };
    const Documented documented[] = {
        {23, 48, 200, 57, 50000, 345.27, 3734800, 482.162772},
        {24, 82, 200, 143, 12000, 359.345, 4631703.05354, 453.430936},
        {25, 62, 200, 489, 30000, 344.494, 4901200, 459.0300696},
        {26, 62, 200, 62, 25000, 343.765, 3704900, 490.7370688},
        {39, 85, 60, 92, 50, 132.6312, 3785020, 302.622436},
    };
    for (const Documented& t : documented) {
        SCOPED_TRACE(t.code);
        SaturationCurves* c = tpf_sat_new();
        Captured() = CapturedOutput{};
        EXPECT_EQ(tpf_pseudo_pure_curves(t.code, c), 0);
        EXPECT_EQ(Captured().err, "");
        EXPECT_EQ(std::vector<double>({c->t_max_t, c->p_max_t, c->rho_max_t, c->t_max_p, c->p_max_p, c->rho_max_p}),
                  std::vector<double>({t.Tc, t.pc, t.rhoc, t.Tc, t.pc, t.rhoc}));
        for (int handle : {c->spl_p_bubble_of_t, c->spl_p_dew_of_t, c->spl_rho_liquid_of_t, c->spl_rho_vapor_of_t,
                           c->spl_slope_of_t, c->spl_intercept_of_t}) {
            const NdSpline* s = FindNdSpline(handle);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->points[0], t.tPoints);
            EXPECT_EQ(s->axes[0][0], t.tFirst);
            EXPECT_EQ(s->axes[0][t.tPoints - 1], t.Tc);
        }
        for (int handle : {c->spl_t_bubble_of_p, c->spl_t_dew_of_p, c->spl_rho_liquid_of_p, c->spl_rho_vapor_of_p}) {
            const NdSpline* s = FindNdSpline(handle);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->points[0], t.pPoints);
            EXPECT_EQ(s->axes[0][0], t.pFirst);
            EXPECT_EQ(s->axes[0][t.pPoints - 1], t.pc);
        }
        // The curves meet at the critical point, and the two-phase rule joins the dew and bubble
        // states: p = a rho + b at both.
        EXPECT_NEAR(tpf_sat_p_bubble(c, t.Tc), t.pc, 1e-9 * t.pc);
        EXPECT_NEAR(tpf_sat_t_dew(c, t.pc), t.Tc, 1e-9 * t.Tc);
        const double T = 0.5 * (t.tFirst + t.Tc);
        const double a = tpf_sat_slope(c, T), b = tpf_sat_intercept(c, T);
        EXPECT_LT(Relative(a * tpf_sat_rho_liquid_t(c, T) + b, tpf_sat_p_bubble(c, T)), 1e-3);
        EXPECT_LT(Relative(a * tpf_sat_rho_vapor_t(c, T) + b, tpf_sat_p_dew(c, T)), 1e-3);
        tpf_sat_release(c);
        VexFree(c);
    }
}

TEST_F(PseudoPureCurves, AirsBubbleAndDewTemperaturesMeetAtLowPressureAndPartAtTheTop) {
    SaturationCurves* c = tpf_sat_new();
    ASSERT_EQ(tpf_pseudo_pure_curves(39, c), 0);
    EXPECT_NEAR(tpf_sat_t_bubble(c, 3785015.0), 132.4890427, 1e-9);
    EXPECT_NEAR(tpf_sat_t_dew(c, 3785015.0), 132.6312, 1e-9);
    EXPECT_EQ(tpf_sat_t_bubble(c, 50.0), tpf_sat_t_dew(c, 50.0));
    EXPECT_NEAR(tpf_sat_t_bubble(c, 50.0), 46.07794063, 1e-9);
    // In between the dew temperature lies above the bubble temperature.
    for (double p : {1e4, 1e5, 1e6}) EXPECT_GT(tpf_sat_t_dew(c, p), tpf_sat_t_bubble(c, p)) << p;
    tpf_sat_release(c);
    VexFree(c);
}

TEST_F(PseudoPureCurves, ARecordWithComponentsTakesTheTablesAndFailsWhenACurveCannotBeBuilt) {
    // Air's pseudo-pure code on a record with components: the tables' curves instead of the
    // computed line, the top of the curves as the critical point.
    auto init = [&](TpfFluid* f, int* status) {
        f->component_count = 2;
        return VexGuard(s, [&] { *status = tpf_init_pure_fluid(f, 39, 21768); });
    };
    TpfFluid* f = tpf_fluid_new();
    int status = -1;
    ASSERT_EQ(init(f, &status), 0);
    EXPECT_EQ(status, 0);
    SaturationCurves* c = f->helmholtz_model->saturation;
    EXPECT_EQ(std::vector<double>({c->t_crit, c->p_crit, c->rho_crit}), (std::vector<double>{132.6312, 3785020, 302.622436}));
    EXPECT_EQ(FindNdSpline(c->spl_t_bubble_of_p)->points[0], 92);
    tpf_fluid_clear(f);
    // Every allocation of the curves, the last the set-up makes, may fail: either the run stops,
    // or a curve that could not be built makes the set-up fail; it never passes with an invalid
    // handle.
    const long before = VexAllocationCount();
    ASSERT_EQ(init(f, &status), 0);
    const long setUp = VexAllocationCount() - before;
    tpf_fluid_clear(f);
    c = tpf_sat_new();
    const long curvesStart = VexAllocationCount();
    ASSERT_EQ(tpf_pseudo_pure_curves(39, c), 0);
    const long curves = VexAllocationCount() - curvesStart;
    tpf_sat_release(c);
    VexFree(c);
    int failedCurves = 0;
    // Every fourth of the splines' allocations, each of the last ones (the rule's splines and
    // work arrays).
    for (long k = setUp - curves;; k += k < setUp - 16 ? 4 : 1) {
        SCOPED_TRACE(k);
        Captured() = CapturedOutput{};
        VexFailAllocationAfter(k);
        const int guard = init(f, &status);
        VexFailAllocationAfter(-1);
        const bool done = guard == 0 && status == 0;
        if (guard == 0) {
            c = f->helmholtz_model != nullptr ? f->helmholtz_model->saturation : nullptr;
            const bool valid = c != nullptr && c->spl_t_bubble_of_p > 0 && c->spl_p_bubble_of_t > 0 &&
                               c->spl_slope_of_t > 0 && c->spl_intercept_of_t > 0 && c->spl_rho_vapor_of_p > 0;
            if (status == 0) {
                EXPECT_TRUE(valid);
            } else {
                EXPECT_EQ(status, 2);
                const std::string end = "\nTwo-phase fluid initialization failure";
                const std::string err = Captured().err;
                ASSERT_GE(err.size(), end.size());
                EXPECT_EQ(err.substr(err.size() - end.size()), end);
                ++failedCurves;
            }
        }
        tpf_fluid_clear(f);
        if (done || k > setUp) break;
    }
    EXPECT_GT(failedCurves, 0);
    VexFree(f);
}

// R407C: pseudo-pure Helmholtz row 34, ideal-gas row 38, database code 24, two components.
class BlendBranch : public tpftest::TpfRun {
protected:
    void SetUp() override {
        tpftest::TpfRun::SetUp();
        f = tpf_fluid_new();
        f->component_count = 2;
        f->components[0] = tpf_fluid_new();
        f->components[1] = tpf_fluid_new();
        f->fluid_code = 24;
        f->model_kind = kTpfModelHelmholtz;
        m = f->helmholtz_model = tpf_helm_model_new();
        double omega = 0.0;
        m->params = tpf_helm_parameters(34, &f->t_min, &f->t_max, &f->p_max, &f->rho_max, &f->gas_constant, &omega);
        m->cache->set_row = 34;
        m->mapping = kTpfMappingScaled;
        f->molar_mass_g = m->params->molar_mass;
        f->molar_mass = f->molar_mass_g / 1000.0;
        f->specific_gas_constant = f->gas_constant / f->molar_mass;
        m->r_spec = f->specific_gas_constant;
        m->inv_rho_red = 1.0 / (f->molar_mass_g * m->params->rho_red);
        f->ideal_gas = tpf_ideal_gas_record(38);
        c = m->saturation;
        ASSERT_EQ(tpf_pseudo_pure_curves(24, c), 0);
    }
    void TearDown() override {
        tpf_fluid_clear(f);
        VexFree(f);
        tpftest::TpfRun::TearDown();
    }
    double Enthalpy(double rho, double T) { return tpf_ideal_energy(f, T) + tpf_helm_enthalpy_departure(m, rho, T); }
    TpfFluid* f = nullptr;
    TpfHelmholtzModel* m = nullptr;
    SaturationCurves* c = nullptr;
};

TEST_F(BlendBranch, StatesComeFromTheBubbleAndDewCurves) {
    const double T = 280.0, rho = 300.0, p = 0.5 * (tpf_sat_p_bubble(c, T) + tpf_sat_p_dew(c, T));
    ASSERT_GT(tpf_sat_p_bubble(c, T), 1.01 * tpf_sat_p_dew(c, T));  // a zeotropic blend
    using TFunction = void (*)(TpfFluid*, double, double, double*, double*, double*);
    struct Case {
        const char* name;
        TFunction ours;
        void (*curves)(SaturationCurves*, double, double, double*, double*, double*);
        double first, second;
    };
    const Case cases[] = {
        {"split at T", tpf_helm_split_t, tpf_sat_state_t_rho, T, rho},
        {"saturation at T, rho", tpf_helm_saturation_rho_t, tpf_sat_state_t_rho, T, rho},
        {"quality at T", tpf_helm_saturation_x_t, tpf_sat_state_t_quality, T, 0.4},
        {"saturation at p, rho", tpf_helm_saturation_p_rho, tpf_sat_state_p_rho, p, rho},
        {"quality at p", tpf_helm_saturation_p_x, tpf_sat_state_p_quality, p, 0.4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        double a[3], b[3];
        k.ours(f, k.first, k.second, &a[0], &a[1], &a[2]);
        k.curves(c, k.first, k.second, &b[0], &b[1], &b[2]);
        EXPECT_EQ(std::vector<double>(a, a + 3), std::vector<double>(b, b + 3));
    }
    double a[3], b[3];
    tpf_helm_saturation_p(f, p, &a[0], &a[1], &a[2]);
    tpf_sat_state_p(c, p, &b[0], &b[1], &b[2]);
    EXPECT_EQ(std::vector<double>(a, a + 3), std::vector<double>(b, b + 3));
    // The refined state takes no equilibrium step: the curves' densities, the mean pressure of
    // the equation at them.
    double rV, rL, pr;
    tpf_helm_saturation_t_refined(f, T, &rV, &rL, &pr);
    EXPECT_EQ(rV, tpf_sat_rho_vapor_t(c, T));
    EXPECT_EQ(rL, tpf_sat_rho_liquid_t(c, T));
    EXPECT_EQ(pr, std::min(c->p_crit, 0.5 * (tpf_helm_pressure(m, rV, T) + tpf_helm_pressure(m, rL, T))));
    // In the dome the pressure is the rule's, and it changes with the volume and temperature.
    double pSat = 0.0;
    EXPECT_EQ(tpf_helm_pressure_vt(f, rho, T, &pSat), pSat);
    EXPECT_NEAR(pSat, tpf_sat_slope(c, T) * rho + tpf_sat_intercept(c, T), 1e-9 * pSat);
    EXPECT_EQ(tpf_helm_two_phase_dpdv(f, rho, T), -tpf_sat_slope(c, T) * rho * rho);
    EXPECT_EQ(tpf_helm_two_phase_dpdt(f, rho, T), tpf_sat_dslope_dt(c, T) * rho + tpf_sat_dintercept_dt(c, T));
    // Between the saturated densities at p the temperature is the state's, without a step.
    double sV, sL, tSat;
    tpf_sat_state_p_rho(c, p, rho, &sV, &sL, &tSat);
    int steps = -1;
    EXPECT_EQ(tpf_helm_temperature_pv(f, p, rho, 200.0, 1, &steps), tSat);
    EXPECT_EQ(steps, 0);
}

TEST_F(BlendBranch, VolumeBetweenDewAndBubblePressureIsTheRulesAtOnce) {
    const double T = 280.0, pd = tpf_sat_p_dew(c, T), pb = tpf_sat_p_bubble(c, T);
    const double a = tpf_sat_slope(c, T), b = tpf_sat_intercept(c, T);
    ASSERT_GT(a, 0.0);
    auto flag = [](int fl) { SetDiscontinuityFlag(&fl); };
    flag(0);
    s->firstCall = 0;
    for (double share : {0.01, 0.5, 0.99}) {
        SCOPED_TRACE(share);
        const double p = pd + share * (pb - pd);
        int side = 1, crossed = -1;
        Captured() = CapturedOutput{};
        EXPECT_EQ(tpf_helm_volume_pt_side(f, p, T, -1.0, &side, &crossed), a / (p - b));
        // Neither the side nor the warning: the state never reached the test.
        EXPECT_EQ(side, 1);
        EXPECT_EQ(crossed, 0);
        EXPECT_EQ(Captured().err, "");
    }
    // Outside the band the equation is solved on the side of the curve that bounds it.
    struct Case {
        double p;
        int side;
    };
    for (const Case k : {Case{0.9 * pd, 1}, Case{1.1 * pb, 0}}) {
        SCOPED_TRACE(k.p);
        int side = 0, crossed = 0;
        s->firstCall = 1;
        const double v = tpf_helm_volume_pt_side(f, k.p, T, -1.0, &side, &crossed);
        EXPECT_EQ(side, k.side);
        EXPECT_LT(Relative(tpf_helm_pressure(m, 1.0 / v, T), k.p), 1e-10);
        if (k.side == 1) EXPECT_LT(1.0 / v, tpf_sat_rho_vapor_t(c, T));
        else EXPECT_GT(1.0 / v, tpf_sat_rho_liquid_t(c, T));
    }
    s->firstCall = 0;
}

TEST_F(BlendBranch, EnthalpyStatesGlideFromBubbleToDewTemperature) {
    const double p = 5e5;
    const double tBub = tpf_sat_t_bubble(c, p), tDew = tpf_sat_t_dew(c, p);
    ASSERT_GT(tDew, tBub + 1.0);
    const double hBub = Enthalpy(tpf_sat_rho_liquid_p(c, p), tBub), hDew = Enthalpy(tpf_sat_rho_vapor_p(c, p), tDew);
    double rV, rL, T;
    tpf_helm_saturation_p_h(f, p, hBub - 1e3, &rV, &rL, &T);
    EXPECT_EQ(T, tBub);
    tpf_helm_saturation_p_h(f, p, hDew + 1e3, &rV, &rL, &T);
    EXPECT_EQ(T, tDew);
    for (double share : {0.2, 0.5, 0.8}) {
        SCOPED_TRACE(share);
        const double h = hBub + share * (hDew - hBub);
        tpf_helm_saturation_p_h(f, p, h, &rV, &rL, &T);
        EXPECT_GT(T, tBub);
        EXPECT_LT(T, tDew);
        EXPECT_EQ(rV, tpf_sat_rho_vapor_t(c, T));
        EXPECT_EQ(rL, tpf_sat_rho_liquid_t(c, T));
        // The state's enthalpy at that temperature: the phases weighted by the vapour fraction of
        // the overall density the rule gives at p.
        const double mix = (p - tpf_sat_intercept(c, T)) / tpf_sat_slope(c, T);
        const double x = rV * (rL - mix) / (mix * (rL - rV));
        EXPECT_NEAR(Enthalpy(rL, T) + x * (Enthalpy(rV, T) - Enthalpy(rL, T)), h, 1e-6 * std::fabs(hDew - hBub));
    }
    // At or above the top of the pressure curves: the top state.
    tpf_helm_saturation_p_h(f, c->p_max_p, hBub, &rV, &rL, &T);
    EXPECT_EQ(std::vector<double>({rV, rL, T}), (std::vector<double>{c->rho_max_p, -1.0, c->t_max_p}));
}

}  // namespace
