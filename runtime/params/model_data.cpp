/*
 * Holds the per-model data block: a block created from a model description owns arrays whose
 * lengths come from the description's counts, and a parameter directory maps each item index to a
 * kind, an index in that kind's array, a variable and an owning instance. Getters and setters
 * resolve an index to a slot through Entry and the kind-specific slot helpers, which refuse a
 * wrong kind or an index outside the array. Values from a parameter file or an array of strings
 * are applied one directory entry at a time through SetItemFromText, skipping items MarkItemSet
 * has marked. ApplyInitialValues then copies real values out to variables, states and constants.
 * The description, directory, id table, instance names and the two variable tables are kept by
 * pointer and never freed here.
 */
#include "runtime/params/model_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "runtime/data/data_readers.h"
#include "runtime/params/global_params.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/cipher.h"
#include "runtime/util/string_utils.h"

namespace {
// Array sizes and loop bounds in this file all come from the description through here.
int Count(const ModelDataBlock* block, ModelDescriptionField field) { return block->description->field[field]; }

// A zero or negative count leaves the array null and counts as success, so users of each array
// check for null as well as the count.
template <class T>
bool AllocateArray(T*& array, int count) {
    array = nullptr;
    if (count <= 0) return true;
    array = static_cast<T*>(VexCalloc(static_cast<std::size_t>(count), sizeof(T)));
    return array != nullptr;
}

// Does nothing for a null array or a count of zero or less.
template <class T>
void ZeroArray(T* array, int count) {
    if (array != nullptr && count > 0) std::memset(array, 0, sizeof(T) * static_cast<std::size_t>(count));
}
}  // namespace

int CreateModelDataBlock(ModelDataBlock** out, const ModelDescription* description,
                         const ParameterDirectoryEntry* directory, const VariableIdEntry* variableIds,
                         const char* const* instanceNames, const int32_t* stateVariables,
                         const int32_t* constantVariables) {
    *out = nullptr;
    // *out stays null on every failure, a null description included.
    if (description == nullptr) return -401;
    auto* block = static_cast<ModelDataBlock*>(VexCalloc(1, sizeof(ModelDataBlock)));
    if (block == nullptr) return -401;
    block->description = description;
    block->directory = directory;
    block->variableIds = variableIds;
    block->instanceNames = instanceNames;
    block->stateVariables = stateVariables;
    block->constantVariables = constantVariables;
    // The && chain stops at the first failed allocation.
    bool ok = AllocateArray(block->variables, Count(block, kDescVariables)) &&
              AllocateArray(block->inputs, Count(block, kDescInputs)) &&
              AllocateArray(block->outputs, Count(block, kDescOutputs)) &&
              AllocateArray(block->setMarks, Count(block, kDescDirectoryEntries)) &&
              AllocateArray(block->realParameters, Count(block, kDescRealParameters)) &&
              AllocateArray(block->integerParameters, Count(block, kDescIntegerParameters)) &&
              AllocateArray(block->textParameters, Count(block, kDescTextParameters)) &&
              AllocateArray(block->stateValues, Count(block, kDescStateValues)) &&
              AllocateArray(block->constantValues, Count(block, kDescConstantValues)) &&
              AllocateArray(block->fixedValues, Count(block, kDescFixedValues)) &&
              AllocateArray(block->realStore, Count(block, kDescRealStore)) &&
              AllocateArray(block->integerStore, Count(block, kDescIntegerStore)) &&
              AllocateArray(block->pointerStore, Count(block, kDescPointerStore)) &&
              AllocateArray(block->gatherBuffer, Count(block, kDescGatherBuffer));
    if (!ok) {
        // The partly built block goes through the normal destroy path, which frees whatever was
        // allocated.
        DestroyModelDataBlock(&block);
        return -401;
    }
    *out = block;
    return 0;
}

