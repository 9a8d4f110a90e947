/*
 * Keeps named tables in process-wide lists, one list per kind (single values, grids, curve sets,
 * curve sets by part, text lines, XY columns). Each adder checks the caller's counts, builds a
 * zero-filled record holding copies of the name, unit lines and arrays, and appends it only when
 * every copy succeeded; a record that fails part-way is freed by its owning pointer. Lookups find
 * the first record with the same name and origin and hand back fresh copies the caller must
 * VexFree, optionally filling a TableHeader's unit and token lists. Adding to a list that has no
 * array yet registers that list's end-of-run clean-up, which frees every record and empties the
 * list.
 */
#include "runtime/data/table_store.h"

#include <climits>
#include <cstring>
#include <memory>

#include "runtime/data/table_header_record.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/path_expansion.h"
#include "runtime/util/string_utils.h"

namespace {

// What every stored table carries, whatever its kind.
struct MemoryTable {
    // Find matches this name together with origin; an earlier record with the same name and origin
    // hides any later one.
    char* name;
    // Copies of the caller's unit texts; unitCount is the slot count each adder passes (ndims + 1,
    // 3, 4 or columns), and a null source text stays a null slot.
    char** unitLines;
    int unitCount;
    // Comment texts, set only by rtable_set_comments; header lookups hand them over as the
    // header's tokens.
    char** tokenLines;
    int tokenCount;
    // Register entry points store kTableOriginModel, and the exists functions look only at that
    // origin.
    int origin;
};

struct Table0D {
    MemoryTable head;
    // A count of 0 leaves values null.
    int count;
    double* values;
};

struct TableND {
    MemoryTable head;
    // sizes holds ndims axis lengths, axes their sum of values and data their product: sizes {3,
    // 4} gives 7 axis values and 12 data values.
    int ndims;
    int* sizes;
    double* axes;  // one axis after the other
    double* data;
};

struct TableMD {
    MemoryTable head;
    // points holds the point count of each of ncurves curves and parameters one value per curve; x
    // and f hold total entries, curve after curve.
    int ncurves;
    int* points;
    double* x;
    double* parameters;
    double* f;
    int total;
};

struct TableM3D {
    MemoryTable head;
    // curvesPerPart groups the curves into nparts parts, and the adder requires its sum to equal
    // ncurves; partValues has one entry per part, x and f totalPoints entries.
    int ncurves;
    int nparts;
    int* points;
    int* curvesPerPart;
    double* x;
    double* parameters;
    double* partValues;
    double* f;
    int totalPoints;
    int totalCurves;
};

struct TableLines {
    MemoryTable head;
    // Number of line slots; null slots of the source stay null.
    int count;
    char** lines;
};

struct TableXY {
    MemoryTable head;
    // values holds rows * columns numbers; the adder refuses sizes whose product leaves the int
    // range.
    int rows;
    int columns;
    double* values;
};

template <class T>
struct TableList {
    // Array of record pointers, count of them used and capacity allocated; it grows kListGrowth
    // slots at a time.
    T** items;
    int count;
    int capacity;
};

// Zero-initialized: items stays null until the first growth, which is what ReserveSlot tests to
// register the clean-up.
TableList<Table0D> g_tables0d;
TableList<TableND> g_tablesnd;
TableList<TableMD> g_tablesmd;
TableList<TableM3D> g_tablesm3d;
TableList<TableLines> g_tablesml;
TableList<TableXY> g_tablesxy;

constexpr int kListGrowth = 5;

// Frees count entries, then the array; unset entries of these lists are null.
void FreeLines(char** lines, int count) {
    if (lines == nullptr) return;
    for (int i = 0; i < count; ++i) VexFree(lines[i]);
    VexFree(lines);
}

// Frees the texts and lists held by the head, not the head itself, which lives inside the record.
void FreeHead(MemoryTable& head) {
    VexFree(head.name);
    FreeLines(head.unitLines, head.unitCount);
    FreeLines(head.tokenLines, head.tokenCount);
}

// One overload per kind frees the arrays that kind's adder copied; FreeRecord picks it by the
// record type.
void FreeTable(Table0D* t) { VexFree(t->values); }
void FreeTable(TableND* t) {
    VexFree(t->sizes);
    VexFree(t->axes);
    VexFree(t->data);
}
void FreeTable(TableMD* t) {
    VexFree(t->points);
    VexFree(t->x);
    VexFree(t->parameters);
    VexFree(t->f);
}
void FreeTable(TableM3D* t) {
    VexFree(t->points);
    VexFree(t->curvesPerPart);
    VexFree(t->x);
    VexFree(t->parameters);
    VexFree(t->partValues);
    VexFree(t->f);
}
void FreeTable(TableLines* t) { FreeLines(t->lines, t->count); }
void FreeTable(TableXY* t) { VexFree(t->values); }

// Frees a record of any kind: head texts, kind arrays, then the record itself.
template <class T>
void FreeRecord(T* table) {
    if (table == nullptr) return;
    FreeHead(table->head);
    FreeTable(table);
    VexFree(table);
}

// Owns a record under construction: if the adder returns before Append releases it, the partial
// record and whatever copies it holds are freed.
template <class T>
struct RecordDeleter {
    void operator()(T* table) const { FreeRecord(table); }
};
template <class T>
using RecordPtr = std::unique_ptr<T, RecordDeleter<T>>;

template <class T>
void EmptyList(TableList<T>& list) {
    // Resetting the list to zero makes items null again, so a later add registers the clean-up
    // anew.
    for (int i = 0; i < list.count; ++i) FreeRecord(list.items[i]);
    VexFree(list.items);
    list = {};
}

// Clean-up callbacks for VexInstallAtEnd; the two int arguments are ignored.
void FreeTables0D(int, int) { EmptyList(g_tables0d); }
void FreeTablesND(int, int) { EmptyList(g_tablesnd); }
void FreeTablesMD(int, int) { EmptyList(g_tablesmd); }
void FreeTablesM3D(int, int) { EmptyList(g_tablesm3d); }
void FreeTablesML(int, int) { EmptyList(g_tablesml); }
void FreeTablesXY(int, int) { EmptyList(g_tablesxy); }

// Texts passed to AllocFailure when the list array, the record or one of its copied arrays cannot
// be allocated.
struct Tags {
    const char* grow;
    const char* record;
    const char* arrays;
};

constexpr Tags kTags0D{"rtable0d_add failed to do a realloc", "rtable0d_add failed to calloc memory",
                      "rtable0d_add failed to malloc memory"};
constexpr Tags kTagsND{"rtablend_add failed to do a realloc", "rtablend_add failed to calloc memory",
                      "rtablend_add failed to malloc memory"};
constexpr Tags kTagsMD{"rtablemd_add failed to do a realloc", "rtablemd_add failed to calloc memory",
                      "rtablemd_add failed to malloc memory"};
constexpr Tags kTagsM3D{"rtablem3d_add failed to do a realloc", "rtablem3d_add tablesm3d_ptr",
                       "rtablem3d_add name, x_f_sizes, y_sizes, xvalues etc."};
constexpr Tags kTagsML{"rtable_multi_line_add failed to do a realloc", "rtable_multi_line_add failed to calloc memory",
                      "rtable_multi_line_add failed to calloc memory"};
constexpr Tags kTagsXY{"rtablexy_add failed to do a realloc", "rtablexy_add failed to calloc memory",
                      "rtablexy_add failed to malloc memory"};
// Reported when a lookup copy fails; the other lookups reuse their adder's arrays text.
constexpr const char* kNdLookupTag = "rtablend_from_memory failed to malloc memory";
constexpr const char* kXyLookupTag = "rtablexy_from_memory failed to malloc memory";

// Makes room for one more record; false when the list could not grow (after the report).
// A list without an array gets its end-of-run clean-up registered, unless cleanUp is null
// (the m3d adder leaves that to its register and store callers).
template <class T>
bool ReserveSlot(TableList<T>& list, AtEndFunction cleanUp, const Tags& tags) {
    // items is null only before the first successful growth and after EmptyList, so the clean-up
    // is registered once per filling of the list while growth succeeds.
    if (list.items == nullptr && cleanUp != nullptr) VexInstallAtEnd(cleanUp, 0);
    if (list.count < list.capacity) return true;
    // Example: a full list of 5 grows to 10 slots; on failure items and capacity keep their old
    // values.
    const int capacity = list.capacity + kListGrowth;
    auto* grown = static_cast<T**>(VexRealloc(list.items, sizeof(T*) * static_cast<std::size_t>(capacity)));
    if (grown == nullptr) {
        AllocFailure(tags.grow);
        return false;
    }
    list.items = grown;
    list.capacity = capacity;
    return true;
}

// Copy of n values; null for n of 0 or below. Missing source values are stored as zeros.
// Null after the report when memory runs out.
template <class V>
V* CopyArray(const V* source, long n, const char* tag, bool& ok) {
    // ok chains the copies of one record: after the first failure every later copy is skipped, so
    // one failure is reported and Append drops the record.
    if (!ok || n <= 0) return nullptr;
    // VexCalloc zero-fills, so a null source leaves n zeros.
    auto* copy = static_cast<V*>(VexCalloc(static_cast<std::size_t>(n), sizeof(V)));
    if (copy == nullptr) {
        ok = false;
        AllocFailure(tag);
        return nullptr;
    }
    if (source != nullptr) std::memcpy(copy, source, sizeof(V) * static_cast<std::size_t>(n));
    return copy;
}

// Deep copy of count texts into a zero-filled list, with null source entries left null; *outCount
// stays 0 unless the whole copy succeeds.
char** CopyLines(char** lines, int count, int* outCount, const char* tag, bool& ok) {
    *outCount = 0;
    if (!ok || lines == nullptr || count <= 0) return nullptr;
    auto* copy = static_cast<char**>(VexCalloc(static_cast<std::size_t>(count), sizeof(char*)));
    if (copy == nullptr) {
        ok = false;
        AllocFailure(tag);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        if (lines[i] == nullptr) continue;
        const std::size_t length = std::strlen(lines[i]) + 1;
        copy[i] = static_cast<char*>(VexMalloc(length));
        if (copy[i] == nullptr) {
            // Frees the i texts already copied and the list itself.
            FreeLines(copy, i);
            ok = false;
            AllocFailure(tag);
            return nullptr;
        }
        std::memcpy(copy[i], lines[i], length);
    }
    *outCount = count;
    return copy;
}

// Sum of n counts; -1 when a count is negative or the sum leaves the int range.
long SumOf(const int* counts, int n) {
    // A null array with a positive count is invalid; for n of 0 or below the sum is 0, so callers
    // test their own count for negativity as well.
    if (n > 0 && counts == nullptr) return -1;
    long long sum = 0;
    for (int i = 0; i < n; ++i) {
        if (counts[i] < 0) return -1;
        sum += counts[i];
        // Checked after every addition, so the long long sum cannot overflow before the check.
        if (sum > INT_MAX) return -1;
    }
    return static_cast<long>(sum);
}

// Product of n counts, with the same rules as SumOf. n of 0 gives 1, and a zero count makes the
// product 0. Each step multiplies a value of at most INT_MAX by a count of at most INT_MAX, which
// fits a long long. Example: {3, 4, 5} gives 60.
long ProductOf(const int* counts, int n) {
    if (n > 0 && counts == nullptr) return -1;
    long long product = 1;
    for (int i = 0; i < n; ++i) {
        if (counts[i] < 0) return -1;
        product *= counts[i];
        if (product > INT_MAX) return -1;
    }
    return static_cast<long>(product);
}

// Printed instead of storing when an adder rejects its counts; a null name prints as empty.
void RefuseTable(const char* name) {
    VexFprintf(stderr, "\nThe table '%s' is not stored: its sizes do not match its values.\n",
               name != nullptr ? name : "");
}

// A new record with its name (circuit-name placeholders expanded), origin and unit lines.
template <class T>
RecordPtr<T> NewRecord(const char* name, char** units, int unitCount, int origin, const Tags& tags, bool& ok) {
    // Zero-filled, so every array and count not set below starts null or 0, which FreeRecord
    // relies on for a partial record.
    RecordPtr<T> table(static_cast<T*>(VexCalloc(1, sizeof(T))));
    if (!table) {
        ok = false;
        AllocFailure(tags.record);
        return nullptr;
    }
    table->head.origin = origin;
    char* expanded = nullptr;
    // The expanded name is used only when ExpandCircuitName returns 1 with a text; otherwise the
    // name is copied as given, terminator included, and a null name becomes an empty text.
    if (ExpandCircuitName(name, &expanded) == 1 && expanded != nullptr) {
        table->head.name = expanded;
    } else {
        table->head.name = CopyArray(name != nullptr ? name : "", static_cast<long>(std::strlen(name != nullptr ? name : "")) + 1,
                                     tags.arrays, ok);
    }
    // Skipped when the name copy failed, since ok is then false.
    table->head.unitLines = CopyLines(units, unitCount, &table->head.unitCount, tags.arrays, ok);
    return table;
}

template <class T>
void Append(TableList<T>& list, RecordPtr<T>& table, bool ok) {
    // After a failed copy the record stays in the RecordPtr and is freed when the adder returns;
    // the reserved slot stays free for the next add.
    if (ok && table) list.items[list.count++] = table.release();
}

template <class T>
T* Find(const TableList<T>& list, const char* name, int origin) {
    // Linear scan in insertion order. Stored names are never null, because a record whose name
    // copy failed is not appended.
    if (name == nullptr) return nullptr;
    for (int i = 0; i < list.count; ++i) {
        T* table = list.items[i];
        if (table->head.origin == origin && std::strcmp(table->head.name, name) == 0) return table;
    }
    return nullptr;
}

void FreeHeaderLists(TableHeader* header) {
    // Frees the lists of an earlier lookup before they are replaced, so repeated lookups into one
    // header do not leak.
    FreeLines(header->units, header->unitSlots);
    FreeLines(header->tokens, header->tokenSlots);
    header->units = nullptr;
    header->tokens = nullptr;
    header->unitSlots = 0;
    header->tokenSlots = 0;
}

void FillHeader(TableHeader* header, const MemoryTable& head, const char* tag) {
    // A null header skips the copies. A list that cannot be copied is left null with 0 slots, and
    // once the unit copy fails the token copy is skipped too.
    if (header == nullptr) return;
    FreeHeaderLists(header);
    bool ok = true;
    header->units = CopyLines(head.unitLines, head.unitCount, &header->unitSlots, tag, ok);
    header->tokens = CopyLines(head.tokenLines, head.tokenCount, &header->tokenSlots, tag, ok);
    header->conversionMessages = 1;
}

// Owns a VexMalloc'ed array; lookups build all their copies in these and release them to the
// caller only at the end.
template <class V>
struct Freed {
    void operator()(V* p) const { VexFree(p); }
};
template <class V>
using Owned = std::unique_ptr<V, Freed<V>>;

template <class V>
Owned<V> CopyOut(const V* source, long n, const char* tag) {
    bool ok = true;
    return Owned<V>(CopyArray(source, n, tag, ok));
}

}  // namespace

