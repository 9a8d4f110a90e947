/*
 * Evaluates thermodynamic and transport properties of two-phase fluid records for callers that
 * pass every argument by pointer together with a fluid index. Dispatch helpers route each residual
 * quantity to the MBWR, Helmholtz, Peng-Robinson or mixture function according to model_kind, and
 * add the ideal-gas part and the record's energy and entropy offsets to give u, s, h and cv.
 * tpf_set_model_slots fills the record's function slots; the by-density entry points go through
 * those slots, while the by-volume ones call the dispatch helpers directly with rho = 1/v. Entry
 * points look the fluid up with tpf_checked_fluid and give zero when the index finds no record. A
 * missing transport correlation is reported once per property and yields zero.
 */
#include "fluids/tpf/tpf_properties.h"

#include <cmath>
#include <cstdio>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/eos/tpf_peng_robinson.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/transport/tpf_transport.h"
#include "runtime/system/message_path.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

// ---- model dispatch: the residual functions of the fluid's model, (rho, T) ----

bool KnownKind(const TpfFluid* f) {
    // Only these four kinds have model functions; any other kind, such as kTpfModelNone, gives
    // zero from the dispatchers and reduces u and s to the offsets alone.
    return f->model_kind == kTpfModelMbwr || f->model_kind == kTpfModelHelmholtz ||
           f->model_kind == kTpfModelPengRobinson || f->model_kind == kTpfModelMixture;
}

// Expects f, rho and T in scope. The MBWR and Peng-Robinson functions take their coefficient or
// parameter record rather than the fluid, so the matching model pointer must be non-null for those
// kinds; an unknown kind returns 0.
#define VEX_TPF_DISPATCH(mbwr, helm, pr, mix)                                           \
    switch (f->model_kind) {                                                           \
        case kTpfModelMbwr: return mbwr(f->mbwr_model->coefficients, rho, T);           \
        case kTpfModelHelmholtz: return helm(f->helmholtz_model, rho, T);               \
        case kTpfModelPengRobinson: return pr(f->pr_model->params, rho, T);             \
        case kTpfModelMixture: return mix(f, rho, T);                                   \
        default: return 0.0;                                                            \
    }

double Pressure(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_pressure, tpf_helm_pressure, pr_pressure, tpf_mix_pressure)
}
// The derivative is taken with respect to specific volume; the by-density entry points convert it
// to dp/drho.
double Dpdv(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_dpdv, tpf_helm_dpdv, pr_dpdv, tpf_mix_dpdv)
}
double Dpdt(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_dpdt, tpf_helm_dpdt, pr_dpdt, tpf_mix_dpdt)
}
// No slot exists for this one, so the by-density entry point calls it directly.
double D2pdv2(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_d2pdv2, tpf_helm_d2pdv2, pr_d2pdv2, tpf_mix_d2pdv2)
}
// Each model's T*dp/dT - p.
double InternalPressure(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_tdpdt_minus_p, tpf_helm_tdpdt_minus_p, pr_internal_pressure, tpf_mix_tdpdt_minus_p)
}
double ResidualCv(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_residual_cv, tpf_helm_residual_cv, pr_residual_cv, tpf_mix_residual_cv)
}
double ResidualEnergy(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_residual_energy, tpf_helm_residual_energy, pr_residual_energy, tpf_mix_residual_energy)
}
double ResidualEntropy(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_residual_entropy, tpf_helm_residual_entropy, pr_residual_entropy,
                     tpf_mix_residual_entropy)
}
double ResidualHelmholtz(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_residual_helmholtz, tpf_helm_residual_helmholtz, pr_residual_helmholtz,
                     tpf_mix_residual_helmholtz)
}
// Peng-Robinson fills this role with pr_volume_potential.
double DensityHelmholtz(TpfFluid* f, double rho, double T) {
    VEX_TPF_DISPATCH(tpf_mbwr_density_helmholtz, tpf_helm_density_helmholtz, pr_volume_potential,
                     tpf_mix_density_helmholtz)
}

#undef VEX_TPF_DISPATCH

// ---- ideal-gas part and the offsets ----

double IdealCv(TpfFluid* f, double T) {
    // Mixtures take the mixture ideal-gas function and every other kind, unknown ones included,
    // the pure-fluid one, so callers test KnownKind first.
    return f->model_kind == kTpfModelMixture ? tpf_ideal_cv_mix(f, T) : tpf_ideal_cv(f, T);
}

// Built from the dispatchers rather than from cv_direct, so it works even on a record whose slots
// were never set.
double CvModel(TpfFluid* f, double rho, double T) {
    return KnownKind(f) ? IdealCv(f, T) + ResidualCv(f, rho, T) : 0.0;
}

// The offset is added after the model energy. For an unknown kind only the offset comes back, so
// an offset of 1000 J/kg gives 1000 at every state.
double Energy(TpfFluid* f, double rho, double T) {
    if (!KnownKind(f)) return f->energy_offset;
    const double u0 = f->model_kind == kTpfModelMixture ? tpf_ideal_energy_mix(f, T) : tpf_ideal_energy(f, T);
    return u0 + ResidualEnergy(f, rho, T) + f->energy_offset;
}

double Entropy(TpfFluid* f, double rho, double T) {
    if (!KnownKind(f)) return f->entropy_offset;
    // The argument order differs: the mixture function takes (T, rho), the pure one (rho, T).
    const double s0 =
        f->model_kind == kTpfModelMixture ? tpf_ideal_entropy_mix(f, T, rho) : tpf_ideal_entropy(f, rho, T);
    return s0 + ResidualEntropy(f, rho, T) + f->entropy_offset;
}

