/*
 * Keeps, for each global system, a register of named initial states, of set-value requests and of
 * callbacks, and applies the requests to a state vector. Registration appends to parallel arrays
 * of a register that lives in a property slot and is freed by an end-of-run callback.
 * ApplySetValueRequests matches request labels to registered labels by exact text, writes
 * requested values into y, records the matches in temporary multimaps, calls each callback whose
 * labels were reached, then reports and stops the run on problems. The multimap at the end keeps
 * int keys, each with a linked list of int values in insertion order.
 */
#include "runtime/run/initial_state_register.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"

namespace {

// Property index of the register, looked up on first use and shared by every system; while it is
// -1, RegisterCell gives null.
int gRegisterSlot = -1;

constexpr const char* kRule = "==================================\n";

template <class T>
void GrowTo(T*& array, int count, const char* tag) {
    // On failure the old array is kept and AllocFailure is told, so the pointer stays valid for
    // the later free.
    auto* grown = static_cast<T*>(VexRealloc(array, sizeof(T) * static_cast<std::size_t>(count)));
    if (grown == nullptr) {
        AllocFailure(tag);
        return;
    }
    array = grown;
}

// Null means the current global system.
GlobalSystem* SystemOr(GlobalSystem* system) { return system != nullptr ? system : GetGlobalSystem(); }

void** RegisterCell(GlobalSystem* system) {
    if (gRegisterSlot < 0 || system == nullptr || system->propertySlots == nullptr) return nullptr;
    return &system->propertySlots[gRegisterSlot];
}

// Turns a pointer into its index in the state vector by comparing addresses, so only pointers into
// states[0, unknownCount) match; anything else, or null, gives -1, later treated as not a state.
int StateIndexIn(GlobalSystem* system, const double* p) {
    if (p == nullptr || system->states == nullptr) return -1;
    for (int i = 0; i < system->unknownCount; ++i)
        if (system->states + i == p) return i;
    return -1;
}

void FreeStrings(char** strings, int count) {
    if (strings == nullptr) return;
    for (int i = 0; i < count; ++i) VexFree(strings[i]);
    VexFree(strings);
}

void FreeRegisterRecord(InitialStateRegister* reg) {
    if (reg == nullptr) return;
    RegisteredStates& s = reg->states;
    FreeStrings(s.labels, s.count);
    FreeStrings(s.texts, s.count);
    VexFree(s.stateIndices);
    VexFree(s.flags);
    SetValueRequests& r = reg->requests;
    FreeStrings(r.labels, r.count);
    FreeStrings(r.texts, r.count);
    VexFree(r.values);
    VexFree(r.flags);
    SetValueCallbacks& c = reg->callbacks;
    for (int i = 0; i < c.count; ++i) {
        if (c.labelLists != nullptr && c.labelLists[i] != nullptr) {
            // Callback label lists end with a null pointer, which this loop relies on.
            for (char** l = c.labelLists[i]; *l != nullptr; ++l) VexFree(*l);
            VexFree(c.labelLists[i]);
        }
        if (c.stateIndices != nullptr) VexFree(c.stateIndices[i]);
    }
    VexFree(c.labelLists);
    VexFree(c.stateIndices);
    FreeStrings(c.texts, c.count);
    VexFree(c.functions);
    VexFree(c.arguments);
    for (auto& p : c.pointers) VexFree(p);
    VexFree(c.stateCounts);
    VexFree(reg);
}

// End-of-run callback; the data is the slot's address.
void FreeRegisterAtEnd(int, void* cell) {
    auto** slot = static_cast<void**>(cell);
    // The slot is cleared after freeing, so a later FreeInitialStateRegister finds null and the
    // next InitialStateRegisterFor creates a fresh register.
    FreeRegisterRecord(static_cast<InitialStateRegister*>(*slot));
    *slot = nullptr;
}

// The multimaps and saved values of one application, released on every way out.
struct Application {
    // State index to the request indices that wrote it.
    IntMultimap stateToRequests{};
    // State index to the registered entries through which it was written.
    IntMultimap stateToRegistered{};
    // Request index to the registered state entries its label matched.
    IntMultimap requestToRegistered{};
    // Callback index to the requests that made it fire.
    IntMultimap callbackToRequests{};
    // (request, registered entry) pairs not applied because the entry is not a state.
    IntMultimap skipped{};
    // Value of each registered entry before any request is applied; NaN for entries that are not
    // states.
    double* saved = nullptr;
    ~Application() {
        FreeIntMultimap(&stateToRequests);
        FreeIntMultimap(&stateToRegistered);
        FreeIntMultimap(&requestToRegistered);
        FreeIntMultimap(&callbackToRequests);
        FreeIntMultimap(&skipped);
        VexFree(saved);
    }
};

// A list of values for one key, without repeats (a request that reaches the same state
// through two registered entries is still one request for that state).
struct ValueList {
    int* items = nullptr;
    int count = 0;
    ~ValueList() { VexFree(items); }
};

// Fills list with the distinct values of key in first-seen order, removing repeats in place by a
// quadratic scan; e.g. values 3,5,3 give 3,5 with count 2.
void ValuesOf(const IntMultimap* map, int key, ValueList* list) {
    int n = CountMultimapValues(map, key);
    // At least one element is allocated so an absent key still gets a buffer.
    list->items = static_cast<int*>(VexMalloc(sizeof(int) * (n > 0 ? n : 1)));
    if (list->items == nullptr) {
        AllocFailure("Register");
        return;
    }
    GetMultimapValues(map, key, &n, list->items);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        bool seen = false;
        for (int j = 0; j < kept && !seen; ++j) seen = list->items[j] == list->items[i];
        if (!seen) list->items[kept++] = list->items[i];
    }
    list->count = kept;
}

