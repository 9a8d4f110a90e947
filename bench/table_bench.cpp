// Data tables and units: a 3001-pair table read from disk against numpy.loadtxt of the
// same file, reads of the model's registered copy and of the cache as fractions of that,
// the loading of a units file of 577 lines, and the conversion factor of unknown tokens
// of 10, 20 and 40 letters.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_system.h"
#include "runtime/construction/system_construction.h"
#include "runtime/data/table_store.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "tables/files/table_files.h"
#include "tables/files/table_readers.h"
#include "tables/units/unit_conversion.h"
#include "tables/units/units_database.h"

namespace {

int Drop(std::FILE*, const char*, va_list) { return 0; }

// Seconds per call: the best of several rounds of `calls` calls.
double TimePerCall(int calls, const std::function<void()>& work) {
    double best = 1e300;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count() / calls);
    }
    return best;
}

void ReadPairs(const char* path) {
    int n = 0;
    double *x = nullptr, *y = nullptr;
    rtable1d(path, &n, &x, &y);
    if (n != 3001) {
        std::fprintf(stderr, "table_bench: read %d pairs of '%s'\n", n, path);
        std::exit(1);
    }
    VexFree(x);
    VexFree(y);
}

// numpy.loadtxt of the file, seconds per call; negative when numpy cannot be run.
double NumpyLoadtxt(const std::string& path) {
    const std::string command =
        "/usr/bin/python3 -c \"import numpy, timeit; "
        "print(min(timeit.repeat(lambda: numpy.loadtxt('" +
        path + "'), number=20, repeat=7)) / 20)\" 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    double seconds = -1;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
    pclose(pipe);
    return seconds;
}

// 577 lines: 72 domains of a base line and 7 units, and one more unit line.
std::string UnitsFile() {
    std::string text;
    int lines = 0;
    for (int d = 0; d < 72; ++d) {
        const std::string number = std::to_string(d);
        text += "#quantity number ";
        text += number;
        text += " [" + std::to_string(d % 3) + ",-1,1,0,0," + std::to_string(d % 2) + ",0]\n";
        text += "base";
        text += number;
        text += "\n";
        lines += 2;
        for (int u = 0; u < 6; ++u) {
            std::string factor = "*";
            factor += std::to_string(1.0 + d + 0.125 * u);
            if (u == 3) factor = "*2.0*M_PI/" + std::to_string(u + d + 1);
            if (u == 5) factor = "*5.0/9.0-160.0/9.0";
            text += "u";
            text += number;
            text += "x";
            text += std::to_string(u);
            text += " -> base";
            text += number;
            text += " ";
            text += factor;
            text += "\n";
            ++lines;
        }
    }
    text += "extra -> base0 *1.0e3\n";
    ++lines;
    if (lines != 577) std::abort();
    return text;
}

void Write(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) std::abort();
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

}  // namespace

int main() {
    char pattern[] = "/tmp/vex_table_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string dir = pattern;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    unsetenv("VEX");
    SetOutputCallback(Drop);
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);

    // A power profile of 3001 pairs, written as a model's data file would be.
    std::vector<double> x(3001), y(3001);
    std::string profile = "# Table format: 1D\n# table_unit = W\n# axis1_unit = s\n";
    for (int i = 0; i < 3001; ++i) {
        x[i] = 0.5 * i;
        y[i] = 1500.0 * std::sin(0.003 * i) + 20.0 * std::cos(0.7 * i);
        char line[64];
        std::snprintf(line, sizeof line, "%.17g %.17g\n", x[i], y[i]);
        profile += line;
    }
    const std::string path = dir + "/profile.data";
    Write(path, profile);

    int off = 0, on = 1;
    rtablecache(&off);
    const double disk = TimePerCall(50, [&] { ReadPairs(path.c_str()); });
    rtable1d_register("registered.data", 3001, x.data(), y.data());
    const double registered = TimePerCall(200, [] { ReadPairs("registered.data"); });
    rtablecache(&on);
    ReadPairs(path.c_str());
    const double cached = TimePerCall(200, [&] { ReadPairs(path.c_str()); });
    const double numpy = NumpyLoadtxt(path);

    std::printf("3001-pair table from disk:        %9.1f us\n", disk * 1e6);
    if (numpy > 0) {
        std::printf("numpy.loadtxt of the same file:   %9.1f us\n", numpy * 1e6);
        std::printf("ratio (target <= 1.0):            %9.3f\n", disk / numpy);
    } else {
        std::printf("numpy.loadtxt of the same file:   not available (python3-numpy missing)\n");
    }
    std::printf("model's registered copy (origin 1): %7.1f us, %.3f of the disk read\n", registered * 1e6,
                registered / disk);
    std::printf("cached copy (origin 2):             %7.1f us, %.3f of the disk read\n", cached * 1e6,
                cached / disk);

    // The units file is read from the working directory, afresh at every load.
    Write(dir + "/VEX.units", UnitsFile());
    rtablecache(&off);
    const double load = TimePerCall(20, [] {
        LoadUnitsFile("$VEX");
        FreeUnitsDatabase(0, 0);
    });
    std::printf("units file of 577 lines loaded:    %9.1f us\n", load * 1e6);

    // Tokens that resolve nowhere: prefixes and units of the file, and a letter that ends
    // every attempt, so that the split search tries every substring.
    Write(dir + "/VEX.units", "#length [1,0,0,0,0,0,0]\nm\n#time [0,1,0,0,0,0,0]\ns\n#mass [0,0,1,0,0,0,0]\ng\n");
    EnsureUnitsLoaded("$VEX");
    double perLength[3] = {0, 0, 0};
    const int lengths[3] = {10, 20, 40};
    for (int k = 0; k < 3; ++k) {
        std::string token;
        for (int i = 0; token.size() + 1 < static_cast<std::size_t>(lengths[k]); ++i) token += "kmsg"[i % 4];
        token += 'q';
        perLength[k] = TimePerCall(20, [&] {
            double scale = 0, offset = 0;
            int exponents[7];
            if (GetConvFact(token.c_str(), &scale, &offset, exponents) != 0) std::abort();
        });
        std::printf("GetConvFact, unknown token of %2d letters: %9.1f us\n", lengths[k], perLength[k] * 1e6);
    }
    std::printf("40 letters / 20 letters (target <= 10): %6.2f\n", perLength[2] / perLength[1]);

    EndStandaloneRun(system);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    return 0;
}