// h = u + p v with v = 1/rho, so rho must be nonzero. For an unknown kind the pressure is 0, and h
// equals the energy offset.
double Enthalpy(TpfFluid* f, double rho, double T) {
    const double v = 1.0 / rho;
    return Energy(f, rho, T) + v * Pressure(f, rho, T);
}

// ---- slots, with the missing-correlation report ----

enum MissingBit { kMissingViscosity = 1, kMissingConductivity = 2, kMissingEnhancement = 4, kMissingSurface = 8 };

// Prints the message only the first time this bit is set on this record, then returns 0 so callers
// can return its result directly.
double Missing(TpfFluid* f, int bit, const char* what) {
    if ((f->missing_reported & bit) == 0) {
        f->missing_reported |= bit;
        VexFprintf(stderr, "\nTwo-phase fluid %s has no %s correlation\n", f->name, what);
    }
    return 0.0;
}

// A null slot gives 0 instead of a call through null, so entry points on a record with unset slots
// return 0.
double Slot(TpfRhoTFunction slot, TpfFluid* f, double rho, double T) { return slot != nullptr ? slot(f, rho, T) : 0.0; }

// Viscosity, conductivity with its enhancement; false when a correlation is missing.
bool Viscosity(TpfFluid* f, double rho, double T, double* passed, double* mu) {
    // The viscosity slot receives passed and may read or change it.
    if (f->viscosity == nullptr) {
        Missing(f, kMissingViscosity, "viscosity");
        return false;
    }
    *mu = f->viscosity(f, rho, T, passed);
    return true;
}

// Viscosity comes first because its value feeds the enhancement. A missing viscosity returns 0
// after reporting only that; the enhancement is checked before the conductivity, so when both are
// missing only the enhancement is reported on that call.
double Conductivity(TpfFluid* f, double rho, double T) {
    double w = 0.0, mu = 0.0;
    if (!Viscosity(f, rho, T, &w, &mu)) return 0.0;
    if (f->critical_enhancement == nullptr) return Missing(f, kMissingEnhancement, "critical enhancement");
    if (f->conductivity == nullptr) return Missing(f, kMissingConductivity, "thermal conductivity");
    const double enhancement = f->critical_enhancement(f, rho, T, mu);
    return f->conductivity(f, rho, T, enhancement);
}

// cp = cv - T (dp/dT)^2 / (dp/dv) from the slots, and 0 if any of the three is unset. For example
// cv = 1000, T = 300, dp/dT = 1000 and dp/dv = -3e8 give 1000 + 300*1e6/3e8 = 1001.
double Cp(TpfFluid* f, double rho, double T) {
    if (f->cv_direct == nullptr || f->dpdt == nullptr || f->dpdv == nullptr) return 0.0;
    const double dpdt = f->dpdt(f, rho, T);
    return f->cv_direct(f, rho, T) - T * dpdt * dpdt / f->dpdv(f, rho, T);
}

// ---- by-index helpers ----

template <class F>
double OnFluid(int* index, F&& body) {
    // A lookup that finds no record yields 0, so body is never given null.
    TpfFluid* f = tpf_checked_fluid(*index);
    return f != nullptr ? body(f) : 0.0;
}

// ---- per-kind slot handlers ----

double PressureSlot(TpfFluid* f, double rho, double T) { return Pressure(f, rho, T); }
// These and PressureSlot forward to the dispatchers, so one handler serves every model kind.
double DpdvSlot(TpfFluid* f, double rho, double T) { return Dpdv(f, rho, T); }
double DpdtSlot(TpfFluid* f, double rho, double T) { return Dpdt(f, rho, T); }
double InternalPressureSlot(TpfFluid* f, double rho, double T) { return InternalPressure(f, rho, T); }

}  // namespace

double tpf_cp_slot(TpfFluid* fluid, double rho, double T) { return Cp(fluid, rho, T); }
// Each cv_direct handler adds the ideal part to its model's residual cv and reads that model's own
// pointer. It must therefore be installed only for that kind, as tpf_set_model_slots does.
double tpf_cv_slot_mbwr(TpfFluid* f, double rho, double T) {
    return tpf_ideal_cv(f, T) + tpf_mbwr_residual_cv(f->mbwr_model->coefficients, rho, T);
}
double tpf_cv_slot_helmholtz(TpfFluid* f, double rho, double T) {
    return tpf_ideal_cv(f, T) + tpf_helm_residual_cv(f->helmholtz_model, rho, T);
}
double tpf_cv_slot_pr(TpfFluid* f, double rho, double T) {
    return tpf_ideal_cv(f, T) + pr_residual_cv(f->pr_model->params, rho, T);
}
// Mixtures take the mixture ideal-gas cv.
double tpf_cv_slot_mixture(TpfFluid* f, double rho, double T) {
    return tpf_ideal_cv_mix(f, T) + tpf_mix_residual_cv(f, rho, T);
}

