// Moist-air volumes and the wet-surface exchanger, over the psychrometric functions.
#include "submodels/thermal/moist_air_volumes.h"

#include <algorithm>
#include <cmath>

#include "fluids/gas/gas_properties.h"
#include "fluids/thh/thh_laws.h"
#include "solvers/linear/dense_lu.h"
#include "submodels/thermal/exchangers.h"
#include "submodels/thermal/moist_air.h"
#include "submodels/thermal/moist_air_fluids.h"

namespace {

// Non-const copies of the three fluid indices, because the library calls below take every argument
// by address as int*.
int g_dry = kDryAirGas, g_vapour = kWaterVapourGas, g_water = kLiquidWater;

// The liquid library call is given T shifted from kelvin to degrees Celsius, while the gas calls
// below take kelvin.
double Hl(double p, double T) {
    double t = T - 273.15;
    return tfhpti_(&p, &t, &g_water);
}
// The three enthalpies are measured from the reference values hl0, ha0 and hv0 of ThAir(); every
// entry point below that uses them calls ThAirRecord() first.
double Dhl(double p, double T) { return Hl(p, T) - ThAir().hl0; }
double Dha(double p, double T) { return sag_gas_enthalpy_(&p, &T, &g_dry) - ThAir().ha0; }
double Dhv(double p, double T) { return sag_gas_enthalpy_(&p, &T, &g_vapour) - ThAir().hv0; }
double Wsat(double p, double T) {
    double wsat = 0.0;
    thairwsat_(&p, &T, &wsat);
    return wsat;
}
double DwsatDt(double p, double T) {
    double d = 0.0;
    return thairdwsatdt_(&p, &T, &d);
}
double Enthalpy(double p, double T, double w) { return thairenthalpy_(&p, &T, &w); }
// The argument order (p, w, T) follows thairdensity_; only the heat capacity is kept, and density
// and beta are discarded.
double Cp(double p, double w, double T) {
    double rho = 0.0, beta = 0.0, cp = 0.0;
    thairdensity_(&p, &w, &T, &rho, &beta, &cp);
    return cp;
}

}  // namespace

// The water balance gives dw/dt, and the energy balance then gives dT/dt. In the energy balance
// the change of enthalpy with humidity is taken out, weighted by the air mass M. Example for
// dw/dt: with win = w only the injected water counts, so mw = 0.001 kg/s, w = 0.01 and M = 1.2 kg
// give 0.001 × 1.01 / 1.2 ≈ 8.4e-4 per second.
void thairvolumedtdt_(double* p, double* /*unused*/, double* win, double* hin, double* T, double* w, double* h,
                      double* min, double* Q, double* V, double* mw, double* dwdt, double* dTdt) {
    ThAirRecord();
    double rho = 0.0, beta = 0.0, cp = 0.0;
    thairdensity_(p, w, T, &rho, &beta, &cp);
    // M is the mass of moist air held in the volume; dividing by M/(1+w) in the next line turns a
    // water flow into a rate of change per kg of dry air.
    const double M = *V * rho;
    *dwdt = ((*win - *w) * *min / (1.0 + *win) + *mw) * (1.0 + *w) / M;
    const double ha = Dha(*p, *T), hv = Dhv(*p, *T) + ThAir().L0;
    const double wsat = Wsat(*p, *T);
    const double onePlusW2 = (1.0 + *w) * (1.0 + *w);
    double dhdw = 0.0, ce = cp;
    // At w equal to wsat the unsaturated branch is taken: all water is vapour, and dh/dw is the
    // vapour enthalpy less the dry-air enthalpy.
    if (wsat >= *w) {
        dhdw = (hv - ha) / onePlusW2;
    } else {
        // Water above wsat is liquid here. Extra humidity therefore adds liquid enthalpy, and the
        // heat capacity gains the latent term dwsat/dT·(hv−hl)/(1+w), because warming evaporates
        // liquid.
        const double hl = Dhl(*p, *T);
        dhdw = ((hl - hv) * wsat + hl - ha) / onePlusW2;
        ce = cp + DwsatDt(*p, *T) * (hv - hl) / (1.0 + *w);
    }
    *dTdt = (*mw * (hv - *h) + *min * (*hin - *h) + *Q - dhdw * M * *dwdt) / (ce * M);
}

