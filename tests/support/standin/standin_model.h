// The stand-in model: a small model in the shape of a generated one, defining every name
// of model/api/model_symbols.h, for the model interface's tests and the block's test
// deliverable.
//
// A heated mass of temperature T (state 0) loses heat to an ambient through a conductance
// and gains it from a heater of power P (a linked parameter) and from an input heat flow
// Q_ext. A thermostat with hysteresis switches the heater on below T_low and off above
// T_high: only at accepted points (flag 0), reported as a discontinuity at checks (flag 2);
// its switch is a constant variable, copied back at accepted points. The heater's energy
// E is state 1. The ambient steps from Ta0 to Ta1 at ts, read from a table the model
// registers; the step is announced with SetTimeDiscon while it lies ahead.
//
// Submodel instances, in evaluation order: AMBIENT01, THERMOSTAT01, HEATER01, HEATMASS01,
// SUPERVISOR01 (all instance 1). The supervisor's start temperature reaches T through a
// set-value request on T's registered label; its real global parameters stop the model in
// order (stop_time), stop it fatally (fail_time) or fail its initialisation (init_fail).
// The conductance is a hidden global parameter named in a value string. A real global
// parameter "trace_flags" set to anything but 0 makes every evaluation print its time and
// the flag it was called with ("ModelEvaluate t=%.17g flag %d\n").
//
// Outputs: T and the heater's heat flow Q_heat. Switching times are analytic: between
// switches T relaxes exponentially with time constant C / G.
#pragma once

// Directory entries.
enum StandinEntry {
    kStandinPower = 0,      // real, linked: P = 40 W
    kStandinTLow = 1,       // real: 19 degC
    kStandinTHigh = 2,      // real: 21 degC
    kStandinStopTime = 3,   // real: "stop_time"
    kStandinFailTime = 4,   // real: "fail_time"
    kStandinTStart = 5,     // real: 20.5 degC, applied to T by a set-value request
    kStandinInitFail = 6,   // integer: "init_fail"
    kStandinTablePath = 7,  // text: the ambient table's path
    kStandinCapacity = 8,   // fixed value -> C = 10 J/K
    kStandinConductance = 9,  // fixed value -> G = "conductance" (hidden, 2 W/K)
    kStandinStateT = 10,    // state 0 -> T, 20 degC
    kStandinStateE = 11,    // state 1 -> E, 0 J
    kStandinHeater = 12,    // constant 0 -> heater switch, 0
    kStandinEntryCount = 13
};

// Variables.
enum StandinVariable {
    kVarT = 0,
    kVarE = 1,
    kVarHeater = 2,
    kVarPower = 3,
    kVarQExt = 4,
    kVarC = 5,
    kVarG = 6,
    kVarTa = 7,
    kVarQLoss = 8,
    kVarQHeat = 9,
    kVarDTdt = 10,
    kStandinVariableCount = 11
};

// Parameter values of the tables, for analytic solutions.
constexpr double kStandinP = 40.0;
constexpr double kStandinC = 10.0;
constexpr double kStandinG = 2.0;
constexpr double kStandinTLowValue = 19.0;
constexpr double kStandinTHighValue = 21.0;
constexpr double kStandinTStartValue = 20.5;
constexpr double kStandinTs = 5.0;
constexpr double kStandinTa0 = 20.0;
constexpr double kStandinTa1 = 10.0;

// The path under which ModelRegisterData registers the ambient table.
constexpr const char* kStandinTablePathText = "$VEX/standin/ambient.data";

// Analytic solution of the model with Q_ext = 0 from T_start, heater off, at time t:
// the temperature, the heater switch and the heater energy.
struct StandinAnalytic {
    double T;
    int heater;
    double E;
};
StandinAnalytic StandinSolution(double t);
// The analytic switching times of the thermostat before tEnd.
int StandinSwitchTimes(double tEnd, double* times, int capacity);
