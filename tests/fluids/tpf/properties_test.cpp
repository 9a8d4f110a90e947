// Properties of registered Peng-Robinson fluids by index: the compositions of model and ideal
// parts against differences (energy, entropy, cp, speed of sound along an isentrope), the dilute
// limit, the two-phase states by index, and what the fluid lacks in this build.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/eos/tpf_peng_robinson.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/system/fatal_stop.h"
#include "tpf_test_support.h"

namespace {

// Relative difference of a from b, with the denominator floored at 1e-300 so that b == 0 gives a
// huge ratio instead of a division by zero; for example, a = 1.001 and b = 1 give 1e-3.
double Relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// Five-point central difference with O(h^4) error; for f(x) = x^3 at x = 1 and h = 0.1 it gives
// (8·0.602 − 1.216)/1.2 = 3.0 exactly.
template <class F>
double Derivative(F&& f, double x, double h) {
    return (8.0 * (f(x + h) - f(x - h)) - (f(x + 2 * h) - f(x - 2 * h))) / (12.0 * h);
}

class Properties : public tpftest::TpfRun {
protected:
    // Registers the code with model 5 and returns the index it was given; a failed registration
    // only fails the expectation, so the caller still receives the index, which may be -1.
    int Register(int code) {
        int index = -1;
        EXPECT_EQ(tpf_register_fluid_(code, 5, 1, nullptr, nullptr, code, 1, &index), 0);
        return index;
    }
};

TEST_F(Properties, ModelAndIdealPartsComposeAsTheirDerivativesSay) {
    for (int code : {1, 2, 3, 5, 9, 11, 12, 33, 34, 35, 36}) {
        int idx = Register(code);
        TpfFluid* f = tpf_checked_fluid(idx);
        f->energy_offset = 1000.0;  // offsets shift energies and entropies alone
        f->entropy_offset = 10.0;
        // rho_crit is scaled by molar_mass_g to get the density that the slot functions take.
        const double tc = f->t_crit, rhoc = f->rho_crit * f->molar_mass_g;
        // Three states: dilute above critical, dense below critical, and dense above critical.
        // Each is a (density, temperature) pair.
        const std::pair<double, double> states[] = {{0.05 * rhoc, 1.3 * tc}, {2.5 * rhoc, 0.7 * tc}, {1.2 * rhoc, 1.6 * tc}};
        for (auto [rho0, T0] : states) {
            SCOPED_TRACE("fluid " + std::to_string(code) + " rho " + std::to_string(rho0) + " T " + std::to_string(T0));
            double rho = rho0, T = T0, v = 1.0 / rho;
            // Relative steps of 1e-4 keep the five-point truncation error well below the 1e-6
            // tolerances used below.
            const double hT = 1e-4 * T, hv = 1e-4 * v;
            // Turns a (v, T, index) slot into a function of T alone at fixed v. fn is captured by
            // copy because it is a parameter of the outer lambda and is gone once at_T returns; v
            // and idx live through the loop body, so references to them are enough.
            auto at_T = [&](double (*fn)(double*, double*, int*)) {
                return [&, fn](double t) { return fn(&v, &t, &idx); };
            };
            const double p = tpf_pressure_(&v, &T, &idx), cv = tpf_cv_(&v, &T, &idx);
            // Exact equality: the enthalpy slot must be computed as energy plus p·v from these
            // same values.
            EXPECT_EQ(tpf_enthalpy_(&v, &T, &idx), tpf_energy_(&v, &T, &idx) + v * p);
            EXPECT_EQ(cv, tpf_cv_model_(&v, &T, &idx));
            EXPECT_EQ(cv, tpf_cv_rt_(&rho, &T, &idx));
            // du/dT at fixed v is cv, and ds/dT at fixed v is cv/T. The offsets set above are
            // constants, so these derivative checks are unaffected by them.
            EXPECT_LT(Relative(Derivative(at_T(tpf_energy_), T, hT), cv), 1e-6);
            EXPECT_LT(Relative(Derivative(at_T(tpf_entropy_), T, hT), cv / T), 1e-6);
            // dA/dv at fixed T is −p.
            EXPECT_LT(Relative(Derivative([&](double vv) { return tpf_helmholtz_energy_(&vv, &T, &idx); }, v, hv), -p),
                      1e-6);
            EXPECT_DOUBLE_EQ(tpf_gibbs_energy_(&v, &T, &idx),
                             tpf_enthalpy_(&v, &T, &idx) - T * tpf_entropy_(&v, &T, &idx));
            // cp from the slots.
            const double dpdt = tpf_dpdt_rt_(&rho, &T, &idx), dpdv = tpf_dpdv_rt_(&rho, &T, &idx);
            const double cp = tpf_cp_(&v, &T, &idx);
            // cp = cv − T(∂p/∂T)²/(∂p/∂v) must hold bitwise, so cp has to be built from exactly
            // these slot values.
            EXPECT_EQ(cp, cv - T * dpdt * dpdt / dpdv);
            EXPECT_EQ(dpdv, tpf_dpdv_(&v, &T, &idx));
            // Chain rule: dp/drho = −v² dp/dv = −(dp/dv)/rho².
            EXPECT_EQ(tpf_dpdrho_rt_(&rho, &T, &idx), -dpdv / (rho * rho));
            EXPECT_LT(Relative(tpf_d2pdrho2_rt_(&rho, &T, &idx),
                               Derivative([&](double r) { return tpf_dpdrho_rt_(&r, &T, &idx); }, rho, 1e-4 * rho)),
                      1e-6);
            EXPECT_LT(Relative(tpf_enthalpy_rt_(&rho, &T, &idx), tpf_enthalpy_(&v, &T, &idx)), 1e-14);
            // w^2 = (dp/drho) along the isentrope through the state.
            const double s0 = tpf_entropy_(&v, &T, &idx);
            // Pressure at density r on the isentrope through s0. Newton steps on T use ds/dT =
            // cv/T, so ΔT = ds·T/cv. The absolute term 1e-12 in the stop test covers an s0 near
            // zero, and the loop stops after 30 steps even without convergence.
            auto isentropic_p = [&](double r) {
                double t = T, vv = 1.0 / r;
                for (int i = 0; i < 30; ++i) {
                    const double ds = tpf_entropy_(&vv, &t, &idx) - s0;
                    t -= ds * t / tpf_cv_(&vv, &t, &idx);
                    if (std::fabs(ds) < 1e-13 * std::fabs(s0) + 1e-12) break;
                }
                return tpf_pressure_(&vv, &t, &idx);
            };
            const double w = tpf_speed_of_sound_(&v, &T, &idx);
            // w² must equal dp/drho taken along the isentrope.
            EXPECT_LT(Relative(w * w, Derivative(isentropic_p, rho, 1e-4 * rho)), 1e-6);
            // The call returns the value it writes to cpa. At quality 0 that value equals the
            // single-phase cp at v; vb = 2v only supplies the other state.
            double x = 0, cpa = 0, cpb = 0, vb = 2 * v;
            EXPECT_EQ(tpf_phase_cp_(&x, &T, &v, &vb, &cpa, &cpb, &idx), cpa);
            EXPECT_EQ(cpa, cp);
        }
    }
}

TEST_F(Properties, DiluteGasIsIdeal) {
    for (int code : {1, 2, 3, 5, 9, 11, 12, 33, 34, 35, 36}) {
        int idx = Register(code);
        TpfFluid* f = tpf_checked_fluid(idx);
        double T = 1.5 * f->t_crit, rho = 1e-6 * f->rho_crit * f->molar_mass_g, v = 1.0 / rho;
        SCOPED_TRACE("fluid " + std::to_string(code));
        const double rs = f->specific_gas_constant;
        EXPECT_NEAR(tpf_compressibility(f, rho, T), 1.0, 1e-5);
        const double cv = tpf_cv_(&v, &T, &idx), cp = tpf_cp_(&v, &T, &idx);
        EXPECT_NEAR((cp - cv - rs) / rs, 0.0, 1e-5);
        // For example, cv0 = 2.5·rs gives gamma0 = 3.5/2.5 = 1.4.
        const double cv0 = tpf_ideal_cv(f, T), gamma0 = (cv0 + rs) / cv0;
        EXPECT_LT(Relative(tpf_speed_of_sound_(&v, &T, &idx), std::sqrt(gamma0 * rs * T)), 1e-5);
    }
}

TEST_F(Properties, TwoPhaseStatesByIndex) {
    int idx = Register(12);
    TpfFluid* f = tpf_checked_fluid(idx);
    double p = 7e5, rv = 0, rl = 0, tSat = 0;
    // The returned slope, the densities and tSat are all reused below to check the volume, quality
    // and mixture slots against each other.
    const double slope = tpf_saturation_p_densities_(&p, &rv, &rl, &tSat, &idx);
    EXPECT_GT(slope, 0.0);
    EXPECT_GT(rl, rv);
    double vv = 0, vl = 0, t2 = 0;
    EXPECT_EQ(tpf_saturation_p_volumes_(&p, &vv, &vl, &t2, &idx), slope);
    // The volume form must hold the exact reciprocal of the density form.
    EXPECT_EQ(vv, 1.0 / rv);
    EXPECT_EQ(t2, tSat);
    // A quality beyond 1 extrapolates past the saturated vapour.
    double x = 1.5, rho = 0, T = 0;
    int flag = -1;
    // v = vl + x(vv − vl). With vl = 1 and vv = 11, x = 1.5 gives v = 16, which lies beyond vv.
    const double v = tpf_density_px_(&p, &x, &rho, &T, &flag, &idx);
    EXPECT_NEAR(v, vl + 1.5 * (vv - vl), 1e-15 * v);
    EXPECT_GT(v, vv);
    EXPECT_EQ(rho, 1.0 / v);
    EXPECT_EQ(T, tSat);
    EXPECT_EQ(flag, 0);
    // Enthalpies of the saturated states and of a mixture of them.
    double hv = 0, hl = 0, quality = 0.25, unused = 0;
    EXPECT_EQ(tpf_saturated_enthalpies_(&tSat, &quality, &hv, &hl, &idx), hl);
    EXPECT_GT(hv - hl, 1e5);
    const double hMix = tpf_enthalpy_tx_(&tSat, &quality, &unused, &idx);
    // Lever rule: the mixture enthalpy is hl + x(hv − hl).
    EXPECT_LT(Relative(hMix, hl + 0.25 * (hv - hl)), 1e-9);
    // Temperature from (p, rho): inside the dome the saturation temperature.
    double rhoMid = 2.0 / (vv + vl), T0 = 250.0;
    int start = 1;
    EXPECT_NEAR(tpf_temperature_prho_(&p, &rhoMid, &T0, &start, &flag, &idx), tSat, 1e-12 * tSat);
    double vPlain = 0;
    double T1 = 320.0;
    int out = 0;
    // 320 K at this pressure is solved as a single-phase state; the check is that the volume
    // reproduces p.
    vPlain = tpf_volume_pt_plain_(&p, &T1, &out, &idx);
    EXPECT_LT(Relative(tpf_pressure_(&vPlain, &T1, &idx), p), 1e-10);
    double pSat = 0, vIn = 0.5 * (vv + vl);
    EXPECT_EQ(tpf_pressure_dome_(&pSat, &vIn, &tSat, &idx), pSat);
    // The refined saturated state at T and the split slot agree on the pressure.
    double rvT = 0, rlT = 0, pT = 0;
    tpf_saturation_t_densities_(&tSat, &rvT, &rlT, &pT, &idx);
    double rvS = 0, rlS = 0, pS = 0;
    EXPECT_EQ(f->saturation_split(f, tSat, 2.0 / (vv + vl), &rvS, &rlS, &pS), rvS);
    EXPECT_NEAR(pS, pT, 1e-6 * pT);
    double ra = 0, rb = 0, ta = 0, xa = 0;
    tpf_two_phase_split_p(f, &p, &rhoMid, &ra, &rb, &ta, &xa);
    EXPECT_EQ(ta, tSat);
    // The formula rearranges to x = (v − vb)/(va − vb). At the midpoint volume, with a and b the
    // saturated densities, this gives 0.5.
    EXPECT_DOUBLE_EQ(xa, ra * (rb - rhoMid) / (rhoMid * (rb - ra)));
    EXPECT_NEAR(xa, 0.5, 1e-12);
    double tx = 300.0, xq = 0.3, rvx = 0, rlx = 0, px = 0;
    tpf_saturation_tx_(&tx, &xq, &rvx, &rlx, &px, &idx);
    EXPECT_NEAR(px, tpf_pure_sat_p(f->pr_model->saturation, 300.0), 1e-9 * px);
    double uV = 0, uL = 0;
    EXPECT_EQ(tpf_saturated_energies_(&tx, &rvx, &rlx, &uV, &uL, &idx), uL);
    EXPECT_GT(uV, uL);
}

TEST_F(Properties, ConstantsOfAFluid) {
    int idx = Register(12);
    double m = 0, a = 0, b = 0, c = 0, d = 0;
    tpf_molar_mass_(&m, &idx);
    EXPECT_EQ(m, 102.032);
    tpf_triple_point_(&a, &b, &c, &idx);
    EXPECT_EQ(a, 389.6);
    // The second output is the reciprocal of the product of the two constants, so it is a volume.
    EXPECT_DOUBLE_EQ(b, 1.0 / (102.032 * 15.5942));
    EXPECT_EQ(c, 169.85);
    tpf_limits_(&a, &b, &c, &idx);
    EXPECT_EQ(a, 2e7);
    // The volume limit is the reciprocal of the density that tpf_limits_density_ reports as its
    // second value.
    EXPECT_DOUBLE_EQ(b, 1.0 / (17.05 * 102.032));
    EXPECT_EQ(c, 455.0);
    tpf_limits_density_(&a, &b, &c, &d, &idx);
    EXPECT_DOUBLE_EQ(b, 17.05 * 102.032);
    EXPECT_EQ(d, 169.85);
}

TEST_F(Properties, WhatTheFluidLacksHereIsSaidOrStopsTheRunByName) {
    int idx = Register(12);
    int none = -1;
    // The return value is not checked here; only the index is used, for the missing-correlation
    // path.
    tpf_register_fluid_(6, 5, 1, nullptr, nullptr, 6, 1, &none);
    // Clears the captured output so that only the messages from the calls below are compared.
    Captured() = CapturedOutput{};
    double x = 0, T = 300.0, p = 1e5, v = 0.2, y = 0;
    // H2O2 has no surface-tension record: said once.
    EXPECT_EQ(tpf_surface_tension_(&x, &T, &none), 0.0);
    EXPECT_EQ(tpf_surface_tension_(&x, &T, &none), 0.0);
    EXPECT_EQ(Captured().err, "\nTwo-phase fluid H2O2 has no surface tension correlation\n");
    Captured() = CapturedOutput{};
    EXPECT_GT(tpf_viscosity_(&p, &v, &T, &y, &idx), 0.0);  // R134A's is built
    // R236EA's corresponding-states viscosity answers too.
    int ecs = -1;
    ASSERT_EQ(tpf_register_fluid_(16, 3, 1, nullptr, nullptr, 16, 1, &ecs), 0);
    // Reset so that the following empty-string check sees only this viscosity call.
    Captured() = CapturedOutput{};
    EXPECT_GT(tpf_viscosity_(&p, &v, &T, &y, &ecs), 0.0);
    EXPECT_EQ(Captured().err, "");
}

}  // namespace
