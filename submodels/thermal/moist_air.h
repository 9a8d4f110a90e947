// Moist air as dry air plus water at absolute pressure p [Pa], temperature T [K] and
// humidity ratio w [kg of water per kg of dry air]: the saturation pressure of water and
// the saturation curves the moist-air record keeps.
//
// Every argument is passed by address.
#pragma once

// Saturation pressure of water [Pa] at T [K], written to psat and returned.
double thairpsat_(double* T, double* psat);
// Its derivative [Pa/K] written to dpsatdt; returns the saturation pressure.
double thairdpsatdt_(double* T, double* dpsatdt);

// The saturation pressure as a strinit expression of "T", the same law as thairpsat_.
extern const char kThAirSaturationText[];

// Makes the saturation curve (a strinit object of kThAirSaturationText) and its inverse, a
// natural cubic spline of T over 100 saturation pressures from 253.15 K to 647.13 K, linear
// beyond; a failure prints why and stops the run.
void ThAirMakeSaturationCurves(int* curve, int* inverse);
// Saturation temperature [K] at the vapour pressure pv [Pa]: Newton steps on the closed
// law from the inverse spline's value.
double ThAirSaturationTemperature(int* inverse, double* pv);

// ---- The per-run record and the moist-air constants -----------------------------------------

// The per-run record of the "TH_Air" slot: the inverse saturation curve (grid spline), the
// set-up-needed flag (1 at creation), the saturation curve (strinit object).
struct GlobalTHAir {
    int inverseCurve;
    int setupNeeded;
    int saturationCurve;
};

// Creates the record in the current system's "TH_Air" slot (set-up flag 1) and returns it;
// the end of the run frees it and clears the slot, so the next first use sets up afresh.
GlobalTHAir* InitGlobalTHAir();
// The record of the current system with its set-up done: gases 201 and 202, "water" as fluid
// 203, the constants and the saturation curves.
GlobalTHAir* ThAirRecord();

// Moist-air constants, rewritten by every set-up.
struct ThAirConstants {
    double Ra, Rv;      // specific gas constants of dry air and water vapour [J/kg/K]
    double Ma, Mv;      // molar masses [kg/mol]
    double eps;         // Mv / Ma
    double sqrtEps, eps14, Wf;
    double p0, T0;      // reference state [Pa], [K]
    double ha0, hv0, hl0;
    double L0;          // latent heat at the reference state [J/kg]
};
const ThAirConstants& ThAir();

// ---- Psychrometric functions (p [Pa], T [K], w [kg/kg dry air], h [J/kg moist air]) ---------

int thairwsat_(double* p, double* T, double* wsat);
int thairwsatok_(double* p, double* T, double* wsat);
double thairdwsatdp_(double* p, double* T, double* dwsatdp);
double thairdwsatdt_(double* p, double* T, double* dwsatdt);
double thairtsat_(double* pv, double* T);
void thairhumratio_(double* p, double* T, double* RH, double* w, int* flag);
void thairfromrh_(double* p, double* T, double* RH, double* w, double* h, int* flag);
double thairenthalpy_(double* p, double* T, double* w);
void thairenthalpyderiv_(double* p, double* T, double* w, double* rho, double* dhdp, double* dhdT, double* dhdw);
void thairdensity_(double* p, double* w, double* T, double* rho, double* beta, double* cp);
void thairdensityderiv_(double* p, double* T, double* w, double* rho, double* drhodp, double* drhodT,
                        double* drhodw);
void thairwilke_(double p, double T, double w, double* mu, double* lambda);
// T in degC.
void thairtransport_(double* p, double* T, double* w, double* mu, double* lambda);
void thairrelhum_(double* p, double* T, double* w, double* RH, double* excess);
void thairrelhumext_(double* p, double* T, double* w, double* RH, double* excess, int* cap);
double thairtemperature_(double* p, double* h, double* w, double* T);
double thairwetbulb_(double* p, double* T, double* w, double* Twb);
void thairwfromwetbulb_(double* p, double* T, double* Twb, double* w, int* once);
// Returns the mixed temperature [degC], also written to T.
double thairmixstreams_(double* p, double* m, double* h, double* w, int* n, double* total, double* T, double* hmix,
                        double* wmix);
// H per kg of dry air.
void thairsaturate_(double* p, double* T, double* w, double* H, double* Ts, double* ws);
// h per kg of moist air, in and out.
void thairsaturateh_(double* p, double* T, double* w, double* h, double* Ts, double* ws);
void thairconstants_(double* ha0, double* hv0, double* hl0, double* eps, double* p0, double* T0, double* L0,
                     int* curve, int* dryAir, int* vapour, int* water);
