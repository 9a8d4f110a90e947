// The data files compiled into the model: what the store holds after registration, the
// registration order, repeated registration and the end-of-run clean-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/pack_system.h"

namespace {

// The store is searched by these paths as literal text, with the $VEX prefix included, and test
// 105 compares them with EmbeddedDataFiles.
const char kOcvPath[] = "$VEX/libess/data/NMCCHE40/OCV.data";
const char kAluminiumPath[] = "$VEX/libth/data/pure_aluminum.data";
const char kUnitsPath[] = "$VEX/VEX.units";

// Describes one single-axis ageing table as the store should hold it: axis and values are the same
// length, and axisUnit is the unit expected for the axis.
struct AgeingTable {
    const char* path;
    std::vector<double> axis;
    std::vector<double> values;
    const char* axisUnit;
};

// The list is built on the first call. Its entry order is the registration order that
// ExpectedOrder inserts after the units file, and the tests index it by position: 0 is Bcyc and 5
// is alphacycSR.
const std::vector<AgeingTable>& AgeingTables() {
    static const std::vector<AgeingTable> tables = {
        {"$VEX/libess/data/LFPC2v3/aging/Bcyc.data", {0.1, 1, 4, 12, 20, 70}, {31600, 31600, 21681, 12934, 15512, 15512}, "A"},
        {"$VEX/libess/data/LFPC2v3/aging/Bcal.data", {20, 30, 65, 100}, {361621.2, 904053, 2296473, 73495}, "%"},
        {"$VEX/libess/data/LFPC2v3/aging/Eacal.data", {20, 30, 65, 100}, {73081, 73081, 73758, 52790}, "%"},
        {"$VEX/libess/data/LFPC2v3/aging/zcal.data", {20, 30, 65, 100}, {0.924, 0.924, 0.914, 0.657}, "%"},
        {"$VEX/libess/data/NiRichNMCCHE/aging/BcycSR.data", {0, 25, 45}, {0.001660932, 0.001043108, 0.0008277458}, "degC"},
        {"$VEX/libess/data/NiRichNMCCHE/aging/alphacycSR.data", {0, 25, 50, 100}, {0.1, 3.054815, 0, 7.510098}, "%"},
        {"$VEX/libess/data/NiRichNMCCHE/aging/betacycSR.data", {0, 25, 50, 100}, {0.1, 1.904962, 3.280507, 0.7380425}, "%"},
        {"$VEX/libess/data/NiRichNMCCHE/aging/zcycSR.data", {0, 8.666667, 26, 78}, {0.5, 0.9, 0.63554, 0.4267658}, "A"},
    };
    return tables;
}

// The registration order is the OCV table, the aluminium list, the units file, the eight ageing
// tables and then the power profile, which makes 12 paths; this must equal kEmbeddedDataFileCount.
std::vector<std::string> ExpectedOrder() {
    std::vector<std::string> order = {kOcvPath, kAluminiumPath, kUnitsPath};
    for (const AgeingTable& t : AgeingTables()) order.push_back(t.path);
    static const std::string kProfilePath = "pack_equalizer_sealed_.data_SFTPUS06/module_power_SFTPUS06_23degC.data";
    order.push_back(kProfilePath);
    return order;
}

}  // namespace

TEST_F(PackSystemTest, OcvTableHoldsTheCellVoltagesWithStateOfChargeFastest) {
    ModelRegisterData();
    const StoredTable t = StoredNdTable(kOcvPath);
    ASSERT_TRUE(t.found);
    // The sizes are 51 state-of-charge points by 3 temperatures, and axes holds both axes back to
    // back, so it has 51 + 3 = 54 entries.
    EXPECT_EQ(t.sizes, (std::vector<int>{51, 3}));
    ASSERT_EQ(t.axes.size(), 54u);
    // The first axis runs 0, 2, ..., 100, so k = 25 is 50 %.
    for (int k = 0; k <= 50; ++k) EXPECT_EQ(t.axes[k], 2.0 * k);
    EXPECT_EQ(t.axes[51], -0.467);
    EXPECT_EQ(t.axes[52], 9.519);
    EXPECT_EQ(t.axes[53], 44.103);
    // The first axis varies fastest: entry 51*c + k is point k at temperature c, so 50 ends the
    // first column and 102 starts the third.
    ASSERT_EQ(t.values.size(), 153u);
    EXPECT_EQ(t.values[0], 2.9350632633664);
    EXPECT_EQ(t.values[50], 4.190404831189);
    EXPECT_EQ(t.values[25 + 51], 3.6799285876349);  // 50 % at 9.519 degC
    EXPECT_EQ(t.values[102], 2.916);
    EXPECT_EQ(t.values[152], 4.188);
    double sum = 0;
    for (double v : t.values) sum += v;
    EXPECT_NEAR(sum, 568.5386370391042, 1e-12);
    // Each temperature column must rise strictly with state of charge.
    for (int c = 0; c < 3; ++c)
        for (int k = 1; k < 51; ++k) EXPECT_GT(t.values[51 * c + k], t.values[51 * c + k - 1]) << c << " " << k;
    EXPECT_EQ(t.units, (std::vector<std::string>{"V", "%", "degC"}));
}

