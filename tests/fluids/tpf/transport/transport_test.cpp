// Transport of the two-phase fluids: the water functions against python3-iapws, the other
// fluid-specific functions at published values, the critical enhancements' edge cases and the
// surface-tension records against the published-data pack and IAPWS.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "fluids/tpf/transport/tpf_transport.h"

namespace {

using tpftest::Numbers;
using tpftest::RunPython;
using tpftest::SourcePath;

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

std::vector<double> Values(const std::vector<std::string>& line) {
    std::vector<double> v;
    for (std::size_t i = 1; i < line.size(); ++i) v.push_back(std::stod(line[i]));
    return v;
}

// A record with only what the fixed-constant functions read.
TpfFluid Bare(double molarMass, double tCrit = 0.0, double rhoCrit = 0.0) {
    TpfFluid f{};
    f.molar_mass_g = molarMass;
    f.molar_mass = molarMass / 1000.0;
    f.t_crit = tCrit;
    f.rho_crit = rhoCrit;
    return f;
}

TEST(TpfWaterTransport, AgainstIapws) {
    // Liquid to 600 K and 50 MPa at IAPWS-95 densities; vapour below 5 kg/m3.
    std::vector<double> liquid, vapour = {300, 0.02, 350, 0.2, 400, 0.5, 500, 2, 600, 4, 700, 4.9, 800, 1};
    for (double T = 280.0; T <= 600.0; T += 40.0)
        for (double p : {1.5e7, 5e7}) liquid.insert(liquid.end(), {T, p});
    const auto ref = RunPython(SourcePath("fluids/tpf/transport/transport_reference.py"),
                               "water-liquid" + Numbers(liquid) + " / water-vapour" + Numbers(vapour),
                               "python3-iapws is not installed");
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    ASSERT_EQ(ref.status, 0) << ref.text;
    ASSERT_EQ(ref.lines.size(), liquid.size() / 2 + vapour.size() / 2);
    TpfFluid water = Bare(18.015268);
    for (const auto& line : ref.lines) {
        const auto v = Values(line);
        const double T = v[0], rho = v[1];
        SCOPED_TRACE(Numbers(v));
        const bool liquidState = rho > 100.0;
        EXPECT_LT(Relative(tpf_viscosity_water(&water, rho, T, nullptr), v[2]), liquidState ? 0.01 : 0.02);
        EXPECT_LT(Relative(tpf_conductivity_water(&water, rho, T, 0.0), v[3]), liquidState ? 0.02 : 0.03);
    }
}

TEST(TpfWaterTransport, ConductivityIgnoresTheEnhancementPassedIn) {
    TpfFluid water = Bare(18.015268);
    EXPECT_EQ(tpf_conductivity_water(&water, 600.0, 620.0, 0.0), tpf_conductivity_water(&water, 600.0, 620.0, 5.0));
}

// One value per correlation (viscosity in uPa s, conductivity in mW/(m K)). Hydrogen's dilute
// values are the pack's block of the same correlation (Muzny et al. 2013) evaluated in its own
// form. The pack holds no check values for the others: theirs are rounded handbook values of the
// fluids, within wide bounds that still catch a slipped digit in a constant.
TEST(TpfFluidTransport, FluidSpecificFunctionsMeetPublishedValues) {
    struct Case {
        const char* what;
        double (*viscosity)(TpfFluid*, double, double, double*);
        double (*conductivity)(TpfFluid*, double, double, double);
        double molarMass, rho, T, expected, tolerance;
    };
    const Case cases[] = {
        {"H2 dilute 300 K", tpf_viscosity_hydrogen, nullptr, 2.01588, 1e-6, 300.0, 8.937929689, 1e-8},
        {"H2 dilute 100 K", tpf_viscosity_hydrogen, nullptr, 2.01588, 1e-6, 100.0, 4.114933238, 1e-8},
        {"He dilute 300 K", tpf_viscosity_helium, nullptr, 4.0026, 1e-6, 300.0, 19.9, 0.02},
        {"He dilute 50 K", tpf_viscosity_helium, nullptr, 4.0026, 1e-6, 50.0, 6.4, 0.04},
        {"C2H4 dilute 300 K", tpf_viscosity_ethylene, nullptr, 28.054, 1e-6, 300.0, 10.3, 0.03},
        {"CH3OH liquid 298.15 K", tpf_viscosity_methanol, nullptr, 32.04216, 786.5, 298.15, 544.0, 0.03},
        {"CH3OH dilute 400 K", tpf_viscosity_methanol, nullptr, 32.04216, 1e-3, 400.0, 13.2, 0.05},
        {"He dilute 300 K", nullptr, tpf_conductivity_helium, 4.0026, 1e-6, 300.0, 155.0, 0.02},
        {"C2H4 dilute 300 K", nullptr, tpf_conductivity_ethylene, 28.054, 1e-6, 300.0, 20.5, 0.04},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TpfFluid f = Bare(c.molarMass);
        const double value = c.viscosity != nullptr ? c.viscosity(&f, c.rho, c.T, nullptr) * 1e6
                                                    : c.conductivity(&f, c.rho, c.T, 0.0) * 1e3;
        EXPECT_LT(Relative(value, c.expected), c.tolerance) << value;
    }
}

TEST(TpfFluidTransport, EdgesOfTheFixedForms) {
    TpfFluid he = Bare(4.0026);
    // Helium: the linear blend from 100 K to 110 K meets both sides.
    auto mu = [&](double T) { return tpf_viscosity_helium(&he, 50.0, T, nullptr); };
    EXPECT_LT(Relative(mu(100.0 + 1e-9), mu(100.0)), 1e-8);
    EXPECT_LT(Relative(mu(110.0 - 1e-9), mu(110.0)), 1e-8);
    // A density far outside the fit stays finite (the exponent is capped).
    EXPECT_TRUE(std::isfinite(tpf_viscosity_helium(&he, 1e6, 20.0, nullptr)));
    // The helium enhancement is 0 outside 3.5-12 K, before any slot is touched.
    EXPECT_EQ(tpf_enhancement_helium(&he, 60.0, 3.4, 1e-6), 0.0);
    EXPECT_EQ(tpf_enhancement_helium(&he, 60.0, 12.5, 1e-6), 0.0);
    EXPECT_EQ(tpf_enhancement_none(&he, 60.0, 5.0, 1e-6), 0.0);
    // Ammonia at exactly 405.4 K outside the near-critical window: G = 1e6, Q = 1e4.
    TpfFluid nh3 = Bare(17.03026, 405.4, 13.696);
    const double rho = 12.0 * 17.03026;
    EXPECT_DOUBLE_EQ(tpf_enhancement_ammonia(&nh3, rho, 405.4, 1e-5), 1e6 / (1e4 + (rho - 225.6) * (rho - 225.6)));
    // Below 9.6 mol/dm3 the same temperature lies in the window, whose fixed distance D = 0.002
    // gives a finite value, not the v = 0 constants.
    const double inWindow = tpf_enhancement_ammonia(&nh3, 7.0 * 17.03026, 405.4, 1e-5);
    EXPECT_TRUE(std::isfinite(inWindow));
    EXPECT_GT(inWindow, 0.0);
    EXPECT_NE(inWindow, 1e6 / (1e4 + 84.6 * 84.6) / (141.0 * 141.0) * 49.0 * 17.03026 * 17.03026);
    // R123 peaks at its critical point.
    TpfFluid r123 = Bare(152.931);
    EXPECT_DOUBLE_EQ(tpf_enhancement_r123(&r123, 3.596417 * 152.931, 456.831, 1e-5), 0.00486742);
    EXPECT_LT(tpf_enhancement_r123(&r123, 3.596417 * 152.931, 420.0, 1e-5), 0.00486742);
}

TEST(TpfFluidTransport, CollisionIntegrals) {
    // Neufeld's fits of Omega(2,2)* and Omega(1,1)* against the tabulated Lennard-Jones values
    // at T* = 1 and 10, within the fits' stated accuracy.
    const double cases[][4] = {{2, 2, 1.0, 1.587}, {2, 2, 10.0, 0.8242}, {1, 1, 1.0, 1.439}, {1, 1, 10.0, 0.7424}};
    for (const auto& c : cases)
        EXPECT_LT(Relative(tpf_collision_integral(int(c[0]), int(c[1]), c[2]), c[3]), 5e-3) << c[0] << c[2];
    EXPECT_EQ(tpf_collision_neufeld(3.0), tpf_collision_integral(2, 2, 3.0));
}

class TpfEnhancement : public tpftest::TpfRun {};

TEST_F(TpfEnhancement, RecordsAndTheOlchowySengersTerm) {
    const CriticalEnhancement* water = tpf_enhancement_record(5);
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->t_ref, 970.644);
    EXPECT_EQ(tpf_enhancement_record(5), water);  // kept for the run
    EXPECT_EQ(tpf_enhancement_record(24), nullptr);
    EXPECT_EQ(tpf_enhancement_record(-1), nullptr);
    EXPECT_EQ(tpf_enhancement_record(kTpfEnhancementRows), nullptr);
    for (int i : {0, 2, 33, 34}) {
        const CriticalEnhancement* e = tpf_enhancement_record(i);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->gamma, 1.2415);
        EXPECT_EQ(e->r_d, 1.01);
        EXPECT_DOUBLE_EQ(e->nu_over_gamma, 0.63 / 1.2415);
    }

    int index = -1;
    ASSERT_EQ(tpf_register_fluid_(2, 3, 1, nullptr, nullptr, 2, 1, &index), 0);
    TpfFluid* n2 = tpf_checked_fluid(index);
    ASSERT_EQ(n2->critical_enhancement_data, tpf_enhancement_record(2));
    // At T_ref the susceptibility difference is 0: no enhancement.
    EXPECT_EQ(tpf_critical_enhancement(n2, 300.0, 252.384, 2e-5), 0.0);
    // Near the critical point it is a few mW/(m K) (Lemmon and Jacobsen's nitrogen: about 7 at
    // 130 K, 313 kg/m3 with 17 uPa s) and it fades away from it.
    const double near = tpf_critical_enhancement(n2, 313.0, 130.0, 1.7e-5);
    EXPECT_GT(near, 2e-3);
    EXPECT_LT(near, 2e-2);
    EXPECT_LT(tpf_critical_enhancement(n2, 10.0, 250.0, 1.7e-5), 1e-4);
}

