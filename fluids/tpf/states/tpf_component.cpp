// Two-phase components: the state a submodel's volume of fluid is in, kept per component in
// the run's two-phase system record.
#include "fluids/tpf/states/tpf_component.h"

#include <cmath>
#include <cstdio>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

// Sets 1 while a Jacobian is being formed or a linear analysis runs, else 0. Update and Request
// use it to keep perturbed evaluations from moving the stored temperature guess.
void tpf_jacobian_flag(int* out) { *out = IsJacobianInProgress() || IsLinearAnalysisRunning() ? 1 : 0; }

namespace {

// A fluid without the given property slot answers 0.0 instead of calling through a null pointer.
double Slot(TpfRhoTFunction slot, TpfFluid* f, double rho, double T) { return slot != nullptr ? slot(f, rho, T) : 0.0; }

int JacobianNow() {
    int flag = 0;
    tpf_jacobian_flag(&flag);
    return flag;
}

// Conductivity from a viscosity the caller already has: enhancement first, as the slots
// expect it.
double ConductivityFrom(TpfFluid* f, double rho, double T, double mu) {
    if (f->critical_enhancement == nullptr || f->conductivity == nullptr) return 0.0;
    return f->conductivity(f, rho, T, f->critical_enhancement(f, rho, T, mu));
}

// The loop writes -1000 into every double from temperature through additiveShare by walking
// addresses, so it only works while those fields stay contiguous doubles in TpfComponent. quality,
// voidFraction and phase are then set to -1 as "not yet computed".
void InitialComponent(TpfComponent* c, int fluidIndex, TpfFluid* fluid) {
    double* first = &c->temperature;
    double* end = &c->additiveShare + 1;
    for (double* d = first; d != end; ++d) *d = -1000.0;
    c->quality = -1.0;
    c->voidFraction = -1.0;
    c->partShare = 0.0;
    c->partTotal = 0.0;
    c->initByDensity = c->initByMass = c->guessGiven = c->liquidPart = c->vapourPart = 0;
    c->errorLevel = c->warned = c->invalidInput = c->invalidToggle = c->inJacobian = 0;
    c->fluidIndex = fluidIndex;
    c->phase = -1;
    c->fluid = fluid;
}

// The saturation at the component's pressure and the state it puts (p, rho) in.
void Update(TpfSystem* system, TpfComponent* c) {
    // A pure fluid (fewer than two components) takes its saturation at p from the fluid table,
    // which also returns the saturation slope dp/dT. A mixture takes it from the two-phase split,
    // and the slope is set to -1 because the split gives none.
    TpfFluid* f = c->fluid;
    int index = c->fluidIndex;
    double p = c->pressure, rho = c->density;
    double rV = 0.0, rL = 0.0, Ts = 0.0;
    const bool pure = f->component_count < 2;
    if (pure) {
        c->saturationSlope = tpf_saturation_p_densities_(&p, &rV, &rL, &Ts, &index);
    } else {
        double split = 0.0;
        tpf_two_phase_split_p(f, &p, &rho, &rV, &rL, &Ts, &split);
        c->saturationSlope = -1.0;
    }
    c->vapourDensity = rV;
    c->liquidDensity = rL;
    c->saturationTemperature = Ts;
    c->vapourVolume = 1.0 / rV;
    c->liquidVolume = 1.0 / rL;

    const int jacobian = JacobianNow();
    double T = 0.0, u = 0.0, x = 0.0;
    // Two-phase only when rho lies strictly between the saturated densities. For example, rV = 10,
    // rL = 500, rho = 100 gives voidFraction = 400/490 = 0.816 and vapour mass fraction x =
    // 10*0.816/100 = 0.0816.
    if (rV < rho && rho < rL) {
        c->phase = 1;
        c->voidFraction = (rL - rho) / (rL - rV);
        x = rV * c->voidFraction / rho;
        T = Ts;
        tpf_saturated_energies_(&T, &rV, &rL, &c->vapourEnergy, &c->liquidEnergy, &index);
        struct Side {
            double rho, *dpdt, *dpdv, *cv, *cp;
        };
        const Side sides[2] = {
            {rV, &c->vapourDpDt, &c->vapourDpDv, &c->vapourHeatCapacityV, &c->vapourHeatCapacityP},
            {rL, &c->liquidDpDt, &c->liquidDpDv, &c->liquidHeatCapacityV, &c->liquidHeatCapacityP},
        };
        // Each saturated side gets its own derivatives at Ts. cp follows from cv - T (dp/dT)^2 /
        // (dp/dv).
        for (const Side& s : sides) {
            *s.dpdt = Slot(f->dpdt, f, s.rho, T);
            *s.dpdv = Slot(f->dpdv, f, s.rho, T);
            *s.cv = Slot(f->cv, f, s.rho, T);
            *s.cp = *s.cv - T * *s.dpdt * *s.dpdt / *s.dpdv;
        }
        // For a pure fluid, pressure is fixed by T across the dome, so dp/dT is the saturation
        // slope and dp/dv is 0. cv mass-weights each side's cv, corrected by how far the
        // saturation slope departs from that side's dp/dT.
        if (pure) {
            const double slope = c->saturationSlope;
            const double dV = slope - c->vapourDpDt, dL = slope - c->liquidDpDt;
            c->dpDt = slope;
            c->dpDv = 0.0;
            c->heatCapacityV = x * (c->vapourHeatCapacityV - T * dV * dV / c->vapourDpDv) +
                               (1.0 - x) * (c->liquidHeatCapacityV - T * dL * dL / c->liquidDpDv);
        } else if (f->model_kind == kTpfModelMixture) {
            c->dpDt = tpf_mix_two_phase_dpdt(f, rho, T);
            c->dpDv = tpf_mix_two_phase_dpdv(f, rho, T);
            double residual = 0.0;
            tpf_mix_two_phase_cv(f, T, rho, &residual);
            c->heatCapacityV = tpf_ideal_cv_mix(f, T) + residual;
        } else {
            c->dpDt = tpf_helm_two_phase_dpdt(f, rho, T);
            c->dpDv = tpf_helm_two_phase_dpdv(f, rho, T);
            c->heatCapacityV = tpf_ideal_cv(f, T) + tpf_helm_two_phase_cv_residual(f, rho, T);
        }
        // Energy difference over specific-volume difference between the saturated sides.
        c->internalPressure = (c->vapourEnergy - c->liquidEnergy) / (1.0 / rV - 1.0 / rL);
        c->heatCapacityP = x * c->vapourHeatCapacityP + (1.0 - x) * c->liquidHeatCapacityP;
        u = c->liquidEnergy + x * (c->vapourEnergy - c->liquidEnergy);
    } else {
        // Single phase: x is 1 at or below the vapour density and 0 at or above the liquid
        // density, and the void fraction follows x.
        x = rho <= rV ? 1.0 : 0.0;
        c->voidFraction = x;
        double T0 = 0.0;
        // During a Jacobian, whether signalled now or by the previous request, the solve starts
        // from the frozen guess, so every perturbed call begins at the same point. Otherwise the
        // current guess is used and frozen for the next Jacobian.
        if (jacobian || c->inJacobian == 1) {
            T0 = c->jacobianTemperatureGuess;
        } else {
            T0 = c->temperatureGuess;
            c->jacobianTemperatureGuess = T0;
        }
        // The negated test also replaces a NaN guess; a guess at or outside the open range (t_min,
        // t_max) starts from Ts.
        if (!(T0 > f->t_min && T0 < f->t_max)) T0 = Ts;
        T = tpf_temperature_prho_single(f, &p, &rho, &T0);
        c->dpDt = Slot(f->dpdt, f, rho, T);
        c->dpDv = Slot(f->dpdv, f, rho, T);
        c->heatCapacityV = Slot(f->cv, f, rho, T);
        c->internalPressure = Slot(f->internal_pressure, f, rho, T);
        c->heatCapacityP = c->heatCapacityV - T * c->dpDt * c->dpDt / c->dpDv;
        u = tpf_energy_rt_(&rho, &T, &index);
        // Phase codes: 3 when p reaches 1000 * p_crit and T reaches t_crit; otherwise 0 on the
        // liquid side (rho >= rL) and 2 on the vapour side. The two-phase branch sets 1.
        if (p >= 1000.0 * f->p_crit && T >= f->t_crit)
            c->phase = 3;
        else
            c->phase = rV < rho ? 0 : 2;
    }
    c->temperature = T;
    c->quality = x;
    // Without an additive the share is 0 on every side; b / (1 - x + b) would be 0/0 at x = 1.
    const double b = f->additive_ratio > 0.0 ? f->additive_ratio : 0.0;
    // Example: b = 0.5 and x = 0.2 give 0.5/1.3 = 0.385. At x = 1 the share is 1.
    c->additiveShare = b > 0.0 ? b / (1.0 - x + b) : 0.0;
    // Enthalpy is the pressure term p/rho plus the internal energy u from the chosen branch.
    c->enthalpy = p / rho + u;
    // Only non-Jacobian evaluations move the guess that the next single-phase solve starts from.
    if (!jacobian) c->temperatureGuess = T;
    // A non-positive temperature asks the integrator to cut the step rather than continue.
    if (T <= 0.0) RequestPanicStepReduction();

    // In non-strict mode each component warns only once, since warned is never cleared here. Its
    // error level comes from the definition's severity, or 1 when definitions are absent or the
    // index lies beyond their count. rho_max is scaled by the molar mass before the comparison.
    if (system->strictMode == 0 && c->warned == 0) {
        const double rhoMax = f->rho_max * f->molar_mass_g;
        const bool hot = T >= f->t_max, pressed = p >= f->p_max, dense = rho >= rhoMax;
        const bool cold = T <= f->t_triple && rho >= rV;
        if (hot || pressed || dense || cold) {
            c->warned = 1;
            c->errorLevel = system->definitions != nullptr && c->fluidIndex <= system->definitionCount
                                ? system->definitions[c->fluidIndex].severity
                                : 1;
            if (hot) {
                VexFprintf(stderr, "\nThe temperature (%6.2f K) exceeds the validity domain", T);
                VexFprintf(stderr, "\nMax = %6.2f K\n", f->t_max);
            }
            if (pressed) {
                VexFprintf(stderr, "\nThe pressure (%9.2f barA) exceeds the validity domain", 1e-5 * p);
                VexFprintf(stderr, "\nMax = %6.2f barA\n", 1e-5 * f->p_max);
            }
            if (dense) {
                VexFprintf(stderr, "\nThe density (%6.2f kg/m**3) exceeds the validity domain", rho);
                VexFprintf(stderr, "\nMax = %6.2f kg/m**3\n", rhoMax);
            }
            if (cold) {
                VexFprintf(stderr, "\nThe temperature (%6.2f K) exceeds the validity domain", T);
                VexFprintf(stderr, "\nMin = %6.2f K\n", f->t_triple);
            }
            std::fflush(stderr);
        }
    }
    // In strict mode a component whose error level is 2 ends the run.
    if (system->strictMode != 0 && c->errorLevel == 2) {
        VexFprintf(stderr, "\nFatal error !\n");
        VexFprintf(stderr, "\nTerminating the program.\n");
        std::fflush(stderr);
        SystemExit(1);
    }
}

// Modes 1 and 2 of the definition's initial state; the split modes only when allowed.
void InitialState(TpfSystem* system, TpfComponent* c, double* p, double* rho, bool splitModes) {
    // p and rho stay as the caller gave them unless definition initial states are enabled, the
    // definition has one, and initnec() agrees.
    if (system->useDefinitionInitialState == 0) return;
    if (system->definitions == nullptr || c->fluidIndex > system->definitionCount) return;
    const TpfFluidDefinition& d = system->definitions[c->fluidIndex];
    if (d.hasInitialState == 0 || !initnec()) return;
    // Density mode wins over the mass and split modes and takes the definition's pressure and
    // density directly.
    if (c->initByDensity) {
        *p = d.initialPressure;
        *rho = d.initialDensity;
        return;
    }
    // Split modes apply only through tpf_component_initial_state and only to a component marked as
    // a liquid or vapour part. Mass mode and split modes both start from initialMass /
    // initialVolume.
    const bool split = splitModes && (c->liquidPart || c->vapourPart);
    if (!c->initByMass && !split) return;
    *p = d.initialPressure;
    *rho = d.initialMass / d.initialVolume;
    if (!split) return;
    double rV = 0.0, rL = 0.0, T = 0.0, x = 0.0;
    tpf_two_phase_split_p(c->fluid, p, rho, &rV, &rL, &T, &x);
    // The liquid mass share of the split mixture. For example, rV = 10, rL = 500, rho = 255 gives
    // 0.5. A liquid part then holds 0.5 * partTotal at density rL, and a vapour part holds the
    // other half at rV.
    const double liquidShare = (*rho - rV) / (rL - rV);
    const bool inside = rV < *rho && *rho < rL;
    if (c->liquidPart) {
        if (inside) {
            c->partShare = liquidShare * c->partTotal;
            *rho = rL;
        } else {
            // Outside the dome a liquid part holds nothing when the state is vapour-like and
            // everything otherwise; the vapour case below mirrors it.
            c->partShare = *rho <= rV ? 0.0 : c->partTotal;
        }
    } else {
        if (inside) {
            c->partShare = (1.0 - liquidShare) * c->partTotal;
            *rho = rV;
        } else {
            c->partShare = *rho <= rV ? c->partTotal : 0.0;
        }
    }
}

// kPlain and kGuess apply only the density and mass modes, and kGuess neither sets the current
// component nor marks invalid input. kWithInitialState and kProperties go through
// tpf_component_initial_state, which also allows the split modes.
enum class RequestKind { kPlain, kWithInitialState, kGuess, kProperties };

// Steps common to the state requests; the component, or null when the index is not one.
TpfComponent* Request(const char* caller, int index, double* p, double* rho, RequestKind kind) {
    TpfComponent* c = tpf_checked_component(index, caller);
    if (c == nullptr) return nullptr;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (kind == RequestKind::kWithInitialState || kind == RequestKind::kProperties) {
        tpf_component_initial_state(index, p, rho);
    } else {
        if (kind != RequestKind::kGuess) system->currentComponent = index;
        InitialState(system, c, p, rho, false);
    }
    // A non-positive p or rho leaves the last valid state in place and asks for a smaller step.
    // invalidInput then makes the derivative, viscosity and conductivity queries answer their
    // stored values. For property requests the first such request sets invalidToggle to 1 and any
    // later one to -1.
    if (*rho <= 0.0 || *p <= 0.0) {
        RequestPanicStepReduction();
        if (kind != RequestKind::kGuess) c->invalidInput = 1;
        if (kind == RequestKind::kProperties) c->invalidToggle = c->invalidToggle == 0 ? 1 : -1;
    } else {
        // The state is recomputed only when p or rho differs exactly from the stored pair, so
        // repeated requests at one state cost nothing.
        if (*p != c->pressure || *rho != c->density) {
            c->pressure = *p;
            c->density = *rho;
            c->specificVolume = 1.0 / *rho;
            Update(system, c);
        }
        c->invalidInput = 0;
    }
    // Stored after the update, so the next Update sees whether the previous request came during a
    // Jacobian.
    c->inJacobian = JacobianNow();
    return c;
}

}  // namespace

