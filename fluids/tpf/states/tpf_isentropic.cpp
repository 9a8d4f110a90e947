// Isentropic enthalpy change between two components that carry the same fluid: the outlet
// state at the outlet pressure and the inlet entropy, by the lever rule inside the two-phase
// region and by Newton on (rho, T) outside it.
#include <cmath>

#include "fluids/tpf/states/tpf_component.h"
#include "fluids/tpf/states/tpf_flash.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/global_system.h"
#include "solvers/linear/dense_lu.h"

namespace {

// Works out the enthalpy change of an isentropic expansion from the inlet component's state to the
// outlet pressure. States gathers both component states, the inlet entropy and the outlet's
// saturated entropies into one Expansion. TwoPhaseOutlet then picks the lever rule, or else a
// start that SideCorrection adjusts and Newton refines. The unguarded entry keeps its Newton start
// in the components' own records. The guarded entry keeps it in the caller's IsentropicCache and
// holds one fixed start while a Jacobian or linear analysis runs.
struct End {
    double T = 0.0, h = 0.0, x = 0.0, rhoV = 0.0, rhoL = 0.0, Tsat = 0.0;
    int error = 0;
};

// The fluid and its index come from the inlet component only. sV and sL stay 0 when the outlet
// pressure is above the critical pressure.
struct Expansion {
    int fluidIndex = 0;
    TpfFluid* fluid = nullptr;
    double pIn = 0.0, pOut = 0.0, rhoIn = 0.0;
    End in, out;
    int inPhase = -1;
    bool inBelowCritical = false, outBelowCritical = false;
    double sIn = 0.0, sV = 0.0, sL = 0.0;  // s_in, and s'', s' at the outlet pressure
};

// Rejects the zeros of a freshly zeroed record as well as NaN or infinite values left by a failed
// solve.
bool Usable(double rho, double T) { return std::isfinite(rho) && std::isfinite(T) && rho > 0.0 && T > 0.0; }

// A fluid without the function yields 0, which then enters the Newton matrix as a zero entry.
double Slot(TpfRhoTFunction slot, TpfFluid* f, double rho, double T) { return slot != nullptr ? slot(f, rho, T) : 0.0; }

int Flag(double stored) { return static_cast<int>(stored + 0.5); }

double Entropy(Expansion& e, double rho, double T) { return tpf_entropy_rt_(&rho, &T, &e.fluidIndex); }

// Uses pOut for the p*v term, so it gives enthalpy only for states at the outlet pressure.
double Enthalpy(Expansion& e, double rho, double T) { return tpf_energy_rt_(&rho, &T, &e.fluidIndex) + e.pOut / rho; }

// Both component states, the inlet entropy and the outlet's saturated entropies; false when
// an index is not a component's.
bool States(const char* caller, Expansion& e, double* pIn, double* pOut, double* rhoIn, double* rhoOut, int* inlet,
            int* outlet) {
    // Both indices are checked before either state request, so a bad outlet index stops the run
    // before the inlet's state is computed.
    if (tpf_checked_component(*inlet, caller) == nullptr || tpf_checked_component(*outlet, caller) == nullptr)
        return false;
    tpf_component_state_short_(inlet, pIn, rhoIn, &e.in.T, &e.in.h, &e.in.x, &e.in.rhoV, &e.in.rhoL, &e.in.Tsat,
                               &e.in.error);
    tpf_component_state_short_(outlet, pOut, rhoOut, &e.out.T, &e.out.h, &e.out.x, &e.out.rhoV, &e.out.rhoL,
                               &e.out.Tsat, &e.out.error);
    const TpfComponent* c = tpf_checked_component(*inlet, caller);
    e.fluidIndex = c->fluidIndex;
    e.fluid = c->fluid;
    e.inPhase = c->phase;
    e.pIn = *pIn;
    e.pOut = *pOut;
    e.rhoIn = *rhoIn;
    const double pCrit = 1000.0 * e.fluid->p_crit;
    e.inBelowCritical = e.pIn <= pCrit;
    e.outBelowCritical = e.pOut <= pCrit;
    // Phase 1 is treated as two-phase: entropy is the quality-weighted mix of saturated vapour and
    // liquid at Tsat, not the value at the mixture density.
    e.sIn = e.inPhase == 1
                ? e.in.x * Entropy(e, e.in.rhoV, e.in.Tsat) + (1.0 - e.in.x) * Entropy(e, e.in.rhoL, e.in.Tsat)
                : Entropy(e, e.rhoIn, e.in.T);
    // Above the critical pressure sV and sL stay 0, which makes TwoPhaseOutlet false.
    if (e.outBelowCritical) {
        e.sV = Entropy(e, e.out.rhoV, e.out.Tsat);
        e.sL = Entropy(e, e.out.rhoL, e.out.Tsat);
    }
    return true;
}

// Bounds are inclusive, so sIn equal to sL gives quality 0 and saturated liquid.
bool TwoPhaseOutlet(const Expansion& e) { return e.outBelowCritical && e.sL <= e.sIn && e.sIn <= e.sV; }

// The lever rule on entropy at the outlet pressure: the outlet density, and the enthalpy change.
double LeverRule(Expansion& e, double* rho) {
    // Example: sL = 1000, sV = 2000, sIn = 1250 gives X = 0.25.
    const double X = (e.sIn - e.sL) / (e.sV - e.sL);
    const double rV = e.out.rhoV, rL = e.out.rhoL;
    *rho = rV * rL / ((rL - rV) * X + rV);
    const double hV = Enthalpy(e, rV, e.out.Tsat), hL = Enthalpy(e, rL, e.out.Tsat);
    // The change is taken from the inlet enthalpy reported by the component state, not from one
    // recomputed at the inlet entropy.
    return hL + X * (hV - hL) - e.in.h;
}

// A start made from the saturation curves and the inlet state alone.
void FreshStart(Expansion& e, double* rho, double* T) {
    *rho = e.rhoIn;
    *T = e.in.T;
    // Below the critical outlet pressure, only a vapour-side entropy moves the start to saturated
    // vapour. A liquid-side start keeps the inlet state until SideCorrection moves it.
    if (e.outBelowCritical) {
        if (e.sIn > e.sV) {
            *rho = e.out.rhoV;
            *T = e.out.Tsat;
        }
        return;
    }
    // With a supercritical outlet, an inlet above the critical pressure or in phase 0 keeps the
    // inlet state as start.
    if (!e.inBelowCritical || e.inPhase == 0) return;
    int mode = 1, flag = 0;
    double rhoA = e.out.rhoV, startA = 1.01 * e.fluid->t_crit;
    // Point A is the temperature at the outlet pressure and the outlet vapour density, searched
    // from 1% above the critical temperature.
    const double Ta = tpf_temperature_prho_(&e.pOut, &rhoA, &startA, &mode, &flag, &e.fluidIndex);
    const double sA = Entropy(e, rhoA, Ta);
    *rho = rhoA;
    *T = Ta;
    // When the inlet entropy lies below A, the start interpolates linearly in entropy towards
    // point B, at the inlet density. Example: sA = 2000, sB = 1000, sIn = 1500 gives t = 0.5, the
    // midpoint.
    if (e.sIn < sA) {
        double rhoB = e.rhoIn, startB = e.in.T;
        const double Tb = tpf_temperature_prho_(&e.pOut, &rhoB, &startB, &mode, &flag, &e.fluidIndex);
        const double sB = Entropy(e, rhoB, Tb);
        const double t = (e.sIn - sA) / (sB - sA);
        *rho = rhoA + t * (rhoB - rhoA);
        *T = Ta + t * (Tb - Ta);
    }
}

// A start on the wrong side of the saturation line is moved onto it.
void SideCorrection(const Expansion& e, double* rho, double* T) {
    if (!e.outBelowCritical) return;
    // A liquid-side entropy needs a density of at least rhoL, and a vapour-side one needs at most
    // rhoV; otherwise the start goes to that saturated state.
    if (e.sIn < e.sL && *rho < e.out.rhoL) {
        *rho = e.out.rhoL;
        *T = e.out.Tsat;
    } else if (e.sIn > e.sV && *rho > e.out.rhoV) {
        *rho = e.out.rhoV;
        *T = e.out.Tsat;
    }
}

// Newton on s(rho, T) = s_in, p(rho, T) = p_out; a step that would more than halve T or v is
// cut back.
void Newton(Expansion& e, double* rhoOut, double* TOut) {
    TpfFluid* f = e.fluid;
    double rho = *rhoOut, T = *TOut;
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double dpdv = Slot(f->dpdv, f, rho, T), dpdt = Slot(f->dpdt, f, rho, T), cv = Slot(f->cv, f, rho, T);
        const double p = Slot(f->pressure, f, rho, T), s = Entropy(e, rho, T);
        // Columns T, v; rows s, p.
        double a[4] = {cv / T, dpdt, dpdt, dpdv};
        double b[2] = {e.sIn - s, e.pOut - p};
        double step[2] = {0.0, 0.0};
        int n = 2;
        matsol(&n, a, b, step);
        const double dT = step[0], dv = step[1];
        // Since v = 1/rho, rho*dv is the relative volume step dv/v.
        const double rT = dT / T, rv = rho * dv;
        // When either relative step would drop below -0.5, the variable with the larger relative
        // step is halved instead, by halving T or doubling rho. That pass skips the convergence
        // test.
        if (rv < -0.5 || rT < -0.5) {
            if (std::fabs(rv) < std::fabs(rT)) {
                T = T / 2.0;
                rho = rho / (1.0 - rT * dv * rho / 2.0);
            } else {
                rho = 2.0 * rho;
                T = T - rv * dT / 2.0;
            }
            continue;
        }
        T += dT;
        // v + dv = v(1 + rv), so the density is divided by 1 + rv.
        rho = rho / (1.0 + rv);
        // Without this test passing, the loop ends after 100 passes and returns the last,
        // unconverged state.
        if (std::fabs(rT) <= 1e-14 && std::fabs(rv) <= 1e-14) break;
    }
    *rhoOut = rho;
    *TOut = T;
}

