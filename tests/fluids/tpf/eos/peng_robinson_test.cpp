// The Peng-Robinson model on its own: every formula against differences of the others, the
// parameter records, the density roots, the temperature solver and the critical point of the
// cubic (against an exact solution by scipy).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_peng_robinson.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_saturation_build.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/system/vex_alloc.h"

namespace {

using tpftest::RunPython;
using tpftest::SourcePath;

// Fixture that builds Peng-Robinson models by set number and keeps every one in models_ so that
// TearDown releases it after the test.
class PengRobinson : public tpftest::TpfRun {
protected:
    // A model of a set with its saturation record holding the table's critical point.
    PrModel* Model(int set) {
        // Only tc, pc and rhoc are used here; the other outputs are required by pr_load_set's
        // signature.
        double tc, pc, rhoc, tmin, tmax, pmax, rhomax, R, omega;
        PrModel* m = pr_new_model();
        models_.push_back(m);
        // The returned record comes from pr_load_set, which also fills the outputs with the set's
        // table values.
        m->params = pr_load_set(set, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
        m->saturation->t_crit = tc;
        // The table pressure is multiplied by 1000 before it is stored, matching the 4059.28e3
        // passed to pr_constants in the parameter test.
        m->saturation->p_crit = 1000.0 * pc;
        // Multiplying the table's critical density by the molar mass in grams gives the mass
        // density used by the pr_ functions.
        m->saturation->rho_crit = rhoc * m->params->molar_mass_g;
        return m;
    }
    // Each model is released with pr_free_model before its own block goes back through VexFree,
    // and both happen before the base class tears down.
    void TearDown() override {
        for (PrModel* m : models_) {
            pr_free_model(m);
            VexFree(m);
        }
        tpftest::TpfRun::TearDown();
    }
    std::vector<PrModel*> models_;
};

// When b is zero the divisor is 1e-300 rather than zero, so the result stays finite for any finite
// difference.
double Relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

template <class F>
double Derivative(F&& f, double x, double h) {
    // Five-point central difference with an error of order h^4. For f = x^3 at x = 1 with h = 0.1:
    // (8·0.602 − 1.216)/1.2 = 3.0, which is exact.
    return (8.0 * (f(x + h) - f(x - h)) - (f(x + 2 * h) - f(x - 2 * h))) / (12.0 * h);
}

// Gas, dense liquid-like and supercritical states of a set.
std::vector<std::pair<double, double>> States(const PrModel* m) {
    const double tc = m->saturation->t_crit, rhoc = m->saturation->rho_crit;
    // Pairs are (rho, T): a dilute gas above Tc, a state 2.5 times denser than critical at 0.7 Tc,
    // and a supercritical state.
    return {{0.05 * rhoc, 1.3 * tc}, {2.5 * rhoc, 0.7 * tc}, {1.2 * rhoc, 1.6 * tc}};
}

TEST_F(PengRobinson, EveryFormulaAgreesWithTheDifferencesOfTheOthers) {
    // Sets 0 to 12 give thirteen sets, the same count the reference script must return.
    for (int set = 0; set <= 12; ++set) {
        PrModel* m = Model(set);
        PrParameters* r = m->params;
        const double rs = r->specific_gas_constant;
        for (auto [rho, T] : States(m)) {
            SCOPED_TRACE("set " + std::to_string(set) + " rho " + std::to_string(rho) + " T " + std::to_string(T));
            // Steps are 1e-4 of the value itself, so the differences scale with each state.
            const double v = 1.0 / rho, hv = 1e-4 * v, hT = 1e-4 * T;
            // The lambdas take the specific volume, so derivatives in v come from rho = 1/v.
            auto p_v = [&](double vv) { return pr_pressure(r, 1.0 / vv, T); };
            auto p_T = [&](double t) { return pr_pressure(r, rho, t); };
            auto ar_T = [&](double t) { return pr_residual_helmholtz(r, rho, t); };
            auto ar_v = [&](double vv) { return pr_residual_helmholtz(r, 1.0 / vv, T); };
            auto sr_T = [&](double t) { return pr_residual_entropy(r, rho, t); };
            auto dpdv_v = [&](double vv) { return pr_dpdv(r, 1.0 / vv, T); };
            auto w_v = [&](double vv) { return pr_volume_potential(r, 1.0 / vv, T); };
            const double p = pr_pressure(r, rho, T);
            EXPECT_LT(Relative(pr_dpdt(r, rho, T), Derivative(p_T, T, hT)), 1e-6);
            EXPECT_LT(Relative(pr_dpdv(r, rho, T), Derivative(p_v, v, hv)), 1e-6);
            EXPECT_LT(Relative(pr_d2pdv2(r, rho, T), Derivative(dpdv_v, v, hv)), 1e-6);
            // Internal pressure is the exact identity T(dp/dT) − p, so it is held to 1e-9 rather
            // than the difference tolerance.
            EXPECT_LT(Relative(pr_internal_pressure(r, rho, T), T * pr_dpdt(r, rho, T) - p), 1e-9);
            const double sr = pr_residual_entropy(r, rho, T);
            // s_r = −(da_r/dT) at constant density.
            EXPECT_LT(Relative(sr, -Derivative(ar_T, T, hT)), 1e-6);
            // u_r = a_r + T s_r.
            EXPECT_LT(Relative(pr_residual_energy(r, rho, T), pr_residual_helmholtz(r, rho, T) + T * sr), 1e-9);
            // cv_r = T (ds_r/dT) at constant density.
            EXPECT_LT(Relative(pr_residual_cv(r, rho, T), T * Derivative(sr_T, T, hT)), 1e-6);
            // p = -(da/dv)_T with a = a_r - R_s T ln v + f(T)
            EXPECT_LT(Relative(p, rs * T / v - Derivative(ar_v, v, hv)), 1e-6);
            // The volume potential is the function whose derivative in v is the pressure.
            EXPECT_LT(Relative(Derivative(w_v, v, hv), p), 1e-6);
            // Because ln rho = −ln v, the v-derivative of −(a_r + R_s T ln rho) is R_s T/v −
            // da_r/dv, which is the relation checked just above.
            EXPECT_LT(Relative(pr_volume_potential(r, rho, T),
                               -(pr_residual_helmholtz(r, rho, T) + rs * T * std::log(rho))),
                      1e-9);
            // u_r + p/rho must match to 1e-12.
            EXPECT_LT(Relative(pr_energy_plus_pv(r, rho, T), pr_residual_energy(r, rho, T) + p / rho), 1e-12);
        }
    }
}

TEST_F(PengRobinson, ParameterRecordsAreMadeOnceAndTheOutputsWrittenEveryTime) {
    // A value of −1 for omega shows whether the call writes the output.
    double tc, pc, rhoc, tmin, tmax, pmax, rhomax, R, omega = -1;
    PrParameters* first = pr_load_set(3, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
    ASSERT_NE(first, nullptr);
    // Clearing omega and tc before the second call shows that a cached record still rewrites every
    // output.
    omega = -1;
    tc = 0;
    EXPECT_EQ(pr_load_set(3, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega), first);
    EXPECT_EQ(omega, 0.32684);
    EXPECT_EQ(tc, 374.21);
    EXPECT_EQ(pc, 4059.28);
    // The maximum pressure is returned already scaled by 1000.
    EXPECT_EQ(pmax, 20000.0 * 1000.0);
    EXPECT_EQ(rhomax, 17.05);
    EXPECT_EQ(tmin, 169.85);
    EXPECT_EQ(R, 8.314472);
    // The record is held in slot 3 of the global system's cache, which is how repeat calls return
    // the same pointer.
    EXPECT_EQ(InitGlobalTPF_SYSTEM()->pengRobinsonCache[3], first);
    // R divided by the molar mass in kg gives about 81.49 J/(kg K).
    const double rs = 8.314472 / (0.001 * 102.032);
    EXPECT_DOUBLE_EQ(first->specific_gas_constant, rs);
    // a = 0.45724 R_s² Tc² / pc, with pc in Pa.
    EXPECT_DOUBLE_EQ(first->a, 0.45724 * rs * rs * 374.21 * 374.21 / (1000.0 * 4059.28));
    // b = 0.0778 R_s Tc / pc.
    EXPECT_DOUBLE_EQ(first->b, 0.0778 * rs * 374.21 / (1000.0 * 4059.28));
    // The stored translation is per unit mass: the constant divided by the molar mass in grams.
    EXPECT_DOUBLE_EQ(first->volume_shift, 0.001032 / 102.032);
    EXPECT_DOUBLE_EQ(first->inv_t_crit, 1.0 / 374.21);
    double a, b, kappa;
    // pr_constants returns kappa and writes a and b, all of which must equal what the loaded
    // record holds.
    EXPECT_DOUBLE_EQ(pr_constants(rs, 374.21, 4059.28e3, 0.32684, &a, &b, &kappa), first->kappa);
    EXPECT_DOUBLE_EQ(a, first->a);
    EXPECT_DOUBLE_EQ(b, first->b);
    // No volume translation in sets 11 and 12; hydrogen and helium have kappa below 0.37464.
    EXPECT_EQ(pr_load_set(11, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega)->volume_shift, 0.0);
    EXPECT_EQ(pr_load_set(12, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega)->volume_shift, 0.0);
    // 0.37464 is the constant term of the Peng-Robinson kappa polynomial in omega.
    EXPECT_LT(pr_load_set(1, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega)->kappa, 0.37464);
    EXPECT_LT(pr_load_set(2, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega)->kappa, 0.37464);
    // A set number outside the table gives nullptr.
    EXPECT_EQ(pr_load_set(23, &tc, &pc, &rhoc, &tmin, &tmax, &pmax, &rhomax, &R, &omega), nullptr);
}

TEST_F(PengRobinson, CubicRootsAreTheDensitiesOfThePressure) {
    PrModel* m = Model(3);
    PrParameters* r = m->params;
    // Below the critical point between the spinodals: vapour, middle and liquid roots.
    const double T = 300.0, p = 7.0e5;
    double r1, r2, r3;
    // Roots come back in ascending density: vapour, middle, liquid.
    pr_cubic_roots(m, p, T, &r1, &r2, &r3);
    EXPECT_LT(r1, r2);
    EXPECT_LT(r2, r3);
    for (double rho : {r1, r2, r3}) EXPECT_LT(Relative(pr_pressure(r, rho, T), p), 1e-9) << rho;
    // Supercritical: one root in all three.
    pr_cubic_roots(m, 8.0e6, 450.0, &r1, &r2, &r3);
    // With a single real root, all three outputs hold that root.
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(r2, r3);
    EXPECT_LT(Relative(pr_pressure(r, r1, 450.0), 8.0e6), 1e-9);
}

TEST_F(PengRobinson, TemperatureFromPressureAndDensity) {
    PrModel* m = Model(3);
    for (auto [rho, T] : States(m)) {
        const double p = pr_pressure(m->params, rho, T);
        int iterations = 0;
        // The start is 5% above the true temperature.
        const double found = pr_temperature_pv_single(m, p, rho, T * 1.05, &iterations);
        EXPECT_NEAR(found, T, 1e-9 * T);
        EXPECT_GT(iterations, 0);
        // 21 is the iteration cap the solver is allowed.
        EXPECT_LE(iterations, 21);
        // From far away the steps are at most half the temperature; the limit stops it.
        const double far = pr_temperature_pv_single(m, p, rho, 50.0 * T, &iterations);
        EXPECT_LE(iterations, 21);
        EXPECT_GT(far, 0.0);
    }
}

TEST_F(PengRobinson, RefinedCriticalPointIsTheExactOneOfTheCubic) {
    // The third argument is the message reported when the script cannot run.
    const auto reference = RunPython(SourcePath("fluids/tpf/eos/pr_reference.py"), "critical",
                                     "python3-scipy is not installed: no reference critical points");
    if (!reference.skip.empty()) GTEST_SKIP() << reference.skip;
    ASSERT_EQ(reference.status, 0) << reference.text;
    // There is one line per set; the fields are line[1] the set, then Tc, pc and rhoc.
    ASSERT_EQ(reference.lines.size(), 13u);
    for (const auto& line : reference.lines) {
        const int set = std::stoi(line.at(1));
        SCOPED_TRACE("set " + std::to_string(set));
        PrModel* m = Model(set);
        // The table values are saved because the refinement overwrites them in place.
        const double tTable = m->saturation->t_crit, pTable = m->saturation->p_crit;
        ASSERT_EQ(tpf_pr_refine_critical_point(m), 1);
        const PureSaturationCurves* c = m->saturation;
        EXPECT_LT(Relative(c->t_crit, std::stod(line[2])), 1e-8);
        EXPECT_LT(Relative(c->p_crit, std::stod(line[3])), 1e-8);
        EXPECT_LT(Relative(c->rho_crit, std::stod(line[4])), 1e-6);
        // For set 3's Tc of 374.21 K, the 6e-5 bound is about 0.022 K from the table.
        EXPECT_LT(Relative(c->t_crit, tTable), 6e-5);
        EXPECT_LT(Relative(c->p_crit, pTable), 1.1e-4);
    }
}

TEST_F(PengRobinson, CriticalPointStaysWhereTheRefinementFails) {
    PrModel* m = Model(3);
    // A preset below absolute zero gives no residual: the iteration ends unconverged.
    m->saturation->t_crit = -374.21;
    // The values are captured so the test can check that a failed refinement writes none of them.
    const double rhoBefore = m->saturation->rho_crit, pBefore = m->saturation->p_crit;
    // 0 means the iteration did not converge.
    EXPECT_EQ(tpf_pr_refine_critical_point(m), 0);
    EXPECT_EQ(m->saturation->t_crit, -374.21);
    EXPECT_EQ(m->saturation->rho_crit, rhoBefore);
    EXPECT_EQ(m->saturation->p_crit, pBefore);
}

}  // namespace
