/*
 * Tests the in-memory table store, which keeps tables registered or added under a path and an
 * origin. The kinds are 0-D values, n-D grids including 1-D to 3-D, md and m3d curve sets,
 * multi-line texts and xy cells. Lookups must hand back VexMalloc copies that the caller owns,
 * which Take and TakeLines free after reading. The tests cover exact path and origin matching,
 * not-found results, dimension checks, the unit and token lines copied into a TableHeader,
 * placeholder expansion in stored names, refusal of inconsistent sizes, and emptying of the store
 * at VexcallAtEnd. They also check that allocation failures under VexGuard leave every earlier
 * record intact. Each test gets a fresh GlobalSystem and header in SetUp, and TearDown runs the
 * end-of-run clean-ups before freeing them.
 */
#include "runtime/construction/system_construction.h"
#include "runtime/data/table_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/run/file_names.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/string_utils.h"
#include "support/capture.h"
#include "tables/files/table_header.h"

namespace {

// Copies n elements and frees the array. A negative n, as in a not-found count of -1, gives an
// empty vector.
template <class T>
std::vector<T> Take(T* array, int n) {
    std::vector<T> out(array, array + (n > 0 ? n : 0));
    VexFree(array);
    return out;
}

std::vector<std::string> TakeLines(char** lines, int n) {
    std::vector<std::string> out;
    // Null entries show as "<null>", so copied null lines can be compared.
    for (int i = 0; i < n; ++i) out.push_back(lines[i] != nullptr ? lines[i] : "<null>");
    FreeStringList(lines, n);
    return out;
}

using Lines = std::vector<std::string>;
using Reals = std::vector<double>;
using Ints = std::vector<int>;

class TableStoreTest : public testing::Test {
protected:
    void SetUp() override {
        out_ = &CaptureOutput();
        ASSERT_EQ(AllocateGlobalSystem(&system_, 0, 1, 0, 0), 0);
        SetGlobalSystem(system_);
        // The header receives units and tokens from lookups that are given it. TearDown frees
        // whatever it still holds.
        header_ = NewTableHeader();
    }
    void TearDown() override {
        FreeTableHeader(header_);
        // VexcallAtEnd(0) runs the registered clean-ups, which empty the store's lists, before the
        // system goes away.
        VexcallAtEnd(0);
        FreeGlobalSystem(&system_);
        SetGlobalSystem(nullptr);
    }
    // Registers one table of every kind under name with the given origin; value v0 marks
    // which registration a lookup found.
    void RegisterAll(const char* name, int origin, double v0) {
        // The five unit lines are more than any kind keeps. UnitLinesKeptPerKindReachTheHeader
        // shows how many each kind copies out.
        char* units[] = {const_cast<char*>("V"), const_cast<char*>("s"), const_cast<char*>("K"),
                         const_cast<char*>("m"), const_cast<char*>("extra")};
        // Three 0-D values, with v0 first so a lookup shows which record it found.
        const double values[] = {v0, 2, 3};
        rtable0d_add(name, 3, values, units, origin);
        const int sizes[] = {2, 3};
        const double axes[] = {0, 1, 10, 20, 30};
        const double data[] = {v0, 2, 3, 4, 5, 6};
        // Sizes 2 and 3 need 2 + 3 = 5 axis values and 2 * 3 = 6 data cells.
        rtablend_add(name, 2, sizes, axes, data, units, origin);
        const int points[] = {2, 1};
        const double x[] = {0, 1, 5};
        const double params[] = {100, 200};
        const double f[] = {v0, 8, 9};
        // Two curves with 2 and 1 points make 3 x and f values, with one parameter per curve.
        rtablemd_add(name, 2, points, x, params, f, units, origin);
        const int curvesPerPart[] = {1, 1};
        const double parts[] = {-1, -2};
        // Two parts, each holding one curve, reuse the md points, x, parameters and f. The parts
        // values are -1 and -2.
        rtablem3d_store(name, 2, 2, points, curvesPerPart, x, params, parts, f, units, origin);
        char* lines[] = {const_cast<char*>("# head"), const_cast<char*>("one"), const_cast<char*>("two")};
        rtable_multi_line_add(name, lines, 3, origin);
        const double cells[] = {v0, 2, 3, 4, 5, 6};
        // Two rows of three columns make six cells.
        rtablexy_add(name, 2, 3, cells, units, origin);
    }
    // Returns the first 0-D value, or -1 when the lookup reports not found with a negative result.
    // The tests store no -1 as a first value.
    double First0D(const char* name, int origin) {
        int count = 0;
        double* values = nullptr;
        const int n = rtable0d_from_memory(name, &count, &values, origin);
        if (n < 0) return -1;
        return Take(values, count).at(0);
    }
    CapturedOutput* out_ = nullptr;
    GlobalSystem* system_ = nullptr;
    TableHeader* header_ = nullptr;
};

TEST_F(TableStoreTest, EveryKindIsFoundByItsPathAndOriginAsACopy) {
    RegisterAll("tables/a.data", kTableOriginModel, 1.0);

    int count = 0;
    double* values = nullptr;
    // The lookups pass origin 1, under which the kTableOriginModel records are found. The 0-D
    // lookup returns its value count, 3.
    EXPECT_EQ(rtable0d_from_memory("tables/a.data", &count, &values, 1), 3);
    EXPECT_EQ(Take(values, count), (Reals{1, 2, 3}));

    int ndims = 0;
    int* sizes = nullptr;
    double* axes = nullptr;
    double* data = nullptr;
    // The n-D lookup returns the 6 data cells. It also fills the dimension count, with the sizes,
    // axes and data as separate copies.
    EXPECT_EQ(rtablend_from_memory("tables/a.data", &ndims, &sizes, &axes, &data, header_, 1), 6);
    EXPECT_EQ(ndims, 2);
    EXPECT_EQ(Take(sizes, 2), (Ints{2, 3}));
    EXPECT_EQ(Take(axes, 5), (Reals{0, 1, 10, 20, 30}));
    EXPECT_EQ(Take(data, 6), (Reals{1, 2, 3, 4, 5, 6}));

    int* points = nullptr;
    double *x = nullptr, *params = nullptr, *f = nullptr;
    // The md lookup returns 2, the number of entries in points.
    EXPECT_EQ(rtablemd_from_memory("tables/a.data", &points, &x, &params, &f, nullptr, 1), 2);
    EXPECT_EQ(Take(points, 2), (Ints{2, 1}));
    EXPECT_EQ(Take(x, 3), (Reals{0, 1, 5}));
    EXPECT_EQ(Take(params, 2), (Reals{100, 200}));
    EXPECT_EQ(Take(f, 3), (Reals{1, 8, 9}));

    int nparts = 0;
    int* curves = nullptr;
    double* parts = nullptr;
    // The m3d lookup also returns 2 and fills the part count.
    EXPECT_EQ(rtablem3d_from_memory("tables/a.data", &nparts, &points, &curves, &x, &params, &parts, &f, nullptr, 1),
              2);
    EXPECT_EQ(nparts, 2);
    EXPECT_EQ(Take(points, 2), (Ints{2, 1}));
    EXPECT_EQ(Take(curves, 2), (Ints{1, 1}));
    EXPECT_EQ(Take(x, 3), (Reals{0, 1, 5}));
    EXPECT_EQ(Take(params, 2), (Reals{100, 200}));
    EXPECT_EQ(Take(parts, 2), (Reals{-1, -2}));
    EXPECT_EQ(Take(f, 3), (Reals{1, 8, 9}));

    int skip = 0;
    char** lines = rtable_multi_line_from_memory("tables/a.data", &count, &skip, 1);
    EXPECT_EQ(TakeLines(lines, count), (Lines{"# head", "one", "two"}));

    int rows = 0, columns = 0;
    // The xy lookup returns 6 cells and fills rows and columns.
    EXPECT_EQ(rtablexy_from_memory("tables/a.data", &rows, &columns, &values, nullptr, 1), 6);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(Take(values, 6), (Reals{1, 2, 3, 4, 5, 6}));

    // What a caller does with its copy does not reach the store.
    EXPECT_EQ(rtable0d_from_memory("tables/a.data", &count, &values, 1), 3);
    // Changing the copy and freeing it must leave the stored first value at 1.
    values[0] = 99;
    VexFree(values);
    EXPECT_EQ(First0D("tables/a.data", 1), 1.0);

    EXPECT_EQ(rtable0d_exists("tables/a.data"), 1);
    ndims = 0;
    EXPECT_EQ(rtablend_exists("tables/a.data", &ndims), 1);
    EXPECT_EQ(ndims, 2);
    EXPECT_EQ(rtablemd_exists("tables/a.data"), 1);
    EXPECT_EQ(rtablem3d_exists("tables/a.data"), 1);
    EXPECT_EQ(rtable_multi_line_exists("tables/a.data"), 1);
    EXPECT_EQ(rtablexy_exists("tables/a.data"), 1);
    // Nothing was printed by any of these calls.
    EXPECT_EQ(out_->all, "");
}

TEST_F(TableStoreTest, LookupsMatchPathAndOriginExactlyAndReturnTheFirstRecord) {
    RegisterAll("tables/a.data", kTableOriginModel, 1.0);
    RegisterAll("tables/a.data", kTableOriginFileCache, 2.0);
    // The lookup that follows still finds v0 = 1 for origin 1, so only the first matching record
    // is ever found.
    RegisterAll("tables/a.data", kTableOriginModel, 3.0);  // a second record, never found
    RegisterAll("tables/b.data", 7, 4.0);                  // any origin is kept as given

    EXPECT_EQ(First0D("tables/a.data", 1), 1.0);
    EXPECT_EQ(First0D("tables/a.data", 2), 2.0);
    EXPECT_EQ(First0D("tables/b.data", 7), 4.0);
    // Matching is exact: case, a trailing blank, a "./" prefix, a bare file name and an empty name
    // all miss.
    for (const char* other : {"tables/A.data", "tables/a.data ", "./tables/a.data", "a.data", ""})
        EXPECT_EQ(First0D(other, 1), -1.0) << other;
    // b is stored only under origin 7, so origin 1 misses.
    EXPECT_EQ(First0D("tables/b.data", 1), -1.0);

    int ndims = 0;
    int* sizes = nullptr;
    double *axes = nullptr, *data = nullptr;
    EXPECT_EQ(rtablend_from_memory("tables/a.data", &ndims, &sizes, &axes, &data, nullptr, 2), 6);
    EXPECT_EQ(Take(data, 6).at(0), 2.0);
    VexFree(sizes);
    VexFree(axes);
    int rows = 0, columns = 0;
    double* values = nullptr;
    EXPECT_EQ(rtablexy_from_memory("tables/a.data", &rows, &columns, &values, nullptr, 1), 6);
    EXPECT_EQ(Take(values, 6).at(0), 1.0);

    EXPECT_EQ(rtablexy_exists("tables/b.data"), 0);  // only origin 1 exists
}

TEST_F(TableStoreTest, NotFoundValuesOfEveryLookup) {
    int count = 5;
    // Each pointer starts as a non-null dummy, which proves the lookup writes null when nothing is
    // found.
    double* values = reinterpret_cast<double*>(1);
    EXPECT_EQ(rtable0d_from_memory("none", &count, &values, 1), -1);
    // A 0-D miss returns -1, sets the count to -1 and the values to null.
    EXPECT_EQ(count, -1);
    EXPECT_EQ(values, nullptr);

    int ndims = 3;
    int* sizes = reinterpret_cast<int*>(1);
    double *axes = reinterpret_cast<double*>(1), *data = reinterpret_cast<double*>(1);
    EXPECT_EQ(rtablend_from_memory("none", &ndims, &sizes, &axes, &data, nullptr, 1), -1);
    // An n-D miss leaves the dimension count as given and nulls all three arrays.
    EXPECT_EQ(ndims, 3);
    EXPECT_EQ(sizes, nullptr);
    EXPECT_EQ(axes, nullptr);
    EXPECT_EQ(data, nullptr);

    int n = 5;
    double *x = nullptr, *y = nullptr;
    // A 1-D miss returns a negative result and sets the point count to -1.
    EXPECT_LT(rtable1d_from_memory("none", &n, &x, &y, nullptr, 1), 0);
    EXPECT_EQ(n, -1);

    int* points = nullptr;
    double *params = nullptr, *f = nullptr;
    EXPECT_EQ(rtablemd_from_memory("none", &points, &x, &params, &f, nullptr, 1), -1);
    EXPECT_EQ(points, nullptr);

    int skip = 0;
    count = 5;
    // A multi-line miss returns null with a count of -1.
    EXPECT_EQ(rtable_multi_line_from_memory("none", &count, &skip, 1), nullptr);
    EXPECT_EQ(count, -1);

    int rows = 5, columns = 5;
    EXPECT_EQ(rtablexy_from_memory("none", &rows, &columns, &values, nullptr, 1), -1);
    // An xy miss returns -1 with rows and columns set to 0.
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 0);

