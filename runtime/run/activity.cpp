/*
 * Keeps activity records in the current system's "ACTIVITY" property slot. The slot holds one
 * ActivityList, made on the first setactivity call, with a clean-up registered to free it at the
 * end of the run. Each setactivity call reads the evaluation time from the discontinuity record
 * and adds the integral of |power| since that entry's previous call. The caller keeps a handle
 * cell that maps it to its entry, so only the first call looks at the names. The query and print
 * functions read the list as it stands and treat a missing list as empty.
 */
#include "runtime/run/activity.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {

// Looked up by name once and then kept for the process; -1 means not yet looked up.
int gActivitySlot = -1;

// Returns the address of the slot, not its content, so the list can be installed there and the
// end-of-run clean-up can empty it; null when there is no system or slot table.
void** ActivityCell() {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr || system->propertySlots == nullptr) return nullptr;
    if (gActivitySlot < 0) gActivitySlot = VexGetPropertyIndex("ACTIVITY");
    return &system->propertySlots[gActivitySlot];
}

ActivityList* CurrentList() {
    void** cell = ActivityCell();
    return cell != nullptr ? static_cast<ActivityList*>(*cell) : nullptr;
}

void FreeEntryTexts(ActivityEntry& entry) {
    VexFree(entry.key);
    VexFree(entry.submodelName);
    VexFree(entry.domain);
    VexFree(entry.elementName);
}

// End-of-run clean-up. The list goes with its entries and the slot is emptied, so the
// next run starts afresh and a freed system leaves nothing behind.
void FreeActivitiesAtEnd(int, void* data) {
    void** cell = static_cast<void**>(data);
    auto* list = static_cast<ActivityList*>(*cell);
    if (list == nullptr) return;
    for (int k = 0; k < list->count; ++k) FreeEntryTexts(list->entries[k]);
    VexFree(list->entries);
    VexFree(list);
    *cell = nullptr;
}

// Returns the existing list, or makes an empty one on the first write of a run.
ActivityList* ListForWriting() {
    void** cell = ActivityCell();
    if (cell == nullptr) {
        AllocFailure("setactivity");
        return nullptr;
    }
    if (*cell != nullptr) return static_cast<ActivityList*>(*cell);
    // The clean-up is registered before the list exists, so a failed registration leaves
    // nothing to leak.
    VexInstallAtEndData(FreeActivitiesAtEnd, cell);
    // Zeroed memory leaves count, capacity and entries at zero, so the first AddEntry grows the
    // array from nothing.
    auto* list = static_cast<ActivityList*>(VexCalloc(1, sizeof(ActivityList)));
    if (list == nullptr) {
        AllocFailure("setactivity");
        return nullptr;
    }
    *cell = list;
    return list;
}

// The integral of |P| over a step of length h along the line from P0 to P.
double Increment(double p0, double p, double h) {
    // Same sign (or a zero end): a plain trapezoid, e.g. p0 = 2, p = 4, h = 1 gives 3. Opposite
    // signs: the two triangles either side of the crossing, e.g. p0 = 2, p = -2, h = 1 gives (4 +
    // 4) * 0.5 / 4 = 1.
    if (p0 * p >= 0.0) return h * 0.5 * (std::fabs(p0) + std::fabs(p));
    return (std::fabs(p0) * p0 - std::fabs(p) * p) * (h * 0.5) / (p0 - p);
}

[[nodiscard]] bool AddEntry(ActivityList* list, double* activity, const char* submodelName, int instance,
                            const char* domain, const char* elementName, double t, bool continuing) {
    // Grows ten entries at a time; on a failed reallocation the old array and count are kept.
    if (list->count >= list->capacity) {
        const int capacity = list->capacity + 10;
        auto* entries = static_cast<ActivityEntry*>(
            VexRealloc(list->entries, sizeof(ActivityEntry) * static_cast<std::size_t>(capacity)));
        if (entries == nullptr) return false;
        list->entries = entries;
        list->capacity = capacity;
    }
    // The key is sized for whatever the names and the instance number need.
    const std::string key = std::string(submodelName) + "_" + elementName + "_" + std::to_string(instance);
    ActivityEntry entry{};
    entry.key = TryNewString(key);
    entry.submodelName = TryNewString(submodelName);
    entry.domain = TryNewString(domain);
    entry.elementName = TryNewString(elementName);
    // If any copy fails, all copies are freed and the list is left unchanged.
    if (entry.key == nullptr || entry.submodelName == nullptr || entry.domain == nullptr ||
        entry.elementName == nullptr) {
        FreeEntryTexts(entry);
        return false;
    }
    entry.instance = instance;
    // A continuation run keeps the value already in *activity as the starting integral; otherwise
    // the integral and the output both start at 0.
    if (continuing) {
        entry.integral = *activity;
    } else {
        entry.integral = 0.0;
        *activity = 0.0;
    }
    // The first step is integrated from zero power: created at t = 0, a later call at t = 1 with
    // power 5 adds 2.5.
    entry.lastPower = 0.0;
    entry.lastTime = t;
    entry.output = activity;
    list->entries[list->count++] = entry;
    return true;
}

}  // namespace

