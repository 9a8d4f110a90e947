// The table readers: where a table comes from, what each reader refuses and why, unit
// conversion of what it hands out, kinds and tokens.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/data/table_store.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/util/cipher.h"
#include "tables/files/table_files.h"
#include "tables/files/table_header.h"
#include "tables/files/table_readers.h"
#include "tables/files/table_test_support.h"
#include "tables/units/units_database.h"

namespace {

using Reals = std::vector<double>;
using Ints = std::vector<int>;

// Each wrapper calls one C reader, then moves every array it returned into a vector through
// TakeArray, sizing each from the counts the same call returned.
class TableReadersTest : public TableFileTest {
protected:
    struct Grid {
        int result = 0;
        int dimension = 0;
        Ints points;
        Reals axes;
        Reals values;
    };
    // Passing dimension 0 lets the reader take the file's own; after a refusal all three arrays
    // must stay null. The axes array holds every axis's points one after another, and the values
    // array holds their product. So 51 and 3 points give 54 axis values and 153 values, with the
    // sum and product formed in long long.
    Grid ReadGrid(const std::string& path, int dimension, char** units = nullptr) {
        Grid g;
        g.dimension = dimension;
        int* points = nullptr;
        double *axes = nullptr, *values = nullptr;
        g.result = rtablendu(path.c_str(), &g.dimension, &points, &axes, &values, units);
        if (g.result != 1) {
            EXPECT_EQ(points, nullptr);
            EXPECT_EQ(axes, nullptr);
            EXPECT_EQ(values, nullptr);
            return g;
        }
        long long sum = 0, product = 1;
        for (int k = 0; k < g.dimension; ++k) {
            sum += points[k];
            product *= points[k];
        }
        g.points = TakeArray(points, g.dimension);
        g.axes = TakeArray(axes, sum);
        g.values = TakeArray(values, product);
        return g;
    }
    struct Pairs {
        int count = 0;
        Reals x, y;
    };
    // The reader's return value is the pair count, -1 on refusal, and both arrays are sized from
    // it.
    Pairs Read1D(const std::string& path, char** units = nullptr) {
        Pairs p;
        double *x = nullptr, *y = nullptr;
        p.count = rtable1du(path.c_str(), &p.count, &x, &y, units);
        p.x = TakeArray(x, p.count);
        p.y = TakeArray(y, p.count);
        return p;
    }
    // The reader's result goes back through count when asked: -1 for a refusal, otherwise the
    // number of values, 0 when there are none.
    Reals Read0D(const std::string& path, const char* unit = nullptr, int* count = nullptr) {
        int n = 0;
        double* values = nullptr;
        const int result = rtable0du(path.c_str(), &n, &values, unit);
        if (count != nullptr) *count = result;
        return TakeArray(values, n);
    }
    struct Levels {
        int count = 0;
        Ints points;
        Reals x, levels, values;
    };
    // Each slice has one level and its own number of points. x and values hold all slices' points
    // in order, so their length is the sum of points, 4 + 1 = 5 in EdgesOfTheFormat.
    Levels ReadT1D(const std::string& path, char** units = nullptr) {
        Levels l;
        int* points = nullptr;
        double *x = nullptr, *levels = nullptr, *values = nullptr;
        l.count = rtablemdu(path.c_str(), &points, &x, &levels, &values, units);
        long long total = 0;
        for (int k = 0; k < l.count; ++k) total += points[k];
        l.points = TakeArray(points, l.count);
        l.x = TakeArray(x, total);
        l.levels = TakeArray(levels, l.count);
        l.values = TakeArray(values, total);
        return l;
    }
    struct Parts {
        int slices = 0;
        int parts = 0;
        Ints points, perPart;
        Reals x, y, z, values;
    };
    // Slices are counted over all parts. y has one value per slice, z one per part, and perPart
    // the number of slices in each part. x and values hold all slices' points in order.
    Parts ReadT3D(const std::string& path, char** units = nullptr) {
        Parts p;
        int *points = nullptr, *perPart = nullptr;
        double *x = nullptr, *y = nullptr, *z = nullptr, *values = nullptr;
        p.slices = rtablem3du(path.c_str(), &p.parts, &points, &perPart, &x, &y, &z, &values, units);
        long long total = 0;
        for (int k = 0; k < p.slices; ++k) total += points[k];
        p.points = TakeArray(points, p.slices);
        p.perPart = TakeArray(perPart, p.parts);
        p.x = TakeArray(x, total);
        p.y = TakeArray(y, p.slices);
        p.z = TakeArray(z, p.parts);
        p.values = TakeArray(values, total);
        return p;
    }
    struct Cells {
        int result = 0;
        int rows = 0, columns = 0;
        Reals data;
    };
    // The cells come back stored column by column, rows times columns of them, a product formed in
    // long long before sizing.
    Cells ReadXY(const std::string& path, const char* separators = nullptr, char** units = nullptr) {
        Cells c;
        double* data = nullptr;
        c.result = rtablexyu(path.c_str(), &c.rows, &c.columns, &data, separators, units);
        c.data = TakeArray(data, static_cast<long long>(c.rows) * c.columns);
        return c;
    }
};

// The model's own road: tables it registered, read with VEX unset and no file, in the
// units they have, without the units database ever being loaded.
TEST_F(TableReadersTest, RegisteredTablesAreReadWithoutFilesOrUnits) {
    // Written even though the test ends by checking that the units database was never loaded and
    // this file never entered the cache.
    Write("VEX.units", kTestUnitsFile);
    std::vector<double> x(51), y = {0, 25, 45}, data(51 * 3);
    // x runs 0, 2, ..., 100 over 51 points; axes then holds x followed by y, the order in which
    // the grid reader hands axes out.
    for (int i = 0; i < 51; ++i) x[i] = 2 * i;
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = 3.0 + 0.001 * static_cast<double>(i);
    std::vector<double> axes(x);
    axes.insert(axes.end(), y.begin(), y.end());
    const int sizes[] = {51, 3};
    UnitList registeredUnits({"V", "%", "degC"});
    // The $VEX path is registered and read back under the same literal text.
    rtablend_register("$VEX/libess/data/OCV.data", 2, sizes, axes.data(), data.data(), registeredUnits.data());
    std::vector<double> px(3001), py(3001);
    for (int i = 0; i < 3001; ++i) {
        px[i] = i;
        py[i] = std::sin(i * 0.01);
    }
    rtable1d_register("profile.data", 3001, px.data(), py.data());
    std::vector<double> list(12);
    for (int i = 0; i < 12; ++i) list[i] = i * 0.5;
    rtable0d_register("$VEX/list.data", 12, list.data());

    // The asked units equal the registered ones, so the read needs no conversion.
    UnitList wanted({"V", "%", "degC"});
    const Grid g = ReadGrid("$VEX/libess/data/OCV.data", 0, wanted.data());
    ASSERT_EQ(g.result, 1);
    EXPECT_EQ(g.dimension, 2);
    EXPECT_EQ(g.points, (Ints{51, 3}));
    EXPECT_EQ(g.axes, axes);
    EXPECT_EQ(g.values, data);

    const Pairs p = Read1D("profile.data");
    EXPECT_EQ(p.count, 3001);
    EXPECT_EQ(p.x, px);
    EXPECT_EQ(p.y, py);
    // A registered 0-D table keeps its values whatever unit is asked for.
    EXPECT_EQ(Read0D("$VEX/list.data", "mV"), list);

    EXPECT_EQ(rtabletype("$VEX/libess/data/OCV.data"), kTable2D);
    EXPECT_EQ(rtabletype("profile.data"), kTable1D);
    EXPECT_EQ(rtabletype("$VEX/list.data"), kTable0D);
    // A table with no tokens still succeeds, with a null list and a count of 0.
    char** tokens = nullptr;
    int count = -1;
    EXPECT_EQ(rtabletokens("$VEX/libess/data/OCV.data", &tokens, &count), 1);
    EXPECT_EQ(tokens, nullptr);
    EXPECT_EQ(count, 0);

    // Together with the next check, this shows the reads above used only the registered copies.
    EXPECT_EQ(GetUnitsDatabase(), nullptr);
    int lines = 0, skip = 0;
    EXPECT_EQ(rtable_multi_line_from_memory("./VEX.units", &lines, &skip, kTableOriginFileCache), nullptr);
}

TEST_F(TableReadersTest, AFileWinsOverTheModelsCopyAndIsReadOnceWhileCaching) {
    const double x[] = {0, 1}, y[] = {5, 6};
    rtable1d_register("curve.data", 2, x, y);
    // With no file of that name, the registered copy answers.
    EXPECT_EQ(Read1D("curve.data").y, (Reals{5, 6}));
    Write("curve.data", "0 7\n1 8\n");
    // Once the file exists it wins, and reading it caches it, so the rewrite below is not seen.
    EXPECT_EQ(Read1D("curve.data").y, (Reals{7, 8}));
    Write("curve.data", "0 9\n1 10\n");
    EXPECT_EQ(Read1D("curve.data").y, (Reals{7, 8}));
    int off = 0;
    // Passing 0 turns caching off, so each read of other.data sees the latest text.
    rtablecache(&off);
    Write("other.data", "0 1\n");
    EXPECT_EQ(Read1D("other.data").y, (Reals{1}));
    Write("other.data", "0 2\n");
    EXPECT_EQ(Read1D("other.data").y, (Reals{2}));
}

TEST_F(TableReadersTest, ReadersPrintWhatTheyRead) {
    Write("one.data", "0 1\n2 3\n");
    Write("grid.data", "# Table format: 3D\n2 1 3\n0 1\n5\n7 8 9\n1 2 3 4 5 6\n");
    // Each part line gives a z and a slice count, and each slice line a y and a point count. So
    // parts at z 10 and 20 hold slices at y 1, 2 and 3 with 2, 1 and 1 points: 4 x, 3 y and 2 z
    // points.
    Write("t3d.data", "10 2\n1 2\n0 0\n1 1\n2 1\n0 3\n20 1\n3 1\n0 4\n");
    Write("xy.data", "1 2\n3 4\n5 6\n");
    Read1D("one.data");
    ReadGrid("grid.data", 0);
    ReadT3D("t3d.data");
    ReadXY("xy.data");
    // All four reports go to standard output, and none to error output.
    EXPECT_EQ(out().out,
              "\nNumber of x-y pairs read from file one.data : 2\n\n"
              "\nNumber of points read from file grid.data : 2 x 1 x 3\n"
              "\nNumber of points read from file t3d.data :\n    4 x points\n    3 y points\n    2 z points\n\n"
              "Read 3 rows and 2 columns from file xy.data.\n");
    EXPECT_EQ(out().err, "");
}

TEST_F(TableReadersTest, ReadersRefuseBadFilesWithTheirMessages) {
    // Traced refusals: 50000 x 50000 is 2.5e9, above 2147483647. 40000 x 40000 is 1.6e9, below it,
    // so that file is refused only when its values run out. A T1D count of 4.9 is taken as 4
    // points, of which only 3 follow, since the blank line counts for none. 3e9 points in one
    // slice exceed the bound as well.
    const struct {
        const char* what;
        const char* content;  // null: no file
        char reader;          // 0 0D, 1 1D, g grid, t T1D, m T3D, x XY
        int dimension;
        std::string errors;
    } cases[] = {
        {"no file", nullptr, '1', 0, "\nImpossible to open file 'f.data'.\n"},
        {"empty", "", '1', 0, "\nFile 'f.data' is empty?\n"},
        {"bad header", "# Table format: 1D\n# axis2_unit = s\n", '1', 0,
         "\nTrying to set axis 2 unit on table having only 1 axes.\n\nCheck header of file 'f.data'.\n"},
        {"another kind", "# Table format: 2D\n1 2\n", '1', 0,
         "\nThe file 'f.data' seems to be a '2D' table whereas '1D' is expected.\n"},
        {"three columns", "# 3 columns\n1 2 3\n", '1', 0, "\nFile 'f.data' contains more than 2 columns.\n"},
        {"no pair", "# Table format: 1D\n1\n", '1', 0, "\nFile 'f.data' has no data.\n"},
        {"a 3D read of a 2D file", "# Table format: 2D\n1 1\n0 0 1\n", 'g', 3,
         "\nTable dimension does not correspond to input value (2 and 3).\n"},
        {"no dimension", "1 1\n0 0 1\n", 'g', 0, "\nUnable to detect the dimension of the table in file 'f.data'.\n"},
        {"a 0-D file is no grid", "# Table format: 0D\n1\n", 'g', 0,
         "\nUnable to detect the dimension of the table in file 'f.data'.\n"},
        {"no counts", "2\n", 'g', 2, "\nCannot read file 'f.data'.\n"},
        {"a count of 0", "2 0\n", 'g', 2, "\nThe number of points for axis 2 is negative.\n"},
        {"beyond machine limits", "50000 50000\n", 'g', 2,
         "The total number of points (more than 2147483647) in 'f.data' will reach machine limits.\n"},
        // Announced, never delivered: refused without allocating what was announced.
        {"few axis values", "40000 40000\n1 2\n", 'g', 2, "\nCannot read x values from file 'f.data'.\n"},
        {"few table values", "2 1\n1 2 3\n4\n", 'g', 2, "\nCannot read u values from file 'f.data'.\n"},
        {"a slice of no point", "10 0.5\n", 't', 0, "\nThe number of points for slice 1 is negative.\n"},
        {"a short slice", "10 4.9\n0 1\n1 2\n\n3 4\n", 't', 0,
         "\nFile 'f.data' ends within slice 1: 4 points announced, 3 read.\n"},
        {"a T1D slice beyond machine limits", "10 3e9\n", 't', 0,
         "The total number of points (more than 2147483647) in 'f.data' will reach machine limits.\n"},
        {"a part of no slice", "1 0\n", 'm', 0, "\nThe number of slices for T1D part 1 is negative.\n"},
        {"a slice of no point in a part", "1 1\n5 1\n0 0\n2 2\n5 1\n0 0\n6 -1\n", 'm', 0,
         "\nThe number of points for slice 3 (slice 2 in T1D part 2) is negative.\n"},
        {"a short part", "1 3\n5 1\n0 0\n", 'm', 0,
         "\nFile 'f.data' ends within T1D part 1: 3 slices announced, 1 read.\n"},
        {"an XY file of another kind", "# Table format: T1D\n1 2\n", 'x', 0,
         "\nThe file 'f.data' seems to be a 'T1D' table whereas 'XY' is expected.\n"},
        {"a 0-D header that fails", "# axis1_token = t\n", '0', 0,
         "\nTrying to extract token data with undefined table format.\n\nCheck header of file 'f.data'.\n"},
        {"a damaged enciphered line", "# Table encrypted by us\n@#$0000\n", '0', 0,
         "\nUnable to decipher the value '@#$0000'.\n\nCheck header of file 'f.data'.\n"},
    };
    for (const auto& c : cases) {
        // Removed first so the "no file" case really has none and no case sees the previous case's
        // file.
        std::remove("f.data");
        if (c.content != nullptr) Write("f.data", c.content);
        // Clears earlier messages so error output holds only this case's.
        Take();
        switch (c.reader) {
            case '0': {
                int result = 0;
                // The 0-D reader reports a refusal only through its result, -1.
                Read0D("f.data", nullptr, &result);
                EXPECT_EQ(result, -1) << c.what;
                break;
            }
            case '1':
                EXPECT_EQ(Read1D("f.data").count, -1) << c.what;
                break;
            case 'g':
                EXPECT_EQ(ReadGrid("f.data", c.dimension).result, 0) << c.what;
                break;
            case 't':
                EXPECT_EQ(ReadT1D("f.data").count, -1) << c.what;
                break;
            case 'm':
                EXPECT_EQ(ReadT3D("f.data").slices, -1) << c.what;
                break;
            // An XY refusal returns 0 with rows set to -1.
            case 'x': {
                const Cells cells = ReadXY("f.data");
                EXPECT_EQ(cells.result, 0) << c.what;
                EXPECT_EQ(cells.rows, -1) << c.what;
                break;
            }
        }
        // Every refusal writes its messages to error output alone.
        EXPECT_EQ(out().err, c.errors) << c.what;
    }
}

TEST_F(TableReadersTest, EdgesOfTheFormat) {
    // A T1D count of 4.9 is 4 points; the next block follows.
    Write("t1d.data", "# Table format: T1D\n10 4.9\n0 1\n1 2\n2 3\n3 4\n20 1\n5 6\n");
    const Levels l = ReadT1D("t1d.data");
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l.points, (Ints{4, 1}));
    EXPECT_EQ(l.levels, (Reals{10, 20}));
    // x and values concatenate both slices: the four points of the first, then the one point of
    // the second.
    EXPECT_EQ(l.x, (Reals{0, 1, 2, 3, 5}));
    EXPECT_EQ(l.values, (Reals{1, 2, 3, 4, 6}));
    Write("empty.t1d", "# Table format: T1D\n");
    // A T1D file with only its header gives 0 slices, not a refusal.
    EXPECT_EQ(ReadT1D("empty.t1d").count, 0);

