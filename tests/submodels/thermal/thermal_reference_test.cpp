// The thermal library against scipy (tests/submodels/thermal/thermal_reference.py): the
// enthalpy of every kind of specific heat against quad and its spline against CubicSpline,
// the phase-change set-up against quad of the triangular specific heat, and the rates of a
// small network against the textbook conductances.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "submodels/thermal/thermal_script.h"
#include "tables/splines/grid_spline.h"

namespace {

using Record = std::map<std::string, std::vector<double>>;

// Line, Text and End fill in.txt for the reference script, and Compute runs the script and reads
// out.txt back as one Record per block that ends in "end". Each test writes all of its input
// before it calls Compute once.
class Reference : public ThermalTest {
protected:
    // Runs the script on what was written; false (with the reason) when scipy is missing. A
    // script that fails fails the test.
    bool Compute(const std::string& mode, std::vector<Record>* results, std::string* why) {
        // scipy is checked before anything else. Without it Compute returns false and sets why,
        // and the caller turns that into GTEST_SKIP instead of a failure.
        if (std::system("/usr/bin/python3 -c 'import scipy' > /dev/null 2>&1") != 0) {
            *why = "python3-scipy is not installed: no thermal references";
            return false;
        }
        // Closing flushes everything that Line, Text and End wrote, so the script reads the whole
        // input. One of Line or Text must already have opened the file.
        input.close();
        const std::string command = "/usr/bin/python3 " + std::string(VEX_TEST_SOURCE_DIR) +
                                    "/submodels/thermal/thermal_reference.py " + mode + " " + (dir / "in.txt") + " " +
                                    (dir / "out.txt");
        // A failing script still returns true, so the caller does not skip. Nothing has been
        // appended to results, so the caller's check on the number of records fails as well.
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "the reference script failed: " << command;
            return true;
        }
        std::ifstream output(dir / "out.txt");
        std::string line;
        // Each line of out.txt is a key followed by numbers. An empty record is opened before
        // reading and again after each "end", and the final pop_back drops the last one. For
        // example, "h 1 2", "end", "h 3", "end" gives {h: [1, 2]} and {h: [3]}. A last block with
        // no "end" is dropped too.
        results->emplace_back();
        while (std::getline(output, line)) {
            std::istringstream stream(line);
            std::string key;
            stream >> key;
            if (key == "end") {
                results->emplace_back();
                continue;
            }
            // A key repeated within one block appends to the same vector. strtod is given no end
            // pointer, so a token that is not a number becomes 0.
            std::vector<double>& values = results->back()[key];
            std::string token;
            while (stream >> token) values.push_back(std::strtod(token.c_str(), nullptr));
        }
        results->pop_back();
        return true;
    }
    void Line(const std::string& key, const std::vector<double>& values) {
        // The file is opened lazily in dir on the first Line or Text call.
        if (!input.is_open()) input.open(dir / "in.txt");
        input << key;
        char text[40];
        for (double v : values) {
            // %.17g writes enough digits for a double to round-trip, so the script sees exactly
            // the values the library was evaluated at.
            std::snprintf(text, sizeof text, " %.17g", v);
            input << text;
        }
        input << "\n";
    }
    void Text(const std::string& key, const std::string& text) {
        if (!input.is_open()) input.open(dir / "in.txt");
        input << key << " " << text << "\n";
    }
    void End() { input << "end\n"; }

    // This stream is shared by Line, Text and End and closed only by Compute.
    std::ofstream input;
};

// The largest difference relative to the largest reference value.
double WorstRelative(const std::vector<double>& ours, const std::vector<double>& reference) {
    // The result is the largest absolute difference divided by the largest |reference|, not a
    // per-element ratio. For ours {1, 2.1} against {1, 2} it is 0.1 / 2 = 0.05. A size mismatch is
    // reported, but only the common prefix is compared, and an all-zero reference gives the
    // absolute difference.
    EXPECT_EQ(ours.size(), reference.size());
    double scale = 0.0, worst = 0.0;
    for (double r : reference) scale = std::max(scale, std::fabs(r));
    for (std::size_t k = 0; k < std::min(ours.size(), reference.size()); ++k)
        worst = std::max(worst, std::fabs(ours[k] - reference[k]));
    return scale > 0 ? worst / scale : worst;
}

// grid and h hold our enthalpies at the nodes, and probes and hp hold them between nodes. kind
// picks what the script is told to rebuild: 2 polynomial, 3 linear table, 4 cubic table, 5
// expression.
struct EnthalpyCase {
    const char* name;
    int kind;  // of the specific heat
    int index;
    std::vector<double> grid, h, probes, hp;
};

