// Isentropic enthalpy change between two components: no change at one state, the lever rule
// on entropy for a wet outlet, and elsewhere an outlet state that has the inlet's entropy at
// the outlet pressure; the starts the components and the caller's cache keep between calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fluids/tpf/states/tpf_component.h"
#include "fluids/tpf/states/tpf_flash.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "tpf_component_support.h"

namespace {

using tpftest::FluidCase;
using tpftest::kPure;

// The inlet's given pressure and density, with the temperature and enthalpy its component reports
// and the entropy InletAt builds from the phases; the isentrope checks measure the outlet against
// s and h.
struct Inlet {
    double p, rho, T, h, s;
};

// Builds reference values straight from the (rho, T) property functions, so each expected enthalpy
// change is worked out apart from tpf_isentropic_dh_.
class TpfIsentropic : public tpftest::ComponentRun {
protected:
    void SetFlag(int flag) { SetDiscontinuityFlag(&flag); }
    // The flag written through out is not read; the volume is inverted to a density.
    double DensityAt(int idx, double p, double T) {
        int out = 0;
        return 1.0 / tpf_volume_pt_plain_(&p, &T, &out, &idx);
    }
    double Entropy(int idx, double rho, double T) { return tpf_entropy_rt_(&rho, &T, &idx); }
    // h = p/rho + u(rho, T); at a saturated density with the outlet pressure this gives the dome's
    // ends as the lever-rule case uses them.
    double Enthalpy(int idx, double p, double rho, double T) { return p / rho + tpf_energy_rt_(&rho, &T, &idx); }
    // The inlet's state as its component sees it, and its entropy from the phases.
    Inlet InletAt(int idx, int c, double p, double rho) {
        const tpftest::State s = Full(c, p, rho);
        // Phase 1 is the wet state: entropy is weighted by x toward the vapour, e.g. x = 0.25, sV
        // = 1800, sL = 1100 gives 0.25*1800 + 0.75*1100 = 1275.
        const double entropy = s.phase == 1 ? s.x * Entropy(idx, s.rhoV, s.T) + (1.0 - s.x) * Entropy(idx, s.rhoL, s.T)
                                            : Entropy(idx, rho, s.T);
        return {p, rho, s.T, s.h, entropy};
    }
    // The library takes both pressures, then both densities, then both components; this helper
    // takes the inlet's pair, then the outlet's.
    double Dh(int in, int out, double pIn, double rhoIn, double pOut, double rhoOut) {
        return tpf_isentropic_dh_(&pIn, &pOut, &rhoIn, &rhoOut, &in, &out);
    }
    // (rho, T) has the inlet's entropy at pOut and the enthalpy change dh.
    void ExpectOnTheIsentrope(int idx, const Inlet& in, double pOut, double rho, double T, double dh) {
        // Copies because the property functions take non-const pointers.
        double r = rho, t = T;
        EXPECT_NEAR(tpf_pressure_rt_(&r, &t, &idx), pOut, 1e-9 * pOut);
        // Relative tolerances have floors of 1e3 for entropy and 1e5 for enthalpy, so values near
        // the reference zero are not held to more bits than they carry.
        EXPECT_NEAR(Entropy(idx, rho, T), in.s, 1e-9 * std::max(std::fabs(in.s), 1e3));
        EXPECT_NEAR(Enthalpy(idx, pOut, rho, T) - in.h, dh, 1e-9 * std::max(std::fabs(in.h), 1e5));
    }
};

TEST_F(TpfIsentropic, OneStateOnBothSidesGivesNoChange) {
    std::vector<FluidCase> fluids(std::begin(kPure), std::end(kPure));
    fluids.push_back(tpftest::kBlend);
    for (const FluidCase& fc : fluids) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        // Two components of the same fluid, one per side, so inlet and outlet each keep their own
        // start.
        const int in = tpf_cnum_(&idx), out = tpf_cnum_(&idx);
        const double pc = 1e3 * f->p_crit, Tc = f->t_crit;
        const tpftest::Saturation sat = Saturated(idx, 0.5 * pc);
        // Compressed liquid, mid-dome, vapour at half the saturated vapour density, and
        // supercritical.
        const std::vector<std::pair<double, double>> states = {
            {0.5 * pc, DensityAt(idx, 0.5 * pc, 0.7 * Tc)},
            {0.5 * pc, 0.5 * (sat.rhoV + sat.rhoL)},
            {0.3 * pc, 0.5 * Saturated(idx, 0.3 * pc).rhoV},
            {1.5 * pc, DensityAt(idx, 1.5 * pc, 1.2 * Tc)},
        };
        for (auto [p, rho] : states) {
            SCOPED_TRACE(std::string(fc.name) + " p " + std::to_string(p) + " rho " + std::to_string(rho));
            // The inlet's enthalpy only sets the scale of the zero tolerance.
            const double h = Full(in, p, rho).h;
            EXPECT_NEAR(Dh(in, out, p, rho, p, rho), 0.0, 1e-9 * std::max(std::fabs(h), 1e5));
        }
    }
}

