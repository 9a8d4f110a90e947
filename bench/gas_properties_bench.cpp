// The moist-air hot path of the gas library: enthalpy, cp, viscosity and conductivity of
// dry air (gas 201) and water vapour (gas 202) at varying temperature, through the
// library's lookup and dispatch, against the same NASA polynomials and exponentials
// written inline. Target ratio <= 2.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "bench_system.h"
#include "fluids/gas/gas_properties.h"
#include "fluids/gas/gas_registry.h"
#include "runtime/construction/system_construction.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/moist_air_fluids.h"

namespace {

// Every timed batch adds its sum here and the total is printed at the end, so the results of the
// timed loops are used and those loops cannot be dropped as dead work.
double g_sink = 0.0;

// Runs the work a number of times (seven by default) and returns the shortest wall time in
// seconds, so a batch slowed by other load does not count; one call of work is one full pass over
// all rounds.
double Time(const std::function<void()>& work, int batches = 7) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int b = 0; b < batches; ++b) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// The inline reference: one band test and one polynomial or exponential per property.
struct Inline {
    const double* cp;  // N, bounds, bands as typed
    const double* mu;
    const double* lambda;
    double r;

    // Bands lie nine entries apart: the lower starts at entry 4 and the upper at entry 13, and the
    // upper is taken once T reaches cp[2]; with cp[2] = 1000, T = 700 reads cp + 4 and T = 1050
    // reads cp + 13.
    const double* CpBand(double T) const { return cp + 4 + (T < cp[2] ? 0 : 9); }
    // The same choice for a transport law, whose bands start at entry 5 below law[2] and at entry
    // 9 from law[2] on.
    const double* TransportBand(const double* law, double T) const { return law + 5 + (T < law[2] ? 0 : 4); }
    double Cp(double T) const {
        const double* a = CpBand(T);
        const double u = 1.0 / T;
        // r times a0/T² + a1/T + a2 + a3·T + a4·T² + a5·T³ + a6·T⁴, in Horner form on 1/T and on
        // T.
        return r * ((a[0] * u + a[1]) * u + a[2] + T * (a[3] + T * (a[4] + T * (a[5] + T * a[6]))));
    }
    double H(double T) const {
        const double* a = CpBand(T);
        // The integral of Cp over T: a0/T² gives -a0/T, a1/T gives a1·ln T, each power T^k gets
        // its coefficient divided by k + 1, and a7 is the integration constant.
        return r * (-a[0] / T + a[1] * std::log(T) +
                    T * (a[2] + T * (a[3] / 2 + T * (a[4] / 3 + T * (a[5] / 4 + T * a[6] / 5)))) + a[7]);
    }
    double Transport(const double* law, double T, double unit) const {
        const double* A = TransportBand(law, T);
        // exp(A0·ln T + A1/T + A2/T² + A3) is T raised to A0 times an exponential in 1/T, then
        // scaled by the caller's unit.
        return std::exp(A[0] * std::log(T) + A[1] / T + A[2] / (T * T) + A[3]) * unit;
    }
};

}  // namespace

int main() {
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);
    // If defining the gases fails inside the guard, the run stops with code 1 and nothing is
    // timed.
    if (VexGuard(system, [] { DefineMoistAirGases(); }) != 0) {
        std::printf("could not define the moist-air gases\n");
        return 1;
    }
    system->firstCall = 0;

    std::mt19937 rng(16);
    std::uniform_real_distribution<double> between(250.0, 1100.0);
    std::vector<double> temperatures(1 << 16);
    for (double& T : temperatures) T = between(rng);
    const int rounds = 20;
    // Four properties for each of two gases at each temperature: 8 × 20 × 65536 = 10,485,760 calls
    // per batch, the same count the inline loop makes.
    const long calls = 8L * rounds * static_cast<long>(temperatures.size());

    int air = kDryAirGas, vapour = kWaterVapourGas;
    double p = 101325.0;
    const double ours = Time([&] {
        double sum = 0.0;
        for (int round = 0; round < rounds; ++round) {
            for (double T : temperatures) {
                // The library takes pressure, temperature and gas index by pointer, so the loop
                // walks pointers to the two index variables.
                for (int* index : {&air, &vapour}) {
                    sum += sag_gas_enthalpy_(&p, &T, index) + sag_gas_cp_(&p, &T, index) +
                           sag_gas_viscosity_(&p, &T, index) + sag_gas_conductivity_(&p, &T, index);
                }
            }
        }
        g_sink += sum;
    });

    // Cp and H are multiplied by r, which divides 8.3145 by entry 1 of each gas's definition.
    const double ra = 8.3145 / DryAirData().definition[1], rv = 8.3145 / WaterVapourData().definition[1];
    const Inline inlineAir{DryAirData().cp, DryAirData().viscosity, DryAirData().conductivity, ra};
    const Inline inlineVapour{WaterVapourData().cp, WaterVapourData().viscosity, WaterVapourData().conductivity, rv};
    const double reference = Time([&] {
        double sum = 0.0;
        for (int round = 0; round < rounds; ++round) {
            for (double T : temperatures) {
                for (const Inline* gas : {&inlineAir, &inlineVapour}) {
                    sum += gas->H(T) + gas->Cp(T) + gas->Transport(gas->mu, T, 1e-7) +
                           gas->Transport(gas->lambda, T, 1e-4);
                }
            }
        }
        g_sink += sum;
    });

    // Same values (up to the small continuity corrections at the inner bounds).
    double worst = 0.0;
    // Spot check of air cp and vapour viscosity at three temperatures, as the distance from 1 of
    // the library/inline ratio; worst keeps the largest.
    for (double T : {300.0, 700.0, 1050.0}) {
        worst = std::max(worst, std::fabs(sag_gas_cp_(&p, &T, &air) / inlineAir.Cp(T) - 1.0));
        worst = std::max(worst, std::fabs(sag_gas_viscosity_(&p, &T, &vapour) /
                                              inlineVapour.Transport(inlineVapour.mu, T, 1e-7) - 1.0));
    }

    std::printf("moist-air gas properties (h, cp, mu, lambda of gases 201 and 202), %ld calls\n", calls);
    // Time returns the seconds of one batch, so dividing by one batch's calls gives nanoseconds
    // per property call on both sides.
    std::printf("  library: %8.2f ns per property\n", 1e9 * ours / calls);
    std::printf("  inline:  %8.2f ns per property\n", 1e9 * reference / calls);
    std::printf("  ratio:   %8.2f (target <= 2)   largest relative difference %.1e (sink %.3g)\n", ours / reference,
                worst, g_sink);

    EndStandaloneRun(system);
    return 0;
}