int DestroyModelDataBlock(ModelDataBlock** blockRef) {
    // A null reference or null block is a no-op that returns 0.
    if (blockRef == nullptr || *blockRef == nullptr) return 0;
    ModelDataBlock* block = *blockRef;
    if (block->textParameters != nullptr) {
        // Each text parameter is a separate string, as SetItemText stores, so each is freed before
        // the array holding it.
        for (int i = 0; i < Count(block, kDescTextParameters); ++i) VexFree(block->textParameters[i]);
    }
    for (void* array : {static_cast<void*>(block->variables), static_cast<void*>(block->inputs),
                        static_cast<void*>(block->outputs), static_cast<void*>(block->setMarks),
                        static_cast<void*>(block->realParameters), static_cast<void*>(block->integerParameters),
                        static_cast<void*>(block->textParameters), static_cast<void*>(block->stateValues),
                        static_cast<void*>(block->constantValues), static_cast<void*>(block->fixedValues),
                        static_cast<void*>(block->realStore), static_cast<void*>(block->integerStore),
                        static_cast<void*>(block->pointerStore), static_cast<void*>(block->gatherBuffer)}) {
        VexFree(array);
    }
    VexFree(block);
    *blockRef = nullptr;
    return 0;
}

// Zeroes variables, inputs and outputs only; parameters, states, constants and stores keep their
// values. ApplyInitialValues calls this first.
void ClearModelArrays(ModelDataBlock* block) {
    ZeroArray(block->variables, Count(block, kDescVariables));
    ZeroArray(block->inputs, Count(block, kDescInputs));
    ZeroArray(block->outputs, Count(block, kDescOutputs));
}

// Zeroes the three stores only, leaving every other array as it is.
void ClearModelStores(ModelDataBlock* block) {
    ZeroArray(block->realStore, Count(block, kDescRealStore));
    ZeroArray(block->integerStore, Count(block, kDescIntegerStore));
    ZeroArray(block->pointerStore, Count(block, kDescPointerStore));
}

namespace {
// Result for an index outside the directory or an entry whose kind does not fit the call.
constexpr int kNotFound = -101;

// Null for a null block or directory, or an index outside 0 to the directory count minus 1.
const ParameterDirectoryEntry* Entry(const ModelDataBlock* block, int index) {
    if (block == nullptr || block->directory == nullptr) return nullptr;
    if (index < 0 || index >= Count(block, kDescDirectoryEntries)) return nullptr;
    return &block->directory[index];
}

// The slot of a real-valued entry in the array of its kind; null when the entry is not
// real-valued or its index lies outside that array.
double* RealSlot(ModelDataBlock* block, const ParameterDirectoryEntry* e) {
    double* array = nullptr;
    int count = 0;
    // Four kinds are real-valued, each with its own array and count.
    switch (e->kind) {
        case kKindRealParameter:
            array = block->realParameters;
            count = Count(block, kDescRealParameters);
            break;
        case kKindFixedVariable:
            array = block->fixedValues;
            count = Count(block, kDescFixedValues);
            break;
        case kKindState:
            array = block->stateValues;
            count = Count(block, kDescStateValues);
            break;
        case kKindConstant:
            array = block->constantValues;
            count = Count(block, kDescConstantValues);
            break;
        default:
            return nullptr;
    }
    // Example: a kKindState entry with index 4 in a block with 3 state values gives null.
    if (array == nullptr || e->index < 0 || e->index >= count) return nullptr;
    return &array[e->index];
}

// Only kKindIntegerParameter entries whose index lies inside the integer parameter array give a
// slot.
int32_t* IntSlot(ModelDataBlock* block, const ParameterDirectoryEntry* e) {
    if (e->kind != kKindIntegerParameter || block->integerParameters == nullptr) return nullptr;
    if (e->index < 0 || e->index >= Count(block, kDescIntegerParameters)) return nullptr;
    return &block->integerParameters[e->index];
}

// Only kKindTextParameter entries whose index lies inside the text parameter array give a slot.
char** TextSlot(ModelDataBlock* block, const ParameterDirectoryEntry* e) {
    if (e->kind != kKindTextParameter || block->textParameters == nullptr) return nullptr;
    if (e->index < 0 || e->index >= Count(block, kDescTextParameters)) return nullptr;
    return &block->textParameters[e->index];
}

const char* OwnerName(const ModelDataBlock* block, const ParameterDirectoryEntry* e) {
    // Empty string for no instance table, no entry or a negative owner, and when the table holds
    // null for that owner.
    if (block->instanceNames == nullptr || e == nullptr || e->owner < 0) return "";
    const char* name = block->instanceNames[e->owner];
    return name != nullptr ? name : "";
}

// message must hold kGPMessageSize bytes; snprintf cuts a longer text to fit, and a null message
// is skipped.
void WriteCheckMessage(const ModelDataBlock* block, int index, char* message) {
    if (message != nullptr)
        std::snprintf(message, kGPMessageSize, "Check parameters of %s.\n", OwnerName(block, Entry(block, index)));
}

constexpr int kNoMemory = -103;

// Applies one value text to an entry unless it was set through the model interface. The
// text is worked on in a copy of its own (kNoMemory when none can be made); a marked text
// is deciphered first, and one that does not decipher fails like a bad value.
int ApplyValueText(ModelDataBlock* block, int index, const char* text) {
    // An item MarkItemSet stored 2 for is left alone and counts as applied, so values from a file
    // or string array never override it.
    if (block->setMarks != nullptr && block->setMarks[index] == 2) return 0;
    struct Copy {
        char* text;
        ~Copy() { VexFree(text); }
    } value{TryNewString(text != nullptr ? text : "")};
    if (value.text == nullptr) return kNoMemory;
    // Only texts IsEnciphered recognises are passed to DecipherIfMarked; a null result gives -104,
    // otherwise the copy goes on to SetItemFromText.
    if (IsEnciphered(value.text) && DecipherIfMarked(value.text) == nullptr) return -104;
    return SetItemFromText(block, index, value.text);
}

// The result of one entry of a reader; a failed entry other than a lack of memory names
// its owner in the message.
int CheckEntry(const ModelDataBlock* block, int index, int result, char* message) {
    if (result != 0 && result != kNoMemory) WriteCheckMessage(block, index, message);
    return result;
}

// Example: "  1.5\r\n" gives "1.5"; an all-blank line gives an empty string.
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Case-sensitive substring test: SUBHIDDEN matches, hidden does not.
bool HoldsHidden(const char* name) { return name != nullptr && std::strstr(name, "HIDDEN") != nullptr; }
}  // namespace

