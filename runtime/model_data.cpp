/*
 * Builds and tears down a model's data block. The block keeps pointers to the description and the
 * tables passed in, and allocates each working array with a length read from the description's
 * count table. Creation either returns a complete block or frees whatever it had allocated and
 * returns -401. Destruction frees the text parameter strings before their array, then every array
 * and the block, and nulls the caller's pointer. The clear functions zero arrays in place without
 * reallocating them.
 */
#include "runtime/model_data.h"

#include <cstring>
#include <initializer_list>

#include "runtime/vex_alloc.h"

namespace {
// Reads one entry of the description's count table, e.g. Count(block, kDescInputs) is
// description->field[kDescInputs].
int Count(const ModelDataBlock* block, ModelDescriptionField field) { return block->description->field[field]; }

// A count of 0 or less leaves the array null and still counts as success, so empty arrays need no
// allocation; otherwise true only when VexCalloc returned memory.
template <class T>
bool AllocateArray(T*& array, int count) {
    array = nullptr;
    if (count <= 0) return true;
    array = static_cast<T*>(VexCalloc(static_cast<std::size_t>(count), sizeof(T)));
    return array != nullptr;
}

// Skips null arrays and non-positive counts, so a block whose arrays are absent can still be
// cleared.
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
    // -401 covers a missing description as well as any allocation failure.
    if (description == nullptr) return -401;
    auto* block = static_cast<ModelDataBlock*>(VexCalloc(1, sizeof(ModelDataBlock)));
    if (block == nullptr) return -401;
    // The description and tables are only referenced; DestroyModelDataBlock frees none of them.
    block->description = description;
    block->directory = directory;
    block->variableIds = variableIds;
    block->instanceNames = instanceNames;
    block->stateVariables = stateVariables;
    block->constantVariables = constantVariables;
    // The && chain stops at the first failed allocation; the arrays after it stay null from the
    // block's calloc, so the destroy below can go over all of them.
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
    // Destroying frees whatever part was allocated and nulls block; *out was set to null at the
    // start and stays so.
    if (!ok) {
        DestroyModelDataBlock(&block);
        return -401;
    }
    *out = block;
    return 0;
}

int DestroyModelDataBlock(ModelDataBlock** blockRef) {
    if (blockRef == nullptr || *blockRef == nullptr) return 0;
    ModelDataBlock* block = *blockRef;
    // Text parameter strings are freed by the description's count; the array came from calloc, so
    // entries never set are null.
    if (block->textParameters != nullptr) {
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

// Zeros variables, inputs and outputs only; parameters, state values and stores keep their
// contents.
void ClearModelArrays(ModelDataBlock* block) {
    ZeroArray(block->variables, Count(block, kDescVariables));
    ZeroArray(block->inputs, Count(block, kDescInputs));
    ZeroArray(block->outputs, Count(block, kDescOutputs));
}

// Zeros the three stores and leaves every other array untouched.
void ClearModelStores(ModelDataBlock* block) {
    ZeroArray(block->realStore, Count(block, kDescRealStore));
    ZeroArray(block->integerStore, Count(block, kDescIntegerStore));
    ZeroArray(block->pointerStore, Count(block, kDescPointerStore));
}
