#include "tables/strinit/strinit.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/end_registry.h"
#include "runtime/global_system.h"
#include "runtime/message_path.h"
#include "runtime/string_utils.h"
#include "runtime/vex_alloc.h"
#include "tables/expressions/expression.h"
#include "tables/files/table_header.h"
#include "tables/files/table_readers.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

struct ExpressTable {
    ExpressStructure* records;
    int count;
};

ExpressTable g_table{nullptr, 0};

constexpr int kMaxPairs = kNdSplineMaxDimension;

// An array handed out by a reader, given back when the constructor returns.
template <class T>
struct Owned {
    T* p = nullptr;
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { VexFree(p); }
};

struct OwnedTokens {
    char** list = nullptr;
    int count = 0;
    ~OwnedTokens() { FreeStringList(list, count); }
};

ExpressStructure* Record(int handle) {
    return handle >= 0 && handle < g_table.count ? &g_table.records[handle] : nullptr;
}

void ResetRecord(ExpressStructure* r) {
    VexFree(r->permutation);
    r->permutation = nullptr;
    r->objectHandle = -1;
    r->type = kStrinitFree;
    r->inputCount = 0;
    r->outputCount = 0;
    r->tableKind = -1;
    r->discontinuityFlag = 1;
    r->permutationLength = 0;
    r->callerInputCount = 0;
}

// Index of the first entry that occurs again later in the list, or -1. Null entries never
// match.
int FindFirstDuplicate(char** list, int count) {
    for (int i = 0; i < count; ++i) {
        if (list[i] == nullptr) continue;
        for (int k = i + 1; k < count; ++k)
            if (list[k] != nullptr && std::strcmp(list[i], list[k]) == 0) return i;
    }
    return -1;
}

int ListError(const std::string& text) {
    VexFprintf(stderr, "\nError in strinit(u): %s", text.c_str());
    return -1;
}

// The caller's pairs of end settings in the table's axis order (or in the caller's order
// without a permutation); absent arrays leave -1 and 0.0.
struct Pairs {
    int indicators[2 * kMaxPairs];
    int modes[2 * kMaxPairs];
    double endValues[2 * kMaxPairs];
    Pairs() {
        for (int k = 0; k < 2 * kMaxPairs; ++k) {
            indicators[k] = -1;
            modes[k] = -1;
            endValues[k] = 0.0;
        }
    }
    void Take(int to, int from, const int* ind, const int* mod, const double* ends) {
        for (int e = 0; e < 2; ++e) {
            if (ind != nullptr) indicators[2 * to + e] = ind[2 * from + e];
            if (mod != nullptr) modes[2 * to + e] = mod[2 * from + e];
            if (ends != nullptr) endValues[2 * to + e] = ends[2 * from + e];
        }
    }
};

int SplineFailed(const char* text) {
    VexFprintf(stderr, "\nError in strinit(u): unable to create spline.\n");
    VexFprintf(stderr, "\nPlease check data from file '%s'\n", text);
    return -1;
}

// A grid table of d axes made into the spline of the interpolation type.
int BuildGridSpline(const char* text, int* dimension, int d, int interpolation, Pairs& pairs, int discontinuity,
                    char** units) {
    Owned<int> points;
    Owned<double> axes, values;
    if (!rtablendu(text, dimension, &points.p, &axes.p, &values.p, units)) return -1;
    int read = *dimension;
    if (read != d) {
        VexFprintf(stderr, "\nError in strinit(u): table dimension (%d) does not correspond to input value (dim=%d).\n",
                   read, d);
        return -1;
    }
    double* axisStart[kNdSplineMaxDimension];
    std::size_t offset = 0;
    for (int k = 0; k < d; ++k) {
        axisStart[k] = axes.p + offset;
        offset += static_cast<std::size_t>(points.p[k]);
    }
    int handle = -1;
    switch (interpolation) {
        case 1:
            handle = csplinitnd(&read, points.p, axisStart, values.p, pairs.indicators, &discontinuity);
            break;
        case 2:
            handle = lsplinitnd(&read, points.p, axisStart, values.p, pairs.indicators, &discontinuity);
            break;
        case 3:
            handle = splinitnd(&read, points.p, axisStart, values.p, pairs.indicators, pairs.endValues, pairs.modes,
                               &discontinuity);
            break;
        default:
            VexFprintf(stderr, "\nAllowed values for interpolation type are %d,%d or %d.\n", 1, 2, 3);
            break;
    }
    if (handle < 0) return SplineFailed(text);
    return handle;
}