// Valid indices run from 0 to componentCount - 1. An invalid index prints the caller's name and
// exits; nullptr is returned only if SystemExit comes back.
TpfComponent* tpf_checked_component(int index, const char* caller) {
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    const int count = system != nullptr && system->components != nullptr ? system->componentCount : 0;
    if (index < 0 || index >= count) {
        VexFprintf(stderr, "\nInvalid two-phase component index %d in %s (%d registered)\n", index, caller, count);
        SystemExit(1);
        return nullptr;
    }
    return &system->components[index];
}

// Fluid indices are 1-based (1..fluidCount), while the returned component index is 0-based. The
// component array is replaced by a copy one entry larger, so component pointers taken before this
// call must not be kept across it.
int tpf_cnum_(int* fluidIndex) {
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return -1;
    if (*fluidIndex < 1 || *fluidIndex > system->fluidCount) {
        VexFprintf(stderr, "\nInvalid two-phase fluid index %d in tpf_cnum_ (%d registered)\n", *fluidIndex,
                   system->fluidCount);
        SystemExit(1);
        return -1;
    }
    auto* grown = static_cast<TpfComponent*>(
        VexRealloc(system->components, sizeof(TpfComponent) * static_cast<std::size_t>(system->componentCount + 1)));
    if (grown == nullptr) {
        AllocFailure("tpf_cnum_");
        return -1;
    }
    system->components = grown;
    const int index = system->componentCount++;
    InitialComponent(&grown[index], *fluidIndex, tpf_fluid_instance(system, *fluidIndex));
    return index;
}

