// Evaluation of grid splines: out-of-range rules by kind and indicator, derivatives and
// their outputs, integrals, held intervals and cyclic period counts under scripted
// discontinuity flags, time axes, and the auxiliary entries.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <functional>

#include "tables/splines/grid_spline_support.h"

namespace {

using Evaluation = GridSplineTest;

// Knots 0, 1, 2 with values 0, 10, 30 give slopes 10 and 20. The end codes pick the rule beyond
// each end. Each case gives the value, the single derivative from splevald and the gradient entry
// from splevalalld.
TEST_F(Evaluation, LinearEndsByIndicator) {
    struct Case {
        Ints codes;
        double x;
        double value;
        double first;     // splevald
        double gradient;  // splevalalld
    };
    // Code 1 continues the end cell's line (at -1: 0 - 10 = -10; at 3: 30 + 20 = 50), and code 4
    // behaves the same. Code 2 holds the end value with a zero single derivative, while the
    // gradient keeps the end cell's slope. At the knot 1.0 the upper cell's slope 20 is used. The
    // held upper knot 2.0 already gives a zero derivative. The held lower knot 0.0 still gives 10,
    // and only a point below it, even -1e-300, gives 0.
    const Case cases[] = {
        {{1, 1}, -1.0, -10.0, 10.0, 10.0}, {{1, 1}, 3.0, 50.0, 20.0, 20.0},   {{4, 4}, 3.0, 50.0, 20.0, 20.0},
        {{1, 1}, 0.5, 5.0, 10.0, 10.0},    {{1, 1}, 1.0, 10.0, 20.0, 20.0},   {{2, 2}, -1.0, 0.0, 0.0, 10.0},
        {{2, 2}, 3.0, 30.0, 0.0, 20.0},    {{1, 2}, 2.0, 30.0, 0.0, 20.0},    {{1, 2}, 1.999, 29.98, 20.0, 20.0},
        {{2, 1}, 0.0, 0.0, 10.0, 10.0},    {{2, 1}, -1e-300, 0.0, 0.0, 10.0},
    };
    for (const Case& c : cases) {
        const int h = Linear({{0, 1, 2}}, {0, 10, 30}, c.codes);
        ASSERT_GE(h, 0);
        EXPECT_NEAR(Value(h, {c.x}), c.value, 1e-12) << c.codes[0] << c.codes[1] << " at " << c.x;
        EXPECT_EQ(First(h, 1, {c.x}), c.first) << c.codes[0] << c.codes[1] << " at " << c.x;
        EXPECT_EQ(AllFirst(h, {c.x})[0], c.gradient) << c.codes[0] << c.codes[1] << " at " << c.x;
        // A linear spline has no second derivative along one axis, whatever the end rule.
        EXPECT_EQ(Second(h, 1, 1, {c.x}), 0.0);
        // splfree takes a non-const pointer, so the const handle is copied first.
        int handle = h;
        splfree(&handle);
    }
}

// A constant spline takes the value of the knot at or below the argument (0.999 gives 5, 1.5 gives
// 6). With code 1 it holds the end values outside.
TEST_F(Evaluation, ConstantHoldsValuesAndHasNoDerivative) {
    const int h = Constant({{0, 1, 2}}, {5, 6, 7}, {1, 1});
    for (auto [x, v] : {std::pair{-3.0, 5.0}, {0.0, 5.0}, {0.999, 5.0}, {1.5, 6.0}, {2.0, 7.0}, {9.0, 7.0}})
        EXPECT_EQ(Value(h, {x}), v) << x;
    double out = 99.0;
    int handle = h;
    int direction = 1;
    double x = 1.5;
    // The single derivative of a constant spline is refused with 0 and no message, leaving out at
    // 99, whereas Second and AllFirst report zeros.
    EXPECT_EQ(splevald(&handle, &direction, &x, &out), 0);
    EXPECT_EQ(out, 99.0);
    EXPECT_EQ(TakeErrors(), "");
    EXPECT_EQ(Second(h, 1, 1, {1.5}), 0.0);
    EXPECT_EQ(AllFirst(h, {1.5}), (Values{0.0}));
    // A 2-D stair: the value of the cell's lower corner.
    const int g = Constant({{0, 1}, {0, 10, 20}}, {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1});
    // Values run fastest along the first axis. So the cell at (0, 10) has index 0 + 2 * 1 = 2 and
    // value 3, and (1, 20) has index 1 + 2 * 2 = 5 and value 6. Points beyond the ends take the
    // nearest corner.
    EXPECT_EQ(Value(g, {0.5, 15}), 3.0);
    EXPECT_EQ(Value(g, {1.0, 25}), 6.0);
    EXPECT_EQ(Value(g, {-1.0, -5}), 1.0);
    // AllSecond of a 2-D spline returns three entries; the bilinear test below shows the mixed
    // derivative in the middle.
    EXPECT_EQ(AllSecond(g, {0.5, 15}), (Values{0, 0, 0}));
}

TEST_F(Evaluation, MultilinearValueAndDifferenceQuotients) {
    // f = 1 + 2x + 3y + 4xy on a 2 x 3 grid: reproduced exactly, with its gradient and
    // mixed derivative; outside, the end cells continue.
    const Values x{0, 1};
    // The uneven y spacing (0.5, then 1.5) checks that each quotient divides by its own cell's
    // width.
    const Values y{0, 0.5, 2};
    Values v;
    for (double yy : y)
        for (double xx : x) v.push_back(1 + 2 * xx + 3 * yy + 4 * xx * yy);
    // The value list is filled with x varying fastest, the layout the spline reads.
    const int h = Linear({x, y}, v, {1, 1, 1, 1});
    // One interior point and two beyond opposite corners; since f is bilinear, continuing the end
    // cells reproduces it exactly.
    for (auto [px, py] : {std::pair{0.25, 0.75}, {-1.0, 3.0}, {2.0, -1.0}}) {
        EXPECT_NEAR(Value(h, {px, py}), 1 + 2 * px + 3 * py + 4 * px * py, 1e-13);
        EXPECT_NEAR(First(h, 1, {px, py}), 2 + 4 * py, 1e-13);
        EXPECT_NEAR(First(h, 2, {px, py}), 3 + 4 * px, 1e-13);
        const Values g = AllFirst(h, {px, py});
        EXPECT_NEAR(g[0], 2 + 4 * py, 1e-13);
        EXPECT_NEAR(g[1], 3 + 4 * px, 1e-13);
        // The mixed derivative of f is 4 in either order of the directions.
        EXPECT_NEAR(Second(h, 1, 2, {px, py}), 4.0, 1e-13);
        EXPECT_NEAR(Second(h, 2, 1, {px, py}), 4.0, 1e-13);
        const Values s = AllSecond(h, {px, py});
        EXPECT_EQ(s[0], 0.0);
        EXPECT_NEAR(s[1], 4.0, 1e-13);
        EXPECT_EQ(s[2], 0.0);
    }
    // Clamped axes: held values and a zero single derivative, but the cell's quotient in the
    // gradient.
    const int c = Linear({x, y}, v, {2, 2, 2, 2});
    // x = 3 is held at the upper knot 1, so the value is f(1, 0.25) = 1 + 2 + 0.75 + 1 = 4.75. The
    // gradient still reports the cell's x quotient 2 + 4 * 0.25 = 3.
    EXPECT_NEAR(Value(c, {3.0, 0.25}), 1 + 2 + 0.75 + 1, 1e-13);
    EXPECT_EQ(First(c, 1, {3.0, 0.25}), 0.0);
    EXPECT_NEAR(AllFirst(c, {3.0, 0.25})[0], 2 + 4 * 0.25, 1e-13);
}

TEST_F(Evaluation, CubicExtrapolationModes) {
    // Natural cubic through a parabola's samples; beyond the upper end mode 1 continues the
    // line of the end slope, mode 2 the end cell's polynomial.
    const Values x{0, 1, 2, 3};
    const Values y{0, 1, 4, 9};
    // Cubic takes the method, axes, values, end codes, end slopes and extrapolation modes: mode 1
    // at both ends here, mode 2 on the next line.
    const int linearEnd = Cubic(1, {x}, y, {1, 1}, {}, {1, 1});
    const int cubicEnd = Cubic(1, {x}, y, {1, 1}, {}, {2, 2});
    const double top = Value(linearEnd, {3.0});
    const double slope = First(linearEnd, 1, {3.0});
    EXPECT_NEAR(top, 9.0, 1e-14);
    // The natural end has zero curvature, and mode 1 beyond it is a straight line, so second
    // derivatives vanish there too.
    EXPECT_EQ(Second(linearEnd, 1, 1, {3.0}), 0.0);
    EXPECT_EQ(AllSecond(linearEnd, {3.5}), (Values{0.0}));
    for (double t : {3.5, 5.0, 10.0}) {
        EXPECT_NEAR(Value(linearEnd, {t}), top + slope * (t - 3.0), 1e-12) << t;
        EXPECT_NEAR(First(linearEnd, 1, {t}), slope, 1e-12);
    }
    // Mode 2: the last cell's cubic, whose second derivative is 0 at the natural end and
    // then grows linearly.
    const double s3 = Second(cubicEnd, 1, 1, {3.0});
    EXPECT_NEAR(s3, 0.0, 1e-12);
    // The end cell's third derivative is constant, so the change of the second derivative over one
    // unit gives it and predicts s3 + 2 * third at 5.
    const double third = (Second(cubicEnd, 1, 1, {4.0}) - s3) / 1.0;
    EXPECT_NEAR(Second(cubicEnd, 1, 1, {5.0}), s3 + 2 * third, 1e-11);
    // At 5 the end cell's cubic departs from the straight continuation by more than 0.1, so the
    // two modes are told apart.
    EXPECT_GT(std::fabs(Value(cubicEnd, {5.0}) - (top + slope * 2.0)), 0.1);
    // Mode 1 on a 2-D grid: the first-order continuation from the clamped corner.
    const Values gx{0, 1, 2};
    const Values gy{0, 1, 3};
    Values v;
    for (double b : gy)
        for (double a : gx) v.push_back(std::sin(a) + b * b * a);
    const int g = Cubic(1, {gx, gy}, v, {1, 1, 1, 1}, {}, {1, 1, 1, 1});
    const double f = Value(g, {2.0, 3.0});
    const Values grad = AllFirst(g, {2.0, 3.0});
    // (2.5, 4) lies beyond both upper ends; the value is the first-order expansion around the
    // corner (2, 3) by steps 0.5 and 1.0.
    EXPECT_NEAR(Value(g, {2.5, 4.0}), f + grad[0] * 0.5 + grad[1] * 1.0, 1e-12);
    EXPECT_NEAR(First(g, 1, {2.5, 4.0}), grad[0], 1e-12);
    // One axis clamped: the derivative along the other picks up the mixed term.
    const double mixed = Second(g, 1, 2, {1.5, 3.0});
    EXPECT_NEAR(First(g, 1, {1.5, 3.5}), First(g, 1, {1.5, 3.0}) + mixed * 0.5, 1e-12);
    // With x = 2.5 beyond its end, the second derivative along x is zero.
    EXPECT_EQ(Second(g, 1, 1, {2.5, 1.0}), 0.0);
}

TEST_F(Evaluation, DirectionsAreChecked) {
    // Directions count from 1 to the dimension, so on this 2-D spline 0 and 3 are refused with 0
    // and a message naming the entry.
    int h = Linear({{0, 1}, {0, 1}}, {0, 1, 2, 3}, {1, 1, 1, 1});
    double x[2] = {0.5, 0.5};
    double out = 7.0;
    int bad[] = {0, 3};
    for (int direction : bad) {
        EXPECT_EQ(splevald(&h, &direction, x, &out), 0);
        EXPECT_EQ(TakeErrors(), "\n\nCall to splevald with invalid direction " + std::to_string(direction) + "\n");
        EXPECT_EQ(splevalvd(&h, &direction, &x[0], &x[1], &out), 0);
        EXPECT_EQ(TakeErrors(), "\n\nCall to splevalvd with invalid direction " + std::to_string(direction) + "\n");
    }
    // For the two-direction entries each member of the pair is checked, and the message says which
    // one failed.
    int first[2] = {3, 1};
    int second[2] = {1, -1};
    int handle = h;
    EXPECT_EQ(splevald2(&handle, first, x, &out), 0);
    EXPECT_EQ(splevald2(&handle, second, x, &out), 0);
    EXPECT_EQ(splevalvd2(&handle, first, &x[0], &x[1], &out), 0);
    EXPECT_EQ(splevalvd2(&handle, second, &x[0], &x[1], &out), 0);
    EXPECT_EQ(TakeErrors(),
              "\n\nCall to splevald2 with invalid first direction : 3\n"
              "\n\nCall to splevald2 with invalid second direction : -1\n"
              "\n\nCall to splevalvd2 with invalid first direction : 3\n"
              "\n\nCall to splevalvd2 with invalid second direction : -1\n");
    // No refused call writes its output.
    EXPECT_EQ(out, 7.0);
}

// The vector entries take each coordinate and each output as a separate pointer. They must give
// bitwise the same numbers as the helper calls.
TEST_F(Evaluation, VectorVariantsMatchTheArrayForms) {
    const Values gx{0, 1, 2.5};
    const Values gy{-1, 0, 2};
    Values v;
    for (double b : gy)
        for (double a : gx) v.push_back(std::cos(a) * (1 + b) + a * b * b);
    // One linear spline with mixed end codes and one cubic, so both evaluation paths are compared.
    for (int h : {Linear({gx, gy}, v, {1, 2, 1, 1}), Cubic(1, {gx, gy}, v, {1, 1, 1, 1})}) {
        double x0 = 0.7, x1 = 2.4;
        Values x{x0, x1};
        double out = 0;
        EXPECT_EQ(splevalv(&h, &x0, &x1, &out), 1);
        EXPECT_EQ(out, Value(h, x));
        int direction = 2;
        EXPECT_EQ(splevalvd(&h, &direction, &x0, &x1, &out), 1);
        EXPECT_EQ(out, First(h, 2, x));
        int directions[2] = {2, 1};
        EXPECT_EQ(splevalvd2(&h, directions, &x0, &x1, &out), 1);
        EXPECT_EQ(out, Second(h, 2, 1, x));
        double g0 = 0, g1 = 0;
        EXPECT_EQ(splevalvalld(&h, &x0, &x1, &g0, &g1), 1);
        EXPECT_EQ((Values{g0, g1}), AllFirst(h, x));
        double s00 = 0, s01 = 0, s11 = 0;
        EXPECT_EQ(splevalvalld2(&h, &x0, &x1, &s00, &s01, &s11), 1);
        EXPECT_EQ((Values{s00, s01, s11}), AllSecond(h, x));
    }
}

TEST_F(Evaluation, FreedAndUnknownHandlesAreRefusedByEveryEntry) {
    const int live = Linear({{0, 1, 2}}, {0, 1, 5}, {1, 1});
    int freed = Linear({{0, 1, 2}}, {0, 1, 5}, {1, 1});
    // The freed handle is kept to show that it is refused later; any messages from setup are
    // discarded.
    splfree(&freed);
    TakeErrors();
    double x = 0.5, out = 42.0, value = 1.0;
    // The live spline is 1-D, so one coordinate and one output slot suffice for every entry. Index
    // 0 is its only axis and a valid grid index.
    int one = 1, pair[2] = {1, 1}, index = 0, order = 0;
    struct Entry {
        const char* name;
        std::function<int(int*)> call;
    };
    const Entry entries[] = {
        {"spleval", [&](int* h) { return spleval(h, &x, &out); }},
        {"splevalv", [&](int* h) { return splevalv(h, &x, &out); }},
        {"splevald", [&](int* h) { return splevald(h, &one, &x, &out); }},
        {"splevalvd", [&](int* h) { return splevalvd(h, &one, &x, &out); }},
        {"splevald2", [&](int* h) { return splevald2(h, pair, &x, &out); }},
        {"splevalvd2", [&](int* h) { return splevalvd2(h, pair, &x, &out); }},
        {"splevalalld", [&](int* h) { return splevalalld(h, &x, &out); }},
        {"splevalvalld", [&](int* h) { return splevalvalld(h, &x, &out); }},
        {"splevalalld2", [&](int* h) { return splevalalld2(h, &x, &out); }},
        {"splevalvalld2", [&](int* h) { return splevalvalld2(h, &x, &out); }},
        {"splevali", [&](int* h) { return splevali(h, &x, &out); }},
        {"splextrapol", [&](int* h) { return splextrapol(h, &x); }},
        {"splsetpt", [&](int* h) { return splsetpt(h, &index, &value); }},
        {"splxtime", [&](int* h) { return splxtime(h, &index, &one); }},
    };
    for (const Entry& entry : entries) {
        // The freed handle, 5 and -1 each get 0 and the same invalid-index message from every
        // entry.
        for (int handle : {freed, 5, -1}) {
            EXPECT_EQ(entry.call(&handle), 0) << entry.name << " " << handle;
            EXPECT_EQ(TakeErrors(), "\n\nCall to " + std::string(entry.name) + " with invalid index " +
                                        std::to_string(handle) + "\n");
        }
        int handle = live;
        // The live handle passes every entry; splextrapol may return 0 here, so only a
        // non-negative result is required.
        EXPECT_GE(entry.call(&handle), 0);
    }
    // splreorder reports a freed handle with its own message, apart from the one for an unknown
    // index.
    int handle = freed;
    EXPECT_EQ(splreorder(&handle, &order), 0);
    handle = 9;
    EXPECT_EQ(splreorder(&handle, &order), 0);
    EXPECT_EQ(TakeErrors(), "\n\nThe spline " + std::to_string(freed) +
                                " seems to be freed.\n\n\nCall to splreorder with invalid index 9\n");
}

TEST_F(Evaluation, IntegralsFromZero) {
    // A unit line over 1 .. 3: the integral from 0 is x, outside the range too.
    for (int code : {1, 2}) {
        const int h = Linear({{1, 2, 3}}, {1, 1, 1}, {code, code});
        for (double x : {-2.0, 0.0, 0.5, 1.0, 2.5, 3.0, 7.0}) EXPECT_NEAR(Integral(h, x), x, 1e-14) << code << " " << x;
    }
    // Three knots, the lower end continued (code 4 acts as 1) and the upper end held.
    const Values kx{-1, 0.5, 2};
    const Values ky{-1, 0.25, 2};
    const int line = Linear({kx}, ky, {4, 2});
    auto f = [&](double t) {
        if (t >= 2.0) return 2.0;
        const int k = t < 0.5 ? 0 : 1;
        return ky[k] + (t - kx[k]) * (ky[k + 1] - ky[k]) / (kx[k + 1] - kx[k]);
    };
    auto integral = [&](double x) {  // exact on the pieces: the trapezoid rule between breaks
        Values breaks{0.0, x};
        for (double k : kx)
            if ((k - 0.0) * (k - x) < 0) breaks.push_back(k);
        std::sort(breaks.begin(), breaks.end());
        double sum = 0;
        for (std::size_t i = 0; i + 1 < breaks.size(); ++i)
            sum += (breaks[i + 1] - breaks[i]) * (f(breaks[i]) + f(breaks[i + 1])) / 2;
        // For negative x the sorted breaks run from x up to 0, so the sum is the integral from x
        // to 0 and its sign is flipped.
        return x >= 0 ? sum : -sum;
    };
    for (double x : {-3.0, -1.0, 0.0, 0.3, 0.5, 1.7, 2.0, 4.0}) EXPECT_NEAR(Integral(line, x), integral(x), 1e-13) << x;
    // Stairs 5, 6, 7 on 1, 2, 3 held at both ends.
    const int stairs = Constant({{1, 2, 3}}, {5, 6, 7}, {1, 1});
    for (auto [x, v] :
         {std::pair{0.0, 0.0}, {0.5, 2.5}, {1.5, 7.5}, {2.5, 13.0}, {3.0, 16.0}, {4.0, 23.0}, {-1.0, -5.0}})
        EXPECT_NEAR(Integral(stairs, x), v, 1e-13) << x;
    // A cyclic line over 0 .. 2 counts whole periods.
    const int saw = Linear({{0, 1, 2}}, {0, 1, 0}, {3, 3});
    EXPECT_NEAR(Integral(saw, 2.0), 1.0, 1e-14);
    EXPECT_NEAR(Integral(saw, 5.0), 2.5, 1e-14);
    EXPECT_NEAR(Integral(saw, -1.0), -0.5, 1e-14);
    // Refusals.
    const int plane = Linear({{0, 1}, {0, 1}}, {0, 1, 2, 3}, {1, 1, 1, 1});
    const int cubic = Cubic(1, {{0, 1, 2}}, {0, 1, 0}, {1, 1});
    double x = 0.5, out = 3.0;
    int handle = plane;
    EXPECT_EQ(splevali(&handle, &x, &out), 0);
    handle = cubic;
    EXPECT_EQ(splevali(&handle, &x, &out), 0);
    EXPECT_EQ(
        TakeErrors(),
        "\n\nCall to splevali with spline of dimension greater than 1.\n\n\nCall to splevali for cubic spline.\n");
    EXPECT_EQ(out, 3.0);
}

TEST_F(Evaluation, CyclicLinearAxisHoldsItsPeriodCountUntilAnAcceptedPoint) {
    Values knots, values;
    for (int i = 0; i <= 10; ++i) {
        knots.push_back(i);
        // The values form an irregular saw; the next line copies the first value into the last, so
        // the period joins continuously.
        values.push_back(i == 10 ? 0.0 : (i * 7) % 5 + 0.5 * i);
    }
    values[10] = values[0];
    // Both runs expect the same results, so the period count is held whether the interval lock is
    // off or on.
    for (int lock : {0, 1}) {
        const int h = Linear({knots}, values, {3, 3}, lock);
        // at reduces x modulo 10 into [0, 10) and interpolates the table, giving the fully
        // periodic value.
        auto at = [&](double x) {  // the periodic function, from the table
            double r = std::fmod(x, 10.0);
            if (r < 0) r += 10.0;
            const int k = static_cast<int>(r);
            return values[k] + (r - k) * (values[k + 1] - values[k]);
        };
        Flag(kEvalAccepted);
        // Accepted at 12, the spline takes period 1; accepted at 9.9 it takes period 0 again.
        EXPECT_NEAR(Value(h, {12.0}), at(2.0), 1e-12);
        EXPECT_NEAR(Value(h, {9.9}), at(9.9), 1e-12);
        // Crossing the seam during a check: the period count stays, the last segment is
        // extrapolated, and the crossing is reported.
        Flag(kEvalCheck);
        // With period 0 kept, 10.1 lies on the continuation of the last cell, values[10] + 0.1 *
        // (values[10] - values[9]). The check reports a hard discontinuity.
        const double slope = values[10] - values[9];
        EXPECT_NEAR(Value(h, {10.1}), values[10] + 0.1 * slope, 1e-12);
        EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
        // An ordinary evaluation keeps the held count as well.
        Flag(kEvalOrdinary);
        EXPECT_NEAR(Value(h, {10.1}), values[10] + 0.1 * slope, 1e-12);
        // Only an accepted point moves to period 1, which lockState[1] then records.
        Flag(kEvalAccepted);
        EXPECT_NEAR(Value(h, {10.1}), at(0.1), 1e-12);
        EXPECT_EQ(FindNdSpline(h)->lockState[1], 1);
        // 10.2 lies in the accepted period, so the check gives the periodic value and the status
        // stays kEvalCheck.
        Flag(kEvalCheck);
        EXPECT_NEAR(Value(h, {10.2}), at(0.2), 1e-12);
        EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck);
    }
    // A spline first evaluated outside an accepted point takes its period count there.
    const int fresh = Linear({knots}, values, {3, 3});
    Flag(kEvalOrdinary);
    EXPECT_NEAR(Value(fresh, {25.0}), values[5], 1e-12);
    // A constant cyclic axis whose count is held shows the value of the last cell.
    const int stairs = Constant({{0, 1, 2}}, {5, 6, 5}, {2, 2});
    Flag(kEvalAccepted);
    EXPECT_EQ(Value(stairs, {1.5}), 6.0);
    Flag(kEvalCheck);
    EXPECT_EQ(Value(stairs, {2.5}), 6.0);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    Flag(kEvalAccepted);
    EXPECT_EQ(Value(stairs, {2.5}), 5.0);
}