    // XY rows of 3, 2 and 3 numbers make 3 by 3, the missing cell NaN.
    Write("xy.data", "# Table format: XY\n1;2;3 text 9\nwords first 7\n4\t5\n7 8 9\n");
    // With ";" as separator, "1;2;3 text 9" gives the row 1 2 3, and the 9 after a word is not
    // taken. "words first 7" gives no row, and "4\t5" gives a row of two. Cells are stored at
    // index column * 3 + row, so data[1] is row 1 of column 0, which is 4, and data[7] is row 1 of
    // column 2, the NaN.
    const Cells cells = ReadXY("xy.data", ";");
    ASSERT_EQ(cells.result, 1);
    EXPECT_EQ(cells.rows, 3);
    EXPECT_EQ(cells.columns, 3);
    ASSERT_EQ(cells.data.size(), 9u);
    EXPECT_EQ(cells.data[0 * 3 + 1], 4.0);
    EXPECT_EQ(cells.data[1 * 3 + 2], 8.0);
    EXPECT_TRUE(std::isnan(cells.data[2 * 3 + 1]));
    EXPECT_EQ(cells.data[2 * 3 + 2], 9.0);

    // 0-D: one value at the start of each line, until a line without one.
    Write("list.data", "1.5 first\n2\nend\n3\n");
    // "end" stops the list, so the 3 after it is never read.
    EXPECT_EQ(Read0D("list.data"), (Reals{1.5, 2}));
    int count = -1;
    Write("none.data", "# Table format: 0D\nnothing\n");
    EXPECT_EQ(Read0D("none.data", nullptr, &count), Reals{});
    // A file with no value gives an empty list and a result of 0, not -1.
    EXPECT_EQ(count, 0);

