// Ideal-gas part of the two-phase fluids: the built-in table of ideal-gas descriptions (cp0
// form and GERG-2008 Helmholtz form), the per-run record of a row, and cv0, u0 and s0 of a
// pure fluid and of a mixture (mole-fraction weighted, no entropy of mixing).
#pragma once
#include <cstdint>

struct TpfFluid;

constexpr int kIdealGasRows = 81;
constexpr int kIdealGasWords = 42;
extern const double IdealGasTable[kIdealGasRows][kIdealGasWords];

// R*/R of the GERG-2008 ideal parts (8.314510 / 8.314472).
constexpr double kTpfGergIdealFactor = 1.00000457;

struct TpfIdealGasRecord {
    int32_t kind;  // 1 cp0 form, 2 Helmholtz form, 0 a negative row
    double t_red;
    double r_ideal;
    int32_t n_log;
    int32_t n_pow;
    int32_t n_pe;
    int32_t n_cosh;
    int32_t n_sinh;
    double log_coef[kIdealGasWords];
    double pow_coef[kIdealGasWords];
    double pe_coef[kIdealGasWords];
    double cosh_coef[kIdealGasWords];
    double sinh_coef[kIdealGasWords];
    double log_exp[kIdealGasWords];
    double pow_exp[kIdealGasWords];
    double pe_exp[kIdealGasWords];
    double cosh_exp[kIdealGasWords];
    double sinh_exp[kIdealGasWords];
    double spare[4];
};

// The run's record of a table row, made on first use.
TpfIdealGasRecord* tpf_ideal_gas_record(int row);
// Fills a record from a table row (also used on rows that are not cached).
void tpf_ideal_gas_fill(TpfIdealGasRecord* record, const double* row);

double tpf_ideal_cv(TpfFluid* fluid, double T);
double tpf_ideal_energy(TpfFluid* fluid, double T);
double tpf_ideal_entropy(TpfFluid* fluid, double rho, double T);
double tpf_ideal_dalpha0_dtau(TpfIdealGasRecord* record, double tau);
double tpf_ideal_cv_mix(TpfFluid* mixture, double T);
double tpf_ideal_energy_mix(TpfFluid* mixture, double T);
double tpf_ideal_entropy_mix(TpfFluid* mixture, double T, double rho);
