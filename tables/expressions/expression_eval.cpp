// Evaluation of expression trees under the discontinuity protocol, and their one-pass
// simplification.
#include <cmath>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/support/math_helpers.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/numeric_utils.h"
#include "tables/expressions/expression.h"
#include "tables/expressions/expression_internal.h"

namespace {

// L to the power R. A square is the product, the correctly rounded square, which the
// library's pow misses by one unit in the last place for about one argument in a thousand.
double Power(double L, double R) { return R == 2.0 ? L * L : std::pow(L, R); }

// Bounds-checks the index against kExpressionFunctionCount so error messages can name any node
// index; an index outside the table prints as "?".
const char* FunctionName(int index) {
    return index >= 0 && index < kExpressionFunctionCount ? ExpressionFunctionTable[index].name : "?";
}

// Keeps the branch a node computed now, or, when locked, reports that the held branch is
// no longer the one the values would pick. Returns the branch to use.
int HoldBranch(BinaryTree* node, int now, bool locked, int* discontinuity) {
    // Example: a kNodeGreater node evaluated unlocked with L=3, R=2 stores 1; evaluated locked
    // with L=1, R=2 it sets *discontinuity and still returns 1, so the expression keeps the side
    // it was on until the lock is released.
    if (!locked)
        node->branch = now;
    else if (node->branch != now)
        *discontinuity = 1;
    return node->branch;
}

// The report is printed only at quiet level 1 or lower; this helper never touches success.
void EvaluationError(int quietLevel, const char* format, const char* name, double x) {
    if (quietLevel <= 1) VexFprintf(stderr, format, name, x);
}

}  // namespace

// Combines the already evaluated operand values L (from first) and R (from second). Arithmetic is
// computed directly, while comparisons and logic go through HoldBranch, so they yield 0 or 1 and
// stay frozen while the context is locked. An unknown kind ends the program.
double ApplyOperator(BinaryTree* node, double L, double R, EvaluationContext& c) {
    int* success = c.success;
    int* discontinuity = c.discontinuity;
    const int quietLevel = c.quietLevel;
    const bool locked = c.locked;
    switch (node->kind) {
        case kNodePlus: return L + R;
        case kNodeMinus: return L - R;
        case kNodeTimes: return L * R;
        case kNodeDivide:
            if (R == 0.0) {
                // The error is reported and success cleared only when no discontinuity is already
                // flagged and IsOutputEvaluation holds; otherwise the large value is returned
                // silently.
                if (*discontinuity == 0 && IsOutputEvaluation()) {
                    if (quietLevel <= 1)
                        VexFprintf(stderr, "\n\nExpression evaluation error : attempt to divide by zero.\n");
                    *success = 0;
                }
                // The sign follows L only when it is positive, so 0/0 and any negative dividend
                // give -1e30.
                return L > 0.0 ? 1e30 : -1e30;
            }
            return L / R;
        case kNodePower: {
            // Any nonzero base to the power zero is 1 without calling pow.
            if (R == 0.0 && L != 0.0) return 1.0;
            const double p = Power(L, R);
            // A finite power is returned as is; only a value IsNotFinite rejects takes the failure
            // path.
            if (!IsNotFinite(p)) return p;
            if (*discontinuity == 0 && IsOutputEvaluation()) {
                if (quietLevel <= 1)
                    VexFprintf(stderr, "\n\nExpression evaluation error : unable to raise %lf to power %lf\n", L, R);
                *success = 0;
            }
            // Zero to a negative power falls back to 1e30 and every other failure to 0.0; for
            // example (-8)^0.5 is NaN from pow and yields 0.0.
            return (L == 0.0 && R < 0.0) ? 1e30 : 0.0;
        }
        case kNodeGreater: return HoldBranch(node, L > R, locked, discontinuity);
        case kNodeGreaterEqual: return HoldBranch(node, L >= R, locked, discontinuity);
        case kNodeLess: return HoldBranch(node, L < R, locked, discontinuity);
        case kNodeLessEqual: return HoldBranch(node, L <= R, locked, discontinuity);
        case kNodeAnd: return HoldBranch(node, L != 0.0 && R != 0.0, locked, discontinuity);
        case kNodeOr: return HoldBranch(node, L != 0.0 || R != 0.0, locked, discontinuity);
        case kNodeEqual:
        case kNodeNotEqual: {
            const double d = L - R;
            // The node holds the sign of L - R (-1, 0 or 1) rather than a boolean, so while
            // locked, a jump from below R to above R also counts as a discontinuity. Example: L=2,
            // R=3 stores -1; locked with L=4 the sign is 1, *discontinuity is set and the held -1
            // makes Equal return 0.
            const int sign = (d > 0.0) - (d < 0.0);
            const int equal = HoldBranch(node, sign, locked, discontinuity) == 0;
            return node->kind == kNodeEqual ? equal : !equal;
        }
        default: break;
    }
    // Reached only for a node kind with no case above; the program is terminated with exit code 1.
    VexFprintf(stderr, "\nEvaluateTree : tree type %d not defined.", node->kind);
    VexFprintf(stderr, "\nTerminating program.\n");
    SystemExit(1);
    return 0.0;
}

