// Properties of a pneumatic gas by index at (p [Pa], T [K]), dispatched on the gas type;
// the validity-domain check with its run-wide warning limit.
#pragma once

double sag_gas_density_(double* p, double* T, int* index);
double sag_gas_cp_(double* p, double* T, int* index);
double sag_gas_enthalpy_(double* p, double* T, int* index);
double sag_gas_entropy_(double* p, double* T, int* index);
double sag_gas_viscosity_(double* p, double* T, int* index);
double sag_gas_conductivity_(double* p, double* T, int* index);
double sag_gas_dvdt_(double* p, double* T, int* index);
double sag_gas_dvdp_(double* p, double* T, int* index);
double sag_gas_dhdp_(double* p, double* T, int* index);
double sag_gas_dpdt_(double* p, double* T, int* index);
double sag_gas_cv_(double* p, double* T, int* index);
double sag_gas_gamma_(double* p, double* T, int* index);
double sag_gas_inverse_isentropic_exponent_(double* p, double* T, int* index);
double sag_gas_critical_pressure_ratio_(double* p, double* T, int* index);
double sag_gas_mean_inverse_isentropic_exponent_(double* ratio, double* p, double* T, int* index);
double sag_gas_flow_parameter_(double* ratio, double* p, double* T, int* index);
double sag_gas_sound_speed_(double* p, double* T, int* index);
double sag_gas_isentropic_temperature_(double* p, double* T, double* p2, int* index);
double sag_gas_expansion_(double* p, double* T, int* index);
double sag_gas_kinematic_viscosity_(double* p, double* T, int* index);
double sag_gas_compressibility_(double* p, double* T, int* index);
// Newton steps on h from the given T: 0 converged, 1 after 11 steps.
int sag_gas_temperature_from_h_(double* p, double* h, int* index, double* T, int* iterations);
int sag_gas_t_from_h_(double* p, double* h, int* index, double* T, int* iterations);
void sag_check_gas_domain_(double* p, double* T, int* index);

// The cp/h/s validity domain of a gas and its middle.
void pn_cp_domain(double* tmin, double* tmax, double* tmid, int* index);
