// One-dimensional cubic and linear splines: construction checks and their messages, stored
// order, end rules, held intervals under scripted flags, time-axis events, cyclic seams,
// integrals, handles and their reuse, and evaluations that stop the run.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/cubic_spline_1d.h"
#include "tables/splines/grid_spline_support.h"
#include "tables/splines/linear_spline_1d.h"

namespace {

class Spline1DTest : public GridSplineTest {
protected:
    int Cubic(Values x, Values y, int left = 1, double leftData = 0.0, int right = 1, double rightData = 0.0,
              int leftFlag = 0, int rightFlag = 0) {
        int n = static_cast<int>(x.size());
        return splinit_(&n, x.data(), y.data(), &left, &leftData, &right, &rightData, &leftFlag, &rightFlag);
    }
    int Linear(Values x, Values y, int left = 1, int right = 1) {
        int n = static_cast<int>(x.size());
        return CreateLinearSplineSpace(&n, x.data(), y.data(), &left, &right);
    }
    double Spl(int h, double x) { return getspl(&h, &x); }
    double Spd(int h, double x) { return getspd(&h, &x); }
    double Sp2(int h, double x, int* interval) { return getsp2(&h, &x, interval); }
    double Lv(int h, double x, int option = 0) { return LinearSplineValue(&h, &x, &option); }
    double Ld(int h, double x, int option = 0) { return LinearSplineDerivative(&h, &x, &option); }
    double Li(int h, double x, int option = 0) { return LinearSplineIntegral(&h, &x, &option); }
    // True when body stops the run (its messages are then in the captured errors).
    bool Stops(const std::function<void()>& body) { return VexGuard(s, body) == kGuardStopped; }
    void FirstCall(int on) { s->firstCall = on; }
};

TEST_F(Spline1DTest, CubicConstructionIsCheckedInOrder) {
    struct Case {
        Values x, y;
        int left, right;
        std::string message;
    };
    const Case cases[] = {
        {{0, 1}, {0, 1}, 1, 1, "\n\nFor cubic splines there must be at least 3 data points.\n\n"},
        {{0, 1, 1, 2},
         {0, 1, 2, 3},
         1,
         1,
         "\n\nFor cubic splines the x-values must be strictly monotonic (see items 2 and 3 which values are 1 and "
         "1).\n\n"},
        {{0, 1, 2},
         {0, 1, 2},
         0,
         1,
         "\n\nFor cubic splines the left-hand data out of range indicator must be 1, 2 or 3.\n\n"},
        {{0, 1, 2}, {0, 1, 2}, 3, 1, "\n\nFor cyclic cubic splines the first and last y-values must be the same.\n\n"},
        {{0, 1, 2},
         {0, 1, 2},
         1,
         3,
         "\n\nFor cubic splines the right-hand data is inconsistent with the left-hand indicator.\n\n"},
        {{0, 1, 2},
         {0, 1, 2},
         2,
         0,
         "\n\nFor cubic splines the right-hand data is inconsistent with the left-hand indicator.\n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cubic(c.x, c.y, c.left, 0.0, c.right), -1);
        EXPECT_EQ(TakeErrors(), c.message);
    }
    EXPECT_EQ(GetCubicSplineTable()->count, 0);
    // A cyclic left end ignores whatever the right end says.
    EXPECT_EQ(Cubic({0, 1, 2}, {1, 2, 1}, 3, 0.0, 7), 0);
}

TEST_F(Spline1DTest, CubicStoresDecreasingInputReversedAndKeepsItsEnds) {
    // Clamped slope 5 at the left end, the end with the smallest x.
    const int h = Cubic({3, 2, 1}, {9, 4, 1}, 2, 5.0, 1);
    ASSERT_EQ(h, 0);
    const CubicSpline& c = GetCubicSplineTable()->records[h];
    EXPECT_EQ(Values(c.x, c.x + 3), (Values{1, 2, 3}));
    EXPECT_EQ(Values(c.y, c.y + 3), (Values{1, 4, 9}));
    EXPECT_EQ(Spl(h, 2.0), 4.0);
    EXPECT_NEAR(Spd(h, 1.0), 5.0, 1e-14);
    int interval = 0;
    EXPECT_NEAR(Sp2(h, 3.0, &interval), 0.0, 1e-14);  // natural right end
    const int natural = Cubic({0, 1, 3, 4, 7}, {1, -2, 0.5, 3, 2});
    for (int k : {0, 1, 3, 4, 7}) EXPECT_EQ(Spl(natural, k), (Values{1, -2, 0, 0.5, 3, 0, 0, 2})[k]);
    interval = -2;
    EXPECT_NEAR(Sp2(natural, 0.0, &interval), 0.0, 1e-14);
    EXPECT_NEAR(Sp2(natural, 7.0, &interval), 0.0, 1e-14);
}

TEST_F(Spline1DTest, CubicOutsideItsKnots) {
    const Values x{0, 1, 2.5, 4}, y{0, 2, 1, 3};
    const int tangent = Cubic(x, y, 1, 0, 1, 0, 1, 1);
    const int cubic = Cubic(x, y);
    const double d0 = Spd(tangent, 0.0), d1 = Spd(tangent, 4.0);
    for (double v : {-3.0, -0.5}) {
        EXPECT_NEAR(Spl(tangent, v), d0 * v, 1e-14);
        EXPECT_EQ(Spd(tangent, v), d0);
        // Without the flag the first cubic goes on, curving away from the tangent.
        const double t = (1.0 - v) / 1.0, b = v;
        const double second1 = GetCubicSplineTable()->records[cubic].second[1];
        EXPECT_NEAR(Spl(cubic, v), t * 0 + b * 2 + (b * b * b - b) * second1 / 6.0, 1e-13);
    }
    EXPECT_NEAR(Spl(tangent, 6.0), 3.0 + d1 * 2.0, 1e-14);
    EXPECT_EQ(Spd(tangent, 6.0), d1);
    int interval = -2;
    EXPECT_EQ(Sp2(tangent, 6.0, &interval), 0.0);
    EXPECT_EQ(interval, 3);
    EXPECT_NE(Sp2(cubic, 4.5, &interval), 0.0);
}

TEST_F(Spline1DTest, CyclicCubicRepeatsItsPeriod) {
    const int h = Cubic({0, 2.5, 5, 7.5, 10}, {1, 3, 0, -2, 1}, 3);
    ASSERT_GE(h, 0);
    for (double x : {3.3, 0.0}) {
        const double v = Spl(h, x);
        for (double shift : {-10.0, 10.0, 20.0}) EXPECT_NEAR(Spl(h, x + shift), v, 1e-13);
    }
    // The ends meet with one slope and one curvature.
    EXPECT_NEAR(Spd(h, 0.0), Spd(h, 9.999999999), 1e-7);
    EXPECT_NEAR(Spd(h, 1e-9), Spd(h, -1e-9), 1e-7);
    int interval = 0;
    EXPECT_TRUE(Stops([&] { Sp2(h, 1.0, &interval); }));
    EXPECT_EQ(TakeErrors(), "\n\nCall to getsp2 for cyclic data.\nThis is not supported.\nTerminating program.\n\n");
}

// getsp2 keeps the caller's interval outside accepted points: it extrapolates the held
// segment during ordinary evaluations and reports a change only in checks.
TEST_F(Spline1DTest, SecondDerivativeHoldsTheCallersInterval) {
    const int h = Cubic({0, 1, 2, 3}, {0, 1, 0, 2});
    const CubicSpline& c = GetCubicSplineTable()->records[h];
    auto segment = [&](int i, double x) { return ((x - c.x[i]) * c.second[i + 1] + (c.x[i + 1] - x) * c.second[i]); };
    int interval = 7;  // not an interval: taken as unset even outside accepted points
    Flag(kEvalOrdinary);
    EXPECT_EQ(Sp2(h, 0.5, &interval), segment(0, 0.5));
    EXPECT_EQ(interval, 0);
    EXPECT_EQ(Sp2(h, 1.5, &interval), segment(0, 1.5));
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalOrdinary);
    Flag(kEvalCheck);
    EXPECT_EQ(Sp2(h, 1.5, &interval), segment(0, 1.5));
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    Flag(kEvalCheck);
    EXPECT_EQ(Sp2(h, 0.7, &interval), segment(0, 0.7));
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck);
    Flag(kEvalAccepted);
    EXPECT_EQ(Sp2(h, 1.5, &interval), segment(1, 1.5));
    EXPECT_EQ(interval, 1);
    interval = -5;
    Flag(kEvalOrdinary);
    EXPECT_EQ(Sp2(h, 2.5, &interval), segment(2, 2.5));
    EXPECT_EQ(interval, 2);
}

