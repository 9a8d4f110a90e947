// The per-state partial evaluations over the real libraries and the pack's values: at five
// points of runs of the first deliverable (the host's own call loop and solver, with the main
// job's inputs), each member gives what a full evaluation gives, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/host_block.h"
#include "host/input_csv.h"
#include "host/simulation.h"
#include "model/generated/model_state_functions.h"
#include "model/real/real_pack.h"
#include "runtime/system/global_system.h"

namespace {

// What the model needs of a run's accepted point: its time, states, inputs and constants (the
// sampled signals among them), as the deliverable's system holds them.
struct RunPoint {
    const char* name = nullptr;
    double start = 0.0;  // of its run
    double after = 0.0;  // the first accepted point at or after this time
    double t = 0.0;
    std::vector<double> states;
    std::vector<double> inputs;
    std::vector<double> constants;
};

struct Recorder {
    std::vector<RunPoint> points;
    std::size_t next = 0;
};

void RecordPoint(void* user, const SimStruct& S) {
    auto* recorder = static_cast<Recorder*>(user);
    // The block keeps its system in its first pointer work slot.
    const auto* system = static_cast<const GlobalSystem*>(S.pWork.empty() ? nullptr : S.pWork[0]);
    while (recorder->next < recorder->points.size() && S.t >= recorder->points[recorder->next].after) {
        RunPoint& p = recorder->points[recorder->next++];
        p.t = S.t;
        p.states = S.contStates;
        if (system != nullptr) {
            p.inputs.assign(system->inputs, system->inputs + kModelInputCount);
            p.constants.assign(system->constantValues, system->constantValues + kModelConstantCount);
        }
    }
}

// The main job's inputs and the deliverable run by the host from tStart, recording the
// points on the way (each the first accepted point at or after its time).
std::vector<RunPoint> RecordRunPoints(double tStart, const std::vector<std::pair<const char*, double>>& wanted) {
    Recorder recorder;
    for (const auto& [name, after] : wanted) {
        RunPoint p;
        p.name = name;
        p.start = tStart;
        p.after = after;
        recorder.points.push_back(p);
    }
    std::ifstream in(std::string(VEX_TEST_SOURCE_DIR).append("/../model/parameters/main_job_inputs.csv"));
    std::stringstream csv;
    csv << in.rdbuf();
    InputTable table;
    std::string error;
    EXPECT_TRUE(ParseInputCsv(csv.str(), &table, &error)) << error;

    std::unique_ptr<BlockLibrary> library = LoadBlockLibrary(VEX_PACK_SEALED_BLOCK, &error);
    EXPECT_NE(library, nullptr) << error;
    if (library == nullptr) return {};
    std::unique_ptr<HostBlock> block = CreateHostBlock(library.get(), "untitled/" + library->mex.name, {}, &error);
    EXPECT_NE(block, nullptr) << error;
    if (block == nullptr) return {};
    SimulationSettings settings;
    settings.tStart = tStart;
    settings.tFinal = recorder.points.back().after + 0.5;
    settings.inputTable = &table;
    SimulationObserver observer;
    observer.majorStep = RecordPoint;
    observer.user = &recorder;
    std::string message;
    EXPECT_EQ(RunSimulation(block.get(), settings, observer, &message), kSimulationDone) << message;
    EXPECT_EQ(recorder.next, recorder.points.size());
    return recorder.points;
}

// The cycle of the main job: two 600 s profile periods (the discharge peak of 2747 W at
// 299.6 s, the ramp restarting at 600 s) with the balancing converters at work, then 1200 s
// parked, the charger at full current from 1230 s and off from 2340 s. The schedule follows
// the time: a run may start in the parked phase. The peak needs the ramp from the period's
// start; a run from 590 s sees the reset.
std::vector<RunPoint> CyclePoints() {
    std::vector<RunPoint> points = RecordRunPoints(0.0, {{"converters active", 100.0}, {"discharge peak", 300.0}});
    for (const auto& [start, name, after] : std::vector<std::tuple<double, const char*, double>>{
             {590.0, "just after a ramp reset", 600.0}, {1230.0, "charging", 1235.0}, {2340.0, "at rest", 2345.0}}) {
        const std::vector<RunPoint> more = RecordRunPoints(start, {{name, after}});
        points.insert(points.end(), more.begin(), more.end());
    }
    return points;
}

// Variables a member may leave different from the full evaluation: the run statistics, and the
// stored energies of the three solids, which every capacity adds to (adding-energy option 2)
// and only the solid's own calculation resets.
bool Excluded(int v) { return (v >= 500 && v <= 531) || v == 263 || v == 265 || v == 461; }

TEST_F(RealPackTest, MembersGiveTheFullEvaluationAtPointsOfARun) {
    const std::vector<RunPoint> points = CyclePoints();
    ASSERT_EQ(points.size(), 5u);

    std::unique_ptr<RealPack> made;
    for (const RunPoint& p : points) {
        SCOPED_TRACE(std::string(p.name) + " at t = " + std::to_string(p.t));
        ASSERT_EQ(p.states.size(), static_cast<std::size_t>(kModelStateCount));
        ASSERT_EQ(p.constants.size(), static_cast<std::size_t>(kModelConstantCount));
        // The model started as its run was, and its first evaluation.
        if (made == nullptr || made->s->runOptions->startTime != p.start) {
            made.reset();
            made = std::make_unique<RealPack>();
            made->SetUpParameters();
            made->s->runOptions->startTime = p.start;
            SetStartTime(p.start);
            ASSERT_EQ(made->Initialize(), 0);
            int first = 0;
            ASSERT_EQ(made->Evaluate(&first, p.start), 0);
        }
        RealPack& pack = *made;
        // The point accepted first, so that what the submodels keep of an accepted point (the
        // schedule's switches, the samples) is of its time; then the run's states and samples.
        std::copy(p.inputs.begin(), p.inputs.end(), pack.s->inputs);
        std::copy(p.constants.begin(), p.constants.end(), pack.s->constantValues);
        std::copy(p.states.begin(), p.states.end(), pack.s->states);
        int flag = 0;
        ASSERT_EQ(pack.Evaluate(&flag, p.t), 0);
        std::copy(p.constants.begin(), p.constants.end(), pack.s->constantValues);
        // The point is what its name says: the pack current (positive into the pack) and the
        // balancing commands.
        std::copy(p.states.begin(), p.states.end(), pack.s->states);
        flag = 1;
        ASSERT_EQ(pack.Evaluate(&flag, p.t), 0);
        const double current = pack.v()[19];
        const std::string name = p.name;
        if (name == "discharge peak") {
            EXPECT_LT(current, -50.0);
        } else if (name == "charging") {
            EXPECT_GT(current, 20.0);
        } else if (name == "at rest") {
            EXPECT_LT(std::fabs(current), 1.0);  // the parked pack's own consumption
        } else if (name == "converters active") {
            EXPECT_TRUE(std::any_of(p.inputs.begin(), p.inputs.begin() + 8, [](double c) { return c != 0.0; }));
        } else {
            EXPECT_LT(p.t, 600.5);  // just after the ramp's reset
        }

        int differences = 0;
        for (int k = 0; k < kModelStateCount; ++k) {
            SCOPED_TRACE("state " + std::to_string(k));
            // The base point: a flag-1 evaluation after another.
            std::copy(p.states.begin(), p.states.end(), pack.s->states);
            for (int pass = 0; pass < 2; ++pass) {
                flag = 1;
                ASSERT_EQ(pack.Evaluate(&flag, p.t), 0);
            }
            std::vector<double> y = p.states;
            y[k] += 1e-6 * std::max(1.0, std::fabs(y[k]));
            std::vector<double> yp(pack.s->derivatives, pack.s->derivatives + kModelStateCount);
            ASSERT_EQ(pack.Guard([&] {
                          ModelStateFunctionTable[k](pack.s, p.t, y.data(), yp.data(), pack.v(), nullptr, nullptr, k);
                      }),
                      0);
            const std::vector<double> partial(pack.v(), pack.v() + kModelVariableCount);

            std::copy(y.begin(), y.end(), pack.s->states);
            flag = 1;
            ASSERT_EQ(pack.Evaluate(&flag, p.t), 0);
            for (int v = 0; v < kModelVariableCount; ++v) {
                if (Excluded(v) || SameBits(partial[v], pack.v()[v])) continue;
                if (++differences <= 10)
                    ADD_FAILURE() << "variable " << v << " " << VariableTitleTable[v] << ": " << partial[v]
                                  << " against " << pack.v()[v];
            }
            for (int d = 0; d < kModelStateCount; ++d)
                EXPECT_TRUE(SameBits(yp[d], pack.s->derivatives[d]))
                    << "derivative " << d << ": " << yp[d] << " against " << pack.s->derivatives[d];
        }
        EXPECT_EQ(differences, 0);
    }
    EXPECT_EQ(ErrorsBesidesVexPaths(Captured().err), "");
}

}  // namespace