void StoreStart(TpfComponent* c, double rho, double T) {
    c->isentropicStartRho = rho;
    c->isentropicStartT = T;
}

}  // namespace

double tpf_isentropic_dh_(double* p_in, double* p_out, double* rho_in, double* rho_out, int* inlet, int* outlet) {
    static const char* const kName = "tpf_isentropic_dh_";
    Expansion e;
    if (!States(kName, e, p_in, p_out, rho_in, rho_out, inlet, outlet)) return 0.0;
    const int f = GetDiscontinuityFlag();
    TpfComponent* in = tpf_checked_component(*inlet, kName);
    TpfComponent* out = tpf_checked_component(*outlet, kName);
    // A component made after the run's first call has no start of its own yet.
    const bool fresh = IsFirstCall() || f == 0 || !Usable(in->isentropicStartRho, in->isentropicStartT);
    if (TwoPhaseOutlet(e)) {
        double rho = 0.0;
        const double dh = LeverRule(e, &rho);
        // While the discontinuity flag is 1 nothing is stored. The outlet record gets the start
        // only on a fresh call.
        if (f != 1 && !std::isnan(rho) && !std::isnan(dh)) {
            StoreStart(in, rho, e.out.Tsat);
            if (fresh) StoreStart(out, rho, e.out.Tsat);
        }
        return dh;
    }
    double rho = 0.0, T = 0.0;
    // A fresh start is written to both records before Newton, so they hold it even if Newton then
    // yields NaN.
    if (fresh) {
        FreshStart(e, &rho, &T);
        StoreStart(in, rho, T);
        StoreStart(out, rho, T);
    } else {
        rho = in->isentropicStartRho;
        T = in->isentropicStartT;
    }
    SideCorrection(e, &rho, &T);
    Newton(e, &rho, &T);
    const double dh = Enthalpy(e, rho, T) - e.in.h;
    // Only a non-NaN result replaces the inlet's start; the outlet's start stays the fresh one.
    if (f != 1 && !std::isnan(rho) && !std::isnan(T)) StoreStart(in, rho, T);
    return dh;
}

