// The fluid registry: creation and growth, lookups, the checked setters, texts, the
// reporter and quiet flag without and with a registry, accumulators, accessors, release.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fluids/thh/thh_accessors.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/vex_alloc.h"
#include "support/scratch_dir.h"
#include "tables/splines/cubic_spline_1d.h"
#include "thh_test_support.h"

namespace {

using ThhRegistry = ThhTest;

// A short-form liquid of our own (kind 2) with constant properties.
void DefineSimple(int index, int model = 0) {
    // Only the listed slots of the 71 are set and every other slot stays zero; slot 0 holds the 25
    // that later tests read back as the ambient temperature and the default ambient temperature.
    double q[71] = {};
    q[0] = 25;
    q[1] = 2;
    q[2] = 1e5;
    q[3] = 20;
    q[4] = 1e-3;
    q[5] = 1e-3;
    q[6] = 4000;
    q[7] = 0.6;
    q[9] = 1e8;
    q[10] = -10;
    q[11] = 150;
    q[12] = 2e-4;
    q[14] = -5e-10;
    q[60] = 1.4;
    q[62] = 50000;
    q[63] = 40000;
    q[65] = 18;
    q[66] = 1.2;
    q[67] = 1004;
    q[68] = 1850;
    tfregisterfluid(q, "simple", index, model);
}

// The fixture starts each test with no registry, so the first creation below both makes the
// registry and sizes it.
TEST_F(ThhRegistry, GrowsToTheHighestIndexAndKeepsTheLowest) {
    EXPECT_EQ(tfgetfluidcount(), 0);
    // Creating index 5 first sizes the array for indices 0 to 5; slots 0 to 4 exist but stay
    // zeroed and undefined.
    thCreateFluidProp(5);
    ThhFluidRegistry* r = thh_registry();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->highest, 5);
    EXPECT_EQ(r->lowest, 5);
    for (int i = 0; i < 5; ++i) {
        const th_fluid* f = &r->fluids[i];
        EXPECT_EQ(f->defined, 0);
        EXPECT_EQ(f->psat, 0.0);
        EXPECT_EQ(f->visc_handle, 0);
    }
    // A created but otherwise unset fluid gets these defaults: psat 2.5e8, the laws, mode and
    // aeration at 1, and its six handles at -1, while inittemp and pvaph_handle stay 0.
    const th_fluid& five = r->fluids[5];
    EXPECT_EQ(five.defined, 1);
    EXPECT_EQ(five.psat, 2.5e8);
    EXPECT_EQ(five.solubility_law, 1);
    EXPECT_EQ(five.aerdyn_law, 1);
    EXPECT_EQ(five.thh_mode, 1);
    EXPECT_EQ(five.aeration, 1);
    for (int handle : {five.gamma_spline, five.visc_handle, five.lambda_handle, five.isentropic_spline,
                       five.xu_aeration_handle, five.xu_dissolution_handle})
        EXPECT_EQ(handle, -1);
    EXPECT_EQ(five.inittemp, 0);
    EXPECT_EQ(five.pvaph_handle, 0);
    // Index 2 fits inside the existing array, so the array must not move; lowest drops to 2 and
    // the count is 2, counting only defined slots.
    const th_fluid* before = r->fluids;
    thCreateFluidProp(2);
    EXPECT_EQ(r->fluids, before);  // no growth
    EXPECT_EQ(r->highest, 5);
    EXPECT_EQ(r->lowest, 2);
    EXPECT_EQ(tfgetfluidcount(), 2);
    // The published address follows growth.
    thCreateFluidProp(40);
    th_fluid** item = InitGlobalRbThhPropsIfNecessary(r->fluids);
    EXPECT_EQ(*item, thh_registry()->fluids);
    struct Case {
        int index, defined;
    };
    // A negative index counts as defined here. Index 3 lies inside the array but was never
    // created, so it reads 0. Indices 41 and 1000 lie past highest and also read 0.
    for (Case c : {Case{-1, 1}, Case{-7, 1}, Case{2, 1}, Case{3, 0}, Case{40, 1}, Case{41, 0}, Case{1000, 0}}) {
        int index = c.index;
        EXPECT_EQ(tfisdefined(&index), c.defined) << c.index;
    }
}

