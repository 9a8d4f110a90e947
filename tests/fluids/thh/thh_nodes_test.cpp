// State nodes: registration and its refusals, twins, the Jacobian twin, re-linking when
// the table moves, re-binding after definitions, the exact-state cache, temperature modes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fluids/thh/thh_accessors.h"
#include "runtime/run/run_flags.h"
#include "support/moist_air_fluids.h"
#include "thh_test_support.h"

namespace {

class ThhNodes : public ThhTest {
protected:
    void SetUp() override {
        ThhTest::SetUp();
        SetRunType(kRunDynamic);
        DefineMoistAirWater();
    }
    // Registers a node of fluid 203 on the fixture's variables; the status it leaves.
    int Register(int kind, int aeropt = -1, const char* submodel = "TEST01", int instance = 2) {
        int index = kLiquidWater, xu_init = 1, status = 0;
        char name[64];
        std::strcpy(name, submodel);
        tfregisternode2(&p, &T, &x, &xu, &index, kind, &handle, &aeropt, &xu_init, &status, name, instance);
        return status;
    }
    double p = 2e5, T = 30, x = 0, xu = 0, handle = -1;
};

TEST_F(ThhNodes, RegistrationRefusesImpossibleStates) {
    struct Case {
        double p, T;
        const char* message;
    };
    const Case cases[] = {
        {0, 20, "\nInitial pressure must be greater than 0 [barA].\n"},
        {-1, 20, "\nInitial pressure must be greater than 0 [barA].\n"},
        {1e5, -273.15, "\nInitial temperature must be greater than -273.15 [degC].\n"},
    };
    for (const Case& c : cases) {
        ClearOutput();
        p = c.p;
        T = c.T;
        EXPECT_EQ(Register(0), 2);
        EXPECT_EQ(Out().err, c.message);
    }
    EXPECT_EQ(thh_node_table()->count, 0);
    // A status of 2 on entry does nothing.
    p = 1e5;
    T = 20;
    int index = kLiquidWater, aeropt = -1, xu_init = 1, status = 2;
    tfregisternode(&p, &T, &x, &xu, &index, 0, &handle, &aeropt, &xu_init, &status);
    EXPECT_EQ(thh_node_table()->count, 0);
}

TEST_F(ThhNodes, EachRegistrationMakesANodeAndItsTwin) {
    double handles[3];
    for (double& h : handles) {
        ASSERT_EQ(Register(1), 0);
        h = handle;
    }
    EXPECT_EQ(handles[0], 0);
    EXPECT_EQ(handles[1], 2);
    EXPECT_EQ(handles[2], 4);
    EXPECT_EQ(thh_node_table()->count, 6);
    for (int h : {0, 1}) {
        ThhNode* node = tfgetnode(h);
        EXPECT_EQ(node->fluid_index, kLiquidWater);
        EXPECT_EQ(node->p, &p);
        EXPECT_STREQ(node->submodel, "TEST01");
        EXPECT_EQ(node->instance, 2);
        EXPECT_EQ(node->x, &node->x_own);  // constant gas content: own storage, re-linked on growth
        EXPECT_EQ(node->xu, &node->xu_own);
        EXPECT_EQ(node->cache_p, p);       // cache filled at registration
    }
    // While a Jacobian is computed the twin takes the update; the node keeps its cache.
    LeaveFirstCall();
    double p2 = 3e5, T2 = 35;
    SetJacobianInProgress(1);
    EXPECT_EQ(tfupdatenode(&p2, &T2, &x, &xu, &handles[1]), 3.0);
    EXPECT_EQ(tfgetnode(3)->cache_p, 3e5);
    EXPECT_EQ(tfgetnode(2)->cache_p, 2e5);
    SetJacobianInProgress(0);
    EXPECT_EQ(tfupdatenode(&p2, &T2, &x, &xu, &handles[1]), 2.0);
    EXPECT_EQ(tfgetnode(2)->cache_p, 3e5);
    EXPECT_EQ(tfgetnode(2)->p, &p2);
    EXPECT_EQ(tfupdatenodedirect(&p2, &T2, &x, &xu, &handles[1]), 2.0);
}

TEST_F(ThhNodes, CacheHoldsLawsAtAnUnchangedState) {
    ASSERT_EQ(Register(3), 0);
    ThhNode* node = tfgetnodend_(&handle);
    for (int slot : {kThhCacheRho, kThhCacheRhoLiq, kThhCacheH, kThhCacheMu, kThhCacheNu}) EXPECT_EQ(node->valid[slot], 1);
    EXPECT_EQ(tfrhond_(&handle), At(tfrhopti_, p, T, kLiquidWater));
    EXPECT_EQ(tfmund_(&handle), At(tfmupti_, p, T, kLiquidWater));
    EXPECT_EQ(tfhnd_(&handle), At(tfhpti_, p, T, kLiquidWater));
    EXPECT_EQ(tfnund_(&handle), At(tfmupti_, p, T, kLiquidWater) / At(tfrhopti_, p, T, kLiquidWater));
    // The cache answers while the state is unchanged, even when the record changes under it.
    const double rho = tfrhond_(&handle);
    thh_registry()->fluids[kLiquidWater].vol0 *= 2;
    tfupdatenodecache(node);
    EXPECT_EQ(tfrhond_(&handle), rho);
    // A changed state refills it.
    p = 2e5 + 1;
    tfupdatenodecache(node);
    EXPECT_NE(tfrhond_(&handle), rho);
    EXPECT_EQ(tfrhond_(&handle), At(tfrhopti_, p, T, kLiquidWater));
    thh_registry()->fluids[kLiquidWater].vol0 /= 2;
    int index = kLiquidWater;
    tfreinitnodetemperatures(&index);
    EXPECT_EQ(node->cache_T, -1000.0);
}

TEST_F(ThhNodes, NodesFollowMovedArrays) {
    ASSERT_EQ(Register(1), 0);
    // A temporary node in the table keeps pointing at its own storage when the table moves.
    double tp = 1e5, tT = 20;
    int index = kLiquidWater;
    tfcreatenodepair(&tp, &tT, &index);
    EXPECT_EQ(thh_node_table()->count, 4);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Register(1), 0);
    for (int h = 0; h < thh_node_table()->count; ++h) {
        ThhNode* node = tfgetnode(h);
        EXPECT_EQ(node->x, &node->x_own) << h;
        EXPECT_EQ(node->xu, &node->xu_own) << h;
    }
    EXPECT_EQ(tfgetnode(2)->kind, 2);
    // A definition that grows the fluid array re-binds every node.
    double q[71];
    std::memcpy(q, LiquidWaterVector(), sizeof q);
    tfregisterfluid(q, "more water", 900, 0);
    for (int h = 0; h < thh_node_table()->count; ++h)
        EXPECT_EQ(tfgetnode(h)->fluid, &thh_registry()->fluids[kLiquidWater]) << h;
    EXPECT_EQ(tfrhond_(&handle), At(tfrhopti_, p, T, kLiquidWater));
}

