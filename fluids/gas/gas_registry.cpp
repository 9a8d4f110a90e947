/*
 * Keeps the run's gas registry in a property slot whose number is looked up once and cached in
 * g_pn_gas_slot. InitGlobalPropsIfNecessary creates the registry on first use and installs its
 * end-of-run release. Registration grows a zero-filled array in which entry i - 1 holds gas index
 * i. Lookups stop the run with a message through pn_stop when an index holds no gas.
 * pn_gas_free_record frees a record's blocks, sets the freed pointers to null and marks the entry
 * free.
 */
#include "fluids/gas/gas_registry.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "fluids/gas/cubic_eos.h"
#include "fluids/gas/gas_mixtures.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"

int g_pn_gas_slot = -1;

namespace {

// Returns the slot's address, or null when the run has no property slots; the first call that
// finds slots looks up the slot number and caches it.
void** RegistryCell() {
    void** slots = GetPropertySlots();
    if (slots == nullptr) return nullptr;
    if (g_pn_gas_slot < 0) g_pn_gas_slot = VexGetPropertyIndex("PN_Gas_Props");
    return &slots[g_pn_gas_slot];
}

// Both stops write their lines to stderr and end in pn_stop, so neither returns to its caller.
[[noreturn]] void NotSetStop(int index) {
    VexFprintf(stderr, "\nPneumatic gas type index %d is not set.", index);
    VexFprintf(stderr, "\nYou should define this gas in a PNGD00x submodel of gas properties.\n");
    pn_stop();
}

[[noreturn]] void NoGasStop() {
    VexFprintf(stderr, "\nPneumatic data of gas is not set.");
    VexFprintf(stderr, "\nA Submodel PNGD00x for gas properties definition should be included in your circuit.\n");
    pn_stop();
}

// The name fields hold 513 chars: at most 512 are copied and the last byte is set by hand, because
// strncpy writes no terminator when the source has 512 chars or more.
void CopyName(char* to, const char* from) {
    std::strncpy(to, from, 512);
    to[512] = '\0';
}

}  // namespace

void pn_stop() {
    SystemExit(1);
    VexUnwind(GetGlobalSystem(), 1);
}

void pn_alloc_failure(const char* tag) {
    AllocFailure(tag);
    VexUnwind(GetGlobalSystem(), 1);
}

PnGasRegistry* pn_gas_registry() {
    void** cell = RegistryCell();
    return cell != nullptr ? static_cast<PnGasRegistry*>(*cell) : nullptr;
}

PnGasRegistry* InitGlobalPropsIfNecessary() {
    void** cell = RegistryCell();
    // Without property slots there is nowhere to keep a registry, so this stops as "no gas
    // defined".
    if (cell == nullptr) NoGasStop();
    if (*cell != nullptr) return static_cast<PnGasRegistry*>(*cell);
    // The release first: it finds an empty slot when the record itself cannot be made.
    VexInstallAtEndData(pn_gas_props_release, cell);
    auto* registry = static_cast<PnGasRegistry*>(VexCalloc(1, sizeof(PnGasRegistry)));
    if (registry == nullptr) pn_alloc_failure("InitGlobalPropsIfNecessary");
    // The default transition and its log are stored together; transition_is_default = 1 lets the
    // first setter call report the default instead of a warning.
    registry->pressure_ratio_transition = 0.9999;
    registry->log_pressure_ratio_transition = std::log(0.9999);
    registry->transition_is_default = 1;
    *cell = registry;
    pn_eos_globals_init();
    return registry;
}

