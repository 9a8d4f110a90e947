#include "support/moist_air_fluids.h"

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_registry.h"

namespace {

const MoistAirGasData kDryAir = {
    kDryAirGas,
    "dry air for environmental moist air mixture",
    {0, 0.0289651159, 132.45, 3790000, 0.037, 67.9, 1790, 0},
    {2, 200, 1000, 6000,
     10099.5, -196.8276, 5.009155, -0.005761014, 1.06686e-05, -7.940298e-09, 2.185232e-12, -176.7967, -3.921504,
     241521.4, -1257.875, 5.144559, -0.0002138542, 7.065228e-08, -1.071483e-11, 6.5778e-16, 6462.263, -8.147412},
    {3, 200, 1000, 5000, 15000,
     0.6216316, -36.60056, -1396.818, 1.815022,
     0.8388077, 471.4665, -146780.7, -0.04785247,
     0.8509112, 781.7794, -639388.8, -0.1933531},
    {3, 200, 1000, 5000, 15000,
     0.8351316, 83.79024, -10912.53, 0.6451952,
     0.8943614, 193.1717, -37924.99, 0.1534105,
     1.406851, -1354.762, 13532350, -4.438968},
};

const MoistAirGasData kWaterVapour = {
    kWaterVapourGas,
    "water vapour for environmental moist air mixture",
    {0, 0.01801528, 647.1, 22064000, 0.3443, 273.16, 2000, 0},
    {2, 200, 1000, 6000,
     -39479.61, 575.5731, 0.9317827, 0.007222713, -7.342557e-06, 4.955043e-09, -1.336933e-12, -33039.74, 17.24206,
     1034972, -2412.699, 4.646111, 0.002291998, -6.83683e-07, 9.426469e-11, -4.822381e-15, -13842.87, -7.978149},
    {3, 373.2, 1073.2, 5000, 15000,
     0.5001956, -697.128, 88163.89, 3.083651,
     0.5898854, -537.6981, 54263.51, 2.338637,
     0.6433009, -95.66891, -377422.8, 1.812519},
    {3, 373.2, 1073.2, 5000, 15000,
     1.096639, -555.1343, 106234.1, -0.2466455,
     0.3936793, -2252.423, 612174.6, 5.801132,
     -0.4185874, -14096.65, 19179190, 14.34561},
};

void Define(const MoistAirGasData& data) {
    PnGas* gas = sag_register_blank_gas_(data.index, "not applicable", 0, 1);
    // The library takes its arrays as writable; it does not change them.
    MoistAirGasData copy = data;
    sag_set_gas_data_(copy.definition, copy.cp, copy.viscosity, copy.conductivity, data.name, gas);
}

}  // namespace

const MoistAirGasData& DryAirData() { return kDryAir; }
const MoistAirGasData& WaterVapourData() { return kWaterVapour; }

void DefineMoistAirGases() {
    Define(kDryAir);
    Define(kWaterVapour);
}