// Answers the state at (p, rho) with specific volumes of the saturated sides, applying only the
// density and mass initial modes.
void tpf_component_state_(int* component, double* p, double* rho, double* T, double* h, double* x, double* v_vapor,
                          double* v_liquid, double* T_sat, int* errorLevel) {
    const TpfComponent* c = Request("tpf_component_state_", *component, p, rho, RequestKind::kPlain);
    if (c == nullptr) {
        *errorLevel = 2;
        return;
    }
    *T = c->temperature;
    *h = c->enthalpy;
    *x = c->quality;
    *v_vapor = c->vapourVolume;
    *v_liquid = c->liquidVolume;
    *T_sat = c->saturationTemperature;
    *errorLevel = c->errorLevel;
}

// Returns the error level, or 2 for an invalid index, and also reports densities, heat capacities
// and the phase code.
int tpf_component_state_full_(int* component, double* p, double* rho, double* T, double* h, double* x,
                              double* rho_vapor, double* rho_liquid, double* T_sat, double* cv, double* cp,
                              int* phase) {
    const TpfComponent* c = Request("tpf_component_state_full_", *component, p, rho, RequestKind::kWithInitialState);
    if (c == nullptr) return 2;
    *T = c->temperature;
    *h = c->enthalpy;
    *x = c->quality;
    *rho_vapor = c->vapourDensity;
    *rho_liquid = c->liquidDensity;
    *T_sat = c->saturationTemperature;
    *cv = c->heatCapacityV;
    *cp = c->heatCapacityP;
    *phase = c->phase;
    return c->errorLevel;
}

