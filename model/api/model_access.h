// The model interface besides the life cycle: run options, values by directory entry,
// global parameters by name, the run's directories and names, a stop request, and the
// model's sizes and port names. Every entry that takes a system makes it current and
// checks its operation against the model status before it does anything; none changes
// the status. The entries without a system are not checked.
#pragma once
#include <cstdint>

#include "runtime/run/sim_options.h"
#include "runtime/system/message_path.h"

struct GlobalSystem;

// Run options. Each returns the check's result (0 or -1); the bit setters -300 for a bit
// they do not know.
int VEXSetSolverOptions(GlobalSystem* system, const SolverOptionsRecord* record);
int VEXGetSolverOptions(GlobalSystem* system, SolverOptionsRecord* record);
int VEXSetTimeOptions(GlobalSystem* system, const TimeOptionsRecord* record);
int VEXGetTimeOptions(GlobalSystem* system, TimeOptionsRecord* record);
int VEXSetRunOptionBit(GlobalSystem* system, int bit, int on);
int VEXSetOptionWords(GlobalSystem* system, const int words[2]);
int VEXGetOptionWords(GlobalSystem* system, int words[2]);
int VEXSetSolverOptionBit(GlobalSystem* system, int bit, int on);
int VEXSetResultsOutput(GlobalSystem* system, int on);
int VEXSetFinalTime(GlobalSystem* system, double t);
int VEXSetStartTime(GlobalSystem* system, double t);
int VEXSetPrintInterval(GlobalSystem* system, double h);

// The run's directories and names (only while instantiated).
int VEXSetInputDirectory(GlobalSystem* system, const char* dir);
int VEXSetOutputDirectory(GlobalSystem* system, const char* dir);
int VEXSetCircuitName(GlobalSystem* system, const char* modelPath, const char* runId);
int VEXSetResultsFile(GlobalSystem* system, const char* path);

// Values by directory entry, in order: the first nonzero code ends the loop (-1 refused,
// -100 null argument or no memory, -101 bad entry); the entries before it are done.
// Strings read are the model's own. Entries that are not linked can be set only while set
// up, linked ones also during the run.
int VEXGetIntegerValues(GlobalSystem* system, int count, const int* entries, int* values);
int VEXGetRealValues(GlobalSystem* system, int count, const int* entries, double* values);
int VEXGetStringValues(GlobalSystem* system, int count, const int* entries, char** values);
int VEXSetIntegerValues(GlobalSystem* system, int count, const int* entries, const int* values);
int VEXSetRealValues(GlobalSystem* system, int count, const int* entries, const double* values);
int VEXSetStringValues(GlobalSystem* system, int count, const int* entries, char** values);

// Global parameters by name: 0, -1, or -200 at the first name that has no value or
// cannot be set. The setters declare a name that is not declared yet.
int VEXGetRealGlobalParams(GlobalSystem* system, int count, char** names, double* values);
int VEXGetStringGlobalParams(GlobalSystem* system, int count, char** names, char** values);
int VEXSetIntegerGlobalParams(GlobalSystem* system, int count, char** names, const int* values);
int VEXSetRealGlobalParams(GlobalSystem* system, int count, char** names, const double* values);
int VEXSetStringGlobalParams(GlobalSystem* system, int count, char** names, char** values);

int VEXRequestStop(GlobalSystem* system);

// Run set-ups for hosts that step the model: the or-ed results of the two checks (9 and
// 7), 0 when both allow it.
int VEXSetUpVariableStepRun(GlobalSystem* system, double startTime, double printInterval, double maximumStep,
                            double tolerance, int errorTestType, int progress, int solverOption1, int timeOption8,
                            unsigned flags, int solverOption16);
int VEXSetUpFixedStepRun(GlobalSystem* system, double startTime, int optionBits, int method, int order, double step,
                         double printInterval);

// Unchecked entries.
int VEXGetSizes(int* inputs, int* outputs, int* states, int* fourth);
int VEXGetPortNames(const char* const** inputNames, const char* const** outputNames);
int VEXGetDirectorySize(int* count);
// Per entry 0 integer, 2 text, 1 real (real parameters and every initial-value kind);
// -101 at the first entry outside the directory.
int VEXGetValueTypes(int count, const int* entries, int* types);
// The directory entry and kind of each variable number (the last entry that carries it);
// -101 at the first number that no entry carries.
int VEXFindVariables(int count, const int* variables, int* entries, int* kinds);
int VEXSetPrintCallback(OutputCallback callback);
// Unchecked run options of a variable-step run; 1, or 0 when the run type is refused.
int VEXSetVariableStepOptions(GlobalSystem* system, double printInterval, double maximumStep, double tolerance,
                              int errorTestType, int progressMode, int solverOption1, int timeOption8,
                              int runTypeMask, int solverOption16);
