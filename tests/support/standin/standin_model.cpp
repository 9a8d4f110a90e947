/*
 * Defines a small heated-mass model through the tables and entry functions that a generated model
 * provides: descriptor counts, a parameter directory, variable ids and names, parameter value
 * strings and hidden globals, then initialisation, evaluation, per-state evaluation, termination
 * and exit. ModelRegisterData registers the ambient table that ModelInitializeSubmodels reads back
 * into the real and integer stores. ModelEvaluate copies the states, the constant switch and the
 * input into the variables and runs five submodel calculations in a fixed order, each handed fresh
 * flag and status cells, before writing the outputs. The thermostat and the ambient change their
 * values only at accepted points (flag 0) and only report at checks (flag 2). StandinSwitchTimes
 * and StandinSolution give the closed-form trajectory with Q_ext = 0 that runs are compared
 * against.
 */
#include "support/standin/standin_model.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "model/api/model_symbols.h"
#include "runtime/data/table_store.h"
#include "runtime/params/global_params.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/initial_state_register.h"
#include "runtime/run/run_flags.h"
#include "runtime/run/run_statistics.h"
#include "runtime/run/sim_options.h"
#include "runtime/run/state_copy.h"
#include "runtime/run/step_settings.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/analysis/linear_model.h"

// ---- tables -------------------------------------------------------------------------------

const struct ModelDescription ModelDescription = {{
    1,                      // explicit model
    2,                      // explicit states
    0,                      // implicit unknowns
    0,                      // reserved
    1,                      // constants
    kStandinVariableCount,  // variables
    kStandinEntryCount,     // directory entries
    6,                      // real parameters
    1,                      // integer parameters
    1,                      // text parameters
    2,                      // state initial values
    1,                      // constant values
    2,                      // fixed values
    1,                      // inputs
    2,                      // outputs
    3,                      // real store: ts, Ta0, Ta1
    1,                      // integer store: ambient stepped
    0,                      // pointer store
    0,                      // gather buffer
    kStandinVariableCount,  // variable ids
}};

namespace {
// Owner numbers used by the directory; they follow the order of InstanceNameTable, not the
// evaluation order.
enum Instance { kAmbient = 0, kHeatMass = 1, kThermostat = 2, kHeater = 3, kSupervisor = 4 };
}  // namespace

// {kind, reserved, index within kind, variable, owner, flags}
const ParameterDirectoryEntry ParameterDirectory[] = {
    {kKindRealParameter, 0, 0, -1, kHeater, 1},      {kKindRealParameter, 0, 1, -1, kThermostat, 0},
    {kKindRealParameter, 0, 2, -1, kThermostat, 0},  {kKindRealParameter, 0, 3, -1, kSupervisor, 0},
    {kKindRealParameter, 0, 4, -1, kSupervisor, 0},  {kKindRealParameter, 0, 5, -1, kSupervisor, 0},
    {kKindIntegerParameter, 0, 0, -1, kSupervisor, 0}, {kKindTextParameter, 0, 0, -1, kAmbient, 0},
    {kKindFixedVariable, 0, 0, kVarC, kHeatMass, 0}, {kKindFixedVariable, 0, 1, kVarG, kHeatMass, 0},
    {kKindState, 0, 0, kVarT, kHeatMass, 0},         {kKindState, 0, 1, kVarE, kHeater, 0},
    {kKindConstant, 0, 0, kVarHeater, kThermostat, 0},
};

// {variable, visible, array length, instance, submodel, name}
const VariableIdEntry VariableIdTable[] = {
    {kVarT, 1, 1, 1, "HEATMASS01", "T"},         {kVarE, 1, 1, 1, "HEATER01", "E"},
    {kVarHeater, 1, 1, 1, "THERMOSTAT01", "heater"}, {kVarPower, 1, 1, 1, "HEATER01", "P"},
    {kVarQExt, 1, 1, -1, "MODEL", "Q_ext"},      {kVarC, 1, 1, 1, "HEATMASS01", "C"},
    {kVarG, 1, 1, 1, "HEATMASS01", "G"},         {kVarTa, 1, 1, 1, "AMBIENT01", "Ta"},
    {kVarQLoss, 1, 1, 1, "HEATMASS01", "Q_loss"}, {kVarQHeat, 1, 1, 1, "HEATER01", "Q_heat"},
    {kVarDTdt, 0, 1, 1, "HEATMASS01", "HIDDEN_dTdt"},
};

// Indexed by the Instance values, so the owner kHeater (3) of real parameter 0 names the heater
// instance.
const char* const InstanceNameTable[] = {
    "AMBIENT01 instance 1", "HEATMASS01 instance 1", "THERMOSTAT01 instance 1", "HEATER01 instance 1",
    "SUPERVISOR01 instance 1",
};

