// The thermal material registry: definitions and their refusals, material files, the
// enthalpy built from each kind of specific heat, lookups and the end of the run.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/data/table_store.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/property_slots.h"
#include "submodels/thermal/thermal_script.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

using Registry = ThermalTest;

// A nonzero status is recorded as a failure, but h is returned anyway so the comparison still
// runs.
double Enthalpy(ThermalMaterial* m, double T) {
    double h = 0.0;
    EXPECT_EQ(thSolidProp(m, kThEnthalpy, T, &h), 0);
    return h;
}

TEST_F(Registry, RefusesIndicesOutOfRangeAndSecondDefinitions) {
    struct Case {
        int index;
        const char* line;
    };
    // Only indices 1 to 99 are accepted. Each case returns -1 and prints its own line once.
    const Case cases[] = {
        {0, "\nSolid type index (0) must be in range [1..99].\n"},
        {100, "\nSolid type index (100) must be in range [1..99].\n"},
        {-1, "\nSolid type index (-1) must be in range [1..99].\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Constant(c.index, 1000, 900, 100), -1) << c.index;
        EXPECT_EQ(Err(), c.line);
    }

    ASSERT_EQ(Constant(7, 1000, 900, 100), 0);
    EXPECT_EQ(Err(), "");
    // The second definition of 7 changes nothing of the first.
    EXPECT_EQ(Aluminium(7), -1);
    EXPECT_EQ(Err(), "\nSolid type index 7 is already defined.\n");
    ThermalMaterial* m = Material(7);
    EXPECT_EQ(m->solidKinds[kThDensity], kThConstant);
    EXPECT_EQ(m->solidCoefficients[kThDensity].pref, 1000.0);
    EXPECT_EQ(m->solidDomain[1], 500.0);

    // Positions follow the order of definition; the map gives them.
    ASSERT_EQ(Aluminium(3), 0);
    // solidMap gives the position in definition order: 7 came first and has 1, 3 came next and has
    // 2. nextPosition is the free position after them.
    int three = 3, seven = 7;
    GlobalTHSystem* registry = thGetTHSystem(&three);
    EXPECT_EQ(registry->solidMap[7], 1);
    EXPECT_EQ(registry->solidMap[3], 2);
    EXPECT_EQ(registry->nextPosition, 3);
    EXPECT_EQ(registry->firstPosition, 1);
    EXPECT_EQ(thGetMaterial(&seven)->solidIndex, 7);
    EXPECT_EQ(thGetMaterial(&three)->solidIndex, 3);
}

TEST_F(Registry, RefusesAnEmptyValidityDomain) {
    double data[12];
    // There are three ways to an empty domain: equal bounds in the data (entries 4 and 5), equal
    // bounds through Constant, and a NaN minimum. Each prints the same line once.
    std::copy(kAluminium, kAluminium + 12, data);
    data[4] = data[5] = 100;
    EXPECT_EQ(thDefineSolidFromData(data, nullptr, 1), -1);
    EXPECT_EQ(Constant(2, 1000, 900, 100, 10, 10), -1);
    EXPECT_EQ(Constant(3, 1000, 900, 100, NAN, 10), -1);
    const std::string line =
        "\nMinimal temperature should be lower than maximal temperature for solid validity domain.\n";
    EXPECT_EQ(Err(), line + line + line);
    // A failed definition keeps its index.
    int one = 1, status = 0;
    EXPECT_EQ(thSolidExists(&one, &status), 1);
}

TEST_F(Registry, ReadsTwelveNumbersFromMaterialFiles) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        int result;
        const char* message;  // %s: the path
    };
    // Eleven numbers, text or an empty file read as a short count and return 0. Thirteen numbers
    // return 1, but only the twelve asked for are used.
    const Case cases[] = {
        {"eleven.data", "27\n2702\n903\n238\n-100\n660\n0\n0\n0.0006893\n-1.694e-7\n6.847e-6\n", 0,
         "Only 11 data read from file '%s'\n"},
        {"text.data", "aluminium\n", 0, "Only 0 data read from file '%s'\n"},
        {"blank.data", "", 0, "Only 0 data read from file '%s'\n"},
        {"missing.data", nullptr, 0, "\nImpossible to open file '%s'.\n"},
        {"thirteen.data", "27\n2702\n903\n238\n-100\n660\n0\n0\n0.0006893\n-1.694e-7\n6.847e-6\n-3.383e-7\n99\n", 1,
         ""},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        if (c.content != nullptr) Write(c.name, c.content);
        // The thirteenth slot is filled with -1 so that any write beyond the twelve wanted would
        // show.
        double data[13];
        std::fill(data, data + 13, -1.0);
        int wanted = 12;
        EXPECT_EQ(ThMaterialFile(path.c_str(), data, &wanted), c.result) << c.name;
        std::string expected(c.message);
        // Messages carry the full path, so it replaces %s before the comparison.
        if (const auto at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, path);
        EXPECT_EQ(Err(), expected) << c.name;
        if (c.result == 1) {
            EXPECT_EQ(std::vector<double>(data, data + 12), std::vector<double>(kAluminium, kAluminium + 12));
            EXPECT_EQ(data[12], -1.0);  // the thirteenth number is not copied
        }
    }
}