void tpf_component_state_short_(int* component, double* p, double* rho, double* T, double* h, double* x,
                                double* rho_vapor, double* rho_liquid, double* T_sat, int* errorLevel) {
    const TpfComponent* c = Request("tpf_component_state_short_", *component, p, rho, RequestKind::kWithInitialState);
    if (c == nullptr) {
        *errorLevel = 2;
        return;
    }
    *T = c->temperature;
    *h = c->enthalpy;
    *x = c->quality;
    *rho_vapor = c->vapourDensity;
    *rho_liquid = c->liquidDensity;
    *T_sat = c->saturationTemperature;
    *errorLevel = c->errorLevel;
}

void tpf_component_state_slope_(int* component, double* p, double* rho, double* T, double* h, double* x,
                                double* v_vapor, double* v_liquid, double* slope, int* fluidIndex, int* errorLevel) {
    const TpfComponent* c = Request("tpf_component_state_slope_", *component, p, rho, RequestKind::kPlain);
    if (c == nullptr) {
        *errorLevel = 2;
        return;
    }
    *T = c->temperature;
    *h = c->enthalpy;
    *x = c->quality;
    *v_vapor = c->vapourVolume;
    *v_liquid = c->liquidVolume;
    *slope = c->saturationSlope;
    *fluidIndex = c->fluidIndex;
    *errorLevel = c->errorLevel;
}

