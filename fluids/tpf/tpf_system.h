// The run's two-phase system record ("TPF_system" property slot): registered fluids and their
// definitions, component records, the per-run caches of model and transport records, and
// the switches of the component-state checks. Fluid and definition indices are 1-based.
#pragma once
#include <cstdint>

struct TpfFluid;
struct TpfComponent;
struct TpfIdealGasRecord;
struct PrParameters;
struct TpfMbwrCoefficients;
struct HelmholtzParameterSet;
struct TpfEcsShapeFactors;
struct TpfDepartureSet;
struct ViscosityModel;
struct EcsTransport;
struct ConductivityModel;
struct CriticalEnhancement;

constexpr int kTpfIdealGasCacheSize = 81;
constexpr int kTpfPengRobinsonCacheSize = 23;
constexpr int kTpfMbwrCacheSize = 24;
constexpr int kTpfHelmholtzCacheSize = 69;
constexpr int kTpfDepartureCacheSize = 23;
constexpr int kTpfViscosityCacheSize = 30;
constexpr int kTpfEcsTransportCacheSize = 31;
constexpr int kTpfConductivityCacheSize = 37;
constexpr int kTpfEnhancementCacheSize = 53;

struct TpfFluidDefinition {
    int32_t ownerInstance;
    int32_t fluidNumber;
    double initialTemperature;  // K
    void* initialAux;           // copied unread
    double initialPressure;     // Pa
    double initialDensity;      // kg/m3
    double initialVolume;
    double initialMass;
    int32_t severity;
    int32_t hasInitialState;
    int32_t definitionFlag;
};

struct TpfSystem {
    int32_t strictMode;
    int32_t useDefinitionInitialState;
    int32_t boundLockLevel;
    TpfFluidDefinition* definitions;  // entries 1..definitionCount; entry 0 unused
    TpfComponent* components;
    int32_t definitionCount;
    int32_t componentCount;
    int32_t currentComponent;
    TpfFluid** fluids;  // fluid index i at position i-1
    int32_t fluidCount;
    TpfIdealGasRecord* idealGasCache[kTpfIdealGasCacheSize];
    PrParameters* pengRobinsonCache[kTpfPengRobinsonCacheSize];
    TpfMbwrCoefficients* mbwrCache[kTpfMbwrCacheSize];
    HelmholtzParameterSet* helmholtzCache[kTpfHelmholtzCacheSize];
    TpfEcsShapeFactors* ecsRecord;
    TpfDepartureSet* departureCache[kTpfDepartureCacheSize];
    ViscosityModel* viscosityCache[kTpfViscosityCacheSize];
    EcsTransport* ecsTransportCache[kTpfEcsTransportCacheSize];
    ConductivityModel* conductivityCache[kTpfConductivityCacheSize];
    CriticalEnhancement* criticalEnhancementCache[kTpfEnhancementCacheSize];
    // Corresponding-states records of single fluids (mixtures): their state cache is their own.
    EcsTransport** ecsOwnRecords;
    int32_t ecsOwnCount;
    // Critical-enhancement records made for one mixture from its components' records.
    CriticalEnhancement** enhancementOwnRecords;
    int32_t enhancementOwnCount;
};

TpfSystem* InitGlobalTPF_SYSTEM();
void tpf_system_release(int code, void* record);
TpfFluidDefinition* tpfvex_props_init_3_(TpfFluidDefinition** array, int* count, int* index);
TpfFluidDefinition* tpf_definition_at(TpfSystem* system, int index);
TpfFluidDefinition* tpf_definitions_array();
TpfComponent* tpf_components_array();
TpfComponent* tpf_component_at(TpfSystem* system, int index);
TpfComponent* tpf_current_component();
int tpf_current_component_index();
TpfFluid* tpf_fluid_instance(TpfSystem* system, int fluidIndex);
int tpf_register_fluid_(int databaseCode, int modelCode, int componentCount, int* componentCodes, double* massFractions,
                        int ownerIndex, int ownerInstance, int* fluidIndex);
int tpf_define_fluid_entry_(int* fluidIndex, void** aux, double* temperature, int* initialStateFlag,
                            int* definitionFlag, int* kind);
int tpf_define_fluid_entry2_(void* ignored, int* fluidIndex, void** aux, double* temperature, int* initialStateFlag,
                             int* definitionFlag, int* kind);
int tpf_add_fluid_definition_(void* ignored, int* fluidNumber, void** aux, void** temperature, int* initialStateFlag);
void tpf_definition_get_(int* fluidIndex, double* initialDensity, double* initialPressure, double* initialTemperature,
                         int* hasInitialState);
void tpf_validity_severity(int* out, int* fluidIndex);
int tpf_check_connected_fluid_(int* component, int* fluidIndex);

// The fluid of a 1-based index of the current run, or null after
// "\nInvalid two-phase fluid index %d (%d registered)\n".
TpfFluid* tpf_checked_fluid(int fluidIndex);
