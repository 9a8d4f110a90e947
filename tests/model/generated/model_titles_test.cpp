// The variable titles: the table handed out, its telling lines, its counts and shapes, and
// agreement with the identity records.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "model/pack_system.h"

namespace {

// Checks the variable title table that ModelVariableTitles hands out, one line per variable and
// 1460 in all. Visible lines are parsed with VisibleLine and hidden lines with a short "0 HIDDEN"
// pattern. The tests pin chosen lines, aggregate counts and the unit set. They then walk the
// identity records so that every title agrees with its record's visibility, type, instance, name
// and array element. Array elements share one Param_Id, and each type instance uses one data-path
// alias.
constexpr int kTitles = 1460;

// Copies the returned table into strings, using the count that the call sets.
std::vector<std::string> Titles() {
    int count = 0;
    char** table = ModelVariableTitles(&count);
    return std::vector<std::string>(table, table + count);
}

// Visible line: flag, type, instance, element, title text, unit, linked marks, identifier,
// data path.
const std::regex& VisibleLine() {
    static const std::regex line(
        R"(1 (\S+) instance (\d+)(?: \[(\d+)\])? (.+?)(?: \[([^\]]+)\])?( - Linked variable)? Param_Id=(\d+))"
        R"(( Is_Linked_Variable=1)? Data_Path=(\w+)@(\S+))");
    return line;
}

}  // namespace

TEST(PackModelTitles, OneTableForEveryCall) {
    // count starts at junk values to show that the call overwrites it with 1460. The same pointer,
    // VariableTitleTable itself, comes back on every call, including with a null count.
    int count = -7;
    char** first = ModelVariableTitles(&count);
    EXPECT_EQ(count, kTitles);
    count = 123456;
    EXPECT_EQ(ModelVariableTitles(&count), first);
    EXPECT_EQ(count, kTitles);
    EXPECT_EQ(first, const_cast<char**>(VariableTitleTable));
    EXPECT_EQ(ModelVariableTitles(nullptr), first);
}

TEST(PackModelTitles, TellingLines) {
    const std::vector<std::string> t = Titles();
    ASSERT_EQ(t.size(), static_cast<size_t>(kTitles));
    const std::map<int, std::string> expected = {
        {0, "1 ESCSDCDCI06 instance 1 current at port 5 [A] Param_Id=89868 Data_Path=I5@DC_DC_converter"},
        {1, "1 EB3N03 instance 1 duplicate of potential at port 3 [V] Param_Id=88076 "
            "Data_Path=V1@3_ports_electrical_node"},
        {89, "1 QUAN0 instance 1 measured current Param_Id=88867 Data_Path=output@component_7.quantizer"},
        {254, "1 expseu instance 1 command_cell1 Param_Id=89946 Data_Path=command_cell1@expseu__1"},
        {570, "1 RIN00 instance 1 value of gain - Linked variable Param_Id=89023 Is_Linked_Variable=1 "
              "Data_Path=k0GEN@resetint"},
        {577, "1 expseu instance 1 SoC Param_Id=89954 Data_Path=SoC@expseu__1"},
        {696, "1 QUAN0 instance 2 measured voltage Param_Id=86301 Data_Path=output@component_1_1.quantizer"},
        {1458, "0 HIDDEN Param_Id=85262"},
        {1459, "0 HIDDEN Param_Id=85263"},
    };
    for (const auto& [k, line] : expected) EXPECT_EQ(t[k], line) << k;
    // Titles 515-526 are adams_1 to adams_12 and titles 527-531 are bdf_1 to bdf_5. Each element
    // carries a bracketed index, and each array has one Param_Id.
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(t[514 + k], "1 RSTAT instance 1 [" + std::to_string(k) +
                                  "] number of Adams steps of order Param_Id=87443 Data_Path=adams_" +
                                  std::to_string(k) + "@runstats");
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(t[526 + k], "1 RSTAT instance 1 [" + std::to_string(k) +
                                  "] number of BDF steps of order Param_Id=87444 Data_Path=bdf_" + std::to_string(k) +
                                  "@runstats");
}

