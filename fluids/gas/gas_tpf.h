// Gases whose properties come from a fluid of the two-phase library (type 5): the gas
// registers a two-phase fluid of its own, numbered gas index + 100 among the two-phase
// fluid definitions, and every property is that fluid's at the volume it has at (p, T).
#pragma once
#include "fluids/gas/gas_registry.h"

// What the gas library asks of the two-phase fluid behind a gas.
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
    kPnTpfDvdt,  // -(dp/dT)v / (dp/dv)T
    kPnTpfDhdp,  // v - T (dv/dT)p
};

// The quantity at v = tpf_volume_pt_ (p, T) with no phase side given.
double pn_tpf_quantity(PnTpfQuantity quantity, double* p, double* T, PnGas* gas);

// Registers the two-phase fluid of a database code and model code for the gas index, sets
// its reference state and, when both succeeded, the gas. 0, or 2 (after the two-phase
// library's message) with the gas index left free; the fluid index goes to *fluid_index.
int sag_register_tpf_gas_(const char* name, int gas_index, const char* submodel, int instance, int database_code,
                          int model_code, int* fluid_index);
