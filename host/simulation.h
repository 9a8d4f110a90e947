// The call loop: plays a simulation's protocol on one block with the host's own solvers.
#pragma once
#include <string>
#include <vector>

#include "host/host_block.h"
#include "host/input_csv.h"

// A constant input: port by number (from 1) or by the name the block's mask labels it with.
struct InputAssignment {
    std::string port;
    double value = 0.0;
};

struct SimulationSettings {
    double tStart = 0.0;
    double tFinal = 10.0;
    std::string solver = "ode45";  // ode45, or the fixed-step ode1..ode5 and ode8
    double step = 0.0;             // fixed step, or ode45's first step; 0: the default
    double maxStep = 0.0;          // 0: (tFinal - tStart) / 50
    double relTol = 1e-3;
    double absTol = 1e-6;
    std::vector<InputAssignment> inputs;    // unnamed ports hold 0
    const InputTable* inputTable = nullptr;  // instead of inputs
};

struct SimulationObserver {
    // After each major step (mdlOutputs and mdlUpdate at an accepted point).
    void (*majorStep)(void* user, const SimStruct& S) = nullptr;
    void* user = nullptr;
};

enum SimulationStatus {
    kSimulationDone = 0,
    kSimulationBlockError = 1,   // the block ended the run; its text is the message
    kSimulationBadInput = 2,     // settings, inputs or parameter count
    kSimulationSolverFailed = 3,
};

// False with a message for settings no run can use.
bool CheckSimulationSettings(const SimulationSettings& settings, std::string* message);

// Puts the times and the solver into the block's SimStruct, as the model's configuration
// would (callers may change them before RunPreparedSimulation).
void PrepareSimulation(HostBlock* block, const SimulationSettings& settings);

// Sizes, sample times, start, initial conditions, the run and mdlTerminate. Once the
// sizes are set, every ending, an error too, calls mdlTerminate.
int RunPreparedSimulation(HostBlock* block, const SimulationSettings& settings, const SimulationObserver& observer,
                          std::string* message);

int RunSimulation(HostBlock* block, const SimulationSettings& settings, const SimulationObserver& observer,
                  std::string* message);

// Input port names from the mask commands the block issued (port_label of 'input'), by
// port number from 1; empty where none was given.
std::vector<std::string> InputPortLabels(const std::vector<std::string>& commands, int ports);
// The same for the output ports (port_label of 'output').
std::vector<std::string> OutputPortLabels(const std::vector<std::string>& commands, int ports);

// The header line (without its line break) of a CSV table of the block's outputs: "time",
// then each output port's label where the block's mask commands give one, else "y<k>" with
// k the column's number from 1 (a labelled port of several elements names them
// "<label>(j)"); with states, "x<i>" for continuous state i from 1 (no command names the
// states). A name holding a comma, a quote or a line break is quoted.
std::string OutputsCsvHeader(const std::vector<std::string>& commands, const SimStruct& S, bool states);
