// The one-dimensional cubic and linear splines, the two-dimensional linear splines and the
// spline families against scipy and numpy on random cases
// (tests/tables/splines/spline_family_reference.py writes them at test time).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "tables/splines/cubic_spline_1d.h"
#include "tables/splines/grid_spline_support.h"
#include "tables/splines/linear_spline_1d.h"
#include "tables/splines/linear_spline_2d.h"
#include "tables/splines/multi_spline.h"
#include "tables/splines/spline_reference_support.h"

namespace {

// Checks the one-dimensional cubic and linear splines, the two-dimensional linear splines and the
// multi-spline families against reference values that a Python script writes at test time. Each
// test loads the records of one mode, builds a spline from a record's "case" header and its data
// arrays, and evaluates values and derivatives at the record's query points "q". Each result goes
// to a WorstError together with the reference and a scale, and at the end every label's worst
// error is checked against its own tolerance. A missing scratch directory, a failed script or an
// empty result skips the test instead of failing it.
class SplineFamilyScipy : public GridSplineTest {
protected:
    // The reference records of one mode, or a skip reason.
    bool Load(const std::string& mode, std::vector<Record>* records, std::string* why) {
        // Without a scratch directory the script has nowhere to write, so the reason becomes the
        // skip message.
        if (!dir.ok()) {
            *why = "no temporary directory";
            return false;
        }
        // The script writes this mode's records to "<mode>.txt" in the scratch directory, and
        // RunReference is handed why so that a failed run can leave its reason for the skip.
        if (!RunReference("splines/spline_family_reference.py", mode, dir / (mode + ".txt"), why)) return false;
        *records = ReadReferenceRecords(dir / (mode + ".txt"));
        // An empty file also counts as a skip, so that a test never passes after comparing
        // nothing.
        return !records->empty();
    }
    // Scale of a data set: its spread, floored at 1e-3. For example, y all equal to 4 has spread 0
    // and still gives 1e-3. v must not be empty, because both iterators are dereferenced.
    static double Range(const std::vector<double>& v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return std::max(*hi - *lo, 1e-3);
    }
    // Smallest gap between neighbouring x after sorting, so decreasing input works too. For
    // example, {3, 0, 1} sorts to {0, 1, 3} and gives 1. With fewer than two points the result
    // stays 1e300.
    static double Narrowest(const std::vector<double>& x) {
        std::vector<double> sorted(x);
        std::sort(sorted.begin(), sorted.end());
        double h = 1e300;
        for (std::size_t i = 0; i + 1 < sorted.size(); ++i) h = std::min(h, sorted[i + 1] - sorted[i]);
        return h;
    }
    ScratchDir dir;
};

TEST_F(SplineFamilyScipy, CubicSplinesAgreeWithCubicSpline) {
    std::vector<Record> records;
    std::string why;
    if (!Load("cubic", &records, &why)) GTEST_SKIP() << why;
    WorstError worst;
    int index = 0;
    for (Record& r : records) {
        const std::string where = "case " + std::to_string(index++);
        // The header holds n, the two end indicators, the two flags and then the two end data, and
        // they are passed in splinit_'s argument order.
        int n = static_cast<int>(r["case"][0]);
        int left = static_cast<int>(r["case"][1]), right = static_cast<int>(r["case"][2]);
        int fl = static_cast<int>(r["case"][3]), fr = static_cast<int>(r["case"][4]);
        double sl = r["case"][5], sr = r["case"][6];
        const int h = splinit_(&n, r["x"].data(), r["y"].data(), &left, &sl, &right, &sr, &fl, &fr);
        ASSERT_GE(h, 0) << where << TakeErrors();
        const double range = Range(r["y"]);
        // A typical slope is the y spread over the narrowest gap. For example, spread 2 over gap
        // 0.5 gives 4, and second derivatives use its square, 16.
        const double slopeScale = range / Narrowest(r["x"]);
        // Left indicator 3 is the cyclic case, where getsp2 stops the run, so second derivatives
        // are compared only for non-cyclic splines.
        const bool periodic = left == 3;
        for (std::size_t i = 0; i < r["q"].size(); ++i) {
            // The interval is reset for every query point, so nothing from the previous point is
            // carried into getsp2.
            int handle = h, interval = -2;
            double x = r["q"][i];
            // Far outside, the end cubics grow well beyond the data range.
            const double scale = std::max(range, std::fabs(r["value"][i]));
            worst.Note(periodic ? "periodic value" : "cubic value", getspl(&handle, &x), r["value"][i], scale, where);
            worst.Note(periodic ? "periodic slope" : "cubic slope", getspd(&handle, &x), r["slope"][i], slopeScale,
                       where);
            if (!periodic)
                worst.Note("cubic second", getsp2(&handle, &x, &interval), r["second"][i], slopeScale * slopeScale,
                           where);
        }
    }
    // Each label has its own tolerance. Values are tightest, and periodic values are looser
    // because the cyclic solve adds rounding.
    worst.Expect("cubic value", 1e-12);
    worst.Expect("cubic slope", 1e-10);
    worst.Expect("cubic second", 1e-10);
    worst.Expect("periodic value", 1e-10);
    worst.Expect("periodic slope", 1e-10);
}

TEST_F(SplineFamilyScipy, LinearSplinesAgreeWithInterp1dAndQuad) {
    std::vector<Record> records;
    std::string why;
    if (!Load("linear", &records, &why)) GTEST_SKIP() << why;
    WorstError worst;
    int index = 0;
    for (Record& r : records) {
        const std::string where = "case " + std::to_string(index++);
        // Linear headers carry only n and the two end indicators.
        int n = static_cast<int>(r["case"][0]);
        int left = static_cast<int>(r["case"][1]), right = static_cast<int>(r["case"][2]);
        const int h = CreateLinearSplineSpace(&n, r["x"].data(), r["y"].data(), &left, &right);
        ASSERT_GE(h, 0) << where << TakeErrors();
        const double range = Range(r["y"]);
        for (std::size_t i = 0; i < r["q"].size(); ++i) {
            // Option 0 evaluates without holding an interval, so query order cannot change the
            // results.
            int handle = h, option = 0;
            double x = r["q"][i];
            worst.Note("linear value", LinearSplineValue(&handle, &x, &option), r["value"][i], range, where);
            // The slope scale is 1 + |reference|, which measures absolute error near zero and
            // relative error beyond. The label appends x and both slopes to show where the worst
            // case lies.
            worst.Note("linear slope", LinearSplineDerivative(&handle, &x, &option), r["slope"][i],
                       1.0 + std::fabs(r["slope"][i]),
                       where + " x " + std::to_string(x) + " ref " + std::to_string(r["slope"][i]) + " ours " +
                           std::to_string(LinearSplineDerivative(&handle, &x, &option)));
            // Integrals and inverse integrals are compared only in records that carry those
            // arrays.
            if (r.count("integral"))
                worst.Note("linear integral", LinearSplineIntegral(&handle, &x, &option), r["integral"][i],
                           1.0 + std::fabs(r["integral"][i]), where);
            if (r.count("inverse"))
                worst.Note("inverse integral", intinvbm(&handle, &x), r["inverse"][i], 1.0 + std::fabs(r["inverse"][i]),
                           where);
        }
    }
    worst.Expect("linear value", 1e-13);
    worst.Expect("linear slope", 1e-13);
    worst.Expect("linear integral", 1e-9);
    worst.Expect("inverse integral", 1e-9);
}

TEST_F(SplineFamilyScipy, LinearSplines2dAgreeWithRegularGridInterpolator) {
    std::vector<Record> records;
    std::string why;
    if (!Load("linear2d", &records, &why)) GTEST_SKIP() << why;
    WorstError worst;
    int index = 0;
    for (Record& r : records) {
        const std::string where = "case " + std::to_string(index++);
        // The six header integers are passed to CreateLinearSplineSpace2d in record order.
        std::vector<int> c(r["case"].begin(), r["case"].end());
        const int h = CreateLinearSplineSpace2d(&c[0], &c[1], r["x1"].data(), r["x2"].data(), r["z"].data(), &c[2],
                                                &c[3], &c[4], &c[5]);
        ASSERT_GE(h, 0) << where << TakeErrors();
        const double range = Range(r["z"]);
        for (std::size_t i = 0; i < r["value"].size(); ++i) {
            int handle = h, option = 0;
            // Queries are stored as interleaved pairs: the i-th query sits at 2i and 2i+1, and the
            // count comes from the value array.
            double a = r["q"][2 * i], b = r["q"][2 * i + 1];
            worst.Note("2-D value", getlspl2_(&handle, &a, &b, &option), r["value"][i], range, where);
            worst.Note("2-D slope", getlspdx_(&handle, &a, &b, &option), r["dx1"][i], 1.0 + std::fabs(r["dx1"][i]),
                       where);
            // Both partial derivatives share the "2-D slope" label, so the tolerance applies to
            // the worse of the two.
            worst.Note("2-D slope", getlsp2d_(&handle, &a, &b, &option), r["dx2"][i], 1.0 + std::fabs(r["dx2"][i]),
                       where);
        }
    }
    worst.Expect("2-D value", 1e-12);
    worst.Expect("2-D slope", 1e-12);
}

TEST_F(SplineFamilyScipy, FamiliesBlendTheirLevelCurves) {
    std::vector<Record> records;
    std::string why;
    if (!Load("multi", &records, &why)) GTEST_SKIP() << why;
    WorstError worst;
    int index = 0;
    for (Record& r : records) {
        const std::string where = "case " + std::to_string(index++);
        // A record carrying "stack" builds a three-dimensional family; otherwise a two-dimensional
        // one is built from "family".
        const bool stack = r.count("stack") != 0;
        const std::vector<double>& head = stack ? r["stack"] : r["family"];
        int count = static_cast<int>(head[0]), type = static_cast<int>(head[1]);
        int top = static_cast<int>(head[2]), bottom = static_cast<int>(head[3]);
        // The header stores the side indicators before the end conditions (cl, sl, cr, sr), but
        // both constructors take the end conditions first.
        int left = static_cast<int>(head[4]), right = static_cast<int>(head[5]);
        int cl = static_cast<int>(head[6]), cr = static_cast<int>(head[7]);
        double sl = head[8], sr = head[9];
        std::vector<int> points(r["points"].begin(), r["points"].end());
        std::vector<int> slices(r["slices"].begin(), r["slices"].end());
        int total = static_cast<int>(points.size());
        const int h =
            stack ? CreateMultiSpline3dSpace(&count, &total, points.data(), slices.data(), r["x"].data(),
                                             r["levels"].data(), r["zlevels"].data(), r["z"].data(), &top, &bottom, &cl,
                                             &sl, &cr, &sr, &left, &right, &type)
                  : CreateMultiSplineSpace(&count, points.data(), r["x"].data(), r["levels"].data(), r["z"].data(),
                                           &top, &bottom, &cl, &sl, &cr, &sr, &left, &right, &type);
        ASSERT_GE(h, 0) << where << TakeErrors();
        const std::string kind = std::string(stack ? "3-D " : "2-D ") + (type == 1 ? "cubic" : "linear");
        for (std::size_t i = 0; i < r["value"].size(); ++i) {
            int handle = h, option = 0;
            const int stride = stack ? 3 : 2;
            // Stacked queries come in triples; for two-dimensional families z stays 0 and is never
            // passed.
            double x = r["q"][stride * i], y = r["q"][stride * i + 1], z = stack ? r["q"][3 * i + 2] : 0.0;
            auto note = [&](const char* what, double ours, const char* key) {
                const double ref = r[key][i];
                // The scale is max(1, |ref|): absolute error when the reference is small, relative
                // error when it is large.
                worst.Note(kind + " " + what, ours, ref, std::max(1.0, std::fabs(ref)), where);
            };
            if (stack) {
                note("value", getm3dspl_(&handle, &x, &y, &z, &option), "value");
                note("slope", getm3dspdx_(&handle, &x, &y, &z, &option), "dx");
                note("slope", getm3dspdy_(&handle, &x, &y, &z, &option), "dy");
                note("slope", getmspdz_(&handle, &x, &y, &z, &option), "dz");
            } else {
                note("value", getmspl_(&handle, &x, &y, &option), "value");
                note("slope", getmspdx_(&handle, &x, &y, &option), "dx");
                note("slope", getmspdy_(&handle, &x, &y, &option), "dy");
            }
        }
    }
    // The labels are rebuilt from the same kind strings that note composes, so each dimension and
    // type pair has its own limit.
    for (const char* kind : {"2-D linear", "2-D cubic", "3-D linear", "3-D cubic"}) {
        worst.Expect(std::string(kind) + " value", 1e-11);
        worst.Expect(std::string(kind) + " slope", 1e-10);
    }
}

}  // namespace