    // A grid read with dimension 0 takes the format line's; dimension 1 reads pairs.
    Write("grid.data", "# Table format: 2D\n2 2\n0 1\n10 20\n1 2 3 4\n");
    const Grid g = ReadGrid("grid.data", 0);
    EXPECT_EQ(g.dimension, 2);
    EXPECT_EQ(g.values, (Reals{1, 2, 3, 4}));
    Write("pairs.data", "0 1\n2 3\n");
    // Dimension 1 makes each line an x and a value: axes 0 and 2, values 1 and 3.
    const Grid one = ReadGrid("pairs.data", 1);
    EXPECT_EQ(one.points, (Ints{2}));
    EXPECT_EQ(one.axes, (Reals{0, 2}));
    EXPECT_EQ(one.values, (Reals{1, 3}));

    int nx = 0, ny = 0, nz = 0;
    double *x = nullptr, *y = nullptr, *z = nullptr, *values = nullptr;
    // grid.data is still cached as a 2-D table from the read above, and rtable2d hands its axes
    // out separately.
    rtable2d("grid.data", &nx, &ny, &x, &y, &values);
    EXPECT_EQ(TakeArray(x, nx), (Reals{0, 1}));
    EXPECT_EQ(TakeArray(y, ny), (Reals{10, 20}));
    EXPECT_EQ(TakeArray(values, nx * ny), (Reals{1, 2, 3, 4}));
    Take();
    // A 3-D request is refused both by the cached table and by the file, leaving the counts at -1
    // and the arrays null.
    rtable3d("grid.data", &nx, &ny, &nz, &x, &y, &z, &values);
    EXPECT_EQ(nx, -1);
    EXPECT_EQ(nz, -1);
    EXPECT_EQ(x, nullptr);
    // The cached 2-D table does not count, and the file is no 3-D table either.
    EXPECT_EQ(Take(),
              "Table dimension does not correspond to requested value (3 and 2).\n"
              "\nTable dimension does not correspond to input value (2 and 3).\n");
}

