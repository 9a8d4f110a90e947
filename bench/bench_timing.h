// Timing shared by the benchmarks that measure short calls over a range of sizes.
#pragma once
#include <algorithm>
#include <chrono>
#include <functional>

// Seconds per call: the best of repeated batches, each batch at least `batchSeconds`.
inline double Time(const std::function<void()>& work, double batchSeconds = 0.05, int batches = 3) {
    using Clock = std::chrono::steady_clock;
    double best = 1e300;
    for (int b = 0; b < batches; ++b) {
        long calls = 0;
        const auto start = Clock::now();
        double elapsed = 0.0;
        do {
            work();
            ++calls;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < batchSeconds);
        best = std::min(best, elapsed / calls);
        if (elapsed > 1.0) break;  // large cases: one batch tells enough
    }
    return best;
}