TEST_F(TpfIsentropic, AWetOutletFollowsTheLeverRuleOnEntropy) {
    for (const FluidCase& fc : kPure) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        const int in = tpf_cnum_(&idx), out = tpf_cnum_(&idx);
        const double pc = 1e3 * f->p_crit;
        // high holds the superheated inlet's saturation and mid the wet inlet's.
        const tpftest::Saturation high = Saturated(idx, 0.6 * pc), mid = Saturated(idx, 0.5 * pc);
        struct Case {
            const char* what;
            double pIn, rhoIn, pOut;
        };
        const Case cases[] = {
            {"superheated vapour", 0.6 * pc, DensityAt(idx, 0.6 * pc, high.Ts + 5.0), 0.2 * pc},
            {"wet inlet", 0.5 * pc, 0.6 * mid.rhoV + 0.4 * mid.rhoL, 0.1 * pc},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(fc.name) + " " + k.what);
            const Inlet inlet = InletAt(idx, in, k.pIn, k.rhoIn);
            const tpftest::Saturation o = Saturated(idx, k.pOut);
            const double sV = Entropy(idx, o.rhoV, o.Ts), sL = Entropy(idx, o.rhoL, o.Ts);
            // Quality on entropy at the outlet pressure: inlet.s = 1500, sL = 1000, sV = 2000
            // gives X = 0.5.
            const double X = (inlet.s - sL) / (sV - sL);
            // Both bounds must hold, or the case does not end in the dome and the lever rule does
            // not apply.
            ASSERT_GT(X, 0.0);
            ASSERT_LT(X, 1.0);
            const double hV = Enthalpy(idx, k.pOut, o.rhoV, o.Ts), hL = Enthalpy(idx, k.pOut, o.rhoL, o.Ts);
            const double expected = hL + X * (hV - hL) - inlet.h;
            // The outlet density passed is the saturated vapour's, while the expected value uses
            // only pOut and the inlet.
            EXPECT_NEAR(Dh(in, out, k.pIn, k.rhoIn, k.pOut, o.rhoV), expected, 1e-9 * std::fabs(inlet.h));
        }
    }
}

TEST_F(TpfIsentropic, ElsewhereTheOutletHasTheInletEntropyAtTheOutletPressure) {
    // Accepted evaluations with firstCall cleared, so the components' stored starts are written
    // and then reused.
    SetFlag(kEvalAccepted);
    s->firstCall = 0;
    for (const FluidCase& fc : kPure) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        const double pc = 1e3 * f->p_crit, Tc = f->t_crit;
        struct Case {
            const char* what;
            double pIn, TIn, pOut;
        };
        const Case cases[] = {
            {"liquid pumped", 0.1 * pc, 0.6 * Tc, 0.9 * pc},
            {"vapour compressed", 0.1 * pc, Saturated(idx, 0.1 * pc).Ts + 5.0, 0.6 * pc},
            {"vapour compressed beyond the critical pressure", 0.5 * pc, Saturated(idx, 0.5 * pc).Ts + 5.0, 1.5 * pc},
            {"liquid pumped beyond the critical pressure", 0.5 * pc, 0.7 * Tc, 1.5 * pc},
            {"supercritical expansion", 2.0 * pc, 1.3 * Tc, 1.2 * pc},
            {"supercritical to superheated vapour", 2.0 * pc, 1.5 * Tc, 0.3 * pc},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(fc.name) + " " + k.what);
            // New components for each case, so no case starts from the answer a previous case
            // stored.
            const int in = tpf_cnum_(&idx), out = tpf_cnum_(&idx);
            // rhoOut is taken at the outlet pressure but the inlet temperature, so it is not on
            // the isentrope.
            const double rhoIn = DensityAt(idx, k.pIn, k.TIn), rhoOut = DensityAt(idx, k.pOut, k.TIn);
            const Inlet inlet = InletAt(idx, in, k.pIn, rhoIn);
            // At an accepted point the answer becomes the inlet's next start.
            SetFlag(kEvalAccepted);
            const double dh = Dh(in, out, k.pIn, rhoIn, k.pOut, rhoOut);
            const TpfComponent* c = tpf_component_at(System(), in);
            // The stored start must itself be the isentropic outlet state that gives dh.
            const double rho = c->isentropicStartRho, T = c->isentropicStartT;
            ExpectOnTheIsentrope(idx, inlet, k.pOut, rho, T, dh);
            // Ordinary evaluations start there and store nothing.
            SetFlag(kEvalOrdinary);
            EXPECT_NEAR(Dh(in, out, k.pIn, rhoIn, k.pOut, rhoOut), dh, 1e-9 * std::max(std::fabs(inlet.h), 1e5));
            // A 1% higher outlet pressure must change the answer but, being ordinary, leave the
            // stored start as it was.
            const double moved = Dh(in, out, k.pIn, rhoIn, 1.01 * k.pOut, rhoOut);
            EXPECT_EQ(c->isentropicStartRho, rho);
            EXPECT_EQ(c->isentropicStartT, T);
            EXPECT_NE(moved, dh);
        }
    }
}