// A saturated volume is solved first as a 4×4 linear system for dp/dt, dT/dt, dw/dt and mc. That
// result is kept only when the solver reports 1 and mc is not negative. Otherwise the unsaturated
// equations with mc = 0 are used.
void thairvolumederiv_(double* p, double* T, double* w, double* m, double* pin, double* Tin, double* win, int* n,
                       double* mw, double* Q, double* V, double* mc, double* Hc, double* dpdt, double* dTdt,
                       double* dwdt) {
    ThAirRecord();
    double rho = 0.0, beta = 0.0, cp = 0.0;
    thairdensity_(p, w, T, &rho, &beta, &cp);
    const double h = thairenthalpy_(p, T, w);
    double drdp = 0.0, drdT = 0.0, drdw = 0.0, dhdp = 0.0, dhdT = 0.0, dhdw = 0.0;
    thairdensityderiv_(p, T, w, &rho, &drdp, &drdT, &drdw);
    thairenthalpyderiv_(p, T, w, &rho, &dhdp, &dhdT, &dhdw);
    const double wsat = Wsat(*p, *T);
    const double M = *V * rho;

    // F collects the total inflow, W the water inflow and A the dry-air inflow. E collects the
    // enthalpy inflow. Injected water counts in both F and W, at the vapour enthalpy of the volume
    // temperature plus L0.
    double F = *mw, W = *mw, A = 0.0, E = *mw * (Dhv(*p, *T) + ThAir().L0);
    for (int i = 0; i < *n; ++i) {
        F += m[i];
        // A flow of humidity win carries win/(1+win) kg of water and 1/(1+win) kg of dry air per
        // kg.
        W += m[i] * win[i] / (1.0 + win[i]);
        A += m[i] / (1.0 + win[i]);
        E += m[i] * thairenthalpy_(&pin[i], &Tin[i], &win[i]);
    }
    // Subtracting h·F leaves only the enthalpy that inflow adds beyond carrying the content's own
    // enthalpy.
    E -= h * F;

    // Here equality counts as saturated, while thairvolumedtdt_ counts it as unsaturated.
    if (*w >= wsat) {
        double dwsdp = 0.0, dwsdT = 0.0;
        thairdwsatdp_(p, T, &dwsdp);
        thairdwsatdt_(p, T, &dwsdT);
        const double hl = Dhl(*p, *T);
        // Column-major: columns dp/dt, dT/dt, dw/dt, mc; rows mass, energy, saturation, water.
        double a[16] = {*V * drdp, M * dhdp - *V, dwsdp,           0.0,
                        *V * drdT, M * dhdT,      dwsdT,           0.0,
                        *V * drdw, M * dhdw,      -1.0,            M / (1.0 + *w),
                        1.0,       hl - h,        0.0,             1.0};
        // Right-hand sides, row by row. Mass gain is F. Energy gain is Q+E. The saturation row
        // keeps dw/dt equal to dwsat/dt. The water row is the water inflow beyond what the dry-air
        // inflow A holds at humidity w.
        double rhs[4] = {F, *Q + E, 0.0, W - *w * A};
        double x[4] = {};
        int size = 4;
        // A singular system has no saturated solution: the unsaturated equations below hold.
        if (matsol(&size, a, rhs, x) == 1 && x[3] >= 0.0) {
            *dpdt = x[0];
            *dTdt = x[1];
            *dwdt = x[2];
            *mc = x[3];
            *Hc = x[3] * hl;
            return;
        }
    }
    *mc = 0.0;
    *Hc = 0.0;
    *dwdt = (W - A * *w) * (1.0 + *w) / M;
    // The mass row is solved for dp/dt and substituted into the energy row, which eliminates the
    // pressure derivative from the dT/dt formula. The line after recovers dp/dt from the mass row.
    const double Kp = M * dhdp - *V;
    *dTdt = (E + *Q - M * dhdw * *dwdt - (F - *V * drdw * *dwdt) * Kp / (*V * drdp)) / (M * dhdT - Kp * drdT / drdp);
    *dpdt = (F - *V * drdT * *dTdt - *V * drdw * *dwdt) / (*V * drdp);
}