namespace {

// The slot cv forwards to the function of cv_direct.
double CvForward(TpfFluid* f, double rho, double T) { return Slot(f->cv_direct, f, rho, T); }

// Saturation splits at (T, rho); the MBWR and Peng-Robinson ones return rho''.
double SplitMbwr(TpfFluid* f, double T, double rho, double* rho_vapor, double* rho_liquid, double* p) {
    // Converts rho to a specific volume for the MBWR split, inverts the two volumes it returns and
    // drops the quality x. Returns the vapour density, whereas the Helmholtz and mixture splits
    // return 0.
    double vv = 0.0, vl = 0.0, x = 0.0;
    tpf_mbwr_split_t(f->mbwr_model, T, 1.0 / rho, &vv, &vl, p, &x);
    *rho_vapor = 1.0 / vv;
    *rho_liquid = 1.0 / vl;
    return *rho_vapor;
}

// The Helmholtz split works on densities, so nothing needs converting.
double SplitHelmholtz(TpfFluid* f, double T, double rho, double* rho_vapor, double* rho_liquid, double* p) {
    tpf_helm_split_t(f, T, rho, rho_vapor, rho_liquid, p);
    return 0.0;
}

double SplitPr(TpfFluid* f, double T, double rho, double* rho_vapor, double* rho_liquid, double* p) {
    double vv = 0.0, vl = 0.0, x = 0.0;
    // Converts exactly as the MBWR split does.
    pr_saturation_split(f->pr_model, T, 1.0 / rho, &vv, &vl, p, &x);
    *rho_vapor = 1.0 / vv;
    *rho_liquid = 1.0 / vl;
    return *rho_vapor;
}

double SplitMixture(TpfFluid* f, double T, double rho, double* rho_vapor, double* rho_liquid, double* p) {
    // Mixtures split on the saturation curves of their mixture model, which must be set.
    tpf_sat_state_t_rho(f->mixture_model->saturation, T, rho, rho_vapor, rho_liquid, p);
    return 0.0;
}

// An unknown kind gets a null split slot.
TpfSplitFunction TpfSplitSlot(int kind) {
    switch (kind) {
        case kTpfModelMbwr: return SplitMbwr;
        case kTpfModelHelmholtz: return SplitHelmholtz;
        case kTpfModelPengRobinson: return SplitPr;
        case kTpfModelMixture: return SplitMixture;
        default: return nullptr;
    }
}

}  // namespace

// Installs the same dispatch handlers for pressure and its derivatives whatever the kind, plus a
// kind-specific cv_direct and split. cv forwards to cv_direct, so for an unknown kind both cv and
// cp give 0 through the null checks. The viscosity, conductivity and enhancement slots are left as
// they are.
void tpf_set_model_slots(TpfFluid* f, int kind) {
    f->pressure = PressureSlot;
    f->dpdv = DpdvSlot;
    f->dpdt = DpdtSlot;
    f->internal_pressure = InternalPressureSlot;
    f->cv = CvForward;
    switch (kind) {
        case kTpfModelMbwr: f->cv_direct = tpf_cv_slot_mbwr; break;
        case kTpfModelHelmholtz: f->cv_direct = tpf_cv_slot_helmholtz; break;
        case kTpfModelPengRobinson: f->cv_direct = tpf_cv_slot_pr; break;
        case kTpfModelMixture: f->cv_direct = tpf_cv_slot_mixture; break;
        default: f->cv_direct = nullptr; break;
    }
    f->saturation_split = TpfSplitSlot(kind);
}

// ---- by specific volume ----

double tpf_pressure_(double* v, double* T, int* idx) {
    // The by-volume entry points take rho = 1/v, so v must be nonzero.
    return OnFluid(idx, [&](TpfFluid* f) { return Pressure(f, 1.0 / *v, *T); });
}
double tpf_dpdv_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Dpdv(f, 1.0 / *v, *T); });
}
double tpf_dpdrho_(double* v, double* T, int* idx) {
    // dp/drho = -v^2 dp/dv because dv/drho = -v^2. For example v = 0.001 and dp/dv = -1e9 give
    // 1e-6 * 1e9 = 1000.
    return OnFluid(idx, [&](TpfFluid* f) { return -*v * *v * Dpdv(f, 1.0 / *v, *T); });
}
double tpf_dpdt_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Dpdt(f, 1.0 / *v, *T); });
}
double tpf_internal_pressure_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return InternalPressure(f, 1.0 / *v, *T); });
}
// Computes cv through CvModel rather than through the slot used by tpf_cv_.
double tpf_cv_model_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return CvModel(f, 1.0 / *v, *T); });
}
double tpf_energy_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Energy(f, 1.0 / *v, *T); });
}
double tpf_enthalpy_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Enthalpy(f, 1.0 / *v, *T); });
}
double tpf_entropy_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Entropy(f, 1.0 / *v, *T); });
}
// a = u - T s, offsets included through Energy and Entropy.
double tpf_helmholtz_energy_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) {
        const double rho = 1.0 / *v;
        return Energy(f, rho, *T) - *T * Entropy(f, rho, *T);
    });
}
// g = h - T s.
double tpf_gibbs_energy_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) {
        const double rho = 1.0 / *v;
        return Enthalpy(f, rho, *T) - *T * Entropy(f, rho, *T);
    });
}
double tpf_cv_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Slot(f->cv_direct, f, 1.0 / *v, *T); });
}
double tpf_cp_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Cp(f, 1.0 / *v, *T); });
}
// w = v sqrt(-(dp/dv) cp/cv), from w^2 = -v^2 (cp/cv) dp/dv. For example v = 0.001 with dp/dv =
// -2.25e12 and cp/cv = 1 gives 0.001 * 1.5e6 = 1500. An unknown kind gives 0.
double tpf_speed_of_sound_(double* v, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) {
        if (!KnownKind(f)) return 0.0;
        const double rho = 1.0 / *v;
        const double dpdv = Dpdv(f, rho, *T), dpdt = Dpdt(f, rho, *T);
        const double cv = CvModel(f, rho, *T);
        const double cp = cv - *T * dpdt * dpdt / dpdv;
        return *v * std::sqrt(-dpdv * cp / cv);
    });
}
// phase = 2 takes the unblended branch of tpf_viscosity_additive, so this returns the plain slot
// viscosity. The first and fourth arguments are ignored.
double tpf_viscosity_(double*, double* v, double* T, double*, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) {
        double rho = 1.0 / *v, w = 0.0;
        int phase = 2;
        return tpf_viscosity_additive(f, &rho, T, &w, &phase);
    });
}
// Kinematic viscosity mu*v, which is mu/rho.
double tpf_kinematic_viscosity_(double* p, double* v, double* T, double* y, int* idx) {
    return tpf_viscosity_(p, v, T, y, idx) * *v;
}
double tpf_conductivity_(double*, double* v, double* T, double*, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Conductivity(f, 1.0 / *v, *T); });
}
// Evaluates cp_b before cp_a and returns cp_a; both are 0 for an unknown kind.
double tpf_phase_cp_(double*, double* T, double* v_a, double* v_b, double* cp_a, double* cp_b, int* idx) {
    TpfFluid* f = tpf_checked_fluid(*idx);
    // Zeroes both outputs and returns 0 when the index finds no fluid.
    if (f == nullptr) return *cp_a = *cp_b = 0.0;
    auto cp = [&](double v) {
        if (!KnownKind(f)) return 0.0;
        const double rho = 1.0 / v, dpdt = Dpdt(f, rho, *T);
        return CvModel(f, rho, *T) - *T * dpdt * dpdt / Dpdv(f, rho, *T);
    };
    *cp_b = cp(*v_b);
    *cp_a = cp(*v_a);
    return *cp_a;
}

