/*
 * These tests cover kernel services on the current system: the table of property library names
 * looked up by position, the registry of pointers keyed by name and number, and the callbacks run
 * when the run ends. The fixture makes a current system in s. Some calls take s explicitly, and
 * others act on the current system. End callbacks record (exit code, argument) pairs in a static
 * list, so each test clears it first.
 */
#include "runtime/construction/system_construction.h"
#include "runtime/system/property_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "support/capture.h"
#include "support/current_system.h"

namespace {

class Kernel : public CurrentSystemTest {
protected:
    void SetUp() override { MakeCurrent(1, 1, 1, 0); }
};

// Each name must be found at its position, 1 through 56, in this order. The slot just past them,
// 57, must be null.
TEST_F(Kernel, EveryPropertyNameIsFoundAtItsPosition) {
    const std::vector<std::string> names = {
        "VEX_STATE_STATUS", "AERO_Aircraft_Props", "AERO_Env_Props", "GTE_CombProps", "HYD_Index", "HYD_Fluid",
        "PFROMRHO_TABLES", "THH_HHX", "THH_Fluid", "THH_RB_Props", "THH_Nodes", "THH_Flows", "THH_Discontinuity",
        "EM_MagnetProps", "ESG_Profiles", "PN_Gas_Props", "GM_Cnum", "GM_Mixtures", "GM_Diffusion_Data",
        "MA_Condensates", "CS_AirVelocity", "CS_GMV", "CS_IOVAR", "TH_Material", "TH_Air", "TH_AmbProps", "FI_Gas",
        "FI_Pdrop", "SUBSYSTEM", "ACTIVITY", "BINARYTREE", "INITIAL_STATE_REGISTER", "ENG_Fuel", "ENG_Gprops",
        "ENG_Globals", "ENG_Turb_Globals", "EXH_chemform", "TPF_flow", "TPF_humidair", "TPF_system", "TPF_sigma",
        "TPF_ELEM_data", "AC_moistair", "CFD1D_CfgMgr", "PLM_assembly", "M6DOF_assembly", "TR_OIL", "DRV_Vars",
        "DRV_Veh", "DRV_Veh2", "DRV_Env", "ACF_Nodes", "ACF_Flows", "Modular_Piping", "GAS_system", "XCD_Notches"};
    ASSERT_EQ(names.size(), 56u);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(VexGetPropertyIndex(names[i].c_str()), static_cast<int>(i) + 1) << names[i];
    EXPECT_EQ(PropertyNameTable[57], nullptr);
    // GetPropertySlots returns the current system's slot array.
    EXPECT_EQ(GetPropertySlots(), s->propertySlots);
}

TEST_F(Kernel, UnknownPropertyNameStopsTheRun) {
    // The text held at position 0, a lowercase spelling of a real name, and an unknown name all
    // stop the run with code 1. This shows that position 0 is never matched and that lookup is
    // case sensitive.
    for (const char* name : {"Zero position is not used", "binarytree", "NO_SUCH_LIBRARY"}) {
        Captured() = CapturedOutput{};
        EXPECT_EQ(VexGuard(s, [&] { VexGetPropertyIndex(name); }), kGuardStopped) << name;
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Captured().err, std::string("VexGetPropertyIndex: Asked for an unknown property (") + name +
                                      ")- probably mismatch in library versions\n");
    }
}

TEST_F(Kernel, NamedRegistryKeepsOneNodePerNameAndKey) {
    int a = 1, b = 2, c = 3;
    NamedRegistry* const before = s->registryHead;
    // With no node for the name and key, ReplaceRegistryEntry returns 1 and adds nothing.
    EXPECT_EQ(ReplaceRegistryEntry(s, "X", 0, &a), 1);
    EXPECT_EQ(s->registryHead, before);
    EXPECT_EQ(FindRegistryNode(s, "X", 0), nullptr);
    // Setting the same name and key twice reuses one node, and the later value wins. Only one node
    // is placed ahead of the old head.
    SetRegistryEntry(s, "X", 0, &a);
    SetRegistryEntry(s, "X", 0, &b);
    EXPECT_EQ(GetRegistryEntry(s, "X", 0), &b);
    EXPECT_EQ(s->registryHead->next, before);
    SetRegistryEntry(s, "X", 1, &c);
    EXPECT_EQ(GetRegistryEntry(s, "X", 1), &c);
    EXPECT_EQ(GetRegistryEntry(s, "X", 0), &b);
    // Replacing an existing entry returns 0 and stores the new value.
    EXPECT_EQ(ReplaceRegistryEntry(s, "X", 1, &a), 0);
    EXPECT_EQ(GetRegistryEntry(s, "X", 1), &a);
    EXPECT_EQ(GetRegistryEntry(s, "Y", 0), nullptr);
    // A null value still creates a node, so FindRegistryNode finds it while GetRegistryEntry gives
    // null.
    SetRegistryEntry(s, "N", 0, nullptr);
    EXPECT_NE(FindRegistryNode(s, "N", 0), nullptr);
    EXPECT_EQ(GetRegistryEntry(s, "N", 0), nullptr);
}