    char** lines = nullptr;
    // A comment-list miss returns 0 with a null list and a zero count.
    EXPECT_EQ(rtable_comments_from_memory("none", &lines, &count, 1), 0);
    EXPECT_EQ(lines, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out_->all, "");
}

TEST_F(TableStoreTest, DimensionOfAGridLookup) {
    const double x[] = {1, 2, 3};
    const double y[] = {10, 20, 30};
    // rtable1d_register stores a grid of dimension 1: three points, with axis x and values y.
    rtable1d_register("curve", 3, x, y);

    int ndims = 2;
    int* sizes = nullptr;
    double *axes = nullptr, *data = nullptr;
    // Asking for 2 dimensions of a 1-D table is refused with a message naming both dimensions. The
    // arrays stay null.
    EXPECT_EQ(rtablend_from_memory("curve", &ndims, &sizes, &axes, &data, nullptr, 1), -1);
    EXPECT_EQ(out_->err, "Table dimension does not correspond to requested value (2 and 1).\n");
    EXPECT_EQ(sizes, nullptr);

    // A dimension count of 0 accepts any dimension and reports the stored one.
    ndims = 0;
    EXPECT_EQ(rtablend_from_memory("curve", &ndims, &sizes, &axes, &data, nullptr, 1), 3);
    EXPECT_EQ(ndims, 1);
    VexFree(sizes);
    VexFree(axes);
    VexFree(data);

    int n = 0;
    double *xs = nullptr, *ys = nullptr;
    EXPECT_EQ(rtable1d_from_memory("curve", &n, &xs, &ys, nullptr, 1), 3);
    EXPECT_EQ(Take(xs, n), (Reals{1, 2, 3}));
    EXPECT_EQ(Take(ys, n), (Reals{10, 20, 30}));

    out_->err.clear();
    int nx = 0, ny = 0;
    double* grid = nullptr;
    // The 2-D lookup runs the same dimension check and also nulls its outputs.
    EXPECT_LT(rtable2d_from_memory("curve", &nx, &ny, &xs, &ys, &grid, 1), 0);
    EXPECT_EQ(out_->err, "Table dimension does not correspond to requested value (2 and 1).\n");
    EXPECT_EQ(xs, nullptr);
    EXPECT_EQ(grid, nullptr);
}

