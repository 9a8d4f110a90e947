/*
 * Tests the pneumatic gas registry through the GasTest fixture, which captures output and checks
 * whether a call stops. Registering a blank gas at an index grows a one-based table that tracks
 * its highest and lowest indices. Releasing an index frees it so it can be registered again.
 * Property calls on an unset index, or made before any gas exists, stop with a fixed message. The
 * last two tests build whole systems outside the fixture: each instantiates a system, runs
 * definitions under VexGuard, ends the run and frees the system, once in turn for each allocation
 * made to fail.
 */
#include "fluids/gas/gas_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_definitions.h"
#include "fluids/gas/gas_mixtures.h"
#include "fluids/gas/gas_properties.h"
#include "gas_test_support.h"
#include "runtime/construction/system_construction.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "support/moist_air_fluids.h"

namespace {

using Registry = GasTest;

const std::string kNotSet7 =
    "\nPneumatic gas type index 7 is not set."
    "\nYou should define this gas in a PNGD00x submodel of gas properties.\n";

// Defines indices from..to inclusive, with cp set to 1004 + index so each gas can be told apart:
// index 3 gives 1007.
void DefineConstantGases(int from, int to) {
    for (int i = from; i <= to; ++i) sag_define_constant_gas_(1004.0 + i, 717.0, 1.8e-5, 0.026, "constant", i);
}

TEST_F(Registry, GrowsByIndexAndKeepsTheLowest) {
    // With only index 5 registered, highest and lowest are both 5, and entries 1 to 4 below it
    // become free entries.
    PnGas* five = sag_register_blank_gas_(5, "PNGD001", 2, 1);
    PnGasRegistry* registry = pn_gas_registry();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->highest_index, 5);
    EXPECT_EQ(registry->lowest_index, 5);
    EXPECT_EQ(sag_lowest_gas_index_(), 5);
    EXPECT_STREQ(five->name, "undefined name");
    EXPECT_STREQ(five->submodel_name, "PNGD001");
    EXPECT_EQ(five->instance, 2);
    EXPECT_EQ(five->eos_kind, -1);
    EXPECT_EQ(five->expression_handle, -1);
    EXPECT_EQ(five->last_p, -1.0);
    EXPECT_EQ(five->last_t, -10.0);
    EXPECT_EQ(five->cp_law.count, 0);
    // Both fields are pointers, and the molar mass sits in the double just after the gas constant.
    EXPECT_EQ(five->specific_gas_constant + 1, five->molar_mass);
    for (int i = 1; i <= 4; ++i) {
        // The table is zero-based inside, so index i lives at gases[i - 1].
        EXPECT_EQ(registry->gases[i - 1].type, kPnFreeEntry) << i;
        EXPECT_EQ(sag_gas_is_defined_(&i), 0) << i;
    }
    // A null submodel name gives the placeholder text and instance -1, whatever instance is
    // passed. The lowest index drops to 3 while the highest stays 5.
    PnGas* three = sag_register_blank_gas_(3, nullptr, 0, 2);
    EXPECT_EQ(registry->highest_index, 5);
    EXPECT_EQ(sag_lowest_gas_index_(), 3);
    EXPECT_STREQ(three->submodel_name, "undefined (obsolete submodel)");
    EXPECT_EQ(three->instance, -1);
    int i3 = 3, i5 = 5, i6 = 6;
    EXPECT_EQ(sag_gas_is_defined_(&i3), 1);
    EXPECT_EQ(sag_gas_is_defined_(&i5), 1);
    EXPECT_EQ(sag_gas_is_defined_(&i6), 0);
    EXPECT_EQ(pn_gas_registry()->pressure_ratio_transition, 0.9999);
    // The log of the default ratio is stored with it: ln(0.9999) is about -1.00005e-4.
    EXPECT_NEAR(pn_gas_registry()->log_pressure_ratio_transition, -1.00005000333347e-4, 1e-18);
}

TEST_F(Registry, SecondRegistrationStopsAndReleaseFreesTheIndex) {
    sag_register_blank_gas_(4, "PNGD001", 1, 1);
    // A second registration at an occupied index prints a warning and then a fatal error.
    EXPECT_TRUE(Stops([] { sag_register_blank_gas_(4, "PNGD002", 1, 1); }));
    EXPECT_EQ(Captured().err, "Warning: gas with index 4 is already defined.\nFatal Error.\n");
    int four = 4;
    sag_release_gas_(&four);
    EXPECT_EQ(sag_gas_is_defined_(&four), 0);
    // Clears the captured text so the re-registration can be shown to print nothing.
    Captured() = CapturedOutput{};
    PnGas* again = sag_register_blank_gas_(4, "PNGD002", 1, 1);
    EXPECT_STREQ(again->submodel_name, "PNGD002");
    EXPECT_EQ(Captured().all, "");
}

