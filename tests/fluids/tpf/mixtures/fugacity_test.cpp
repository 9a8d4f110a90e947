// Mixture fugacities and composition derivatives: the mole-number derivatives of n alpha_r
// against central differences in the mole numbers at constant T and V, the Gibbs-Duhem
// relation, the mean of the fugacity coefficients, the ideal-gas limit, the pressure
// derivatives against differences, and the fugacity coefficients' T, p and x derivatives
// against differences along the isobar.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fluids/tpf/mixture_test_support.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_test_support.h"

namespace {

using tpftest::MakeMixture;

// A mixture state: database codes, mole fractions summing to one, and the molar density and
// temperature at which every check is made.
struct Case {
    std::vector<int> codes;
    std::vector<double> x;
    double rho, T;  // mol/dm3, K
};

// Dense, moderate and gaseous states with two and three components. Codes 9, 11 and 12 are R32,
// R125 and R134A.
const Case kCases[] = {
    {{28, 2}, {0.7, 0.3}, 8.0, 160.0},         // dense
    {{28, 4, 2}, {0.5, 0.3, 0.2}, 3.0, 260.0},  // moderate
    {{9, 11, 12}, {0.3, 0.25, 0.45}, 11.0, 250.0},
    {{9, 11}, {0.6977, 0.3023}, 0.4, 300.0},    // gas
};

// n alpha_r as a function of the mole numbers at constant T and V.
double NAlpha(TpfFluid* f, const std::vector<double>& moles, double V, double T) {
    // Sums the mole numbers, then turns them into fractions and the density n/V before scaling
    // alpha_r by n. For example, moles {0.7002, 0.3} at V = 1/8 give n = 1.0002 and rho = 8.0016.
    double n = 0.0;
    for (double m : moles) n += m;
    std::vector<double> x(moles.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = moles[i] / n;
    // With V held fixed, shifting one mole number changes both the density and the composition, as
    // a derivative at constant T and V requires.
    const double rho = n / V;
    const double delta = rho * tpf_mix_reducing_volume(f, x.data()), tau = tpf_mix_reducing_temperature(f, x.data()) / T;
    return n * tpf_mix_alphar(f, x.data(), delta, tau);
}

class TpfFugacity : public tpftest::TpfRun {};

TEST_F(TpfFugacity, MoleNumberDerivativesAgreeWithDifferences) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.codes.size()) + " components, first " + std::to_string(c.codes[0]));
        auto f = MakeMixture(c.codes, c.x);
        ASSERT_TRUE(f);
        const int n = static_cast<int>(c.x.size());
        // Since the fractions sum to one, V = 1/rho holds exactly one mole. The mole numbers then
        // equal the fractions and n = 1 scales nothing.
        const double V = 1.0 / c.rho;  // one mole in all
        const double delta = c.rho * tpf_mix_reducing_volume(f.get(), const_cast<double*>(c.x.data()));
        const double tau = tpf_mix_reducing_temperature(f.get(), const_cast<double*>(c.x.data())) / c.T;
        double first[5], second[5][5];
        tpf_mix_dnalphar_dn(f.get(), c.x.data(), delta, tau, first);
        // With n = 1, these are compared directly with the mixed second differences of NAlpha.
        tpf_mix_n2d2nalphar_dn2(f.get(), c.x.data(), delta, tau, second);
        // Evaluates n alpha_r with mole numbers i and j moved by di and dj. Calling it with i == j
        // and dj = 0 gives a single shift.
        auto shifted = [&](int i, double di, int j, double dj) {
            std::vector<double> m = c.x;
            m[i] += di;
            m[j] += dj;
            return NAlpha(f.get(), m, V, c.T);
        };
        // Central differences, Richardson-extrapolated from steps h and h/2.
        auto d1 = [&](int i, double h) { return (shifted(i, h, i, 0) - shifted(i, -h, i, 0)) / (2 * h); };
        // When i == j, the four terms are shifts of +2h, 0, 0 and -2h. This gives (f(2h) - 2f(0) +
        // f(-2h))/(4h^2), a plain second difference with step 2h.
        auto d2 = [&](int i, int j, double h) {
            return (shifted(i, h, j, h) - shifted(i, h, j, -h) - shifted(i, -h, j, h) + shifted(i, -h, j, -h)) /
                   (4 * h * h);
        };
        const double h = 2e-4;
        for (int i = 0; i < n; ++i) {
            // The central difference errs as c h^2, so (4 D(h/2) - D(h))/3 cancels that term: (4(d
            // + c h^2/4) - (d + c h^2))/3 = d.
            const double d = (4.0 * d1(i, h / 2) - d1(i, h)) / 3.0;
            // The tolerance is relative for values above 1 and absolute below 1.
            EXPECT_NEAR(first[i], d, 1e-7 * std::max(1.0, std::fabs(d))) << i;
            for (int j = 0; j < n; ++j) {
                const double dd = (4.0 * d2(i, j, h / 2) - d2(i, j, h)) / 3.0;
                EXPECT_NEAR(second[i][j], dd, 1e-7 * std::max(1.0, std::fabs(dd))) << i << " " << j;
            }
        }
    }
}