TEST_F(ThhNodes, AerationOptionsMustMatchTheFluid) {
    // aeropt 2 on a fluid of constant gas content: registered as constant gas content.
    EXPECT_EQ(Register(1, 2), 0);
    ThhNode* node = tfgetnodend_(&handle);
    EXPECT_EQ(node->x, &node->x_own);
    // aeropt 3 on a fluid with gas transport stops the run.
    thh_registry()->fluids[kLiquidWater].aeration = 2;
    EXPECT_TRUE(Stops([&] { Register(1, 3); }));
    EXPECT_EQ(Out().err,
              "Your fluid properties settings were not properly propagated to submodel TEST01 instance 2.\n Please "
              "recompile your system.\n");
    ClearOutput();
    s->exitCode = 0;
    EXPECT_TRUE(Stops([&] { Register(1, 3, ""); }));
    EXPECT_EQ(Out().err, "Your fluid properties settings were not properly propagated.\nPlease recompile your system.\n");
    ClearOutput();
    x = 2;
    EXPECT_EQ(Register(1, 2), 2);
    EXPECT_EQ(Out().err, "\nTotal gas mass fraction must be in range [0; 1e+6] mg/kg.\n");
}

TEST_F(ThhNodes, TemperatureModes) {
    th_fluid* water = &thh_registry()->fluids[kLiquidWater];
    water->pref_energy = 1e5;
    water->inittemp = 2;
    // Mode 4: T0 + 1.41e-7 dp - 1.98e-16 dp^2.
    water->thh_mode = 4;
    double pp = 1e5 + 1e7, TT = 0, p0 = 0, T0 = 20;
    int index = kLiquidWater;
    tfinittemperature(&pp, &TT, &p0, &T0, &index);
    EXPECT_NEAR(TT, 21.3902, 1e-12);
    ThhNode node;
    tfinittempnode(&node, &pp, &TT, &index);
    node.T_own = 20;
    tfupdatenodetemperature(&node);
    EXPECT_NEAR(TT, 21.3902, 1e-12);
    water->inittemp = 1;
    tfupdatenodetemperature(&node);
    EXPECT_NEAR(TT, 21.3902, 1e-12);  // ambt is 20 too
    water->ambt = 10;
    for (int mode : {3, 5}) {
        water->thh_mode = mode;
        tfupdatenodetemperature(&node);
        EXPECT_EQ(TT, 10.0);
    }
    water->inittemp = 2;
    tfupdatenodetemperature(&node);
    EXPECT_EQ(TT, 20.0);
    water->thh_mode = 1;
    TT = 33;
    tfupdatenodetemperature(&node);
    EXPECT_EQ(TT, 33.0);
    // Re-initialisation of table nodes after the first call passes their pressure in Pa.
    water->thh_mode = 4;
    tfcreatenodepair(&pp, &TT, &index);
    LeaveFirstCall();
    tfgetnode(0)->T_own = tfgetnode(1)->T_own = 20;
    tfreinitnodetemperatures(&index);
    EXPECT_NEAR(TT, 21.3902, 1e-12);
    TT = 0;
    tfreinitalltemperatures();
    EXPECT_NEAR(TT, 21.3902, 1e-12);
    // Registration in mode 3 with the global initial temperature takes ambt.
    water->thh_mode = 3;
    water->inittemp = 1;
    T = 50;
    ASSERT_EQ(Register(1), 0);
    EXPECT_EQ(T, 10.0);
}