TEST_F(TpfIsentropic, StartsHeldInTheCacheAndTheComponents) {
    int idx = Register(kPure[1]);
    TpfFluid* f = tpf_checked_fluid(idx);
    const double pc = 1e3 * f->p_crit;
    const double pIn = 0.1 * pc, pOut = 0.6 * pc;
    // Half the saturated vapour density at the outlet pressure.
    const double rhoIn = DensityAt(idx, pIn, Saturated(idx, pIn).Ts + 5.0), rhoOut = 0.5 * Saturated(idx, pOut).rhoV;
    const int in = tpf_cnum_(&idx), out = tpf_cnum_(&idx);
    const Inlet inlet = InletAt(idx, in, pIn, rhoIn);
    const double scale = 1e-9 * std::max(std::fabs(inlet.h), 1e5);
    // The first call of the run makes a fresh start in both versions; the cache then holds
    // the answer.
    IsentropicCache cache{};
    // Copies for the pointer arguments of the guarded version.
    double a = pIn, b = pOut, ra = rhoIn, rb = rhoOut;
    int i = in, o = out;
    // The unguarded answer is the reference the guarded one must match within scale.
    const double dh = Dh(in, out, pIn, rhoIn, pOut, rhoOut);
    EXPECT_NEAR(tpf_isentropic_dh_guarded_(&a, &b, &ra, &rb, &i, &o, &cache), dh, scale);
    ExpectOnTheIsentrope(idx, inlet, pOut, cache.rho, cache.T, dh);
    EXPECT_EQ(cache.failed, 0.0);
    EXPECT_EQ(cache.inJacobian, 0.0);
    // The cache's start agrees with the start stored on the outlet component.
    EXPECT_EQ(cache.startRho, tpf_component_at(System(), out)->isentropicStartRho);
    // Cleared only after both versions ran, so both saw the run's first call.
    s->firstCall = 0;
    // During a Jacobian every call starts from the held start and the cache keeps its state.
    SetFlag(kEvalOrdinary);
    SetJacobianInProgress(1);
    // Snapshot of the cache, compared field by field after each perturbed call.
    const IsentropicCache held = cache;
    // Outlet pressure moved 0.1% up, then 0.1% down, as a Jacobian column would move it.
    for (double share : {1.001, 0.999}) {
        b = share * pOut;
        const double perturbed = tpf_isentropic_dh_guarded_(&a, &b, &ra, &rb, &i, &o, &cache);
        // The guarded answer tracks the moved pressure even though nothing is stored.
        EXPECT_NEAR(perturbed, Dh(in, out, pIn, rhoIn, b, rhoOut), scale);
        EXPECT_EQ(cache.rho, held.rho);
        EXPECT_EQ(cache.T, held.T);
        EXPECT_EQ(cache.startRho, held.startRho);
        EXPECT_EQ(cache.startT, held.startT);
        EXPECT_EQ(cache.inJacobian, 1.0);
    }
    SetJacobianInProgress(0);
    // A record zeroed after the run's first call, and components made then, have no start of
    // their own: they start afresh rather than from zeros or the creation values.
    IsentropicCache late{};
    // Moved 2% from pOut so the answer cannot be the held one.
    b = 1.02 * pOut;
    const double expected = Dh(in, out, pIn, rhoIn, b, rhoOut);
    EXPECT_NEAR(tpf_isentropic_dh_guarded_(&a, &b, &ra, &rb, &i, &o, &late), expected, scale);
    ExpectOnTheIsentrope(idx, inlet, b, late.rho, late.T, expected);
    EXPECT_EQ(late.failed, 0.0);
    // Components created after the first call must also reach the isentrope without a start of
    // their own.
    const int lateIn = tpf_cnum_(&idx), lateOut = tpf_cnum_(&idx);
    EXPECT_NEAR(Dh(lateIn, lateOut, pIn, rhoIn, b, rhoOut), expected, scale);
}

}  // namespace