int NotYet(const char* what) {
    VexFprintf(stderr, "\nError in strinit(u): %s tables are not handled yet.\n", what);
    return -1;
}

// The caller's direction mapped to the table's axis: 0 for an input the table does not
// take, the direction itself for an object without permutation or a direction that names
// no input (the evaluator refuses it).
int TableDirection(const ExpressStructure* r, int direction) {
    if (r->permutationLength == 0 || direction < 1 || direction > r->callerInputCount) return direction;
    for (int i = 0; i < r->permutationLength; ++i)
        if (r->permutation[i] == direction - 1) return i + 1;
    return 0;
}

// The inputs in the table's axis order.
void PermuteInputs(const ExpressStructure* r, const double* inputs, double* t) {
    if (r->permutationLength > 0) {
        for (int i = 0; i < r->permutationLength; ++i) t[i] = inputs[r->permutation[i]];
    } else {
        for (int i = 0; i < r->inputCount && i < kMaxPairs; ++i) t[i] = inputs[i];
    }
}

bool IsGridKind(int kind) { return kind >= kTable1D && kind <= kTable8D; }

bool IsInterpretKind(int kind) {
    return kind == kStrinitLinearSpline1D || kind == kStrinitLinearSpline2D || kind == kStrinitInterpretMultiSpline;
}

int RefuseInterpretObject(const char* routine, int handle) {
    VexFprintf(stderr, "Call to %s with an object of InterpretExpression (index %d): use ComputeExpression.\n", routine,
               handle);
    return 0;
}

ExpressStructure* CheckedRecord(const char* routine, int* handle) {
    ExpressStructure* r = handle != nullptr ? Record(*handle) : nullptr;
    if (r == nullptr) {
        VexFprintf(stderr, "Call to %s with an invalid index %d\n", routine, handle != nullptr ? *handle : -1);
        VexFprintf(stderr, "No expression structure or spline has been created with this index\n");
    }
    return r;
}

}  // namespace

int AllocateExpressStructure(int objectHandle, int type, int inputCount, int outputCount, int tableKind,
                             int discontinuityFlag, int* permutation, int permutationLength) {
    int index = -1;
    for (int i = 0; i < g_table.count; ++i) {
        if (g_table.records[i].type == kStrinitFree) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        if (g_table.count == 0) VexInstallAtEnd(FreeAllExpressStructures, 0);
        void* grown = g_table.count == std::numeric_limits<int>::max()
                          ? nullptr
                          : VexRealloc(g_table.records,
                                       sizeof(ExpressStructure) * (static_cast<std::size_t>(g_table.count) + 1));
        if (grown == nullptr) {
            VexFree(permutation);
            AllocFailure("AllocateExpressStructure");
            return -1;
        }
        g_table.records = static_cast<ExpressStructure*>(grown);
        index = g_table.count++;
        ExpressStructure* r = &g_table.records[index];
        r->permutation = nullptr;
        ResetRecord(r);
    }
    ExpressStructure* r = &g_table.records[index];
    r->objectHandle = objectHandle;
    r->type = type;
    r->inputCount = inputCount;
    r->outputCount = outputCount;
    r->tableKind = tableKind;
    r->discontinuityFlag = discontinuityFlag;
    r->permutation = permutation;
    r->permutationLength = permutation != nullptr ? permutationLength : 0;
    r->callerInputCount = 0;
    return index;
}

void FreeAllExpressStructures(int, int) {
    for (int i = 0; i < g_table.count; ++i) VexFree(g_table.records[i].permutation);
    VexFree(g_table.records);
    g_table.records = nullptr;
    g_table.count = 0;
}

ExpressStructure* GetExpressStructure(int handle) { return Record(handle); }

