// Reference states of the two-phase fluids (the energy and entropy offsets a registered fluid
// carries so that its h and s follow a published table's convention) and the compositions of
// the predefined refrigerant blends.
#pragma once

// n, the first n component database codes and mass fractions of a blend code; a pure fluid (any
// other code) gives 1, {0}, {0}. The arrays hold at least 3 entries.
void tpf_blend_composition_(int databaseCode, int* n, int* componentCodes, double* massFractions);
// The reference state of a database code and model code: mode (1 single phase at (T_ref, p_ref),
// 2 saturated liquid at T_ref), T_ref [degC], p_ref [Pa], h_ref [J/kg], s_ref [J/(kg K)]. For
// code 5 with a model other than 3 and 5 only the mode is written.
void tpf_reference_state_(int databaseCode, int modelCode, int* mode, double* T_ref, double* p_ref, double* h_ref,
                          double* s_ref);
// Set the fluid's offsets from a reference state (T_ref in K); mode 3 is the ideal gas at 298 K,
// v = 1e20 m3/kg with h_ideal and s_ideal. Any other mode leaves the offsets 0.
void tpf_set_reference_(double* T_ref, double* p_ref, double* h_ref, double* s_ref, double* h_ideal, double* s_ideal,
                        int* mode, int* fluidIndex);
void tpf_set_reference_state_(double* T_ref, double* p_ref, double* h_ref, double* s_ref, int* mode, int* fluidIndex);
// Sets the energy offset only; the entropy offset stays as it is.
void tpf_set_energy_reference_(double* T_ref, double* p_ref, double* h_ref, int* mode, int* fluidIndex);
