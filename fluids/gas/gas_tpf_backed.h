// Gases whose properties come from a fluid of the two-phase library (type 5).
#pragma once
#include "fluids/gas/gas_registry.h"

// What the gas library asks of the two-phase fluid behind a gas: the volume at (p, T)
// and the properties at that volume.
enum PnTpfQuantity {
    kPnTpfVolume,
    kPnTpfCp,
    kPnTpfEnthalpy,
    kPnTpfEntropy,
    kPnTpfViscosity,
    kPnTpfConductivity,
    kPnTpfDpdt,
    kPnTpfDpdv,
    kPnTpfCv,
};

double pn_tpf_quantity(PnTpfQuantity quantity, double* p, double* T, PnGas* gas);

// 0, 1 (warning) or 2 (failed, the index stays free).
int sag_register_tpf_gas_(const char* name, int gas_index, const char* submodel, int instance, int database_code,
                          int model_code, int* fluid_index);
