// The built-in bubble and dew tables of the blends with separate curves come from the library's
// own phase envelope: each blend is registered with the multi-fluid model, and its rows are the
// envelope's bubble and dew pressures and saturated densities at the row's temperature, or its
// bubble and dew temperatures and densities at the row's pressure. Rows are spaced from the
// table's low end to its high end, denser towards the top (the quadratic grid of the saturation
// builders); where the envelope's top lies below a table's high end the rows stop 0.01 K (or
// 1e-5 of the pressure) below the top and the file says by how much they fall short. The rows
// quoted as published are kept as quoted, with what the envelope gives beside them.
//
// The test regenerates R410A's tables (each blend's envelope is a costly build under the
// sanitizers) and compares them with fluids/tpf/saturation/tpf_blend_tables.cpp;
//   test_fluids_tpf --gtest_filter=BlendTables.* --write
// regenerates all six and rewrites that file.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fluids/tpf/mixture_test_support.h"
#include "fluids/tpf/mixtures/tpf_envelope.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_saturation_build.h"
#include "fluids/tpf/saturation/tpf_spinodal.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/system/vex_alloc.h"
#include "saturation_table_text.h"

namespace {

using tpf_table_text::Number;
using tpf_table_text::Row;
using tpf_table_text::TableText;
using tpf_table_text::Writing;

// Point counts include the end point that closes the curves.
struct BlendSet {
    int code;
    const char* name;
    std::vector<int> components;
    std::vector<double> mass;
    int tPoints;
    double tLow, tHigh;
    int pPoints;
    double pLow, pHigh;
};

const BlendSet kSets[] = {
    {24, "R407C", {9, 11, 12}, {0.23, 0.25, 0.52}, 85, 160.0, 359.34389, 502, 10000.0, 4640140.458},
    {25, "R410A", {9, 11}, {0.5, 0.5}, 72, 150.0, 344.4935, 66, 5000.0, 4901100.0},
    {476, "R454C", {9, 20}, {0.215, 0.785}, 79, 125.0, 358.86228, 68, 10.0, 4321423.0},
    {548, "R450A", {12, 21}, {0.42, 0.58}, 70, 170.0, 377.62476, 59, 5000.0, 3822452.0},
    {552, "R452B", {9, 11, 20}, {0.67, 0.07, 0.26}, 70, 130.0, 350.247665, 78, 5000.0, 5220874.0},
    {802, "R455A", {4, 9, 20}, {0.03, 0.215, 0.755}, 67, 125.0, 358.803, 79, 50.0, 4659952.0},
};

// The rows quoted as published.
constexpr Row kR407CFirstTemperatureRow = {160, 616.4375479, 233.5998466, 1584.378975, 0.015146249};
constexpr Row kR410APressureRows[3] = {{5000, 176.4910871, 176.5969942, 1485.015961, 0.2486653364},
                                       {105000, 222.4100627, 222.4888757, 1347.472595, 4.316553777},
                                       {4901100, 344.4916834, 344.4930708, 467.265265, 457.5119995}};

std::vector<double> Grid(int n, double low, double high) {
    std::vector<double> g(static_cast<std::size_t>(n));
    tpf_quadratic_grid(n, high, low, g.data());
    return std::vector<double>(g.rbegin(), g.rend());
}

// ---- bubble points below the envelope's bubble side ----
// The envelope's march ends where its bubble side comes back below the temperature of its
// first dew point, so a table that starts colder (or at a lower pressure) than the bubble side
// reaches has those bubble points solved here directly: successive substitution of the K
// factors at T, and the secant rule on T at p. Units inside: mol/dm3, kPa.

double DensityAt(TpfFluid* f, const double* x, double p, double T, double rho) {
    for (int k = 0; k < 200; ++k) {
        const double step = (p - tpf_mix_x_pressure(f, x, rho, T)) / tpf_mix_x_dpdrho(f, x, rho, T);
        rho = std::fmax(0.5 * rho, std::fmin(1.5 * rho, rho + step));
        if (std::fabs(step) < 1e-15 * rho) break;
    }
    return rho;
}

void LnF(TpfFluid* f, const double* w, double rho, double T, double* out) {
    double wx[5];
    for (int i = 0; i < f->component_count; ++i) wx[i] = w[i];
    const double delta = rho * tpf_mix_reducing_volume(f, wx), tau = tpf_mix_reducing_temperature(f, wx) / T;
    tpf_mix_dnalphar_dn(f, wx, delta, tau, out);
    for (int i = 0; i < f->component_count; ++i) out[i] += std::log(w[i] * rho * kTpfMixR * T);
}

struct Bubble {
    double p, rhoL, rhoV, y[5];
};

// The bubble point of the feed at T from the start in b; false when it does not settle.
bool BubbleAt(TpfFluid* f, double T, Bubble* b) {
    const int n = f->component_count;
    const double* z = f->mole_fractions;
    for (int it = 0; it < 2000; ++it) {
        b->rhoL = DensityAt(f, z, b->p, T, b->rhoL);
        b->rhoV = DensityAt(f, b->y, b->p, T, b->rhoV);
        // phi_L / phi_V from ln(x rho R T) + d(n alpha_r)/dn (free of ln Z, which a liquid at a
        // few pascals holds to only about 1e-8).
        double lnL[5], lnV[5], S = 0.0, w[5];
        LnF(f, z, b->rhoL, T, lnL);
        LnF(f, b->y, b->rhoV, T, lnV);
        for (int i = 0; i < n; ++i) {
            w[i] = z[i] * std::exp((lnL[i] - std::log(z[i])) - (lnV[i] - std::log(b->y[i])));
            S += w[i];
        }
        double change = 0.0;
        for (int i = 0; i < n; ++i) {
            change = std::fmax(change, std::fabs(w[i] / S - b->y[i]));
            b->y[i] = w[i] / S;
        }
        b->p *= S;
        if (std::fabs(S - 1.0) < 1e-12 && change < 1e-12) return b->rhoL > 1.5 * b->rhoV;
    }
    return false;
}

// A start at T from the envelope's curves, extrapolated as they are.
Bubble BubbleStart(TpfFluid* f, double T) {
    SaturationCurves* c = f->mixture_model->saturation;
    Bubble b{};
    const double M = f->molar_mass_g;
    b.rhoL = tpf_sat_rho_liquid_t(c, T) / M;
    b.p = 0.0;
    // Wilson's K factors give the pressure and the incipient vapour.
    double K[5], S = 0.0;
    for (int i = 0; i < f->component_count; ++i) {
        const TpfFluid* ci = f->components[i];
        K[i] = ci->p_crit * std::exp(5.373 * (1.0 + ci->acentric_factor) * (1.0 - ci->t_crit / T));
        b.p += f->mole_fractions[i] * K[i];
    }
    for (int i = 0; i < f->component_count; ++i) {
        b.y[i] = f->mole_fractions[i] * K[i] / b.p;
        S += b.y[i];
    }
    for (int i = 0; i < f->component_count; ++i) b.y[i] /= S;
    b.rhoV = b.p / (kTpfMixR * T);
    return b;
}

struct Generated {
    std::vector<Row> byT, byP;
    std::string notes;
};

Generated Generate(const BlendSet& s) {
    Generated out;
    tpftest::MixturePtr f(tpf_fluid_new());
    std::vector<int> codes = s.components;
    std::vector<double> mass = s.mass;
    EXPECT_EQ(tpf_init_fluid(f.get(), s.code, kTpfModelMixture, static_cast<int>(codes.size()), codes.data(),
                             mass.data()),
              0)
        << s.name;
    if (f->mixture_model == nullptr) return out;
    SaturationCurves* c = f->mixture_model->saturation;
    auto byT = [&](double T) {
        return Row{T, tpf_sat_p_bubble(c, T), tpf_sat_p_dew(c, T), tpf_sat_rho_liquid_t(c, T), tpf_sat_rho_vapor_t(c, T)};
    };
    auto byP = [&](double p) {
        return Row{p, tpf_sat_t_bubble(c, p), tpf_sat_t_dew(c, p), tpf_sat_rho_liquid_p(c, p), tpf_sat_rho_vapor_p(c, p)};
    };
    auto quoted = [&](const Row& q, const Row& own) {
        out.notes += "// " + std::string(s.name) + ", row " + Number(q[0]) + ": quoted; the envelope gives " +
                     Number(own[1]) + ", " + Number(own[2]) + ", " + Number(own[3]) + ", " + Number(own[4]) + ".\n";
    };
    double tHigh = s.tHigh, pHigh = s.pHigh;
    if (c->t_max_t - 0.01 < tHigh) {
        tHigh = c->t_max_t - 0.01;
        out.notes += "// " + std::string(s.name) + ": the envelope's highest temperature is " + Number(c->t_max_t) +
                     " K; the temperature rows end at " + Number(tHigh) + " K, " + Number(s.tHigh - tHigh) +
                     " K short of the table's range.\n";
    }
    if (c->p_max_p * (1.0 - 1e-5) < pHigh) {
        pHigh = c->p_max_p * (1.0 - 1e-5);
        out.notes += "// " + std::string(s.name) + ": the envelope's highest pressure is " + Number(c->p_max_p) +
                     " Pa; the pressure rows end at " + Number(pHigh) + " Pa, " + Number(s.pHigh - pHigh) +
                     " Pa short of the table's range.\n";
    }
    // Where the envelope's bubble side ends: its densest traced point.
    double tBubbleEnd = 0.0, pBubbleEnd = 0.0;
    {
        SpinodalTable* table = tpf_spinodal_new(f.get(), 3000);
        PhaseEnvelope* e = tpf_envelope_new(f.get(), 1500);
        EXPECT_EQ(tpf_spinodal_build(f.get(), f->mole_fractions, table), 0);
        EXPECT_EQ(tpf_envelope_trace(f.get(), table, e), 0);
        if (e->count > 0) {
            tBubbleEnd = e->t[e->count - 1];
            pBubbleEnd = 1000.0 * e->p[e->count - 1];
        }
        tpf_envelope_free(e);
        tpf_spinodal_free(table);
        VexFree(table);
    }
    int direct = 0;
    auto solvedByT = [&](double T) {
        Row r = byT(T);
        if (T >= tBubbleEnd) return r;
        Bubble b = BubbleStart(f.get(), T);
        EXPECT_TRUE(BubbleAt(f.get(), T, &b)) << s.name << " " << T;
        r[1] = 1000.0 * b.p;
        r[3] = f->molar_mass_g * b.rhoL;
        ++direct;
        return r;
    };
    auto solvedByP = [&](double p) {
        Row r = byP(p);
        if (p >= pBubbleEnd) return r;
        // The secant rule on ln p_bubble(T) from the dew temperature down.
        double t0 = r[2], t1 = r[2] - 2.0;
        Bubble b0 = BubbleStart(f.get(), t0), b1 = BubbleStart(f.get(), t1);
        bool ok = BubbleAt(f.get(), t0, &b0) && BubbleAt(f.get(), t1, &b1);
        for (int k = 0; ok && k < 60 && std::fabs(t1 - t0) > 1e-11 * t1; ++k) {
            const double f0 = std::log(1000.0 * b0.p / p), f1 = std::log(1000.0 * b1.p / p);
            const double t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
            t0 = t1;
            b0 = b1;
            t1 = t2;
            ok = BubbleAt(f.get(), t1, &b1);
        }
        EXPECT_TRUE(ok) << s.name << " " << p;
        r[1] = t1;
        r[3] = f->molar_mass_g * b1.rhoL;
        ++direct;
        return r;
    };
    for (double T : Grid(s.tPoints - 1, s.tLow, tHigh)) out.byT.push_back(solvedByT(T));
    if (s.code == 24) {
        quoted(kR407CFirstTemperatureRow, out.byT.front());
        out.byT.front() = kR407CFirstTemperatureRow;
    }
    if (s.code == 25) {
        // The quoted first two and last rows, the others between the second and the last.
        for (const Row& q : kR410APressureRows) quoted(q, byP(q[0]));
        out.byP.push_back(kR410APressureRows[0]);
        for (double p : Grid(s.pPoints - 2, kR410APressureRows[1][0], kR410APressureRows[2][0]))
            out.byP.push_back(solvedByP(p));
        out.byP[1] = kR410APressureRows[1];
        out.byP.back() = kR410APressureRows[2];
    } else {
        for (double p : Grid(s.pPoints - 1, s.pLow, pHigh)) out.byP.push_back(solvedByP(p));
    }
    if (direct > 0)
        out.notes += "// " + std::string(s.name) + ": " + std::to_string(direct) +
                     " bubble points below the envelope's bubble side (" + Number(tBubbleEnd) + " K, " +
                     Number(pBubbleEnd) + " Pa) solved directly.\n";
    return out;
}

std::string FileText(const std::vector<Generated>& all) {
    std::string text =
        "// Generated by tests/fluids/tpf/saturation/blend_tables_gen.cpp (run its test with --write); do not edit by hand.\n"
        "// Bubble and dew values from the library's phase envelope of each blend on the multi-fluid model;\n"
        "// rows ascending, denser towards the top. Temperature rows {T [K], p_bubble, p_dew [Pa], rho_liquid,\n"
        "// rho_vapor [kg/m3]}, pressure rows {p [Pa], T_bubble, T_dew [K], rho_liquid, rho_vapor [kg/m3]}.\n"
        "#include \"fluids/tpf/saturation/tpf_saturation_build.h\"\n\nnamespace {\n\n";
    std::string list;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const BlendSet& s = kSets[i];
        text += all[i].notes;
        text += TableText(s.name, "Temperature", all[i].byT) + "\n" + TableText(s.name, "Pressure", all[i].byP) + "\n";
        list += "    {" + std::to_string(s.code) + ", 0, " + std::to_string(all[i].byT.size()) + ", " + s.name +
                "Temperature},\n    {" + std::to_string(s.code) + ", 1, " + std::to_string(all[i].byP.size()) + ", " +
                s.name + "Pressure},\n";
    }
    text += "}  // namespace\n\nconst TpfSaturationTable TpfBlendTables[] = {\n" + list + "};\n";
    text += "const int TpfBlendTableCount = " + std::to_string(2 * all.size()) + ";\n";
    return text;
}

