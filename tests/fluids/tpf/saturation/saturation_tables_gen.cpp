// The built-in saturation tables of the pseudo-pure blends and air come from the library itself:
// bubble and dew pressures from the pack's ancillaries (pack_references.h), the saturated
// densities from the library's density solver on the fluid's pseudo-pure equation, started from
// the pack's density ancillaries; pressure rows invert the pressure ancillaries. Rows the
// tables quote are kept as quoted, with what the equation gives printed beside them.
//
// The test regenerates every table and compares it with fluids/tpf/saturation/tpf_saturation_tables.cpp;
//   test_fluids_tpf --gtest_filter=SaturationTables.* --write
// rewrites that file.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/pack_references.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_saturation_build.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/system/vex_alloc.h"
#include "saturation_table_text.h"
#include "solvers/nonlinear/nonlinear_solvers.h"

namespace {

using tpf_table_text::Number;
using tpf_table_text::Row;
using tpf_table_text::TableText;
using tpf_table_text::Writing;

// Point counts include the critical point that heads the curves; interior points are dense
// towards the upper end.
struct TableSet {
    int code;
    const char* name;
    int helmholtzRow;
    int tPoints;
    double tLow, tHigh;
    int pPoints;
    double pLow, pHigh;
};

constexpr TableSet kSets[] = {
    {23, "R404A", 31, 48, 200.0, 345.265, 57, 50000.0, 3734700.0},
    {24, "R407C", 34, 82, 200.0, 359.3425, 143, 12000.0, 4631495.496},
    {25, "R410A", 36, 62, 200.0, 344.4935, 489, 30000.0, 4900000.0},
    {26, "R507A", 38, 62, 200.0, 343.67, 62, 25000.0, 3697520.0},
    {39, "AIR", 46, 85, 60.0, 132.6311, 92, 50.0, 3785015.0},
};

// The rows the tables quote: air's first pressure row lies below its equation's range (59.75 K).
constexpr Row kAirFirstPressureRow = {50.0, 46.07794063, 46.07794063, 1012.990103, 0.0037807526};
constexpr Row kAirLastPressureRow = {3785015.0, 132.4890427, 132.6312, 358.8001578, 301.0591409};

const PackAncillary& Ancillary(int code, const char* kind) {
    for (const PackAncillary& a : kPseudoPureAncillaries)
        if (a.code == code && std::string(a.kind) == kind) return a;
    throw std::runtime_error("no ancillary");
}

// Pressures in Pa, densities in kg/m3.
double Evaluate(const PackAncillary& a, double T) {
    double theta = 1.0 - T / a.t_r;
    if (theta < 0.0) theta = 0.0;  // above the ancillary's own reducing temperature: its top value
    double sum = 0.0;
    for (int i = 0; i < a.count; ++i) sum += a.n[i] * std::pow(theta, a.t[i]);
    const double value = a.form == 2 ? a.reducing * (1.0 + sum) : a.reducing * std::exp((a.using_tau_r ? a.t_r / T : 1.0) * sum);
    return a.kind[0] == 'r' ? value * a.molar_mass / 1000.0 : value;
}

// The temperature at which a pressure ancillary gives p, on [its lower limit, T_r].
const PackAncillary* g_inverted = nullptr;
double g_target = 0.0;
double Residual(double* T) { return std::log(Evaluate(*g_inverted, *T) / g_target); }

double Invert(const PackAncillary& a, double p) {
    g_inverted = &a;
    g_target = p;
    double lo = a.t_min, hi = a.t_r, T = 0.5 * (lo + hi);
    double flo = Residual(&lo), fhi = Residual(&hi);
    int maxit = 200, ok = 0;
    nlsolvb(&lo, &T, &hi, &flo, &fhi, Residual, &maxit, &ok);
    return ok == 1 ? T : NAN;
}

struct Generated {
    std::vector<Row> byT, byP;
    std::string notes;  // the quoted rows with what the equation gives
};

// A fluid record on the pseudo-pure equation of a row, as the library sets it up (scaled mapping).
struct PseudoPureFluid {
    explicit PseudoPureFluid(int row) {
        fluid = tpf_fluid_new();
        TpfHelmholtzModel* m = fluid->helmholtz_model = tpf_helm_model_new();
        m->cache->set_row = row;
        double tmin, tmax, pmax, rhomax, R, omega;
        m->params = tpf_helm_parameters(row, &tmin, &tmax, &pmax, &rhomax, &R, &omega);
        m->mapping = kTpfMappingScaled;
        m->r_spec = 1000.0 * R / m->params->molar_mass;
        m->inv_rho_red = 1.0 / (m->params->molar_mass * m->params->rho_red);
    }
    ~PseudoPureFluid() {
        tpf_fluid_clear(fluid);
        VexFree(fluid);
    }
    double Density(double p, double T, double start) {
        int side = -1, crossed = 0;
        return 1.0 / tpf_helm_volume_pt_side(fluid, p, T, 1.0 / start, &side, &crossed);
    }
    // Near the critical end the ancillary's start can lead the solver onto the unstable or the
    // other branch; the row before (same phase, the next lower T or p) then starts it again. A
    // root is taken when it is stable and continues its phase's trend. Where the equation has no
    // such root at the ancillary's state (it lies past the phase's spinodal), the ancillary's
    // own density stands, there and at every later row of the phase: closer to the critical
    // point the branch does not come back.
    double Saturated(double p, double T, double start, double previous, bool liquid, int* restarts, int* kept) {
        bool& latched = liquid ? liquidKept : vapourKept;
        if (latched) {
            ++*kept;
            return start;
        }
        auto fits = [&](double rho) {
            if (!(tpf_helm_dpdv(fluid->helmholtz_model, rho, T) < 0.0)) return false;
            return previous <= 0.0 || (liquid ? rho < previous : rho > previous);
        };
        const double rho = Density(p, T, start);
        if (fits(rho) || previous <= 0.0) return rho;
        ++*restarts;
        const double again = Density(p, T, previous);
        if (fits(again)) return again;
        ++*kept;
        latched = true;
        return start;
    }
    // Each table starts with both phases solved.
    void NewTable() { liquidKept = vapourKept = false; }
    TpfFluid* fluid;
    bool liquidKept = false, vapourKept = false;
};

// Ascending points from low to high, dense towards high.
std::vector<double> Grid(int n, double low, double high) {
    std::vector<double> g(static_cast<std::size_t>(n));
    tpf_quadratic_grid(n, high, low, g.data());
    return std::vector<double>(g.rbegin(), g.rend());
}

Generated Generate(const TableSet& s) {
    Generated out;
    PseudoPureFluid f(s.helmholtzRow);
    const PackAncillary &pL = Ancillary(s.code, "pL"), &pV = Ancillary(s.code, "pV");
    const PackAncillary &rL = Ancillary(s.code, "rhoL"), &rV = Ancillary(s.code, "rhoV");
    int restarts = 0, kept = 0;
    auto previous = [](const std::vector<Row>& rows, int k) { return rows.empty() ? 0.0 : rows.back()[k]; };
    for (double T : Grid(s.tPoints - 1, s.tLow, s.tHigh)) {
        const double pb = Evaluate(pL, T), pd = Evaluate(pV, T);
        const double liquid = f.Saturated(pb, T, Evaluate(rL, T), previous(out.byT, 3), true, &restarts, &kept);
        const double vapour = f.Saturated(pd, T, Evaluate(rV, T), previous(out.byT, 4), false, &restarts, &kept);
        out.byT.push_back({T, pb, pd, liquid, vapour});
    }
    f.NewTable();
    auto pressureRow = [&](double p) {
        const double tb = Invert(pL, p), td = Invert(pV, p);
        const double liquid = f.Saturated(p, tb, Evaluate(rL, tb), previous(out.byP, 3), true, &restarts, &kept);
        const double vapour = f.Saturated(p, td, Evaluate(rV, td), previous(out.byP, 4), false, &restarts, &kept);
        return Row{p, tb, td, liquid, vapour};
    };
    auto noteRestarts = [&] {
        if (restarts + kept > 0)
            out.notes += "// " + std::string(s.name) + ": " + std::to_string(restarts) +
                         " densities started again from the row before; " + std::to_string(kept) +
                         " are the ancillary's own (no root of the equation on their branch).\n";
    };
    if (s.code != 39) {
        for (double p : Grid(s.pPoints - 1, s.pLow, s.pHigh)) out.byP.push_back(pressureRow(p));
        noteRestarts();
        return out;
    }
    // Air: from the bubble pressure at the equation's lower limit on; the first and last rows
    // as quoted.
    out.byP.push_back(kAirFirstPressureRow);
    std::vector<double> grid = Grid(s.pPoints - 2, Evaluate(pL, pL.t_min), s.pHigh);
    grid.pop_back();
    for (double p : grid) out.byP.push_back(pressureRow(p));
    const Row own = pressureRow(kAirLastPressureRow[0]);
    out.byP.push_back(kAirLastPressureRow);
    noteRestarts();
    out.notes += "// AIR, pressure row " + Number(kAirFirstPressureRow[0]) +
                " Pa: quoted; below the equation's range (59.75 K), not reproduced.\n"
                "// AIR, pressure row " + Number(own[0]) + " Pa: quoted; the equation gives T_bubble " +
                Number(own[1]) + " K, T_dew " + Number(own[2]) + " K, rho' " + Number(own[3]) + ", rho'' " +
                Number(own[4]) + " kg/m3.\n";
    return out;
}

std::string FileText(const std::vector<Generated>& all) {
    std::string text =
        "// Generated by tests/fluids/tpf/saturation/saturation_tables_gen.cpp (run its test with --write); do not edit by\n"
        "// hand. Bubble and dew pressures from the ancillary equations of the published-data pack, saturated\n"
        "// densities from the library's density solver on each fluid's pseudo-pure equation; rows ascending.\n"
        "// Temperature rows {T [K], p_bubble, p_dew [Pa], rho_liquid, rho_vapor [kg/m3]}, pressure rows\n"
        "// {p [Pa], T_bubble, T_dew [K], rho_liquid, rho_vapor [kg/m3]}.\n"
        "#include \"fluids/tpf/saturation/tpf_saturation_build.h\"\n\nnamespace {\n\n";
    std::string list;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TableSet& s = kSets[i];
        text += all[i].notes;
        text += TableText(s.name, "Temperature", all[i].byT) + "\n" + TableText(s.name, "Pressure", all[i].byP) + "\n";
        list += "    {" + std::to_string(s.code) + ", 0, " + std::to_string(all[i].byT.size()) + ", " + s.name +
                "Temperature},\n    {" + std::to_string(s.code) + ", 1, " + std::to_string(all[i].byP.size()) + ", " +
                s.name + "Pressure},\n";
    }
    text += "}  // namespace\n\nconst TpfSaturationTable TpfPseudoPureTables[] = {\n" + list + "};\n";
    text += "const int TpfPseudoPureTableCount = " + std::to_string(2 * all.size()) + ";\n";
    return text;
}