// ---- by density ----

double tpf_pressure_rt_(double* rho, double* T, int* idx) {
    // The by-density entry points go through the slots, so they depend on tpf_set_model_slots
    // having run; an unset slot gives 0.
    return OnFluid(idx, [&](TpfFluid* f) { return Slot(f->pressure, f, *rho, *T); });
}
double tpf_dpdv_rt_(double* rho, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Slot(f->dpdv, f, *rho, *T); });
}
double tpf_dpdt_rt_(double* rho, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Slot(f->dpdt, f, *rho, *T); });
}
double tpf_internal_pressure_rt_(double* rho, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Slot(f->internal_pressure, f, *rho, *T); });
}
double tpf_cv_rt_(double* rho, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Slot(f->cv, f, *rho, *T); });
}
double tpf_d2pdv2_rt_(double* rho, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return D2pdv2(f, *rho, *T); });
}
double tpf_dpdrho_rt_(double* rho, double* T, int* idx) {
    // dp/drho = -(dp/dv) / rho^2.
    return OnFluid(idx, [&](TpfFluid* f) { return -Slot(f->dpdv, f, *rho, *T) / (*rho * *rho); });
}
// d2p/drho2 = v^3 (2 dp/dv + v d2p/dv2), obtained by differentiating -v^2 dp/dv with respect to
// rho using dv/drho = -v^2.
double tpf_d2pdrho2_rt_(double* rho, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) {
        const double v = 1.0 / *rho;
        return v * v * v * (2.0 * Slot(f->dpdv, f, *rho, *T) + v * D2pdv2(f, *rho, *T));
    });
}
double tpf_energy_rt_(double* rho, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Energy(f, *rho, *T); });
}
double tpf_enthalpy_rt_(double* rho, double* T, int* idx) {
    // h = p/rho + u.
    return OnFluid(idx, [&](TpfFluid* f) { return Slot(f->pressure, f, *rho, *T) / *rho + Energy(f, *rho, *T); });
}
double tpf_entropy_rt_(double* rho, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return Entropy(f, *rho, *T); });
}
double tpf_gibbs_energy_rt_(double* rho, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) {
        return Slot(f->pressure, f, *rho, *T) / *rho + Energy(f, *rho, *T) - *T * Entropy(f, *rho, *T);
    });
}

// ---- on the fluid record ----

double tpf_density_helmholtz_rt(TpfFluid* f, double rho, double T) { return DensityHelmholtz(f, rho, T); }

// Residual Helmholtz energy divided by R T.
double tpf_reduced_residual_helmholtz(TpfFluid* f, double rho, double T) {
    return ResidualHelmholtz(f, rho, T) / (T * f->specific_gas_constant);
}

// Compressibility factor Z = p / (rho R T); a pressure equal to rho R T gives Z = 1.
double tpf_compressibility(TpfFluid* f, double rho, double T) {
    return Pressure(f, rho, T) / (rho * T * f->specific_gas_constant);
}

// phase 0 blends geometrically, mu_add^w * mu^(1-w). w = 0 gives mu and w = 1 gives
// additive_viscosity; w = 0.5 with mu_add = 1e-2 and mu = 1e-4 gives 1e-3. Any other phase returns
// mu. w goes to the viscosity slot before it is used as the weight.
double tpf_viscosity_additive(TpfFluid* f, double* rho, double* T, double* w, int* phase) {
    double mu = 0.0;
    if (!Viscosity(f, *rho, *T, w, &mu)) return 0.0;
    if (*phase == 0) return std::pow(f->additive_viscosity, *w) * std::pow(mu, 1.0 - *w);
    return mu;
}

// The liquid call gets w and the blend; the vapour call gets a scratch value, so it cannot alter
// w. If either viscosity is missing, both outputs are 0.
void tpf_phase_viscosities(TpfFluid* f, double* rho_vapor, double* rho_liquid, double* T, double* w, double* mu_vapor,
                           double* mu_liquid) {
    double liquid = 0.0, vapour = 0.0, none = 0.0;
    if (!Viscosity(f, *rho_liquid, *T, w, &liquid) || !Viscosity(f, *rho_vapor, *T, &none, &vapour)) {
        *mu_vapor = *mu_liquid = 0.0;
        return;
    }
    *mu_liquid = std::pow(f->additive_viscosity, *w) * std::pow(liquid, 1.0 - *w);
    *mu_vapor = vapour;
}

