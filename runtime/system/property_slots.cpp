/*
 * Maps library record names to fixed slot indices and keeps each system's named registry, a singly
 * linked list of name, key and data nodes hanging from registryHead. Registry entries are found by
 * name and key together, created or overwritten by SetRegistryEntry, changed only when present by
 * ReplaceRegistryEntry and released as a whole by FreeRegistry.
 */
#include "runtime/system/property_slots.h"

#include <cstring>

#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

// Libraries built apart from the kernel store their records at these positions: a name
// is never moved or reused.
const char* const PropertyNameTable[kPropertyNameCount + 2] = {
    "Zero position is not used",
    "VEX_STATE_STATUS", "AERO_Aircraft_Props", "AERO_Env_Props", "GTE_CombProps", "HYD_Index", "HYD_Fluid",
    "PFROMRHO_TABLES", "THH_HHX", "THH_Fluid", "THH_RB_Props", "THH_Nodes", "THH_Flows", "THH_Discontinuity",
    "EM_MagnetProps", "ESG_Profiles", "PN_Gas_Props", "GM_Cnum", "GM_Mixtures", "GM_Diffusion_Data",
    "MA_Condensates", "CS_AirVelocity", "CS_GMV", "CS_IOVAR", "TH_Material", "TH_Air", "TH_AmbProps", "FI_Gas",
    "FI_Pdrop", "SUBSYSTEM", "ACTIVITY", "BINARYTREE", "INITIAL_STATE_REGISTER", "ENG_Fuel", "ENG_Gprops",
    "ENG_Globals", "ENG_Turb_Globals", "EXH_chemform", "TPF_flow", "TPF_humidair", "TPF_system", "TPF_sigma",
    "TPF_ELEM_data", "AC_moistair", "CFD1D_CfgMgr", "PLM_assembly", "M6DOF_assembly", "TR_OIL", "DRV_Vars",
    "DRV_Veh", "DRV_Veh2", "DRV_Env", "ACF_Nodes", "ACF_Flows", "Modular_Piping", "GAS_system", "XCD_Notches",
    nullptr,
};

// Linear search from position 1 up to the closing null, so the text at position 0 is never
// matched; "VEX_STATE_STATUS" gives 1 and "XCD_Notches" gives 56. A null or unknown name prints
// the message and calls SystemExit(1).
int VexGetPropertyIndex(const char* name) {
    if (name != nullptr) {
        for (int i = 1; PropertyNameTable[i] != nullptr; ++i)
            if (std::strcmp(PropertyNameTable[i], name) == 0) return i;
    }
    VexFprintf(stderr, "VexGetPropertyIndex: Asked for an unknown property (%s)- probably mismatch in library versions\n",
               name != nullptr ? name : "(null)");
    SystemExit(1);
    return -1;
}

void** GetPropertySlots() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->propertySlots : nullptr;
}

// A node matches only when both key and name agree, so one name may hold several nodes under
// different keys.
NamedRegistry* FindRegistryNode(GlobalSystem* system, const char* name, int key) {
    for (NamedRegistry* node = system->registryHead; node != nullptr; node = node->next)
        if (node->key == key && std::strcmp(node->name, name) == 0) return node;
    return nullptr;
}

// An existing node keeps its name and only gets the new data; otherwise a node with its own copy
// of the name is pushed at the head. If either allocation fails, the part that succeeded is freed
// before AllocFailure.
NamedRegistry* SetRegistryEntry(GlobalSystem* system, const char* name, int key, void* data) {
    if (NamedRegistry* node = FindRegistryNode(system, name, key)) {
        node->data = data;
        return node;
    }
    auto* node = static_cast<NamedRegistry*>(VexCalloc(1, sizeof(NamedRegistry)));
    char* copy = TryNewString(name);
    if (node == nullptr || copy == nullptr) {
        VexFree(node);
        VexFree(copy);
        AllocFailure("SetRegistryEntry");
        return nullptr;
    }
    node->name = copy;
    node->key = key;
    node->data = data;
    node->next = system->registryHead;
    system->registryHead = node;
    return node;
}

// A missing entry and an entry stored as null both give null; FindRegistryNode tells them apart.
void* GetRegistryEntry(GlobalSystem* system, const char* name, int key) {
    NamedRegistry* node = FindRegistryNode(system, name, key);
    return node != nullptr ? node->data : nullptr;
}

// Returns 1 and creates nothing when the entry is absent, and 0 after overwriting it.
int ReplaceRegistryEntry(GlobalSystem* system, const char* name, int key, void* data) {
    NamedRegistry* node = FindRegistryNode(system, name, key);
    if (node == nullptr) return 1;
    node->data = data;
    return 0;
}

void FreeRegistry(GlobalSystem* system) {
    // The end-of-run record is the kernel's own; a system freed without its registry
    // released (a failed instantiation) must not leave it behind.
    FreeAtEndRecord(system);
    NamedRegistry* node = system->registryHead;
    while (node != nullptr) {
        NamedRegistry* next = node->next;
        VexFree(node->name);
        VexFree(node);
        node = next;
    }
    // Resetting the head keeps a later lookup or a second FreeRegistry from reaching freed nodes.
    system->registryHead = nullptr;
}
