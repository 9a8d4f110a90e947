// Test doubles of every submodel entry function that the generated model calls, with the
// real prototypes (submodels/*.h). Each one knows the role of each of its arguments (read,
// written, state, derivative, slice, flag, time, ...), logs the call (instance, every
// argument's array and offset, the discontinuity cells, the time), reports a read argument
// that holds the poison value, writes its outputs as a deterministic function of what it
// read, and can be scripted to report a discontinuity, write its flag, override an output
// or stop. The initialisations of the thermal capacities and conductions allocate the blocks
// that their end functions free, as the real ones do. Two keep the real ones' effects beyond
// their arguments' roles: a hold takes a new sample only in the run's first evaluation and at
// accepted points, and a capacity that stores its energy adds it to the total that its
// material's solid definition restarts at every evaluation.
//
// A test links this library in place of the submodel libraries and tells it where the
// system's arrays are (FakeSetBases), so that the log shows indices rather than addresses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GlobalSystem;

enum class FakeRole {
    kInstance,       // the instance cell
    kRead,           // a variable that is read
    kWritten,        // a variable (or `length` consecutive ones) written
    kState,          // a state variable, read
    kDerivative,     // a derivative cell, written
    kReadBack,       // written in the run's first evaluation, read in later ones
    kUnread,         // passed and never touched
    kNull,           // an optional argument that must be null
    kSlice,          // a parameter or store slice
    kStaticCell,     // a per-instance int of the model, read
    kGather,         // the gather buffer, read (two values)
    kFlag,           // the evaluation flag
    kTime,           // the evaluation time
    kZero,           // the int that must hold 0
    kFixedVariable,  // initialisation: a fixed variable
    kInitialState,   // initialisation: a cell of the state vector
    kConstantCell,   // initialisation: a cell of the constant values
};

enum class FakeArray {
    kNone,  // a null pointer
    kVariables,
    kDerivatives,
    kStates,
    kConstants,
    kRealParameters,
    kIntegerParameters,
    kTextParameters,
    kRealStore,
    kIntegerStore,
    kPointerStore,
    kGatherBuffer,
    kStaticCells,
    kOther,  // the evaluation's own cells (instance, flag, time, zero) and anything else
};

struct FakeArgument {
    FakeRole role;
    FakeArray array;
    long offset;          // index into the array, -1 for kNone and kOther
    const void* address;
    int length;           // cells written (kWritten)
    double value;         // read: the value seen; written: the value left
};

enum class FakeStage { kInit, kCalc, kEnd };

struct FakeCall {
    std::string function;
    FakeStage stage;
    int instance;
    std::vector<FakeArgument> args;  // args[0] is the instance cell: positions count from 1
    int flagCell;                    // the discontinuity cells when the call began
    int statusCell;
    int firstCall;
    double evaluationTime;           // what the discontinuity services hold
    double time;                     // *t of calls that take a time, else NaN
    int flag;                        // *flag of calls that take a flag, else -1
    double watched;                  // the watched variable when the call began
    double result;                   // what a per-variable function returned
};

// The system's arrays, so that arguments are logged by index; call after the system exists.
// yp is the derivative array the evaluations will be given.
void FakeSetBases(GlobalSystem* system, double* yp, int* staticCells, int staticCellCount);
// A variable whose value every call records (-1: none).
void FakeWatchVariable(int variable);

std::vector<FakeCall>& FakeLog();
// Reads of a poisoned argument and other breaches of an argument's role, one text each.
std::vector<std::string>& FakeViolations();
void FakeClearLog();

// The value with which tests fill the variables nothing has written yet.
double FakePoison();
bool IsFakePoison(double x);

enum class FakeAction {
    kReport,     // value 3: ReportDiscontinuity; 4: soft; 6: a time event now; other: the status cell
    kWriteFlag,  // writes value through the flag argument
    kStop,       // SystemExit(value), after the outputs are written
    kOutput,     // the written argument at `position` (0: a per-variable function's value) gets output
};

struct FakeScriptEntry {
    std::string function;
    int instance;
    FakeAction action;
    int value = 0;
    int position = 0;
    double output = 0.0;
};

void FakeScript(const FakeScriptEntry& entry);
void FakeClearScript();
