// (p, h) and (p, s) flashes and the (p, x) and (T, rho) states of registered fluids: round trips
// through the property functions in every region, the lever rule inside the dome, the record's
// life through accepted, ordinary and Jacobian evaluations, and a record first used late.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/states/tpf_flash.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_reference_state.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/tpf_test_support.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"

namespace {

double Relative(double a, double b, double scale) { return std::fabs(a - b) / std::max(std::fabs(b), scale); }

// A compressed liquid's pressure is a difference of terms of order rho R T (about 1e7 Pa), so a
// volume exact to the last bits leaves some 1e-6 Pa: relative errors are taken against at least
// 10 kPa.
constexpr double kPressureFloor = 1e4;

struct FluidCase {
    const char* name;
    int code, model;
    bool blend;  // registered with its blend composition
};

class TpfFlash : public tpftest::TpfRun {
protected:
    int Register(const FluidCase& c) {
        int n = 1, codes[3] = {0, 0, 0}, index = -1;
        double w[3] = {0, 0, 0};
        if (c.blend) tpf_blend_composition_(c.code, &n, codes, w);
        EXPECT_EQ(tpf_register_fluid_(c.code, c.model, n, c.blend ? codes : nullptr, c.blend ? w : nullptr, c.code, 1,
                                      &index),
                  0)
            << Captured().err;
        return index;
    }
    void Evaluation(int flag) { SetDiscontinuityFlag(&flag); }
    void FirstCall(bool on) { s->firstCall = on ? 1 : 0; }

    // Saturated volumes and temperature at p.
    struct Sat {
        double vV, vL, T;
    };
    Sat SaturationAt(double p, int idx) {
        Sat r{};
        tpf_saturation_p_volumes_(&p, &r.vV, &r.vL, &r.T, &idx);
        return r;
    }
    double H(double v, double T, int idx) { return tpf_enthalpy_(&v, &T, &idx); }
    // Enthalpy of a saturated phase at the curves' pressure, as the dome's ends are defined.
    double HSat(double p, double v, double T, int idx) { return p * v + tpf_energy_(&v, &T, &idx); }
    double S(double v, double T, int idx) { return tpf_entropy_(&v, &T, &idx); }
    double P(double v, double T, int idx) { return tpf_pressure_(&v, &T, &idx); }
    double VolumePT(double p, double T, int idx) {
        int side = -1, crossed = 0;
        return tpf_volume_pt_(&p, &T, &side, &crossed, &idx);
    }

    // A fresh record at a first call, so that every point starts from its own estimate.
    void FlashPh(double p, double h, double* v, double* T, int idx) {
        FlashCache c{};
        FirstCall(true);
        tpf_flash_ph_(&p, &h, v, T, &c, &idx);
        FirstCall(false);
    }
    void FlashPs(double p, double s0, double* v, double* T, int idx) {
        FlashCache c{};
        FirstCall(true);
        tpf_flash_ps_(&p, &s0, v, T, &c, &idx);
        FirstCall(false);
    }

    // Single-phase (p, T) points: compressed liquid, vapour, near the triple point, near
    // the critical point and above it.
    std::vector<std::pair<double, double>> SinglePhasePoints(int idx) {
        const TpfFluid* f = tpf_checked_fluid(idx);
        const double pc = 1000.0 * f->p_crit, tc = f->t_crit;
        std::vector<std::pair<double, double>> points;
        for (double r : {0.1, 0.5, 0.98}) {
            const Sat sat = SaturationAt(r * pc, idx);
            points.push_back({r * pc, sat.T - 10.0});
            points.push_back({r * pc, sat.T + 10.0});
        }
        const double pt = std::max(3.0 * f->p_triple, 1000.0);
        const Sat low = SaturationAt(pt, idx);
        const double tLow = std::max(f->t_triple, f->t_min);
        points.push_back({pt, tLow + 0.5 * (low.T - tLow)});
        points.push_back({pt, low.T + 5.0});
        for (double r : {1.02, 1.5})
            for (double t : {0.9, 1.03, 1.3}) points.push_back({r * pc, std::min(t * tc, f->t_max - 5.0)});
        return points;
    }

