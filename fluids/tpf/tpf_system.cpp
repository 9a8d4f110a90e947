/*
 * Keeps one TpfSystem per run in the "TPF_system" property slot; InitGlobalTPF_SYSTEM makes it
 * lazily and registers tpf_system_release to free it at the end of the run. Registering a fluid
 * grows the 1-based definition array by a zeroed entry and appends the fluid to the fluid list.
 * The define calls then fill the entry's initial state and reject a fluid number already used by
 * an earlier entry. Checked accessors print a message and return null for a bad index, while the
 * unchecked ones index directly. The release frees components, definitions, transport records,
 * fluids and then the model caches, in that order.
 */
#include "fluids/tpf/tpf_system.h"

#include <cstdio>
#include <cstring>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/eos/tpf_peng_robinson.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/states/tpf_component.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/transport/tpf_transport.h"
#include "fluids/tpf/transport/tpf_transport_ecs.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Property-slot index of "TPF_system", -1 until a record is made and again after its release.
int g_slotIndex = -1;

// The current run's record, without making one.
TpfSystem* PeekSystem() {
    // An index of 0 or less counts as no record, so the slot is not read before
    // InitGlobalTPF_SYSTEM has looked it up, nor after the release has reset it.
    void** slots = GetPropertySlots();
    if (slots == nullptr || g_slotIndex <= 0) return nullptr;
    return static_cast<TpfSystem*>(slots[g_slotIndex]);
}

void InvalidIndex(int index, int count) {
    VexFprintf(stderr, "\nInvalid two-phase fluid index %d (%d registered)\n", index, count);
}

// The definition entry of an index given by a caller, or null after the message.
TpfFluidDefinition* CheckedDefinition(int index) {
    TpfSystem* system = PeekSystem();
    // Valid indices are 1..definitionCount; with no definitions array every index is rejected,
    // even though the initial count is 1.
    const int count = system != nullptr && system->definitions != nullptr ? system->definitionCount : 0;
    if (index < 1 || index > count) {
        InvalidIndex(index, count);
        return nullptr;
    }
    return &system->definitions[index];
}

// Number of a definition by its kind: fluid-definition submodels (0, 2) keep the owner index,
// pneumatic gases (1) are moved by 100, anything else shares -100.
int FluidNumber(int owner, int kind) {
    // Example: owner 3 gives 3 for kinds 0 and 2, 103 for kind 1, and -100 for kind 5.
    if (kind == 0 || kind == 2) return owner;
    if (kind == 1) return owner + 100;
    return -100;
}

// Calls release for what a record owns, then frees the record and clears its slot, so a later pass
// over the same cache finds nothing; a null release is used for records whose only allocation is
// themselves.
template <class T>
void FreeCache(T** cache, int n, void (*release)(T*)) {
    for (int i = 0; i < n; ++i) {
        if (cache[i] == nullptr) continue;
        if (release != nullptr) release(cache[i]);
        VexFree(cache[i]);
        cache[i] = nullptr;
    }
}

}  // namespace

TpfSystem* InitGlobalTPF_SYSTEM() {
    // An existing record is returned as it is; without a slot table no record is made.
    if (TpfSystem* system = PeekSystem()) return system;
    void** slots = GetPropertySlots();
    if (slots == nullptr) return nullptr;
    auto* system = static_cast<TpfSystem*>(VexCalloc(1, sizeof(TpfSystem)));
    if (system == nullptr) {
        AllocFailure("InitGlobalTPF_SYSTEM");
        return nullptr;
    }
    system->strictMode = -1;
    system->useDefinitionInitialState = 0;
    system->boundLockLevel = 0;
    // A count of 1 with a null definitions array is what tpfvex_props_init_3_ reads as "the first
    // entry gets index 1".
    system->definitionCount = 1;
    system->componentCount = 0;
    system->currentComponent = -1;
    system->fluidCount = 0;
    // Registering the release can stop the run; the record must not be left behind then.
    struct Owner {
        TpfSystem* record;
        ~Owner() { VexFree(record); }
    } owner{system};
    VexInstallAtEndData(tpf_system_release, system);
    // Once registered, the end-of-run release owns the record, so the guard no longer holds it.
    owner.record = nullptr;
    // Looked up only after the release is registered, so PeekSystem can see the record only once
    // its release is in place.
    g_slotIndex = VexGetPropertyIndex("TPF_system");
    slots[g_slotIndex] = system;
    return system;
}

