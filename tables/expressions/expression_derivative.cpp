// Symbolic first and second derivatives of expression trees, built on first request and
// kept with the expression.
#include <cmath>

#include "runtime/run/discontinuity.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/expressions/expression.h"
#include "tables/expressions/expression_internal.h"

namespace {

TreePtr Derive(const BinaryTree* tree, int variable, int quietLevel);

TreePtr K(double value) { return NewConstant(value); }
TreePtr C(const BinaryTree* tree) { return CopyTree(tree); }
TreePtr Add(TreePtr a, TreePtr b) { return NewOperator(kNodePlus, std::move(a), std::move(b)); }
TreePtr Sub(TreePtr a, TreePtr b) { return NewOperator(kNodeMinus, std::move(a), std::move(b)); }
TreePtr Mul(TreePtr a, TreePtr b) { return NewOperator(kNodeTimes, std::move(a), std::move(b)); }
TreePtr Div(TreePtr a, TreePtr b) { return NewOperator(kNodeDivide, std::move(a), std::move(b)); }
TreePtr Pow(TreePtr a, TreePtr b) { return NewOperator(kNodePower, std::move(a), std::move(b)); }
TreePtr Fn(int index, TreePtr argument) { return NewFunction(index, nullptr, std::move(argument)); }
TreePtr Fn2(int index, TreePtr y, TreePtr x) { return NewFunction(index, std::move(y), std::move(x)); }

// An indicator or selector node that starts on a given branch. Derivative trees may be made
// between accepted points, where their nodes are held; starting them on the branch the
// differentiated node holds keeps the derivative on the same side as the value.
TreePtr Held(TreePtr node, int branch) {
    node->branch = branch;
    return node;
}
TreePtr Cmp(int kind, TreePtr a, TreePtr b, int branch) {
    return Held(NewOperator(kind, std::move(a), std::move(b)), branch);
}

// max, smax: d(y)*(y>=x) + d(x)*(y<x); min, smin: d(y)*(y<x) + d(x)*(y>=x).
TreePtr SelectorDerivative(const BinaryTree* node, int variable, int quietLevel) {
    const BinaryTree* y = node->first;
    const BinaryTree* x = node->second;
    if (y == nullptr) return Derive(x, variable, quietLevel);
    const bool yBelow = node->branch == -1;  // max last took x, min last took y
    const bool isMax = node->index == kFnMax || node->index == kFnSmax;
    TreePtr yTerm = Mul(Derive(y, variable, quietLevel),
                        Cmp(isMax ? kNodeGreaterEqual : kNodeLess, C(y), C(x), isMax ? !yBelow : yBelow));
    TreePtr xTerm = Mul(Derive(x, variable, quietLevel),
                        Cmp(isMax ? kNodeLess : kNodeGreaterEqual, C(y), C(x), isMax ? yBelow : !yBelow));
    return Add(std::move(yTerm), std::move(xTerm));
}

// d(u) * (2*(u>=0) - 1)
TreePtr AbsDerivative(const BinaryTree* u, int branch, int variable, int quietLevel) {
    return Mul(Derive(u, variable, quietLevel),
               Sub(Mul(K(2.0), Cmp(kNodeGreaterEqual, C(u), K(0.0), branch)), K(1.0)));
}

// lsqrta(y, x) is sqrt(y) for y >= x, -sqrt(-y) for y < -x and y/sqrt(x) in between. Each
// branch is differentiated on its own and only with terms that are defined everywhere for
// x > 0, so that evaluating the unused branch can neither fail nor divide by zero: the outer
// branches give d(y) / (2*sqrt(max(s*y, x))) with s = (y>=x) - (y<-x), the middle one
// d(y/sqrt(x)). Every held node switches only where |y| crosses x, as the slope itself does
// (a magnitude taken with abs would report a switch where y crosses 0 inside the middle).
// Held in an outer branch beyond its end, the slope is that of the branch's continuation
// sqrt(|y|) or -sqrt(|y|).
TreePtr LsqrtaDerivative(const BinaryTree* node, int variable, int quietLevel) {
    const BinaryTree* y = node->first;
    const BinaryTree* x = node->second;
    const int region = node->branch;
    auto above = [&] { return Cmp(kNodeGreaterEqual, C(y), C(x), region == 1); };
    auto below = [&] { return Cmp(kNodeLess, C(y), Mul(K(-1.0), C(x)), region == -1); };
    TreePtr outer = Held(NewOperator(kNodeOr, above(), below()), region != 0);
    TreePtr side = Sub(above(), below());
    TreePtr magnitude = Held(Fn2(kFnMax, Mul(std::move(side), C(y)), C(x)), region != 0 ? 1 : -1);
    TreePtr outerSlope = Div(Derive(y, variable, quietLevel), Mul(K(2.0), Fn(kFnSqrt, std::move(magnitude))));
    TreePtr middle = Held(NewOperator(kNodeAnd, Cmp(kNodeGreaterEqual, C(y), Mul(K(-1.0), C(x)), region != -1),
                                      Cmp(kNodeLess, C(y), C(x), region != 1)),
                          region == 0);
    TreePtr line = Div(C(y), Fn(kFnSqrt, C(x)));
    TreePtr middleSlope = Derive(line.get(), variable, quietLevel);
    return Add(Mul(std::move(outer), std::move(outerSlope)), Mul(std::move(middle), std::move(middleSlope)));
}

TreePtr FunctionDerivative(const BinaryTree* node, int variable, int quietLevel) {
    const BinaryTree* u = node->second;  // argument of a function of one argument
    const BinaryTree* y = node->first;   // first of two arguments
    const BinaryTree* x = node->second;  // second of two arguments
    auto d = [&](const BinaryTree* tree) { return Derive(tree, variable, quietLevel); };
    switch (node->index) {
        case kFnSin: return Mul(d(u), Fn(kFnCos, C(u)));
        case kFnCos: return Mul(Mul(K(-1.0), d(u)), Fn(kFnSin, C(u)));
        case kFnTan: return Div(d(u), Mul(Fn(kFnCos, C(u)), Fn(kFnCos, C(u))));
        case kFnAsin:
        case kFnAsinh:
        case kFnAcosh: return TreePtr(GetAsinDerivative(nullptr, node->index, u, variable, quietLevel));
        case kFnAcos: return Mul(K(-1.0), TreePtr(GetAsinDerivative(nullptr, kFnAcos, u, variable, quietLevel)));
        case kFnAtan: return Div(d(u), Add(K(1.0), Pow(C(u), K(2.0))));
        case kFnAtanh: return Div(d(u), Sub(K(1.0), Pow(C(u), K(2.0))));
        case kFnAtan2:
            // (x dy - y dx) / (x^2 + y^2): the slope of atan(y/x) without its division by x,
            // so that it holds on the line x = 0 too.
            return Div(Sub(Mul(C(x), d(y)), Mul(C(y), d(x))), Add(Pow(C(x), K(2.0)), Pow(C(y), K(2.0))));
        case kFnAbs:
        case kFnFabs: return AbsDerivative(u, node->branch == 1, variable, quietLevel);
        case kFnSabs: return AbsDerivative(y, 0, variable, quietLevel);
        case kFnSqrt: return Div(d(u), Mul(Fn(kFnSqrt, C(u)), K(2.0)));
        case kFnExp: return Mul(d(u), Fn(kFnExp, C(u)));
        case kFnLog: return Div(d(u), C(u));
        case kFnLog10: return Div(d(u), Mul(C(u), K(std::log(10.0))));
        case kFnSinh: return Mul(d(u), Fn(kFnCosh, C(u)));
        case kFnCosh: return Mul(d(u), Fn(kFnSinh, C(u)));
        case kFnTanh: return Mul(d(u), Sub(K(1.0), Pow(Fn(kFnTanh, C(u)), K(2.0))));
        case kFnMax:
        case kFnSmax:
        case kFnMin:
        case kFnSmin: return SelectorDerivative(node, variable, quietLevel);
        case kFnSign:
            // sign(y, x) = |y| sgn(x), whose slope is sgn(y) sgn(x) d(y). The magnitude's sign
            // has no held branch in the source; it starts positive.
            return Mul(Mul(d(y), Held(Fn2(kFnSign, K(1.0), C(y)), 1)),
                       Held(Fn2(kFnSign, K(1.0), C(x)), node->branch == 1));
        case kFnLsqrta: return LsqrtaDerivative(node, variable, quietLevel);
        case kFnMod: return d(y);
        case kFnFloor:
        case kFnCeil:
        case kFnRound: return K(0.0);
        default: break;
    }
    VexFprintf(stderr, "GetFunctionDerivative : Function type not implemented yet (index=%d).\n", node->index);
    return K(0.0);
}

TreePtr Derive(const BinaryTree* tree, int variable, int quietLevel) {
    if (tree == nullptr) return nullptr;
    const BinaryTree* L = tree->first;
    const BinaryTree* R = tree->second;
    auto d = [&](const BinaryTree* t) { return Derive(t, variable, quietLevel); };
    switch (tree->kind) {
        case kNodeVariable: return K(tree->index == variable ? 1.0 : 0.0);
        case kNodePlus: return Add(d(L), d(R));
        case kNodeMinus: return Sub(d(L), d(R));
        case kNodeTimes: return Add(Mul(d(L), C(R)), Mul(C(L), d(R)));
        case kNodeDivide: return Div(Sub(Mul(C(R), d(L)), Mul(C(L), d(R))), Pow(C(R), K(2.0)));
        case kNodePower: {
            TreePtr dR = d(R);
            int ignored = 1;
            LocalSimplifyTree(dR.get(), &ignored, quietLevel);
            if (IsConstantNode(dR.get(), 0.0)) return Mul(Mul(C(R), d(L)), Pow(C(L), Sub(C(R), K(1.0))));
            return Mul(Add(Mul(std::move(dR), Fn(kFnLog, C(L))), Div(Mul(C(R), d(L)), C(L))), Pow(C(L), C(R)));
        }
        case kNodeFunction: return FunctionDerivative(tree, variable, quietLevel);
        default: return K(0.0);  // constants, comparisons and logical operators
    }
}

// Builds, stores and simplifies a derivative entry on its first request.
BinaryTree* DerivativeEntry(BinaryTree** entry, const BinaryTree* source, int variable, int quietLevel,
                            int* success) {
    if (*entry == nullptr) {
        *entry = GetDerivative(source, variable, nullptr, quietLevel);
        LocalSimplifyTree(*entry, success, quietLevel);
    }
    return *entry;
}

BinaryTree** NullEntries(long count, const char* tag) {
    auto** entries = static_cast<BinaryTree**>(VexCalloc(static_cast<size_t>(count), sizeof(BinaryTree*)));
    if (entries == nullptr) ExpressionAllocFailure(tag);
    return entries;
}

int EvaluateDerivative(ExpressionTable* table, ExpressionItem* item, BinaryTree* tree, double* values,
                       double* result, bool simplified) {
    int success = 1, discontinuity = 0;
    const double value =
        EvaluateRoot(tree, values, &success, &discontinuity, table->quietLevel, item->handleDiscontinuity);
    if (result != nullptr) *result = value;
    if ((!success || !simplified) && table->quietLevel <= 1) PrintExpressionValues(item, values);
    if (discontinuity) ReportDiscontinuity(&discontinuity);
    return success;
}

}  // namespace

