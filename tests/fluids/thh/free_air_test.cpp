// Liquids with free air (cavitation model 1): the zones of every mixture rule, continuity
// across pvaph and pvapl, the specific heat against the entropy, the frozen bulk modulus
// against the density, the reference state a definition records and the stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fluids/thh/thh_free_air.h"
#include "support/moist_air_fluids.h"
#include "thh_test_support.h"

namespace {

using FreeAir = ThhTest;

constexpr int kAir = 51;
constexpr double kPvaph = 30000, kPvapl = 20000;

// Liquid water's vector (its laws are consistent) with a gas part of our own.
void DefineFreeAir(int index = kAir, double gas_percent = 2.0) {
    double q[71];
    std::memcpy(q, LiquidWaterVector(), sizeof q);
    q[59] = gas_percent;
    q[60] = 1.3;
    q[61] = 1.8e-5;
    q[62] = kPvaph;
    q[63] = kPvapl;
    q[64] = 1.2e-5;
    q[65] = 18;
    q[66] = 1.293;
    q[67] = 1004;
    q[68] = 1850;
    q[69] = 0.026;
    q[70] = 0.017;
    tfregisterfluid(q, "aerated water", index, 1);
}

th_fluid* Fluid(int index = kAir) { return tfgetfluid(&index); }

// A law of the liquid alone on a temporary node.
double Liquid(double (*law)(ThhNode*), double p, double T, int index = kAir) {
    ThhNode node;
    tfinittempnode(&node, &p, &T, &index);
    return thh_liquid_only(&node, law);
}

TEST_F(FreeAir, DefinitionRecordsTheReferenceStateOnce) {
    DefineFreeAir();
    th_fluid* f = Fluid();
    const double rho_lv = Liquid(tfrholiqnode, kThhPatm, 0.0);
    EXPECT_EQ(f->liquid_density_ref, rho_lv);
    EXPECT_EQ(f->gas_mass_fraction_ref, 1.293 * 0.02 / (0.98 * rho_lv + 1.293 * 0.02));
    EXPECT_EQ(f->defining, 0);
    // Later densities leave both alone, while defining raised again takes them from there.
    At(tfrhopti_, 5e5, 40, kAir);
    EXPECT_EQ(f->liquid_density_ref, rho_lv);
    f->defining = 1;
    const double rho_l = Liquid(tfrholiqnode, 5e5, 40);
    At(tfrhopti_, 5e5, 40, kAir);
    EXPECT_EQ(f->defining, 0);
    EXPECT_EQ(f->liquid_density_ref, rho_l);
    EXPECT_EQ(f->gas_mass_fraction_ref, 1.293 * 0.02 / (0.98 * rho_l + 1.293 * 0.02));
}

TEST_F(FreeAir, ZonesOfTheMixtureRules) {
    DefineFreeAir();
    const th_fluid* f = Fluid();
    const double T = 30, TK = T + 273.15, x = f->gas_mass_fraction_ref;
    // Air and vapour densities follow their polytropic laws.
    EXPECT_LE(Relative(At(tfrhogaspti_, 2e5, T, kAir), 353.18294999999995 / TK * std::pow(2e5 / 101300, 1 / 1.3)),
              1e-15);
    const double Ts = 273.15 + 1.41e-7 * (kPvaph - 101300) - 1.98e-16 * std::pow(kPvaph - 101300, 2);
    EXPECT_LE(Relative(At(tfrhovappti_, 25000, T, kAir),
                       f->vapour_density_ref * Ts / TK * std::pow(25000 / kPvaph, 1 / 1.3)),
              1e-15);
    // Above pvaph: the air volume fraction w mixes air into the liquid.
    const double p = 4e5;
    const double rho_l = Liquid(tfrholiqnode, p, T), rho_a = At(tfrhogaspti_, p, T, kAir);
    const double w0 = 1.293 * 0.02 / rho_a;
    const double w = w0 / (f->liquid_density_ref / rho_l * 0.98 + w0);
    EXPECT_LE(Relative(At(tfrhopti_, p, T, kAir), rho_l * (1 - w) + w * rho_a), 1e-14);
    EXPECT_LE(Relative(At(tfmupti_, p, T, kAir), w * 1.8e-5 + (1 - w) * Liquid(tfmunode, p, T)), 1e-14);
    EXPECT_LE(Relative(At(tfalphapti_, p, T, kAir), (1 - w) * Liquid(tfalphanode, p, T) + w / TK), 1e-14);
    EXPECT_LE(Relative(At(tfcppti_, p, T, kAir), x * 1004 + (1 - x) * Liquid(tfcpnode, p, T)), 1e-14);
    double pp = p, TT = T;
    int index = kAir;
    ThhNode node;
    tfinittempnode(&node, &pp, &TT, &index);
    EXPECT_LE(Relative(tfvoidnode(&node), w), 1e-14);
    // At and below pvapl: all vapour, void fraction 1, expansion 1/T_K.
    pp = kPvapl;
    EXPECT_EQ(tfvoidnode(&node), 1.0);
    EXPECT_LE(Relative(tfalphanode(&node), 1 / TK), 1e-15);
    EXPECT_EQ(tfbulkrelfa(&node), 0.0);
    pp = 1000;
    EXPECT_EQ(tfvoidnode(&node), 1.0);
    // The vapour mass fraction moves from 0 at pvaph to 1 at pvapl.
    pp = kPvaph;
    EXPECT_EQ(tfxvapfanode(&node), 0.0);
    pp = kPvapl;
    EXPECT_EQ(tfxvapfanode(&node), 1.0);
}

TEST_F(FreeAir, WithoutAirTheLiquidValuesStand) {
    DefineFreeAir(kAir, 0.0);
    int index = kAir, one = 1;
    double tau = 1, dissolve = 1;
    tfsetaerdyn(&one, &tau, &dissolve, &index);
    for (double p : {kPvaph, 1e6}) {
        for (double T : {5.0, 60.0}) {
            EXPECT_EQ(At(tfrhopti_, p, T, kAir), Liquid(tfrholiqnode, p, T));
            EXPECT_EQ(At(tfmupti_, p, T, kAir), Liquid(tfmunode, p, T));
            EXPECT_EQ(At(tfalphapti_, p, T, kAir), Liquid(tfalphanode, p, T));
            EXPECT_EQ(At(tflampti_, p, T, kAir), Liquid(tflamnode, p, T));
        }
    }
}

// Every law continuous across both vapour pressures.
TEST_F(FreeAir, LawsAreContinuousAtBothVapourPressures) {
    DefineFreeAir();
    const PtiLaw laws[] = {tfrhopti_, tfmupti_, tflampti_, tfcppti_, tfhpti_, tfspti_, tfalphapti_, tfbulkpti_};
    for (double edge : {kPvaph, kPvapl}) {
        for (double T : {10.0, 60.0}) {
            for (int i = 0; i < 8; ++i) {
                const double at = At(laws[i], edge, T, kAir);
                const double inside = At(laws[i], edge == kPvaph ? edge - 1e-6 : edge + 1e-6, T, kAir);
                EXPECT_LE(Relative(inside, at), 1e-9) << "law " << i << " at " << edge << " T " << T;
            }
        }
    }
}

// T ds/dT equals the specific heat where the vapour fraction stands still; without the gas
// temperature term in every zone it does not above pvapl.
TEST_F(FreeAir, SpecificHeatMatchesTheEntropy) {
    DefineFreeAir();
    for (double p : {kPvaph, 1e5, 3e6, kPvapl, 5000.0}) {
        for (double T : {5.0, 40.0, 80.0}) {
            const double hT = 1e-3;
            const double slope = (At(tfspti_, p, T + hT, kAir) - At(tfspti_, p, T - hT, kAir)) / (2 * hT);
            EXPECT_LE(Relative((T + 273.15) * slope, At(tfcppti_, p, T, kAir)), 1e-6) << p << " " << T;
            // The enthalpy agrees as well.
            const double dh = (At(tfhpti_, p, T + hT, kAir) - At(tfhpti_, p, T - hT, kAir)) / (2 * hT);
            EXPECT_LE(Relative(dh, At(tfcppti_, p, T, kAir)), 1e-6) << p << " " << T;
        }
    }
}

TEST_F(FreeAir, FrozenBulkModulusMatchesTheDensity) {
    DefineFreeAir();
    for (double p : {kPvaph, 1e5, 1e6, 2e7}) {
        for (double T : {10.0, 70.0}) {
            const double h = 1e-4 * p;
            const double slope = (At(tfrhopti_, p + h, T, kAir) - At(tfrhopti_, p - h, T, kAir)) / (2 * h);
            EXPECT_LE(Relative(At(tfbulkfpti_, p, T, kAir), At(tfrhopti_, p, T, kAir) / slope), 1e-6) << p << " " << T;
        }
    }
}

TEST_F(FreeAir, VapourZoneTermsAndDerivatives) {
    DefineFreeAir();
    int index = kAir;
    double p = 25000, T = 30, dx = 1e-3, dxu = 0;
    ThhNode node;
    tfinittempnode(&node, &p, &T, &index);
    node.dx = &dx;
    node.dxu = &dxu;
    // Derivatives of the vapour mass fraction against differences.
    double dmdp = 0, dmdT = 0;
    double rho_l = tfrholiqnode(&node), rho_v = tfrhovapfanode(&node), alpha = tfalphaliqnode(&node);
    double tau = 1 / (T + 273.15);
    EXPECT_EQ(tfdxvapfa(&node, &rho_l, &rho_v, &alpha, &tau, &dmdp, &dmdT), dmdT);
    auto mv = [&](double pp, double TT) {
        double a = pp, b = TT;
        ThhNode other;
        tfinittempnode(&other, &a, &b, &index);
        return tfxvapfanode(&other);
    };
    EXPECT_LE(Relative(dmdp, (mv(p + 0.01, T) - mv(p - 0.01, T)) / 0.02), 1e-6);
    EXPECT_LE(Relative(dmdT, (mv(p, T + 1e-3) - mv(p, T - 1e-3)) / 2e-3), 1e-6);
    // The effective modulus carries the vaporisation term.
    const double R = tfbulkrelfa(&node);
    EXPECT_NE(R, 0.0);
    EXPECT_LE(Relative(tfbulknode(&node), 1 / (R + 1 / tfbulkfnode(&node))), 1e-15);
    // Rates of volume and enthalpy with the released air.
    const th_fluid* f = Fluid();
    const double m = tfxvapfanode(&node);
    EXPECT_LE(Relative(tfdvdtxfa(&node), dx * (1 / tfrhoairnode(&node) - (1 - m) / rho_l - m / rho_v)), 1e-15);
    const double hg = (T - f->tref_energy) * 1004 + f->href, hv = (T - f->tref_energy) * 1850 + f->href;
    EXPECT_LE(Relative(tfdhdtxfa(&node), (hg - tfhliqnode(&node) * (1 - m) - hv * m) * dx), 1e-14);
    double out[3] = {7, 8, 9};
    tfhderivfa(&node, &out[0], &out[1], &out[2]);
    const double E = (hv - tfhliqnode(&node)) * (1 - *node.x);
    EXPECT_LE(Relative(out[1], dmdp * E), 1e-14);
    EXPECT_LE(Relative(out[2], dmdT * E), 1e-14);
    EXPECT_GT(out[0], 0.0);
    EXPECT_NE(tfisencorrfa(&node), 0.0);
    // Outside the vapour zone nothing is written and there is no correction.
    for (double outside : {kPvaph, 1e6, kPvapl, 100.0}) {
        p = outside;
        double keep[3] = {7, 8, 9};
        tfhderivfa(&node, &keep[0], &keep[1], &keep[2]);
        EXPECT_EQ(keep[0], 7.0);
        EXPECT_EQ(keep[1], 8.0);
        EXPECT_EQ(keep[2], 9.0);
        EXPECT_EQ(tfisencorrfa(&node), 0.0);
    }
}

TEST_F(FreeAir, FailingRulesStopEvenWhenQuiet) {
    DefineFreeAir();
    LeaveFirstCall();
    Evaluate(0);
    tfsetquiet(1);
    struct Case {
        double (*law)(double*, double*, int*, double);
        double liquid;
        const char* err;
    };
    auto rho = [](double* p, double* T, int* i, double v) { return tfrhofapti_(p, T, i, v); };
    auto mu = [](double* p, double* T, int* i, double v) { return tfmufapti_(p, T, i, 1000, v); };
    auto lam = [](double* p, double* T, int* i, double v) { return tflamfapti_(p, T, i, v); };
    auto cp = [](double* p, double* T, int* i, double v) { return tfcpfapti_(p, T, i, v); };
    const Case cases[] = {
        {rho, -1, "\nError in thermal hydraulic fluid 51\n\ndensity should be greater than zero.\n"},
        {mu, -1e6, "\nError in thermal hydraulic fluid 51\n\nabsolute viscosity should be greater than zero.\n"},
        {lam, -1e6, "\nError in ThermoFluid 51\n\nthermal conductivity should be greater than zero"},
        {cp, -1e6, "\nError in ThermoFluid 51\n\nspecific heat should be greater than zero\n"},
    };
    for (const Case& c : cases) {
        ClearOutput();
        s->exitCode = 0;
        double p = 1e6, T = 20;
        int index = kAir;
        EXPECT_TRUE(Stops([&] { c.law(&p, &T, &index, c.liquid); }));
        EXPECT_EQ(Out().err, c.err);
    }
}

TEST_F(FreeAir, DefineFreeAirStoresTheGasPart) {
    DefineFreeAir();
    const double fraction = tfdefinefreeair(kAir, 1, 25, 40000, 30000, 18, 1.7e-5, 1.1e-5, 1.0, 1.4, 1.25);
    const th_fluid* f = Fluid();
    EXPECT_EQ(f->char_kind, 20.0);
    EXPECT_EQ(f->gas_content, 0.01);
    EXPECT_EQ(f->inv_polytropic_index, 1 / 1.4);
    EXPECT_EQ(f->vapour_density_ref, 0.001 * 40000 * 18 / kThhVapourDensityDivisor);
    EXPECT_EQ(f->cp_gas, 1004.0);
    EXPECT_EQ(f->solubility, 0.09);
    EXPECT_EQ(f->solubility_law, 1);
    // The free-air density recorded the liquid density; the mass fraction uses gas_density.
    const double rho = Liquid(tfrholiqnode, kThhPatm, 0.0);
    EXPECT_EQ(f->liquid_density_ref, rho);
    EXPECT_EQ(fraction, 1.25 * 0.01 / (0.99 * rho + 1.25 * 0.01));
    EXPECT_EQ(f->gas_mass_fraction_ref, fraction);
    EXPECT_EQ(f->defining, 0);
    EXPECT_EQ(tfgetquiet(), 0);
    // Other models take the liquid density of the same state: a number, not 1 or NaN.
    for (int model : {0, 2, 3}) {
        const double other = tfdefinefreeair(kAir, model, 25, 40000, 30000, 18, 1.7e-5, 1.1e-5, model == 0 ? 0 : 1.0,
                                             1.4, 1.25);
        EXPECT_EQ(f->liquid_density_ref, rho) << model;
        EXPECT_EQ(other, model == 0 ? 0.0 : fraction) << model;
    }
}

}  // namespace
