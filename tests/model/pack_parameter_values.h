// The pack's parameter values read as the model interface reads them: the hidden global
// parameters declared and evaluated, then every value string into the data block.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/api/model_symbols.h"
#include "runtime/params/global_params.h"
#include "runtime/params/model_data.h"
#include "runtime/system/global_system.h"

inline void ReadPackParameterValues(GlobalSystem* s, ModelDataBlock* block) {
    std::vector<char> message(kGPMessageSize, '\0');
    for (int k = 0; k < ModelHiddenGlobalCount; ++k) {
        const std::string name = std::string(kHiddenGPPrefix) + std::to_string(k);
        ASSERT_EQ(DeclareGlobalParam(s, name.c_str(), ModelHiddenGlobalValues[k], kGPTypeReal, message.data()), 0)
            << message.data();
    }
    ASSERT_EQ(EvaluateGlobalParams(s, 1, message.data()), 0) << message.data();
    ASSERT_EQ(ReadItemStrings(block, ParameterValueStrings, message.data()), 0) << message.data();
}
