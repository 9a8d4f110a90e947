// libFuzzer target: strinit objects from texts, names, dimensions and end settings against
// a few tables registered in the store (a 2-D table with tokens, one without, a 1-D table,
// a T1D and a T3D family) and a response-surface file, then evaluated through every entry
// under changing discontinuity flags, freed or not; InterpretExpression and
// ComputeExpression likewise. Sound behaviour: an object, or a message and -1 or 0; never a
// crash, a hang or a leak after the end-of-run callbacks.
//
// Input: byte 0 picks the text (a stored table, the surface file, or the text at the end
// of the input), byte 1 the names, then the dimension, interpolation type, flag, and the
// pair bytes; the rest gives the points and the text.
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/construction/system_construction.h"
#include "runtime/data/table_store.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "tables/expressions/expression.h"
#include "tables/strinit/strinit.h"

namespace {

GlobalSystem* g_system = nullptr;
char g_directory[] = "/tmp/vex_strinit_fuzz_XXXXXX";
std::string g_surface;

void RemoveDirectory() {
    std::remove(g_surface.c_str());
    rmdir(g_directory);
}

// Formats every message, so that format and arguments are checked, and drops it.
int FormatAndDrop(std::FILE*, const char* format, va_list args) {
    char buffer[512];
    return std::vsnprintf(buffer, sizeof buffer, format, args);
}

struct Bytes {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
};

constexpr std::size_t kMaxText = 128;

// The last is the surface file, by its path in the fuzzer's directory.
const char* const kTables[] = {"tsoc.data", "plain.data", "line.data", "family.data", "stack.data", nullptr};
const char* const kNames[] = {"soc", "T", "I", "x", "y", "z", "Temp", "T", "", "a b"};

// Registered once per run: the store empties itself at the end of each.
void RegisterTables() {
    const double x[] = {0, 10, 25, 45, 0, 0.5, 1};
    const int sizes[] = {4, 3};
    double grid[12];
    for (int i = 0; i < 12; ++i) grid[i] = 3.0 + 0.1 * i;
    rtablend_register("tsoc.data", 2, sizes, x, grid, nullptr);
    char t[] = "T", soc[] = "soc";
    char* tokens[] = {t, soc, nullptr};
    rtable_register_comments("tsoc.data", 1, tokens, 3);
    rtablend_register("plain.data", 2, sizes, x, grid, nullptr);
    const double lx[] = {0, 1, 2}, ly[] = {1, 3, 2};
    rtable1d_register("line.data", 3, lx, ly);
    const int points[] = {3, 3, 2, 2};
    const double fx[] = {0, 1, 2, 0, 1, 2, 0, 1, 0, 1};
    const double levels[] = {20, 10, 5, 15};
    const double fz[] = {2, 4, 8, 1, 2, 4, 0, 1, 3, 2};
    rtablemd_register("family.data", 2, points, fx, levels, fz, nullptr);
    const int slices[] = {2, 2};
    const double depths[] = {0, 1};
    rtablem3d_register("stack.data", 2, 4, points, slices, fx, levels, depths, fz, nullptr);
}

// A text that is no expression over the names is looked up as a file: it becomes a path
// inside the fuzzer's directory, so that no file of the working directory (where the
// fuzzer's corpus and artifacts are) is read. The working directory itself stays.
std::string Confined(const std::string& text, int count, char** names) {
    int handle = expinitquiet(g_system, text.c_str(), count, names, 1);
    if (handle >= 0) {
        expfree(&handle);
        return text;
    }
    return std::string(g_directory) + "/" + text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetOutputCallback(FormatAndDrop);
    if (mkdtemp(g_directory) == nullptr) std::abort();
    std::atexit(RemoveDirectory);
    g_surface = std::string(g_directory) + "/surface.rsm";
    std::FILE* f = std::fopen(g_surface.c_str(), "w");
    if (f == nullptr) std::abort();
    std::fputs("Type of RSM: order : 3\n2 factor(s):\na\nb\n1 response variable(s):\ny\nSTART\n", f);
    for (int i = 0; i < 10; ++i) std::fprintf(f, "%d;\n", i - 4);
    std::fclose(f);
    unsetenv("VEX");
    g_system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(g_system);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    Bytes in{data, size};
    const uint8_t pick = in.next();
    const uint8_t nameBits = in.next();
    int dimension = static_cast<int>(in.next() % 12) - 3;
    int interpolation = in.next() % 5;
    int flag = in.next() % 3;
    std::vector<std::string> names;
    const int count = nameBits % 5;
    for (int i = 0; i < count; ++i) names.emplace_back(kNames[(nameBits / 5 + 3 * i + in.next()) % 10]);
    std::vector<int> indicators(2 * 8), modes(2 * 8);
    std::vector<double> ends(2 * 8);
    for (int i = 0; i < 16; ++i) {
        const uint8_t b = in.next();
        indicators[i] = b % 5;
        modes[i] = (b / 5) % 4;
        ends[i] = (static_cast<int>(b) - 128) * 0.25;
    }
    std::vector<double> points(24);
    for (double& p : points) p = (static_cast<int>(in.next()) - 100) * 0.3;
    // The rest of the input is the text when the pick says so; texts that could name files
    // outside the fuzzer's directory or expand a variable stay inside it.
    std::string text;
    const bool stored = pick % 8 < 6;
    if (stored) {
        text = kTables[pick % 6] != nullptr ? kTables[pick % 6] : g_surface;
    } else {
        text.assign(reinterpret_cast<const char*>(data + in.at), size - in.at);
        // Derivative trees of long products grow with the cube of their length: texts stay
        // short enough for first and second derivatives in a moment.
        text = text.substr(0, std::min(text.find('\0'), kMaxText));
        for (std::size_t k = text.find(".."); k != std::string::npos; k = text.find("..")) text[k + 1] = ',';
        if (!text.empty() && (text[0] == '/' || text[0] == '$' || text[0] == '%')) text.insert(0, "x");
    }
    std::vector<char*> pointers;
    for (std::string& n : names) pointers.push_back(n.data());
    std::string first = count > 0 ? names[0] : "T", second = count > 1 ? names[1] : "p";
    char* olderNames[] = {first.data(), second.data()};

    VexGuard(g_system, [&] {
        RegisterTables();
        int accepted = kEvalAccepted;
        SetDiscontinuityFlag(&accepted);
        int nameCount = count;
        const int olderDimension = 1 + (pick >> 7);
        const std::string newer = stored ? text : Confined(text, count, pointers.data());
        const std::string older = stored ? text : Confined(text, olderDimension, olderNames);
        const int h = strinitu(newer.c_str(), &dimension, pointers.empty() ? nullptr : pointers.data(), &nameCount,
                               &interpolation, indicators.data(), modes.data(), ends.data(), &flag, nullptr);
        if (h >= 0) {
            int handle = h;
            for (int f : {0, 2, 1, 0}) {
                SetDiscontinuityFlag(&f);
                double v = 0.0;
                streval(&handle, points.data() + 4 * f, &v);
                for (int d = 0; d <= count + 1; ++d) strevald(&handle, &d, points.data(), &v);
                int pair[2] = {1 + f % 3, count};
                strevald2(&handle, pair, points.data(), &v);
            }
            vexstrtype(&handle);
            if (pick & 0x40) {
                vexstrfree(&handle);
                vexstrfree(&handle);
                double v = 0.0;
                streval(&handle, points.data(), &v);
            }
        }
        // The older pair over the same text, with a name for each of its inputs (the names
        // carry no count: the caller gives as many as the dimension).
        const int o = InterpretExpression(older.c_str(), olderDimension, olderNames, indicators[0], indicators[1],
                                          indicators[2], indicators[3]);
        if (o >= 0) {
            ComputeExpression(o, points[0], points[1]);
            int handle = o;
            if (pick & 0x20) vexstrfree(&handle);
        }
    });
    VexcallAtEnd(0);
    return 0;
}
