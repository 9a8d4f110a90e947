// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// The evaluation of the battery-pack model as a table of statements: every calculation call
// (a small function that makes the call with its fixed arguments) and every inline equation
// (a descriptor), in the evaluation's order. ModelEvaluate runs the whole table under the
// discontinuity protocol; the per-state partial evaluations run index lists of it, so that
// each argument binding exists once.
#pragma once
#include <cstdint>

struct GlobalSystem;

constexpr int kModelStateCount = 41;
constexpr int kModelConstantCount = 84;
constexpr int kModelVariableCount = 1460;
constexpr int kModelStatementCount = 575;
constexpr int kModelCallCount = 227;
constexpr int kModelEquationCount = 348;
constexpr int kModelStaticCellCount = 75;

// What a calculation call reaches besides its fixed indices: the arrays its arguments point
// into and the evaluation's own cells. The instance cell holds the number of the instance
// being called; calls that take a flag or a time get the addresses of flag and time.
struct EvaluationFrame {
    double* variables;
    double* derivatives;
    double* realParameters;
    int32_t* integerParameters;
    char** textParameters;
    double* realStore;
    int32_t* integerStore;
    void** pointerStore;
    double* gatherBuffer;
    int instance;
    int flag;
    double time;
    int zero;  // the power sensor's output function gets its address, 0 before the call
};

// The frame of an evaluation of system writing its derivatives to yp; instance, flag, time
// and zero are left for the caller.
void InitEvaluationFrame(EvaluationFrame* frame, GlobalSystem* system, double* yp);

enum ModelStatementKind : int32_t {
    kStatementCall = 0,
    kStatementCopy,          // v[target] = v[a]
    kStatementNegate,        // v[target] = -v[a], a flip of the sign bit
    kStatementSum,           // v[target] = v[a] + v[b]
    kStatementSum3,          // v[target] = (v[a] + v[b]) + v[c]
    kStatementProduct,       // v[target] = v[a] * v[b]
    kStatementSignedSensor,  // v[target] = ((v[a] * realStore[b]) - realParameters[c]) * realParameters[d]
    kStatementSensor,        // v[target] = (v[a] - realParameters[c]) * realParameters[d]
};

// One statement. A call names its submodel type and instance (as the discontinuity check
// reports them) and, for a per-variable function, the variable receiving its value in
// target (-1 otherwise); the call function stores that value itself.
struct ModelStatement {
    int32_t kind;
    int32_t target;
    int32_t a, b, c, d;
    void (*call)(EvaluationFrame& frame);
    const char* submodel;
    int32_t instance;
};

extern const ModelStatement ModelStatements[kModelStatementCount];
// Statement index of calculation call k (1 to kModelCallCount); entry 0 is -1.
extern const int16_t ModelCallStatement[kModelCallCount + 1];

// The end functions of the instances that hold allocated blocks (ModelTerminate runs them
// first).
void ModelTerminateSubmodels(GlobalSystem* system);

// Per-instance integer cells of the signal types (vector sizes and counts), handed to an
// instance's initialisation and calculations alike; nothing writes them. They are constant
// data in read-only storage, so that a stray write through one faults where it happens
// instead of resizing a vector for every later call of the process.
extern const int ModelStaticCells[kModelStaticCellCount];
// Cell k as the submodels' entry functions take it (every argument by pointer); they only
// read it.
inline int* StaticCell(int k) { return const_cast<int*>(&ModelStaticCells[k]); }

// The equation of statement s over the variables v and the instance parameters and stores.
inline void RunModelEquation(const ModelStatement& s, double* v, const double* realParameters,
                             const double* realStore) {
    switch (s.kind) {
        case kStatementCopy: v[s.target] = v[s.a]; break;
        case kStatementNegate: v[s.target] = -v[s.a]; break;
        case kStatementSum: v[s.target] = v[s.a] + v[s.b]; break;
        case kStatementSum3: v[s.target] = (v[s.a] + v[s.b]) + v[s.c]; break;
        case kStatementProduct: v[s.target] = v[s.a] * v[s.b]; break;
        case kStatementSignedSensor:
            v[s.target] = ((v[s.a] * realStore[s.b]) - realParameters[s.c]) * realParameters[s.d];
            break;
        case kStatementSensor: v[s.target] = (v[s.a] - realParameters[s.c]) * realParameters[s.d]; break;
        default: break;
    }
}