TEST_F(TpfEnhancement, RegisteredWaterAnswersThroughItsSlots) {
    int index = -1;
    ASSERT_EQ(tpf_register_fluid_(5, 3, 1, nullptr, nullptr, 5, 1, &index), 0);
    TpfFluid* water = tpf_checked_fluid(index);
    ASSERT_EQ(water->critical_enhancement_data, tpf_enhancement_record(5));
    double p = 1e5, v = 1.0 / 990.0, T = 320.0, y = 0.0;
    EXPECT_EQ(tpf_viscosity_(&p, &v, &T, &y, &index), tpf_viscosity_water(water, 990.0, 320.0, nullptr));
    EXPECT_EQ(tpf_conductivity_(&p, &v, &T, &y, &index), tpf_conductivity_water(water, 990.0, 320.0, 0.0));
    EXPECT_EQ(tpf_kinematic_viscosity_(&p, &v, &T, &y, &index), tpf_viscosity_water(water, 990.0, 320.0, nullptr) * v);
}

class TpfSurfaceTension : public tpftest::TpfRun {};

// The surface words of a database entry.
std::pair<int, int> SurfaceWords(int code) {
    const auto& entry = TpfFluidDatabase[code];
    const int n = static_cast<int>(entry[0][0]);
    const int row = n + 4;
    return {static_cast<int>(entry[row][0]), static_cast<int>(entry[row][1])};
}