// These lists map fixed-value, state and constant slots to variable numbers: ModelEvaluate copies
// y[i] into v[StateVariableList[i]], so state 0 is T and state 1 is E.
const int32_t FixedVariableList[] = {kVarC, kVarG};
const int32_t StateVariableList[] = {kVarT, kVarE};
const int32_t ConstantVariableList[] = {kVarHeater};

const char* const RunParameterStrings[2] = {"0 10 0.1 1e+30 1e-07 0.1 4 0", "0 0 0 0 8 0 0 0 0 0"};

// One value string per directory entry, in directory order, so index 9 supplies the conductance's
// value and index 7 the table path.
const char* ParameterValueStrings[] = {
    "@#$6FEEE1",                                               // 40
    "@#$6AE78D",                                               // 19
    "@#$69EFA4",                                               // 21
    "@#$28AA42A90611A60FB1E5",                                 // stop_time
    "@#$3DBF44B50611A60FB149",                                 // fail_time
    "@#$69EE03ECAA",                                           // 20.5
    "@#$32B044AD0603AE0BB8E8",                                 // init_fail
    "@#$7F8868817616BB03BAB7DE0AB00F75FC4DE9CD6FBC90442CCE39",  // $VEX/standin/ambient.data
    "@#$6AEE84",                                               // 10
    "@#$38B143BD2C06BB03BAB0D2CE",                             // conductance
    "@#$69EEA3",                                               // 20
    "@#$6B2B",                                                 // 0
    "@#$6B2B",                                                 // 0
};

// Names follow the order of block->inputs and block->outputs, which ModelEvaluate fills as
// outputs[0] = T and outputs[1] = Q_heat.
const char* const ModelInputNames[] = {"Q_ext"};
const char* const ModelOutputNames[] = {"T", "Q_heat"};

extern const char ModelCircuitName[] = "heated_mass_";
extern const char ModelVersionText[] = "2020.1";
extern const int ModelHiddenGlobalCount = 4;
const char* const ModelHiddenGlobalValues[] = {
    "@#$38B143BD2C06BB03BAB0D259ADE3",  // conductance=2
    "@#$28AA42A90611A60FB1EE8601AC5EA9",  // stop_time=1e30
    "@#$3DBF44B50611A60FB1EE8601AC5EC5",  // fail_time=1e30
    "@#$32B044AD0603AE0BB8EE877B",        // init_fail=0
};

// ---- entries ------------------------------------------------------------------------------

