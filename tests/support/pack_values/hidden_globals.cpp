// Test-only hidden global parameters of the generated model: none. The model's own replace
// these (this archive member is then never linked).
#include "model/api/model_symbols.h"

const int ModelHiddenGlobalCount = 0;
const char* const ModelHiddenGlobalValues[1] = {nullptr};
