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
