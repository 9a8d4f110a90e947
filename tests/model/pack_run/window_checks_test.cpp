// Physical checks of the pack model on the recorded window (0 to 2400 s of the main job:
// two profile periods with their ramp resets, then the parked phase with its charge), read
// from what the host saw at every major step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "model/pack_run/pack_run_support.h"

using namespace pack;

namespace {

constexpr double kEps = DBL_EPSILON;

class PackWindow : public testing::Test {
protected:
    void SetUp() override { ASSERT_GT(r.Rows(), 2400u); }
    double V(std::size_t row, int variable) const { return r.Value(row, variable); }
    double V(std::size_t row, int variable, bool left) const {
        return left ? r.Left(row, variable) : r.Value(row, variable);
    }
    const PackRecord& r = Window();
};

// Trapezoidal integral of f over the steps, from row 0 to each row; f(i, left) is the
// integrand in row i, or at the end of the step that led to it (its left limit), so that a
// switch at a step point is no error of the rule.
template <class F>
std::vector<double> Trapezoid(const PackRecord& r, F f) {
    std::vector<double> sum(r.Rows(), 0.0);
    for (std::size_t i = 1; i < r.Rows(); ++i)
        sum[i] = sum[i - 1] + 0.5 * (r.Time(i) - r.Time(i - 1)) * (f(i - 1, false) + f(i, true));
    return sum;
}

}  // namespace

// The stack voltage is the nested sum of the cells' voltages on the ground potential, bit for
// bit; the ground node's currents cancel; each cell carries the pack current plus the
// output current of the converter across it.
TEST_F(PackWindow, Kirchhoff) {
    double worstGround = 0.0, worstCell = 0.0;
    for (std::size_t i = 0; i < r.Rows(); ++i) {
        double stack = V(i, kGround);
        for (int j = kCells; j >= 1; --j) stack = V(i, CellVariable(j, kCellU)) + stack;
        ASSERT_EQ(V(i, kPackVoltage), stack) << "t = " << r.Time(i);

        // The branch currents that meet at the node: the source's and the charger's returns,
        // the stack's bottom and the converters' input returns (summed into 25).
        double scale = std::fabs(V(i, kGroundTerms[0])) + std::fabs(V(i, kGroundTerms[1])) +
                       std::fabs(V(i, kCellPortCurrent[kCells - 1]));
        for (int k = 1; k <= kCells; ++k) scale += std::fabs(V(i, ConverterVariable(k, kConvIin)));
        const double ground = std::fabs(V(i, kGroundCurrent));
        ASSERT_LE(ground, 1e-12 * scale) << "t = " << r.Time(i);
        if (scale > 0.0) worstGround = std::max(worstGround, ground / scale);

        const double pack = V(i, kPackCurrent);
        double magnitude = std::fabs(pack);
        for (int k = 1; k <= kCells; ++k) magnitude += std::fabs(V(i, ConverterVariable(k, kConvIout)));
        for (int k = 1; k <= kCells; ++k) {
            const int cell = ConverterCell(k);
            const double expected = pack + V(i, ConverterVariable(k, kConvIout));
            const double difference = std::fabs(V(i, kCellPortCurrent[cell - 1]) - expected);
            // The node sums down the stack add and remove each converter's current once.
            ASSERT_LE(difference, 32 * kEps * magnitude) << "cell " << cell << ", t = " << r.Time(i);
            if (magnitude > 0.0) worstCell = std::max(worstCell, difference / magnitude);
        }
    }
    std::printf("ground node: %.3g of its currents; cell currents: %.3g of the currents\n", worstGround, worstCell);
}

// Each converter passes on its input power less its loss while the pack voltage is above
// its least input voltage; the loss is never negative.
TEST_F(PackWindow, ConverterPowerBalance) {
    int active = 0;
    double worst = 0.0;
    for (std::size_t i = 0; i < r.Rows(); ++i) {
        for (int k = 1; k <= kCells; ++k) {
            const double uin = V(i, ConverterVariable(k, kConvUin)), iin = V(i, ConverterVariable(k, kConvIin));
            const double uout = V(i, ConverterVariable(k, kConvUout)), iout = V(i, ConverterVariable(k, kConvIout));
            const double loss = V(i, kConvDh4[k - 1]);
            ASSERT_GE(loss, 0.0) << "converter " << k << ", t = " << r.Time(i);
            if (!(std::fabs(uin) > kConvUinMin)) continue;
            const double in = uin * iin, out = uout * iout;
            const double scale = std::max({std::fabs(in), std::fabs(out), std::fabs(loss)});
            ASSERT_LE(std::fabs(in - (out + loss)), 1e-12 * scale) << "converter " << k << ", t = " << r.Time(i);
            if (scale > 0.0) worst = std::max(worst, std::fabs(in - (out + loss)) / scale);
            if (std::fabs(iout) > 1.0) ++active;
        }
    }
    EXPECT_GT(active, 1000) << "the window must move charge through the converters";
    std::printf("converter balance: %.3g relative; %d active samples\n", worst, active);
}