TEST_F(TableReadersTest, TablesComeInTheUnitsAsked) {
    Write("VEX.units", kTestUnitsFile);
    Write("grid.data",
          "# Table format: 2D\n# table_unit = kJ\n# axis1_unit = degC\n# axis2_unit = bar\n2 1\n0 100\n2\n1 2\n");
    UnitList wanted({"J", "K", "barA"});
    const Grid g = ReadGrid("grid.data", 2, wanted.data());
    ASSERT_EQ(g.result, 1);
    // The asked list runs table, axis 1, axis 2. degC to K adds 273.15, bar to barA adds 1.013,
    // and kJ to J multiplies by 1000.
    EXPECT_EQ(g.axes, (Reals{273.15, 373.15, 2 + 1.013}));
    EXPECT_EQ(g.values, (Reals{1000, 2000}));
    EXPECT_EQ(out().out,
              "\nNumber of points read from file grid.data : 2 x 1\n"
              "\nConverted axis 1 values from 'degC' to 'K'\n"
              "\nConverted axis 2 values from 'bar' to 'barA'\n"
              "\nConverted table values from 'kJ' to 'J'\n");
    // The cache keeps the file's units: each read converts its own copy.
    UnitList other({"kJ", "degF", "null"});
    // Converted from the cached degC copy, 0 and 100 become 32 and 212 in degF, compared as near
    // rather than equal because of rounding. "null" leaves axis 2 at 2, and kJ leaves the values
    // as read.
    const Grid again = ReadGrid("grid.data", 2, other.data());
    ASSERT_EQ(again.axes.size(), 3u);
    EXPECT_NEAR(again.axes[0], 32, 1e-12);
    EXPECT_NEAR(again.axes[1], 212, 1e-12);
    EXPECT_EQ(again.axes[2], 2.0);
    EXPECT_EQ(again.values, (Reals{1, 2}));

    // A header with only a table unit converts only the values.
    Write("values.data", "# Table format: 1D\n# table_unit = km\n1 2\n");
    UnitList lengths({"m", "s"});
    // Here the list asks m for the table and s for axis 1. With no axis unit in the header, x
    // stays 1 and only y goes from 2 km to 2000 m.
    const Pairs p = Read1D("values.data", lengths.data());
    EXPECT_EQ(p.x, (Reals{1}));
    EXPECT_EQ(p.y, (Reals{2000}));
    // A header without units hands the table out as it is.
    Write("plain.data", "1 2\n");
    EXPECT_EQ(Read1D("plain.data", lengths.data()).y, (Reals{2}));

    // A conversion that fails discards the whole table.
    Write("t1d.data", "# Table format: T1D\n# axis1_unit = m\n# axis2_unit = s\n1 1\n5 6\n");
    // km for axis 1, whose unit is m, would convert, but K for axis 2, whose unit is s, cannot.
    // That alone refuses the table with count -1.
    UnitList wrong({"null", "km", "K"});
    Take();
    const Levels l = ReadT1D("t1d.data", wrong.data());
    EXPECT_EQ(l.count, -1);
    // Searched for rather than compared whole, since other messages may surround it.
    EXPECT_NE(out().err.find("\nUnable to convert Y axis values from 's' to 'K'\n"), std::string::npos) << out().err;
}