int ExpressStructureCount() { return g_table.count; }

int strinitu(const char* text, int* dimension, char** names, int* nameCount, int* interpolation, int* indicators,
             int* modes, double* endValues, int* discontinuity, char** units) {
    const int count = nameCount != nullptr ? *nameCount : 0;
    const int flag = discontinuity != nullptr ? *discontinuity : 1;

    // A text that parses is an expression, whatever files exist.
    int handle = expinitquiet(GetGlobalSystem(), text, count, names, 1);
    if (handle >= 0) {
        if (count > kStrinitMaxNames) {
            VexFprintf(stderr, "\nError in strinit(u): the number of variables in the expression is limited to %d.\n",
                       kStrinitMaxNames);
            expfree(&handle);
            return -1;
        }
        if (flag == 0) {
            int off = 0;
            exphandledisc(&handle, &off);
        }
        return AllocateExpressStructure(handle, kStrinitExpression, count, 1, -1, flag, nullptr, 0);
    }

    int kind = rtabletype(text);
    if (kind == kTableUndefined && *dimension >= 1) kind = TableKindOfDimension(*dimension);

    switch (kind) {
        case kTableXY:
            VexFprintf(stderr, "\nError in strinit(u): XY table format not handled yet.\n");
            return -1;
        case kTableUndefined:
            VexFprintf(stderr, "\nError in strinit(u): unable to determine table format.\n");
            return -1;
        case -2: {
            VexFprintf(stderr, "\nError in strinit(u): unable to open file '%s'.\n", text);
            // Parsed again with its messages, to show why the text is no expression.
            int shown = expinit(text, count, names);
            if (shown >= 0) expfree(&shown);
            VexFprintf(stderr,
                       "\nError in strinit(u): unable to interpret the string '%s' as an expression or a filename.\n",
                       text);
            return -1;
        }
        case kTableResponseSurface:
            return NotYet("response-surface");
        case kTable0D:
        case kTableMultiLines:
            return -1;
        default:
            break;
    }
    if (!IsGridKind(kind) && kind != kTableT1D && kind != kTableT3D) return -1;

    const int d = TableDimensionOfKind(kind);
    if (*dimension == -1) {
        if (count < d) {
            VexFprintf(stderr,
                       "\nError in strinit(u): table dimension (%d) does not correspond to number of tokens (%d).\n", d,
                       count);
            return -1;
        }
        *dimension = d;
    } else if (*dimension >= 0 && *dimension != d) {
        VexFprintf(stderr, "\nError in strinit(u): table dimension (%d) does not correspond to input value (dim=%d).\n",
                   d, *dimension);
        return -1;
    }
    if (flag != 0 && flag != 1) {
        VexFprintf(stderr, "\nError in strinit(u): discontinuity flag must be in range [0,1].\n");
        return -1;
    }

    OwnedTokens tokens;
    if (!rtabletokens(text, &tokens.list, &tokens.count)) return -1;

    Pairs pairs;
    std::vector<char*> reordered;
    char** readerUnits = units;
    int* permutation = nullptr;
    int permutationLength = 0;
    Owned<int> permutationOwner;
    if (tokens.count > 0) {
        for (int i = 0; i < d; ++i) {
            if (i >= tokens.count || tokens.list[i] == nullptr || tokens.list[i][0] == '\0') {
                VexFprintf(stderr, "\nError in strinit(u): token %d is missing from table.\n", i + 1);
                return -1;
            }
        }
        if (names == nullptr || count <= 0) return -1;
        if (count < d) return ListError("the second list is too small.\n");
        int twice = FindFirstDuplicate(tokens.list, d);
        if (twice >= 0) return ListError(std::string("The token '") + tokens.list[twice] + "' appears twice in the list.\n");
        twice = FindFirstDuplicate(names, count);
        if (twice >= 0) return ListError(std::string("The token '") + names[twice] + "' appears twice in the list.\n");
        permutationOwner.p = static_cast<int*>(VexMalloc(sizeof(int) * static_cast<std::size_t>(d)));
        if (permutationOwner.p == nullptr) {
            AllocFailure("strinitu");
            return -1;
        }
        for (int i = 0; i < d; ++i) {
            int at = -1;
            for (int k = 0; k < count && at < 0; ++k)
                if (names[k] != nullptr && std::strcmp(names[k], tokens.list[i]) == 0) at = k;
            if (at < 0) return ListError(std::string("The token '") + tokens.list[i] + "' belongs to one list only.\n");
            permutationOwner.p[i] = at;
        }
        permutation = permutationOwner.p;
        permutationLength = d;
        if (units != nullptr) {
            reordered.assign(static_cast<std::size_t>(d) + 1, nullptr);
            reordered[0] = units[0];
            for (int i = 0; i < d; ++i) reordered[static_cast<std::size_t>(i) + 1] = units[permutation[i] + 1];
            readerUnits = reordered.data();
        }
        for (int i = 0; i < d; ++i) pairs.Take(i, permutation[i], indicators, modes, endValues);
    } else {
        for (int i = 0; i < d; ++i) pairs.Take(i, i, indicators, modes, endValues);
    }

    const int type = interpolation != nullptr ? *interpolation : 0;
    int object = -1;
    if (IsGridKind(kind)) {
        object = BuildGridSpline(text, dimension, d, type, pairs, flag, readerUnits);
    } else if (kind == kTableT1D) {
        return NotYet("T1D");
    } else {
        return NotYet("T3D");
    }
    if (object < 0) return -1;
    permutationOwner.p = nullptr;
    const int result = AllocateExpressStructure(object, kStrinitTable, d, 1, kind, flag, permutation, permutationLength);
    if (result >= 0 && permutationLength > 0) g_table.records[result].callerInputCount = count;
    return result;
}