TEST_F(ThhRegistry, LookupsStopOnWhatIsNotDefined) {
    int index = 3;
    // With no registry at all, the lookup stops the run and tells the user to include a fluid
    // definition submodel.
    EXPECT_TRUE(Stops([&] { tfcheckfluid(&index); }));
    EXPECT_EQ(Out().err, "\nThermoFluid Data not set, TH FLUID submodel\nTFFDx should be included in your circuit.\n");
    ClearOutput();
    thCreateFluidProp(7);
    thCreateFluidProp(4);
    // A negative index is rewritten in place to the lowest defined index: after creating 7 and
    // then 4, -1 becomes 4.
    index = -1;
    tfcheckfluid(&index);
    EXPECT_EQ(index, 4);
    // Index 5 lies inside the array (highest is 7) but is undefined, so the stop message names the
    // index.
    index = 5;
    EXPECT_TRUE(Stops([&] { tfcheckfluid(&index); }));
    EXPECT_EQ(Out().err, "\nThermoFluid 5 not set. You should define\nthis fluid in a TH FLUID submodel TFFDx.\n");
    ClearOutput();
    // A law by (p, T, index) of an index outside the array stops instead of reading there.
    EXPECT_TRUE(Stops([&] { At(tfcppti_, 1e5, 20, 99); }));
    EXPECT_NE(Out().err.find("ThermoFluid 99 not set"), std::string::npos);
    ClearOutput();
    // Creating an index that is already defined stops the run, and so does creating a negative
    // index.
    EXPECT_TRUE(Stops([] { thCreateFluidProp(7); }));
    EXPECT_EQ(Out().err, "\nThe same index of fluid (7) is defined in several TFFDx submodels\nThis should not happen.\n");
    ClearOutput();
    EXPECT_TRUE(Stops([] { thCreateFluidProp(-2); }));
}

