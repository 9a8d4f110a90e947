// Mixture properties at the mixture's own composition: the residual functions against
// differences and their limits, the temperature solvers, and the two-phase functions on bubble
// and dew curves that the test computes itself from equal fugacities (R32/R134A, a zeotrope
// with a glide of several kelvin).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/mixture_test_support.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/run/discontinuity.h"

namespace {

using tpftest::MakeMixture;

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

class TpfMixtureProps : public tpftest::TpfRun {};

TEST_F(TpfMixtureProps, ResidualFunctionsAgreeWithDifferencesAndVanishInTheGas) {
    auto f = MakeMixture({28, 2}, {0.7, 0.3});
    ASSERT_TRUE(f);
    TpfFluid* F = f.get();
    const double R = F->specific_gas_constant;
    for (auto [rho, T] : {std::pair{5.0, 250.0}, std::pair{180.0, 200.0}, std::pair{380.0, 130.0}}) {
        SCOPED_TRACE(std::to_string(rho) + " kg/m3, " + std::to_string(T) + " K");
        const double hr = 1e-5 * rho, ht = 1e-5 * T;
        auto diffT = [&](double (*fn)(TpfFluid*, double, double)) { return (fn(F, rho, T + ht) - fn(F, rho, T - ht)) / (2 * ht); };
        auto diffR = [&](double (*fn)(TpfFluid*, double, double)) { return (fn(F, rho + hr, T) - fn(F, rho - hr, T)) / (2 * hr); };
        auto near = [](double a, double b) { EXPECT_NEAR(a, b, 1e-7 * std::max(std::fabs(b), 1.0)); };
        near(tpf_mix_dar_drho(F, rho, T), diffR(tpf_mix_ar));
        near(tpf_mix_d2ar_drho2(F, rho, T), diffR(tpf_mix_dar_drho));
        near(tpf_mix_d3ar_drho3(F, rho, T), diffR(tpf_mix_d2ar_drho2));
        near(tpf_mix_d2ar_drhodt(F, rho, T), diffT(tpf_mix_dar_drho));
        near(tpf_mix_dpdt(F, rho, T), diffT(tpf_mix_pressure));
        near(tpf_mix_dpdv(F, rho, T), -rho * rho * diffR(tpf_mix_pressure));
        near(tpf_mix_d2pdv2(F, rho, T), -rho * rho * diffR(tpf_mix_dpdv));
        near(tpf_mix_residual_entropy(F, rho, T), -diffT(tpf_mix_ar));
        near(tpf_mix_residual_cv(F, rho, T), diffT(tpf_mix_residual_energy));
        EXPECT_EQ(tpf_mix_residual_cv_alt(F, rho, T), tpf_mix_residual_cv(F, rho, T));
        near(tpf_mix_residual_energy(F, rho, T), tpf_mix_ar(F, rho, T) + T * tpf_mix_residual_entropy(F, rho, T));
        near(tpf_mix_tdpdt_minus_p(F, rho, T), T * tpf_mix_dpdt(F, rho, T) - tpf_mix_pressure(F, rho, T));
        near(tpf_mix_enthalpy_departure(F, rho, T),
             tpf_mix_residual_energy(F, rho, T) + tpf_mix_pressure(F, rho, T) / rho);
        near(tpf_mix_density_helmholtz(F, rho, T), -(tpf_mix_ar(F, rho, T) + R * T * std::log(rho)));
        // Temperature from (p, rho) by Newton: back to T.
        int steps = 0;
        const double p = tpf_mix_pressure(F, rho, T);
        EXPECT_LT(Relative(tpf_mix_temperature_pd(F, p, rho, 1.3 * T, &steps), T), 1e-12);
        EXPECT_GT(steps, 1);
        EXPECT_LE(steps, 21);
    }
    // The ideal-gas limit.
    const double thin = 1e-9, T = 300.0;
    EXPECT_LT(Relative(tpf_mix_pressure(F, thin, T), R * thin * T), 1e-8);
    EXPECT_NEAR(tpf_mix_residual_energy(F, thin, T), 0.0, 1e-6);
    EXPECT_NEAR(tpf_mix_residual_entropy(F, thin, T), 0.0, 1e-8);
}

// ---- bubble and dew curves from equal fugacities ----

// One saturated pair at T: the feed z in one phase, the incipient phase w in the other
// (molar densities mol/dm3, p kPa), by successive substitution of the K factors.
struct Pair {
    double rhoL, rhoV, w[2], p;
    bool ok;
};

double DensityAt(TpfFluid* f, const double* x, double p, double T, double rho) {
    for (int k = 0; k < 200; ++k) {
        const double step = (p - tpf_mix_x_pressure(f, x, rho, T)) / tpf_mix_x_dpdrho(f, x, rho, T);
        rho = std::fmax(0.5 * rho, std::fmin(1.5 * rho, rho + step));
        if (std::fabs(step) < 1e-15 * rho) break;
    }
    return rho;
}

Pair SolvePair(TpfFluid* f, const double* z, bool bubble, double T, Pair s) {
    for (int it = 0; it < 500; ++it) {
        const double* liquid = bubble ? z : s.w;
        const double* vapour = bubble ? s.w : z;
        s.rhoL = DensityAt(f, liquid, s.p, T, s.rhoL);
        s.rhoV = DensityAt(f, vapour, s.p, T, s.rhoV);
        double lnL[5], lnV[5], K[2];
        tpf_mix_ln_xphi(f, liquid, s.rhoL, T, lnL);
        tpf_mix_ln_xphi(f, vapour, s.rhoV, T, lnV);
        for (int i = 0; i < 2; ++i) K[i] = std::exp((lnL[i] - std::log(liquid[i])) - (lnV[i] - std::log(vapour[i])));
        double S = 0.0, w[2];
        for (int i = 0; i < 2; ++i) {
            w[i] = bubble ? K[i] * z[i] : z[i] / K[i];
            S += w[i];
        }
        const double change = std::fabs(w[0] / S - s.w[0]);
        for (int i = 0; i < 2; ++i) s.w[i] = w[i] / S;
        s.p = bubble ? s.p * S : s.p / S;
        if (std::fabs(S - 1.0) < 1e-14 && change < 1e-14) break;
    }
    const double* liquid = bubble ? z : s.w;
    const double* vapour = bubble ? s.w : z;
    double lnL[5], lnV[5];
    tpf_mix_ln_xphi(f, liquid, s.rhoL, T, lnL);
    tpf_mix_ln_xphi(f, vapour, s.rhoV, T, lnV);
    s.ok = std::fabs(lnL[0] - lnV[0]) < 1e-10 && std::fabs(lnL[1] - lnV[1]) < 1e-10 && s.rhoL > 1.5 * s.rhoV &&
           std::fabs(tpf_mix_x_pressure(f, liquid, s.rhoL, T) / s.p - 1.0) < 1e-10;
    return s;
}

// The dew temperature of z at p (kPa) by the secant rule on the dew pressure.
double DewTemperature(TpfFluid* f, const double* z, double p, double T, Pair* s) {
    double t0 = T, p0 = SolvePair(f, z, false, t0, *s).p, t1 = T + 1.0;
    for (int k = 0; k < 50; ++k) {
        *s = SolvePair(f, z, false, t1, *s);
        const double t2 = t1 + (p - s->p) * (t1 - t0) / (s->p - p0);
        t0 = t1;
        p0 = s->p;
        t1 = t2;
        if (std::fabs(t1 - t0) < 1e-12 * t1) break;
    }
    *s = SolvePair(f, z, false, t1, *s);
    return t1;
}

// Builds the fluid's curves from T_low to T_high (K); returns false when a point fails.
bool BuildCurves(TpfFluid* f, double tLow, double tHigh, int n) {
    const double* z = f->mole_fractions;
    const double M = f->molar_mass_g;  // kg/m3 per mol/dm3 of the feed
    SaturationCurves* c = f->mixture_model->saturation;
    std::vector<double> T(n), pb(n), pd(n), rl(n), rv(n), P(n), tb(n), td(n), rlp(n), rvp(n);
    Pair bub{}, dew{};
    for (int k = 0; k < n; ++k) {
        T[k] = tLow + (tHigh - tLow) * k / (n - 1);
        if (k == 0) {
            // Raoult's law from the components' own lines.
            double pi[2], pB = 0, pD = 0, rL = 0;
            for (int i = 0; i < 2; ++i) {
                TpfFluid* ci = f->components[i];
                SaturationCurves* s = ci->helmholtz_model->saturation;
                pi[i] = tpf_sat_p_bubble(s, T[k]) / 1000.0;
                pB += z[i] * pi[i];
                pD += z[i] / pi[i];
                rL += z[i] * tpf_sat_rho_liquid_t(s, T[k]) / ci->molar_mass_g;
            }
            pD = 1.0 / pD;
            bub = {rL, pB / (kTpfMixR * T[k]), {z[0] * pi[0] / pB, z[1] * pi[1] / pB}, pB, true};
            dew = {rL, pD / (kTpfMixR * T[k]), {z[0] * pD / pi[0], z[1] * pD / pi[1]}, pD, true};
        }
        bub = SolvePair(f, z, true, T[k], bub);
        dew = SolvePair(f, z, false, T[k], dew);
        if (!bub.ok || !dew.ok) {
            ADD_FAILURE() << "T " << T[k] << ": bubble " << bub.ok << " " << bub.p << " " << bub.rhoL << " "
                          << bub.rhoV << ", dew " << dew.ok << " " << dew.p << " " << dew.rhoL << " " << dew.rhoV;
            return false;
        }
        pb[k] = 1000.0 * bub.p;
        pd[k] = 1000.0 * dew.p;
        rl[k] = bub.rhoL * M;
        rv[k] = dew.rhoV * M;
        // At the bubble pressure of T the bubble side is that point; the dew side is solved at p.
        P[k] = pb[k];
        tb[k] = T[k];
        rlp[k] = rl[k];
        Pair dp = dew;
        td[k] = DewTemperature(f, z, bub.p, T[k], &dp);
        if (!dp.ok || !(td[k] > T[k])) {
            ADD_FAILURE() << "p " << bub.p << ": dew " << td[k] << " " << dp.rhoL << " " << dp.rhoV;
            return false;
        }
        rvp[k] = dp.rhoV * M;
    }
    c->t_max_t = T[n - 1];
    c->p_max_t = pb[n - 1];
    c->rho_max_t = rv[n - 1];
    c->t_max_p = td[n - 1];
    c->p_max_p = P[n - 1];
    c->rho_max_p = rvp[n - 1];
    return tpf_sat_build_t_curves(c, n, T.data(), pb.data(), pd.data(), rl.data(), rv.data()) == 0 &&
           tpf_sat_build_two_phase_rule(c, n, T.data(), pb.data(), pd.data(), rl.data(), rv.data()) == 0 &&
           tpf_sat_build_p_curves(c, n, P.data(), tb.data(), td.data(), rlp.data(), rvp.data()) == 0;
}

class TpfMixtureTwoPhase : public tpftest::TpfRun {
protected:
    void SetUp() override {
        TpfRun::SetUp();
        f = MakeMixture({9, 12}, {0.5, 0.5});
        ASSERT_TRUE(f);
        ASSERT_TRUE(BuildCurves(f.get(), 230.0, 300.0, 15));
        c = f->mixture_model->saturation;
    }
    tpftest::MixturePtr f;
    SaturationCurves* c = nullptr;
};

TEST_F(TpfMixtureTwoPhase, PressureHeatCapacityAndTemperatureInsideTheBand) {
    TpfFluid* F = f.get();
    const double T = 262.0;
    const double rV = tpf_sat_rho_vapor_t(c, T), rL = tpf_sat_rho_liquid_t(c, T);
    const double pb = tpf_sat_p_bubble(c, T), pd = tpf_sat_p_dew(c, T);
    EXPECT_GT(pb, 1.05 * pd);  // a real glide
    double ps = 0.0;
    const double rho = 0.5 * (rV + rL);
    EXPECT_EQ(tpf_mix_pressure_two_phase(F, T, rho, &ps), ps);
    EXPECT_LT(Relative(ps, tpf_sat_slope(c, T) * rho + tpf_sat_intercept(c, T)), 1e-12);
    EXPECT_GT(ps, pd);
    EXPECT_LT(ps, pb);
    EXPECT_EQ(tpf_mix_pressure_two_phase(F, T, 1.1 * rL, &ps), tpf_mix_pressure(F, 1.1 * rL, T));
    EXPECT_EQ(tpf_mix_pressure_two_phase(F, 320.0, rho, &ps), tpf_mix_pressure(F, rho, 320.0));
    EXPECT_EQ(ps, c->p_max_t);
    EXPECT_EQ(tpf_mix_two_phase_dpdt(F, rho, T), tpf_sat_dslope_dt(c, T) * rho + tpf_sat_dintercept_dt(c, T));
    EXPECT_EQ(tpf_mix_two_phase_dpdv(F, rho, T), -tpf_sat_slope(c, T) * rho * rho);
    EXPECT_EQ(tpf_mix_two_phase_dpdt(F, rho, 320.0), 0.0);

    // The two-phase residual cv is the T derivative of the phases' residual energies weighted
    // by the vapour fraction at constant overall density (the phases read from the curves by
    // temperature; the state at (T, rho) reads them by its pressure, a small difference).
    auto energy = [&](double t) {
        const double v = tpf_sat_rho_vapor_t(c, t), l = tpf_sat_rho_liquid_t(c, t);
        const double x = (v / rho) * (l - rho) / (l - v);
        return x * tpf_mix_residual_energy(F, v, t) + (1 - x) * tpf_mix_residual_energy(F, l, t);
    };
    double cv = 0.0;
    tpf_mix_two_phase_cv(F, T, rho, &cv);
    EXPECT_NEAR(cv, (energy(T + 1e-4) - energy(T - 1e-4)) / 2e-4, 1e-2 * std::fabs(cv));
    tpf_mix_two_phase_cv(F, 320.0, rho, &cv);
    EXPECT_EQ(cv, 0.0);

    // Temperature from (p, rho): inside the dome the curve's, with no steps.
    int steps = -1;
    const double p = 0.5 * (pb + pd), rhoP = 0.5 * (tpf_sat_rho_vapor_p(c, p) + tpf_sat_rho_liquid_p(c, p));
    double rv = 0, rl = 0, tm = 0;
    tpf_sat_state_p_rho(c, p, rhoP, &rv, &rl, &tm);
    EXPECT_EQ(tpf_mix_temperature_pv(F, p, rhoP, 250.0, 1, &steps), tm);
    EXPECT_EQ(steps, 0);
    const double tGas = tpf_mix_temperature_pv(F, 2e5, 6.0, 250.0, 1, &steps);
    EXPECT_GT(steps, 0);
    EXPECT_LT(Relative(tpf_mix_pressure(F, 6.0, tGas), 2e5), 1e-9);
}

TEST_F(TpfMixtureTwoPhase, SplitFromPressureAndEnthalpyStaysBetweenBubbleAndDew) {
    TpfFluid* F = f.get();
    const double p = tpf_sat_p_bubble(c, 255.0);
    const double tB = tpf_sat_t_bubble(c, p), tD = tpf_sat_t_dew(c, p);
    EXPECT_GT(tD, tB + 2.0);
    auto h = [&](double r, double t) { return tpf_ideal_energy_mix(F, t) + tpf_mix_enthalpy_departure(F, r, t); };
    const double hB = h(tpf_sat_rho_liquid_p(c, p), tB), hD = h(tpf_sat_rho_vapor_p(c, p), tD);
    double rV = 0, rL = 0, T = 0;
    tpf_mix_split_ph(F, p, hB - 1000.0, &rV, &rL, &T);
    EXPECT_EQ(T, tB);
    tpf_mix_split_ph(F, p, hD + 1000.0, &rV, &rL, &T);
    EXPECT_EQ(T, tD);
    // Inside, the lever rule of the overall density gives back h; near the dew end the rule's
    // vapour share at T_d falls short of 1 (the curves by T and by p differ slightly) and the
    // temperature is held at T_d.
    double last = tB;
    for (double q : {0.02, 0.3, 0.7, 0.98}) {
        SCOPED_TRACE(q);
        const double target = hB + q * (hD - hB);
        tpf_mix_split_ph(F, p, target, &rV, &rL, &T);
        EXPECT_GE(T, last);
        EXPECT_LE(T, tD);
        last = T;
        EXPECT_EQ(rV, tpf_sat_rho_vapor_t(c, T));
        EXPECT_EQ(rL, tpf_sat_rho_liquid_t(c, T));
        const double rho = (p - tpf_sat_intercept(c, T)) / tpf_sat_slope(c, T);
        const double x = (rV / rho) * (rL - rho) / (rL - rV);
        if (T < tD) {
            EXPECT_NEAR(h(rL, T) + x * (h(rV, T) - h(rL, T)), target, 1e-6 * std::fabs(hD - hB));
        } else {
            EXPECT_LT(h(rL, T) + x * (h(rV, T) - h(rL, T)), target);
        }
    }
    tpf_mix_split_ph(F, c->p_max_p, hB, &rV, &rL, &T);
    EXPECT_EQ(T, c->t_max_p);
    EXPECT_EQ(rV, c->rho_max_p);
    EXPECT_EQ(rL, -1.0);
}

TEST_F(TpfMixtureTwoPhase, DensitySolverKeepsItsSideAndAnswersInsideTheBand) {
    TpfFluid* F = f.get();
    const double T = 262.0, pb = tpf_sat_p_bubble(c, T), pd = tpf_sat_p_dew(c, T);
    auto flag = [](int fl) { SetDiscontinuityFlag(&fl); };
    int side = 0, crossed = -1;
    s->firstCall = 0;
    flag(0);
    Captured() = CapturedOutput{};
    // Inside the band: the two-phase rule at once, side and output untouched.
    const double p = 0.5 * (pb + pd);
    EXPECT_LT(Relative(tpf_mix_volume_pt_side(F, p, T, -1.0, &side, &crossed),
                       tpf_sat_slope(c, T) / (p - tpf_sat_intercept(c, T))),
              1e-15);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(crossed, 0);
    EXPECT_EQ(Captured().err, "");
    // Liquid above the bubble pressure, vapour below the dew pressure, each solved exactly.
    const double vL = tpf_mix_volume_pt_side(F, 1.2 * pb, T, -1.0, &side, &crossed);
    EXPECT_LT(Relative(tpf_mix_pressure(F, 1.0 / vL, T), 1.2 * pb), 1e-10);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(Captured().err, "");
    // A check sees the crossing and leaves the side; the accepted point switches and says so.
    flag(2);
    const double vV = tpf_mix_volume_pt_side(F, 0.8 * pd, T, -1.0, &side, &crossed);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(crossed, 0);
    EXPECT_EQ(Captured().err, "");
    EXPECT_LT(Relative(tpf_mix_pressure(F, 1.0 / vV, T), 0.8 * pd), 1e-10);
    flag(0);
    tpf_mix_volume_pt_side(F, 0.8 * pd, T, -1.0, &side, &crossed);
    EXPECT_EQ(side, 1);
    EXPECT_EQ(crossed, 1);
    EXPECT_EQ(Captured().err, "\nWarning: saturation curve crossed  ");
    // A start volume skips the curves and the memory.
    side = 0;
    const double vStart = tpf_mix_volume_pt_side(F, 0.8 * pd, T, 1.1 * vV, &side, &crossed);
    EXPECT_LT(Relative(vStart, vV), 1e-10);
    EXPECT_EQ(side, 0);
    EXPECT_EQ(crossed, 0);
}

}  // namespace
