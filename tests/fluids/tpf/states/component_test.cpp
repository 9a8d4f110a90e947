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

#include "fluids/tpf/states/tpf_component.h"
#include "fluids/tpf/states/tpf_flash.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/vex_alloc.h"
#include "support/capture.h"
#include "tpf_component_support.h"

namespace {

using tpftest::FluidCase;
using tpftest::kBlend;
using tpftest::kPure;

// Counts the calls of a fluid's derivative and viscosity slots.
int g_calls = 0;
// Holds a fluid's original derivative, heat-capacity and viscosity slots, so that the counting
// wrappers can forward to them and the answers stay those of the fluid.
struct Originals {
    TpfRhoTFunction dpdt, dpdv, cv;
    TpfViscosityFunction viscosity;
};
// The map is a function-local static keyed by the fluid's address, so every wrapper finds the
// originals of the fluid it is called with, and the entries outlive each test.
std::map<const TpfFluid*, Originals>& Saved() {
    static std::map<const TpfFluid*, Originals> saved;
    return saved;
}
// The comma operator first adds one to g_calls and then returns the original slot's result
// unchanged, so only the count shows whether a state was computed or taken from a record.
double CountedDpdt(TpfFluid* f, double rho, double T) { return ++g_calls, Saved()[f].dpdt(f, rho, T); }
double CountedDpdv(TpfFluid* f, double rho, double T) { return ++g_calls, Saved()[f].dpdv(f, rho, T); }
double CountedCv(TpfFluid* f, double rho, double T) { return ++g_calls, Saved()[f].cv(f, rho, T); }
double CountedViscosity(TpfFluid* f, double rho, double T, double* w) {
    return ++g_calls, Saved()[f].viscosity(f, rho, T, w);
}
// Saves the current slots before swapping in the counting wrappers; a fluid without a viscosity
// slot keeps its null slot, so CountedViscosity is never installed with nothing to forward to.
void CountSlots(TpfFluid* f) {
    Saved()[f] = {f->dpdt, f->dpdv, f->cv, f->viscosity};
    f->dpdt = CountedDpdt;
    f->dpdv = CountedDpdv;
    f->cv = CountedCv;
    if (f->viscosity != nullptr) f->viscosity = CountedViscosity;
}

class TpfComponents : public tpftest::ComponentRun {};

// Inverts the specific volume that tpf_volume_pt_plain_ gives at (p, T); out only receives that
// call's extra output and is not read.
double DensityAt(int idx, double p, double T) {
    int out = 0;
    return 1.0 / tpf_volume_pt_plain_(&p, &T, &out, &idx);
}

// Each of the three densities is evaluated twice: the first call must reach the fluid's slots and
// the second must not, which shows that the component keeps a record keyed on its last (p, rho).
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
        // The densities give a wet state in the middle of the dome, a compressed liquid 5% denser
        // than the saturated liquid, and a vapour at half the saturated vapour density.
        for (double rho : {0.5 * (sat.rhoV + sat.rhoL), 1.05 * sat.rhoL, 0.5 * sat.rhoV}) {
            SCOPED_TRACE(rho);
            int before = g_calls;
            const tpftest::State first = Full(c, p, rho);
            EXPECT_GT(g_calls, before);
            before = g_calls;
            const tpftest::State again = Full(c, p, rho);
            EXPECT_EQ(g_calls, before);
            // memcmp compares the whole State byte for byte, so even a last-bit difference in any
            // field between the computed and the recorded answer fails.
            EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0);
            // The derivatives of the state itself come from the record as well.
            double r = rho, T = first.T, dpdT = 0.0, dpdv = 0.0, cv = 0.0;
            // At the state's own density and temperature the call returns cp and writes cv with no
            // slot call, since g_calls is checked against the count taken before the second
            // evaluation.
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
            // Weights of 0.3 on the vapour density and 0.7 on the liquid density put the state
            // inside the dome; ASSERT stops this fluid's case if it is not two-phase.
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
            // Phase codes used by these tests: 0 liquid, 1 two-phase, 2 vapour, and 3 for the
            // supercritical cases of the next test; at exactly rhoV the quality is 1, and at
            // exactly rhoL it is 0.
            const tpftest::State dew = Full(c, p, s.rhoV);
            EXPECT_EQ(dew.phase, 2);
            EXPECT_EQ(dew.x, 1.0);
            EXPECT_NEAR(dew.T, s.Ts, 1e-6 * s.Ts);
            const tpftest::State bubble = Full(c, p, s.rhoL);
            EXPECT_EQ(bubble.phase, 0);
            EXPECT_EQ(bubble.x, 0.0);
            EXPECT_NEAR(bubble.T, s.Ts, 1e-6 * s.Ts);
            // One unit in the last place toward the wet density is already two-phase, so the
            // single-phase answers hold only at the saturated densities themselves.
            EXPECT_EQ(Full(c, p, std::nextafter(s.rhoV, rho)).phase, 1);
            EXPECT_EQ(Full(c, p, std::nextafter(s.rhoL, rho)).phase, 1);
        }
    }
}

