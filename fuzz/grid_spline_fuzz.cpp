// libFuzzer target: bytes become grid-spline constructor arguments (0 to 9 axes, -1 to 5
// points per axis, repeated, reversed, NaN and infinite axis values, every code 0 to 5),
// then the spline is evaluated through every entry under a sequence of discontinuity flags.
// Sound behaviour: a refusal with its message, or a spline that reproduces its grid values
// at the knots; never a crash, a leak or an unbounded allocation.
//
// Input: byte 0 kind and slope method, byte 1 the number of axes, then per axis a point
// count and an axis style, then the end codes, extrapolation modes and locking flag; the
// remaining bytes pick grid values and evaluation points.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

GlobalSystem* g_system = nullptr;

// Formats every message, so that format and arguments are checked, and drops it.
int FormatAndDrop(std::FILE*, const char* format, va_list args) {
    char buffer[512];
    return std::vsnprintf(buffer, sizeof buffer, format, args);
}

// Reads bytes as they come and zeros after the end.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
};

const double kSpecial[] = {NAN, INFINITY, -INFINITY};
// Grids large enough to reach every path and small enough to build in a moment.
constexpr long kMaxValues = 4096;

double AxisStep(uint8_t b) { return 0.25 * (1 + b % 8); }

double TableValue(uint8_t b) {
    if (b == 255) return kSpecial[0];
    if (b == 254) return kSpecial[1];
    return (static_cast<int>(b) - 128) * (b % 3 == 0 ? 0.5 : 37.25);
}