TEST_F(ThhRegistry, CheckedSettersRefuseBadValues) {
    DefineSimple(1);
    int index = 1, missing = 9;
    struct Case {
        int value, result, stored;
    };
    // Each case gives the value passed, the return code and the mode read back. 2 and 3 are
    // accepted with code 0. 4 and 0 fall outside 1 to 3, return 2 and leave the earlier 2 in
    // place.
    for (Case c : {Case{2, 0, 2}, Case{4, 2, 2}, Case{0, 2, 2}, Case{3, 0, 3}}) {
        int mode = c.value;
        EXPECT_EQ(tfsetmode(&index, &mode), c.result) << c.value;
        EXPECT_EQ(tfgetmode(&index), c.stored) << c.value;
    }
    EXPECT_NE(Out().err.find("Please check your input value, expected value is between 1 and 3.\n"), std::string::npos);
    ClearOutput();
    int mode = 2;
    // For an undefined index the setter returns 2. Each getter prints its own error and returns a
    // fallback: 20 for ambt, -1 for mode and inittemp.
    EXPECT_EQ(tfsetmode(&missing, &mode), 2);
    EXPECT_EQ(Out().err, "Error in tfsetmode.\nImpossible to retrieve thermal-hydraulic fluid # 9\nPlease check your input value.\n");
    ClearOutput();
    EXPECT_EQ(tfgetambt(&missing), 20.0);
    EXPECT_EQ(Out().err, "Error in tfgetambt.\nImpossible to retrieve thermal-hydraulic fluid # 9\nPlease check your input value.\n");
    EXPECT_EQ(tfgetmode(&missing), -1);
    EXPECT_EQ(tfgetinittemp(&missing), -1);
    ClearOutput();

    // Global initial temperature in a continuation run of a fluid in mode 2: warned, kept.
    SetRunType(kRunContinuation | kRunDynamic);
    // With a continuation run and the fluid in mode 2, an inittemp of 1 is stored but warned about
    // (return 1). An inittemp of 3 is refused (return 2) and the stored 1 stays.
    thh_registry()->fluids[1].thh_mode = 2;
    int value = 1;
    ASSERT_EQ(initnec(), 0);
    EXPECT_EQ(tfsetinittemp(&index, &value), 1);
    EXPECT_EQ(tfgetinittemp(&index), 1);
    EXPECT_NE(Out().err.find("Prefer local temperature initialization instead.\n"), std::string::npos);
    value = 3;
    EXPECT_EQ(tfsetinittemp(&index, &value), 2);
    EXPECT_EQ(tfgetinittemp(&index), 1);
    ClearOutput();

    // Aeration 2 with no cavitation model: reset to constant gas content, constants kept.
    int aeration = 2;
    double ta = 0.5, td = 2.0;
    // The fluid's cavitation_model is still 0 ("none"), so aeration 2 is reset to 1 with a
    // message. The call still returns 0 and still stores the time constants, as tau_dissolution
    // 2.0 shows.
    EXPECT_EQ(tfsetaerdyn(&aeration, &ta, &td, &index), 0);
    EXPECT_EQ(Out().err,
              "The value of aeration/dissolution is currently set to \"gas transport\" for thermal-hydraulic fluid # "
              "1.\nThis is not compatible with the current cavitation and aeration model (\"none\").\nThe value of "
              "aeration/dissolution has been reset to \"constant gas content\" ");
    EXPECT_EQ(tfgetaeration(&index), 1);
    EXPECT_EQ(thh_registry()->fluids[1].tau_dissolution, 2.0);
    ClearOutput();
    // Under cavitation model 1, aeration 3 is stored; the call reports 2.
    thh_registry()->fluids[1].cavitation_model = 1;
    aeration = 3;
    EXPECT_EQ(tfsetaerdyn(&aeration, &ta, &td, &index), 2);
    EXPECT_EQ(tfgetaeration(&index), 3);
    thh_registry()->fluids[1].cavitation_model = 2;
    ta = 0;
    // Under cavitation model 2, a zero aeration time constant is refused with the message checked
    // below.
    EXPECT_EQ(tfsetaerdyn(&aeration, &ta, &td, &index), 2);
    EXPECT_NE(Out().err.find("The aeration and cavitation time constants must be positive."), std::string::npos);

    // Rate expressions: parsed only for model 2 or 3 with aeration 3 and law 2.
    char rise[] = "(xueq-xu)/0.01", fall[] = "(xueq-xu)/(";
    int law = 2;
    thh_registry()->fluids[1].aeration = 1;
    // With aeration 1 the call returns 0 and leaves everything alone: aerdyn_law keeps its default
    // 1 and no text is stored.
    EXPECT_EQ(tfsetdynaeradiss_(&law, rise, fall, &index), 0);
    EXPECT_EQ(thh_registry()->fluids[1].aerdyn_law, 1);
    EXPECT_EQ(thh_registry()->fluids[1].xu_aeration_text, nullptr);
    thh_registry()->fluids[1].aeration = 3;
    ClearOutput();
    // With aeration 3, the rise text is copied and compiled to a handle of 0 or more. The fall
    // text fails with the message below, and the call returns 2.
    EXPECT_EQ(tfsetdynaeradiss_(&law, rise, fall, &index), 2);
    EXPECT_STREQ(thh_registry()->fluids[1].xu_aeration_text, rise);
    EXPECT_GE(thh_registry()->fluids[1].xu_aeration_handle, 0);
    EXPECT_NE(Out().err.find("Cannot interpret expression '(xueq-xu)/(' for thermal-hydraulic fluid # 1.\n"),
              std::string::npos);

    double solubility = 0.2;
    law = 2;
    EXPECT_EQ(tfsetsolubility(&law, &solubility, &index), 0);
    EXPECT_EQ(thh_registry()->fluids[1].solubility_law, 2);
    EXPECT_EQ(tfsetsolubility(&law, &solubility, &missing), 2);
}