TEST_F(TpfComponents, AboveThePureFluidsCriticalPressureTheStateIsSinglePhase) {
    for (const FluidCase& fc : kPure) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        for (auto [pShare, tShare, phase] :
             {std::tuple{1.3, 1.2, 3}, std::tuple{1.3, 0.8, 0}, std::tuple{2.0, 1.05, 3}}) {
            SCOPED_TRACE(std::string(fc.name) + " p/pc " + std::to_string(pShare) + " T/Tc " + std::to_string(tShare));
            double p = pShare * 1e3 * f->p_crit, T = tShare * f->t_crit;
            int out = 0;
            const double rho = 1.0 / tpf_volume_pt_plain_(&p, &T, &out, &idx);
            // A fresh component: its temperature search starts from the saturation temperature.
            const tpftest::State s = Full(tpf_cnum_(&idx), p, rho);
            // A rhoL of -1.0 is the value these states carry when there is no saturated liquid
            // density.
            EXPECT_EQ(s.rhoL, -1.0);
            EXPECT_EQ(s.phase, phase);
            EXPECT_NEAR(s.T, T, 1e-9 * T);
        }
    }
}

TEST_F(TpfComponents, SinglePhaseStatesHaveTheTemperatureOfTheirPressureAndDensity) {
    for (const FluidCase& fc : kPure) {
        int idx = Register(fc);
        TpfFluid* f = tpf_checked_fluid(idx);
        const double pc = 1e3 * f->p_crit, Tc = f->t_crit;
        struct Case {
            const char* what;
            double p, T;
        };
        // The cases run from near the triple point to near the critical point. The vapour near the
        // critical pressure sits only 0.5 K above saturation at 0.98 p_c, close to the dome edge.
        const Case cases[] = {
            {"compressed liquid", 0.5 * pc, 0.6 * Tc},
            {"vapour", 0.1 * pc, 1.2 * Tc},
            {"supercritical", 1.5 * pc, 1.3 * Tc},
            {"near the critical point", 1.02 * pc, 1.01 * Tc},
            {"vapour near the critical pressure", 0.98 * pc, Saturated(idx, 0.98 * pc).Ts + 0.5},
            {"liquid near the triple point", 2.0 * f->p_triple + 1e5, f->t_triple + 1.0},
        };
        int c = tpf_cnum_(&idx);
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(fc.name) + " " + k.what);
            // T is copied because tpf_enthalpy_rt_ takes its arguments by pointer, and the
            // expected enthalpy is the fluid's own at the density and temperature the case started
            // from.
            double rho = DensityAt(idx, k.p, k.T), T = k.T;
            const tpftest::State s = Full(c, k.p, rho);
            EXPECT_NEAR(s.T, k.T, 1e-9 * k.T);
            // The tolerance is relative to |h| but never below 1e-9 * 1e5, so an enthalpy near
            // zero is not compared against a vanishing bound.
            EXPECT_NEAR(s.h, tpf_enthalpy_rt_(&rho, &T, &idx), 1e-9 * std::max(std::fabs(s.h), 1e5));
            EXPECT_NE(s.phase, 1);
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
    // A central difference at fixed density: for p = 1e6 the step is 100, giving states at 1e6 +
    // 100 and 1e6 - 100. Their energies h - p/rho, divided by their temperature difference,
    // approximate cv.
    const double dp = 1e-4 * p;
    const tpftest::State up = run.Full(c, p + dp, rho), down = run.Full(c, p - dp, rho);
    const double uUp = up.h - (p + dp) / rho, uDown = down.h - (p - dp) / rho;
    const double cvDifference = (uUp - uDown) / (up.T - down.T);
    EXPECT_NEAR(s.cv, cvDifference, tolerance * s.cv);
    // cp weighs the saturated phases' cp by the quality.
    double vV = 1.0 / s.rhoV, vL = 1.0 / s.rhoL, T = s.T;
    // tpf_cp_ takes a specific volume, so the saturated densities are inverted first.
    const double cpV = tpf_cp_(&vV, &T, &idx), cpL = tpf_cp_(&vL, &T, &idx);
    EXPECT_NEAR(s.cp, s.x * cpV + (1.0 - s.x) * cpL, 1e-12 * (cpV + cpL));
    double rV = s.rhoV, rL = s.rhoL, out[8];
    // The evaluation is repeated only for its effect: after the ±dp states, the component's record
    // is again the state at (p, rho) before its phase derivatives are read.
    run.Full(c, p, rho);
    // Of the eight outputs, only the last two are checked; they must equal the saturated vapour
    // and liquid cp at the state's temperature.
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
                // w weights the vapour density, so w = 0.8 gives a mostly vapour-dense mixture.
                // Blends get the looser 1e-3 bound because of the spline disagreement described
                // above the helper.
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
    // rhoGuess of 300 is used as the state's density, and the ASSERT requires it to lie in the
    // dome at 0.4 p_c.
    const tpftest::State s = Full(c, p, rhoGuess);
    ASSERT_EQ(s.phase, 1);
    // The temperature of a zeotropic blend moves with the vapour fraction at one pressure.
    const tpftest::State wetter = Full(c, p, 0.5 * (s.rhoL + rhoGuess));
    EXPECT_LT(wetter.T, s.T - 0.01);
    int slopeIndex = 0, error = 0;
    double pp = p, T = 0.0, h = 0.0, x = 0.0, vV = 0.0, vL = 0.0, slope = 0.0;
    // For this state the slope output must be -1.0, and slopeIndex must equal the fluid index that
    // was registered.
    tpf_component_state_slope_(&c, &pp, &rhoGuess, &T, &h, &x, &vV, &vL, &slope, &slopeIndex, &error);
    EXPECT_EQ(slope, -1.0);
    EXPECT_EQ(slopeIndex, idx);
    for (double rho : {150.0, 300.0, 700.0}) {
        SCOPED_TRACE(rho);
        ExpectTwoPhaseHeatCapacities(*this, idx, p, rho, 1e-3);
    }
}

