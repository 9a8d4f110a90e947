// The crossing locator on signals given as plain functions of time: each case ends within
// the bracket tolerance past the true crossing, tries only points inside the bracket, stays
// far below plain bisection where the signals are smooth and hardly above it where not.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/zero_crossing.h"

namespace {

using Signals = std::vector<double> (*)(double t);

struct Case {
    const char* name;
    double ta;
    double tb;
    Signals signals;
    double crossing;       // the first time a signal leaves its sign at ta
    int maxEvaluations;    // plain bisection takes 46 from a unit bracket
};

const double kJump = 0.6180339887498949;

const Case kCases[] = {
    {"linear", 0.0, 1.0, [](double t) { return std::vector<double>{t - 0.3}; }, 0.3, 3},
    // The main job's sampling instant: close to linear, far from the origin.
    {"linear late", 31999.0, 32000.25, [](double t) { return std::vector<double>{32000.0 - t}; }, 32000.0, 3},
    {"linear, exactly 0 at the right end", 0.0, 0.5, [](double t) { return std::vector<double>{0.5 - t}; }, 0.5, 3},
    {"strongly curved", 0.0, 1.0, [](double t) { return std::vector<double>{std::exp(10.0 * t) - std::exp(7.0)}; },
     0.7, 16},
    // Regula falsi alone crawls at a triple root; bisection must take over.
    {"triple root", 0.0, 1.0, [](double t) { return std::vector<double>{std::pow(t - 0.3, 3)}; }, 0.3, 56},
    {"two crossing in one step", 0.0, 1.0,
     [](double t) { return std::vector<double>{0.8 - t, (t - 0.45) * (1.0 + t)}; }, 0.45, 10},
    // A jump (a sampling flag): bisection's count, the first estimate aside.
    {"a jump", 0.0, 1.0, [](double t) { return std::vector<double>{t < kJump ? 1.0 : -1000.0}; }, kJump, 47},
    {"a symmetric jump", 0.0, 1.0, [](double t) { return std::vector<double>{t < kJump ? -0.5 : 0.5}; }, kJump, 47},
    // A signal at exactly 0 at the left end has no sign to leave; the other one decides.
    {"exactly 0 at the left end", 0.0, 1.0, [](double t) { return std::vector<double>{t, 0.25 - t}; }, 0.25, 3},
};

TEST(ZeroCrossing, LocatesWithinTheToleranceAfterTheCrossing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> zLeft = c.signals(c.ta);
        const std::vector<double> zRight = c.signals(c.tb);
        ASSERT_FALSE(Crossed(zLeft, c.signals(std::nextafter(c.crossing, 0.0))));
        ASSERT_TRUE(Crossed(zLeft, zRight));
        int calls = 0;
        bool inside = true;
        const CrossingSignals signals = [&](double t, std::vector<double>* z) {
            ++calls;
            inside = inside && t > c.ta && t < c.tb;
            *z = c.signals(t);
            return true;
        };
        double located = 0.0;
        int evaluations = 0;
        ASSERT_TRUE(LocateCrossing(c.ta, c.tb, zLeft, zRight, signals, &located, &evaluations));
        std::printf("%-36s located %.17g after %d evaluations\n", c.name, located, evaluations);
        EXPECT_TRUE(inside);
        EXPECT_EQ(evaluations, calls);
        EXPECT_TRUE(Crossed(zLeft, c.signals(located)));
        EXPECT_GE(located, c.crossing);
        EXPECT_LE(located - c.crossing, CrossingTolerance(located));
        EXPECT_LE(evaluations, c.maxEvaluations);
    }
}

TEST(ZeroCrossing, AFailingBlockEndsTheSearch) {
    int calls = 0;
    const CrossingSignals signals = [&](double, std::vector<double>*) { return ++calls, false; };
    double located = 0.0;
    int evaluations = 0;
    EXPECT_FALSE(LocateCrossing(0.0, 1.0, {-1.0}, {1.0}, signals, &located, &evaluations));
    EXPECT_EQ(calls, 1);
}

}  // namespace