TEST_F(Spline1DTest, CubicHandlesAreReusedOnlyAtTheEnd) {
    const int a = Cubic({0, 1, 2}, {0, 1, 0});
    const int b = Cubic({0, 1, 2}, {0, 2, 0});
    EXPECT_EQ(b, 1);
    int h = b;
    freespl(&h);
    EXPECT_EQ(GetCubicSplineTable()->count, 1);
    EXPECT_EQ(Cubic({0, 1, 2}, {0, 3, 0}), 1);
    h = a;
    freespl(&h);
    EXPECT_EQ(GetCubicSplineTable()->count, 2);  // not the last handle: its place stays
    freespl(&h);
    EXPECT_EQ(TakeErrors(),
              "\n\nWarning.\n\nCall to freespl with index 0\nThis cubic spline has already been freed.\n"
              "Non-fatal error.\n\n");
    EXPECT_EQ(Cubic({0, 1, 2}, {0, 4, 0}), 2);
    int bad = 9;
    freespl(&bad);
    EXPECT_EQ(TakeErrors(),
              "\n\nWarning.\n\nCall to freespl with invalid index 9\nNo cubic spline with this index has been "
              "created.\nNon-fatal error.\n\n");
    EXPECT_EQ(GetCubicSplineTable()->count, 3);
    // Freeing the last handles one after the other empties the table.
    for (int k : {2, 1}) {
        h = k;
        freespl(&h);
    }
    h = 0;
    freespl(&h);  // already freed, now the last: warns and still shrinks
    EXPECT_EQ(GetCubicSplineTable()->count, 0);
    EXPECT_EQ(GetCubicSplineTable()->records, nullptr);
    EXPECT_EQ(Cubic({0, 1, 2}, {0, 1, 0}), 0);
}