TEST_F(TpfComponents, LenientModeWarnsOncePerComponentWithThePairsThatHold) {
    int idx = Register(kPure[1]);  // R134A: 169.85 to 455 K, 700 bar, 1658.99 kg/m3
    Define(idx);                   // the definition holds the level a warning gives
    System()->strictMode = 0;
    struct Case {
        double p, T;
        const char* text;
    };
    // Each expected text lists only the limits the state breaks. At 1e8 Pa and 175 K the
    // temperature is inside 169.85 to 455 K, so only the 1000 bar pressure and the 1671.80 density
    // are reported.
    const Case cases[] = {
        {1e6, 300.0, ""},
        {1e6, 470.0, "\nThe temperature (470.00 K) exceeds the validity domain\nMax = 455.00 K\n"},
        {8e7, 470.0,
         "\nThe temperature (470.00 K) exceeds the validity domain\nMax = 455.00 K\n"
         "\nThe pressure (   800.00 barA) exceeds the validity domain\nMax = 700.00 barA\n"},
        {1e8, 175.0,
         "\nThe pressure (  1000.00 barA) exceeds the validity domain\nMax = 700.00 barA\n"
         "\nThe density (1671.80 kg/m**3) exceeds the validity domain\nMax = 1658.99 kg/m**3\n"},
        {1e6, 165.0, "\nThe temperature (165.00 K) exceeds the validity domain\nMin = 169.85 K\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.p) + " Pa " + std::to_string(k.T) + " K");
        // A fresh component for every case, because a component that has warned once stays silent;
        // an empty text means error 0 and nothing printed.
        const int c = tpf_cnum_(&idx);
        Captured() = CapturedOutput{};
        const double rho = DensityAt(idx, k.p, k.T);
        EXPECT_EQ(Full(c, k.p, rho).error, k.text[0] != '\0' ? 1 : 0);
        EXPECT_EQ(Captured().err, k.text);
        // A later excursion of the same component says nothing more.
        Captured() = CapturedOutput{};
        // The second excursion goes 20 K hotter at 1.2 times the pressure. After a warning it must
        // print nothing; for the in-range first case the output is not checked.
        Full(c, 1.2 * k.p, DensityAt(idx, 1.2 * k.p, k.T + 20.0));
        if (k.text[0] != '\0') {
            EXPECT_EQ(Captured().err, "");
        }
    }
    // Strict mode, the value the record is made with, prints nothing and keeps level 0.
    System()->strictMode = -1;
    // The component is new here as well, so its silence comes from strict mode and not from an
    // earlier warning.
    const int c = tpf_cnum_(&idx);
    Captured() = CapturedOutput{};
    EXPECT_EQ(Full(c, 8e7, DensityAt(idx, 8e7, 470.0)).error, 0);
    EXPECT_EQ(Captured().err, "");
}

TEST_F(TpfComponents, AnUnknownPropertyCodeStopsTheNextStateUpdateInStrictModeOnly) {
    int idx = Register(kPure[0]);
    for (int strict : {-1, 1, 0}) {
        SCOPED_TRACE(strict);
        System()->strictMode = strict;
        // Code 10 asks for the temperature and code 7 is not a known code. Its target keeps -5.0,
        // and the call returns 2 in every mode.
        int c = tpf_cnum_(&idx), n = 2, codes[2] = {10, 7};
        double p = 1e6, rho = 50.0, T = 0.0, other = -5.0;
        void* values[2] = {&T, &other};
        EXPECT_EQ(tpf_component_properties_(&c, &p, &rho, &n, codes, values), 2);
        EXPECT_GT(T, 300.0);
        EXPECT_EQ(other, -5.0);
        // The same (p, rho) is no update.
        Captured() = CapturedOutput{};
        // Repeating the same (p, rho) returns error 2 without stopping even in strict mode,
        // because no new state is computed.
        EXPECT_EQ(VexGuard(s, [&] { EXPECT_EQ(Full(c, p, rho).error, 2); }), 0);
        // A new density is an update, and it stops the run when strictMode is -1 or 1. With 0 the
        // run continues silently, so any nonzero mode counts as strict here.
        const int stopped = VexGuard(s, [&] { Full(c, p, 51.0); });
        EXPECT_EQ(stopped, strict != 0 ? kGuardStopped : 0);
        EXPECT_EQ(Captured().err, strict != 0 ? "\nFatal error !\n\nTerminating the program.\n" : "");
    }
}

TEST_F(TpfComponents, PropertyCodesAndInvalidInput) {
    int idx = Register(kPure[2]);
    TpfFluid* f = tpf_checked_fluid(idx);
    CountSlots(f);
    int c = tpf_cnum_(&idx);
    const double p = 0.3e3 * f->p_crit;
    const tpftest::Saturation sat = Saturated(idx, p);
    const double rho = 0.5 * (sat.rhoV + sat.rhoL);
    const tpftest::State s = Full(c, p, rho);
    ASSERT_EQ(s.phase, 1);
    // Codes 10 to 90 fill doubles, 100 and 120 fill ints for the phase and the toggle, and 110
    // fills the additive share. Starting the ints at -7 shows they were written.
    int n = 12, codes[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, phase = -7, toggle = -7;
    double r[12] = {};
    void* values[12] = {&r[0], &r[1], &r[2], &r[3], &r[4], &r[5], &r[6], &r[7], &r[8], &phase, &r[10], &toggle};
    double pp = p, rr = rho;
    EXPECT_EQ(tpf_component_properties_(&c, &pp, &rr, &n, codes, values), 0);
    // The fourth value is (rhoL - rho)/(rhoL - rhoV), which is 0.5 at the midpoint density used
    // here.
    const double expected[] = {s.T, s.h, s.x, (s.rhoL - rho) / (s.rhoL - s.rhoV), s.rhoV, s.rhoL, s.Ts, s.cv, s.cp};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], expected[i]) << codes[i];
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(r[10], 0.0);
    EXPECT_EQ(toggle, 0);
    // A pressure or density not above 0 keeps the state, asks for a smaller step and flips
    // the toggle; the derivative requests answer from the record whatever they are asked.
    const int panics = GetPanicRequestCount(), calls = g_calls;
    // Over the three invalid requests the expected toggle goes 1, -1, -1. The kept state must be
    // returned unchanged each time.
    for (auto [badP, badRho, flipped] : {std::tuple{0.0, rho, 1}, std::tuple{p, -1.0, -1}, std::tuple{-1.0, 0.0, -1}}) {
        pp = badP;
        rr = badRho;
        EXPECT_EQ(tpf_component_properties_(&c, &pp, &rr, &n, codes, values), 0);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], expected[i]) << codes[i];
        EXPECT_EQ(toggle, flipped);
        // During the invalid spell, the derivatives at an arbitrary (3, 400) still return the
        // recorded cp and cv.
        double anyRho = 3.0, anyT = 400.0, dpdT = 0.0, dpdv = 0.0, cv = 0.0;
        EXPECT_EQ(tpf_component_derivatives_(&anyRho, &anyT, &dpdT, &dpdv, &cv, &c), s.cp);
        EXPECT_EQ(cv, s.cv);
    }
    // No slot was called and only one panic request was added over all three invalid calls, so
    // repeated invalid requests at one evaluation time raise a single request.
    EXPECT_EQ(g_calls, calls);
    EXPECT_EQ(GetPanicRequestCount(), panics + 1);  // one evaluation time
    // A valid request ends the invalid spell: derivatives elsewhere are computed again.
    Full(c, p, rho);
    double otherRho = 3.0, otherT = 400.0, dpdT = 0.0, dpdv = 0.0, cv = 0.0;
    double rr3 = otherRho, vv = 1.0 / otherRho;
    // After the valid request, the derivative at (3, 400) equals tpf_cp_ at v = 1/3 and dpdT
    // equals tpf_dpdt_rt_, so it is computed and no longer recorded.
    EXPECT_EQ(tpf_component_derivatives_(&otherRho, &otherT, &dpdT, &dpdv, &cv, &c), tpf_cp_(&vv, &otherT, &idx));
    EXPECT_EQ(dpdT, tpf_dpdt_rt_(&rr3, &otherT, &idx));
}