double Argument(uint8_t b, const std::vector<double>& axis) {
    if (b >= 250) return b == 250 ? NAN : b == 251 ? INFINITY : b == 252 ? -INFINITY : b == 253 ? 1e300 : -1e300;
    if (axis.empty()) return b * 0.1;
    const double lo = std::fmin(axis.front(), axis.back()), hi = std::fmax(axis.front(), axis.back());
    return lo - 2.0 + (hi - lo + 4.0) * (b / 249.0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetOutputCallback(FormatAndDrop);
    g_system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(g_system);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Bytes in{data, size};
    const uint8_t head = in.next();
    const int kind = head % 3;
    int method = (head >> 2) % 6;
    int d = in.next() % 10;
    const int axes = d < 9 ? d : 9;
    std::vector<int> npts(static_cast<std::size_t>(axes) + 1, 0);
    std::vector<std::vector<double>> axisValues(static_cast<std::size_t>(axes) + 1);
    long total = 1;
    for (int k = 0; k < axes; ++k) {
        npts[k] = in.next() % 7 - 1;
        total *= npts[k] > 0 ? npts[k] : 0;
    }
    // Bounded grids: the largest counts shrink until the table is small enough.
    while (total > kMaxValues) {
        int largest = 0;
        for (int k = 1; k < axes; ++k)
            if (npts[k] > npts[largest]) largest = k;
        total = total / npts[largest] * (npts[largest] - 1);
        --npts[largest];
    }
    for (int k = 0; k < axes; ++k) {
        const uint8_t style = in.next();
        double x = (static_cast<int>(style) - 128) * 0.5;
        for (int i = 0; i < npts[k]; ++i) {
            axisValues[k].push_back(x);
            x += AxisStep(in.next());
        }
        if (style % 5 == 1) std::reverse(axisValues[k].begin(), axisValues[k].end());
        if (style % 7 == 2 && npts[k] >= 2) axisValues[k][1] = axisValues[k][0];  // repeated
        if (style % 11 == 3 && npts[k] >= 1) axisValues[k][npts[k] - 1] = kSpecial[style % 3];
        if (style % 13 == 4 && npts[k] >= 3) std::swap(axisValues[k][0], axisValues[k][2]);  // turning
    }
    std::vector<int> codes(2 * static_cast<std::size_t>(axes) + 2), modes(codes.size());
    std::vector<double> slopes(codes.size());
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(axes); ++i) {
        const uint8_t b = in.next();
        codes[i] = b % 6;
        modes[i] = (b / 6) % 6;
        slopes[i] = (static_cast<int>(b) - 100) * 0.125;
    }
    // Mostly valid codes, so that construction gets past the checks.
    const uint8_t validity = in.next();
    if (validity % 4 != 0) {
        for (std::size_t i = 0; i < codes.size(); ++i) {
            codes[i] = kind == 0 ? 1 + codes[i] % 2 : 1 + codes[i] % 4;
            modes[i] = 1 + modes[i] % 2;
            if (codes[i] == 4 && modes[i] == 1) modes[i] = 2;
        }
    }
    if (validity % 8 == 1) method = 1 + method % 4;
    int lock = in.next() % 3;
    std::vector<double> values(static_cast<std::size_t>(total));
    for (double& v : values) v = TableValue(in.next());
    // Cyclic axes need equal end layers; make them so, mostly.
    std::vector<double*> pointers;
    for (auto& axis : axisValues) pointers.push_back(axis.data());

    VexGuard(g_system, [&] {
        int flag = kEvalAccepted;
        SetDiscontinuityFlag(&flag);
        for (int k = 0; k < axes && validity % 3 != 2; ++k) {
            const bool cyclic =
                kind == 0 ? (codes[2 * k] == 2 || codes[2 * k + 1] == 2) : (codes[2 * k] == 3 || codes[2 * k + 1] == 3);
            if (!cyclic || npts[k] < 2) continue;
            long stride = 1;
            for (int j = 0; j < k; ++j) stride *= npts[j];
            for (long i = 0; i < total; ++i)
                if ((i / stride) % npts[k] == npts[k] - 1) values[i] = values[i - stride * (npts[k] - 1)];
        }
        int handle = kind == 0   ? csplinitnd(&d, npts.data(), pointers.data(), values.data(), codes.data(), &lock)
                     : kind == 1 ? lsplinitnd(&d, npts.data(), pointers.data(), values.data(), codes.data(), &lock)
                                 : vexsplinitnd(&method, &d, npts.data(), pointers.data(), values.data(), codes.data(),
                                                slopes.data(), modes.data(), &lock);
        if (handle < 0) return;

        // Every grid value comes back at its knots.
        double largest = 0.0;
        for (double v : values) largest = std::fmax(largest, std::fabs(v));
        std::vector<int> index(static_cast<std::size_t>(axes), 0);
        std::vector<double> x(static_cast<std::size_t>(axes) + 1, 0.0);
        for (long i = 0; i < total; ++i) {
            for (int k = 0; k < axes; ++k) x[k] = axisValues[k][index[k]];
            double v = 0.0;
            if (spleval(&handle, x.data(), &v) != 1) std::abort();
            const double tolerance = kind == 0 ? 0.0 : 1e-9 * (1.0 + largest);
            if (!(std::fabs(v - values[i]) <= tolerance)) std::abort();
            for (int k = 0; k < axes; ++k) {
                if (++index[k] < npts[k]) break;
                index[k] = 0;
            }
        }

        // Every entry, at points in and around the grid, under changing flags.
        const int packed = axes * (axes + 1) / 2;
        std::vector<double> out(static_cast<std::size_t>(packed) + axes + 1);
        for (int flagValue : {0, 2, 1, 0, 2}) {
            SetDiscontinuityFlag(&flagValue);
            for (int k = 0; k < axes; ++k) x[k] = Argument(in.next(), axisValues[k]);
            double v = 0.0;
            spleval(&handle, x.data(), &v);
            int direction = in.next() % (axes + 2);
            splevald(&handle, &direction, x.data(), &v);
            int pair[2] = {in.next() % (axes + 2), in.next() % (axes + 2)};
            splevald2(&handle, pair, x.data(), &v);
            splevalalld(&handle, x.data(), out.data());
            splevalalld2(&handle, x.data(), out.data());
            splevali(&handle, x.data(), &v);
            splextrapol(&handle, x.data());
            int axis = in.next() % (axes + 2) - 1;
            int on = 1;
            splxtime(&handle, &axis, &on);
            std::vector<int> at(static_cast<std::size_t>(axes) + 1);
            for (int& a : at) a = in.next() % 7 - 1;
            double value = 1.5;
            splsetpt(&handle, at.data(), &value);
        }
        std::vector<int> order(static_cast<std::size_t>(axes) + 1);
        for (int& o : order) o = in.next() % (axes + 1);
        splreorder(&handle, order.data());
        double v = 0.0;
        spleval(&handle, x.data(), &v);
        if (in.next() % 2) splfree(&handle);
    });
    VexcallAtEnd(0);
    return 0;
}