namespace {

char kTitleT[] = "T [degC] temperature of the heated mass";
char kTitleE[] = "E [J] energy given by the heater";
char kTitleHeater[] = "heater [null] thermostat switch, 1 on";
char kTitlePower[] = "P [W] heater power";
char kTitleQExt[] = "Q_ext [W] external heat flow";
char kTitleC[] = "C [J/K] thermal capacity";
char kTitleG[] = "G [W/K] conductance to the ambient";
char kTitleTa[] = "Ta [degC] ambient temperature";
char kTitleQLoss[] = "Q_loss [W] heat flow to the ambient";
char kTitleQHeat[] = "Q_heat [W] heat flow of the heater";
char kTitleDTdt[] = "dTdt [K/s] rate of change of T";
// Indexed by variable number, so the titles must stay in StandinVariable order;
// ModelVariableTitles hands out this array itself.
char* gTitles[kStandinVariableCount] = {kTitleT, kTitleE, kTitleHeater, kTitlePower, kTitleQExt, kTitleC,
                                        kTitleG, kTitleTa, kTitleQLoss, kTitleQHeat, kTitleDTdt};


// Prints the caller's text, the instance line and a termination notice on stderr, then calls
// SystemExit(1); every caller's text starts with a newline so the message begins on its own line.
void Fatal(const char* submodel, const char* text) {
    VexFprintf(stderr, "%s", text);
    VexFprintf(stderr, "\nFatal error in %s instance %d.\n", submodel, 1);
    VexFprintf(stderr, "Terminating the program.\n");
    SystemExit(1);
}

struct Parameters {
    double power, low, high, stopTime, failTime, start;
    int initFail;
    const char* tablePath;
};

// Real parameters 0 to 5 are taken in directory order (power, low, high, stop time, fail time,
// start), then the integer parameter as initFail and the text parameter as the table path.
Parameters Read(const ModelDataBlock* block) {
    const double* r = block->realParameters;
    return {r[0], r[1], r[2], r[3], r[4], r[5], block->integerParameters[0], block->textParameters[0]};
}

// ---- submodel calculations ----

void AmbientCalc(ModelDataBlock* block, double t, double* v) {
    // realStore holds ts, Ta0 and Ta1 as initialisation filled it; integerStore[0] is a one-way
    // mark that the step has happened.
    double* store = block->realStore;
    int32_t* stepped = &block->integerStore[0];
    const int flag = GetDiscontinuityFlag();
    // The step is taken only at an accepted point at or after ts, so Ta stays Ta0 through every
    // trial evaluation of a step that crosses ts; while the step lies ahead, each check announces
    // ts as a time event. Example: ts = 5, an accepted point at t = 5 sets the mark and Ta becomes
    // Ta1 = 10.
    if (flag == 0 && !*stepped && t >= store[0]) *stepped = 1;
    if (flag == 2 && !*stepped) SetTimeDiscon(&store[0]);
    v[kVarTa] = *stepped ? store[2] : store[1];
}

// Hysteresis: the switch turns on only from off with T below low and off only from on with T above
// high, so between 19 and 21 it keeps its state. Example: heater off, T = 18.9: a check only
// reports the change, while an accepted point sets the switch to 1.
void ThermostatCalc(const Parameters& p, double* v) {
    const double on = v[kVarHeater];
    double wanted = on;
    if (on == 0.0 && v[kVarT] < p.low) wanted = 1.0;
    if (on != 0.0 && v[kVarT] > p.high) wanted = 0.0;
    const int flag = GetDiscontinuityFlag();
    if (flag == 0) {
        v[kVarHeater] = wanted;
    } else if (flag == 2 && wanted != on) {
        int changed = 1;
        ReportDiscontinuity(&changed);
    }
}

// Q_heat is P times the switch, and yp[1] is dE/dt, so E grows only while the heater is on.
void HeaterCalc(double* v, double* yp) {
    v[kVarQHeat] = v[kVarPower] * v[kVarHeater];
    yp[1] = v[kVarQHeat];
}

// Must run after AmbientCalc and HeaterCalc because it reads Ta and Q_heat. Example: T = 20, Ta =
// 10, G = 2, C = 10, heater off, Q_ext = 0 gives Q_loss = 20 W and dT/dt = -2 K/s.
void HeatMassCalc(double* v, double* yp) {
    v[kVarQLoss] = v[kVarG] * (v[kVarT] - v[kVarTa]);
    v[kVarDTdt] = (v[kVarQHeat] + v[kVarQExt] - v[kVarQLoss]) / v[kVarC];
    yp[0] = v[kVarDTdt];
}

// The fail time is checked first, so when both times are reached the run stops fatally with code 1
// rather than with 0.
void SupervisorCalc(const Parameters& p, double t) {
    if (t >= p.failTime) {
        char text[120];
        std::snprintf(text, sizeof text, "\nFailure requested at %g s.\n", t);
        Fatal("SUPERVISOR01", text);
    }
    if (t >= p.stopTime) {
        VexPrintf("\nSUPERVISOR01 instance 1: stop time %g s reached.\n", t);
        SystemExit(0);
    }
}

}  // namespace

int ModelToolVersion() { return 20200100; }

// The two-point table x = {0, ts}, y = {Ta0, Ta1} has to be registered before
// ModelInitializeSubmodels looks it up under the text parameter's path.
void ModelRegisterData() {
    const double x[2] = {0.0, kStandinTs};
    const double y[2] = {kStandinTa0, kStandinTa1};
    rtable1d_register(kStandinTablePathText, 2, x, y);
}

char** ModelVariableTitles(int* count) {
    if (count != nullptr) *count = kStandinVariableCount;
    return gTitles;
}

void ModelPreInitialize(GlobalSystem*, double*) {}

