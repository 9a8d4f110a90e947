// Every reader against files written by numpy (tests/tables/files/table_reference.py):
// the arrays come back bit for bit.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tables/files/linear_model_files.h"
#include "tables/files/table_readers.h"
#include "tables/files/table_test_support.h"

namespace {

// One manifest entry: kind picks the reader, name is the file inside the temporary directory,
// asked is the dimension handed to rtablendu, and arrays holds the expected values by name, all as
// doubles.
struct Block {
    std::string kind;
    std::string name;
    int asked = 0;
    std::map<std::string, std::vector<double>> arrays;
};

// Parses "FILE kind name asked" lines as new blocks and every other non-empty line except END as
// "name count values..." appended to the latest block. Lines before the first FILE are dropped,
// and a missing manifest yields no blocks, which the size check in the test catches.
std::vector<Block> ReadManifest(const std::string& path) {
    std::vector<Block> blocks;
    std::ifstream input(path);
    std::string line;
    while (std::getline(input, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "FILE") {
            blocks.emplace_back();
            words >> blocks.back().kind >> blocks.back().name >> blocks.back().asked;
        } else if (first != "END" && !first.empty() && !blocks.empty()) {
            std::size_t count = 0;
            words >> count;
            // A repeated array name appends to the same vector, so its count check then fails.
            std::vector<double>& array = blocks.back().arrays[first];
            std::string value;
            while (words >> value) array.push_back(std::strtod(value.c_str(), nullptr));
            // A count mismatch is recorded with the offending line, but the values read are kept.
            EXPECT_EQ(array.size(), count) << line;
        }
    }
    return blocks;
}

// Bit for bit, NaN matching NaN.
bool Same(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Any two NaNs match whatever their sign or payload; every other pair is compared by bits,
        // so 0.0 and -0.0 differ here although == would call them equal.
        if (std::isnan(a[i]) && std::isnan(b[i])) continue;
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0) return false;
    }
    return true;
}

// Widens an int array handed out by a reader so it can be compared with the manifest, then
// releases it, so each such array must pass through here exactly once.
std::vector<double> Doubles(const int* data, long long n) {
    std::vector<double> out;
    for (long long i = 0; i < n; ++i) out.push_back(data[i]);
    VexFree(const_cast<int*>(data));
    return out;
}

class TableReferenceTest : public TableFileTest {};

