// Spline families over T1D and T3D data and two-dimensional linear splines: construction
// checks and their messages in order, level order, end rules, held level intervals and cells
// under scripted flags, cyclic seams, handles, freeing and the evaluations that stop the run.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime/system/fatal_stop.h"
#include "tables/splines/cubic_spline_1d.h"
#include "tables/splines/grid_spline_support.h"
#include "tables/splines/linear_spline_1d.h"
#include "tables/splines/linear_spline_2d.h"
#include "tables/splines/multi_spline.h"

namespace {

// Arguments of one family: curves by level, in the order given.
struct FamilyData {
    // One count per curve, in call order; x and z hold every curve's points back to back, so a
    // curve's values start after the sum of the earlier counts, and levels holds one level per
    // curve.
    Ints points;
    Values x, levels, z;
    // Indicators default to 1, which the tests show extends the family in a straight line. Type 0
    // builds linear curves and type 1 cubic ones. The out-of-range indicators accept 1, 2 or 3: 2
    // holds the boundary curve and 3 makes that side cyclic.
    int top = 1, bottom = 1, cubicLeft = 1, cubicRight = 1, left = 1, right = 1, type = 0;
    double cubicLeftData = 0.0, cubicRightData = 0.0;
    // Appends one curve and takes cx and cz to be equal in length, since only cx sets the count.
    // Levels are kept in the order given, so any sorting is left to the creation call.
    void Curve(double level, Values cx, Values cz) {
        points.push_back(static_cast<int>(cx.size()));
        levels.push_back(level);
        x.insert(x.end(), cx.begin(), cx.end());
        z.insert(z.end(), cz.begin(), cz.end());
    }
};

class SplineFamilyTest : public GridSplineTest {
protected:
    // The creation call takes every argument by pointer, so the count goes through a local. The
    // result is the new handle, or -1 when the family is refused.
    int Make(FamilyData& f) {
        int count = static_cast<int>(f.levels.size());
        return CreateMultiSplineSpace(&count, f.points.data(), f.x.data(), f.levels.data(), f.z.data(), &f.top,
                                      &f.bottom, &f.cubicLeft, &f.cubicLeftData, &f.cubicRight, &f.cubicRightData,
                                      &f.left, &f.right, &f.type);
    }
    // A stack of families, one per z level, all with the settings of the first.
    int Make3d(std::vector<FamilyData>& families, Values zLevels) {
        // Flattens the families for one call: slices gets the curve count of each family, and
        // points, x, levels and z are concatenated in family order, so family k's curves follow
        // those of families 0 to k-1.
        Ints points, slices;
        Values x, levels, z;
        for (FamilyData& f : families) {
            slices.push_back(static_cast<int>(f.levels.size()));
            points.insert(points.end(), f.points.begin(), f.points.end());
            x.insert(x.end(), f.x.begin(), f.x.end());
            levels.insert(levels.end(), f.levels.begin(), f.levels.end());
            z.insert(z.end(), f.z.begin(), f.z.end());
        }
        // Only the first family's indicators, end data and type reach the call; the settings of
        // the other families are ignored.
        FamilyData& f = families[0];
        // count is the number of families, one per z level, and total is the number of curves over
        // all of them; for example, three families of two curves give 3 and 6.
        int count = static_cast<int>(families.size()), total = static_cast<int>(levels.size());
        return CreateMultiSpline3dSpace(&count, &total, points.data(), slices.data(), x.data(), levels.data(),
                                        zLevels.data(), z.data(), &f.top, &f.bottom, &f.cubicLeft, &f.cubicLeftData,
                                        &f.cubicRight, &f.cubicRightData, &f.left, &f.right, &f.type);
    }
    // The evaluators take every argument by pointer, so these wrappers pass copies. Option 1 lets
    // an evaluator hold its level interval between accepted points, while option 0 picks the
    // interval of y on each call.
    double V(int h, double x, double y, int option = 0) { return getmspl_(&h, &x, &y, &option); }
    double Dx(int h, double x, double y, int option = 0) { return getmspdx_(&h, &x, &y, &option); }
    double Dy(int h, double x, double y, int option = 0) { return getmspdy_(&h, &x, &y, &option); }
    double V3(int h, double x, double y, double z, int option = 0) { return getm3dspl_(&h, &x, &y, &z, &option); }
    double Dz(int h, double x, double y, double z, int option = 0) { return getmspdz_(&h, &x, &y, &z, &option); }