// Fixed variables go to the block's variable array at e->variable, states and constants to the
// caller's arrays at e->index; RealSlot gives null for integer and text entries, so they are
// skipped, and a null states or constants array skips that kind.
int ApplyInitialValues(ModelDataBlock* block, double* states, double* constants) {
    if (block == nullptr) return 0;
    ClearModelArrays(block);
    const int entries = block->directory != nullptr ? Count(block, kDescDirectoryEntries) : 0;
    for (int i = 0; i < entries; ++i) {
        const ParameterDirectoryEntry* e = &block->directory[i];
        const double* value = RealSlot(block, e);
        if (value == nullptr) continue;
        if (e->kind == kKindFixedVariable) {
            if (block->variables != nullptr && e->variable >= 0 && e->variable < Count(block, kDescVariables))
                block->variables[e->variable] = *value;
        } else if (e->kind == kKindState) {
            // states must hold at least the description's state count, since e->index was checked
            // only against that count by RealSlot.
            if (states != nullptr) states[e->index] = *value;
        } else if (e->kind == kKindConstant) {
            if (constants != nullptr) constants[e->index] = *value;
        }
    }
    return 0;
}

int GetBlockDescription(ModelDataBlock* block, const ModelDescription** description) {
    *description = block != nullptr ? block->description : nullptr;
    return 0;
}

int GetBlockDirectory(ModelDataBlock* block, const ParameterDirectoryEntry** directory) {
    *directory = block != nullptr ? block->directory : nullptr;
    return 0;
}

// Copies exactly the description's input count, so values must hold that many; null arrays or a
// zero count copy nothing, and the result is 0 either way.
int SetBlockInputs(ModelDataBlock* block, const double* values) {
    const int n = Count(block, kDescInputs);
    if (n > 0 && block->inputs != nullptr && values != nullptr)
        std::memcpy(block->inputs, values, sizeof(double) * static_cast<std::size_t>(n));
    return 0;
}

