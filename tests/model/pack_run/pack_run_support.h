// The pack's variables the physical checks read (variable numbers of the generated model),
// the checks' run window and the recorded copy of it that the window's checks share.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/pack_harness.h"

namespace pack {

constexpr int kCells = 8;

// Cell j (from 1): its variables lie 71 apart.
constexpr int CellVariable(int j, int first) { return first + 71 * (j - 1); }
constexpr int kCellSoc = 892;         // soc (a state)
constexpr int kCellU = 893;           // terminal voltage U (a state)
constexpr int kCellIcellref = 895;    // reference cell current; the law's series current IR
constexpr int kCellQ = 896;           // capacity [Ah]
constexpr int kCellFaradeff = 897;    // faradic efficiency
constexpr int kCellUmin = 959;        // low voltage limit
constexpr int kCellUmax = 960;        // high voltage limit
// The current at each cell's port 1 and its heat flow into its capacity.
constexpr std::array<int, kCells> kCellPortCurrent = {8, 98, 110, 122, 156, 162, 168, 134};
constexpr std::array<int, kCells> kCellHeat = {268, 300, 315, 345, 360, 390, 405, 435};

// Converter k (from 1): variables 7 apart; instance k serves cell k, except 5 and 6 (cells 6
// and 5).
constexpr int ConverterVariable(int k, int first) { return first + 7 * (k - 1); }
constexpr int kConvUin = 836;
constexpr int kConvIin = 837;
constexpr int kConvUout = 838;
constexpr int kConvIout = 839;
constexpr std::array<int, kCells> kConvDh4 = {12, 36, 46, 56, 138, 66, 148, 76};
constexpr int ConverterCell(int k) { return k == 5 ? 6 : k == 6 ? 5 : k; }
// Least pack voltage for full converter current (Uin_min_dcdc of the parameter set).
constexpr double kConvUinMin = 12.0;

// Network.
constexpr int kPackVoltage = 18;   // top of the stack, EBCT10's potential
constexpr int kGround = 834;       // EBZV01's zero volt
constexpr int kGroundCurrent = 835;
constexpr std::array<int, 3> kGroundTerms = {816, 831, 25};
constexpr int kPackCurrent = 19;
constexpr int kSourceU = 820;      // EBPS03: voltage, power (>0 generator), current
constexpr int kSourceP = 821;
constexpr int kSourceI = 822;
constexpr int kChargerU = 832;     // EBAS03: voltage and current
constexpr int kChargerI = 833;
constexpr int kSensorP = 824;      // EBPOT1: power and energies (states 15 and 16)
constexpr int kSensorEn = 827;
constexpr int kSensorEnpos = 828;
constexpr int kSensorEnneg = 829;
constexpr int kPowerCommand = 819; // the power command, -SIGFXA01's output

// Thermal network: capacities 1 to 13 (13 the enclosed air).
constexpr int kCapacities = 13;
constexpr std::array<int, kCapacities> kCapSe = {274, 289, 304, 319, 334, 349, 364, 379, 394, 409, 424, 439, 683};
constexpr std::array<int, kCapacities> kCapT = {267, 284, 299, 314, 329, 344, 359, 374, 389, 404, 419, 434, 681};
// The capacity of cell j, and the four fin plates.
constexpr std::array<int, kCells> kCellCapacity = {1, 3, 4, 6, 7, 9, 10, 12};
constexpr std::array<int, 4> kPlateCapacity = {2, 5, 8, 11};
// Conduction k joins capacities k and k+1: the flow at its port 1 and the sign-reversed copy.
constexpr std::array<int, 11> kCondDh1 = {266, 294, 298, 313, 339, 343, 358, 384, 388, 403, 429};
constexpr std::array<int, 11> kCondDh2 = {279, 283, 309, 324, 328, 354, 369, 373, 399, 414, 418};
// Convection plate to air, and the air to the ambient.
constexpr std::array<int, 4> kConvectionDh1 = {287, 332, 377, 422};
constexpr std::array<int, 4> kConvectionDh2 = {463, 471, 479, 487};
constexpr int kAmbientExchange = 551;  // THGCV0 at the air's port
constexpr double kAmbientTemperature = 25.0;  // T_amb of the parameter set
// Solid definitions: the cells' material, the aluminium of the plates, the air.
constexpr std::array<int, 3> kSolidSe = {263, 265, 461};

// Measurement: sampled true values (ZOH00) and the model outputs (0 "I", 1..8 "U1".."U8",
// 9 "T").
constexpr int kSampledCurrent = 534;
constexpr int SampledCellVoltage(int j) { return 692 + 16 * (j - 1); }
// Bounds of the chains (parameter set): noise half widths, gain error, resolution.
constexpr double kUNoise1 = 0.001, kUNoise2 = 0.0005, kUGain = 0.001, kUStep = 0.001;
constexpr double kINoise1 = 0.2, kINoise2 = 0.05, kIGain = 0.005, kIStep = 0.05;

// Every variable a check reads.
std::vector<int> RecordedVariables();

// The window: one cycle of the main job, 0 to 2400 s (two profile periods with the ramp
// resets at 599.8 s and 1199.8 s, then the parked phase with its whole charge), the main
// job's inputs, ode45 at these tolerances.
constexpr double kWindowEnd = 2400.0;
constexpr double kRelTol = 1e-6;
constexpr double kAbsTol = 1e-6;
PackRunSpec WindowSpec();

// The main job's inputs, read from the committed file.
InputTable MainJobInputs();

// The window's record, read once per process from the file the recording test wrote.
const PackRecord& Window();

}  // namespace pack
