// Construction of grid splines: refusals and their messages, handles, axes set aside,
// reversed axes, cyclic ends, redundant knots and allocation failures.
#include <cmath>
#include <functional>
#include <limits>

#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "tables/splines/grid_spline_support.h"

namespace {

// Checks that the grid-spline constructors refuse bad input with exact messages and no leftover
// record, and that accepted splines get reusable handles. Accepted splines are also checked to set
// aside axes with fewer than two points, store decreasing axes ascending, validate cyclic ends,
// drop redundant knots without changing the interpolant, and survive failed allocations. Tests
// build splines through the GridSplineTest helpers and inspect records with FindNdSpline.
// LiveSplines counts occupied records so a test can tell what a refusal or failure left behind.
// VexcallAtEnd empties the table between phases.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Walks every slot below the table's count; freed slots give nullptr and are not counted.
int LiveSplines() {
    int live = 0;
    for (int h = 0; h < GetNdSplineTable()->count; ++h)
        if (FindNdSpline(h) != nullptr) ++live;
    return live;
}

using Refusals = GridSplineTest;

TEST_F(Refusals, EveryCheckPrintsItsLinesAndKeepsNoRecord) {
    struct Case {
        const char* name;
        std::function<int()> build;
        const char* message;
    };
    const Axes line3{{0, 1, 2}};
    const Values v3{0, 10, 30};
    // Six two-point axes and one single-point axis: 2^6 = 64 values. Setting the last axis aside
    // leaves six effective axes, over the cubic limit of five.
    const Axes sevenAxes{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0}};
    const Axes sixAxes{{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};
    const Ints codes14(14, 1);
    const Ints codes12(12, 1);
    const Values values64(64, 1.0);
    // Each case builds inside a lambda, so the messages can be read right after that case runs.
    const Case cases[] = {
        {"constant, nine axes", [&] { return Constant(Axes(9, {0.0}), {1}, Ints(18, 1)); },
         "\n\nCall to csplinitnd with dim=9.\nMaximum dimension is 8.\n"},
        {"linear, nine axes",
         [&] {
             // Nine axes of two points need 2^9 = 512 values.
             return Linear(Axes(9, {0.0, 1.0}), Values(512, 1.0), Ints(18, 1));
         },
         "\n\nCall to lsplinitnd with dim=9.\nMaximum dimension is 8.\n"},
        {"cubic, nine axes",
         [&] {
             return Cubic(1, Axes(9, {0.0, 1.0}), Values(512, 1.0), Ints(18, 1));
         },
         "\n\nCall to vexsplinitnd with dim=9.\nMaximum dimension is 8.\n"},
        {"no axes", [&] { return Linear({}, {}, {}); }, "\nThe dimension of splines must be strictly positive.\n"},
        {"cubic, no axes", [&] { return Cubic(2, {}, {}, {}); },
         "\nThe dimension of splines must be strictly positive.\n"},
        {"cubic method 5",
         [&] {
             // Method 5 lies outside the accepted range 1 to 4.
             return Cubic(5, line3, v3, {1, 1});
         },
         "\n\nCall to vexsplinitnd with invalid coefficient method (5). This argument mustbe in range [1,4]\n"},
        {"cubic method 0 before the dimension", [&] { return Cubic(0, {}, {}, {}); },
         "\n\nCall to vexsplinitnd with invalid coefficient method (0). This argument mustbe in range [1,4]\n"},
        {"cubic, six effective of seven", [&] { return Cubic(1, sevenAxes, values64, codes14); },
         "\n\nCall to vexsplinitnd with dim=7.(simplified to 6).\nMaximum dimension is 5 for cubic interpolation.\n"},
        {"cubic, six axes", [&] { return Cubic(1, sixAxes, values64, codes12); },
         "\n\nCall to vexsplinitnd with dim=6.\nMaximum dimension is 5 for cubic interpolation.\n"},
        {"linear, one point",
         [&] {
             // The single axis has one point, and the message counts axes from 1.
             return Linear({{1.0}}, {2.0}, {1, 1});
         },
         "\n\nLinear interpolation requires at least 2 data points in each direction.\nPlease check axis 1.\n\n"},
        {"cubic, one point on every axis",
         [&] {
             // Cubic with one point on each of two axes is refused at the first axis.
             return Cubic(1, {{4}, {0}}, {1}, {1, 1, 1, 1});
         },
         "\n\nCubic interpolation requires at least 2 data points in each direction.\nPlease check axis 1.\n\n"},
        {"constant, no points",
         [&] {
             // Constant interpolation needs one point per axis, so an empty axis is refused.
             return Constant({{}}, {}, {1, 1});
         },
         "\n\nConstant interpolation requires at least 1 data points in each direction.\nPlease check axis 1.\n\n"},
        {"linear, an empty axis set aside",
         [&] {
             // The second axis is empty, and the refusal names it even though v3 fits the first
             // axis.
             return Linear({{0, 1, 2}, {}}, v3, {1, 1, 1, 1});
         },
         "\n\nLinear interpolation requires at least 2 data points in each direction.\nPlease check axis 2.\n\n"},
        {"constant code 3",
         [&] {
             // Constant codes are limited to 1 and 2, while linear codes may go up to 4; here the
             // second code of axis 1 is out of range.
             return Constant(line3, v3, {1, 3});
         },
         "\n\nConstant interpolation requires the boundary condition indicator be in range 1 to 2.\n\n"
         "Please check the boundary conditions of axis 1.\n\n"},
        {"linear code 5 on the second axis",
         [&] {
             // Entry 3 of the indicators is the upper-end code of axis 2.
             return Linear({{0, 1}, {0, 1}}, {0, 1, 2, 3}, {1, 1, 1, 5});
         },
         "\n\nSpline interpolation requires the boundary condition indicator be in range 1 to 4.\n\n"
         "Please check the boundary conditions of axis 2.\n\n"},
        {"cubic extrapolation mode 3",
         [&] {
             // Modes come two per axis, so the 3 at entry 3 belongs to axis 2.
             return Cubic(1, {{0, 1}, {0, 1}}, {0, 1, 2, 3}, {1, 1, 1, 1}, {}, {1, 1, 2, 3});
         },
         "\n\nCubic interpolation requires the extrapolation mode indicator be in range 1 to 2.\n\n"
         "Please check 'ext_mode' on axis 2.\n\n"},
        {"constant second derivative with linear extrapolation",
         [&] {
             // Code 4 at the upper end of axis 2 is paired with mode 1 there, which the message
             // calls linear extrapolation.
             return Cubic(1, {{0, 1}, {0, 1, 2}}, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 4}, {}, {1, 1, 2, 1});
         },
         "\n\nBoundary condition 'constant y\"' is not compatible with 'linear extrapolation' mode.\n\n"
         "Please select 'cubic extrapolation' on axis 2.\n\n"},
        {"NaN on an axis",
         [&] {
             // Items are counted from 1, so the NaN is item 2 of axis 2.
             return Linear({{0, 1}, {0, kNaN}}, {0, 1, 2, 3}, {1, 1, 1, 1});
         },
         "\n\nNaN or Inf found in axis data.\nPlease check item 2 of axis 2.\n\n"},
        {"infinite table value",
         [&] {
             // Table values are checked as well as axes; -Inf is item 3.
             return Linear(line3, {0, 1, -kInf}, {1, 1});
         },
         "\n\nNaN or Inf found in table data.\nPlease check item 3 of table array.\n\n"},
        {"repeated knot",
         [&] {
             // The equal pair is named by its item numbers, 2 and 3, and by its values in
             // parentheses.
             return Linear({{0, 1, 1, 2}}, {0, 1, 2, 3}, {1, 1});
         },
         "\n\nSpline interpolation requires strictly monotonic x values.\n"
         "Please check items 2 and 3 (resp. 1 and 1) of axis 1.\n\n"},
        {"turning axis",
         [&] {
             // Axis 2 falls from 3 to 1 and then rises to 2, so the pair at items 2 and 3 turns.
             return Constant({{0, 1}, {3, 1, 2}}, {0, 0, 1, 1, 2, 2}, {1, 1, 1, 1});
         },
         "\n\nSpline interpolation requires strictly monotonic x values.\n"
         "Please check items 2 and 3 (resp. 1 and 2) of axis 2.\n\n"},
        {"cyclic ends differ",
         [&] {
             // Code 3 on axis 2 asks for cyclic ends, but the first layer (0, 1) and the last
             // layer (0, 1.5) differ.
             return Linear({{0, 1}, {0, 1, 2}}, {0, 1, 2, 3, 0, 1.5}, {1, 1, 3, 1});
         },
         "\n\nFor cyclic mode, the first and the last u values must be identical.\n"
         "Check the values of u in direction 2\n"},
    };
    for (const Case& c : cases) {
        // Discards earlier text so the comparison sees this case's messages alone.
        TakeErrors();
        EXPECT_EQ(c.build(), -1) << c.name;
        if (c.message != nullptr) {
            EXPECT_EQ(TakeErrors(), c.message) << c.name;
        }
        // A refusal must not leave a record that occupies a handle.
        EXPECT_EQ(LiveSplines(), 0) << c.name;
    }
}