TEST_F(Registry, PolynomialMaterialsFollowTheirFile) {
    ASSERT_EQ(Aluminium(4), 0);
    ThermalMaterial* m = Material(4);
    EXPECT_EQ(m->kind, kThSolidOnly);
    // For this polynomial material the enthalpy is the integral of cp from 27, so it is zero at T
    // = 27. The temperatures reach both sides of 27.
    for (double T : {-99.5, -3.5, 27.0, 150.0, 659.0}) {
        const double d = T - 27;
        double v = 0;
        EXPECT_EQ(thSolidProp(m, kThDensity, T, &v), 0);
        EXPECT_EQ(v, 2702.0);
        EXPECT_EQ(thSolidProp(m, kThSpecificHeat, T, &v), 0);
        EXPECT_NEAR(v, 903 * (1 + 0.0006893 * d - 1.694e-7 * d * d), 1e-12 * 903);
        EXPECT_EQ(thSolidProp(m, kThConductivity, T, &v), 0);
        EXPECT_NEAR(v, 238 * (1 + 6.847e-6 * d - 3.383e-7 * d * d), 1e-12 * 238);
        EXPECT_NEAR(Enthalpy(m, T), 903 * (d + 0.0006893 * d * d / 2 - 1.694e-7 * d * d * d / 3), 1e-9);
    }
    // Constant properties: h = cp T, zero at 0 degC.
    ASSERT_EQ(Constant(5, 1000, 450, 15), 0);
    EXPECT_EQ(Enthalpy(Material(5), 0.0), 0.0);
    EXPECT_DOUBLE_EQ(Enthalpy(Material(5), 80.0), 450 * 80.0);
    EXPECT_DOUBLE_EQ(Enthalpy(Material(5), -20.0), -450 * 20.0);
    EXPECT_EQ(Err(), "");
}

