/*
 * Turns a text into an evaluable object and returns a handle into a growable table of records.
 * Each record names an expression, a response surface or a table object, with its kind, input
 * count, discontinuity flag and optional axis permutation. strinitu tries the text as an
 * expression first, otherwise reads it as a table file. Table axis tokens are matched to the
 * caller's names, and units and end settings are reordered to table order. Evaluators dispatch on
 * type and kind, permuting inputs and derivative directions. InterpretExpression and
 * ComputeExpression form a separate two-input path.
 */
#include "tables/strinit/strinit.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "tables/expressions/expression.h"
#include "tables/files/response_surface.h"
#include "tables/files/table_header.h"
#include "tables/files/table_readers.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/splines/linear_spline_1d.h"
#include "tables/splines/linear_spline_2d.h"
#include "tables/splines/multi_spline.h"

namespace {

struct ExpressTable {
    ExpressStructure* records;
    int count;
};

// A record whose type is kStrinitFree is reused before the table grows; count includes free
// records.
ExpressTable g_table{nullptr, 0};

// Number of axes whose inputs and end settings fit the fixed arrays below.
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

// Frees the token list rtabletokens produced, with its count, on every return of strinitu.
struct OwnedTokens {
    char** list = nullptr;
    int count = 0;
    ~OwnedTokens() { FreeStringList(list, count); }
};

// Null only for an index outside the table; a free record is still returned.
ExpressStructure* Record(int handle) {
    return handle >= 0 && handle < g_table.count ? &g_table.records[handle] : nullptr;
}

// Frees the permutation, marks the record free and sets the discontinuity flag back to 1.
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
    // For example, {"a", "b", "a"} gives 0 and {"a", null, "b"} gives -1.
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
    // Entries 2k and 2k + 1 hold the two ends of axis k.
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
    // Copies the caller's pair from into slot to. With permutation {2, 0}, slot 0 takes caller
    // entries 4 and 5 and slot 1 takes entries 0 and 1.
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
    // The owners free the arrays read from the file on every return. The d axes are stored back to
    // back, points[k] values each, so axisStart[k] points into the shared block. Interpolation 1
    // builds with csplinitnd, 2 with lsplinitnd, and 3 with splinitnd, which also takes the end
    // values and modes. Any other value prints the allowed ones and ends in the failure message.
    Owned<int> points;
    Owned<double> axes, values;
    if (!rtablendu(text, dimension, &points.p, &axes.p, &values.p, units)) return -1;
    // read is a copy because the builders take the dimension by address; it must equal the
    // dimension strinitu derived from the table kind.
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
        case 1: handle = csplinitnd(&read, points.p, axisStart, values.p, pairs.indicators, &discontinuity); break;
        case 2: handle = lsplinitnd(&read, points.p, axisStart, values.p, pairs.indicators, &discontinuity); break;
        case 3:
            handle = splinitnd(&read, points.p, axisStart, values.p, pairs.indicators, pairs.endValues, pairs.modes,
                               &discontinuity);
            break;
        default: VexFprintf(stderr, "\nAllowed values for interpolation type are %d,%d or %d.\n", 1, 2, 3); break;
    }
    if (handle < 0) return SplineFailed(text);
    return handle;
}

// The end settings a family takes from the pairs of its first two inputs: top and bottom
// from input 2, the cubic ends from input 1, and the out-of-range rule of x from input 1's
// extrapolation modes for cubic curves, else from its boundary indicators.
struct FamilySettings {
    int top, bottom, cubicLeft, cubicRight, left, right, type;
    double leftData, rightData;
    // Only interpolation 3 makes cubic curves; interpolations 1 and 2 both give linear curves,
    // which ignore the cubic end settings.
    FamilySettings(const Pairs& p, int interpolation)
        : top(p.indicators[2]),
          bottom(p.indicators[3]),
          cubicLeft(p.indicators[0]),
          cubicRight(p.indicators[1]),
          left(interpolation == 3 ? p.modes[0] : p.indicators[0]),
          right(interpolation == 3 ? p.modes[1] : p.indicators[1]),
          type(interpolation == 3 ? 1 : 0),
          leftData(p.endValues[0]),
          rightData(p.endValues[1]) {}
};

