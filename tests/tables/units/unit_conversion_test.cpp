// Conversion between unit texts, of table values, and against GNU units.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/system/vex_alloc.h"
#include "tables/expressions/expression.h"
#include "tables/files/table_test_support.h"
#include "tables/units/unit_conversion.h"
#include "tables/units/units_database.h"

namespace {

// Fixture for the conversion tests. Each test starts with the shared test units text written as
// VEX.units. Any load that reads the file therefore sees that content, unless UseUnits replaces it
// first.
class UnitConversionTest : public TableFileTest {
protected:
    void SetUp() override {
        TableFileTest::SetUp();
        Write("VEX.units", kTestUnitsFile);
    }
    // A units file of its own in place of the test's, before any other is read.
    void UseUnits(const std::string& text) {
        // The database must not exist yet, so the load below reads the rewritten file. An ASSERT
        // inside this void helper returns only from the helper, not from the calling test.
        ASSERT_EQ(GetUnitsDatabase(), nullptr);
        Write("VEX.units", text);
        EnsureUnitsLoaded("$VEX");
    }
};

// Expected outcome of converting given into wanted, read as wanted = given × scale + offset.
struct Conversion {
    const char* given;
    const char* wanted;
    double scale;
    double offset;
};

TEST_F(UnitConversionTest, UnitTextsConvertWithinAndAcrossDomains) {
    // For degF to K, 32 degF gives 32 × 5/9 + 273.15 − 160/9 = 273.15, since 32 × 5/9 equals
    // 160/9. barA and bar differ only by the offset 1.013 and share a scale of 1.
    const Conversion cases[] = {
        {"degC", "K", 1, 273.15},
        {"K", "degC", 1, -273.15},
        {"degF", "K", 5.0 / 9.0, 273.15 - 160.0 / 9.0},
        {"K", "degF", 1.8, -459.67},
        {"degC", "degF", 1.8, 32},
        {"barA", "bar", 1, -1.013},
        {"bar", "barA", 1, 1.013},
        {"bar", "Pa", 1e5, 0},
        {"kg/m**3", "g/L", 1, 0},
        {"kN*m", "J", 1000, 0},
        {"GJ", "J", 1e9, 0},
        {"kmol", "mol", 1000, 0},
        {"dam", "m", 10, 0},
        {"hm", "m", 100, 0},
        {"hr", "s", 3600, 0},
        {"m**2/h", "m**2/s", 1 / 3600.0, 0},
        {"m**-3", "1/m**3", 1, 0},
        {"1000*m", "km", 1, 0},
        // A split token takes the quantity of both its parts.
        {"Nm", "J", 1, 0},
        // Every token is a variable of its own, whatever the case of the others.
        {"mS/ms", "S/h", 3600, 0},
        {"ms/mS", "h/S", 1 / 3600.0, 0},
    };
    // Take() is called before each conversion to drain earlier output. The failure message on the
    // ASSERT then shows only what this conversion printed.
    for (const Conversion& c : cases) {
        double scale = 0, offset = 0;
        Take();
        ASSERT_EQ(ConvertUnit(c.given, c.wanted, &scale, &offset), 1) << c.given << " -> " << c.wanted << Take();
        // Scale uses a relative tolerance because scales range from 1/3600 to 1e9. Offset uses an
        // absolute one because most offsets are zero, where a relative bound would allow no error
        // at all.
        EXPECT_NEAR(scale, c.scale, 1e-12 * std::fabs(c.scale)) << c.given << " -> " << c.wanted;
        EXPECT_NEAR(offset, c.offset, 1e-9) << c.given << " -> " << c.wanted;
    }
}

TEST_F(UnitConversionTest, RefusedConversionsSayWhy) {
    // A 200-character token that names no unit. The expected message repeats it whole, so any
    // truncation of the token in the message fails the test.
    const std::string unknown(200, 'q');
    const struct {
        const char* given;
        std::string wanted;
        std::string message;
    } cases[] = {
        {"K", "m", "Unit domains 'temperature (absolute) ' and 'geometrical distance ' are not compatible.\n"},
        {"kN*m", "kg", "\nUnits 'kN*m' and 'kg' seem to be incompatible. Conversion impossible.\n"},
        {"m**(3/2)", "m",
         "\nA unit can only be raised to an integer power, not 1.5.\n"
         "\nUnable to convert from unit 'm**(3/2)' to unit 'm'\n"},
        {"m**1.5", "m",
         "\nToken '1.5' is invalid in expression: 'm**1.5'\nUnable to convert from unit 'm**1.5' to unit 'm'\n"},
        {"dyn", "N",
         "\nUnable to find conversion factor for token 'dyn'\nUnable to convert from unit 'dyn' to unit 'N'\n"},
        {"m", unknown,
         "\nUnable to find conversion factor for token '" + unknown + "'\nUnable to convert from unit 'm' to unit '" +
             unknown + "'\n"},
        {"m", "2*3", "\nUnable to extract any token from '2*3'\nUnable to convert from unit 'm' to unit '2*3'\n"},
    };
    // Messages are compared exactly, leading and trailing newlines included. The domain message
    // has no leading newline and keeps the space after each domain name.
    for (const auto& c : cases) {
        double scale = 0, offset = 0;
        Take();
        EXPECT_EQ(ConvertUnit(c.given, c.wanted.c_str(), &scale, &offset), 0) << c.given;
        EXPECT_EQ(Take(), c.message) << c.given;
    }
}

TEST_F(UnitConversionTest, TokensResolveThroughPrefixesAndSplits) {
    EnsureUnitsLoaded("$VEX");
    const struct {
        const char* token;
        int found;
        double scale;
        const char* unit;
    } cases[] = {
        {"dam", 1, 10, "m"},    {"hm", 1, 100, "m"},     {"hr", 1, 3600, "hr"},  {"kmol", 1, 1000, "mol"},
        {"Nm", 1, 1, "m"},      {"mmm", 1, 1e-6, "m"},   {"dyn", 0, 0, ""},      {"degC", 1, 1, "degC"},
        {"x", 0, 0, ""},        {"kx", 0, 0, ""},        {"hrs", 1, 3600, "s"},
    };
    // ConvFactOfToken returns 1 when the token resolves and reports its factor and the unit entry
    // it matched. "hr" matches its own entry. "hrs" resolves to "s" with the same 3600. "Nm"
    // reports "m" with factor 1.
    for (const auto& c : cases) {
        double scale = 0;
        Unit* unit = nullptr;
        EXPECT_EQ(ConvFactOfToken(c.token, &scale, &unit), c.found) << c.token;
        // On failure scale and unit are not checked, so their values after a miss are not part of
        // the contract tested here.
        if (c.found) {
            EXPECT_DOUBLE_EQ(scale, c.scale) << c.token;
            ASSERT_NE(unit, nullptr) << c.token;
            EXPECT_STREQ(unit->name, c.unit) << c.token;
        }
    }
}

TEST_F(UnitConversionTest, WithoutDegCInTheFileDegCIsNotFound) {
    // Not even as a tenth of a unit "egC".
    UseUnits("#temperature [0,0,0,1,0,0,0]\nK\n#x [0,0,0,0,0,0,0]\negC\n");
    double scale = 0;
    Unit* unit = nullptr;
    // The file holds "egC" in another domain, yet "degC" does not resolve as the prefix d on
    // "egC". "degK" and "degX" fail as well.
    EXPECT_EQ(ConvFactOfToken("degC", &scale, &unit), 0);
    EXPECT_EQ(ConvFactOfToken("degK", &scale, &unit), 0);
    EXPECT_EQ(ConvFactOfToken("degX", &scale, &unit), 0);
    // The same single d does resolve on K and gives 0.1 times K. The exact comparison holds
    // because the expected literal is the same double.
    EXPECT_EQ(ConvFactOfToken("dK", &scale, &unit), 1);
    EXPECT_EQ(scale, 0.1);
}

TEST_F(UnitConversionTest, AWantedUnitOfScaleZeroIsRefused) {
    // "nothing" is defined with factor *0. Asking for it as the wanted unit is refused with a
    // message and a 0 return rather than producing a conversion.
    UseUnits("#length [1,0,0,0,0,0,0]\nm\nnothing -> m *0\n");
    double scale = 0, offset = 0;
    Take();
    EXPECT_EQ(ConvertUnit("m", "nothing", &scale, &offset), 0);
    EXPECT_EQ(Take(), "\nNull scale factor to convert unit 'nothing' to SI units.\n");
}

// ConvertTableValues converts the array in place. It returns 1 when values changed and 0 when
// nothing was done: equal units, "null" on either side, empty from, null to, or count 0. It
// returns -1 on a negative count or incompatible units. The label fills the message, and the last
// argument switches messages on.
TEST_F(UnitConversionTest, TableValuesConvertInPlace) {
    const struct {
        const char* from;
        const char* to;
        int count;
        const char* label;
        int result;
        std::vector<double> values;
        std::string printed;
    } cases[] = {
        {"degC", "K", 2, "axis 1", 1, {273.15, 283.15}, "\nConverted axis 1 values from 'degC' to 'K'\n"},
        {"degC", "K is_difference", 2, nullptr, 0, {0, 10}, ""},
        {"degC", "degF is_difference", 2, nullptr, 1, {0, 18}, "\nConverted values from 'degC' to 'degF'\n"},
        {"degC", "degC", 2, "table", 0, {0, 10}, ""},
        {"null", "K", 2, "table", 0, {0, 10}, ""},
        {"degC", "null", 2, "table", 0, {0, 10}, ""},
        {"", "K", 2, "table", 0, {0, 10}, ""},
        {"degC", nullptr, 2, "table", 0, {0, 10}, ""},
        {"degC", "K", 0, "table", 0, {0, 10}, ""},
        {"degC", "K", -1, "table", -1, {0, 10}, "\nNegative array size.\n"},
        {"m", "km", 2, "table", 1, {0, 0.01}, "\nConverted table values from 'm' to 'km'\n"},
        {"K", "m", 2, "column 2", -1, {0, 10},
         "Unit domains 'temperature (absolute) ' and 'geometrical distance ' are not compatible.\n"
         "\nUnable to convert column 2 values from 'K' to 'm'\n"},
        {"K", "m", 2, nullptr, -1, {0, 10},
         "Unit domains 'temperature (absolute) ' and 'geometrical distance ' are not compatible.\n"
         "\nUnable to convert values from 'K' to 'm'\n"},
    };
    EnsureUnitsLoaded("$VEX");
    for (const auto& c : cases) {
        // Values are reset for every case because a successful conversion overwrites them. Failed
        // cases are checked to leave them untouched.
        std::vector<double> values = {0, 10};
        Take();
        EXPECT_EQ(ConvertTableValues(c.from, c.to, values.data(), c.count, c.label, 1), c.result) << c.from;
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-12) << c.from << " -> " << (c.to != nullptr ? c.to : "null");
        EXPECT_EQ(Take(), c.printed) << c.from;
    }
    // Without the message switch a conversion is silent.
    std::vector<double> values = {1};
    // Messages are off here, so 1 km still becomes 1000 m but nothing is printed.
    EXPECT_EQ(ConvertTableValues("km", "m", values.data(), 1, "table", 0), 1);
    EXPECT_EQ(values[0], 1000.0);
    EXPECT_EQ(Take(), "");
}

