// Helmholtz fluids against python3-iapws: its ammonia and air evaluate the same equations as our
// NH3 (Tillner-Roth et al.) and AIR rows, so pressure, heat capacities and speed of sound agree
// to rounding (air's cv, cp and w to the fit of its ideal part's generalized term); its IAPWS-95
// water is a different, more accurate equation than our water row (GERG-2008's 16 terms), which
// meets it within that fit's accuracy.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"

namespace {

using tpftest::Numbers;
using tpftest::RunPython;
using tpftest::SourcePath;

class HelmholtzReference : public tpftest::TpfRun {
protected:
    int Register(int code, int model) {
        int index = -1;
        EXPECT_EQ(tpf_register_fluid_(code, model, 1, nullptr, nullptr, code, 1, &index), 0) << Captured().err;
        return index;
    }
};

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

TEST_F(HelmholtzReference, AmmoniaAirAndWaterAgainstIapws) {
    const std::vector<double> nh3 = {350, 5, 420, 30, 250, 670, 300, 600, 450, 200, 500, 50};
    const std::vector<double> air = {300, 10, 150, 300, 400, 50, 200, 100, 140, 500, 1000, 5};
    // Water vapour up to 0.1 MPa (below the saturation pressure at the lower temperatures),
    // compressed liquid up to 100 MPa, and the saturation line.
    std::vector<double> vapour = {300, 2000, 340, 15000}, liquid, saturation;
    for (double T = 380.0; T <= 620.0; T += 40.0) vapour.insert(vapour.end(), {T, 1e5});
    for (double T = 275.0; T <= 600.0; T += 65.0)
        for (double p : {2e7, 1e8}) liquid.insert(liquid.end(), {T, p});
    for (double T = 280.0; T <= 620.0; T += 34.0) saturation.push_back(T);
    const std::string args = "nh3" + Numbers(nh3) + " / air" + Numbers(air) + " / vapour" + Numbers(vapour) +
                             " / liquid" + Numbers(liquid) + " / saturation" + Numbers(saturation);
    const auto ref = RunPython(SourcePath("fluids/tpf/eos/helmholtz_reference.py"), args, "python3-iapws is not installed");
    if (!ref.skip.empty()) GTEST_SKIP() << ref.skip;
    ASSERT_EQ(ref.status, 0) << ref.text;

    const int ammonia = Register(7, 3), dryAir = Register(39, 21768), water = Register(5, 3);
    int lines = 0;
    for (const auto& line : ref.lines) {
        const std::string kind = line[0];
        std::vector<double> v;
        for (std::size_t i = 1; i < line.size(); ++i) v.push_back(std::stod(line[i]));
        SCOPED_TRACE(kind + Numbers(v));
        ++lines;
        if (kind == "nh3" || kind == "air") {
            int index = kind == "nh3" ? ammonia : dryAir;
            double T = v[0], volume = 1.0 / v[1];
            EXPECT_LT(Relative(tpf_pressure_(&volume, &T, &index), v[2]), 1e-10);
            const double tolerance = kind == "nh3" ? 1e-10 : 2e-5;
            EXPECT_LT(Relative(tpf_cv_(&volume, &T, &index), v[3]), tolerance);
            EXPECT_LT(Relative(tpf_cp_(&volume, &T, &index), v[4]), tolerance);
            EXPECT_LT(Relative(tpf_speed_of_sound_(&volume, &T, &index), v[5]), tolerance);
        } else if (kind == "vapour" || kind == "liquid") {
            double T = v[0], p = v[1];
            int out = 0, index = water;
            double volume = tpf_volume_pt_plain_(&p, &T, &out, &index);
            EXPECT_LT(Relative(1.0 / volume, v[2]), kind == "vapour" ? 3e-3 : 6e-3);
            if (kind == "vapour") {
                EXPECT_LT(Relative(tpf_cp_(&volume, &T, &index), v[3]), 1.5e-2);
                EXPECT_LT(Relative(tpf_speed_of_sound_(&volume, &T, &index), v[4]), 2e-3);
            }
        } else {
            double T = v[0], rhoV = 0, rhoL = 0, p = 0;
            int index = water;
            tpf_saturation_t_densities_(&T, &rhoV, &rhoL, &p, &index);
            EXPECT_LT(Relative(p, v[1]), 6e-3);
            EXPECT_LT(Relative(rhoL, v[2]), 3e-3);
        }
    }
    EXPECT_EQ(lines, 6 + 6 + static_cast<int>(vapour.size() / 2 + liquid.size() / 2 + saturation.size()));
}

}  // namespace
