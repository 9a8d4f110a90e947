// Helpers shared by the parser, the evaluator and the derivative builder of expressions.
#pragma once
#include <memory>

#include "tables/expressions/expression.h"

// Owns a tree while it is being built, so that a stop (which unwinds) frees it.
struct TreeDeleter {
    void operator()(BinaryTree* tree) const { FreeBinaryTree(tree); }
};
using TreePtr = std::unique_ptr<BinaryTree, TreeDeleter>;

// Reports the failed allocation and stops the run; never returns, even when a stop
// callback would.
[[noreturn]] void ExpressionAllocFailure(const char* tag);

// New nodes without a parent. The operand trees become the new node's operands.
TreePtr NewConstant(double value);
TreePtr NewOperator(int kind, TreePtr first, TreePtr second);
// first is null for a function of one argument.
TreePtr NewFunction(int index, TreePtr first, TreePtr second);
inline TreePtr CopyTree(const BinaryTree* tree) { return TreePtr(CopyBinaryTree(tree, nullptr)); }

inline bool IsConstantNode(const BinaryTree* node, double value) {
    return node != nullptr && node->kind == kNodeConstant && node->value == value;
}

// The item of a handle in the current system's table. Out of range, freed, or without a
// table: prints "Call to <routine> with invalid index %d" and "No binary tree created with
// this index" and returns null.
ExpressionItem* FindExpressionItem(const char* routine, const int* handle, ExpressionTable** table);

// What one evaluation of a tree carries from node to node.
struct EvaluationContext {
    int* success;
    int* discontinuity;
    int quietLevel;
    int handling;  // the item's discontinuity handling
    bool locked;   // handling on outside an accepted point: held branches stay
};

// The value of an operator node from its operands, and of a function node from its
// arguments (x the second operand, y the first; 0 for a function of one argument), with
// every held branch, report and message of the evaluation. Shared by the tree walk and the
// evaluation programs, so that both give the same results and leave the same state.
double ApplyOperator(BinaryTree* node, double L, double R, EvaluationContext& c);
double ApplyFunction(BinaryTree* node, double x, double y, EvaluationContext& c);

// Runs the program of a root that has one (ProgramReady).
struct ExpressionProgram;
inline bool ProgramReady(const BinaryTree* root) { return root != nullptr && root->program != nullptr; }
double RunProgram(const ExpressionProgram* program, const double* values, EvaluationContext& c);

// The property slot of the expression tables once known (0 before), so that the evaluators
// can find the current system's table without a call.
extern int g_binaryTreeSlot;

// Evaluates a root: through its program (made at its first evaluation), or by walking the
// tree when no program can be made for it.
double EvaluateRoot(BinaryTree* root, double* values, int* success, int* discontinuity, int quietLevel,
                    int handleDiscontinuity);
void FreeExpressionProgram(BinaryTree* root);

// Copies what a node is (kind, numbers, branch state), not where it stands in a tree.
inline void CopyNodeContents(BinaryTree* to, const BinaryTree* from) {
    to->kind = from->kind;
    to->index = from->index;
    to->value = from->value;
    to->argumentCount = from->argumentCount;
    to->bracketed = from->bracketed;
    to->branch = from->branch;
    to->held = from->held;
}