TEST_F(Evaluation, LockedIntervalsWaitForAcceptedPoints) {
    // h locks its interval (last argument 1) and free does not; the values 0, 1, 4, 9 give slopes
    // 1, 3 and 5.
    const int h = Linear({{0, 1, 2, 3}}, {0, 1, 4, 9}, {1, 1}, 1);
    const int free = Linear({{0, 1, 2, 3}}, {0, 1, 4, 9}, {1, 1}, 0);
    Flag(kEvalAccepted);
    EXPECT_EQ(Value(h, {0.5}), 0.5);
    Flag(kEvalCheck);
    // Moved into the next interval: the locked segment continues and each evaluation
    // reports the change.
    EXPECT_DOUBLE_EQ(Value(h, {1.5}), 1.5);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    Flag(kEvalCheck);
    // Under the lock the derivative at 2.5 is still the first cell's slope 1, not 5, and the move
    // is reported again.
    EXPECT_EQ(First(h, 1, {2.5}), 1.0);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    // Without locking the interval follows the argument.
    Flag(kEvalCheck);
    // free is evaluated at 0.5 first so that a move to 1.5 would show. Its value there is 1 + 0.5
    // * 3 = 2.5, and nothing is reported.
    Value(free, {0.5});
    EXPECT_DOUBLE_EQ(Value(free, {1.5}), 2.5);
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck);
    // An accepted point takes the new interval without a report.
    Flag(kEvalAccepted);
    // After accepting 1.5, h uses the second cell: 1.75 gives 1 + 0.75 * 3 = 3.25 within that
    // cell, with no report.
    EXPECT_DOUBLE_EQ(Value(h, {1.5}), 2.5);
    Flag(kEvalCheck);
    EXPECT_DOUBLE_EQ(Value(h, {1.75}), 3.25);
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck);

    // Cubic splines hold their intervals only for second derivatives.
    const int c = Cubic(1, {{0, 1, 2, 3}}, {0, 1, 0, 1}, {1, 1}, {}, {}, 1);
    Flag(kEvalAccepted);
    Second(c, 1, 1, {0.5});
    Flag(kEvalCheck);
    const double held = Second(c, 1, 1, {1.5});
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    Flag(kEvalCheck);
    Value(c, {1.5});  // takes the interval of 1.5 even during the check
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck);
    // After the value call, the second derivative uses the cell of 1.5 without a report. It
    // differs from the held one by more than 1e-3.
    const double moved = Second(c, 1, 1, {1.5});
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck);
    EXPECT_GT(std::fabs(held - moved), 1e-3);
}

