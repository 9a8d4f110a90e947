/*
 * Keeps, per system, one record in the system's registry under kRegistryName, holding three
 * growable lists: callbacks to run when a run ends, and int and double cells to restore.
 * Registering builds the record on first use. VexcallAtEnd runs the callbacks newest first, then
 * writes the saved values back newest first, emptying each list. FreeAtEndRecord drops the record
 * and its lists without running or restoring anything.
 */
#include "runtime/system/end_registry.h"

#include <cstdint>

#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"

namespace {
constexpr const char* kRegistryName = "VEX_Install_At_End";
// Lists grow by this many entries at a time: an empty list gets room for 50, and a full list of 50
// grows to 100.
constexpr uint32_t kGrowth = 50;

// signature chooses how function is called: 0 passes argument, 1 passes data; any other value is
// reported and skipped at the end.
struct AtEndCallback {
    int32_t signature;
    void* function;
    int32_t argument;
    void* data;
};

// A cell and the value written into it at the end of the run, whatever the cell holds by then.
struct IntRestore {
    int32_t* cell;
    int32_t value;
};

struct DoubleRestore {
    double* cell;
    double value;
};

// entries stays null until the first Reserve, and count never exceeds capacity.
template <class T>
struct GrowList {
    T* entries;
    uint32_t count;
    uint32_t capacity;
};

struct AtEndRegistry {
    GrowList<AtEndCallback> callbacks;
    GrowList<IntRestore> ints;
    GrowList<DoubleRestore> doubles;
};

AtEndRegistry* FindRecord(GlobalSystem* system) {
    return static_cast<AtEndRegistry*>(GetRegistryEntry(system, kRegistryName, 0));
}

// Allocates a zeroed record (empty lists, null arrays) the first time a system needs one; when
// AllocFailure returns, the result is null.
AtEndRegistry* RecordOf(GlobalSystem* system) {
    AtEndRegistry* record = FindRecord(system);
    if (record != nullptr) return record;
    record = static_cast<AtEndRegistry*>(VexCalloc(1, sizeof(AtEndRegistry)));
    if (record == nullptr) {
        AllocFailure("VexInstallAtEnd");
        return nullptr;
    }
    // Adding the registry node can stop the run; the new record must not be left behind.
    struct Owner {
        AtEndRegistry* record;
        ~Owner() { VexFree(record); }
    } owner{record};
    SetRegistryEntry(system, kRegistryName, 0, record);
    // Once registered, the record belongs to the registry, so the guard must no longer free it.
    owner.record = nullptr;
    return record;
}

// Makes room for one more entry. While count < capacity nothing happens; otherwise capacity grows
// by kGrowth. On failure the list's fields stay as they were and false is returned.
template <class T>
bool Reserve(GrowList<T>& list) {
    if (list.entries != nullptr && list.count < list.capacity) return true;
    const uint32_t capacity = list.entries == nullptr ? kGrowth : list.capacity + kGrowth;
    auto* grown = static_cast<T*>(VexRealloc(list.entries, sizeof(T) * capacity));
    if (grown == nullptr) {
        AllocFailure("VexInstallAtEnd");
        return false;
    }
    list.entries = grown;
    list.capacity = capacity;
    return true;
}

// Zeroes count and capacity as well, so the next Reserve starts again at kGrowth.
template <class T>
void Clear(GrowList<T>& list) {
    VexFree(list.entries);
    list = {};
}

template <class T>
void Append(GrowList<T>& list, const T& entry) {
    if (Reserve(list)) list.entries[list.count++] = entry;
}

void FreeLists(AtEndRegistry* record) {
    Clear(record->callbacks);
    Clear(record->ints);
    Clear(record->doubles);
}
}  // namespace

// The record is created and room reserved before function is checked, so a null function adds
// nothing but can still create the record.
void AddAtEndCallback(GlobalSystem* system, int signature, void* function, int argument, void* data) {
    AtEndRegistry* record = RecordOf(system);
    if (record == nullptr || !Reserve(record->callbacks)) return;
    if (function == nullptr) return;
    record->callbacks.entries[record->callbacks.count++] = {signature, function, argument, data};
}

void VexInstallAtEnd(AtEndFunction function, int argument) {
    VexInstallAtEndFor(GetGlobalSystem(), function, argument);
}

void VexInstallAtEndFor(GlobalSystem* system, AtEndFunction function, int argument) {
    AddAtEndCallback(system, 0, reinterpret_cast<void*>(function), argument, nullptr);
}

void VexInstallAtEndData(AtEndDataFunction function, void* data) {
    VexInstallAtEndDataFor(GetGlobalSystem(), function, data);
}

void VexInstallAtEndDataFor(GlobalSystem* system, AtEndDataFunction function, void* data) {
    AddAtEndCallback(system, 1, reinterpret_cast<void*>(function), 0, data);
}

// Works on the current system only. The cell is not read now; value is what it will hold once
// VexcallAtEnd runs.
void RestoreIntAtEnd(int* cell, int value) {
    AtEndRegistry* record = RecordOf(GetGlobalSystem());
    if (record != nullptr) Append(record->ints, IntRestore{cell, value});
}

void RestoreDoubleAtEnd(double* cell, double value) {
    AtEndRegistry* record = RecordOf(GetGlobalSystem());
    if (record != nullptr) Append(record->doubles, DoubleRestore{cell, value});
}

// Callbacks get the exit code. Restoring runs newest first, so a cell registered twice, first with
// 1 and then with 2, is written 2 and then 1 and ends at 1.
void VexcallAtEnd(int code) {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr) return;
    AtEndRegistry* record = FindRecord(system);
    if (record == nullptr) return;
    // A callback may register further callbacks and so move the list: read it afresh
    // after every call, and leave out what was added while this runs.
    for (uint32_t i = record->callbacks.count; i-- > 0;) {
        const AtEndCallback entry = record->callbacks.entries[i];
        if (entry.signature == 0)
            reinterpret_cast<AtEndFunction>(entry.function)(code, entry.argument);
        else if (entry.signature == 1)
            reinterpret_cast<AtEndDataFunction>(entry.function)(code, entry.data);
        else
            VexFprintf(stderr, "Internal error in VexcallAtEnd, unknown signature, function ignored.");
    }
    Clear(record->callbacks);
    for (uint32_t i = record->ints.count; i-- > 0;) *record->ints.entries[i].cell = record->ints.entries[i].value;
    Clear(record->ints);
    for (uint32_t i = record->doubles.count; i-- > 0;)
        *record->doubles.entries[i].cell = record->doubles.entries[i].value;
    Clear(record->doubles);
}

// Unlike VexcallAtEnd, nothing is run or restored. Setting the entry to null makes later lookups
// find no record.
void FreeAtEndRecord(GlobalSystem* system) {
    AtEndRegistry* record = FindRecord(system);
    if (record == nullptr) return;
    FreeLists(record);
    VexFree(record);
    ReplaceRegistryEntry(system, kRegistryName, 0, nullptr);
}

// Does nothing when no current system is set.
void ReleaseAtEndRegistry() {
    GlobalSystem* system = GetGlobalSystem();
    if (system != nullptr) FreeAtEndRecord(system);
}