TEST_F(GridSplineTest, HandlesAreReusedLowestFirstAndFreedAtTheEndOfTheRun) {
    const int a = Linear({{0, 1}}, {0, 1}, {1, 1});
    const int b = Constant({{0, 1}}, {0, 1}, {1, 1});
    const int c = Cubic(1, {{0, 1, 2}}, {0, 1, 4}, {1, 1});
    // On an empty table, handles start at 0 and grow by one per spline.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    int handle = b;
    EXPECT_EQ(splfree(&handle), 1);
    EXPECT_EQ(splfree(&handle), 1);  // a free record stays free
    EXPECT_EQ(FindNdSpline(b), nullptr);
    // The lowest free slot, b's, is taken again and holds the new data: midway between 5 and 6
    // gives 5.5.
    EXPECT_EQ(Linear({{0, 1}}, {5, 6}, {1, 1}), b);
    EXPECT_EQ(Value(b, {0.5}), 5.5);
    // Handle 3 lies past the table and -1 below it; both return 0 and print the index.
    handle = 3;
    EXPECT_EQ(splfree(&handle), 0);
    handle = -1;
    EXPECT_EQ(splfree(&handle), 0);
    EXPECT_EQ(TakeErrors(), "\n\nCall to splfree with invalid index 3\n\n\nCall to splfree with invalid index -1\n");

    // The end of the run frees everything and the table; the next spline starts a new one
    // with its own clean-up.
    VexcallAtEnd(0);
    EXPECT_EQ(GetNdSplineTable()->count, 0);
    EXPECT_EQ(GetNdSplineTable()->records, nullptr);
    // The count starts again, so the first handle is 0 once more.
    EXPECT_EQ(Linear({{0, 1}}, {0, 1}, {1, 1}), 0);
    EXPECT_EQ(GetNdSplineTable()->count, 1);
}