void ModelInitializeSubmodels(GlobalSystem* system, double* states) {
    ModelDataBlock* block = system->modelData;
    const Parameters p = Read(block);
    double* v = block->variables;

    // AMBIENT01: its step from the table the model registered.
    int n = 0;
    double* x = nullptr;
    double* y = nullptr;
    // A null path becomes an empty name, so the lookup fails and the fatal message is printed
    // rather than null being passed on.
    const char* path = p.tablePath != nullptr ? p.tablePath : "";
    const int found = rtable1d_from_memory(path, &n, &x, &y, nullptr, kTableOriginModel);
    // Only a two-point table is accepted; its second abscissa becomes ts and its ordinates the two
    // ambient levels.
    const bool usable = found >= 0 && n == 2;
    if (usable) {
        block->realStore[0] = x[1];
        block->realStore[1] = y[0];
        block->realStore[2] = y[1];
    }
    // The buffers are released before the usability check, so they are freed on the fatal path as
    // well.
    VexFree(x);
    VexFree(y);
    if (!usable) Fatal("AMBIENT01", ("\nThe ambient table '" + std::string(path) + "' was not found.\n").c_str());
    // Clearing the mark makes each initialisation start with Ta0.
    block->integerStore[0] = 0;

    // HEATMASS01
    if (!(v[kVarC] > 0.0)) Fatal("HEATMASS01", "\nthermal capacity must be positive.\n");
    // T is registered under the label "heatmass.T"; the set-value request below addresses it by
    // that label, so this registration has to come first.
    RegisterInitialState(system, "heatmass.T", &states[0], 0, "temperature of HEATMASS01 instance 1");

    // THERMOSTAT01
    if (!(p.low < p.high)) Fatal("THERMOSTAT01", "\nlower threshold must be below the upper threshold.\n");

    // HEATER01
    if (!(p.power >= 0.0)) Fatal("HEATER01", "\nheater power must be positive or zero.\n");

    // SUPERVISOR01
    if (p.initFail != 0) Fatal("SUPERVISOR01", "\nFailure of the initialisation requested.\n");
    RegisterSetValueRequest(system, "heatmass.T", p.start, 0, "start temperature of SUPERVISOR01 instance 1");
}

void ModelEvaluate(GlobalSystem* system, double t, double* y, double* yp, double*, int* flag) {
    // Made current first, because the services called below (cells, global parameters, run flags)
    // act on the current system.
    SetGlobalSystem(system);
    // The cells belong to the system: fetched at every evaluation, so that two systems
    // used in turn each see their own.
    int* flagCell = nullptr;
    int* statusCell = nullptr;
    GetDiscontinuityCells(&flagCell, &statusCell);
    TakePanicRequest();
    double traceFlags = 0.0;
    if (GetRealGPValue("trace_flags", &traceFlags) != 0 && traceFlags != 0.0)
        VexPrintf("ModelEvaluate t=%.17g flag %d\n", t, *flag);
    // A stabilising run evaluates at its own fixed time; otherwise a check trims discontinuity
    // messages at t. With held inputs the submodels then see the start time, while the evaluation
    // time keeps the value set here.
    if (isstabrun())
        t = system->runOptions->stabilizingRunTime;
    else if (*flag == 2)
        TrimDiscontinuityMessages(t);
    SetEvaluationTime(t);
    if (holdinputs()) t = GetStartTime();

    ModelDataBlock* block = system->modelData;
    double* v = block->variables;
    for (int i = 0; i < 2; ++i) v[StateVariableList[i]] = y[i];
    // The switch is reloaded from the system's constant values at every call; ThermostatCalc only
    // changes the variable, and it reaches the constant values when accepted evaluations copy
    // constants back.
    v[ConstantVariableList[0]] = system->constantValues[0];
    v[kVarQExt] = block->inputs[0];
    // The linked power is taken into the variables only at accepted points, so a changed parameter
    // acts from the next accepted point on.
    if (*flag == 0) v[kVarPower] = block->realParameters[0];
    const Parameters p = Read(block);

    // entry keeps the flag as the call began (CheckSubmodelDiscFlag may change it through its
    // pointer); current is the flag handed to each submodel and follows the status cell while it
    // is 2 or less.
    int entry = *flag;
    int current = *flag;
    int logged = 0;
    struct Call {
        const char* submodel;
        int which;
    };
    static const Call calls[] = {{"AMBIENT01", 0}, {"THERMOSTAT01", 1}, {"HEATER01", 2}, {"HEATMASS01", 3},
                                 {"SUPERVISOR01", 4}};
    // Order matters: the ambient and the switch must be set before the heater, and the heater
    // before the mass.
    for (const Call& call : calls) {
        *flagCell = current;
        *statusCell = current;
        switch (call.which) {
            case 0: AmbientCalc(block, t, v); break;
            case 1: ThermostatCalc(p, v); break;
            case 2: HeaterCalc(v, yp); break;
            case 3: HeatMassCalc(v, yp); break;
            default: SupervisorCalc(p, t); break;
        }
        if (current <= 2) current = *statusCell;
        // Flag 5 perturbs inputs for linearisation; otherwise, unless the call entered with 5,
        // each submodel's reported status is checked under its name.
        if (*flag == 5)
            LAPerturbInput(system, flag);
        else if (entry != 5)
            CheckSubmodelDiscFlag(system, flag, &current, &entry, call.submodel, 1, &logged);
    }

    block->outputs[0] = v[kVarT];
    block->outputs[1] = v[kVarQHeat];
    MaskDisabledDerivatives(yp, 2);
    // States and constants are copied back only from calls that entered with flag 0; while a
    // discontinuity is being located only the constants are.
    if (entry == 0) CopyVariablesToStates(system, y, kCopyStates | kCopyConstants);
    if (IsLocatingDiscontinuity()) CopyVariablesToStates(system, y, kCopyConstants);
    CountModelEvaluation(system);
    system->firstCall = 0;
}