// count is the number of level curves read. Below 1 the file was not read as a family, and -1 is
// returned with no further message.
int BuildFamily(const char* text, int interpolation, Pairs& pairs, char** units) {
    Owned<int> points;
    Owned<double> x, levels, values;
    int count = rtablemdu(text, &points.p, &x.p, &levels.p, &values.p, units);
    if (count < 1) return -1;
    FamilySettings f(pairs, interpolation);
    const int handle =
        CreateMultiSplineSpace(&count, points.p, x.p, levels.p, values.p, &f.top, &f.bottom, &f.cubicLeft, &f.leftData,
                               &f.cubicRight, &f.rightData, &f.left, &f.right, &f.type);
    if (handle < 0) VexFprintf(stderr, "\nError in strinit(u): unable to create multi 1D spline.\n");
    return handle;
}

// parts is the number of z levels; total goes into the argument CreateMultiSpline3dSpace does not
// read.
int BuildFamily3d(const char* text, int interpolation, Pairs& pairs, char** units) {
    Owned<int> points, slices;
    Owned<double> x, y, z, values;
    int parts = 0;
    int total = rtablem3du(text, &parts, &points.p, &slices.p, &x.p, &y.p, &z.p, &values.p, units);
    if (total < 1) return -1;
    FamilySettings f(pairs, interpolation);
    const int handle =
        CreateMultiSpline3dSpace(&parts, &total, points.p, slices.p, x.p, y.p, z.p, values.p, &f.top, &f.bottom,
                                 &f.cubicLeft, &f.leftData, &f.cubicRight, &f.rightData, &f.left, &f.right, &f.type);
    if (handle < 0) VexFprintf(stderr, "\nError in strinit(u): unable to create 3D multi 1D spline.\n");
    return handle;
}

// The matrices rsmread handed out, given back whatever happens next.
struct RsmMatrices {
    int order = 0, factors = 0, responses = 0;
    double*** matrices = nullptr;
    ~RsmMatrices() { FreeRsmMatrices(&order, &factors, &responses, matrices); }
};

int SurfaceFailed(const char* text) {
    VexFprintf(stderr, "\nPlease check data from file '%s'\n", text);
    return -1;
}

// A positive dimension must equal the surface's factor count, a negative one is replaced by it,
// and 0 accepts any count. Only a single response is accepted. The record is made here, with the
// factor count as inputs and no permutation.
int BuildResponseSurface(const char* text, int* dimension, int discontinuity) {
    RsmMatrices m;
    if (!rsmread(text, &m.factors, &m.responses, nullptr, nullptr, &m.matrices, nullptr, nullptr, &m.order)) return -1;
    if (*dimension > 0 && *dimension != m.factors) {
        VexFprintf(stderr, "\nError in strinit(u): table dimension does not correspond to input value (%d and %d).\n",
                   *dimension, m.factors);
        return SurfaceFailed(text);
    }
    if (m.responses > 1) {
        VexFprintf(stderr, "\nError in strinit(u): rsm table contains %d outputs. Only one output allowed.\n",
                   m.responses);
        return SurfaceFailed(text);
    }
    if (*dimension < 0) *dimension = m.factors;
    const int surface = CreateRsmSpace(&m.order, &m.factors, &m.responses, m.matrices, nullptr, nullptr);
    if (surface < 0) {
        VexFprintf(stderr, "\nError in strinit(u): unable to create response surface model.\n");
        return SurfaceFailed(text);
    }
    return AllocateExpressStructure(surface, kStrinitResponseSurface, m.factors, 1, kTableResponseSurface,
                                    discontinuity, nullptr, 0);
}