// The list is a function-local static so that plain function callbacks can append to it.
std::vector<std::pair<int, int>>& Calls() {
    static std::vector<std::pair<int, int>> calls;
    return calls;
}

void Record(int code, int argument) { Calls().emplace_back(code, argument); }
void RecordData(int code, void* data) { Calls().emplace_back(code, *static_cast<int*>(data)); }
// This registers while the end callbacks are running.
void RegisterMore(int code, int) {
    Calls().emplace_back(code, -1);
    VexInstallAtEnd(Record, 999);  // added while the end runs: not called
}

// Four callbacks come from three install forms. VexcallAtEnd(1) calls them last-registered first,
// each with code 1. The entry added by RegisterMore is neither called in that pass nor kept for
// the next one, since the second call finds nothing. An install after the end starts a new list,
// which the next call runs.
TEST_F(Kernel, EndCallbacksRunInReverseOrderWithTheExitCode) {
    Calls().clear();
    int data = 42;
    VexInstallAtEnd(Record, 1);
    VexInstallAtEndData(RecordData, &data);
    VexInstallAtEnd(RegisterMore, 0);
    VexInstallAtEndFor(s, Record, 3);
    VexcallAtEnd(1);
    EXPECT_EQ(Calls(), (std::vector<std::pair<int, int>>{{1, 3}, {1, -1}, {1, 42}, {1, 1}}));
    Calls().clear();
    VexcallAtEnd(0);  // the lists were emptied
    EXPECT_TRUE(Calls().empty());
    VexInstallAtEnd(Record, 5);  // a new list after the end
    VexcallAtEnd(0);
    EXPECT_EQ(Calls(), (std::vector<std::pair<int, int>>{{0, 5}}));
}

TEST_F(Kernel, ManyRegistrationsAllRunAndRestoresKeepTheFirstValue) {
    Calls().clear();
    // All 151 callbacks run, last first, so the i-th call carries 150 - i. x was restored twice
    // and y 120 times, yet each ends at the value from its first restore, 5 and 1.5, rather than a
    // later one or the 100 set below.
    for (int i = 0; i < 151; ++i) VexInstallAtEnd(Record, i);
    int x = 0;
    double y = 0;
    RestoreIntAtEnd(&x, 5);
    RestoreIntAtEnd(&x, 7);
    for (int i = 0; i < 120; ++i) RestoreDoubleAtEnd(&y, 1.5 + i);
    x = 100;
    y = 100;
    VexcallAtEnd(0);
    ASSERT_EQ(Calls().size(), 151u);
    for (int i = 0; i < 151; ++i) EXPECT_EQ(Calls()[static_cast<std::size_t>(i)].second, 150 - i);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 1.5);
}

TEST_F(Kernel, UnknownSignatureIsReportedAndSkipped) {
    Calls().clear();
    VexInstallAtEnd(Record, 1);
    // Signature 7 is not known to VexcallAtEnd, so that entry is reported once and skipped while
    // the Record entry still runs.
    AddAtEndCallback(s, 7, reinterpret_cast<void*>(Record), 2, nullptr);
    AddAtEndCallback(s, 0, nullptr, 0, nullptr);  // only creates the lists
    VexcallAtEnd(0);
    EXPECT_EQ(Calls(), (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(Captured().err, "Internal error in VexcallAtEnd, unknown signature, function ignored.");
}

TEST_F(Kernel, RegistrationsLeftWhenTheSystemIsFreedAreReleased) {
    // A model freed without being terminated: the sanitizer build checks nothing leaks.
    VexInstallAtEnd(Record, 1);
    int x = 0;
    RestoreIntAtEnd(&x, 1);
    // The system is freed while end registrations and a registry entry are still held, and
    // VexcallAtEnd is never called. s is then nulled because it no longer refers to a live system.
    SetRegistryEntry(s, "Activate_Pipe_Reading_Thread", 0, nullptr);
    SetGlobalSystem(nullptr);
    FreeStandaloneSystem(s);
    s = nullptr;
}

}  // namespace