// A 0-D table with a unit is converted at every read, never handed out unconverted from
// the cache; one without a unit is cached.
TEST_F(TableReadersTest, AZeroDTableWithAUnitGivesTheSameNumbersAtEveryRead) {
    Write("VEX.units", kTestUnitsFile);
    Write("list.data", "# Table format: 0D\n# table_unit = km\n1\n2\n");
    // The second read gives the same 1000 and 2000, not a conversion of already converted numbers.
    EXPECT_EQ(Read0D("list.data", "m"), (Reals{1000, 2000}));
    EXPECT_EQ(Read0D("list.data", "m"), (Reals{1000, 2000}));
    int count = 0;
    double* values = nullptr;
    // A result of -1 from the file cache shows the table with a unit was never kept there.
    EXPECT_EQ(rtable0d_from_memory("list.data", &count, &values, kTableOriginFileCache), -1);
    Write("plain.data", "1\n2\n");
    EXPECT_EQ(Read0D("plain.data", "m"), (Reals{1, 2}));
    // A table without a unit is cached after its read, with its 2 values as written even though m
    // was asked.
    EXPECT_EQ(rtable0d_from_memory("plain.data", &count, &values, kTableOriginFileCache), 2);
    // Releases the array rtable0d_from_memory handed out.
    VexFree(values);
}