TEST_F(TpfComponents, TransportIsCachedByItsKeysAndAnAdditiveBlendsTheLiquidOnly) {
    int idx = Register(kPure[1]);
    TpfFluid* f = tpf_checked_fluid(idx);
    CountSlots(f);
    // Additive ratio b = 0.25 with viscosity 0.01: in the liquid the weight is 0.25 / 1.25 = 0.2,
    // and the viscosity is 0.01^0.2 * mu^0.8, a geometric blend.
    f->additive_ratio = 0.25;
    f->additive_viscosity = 0.01;
    auto plainViscosity = [&](double rho, double T) {
        double p = 0.0, v = 1.0 / rho, y = 0.0;
        return tpf_viscosity_(&p, &v, &T, &y, &idx);
    };
    // A liquid state: the additive's share of the liquid is b / (1 + b).
    int c = tpf_cnum_(&idx);
    double rho = DensityAt(idx, 1e6, 250.0);
    tpftest::State s = Full(c, 1e6, rho);
    ASSERT_EQ(s.phase, 0);
    double r = rho, T = s.T;
    const double w = 0.25 / 1.25;
    const double mu = tpf_component_viscosity_(&r, &T, &c);
    EXPECT_NEAR(mu, std::pow(0.01, w) * std::pow(plainViscosity(rho, T), 1.0 - w), 1e-14 * mu);
    const double k = tpf_component_conductivity_(&r, &T, &c);
    EXPECT_GT(k, 0.0);
    // Asking again at the same (rho, T) returns identical values with no slot calls, so both
    // transport values are cached on those keys.
    int calls = g_calls;
    EXPECT_EQ(tpf_component_viscosity_(&r, &T, &c), mu);
    EXPECT_EQ(tpf_component_conductivity_(&r, &T, &c), k);
    EXPECT_EQ(g_calls, calls);
    // Two-phase: the saturated liquid is blended with the share at the state's quality, the
    // vapour is not; the conductivities use unblended viscosities.
    const double p = 0.3e3 * f->p_crit;
    const tpftest::Saturation sat = Saturated(idx, p);
    s = Full(c, p, 0.5 * (sat.rhoV + sat.rhoL));
    ASSERT_EQ(s.phase, 1);
    double rV = s.rhoV, rL = s.rhoL, muV = 0.0, muL = 0.0, kV = 0.0, kL = 0.0;
    T = s.T;
    tpf_component_phase_viscosities_(&rV, &rL, &T, &muV, &muL, &c);
    // The two-phase weight is b / (1 - x + b); at x = 0.5 it is 0.25 / 0.75 = 1/3. The vapour
    // viscosity is the plain fluid value.
    const double ws = 0.25 / (1.0 - s.x + 0.25);
    EXPECT_EQ(muV, plainViscosity(rV, T));
    EXPECT_NEAR(muL, std::pow(0.01, ws) * std::pow(plainViscosity(rL, T), 1.0 - ws), 1e-14 * muL);
    tpf_component_phase_conductivities_(&rV, &rL, &T, &kV, &kL, &c);
    double x = s.x, vV = 1.0 / rV, vL = 1.0 / rL, byIndexV = 0.0, byIndexL = 0.0;
    // The component's phase conductivities must equal the by-index ones exactly, which is why the
    // unblended viscosities are meant above.
    tpf_phase_conductivities_(&x, &T, &vV, &vL, &byIndexV, &byIndexL, &idx);
    EXPECT_EQ(kV, byIndexV);
    EXPECT_EQ(kL, byIndexL);
    calls = g_calls;
    double again[4] = {};
    tpf_component_phase_viscosities_(&rV, &rL, &T, &again[0], &again[1], &c);
    tpf_component_phase_conductivities_(&rV, &rL, &T, &again[2], &again[3], &c);
    EXPECT_EQ(std::vector<double>(again, again + 4), std::vector<double>({muV, muL, kV, kL}));
    EXPECT_EQ(g_calls, calls);
    // Without an additive the share is 0 on the vapour side too, and the phase values stay
    // finite there.
    f->additive_ratio = -10.0;
    int vapour = tpf_cnum_(&idx);
    rho = DensityAt(idx, 1e5, 300.0);
    int n = 1, code = 110;
    double share = -1.0, pp = 1e5;
    void* values[1] = {&share};
    tpf_component_properties_(&vapour, &pp, &rho, &n, &code, values);
    EXPECT_EQ(share, 0.0);
    T = tpf_component_at(System(), vapour)->temperature;
    // rV and rL still hold the earlier two-phase densities, now paired with the vapour component's
    // temperature, and the outputs need only be finite.
    tpf_component_phase_viscosities_(&rV, &rL, &T, &muV, &muL, &vapour);
    EXPECT_TRUE(std::isfinite(muV) && std::isfinite(muL));
    double p0 = 0.0, v = 1.0 / rho, y = 0.0;
    EXPECT_EQ(tpf_component_conductivity_(&rho, &T, &vapour), tpf_conductivity_(&p0, &v, &T, &y, &idx));
}