// Only the state at index is taken from y, and Ta and the switch keep the values the last
// evaluation left; all variables are restored afterwards, so the call changes only yp.
void ModelEvaluateForState(GlobalSystem* system, double t, double* y, double* yp, void*, int index) {
    // The ambient and the switch do not depend on a state; the heater and the mass are
    // calculated again on the variables, which are restored afterwards.
    ModelDataBlock* block = system->modelData;
    double saved[kStandinVariableCount];
    for (int i = 0; i < kStandinVariableCount; ++i) saved[i] = block->variables[i];
    SetEvaluationTime(t);
    block->variables[StateVariableList[index]] = y[index];
    HeaterCalc(block->variables, yp);
    HeatMassCalc(block->variables, yp);
    for (int i = 0; i < kStandinVariableCount; ++i) block->variables[i] = saved[i];
    CountModelEvaluation(system);
}

void ModelTerminate(GlobalSystem* system) {
    VexcallAtEnd(system->exitCode);
    ClearModelStores(system->modelData);
}

void ModelExit(GlobalSystem* system, int code) { VexUnwind(system, code); }

// ---- analytic solution ------------------------------------------------------------------

namespace {
// Time for T to go from a to b relaxing towards target.
double Passage(double a, double b, double target) {
    // Solving target + (a - target)·exp(-G t / C) = b for t. Example: from 21 to 19 towards 10
    // takes 5·ln(11/9) ≈ 1.003 s.
    return kStandinC / kStandinG * std::log((a - target) / (b - target));
}
}  // namespace

int StandinSwitchTimes(double tEnd, double* times, int capacity) {
    // Before the ambient step T relaxes from T_start towards Ta0 without reaching T_low.
    int count = 0;
    double t = kStandinTs;
    // T at ts: 20 + 0.5·exp(-1) ≈ 20.18, still above 19, so no switch happens before the step.
    double T = kStandinTa0 + (kStandinTStartValue - kStandinTa0) * std::exp(-kStandinG / kStandinC * kStandinTs);
    int heater = 0;
    while (count < capacity) {
        // Heater on relaxes towards Ta1 + P/G = 30, heater off towards 10. Example: the first
        // passage, 20.18 to 19 towards 10, takes 5·ln(10.18/9) ≈ 0.62 s, so the first switch is at
        // about 5.62 s; each later half-cycle takes about 1.003 s.
        const double target = kStandinTa1 + heater * kStandinP / kStandinG;
        const double threshold = heater ? kStandinTHighValue : kStandinTLowValue;
        t += Passage(T, threshold, target);
        // The list stops at the first switch at or after tEnd, or when capacity entries are
        // filled.
        if (t >= tEnd) break;
        times[count++] = t;
        T = threshold;
        heater = 1 - heater;
    }
    return count;
}

// At most 64 switch times are used; each switch resets T to the threshold just crossed, and E
// grows by P over each interval with the heater on. Example: t = 6 has one switch at 5.62, so
// heater = 1, E ≈ 40·0.38 ≈ 15.3 J and T ≈ 30 - 11·exp(-0.076) ≈ 19.8.
StandinAnalytic StandinSolution(double t) {
    const double k = kStandinG / kStandinC;
    if (t < kStandinTs)
        return {kStandinTa0 + (kStandinTStartValue - kStandinTa0) * std::exp(-k * t), 0, 0.0};
    double switches[64];
    const int count = StandinSwitchTimes(t, switches, 64);
    double from = kStandinTs;
    double T = kStandinTa0 + (kStandinTStartValue - kStandinTa0) * std::exp(-k * kStandinTs);
    int heater = 0;
    double E = 0.0;
    for (int i = 0; i < count; ++i) {
        // The heater state before the toggle tells which threshold was reached: on means T rose to
        // the upper one.
        T = heater ? kStandinTHighValue : kStandinTLowValue;
        if (heater) E += kStandinP * (switches[i] - from);
        from = switches[i];
        heater = 1 - heater;
    }
    const double target = kStandinTa1 + heater * kStandinP / kStandinG;
    if (heater) E += kStandinP * (t - from);
    return {target + (T - target) * std::exp(-k * (t - from)), heater, E};
}