// Copies a text list into a compact new list: with skip non-zero, texts starting with '#' are left
// out, kept entries move to the front, and null entries still take a slot. Example: {"a", "#b",
// "c"} with skip 1 gives {"a", "c"} and *outCount 2. Null with *outCount 0 when nothing is kept,
// the input is empty or memory runs out.
char** CopyStringList(char** list, int count, int* outCount, int skip) {
    int unused = 0;
    if (outCount == nullptr) outCount = &unused;
    *outCount = 0;
    if (list == nullptr || count <= 0) return nullptr;
    constexpr const char* kTag = "CopyStringList failed to malloc memory";
    auto* copy = static_cast<char**>(VexCalloc(static_cast<std::size_t>(count), sizeof(char*)));
    if (copy == nullptr) {
        AllocFailure(kTag);
        return nullptr;
    }
    int copied = 0;
    for (int i = 0; i < count; ++i) {
        if (skip != 0 && list[i] != nullptr && list[i][0] == '#') continue;
        if (list[i] != nullptr && CopyString(&copy[copied], list[i]) == 0) {
            FreeLines(copy, copied);
            AllocFailure(kTag);
            return nullptr;
        }
        ++copied;
    }
    if (copied == 0) {
        VexFree(copy);
        return nullptr;
    }
    if (copied < count) {
        // Shrinks the list to the kept count; if VexRealloc returns null, the larger list is
        // returned, holding the same entries.
        auto* shrunk = static_cast<char**>(VexRealloc(copy, sizeof(char*) * static_cast<std::size_t>(copied)));
        if (shrunk != nullptr) copy = shrunk;
    }
    *outCount = copied;
    return copy;
}