// Overwrites the stored guess and marks it given. A following single-phase solve outside a
// Jacobian starts from it.
void tpf_component_state_guess_(int* component, double* p, double* rho, double* T_guess, int* errorLevel) {
    // The guess must be in place before the request solves for the temperature.
    TpfComponent* c = tpf_checked_component(*component, "tpf_component_state_guess_");
    if (c == nullptr) {
        *errorLevel = 2;
        return;
    }
    c->temperatureGuess = *T_guess;
    c->guessGiven = 1;
    c = Request("tpf_component_state_guess_", *component, p, rho, RequestKind::kGuess);
    *errorLevel = c != nullptr ? c->errorLevel : 2;
}

// Each values[i] must point to a double, except for codes 100 and 120, which write an int. An
// unknown code sets the component's error level to 2, and that level stays after this call.
int tpf_component_properties_(int* component, double* p, double* rho, int* n, int* codes, void** values) {
    TpfComponent* c = Request("tpf_component_properties_", *component, p, rho, RequestKind::kProperties);
    if (c == nullptr) return 2;
    for (int i = 0; i < *n; ++i) {
        auto real = [&](double value) { *static_cast<double*>(values[i]) = value; };
        auto integer = [&](int value) { *static_cast<int*>(values[i]) = value; };
        switch (codes[i]) {
            case 10: real(c->temperature); break;
            case 20: real(c->enthalpy); break;
            case 30: real(c->quality); break;
            case 40: real(c->voidFraction); break;
            case 50: real(c->vapourDensity); break;
            case 60: real(c->liquidDensity); break;
            case 70: real(c->saturationTemperature); break;
            case 80: real(c->heatCapacityV); break;
            case 90: real(c->heatCapacityP); break;
            case 100: integer(c->phase); break;
            case 110: real(c->additiveShare); break;
            case 120: integer(c->invalidToggle); break;
            default: c->errorLevel = 2; break;
        }
    }
    return c->errorLevel;
}

