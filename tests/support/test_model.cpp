/*
 * Defines the static tables of a small model with entries of every kind, for tests of the runtime.
 * TestModelDescription holds the counts, and these agree with the tables below: 12 directory
 * entries, 9 variable ids, and 2 state, 1 constant and 2 fixed variables. Each directory entry
 * names a kind, an index within that kind and, where it has one, a variable. CreateTestModelBlock
 * passes the description, directory, ids, instance names and the state and constant lists to
 * CreateModelDataBlock. TestModelDeclareGlobalParams declares three global parameters in a fixed
 * order.
 */
#include "support/test_model.h"

#include "runtime/params/global_params.h"

// Kind counts match the directory: entries 0–2 are real parameters, 3–4 integer, 5–6 text, 7–8
// fixed, 9–10 states and 11 the constant. There are 10 variables, numbered 0 to 9, though the id
// table lists only 9 of them and skips variable 7.
const ModelDescription TestModelDescription = {{
    1,                // explicit model
    2,                // explicit states
    0,                // implicit unknowns
    0,                // reserved
    1,                // constants
    10,               // variables
    kTestEntryCount,  // directory entries
    3,                // real parameters
    2,                // integer parameters
    2,                // text parameters
    2,                // state initial values
    1,                // constant values
    2,                // fixed values
    1,                // inputs
    1,                // outputs
    4,                // real store
    2,                // integer store
    1,                // pointer store
    2,                // gather buffer
    9,                // variable ids
}};

// {kind, reserved, index within kind, variable, owner, flags}
const ParameterDirectoryEntry TestModelDirectory[kTestEntryCount] = {
    {kKindRealParameter, 0, 0, -1, 0, 0},    {kKindRealParameter, 0, 1, -1, 1, 1},
    {kKindRealParameter, 0, 2, -1, 1, 0},    {kKindIntegerParameter, 0, 0, -1, 0, 0},
    {kKindIntegerParameter, 0, 1, -1, 2, 0}, {kKindTextParameter, 0, 0, -1, 2, 0},
    {kKindTextParameter, 0, 1, -1, 2, 0},    {kKindFixedVariable, 0, 0, 3, 1, 0},
    {kKindFixedVariable, 0, 1, 4, 2, 0},     {kKindState, 0, 0, 0, 0, 0},
    {kKindState, 0, 1, 1, 0, 0},             {kKindConstant, 0, 0, 2, 1, 0},
};

// {variable, visible, array length, instance, submodel, name}
const VariableIdEntry TestModelVariableIds[] = {
    {0, 1, 1, 1, "MASS01", "x"},       {1, 1, 1, 1, "MASS01", "v"},
    {2, 1, 1, 1, "SPRING01", "c0"},    {3, 1, 1, 1, "SPRING01", "f0"},
    {4, 1, 1, 2, "SENSOR01", "f1"},    {5, 1, 1, 1, "SPRING01", "gain"},
    {6, 1, 1, -1, "MODEL", "force"},   {8, 0, 1, 1, "MASS01", "HIDDEN"},
    {9, 0, 1, 1, "HIDDEN", "x"},
};

const char* const TestModelInstanceNames[] = {"MASS01 instance 1", "SPRING01 instance 1", "SENSOR01 instance 2"};

// Each list gives variable numbers by index within the kind, as in the directory. For example,
// fixed value 1 is entry kTestFixedF1, whose variable field is 4, so TestModelFixedVariables[1] is
// 4.
const int32_t TestModelFixedVariables[] = {3, 4};
const int32_t TestModelStateVariables[] = {0, 1};
const int32_t TestModelConstantVariables[] = {2};

const char* const TestModelRunParameterStrings[2] = {"0 10 1 1e+30 1e-07 0.001 1 0.1", "0 0 0 0 8 0 0 0 0 0"};

// Indexed by TestModelEntry, in the same order as TestModelDirectory and
// TestModelPlainValueStrings.
const char* TestModelValueStrings[kTestEntryCount] = {
    "@#$69F44C64",                                     // 2*a
    "@#$6FF01836",                                     // 4.5
    "@#$30815EBC3A17AA16FEE7B3",                       // k_secret*4
    "@#$682E",                                         // 3
    "@#$6C32",                                         // 7
    "@#$7FA549B82D04AB0BA6AE9807EA1C6EFB0AE8C26FF382", // ${datadir}/curve.data
    "@#$2BB24CB03745BB07ACA728",                       // plain text
    "@#$6BF01832",                                     // 0.5
    "@#$76EF09",                                       // -1
    "@#$6A2C",                                         // 1
    "@#$6B2B",                                         // 0
    "@#$3AF51CC2",                                     // a+1
};

// These texts use the global parameters a and datadir, which TestModelDeclareGlobalParams
// declares.
const char* TestModelPlainValueStrings[kTestEntryCount] = {
    "2*a", "4.5", "k_secret*4", "3", "7", "${datadir}/curve.data", "plain text", "0.5", "-1", "1", "0", "a+1",
};

const char* const TestModelInputNames[] = {"force"};
const char* const TestModelOutputNames[] = {"position"};

namespace {
// k_secret=0.25
constexpr const char* kHiddenValue = "@#$30815EBC3A17AA16E9E39956AA75";
}  // namespace

// Returns CreateModelDataBlock's result unchanged; TestModelFixedVariables is not among the tables
// passed.
int CreateTestModelBlock(ModelDataBlock** block) {
    return CreateModelDataBlock(block, &TestModelDescription, TestModelDirectory, TestModelVariableIds,
                                TestModelInstanceNames, TestModelStateVariables, TestModelConstantVariables);
}

int TestModelDeclareGlobalParams(GlobalSystem* system, char* message) {
    struct Declaration {
        const char* name;
        const char* value;
        int type;
    };
    // Static, so the table is built once. The hidden parameter is declared first with the stored
    // value kHiddenValue; a and datadir follow with values in clear text.
    static const Declaration declarations[] = {
        {"zz__HIDDEN_0", kHiddenValue, kGPTypeReal},
        {"a", "1.5", kGPTypeReal},
        {"datadir", "/data", kGPTypeText},
    };
    for (const Declaration& d : declarations) {
        const int result = DeclareGlobalParam(system, d.name, d.value, d.type, message);
        // Stops at the first failure, so the declarations after it are not made; message is passed
        // on untouched.
        if (result != 0) return result;
    }
    return 0;
}