TEST_F(TableReadersTest, EncipheredTablesReadLikePlainOnesWithoutCountLines) {
    // Enciphers one line and adds its newline, freeing the EncipherText buffer at once.
    const auto line = [](const char* text) {
        char* enciphered = EncipherText(text);
        std::string copy(enciphered);
        VexFree(enciphered);
        return copy + "\n";
    };
    Write("secret.data", "# Table encrypted by us\n" + line("# Table format: 2D") + line("2 2") + line("0 1") +
                             "10 20\n" + line("1 2") + line("3 4"));
    const Grid g = ReadGrid("secret.data", 0);
    ASSERT_EQ(g.result, 1);
    EXPECT_EQ(g.axes, (Reals{0, 1, 10, 20}));
    EXPECT_EQ(g.values, (Reals{1, 2, 3, 4}));
    // Unlike a plain read, this one prints no count line.
    EXPECT_EQ(out().out, "");
    // A damaged data line refuses the table.
    Write("damaged.data", "# Table encrypted by us\n" + line("# Table format: 2D") + line("2 2") + "@#$00\n");
    // A header that deciphers but a data line that does not gives result 0.
    EXPECT_EQ(ReadGrid("damaged.data", 0).result, 0);
}

TEST_F(TableReadersTest, KindsComeFromTheFileThenFromTheModelsTables) {
    std::string rsm = "Response surface\nversion 2\nType of RSM: full quadratic\n";
    Write("surface.rsm", rsm);
    // The 3000-character line counts as two, so with the eight short lines after it the "Type of
    // RSM" line falls eleventh. That is beyond the ten examined, and the kind is -1.
    Write("long.rsm", std::string(3000, 'a') + "\n1\n2\n3\n4\n5\n6\n7\n8\nType of RSM: linear\n");
    Write("plain.data", "1 2\n");
    Write("xy.data", "# Table format: XY\n1 2\n");
    Write("bad.data", "# table_unit = V\n");
    const double v[] = {1, 2, 3};
    const int points[] = {1}, sizes[] = {1, 1, 1};
    rtablemd_register("md", 1, points, v, v, v, nullptr);
    const int perPart[] = {1};
    rtablem3d_register("m3d", 1, 1, points, perPart, v, v, v, v, nullptr);
    rtablexy_register("xy", 1, 2, v, nullptr);
    rtablend_register("3d", 3, sizes, v, v, nullptr);
    // plain.data also exists as a file. Its lines name no format, so the registered 3D kind
    // answers.
    rtablend_register("plain.data", 3, sizes, v, v, nullptr);
    const struct {
        const char* path;
        int kind;
        const char* errors;
    } cases[] = {
        {"surface.rsm", kTableResponseSurface, ""},
        {"long.rsm", -1, ""},  // the long line counts as two of the first ten
        {"xy.data", kTableXY, ""},
        {"plain.data", kTable3D, ""},  // no kind in the file: the model's table tells
        {"md", kTableT1D, ""},
        {"m3d", kTableT3D, ""},
        {"xy", kTableXY, ""},
        {"3d", kTable3D, ""},
        {"bad.data", -1,
         "\nTrying to extract unit data with undefined table format.\n\nCheck header of file 'bad.data'.\n"},
        {"none", -2, "\nImpossible to open file 'none'.\n"},
    };
    for (const auto& c : cases) {
        // Clears messages so each case compares only its own.
        Take();
        EXPECT_EQ(rtabletype(c.path), c.kind) << c.path;
        EXPECT_EQ(Take(), c.errors) << c.path;
    }
}

