// The thermal submodel types: the checks of every initialisation with their lines and one
// ending, capacities and conductions under scripted evaluations, their end functions, and a
// network of the pack model's shape.
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/data/table_store.h"
#include "submodels/thermal/thermal_script.h"

namespace {

// The name under which SetUp registers kAluminium in the table store, with its $VEX prefix left
// unexpanded; the built-in aluminium definition (material definition 2) is read from it, while
// other built-in names, such as the copper file, are not registered and fail to open.
constexpr const char* kAluminiumPath = "$VEX/libth/data/pure_aluminum.data";

class Submodels : public ThermalTest {
protected:
    // The base SetUp must run first: it moves into the scratch directory and unsets VEX, so VEX
    // can only be set afterwards.
    void SetUp() override {
        ThermalTest::SetUp();
        // The tool's data directory holds no material file: the model's table is read.
        setenv("VEX", dir.path().c_str(), 1);
        // Registers the twelve aluminium values after the base system exists, so each SetUp,
        // including the ones the case loop repeats, sees them in a fresh system.
        rtable0d_register(kAluminiumPath, 12, kAluminium);
    }
    // A constant material of index 1 over [-50, 500].
    void TearDown() override {
        // Clears VEX before the base teardown restores the previous directory, so no later test
        // inherits the scratch path.
        unsetenv("VEX");
        ThermalTest::TearDown();
    }
    // Defines solid index 1 with density 1000, specific heat 900 and conductivity 100. A default
    // Thsd00Slices carries the same constants in rp[2..4] and the same index in ip[0].
    void Material1() { ASSERT_EQ(Constant(1, 1000, 900, 100), 0); }
};

// Each refused initialisation prints its own lines first and then exactly one of these endings,
// whatever the number of faults found.
const std::string kThsd00Fatal = "\nFatal error in THSD00 instance 1.\nTerminating the program.\n";
const std::string kThc000Fatal = "\nFatal error in THC000 instance 1.\nTerminating the program.\n";
const std::string kThcd00Fatal = "\nFatal error in THCD00 instance 1.\nTerminating the program.\n";

// One refused initialisation: change edits the default slices before the init named by type runs,
// and expected is the whole error stream that follows.
struct InitCase {
    const char* what;
    std::function<void(Thsd00Slices&, Thc000Slices&, Thcd00Slices&)> change;
    int type;  // 0 THSD00, 1 THC000, 2 THCD00
    std::string expected;
};

// Each case runs in a freshly set-up system, so no material, index or warning is left over from
// the case before it.
TEST_F(Submodels, InitialisationChecksPrintTheirLinesAndOneEnding) {
    // Eleven numbers where a material file needs twelve, so the count read is reported as 11.
    Write("eleven.data", "27\n2702\n903\n238\n-100\n660\n0\n0\n0.0006893\n-1.694e-7\n6.847e-6\n");
    // The first token is a word, so not a single number is read and the count reported is 0, just
    // as for the empty file.
    Write("text.data", "reference temperature 27\ndensity 2702\n");
    Write("empty.data", "");
    // The port-1, contact and port-2 diameters must be strictly ordered in one direction or the
    // other. Equal neighbours, or all three zero, fail this check.
    const std::string monotony =
        "\n diameter at temperature point for material at port 1, diameter at contact and diameter at temperature for "
        "material at port 2 must be monotonous (either diam1 < diamCt < diam2 or diam1 > diamCt > diam2).\n";
    const InitCase cases[] = {
        {"every option out of range",
         [](Thsd00Slices& d, Thc000Slices&, Thcd00Slices&) {
             // Each of the seven options is out of its range. The expected text has one line per
             // option in ip order, which shows that every check runs before the single fatal
             // ending.
             int bad[7] = {100, 18, 0, 3, 4, 0, 3};
             std::copy(bad, bad + 7, d.ip);
         },
         0,
         "\nsolid type index must be in range [1..99].\n\nmaterial definition must be in range [1..17].\n"
         "\ntype of definition must be in range [1..3].\n\ntype of spline must be in range [1..2].\n"
         "\ndata out of range mode for linear splines must be in range [1..3].\n"
         "\nboundary conditions for cubic splines must be in range [1..3].\n"
         "\ndata out of range mode for cubic splines must be in range [1..2].\n" +
             kThsd00Fatal},
        {"an unused option out of range", [](Thsd00Slices& d, Thc000Slices&, Thcd00Slices&) { d.ip[6] = 0; }, 0,
         "\ndata out of range mode for cubic splines must be in range [1..2].\n" + kThsd00Fatal},
        {"three non-positive constants",
         [](Thsd00Slices& d, Thc000Slices&, Thcd00Slices&) {
             // Zero, negative and NaN each fail the "> 0" check; NaN is printed as nan.
             d.rp[2] = 0;
             d.rp[3] = -900;
             d.rp[4] = NAN;
         },
         0,
         "\ndensity of the material (value = 0.000000) must be > 0 \n"
         "\nspecific heat of the material (value = -900.000000) must be > 0 \n"
         "\nthermal conductivity of the material (value = nan) must be > 0 \n" +
             kThsd00Fatal},
        {"a material file of 11 numbers",
         [this](Thsd00Slices& d, Thc000Slices&, Thcd00Slices&) {
             // Definition type 2 reads the material from the file named in texts[0].
             d.ip[2] = 2;
             d.texts[0] = dir / "eleven.data";
         },
         0, "Only 11 data read from file '" + (dir / "eleven.data") + "'\n" + kThsd00Fatal},
        {"a material file of text",
         [this](Thsd00Slices& d, Thc000Slices&, Thcd00Slices&) {
             d.ip[2] = 2;
             d.texts[0] = dir / "text.data";
         },
         0, "Only 0 data read from file '" + (dir / "text.data") + "'\n" + kThsd00Fatal},
        {"an empty material file",
         [this](Thsd00Slices& d, Thc000Slices&, Thcd00Slices&) {
             d.ip[2] = 2;
             d.texts[0] = dir / "empty.data";
         },
         0, "Only 0 data read from file '" + (dir / "empty.data") + "'\n" + kThsd00Fatal},
        {"a built-in material without its file", [](Thsd00Slices& d, Thc000Slices&, Thcd00Slices&) { d.ip[1] = 3; }, 0,
         "\nImpossible to open file '$VEX/libth/data/pure_copper.data'.\n" + kThsd00Fatal},
        {"an expression and a missing table",
         [](Thsd00Slices& d, Thc000Slices&, Thcd00Slices&) {
             // Definition type 3 takes strings: the density is the expression "1000" and the
             // specific heat names a table file that does not exist. The failed open is reported,
             // followed by the invalid-file line naming the property.
             d.ip[2] = 3;
             d.texts = {"", "1000", "none.data", "1", ""};
         },
         0,
         "\nImpossible to open file 'none.data'.\n\nInvalid file \"none.data\" for solid specific heat of thermal "
         "material with solid type index 1\n" +
             kThsd00Fatal},
        {"an initial temperature of exactly absolute zero",
         [](Thsd00Slices&, Thc000Slices& c, Thcd00Slices&) { c.t1 = -273.15; }, 1,
         "\nmaterial temperature below absolute zero \n" + kThc000Fatal},
        {"every capacity fault",
         [](Thsd00Slices&, Thc000Slices& c, Thcd00Slices&) {
             // Four faults at once: undefined index 0, energy option 3, mass option 0 and T0 below
             // absolute zero. The lookup and temperature lines come before the range checks.
             c.ip[0] = 0;
             c.ip[1] = 3;
             c.ip[2] = 0;
             c.t1 = -300;
         },
         1,
         "\nSolid with index 0 is not set.\nmaterial temperature below absolute zero \n"
         "\nsolid type index must be in range [1..99].\n\nadding energy state variable must be in range [1..2].\n"
         "\nmass or volume must be in range [1..2].\n" +
             kThc000Fatal},
        {"a zero mass", [](Thsd00Slices&, Thc000Slices& c, Thcd00Slices&) { c.rp[0] = 0; }, 1,
         "\nmass of material must be > 0 \n" + kThc000Fatal},
        {"a zero volume",
         [](Thsd00Slices&, Thc000Slices& c, Thcd00Slices&) {
             // Mass option 2 takes the mass from the volume in rp[1], so it is the volume that
             // must be positive.
             c.ip[2] = 2;
             c.rp[1] = 0;
         },
         1, "\nvolume of material must be > 0 \n" + kThc000Fatal},
        {"an undefined material", [](Thsd00Slices&, Thc000Slices& c, Thcd00Slices&) { c.ip[0] = 5; }, 1,
         "\nSolid with index 5 is not set." + kThc000Fatal},
        {"setting 6 with D1 = Dct",
         [](Thsd00Slices&, Thc000Slices&, Thcd00Slices& k) {
             // rp[10..12] are the port-1, contact and port-2 diameters in mm (10, 15, 20 by
             // default); making the first two equal breaks the strict order.
             k.ip[0] = 6;
             k.rp[10] = k.rp[11] = 15;
         },
         2, monotony + kThcd00Fatal},
        {"setting 6 with every diameter zero",
         [](Thsd00Slices&, Thc000Slices&, Thcd00Slices& k) {
             // A resistance of -1, a length of 0 and all three diameters 0: every diameter check
             // fails, and so does the order check.
             k.ip[0] = 6;
             k.rp[4] = -1;
             k.rp[5] = 0;
             k.rp[10] = k.rp[11] = k.rp[12] = 0;
         },
         2,
         "\nlength must be strictly positive.\n\ncontact thermal resistance must be positive.\n"
         "\ndiameter at contact must be strictly positive.\n"
         "\ndiameter at temperature point for material at port 1 must be positive.\n"
         "\ndiameter at temperature point for material at port 2 must be positive.\n" +
             monotony + kThcd00Fatal},
        {"setting 3 with De = Di",
         [](Thsd00Slices&, Thc000Slices&, Thcd00Slices& k) {
             // rp[6] and rp[7] are the two diameters of setting 3, 10 and 20 mm by default. The
             // message prints 20.000000 for both, so the check sees the values as entered, before
             // any conversion to metres.
             k.ip[0] = 3;
             k.rp[6] = k.rp[7] = 20;
         },
         2, "\nexternal diameter (20.000000) must be > internal diameter (20.000000) \n" + kThcd00Fatal},
        {"setting 1 with a negative conductance and no material",
         [](Thsd00Slices&, Thc000Slices&, Thcd00Slices& k) {
             // Setting 1 uses the contact surface rp[0] and the conductance rp[3]. It also checks
             // both port solid indices, here 0 and 100, which are both out of [1..99].
             k.ip[0] = 1;
             k.rp[0] = 0;
             k.rp[3] = -1;
             k.ip[2] = 0;
             k.ip[3] = 100;
         },
         2,
         "\ncontact surface must be strictly positive.\n\nthermal contact conductance must be positive.\n"
         "\nsolid type index for material at port 1 must be in range [1..99].\n"
         "\nsolid type index for material at port 2 must be in range [1..99].\n" +
             kThcd00Fatal},
        {"setting 2 with a zero distance", [](Thsd00Slices&, Thc000Slices&, Thcd00Slices& k) { k.rp[1] = 0; }, 2,
         "\ndistance between the two temperature points must be strictly positive.\n" + kThcd00Fatal},
        {"setting 4 with a negative shape factor and an undefined material",
         [](Thsd00Slices&, Thc000Slices&, Thcd00Slices& k) {
             // Setting 4 checks its solid index (8 is undefined) and the shape factor rp[2]. The
             // lookup line carries no blank line before the next message.
             k.ip[0] = 4;
             k.ip[1] = 8;
             k.rp[2] = -0.5;
         },
         2, "\nSolid with index 8 is not set.\nshape factor must be positive.\n" + kThcd00Fatal},
        {"setting 5 without its distances",
         [](Thsd00Slices&, Thc000Slices&, Thcd00Slices& k) {
             // The per-port distances rp[8] and rp[9]: both zero and negative fail "strictly
             // positive".
             k.ip[0] = 5;
             k.rp[8] = 0;
             k.rp[9] = -2;
         },
         2,
         "\ndistance between the two temperature points for material at port 1 must be strictly positive.\n"
         "\ndistance between the two temperature points for material at port 2 must be strictly positive.\n" +
             kThcd00Fatal},
        {"setting 7", [](Thsd00Slices&, Thc000Slices&, Thcd00Slices& k) { k.ip[0] = 7; }, 2,
         "\nsetting must be in range [1..6].\n" + kThcd00Fatal},
    };
    // Every case ends in a fatal stop, which is why the system is rebuilt at the top of each pass.
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The base teardown is followed by the virtual SetUp, so the table is registered again and
        // VEX is set again.
        ThermalTest::TearDown();
        SetUp();
        Thsd00Slices d;
        Thc000Slices cap;
        Thcd00Slices cond;
        c.change(d, cap, cond);
        // Capacities and conductions look up solid index 1, so a default THSD00 defines it first,
        // outside the call under test.
        if (c.type != 0) {
            ASSERT_EQ(Run([&] { Thsd00Slices().Init(); }), 0);
        }
        // Discards anything printed before the call under test, so the expected text is compared
        // against that call's output alone.
        Err();
        const int rc = Run([&] {
            if (c.type == 0) d.Init();
            if (c.type == 1) cap.Init();
            if (c.type == 2) cond.Init();
        });
        EXPECT_EQ(rc, kGuardStopped);
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Err(), c.expected);
        // A refused capacity or conduction has allocated nothing.
        EXPECT_EQ(cap.ps[0], nullptr);
        EXPECT_EQ(cond.ps[0], nullptr);
    }
}