TEST_F(TpfFugacity, GibbsDuhemMeanAndIdealGasLimit) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.codes.size()) + " components, first " + std::to_string(c.codes[0]));
        auto f = MakeMixture(c.codes, c.x);
        ASSERT_TRUE(f);
        TpfFluid* F = f.get();
        const int n = static_cast<int>(c.x.size());
        const double* x = c.x.data();
        double m[5][5];
        // m[i][j] is the derivative of ln phi_i in n_j. Gibbs-Duhem makes sum x_i m[i][j] vanish
        // for each j, and the tolerance scales with the size of the terms to allow for
        // cancellation among them.
        tpf_mix_dlnphi_dn(F, x, c.rho, c.T, m);
        for (int j = 0; j < n; ++j) {
            double s = 0.0, scale = 0.0;
            for (int i = 0; i < n; ++i) {
                s += x[i] * m[i][j];
                scale += std::fabs(x[i] * m[i][j]);
            }
            EXPECT_NEAR(s, 0.0, 1e-10 * std::max(1.0, scale)) << j;
        }
        // sum x_i ln phi_i = alpha_r + Z - 1 - ln Z
        double lnxphi[5];
        // Returns ln(x_i phi_i), so ln x_i is subtracted before taking the mean.
        tpf_mix_ln_xphi(F, x, c.rho, c.T, lnxphi);
        const double delta = c.rho * tpf_mix_reducing_volume(F, const_cast<double*>(x));
        const double tau = tpf_mix_reducing_temperature(F, const_cast<double*>(x)) / c.T;
        const double ar = tpf_mix_alphar(F, x, delta, tau), Z = 1.0 + delta * tpf_mix_alphar_d(F, x, delta, tau);
        double mean = 0.0;
        for (int i = 0; i < n; ++i) mean += x[i] * (lnxphi[i] - std::log(x[i]));
        EXPECT_NEAR(mean, ar + Z - 1.0 - std::log(Z), 1e-12 * std::max(1.0, std::fabs(ar)));
        // Fugacities are x_i p phi_i.
        double fug[5];
        tpf_mix_fugacity(F, x, c.T, c.rho, fug);
        const double p = tpf_mix_x_pressure(F, x, c.rho, c.T);
        // exp(ln(x phi)) already contains x_i, so multiplying by p gives the fugacity.
        for (int i = 0; i < n; ++i) EXPECT_NEAR(fug[i], p * std::exp(lnxphi[i]), 1e-12 * fug[i]);
        // delta -> 0: phi_i -> 1 and v_i -> RT/p.
        const double thin = 1e-9;
        double lnThin[5], vThin[5];
        tpf_mix_ln_xphi(F, x, thin, c.T, lnThin);
        tpf_mix_partial_volume(F, x, thin, c.T, vThin);
        const double pThin = tpf_mix_x_pressure(F, x, thin, c.T);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(lnThin[i] - std::log(x[i]), 0.0, 1e-8);
            EXPECT_NEAR(vThin[i] * pThin / (kTpfMixR * c.T), 1.0, 1e-8);
        }
        // An absent component: ln(x phi) is -infinity and its 1/x term is left out.
        std::vector<double> y = c.x;
        // Moves the last fraction onto the first, so the fractions still sum to one while the last
        // is exactly zero.
        y[0] += y[n - 1];
        y[n - 1] = 0.0;
        double ln0[5], dphi[5][5], dlnf[5][5];
        tpf_mix_ln_xphi(F, y.data(), c.rho, c.T, ln0);
        EXPECT_TRUE(std::isinf(ln0[n - 1]) && ln0[n - 1] < 0);
        tpf_mix_dlnphi_dx(F, y.data(), c.rho, c.T, dphi);
        tpf_mix_dlnf_dx(F, y.data(), c.rho, c.T, dlnf);
        // For the absent component, the ln f derivative equals the ln phi one exactly, without the
        // infinite 1/x term. For the first component it adds 1/y[0].
        EXPECT_EQ(dlnf[n - 1][n - 1], dphi[n - 1][n - 1]);
        EXPECT_EQ(dlnf[0][0], dphi[0][0] + 1.0 / y[0]);
    }
}