BinaryTree* GetDerivative(const BinaryTree* tree, int variable, BinaryTree* parent, int quietLevel) {
    TreePtr derivative = Derive(tree, variable, quietLevel);
    if (derivative) derivative->parent = parent;
    return derivative.release();
}

BinaryTree* GetFunctionDerivative(const BinaryTree* node, int variable, BinaryTree* parent, int quietLevel) {
    TreePtr derivative = FunctionDerivative(node, variable, quietLevel);
    derivative->parent = parent;
    return derivative.release();
}

BinaryTree* GetAsinDerivative(BinaryTree* parent, int function, const BinaryTree* u, int variable, int quietLevel) {
    TreePtr radicand;
    switch (function) {
        case kFnAsin:
        case kFnAcos: radicand = Sub(K(1.0), Pow(C(u), K(2.0))); break;
        case kFnAsinh: radicand = Sub(Pow(C(u), K(2.0)), K(-1.0)); break;
        case kFnAcosh: radicand = Sub(Pow(C(u), K(2.0)), K(1.0)); break;
        default: {
            VexFprintf(stderr, "Call to GetAsinDerivative with wrong args.\n");
            TreePtr zero = K(0.0);
            zero->parent = parent;
            return zero.release();
        }
    }
    TreePtr derivative = Div(Derive(u, variable, quietLevel), Fn(kFnSqrt, std::move(radicand)));
    derivative->parent = parent;
    return derivative.release();
}

