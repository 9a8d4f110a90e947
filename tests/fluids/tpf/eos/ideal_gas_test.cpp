// The ideal-gas part: every row's energy and entropy are the integrals of its cv0, the cp0
// form against the published cp0 of its equation, the GERG-2008 form of water against
// IAPWS-95's ideal part, and the mixture sums.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_test_support.h"

namespace {

using tpftest::Numbers;
using tpftest::RunPython;
using tpftest::SourcePath;

// A fluid record that carries only what the ideal-gas functions read.
struct IdealFluid {
    TpfIdealGasRecord record{};
    TpfHelmholtzModel helmholtz{};
    TpfFluid fluid{};
    explicit IdealFluid(const double* row, double molarMass = 0.05) {
        tpf_ideal_gas_fill(&record, row);
        fluid.ideal_gas = &record;
        fluid.molar_mass = molarMass;
        fluid.specific_gas_constant = 8.314472 / molarMass;
        helmholtz.inv_rho_red = 1.0 / (molarMass * 1000.0 * 10.0);
        fluid.helmholtz_model = &helmholtz;
    }
};

// cp0 / R_ig of a cp0-form row.
double Cp0OverR(IdealFluid& f, double T) {
    return (tpf_ideal_cv(&f.fluid, T) + f.fluid.specific_gas_constant) * f.fluid.molar_mass / f.record.r_ideal;
}

double Relative(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// Five-point central difference: truncation of order h^4.
template <class F>
double Derivative(F&& f, double x, double h) {
    return (8.0 * (f(x + h) - f(x - h)) - (f(x + 2 * h) - f(x - 2 * h))) / (12.0 * h);
}

TEST(IdealGas, EnergyAndEntropyOfEveryRowAreTheIntegralsOfItsCv) {
    // Also two rows of our own: a power term with exponent -1 (its energy is a logarithm) and
    // one with exponent 0 (its entropy is one).
    std::vector<std::vector<double>> rows;
    for (int r = 0; r < kIdealGasRows; ++r) rows.emplace_back(IdealGasTable[r], IdealGasTable[r] + kIdealGasWords);
    rows.push_back({1, 1, 8.3, 2, 0, 0, 0, 0, 3.5, 150.0, 0, -1});
    rows.push_back({1, 250, 8.3, 2, 1, 0, 0, 0, 2.0, 0.4, 1.5, 0, 0.5, 3.2});
    int kind1 = 0, kind2 = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].resize(kIdealGasWords, 0.0);
        IdealFluid f(rows[r].data());
        if (f.record.kind == 0) continue;
        (f.record.kind == 1 ? kind1 : kind2)++;
        for (double T : {100.0, 300.0, 800.0, 1500.0}) {
            const double h = 1e-3 * T, rho = 2.5;
            const double cv = tpf_ideal_cv(&f.fluid, T);
            const double du = Derivative([&](double t) { return tpf_ideal_energy(&f.fluid, t); }, T, h);
            const double ds = Derivative([&](double t) { return tpf_ideal_entropy(&f.fluid, rho, t); }, T, h);
            EXPECT_LT(Relative(du, cv), 1e-7) << "row " << r << " T " << T;
            EXPECT_LT(Relative(ds, cv / T), 1e-7) << "row " << r << " T " << T;
        }
    }
    // The table's own rows: 59 in the cp0 form (63 less the four without data) and 3 in the
    // GERG-2008 form, with the two rows of our own.
    EXPECT_EQ(kind1, 59 + 2);
    EXPECT_EQ(kind2, 3);
}

TEST(IdealGas, Cp0FormRowsAgreeWithThePublishedCp0) {
    const std::vector<double> temps = {60, 120, 250, 400, 700, 1000, 1500, 2000};
    const auto reference = RunPython(SourcePath("fluids/tpf/eos/ideal_gas_reference.py"), "pack" + Numbers(temps), "");
    if (reference.status == 4) GTEST_SKIP() << "the published-data pack is not there: no reference cp0";
    if (!reference.skip.empty()) GTEST_SKIP() << reference.skip;
    ASSERT_EQ(reference.status, 0) << reference.text;
    std::map<int, int> checked;
    for (const auto& line : reference.lines) {
        const int row = std::stoi(line.at(1));
        const double T = std::stod(line.at(2)), expected = std::stod(line.at(3));
        IdealFluid f(IdealGasTable[row]);
        ASSERT_EQ(f.record.kind, 1) << "row " << row;
        // Air's generalized Planck-Einstein term is one fitted term of the cp0 form.
        const double tolerance = row == 55 ? 1e-5 : 1e-12;
        EXPECT_LT(Relative(Cp0OverR(f, T), expected), tolerance) << "row " << row << " T " << T;
        ++checked[row];
    }
    EXPECT_EQ(checked.size(), 59u);
}