TEST_F(UnitConversionTest, EqualUnitsNeverLoadTheDatabase) {
    std::vector<double> values = {1, 2};
    // Equal units and a "null" side are settled before any lookup, so neither call creates the
    // database.
    EXPECT_EQ(ConvertTableValues("V", "V", values.data(), 2, "table", 1), 0);
    EXPECT_EQ(ConvertTableValues("%", "null", values.data(), 2, "axis 1", 1), 0);
    EXPECT_EQ(GetUnitsDatabase(), nullptr);
}

TEST_F(UnitConversionTest, PowersOfUnitTrees) {
    std::string m = "m", s = "s";
    // expinit takes mutable char* names, hence the data() of local strings.
    char* names[] = {m.data(), s.data()};
    // Powers 1 for m and 10 for s keep the two apart in the sum. m**2/s gives 2 − 10 = −8, and
    // 2*m*s gives 1 + 10 = 11, with the number contributing nothing.
    int powers[] = {1, 10};
    const struct {
        const char* text;
        int ok;
        int power;
        const char* message;
    } cases[] = {
        {"m**2/s", 1, -8, ""},
        {"1/m**3", 1, -3, ""},
        {"2*m*s", 1, 11, ""},
        {"m^-2", 1, -2, ""},
        {"m**(3/2)", 0, 0, "\nA unit can only be raised to an integer power, not 1.5.\n"},
        {"m+s", 0, 0, "\nLocalEvaluateUnitPowers : tree type 6 not defined."},
        {"exp(m)", 0, 0, "\nLocalEvaluateUnitPowers : tree type 1 not defined."},
        {"m**s", 0, 0, "\nLocalEvaluateUnitPowers : tree type 2 not defined."},
    };
    // Each unit text is parsed over the variables m and s. EvaluateUnitPowers then sums the powers
    // through the tree. Trees with addition, a function call or a variable exponent are refused
    // with their node type in the message.
    for (const auto& c : cases) {
        int handle = expinit(c.text, 2, names);
        ASSERT_GE(handle, 0) << c.text;
        int power = 0;
        Take();
        EXPECT_EQ(EvaluateUnitPowers(handle, powers, &power), c.ok) << c.text;
        EXPECT_EQ(Take(), c.message) << c.text;
        if (c.ok) {
            EXPECT_EQ(power, c.power) << c.text;
        }
        // Each handle is released after its case, so the loop does not accumulate trees.
        expfree(&handle);
    }
    int power = 0;
    Take();
    // A handle that no expinit returned is refused with two lines of message.
    EXPECT_EQ(EvaluateUnitPowers(99, powers, &power), 0);
    EXPECT_EQ(Take(), "Call to EvaluateUnitPowers with invalid index 99\nNo binary tree created with this index\n");
}