TEST_F(PackSystemTest, AluminiumFileIsAValueListOfItsTwelveNumbers) {
    ModelRegisterData();
    const std::vector<double> v = StoredValueList(kAluminiumPath);
    const std::vector<double> expected = {27, 2702, 903, 238, -100, 660, 0, 0, 0.0006893, -1.694e-07, 6.847e-06, -3.383e-07};
    EXPECT_EQ(v, expected);
    ASSERT_EQ(v.size(), 12u);
    // Each property is its value at T0 x (1 + c1 dT + c2 dT^2); at 127 degC:
    const double dt = 127 - v[0];
    auto property = [&](int at, int c1) { return v[at] * (1 + v[c1] * dt + v[c1 + 1] * dt * dt); };
    // Both coefficients for index 1 are zero, so it stays 2702 at any temperature.
    EXPECT_NEAR(property(1, 6), 2702, 2702 * 1e-12);
    EXPECT_NEAR(property(2, 8), 963.714108, 963.714108 * 1e-12);
    EXPECT_NEAR(property(3, 10), 237.3578046, 237.3578046 * 1e-12);
}

TEST_F(PackSystemTest, AgeingTablesHaveOneAxisInTheUnitTheyAreReadIn) {
    ModelRegisterData();
    for (const AgeingTable& expected : AgeingTables()) {
        const StoredTable t = StoredNdTable(expected.path);
        ASSERT_TRUE(t.found) << expected.path;
        EXPECT_EQ(t.sizes, std::vector<int>{static_cast<int>(expected.axis.size())}) << expected.path;
        EXPECT_EQ(t.axes, expected.axis) << expected.path;
        EXPECT_EQ(t.values, expected.values) << expected.path;
        // The unit list gives the value unit first, stored here as "null", and then the axis unit.
        EXPECT_EQ(t.units, (std::vector<std::string>{"null", expected.axisUnit})) << expected.path;
    }
    const StoredTable bcyc = StoredNdTable(AgeingTables()[0].path);
    EXPECT_EQ(bcyc.values.front(), 31600);  // at 0.1 A
    EXPECT_EQ(bcyc.values.back(), 15512);   // at 70 A
    // The zero value at axis point 50 must stay in its place.
    const StoredTable alpha = StoredNdTable(AgeingTables()[5].path);
    EXPECT_EQ(alpha.axes[2], 50);
    EXPECT_EQ(alpha.values[2], 0);
}

TEST_F(PackSystemTest, FilesRegisterInTheirOrderEachUnderItsPath) {
    // Each file is registered separately through EmbeddedDataFiles, which relies on the fixture
    // starting with nothing registered.
    const std::vector<std::string> order = ExpectedOrder();
    ASSERT_EQ(static_cast<int>(order.size()), kEmbeddedDataFileCount);
    for (int k = 0; k < kEmbeddedDataFileCount; ++k) {
        EXPECT_EQ(EmbeddedDataFiles[k].path, order[k]) << k;
        // Before file k is registered, neither it nor any later path is present, so each
        // registration adds only its own path.
        for (int j = k; j < kEmbeddedDataFileCount; ++j) EXPECT_FALSE(Registered(order[j].c_str())) << k << " " << j;
        EmbeddedDataFiles[k].registration();
        EXPECT_TRUE(Registered(order[k].c_str())) << k;
    }
    // The profile path the model exposes is the last path registered.
    EXPECT_STREQ(ModelPowerProfilePath, order.back().c_str());
    // Registration must write nothing to the captured output.
    EXPECT_EQ(Captured().all, "");
}

TEST_F(PackSystemTest, RegisteringAgainKeepsTheTablesOfTheFirstCall) {
    ModelRegisterData();
    const StoredTable first = StoredNdTable(kOcvPath);
    ModelRegisterData();
    const StoredTable again = StoredNdTable(kOcvPath);
    // The second call keeps the first call's tables; 577 lines and 12 values show that nothing was
    // appended.
    EXPECT_EQ(again.values, first.values);
    EXPECT_EQ(StoredLines(kUnitsPath).size(), 577u);
    EXPECT_EQ(StoredValueList(kAluminiumPath).size(), 12u);
    // An earlier registration under a model path stays in force over the model's own.
    VexcallAtEnd(0);
    const double decoy = 1.5;
    // Registers a one-value list under the aluminium path; ModelRegisterData then keeps this list
    // instead of its own twelve numbers.
    rtable0d_register(kAluminiumPath, 1, &decoy);
    ModelRegisterData();
    EXPECT_EQ(StoredValueList(kAluminiumPath), std::vector<double>{1.5});
}

TEST_F(PackSystemTest, EndOfRunRemovesEveryRegisteredFileUntilTheNextRegistration) {
    ModelRegisterData();
    for (const std::string& path : ExpectedOrder()) EXPECT_TRUE(Registered(path.c_str())) << path;
    // Removes every registered path, and the ModelRegisterData call after it restores all of them.
    VexcallAtEnd(0);
    for (const std::string& path : ExpectedOrder()) EXPECT_FALSE(Registered(path.c_str())) << path;
    ModelRegisterData();
    for (const std::string& path : ExpectedOrder()) EXPECT_TRUE(Registered(path.c_str())) << path;
}