// Counts problems and prints them when bit 0 of report is set. A state reached by several requests
// is one problem, plus one more if any of its registered entries has the multiple-error flag. A
// request matching two or more states with the multiple-error flag, or none with the no-target
// flag, adds one each.
int ReportSetValueRequests(const RegisteredStates* registered, const SetValueRequests* requests,
                           const Application& app, const double* y, int report) {
    const bool v = (report & 1) != 0;
    int problems = 0;
    auto registeredLine = [&](int j) {
        VexPrintf("[%s] = %lf   %s\n", registered->labels[j], app.saved[j], registered->texts[j]);
    };
    auto requestLine = [&](int i) {
        VexPrintf("[%s] = %lf   %s\n", requests->labels[i], requests->values[i], requests->texts[i]);
    };

    ValueList states;
    {
        int n = GetMultimapKeyCount(&app.stateToRequests);
        states.items = static_cast<int*>(VexMalloc(sizeof(int) * (n > 0 ? n : 1)));
        if (states.items == nullptr) AllocFailure("Register");
        GetMultimapKeys(&app.stateToRequests, &states.count, states.items);
    }
    bool header = false;
    for (int s = 0; s < states.count; ++s) {
        int d = states.items[s];
        ValueList r;
        ValueList g;
        ValuesOf(&app.stateToRequests, d, &r);
        ValuesOf(&app.stateToRegistered, d, &g);
        if (v && !header) {
            header = true;
            VexPrintf("%s", kRule);
            VexPrintf("succesfully applied set requests\n");
            VexPrintf("original initial values visible in VEXLab\n");
            VexPrintf("->\n");
            VexPrintf("have been replaced with new initial values\n");
            VexPrintf("[LABEL] = value   freeText\n");
        }
        // Exactly one request for this state is the normal case and is only printed in verbose
        // mode.
        if (r.count == 1) {
            if (v) {
                VexPrintf("----------------------------------\n");
                for (int k = 0; k < g.count; ++k) registeredLine(g.items[k]);
                VexPrintf("->\n");
                requestLine(r.items[0]);
            }
            continue;
        }
        ++problems;
        bool multipleIsError = false;
        for (int k = 0; k < g.count; ++k)
            if (IsMultipleError(registered->flags[g.items[k]])) multipleIsError = true;
        if (multipleIsError) {
            ++problems;
            if (v) VexPrintf("xxxxxx erroneous multiple affectations xxxxxx\n");
        }
        if (v) {
            for (int k = 0; k < g.count; ++k) registeredLine(g.items[k]);
            VexPrintf("->\n");
            for (int k = 0; k < r.count; ++k) requestLine(r.items[k]);
            // The final value is the one written last in ApplySetValueRequests, i.e. by the
            // highest matching request index.
            VexPrintf("final value %lf\n", y[d]);
        }
    }
    if (v && header) VexPrintf("%s", kRule);

    for (int i = 0; i < requests->count; ++i) {
        int m = CountMultimapValues(&app.requestToRegistered, i);
        // A request with several matches but without the multiple-error flag writes all of them
        // and adds no problem.
        if (m >= 2 && IsMultipleError(requests->flags[i])) {
            ++problems;
            if (v) {
                VexPrintf("multiple targets matched (error)\n");
                requestLine(i);
                ValueList g;
                ValuesOf(&app.requestToRegistered, i, &g);
                for (int k = 0; k < g.count; ++k) VexPrintf("%s\n", registered->texts[g.items[k]]);
            }
        } else if (m == 0 && IsNoTargetError(requests->flags[i])) {
            ++problems;
            if (v) {
                VexPrintf("no target found (error)\n");
                requestLine(i);
            }
        }
    }

    if (v) {
        bool listed = false;
        for (int j = 0; j < registered->count; ++j) {
            int d = registered->stateIndices[j];
            // Lists registered states no request reached; entries that are not states are left
            // out.
            if (d < 0 || FindMultimapKey(&app.stateToRequests, d) >= 0) continue;
            if (!listed) {
                listed = true;
                VexPrintf("%s", kRule);
                VexPrintf("registered variables that were not the target\n");
                VexPrintf("of a set request (this is probably normal)\n");
            }
            registeredLine(j);
        }
        if (listed) VexPrintf("%s", kRule);

        // Requests that reached a registered entry without a state could not be applied.
        int n = GetMultimapKeyCount(&app.skipped);
        // Skipped pairs add no problem here, though a request with no state match can still count
        // above as having no target.
        if (n > 0) {
            ValueList keys;
            keys.items = static_cast<int*>(VexMalloc(sizeof(int) * n));
            if (keys.items == nullptr) AllocFailure("Register");
            GetMultimapKeys(&app.skipped, &keys.count, keys.items);
            VexPrintf("%s", kRule);
            VexPrintf("set requests not applied: the registered variable is not a state\n");
            for (int k = 0; k < keys.count; ++k) {
                int i = keys.items[k];
                requestLine(i);
                ValueList g;
                ValuesOf(&app.skipped, i, &g);
                for (int e = 0; e < g.count; ++e)
                    VexPrintf("    [%s]   %s\n", registered->labels[g.items[e]], registered->texts[g.items[e]]);
            }
            VexPrintf("%s", kRule);
        }
    }

    if (problems > 0 && v) {
        VexFprintf(stderr, "problems were found while overwriting some initial states,\n");
        VexFprintf(stderr, "see log window for details.\n");
    }
    return problems;
}

