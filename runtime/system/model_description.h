// The types of a generated model's description and data block: the description's fields, the
// parameter directory, the variable identifiers and the block of parameters, stores and
// initial values that the system record points to. The functions that build and address the
// block sit above the kernel services that read these records.
#pragma once
#include <cstdint>

// Positions in the 20 integers of a model description.
enum ModelDescriptionField {
    kDescExplicitModel = 0,
    kDescExplicitStates,
    kDescImplicitUnknowns,
    kDescReserved,
    kDescConstants,
    kDescVariables,
    kDescDirectoryEntries,
    kDescRealParameters,
    kDescIntegerParameters,
    kDescTextParameters,
    kDescStateValues,
    kDescConstantValues,
    kDescFixedValues,
    kDescInputs,
    kDescOutputs,
    kDescRealStore,
    kDescIntegerStore,
    kDescPointerStore,
    kDescGatherBuffer,
    kDescVariableIds,
    kDescFieldCount
};

struct ModelDescription {
    int32_t field[kDescFieldCount];
};

enum ParameterKind {
    kKindIntegerParameter = 0,
    kKindRealParameter = 1,
    kKindTextParameter = 2,
    kKindFixedVariable = 3,
    kKindState = 4,
    kKindConstant = 5
};

struct ParameterDirectoryEntry {
    int32_t kind;
    int32_t reserved;
    int32_t index;     // within its kind
    int32_t variable;  // variable number, -1 for parameters
    int32_t owner;     // index into the instance name table
    int32_t flags;     // bit 0 linked
};

struct VariableIdEntry {
    int32_t variable;
    int32_t visible;
    int32_t length;
    int32_t instance;
    const char* submodel;
    const char* name;
};

struct ModelDataBlock {
    const ModelDescription* description;
    const ParameterDirectoryEntry* directory;
    const VariableIdEntry* variableIds;
    const int32_t* stateVariables;
    const int32_t* constantVariables;
    double* variables;
    double* inputs;
    double* outputs;
    int32_t* setMarks;
    double* realParameters;
    int32_t* integerParameters;
    char** textParameters;
    double* stateValues;
    double* constantValues;
    double* fixedValues;
    const char* const* instanceNames;
    double* realStore;
    int32_t* integerStore;
    void** pointerStore;
    double* gatherBuffer;
};