// Returns cp. The stored set answers when (rho, T) equals the last state or the last input was
// invalid; in two-phase that is the mixture set. Any other pair is computed with the single-phase
// slots.
double tpf_component_derivatives_(double* rho, double* T, double* dpdT, double* dpdv, double* cv, int* component) {
    const TpfComponent* c = tpf_checked_component(*component, "tpf_component_derivatives_");
    if (c == nullptr) return *dpdT = *dpdv = *cv = 0.0;
    if ((*rho == c->density && *T == c->temperature) || c->invalidInput) {
        *dpdT = c->dpDt;
        *dpdv = c->dpDv;
        *cv = c->heatCapacityV;
        return c->heatCapacityP;
    }
    TpfFluid* f = c->fluid;
    *dpdT = Slot(f->dpdt, f, *rho, *T);
    *dpdv = Slot(f->dpdv, f, *rho, *T);
    *cv = Slot(f->cv, f, *rho, *T);
    return *cv - *T * *dpdT * *dpdT / *dpdv;
}

// Side a is matched against the vapour density and side b against the liquid density. For other
// keys each side is computed from the slots at T.
void tpf_component_phase_derivatives_(double* rho_a, double* rho_b, double* T, double* dpdT_a, double* dpdT_b,
                                      double* dpdv_a, double* dpdv_b, double* cv_a, double* cv_b, double* cp_a,
                                      double* cp_b, int* component) {
    const TpfComponent* c = tpf_checked_component(*component, "tpf_component_phase_derivatives_");
    if (c == nullptr) {
        *dpdT_a = *dpdT_b = *dpdv_a = *dpdv_b = *cv_a = *cv_b = *cp_a = *cp_b = 0.0;
        return;
    }
    // The stored sets belong to the last two-phase state only; a single-phase state updates
    // the saturated densities but not the sets, so its keys would answer stale values.
    const bool keys = *rho_a == c->vapourDensity && *rho_b == c->liquidDensity && *T == c->temperature;
    if ((keys && c->phase == 1) || c->invalidInput) {
        *dpdT_a = c->vapourDpDt;
        *dpdT_b = c->liquidDpDt;
        *dpdv_a = c->vapourDpDv;
        *dpdv_b = c->liquidDpDv;
        *cv_a = c->vapourHeatCapacityV;
        *cv_b = c->liquidHeatCapacityV;
        *cp_a = c->vapourHeatCapacityP;
        *cp_b = c->liquidHeatCapacityP;
        return;
    }
    TpfFluid* f = c->fluid;
    auto set = [&](double rho, double* dpdT, double* dpdv, double* cv, double* cp) {
        *dpdT = Slot(f->dpdt, f, rho, *T);
        *dpdv = Slot(f->dpdv, f, rho, *T);
        *cv = Slot(f->cv, f, rho, *T);
        *cp = *cv - *T * *dpdT * *dpdT / *dpdv;
    };
    set(*rho_a, dpdT_a, dpdv_a, cv_a, cp_a);
    set(*rho_b, dpdT_b, dpdv_b, cv_b, cp_b);
}