TEST_F(Spline1DTest, CubicEvaluationsOfBadHandlesStop) {
    const int a = Cubic({0, 1, 2}, {0, 1, 0});
    Cubic({0, 1, 2}, {0, 1, 0});
    int h = a;
    freespl(&h);
    TakeErrors();
    struct Case {
        std::function<void()> call;
        std::string text;
    };
    double x = 0.5;
    int interval = 0, freed = a, never = 5, negative = -1;
    const std::string created = "No cubic spline with this index has been created.\n";
    const std::string gone = "This cubic spline has been freed.\n";
    const Case cases[] = {
        {[&] { getspl(&freed, &x); }, "\n\nCall to getspl with invalid index 0\n" + gone},
        {[&] { getspd(&never, &x); }, "\n\nCall to getspd with invalid index 5\n" + created},
        {[&] { getsp2(&negative, &x, &interval); }, "\n\nCall to getsp2 with invalid index -1\n" + created},
        {[&] { getsp2(&freed, &x, &interval); }, "\n\nCall to getsp2 with invalid index 0\n" + gone},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Stops(c.call));
        EXPECT_EQ(TakeErrors(), c.text + "Terminating program.\n\n");
        EXPECT_EQ(s->exitCode, 1);
    }
}

TEST_F(Spline1DTest, LinearConstructionDropsRedundantPoints) {
    struct Case {
        Values x, y, keptX;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {1, 1, 1, 5}, {0, 2, 3}},
        {{0, 1, 2, 3}, {0, 1, 2, 5}, {0, 2, 3}},
        {{3, 2, 1, 0}, {5, 2, 1, 0}, {0, 2, 3}},  // decreasing input, stored increasing
        {{0, 1, 2}, {4, 4, 4}, {0, 2}},
        {{0, 1, 2, 3, 4}, {0, 1, 0, 1, 0}, {0, 1, 2, 3, 4}},
        {{5}, {2}, {5}},
    };
    for (const Case& c : cases) {
        const int h = Linear(c.x, c.y);
        ASSERT_GE(h, 0);
        const LinearSpline& r = GetLinearSplineTable()->records[h];
        EXPECT_EQ(Values(r.x, r.x + r.n), c.keptX);
        // What was dropped changes nothing.
        for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_EQ(Lv(h, c.x[i]), c.y[i]);
    }
    struct Refusal {
        Values x, y;
        int left, right;
        std::string message;
    };
    const Refusal refusals[] = {
        {{}, {}, 1, 1, "\n\nFor linear splines there must be at least 1 data points.\n\n"},
        {{0, 2, 1},
         {0, 1, 2},
         1,
         1,
         "\n\nFor linear splines the x-values must be strictly monotonic (see items 2 and 3 which values are 2 and "
         "1).\n\n"},
        {{0, 1},
         {0, 1},
         4,
         1,
         "\n\nFor linear splines the left-hand data out of range indicator must be 1, 2 or 3.\n\n"},
        {{0, 1},
         {0, 1},
         1,
         0,
         "\n\nFor linear splines the right-hand data out of range indicator must be 1, 2 or 3.\n\n"},
        {{0, 1},
         {0, 1},
         3,
         1,
         "\n\nFor cyclic linear splines the first and last y-values must be the same.\n\nTerminating program\n"},
    };
    for (const Refusal& r : refusals) {
        EXPECT_EQ(Linear(r.x, r.y, r.left, r.right), -1);
        EXPECT_EQ(TakeErrors(), r.message);
    }
    // One point takes any indicators.
    EXPECT_GE(Linear({1}, {2}, 9, 0), 0);
}