TEST_F(Reference, EnthalpiesAreIntegralsOfTheSpecificHeat) {
    Write("cp.data", "-20 800\n0 820\n50 900\n100 950\n200 980\n");
    const std::string table = "-20 800 0 820 50 900 100 950 200 980";
    ASSERT_EQ(Aluminium(1), 0);
    ASSERT_EQ(Strings(2, "1000", "cp.data", "1", -20, 200, 1, 1), 0);        // linear, end segments continued
    ASSERT_EQ(Strings(3, "1000", "cp.data", "1", -20, 200, 1, 2), 0);        // linear, end values held
    ASSERT_EQ(Strings(4, "1000", "cp.data", "1", -20, 200, 2, 1, 1, 1), 0);  // natural, linear beyond
    {
        // Clamped with given end slopes, cubic beyond.
        int type = 2, mode = 1, boundary = 2, extrapolation = 2;
        // The end slopes 1.5 and -0.25 and boundary and extrapolation 2 are written again for the
        // script as {2, 1.5, -0.25, 2} in the "cubic" line.
        double zero = 0, first = 1.5, last = -0.25, tmin = -20, tmax = 200;
        ASSERT_EQ(thDefineSolidFromStrings("1000", "cp.data", "1", nullptr, &type, &mode, &boundary, &extrapolation,
                                           &zero, &first, &zero, &zero, &last, &zero, &tmin, &tmax, 5),
                  0);
    }
    ASSERT_EQ(Strings(6, "1000", "1000 + 0.5*T + 2e-4*T^2", "1", 0, 100), 0);

    // Grids reach beyond the validity domains: evaluations between accepted points do not warn.
    Flag(kEvalOrdinary);
    // Only the polynomial case has its grid here. The others take their grid from their enthalpy
    // spline below.
    std::vector<EnthalpyCase> cases = {
        {"polynomial", 2, 1, {-99, -50, -3.5, 0, 27, 100, 300, 659}, {}, {}, {}},
        {"linear table", 3, 2, {}, {}, {}, {}},
        {"linear table held", 3, 3, {}, {}, {}, {}},
        {"cubic table", 4, 4, {}, {}, {}, {}},
        {"clamped cubic table", 4, 5, {}, {}, {}, {}},
        {"expression", 5, 6, {}, {}, {}, {}},
    };
    for (EnthalpyCase& c : cases) {
        ThermalMaterial* m = Material(c.index);
        if (c.kind != 2) {
            // For the spline kinds the nodes are the spline's own axis. h at the nodes tests the
            // integral, and probes 37% of the way into an interval test the interpolation between
            // nodes.
            const NdSpline* spline = FindNdSpline(m->solidHandles[kThEnthalpy]);
            ASSERT_NE(spline, nullptr);
            c.grid.assign(spline->axes[0], spline->axes[0] + spline->points[0]);
            // k + 1 < size keeps k + 1 inside the grid. The expression case, with its dense grid,
            // probes only every 13th interval: k = 0, 13, 26 and so on.
            for (std::size_t k = 0; k + 1 < c.grid.size(); k += c.kind == 5 ? 13 : 1)
                c.probes.push_back(c.grid[k] + 0.37 * (c.grid[k + 1] - c.grid[k]));
        }
        for (double T : c.grid) {
            double h = 0;
            ASSERT_EQ(thSolidProp(m, kThEnthalpy, T, &h), 0);
            c.h.push_back(h);
        }
        for (double T : c.probes) {
            double h = 0;
            thSolidProp(m, kThEnthalpy, T, &h);
            c.hp.push_back(h);
        }
        // Every case is closed by End, so Compute returns one record per case in the same order
        // and results[k] pairs with cases[k].
        Text("name", c.name);
        Line("kind", {double(c.kind)});
        // These are the terms of cp = 903 (1 + 0.0006893 d - 1.694e-7 d^2) with d = T - 27, the
        // form the registry test checks for the same material file.
        if (c.kind == 2) Line("poly", {27, 903, 0.0006893, -1.694e-7});
        if (c.kind == 3 || c.kind == 4) Text("table", table);
        // 1 is sent for index 2 (end segments continued) and 2 for index 3 (end values held),
        // mirroring the extrapolation argument each was defined with.
        if (c.kind == 3) Line("linear", {double(c.index == 2 ? 1 : 2)});
        if (c.kind == 4)
            Line("cubic", c.index == 4 ? std::vector<double>{1, 0, 0, 1} : std::vector<double>{2, 1.5, -0.25, 2});
        if (c.kind == 5) Text("expr", "1000 + 0.5*T + 2e-4*T^2");
        Line("grid", c.grid);
        Line("h", c.h);
        Line("probe", c.probes);
        End();
    }
    // Err() is empty although the grids leave the validity domains. With the ordinary flag no
    // warning is printed.
    ASSERT_EQ(Err(), "");
    std::vector<Record> results;
    std::string why;
    if (!Compute("enthalpy", &results, &why)) GTEST_SKIP() << why;
    ASSERT_EQ(results.size(), cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const EnthalpyCase& c = cases[k];
        const double h = WorstRelative(c.h, results[k]["h"]);
        // The tolerances differ: 1e-10 for the node enthalpies against quad, 1e-12 for values
        // between nodes against CubicSpline.
        EXPECT_LE(h, 1e-10) << c.name;
        std::printf("%-20s enthalpy worst %.3g (h from %.10g to %.10g)", c.name, h, c.h.front(), c.h.back());
        if (c.kind != 2) {
            const double spline = WorstRelative(c.hp, results[k]["hp"]);
            EXPECT_LE(spline, 1e-12) << c.name;
            std::printf(", spline worst %.3g", spline);
        }
        std::printf("\n");
    }
}