TEST_F(TableStoreTest, GridsOfTwoAndThreeAxesSplitTheirAxes) {
    const double x[] = {0, 1};
    const double y[] = {5, 6, 7};
    const double z[] = {-1, -2};
    const double data2[] = {1, 2, 3, 4, 5, 6};
    // The 2-D grid stores x then y as one axis list: 2 + 3 values, and 2 * 3 = 6 cells.
    rtable2d_register("map2", 2, 3, x, y, data2);
    double data3[12];
    for (int i = 0; i < 12; ++i) data3[i] = i * 0.5;
    // The 3-D grid has 2 * 3 * 2 = 12 cells, the last one 11 * 0.5 = 5.5.
    rtable3d_register("map3", 2, 3, 2, x, y, z, data3);

    int nx = 0, ny = 0, nz = 0;
    double *xs = nullptr, *ys = nullptr, *zs = nullptr, *data = nullptr;
    // The lookup splits the stored axes back into xs and ys by the counts nx and ny.
    EXPECT_EQ(rtable2d_from_memory("map2", &nx, &ny, &xs, &ys, &data, 1), 6);
    EXPECT_EQ(nx, 2);
    EXPECT_EQ(ny, 3);
    EXPECT_EQ(Take(xs, nx), (Reals{0, 1}));
    EXPECT_EQ(Take(ys, ny), (Reals{5, 6, 7}));
    EXPECT_EQ(Take(data, 6), (Reals{1, 2, 3, 4, 5, 6}));

    EXPECT_EQ(rtable3d_from_memory("map3", &nx, &ny, &nz, &xs, &ys, &zs, &data, 1), 12);
    EXPECT_EQ(nz, 2);
    EXPECT_EQ(Take(xs, nx), (Reals{0, 1}));
    EXPECT_EQ(Take(ys, ny), (Reals{5, 6, 7}));
    EXPECT_EQ(Take(zs, nz), (Reals{-1, -2}));
    EXPECT_EQ(Take(data, 12).at(11), 5.5);

    int ndims = 0;
    EXPECT_EQ(rtablend_exists("map3", &ndims), 1);
    EXPECT_EQ(ndims, 3);
}