double UserDensity(double*, double*, int*, int*) { return 900.0; }
double UserViscosity(double*, double*, int*, int*) { return 1e-3; }
double UserOne(double*, double*, int*) { return 1.0; }
double NodeOne(ThhNode*) { return 1.0; }

// Every kind of definition grows (and so moves) the fluid array: the registered nodes
// follow it, a later registration re-links them safely and their laws read the record.
TEST_F(ThhNodes, EveryDefinitionReBindsTheNodes) {
    struct Definition {
        const char* name;
        void (*define)();
    };
    const Definition definitions[] = {
        {"unit fluid", [] { tfcreateunitfluid(5000); }},
        {"user fluid",
         [] {
             tfdefineuserfluid(6000, UserDensity, nullptr, nullptr, UserViscosity, UserOne, UserOne, UserViscosity,
                               UserOne, UserOne);
         }},
        {"short user fluid",
         [] {
             tfdefineuserfluidshort(7000, UserDensity, UserViscosity, UserOne, UserOne, UserViscosity, UserOne,
                                    UserOne);
         }},
        {"node user fluid",
         [] {
             tfdefinenodeuserfluid(8000, NodeOne, NodeOne, NodeOne, NodeOne, NodeOne, NodeOne, NodeOne, NodeOne,
                                   NodeOne, NodeOne, NodeOne);
         }},
    };
    ASSERT_EQ(Register(1), 0);
    std::vector<double> handles = {handle};
    for (const Definition& d : definitions) {
        d.define();
        const th_fluid* water = &thh_registry()->fluids[kLiquidWater];
        for (int h = 0; h < thh_node_table()->count; ++h) EXPECT_EQ(tfgetnode(h)->fluid, water) << d.name << " " << h;
        ASSERT_EQ(Register(1), 0) << d.name;
        handles.push_back(handle);
        for (double h : handles) {
            EXPECT_EQ(tfcpnd_(&h), At(tfcppti_, p, T, kLiquidWater)) << d.name << " " << h;
            EXPECT_EQ(tfrhond_(&h), At(tfrhopti_, p, T, kLiquidWater)) << d.name << " " << h;
        }
    }
}