// ---------------------------------------------------------------- adders

void rtable0d_add(const char* name, int count, const double* values, char**, int origin) {
    // The unit list argument is ignored, so 0D records keep no unit lines. A negative count is
    // refused; a count of 0 stores a record without values.
    if (count < 0) {
        RefuseTable(name);
        return;
    }
    // The slot is reserved before the record is built, so a full list that cannot grow stores
    // nothing.
    if (!ReserveSlot(g_tables0d, FreeTables0D, kTags0D)) return;
    bool ok = true;
    auto table = NewRecord<Table0D>(name, nullptr, 0, origin, kTags0D, ok);
    if (ok) {
        table->count = count;
        table->values = CopyArray(values, count, kTags0D.arrays, ok);
    }
    Append(g_tables0d, table, ok);
}

void rtable0d_register(const char* name, int count, const double* values) {
    // Register functions store model tables; the store functions take the origin from their
    // caller.
    rtable0d_add(name, count, values, nullptr, kTableOriginModel);
}

void rtable0d_store(const char* name, int count, const double* values, char** units, int origin) {
    rtable0d_add(name, count, values, units, origin);
}

void rtablend_add(const char* name, int ndims, const int* sizes, const double* axes, const double* data,
                  char** units, int origin) {
    const long sum = SumOf(sizes, ndims);
    const long product = ProductOf(sizes, ndims);
    // SumOf and ProductOf treat a negative ndims as 0, so ndims is tested on its own.
    if (ndims < 0 || sum < 0 || product < 0) {
        RefuseTable(name);
        return;
    }
    if (!ReserveSlot(g_tablesnd, FreeTablesND, kTagsND)) return;
    bool ok = true;
    // ndims + 1 unit slots: entry 0 for the values, entry N for axis N.
    auto table = NewRecord<TableND>(name, units, ndims + 1, origin, kTagsND, ok);
    if (ok) {
        table->ndims = ndims;
        table->sizes = CopyArray(sizes, ndims, kTagsND.arrays, ok);
        // Example: sizes {3, 4} copies 7 axis values and 12 data values; null axes or data are
        // stored as zeros.
        table->axes = CopyArray(axes, sum, kTagsND.arrays, ok);
        table->data = CopyArray(data, product, kTagsND.arrays, ok);
    }
    Append(g_tablesnd, table, ok);
}

