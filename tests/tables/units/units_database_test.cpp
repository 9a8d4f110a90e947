// The units database: where the units file comes from, what its lines make, and the
// lines it refuses.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/data/table_store.h"
#include "runtime/system/end_registry.h"
#include "runtime/util/string_utils.h"
#include "tables/files/table_files.h"
#include "tables/files/table_test_support.h"
#include "tables/units/unit_conversion.h"
#include "tables/units/units_database.h"

namespace {

// Fixture for loading the units database from the working directory, from the directory named by
// VEX, or from the registered model copy.
class UnitsDatabaseTest : public TableFileTest {
protected:
    // Registers a units file as the generated model does.
    void RegisterUnits(const std::string& text) {
        std::vector<std::string> lines;
        std::string line;
        for (char c : text) {
            if (c == '\n') {
                if (!line.empty()) lines.push_back(line);
                line.clear();
            } else {
                line += c;
            }
        }
        if (!line.empty()) lines.push_back(line);
        std::vector<char*> pointers;
        for (std::string& l : lines) pointers.push_back(l.data());
        rtable_multi_line_register("$VEX/VEX.units", pointers.data(), static_cast<int>(pointers.size()));
    }
    // Counts domains along the next links. The database must already be loaded, since it is
    // dereferenced without a check.
    int DomainCount() {
        int n = 0;
        for (UnitDomain* d = GetUnitsDatabase()->domains; d != nullptr; d = d->next) ++n;
        return n;
    }
    // Looks a unit up in the current database. Returns null when the name is absent.
    const Unit* U(const char* name) { return FindUnit(GetUnitsDatabase(), name); }
};

TEST_F(UnitsDatabaseTest, TheModelsCopyIsReadWhenNoFileExistsAndLivesToTheEndOfTheRun) {
    RegisterUnits(kTestUnitsFile);
    // Registering alone does not load anything. The database is built on the first query, here
    // SameUnitDomain.
    EXPECT_EQ(GetUnitsDatabase(), nullptr);
    EXPECT_EQ(SameUnitDomain("bar", "psi"), 1);
    ASSERT_NE(GetUnitsDatabase(), nullptr);
    EXPECT_EQ(DomainCount(), 16);
    // The directory keeps its unexpanded "$VEX" form.
    EXPECT_STREQ(GetUnitsDatabase()->directory, "$VEX");
    EXPECT_STREQ(GetUnitsDatabase()->fileName, "VEX.units");
    // bar and barA lie in different domains, so SameUnitDomain returns 0 for them. Two equal names
    // count as the same domain even when the name is not a unit.
    EXPECT_EQ(SameUnitDomain("bar", "barA"), 0);
    EXPECT_EQ(SameUnitDomain("nothing", "nothing"), 1);

    // Nothing of the working directory was read or cached.
    int count = 0, skip = 0;
    // The working-directory path was not cached, showing the registered copy was used without
    // reading that file.
    EXPECT_EQ(rtable_multi_line_from_memory("./VEX.units", &count, &skip, kTableOriginFileCache), nullptr);
    // Runs the end-of-run clean-ups, which release the database.
    VexcallAtEnd(0);
    EXPECT_EQ(GetUnitsDatabase(), nullptr);
}

// Reading the units again within a run replaces the database and keeps its release
// registered once: every reading costs the same allocations, the run's list of clean-ups
// does not grow with the readings. The next run registers the release anew (the leak check
// at the test's end would show a database left behind).
TEST_F(UnitsDatabaseTest, ReadingTheUnitsAgainRegistersTheReleaseOncePerRun) {
    RegisterUnits(kTestUnitsFile);
    LoadUnitsFile("$VEX");
    // The baseline is taken after a second reading, so allocations made only on the first load are
    // excluded.
    const long before = VexAllocationCount();
    LoadUnitsFile("$VEX");
    const long one = VexAllocationCount() - before;
    constexpr int kReadings = 120;
    for (int k = 0; k < kReadings; ++k) LoadUnitsFile("$VEX");
    // 121 readings must cost exactly 121 times one reading. A clean-up registration added on each
    // reading would break the equality.
    EXPECT_EQ(VexAllocationCount() - before, (kReadings + 1) * one);
    EXPECT_EQ(DomainCount(), 16);
    // Each run registers the model's copy again, as the model does.
    for (int run = 0; run < 2; ++run) {
        VexcallAtEnd(0);
        EXPECT_EQ(GetUnitsDatabase(), nullptr);
        RegisterUnits(kTestUnitsFile);
        EXPECT_EQ(SameUnitDomain("bar", "psi"), 1);
        EXPECT_EQ(DomainCount(), 16);
    }
    // The last database is released by the test's end.
}

TEST_F(UnitsDatabaseTest, AUnitsFileInTheWorkingDirectoryReplacesTheModelsCopyForTheRun) {
    RegisterUnits(kTestUnitsFile);
    // A file in the working directory takes precedence over the registered copy. Only its single
    // domain is loaded, so psi is unknown.
    Write("VEX.units", "#length [1,0,0,0,0,0,0]\nm\nfoot -> m *0.3048\n");
    EnsureUnitsLoaded("$VEX");
    EXPECT_EQ(DomainCount(), 1);
    EXPECT_NE(U("foot"), nullptr);
    EXPECT_EQ(U("psi"), nullptr);
    // The file was cached for the run: gone from the disk, it still makes the database.
    std::remove("VEX.units");
    // Freeing and loading again after the file is deleted still finds foot, so the content came
    // from the run's cache.
    FreeUnitsDatabase(0, 0);
    EnsureUnitsLoaded("$VEX");
    EXPECT_NE(U("foot"), nullptr);
}

TEST_F(UnitsDatabaseTest, AFileInTheToolsDirectoryComesBeforeTheModelsCopy) {
    RegisterUnits(kTestUnitsFile);
    Write("tool/VEX.units", "#time [0,1,0,0,0,0,0]\ns\n");
    // "$VEX" now expands to the tool directory, whose file is read instead of the registered copy.
    setenv("VEX", (dir + "/tool").c_str(), 1);
    EnsureUnitsLoaded("$VEX");
    EXPECT_EQ(DomainCount(), 1);
    EXPECT_NE(U("s"), nullptr);
}

TEST_F(UnitsDatabaseTest, WithoutAnyFileTheDatabaseIsEmptyAndConversionsFail) {
    Take();
    double scale = 0, offset = 0;
    // With no file anywhere, the load yields a database with no domains. The conversion then
    // fails, and both messages appear in the printed text.
    EXPECT_EQ(ConvertUnit("m", "km", &scale, &offset), 0);
    ASSERT_NE(GetUnitsDatabase(), nullptr);
    EXPECT_EQ(GetUnitsDatabase()->domains, nullptr);
    const std::string printed = Take();
    EXPECT_NE(printed.find("\nImpossible to open file '$VEX/VEX.units'.\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("\nUnable to convert from unit 'm' to unit 'km'\n"), std::string::npos) << printed;
}

TEST_F(UnitsDatabaseTest, LinesMakeUnitsWithTheirScalesOffsetsLinksAndLabels) {
    RegisterUnits(kTestUnitsFile);
    EnsureUnitsLoaded("$VEX");
    const struct {
        const char* name;
        double scale;
        double offset;
    } units[] = {
        {"mbar", 100, 0},
        {"degF", 5.0 / 9.0, -160.0 / 9.0},
        {"Hz", 2 * M_PI, 0},
        {"eV", 1.602176634e-19, 0},  // the sign after e belongs to the number
        {"m**2/h", 1 / 3600.0, 0},
        {"degC", 1, 0},
    };
    for (const auto& u : units) {
        const Unit* unit = U(u.name);
        ASSERT_NE(unit, nullptr) << u.name;
        EXPECT_DOUBLE_EQ(unit->scale, u.scale) << u.name;
        EXPECT_DOUBLE_EQ(unit->offset, u.offset) << u.name;
    }
    // degC is a base unit whose reference is K with offset 273.15. Together with degF's −160/9
    // this gives the degF-to-K offset of 273.15 − 160/9 used in the conversion tests.
    const Unit* degC = U("degC");
    EXPECT_EQ(degC->isBase, 1);
    EXPECT_STREQ(degC->referenceName, "K");
    EXPECT_EQ(degC->referenceScale, 1.0);
    EXPECT_EQ(degC->referenceOffset, 273.15);
    // UnitFactorText gives the factor as written in the file, and "*1" for the base m.
    EXPECT_STREQ(UnitFactorText(U("mbar")), "*1.0e2");
    EXPECT_STREQ(UnitFactorText(U("m")), "*1");

    const Unit* bar = U("bar");
    EXPECT_EQ(bar->marked, 1);
    EXPECT_EQ(bar->domain->markedUnit, bar);
    EXPECT_STREQ(bar->domain->name, "hyd/pneu pressure & bulk modulus ");
    // The bar domain's exponents start with length −1 and time −2, as pressure is kg·m⁻¹·s⁻².
    EXPECT_EQ(bar->domain->exponents[0], -1);
    EXPECT_EQ(bar->domain->exponents[1], -2);
    // Pa's label names a unit of the domain its reference unit lies in.
    EXPECT_EQ(U("Pa")->relatedUnit, U("barA"));
    EXPECT_STREQ(U("mbar")->label, "mbar");
}

TEST_F(UnitsDatabaseTest, BadLinesAreDroppedWithTheirMessages) {
    // Each bad line either prints a message and is skipped, or is dropped silently. The reading
    // carries on either way.
    Write("VEX.units",
          "#length [1,0,0,0,0,0,0]\n"
          "m\n"
          "cm -> m *0.01\n"
          "cm -> m *0.02\n"
          "a b c d e f g\n"
          "<> -> m *2\n"
          "mm => m *1e-3\n"
          "dm -> m *0.1 =X dmm\n"
          "two -> m 2.0\n"
          "br -> m *(2)\n"
          "km -> m *1.0e3 => kilo\n"
          "alias\n"
          "#length [1,0,0,0,0,0,0]\n"
          "foot -> m *0.3048\n"
          "#bad base [1,0,0]\n"
          "#blank base\n"
          "xyz \n"
          "xyz -> xyz *2\n"
          "#only a domain\n");
    Take();
    EnsureUnitsLoaded("$VEX");
    // Messages follow file order and mostly run together without separators. No message appears
    // for the second cm, the repeated #length header, or the xyz lines.
    EXPECT_EQ(Take(),
              "Warning in ExtractUnitsFields.\nError in units file line is: 'a b c d e f g'"
              "Warning in ExtractUnitsFields.\nError in units file line is: '<> -> m *2'"
              "Warning in ExtractUnitsFieldsError.\nError in units file line is: mm => m *1e-3"
              "Warning in ExtractUnitsFields.\nError in units file line is: dm -> m *0.1 =X dmm"
              "'2.0' is not a valid unit convertion factor. Check your units file."
              "Sorry, parenthesis are not supported in unit conversion expression."
              "Unit base not decoded for domain 'bad base [1,0,0]'.\n");
    // The four domains are length, "bad base [1,0,0]", "blank base" and "only a domain". The
    // repeated #length header adds none, and foot beneath it is not found.
    EXPECT_EQ(DomainCount(), 4);
    // For a duplicated name the first definition stays, so cm keeps 0.01.
    EXPECT_EQ(U("cm")->scale, 0.01);
    EXPECT_STREQ(U("km")->label, "kilo");
    // A line with a name alone makes a unit of scale 1 with an empty label.
    EXPECT_EQ(U("alias")->scale, 1.0);
    EXPECT_STREQ(U("alias")->label, "");
    EXPECT_EQ(U("foot"), nullptr);
    EXPECT_EQ(U("mm"), nullptr);
    const UnitDomain* bad = U("m")->domain->next;
    EXPECT_STREQ(bad->name, "bad base [1,0,0]");
    // The base line "xyz " has two fields and is dropped: the domain has no base.
    const UnitDomain* blank = bad->next;
    EXPECT_EQ(blank->baseUnit, nullptr);
    EXPECT_EQ(U("xyz")->isBase, 0);
    EXPECT_EQ(blank->next->units, nullptr);
    EXPECT_STREQ(blank->next->name, "only a domain");
}

TEST_F(UnitsDatabaseTest, ALineBeforeAnyDomainEndsTheReading) {
    // A unit line before any domain header aborts the whole reading. No domains are kept,
    // including those that follow.
    Write("VEX.units", "m\n#length [1,0,0,0,0,0,0]\nm\n");
    Take();
    EnsureUnitsLoaded("$VEX");
    EXPECT_EQ(Take(), "Can't read file './VEX.units'");
    EXPECT_EQ(GetUnitsDatabase()->domains, nullptr);
}

// ParseUnitFactor returns 1 with scale and offset, 0 for the plain "*1", and −1 with a message for
// malformed text.
TEST_F(UnitsDatabaseTest, FactorsGiveScaleAndOffset) {
    const struct {
        const char* text;
        int result;
        double scale;
        double offset;
        const char* message;
    } cases[] = {
        {"*1.0e2", 1, 100, 0, ""},
        {"*1+273.15", 1, 1, 273.15, ""},
        {"*5.0/9.0-160.0/9.0", 1, 5.0 / 9.0, -160.0 / 9.0, ""},
        {"* 2.0 * M_PI", 1, 2 * M_PI, 0, ""},
        {"/3600.0", 1, 1 / 3600.0, 0, ""},
        {"/2.0/M_PI", 1, 1 / 2.0 / M_PI, 0, ""},
        {"+10", 1, 1, 10, ""},
        {"-10", 1, 1, -10, ""},
        {"*1", 0, 1, 0, ""},
        {"*1.6021773e-19", 1, 1.6021773e-19, 0, ""},
        // Every exponent letter the expressions read keeps its sign in the number.
        {"*1.0E-5", 1, 1.0e-5, 0, ""},
        {"*2.E+3", 1, 2.0e3, 0, ""},
        {"*4.5d-2", 1, 4.5e-2, 0, ""},
        {"*3D+1-1.5E-1", 1, 30, -0.15, ""},
        {"*1.0E-5/9.0E+0+1.0E-1", 1, 1.0e-5 / 9.0, 0.1, ""},
        {"*1+2+3", 1, 1, 2, ""},
        {"2.0", -1, 1, 0, "'2.0' is not a valid unit convertion factor. Check your units file."},
        {"2*3", -1, 1, 0, "'2*3' is not a valid unit convertion factor. Check your units file."},
        {"+1*2", -1, 1, 0, "'+1*2' is not a valid unit convertion factor. Check your units file."},
        {"*(2)", -1, 1, 0, "Sorry, parenthesis are not supported in unit conversion expression."},
        {"*2+", -1, 1, 0, "\nUnable to evaluate expression ''"},
        {"*1/0", -1, 1, 0, "\nUnable to evaluate expression '1/0'"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // Starting both outputs at −7 proves the parser wrote them, including for the 0 result of
        // "*1".
        double scale = -7, offset = -7;
        Take();
        EXPECT_EQ(ParseUnitFactor(text.data(), &scale, &offset), c.result) << c.text;
        const std::string printed = Take();
        if (c.message[0] == '\0') {
            EXPECT_EQ(printed, "") << c.text;
        } else {
            // Only the key message is required as a substring, since the evaluator may print more
            // around it.
            EXPECT_NE(printed.find(c.message), std::string::npos) << c.text << ": " << printed;
        }
        if (c.result >= 0) {
            EXPECT_DOUBLE_EQ(scale, c.scale) << c.text;
            EXPECT_DOUBLE_EQ(offset, c.offset) << c.text;
        }
    }
    double scale = 0, offset = 0;
    // A null text is refused with −1 and its own message.
    EXPECT_EQ(ParseUnitFactor(nullptr, &scale, &offset), -1);
    EXPECT_EQ(Take(), "Cannot extract conversion factor and offset, bad arguments.");
}

}  // namespace
