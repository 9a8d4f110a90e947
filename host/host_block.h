// A block as the host drives it: the MEX file it lives in (loaded with dlopen, or linked
// into the program), its SimStruct and parameters, and the calls of its callbacks with
// their trace.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/param_literal.h"
#include "platform/matlab/mex_host.h"
#include "platform/simulink/sfunction_protocol.h"
#include "platform/simulink/sim_struct.h"

using MexFunctionEntry = void (*)(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
using MexVersionEntry = void (*)(unsigned int* builtByRelease, unsigned int* targetApiVersion);

// Where a MEX file's text, commands and the trace go.
struct HostIo {
    std::string console;                // every character the file printed, in order
    std::vector<std::string> commands;  // every command it asked to evaluate, in order
    std::FILE* consoleFile = nullptr;   // also streamed here when set
    std::FILE* commandsFile = nullptr;  // one command a line
    bool echoConsole = false;           // also to standard output
    std::FILE* trace = nullptr;
    // The result of each command (0 success); null: every command succeeds.
    int (*evalResult)(void* user, const char* command) = nullptr;
    void* evalUser = nullptr;
};

struct BlockLibrary {
    std::string path;
    void* handle = nullptr;  // null when linked into the program
    MexFunctionEntry entry = nullptr;
    MexFileContext mex;
    HostIo io;

    BlockLibrary() = default;
    BlockLibrary(const BlockLibrary&) = delete;
    BlockLibrary& operator=(const BlockLibrary&) = delete;
    ~BlockLibrary();  // unloads the file, as MATLAB's clear does
};

// The file's name without folder and extension ("vexdemo" for "dir/vexdemo.mexa64").
std::string MexFileBaseName(const std::string& path);

// Loads a MEX file and checks its entry points and version pair; null with a message.
std::unique_ptr<BlockLibrary> LoadBlockLibrary(const std::string& path, std::string* error);
// The same for a block linked into the program.
std::unique_ptr<BlockLibrary> LinkedBlockLibrary(const std::string& name, MexFunctionEntry entry,
                                                 MexVersionEntry version, std::string* error);

// What the last run did: callbacks made, by method, and the solver's own figures.
struct SimulationCounters {
    long long calls[kMethodCount] = {};
    long long rejectedSteps = 0;       // ode45 trials its error control refused
    long long zeroCrossingEvents = 0;  // crossings located
    long long locatingEvaluations = 0;  // points tried while crossings were located
    long long restarts = 0;            // steps begun afresh from the live states
};

struct HostBlock {
    BlockLibrary* library = nullptr;
    SimStruct sim;
    std::vector<mxArray*> params;
    mxArray* methodArgument = nullptr;
    mxArray* simStructArgument = nullptr;
    // The first error the block reported (mexErrMsgTxt, ssSetErrorStatus, an escaped
    // exception); failed is set with it.
    bool failed = false;
    std::string errorText;
    SimulationCounters counters;

    HostBlock() = default;
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;
    ~HostBlock();
};

// A block instance at path in the library, with its dialog parameters; null with a
// message when memory runs out.
std::unique_ptr<HostBlock> CreateHostBlock(BlockLibrary* library, const std::string& path,
                                           const std::vector<ParamValue>& params, std::string* error);

// Calls one callback (traced); false when the block reported an error in it.
bool CallBlock(HostBlock* block, SFunctionMethod method);

// Writes a solver line to the trace, when there is one.
void TraceLine(HostBlock* block, const char* format, ...) __attribute__((format(printf, 2, 3)));