bool SameText(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace

// Null becomes an empty copy, so the strcmp in SameText always gets a string.
char* getCopyOfString(const char* text) { return NewString(text != nullptr ? text : "", "getCopyOfString"); }

InitialStateRegister* InitialStateRegisterFor(GlobalSystem* system) {
    // The slot index is looked up once; every later system reuses it.
    if (gRegisterSlot < 0) gRegisterSlot = VexGetPropertyIndex("INITIAL_STATE_REGISTER");
    void** cell = &system->propertySlots[gRegisterSlot];
    if (*cell != nullptr) return static_cast<InitialStateRegister*>(*cell);
    auto* reg = static_cast<InitialStateRegister*>(VexCalloc(1, sizeof(InitialStateRegister)));
    if (reg == nullptr) {
        AllocFailure("initregister");
        return nullptr;
    }
    *cell = reg;
    // The slot's address is handed to the end callback, which frees the register and nulls the
    // slot at end of run.
    VexInstallAtEndDataFor(system, FreeRegisterAtEnd, cell);
    return reg;
}

void FreeInitialStateRegister() {
    void** cell = RegisterCell(GetGlobalSystem());
    if (cell == nullptr) return;
    FreeRegisterAtEnd(0, cell);
}

void RegisterInitialState(GlobalSystem* system, const char* label, double* state, int flags, const char* text) {
    system = SystemOr(system);
    RegisteredStates& s = InitialStateRegisterFor(system)->states;
    int n = s.count + 1;
    GrowTo(s.labels, n, "initregister");
    GrowTo(s.stateIndices, n, "initregister");
    GrowTo(s.flags, n, "initregister");
    GrowTo(s.texts, n, "initregister");
    // Counted before the strings are copied, so that the end callback frees a copy made
    // before a later one failed.
    int i = s.count;
    s.labels[i] = nullptr;
    s.texts[i] = nullptr;
    // Stored as an index into the state vector, -1 when the pointer is not a state.
    s.stateIndices[i] = StateIndexIn(system, state);
    s.flags[i] = flags;
    // Counted before the strings are copied so the end callback frees an entry even if a later
    // copy fails.
    s.count = n;
    s.labels[i] = getCopyOfString(label);
    s.texts[i] = getCopyOfString(text);
}

// Requests are matched later by exact label text; repeated labels stay separate requests.
void RegisterSetValueRequest(GlobalSystem* system, const char* label, double value, int flags, const char* text) {
    system = SystemOr(system);
    SetValueRequests& r = InitialStateRegisterFor(system)->requests;
    int n = r.count + 1;
    GrowTo(r.labels, n, "initregister");
    GrowTo(r.values, n, "initregister");
    GrowTo(r.flags, n, "initregister");
    GrowTo(r.texts, n, "initregister");
    int i = r.count;
    r.labels[i] = nullptr;
    r.texts[i] = nullptr;
    r.values[i] = value;
    r.flags[i] = flags;
    r.count = n;
    r.labels[i] = getCopyOfString(label);
    r.texts[i] = getCopyOfString(text);
}

// Stores a copied null-terminated label list, the state indices of a null-terminated pointer list,
// and an int argument with five opaque pointers that are passed back unchanged when the callback
// fires.
void RegisterSetValueCallback(GlobalSystem* system, const char** labels, SetValueCallback callback, int argument,
                              void* p1, void* p2, void* p3, void* p4, void* p5, double** states, const char* text) {
    system = SystemOr(system);
    SetValueCallbacks& c = InitialStateRegisterFor(system)->callbacks;
    int n = c.count + 1;
    GrowTo(c.labelLists, n, "initregister");
    GrowTo(c.functions, n, "initregister");
    GrowTo(c.arguments, n, "initregister");
    for (auto& p : c.pointers) GrowTo(p, n, "initregister");
    GrowTo(c.stateCounts, n, "initregister");
    GrowTo(c.stateIndices, n, "initregister");
    GrowTo(c.texts, n, "initregister");

    int i = c.count;
    c.labelLists[i] = nullptr;
    c.stateIndices[i] = nullptr;
    c.texts[i] = nullptr;
    c.stateCounts[i] = 0;
    c.functions[i] = callback;
    c.arguments[i] = argument;
    void* pointers[5] = {p1, p2, p3, p4, p5};
    for (int k = 0; k < 5; ++k) c.pointers[k][i] = pointers[k];
    // The entry is counted before its lists are filled, so the end callback frees
    // whatever was copied if a copy fails half-way.
    c.count = n;

    int labelCount = 0;
    while (labels != nullptr && labels[labelCount] != nullptr) ++labelCount;
    // The extra zeroed slot ends the copied list, which FreeRegisterRecord and
    // ApplySetValueRequests walk up to null.
    auto** list = static_cast<char**>(VexCalloc(static_cast<std::size_t>(labelCount) + 1, sizeof(char*)));
    if (list == nullptr) AllocFailure("callback registration");
    c.labelLists[i] = list;
    for (int k = 0; k < labelCount; ++k) list[k] = getCopyOfString(labels[k]);

    int stateCount = 0;
    while (states != nullptr && states[stateCount] != nullptr) ++stateCount;
    // At least one slot, so a callback without states still has a buffer to free.
    auto* indices = static_cast<int32_t*>(VexMalloc(sizeof(int32_t) * (stateCount > 0 ? stateCount : 1)));
    if (indices == nullptr) AllocFailure("callback registration");
    for (int k = 0; k < stateCount; ++k) indices[k] = StateIndexIn(system, states[k]);
    c.stateIndices[i] = indices;
    c.stateCounts[i] = stateCount;
    c.texts[i] = getCopyOfString(text);
}

void ApplySetValueRequests(GlobalSystem* system, double y[], int report) {
    system = SystemOr(system);
    void** cell = RegisterCell(system);
    // With no register for the system nothing is applied and nothing is reported; y must be the
    // state vector the registered indices refer to.
    if (cell == nullptr || *cell == nullptr) return;
    auto* reg = static_cast<InitialStateRegister*>(*cell);
    const RegisteredStates& s = reg->states;
    const SetValueRequests& r = reg->requests;
    const SetValueCallbacks& c = reg->callbacks;

    Application app;
    app.saved = static_cast<double*>(VexMalloc(sizeof(double) * (s.count > 0 ? s.count : 1)));
    if (app.saved == nullptr) AllocFailure("register");
    for (int j = 0; j < s.count; ++j)
        app.saved[j] = s.stateIndices[j] >= 0 ? y[s.stateIndices[j]] : std::numeric_limits<double>::quiet_NaN();

    // Every request is matched against every registered entry, so one request may write several
    // states and several may write one, the later overwriting the earlier.
    for (int i = 0; i < r.count; ++i) {
        for (int j = 0; j < s.count; ++j) {
            if (!SameText(r.labels[i], s.labels[j])) continue;
            int d = s.stateIndices[j];
            if (d < 0) {
                multimapIntInt(&app.skipped, i, j);
                continue;
            }
            y[d] = r.values[i];
            multimapIntInt(&app.stateToRequests, d, i);
            multimapIntInt(&app.stateToRegistered, d, j);
            multimapIntInt(&app.requestToRegistered, i, j);
        }
    }

    for (int k = 0; k < c.count; ++k) {
        char** labels = c.labelLists[k];
        // A callback with no labels can never fire.
        if (labels == nullptr || labels[0] == nullptr) continue;
        bool any = false;
        for (char** l = labels; *l != nullptr; ++l) {
            for (int i = 0; i < r.count; ++i) {
                // Only requests that reached at least one state make a callback fire; one whose
                // matches were all skipped does not.
                if (SameText(*l, r.labels[i]) && CountMultimapValues(&app.requestToRegistered, i) > 0) {
                    multimapIntInt(&app.callbackToRequests, k, i);
                    any = true;
                }
            }
        }
        if (!any) continue;
        int n = c.stateCounts[k];
        struct Values {
            double* v;
            ~Values() { VexFree(v); }
        } values{static_cast<double*>(VexMalloc(sizeof(double) * (n > 0 ? n : 1)))};
        if (values.v == nullptr) AllocFailure("callback application");
        // A registered pointer that was not a state has no value to hand over.
        for (int e = 0; e < n; ++e) {
            int d = c.stateIndices[k][e];
            values.v[e] = d >= 0 ? y[d] : std::numeric_limits<double>::quiet_NaN();
        }
        // Fires once per callback, after all requests were written, with the current values of its
        // registered states.
        c.functions[k](c.arguments[k], c.pointers[0][k], c.pointers[1][k], c.pointers[2][k], c.pointers[3][k],
                       c.pointers[4][k], values.v);
    }

    int problems = ReportSetValueRequests(&s, &r, app, y, report);
    if (problems == 0) return;
    // In silent mode a second, verbose pass prints the details before the run stops; SystemExit
    // receives 0 here.
    if (!(report & 1)) ReportSetValueRequests(&s, &r, app, y, report | 1);
    VexFprintf(stderr, "Error encountered while processing set value requests.\n");
    VexFprintf(stderr, "Terminating.\n");
    SystemExit(0);
}

// ---- multimap -------------------------------------------------------------------------------

void InitIntMultimap(IntMultimap* map) { *map = IntMultimap{}; }

void FreeIntMultimap(IntMultimap* map) {
    VexFree(map->keys);
    VexFree(map->first);
    VexFree(map->last);
    VexFree(map->next);
    VexFree(map->values);
    *map = IntMultimap{};
}

// Appends value to the end of key's list, adding the key with a new list if it is absent; the key
// lookup is linear and each array grows by one element per call.
void multimapIntInt(IntMultimap* map, int key, int value) {
    int at = FindMultimapKey(map, key);
    // The last element of an existing list must still end its chain before a new one is linked
    // behind it.
    if (at >= 0 && map->next[map->last[at]] != -1) {
        VexFprintf(stderr, "in multimapIntInt,\n");
        VexFprintf(stderr, "end of list not properly terminated.\n");
        VexFprintf(stderr, "Terminating program\n");
        SystemExit(1);
        return;
    }
    int e = map->elementCount;
    GrowTo(map->next, e + 1, "memory error in multimapIntInt (e)");
    GrowTo(map->values, e + 1, "memory error in multimapIntInt (e)");
    map->next[e] = -1;
    map->values[e] = value;
    map->elementCount = e + 1;
    if (at >= 0) {
        map->next[map->last[at]] = e;
        map->last[at] = e;
        return;
    }
    int k = map->keyCount;
    GrowTo(map->keys, k + 1, "memory error in multimapIntInt (k)");
    GrowTo(map->first, k + 1, "memory error in multimapIntInt (k)");
    GrowTo(map->last, k + 1, "memory error in multimapIntInt (k)");
    map->keys[k] = key;
    map->first[k] = e;
    map->last[k] = e;
    map->keyCount = k + 1;
}

// Walks the chain from the key's first element; a null values buffer only counts, which
// CountMultimapValues relies on, and a given buffer must hold every value.
void GetMultimapValues(const IntMultimap* map, int key, int* count, int values[]) {
    int at = FindMultimapKey(map, key);
    int n = 0;
    if (at >= 0) {
        for (int e = map->first[at]; e != -1; e = map->next[e]) {
            if (values != nullptr) values[n] = map->values[e];
            ++n;
        }
    }
    *count = n;
}

int CountMultimapValues(const IntMultimap* map, int key) {
    int n = 0;
    GetMultimapValues(map, key, &n, nullptr);
    return n;
}

void GetMultimapKeys(const IntMultimap* map, int* count, int keys[]) {
    if (keys != nullptr)
        for (int k = 0; k < map->keyCount; ++k) keys[k] = map->keys[k];
    *count = map->keyCount;
}

int GetMultimapKeyCount(const IntMultimap* map) { return map->keyCount; }

int GetMultimapElementCount(const IntMultimap* map) { return map->elementCount; }

// Linear search; -1 means the key is absent, which callers test for.
int FindMultimapKey(const IntMultimap* map, int key) {
    for (int k = 0; k < map->keyCount; ++k)
        if (map->keys[k] == key) return k;
    return -1;
}
