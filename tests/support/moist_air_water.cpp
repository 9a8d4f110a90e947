// The liquid water of moist air, in a unit of its own: a test of the liquid library links
// it without the gas library.
#include "fluids/thh/thh_definition.h"
#include "support/moist_air_fluids.h"

const double* LiquidWaterVector() { return kThAirLiquidWater.data(); }

void DefineMoistAirWater() {
    double q[71];
    for (int i = 0; i < 71; ++i) q[i] = LiquidWaterVector()[i];
    tfregisterfluid(q, "water", kLiquidWater, 0);
}