// Cached on the exact (T, rho) pair. The additive share and phase come from the component's
// current state even when rho and T are other values.
double tpf_component_viscosity_(double* rho, double* T, int* component) {
    TpfComponent* c = tpf_checked_component(*component, "tpf_component_viscosity_");
    if (c == nullptr) return 0.0;
    if ((*T == c->viscosityKeyT && *rho == c->viscosityKeyRho) || c->invalidInput) return c->viscosity;
    double w = c->additiveShare;
    int phase = c->phase;
    c->viscosity = tpf_viscosity_additive(c->fluid, rho, T, &w, &phase);
    c->viscosityKeyT = *T;
    c->viscosityKeyRho = *rho;
    return c->viscosity;
}

// Calls the viscosity query first, which may replace the component's cached single viscosity and
// its keys.
double tpf_component_conductivity_(double* rho, double* T, int* component) {
    TpfComponent* c = tpf_checked_component(*component, "tpf_component_conductivity_");
    if (c == nullptr) return 0.0;
    if ((*T == c->conductivityKeyT && *rho == c->conductivityKeyRho) || c->invalidInput) return c->conductivity;
    const double mu = tpf_component_viscosity_(rho, T, component);
    c->conductivity = ConductivityFrom(c->fluid, *rho, *T, mu);
    c->conductivityKeyT = *T;
    c->conductivityKeyRho = *rho;
    return c->conductivity;
}

// Both viscosities come from one call and are cached together on T and the two densities. With
// invalid input the last pair is returned unchanged.
void tpf_component_phase_viscosities_(double* rho_vapor, double* rho_liquid, double* T, double* mu_vapor,
                                      double* mu_liquid, int* component) {
    TpfComponent* c = tpf_checked_component(*component, "tpf_component_phase_viscosities_");
    if (c == nullptr) {
        *mu_vapor = *mu_liquid = 0.0;
        return;
    }
    const bool keys = *T == c->phaseViscosityKeyT && *rho_vapor == c->phaseViscosityKeyVapour &&
                      *rho_liquid == c->phaseViscosityKeyLiquid;
    if (!keys && !c->invalidInput) {
        double w = c->additiveShare;
        tpf_phase_viscosities(c->fluid, rho_vapor, rho_liquid, T, &w, &c->vapourViscosity, &c->liquidViscosity);
        c->phaseViscosityKeyT = *T;
        c->phaseViscosityKeyVapour = *rho_vapor;
        c->phaseViscosityKeyLiquid = *rho_liquid;
    }
    *mu_vapor = c->vapourViscosity;
    *mu_liquid = c->liquidViscosity;
}