// The caller's direction mapped to the table's axis: 0 for an input the table does not
// take, the direction itself for an object without permutation or a direction that names
// no input (the evaluator refuses it).
int TableDirection(const ExpressStructure* r, int direction) {
    // With permutation {2, 0} and four caller inputs: direction 3 gives axis 1 and direction 1
    // gives axis 2. Directions 2 and 4 give 0, so their derivative is zero. Direction 5 is
    // returned unchanged.
    if (r->permutationLength == 0 || direction < 1 || direction > r->callerInputCount) return direction;
    for (int i = 0; i < r->permutationLength; ++i)
        if (r->permutation[i] == direction - 1) return i + 1;
    return 0;
}

// The inputs in the table's axis order.
void PermuteInputs(const ExpressStructure* r, const double* inputs, double* t) {
    // t[i] is the input for table axis i: with permutation {2, 0}, t = {inputs[2], inputs[0]}.
    // Without a permutation, at most kMaxPairs inputs are copied in order.
    if (r->permutationLength > 0) {
        for (int i = 0; i < r->permutationLength; ++i) t[i] = inputs[r->permutation[i]];
    } else {
        for (int i = 0; i < r->inputCount && i < kMaxPairs; ++i) t[i] = inputs[i];
    }
}

// Grid tables of one to eight axes, by the range of their kind values.
bool IsGridKind(int kind) { return kind >= kTable1D && kind <= kTable8D; }

// The table kinds InterpretExpression gives its records; the strinit evaluators refuse them and
// point the caller to ComputeExpression.
bool IsInterpretKind(int kind) {
    return kind == kStrinitLinearSpline1D || kind == kStrinitLinearSpline2D || kind == kStrinitInterpretMultiSpline;
}

// Returns 0, the evaluators' failure result.
int RefuseInterpretObject(const char* routine, int handle) {
    VexFprintf(stderr, "Call to %s with an object of InterpretExpression (index %d): use ComputeExpression.\n", routine,
               handle);
    return 0;
}

// Prints for a bad index but, unlike ComputeExpression, does not stop the run; callers return 0.
ExpressStructure* CheckedRecord(const char* routine, int* handle) {
    ExpressStructure* r = handle != nullptr ? Record(*handle) : nullptr;
    if (r == nullptr) {
        VexFprintf(stderr, "Call to %s with an invalid index %d\n", routine, handle != nullptr ? *handle : -1);
        VexFprintf(stderr, "No expression structure or spline has been created with this index\n");
    }
    return r;
}

}  // namespace

// Takes ownership of permutation in every case: on failure it is freed here, on success the record
// holds it until ResetRecord or FreeAllExpressStructures. permutationLength counts only with a
// permutation, and callerInputCount starts at 0 for strinitu to set.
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
        // The end-of-run cleanup is installed when the table is empty, which covers the first
        // growth and any growth after the cleanup has run.
        if (g_table.count == 0) VexInstallAtEnd(FreeAllExpressStructures, 0);
        void* grown =
            g_table.count == std::numeric_limits<int>::max()
                ? nullptr
                : VexRealloc(g_table.records, sizeof(ExpressStructure) * (static_cast<std::size_t>(g_table.count) + 1));
        if (grown == nullptr) {
            VexFree(permutation);
            AllocFailure("AllocateExpressStructure");
            return -1;
        }
        g_table.records = static_cast<ExpressStructure*>(grown);
        index = g_table.count++;
        ExpressStructure* r = &g_table.records[index];
        // The grown slot holds whatever memory realloc gave, so its permutation is nulled before
        // ResetRecord frees it.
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