TEST_F(GridSplineTest, SingleAndNoPointAxesAreSetAside) {
    // Points (1, 5, 1): one effective axis, the caller's second.
    const int h = Linear({{7}, {0, 1, 2, 3, 4}, {-3}}, {0, 1, 4, 9, 16}, {1, 1, 1, 1, 1, 1});
    ASSERT_GE(h, 0);
    const NdSpline* s = FindNdSpline(h);
    // effectiveDimension counts kept axes and declaredDimension counts all of them; order[0] = 1
    // maps the kept axis to the caller's second axis, counted from 0.
    EXPECT_EQ(s->effectiveDimension, 1);
    EXPECT_EQ(s->declaredDimension, 3);
    EXPECT_EQ(s->order[0], 1);
    EXPECT_EQ(s->points[0], 5);
    // Coordinates on set-aside axes are ignored, so 100 and -100 are accepted far from 7 and -3.
    // On the kept axis, 2.5 lies between values 4 and 9: 4 + 0.5 * 5 = 6.5, with slope 5.
    EXPECT_EQ(Value(h, {100, 2.5, -100}), 6.5);
    EXPECT_EQ(First(h, 2, {100, 2.5, -100}), 5.0);
    EXPECT_EQ(First(h, 1, {100, 2.5, -100}), 0.0);
    // One slope per declared axis, with 0 for each axis set aside.
    EXPECT_EQ(AllFirst(h, {0, 2.5, 0}), (Values{0, 5, 0}));
    // A third axis of one point behind two interpolated ones.
    const int g = Linear({{0, 1}, {0, 2}, {5}}, {0, 1, 2, 3}, {1, 1, 1, 1, 1, 1});
    // The grid values are x + y, so both slopes are 1, and every second derivative, the cross term
    // included, is 0.
    EXPECT_EQ(AllFirst(g, {0.5, 1, 9}), (Values{1, 1, 0}));
    EXPECT_EQ(AllSecond(g, {0.5, 1, 9}), (Values{0, 0, 0, 0, 0, 0}));
    const int c = Cubic(1, {{0, 1, 2}, {0, 2, 3}, {5}}, {0, 1, 4, 1, 2, 5, 3, 4, 7}, {1, 1, 1, 1, 1, 1});
    const Values second = AllSecond(c, {0.5, 1, 9});
    // Entries 2, 4 and 5 are the ones paired with the set-aside third axis; entry 0 is the
    // curvature along x of 0, 1, 4.
    EXPECT_EQ(second[2], 0.0);
    EXPECT_EQ(second[4], 0.0);
    EXPECT_EQ(second[5], 0.0);
    EXPECT_NE(second[0], 0.0);
    // No axis with two points: the last axis is the one interpolated.
    const int k = Constant({{1}, {2}}, {9}, {1, 1, 1, 1});
    EXPECT_EQ(FindNdSpline(k)->order[0], 1);
    // Both coordinates are ignored, so a far-off point still gives the single value 9.
    EXPECT_EQ(Value(k, {-5, 5}), 9.0);
}