    // z lists x1 fastest, so (x1_i, x2_j) sits at i + n1 j. The four end indicators are passed in
    // order; ends[0] = 2 holds x1 below its range and ends[3] = 2 holds x2 above it.
    int Grid2d(Values x1, Values x2, Values z, Ints ends) {
        int n1 = static_cast<int>(x1.size()), n2 = static_cast<int>(x2.size());
        return CreateLinearSplineSpace2d(&n1, &n2, x1.data(), x2.data(), z.data(), &ends[0], &ends[1], &ends[2],
                                         &ends[3]);
    }
    // G gives the value, G1 the slope along x1 and G2 the slope along x2; on the plane z = x1 + x2
    // below, both slopes are 1.
    double G(int h, double a, double b, int option = 0) { return getlspl2_(&h, &a, &b, &option); }
    double G1(int h, double a, double b, int option = 0) { return getlspdx_(&h, &a, &b, &option); }
    double G2(int h, double a, double b, int option = 0) { return getlsp2d_(&h, &a, &b, &option); }

    // True only when the body ended in the run-stopping path that VexGuard catches; the stop's
    // message is then read with TakeErrors.
    bool Stops(const std::function<void()>& body) { return VexGuard(s, body) == kGuardStopped; }
    // Writes the fixture's firstCall field; the held-interval tests clear it before their first
    // evaluation with option 1.
    void FirstCall(int on) { s->firstCall = on; }
};

// Three straight level curves z = level + x over x in [0, 10].
FamilyData Lines(Values levels) {
    FamilyData f;
    // Each level gets two points, z = level at x = 0 and level + 10 at x = 10, so every curve is z
    // = level + x and the whole family is the plane z = x + y.
    for (double level : levels) f.Curve(level, {0, 10}, {level, level + 10});
    return f;
}

TEST_F(SplineFamilyTest, LevelsAreSortedAndMustDiffer) {
    FamilyData f = Lines({30, 20, 10});
    // Levels given descending (30, 20, 10) are stored ascending. On the plane z = x + y the point
    // (4, 25) gives 29, with both slopes 1.
    const int h = Make(f);
    ASSERT_EQ(h, 0);
    const MultiSpline& m = GetMultiSplineTable()->records[h];
    EXPECT_EQ(Values(m.levels, m.levels + 3), (Values{10, 20, 30}));
    EXPECT_EQ(V(h, 4.0, 25.0), 29.0);
    EXPECT_EQ(Dx(h, 4.0, 25.0), 1.0);
    EXPECT_EQ(Dy(h, 4.0, 25.0), 1.0);
    // Two equal levels are refused, and the message names the repeated value 10.
    FamilyData same = Lines({10, 20, 10});
    EXPECT_EQ(Make(same), -1);
    EXPECT_EQ(TakeErrors(),
              "\n\nError in multiple splines: the y-values are not strictly monotonic (see items which values are "
              "10).\n\n");
    // A refused family of equal levels leaves nothing behind: its curves are freed and its
    // record is taken by the next family.
    auto liveCurves = [] {
        // Counts the linear-curve records whose freed flag is 0, that is, the curves still in use.
        int live = 0;
        const LinearSplineTable* t = GetLinearSplineTable();
        for (int i = 0; i < t->count; ++i) live += t->records[i].freed == 0;
        return live;
    };
    // The three live curves belong to the first family; the refused family built three more and
    // freed them.
    EXPECT_EQ(liveCurves(), 3);
    // The refused family still took record 1 and left it with null level and handle arrays.
    ASSERT_EQ(GetMultiSplineTable()->count, 2);
    EXPECT_EQ(GetMultiSplineTable()->records[1].levels, nullptr);
    EXPECT_EQ(GetMultiSplineTable()->records[1].handles, nullptr);
    // Building f again takes record 1 back instead of a new record 2, and the live curve count
    // grows to six.
    EXPECT_EQ(Make(f), 1);
    EXPECT_EQ(liveCurves(), 6);
    EXPECT_EQ(V(1, 4.0, 25.0), 29.0);
    // So does a family of cubic curves.
    FamilyData cubic;
    cubic.type = 1;
    // Three points per curve, because cubic curves need at least three; the level 20 repeats.
    for (double level : {10.0, 20.0, 20.0}) cubic.Curve(level, {0, 5, 10}, {level, level + 5, level + 10});
    EXPECT_EQ(Make(cubic), -1);
    EXPECT_EQ(TakeErrors(),
              "\n\nError in multiple splines: the y-values are not strictly monotonic (see items which values are "
              "20).\n\n");
    int liveCubic = 0;
    const CubicSplineTable* cubicTable = GetCubicSplineTable();
    for (int i = 0; i < cubicTable->count; ++i) liveCubic += cubicTable->records[i].freed == 0;
    // No cubic curve stays live, because every one built for the refused family was freed.
    EXPECT_EQ(liveCubic, 0);
    // Record 1 was reused by f, so the cubic refusal took record 2, which is again left without
    // levels.
    ASSERT_EQ(GetMultiSplineTable()->count, 3);
    EXPECT_EQ(GetMultiSplineTable()->records[2].levels, nullptr);
}

TEST_F(SplineFamilyTest, ConstructionChecksComeInOrder) {
    // Each case alters a valid family of levels 1, 2 and 3 and expects only the message of the
    // first check it fails, so the list also fixes the order in which the checks run.
    struct Case {
        std::function<void(FamilyData&)> change;
        std::string message;
    };
    // x[3] is the second x of curve 2 and levels[2] is the third level, so the messages number
    // both values and curves from 1.
    const double nan = std::nan("");
    const Case cases[] = {
        {[](FamilyData& f) { f = Lines({1}); }, "\n\nFor multiple splines there must be at least 2 splines!\n\n"},
        {[](FamilyData& f) { f.Curve(40, {1}, {2}); },
         "\n\nFor multiple splines, each spline must have at least 2 data points.\nThis is not the case for the "
         "spline # 4\n\n"},
        {[&](FamilyData& f) { f.x[3] = nan; },
         "\n\nError in multiple splines: the 2th x-value of the spline # 2 is NaN of Inf."},
        {[&](FamilyData& f) { f.z[0] = INFINITY; },
         "\n\nError in multiple splines: the 1th z-value of the spline # 1 is NaN of Inf."},
        {[&](FamilyData& f) { f.levels[2] = nan; }, "\n\nError in multiple splines: the 3th y-value is NaN of Inf."},
        {[](FamilyData& f) { f.x[5] = 0; },
         "\n\nError in multiple splines: the x-values of the spline # 3 are not strictly monotonic (see items 1 and 2 "
         "which values are 0 and 0).\n\n"},
        {[](FamilyData& f) { f.type = 2; }, "\n\nFor multiple splines, the spline type indicator must be 0 or 1.\n\n"},
        {[](FamilyData& f) { f.left = 0; },
         "\n\nFor multiple splines the left-hand data out of range indicator must be 1, 2 or 3.\n\n"},
        {[](FamilyData& f) { f.right = 4; },
         "\n\nFor multiple splines the right-hand data out of range indicator must be 1, 2 or 3.\n\n"},
        {[](FamilyData& f) { f.top = 0; },
         "\n\nFor multiple splines the top data out of range indicator must be 1, 2 or 3.\n\n"},
        {[](FamilyData& f) { f.bottom = 9; },
         "\n\nFor multiple splines the bottom data out of range indicator must be 1, 2 or 3.\n\n"},
        {[](FamilyData& f) { f.left = 3; },
         "\n\nError in multiple splines: for cyclic linear splines the first and last z-values must be the same.\n"
         "This is not the case in the spline 1.\n\n"},
        {[](FamilyData& f) {
             // Two curves with 2 and 3 points and plain ends pass every earlier check. top = 3
             // makes the level axis cyclic, which requires equal point counts in the first and
             // last curves.
             f = FamilyData();
             f.Curve(0, {0, 1}, {1, 2});
             f.Curve(1, {0, 1, 2}, {1, 2, 3});
             f.top = 3;
         },
         "\n\nError in multiple splines: for cyclic linear splines the first and last splines must have the same "
         "number of points.\n\n"},
        {[](FamilyData& f) { f.bottom = 3; },
         "\n\nError in multiple splines: for cyclic linear splines the first and last z-values must be the same.\n\n"},
        // A cubic family whose curve splinit_ refuses: its reason, then the family's line.
        {[](FamilyData& f) { f.type = 1; },
         "\n\nFor cubic splines there must be at least 3 data points.\n\n"
         "\nError in multiple spline structure initialisation.\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh valid family, so only its own change can cause a refusal.
        // The bottom = 3 case fails because the curves at levels 1 and 3 hold different z-values.
        FamilyData f = Lines({1, 2, 3});
        c.change(f);
        // Every case returns -1, and TakeErrors reads and clears its message before the next case
        // runs.
        EXPECT_EQ(Make(f), -1);
        EXPECT_EQ(TakeErrors(), c.message);
    }
    // The failed cubic family left its record free for the next one.
    FamilyData ok = Lines({1, 2, 3});
    EXPECT_EQ(Make(ok), 0);
}

TEST_F(SplineFamilyTest, OutsideTheLevels) {
    FamilyData held = Lines({10, 20, 30});
    // With indicators 2 the family holds its edges: below level 10 the level-10 curve gives 10 + 4
    // = 14 with y-slope 0, and above 30 the level-30 curve gives 34.
    held.bottom = 2;
    held.top = 2;
    const int h = Make(held);
    EXPECT_EQ(V(h, 4.0, -5.0), 14.0);
    EXPECT_EQ(Dy(h, 4.0, -5.0), 0.0);
    EXPECT_EQ(V(h, 4.0, 99.0), 34.0);
    FamilyData straight = Lines({10, 20, 30});
    // Default indicators 1 extend the plane: -5 + 4 = -1 with y-slope 1, and 99 + 4 = 103.
    const int g = Make(straight);
    EXPECT_EQ(V(g, 4.0, -5.0), -1.0);
    EXPECT_EQ(Dy(g, 4.0, -5.0), 1.0);
    EXPECT_EQ(V(g, 4.0, 99.0), 103.0);
}

// Each evaluator holds its own level interval between accepted points; option 0 never holds.
TEST_F(SplineFamilyTest, LevelIntervalsAreHeldPerEvaluator) {
    // The three curves form a tent in y that is flat in x: 0 at level 0, 10 at 10 and 0 at 20, so
    // y = 5 gives 5 with y-slope 1 on the lower interval.
    FamilyData f;
    f.Curve(0, {0, 10}, {0, 0});
    f.Curve(10, {0, 10}, {10, 10});
    f.Curve(20, {0, 10}, {0, 0});
    const int h = Make(f);
    // With firstCall cleared, the first option-1 calls at y = 5 take the lower interval [0, 10]
    // for the value and for the y-derivative.
    FirstCall(0);
    EXPECT_EQ(V(h, 1.0, 5.0, 1), 5.0);
    EXPECT_EQ(Dy(h, 1.0, 5.0, 1), 1.0);
    // Under kEvalOrdinary the held interval [0, 10] is extended: at y = 15 its slope 1 gives 15
    // instead of the tent's 5.
    Flag(kEvalOrdinary);
    EXPECT_EQ(V(h, 1.0, 15.0, 1), 15.0);  // the lower interval goes on
    EXPECT_EQ(V(h, 1.0, 15.0, 0), 5.0);   // option 0: the interval of y
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalOrdinary);
    // kEvalCheck still returns the held value, but it reports the crossing as kDiscHard, while
    // kEvalOrdinary left the status unchanged.
    Flag(kEvalCheck);
    EXPECT_EQ(V(h, 1.0, 15.0, 1), 15.0);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    // kEvalAccepted takes the interval of y again, [10, 20], where 15 gives 5.
    Flag(kEvalAccepted);
    EXPECT_EQ(V(h, 1.0, 15.0, 1), 5.0);
    // The y-derivative still holds the interval it took at its own last accepted point.
    Flag(kEvalOrdinary);
    EXPECT_EQ(Dy(h, 1.0, 15.0, 1), 1.0);
    Flag(kEvalAccepted);
    // Once accepted, the derivative moves to [10, 20], whose slope is -1.
    EXPECT_EQ(Dy(h, 1.0, 15.0, 1), -1.0);
}

// A cyclic level axis: crossing the seam while held continues the held interval one period
// beyond it, upward and downward; neighbouring intervals continue without a shift.
TEST_F(SplineFamilyTest, CyclicLevelSeam) {
    FamilyData f;
    // Levels run from 0 to 360 by 90 with z equal to the level, except at 360, which repeats the z
    // of level 0 as a cyclic axis requires of its first and last curves.
    for (double level : {0.0, 90.0, 180.0, 270.0, 360.0})
        f.Curve(level, {0, 1}, {level == 360.0 ? 0.0 : level, level == 360.0 ? 0.0 : level});
    // Indicator 3 on both top and bottom makes the level axis cyclic with period 360.
    f.top = 3;
    f.bottom = 3;
    const int h = Make(f);
    ASSERT_GE(h, 0) << TakeErrors();
    FirstCall(0);
    // 350 lies in [270, 360], where z falls from 270 to 0: 270 - 270 * 80 / 90 = 30.
    EXPECT_EQ(V(h, 0.5, 350.0, 1), 270.0 - 270.0 * 80.0 / 90.0);
    // 710 is 350 plus one period, so it gives the same 30 as the unheld evaluation at 350.
    EXPECT_EQ(V(h, 0.5, 710.0, 1), V(h, 0.5, 350.0, 0));
    // 370 - 360 = 10 would fall in [0, 90], but under kEvalOrdinary the held [270, 360] is used
    // instead: 270 - 270 * 100 / 90 = -30.
    Flag(kEvalOrdinary);
    // Up across 360: the last interval at 370 extrapolates beyond its upper level.
    EXPECT_NEAR(V(h, 0.5, 370.0, 1), 270.0 - 270.0 * 100.0 / 90.0, 1e-12);
    // Accepted at 10, the interval becomes [0, 90], where z = y gives 10.
    Flag(kEvalAccepted);
    EXPECT_EQ(V(h, 0.5, 10.0, 1), 10.0);
    // Down across 0: the first interval at -10 extrapolates below its lower level.
    Flag(kEvalOrdinary);
    EXPECT_NEAR(V(h, 0.5, -10.0, 1), -10.0, 1e-12);
    // To the neighbour: the first interval goes on above 90.
    EXPECT_NEAR(V(h, 0.5, 100.0, 1), 100.0, 1e-12);
}

TEST_F(SplineFamilyTest, FamiliesAreFreedAndReused) {
    // Two families of levels 1 and 2 take records 0 and 1.
    FamilyData a = Lines({1, 2}), b = Lines({1, 2});
    const int first = Make(a);
    const int second = Make(b);
    // The first linear-curve handle of the first family, checked below to be freed along with it.
    const int curve = GetMultiSplineTable()->records[first].handles[0];
    int h = first;
    // Freeing returns 1 and also frees the family's curves.
    EXPECT_EQ(msplfree_(&h), 1);
    EXPECT_EQ(GetLinearSplineTable()->records[curve].freed, 1);
    EXPECT_EQ(msplfree_(&h), 1);  // freed before: nothing to do
    EXPECT_EQ(TakeErrors(), "");
    // A freed handle counts as never created: evaluating it stops the run, and the message names
    // index 0.
    EXPECT_TRUE(Stops([&] { V(first, 0.0, 1.0); }));
    EXPECT_EQ(TakeErrors(),
              "\n\nCall to getmspl_ with invalid index 0\nNo multiple spline with this index has been created.\n"
              "Terminating program.\n\n");
    FamilyData c = Lines({5, 6});
    // The new family takes the freed record 0; its plane z = x + y gives 6.5 at (1, 5.5).
    EXPECT_EQ(Make(c), first);
    EXPECT_EQ(V(first, 1.0, 5.5), 6.5);
    // Only records 0 and 1 exist, so index 2 is out of range. msplfree_ returns 0 with a message
    // but does not stop, unlike the evaluators below.
    int bad = 2;
    EXPECT_EQ(msplfree_(&bad), 0);
    EXPECT_EQ(TakeErrors(),
              "\nCall to msplfree_ with invalid index 2\nNo multiple spline with this index has been created.\n");
    // The x- and y-derivatives stop on a bad index with the same message as getmspl_, each naming
    // its own function.
    for (const auto& call : std::vector<std::pair<std::string, std::function<void()>>>{
             {"getmspdx_", [&] { Dx(bad, 0, 0); }}, {"getmspdy_", [&] { Dy(bad, 0, 0); }}}) {
        EXPECT_TRUE(Stops(call.second));
        EXPECT_EQ(TakeErrors(), "\n\nCall to " + call.first +
                                    " with invalid index 2\nNo multiple spline with this index has been "
                                    "created.\nTerminating program.\n\n");
    }
    (void)second;
}

TEST_F(SplineFamilyTest, StacksOverZLevels) {
    std::vector<FamilyData> families = {Lines({10, 20}), Lines({10, 20}), Lines({10, 20})};
    // The families at z = 1, 0, -1 (given descending) carry z into their values.
    for (std::size_t k = 0; k < families.size(); ++k)
        for (double& v : families[k].z) v += 100.0 * (1.0 - static_cast<double>(k));
    const int h = Make3d(families, {1, 0, -1});
    ASSERT_EQ(h, 0) << TakeErrors();
    // At (2, 15, 0.5) the value is 15 + 2 + 100 * 0.5 = 67, with z-slope 100 and x- and y-slopes
    // 1.
    EXPECT_EQ(V3(h, 2.0, 15.0, 0.5), 17.0 + 50.0);
    EXPECT_EQ(Dz(h, 2.0, 15.0, 0.5), 100.0);
    int option = 0;
    double x = 2.0, y = 15.0, z = 0.5;
    int handle = h;
    EXPECT_EQ(getm3dspdx_(&handle, &x, &y, &z, &option), 1.0);
    EXPECT_EQ(getm3dspdy_(&handle, &x, &y, &z, &option), 1.0);
    // A z order that is not monotonic is refused; its families stay, the record is free.
    std::vector<FamilyData> more = {Lines({10, 20}), Lines({10, 20}), Lines({10, 20})};
    // The z levels 10, 30, 20 rise and then fall, and the message names items 2 and 3.
    EXPECT_EQ(Make3d(more, {10, 30, 20}), -1);
    EXPECT_EQ(TakeErrors(),
              "\n\nError in multiple splines: the z-values are not strictly monotonic (see items 2 and 3 which "
              "values are 30 and 20).\n\n");
    // A single family is too few, and a family with one curve is too short; both messages are read
    // together after the second call.
    std::vector<FamilyData> one = {Lines({10, 20})};
    EXPECT_EQ(Make3d(one, {1}), -1);
    std::vector<FamilyData> thin = {Lines({10, 20}), Lines({10})};
    EXPECT_EQ(Make3d(thin, {1, 2}), -1);
    EXPECT_EQ(TakeErrors(),
              "\n\nFor multiple splines there must be at least 2 splines in the z-direction!\n\n"
              "\n\nFor multiple splines, each z-direction must have at least 2 data points.\nThis is not the case for "
              "the spline # 2\n\n");
    // A family with equal levels gives its own message first, then the line for the whole
    // structure.
    std::vector<FamilyData> broken = {Lines({10, 20}), Lines({10, 10})};
    EXPECT_EQ(Make3d(broken, {1, 2}), -1);
    EXPECT_EQ(TakeErrors(),
              "\n\nError in multiple splines: the y-values are not strictly monotonic (see items which values are "
              "10).\n\n\nError in multiple spline structure initialisation.\n");
    // The refusals above left record 1 free, so the valid stack gets handle 1.
    EXPECT_EQ(Make3d(more, {1, 2, 3}), 1);
    handle = 1;
    // Freeing a 3d handle twice returns 1 both times. An index never created returns 0 with a
    // message and no stop.
    EXPECT_EQ(m3dsplfree_(&handle), 1);
    EXPECT_EQ(m3dsplfree_(&handle), 1);
    handle = 5;
    EXPECT_EQ(m3dsplfree_(&handle), 0);
    // The freed 3d handle stops the run. getm3dspl_'s message says "multiple 3d spline", where
    // m3dsplfree_ says "multiple spline".
    EXPECT_TRUE(Stops([&] { V3(1, 0, 0, 0); }));
    EXPECT_EQ(TakeErrors(),
              "\nCall to m3dsplfree_ with invalid index 5\nNo multiple spline with this index has been created.\n"
              "\n\nCall to getm3dspl_ with invalid index 1\nNo multiple 3d spline with this index has been created.\n"
              "Terminating program.\n\n");
    // getmspdz_ stops on index 7 and gives its own name in the message.
    EXPECT_TRUE(Stops([&] { Dz(7, 0, 0, 0); }));
    EXPECT_EQ(TakeErrors(),
              "\n\nCall to getmspdz_ with invalid index 7\nNo multiple spline with this index has been created.\n"
              "Terminating program.\n\n");
}

TEST_F(SplineFamilyTest, Grid2dEnds) {
    // z = x1 + x2 on 2 x 2 points: exact everywhere with indicators 1.
    const int h = Grid2d({0, 1}, {0, 2}, {0, 1, 2, 3}, {1, 1, 1, 1});
    for (auto [a, b] : std::vector<std::pair<double, double>>{{0.3, 1.1}, {-2, 5}, {4, -3}}) {
        EXPECT_NEAR(G(h, a, b), a + b, 1e-14);
        EXPECT_NEAR(G1(h, a, b), 1.0, 1e-14);
        EXPECT_NEAR(G2(h, a, b), 1.0, 1e-14);
    }
    // x2 held above its range: every x1 region takes the last x2 line; its slope is 0.
    const Values x1{0, 1, 2}, x2{0, 1};
    const Values z{0, 1, 4, 10, 20, 30};  // (x1_i, x2_j) at i + 3 j
    // The rows are 0, 1, 4 at x2 = 0 and 10, 20, 30 at x2 = 1. Held above, x2 = 5 reads the second
    // row, extended in x1 with slope 10: -1 gives 0, 0.5 gives 15 and 3 gives 40.
    const int held = Grid2d(x1, x2, z, {1, 1, 1, 2});
    EXPECT_EQ(G(held, -1.0, 5.0), 0.0);
    EXPECT_EQ(G(held, 0.5, 5.0), 15.0);
    EXPECT_EQ(G(held, 3.0, 5.0), 40.0);
    EXPECT_EQ(G2(held, 0.5, 5.0), 0.0);
    // An upper 3 on an axis that is not cyclic holds its boundary values.
    const int upper3 = Grid2d(x1, x2, z, {1, 1, 1, 3});
    EXPECT_EQ(G(upper3, 0.5, 5.0), 15.0);
    EXPECT_EQ(G2(upper3, 0.5, 5.0), 0.0);
    // x1 held below: independent of x1, slope 0.
    const int low = Grid2d(x1, x2, z, {2, 1, 1, 1});
    EXPECT_EQ(G(low, -7.0, 0.5), 5.0);
    EXPECT_EQ(G(low, -1.0, 0.5), 5.0);
    EXPECT_EQ(G1(low, -1.0, 0.5), 0.0);
    // Descending axes are stored ascending; single values address the stored order.
    const int down = Grid2d({2, 1, 0}, {1, 0}, {30, 20, 10, 4, 1, 0}, {1, 1, 1, 1});
    EXPECT_EQ(G(down, 0.5, 0.5), G(low, 0.5, 0.5));
    // Grid positions count from 0 in the stored ascending order, so (2, 0) is x1 = 2, x2 = 0,
    // where the value becomes 8.
    setlspl2point_(const_cast<int*>(&down), 2, 0, 8.0);
    EXPECT_EQ(G(down, 2.0, 0.0), 8.0);
    // Position 3 is past the last x1 index 2, so the call stops the run.
    EXPECT_TRUE(Stops([&] { setlspl2point_(const_cast<int*>(&down), 3, 0, 1.0); }));
    EXPECT_EQ(TakeErrors(),
              "\n\nCall to setlspl2point_ with grid position (3, 0) outside the 3 x 2 grid\nTerminating program.\n\n");
    // The five grids built in this test are all still counted.
    EXPECT_EQ(GetLinearSpline2dTable()->count, 5);
}

TEST_F(SplineFamilyTest, Grid2dRefusals) {
    struct Case {
        Values x1, x2, z;
        Ints ends;
        std::string message;
    };
    // Each case breaks one check: too few x1 points, equal x1 values, falling x2 values, a
    // left-hand indicator of 0, a right-hand indicator of 4, and cyclic ends whose first and last
    // values differ.
    const Case cases[] = {
        {{0},
         {0, 1},
         {0, 1},
         {1, 1, 1, 1},
         "\n\nFor 2D linear splines there must be at least 2 data points in each direction.\n\n"},
        {{0, 0},
         {0, 1},
         {0, 1, 2, 3},
         {1, 1, 1, 1},
         "\n\nFor 2D linear splines the x-values must be strictly monotonic (see items 1 and 2 which values are 0 and "
         "0).\n\n"},
        {{0, 1},
         {0, 1, 0.5},
         {0, 1, 2, 3, 4, 5},
         {1, 1, 1, 1},
         "\n\nFor 2D linear splines the y-values must be strictly monotonic (see items 2 and 3 which values are 1 and "
         "0.5).\n\n"},
        {{0, 1},
         {0, 1},
         {0, 1, 2, 3},
         {1, 1, 0, 1},
         "\n\nFor 2D linear splines the left-hand data out of range indicator must be 1 or 3.\n\n"},
        {{0, 1},
         {0, 1},
         {0, 1, 2, 3},
         {1, 4, 1, 1},
         "\n\nFor 2D linear splines the right-hand data out of range indicator must be 1 or 3.\n\n"},
        {{0, 1},
         {0, 1, 2},
         {5, 5, 6, 6, 7, 8},
         {3, 1, 1, 1},
         "\n\nFor cyclic 2D linear splines, the first and the last x1 values must be the same\nCheck the 3 column of "
         "z values\n"},
        {{0, 1, 2},
         {0, 1},
         {1, 2, 3, 1, 2, 4},
         {1, 1, 3, 1},
         "\n\nFor cyclic 2D linear splines, the first and the last x2 values must be the same\nCheck the 3 row of z "
         "values\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Grid2d(c.x1, c.x2, c.z, c.ends), -1);
        EXPECT_EQ(TakeErrors(), c.message);
    }
    // No refused grid keeps a record, so no grid exists and index 0 stops the evaluator.
    EXPECT_EQ(GetLinearSpline2dTable()->count, 0);
    EXPECT_TRUE(Stops([&] { G(0, 0, 0); }));
    EXPECT_EQ(TakeErrors(), "\n\nCall to getlspl2_ with invalid index 0\nTerminating program.\n\n");
    const int h = Grid2d({0, 1}, {0, 1}, {0, 1, 2, 3}, {1, 1, 1, 1});
    int handle = h;
    // Only directions 1 and 2 exist, so direction 3 stops the run.
    EXPECT_TRUE(Stops([&] { ComputeSlopes2d(&handle, 3); }));
    EXPECT_EQ(TakeErrors(), "\n\nFor 2D linear splines the derivation direction must be 1 or 2.\n\n");
    // Slopes can be computed again for a direction already done. On z = {0, 1, 2, 3} over unit
    // axes, the x1 slope is 1 and the x2 slope is 2.
    ComputeSlopes2d(&handle, 1);
    ComputeSlopes2d(&handle, 2);
    ComputeSlopes2d(&handle, 2);
    const LinearSpline2d& r = GetLinearSpline2dTable()->records[h];
    EXPECT_EQ(r.slopes1[0][1], 1.0);
    EXPECT_EQ(r.slopes2[1][0], 2.0);
}

TEST_F(SplineFamilyTest, Grid2dHoldsItsCell) {
    // Both rows are equal, so z depends on x1 only: slope 1 on [0, 1] and slope 3 on [1, 2].
    const int h = Grid2d({0, 1, 2}, {0, 1}, {0, 1, 4, 0, 1, 4}, {1, 1, 1, 1});
    FirstCall(0);
    // With firstCall cleared, the first evaluation takes the cell [0, 1] and gives 0.5.
    EXPECT_EQ(G(h, 0.5, 0.5, 1), 0.5);
    Flag(kEvalOrdinary);
    EXPECT_EQ(G(h, 1.5, 0.5, 1), 1.5);   // the first cell, extrapolated
    EXPECT_EQ(G1(h, 1.5, 0.5, 1), 3.0);  // the derivatives hold apart: first accepted here
    EXPECT_EQ(GetDiscontinuityStatus(), kEvalOrdinary);
    // kEvalCheck keeps the held value 1.5 and reports kDiscHard.
    Flag(kEvalCheck);
    EXPECT_EQ(G(h, 1.5, 0.5, 1), 1.5);
    EXPECT_EQ(GetDiscontinuityStatus(), kDiscHard);
    // Accepted at 1.5, the cell [1, 2] gives 1 + 3 * 0.5 = 2.5.
    Flag(kEvalAccepted);
    EXPECT_EQ(G(h, 1.5, 0.5, 1), 2.5);
    // A cyclic axis: up across its seam the held last cell goes on one period higher.
    const int c = Grid2d({0, 1, 2}, {0, 1}, {0, 2, 0, 0, 2, 0}, {3, 1, 1, 1});
    EXPECT_EQ(G(c, 1.5, 0.5, 1), 1.0);
    Flag(kEvalOrdinary);
    // 2.25 is past the seam at 2, and the held cell [1, 2] goes straight on: 2 - 2 * 1.25 = -0.5.
    EXPECT_NEAR(G(c, 2.25, 0.5, 1), -0.5, 1e-15);
    Flag(kEvalAccepted);
    // Once accepted, 2.25 maps one period down to 0.25 in the first cell: 2 * 0.25 = 0.5.
    EXPECT_NEAR(G(c, 2.25, 0.5, 1), 0.5, 1e-15);
    Flag(kEvalOrdinary);
    // Going down across 0, the first cell held from 2.25 continues with slope 2: 2 * (-0.25) =
    // -0.5.
    EXPECT_NEAR(G(c, -0.25, 0.5, 1), -0.5, 1e-15);
}

}  // namespace
