// The run's two-phase system record: registration and its 1-based indices, the definition
// numbers and their clash messages, the component records, the end-of-run release, indices
// that were never given out, and allocation failures.
#include <gtest/gtest.h>

#include <string>

#include "fluids/tpf/states/tpf_component.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "tpf_test_support.h"

namespace {

// Every registration in this fixture uses this code, so each one returns status 2 with its
// ideal-gas message and still takes the next index, as the registration test shows.
constexpr int kR13B1 = 13;  // refused in this build (no ideal-gas part): registers fast, with status 2

// Each test starts in TpfRun's fresh current system; tests that need a clean record part way
// through call TearDown and SetUp themselves.
class TpfSystemTest : public tpftest::TpfRun {
protected:
    // The status is ignored because this fluid always answers 2 here. The owner becomes the
    // definition's fluidNumber and the instance becomes its ownerInstance; -1 comes back only if
    // no index was written.
    int Register(int owner, int instance) {
        int index = -1;
        tpf_register_fluid_(kR13B1, 5, 1, nullptr, nullptr, owner, instance, &index);
        return index;
    }
    // Always asks for an initial state (flag 2) with definition flag 1 and no aux data, and
    // returns the library's status. The kind decides how the definition number is derived from the
    // owner, as the clash cases trace.
    int Define(int index, int kind, double T = 300.0) {
        void* aux = nullptr;
        int flag = 2, definitionFlag = 1;
        return tpf_define_fluid_entry_(&index, &aux, &T, &flag, &definitionFlag, &kind);
    }
};

// The read-only queries make nothing: the slot stays empty and the current component reads as null
// and -1 until InitGlobalTPF_SYSTEM runs. That call stores the record in slot 40 and returns the
// same pointer on later calls.
TEST_F(TpfSystemTest, RecordIsMadeByTheFirstUseWithItsStartValues) {
    EXPECT_EQ(GetPropertySlots()[VexGetPropertyIndex("TPF_system")], nullptr);
    EXPECT_EQ(tpf_current_component(), nullptr);
    EXPECT_EQ(tpf_current_component_index(), -1);
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(GetPropertySlots()[40], system);
    EXPECT_EQ(InitGlobalTPF_SYSTEM(), system);
    EXPECT_EQ(system->strictMode, -1);
    EXPECT_EQ(system->useDefinitionInitialState, 0);
    EXPECT_EQ(system->boundLockLevel, 0);
    // Definition numbering starts at 1, while the fluid count starts at 0.
    EXPECT_EQ(system->definitionCount, 1);
    EXPECT_EQ(system->componentCount, 0);
    EXPECT_EQ(system->currentComponent, -1);
    EXPECT_EQ(system->fluidCount, 0);
    EXPECT_EQ(system->definitions, nullptr);
    EXPECT_EQ(system->fluids, nullptr);
}

TEST_F(TpfSystemTest, RegistrationsAreNumberedFromOneAndAFailedFluidStays) {
    int index = -1;
    // Refused or not, the fluid is kept: status 2 comes with index 1 and a stored entry.
    EXPECT_EQ(tpf_register_fluid_(kR13B1, 5, 1, nullptr, nullptr, 4, 17, &index), 2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Captured().err, "\nNo data for model 5 of two-phase fluid R13B1: ideal-gas part\n");
    EXPECT_EQ(Register(9, 18), 2);
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    EXPECT_EQ(system->fluidCount, 2);
    EXPECT_EQ(system->definitionCount, 2);
    // Definitions are read from slot 1 upward, one per registration, and hold the owner and
    // instance that were passed in.
    EXPECT_EQ(system->definitions[1].fluidNumber, 4);
    EXPECT_EQ(system->definitions[1].ownerInstance, 17);
    EXPECT_EQ(system->definitions[2].fluidNumber, 9);
    EXPECT_EQ(tpf_fluid_instance(system, 2)->fluid_code, kR13B1);
    // Index 1 maps to fluids[0]: the fluid array is 0-based, while the indices given out start at
    // 1.
    EXPECT_EQ(tpf_checked_fluid(1), system->fluids[0]);
}

TEST_F(TpfSystemTest, DefinitionNumbersByKindAndTheirClashes) {
    struct Case {
        const char* what;
        int firstOwner, firstKind, secondOwner, secondKind;
        int status;
        const char* err;
    };
    // Worked case: owner 3 defined as kind 1 takes number 103, so owner 103 defined as kind 0
    // keeps 103 and clashes, and the message names the first definition's instance 31. In the last
    // case the kind-0 definition keeps 3, which differs from 103, so it gives status 0 and no
    // text.
    const Case cases[] = {
        {"a gas (kind 1) of index 3 takes 103, a definition 103 clashes with it", 3, 1, 103, 0, 2,
         "\nIndex of fluid 103 already used by another fluid (TPF_FP01 instance 31)\nproperty definition submodel !"},
        {"kind 2 keeps its index", 7, 2, 7, 0, 2,
         "\nIndex of fluid 7 already used by another fluid (TPF_FP01 instance 31)\nproperty definition submodel !"},
        {"two kind-5 definitions share -100", 1, 5, 2, 5, 2,
         "\nIndex of fluid -100 already used by another fluid (TPF_FP01 instance 31)\nproperty definition submodel !"},
        {"a gas and a definition of the same index do not clash", 3, 1, 3, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run for each case keeps numbers taken by an earlier case from causing a clash.
        TearDown();
        SetUp();
        const int a = Register(c.firstOwner, 31), b = Register(c.secondOwner, 32);
        // Drops the ideal-gas messages of the two registrations so that only the definitions' text
        // is compared.
        Captured() = CapturedOutput{};
        EXPECT_EQ(Define(a, c.firstKind), 0);
        EXPECT_EQ(Define(b, c.secondKind), c.status);
        EXPECT_EQ(Captured().err, c.err);
    }
}

// The entry point records the aux pointer, the definition flag, an initial state for flag 2,
// severity 1 and a zero initial volume. Density and pressure are then written straight into the
// record, and tpf_definition_get_ returns them along with the temperature given at definition, so
// the getter reads the stored fields.
TEST_F(TpfSystemTest, DefinitionWritesItsFieldsAndIsReadBack) {
    const int index = Register(5, 8);
    void* aux = reinterpret_cast<void*>(0x1234);
    double T = 291.5;
    int flag = 2, definitionFlag = 7, kind = 0;
    ASSERT_EQ(tpf_define_fluid_entry2_(nullptr, const_cast<int*>(&index), &aux, &T, &flag, &definitionFlag, &kind), 0);
    TpfFluidDefinition* d = tpf_definition_at(InitGlobalTPF_SYSTEM(), index);
    EXPECT_EQ(d->initialAux, aux);
    EXPECT_EQ(d->definitionFlag, 7);
    EXPECT_EQ(d->hasInitialState, 1);
    EXPECT_EQ(d->severity, 1);
    EXPECT_EQ(d->initialVolume, 0.0);
    d->initialDensity = 1200.0;
    d->initialPressure = 5e5;
    double rho = 0, p = 0, t = 0;
    int has = -1;
    int i = index;
    tpf_definition_get_(&i, &rho, &p, &t, &has);
    EXPECT_EQ(rho, 1200.0);
    EXPECT_EQ(p, 5e5);
    EXPECT_EQ(t, 291.5);
    EXPECT_EQ(has, 1);
    int severity = 0, any = -99;
    // After this definition the run's validity severity is 1; the second output is not checked.
    tpf_validity_severity(&severity, &any);
    EXPECT_EQ(severity, 1);
}

// With no registered fluid, the definition takes number 12 on its own, keeps the temperature but
// no initial state, and answers 1. The same number again answers -1 with a message that carries no
// number or instance, and adds no entry.
TEST_F(TpfSystemTest, DefinitionWithoutAFluidRunsAheadAndClashesWithAZeroedInstance) {
    int number = 12, flag = 1;
    void* aux = nullptr;
    double T = 250.0;
    void* temperature = &T;
    EXPECT_EQ(tpf_add_fluid_definition_(nullptr, &number, &aux, reinterpret_cast<void**>(temperature), &flag), 1);
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    EXPECT_EQ(system->definitions[1].initialTemperature, 250.0);
    EXPECT_EQ(system->definitions[1].hasInitialState, 0);
    EXPECT_EQ(tpf_add_fluid_definition_(nullptr, &number, &aux, reinterpret_cast<void**>(temperature), &flag), -1);
    EXPECT_EQ(Captured().err, "\nIndex of fluid already used by another fluid \nproperty definition submodel ");
    EXPECT_EQ(system->definitionCount, 2);
    // The entries made here have no owner: a later clash names instance 0, not stale memory.
    Captured() = CapturedOutput{};
    // The index is 3 although only one fluid exists: indices follow the definition entries, and
    // two were made above.
    const int index = Register(12, 40);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(system->fluidCount, 1);
    Captured() = CapturedOutput{};
    // Kind 0 keeps number 12, which the ownerless entry already holds, so this clashes and the
    // message names instance 0.
    EXPECT_EQ(Define(index, 0), 2);
    EXPECT_EQ(Captured().err,
              "\nIndex of fluid 12 already used by another fluid (TPF_FP01 instance 0)\nproperty definition submodel !");
}

// Index 0, index 2 with one fluid registered, and -3 are each refused by four entry points. The
// definition returns 2, the getter zeroes its outputs and reports no initial state, the pressure
// is 0, and the property setter returns 2.
TEST_F(TpfSystemTest, IndicesThatWereNeverGivenOutAreRefused) {
    Register(1, 1);
    Captured() = CapturedOutput{};
    struct Case {
        const char* what;
        int index;
    };
    for (const Case c : {Case{"zero", 0}, Case{"past the count", 2}, Case{"negative", -3}}) {
        SCOPED_TRACE(c.what);
        Captured() = CapturedOutput{};
        EXPECT_EQ(Define(c.index, 0), 2);
        double rho = -1, p = -1, t = -1;
        int has = -1, idx = c.index;
        tpf_definition_get_(&idx, &rho, &p, &t, &has);
        EXPECT_EQ(rho, 0.0);
        EXPECT_EQ(p, 0.0);
        EXPECT_EQ(t, 0.0);
        EXPECT_EQ(has, 0);
        double v = 1.0, T = 300.0, value = 1.5;
        EXPECT_EQ(tpf_pressure_(&v, &T, &idx), 0.0);
        int element = 27;
        EXPECT_EQ(setPropsTPF_(&idx, &element, &value), 2);
        // Each refusal prints the same line, so four refusals give it four times; for index 2 it
        // reads "Invalid two-phase fluid index 2 (1 registered)".
        const std::string line = "\nInvalid two-phase fluid index " + std::to_string(c.index) + " (1 registered)\n";
        EXPECT_EQ(Captured().err, line + line + line + line);
    }
}

// The component array is built by hand with zeroed entries. Component indices are 0-based, so
// component 1 is components[1], which is connected to fluid 2.
TEST_F(TpfSystemTest, ComponentsOfOtherFluidsAreReported) {
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    system->components = static_cast<TpfComponent*>(VexCalloc(2, sizeof(TpfComponent)));
    system->componentCount = 2;
    system->components[0].fluidIndex = 1;
    system->components[1].fluidIndex = 2;
    int component = 1, fluid = 2;
    // Passing the component's own fluid is accepted silently with 0; a different fluid gives 1 and
    // the message below.
    EXPECT_EQ(tpf_check_connected_fluid_(&component, &fluid), 0);
    EXPECT_EQ(Captured().err, "");
    fluid = 1;
    EXPECT_EQ(tpf_check_connected_fluid_(&component, &fluid), 1);
    EXPECT_EQ(Captured().err,
              "\nThere are at least two components connected together\nwhich have two different index of fluid "
              "\nThis is not allowed. \n");
    Captured() = CapturedOutput{};
    component = 2;
    // Component 2 is past the two registered, so it is refused before any fluid comparison.
    EXPECT_EQ(tpf_check_connected_fluid_(&component, &fluid), 1);
    EXPECT_EQ(Captured().err, "\nInvalid two-phase component index 2 (2 registered)\n");
    // currentComponent still holds its start value -1, so there is no current component until it
    // is set.
    EXPECT_EQ(tpf_current_component(), nullptr);
    system->currentComponent = 1;
    EXPECT_EQ(tpf_current_component(), &system->components[1]);
    EXPECT_EQ(tpf_component_at(system, 1), &system->components[1]);
    EXPECT_EQ(tpf_components_array(), system->components);
    EXPECT_EQ(tpf_current_component_index(), 1);
}

// The end-of-run work releases the record and empties slot 40. Reading the current component
// afterwards does not rebuild it, and the next InitGlobalTPF_SYSTEM gives start values, with
// indices restarting at 1.
TEST_F(TpfSystemTest, TheNextRunMakesAFreshRecord) {
    Register(1, 1);
    Register(2, 2);
    InitGlobalTPF_SYSTEM()->currentComponent = 0;
    VexcallAtEnd(0);
    EXPECT_EQ(GetPropertySlots()[40], nullptr);
    EXPECT_EQ(tpf_current_component(), nullptr);
    EXPECT_EQ(GetPropertySlots()[40], nullptr);  // asking did not make one
    TpfSystem* fresh = InitGlobalTPF_SYSTEM();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->definitionCount, 1);
    EXPECT_EQ(fresh->fluidCount, 0);
    EXPECT_EQ(fresh->definitions, nullptr);
    EXPECT_EQ(Register(3, 3), 1);
}

TEST_F(TpfSystemTest, EveryAllocationOfARegistrationMayFailWithoutLeaks) {
    // Each allocation of a run with two registrations and a definition fails in turn: the run
    // stops with the allocation message, and what was made is released at its end.
    for (long k = 0;; ++k) {
        TearDown();
        SetUp();
        // k allocations succeed and the next one fails; -1 turns the failure off again before any
        // check runs.
        VexFailAllocationAfter(k);
        // VexGuard returns kGuardStopped when the run is stopped inside the lambda, and 0 when the
        // lambda finishes.
        const int result = VexGuard(s, [&] {
            Register(1, 1);
            Register(2, 2);
            Define(2, 0);
        });
        VexFailAllocationAfter(-1);
        if (result == 0) {
            // The first k that lets every allocation through ends the loop. It must exceed 3, so
            // the earlier values did make allocations fail.
            EXPECT_GT(k, 3);
            break;
        }
        EXPECT_EQ(result, kGuardStopped);
        EXPECT_NE(Captured().err.find("Could not allocate storage in "), std::string::npos) << k;
        // Bounds the loop in case failures never stop.
        ASSERT_LT(k, 100);
    }
}

}  // namespace