TEST_F(GridSplineTest, DecreasingAxesAreStoredAscendingWithTheirEndSettings) {
    // The first indicator belongs to the lower end, here the caller's last point.
    const int h = Linear({{3, 2, 1}}, {30, 15, 10}, {2, 1});
    const NdSpline* s = FindNdSpline(h);
    EXPECT_EQ(std::vector<double>(s->axes[0], s->axes[0] + 3), (Values{1, 2, 3}));
    EXPECT_EQ(std::vector<double>(s->values, s->values + 3), (Values{10, 15, 30}));
    // The lower-end code 2 holds 10 below the range, while the upper-end code 1 extends the last
    // slope of 15 per unit: 30 + 15 = 45.
    EXPECT_EQ(Value(h, {0}), 10.0);
    EXPECT_EQ(Value(h, {4}), 45.0);
    // Two decreasing axes of a grid: every grid value stays with its point.
    const Axes axes{{2, 1, 0}, {10, 5}};
    const Values values{1, 2, 3, 4, 5, 6};  // (x, y): (2,10) (1,10) (0,10) (2,5) (1,5) (0,5)
    const int g = Linear(axes, values, {1, 1, 1, 1});
    int i = 0;
    // Values run with x fastest, so y is the outer loop and each value pairs with its own point.
    for (double y : axes[1])
        for (double x : axes[0]) EXPECT_DOUBLE_EQ(Value(g, {x, y}), values[i++]) << x << " " << y;
    // The method-3 cubic must still pass through every grid value, up to rounding.
    const int c = Cubic(3, axes, values, {1, 1, 1, 1});
    i = 0;
    for (double y : axes[1])
        for (double x : axes[0]) EXPECT_NEAR(Value(c, {x, y}), values[i++], 1e-13) << x << " " << y;
}

