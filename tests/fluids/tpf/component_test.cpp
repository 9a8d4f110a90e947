// Two-phase components: states recomputed only for a new (p, rho), the sides of the saturation
// line, heat capacities against differences of the energy, the once-only validity warning, the
// strict stop, the caches, bounded values with side memory, initial states from the
// definition, and indices that are not a component's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fluids/tpf/tpf_component.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/discontinuity.h"
#include "runtime/fatal_stop.h"
#include "runtime/run_flags.h"
#include "tpf_component_support.h"

namespace {

using tpftest::FluidCase;
using tpftest::kBlend;
using tpftest::kPure;

// Counts the calls of a fluid's derivative and viscosity slots.
int g_calls = 0;
struct Originals {
    TpfRhoTFunction dpdt, dpdv, cv;
    TpfViscosityFunction viscosity;
};
std::map<const TpfFluid*, Originals>& Saved() {
    static std::map<const TpfFluid*, Originals> saved;
    return saved;
}
double CountedDpdt(TpfFluid* f, double rho, double T) { return ++g_calls, Saved()[f].dpdt(f, rho, T); }
double CountedDpdv(TpfFluid* f, double rho, double T) { return ++g_calls, Saved()[f].dpdv(f, rho, T); }
double CountedCv(TpfFluid* f, double rho, double T) { return ++g_calls, Saved()[f].cv(f, rho, T); }
double CountedViscosity(TpfFluid* f, double rho, double T, double* w) {
    return ++g_calls, Saved()[f].viscosity(f, rho, T, w);
}
void CountSlots(TpfFluid* f) {
    Saved()[f] = {f->dpdt, f->dpdv, f->cv, f->viscosity};
    f->dpdt = CountedDpdt;
    f->dpdv = CountedDpdv;
    f->cv = CountedCv;
    if (f->viscosity != nullptr) f->viscosity = CountedViscosity;
}

class TpfComponents : public tpftest::ComponentRun {};

TEST_F(TpfComponents, AnUnchangedPressureAndDensityIsAnsweredFromTheRecord) {
    std::vector<FluidCase> fluids(std::begin(kPure), std::end(kPure));
    fluids.push_back(kBlend);
    for (const FluidCase& fc : fluids) {
        SCOPED_TRACE(fc.name);
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        CountSlots(f);
        int c = tpf_cnum_(&idx);
        const double p = 0.5e3 * f->p_crit;
        const tpftest::Saturation sat = Saturated(idx, p);
        for (double rho : {0.5 * (sat.rhoV + sat.rhoL), 1.05 * sat.rhoL, 0.5 * sat.rhoV}) {
            SCOPED_TRACE(rho);
            int before = g_calls;
            const tpftest::State first = Full(c, p, rho);
            EXPECT_GT(g_calls, before);
            before = g_calls;
            const tpftest::State again = Full(c, p, rho);
            EXPECT_EQ(g_calls, before);
            EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
            // The derivatives of the state itself come from the record as well.
            double r = rho, T = first.T, dpdT = 0.0, dpdv = 0.0, cv = 0.0;
            EXPECT_EQ(tpf_component_derivatives_(&r, &T, &dpdT, &dpdv, &cv, &c), first.cp);
            EXPECT_EQ(cv, first.cv);
            EXPECT_EQ(g_calls, before);
            // The least change of density is a new state.
            Full(c, p, std::nextafter(rho, 0.0));
            EXPECT_GT(g_calls, before);
        }
    }
}

TEST_F(TpfComponents, TwoPhaseStatesFollowTheLeverRuleAndTheSaturatedDensitiesAreSinglePhase) {
    std::vector<FluidCase> fluids(std::begin(kPure), std::end(kPure));
    fluids.push_back(kBlend);
    for (const FluidCase& fc : fluids) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        int c = tpf_cnum_(&idx);
        for (double share : {0.1, 0.5, 0.9}) {
            SCOPED_TRACE(std::string(fc.name) + " p/pc " + std::to_string(share));
            const double p = share * 1e3 * f->p_crit;
            const tpftest::Saturation sat = Saturated(idx, p);
            const double rho = 0.3 * sat.rhoV + 0.7 * sat.rhoL;
            const tpftest::State s = Full(c, p, rho);
            ASSERT_EQ(s.phase, 1);
            // Mass and volume add up over the two phases, and so does the enthalpy.
            EXPECT_NEAR(s.x / s.rhoV + (1.0 - s.x) / s.rhoL, 1.0 / rho, 1e-13 / rho);
            double rV = s.rhoV, rL = s.rhoL, Ts = s.Ts;
            const double hV = p / rV + tpf_energy_rt_(&rV, &Ts, &idx), hL = p / rL + tpf_energy_rt_(&rL, &Ts, &idx);
            EXPECT_NEAR(s.h, s.x * hV + (1.0 - s.x) * hL, 1e-12 * (std::fabs(hV) + std::fabs(hL)));
            EXPECT_EQ(s.T, s.Ts);
            // Exactly on either saturated density a pure fluid is single-phase on that side, at
            // the saturation temperature. (A blend's saturated densities at p move with rho.)
            if (fc.components) continue;
            const tpftest::State dew = Full(c, p, s.rhoV);
            EXPECT_EQ(dew.phase, 2);
            EXPECT_EQ(dew.x, 1.0);
            EXPECT_NEAR(dew.T, s.Ts, 1e-6 * s.Ts);
            const tpftest::State bubble = Full(c, p, s.rhoL);
            EXPECT_EQ(bubble.phase, 0);
            EXPECT_EQ(bubble.x, 0.0);
            EXPECT_NEAR(bubble.T, s.Ts, 1e-6 * s.Ts);
            EXPECT_EQ(Full(c, p, std::nextafter(s.rhoV, rho)).phase, 1);
            EXPECT_EQ(Full(c, p, std::nextafter(s.rhoL, rho)).phase, 1);
        }
    }
}