int strinit(const char* text, int* dimension, char** names, int* nameCount, int* interpolation, int* indicators,
            int* modes, double* endValues, int* discontinuity) {
    return strinitu(text, dimension, names, nameCount, interpolation, indicators, modes, endValues, discontinuity,
                    nullptr);
}

int streval(int* handle, double* inputs, double* value) {
    ExpressStructure* r = CheckedRecord("streval", handle);
    if (r == nullptr) return 0;
    if (r->type == kStrinitExpression) return expeval(&r->objectHandle, inputs, value);
    if (r->type != kStrinitTable) {
        int all = -1;
        (void)all;
        VexFprintf(stderr, "\n\nCall to rsmeval with invalid index %d\n", r->objectHandle);
        return 0;
    }
    if (IsInterpretKind(r->tableKind)) return RefuseInterpretObject("streval", *handle);
    double t[kMaxPairs];
    PermuteInputs(r, inputs, t);
    if (IsGridKind(r->tableKind)) return spleval(&r->objectHandle, t, value);
    return 0;
}

int strevald(int* handle, int* direction, double* inputs, double* value) {
    ExpressStructure* r = CheckedRecord("strevald", handle);
    if (r == nullptr) return 0;
    if (r->type == kStrinitExpression) return expevald(&r->objectHandle, direction, inputs, value);
    if (r->type != kStrinitTable) {
        VexFprintf(stderr, "\n\nCall to rsmevald with invalid index %d\n", r->objectHandle);
        return 0;
    }
    if (IsInterpretKind(r->tableKind)) return RefuseInterpretObject("strevald", *handle);
    int axis = TableDirection(r, *direction);
    if (axis == 0) {
        *value = 0.0;
        return 1;
    }
    double t[kMaxPairs];
    PermuteInputs(r, inputs, t);
    if (IsGridKind(r->tableKind)) return splevald(&r->objectHandle, &axis, t, value);
    return 0;
}