TEST_F(ThhRegistry, SettersStoreWhatTheyAreGiven) {
    DefineSimple(0);
    int index = 0;
    th_fluid* f = &thh_registry()->fluids[0];
    double visc[16];
    // Filling slot i with i + 1 shows where each input lands. Input 0 goes to visc0, inputs 1 and
    // 2 go to visc_coef[2] and [3], inputs 3 and 4 go to visc_coef[0] and [1], and input 15 goes
    // to visc_coef[14].
    for (int i = 0; i < 16; ++i) visc[i] = i + 1;
    tfsetviscositycoefs(visc, &index);
    f = &thh_registry()->fluids[0];
    EXPECT_EQ(f->visc0, 1);
    EXPECT_EQ(f->visc_coef[2], 2);
    EXPECT_EQ(f->visc_coef[3], 3);
    EXPECT_EQ(f->visc_coef[0], 4);
    EXPECT_EQ(f->visc_coef[1], 5);
    EXPECT_EQ(f->visc_coef[14], 16);
    double cond[12] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    tfsetconductivitycoefs(cond, &index);
    // The first conductivity input becomes lambda0.
    EXPECT_EQ(f->lambda0, 0.5);
    EXPECT_EQ(f->cond_coef[10], 5.5);
    // The first reference value becomes pref and the second tref_rho; the last of the four range
    // values becomes tmax.
    double ref[2] = {2e5, 30}, lim[4] = {1, 2, 3, 4};
    tfsetreferencestate(ref, &index);
    EXPECT_EQ(f->pref, 2e5);
    EXPECT_EQ(f->tref_rho, 30);
    tfsetrange(lim, &index);
    EXPECT_EQ(f->tmax, 4);
    // A 399-character name is stored cut to 256 characters.
    char longName[400];
    std::memset(longName, 'n', sizeof longName - 1);
    longName[sizeof longName - 1] = '\0';
    tfsetname(longName, &index);
    EXPECT_EQ(std::strlen(f->name), 256u);
    // Walther law through two points gives them back.
    double T1 = 20, nu1 = 1e-4, T2 = 80, nu2 = 1e-5, c = 0.7;
    tfsetwaltherviscosity(&T1, &nu1, &T2, &nu2, &c, &index);
    EXPECT_EQ(f->visc_law, 3);
    for (auto [T, nu] : {std::pair{T1, nu1}, std::pair{T2, nu2}}) {
        // Walther form: nu in centistokes plus c equals 10^(10^a * T_K^-b). Both input points must
        // come back within 1e-9 relative, after converting m²/s to mm²/s with the factor 1e6.
        const double cst = std::pow(10.0, std::pow(10.0, f->walther_a) * std::pow(T + 273.15, -f->walther_b)) - c;
        EXPECT_NEAR(cst, nu * 1e6, 1e-9 * nu * 1e6);
    }
    // The viscosity of the Walther law uses the liquid density at 101300 Pa.
    EXPECT_NEAR(At(tfmupti_, 5e6, T2, 0), 1e-6 * 10 * At(tfrholiqpti_, 101300, T2, 0), 1e-12);
}

TEST_F(ThhRegistry, TextsAreOwnedCopies) {
    thCreateFluidProp(0);
    th_fluid* f = &thh_registry()->fluids[0];
    // tfstorestring returns 0 on success and keeps the buffer when the new text fits. A longer
    // text must still arrive whole.
    ASSERT_EQ(tfstorestring(&f->visc_text, "a longer text"), 0);
    char* first = f->visc_text;
    ASSERT_EQ(tfstorestring(&f->visc_text, "short"), 0);
    EXPECT_EQ(f->visc_text, first);  // reused: long enough
    ASSERT_EQ(tfstorestring(&f->visc_text, "a text longer than the first"), 0);
    EXPECT_STREQ(f->visc_text, "a text longer than the first");
    // Failing the very next allocation makes tfstorestring return -1; passing -1 turns the
    // failures off again.
    VexFailAllocationAfter(0);
    EXPECT_EQ(tfstorestring(&f->lambda_text, "x"), -1);
    VexFailAllocationAfter(-1);
    // The text setters hand the text to the record; a replaced one is freed.
    auto owned = [](const char* text) {
        char* copy = static_cast<char*>(VexMalloc(std::strlen(text) + 1));
        std::strcpy(copy, text);
        return copy;
    };
    tfset_pvaph_text(f, owned("1 + T"));
    tfset_pvaph_text(f, owned("2 + T"));
    EXPECT_STREQ(tfget_pvaph_text(f), "2 + T");
    tfset_xu_dissolution_text(f, owned("xu"));
}

