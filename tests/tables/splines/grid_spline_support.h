// Test support for grid splines: a current system with captured messages, grids built from
// plain vectors, and evaluation under a chosen discontinuity flag.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/run/discontinuity.h"
#include "support/current_system.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"

using Axes = std::vector<std::vector<double>>;
using Values = std::vector<double>;
using Ints = std::vector<int>;

// Sets up each grid-spline test with a current system and an accepted-evaluation discontinuity
// flag, then wraps the construction and evaluation entry points so tests can pass plain vectors.
// Builders pack axes and values into a local Call, whose buffers live only for the constructor
// call, and return whatever the constructor returns: a handle, or -1 in the refusal cases.
// Evaluators seed their output with a sentinel, expect the entry point to return 1 and hand back
// what it wrote. Error text from the code under test builds up in the captured stream until
// TakeErrors reads and clears it.
class GridSplineTest : public CurrentSystemTest {
protected:
    void SetUp() override {
        MakeCurrent(1, 1, 1, 0);
        // Evaluations run as at an accepted point unless a test sets another flag through Flag.
        Flag(kEvalAccepted);
    }
    void Flag(int flag) { SetDiscontinuityFlag(&flag); }
    // Empties the captured error text after reading it, so each check sees only messages printed
    // since the previous call.
    std::string TakeErrors() {
        std::string text = Captured().err;
        Captured().err.clear();
        return text;
    }

    // Arguments as the constructors take them; the vectors must outlive the call.
    struct Call {
        Axes axes;
        Values values;
        Ints npts;
        std::vector<double*> pointers;
        int d;
        // The counts and data pointers are taken after the axes are moved into the member, so they
        // refer to the member's buffers; an empty axis gives a count of 0.
        Call(Axes a, Values v) : axes(std::move(a)), values(std::move(v)) {
            for (auto& axis : axes) {
                npts.push_back(static_cast<int>(axis.size()));
                pointers.push_back(axis.data());
            }
            // d counts every axis, including those with one point or none.
            d = static_cast<int>(axes.size());
        }
    };

    int Constant(Axes axes, Values values, Ints indicators, int lock = 0) {
        Call c(std::move(axes), std::move(values));
        return csplinitnd(&c.d, c.npts.data(), c.pointers.data(), c.values.data(), indicators.data(), &lock);
    }
    int Linear(Axes axes, Values values, Ints indicators, int lock = 0) {
        Call c(std::move(axes), std::move(values));
        return lsplinitnd(&c.d, c.npts.data(), c.pointers.data(), c.values.data(), indicators.data(), &lock);
    }
    int Cubic(int method, Axes axes, Values values, Ints indicators, Values slopes = {}, Ints modes = {},
              int lock = 0) {
        Call c(std::move(axes), std::move(values));
        // Missing slopes default to 0 and missing extrapolation modes to 2, one per indicator
        // entry, and tests pass two indicator entries per axis.
        if (slopes.empty()) slopes.assign(indicators.size(), 0.0);
        if (modes.empty()) modes.assign(indicators.size(), 2);
        return vexsplinitnd(&method, &c.d, c.npts.data(), c.pointers.data(), c.values.data(), indicators.data(),
                            slopes.data(), modes.data(), &lock);
    }

    double Value(int handle, Values x) {
        // The sentinel shows when the call leaves the output unwritten.
        double out = -12345.0;
        EXPECT_EQ(spleval(&handle, x.data(), &out), 1);
        return out;
    }
    double First(int handle, int direction, Values x) {
        double out = -12345.0;
        EXPECT_EQ(splevald(&handle, &direction, x.data(), &out), 1);
        return out;
    }
    double Second(int handle, int d1, int d2, Values x) {
        double out = -12345.0;
        int directions[2] = {d1, d2};
        EXPECT_EQ(splevald2(&handle, directions, x.data(), &out), 1);
        return out;
    }
    Values AllFirst(int handle, Values x) {
        Values out(x.size(), -12345.0);
        EXPECT_EQ(splevalalld(&handle, x.data(), out.data()), 1);
        return out;
    }
    Values AllSecond(int handle, Values x) {
        // One entry per unordered pair of directions, n(n+1)/2: six for three inputs.
        Values out(x.size() * (x.size() + 1) / 2, -12345.0);
        EXPECT_EQ(splevalalld2(&handle, x.data(), out.data()), 1);
        return out;
    }
    double Integral(int handle, double x) {
        double out = -12345.0;
        EXPECT_EQ(splevali(&handle, &x, &out), 1);
        return out;
    }
};
