// Grid splines against references measured in the same run, and how a linear spline call scales:
//  - spleval per point on a 3001-knot column, linear and cubic, over 1e6 sorted queries
//    (the held interval moves a knot at a time) and 1e6 random ones, against one vectorised
//    numpy.interp or CubicSpline(x)(xq) call; on a 51 x 3 grid against
//    RegularGridInterpolator (linear); target ratio <= 1.0 each;
//  - vexsplinitnd with 8 points on 1 to 5 axes: build time and peak resident memory as a
//    ratio to cells x 4^e x 8 bytes (target <= 1.1 at 8^5), and the one-time creation of
//    each Hermite matrix;
//  - intinvbm per call at 1 000 and at 200 000 knots, x sweeping the knots: target ratio <= 2.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/global_system.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_cubic.h"
#include "tables/splines/grid_spline_eval.h"
#include "tables/splines/linear_spline_1d.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Best of `repeats` runs of the whole workload.
double Best(const std::function<void()>& work, int repeats = 15) {
    // The minimum over the repeats is kept rather than a mean; each repeat times the whole
    // workload.
    double best = 1e300;
    for (int r = 0; r < repeats; ++r) {
        const auto start = Clock::now();
        work();
        best = std::min(best, Seconds(start));
    }
    return best;
}

void WriteDoubles(const std::string& path, const std::vector<double>& values) {
    // Raw doubles in the machine's byte order with no header, so the file's size alone gives the
    // count.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(values.data()),
              static_cast<std::streamsize>(values.size() * sizeof(double)));
}

// kB from /proc/self/status.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    return -1;
}

// Starts a fresh peak of the resident set.
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Reports whether the stream was still good after the write; when it is not, the peak column
    // below prints "-".
    return static_cast<bool>(clear);
}

// Every result is summed here and printed at the end, so none of the timed loops goes unused.
double g_sink = 0.0;

}  // namespace