TEST_F(Evaluation, TimeAxisAnnouncesTheKnotAsATimeEvent) {
    // splxtime marks axis 0 as a time axis; the knots are 0, 5 and 10, with slopes 1 and 3.
    int h = Linear({{0, 5, 10}}, {0, 5, 20}, {1, 1}, 1);
    int axis = 0, on = 1;
    EXPECT_EQ(splxtime(&h, &axis, &on), 1);
    Flag(kEvalAccepted);
    EXPECT_EQ(Value(h, {2.0}), 2.0);
    // With the step begun at 4 and the evaluation at 5.5, the locked first segment continues and
    // the crossed knot 5 is announced as the discontinuity time.
    BeginDiscontinuityStep(4.0);
    SetEvaluationTime(5.5);
    Flag(kEvalCheck);
    EXPECT_DOUBLE_EQ(Value(h, {5.5}), 5.5);  // the first segment continues
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscTimeEvent);
    EXPECT_EQ(GetTimeDiscon(), 5.0);
    // Below the first knot there is no knot to announce: an ordinary report.
    int g = Linear({{1, 5, 10}}, {0, 5, 20}, {2, 1}, 1);
    EXPECT_EQ(splxtime(&g, &axis, &on), 1);
    Flag(kEvalAccepted);
    Value(g, {2.0});
    Flag(kEvalCheck);
    EXPECT_EQ(Value(g, {0.5}), -0.625);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    // Only 1 marks a time axis, axes are checked, and a cyclic axis is never one.
    int bad = 1, two = 2;
    EXPECT_EQ(splxtime(&g, &bad, &on), 0);
    EXPECT_EQ(TakeErrors(), "\n\nCall to splxtime with invalid axis index 1\n");
    EXPECT_EQ(splxtime(&g, &axis, &two), 1);
    EXPECT_EQ(FindNdSpline(g)->timeAxes[0], 0);
    // The cyclic spline accepts the call, but its axis is not marked.
    int cyclic = Linear({{0, 1}}, {2, 2}, {3, 3});
    EXPECT_EQ(splxtime(&cyclic, &axis, &on), 1);
    EXPECT_EQ(FindNdSpline(cyclic)->timeAxes[0], 0);
}