// Temperature from pressure and density starting at *T0; the iteration count is discarded.
double tpf_temperature_prho_single(TpfFluid* f, double* p, double* rho, double* T0) {
    int iterations = 0;
    switch (f->model_kind) {
        case kTpfModelMbwr:
            return tpf_mbwr_temperature_pd(f->mbwr_model->coefficients, *p, *rho, *T0, &iterations);
        case kTpfModelHelmholtz: return tpf_helm_temperature_pd(f->helmholtz_model, *p, *rho, *T0, &iterations);
        case kTpfModelPengRobinson: return pr_temperature_pv_single(f->pr_model, *p, *rho, *T0, &iterations);
        case kTpfModelMixture: return tpf_mix_temperature_pd(f, *p, *rho, *T0, &iterations);
        default: return 0.0;
    }
}

// ---- transport by index ----

void tpf_phase_viscosities_(double*, double* T, double* v_vapor, double* v_liquid, double* mu_vapor, double* mu_liquid,
                            int* idx) {
    // Converts both phase volumes to densities before the shared helper.
    TpfFluid* f = tpf_checked_fluid(*idx);
    if (f == nullptr) {
        *mu_vapor = *mu_liquid = 0.0;
        return;
    }
    double rv = 1.0 / *v_vapor, rl = 1.0 / *v_liquid, w = 0.0;
    tpf_phase_viscosities(f, &rv, &rl, T, &w, mu_vapor, mu_liquid);
}

// Multiplies each dynamic viscosity by its specific volume and returns the liquid value; an
// unfound fluid leaves both outputs 0.
double tpf_phase_kinematic_viscosities_(double* x, double* T, double* v_vapor, double* v_liquid, double* nu_vapor,
                                        double* nu_liquid, int* idx) {
    tpf_phase_viscosities_(x, T, v_vapor, v_liquid, nu_vapor, nu_liquid, idx);
    *nu_vapor *= *v_vapor;
    *nu_liquid *= *v_liquid;
    return *nu_liquid;
}

// Both conductivities are taken at the same T, each at its own volume.
void tpf_phase_conductivities_(double*, double* T, double* v_a, double* v_b, double* k_a, double* k_b, int* idx) {
    TpfFluid* f = tpf_checked_fluid(*idx);
    if (f == nullptr) {
        *k_a = *k_b = 0.0;
        return;
    }
    *k_a = Conductivity(f, 1.0 / *v_a, *T);
    *k_b = Conductivity(f, 1.0 / *v_b, *T);
}

// ---- constants ----

void tpf_molar_mass_(double* molarMass, int* idx) {
    *molarMass = OnFluid(idx, [](TpfFluid* f) { return f->molar_mass_g; });
}

// Taken from the model's saturation curves rather than the record's t_crit fields. Peng-Robinson
// and MBWR keep pure-fluid curves, Helmholtz and mixture models keep SaturationCurves, and with no
// curves all three outputs stay 0.
void tpf_critical_state_(double* p_crit, double* v_crit, double* T_crit, int* idx) {
    *p_crit = *v_crit = *T_crit = 0.0;
    TpfFluid* f = tpf_checked_fluid(*idx);
    if (f == nullptr) return;
    const PureSaturationCurves* pure = nullptr;
    const SaturationCurves* curves = nullptr;
    if (f->model_kind == kTpfModelPengRobinson && f->pr_model != nullptr) pure = f->pr_model->saturation;
    if (f->model_kind == kTpfModelMbwr && f->mbwr_model != nullptr) pure = f->mbwr_model->saturation;
    if (f->model_kind == kTpfModelHelmholtz && f->helmholtz_model != nullptr) curves = f->helmholtz_model->saturation;
    if (f->model_kind == kTpfModelMixture && f->mixture_model != nullptr) curves = f->mixture_model->saturation;
    if (pure != nullptr) {
        *p_crit = pure->p_crit;
        *v_crit = 1.0 / pure->rho_crit;
        *T_crit = pure->t_crit;
    } else if (curves != nullptr) {
        *p_crit = curves->p_crit;
        *v_crit = 1.0 / curves->rho_crit;
        *T_crit = curves->t_crit;
    }
}

// Only known kinds report a triple point; the liquid volume is the inverse of rho_triple_liquid in
// kg/m3.
void tpf_triple_point_(double* p_triple, double* v_liquid, double* T_triple, int* idx) {
    *p_triple = *v_liquid = *T_triple = 0.0;
    TpfFluid* f = tpf_checked_fluid(*idx);
    if (f == nullptr || !KnownKind(f)) return;
    *p_triple = f->p_triple;
    *v_liquid = 1.0 / f->rho_triple_liquid;
    *T_triple = f->t_triple;
}

// rho_max in mol/dm3 times molar_mass_g in g/mol gives g/dm3, which is kg/m3, so its inverse is a
// volume in m3/kg. For example 10 mol/dm3 and 44 g/mol give 440 kg/m3 and a v_min of about
// 0.00227.
void tpf_limits_(double* p_max, double* v_min, double* T_max, int* idx) {
    *p_max = *v_min = *T_max = 0.0;
    TpfFluid* f = tpf_checked_fluid(*idx);
    if (f == nullptr) return;
    *p_max = f->p_max;
    *v_min = 1.0 / (f->rho_max * f->molar_mass_g);
    *T_max = f->t_max;
}

