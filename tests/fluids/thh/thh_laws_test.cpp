// Laws of liquids of our own: full polynomials (kind 20), Tait kinds 1 and 2, gas and vapour
// mixtures of cavitation models 2 and 3, laws given as expressions, re-centred transport
// polynomials, the specific-heat-ratio spline and user fluids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/run/run_flags.h"
#include "support/moist_air_fluids.h"
#include "tables/splines/grid_spline.h"
#include "tables/splines/grid_spline_eval.h"
#include "thh_test_support.h"

namespace {

using ThhLaws = ThhTest;

// Fluid indices used across these tests; each test registers only the ones it needs, and
// DefineShort also serves under index 12 besides kGas and kVapour.
constexpr int kFull = 11, kTait1 = 21, kTait2 = 22, kGas = 31, kVapour = 41;

// An oil-like liquid with every polynomial coefficient in use.
void DefineFull(int index = kFull) {
    // The 71-place vector is filled by position; every place not set below stays zero, so the
    // unused coefficients drop out of the laws.
    double q[71] = {};
    // Place 1 holds the kind, read back as char_kind 20. The reference values 40 degC, 1e5 Pa,
    // 1.15e-3, 0.03, 1900 and 0.13 are what FullPolynomialsAreConsistent expects exactly at (1e5
    // Pa, 40 degC).
    const double head[12] = {20, 20, 1e5, 40, 1.15e-3, 0.03, 1900, 0.13, 1e4, 3e7, -20, 120};
    for (int i = 0; i < 12; ++i) q[i] = head[i];
    // The eleven volume coefficients go in two runs: the first five to places 12 to 16, the other
    // six to places 26 to 31.
    const double v[11] = {7e-4, 1e-6, -6e-10, -4e-12, 5e-19, 2e-21, 1e-23, -1e-14, -1e-27, -2e-30, 1e-32};
    for (int i = 0; i < 5; ++i) q[12 + i] = v[i];
    for (int i = 0; i < 6; ++i) q[26 + i] = v[5 + i];
    // Viscosity coefficients take places 17 to 19 and 32 in the crossed order the trailing
    // comments give, then eleven more from place 33 to 43.
    q[17] = -0.012;  // visc_coef[2]
    q[18] = 4e-5;    // [3]
    q[19] = 2e-9;    // [0]
    q[32] = -5e-12;  // [1]
    const double visc[11] = {-1e-17, 1e-19, -1e-22, 1e-14, 1e-25, -1e-27, 1e-30, -1e-7, 1e-16, 1e-24, 1e-33};
    for (int i = 0; i < 11; ++i) q[33 + i] = visc[i];
    // Places 20 to 23 take four specific-heat coefficients, crossed at 22 and 23 as marked. Places
    // 53 to 58 take six more.
    q[20] = 1.5e-3;
    q[21] = 1e-6;
    q[22] = -2e-12;  // cp_coef[3]
    q[23] = -3e-10;  // cp_coef[2]
    const double cp[6] = {1e-18, 1e-20, -1e-26, 1e-28, 1e-35, -1e-37};
    for (int i = 0; i < 6; ++i) q[53 + i] = cp[i];
    // Conductivity takes two coefficients in places 24 and 25 and nine more in places 44 to 52.
    q[24] = -1e-3;
    q[25] = -1e-6;
    const double cond[9] = {5e-10, 1e-12, 1e-17, 2e-20, 1e-22, 1e-26, 1e-28, 1e-30, 1e-32};
    for (int i = 0; i < 9; ++i) q[44 + i] = cond[i];
    // Places 60, 65 and 66 are set in every vector this file builds: 1.4 or 1.3, then 18, then 1.2
    // or 1.25.
    q[60] = 1.4;
    q[65] = 18;
    q[66] = 1.2;
    // The last argument is the cavitation model: 0 here, against 2 and 3 in the gas and vapour
    // tests.
    tfregisterfluid(q, "full oil", index, 0);
}

// A short-form liquid (kind 2) of density 1000 at (1e5 Pa, 20 degC), with a gas part.
void DefineShort(int index, int model, double gas_percent = 0) {
    // Same layout as DefineFull, with kind 2 in place 1. The specific volume 1e-3 in place 4 gives
    // the density 1000, and places 12 to 16 hold five short-form volume coefficients.
    double q[71] = {};
    const double head[12] = {20, 2, 1e5, 20, 1e-3, 1e-3, 4000, 0.6, 0, 1e8, -10, 150};
    for (int i = 0; i < 12; ++i) q[i] = head[i];
    q[12] = 2e-4;
    q[13] = 4e-6;
    q[14] = -4.5e-10;
    q[15] = 1e-12;
    q[16] = 1e-19;
    q[17] = -0.01;
    q[18] = 4e-5;
    q[19] = 5e-10;
    q[20] = -2e-4;
    q[21] = 3e-6;
    q[23] = -5e-10;
    q[24] = 3e-3;
    q[25] = -1.5e-5;
    // The gas content is given in percent: GasAndVapourZonesOfModel2 passes 1.0 and reads back
    // gas_content 0.01.
    q[59] = gas_percent;
    q[60] = 1.3;
    q[61] = 1.8e-5;
    // 50000 and 40000 Pa are the pvaph and pvapl that bound the vapour zone in the tests below. 18
    // and 1.25 reappear there as the arguments M and rg.
    q[62] = 50000;
    q[63] = 40000;
    q[64] = 1.2e-5;
    q[65] = 18;
    q[66] = 1.25;
    q[67] = 1004;
    // 1004 is the gas specific heat that the mixture cp and enthalpy expectations below use.
    q[68] = 1850;
    q[69] = 0.026;
    q[70] = 0.017;
    tfregisterfluid(q, "short", index, model);
}

// Tait input as RegisterThFluidBdProp_ takes it: the kind, seven Tait coefficients, three
// specific-heat coefficients and the cp law selector.
struct TaitData {
    int kind;
    double tait[7];
    double cp[3];
    int cp_law;
};
// Kind 1 uses only the first four Tait coefficients. Its cp_law 0 is replaced by 1 on
// registration, as TaitDerivativesMatchDifferences checks.
const TaitData kTaitKind1 = {1, {1100, 6.5e-4, 0.0894, 2.2e8, 0, 0, 0}, {1900, 3.5, 0.01}, 0};
// Kind 2 uses all seven coefficients. With cp_law 0 its three cp numbers form the speed-of-sound
// polynomial 2085 - 3 dT + 0.002 dT^2, which TaitSpecificHeatFromTheSpeedOfSound rebuilds.
const TaitData kTaitKind2 = {2, {1100, 6.5e-4, 0.0894, 4.0e8, -6.0e5, 300, -0.2}, {2085, -3, 0.002}, 0};

void DefineTait(int index, const TaitData& data) {
    // The vector registration creates the record. The Tait call that follows supplies the
    // reference values in ref and the density and cp laws, so only a few places are set here.
    double q[71] = {};
    q[0] = 20;
    q[1] = 200;
    q[60] = 1.4;
    q[65] = 18;
    q[66] = 1.2;
    tfregisterfluid(q, "tait", index, 0);
    double ref[6] = {1e5, 20, 0, 5e7, -20, 100};
    // The data are copied because the registration takes non-const pointers while the TaitData
    // constants are const.
    TaitData copy = data;
    int visc_unit = 1, visc_law = 0, lambda_law = 0, kind = data.kind;
    char name[] = "tait liquid", none[] = "";
    // ASSERT inside a void helper returns only from the helper; the failure is recorded and the
    // calling test continues.
    ASSERT_EQ(RegisterThFluidBdProp_(&index, name, ref, copy.tait, copy.cp, &copy.cp_law, &visc_unit, &visc_law, none,
                                     &lambda_law, none, &kind),
              0);
}

// Central difference of a law in p or T.
double Slope(PtiLaw law, double p, double T, int index, bool in_T) {
    // The pressure step is 1e-5 of p with a floor of 1000 Pa, so it is 1000 Pa for every pressure
    // in these tests (up to 5e7). At 1e4 Pa the difference spans 9000 to 11000 Pa. The temperature
    // step is 1e-3 K.
    const double hp = std::max(1e-5 * p, 1000.0), hT = 1e-3;
    if (in_T) return (At(law, p, T + hT, index) - At(law, p, T - hT, index)) / (2 * hT);
    return (At(law, p + hp, T, index) - At(law, p - hp, T, index)) / (2 * hp);
}

// Kind 20 is checked against the Maxwell relations on a grid that spans 1e4 to 3e7 Pa and -20 to
// 120 degC, the last four values of the head.
TEST_F(ThhLaws, FullPolynomialsAreConsistent) {
    DefineFull();
    const th_fluid* f = tfgetfluid(const_cast<int*>(&kFull));
    EXPECT_EQ(f->char_kind, 20.0);
    for (double p : {1e4, 1e5, 3e6, 1.5e7, 3e7})
        for (double T : {-20.0, 5.0, 40.0, 85.0, 120.0}) {
            const std::string where = std::to_string(p) + " Pa, " + std::to_string(T) + " degC";
            const double TK = T + 273.15, v = At(tfvspti_, p, T, kFull);
            const double dvdT = Slope(tfvspti_, p, T, kFull, true);
            // Both pressure relations are required at every pressure, so h and s must be
            // integrated from the same volume law that tfvspti_ gives.
            EXPECT_LE(Relative(Slope(tfhpti_, p, T, kFull, false), v - TK * dvdT), 1e-6) << "dh/dp at " << where;
            EXPECT_LE(Relative(Slope(tfspti_, p, T, kFull, false), -dvdT), 1e-6) << "ds/dp at " << where;
            // Bulk modulus and expansion from the same volume law.
            EXPECT_LE(Relative(At(tfbulkpti_, p, T, kFull), -v / Slope(tfvspti_, p, T, kFull, false)), 1e-6) << where;
            EXPECT_LE(Relative(At(tfalphapti_, p, T, kFull), dvdT / v), 1e-6) << where;
            // dh/dT = cp and T ds/dT = cp are required only at 1e5 Pa, the head's reference
            // pressure; elsewhere the test asks nothing of them.
            if (p == 1e5) {
                const double cp = At(tfcppti_, p, T, kFull);
                EXPECT_LE(Relative(Slope(tfhpti_, p, T, kFull, true), cp), 1e-6) << "dh/dT at " << where;
                EXPECT_LE(Relative(TK * Slope(tfspti_, p, T, kFull, true), cp), 1e-6) << "T ds/dT at " << where;
            }
        }
    // At the reference state the laws give their reference values exactly.
    EXPECT_EQ(At(tfmupti_, 1e5, 40, kFull), 0.03);
    EXPECT_EQ(At(tflampti_, 1e5, 40, kFull), 0.13);
    EXPECT_EQ(At(tfcppti_, 1e5, 40, kFull), 1900.0);
    // EXPECT_EQ demands bit equality, so every term in dT and dp must vanish exactly at the
    // reference state.
    EXPECT_EQ(At(tfvspti_, 1e5, 40, kFull), 1.15e-3);
    EXPECT_EQ(At(tfhpti_, 1e5, 40, kFull), 0.0);
    EXPECT_EQ(At(tfspti_, 1e5, 40, kFull), 0.0);
}

// Transport laws re-registered around a new reference (3e6 Pa, 70 degC) must reproduce the values
// they gave around the vector's reference, for the full and the short form alike.
TEST_F(ThhLaws, RecentredTransportLawsKeepTheirValues) {
    DefineFull(kFull);
    DefineShort(12, 0);
    for (int index : {kFull, 12}) {
        std::vector<std::pair<double, double>> states;
        // Sixteen states per fluid are sampled before the re-registration changes the record.
        for (double p : {2e4, 1e5, 4e6, 2e7})
            for (double T : {-5.0, 20.0, 60.0, 110.0}) states.emplace_back(p, T);
        std::vector<double> mu, lambda;
        for (auto [p, T] : states) {
            mu.push_back(At(tfmupti_, p, T, index));
            lambda.push_back(At(tflampti_, p, T, index));
        }
        // ref[0] and ref[1] carry the new reference point, checked below against visc0 and
        // lambda0. Kind 0 with zero Tait and cp arrays is what this re-centring call is given.
        double ref[6] = {3e6, 70, 0, 1e8, -50, 200}, tait[7] = {}, cp[3] = {};
        int cp_law = 1, visc_unit = 1, visc_law = 0, lambda_law = 0, kind = 0;
        char name[] = "re-centred", none[] = "";
        int i = index;
        ASSERT_EQ(RegisterThFluidBdProp_(&i, name, ref, tait, cp, &cp_law, &visc_unit, &visc_law, none, &lambda_law,
                                         none, &kind),
                  0);
        const th_fluid* f = tfgetfluid(&i);
        // At the new reference only the constant terms remain, so equality with visc0 and lambda0
        // is exact.
        EXPECT_EQ(At(tfmupti_, 3e6, 70, index), f->visc0);
        EXPECT_EQ(At(tflampti_, 3e6, 70, index), f->lambda0);
        for (std::size_t k = 0; k < states.size(); ++k) {
            const auto [p, T] = states[k];
            // Re-centring reshuffles the coefficients, so away from the reference only agreement
            // to 1e-12 is asked.
            EXPECT_LE(Relative(At(tfmupti_, p, T, index), mu[k]), 1e-12) << index << " " << p << " " << T;
            EXPECT_LE(Relative(At(tflampti_, p, T, index), lambda[k]), 1e-12) << index << " " << p << " " << T;
        }
    }
}

// For each Tait kind: analytic density derivatives against central differences of the density law,
// then the volume-derived laws and the pressure relations of h and s.
TEST_F(ThhLaws, TaitDerivativesMatchDifferences) {
    DefineTait(kTait1, kTaitKind1);
    DefineTait(kTait2, kTaitKind2);
    for (int index : {kTait1, kTait2}) {
        const th_fluid* f = tfgetfluid(&index);
        EXPECT_EQ(f->tait_kind, index == kTait1 ? 1 : 2);
        if (index == kTait1) {
            EXPECT_EQ(f->cp_law, 1);  // forced for kind 1
            EXPECT_EQ(f->tait_cp[2], 0.0);
        }
        for (double p : {1e4, 1e5, 2e6, 2e7, 5e7})
            for (double T : {-20.0, 10.0, 55.0, 100.0}) {
                // The node keeps pointers to pp, TT and i, so those locals must outlive every node
                // call in this iteration.
                ThhNode node;
                double pp = p, TT = T;
                int i = index;
                tfinittempnode(&node, &pp, &TT, &i);
                const std::string where = std::to_string(index) + " at " + std::to_string(p) + " Pa, " +
                                          std::to_string(T) + " degC";
                const double rho = tfrhotait(&node);
                EXPECT_EQ(At(tfrhopti_, p, T, index), rho);
                EXPECT_LE(Relative(tfdrhodptait(&node), Slope(tfrhopti_, p, T, index, false)), 1e-7) << where;
                EXPECT_LE(Relative(tfdrhodttait(&node), Slope(tfrhopti_, p, T, index, true)), 1e-7) << where;
                // A capture-free lambda fits the PtiLaw signature, so Slope can difference the
                // analytic drho/dT to check the second derivative.
                auto drhodT = [](double* a, double* b, int* c) {
                    ThhNode n;
                    tfinittempnode(&n, a, b, c);
                    return tfdrhodttait(&n);
                };
                const double d2 = tfd2rhodt2tait(&node);
                // Kind 1 must give a second temperature derivative of exactly zero.
                if (index == kTait1)
                    EXPECT_EQ(d2, 0.0);
                else
                    EXPECT_LE(Relative(d2, Slope(drhodT, p, T, index, true)), 1e-6) << where;
                // Bulk modulus and expansion come from the same analytic derivatives, so they must
                // match rho/(drho/dp) and -(drho/dT)/rho to rounding.
                EXPECT_LE(Relative(At(tfbulkpti_, p, T, index), rho / tfdrhodptait(&node)), 1e-12) << where;
                EXPECT_LE(Relative(At(tfalphapti_, p, T, index), -tfdrhodttait(&node) / rho), 1e-12) << where;
                const double TK = T + 273.15, v = 1 / rho, dvdT = Slope(tfvspti_, p, T, index, true);
                EXPECT_LE(Relative(Slope(tfhpti_, p, T, index, false), v - TK * dvdT), 1e-6) << "dh/dp " << where;
                EXPECT_LE(Relative(Slope(tfspti_, p, T, index, false), -dvdT), 1e-6) << "ds/dp " << where;
                // The Tait-only volume derivatives in T and p must match differences of the
                // specific volume.
                EXPECT_LE(Relative(tfdvsdtpti_(&pp, &TT, &i), dvdT), 1e-7) << where;
                EXPECT_LE(Relative(tfdvsdppti_(&pp, &TT, &i), Slope(tfvspti_, p, T, index, false)), 1e-7) << where;
                if (index == kTait1) {
                    // Analytic temperature integrals: h and s follow cp exactly.
                    const double cp = At(tfcppti_, p, T, index);
                    EXPECT_LE(Relative(Slope(tfhpti_, p, T, index, true), cp), 1e-6) << "dh/dT " << where;
                    EXPECT_LE(Relative(TK * Slope(tfspti_, p, T, index, true), cp), 1e-6) << "T ds/dT " << where;
                }
            }
    }
    // A fluid without Tait law has no Tait volume derivatives.
    DefineShort(12, 0);
    double p = 1e5, T = 20;
    int plain = 12;
    ClearOutput();
    // The same call on a fluid without a Tait law must end the run with exactly this message.
    EXPECT_TRUE(Stops([&] { tfdvsdppti_(&p, &T, &plain); }));
    EXPECT_EQ(Out().err, "tfdvsdppti_ supported only for TFFD4/TFFD04\n");
}

// Pressure differences of h and s at fixed T, and the cp pressure correction, are checked against
// a Python quadrature reference. The test is skipped without scipy and sympy.
TEST_F(ThhLaws, TaitPressureIntegralsAgreeWithQuadrature) {
    if (!PythonHas("scipy, sympy")) GTEST_SKIP() << "python3-scipy is not installed: no quadrature reference";
    DefineTait(kTait1, kTaitKind1);
    DefineTait(kTait2, kTaitKind2);
    // Kind 2 takes its cp reference pressure apart from its density reference.
    int i2 = kTait2;
    // Only kind 2 gets its cp reference moved to 3e5 Pa; kind 1 keeps 1e5 Pa, which is why pfrom
    // differs per kind.
    double cp_ref[2] = {3e5, 20};
    tfsetcpreference(cp_ref, &i2);
    for (const TaitData* data : {&kTaitKind1, &kTaitKind2}) {
        const int index = data == &kTaitKind1 ? kTait1 : kTait2;
        const double pfrom = index == kTait1 ? 1e5 : 3e5;
        std::string arguments = std::to_string(data->kind);
        char buffer[64];
        // %.17g prints each double with enough digits to round-trip exactly, so the script
        // integrates the very coefficients the laws use.
        for (double value : data->tait) {
            std::snprintf(buffer, sizeof buffer, " %.17g", value);
            arguments += buffer;
        }
        // The script also gets the density reference 100000 Pa and the pressure pfrom to integrate
        // from.
        arguments += " 100000 " + std::to_string(pfrom);
        std::vector<std::pair<double, double>> states;
        std::string input;
        for (double p : {1e4, 2e6, 5e7})
            for (double T : {-20.0, 35.0, 100.0}) {
                states.emplace_back(p, T);
                input += std::to_string(p) + " " + std::to_string(T) + "\n";
            }
        const std::vector<std::vector<double>> rows = PythonRows("tait_reference.py", arguments, input);
        ASSERT_EQ(rows.size(), states.size());
        for (std::size_t k = 0; k < states.size(); ++k) {
            const auto [p, T] = states[k];
            const std::string where = std::to_string(index) + " at " + std::to_string(p) + " Pa, " + std::to_string(T);
            // Taking differences from pfrom at the same T removes the temperature part and any
            // offset, leaving the pressure integral alone.
            const double dh = At(tfhpti_, p, T, index) - At(tfhpti_, pfrom, T, index);
            const double ds = At(tfspti_, p, T, index) - At(tfspti_, pfrom, T, index);
            EXPECT_LE(Relative(dh, rows[k][0]), 1e-9) << "h " << where;
            EXPECT_LE(Relative(ds, rows[k][1]), 1e-9) << "s " << where;
            ThhNode node;
            double pp = p, TT = T;
            int i = index;
            tfinittempnode(&node, &pp, &TT, &i);
            // The correction can be near zero, so the tolerance uses an absolute floor of 1.
            EXPECT_LE(std::fabs(tfcppresscorrtait(&node) - rows[k][2]), 1e-9 * std::max(1.0, std::fabs(rows[k][2])))
                << "cp correction " << where;
        }
    }
}

// With cp_law 0, cp is derived so that the thermodynamic speed of sound equals the polynomial
// w(dT); the test inverts that relation.
TEST_F(ThhLaws, TaitSpecificHeatFromTheSpeedOfSound) {
    DefineTait(kTait2, kTaitKind2);
    const th_fluid* f = tfgetfluid(const_cast<int*>(&kTait2));
    EXPECT_EQ(f->cp_law, 0);
    for (double T : {-20.0, 20.0, 60.0, 100.0}) {
        // Evaluated at the cp reference pressure, with dT measured from tref_cp as the record
        // gives them.
        double p = f->pref_cp, TT = T;
        int i = kTait2;
        ThhNode node;
        tfinittempnode(&node, &p, &TT, &i);
        const double cp = tfcptait(&node), rho = tfrhotait(&node);
        const double drdT = tfdrhodttait(&node), drdp = tfdrhodptait(&node);
        const double dT = T - f->tref_cp;
        const double w = 2085 - 3 * dT + 0.002 * dT * dT;
        // w^2 = 1 / (drho/dp - T (drho/dT)^2 / (rho^2 cp)), with T in kelvin. Solving it with the
        // computed cp must give back the polynomial w.
        const double sound = 1 / std::sqrt(drdp - (T + 273.15) * drdT * drdT / (rho * rho * cp));
        EXPECT_LE(Relative(sound, w), 1e-12) << T;
        EXPECT_GT(cp, 0.0);
        // gamma = cp / cv from the same relation.
        EXPECT_LE(Relative(tfgammatait(&node), drdp * w * w), 1e-12) << T;
    }
}

// Model 2 with 1 percent gas: full dissolution above the gas saturation pressure, the two
// smooth-step zones below it, and solubility law 2.
TEST_F(ThhLaws, GasAndVapourZonesOfModel2) {
    DefineShort(kGas, 2, 1.0);
    int index = kGas;
    double psat = 5e5;
    // p_gs is set to 5e5 Pa, the upper bound of the release zone; pvaph 50000 Pa is its lower
    // bound.
    tfsetpsat(&psat, &index);
    const th_fluid* f = tfgetfluid(&index);
    // x = rg a / (rho_l (1 - a) + rg a), with volume fraction a = 0.01 and gas density rg = 1.25.
    const double x = f->gas_mass_fraction_ref;
    EXPECT_NEAR(x, 1.25 * 0.01 / (f->liquid_density_ref * 0.99 + 1.25 * 0.01), 1e-18);
    EXPECT_EQ(f->gas_content, 0.01);
    // At and above the gas saturation pressure all gas is dissolved.
    for (double p : {5e5, 2e6}) {
        const double rho_l = At(tfrholiqpti_, p, 30, kGas);
        // Above p_gs all the gas is dissolved yet still weighs x of the mass, so the mixture
        // density is rho_l / (1 - x).
        EXPECT_LE(Relative(At(tfrhopti_, p, 30, kGas), rho_l / (1 - x)), 1e-15);
        double pp = p, T = 30;
        ThhNode node;
        tfinittempnode(&node, &pp, &T, &index);
        // thh_liquid_only evaluates a node law for the liquid alone; the mixture cp weights it by
        // mass with the gas cp 1004.
        const double cp_l = thh_liquid_only(&node, tfcpnode);
        EXPECT_LE(Relative(At(tfcppti_, p, 30, kGas), x * 1004 + (1 - x) * cp_l), 1e-15);
        EXPECT_EQ(At(tfmupti_, p, 30, kGas), thh_liquid_only(&node, tfmunode));
        EXPECT_EQ(tfvoidnode(&node), 0.0);
        EXPECT_EQ(At(tfbulkpti_, p, 30, kGas), thh_liquid_only(&node, tfbulkfnode));
    }
    // Released fraction: 1 at pvaph, 0 at p_gs, 0.5 halfway, for both smooth steps.
    struct Case {
        double p, released;
    };
    // 275000 Pa is midway between 50000 and 5e5, where the step gives exactly 0.5. Points outside
    // the zone clamp to 1 or 0.
    for (Case c : {Case{50000, 1}, Case{5e5, 0}, Case{275000, 0.5}, Case{20000, 1}, Case{9e5, 0}})
        EXPECT_NEAR(At(tfreleasedpti_, c.p, 30, kGas), c.released, 1e-15) << c.p;
    // The vapour fraction uses the zone from pvapl 40000 to pvaph 50000 instead; 45000 Pa is its
    // midpoint.
    for (Case c : {Case{50000, 0}, Case{40000, 1}, Case{45000, 0.5}, Case{30000, 1}})
        EXPECT_NEAR(At(tfvapfracpti_, c.p, 30, kGas), c.released, 1e-15) << c.p;
    double low = 40000, T = 30;
    ThhNode node;
    tfinittempnode(&node, &low, &T, &index);
    // At pvapl the vapour fraction reaches 1, and the void fraction is 1 there.
    EXPECT_EQ(tfvoidnode(&node), 1.0);
    // Below pvapl the mixture bulk modulus is n p, here 1.3 times 30000 Pa.
    EXPECT_EQ(At(tfbulkfpti_, 30000, 30, kGas), 1.3 * 30000);
    // Smooth-step derivatives against differences, inside both zones.
    for (double p : {100000.0, 150000.0, 275000.0, 420000.0}) {
        double pp = p;
        tfinittempnode(&node, &pp, &T, &index);
        const double h = 1.0;
        const double d = (At(tfreleasedpti_, p + h, 30, kGas) - At(tfreleasedpti_, p - h, 30, kGas)) / (2 * h);
        EXPECT_LE(Relative(tfdreleaseddpnode(&node), d), 1e-6) << p;
    }
    for (double p : {41000.0, 45000.0, 48000.0}) {
        double pp = p;
        tfinittempnode(&node, &pp, &T, &index);
        // A smaller step is used in the narrow 10000 Pa vapour zone.
        const double h = 0.1;
        const double d = (At(tfvapfracpti_, p + h, 30, kGas) - At(tfvapfracpti_, p - h, 30, kGas)) / (2 * h);
        EXPECT_LE(Relative(tfdvapfracdpnode(&node), d), 1e-6) << p;
    }
    // Solubility law 2: p_gs from x; x = 0 gives pvaph; the cubic step halves at mid-zone.
    thh_registry()->fluids[kGas].solubility_law = 2;
    thh_registry()->fluids[kGas].solubility = 0.02;
    double zero = 0, xx = 0.001, xu = 0, p = 1e5;
    // With x = 0, p_gs falls to pvaph, so the release zone is empty.
    tfinittempnodex(&node, &p, &T, &index, &zero, &xu);
    EXPECT_EQ(tfpsatnode(&node), 50000.0);
    tfinittempnodex(&node, &p, &T, &index, &xx, &xu);
    const double pgs = tfpsatnode(&node);
    ASSERT_GT(pgs, 60000.0);
    // The node holds pointers to p and xx, so changing them moves the node without re-initialising
    // it. Midway in the zone the step gives 0.5.
    p = (pgs + 50000) / 2;
    EXPECT_NEAR(tfreleasednode(&node), 0.5, 1e-15);
    for (double frac : {0.2, 0.5, 0.8}) {
        p = 50000 + frac * (pgs - 50000);
        const double hp = 1.0;
        // p is stepped up and down by hp and then restored, so the analytic slope is read at the
        // unshifted state.
        p += hp;
        const double up = tfreleasednode(&node);
        p -= 2 * hp;
        const double down = tfreleasednode(&node);
        p += hp;
        EXPECT_LE(Relative(tfdreleaseddpnode(&node), (up - down) / (2 * hp)), 1e-6) << frac;
        // An x step of 1e-8 around 0.001; the derivative through p_gs gets a looser tolerance of
        // 1e-5.
        const double hx = 1e-8;
        xx += hx;
        const double upx = tfreleasednode(&node);
        xx -= 2 * hx;
        const double downx = tfreleasednode(&node);
        xx += hx;
        EXPECT_LE(Relative(tfdreleaseddxnode(&node), (upx - downx) / (2 * hx)), 1e-5) << frac;
    }
}

// A model-3 liquid whose vapour pressures are set by expressions in temperature, in barA.
TEST_F(ThhLaws, VapourPressureLawsOfModel3) {
    DefineShort(kVapour, 3, 0.5);
    // Until its laws are registered a model-3 fluid keeps the vector's vapour pressures.
    EXPECT_GT(At(tfrhopti_, 45000, 20, kVapour), 0.0);
    EXPECT_EQ(tfgetfluid(const_cast<int*>(&kVapour))->pvaph, 50000.0);
    EXPECT_EQ(Out().all, "");
    int index = kVapour, model = 3, aeration = 1;
    double content = 0.5, n = 1.3, mug = 1.8e-5, pvh = 50000, pvl = 40000, muv = 1.2e-5, M = 18, rg = 1.25,
           cpg = 1004, cpv = 1850, lg = 0.026, lv = 0.017, ta = 0.01, td = 0.1;
    // Both vapour-pressure laws are set to the same constant, 0.5. The call must stop with the
    // message below, which reports the values at T = 0.
    char equal_high[] = "0.5", equal_low[] = "0.5";
    EXPECT_TRUE(Stops([&] {
        tfdefinegaspart(&model, &content, &n, &mug, &pvh, &pvl, &muv, &M, &rg, &cpg, &cpv, &lg, &lv, equal_high,
                        equal_low, &aeration, &ta, &td, &index);
    }));
    EXPECT_EQ(Out().err,
              "Error in vapor pressure definition for fluid with thermal hydraulic index 41\n"
              "Expressions or databases given for pvapl and pvaph should guarantee 0 <= pvapl <= pvaph for every "
              "temperature reachable in the system\n"
              "Though, for T = 0.000000 degC, pvapl = 0.500000 barA and pvaph = 0.500000 barA.\n"
              "Terminating the program.\n");
    ClearOutput();
    s->exitCode = 0;
    char bad[] = "no_such_pvaph_table.txt", low_law[] = "0.1*exp(0.03*T)";
    // A table name that does not load returns 2 and leaves pvaph_handle at -1, while the low law
    // still loads; only the pvaph error is printed.
    EXPECT_EQ(thh_set_pvap_laws_(bad, low_law, &index), 2);
    EXPECT_EQ(tfgetfluid(&index)->pvaph_handle, -1);
    EXPECT_GE(tfgetfluid(&index)->pvapl_handle, 0);
    const std::string err = Out().err;
    EXPECT_NE(err.find("Error while loading pvaph2T string\n"), std::string::npos);
    EXPECT_EQ(err.find("pvapl2T"), std::string::npos);
    ClearOutput();
    char high_law[] = "0.25*exp(0.03*T) + 0.001*T*T";
    // With valid laws, pvaph at 0 degC is 0.25 barA, so the record holds 25000 Pa, and
    // vapour_density_ref is rebuilt from it with M = 18.
    EXPECT_EQ(tfdefinegaspart(&model, &content, &n, &mug, &pvh, &pvl, &muv, &M, &rg, &cpg, &cpv, &lg, &lv, high_law,
                              low_law, &aeration, &ta, &td, &index),
              0);
    const th_fluid* f = tfgetfluid(&index);
    EXPECT_EQ(f->pvaph, 25000.0);
    EXPECT_EQ(f->vapour_density_ref, 0.001 * 18 * 25000 / 2271.1085977049997);
    // Vapour pressures follow the node temperature; their slopes are those of the laws.
    for (double T : {5.0, 30.0, 70.0}) {
        const double high = 1e5 * (0.25 * std::exp(0.03 * T) + 0.001 * T * T);
        const double low = 1e5 * 0.1 * std::exp(0.03 * T);
        const double p = (high + low) / 2;
        double pp = p, TT = T;
        ThhNode node;
        tfinittempnode(&node, &pp, &TT, &index);
        tfrhonode(&node);
        EXPECT_NEAR(f->pvaph, high, 1e-9 * high);
        EXPECT_NEAR(f->pvapl, low, 1e-9 * low);
        const double slope = tfdpvaphdt(&node);
        // d/dT of 1e5 (0.25 e^{0.03 T} + 0.001 T^2) is 1e5 (0.0075 e^{0.03 T} + 0.002 T).
        EXPECT_LE(Relative(slope, 1e5 * (0.0075 * std::exp(0.03 * T) + 0.002 * T)), 1e-12) << T;
        double out = 0;
        // tfdvapfracdtnode also hands back dpvaph/dT through its second argument.
        const double dfv = tfdvapfracdtnode(&node, &out);
        EXPECT_EQ(out, slope);
        // tfupdatepvap refreshes the vapour pressures for the shifted temperature before the
        // fraction is read, so the difference follows the moving zone.
        auto fraction = [](double* a, double* b, int* c) {
            ThhNode n;
            tfinittempnode(&n, a, b, c);
            tfupdatepvap(b, c);
            return tfvapfracnode(&n);
        };
        EXPECT_LE(Relative(dfv, Slope(fraction, p, T, kVapour, true)), 1e-6) << T;
        // The vapour-zone cp stays finite and the laws run through every zone.
        for (double q : {0.5 * low, p, 1.5 * high, 1e6}) {
            EXPECT_TRUE(std::isfinite(At(tfcppti_, q, T, kVapour))) << q;
            EXPECT_GT(At(tfrhopti_, q, T, kVapour), 0.0) << q;
            EXPECT_GT(At(tfmupti_, q, T, kVapour), 0.0) << q;
            EXPECT_GT(At(tflampti_, q, T, kVapour), 0.0) << q;
            EXPECT_GT(At(tfbulkpti_, q, T, kVapour), 0.0) << q;
            EXPECT_TRUE(std::isfinite(At(tfalphapti_, q, T, kVapour))) << q;
            EXPECT_TRUE(std::isfinite(At(tfhpti_, q, T, kVapour))) << q;
            EXPECT_TRUE(std::isfinite(At(tfspti_, q, T, kVapour))) << q;
        }
    }
    // A non-positive pressure is clamped in the caller's variable.
    double p = -5, T = 20;
    // The clamp writes 0 back into the caller's p.
    tfmupti_(&p, &T, &index);
    EXPECT_EQ(p, 0.0);
}

// Laws registered as expressions or tables replace the vector's polynomials for that property.
TEST_F(ThhLaws, LawsGivenAsExpressions) {
    DefineShort(12, 0);
    int index = 12;
    EXPECT_EQ(At(tfrholiqpti_, 1e5, 20, 12), 1000.0);
    char one[] = "1";
    int cst = 2, cp = 1;
    // Selector values 2 and 1 both turn the expression "1" into 0.001. The result is read once at
    // the reference and once away from it.
    EXPECT_EQ(registerFilenameOrExpressionAsViscosity(&cst, one, &index), 0);
    EXPECT_EQ(At(tfmupti_, 1e5, 20, 12), 0.001);
    EXPECT_EQ(registerFilenameOrExpressionAsViscosity(&cp, one, &index), 0);
    EXPECT_EQ(At(tfmupti_, 3e6, 70, 12), 0.001);
    char law[] = "0.5 + 0.001*T + 0.01*P";
    EXPECT_EQ(registerThermalConductivityAsFilenameOrExpression(law, &index), 0);
    // With T in degC and P in bar: 0.5 + 0.001 * 30 + 0.01 * 2 = 0.55 at 2e5 Pa and 30 degC.
    EXPECT_NEAR(At(tflampti_, 2e5, 30, 12), 0.5 + 0.03 + 0.02, 1e-15);
    char broken[] = "1 +* T";
    // A parse error returns 2, leaves the handle at -1 and prints the expression.
    EXPECT_EQ(registerThermalConductivityAsFilenameOrExpression(broken, &index), 2);
    EXPECT_EQ(tfgetfluid(&index)->lambda_handle, -1);
    EXPECT_NE(Out().err.find("Error while interpreting expression or table 1 +* T\n"), std::string::npos);
}

// The gamma spline of water over pressure and temperature, its grid with and without gas and
// vapour zones, and the quiet flag around its creation.
TEST_F(ThhLaws, GammaSplineGridsAndQuietFlag) {
    DefineMoistAirWater();
    int water = kLiquidWater;
    tfsetquiet(1);
    ASSERT_EQ(tfcreate_gamma_spline_(&water), 0);
    EXPECT_EQ(tfgetquiet(), 1);  // the caller's flag comes back
    const th_fluid* f = tfgetfluid(&water);
    NdSpline* spline = FindNdSpline(f->gamma_spline);
    ASSERT_NE(spline, nullptr);
    ASSERT_EQ(spline->points[0], 50);
    // 50 evenly spaced pressures from 10000 to pmax - 1, a step of (5e7 - 1 - 10000) / 49, about
    // 1.02e6 Pa.
    for (int i = 0; i < 50; ++i) EXPECT_NEAR(spline->axes[0][i], 10000 + i * (5e7 - 1 - 10000) / 49, 1e-6) << i;
    tfsetquiet(0);
    for (int i : {0, 17, 49})
        for (int j : {0, 30, 49}) {
            double x[2] = {spline->axes[0][i], spline->axes[1][j]}, value = 0;
            int handle = f->gamma_spline;
            // At grid nodes the spline must reproduce tfgammacalc to 1e-12.
            spleval(&handle, x, &value);
            ThhNode node;
            tfinittempnode(&node, &x[0], &x[1], &water);
            double bulk = tfbulknode(&node);
            EXPECT_LE(Relative(value, tfgammacalc(&node, &bulk)), 1e-12) << i << " " << j;
        }
    // With gas and vapour, below p_gs: 3 points below pvapl, 12 up to pvaph, 35 up to pmax - 1.
    DefineShort(kGas, 2, 1.0);
    int gas = kGas;
    // psat 2e8 lies above this fluid's pmax of 1e8, so the whole grid lies below p_gs and the gas
    // zones shape it.
    double psat = 2e8;
    tfsetpsat(&psat, &gas);
    ASSERT_EQ(tfcreate_gamma_spline_(&gas), 0);
    EXPECT_EQ(tfgetquiet(), 0);
    spline = FindNdSpline(tfgetfluid(&gas)->gamma_spline);
    ASSERT_NE(spline, nullptr);
    int below = 0, between = 0, above = 0;
    for (int i = 0; i < 50; ++i) {
        const double p = spline->axes[0][i];
        // The grid's own formulas reach pvapl and pvaph to rounding.
        (p < 40000 * (1 - 1e-12) ? below : p < 50000 * (1 - 1e-12) ? between : above)++;
    }
    EXPECT_EQ(below, 3);
    EXPECT_EQ(between, 12);
    EXPECT_EQ(above, 35);
    // Node 3 falls on pvapl and node 15 exactly on pvaph, so 3 nodes lie below, 12 between and 35
    // from pvaph to pmax - 1.
    EXPECT_NEAR(spline->axes[0][3], 40000.0, 1e-8);
    EXPECT_EQ(spline->axes[0][15], 50000.0);
    EXPECT_NEAR(spline->axes[0][49], 1e8 - 1, 1e-4);
    // Gas transport makes no spline.
    thh_registry()->fluids[kGas].aeration = 2;
    EXPECT_EQ(tfcreate_gamma_spline_(&gas), 0);
    EXPECT_EQ(tfgetfluid(&gas)->gamma_spline, -1);
}

// Records the model argument of the last UserRho call; -1 until the first call.
int g_model_seen = -1;
// Simple closed forms make the expected values exact: rho = 900 + p / 1e6, mu = 1e-3 + T / 1e5, cp
// = 2000 plus the index, h = 2000 T.
double UserRho(double* p, double*, int*, int* model) {
    g_model_seen = *model;
    return 900 + *p * 1e-6;
}
double UserMu(double*, double* T, int*, int*) { return 1e-3 + *T * 1e-5; }
double UserCp(double*, double*, int* index) { return 2000 + *index; }
double UserLambda(double*, double*, int*) { return 0.15; }
double UserBulk(double*, double*, int*, int*) { return 1.5e9; }
double UserAlpha(double*, double*, int*) { return 7e-4; }
double UserH(double*, double* T, int*) { return 2000 * *T; }
// Node-form user laws read the state through the node's pointers.
double NodeRho(ThhNode* node) { return 800 + *node->T; }
double NodeMu(ThhNode* node) { return 1e-6 * *node->p; }
double NodeConstant(ThhNode*) { return 3.0; }

// The unit fluid gives 1 for every law. A pti user fluid routes each law to its function, and a
// node user fluid takes its laws by position.
TEST_F(ThhLaws, UserAndUnitFluids) {
    tfcreateunitfluid(51);
    for (PtiLaw law : {tfrhopti_, tfcppti_, tfmupti_, tflampti_, tfalphapti_, tfhpti_, tfspti_})
        EXPECT_EQ(At(law, 3e5, 40, 51), 1.0);
    // The laws are passed by position; the two places given nullptr are not used by the checks
    // below.
    tfdefineuserfluid(52, UserRho, nullptr, nullptr, UserMu, UserCp, UserLambda, UserBulk, UserAlpha, UserH);
    int index = 52;
    const th_fluid* user = tfgetfluid(&index);
    EXPECT_EQ(user->user_kind, 2);
    EXPECT_EQ(user->cavitation_model, 2);
    EXPECT_EQ(user->pvaph, 50000.0);
    EXPECT_EQ(At(tfrhopti_, 2e6, 40, 52), 902.0);
    // The mixture density calls the user law with the record's model 2. The liquid-only call
    // passes 0 for that call alone, since the record still says 2 afterwards.
    EXPECT_EQ(g_model_seen, 2);
    EXPECT_EQ(At(tfrholiqpti_, 2e6, 40, 52), 902.0);
    EXPECT_EQ(g_model_seen, 0);  // the liquid alone: model 0 for the call
    EXPECT_EQ(user->cavitation_model, 2);
    // 1e-3 + 40e-5 = 1.4e-3, cp is 2000 + 52, and h is 2000 * 40 = 80000.
    EXPECT_EQ(At(tfmupti_, 1e5, 40, 52), 1.4e-3);
    EXPECT_EQ(At(tfcppti_, 1e5, 40, 52), 2052.0);
    EXPECT_EQ(At(tflampti_, 1e5, 40, 52), 0.15);
    EXPECT_EQ(At(tfbulkpti_, 1e5, 40, 52), 1.5e9);
    EXPECT_EQ(At(tfalphapti_, 1e5, 40, 52), 7e-4);
    EXPECT_EQ(At(tfhpti_, 1e5, 40, 52), 80000.0);
    // Without gas or vapour zone: the fraction laws clear the vapour pressures.
    EXPECT_EQ(At(tfreleasedpti_, 1e5, 40, 52), 0.0);
    EXPECT_EQ(At(tfvapfracpti_, 1e5, 40, 52), 0.0);
    EXPECT_EQ(user->pvaph, 0.0);
    EXPECT_EQ(user->pvapl, 0.0);
    tfdefinenodeuserfluid(53, NodeRho, NodeMu, NodeConstant, NodeConstant, NodeConstant, NodeConstant, NodeConstant,
                          NodeConstant, NodeConstant, NodeConstant, NodeConstant);
    // rho = 800 + 40 = 840 and mu = 1e-6 * 2e6 = 2; each other law checked returns the constant 3.
    EXPECT_EQ(At(tfrhopti_, 2e6, 40, 53), 840.0);
    EXPECT_EQ(At(tfmupti_, 2e6, 40, 53), 2.0);
    for (PtiLaw law : {tfcppti_, tflampti_, tfbulkpti_, tfalphapti_, tfhpti_, tfspti_, tfgammapti_, tfbulkspti_})
        EXPECT_EQ(At(law, 3e5, 40, 53), 3.0);
    // tmax of the user fluid 52 reads 100 degC.
    EXPECT_EQ(tfgetfluid(&index)->tmax, 100.0);
}

}  // namespace

