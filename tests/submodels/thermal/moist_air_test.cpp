// The moist-air record and psychrometric functions: set-up in every run and release at its
// end, the reference state, the substitutes of a vapour pressure at the total pressure, fog,
// the inverse of the enthalpy, the wet bulb and the reset of a wet bulb above boiling.
#include <cmath>
#include <cstdio>
#include <string>

#include "fluids/gas/gas_registry.h"
#include "fluids/thh/thh_registry.h"
#include "fluids/thh/thh_report.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/thermal/moist_air.h"
#include "submodels/thermal/thermal_script.h"

namespace {

class MoistAir : public ThermalTest {
protected:
    void* Slot() { return GetPropertySlots()[VexGetPropertyIndex("TH_Air")]; }
};

double Psat(double T) {
    double p = 0;
    return thairpsat_(&T, &p);
}

TEST_F(MoistAir, ReferenceStateHumidityAndFog) {
    ASSERT_EQ(Run([&] {
                  double p = 611, T = 273.16, w = 0;
                  EXPECT_EQ(thairenthalpy_(&p, &T, &w), 0.0);
                  const ThAirConstants& c = ThAir();
                  EXPECT_NEAR(c.eps, 0.622, 1e-3);
                  EXPECT_DOUBLE_EQ(c.Ma, 8.3145 / c.Ra);
                  EXPECT_EQ(c.L0, 2500900.0);

                  // Relative humidity 0, 100 and 150.
                  p = 101325, T = 303.15;
                  const double psat = Psat(T), eps = c.eps;
                  double RH = 0, wsat = 0;
                  int flag = -1;
                  EXPECT_EQ(thairwsat_(&p, &T, &wsat), 0);
                  thairhumratio_(&p, &T, &RH, &w, &flag);
                  EXPECT_EQ(w, 0.0);
                  EXPECT_EQ(flag, 0);
                  RH = 100;
                  thairhumratio_(&p, &T, &RH, &w, &flag);
                  EXPECT_DOUBLE_EQ(w, wsat);
                  RH = 150;
                  thairhumratio_(&p, &T, &RH, &w, &flag);
                  EXPECT_DOUBLE_EQ(w, 1.5 * eps * psat / (p - psat));

                  // Vapour pressure at the total pressure: the substitutes and the flags.
                  double low = 1000;
                  EXPECT_EQ(thairwsat_(&low, &T, &wsat), 1);
                  EXPECT_DOUBLE_EQ(wsat, eps * psat * 1e9);
                  EXPECT_EQ(thairwsatok_(&low, &T, &wsat), 0);
                  EXPECT_EQ(thairwsatok_(&p, &T, &wsat), 1);
                  double d = 0;
                  thairdwsatdp_(&low, &T, &d);
                  EXPECT_DOUBLE_EQ(d, -eps * psat * 1e18);
                  RH = 50;
                  thairhumratio_(&low, &T, &RH, &w, &flag);
                  EXPECT_EQ(flag, 1);
                  EXPECT_DOUBLE_EQ(w, 0.5 * eps * psat * 1e9);

                  // Fog: exactly 100 % and the excess; the extended form caps only when asked.
                  thairwsat_(&p, &T, &wsat);
                  double fog = wsat + 0.004, excess = -1;
                  thairrelhum_(&p, &T, &fog, &RH, &excess);
                  EXPECT_EQ(RH, 100.0);
                  EXPECT_EQ(excess, fog - wsat);
                  int cap = 0;
                  thairrelhumext_(&p, &T, &fog, &RH, &excess, &cap);
                  EXPECT_GT(RH, 100.0);
                  EXPECT_EQ(excess, 0.0);
                  cap = 1;
                  thairrelhumext_(&p, &T, &fog, &RH, &excess, &cap);
                  EXPECT_EQ(RH, 100.0);
                  EXPECT_EQ(excess, fog - wsat);
                  double half = wsat / 2;
                  thairrelhum_(&p, &T, &half, &RH, &excess);
                  EXPECT_NEAR(RH, 100 * (half / (eps + half)) * p / psat, 1e-12);
                  EXPECT_EQ(excess, 0.0);

                  // Density and enthalpy are continuous at saturation.
                  double rho1 = 0, rho2 = 0, beta = 0, cp1 = 0, cp2 = 0, above = wsat * (1 + 1e-12);
                  thairdensity_(&p, &wsat, &T, &rho1, &beta, &cp1);
                  thairdensity_(&p, &above, &T, &rho2, &beta, &cp2);
                  EXPECT_NEAR(rho2 / rho1, 1, 1e-9);
                  EXPECT_EQ(beta, 1 / T);
                  EXPECT_NEAR(thairenthalpy_(&p, &T, &above) / thairenthalpy_(&p, &T, &wsat), 1, 1e-9);
              }),
              0)
        << Err();
    EXPECT_EQ(Err(), "");
}

// thairtemperature_ inverts thairenthalpy_ below and above the dew point and leaves the
// liquid library's quiet flag as it found it.
TEST_F(MoistAir, TemperatureInvertsEnthalpy) {
    ASSERT_EQ(Run([&] {
                  double worst = 0;
                  for (double p : {0.8e5, 1.01325e5, 3e5})
                      for (double T : {255.0, 280.0, 300.0, 330.0, 360.0})
                          for (double share : {0.0, 0.3, 0.99, 1.5, 4.0}) {
                              double wsat = 0;
                              thairwsat_(&p, &T, &wsat);
                              double w = share * wsat, back = 0;
                              double h = thairenthalpy_(&p, &T, &w);
                              EXPECT_EQ(tfgetquiet(), 0);
                              thairtemperature_(&p, &h, &w, &back);
                              EXPECT_EQ(tfgetquiet(), 0);
                              worst = std::max(worst, std::fabs(back / T - 1));
                              EXPECT_NEAR(back / T, 1, 1e-12) << p << " " << T << " " << share;
                          }
                  std::printf("temperature from enthalpy: worst %.3g relative\n", worst);

                  // Saturation at constant enthalpy keeps the enthalpy and lands on saturation.
                  double p = 1.01325e5, T = 300, wsat = 0;
                  thairwsat_(&p, &T, &wsat);
                  double w = 2 * wsat, h = thairenthalpy_(&p, &T, &w), h0 = h, Ts = 0, ws = 0;
                  thairsaturateh_(&p, &T, &w, &h, &Ts, &ws);
                  double wsTs = 0;
                  thairwsat_(&p, &Ts, &wsTs);
                  EXPECT_NEAR(ws / wsTs, 1, 1e-9);
                  EXPECT_NEAR(h * (1 + ws), h0 * (1 + w), 1e-6 * std::fabs(h0));
                  EXPECT_GT(Ts, T);

                  // Mixing equal streams of one state gives that state back.
                  double m[2] = {0.5, 0.5}, hs[2] = {h0, h0}, ws2[2] = {w, w}, total = 0, Tm = 0, hm = 0, wm = 0;
                  int n = 2;
                  const double ret = thairmixstreams_(&p, m, hs, ws2, &n, &total, &Tm, &hm, &wm);
                  EXPECT_EQ(ret, Tm);
                  EXPECT_EQ(total, 1.0);
                  EXPECT_NEAR(Tm + 273.15, T, 1e-9);
                  EXPECT_EQ(wm, w);
              }),
              0)
        << Err();
}

// Mixing no stream is refused before any stream is read (the arrays are absent here) and
// stops the run; the outputs are left as they were.
TEST_F(MoistAir, MixingNoStreamIsRefused) {
    for (int n : {0, -3}) {
        double p = 1.01325e5, total = -1, T = -1, hmix = -1, wmix = -1;
        EXPECT_EQ(Run([&] { thairmixstreams_(&p, nullptr, nullptr, nullptr, &n, &total, &T, &hmix, &wmix); }),
                  kGuardStopped)
            << n;
        EXPECT_EQ(s->exitCode, 1);
        std::string message = "\nNumber of streams mixed by thairmixstreams_ (";
        message += std::to_string(n);
        message += ") must be at least 1.\n\nTerminating the program.";
        EXPECT_EQ(Err(), message);
        EXPECT_EQ(total, -1.0);
        EXPECT_EQ(T, -1.0);
        EXPECT_EQ(hmix, -1.0);
        EXPECT_EQ(wmix, -1.0);
    }
}

// The wet bulb of saturated air is its temperature; a wet bulb above boiling is reset with
// its message once per flag; below, the humidity ratio from it gives it back.
TEST_F(MoistAir, WetBulb) {
    ASSERT_EQ(Run([&] {
                  double p = 1.01325e5, T = 300, wsat = 0, twb = 0;
                  thairwsat_(&p, &T, &wsat);
                  thairwetbulb_(&p, &T, &wsat, &twb);
                  EXPECT_NEAR(twb, T, 1e-6);
                  double w = 0.3 * wsat;
                  thairwetbulb_(&p, &T, &w, &twb);
                  EXPECT_LT(twb, T);
                  double back = 0, given = twb;
                  int once = 0;
                  thairwfromwetbulb_(&p, &T, &given, &back, &once);
                  EXPECT_NEAR(back / w, 1, 1e-6);
                  EXPECT_EQ(once, 0);

                  double tmax = 0, hot = 400;
                  thairtsat_(&p, &tmax);
                  thairwfromwetbulb_(&p, &T, &hot, &back, &once);
                  EXPECT_EQ(hot, tmax);
                  EXPECT_EQ(once, 1);
                  char line[400];
                  std::snprintf(line, sizeof line,
                                "At t=%f s, wet-bulb temperature is higher than maximum allowed temperature (%f degC > "
                                "%f degC) considering P = %f barA! It has been reset to maximum allowed temperature "
                                "(%f degC).\n",
                                GetEvaluationTime(), 400 - 273.15, tmax - 273.15, p * 1e-5, tmax - 273.15);
                  EXPECT_EQ(Err(), line);
                  double RH = (p - 1e-8) * 100 / Psat(T), expected = 0;
                  int flag = 0;
                  thairhumratio_(&p, &T, &RH, &expected, &flag);
                  EXPECT_EQ(back, expected);
                  hot = 400;
                  thairwfromwetbulb_(&p, &T, &hot, &back, &once);
                  EXPECT_EQ(Err(), "");
                  once = 0;
                  hot = 400;
                  thairwfromwetbulb_(&p, &T, &hot, &back, &once);
                  EXPECT_EQ(Err(), line);
              }),
              0)
        << Err();
}

// The record goes with its run: freed at the end with its slot cleared, and the next first
// use registers gases 201 and 202 and fluid 203 again without a stop.
TEST_F(MoistAir, EveryRunSetsUpAfresh) {
    for (int run = 0; run < 3; ++run) {
        double p = 1e5, T = 300, w = 0.01, h = 0;
        ASSERT_EQ(Run([&] { h = thairenthalpy_(&p, &T, &w); }), 0) << run << Err();
        ASSERT_NE(Slot(), nullptr);
        const auto* air = static_cast<GlobalTHAir*>(Slot());
        EXPECT_EQ(air->setupNeeded, 0);
        EXPECT_GE(air->inverseCurve, 0);
        EXPECT_GE(air->saturationCurve, 0);
        double ha0, hv0, hl0, eps, p0, T0, L0;
        int curve, dry, vapour, water;
        ASSERT_EQ(Run([&] { thairconstants_(&ha0, &hv0, &hl0, &eps, &p0, &T0, &L0, &curve, &dry, &vapour, &water); }),
                  0);
        EXPECT_EQ(curve, air->saturationCurve);
        EXPECT_EQ(dry, 201);
        EXPECT_EQ(vapour, 202);
        EXPECT_EQ(water, 203);
        EXPECT_EQ(p0, 611.0);
        EXPECT_EQ(T0, 273.16);
        VexcallAtEnd(0);
        EXPECT_EQ(Slot(), nullptr);
        EXPECT_EQ(Err(), "");
    }
}

// Every allocation of the first use failing in turn: the run stops, and nothing leaks once it
// has ended.
TEST_F(MoistAir, AllocationFailuresStopTheRunCleanly) {
    for (long n = 0;; ++n) {
        double p = 1e5, T = 300, w = 0.01;
        VexFailAllocationAfter(n);
        const int result = Run([&] { thairenthalpy_(&p, &T, &w); });
        VexFailAllocationAfter(-1);
        VexcallAtEnd(0);
        Err();
        Out();
        if (result == 0) break;
        ASSERT_EQ(result, -2) << n;
        ASSERT_LT(n, 10000);
    }
}

}  // namespace