namespace {

// The domain rule of asin, acos, acosh and atanh outside their domain: an error at an
// accepted point, elsewhere a report unless the node already sits on that side.
void OutsideDomain(BinaryTree* node, int side, double x, int* success, int* discontinuity, int quietLevel) {
    // With the flag clear this is an accepted point, so it fails and records the side. With the
    // flag set, a discontinuity is raised only on a side change, and only at quiet level 1 or
    // lower.
    if (GetDiscontinuityFlag() == 0) {
        EvaluationError(quietLevel, "\n\nExpression evaluation error : unable to compute %s(%lf)\n",
                        FunctionName(node->index), x);
        *success = 0;
        // Recording the side lets a later evaluation on the same side of the domain pass without a
        // discontinuity.
        node->branch = side;
    } else if (node->branch != side && quietLevel <= 1) {
        *discontinuity = 1;
    }
}

// sqrt, log and log10 below their domain: the report is made only when the node was last
// inside it.
void BelowDomain(BinaryTree* node, double x, int* success, int* discontinuity, int quietLevel) {
    // Branch -1 marks the node as below its domain; sqrt and log set branch 1 on each successful
    // evaluation, which is what the flagged case tests.
    if (GetDiscontinuityFlag() == 0) {
        EvaluationError(quietLevel, "\n\nExpression evaluation error : unable to compute %s(%lf)\n",
                        FunctionName(node->index), x);
        *success = 0;
        node->branch = -1;
    } else if (node->branch == 1 && quietLevel <= 1) {
        *discontinuity = 1;
    }
}

double HoldInteger(BinaryTree* node, double now, bool locked, int* discontinuity) {
    if (!locked)
        node->held = now;
    else if (node->held != now && !(std::isnan(node->held) && std::isnan(now)))
        *discontinuity = 1;
    return node->held;
}

// y reduced by whole periods x into [0, x], the period count held in the node.
double EvaluateMod(BinaryTree* node, double y, double x, bool locked, int handling, int* success,
                   int quietLevel) {
    // Zero and negative moduli also fall here. Outside output evaluation nothing is reported and
    // the wrap goes on with the tiny modulus.
    if (x < 1e-6 && IsOutputEvaluation()) {
        if (quietLevel <= 1)
            VexFprintf(stderr, "\n\nExpression evaluation error : too small or negative modulo %f\n", x);
        *success = 0;
        return y;
    }
    if (!locked && x > 0.0 && std::isfinite(x) && std::isfinite(y)) {
        // Wrapping corrects the held count one period at a time. Beyond 2^52 periods a period
        // is below the resolution of y and the correction would never end, and a count far
        // from the current one would take as many steps as periods lie between them.
        const double periods = y / x;
        // 4503599627370496 is 2^52. Example for the negative case: y=-7, x=3 gives fmod -1,
        // shifted to 2.
        if (std::fabs(periods) >= 4503599627370496.0) {
            double r = std::fmod(y, x);
            if (r < 0.0) r += x;
            node->held = std::trunc(periods);
            return r;
        }
        // The negated comparison also resets the count when node->held is NaN. Example: held 0,
        // y=1e7, x=1 gives periods 1e7, more than 2^20 (1048576) away, so held becomes 1e7.
        if (!IsFirstCall() && !(std::fabs(periods - node->held) <= 1048576.0)) node->held = std::trunc(periods);
    }
    // The window is [0, x] with no offset; node->held goes by pointer so the period count carries
    // from one evaluation to the next.
    double offset = 0.0, low = 0.0, high = x;
    return PeriodicWrap(&y, &offset, &low, &high, &node->held, &handling);
}

}  // namespace