// Frees the permutations and the table only; the expressions, splines and surfaces the records
// name are not freed here. The arguments are not read.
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
    // A missing name count means no names; a missing flag means flag 1.
    const int count = nameCount != nullptr ? *nameCount : 0;
    const int flag = discontinuity != nullptr ? *discontinuity : 1;

    // A text that parses is an expression, whatever files exist.
    int handle = expinitquiet(GetGlobalSystem(), text, count, names, 1);
    if (handle >= 0) {
        // The limit is checked after parsing succeeded, so the expression is freed before
        // refusing.
        if (count > kStrinitMaxNames) {
            VexFprintf(stderr, "\nError in strinit(u): the number of variables in the expression is limited to %d.\n",
                       kStrinitMaxNames);
            expfree(&handle);
            return -1;
        }
        // Only a flag of 0 is passed on to the expression; the 0-or-1 range check further down
        // applies to tables alone.
        if (flag == 0) {
            int off = 0;
            exphandledisc(&handle, &off);
        }
        // Expressions take table kind -1 and no permutation, and their input count is the caller's
        // name count.
        return AllocateExpressStructure(handle, kStrinitExpression, count, 1, -1, flag, nullptr, 0);
    }

    int kind = rtabletype(text);
    // A file whose kind cannot be told from its contents takes the kind matching a given dimension
    // of 1 or more.
    if (kind == kTableUndefined && *dimension >= 1) kind = TableKindOfDimension(*dimension);

    switch (kind) {
        case kTableXY: VexFprintf(stderr, "\nError in strinit(u): XY table format not handled yet.\n"); return -1;
        case kTableUndefined:
            VexFprintf(stderr, "\nError in strinit(u): unable to determine table format.\n");
            return -1;
        // -2 means the file could not be opened.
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
        case kTableResponseSurface: return BuildResponseSurface(text, dimension, flag);
        case kTable0D:
        // These kinds are refused without a message, as is any kind other than grid, T1D or T3D in
        // the next test.
        case kTableMultiLines: return -1;
        default: break;
    }
    if (!IsGridKind(kind) && kind != kTableT1D && kind != kTableT3D) return -1;

    // A dimension of -1 asks for the table's own, which needs at least d names. Other negative
    // values skip the check, and 0 or more must equal d.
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

    // The table's axis names; when there are none, axes are taken in the caller's order with no
    // permutation.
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
        // With tokens present, names are required; a missing list returns -1 without a message.
        if (names == nullptr || count <= 0) return -1;
        if (count < d) return ListError("the second list is too small.\n");
        int twice = FindFirstDuplicate(tokens.list, d);
        if (twice >= 0)
            return ListError(std::string("The token '") + tokens.list[twice] + "' appears twice in the list.\n");
        twice = FindFirstDuplicate(names, count);
        if (twice >= 0) return ListError(std::string("The token '") + names[twice] + "' appears twice in the list.\n");
        permutationOwner.p = static_cast<int*>(VexMalloc(sizeof(int) * static_cast<std::size_t>(d)));
        if (permutationOwner.p == nullptr) {
            AllocFailure("strinitu");
            return -1;
        }
        // permutation[i] is the caller's index of the name matching table axis i: tokens {"p",
        // "t"} and names {"t", "v", "p"} give {2, 0}.
        for (int i = 0; i < d; ++i) {
            int at = -1;
            for (int k = 0; k < count && at < 0; ++k)
                if (names[k] != nullptr && std::strcmp(names[k], tokens.list[i]) == 0) at = k;
            if (at < 0) return ListError(std::string("The token '") + tokens.list[i] + "' belongs to one list only.\n");
            permutationOwner.p[i] = at;
        }
        permutation = permutationOwner.p;
        permutationLength = d;
        // units[0] stays first and the axis units follow in table order: with permutation {2, 0}
        // the reader sees {units[0], units[3], units[1]}. reordered holds only pointers to the
        // caller's strings.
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

    // A missing interpolation value means 0, which a grid table refuses and a family builds as
    // linear curves.
    const int type = interpolation != nullptr ? *interpolation : 0;
    int object = -1;
    if (IsGridKind(kind)) {
        object = BuildGridSpline(text, dimension, d, type, pairs, flag, readerUnits);
    } else if (kind == kTableT1D) {
        object = BuildFamily(text, type, pairs, readerUnits);
    } else {
        object = BuildFamily3d(text, type, pairs, readerUnits);
    }
    if (object < 0) return -1;
    // Ownership passes to AllocateExpressStructure, which frees the permutation even when it
    // fails.
    permutationOwner.p = nullptr;
    const int result =
        AllocateExpressStructure(object, kStrinitTable, d, 1, kind, flag, permutation, permutationLength);
    // Only permuted records keep the caller's name count; TableDirection and EvaluateListed read
    // it.
    if (result >= 0 && permutationLength > 0) g_table.records[result].callerInputCount = count;
    return result;
}