// The double inverse leaves rho_max * molar_mass_g, the same kg/m3 density as in tpf_limits_.
void tpf_limits_density_(double* p_max, double* rho_max, double* T_max, double* T_min, int* idx) {
    *p_max = *rho_max = *T_max = *T_min = 0.0;
    TpfFluid* f = tpf_checked_fluid(*idx);
    if (f == nullptr) return;
    *p_max = f->p_max;
    *rho_max = 1.0 / (1.0 / (f->rho_max * f->molar_mass_g));
    *T_max = f->t_max;
    *T_min = f->t_min;
}

// ---- two-phase states ----

namespace {

// Requires a non-null mixture_model.
SaturationCurves* MixtureCurves(TpfFluid* f) { return f->mixture_model->saturation; }

// Saturated densities and temperature at p, with the two-phase slope dp/dT.
double SaturationAtP(TpfFluid* f, double p, double* rho_vapor, double* rho_liquid, double* T) {
    // MBWR and Peng-Robinson return the slope from their own saturation call. Helmholtz and
    // mixture fluids first solve the state, then take the slope at the saturated liquid density
    // and temperature.
    switch (f->model_kind) {
        case kTpfModelMbwr: return tpf_mbwr_saturation_p_density(f->mbwr_model, p, rho_vapor, rho_liquid, T);
        case kTpfModelPengRobinson: return pr_saturation_densities_at_p(f->pr_model, p, rho_vapor, rho_liquid, T);
        case kTpfModelHelmholtz:
            tpf_helm_saturation_p(f, p, rho_vapor, rho_liquid, T);
            return tpf_helm_two_phase_dpdt(f, *rho_liquid, *T);
        case kTpfModelMixture:
            tpf_sat_state_p(MixtureCurves(f), p, rho_vapor, rho_liquid, T);
            return tpf_mix_two_phase_dpdt(f, *rho_liquid, *T);
        default:
            *rho_vapor = *rho_liquid = *T = 0.0;
            return 0.0;
    }
}

// Saturated state at T and quality x (MBWR and Peng-Robinson: the curves at T).
void SaturationAtTx(TpfFluid* f, double T, double x, double* rho_vapor, double* rho_liquid, double* p) {
    // Only Helmholtz and mixture fluids use x. MBWR and Peng-Robinson return the saturation curves
    // at T, converted from volumes to densities.
    double vv = 0.0, vl = 0.0;
    switch (f->model_kind) {
        case kTpfModelMbwr:
            tpf_mbwr_saturation_t(f->mbwr_model, T, &vv, &vl, p);
            *rho_vapor = 1.0 / vv;
            *rho_liquid = 1.0 / vl;
            return;
        case kTpfModelPengRobinson:
            pr_saturation_at_t(f->pr_model, T, 0.0, &vv, &vl, p);
            *rho_vapor = 1.0 / vv;
            *rho_liquid = 1.0 / vl;
            return;
        case kTpfModelHelmholtz: tpf_helm_saturation_x_t(f, T, x, rho_vapor, rho_liquid, p); return;
        case kTpfModelMixture: tpf_sat_state_t_quality(MixtureCurves(f), T, x, rho_vapor, rho_liquid, p); return;
        default: *rho_vapor = *rho_liquid = *p = 0.0; return;
    }
}

// The refined saturated state at T (mixtures: the curves, p the mean of bubble and dew).
void SaturationAtTRefined(TpfFluid* f, double T, double* rho_vapor, double* rho_liquid, double* p) {
    // Mixtures take their state from the curves at T rather than from a refined solve.
    double vv = 0.0, vl = 0.0;
    switch (f->model_kind) {
        case kTpfModelMbwr:
            tpf_mbwr_saturation_t_refined(f->mbwr_model, T, &vv, &vl, p);
            *rho_vapor = 1.0 / vv;
            *rho_liquid = 1.0 / vl;
            return;
        case kTpfModelPengRobinson:
            pr_saturation_refined(f->pr_model, T, &vv, &vl, p);
            *rho_vapor = 1.0 / vv;
            *rho_liquid = 1.0 / vl;
            return;
        case kTpfModelHelmholtz: tpf_helm_saturation_t_refined(f, T, rho_vapor, rho_liquid, p); return;
        case kTpfModelMixture: tpf_sat_state_t(MixtureCurves(f), T, rho_vapor, rho_liquid, p); return;
        default: *rho_vapor = *rho_liquid = *p = 0.0; return;
    }
}

double IdealEnergy(TpfFluid* f, double T) {
    return f->model_kind == kTpfModelMixture ? tpf_ideal_energy_mix(f, T) : tpf_ideal_energy(f, T);
}

}  // namespace

// kNoStart tells each solver that it has no start volume. side and crossed pass straight through;
// an unknown kind sets crossed to 0 and leaves side unchanged.
double tpf_volume_pt_(double* p, double* T, int* side, int* crossed, int* idx) {
    constexpr double kNoStart = -9999999.0;
    return OnFluid(idx, [&](TpfFluid* f) {
        switch (f->model_kind) {
            case kTpfModelMbwr: return tpf_mbwr_volume_pt_side(f->mbwr_model, *p, *T, kNoStart, side, crossed);
            case kTpfModelHelmholtz: return tpf_helm_volume_pt_side(f, *p, *T, kNoStart, side, crossed);
            case kTpfModelPengRobinson: return pr_volume_pt_tracked(f->pr_model, *p, *T, kNoStart, side, crossed);
            case kTpfModelMixture: return tpf_mix_volume_pt_side(f, *p, *T, kNoStart, side, crossed);
            default: *crossed = 0; return 0.0;
        }
    });
}