TEST_F(TpfComponents, BoundedValuesKeepTheirSide) {
    Register(kPure[0]);
    double lo = 1.0, hi = 2.0;
    struct Case {
        // lock and strict set the system's bound lock level and strict mode; firstCall is written
        // to the fixture's first-call flag. sideIn is the remembered side, sideOut the side
        // written back, and reported whether a hard discontinuity is raised.
        int lock, strict, firstCall, sideIn;
        double x, result;
        int sideOut;
        bool reported;
    };
    // With lo = 1 and hi = 2, sides 0, 1 and 2 mean at lo, inside and at hi. Locked and strict on
    // side 0, 1.5 returns 1.0 and is reported; locked and lenient, it moves to side 1 and returns
    // 1.5.
    const Case cases[] = {
        // Free: at the first call or with a lock level up to 2.
        {0, -1, 0, 1, 1.0, 1.0, 1, false},
        {2, -1, 0, 2, 0.5, 1.0, 0, false},
        {5, -1, 1, 0, 3.0, 2.0, 2, false},
        {0, 0, 0, 0, 1.5, 1.5, 1, false},
        // Locked, strict: the side stays; a value beyond the kept bound is reported.
        {3, -1, 0, 0, 0.5, 1.0, 0, false},
        {3, -1, 0, 0, 1.5, 1.0, 0, true},
        {3, 1, 0, 2, 1.5, 2.0, 2, true},
        {3, -1, 0, 1, 3.0, 3.0, 1, true},
        {3, -1, 0, 7, 1.5, 1.5, 7, false},
        {3, -1, 0, 7, 0.5, 0.5, 7, true},
        // Locked, lenient: one step at a time; only a jump across the interval is reported.
        {3, 0, 0, 0, 0.5, 1.0, 0, false},
        {3, 0, 0, 0, 1.0, 1.0, 0, false},
        {3, 0, 0, 0, 1.5, 1.5, 1, false},
        {3, 0, 0, 0, 3.0, 3.0, 1, true},
        {3, 0, 0, 1, 3.0, 2.0, 2, false},
        {3, 0, 0, 2, 2.0, 2.0, 2, false},
        {3, 0, 0, 2, 0.5, 0.5, 1, true},
        {3, 0, 0, 1, 0.5, 1.0, 0, false},
    };
    // The flag is set back to kEvalCheck before every case, so a hard status can only come from
    // that case's call.
    int check = kEvalCheck;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "lock " << k.lock << " strict " << k.strict << " first " << k.firstCall
                                        << " side " << k.sideIn << " x " << k.x);
        System()->boundLockLevel = k.lock;
        System()->strictMode = k.strict;
        s->firstCall = k.firstCall;
        SetDiscontinuityFlag(&check);
        double x = k.x;
        int side = k.sideIn;
        EXPECT_EQ(tpf_bounded_value_(&x, &lo, &hi, &side), k.result);
        EXPECT_EQ(side, k.sideOut);
        EXPECT_EQ(GetDiscontinuityStatus(), k.reported ? kDiscHard : kEvalCheck);
    }
}

