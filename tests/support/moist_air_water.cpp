// The liquid water of moist air, in a unit of its own: a test of the liquid library links
// it without the gas library.
#include "fluids/thh/thh_definition.h"
#include "support/moist_air_fluids.h"

namespace {

// Liquid water by position (1-based) and value; every other position is 0.
struct VectorEntry {
    int position;
    double value;
};

constexpr VectorEntry kLiquidWaterEntries[] = {
    {1, 20},         {2, 2},         {3, 100000},    {4, 20},          {5, 0.001002004008016032},
    {6, 0.001005},   {7, 4183},      {8, 0.598},     {10, 5e7},        {11, -1},
    {12, 100},       {13, 2.115e-4}, {14, 3.831e-6}, {15, -4.6e-10},   {17, 1.058e-19},
    {18, -0.01059},  {19, 4.522e-5}, {20, 4.6e-10},  {21, -1.922e-4},  {22, 3.437e-6},
    {23, -1.836e-12}, {24, -5.381e-10}, {25, 0.002952}, {26, -1.448e-5}, {61, 1.4},
    {62, 2e-5},      {63, 50000},    {64, 40000},    {65, 2e-5},       {66, 200},
    {67, 1.2},       {68, 1004},     {69, 1850},     {70, 0.026},      {71, 0.017},
};

}  // namespace

const double* LiquidWaterVector() {
    static const auto vector = [] {
        static double q[71] = {};
        for (const VectorEntry& entry : kLiquidWaterEntries) q[entry.position - 1] = entry.value;
        return q;
    }();
    return vector;
}

void DefineMoistAirWater() {
    double q[71];
    for (int i = 0; i < 71; ++i) q[i] = LiquidWaterVector()[i];
    tfregisterfluid(q, "water", kLiquidWater, 0);
}