// p_sat is zeroed first, so an unfound fluid or unknown kind leaves it 0. MBWR and Peng-Robinson
// take the volume; Helmholtz and mixture take 1/v, and the mixture function has its T and rho
// arguments swapped.
double tpf_pressure_dome_(double* p_sat, double* v, double* T, int* idx) {
    *p_sat = 0.0;
    return OnFluid(idx, [&](TpfFluid* f) {
        switch (f->model_kind) {
            case kTpfModelMbwr: return tpf_mbwr_pressure_vt(f->mbwr_model, *v, *T, p_sat);
            case kTpfModelHelmholtz: return tpf_helm_pressure_vt(f, 1.0 / *v, *T, p_sat);
            case kTpfModelPengRobinson: return pr_pressure_vt(f->pr_model, *v, *T, p_sat);
            case kTpfModelMixture: return tpf_mix_pressure_two_phase(f, *T, 1.0 / *v, p_sat);
            default: return 0.0;
        }
    });
}

// A mixture reads a spline by handle, where a negative handle means none exists. spleval takes
// pointers, so the handle is copied into a local and T is passed by address.
double tpf_surface_tension(TpfFluid* f, double T) {
    if (f->model_kind == kTpfModelMixture) {
        int handle = f->mixture_model->surface_tension_spline;
        if (handle < 0) return Missing(f, kMissingSurface, "surface tension");
        double value = 0.0;
        spleval(&handle, &T, &value);
        return value;
    }
    if (f->surface_tension_data == nullptr) return Missing(f, kMissingSurface, "surface tension");
    return tpf_surface_tension_at(f->surface_tension_data, T);
}

// MBWR and Peng-Robinson split on p alone and ignore rho. The vapour mass fraction comes from v =
// v_l + x(v_v - v_l): with rho_v = 10, rho_l = 1000 and rho = 100, x = 10*900/(100*990) = 0.0909,
// the same as (0.01-0.001)/(0.1-0.001).
void tpf_two_phase_split_p(TpfFluid* f, double* p, double* rho, double* rho_vapor, double* rho_liquid, double* T,
                           double* x) {
    switch (f->model_kind) {
        case kTpfModelMbwr: tpf_mbwr_saturation_p_density(f->mbwr_model, *p, rho_vapor, rho_liquid, T); break;
        case kTpfModelPengRobinson: pr_saturation_densities_at_p(f->pr_model, *p, rho_vapor, rho_liquid, T); break;
        case kTpfModelHelmholtz: tpf_helm_saturation_p_rho(f, *p, *rho, rho_vapor, rho_liquid, T); break;
        case kTpfModelMixture: tpf_sat_state_p_rho(MixtureCurves(f), *p, *rho, rho_vapor, rho_liquid, T); break;
        default: *rho_vapor = *rho_liquid = *T = *x = 0.0; return;
    }
    *x = *rho_vapor * (*rho_liquid - *rho) / (*rho * (*rho_liquid - *rho_vapor));
}

// MBWR and Peng-Robinson ignore h and return the saturation at p. Helmholtz and mixture solvers
// receive h minus energy_offset, because Energy adds the offset after the model energy.
void tpf_saturation_ph(TpfFluid* f, double* p, double* h, double* rho_vapor, double* rho_liquid, double* T) {
    switch (f->model_kind) {
        case kTpfModelMbwr:
        case kTpfModelPengRobinson: SaturationAtP(f, *p, rho_vapor, rho_liquid, T); return;
        case kTpfModelHelmholtz: tpf_helm_saturation_p_h(f, *p, *h - f->energy_offset, rho_vapor, rho_liquid, T); return;
        case kTpfModelMixture: tpf_mix_split_ph(f, *p, *h - f->energy_offset, rho_vapor, rho_liquid, T); return;
        default: *rho_vapor = *rho_liquid = *T = 0.0; return;
    }
}

// All outputs are zeroed first; returns the saturation slope dp/dT.
double tpf_saturation_p_densities_(double* p, double* rho_vapor, double* rho_liquid, double* T_sat, int* idx) {
    *rho_vapor = *rho_liquid = *T_sat = 0.0;
    return OnFluid(idx, [&](TpfFluid* f) { return SaturationAtP(f, *p, rho_vapor, rho_liquid, T_sat); });
}

// A zero density maps to a zero volume instead of being divided, so an unfound fluid gives zeros.
double tpf_saturation_p_volumes_(double* p, double* v_vapor, double* v_liquid, double* T_sat, int* idx) {
    double rv = 0.0, rl = 0.0;
    const double slope = tpf_saturation_p_densities_(p, &rv, &rl, T_sat, idx);
    *v_vapor = rv != 0.0 ? 1.0 / rv : 0.0;
    *v_liquid = rl != 0.0 ? 1.0 / rl : 0.0;
    return slope;
}

// Outputs stay 0 when the index finds no fluid.
void tpf_saturation_tx_(double* T, double* x, double* rho_vapor, double* rho_liquid, double* p, int* idx) {
    *rho_vapor = *rho_liquid = *p = 0.0;
    if (TpfFluid* f = tpf_checked_fluid(*idx)) SaturationAtTx(f, *T, *x, rho_vapor, rho_liquid, p);
}

