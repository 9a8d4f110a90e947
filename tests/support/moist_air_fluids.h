// Test support: the fluids of moist air defined as the thermal library's moist-air set-up
// defines them (its own data), for tests of the fluid libraries and of what builds on them.
#pragma once

#include "submodels/thermal/moist_air_fluids.h"

const MoistAirGasData& DryAirData();
const MoistAirGasData& WaterVapourData();

// Registers gases 201 and 202 in the current run and defines them.
void DefineMoistAirGases();

// The definition vector of liquid water (71 values, q[0] to q[70]) as the moist-air set-up
// gives it: positions 1 to 71 of its table are q[0] to q[70].
const double* LiquidWaterVector();

// Defines liquid water as fluid 203 of the liquid library ("water", cavitation model 0).
void DefineMoistAirWater();