TEST_F(Spline1DTest, LinearEndsAndIntegrals) {
    const int held = Linear({1, 3}, {2, 2}, 2, 2);
    EXPECT_EQ(Li(held, 3.0), 6.0);  // from 0, through the held value below 1
    EXPECT_EQ(Li(held, 0.0), 0.0);
    const int h = Linear({0, 1, 3}, {1, 3, 2}, 2, 1);
    EXPECT_EQ(Lv(h, -4.0), 1.0);
    EXPECT_EQ(Ld(h, -4.0), 0.0);
    EXPECT_EQ(Lv(h, 5.0), 1.0);  // the last segment goes on
    EXPECT_EQ(Ld(h, 5.0), -0.5);
    EXPECT_EQ(Li(h, -2.0), -2.0);
    EXPECT_EQ(Li(h, 1.0), 2.0);
    EXPECT_EQ(Li(h, 5.0), 2.0 + 5.0 + 3.0);
    const int extended = Linear({0, 1, 3}, {1, 3, 2}, 1, 1);
    EXPECT_EQ(Lv(extended, -1.0), -1.0);
    EXPECT_EQ(Ld(extended, -1.0), 2.0);
    // 1/y integrated from x_0: positive above, negative below the first knot.
    const int inverse = Linear({1, 2, 4}, {2, 4, 4});
    int k = inverse;
    double at = 3.0, below = 0.0;
    EXPECT_NEAR(intinvbm(&k, &at), std::log(2.0) / 2.0 + 0.25, 1e-15);
    EXPECT_EQ(intinvbm(&k, &below), -0.5);
    // One point: a constant, slope 0, integral from 0.
    const int one = Linear({2}, {3});
    EXPECT_EQ(Lv(one, 7.0), 3.0);
    EXPECT_EQ(Ld(one, 7.0), 0.0);
    EXPECT_EQ(Li(one, 5.0), 15.0);
    EXPECT_TRUE(Stops([&] {
        double x = 1.0;
        int k = one;
        intinvbm(&k, &x);
    }));
    EXPECT_EQ(TakeErrors(),
              "\n\nCall to intinvbm with invalid index " + std::to_string(one) +
                  "\nThis linear spline has only one data point.\nThe function intinvbm does not support linear "
                  "splines\nwith 1 data point.\nTerminating program.\n\n");
}

