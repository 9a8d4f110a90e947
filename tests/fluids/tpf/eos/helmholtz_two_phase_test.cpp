// Two-phase functions and solvers of a Helmholtz fluid (R134A's reference equation): states
// from the curves and their one-step refinement, above the top of the curves, two-phase dp/dT
// and cv, the pressure with the dome held at saturation pressure, the density solvers, the
// temperature solver's two-phase test, and the phase-side memory under the discontinuity
// protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/run/discontinuity.h"

namespace {

constexpr int kR134A = 12;

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

class HelmholtzTwoPhase : public tpftest::TpfRun {
protected:
    void SetUp() override {
        tpftest::TpfRun::SetUp();
        ASSERT_EQ(tpf_register_fluid_(kR134A, 3, 1, nullptr, nullptr, 1, 1, &index), 0) << Captured().err;
        f = tpf_checked_fluid(index);
        m = f->helmholtz_model;
        c = m->saturation;
    }
    // Minus the difference of the Gibbs energies of two states at T.
    double GibbsGap(double rV, double rL, double T) {
        const double p = 0.5 * (tpf_helm_pressure(m, rV, T) + tpf_helm_pressure(m, rL, T));
        return tpf_helm_density_helmholtz(m, rV, T) - tpf_helm_density_helmholtz(m, rL, T) - p * (1.0 / rV - 1.0 / rL);
    }
    int index = -1;
    TpfFluid* f = nullptr;
    TpfHelmholtzModel* m = nullptr;
    SaturationCurves* c = nullptr;
};

TEST_F(HelmholtzTwoPhase, StatesFromTheCurvesAndTheirRefinement) {
    // The top of the curves is the refined critical point; a pure fluid's curves coincide.
    EXPECT_EQ(c->t_max_t, c->t_crit);
    EXPECT_EQ(c->p_max_p, c->p_crit);
    EXPECT_NEAR(c->t_crit, 374.21, 0.01);
    EXPECT_EQ(tpf_sat_p_dew(c, 300.0), tpf_sat_p_bubble(c, 300.0));
    double rV = 0, rL = 0, p = 0, T = 0;
    for (double t : {200.0, 300.0, 370.0}) {
        SCOPED_TRACE(t);
        tpf_helm_saturation_rho_t(f, t, 500.0, &rV, &rL, &p);
        EXPECT_EQ(p, tpf_sat_p_bubble(c, t));
        EXPECT_EQ(rV, tpf_sat_rho_vapor_t(c, t));
        // One equilibrium step brings the pair closer to equal pressure and Gibbs energy.
        const double before = std::fabs(GibbsGap(rV, rL, t));
        double sV = 0, sL = 0, ps = 0;
        tpf_helm_saturation_t_refined(f, t, &sV, &sL, &ps);
        EXPECT_LE(std::fabs(GibbsGap(sV, sL, t)), before);
        EXPECT_LT(Relative(tpf_helm_pressure(m, sV, t), ps), 1e-8);
        EXPECT_LT(Relative(tpf_helm_pressure(m, sL, t), ps), 1e-6);
        // The split at an overall density between them takes the same step.
        double xV = 0, xL = 0, px = 0;
        tpf_helm_split_t(f, t, 0.5 * (sV + sL), &xV, &xL, &px);
        EXPECT_EQ(xV, sV);
        EXPECT_EQ(xL, sL);
        EXPECT_LT(Relative(px, ps), 1e-6);
        // By pressure: the bubble temperature and the densities there.
        tpf_helm_saturation_p(f, ps, &rV, &rL, &T);
        EXPECT_NEAR(T, t, 1e-6 * t);
        tpf_helm_saturation_p_x(f, ps, 0.3, &xV, &xL, &T);
        EXPECT_EQ(xV, rV);
        tpf_helm_saturation_p_rho(f, ps, 1.0, &xV, &xL, &T);
        EXPECT_EQ(xL, rL);
        tpf_helm_saturation_p_h(f, ps, 1e5, &xV, &xL, &T);
        EXPECT_EQ(T, tpf_sat_t_bubble(c, ps));
    }
    // The refined pressure is never above the critical one.
    tpf_helm_saturation_t_refined(f, c->t_max_t * (1.0 - 1e-7), &rV, &rL, &p);
    EXPECT_LE(p, c->p_crit);
}

TEST_F(HelmholtzTwoPhase, AboveTheTopOfTheCurves) {
    double rV = 0, rL = 0, p = 0, T = 0;
    const double above = c->t_max_t + 1.0;
    tpf_helm_split_t(f, above, 300.0, &rV, &rL, &p);
    EXPECT_EQ(std::vector<double>({rV, rL, p}), (std::vector<double>{c->rho_max_t, -1.0, c->p_max_t}));
    tpf_helm_saturation_t_refined(f, above, &rV, &rL, &p);
    EXPECT_EQ(std::vector<double>({rV, rL, p}), (std::vector<double>{c->rho_max_t, -1.0, c->p_max_t}));
    tpf_helm_saturation_rho_t(f, c->t_max_t, 300.0, &rV, &rL, &p);
    EXPECT_EQ(std::vector<double>({rV, rL, p}), (std::vector<double>{c->rho_max_p, -1.0, c->p_max_p}));
    // At the top temperature itself the quality state gives both densities the top one.
    tpf_helm_saturation_x_t(f, c->t_max_t, 0.5, &rV, &rL, &p);
    EXPECT_EQ(std::vector<double>({rV, rL, p}), (std::vector<double>{c->rho_max_t, c->rho_max_t, c->p_max_t}));
    tpf_helm_saturation_x_t(f, above, 0.5, &rV, &rL, &p);
    EXPECT_EQ(rL, -1.0);
    tpf_helm_saturation_p(f, c->p_max_p, &rV, &rL, &T);
    EXPECT_EQ(std::vector<double>({rV, rL, T}), (std::vector<double>{c->rho_max_p, -1.0, c->t_max_p}));
    EXPECT_EQ(tpf_helm_two_phase_dpdt(f, 300.0, c->t_max_t), 0.0);
    EXPECT_EQ(tpf_helm_two_phase_dpdv(f, 300.0, above), 0.0);
    EXPECT_EQ(tpf_helm_two_phase_cv_residual(f, 300.0, above), 0.0);
    double pSat = 0.0;
    EXPECT_EQ(tpf_helm_pressure_vt(f, 300.0, above, &pSat), tpf_helm_pressure(m, 300.0, above));
    EXPECT_EQ(pSat, c->p_max_t);
}

TEST_F(HelmholtzTwoPhase, TwoPhaseDerivativesAndThePressureInTheDome) {
    for (double T : {230.0, 300.0, 350.0}) {
        SCOPED_TRACE(T);
        const double h = 1e-5 * T;
        // dp/dT on the line: the dew curve's slope, and Clausius-Clapeyron on the equation.
        const double dpdt = tpf_helm_two_phase_dpdt(f, 500.0, T);
        EXPECT_NEAR(dpdt, (tpf_sat_p_dew(c, T + h) - tpf_sat_p_dew(c, T - h)) / (2 * h), 1e-6 * dpdt);
        double rV, rL, p;
        tpf_helm_saturation_t_refined(f, T, &rV, &rL, &p);
        const double R = m->r_spec;
        const double ds = tpf_helm_residual_entropy(m, rV, T) - R * std::log(rV) - tpf_helm_residual_entropy(m, rL, T) +
                          R * std::log(rL);
        EXPECT_NEAR(dpdt, ds / (1.0 / rV - 1.0 / rL), 1e-4 * dpdt);
        EXPECT_EQ(tpf_helm_two_phase_dpdv(f, 500.0, T), 0.0);
        // cv of the residual part at fixed overall density: the temperature derivative of the
        // phases' residual energies weighted by the vapour fraction.
        const double rho = 2.0 * tpf_sat_rho_vapor_t(c, T);
        auto energy = [&](double t) {
            const double v = tpf_sat_rho_vapor_t(c, t), l = tpf_sat_rho_liquid_t(c, t);
            const double x = v * (l - rho) / (rho * (l - v));
            return x * tpf_helm_residual_energy(m, v, t) + (1.0 - x) * tpf_helm_residual_energy(m, l, t);
        };
        const double cv = tpf_helm_two_phase_cv_residual(f, rho, T);
        EXPECT_NEAR(cv, (energy(T + h) - energy(T - h)) / (2 * h), 1e-5 * std::fabs(cv));
        // The pressure in the dome is the saturation pressure, outside it the equation's.
        double pSat = 0.0;
        const double pIn = tpf_helm_pressure_vt(f, rho, T, &pSat);
        EXPECT_EQ(pIn, pSat);
        EXPECT_NEAR(tpf_sat_t_bubble(c, pSat), T, 1e-12 * T);
        const double gas = 0.5 * tpf_sat_rho_vapor_t(c, T);
        EXPECT_EQ(tpf_helm_pressure_vt(f, gas, T, &pSat), tpf_helm_pressure(m, gas, T));
    }
}

TEST_F(HelmholtzTwoPhase, DensityAndTemperatureSolvers) {
    struct Case {
        double p, T;
    };
    for (const Case k : {Case{1e5, 300.0}, Case{3e6, 260.0}, Case{8e6, 420.0}, Case{5e6, 380.0}}) {
        SCOPED_TRACE(std::to_string(k.p) + " Pa, " + std::to_string(k.T) + " K");
        int iterations = 0;
        const double v = tpf_density_pt(f, k.p, k.T, &iterations);
        EXPECT_LT(Relative(tpf_helm_pressure(m, 1.0 / v, k.T), k.p), 1e-12);
        EXPECT_GE(iterations, 1);
        EXPECT_LE(iterations, 51);
        int side = -1, crossed = -1;
        EXPECT_LT(Relative(tpf_helm_volume_pt_side(f, k.p, k.T, -1.0, &side, &crossed), v), 1e-12);
        // A start volume is iterated from, not handed back.
        EXPECT_LT(Relative(tpf_helm_volume_pt_side(f, k.p, k.T, 1.05 * v, &side, &crossed), v), 1e-12);
        int steps = -1;
        EXPECT_NEAR(tpf_helm_temperature_pv(f, k.p, 1.0 / v, 0.0, 0, &steps), k.T, 1e-7 * k.T);
        EXPECT_NEAR(tpf_helm_temperature_pv(f, k.p, 1.0 / v, 1.2 * k.T, 1, &steps), k.T, 1e-7 * k.T);
        EXPECT_NEAR(tpf_helm_temperature_pd(m, k.p, 1.0 / v, k.T + 30.0, &steps), k.T, 1e-9 * k.T);
    }
    // The liquid and vapour start where the curves put them.
    int iterations = 0;
    EXPECT_GT(1.0 / tpf_density_pt(f, 1e6, 300.0, &iterations), tpf_sat_rho_liquid_t(c, 312.0));
    EXPECT_LT(1.0 / tpf_density_pt(f, 1e6, 330.0, &iterations), tpf_sat_rho_vapor_t(c, 312.0));
    // Between the saturated densities at p the temperature is T_sat, without a step.
    double rV, rL, tSat;
    tpf_helm_saturation_p(f, 1e6, &rV, &rL, &tSat);
    int steps = -1;
    EXPECT_EQ(tpf_helm_temperature_pv(f, 1e6, 0.5 * (rV + rL), 200.0, 1, &steps), tSat);
    EXPECT_EQ(steps, 0);
}

TEST_F(HelmholtzTwoPhase, CrossingTheLineWarnsOnceAtTheAcceptedPointAndIsReportedInChecks) {
    auto flag = [](int fl) { SetDiscontinuityFlag(&fl); };
    int side = 0, crossed = -1;
    double p = 5e5, liquidT = 280.0, vapourT = 300.0;
    auto solve = [&](double T) {
        Captured() = CapturedOutput{};
        return tpf_volume_pt_(&p, &T, &side, &crossed, &index);
    };
    // While the first call lasts the side is taken silently, whatever it held.
    s->firstCall = 1;
    flag(1);
    solve(vapourT);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(crossed, 0);
    EXPECT_EQ(Captured().err, "");
    s->firstCall = 0;
    struct Step {
        int flag;
        double T;
        int side, crossed, status;
        const char* err;
    };
    const Step steps[] = {
        {1, vapourT, 1, 0, 1, ""},
        {2, liquidT, 1, 0, kDiscHard, ""},  // a check finds the crossing and keeps the side
        {1, liquidT, 1, 0, 1, ""},
        {0, liquidT, 0, 1, 0, "\nWarning: saturation curve crossed  "},  // accepted: switch and say so
        {1, liquidT, 0, 0, 1, ""},
        {2, liquidT, 0, 0, kEvalCheck, ""},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE("flag " + std::to_string(st.flag) + " T " + std::to_string(st.T));
        flag(st.flag);
        double v = solve(st.T), T = st.T;
        EXPECT_EQ(side, st.side);
        EXPECT_EQ(crossed, st.crossed);
        EXPECT_EQ(GetDiscontinuityStatus(), st.status);
        EXPECT_EQ(Captured().err, st.err);
        EXPECT_LT(Relative(tpf_pressure_(&v, &T, &index), p), 1e-9);
    }
    // Above the top of the curves a change of side is stored silently.
    p = 5e6;
    flag(0);
    solve(300.0);
    solve(420.0);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(crossed, 0);
    EXPECT_EQ(Captured().err, "");
    // Side -1 is never changed; a start volume never reads the curves or the side.
    side = -1;
    tpf_helm_volume_pt_side(f, 5e5, liquidT, -1.0, &side, &crossed);
    EXPECT_EQ(side, -1);
    side = 1;
    tpf_helm_volume_pt_side(f, 5e5, liquidT, 1e-3, &side, &crossed);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(crossed, 0);
}

}  // namespace
