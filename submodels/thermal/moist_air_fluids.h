// The fluids of moist air as the moist-air set-up defines them in every run: dry air and
// water vapour as coefficient gases 201 and 202 of the gas library, liquid water as fluid 203
// ("water") of the liquid library. One copy, shared by the set-up and by tests of the fluid
// libraries that define the same fluids.
#pragma once

#include <array>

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

inline constexpr MoistAirGasData kThAirDryAir = {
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

inline constexpr MoistAirGasData kThAirWaterVapour = {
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

// The definition vector of liquid water in the liquid library's layout (71 values, q[0] to
// q[70]); the positions not set are 0.
inline constexpr std::array<double, 71> kThAirLiquidWater = [] {
    struct Entry {
        int position;  // 1-based
        double value;
    };
    constexpr Entry entries[] = {
        {1, 20},          {2, 2},            {3, 100000},       {4, 20},          {5, 0.001002004008016032},
        {6, 0.001005},    {7, 4183},         {8, 0.598},        {10, 5e7},        {11, -1},
        {12, 100},        {13, 2.115e-4},    {14, 3.831e-6},    {15, -4.6e-10},   {17, 1.058e-19},
        {18, -0.01059},   {19, 4.522e-5},    {20, 4.6e-10},     {21, -1.922e-4},  {22, 3.437e-6},
        {23, -1.836e-12}, {24, -5.381e-10},  {25, 0.002952},    {26, -1.448e-5},  {61, 1.4},
        {62, 2e-5},       {63, 50000},       {64, 40000},       {65, 2e-5},       {66, 200},
        {67, 1.2},        {68, 1004},        {69, 1850},        {70, 0.026},      {71, 0.017},
    };
    std::array<double, 71> q{};
    for (const Entry& entry : entries) q[entry.position - 1] = entry.value;
    return q;
}();