TEST_F(Evaluation, ExtrapolationStatesChangeAtAcceptedPoints) {
    // A 2 x 2 grid on [0, 1] x [0, 2]; the points lie inside, beyond the x range, below the y
    // range, and on the upper corner.
    int h = Linear({{0, 1}, {0, 2}}, {0, 1, 2, 3}, {1, 1, 1, 1});
    double inside[2] = {0.5, 1.0}, above[2] = {1.5, 1.0}, below[2] = {0.5, -1.0}, knot[2] = {1.0, 2.0};
    Flag(kEvalAccepted);
    // splextrapol returns 1 at the first accepted move beyond the x range and 0 when the move is
    // repeated.
    EXPECT_EQ(splextrapol(&h, inside), 0);
    EXPECT_EQ(splextrapol(&h, above), 1);
    EXPECT_EQ(splextrapol(&h, above), 0);
    EXPECT_EQ(splextrapol(&h, knot), 0);  // the knots count as inside
    Flag(kEvalCheck);
    // In a check, the move below the y range is reported as a hard discontinuity, but
    // rangeState[1] stays 0. Only the accepted evaluation sets it to -1 and returns 1.
    EXPECT_EQ(splextrapol(&h, below), 0);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    EXPECT_EQ(FindNdSpline(h)->rangeState[1], 0);
    Flag(kEvalAccepted);
    EXPECT_EQ(splextrapol(&h, below), 1);
    EXPECT_EQ(FindNdSpline(h)->rangeState[1], -1);
    Flag(kEvalCheck);
    // Once accepted, staying below gives 0 and no report.
    EXPECT_EQ(splextrapol(&h, below), 0);
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck);
}