PnGas* sag_register_blank_gas_(int index, const char* submodel, int instance, int type) {
    PnGasRegistry* registry = InitGlobalPropsIfNecessary();
    // Indices are 1-based because entry i - 1 holds index i.
    if (index < 1) {
        VexFprintf(stderr, "\nGas index %d is not valid: gas indices start at 1.\n", index);
        pn_stop();
    }
    // The array grows only past highest_index: with highest 3 and index 5 it is reallocated to 5
    // entries and entries 3 and 4 (indices 4 and 5) are zeroed.
    if (registry->highest_index < index) {
        auto* grown = static_cast<PnGas*>(VexRealloc(registry->gases, sizeof(PnGas) * static_cast<std::size_t>(index)));
        if (grown == nullptr) pn_alloc_failure("sag_register_blank_gas_");
        // New entries are free and hold nothing, so that release may look at every entry.
        std::memset(grown + registry->highest_index, 0,
                    sizeof(PnGas) * static_cast<std::size_t>(index - registry->highest_index));
        registry->gases = grown;
        registry->highest_index = index;
    }
    PnGas* gas = &registry->gases[index - 1];
    if (gas->type != kPnFreeEntry) {
        VexFprintf(stderr, "Warning: gas with index %d is already defined.\n", index);
        VexFprintf(stderr, "Fatal Error.\n");
        pn_stop();
    }
    // An entry registered with type 0 is free but may still hold blocks.
    pn_gas_free_record(gas);
    // lowest_index 0 means no gas has been registered yet.
    if (registry->lowest_index == 0 || registry->lowest_index > index) registry->lowest_index = index;

    std::memset(gas, 0, sizeof(PnGas));
    gas->index = index;
    gas->constants = static_cast<double*>(VexCalloc(2, sizeof(double)));
    gas->eos_params = static_cast<EosParams*>(VexCalloc(1, sizeof(EosParams)));
    gas->viscosity_compact = static_cast<CompactLaw*>(VexCalloc(1, sizeof(CompactLaw)));
    gas->conductivity_compact = static_cast<CompactLaw*>(VexCalloc(1, sizeof(CompactLaw)));
    // If any block is missing, the blocks that were made are freed before the failure stop.
    if (gas->constants == nullptr || gas->eos_params == nullptr || gas->viscosity_compact == nullptr ||
        gas->conductivity_compact == nullptr) {
        pn_gas_free_record(gas);
        pn_alloc_failure("sag_register_blank_gas_");
    }
    // Both pointers alias `constants`, so freeing that one block releases them together.
    gas->specific_gas_constant = &gas->constants[0];
    gas->molar_mass = &gas->constants[1];
    gas->type = type;
    CopyName(gas->name, "undefined name");
    CopyName(gas->submodel_name, submodel != nullptr ? submodel : "undefined (obsolete submodel)");
    gas->c8 = 0.0;
    gas->expression_handle = -1;
    gas->eos_kind = -1;
    // An instance below 1 is stored as -1.
    gas->instance = instance < 1 ? -1 : instance;
    gas->definition_origin = 0;
    gas->tpf_index = 0;
    gas->acentric_factor = 0.0;
    // A negative pressure and temperature as cache keys match no physical state.
    gas->last_p = -1.0;
    gas->last_t = -10.0;
    gas->last_v = 0.0;
    return gas;
}

void pn_check_gas_index(int* index) {
    PnGasRegistry* registry = InitGlobalPropsIfNecessary();
    if (registry->highest_index == 0) NoGasStop();
    // The chosen index is written back through the pointer, so the caller keeps the resolved
    // value.
    if (*index == -1) {
        *index = registry->lowest_index;
        return;
    }
    if (*index >= 1 && *index <= registry->highest_index && registry->gases[*index - 1].type != kPnFreeEntry) return;
    NotSetStop(*index);
}

PnGas* sag_gas_record(int* index) {
    PnGasRegistry* registry = pn_gas_registry();
    // This uses pn_gas_registry, so a missing registry is never created here and stops as "no
    // gas".
    if (registry == nullptr || registry->highest_index == 0) NoGasStop();
    const int i = *index;
    if (i < 1 || i > registry->highest_index || registry->gases[i - 1].type == kPnFreeEntry) NotSetStop(i);
    return &registry->gases[i - 1];
}

PnGas* pn_gas_for_call_checked(int* index) {
    GlobalSystem* system = GetGlobalSystem();
    // The check, and with it the -1 replacement, runs only during the first evaluation; a -1 after
    // that stops in sag_gas_record.
    if (system != nullptr && system->firstCall) pn_check_gas_index(index);
    return sag_gas_record(index);
}