void setactivity(int* handle, double* activity, double* power, const char* submodelName, int* instance,
                 const char* domain, const char* elementName) {
    const double t = GetEvaluationTime();
    ActivityList* list = ListForWriting();
    if (list == nullptr) return;
    const double p = *power;
    // A handle left over from an earlier run can point past the list: it gets a new entry.
    if (*handle > 0 && *handle <= list->count) {
        ActivityEntry& entry = list->entries[*handle - 1];
        entry.integral += Increment(entry.lastPower, p, t - entry.lastTime);
        entry.lastTime = t;
        entry.lastPower = p;
        // The output pointer is refreshed on every call, so the integral is always written to the
        // address passed last.
        entry.output = activity;
        *activity = entry.integral;
        return;
    }
    // Names and instance are checked only when an entry is made; a call with a valid handle never
    // looks at them.
    if (submodelName == nullptr || domain == nullptr || elementName == nullptr) {
        VexFprintf(stderr, "\nInvalid text string in setactivity.\n");
        SystemExit(1);
        return;
    }
    if (*instance <= 0) {
        VexFprintf(stderr, "\nInvalid instance in setactivity.\n");
        SystemExit(1);
        return;
    }
    // Asked before anything is allocated: the query stops a run whose type is not set.
    const bool continuing = isconrun() != 0;
    if (!AddEntry(list, activity, submodelName, *instance, domain, elementName, t, continuing)) {
        AllocFailure("setactivity");
        return;
    }
    *handle = list->count;
}

void setactivity_(int* handle, double* activity, double* power, int* instance, const char* submodelName,
                  const char* domain, const char* elementName, int nameLength, int domainLength, int elementLength) {
    // Texts without terminators: at most the given length, and never past a terminator.
    auto copy = [](const char* text, int length) -> std::string {
        if (text == nullptr || length <= 0) return std::string();
        return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
    };
    const std::string name = copy(submodelName, nameLength);
    const std::string dom = copy(domain, domainLength);
    const std::string element = copy(elementName, elementLength);
    // A non-null text of length 0 arrives as "" and passes the null check.
    setactivity(handle, activity, power, submodelName != nullptr ? name.c_str() : nullptr, instance,
                domain != nullptr ? dom.c_str() : nullptr, elementName != nullptr ? element.c_str() : nullptr);
}

int GetActivityCount() {
    ActivityList* list = CurrentList();
    return list != nullptr ? list->count : 0;
}

double GetActivityValue(int* index) {
    ActivityList* list = CurrentList();
    // The index is 0-based here, unlike the 1-based handles; anything outside 0..count-1 or a
    // missing list gives 0.
    if (list == nullptr || *index < 0 || *index >= list->count) return 0.0;
    return list->entries[*index].integral;
}

// Entries, handles and last times are kept, so the next call integrates from the previous call's
// time starting at zero power.
void ResetActivities() {
    ActivityList* list = CurrentList();
    if (list == nullptr) return;
    for (int k = 0; k < list->count; ++k) {
        list->entries[k].integral = 0.0;
        list->entries[k].lastPower = 0.0;
    }
}

void PrintActivityIndex() {
    ActivityList* list = CurrentList();
    VexFprintf(stdout, "\n INDEX LIST\n");
    const int count = list != nullptr ? list->count : 0;
    // Positions are printed 1-based, matching the handles.
    for (int k = 0; k < count; ++k) VexFprintf(stdout, "%d: %s\n", k + 1, list->entries[k].key);
    std::fflush(stdout);
    std::fflush(stderr);
}