void rtablend_register(const char* name, int ndims, const int* sizes, const double* axes, const double* data,
                       char** units) {
    rtablend_add(name, ndims, sizes, axes, data, units, kTableOriginModel);
}

void rtablend_store(const char* name, int ndims, const int* sizes, const double* axes, const double* data,
                    char** units, int origin) {
    rtablend_add(name, ndims, sizes, axes, data, units, origin);
}

void rtable1d_register(const char* name, int n, const double* x, const double* y) {
    // A one-axis grid: n is both its size and the number of x and y values.
    rtablend_add(name, 1, &n, x, y, nullptr, kTableOriginModel);
}

void rtable1d_store(const char* name, int n, const double* x, const double* y, char** units, int origin) {
    rtablend_add(name, 1, &n, x, y, units, origin);
}

namespace {
// The axes of a grid, one after the other, from one array per axis.
void RegisterGrid(const char* name, int ndims, const int* sizes, const double* const* axes, const double* data) {
    long total = 0;
    // Negative sizes are refused here, before the running total sizes the buffer; rtablend_add
    // then checks the sum against the int range.
    for (int k = 0; k < ndims; ++k) {
        if (sizes[k] < 0) {
            RefuseTable(name);
            return;
        }
        total += sizes[k];
    }
    // At least one element is allocated, so a grid with all sizes 0 still gets a buffer.
    Owned<double> joined(static_cast<double*>(VexCalloc(static_cast<std::size_t>(total > 0 ? total : 1), sizeof(double))));
    if (!joined) {
        AllocFailure(kTagsND.arrays);
        return;
    }
    long at = 0;
    // Axis k starts at the sum of the earlier sizes: with nx 3 and ny 2, x fills entries 0 to 2
    // and y entries 3 and 4. A null axis leaves its entries zero.
    for (int k = 0; k < ndims; ++k) {
        if (axes[k] != nullptr && sizes[k] > 0)
            std::memcpy(joined.get() + at, axes[k], sizeof(double) * static_cast<std::size_t>(sizes[k]));
        at += sizes[k];
    }
    // rtablend_add copies the joined axes, so the buffer is freed when joined goes out of scope.
    rtablend_add(name, ndims, sizes, joined.get(), data, nullptr, kTableOriginModel);
}
}  // namespace