// A handle that is no number of the table is refused by name, before any conversion.
TEST_F(ThhNodes, HandlesOutsideTheIntegersAreRefused) {
    ASSERT_EQ(Register(1), 0);
    struct Case {
        double handle;
        const char* message;
    };
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), "\nThermal-hydraulic node nan does not exist.\n"},
        {std::numeric_limits<double>::infinity(), "\nThermal-hydraulic node inf does not exist.\n"},
        {-1e300, "\nThermal-hydraulic node -1e+300 does not exist.\n"},
        {4294967296.0, "\nThermal-hydraulic node 4.29497e+09 does not exist.\n"},
        {2147483647.0, "\nThermal-hydraulic node 2.14748e+09 does not exist.\n"},
        {-2147483649.0, "\nThermal-hydraulic node -2.14748e+09 does not exist.\n"},
        {7.0, "\nThermal-hydraulic node 7 does not exist.\n"},
        {-1.0, "\nThermal-hydraulic node -1 does not exist.\n"},
        // A fraction would otherwise be truncated to a node the caller never had.
        {-0.5, "\nThermal-hydraulic node -0.5 does not exist.\n"},
        {3.7, "\nThermal-hydraulic node 3.7 does not exist.\n"},
        {0.25, "\nThermal-hydraulic node 0.25 does not exist.\n"},
    };
    for (const Case& c : cases) {
        double h = c.handle;
        const std::function<void()> entries[] = {
            [&] { tfrhond_(&h); },
            [&] { tfupdatenode(&p, &T, &x, &xu, &h); },
            [&] { tfupdatenodedirect(&p, &T, &x, &xu, &h); },
            [&] { tfsetnodepointers(&h, &p, &T, &x, &xu, nullptr, nullptr, nullptr, nullptr); },
        };
        for (const std::function<void()>& entry : entries) {
            ClearOutput();
            s->exitCode = 0;
            EXPECT_TRUE(Stops(entry)) << c.handle;
            EXPECT_EQ(Out().err, c.message) << c.handle;
        }
    }
    // While a Jacobian is computed the twin of the last representable handle is refused too.
    LeaveFirstCall();
    SetJacobianInProgress(1);
    ClearOutput();
    s->exitCode = 0;
    double last = 2147483646.0;
    EXPECT_TRUE(Stops([&] { tfupdatenode(&p, &T, &x, &xu, &last); }));
    EXPECT_EQ(Out().err, "\nThermal-hydraulic node 2147483647 does not exist.\n");
    SetJacobianInProgress(0);
}

// The evaluation-time node: made temporary at the first call, moved to the caller's state and
// fluid afterwards, or kept with a new pressure when a handle is given; the hook answers.
double g_hook_seen[5];
double NodeUpdateHook(double* p, double* T, int* index, double* in, double* out) {
    const double seen[5] = {*p, *T, static_cast<double>(*index), *in, *out};
    std::memcpy(g_hook_seen, seen, sizeof seen);
    return 42.0;
}

TEST_F(ThhNodes, NodesByHandleAtEvaluation) {
    ASSERT_EQ(Register(1), 0);  // handles 0 and 1
    double q[71];
    std::memcpy(q, LiquidWaterVector(), sizeof q);
    q[4] *= 1.01;  // a lighter liquid: a second fluid that differs from the first
    tfregisterfluid(q, "light water", 7, 0);
    int water = kLiquidWater, light = 7;
    double p1 = 3e5, T1 = 40, in = -1, out = -1;
    EXPECT_EQ(tfupdatenodebyhandle(&p1, &T1, &water, &in, &out), 0.0);
    ASSERT_EQ(out, 2.0);
    ThhNode* node = tfgetnodend_(&out);
    EXPECT_EQ(node->kind, 2);
    EXPECT_EQ(node->p, &p1);
    EXPECT_EQ(node->T, &T1);
    EXPECT_EQ(node->fluid, &thh_registry()->fluids[kLiquidWater]);
    EXPECT_EQ(node->cache_p, 3e5);
    EXPECT_EQ(tfrhond_(&out), At(tfrhopti_, 3e5, 40, kLiquidWater));
    EXPECT_EQ(tfcpnd_(&out), At(tfcppti_, 3e5, 40, kLiquidWater));

    // After the first call the same node takes the caller's state and the other fluid.
    LeaveFirstCall();
    double p2 = 5e5, T2 = 60;
    EXPECT_EQ(tfupdatenodebyhandle(&p2, &T2, &light, &in, &out), 0.0);
    EXPECT_EQ(out, 2.0);
    EXPECT_EQ(thh_node_table()->count, 3);
    node = tfgetnodend_(&out);
    EXPECT_EQ(node->p, &p2);
    EXPECT_EQ(node->T, &T2);
    EXPECT_EQ(node->fluid_index, 7);
    EXPECT_EQ(node->fluid, &thh_registry()->fluids[7]);
    EXPECT_EQ(node->xu, &node->xu_own);
    EXPECT_EQ(tfrhond_(&out), At(tfrhopti_, 5e5, 60, 7));
    EXPECT_NE(tfrhond_(&out), At(tfrhopti_, 5e5, 60, kLiquidWater));

    // A given handle: the node takes the pressure only and answers for its own fluid.
    double registered = 0, p3 = 7e5, T3 = 90, echoed = -5;
    EXPECT_EQ(tfupdatenodebyhandle(&p3, &T3, &light, &registered, &echoed), 0.0);
    EXPECT_EQ(echoed, 0.0);
    node = tfgetnode(0);
    EXPECT_EQ(node->p, &p3);
    EXPECT_EQ(node->T, &T);
    EXPECT_EQ(node->fluid_index, kLiquidWater);
    EXPECT_EQ(tfcpnd_(&registered), At(tfcppti_, 7e5, T, kLiquidWater));

    // The fluid's hook is called with the five arguments and its result returned.
    thh_registry()->fluids[kLiquidWater].node_update = NodeUpdateHook;
    EXPECT_EQ(tfupdatenodebyhandle(&p3, &T3, &water, &registered, &echoed), 42.0);
    const double seen[5] = {7e5, 90, kLiquidWater, 0, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_hook_seen[i], seen[i]) << i;
}