// x is the value of node->second and y that of node->first (0 when absent), so two-argument
// functions take y first, as in atan2(y, x). Out-of-domain arguments are clamped or given fixed
// values, and the side reached is recorded in node->branch.
double ApplyFunction(BinaryTree* node, double x, double y, EvaluationContext& c) {
    int* success = c.success;
    int* discontinuity = c.discontinuity;
    const int quietLevel = c.quietLevel;
    int handling = c.handling;
    const bool locked = c.locked;
    switch (node->index) {
        case kFnSin: return std::sin(x);
        case kFnCos: return std::cos(x);
        case kFnTan: return std::tan(x);
        case kFnAtan: return std::atan(x);
        case kFnExp: return std::exp(x);
        case kFnSinh: return std::sinh(x);
        case kFnCosh: return std::cosh(x);
        case kFnTanh: return std::tanh(x);
        case kFnAsinh: return std::asinh(x);
        case kFnAtan2: return std::atan2(y, x);
        case kFnAsin:
        case kFnAcos:
            if (x < -1.0 || x > 1.0) {
                const int side = x < -1.0 ? -1 : 1;
                OutsideDomain(node, side, x, success, discontinuity, quietLevel);
                // Clamping to the edge makes, for example, asin(1.5) return asin(1), the boundary
                // value.
                x = side;
            } else {
                // Branch 0 marks the inside, so OutsideDomain sees any later move to side -1 or 1
                // as a change.
                node->branch = 0;
            }
            return node->index == kFnAsin ? std::asin(x) : std::acos(x);
        case kFnAbs:
        // When locked across zero the held sign decides: held 1 with x=-2 returns -2, continuing
        // the positive-side formula instead of jumping to 2.
        case kFnFabs: return HoldBranch(node, x >= 0.0, locked, discontinuity) == 1 ? x : -x;
        case kFnSqrt:
            if (x >= 0.0) {
                node->branch = 1;
                return std::sqrt(x);
            }
            BelowDomain(node, x, success, discontinuity, quietLevel);
            // Below zero the odd extension is returned, e.g. sqrt(-4) gives -2.
            return -std::sqrt(-x);
        case kFnLog:
        case kFnLog10:
            if (x > 0.0) {
                node->branch = 1;
                return node->index == kFnLog ? std::log(x) : std::log10(x);
            }
            BelowDomain(node, x, success, discontinuity, quietLevel);
            return -1e30;
        case kFnAcosh:
            if (x >= 1.0) {
                node->branch = 0;
                return std::acosh(x);
            }
            OutsideDomain(node, -1, x, success, discontinuity, quietLevel);
            // Below 1 the result is 0.0, the value acosh has at its edge.
            return 0.0;
        case kFnAtanh:
            if (x > -1.0 && x < 1.0) {
                node->branch = 0;
                return std::atanh(x);
            }
            OutsideDomain(node, x >= 1.0 ? 1 : -1, x, success, discontinuity, quietLevel);
            // x exactly 1 counts as the upper side and gives 1e30; x at or below -1 gives -1e30.
            return x >= 1.0 ? 1e30 : -1e30;
        case kFnMax: {
            // A single-argument max is its argument; min does the same.
            if (node->first == nullptr) return x;
            // A node that has never been evaluated (branch 0) takes the first argument.
            if (!locked) node->branch = y < x ? -1 : 1;
            const bool takeX = node->branch == -1;
            // The held choice is checked against the current values. Example: branch -1 held from
            // x=5, y=3; locked with x=2, y=3 the held x is no longer the maximum, *discontinuity
            // is set and 2 is returned.
            if (locked && (takeX ? x <= y : y < x)) *discontinuity = 1;
            return takeX ? x : y;
        }
        case kFnMin: {
            if (node->first == nullptr) return x;
            // Branch -1 again means y < x, and here that picks y as the smaller value.
            if (!locked) node->branch = y < x ? -1 : 1;
            const bool takeY = node->branch == -1;
            if (locked && (takeY ? x <= y : y < x)) *discontinuity = 1;
            return takeY ? y : x;
        }
        // Returns |y| with the sign held from x; x equal to zero counts as positive.
        case kFnSign: return HoldBranch(node, x >= 0.0, locked, discontinuity) == 1 ? std::fabs(y) : -std::fabs(y);
        // node->branch and handling are passed by pointer to SignedSqrt.
        case kFnLsqrta: return SignedSqrt(&y, &x, &node->branch, &handling);
        case kFnMod: return EvaluateMod(node, y, x, locked, handling, success, quietLevel);
        case kFnFloor: return HoldInteger(node, std::floor(x), locked, discontinuity);
        case kFnCeil: return HoldInteger(node, std::ceil(x), locked, discontinuity);
        case kFnRound: return HoldInteger(node, RoundHalfUp(&x), locked, discontinuity);
        case kFnSmin:
        case kFnSmax: {
            // The smoothing width scales with the second argument only: x=0 gives 1e-6, x=999
            // gives 1e-3.
            double width = (std::fabs(x) + 1.0) * 1e-6;
            return node->index == kFnSmin ? SmoothMin(&y, &x, &width) : SmoothMax(&y, &x, &width);
        }
        case kFnSabs: return SmoothAbs(&y, &x);
        default: break;
    }
    VexFprintf(stderr, "\nEvaluateTree : function index %d not defined.", node->index);
    VexFprintf(stderr, "\nTerminating program.\n");
    SystemExit(1);
    return 0.0;
}

