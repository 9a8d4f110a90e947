// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// The generated battery-pack model's own tables beyond what the model interface reads
// (model/api/model_symbols.h): linked parameters, input and output lists, the variable
// titles, the submodel type names, the units file and the data registrations.
#pragma once
#include <cstdint>

// Each deliverable builds these sources under its own circuit name, which also begins the
// power profile's path and decides that profile's place among the registrations.
#if defined(VEX_DELIVERABLE_PACK_EQUALIZER)
#define VEX_MODEL_CIRCUIT_NAME "pack_equalizer_"
#else
#define VEX_MODEL_CIRCUIT_NAME "pack_equalizer_sealed_"
#endif
#define VEX_MODEL_POWER_PROFILE_PATH VEX_MODEL_CIRCUIT_NAME ".data_SFTPUS06/module_power_SFTPUS06_23degC.data"

// A parameter mirrored into a constant variable at accepted points: its index within its
// kind and the variable's number. The first kLinkedRealParameterCount pairs index real
// parameters, the rest integer parameters.
struct LinkedParameter {
    int32_t parameter;
    int32_t variable;
};
constexpr int kLinkedParameterCount = 75;
constexpr int kLinkedRealParameterCount = 72;
extern const LinkedParameter LinkedParameterTable[kLinkedParameterCount];

// Variables receiving the model inputs and delivering the model outputs, in port order.
constexpr int kModelInputCount = 10;
constexpr int kModelOutputCount = 10;
extern const int32_t InputVariableList[kModelInputCount];
extern const int32_t OutputVariableList[kModelOutputCount];

// One title per variable, by variable number; handed out by ModelVariableTitles.
constexpr int kVariableTitleCount = 1460;
extern const char* const VariableTitleTable[kVariableTitleCount];

// Submodel type names: the identity records point to these, and the evaluation names the
// same strings in its discontinuity checks.
extern const char ModelTypeName_CONS00[];
extern const char ModelTypeName_EB3N01[];
extern const char ModelTypeName_EB3N02[];
extern const char ModelTypeName_EB3N03[];
extern const char ModelTypeName_EB4N01[];
extern const char ModelTypeName_EBAS03[];
extern const char ModelTypeName_EBCT10[];
extern const char ModelTypeName_EBPOT1[];
extern const char ModelTypeName_EBPS03[];
extern const char ModelTypeName_EBVT01[];
extern const char ModelTypeName_EBZC01[];
extern const char ModelTypeName_EBZV01[];
extern const char ModelTypeName_ESCSDCDCI06[];
extern const char ModelTypeName_ESSBATCA01[];
extern const char ModelTypeName_FXY0[];
extern const char ModelTypeName_GENSUM1[];
extern const char ModelTypeName_JUN3P[];
extern const char ModelTypeName_MUL00[];
extern const char ModelTypeName_QUAN0[];
extern const char ModelTypeName_RIN00[];
extern const char ModelTypeName_RSTAT[];
extern const char ModelTypeName_SGN10[];
extern const char ModelTypeName_SIGFXA01[];
extern const char ModelTypeName_SIGRAND0[];
extern const char ModelTypeName_SIGRECEI0[];
extern const char ModelTypeName_SIGTRANS0[];
extern const char ModelTypeName_SPLT0[];
extern const char ModelTypeName_SW00[];
extern const char ModelTypeName_THC000[];
extern const char ModelTypeName_THCD00[];
extern const char ModelTypeName_THGCV0[];
extern const char ModelTypeName_THGCV2[];
extern const char ModelTypeName_THHF0[];
extern const char ModelTypeName_THN02[];
extern const char ModelTypeName_THSD00[];
extern const char ModelTypeName_THTS0[];
extern const char ModelTypeName_THTS1[];
extern const char ModelTypeName_UD00[];
extern const char ModelTypeName_ZOH00[];
extern const char ModelTypeName_expseu[];

// The units file, one line per entry, registered as "$VEX/VEX.units".
constexpr int kUnitTableLineCount = 577;
extern const char* const UnitTable[kUnitTableLineCount];

// The power profile's path: VEX_MODEL_POWER_PROFILE_PATH.
extern const char ModelPowerProfilePath[];

// The data files compiled into the model, in registration order; each function registers
// its file in the table store under the path, as a table registered by the model.
struct EmbeddedDataFile {
    const char* path;
    void (*registration)();
};
constexpr int kEmbeddedDataFileCount = 12;
extern const EmbeddedDataFile EmbeddedDataFiles[kEmbeddedDataFileCount];
void ModelRegisterEmbeddedFiles();
void ModelEmbedOCV();
void ModelEmbedPureAluminum();
void ModelEmbedUnits();
void ModelEmbedBcyc();
void ModelEmbedBcal();
void ModelEmbedEacal();
void ModelEmbedZcal();
void ModelEmbedBcycSR();
void ModelEmbedAlphacycSR();
void ModelEmbedBetacycSR();
void ModelEmbedZcycSR();
void ModelEmbedModulePower();