TEST_F(Registry, TabulatedAndExpressionSpecificHeatsGiveEnthalpyGrids) {
    // A table of n points gives 5n + 4 grid points reaching a fifth of its span beyond each end.
    Write("cp.data", "0 800\n50 900\n100 950\n200 980\n");
    Write("rho.data", "-50 1000\n300 990\n");
    Write("lambda.data", "-50 10\n300 12\n");
    for (int type : {1, 2}) {
        const int index = 10 + type;
        // A path is no expression, whatever operators it seems to hold.
        ASSERT_EQ(Strings(index, dir / "rho.data", "cp.data", "lambda.data", -50, 300, type), 0) << type;
        EXPECT_EQ(Err(), "");
        ThermalMaterial* m = Material(index);
        EXPECT_EQ(m->solidKinds[kThSpecificHeat], type == 1 ? kThLinearSpline : kThCubicSpline);
        EXPECT_EQ(m->solidKinds[kThEnthalpy], kThCubicSpline);
        NdSpline* h = FindNdSpline(m->solidHandles[kThEnthalpy]);
        ASSERT_NE(h, nullptr);
        // Four points give 5·4 + 4 = 24 nodes. The span 0..200 is widened by 40 to -40..240, with
        // a step of 10 near the start: node 0 is -40, node 4 is 0 and node 19 is 200.
        ASSERT_EQ(h->points[0], 5 * 4 + 4);
        EXPECT_DOUBLE_EQ(h->axes[0][0], -40.0);
        EXPECT_DOUBLE_EQ(h->axes[0][1], -30.0);
        EXPECT_DOUBLE_EQ(h->axes[0][4], 0.0);
        EXPECT_DOUBLE_EQ(h->axes[0][5], 10.0);
        EXPECT_DOUBLE_EQ(h->axes[0][19], 200.0);
        EXPECT_DOUBLE_EQ(h->axes[0][23], 240.0);
        // Zero at 0 degC, the integral of the specific heat elsewhere.
        EXPECT_NEAR(Enthalpy(m, 0.0), 0.0, 1e-9);
        if (type == 1) {
            // A linear cp from 800 at 0 to 900 at 50 averages 850, so h(50) = 42500. The cubic
            // spline is not checked here because it is not linear between the nodes.
            EXPECT_NEAR(Enthalpy(m, 50.0), 50 * 850.0, 1e-9);
        }
    }
    // An expression gives 10000 points over its domain widened by a tenth on each side.
    ASSERT_EQ(Strings(20, "2000 - 0.1*T", "1000 + 0.5*T", "1.5", 0, 100), 0);
    ThermalMaterial* m = Material(20);
    for (int p = 0; p < 3; ++p) EXPECT_EQ(m->solidKinds[p], kThExpression);
    NdSpline* h = FindNdSpline(m->solidHandles[kThEnthalpy]);
    ASSERT_NE(h, nullptr);
    // 0..100 widened by 10 on each side gives -10..110, the first and last of the 10000 nodes.
    ASSERT_EQ(h->points[0], 10000);
    EXPECT_DOUBLE_EQ(h->axes[0][0], -10.0);
    EXPECT_DOUBLE_EQ(h->axes[0][9999], 110.0);
    // The integral of 1000 + 0.5 T from 0 to 60 is 60000 + 900. The density 2000 - 0.1·50 gives
    // 1995.
    EXPECT_NEAR(Enthalpy(m, 60.0), 1000 * 60 + 0.25 * 3600, 1e-8);
    double v = 0;
    EXPECT_EQ(thSolidProp(m, kThDensity, 50, &v), 0);
    EXPECT_DOUBLE_EQ(v, 1995.0);
    EXPECT_EQ(Err(), "");
}

TEST_F(Registry, RefusesBadPerPropertyDefinitions) {
    Write("rho.data", "0 1000\n100 990\n");
    Write("low.data", "-100 1\n-50 2\n");
    Write("one.data", "0 5\n");
    struct Case {
        const char* rho;
        const char* cp;
        const char* lambda;
        int splineType;
        std::string expected;
    };
    const Case cases[] = {
        {"rho.data", "900", "1", 3, "\nWrong type of spline (3).\n"},
        {"rho.data", "nothing.data", "1", 1,
         "\nImpossible to open file 'nothing.data'.\n\nInvalid file \"nothing.data\" for solid specific heat of "
         "thermal "
         "material with solid type index 32\n"},
        {"rho.data", "900", "one.data", 1,
         "\n\nLinear interpolation requires at least 2 data points in each direction.\nPlease check axis 1.\n\n"
         "\nCannot create solid properties for thermal conductivity of thermal material with solid type index 33\n"},
    };
    // The index rises from 31, so the second and third messages name 32 and 33.
    int index = 31;
    for (const Case& c : cases) {
        EXPECT_EQ(Strings(index, c.rho, c.cp, c.lambda, 0, 100, c.splineType), -1) << c.expected;
        EXPECT_EQ(Err(), c.expected);
        ++index;
    }
    // Three tables that share no temperature.
    Write("cp.data", "0 900\n100 950\n");
    // density 0..100, specific heat 0..100 and low.data -100..-50 share no temperature, so the
    // domain is empty.
    EXPECT_EQ(thDefineSolidFromTables(0, 1, 0, 1, 1, 0, 0, nullptr, "rho.data", "cp.data", "low.data", 40), -1);
    EXPECT_EQ(Err(),
              "\nMinimal temperature should be lower than maximal temperature for solid validity domain.\n"
              "\nCheck your data files.\n");
    EXPECT_EQ(thDefineSolidFromTables(2, 1, 0, 1, 1, 0, 0, nullptr, "rho.data", "cp.data", "rho.data", 41), -1);
    EXPECT_EQ(Err(), "\n Choice of linear and cubic splines must be either 0 or 1.");
    EXPECT_EQ(thDefineSolidFromTables(0, 1, 0, 1, 1, 0, 0, nullptr, "rho.data", "none.data", "rho.data", 42), -1);
    EXPECT_EQ(Err(),
              "\nImpossible to open file 'none.data'.\n"
              "\nThe specific heat data file 'none.data' is not correctly defined.\n");
    // The overlap of three tables is their common domain.
    Write("wide.data", "-20 1\n120 2\n");
    // wide (-20..120) and two tables over 0..100 overlap on 0..100.
    ASSERT_EQ(thDefineSolidFromTables(1, 1, 0, 1, 1, 0, 0, nullptr, "wide.data", "rho.data", "cp.data", 43), 0);
    EXPECT_EQ(Material(43)->solidDomain[0], 0.0);
    EXPECT_EQ(Material(43)->solidDomain[1], 100.0);
}