// Each cell's state of charge follows the charge its law passes: 100/3600 faradeff IR / Q,
// within 1e-4 of the charge the cell moves in the window (at every step). The rule's error
// at the start of the run, where little has moved, is no measure of the model.
TEST_F(PackWindow, ChargeCounting) {
    for (int j = 1; j <= kCells; ++j) {
        const auto rate = [&](std::size_t i, bool left) {
            return 100.0 / 3600.0 * V(i, CellVariable(j, kCellFaradeff), left) *
                   V(i, CellVariable(j, kCellIcellref), left) / V(i, CellVariable(j, kCellQ), left);
        };
        const std::vector<double> charge = Trapezoid(r, rate);
        const std::vector<double> moved = Trapezoid(r, [&](std::size_t i, bool left) { return std::fabs(rate(i, left)); });
        const double soc0 = V(0, CellVariable(j, kCellSoc));
        double worst = 0.0;
        for (std::size_t i = 1; i < r.Rows(); ++i) {
            const double error = std::fabs(V(i, CellVariable(j, kCellSoc)) - soc0 - charge[i]);
            ASSERT_LE(error, 1e-4 * moved.back()) << "cell " << j << ", t = " << r.Time(i);
            worst = std::max(worst, error);
        }
        EXPECT_GT(moved.back(), 10.0) << "cell " << j << " must move charge";
        std::printf("cell %d: charge moved %.4g %%, worst error %.3g of it\n", j, moved.back(), worst / moved.back());
    }
}

// The power sensor's energy is its two signed parts and the integral of its power; the
// network's power balance (cells, converters, source, charger) holds at every point. The
// integral is the trapezoidal rule over the major steps, whose error on the profile's 0.2 s
// kinks exceeds the solver's: both stay within 1e-4 of the energy moved in the window.
TEST_F(PackWindow, ElectricalEnergy) {
    const std::vector<double> integral = Trapezoid(r, [&](std::size_t i, bool left) { return V(i, kSensorP, left); });
    const std::vector<double> moved =
        Trapezoid(r, [&](std::size_t i, bool left) { return std::fabs(V(i, kSensorP, left)); });
    const double en0 = V(0, kSensorEn);
    double worstEnergy = 0.0, worstBalance = 0.0;
    for (std::size_t i = 0; i < r.Rows(); ++i) {
        const double en = V(i, kSensorEn), pos = V(i, kSensorEnpos), neg = V(i, kSensorEnneg);
        ASSERT_LE(std::fabs(en - (pos + neg)), 2 * kEps * (std::fabs(pos) + std::fabs(neg))) << "t = " << r.Time(i);
        const double error = std::fabs(en - en0 - integral[i]);
        ASSERT_LE(error, 1e-4 * moved.back()) << "t = " << r.Time(i);
        worstEnergy = std::max(worstEnergy, error / moved.back());

        // Power delivered by the source and the charger = taken by the cells + converter losses.
        double cells = 0.0, losses = 0.0, scale = 0.0;
        for (int j = 1; j <= kCells; ++j) {
            const double p = V(i, CellVariable(j, kCellU)) * V(i, kCellPortCurrent[j - 1]);
            cells += p;
            scale += std::fabs(p);
        }
        for (int k = 1; k <= kCells; ++k) {
            losses += V(i, kConvDh4[k - 1]);
            scale += std::fabs(V(i, ConverterVariable(k, kConvUin)) * V(i, ConverterVariable(k, kConvIin)));
        }
        const double source = V(i, kSourceP), charger = V(i, kChargerU) * V(i, kChargerI);
        scale += std::fabs(source) + std::fabs(charger);
        const double imbalance = std::fabs(source + charger - (cells + losses));
        ASSERT_LE(imbalance, 1e-12 * scale) << "t = " << r.Time(i) << ": source " << source << ", charger "
                                            << charger << ", cells " << cells << ", losses " << losses;
        if (scale > 0.0) worstBalance = std::max(worstBalance, imbalance / scale);
    }
    std::printf("energy: %.4g J moved, worst error %.3g of it; power balance %.3g relative\n", moved.back(),
                worstEnergy, worstBalance);
}

