// Moist-air volumes and the wet-surface exchanger: the rates of a closed volume satisfy its
// equations (saturated and not), condensation only when heat is taken, the constant-pressure
// rates, and the wet coil's outlet and heat in its dry, wet, saturated and no-flow cases.
#include <cmath>
#include <cstdio>

#include "submodels/thermal/exchangers.h"
#include "submodels/thermal/moist_air.h"
#include "submodels/thermal/moist_air_volumes.h"
#include "submodels/thermal/thermal_script.h"

namespace {

class MoistAirVolumes : public ThermalTest {};

struct Volume {
    double p = 1.01325e5, T = 300, w = 0.01, V = 0.5, mw = 0, Q = 0;
    double m[2] = {0, 0}, pin[2] = {1.01325e5, 1.01325e5}, Tin[2] = {310, 290}, win[2] = {0.012, 0.005};
    int n = 2;
    double mc = -7, Hc = -7, dpdt = 0, dTdt = 0, dwdt = 0;
    void Rates() { thairvolumederiv_(&p, &T, &w, m, pin, Tin, win, &n, &mw, &Q, &V, &mc, &Hc, &dpdt, &dTdt, &dwdt); }

    // Residuals of the mass, energy, saturation and water equations, relative to their
    // largest term.
    void Residuals(double* out) {
        double rho = 0, beta = 0, cp = 0, drdp, drdT, drdw, dhdp, dhdT, dhdw, dwsdp, dwsdT;
        thairdensity_(&p, &w, &T, &rho, &beta, &cp);
        thairdensityderiv_(&p, &T, &w, &rho, &drdp, &drdT, &drdw);
        thairenthalpyderiv_(&p, &T, &w, &rho, &dhdp, &dhdT, &dhdw);
        thairdwsatdp_(&p, &T, &dwsdp);
        thairdwsatdt_(&p, &T, &dwsdT);
        const double M = V * rho, h = thairenthalpy_(&p, &T, &w);
        double F = mw, W = mw, A = 0, E = 0;
        for (int i = 0; i < n; ++i) {
            F += m[i];
            W += m[i] * win[i] / (1 + win[i]);
            A += m[i] / (1 + win[i]);
            E += m[i] * thairenthalpy_(&pin[i], &Tin[i], &win[i]);
        }
        E -= h * F;
        const double hl = Hc / (mc == 0 ? 1 : mc);  // Dhl of the condensate
        const double terms[4][5] = {
            {V * drdp * dpdt, V * drdT * dTdt, V * drdw * dwdt, mc, F},
            {(M * dhdp - V) * dpdt, M * dhdT * dTdt, M * dhdw * dwdt, (mc == 0 ? 0 : (hl - h) * mc), Q + E},
            {dwsdp * dpdt, dwsdT * dTdt, -dwdt, 0, 0},
            {0, 0, M / (1 + w) * dwdt, mc, W - w * A}};
        for (int r = 0; r < 4; ++r) {
            double sum = 0, scale = 0;
            for (int k = 0; k < 4; ++k) {
                sum += terms[r][k];
                scale = std::max(scale, std::fabs(terms[r][k]));
            }
            scale = std::max(scale, std::fabs(terms[r][4]));
            out[r] = std::fabs(sum - terms[r][4]) / std::max(scale, 1e-300);
        }
    }
};

TEST_F(MoistAirVolumes, ClosedVolumeRatesSatisfyTheirEquations) {
    ASSERT_EQ(Run([&] {
                  // Saturated volume (a little fog) cooled: condensation, all four equations hold.
                  Volume v;
                  double wsat = 0;
                  thairwsat_(&v.p, &v.T, &wsat);
                  v.w = wsat * 1.001;
                  v.m[0] = 0.01;
                  v.m[1] = -0.008;
                  v.Q = -2000;
                  v.Rates();
                  EXPECT_GT(v.mc, 0.0);
                  double r[4];
                  v.Residuals(r);
                  for (int k = 0; k < 4; ++k) EXPECT_LE(r[k], 1e-10) << k;

                  // No inflow: Q < 0 condenses, Q > 0 falls back to the unsaturated equations.
                  Volume still;
                  still.w = wsat * 1.0001;
                  still.m[0] = still.m[1] = 0;
                  still.Q = -500;
                  still.Rates();
                  EXPECT_GE(still.mc, 0.0);
                  still.Residuals(r);
                  for (int k = 0; k < 4; ++k) EXPECT_LE(r[k], 1e-10) << k;
                  still.Q = 500;
                  still.Rates();
                  EXPECT_EQ(still.mc, 0.0);
                  EXPECT_EQ(still.Hc, 0.0);
                  still.Residuals(r);
                  EXPECT_LE(r[0], 1e-10);
                  EXPECT_LE(r[1], 1e-10);
                  EXPECT_LE(r[3], 1e-10);

                  // Unsaturated volume: mass, energy and water equations without condensation.
                  Volume dry;
                  dry.m[0] = 0.02;
                  dry.m[1] = -0.01;
                  dry.Q = 300;
                  dry.Rates();
                  EXPECT_EQ(dry.mc, 0.0);
                  dry.Residuals(r);
                  EXPECT_LE(r[0], 1e-10);
                  EXPECT_LE(r[1], 1e-10);
                  EXPECT_LE(r[3], 1e-10);
              }),
              0)
        << Err();
}

// At constant pressure: no inflow, no water and no heat leave the state unchanged; heat
// alone warms a dry volume at Q / (M cp).
TEST_F(MoistAirVolumes, ConstantPressureRates) {
    ASSERT_EQ(Run([&] {
                  double p = 1e5, unused = 0, T = 300, w = 0.0, h = 0, win = 0, hin = 0, min = 0, Q = 0, V = 2,
                         mw = 0, dwdt = -1, dTdt = -1;
                  h = thairenthalpy_(&p, &T, &w);
                  thairvolumedtdt_(&p, &unused, &win, &hin, &T, &w, &h, &min, &Q, &V, &mw, &dwdt, &dTdt);
                  EXPECT_EQ(dwdt, 0.0);
                  EXPECT_EQ(dTdt, 0.0);
                  Q = 1000;
                  thairvolumedtdt_(&p, &unused, &win, &hin, &T, &w, &h, &min, &Q, &V, &mw, &dwdt, &dTdt);
                  double rho = 0, beta = 0, cp = 0;
                  thairdensity_(&p, &w, &T, &rho, &beta, &cp);
                  EXPECT_NEAR(dTdt, Q / (V * rho * cp), 1e-12 * dTdt);
                  // An inflow of the volume's own state changes nothing.
                  w = 0.01;
                  h = thairenthalpy_(&p, &T, &w);
                  win = w;
                  hin = h;
                  min = 0.3;
                  Q = 0;
                  thairvolumedtdt_(&p, &unused, &win, &hin, &T, &w, &h, &min, &Q, &V, &mw, &dwdt, &dTdt);
                  EXPECT_EQ(dwdt, 0.0);
                  EXPECT_NEAR(dTdt, 0.0, 1e-15);
              }),
              0)
        << Err();
}

struct Coil {
    double Tin = 303.15, p = 1.01325e5, win = 0.015, m = 0.2, Twall = 283.15, Aex = 2, Dh = 0.005, Aflow = 0.05,
           b = -1, c = 80;
    double coefficients[4] = {0.2, 0.6, 1.0 / 3, 0};
    double u, Re, Pr, h, Q, hout, wout, wwall, mc, Hc, eta;
    int Run() {
        return thwetcoilpowerlaw_(&Tin, &p, &win, &m, &Twall, &Aex, &Dh, &Aflow, &b, &c, coefficients, &u, &Re, &Pr,
                                  &h, &Q, &hout, &wout, &wwall, &mc, &Hc, &eta);
    }
};

TEST_F(MoistAirVolumes, WetCoil) {
    ASSERT_EQ(Run([&] {
                  // Wet wall (below the dew point), NTU < 1: condensate, and the heat balances.
                  Coil wet;
                  EXPECT_EQ(wet.Run(), 0);
                  EXPECT_EQ(wet.eta, 0.0);  // no fins
                  EXPECT_GT(wet.mc, 0.0);
                  EXPECT_LT(wet.wout, wet.win);
                  const double hin = thairenthalpy_(&wet.p, &wet.Tin, &wet.win);
                  double ha0, hv0, hl0, eps, p0, T0, L0;
                  int curve, a, b, c;
                  thairconstants_(&ha0, &hv0, &hl0, &eps, &p0, &T0, &L0, &curve, &a, &b, &c);
                  const double hl = wet.Hc / wet.mc;
                  EXPECT_NEAR(wet.Q,
                              wet.m * hin - wet.m * (1 + wet.wout) / (1 + wet.win) * wet.hout - wet.mc * (hl - hl0),
                              1e-9 * std::fabs(wet.Q));
                  EXPECT_GT(wet.Q, 0.0);
                  double Tout = 0, wsat = 0;
                  thairtemperature_(&wet.p, &wet.hout, &wet.wout, &Tout);
                  thairwsat_(&wet.p, &Tout, &wsat);
                  EXPECT_LE(wet.wout, wsat * (1 + 1e-9));

                  // NTU >= 1: saturated outlet at the wall temperature.
                  Coil big = wet;
                  big.Aex = 500;
                  big.Run();
                  EXPECT_EQ(big.wout, big.wwall);
                  EXPECT_EQ(big.hout, thairenthalpy_(&big.p, &big.Twall, &big.wwall));

                  // Dry wall: no condensate, the heat never beyond m (hin - h at the wall).
                  for (double area : {0.5, 500.0}) {
                      Coil dry = wet;
                      dry.win = 0.004;
                      dry.Aex = area;
                      dry.Run();
                      EXPECT_EQ(dry.mc, 0.0);
                      EXPECT_EQ(dry.wout, dry.win);
                      const double hdin = thairenthalpy_(&dry.p, &dry.Tin, &dry.win);
                      const double hwd = thairenthalpy_(&dry.p, &dry.Twall, &dry.win);
                      EXPECT_LE(std::fabs(dry.Q), std::fabs(dry.m * (hdin - hwd)) * (1 + 1e-12));
                  }

                  // No flow: nothing transferred, outlet at the wall temperature.
                  Coil still = wet;
                  still.m = 0;
                  still.Run();
                  EXPECT_EQ(still.Q, 0.0);
                  EXPECT_EQ(still.mc, 0.0);
                  EXPECT_EQ(still.wout, still.wwall);
                  EXPECT_EQ(still.hout, thairenthalpy_(&still.p, &still.Twall, &still.wwall));

                  // Fins: an efficiency in ]0, 1], lower heat than the bare area.
                  Coil fins = wet;
                  fins.b = 2000;
                  fins.Run();
                  EXPECT_GT(fins.eta, 0.0);
                  EXPECT_LE(fins.eta, 1.0);
                  EXPECT_LT(fins.Q, wet.Q);

                  // The mass-flux form clamps the status and gives the outlet temperature.
                  double G = 4, m = 0, u, Re, Pr, h, Q, Tg, wg, RH, ww, mc, Hc, eta;
                  int status = -5;
                  EXPECT_EQ(thwetcoilpowerlawg_(&wet.Tin, &wet.p, &wet.win, &G, &wet.Twall, &wet.Aex, &wet.Dh,
                                                &wet.Aflow, &wet.b, &wet.c, wet.coefficients, &m, &u, &Re, &Pr, &h,
                                                &Q, &Tg, &wg, &RH, &ww, &mc, &Hc, &eta, &status),
                            0);
                  EXPECT_EQ(status, 0);
                  EXPECT_DOUBLE_EQ(m, 0.2);
                  EXPECT_NEAR(Q / wet.Q, 1, 1e-12);
                  EXPECT_GT(RH, 0.0);
                  EXPECT_LE(RH, 100.0 * (1 + 1e-9));
              }),
              0)
        << Err();
}

// The imposed form: a coefficient (identifier 6) transfers heat; any other identifier, whose
// inputs it lacks, transfers nothing and returns 0.
TEST_F(MoistAirVolumes, WetCoilImposed) {
    ASSERT_EQ(Run([&] {
                  double Tin = 303.15, p = 1.01325e5, win = 0.015, G = 4, Twall = 283.15, Aex = 2, Dh = 0.005,
                         Aflow = 0.05, b = -1, c = 0, factor = 1, Nuimp = 20, himp = 50;
                  double m, u, h, Q, Tout, wout, RH, wwall, mc, Hc, eta;
                  int once = 0;
                  for (int id : {6, 5, 3, 9}) {
                      h = Q = mc = -7;
                      const int status = thwetcoilimposed_(&Tin, &p, &win, &G, &Twall, &Aex, &Dh, &Aflow, &b, &c,
                                                           &factor, &Nuimp, &himp, &id, &m, &u, &h, &Q, &Tout, &wout,
                                                           &RH, &wwall, &mc, &Hc, &eta, &once);
                      EXPECT_EQ(status, 0);
                      EXPECT_DOUBLE_EQ(m, 0.2);
                      if (id == 6) {
                          EXPECT_EQ(h, 50.0);
                      }
                      if (id == 5 || id == 6) {
                          EXPECT_GT(Q, 0.0);
                          EXPECT_GT(mc, 0.0);
                          EXPECT_LT(Tout, Tin);
                      } else {
                          EXPECT_EQ(h, 0.0);
                          EXPECT_EQ(Q, 0.0);
                          EXPECT_EQ(mc, 0.0);
                          EXPECT_EQ(Tout, Tin);
                          EXPECT_EQ(wout, win);
                      }
                  }
              }),
              0)
        << Err();
}

}  // namespace