// Tolerates null, clears every pointer it frees and resets every count; the slot and slot index
// are reset last, so PeekSystem returns null afterwards.
void tpf_system_release(int, void* record) {
    auto* system = static_cast<TpfSystem*>(record);
    if (system == nullptr) return;
    VexFree(system->components);
    system->components = nullptr;
    system->currentComponent = -1;
    VexFree(system->definitions);
    system->definitions = nullptr;
    // Ideal-gas and departure records are freed without a release call.
    FreeCache<TpfIdealGasRecord>(system->idealGasCache, kTpfIdealGasCacheSize, nullptr);
    FreeCache(system->viscosityCache, kTpfViscosityCacheSize, tpf_viscosity_release);
    // Transport records go before the fluids: clearing a fluid only forgets its pointers to them.
    for (EcsTransport*& ecs : system->ecsTransportCache) {
        if (ecs != nullptr) tpf_ecs_transport_release(ecs);
        ecs = nullptr;
    }
    // tpf_ecs_transport_release also frees each own record, so only the pointer array is freed
    // here; the enhancement own records below are freed directly instead.
    for (int i = 0; i < system->ecsOwnCount; ++i) tpf_ecs_transport_release(system->ecsOwnRecords[i]);
    VexFree(system->ecsOwnRecords);
    system->ecsOwnRecords = nullptr;
    system->ecsOwnCount = 0;
    FreeCache(system->conductivityCache, kTpfConductivityCacheSize, tpf_conductivity_release);
    FreeCache(system->criticalEnhancementCache, kTpfEnhancementCacheSize, tpf_enhancement_release);
    for (int i = 0; i < system->enhancementOwnCount; ++i) VexFree(system->enhancementOwnRecords[i]);
    VexFree(system->enhancementOwnRecords);
    system->enhancementOwnRecords = nullptr;
    system->enhancementOwnCount = 0;
    // Null entries are skipped, and each fluid is cleared before its block is freed.
    for (int i = 0; i < system->fluidCount; ++i) {
        if (system->fluids[i] == nullptr) continue;
        tpf_fluid_clear(system->fluids[i]);
        VexFree(system->fluids[i]);
    }
    VexFree(system->fluids);
    system->fluids = nullptr;
    system->fluidCount = 0;
    FreeCache(system->pengRobinsonCache, kTpfPengRobinsonCacheSize, pr_parameters_release);
    FreeCache(system->mbwrCache, kTpfMbwrCacheSize, tpf_mbwr_coefficients_release);
    FreeCache(system->helmholtzCache, kTpfHelmholtzCacheSize, tpf_helm_parameters_release);
    FreeCache(&system->ecsRecord, 1, tpf_ecs_release);
    FreeCache<TpfDepartureSet>(system->departureCache, kTpfDepartureCacheSize, nullptr);
    void** slots = GetPropertySlots();
    // The slot is cleared only while it still holds this record.
    if (slots != nullptr && g_slotIndex > 0 && slots[g_slotIndex] == system) slots[g_slotIndex] = nullptr;
    VexFree(system);
    g_slotIndex = -1;
}

