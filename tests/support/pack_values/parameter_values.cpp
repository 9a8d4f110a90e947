// Test-only value strings of the generated model's parameters: "0" for every directory
// entry. The model's own values replace these (this archive member is then never linked).
#include "model/api/model_symbols.h"

const char* ParameterValueStrings[2274];

namespace {
[[maybe_unused]] const bool filled = [] {
    for (const char*& text : ParameterValueStrings) text = "0";
    return true;
}();
}  // namespace