TEST_F(Submodels, AcceptedLimitCasesInitialiseSilently) {
    // Zero contact resistance, contact conductance and shape factor are accepted; every
    // solid type index is checked, used or not.
    Material1();
    // A zero shape factor, conductance and contact resistance (rp[2..4]) is accepted in every
    // setting. Ports 1 and 2 both name index 1, which is defined.
    for (int setting = 1; setting <= 6; ++setting) {
        Thcd00Slices k;
        k.ip[0] = setting;
        k.rp[2] = k.rp[3] = k.rp[4] = 0;
        ASSERT_EQ(Run([&] { k.Init(); }), 0) << setting;
        // Frees the storage of each setting before the next slices are made.
        k.End();
    }
    Thsd00Slices d;
    d.ip[0] = 2;
    d.ip[1] = 2;  // aluminium from the table store
    ASSERT_EQ(Run([&] { d.Init(); }), 0);
    // The port types: nothing to check but the imposed temperature.
    int inst = 3;
    // -273.14 is just above absolute zero and is accepted. The sensor parameters are an offset of
    // 0 and a gain of 1.
    double t1 = -273.14, dh = 0, rp[2] = {0, 1};
    ASSERT_EQ(Run([&] {
                  thts1_init(&inst, &t1);
                  thhf0_init(&inst, &dh);
                  thn02_init(&inst);
                  thts0_init(&inst, rp, &dh);
              }),
              0);
    EXPECT_EQ(Err(), "");
    // A second definition of an index is fatal.
    Thsd00Slices again;
    again.ip[0] = 2;
    // Index 2 was defined by d above, so a second definition stops.
    EXPECT_EQ(Run([&] { again.Init(); }), kGuardStopped);
    EXPECT_EQ(Err(), "\nSolid type index 2 is already defined.\n" + kThsd00Fatal);
    // Exactly -273.15, lower values and NaN are all refused, so the check admits only temperatures
    // strictly above absolute zero.
    for (double t : {-273.15, -300.0, double(NAN)}) {
        t1 = t;
        EXPECT_EQ(Run([&] { thts1_init(&inst, &t1); }), kGuardStopped);
        EXPECT_EQ(Err(),
                  "\ntemperature at port 1 below absolute zero !\n\nFatal error in THTS1 instance 3.\n"
                  "Terminating the program.\n");
    }
}

