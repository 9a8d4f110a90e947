// The run options record of a system, its two text forms (the model's run-parameter
// strings and the ".sim" options file) and the packed forms the model interface uses.
#pragma once
#include <cstddef>
#include <cstdint>

struct SimOptions {
    double startTime;
    double finalTime;
    double printInterval;
    double maximumStep;
    double tolerance;
    double fixedStep;
    int32_t fixedStepOrder;
    int32_t errorTestType;  // 0 mixed, 1 relative, 2 absolute
    int32_t progressMode;   // 2: no progress lines
    int32_t solverOption1;
    int32_t timeOption8;
    int32_t runTypeMask;
    double stabilizingRunTime;
    int32_t fixedStepFlag;
    int32_t fixedStepMethod;  // 1 Adams-Bashforth, else Runge-Kutta
    int32_t solverOption16;
    int32_t stabilizingSolverWord;
    int32_t solverOption32;
    int32_t outputRequestWord;
    double absoluteTolerance;
    double relativeTolerance;
    int32_t resultsOff;
    int32_t extraFlag;
    double extraReal;
};

// Run-type bits that only the options code handles (the others are in run_flags.h).
constexpr int32_t kRunFixedStep = 0x20;
constexpr int32_t kRunFixedStepEuler = 0x40;  // text forms only: selects the Runge-Kutta family

constexpr int kSimOptionReals = 8;
constexpr int kSimOptionInts = 10;

// Solver settings as the model interface packs them; the tail depends on fixedStep.
struct FixedStepSolverSettings {
    int32_t order;
    int32_t method;
};
struct VariableStepSolverSettings {
    double tolerance;
    int32_t errorTestType;
};
struct SolverOptionsRecord {
    int32_t fixedStep;  // 1: fixed-step run
    double value;       // fixed step, or maximum step
    union {
        FixedStepSolverSettings fixed;
        VariableStepSolverSettings variable;
    } tail;
};

// flags: 1 continuation, 2 use old final values, 4 progress lines, 8 time option 8.
struct TimeOptionsRecord {
    double start;
    double final;
    double printInterval;
    int32_t flags;
};

struct ExtraOptionsRecord {
    double value;
    uint8_t flags;
};

SimOptions* CreateSImOptions();
void FreeSimOptions(SimOptions* options);

void FillSimOptions(SimOptions* options, const double reals[kSimOptionReals], const int ints[kSimOptionInts]);
// 1 when strings[0] holds 8 reals and strings[1] 10 integers; 0 and the record untouched
// otherwise.
int SetSimOptionsFromStrings(SimOptions* options, const char* const strings[], int count);
// 1 when the file holds 8 reals and 10 integers; otherwise 0 and, when message is given,
// "Unable to open file %s\n" or "Unable to read file %s\n" in it, cut to messageSize.
int ReadSimOptionsFile(SimOptions* options, const char* path, char* message, std::size_t messageSize);
void ComputeTolerances(SimOptions* options);

void SetSolverOptions(SimOptions* options, const SolverOptionsRecord* record);
void GetSolverOptions(const SimOptions* options, SolverOptionsRecord* record);
void SetTimeOptions(SimOptions* options, const TimeOptionsRecord* record);
void GetTimeOptions(const SimOptions* options, TimeOptionsRecord* record);
void SetOptionWords(SimOptions* options, const int words[2]);
void GetOptionWords(const SimOptions* options, int words[2]);
// These three return 0, or 1 for a bit or type they do not know (nothing changed).
int SetRunOptionBit(SimOptions* options, int bit, int on);
int SetSolverOptionBit(SimOptions* options, int bit, int on);
int SetExtraOptionFlag(SimOptions* options, int type, int on);
// Bit 0 of the flags becomes the extra flag; the value the extra real.
void SetExtraOptions(SimOptions* options, const ExtraOptionsRecord* record);

// The current system's two-pass start flag.
void SetTwoPassStart(const int* flag);
int GetTwoPassStart();