TEST_F(Reference, PhaseChangeEnthalpyRisesByTheIntegralOfItsSpecificHeat) {
    const char* solid = "2000 + 2*T";
    const char* liquid = "2500 + T + 0.01*T^2";
    ASSERT_EQ(Strings(1, "900", solid, "0.4", -50, 100), 0);
    int spline[5] = {2, 1, 1, 1, 1};
    double boundary[6] = {};
    double domain[2] = {0, 150};
    int one = 1;
    ASSERT_EQ(RegisterThLiquidProps_("800", liquid, "0.2", spline, boundary, domain, &one), 0);
    double L = 1.8e5, melting[3] = {20, 30, 24}, freezing[3] = {15, 28, 21};
    ASSERT_EQ(RegisterThMeltingFreezing_(&L, melting, freezing, nullptr, &one), 0);
    ThermalMaterial* m = Material(1);
    auto value = [&](int (*f)(ThermalMaterial*, int, double, double*), int p, double T) {
        double v = 0;
        EXPECT_EQ(f(m, p, T, &v), 0);
        return v;
    };
    // The ends of each range: solid below, liquid above, and the range's own formula.
    const double melt = value(thLiquidProp, kThEnthalpy, 30) - value(thSolidProp, kThEnthalpy, 20);
    const double freeze = value(thLiquidProp, kThEnthalpy, 28) - value(thSolidProp, kThEnthalpy, 15);
    // At each range start the range formula must meet the solid enthalpy, and below at each range
    // end it must meet the liquid enthalpy. Tolerances are relative.
    for (double T : {20.0, 15.0})
        EXPECT_NEAR(value(T == 20 ? thMeltingProp : thFreezingProp, kThEnthalpy, T), value(thSolidProp, kThEnthalpy, T),
                    1e-9 * std::fabs(value(thSolidProp, kThEnthalpy, T)));
    for (double T : {30.0, 28.0})
        EXPECT_NEAR(value(T == 30 ? thMeltingProp : thFreezingProp, kThEnthalpy, T),
                    value(thLiquidProp, kThEnthalpy, T), 1e-9 * std::fabs(value(thLiquidProp, kThEnthalpy, T)));
    // The samples span the melting range and include its peak at 24.
    std::vector<double> samples = {20, 21.5, 23, 24, 25, 27.5, 30};
    std::vector<double> cpm;
    for (double T : samples) cpm.push_back(value(thMeltingProp, kThSpecificHeat, T));

    // Both expressions go on one line joined by "|".
    Text("expr", std::string(solid) + "|" + liquid);
    // The order is melting start, end and peak, then freezing start, end and peak, then the latent
    // heat.
    Line("ranges", {20, 30, 24, 15, 28, 21, L});
    Line("samples", samples);
    End();
    std::vector<Record> results;
    std::string why;
    if (!Compute("phase", &results, &why)) GTEST_SKIP() << why;
    ASSERT_EQ(results.size(), 1u);
    Record& r = results[0];
    EXPECT_NEAR(melt, r["integrals"][0], 1e-9 * r["integrals"][0]);
    EXPECT_NEAR(freeze, r["integrals"][1], 1e-9 * r["integrals"][1]);
    // Entries 2 and 7 of the specific-heat transition values are checked against the script's
    // melting and freezing peaks.
    EXPECT_NEAR(m->transitionValues[kThSpecificHeat][2], r["peaks"][0], 1e-9 * r["peaks"][0]);
    EXPECT_NEAR(m->transitionValues[kThSpecificHeat][7], r["peaks"][1], 1e-9 * r["peaks"][1]);
    EXPECT_LE(WorstRelative(cpm, r["cpm"]), 1e-9);
    std::printf("melting %.3g, freezing %.3g relative\n", std::fabs(melt - r["integrals"][0]) / melt,
                std::fabs(freeze - r["integrals"][1]) / freeze);
}

