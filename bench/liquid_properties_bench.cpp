// The moist-air path of the liquid library: enthalpy, cp, specific volume, viscosity,
// conductivity, bulk modulus and expansion of liquid water (fluid 203) by (p, T, index),
// through the library's lookup, temporary node, range check and positivity rules, against
// the same polynomials written inline. Target ratio <= 3.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "bench_system.h"
#include "fluids/thh/thh_laws.h"
#include "runtime/construction/system_construction.h"
#include "runtime/run/discontinuity.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/moist_air_fluids.h"

namespace {

// Sums from every batch land here and are printed, keeping the timed loops' results in use.
double g_sink = 0.0;

using Clock = std::chrono::steady_clock;

// Wall time in seconds of a single run of work, with no repetition; Compare does the repeating.
double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sorts its own copy; an odd count returns the middle value and an even count the mean of the two
// middle ones: {3, 1, 2} gives 2 and {4, 1, 3, 2} gives 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The machine is shared: each trial times one batch of either side back to back, in
// alternating order, so that both see the same load, and the figures are medians over the
// trials (the ratio is the median of the trials' own ratios).
struct Timing {
    double ours, reference, ratio;
};

// Even-numbered trials time ours first and odd ones the reference first; with 41 trials each
// median is one trial's value. The ratio is the median of per-trial ratios, which need not equal
// the ratio of the two medians.
Timing Compare(const std::function<void()>& ours, const std::function<void()>& reference, int trials = 41) {
    std::vector<double> a, b, r;
    for (int t = 0; t < trials; ++t) {
        double x, y;
        if (t % 2 == 0) {
            x = Seconds(ours);
            y = Seconds(reference);
        } else {
            y = Seconds(reference);
            x = Seconds(ours);
        }
        a.push_back(x);
        b.push_back(y);
        r.push_back(x / y);
    }
    return {Median(a), Median(b), Median(r)};
}

// Liquid water's short-form polynomials, straight from its vector.
struct InlineWater {
    // Members are initialised in declaration order, so q must stay declared first: every later
    // initialiser reads from it.
    const double* q = LiquidWaterVector();
    double pref = q[2], tref = q[3], v0 = q[4], mu0 = q[5], cp0 = q[6], l0 = q[7];
    // Volume coefficients scaled by v0: terms in dT and dT², then pressure terms in dp, dp·dT and
    // dp².
    double v[5] = {q[12] * v0, q[13] * v0, q[14] * v0, q[15] * v0, q[16] * v0};
    // Heat-capacity coefficients scaled by cp0; c[2] takes q[23] and c[3] takes q[22], so c[2]
    // multiplies dp alone and c[3] multiplies dp·dT.
    double c[4] = {q[20] * cp0, q[21] * cp0, q[23] * cp0, q[22] * cp0};
    // TK is tref shifted by 273.15 and enters only the pressure terms of h.
    double TK = tref + 273.15;
    double Volume(double dT, double dp) const { return v0 + v[0] * dT + v[1] * dT * dT + dp * (v[2] + v[3] * dT + v[4] * dp); }
    double Sum(double p, double T) const {
        const double dT = T - tref, dp = p - pref;
        const double vol = Volume(dT, dp);
        const double cp = cp0 + dT * (c[0] + c[1] * dT) + dp * (c[2] + c[3] * dT);
        // Multiplying by 2.302585092994046 turns exp into a power of ten, so mu = mu0 · 10^(q17·dT
        // + q18·dT² + q19·dp).
        const double mu = mu0 * std::exp((q[17] * dT + q[18] * dT * dT + q[19] * dp) * 2.302585092994046);
        const double lambda = l0 + l0 * (q[24] * dT + q[25] * dT * dT);
        // Bulk modulus as minus the volume over dv/dp, the derivative of Volume with respect to
        // dp.
        const double bulk = -vol / (v[2] + v[3] * dT + 2 * dp * v[4]);
        // Expansion as dv/dT over the volume.
        const double alpha = (v[0] + 2 * dT * v[1] + dp * v[3]) / vol;
        // h integrates cp0 + c0·dT + c1·dT² over dT and adds the pressure terms; both vanish at dT
        // = dp = 0, so h is zero at (pref, tref).
        const double h = dT * (cp0 + dT * (c[0] / 2 + dT * c[1] / 3)) +
                         dp * ((v0 - v[0] * TK) - 2 * TK * v[1] * dT - v[1] * dT * dT +
                               dp * ((v[2] - v[3] * TK) / 2 + dp * v[4] / 3));
        // One sum of all seven properties per point, to set against the library's seven calls in
        // the same order.
        return h + cp + vol + mu + lambda + bulk + alpha;
    }
};

}  // namespace