TEST_F(TpfSurfaceTension, PackRecordsAndIapwsWater) {
    std::vector<double> temps;
    for (double T = 273.16; T < 647.0; T += 18.7) temps.push_back(T);
    const auto ref = RunPython(SourcePath("fluids/tpf/transport/transport_reference.py"), "surface / tension" + Numbers(temps),
                               "python3-iapws is not installed");
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    if (ref.status == 4) GTEST_SKIP() << "the published-data pack is not there: no surface-tension records to compare";
    ASSERT_EQ(ref.status, 0) << ref.text;
    int records = 0, tensions = 0;
    for (const auto& line : ref.lines) {
        const auto v = Values(line);
        if (line[0] == "tension") {
            const SurfaceTensionRecord* water = tpf_surface_tension_record(2, 3);
            ASSERT_NE(water, nullptr);
            EXPECT_LT(Relative(tpf_surface_tension_at(water, v[0]), v[1]), 1e-12) << v[0];
            ++tensions;
            continue;
        }
        const int code = static_cast<int>(v[0]);
        SCOPED_TRACE("fluid " + std::to_string(code));
        const auto [table, entry] = SurfaceWords(code);
        ASSERT_EQ(table, static_cast<int>(v[1]));
        ASSERT_EQ(entry, static_cast<int>(v[2]));
        const SurfaceTensionRecord* r = tpf_surface_tension_record(table, entry);
        ASSERT_NE(r, nullptr);
        const double tc = v[3];
        EXPECT_EQ(r->t_crit, tc);
        ASSERT_EQ(r->n, static_cast<int>(v.size() - 4) / 2);
        const double tt = TpfFluidDatabase[code][1][0];
        for (int k = 0; k < 20; ++k) {
            const double T = k == 19 ? tc : tt + (tc - tt) * k / 19.0;
            double expected = 0.0;
            for (std::size_t i = 4; i + 1 < v.size(); i += 2) expected += v[i] * std::pow(1.0 - T / tc, v[i + 1]);
            EXPECT_NEAR(tpf_surface_tension_at(r, T), expected, 1e-14 * std::fabs(expected)) << T;
        }
        ++records;
    }
    EXPECT_EQ(records, 46);  // every fluid but H2O (documented), H2O2 and R13B1
    EXPECT_EQ(tensions, static_cast<int>(temps.size()));
}