// Example: G = 2 kg/m²/s, Dh = 0.01 m and mu = 1.8e-5 Pa·s give Re = 2 × 0.01 / 1.8e-5 ≈ 1111.
double thairflownumbers_(double* T, double* p, double* w, double* G, double* Dh, double* rho, double* cp,
                         double* lambda, double* mu, double* u, double* Re, double* Pr) {
    // The density call takes T in kelvin and the transport call takes degrees Celsius.
    double beta = 0.0, celsius = *T - 273.15;
    thairdensity_(p, w, T, rho, &beta, cp);
    thairtransport_(p, &celsius, w, mu, lambda);
    *u = *G / *rho;
    *Re = *G * *Dh / *mu;
    *Pr = *mu * *cp / *lambda;
    return *Pr;
}

// F is the energy-balance residual of the estimate (Tout, wout). Newton steps then move t along
// the saturation curve until a saturated state at t has the same residual. The wall liquid
// enthalpy is held at Twall throughout.
void thairwetcoiloutlet_(double* p, double* m, double* Tin, double* win, double* Twall, double* Tout, double* wout) {
    ThAirRecord();
    const double hin = thairenthalpy_(p, Tin, win);
    const double dhlw = Dhl(*p, *Twall);
    // k is the dry-air mass flow; both outlet moist air and condensate are scaled by it.
    const double k = *m / (1.0 + *win);
    const double F = *m * hin - k * (1.0 + *wout) * Enthalpy(*p, *Tout, *wout) - k * (*win - *wout) * dhlw;
    double t = *Tout, ws = *wout;
    // At most 12 steps are taken; without convergence the last t and its wsat are returned.
    for (int i = 0; i < 12; ++i) {
        ws = Wsat(*p, t);
        const double R = *m * hin - k * (1.0 + ws) * Enthalpy(*p, t, ws) - k * (*win - ws) * dhlw;
        const double slope =
            -k * ((1.0 + ws) * Cp(*p, ws, t) + (Dhv(*p, t) + ThAir().L0 - dhlw) * DwsatDt(*p, t));
        const double step = (F - R) / slope;
        t += step;
        if (std::fabs(step / t) < 1e-12) break;
    }
    *Tout = t;
    *wout = ws;
}