TEST_F(Evaluation, SetPointWritesInsideTheGridOnly) {
    // Values run along x first, so grid index (2, 1) is entry 2 + 3 * 1 = 5. After the write, 1.5
    // on y = 1 lies halfway between 4 and 10, giving 7.
    int h = Linear({{0, 1, 2}, {0, 1}}, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1});
    int at[2] = {2, 1};
    double value = 10.0;
    EXPECT_EQ(splsetpt(&h, at, &value), 1);
    EXPECT_EQ(Value(h, {2, 1}), 10.0);
    EXPECT_EQ(Value(h, {1.5, 1}), 7.0);
    // Each index is checked against 0 .. points - 1 on its axis; the messages number axes from 1.
    for (auto [i, j] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}}) {
        int outside[2] = {i, j};
        EXPECT_EQ(splsetpt(&h, outside, &value), 0);
    }
    EXPECT_EQ(TakeErrors(),
              "\n\nCall to splsetpt with grid index 3 on axis 1; it must be in range [0..2].\n"
              "\n\nCall to splsetpt with grid index 2 on axis 2; it must be in range [0..1].\n"
              "\n\nCall to splsetpt with grid index -1 on axis 1; it must be in range [0..2].\n"
              "\n\nCall to splsetpt with grid index -1 on axis 2; it must be in range [0..1].\n");
    // Cubic splines refuse point writes.
    int c = Cubic(1, {{0, 1}}, {0, 1}, {1, 1});
    int zero = 0;
    EXPECT_EQ(splsetpt(&c, &zero, &value), 0);
    EXPECT_EQ(TakeErrors(), "\n\nCall to splsetpt for cubic spline.\n");
}

