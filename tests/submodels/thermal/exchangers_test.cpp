// Exchanger coefficients and effectiveness: identifiers that write nothing, the j of no
// flow, negative correlation values clamped with their messages once and only in output
// evaluations, tables as expressions, and the NTU problem and effectiveness edge cases.
#include "submodels/thermal/exchangers.h"

#include <cmath>
#include <string>
#include <vector>

#include "submodels/thermal/thermal_script.h"
#include "tables/strinit/strinit.h"

namespace {

const char kNusseltNegative[] = "\nNusselt number evaluation is negative, its value is limited to 0.0";

// One call of thexchangerhtc_ with a plain air-like state; outputs start at a sentinel.
struct Htc {
    double G = 2, lambda = 0.026, mu = 1.85e-5, cp = 1006, Dh = 0.004, himp = 50, Nuimp = 12, Numin = 0;
    double coefficients[3] = {0.023, 0.8, 0.4};
    int identifier = 0;
    int selector[2] = {2, 1};
    double geometry[11] = {2.0e-3, 3.2e-3, 5.0, 0.15e-3, 0, 0, 0, 0, 0, 0, 7.5e-3};
    int handles[3] = {-1, -1, -1};
    double Relow = 2000, Rehigh = 4000, factor = 1, Re = 5000, Pr = 0.71;
    double Nu = -99, j = -99, h = -99;
    int once = 0;

