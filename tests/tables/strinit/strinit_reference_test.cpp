// Strinit objects over random T1D, T3D, 2D and 3D tables and a response surface written at
// test time (tests/tables/strinit/strinit_reference.py): each object equals the family,
// spline or surface built directly from the same arrays, bit for bit, and a table whose
// tokens are reversed equals the unreversed one at swapped inputs (and swapped end
// settings), derivatives included.
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tables/files/response_surface.h"
#include "tables/files/table_readers.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/splines/multi_spline.h"
#include "tables/strinit/strinit_support.h"

namespace {

// One line of manifest.txt: the table kind, its file, the file written with its tokens reversed,
// then the names of the inputs.
struct Table {
    std::string kind, file, reversed;
    std::vector<std::string> tokens;
};

class StrinitReference : public StrinitTest {
protected:
    // Skips when python3 cannot import numpy. Otherwise the script writes the tables and the
    // manifest into dir, and each manifest line becomes one Table. An empty manifest returns false
    // and leaves why unset.
    bool Generate(std::vector<Table>* tables, std::string* why) {
        if (std::system("/usr/bin/python3 -c 'import numpy' > /dev/null 2>&1") != 0) {
            *why = "python3-numpy is not installed: no reference tables";
            return false;
        }
        const std::string command =
            "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) + "/tables/strinit/strinit_reference.py " + dir;
        if (std::system(command.c_str()) != 0) {
            *why = "the reference script failed: " + command;
            return false;
        }
        std::ifstream manifest(dir + "/manifest.txt");
        std::string line;
        while (std::getline(manifest, line)) {
            std::istringstream words(line);
            Table t;
            words >> t.kind >> t.file >> t.reversed;
            std::string token;
            while (words >> token) t.tokens.push_back(token);
            tables->push_back(t);
        }
        return !tables->empty();
    }
    // Points around the tables' ranges.
    std::vector<Reals> Points(int d, int count) {
        // Coordinate 0 is drawn in [-2, 12], coordinate 1 in [-10, 60] and every further
        // coordinate in [-6, 6].
        std::uniform_real_distribution<double> x(-2.0, 12.0), level(-10.0, 60.0), other(-6.0, 6.0);
        std::vector<Reals> points;
        for (int i = 0; i < count; ++i) {
            Reals p;
            for (int k = 0; k < d; ++k) p.push_back(k == 0 ? x(random) : k == 1 ? level(random) : other(random));
            points.push_back(p);
        }
        return points;
    }
    // The fixed seed gives the same points on every run, though the draws depend on the order of
    // the calls.
    std::mt19937 random{20261216};
};

Reals Swapped(const Reals& p) {
    // Reverses all coordinates, matching the reversed order of a reversed table's axes.
    Reals q(p.rbegin(), p.rend());
    return q;
}

// The caller's pairs of two inputs given in the other order.
template <class T>
std::vector<T> SwapPairs(std::vector<T> v, int d) {
    // Pair i takes pair d - 1 - i, and entries past the first 2d stay in place; for d = 2, {1, 2,
    // 3, 4, 5, 6} becomes {3, 4, 1, 2, 5, 6}.
    std::vector<T> out(v);
    for (int i = 0; i < d; ++i) {
        out[2 * i] = v[2 * (d - 1 - i)];
        out[2 * i + 1] = v[2 * (d - 1 - i) + 1];
    }
    return out;
}

TEST_F(StrinitReference, ObjectsEqualTheirFamiliesAndReversedTokensSwapInputs) {
    std::vector<Table> tables;
    std::string why;
    if (!Generate(&tables, &why)) GTEST_SKIP() << why;
    int compared = 0;
    for (const Table& t : tables) {
        const int d = static_cast<int>(t.tokens.size());
        const bool family = t.kind == "T1D" || t.kind == "T3D";
        for (int type : {1, 2, 3}) {
            Settings a;
            a.interpolation = type;
            a.indicators = family ? Ints{1, 2, 2, 1, 1, 1} : Ints{1, 2, 2, 1, 1, 1};
            // Families under type 3 and grids under type 1 get their own indicators; every other
            // case keeps the first set.
            if (family && type == 3) a.indicators = Ints{2, 1, 1, 2, 1, 1};
            if (!family && type == 1) a.indicators = Ints{1, 1, 1, 1, 1, 1};
            a.modes = {1, 2, 2, 1, 1, 2};
            a.ends = {0.5, -0.3, 0.1, 0.2, 0.0, 0.0};
            // h is the object over the file; g below reads the reversed file under the same names.
            const int h = Make(t.file, t.tokens, a);
            ASSERT_GE(h, 0) << t.file << TakeErrors();
            // The reversed file under the same names: the caller's inputs and pairs reach its
            // axes in the other order.
            Settings b = a;
            b.indicators = SwapPairs(a.indicators, d);
            b.modes = SwapPairs(a.modes, d);
            b.ends = SwapPairs(a.ends, d);
            const int g = Make(t.reversed, t.tokens, b);
            ASSERT_GE(g, 0) << t.reversed << TakeErrors();

            // The object built directly from the arrays the readers give.
            int direct = -1;
            if (t.kind == "T1D") {
                int* points = nullptr;
                double *x = nullptr, *levels = nullptr, *z = nullptr;
                int count = rtablemdu(t.file.c_str(), &points, &x, &levels, &z, nullptr);
                ASSERT_GE(count, 2);
                // The family takes indicators 2 and 3 as top and bottom, and indicators 0 and 1 as
                // its cubic end indicators, with ends 0 and 1 as their data. For type 3 the side
                // rules come from modes 0 and 1, otherwise from the cubic indicators, and only
                // type 3 builds cubic curves.
                int top = a.indicators[2], bottom = a.indicators[3], cl = a.indicators[0], cr = a.indicators[1];
                int left = type == 3 ? a.modes[0] : cl, right = type == 3 ? a.modes[1] : cr, kind = type == 3;
                direct = CreateMultiSplineSpace(&count, points, x, levels, z, &top, &bottom, &cl, &a.ends[0], &cr,
                                                &a.ends[1], &left, &right, &kind);
                // The reader's arrays are freed right after creation, and the family is still
                // evaluated below.
                for (void* p : {static_cast<void*>(points), static_cast<void*>(x), static_cast<void*>(levels),
                                static_cast<void*>(z)})
                    VexFree(p);
            } else if (t.kind == "T3D") {
                int parts = 0, *points = nullptr, *slices = nullptr;
                double *x = nullptr, *y = nullptr, *zl = nullptr, *v = nullptr;
                int total = rtablem3du(t.file.c_str(), &parts, &points, &slices, &x, &y, &zl, &v, nullptr);
                ASSERT_GE(total, 2);
                int top = a.indicators[2], bottom = a.indicators[3], cl = a.indicators[0], cr = a.indicators[1];
                int left = type == 3 ? a.modes[0] : cl, right = type == 3 ? a.modes[1] : cr, kind = type == 3;
                direct = CreateMultiSpline3dSpace(&parts, &total, points, slices, x, y, zl, v, &top, &bottom, &cl,
                                                  &a.ends[0], &cr, &a.ends[1], &left, &right, &kind);
                for (void* p : {static_cast<void*>(points), static_cast<void*>(slices), static_cast<void*>(x),
                                static_cast<void*>(y), static_cast<void*>(zl), static_cast<void*>(v)})
                    VexFree(p);
            } else {
                int dimension = 0, *points = nullptr;
                double *axes = nullptr, *values = nullptr;
                ASSERT_EQ(rtablendu(t.file.c_str(), &dimension, &points, &axes, &values, nullptr), 1);
                std::vector<double*> starts;
                // The axes are stored back to back, so each start is offset by the counts of the
                // axes before it; counts 3 and 4 give starts at axes and axes + 3.
                for (int k = 0, offset = 0; k < dimension; offset += points[k++]) starts.push_back(axes + offset);
                int lock = 0;
                // Types 1 and 2 take only the indicators, while type 3 also takes the end values
                // and modes.
                direct = type == 1   ? csplinitnd(&dimension, points, starts.data(), values, a.indicators.data(), &lock)
                         : type == 2 ? lsplinitnd(&dimension, points, starts.data(), values, a.indicators.data(), &lock)
                                     : splinitnd(&dimension, points, starts.data(), values, a.indicators.data(),
                                                 a.ends.data(), a.modes.data(), &lock);
                VexFree(points);
                VexFree(axes);
                VexFree(values);
            }
            ASSERT_GE(direct, 0) << t.file << TakeErrors();

            for (const Reals& p : Points(d, 40)) {
                // q is a copy because the evaluators take non-const pointers.
                Reals q = p;
                int option = 0;
                double e = 0.0;
                if (t.kind == "T1D") {
                    e = getmspl_(&direct, &q[0], &q[1], &option);
                } else if (t.kind == "T3D") {
                    e = getm3dspl_(&direct, &q[0], &q[1], &q[2], &option);
                } else {
                    ASSERT_EQ(spleval(&direct, q.data(), &e), 1);
                }
                // Both objects must equal the direct one exactly, the reversed object at reversed
                // coordinates.
                EXPECT_EQ(Value(h, p), e) << t.file << " type " << type;
                EXPECT_EQ(Value(g, Swapped(p)), e) << t.reversed << " type " << type;
                if (type == 1 && !family) continue;  // a constant spline has no slope to give
                // Direction k of h is direction d + 1 - k of g, because g's axes come in reverse
                // order.
                for (int k = 1; k <= d; ++k)
                    EXPECT_EQ(First(g, d + 1 - k, Swapped(p)), First(h, k, p)) << t.file << " direction " << k;
                ++compared;
            }
        }
    }
    // Only points whose derivatives were compared are counted, so this fails when too many
    // comparisons were skipped.
    EXPECT_GT(compared, 1000);
}

TEST_F(StrinitReference, ResponseSurfacesTakeTheFilesFactorOrder) {
    std::vector<Table> tables;
    std::string why;
    if (!Generate(&tables, &why)) GTEST_SKIP() << why;
    const std::string path = dir + "/surface.rsm";
    // The names come in a different order than the file's factors, yet the values below equal the
    // surface built from the file at the same unswapped points; a third name is also accepted.
    const int h = Make(path, {"second", "first", "unused"});
    ASSERT_GE(h, 0) << TakeErrors();
    EXPECT_EQ(dimension, 2);
    EXPECT_EQ(vexstrtype(const_cast<int*>(&h)), kStrinitResponseSurface);
    int order = 0, factors = 0, responses = 0;
    double*** matrices = nullptr;
    ASSERT_EQ(rsmread(path.c_str(), &factors, &responses, nullptr, nullptr, &matrices, nullptr, nullptr, &order), 1);
    // The matrices are freed right after the surface is built from them, before any evaluation.
    int direct = CreateRsmSpace(&order, &factors, &responses, matrices, nullptr, nullptr);
    FreeRsmMatrices(&order, &factors, &responses, matrices);
    for (const Reals& p : Points(2, 20)) {
        Reals q = p;
        // Response 1 is checked for its value, each first derivative and the mixed second
        // derivative in directions 1 and 2.
        int one = 1;
        double e = 0.0;
        ASSERT_EQ(rsmeval(&direct, &one, q.data(), &e), 1);
        EXPECT_EQ(Value(h, p), e);
        for (int k = 1; k <= 2; ++k) {
            ASSERT_EQ(rsmevald(&direct, &one, &k, q.data(), &e), 1);
            EXPECT_EQ(First(h, k, p), e);
        }
        int pair[2] = {1, 2};
        ASSERT_EQ(rsmevald2(&direct, &one, pair, q.data(), &e), 1);
        EXPECT_EQ(Second(h, 1, 2, p), e);
    }
    // The object frees its surface; the record then reads as no object at all.
    int handle = h;
    // After vexstrfree, streval on the same handle returns 0.
    EXPECT_EQ(vexstrfree(&handle), 1);
    double out = 0.0;
    Reals x{1.0, 2.0};
    EXPECT_EQ(streval(&handle, x.data(), &out), 0);
}

}  // namespace