TEST_F(Submodels, CapacitiesTakeTheirMassAndStoredEnergyAtTheInitialTemperature) {
    Material1();
    Thsd00Slices d;
    d.ip[0] = 2;
    d.ip[1] = 2;
    ASSERT_EQ(Run([&] { d.Init(); }), 0);
    // Mass from the volume at T0 (aluminium's density is constant), stored energy 5000 J at T0.
    Thc000Slices byVolume;
    byVolume.ip[0] = 2;
    byVolume.ip[1] = 2;
    byVolume.ip[2] = 2;
    byVolume.rp[1] = 0.002;
    byVolume.rp[2] = 5000;
    byVolume.t1 = 40;
    // A given mass of 3 kg with a stored energy of -100 J; negative energies are accepted.
    Thc000Slices byMass;
    byMass.ip[0] = 2;
    byMass.ip[1] = 2;
    byMass.rp[0] = 3;
    byMass.rp[2] = -100;
    byMass.t1 = 40;
    // Energy option 1 adds nothing to the material's sum, so d.se leaves this capacity out.
    Thc000Slices silent;  // material 2, no stored energy
    silent.ip[0] = 2;
    silent.rp[0] = 1;
    ASSERT_EQ(Run([&] {
                  byVolume.Init();
                  byMass.Init();
                  silent.Init();
              }),
              0);
    EXPECT_DOUBLE_EQ(byVolume.Mass(), 0.002 * 2702);
    int two = 2;
    // Total mass of material 2 over all three capacities: 5.404 + 3 + 1 = 9.404 kg.
    EXPECT_DOUBLE_EQ(thgetmass_(&two), 0.002 * 2702 + 3 + 1);

    // First evaluation at T0, outputs wanted.
    Outputs(true);
    FirstCall(1);
    ASSERT_EQ(Run([&] {
                  d.Calc();
                  byVolume.Calc();
                  byMass.Calc();
                  silent.Calc();
              }),
              0);
    EXPECT_DOUBLE_EQ(d.mtot, 0.002 * 2702 + 4);
    EXPECT_NEAR(byVolume.se, 5000, 1e-9);
    EXPECT_NEAR(byMass.se, -100, 1e-9);
    EXPECT_DOUBLE_EQ(byVolume.calcmass, 0.002 * 2702);
    EXPECT_EQ(byMass.calcmass, -7.0);  // the mass is given: never written
    EXPECT_EQ(silent.se, 0.0);
    // 5000 + (-100) = 4900, the two energy-adding capacities only.
    EXPECT_NEAR(d.se, 4900, 1e-9);
    EXPECT_EQ(byVolume.x, 1.0);
    EXPECT_EQ(byVolume.power, -7.0);  // no power output requested

    // Later evaluations: se restarts from the registered energies and sums the capacities'.
    FirstCall(0);
    Outputs(false);
    byVolume.t1 = 80;
    byMass.t1 = 20;
    d.mtot = -1;
    ASSERT_EQ(Run([&] {
                  d.Calc();
                  byVolume.Calc();
                  byMass.Calc();
              }),
              0);
    EXPECT_EQ(d.mtot, -1.0);  // only when outputs are wanted
    // The total mass is kept in the definition's state even when mtot is not written.
    EXPECT_DOUBLE_EQ(d.rs[0], 0.002 * 2702 + 4);
    EXPECT_DOUBLE_EQ(d.se, byVolume.se + byMass.se);
    // 40 → 80 heats byVolume above its 5000 J at T0, and 40 → 20 cools byMass below its -100 J.
    EXPECT_GT(byVolume.se, 5000);
    EXPECT_LT(byMass.se, -100);
    EXPECT_EQ(Err(), "");
    for (Thc000Slices* c : {&byVolume, &byMass, &silent}) c->End();
}