TEST_F(Registry, FirstEvaluationReplacesMinusOneByTheLowestIndex) {
    DefineConstantGases(3, 5);
    int index = -1;
    double p = 1e5, T = 300.0;
    // Gases 3 to 5 exist, so -1 resolves to 3, cp is 1004 + 3 = 1007, and the caller's variable is
    // overwritten with 3.
    EXPECT_DOUBLE_EQ(sag_gas_cp_(&p, &T, &index), 1007.0);
    EXPECT_EQ(index, 3);
}

TEST_F(Registry, UnsetIndexStopsDuringAndAfterTheFirstEvaluation) {
    DefineConstantGases(1, 5);
    double p = 1e5, T = 300.0;
    // Indices above the highest (7), zero and negative ones stop both during the first evaluation
    // (firstCall 1) and after it (firstCall 0). Only the message for 7 is compared.
    for (int first : {1, 0}) {
        s->firstCall = first;
        for (int bad : {7, 0, -3}) {
            Captured() = CapturedOutput{};
            EXPECT_TRUE(Stops([&] { sag_gas_enthalpy_(&p, &T, &bad); })) << first << " " << bad;
            if (bad == 7) {
                EXPECT_EQ(Captured().err, kNotSet7) << first;
            }
        }
    }
    // A free entry inside the array, after the first evaluation: no read of its null laws.
    int two = 2;
    // Leaves a free entry between defined gases 1 and 3..5.
    sag_release_gas_(&two);
    Captured() = CapturedOutput{};
    EXPECT_TRUE(Stops([&] { sag_gas_viscosity_(&p, &T, &two); }));
    EXPECT_EQ(Captured().err,
              "\nPneumatic gas type index 2 is not set."
              "\nYou should define this gas in a PNGD00x submodel of gas properties.\n");
}

TEST_F(Registry, PropertyBeforeAnyGasStops) {
    int index = 1;
    double p = 1e5, T = 300.0;
    EXPECT_EQ(sag_gas_is_defined_(&index), 0);
    Captured() = CapturedOutput{};
    // With no gas registered at all, the message speaks of missing gas data rather than of one
    // index.
    EXPECT_TRUE(Stops([&] { sag_gas_cp_(&p, &T, &index); }));
    EXPECT_EQ(Captured().err,
              "\nPneumatic data of gas is not set."
              "\nA Submodel PNGD00x for gas properties definition should be included in your circuit.\n");
}

TEST_F(Registry, PressureRatioTransitionWarnsOnReplacement) {
    sag_register_blank_gas_(1, nullptr, 0, 1);
    double first = 0.99, second = 0.98;
    // A first setting returns 0 and reports on standard output. A replacement returns 1 and
    // reports on the error stream. The stored log follows the new ratio exactly.
    EXPECT_EQ(sag_set_pressure_ratio_transition_(&first), 0);
    EXPECT_EQ(Captured().out, "Setting user defined pressure ratio transition value to 0.990000 (default was 0.999900)");
    EXPECT_EQ(sag_set_pressure_ratio_transition_(&second), 1);
    EXPECT_EQ(Captured().err, "Erasing former pressure ratio transition value to 0.980000 (former was 0.990000)");
    EXPECT_EQ(sag_get_pressure_ratio_transition_(), 0.98);
    EXPECT_EQ(sag_get_log_pressure_ratio_transition_(), std::log(0.98));
}

TEST_F(Registry, RealAndIdealQueries) {
    DefineMoistAirGases();
    sag_register_user_gas_(3);
    int air = kDryAirGas, user = 3;
    EXPECT_EQ(sag_gas_is_real_(&air), 0);
    EXPECT_EQ(sag_gas_is_ideal_(&air), 1);
    // A user gas reports 2 from the real query and 0 from the ideal one, while the coefficient dry
    // air gives 0 and 1. Marking the user gas real sets its equation-of-state kind to 99.
    EXPECT_EQ(sag_gas_is_real_(&user), 2);
    EXPECT_EQ(sag_gas_is_ideal_(&user), 0);
    sag_mark_user_gas_real_(3);
    EXPECT_EQ(sag_gas_record(&user)->eos_kind, 99);
    EXPECT_EQ(sag_gas_mixture_data_(&air), nullptr);
}

