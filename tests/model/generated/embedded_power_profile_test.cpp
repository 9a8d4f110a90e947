// The module power profile as the store holds it after registration: its axis, its stated
// rows and the properties of its shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "model/pack_system.h"

namespace {

// Holds the profile's time axis t and power p, aligned index for index.
struct Profile {
    std::vector<double> t;
    std::vector<double> p;
};

Profile RegisteredProfile() {
    Profile out;
    int n = 0;
    double* x = nullptr;
    double* y = nullptr;
    // Reads the one-dimensional table directly from the store by its path. The test expects a
    // result of 3001, and a positive result copies n points from the arrays returned in x and y.
    const int result = rtable1d_from_memory(ModelPowerProfilePath, &n, &x, &y, nullptr, kTableOriginModel);
    EXPECT_EQ(result, 3001);
    if (result > 0) {
        out.t.assign(x, x + n);
        out.p.assign(y, y + n);
    }
    // Both arrays are released whether or not the read succeeded, after their contents have been
    // copied.
    VexFree(x);
    VexFree(y);
    return out;
}

// Samples strictly below (above) both neighbours.
std::vector<int> Extrema(const std::vector<double>& p, bool minima) {
    std::vector<int> out;
    // Endpoints are never extrema because each candidate needs two neighbours, and a tie on either
    // side disqualifies a sample, so a flat peak is not counted.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const bool below = p[i] < p[i - 1] && p[i] < p[i + 1];
        const bool above = p[i] > p[i - 1] && p[i] > p[i + 1];
        if (minima ? below : above) out.push_back(static_cast<int>(i));
    }
    return out;
}

}  // namespace

TEST_F(PackSystemTest, ProfileAxisIsEveryFifthOfASecond) {
    ModelRegisterData();
    const Profile pr = RegisteredProfile();
    ASSERT_EQ(pr.t.size(), 3001u);
    // Uses exact equality: index i lies at i/5 s, so 1000 is 200 s and 3000 is 600 s.
    for (int i = 0; i < 3001; ++i) ASSERT_EQ(pr.t[i], i / 5.0) << i;  // the double nearest to i/5
    EXPECT_EQ(pr.t[1000], 200);
    EXPECT_EQ(pr.t[3000], 600);
    // With a <= b as the comparator, is_sorted fails on any repeated time, so this checks that
    // times strictly increase.
    EXPECT_TRUE(std::is_sorted(pr.t.begin(), pr.t.end(), [](double a, double b) { return a <= b; }));
    const StoredTable t = StoredNdTable(ModelPowerProfilePath);
    EXPECT_EQ(t.units, (std::vector<std::string>{"W", "s"}));
}

TEST_F(PackSystemTest, ProfileTellingRows) {
    ModelRegisterData();
    const Profile pr = RegisteredProfile();
    ASSERT_EQ(pr.p.size(), 3001u);
    const std::vector<std::pair<int, double>> rows = {
        {0, 0},
        {1, 11.5980012349444},
        {5, 11.6035651459278},
        {24, 11.6018884018944},
        {25, 13.4498844281056},
        {102, 1226.58453442144},
        {173, -1008.5715653266},
        {595, -1007.36156858343},
        {710, 2375.22190330124},
        {1498, 2747.31533989657},
        {1606, 2506.53526997213},
        {2423, -1000.03207393925},
        {2890, 2706.38711130072},
        {2938, -999.4396354313},
        {2966, -6.14856098358333},
        {2967, 5.66574780362222},
        {2973, 11.7358252963222},
        {2999, 11.7373392892944},
        {3000, 0},
    };
    // The stored doubles must match the registered data exactly, not just approximately.
    for (auto [i, value] : rows) EXPECT_EQ(pr.p[i], value) << i;
    EXPECT_EQ(*std::max_element(pr.p.begin(), pr.p.end()), 2747.31533989657);
    EXPECT_EQ(*std::min_element(pr.p.begin(), pr.p.end()), -1008.5715653266);
}