TEST_F(Submodels, CapacitiesSumTheirPortsIntoTheirRateAndOutputs) {
    Material1();
    Thsd00Slices d;
    d.ip[0] = 2;
    d.ip[1] = 2;
    Thc000Slices c;
    c.ip[0] = 2;
    c.rp[0] = 0.5;
    // Aluminium's reference temperature is 27 (the first value of the material data), so T - 27 =
    // 100 in the property polynomials.
    c.t1 = 127;  // d = 100
    ASSERT_EQ(Run([&] {
                  d.Init();
                  c.Init();
              }),
              0);
    // The four port flows sum to 10 - 40 + 5 + 0.5 = -24.5 W.
    c.dh[0] = 10;
    c.dh[1] = -40;
    c.dh[2] = 5;
    c.dh[3] = 0.5;
    // Non-null markers ask for the net sum and its absolute value. absSum is |−24.5| = 24.5, not
    // the 55.5 that the ports' absolute values would add up to.
    double marker = 1, sum = 0, absMarker = 1, absSum = 0;
    Outputs(true, true);
    ASSERT_EQ(Run([&] { c.Calc(&marker, &sum, &absMarker, &absSum); }), 0);
    // cp(100) = 903 · (1 + 0.0006893·100 − 1.694e-7·10⁴) = 903 · 1.067236 ≈ 963.7 J/kg/K.
    const double cp = 903 * (1 + 0.0006893 * 100 - 1.694e-7 * 1e4);
    // dT/dt = power / (m · cp): -24.5 / (0.5 · 963.7) ≈ -0.0508 K/s.
    EXPECT_NEAR(c.dt1, -24.5 / (0.5 * cp), 1e-15);
    EXPECT_EQ(c.power, -24.5);
    EXPECT_EQ(sum, -24.5);
    EXPECT_EQ(absSum, 24.5);
    // Null markers leave their outputs alone.
    sum = absSum = 99;
    // Without port 2 the sum is 10 + 5 + 0.5 = 15.5 W, and the outputs behind null markers keep
    // their 99.
    c.dh[1] = 0;
    ASSERT_EQ(Run([&] { c.Calc(); }), 0);
    EXPECT_EQ(c.power, 15.5);
    EXPECT_EQ(sum, 99.0);
    EXPECT_EQ(absSum, 99.0);

    // A capacity that adds its energy to a material whose definition never evaluated.
    Thc000Slices orphan;
    orphan.ip[0] = 1;
    orphan.ip[1] = 2;
    ASSERT_EQ(Run([&] { orphan.Init(); }), 0);
    EXPECT_EQ(Run([&] { orphan.Calc(); }), kGuardStopped);
    EXPECT_EQ(Err(),
              "\nCannot add energy for thermal material with solid type index 1 because it has not been "
              "initialized.\n\nPlease use thinit_energy_ in the portless icon that defines this thermal material.\n" +
                  kThc000Fatal);
    orphan.End();
    c.End();
}

