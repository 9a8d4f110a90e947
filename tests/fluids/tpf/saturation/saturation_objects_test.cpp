// Saturation records: creation, the curves built from point lists and their evaluators (floors,
// clamps, critical values), the two-phase states at and beyond the top of the curves, the
// two-phase pressure rule of bubble and dew curves with the states it gives, and the zero
// searches on a spline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Tests store the records they make in curves_ and pure_, so TearDown frees them before the base
// teardown runs.
class SaturationObjects : public tpftest::TpfRun {
protected:
    void TearDown() override {
        VexFree(curves_);
        VexFree(pure_);
        tpftest::TpfRun::TearDown();
    }
    // Bubble and dew curves of a made-up zeotropic blend from 360 K down to 200 K: the top
    // row is where the two sides meet.
    SaturationCurves* Blend() {
        // 17 rows from 360 K down to 200 K in 10 K steps, with tau = 1 - T/360, so tau is 0 at the
        // top. At the top both densities are 450 and both pressures are 4e6. Below it, the dew
        // pressure falls faster (7.5 tau) and is also scaled by 0.98, so it stays below the bubble
        // pressure.
        curves_ = tpf_sat_new();
        const int n = 17;
        for (int i = 0; i < n; ++i) {
            const double T = 360.0 - 10.0 * i, tau = 1.0 - T / 360.0;
            T_.push_back(T);
            pb_.push_back(4.0e6 * std::exp(-7.0 * tau));
            pd_.push_back(4.0e6 * std::exp(-7.5 * tau) * (i == 0 ? 1.0 : 0.98));
            rl_.push_back(450.0 * (1.0 + 2.0 * std::sqrt(tau)));
            rv_.push_back(450.0 * (1.0 - 1.4 * std::sqrt(tau)));
        }
        // The 200 K vapour density is set under the 1e-12 floor, and the 210 K one is forced to
        // 2.0, so the vapour still falls toward the bottom row.
        rv_.back() = 1e-13;  // below the floor
        rv_[n - 2] = 2.0;
        // The top row becomes the end state that evaluators and states return above the curves.
        curves_->t_max_t = curves_->t_max_p = T_[0];
        curves_->p_max_t = curves_->p_max_p = pb_[0];
        curves_->rho_max_t = curves_->rho_max_p = rl_[0];
        EXPECT_EQ(tpf_sat_build_t_curves(curves_, n, T_.data(), pb_.data(), pd_.data(), rl_.data(), rv_.data()), 0);
        // The pressure curves need ascending pressures, so the rows are reversed. The bubble
        // temperatures are passed for both the bubble and the dew temperature arguments.
        std::vector<double> p(pb_.rbegin(), pb_.rend());
        std::vector<double> tb(T_.rbegin(), T_.rend()), rl(rl_.rbegin(), rl_.rend()), rv(rv_.rbegin(), rv_.rend());
        // Pressure curves over the bubble pressures, ascending this time.
        EXPECT_EQ(tpf_sat_build_p_curves(curves_, n, p.data(), tb.data(), tb.data(), rl.data(), rv.data()), 0);
        return curves_;
    }
    SaturationCurves* curves_ = nullptr;
    PureSaturationCurves* pure_ = nullptr;
    // Blend's rows in descending temperature order. Tests compare evaluator results against them.
    std::vector<double> T_, pb_, pd_, rl_, rv_;
};

// New pure records start at -10 for values and spline handles; curve records start at -1 for
// values and 0 for handles.
TEST_F(SaturationObjects, NewRecordsHoldTheirStartValues) {
    pure_ = tpf_pure_sat_new();
    EXPECT_EQ(pure_->t_crit, -10.0);
    EXPECT_EQ(pure_->p_crit, -10.0);
    EXPECT_EQ(pure_->rho_crit, -10.0);
    EXPECT_EQ(pure_->spl_t_of_p, -10);
    EXPECT_EQ(pure_->spl_rho_vapor_of_t, -10);
    curves_ = tpf_sat_new();
    EXPECT_EQ(curves_->t_crit, -1.0);
    EXPECT_EQ(curves_->rho_max_p, -1.0);
    EXPECT_EQ(curves_->spl_t_bubble_of_p, 0);
    EXPECT_EQ(curves_->spl_intercept_of_t, 0);
    TpfValueCache* cache = tpf_value_cache_new(5);
    ASSERT_NE(cache, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cache->values[i], 0.0);
    EXPECT_TRUE(std::isnan(cache->key_tau));
    EXPECT_TRUE(std::isnan(cache->key_delta));
    tpf_value_cache_free(cache);
    // Freeing the cache nulls its values pointer only; the record itself still needs VexFree.
    EXPECT_EQ(cache->values, nullptr);
    VexFree(cache);
    TpfTransportValues* limits = tpf_transport_values_new();
    EXPECT_EQ(limits->t_min, -1.0);
    EXPECT_EQ(limits->rho_max, -1.0);
    VexFree(limits);
}