// Grows the array by one zeroed entry and keeps entry 0 unused. Example: from the initial state
// (null array, count 1) it allocates 2 entries, zeroes both and returns entry 1; the next call
// allocates 3, zeroes only entry 2 and returns it. On allocation failure it returns null and
// leaves the array and the count unchanged.
TpfFluidDefinition* tpfvex_props_init_3_(TpfFluidDefinition** array, int* count, int* index) {
    // Entries are zeroed: an entry that only some of its fields are written into (a definition
    // without a fluid) must not show stale memory in the clash message.
    const int newCount = *array == nullptr ? *count : *count + 1;
    auto* grown = static_cast<TpfFluidDefinition*>(
        VexRealloc(*array, sizeof(TpfFluidDefinition) * static_cast<std::size_t>(newCount + 1)));
    if (grown == nullptr) {
        AllocFailure("tpfvex_props_init_3_");
        return nullptr;
    }
    const int first = *array == nullptr ? 0 : newCount;
    std::memset(grown + first, 0, sizeof(TpfFluidDefinition) * static_cast<std::size_t>(newCount + 1 - first));
    *array = grown;
    *count = newCount;
    *index = newCount;
    return &grown[newCount];
}

// Unchecked: the index is used as given, and entry 0 is unused.
TpfFluidDefinition* tpf_definition_at(TpfSystem* system, int index) { return &system->definitions[index]; }

// Makes the system record if needed; returns null only when the record cannot be made.
TpfFluidDefinition* tpf_definitions_array() {
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    return system != nullptr ? system->definitions : nullptr;
}

TpfComponent* tpf_components_array() {
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    return system != nullptr ? system->components : nullptr;
}

TpfComponent* tpf_component_at(TpfSystem* system, int index) { return &system->components[index]; }

// Components are 0-based: the current one is returned only when 0 <= currentComponent <
// componentCount.
TpfComponent* tpf_current_component() {
    TpfSystem* system = PeekSystem();
    if (system == nullptr || system->components == nullptr) return nullptr;
    const int c = system->currentComponent;
    return c >= 0 && c < system->componentCount ? &system->components[c] : nullptr;
}

int tpf_current_component_index() {
    TpfSystem* system = PeekSystem();
    return system != nullptr ? system->currentComponent : -1;
}

// Unchecked and 1-based: fluid index i is read at position i-1.
TpfFluid* tpf_fluid_instance(TpfSystem* system, int fluidIndex) { return system->fluids[fluidIndex - 1]; }

TpfFluid* tpf_checked_fluid(int fluidIndex) {
    TpfSystem* system = PeekSystem();
    const int count = system != nullptr ? system->fluidCount : 0;
    if (fluidIndex < 1 || fluidIndex > count) {
        InvalidIndex(fluidIndex, count);
        return nullptr;
    }
    return system->fluids[fluidIndex - 1];
}

int tpf_register_fluid_(int databaseCode, int modelCode, int componentCount, int* componentCodes, double* massFractions,
                        int ownerIndex, int ownerInstance, int* fluidIndex) {
    // Returns 2 when no record can be made, else the result of tpf_init_fluid; fluidIndex receives
    // the new definition's index.
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) {
        InvalidIndex(0, 0);
        return 2;
    }
    TpfFluidDefinition* definition = tpfvex_props_init_3_(&system->definitions, &system->definitionCount, fluidIndex);
    definition->fluidNumber = ownerIndex;
    definition->ownerInstance = ownerInstance;
    // The fluid joins the list before it is set up, so that a stop during the set-up leaves
    // it to the end-of-run release.
    auto* grown = static_cast<TpfFluid**>(
        VexRealloc(system->fluids, sizeof(TpfFluid*) * static_cast<std::size_t>(system->fluidCount + 1)));
    if (grown == nullptr) {
        AllocFailure("xxx");
        return 2;
    }
    system->fluids = grown;
    TpfFluid* fluid = tpf_fluid_new();
    system->fluids[system->fluidCount++] = fluid;
    return tpf_init_fluid(fluid, databaseCode, modelCode, componentCount, componentCodes, massFractions);
}