int expinitd(const char* text, int variableCount, char** names, int* derivativeCount, int* derivativeIndices) {
    int handle = expinit(text, variableCount, names);
    if (handle < 0) return -1;
    const int count = derivativeCount != nullptr ? *derivativeCount : 0;
    if (count < 1) return handle;
    for (int p = 0; p < count; ++p) {
        const int index = derivativeIndices != nullptr ? derivativeIndices[p] : 0;
        if (index < 1 || index > variableCount) {
            VexFprintf(stderr, "The derivation index %d is %d and is out of range [1,%d]", p + 1, index, variableCount);
            expfree(&handle);
            return -1;
        }
    }
    ExpressionTable* table = GetBinaryTreeRegistry();
    ExpressionItem* item = &table->items[handle];
    for (int p = 0; p < count; ++p) {
        BinaryTree* derivative = GetDerivative(item->root, derivativeIndices[p] - 1, nullptr, table->quietLevel);
        FreeBinaryTree(item->root);
        item->root = derivative;
    }
    return handle;
}

int expevald(int* handle, int* variable, double* values, double* result) {
    ExpressionTable* table = nullptr;
    ExpressionItem* item = FindExpressionItem("expevald", handle, &table);
    if (item == nullptr) return 0;
    const int i = variable != nullptr ? *variable : 0;
    if (i < 1 || i > item->variableCount) {
        VexFprintf(stderr, "Call to expevald with invalid derivation index %d\n", i);
        return 0;
    }
    if (item->firstDerivatives == nullptr) item->firstDerivatives = NullEntries(item->variableCount, "expevald");
    int simplified = 1;
    BinaryTree* tree = DerivativeEntry(&item->firstDerivatives[i - 1], item->root, i - 1, table->quietLevel, &simplified);
    if (!simplified && table->quietLevel <= 1)
        VexFprintf(stderr, "expevald: erorr during expression simplification.\n");
    return EvaluateDerivative(table, item, tree, values, result, simplified != 0);
}

