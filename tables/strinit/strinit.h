// Strinit objects: one parameter text, an expression over the caller's input names or the
// name of a data-table file, made into one evaluable function with first and second
// derivatives. A table may name its axes; the object matches the names once and hands the
// caller's inputs to the table in the table's axis order at every evaluation. Units of the
// value and of each input are those the caller asks for; the table reader converts the
// table once at creation.
//
// Objects are integer handles into one process-wide table. Entries take their arguments by
// address, except AllocateExpressStructure and the older pair InterpretExpression and
// ComputeExpression, which take them by value.
#pragma once

enum StrinitType : int {
    kStrinitFree = -1,
    kStrinitExpression = 0,
    kStrinitTable = 1,
    kStrinitResponseSurface = 2,
};

// Table kinds of the objects InterpretExpression makes, apart from the TableFormat codes of
// strinitu's tables: ComputeExpression is their evaluator.
enum StrinitInterpretKind : int {
    kStrinitLinearSpline1D = 100,
    kStrinitLinearSpline2D = 101,
    kStrinitInterpretMultiSpline = 108,
};

// Longest name list an expression object takes (strevalv gathers its inputs in an array of
// this size).
constexpr int kStrinitMaxNames = 512;

struct ExpressStructure {
    int objectHandle;       // in the object's own family; -1 in a free record
    int type;               // StrinitType
    int inputCount;         // names of an expression, axes of a table, factors of a surface
    int outputCount;        // 1
    int tableKind;          // TableFormat code, a StrinitInterpretKind, or -1 for expressions
    int discontinuityFlag;  // as given at creation; 1 in a free record
    int permutationLength;  // 0 without a permutation
    int* permutation;       // table axis i takes the caller's input permutation[i]
    int callerInputCount;   // names the caller gave a permuted table
};

int strinitu(const char* text, int* dimension, char** names, int* nameCount, int* interpolation, int* indicators,
             int* modes, double* endValues, int* discontinuity, char** units);
int strinit(const char* text, int* dimension, char** names, int* nameCount, int* interpolation, int* indicators,
            int* modes, double* endValues, int* discontinuity);

// Inputs in the caller's order. 1, or 0 after a message, the value unchanged.
int streval(int* handle, double* inputs, double* value);
// handle, then one double* per input (per name the caller gave, for a table that matched its
// axes to the names), then one double* for the value.
int strevalv(int* handle, ...);
// Derivative along the caller's input *direction (1-based); an input the table does not
// take has derivative 0.
int strevald(int* handle, int* direction, double* inputs, double* value);
// handle, direction, then the input pointers and the value pointer as strevalv.
int strevalvd(int* handle, int* direction, ...);
int strevald2(int* handle, int* directions, double* inputs, double* value);

// 1 freed, 0 after a message.
int vexstrfree(int* handle);
// The object's StrinitType, or -2 after a message.
int vexstrtype(int* handle);
// 0 when the text is an expression over the names, -1 when no table of that name exists,
// else 1.
int strinitcheck(const char* text, char** names, int* nameCount);

// An object of one or two inputs from an expression, a 1D file (1-D linear spline), a 2D
// file (2-D linear spline) or a T1D file (family of linear curves). Indicators: lower and
// upper end of the first input, then of the second (for a family its top and bottom).
int InterpretExpression(const char* text, int dimension, char** names, int indicator1, int indicator2, int indicator3,
                        int indicator4);
// Evaluates any object InterpretExpression made; a bad handle or an object it cannot
// evaluate stops the run.
double ComputeExpression(int handle, double x1, double x2);

// A record in the first free place or a new one at the end; the permutation passes to it.
int AllocateExpressStructure(int objectHandle, int type, int inputCount, int outputCount, int tableKind,
                             int discontinuityFlag, int* permutation, int permutationLength);
// End-of-run callback: drops every record and the table (the objects go with their
// families).
void FreeAllExpressStructures(int code, int argument);

// The record behind a handle, or null outside the table (for tests and diagnostics).
ExpressStructure* GetExpressStructure(int handle);
int ExpressStructureCount();