TEST_F(SaturationObjects, RecordsThatCannotBeMadeStopTheRun) {
    // Setting the fail count to 0 makes the next allocation fail, and each constructor then stops
    // the run through the guard. -1 restores normal allocation, and each message names the
    // function that failed.
    VexFailAllocationAfter(0);
    EXPECT_EQ(VexGuard(s, [] { tpf_pure_sat_new(); }), kGuardStopped);
    VexFailAllocationAfter(0);
    EXPECT_EQ(VexGuard(s, [] { tpf_sat_new(); }), kGuardStopped);
    VexFailAllocationAfter(-1);
    EXPECT_NE(Captured().err.find("Could not allocate storage in tpf_pure_sat_new"), std::string::npos);
    EXPECT_NE(Captured().err.find("Could not allocate storage in tpf_sat_new"), std::string::npos);
}

TEST_F(SaturationObjects, CurvesGoThroughTheirPointsWithFloorsAndClamps) {
    SaturationCurves* c = Blend();
    // The bottom row is left out, since its vapour density lies under the floor.
    for (std::size_t i = 0; i + 1 < T_.size(); ++i) {
        EXPECT_NEAR(tpf_sat_p_bubble(c, T_[i]), pb_[i], 1e-9 * pb_[i]);
        EXPECT_NEAR(tpf_sat_p_dew(c, T_[i]), pd_[i], 1e-9 * pd_[i]);
        EXPECT_NEAR(tpf_sat_rho_liquid_t(c, T_[i]), rl_[i], 1e-9 * rl_[i]);
        EXPECT_NEAR(tpf_sat_t_bubble(c, pb_[i]), T_[i], 1e-9 * T_[i]);
    }
    // A value below 1e-12 is floored; its slope is not.
    EXPECT_EQ(tpf_sat_rho_vapor_t(c, T_.back()), 1e-12);
    EXPECT_LT(tpf_sat_drho_vapor_dt(c, T_.back()), 0.0);
    // Above the top the curves answer at the top; the unclamped dew pressure goes on.
    EXPECT_EQ(tpf_sat_p_bubble(c, 400.0), tpf_sat_p_bubble(c, 360.0));
    EXPECT_EQ(tpf_sat_dp_dew_dt(c, 400.0), tpf_sat_dp_dew_dt(c, 360.0));
    // At 370 K, above the 360 K top, the clamped dew pressure stays at its 360 K value while the
    // unclamped one follows the spline upward. Likewise 9e6 Pa, above p_max_p = 4e6, answers as at
    // p_max_p.
    EXPECT_GT(tpf_sat_p_dew_unclamped(c, 370.0), tpf_sat_p_dew(c, 370.0));
    EXPECT_EQ(tpf_sat_t_bubble(c, 9e6), tpf_sat_t_bubble(c, c->p_max_p));
    EXPECT_GT(tpf_sat_dt_bubble_dp(c, 1e6), 0.0);
    EXPECT_LT(tpf_sat_drho_liquid_dt(c, 300.0), 0.0);
}