class BlendTables : public tpftest::TpfRun {};

TEST_F(BlendTables, AreTheLibrarysOwnEnvelope) {
    if (Writing()) {
        std::vector<Generated> all;
        for (const BlendSet& s : kSets) all.push_back(Generate(s));
        std::ofstream(tpftest::SourcePath("../fluids/tpf/saturation/tpf_blend_tables.cpp")) << FileText(all);
        for (const Generated& g : all) std::printf("%s", g.notes.c_str());
        GTEST_SKIP() << "written; rebuild and run again to compare";
    }
    const BlendSet& s = kSets[1];
    ASSERT_EQ(s.code, 25);
    const Generated g = Generate(s);
    std::printf("%s", g.notes.c_str());
    for (int kind = 0; kind < 2; ++kind) {
        const std::vector<Row>& rows = kind == 0 ? g.byT : g.byP;
        const TpfSaturationTable* t = tpf_blend_table(s.code, kind);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->rows, static_cast<int>(rows.size()));
        ASSERT_EQ(t->rows + 1, kind == 0 ? s.tPoints : s.pPoints);
        for (int r = 0; r < t->rows; ++r)
            for (int k = 0; k < 5; ++k)
                EXPECT_NEAR(t->data[r][k], rows[r][k], 1e-9 * std::fabs(rows[r][k]))
                    << (kind ? "pressure" : "temperature") << " row " << r << " column " << k;
    }
}