TEST_F(Submodels, PropertyWarningsEndEveryEvaluationThatHasOne) {
    Material1();  // valid over [-50, 500]
    Thc000Slices c;
    // The material is valid over [-50, 500], and T0 = -60 lies below it.
    c.t1 = -60;
    ASSERT_EQ(Run([&] { c.Init(); }), 0);
    const std::string warned =
        "\nMinimum temperature (-50.000000 degC) has been reached (at t = 0.000000 s) using thermal material with "
        "solid type index 1.\nThis warning will not be repeated.\n\nWarning in THC000 instance 1.\n";
    // The mass is given: the initialisation looks nothing up.
    EXPECT_EQ(Err(), "");
    // Only the first evaluation below the bound warns; the second prints nothing.
    ASSERT_EQ(Run([&] { c.Calc(); }), 0);
    EXPECT_EQ(Err(), warned);
    ASSERT_EQ(Run([&] { c.Calc(); }), 0);
    EXPECT_EQ(Err(), "");
    // A conduction at its bound warns the same way.
    Thcd00Slices k;
    ASSERT_EQ(Run([&] { k.Init(); }), 0);
    // 520 lies above the bound of 500; the warning names that maximum and the conduction instance.
    ASSERT_EQ(Run([&] { k.Calc(500, 520); }), 0);
    EXPECT_EQ(Err(),
              "\nMaximum temperature (500.000000 degC) has been reached (at t = 0.000000 s) using thermal material "
              "with solid type index 1.\nThis warning will not be repeated.\n\nWarning in THCD00 instance 1.\n");
    c.End();
    k.End();
}