class SaturationTables : public tpftest::TpfRun {};

TEST_F(SaturationTables, AreTheLibrarysOwnComputation) {
    std::vector<Generated> all;
    for (const TableSet& s : kSets) all.push_back(Generate(s));
    EXPECT_EQ(Captured().err, "");
    if (Writing()) {
        std::ofstream(tpftest::SourcePath("../fluids/tpf/saturation/tpf_saturation_tables.cpp")) << FileText(all);
        for (const Generated& g : all) std::printf("%s", g.notes.c_str());
        GTEST_SKIP() << "written; rebuild and run again to compare";
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        const TableSet& s = kSets[i];
        SCOPED_TRACE(s.name);
        for (int kind = 0; kind < 2; ++kind) {
            const std::vector<Row>& rows = kind == 0 ? all[i].byT : all[i].byP;
            const TpfSaturationTable* t = tpf_pseudo_pure_table(s.code, kind);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->rows, static_cast<int>(rows.size()));
            for (int r = 0; r < t->rows; ++r)
                for (int k = 0; k < 5; ++k)
                    EXPECT_NEAR(t->data[r][k], rows[r][k], 1e-12 * std::fabs(rows[r][k]))
                        << (kind ? "pressure" : "temperature") << " row " << r << " column " << k;
        }
    }
}

}  // namespace
