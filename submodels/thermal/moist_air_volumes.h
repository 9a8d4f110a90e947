// A volume of moist air fed by moist-air flows and water injection, with condensation when
// it saturates, and a wet-surface exchanger: air over a surface at fixed temperature that
// condenses water below the dew point. p [Pa], T [K], w [kg/kg dry air], h [J/kg moist air];
// every argument is passed by address.
#pragma once

// Temperature and humidity derivatives of a volume at constant pressure fed by min of state
// (win, hin), water mw [kg/s] and a heat flow Q [W]; the second argument is not read.
void thairvolumedtdt_(double* p, double* unused, double* win, double* hin, double* T, double* w, double* h,
                      double* min, double* Q, double* V, double* mw, double* dwdt, double* dTdt);
// Derivatives of a closed volume fed by n flows (m, pin, Tin, win) with condensation: the
// condensation rate mc [kg/s], the condensate enthalpy flow Hc [W] and dp/dt, dT/dt, dw/dt.
void thairvolumederiv_(double* p, double* T, double* w, double* m, double* pin, double* Tin, double* win, int* n,
                       double* mw, double* Q, double* V, double* mc, double* Hc, double* dpdt, double* dTdt,
                       double* dwdt);
// Air properties and flow numbers at mass flux G [kg/m**2/s] over length Dh [m]; returns Pr.
double thairflownumbers_(double* T, double* p, double* w, double* G, double* Dh, double* rho, double* cp,
                         double* lambda, double* mu, double* u, double* Re, double* Pr);
// Saturated outlet that leaves the air with the heat of the estimate (Tout, wout).
void thairwetcoiloutlet_(double* p, double* m, double* Tin, double* win, double* Twall, double* Tout, double* wout);

// One step of a wet surface at Twall: the air-side coefficient from thexchangerhtc_ (whose
// status is returned), the fin efficiency eta (0 without fins, b < 0), the heat Q taken from
// the air, the outlet (hout, wout), the wall's saturation humidity ratio, the condensate
// mass flow mc and its enthalpy flow Hc.
int thwetcoil_(double* Tin, double* p, double* win, double* m, double* Twall, double* Aex, double* Dh, double* Aflow,
               double* b, double* c, double* himp, double* Nuimp, double* Numin, double* coefficients,
               int* identifier, int* selector, double* geometry, int* handles, double* Relow, double* Rehigh,
               double* factor, double* u, double* Re, double* Pr, double* Nu, double* j, double* h, double* Q,
               double* hout, double* wout, double* wwall, double* mc, double* Hc, double* eta, int* once);
// The same at mass flux G with an imposed Nusselt number (identifier 5) or coefficient (6);
// any other identifier transfers nothing and returns 0. Writes m, the outlet temperature
// and its relative humidity.
int thwetcoilimposed_(double* Tin, double* p, double* win, double* G, double* Twall, double* Aex, double* Dh,
                      double* Aflow, double* b, double* c, double* factor, double* Nuimp, double* himp,
                      int* identifier, double* m, double* u, double* h, double* Q, double* Tout, double* wout,
                      double* RH, double* wwall, double* mc, double* Hc, double* eta, int* once);
// Power law (K, m, n, Numin) at mass flow m.
int thwetcoilpowerlaw_(double* Tin, double* p, double* win, double* m, double* Twall, double* Aex, double* Dh,
                       double* Aflow, double* b, double* c, double* coefficients, double* u, double* Re, double* Pr,
                       double* h, double* Q, double* hout, double* wout, double* wwall, double* mc, double* Hc,
                       double* eta);
// Power law at mass flux G; the status is clamped at 0, written back and returned.
int thwetcoilpowerlawg_(double* Tin, double* p, double* win, double* G, double* Twall, double* Aex, double* Dh,
                        double* Aflow, double* b, double* c, double* coefficients, double* m, double* u, double* Re,
                        double* Pr, double* h, double* Q, double* Tout, double* wout, double* RH, double* wwall,
                        double* mc, double* Hc, double* eta, int* status);