TEST_F(GridSplineTest, CyclicEndsAreEqualLayersAndConstantCodesShiftByOne) {
    // Constant codes (2, 2) make the axis cyclic, (1, 1) hold the ends.
    EXPECT_EQ(Constant({{0, 1, 2}}, {5, 6, 7}, {2, 2}), -1);
    EXPECT_EQ(TakeErrors(),
              "\n\nFor cyclic mode, the first and the last u values must be identical.\n"
              "Check the values of u in direction 1\n");
    const int cyclic = Constant({{0, 1, 2}}, {5, 6, 5}, {1, 2});
    ASSERT_GE(cyclic, 0);
    EXPECT_EQ(FindNdSpline(cyclic)->indicators[0], kNdEndCyclic);
    EXPECT_EQ(FindNdSpline(cyclic)->indicators[1], kNdEndCyclic);
    // The period is 2, so 2.5 folds to 0.5 and 3.5 to 1.5, each taking the value of the knot at or
    // before it: 5, then 6.
    EXPECT_EQ(Value(cyclic, {2.5}), 5.0);
    EXPECT_EQ(Value(cyclic, {3.5}), 6.0);
    const int held = Constant({{0, 1, 2}}, {5, 6, 7}, {1, 1});
    EXPECT_EQ(FindNdSpline(held)->indicators[0], kNdEndHeld);
    // Exactly equal layers: -0 equals 0.
    EXPECT_GE(Linear({{0, 1}, {0, 1, 2}}, {0.0, 1, 2, 3, -0.0, 1}, {1, 1, 3, 3}), 0);
}

TEST_F(GridSplineTest, RedundantKnotsGoAndTheFunctionStays) {
    struct Case {
        bool linear;
        Ints codes;
        Values x, y, kept;
    };
    // Each case lists the knots that remain. Linear drops interior knots lying on the line through
    // their neighbours, constant drops knots that repeat the previous value, and cyclic constant
    // codes keep more of them.
    const Case cases[] = {
        {true, {1, 1}, {0, 1, 2, 3}, {0, 1, 2, 5}, {0, 2, 3}},
        {true, {1, 1}, {1, 2, 3}, {1, 1, 1}, {1, 3}},
        {true, {3, 3}, {0, 1, 2, 3, 4}, {0, 1, 2, 1, 0}, {0, 2, 4}},
        {false, {1, 1}, {0, 1, 2, 3}, {1, 1, 2, 2}, {0, 2}},
        {false, {1, 1}, {0, 1, 2}, {4, 4, 4}, {0}},
        {false, {2, 2}, {0, 1, 2}, {4, 4, 4}, {0, 1, 2}},
        {false, {2, 2}, {0, 1, 2, 3, 4, 5}, {4, 4, 4, 7, 7, 4}, {0, 1, 3, 5}},
    };
    for (const Case& c : cases) {
        const int h = c.linear ? Linear({c.x}, c.y, c.codes) : Constant({c.x}, c.y, c.codes);
        ASSERT_GE(h, 0);
        const NdSpline* s = FindNdSpline(h);
        EXPECT_EQ(std::vector<double>(s->axes[0], s->axes[0] + s->points[0]), c.kept);
        // The interpolant is the one of the full table.
        const int full = c.linear ? Linear({c.x, {0, 1}},
                                           [&] {
                                               Values twice = c.y;
                                               twice.insert(twice.end(), c.y.begin(), c.y.end());
                                               return twice;
                                           }(),
                                           {c.codes[0], c.codes[1], 1, 1})
                                  : -1;
        // Steps of 0.25 are exact in binary, so the sweep hits every knot and reaches 1.25 beyond
        // each end.
        for (double x = c.x.front() - 1.25; x <= c.x.back() + 1.25; x += 0.25) {
            const double reduced = Value(h, {x});
            if (full >= 0) {
                EXPECT_DOUBLE_EQ(reduced, Value(full, {x, 0.5})) << x;
            }
            if (!c.linear && x >= c.x.front() && x <= c.x.back()) {
                // The value of the knot at or before x.
                int i = 0;
                while (i + 1 < static_cast<int>(c.x.size()) && c.x[i + 1] <= x) ++i;
                // On a cyclic axis the last knot carries the first knot's value, so x at the top
                // knot is compared with y[0].
                if (c.codes[0] == 2 && i == static_cast<int>(c.x.size()) - 1) i = 0;
                EXPECT_EQ(reduced, c.y[i]) << x;
            }
        }
    }
}