void tpf_saturation_t_densities_(double* T, double* rho_vapor, double* rho_liquid, double* p, int* idx) {
    *rho_vapor = *rho_liquid = *p = 0.0;
    if (TpfFluid* f = tpf_checked_fluid(*idx)) SaturationAtTRefined(f, *T, rho_vapor, rho_liquid, p);
}

// Converts the densities to volumes with the same zero guard as tpf_saturation_p_volumes_.
void tpf_saturation_t_volumes_(double* T, double* v_vapor, double* v_liquid, double* p, int* idx) {
    double rv = 0.0, rl = 0.0;
    tpf_saturation_t_densities_(T, &rv, &rl, p, idx);
    *v_vapor = rv != 0.0 ? 1.0 / rv : 0.0;
    *v_liquid = rl != 0.0 ? 1.0 / rl : 0.0;
}

// The ideal part depends only on T, so both phases share it. For an unknown kind both outputs are
// the energy offset. Returns the liquid energy.
double tpf_saturated_energies_(double* T, double* rho_vapor, double* rho_liquid, double* u_vapor, double* u_liquid,
                               int* idx) {
    *u_vapor = *u_liquid = 0.0;
    TpfFluid* f = tpf_checked_fluid(*idx);
    if (f == nullptr) return 0.0;
    if (!KnownKind(f)) return *u_vapor = *u_liquid = f->energy_offset;
    const double u0 = IdealEnergy(f, *T);
    *u_vapor = u0 + ResidualEnergy(f, *rho_vapor, *T) + f->energy_offset;
    *u_liquid = u0 + ResidualEnergy(f, *rho_liquid, *T) + f->energy_offset;
    return *u_liquid;
}

// Each phase's h = p/rho + u uses the saturation pressure from the state at T and x. Returns the
// liquid value.
double tpf_saturated_enthalpies_(double* T, double* x, double* h_vapor, double* h_liquid, int* idx) {
    *h_vapor = *h_liquid = 0.0;
    TpfFluid* f = tpf_checked_fluid(*idx);
    if (f == nullptr) return 0.0;
    double rv = 0.0, rl = 0.0, p = 0.0, uv = 0.0, ul = 0.0;
    SaturationAtTx(f, *T, *x, &rv, &rl, &p);
    tpf_saturated_energies_(T, &rv, &rl, &uv, &ul, idx);
    *h_vapor = p / rv + uv;
    *h_liquid = p / rl + ul;
    return *h_liquid;
}

// v = v_l + x(v_v - v_l); for example v_l = 0.001, v_v = 0.1 and x = 0.5 give v = 0.0505 and rho
// of about 19.8. flag is set to 0 and never changed.
double tpf_density_px_(double* p, double* x, double* rho, double* T, int* flag, int* idx) {
    *rho = *T = 0.0;
    *flag = 0;
    if (tpf_checked_fluid(*idx) == nullptr) return 0.0;
    double vv = 0.0, vl = 0.0;
    tpf_saturation_p_volumes_(p, &vv, &vl, T, idx);
    const double v = vl + *x * (vv - vl);
    *rho = 1.0 / v;
    return v;
}

// Interpolates p v and the residual energies linearly in x, then adds the ideal part and the
// offset once. The result equals (1-x) h_l + x h_v at the shared saturation pressure. The third
// argument is ignored.
double tpf_enthalpy_tx_(double* T, double* x, double*, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) {
        if (!KnownKind(f)) return f->energy_offset;
        double rv = 0.0, rl = 0.0, p = 0.0;
        SaturationAtTx(f, *T, *x, &rv, &rl, &p);
        const double urV = ResidualEnergy(f, rv, *T), urL = ResidualEnergy(f, rl, *T);
        return p * (1.0 / rl + *x * (1.0 / rv - 1.0 / rl)) + urL + *x * (urV - urL) + IdealEnergy(f, *T) +
               f->energy_offset;
    });
}

// Only startMode 1 asks the solver to start from *T0; flag is always 0 and the step count is
// dropped.
double tpf_temperature_prho_(double* p, double* rho, double* T0, int* startMode, int* flag, int* idx) {
    *flag = 0;
    return OnFluid(idx, [&](TpfFluid* f) {
        int steps = 0;
        const int useStart = *startMode == 1 ? 1 : 0;
        switch (f->model_kind) {
            case kTpfModelMbwr: return tpf_mbwr_temperature_pv(f->mbwr_model, *p, *rho, *T0, useStart, &steps);
            case kTpfModelHelmholtz: return tpf_helm_temperature_pv(f, *p, *rho, *T0, useStart, &steps);
            case kTpfModelPengRobinson: return pr_temperature_pv(f->pr_model, *p, *rho, *T0, useStart, &steps);
            case kTpfModelMixture: return tpf_mix_temperature_pv(f, *p, *rho, *T0, useStart, &steps);
            default: return 0.0;
        }
    });
}

// Helmholtz and mixture fluids share tpf_density_pt, which returns a specific volume. out receives
// the solver's step or iteration count.
double tpf_volume_pt_plain_(double* p, double* T, int* out, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) {
        switch (f->model_kind) {
            case kTpfModelMbwr: return tpf_mbwr_volume_pt(f->mbwr_model, *p, *T, out);
            case kTpfModelPengRobinson: return pr_volume_pt(f->pr_model, *p, *T, out);
            case kTpfModelHelmholtz:
            case kTpfModelMixture: return tpf_density_pt(f, *p, *T, out);
            default: return 0.0;
        }
    });
}

// The first argument is ignored.
double tpf_surface_tension_(double*, double* T, int* idx) {
    return OnFluid(idx, [&](TpfFluid* f) { return tpf_surface_tension(f, *T); });
}