int sag_gas_is_defined_(int* index) {
    // Unlike the lookups, this creates a missing registry and answers 0 for an unset index instead
    // of stopping.
    PnGasRegistry* registry = InitGlobalPropsIfNecessary();
    return registry->gases != nullptr && *index >= 1 && *index <= registry->highest_index &&
                   registry->gases[*index - 1].type != kPnFreeEntry
               ? 1
               : 0;
}

int sag_lowest_gas_index_() {
    PnGasRegistry* registry = pn_gas_registry();
    return registry != nullptr ? registry->lowest_index : 0;
}

// The entry is left free, so the same index can be registered again.
void sag_release_gas_(int* index) { pn_gas_free_record(sag_gas_record(index)); }

void pn_gas_free_record(PnGas* gas) {
    VexFree(gas->constants);
    gas->constants = nullptr;
    gas->specific_gas_constant = nullptr;
    gas->molar_mass = nullptr;
    VexFree(gas->eos_params);
    gas->eos_params = nullptr;
    // Each law is reset to a zero count and null arrays after its two arrays are freed.
    for (BandLaw* law : {&gas->cp_law, &gas->viscosity_law, &gas->conductivity_law}) {
        VexFree(law->bounds);
        VexFree(law->bands);
        *law = BandLaw{};
    }
    VexFree(gas->viscosity_compact);
    gas->viscosity_compact = nullptr;
    VexFree(gas->conductivity_compact);
    gas->conductivity_compact = nullptr;
    // The mixture's own contents are released before its block.
    if (gas->mixture != nullptr) {
        pn_mixture_free(gas->mixture);
        VexFree(gas->mixture);
        gas->mixture = nullptr;
    }
    VexFree(gas->aux);
    gas->aux = nullptr;
    gas->type = kPnFreeEntry;
}

// The exit code is ignored; nulling the slot makes later lookups see no registry.
void pn_gas_props_release(int, void* slot) {
    auto** cell = static_cast<void**>(slot);
    auto* registry = static_cast<PnGasRegistry*>(*cell);
    if (registry == nullptr) return;
    // Every entry: one registered with type 0 holds blocks too.
    for (int i = 0; i < registry->highest_index; ++i) pn_gas_free_record(&registry->gases[i]);
    VexFree(registry->gases);
    VexFree(registry);
    *cell = nullptr;
}

// Returns 0 on the first call, after reporting the default on stdout, and 1 on each later
// overwrite, which is reported on stderr. For example, 0.999 then 0.998 give 0 then 1.
int sag_set_pressure_ratio_transition_(double* value) {
    PnGasRegistry* registry = InitGlobalPropsIfNecessary();
    int result;
    if (registry->transition_is_default == 1) {
        VexFprintf(stdout, "Setting user defined pressure ratio transition value to %f (default was %f)", *value,
                   registry->pressure_ratio_transition);
        registry->transition_is_default = 0;
        result = 0;
    } else {
        VexFprintf(stderr, "Erasing former pressure ratio transition value to %f (former was %f)", *value,
                   registry->pressure_ratio_transition);
        result = 1;
    }
    registry->pressure_ratio_transition = *value;
    registry->log_pressure_ratio_transition = std::log(*value);
    return result;
}

double sag_get_pressure_ratio_transition_() { return InitGlobalPropsIfNecessary()->pressure_ratio_transition; }

double sag_get_log_pressure_ratio_transition_() {
    return InitGlobalPropsIfNecessary()->log_pressure_ratio_transition;
}

// Returns 2 for a user gas, 0 for eos_kind 0, and 1 for any other eos_kind, including -1.
int sag_gas_is_real_(int* index) {
    PnGas* gas = pn_gas_for_call(index);
    if (gas->type == kPnUserGas) return 2;
    return gas->eos_kind != 0 ? 1 : 0;
}

// This goes through sag_gas_record, so -1 is never replaced by the lowest index here.
int sag_gas_is_ideal_(int* index) { return sag_gas_record(index)->eos_kind == 0 ? 1 : 0; }

// Takes the index by value; 99 is the eos_kind that marks a real user gas.
void sag_mark_user_gas_real_(int index) { sag_gas_record(&index)->eos_kind = 99; }

MIXTURE_DATA* sag_gas_mixture_data_(int* index) { return sag_gas_record(index)->mixture; }