TEST(IdealGas, WaterInTheGergFormIsWithinOnePermilleOfIapws95) {
    std::vector<double> temps;
    for (double T = 280; T <= 1200; T += 40) temps.push_back(T);
    const auto reference = RunPython(SourcePath("fluids/tpf/eos/ideal_gas_reference.py"), "iapws" + Numbers(temps),
                                     "python3-iapws is not installed: no IAPWS-95 reference");
    if (!reference.skip.empty()) GTEST_SKIP() << reference.skip;
    ASSERT_EQ(reference.status, 0) << reference.text;
    ASSERT_EQ(reference.lines.size(), temps.size());
    const double molarMass = 0.018015268;
    IdealFluid f(IdealGasTable[64], molarMass);
    ASSERT_EQ(f.record.kind, 2);
    for (const auto& line : reference.lines) {
        const double T = std::stod(line.at(1)), expected = std::stod(line.at(2));
        const double cp0 = tpf_ideal_cv(&f.fluid, T) + f.fluid.specific_gas_constant;
        EXPECT_LT(Relative(cp0, expected), 1e-3) << "T " << T;
    }
}

TEST(IdealGas, GergFormEntropyFallsWithTheLogarithmOfTheReducedDensityTimesRStarOverR) {
    for (int row : {62, 63, 64}) {
        IdealFluid f(IdealGasTable[row]);
        const double T = 450.0;
        const double s1 = tpf_ideal_entropy(&f.fluid, 1.0, T), s2 = tpf_ideal_entropy(&f.fluid, 50.0, T);
        EXPECT_NEAR(s2 - s1, -f.fluid.specific_gas_constant * kTpfGergIdealFactor * std::log(50.0),
                    1e-10 * std::fabs(s2 - s1))
            << "row " << row;
        // u0 = R_s T tau dalpha0/dtau with the factor applied once.
        const double tau = f.record.t_red / T;
        EXPECT_NEAR(tpf_ideal_energy(&f.fluid, T),
                    f.fluid.specific_gas_constant * T * tau * tpf_ideal_dalpha0_dtau(&f.record, tau),
                    1e-9 * std::fabs(tpf_ideal_energy(&f.fluid, T)));
    }
}

TEST(IdealGas, RowsWithoutAnIdealPartGiveZero) {
    for (int row : {41, 18, 37, 80}) {  // negative, unfilled (R13B1, H2O2), empty
        IdealFluid f(IdealGasTable[row]);
        EXPECT_EQ(f.record.kind, 0) << row;
        EXPECT_EQ(tpf_ideal_cv(&f.fluid, 300.0), 0.0);
        EXPECT_EQ(tpf_ideal_energy(&f.fluid, 300.0), 0.0);
        EXPECT_EQ(tpf_ideal_entropy(&f.fluid, 1.0, 300.0), 0.0);
    }
    const double spare[kIdealGasWords] = {-2, 1.5, 2.5, 3.5, 4.5};
    IdealFluid f(spare);
    EXPECT_EQ(f.record.spare[0], 1.5);
    EXPECT_EQ(f.record.spare[3], 4.5);
    // Counts that would run past the row are not trusted.
    const double broken[kIdealGasWords] = {1, 1, 8.3, 20, 20, 0, 0, 0};
    EXPECT_EQ(IdealFluid(broken).record.kind, 0);
}

TEST(IdealGas, MixtureOfOneComponentIsThatComponent) {
    IdealFluid pure(IdealGasTable[4], 0.102032);
    TpfFluid* component = &pure.fluid;
    double x = 1.0;
    TpfFluid mixture{};
    mixture.component_count = 1;
    mixture.components[0] = component;
    mixture.mole_fractions = &x;
    mixture.specific_gas_constant = pure.fluid.specific_gas_constant;
    for (double T : {200.0, 350.0}) {
        EXPECT_DOUBLE_EQ(tpf_ideal_entropy_mix(&mixture, T, 30.0), tpf_ideal_entropy(component, 30.0, T));
        EXPECT_DOUBLE_EQ(tpf_ideal_cv_mix(&mixture, T), tpf_ideal_cv(component, T));
        EXPECT_DOUBLE_EQ(tpf_ideal_energy_mix(&mixture, T), tpf_ideal_energy(component, T));
    }
    // Two components: the mole-fraction mean of the per-mole values.
    IdealFluid other(IdealGasTable[11], 0.02801348);
    double xs[2] = {0.25, 0.75};
    mixture.component_count = 2;
    mixture.components[1] = &other.fluid;
    mixture.mole_fractions = xs;
    const double m = 0.25 * 0.102032 + 0.75 * 0.02801348;
    mixture.specific_gas_constant = 8.314472 / m;
    const double expected = (0.25 * 0.102032 * tpf_ideal_cv(component, 300.0) +
                             0.75 * 0.02801348 * tpf_ideal_cv(&other.fluid, 300.0)) / m;
    EXPECT_NEAR(tpf_ideal_cv_mix(&mixture, 300.0), expected, 1e-12 * expected);
}

class IdealGasRecords : public tpftest::TpfRun {};

TEST_F(IdealGasRecords, AreMadeOncePerRunAndRow) {
    TpfIdealGasRecord* r = tpf_ideal_gas_record(27);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(tpf_ideal_gas_record(27), r);
    EXPECT_EQ(r->kind, 1);
    EXPECT_EQ(r->n_cosh, 1);
    EXPECT_EQ(r->n_sinh, 2);
    EXPECT_EQ(tpf_ideal_gas_record(-1), nullptr);
    EXPECT_EQ(tpf_ideal_gas_record(kIdealGasRows), nullptr);
}

}  // namespace
