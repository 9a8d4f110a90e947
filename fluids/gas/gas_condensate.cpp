// The condensed phase of a gas mixture is a liquid of the thermal-hydraulic library,
// evaluated by (p, T, index) like the liquid water of moist air.
#include "fluids/gas/gas_condensate.h"

#include "fluids/thh/thh_laws.h"

double pn_condensate_liquid(PnLiquidQuantity quantity, double* p, double* t_celsius, int* fluid) {
    switch (quantity) {
        case kPnLiquidVolume: return tfvspti_(p, t_celsius, fluid);
        case kPnLiquidCp: return tfcppti_(p, t_celsius, fluid);
        case kPnLiquidEnthalpy: return tfhpti_(p, t_celsius, fluid);
        case kPnLiquidEntropy: return tfspti_(p, t_celsius, fluid);
        case kPnLiquidViscosity: return tfmupti_(p, t_celsius, fluid);
        case kPnLiquidConductivity: return tflampti_(p, t_celsius, fluid);
        case kPnLiquidBulkModulus: return tfbulkpti_(p, t_celsius, fluid);
        case kPnLiquidExpansion: return tfalphapti_(p, t_celsius, fluid);
    }
    return 0.0;
}