TEST_F(SaturationObjects, StatesAtAndBeyondTheTopOfTheCurves) {
    SaturationCurves* c = Blend();
    double rv, rl, p, T;
    // At exactly 360 K the top row is returned as a point. One ulp above it the end state follows:
    // rho_max_t as vapour, -1 as the liquid marker, and p_max_t.
    tpf_sat_state_t(c, 360.0, &rv, &rl, &p);
    EXPECT_NEAR(rl, rl_[0], 1e-9 * rl_[0]);
    EXPECT_NEAR(p, pb_[0], 1e-9 * pb_[0]);
    tpf_sat_state_t(c, std::nextafter(360.0, 400.0), &rv, &rl, &p);
    EXPECT_EQ(rv, c->rho_max_t);
    EXPECT_EQ(rl, -1.0);
    EXPECT_EQ(p, c->p_max_t);
    // At 300 K the pressure is the mean of the bubble and dew pressures.
    tpf_sat_state_t(c, 300.0, &rv, &rl, &p);
    EXPECT_NEAR(p, (tpf_sat_p_bubble(c, 300.0) + tpf_sat_p_dew(c, 300.0)) / 2, 1e-9 * p);
    tpf_sat_state_p(c, c->p_max_p, &rv, &rl, &T);
    EXPECT_EQ(T, c->t_max_p);
    EXPECT_EQ(rv, c->rho_max_p);
    EXPECT_EQ(rl, -1.0);
    tpf_sat_state_p(c, pb_[4], &rv, &rl, &T);
    EXPECT_NEAR(T, T_[4], 1e-9 * T_[4]);
    EXPECT_NEAR(rl, rl_[4], 1e-6 * rl_[4]);
}

