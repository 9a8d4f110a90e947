// Test support: runs a deliverable of the battery-pack model in process through the host
// library (its call loop and ode45, no integrator of our own) and records, at every major
// step, the time, the states, the outputs and chosen variables of the model's system, read
// from the block's PWork. Recorded series can be written to a file and read back, so that
// one run serves many checks.
//
// Each chosen variable is recorded twice per major step: as the step's own evaluations
// leave it, and as the last evaluation before them left it, which is the end of the
// solver's step with the inputs and discrete states held from its start (its left limit
// where an input row or a model event switches something at that time). Quadratures over
// a record use the left values at the end of each step, so a switch at a step point costs
// them nothing.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host/input_csv.h"

struct PackRunSpec {
    std::string library;  // the .mexa64 to load
    double tFinal = 0.0;
    double maxStep = 0.0;  // 0: the host's default
    double relTol = 1e-3;
    double absTol = 1e-6;
    InputTable inputs;  // the block's ten inputs over time
    // Real global parameters set by name through the block's dialog parameters, which the
    // block hands to the model interface after set-up and before initialisation; a name
    // set this way keeps its value where the model's own parameters declare it.
    std::vector<std::pair<std::string, double>> globals;
    std::vector<int> variables;  // variable numbers recorded at every major step
};

// Rows of equal width: time, the states, the outputs, the chosen variables, then their
// left values.
struct PackRecord {
    int stateCount = 0;
    int outputCount = 0;
    std::vector<int> variables;
    std::vector<double> data;

    std::size_t Width() const {
        return 1 + static_cast<std::size_t>(stateCount + outputCount) + 2 * variables.size();
    }
    std::size_t Rows() const { return Width() > 0 ? data.size() / Width() : 0; }
    const double* Row(std::size_t r) const { return data.data() + r * Width(); }
    double Time(std::size_t r) const { return Row(r)[0]; }
    double State(std::size_t r, int k) const { return Row(r)[1 + k]; }
    double Output(std::size_t r, int k) const { return Row(r)[1 + stateCount + k]; }
    // The value of a recorded variable (by number) in row r; the column must exist.
    double Value(std::size_t r, int variable) const;
    // Its value at the end of the step that led to row r (row 0: as initialisation left it).
    double Left(std::size_t r, int variable) const;
    // The column of a recorded variable, or -1.
    int Column(int variable) const;
};

struct PackRunResult {
    int status = -1;  // the host's SimulationStatus
    std::string message;
    std::string console;  // what the block printed
    PackRecord record;
};

PackRunResult RunPack(const PackRunSpec& spec);

// The inputs of a CSV file as the host program reads it; false with a message.
bool ReadPackInputs(const std::string& path, InputTable* table, std::string* error);
// An input table with one row per (time, ten values).
InputTable PackInputs(const std::vector<std::vector<double>>& rows);

// Exact binary copy of a record; false when the file cannot be written or read or is not one.
bool WritePackRecord(const std::string& path, const PackRecord& record);
bool ReadPackRecord(const std::string& path, PackRecord* record);

// Time and the outputs, one line per major step, as the host program writes outputs.csv
// ("%.17g"), under the given header.
std::string PackOutputsCsv(const PackRecord& record, const std::string& header);