TEST_F(Submodels, ConductionsConvertTheirParametersOnceAndFollowTheirSetting) {
    Material1();  // conductivity 100 W/m/K
    struct Case {
        int setting;
        // dh1 is the heat flow into port 1. With T2 − T1 = 20 it is positive, and capacity k+1
        // receives its negative in the network test.
        double dh1;  // for T1 = 10, T2 = 30
        bool lambda, lambdas;
    };
    const double pi = 3.141592653589793;
    // Shell resistance factors ln(Douter/Dinner)/(2π·L) with L = 0.1 m, for the 10→15 and 15→20 mm
    // shells of setting 6.
    const double g61 = std::log(15.0 / 10) / (2 * pi * 0.1), g62 = std::log(20.0 / 15) / (2 * pi * 0.1);
    // Every setting is checked at ΔT = 20. 1: 100 mm² = 1e-4 m² × 1000 W/m²/K × 20 = 2 W. 2: 1e-4
    // · 100 · 20 / 0.01 = 20 W. 4: shape factor 0.1 · 100 · 20 = 200 W. 5: two half-distance
    // resistances of 0.5 plus a contact resistance of 0.01 give 20 / 1.01 ≈ 19.8 W.
    const Case cases[] = {
        {1, 100e-6 * 1000 * 20, false, false},
        {2, 100e-6 * 100 * 20 / 0.01, true, false},
        {3, 20 * 2 * pi * 0.1 / std::log(20.0 / 10) * 100, true, false},
        {4, 0.1 * 100 * 20, true, false},
        {5, 20 / (0.005 / (100e-6 * 100) + 0.005 / (100e-6 * 100) + 0.01), false, true},
        {6, 20 / (g61 / 100 + g62 / 100 + 0.01), false, true},
    };
    for (const Case& c : cases) {
        Thcd00Slices k;
        k.ip[0] = c.setting;
        ASSERT_EQ(Run([&] { k.Init(); }), 0);
        // Conversion happens in place and for every setting: mm² to m² for rp[0], mm to m for the
        // lengths and diameters, while rp[2..4] stay as entered.
        const double converted[13] = {100e-6, 0.01, 0.1, 1000, 0.01, 0.1, 0.01, 0.02, 0.005, 0.005, 0.01, 0.015, 0.02};
        for (int i = 0; i < 13; ++i) EXPECT_DOUBLE_EQ(k.rp[i], converted[i]) << c.setting << " " << i;
        ASSERT_EQ(Run([&] { k.Calc(10, 30); }), 0);
        EXPECT_NEAR(k.dh1, c.dh1, 1e-12 * std::fabs(c.dh1)) << c.setting;
        // Only settings 2 to 4 write one conductivity, and only 5 and 6 write the two port ones;
        // the -7 sentinel shows which outputs were left alone.
        EXPECT_EQ(k.lambda, c.lambda ? 100.0 : -7.0) << c.setting;
        EXPECT_EQ(k.lambda1, c.lambdas ? 100.0 : -7.0) << c.setting;
        EXPECT_EQ(k.lambda2, c.lambdas ? 100.0 : -7.0) << c.setting;
        k.End();
    }
    // Diameters given from large to small give the same shells.
    Thcd00Slices k;
    k.ip[0] = 6;
    // The same three diameters in decreasing order. The resistance sum is unchanged, since each
    // shell uses the ratio of its larger to its smaller diameter.
    k.rp[10] = 20;
    k.rp[12] = 10;
    ASSERT_EQ(Run([&] { k.Init(); }), 0);
    ASSERT_EQ(Run([&] { k.Calc(10, 30); }), 0);
    EXPECT_NEAR(k.dh1,
                20 / (std::log(20.0 / 15) / (2 * pi * 0.1) / 100 + std::log(15.0 / 10) / (2 * pi * 0.1) / 100 + 0.01),
                1e-9);
    k.End();
    EXPECT_EQ(Err(), "");
}