int strevald2(int* handle, int* directions, double* inputs, double* value) {
    ExpressStructure* r = CheckedRecord("strevald2", handle);
    if (r == nullptr) return 0;
    if (r->type == kStrinitExpression) return expevald2(&r->objectHandle, directions, inputs, value);
    if (r->type != kStrinitTable) {
        VexFprintf(stderr, "\n\nCall to rsmevald2 with invalid index %d\n", r->objectHandle);
        return 0;
    }
    if (IsInterpretKind(r->tableKind)) return RefuseInterpretObject("strevald2", *handle);
    int axes[2] = {TableDirection(r, directions[0]), TableDirection(r, directions[1])};
    if (axes[0] == 0 || axes[1] == 0) {
        *value = 0.0;
        return 1;
    }
    double t[kMaxPairs];
    PermuteInputs(r, inputs, t);
    if (IsGridKind(r->tableKind)) return splevald2(&r->objectHandle, axes, t, value);
    return 0;
}

namespace {

// Gathers the inputs and the output cell of a strevalv-style argument list and evaluates.
template <class Evaluate>
int EvaluateListed(ExpressStructure* r, va_list args, Evaluate evaluate) {
    double inputs[kStrinitMaxNames];
    const int n = r->inputCount < kStrinitMaxNames ? r->inputCount : kStrinitMaxNames;
    for (int i = 0; i < n; ++i) inputs[i] = *va_arg(args, double*);
    double* out = va_arg(args, double*);
    // A failed evaluation leaves the caller's value as it was.
    double value = *out;
    const int result = evaluate(inputs, &value);
    *out = value;
    return result;
}

}  // namespace

int strevalv(int* handle, ...) {
    ExpressStructure* r = CheckedRecord("strevalv", handle);
    if (r == nullptr) return 0;
    va_list args;
    va_start(args, handle);
    const int result = EvaluateListed(r, args, [&](double* x, double* v) { return streval(handle, x, v); });
    va_end(args);
    return result;
}

int strevalvd(int* handle, int* direction, ...) {
    ExpressStructure* r = CheckedRecord("strevalvd", handle);
    if (r == nullptr) return 0;
    va_list args;
    va_start(args, direction);
    const int result =
        EvaluateListed(r, args, [&](double* x, double* v) { return strevald(handle, direction, x, v); });
    va_end(args);
    return result;
}

int vexstrfree(int* handle) {
    ExpressStructure* r = handle != nullptr ? Record(*handle) : nullptr;
    if (r == nullptr) {
        VexFprintf(stderr, "Call to vexstrfree with an invalid index %d\n", handle != nullptr ? *handle : -1);
        VexFprintf(stderr, "No expression structure or spline has been created with this index.\n");
        return 0;
    }
    switch (r->type) {
        case kStrinitExpression:
            expfree(&r->objectHandle);
            break;
        case kStrinitTable:
            if (IsGridKind(r->tableKind)) {
                splfree(&r->objectHandle);
            } else {
                VexFprintf(stderr, "\nvexstrfree: table format not handled yet.\n");
                return 0;
            }
            break;
        default:
            VexFprintf(stderr, "Call to vexstrfree with undefined structure (index=%d).\n", *handle);
            return 0;
    }
    ResetRecord(r);
    return 1;
}

int vexstrtype(int* handle) {
    ExpressStructure* r = handle != nullptr ? Record(*handle) : nullptr;
    if (r == nullptr) {
        VexFprintf(stderr, "Call to vexstrtype with an invalid index %d\n", handle != nullptr ? *handle : -1);
        VexFprintf(stderr, "No expression structure or spline has been created with this index\n");
        return -2;
    }
    return r->type;
}

int strinitcheck(const char* text, char** names, int* nameCount) {
    int handle = expinitquiet(GetGlobalSystem(), text, nameCount != nullptr ? *nameCount : 0, names, 1);
    if (handle >= 0) {
        expfree(&handle);
        return 0;
    }
    return rtabletype(text) == -2 ? -1 : 1;
}

int InterpretExpression(const char* text, int dimension, char**, int, int, int, int) {
    (void)text;
    (void)dimension;
    VexFprintf(stderr, "\nInterpretExpression is not available yet.\n");
    return -1;
}

double ComputeExpression(int handle, double, double) {
    VexFprintf(stderr, "Call to ComputeExpression with an invalid index %d\n", handle);
    VexFprintf(stderr, "No expression structure or spline has been created with this index\n");
    VexFprintf(stderr, "Terminating program\n");
    SystemExit(1);
    return 0.0;
}