TEST_F(UnitConversionTest, MemoryExhaustionIsReportedNotFatal) {
    EnsureUnitsLoaded("$VEX");
    double scale = 0, offset = 0;
    int exponents[7];
    Take();
    // Allocation failure is switched on before the first allocation, so GetConvFact must report
    // the failure and return 0 instead of aborting. −1 switches the failure off again.
    VexFailAllocationAfter(0);
    EXPECT_EQ(GetConvFact("kN*m", &scale, &offset, exponents), 0);
    VexFailAllocationAfter(-1);
    EXPECT_EQ(Take(), "\nMemory error in GetConvFact.\n");
    // The same call then succeeds, showing the failure left nothing behind. kN*m gives 1000 with
    // exponents 2, −2, 1. This fits the file's domain order of length, time, mass, since J is
    // m²·kg·s⁻².
    EXPECT_EQ(GetConvFact("kN*m", &scale, &offset, exponents), 1);
    EXPECT_EQ(scale, 1000.0);
    EXPECT_EQ(std::vector<int>(exponents, exponents + 7), (std::vector<int>{2, -2, 1, 0, 0, 0, 0}));
}

// GNU units names what the test's file names otherwise: "h" is Planck's constant there.
struct Reference {
    const char* given;
    const char* wanted;
    // For the nonlinear temperature units this is a function call whose argument is filled in with
    // the value.
    const char* gnuGiven;  // with %s where the value goes for a nonlinear unit
    const char* gnuWanted;
};

