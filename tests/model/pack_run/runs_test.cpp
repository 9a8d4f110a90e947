// Checks that need runs of their own, kept short: the mirror symmetry of a pack made
// identical through the model interface, and the determinism of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "model/pack_run/pack_run_support.h"

using namespace pack;

namespace {

// Time, the ten inputs.
std::vector<double> Inputs(double t, double command, double soc = 80.0, double charger = 25.0) {
    std::vector<double> row = {t};
    for (int j = 0; j < kCells; ++j) row.push_back(command);
    row.push_back(soc);
    row.push_back(charger);
    return row;
}

constexpr char kOutputsHeader[] = "time,I,U1,U2,U3,U4,U5,U6,U7,U8,T";

// State numbers: capacity k (from 1) is state k - 1 up to 12, the air 13; cell j's soc, U and
// diffusion drop are states 17 + 3 (j - 1) onwards.
int CapacityState(int k) { return k <= 12 ? k - 1 : 13; }
int CellState(int j, int which) { return 17 + 3 * (j - 1) + which; }

}  // namespace

// With equal capacities, resistances and initial states of charge (set by name before
// initialisation) and equal commands, the pack is mirror-symmetric about the middle of its
// thermal chain: cells j and 9 - j, and their capacities, keep equal states.
TEST(PackRuns, MirrorSymmetry) {
    PackRunSpec spec;
    spec.library = VEX_PACK_BLOCK;
    spec.tFinal = 240.0;
    spec.relTol = kRelTol;
    spec.absTol = kAbsTol;
    // Every converter charges its cell, then discharges it, then rests.
    spec.inputs = PackInputs({Inputs(0.0, 1.0), Inputs(120.0, -1.0), Inputs(200.0, 0.0), Inputs(240.0, 0.0)});
    for (int j = 1; j <= kCells; ++j) {
        spec.globals.emplace_back("Q_" + std::to_string(j), 50.0);
        spec.globals.emplace_back("fR_" + std::to_string(j), 1.0);
        spec.globals.emplace_back("soc0_" + std::to_string(j), 80.0);
    }
    for (int j = 1; j <= kCells; ++j) spec.variables.push_back(CellVariable(j, kCellQ));
    const PackRunResult run = RunPack(spec);
    ASSERT_EQ(run.status, 0) << run.message << "\n" << run.console;
    const PackRecord& r = run.record;
    ASSERT_GT(r.Rows(), 240u);
    // The values set by name reached the cells.
    for (int j = 1; j <= kCells; ++j) {
        EXPECT_EQ(r.Value(0, CellVariable(j, kCellQ)), 50.0) << "cell " << j;
        EXPECT_EQ(r.State(0, CellState(j, 0)), 80.0) << "cell " << j;
    }
    const double bound = 100 * kRelTol;
    double worst = 0.0;
    for (std::size_t i = 0; i < r.Rows(); ++i) {
        const auto same = [&](int a, int b, double floor, const char* what, int which) {
            const double x = r.State(i, a), y = r.State(i, b);
            const double scale = std::max({std::fabs(x), std::fabs(y), floor});
            EXPECT_LE(std::fabs(x - y), bound * scale) << what << " " << which << ", t = " << r.Time(i);
            worst = std::max(worst, std::fabs(x - y) / scale);
        };
        for (int j = 1; j <= kCells / 2; ++j) {
            same(CellState(j, 0), CellState(9 - j, 0), 1.0, "soc of cell", j);
            same(CellState(j, 1), CellState(9 - j, 1), 1.0, "U of cell", j);
            // The diffusion drop passes through zero: compared on the scale of a cell voltage.
            same(CellState(j, 2), CellState(9 - j, 2), 1.0, "diffusion drop of cell", j);
        }
        for (int k = 1; k <= 6; ++k) same(CapacityState(k), CapacityState(13 - k), 1.0, "capacity", k);
        if (HasFailure()) return;
    }
    // The commands moved the cells apart from their start, so the equality is not trivial.
    EXPECT_GT(std::fabs(r.State(r.Rows() - 1, CellState(1, 0)) - 80.0), 0.05);
    std::printf("mirror symmetry: worst %.3g relative over %zu steps\n", worst, r.Rows());
}