TEST_F(Submodels, EndFunctionsFreeOnceAndFailedAllocationsStop) {
    Material1();
    Thc000Slices c;
    Thcd00Slices k;
    ASSERT_EQ(Run([&] {
                  c.Init();
                  k.Init();
              }),
              0);
    ASSERT_NE(c.ps[0], nullptr);
    ASSERT_NE(k.ps[1], nullptr);
    c.End();
    k.End();
    EXPECT_EQ(c.ps[0], nullptr);
    EXPECT_EQ(c.ps[1], nullptr);
    EXPECT_EQ(k.ps[0], nullptr);
    EXPECT_EQ(k.ps[1], nullptr);
    // With both pointers already null, a second End has nothing to free.
    c.End();  // nothing left to free
    k.End();

    for (const char* tag : {"thc000_init", "thcd00_init"}) {
        // Each init is run with 0 and then 1 as the count, so the allocation failure is set up at
        // two points of each init.
        for (long after : {0L, 1L}) {
            Thc000Slices c2;
            Thcd00Slices k2;
            VexFailAllocationAfter(after);
            const int rc = Run([&] {
                if (std::string(tag) == "thc000_init")
                    c2.Init();
                else
                    k2.Init();
            });
            // The count is reset before any assertion, so a failed assertion cannot leave later
            // allocations failing.
            VexFailAllocationAfter(-1);
            EXPECT_EQ(rc, kGuardStopped);
            EXPECT_EQ(Err(), std::string("\n\nCould not allocate storage in ") + tag + "\nTerminating program\n");
            // Even when the failure happens after an earlier allocation succeeded, nothing is left
            // in either slot.
            EXPECT_EQ(c2.ps[0], nullptr);
            EXPECT_EQ(c2.ps[1], nullptr);
            EXPECT_EQ(k2.ps[0], nullptr);
            EXPECT_EQ(k2.ps[1], nullptr);
        }
    }
}

