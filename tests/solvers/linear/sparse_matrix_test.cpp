// The matrix object: creation, element access, row interchange, column operations,
// products, norm, comparison helpers, misuse and allocation failures.
#include "solvers/linear/sparse_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "solvers/linear/matrix_cases.h"
#include "support/capture.h"

namespace {

using namespace matrix_cases;

// NaN compares unequal to zero, and the tests below use it to show that such values are stored,
// not dropped.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Column holds the stored entries of one sparse column as parallel lists of row indices and
// values, in stored order.
struct Column {
    std::vector<int> rows;
    std::vector<double> values;
};

// ColumnOf reads exactly columnCount[col] entries, so it is meaningful only for sparse storage.
Column ColumnOf(SparseMatrix* m, int col) {
    Column c;
    for (int i = 0; i < m->columnCount[col]; ++i) {
        c.rows.push_back(m->columnRows[col][i]);
        c.values.push_back(m->columnValues[col][i]);
    }
    return c;
}

// WithColumn builds a one-column sparse matrix. SetSparseMatrixElement keeps rows ascending and
// skips zeros, so the order of c.rows does not matter.
SparseMatrix* WithColumn(int rows, const Column& c) {
    SparseMatrix* m = GetSparseMatrixPtr(1, rows, 1);
    for (std::size_t i = 0; i < c.rows.size(); ++i) SetSparseMatrixElement(m, c.rows[i], 0, c.values[i]);
    return m;
}

// Non-positive dimensions return nullptr without writing any output. A valid sparse matrix starts
// with no per-column storage and no scaling.
TEST(SparseMatrix, CreationRefusesEmptyDimensionsSilently) {
    CapturedOutput& out = CaptureOutput();
    EXPECT_EQ(GetSparseMatrixPtr(0, 5, 1), nullptr);
    EXPECT_EQ(GetSparseMatrixPtr(5, -1, 0), nullptr);
    EXPECT_EQ(GetSparseMatrixPtr(-3, 2, 1), nullptr);
    EXPECT_EQ(out.all, "");
    FreeSparseMatrix(nullptr);

    SparseMatrix* sparse = GetSparseMatrixPtr(3, 4, 1);
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(sparse->storage, 1);
    // dim1 is the column count and dim2 the row count, in the same order as the GetSparseMatrixPtr
    // arguments.
    EXPECT_EQ(sparse->dim1, 3);
    EXPECT_EQ(sparse->dim2, 4);
    EXPECT_EQ(sparse->denseValues, nullptr);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(sparse->columnCount[c], 0);
        EXPECT_EQ(sparse->columnCapacity[c], 0);
        EXPECT_EQ(sparse->columnValues[c], nullptr);
    }
    EXPECT_EQ(sparse->rowsScaled + sparse->columnsScaled, 0);
    FreeSparseMatrix(sparse);

    // Only 1 means sparse; any other value makes a dense matrix that every operation
    // treats as dense.
    SparseMatrix* odd = GetSparseMatrixPtr(2, 2, 7);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->storage, 0);
    ASSERT_NE(odd->denseValues, nullptr);
    SetSparseMatrixElement(odd, 1, 1, 3.0);
    // Dense values are column-major with 2 rows, so (1, 1) sits at 1 x 2 + 1 = 3.
    EXPECT_EQ(odd->denseValues[3], 3.0);
    FreeSparseMatrix(odd);
}