// Two runs give the same outputs to the last byte; the input "SoC", which no part of the
// model reads, changes nothing; halving the host's largest step (its print interval: one
// output row per major step) moves no state at the common times beyond the tolerance.
TEST(PackRuns, Determinism) {
    const InputTable main = MainJobInputs();
    PackRunSpec spec;
    spec.library = VEX_PACK_BLOCK;
    spec.tFinal = 30.0;
    spec.maxStep = 1.0;
    spec.relTol = kRelTol;
    spec.absTol = kAbsTol;
    spec.inputs = main;
    const PackRunResult first = RunPack(spec);
    const PackRunResult second = RunPack(spec);
    ASSERT_EQ(first.status, 0) << first.message;
    ASSERT_EQ(second.status, 0) << second.message;
    const std::string csv = PackOutputsCsv(first.record, kOutputsHeader);
    EXPECT_EQ(PackOutputsCsv(second.record, kOutputsHeader), csv);
    EXPECT_EQ(first.record.data, second.record.data);

    PackRunSpec other = spec;
    for (std::vector<double>& row : other.inputs.values) row[8] = 35.0;
    const PackRunResult soc = RunPack(other);
    ASSERT_EQ(soc.status, 0) << soc.message;
    EXPECT_EQ(PackOutputsCsv(soc.record, kOutputsHeader), csv);

    PackRunSpec finer = spec;
    finer.maxStep = 0.5;
    const PackRunResult half = RunPack(finer);
    ASSERT_EQ(half.status, 0) << half.message;
    const PackRecord& a = first.record;
    const PackRecord& b = half.record;
    // Common times: the sampling instants both runs locate (to the bisection's last bits).
    // Every state agrees within the solver's tolerance, absTol + relTol |y|, except the load's
    // current (state 14) and the energies integrated from its power (15, 16): the load follows
    // a command that is linear between the profile's 0.2 s samples, whose kinks inside a step
    // the error estimate does not see. Those are held to 100 tolerances on their own scale
    // (their largest magnitude in the run).
    std::vector<double> scale(static_cast<std::size_t>(a.stateCount), 0.0);
    for (const PackRecord* run : {&a, &b})
        for (std::size_t i = 0; i < run->Rows(); ++i)
            for (int k = 0; k < a.stateCount; ++k) {
                double& s = scale[static_cast<std::size_t>(k)];
                s = std::max(s, std::fabs(run->State(i, k)));
            }
    std::map<double, std::size_t> rows;
    for (std::size_t i = 0; i < b.Rows(); ++i) rows[b.Time(i)] = i;
    int common = 0;
    double worst = 0.0, worstLoad = 0.0;
    for (std::size_t i = 0; i < a.Rows(); ++i) {
        const auto found = rows.lower_bound(a.Time(i) - 1e-9);
        if (found == rows.end() || found->first > a.Time(i) + 1e-9) continue;
        ++common;
        for (int k = 0; k < a.stateCount; ++k) {
            const double x = a.State(i, k), y = b.State(found->second, k);
            if (k >= 14 && k <= 16) {
                const double tolerance = kAbsTol + kRelTol * scale[static_cast<std::size_t>(k)];
                EXPECT_LE(std::fabs(x - y), 100 * tolerance) << "state " << k << ", t = " << a.Time(i);
                worstLoad = std::max(worstLoad, std::fabs(x - y) / tolerance);
            } else {
                const double tolerance = kAbsTol + kRelTol * std::max(std::fabs(x), std::fabs(y));
                EXPECT_LE(std::fabs(x - y), tolerance) << "state " << k << ", t = " << a.Time(i);
                worst = std::max(worst, std::fabs(x - y) / tolerance);
            }
        }
    }
    EXPECT_GE(common, 30);
    EXPECT_GT(b.Rows(), a.Rows());
    std::printf("halved step: %d common times; worst %.3g of the tolerance, the load's states %.3g\n", common, worst,
                worstLoad);
}