// strinitu without units.
int strinit(const char* text, int* dimension, char** names, int* nameCount, int* interpolation, int* indicators,
            int* modes, double* endValues, int* discontinuity) {
    return strinitu(text, dimension, names, nameCount, interpolation, indicators, modes, endValues, discontinuity,
                    nullptr);
}

// Returns the underlying evaluator's result. The record's discontinuityFlag is the family
// evaluators' option. Flag 1 keeps the held level interval between accepted points; flag 0 takes
// the interval found each time.
int streval(int* handle, double* inputs, double* value) {
    ExpressStructure* r = CheckedRecord("streval", handle);
    if (r == nullptr) return 0;
    if (r->type == kStrinitExpression) return expeval(&r->objectHandle, inputs, value);
    int all = -1;
    // A free record lands here too, and is refused by the surface's own check.
    if (r->type != kStrinitTable) return rsmeval(&r->objectHandle, &all, inputs, value);
    if (IsInterpretKind(r->tableKind)) return RefuseInterpretObject("streval", *handle);
    // T1D tables read x and y from the first two table-ordered inputs, T3D tables x, y and z from
    // the first three.
    double t[kMaxPairs];
    PermuteInputs(r, inputs, t);
    if (r->tableKind == kTableT1D) {
        *value = getmspl_(&r->objectHandle, &t[0], &t[1], &r->discontinuityFlag);
        return 1;
    }
    if (r->tableKind == kTableT3D) {
        *value = getm3dspl_(&r->objectHandle, &t[0], &t[1], &t[2], &r->discontinuityFlag);
        return 1;
    }
    return spleval(&r->objectHandle, t, value);
}

// direction is 1-based in the caller's input order.
int strevald(int* handle, int* direction, double* inputs, double* value) {
    ExpressStructure* r = CheckedRecord("strevald", handle);
    if (r == nullptr) return 0;
    if (r->type == kStrinitExpression) return expevald(&r->objectHandle, direction, inputs, value);
    int all = -1;
    if (r->type != kStrinitTable) return rsmevald(&r->objectHandle, &all, direction, inputs, value);
    if (IsInterpretKind(r->tableKind)) return RefuseInterpretObject("strevald", *handle);
    int axis = TableDirection(r, *direction);
    // A caller input the table does not use has zero derivative and counts as success.
    if (axis == 0) {
        *value = 0.0;
        return 1;
    }
    double t[kMaxPairs];
    PermuteInputs(r, inputs, t);
    int* flag = &r->discontinuityFlag;
    // For families, axis 1 gives the x-slope, 2 the y-slope and 3 the z-slope of a T3D stack. Axis
    // 3 on a T1D family, or any other axis, gives 0 and failure.
    if (r->tableKind == kTableT1D || r->tableKind == kTableT3D) {
        const bool family = r->tableKind == kTableT1D;
        switch (axis) {
            case 1:
                *value = family ? getmspdx_(&r->objectHandle, &t[0], &t[1], flag)
                                : getm3dspdx_(&r->objectHandle, &t[0], &t[1], &t[2], flag);
                return 1;
            case 2:
                *value = family ? getmspdy_(&r->objectHandle, &t[0], &t[1], flag)
                                : getm3dspdy_(&r->objectHandle, &t[0], &t[1], &t[2], flag);
                return 1;
            case 3:
                if (family) break;
                *value = getmspdz_(&r->objectHandle, &t[0], &t[1], &t[2], flag);
                return 1;
            default: break;
        }
        *value = 0.0;
        return 0;
    }
    // Grid splines take the table axis by address.
    return splevald(&r->objectHandle, &axis, t, value);
}

