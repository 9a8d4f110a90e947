// A small stand-in for a generated model: its static description tables in the shapes a
// generated model provides, with entries of every kind, for the tests of the runtime.
//
// Variables: 0 x and 1 v (states of MASS01 instance 1), 2 c0 (constant of SPRING01
// instance 1), 3 f0 and 4 f1 (fixed variables), 5 gain (linked parameter), 6 force
// (input), 7 position (output), 8 and 9 internal (hidden from lookup by name).
// Global parameters the model declares: real a = 1.5, text datadir = /data and one hidden
// real, k_secret = 0.25.
#pragma once
#include <cstdint>

#include "runtime/params/model_data.h"

struct GlobalSystem;

// Directory entry indexes.
enum TestModelEntry {
    kTestMass = 0,        // real parameter 0, "2*a"
    kTestGain = 1,        // real parameter 1, linked, "4.5"
    kTestStiffness = 2,   // real parameter 2, "k_secret*4"
    kTestCells = 3,       // integer parameter 0, "3"
    kTestMode = 4,        // integer parameter 1, "7"
    kTestCurveFile = 5,   // text parameter 0, "${datadir}/curve.data"
    kTestLabel = 6,       // text parameter 1, "plain text"
    kTestFixedF0 = 7,     // fixed value 0 -> variable 3, "0.5"
    kTestFixedF1 = 8,     // fixed value 1 -> variable 4, "-1"
    kTestStateX = 9,      // state 0 -> variable 0, "1"
    kTestStateV = 10,     // state 1 -> variable 1, "0"
    kTestConstantC0 = 11, // constant 0 -> variable 2, "a+1"
    kTestEntryCount = 12
};

extern const ModelDescription TestModelDescription;
extern const ParameterDirectoryEntry TestModelDirectory[kTestEntryCount];
extern const VariableIdEntry TestModelVariableIds[];
extern const char* const TestModelInstanceNames[];
extern const int32_t TestModelFixedVariables[];
extern const int32_t TestModelStateVariables[];
extern const int32_t TestModelConstantVariables[];
extern const char* const TestModelRunParameterStrings[2];
// Enciphered, as a generated model stores them; TestModelPlainValueStrings holds the
// same values in clear.
extern const char* TestModelValueStrings[kTestEntryCount];
extern const char* TestModelPlainValueStrings[kTestEntryCount];
extern const char* const TestModelInputNames[];
extern const char* const TestModelOutputNames[];

// A model data block over the test model's tables (0, or -401).
int CreateTestModelBlock(ModelDataBlock** block);
// Declares the model's own global parameters, the hidden one among them; 0 or -200.
int TestModelDeclareGlobalParams(GlobalSystem* system, char* message);
