// Evaluation programs: a simplified tree flattened once into a sequence of stack
// instructions, so that an evaluation is a loop over an array instead of a recursive walk.
// Leaves are folded into the instruction that takes them; the arithmetic without state runs
// inline; everything that holds a branch, reports or prints goes through the same
// ApplyOperator and ApplyFunction as the tree walk, in the same order, so that results,
// held branches, reports and messages are those of the walk (a square is a product in both).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "tables/expressions/expression.h"
#include "tables/expressions/expression_internal.h"

namespace {

// The opcodes, listed once for the enum and for the dispatch table of the interpreter.
#define VEX_EXPRESSION_OPCODES(X)                                                         \
    X(End)       /* the value is the only entry left */                                   \
    X(Const)     /* push value */                                                         \
    X(Var)       /* push x[index] */                                                      \
    X(VarSquare) /* push x[index]^2 */                                                    \
    X(Add)       /* the two top entries, left below */                                    \
    X(Sub)                                                                                \
    X(Mul)                                                                                \
    X(Div)                                                                                \
    X(AddConst) /* top op value: a constant right operand */                              \
    X(SubConst)                                                                           \
    X(MulConst)                                                                           \
    X(DivConst) /* value is not 0 */                                                      \
    X(AddVar)   /* top op x[index] */                                                     \
    X(SubVar)                                                                             \
    X(MulVar)                                                                             \
    X(DivVar)                                                                             \
    X(AddVarSquare) /* top op x[index]^2, node the square */                              \
    X(SubVarSquare)                                                                       \
    X(MulVarSquare)                                                                       \
    X(ConstSub) /* value op top: a constant or a variable left operand */                 \
    X(ConstDiv)                                                                           \
    X(VarSub)                                                                             \
    X(VarDiv)                                                                             \
    X(Square)   /* top^2 */                                                               \
    X(Operator) /* ApplyOperator on the two top entries */                                \
    X(Greater)  /* held comparisons of the two top entries */                             \
    X(GreaterEqual)                                                                       \
    X(Less)                                                                               \
    X(LessEqual)                                                                          \
    X(GreaterConst) /* held comparisons of the top entry with a constant or a variable */ \
    X(GreaterEqualConst)                                                                  \
    X(LessConst)                                                                          \
    X(LessEqualConst)                                                                     \
    X(GreaterVar)                                                                         \
    X(GreaterEqualVar)                                                                    \
    X(LessVar)                                                                            \
    X(LessEqualVar)                                                                       \
    X(Exp) /* pure functions of the top entry */                                          \
    X(Sin)                                                                                \
    X(Cos)                                                                                \
    X(Tan)                                                                                \
    X(Atan)                                                                               \
    X(Sinh)                                                                               \
    X(Cosh)                                                                               \
    X(Tanh)                                                                               \
    X(Asinh)                                                                              \
    X(Sqrt) /* inside their domain; else ApplyFunction */                                 \
    X(Log)                                                                                \
    X(Max) /* x below, y on top */                                                        \
    X(Min)                                                                                \
    X(MaxConst) /* x on top, y the constant or variable */                                \
    X(MinConst)                                                                           \
    X(MaxVar)                                                                             \
    X(MinVar)                                                                             \
    X(Function1) /* ApplyFunction with y = 0 */                                           \
    X(Function2) /* ApplyFunction on x below, y on top */

#define VEX_OPCODE_ENUM(name) k##name,
enum Opcode : std::uint8_t { VEX_EXPRESSION_OPCODES(VEX_OPCODE_ENUM) };
#undef VEX_OPCODE_ENUM

struct Instruction {
    Opcode op;
    int index;
    double value;
    BinaryTree* node;
};

// Deep enough for any tree the parser builds in practice; deeper ones are walked.
constexpr int kMaxDepth = 64;

}  // namespace

// The instructions follow the program's header in the same block, one pointer away from
// the root.
struct alignas(Instruction) ExpressionProgram {
    int count;
};

namespace {

const Instruction* CodeOf(const ExpressionProgram* program) {
    return reinterpret_cast<const Instruction*>(program + 1);
}

}  // namespace

namespace {

bool IsLeaf(const BinaryTree* n) { return n != nullptr && (n->kind == kNodeConstant || n->kind == kNodeVariable); }

struct Compiler {
    std::vector<Instruction> code;
    int depth = 0, deepest = 0;
    bool ok = true;

