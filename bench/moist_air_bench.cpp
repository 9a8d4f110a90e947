// Moist-air psychrometrics: ns per state of thairhumratio_ + thairenthalpy_ + thairdensity_
// against psychrolib's GetHumRatioFromRelHum + GetMoistAirEnthalpy + GetMoistAirDensity on the
// same 1e5 states (0 to 60 degC, 10 to 100 % RH, 0.8 to 1.2 bar), timed by node in the same
// run; psychrolib comes from build-refs/ (scripts/setup.sh).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_system.h"
#include "runtime/construction/system_construction.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "submodels/thermal/moist_air.h"

namespace {

// Volatile, so every pass's sum is stored.
volatile double g_sink = 0.0;

}  // namespace

int main() {
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);
    constexpr int kStates = 100000;
    // A fixed seed, so every run of the benchmark times the same states.
    std::mt19937 rng(19);
    std::uniform_real_distribution<double> celsius(0.0, 60.0), humidity(10.0, 100.0), pressure(0.8e5, 1.2e5);
    std::vector<double> cs(kStates), rhs(kStates), ps(kStates);
    for (int i = 0; i < kStates; ++i) {
        cs[i] = celsius(rng);
        rhs[i] = humidity(rng);
        ps[i] = pressure(rng);
    }
    auto pass = [&] {
        double sum = 0.0;
        for (int i = 0; i < kStates; ++i) {
            // The library routines take kelvin, humidity in percent and pressure in pascals, all
            // by pointer.
            double p = ps[i], T = cs[i] + 273.15, RH = rhs[i], w = 0.0, rho = 0.0, beta = 0.0, cp = 0.0;
            int flag = 0;
            thairhumratio_(&p, &T, &RH, &w, &flag);
            const double h = thairenthalpy_(&p, &T, &w);
            thairdensity_(&p, &w, &T, &rho, &beta, &cp);
            // Summing all three outputs keeps each call's result in use and gives the total
            // printed against psychrolib's.
            sum += w + h + rho;
        }
        return sum;
    };
    double ours = 1e30;
    // A nonzero return from VexGuard means the guarded passes were stopped, and the benchmark
    // fails.
    if (VexGuard(system, [&] {
            // One untimed pass first; the best of the next five is kept.
            g_sink = g_sink + pass();  // set-up and warm-up
            for (int k = 0; k < 5; ++k) {
                const auto start = std::chrono::steady_clock::now();
                g_sink = g_sink + pass();
                ours = std::min(ours, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
        }) != 0) {
        std::printf("the moist-air set-up failed\n");
        return 1;
    }
    // The best pass time spread over the states, in nanoseconds.
    const double oursNs = 1e9 * ours / kStates;
    std::printf("moist air: humidity ratio from RH, enthalpy and density, %d states (best of 5 passes)\n", kStates);
    std::printf("  library:    %8.1f ns per state\n", oursNs);

    const std::string source = VEX_BENCH_SOURCE_DIR;
    const std::string modules = source + "/../build-refs/node_modules";
    if (std::system("node --version > /dev/null 2>&1") != 0 ||
        !std::filesystem::exists(modules + "/psychrolib/psychrolib.js")) {
        std::printf("  psychrolib: not installed (scripts/setup.sh installs node and psychrolib into build-refs/)\n");
    } else {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("moist_air_bench_" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(dir);
        {
            std::FILE* f = std::fopen((dir / "states.txt").c_str(), "w");
            // Humidity is written as a fraction, temperature in degrees Celsius and pressure in
            // pascals.
            for (int i = 0; i < kStates; ++i) std::fprintf(f, "%.17g %.17g %.17g\n", cs[i], rhs[i] / 100, ps[i]);
            std::fclose(f);
        }
        const std::string command = "NODE_PATH=" + modules + " node " + source + "/moist_air_bench_reference.js " +
                                    (dir / "states.txt").string() + " > " + (dir / "out.txt").string();
        double theirsNs = 0.0, theirSum = 0.0;
        bool read = false;
        if (std::system(command.c_str()) == 0) {
            std::FILE* f = std::fopen((dir / "out.txt").c_str(), "r");
            // The node script's output must hold its ns per state and its sum; anything less
            // counts as a failed run.
            read = f != nullptr && std::fscanf(f, "%lf %lf", &theirsNs, &theirSum) == 2;
            if (f != nullptr) std::fclose(f);
        }
        // The temporary files are removed whether or not the run succeeded.
        std::filesystem::remove_all(dir);
        if (!read) {
            std::printf("  psychrolib: the node run failed\n");
        } else {
            std::printf("  psychrolib: %8.1f ns per state (node)\n", theirsNs);
            std::printf("  ratio:      %8.2f (target <= 2)   sums of w + h + rho: ours %.6g, psychrolib %.6g\n",
                        oursNs / theirsNs, pass(), theirSum);
        }
    }
    EndStandaloneRun(system);
    return 0;
}