namespace {

// Recursive post-order evaluation: a missing subtree is 0, and a null values array makes every
// variable 0. Function nodes evaluate second (x) before first (y); operators evaluate first, then
// second.
double Walk(BinaryTree* node, double* values, EvaluationContext& c) {
    if (node == nullptr) return 0.0;
    switch (node->kind) {
        case kNodeVariable: return values != nullptr ? values[node->index] : 0.0;
        case kNodeConstant: return node->value;
        case kNodeFunction: {
            const double x = Walk(node->second, values, c);
            const double y = node->first != nullptr ? Walk(node->first, values, c) : 0.0;
            return ApplyFunction(node, x, y, c);
        }
        default: {
            const double L = Walk(node->first, values, c);
            const double R = Walk(node->second, values, c);
            return ApplyOperator(node, L, R, c);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Simplification

void BecomeConstant(BinaryTree* node, double value) {
    // Frees both subtrees before the node is rewritten as a leaf; index and argumentCount become
    // -1 so no stale function or variable data remains.
    FreeBinaryTree(node->first);
    FreeBinaryTree(node->second);
    node->first = nullptr;
    node->second = nullptr;
    node->kind = kNodeConstant;
    node->index = -1;
    node->argumentCount = -1;
    node->value = value;
}

// The node takes over one of its operands; the other operand is freed.
void BecomeOperand(BinaryTree* node, BinaryTree* operand) {
    // Precondition: operand is one of node's children. The sibling is freed first, then the
    // operand's contents and children move up into node and are re-parented before the operand
    // itself is released.
    FreeBinaryTree(operand == node->first ? node->second : node->first);
    CopyNodeContents(node, operand);
    node->first = operand->first;
    node->second = operand->second;
    if (node->first != nullptr) node->first->parent = node;
    if (node->second != nullptr) node->second->parent = node;
    FreeExpressionProgram(operand);
    VexFree(operand);
}

double ReduceModulo(double y, double x) {
    // A modulus that is zero, negative or NaN leaves y unchanged.
    if (!(x > 0.0)) return y;
    double r = std::fmod(y, x);
    if (r < 0.0) r += x;
    // A tiny negative remainder can round to x when shifted, e.g. y=-1e-20, x=1 gives 1.0, so that
    // case is mapped to 0 to keep the result in [0, x).
    return r < x ? r : 0.0;
}

double FoldedSmooth(int index, double y, double x) {
    if (index == kFnSabs) return SmoothAbs(&y, &x);
    // Uses the same width rule as ApplyFunction, so a folded constant equals the value evaluation
    // would give.
    double width = (std::fabs(x) + 1.0) * 1e-6;
    return index == kFnSmin ? SmoothMin(&y, &x, &width) : SmoothMax(&y, &x, &width);
}

// Value of a node whose two operands are constants; false when the node has no such rule.
bool FoldTwo(const BinaryTree* node, double L, double R, double* value, int* success, int quietLevel) {
    // L is the first operand and R the second. Constants carry no held branch, so comparisons fold
    // with plain tests; division by zero reports at quiet level 1 or lower whatever the evaluation
    // mode.
    switch (node->kind) {
        case kNodePlus: *value = L + R; return true;
        case kNodeMinus: *value = L - R; return true;
        case kNodeTimes: *value = L * R; return true;
        case kNodePower: *value = Power(L, R); return true;
        case kNodeGreater: *value = L > R; return true;
        case kNodeGreaterEqual: *value = L >= R; return true;
        case kNodeLess: *value = L < R; return true;
        case kNodeLessEqual: *value = L <= R; return true;
        case kNodeEqual: *value = L == R; return true;
        case kNodeNotEqual: *value = L != R; return true;
        case kNodeAnd: *value = L != 0.0 && R != 0.0; return true;
        case kNodeOr: *value = L != 0.0 || R != 0.0; return true;
        case kNodeDivide:
            if (R == 0.0) {
                if (quietLevel <= 1) VexFprintf(stderr, "Attempt to divide by zero.\n");
                *success = 0;
                *value = L > 0.0 ? 1e30 : -1e30;
            } else {
                *value = L / R;
            }
            return true;
        case kNodeFunction: break;
        default: return false;
    }
    // The same naming as ApplyFunction: y is the first argument, x the second.
    const double y = L, x = R;
    switch (node->index) {
        case kFnAtan2: *value = std::atan2(y, x); return true;
        case kFnSign: *value = x >= 0.0 ? std::fabs(y) : -std::fabs(y); return true;
        case kFnLsqrta:
            *value = y >= x ? std::sqrt(y) : (y >= -x ? y / std::sqrt(x) : -std::sqrt(-y));
            return true;
        case kFnMod: *value = ReduceModulo(y, x); return true;
        // Ties take y, matching the run-time branch choice.
        case kFnMax: *value = y < x ? x : y; return true;
        case kFnMin: *value = y < x ? y : x; return true;
        case kFnSmin:
        case kFnSmax:
        case kFnSabs: *value = FoldedSmooth(node->index, y, x); return true;
        default: return false;
    }
}

// A function of one constant argument. Leaves the node unchanged when it has no rule.
void FoldOne(BinaryTree* node, double x, int* success, int quietLevel) {
    // A domain error still folds the node, to a fallback constant, after reporting the original
    // argument and clearing success.
    auto domainError = [&](const char* format, double value) {
        if (quietLevel <= 1) VexFprintf(stderr, format, FunctionName(node->index), x);
        *success = 0;
        BecomeConstant(node, value);
    };
    double value = 0.0;
    switch (node->index) {
        case kFnSin: value = std::sin(x); break;
        case kFnCos: value = std::cos(x); break;
        case kFnTan: value = std::tan(x); break;
        case kFnAtan: value = std::atan(x); break;
        case kFnExp: value = std::exp(x); break;
        case kFnSinh: value = std::sinh(x); break;
        case kFnCosh: value = std::cosh(x); break;
        case kFnTanh: value = std::tanh(x); break;
        case kFnAsinh: value = std::asinh(x); break;
        case kFnAcosh: value = std::acosh(x); break;
        case kFnAbs:
        case kFnFabs: value = std::fabs(x); break;
        case kFnFloor: value = std::floor(x); break;
        case kFnCeil: value = std::ceil(x); break;
        case kFnRound: value = RoundHalfUp(&x); break;
        case kFnMax:
        // A one-argument max or min is its argument.
        case kFnMin: value = x; break;
        case kFnAsin:
        case kFnAcos: {
            if (x < -1.0 || x > 1.0) {
                const double edge = x < -1.0 ? -1.0 : 1.0;
                // Folds to the value at the nearer edge, as evaluation does by clamping.
                return domainError("Attempt to compute %s(%lf).\n",
                                   node->index == kFnAsin ? std::asin(edge) : std::acos(edge));
            }
            value = node->index == kFnAsin ? std::asin(x) : std::acos(x);
            break;
        }
        case kFnSqrt:
            if (x < 0.0) return domainError("Attempt to compute %s(%lf).\n", 0.0);
            value = std::sqrt(x);
            break;
        case kFnLog:
        case kFnLog10:
            if (x <= 0.0) return domainError("Attempt to compute %s(%lf).\n", -1e30);
            value = node->index == kFnLog ? std::log(x) : std::log10(x);
            break;
        case kFnAtanh:
            if (x >= 1.0 || x <= -1.0) return domainError("Attempt to compute %s(%lf).\n", x >= 1.0 ? 1e30 : -1e30);
            value = std::atanh(x);
            break;
        default:
            // The node stays a function node, and success is left unchanged.
            VexFprintf(stderr, "LocalSimplifyTree : function not handled (index=%d).\n", node->index);
            return;
    }
    BecomeConstant(node, value);
}

// Neutral operands and self-cancelling pairs.
void ApplyIdentities(BinaryTree* node) {
    // Only nodes with both children are rewritten. Checks run in order, so 1*0 takes the 1 rule
    // and becomes 0; 0/x becomes 0 whatever x is; and x/x or x-x are recognised through
    // TreesDiffer's structural equality.
    BinaryTree* L = node->first;
    BinaryTree* R = node->second;
    if (L == nullptr || R == nullptr) return;
    switch (node->kind) {
        case kNodeTimes:
            if (IsConstantNode(R, 1.0))
                BecomeOperand(node, L);
            else if (IsConstantNode(L, 1.0))
                BecomeOperand(node, R);
            else if (IsConstantNode(L, 0.0))
                BecomeOperand(node, L);
            else if (IsConstantNode(R, 0.0))
                BecomeOperand(node, R);
            break;
        case kNodeDivide:
            if (IsConstantNode(R, 1.0))
                BecomeOperand(node, L);
            else if (IsConstantNode(L, 0.0))
                BecomeOperand(node, L);
            else if (TreesDiffer(L, R) == 0)
                BecomeConstant(node, 1.0);
            break;
        case kNodePower:
            if (IsConstantNode(R, 1.0)) BecomeOperand(node, L);
            break;
        case kNodePlus:
            if (IsConstantNode(R, 0.0))
                BecomeOperand(node, L);
            else if (IsConstantNode(L, 0.0))
                BecomeOperand(node, R);
            break;
        case kNodeMinus:
            if (IsConstantNode(R, 0.0))
                BecomeOperand(node, L);
            else if (TreesDiffer(L, R) == 0)
                BecomeConstant(node, 0.0);
            break;
        default: break;
    }
}

// Plus, times, max and min may have their operands swapped when TreesDiffer compares trees.
bool IsCommutative(const BinaryTree* node) {
    return node->kind == kNodePlus || node->kind == kNodeTimes ||
           (node->kind == kNodeFunction && (node->index == kFnMax || node->index == kFnMin));
}

}  // namespace

// Locking applies only when handleDiscontinuity is exactly 1 and the flag is set; it is computed
// once, so every node of the walk sees the same state.
double EvaluateTree(BinaryTree* node, double* values, int* success, int* discontinuity, int quietLevel,
                    int handleDiscontinuity) {
    // The discontinuity flag does not change during an evaluation.
    EvaluationContext c{success, discontinuity, quietLevel, handleDiscontinuity,
                        handleDiscontinuity == 1 && GetDiscontinuityFlag() != 0};
    return Walk(node, values, c);
}

// Post-order: each child is simplified with its own success flag first. Then two constant operands
// are folded, or a one-argument function of a constant is folded, or a single-argument max or min
// is replaced by its argument, and finally the identities are applied.
void LocalSimplifyTree(BinaryTree* node, int* success, int quietLevel) {
    if (node == nullptr) return;
    int firstOk = 1, secondOk = 1;
    LocalSimplifyTree(node->first, &firstOk, quietLevel);
    LocalSimplifyTree(node->second, &secondOk, quietLevel);
    // A failed child stops folding here; each ancestor then sees a failed child, so failure climbs
    // to the root unfolded.
    if (!firstOk || !secondOk) {
        *success = 0;
        return;
    }
    BinaryTree* L = node->first;
    BinaryTree* R = node->second;
    if (L != nullptr && R != nullptr && L->kind == kNodeConstant && R->kind == kNodeConstant) {
        double value = 0.0;
        if (FoldTwo(node, L->value, R->value, &value, success, quietLevel)) {
            BecomeConstant(node, value);
            return;
        }
    }
    // A one-argument function keeps its argument in second, with first null.
    if (node->kind == kNodeFunction && L == nullptr && R != nullptr) {
        if (R->kind == kNodeConstant) {
            FoldOne(node, R->value, success, quietLevel);
            return;
        }
        if (node->index == kFnMax || node->index == kFnMin) {
            BecomeOperand(node, R);
            return;
        }
    }
    ApplyIdentities(node);
}

// Returns 0 for equal trees and a positive count otherwise. Kind, function or variable index and
// constant value are compared. Only when the straight match fails on a commutative node are the
// operands tried swapped: a+b against b+a gives 2 straight and 0 swapped, so 0.
int TreesDiffer(const BinaryTree* a, const BinaryTree* b) {
    if (a == nullptr && b == nullptr) return 0;
    if (a == nullptr || b == nullptr || a->kind != b->kind) return 1;
    if ((a->kind == kNodeFunction || a->kind == kNodeVariable) && a->index != b->index) return 1;
    if (a->kind == kNodeConstant && a->value != b->value) return 1;
    const int straight = TreesDiffer(a->first, b->first) + TreesDiffer(a->second, b->second);
    if (straight == 0 || !IsCommutative(a)) return straight;
    return TreesDiffer(a->first, b->second) + TreesDiffer(a->second, b->first);
}

// The header is always printed; a null values array stops there, and a missing name prints as
// empty.
void PrintExpressionValues(const ExpressionItem* item, const double* values) {
    VexFprintf(stderr, "Expression variables values :\n");
    if (values == nullptr) return;
    for (int i = 0; i < item->variableCount; ++i) {
        const char* name = item->variableNames != nullptr ? item->variableNames[i] : nullptr;
        VexFprintf(stderr, "%s = %lf\n", name != nullptr ? name : "", values[i]);
    }
}

// An unknown handle terminates the program. The root is evaluated with the table's quiet level and
// the item's handleDiscontinuity, and ReportDiscontinuity is called only when a discontinuity was
// raised.
double EvaluateExpression(int handle, double* values) {
    ExpressionTable* table = nullptr;
    ExpressionItem* item = FindExpressionItem("EvaluateExpression", &handle, &table);
    if (item == nullptr) {
        VexFprintf(stderr, "Terminating Program\n");
        SystemExit(1);
        return 0.0;
    }
    int success = 1, discontinuity = 0;
    const double value =
        EvaluateRoot(item->root, values, &success, &discontinuity, table->quietLevel, item->handleDiscontinuity);
    if (discontinuity) ReportDiscontinuity(&discontinuity);
    return value;
}

// Returns 1 after storing the flag, or 0 for an unknown handle, a null flag or any value other
// than 0 or 1; a null flag is reported as -1.
int exphandledisc(int* handle, int* flag) {
    ExpressionItem* item = FindExpressionItem("exphandledisc", handle, nullptr);
    if (item == nullptr) return 0;
    if (flag == nullptr || (*flag != 0 && *flag != 1)) {
        VexFprintf(stderr, "Call to exphandledisc with invalid argument\n");
        VexFprintf(stderr, "handle_disc flag must be 1 or 0 and is %d.\n", flag != nullptr ? *flag : -1);
        return 0;
    }
    item->handleDiscontinuity = *flag;
    return 1;
}