    void Emit(Opcode op, BinaryTree* node, int index = 0, double value = 0.0) {
        code.push_back(Instruction{op, index, value, node});
    }
    void Push() {
        if (++depth > deepest) deepest = depth;
    }
    void Leaf(BinaryTree* n) {
        if (n == nullptr) {
            Emit(kConst, nullptr, 0, 0.0);
        } else if (n->kind == kNodeConstant) {
            Emit(kConst, n, 0, n->value);
        } else {
            Emit(kVar, n, n->index);
        }
        Push();
    }
    void Node(BinaryTree* n) {
        if (n == nullptr || IsLeaf(n)) {
            Leaf(n);
            return;
        }
        if (n->kind == kNodeFunction) {
            Function(n);
            return;
        }
        if (n->kind < kNodePlus || n->kind > kNodeOr || n->kind == kNodeComma || n->first == nullptr ||
            n->second == nullptr) {
            ok = false;  // left to the walk, which reports it
            return;
        }
        BinaryTree* l = n->first;
        BinaryTree* r = n->second;
        // A leaf on the left of a subtree: the subtree first, then the leaf taken by the
        // instruction (a leaf has no state, so the order of evaluation is the same).
        if (IsLeaf(l) && !IsLeaf(r)) {
            const bool constant = l->kind == kNodeConstant;
            switch (n->kind) {
                case kNodePlus:
                    Node(r);
                    Emit(constant ? kAddConst : kAddVar, n, l->index, l->value);
                    return;
                case kNodeTimes:
                    Node(r);
                    Emit(constant ? kMulConst : kMulVar, n, l->index, l->value);
                    return;
                case kNodeMinus:
                    Node(r);
                    Emit(constant ? kConstSub : kVarSub, n, l->index, l->value);
                    return;
                case kNodeDivide:
                    Node(r);
                    Emit(constant ? kConstDiv : kVarDiv, n, l->index, l->value);
                    return;
                default: break;
            }
        }
        Node(l);
        // A variable squared on the right.
        if (r->kind == kNodePower && r->first != nullptr && r->first->kind == kNodeVariable && IsLeaf(r->second) &&
            r->second->kind == kNodeConstant && r->second->value == 2.0) {
            switch (n->kind) {
                case kNodePlus: Emit(kAddVarSquare, r, r->first->index); return;
                case kNodeMinus: Emit(kSubVarSquare, r, r->first->index); return;
                case kNodeTimes: Emit(kMulVarSquare, r, r->first->index); return;
                default: break;
            }
        }
        // A leaf on the right is taken by the instruction itself.
        if (IsLeaf(r)) {
            const bool constant = r->kind == kNodeConstant;
            switch (n->kind) {
                case kNodePlus: Emit(constant ? kAddConst : kAddVar, n, r->index, r->value); return;
                case kNodeMinus: Emit(constant ? kSubConst : kSubVar, n, r->index, r->value); return;
                case kNodeTimes: Emit(constant ? kMulConst : kMulVar, n, r->index, r->value); return;
                case kNodeDivide:
                    if (!constant || r->value != 0.0) {
                        Emit(constant ? kDivConst : kDivVar, n, r->index, r->value);
                        return;
                    }
                    break;
                case kNodePower:
                    if (constant && r->value == 2.0) {
                        // A variable squared is one instruction.
                        Instruction& last = code.back();
                        if (last.op == kVar && last.node == n->first) {
                            last.op = kVarSquare;
                            last.node = n;
                        } else {
                            Emit(kSquare, n);
                        }
                        return;
                    }
                    break;
                case kNodeGreater: Emit(constant ? kGreaterConst : kGreaterVar, n, r->index, r->value); return;
                case kNodeGreaterEqual:
                    Emit(constant ? kGreaterEqualConst : kGreaterEqualVar, n, r->index, r->value);
                    return;
                case kNodeLess: Emit(constant ? kLessConst : kLessVar, n, r->index, r->value); return;
                case kNodeLessEqual: Emit(constant ? kLessEqualConst : kLessEqualVar, n, r->index, r->value); return;
                default: break;
            }
        }
        Node(r);
        switch (n->kind) {
            case kNodePlus: Emit(kAdd, n); break;
            case kNodeMinus: Emit(kSub, n); break;
            case kNodeTimes: Emit(kMul, n); break;
            case kNodeDivide: Emit(kDiv, n); break;
            case kNodeGreater: Emit(kGreater, n); break;
            case kNodeGreaterEqual: Emit(kGreaterEqual, n); break;
            case kNodeLess: Emit(kLess, n); break;
            case kNodeLessEqual: Emit(kLessEqual, n); break;
            default: Emit(kOperator, n); break;
        }
        --depth;
    }
    void Function(BinaryTree* n) {
        if (n->index < 0 || n->index >= kExpressionFunctionCount) {
            ok = false;
            return;
        }
        // The second operand is x and is evaluated first.
        Node(n->second);
        if (IsLeaf(n->first) && (n->index == kFnMax || n->index == kFnMin)) {
            const bool constant = n->first->kind == kNodeConstant;
            const bool max = n->index == kFnMax;
            Emit(constant ? (max ? kMaxConst : kMinConst) : (max ? kMaxVar : kMinVar), n, n->first->index,
                 n->first->value);
            return;
        }
        if (n->first != nullptr) {
            Node(n->first);
            Emit(n->index == kFnMax ? kMax : n->index == kFnMin ? kMin : kFunction2, n);
            --depth;
            return;
        }
        switch (n->index) {
            case kFnExp: Emit(kExp, n); break;
            case kFnSin: Emit(kSin, n); break;
            case kFnCos: Emit(kCos, n); break;
            case kFnTan: Emit(kTan, n); break;
            case kFnAtan: Emit(kAtan, n); break;
            case kFnSinh: Emit(kSinh, n); break;
            case kFnCosh: Emit(kCosh, n); break;
            case kFnTanh: Emit(kTanh, n); break;
            case kFnAsinh: Emit(kAsinh, n); break;
            case kFnSqrt: Emit(kSqrt, n); break;
            case kFnLog: Emit(kLog, n); break;
            default: Emit(kFunction1, n); break;
        }
    }
};

// Compiles a root once; null when the tree is left to the walk. Memory that cannot be had
// stops the run, as for every other allocation of the expressions.
ExpressionProgram* ProgramOf(BinaryTree* root) {
    if (root->program != nullptr) return root->program;
    Compiler c;
    try {
        c.Node(root);
        c.Emit(kEnd, nullptr);
    } catch (const std::bad_alloc&) {
        ExpressionAllocFailure("CompileExpressionTree");
    }
    if (!c.ok || c.deepest > kMaxDepth) return nullptr;
    const std::size_t bytes = sizeof(ExpressionProgram) + sizeof(Instruction) * c.code.size();
    auto* program = static_cast<ExpressionProgram*>(VexMalloc(bytes));
    if (program == nullptr) ExpressionAllocFailure("CompileExpressionTree");
    program->count = static_cast<int>(c.code.size());
    std::memcpy(static_cast<void*>(program + 1), c.code.data(), sizeof(Instruction) * c.code.size());
    root->program = program;
    return program;
}

// A held comparison: the branch of an accepted point, or the held one elsewhere with a
// would-be change reported.
inline double Held(BinaryTree* node, int now, EvaluationContext& c) {
    if (!c.locked)
        node->branch = now;
    else if (node->branch != now)
        *c.discontinuity = 1;
    return node->branch;
}

// The interpreter as a function, for the entries that are not on the common path.
double Run(const Instruction* ins, const double* x, EvaluationContext& c) {
#define VEX_PROGRAM_END(value) return value
#include "tables/expressions/expression_program_run.inc"
#undef VEX_PROGRAM_END
}

}  // namespace

