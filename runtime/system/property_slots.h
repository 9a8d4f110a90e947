// Per-run library records in named property slots, and the named registry of a system.
#pragma once

struct GlobalSystem;

constexpr int kPropertyNameCount = 56;
// Position 0 is never matched; positions 1 to 56 are the slot indices; the table ends with null.
extern const char* const PropertyNameTable[kPropertyNameCount + 2];

int VexGetPropertyIndex(const char* name);
// The slot array of the current system.
void** GetPropertySlots();

struct NamedRegistry {
    char* name;
    int key;
    void* data;
    NamedRegistry* next;
};

NamedRegistry* FindRegistryNode(GlobalSystem* system, const char* name, int key);
NamedRegistry* SetRegistryEntry(GlobalSystem* system, const char* name, int key, void* data);
void* GetRegistryEntry(GlobalSystem* system, const char* name, int key);
int ReplaceRegistryEntry(GlobalSystem* system, const char* name, int key, void* data);
// Frees every node and its name (the data belongs to whoever stored it).
void FreeRegistry(GlobalSystem* system);