// The density of x at (p [kPa], T) from a start on the wanted side.
double Density(TpfFluid* f, const double* x, double p, double T, double rho) {
    // Newton's method on p(rho) = p, at most 100 steps, stopping once a step falls below 1e-14 of
    // rho. The start decides which root is found, so callers pass a density on the wanted side.
    for (int k = 0; k < 100; ++k) {
        const double step = (p - tpf_mix_x_pressure(f, x, rho, T)) / tpf_mix_x_dpdrho(f, x, rho, T);
        rho += step;
        if (std::fabs(step) < 1e-14 * rho) break;
    }
    return rho;
}

TEST_F(TpfFugacity, PressureAndFugacityDerivativesAgreeWithDifferences) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.codes.size()) + " components, first " + std::to_string(c.codes[0]));
        auto f = MakeMixture(c.codes, c.x);
        ASSERT_TRUE(f);
        TpfFluid* F = f.get();
        const int n = static_cast<int>(c.x.size());
        const double *x = c.x.data(), rho = c.rho, T = c.T;
        auto P = [&](double r, double t) { return tpf_mix_x_pressure(F, x, r, t); };
        // Steps of 1e-5 relative to rho and T keep the central differences' truncation and
        // rounding errors both near the tolerances below.
        const double hr = 1e-5 * rho, ht = 1e-5 * T;
        auto near = [](double a, double b, double tol) { EXPECT_NEAR(a, b, tol * std::max(1.0, std::fabs(b))); };
        near(tpf_mix_x_dpdrho(F, x, rho, T), (P(rho + hr, T) - P(rho - hr, T)) / (2 * hr), 1e-7);
        near(tpf_mix_x_dpdt(F, x, rho, T), (P(rho, T + ht) - P(rho, T - ht)) / (2 * ht), 1e-7);
        near(tpf_mix_x_d2pdrho2(F, x, rho, T),
             (tpf_mix_x_dpdrho(F, x, rho + hr, T) - tpf_mix_x_dpdrho(F, x, rho - hr, T)) / (2 * hr), 1e-6);
        near(tpf_mix_x_d2pdrhodt(F, x, rho, T),
             (tpf_mix_x_dpdrho(F, x, rho, T + ht) - tpf_mix_x_dpdrho(F, x, rho, T - ht)) / (2 * ht), 1e-6);
        // At constant p, drho/dT = -(dp/dT)/(dp/drho) by the triple-product rule. Both sides come
        // from the same analytic derivatives, so only rounding separates them.
        near(tpf_mix_x_drhodt(F, x, rho, T), -tpf_mix_x_dpdt(F, x, rho, T) / tpf_mix_x_dpdrho(F, x, rho, T), 1e-14);

        // ln phi_i at (T, p, x) through the density of the state.
        const double p = P(rho, T);
        auto lnphi = [&](const double* xx, double pp, double t, double* out) {
            // Every perturbed state starts Newton from the case density, which keeps it on the
            // same branch as the base state.
            const double r = Density(F, xx, pp, t, rho);
            tpf_mix_ln_xphi(F, xx, r, t, out);
            for (int i = 0; i < n; ++i) out[i] -= std::log(xx[i]);
        };
        double up[5], down[5], dp[5], dt[5], dx[5][5];
        tpf_mix_dlnphi_dp(F, x, rho, T, dp);
        tpf_mix_dlnphi_dt(F, x, rho, T, dt);
        tpf_mix_dlnphi_dx(F, x, rho, T, dx);
        const double hp = 1e-5 * p;
        lnphi(x, p + hp, T, up);
        lnphi(x, p - hp, T, down);
        // Multiplying both sides by p compares the dimensionless derivative of ln phi in ln p, so
        // the relative tolerance means the same at every pressure.
        for (int i = 0; i < n; ++i) near(dp[i] * p, (up[i] - down[i]) / (2 * hp) * p, 1e-6);
        lnphi(x, p, T + ht, up);
        lnphi(x, p, T - ht, down);
        // Likewise, scaling by T compares derivatives in ln T.
        for (int i = 0; i < n; ++i) near(dt[i] * T, (up[i] - down[i]) / (2 * ht) * T, 1e-6);
        // The x derivatives treat each fraction as independent.
        for (int k = 0; k < n; ++k) {
            std::vector<double> xp = c.x, xm = c.x;
            const double hx = 1e-6;
            // Only fraction k moves and nothing is renormalised, so the sum departs from one by
            // hx. dx[k][j] is then the derivative of ln phi_j in x_k.
            xp[k] += hx;
            xm[k] -= hx;
            lnphi(xp.data(), p, T, up);
            lnphi(xm.data(), p, T, down);
            for (int j = 0; j < n; ++j) near(dx[k][j], (up[j] - down[j]) / (2 * hx), 1e-5);
        }
        // n(dp/dn_i) and n(drho/dn_i) from the mole-number derivatives: sum x_i n dp/dn_i = rho dp/drho.
        double ndp[5], ndr[5], v[5];
        tpf_mix_ndpdn(F, x, rho, T, ndp);
        tpf_mix_ndrhodn(F, x, rho, T, ndr);
        tpf_mix_partial_volume(F, x, rho, T, v);
        double s = 0.0, sv = 0.0, sr = 0.0;
        for (int i = 0; i < n; ++i) {
            s += x[i] * ndp[i];
            sv += x[i] * v[i];
            sr += x[i] * ndr[i];
        }
        // The fraction-weighted partial volumes must sum to the molar volume 1/rho, as checked
        // next.
        near(s, rho * tpf_mix_x_dpdrho(F, x, rho, T), 1e-12);
        near(sv, 1.0 / rho, 1e-12);
        near(sr, 0.0, 1e-12);
    }
}

}  // namespace