// Second derivatives are refused for families. A direction outside the table's inputs sets the
// value to 0 and succeeds, as in strevald.
int strevald2(int* handle, int* directions, double* inputs, double* value) {
    ExpressStructure* r = CheckedRecord("strevald2", handle);
    if (r == nullptr) return 0;
    if (r->type == kStrinitExpression) return expevald2(&r->objectHandle, directions, inputs, value);
    int all = -1;
    if (r->type != kStrinitTable) return rsmevald2(&r->objectHandle, &all, directions, inputs, value);
    if (IsInterpretKind(r->tableKind)) return RefuseInterpretObject("strevald2", *handle);
    if (r->tableKind == kTableT1D || r->tableKind == kTableT3D) {
        VexFprintf(stderr, r->tableKind == kTableT1D ? "Second derivative not implemented for T1D table.\n"
                                                     : "Second derivative not implemented for T3D table.\n");
        *value = 0.0;
        return 0;
    }
    int axes[2] = {TableDirection(r, directions[0]), TableDirection(r, directions[1])};
    if (axes[0] == 0 || axes[1] == 0) {
        *value = 0.0;
        return 1;
    }
    double t[kMaxPairs];
    PermuteInputs(r, inputs, t);
    return splevald2(&r->objectHandle, axes, t, value);
}

namespace {

// Gathers the inputs and the output cell of a strevalv-style argument list and evaluates.
template <class Evaluate>
int EvaluateListed(ExpressStructure* r, va_list args, Evaluate evaluate) {
    // A table that matched its axes to the caller's names takes the caller's whole list,
    // names it does not use included: the value pointer comes after all of them.
    const int n = r->permutationLength > 0 ? r->callerInputCount : r->inputCount;
    // Up to kStrinitMaxNames inputs use the stack array; a longer list goes into the vector.
    double local[kStrinitMaxNames];
    std::vector<double> wide;
    double* inputs = local;
    if (n > kStrinitMaxNames) {
        wide.resize(static_cast<std::size_t>(n));
        inputs = wide.data();
    }
    // The variadic list holds n pointers to double, then the pointer that receives the result.
    for (int i = 0; i < n; ++i) inputs[i] = *va_arg(args, double*);
    double* out = va_arg(args, double*);
    // A failed evaluation leaves the caller's value as it was.
    double value = *out;
    const int result = evaluate(inputs, &value);
    *out = value;
    return result;
}

}  // namespace

// Arguments after handle are one pointer to double per input, then a pointer for the value. The
// handle is checked here to learn the input count before the list is read, and streval checks it
// again.
int strevalv(int* handle, ...) {
    ExpressStructure* r = CheckedRecord("strevalv", handle);
    if (r == nullptr) return 0;
    va_list args;
    va_start(args, handle);
    const int result = EvaluateListed(r, args, [&](double* x, double* v) { return streval(handle, x, v); });
    va_end(args);
    return result;
}

// Takes the same list as strevalv after the direction, which is passed through in the caller's
// order.
int strevalvd(int* handle, int* direction, ...) {
    ExpressStructure* r = CheckedRecord("strevalvd", handle);
    if (r == nullptr) return 0;
    va_list args;
    va_start(args, direction);
    const int result = EvaluateListed(r, args, [&](double* x, double* v) { return strevald(handle, direction, x, v); });
    va_end(args);
    return result;
}

// Frees the named object with the routine matching its type and kind, then resets the record for
// reuse. An unhandled type or table kind prints and returns 0, leaving the record as it was.
int vexstrfree(int* handle) {
    ExpressStructure* r = handle != nullptr ? Record(*handle) : nullptr;
    if (r == nullptr) {
        VexFprintf(stderr, "Call to vexstrfree with an invalid index %d\n", handle != nullptr ? *handle : -1);
        VexFprintf(stderr, "No expression structure or spline has been created with this index.\n");
        return 0;
    }
    switch (r->type) {
        case kStrinitExpression: expfree(&r->objectHandle); break;
        case kStrinitTable:
            if (IsGridKind(r->tableKind)) {
                splfree(&r->objectHandle);
            } else if (r->tableKind == kTableT1D || r->tableKind == kStrinitInterpretMultiSpline) {
                // The same family free serves T1D tables from strinitu and multi-spline records
                // from InterpretExpression.
                msplfree_(&r->objectHandle);
            } else if (r->tableKind == kTableT3D) {
                m3dsplfree_(&r->objectHandle);
            } else if (r->tableKind == kStrinitLinearSpline1D) {
                freelsp(&r->objectHandle);
            } else if (r->tableKind != kStrinitLinearSpline2D) {
                // A two-dimensional linear spline stays with its family to the end of the run.
                VexFprintf(stderr, "\nvexstrfree: table format not handled yet.\n");
                return 0;
            }
            break;
        case kStrinitResponseSurface: rsmfree(&r->objectHandle); break;
        default: VexFprintf(stderr, "Call to vexstrfree with undefined structure (index=%d).\n", *handle); return 0;
    }
    ResetRecord(r);
    return 1;
}