// The rule is a line in density at each temperature, p = a·rho + b, through (liquid, bubble) and
// (vapour, dew). At 360 K both points are (450, 4e6), giving a slope of 0 and an intercept of 4e6.
// The loop leaves out the top and the floored bottom rows.
TEST_F(SaturationObjects, TwoPhaseRuleJoinsTheDewAndBubblePoints) {
    SaturationCurves* c = Blend();
    ASSERT_EQ(tpf_sat_build_two_phase_rule(c, static_cast<int>(T_.size()), T_.data(), pb_.data(), pd_.data(),
                                           rl_.data(), rv_.data()),
              0);
    for (std::size_t i = 1; i + 1 < T_.size(); ++i) {
        SCOPED_TRACE(T_[i]);
        const double a = tpf_sat_slope(c, T_[i]), b = tpf_sat_intercept(c, T_[i]);
        EXPECT_NEAR(a * rl_[i] + b, pb_[i], 1e-9 * pb_[i]);
        EXPECT_NEAR(a * rv_[i] + b, pd_[i], 1e-9 * pb_[i]);
    }
    // The top row, where the densities meet: no slope, the mean pressure.
    EXPECT_NEAR(tpf_sat_slope(c, 360.0), 0.0, 1e-9);
    EXPECT_NEAR(tpf_sat_intercept(c, 360.0), pb_[0], 1e-9 * pb_[0]);
    // The derivatives are checked against central differences over ±1e-4 K.
    const double h = 1e-4;
    EXPECT_NEAR(tpf_sat_dslope_dt(c, 300.0), (tpf_sat_slope(c, 300.0 + h) - tpf_sat_slope(c, 300.0 - h)) / (2 * h),
                1e-5 * std::fabs(tpf_sat_dslope_dt(c, 300.0)));
    EXPECT_NEAR(tpf_sat_dintercept_dt(c, 300.0),
                (tpf_sat_intercept(c, 300.0 + h) - tpf_sat_intercept(c, 300.0 - h)) / (2 * h),
                1e-5 * std::fabs(tpf_sat_dintercept_dt(c, 300.0)));

    // States at T: the bubble pressure at and above the liquid density, the dew pressure at and
    // below the vapour's, the rule between with the densities of the pressure curves.
    const double T = 300.0, rl = tpf_sat_rho_liquid_t(c, T), rv = tpf_sat_rho_vapor_t(c, T);
    const double a = tpf_sat_slope(c, T), b = tpf_sat_intercept(c, T);
    struct Case {
        double rho, p, vapour, liquid;
    };
    // At the middle density the pressure comes from the rule, while the phase densities come from
    // the pressure curves at that pressure, not from the temperature curves.
    const double mid = 0.5 * (rl + rv), pMid = a * mid + b;
    const Case cases[] = {
        {rl, tpf_sat_p_bubble(c, T), rv, rl},
        {2.0 * rl, tpf_sat_p_bubble(c, T), rv, rl},
        {rv, tpf_sat_p_dew(c, T), rv, rl},
        {mid, pMid, tpf_sat_rho_vapor_p(c, pMid), tpf_sat_rho_liquid_p(c, pMid)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rho);
        double v, l, p;
        // Equality is exact: each case must take its branch, not just come out close.
        tpf_sat_state_t_rho(c, T, k.rho, &v, &l, &p);
        EXPECT_EQ(std::vector<double>({v, l, p}), std::vector<double>({k.vapour, k.liquid, k.p}));
    }
    // By quality: x = 0 and 1 are the bubble and dew pressures, x between the rule at the
    // overall density of that vapour fraction.
    double v, l, p, t;
    tpf_sat_state_t_quality(c, T, 0.0, &v, &l, &p);
    EXPECT_EQ(p, tpf_sat_p_bubble(c, T));
    tpf_sat_state_t_quality(c, T, 1.0, &v, &l, &p);
    EXPECT_EQ(p, tpf_sat_p_dew(c, T));
    tpf_sat_state_t_quality(c, T, 0.3, &v, &l, &p);
    EXPECT_EQ(std::vector<double>({v, l}), std::vector<double>({rv, rl}));
    // The overall density at vapour mass fraction x is 1/(x/rv + (1-x)/rl) = rv·rl/(x(rl-rv) +
    // rv), which the rule then maps to a pressure.
    EXPECT_NEAR(p, a * (rv * rl / (0.3 * (rl - rv) + rv)) + b, 1e-9 * p);

    // States at p: the temperature at which the rule gives p, by Newton.
    const double pp = 1.5e6;
    // Densities from the pressure curves at 1.5 MPa. The trial densities lie 20 %, 50 % and 90 %
    // of the way from liquid to vapour.
    const double lp = tpf_sat_rho_liquid_p(c, pp), vp = tpf_sat_rho_vapor_p(c, pp);
    for (double rho : {0.8 * lp + 0.2 * vp, 0.5 * (lp + vp), 0.1 * lp + 0.9 * vp}) {
        SCOPED_TRACE(rho);
        tpf_sat_state_p_rho(c, pp, rho, &v, &l, &t);
        EXPECT_NEAR(tpf_sat_slope(c, t) * rho + tpf_sat_intercept(c, t), pp, 1e-9 * pp);
        // After the solve, the phase densities come from the temperature curves at the solved t.
        EXPECT_EQ(std::vector<double>({v, l}), std::vector<double>({tpf_sat_rho_vapor_t(c, t), tpf_sat_rho_liquid_t(c, t)}));
    }
    // Above the liquid density the bubble temperature is returned; below the vapour density, the
    // dew temperature.
    tpf_sat_state_p_rho(c, pp, 1.1 * lp, &v, &l, &t);
    EXPECT_EQ(t, tpf_sat_t_bubble(c, pp));
    tpf_sat_state_p_rho(c, pp, 0.9 * vp, &v, &l, &t);
    EXPECT_EQ(t, tpf_sat_t_dew(c, pp));
    // Quality 0 gives the pressure-curve densities with the bubble temperature.
    tpf_sat_state_p_quality(c, pp, 0.0, &v, &l, &t);
    EXPECT_EQ(std::vector<double>({v, l, t}), std::vector<double>({vp, lp, tpf_sat_t_bubble(c, pp)}));
    tpf_sat_state_p_quality(c, pp, 1.0, &v, &l, &t);
    EXPECT_EQ(t, tpf_sat_t_dew(c, pp));
    tpf_sat_state_p_quality(c, pp, 0.4, &v, &l, &t);
    const double mix = lp * vp / ((lp - vp) * 0.4 + vp);
    EXPECT_NEAR(tpf_sat_slope(c, t) * mix + tpf_sat_intercept(c, t), pp, 1e-9 * pp);

    // Beyond the top: the end state with no liquid.
    tpf_sat_state_t_rho(c, 361.0, 400.0, &v, &l, &p);
    EXPECT_EQ(std::vector<double>({v, l, p}), std::vector<double>({c->rho_max_t, -1.0, c->p_max_t}));
    tpf_sat_state_t_quality(c, 361.0, 0.5, &v, &l, &p);
    EXPECT_EQ(std::vector<double>({v, l, p}), std::vector<double>({c->rho_max_t, -1.0, c->p_max_t}));
    // At or above p_max_p: rho_max_p, the -1 liquid marker and t_max_p, whatever the density or
    // quality.
    tpf_sat_state_p_rho(c, c->p_max_p, 400.0, &v, &l, &t);
    EXPECT_EQ(std::vector<double>({v, l, t}), std::vector<double>({c->rho_max_p, -1.0, c->t_max_p}));
    tpf_sat_state_p_quality(c, 2.0 * c->p_max_p, 0.5, &v, &l, &t);
    EXPECT_EQ(std::vector<double>({v, l, t}), std::vector<double>({c->rho_max_p, -1.0, c->t_max_p}));
}