namespace {

class TpfFugacityLimits : public tpftest::TpfRun {};

TEST_F(TpfFugacityLimits, FugacitiesDoNotOverflow) {
    // Far beyond the liquid the repulsion drives exp(d(n alpha_r)/dn_i) past any double: the
    // fugacity takes 1e100 for the exponential instead.
    auto f = MakeMixture({9, 11}, {0.6977, 0.3023});
    ASSERT_TRUE(f);
    const double* x = f->mole_fractions;
    const double T = 150.0;
    double found = 0.0;
    // Scans upward in 5% steps from 30 mol/dm3 until the exponent passes 230, where e^230 is about
    // 7.7e99. found stays 0 if nothing below 200 qualifies.
    for (double rho = 30.0; rho < 200.0 && found == 0.0; rho *= 1.05) {
        double ln[5];
        tpf_mix_ln_xphi(f.get(), x, rho, T, ln);
        double* xx = const_cast<double*>(x);
        const double delta = rho * tpf_mix_reducing_volume(f.get(), xx);
        const double tau = tpf_mix_reducing_temperature(f.get(), xx) / T;
        const double Z = 1.0 + delta * tpf_mix_alphar_d(f.get(), x, delta, tau);
        // ln(x phi) - ln(x/Z) = ln phi + ln Z, which is d(n alpha_r)/dn_0, the exponent in the
        // fugacity.
        if (ln[0] - std::log(x[0] / Z) > 230.0) found = rho;
    }
    std::printf("exponent above 230 from %g mol/dm3\n", found);
    ASSERT_GT(found, 0.0);
    double fug[5];
    tpf_mix_fugacity(f.get(), x, T, found, fug);
    // Past the threshold, the fugacity is the ideal part x rho R T times exactly 1e100 in place of
    // the exponential.
    EXPECT_EQ(fug[0], x[0] * found * kTpfMixR * T * 1e100);
    // The second component's fugacity must stay finite at the same state.
    EXPECT_TRUE(std::isfinite(fug[1]));
}

}  // namespace
