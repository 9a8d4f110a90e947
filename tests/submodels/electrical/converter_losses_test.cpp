/*
 * Checks three helpers of the converter loss code: the space-vector sector finder, the angle
 * wrapper and the record comparator used with std::qsort. The sector results are compared with
 * hand-picked boundary rays and with rows from a Python reference script; the test skips itself
 * when that script cannot run. The wrapper is checked on offsets, empty periods, NaN bounds,
 * infinity and very large quotients.
 */
#include "submodels/electrical/converter_losses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "submodels/python_reference.h"

namespace {

const double kS = std::sqrt(3.0);
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Sector {
    int sector;
    double first, second;
};

Sector SectorOf(double x, double y) {
    // The sentinels -1 and -9.0 show afterwards whether the call wrote any output at all, which
    // the NaN cases rely on.
    Sector r{-1, -9.0, -9.0};
    ESCSpaceVectorSector_(&x, &y, &r.first, &r.second, &r.sector);
    return r;
}

TEST(SpaceVectorSector, BoundaryRaysBelongToTheSectorEndingThere) {
    struct Case {
        double x, y;
        int sector;
        double first, second;
    };
    // In these cases each 30-degree step raises the sector by one: 90 degrees gives 3, 180 gives 6
    // and 270 gives 9. A negative-zero y at 180 degrees still gives 6, and the zero vector of
    // either sign gives sector 0 with both values 0.
    const Case cases[] = {
        {1.0, 0.0, 1, 1.0, 0.0},
        {kS, 1.0, 1, 2.0 / kS, 2.0 / kS},  // 30 degrees ends sector 1
        {1.0, kS, 2, 0.0, 2.0},            // 60 degrees ends sector 2
        {0.0, 1.0, 3, 1.0 / kS, 1.0 / kS},
        {-1.0, 0.0, 6, 0.0, 1.0},
        {-1.0, -0.0, 6, 0.0, 1.0},
        {0.0, -1.0, 9, 1.0 / kS, 1.0 / kS},
        {kS, -1.0, 11, 2.0 / kS, 2.0 / kS},
        {0.0, 0.0, 0, 0.0, 0.0},
        {-0.0, -0.0, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const Sector r = SectorOf(c.x, c.y);
        EXPECT_EQ(r.sector, c.sector) << c.x << ", " << c.y;
        EXPECT_NEAR(r.first, c.first, 1e-15) << c.x << ", " << c.y;
        EXPECT_NEAR(r.second, c.second, 1e-15) << c.x << ", " << c.y;
    }
    // A NaN in either coordinate, of either sign, must leave every output at its sentinel.
    for (double nan : {kNaN, -kNaN}) {
        const Sector r = SectorOf(nan, 1.0);
        EXPECT_EQ(r.sector, -1) << "nothing is written";
        EXPECT_EQ(r.first, -9.0);
        EXPECT_EQ(SectorOf(1.0, nan).second, -9.0);
    }
}

TEST(SpaceVectorSector, AgreesWithArctan2AndTheTrigonometricDwellTimes) {
    std::vector<ReferenceFields> rows;
    const std::string skip = RunPythonReference("electrical/modulation_reference.py", "numpy, scipy", &rows);
    // RunPythonReference returns a non-empty reason when the script or its modules are
    // unavailable. In that case the test is skipped rather than failed.
    if (!skip.empty()) GTEST_SKIP() << skip;
    int count = 0;
    for (const ReferenceFields& f : rows) {
        // Only rows tagged 3 are sector rows. In them, fields 1 to 5 are x, y, the sector and the
        // two dwell values.
        if (static_cast<int>(f[0][0]) != 3) continue;
        const Sector r = SectorOf(f[1][0], f[2][0]);
        EXPECT_EQ(r.sector, static_cast<int>(f[3][0])) << f[1][0] << ", " << f[2][0];
        EXPECT_NEAR(r.first, f[4][0], 1e-12) << f[1][0] << ", " << f[2][0];
        EXPECT_NEAR(r.second, f[5][0], 1e-12) << f[1][0] << ", " << f[2][0];
        ++count;
    }
    // Requiring exactly 400 rows catches a reference run that stopped early or emitted nothing.
    EXPECT_EQ(count, 400);
}

double Wrap(double angle, double offset, double lower, double upper) {
    return ESCWrapAngle_(&angle, &offset, &lower, &upper);
}

TEST(WrapAngle, WrapsByWholePeriodsIntoTheRange) {
    // 7.0 + 0.5 = 7.5 lies above pi, so one period is taken off: 7.5 - 2pi is about 1.217.
    EXPECT_DOUBLE_EQ(Wrap(7.0, 0.5, -M_PI, M_PI), 7.5 - 2.0 * M_PI);
    EXPECT_DOUBLE_EQ(Wrap(0.1, 0.0, 5.0, 5.0 + 2.0 * M_PI), 0.1 + 2.0 * M_PI);
    EXPECT_EQ(Wrap(5.0, 1.0, 3.0, 3.0), 5.0) << "an empty period returns the angle without the offset";
    EXPECT_EQ(Wrap(5.0, 1.0, 3.0, 2.0), 5.0);
    EXPECT_EQ(Wrap(3.0 * M_PI, 0.0, -M_PI, M_PI), M_PI) << "a value landing on a bound stays there";
    EXPECT_EQ(Wrap(-3.0 * M_PI, 0.0, -M_PI, M_PI), -M_PI);
    // Here an exact multiple of the period lands on the lower bound 0, not on the upper bound 2pi.
    EXPECT_EQ(Wrap(2.0 * M_PI, 0.0, 0.0, 2.0 * M_PI), 0.0);
    EXPECT_TRUE(std::isnan(Wrap(1.0, 0.0, kNaN, 2.0)));
    EXPECT_TRUE(std::isnan(Wrap(1.0, 0.0, 0.0, kNaN)));
    // Large quotients keep their full value.
    const double big = 1e12 * 2.0 * M_PI + 1.0;
    const double wrapped = Wrap(big, 0.0, -M_PI, M_PI);
    // Doubles near 6.3e12 are spaced about 1e-3 apart, which is why the tolerance is 1e-3.
    EXPECT_NEAR(wrapped, std::remainder(big, 2.0 * M_PI), 1e-3);
    EXPECT_LE(std::fabs(Wrap(1e300, 0.0, -M_PI, M_PI)), M_PI);
}

TEST(WrapAngle, RangesFarFromTheAngleEndQuickly) {
    // A range far away, or a period tiny against the angle, reaches its result without
    // stepping one period at a time.
    const double far = Wrap(0.25, 0.0, 1e12, 1e12 + 1.0);
    EXPECT_GE(far, 1e12);
    EXPECT_LE(far, 1e12 + 1.0);
    // Wrapping 0.25 by a period of 1 into [1e12, 1e12 + 1] needs 1e12 periods, and the fractional
    // part must survive.
    EXPECT_NEAR(far - 1e12, 0.25, 1e-3);
    // The quotient here is about 1e24 periods, so stepping one period at a time would never
    // finish.
    const double tiny = Wrap(-1e15, 0.0, 1e-9, 2e-9);
    EXPECT_GE(tiny, 1e-9);
    EXPECT_LE(tiny, 2e-9);
    const double inf = Wrap(std::numeric_limits<double>::infinity(), 0.0, -M_PI, M_PI);
    EXPECT_TRUE(std::isnan(inf));
}

TEST(CompareRecords, NeverReportsEquality) {
    KeyedRecord a{nullptr, 1.0}, b{nullptr, 2.0}, same{nullptr, 1.0}, nan{nullptr, kNaN};
    EXPECT_EQ(CompareRecordsByValue(&a, &b), -1);
    EXPECT_EQ(CompareRecordsByValue(&b, &a), 1);
    // Equal values give 1 in both orders, and a NaN on either side gives -1. No pair ever compares
    // as 0.
    EXPECT_EQ(CompareRecordsByValue(&a, &same), 1);
    EXPECT_EQ(CompareRecordsByValue(&same, &a), 1);
    EXPECT_EQ(CompareRecordsByValue(&a, &nan), -1);
    EXPECT_EQ(CompareRecordsByValue(&nan, &a), -1);

    int items[6];
    KeyedRecord records[6];
    const double values[6] = {3.0, -1.0, 2.5, 10.0, -7.0, 0.0};
    for (int k = 0; k < 6; ++k) records[k] = KeyedRecord{&items[k], values[k]};
    std::qsort(records, 6, sizeof(KeyedRecord), CompareRecordsByValue);
    // The six values are distinct, so the sorted order must be strictly increasing.
    for (int k = 1; k < 6; ++k) EXPECT_LT(records[k - 1].value, records[k].value);
    // The smallest value, -7.0, was in slot 4, so its record must now be first.
    EXPECT_EQ(records[0].item, &items[4]) << "the items travel with their values";
}

}  // namespace