TEST_F(SaturationObjects, CoincidingBubbleAndDewPressuresHoldForEveryDensityBetween) {
    SaturationCurves* c = Blend();
    // Passing the bubble pressures as dew pressures makes the rule flat: slope 0, so every density
    // between the phases gives the bubble pressure.
    ASSERT_EQ(tpf_sat_build_two_phase_rule(c, static_cast<int>(T_.size()), T_.data(), pb_.data(), pb_.data(),
                                           rl_.data(), rv_.data()),
              0);
    const double T = 300.0;
    for (double share : {0.1, 0.5, 0.9}) {
        const double rho = tpf_sat_rho_vapor_t(c, T) + share * (tpf_sat_rho_liquid_t(c, T) - tpf_sat_rho_vapor_t(c, T));
        double v, l, p;
        tpf_sat_state_t_rho(c, T, rho, &v, &l, &p);
        EXPECT_NEAR(p, tpf_sat_p_bubble(c, T), 1e-9 * p) << share;
    }
    EXPECT_NEAR(tpf_sat_slope(c, T), 0.0, 1e-9);
}

TEST_F(SaturationObjects, TwoPhaseRuleFailuresAreReported) {
    curves_ = tpf_sat_new();
    double T[3] = {300, 250, 200}, p[3] = {1e6, 4e5, 1e5}, rl[3] = {800, 900, 1000}, rv[3] = {40, 15, 4};
    // One allocation succeeds and the next fails. The build returns 2 with the memory message and
    // leaves the slope handle at 0.
    VexFailAllocationAfter(1);
    EXPECT_EQ(tpf_sat_build_two_phase_rule(curves_, 3, T, p, p, rl, rv), 2);
    VexFailAllocationAfter(-1);
    EXPECT_EQ(Captured().err, "\nMemory error while creating saturation data!");
    EXPECT_EQ(curves_->spl_slope_of_t, 0);
    // A spline that cannot be built leaves -1 and the status says so.
    Captured() = CapturedOutput{};
    // Equal abscissas cannot make a spline, so the handle is -1 and the status is 2.
    double same[3] = {300, 300, 300};
    EXPECT_EQ(tpf_sat_build_two_phase_rule(curves_, 3, same, p, p, rl, rv), 2);
    EXPECT_EQ(curves_->spl_slope_of_t, -1);
    EXPECT_NE(Captured().err.find("cubic spline!"), std::string::npos);
}