// The order of work is inlet flow numbers, the coefficient h, fin efficiency and surface factor S.
// Then one of four cases applies: no flow, a dry wall (wwall ≥ win), full approach to the wall
// state (ntu ≥ 1), or partial approach by ntu.
int thwetcoil_(double* Tin, double* p, double* win, double* m, double* Twall, double* Aex, double* Dh, double* Aflow,
               double* b, double* c, double* himp, double* Nuimp, double* Numin, double* coefficients,
               int* identifier, int* selector, double* geometry, int* handles, double* Relow, double* Rehigh,
               double* factor, double* u, double* Re, double* Pr, double* Nu, double* j, double* h, double* Q,
               double* hout, double* wout, double* wwall, double* mc, double* Hc, double* eta, int* once) {
    ThAirRecord();
    double G = *m / *Aflow, rho = 0.0, cp = 0.0, lambda = 0.0, mu = 0.0;
    thairflownumbers_(Tin, p, win, &G, Dh, &rho, &cp, &lambda, &mu, u, Re, Pr);
    const double hin = thairenthalpy_(p, Tin, win);
    *wwall = Wsat(*p, *Twall);
    // hws is the enthalpy of saturated air at the wall temperature, the limit the outlet can reach
    // when condensing.
    const double hws = Enthalpy(*p, *Twall, *wwall);
    const int status = thexchangerhtc_(&G, &lambda, &mu, &cp, Dh, himp, Nuimp, Numin, coefficients, identifier,
                                       selector, geometry, handles, Relow, Rehigh, factor, Re, Pr, Nu, j, h, once);

    double S = 1.0;
    if (*b < 0) {
        *eta = 0.0;
    } else {
        // X is |h/b|, and mL its square root. On a condensing wall the next step scales X by the
        // saturated-air enthalpy slope over the sensible one, which raises the effective
        // coefficient.
        double X = std::fabs(*h / *b);
        if (*wwall < *win) {
            double pw = *p, tw = *Twall;
            const double cpa = sag_gas_cp_(&pw, &tw, &g_dry), cpv = sag_gas_cp_(&pw, &tw, &g_vapour);
            X *= (cpa + cpv * *wwall + (ThAir().L0 + Dhv(pw, tw)) * DwsatDt(pw, tw)) /
                 ((1.0 + *wwall) * Cp(pw, *wwall, tw));
        }
        const double mL = std::sqrt(X);
        *eta = mL == 0.0 ? 1.0 : std::tanh(mL) / mL;
        // Example: c = 80 and eta = 0.762 give S = 1 − 0.8 × 0.238 ≈ 0.81.
        S = 1.0 - 0.01 * *c * (1.0 - *eta);
    }

    // Without flow nothing is transferred. The outlet is reported at wall temperature, with
    // humidity capped at wwall.
    if (*m <= 0) {
        *Q = *mc = *Hc = 0.0;
        if (*win > *wwall) {
            *wout = *wwall;
            *hout = hws;
        } else {
            *wout = *win;
            *hout = Enthalpy(*p, *Twall, *win);
        }
        return status;
    }
    // A wall not below the dew point transfers only sensible heat. Q is capped at the enthalpy
    // drop to the wall temperature at the same humidity, so the outlet never passes the wall
    // state.
    if (*wwall >= *win) {
        *wout = *win;
        *mc = *Hc = 0.0;
        const double hwd = Enthalpy(*p, *Twall, *win);
        *Q = S * *h * *Aex * ((*Tin - 273.15) - (*Twall - 273.15));
        const double P = (hin - hwd) * *m;
        if (std::fabs(*Q) > std::fabs(P)) {
            *Q = P;
            *hout = hwd;
        } else {
            *hout = hin - *Q / *m;
        }
        return status;
    }
    // Example: S = 0.81, h = 50, Aex = 2, m = 0.1 and cp = 1010 give ntu = 81/101 ≈ 0.80, so the
    // partial case applies.
    const double ntu = S * *h * *Aex / (*m * cp);
    // The absolute liquid enthalpy goes into Hc, and the one relative to hl0 goes into the energy
    // balance Q.
    const double hlWall = Hl(*p, *Twall), dhlWall = hlWall - ThAir().hl0;
    if (ntu >= 1.0) {
        *hout = hws;
        *wout = *wwall;
        *mc = *m * (*win - *wwall) / (1.0 + *win);
        *Q = *m * hin - *m * (1.0 + *wwall) / (1.0 + *win) * hws - dhlWall * *mc;
        *Hc = hlWall * *mc;
        return status;
    }
    *wout = *win + (*wwall - *win) * ntu;
    double tout = *Tin + (*Twall - *Tin) * ntu;
    // A supersaturated interpolated outlet is moved onto saturation with the same energy balance.
    if (*wout > Wsat(*p, tout)) thairwetcoiloutlet_(p, m, Tin, win, Twall, &tout, wout);
    *hout = Enthalpy(*p, tout, *wout);
    *mc = (*win - *wout) * *m / (1.0 + *win);
    *Hc = hlWall * *mc;
    *Q = *m * hin - *m * (1.0 + *wout) / (1.0 + *win) * *hout - *mc * dhlWall;
    return status;
}