void rtable2d_register(const char* name, int nx, int ny, const double* x, const double* y, const double* data) {
    const int sizes[2] = {nx, ny};
    const double* axes[2] = {x, y};
    RegisterGrid(name, 2, sizes, axes, data);
}

void rtable3d_register(const char* name, int nx, int ny, int nz, const double* x, const double* y, const double* z,
                       const double* data) {
    const int sizes[3] = {nx, ny, nz};
    const double* axes[3] = {x, y, z};
    RegisterGrid(name, 3, sizes, axes, data);
}

void rtablemd_add(const char* name, int ncurves, const int* points, const double* x, const double* parameters,
                  const double* f, char** units, int origin) {
    const long total = SumOf(points, ncurves);
    if (ncurves < 0 || total < 0) {
        RefuseTable(name);
        return;
    }
    if (!ReserveSlot(g_tablesmd, FreeTablesMD, kTagsMD)) return;
    bool ok = true;
    // Three unit slots for this kind.
    auto table = NewRecord<TableMD>(name, units, 3, origin, kTagsMD, ok);
    if (ok) {
        table->ncurves = ncurves;
        table->total = static_cast<int>(total);
        table->points = CopyArray(points, ncurves, kTagsMD.arrays, ok);
        table->x = CopyArray(x, total, kTagsMD.arrays, ok);
        table->parameters = CopyArray(parameters, ncurves, kTagsMD.arrays, ok);
        table->f = CopyArray(f, total, kTagsMD.arrays, ok);
    }
    Append(g_tablesmd, table, ok);
}

void rtablemd_register(const char* name, int ncurves, const int* points, const double* x, const double* parameters,
                       const double* f, char** units) {
    rtablemd_add(name, ncurves, points, x, parameters, f, units, kTableOriginModel);
}

void rtablemd_store(const char* name, int ncurves, const int* points, const double* x, const double* parameters,
                    const double* f, char** units, int origin) {
    rtablemd_add(name, ncurves, points, x, parameters, f, units, origin);
}

void rtablem3d_add(const char* name, int nparts, int ncurves, const int* points, const int* curvesPerPart,
                   const double* x, const double* parameters, const double* partValues, const double* f,
                   char** units, int origin) {
    // Example: nparts 2 with curvesPerPart {2, 1} needs ncurves 3; points {4, 5, 6} then gives 15
    // x and f values.
    const long totalPoints = SumOf(points, ncurves);
    const long totalCurves = SumOf(curvesPerPart, nparts);
    // The curve parameters are counted by ncurves and walked part by part through the
    // curves per part; a table where the two disagree would be read past its end.
    if (nparts < 0 || ncurves < 0 || totalPoints < 0 || totalCurves != ncurves) {
        RefuseTable(name);
        return;
    }
    // No clean-up is passed here: rtablem3d_register and rtablem3d_store install it before
    // calling, so a direct call to rtablem3d_add registers none.
    if (!ReserveSlot(g_tablesm3d, static_cast<AtEndFunction>(nullptr), kTagsM3D)) return;
    bool ok = true;
    auto table = NewRecord<TableM3D>(name, units, 4, origin, kTagsM3D, ok);
    if (ok) {
        table->ncurves = ncurves;
        table->nparts = nparts;
        table->totalPoints = static_cast<int>(totalPoints);
        table->totalCurves = static_cast<int>(totalCurves);
        table->points = CopyArray(points, ncurves, kTagsM3D.arrays, ok);
        table->curvesPerPart = CopyArray(curvesPerPart, nparts, kTagsM3D.arrays, ok);
        table->x = CopyArray(x, totalPoints, kTagsM3D.arrays, ok);
        table->parameters = CopyArray(parameters, ncurves, kTagsM3D.arrays, ok);
        table->partValues = CopyArray(partValues, nparts, kTagsM3D.arrays, ok);
        table->f = CopyArray(f, totalPoints, kTagsM3D.arrays, ok);
    }
    Append(g_tablesm3d, table, ok);
}

