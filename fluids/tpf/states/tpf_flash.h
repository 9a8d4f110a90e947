// Inverse state problems of the two-phase library: (v, T) at (p, h) or (p, s), the
// isentropic enthalpy change between two components, and states at (p, x) and (T, rho).
// The records are the caller's: one per solved state, zeroed before the run's first call.
#pragma once

struct FlashCache {
    double v;       // m3/kg
    double T;       // K
    double first;   // p [Pa] that (v, T) answers
    double second;  // h [J/kg] or s [J/(kg K)] that (v, T) answers
};

// Start values held while a Jacobian or a linear analysis evaluates.
struct FlashGuess {
    double v;
    double T;
};

struct FlashStatus {
    int inJacobian;  // the last call ran during a Jacobian or a linear analysis
    int failed;      // the last solution was NaN
};

// Flags are doubles, read back as the integer part of value + 0.5.
struct IsentropicCache {
    double rho;
    double T;
    double startRho;
    double startT;
    double failed;
    double inJacobian;
};

void tpf_flash_ph_(double* p, double* h, double* v, double* T, FlashCache* cache, int* fluidIndex);
void tpf_flash_ph_guarded_(double* p, double* h, double* v, double* T, FlashCache* cache, FlashGuess* guess,
                           int* fluidIndex, FlashStatus* status);
void tpf_flash_ps_(double* p, double* s, double* v, double* T, FlashCache* cache, int* fluidIndex);
void tpf_flash_ps_guarded_(double* p, double* s, double* v, double* T, FlashCache* cache, FlashGuess* guess,
                           int* fluidIndex, FlashStatus* status);
double tpf_isentropic_dh_(double* p_in, double* p_out, double* rho_in, double* rho_out, int* inlet, int* outlet);
double tpf_isentropic_dh_guarded_(double* p_in, double* p_out, double* rho_in, double* rho_out, int* inlet,
                                  int* outlet, IsentropicCache* cache);
double tpf_state_px_(double* p, double* x, double* rho, double* T, void* unused, int* fluidIndex);
void tpf_volume_px_(double* p, double* x, double* v, double* T, int* fluidIndex);
double tpf_state_trho_(double* T, double* rho, double* p, double* h, int* fluidIndex);