// Each side's viscosity goes through the single viscosity cache, so only the second side's
// viscosity stays cached there afterwards.
void tpf_component_phase_conductivities_(double* rho_a, double* rho_b, double* T, double* k_a, double* k_b,
                                         int* component) {
    TpfComponent* c = tpf_checked_component(*component, "tpf_component_phase_conductivities_");
    if (c == nullptr) {
        *k_a = *k_b = 0.0;
        return;
    }
    const bool keys = *T == c->phaseConductivityKeyT && *rho_a == c->phaseConductivityKeyFirst &&
                      *rho_b == c->phaseConductivityKeySecond;
    if (!keys && !c->invalidInput) {
        const double muA = tpf_component_viscosity_(rho_a, T, component);
        const double kA = ConductivityFrom(c->fluid, *rho_a, *T, muA);
        const double muB = tpf_component_viscosity_(rho_b, T, component);
        const double kB = ConductivityFrom(c->fluid, *rho_b, *T, muB);
        c->firstConductivity = kA;
        c->secondConductivity = kB;
        c->phaseConductivityKeyT = *T;
        c->phaseConductivityKeyFirst = *rho_a;
        c->phaseConductivityKeySecond = *rho_b;
    }
    *k_a = c->firstConductivity;
    *k_b = c->secondConductivity;
}

// The entry that allows the split modes and marks this component as current.
void tpf_component_initial_state(int component, double* p, double* rho) {
    TpfComponent* c = tpf_checked_component(component, "tpf_component_initial_state");
    if (c == nullptr) return;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    system->currentComponent = component;
    InitialState(system, c, p, rho, true);
}

// side records where x was held: 0 at lo, 1 inside, 2 at hi. Before the lock level passes 2, or on
// the first call, side is reassigned freely with no report.
double tpf_bounded_value_(double* x, double* lo, double* hi, int* side) {
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    const int lockLevel = system != nullptr ? system->boundLockLevel : 0;
    const int strict = system != nullptr ? system->strictMode : -1;
    auto held = [&]() { return *side == 0 ? *lo : *side == 2 ? *hi : *x; };
    if (IsFirstCall() || lockLevel <= 2) {
        *side = *x < *lo ? 0 : *x > *hi ? 2 : 1;
        return held();
    }
    // Strict mode freezes the side and reports any change. Example: lo = 0, hi = 1, side 0, x =
    // 0.5 reports and still returns 0.
    if (strict != 0) {
        const int kept = *side == 0 || *side == 2 ? *side : 1;
        int beyond = (kept == 0 && *x > *lo) || (kept == 2 && *x < *hi) || (kept == 1 && (*x < *lo || *x > *hi));
        if (beyond) ReportDiscontinuity(&beyond);
        return kept == 0 ? *lo : kept == 2 ? *hi : *x;
    }
    // Lenient: one step at a time; a side that comes back inside reports only when the value
    // went straight across the whole interval.
    if (*side == 0 || *side == 2) {
        const bool back = *side == 0 ? *x > *lo : *x < *hi;
        if (back) {
            *side = 1;
            int jumped = *x < *lo || *x > *hi;
            if (jumped) ReportDiscontinuity(&jumped);
        }
    } else {
        *side = *x < *lo ? 0 : *x > *hi ? 2 : 1;
    }
    return held();
}
