// The liquid hand-over file: a master writes, a slave in a fresh system reads back every
// field and law; fluids that cannot go, late and missing reads, the water of moist air.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "fluids/thh/thh_handover.h"
#include "runtime/construction/system_construction.h"
#include "runtime/run/file_names.h"
#include "runtime/run/run_flags.h"
#include "support/moist_air_fluids.h"
#include "support/scratch_dir.h"
#include "tables/splines/grid_spline_eval.h"
#include "thh_test_support.h"

namespace {

class HandOverFile : public ThhTest {
protected:
    // Calls the base setup first, since everything after it works on the system that setup
    // provides. Deriving the run's file names from the base "circuit" inside the scratch directory
    // puts the master's hand-over file at circuit.thhdp there.
    void SetUp() override {
        ThhTest::SetUp();
        ASSERT_TRUE(dir.ok()) << "no temporary directory";
        SetRunPaths(s, (dir / "circuit").c_str(), nullptr);
        BuildFileNames(s);
        s->runFlags->runTypeSet = 1;  // a master writes at the end of a run
    }
    // The file the master writes.
    std::string FileName() const { return (dir / "circuit.thhdp"); }
    // Reads the whole hand-over file into one string, so a test can compare it exactly or search
    // it.
    std::string Contents() const {
        std::ifstream in(FileName());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs body in a fresh system (the slave's run), then returns to the master's.
    template <class Body>
    void InSlave(Body&& body) {
        // The slave system is built and made global before the body runs. Output is captured
        // afresh, so Out() inside the body shows only the slave's messages.
        GlobalSystem* slave = InstantiateGlobalSystem(1, 1, 1, 0);
        ASSERT_NE(slave, nullptr);
        SetGlobalSystem(slave);
        GlobalSystem* master = s;
        s = slave;
        CaptureOutput();
        body();
        // Ends the slave's run. The global pointer is cleared before the slave is freed, so it
        // never points at a freed system, and then the master comes back as both s and the global
        // system.
        VexcallAtEnd(0);
        SetGlobalSystem(nullptr);
        FreeStandaloneSystem(slave);
        s = master;
        SetGlobalSystem(s);
    }
    // Passes the same base path the master's names were built from. The reader's messages name the
    // resulting circuit.thhdp file.
    void Read() { tfreadthhdp((dir / "circuit").c_str(), 0, nullptr); }
    ScratchDir dir;
};

// Model 0 keeps the water vector's own vapour-pressure slots. Any other model sets them to 30000
// and 20000 Pa, the pvaph and pvapl of a free-air liquid.
void WaterLike(int index, int model, double gas_percent = 0) {
    double q[71];
    std::memcpy(q, LiquidWaterVector(), sizeof q);
    q[59] = gas_percent;
    if (model != 0) {
        q[62] = 30000;
        q[63] = 20000;
    }
    tfregisterfluid(q, "water-like liquid", index, model);
}

// Every field of the file's table, in its order.
std::vector<double> FileFields(const th_fluid& f) {
    // Flattens the fields into one vector, so the round trip compares them element by element and
    // a failure prints the position of the field that differs. The integer fields are stored as
    // doubles.
    std::vector<double> v = {f.ambt, f.gas_content, f.polytropic_index, f.inv_polytropic_index, f.gas_viscosity,
                             f.pvaph, f.pvapl, f.vapour_viscosity, f.vapour_molar_mass, f.gas_density_ref,
                             f.vapour_density_ref, f.liquid_density_ref, f.char_kind, double(f.user_kind),
                             double(f.cavitation_model), double(f.thh_mode), double(f.inittemp), f.cp_gas,
                             f.cp_vapour, f.lambda_gas, f.lambda_vapour, f.gas_mass_fraction_ref, f.tau_aeration,
                             f.tau_dissolution, double(f.aeration), f.pref_rho, f.tref_rho, f.pref_cp, f.tref_cp,
                             f.pref_energy, f.tref_energy, f.href, f.sref, f.h_offset, f.s_offset, f.walther_a,
                             f.walther_b, f.walther_c, double(f.solubility_law), f.solubility, double(f.aerdyn_law),
                             f.vol0, f.visc0, f.cp0, f.lambda0, f.pmin, f.pmax, f.tmin, f.tmax};
    // Three coefficient rows of 11 values each. Only the first 11 viscosity coefficients come
    // here; its last four follow the 15 enthalpy coefficients.
    for (const double* row : {f.v_coef, f.visc_coef, f.cond_coef}) v.insert(v.end(), row, row + 11);
    v.insert(v.end(), f.h_coef, f.h_coef + 15);
    v.insert(v.end(), f.visc_coef + 11, f.visc_coef + 15);
    v.insert(v.end(), f.cp_coef, f.cp_coef + 10);
    v.insert(v.end(), {double(f.tait_kind), f.tait_rho0, f.tait_alpha, f.tait_c});
    v.insert(v.end(), f.tait_b, f.tait_b + 4);
    v.insert(v.end(), f.tait_cp, f.tait_cp + 3);
    v.insert(v.end(), {double(f.cp_law), double(f.visc_unit), double(f.visc_law), double(f.lambda_law), f.pref, f.tref});
    return v;
}

// The nine laws compared before the write and after the read.
const PtiLaw kLaws[] = {tfrhopti_, tfcppti_, tfhpti_, tfspti_, tfmupti_, tflampti_, tfbulkpti_, tfalphapti_,
                        tfgammapti_};

// Gives 9 laws × 4 pressures × 3 temperatures = 108 values. The lowest pressure, 2e4, lies at
// pvapl for the model-1 fluid, and the highest lies deep in the liquid.
std::vector<double> LawValues(int index) {
    std::vector<double> values;
    for (PtiLaw law : kLaws)
        for (double p : {2e4, 1e5, 3e6, 4e7})
            for (double T : {5.0, 45.0, 90.0}) values.push_back(At(law, p, T, index));
    return values;
}

// Fluid 3 is a plain liquid and fluid 8 has 1.5 % free air. Its psat is set only to show that the
// value does not survive the file.
TEST_F(HandOverFile, RoundTripReproducesFieldsLawsAndSplines) {
    WaterLike(3, 0);
    WaterLike(8, 1, 1.5);
    int eight = 8;
    double psat = 4e5;
    tfsetpsat(&psat, &eight);
    std::vector<double> fields[2], laws[2];
    const int indices[2] = {3, 8};
    for (int n = 0; n < 2; ++n) {
        int index = indices[n];
        fields[n] = FileFields(*tfgetfluid(&index));
        laws[n] = LawValues(index);
    }
    // The write must complete without stopping and print nothing. Fields and laws were recorded
    // beforehand, because the slave can compare only against those copies.
    ASSERT_FALSE(Stops([] { tfwritethhdp(); })) << Out().err;
    EXPECT_EQ(Out().all, "");
    const std::string text = Contents();
    // Checks that the file starts with this text: the count of 2 comes first, then fluid 3's
    // header, index and name.
    EXPECT_EQ(text.rfind("# Number of THH general properties.\n2\n# THH fluid index 3.\n3\nwater-like liquid\n", 0), 0u);
    // Fields are written with 15 significant digits in exponent form, one per line.
    EXPECT_NE(text.find("\n     2.00000000000000e+01\n"), std::string::npos);
    InSlave([&] {
        Read();
        EXPECT_EQ(tfgetfluidcount(), 2);
        for (int n = 0; n < 2; ++n) {
            int index = indices[n];
            const th_fluid* f = tfgetfluid(&index);
            EXPECT_STREQ(f->name, "water-like liquid");
            const std::vector<double> back = FileFields(*f);
            ASSERT_EQ(back.size(), fields[n].size());
            // Fifteen written digits allow a relative rounding error of at most 5e-15. For
            // example, a field of 20.0 reads back exactly, while one with more digits may differ
            // in its last place.
            for (std::size_t i = 0; i < back.size(); ++i)
                EXPECT_LE(std::fabs(back[i] - fields[n][i]), 5e-15 * std::fabs(fields[n][i])) << index << " " << i;
            // psat is not carried for models 0 and 1.
            EXPECT_EQ(f->psat, 2.5e8);
            // After the read, every law must reproduce its earlier value to 1e-12 relative.
            const std::vector<double> values = LawValues(index);
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_LE(Relative(values[i], laws[n][i]), 1e-12) << index << " " << i;
        }
        // The slave's splines equal direct evaluations at their nodes.
        for (int index : indices) {
            const th_fluid* f = tfgetfluid(&index);
            // The read builds both splines itself. A handle of -1 means no spline exists.
            ASSERT_NE(f->gamma_spline, -1);
            ASSERT_NE(f->isentropic_spline, -1);
            // The grid has 20 pressures from pvaph+1 to pmax-1. With both pressures on node 5, the
            // isentropic temperature must return T1 unchanged.
            const double low = f->pvaph + 1, step = (f->pmax - 1 - low) / 19;
            double p1 = low + 5 * step, p2 = low + 5 * step, T1 = f->tmin + 0.01;
            EXPECT_NEAR(tfisentropicspline(&p1, &p2, &T1, &index), T1, 1e-8);
        }
        int three = 3;
        const th_fluid* f = tfgetfluid(&three);
        const double pm = f->pmax - 1, t0 = f->tmin + 0.01, t1 = f->tmax - 0.01;
        for (int i : {0, 20, 49}) {
            for (int j : {0, 31, 49}) {
                // Lays out a 50×50 grid: pressure from 10000 Pa to pmax-1, temperature from
                // tmin+0.01 to tmax-0.01. Nodes 0, 20 and 49 on one axis and 0, 31 and 49 on the
                // other must match the direct gamma law.
                double x[2] = {10000 + i * (pm - 10000) / 49, t0 + j * (t1 - t0) / 49}, value = 0;
                int handle = f->gamma_spline;
                // spleval returns 1 for a successful evaluation.
                ASSERT_EQ(spleval(&handle, x, &value), 1);
                EXPECT_LE(Relative(value, At(tfgammapti_, x[0], x[1], 3)), 1e-12) << i << " " << j;
            }
        }
    });
}

// Only the first write in a process produces the file. After the file is removed, a second write
// leaves none behind, while the first one did contain fluid 3.
TEST_F(HandOverFile, LaterWritesInTheProcessWriteNothing) {
    WaterLike(3, 0);
    tfwritethhdp();
    const std::string first = Contents();
    std::remove(FileName().c_str());
    tfwritethhdp();
    EXPECT_FALSE(std::ifstream(FileName()).good());
    EXPECT_NE(first.find("# THH fluid index 3."), std::string::npos);
}

double UserRho(double*, double*, int*, int*) { return 900; }
double UserOne(double*, double*, int*) { return 1; }
double UserMu(double*, double*, int*, int*) { return 1e-3; }
void UserEnd(int*) {}

// Fluid 4 is left out with the printed warning, fluid 6 silently, and the moist-air water is not
// written either. Only fluid 1 reaches the file.
TEST_F(HandOverFile, UserFunctionFluidsAndTheWaterOfMoistAirStayBehind) {
    tfdefineuserfluidshort(4, UserRho, UserMu, UserOne, UserOne, UserMu, UserOne, UserOne);
    WaterLike(6, 0);
    int six = 6;
    thh_registry()->fluids[6].user_end = UserEnd;  // user_kind 0: left out silently
    WaterLike(1, 0);
    DefineMoistAirWater();
    tfwritethhdp();
    EXPECT_EQ(Out().err,
              "The Thermal-Hydraulic fluid 4 uses user-defined functions.\n"
              "This property CANNOT be transferred to a slave automatically.\n"
              "If you want to use these fluid properties, copy/paste it from\n"
              "the master to the slave.\n");
    (void)six;
    EXPECT_EQ(Contents().rfind("# Number of THH general properties.\n1\n# THH fluid index 1.\n", 0), 0u);
    // The slave reads fluid 1 and then sets up moist air on its own.
    InSlave([&] {
        // After the slave reads fluid 1, defining the moist-air water must still succeed and raise
        // the count from 1 to 2.
        Read();
        EXPECT_EQ(tfgetfluidcount(), 1);
        EXPECT_FALSE(Stops([] { DefineMoistAirWater(); }));
        EXPECT_EQ(tfgetfluidcount(), 2);
    });
}

// When no fluid can go, the file holds only the header and a count of 0. A slave reads it without
// a message.
TEST_F(HandOverFile, NothingTransferableGivesTheCountZero) {
    tfcreateunitfluid(2);
    thh_registry()->fluids[2].user_end = UserEnd;
    tfwritethhdp();
    EXPECT_EQ(Contents(), "# Number of THH general properties.\n0\n");
    InSlave([&] {
        Read();
        EXPECT_EQ(tfgetfluidcount(), 0);
        EXPECT_EQ(Out().all, "");
    });
}

TEST_F(HandOverFile, LateAndMissingReads) {
    WaterLike(3, 0);
    // The master already has fluid 3, so a read here is too late. It stops and prints the same
    // line on both streams.
    EXPECT_TRUE(Stops([&] { Read(); }));
    EXPECT_EQ(Out().err, "Slave is trying to install THH fluid properties too late.\n");
    EXPECT_EQ(Out().out, "Slave is trying to install THH fluid properties too late.\n");
    InSlave([&] {
        ClearOutput();
        // The slave reads before any file exists. It reports that on standard output only and goes
        // on with zero fluids.
        Read();
        const std::string name = FileName();
        EXPECT_EQ(Out().out, "File " + name + " does not exist.\nAssuming there are no THH fluid properties.\n");
        EXPECT_EQ(Out().err, "");
        EXPECT_EQ(tfgetfluidcount(), 0);
    });
}

TEST_F(HandOverFile, BadFilesStopWithTheirMessage) {
    struct Case {
        const char* text;
        const char* err;
    };
    const std::string name = FileName();
    // Each text is written to the file, and a fresh slave must stop on reading it. The %s in each
    // message is replaced by the file's name before comparing.
    const Case cases[] = {
        {"", "\nFile %s is empty.\n"},
        {"# Number of THH general properties.\n102\n", "Invalid data in file %s.\n"},
        {"1\n# THH fluid index 101.\n101\n", "Invalid data in file %s.\n"},
        {"1\n5\nname\n1.0\nnot a number\n", "Invalid data in file %s.\n"},
        {"2\n", "Invalid data in file %s.\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(name) << c.text;
        InSlave([&] {
            ClearOutput();
            EXPECT_TRUE(Stops([&] { Read(); })) << c.text;
            char expected[512];
            std::snprintf(expected, sizeof expected, c.err, name.c_str());
            EXPECT_EQ(Out().err, expected) << c.text;
        });
    }
}

}  // namespace