TEST_F(TpfComponents, AnIndexBeyondTheComponentsOrFluidsStopsTheRunWithItsLine) {
    int idx = Register(kPure[0]);
    int own = tpf_cnum_(&idx);
    double p = 1e6, rho = 50.0, d[12] = {};
    int i[4] = {};
    void* values[1] = {&d[0]};
    int n = 1, code = 10;
    // Each entry point is called through a lambda with the bad component index; the other
    // arguments are the same scratch values for all of them.
    const std::vector<std::pair<const char*, std::function<void(int)>>> calls = {
        {"tpf_component_state_", [&](int c) { tpf_component_state_(&c, &p, &rho, d, d, d, d, d, d, i); }},
        {"tpf_component_state_full_",
         [&](int c) { tpf_component_state_full_(&c, &p, &rho, d, d, d, d, d, d, d, d, i); }},
        {"tpf_component_state_short_", [&](int c) { tpf_component_state_short_(&c, &p, &rho, d, d, d, d, d, d, i); }},
        {"tpf_component_state_slope_",
         [&](int c) { tpf_component_state_slope_(&c, &p, &rho, d, d, d, d, d, d, i, i); }},
        {"tpf_component_state_guess_", [&](int c) { tpf_component_state_guess_(&c, &p, &rho, d, i); }},
        {"tpf_component_properties_", [&](int c) { tpf_component_properties_(&c, &p, &rho, &n, &code, values); }},
        {"tpf_component_derivatives_", [&](int c) { tpf_component_derivatives_(&rho, d, d, d, d, &c); }},
        {"tpf_component_phase_derivatives_",
         [&](int c) { tpf_component_phase_derivatives_(&rho, &rho, d, d, d, d, d, d, d, d, d, &c); }},
        {"tpf_component_viscosity_", [&](int c) { tpf_component_viscosity_(&rho, d, &c); }},
        {"tpf_component_conductivity_", [&](int c) { tpf_component_conductivity_(&rho, d, &c); }},
        {"tpf_component_phase_viscosities_", [&](int c) { tpf_component_phase_viscosities_(&rho, &rho, d, d, d, &c); }},
        {"tpf_component_phase_conductivities_",
         [&](int c) { tpf_component_phase_conductivities_(&rho, &rho, d, d, d, &c); }},
        {"tpf_component_initial_state", [&](int c) { tpf_component_initial_state(c, &p, &rho); }},
        {"tpf_isentropic_dh_", [&](int c) { tpf_isentropic_dh_(&p, &p, &rho, &rho, &own, &c); }},
        {"tpf_isentropic_dh_guarded_",
         [&](int c) {
             // The two isentropic calls put the bad index in opposite argument positions, so each
             // position is checked against the valid component own.
             IsentropicCache cache{};
             tpf_isentropic_dh_guarded_(&p, &p, &rho, &rho, &c, &own, &cache);
         }},
    };
    for (const auto& [name, call] : calls) {
        // The only component has index 0, so -1, 1 and 1 << 20 are all out of range, and the
        // message names the entry point and the count.
        for (int bad : {-1, 1, 1 << 20}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(bad));
            Captured() = CapturedOutput{};
            EXPECT_EQ(VexGuard(s, [&] { call(bad); }), kGuardStopped);
            EXPECT_EQ(Captured().err, "\nInvalid two-phase component index " + std::to_string(bad) + " in " + name +
                                          " (1 registered)\n");
        }
    }
    // These indices are not the registered fluid's index, so tpf_cnum_ stops before making a
    // component.
    for (int bad : {0, 2, -3}) {
        Captured() = CapturedOutput{};
        EXPECT_EQ(VexGuard(s, [&] { tpf_cnum_(&bad); }), kGuardStopped);
        EXPECT_EQ(Captured().err,
                  "\nInvalid two-phase fluid index " + std::to_string(bad) + " in tpf_cnum_ (1 registered)\n");
    }
    // None of the stopped calls added a component.
    EXPECT_EQ(System()->componentCount, 1);
}