double RunProgram(const ExpressionProgram* program, const double* values, EvaluationContext& c) {
    return Run(CodeOf(program), values, c);
}

double EvaluateRoot(BinaryTree* root, double* values, int* success, int* discontinuity, int quietLevel,
                    int handleDiscontinuity) {
    if (root == nullptr || values == nullptr) {
        return EvaluateTree(root, values, success, discontinuity, quietLevel, handleDiscontinuity);
    }
    const ExpressionProgram* program = ProgramOf(root);
    if (program == nullptr) return EvaluateTree(root, values, success, discontinuity, quietLevel, handleDiscontinuity);
    EvaluationContext c{success, discontinuity, quietLevel, handleDiscontinuity,
                        handleDiscontinuity == 1 && GetDiscontinuityFlag() != 0};
    return Run(CodeOf(program), values, c);
}

void FreeExpressionProgram(BinaryTree* root) {
    if (root == nullptr || root->program == nullptr) return;
    VexFree(root->program);
    root->program = nullptr;
}

int expeval(int* handle, double* values, double* result) {
    int success = 1, discontinuity = 0;
    ExpressionTable* table = nullptr;
    ExpressionItem* item = nullptr;
    double value = 0.0;
    bool check = false;
    // The common case without a call before the program: an item of the current system
    // evaluated before.
    GlobalSystem* system = GetGlobalSystem();
    if (system != nullptr && g_binaryTreeSlot > 0 && handle != nullptr && values != nullptr) {
        table = static_cast<ExpressionTable*>(system->propertySlots[g_binaryTreeSlot]);
        const int h = *handle;
        if (table != nullptr && h >= 0 && h < table->count && ProgramReady(table->items[h].root)) {
            item = &table->items[h];
            const int flag = system->discontinuityState->flag;
            check = flag == kEvalCheck;
            EvaluationContext c{&success, &discontinuity, table->quietLevel, item->handleDiscontinuity,
                                item->handleDiscontinuity == 1 && flag != kEvalAccepted};
            const Instruction* ins = CodeOf(item->root->program);
            const double* x = values;
#define VEX_PROGRAM_END(result) \
    do {                        \
        value = result;         \
        goto finished;          \
    } while (0)
#include "tables/expressions/expression_program_run.inc"
#undef VEX_PROGRAM_END
        finished:;
        }
    }
    if (item == nullptr) {
        item = FindExpressionItem("expeval", handle, &table);
        if (item == nullptr) return 0;
        value =
            EvaluateRoot(item->root, values, &success, &discontinuity, table->quietLevel, item->handleDiscontinuity);
        check = GetDiscontinuityFlag() == kEvalCheck;
    }
    if (result != nullptr) *result = value;
    if (__builtin_expect(!success, 0) && table->quietLevel <= 1) PrintExpressionValues(item, values);
    // A report counts only in a check; elsewhere nothing is reported at all.
    if (check && discontinuity) ReportDiscontinuity(&discontinuity);
    return success;
}