// Rows inserted in the order 5, 1, 3 are kept sorted. Zero, including -0.0, removes or skips an
// element, while NaN is stored.
TEST(SparseMatrix, ElementsKeepRowsAscendingAndNeverStoreZeros) {
    SparseMatrix* m = GetSparseMatrixPtr(2, 8, 1);
    for (int row : {5, 1, 3}) SetSparseMatrixElement(m, row, 0, 10.0 * row);
    EXPECT_EQ(ColumnOf(m, 0).rows, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(ColumnOf(m, 0).values, (std::vector<double>{10, 30, 50}));
    EXPECT_EQ(m->columnCapacity[0], 3);  // one entry per insertion

    // A return of 0 is expected when an existing element is overwritten.
    EXPECT_EQ(SetSparseMatrixElement(m, 3, 0, 33.0), 0);  // overwrite in place
    EXPECT_EQ(GetSparseMatrixElement(m, 3, 0), 33.0);
    EXPECT_EQ(GetSparseMatrixElement(m, 4, 0), 0.0);
    EXPECT_EQ(GetSparseMatrixElement(m, 7, 1), 0.0);

    SetSparseMatrixElement(m, 2, 0, 0.0);  // not stored: nothing changes
    EXPECT_EQ(ColumnOf(m, 0).rows, (std::vector<int>{1, 3, 5}));
    // -0.0 == 0.0, so it counts as zero and removes row 3.
    SetSparseMatrixElement(m, 3, 0, -0.0);  // stored: removed, capacity kept
    EXPECT_EQ(ColumnOf(m, 0).rows, (std::vector<int>{1, 5}));
    EXPECT_EQ(m->columnCapacity[0], 3);
    SetSparseMatrixElement(m, 0, 0, kNaN);  // NaN counts as non-zero
    EXPECT_EQ(ColumnOf(m, 0).rows, (std::vector<int>{0, 1, 5}));
    EXPECT_TRUE(std::isnan(GetSparseMatrixElement(m, 0, 0)));
    EXPECT_TRUE(CheckSparseMatrixRows(m));

    // ClearSparseMatrix empties every column but keeps the storage already allocated.
    ClearSparseMatrix(m);
    EXPECT_EQ(m->columnCount[0], 0);
    EXPECT_EQ(m->columnCapacity[0], 3);
    FreeSparseMatrix(m);

    // A dense matrix of 3 rows and 2 columns stores (2, 1) at 1 x 3 + 2; the sparse copy of
    // the same elements gives the same column-major layout.
    SparseMatrix* dense = GetSparseMatrixPtr(2, 3, 0);
    SparseMatrix* sparse = GetSparseMatrixPtr(2, 3, 1);
    for (SparseMatrix* x : {dense, sparse}) {
        SetSparseMatrixElement(x, 2, 1, 7.0);
        SetSparseMatrixElement(x, 0, 0, -1.0);
    }
    EXPECT_EQ(dense->denseValues[5], 7.0);
    EXPECT_EQ(ToVector(sparse), (std::vector<double>{-1, 0, 0, 0, 0, 7}));
    EXPECT_EQ(ToVector(dense), ToVector(sparse));
    ClearSparseMatrix(dense);
    EXPECT_EQ(ToVector(dense), std::vector<double>(6, 0.0));
    FreeSparseMatrix(dense);
    FreeSparseMatrix(sparse);
}

// InterchangeRowsInColumn returns the value that row1 holds after the exchange, or 0 if none. In
// sparse storage, a moved entry is reinserted to keep rows ascending. For example, with rows {1,
// 3, 6} and 1 and 4 exchanged, value 10 lands between 3 and 6 and row 1 becomes empty, giving 0.
TEST(SparseMatrix, InterchangeReturnsRowOnesNewValueInEveryCase) {
    struct Case {
        const char* name;
        Column before;
        int row1, row2;
        Column after;
        double result;
    };
    const Case cases[] = {
        {"empty column", {}, 1, 3, {}, 0.0},
        {"both stored", {{1, 3, 5}, {10, 30, 50}}, 1, 5, {{1, 3, 5}, {50, 30, 10}}, 50.0},
        {"only row2, row1 between", {{0, 3, 5}, {1, 30, 50}}, 2, 5, {{0, 2, 3}, {1, 50, 30}}, 50.0},
        {"only row2, row1 first", {{3, 5}, {30, 50}}, 1, 5, {{1, 3}, {50, 30}}, 50.0},
        {"only row1, moves between", {{1, 3, 6}, {10, 30, 60}}, 1, 4, {{3, 4, 6}, {30, 10, 60}}, 0.0},
        {"only row1, moves last", {{1, 3}, {10, 30}}, 1, 5, {{3, 5}, {30, 10}}, 0.0},
        {"neither stored", {{0, 3}, {1, 30}}, 1, 2, {{0, 3}, {1, 30}}, 0.0},
        {"neither, both beyond every row", {{0, 1}, {1, 2}}, 4, 6, {{0, 1}, {1, 2}}, 0.0},
        {"rows given in descending order", {{1, 3}, {10, 30}}, 5, 1, {{3, 5}, {30, 10}}, 10.0},
        {"the same row", {{1, 3}, {10, 30}}, 3, 3, {{1, 3}, {10, 30}}, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SparseMatrix* m = WithColumn(8, c.before);
        EXPECT_EQ(InterchangeRowsInColumn(m, 0, c.row1, c.row2), c.result);
        EXPECT_EQ(ColumnOf(m, 0).rows, c.after.rows);
        EXPECT_EQ(ColumnOf(m, 0).values, c.after.values);
        // The dense counterpart exchanges the two elements.
        SparseMatrix* dense = GetSparseMatrixPtr(1, 8, 0);
        for (std::size_t i = 0; i < c.before.rows.size(); ++i)
            SetSparseMatrixElement(dense, c.before.rows[i], 0, c.before.values[i]);
        EXPECT_EQ(InterchangeRowsInColumn(dense, 0, c.row1, c.row2), c.result);
        EXPECT_EQ(ToVector(dense), ToVector(m));
        FreeSparseMatrix(dense);
        FreeSparseMatrix(m);
    }
}

// The final argument is the first row affected. Entries of x below row 3 are ignored, and stored
// rows below it are kept. Add applies column += alpha x and keeps exact cancellations as stored
// zeros, while subtract applies column -= alpha x and drops them.
TEST(SparseMatrix, ColumnCombinationsMergeFromTheGivenRow) {
    const Column start{{0, 2, 3, 5}, {1, 2, 3, 5}};
    const std::vector<int> xRows{1, 3, 4, 5};
    const std::vector<double> xValues{100, 1.5, 4, 0.5};
    struct Case {
        const char* name;
        bool subtract;
        double alpha;
        Column after;
        int capacity;
    };
    const Case cases[] = {
        // Rows 0-2 untouched and x's row 1 ignored; 3 - 2 x 1.5 cancels to a stored 0.0.
        {"add", false, -2.0, {{0, 2, 3, 4, 5}, {1, 2, 0, -8, 4}}, 5 + 10},  // grown to count + 10
        {"subtract drops the cancellation", true, 2.0, {{0, 2, 4, 5}, {1, 2, -8, 4}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SparseMatrix* m = WithColumn(6, start);
        SparseMatrix* dense = GetSparseMatrixPtr(1, 6, 0);
        for (std::size_t i = 0; i < start.rows.size(); ++i) SetSparseMatrixElement(dense, start.rows[i], 0, start.values[i]);
        // Each operation is applied to the sparse matrix and to a dense copy, which must end
        // equal.
        for (SparseMatrix* x : {m, dense}) {
            if (c.subtract)
                SubtractSparseColumns(xValues.data(), xRows.data(), 4, x, 0, c.alpha, 3);
            else
                AddSparseColumns(xValues.data(), xRows.data(), 4, x, 0, c.alpha, 3);
        }
        EXPECT_EQ(ColumnOf(m, 0).rows, c.after.rows);
        EXPECT_EQ(ColumnOf(m, 0).values, c.after.values);
        EXPECT_EQ(m->columnCapacity[0], c.capacity);
        EXPECT_EQ(ToVector(dense), ToVector(m));
        EXPECT_TRUE(CheckSparseMatrixRows(m));
        FreeSparseMatrix(dense);
        FreeSparseMatrix(m);
    }

    // Subtracting something within 100 units in the last place of the larger value gives
    // an exact zero, which is dropped.
    SparseMatrix* m = WithColumn(3, Column{{1}, {1.0}});
    // One unit in the last place of 1.0 is 2^-52, so nearOne lies 50 units above 1.0.
    const double nearOne = 1.0 + 50 * std::ldexp(1.0, -52);
    const int row = 1;
    SubtractSparseColumns(&nearOne, &row, 1, m, 0, 1.0, 0);
    EXPECT_EQ(m->columnCount[0], 0);
    FreeSparseMatrix(m);
}

// IncludeExpandedColumnToSparseMatrix replaces a column with the non-zero entries of a full array:
// -0.0 is dropped and NaN kept. Capacity becomes twice the count, here 3 x 2 = 6, and an all-zero
// column empties the column but keeps that capacity.
TEST(SparseMatrix, ExpandedColumnKeepsNonZerosIncludingNaN) {
    SparseMatrix* m = GetSparseMatrixPtr(2, 5, 1);
    const double column[5] = {0.0, 2.0, -0.0, kNaN, -4.0};
    IncludeExpandedColumnToSparseMatrix(m, column, 1);
    EXPECT_EQ(ColumnOf(m, 1).rows, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(m->columnCapacity[1], 6);  // twice the count
    const double zeros[5] = {};
    IncludeExpandedColumnToSparseMatrix(m, zeros, 1);
    EXPECT_EQ(m->columnCount[1], 0);
    EXPECT_EQ(m->columnCapacity[1], 6);
    // For dense storage, the array is copied straight into the column.
    SparseMatrix* dense = GetSparseMatrixPtr(2, 5, 0);
    IncludeExpandedColumnToSparseMatrix(dense, column, 0);
    EXPECT_EQ(dense->denseValues[1], 2.0);
    EXPECT_TRUE(std::isnan(dense->denseValues[3]));
    FreeSparseMatrix(dense);
    FreeSparseMatrix(m);
}

// The expected result is Y + X S. With column-major storage, x[k * 3 + j] is X(j, k) and s[i * 4 +
// k] is S(k, i). All eight mixes of dense and sparse storage must match it exactly.
TEST(SparseMatrix, ProductsAndNormMatchTheDenseArithmetic) {
    // X 3 x 4, S 4 x 2 (sparse, with an empty column), Y 3 x 2.
    const std::vector<double> x = {1, 0, -2, 0, 3, 0, 4, 0, 5, 0, 0, -1};  // column-major 3 x 4
    const std::vector<double> s = {0, 2, 0, -1, 0, 0, 0, 0};              // 4 x 2, column 1 empty
    const std::vector<double> y = {1, 1, 0, 0, 0, 2};                     // 3 x 2
    std::vector<double> expected = y;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += x[k * 3 + j] * s[i * 4 + k];
            expected[i * 3 + j] += sum;
        }
    // make takes columns, then rows, and fills column c from the column-major slice that starts at
    // c x rows.
    auto make = [](int columns, int rows, const std::vector<double>& v, int storage) {
        SparseMatrix* m = GetSparseMatrixPtr(columns, rows, storage);
        for (int c = 0; c < columns; ++c) IncludeExpandedColumnToSparseMatrix(m, &v[std::size_t(c) * rows], c);
        return m;
    };
    for (int xs : {0, 1})
        for (int ss : {0, 1})
            for (int ys : {0, 1}) {
                SCOPED_TRACE(std::to_string(xs) + std::to_string(ss) + std::to_string(ys));
                SparseMatrix* X = make(4, 3, x, xs);
                SparseMatrix* S = make(2, 4, s, ss);
                SparseMatrix* Y = make(2, 3, y, ys);
                AddSparseMatrixProduct(X, S, Y);
                EXPECT_EQ(ToVector(Y), expected);
                FreeSparseMatrix(X);
                FreeSparseMatrix(S);
                FreeSparseMatrix(Y);
            }

    // The reference norm is the largest over rows i of w_i times the sum over j of |a_ij| / w_j,
    // with weights 0.5, 1.5, ... 11.5.
    const Dense d = RandomSparse(12, 2, 21);
    const std::vector<double> v = RandomVector(12, 22);
    std::vector<double> w(12);
    for (int i = 0; i < 12; ++i) w[i] = 0.5 + i;
    double norm = 0.0;
    for (int i = 0; i < 12; ++i) {
        double row = 0.0;
        for (int j = 0; j < 12; ++j) row += std::fabs(d.at(i, j)) * (1.0 / w[j]);
        norm = std::max(norm, row * w[i]);
    }
    for (SparseMatrix* m : {ToSparse(d), ToDenseMatrix(d)}) {
        std::vector<double> product(12);
        SparseMatrixVectorProduct(m, v.data(), product.data());
        const std::vector<double> reference = Multiply(d, v);
        for (int i = 0; i < 12; ++i) EXPECT_NEAR(product[i], reference[i], 1e-15);
        // EXPECT_DOUBLE_EQ allows a difference of a few units in the last place.
        EXPECT_DOUBLE_EQ(MatrixNorm(m, w.data()), norm);
        FreeSparseMatrix(m);
    }
}

// DiffOrZero(a, b) is a - b unless the gap is under 100 units in the last place of the larger
// value, in which case it is 0. So 99u gives 0, 100u gives -100u, and NaN results pass through.
TEST(SparseMatrix, ComparisonHelpers) {
    const double u = std::ldexp(1.0, -52);
    struct Diff {
        double a, b, expected;
    };
    const Diff diffs[] = {
        {1.0, 1.0 + u, 0.0},          {1.0, 0.5, 0.5},
        {1.0, 1.0 + 99 * u, 0.0},     {1.0, 1.0 + 100 * u, -100 * u},  // u of the larger, 1 + 100u
        {0.0, 0.0, 0.0},              {1e-300, 0.0, 1e-300},
        {INFINITY, 1.0, INFINITY},    {-2.0, 2.0, -4.0},
    };
    for (const Diff& d : diffs) EXPECT_EQ(DiffOrZero(d.a, d.b), d.expected) << d.a << " - " << d.b;
    EXPECT_TRUE(std::isnan(DiffOrZero(kNaN, 1.0)));
    EXPECT_TRUE(std::isnan(DiffOrZero(INFINITY, INFINITY)));

    // The tests expect a one-unit gap to be negligible with argument 5, but a gap of 0.1 on 1.0
    // not to be.
    EXPECT_EQ(NegligibleDifference(1.0, 1.0 + u, 5), 1);
    EXPECT_EQ(NegligibleDifference(1.0, 1.1, 5), 0);

    // A mask entry of 0 skips that index. Gaps of 1e-12 and 1e-9 on values 1 and 3 are accepted by
    // both helpers, while 2 against 2.5 is rejected. NaN is never equal to itself.
    const double a[3] = {1.0, 2.0, 3.0};
    const double b[3] = {1.0 + 1e-12, 2.5, 3.0 + 1e-9};
    const int all[3] = {1, 1, 1};
    const int skipMiddle[3] = {1, 0, 1};
    EXPECT_EQ(EqualAsFloats(a, b, all, 3), 0);
    EXPECT_EQ(EqualAsFloats(a, b, skipMiddle, 3), 1);
    EXPECT_EQ(EqualWithinTolerance(a, b, skipMiddle, 3), 1);
    EXPECT_EQ(EqualWithinTolerance(a, b, all, 3), 0);
    const double nan[1] = {kNaN};
    EXPECT_EQ(EqualAsFloats(nan, nan, all, 1), 0);
    EXPECT_EQ(EqualWithinTolerance(nan, nan, all, 1), 0);

    // Rows [1, 2], [0, 4] are {1, 0, 2, 4} column-major. twoOff differs at entries 1 and 3, so one
    // line is printed for each.
    SparseMatrix* m = ToSparse(FromRows("2 x 2", 2, {1, 2, 0, 4}, 0));
    CapturedOutput& out = CaptureOutput();
    const double same[4] = {1, 0, 2, 4};
    const double twoOff[4] = {1, 1, 2, 5};
    CompareSparseMatrixWithDense(m, same);
    EXPECT_EQ(out.err, "");
    CompareSparseMatrixWithDense(m, twoOff);
    EXPECT_EQ(out.err, "diff in the matrix\ndiff in the matrix\n");
    // Column 1 stores rows 0 and 1; writing 1 over the first row index leaves rows 1, 1.
    m->columnRows[1][0] = 1;  // rows 1, 1: no longer strictly ascending
    EXPECT_EQ(CheckSparseMatrixRows(m), 0);
    FreeSparseMatrix(m);
}

// Each misuse is tried on dense and sparse storage alike, with the same message. Elements are
// reported as (row, column), and GetSparseMatrixPtr(2, 3, ...) has 3 rows and 2 columns.
TEST(SparseMatrix, MisuseStopsTheRunNamingTheOperation) {
    struct Case {
        const char* name;
        void (*call)(SparseMatrix*);
        const char* message;
    };
    const Case cases[] = {
        {"row beyond the matrix", [](SparseMatrix* m) { SetSparseMatrixElement(m, 3, 0, 1.0); },
         "\nSetSparseMatrixElement: element (3, 0) is outside the matrix of 3 rows and 2 columns.\n"},
        {"negative column", [](SparseMatrix* m) { GetSparseMatrixElement(m, 0, -1); },
         "\nGetSparseMatrixElement: element (0, -1) is outside the matrix of 3 rows and 2 columns.\n"},
        {"interchange outside", [](SparseMatrix* m) { InterchangeRowsInColumn(m, 0, 1, 9); },
         "\nInterchangeRowsInColumn: element (9, 0) is outside the matrix of 3 rows and 2 columns.\n"},
        {"column beyond", [](SparseMatrix* m) { AddSparseColumns(nullptr, nullptr, 0, m, 2, 1.0, 0); },
         "\nAddSparseColumns: column 2 is outside the matrix of 2 columns.\n"},
        {"expanded column beyond", [](SparseMatrix* m) { IncludeExpandedColumnToSparseMatrix(m, nullptr, 5); },
         "\nIncludeExpandedColumnToSparseMatrix: column 5 is outside the matrix of 2 columns.\n"},
        {"no matrix", [](SparseMatrix*) { GetSparseMatrixElement(nullptr, 0, 0); },
         "\nGetSparseMatrixElement called without a matrix.\n"},
    };
    for (int storage : {0, 1}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (storage ? " (sparse)" : " (dense)"));
            SparseMatrix* m = GetSparseMatrixPtr(2, 3, storage);
            CapturedOutput& out = CaptureOutput();
            EXPECT_EQ(VexGuard(nullptr, [&] { c.call(m); }), kGuardStopped);
            EXPECT_EQ(out.err, c.message);
            FreeSparseMatrix(m);
        }
    }
}

// Runs body with the k-th allocation failing, for k = 0, 1, ... until it completes; each
// failure must be the allocation report naming the operation, and nothing may leak.
template <class Body>
void FailEachAllocation(const std::string& tag, Body body) {
    // k allocations succeed before the next one fails. The limit is reset to -1 after each run,
    // and the loop ends the first time the body completes. The bound of 100 stops a body that
    // never finishes.
    for (long k = 0;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k));
        CapturedOutput& out = CaptureOutput();
        VexFailAllocationAfter(k);
        const int result = VexGuard(nullptr, body);
        VexFailAllocationAfter(-1);
        if (result == 0) {
            // A body that completes with k = 0 never allocated, so no failure path was exercised.
            EXPECT_GT(k, 0) << "nothing was allocated";
            break;
        }
        EXPECT_EQ(out.err, "\n\nCould not allocate storage in " + tag + "\nTerminating program\n");
        ASSERT_LT(k, 100);
    }
}