TEST_F(TpfSurfaceTension, DocumentedRecordsAbsentEntriesAndTheCriticalPoint) {
    const SurfaceTensionRecord* r134a = tpf_surface_tension_record(1, 0);
    ASSERT_NE(r134a, nullptr);
    EXPECT_EQ(r134a->t_crit, 374.21);
    ASSERT_EQ(r134a->n, 1);
    EXPECT_EQ(r134a->pairs[0], 0.05801);
    EXPECT_EQ(r134a->pairs[1], 1.241);
    const SurfaceTensionRecord* water = tpf_surface_tension_record(2, 3);
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(water->n, 2);
    EXPECT_EQ(water->t_crit, 647.096);
    const double pairs[] = {0.2358, 1.256, -0.147375, 2.256};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(water->pairs[i], pairs[i]);
    // Absent: table 2 entries 7 and 19, H2O2's and R13B1's words, anything outside the tables.
    for (auto [t, e] : {std::pair{2, 7}, {2, 19}, {1, 4}, {1, 16}, {0, 0}, {4, 0}, {1, 28}, {2, 25}, {3, 1}, {1, -1}})
        EXPECT_EQ(tpf_surface_tension_record(t, e), nullptr) << t << " " << e;
    EXPECT_EQ(SurfaceWords(6), std::make_pair(1, 4));
    EXPECT_EQ(SurfaceWords(13), std::make_pair(1, 16));
    // Table 3 entry 0 is table 2 entry 18; OH2 shares normal hydrogen's record.
    EXPECT_EQ(tpf_surface_tension_record(3, 0), tpf_surface_tension_record(2, 18));
    EXPECT_NE(tpf_surface_tension_record(3, 0), nullptr);
    EXPECT_EQ(SurfaceWords(40), SurfaceWords(1));
    // 0 at and above the critical temperature.
    EXPECT_EQ(tpf_surface_tension_at(r134a, 374.21), 0.0);
    EXPECT_EQ(tpf_surface_tension_at(r134a, 500.0), 0.0);
    EXPECT_GT(tpf_surface_tension_at(r134a, 374.0), 0.0);

    // A registered fluid answers through its record.
    int index = -1;
    ASSERT_EQ(tpf_register_fluid_(12, 3, 1, nullptr, nullptr, 12, 1, &index), 0);
    double x = 0.0, T = 273.15;
    EXPECT_DOUBLE_EQ(tpf_surface_tension_(&x, &T, &index), 0.05801 * std::pow(1.0 - 273.15 / 374.21, 1.241));
}

}  // namespace
