// Register of labelled states and of requests to overwrite their initial values, applied
// once at the end of initialisation, and the int-to-list-of-int multimap it reports with.
#pragma once
#include <cstdint>

struct GlobalSystem;

using SetValueCallback = void (*)(int argument, void* p1, void* p2, void* p3, void* p4, void* p5, double values[]);

struct RegisteredStates {
    char** labels;
    int32_t* stateIndices;  // -1 when the registered pointer was not a state cell
    int32_t* flags;         // bit 0: more than one request is an error
    char** texts;
    int32_t count;
};

struct SetValueRequests {
    char** labels;
    double* values;
    int32_t* flags;  // bit 0: several targets are an error; bit 1: no target is an error
    char** texts;
    int32_t count;
};

struct SetValueCallbacks {
    char*** labelLists;  // each null-terminated
    SetValueCallback* functions;
    int32_t* arguments;
    void** pointers[5];
    int32_t* stateCounts;
    int32_t** stateIndices;
    char** texts;
    int32_t count;
};

struct InitialStateRegister {
    RegisteredStates states;
    SetValueRequests requests;
    SetValueCallbacks callbacks;
};

// Flag operations.
inline int SetMultipleIsError(int flags) { return flags | 1; }
inline int ClearMultipleIsError(int flags) { return flags & ~1; }
inline int IsMultipleError(int flags) { return flags & 1; }
inline int SetNoTargetIsError(int flags) { return flags | 2; }
inline int ClearNoTargetIsError(int flags) { return flags & ~2; }
inline int IsNoTargetError(int flags) { return flags & 2; }

char* getCopyOfString(const char* text);

InitialStateRegister* InitialStateRegisterFor(GlobalSystem* system);
void FreeInitialStateRegister();
// A null system means the current one.
void RegisterInitialState(GlobalSystem* system, const char* label, double* state, int flags, const char* text);
void RegisterSetValueRequest(GlobalSystem* system, const char* label, double value, int flags, const char* text);
void RegisterSetValueCallback(GlobalSystem* system, const char** labels, SetValueCallback callback, int argument,
                              void* p1, void* p2, void* p3, void* p4, void* p5, double** states, const char* text);
// Bit 0 of report asks for the detailed listing. Stops the run in order when a request
// could not be applied as its flags demand.
void ApplySetValueRequests(GlobalSystem* system, double y[], int report);

// int key -> list of int values, keys and values kept in insertion order.
struct IntMultimap {
    int32_t keyCount;
    int32_t elementCount;
    int32_t* keys;
    int32_t* first;
    int32_t* last;
    int32_t* next;
    int32_t* values;
};

void InitIntMultimap(IntMultimap* map);
void FreeIntMultimap(IntMultimap* map);
void multimapIntInt(IntMultimap* map, int key, int value);
void GetMultimapValues(const IntMultimap* map, int key, int* count, int values[]);
int CountMultimapValues(const IntMultimap* map, int key);
void GetMultimapKeys(const IntMultimap* map, int* count, int keys[]);
int GetMultimapKeyCount(const IntMultimap* map);
int GetMultimapElementCount(const IntMultimap* map);
int FindMultimapKey(const IntMultimap* map, int key);