int main() {
    GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
    SetGlobalSystem(system);
    if (VexGuard(system, [] { DefineMoistAirWater(); }) != 0) {
        std::printf("could not define liquid water\n");
        return 1;
    }
    system->firstCall = 0;
    int ordinary = 1;
    SetDiscontinuityFlag(&ordinary);

    std::mt19937 rng(15);
    std::uniform_real_distribution<double> temperature(0.5, 99.0), pressure(2e4, 2e6);
    std::vector<double> ps(1 << 15), Ts(1 << 15);
    for (std::size_t i = 0; i < ps.size(); ++i) {
        ps[i] = pressure(rng);
        Ts[i] = temperature(rng);
    }
    const int rounds = 4;
    // Seven properties × 4 rounds × 32768 points = 917,504 library calls per batch.
    const long calls = 7L * rounds * static_cast<long>(ps.size());

    int water = kLiquidWater;
    const InlineWater inlineWater;
    const Timing timing = Compare(
        [&] {
            double sum = 0.0;
            for (int round = 0; round < rounds; ++round) {
                for (std::size_t i = 0; i < ps.size(); ++i) {
                    double p = ps[i], T = Ts[i];
                    sum += tfhpti_(&p, &T, &water) + tfcppti_(&p, &T, &water) + tfvspti_(&p, &T, &water) +
                           tfmupti_(&p, &T, &water) + tflampti_(&p, &T, &water) + tfbulkpti_(&p, &T, &water) +
                           tfalphapti_(&p, &T, &water);
                }
            }
            g_sink += sum;
        },
        [&] {
            double sum = 0.0;
            for (int round = 0; round < rounds; ++round)
                for (std::size_t i = 0; i < ps.size(); ++i) sum += inlineWater.Sum(ps[i], Ts[i]);
            g_sink += sum;
        });

    // Same values.
    double worst = 0.0;
    // Checks the first 100 sampled points; only the sum of the seven properties is compared, so
    // errors in single properties could offset one another.
    for (std::size_t i = 0; i < 100; ++i) {
        double p = ps[i], T = Ts[i];
        const double library = tfhpti_(&p, &T, &water) + tfcppti_(&p, &T, &water) + tfvspti_(&p, &T, &water) +
                               tfmupti_(&p, &T, &water) + tflampti_(&p, &T, &water) + tfbulkpti_(&p, &T, &water) +
                               tfalphapti_(&p, &T, &water);
        worst = std::max(worst, std::fabs(library / inlineWater.Sum(p, T) - 1.0));
    }

    std::printf("moist-air liquid water (h, cp, v, mu, lambda, B, alpha of fluid 203 by (p, T, index)), %ld calls a batch\n",
                calls);
    // The median seconds of one batch divided by that batch's calls gives nanoseconds per
    // property.
    std::printf("  library: %8.2f ns per property (median)\n", 1e9 * timing.ours / calls);
    std::printf("  inline:  %8.2f ns per property (median)\n", 1e9 * timing.reference / calls);
    std::printf("  ratio:   %8.2f (median of interleaved trials, target <= 3)   largest relative difference of the "
                "sums %.1e (sink %.3g)\n",
                timing.ratio, worst, g_sink);

    EndStandaloneRun(system);
    return 0;
}
