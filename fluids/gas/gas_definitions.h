// Gases defined other than from coefficient data: the obsolete constant-property,
// polynomial and two-range real-gas definitions, user-defined gases with their hooks,
// laws replaced by constants at an operating point, and an expression read for a gas.
#pragma once
#include "fluids/gas/gas_registry.h"

void sag_define_constant_gas_(double cp, double cv, double mu, double lambda, const char* name, int index);
void sag_define_constant_gas_domain_(double cp, double cv, double mu, double lambda, double tmin, double tmax,
                                     int index);
// data: 2 t0, 3 cp scale k, 4 r, 5 mu(t0), 6 lambda(t0), 7 and 8 Tmin and Tmax, 9-11 cp
// coefficients, 12-14 viscosity and 15-17 conductivity coefficients.
void sag_define_polynomial_gas_(double* data, const char* name, int index);
// critical: M, Tc, pc, acentric factor, eos Tmin and Tmax. cp data: 2 lower, 3 upper and
// 4 common bound, 5-11 the upper range's seven coefficients, 12-18 the lower range's.
// transport: 2 t0, 5 mu(t0), 6 lambda(t0), 7 and 8 the domain, 12-14 and 15-17 the
// viscosity and conductivity coefficients.
void sag_define_real_gas_(const char* name, double* critical, double* cp_data, double* transport, int* eos_kind,
                          int* index);
void sag_set_nasa7_cp_(double* cp_data, int index);
int sag_read_gas_expression_(const char* text, int* index);
PnGas* sag_register_user_gas_(int index);
// Replaces the laws of a gas by constants at (p, T); 1 when a value came from outside
// its domain.
int sag_freeze_gas_properties_(double p, double T, PnGas* gas);

// Hooks of user-defined gases; with no user functions linked each returns 1.0.
double sag_user_gas_density_(double* p, double* T, int* index);
double sag_user_gas_viscosity_(double* p, double* T, int* index);
double sag_user_gas_cp_(double* p, double* T, int* index);
double sag_user_gas_cv_(double* p, double* T, int* index);
double sag_user_gas_conductivity_(double* p, double* T, int* index);
double sag_user_gas_enthalpy_(double* p, double* T, int* index);
double sag_user_gas_entropy_(double* p, double* T, int* index);
double sag_user_gas_spare_(double* p, double* T, int* index);
double sag_user_gas_drhodp_(double* p, double* T, int* index);
double sag_user_gas_drhodt_(double* p, double* T, int* index);
double sag_user_gas_dhdp_(double* p, double* T, int* index);
