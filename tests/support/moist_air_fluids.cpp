#include "support/moist_air_fluids.h"

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_registry.h"

namespace {

void Define(const MoistAirGasData& data) {
    PnGas* gas = sag_register_blank_gas_(data.index, "not applicable", 0, 1);
    // The library takes its arrays as writable; it does not change them.
    MoistAirGasData copy = data;
    sag_set_gas_data_(copy.definition, copy.cp, copy.viscosity, copy.conductivity, data.name, gas);
}

}  // namespace

const MoistAirGasData& DryAirData() { return kThAirDryAir; }
const MoistAirGasData& WaterVapourData() { return kThAirWaterVapour; }

void DefineMoistAirGases() {
    Define(kThAirDryAir);
    Define(kThAirWaterVapour);
}