TEST_F(ThhRegistry, AccessorsReadAndWriteTheirFields) {
    thCreateFluidProp(0);
    th_fluid* f = &thh_registry()->fluids[0];
    tfset_ambt(f, 12.5);
    tfset_cond_coef10(f, 3.5);
    tfset_h_coef14(f, -1.0);
    tfset_tait_cp2(f, 7.0);
    tfset_isentropic_spline(f, 9);
    tfset_tau_dissolution(f, 0.25);
    tfset_aeration(f, 3);
    EXPECT_EQ(f->ambt, 12.5);
    EXPECT_EQ(f->cond_coef[10], 3.5);
    EXPECT_EQ(f->h_coef[14], -1.0);
    EXPECT_EQ(f->tait_cp[2], 7.0);
    EXPECT_EQ(tfget_isentropic_spline(f), 9);
    EXPECT_EQ(tfget_tau_dissolution(f), 0.25);
    EXPECT_EQ(tfget_aeration(f), 3);
    // psat and visc_coef0 were never set here, so they read back the creation defaults.
    EXPECT_EQ(tfget_psat(f), 2.5e8);
    EXPECT_EQ(tfget_visc_coef0(f), 0.0);
}

TEST_F(ThhRegistry, ReporterContextsAndQuietFlag) {
    // No registry: not quiet, the reporter prints; setting the flag makes the registry.
    EXPECT_EQ(tfgetquiet(), 0);
    EXPECT_EQ(thh_registry(), nullptr);
    ThhNode node{};
    node.fluid_index = 12;
    // With an empty submodel name, the context line names the fluid index. The message always
    // comes first, the context line after it.
    tfwarning(&node, "\nsomething\n");
    EXPECT_EQ(Out().err, "\nsomething\n\nWarning in Thermal Hydraulic fluid 12\n");
    ClearOutput();
    std::strcpy(node.submodel, "HCD01");
    node.instance = 4;
    tfwarning(&node, "text\n");
    EXPECT_EQ(Out().err, "text\nWarning in HCD01 instance 4\n");
    ClearOutput();
    // tferror stops the run with exit code 1, which Stops requires.
    EXPECT_TRUE(Stops([&] { tferror(&node, "bad\n"); }));
    EXPECT_EQ(Out().err, "bad\nError in HCD01 instance 4\n");
    ClearOutput();
    // The stop above left exitCode at 1. It is reset so the Stops check below reflects only
    // tferror's own outcome.
    s->exitCode = 0;
    // Setting the flag creates the registry. Once quiet, tferror neither prints nor stops.
    tfsetquiet(1);
    ASSERT_NE(thh_registry(), nullptr);
    EXPECT_EQ(tfgetquiet(), 1);
    EXPECT_FALSE(Stops([&] { tferror(&node, "bad\n"); }));
    EXPECT_EQ(Out().all, "");
    // A definition clears it.
    DefineSimple(3);
    EXPECT_EQ(tfgetquiet(), 0);
}