// Returns -2 for an index outside the table, else the stored type, the free marker included.
int vexstrtype(int* handle) {
    ExpressStructure* r = handle != nullptr ? Record(*handle) : nullptr;
    if (r == nullptr) {
        VexFprintf(stderr, "Call to vexstrtype with an invalid index %d\n", handle != nullptr ? *handle : -1);
        VexFprintf(stderr, "No expression structure or spline has been created with this index\n");
        return -2;
    }
    return r->type;
}

// Returns 0 when the text parses as an expression, which is freed at once. Returns -1 when it is
// neither that nor a file that opens, and 1 for a file of any kind.
int strinitcheck(const char* text, char** names, int* nameCount) {
    int handle = expinitquiet(GetGlobalSystem(), text, nameCount != nullptr ? *nameCount : 0, names, 1);
    if (handle >= 0) {
        expfree(&handle);
        return 0;
    }
    return rtabletype(text) == -2 ? -1 : 1;
}

namespace {

// Why a text is neither an expression nor a readable file: its parse messages, then the
// caller's line.
int NeitherExpressionNorFile(const char* text, int dimension, char** names, const char* conclusion) {
    // conclusion is a format with one %s, filled with the text.
    int shown = expinit(text, dimension, names);
    if (shown >= 0) expfree(&shown);
    VexFprintf(stderr, conclusion, text);
    return -1;
}

}  // namespace