int main() {
    // A global system and a discontinuity flag are installed before any spline is made.
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);
    int accepted = kEvalAccepted;
    SetDiscontinuityFlag(&accepted);

    // ---- 1-D column and 51 x 3 grid ----------------------------------------------------
    std::mt19937_64 rng(42);
    // A random walk with steps of standard deviation 40 on top of a sine of amplitude 2000 gives a
    // rough column.
    std::normal_distribution<double> step(0.0, 40.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const int knots = 3001;
    std::vector<double> x(knots), y(knots);
    double walk = 0.0;
    for (int i = 0; i < knots; ++i) {
        // Knots sit at 0 to 3000 with unit spacing, so every query in [0, 3000) falls inside the
        // column.
        x[i] = i;
        walk += step(rng);
        y[i] = 2000.0 * std::sin(i / 97.0) + walk;
    }
    const int queries = 1000000;
    std::vector<double> randomQ(queries), sortedQ(queries);
    for (double& q : randomQ) q = 3000.0 * uniform(rng);
    // Evenly spaced, about 333 queries per interval, so the interval a sorted sweep holds advances
    // one knot at a time.
    for (int i = 0; i < queries; ++i) sortedQ[i] = 3000.0 * (i + 0.5) / queries;

    std::vector<double> gx(51), gy{-10.0, 25.0, 45.0}, grid;
    for (int i = 0; i < 51; ++i) gx[i] = i / 50.0;
    for (double t : gy)
        for (double s : gx) grid.push_back(3.0 + 1.2 * s - 0.4 * std::exp(-12 * s) + 0.002 * (t - 25) * s);
    std::vector<double> points(2 * static_cast<std::size_t>(queries));
    for (int i = 0; i < queries; ++i) {
        // Interleaved (x, y) pairs covering the grid's ranges [0, 1) by [-10, 45).
        points[2 * i] = uniform(rng);
        points[2 * i + 1] = -10.0 + 55.0 * uniform(rng);
    }

    int one = 1, two = 2, lock = 0, method = 1;
    int held[2] = {2, 2};
    double* axis[1] = {x.data()};
    // Returns a handle; a negative one means construction failed, which is checked below before
    // any timing.
    const int linear = lsplinitnd(&one, const_cast<int*>(&knots), axis, y.data(), held, &lock);
    int natural[2] = {1, 1};
    double slopes[4] = {0, 0, 0, 0};
    int modes[4] = {2, 2, 2, 2};
    int points1 = knots;
    const int cubic = vexsplinitnd(&method, &one, &points1, axis, y.data(), natural, slopes, modes, &lock);
    int gridPoints[2] = {51, 3};
    double* gridAxes[2] = {gx.data(), gy.data()};
    int gridCodes[4] = {1, 1, 1, 1};
    const int surface = lsplinitnd(&two, gridPoints, gridAxes, grid.data(), gridCodes, &lock);
    if (linear < 0 || cubic < 0 || surface < 0) {
        std::printf("spline construction failed\n");
        return 1;
    }

    char folder[] = "/tmp/vex_spline_bench_XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so folder then names a new unique directory.
    if (mkdtemp(folder) == nullptr) return 1;
    const std::string dir = folder;
    WriteDoubles(dir + "/knots.bin", x);
    WriteDoubles(dir + "/values.bin", y);
    WriteDoubles(dir + "/sorted.bin", sortedQ);
    WriteDoubles(dir + "/random.bin", randomQ);
    WriteDoubles(dir + "/grid_x.bin", gx);
    WriteDoubles(dir + "/grid_y.bin", gy);
    WriteDoubles(dir + "/grid_values.bin", grid);
    WriteDoubles(dir + "/grid_points.bin", points);
    std::map<std::string, std::pair<double, double>> reference;
    // The script's errors are discarded; when it cannot run, reference stays empty and every row
    // prints "-" for the reference.
    const std::string command =
        "/usr/bin/python3 " + std::string(VEX_BENCH_SOURCE_DIR) + "/spline_bench_reference.py " + dir + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::istringstream in(line);
            std::string name;
            double seconds = 0, sum = 0;
            // Each script line is "name seconds checksum"; lines that do not parse that way are
            // skipped.
            if (in >> name >> seconds >> sum) reference[name] = {seconds, sum};
        }
        pclose(pipe);
    }
    // Safe to remove here because pclose has already waited for the script to finish.
    std::system(("rm -rf " + dir).c_str());

    auto run1d = [&](int handle, const std::vector<double>& q, double* sum) {
        return Best([&] {
            // The handle is copied since spleval takes pointers; *sum receives the total of the
            // last repeat.
            int h = handle;
            double total = 0.0, v = 0.0;
            for (double p : q) {
                spleval(&h, &p, &v);
                total += v;
            }
            *sum = total;
        });
    };
    std::printf("spleval on %d knots against one vectorised call on %d queries (target ratio <= 1.0)\n", knots,
                queries);
    std::printf("%-28s %12s %12s %8s %14s\n", "workload", "ours [ns]", "ref [ns]", "ratio", "checksum diff");
    struct Row {
        const char* label;
        const char* key;
        int handle;
        const std::vector<double>* q;
    };
    // The keys must match the names the reference script prints, or the row shows no reference.
    const Row rows[] = {
        {"linear, sorted queries", "interp_sorted", linear, &sortedQ},
        {"linear, random queries", "interp_random", linear, &randomQ},
        {"cubic, sorted queries", "cubic_sorted", cubic, &sortedQ},
        {"cubic, random queries", "cubic_random", cubic, &randomQ},
    };
    auto print = [&](const char* label, const char* key, double ours, double sum) {
        auto found = reference.find(key);
        if (found == reference.end()) {
            std::printf("%-28s %12.2f %12s %8s\n", label, ours * 1e9 / queries, "-", "-");
            return;
        }
        const double theirs = found->second.first;
        // The checksum column is the relative difference |sum - ref| / max(1, |sum|).
        std::printf("%-28s %12.2f %12.2f %8.2f %14.3g\n", label, ours * 1e9 / queries, theirs * 1e9 / queries,
                    ours / theirs, std::fabs(sum - found->second.second) / std::max(1.0, std::fabs(sum)));
    };
    for (const Row& row : rows) {
        double sum = 0.0;
        const double ours = run1d(row.handle, *row.q, &sum);
        g_sink += sum;
        print(row.label, row.key, ours, sum);
    }
    double gridSum = 0.0;
    const double gridTime = Best([&] {
        int h = surface;
        double total = 0.0, v = 0.0;
        for (int i = 0; i < queries; ++i) {
            spleval(&h, &points[2 * static_cast<std::size_t>(i)], &v);
            total += v;
        }
        gridSum = total;
    });
    print("51 x 3 grid, linear", "grid", gridTime, gridSum);
    if (reference.empty()) std::printf("(no reference: /usr/bin/python3 with numpy and scipy is needed)\n");

    // ---- cubic construction ------------------------------------------------------------
    std::printf(
        "\nvexsplinitnd, 8 points per axis: build time and peak resident memory against the\n"
        "coefficient blocks alone, cells x 4^e x 8 bytes (target ratio <= 1.1 at 8^5)\n");
    std::printf("%5s %10s %14s %14s %14s %8s %16s\n", "axes", "cells", "blocks [MB]", "peak [MB]", "build [ms]",
                "ratio", "matrix once [ms]");
    for (int e = 1; e <= 5; ++e) {
        // With 8 knots per axis there are 8^e values and 7^e cells; at e = 5 the blocks come to
        // 16807 x 1024 x 8 bytes, about 131.3 MB.
        std::vector<std::vector<double>> axes(static_cast<std::size_t>(e), std::vector<double>(8));
        std::vector<double*> pointers;
        for (auto& a : axes) {
            // Knots stay strictly increasing, with spacing between 0.9 and 1.1.
            for (int i = 0; i < 8; ++i) a[static_cast<std::size_t>(i)] = i + 0.1 * uniform(rng);
            pointers.push_back(a.data());
        }
        std::size_t size = 1;
        for (int k = 0; k < e; ++k) size *= 8;
        std::vector<double> values(size);
        for (double& v : values) v = uniform(rng);
        std::vector<int> npts(static_cast<std::size_t>(e), 8), codes(2 * static_cast<std::size_t>(e), 1),
            extrapolation(2 * static_cast<std::size_t>(e), 2);
        std::vector<double> ends(2 * static_cast<std::size_t>(e), 0.0);
        // The Hermite matrix for e axes is timed on its own, before the build and before the peak
        // is reset.
        const auto matrixStart = Clock::now();
        HermiteCoefficientMatrix(e);
        const double matrixTime = Seconds(matrixStart);
        const bool peakKnown = ResetPeak();
        const long before = StatusKb("VmRSS:");
        const auto start = Clock::now();
        int handle = vexsplinitnd(&method, &e, npts.data(), pointers.data(), values.data(), codes.data(), ends.data(),
                                  extrapolation.data(), &lock);
        const double build = Seconds(start);
        const long peak = StatusKb("VmHWM:");
        const double cells = std::pow(7.0, e);
        const double blocks = cells * std::pow(4.0, e) * 8.0;
        // The growth of the resident set over the build, in bytes, from the kB readings.
        const double grown = (peak - before) * 1024.0;
        double v = 0.0;
        std::vector<double> at(static_cast<std::size_t>(e), 3.5);
        // One evaluation at 3.5 on every axis, inside the knot range, so the built spline is used.
        spleval(&handle, at.data(), &v);
        g_sink += v;
        if (peakKnown && peak > 0 && before > 0)
            std::printf("%5d %10.0f %14.2f %14.2f %14.2f %8.3f %16.2f\n", e, cells, blocks / 1048576.0,
                        grown / 1048576.0, build * 1e3, grown / blocks, matrixTime * 1e3);
        else
            std::printf("%5d %10.0f %14.2f %14s %14.2f %8s %16.2f\n", e, cells, blocks / 1048576.0, "-", build * 1e3,
                        "-", matrixTime * 1e3);
        splfree(&handle);
    }

    // ---- integral of 1/y -----------------------------------------------------------------
    // The zero check of y is settled when the spline's integrals are made, so that a call
    // costs an interval search: the time per call grows with the log of the knots, not with
    // their number.
    std::printf("\nintinvbm per call, x sweeping the knots, 1 000 against 200 000 knots (target ratio <= 2)\n");
    std::printf("%-28s %12s\n", "knots", "ours [ns]");
    auto inversePerCall = [&](int knots) {
        std::vector<double> x(static_cast<std::size_t>(knots)), y(x.size());
        for (int i = 0; i < knots; ++i) {
            x[static_cast<std::size_t>(i)] = i;
            // y stays between 1 and 3, never zero, so 1 / y is defined everywhere.
            y[static_cast<std::size_t>(i)] = 2.0 + std::sin(0.37 * i);
        }
        int n = knots, left = 1, right = 1;
        int handle = CreateLinearSplineSpace(&n, x.data(), y.data(), &left, &right);
        // x sweeps the knots as a model's argument moves, five calls per interval at either
        // size, so that only the depth of the search and the size of the table differ.
        const int perSweep = 5 * (knots - 1);
        // Whole sweeps totalling at least 10^6 calls: for 1000 knots perSweep is 4995 and queries
        // 1003995; for 200000 knots perSweep is 999995 and queries 1999990, two sweeps.
        const int queries = perSweep * (1000000 / perSweep + 1);
        std::vector<double> at(static_cast<std::size_t>(queries));
        // Five queries per unit interval, covering [0, knots - 1).
        for (int q = 0; q < queries; ++q) at[static_cast<std::size_t>(q)] = (q % perSweep + uniform(rng)) / 5.0;
        double first = at[0];
        // This first call is kept out of the timing.
        g_sink += intinvbm(&handle, &first);  // makes the table of integrals
        const double time = Best([&] {
            double total = 0.0;
            for (double q : at) total += intinvbm(&handle, &q);
            g_sink += total;
        }, 5);
        freelsp(&handle);
        const double perCall = time * 1e9 / queries;
        std::printf("%-28d %12.2f\n", knots, perCall);
        return perCall;
    };
    const double small = inversePerCall(1000);
    const double large = inversePerCall(200000);
    // A ratio near 1 means the cost per call barely depends on the number of knots.
    std::printf("%-28s %12.2f\n", "ratio 200 000 / 1 000", large / small);

    std::printf("\n(checksum %g)\n", g_sink);
    return 0;
}