void rtablem3d_register(const char* name, int nparts, int ncurves, const int* points, const int* curvesPerPart,
                        const double* x, const double* parameters, const double* partValues, const double* f,
                        char** units) {
    // Tested on the list's array, which is null again after an end-of-run clean-up has emptied the
    // list.
    if (g_tablesm3d.items == nullptr) VexInstallAtEnd(FreeTablesM3D, 0);
    rtablem3d_add(name, nparts, ncurves, points, curvesPerPart, x, parameters, partValues, f, units,
                  kTableOriginModel);
}

void rtablem3d_store(const char* name, int nparts, int ncurves, const int* points, const int* curvesPerPart,
                     const double* x, const double* parameters, const double* partValues, const double* f,
                     char** units, int origin) {
    if (g_tablesm3d.items == nullptr) VexInstallAtEnd(FreeTablesM3D, 0);
    rtablem3d_add(name, nparts, ncurves, points, curvesPerPart, x, parameters, partValues, f, units, origin);
}

void rtable_multi_line_add(const char* name, char** lines, int count, int origin) {
    if (count < 0) {
        RefuseTable(name);
        return;
    }
    if (!ReserveSlot(g_tablesml, FreeTablesML, kTagsML)) return;
    bool ok = true;
    auto table = NewRecord<TableLines>(name, nullptr, 0, origin, kTagsML, ok);
    // A null or empty line list stores a record with count 0 and no lines.
    if (ok) table->lines = CopyLines(lines, count, &table->count, kTagsML.arrays, ok);
    Append(g_tablesml, table, ok);
}

void rtable_multi_line_register(const char* name, char** lines, int count) {
    rtable_multi_line_add(name, lines, count, kTableOriginModel);
}

void rtable_multi_line_store(const char* name, char** lines, int count, int origin) {
    rtable_multi_line_add(name, lines, count, origin);
}

void rtablexy_add(const char* name, int rows, int columns, const double* values, char** units, int origin) {
    // rows > INT_MAX / columns tests whether rows * columns would leave the int range; with
    // columns 0 the test is skipped so nothing is divided by zero.
    if (rows < 0 || columns < 0 || (columns > 0 && rows > INT_MAX / columns)) {
        RefuseTable(name);
        return;
    }
    if (!ReserveSlot(g_tablesxy, FreeTablesXY, kTagsXY)) return;
    bool ok = true;
    // One unit slot per column.
    auto table = NewRecord<TableXY>(name, units, columns, origin, kTagsXY, ok);
    if (ok) {
        table->rows = rows;
        table->columns = columns;
        // Example: 10 rows and 3 columns copy 30 values.
        table->values = CopyArray(values, static_cast<long>(rows) * columns, kTagsXY.arrays, ok);
    }
    Append(g_tablesxy, table, ok);
}

void rtablexy_register(const char* name, int rows, int columns, const double* values, char** units) {
    rtablexy_add(name, rows, columns, values, units, kTableOriginModel);
}

void rtablexy_store(const char* name, int rows, int columns, const double* values, char** units, int origin) {
    rtablexy_add(name, rows, columns, values, units, origin);
}

// ---------------------------------------------------------------- lookups

int rtable0d_from_memory(const char* name, int* count, double** values, int origin) {
    *values = nullptr;
    // Not found: *count and the result are -1 with *values null. Found: the count, and a copy of
    // the values the caller must VexFree (null for a count of 0).
    const Table0D* table = Find(g_tables0d, name, origin);
    if (table == nullptr) {
        *count = -1;
        return -1;
    }
    *values = CopyOut(table->values, table->count, kTags0D.arrays).release();
    *count = table->count;
    return table->count;
}

int rtablend_from_memory(const char* name, int* ndims, int** sizes, double** axes, double** data,
                         TableHeader* header, int origin) {
    *sizes = nullptr;
    *axes = nullptr;
    *data = nullptr;
    const TableND* table = Find(g_tablesnd, name, origin);
    if (table == nullptr) return -1;
    // *ndims is in-out: 0 or below accepts any dimension and reports the stored one, while a
    // positive value must match. A missing table leaves *ndims as given.
    if (*ndims <= 0) {
        *ndims = table->ndims;
    } else if (*ndims != table->ndims) {
        VexFprintf(stderr, "Table dimension does not correspond to requested value (%d and %d).\n", *ndims,
                   table->ndims);
        return -1;
    }
    // The stored sizes were checked when the table was added, so these fit an int; the result is
    // the number of data values.
    const long sum = SumOf(table->sizes, table->ndims);
    const long product = ProductOf(table->sizes, table->ndims);
    auto axesCopy = CopyOut(table->axes, sum, kNdLookupTag);
    auto dataCopy = CopyOut(table->data, product, kNdLookupTag);
    auto sizesCopy = CopyOut(table->sizes, table->ndims, kNdLookupTag);
    // Copies reach the outputs only after all were made and the header was filled.
    FillHeader(header, table->head, kNdLookupTag);
    *axes = axesCopy.release();
    *data = dataCopy.release();
    *sizes = sizesCopy.release();
    return static_cast<int>(product);
}