TEST_F(Reference, NetworkRatesFollowTheTextbookConductances) {
    ASSERT_EQ(Aluminium(1), 0);
    // rp[0] of each capacity is its mass, the same value that is written to the script as
    // "masses".
    std::vector<Thc000Slices> capacities(3);
    const double masses[3] = {0.3, 0.5, 0.8};
    for (int k = 0; k < 3; ++k) {
        capacities[k].instance = k + 1;
        capacities[k].rp[0] = masses[k];
    }
    std::vector<Thcd00Slices> conductions(6);
    std::vector<double> links, geometry;
    // Conduction k links capacity k % 3 to (k + 1) % 3, so each pair is linked twice: k = 2 and k
    // = 5 both go from 2 to 0. Each links entry is (instance, from, to).
    for (int k = 0; k < 6; ++k) {
        Thcd00Slices& c = conductions[k];
        c.instance = k + 1;
        c.ip[0] = k + 1;
        // Area and length vary per link: k = 0 has 50 mm**2 and 4 mm, and k = 5 has 100 mm**2 and
        // 9 mm.
        c.rp[0] = 50 + 10 * k;                      // mm**2
        c.rp[1] = 4 + k;                            // mm
        if (k == 5) std::swap(c.rp[10], c.rp[12]);  // shells from the outside in
        links.insert(links.end(), {double(k + 1), double(k % 3), double((k + 1) % 3)});
        // All 13 geometry numbers are copied after the swap, so the script sees what each link was
        // given.
        geometry.insert(geometry.end(), c.rp, c.rp + 13);  // as entered
    }
    // Init runs inside Run, so a stop comes back as a nonzero code instead of ending the process.
    ASSERT_EQ(Run([&] {
                  for (auto& c : capacities) c.Init();
                  for (auto& c : conductions) c.Init();
              }),
              0);
    // Seed 5 makes the 25 sets of states and heats the same on every run.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> temperature(-60.0, 400.0), heat(-20.0, 20.0);
    std::vector<double> states, flows, rates;
    for (int n = 0; n < 25; ++n) {
        for (auto& c : capacities) {
            c.t1 = temperature(random);
            // dh[3] carries the random outside heat. dh[0..2] start at zero each step and collect
            // the conduction flows.
            std::fill(c.dh, c.dh + 4, 0.0);
            c.dh[3] = heat(random);
            states.push_back(c.t1);
            flows.push_back(c.dh[3]);
        }
        for (int k = 0; k < 6; ++k) {
            Thcd00Slices& c = conductions[k];
            Thc000Slices& a = capacities[k % 3];
            Thc000Slices& b = capacities[(k + 1) % 3];
            c.Calc(a.t1, b.t1);
            // A link adds its flow to a at slot k / 3 and takes it from b at slot 1 + k / 3. For k
            // = 4, capacity 1 gains at slot 1 and capacity 2 loses at slot 2, so the heat that
            // leaves one enters the other.
            a.dh[k / 3] += c.dh1;
            b.dh[1 + k / 3] -= c.dh1;
        }
        for (auto& c : capacities) {
            // Calc runs only after all six links are done, so each rate sees every flow into its
            // capacity.
            c.Calc();
            rates.push_back(c.dt1);
        }
    }
    EXPECT_EQ(Err(), "");
    for (auto& c : capacities) c.End();
    for (auto& c : conductions) c.End();

    Line("masses", {masses[0], masses[1], masses[2]});
    Line("links", links);
    Line("geometry", geometry);
    Line("states", states);
    Line("heat", flows);
    End();
    std::vector<Record> results;
    std::string why;
    if (!Compute("network", &results, &why)) GTEST_SKIP() << why;
    ASSERT_EQ(results.size(), 1u);
    const std::vector<double>& reference = results[0]["rates"];
    ASSERT_EQ(reference.size(), rates.size());
    double worst = 0.0;
    for (std::size_t k = 0; k < rates.size(); ++k) {
        // Relative error is floored at 1e-3, so near-zero reference rates are compared almost
        // absolutely. A reference of 1e-6 with ours off by 1e-16 gives 1e-13.
        const double e = std::fabs(rates[k] - reference[k]) / std::max(std::fabs(reference[k]), 1e-3);
        worst = std::max(worst, e);
        EXPECT_LE(e, 1e-12) << k;
    }
    std::printf("rates worst %.3g relative\n", worst);
}

}  // namespace