    int Call() {
        return thexchangerhtc_(&G, &lambda, &mu, &cp, &Dh, &himp, &Nuimp, &Numin, coefficients, &identifier, selector,
                               geometry, handles, &Relow, &Rehigh, &factor, &Re, &Pr, &Nu, &j, &h, &once);
    }
};

class Exchangers : public ThermalTest {
protected:
    // A strinit object of an expression over the names.
    int Expression(const std::string& text, std::vector<std::string> names) {
        std::vector<char*> pointers;
        for (std::string& n : names) pointers.push_back(n.data());
        int dimension = static_cast<int>(names.size()), count = dimension, interpolation = 2, discontinuity = 0;
        int indicators[8] = {1, 1, 1, 1, 1, 1, 1, 1}, modes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        double ends[8] = {};
        const int handle = strinit(text.c_str(), &dimension, names.empty() ? nullptr : pointers.data(), &count,
                                   &interpolation, indicators, modes, ends, &discontinuity);
        EXPECT_GE(handle, 0) << text << Err();
        return handle;
    }
};

TEST_F(Exchangers, IdentifiersOutsideTheListWriteNothing) {
    for (int id : {8, 42, -1}) {
        Htc c;
        c.identifier = id;
        EXPECT_EQ(c.Call(), 0);
        EXPECT_EQ(c.Nu, -99);
        EXPECT_EQ(c.j, -99);
        EXPECT_EQ(c.h, -99);
        EXPECT_EQ(c.Dh, 0.004);
        EXPECT_EQ(c.Re, 5000);
    }
    // A finned surface outside the list, or no flow through a listed one: all zero.
    for (std::vector<int> selector : {std::vector<int>{2, 4}, {3, 3}, {4, 9}}) {
        Htc c;
        c.identifier = kThHtcFinnedSurface;
        c.selector[0] = selector[0];
        c.selector[1] = selector[1];
        EXPECT_EQ(c.Call(), 0);
        EXPECT_EQ(c.Nu, 0);
        EXPECT_EQ(c.j, 0);
        EXPECT_EQ(c.h, 0);
    }
    Htc still;
    still.identifier = kThHtcFinnedSurface;
    still.G = 0;
    EXPECT_EQ(still.Call(), 0);
    EXPECT_EQ(still.Re, 0);
    EXPECT_EQ(still.h, 0);
    // Family 4 needs a surface code of -1 or 1.
    Htc odd;
    odd.identifier = kThHtcFinnedSurface;
    odd.selector[0] = 4;
    odd.selector[1] = 10;
    odd.geometry[0] = 0.5;
    odd.Call();
    EXPECT_EQ(odd.Nu, 0);
    EXPECT_EQ(odd.Dh, 0.004);
    // Another family passes the caller's j through the Colburn finish, clamped at 0.
    for (double given : {0.004, -0.5}) {
        Htc other;
        other.identifier = kThHtcFinnedSurface;
        other.selector[0] = 9;
        other.j = given;
        EXPECT_EQ(other.Call(), 0);
        EXPECT_EQ(other.j, std::max(given, 0.0));
        EXPECT_DOUBLE_EQ(other.h, other.G * other.j * other.cp / std::pow(other.Pr, 2.0 / 3.0));
        EXPECT_DOUBLE_EQ(other.Nu, other.h * other.Dh / other.lambda);
        EXPECT_EQ(other.Re, 5000);
    }
    EXPECT_EQ(Err(), "");
}

TEST_F(Exchangers, ColburnFactorOfNoFlow) {
    // An imposed Nusselt number has j = 0 only at Re exactly 0; the others for every Re <= 0.
    Htc imposed;
    imposed.identifier = kThHtcImposedNusselt;
    imposed.Re = 0;
    imposed.Call();
    EXPECT_EQ(imposed.j, 0);
    EXPECT_EQ(imposed.Nu, 12);
    EXPECT_DOUBLE_EQ(imposed.h, 12 * 0.026 / 0.004);
    imposed.Re = -10;
    imposed.Call();
    EXPECT_DOUBLE_EQ(imposed.j, 12 / (-10 * std::cbrt(0.71)));
    Htc law;
    law.coefficients[1] = 1;  // Re^1: a negative Re gives a negative Nu, clamped
    law.Re = -10;
    law.Call();
    EXPECT_EQ(law.Nu, 0);
    EXPECT_EQ(law.j, 0);
    const int lam = Expression("5 + 0*Re*Pr", {"Re", "Pr"});
    const int tur = Expression("7 + 0*Re*Pr", {"Re", "Pr"});
    for (int id : {kThHtcLaminarTurbulentTables, kThHtcTanhTables}) {
        Htc c;
        c.identifier = id;
        c.handles[0] = lam;
        c.handles[1] = tur;
        c.Re = -3;
        if (id == kThHtcTanhTables) {
            c.handles[0] = Expression("5 + 0*Re*Pr*a*b", {"Re", "Pr", "a", "b"});
            c.handles[1] = Expression("7 + 0*Re*Pr*a*b", {"Re", "Pr", "a", "b"});
        }
        c.Call();
        EXPECT_GT(c.Nu, 0) << id;
        EXPECT_EQ(c.j, 0) << id;
    }
    // The Colburn-factor table gives nothing without flow, without evaluating its table.
    Htc colburn;
    colburn.identifier = kThHtcColburnTable;
    colburn.Re = 0;
    EXPECT_EQ(colburn.Call(), 0);
    EXPECT_EQ(colburn.Nu, 0);
    EXPECT_EQ(colburn.j, 0);
    EXPECT_EQ(colburn.h, 0);
    EXPECT_EQ(Err(), "");
}

TEST_F(Exchangers, TablesAsExpressions) {
    Htc two;
    two.identifier = kThHtcLaminarTurbulentTables;
    two.handles[0] = Expression("-1 + 0*Re*Pr", {"Re", "Pr"});
    two.handles[1] = Expression("0.01*Re*Pr", {"Re", "Pr"});
    two.Call();
    // A non-positive laminar value leaves the turbulent one alone.
    EXPECT_EQ(two.Nu, 0.01 * 5000 * 0.71);
    two.handles[0] = Expression("30 + 0*Re*Pr", {"Re", "Pr"});
    two.Call();
    double a = 30, b = 0.01 * 5000 * 0.71, k = 0.01;
    EXPECT_EQ(two.Nu, thsmoothmax(&a, &b, &k));

    // Power law bounded below by a table of Re: j stays what the smooth maximum gave.
    Htc bounded;
    bounded.identifier = kThHtcPowerLawTable;
    bounded.handles[0] = Expression("40 + 0*Re", {"Re"});
    bounded.Call();
    double table = 40, law = 0.023 * std::pow(5000.0, 0.8) * std::pow(0.71, 0.4);
    EXPECT_EQ(bounded.Nu, thsmoothmax(&table, &law, &k));
    EXPECT_DOUBLE_EQ(bounded.j, bounded.Nu / (5000 * std::cbrt(0.71)));
    EXPECT_DOUBLE_EQ(bounded.h, bounded.Nu * 0.026 / 0.004);

    // Colburn table of (Re, geometry 1, geometry 2).
    Htc colburn;
    colburn.identifier = kThHtcColburnTable;
    colburn.handles[2] = Expression("0.01 + 0*Re + x*y", {"Re", "x", "y"});
    EXPECT_EQ(colburn.Call(), 0);
    const double j = 0.01 + 3.2e-3 * 5.0;
    EXPECT_DOUBLE_EQ(colburn.j, j);
    EXPECT_DOUBLE_EQ(colburn.h, 2 * j * 1006 / std::pow(0.71, 2.0 / 3.0));
    EXPECT_DOUBLE_EQ(colburn.Nu, colburn.h * 0.004 / 0.026);

    // Tanh blend between the laminar and turbulent tables, whichever order the bounds come.
    Htc blend;
    blend.identifier = kThHtcTanhTables;
    blend.Re = 2500;
    blend.handles[0] = Expression("10 + 0*Re*Pr*a*b", {"Re", "Pr", "a", "b"});
    blend.handles[1] = Expression("50 + 0*Re*Pr*a*b", {"Re", "Pr", "a", "b"});
    blend.Call();
    const double c = std::tanh(8.0 * 500 / 2000 - 4);
    EXPECT_DOUBLE_EQ(blend.Nu, ((1 + c) * 50 + (1 - c) * 10) / 2);
    EXPECT_EQ(Err(), "");
}

// The negative-value messages of every identifier that has one: printed during an output
// evaluation while the flag is 0, which they set; the value is 0 in every case.
TEST_F(Exchangers, NegativeValuesAreClampedAndToldOnce) {
    struct Case {
        const char* name;
        int identifier;
        double Re;
        const char* message;
    };
    const int negative2 = Expression("-2 + 0*Re*Pr", {"Re", "Pr"});
    const int negative4 = Expression("-2 + 0*Re*Pr*a*b", {"Re", "Pr", "a", "b"});
    const int negativeJ = Expression("-0.01 + 0*Re*a*b", {"Re", "a", "b"});
    const std::vector<Case> cases = {
        {"power law", kThHtcPowerLaw, 5000, kNusseltNegative},
        {"bounded power law", kThHtcPowerLawTable, 5000, kNusseltNegative},
        {"two tables", kThHtcLaminarTurbulentTables, 5000, kNusseltNegative},
        {"imposed Nu", kThHtcImposedNusselt, 5000, kNusseltNegative},
        {"imposed h", kThHtcImposedCoefficient, 5000,
         "\nImposed convective heat exchange coefficient is negative, its value is limited to 0.0"},
        {"colburn table", kThHtcColburnTable, 5000,
         "\nColburn j-factor evaluation is negative, its value is limited to 0.0"},
        {"turbulent", kThHtcTanhTables, 5000,
         "\nTurbulent Nusselt number evaluation is negative, its value is limited to 0.0"},
        {"laminar", kThHtcTanhTables, 1000,
         "\nLaminar Nusselt number evaluation is negative, its value is limited to 0.0"},
    };
    for (const Case& k : cases) {
        Htc c;
        c.identifier = k.identifier;
        c.Re = k.Re;
        c.coefficients[0] = -0.023;
        c.Nuimp = -4;
        c.himp = -8;
        c.handles[0] = c.handles[1] = k.identifier == kThHtcTanhTables ? negative4 : negative2;
        if (k.identifier == kThHtcPowerLawTable) c.handles[0] = Expression("-50 + 0*Re", {"Re"});
        c.handles[2] = negativeJ;
        const bool colburn = k.identifier == kThHtcColburnTable;
        // Outside an output evaluation: silent, the flag stays 0 (the Colburn table still
        // reports its negative j).
        Outputs(false);
        EXPECT_EQ(c.Call(), colburn ? 1 : 0) << k.name;
        EXPECT_EQ(c.once, 0) << k.name;
        EXPECT_EQ(Err(), "") << k.name;
        EXPECT_EQ(c.Nu, 0) << k.name;
        EXPECT_EQ(c.h, 0) << k.name;
        Outputs(true);
        EXPECT_EQ(c.Call(), 1) << k.name;
        EXPECT_EQ(c.once, 1) << k.name;
        EXPECT_EQ(Err(), k.message) << k.name;
        EXPECT_EQ(c.Nu, 0) << k.name;
        EXPECT_EQ(c.h, 0) << k.name;
        EXPECT_EQ(c.Call(), colburn ? 1 : 0) << k.name;
        EXPECT_EQ(Err(), "") << k.name;
        Outputs(false);
    }
}

TEST_F(Exchangers, NtuProblems) {
    struct Case {
        int problem;
        double C1, C2;
        double Cmin, Cr, NTU;
    };
    const double R1 = 0.01, R2 = 0.02, Rw = 0.005;
    for (const Case& c : std::vector<Case>{{0, 300, 600, 300, 0.5, 1 / (0.035 * 300)},
                                           {0, 800, 200, 200, 0.25, 1 / (0.035 * 200)},
                                           {0, 5e-7, 2e-7, 2e-7, 1, 1e6},
                                           {0, 0, 0, 0, 1, 1e6},
                                           {1, 300, 600, 600, 0, 1 / (0.035 * 600)},
                                           {2, 300, 600, 300, 0, 1 / (0.035 * 300)}}) {
        double T1 = 20, T2 = 80, C1 = c.C1, C2 = c.C2, r1 = R1, r2 = R2, rw = Rw;
        double NTU = -1, Cmin = -1, Cr = -1, Qmax = -1;
        EXPECT_EQ(
            thntuproblem_(const_cast<int*>(&c.problem), &T1, &C1, &r1, &T2, &C2, &r2, &rw, &NTU, &Cmin, &Cr, &Qmax), 1);
        EXPECT_EQ(Cmin, c.Cmin);
        EXPECT_EQ(Cr, c.Cr);
        EXPECT_DOUBLE_EQ(NTU, c.NTU);
        EXPECT_EQ(Qmax, 60 * c.Cmin);
        // Without the three resistances NTU is left alone.
        NTU = -1;
        thntuproblem_(const_cast<int*>(&c.problem), &T1, &C1, &r1, &T2, &C2, nullptr, &rw, &NTU, &Cmin, &Cr, &Qmax);
        EXPECT_EQ(NTU, -1);
    }
    EXPECT_EQ(Err(), "");
    int problem = 3;
    double x = 1, NTU = -1, Cmin = -1, Cr = -1, Qmax = -1;
    EXPECT_EQ(thntuproblem_(&problem, &x, &x, &x, &x, &x, &x, &x, &NTU, &Cmin, &Cr, &Qmax), -1);
    EXPECT_EQ(Err(), "Unknown identifier for NTU problem. Please use of the predefined identifiers in NTU_public.\n");
    EXPECT_EQ(Cmin, -1);
    EXPECT_EQ(Qmax, -1);
}

class Effectiveness : public Exchangers {
protected:
    int Eff(int configuration, double NTU, double Cr, double* eps, double gain = 1, int messages = 1, int phase = 0,
            int handle = -1, std::vector<double> x = {0, 0, 0, 0, 0}, double Ca = 0, double Cb = 0) {
        return theffectiveness_(&phase, &configuration, &NTU, &Cr, &x[0], &x[1], &Ca, &x[2], &x[3], &Cb, &x[4], &gain,
                                &handle, &messages, eps);
    }
};

TEST_F(Effectiveness, ClassicalValuesAndSaturation) {
    double eps = -1;
    ASSERT_EQ(Eff(1, 1.0, 0.5, &eps), 1);
    EXPECT_NEAR(eps, 0.5647, 5e-5);
    Eff(1, 2.5, 1.0, &eps);
    EXPECT_EQ(eps, 2.5 / 3.5);
    Eff(1, 2.5, 1.0 - 5e-7, &eps);
    EXPECT_EQ(eps, 2.5 / 3.5);
    // No capacity ratio, or a phase change on one side: 1 - exp(-NTU) in every configuration.
    for (int configuration : {1, 2, 3, 4, 5, 6}) {
        Eff(configuration, 0.8, 0.0, &eps);
        EXPECT_EQ(eps, 1 - std::exp(-0.8)) << configuration;
        Eff(configuration, 0.8, 0.6, &eps, 1, 1, 2);
        EXPECT_EQ(eps, 1 - std::exp(-0.8)) << configuration;
    }
    EXPECT_EQ(Err(), "");
    // 0.7 doubled is saturated: the message flag tells and returns 2; without it, 1.
    const double ntu = -std::log(0.3);
    EXPECT_EQ(Eff(6, ntu, 0.0, &eps, 2.0), 2);
    EXPECT_EQ(eps, 1.0);
    EXPECT_EQ(Err(),
              "\nAt t=0 the thermal effectiveness value (1.400000) is not in range [0-1].\n"
              "\nThe thermal effectiveness is therefore saturated at 1.000000.\n");
    EXPECT_EQ(Eff(6, ntu, 0.0, &eps, 2.0, 0), 1);
    EXPECT_EQ(eps, 1.0);
    EXPECT_EQ(Eff(6, ntu, 0.0, &eps, -1.0, 0), 1);
    EXPECT_EQ(eps, 0.0);
    EXPECT_EQ(Err(), "");
    int phase = 0, configuration = 6, handle = -1;
    double NTU = ntu, Cr = 0, z = 0;
    EXPECT_EQ(theffectivenessq_(&phase, &configuration, &NTU, &Cr, &z, &z, &z, &z, &z, &z, &z, &handle, &eps), 1);
    EXPECT_NEAR(eps, 0.7, 1e-15);
    // Unknown configurations.
    for (int unknown : {0, 7, 13, 25}) {
        eps = -1;
        EXPECT_EQ(Eff(unknown, 1, 0.5, &eps), -1);
        EXPECT_EQ(eps, 0);
        EXPECT_EQ(Err(), "Unknown identifier of efficiency expression (" + std::to_string(unknown) + ").\n");
        configuration = unknown;
        EXPECT_EQ(theffectivenessq_(&phase, &configuration, &NTU, &Cr, &z, &z, &z, &z, &z, &z, &z, &handle, &eps), -1);
        Err();
    }
}

TEST_F(Effectiveness, TablesAndCapacitySides) {
    const int table = Expression("0.1*a + 0.01*b", {"a", "b"});
    double eps = -1;
    // x1, x2, x3, x4, x5
    const std::vector<double> x = {2, 9, 3, 5, 4};
    Eff(11, 1.5, 0.5, &eps, 1, 1, 0, table, x);
    EXPECT_DOUBLE_EQ(eps, 0.155);
    Eff(12, 1.5, 0.5, &eps, 1, 1, 0, table, x);
    EXPECT_DOUBLE_EQ(eps, 0.405);
    Eff(21, 1.5, 0.5, &eps, 1, 1, 0, table, x);
    EXPECT_DOUBLE_EQ(eps, 0.23);
    // 22 to 24: the table value scaled by the chosen side over the smaller capacity rate.
    const double v = 0.23;
    Eff(23, 0, 0, &eps, 1, 1, 0, table, x, 400, 800);
    EXPECT_DOUBLE_EQ(eps, v);
    Eff(24, 0, 0, &eps, 1, 1, 0, table, x, 800, 2000);
    EXPECT_DOUBLE_EQ(eps, 2000 * v / 800);
    // 22 takes side a when x2 >= x4, else side b.
    Eff(22, 0, 0, &eps, 1, 1, 0, table, x, 2000, 800);
    EXPECT_DOUBLE_EQ(eps, 2000 * v / 800);
    Eff(22, 0, 0, &eps, 1, 1, 0, table, {2, 1, 3, 5, 4}, 2000, 800);
    EXPECT_DOUBLE_EQ(eps, v);
    // No capacity rate on one side: all of it is exchanged.
    for (int configuration : {22, 23, 24}) {
        Eff(configuration, 0, 0, &eps, 1, 1, 0, table, x, 0, 800);
        EXPECT_EQ(eps, 1.0);
    }
    EXPECT_EQ(Err(), "");
}

TEST_F(Effectiveness, SideEffectiveness) {
    double C1 = 200, C2 = 800, eps = 0.6, e1 = -1, e2 = -1;
    EXPECT_EQ(thsideeffectiveness_(&C1, &C2, &eps, &e1, &e2), 1);
    EXPECT_EQ(e1, 0.6);
    EXPECT_EQ(e2, 0.6 * 200 / 800);
    C1 = 0;
    thsideeffectiveness_(&C1, &C2, &eps, &e1, &e2);
    EXPECT_EQ(e1, 0.6);
    EXPECT_EQ(e2, 0.0);
}

TEST_F(Exchangers, SmoothMaximum) {
    double k = 0.01;
    for (double a : {0.0, 2.0, -3.0}) {
        double b = a;
        EXPECT_EQ(thsmoothmax(&a, &b, &k), a * 1.01) << a;
    }
    double a = 10, b = 1e3;
    EXPECT_EQ(thsmoothmax(&a, &b, &k), 1e3);
    b = 1;
    EXPECT_EQ(thsmoothmax(&a, &b, &k), 10);
    a = 0;
    b = 5;
    EXPECT_EQ(thsmoothmax(&a, &b, &k), 5);
}

}  // namespace