namespace {
// A grid lookup of a fixed dimension, the axes split into one array per axis.
int GridFromMemory(const char* name, int ndims, int* counts, double** axisOut[], double** data, TableHeader* header,
                   int origin) {
    // Counts start at -1 and axes at null, so a failed lookup leaves them so; ndims is at most 3
    // here, the size of split.
    for (int k = 0; k < ndims; ++k) {
        *axisOut[k] = nullptr;
        counts[k] = -1;
    }
    int dims = ndims;
    int* sizes = nullptr;
    double* axes = nullptr;
    const int result = rtablend_from_memory(name, &dims, &sizes, &axes, data, header, origin);
    // The joined sizes and axes are temporary and freed on return; only the per-axis copies and
    // the data reach the caller.
    Owned<int> ownedSizes(sizes);
    Owned<double> ownedAxes(axes);
    if (result < 0) return result;
    Owned<double> ownedData(*data);
    *data = nullptr;
    Owned<double> split[3];
    long at = 0;
    for (int k = 0; k < ndims; ++k) {
        // Axis k is the slice starting at the sum of the earlier sizes: sizes {3, 2} gives x from
        // entries 0 to 2 and y from entries 3 and 4.
        split[k] = CopyOut(axes + at, sizes[k], kNdLookupTag);
        at += sizes[k];
    }
    for (int k = 0; k < ndims; ++k) {
        counts[k] = sizes[k];
        *axisOut[k] = split[k].release();
    }
    *data = ownedData.release();
    return result;
}
}  // namespace

int rtable1d_from_memory(const char* name, int* n, double** x, double** y, TableHeader* header, int origin) {
    // The single axis count goes straight to n; unlike the 2D and 3D lookups this one fills the
    // header.
    double** axes[1] = {x};
    return GridFromMemory(name, 1, n, axes, y, header, origin);
}

int rtable2d_from_memory(const char* name, int* nx, int* ny, double** x, double** y, double** data, int origin) {
    int counts[2];
    double** axes[2] = {x, y};
    // No header for this lookup; counts come back -1 when the table is missing or its dimension
    // differs.
    const int result = GridFromMemory(name, 2, counts, axes, data, nullptr, origin);
    *nx = counts[0];
    *ny = counts[1];
    return result;
}

int rtable3d_from_memory(const char* name, int* nx, int* ny, int* nz, double** x, double** y, double** z,
                         double** data, int origin) {
    int counts[3];
    double** axes[3] = {x, y, z};
    const int result = GridFromMemory(name, 3, counts, axes, data, nullptr, origin);
    *nx = counts[0];
    *ny = counts[1];
    *nz = counts[2];
    return result;
}

int rtablemd_from_memory(const char* name, int** points, double** x, double** parameters, double** f,
                         TableHeader* header, int origin) {
    *points = nullptr;
    *x = nullptr;
    *parameters = nullptr;
    *f = nullptr;
    const TableMD* table = Find(g_tablesmd, name, origin);
    // Not found gives -1 with all outputs null. Found gives the number of curves, which sizes
    // points and parameters; x and f hold the sum of the point counts.
    if (table == nullptr) return -1;
    auto p = CopyOut(table->points, table->ncurves, kTagsMD.arrays);
    auto xs = CopyOut(table->x, table->total, kTagsMD.arrays);
    auto ps = CopyOut(table->parameters, table->ncurves, kTagsMD.arrays);
    auto fs = CopyOut(table->f, table->total, kTagsMD.arrays);
    FillHeader(header, table->head, kTagsMD.arrays);
    *points = p.release();
    *x = xs.release();
    *parameters = ps.release();
    *f = fs.release();
    return table->ncurves;
}

int rtablem3d_from_memory(const char* name, int* nparts, int** points, int** curvesPerPart, double** x,
                          double** parameters, double** partValues, double** f, TableHeader* header, int origin) {
    *points = nullptr;
    *curvesPerPart = nullptr;
    *x = nullptr;
    *parameters = nullptr;
    *partValues = nullptr;
    *f = nullptr;
    const TableM3D* table = Find(g_tablesm3d, name, origin);
    // Returns ncurves and sets *nparts; x and f hold totalPoints values, parameters ncurves and
    // partValues nparts.
    if (table == nullptr) return -1;
    auto p = CopyOut(table->points, table->ncurves, kTagsM3D.arrays);
    auto c = CopyOut(table->curvesPerPart, table->nparts, kTagsM3D.arrays);
    auto xs = CopyOut(table->x, table->totalPoints, kTagsM3D.arrays);
    auto ps = CopyOut(table->parameters, table->ncurves, kTagsM3D.arrays);
    auto zs = CopyOut(table->partValues, table->nparts, kTagsM3D.arrays);
    auto fs = CopyOut(table->f, table->totalPoints, kTagsM3D.arrays);
    FillHeader(header, table->head, kTagsM3D.arrays);
    *nparts = table->nparts;
    *points = p.release();
    *curvesPerPart = c.release();
    *x = xs.release();
    *parameters = ps.release();
    *partValues = zs.release();
    *f = fs.release();
    return table->ncurves;
}