TEST_F(ThhRegistry, AccumulatorsRegisterOnlyDuringTheFirstCall) {
    DefineSimple(0);
    int index = 0;
    double a1 = 5, a2 = 7;
    // During the first call each setter records the caller's variable, zeroes it and returns 1.
    EXPECT_EQ(tfsetaccumulator1_(&a1, &index), 1);
    EXPECT_EQ(tfsetaccumulator2_(&a2, &index), 1);
    EXPECT_EQ(a1, 0.0);
    double value = 0.002;
    // The add returns the registered variable. Accumulator 1 scales by 1000 (0.002 gives 2.0),
    // while accumulator 2 adds the value as is.
    EXPECT_EQ(tfaddaccumulator1_(&value, &index), &a1);
    EXPECT_EQ(a1, 2.0);
    tfaddaccumulator2_(&value, &index);
    EXPECT_EQ(a2, 0.002);
    // The node's spare[0] feeds accumulator 1 with the same factor (0.001 takes a1 from 2 to 3).
    // spare[1] feeds accumulator 2 unscaled (3 takes a2 to 3.002).
    ThhNode node{};
    node.spare[0] = 0.001;
    node.spare[1] = 3;
    tfaddaccumulatorsnode_(&node, &index);
    EXPECT_EQ(a1, 3.0);
    EXPECT_EQ(a2, 3.002);
    LeaveFirstCall();
    double later = 9;
    // After the first call the setter returns 0 and still zeroes the variable, but the fluid keeps
    // a1 as its accumulator.
    EXPECT_EQ(tfsetaccumulator1_(&later, &index), 0);
    EXPECT_EQ(later, 0.0);
    EXPECT_EQ(thh_registry()->fluids[0].accumulator1, &a1);
}

// g_ended sums whatever CountEnd is handed, so the total shows which end calls were made.
int g_ended = 0;
void CountEnd(int* index) { g_ended += *index; }

TEST_F(ThhRegistry, ReleaseCallsUserEndsAndFreesTexts) {
    DefineSimple(2);
    DefineSimple(5);
    int marker = 1;
    for (int i : {2, 5}) {
        th_fluid* f = &thh_registry()->fluids[i];
        f->user_end = CountEnd;
        f->user_end_data = &marker;
        tfstorestring(&f->xu_aeration_text, "text");
    }
    thh_registry()->fluids[5].user_end_data = nullptr;
    g_ended = 0;
    // The end handlers release the registry: afterwards there is no registry and no fluid is
    // counted.
    VexcallAtEnd(0);
    EXPECT_EQ(g_ended, 2);
    EXPECT_EQ(thh_registry(), nullptr);
    EXPECT_EQ(tfgetfluidcount(), 0);
}

}  // namespace