TEST_F(Evaluation, ReorderKeepsTheCallersOrder) {
    // f = x^2 + 3y + xy. The end codes differ between the axes, so the indicator check below shows
    // that they move with their axis.
    const Values gx{0, 1, 3};
    const Values gy{0, 2};
    Values v;
    for (double b : gy)
        for (double a : gx) v.push_back(a * a + 3 * b + a * b);
    int h = Linear({gx, gy}, v, {1, 2, 2, 1});
    const Values x{2.0, 0.5};
    const double value = Value(h, x);
    const Values gradient = AllFirst(h, x);
    const Values second = AllSecond(h, x);
    const double d2 = First(h, 2, x);
    // {1, 0} stores the caller's second axis first; the results stay indexed in the caller's
    // order.
    int swap[2] = {1, 0};
    EXPECT_EQ(splreorder(&h, swap), 1);
    const NdSpline* s = FindNdSpline(h);
    // After the swap the stored first axis is the caller's y, with 2 points and lower code 2.
    EXPECT_EQ(s->order[0], 1);
    EXPECT_EQ(s->points[0], 2);
    EXPECT_EQ(s->indicators[0], 2);  // the pair of the caller's second axis
    EXPECT_DOUBLE_EQ(Value(h, x), value);
    const Values after = AllFirst(h, x);
    EXPECT_DOUBLE_EQ(after[0], gradient[0]);
    EXPECT_DOUBLE_EQ(after[1], gradient[1]);
    EXPECT_DOUBLE_EQ(First(h, 2, x), d2);
    const Values secondAfter = AllSecond(h, x);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(secondAfter[i], second[i]) << i;
    // A repeated axis is not a permutation and is refused; cubic splines cannot be reordered at
    // all.
    int twice[2] = {0, 0};
    EXPECT_EQ(splreorder(&h, twice), 0);
    int c = Cubic(1, {gx, gy}, v, {1, 1, 1, 1});
    EXPECT_EQ(splreorder(&c, swap), 0);
    EXPECT_EQ(TakeErrors(),
              "\n\nCall to splreorder with an order that is not a permutation of axes 0 to 1.\n"
              "\n\nCall to splreorder for cubic spline.\n");
}

}  // namespace