namespace {

// The smooth step of the released and vapour fractions and its slope in p, from the zone
// bounds: 1 at the lower bound, 0 at the upper one.
double Step(double p, double lower, double upper) {
    // At or below the lower bound the step is 1, and at or above the upper one it is 0, so the
    // zones clamp.
    if (p <= lower) return 1;
    if (p >= upper) return 0;
    const double b = (p - lower) / (upper - lower), d = 1 - b;
    // (1 + 5b + 15b^2 + 35b^3 + 70b^4)(1 - b)^5, whose first four derivatives vanish at both ends.
    // At b = 0.5 it gives 16 / 32 = 0.5.
    return (1 + b * (5 + b * (15 + b * (35 + b * 70)))) * std::pow(d, 5);
}
double StepSlope(double p, double lower, double upper) {
    if (p <= lower || p >= upper) return 0;
    const double b = (p - lower) / (upper - lower), d = 1 - b;
    // The derivative in b is -630 b^4 (1 - b)^4, divided by the zone width. Midway in the 10000 Pa
    // vapour zone that is -630 / 256 / 10000, about -2.46e-4 per Pa.
    return -630 * std::pow(b, 4) * std::pow(d, 4) / (upper - lower);
}

// The ten gas and vapour values of a node in every zone of a model-2 liquid, against their
// definitions from the record; a user liquid has none; a model-3 liquid reads its vapour
// pressures at the node temperature first.
TEST_F(ThhLaws, GasAndVapourDataOfANode) {
    // The same 1 percent gas liquid with p_gs 5e5 as in GasAndVapourZonesOfModel2.
    DefineShort(kGas, 2, 1.0);
    int index = kGas;
    double psat = 5e5;
    tfsetpsat(&psat, &index);
    const th_fluid* f = tfgetfluid(&index);
    const double a = 0.01, n = 1.3, pvaph = 50000, pvapl = 40000;
    const double rho_l = f->liquid_density_ref, rho_v = 0.001 * 50000 * 18 / kThhVapourDensityDivisor;
    ASSERT_GT(rho_l, 900.0);
    // Pressures below pvapl, in the vapour zone, twice in the release zone, and above p_gs.
    for (double p : {30000.0, 45000.0, 100000.0, 275000.0, 6e5}) {
        for (double T : {5.0, 60.0}) {
            double pp = p, TT = T;
            ThhNode node;
            tfinittempnode(&node, &pp, &TT, &index);
            double rho = tfrhonode(&node), out[10];
            // The outputs are prefilled with -1, so any value left unwritten fails the check.
            std::fill(std::begin(out), std::end(out), -1.0);
            tfgasvapourdata(&node, &rho, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7],
                            &out[8], &out[9]);
            const double TK = T + 273.15;
            // In order: released fraction and its slope, vapour fraction and its slope, the two
            // reference densities, three terms built from a, n and the zone bounds, and the
            // reference mixture density.
            const double expected[10] = {
                Step(p, pvaph, psat),
                StepSlope(p, pvaph, psat),
                Step(p, pvapl, pvaph),
                StepSlope(p, pvapl, pvaph),
                rho_l,
                rho_v,
                rho_l * (1 - a) / rho,
                std::pow(101300 / p, 1 / n) * a * TK / 273.15,
                TK * rho_l * (1 - a) / (rho_v * 273.15) * std::pow(pvaph / p, 1 / n),
                a * 1.25 + (1 - a) * rho_l,
            };
            // The bound is relative, so expected zeros, such as slopes outside their zone, must
            // come out exactly zero.
            for (int i = 0; i < 10; ++i)
                EXPECT_NEAR(out[i], expected[i], 1e-13 * std::fabs(expected[i])) << p << " " << T << " " << i;
        }
    }
    // A pressure at or below zero is clamped in the caller's variable, with a panic request.
    {
        double pp = -10, TT = 20, rho = 1000, out[10];
        ThhNode node;
        double start = 1e5;
        tfinittempnode(&node, &start, &TT, &index);
        // The node is initialised at 1e5 Pa and then pointed at pp = -10, so the clamp inside
        // tfgasvapourdata itself is exercised.
        node.p = &pp;
        // Clears any earlier panic request, so the next read counts only this call.
        TakePanicRequest();
        tfgasvapourdata(&node, &rho, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                        &out[9]);
        EXPECT_EQ(pp, 0.0);
        EXPECT_EQ(TakePanicRequest(), 1);
        // With p clamped to 0, below pvapl, the vapour fraction is 1.
        EXPECT_EQ(out[2], 1.0);  // all vapour at p = 0
    }
    // A user liquid has no gas or vapour zone: ten zeros.
    tfdefineuserfluid(52, UserRho, nullptr, nullptr, UserMu, UserCp, UserLambda, UserBulk, UserAlpha, UserH);
    {
        int user = 52;
        double pp = 45000, TT = 20, rho = 900, out[10];
        std::fill(std::begin(out), std::end(out), -1.0);
        ThhNode node;
        tfinittempnode(&node, &pp, &TT, &user);
        tfgasvapourdata(&node, &rho, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                        &out[9]);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], 0.0) << i;
    }
    // Model 3: the vapour pressures come from the laws at the node temperature.
    DefineShort(kVapour, 3, 0.5);
    int vapour = kVapour, model = 3, aeration = 1;
    double content = 0.5, mug = 1.8e-5, pvh = 50000, pvl = 40000, muv = 1.2e-5, M = 18, rg = 1.25, cpg = 1004,
           cpv = 1850, lg = 0.026, lv = 0.017, ta = 0.01, td = 0.1, nn = 1.3;
    // The same laws as in VapourPressureLaws; at 70 degC the node pressure sits midway between
    // them.
    char high_law[] = "0.25*exp(0.03*T) + 0.001*T*T", low_law[] = "0.1*exp(0.03*T)";
    ASSERT_EQ(tfdefinegaspart(&model, &content, &nn, &mug, &pvh, &pvl, &muv, &M, &rg, &cpg, &cpv, &lg, &lv, high_law,
                              low_law, &aeration, &ta, &td, &vapour),
              0);
    const th_fluid* v = tfgetfluid(&vapour);
    const double T = 70, high = 1e5 * (0.25 * std::exp(0.03 * T) + 0.001 * T * T), low = 1e5 * 0.1 * std::exp(0.03 * T);
    double pp = (high + low) / 2, TT = T, rho = 1000, out[10];
    ThhNode node;
    tfinittempnode(&node, &pp, &TT, &vapour);
    tfgasvapourdata(&node, &rho, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6], &out[7], &out[8],
                    &out[9]);
    EXPECT_NEAR(v->pvaph, high, 1e-9 * high);
    EXPECT_NEAR(v->pvapl, low, 1e-9 * low);
    // The step and its slope are checked against the vapour pressures the call left in the record.
    EXPECT_NEAR(out[2], Step(pp, v->pvapl, v->pvaph), 1e-13);
    EXPECT_NEAR(out[3], StepSlope(pp, v->pvapl, v->pvaph), 1e-13 * std::fabs(out[3]));
    // 0.995 is 1 - a for a gas content of 0.5 percent.
    EXPECT_NEAR(out[8],
                (T + 273.15) * v->liquid_density_ref * 0.995 / (v->vapour_density_ref * 273.15) *
                    std::pow(v->pvaph / pp, 1 / 1.3),
                1e-12 * out[8]);
}

}  // namespace