// Creation is tried in both storages, failing at each of its allocations in turn.
TEST(SparseMatrix, AllocationFailuresAreReportedUnderTheOperationsName) {
    for (int storage : {0, 1}) {
        FailEachAllocation("GetSparseMatrixPtr", [&] { FreeSparseMatrix(GetSparseMatrixPtr(3, 4, storage)); });
    }

    // Each growth of a column or of a process-wide list fails in turn; the matrix stays
    // whole and is freed. More rows than any other case, so that every list must grow.
    const int rows = 4096;
    SparseMatrix* m = GetSparseMatrixPtr(3, rows, 1);
    // The body is rerun after every failure, so elements inserted in earlier attempts are
    // overwritten, and the column ends with exactly 4 entries.
    FailEachAllocation("SetSparseMatrixElement", [&] {
        for (int r = 0; r < 4; ++r) SetSparseMatrixElement(m, r, 0, 1.0 + r);
    });
    EXPECT_EQ(m->columnCount[0], 4);
    std::vector<int> xRows(rows);
    std::vector<double> values(rows, 2.0);
    for (int i = 0; i < rows; ++i) xRows[i] = i;
    // Column 1 starts empty, so adding 1.0 times 2 from row 0 stores 2 in every one of the 4096
    // rows.
    FailEachAllocation("AddSparseColumns", [&] { AddSparseColumns(values.data(), xRows.data(), rows, m, 1, 1.0, 0); });
    EXPECT_EQ(m->columnCount[1], rows);
    // Subtracting 1.0 times 2 from the empty column 2 stores -2 in every row.
    FailEachAllocation("SubtractSparseColumns",
                       [&] { SubtractSparseColumns(values.data(), xRows.data(), rows, m, 2, 1.0, 0); });
    EXPECT_EQ(m->columnCount[2], rows);
    std::vector<double> full(rows, 3.0);
    // Column 0, which held rows 0 to 3, is replaced by 3 in every row.
    FailEachAllocation("IncludeExpandedColumnToSparseMatrix",
                       [&] { IncludeExpandedColumnToSparseMatrix(m, full.data(), 0); });
    EXPECT_EQ(m->columnCount[0], rows);
    std::vector<double> w(rows, 1.0);
    double norm = 0.0;
    // With unit weights, the norm is the largest absolute row sum. Every row holds 3, 2 and -2, so
    // each row sums to 7.
    FailEachAllocation("MatrixNorm", [&] { norm = MatrixNorm(m, w.data()); });
    EXPECT_EQ(norm, 3.0 + 2.0 + 2.0);  // row 0: 3, 2 and 0 - 2
    FreeSparseMatrix(m);
}

}  // namespace