// 1/y is integrated from x_0 only while y keeps the sign of y_0: a zero of y on the way
// stops the run instead of giving a NaN or an infinity; a spline of one sign, negative
// included, gives ln|y| over the slope.
TEST_F(Spline1DTest, InverseIntegralStopsAtAZeroOfY) {
    auto stop = [](int handle, const char* x, const char* y, const char* at) {
        return std::string("\n\nCall to intinvbm with index ") + std::to_string(handle) + " at x = " + x +
               "\nThis linear spline has y = " + y + " at x = " + at +
               ".\nThe function intinvbm does not support linear splines\nthat are zero or change sign between "
               "the first point and x.\nTerminating program.\n\n";
    };
    struct Case {
        Values x, y;
        double at;
        std::string message;  // empty: a finite value
        double value;
    };
    const int next = GetLinearSplineTable()->count;
    const Case cases[] = {
        // Through a negative knot; a knot that is zero beyond the end.
        {{0, 1, 2}, {2, -2, 2}, 1.5, stop(next, "1.5", "-2", "1"), 0},
        {{0, 1, 2}, {2, 1, 0}, 2.5, stop(next + 1, "2.5", "0", "2"), 0},
        {{0, 1, 2}, {2, 1, 0}, 1.5, "", std::log(2.0) + std::log(2.0)},
        // Across a zero inside a segment: y at x is the other sign.
        {{0, 2}, {1, -1}, 1.5, stop(next + 3, "1.5", "-0.5", "1.5"), 0},
        {{0, 2}, {1, -1}, 0.5, "", std::log(2.0)},
        // A zero first point, below the knots too.
        {{0, 1}, {0, 1}, -1.0, stop(next + 5, "-1", "0", "0"), 0},
        {{0, 1}, {0, 1}, 0.5, stop(next + 6, "0.5", "0", "0"), 0},
        // Negative all the way.
        {{0, 1}, {-1, -2}, 0.5, "", -std::log(1.5)},
        {{0, 1}, {-1, -2}, -1.0, "", 1.0},
    };
    for (const Case& c : cases) {
        int h = Linear(c.x, c.y);
        ASSERT_GE(h, 0);
        double x = c.at, value = 0.0;
        const bool stopped = Stops([&] { value = intinvbm(&h, &x); });
        EXPECT_EQ(stopped, !c.message.empty()) << "x = " << c.at << " on spline " << h;
        EXPECT_EQ(TakeErrors(), c.message) << "x = " << c.at << " on spline " << h;
        if (c.message.empty()) {
            EXPECT_NEAR(value, c.value, 1e-15) << "x = " << c.at << " on spline " << h;
        }
    }
}

