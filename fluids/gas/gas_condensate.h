// Liquid properties of the condensed phase of a gas mixture, from the thermal-hydraulic
// liquid library at p [Pa] and T [degC].
#pragma once

enum PnLiquidQuantity {
    kPnLiquidVolume,
    kPnLiquidCp,
    kPnLiquidEnthalpy,
    kPnLiquidEntropy,
    kPnLiquidViscosity,
    kPnLiquidConductivity,
    kPnLiquidBulkModulus,
    kPnLiquidExpansion,
};

double pn_condensate_liquid(PnLiquidQuantity quantity, double* p, double* t_celsius, int* fluid);
