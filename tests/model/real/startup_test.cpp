// The pack model's start over the real submodel and fluid libraries: a temperature source below
// absolute zero stops the initialisation in its check and a later termination ends cleanly;
// with the pack's values the initialisation's checks say nothing and the run's first
// evaluation computes every variable but those the libraries give only on request or under
// options the pack does not use; and a linearisation's pending perturbation is applied once by
// the real hook.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/parameter_table.h"
#include "model/real/real_pack.h"
#include "runtime/system/end_registry.h"
#include "solvers/analysis/linear_analysis_settings.h"
#include "solvers/analysis/linear_model.h"
#include "solvers/linear/sparse_matrix.h"

namespace {

std::vector<int>& EndCodes() {
    static std::vector<int> codes;
    return codes;
}
void RecordEndCode(int code, int) { EndCodes().push_back(code); }

// The entry of the fixed temperature of THTS1 1 (its port temperature t1, variable 13).
constexpr int kThts1Temperature = 0;

// Only the solid data have values (those of the pack); every other parameter is as the block
// was made, zero. The solids are initialised first, then the run statistics and THTS1 1.
TEST_F(RealPackTest, TemperatureSourceBelowAbsoluteZeroStopsTheInitialisation) {
    RealPack pack;
    ModelRegisterData();
    std::vector<char> message(kGPMessageSize, '\0');
    for (int k = 0; k < ModelHiddenGlobalCount; ++k) {
        const std::string name = std::string(kHiddenGPPrefix) + std::to_string(k);
        ASSERT_EQ(DeclareGlobalParam(pack.s, name.c_str(), ModelHiddenGlobalValues[k], kGPTypeReal, message.data()), 0);
    }
    ASSERT_EQ(EvaluateGlobalParams(pack.s, 1, message.data()), 0) << message.data();
    int solidValues = 0;
    for (const ParameterRow& r : PackParameters()) {
        if (r.type != "THSD00") continue;
        std::string text = r.value;
        ASSERT_EQ(SetItemFromText(pack.block(), r.entry, text.data()), 0) << r.entry << " " << r.value;
        ++solidValues;
    }
    EXPECT_EQ(solidValues, 3 * 23);
    int index = -1;
    int kind = -1;
    ASSERT_EQ(FindItemByVariable(pack.block(), 13, &index, &kind), 0);
    ASSERT_EQ(index, kThts1Temperature);
    ASSERT_EQ(SetItemReal(pack.block(), kThts1Temperature, -300.0), 0);

    CaptureOutput();
    EXPECT_EQ(pack.Initialize(), kGuardStopped);
    EXPECT_EQ(ErrorsBesidesVexPaths(Captured().err),
              "\ntemperature at port 1 below absolute zero !\n"
              "\nFatal error in THTS1 instance 1.\n"
              "Terminating the program.\n");
    EXPECT_EQ(Captured().out, "");
    EXPECT_EQ(pack.s->exitCode, 1);

    // The 24 ends of the capacities and conductions run on empty slots (none was
    // initialised); then the callbacks and the cleared stores.
    EndCodes().clear();
    VexInstallAtEnd(RecordEndCode, 0);
    CaptureOutput();
    ASSERT_EQ(pack.Terminate(), 0);
    EXPECT_EQ(Captured().all, "");
    EXPECT_EQ(EndCodes(), std::vector<int>{1});
    const int32_t* d = pack.block()->description->field;
    for (int k = 0; k < d[kDescRealStore]; ++k) EXPECT_EQ(pack.block()->realStore[k], 0.0) << k;
    for (int k = 0; k < d[kDescIntegerStore]; ++k) EXPECT_EQ(pack.block()->integerStore[k], 0) << k;
    for (int k = 0; k < d[kDescPointerStore]; ++k) EXPECT_EQ(pack.block()->pointerStore[k], nullptr) << k;
}

// Variables the libraries do not write in the pack's first evaluation. Results given only on
// request: the masses of the 13 capacities and the 3 solids, the run statistics, and (each a
// hidden variable of its call) the mass-specific power of the capacities, the losses of the 8
// converters and the electrical powers of the 8 cells. And the outputs of
// options the pack does not use: the cells' ageing laws, thermal runaway with venting, separate
// charge and discharge laws and the charge-transfer capacitance; the single conductivity of a
// conduction (the pack's are two layers with a contact); the numbers of a convection law (the
// pack's is an imposed coefficient).
std::set<int> UnwrittenVariables() {
    std::set<int> out;
    for (int n = 0; n < 12; ++n) out.insert(275 + 15 * n);  // THC000 1-12 powerCmass
    out.insert(684);                                          // THC000 13 powerCmass
    for (int j = 0; j < 8; ++j) {
        out.insert(841 + 7 * j);  // converter actRSlosses
        out.insert(842 + 7 * j);  // converter powerRSlosses
        out.insert(961 + 71 * j);  // cell powerRSelec
        out.insert(962 + 71 * j);  // cell powerCelec
    }
    static const std::set<std::string> cell = {
        "ocvc",     "ocvd",       "Rohmc",      "Rohmd",     "Cct",       "P",         "Pvent",
        "Tvent",    "Vvent",      "M",          "fracQtr",   "dsohcvar",  "dsohrvar",  "ratioQ",
        "ratioRohm", "ratioRct",  "ratioRdiff", "Bcal",      "zcal",      "Eacal",     "BcycA",
        "BcycSR",   "alphacycSR", "betacycSR",  "zcycSR",    "dQlossvar", "drgainvar"};
    for (int v = 0; v < kModelVariableCount; ++v) {
        const std::string title = VariableTitleTable[v];
        const std::string name = DataPathName(v);
        if ((title.find(" ESSBATCA01 instance ") != std::string::npos && cell.count(name) != 0) ||
            (title.find(" THC000 instance ") != std::string::npos && name == "calcmass") ||
            (title.find(" THSD00 instance ") != std::string::npos && name == "mtot") ||
            title.find(" RSTAT instance ") != std::string::npos ||
            (title.find(" THCD00 instance ") != std::string::npos && name == "lambda") ||
            (title.find(" THGCV0 instance ") != std::string::npos && (name == "Gr" || name == "Pr" || name == "Re")))
            out.insert(v);
    }
    return out;
}

TEST_F(RealPackTest, FirstEvaluationOfThePackIsFinite) {
    RealPack pack;
    pack.SetUpParameters();
    EXPECT_EQ(Captured().all, "");
    ASSERT_EQ(pack.Initialize(), 0);
    // Every value is inside its admissible range: the initialisation's checks say nothing.
    EXPECT_EQ(ErrorsBesidesVexPaths(Captured().err), "");

    int flag = 0;
    ASSERT_EQ(pack.Evaluate(&flag, 0.0), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(ErrorsBesidesVexPaths(Captured().err), "");
    for (int k = 0; k < kModelStateCount; ++k) EXPECT_TRUE(std::isfinite(pack.s->derivatives[k])) << "d" << k;
    for (int k = 0; k < kModelOutputCount; ++k) EXPECT_TRUE(std::isfinite(pack.s->outputs[k])) << "output " << k;
    const std::set<int> unwritten = UnwrittenVariables();
    EXPECT_EQ(unwritten.size(), 13u + 3u + 32u + 45u + 27u * 8u + 11u + 3u);
    for (int v = 0; v < kModelVariableCount; ++v) {
        const double x = pack.v()[v];
        if (unwritten.count(v) != 0) {
            // Left as it was, or written; never a NaN of a calculation.
            EXPECT_TRUE(std::isfinite(x) || SameBits(x, RealPoison())) << v << " " << VariableTitleTable[v];
        } else {
            EXPECT_TRUE(std::isfinite(x)) << v << " " << VariableTitleTable[v] << ": " << x
                                          << (SameBits(x, RealPoison()) ? " (never written)" : "");
        }
    }
}

// The evaluations a linearisation makes, with the flag each entered and left with.
std::vector<std::pair<int, int>>& Evaluations() {
    static std::vector<std::pair<int, int>> flags;
    return flags;
}
void RecordingEvaluate(GlobalSystem* system, double t, double* y, double* yp, double* extra, int* flag) {
    const int entry = *flag;
    ModelEvaluate(system, t, y, yp, extra, flag);
    Evaluations().emplace_back(entry, *flag);
}

// A control that the model computes (the pack voltage, 18) is marked unwritten before each
// evaluation at flag 5; the hook adds the step once the model has written it and turns the
// flag to 1, so the later calls neither perturb again nor fold reports. Observed itself, the
// control's feedthrough is then exactly one step per step.
TEST_F(RealPackTest, PendingPerturbationIsAppliedOnce) {
    constexpr int kPackVoltage = 18;
    RealPack pack;
    pack.SetUpParameters();
    ASSERT_EQ(pack.Initialize(), 0);
    int flag = 0;
    ASSERT_EQ(pack.Evaluate(&flag, 0.0), 0);
    const double voltage = pack.v()[kPackVoltage];
    ASSERT_GT(voltage, 20.0);

    const int controls[1] = {kPackVoltage};
    const int pick[1] = {0};
    ASSERT_EQ(LASetSelections(kModelStateCount, 0, 1, 1, 1, 1, pick, pick, controls, controls, 0, nullptr, nullptr,
                              nullptr),
              0);
    pack.s->evaluate = RecordingEvaluate;
    SparseMatrix* D = GetSparseMatrixPtr(1, 1, 0);
    int built = 0;
    ASSERT_EQ(pack.Guard([&] {
                  built = LABuildFeedthroughMatrix(pack.s, kModelStateCount, 1, 1, 0.0, pack.s->states, D);
              }),
              0);
    ASSERT_EQ(built, 1);
    EXPECT_NEAR(GetSparseMatrixElement(D, 0, 0), 1.0, 1e-9);
    FreeSparseMatrix(D);
    int perturbed = 0;
    for (const auto& [entry, result] : Evaluations()) {
        if (entry != 5) continue;
        ++perturbed;
        EXPECT_EQ(result, 1);
    }
    EXPECT_GE(perturbed, 2);
    // The builder puts the value back.
    EXPECT_EQ(pack.v()[kPackVoltage], voltage);
    pack.s->evaluate = ModelEvaluate;
    LADisable(nullptr, "");
}

}  // namespace