TEST_F(TableStoreTest, UnitLinesKeptPerKindReachTheHeader) {
    RegisterAll("t", kTableOriginFileCache, 1.0);
    struct Case {
        const char* kind;
        Lines units;
    };
    std::vector<Case> found;

    int ndims = 0;
    int* sizes = nullptr;
    double *axes = nullptr, *data = nullptr;
    // Set to 0 so the test sees the n-D lookup write it back as 1.
    header_->conversionMessages = 0;
    rtablend_from_memory("t", &ndims, &sizes, &axes, &data, header_, 2);
    EXPECT_EQ(header_->conversionMessages, 1);
    VexFree(sizes);
    VexFree(axes);
    VexFree(data);
    // Each lookup fills units and unitSlots. units is nulled after TakeLines frees the lines, so
    // TearDown does not free them again.
    found.push_back({"nd", TakeLines(header_->units, header_->unitSlots)});
    header_->units = nullptr;

    int* points = nullptr;
    double *x = nullptr, *params = nullptr, *f = nullptr;
    rtablemd_from_memory("t", &points, &x, &params, &f, header_, 2);
    for (void* p : {static_cast<void*>(points), static_cast<void*>(x), static_cast<void*>(params),
                    static_cast<void*>(f)})
        VexFree(p);
    found.push_back({"md", TakeLines(header_->units, header_->unitSlots)});
    header_->units = nullptr;

    int nparts = 0;
    int* curves = nullptr;
    double* parts = nullptr;
    rtablem3d_from_memory("t", &nparts, &points, &curves, &x, &params, &parts, &f, header_, 2);
    for (void* p : {static_cast<void*>(points), static_cast<void*>(curves), static_cast<void*>(x),
                    static_cast<void*>(params), static_cast<void*>(parts), static_cast<void*>(f)})
        VexFree(p);
    found.push_back({"m3d", TakeLines(header_->units, header_->unitSlots)});
    header_->units = nullptr;

    int rows = 0, columns = 0;
    double* values = nullptr;
    rtablexy_from_memory("t", &rows, &columns, &values, header_, 2);
    VexFree(values);
    found.push_back({"xy", TakeLines(header_->units, header_->unitSlots)});
    header_->units = nullptr;
    header_->unitSlots = 0;

    // n-D, md and xy keep three of the five unit lines and m3d keeps four. The "extra" line never
    // reaches a header.
    const std::vector<Case> expected = {
        {"nd", {"V", "s", "K"}},
        {"md", {"V", "s", "K"}},
        {"m3d", {"V", "s", "K", "m"}},
        {"xy", {"V", "s", "K"}},
    };
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(found[i].units, expected[i].units) << expected[i].kind;

    // A table stored without unit lines gives the header none.
    rtable1d_register("plain", 0, nullptr, nullptr);
    int n = 0;
    rtable1d_from_memory("plain", &n, &x, &params, header_, 1);
    EXPECT_EQ(header_->units, nullptr);
    EXPECT_EQ(header_->unitSlots, 0);
    EXPECT_EQ(n, 0);
}

