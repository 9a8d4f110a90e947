// Generated from the battery-pack model's description by the model generator; change
// the generator, not this file.

// The per-state partial evaluations of the battery-pack model: for each state, the statements
// of the full evaluation that depend on it, as a list of indices into ModelStatements, and the
// members that run them; ModelStateFunctionTable holds the members by state, and the
// dispatcher ModelEvaluateForState (model_symbols.h) calls them for the runtime's Jacobians.
#pragma once
#include <cstdint>

#include "model/generated/model_statements.h"

// A member writes y[index] into the variable of its own state, then runs its statements as the
// full evaluation runs them, but with a flag of its own holding 1 and without the
// discontinuity protocol; it writes variables and the derivative cells its calculations are
// handed, nothing else. yprime2 and spare are not read.
using ModelStateFunction = void (*)(GlobalSystem* system, double t, const double* y, double* yprime,
                                    double* variables, double* yprime2, void* spare, int index);

// Indexed by state number from 0 to kModelStateCount - 1. Entry k writes the variable of state k
// and runs the group ModelStateStatementStart[k] gives. The table is a plain array with no check
// of its own: ModelEvaluateForState range-checks the index before calling through it, and any
// other caller has to do the same.
extern const ModelStateFunction ModelStateFunctionTable[kModelStateCount];

// The statements of state k: ModelStateStatementList[ModelStateStatementStart[k]] up to
// ModelStateStatementList[ModelStateStatementStart[k + 1]], in the evaluation's order.
constexpr int kModelStateStatementCount = 2099;
// Holds kModelStateCount + 1 offsets, rising from 0 to kModelStateStatementCount, so the last
// state's group ends where the list does. For example, state 2 owns entries 22 up to 33, eleven
// statements, and ModelStateFunction2 passes exactly offset 22 and count 11.
extern const int16_t ModelStateStatementStart[kModelStateCount + 1];
// Each entry is an index into ModelStatements. Every index and offset in these tables is far below
// the int16_t limit of 32767, and the same statement index can belong to several states' groups.
extern const int16_t ModelStateStatementList[kModelStateStatementCount];

// Writes y[index] into variable 267 and runs 8 statements. Every declaration below has this
// signature, matching ModelStateFunction so each can be stored in ModelStateFunctionTable; yprime2
// and spare are named here but left unnamed and unread in the definitions.
void ModelStateFunction0(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction1(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction2(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction3(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction4(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction5(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction6(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction7(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction8(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction9(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                         double* yprime2, void* spare, int index);
void ModelStateFunction10(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction11(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction12(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
// State 13: 29 statements from offset 147, calls and equations mixed.
void ModelStateFunction13(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
// State 14 runs 63 statements, reaching back to statement 63.
void ModelStateFunction14(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
// Runs the same two statements as state 15; only the variable written differs.
void ModelStateFunction15(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction16(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction17(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
// From here on, every third state up to 39 has a long group that repeats the previous long group
// and adds 12 earlier statements.
void ModelStateFunction18(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction19(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction20(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction21(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction22(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction23(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction24(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction25(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction26(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction27(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction28(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction29(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction30(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction31(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction32(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction33(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction34(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction35(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction36(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction37(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction38(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
void ModelStateFunction39(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
// The last state: 2 statements at offset 2097, ending the list at kModelStateStatementCount.
void ModelStateFunction40(GlobalSystem* system, double t, const double* y, double* yprime, double* variables,
                          double* yprime2, void* spare, int index);