TEST_F(Spline1DTest, LinearHeldIntervalsFollowTheFlags) {
    const int h = Linear({0, 1, 2, 3}, {0, 1, 3, 3.5});
    FirstCall(0);
    EXPECT_EQ(Lv(h, 0.5, 1), 0.5);  // accepted: held interval 0
    Flag(kEvalOrdinary);
    EXPECT_EQ(Lv(h, 1.5, 1), 1.5);  // still interval 0, extrapolated, nothing reported
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalOrdinary);
    Flag(kEvalCheck);
    EXPECT_EQ(Lv(h, 1.5, 1), 1.5);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    Flag(kEvalCheck);
    EXPECT_EQ(Lv(h, 0.25, 1), 0.25);
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalCheck);
    Flag(kEvalAccepted);
    EXPECT_EQ(Lv(h, 1.5, 1), 2.0);
    // Option 0 never holds; the caller-held variant keeps its own interval.
    Flag(kEvalOrdinary);
    EXPECT_EQ(Lv(h, 2.5, 0), 3.25);
    int held = -2, option = 1;
    double x = 2.5;
    EXPECT_EQ(LinearSplineValueHeld(const_cast<int*>(&h), &x, &option, &held), 3.25);
    EXPECT_EQ(held, 2);
    x = 0.5;
    EXPECT_EQ(LinearSplineValueHeld(const_cast<int*>(&h), &x, &option, &held), 2.25);
    EXPECT_EQ(held, 2);
}

TEST_F(Spline1DTest, TimeAxisAnnouncesTheKnot) {
    const int h = Linear({0, 1, 2, 3, 4}, {0, 1, 0, 1, 0});
    int on = 1;
    SetLinearSplineTimeAxis(const_cast<int*>(&h), &on);
    FirstCall(0);
    Lv(h, 2.5, 1);
    // A check in the step from 2.5 to 3.2: interval 2 is held and extrapolated, and the
    // knot 3 becomes a time event instead of a reported discontinuity.
    BeginDiscontinuityStep(2.5);
    SetEvaluationTime(3.2);
    Flag(kEvalCheck);
    EXPECT_NEAR(Lv(h, 3.2, 1), 1.2, 1e-15);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscTimeEvent);
    EXPECT_EQ(GetTimeDiscon(), 3.0);
    // Off again, the same step is an ordinary discontinuity.
    int off = 0;
    SetLinearSplineTimeAxis(const_cast<int*>(&h), &off);
    Flag(kEvalCheck);
    EXPECT_NEAR(Lv(h, 3.2, 1), 1.2, 1e-15);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    // Turning it on for a cyclic spline is ignored.
    const int cyclic = Linear({0, 1, 2}, {0, 1, 0}, 3, 1);
    SetLinearSplineTimeAxis(const_cast<int*>(&cyclic), &on);
    EXPECT_EQ(GetLinearSplineTable()->records[cyclic].timeAxis, 0);
    int bad = 42;
    SetLinearSplineTimeAxis(&bad, &on);
}

TEST_F(Spline1DTest, CyclicLinearSeam) {
    const int h = Linear({0, 2, 5, 8, 10}, {0, 4, 1, 3, 0}, 3, 1);
    FirstCall(0);
    EXPECT_NEAR(Lv(h, 9.9, 1), 0.15, 1e-14);
    EXPECT_NEAR(Lv(h, 19.9, 1), 0.15, 1e-14);
    // Across the seam upward, the last interval goes on at 10.1 and the change is reported.
    Flag(kEvalCheck);
    EXPECT_NEAR(Lv(h, 10.1, 1), -0.15, 1e-15);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    Flag(kEvalAccepted);
    EXPECT_NEAR(Lv(h, 10.1, 1), 0.2, 1e-15);
    EXPECT_EQ(GetLinearSplineTable()->records[h].heldValue, 0);
    // Down across the seam: interval 0 goes on below 0.
    Flag(kEvalOrdinary);
    EXPECT_NEAR(Lv(h, -0.1, 1), -0.2, 1e-15);
    // Two intervals away from the held last one: panic, the held interval stays.
    Flag(kEvalAccepted);
    Lv(h, 9.0, 1);
    Flag(kEvalOrdinary);
    TakePanicRequest();
    EXPECT_EQ(Lv(h, 4.0, 1), 9.0);
    EXPECT_EQ(TakePanicRequest(), 1);
    EXPECT_EQ(GetLinearSplineTable()->records[h].heldValue, 3);
    // A neighbouring interval is held without a shift and without panic.
    EXPECT_EQ(Lv(h, 7.0, 1), 4.5);
    EXPECT_EQ(TakePanicRequest(), 0);
}