TEST_F(PackSystemTest, ProfileSignsExtremesAndEnds) {
    ModelRegisterData();
    const std::vector<double> p = RegisteredProfile().p;
    ASSERT_EQ(p.size(), 3001u);
    int positive = 0, negative = 0, zero = 0;
    // Only exact zeros are counted as zero, and the two zeros are the end samples 0 and 3000.
    for (double v : p) (v > 0 ? positive : v < 0 ? negative : zero)++;
    EXPECT_EQ(positive, 2533);
    EXPECT_EQ(negative, 466);
    EXPECT_EQ(zero, 2);
    // Stretches of one sign between the two zero ends.
    int positiveStretches = 0, negativeStretches = 0, changes = 0;
    for (int i = 1; i < 3000; ++i) {
        // Zero is grouped with the negatives here, but samples 1 to 2999 contain none. A stretch
        // starts at sample 1 or wherever the sign flips. Every start after the first counts as a
        // change, so 19 + 18 stretches give 36.
        const bool starts = i == 1 || (p[i] > 0) != (p[i - 1] > 0);
        if (!starts) continue;
        (p[i] > 0 ? positiveStretches : negativeStretches)++;
        if (i > 1) ++changes;
    }
    EXPECT_EQ(changes, 36);
    EXPECT_EQ(positiveStretches, 19);
    EXPECT_EQ(negativeStretches, 18);
    // Deep minima and high maxima, the named ones the deepest and highest.
    std::vector<std::pair<double, int>> deep, high;
    for (int i : Extrema(p, true))
        if (p[i] < -900) deep.push_back({p[i], i});
    for (int i : Extrema(p, false))
        if (p[i] > 2000) high.push_back({-p[i], i});
    // Pairs sort by value first, so deep[0] is the lowest minimum.
    std::sort(deep.begin(), deep.end());
    std::sort(high.begin(), high.end());
    ASSERT_EQ(deep.size(), 13u);
    ASSERT_EQ(high.size(), 16u);
    EXPECT_EQ((std::vector<int>{deep[0].second, deep[1].second, deep[2].second, deep[3].second}),
              (std::vector<int>{173, 595, 2423, 2938}));
    EXPECT_EQ((std::vector<int>{high[0].second, high[1].second, high[2].second, high[3].second}),
              (std::vector<int>{1498, 2890, 1606, 710}));
    // Changes at every sample, and only the two zeros repeat.
    for (int i = 1; i < 3001; ++i) EXPECT_NE(p[i], p[i - 1]) << i;
    // There are 3001 samples but 3000 distinct values, so only the two zero ends coincide.
    EXPECT_EQ(std::set<double>(p.begin(), p.end()).size(), 3000u);
    // Positive throughout 60-90 s, 150-330 s and 360-420 s.
    for (auto [a, b] : {std::pair{300, 450}, {750, 1650}, {1800, 2100}})
        for (int i = a; i <= b; ++i) EXPECT_GT(p[i], 0) << i;
    // Near-constant ends.
    for (int i = 1; i <= 24; ++i) EXPECT_NEAR(p[i], 11.60, 0.01) << i;
    // The profile rises strictly from 2973 to 2999, just before the zero at sample 3000.
    for (int i = 2973; i < 2999; ++i) EXPECT_LT(p[i], p[i + 1]) << i;
}

TEST_F(PackSystemTest, ProfileEnergyOfOnePeriodIsTheDocumentedOne) {
    ModelRegisterData();
    const std::vector<double> p = RegisteredProfile().p;
    ASSERT_EQ(p.size(), 3001u);
    double delivered = 0, returned = 0;
    // Sorts each of the 3000 intervals, which span 600 s, by the sign of its own trapezoid rather
    // than by the sign of its samples.
    for (int i = 0; i < 3000; ++i) {
        const double e = 0.1 * (p[i] + p[i + 1]);  // trapezoid over 0.2 s
        (e > 0 ? delivered : returned) += e;
    }
    // As the profile's source states: 433401 J delivered, 48348 J back, net 385053 J.
    EXPECT_NEAR(delivered, 433401, 0.5);
    // The returned total accumulates negative energies, so its negation is the energy given back.
    EXPECT_NEAR(-returned, 48348, 0.5);
    EXPECT_NEAR(delivered + returned, 385053, 0.5);
}

TEST_F(PackSystemTest, ProfileIsRefusedAsATwoDimensionalTable) {
    ModelRegisterData();
    CaptureOutput();
    // Requesting two dimensions from the one-dimensional profile fails, and the message gives the
    // requested dimension first and the stored one second.
    const StoredTable t = StoredNdTable(ModelPowerProfilePath, 2);
    EXPECT_FALSE(t.found);
    EXPECT_EQ(Captured().err, "Table dimension does not correspond to requested value (2 and 1).\n");
}
