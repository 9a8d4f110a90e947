// Isentropic temperatures: the node spline and the fluid spline against a direct solve of
// s(p, T) = s(p0, T0) and against IAPWS-95 water, the start-pressure edge cases, fluids
// that get no spline and the failed build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "fluids/thh/thh_nodes.h"
#include "runtime/system/vex_alloc.h"
#include "support/moist_air_fluids.h"
#include "tables/splines/grid_spline_eval.h"
#include "thh_test_support.h"

namespace {

using IsentropicSpline = ThhTest;

// An index kept apart from the fluids the shared support defines.
constexpr int kWaterCopy = 61;

// Liquid water's vector under an index of our own, as a plain liquid.
void DefineWater(int index = kWaterCopy, int model = 0) {
    double q[71];
    std::memcpy(q, LiquidWaterVector(), sizeof q);
    tfregisterfluid(q, "water copy", index, model);
}

// The temperature at p with the entropy of (p0, T0), by bisection on the entropy law.
double DirectSolve(double p, double p0, double T0, int index) {
    const double target = At(tfspti_, p0, T0, index);
    double lo = T0 - 20, hi = T0 + 20;
    for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
        const double mid = (lo + hi) / 2;
        (At(tfspti_, p, mid, index) < target ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// A temporary node at (p, T) of a fluid, its isentropic spline built from there.
struct StartNode {
    double p, T;
    int index;
    ThhNode node;
    StartNode(double p0, double T0, int i) : p(p0), T(T0), index(i) { tfinittempnode(&node, &p, &T, &index); }
    double At(double pressure) {
        // The node spline is evaluated at the pressure together with the node's current x and xu
        // values.
        double x[3] = {pressure, *node.x, *node.xu}, value = 0;
        int handle = node.isentropic_spline;
        EXPECT_EQ(spleval(&handle, x, &value), 1);
        return value;
    }
};

// The node's pressure grid, as the builder lays it out for a plain liquid.
std::vector<double> PlainGrid(const th_fluid* f, double p_start) {
    std::vector<double> grid(20);
    const double low = f->pvaph + 1, pm = f->pmax - 1;
    for (int i = 0; i < 20; ++i) grid[i] = low + i * (pm - low) / 19;
    if (p_start < pm) {
        for (double& p : grid) {
            if (p_start <= p) {
                p = p_start;
                break;
            }
        }
    }
    return grid;
}

TEST_F(IsentropicSpline, NodeSplineSolvesTheEntropyEquation) {
    DefineWater();
    const th_fluid* f = tfgetfluid(const_cast<int*>(&kWaterCopy));
    // Start inside the grid, below its first point and above its last.
    for (double p0 : {1e6, 2e4, 6e7}) {
        StartNode start(p0, 20.0, kWaterCopy);
        ASSERT_EQ(tfcreate_isentropic_temp_node_(&start.node), 0);
        ASSERT_NE(start.node.isentropic_spline, -1);
        EXPECT_EQ(tfgetquiet(), 0);
        const std::vector<double> grid = PlainGrid(f, p0);
        // The start temperature is reproduced only when the start pressure became a node.
        if (p0 < f->pmax - 1) {
            EXPECT_NEAR(start.At(p0), 20.0, 1e-8) << p0;
        }
        // At every third node the spline must match the direct solve to 1e-8. Midway between
        // nodes, interpolation is allowed 1e-4.
        for (int i = 0; i < 20; i += 3)
            EXPECT_NEAR(start.At(grid[i]), DirectSolve(grid[i], p0, 20.0, kWaterCopy), 1e-8) << p0 << " " << i;
        for (int i = 0; i < 19; i += 4) {
            const double mid = (grid[i] + grid[i + 1]) / 2;
            EXPECT_NEAR(start.At(mid), DirectSolve(mid, p0, 20.0, kWaterCopy), 1e-4) << p0 << " " << mid;
        }
    }
    // The evaluation by node builds the spline on first use.
    StartNode later(3e5, 40.0, kWaterCopy);
    EXPECT_NEAR(tfisentropictnode(&later.node), 40.0, 1e-8);
    EXPECT_NE(later.node.isentropic_spline, -1);
    // Moving the node's pressure through the struct member shifts the evaluation to 2e7 without
    // rebuilding the spline.
    later.p = 2e7;
    EXPECT_NEAR(tfisentropictnode(&later.node), DirectSolve(2e7, 3e5, 40.0, kWaterCopy), 1e-4);
}

TEST_F(IsentropicSpline, WaterRisesAsIapws95Says) {
    if (!PythonHas("iapws")) GTEST_SKIP() << "python3-iapws is not installed: no reference for water";
    DefineWater();
    StartNode start(1e5, 20.0, kWaterCopy);
    ASSERT_EQ(tfcreate_isentropic_temp_node_(&start.node), 0);
    const double pressures[] = {2e6, 5e6, 1e7};
    std::ostringstream input;
    for (double p : pressures) input << "1e5 20 " << p << "\n";
    // Each input line gives the start pressure, the start temperature in °C and a target pressure.
    // Each returned row holds the reference temperature.
    const auto rows = PythonRows("isentropic_water.py", "", input.str());
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Compares temperature rises above 20 °C, not absolute temperatures. The spline's rise
        // must lie within 3 % of the reference rise.
        const double ours = start.At(pressures[i]) - 20, theirs = rows[i][0] - 20;
        EXPECT_LE(std::fabs(ours - theirs), 0.03 * theirs) << pressures[i] << ": " << ours << " against " << theirs;
    }
}

TEST_F(IsentropicSpline, FluidSplineSolvesTheEntropyEquation) {
    DefineWater();
    int index = kWaterCopy;
    ASSERT_EQ(tfcreate_isentropic_temp_spline_(&index), 0);
    const th_fluid* f = tfgetfluid(&index);
    ASSERT_NE(f->isentropic_spline, -1);
    EXPECT_EQ(tfgetquiet(), 0);
    // The fluid spline spans 20 pressures for each of p1 and p2 and 20 temperatures for T1. When
    // p1 equals p2 it must return T1 itself.
    const double low = f->pvaph + 1, step = (f->pmax - 1 - low) / 19;
    const double tlow = f->tmin + 0.01, tstep = (f->tmax - 0.01 - tlow) / 19;
    for (int i : {0, 7, 19}) {
        for (int j : {0, 12, 19}) {
            for (int k : {0, 10, 19}) {
                double p1 = low + i * step, p2 = low + j * step, T1 = tlow + k * tstep;
                const double value = tfisentropicspline(&p1, &p2, &T1, &index);
                if (i == j)
                    EXPECT_NEAR(value, T1, 1e-8);
                else
                    EXPECT_NEAR(value, DirectSolve(p1, p2, T1, kWaterCopy), 1e-8) << i << " " << j << " " << k;
            }
        }
    }
    // Between the nodes.
    double p1 = 1.2e7, p2 = 1e5, T1 = 25;
    EXPECT_NEAR(tfisentropicspline(&p1, &p2, &T1, &index), DirectSolve(1.2e7, 1e5, 25, kWaterCopy), 1e-3);
}

double UserRho(double*, double*, int*, int*) { return 900; }
double UserOne(double*, double*, int*) { return 1; }
double UserMu(double*, double*, int*, int*) { return 1e-3; }

// For a user-function fluid and a unit fluid, the node build reports 0 but leaves the handle at
// -1.
TEST_F(IsentropicSpline, FluidsOfUserFunctionsGetNoSpline) {
    tfdefineuserfluidshort(70, UserRho, UserMu, UserOne, UserOne, UserMu, UserOne, UserOne);
    tfcreateunitfluid(71);
    for (int index : {70, 71}) {
        double p = 1e5, T = 20;
        ThhNode node;
        tfinittempnode(&node, &p, &T, &index);
        EXPECT_EQ(tfcreate_isentropic_temp_node_(&node), 0);
        EXPECT_EQ(node.isentropic_spline, -1);
    }
}

TEST_F(IsentropicSpline, FailedBuildKeepsTheNodeTemperature) {
    // No pressure range above pvaph: the grid collapses to one pressure.
    double q[71];
    std::memcpy(q, LiquidWaterVector(), sizeof q);
    q[9] = q[62] + 2;
    tfregisterfluid(q, "no pressure range", kWaterCopy, 0);
    double p = 5e4, T = 35;
    int index = kWaterCopy;
    ThhNode node;
    tfinittempnode(&node, &p, &T, &index);
    int built = -1;
    // The failed build returns 2 and prints its message without stopping. The node keeps no spline
    // and evaluates to its own 35 °C, and the quiet setting is back to 0.
    EXPECT_FALSE(Stops([&] { built = tfcreate_isentropic_temp_node_(&node); })) << Out().err;
    EXPECT_EQ(built, 2);
    EXPECT_NE(Out().err.find("Error while creating spline for isentropic temperature\nCheck pressure ranges.\n"),
              std::string::npos);
    EXPECT_EQ(node.isentropic_spline, -1);
    EXPECT_EQ(tfisentropictnode(&node), 35.0);
    EXPECT_EQ(tfgetquiet(), 0);
}

TEST_F(IsentropicSpline, FailedAllocationsStop) {
    DefineWater();
    int index = kWaterCopy;
    // Allocation is made to fail at once and then after two allocations. Each build must stop with
    // a message naming the function, and -1 restores normal allocation before the next case.
    for (long after : {0L, 2L}) {
        VexFailAllocationAfter(after);
        ClearOutput();
        s->exitCode = 0;
        EXPECT_TRUE(Stops([&] { tfcreate_isentropic_temp_spline_(&index); }));
        EXPECT_NE(Out().err.find("tfcreate_isentropic_temp_spline_"), std::string::npos) << Out().err;
        VexFailAllocationAfter(-1);
    }
    // Neither failed build leaves a spline on the fluid.
    EXPECT_EQ(tfgetfluid(&index)->isentropic_spline, -1);
}

}  // namespace
