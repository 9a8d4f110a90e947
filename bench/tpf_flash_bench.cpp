// (p, h) flash of R134A (Helmholtz model) along trajectories of small steps in the compressed
// liquid, the dome, the vapour and above the critical point: time per call against one pressure
// and enthalpy pair at the answer (targets: <= 10 in single phase, <= 3 in the dome), and an
// unchanged repeat at an ordinary evaluation against the same pair (target < 0.2).
// A call is timed at accepted points (record from the previous point, checked first) and at
// ordinary evaluations (record from the previous accepted point, not replaced).
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_system.h"
#include "bench_timing.h"
#include "fluids/tpf/states/tpf_flash.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/construction/system_construction.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"

namespace {

double g_sink = 0.0;

struct Region {
    const char* name;
    double p0, T0;      // start state [Pa, K]; the dome starts at x = 0.3 instead of T0
    double dp, dh;      // step per point [Pa, J/kg]
    double target;      // ratio to one pressure and enthalpy pair
};

void Flag(int f) { SetDiscontinuityFlag(&f); }

void Measure(const Region& r, int idx) {
    constexpr int kSteps = 200;
    double h0 = 0.0;
    if (r.T0 > 0.0) {
        double p = r.p0, T = r.T0;
        int side = -1, crossed = 0;
        double v = tpf_volume_pt_(&p, &T, &side, &crossed, &idx);
        h0 = tpf_enthalpy_(&v, &T, &idx);
    } else {
        double p = r.p0, vV = 0, vL = 0, T = 0;
        tpf_saturation_p_volumes_(&p, &vV, &vL, &T, &idx);
        const double hL = p * vL + tpf_energy_(&vL, &T, &idx), hV = p * vV + tpf_energy_(&vV, &T, &idx);
        h0 = hL + 0.3 * (hV - hL);
    }
    // Forth and back, so that a repeated pass starts next to where the last one ended.
    std::vector<double> ps, hs;
    for (int i = 0; i < kSteps; ++i) ps.push_back(r.p0 + i * r.dp), hs.push_back(h0 + i * r.dh);
    for (int i = kSteps - 1; i >= 0; --i) ps.push_back(ps[i]), hs.push_back(hs[i]);
    const std::size_t n = ps.size();

    // The records an accepted call leaves at each point, and the answers.
    std::vector<FlashCache> records(n);
    std::vector<double> vs(n), Ts(n);
    FlashCache cache{};
    Flag(0);
    for (std::size_t i = 0; i < n; ++i) {
        tpf_flash_ph_(&ps[i], &hs[i], &vs[i], &Ts[i], &cache, &idx);
        records[i] = cache;
    }

    const double pair = Time([&] {
        for (std::size_t i = 0; i < n; ++i)
            g_sink += tpf_pressure_(&vs[i], &Ts[i], &idx) + tpf_enthalpy_(&vs[i], &Ts[i], &idx);
    }, 0.05, 7) / n;
    double v = 0, T = 0;
    const double accepted = Time([&] {
        Flag(0);
        for (std::size_t i = 0; i < n; ++i) {
            tpf_flash_ph_(&ps[i], &hs[i], &v, &T, &cache, &idx);
            g_sink += v;
        }
    }, 0.05, 7) / n;
    const double ordinary = Time([&] {
        Flag(1);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            FlashCache c = records[i];
            tpf_flash_ph_(&ps[i + 1], &hs[i + 1], &v, &T, &c, &idx);
            g_sink += v;
        }
    }, 0.05, 7) / (n - 1);
    const double repeat = Time([&] {
        Flag(1);
        for (std::size_t i = 0; i < n; ++i) {
            FlashCache c = records[i];
            tpf_flash_ph_(&ps[i], &hs[i], &v, &T, &c, &idx);
            g_sink += v;
        }
    }, 0.05, 7) / n;
    std::printf("%-14s %9.0f %11.0f %6.2f %11.0f %6.2f %9.0f %6.3f  target <= %.0f, repeat < 0.2\n", r.name, pair * 1e9,
                accepted * 1e9, accepted / pair, ordinary * 1e9, ordinary / pair, repeat * 1e9, repeat / pair,
                r.target);
}

}  // namespace

int main() {
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);
    system->firstCall = 0;
    const int rc = VexGuard(system, [&] {
        int idx = -1;
        if (tpf_register_fluid_(12, 3, 1, nullptr, nullptr, 12, 1, &idx) != 0) return;
        std::printf("R134A (model 3), (p, h) flash along %d small steps forth and back; times in ns per call\n", 200);
        std::printf("%-14s %9s %11s %6s %11s %6s %9s %6s\n", "region", "pair", "accepted", "ratio", "ordinary", "ratio",
                    "repeat", "ratio");
        const Region regions[] = {
            {"liquid", 1.0e6, 280.0, 500.0, 40.0, 10.0},
            {"dome", 0.5e6, 0.0, 100.0, 300.0, 3.0},
            {"vapour", 0.3e6, 320.0, 100.0, 40.0, 10.0},
            {"supercritical", 6.0e6, 420.0, 500.0, 40.0, 10.0},
        };
        for (const Region& r : regions) Measure(r, idx);
    });
    std::printf("(sink %.3g)\n", g_sink);
    EndStandaloneRun(system);
    return rc == 0 ? 0 : 1;
}