// Type 0 marks a free entry: a caller registering with it leaves blocks that the end of
// the run must still free, and the index can be registered again without a leak.
TEST_F(Registry, EntryRegisteredWithTypeZeroIsFreedAndReusable) {
    PnGas* gas = sag_register_blank_gas_(2, "X", 1, 0);
    double cp[] = {1, 200, 1000, 0, 0, 3.5, 0, 0, 0, 0, 0, 0};
    double mu[] = {1, 200, 1000, 0.6, -36.0, -1396.0, 1.8};
    double def[8] = {0, 0.029, 0, 0, 0, 200, 1000, 0};
    // Attaches allocated laws to the type-0 entry. The index still reads as undefined, and
    // re-registering it gives a fresh entry with no cp law.
    sag_set_gas_data_(def, cp, mu, mu, "zero", gas);
    int two = 2;
    EXPECT_EQ(sag_gas_is_defined_(&two), 0);
    PnGas* again = sag_register_blank_gas_(2, "Y", 1, 1);
    EXPECT_EQ(again->cp_law.count, 0);
    sag_register_blank_gas_(6, "Z", 1, 0);
    // The sanitizer's leak check at exit shows that the end of the run freed both.
}

TEST(RegistryRuns, SecondSystemRegistersTheMoistAirGasesAgainSilently) {
    for (int run = 0; run < 2; ++run) {
        CaptureOutput();
        // Two runs in a row each start from a new system. The moist-air gases must define
        // themselves again without output, and with the same dry-air gas constant.
        GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
        ASSERT_NE(system, nullptr);
        SetGlobalSystem(system);
        CaptureOutput();
        const int result = VexGuard(system, [] { DefineMoistAirGases(); });
        EXPECT_EQ(result, 0) << run;
        EXPECT_EQ(Captured().all, "") << run;
        int air = kDryAirGas;
        double r = 0;
        int one = 1;
        EXPECT_EQ(sag_get_gas_constant_(&one, &r, &air), 0);
        EXPECT_EQ(r, 287.0521916330395);
        VexcallAtEnd(0);
        // Ending the run clears the PN_Gas_Props slot, so the next system starts from an empty
        // registry.
        EXPECT_EQ(system->propertySlots[VexGetPropertyIndex("PN_Gas_Props")], nullptr);
        ReleaseAtEndRegistry();
        SetGlobalSystem(nullptr);
        FreeStandaloneSystem(system);
    }
}

// Every allocation of the moist-air definitions failing in turn: a stop naming the
// allocation, and the end of the run frees what was made (the sanitizer checks).
TEST(RegistryRuns, EveryFailedAllocationStopsCleanly) {
    bool completed = false;
    // k is the number of allocations allowed before one fails. The loop ends at the first k where
    // everything succeeds, so the 200 bound must exceed the allocations of the moist-air
    // definitions plus the mixture.
    for (long k = 0; !completed && k < 200; ++k) {
        CaptureOutput();
        GlobalSystem* system = InstantiateGlobalSystem(1, 1, 1, 0);
        ASSERT_NE(system, nullptr);
        SetGlobalSystem(system);
        CaptureOutput();
        VexFailAllocationAfter(k);
        const int result = VexGuard(system, [] {
            DefineMoistAirGases();
            double fractions[2] = {0.5, 0.5};
            int species[2] = {kDryAirGas, kWaterVapourGas};
            // A half-and-half dry-air and water-vapour mixture with option 4 at index 3 adds the
            // mixture's own allocations to those that are made to fail.
            sag_register_gas_mixture_(fractions, species, 2, 4, 3, "GMMIX", 1);
        });
        // Turns failure injection off before the end-of-run calls below, so they run with
        // allocation working.
        VexFailAllocationAfter(-1);
        if (result == 0) {
            completed = true;
        } else {
            // Each failed run must exit with code 1 and print a message naming the failed storage.
            EXPECT_EQ(system->exitCode, 1) << k;
            EXPECT_NE(Captured().err.find("\n\nCould not allocate storage in "), std::string::npos) << k;
        }
        VexcallAtEnd(0);
        ReleaseAtEndRegistry();
        SetGlobalSystem(nullptr);
        FreeStandaloneSystem(system);
    }
    EXPECT_TRUE(completed);
}

}  // namespace