// Dimension 1 reads a two-column file into a linear spline ended by indicators 1 and 2. Dimension
// 2 reads a 2D grid into a linear surface with all four indicators, or a T1D file into linear
// curves. There indicators 1 and 2 govern x, and 3 and 4 apply above and below the levels. Every
// record takes discontinuity flag 1 and no permutation.
int InterpretExpression(const char* text, int dimension, char** names, int indicator1, int indicator2, int indicator3,
                        int indicator4) {
    if (dimension != 1 && dimension != 2) {
        VexFprintf(stderr, "\nCall to InterpretExpression with invalid dimension %d", dimension);
        VexFprintf(stderr, "\nThe dimension is limited to 1 or 2.\n");
        return -1;
    }
    const int expression = expinitquiet(GetGlobalSystem(), text, dimension, names, 1);
    if (expression >= 0)
        return AllocateExpressStructure(expression, kStrinitExpression, dimension, 1, -1, 1, nullptr, 0);
    // Only a parse result of -1 goes on to try a file; any other negative result is refused at
    // once.
    if (expression != -1) return -1;
    VexFprintf(stdout, "\nInterpretExpression> Try to read the file %s\n", text);
    int object = -1, kind = -1;
    if (dimension == 1) {
        Owned<double> x, y;
        int read = -1;
        int count = rtable1d(text, &read, &x.p, &y.p);
        if (count < 1) {
            VexFprintf(stderr, "\nError in InterpretExpression: unable to read '%s' as 1D data file.\n", text);
            return NeitherExpressionNorFile(text, 1, names,
                                            "\nError in InterpretExpression: unable to interpret the string %s as an "
                                            "expression and it does not exist or has no read permission as a file.\n");
        }
        VexFprintf(stdout, "InterpretExpression> read %d value-pairs from 1D file %s\n", count, text);
        object = CreateLinearSplineSpace(&count, x.p, y.p, &indicator1, &indicator2);
        if (object < 0) {
            VexFprintf(stderr, "\nError in InterpretExpression: unable to create 1D spline.\n");
            return -1;
        }
        kind = kStrinitLinearSpline1D;
    } else {
        const int format = rtabletype(text);
        if (format == kTableUndefined || format == kTable2D) {
            Owned<double> x, y, values;
            int nx = -1, ny = -1;
            rtable2d(text, &nx, &ny, &x.p, &y.p, &values.p);
            // The sizes start at -1, so a read that sets neither is refused.
            if (nx < 1 || ny < 1) return -1;
            VexFprintf(stdout, "InterpretExpression> read %d x %d values from 2D file %s\n", nx, ny, text);
            object = CreateLinearSplineSpace2d(&nx, &ny, x.p, y.p, values.p, &indicator1, &indicator2, &indicator3,
                                               &indicator4);
            if (object < 0) {
                VexFprintf(stderr, "\nError in InterpretExpression: unable to create 2D spline.\n");
                return -1;
            }
            kind = kStrinitLinearSpline2D;
        } else if (format == kTableT1D) {
            Owned<int> points;
            Owned<double> x, levels, values;
            int count = rtablemdu(text, &points.p, &x.p, &levels.p, &values.p, nullptr);
            if (count < 1) return -1;
            VexFprintf(stdout, "InterpretExpression> read %d tables from multi 1D file %s\n", count, text);
            // Linear curves (type 0) never pass the cubic end arguments on, so zeros fill them.
            int natural = 0, linear = 0;
            double noData = 0.0;
            object = CreateMultiSplineSpace(&count, points.p, x.p, levels.p, values.p, &indicator3, &indicator4,
                                            &natural, &noData, &natural, &noData, &indicator1, &indicator2, &linear);
            if (object < 0) {
                VexFprintf(stderr, "\nError in InterpretExpression: unable to create multi 1D spline.\n");
                return -1;
            }
            kind = kStrinitInterpretMultiSpline;
        } else {
            VexFprintf(stderr, "\nError in InterpretExpression: unable to read '%s' as 2D data file.\n", text);
            return NeitherExpressionNorFile(
                text, 2, names,
                "\nError in InterpretExpression: unable to interpret the string %s as an expression or a filename.\n");
        }
    }
    return AllocateExpressStructure(object, kStrinitTable, dimension, 1, kind, 1, nullptr, 0);
}

// Evaluates with at most two inputs in the caller's order, without any permutation; a bad handle
// or an unsupported kind stops the run. on = 1 makes a family keep its held level interval.
double ComputeExpression(int handle, double x1, double x2) {
    ExpressStructure* r = Record(handle);
    if (r == nullptr) {
        VexFprintf(stderr, "Call to ComputeExpression with an invalid index %d\n", handle);
        VexFprintf(stderr, "No expression structure or spline has been created with this index\n");
        VexFprintf(stderr, "Terminating program\n");
        SystemExit(1);
        return 0.0;
    }
    int on = 1;
    if (r->type == kStrinitExpression) {
        double inputs[2] = {x1, x2};
        // Expressions receive both values whatever their input count.
        return EvaluateExpression(r->objectHandle, inputs);
    }
    if (r->type == kStrinitTable) {
        switch (r->tableKind) {
            // The one-dimensional spline reads x1 only; a family reads x1 as x and x2 as the
            // level.
            case kStrinitLinearSpline1D: return LinearSplineValue(&r->objectHandle, &x1, &on);
            case kStrinitLinearSpline2D: return getlspl2_(&r->objectHandle, &x1, &x2, &on);
            case kStrinitInterpretMultiSpline:
            case kTableT1D: return getmspl_(&r->objectHandle, &x1, &x2, &on);
            default:
                // Grid splines and stacked families take other arguments than two values.
                VexFprintf(stderr,
                           "Call to ComputeExpression with an object of table kind %d, which it cannot "
                           "evaluate.\n",
                           r->tableKind);
                SystemExit(1);
                return 0.0;
        }
    }
    // Any other record type stops the run here.
    VexFprintf(stderr, "Call to ComputeExpression with unknown object type (%d).\n", r->type);
    SystemExit(1);
    return 0.0;
}