TEST_F(TpfComponents, AboveThePureFluidsCriticalPressureTheStateIsSinglePhase) {
    for (const FluidCase& fc : kPure) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        for (auto [pShare, tShare, phase] : {std::tuple{1.3, 1.2, 3}, std::tuple{1.3, 0.8, 0}, std::tuple{2.0, 1.05, 3}}) {
            SCOPED_TRACE(std::string(fc.name) + " p/pc " + std::to_string(pShare) + " T/Tc " + std::to_string(tShare));
            double p = pShare * 1e3 * f->p_crit, T = tShare * f->t_crit;
            int out = 0;
            const double rho = 1.0 / tpf_volume_pt_plain_(&p, &T, &out, &idx);
            // A fresh component: its temperature search starts from the saturation temperature.
            const tpftest::State s = Full(tpf_cnum_(&idx), p, rho);
            EXPECT_EQ(s.rhoL, -1.0);
            EXPECT_EQ(s.phase, phase);
            EXPECT_NEAR(s.T, T, 1e-9 * T);
        }
    }
}

// cv of a two-phase state is du/dT along the state's own volume: the pressure moves the state
// along the saturation curves. A fluid with components takes its temperature at p and its cv
// at T from separate splines of its curves, which agree to a few parts in 1e4 (measured up to
// 4.3e-4; pure fluids 1.3e-5).
void ExpectTwoPhaseHeatCapacities(tpftest::ComponentRun& run, int idx, double p, double rho, double tolerance) {
    int c = tpf_cnum_(&idx);
    const tpftest::State s = run.Full(c, p, rho);
    ASSERT_EQ(s.phase, 1);
    const double dp = 1e-4 * p;
    const tpftest::State up = run.Full(c, p + dp, rho), down = run.Full(c, p - dp, rho);
    const double uUp = up.h - (p + dp) / rho, uDown = down.h - (p - dp) / rho;
    const double cvDifference = (uUp - uDown) / (up.T - down.T);
    EXPECT_NEAR(s.cv, cvDifference, tolerance * s.cv);
    // cp weighs the saturated phases' cp by the quality.
    double vV = 1.0 / s.rhoV, vL = 1.0 / s.rhoL, T = s.T;
    const double cpV = tpf_cp_(&vV, &T, &idx), cpL = tpf_cp_(&vL, &T, &idx);
    EXPECT_NEAR(s.cp, s.x * cpV + (1.0 - s.x) * cpL, 1e-12 * (cpV + cpL));
    double rV = s.rhoV, rL = s.rhoL, out[8];
    run.Full(c, p, rho);
    tpf_component_phase_derivatives_(&rV, &rL, &T, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6],
                                     &out[7], &c);
    EXPECT_NEAR(out[6], cpV, 1e-12 * cpV);
    EXPECT_NEAR(out[7], cpL, 1e-12 * cpL);
}

TEST_F(TpfComponents, TwoPhaseHeatCapacitiesAgreeWithTheEnergyAndTheSaturatedPhases) {
    std::vector<FluidCase> fluids(std::begin(kPure), std::end(kPure));
    fluids.push_back(kBlend);
    for (const FluidCase& fc : fluids) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        for (double share : {0.1, 0.6}) {
            for (double w : {0.2, 0.8}) {
                SCOPED_TRACE(std::string(fc.name) + " p/pc " + std::to_string(share) + " w " + std::to_string(w));
                const double p = share * 1e3 * f->p_crit;
                const tpftest::Saturation sat = Saturated(idx, p);
                ExpectTwoPhaseHeatCapacities(*this, idx, p, w * sat.rhoV + (1.0 - w) * sat.rhoL,
                                             fc.components ? 1e-3 : 1e-4);
            }
        }
    }
}

TEST_F(TpfComponents, AMixturesTwoPhaseStateHasItsGlideAndHeatCapacities) {
    int idx = Register(tpftest::kMixture);
    TpfFluid* f = tpf_checked_fluid(idx);
    int c = tpf_cnum_(&idx);
    const double p = 0.4e3 * f->p_crit;
    double rhoGuess = 300.0;
    const tpftest::State s = Full(c, p, rhoGuess);
    ASSERT_EQ(s.phase, 1);
    // The temperature of a zeotropic blend moves with the vapour fraction at one pressure.
    const tpftest::State wetter = Full(c, p, 0.5 * (s.rhoL + rhoGuess));
    EXPECT_LT(wetter.T, s.T - 0.01);
    int slopeIndex = 0, error = 0;
    double pp = p, T = 0.0, h = 0.0, x = 0.0, vV = 0.0, vL = 0.0, slope = 0.0;
    tpf_component_state_slope_(&c, &pp, &rhoGuess, &T, &h, &x, &vV, &vL, &slope, &slopeIndex, &error);
    EXPECT_EQ(slope, -1.0);
    EXPECT_EQ(slopeIndex, idx);
    for (double rho : {150.0, 300.0, 700.0}) {
        SCOPED_TRACE(rho);
        ExpectTwoPhaseHeatCapacities(*this, idx, p, rho, 1e-3);
    }
}

}  // namespace
