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

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/mixture_test_support.h"
#include "fluids/tpf/mixtures/tpf_envelope.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_spinodal.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/system/vex_alloc.h"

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
        // Both sides of the cricondentherm carry well over the 20 points a curve needs.
        const SaturationCurves* s = f->mixture_model->saturation;
        std::vector<double> d1(e->count + 1), p1(d1.size()), t1(d1.size()), d2(d1.size()), p2(d1.size()),
            t2(d1.size());
        int len1 = 0, len2 = 0;
        tpf_envelope_split(e, s->rho_max_t / f->molar_mass_g, s->t_max_t, s->p_max_t, &len1, d1.data(), p1.data(),
                           t1.data(), &len2, d2.data(), p2.data(), t2.data());
        std::printf("%s: %d points on the bubble side, %d on the dew side\n", f->name, len1, len2);
        EXPECT_GE(len1, 20);
        EXPECT_GE(len2, 20);
        EXPECT_EQ(len1 + len2, e->count + 2);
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
    // The parachor rule puts the blend's surface tension between its components' and makes it
    // vanish towards the top of the envelope.
    const double sigma = tpf_surface_tension(f.get(), 250.0);
    const double s32 = tpf_surface_tension(f->components[0], 250.0), s125 = tpf_surface_tension(f->components[1], 250.0);
    std::printf("R410A surface tension at 250 K %.6f N/m (R32 %.6f, R125 %.6f)\n", sigma, s32, s125);
    EXPECT_GT(sigma, std::min(s32, s125));
    EXPECT_LT(sigma, std::max(s32, s125));
    EXPECT_LT(tpf_surface_tension(f.get(), s->t_max_t - 0.5), 0.05 * sigma);
    // The bubble and dew curves meet at the top and keep their order below it.
    for (double T : {150.0, 200.0, 250.0, 300.0, 340.0}) {
        EXPECT_GT(tpf_sat_p_bubble(s, T), tpf_sat_p_dew(s, T)) << T;
        EXPECT_GT(tpf_sat_rho_liquid_t(s, T), tpf_sat_rho_vapor_t(s, T)) << T;
    }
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

// The table's bookkeeping on a hand-made three-point table.
TEST(TpfEnvelopeTable, InsertRemoveReverseSplitAndTheIncipientComposition) {
    TpfFluid f{};
    f.component_count = 2;
    f.molar_mass_g = 2.0;
    PhaseEnvelope* e = tpf_envelope_new(&f, 4);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->spl_t_of_d, -1);
    EXPECT_EQ(e->spl_x_incipient_of_d[4], -1);
    const double x[2] = {0.25, 0.75};
    // Inserted out of order: 1 and 3 first, then 2 between them.
    EXPECT_EQ(tpf_envelope_insert(&f, 10.0, 100.0, 1.0, 5.0, x, kTpfVaporRoot, kTpfLiquidRoot, 0, e), 0);
    EXPECT_EQ(tpf_envelope_insert(&f, 30.0, 300.0, 3.0, 7.0, x, kTpfLiquidRoot, kTpfVaporRoot, 1, e), 0);
    EXPECT_EQ(tpf_envelope_insert(&f, 20.0, 200.0, 2.0, 6.0, x, kTpfVaporRoot, kTpfLiquidRoot, 1, e), 0);
    EXPECT_EQ(tpf_envelope_insert(&f, 40.0, 400.0, 4.0, 8.0, x, kTpfLiquidRoot, kTpfVaporRoot, 5, e), 1);
    ASSERT_EQ(e->count, 3);
    EXPECT_EQ(std::vector<double>(e->d, e->d + 3), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(std::vector<double>(e->t, e->t + 3), (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(e->root_feed[2], kTpfLiquidRoot);
    EXPECT_EQ(e->x_incipient[1][2], 0.75);
    tpf_envelope_reverse(e);
    EXPECT_EQ(std::vector<double>(e->p, e->p + 3), (std::vector<double>{30, 20, 10}));
    EXPECT_EQ(e->root_incipient[0], kTpfVaporRoot);
    tpf_envelope_reverse(e);
    // The split point heads the dense list and closes the other, in kg/m3 and Pa.
    double d1[4], p1[4], t1[4], d2[4], p2[4], t2[4];
    int n1 = 0, n2 = 0;
    tpf_envelope_split(e, 2.5, 250.0, 25000.0, &n1, d1, p1, t1, &n2, d2, p2, t2);
    ASSERT_EQ(n1, 2);
    ASSERT_EQ(n2, 3);
    EXPECT_EQ(std::vector<double>(d1, d1 + 2), (std::vector<double>{5.0, 6.0}));
    EXPECT_EQ(std::vector<double>(p1, p1 + 2), (std::vector<double>{25000.0, 30000.0}));
    EXPECT_EQ(std::vector<double>(t2, t2 + 3), (std::vector<double>{100, 200, 250}));
    EXPECT_EQ(std::vector<double>(d2, d2 + 3), (std::vector<double>{2.0, 4.0, 5.0}));
    tpf_envelope_remove(e, 1);
    EXPECT_EQ(std::vector<double>(e->d, e->d + e->count), (std::vector<double>{1, 3}));
    EXPECT_EQ(e->d_incipient[1], 7.0);
    // A window outside the table gives no point.
    EXPECT_NE(tpf_envelope_point(&f, nullptr, 0, 0.5, -1, e), 0);
    tpf_envelope_free(e);

    const double z[3] = {0.2, 0.3, 0.5}, lnK[3] = {std::log(2.0), 0.0, std::log(0.5)};
    double K[3], xi[3];
    tpf_incipient_from_k(3, z, lnK, K, xi);
    const double sum = 0.1 + 0.3 + 1.0;
    EXPECT_DOUBLE_EQ(K[0], 2.0);
    EXPECT_DOUBLE_EQ(xi[0], 0.1 / sum);
    EXPECT_DOUBLE_EQ(xi[2], 1.0 / sum);
}

}  // namespace