double tpf_isentropic_dh_guarded_(double* p_in, double* p_out, double* rho_in, double* rho_out, int* inlet, int* outlet,
                                  IsentropicCache* cache) {
    static const char* const kName = "tpf_isentropic_dh_guarded_";
    Expansion e;
    if (!States(kName, e, p_in, p_out, rho_in, rho_out, inlet, outlet)) return 0.0;
    const int f = GetDiscontinuityFlag();
    // While this is set, finish leaves rho, T and failed in the cache untouched and only records
    // the Jacobian flag.
    const int jacobian = IsJacobianInProgress() || IsLinearAnalysisRunning();
    auto finish = [&](double rho, double T, double dh) {
        int flag = 0;
        tpf_jacobian_flag(&flag);
        cache->inJacobian = flag;
        if (jacobian) return dh;
        if (std::isnan(rho) || std::isnan(T) || std::isnan(dh)) {
            cache->failed = 1.0;
        } else {
            cache->rho = rho;
            cache->T = T;
            cache->failed = 0.0;
        }
        return dh;
    };
    // A two-phase outlet never reads or writes startRho and startT.
    if (TwoPhaseOutlet(e)) {
        double rho = 0.0;
        const double dh = LeverRule(e, &rho);
        return finish(rho, e.out.Tsat, dh);
    }
    // A record zeroed after the run's first call holds no state to start from.
    const bool fresh = IsFirstCall() || f == 0 || Flag(cache->failed) == 1 || !Usable(cache->rho, cache->T);
    double rho = 0.0, T = 0.0;
    // During a Jacobian or linear analysis, or on the call right after one, every evaluation
    // starts from the same held point, provided one was ever stored.
    if ((jacobian || Flag(cache->inJacobian) == 1) && Usable(cache->startRho, cache->startT)) {
        rho = cache->startRho;
        T = cache->startT;
    } else {
        if (fresh) {
            FreshStart(e, &rho, &T);
        } else {
            rho = cache->rho;
            T = cache->T;
        }
        // Outside those evaluations each start is recorded as the held point for the next
        // Jacobian.
        cache->startRho = rho;
        cache->startT = T;
    }
    double T_in = 0.0, h = 0.0, x = 0.0, rV = 0.0, rL = 0.0, Ts = 0.0;
    int error = 0;
    tpf_component_state_short_(inlet, p_in, rho_in, &T_in, &h, &x, &rV, &rL, &Ts, &error);
    tpf_component_state_short_(outlet, p_out, rho_out, &T_in, &h, &x, &rV, &rL, &Ts, &error);
    SideCorrection(e, &rho, &T);
    Newton(e, &rho, &T);
    return finish(rho, T, Enthalpy(e, rho, T) - e.in.h);
}