char** rtable_multi_line_from_memory(const char* name, int* count, int* skip, int origin) {
    // No such table gives *count -1; a table without lines gives null with *count 0. skip is
    // optional and, when non-zero, leaves out lines starting with '#'.
    const TableLines* table = Find(g_tablesml, name, origin);
    if (table == nullptr) {
        *count = -1;
        return nullptr;
    }
    return CopyStringList(table->lines, table->count, count, skip != nullptr ? *skip : 0);
}

int rtablexy_from_memory(const char* name, int* rows, int* columns, double** values, TableHeader* header,
                         int origin) {
    *values = nullptr;
    const TableXY* table = Find(g_tablesxy, name, origin);
    if (table == nullptr) {
        *rows = 0;
        *columns = 0;
        return -1;
    }
    // Fits an int, because rtablex_add refuses sizes whose product leaves that range.
    const long n = static_cast<long>(table->rows) * table->columns;
    auto copy = CopyOut(table->values, n, kXyLookupTag);
    FillHeader(header, table->head, kXyLookupTag);
    *rows = table->rows;
    *columns = table->columns;
    *values = copy.release();
    return static_cast<int>(n);
}

namespace {
MemoryTable* FindHeadByFormat(const char* name, int format, int origin) {
    // Every grid format from 1D to 8D maps to the grid list. 0D, multi-line, response-surface and
    // unknown formats have no comment lines here and give null.
    if (format >= kTable1D && format <= kTable8D) {
        TableND* t = Find(g_tablesnd, name, origin);
        return t != nullptr ? &t->head : nullptr;
    }
    if (format == kTableT1D) {
        TableMD* t = Find(g_tablesmd, name, origin);
        return t != nullptr ? &t->head : nullptr;
    }
    if (format == kTableXY) {
        TableXY* t = Find(g_tablesxy, name, origin);
        return t != nullptr ? &t->head : nullptr;
    }
    if (format == kTableT3D) {
        TableM3D* t = Find(g_tablesm3d, name, origin);
        return t != nullptr ? &t->head : nullptr;
    }
    return nullptr;
}
}  // namespace

int rtable_comments_from_memory(const char* name, char*** lines, int* count, int origin) {
    *lines = nullptr;
    *count = 0;
    // The lists are searched in this order, kTable1D standing for every grid; the first record
    // found answers, and 1 is returned even when it has no comment lines, with *lines null and
    // *count 0.
    for (int format : {static_cast<int>(kTable1D), static_cast<int>(kTableXY), static_cast<int>(kTableT1D),
                       static_cast<int>(kTableT3D)}) {
        const MemoryTable* head = FindHeadByFormat(name, format, origin);
        if (head == nullptr) continue;
        *lines = CopyStringList(head->tokenLines, head->tokenCount, count, 0);
        return 1;
    }
    return 0;
}

void rtable_set_comments(const char* name, int format, char** lines, int count, int origin) {
    MemoryTable* head = FindHeadByFormat(name, format, origin);
    if (head == nullptr) return;
    int copied = 0;
    // The new list is copied before the old one is freed; a count of 0 or a failed copy leaves the
    // record without comments.
    char** copy = CopyStringList(lines, count, &copied, 0);
    FreeLines(head->tokenLines, head->tokenCount);
    head->tokenLines = copy;
    head->tokenCount = copied;
}

void rtable_register_comments(const char* name, int format, char** lines, int count) {
    rtable_set_comments(name, format, lines, count, kTableOriginModel);
}

// ---------------------------------------------------------------- existence

int rtable0d_exists(const char* name) { return Find(g_tables0d, name, kTableOriginModel) != nullptr ? 1 : 0; }

int rtablend_exists(const char* name, int* ndims) {
    // Like the other exists functions, this looks only at model-origin tables; ndims is optional.
    const TableND* table = Find(g_tablesnd, name, kTableOriginModel);
    if (table == nullptr) return 0;
    if (ndims != nullptr) *ndims = table->ndims;
    return 1;
}

int rtablemd_exists(const char* name) { return Find(g_tablesmd, name, kTableOriginModel) != nullptr ? 1 : 0; }

int rtablem3d_exists(const char* name) { return Find(g_tablesm3d, name, kTableOriginModel) != nullptr ? 1 : 0; }

int rtable_multi_line_exists(const char* name) {
    return Find(g_tablesml, name, kTableOriginModel) != nullptr ? 1 : 0;
}

int rtablexy_exists(const char* name) { return Find(g_tablesxy, name, kTableOriginModel) != nullptr ? 1 : 0; }