// A line from 350 K down to 200 K. The critical values are set by hand and then returned at or
// above the critical temperature or pressure; derivatives above the top equal those at the top.
TEST_F(SaturationObjects, LineEvaluatorsGiveTheCriticalValuesAtAndAboveThePoint) {
    pure_ = tpf_pure_sat_new();
    pure_->t_crit = 350.0;
    pure_->p_crit = 5e6;
    pure_->rho_crit = 400.0;
    std::vector<double> T = {350, 330, 300, 250, 200}, p = {5e6, 3.4e6, 1.8e6, 5.0e5, 6.0e4};
    std::vector<double> rl = {400, 700, 900, 1100, 1250}, rv = {400, 160, 80, 20, 2.5};
    pure_->spl_p_of_t = tpf_spline_1d(5, T.data(), p.data(), "p");
    pure_->spl_t_of_p = tpf_spline_1d(5, p.data(), T.data(), "T");
    pure_->spl_rho_liquid_of_t = tpf_spline_1d(5, T.data(), rl.data(), "rl");
    pure_->spl_rho_vapor_of_t = tpf_spline_1d(5, T.data(), rv.data(), "rv");
    pure_->spl_rho_liquid_of_p = tpf_spline_1d(5, p.data(), rl.data(), "rlp");
    pure_->spl_rho_vapor_of_p = tpf_spline_1d(5, p.data(), rv.data(), "rvp");
    EXPECT_EQ(tpf_pure_sat_p(pure_, 350.0), 5e6);
    EXPECT_EQ(tpf_pure_sat_rho_liquid_t(pure_, 351.0), 400.0);
    EXPECT_EQ(tpf_pure_sat_rho_vapor_t(pure_, 350.0), 400.0);
    EXPECT_EQ(tpf_pure_sat_t(pure_, 5e6), 350.0);
    EXPECT_EQ(tpf_pure_sat_rho_liquid_p(pure_, 6e6), 400.0);
    EXPECT_EQ(tpf_pure_sat_rho_vapor_p(pure_, 5e6), 400.0);
    EXPECT_EQ(tpf_pure_sat_dpdt(pure_, 360.0), tpf_pure_sat_dpdt(pure_, 350.0));
    EXPECT_EQ(tpf_pure_sat_dtdp(pure_, 7e6), tpf_pure_sat_dtdp(pure_, 5e6));
    EXPECT_NEAR(tpf_pure_sat_p(pure_, 300.0), 1.8e6, 1e-6);
    EXPECT_NEAR(tpf_pure_sat_t(pure_, 5.0e5), 250.0, 1e-9);
    EXPECT_NEAR(tpf_pure_sat_rho_vapor_p(pure_, 1.8e6), 80.0, 1e-9);
    // Far below the line the continued curve goes negative: the floor holds.
    EXPECT_EQ(tpf_pure_sat_p(pure_, -500.0), 1e-12);
}

TEST_F(SaturationObjects, ASplineThatCannotBeBuiltIsReportedByItsLabel) {
    double x[2] = {1.0, 1.0}, y[2] = {0.0, 1.0};
    // A repeated abscissa gives handle -1. The label is quoted in the error, which is the last
    // text written.
    EXPECT_EQ(tpf_spline_1d(2, x, y, "(vapor) rhoSat=f(tSatK)"), -1);
    const std::string err = Captured().err;
    const std::string line = "\nError when building '(vapor) rhoSat=f(tSatK)' cubic spline!\n";
    ASSERT_GE(err.size(), line.size());
    EXPECT_EQ(err.substr(err.size() - line.size()), line);
    curves_ = tpf_sat_new();
    double T[3] = {300, 250, 200}, p[3] = {1e6, 4e5, 1e5}, bad[3] = {1e6, std::nan(""), 1e5};
    // A NaN dew pressure fails only the dew curve, which is left at -1, and the status is 2.
    EXPECT_EQ(tpf_sat_build_t_curves(curves_, 3, T, p, bad, p, p), 2);
    EXPECT_EQ(curves_->spl_p_dew_of_t, -1);
}

TEST_F(SaturationObjects, ZeroSearchesOnASpline) {
    std::vector<double> x, y;
    // The parabola (x-2)^2 - 1 is sampled on [0, 4] in steps of 0.2. Its roots are 1 and 3 and its
    // minimum is at 2; each search returns 0 and lands on the one nearest its start.
    for (int i = 0; i <= 20; ++i) {
        x.push_back(0.2 * i);
        y.push_back((x.back() - 2.0) * (x.back() - 2.0) - 1.0);
    }
    int handle = tpf_spline_1d(21, x.data(), y.data(), "parabola");
    ASSERT_GE(handle, 0);
    double at = 0.5;
    EXPECT_EQ(tpf_spline_find_root(&handle, &at), 0);
    EXPECT_NEAR(at, 1.0, 1e-6);
    at = 3.5;
    EXPECT_EQ(tpf_spline_find_root(&handle, &at), 0);
    EXPECT_NEAR(at, 3.0, 1e-6);
    at = 1.2;
    EXPECT_EQ(tpf_spline_find_extremum(&handle, &at), 0);
    EXPECT_NEAR(at, 2.0, 1e-6);
    // A line has no extremum: the start stays.
    std::vector<double> line = x;
    // y = x has zero slope nowhere, so the extremum search returns 1 and leaves the start
    // unchanged.
    int lineHandle = tpf_spline_1d(21, x.data(), line.data(), "line");
    at = 1.5;
    EXPECT_EQ(tpf_spline_find_extremum(&lineHandle, &at), 1);
    EXPECT_EQ(at, 1.5);
}

}  // namespace