// The capacities' stored energy follows the heat the cells give and the ambient exchange
// (within 1e-4 of the heat moved, as the electrical energy); conductions and convections
// give each side the same flow; each solid's total is the sum of its capacities'.
TEST_F(PackWindow, ThermalEnergy) {
    const auto heat = [&](std::size_t i, bool left) {
        double q = V(i, kAmbientExchange, left);
        for (int heatFlow : kCellHeat) q += V(i, heatFlow, left);
        return q;
    };
    const auto stored = [&](std::size_t i) {
        double se = 0.0;
        for (int v : kCapSe) se += V(i, v);
        return se;
    };
    const std::vector<double> integral = Trapezoid(r, heat);
    const std::vector<double> moved = Trapezoid(r, [&](std::size_t i, bool left) { return std::fabs(heat(i, left)); });
    const double se0 = stored(0);
    double worst = 0.0;
    for (std::size_t i = 0; i < r.Rows(); ++i) {
        const double error = std::fabs(stored(i) - se0 - integral[i]);
        ASSERT_LE(error, 1e-4 * moved.back()) << "t = " << r.Time(i);
        worst = std::max(worst, error / moved.back());
        for (std::size_t k = 0; k < kCondDh1.size(); ++k)
            ASSERT_EQ(V(i, kCondDh2[k]), -V(i, kCondDh1[k])) << "conduction " << k + 1 << ", t = " << r.Time(i);
        for (std::size_t k = 0; k < kConvectionDh1.size(); ++k)
            ASSERT_EQ(V(i, kConvectionDh2[k]), -V(i, kConvectionDh1[k])) << "convection " << k + 1;
        // Solid 1 the cells' material, 2 the plates' aluminium, 3 the air.
        double cells = 0.0, cellsScale = 0.0, plates = 0.0, platesScale = 0.0;
        for (int c : kCellCapacity) cells += V(i, kCapSe[c - 1]), cellsScale += std::fabs(V(i, kCapSe[c - 1]));
        for (int c : kPlateCapacity) plates += V(i, kCapSe[c - 1]), platesScale += std::fabs(V(i, kCapSe[c - 1]));
        ASSERT_LE(std::fabs(V(i, kSolidSe[0]) - cells), 8 * kEps * cellsScale) << "t = " << r.Time(i);
        ASSERT_LE(std::fabs(V(i, kSolidSe[1]) - plates), 4 * kEps * platesScale) << "t = " << r.Time(i);
        ASSERT_EQ(V(i, kSolidSe[2]), V(i, kCapSe[12])) << "t = " << r.Time(i);
    }
    EXPECT_GT(moved.back(), 1000.0);
    std::printf("heat: %.4g J moved, worst error %.3g of it\n", moved.back(), worst);
}

// States of charge, voltages and temperatures stay in their ranges; the air stays within
// what has surrounded it; each measurement within its chain's bound of the sampled value.
TEST_F(PackWindow, Bounds) {
    double low = std::min(kAmbientTemperature, V(0, kCapT[12])), high = std::max(kAmbientTemperature, V(0, kCapT[12]));
    for (std::size_t i = 0; i < r.Rows(); ++i) {
        const double t = r.Time(i);
        for (int j = 1; j <= kCells; ++j) {
            const double soc = V(i, CellVariable(j, kCellSoc)), u = V(i, CellVariable(j, kCellU));
            ASSERT_TRUE(soc >= 0.0 && soc <= 100.0) << "cell " << j << " soc " << soc << ", t = " << t;
            ASSERT_GE(u, V(i, CellVariable(j, kCellUmin))) << "cell " << j << ", t = " << t;
            ASSERT_LE(u, V(i, CellVariable(j, kCellUmax))) << "cell " << j << ", t = " << t;
        }
        for (int k = 0; k < kCapacities; ++k) {
            const double temperature = V(i, kCapT[k]);
            ASSERT_TRUE(std::isfinite(temperature) && temperature > -273.15) << "capacity " << k + 1 << ", t = " << t;
        }
        // The air exchanges heat only with the plates and the ambient, so it cannot leave the
        // range of what it has seen of them since the start.
        for (int c : kPlateCapacity) low = std::min(low, V(i, kCapT[c - 1])), high = std::max(high, V(i, kCapT[c - 1]));
        const double air = V(i, kCapT[12]);
        ASSERT_TRUE(air >= low && air <= high) << "air " << air << " outside [" << low << ", " << high << "], t = " << t;

        for (int j = 1; j <= kCells; ++j) {
            const double sampled = V(i, SampledCellVoltage(j)), measured = r.Output(i, j);
            const double bound = kUNoise1 * (1 + kUGain) + kUGain * std::fabs(sampled) + kUNoise2 + kUStep / 2;
            ASSERT_LE(std::fabs(measured - sampled), bound * (1 + 1e-9)) << "U" << j << ", t = " << t;
        }
        const double sampled = V(i, kSampledCurrent), measured = r.Output(i, 0);
        const double bound = kINoise1 * (1 + kIGain) + kIGain * std::fabs(sampled) + kINoise2 + kIStep / 2;
        ASSERT_LE(std::fabs(measured - sampled), bound * (1 + 1e-9)) << "I, t = " << t;
    }
}

// Within a drive phase the power command repeats with the profile's period: at the times
// the two periods share (the sample instants), the same command.
TEST_F(PackWindow, PowerCommandRepeatsEachPeriod) {
    int compared = 0;
    double largest = 0.0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < r.Rows(); ++i) {
        const double t = r.Time(i);
        if (t < 600.0 || t >= 1199.8) continue;
        while (first < r.Rows() && r.Time(first) < t - 600.0 - 1e-9) ++first;
        if (first == r.Rows() || std::fabs(r.Time(first) - (t - 600.0)) > 1e-9) continue;
        const double a = V(first, kPowerCommand), b = V(i, kPowerCommand);
        largest = std::max(largest, std::fabs(a));
        ASSERT_NEAR(b, a, 1e-9 * 3000.0) << "t = " << t;
        ++compared;
    }
    EXPECT_GT(compared, 500);
    EXPECT_GT(largest, 2000.0);
}
