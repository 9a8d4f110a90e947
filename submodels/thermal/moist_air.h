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