TEST_F(TableReadersTest, TokensComeFromTheCacheTheFileOrTheModel) {
    Write("tokens.data", "# Table format: 2D\n# axis2_token = T\n# axis3_token = u\n1 1\n0 0 1\n");
    char** tokens = nullptr;
    int count = 0;
    // A 2-D table takes tokens up to axis 3, one beyond its axes; axis 1, never set, comes back as
    // "<null>".
    ASSERT_EQ(rtabletokens("tokens.data", &tokens, &count), 1);
    EXPECT_EQ(TakeStrings(tokens, count), (std::vector<std::string>{"<null>", "T", "u"}));
    // Read once, the table's tokens are cached with it.
    ReadGrid("tokens.data", 0);
    Write("tokens.data", "# Table format: 2D\n1 1\n0 0 1\n");
    ASSERT_EQ(rtabletokens("tokens.data", &tokens, &count), 1);
    EXPECT_EQ(TakeStrings(tokens, count), (std::vector<std::string>{"<null>", "T", "u"}));

    Write("none.data", "# Table format: 1D\n0 1\n");
    // A file without tokens succeeds with a null list and a count of 0.
    ASSERT_EQ(rtabletokens("none.data", &tokens, &count), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(tokens, nullptr);

    const double v[] = {1, 2};
    rtable1d_register("model.data", 1, v, v);
    char* list[] = {const_cast<char*>("x")};
    // Tokens for a registered table come from rtable_register_comments.
    rtable_register_comments("model.data", kTable1D, list, 1);
    ASSERT_EQ(rtabletokens("model.data", &tokens, &count), 1);
    EXPECT_EQ(TakeStrings(tokens, count), (std::vector<std::string>{"x"}));

    Write("bad.data", "# Table format: 1D\n# axis3_token = u\n");
    Take();
    // Axis 3 of a 1D table is two beyond its axes and is refused, as is a missing file. Both
    // return 0 and print their messages in that order.
    EXPECT_EQ(rtabletokens("bad.data", &tokens, &count), 0);
    EXPECT_EQ(rtabletokens("missing.data", &tokens, &count), 0);
    EXPECT_EQ(Take(),
              "\nTrying to set axis 3 token on table having only 1 axes.\n\nCheck header of file 'bad.data'.\n"
              "\nImpossible to open file 'missing.data'.\n");
}

// Every allocation of a read may fail: the read then stops the run or is refused, and
// frees what it held.
TEST_F(TableReadersTest, AFailedAllocationAnywhereLeavesNothingBehind) {
    Write("VEX.units", kTestUnitsFile);
    Write("grid.data", "# Table format: 2D\n# table_unit = kJ\n# axis1_token = a\n2 1\n0 100\n2\n1 2\n");
    Write("t3d.data", "# Table format: T3D\n# axis1_unit = m\n10 2\n1 2\n0 0\n1 1\n2 1\n0 3\n");
    Write("xy.data", "1 2 3\n4 5\n");
    Write("list.data", "1\n2\n3\n4\n5\n");
    int off = 0;
    // With caching off, each round reads every file afresh, so each round repeats its allocations.
    rtablecache(&off);
    // Covers a grid with a unit conversion and a token, a T3D with an axis unit, an XY file with a
    // short row, and a 0-D list.
    const auto readAll = [this] {
        UnitList units({"J", "m", "s", "K"});
        ReadGrid("grid.data", 0, units.data());
        ReadT3D("t3d.data", units.data());
        ReadXY("xy.data");
        Read0D("list.data");
    };
    // The first round also loads the units database, so only the second round is counted; 0 here
    // means the round ran through.
    ASSERT_EQ(VexGuard(s, readAll), 0);  // loads the units database
    const long before = VexAllocationCount();
    ASSERT_EQ(VexGuard(s, readAll), 0);
    const long needed = VexAllocationCount() - before;
    ASSERT_GT(needed, 20);
    for (long k = 0; k < needed; ++k) {
        // Makes allocation k of the round fail, for each k in turn, so each counted allocation
        // fails once. VexGuard takes a stopped run, and the reset after it restores normal
        // allocation.
        VexFailAllocationAfter(k);
        VexGuard(s, readAll);
        VexFailAllocationAfter(-1);
    }
    Take();
    // A plain read after all the failures still gives the file's values, in kJ because no unit is
    // asked.
    const Grid g = ReadGrid("grid.data", 0);
    EXPECT_EQ(g.values, (Reals{1, 2}));
}

}  // namespace