namespace {

// The energy reference and the offset that puts the liquid at href and sref, the mixture enthalpy
// above p_gs, and the gas release and dissolution rates.
TEST_F(ThhLaws, EnergyReferencesAndRates) {
    DefineShort(kGas, 2, 1.0);
    int index = kGas;
    double p = 3e5, T = 35, h = 1.5e5, s = 500;
    // Sets href 1.5e5 and sref 500 at (3e5 Pa, 35 degC). tfinithref_ then returns the unshifted
    // enthalpy, and h_offset makes up the difference.
    tfsetenergyreference(&p, &T, &h, &s, &index);
    const double raw = tfinithref_(&index);
    EXPECT_EQ(tfgetfluid(&index)->cavitation_model, 2);
    EXPECT_NEAR(tfgetfluid(&index)->h_offset, 1.5e5 - raw, 1e-9);
    // The entropy reference is set by its own call.
    tfinitsref_(&index);
    // At the energy reference the liquid alone gives href and sref.
    ThhNode node;
    tfinittempnode(&node, &p, &T, &index);
    EXPECT_NEAR(tfhliqnode(&node), 1.5e5, 1e-9);
    EXPECT_NEAR(tfsliqnode(&node), 500.0, 1e-12);
    // With char_kind 2 at p = pref the liquid enthalpy is the cubic in dT plus the offset.
    double pref = 1e5, T2 = 60;
    tfinittempnode(&node, &pref, &T2, &index);
    const th_fluid* f = tfgetfluid(&index);
    // dT = 60 - 20, measured from the short form's reference temperature.
    const double dT = 40;
    EXPECT_NEAR(tfhliqnode(&node), dT * (f->h_coef[0] + dT * (f->h_coef[1] + dT * f->h_coef[2])) + f->h_offset, 1e-9);
    // Above p_gs the mixture enthalpy counts the whole gas content.
    const double x = f->gas_mass_fraction_ref;
    double high = 3e8;
    tfinittempnode(&node, &high, &T2, &index);
    // The gas part counts from the energy reference: 1004 * (60 - 35) + 1.5e5.
    EXPECT_NEAR(tfhnode(&node), (1 - x) * tfhliqnode(&node) + x * ((60 - 35) * 1004 + 1.5e5), 1e-9);
    // Rates of a temporary node are 0 whatever the rates.
    double dx = 5, dxu = 3;
    node.dx = &dx;
    node.dxu = &dxu;
    thh_registry()->fluids[kGas].aeration = 2;
    EXPECT_EQ(tfdrhodtxnode(&node), 0.0);
    EXPECT_EQ(tfdhdtxnode(&node), 0.0);
    // Release and dissolution with time constants, and the fast term of the vapour zone.
    thh_registry()->fluids[kGas].aeration = 1;
    // Release time constant 0.01 and dissolution time constant 0.5.
    thh_registry()->fluids[kGas].tau_aeration = 0.01;
    thh_registry()->fluids[kGas].tau_dissolution = 0.5;
    double mid = 2e5, xx = 0.002, xu = 0.0;
    tfinittempnodex(&node, &mid, &T2, &index, &xx, &xu);
    const double xueq = tfxueqnode(&node);
    ASSERT_GT(xueq, 0.0);
    // With xu = 0, below equilibrium, gas is released at xueq / tau_aeration.
    EXPECT_NEAR(tfxudyn(&node, 0, 0), xueq / 0.01, 1e-12);
    xu = xueq + 0.001;
    // At 0.001 above equilibrium the rate is (xueq - xu) / tau_dissolution, which is negative.
    EXPECT_NEAR(tfxudyn(&node, 0, 0), (xueq - xu) / 0.5, 1e-12);
    double vap = 45000;
    xx = 0.5;
    xu = 0.0;
    tfinittempnodex(&node, &vap, &T2, &index, &xx, &xu);
    // hz is (1 - xx) times one minus the vapour fraction at 45000 Pa. The expected rate drives xu
    // toward xx - hz with the factor 10000.
    const double hz = (1 - xx) * (1 - tfvapfracnode(&node));
    ASSERT_GT(xx - xu, hz);
    EXPECT_NEAR(tfxudyn(&node, 0, 0), (xx - hz - xu) * 10000, 1e-9);
}

}  // namespace
