// The block's set-up: its work vectors, its dialog parameters, the mask and clear
// callbacks it installs in the diagram, the model's creation and initialisation for a
// Simulink run, and the bridge from the runtime's messages and failures to MATLAB.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/simulink/sfunction.h"

struct GlobalSystem;
struct SimOptions;

// Work-vector slots.
enum SFunctionWorkVectors {
    kPWorkSystem = 0,          // the model's system
    kPWorkOptions = 1,         // the options record read from the dialog parameters
    // A third slot, a departure from the block's documented two (system and options): the
    // variable-step outputs and zero crossings evaluate the model at every step into
    // derivatives sized by the model. Kept here they are the block's own, made once with its
    // model and freed with it, where they were an allocation per call.
    kPWorkScratch = 2,
    kPWorkCount = 3,
    kIWorkClearCallbacks = 0,  // 1 once the clear callbacks have been installed
    kIWorkInitialised = 1,     // 1 once initialised; 0 while code is generated
    kIWorkPhase = 2,           // evaluation phase of the run callbacks
    kIWorkMask = 3,            // 1 once the mask has been installed
    kIWorkCount = 4,
    kRWorkZeroCrossing = 0,    // the zero-crossing signal
    kRWorkNextPrint = 1,       // next time a results row is due
    kRWorkCount = 2,
};

// Characters of one message that reach the command window.
constexpr int kMexPrintLimit = 10000;
// Unlocks of the MEX file at one ending, so that MATLAB can clear it.
constexpr int kMaxUnlocks = 7;

GlobalSystem* vexSystem(SimStruct* S);
SimOptions* vexOptionsRecord(SimStruct* S);
// The block's scratch derivative array, one double per unknown of its model (at least one);
// made with the model, freed with it.
double* vexScratch(SimStruct* S);

// The runtime's output callback: both streams go to the command window as plain text.
int vexMexPrint(std::FILE* stream, const char* format, va_list args);
// Unlocks the MEX file (at most kMaxUnlocks times) and reports the failure of a model
// call to MATLAB: an early end when the model stopped in order, else an abnormal exit.
[[noreturn]] void vexAbnormalExit(SimStruct* S);
[[noreturn]] void vexFatalError(SimStruct* S, const char* text);
void vexUnlockMexFile();

// Dialog parameters. A char matrix (isChar) or a double matrix of character codes gives
// one string per row, trailing blanks removed.
std::vector<std::string> vexGetCharVectorFromSParam(int isChar, std::size_t count, std::size_t m, std::size_t n,
                                                    const char* chars, const double* codes);
// The strings of a char or double parameter; none for an empty parameter, another class
// or a failed read. count, m and n are its element count and dimensions.
std::optional<std::vector<std::string>> vexGetStringsFromSParam(const mxArray* param, std::size_t* count,
                                                                std::size_t* m, std::size_t* n);
// The doubles of a double parameter; none when it is empty or not double.
std::optional<std::vector<double>> vexGetRealsFromSParam(const mxArray* param, std::size_t* count);
// The same truncated to int.
std::optional<std::vector<int>> vexGetIntegersFromSParam(const mxArray* param, std::size_t* count);

void vexSetOptionsFromValues(SimStruct* S, int count, const double* values, SimOptions* record, int verbose);
// 99 when the parameters were the option values themselves, else 0.
int vexGetOptionsFromSParams(SimStruct* S, SimOptions* record, int verbose);
void vexSetSFunctionParams(SimStruct* S);
void vexInstallClearCallbacks(SimStruct* S);
void vexInstallMask(SimStruct* S);
// The model's result of its initialisation for the host solver.
int vexInitializeFromSimulink(SimStruct* S);

// The first element of each input port into the system's inputs, in port order.
void vexCopyInputs(SimStruct* S, GlobalSystem* system);
// The model's states into Simulink's continuous states.
void vexCopyStatesToSimulink(SimStruct* S, GlobalSystem* system);