// The pointers a node takes from its submodel follow the fluid's aeration.
TEST_F(ThhNodes, SetNodePointersByAeration) {
    ASSERT_EQ(Register(1), 0);
    LeaveFirstCall();
    struct Case {
        int aeration;
        bool takes_x, takes_xu;
    };
    for (Case c : {Case{1, false, false}, Case{2, true, false}, Case{3, true, true}}) {
        thh_registry()->fluids[kLiquidWater].aeration = c.aeration;
        ThhNode* node = tfgetnodend_(&handle);
        node->x = &node->x_own;
        node->xu = &node->xu_own;
        node->dx = node->dxu = nullptr;
        node->fluid = nullptr;  // re-bound from the index
        double pp = 4e5, TT = 55, xx = 1e-4, xxu = 2e-5, dp = 0, dT = 0, dx = 0, dxu = 0;
        tfsetnodepointers(&handle, &pp, &TT, &xx, &xxu, &dp, &dT, &dx, &dxu);
        EXPECT_EQ(node->fluid, &thh_registry()->fluids[kLiquidWater]) << c.aeration;
        EXPECT_EQ(node->p, &pp);
        EXPECT_EQ(node->T, &TT);
        EXPECT_EQ(node->dp, &dp);
        EXPECT_EQ(node->dT, &dT);
        EXPECT_EQ(node->x, c.takes_x ? &xx : &node->x_own) << c.aeration;
        EXPECT_EQ(node->dx, c.takes_x ? &dx : nullptr) << c.aeration;
        EXPECT_EQ(node->xu, c.takes_xu ? &xxu : &node->xu_own) << c.aeration;
        EXPECT_EQ(node->dxu, c.takes_xu ? &dxu : nullptr) << c.aeration;
        // The cache follows the new state, x and xu included where they count.
        EXPECT_EQ(node->cache_p, 4e5);
        EXPECT_EQ(node->cache_T, 55.0);
        EXPECT_EQ(node->cache_x, c.aeration >= 2 ? 1e-4 : -1.0) << c.aeration;
        EXPECT_EQ(node->cache_xu, c.aeration == 3 ? 2e-5 : -1.0) << c.aeration;
        // The writers reach the submodel's derivatives.
        tfsetdpnode(node, 1.5);
        tfsetdTnode(node, 2.5);
        EXPECT_EQ(dp, 1.5);
        EXPECT_EQ(dT, 2.5);
        if (c.takes_xu) {
            tfsetdxunode(node, 3.5);
            EXPECT_EQ(dxu, 3.5);
        }
        node->cache_p = -1.0;
        node->cache_T = -1000.0;
        node->cache_x = -1.0;
        node->cache_xu = -1.0;
    }
}

}  // namespace