TEST_F(TpfComponents, InitialStatesComeFromTheDefinitionWhenTheRunStartsFromInitialValues) {
    int idx = Register(kPure[1]);
    Define(idx, 2);
    TpfFluid* f = tpf_checked_fluid(idx);
    TpfFluidDefinition* d = tpf_definition_at(System(), idx);
    d->initialPressure = 0.5e3 * f->p_crit;
    d->initialDensity = 60.0;
    // The initial mass of 3 over a volume of 0.01 gives the density of 300 expected by the mass
    // mode, and liquidShare is the lever share of that density between the saturated densities.
    d->initialMass = 3.0;
    d->initialVolume = 0.01;
    const tpftest::Saturation sat = Saturated(idx, d->initialPressure);
    const double liquidShare = (300.0 - sat.rhoV) / (sat.rhoL - sat.rhoV);
    SetRunType(kRunDynamic);
    System()->useDefinitionInitialState = 1;
    enum Mode { kNone, kDensity, kMass, kLiquid, kVapour };
    struct Case {
        Mode mode;
        bool full;  // the full request; the plain one knows the first two modes only
        double p, rho, share;
    };
    const double pI = d->initialPressure;
    const Case cases[] = {
        {kNone, true, 2e5, 5.0, 0.0},
        {kDensity, true, pI, 60.0, 0.0},
        {kMass, true, pI, 300.0, 0.0},
        {kLiquid, true, pI, sat.rhoL, 2.0 * liquidShare},
        {kVapour, true, pI, sat.rhoV, 2.0 * (1.0 - liquidShare)},
        {kDensity, false, pI, 60.0, 0.0},
        {kMass, false, pI, 300.0, 0.0},
        {kLiquid, false, 2e5, 5.0, 0.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " full " << k.full);
        int c = tpf_cnum_(&idx);
        TpfComponent* comp = tpf_component_at(System(), c);
        comp->initByDensity = k.mode == kDensity;
        comp->initByMass = k.mode == kMass;
        comp->liquidPart = k.mode == kLiquid;
        comp->vapourPart = k.mode == kVapour;
        comp->partTotal = 2.0;
        double p = 2e5, rho = 5.0, o[9] = {};
        int phase = 0;
        if (k.full)
            tpf_component_state_full_(&c, &p, &rho, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7], &phase);
        else
            tpf_component_state_(&c, &p, &rho, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &phase);
        EXPECT_EQ(p, k.p);
        EXPECT_NEAR(rho, k.rho, 1e-12 * k.rho);
        EXPECT_NEAR(comp->partShare, k.share, 1e-12);
        // Whatever the mode, the component records the density it returned.
        EXPECT_EQ(comp->density, rho);
    }
    // A continuation run, or the switch off, leaves the request's own values.
    for (auto [mask, use] : {std::pair{kRunDynamic | kRunContinuation, 1}, std::pair{kRunDynamic + 0u, 0}}) {
        SetRunType(mask);
        System()->useDefinitionInitialState = use;
        int c = tpf_cnum_(&idx);
        tpf_component_at(System(), c)->initByDensity = 1;
        double p = 2e5, rho = 5.0;
        tpf_component_initial_state(c, &p, &rho);
        EXPECT_EQ(p, 2e5);
        EXPECT_EQ(rho, 5.0);
        // Even when the values are left alone, the call makes c the system's current component.
        EXPECT_EQ(System()->currentComponent, c);
    }
}

