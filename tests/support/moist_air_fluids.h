// Test support: the fluids of moist air defined as the thermal library's moist-air set-up
// defines them, for tests of the fluid libraries and of what builds on them.
#pragma once

constexpr int kDryAirGas = 201;
constexpr int kWaterVapourGas = 202;
constexpr int kLiquidWater = 203;

// The definition records (eos kind, M, Tc, pc, acentric factor, validity Tmin and Tmax,
// c8) and the law arrays (band count, bounds, coefficients band by band).
struct MoistAirGasData {
    int index;
    const char* name;
    double definition[8];
    double cp[1 + 3 + 2 * 9];
    double viscosity[1 + 4 + 3 * 4];
    double conductivity[1 + 4 + 3 * 4];
};

const MoistAirGasData& DryAirData();
const MoistAirGasData& WaterVapourData();

// Registers gases 201 and 202 in the current run and defines them.
void DefineMoistAirGases();

// The definition vector of liquid water (71 values, q[0] to q[70]) as the moist-air set-up
// gives it: positions 1 to 71 of its table are q[0] to q[70].
const double* LiquidWaterVector();

// Defines liquid water as fluid 203 of the liquid library ("water", cavitation model 0).
void DefineMoistAirWater();