// Returns 2 for an invalid index, or when an earlier definition already has the resulting fluid
// number, else 0; on a clash the entry keeps the values already written.
int tpf_define_fluid_entry_(int* fluidIndex, void** aux, double* temperature, int* initialStateFlag,
                            int* definitionFlag, int* kind) {
    TpfFluidDefinition* entry = CheckedDefinition(*fluidIndex);
    if (entry == nullptr) return 2;
    const int number = FluidNumber(entry->fluidNumber, *kind);
    // A flag of 1 stores 0 and a flag of 2 stores 1.
    entry->hasInitialState = *initialStateFlag - 1;
    entry->initialAux = *aux;
    entry->definitionFlag = *definitionFlag;
    entry->initialTemperature = *temperature;
    entry->fluidNumber = number;
    tpf_validity_severity(&entry->severity, fluidIndex);
    entry->initialVolume = 0.0;
    TpfSystem* system = PeekSystem();
    // Only the entries before this one are compared, so of two clashing entries the later one is
    // reported.
    for (int i = 1; i < *fluidIndex; ++i) {
        if (system->definitions[i].fluidNumber != number) continue;
        VexFprintf(stderr, "\nIndex of fluid %d already used by another fluid (TPF_FP01 instance %d)", number,
                   system->definitions[i].ownerInstance);
        VexFprintf(stderr, "\nproperty definition submodel !");
        return 2;
    }
    return 0;
}

int tpf_define_fluid_entry2_(void*, int* fluidIndex, void** aux, double* temperature, int* initialStateFlag,
                             int* definitionFlag, int* kind) {
    return tpf_define_fluid_entry_(fluidIndex, aux, temperature, initialStateFlag, definitionFlag, kind);
}

// Returns the new entry's index, or -1 when there is no record or the number clashes with an
// earlier entry.
int tpf_add_fluid_definition_(void*, int* fluidNumber, void** aux, void** temperature, int* initialStateFlag) {
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return -1;
    int index = 0;
    TpfFluidDefinition* entry = tpfvex_props_init_3_(&system->definitions, &system->definitionCount, &index);
    entry->initialAux = *aux;
    entry->hasInitialState = *initialStateFlag - 1;
    // Copies the bytes of the object that temperature points to into the double field, without
    // converting them.
    std::memcpy(&entry->initialTemperature, temperature, sizeof entry->initialTemperature);
    entry->fluidNumber = *fluidNumber;
    entry->initialVolume = 0.0;
    tpf_validity_severity(&entry->severity, &index);
    for (int i = 1; i < index; ++i) {
        if (system->definitions[i].fluidNumber != *fluidNumber) continue;
        VexFprintf(stderr, "\nIndex of fluid already used by another fluid ");
        VexFprintf(stderr, "\nproperty definition submodel ");
        return -1;
    }
    return index;
}

void tpf_definition_get_(int* fluidIndex, double* initialDensity, double* initialPressure, double* initialTemperature,
                         int* hasInitialState) {
    // An invalid index prints the message and yields zeros in all four outputs.
    const TpfFluidDefinition* entry = CheckedDefinition(*fluidIndex);
    *initialDensity = entry != nullptr ? entry->initialDensity : 0.0;
    *initialPressure = entry != nullptr ? entry->initialPressure : 0.0;
    *initialTemperature = entry != nullptr ? entry->initialTemperature : 0.0;
    *hasInitialState = entry != nullptr ? entry->hasInitialState : 0;
}

// Always reports severity 1 and never reads the fluid index.
void tpf_validity_severity(int* out, int*) { *out = 1; }

// Returns 0 when the component's fluid index matches fluidIndex; otherwise it prints a message and
// returns 1, for an invalid component as well as for a different fluid.
int tpf_check_connected_fluid_(int* component, int* fluidIndex) {
    TpfSystem* system = PeekSystem();
    const int count = system != nullptr && system->components != nullptr ? system->componentCount : 0;
    if (*component < 0 || *component >= count) {
        VexFprintf(stderr, "\nInvalid two-phase component index %d (%d registered)\n", *component, count);
        return 1;
    }
    if (system->components[*component].fluidIndex == *fluidIndex) return 0;
    VexFprintf(stderr, "\nThere are at least two components connected together");
    VexFprintf(stderr, "\nwhich have two different index of fluid ");
    VexFprintf(stderr, "\nThis is not allowed. \n");
    return 1;
}
