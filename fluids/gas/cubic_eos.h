// Cubic equations of state in specific volume: p = r T / (v - b) - a alpha(T) / D(v) for
// van der Waals (1), Redlich-Kwong (2), Soave-Redlich-Kwong (3) and Peng-Robinson (4);
// kind 0 is the ideal gas. The volume root is the largest real root, closed-form, with a
// per-gas cache of the last (p, T).
#pragma once
#include "fluids/gas/gas_registry.h"

constexpr double kPnSeriesThreshold = 9.481481481481483e-06;

void pn_eos_globals_init();
// Switches the volume-root cache off for the rest of the process.
void sag_disable_volume_cache_();
int pn_volume_cache_enabled();

// The volume root for kinds 1 to 4 (any other kind gets r T / p).
void pn_cubic_volume(double* v, double* p, double* T, PnGas* gas);

double pn_eos_dvdp(double* v, double* p, double* T, PnGas* gas);
double pn_eos_dpdt(double* v, double* p, double* T, PnGas* gas);
double pn_eos_dvdt(double* v, double* p, double* T, PnGas* gas);
double pn_eos_u_departure(double* v, double* p, double* T, PnGas* gas);
double pn_eos_h_departure(double* v, double* p, double* T, PnGas* gas);
double pn_eos_cp_departure(double* v, double* p, double* T, PnGas* gas);
double pn_eos_s_departure(double* v, double* p, double* T, PnGas* gas);

double sag_gas_z_(double* v, double* p, double* T, int* index);
double pn_sound_speed_v(double* v, double* p, double* T, int* index);

// Sensitivities of v at constant p and T, and of the enthalpy departure at constant v and
// T, to a, b and r.
double sag_eos_dv_da_(double* v, double* p, double* T, int* index);
double sag_eos_dv_db_(double* v, double* p, double* T, int* index);
double sag_eos_dv_dr_(double* v, double* p, double* T, int* index);
double sag_eos_dhr_dr_(double* v, double* p, double* T, int* index);
double sag_eos_dhr_da_(double* v, double* p, double* T, int* index);
double sag_eos_dhr_db_(double* v, double* p, double* T, int* index);
