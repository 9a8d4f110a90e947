// Text expressions over caller-named variables: parsed once into trees, evaluated at every
// model evaluation under the discontinuity protocol, differentiated symbolically on demand.
// Expressions are integer handles into the expression table of the current system.
#pragma once

struct GlobalSystem;

// Node kinds.
enum ExpressionNodeKind : int {
    kNodeNone = 0,
    kNodeFunction = 1,
    kNodeVariable = 2,
    kNodeConstant = 3,
    kNodeOpenBracket = 4,
    kNodeCloseBracket = 5,
    kNodePlus = 6,
    kNodeMinus = 7,
    kNodeTimes = 8,
    kNodeDivide = 9,
    kNodePower = 10,
    kNodeComma = 11,
    kNodeGreater = 12,
    kNodeGreaterEqual = 13,
    kNodeLess = 14,
    kNodeLessEqual = 15,
    kNodeEqual = 16,
    kNodeNotEqual = 17,
    kNodeAnd = 18,
    kNodeOr = 19,
    kNodeNot = 20,
};

// Function numbers: positions in ExpressionFunctionTable.
enum ExpressionFunctionIndex : int {
    kFnSin = 0, kFnCos, kFnTan, kFnAsin, kFnAcos, kFnAtan, kFnAtan2, kFnAbs, kFnFabs, kFnSqrt,
    kFnExp, kFnLog, kFnLog10, kFnMax, kFnMin, kFnSinh, kFnCosh, kFnTanh, kFnAsinh, kFnAcosh,
    kFnAtanh, kFnSign, kFnLsqrta, kFnMod, kFnFloor, kFnCeil, kFnRound, kFnSmin, kFnSmax, kFnSabs,
};

constexpr int kExpressionFunctionCount = 30;

struct ExpressionFunction {
    const char* name;
    int argumentCount;  // 1, 2, or -1 for any number from one on
};

extern const ExpressionFunction ExpressionFunctionTable[kExpressionFunctionCount];

struct BinaryTree {
    int kind;
    int lastToken;      // on the root while it is being built
    int index;          // function number, or 0-based variable position; -1 otherwise
    double value;       // constant nodes
    int argumentCount;  // function nodes: their table entry; -1 otherwise
    int bracketed;      // 1 on the root of a bracketed subexpression or a one-argument function's argument
    int branch;         // branch the last evaluation took; 0 on a new node
    // Held integer of floor, ceil and round and the period count of mod. Kept in a double
    // so that results stay exact beyond the 32-bit range.
    double held;
    BinaryTree* first;
    BinaryTree* second;
    BinaryTree* parent;
    // On the root of a tree that has been evaluated: the tree flattened into an evaluation
    // program at its first evaluation (trees do not change once evaluated); owned, freed
    // with the node. Null elsewhere.
    struct ExpressionProgram* program;
};

struct ExpressionItem {
    int variableCount;  // 0 in a free item
    char** variableNames;
    int handleDiscontinuity;  // 1 unless exphandledisc set 0
    BinaryTree* root;         // null marks a free item
    BinaryTree** firstDerivatives;   // variableCount entries, made on first request
    BinaryTree** secondDerivatives;  // variableCount * (variableCount + 1) / 2 entries
};

struct ExpressionTable {
    int count;
    ExpressionItem* items;
    int quietLevel;  // 0, 1 or 2
};

// Nesting of brackets and depth of a parsed tree above which a text is refused, so that the
// recursive walks over trees and their derivatives stay far from the stack limit.
constexpr int kMaxExpressionDepth = 1000;

// Node helpers.
BinaryTree* GetBinaryTreePtr(BinaryTree* parent);
void FreeBinaryTree(BinaryTree* tree);
BinaryTree* CopyBinaryTree(const BinaryTree* tree, BinaryTree* parent);
int IsOperatorKind(int kind);

// The table of the current system (made on first use); null without a current system.
ExpressionTable* GetBinaryTreeRegistry();
// End-of-run callback: frees every item and the item array; the table record stays.
void FreeExpressionTable(int code, void* table);
// Frees the table record of a system's "BINARYTREE" slot and everything in it.
void FreeExpressionTable(void* record);

// Creation and release.
int expinit(const char* text, int variableCount, char** names);
int expinitchk(const char* text, int variableCount, char** names, int tokenCheck);
int expinitquiet(GlobalSystem* system, const char* text, int variableCount, char** names, int quiet);
int CheckExpression(GlobalSystem* system, const char* text, int variableCount, char** names, int tokenCheck,
                    int quiet);
int expinitd(const char* text, int variableCount, char** names, int* derivativeCount, int* derivativeIndices);
int expfree(int* handle);
int expsetquieteval(int* level);
int expgetquieteval();
void BeQuiet();
BinaryTree* BuildTree(int quiet, const char* text, int variableCount, char** names);
// The real global parameters an expression may name; a name binds the parameter's value at
// parse time. The global parameters sit above the expressions: their unit installs these
// accessors when it creates a system's parameters. Without them no name is a parameter.
struct ExpressionGlobals {
    char** (*names)(int* count);
    double* (*values)(int* count);
    int (*isDefined)(int index);  // 1 when the parameter has a value
};
void SetExpressionGlobals(const ExpressionGlobals& globals);
void PrintParseError(const char* message, const char* text, int column);

// Evaluation and simplification.
int expeval(int* handle, double* values, double* result);
double EvaluateExpression(int handle, double* values);
int exphandledisc(int* handle, int* flag);
double EvaluateTree(BinaryTree* node, double* values, int* success, int* discontinuity, int quietLevel,
                    int handleDiscontinuity);
void LocalSimplifyTree(BinaryTree* node, int* success, int quietLevel);
int TreesDiffer(const BinaryTree* a, const BinaryTree* b);
void PrintExpressionValues(const ExpressionItem* item, const double* values);

// Derivatives.
int expevald(int* handle, int* variable, double* values, double* result);
int expevald2(int* handle, int* variables, double* values, double* result);
BinaryTree* GetDerivative(const BinaryTree* tree, int variable, BinaryTree* parent, int quietLevel);
BinaryTree* GetFunctionDerivative(const BinaryTree* node, int variable, BinaryTree* parent, int quietLevel);
BinaryTree* GetAsinDerivative(BinaryTree* parent, int function, const BinaryTree* argument, int variable,
                              int quietLevel);