TEST_F(Registry, TablesAreReadInThePropertyUnits) {
    // Density tables in g/cm**3 are scaled by 1000, and an axis in K is shifted by -273.15.
    Write("VEX.units",
          "#density [-3,0,1,0,0,0,0]\nkg/m**3\ng/cm**3 -> kg/m**3 *1000\n"
          "#specific heat [2,-2,0,-1,0,0,0]\nJ/kg/K\nkJ/kg/K -> J/kg/K *1000\n"
          "#conductivity [1,-3,1,-1,0,0,0]\nW/m/K\n"
          "#temperature (relative) [0,0,0,1,0,0,0]\ndegC -> K *1+273.15\n"
          "#temperature (absolute) [0,0,0,1,0,0,0]\nK -> degC *1.0-273.15\n");
    Write("rho.data", "# Table format: 1D\n# table_unit = g/cm**3\n# axis1_unit = K\n273.15 2\n373.15 3\n");
    // After conversion the table runs from 2000 kg/m**3 at 0 degC to 3000 kg/m**3 at 100 degC.
    // With two points, 50 degC gives 2500.
    ASSERT_EQ(Strings(1, "rho.data", "900", "1", 0, 100), 0);
    double v = 0;
    EXPECT_EQ(thSolidProp(Material(1), kThDensity, 50, &v), 0);
    EXPECT_DOUBLE_EQ(v, 2500.0);
}