// Every code's curves build, run up to their end point and keep the quoted rows.
TEST_F(BlendTables, CurvesBuildForEveryCode) {
    for (const BlendSet& s : kSets) {
        SCOPED_TRACE(s.name);
        SaturationCurves* c = tpf_sat_new();
        tpf_blend_curves_t(s.code, c);
        tpf_blend_curves_p(s.code, c);
        for (int h : {c->spl_p_bubble_of_t, c->spl_p_dew_of_t, c->spl_rho_liquid_of_t, c->spl_rho_vapor_of_t,
                      c->spl_t_bubble_of_p, c->spl_t_dew_of_p, c->spl_rho_liquid_of_p, c->spl_rho_vapor_of_p,
                      c->spl_slope_of_t, c->spl_intercept_of_t})
            EXPECT_GE(h, 0);
        double T = 0.0, p = 0.0, rho = 0.0;
        ASSERT_TRUE(tpf_blend_end_point(s.code, 0, &T, &p, &rho));
        EXPECT_EQ(c->t_max_t, T);
        const TpfSaturationTable* t = tpf_blend_table(s.code, 0);
        EXPECT_EQ(t->rows + 1, s.tPoints);
        EXPECT_EQ(tpf_blend_table(s.code, 1)->rows + 1, s.pPoints);
        EXPECT_LT(t->data[t->rows - 1][0], T);
        // Below the top the bubble side lies above the dew side.
        const double Tm = t->data[t->rows / 2][0];
        EXPECT_NEAR(tpf_sat_p_bubble(c, Tm), t->data[t->rows / 2][1], 1e-9 * t->data[t->rows / 2][1]);
        EXPECT_GE(tpf_sat_p_bubble(c, Tm), tpf_sat_p_dew(c, Tm));
        if (s.code == 25) {
            EXPECT_NEAR(tpf_sat_t_bubble(c, 5000.0), 176.4910871, 1e-9);
        }
        if (s.code == 24) {
            EXPECT_NEAR(tpf_sat_p_dew(c, 160.0), 233.5998466, 1e-7);
        }
        tpf_sat_release(c);
        VexFree(c);
    }
    EXPECT_EQ(tpf_blend_table(23, 0), nullptr);
}

}  // namespace