// Copies exactly the description's output count into values; null arrays or a zero count copy
// nothing, and the result is 0 either way.
int GetBlockOutputs(ModelDataBlock* block, double* values) {
    const int n = Count(block, kDescOutputs);
    if (n > 0 && block->outputs != nullptr && values != nullptr)
        std::memcpy(values, block->outputs, sizeof(double) * static_cast<std::size_t>(n));
    return 0;
}

// Linked is bit 0 of the entry's flags; an unknown index reports 0 and returns kNotFound.
int IsItemLinked(ModelDataBlock* block, int index, int* linked) {
    const ParameterDirectoryEntry* e = Entry(block, index);
    *linked = e != nullptr ? (e->flags & 1) : 0;
    return e != nullptr ? 0 : kNotFound;
}

// Stores 2, the mark ApplyValueText checks, so later file or string reads skip this item.
int MarkItemSet(ModelDataBlock* block, int index) {
    if (Entry(block, index) == nullptr || block->setMarks == nullptr) return kNotFound;
    block->setMarks[index] = 2;
    return 0;
}

// Integer parameters report 0, text parameters 2, and every other kind 1, the real-valued ones
// included.
int GetItemValueType(ModelDataBlock* block, int index, int* type) {
    const ParameterDirectoryEntry* e = Entry(block, index);
    if (e == nullptr) return kNotFound;
    *type = e->kind == kKindIntegerParameter ? 0 : e->kind == kKindTextParameter ? 2 : 1;
    return 0;
}

// kNotFound for an unknown index or an entry that is not an integer parameter; *value is then
// untouched.
int GetItemInt(ModelDataBlock* block, int index, int* value) {
    const ParameterDirectoryEntry* e = Entry(block, index);
    const int32_t* slot = e != nullptr ? IntSlot(block, e) : nullptr;
    if (slot == nullptr) return kNotFound;
    *value = *slot;
    return 0;
}

int GetItemReal(ModelDataBlock* block, int index, double* value) {
    const ParameterDirectoryEntry* e = Entry(block, index);
    const double* slot = e != nullptr ? RealSlot(block, e) : nullptr;
    if (slot == nullptr) return kNotFound;
    *value = *slot;
    return 0;
}

// The stored pointer is handed out, not a copy; the block still owns it and frees it on the next
// SetItemText.
int GetItemText(ModelDataBlock* block, int index, char** text) {
    const ParameterDirectoryEntry* e = Entry(block, index);
    char** slot = e != nullptr ? TextSlot(block, e) : nullptr;
    if (slot == nullptr) return kNotFound;
    *text = *slot;
    return 0;
}

int SetItemInt(ModelDataBlock* block, int index, int value) {
    const ParameterDirectoryEntry* e = Entry(block, index);
    int32_t* slot = e != nullptr ? IntSlot(block, e) : nullptr;
    if (slot == nullptr) return kNotFound;
    *slot = value;
    return 0;
}

int SetItemReal(ModelDataBlock* block, int index, double value) {
    const ParameterDirectoryEntry* e = Entry(block, index);
    double* slot = e != nullptr ? RealSlot(block, e) : nullptr;
    if (slot == nullptr) return kNotFound;
    *slot = value;
    return 0;
}

// A null text clears the slot; otherwise the copy is made before the old text is freed, so a
// failed copy (-100) leaves the old value in place.
int SetItemText(ModelDataBlock* block, int index, const char* text) {
    const ParameterDirectoryEntry* e = Entry(block, index);
    char** slot = e != nullptr ? TextSlot(block, e) : nullptr;
    if (slot == nullptr) return kNotFound;
    char* copy = nullptr;
    if (text != nullptr) {
        copy = TryNewString(text);
        if (copy == nullptr) return -100;
    }
    VexFree(*slot);
    *slot = copy;
    return 0;
}

