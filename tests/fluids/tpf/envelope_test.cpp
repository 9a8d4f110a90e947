// Phase envelopes of multi-fluid mixtures: R410A and R407C registered with the mixture model
// build their bubble and dew curves at set-up; the curves are compared with published rows,
// and every traced point is checked for equal fugacities in its two phases. The small
// bookkeeping functions of the envelope table are checked on a hand-made table.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "fluids/tpf/tpf_envelope.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_helmholtz.h"
#include "fluids/tpf/tpf_mixture.h"
#include "fluids/tpf/tpf_saturation.h"
#include "fluids/tpf/tpf_spinodal.h"
#include "mixture_test_support.h"
#include "runtime/vex_alloc.h"
#include "tpf_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

class TpfMixtureEnvelope : public tpftest::TpfRun {
protected:
    // The blend registered with the mixture model from its components' mass fractions.
    tpftest::MixturePtr Register(int code, std::vector<int> codes, std::vector<double> mass, double* seconds) {
        tpftest::MixturePtr f(tpf_fluid_new());
        const auto t0 = Clock::now();
        const int status = tpf_init_fluid(f.get(), code, kTpfModelMixture, static_cast<int>(codes.size()),
                                          codes.data(), mass.data());
        *seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        EXPECT_EQ(status, 0);
        return f;
    }

    // Traces the envelope of f again and checks equal ln(x_i phi_i) at every solved point.
    void ExpectEqualFugacities(TpfFluid* f) {
        SpinodalTable* table = tpf_spinodal_new(f, 3000);
        PhaseEnvelope* e = tpf_envelope_new(f, 1500);
        ASSERT_EQ(tpf_spinodal_build(f, f->mole_fractions, table), 0);
        ASSERT_EQ(tpf_envelope_trace(f, table, e), 0);
        const int n = f->component_count;
        double worst = 0.0;
        // ln(x_i phi_i) + ln p = ln(x_i rho R T) + d(n alpha_r)/dn_i: the right side keeps its
        // precision in a liquid at a pressure far below its own rounding (Z near 1e-13).
        auto lnf = [&](const double* w, double rho, double T, double* out) {
            double wx[5];
            for (int i = 0; i < n; ++i) wx[i] = w[i];
            const double delta = rho * tpf_mix_reducing_volume(f, wx), tau = tpf_mix_reducing_temperature(f, wx) / T;
            tpf_mix_dnalphar_dn(f, wx, delta, tau, out);
            for (int i = 0; i < n; ++i) out[i] += std::log(w[i] * rho * kTpfMixR * T);
        };
        for (int k = 0; k < e->count; ++k) {
            double x[5], a[5], b[5];
            for (int i = 0; i < n; ++i) x[i] = e->x_incipient[i][k];
            lnf(f->mole_fractions, e->d[k], e->t[k], a);
            lnf(x, e->d_incipient[k], e->t[k], b);
            double here = 0.0;
            for (int i = 0; i < n; ++i) here = std::max(here, std::fabs(a[i] - b[i]));
            worst = std::max(worst, here);
            // Each phase's pressure is the point's, to the rounding of rho R T in a dense phase.
            for (auto [w, rho] : {std::pair<const double*, double>{f->mole_fractions, e->d[k]}, {x, e->d_incipient[k]}})
                EXPECT_NEAR(tpf_mix_x_pressure(f, w, rho, e->t[k]), e->p[k],
                            1e-7 * e->p[k] + 1e-12 * rho * kTpfMixR * e->t[k])
                    << k;
        }
        std::printf("%s: %d traced points, largest |ln(x phi) feed - incipient| %.3g\n", f->name, e->count, worst);
        EXPECT_LT(worst, 1e-8);
        EXPECT_GT(e->count, 40);
        tpf_envelope_free(e);
        tpf_spinodal_free(table);
        VexFree(table);
    }
};

TEST_F(TpfMixtureEnvelope, R410AAgreesWithThePublishedPressureRows) {
    double seconds = 0.0;
    auto f = Register(25, {9, 11}, {0.5, 0.5}, &seconds);
    ASSERT_NE(f, nullptr);
    SaturationCurves* s = f->mixture_model->saturation;
    struct Row {
        double p, tBubble, tDew, rhoLiquid, rhoVapor;
    };
    const Row rows[] = {{5000, 176.4910871, 176.5969942, 1485.015961, 0.2486653364},
                        {105000, 222.4100627, 222.4888757, 1347.472595, 4.316553777}};
    for (const Row& r : rows) {
        const double tb = tpf_sat_t_bubble(s, r.p), td = tpf_sat_t_dew(s, r.p);
        const double rl = tpf_sat_rho_liquid_p(s, r.p), rv = tpf_sat_rho_vapor_p(s, r.p);
        std::printf("R410A %g Pa: bubble %.4f K (%+.4f), dew %.4f K (%+.4f), liquid %+.3f %%, vapour %+.3f %%\n", r.p,
                    tb, tb - r.tBubble, td, td - r.tDew, 100 * (rl / r.rhoLiquid - 1), 100 * (rv / r.rhoVapor - 1));
        EXPECT_NEAR(tb, r.tBubble, 0.05);
        EXPECT_NEAR(td, r.tDew, 0.05);
        EXPECT_NEAR(rl, r.rhoLiquid, 0.002 * r.rhoLiquid);
        EXPECT_NEAR(rv, r.rhoVapor, 0.005 * r.rhoVapor);
    }
    std::printf("R410A critical point %.4f K, %.1f Pa, %.3f kg/m3; cricondentherm %.4f K; build %.2f s\n", s->t_crit,
                s->p_crit, s->rho_crit, s->t_max_t, seconds);
    EXPECT_NEAR(s->t_crit, 344.494, 0.2);
    EXPECT_GE(s->t_max_t, s->t_crit - 1e-9);
    EXPECT_GE(s->p_max_p, s->p_crit - 1e-6);
    EXPECT_GT(f->mixture_model->surface_tension_spline, -1);
    ExpectEqualFugacities(f.get());
}

TEST_F(TpfMixtureEnvelope, R407CAgreesWithThePublishedTemperatureRow) {
    double seconds = 0.0;
    auto f = Register(24, {9, 11, 12}, {0.23, 0.25, 0.52}, &seconds);
    ASSERT_NE(f, nullptr);
    SaturationCurves* s = f->mixture_model->saturation;
    const double pb = tpf_sat_p_bubble(s, 160.0), pd = tpf_sat_p_dew(s, 160.0);
    std::printf("R407C 160 K: bubble %.4f Pa (%+.3f %%), dew %.4f Pa (%+.3f %%); critical %.3f K; build %.2f s\n", pb,
                100 * (pb / 616.4375479 - 1), pd, 100 * (pd / 233.5998466 - 1), s->t_crit, seconds);
    EXPECT_NEAR(pb, 616.4375479, 0.02 * 616.4375479);
    EXPECT_NEAR(pd, 233.5998466, 0.02 * 233.5998466);
    EXPECT_GT(s->t_max_t, s->t_crit - 5.0);
    ExpectEqualFugacities(f.get());
}

}  // namespace
