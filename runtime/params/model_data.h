// Parameters, stores, initial values and arrays of a generated model, sized and
// addressed by the model's static description tables.
#pragma once
#include <cstdint>

#include "runtime/system/model_description.h"

// 0, or -401 (nothing left allocated, *out null).
int CreateModelDataBlock(ModelDataBlock** out, const ModelDescription* description,
                         const ParameterDirectoryEntry* directory, const VariableIdEntry* variableIds,
                         const char* const* instanceNames, const int32_t* stateVariables,
                         const int32_t* constantVariables);
int DestroyModelDataBlock(ModelDataBlock** block);
void ClearModelArrays(ModelDataBlock* block);
void ClearModelStores(ModelDataBlock* block);
// ClearModelArrays, then the fixed values into their variables, the state initial values
// into states and the constant values into constants (each skipped when null). 0.
int ApplyInitialValues(ModelDataBlock* block, double* states, double* constants);

int GetBlockDescription(ModelDataBlock* block, const ModelDescription** description);
int GetBlockDirectory(ModelDataBlock* block, const ParameterDirectoryEntry** directory);
int SetBlockInputs(ModelDataBlock* block, const double* values);
int GetBlockOutputs(ModelDataBlock* block, double* values);

// Access by directory entry index: 0, or -101 when the index (or the entry's kind) does
// not fit the operation.
int IsItemLinked(ModelDataBlock* block, int index, int* linked);
int MarkItemSet(ModelDataBlock* block, int index);
// 0 integer, 2 text, 1 real (every other kind).
int GetItemValueType(ModelDataBlock* block, int index, int* type);
int GetItemInt(ModelDataBlock* block, int index, int* value);
int GetItemReal(ModelDataBlock* block, int index, double* value);
// The block's own string, not a copy.
int GetItemText(ModelDataBlock* block, int index, char** text);
int SetItemInt(ModelDataBlock* block, int index, int value);
int SetItemReal(ModelDataBlock* block, int index, double value);
// -100 when the copy cannot be made.
int SetItemText(ModelDataBlock* block, int index, const char* text);
// The value of an entry from its text: an expression over the real global parameters, or
// for a text parameter the text with the text global parameters expanded. -100 null
// block, -101 bad index, -104 the text does not evaluate (or, for an integer parameter,
// does not give a number within the int range).
int SetItemFromText(ModelDataBlock* block, int index, char* text);
int FindItemByVariable(ModelDataBlock* block, int variable, int* index, int* kind);

// One value per directory entry in directory order, skipping entries marked set. On the
// first failure of a value message (kGPMessageSize bytes) receives "Check parameters of
// %s.\n" with the owner instance. -103 when memory runs out (no message); ReadItemFile
// also gives -100 for a null block or path, -102 for no file and -103 for fewer lines
// than entries.
int ReadItemFile(ModelDataBlock* block, const char* path, char* message);
int ReadItemStrings(ModelDataBlock* block, const char** strings, char* message);
// Variable number of a named variable of a submodel instance, or -1; entries named
// "HIDDEN" are never found.
int FindItemId(ModelDataBlock* block, const char* submodel, int instance, const char* variable);
// The same in the current system's model; -1 without a system or model.
int FindItemIdInCurrent(const char* name, int key, const char* title);
