#include "fluids/tpf/states/tpf_flash.h"

#include <algorithm>
#include <cmath>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/eos/tpf_peng_robinson.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/states/tpf_component.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/global_system.h"
#include "solvers/linear/dense_lu.h"

namespace {

enum class Second { Enthalpy, Entropy };

constexpr int kEnthalpyIterations = 50;
constexpr int kEntropyIterations = 100;
constexpr double kStepTolerance = 1e-14;
constexpr double kConsistencyPressure = 1000.0;  // Pa
constexpr double kConsistencyEnthalpy = 1000.0;  // J/kg

double Limit(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

bool Usable(double x) { return std::isfinite(x) && x > 0.0; }

// A record zeroed after the run's first call, or one left by a failed solve, holds no state
// to start from: Newton from v = 0 or T = 0 only ever answers NaN.
bool UsableCache(const FlashCache* c) { return Usable(c->v) && Usable(c->T); }

// One (p, y) problem of a call: the fluid, its bounds and, computed at most once, the
// saturated states at p.
struct Problem {
    Second kind;
    double p, y;
    int* index;
    TpfFluid* fluid;
    bool saturationKnown = false;
    bool dome = false;  // two phases exist at p
    double vV = 0.0, vL = 0.0, Tsat = 0.0, yV = 0.0, yL = 0.0;

    Problem(Second k, double* pp, double* yy, int* idx, TpfFluid* f) : kind(k), p(*pp), y(*yy), index(idx), fluid(f) {}

    int IterationLimit() const { return kind == Second::Enthalpy ? kEnthalpyIterations : kEntropyIterations; }

    void Saturation() {
        if (saturationKnown) return;
        saturationKnown = true;
        if (p > 1000.0 * fluid->p_crit) return;
        if (kind == Second::Enthalpy) {
            double rhoV = 0.0, rhoL = 0.0, h = y;
            tpf_saturation_ph(fluid, &p, &h, &rhoV, &rhoL, &Tsat);
            vV = 1.0 / rhoV;
            vL = 1.0 / rhoL;
            yL = p * vL + tpf_energy_rt_(&rhoL, &Tsat, index);
            yV = p * vV + tpf_energy_rt_(&rhoV, &Tsat, index);
        } else {
            tpf_saturation_p_volumes_(&p, &vV, &vL, &Tsat, index);
            yL = tpf_entropy_(&vL, &Tsat, index);
            yV = tpf_entropy_(&vV, &Tsat, index);
        }
        // Curves that end just below the critical pressure mark the missing liquid with a
        // negative density; such a state is treated as above the critical point.
        dome = Usable(vL) && Usable(vV) && Usable(Tsat);
    }

    // Lever-rule state when y lies between the saturated values.
    bool TwoPhase(double* v, double* T) {
        Saturation();
        if (!dome || y < yL || y > yV) return false;
        *v = vL + (y - yL) / (yV - yL) * (vV - vL);
        *T = Tsat;
        return true;
    }

    // Fresh start: a saturated state on the side of y, or the supercritical start. True when
    // the start is already the two-phase answer.
    bool Estimate(double* v, double* T) {
        Saturation();
        if (!dome) {
            *v = 0.5 / (fluid->molar_mass_g * fluid->rho_crit);
            *T = std::min(fluid->t_crit + 10.0, fluid->t_max);
            return false;
        }
        if (TwoPhase(v, T)) return true;
        *v = y < yL ? vL : vV;
        *T = Tsat;
        return false;
    }

    // Moves a start found on the wrong side of the saturation line onto it; true when the
    // answer is two-phase (then in v, T).
    bool SideCorrection(double* v, double* T) {
        Saturation();
        if (!dome) return false;
        if (TwoPhase(v, T)) return true;
        if (y < yL && *v > vL) {
            *v = vL;
            *T = Tsat;
        } else if (y > yV && *v < vV) {
            *v = vV;
            *T = Tsat;
        }
        return false;
    }

    // Damped Newton on (T, v) for y(v, T) = y and p(v, T) = p.
    void Newton(double* vOut, double* TOut) const {
        const double vMin = 1.0 / (fluid->rho_max * fluid->molar_mass_g);
        const double tMax = fluid->t_max;
        double v = *vOut, T = *TOut;
        const int limit = IterationLimit();
        for (int it = 0; it < limit; ++it) {
            const double dpdv = tpf_dpdv_(&v, &T, index);
            const double dpdt = tpf_dpdt_(&v, &T, index);
            const double cv = tpf_cv_model_(&v, &T, index);
            const double pv = tpf_pressure_(&v, &T, index);
            double A[4], b[2], x[2];
            if (kind == Second::Enthalpy) {
                A[0] = cv + v * dpdt;
                A[2] = T * dpdt + v * dpdv;
                b[0] = y - tpf_enthalpy_(&v, &T, index);
            } else {
                A[0] = cv / T;
                A[2] = dpdt;
                b[0] = y - tpf_entropy_(&v, &T, index);
            }
            A[1] = dpdt;
            A[3] = dpdv;
            b[1] = p - pv;
            int n = 2;
            matsol(&n, A, b, x);  // a singular matrix leaves zero steps
            const double dT = Limit(x[0], -0.5 * T, T);
            const double dv = Limit(x[1], -0.5 * v, v);
            const double vBefore = v, TBefore = T;
            v = std::max(v + dv, vMin);
            T = std::min(T + dT, tMax);
            if (!std::isfinite(v) || !std::isfinite(T)) break;  // NaN stays NaN
            const double vScale = kind == Second::Enthalpy ? v : vBefore;
            const double TScale = kind == Second::Enthalpy ? T : TBefore;
            if (std::fabs(dT) / TScale <= kStepTolerance && std::fabs(dv) / vScale <= kStepTolerance) break;
        }
        *vOut = v;
        *TOut = T;
    }
};

bool Consistent(const FlashCache* c, double p, double h, int* index) {
    if (!UsableCache(c)) return false;
    double v = c->v, T = c->T;
    const double dp = std::fabs(p - tpf_pressure_(&v, &T, index));
    const double dh = std::fabs(h - tpf_enthalpy_(&v, &T, index));
    // Written so that a NaN residual fails.
    return dp <= kConsistencyPressure && dh <= kConsistencyEnthalpy;
}

void Store(FlashCache* c, double v, double T, double p, double y) {
    c->v = v;
    c->T = T;
    c->first = p;
    c->second = y;
}

// A start kept in the record answers no input yet: with the old keys left beside it, a later
// call at those inputs would take the start for their answer.
void StoreStart(FlashCache* c, double v, double T) {
    c->v = v;
    c->T = T;
    c->first = c->second = NAN;
}

void Flash(Second kind, double* p, double* y, double* v, double* T, FlashCache* cache, int* index) {
    const int f = GetDiscontinuityFlag();
    const bool first = IsFirstCall() != 0;
    bool fresh = first || !UsableCache(cache);
    // An accepted point is where the record may be renewed: (p, h) keeps it only while it still
    // answers its inputs to 1000 Pa and 1000 J/kg; (p, s) starts afresh there every time.
    if (!fresh) {
        if (kind == Second::Enthalpy) {
            if (f == 0 && !Consistent(cache, *p, *y, index)) fresh = true;
        } else if (f == 0) {
            fresh = true;
        }
    }
    if (!fresh && cache->first == *p && cache->second == *y) {
        *v = cache->v;
        *T = cache->T;
        return;
    }
    TpfFluid* fluid = tpf_checked_fluid(*index);
    if (fluid == nullptr) {
        *v = *T = 0.0;
        return;
    }
    Problem problem(kind, p, y, index, fluid);
    double vs = 0.0, Ts = 0.0;
    if (fresh) {
        const bool twoPhase = problem.Estimate(&vs, &Ts);
        if (twoPhase) {
            // The lever rule answers its inputs exactly, so the keys may go with it.
            if (f != 1) {
                Store(cache, vs, Ts, *p, *y);
            } else {
                StoreStart(cache, vs, Ts);
            }
            *v = vs;
            *T = Ts;
            return;
        }
        StoreStart(cache, vs, Ts);
    } else {
        vs = cache->v;
        Ts = cache->T;
        if (problem.SideCorrection(&vs, &Ts)) {
            if (f != 1) Store(cache, vs, Ts, *p, *y);
            *v = vs;
            *T = Ts;
            return;
        }
    }
    problem.Newton(&vs, &Ts);
    if (f != 1 && !std::isnan(vs)) Store(cache, vs, Ts, *p, *y);
    *v = vs;
    *T = Ts;
}

void FlashGuarded(Second kind, double* p, double* y, double* v, double* T, FlashCache* cache, FlashGuess* guess,
                  int* index, FlashStatus* status) {
    const int f = GetDiscontinuityFlag();
    bool useCache = false;
    if (IsFirstCall()) {
        status->inJacobian = 0;
        status->failed = 0;
    } else if (kind == Second::Enthalpy) {
        useCache = f == 0 ? Consistent(cache, *p, *y, index) : status->failed != 1;
    } else {
        useCache = f != 0 && status->failed != 1;
    }
    useCache = useCache && UsableCache(cache);
    if (useCache && cache->first == *p && cache->second == *y) {
        tpf_jacobian_flag(&status->inJacobian);
        *v = cache->v;
        *T = cache->T;
        return;
    }
    TpfFluid* fluid = tpf_checked_fluid(*index);
    if (fluid == nullptr) {
        *v = *T = 0.0;
        return;
    }
    Problem problem(kind, p, y, index, fluid);
    double vs = 0.0, Ts = 0.0;
    bool twoPhase = false;
    if (useCache) {
        vs = cache->v;
        Ts = cache->T;
    } else {
        twoPhase = problem.Estimate(&vs, &Ts);
    }
    const bool held = IsJacobianInProgress() || IsLinearAnalysisRunning() || status->inJacobian == 1;
    // A guess never written (a Jacobian before any other call) is no start either.
    if (held && Usable(guess->v) && Usable(guess->T)) {
        if (!twoPhase) {
            vs = guess->v;
            Ts = guess->T;
        }
    } else if (!held) {
        guess->v = vs;
        guess->T = Ts;
    }
    if (!twoPhase && !problem.SideCorrection(&vs, &Ts)) problem.Newton(&vs, &Ts);
    tpf_jacobian_flag(&status->inJacobian);
    if (!IsJacobianInProgress() && !IsLinearAnalysisRunning()) {
        if (std::isnan(vs)) {
            status->failed = 1;
        } else {
            Store(cache, vs, Ts, *p, *y);
            status->failed = 0;
        }
    }
    *v = vs;
    *T = Ts;
}

// Saturated volumes and temperature at p for the (p, x) states; false for a kind without
// saturation data.
bool SaturationPx(TpfFluid* f, double p, double x, double* vV, double* vL, double* T) {
    double rhoV = 0.0, rhoL = 0.0;
    switch (f->model_kind) {
        case kTpfModelMbwr: tpf_mbwr_saturation_p_density(f->mbwr_model, p, &rhoV, &rhoL, T); break;
        case kTpfModelPengRobinson: pr_saturation_densities_at_p(f->pr_model, p, &rhoV, &rhoL, T); break;
        case kTpfModelHelmholtz: tpf_helm_saturation_p_x(f, p, x, &rhoV, &rhoL, T); break;
        case kTpfModelMixture: tpf_sat_state_p_quality(f->mixture_model->saturation, p, x, &rhoV, &rhoL, T); break;
        default: return false;
    }
    *vV = 1.0 / rhoV;
    *vL = 1.0 / rhoL;
    return true;
}

}  // namespace

void tpf_flash_ph_(double* p, double* h, double* v, double* T, FlashCache* cache, int* fluidIndex) {
    Flash(Second::Enthalpy, p, h, v, T, cache, fluidIndex);
}

void tpf_flash_ps_(double* p, double* s, double* v, double* T, FlashCache* cache, int* fluidIndex) {
    Flash(Second::Entropy, p, s, v, T, cache, fluidIndex);
}

void tpf_flash_ph_guarded_(double* p, double* h, double* v, double* T, FlashCache* cache, FlashGuess* guess,
                           int* fluidIndex, FlashStatus* status) {
    FlashGuarded(Second::Enthalpy, p, h, v, T, cache, guess, fluidIndex, status);
}

void tpf_flash_ps_guarded_(double* p, double* s, double* v, double* T, FlashCache* cache, FlashGuess* guess,
                           int* fluidIndex, FlashStatus* status) {
    FlashGuarded(Second::Entropy, p, s, v, T, cache, guess, fluidIndex, status);
}

double tpf_state_px_(double* p, double* x, double* rho, double* T, void*, int* fluidIndex) {
    *rho = *T = 0.0;
    TpfFluid* f = tpf_checked_fluid(*fluidIndex);
    if (f == nullptr) return 0.0;
    double vV = 0.0, vL = 0.0, Tsat = 0.0;
    if (!SaturationPx(f, *p, *x, &vV, &vL, &Tsat)) return f->energy_offset;
    double v = vV, h = 0.0;
    if (vL > 0.0 && *x >= 0.0 && *x <= 1.0) {
        const double uV = tpf_energy_(&vV, &Tsat, fluidIndex), uL = tpf_energy_(&vL, &Tsat, fluidIndex);
        v = vL + *x * (vV - vL);
        h = *x * (uV - uL) + uL + v * *p;
    } else {
        if (vL > 0.0 && *x < 0.0) v = vL;
        h = *p * v + tpf_energy_(&v, &Tsat, fluidIndex);
    }
    *rho = 1.0 / v;
    *T = Tsat;
    return h;
}

void tpf_volume_px_(double* p, double* x, double* v, double* T, int* fluidIndex) {
    *v = *T = 0.0;
    TpfFluid* f = tpf_checked_fluid(*fluidIndex);
    if (f == nullptr) return;
    double vV = 0.0, vL = 0.0, Tsat = 0.0;
    if (!SaturationPx(f, *p, *x, &vV, &vL, &Tsat)) return;
    *v = vL > 0.0 ? vL + Limit(*x, 0.0, 1.0) * (vV - vL) : vV;
    *T = Tsat;
}

double tpf_state_trho_(double* T, double* rho, double* p, double* h, int* fluidIndex) {
    *p = *h = 0.0;
    TpfFluid* f = tpf_checked_fluid(*fluidIndex);
    if (f == nullptr) return 0.0;
    double v = 1.0 / *rho, vV = 0.0, vL = 0.0, pSplit = 0.0, x = 0.0;
    bool split = true;
    switch (f->model_kind) {
        case kTpfModelMbwr: tpf_mbwr_split_t(f->mbwr_model, *T, v, &vV, &vL, &pSplit, &x); break;
        case kTpfModelPengRobinson: pr_saturation_split(f->pr_model, *T, v, &vV, &vL, &pSplit, &x); break;
        case kTpfModelHelmholtz:
        case kTpfModelMixture: {
            double rhoV = 0.0, rhoL = 0.0;
            if (f->model_kind == kTpfModelHelmholtz) {
                tpf_helm_split_t(f, *T, *rho, &rhoV, &rhoL, &pSplit);
            } else {
                tpf_sat_state_t_rho(f->mixture_model->saturation, *T, *rho, &rhoV, &rhoL, &pSplit);
            }
            vV = 1.0 / rhoV;
            vL = 1.0 / rhoL;
            x = (rhoL - *rho) * rhoV / ((rhoL - rhoV) * *rho);
            break;
        }
        default: split = false; break;
    }
    auto single = [&] {
        *p = tpf_pressure_(&v, T, fluidIndex);
        *h = tpf_energy_(&v, T, fluidIndex) + *p / *rho;
        return *h;
    };
    if (!split || !(vL > 0.0)) return single();
    bool twoPhase = true;
    if (x < 0.01) {
        *p = std::max(pSplit, tpf_pressure_(&v, T, fluidIndex));
        twoPhase = x > 0.0;
    } else if (x > 0.99) {
        *p = std::min(pSplit, tpf_pressure_(&v, T, fluidIndex));
        twoPhase = x < 1.0;
    } else {
        *p = pSplit;
    }
    if (twoPhase) {
        const double uV = tpf_energy_(&vV, T, fluidIndex), uL = tpf_energy_(&vL, T, fluidIndex);
        *h = uL + x * (uV - uL) + *p / *rho;
    } else {
        *h = tpf_energy_(&v, T, fluidIndex) + *p / *rho;
    }
    return *h;
}