// GNU units reads pairs of lines (have, want) and answers each with one line.
std::vector<double> RunGnuUnits(const std::string& directory, const std::vector<std::string>& queries) {
    // Queries go through a file in the test directory. Each line holds one side of a have/want
    // pair.
    const std::string input = directory + "/gnu_units_queries.txt";
    {
        std::ofstream file(input);
        // The inner scope closes the stream, flushing the file before units reads it.
        for (const std::string& q : queries) file << q << "\n";
    }
    std::vector<double> answers;
    // -t prints only the number and -d 15 asks for 15 digits. Error output is merged into the
    // pipe, so a refused query still produces a line.
    const std::string command = "units -t -d 15 < '" + input + "' 2>&1";
    // pclose as the deleter closes the pipe on every return path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    // If the pipe cannot open, the result is empty and the caller's size check fails.
    if (!pipe) return answers;
    char line[256];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        char* end = nullptr;
        const double value = std::strtod(line, &end);
        // A line that does not start with a number becomes NaN. The answers stay aligned with the
        // queries, and the comparison for that pair fails.
        answers.push_back(end != line ? value : NAN);
    }
    return answers;
}

TEST_F(UnitConversionTest, ConversionsAgreeWithGnuUnits) {
    // Skipped when a trivial units query cannot run.
    if (std::system("units -t m ft > /dev/null 2>&1") != 0) GTEST_SKIP() << "GNU units is not installed";
    const Reference references[] = {
        {"kN*m", "J", "kN*m", "J"},
        {"g/L", "kg/m**3", "g/L", "kg/m^3"},
        {"GJ", "J", "GJ", "J"},
        {"kmol", "mol", "kmol", "mol"},
        {"dam", "m", "dam", "m"},
        {"hm", "m", "hm", "m"},
        {"lb/ft**3", "kg/m**3", "lb/ft^3", "kg/m^3"},
        {"psi", "Pa", "psi", "Pa"},
        {"eV", "J", "eV", "J"},
        {"mbar", "psi", "mbar", "psi"},
        {"bar", "psi", "bar", "psi"},
        {"km/h", "m/s", "km/hr", "m/s"},
        {"ms", "min", "ms", "min"},
        {"ft", "in", "ft", "in"},
        {"kJ/kg", "cal/g", "kJ/kg", "cal/g"},
        {"N/mm**2", "psi", "N/mm^2", "psi"},
        {"MPa", "bar", "MPa", "bar"},
        {"lbf*ft", "J", "lbf*ft", "J"},
        {"kJ/h", "J/s", "kJ/hr", "J/s"},
        {"mg", "lb", "mg", "lb"},
        {"kg*m**2/s**2", "kJ", "kg*m^2/s^2", "kJ"},
        {"hm**2", "ft**2", "hm^2", "ft^2"},
        {"m**2/h", "m**2/s", "m^2/hr", "m^2/s"},
        {"kmol/m**3", "mol/L", "kmol/m^3", "mol/liter"},
        {"degC", "K", "tempC(%.17g)", "K"},
        {"K", "degC", "tempK(%.17g)", "tempC"},
        {"degF", "degC", "tempF(%.17g)", "tempC"},
        {"degF", "K", "tempF(%.17g)", "K"},
        {"K", "degF", "tempK(%.17g)", "tempF"},
        {"degR", "degF", "tempR(%.17g)", "tempF"},
    };
    // wanted = given x scale + offset: GNU units gives the wanted value at given 0 and 1.
    std::vector<std::string> queries;
    for (const Reference& r : references) {
        // Since wanted = given × scale + offset, querying at 0 gives the offset and querying at 1
        // gives scale + offset. degF to K gives about 255.372 at 0 and 255.928 at 1, so the scale
        // is 5/9.
        for (double x : {0.0, 1.0}) {
            char given[128];
            // Temperature patterns take the value as an argument, as in tempC(0). Linear units get
            // it as a leading number, as in "1 kN*m".
            if (std::string(r.gnuGiven).find('%') != std::string::npos)
                std::snprintf(given, sizeof given, r.gnuGiven, x);
            else
                std::snprintf(given, sizeof given, "%g %s", x, r.gnuGiven);
            queries.push_back(given);
            queries.push_back(r.gnuWanted);
        }
    }
    const std::vector<double> answers = RunGnuUnits(dir, queries);
    // One answer line per have/want pair.
    ASSERT_EQ(answers.size(), queries.size() / 2);
    std::size_t at = 0;
    for (const Reference& r : references) {
        // The file has no litre: mol/L is written mol/dm**3 on our side.
        const std::string wanted = std::string(r.wanted) == "mol/L" ? "mol/dm**3" : r.wanted;
        double scale = 0, offset = 0;
        ASSERT_EQ(ConvertUnit(r.given, wanted.c_str(), &scale, &offset), 1) << r.given << " -> " << wanted << Take();
        // at advances twice per reference, matching the order in which the queries were pushed.
        const double at0 = answers[at++], at1 = answers[at++];
        const double gnuScale = at1 - at0;
        EXPECT_NEAR(scale, gnuScale, 1e-12 * std::fabs(gnuScale)) << r.given << " -> " << wanted;
        // The tolerance is absolute 1e-9 for offsets near zero and relative for larger ones such
        // as 273.15.
        EXPECT_NEAR(offset, at0, 1e-9 * std::max(1.0, std::fabs(at0))) << r.given << " -> " << wanted;
    }
}

}  // namespace
