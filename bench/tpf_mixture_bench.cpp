// Multi-fluid mixtures of the two-phase library: the set-up of R410A and R407C with the mixture
// model (components, mixture record and phase envelope) and the envelope build alone; then
// pressure, enthalpy and cv of R410A by fluid index at a new (v, T) each call, as a ratio to the
// same for pure R32 on its own equation (target <= 3: two pure-fluid terms and a departure
// function, with the caches).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "bench_system.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/construction/system_construction.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"

namespace {

using Clock = std::chrono::steady_clock;
double g_sink = 0.0;

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Best(const std::function<void()>& work, int batches = 5) {
    double best = 1e300;
    for (int b = 0; b < batches; ++b) best = std::min(best, Seconds(work));
    return best;
}

int Register(int code, int model, std::vector<int> components, std::vector<double> mass, double* seconds) {
    int index = -1;
    *seconds = Seconds([&] {
        tpf_register_fluid_(code, model, std::max<int>(1, static_cast<int>(components.size())), components.empty() ? nullptr : components.data(),
                            mass.empty() ? nullptr : mass.data(), 1, 1, &index);
    });
    return index;
}

// Gas and liquid states of a fluid, (v [m3/kg], T [K]), none repeated.
std::vector<std::pair<double, double>> States(double gasRho, double liquidRho, double tLow, double tHigh) {
    std::mt19937 rng(34);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::pair<double, double>> s(40000);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double rho = (i % 2 ? liquidRho : gasRho) * (0.9 + 0.2 * unit(rng));
        s[i] = {1.0 / rho, tLow + (tHigh - tLow) * unit(rng)};
    }
    return s;
}

double PerState(int index, const std::vector<std::pair<double, double>>& states) {
    const double t = Best([&] {
        double sum = 0.0;
        int k = index;
        for (auto [v, T] : states) sum += tpf_pressure_(&v, &T, &k) + tpf_enthalpy_(&v, &T, &k) + tpf_cv_(&v, &T, &k);
        g_sink += sum;
    });
    return t / static_cast<double>(states.size());
}

void Run() {
    double r410aSetUp = 0.0, r407cSetUp = 0.0, r32SetUp = 0.0;
    const int r410a = Register(25, 6, {9, 11}, {0.5, 0.5}, &r410aSetUp);
    const int r407c = Register(24, 6, {9, 11, 12}, {0.23, 0.25, 0.52}, &r407cSetUp);
    const int r32 = Register(9, tpf_default_model_code(9), {}, {}, &r32SetUp);
    std::printf("set-up with the mixture model: R410A %.3f s, R407C %.3f s (R32 alone %.3f s)\n", r410aSetUp, r407cSetUp,
                r32SetUp);
    for (auto [index, name] : {std::pair<int, const char*>{r410a, "R410A"}, {r407c, "R407C"}}) {
        TpfFluid* f = tpf_checked_fluid(index);
        int status = 0;
        const double t = Best([&] { status = tpf_mixture_saturation_build(f); }, 3);
        std::printf("envelope build of %s: %.3f s (status %d)\n", name, t, status);
    }
    {
        double v = 1.0 / 40.0, T = 300.0;
        int a = r410a, b = r32;
        std::printf("check at 40 kg/m3, 300 K: R410A %.1f Pa, R32 %.1f Pa\n", tpf_pressure_(&v, &T, &a),
                    tpf_pressure_(&v, &T, &b));
    }
    // Superheated vapour and compressed liquid between 250 and 320 K.
    const auto states = States(40.0, 1100.0, 250.0, 320.0);
    const double mix = PerState(r410a, states), pure = PerState(r32, states);
    std::printf("pressure + enthalpy + cv per new state: R410A %.3f us, R32 %.3f us, ratio %.2f (target <= 3)\n",
                1e6 * mix, 1e6 * pure, mix / pure);
}

}  // namespace

int main() {
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);
    system->firstCall = 0;
    const int rc = VexGuard(system, [] { Run(); });
    std::printf("(sink %.3g)\n", g_sink);
    EndStandaloneRun(system);
    return rc == 0 ? 0 : 1;
}
