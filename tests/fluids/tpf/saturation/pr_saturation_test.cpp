// Peng-Robinson fluids with their saturation lines: registration, the critical state, the
// knots of the line against an equal-pressure, equal-Gibbs solution by scipy, the states taken
// from the line with their one-step correction, the solvers, and the phase-side memory of the
// density solver under the discontinuity protocol.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_peng_robinson.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_saturation_build.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/grid_spline.h"

namespace {

using tpftest::Numbers;
using tpftest::RunPython;
using tpftest::SourcePath;

constexpr int kR134A = 12;

double Relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

class PrFluid : public tpftest::TpfRun {
protected:
    int Register(int code) {
        int index = -1;
        EXPECT_EQ(tpf_register_fluid_(code, 5, 1, nullptr, nullptr, code, 1, &index), 0) << Captured().err;
        return index;
    }
    PrModel* ModelOf(int index) { return tpf_checked_fluid(index)->pr_model; }
    void TearDown() override {
        for (PrModel* m : models_) {
            pr_free_model(m);
            VexFree(m);
        }
        tpftest::TpfRun::TearDown();
    }
    // A model built directly from a set, its line computed (for the sets no fluid can use).
    PrModel* Direct(int set) {
        double tc, pc, rhoc, tmin, tmax, pmax, rhomax, R, omega;
        PrModel* m = pr_new_model();
        models_.push_back(m);
        m->params = pr_load_set(set, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
        m->saturation->t_crit = tc;
        m->saturation->p_crit = 1000.0 * pc;
        m->saturation->rho_crit = rhoc * m->params->molar_mass_g;
        tpf_pr_build_saturation(m, tmin);
        return m;
    }
    std::vector<PrModel*> models_;
};

// The knots of a line: temperatures, pressures and both densities.
struct Knots {
    std::vector<double> T, p, liquid, vapour;
};

Knots KnotsOf(const PureSaturationCurves* c) {
    Knots k;
    const NdSpline* pt = FindNdSpline(c->spl_p_of_t);
    const NdSpline* lt = FindNdSpline(c->spl_rho_liquid_of_t);
    const NdSpline* vt = FindNdSpline(c->spl_rho_vapor_of_t);
    const int n = pt->points[0];
    k.T.assign(pt->axes[0], pt->axes[0] + n);
    k.p.assign(pt->values, pt->values + n);
    k.liquid.assign(lt->values, lt->values + n);
    k.vapour.assign(vt->values, vt->values + n);
    return k;
}

TEST_F(PrFluid, R134aRegistersFirstWithTheCriticalStateOfItsCubic) {
    EXPECT_EQ(Register(kR134A), 1);
    EXPECT_EQ(Captured().err, "");
    int index = 1;
    double p = 0, v = 0, T = 0;
    tpf_critical_state_(&p, &v, &T, &index);
    EXPECT_LT(Relative(T, 374.2017696), 1e-9);
    EXPECT_LT(Relative(p, 4058985.877), 1e-9);
    EXPECT_LT(Relative(v, 1.0 / 434.9246293), 1e-6);
    double out = 0;
    tpf_critical_point(index, 21, &out);
    EXPECT_EQ(out, p);
    const TpfFluid* f = tpf_checked_fluid(1);
    EXPECT_EQ(f->model_kind, kTpfModelPengRobinson);
    EXPECT_STREQ(f->name, "R134A");
    EXPECT_EQ(f->t_crit, 374.21);  // the fluid keeps the table's values, the line the refined ones
    EXPECT_EQ(f->p_triple, 389.6);
    EXPECT_EQ(f->t_triple, 169.85);
    EXPECT_DOUBLE_EQ(f->rho_triple_liquid, 102.032 * 15.5942);
    EXPECT_EQ(f->acentric_factor, 0.32684);
    EXPECT_DOUBLE_EQ(f->specific_gas_constant, 8.314472 / 0.102032);
}

TEST_F(PrFluid, EveryFluidWithAPengRobinsonSetRegisters) {
    const int codes[] = {1, 2, 3, 5, 9, 11, 12, 33, 34, 35, 36};
    int expected = 1;
    for (int code : codes) {
        SCOPED_TRACE("fluid " + std::to_string(code));
        EXPECT_EQ(Register(code), expected++);
        const TpfFluid* f = tpf_checked_fluid(expected - 1);
        EXPECT_EQ(f->model_kind, kTpfModelPengRobinson);
        const PureSaturationCurves* c = f->pr_model->saturation;
        // The line runs from the refined critical point down to the set's lower limit.
        const Knots k = KnotsOf(c);
        EXPECT_GT(k.T.size(), 300u);
        EXPECT_EQ(k.T.back(), c->t_crit);
        EXPECT_NEAR(k.T.front(), f->t_min, 1e-9 * f->t_min);
    }
    EXPECT_EQ(Captured().err, "");
}

TEST_F(PrFluid, KnotsAreEqualPressureEqualGibbsStatesOfTheCubic) {
    // Sets 0 (R13B1) and 12 (H2O2) through the model directly, R134A through its registration.
    struct Line {
        int set;
        const PureSaturationCurves* curves;
    };
    std::vector<Line> lines = {{0, Direct(0)->saturation}, {12, Direct(12)->saturation}};
    lines.push_back({3, ModelOf(Register(kR134A))->saturation});
    for (const Line& line : lines) {
        SCOPED_TRACE("set " + std::to_string(line.set));
        const Knots k = KnotsOf(line.curves);
        std::vector<double> args;
        for (std::size_t i = 0; i + 1 < k.T.size(); ++i) args.insert(args.end(), {k.T[i], k.p[i]});
        const auto reference =
            RunPython(SourcePath("fluids/tpf/eos/pr_reference.py"), "saturation " + std::to_string(line.set) + Numbers(args),
                      "python3-scipy is not installed: no reference saturation states");
        if (!reference.skip.empty()) GTEST_SKIP() << reference.skip;
        ASSERT_EQ(reference.status, 0) << reference.text;
        ASSERT_EQ(reference.lines.size(), k.T.size() - 1);
        for (std::size_t i = 0; i + 1 < k.T.size(); ++i) {
            const auto& r = reference.lines[i];
            // The pressure is the one of equal Gibbs energy; the densities are the outer roots at
            // it. Near the critical point the roots move much faster than the pressure, so they are
            // compared at the knot's own pressure, and with the equilibrium's roots more loosely.
            EXPECT_LT(Relative(k.p[i], std::stod(r[3])), 1e-8) << "T " << k.T[i];
            EXPECT_LT(Relative(k.vapour[i], std::stod(r[6])), 1e-8) << "T " << k.T[i];
            EXPECT_LT(Relative(k.liquid[i], std::stod(r[7])), 1e-8) << "T " << k.T[i];
            EXPECT_LT(Relative(k.vapour[i], std::stod(r[4])), 1e-6) << "T " << k.T[i];
            EXPECT_LT(Relative(k.liquid[i], std::stod(r[5])), 1e-6) << "T " << k.T[i];
        }
    }
}

TEST_F(PrFluid, StatesFromTheLine) {
    PrModel* m = ModelOf(Register(kR134A));
    const PureSaturationCurves* c = m->saturation;
    double vv, vl, p, x;
    // Above the critical temperature: the critical state; at it, still the line.
    pr_saturation_at_t(m, 400.0, 0.0, &vv, &vl, &p);
    EXPECT_EQ(p, c->p_crit);
    EXPECT_EQ(vv, 1.0 / c->rho_crit);
    EXPECT_EQ(vl, -1.0);
    pr_saturation_split(m, c->t_crit, 0.002, &vv, &vl, &p, &x);
    EXPECT_EQ(vl, 1.0 / c->rho_crit);
    EXPECT_TRUE(std::isfinite(x));
    // Below it the one-step correction brings the two sides to nearly equal pressures.
    const double T = 300.0;
    pr_saturation_at_t(m, T, 0.0, &vv, &vl, &p);
    const double vvLine = vv, vlLine = vl, pLine = p;
    pr_saturation_refined(m, T, &vv, &vl, &p);
    const double pv = pr_pressure(m->params, 1.0 / vv, T), pl = pr_pressure(m->params, 1.0 / vl, T);
    EXPECT_LE(std::fabs(pv - pl), std::fabs(pr_pressure(m->params, 1.0 / vvLine, T) -
                                            pr_pressure(m->params, 1.0 / vlLine, T)) + 1e-9);
    EXPECT_NEAR(p, pLine, 1e-6 * pLine);
    EXPECT_NEAR(p, (pv + pl) / 2, 1e-9 * p);
    const double v = 0.5 * (vl + vv);
    pr_saturation_split(m, T, v, &vv, &vl, &p, &x);
    EXPECT_NEAR(x, (v - vl) / (vv - vl), 1e-12);
    // Within 1e-6 kg/m3 of each other the saturated densities are the line's.
    const double tNear = std::nextafter(c->t_crit, 0.0);
    pr_saturation_at_t(m, tNear, 0.0, &vv, &vl, &p);
    double vv2, vl2, p2;
    pr_saturation_refined(m, tNear, &vv2, &vl2, &p2);
    if (std::pow(1.0 / vl - 1.0 / vv, 2) <= 1e-12) {
        EXPECT_EQ(vv2, vv);
        EXPECT_EQ(vl2, vl);
        EXPECT_EQ(p2, p);
    }
    // At a pressure: below the critical one the line, at or above it the critical state.
    double rv, rl, tSat;
    const double slope = pr_saturation_densities_at_p(m, 1e6, &rv, &rl, &tSat);
    EXPECT_GT(slope, 0.0);
    EXPECT_NEAR(tpf_pure_sat_p(m->saturation, tSat), 1e6, 1e-4 * 1e6);
    EXPECT_EQ(pr_saturation_densities_at_p(m, c->p_crit, &rv, &rl, &tSat), 0.0);
    EXPECT_EQ(rl, -1.0);
    EXPECT_EQ(rv, c->rho_crit);
    EXPECT_EQ(tSat, c->t_crit);
}

TEST_F(PrFluid, Solvers) {
    PrModel* m = ModelOf(Register(kR134A));
    PrParameters* r = m->params;
    const PureSaturationCurves* c = m->saturation;
    // Inside the dome the pressure is the saturation pressure, refined onto the curve's T.
    double pSat = 0;
    double vv, vl, tSat;
    pr_saturation_volumes_at_p(m, 7e5, &vv, &vl, &tSat);
    const double inside = pr_pressure_vt(m, 0.5 * (vv + vl), tSat, &pSat);
    EXPECT_EQ(inside, pSat);
    EXPECT_NEAR(tpf_pure_sat_t(m->saturation, pSat), tSat, 1e-9 * tSat);
    EXPECT_EQ(pr_pressure_vt(m, 0.5 * vl, tSat, &pSat), pr_pressure(r, 2.0 / vl, tSat));
    EXPECT_EQ(pr_pressure_vt(m, 0.002, 400.0, &pSat), pr_pressure(r, 500.0, 400.0));
    EXPECT_EQ(pSat, c->p_crit);
    // Density from (p, T) on either side and above the critical point.
    for (auto [p, T] : {std::pair{7e5, 250.0}, {7e5, 320.0}, {6e6, 300.0}, {6e6, 420.0}}) {
        int iterations = 0;
        const double v = pr_volume_pt(m, p, T, &iterations);
        EXPECT_LT(Relative(pr_pressure(r, 1.0 / v, T), p), 1e-10) << p << " " << T;
        EXPECT_LE(iterations, 51);
        int side = -1, crossed = 0;
        EXPECT_LT(Relative(pr_volume_pt_tracked(m, p, T, -1.0, &side, &crossed), v), 1e-10);
    }
    // Temperature from (p, rho): the saturation temperature inside the dome, Newton outside.
    int iterations = -1;
    EXPECT_EQ(pr_temperature_pv(m, 7e5, 2.0 / (vv + vl), 200.0, 1, &iterations), tSat);
    EXPECT_EQ(iterations, 0);
    const double rho = 1.0 / pr_volume_pt(m, 7e5, 320.0, &iterations);
    EXPECT_NEAR(pr_temperature_pv(m, 7e5, rho, 0.0, 0, &iterations), 320.0, 1e-8);
    EXPECT_NEAR(pr_temperature_pv(m, 7e5, rho, 330.0, 1, &iterations), 320.0, 1e-8);
}

TEST_F(PrFluid, CrossingTheLineWarnsOnceAtTheAcceptedPointAndIsReportedInChecks) {
    int index = Register(kR134A);
    auto flag = [](int f) { SetDiscontinuityFlag(&f); };
    int side = 1, crossed = -1;
    double p = 5e5, liquidT = 280.0, vapourT = 300.0;
    auto solve = [&](double T) {
        Captured() = CapturedOutput{};
        return tpf_volume_pt_(&p, &T, &side, &crossed, &index);
    };
    // While the first call lasts the side is taken silently, whatever it held.
    s->firstCall = 1;
    flag(1);
    solve(liquidT);
    EXPECT_EQ(side, 0);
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
        {1, liquidT, 0, 0, 1, ""},
        {2, vapourT, 0, 0, kDiscHard, ""},  // a check finds the crossing and keeps the side
        {1, vapourT, 0, 0, 1, ""},
        {0, vapourT, 1, 1, 0, "\nWarning: saturation curve crossed ! "},  // accepted: switch and say so
        {1, vapourT, 1, 0, 1, ""},
        {0, vapourT, 1, 0, 0, ""},
        {2, vapourT, 1, 0, kEvalCheck, ""},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE("flag " + std::to_string(st.flag) + " T " + std::to_string(st.T));
        flag(st.flag);
        double v = solve(st.T);
        EXPECT_EQ(side, st.side);
        EXPECT_EQ(crossed, st.crossed);
        EXPECT_EQ(GetDiscontinuityStatus(), st.status);
        EXPECT_EQ(Captured().err, st.err);
        double T = st.T;
        EXPECT_LT(Relative(tpf_pressure_(&v, &T, &index), p), 1e-9);
    }
    // Above the critical pressure there is no line: the side follows silently.
    p = 6e6;
    flag(0);
    solve(300.0);
    solve(420.0);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(crossed, 0);
    EXPECT_EQ(Captured().err, "");
    // Side -1 is never changed; a start volume skips the memory altogether.
    PrModel* m = ModelOf(index);
    side = -1;
    pr_volume_pt_tracked(m, 5e5, liquidT, -1.0, &side, &crossed);
    EXPECT_EQ(side, -1);
    side = 0;
    EXPECT_GT(pr_volume_pt_tracked(m, 5e5, vapourT, 0.04, &side, &crossed), 0.0);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(crossed, 0);
}

TEST_F(PrFluid, ALineThatCannotBeBuiltStopsTheRun) {
    // A lower limit above the critical temperature leaves only the critical point.
    double tc, pc, rhoc, tmin, tmax, pmax, rhomax, R, omega;
    PrModel* m = pr_new_model();
    models_.push_back(m);
    m->params = pr_load_set(3, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
    m->saturation->t_crit = tc;
    m->saturation->p_crit = 1000.0 * pc;
    m->saturation->rho_crit = rhoc * m->params->molar_mass_g;
    EXPECT_EQ(VexGuard(s, [&] { tpf_pr_build_saturation(m, 400.0); }), kGuardStopped);
    const std::string err = Captured().err;
    const std::string line = "\nA problem occurred when creating saturation data for eosPR!";
    ASSERT_GE(err.size(), line.size());
    EXPECT_EQ(err.substr(err.size() - line.size()), line);
}

}  // namespace