int expevald2(int* handle, int* variables, double* values, double* result) {
    ExpressionTable* table = nullptr;
    ExpressionItem* item = FindExpressionItem("expevald2", handle, &table);
    if (item == nullptr) return 0;
    const int n = item->variableCount;
    const int a = variables != nullptr ? variables[0] : 0;
    const int b = variables != nullptr ? variables[1] : 0;
    if (a < 1 || a > n || b < 1 || b > n) {
        VexFprintf(stderr, "Call to expevald2 with invalid derivation indexes (%d and %d)\n", a, b);
        return 0;
    }
    const long i = a < b ? a : b;
    const long j = a < b ? b : a;
    if (item->secondDerivatives == nullptr)
        item->secondDerivatives = NullEntries(static_cast<long>(n) * (n + 1) / 2, "expevald2");
    BinaryTree*& entry = item->secondDerivatives[n * (i - 1) + (j - 1) - i * (i - 1) / 2];
    int firstOk = 1, secondOk = 1;
    if (entry == nullptr) {
        TreePtr first(GetDerivative(item->root, static_cast<int>(i - 1), nullptr, table->quietLevel));
        LocalSimplifyTree(first.get(), &firstOk, table->quietLevel);
        DerivativeEntry(&entry, first.get(), static_cast<int>(j - 1), table->quietLevel, &secondOk);
    }
    return EvaluateDerivative(table, item, entry, values, result, firstOk && secondOk);
}