// The thermal part of the pack model: three materials (aluminium from the table store, a
// constant gas, an expression), twelve capacities in a chain of eleven conductions of every
// setting, a gas capacity exchanging with four of them and with the ambient, heat from eight
// cells, zero plugs, fixed temperatures, three nodes and a sensor.
TEST_F(Submodels, ANetworkOfThePackModelsShapeConservesEnergy) {
    std::vector<Thsd00Slices> solids(3);
    // Three definitions of indices 1 to 3, as THSD00 instances 1 to 3 (the instance numbers are
    // set below).
    solids[0].ip[0] = 1;
    solids[0].ip[1] = 2;  // aluminium
    solids[1].ip[0] = 2;  // constant, gas-like
    solids[1].rp[2] = 1.2;
    solids[1].rp[3] = 1005;
    solids[1].rp[4] = 0.026;
    // Index 3 from strings: density, specific heat and conductivity as polynomials in T.
    solids[2].ip[0] = 3;
    solids[2].ip[2] = 3;  // strings
    solids[2].texts = {"", "1800 - 0.2*T", "1100 + 1.5*T + 0.002*T^2", "0.3 + 0.001*T", ""};
    for (int k = 0; k < 3; ++k) solids[k].instance = k + 1;

    std::vector<Thc000Slices> capacities(13);
    for (int k = 0; k < 13; ++k) {
        Thc000Slices& c = capacities[k];
        c.instance = k + 1;
        // Capacity 12 is the gas (material 2), the fixtures 1, 4, 7 and 10 use material 3, and the
        // rest use aluminium.
        const bool fixture = k == 1 || k == 4 || k == 7 || k == 10;
        c.ip[0] = k == 12 ? 2 : fixture ? 3 : 1;
        c.ip[1] = 2;
        // Capacities 0, 3, 6, 9 and 12 take their mass from their volume. All of them add energy
        // (option 2), so each one counts in its material's se.
        c.ip[2] = k % 3 == 0 ? 2 : 1;
        c.rp[0] = 0.2 + 0.05 * k;
        c.rp[1] = k == 12 ? 0.01 : 1e-4 * (1 + k);
        c.rp[2] = 100.0 * k;
        // Stored energies of 100·k J at T0 = 20 + k, so the first evaluation starts from distinct
        // values.
        c.t1 = 20 + k;
    }
    std::vector<Thcd00Slices> conductions(11);
    for (int k = 0; k < 11; ++k) {
        Thcd00Slices& c = conductions[k];
        c.instance = k + 1;
        // The settings cycle 1..6, 1..5 over the eleven conductions, and the solid index
        // alternates between 1 and 3.
        c.ip[0] = 1 + k % 6;
        c.ip[1] = k % 2 == 0 ? 1 : 3;
        c.ip[2] = 1;
        c.ip[3] = 3;
    }
    std::vector<double> fixed = {25, 26, 27, 28, 29, 30, 31, 32};  // THTS1
    std::vector<double> plugs(15, 0.0);                            // THHF0
    double sensorParameters[2] = {0.0, 1.0};                       // THTS0: offset, gain
    double sensorFlow = 0.0;

    // The materials must exist before the capacities and conductions look them up, so the
    // definitions run first.
    ASSERT_EQ(Run([&] {
                  for (auto& d : solids) d.Init();
                  for (int k = 0; k < 8; ++k) {
                      int inst = k + 1;
                      thts1_init(&inst, &fixed[k]);
                  }
                  for (int k = 0; k < 15; ++k) {
                      int inst = k + 1;
                      thhf0_init(&inst, &plugs[k]);
                  }
                  for (int k = 0; k < 3; ++k) {
                      int inst = k + 1;
                      thn02_init(&inst);
                  }
                  int one = 1;
                  thts0_init(&one, sensorParameters, &sensorFlow);
                  for (int k = 0; k < 11; ++k) {
                      capacities[k].Init();
                      conductions[k].Init();
                  }
                  capacities[11].Init();
                  capacities[12].Init();
              }),
              0)
        << Err();
    EXPECT_EQ(Err(), "");

    std::mt19937 random(17);
    std::uniform_real_distribution<double> temperature(-20.0, 90.0), heat(0.0, 5.0);
    const int cells[8] = {0, 2, 3, 5, 6, 8, 9, 11};
    const int fixtures[4] = {1, 4, 7, 10};
    for (int evaluation = 0; evaluation < 12; ++evaluation) {
        FirstCall(evaluation == 0 ? 1 : 0);
        // Every third evaluation is accepted and the others are ordinary.
        Flag(evaluation % 3 == 2 ? kEvalAccepted : kEvalOrdinary);
        if (evaluation > 0)
            for (auto& c : capacities) c.t1 = temperature(random);
        // The port flows are accumulated below, so they are cleared before each evaluation.
        for (auto& c : capacities) std::fill(c.dh, c.dh + 4, 0.0);
        double external = 0.0;
        ASSERT_EQ(Run([&] {
                      for (auto& d : solids) d.Calc();
                      // Conduction k between capacities k and k+1 (port 1 the first).
                      for (int k = 0; k < 11; ++k) {
                          Thcd00Slices& c = conductions[k];
                          c.Calc(capacities[k].t1, capacities[k + 1].t1);
                          // Each conduction adds dh1 to one capacity and subtracts it from the
                          // next, so the chain cancels out of the energy balance.
                          capacities[k].dh[1] += c.dh1;
                          capacities[k + 1].dh[0] -= c.dh1;
                      }
                      // Heat of the cells; convection of four fixtures with the gas, whose
                      // node sums the flows; the gas with the ambient.
                      for (int k : cells) {
                          const double q = heat(random);
                          capacities[k].dh[2] += q;
                          external += q;
                      }
                      double node = 0.0;
                      for (int k : fixtures) {
                          // A convection of 0.7 W/K between the gas and each fixture. The node
                          // collects the opposite flows, so this exchange also cancels.
                          const double q = 0.7 * (capacities[12].t1 - capacities[k].t1);
                          capacities[k].dh[3] += q;
                          node -= q;
                      }
                      // The gas exchanges 2 W/K with an ambient at 15 °C. Together with the cells'
                      // heat, it is the only flow that does not cancel, so external holds the
                      // expected total.
                      const double ambient = 2.0 * (15.0 - capacities[12].t1);
                      capacities[12].dh[0] = node;
                      capacities[12].dh[1] = ambient + plugs[14];
                      external += ambient;
                      for (auto& c : capacities) c.Calc();
                  }),
                  0)
            << Err();
        // The tolerance scales with every flow involved, because the internal flows cancel only to
        // rounding.
        double balance = 0.0, scale = std::fabs(external);
        for (auto& c : capacities) {
            int region = c.Region();
            double cp = 0.0;
            // The balance needs m · cp(T) · dT/dt for each capacity, with cp looked up at the
            // capacity's own region and temperature.
            ASSERT_EQ(thcpti_(&region, &c.t1, &c.ip[0], &cp), 0);
            balance += c.Mass() * cp * c.dt1;
            for (double q : c.dh) scale += std::fabs(q);
        }
        EXPECT_NEAR(balance, external, 1e-12 * scale) << evaluation;
        // Every capacity adds energy, so each material's se must equal the sum of its capacities'
        // se.
        for (int m = 0; m < 3; ++m) {
            double sum = 0.0;
            for (auto& c : capacities)
                if (c.ip[0] == m + 1) sum += c.se;
            EXPECT_NEAR(solids[m].se, sum, 1e-12 * std::fabs(sum)) << evaluation << " material " << m + 1;
        }
    }
    // Takes the output before the end functions run, so the search covers the evaluations only.
    const std::string err = Err();
    for (auto& c : capacities) c.End();
    for (auto& c : conductions) c.End();
    // Warnings are allowed (the random states leave some domains); nothing fatal happened.
    EXPECT_EQ(err.find("Fatal"), std::string::npos) << err;
}

}  // namespace