int thwetcoilimposed_(double* Tin, double* p, double* win, double* G, double* Twall, double* Aex, double* Dh,
                      double* Aflow, double* b, double* c, double* factor, double* Nuimp, double* himp,
                      int* identifier, double* m, double* u, double* h, double* Q, double* Tout, double* wout,
                      double* RH, double* wwall, double* mc, double* Hc, double* eta, int* once) {
    ThAirRecord();
    *m = *G * *Aflow;
    int cap = 0;
    // Only identifiers kThHtcImposedNusselt and kThHtcImposedCoefficient pass to thwetcoil_.
    if (*identifier != kThHtcImposedNusselt && *identifier != kThHtcImposedCoefficient) {
        // The inputs of the other correlations are not given: nothing is transferred.
        double rho = 0.0, cp = 0.0, lambda = 0.0, mu = 0.0, Re = 0.0, Pr = 0.0;
        thairflownumbers_(Tin, p, win, G, Dh, &rho, &cp, &lambda, &mu, u, &Re, &Pr);
        *h = *Q = *mc = *Hc = *eta = 0.0;
        *wwall = Wsat(*p, *Twall);
        *Tout = *Tin;
        *wout = *win;
        double excess = 0.0;
        thairrelhumext_(p, Tout, wout, RH, &excess, &cap);
        return 0;
    }
    // With an imposed coefficient, thexchangerhtc_ gets zero-filled coefficient and geometry
    // arrays, zero selectors and handles of −1.
    double zeros[11] = {}, Numin = 0.0, Relow = 0.0, Rehigh = 0.0, Re = 0.0, Pr = 0.0, Nu = 0.0, j = 0.0, hout = 0.0;
    int selector[2] = {0, 0}, handles[3] = {-1, -1, -1};
    const int status = thwetcoil_(Tin, p, win, m, Twall, Aex, Dh, Aflow, b, c, himp, Nuimp, &Numin, zeros, identifier,
                                  selector, zeros, handles, &Relow, &Rehigh, factor, u, &Re, &Pr, &Nu, &j, h, Q,
                                  &hout, wout, wwall, mc, Hc, eta, once);
    // The outlet temperature is recovered from hout and wout, and relative humidity is computed at
    // that outlet.
    thairtemperature_(p, &hout, wout, Tout);
    double excess = 0.0;
    thairrelhumext_(p, Tout, wout, RH, &excess, &cap);
    return status;
}

int thwetcoilpowerlaw_(double* Tin, double* p, double* win, double* m, double* Twall, double* Aex, double* Dh,
                       double* Aflow, double* b, double* c, double* coefficients, double* u, double* Re, double* Pr,
                       double* h, double* Q, double* hout, double* wout, double* wwall, double* mc, double* Hc,
                       double* eta) {
    // coefficients[0..2] are the law, passed as the coefficient array; coefficients[3] is Numin.
    double law[3] = {coefficients[0], coefficients[1], coefficients[2]}, Numin = coefficients[3];
    double zeros[11] = {}, himp = 0.0, Nuimp = 0.0, Relow = 0.0, Rehigh = 0.0, factor = 1.0, Nu = 0.0, j = 0.0;
    // once is local, so it starts at 0 on every call.
    int identifier = kThHtcPowerLaw, selector[2] = {0, 0}, handles[3] = {-1, -1, -1}, once = 0;
    return thwetcoil_(Tin, p, win, m, Twall, Aex, Dh, Aflow, b, c, &himp, &Nuimp, &Numin, law, &identifier, selector,
                      zeros, handles, &Relow, &Rehigh, &factor, u, Re, Pr, &Nu, &j, h, Q, hout, wout, wwall, mc, Hc,
                      eta, &once);
}

int thwetcoilpowerlawg_(double* Tin, double* p, double* win, double* G, double* Twall, double* Aex, double* Dh,
                        double* Aflow, double* b, double* c, double* coefficients, double* m, double* u, double* Re,
                        double* Pr, double* h, double* Q, double* Tout, double* wout, double* RH, double* wwall,
                        double* mc, double* Hc, double* eta, int* status) {
    *m = *G * *Aflow;
    double hout = 0.0;
    const int result = thwetcoilpowerlaw_(Tin, p, win, m, Twall, Aex, Dh, Aflow, b, c, coefficients, u, Re, Pr, h, Q,
                                          &hout, wout, wwall, mc, Hc, eta);
    thairtemperature_(p, &hout, wout, Tout);
    int cap = 0;
    double excess = 0.0;
    thairrelhumext_(p, Tout, wout, RH, &excess, &cap);
    *status = std::max(result, 0);
    return *status;
}