namespace {

TEST_F(ThhRegistry, ThermalInitialisationAndDefaultFluid) {
    DefineSimple(6);
    DefineSimple(3);
    int index = 6, mode = 3, inittemp = 2;
    double ambt = 42;
    // One call sets ambt, mode and inittemp, returning 0; mode 9 is refused with 2.
    EXPECT_EQ(tfsetthermalinit(&ambt, &mode, &inittemp, &index), 0);
    EXPECT_EQ(tfgetambt(&index), 42.0);
    EXPECT_EQ(tfgetmode(&index), 3);
    EXPECT_EQ(tfgetinittemp(&index), 2);
    mode = 9;
    EXPECT_EQ(tfsetthermalinit(&ambt, &mode, &inittemp, &index), 2);
    // The default fluid is the lowest defined index, and stays the one first found.
    EXPECT_EQ(tfgetdefaultambt(), 25.0);
    thh_registry()->fluids[3].ambt = 7;
    EXPECT_EQ(tfgetdefaultambt(), 7.0);
}

TEST_F(ThhRegistry, EveryAllocationMayFail) {
    // Each allocation of a definition, a node registration and a law text failing in turn
    // stops the run with its tag and leaves nothing behind (the sanitizer checks the leaks).
    SetRunType(kRunDynamic);
    // n is the number of allocations let through before one fails. The loop ends when the whole
    // body runs with no failure, which must take more than 3 allocations.
    for (long n = 0;; ++n) {
        VexFailAllocationAfter(n);
        const int result = VexGuard(s, [] {
            DefineSimple(4);
            double p = 2e5, T = 20, x = 0, xu = 0, handle;
            int index = 4, aeropt = -1, xu_init = 1, status = 0;
            char name[] = "ALLOC01";
            tfregisternode2(&p, &T, &x, &xu, &index, 1, &handle, &aeropt, &xu_init, &status, name, 1);
            tfregisternode2(&p, &T, &x, &xu, &index, 1, &handle, &aeropt, &xu_init, &status, name, 2);
            char law[] = "0.001 + 0.00001*T";
            int unit = 1;
            registerFilenameOrExpressionAsViscosity(&unit, law, &index);
        });
        // Failures are turned off before the checks and the cleanup, so those can allocate.
        VexFailAllocationAfter(-1);
        if (result == 0) {
            EXPECT_GT(n, 3);
            break;
        }
        ASSERT_EQ(result, kGuardStopped) << n;
        EXPECT_NE(Out().err.find("Could not allocate storage in"), std::string::npos) << n;
        ClearOutput();
        // The end handlers release whatever the partial run built, and the exit code is reset, so
        // each round starts from nothing.
        VexcallAtEnd(0);
        s->exitCode = 0;
        // Capping the rounds at 200 keeps a body that never completes from looping forever.
        ASSERT_LT(n, 200);
    }
}

TEST_F(ThhRegistry, FileNamesFromTextFallBackToTheParentFolder) {
    ScratchDir dir;
    ASSERT_TRUE(dir.ok());
    std::filesystem::create_directories(dir / "run");
    std::filesystem::create_directories(dir / "data");
    { std::ofstream(dir / "data/oil.txt") << "x\n"; }
    { std::ofstream(dir / "names.txt") << "data/oil.txt\r\nnone/oil.txt\n"; }
    const std::filesystem::path before = std::filesystem::current_path();
    // From run/, "data/oil.txt" does not exist but "../data/oil.txt" does, so the parent-folder
    // form is returned. "none/oil.txt" exists nowhere and comes back as written.
    std::filesystem::current_path(dir / "run");
    std::FILE* file = std::fopen((dir / "names.txt").c_str(), "r");
    ASSERT_NE(file, nullptr);
    char* first = GetFileNameFromText(file);
    char* second = GetFileNameFromText(file);
    std::fclose(file);
    // The working directory is restored before the checks.
    std::filesystem::current_path(before);
    EXPECT_STREQ(first, "../data/oil.txt");
    EXPECT_STREQ(second, "none/oil.txt");
    // The returned names are released with VexFree.
    VexFree(first);
    VexFree(second);
}

TEST_F(ThhRegistry, ConstantTemperatureSplineOfPressureOverDensity) {
    DefineSimple(2);
    int index = 2;
    double p0 = 1e5, T0 = 20;
    // With the mode DefineSimple leaves, building the spline stops the run with the
    // full-energy-balance message.
    EXPECT_TRUE(Stops([&] { tf_create_iso_patrho_(&p0, &T0, &index); }));
    EXPECT_EQ(Out().err,
              "\nImpossible to create a spline p = f(rho) in full energy balance mode\nError in thermal hydraulic fluid "
              "2.\n");
    s->exitCode = 0;
    // Mode 3 together with a pmax of 1e9 lets the spline be built, and it returns a handle of 0 or
    // more.
    thh_registry()->fluids[2].thh_mode = 3;
    thh_registry()->fluids[2].pmax = 1e9;
    int handle = -1;
    EXPECT_FALSE(Stops([&] { handle = tf_create_iso_patrho_(&p0, &T0, &index); }));
    ASSERT_GE(handle, 0);
    // At the start temperature (ambt 25) the spline gives back the pressure of a density.
    for (double p : {2e5, 3e6, 4e7}) {
        // Each density is computed at 25 and fed back through the spline, which must return the
        // pressure within 1e-6 relative.
        double rho = At(tfrhopti_, p, 25, 2);
        EXPECT_NEAR(getspl(&handle, &rho), p, 1e-6 * p) << p;
    }
}

}  // namespace