    void RoundTrips(const FluidCase& c, bool pure) {
        const int idx = Register(c);
        TpfFluid* f = tpf_checked_fluid(idx);
        Evaluation(0);
        for (auto [p, T0] : SinglePhasePoints(idx)) {
            SCOPED_TRACE(std::string(c.name) + " p " + std::to_string(p) + " T " + std::to_string(T0));
            const double v0 = VolumePT(p, T0, idx);
            const double h = H(v0, T0, idx), s0 = S(v0, T0, idx);
            double v = 0, T = 0;
            FlashPh(p, h, &v, &T, idx);
            EXPECT_LT(Relative(P(v, T, idx), p, kPressureFloor), 1e-9);
            EXPECT_LT(Relative(H(v, T, idx), h, 1e5), 1e-9);
            double vs = 0, Ts = 0;
            FlashPs(p, s0, &vs, &Ts, idx);
            EXPECT_LT(Relative(P(vs, Ts, idx), p, kPressureFloor), 1e-9);
            EXPECT_LT(Relative(S(vs, Ts, idx), s0, 1e3), 1e-9);
            double v2 = 0, T2 = 0;
            FlashPh(p, H(vs, Ts, idx), &v2, &T2, idx);
            EXPECT_LT(Relative(v2, vs, 0.0), 1e-9);
            EXPECT_LT(Relative(T2, Ts, 0.0), 1e-9);
        }
        const double pc = 1000.0 * f->p_crit;
        for (double r : {std::max(3.0 * f->p_triple, 1000.0) / pc, 0.1, 0.5, 0.98}) {
            for (double x : {0.05, 0.5, 0.95}) {
                const double p = r * pc;
                SCOPED_TRACE(std::string(c.name) + " dome p " + std::to_string(p) + " x " + std::to_string(x));
                const Sat sat = SaturationAt(p, idx);
                if (!(sat.vL > 0.0)) continue;  // a mixture's envelope ends below its pseudo-critical pressure
                const double hL = HSat(p, sat.vL, sat.T, idx), hV = HSat(p, sat.vV, sat.T, idx);
                double h = hL + x * (hV - hL);
                double v = 0, T = 0;
                FlashPh(p, h, &v, &T, idx);
                // The saturation the (p, h) dome is read from (a blend's depends on h).
                double pp = p, rhoV = 0, rhoL = 0, Ts = 0;
                int i = idx;
                tpf_saturation_ph(f, &pp, &h, &rhoV, &rhoL, &Ts);
                const double hl = p / rhoL + tpf_energy_rt_(&rhoL, &Ts, &i);
                const double hv = p / rhoV + tpf_energy_rt_(&rhoV, &Ts, &i);
                EXPECT_EQ(T, Ts);
                EXPECT_LT(Relative(h, hl + (v - 1 / rhoL) / (1 / rhoV - 1 / rhoL) * (hv - hl), 1e5), 1e-12);
                if (!pure) continue;
                // (p, s), then (p, h) of that state.
                const double sL = S(sat.vL, sat.T, idx), sV = S(sat.vV, sat.T, idx);
                double vs = 0, Tss = 0;
                FlashPs(p, sL + x * (sV - sL), &vs, &Tss, idx);
                EXPECT_EQ(Tss, sat.T);
                const double xs = (vs - sat.vL) / (sat.vV - sat.vL);
                double v2 = 0, T2 = 0;
                FlashPh(p, hL + xs * (hV - hL), &v2, &T2, idx);
                EXPECT_LT(Relative(v2, vs, 0.0), 1e-9);
                EXPECT_LT(Relative(T2, Tss, 0.0), 1e-9);
            }
        }
    }
};

const FluidCase kR134aMbwr{"R134A model 1", 12, 1, false};
const FluidCase kR134aHelmholtz{"R134A model 3", 12, 3, false};
const FluidCase kR134aPr{"R134A model 5", 12, 5, false};
const FluidCase kCo2{"CO2 model 3", 4, 3, false};
const FluidCase kR410aPseudoPure{"R410A model 21768", 25, 21768, true};
const FluidCase kR410aMixture{"R410A model 6", 25, 6, true};

TEST_F(TpfFlash, RoundTripsOfEachModelKindInEveryRegion) {
    for (const FluidCase& c : {kR134aMbwr, kR134aHelmholtz, kR134aPr, kCo2}) RoundTrips(c, true);
}

TEST_F(TpfFlash, RoundTripsOfR410aPseudoPureAndAsMixture) {
    RoundTrips(kR410aPseudoPure, false);
    RoundTrips(kR410aMixture, false);
}

// Side -1 switches the phase memory of the density solver off in every model kind: whatever the
// evaluation, the side stays -1 and a change of phase is neither warned of nor reported.
TEST_F(TpfFlash, SideMinusOneLeavesEveryModelsDensitySolverWithoutMemory) {
    const double p = 1e6, liquidT = 250.0, vapourT = 330.0;
    struct Step {
        int flag;
        double T;
        int status;
    };
    const Step steps[] = {{1, vapourT, 1}, {2, liquidT, kEvalCheck}, {0, vapourT, 0},
                          {0, liquidT, 0}, {2, vapourT, kEvalCheck}, {1, liquidT, 1}};
    for (const FluidCase& c : {kR134aMbwr, kR134aHelmholtz, kR134aPr, kR410aMixture}) {
        SCOPED_TRACE(c.name);
        int idx = Register(c);
        int side = -1, crossed = -1;
        auto solve = [&](double T) {
            Captured() = CapturedOutput{};
            double pp = p;
            const double v = tpf_volume_pt_(&pp, &T, &side, &crossed, &idx);
            EXPECT_LT(Relative(P(v, T, idx), p, 0.0), 1e-9) << T;
        };
        FirstCall(true);
        Evaluation(1);
        solve(liquidT);
        EXPECT_EQ(side, -1);
        EXPECT_EQ(crossed, 0);
        FirstCall(false);
        for (const Step& st : steps) {
            SCOPED_TRACE("flag " + std::to_string(st.flag) + " T " + std::to_string(st.T));
            Evaluation(st.flag);
            solve(st.T);
            EXPECT_EQ(side, -1);
            EXPECT_EQ(crossed, 0);
            EXPECT_EQ(GetDiscontinuityStatus(), st.status);
            EXPECT_EQ(Captured().err, "");
        }
    }
}

// The (p, x) state is the dome state the (p, h) flash finds, and (T, rho) near the saturated
// ends takes the pressure of the side that holds the state.
TEST_F(TpfFlash, PxAndTrhoStates) {
    for (const FluidCase& c : {kR134aMbwr, kR134aHelmholtz, kR134aPr}) {
        const int idx = Register(c);
        TpfFluid* f = tpf_checked_fluid(idx);
        double p = 0.4 * 1000.0 * f->p_crit;
        int i = idx;
        SCOPED_TRACE(c.name);
        const Sat sat = SaturationAt(p, idx);
        // x outside [0, 1] clamps the volume; the density function extrapolates.
        for (auto [x, want] : {std::pair{-0.3, sat.vL}, {1.4, sat.vV}, {0.25, sat.vL + 0.25 * (sat.vV - sat.vL)}}) {
            double v = 0, T = 0, rho = 0, Td = 0;
            int flag = 7;
            tpf_volume_px_(&p, &x, &v, &T, &i);
            EXPECT_LT(Relative(v, want, 0.0), 1e-14) << x;
            EXPECT_EQ(T, sat.T);
            tpf_density_px_(&p, &x, &rho, &Td, &flag, &i);
            EXPECT_LT(Relative(1.0 / rho, sat.vL + x * (sat.vV - sat.vL), 0.0), 1e-14) << x;
        }
        for (double x : {-0.3, 0.25, 1.4}) {
            double rho = 0, T = 0;
            const double h = tpf_state_px_(&p, &x, &rho, &T, nullptr, &i);
            EXPECT_EQ(T, sat.T);
            const double xc = std::min(std::max(x, 0.0), 1.0);
            const double hL = HSat(p, sat.vL, sat.T, idx), hV = HSat(p, sat.vV, sat.T, idx);
            EXPECT_LT(Relative(h, hL + xc * (hV - hL), 1e5), 1e-12) << x;
            FlashCache cache{};
            double v = 0, Tf = 0, hh = h;
            FirstCall(true);
            tpf_flash_ph_(&p, &hh, &v, &Tf, &cache, &i);
            FirstCall(false);
            EXPECT_LT(Relative(v, 1.0 / rho, 0.0), 1e-9) << x;
        }
        // (T, rho) at x = 0.005 and 0.995: the larger, then the smaller, of the split and
        // single-phase pressures.
        double T = sat.T;
        double vV = 0, vL = 0, pT = 0;
        tpf_saturation_t_volumes_(&T, &vV, &vL, &pT, &i);
        for (double x : {0.005, 0.995, 0.5}) {
            double rho = 1.0 / (vL + x * (vV - vL)), pOut = 0, h = 0;
            double v = 1.0 / rho;
            const double single = P(v, T, idx);
            tpf_state_trho_(&T, &rho, &pOut, &h, &i);
            double split = 0, rhoV = 0, rhoL = 0;
            f->saturation_split(f, T, rho, &rhoV, &rhoL, &split);
            const double want = x < 0.01 ? std::max(split, single) : x > 0.99 ? std::min(split, single) : split;
            EXPECT_EQ(pOut, want) << x;
            const double xs = (rhoL - rho) * rhoV / ((rhoL - rhoV) * rho);
            double uV = 0, uL = 0;
            tpf_saturated_energies_(&T, &rhoV, &rhoL, &uV, &uL, &i);
            EXPECT_LT(Relative(h, uL + xs * (uV - uL) + pOut / rho, 1e5), 1e-12) << x;
        }
    }
}

// The record through the evaluation kinds: a dome answer needs no iteration; a repeat at an
// ordinary evaluation touches no model; an accepted point checks the record it is given.
TEST_F(TpfFlash, RecordAcrossEvaluations) {
    const int idx = Register(kR134aHelmholtz);
    TpfFluid* f = tpf_checked_fluid(idx);
    int i = idx;
    const double pc = 1000.0 * f->p_crit;
    double p = 0.3 * pc;
    // The dome's ends as the flash reads them: h' = p v' + u(rho', T_sat), h'' likewise.
    double rhoV = 0, rhoL = 0, Tsat = 0, h = 0;
    tpf_saturation_ph(f, &p, &h, &rhoV, &rhoL, &Tsat);
    const Sat sat{1.0 / rhoV, 1.0 / rhoL, Tsat};
    const double hL = p * sat.vL + tpf_energy_rt_(&rhoL, &Tsat, &i);
    const double hV = p * sat.vV + tpf_energy_rt_(&rhoV, &Tsat, &i);

    // Dome: the lever rule exactly, whether the record is fresh or started elsewhere.
    FlashCache cache{};
    double v = 0, T = 0;
    h = hL + 0.4 * (hV - hL);
    Evaluation(0);
    FirstCall(true);
    tpf_flash_ph_(&p, &h, &v, &T, &cache, &i);
    FirstCall(false);
    EXPECT_EQ(T, sat.T);
    EXPECT_EQ(v, sat.vL + (h - hL) / (hV - hL) * (sat.vV - sat.vL));
    cache = {sat.vL, sat.T - 20.0, p, hL - 5e4};  // a liquid record, used as it stands at a check
    Evaluation(2);
    tpf_flash_ph_(&p, &h, &v, &T, &cache, &i);
    EXPECT_EQ(v, sat.vL + (h - hL) / (hV - hL) * (sat.vV - sat.vL));
    EXPECT_EQ(cache.v, v);

    // A repeat at an ordinary evaluation, with the model and ideal-gas records detached: any
    // property evaluation would dereference them.
    double hl = hL - 3e4, vl = 0, Tl = 0;
    Evaluation(0);
    tpf_flash_ph_(&p, &hl, &vl, &Tl, &cache, &i);  // accepted: stored
    ASSERT_EQ(cache.second, hl);
    Evaluation(1);
    TpfHelmholtzModel* model = f->helmholtz_model;
    TpfIdealGasRecord* ideal = f->ideal_gas;
    const auto kind = f->model_kind;
    f->helmholtz_model = nullptr;
    f->ideal_gas = nullptr;
    f->model_kind = -1;
    double v2 = 0, T2 = 0;
    tpf_flash_ph_(&p, &hl, &v2, &T2, &cache, &i);
    f->helmholtz_model = model;
    f->ideal_gas = ideal;
    f->model_kind = kind;
    EXPECT_EQ(v2, vl);
    EXPECT_EQ(T2, Tl);

    // A record whose state misses its keys by more than 1000 J/kg is dropped at an accepted
    // point only; within 1000 J/kg it answers as it stands.
    struct Case {
        int flag;
        double offset;
        bool kept;
    };
    const Case cases[] = {{0, 1500.0, false}, {0, -1500.0, false}, {0, 500.0, true}, {1, 1500.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("flag " + std::to_string(c.flag) + " offset " + std::to_string(c.offset));
        double hk = hl + c.offset, vk = 0, Tk = 0;
        FlashCache record{vl, Tl, p, hk};
        Evaluation(c.flag);
        tpf_flash_ph_(&p, &hk, &vk, &Tk, &record, &i);
        if (c.kept) {
            EXPECT_EQ(vk, vl);
            EXPECT_EQ(Tk, Tl);
        } else {
            EXPECT_LT(Relative(H(vk, Tk, idx), hk, 1e5), 1e-12);
            EXPECT_LT(Relative(P(vk, Tk, idx), p, 0.0), 1e-9);
            EXPECT_EQ(record.second, hk);
            EXPECT_EQ(record.v, vk);
        }
    }

    // A first call at an ordinary evaluation keeps its start, not its answer, in a record that
    // still holds another input's keys: that input must not get the start as its answer.
    {
        FlashCache old{vl, Tl, p, hl};
        double hv = hV + 2e4, vv = 0, Tv = 0, vk = 0, Tk = 0;
        Evaluation(1);
        FirstCall(true);
        tpf_flash_ph_(&p, &hv, &vv, &Tv, &old, &i);
        FirstCall(false);
        tpf_flash_ph_(&p, &hl, &vk, &Tk, &old, &i);
        EXPECT_LT(Relative(vk, vl, 0.0), 1e-9);
        EXPECT_LT(Relative(Tk, Tl, 0.0), 1e-9);
    }

    // Above the critical pressure the first start is (0.5/(M rho_c), min(T_c + 10, t_max)): an
    // ordinary first call keeps the start and not the answer.
    double ps = 1.4 * pc, hs = H(VolumePT(ps, 1.1 * f->t_crit, idx), 1.1 * f->t_crit, idx);
    FlashCache sc{};
    Evaluation(1);
    FirstCall(true);
    tpf_flash_ph_(&ps, &hs, &v, &T, &sc, &i);
    FirstCall(false);
    EXPECT_EQ(sc.v, 0.5 / (f->molar_mass_g * f->rho_crit));
    EXPECT_EQ(sc.T, std::min(f->t_crit + 10.0, f->t_max));
    EXPECT_LT(Relative(H(v, T, idx), hs, 1e5), 1e-9);
}

// During a Jacobian the guarded solvers start from the guess and leave record and guess as
// they were; the next ordinary call also starts from the guess and stores again.
TEST_F(TpfFlash, GuardedSolversHoldTheirStartDuringJacobians) {
    const int idx = Register(kR134aHelmholtz);
    TpfFluid* f = tpf_checked_fluid(idx);
    int i = idx;
    using Guarded = void (*)(double*, double*, double*, double*, FlashCache*, FlashGuess*, int*, FlashStatus*);
    using Plain = void (*)(double*, double*, double*, double*, FlashCache*, int*);
    struct Case {
        const char* name;
        Guarded guarded;
        Plain plain;
        double (*second)(double*, double*, int*);
    };
    const double pc = 1000.0 * f->p_crit;
    for (const Case& c : {Case{"ph", tpf_flash_ph_guarded_, tpf_flash_ph_, tpf_enthalpy_},
                          Case{"ps", tpf_flash_ps_guarded_, tpf_flash_ps_, tpf_entropy_}}) {
        for (double pr : {0.5, 1.3}) {  // vapour, supercritical
            SCOPED_TRACE(std::string(c.name) + " p/pc " + std::to_string(pr));
            double p = pr * pc, TA = 1.05 * f->t_crit;
            double vA = VolumePT(p, TA, idx);
            double yA = c.second(&vA, &TA, &i);
            FlashCache cache{};
            FlashGuess guess{};
            FlashStatus status{1, 1};
            double v = 0, T = 0;
            Evaluation(0);
            FirstCall(true);
            c.guarded(&p, &yA, &v, &T, &cache, &guess, &i, &status);
            FirstCall(false);
            EXPECT_EQ(status.inJacobian, 0);
            EXPECT_EQ(status.failed, 0);
            EXPECT_LT(Relative(v, vA, 0.0), 1e-9);
            ASSERT_EQ(cache.v, v);
            // Move away once so that the record and the guess differ.
            double TB = TA + 3.0, vB = VolumePT(p, TB, idx), yB = c.second(&vB, &TB, &i);
            c.guarded(&p, &yB, &v, &T, &cache, &guess, &i, &status);
            ASSERT_NE(guess.v, cache.v);
            const FlashCache kept = cache;
            const FlashGuess held = guess;

            Evaluation(1);
            SetJacobianInProgress(1);
            for (double dT : {0.5, -0.5, 0.5}) {
                double Tj = TB + dT, vj = VolumePT(p, Tj, idx), yj = c.second(&vj, &Tj, &i);
                double vg = 0, Tg = 0;
                c.guarded(&p, &yj, &vg, &Tg, &cache, &guess, &i, &status);
                EXPECT_EQ(status.inJacobian, 1);
                // The same start through the plain solver's record gives the same bits.
                FlashCache from{held.v, held.T, NAN, NAN};
                double vp = 0, Tp = 0;
                c.plain(&p, &yj, &vp, &Tp, &from, &i);
                EXPECT_EQ(vg, vp);
                EXPECT_EQ(Tg, Tp);
                EXPECT_LT(Relative(vg, vj, 0.0), 1e-9);
            }
            EXPECT_EQ(std::memcmp(&cache, &kept, sizeof cache), 0);
            EXPECT_EQ(std::memcmp(&guess, &held, sizeof guess), 0);
            SetJacobianInProgress(0);
            double TC = TB + 1.0, vC = VolumePT(p, TC, idx), yC = c.second(&vC, &TC, &i);
            c.guarded(&p, &yC, &v, &T, &cache, &guess, &i, &status);
            EXPECT_EQ(status.inJacobian, 0);
            EXPECT_EQ(std::memcmp(&guess, &held, sizeof guess), 0);
            EXPECT_EQ(cache.second, yC);
            EXPECT_LT(Relative(v, vC, 0.0), 1e-9);

            // A Jacobian before the guess was ever written starts from the record instead.
            FlashGuess none{};
            FlashStatus fresh{};
            const FlashCache before = cache;
            double TD = TC + 0.5, vD = VolumePT(p, TD, idx), yD = c.second(&vD, &TD, &i);
            SetJacobianInProgress(1);
            c.guarded(&p, &yD, &v, &T, &cache, &none, &i, &fresh);
            SetJacobianInProgress(0);
            EXPECT_LT(Relative(v, vD, 0.0), 1e-9);
            EXPECT_EQ(none.v, 0.0);
            EXPECT_EQ(std::memcmp(&cache, &before, sizeof cache), 0);
        }
    }
}

// A record zeroed after the run's first call (a flash first used later) or holding NaN answers
// the state, and the first accepted point stores it.
TEST_F(TpfFlash, RecordZeroedUntilLaterAcceptedPoint) {
    const int idx = Register(kR134aHelmholtz);
    TpfFluid* f = tpf_checked_fluid(idx);
    int i = idx;
    const double pc = 1000.0 * f->p_crit;
    FirstCall(false);
    for (auto [pr, T0] : {std::pair{0.3, 0.7 * f->t_crit}, {1.4, 1.1 * f->t_crit}}) {  // liquid, supercritical
        double p = pr * pc, v0 = VolumePT(p, T0, idx), h = H(v0, T0, idx), s0 = S(v0, T0, idx);
        for (const FlashCache& start : {FlashCache{0, 0, 0, 0}, FlashCache{NAN, NAN, p, h}}) {
            SCOPED_TRACE("p/pc " + std::to_string(pr) + " cache v " + std::to_string(start.v));
            FlashCache cache = start;
            double v = 0, T = 0;
            for (int flag : {1, 1, 0, 1}) {
                Evaluation(flag);
                tpf_flash_ph_(&p, &h, &v, &T, &cache, &i);
                EXPECT_LT(Relative(v, v0, 0.0), 1e-9) << flag;
                EXPECT_LT(Relative(T, T0, 0.0), 1e-9) << flag;
            }
            EXPECT_EQ(cache.first, p);
            EXPECT_EQ(cache.second, h);
            FlashCache sc = start;
            FlashGuess guess{};
            FlashStatus status{};
            double ss = s0;
            if (start.first == p) sc.second = s0;
            for (int flag : {1, 0}) {
                Evaluation(flag);
                tpf_flash_ps_(&p, &ss, &v, &T, &sc, &i);
                EXPECT_LT(Relative(v, v0, 0.0), 1e-9) << flag;
            }
            FlashCache gc = start;
            for (int flag : {1, 0}) {
                Evaluation(flag);
                tpf_flash_ph_guarded_(&p, &h, &v, &T, &gc, &guess, &i, &status);
                EXPECT_LT(Relative(v, v0, 0.0), 1e-9) << flag;
                EXPECT_EQ(status.failed, 0);
            }
        }
    }
}

// A fluid index that names no fluid, and a fluid whose model kind has no saturation data,
// answer zeros (the kind: its energy offset) and leave the record alone.
TEST_F(TpfFlash, UnknownFluidsAnswerZeros) {
    const int idx = Register(kR134aPr);
    TpfFluid* f = tpf_checked_fluid(idx);
    FirstCall(false);
    Evaluation(0);
    int unknown = idx + 5;
    double p = 1e6, y = 2e5, v = 1, T = 1;
    FlashCache cache{};
    FlashGuess guess{};
    FlashStatus status{};
    Captured() = CapturedOutput{};
    tpf_flash_ph_(&p, &y, &v, &T, &cache, &unknown);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(T, 0.0);
    tpf_flash_ps_guarded_(&p, &y, &v, &T, &cache, &guess, &unknown, &status);
    EXPECT_EQ(v, 0.0);
    const FlashCache zero{};
    EXPECT_EQ(std::memcmp(&cache, &zero, sizeof cache), 0);
    EXPECT_NE(Captured().err.find("\nInvalid two-phase fluid index"), std::string::npos);

    f->energy_offset = 1234.0;
    f->model_kind = kTpfModelNone;
    double x = 0.5, rho = 1, vx = 1, Tx = 1;
    int i = idx;
    EXPECT_EQ(tpf_state_px_(&p, &x, &rho, &Tx, nullptr, &i), 1234.0);
    EXPECT_EQ(rho, 0.0);
    EXPECT_EQ(Tx, 0.0);
    tpf_volume_px_(&p, &x, &vx, &Tx, &i);
    EXPECT_EQ(vx, 0.0);
    EXPECT_EQ(Tx, 0.0);
    f->model_kind = kTpfModelPengRobinson;
}

}  // namespace
