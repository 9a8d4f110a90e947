// What the model interface reaches of a generated model: its static description tables,
// its constants and its entry functions, bound at link time. The stand-in model of the
// tests and the generated battery-pack model both define exactly these names.
#pragma once
#include <cstdint>

#include "runtime/params/model_data.h"

struct GlobalSystem;

// Tables. The description table shares its name with its record type: code that includes
// this header names the type as `struct ModelDescription`.
extern const struct ModelDescription ModelDescription;
extern const ParameterDirectoryEntry ParameterDirectory[];
extern const VariableIdEntry VariableIdTable[];
extern const char* const InstanceNameTable[];
extern const int32_t FixedVariableList[];
extern const int32_t StateVariableList[];
extern const int32_t ConstantVariableList[];
extern const char* const RunParameterStrings[2];
// One per directory entry, enciphered (each begins with "@#$").
extern const char* ParameterValueStrings[];
extern const char* const ModelInputNames[];
extern const char* const ModelOutputNames[];

// Constants handed to the runtime at instantiation and initialisation.
extern const char ModelCircuitName[];   // the model's file name with its trailing '_'
extern const char ModelVersionText[];   // printed in the version line
extern const int ModelHiddenGlobalCount;
// Enciphered value expressions of the hidden real global parameters "zz__HIDDEN_0"
// onwards, ModelHiddenGlobalCount of them.
extern const char* const ModelHiddenGlobalValues[];

// Entries.
int ModelToolVersion();
void ModelRegisterData();
char** ModelVariableTitles(int* count);
void ModelPreInitialize(GlobalSystem* system, double* states);
void ModelInitializeSubmodels(GlobalSystem* system, double* states);
void ModelEvaluate(GlobalSystem* system, double t, double* y, double* yp, double* extra, int* flag);
void ModelEvaluateForState(GlobalSystem* system, double t, double* y, double* yp, void* extra, int index);
void ModelTerminate(GlobalSystem* system);
[[noreturn]] void ModelExit(GlobalSystem* system, int code);