TEST_F(TableStoreTest, MultiLineTablesSkipCommentLinesOnRequest) {
    // Only lines whose first character is '#' count as comments, so " # not a comment" stays.
    char* lines[] = {const_cast<char*>("# a"), const_cast<char*>("x 1"), const_cast<char*>("#b"),
                     const_cast<char*>(" # not a comment"), const_cast<char*>("y")};
    rtable_multi_line_register("ml", lines, 5);
    int count = 0;
    int skip = 1;
    char** copy = rtable_multi_line_from_memory("ml", &count, &skip, 1);
    // With skip 1, two of the five lines are comments and 3 remain.
    EXPECT_EQ(count, 3);
    EXPECT_EQ(TakeLines(copy, count), (Lines{"x 1", " # not a comment", "y"}));
    skip = 0;
    copy = rtable_multi_line_from_memory("ml", &count, &skip, 1);
    EXPECT_EQ(TakeLines(copy, count).size(), 5u);

    char* comments[] = {const_cast<char*>("#1"), const_cast<char*>("#2")};
    rtable_multi_line_register("only comments", comments, 2);
    skip = 1;
    // When every line is a comment, skipping leaves nothing, so the lookup returns null with a
    // count of 0.
    EXPECT_EQ(rtable_multi_line_from_memory("only comments", &count, &skip, 1), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(TableStoreTest, AxisTokensAreSetByFormatAndFoundInListOrder) {
    RegisterAll("t", kTableOriginModel, 1.0);
    const double cells[] = {1, 2};
    // A table registered with rtablexy_register alone has an xy record and nothing else.
    rtablexy_register("xy only", 1, 2, cells, nullptr);

    char* first[] = {const_cast<char*>("speed"), const_cast<char*>("load")};
    char* second[] = {const_cast<char*>("time")};
    char* xyTokens[] = {const_cast<char*>("column1")};
    rtable_register_comments("t", kTableXY, xyTokens, 1);
    rtable_register_comments("t", kTable2D, first, 2);
    // A second list for the same name and format takes the place of the first one.
    rtable_register_comments("t", kTable2D, second, 1);  // replaces (and releases) the first list
    rtable_register_comments("t", kTable0D, first, 2);   // no list for these codes
    rtable_register_comments("t", kTableMultiLines, first, 2);
    rtable_register_comments("xy only", kTableXY, xyTokens, 1);
    rtable_set_comments("t", kTableT3D, first, 2, 2);  // no such origin: nothing happens

    char** lines = nullptr;
    int count = 0;
    // The lookup returns 1 with the first list found. For "t" that list belongs to the n-D record,
    // registered through kTable2D.
    EXPECT_EQ(rtable_comments_from_memory("t", &lines, &count, 1), 1);
    EXPECT_EQ(TakeLines(lines, count), (Lines{"time"}));  // the n-d table comes first
    EXPECT_EQ(rtable_comments_from_memory("xy only", &lines, &count, 1), 1);
    EXPECT_EQ(TakeLines(lines, count), (Lines{"column1"}));
    // "t" exists only under origin 1, so origin 2 finds no list.
    EXPECT_EQ(rtable_comments_from_memory("t", &lines, &count, 2), 0);

    int ndims = 0;
    int* sizes = nullptr;
    double *axes = nullptr, *data = nullptr;
    // The n-D lookup copies the table's token list into the header as well.
    rtablend_from_memory("t", &ndims, &sizes, &axes, &data, header_, 1);
    VexFree(sizes);
    VexFree(axes);
    VexFree(data);
    EXPECT_EQ(TakeLines(header_->tokens, header_->tokenSlots), (Lines{"time"}));
    // Nulled after TakeLines freed the tokens, so TearDown does not free them twice.
    header_->tokens = nullptr;
    header_->tokenSlots = 0;
}

TEST_F(TableStoreTest, CircuitNamePlaceholdersAreStoredExpanded) {
    // Each expected name shows the trailing underscore of the stored name dropped during
    // expansion. "pack_" with "_curve.data" gives "pack_curve.data", and "input/pack_" with ".tab"
    // gives "input/pack.tab".
    CopyString(&system_->fileNames->circuitName, "pack_");
    CopyString(&system_->fileNames->fullCircuitName, "input/pack_");
    const double v[] = {1};
    rtable0d_register("${circuit_name}_curve.data", 1, v);
    rtable0d_register("${full_circuit_name}.tab", 1, v);
    EXPECT_EQ(rtable0d_exists("pack_curve.data"), 1);
    // The name is expanded only when stored; a lookup with the placeholder misses.
    EXPECT_EQ(rtable0d_exists("${circuit_name}_curve.data"), 0);
    EXPECT_EQ(rtable0d_exists("input/pack.tab"), 1);
    EXPECT_EQ(rtable0d_exists("${full_circuit_name}.tab"), 0);
}

TEST_F(TableStoreTest, InconsistentTablesAreRefused) {
    const int points[] = {2, 1, 1};
    const double x[] = {0, 1, 2, 3};
    const double params[] = {1, 2, 3};
    const double f[] = {4, 5, 6, 7};
    const double parts[] = {10, 20};
    const int curvesTooMany[] = {2, 2};  // 4 curves for 3 parameters
    // curvesTooMany lists 2 + 2 = 4 curves, but points and params describe only 3. The table is
    // refused with a message.
    rtablem3d_register("m3d", 2, 3, points, curvesTooMany, x, params, parts, f, nullptr);
    EXPECT_EQ(rtablem3d_exists("m3d"), 0);
    EXPECT_EQ(out_->err, "\nThe table 'm3d' is not stored: its sizes do not match its values.\n");

    // 2 + 1 = 3 curves match the 3 point counts, whose 2 + 1 + 1 = 4 points match the 4 x and f
    // values.
    const int curves[] = {2, 1};
    rtablem3d_register("m3d", 2, 3, points, curves, x, params, parts, f, nullptr);
    EXPECT_EQ(rtablem3d_exists("m3d"), 1);

    out_->err.clear();
    const int negative[] = {2, -1};
    // A negative size is refused for each kind: n-D and md sizes, xy rows and 0-D counts.
    rtablend_register("nd", 2, negative, x, f, nullptr);
    rtablemd_register("md", 2, negative, x, params, f, nullptr);
    rtablexy_register("xy", -1, 2, f, nullptr);
    rtable0d_register("0d", -3, f);
    EXPECT_EQ(rtablend_exists("nd", nullptr), 0);
    EXPECT_EQ(rtablemd_exists("md"), 0);
    EXPECT_EQ(rtablexy_exists("xy"), 0);
    EXPECT_EQ(rtable0d_exists("0d"), 0);
    EXPECT_NE(out_->err.find("'nd' is not stored"), std::string::npos);
}

TEST_F(TableStoreTest, EndOfRunEmptiesEveryListAndTheNextAddRegistersAgain) {
    // Appended rather than built with operator+, which optimised builds of g++ 12 warn about wrongly.
    for (int i = 0; i < 12; ++i) RegisterAll(std::string("t").append(std::to_string(i)).c_str(), i % 2 + 1, i);  // lists grow
    EXPECT_EQ(First0D("t11", 2), 11.0);

    // The clean-ups empty every list, so each lookup below reports not found.
    VexcallAtEnd(0);
    int count = 0, skip = 0, rows = 0, columns = 0, ndims = 0, nparts = 0;
    double *values = nullptr, *axes = nullptr, *data = nullptr, *x = nullptr, *params = nullptr, *f = nullptr,
           *parts = nullptr;
    int *sizes = nullptr, *points = nullptr, *curves = nullptr;
    char** lines = nullptr;
    for (int i = 0; i < 12; ++i) {
        const std::string name = std::string("t").append(std::to_string(i));
        const int origin = i % 2 + 1;
        EXPECT_EQ(rtable0d_from_memory(name.c_str(), &count, &values, origin), -1);
        EXPECT_EQ(rtablend_from_memory(name.c_str(), &ndims, &sizes, &axes, &data, nullptr, origin), -1);
        EXPECT_EQ(rtablemd_from_memory(name.c_str(), &points, &x, &params, &f, nullptr, origin), -1);
        EXPECT_EQ(rtablem3d_from_memory(name.c_str(), &nparts, &points, &curves, &x, &params, &parts, &f, nullptr,
                                        origin),
                  -1);
        EXPECT_EQ(rtable_multi_line_from_memory(name.c_str(), &count, &skip, origin), nullptr);
        EXPECT_EQ(rtablexy_from_memory(name.c_str(), &rows, &columns, &values, nullptr, origin), -1);
        EXPECT_EQ(rtable_comments_from_memory(name.c_str(), &lines, &count, origin), 0);
    }

    // After emptying, the next add registers the clean-up again, so a second VexcallAtEnd empties
    // the store once more.
    RegisterAll("again", 1, 5.0);
    EXPECT_EQ(First0D("again", 1), 5.0);
    VexcallAtEnd(0);
    EXPECT_EQ(First0D("again", 1), -1.0);
}

TEST_F(TableStoreTest, OnlyRegisterAndStoreGiveTheM3dListItsCleanUp) {
    const int points[] = {2, 1};
    const int curvesPerPart[] = {1, 1};
    const double x[] = {0, 1, 5}, params[] = {100, 200}, parts[] = {-1, -2}, f[] = {7, 8, 9};
    // rtablem3d_register also registers the m3d list's clean-up, so the end-of-run call removes
    // "model".
    rtablem3d_register("model", 2, 2, points, curvesPerPart, x, params, parts, f, nullptr);
    VexcallAtEnd(0);
    EXPECT_EQ(rtablem3d_exists("model"), 0);

    // Added alone, the table waits for a clean-up that its adder did not register.
    rtablem3d_add("alone", 2, 2, points, curvesPerPart, x, params, parts, f, nullptr, 1);
    VexcallAtEnd(0);
    // The table added alone survived the end-of-run call.
    EXPECT_EQ(rtablem3d_exists("alone"), 1);
}

TEST_F(TableStoreTest, AllocationFailureAnywhereStopsTheRunAndKeepsTheStoreWhole) {
    // Each add and lookup, with every one of its allocations failing in turn, must stop
    // the run through the guard without leaking the half-made record or copies.
    const auto exercise = [this](int round) {
        // Each round uses its own name, so a table added in a failed round never hides the records
        // of earlier rounds.
        const std::string name = "t" + std::to_string(round);
        RegisterAll(name.c_str(), 1, round);
        TableHeader* header = NewTableHeader();
        int ndims = 0, nparts = 0, count = 0, skip = 0, rows = 0, columns = 0;
        int *sizes = nullptr, *points = nullptr, *curves = nullptr;
        double *axes = nullptr, *data = nullptr, *x = nullptr, *params = nullptr, *f = nullptr, *parts = nullptr;
        // Collects every copy the lookups returned and frees them along with the round's header
        // when the round ends.
        struct Release {
            std::vector<void*> blocks;
            TableHeader* header;
            ~Release() {
                for (void* p : blocks) VexFree(p);
                FreeTableHeader(header);
            }
        } release{{}, header};
        rtablend_from_memory(name.c_str(), &ndims, &sizes, &axes, &data, header, 1);
        release.blocks.insert(release.blocks.end(), {sizes, axes, data});
        rtablem3d_from_memory(name.c_str(), &nparts, &points, &curves, &x, &params, &parts, &f, header, 1);
        release.blocks.insert(release.blocks.end(), {points, curves, x, params, parts, f});
        char** lines = rtable_multi_line_from_memory(name.c_str(), &count, &skip, 1);
        FreeStringList(lines, count);
        double* values = nullptr;
        rtablexy_from_memory(name.c_str(), &rows, &columns, &values, header, 1);
        release.blocks.push_back(values);
    };
    // The first round also registers the lists' clean-ups; count the allocations of the next.
    ASSERT_EQ(VexGuard(system_, [&] { exercise(0); }), 0);
    const long before = VexAllocationCount();
    ASSERT_EQ(VexGuard(system_, [&] { exercise(1); }), 0);
    const long needed = VexAllocationCount() - before;
    // A full round needs more than 30 allocations. Each one must be made to fail in turn.
    ASSERT_GT(needed, 30);
    for (long k = 0; k < needed; ++k) {
        // Round k + 2 has its allocation number k fail, counting from 0. The guard must report
        // that the run stopped.
        VexFailAllocationAfter(k);
        const int result = VexGuard(system_, [&] { exercise(static_cast<int>(k) + 2); });
        VexFailAllocationAfter(-1);
        EXPECT_EQ(result, kGuardStopped) << "failure point " << k;
    }
    // Whatever was stored before a failure is intact and found.
    EXPECT_EQ(First0D("t0", 1), 0.0);
    int n = 0;
    double *x = nullptr, *y = nullptr;
    EXPECT_EQ(rtablend_exists("t0", nullptr), 1);
    EXPECT_EQ(rtable1d_from_memory("t0", &n, &x, &y, nullptr, 1), -1);  // it is 2-D
}

TEST(CopyStringList, CopiesAndSkipsCommentLines) {
    char* list[] = {const_cast<char*>("#x"), const_cast<char*>("a"), nullptr, const_cast<char*>("b")};
    int count = -1;
    // A null list, or a count of 0, gives a null copy with count 0.
    EXPECT_EQ(CopyStringList(nullptr, 3, &count, 0), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CopyStringList(list, 0, &count, 0), nullptr);
    EXPECT_EQ(count, 0);
    char** copy = CopyStringList(list, 4, &count, 0);
    // Null entries are copied as null, and the count stays 4.
    EXPECT_EQ(TakeLines(copy, count), (Lines{"#x", "a", "<null>", "b"}));
    copy = CopyStringList(list, 4, &count, 1);
    // With skip 1 only "#x" is dropped, and the null entry is kept.
    EXPECT_EQ(TakeLines(copy, count), (Lines{"a", "<null>", "b"}));
}

TEST(TableHeader, KindCodesDimensionsAndNames) {
    struct Case {
        int kind;
        int dimension;
        const char* name;
        int known;
    };
    // Each case lists a kind code, its dimension, its format name, and whether the code is known.
    // Codes 0 to 7 are 1D to 8D and 13 is MULTILINES. Code 12, and codes outside 0 to 13, are
    // unknown: their name is "unknown", the result is 0, and the dimension is 1.
    const Case cases[] = {
        {0, 1, "1D", 1},   {1, 2, "2D", 1},        {7, 8, "8D", 1},   {8, 2, "T1D", 1},
        {9, 2, "XY", 1},   {10, 0, "0D", 1},       {11, 3, "T3D", 1}, {12, 1, "unknown", 0},
        {13, 1, "MULTILINES", 1}, {-1, 1, "unknown", 0}, {14, 1, "unknown", 0},
    };
    for (const Case& c : cases) {
        // 16 bytes hold the longest name, "MULTILINES", with its terminator.
        char name[16] = "";
        EXPECT_EQ(TableDimensionOfKind(c.kind), c.dimension) << c.kind;
        EXPECT_EQ(TableFormatName(c.kind, name), c.known) << c.kind;
        EXPECT_STREQ(name, c.name);
    }
    // Dimensions 1 to 8 map to kinds 0 to 7; any other dimension gives -1.
    for (int d = -1; d <= 9; ++d) EXPECT_EQ(TableKindOfDimension(d), d >= 1 && d <= 8 ? d - 1 : -1) << d;

    // A new header starts with kind, rows and columns at -1, no units, enciphering off, and
    // conversion messages on.
    TableHeader* header = NewTableHeader();
    EXPECT_EQ(header->kind, -1);
    EXPECT_EQ(header->rows, -1);
    EXPECT_EQ(header->columns, -1);
    EXPECT_EQ(header->units, nullptr);
    EXPECT_EQ(header->enciphered, 0);
    EXPECT_EQ(header->conversionMessages, 1);
    FreeTableHeader(header);
    FreeTableHeader(nullptr);
}

}  // namespace