// Text parameters store the text after SubstituteGPText, or the text itself when that gives null;
// every other kind evaluates the text with EvaluateGPExpression and stores the number.
int SetItemFromText(ModelDataBlock* block, int index, char* text) {
    if (block == nullptr) return -100;
    const ParameterDirectoryEntry* e = Entry(block, index);
    // Kinds outside 0 to kKindConstant have no slot.
    if (e == nullptr || e->kind < 0 || e->kind > kKindConstant) return kNotFound;
    if (e->kind == kKindTextParameter) {
        char* expanded = SubstituteGPText(text);
        const int result = SetItemText(block, index, expanded != nullptr ? expanded : text);
        VexFree(expanded);
        return result;
    }
    double value = 0.0;
    if (EvaluateGPExpression(text, &value) != 0) return -104;
    if (e->kind == kKindIntegerParameter) {
        // Outside the int range (or NaN) the conversion has no defined result.
        if (!(std::trunc(value) >= -2147483648.0 && std::trunc(value) <= 2147483647.0)) return -104;
        return SetItemInt(block, index, static_cast<int>(value));
    }
    // Real parameters, fixed variables, states and constants end here; RealSlot rejects any other
    // kind.
    return SetItemReal(block, index, value);
}

// The first entry whose variable matches wins; *index and *kind are written only on a match.
int FindItemByVariable(ModelDataBlock* block, int variable, int* index, int* kind) {
    const int entries = block != nullptr && block->directory != nullptr ? Count(block, kDescDirectoryEntries) : 0;
    for (int i = 0; i < entries; ++i) {
        if (block->directory[i].variable != variable) continue;
        *index = i;
        *kind = block->directory[i].kind;
        return 0;
    }
    return kNotFound;
}

// Applies one line per directory entry in directory order; the first failing entry stops the read
// with its result, entries before it keep their new values, and a file with fewer lines than
// entries gives -103.
int ReadItemFile(ModelDataBlock* block, const char* path, char* message) {
    if (block == nullptr || path == nullptr) return -100;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return -102;
    // The file is closed on every way out, a fatal stop included.
    struct Closer {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};
    struct Buffer {
        char* text = nullptr;
        uint64_t size = 0;
        // ReadLongLine grows this buffer as needed; it is freed on every return.
        ~Buffer() { VexFree(text); }
    } buffer;
    const int entries = block->directory != nullptr ? Count(block, kDescDirectoryEntries) : 0;
    for (int i = 0; i < entries; ++i) {
        const char* line = ReadLongLine(file, &buffer.text, &buffer.size);
        if (line == nullptr) return -103;
        // Surrounding blanks and the line end are trimmed before the value is applied.
        const int result = CheckEntry(block, i, ApplyValueText(block, i, Trimmed(line).c_str()), message);
        if (result != 0) return result;
    }
    return 0;
}

// strings must hold one element per directory entry; a null element is applied as an empty string.
int ReadItemStrings(ModelDataBlock* block, const char** strings, char* message) {
    if (block == nullptr || strings == nullptr) return -100;
    const int entries = block->directory != nullptr ? Count(block, kDescDirectoryEntries) : 0;
    for (int i = 0; i < entries; ++i) {
        const int result = CheckEntry(block, i, ApplyValueText(block, i, strings[i]), message);
        if (result != 0) return result;
    }
    return 0;
}

// Returns the variable of the first id entry whose instance, submodel and name all match exactly,
// or -1; entries with instance -1, HIDDEN in the submodel or name, or a null submodel or name are
// never matched, so an instance of -1 never finds anything.
int FindItemId(ModelDataBlock* block, const char* submodel, int instance, const char* variable) {
    if (block == nullptr || block->variableIds == nullptr || submodel == nullptr || variable == nullptr) return -1;
    const int count = Count(block, kDescVariableIds);
    for (int i = 0; i < count; ++i) {
        const VariableIdEntry& id = block->variableIds[i];
        if (id.instance == -1 || id.instance != instance) continue;
        if (HoldsHidden(id.submodel) || HoldsHidden(id.name)) continue;
        if (id.submodel == nullptr || id.name == nullptr) continue;
        if (std::strcmp(id.submodel, submodel) == 0 && std::strcmp(id.name, variable) == 0) return id.variable;
    }
    return -1;
}

// Searches the model data of the global system; -1 when there is no system or no model data.
int FindItemIdInCurrent(const char* name, int key, const char* title) {
    GlobalSystem* system = GetGlobalSystem();
    if (system == nullptr || system->modelData == nullptr) return -1;
    return FindItemId(system->modelData, name, key, title);
}
