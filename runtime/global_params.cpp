/*
 * Creates and frees a system's real and text global parameters and looks them up by name or index.
 * Each list is a set of parallel arrays (status, name, expression, value) sharing one index, with
 * the count giving the used length. Every lookup goes through the system from GetGlobalSystem, so
 * with no current system or no parameter record it reports nothing.
 */
#include "runtime/global_params.h"

#include <cstring>

#include "runtime/global_system.h"
#include "runtime/message_path.h"
#include "runtime/vex_alloc.h"

namespace {
// Null when no system is current or the system has no parameter record; each lookup then returns 0
// or null.
GlobalParams* CurrentParams() {
    GlobalSystem* system = GetGlobalSystem();
    return system != nullptr ? system->globalParams : nullptr;
}

void FreeTexts(char** texts, int count) {
    if (texts == nullptr) return;
    for (int i = 0; i < count; ++i) VexFree(texts[i]);
    VexFree(texts);
}
}  // namespace

// When allocation fails, AllocFailure is reported and the null pointer is still returned.
GlobalParams* CreateVEXGlobalParams() {
    auto* params = static_cast<GlobalParams*>(VexCalloc(1, sizeof(GlobalParams)));
    if (params == nullptr) AllocFailure("CreateVEXGlobalParams");
    return params;
}

// Name, expression and text-value entries are freed one by one up to the count before their
// arrays; values and statuses are plain arrays.
void FreeVEXGlobalParams(GlobalParams* params) {
    if (params == nullptr) return;
    FreeTexts(params->realNames, params->realCount);
    FreeTexts(params->realExpressions, params->realCount);
    VexFree(params->realValues);
    VexFree(params->realStatus);
    FreeTexts(params->textNames, params->textCount);
    FreeTexts(params->textExpressions, params->textCount);
    FreeTexts(params->textValues, params->textCount);
    VexFree(params->textStatus);
    VexFree(params->master_path);
    VexFree(params->master_extension);
    VexFree(params);
}

// An unknown name and a declared but unevaluated one (status 0) both give 0; the value is written
// only when 1 is returned. Names are compared case-sensitively.
int GetRealGPValue(const char* name, double* value) {
    GlobalParams* params = CurrentParams();
    if (params == nullptr || name == nullptr) return 0;
    for (int i = 0; i < params->realCount; ++i) {
        if (std::strcmp(params->realNames[i], name) == 0) {
            if (params->realStatus[i] == 0) return 0;
            if (value != nullptr) *value = params->realValues[i];
            return 1;
        }
    }
    return 0;
}

int GetTextGPValue(const char* name, char** text) {
    GlobalParams* params = CurrentParams();
    if (params == nullptr || name == nullptr) return 0;
    for (int i = 0; i < params->textCount; ++i) {
        if (std::strcmp(params->textNames[i], name) == 0) {
            if (params->textStatus[i] == 0) return 0;
            if (text != nullptr) *text = params->textValues[i];
            return 1;
        }
    }
    return 0;
}

// These accessors hand out the record's live arrays, not copies; the length goes to count and is 0
// without a record.
double* GetRealGPValueArray(int* count) {
    GlobalParams* params = CurrentParams();
    if (count != nullptr) *count = params != nullptr ? params->realCount : 0;
    return params != nullptr ? params->realValues : nullptr;
}

char** GetRealGPNames(int* count) {
    GlobalParams* params = CurrentParams();
    if (count != nullptr) *count = params != nullptr ? params->realCount : 0;
    return params != nullptr ? params->realNames : nullptr;
}

char** GetTextGPValueArray(int* count) {
    GlobalParams* params = CurrentParams();
    if (count != nullptr) *count = params != nullptr ? params->textCount : 0;
    return params != nullptr ? params->textValues : nullptr;
}

char** GetTextGPNames(int* count) {
    GlobalParams* params = CurrentParams();
    if (count != nullptr) *count = params != nullptr ? params->textCount : 0;
    return params != nullptr ? params->textNames : nullptr;
}

int GetRealGPCount() {
    GlobalParams* params = CurrentParams();
    return params != nullptr ? params->realCount : 0;
}

// Defined means evaluated (1) or set by name (2); declared (0), being evaluated (3) and an index
// out of range all give 0.
int IsRealGPDefined(int index) {
    GlobalParams* params = CurrentParams();
    if (params == nullptr || index < 0 || index >= params->realCount) return 0;
    int status = params->realStatus[index];
    return (status == 1 || status == 2) ? 1 : 0;
}