TEST_F(TableReferenceTest, ReadersReturnTheArraysNumpyWrote) {
    if (std::system("/usr/bin/python3 -c 'import numpy' > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-numpy is not installed: the reference files cannot be made";
    const std::string script = std::string(VEX_TEST_SOURCE_DIR) + "/tables/files/table_reference.py";
    // The script writes the table files and manifest.txt into the temporary directory.
    const std::string command = "/usr/bin/python3 " + script + " " + dir + " 12";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<Block> blocks = ReadManifest(dir + "/manifest.txt");
    // The script is expected to write 64 files; a different count stops the test before any reader
    // runs.
    ASSERT_EQ(blocks.size(), 64u);

    std::map<std::string, int> checked;
    for (const Block& b : blocks) {
        const std::string path = dir + "/" + b.name;
        const auto& a = b.arrays;
        SCOPED_TRACE(b.name);
        if (b.kind == "0D") {
            int count = 0;
            double* values = nullptr;
            // The reader returns the number of values, so the manifest's array length is also the
            // expected return.
            ASSERT_EQ(rtable0d(path.c_str(), &count, &values), static_cast<int>(a.at("values").size()));
            EXPECT_TRUE(Same(TakeArray(values, count), a.at("values")));
        } else if (b.kind == "1D") {
            int count = 0;
            double *x = nullptr, *y = nullptr;
            ASSERT_EQ(rtable1d(path.c_str(), &count, &x, &y), static_cast<int>(a.at("x").size()));
            EXPECT_TRUE(Same(TakeArray(x, count), a.at("x")));
            EXPECT_TRUE(Same(TakeArray(y, count), a.at("y")));
        } else if (b.kind == "ND") {
            // The dimension is passed in and read back; the value afterwards must equal the
            // manifest's dimension.
            int dimension = b.asked;
            int* points = nullptr;
            double *axes = nullptr, *values = nullptr;
            ASSERT_EQ(rtablendu(path.c_str(), &dimension, &points, &axes, &values, nullptr), 1);
            EXPECT_EQ(dimension, static_cast<int>(a.at("dimension")[0]));
            EXPECT_TRUE(Same(Doubles(points, dimension), a.at("points")));
            // The reader returns no lengths for axes or values, so the manifest's lengths decide
            // how much is copied.
            EXPECT_TRUE(Same(TakeArray(axes, static_cast<long long>(a.at("axes").size())), a.at("axes")));
            EXPECT_TRUE(Same(TakeArray(values, static_cast<long long>(a.at("values").size())), a.at("values")));
        } else if (b.kind == "T1D") {
            int* points = nullptr;
            double *x = nullptr, *levels = nullptr, *values = nullptr;
            // The return is the number of levels; points holds one count per level, while x and
            // values run through all levels back to back with the manifest's total length.
            const int n = rtablemdu(path.c_str(), &points, &x, &levels, &values, nullptr);
            ASSERT_EQ(n, static_cast<int>(a.at("levels").size()));
            const long long total = static_cast<long long>(a.at("x").size());
            EXPECT_TRUE(Same(Doubles(points, n), a.at("points")));
            EXPECT_TRUE(Same(TakeArray(x, total), a.at("x")));
            EXPECT_TRUE(Same(TakeArray(levels, n), a.at("levels")));
            EXPECT_TRUE(Same(TakeArray(values, total), a.at("values")));
        } else if (b.kind == "T3D") {
            int parts = 0;
            int *points = nullptr, *slices = nullptr;
            double *x = nullptr, *y = nullptr, *z = nullptr, *values = nullptr;
            // The return is the length of y, parts the length of z and slices.
            const int n = rtablem3du(path.c_str(), &parts, &points, &slices, &x, &y, &z, &values, nullptr);
            ASSERT_EQ(n, static_cast<int>(a.at("y").size()));
            ASSERT_EQ(parts, static_cast<int>(a.at("parts")[0]));
            const long long total = static_cast<long long>(a.at("x").size());
            EXPECT_TRUE(Same(Doubles(points, n), a.at("points")));
            EXPECT_TRUE(Same(Doubles(slices, parts), a.at("slices")));
            EXPECT_TRUE(Same(TakeArray(x, total), a.at("x")));
            EXPECT_TRUE(Same(TakeArray(y, n), a.at("y")));
            EXPECT_TRUE(Same(TakeArray(z, parts), a.at("z")));
            EXPECT_TRUE(Same(TakeArray(values, total), a.at("values")));
        } else if (b.kind == "XY") {
            int rows = 0, columns = 0;
            double* data = nullptr;
            ASSERT_EQ(rtablexyu(path.c_str(), &rows, &columns, &data, ";", nullptr), 1);
            EXPECT_EQ(rows, static_cast<int>(a.at("rows")[0]));
            EXPECT_EQ(columns, static_cast<int>(a.at("columns")[0]));
            // The product is taken in long long so a large table does not overflow int.
            EXPECT_TRUE(Same(TakeArray(data, static_cast<long long>(rows) * columns), a.at("data")));
        } else {
            int n = 0, m = 0, p = 0;
            double *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr, *point = nullptr;
            // Every kind not matched above is a linear model file: JAC goes to vexreadjac and
            // anything else to vexreadssp.
            const auto reader = b.kind == "JAC" ? vexreadjac : vexreadssp;
            ASSERT_EQ(reader(path.c_str(), &n, &m, &p, &A, &B, &C, &D, &point), 1);
            EXPECT_TRUE(Same({static_cast<double>(n), static_cast<double>(m), static_cast<double>(p)}, a.at("dims")));
            // A is n by n, B n by m, C p by n and D p by m.
            EXPECT_TRUE(Same(TakeArray(A, n * n), a.at("A")));
            EXPECT_TRUE(Same(TakeArray(B, n * m), a.at("B")));
            EXPECT_TRUE(Same(TakeArray(C, p * n), a.at("C")));
            EXPECT_TRUE(Same(TakeArray(D, p * m), a.at("D")));
            // Without a point array in the manifest the reader must leave point null.
            if (a.count("point") != 0) {
                EXPECT_TRUE(Same(TakeArray(point, n), a.at("point")));
            } else {
                EXPECT_EQ(point, nullptr);
            }
        }
        ++checked[b.kind];
    }
    // Eight distinct kinds must have been read, so no reader branch goes untested.
    EXPECT_EQ(checked.size(), 8u);
}

}  // namespace