TEST_F(Registry, LooksUpDefinedMaterialsAndStopsOnOthers) {
    // No registry at all.
    int five = 5, status = 0;
    // With no registry, thSolidExists returns 0 with status 2 and adds the submodel hint.
    // thGetMaterial prints the same text and stops.
    EXPECT_EQ(thSolidExists(&five, &status), 0);
    EXPECT_EQ(status, 2);
    const std::string noRegistry =
        "\nSolid with index 5 is not set.\nA solid definition submodel with index 5 should be available in your "
        "circuit.\n";
    EXPECT_EQ(Err(), noRegistry);
    EXPECT_EQ(Run([&] { thGetMaterial(&five); }), kGuardStopped);
    EXPECT_EQ(Err(), noRegistry);

    // A registry without a material: a refused definition makes it.
    EXPECT_EQ(Constant(0, 1, 1, 1), -1);
    Err();
    int first = -1;
    // -1 on a registry that holds no material stops the run with its own message.
    EXPECT_EQ(Run([&] { thGetMaterial(&first); }), kGuardStopped);
    EXPECT_EQ(Err(),
              "\n0 Solid are defined but none of them is active. \nTHIS SHOULD NOT HAPPEN, please contact support.");
    status = 0;
    EXPECT_EQ(thSolidExists(&five, &status), 0);
    EXPECT_EQ(status, 2);
    // Once a registry exists, the message for an unset index has no submodel hint.
    EXPECT_EQ(Err(), "\nSolid with index 5 is not set.");

    ASSERT_EQ(Constant(9, 1, 1, 1), 0);
    ASSERT_EQ(Constant(4, 1, 1, 1), 0);
    // -1 asks for the first defined material and gets its index.
    first = -1;
    // 9 was defined before 4, so -1 finds it first and writes 9 back.
    EXPECT_EQ(thGetMaterial(&first)->solidIndex, 9);
    EXPECT_EQ(first, 9);
    // Undefined, and far outside the map.
    for (int index : {5, 0, 99, 100, 1000, -7}) {
        status = 0;
        EXPECT_EQ(thSolidExists(&index, &status), 0) << index;
        EXPECT_EQ(status, 2);
        EXPECT_EQ(Err(), "\nSolid with index " + std::to_string(index) + " is not set.");
        EXPECT_EQ(Run([&] { thGetMaterial(&index); }), kGuardStopped) << index;
        EXPECT_EQ(s->exitCode, 1);
        EXPECT_EQ(Err(), "\nSolid " + std::to_string(index) +
                             " not set. You should define\nthis solid in a TH SOLID submodel THSDx.");
    }
    status = 0;
    EXPECT_EQ(thSolidExists(&five, &status), 0);
    int four = 4;
    status = 0;
    EXPECT_EQ(thSolidExists(&four, &status), 1);
    EXPECT_EQ(status, 0);
    Err();

    // A reset map forgets every index.
    thResetSolidMap();
    EXPECT_EQ(thSolidExists(&four, &status), 0);
    Err();
}

TEST_F(Registry, EndOfRunReleasesTheRegistryAndTheNextDefinitionStartsAnew) {
    ASSERT_EQ(Aluminium(1), 0);
    ASSERT_EQ(Constant(2, 1000, 900, 100), 0);
    int one = 1;
    double mass = 3.0;
    // The mass added here lets the second run show it back at zero.
    thaddmass_(&mass, &one);
    void** slots = GetPropertySlots();
    const int slot = VexGetPropertyIndex("TH_Material");
    ASSERT_NE(slots[slot], nullptr);

    // The end of the run releases the registry and empties its property slot, so no index exists
    // afterwards.
    VexcallAtEnd(0);
    EXPECT_EQ(slots[slot], nullptr);
    int status = 0;
    EXPECT_EQ(thSolidExists(&one, &status), 0);
    Err();

    // A second run: nothing of the first remains.
    ASSERT_EQ(Constant(1, 500, 400, 10), 0);
    EXPECT_EQ(thgetmass_(&one), 0.0);
    EXPECT_EQ(Material(1)->solidCoefficients[kThDensity].pref, 500.0);
    int two = 2;
    // Index 2 from the first run is gone, because only 1 was defined again.
    EXPECT_EQ(thSolidExists(&two, &status), 0);
    Err();
}

TEST_F(Registry, AllocationFailuresStopCleanly) {
    // Every allocation of two definitions made to fail in turn: the stop names the routine
    // and the end of the run leaves nothing behind.
    for (long k = 0;; ++k) {
        // Allocations after the first k succeed, and k rises until both definitions complete. At
        // least three allocations are needed, and ASSERT_LT caps the loop at 200 rounds.
        VexFailAllocationAfter(k);
        int result = 0;
        const int rc = Run([&] { result = Aluminium(1) == 0 && Aluminium(2) == 0 ? 0 : -1; });
        VexFailAllocationAfter(-1);
        const std::string err = Err();
        // The end of each round clears whatever a stopped definition left behind, so the next
        // round starts from an empty registry.
        VexcallAtEnd(0);
        if (rc == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_GT(k, 2);
            break;
        }
        EXPECT_NE(err.find("\n\nCould not allocate storage in "), std::string::npos) << err;
        ASSERT_LT(k, 200);
    }
}

}  // namespace