TEST_F(TpfComponents, JacobianEvaluationsKeepTheTemperatureStart) {
    int idx = Register(kPure[3]);
    int c = tpf_cnum_(&idx);
    const double rho = DensityAt(idx, 1e6, 300.0);
    const TpfComponent* comp = tpf_component_at(System(), c);
    // Ordinary evaluations: the start of each is kept for Jacobians, its answer for the next.
    const double T1 = Full(c, 1e6, rho).T;
    const double T2 = Full(c, 1.005e6, rho).T;
    EXPECT_EQ(comp->temperatureGuess, T2);
    EXPECT_EQ(comp->jacobianTemperatureGuess, T1);
    SetJacobianInProgress(1);
    // During a Jacobian the temperature still rises with pressure, but neither held guess changes
    // and inJacobian is set.
    EXPECT_GT(Full(c, 1.01e6, rho).T, T2);
    EXPECT_EQ(comp->temperatureGuess, T2);
    EXPECT_EQ(comp->jacobianTemperatureGuess, T1);
    EXPECT_EQ(comp->inJacobian, 1);
    // The evaluation after a Jacobian still starts from the held value.
    SetJacobianInProgress(0);
    // After the Jacobian, temperatureGuess moves on to T3 while jacobianTemperatureGuess stays at
    // T1.
    const double T3 = Full(c, 1.02e6, rho).T;
    EXPECT_EQ(comp->temperatureGuess, T3);
    EXPECT_EQ(comp->jacobianTemperatureGuess, T1);
    EXPECT_EQ(comp->inJacobian, 0);
}

TEST_F(TpfComponents, AFailedGrowthStopsTheRunAndKeepsTheComponentsMadeBefore) {
    int idx = Register(kPure[0]);
    const int c = tpf_cnum_(&idx);
    const tpftest::State before = Full(c, 1e6, 50.0);
    Captured() = CapturedOutput{};
    // With 0 the next allocation fails, so growing the components stops the run; -1 turns the
    // failure off again before the checks.
    VexFailAllocationAfter(0);
    EXPECT_EQ(VexGuard(s, [&] { tpf_cnum_(&idx); }), kGuardStopped);
    VexFailAllocationAfter(-1);
    EXPECT_NE(Captured().err.find("Could not allocate storage in tpf_cnum_"), std::string::npos);
    EXPECT_EQ(System()->componentCount, 1);
    const tpftest::State after = Full(c, 1e6, 50.0);
    // The existing component's state is byte-identical afterwards, and the next successful
    // tpf_cnum_ returns index 1.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(tpf_cnum_(&idx), 1);
}

}  // namespace
