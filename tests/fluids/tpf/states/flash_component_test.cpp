// The flash solvers and the component states answer the same states: a component at the
// (p, 1/v) a flash returned has the flash's temperature and enthalpy in every region, and the
// isentropic enthalpy change equals the enthalpy of the (p_out, s_in) flash less the inlet's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fluids/tpf/states/tpf_component.h"
#include "fluids/tpf/states/tpf_flash.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "runtime/run/discontinuity.h"
#include "tpf_component_support.h"

namespace {

using tpftest::FluidCase;
using tpftest::kPure;

class TpfFlashComponents : public tpftest::ComponentRun {
protected:
    void SetUp() override {
        ComponentRun::SetUp();
        int flag = kEvalAccepted;
        SetDiscontinuityFlag(&flag);
        s->firstCall = 0;
    }
    double DensityAt(int idx, double p, double T) {
        int out = 0;
        return 1.0 / tpf_volume_pt_plain_(&p, &T, &out, &idx);
    }
    // Fresh records, so that each state is solved from its own estimate.
    void FlashPh(int idx, double p, double h, double* v, double* T) {
        FlashCache c{};
        tpf_flash_ph_(&p, &h, v, T, &c, &idx);
    }
    void FlashPs(int idx, double p, double s0, double* v, double* T) {
        FlashCache c{};
        tpf_flash_ps_(&p, &s0, v, T, &c, &idx);
    }
};

// Pressures as fractions of the critical pressure (all above CO2's triple point, 0.07 p_c);
// temperatures as offsets from saturation, fractions of the critical temperature (below the
// models' upper limits: a flash answer stops at t_max) or offsets from the lower limit; vapour
// fractions inside the dome.
struct Region {
    const char* what;
    double pOverPc;
    enum { kFromSat, kOfTc, kAboveMin, kQuality } kind;
    double value;
};

constexpr Region kRegions[] = {
    {"compressed liquid", 0.5, Region::kFromSat, -20.0},
    {"liquid near the triple point", 0.5, Region::kAboveMin, 2.0},
    {"superheated vapour", 0.15, Region::kFromSat, 20.0},
    {"dilute vapour", 0.08, Region::kFromSat, 80.0},
    {"wet, mostly liquid", 0.3, Region::kQuality, 0.1},
    {"wet, mostly vapour", 0.7, Region::kQuality, 0.9},
    {"near-critical, below", 0.98, Region::kFromSat, 2.0},
    {"near-critical, above", 1.02, Region::kOfTc, 1.01},
    {"supercritical", 2.0, Region::kOfTc, 1.15},
};

TEST_F(TpfFlashComponents, AComponentAtTheFlashVolumeHasItsTemperatureAndEnthalpy) {
    for (const FluidCase& fc : kPure) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        for (const Region& r : kRegions) {
            SCOPED_TRACE(std::string(fc.name) + ", " + r.what);
            double p = r.pOverPc * 1e3 * f->p_crit, h = 0.0;
            if (r.kind == Region::kQuality) {
                double x = r.value, rho = 0.0, T = 0.0;
                h = tpf_state_px_(&p, &x, &rho, &T, nullptr, &idx);
            } else {
                const double T = r.kind == Region::kOfTc      ? r.value * f->t_crit
                                 : r.kind == Region::kAboveMin ? f->t_min + r.value
                                                               : Saturated(idx, p).Ts + r.value;
                double rho = DensityAt(idx, p, T), t = T;
                h = p / rho + tpf_energy_rt_(&rho, &t, &idx);
            }
            double v = 0.0, T = 0.0;
            FlashPh(idx, p, h, &v, &T);
            ASSERT_TRUE(std::isfinite(v) && v > 0.0);
            const int c = tpf_cnum_(&idx);
            const tpftest::State st = Full(c, p, 1.0 / v);
            EXPECT_NEAR(st.T, T, 1e-9 * T);
            EXPECT_NEAR(st.h, h, 1e-9 * std::max(std::fabs(h), 1e5));
            EXPECT_EQ(st.phase == 1, r.kind == Region::kQuality);
        }
    }
}

TEST_F(TpfFlashComponents, TheIsentropicChangeIsTheEnthalpyOfTheEntropyFlash) {
    for (const FluidCase& fc : kPure) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        const double pc = 1e3 * f->p_crit, Tc = f->t_crit;
        struct Case {
            const char* what;
            double pIn, TIn, pOut;
        };
        const Case cases[] = {
            {"liquid pumped", 0.3 * pc, Saturated(idx, 0.3 * pc).Ts - 15.0, 0.9 * pc},
            {"vapour compressed", 0.1 * pc, Saturated(idx, 0.1 * pc).Ts + 5.0, 0.6 * pc},
            {"vapour expanded into the dome", 0.6 * pc, Saturated(idx, 0.6 * pc).Ts + 1.0, 0.1 * pc},
            {"liquid pumped beyond the critical pressure", 0.5 * pc, Saturated(idx, 0.5 * pc).Ts - 20.0, 1.5 * pc},
            {"supercritical expansion", 2.0 * pc, 1.15 * Tc, 1.2 * pc},
            {"supercritical to superheated vapour", 2.0 * pc, 1.18 * Tc, 0.3 * pc},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(fc.name) + ", " + k.what);
            int in = tpf_cnum_(&idx), out = tpf_cnum_(&idx);
            double pIn = k.pIn, pOut = k.pOut;
            double rhoIn = DensityAt(idx, pIn, k.TIn), rhoOut = DensityAt(idx, pOut, k.TIn);
            const tpftest::State inlet = Full(in, pIn, rhoIn);
            double T = inlet.T;
            const double sIn = tpf_entropy_rt_(&rhoIn, &T, &idx);
            const double dh = tpf_isentropic_dh_(&pIn, &pOut, &rhoIn, &rhoOut, &in, &out);

            double v = 0.0, Tout = 0.0;
            FlashPs(idx, pOut, sIn, &v, &Tout);
            ASSERT_TRUE(std::isfinite(v) && v > 0.0);
            // A separate component reads the flash's state, so that a wet outlet's enthalpy comes
            // from its phases.
            const int probe = tpf_cnum_(&idx);
            const tpftest::State outlet = Full(probe, pOut, 1.0 / v);
            EXPECT_NEAR(dh, outlet.h - inlet.h, 1e-9 * std::max(std::fabs(inlet.h), 1e5));
        }
    }
}

}  // namespace