TEST_F(GridSplineTest, GridLinearIndexRunsAxisZeroFastest) {
    int npts[3] = {4, 3, 2};
    int at[3] = {3, 2, 1};
    // Axis 0 has stride 1, axis 1 stride 4 and axis 2 stride 12: 3 + 8 + 12 = 23.
    EXPECT_EQ(GridLinearIndex(at, npts, 3), 3 + 4 * (2 + 3 * 1));
    int first[1] = {5};
    // With one axis the index is the coordinate itself.
    EXPECT_EQ(GridLinearIndex(first, npts, 1), 5);
    int order[4];
    int effective = 0;
    int points[4] = {1, 5, 1, 2};
    // Axes 1 and 3, which have two or more points, come first and their count is returned; the
    // single-point axes 2 and 0 follow.
    EXPECT_EQ(OrderAxesByPoints(4, points, order, &effective), 2);
    EXPECT_EQ(effective, 2);
    EXPECT_EQ((Ints(order, order + 4)), (Ints{1, 3, 2, 0}));
}

TEST_F(GridSplineTest, FailedAllocationsLeaveNoRecordAndNoLeak) {
    // A cubic spline with an axis set aside (its permutation copies the table) and the
    // Akima ends (which solve for parabolas), and a linear one with redundant knots.
    auto build = [&] {
        Cubic(2, {{0, 1, 2, 3}, {4}, {0, 1, 3}}, {0, 1, 4, 9, 1, 2, 5, 10, 2, 3, 6, 11}, {1, 1, 1, 1, 2, 1},
              {0, 0, 0, 0, 0.5, 0}, {2, 2, 1, 1, 1, 2});
        Linear({{2}, {0, 1, 2, 3}}, {0, 1, 2, 5}, {1, 1, 2, 2});
    };
    ASSERT_EQ(VexGuard(s, build), 0);
    ASSERT_EQ(LiveSplines(), 2);
    // Clears the spline table and the end-of-run registry, so the counted pass starts from
    // nothing.
    VexcallAtEnd(0);
    ReleaseAtEndRegistry();
    const long before = VexAllocationCount();
    ASSERT_EQ(VexGuard(s, build), 0);
    // The allocations of one complete build give the number of failure points to try.
    const long needed = VexAllocationCount() - before;
    ASSERT_GT(needed, 20);
    for (long k = 0; k < needed; ++k) {
        VexcallAtEnd(0);
        ReleaseAtEndRegistry();
        TakeErrors();
        // Makes allocation k fail, counting from this call; -1 turns the injection off again
        // before the checks.
        VexFailAllocationAfter(k);
        const int result = VexGuard(s, build);
        VexFailAllocationAfter(-1);
        // A refusal says so; only a failed work area stops the run.
        const std::string errors = TakeErrors();
        // Only one allocation fails, so the other spline is still built and one record is live.
        if (result == 0) {
            EXPECT_EQ(LiveSplines(), 1) << "failure point " << k;
            EXPECT_NE(errors.find("Unable to allocate memory"), std::string::npos) << "failure point " << k;
        } else {
            EXPECT_EQ(result, kGuardStopped);
            EXPECT_NE(errors.find("Could not allocate storage in "), std::string::npos) << errors;
        }
    }
}

}  // namespace