TEST(PackModelTitles, CountsAndShapes) {
    const std::vector<std::string> t = Titles();
    const std::regex hiddenLine(R"(0 HIDDEN Param_Id=(\d+))");
    const std::set<std::string> units = {"V",   "A",      "W",    "degC",     "K",     "Ohm",   "F",    "Ah",
                                         "J",   "J/mol",  "s",    "kg",       "%",     "%/s",   "%/week",
                                         "fraction", "rad/s", "barA", "m/s", "V/degC", "W/m/degC", "W/m**2/degC"};
    int hidden = 0, linked = 0, withUnit = 0, duplicates = 0;
    std::set<std::string> seenUnits, duplicateTypes;
    std::set<long> ids;
    size_t shortest = 1000, longest = 0;
    for (const std::string& line : t) {
        shortest = std::min(shortest, line.size());
        longest = std::max(longest, line.size());
        EXPECT_EQ(line.find("  "), std::string::npos) << line;
        EXPECT_TRUE(!line.empty() && line.front() != ' ' && line.back() != ' ') << line;
        std::smatch m;
        // Hidden lines are counted and skipped; every other line must match VisibleLine.
        if (std::regex_match(line, m, hiddenLine)) {
            ++hidden;
            ids.insert(std::stol(m[1]));
            continue;
        }
        ASSERT_TRUE(std::regex_match(line, m, VisibleLine())) << line;
        ids.insert(std::stol(m[7]));
        const bool isLinked = m[6].matched;
        // The linked marker and flag appear together. A linked line has no unit and a data-path
        // name ending in 0GEN, and there are 75 such lines, like the linked constants.
        EXPECT_EQ(isLinked, m[8].matched) << line;
        if (isLinked) {
            ++linked;
            EXPECT_FALSE(m[5].matched) << "a linked variable has no unit: " << line;
            EXPECT_TRUE(std::string(m[9]).ends_with("0GEN")) << line;
        }
        if (m[5].matched) {
            ++withUnit;
            seenUnits.insert(m[5]);
        }
        const std::string text = m[4];
        EXPECT_EQ(text.find_first_of("[]"), std::string::npos) << line;
        if (text.starts_with("duplicate of") || text.starts_with("sign reversed duplicate of")) {
            ++duplicates;
            duplicateTypes.insert(m[1]);
        }
    }
    EXPECT_EQ(hidden, 54);
    EXPECT_EQ(linked, 75);
    EXPECT_EQ(withUnit, 993);
    // 1460 - 54 hidden - 993 with a unit leaves 413 visible lines without a unit.
    EXPECT_EQ(kTitles - hidden - withUnit, 413);
    EXPECT_EQ(seenUnits, units);
    EXPECT_EQ(shortest, 23u);
    EXPECT_EQ(longest, 147u);
    // 1445 distinct ids is 1460 lines less 11 shared in the adams array and 4 in the bdf array,
    // which gives one id per identity record.
    EXPECT_EQ(ids.size(), 1445u);
    EXPECT_EQ(*ids.begin(), 84675);
    EXPECT_EQ(*ids.rbegin(), 89955);
    EXPECT_EQ(duplicates, 195);
    EXPECT_EQ(duplicateTypes.size(), 14u);
}

TEST(PackModelTitles, EachTitleAgreesWithItsIdentityRecord) {
    const std::vector<std::string> t = Titles();
    std::map<std::pair<std::string, int>, std::string> aliasOf;
    for (int r = 0; r < 1445; ++r) {
        const VariableIdEntry& e = VariableIdTable[r];
        std::string arrayId;
        for (int k = 0; k < e.length; ++k) {
            const int v = e.variable + k;
            const std::string& line = t[v];
            // A title starts with 1 exactly when its record is visible. Only visible titles are
            // parsed further.
            EXPECT_EQ(line[0] == '1', e.visible == 1) << v;
            if (!e.visible) continue;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, VisibleLine())) << line;
            EXPECT_EQ(m[1], e.submodel) << v;
            EXPECT_EQ(std::stoi(m[2]), e.instance) << v;
            std::string name = e.name;
            if (e.length > 1) {
                EXPECT_EQ(std::stoi(m[3]), k + 1) << v;
                // An element's name replaces the text after the record name's last '_', so adams_1
                // becomes adams_3 for k = 2.
                name = name.substr(0, name.rfind('_') + 1) + std::to_string(k + 1);
                if (k == 0) arrayId = m[7];
                EXPECT_EQ(m[7], arrayId) << "array elements share one identifier: " << v;
            } else {
                EXPECT_FALSE(m[3].matched) << v;
            }
            EXPECT_EQ(m[9], name) << v;
            if (std::string(e.submodel) == "expseu") {
                EXPECT_EQ(m[4], name) << v;
            }
            // One alias per instance.
            auto [at, added] = aliasOf.emplace(std::pair{std::string(e.submodel), e.instance}, m[10]);
            // The first alias seen for a (type, instance) is kept, and every later line must
            // repeat it.
            EXPECT_EQ(at->second, m[10]) << v;
        }
    }
    EXPECT_EQ(aliasOf.at({"ESCSDCDCI06", 5}), "DC_DC_converter_5");
    // Alias suffixes need not follow instance numbers: ESCSDCDCI06 instance 6 uses
    // DC_DC_converter_4.
    EXPECT_EQ(aliasOf.at({"ESCSDCDCI06", 6}), "DC_DC_converter_4");
    EXPECT_EQ(aliasOf.at({"THC000", 1}), "th_c_16");
}