// A table emptied by freeing its last spline and filled again within a run registers its
// end-of-run clean-up once: each cycle then costs the same allocations, the list of the
// run's clean-ups does not grow with the cycles. The clean-up still runs at the end of this
// run and is registered again in the next (the leak check of the test's end would say).
TEST_F(Spline1DTest, TablesEmptiedWithinARunRegisterTheirCleanUpOnce) {
    struct Family {
        const char* name;
        std::function<int()> make;
        std::function<void(int)> free;
        std::function<int()> count;
    };
    const Family families[] = {
        {"linear", [&] { return Linear({0, 1}, {0, 1}); },
         [](int h) { freelsp(&h); }, [] { return GetLinearSplineTable()->count; }},
        {"cubic", [&] { return Cubic({0, 1, 2}, {0, 1, 0}); },
         [](int h) { freespl(&h); }, [] { return GetCubicSplineTable()->count; }},
    };
    for (const Family& f : families) {
        auto cycle = [&] {
            const int h = f.make();
            ASSERT_EQ(h, 0) << f.name;
            f.free(h);
            ASSERT_EQ(f.count(), 0) << f.name;
        };
        cycle();
        const long before = VexAllocationCount();
        cycle();
        const long one = VexAllocationCount() - before;
        constexpr int kCycles = 120;
        for (int k = 0; k < kCycles; ++k) cycle();
        EXPECT_EQ(VexAllocationCount() - before, (kCycles + 1) * one) << f.name;
        // The end of the run releases what is left; the next run registers its clean-up anew.
        EXPECT_EQ(f.make(), 0);
        VexcallAtEnd(0);
        EXPECT_EQ(f.count(), 0) << f.name;
        EXPECT_EQ(f.make(), 0);
        VexcallAtEnd(0);
        EXPECT_EQ(f.count(), 0) << f.name;
        EXPECT_EQ(f.make(), 0);  // released by the test's end
    }
    EXPECT_EQ(TakeErrors(), "");
}

TEST_F(Spline1DTest, LinearHandlesAndBadOnes) {
    const int a = Linear({0, 1}, {0, 1});
    const int b = Linear({0, 1}, {0, 2});
    int h = b;
    freelsp(&h);
    EXPECT_EQ(Linear({0, 1}, {0, 3}), b);
    h = a;
    freelsp(&h);
    freelsp(&h);
    int bad = 7;
    freelsp(&bad);
    EXPECT_EQ(TakeErrors(),
              "\n\nWarning.\n\nCall to freelsp with index 0\nThis linear spline has already been freed.\n"
              "Non-fatal error.\n\n"
              "\n\nWarning.\n\nCall to freelsp with invalid index 7\nNo linear spline with this index has been "
              "created.\nNon-fatal error.\n\n");
    EXPECT_TRUE(Stops([&] { Lv(a, 0.5); }));
    EXPECT_EQ(TakeErrors(),
              "\n\nCall to linear spline function with invalid index 0\nThis linear spline has been freed.\n"
              "Terminating program.\n\n");
    EXPECT_TRUE(Stops([&] { Li(bad, 0.5); }));
    EXPECT_EQ(TakeErrors(),
              "\n\nCall to linear spline function with invalid index 7\nNo linear spline with this index has been "
              "created.\nTerminating program.\n\n");
}

}  // namespace
