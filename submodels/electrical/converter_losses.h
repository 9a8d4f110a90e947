// Static-converter losses: the loss laws of a power semiconductor opened from parameter
// texts, the switching energy at an operating point, the average conduction and switching
// losses of a three-phase voltage-source bridge for six modulation methods, and two
// services of space-vector modulation. The library keeps no state; every argument is
// passed by address. Units: V, A, J, Ohm, degC, radians.
//
// Entry points that can fail return 1 on success and 0 after printing their reason on the
// error stream; none of them stops the run.
#pragma once

// Loss laws as strinit objects, each of one parameter text (an expression or a data-table
// file): the on-state resistance (Ohm) and the threshold voltage (V) of "temp" (degC), and
// the switching energy (J) of "u" (V), "i" (A) and "temp" (degC). interpolation: 0 piecewise
// constant, 1 linear, 2 cubic (then *indicator is set to 1 first); *indicator and
// *extrapolation apply at both ends of every input; discontinuity: 1 no reports, 2 reports.
// *handle receives the object, -1 when it could not be opened.
int ESCInitResistance_(const char* text, int* interpolation, int* indicator, int* discontinuity,
                       int* extrapolation, int* handle);
int ESCInitThreshold_(const char* text, int* interpolation, int* indicator, int* discontinuity, int* extrapolation,
                      int* handle);
int ESCInitSwitchEnergy_(const char* text, int* interpolation, int* indicator, int* discontinuity,
                         int* extrapolation, int* handle);

// Switching energy E at voltage U, current I and temperature T: definition 1 scales Eref,
// measured at Uref and Iref, linearly with |U| and |I|; any other definition evaluates the
// switching-energy law *handle at (|U|, |I|, T).
int ESCSwitchEnergy_(int* definition, double* Eref, double* I, double* Iref, double* U, double* Uref, double* T,
                     int* handle, double* E);

// Modulation methods (codes of ESCConductionLosses_ and ESCSwitchingLosses_).
enum ModulationMethod : int {
    kModulationSinusoidal = 1,
    kModulationThirdHarmonic = 2,  // one sixth of the third harmonic added
    kModulationTriangular = 3,     // a triangle of a quarter of the amplitude added
    kModulationClamp60 = 4,        // 60-degree clamp centred on the voltage peaks
    kModulationClamp60Delayed = 5, // the same delayed by 30 degrees
    kModulationClamp30 = 6,        // two 30-degree clamps per half period
};

// Average conduction loss PT of one transistor and PD of one diode of a leg, from the
// threshold voltages and on-state resistances, the peak phase current, the power factor
// cos(phi) and the modulation index M. 1 done; 0 for a method code outside 1 to 6 (outputs
// untouched; the entry point prints "Unknown modulation method %i.\n", the core nothing).
// A power factor outside [-1, 1] or not a number gives NaN losses.
int ESCConductionLosses_(double* VT0, double* rT, double* VD0, double* rD, double* Ipeak, double* powerFactor,
                         double* M, int* method, double* PT, double* PD);
int ESCConductionLossesCore(double* VT0, double* rT, double* VD0, double* rD, double* Ipeak, double* powerFactor,
                            double* M, int* method, double* PT, double* PD);

// Switching loss of the whole bridge: the energy Eref per switching period measured at
// Uref and Iref, scaled to the DC-link voltage and the mean absolute phase current, three
// legs, at the switching frequency; the discontinuous methods 4 to 6 switch only part of
// the period, by a factor that depends on the power factor (NaN for one outside [-1, 1]).
// Results as ESCConductionLosses_.
int ESCSwitchingLosses_(double* Uref, double* Iref, double* Eref, double* fsw, double* powerFactor, int* method,
                        double* Udc, double* Irms, double* Psw);
int ESCSwitchingLossesCore(double* Uref, double* Iref, double* Eref, double* fsw, double* powerFactor, int* method,
                           double* Udc, double* Irms, double* Psw);

// The 30-degree sector (1 to 12, counter-clockwise from the positive x axis; a boundary ray
// belongs to the sector that ends there, the positive x axis to sector 1; 0 for the zero
// vector) of the vector (x, y), with the dwell times of its two adjacent active vectors in
// units of the active-vector length: first that of the vector at 0, 120 or 240 degrees,
// second that of the vector at 60, 180 or 300 degrees. A coordinate that is not a number
// writes nothing.
void ESCSpaceVectorSector_(double* x, double* y, double* first, double* second, int* sector);

// angle + offset wrapped into [lower, upper] by whole periods upper - lower; an empty or
// negative period returns the angle unchanged (without the offset).
double ESCWrapAngle_(double* angle, double* offset, double* lower, double* upper);

// The record CompareRecordsByValue orders: an item it does not read, then the value.
struct KeyedRecord {
    void* item;
    double value;
};

// qsort comparator on KeyedRecord values: -1 when the first value is less than the second
// or either is not a number, +1 otherwise (equal values included). It never reports
// equality, so it is no strict weak ordering: use it with qsort only, never std::sort.
int CompareRecordsByValue(const void* a, const void* b);
