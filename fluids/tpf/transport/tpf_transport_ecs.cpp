// Extended corresponding states: sets of shape-factor corrections, the conformal state solve
// against a reference fluid's Helmholtz equation, and the viscosity and conductivity it gives.
#include "fluids/tpf/transport/tpf_transport_ecs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/transport/tpf_transport.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Extended corresponding states maps a fluid's state onto a reference fluid and scales the
// reference's viscosity and conductivity. Records come from table rows and are cached per set in
// the global system, or are made for a default reference and kept on the system's own-records
// list. tpf_ecs_transport_attach_reference gives a record its reference Helmholtz model and state
// cache; without them the evaluators return 0. tpf_ecs_conformal_factors finds the reference state
// and the factors f and h, from critical ratios or a Newton solve, and keeps them for the last (T,
// rho). The evaluators then scale the fluid's table-driven backgrounds at that state and add a
// Chapman-Enskog dilute part.
bool Unfilled(const double* row) { return row == nullptr || row[0] == kTpfUnfilledRow; }

// Copies a counted coefficient list starting at row[*at]; false on allocation failure.
bool TakeList(const double* row, int* at, int32_t* n, double** out) {
    // The count is the word at *at, or 0 once past the row, and *at moves past it even for an
    // empty list. A count that is not positive, or that runs past the row, leaves *out untouched,
    // sets *n to 0 and still returns true.
    const int count = *at < kTpfEcsWords ? static_cast<int>(row[*at]) : 0;
    ++*at;
    if (count <= 0 || *at + count > kTpfEcsWords) {
        *n = 0;
        return true;
    }
    *out = static_cast<double*>(VexMalloc(static_cast<size_t>(count) * sizeof(double)));
    if (*out == nullptr) return false;
    for (int i = 0; i < count; ++i) (*out)[i] = row[*at + i];
    *n = count;
    *at += count;
    return true;
}

// -1 marks limits, parameters and counts not yet set, and reference_index -1 means no reference
// fluid; VexCalloc starts the pointers at null.
EcsTransport* NewRecord() {
    auto* e = static_cast<EcsTransport*>(VexCalloc(1, sizeof(EcsTransport)));
    if (e == nullptr) return nullptr;
    e->p_max = e->t_min = e->t_max = e->rho_max = -1.0;
    e->sigma = e->eps_k = e->extra = e->fc = -1.0;
    e->n_psi = e->n_f = e->n_chi = -1;
    e->reference_index = -1;
    return e;
}

// Database row of a fluid's model code, -1 when the fluid has none.
int ModelRow(int k, int modelCode) {
    const double (*entry)[kTpfDatabaseWords] = TpfFluidDatabase[k];
    // entry[0][0] counts the model rows, which start at row 2; the first word of each row is its
    // model code.
    const int n = static_cast<int>(entry[0][0]);
    for (int i = 0; i < n; ++i)
        if (entry[2 + i][0] == static_cast<double>(modelCode)) return 2 + i;
    return -1;
}

void TransportIndices(int k, int* conductivityIndex, int* viscosityIndex) {
    *conductivityIndex = *viscosityIndex = -1;
    if (k < 0 || k >= kTpfDatabaseFluids) return;
    const double (*entry)[kTpfDatabaseWords] = TpfFluidDatabase[k];
    // The n model rows are followed by entry[0][1] viscosity rows, then conductivity rows. Only
    // the first of each is checked, and its index is used when its first word is 1. For example n
    // = 3 and v = 1 put viscosity at row 5 and conductivity at row 6.
    const int n = static_cast<int>(entry[0][0]), v = static_cast<int>(entry[0][1]);
    if (v > 0 && entry[n + 2][0] == 1.0) *viscosityIndex = static_cast<int>(entry[n + 2][1]);
    if (entry[0][2] > 0 && entry[n + 2 + v][0] == 1.0) *conductivityIndex = static_cast<int>(entry[n + 2 + v][1]);
}

// An empty list gives the factor 1, so a set without psi or chi leaves density unscaled.
double Polynomial(int n, const double* c, double x) { return n > 0 ? tpf_polynomial(n, c, x) : 1.0; }

// Result of SolveConformal; solved is false when the first guess came back.
struct Conformal {
    double T0, rho0;  // K, mol/dm3
    int iterations;
    bool solved;
};

// Newton on (delta, tau) of the reference for Z_t and A_t from the first guess; the first guess
// stands when 50 iterations do not converge.
Conformal SolveConformal(TpfHelmholtzModel* m, double At, double Zt, double T0, double rho0, double rc0) {
    HelmholtzParameterSet* p = m->params;
    TpfHelmholtzCache* c = m->cache;
    double delta = rho0 / p->rho_red, tau = p->t_red / T0;
    for (int it = 1; it <= 50; ++it) {
        const double ad = tpf_helm_alphar_d(p, c, delta, tau), add = tpf_helm_alphar_dd(p, c, delta, tau);
        if (1.0 + 2.0 * delta * ad + delta * delta * add < 0.0) {
            // Mechanically unstable: leave the spinodal region towards the stable side.
            if (delta * p->rho_red > rc0) delta *= 1.04;
            else tau *= 0.96;
            continue;
        }
        const double a = tpf_helm_alphar(p, c, delta, tau);
        // g is the compressibility mismatch (Z = 1 + delta ad) and e the residual Helmholtz
        // mismatch; the solve stops once their absolute sum is under 1e-7.
        const double g = Zt - 1.0 - delta * ad, e = At - a;
        if (std::fabs(g) + std::fabs(e) < 1e-7) return {p->t_red / tau, delta * p->rho_red, it, true};
        const double at = tpf_helm_alphar_t(p, c, delta, tau), adt = tpf_helm_alphar_dt(p, c, delta, tau);
        // g and e fall by these amounts per unit step in delta and tau.
        const double j11 = ad + delta * add, j12 = delta * adt, j21 = ad, j22 = at;
        const double det = j11 * j22 - j12 * j21;
        double dd, dt;
        // A near-singular Jacobian gets a fixed nudge instead: tau up 5 percent and delta down 5
        // percent.
        if (std::fabs(det) < 1e-16) {
            dt = 0.05 * tau;
            dd = -0.05 * delta;
        } else {
            dd = (g * j22 - j12 * e) / det;
            dt = (j11 * e - j21 * g) / det;
        }
        // Steps are capped at 20 percent of the current value, so a positive delta and tau stay
        // positive; delta = 0.5 allows at most 0.1 either way.
        dd = std::clamp(dd, -0.2 * delta, 0.2 * delta);
        dt = std::clamp(dt, -0.2 * tau, 0.2 * tau);
        delta += dd;
        tau += dt;
        // A vanishing step also counts as solved, even when the mismatches are not yet under 1e-7.
        if (std::fabs(dd) + std::fabs(dt) < 1e-12) return {p->t_red / tau, delta * p->rho_red, it, true};
    }
    // After 50 iterations the first guess is returned, not the last iterate.
    return {T0, rho0, 50, false};
}

EcsStateCache* StateCache(EcsTransport* e) {
    // The cache is made on first use; the result is null only if allocation failed.
    if (e->cache == nullptr) e->cache = Init_TPF_TranspEcs_memory();
    return e->cache;
}

}  // namespace

EcsStateCache* Init_TPF_TranspEcs_memory() {
    auto* c = static_cast<EcsStateCache*>(VexMalloc(sizeof(EcsStateCache)));
    if (c == nullptr) {
        AllocFailure("Init_TPF_TranspEcs_memory");
        return nullptr;
    }
    // -1 in every field marks an empty cache; T and rho at -1 match no physical state, so the
    // first conformal call computes.
    c->T0 = c->rho0 = c->f = c->h = c->T = c->rho = -1.0;
    for (int i = 0; i < 5; ++i) c->f_i[i] = c->h_i[i] = -1.0;
    c->iterations = -1;
    return c;
}

// The row holds t_min, t_max, p_max, rho_max, the reference fluid index, Fc, sigma, eps_k, an
// extra word, then three counted lists: f_int, psi and chi. An unfilled reference word gives -1
// and an unfilled Fc gives 1. A null row gives a bare NewRecord. An allocation failure releases
// the partial record and returns null.
EcsTransport* tpf_ecs_transport_from_row(const double* row) {
    EcsTransport* e = NewRecord();
    if (e == nullptr || row == nullptr) return e;
    e->t_min = row[0];
    e->t_max = row[1];
    e->p_max = row[2];
    e->rho_max = row[3];
    e->reference_index = row[4] == kTpfUnfilledRow ? -1 : static_cast<int>(row[4]);
    e->fc = row[5] == kTpfUnfilledRow ? 1.0 : row[5];
    e->sigma = row[6];
    e->eps_k = row[7];
    e->extra = row[8];
    int at = 9;
    if (!TakeList(row, &at, &e->n_f, &e->f_int) || !TakeList(row, &at, &e->n_psi, &e->psi) ||
        !TakeList(row, &at, &e->n_chi, &e->chi)) {
        tpf_ecs_transport_release(e);
        return nullptr;
    }
    return e;
}

TpfHelmholtzModel* tpf_reference_helmholtz_model(int modelCode, int k) {
    if (k < 0 || k >= kTpfDatabaseFluids) return nullptr;
    TpfHelmholtzModel* m = tpf_helm_model_new();
    if (m == nullptr) return nullptr;
    const int row = ModelRow(k, modelCode);
    // Only the listed model codes load Helmholtz parameters. Any other code, or a fluid with no
    // row for the code, returns the empty record from tpf_helm_model_new.
    switch (modelCode) {
        case 3: case 19634: case 21768: case 35794: case 44257: case 59736: case 77777:
            break;
        default:
            return m;  // not a Helmholtz code: an empty record
    }
    if (row < 0) return m;
    const double* words = TpfFluidDatabase[k][row];
    double tmin, tmax, pmax, rhomax, R, omega;
    m->params = tpf_helm_parameters(static_cast<int>(words[1]), &tmin, &tmax, &pmax, &rhomax, &R, &omega);
    m->cache->set_row = static_cast<int>(words[1]);
    // Any mapping word other than kTpfMappingScaled becomes kTpfMappingDirect.
    m->mapping = static_cast<int>(words[3]) == kTpfMappingScaled ? kTpfMappingScaled : kTpfMappingDirect;
    if (m->params != nullptr) {
        m->r_spec = 1000.0 * R / m->params->molar_mass;
        m->inv_rho_red = 1.0 / (m->params->molar_mass * m->params->rho_red);
    }
    return m;
}

// Returns 0 once the record has both a reference model and a state cache, and 2 when either could
// not be made. An existing reference is kept.
int tpf_ecs_transport_attach_reference(EcsTransport* e, int k) {
    if (e->reference == nullptr) {
        e->reference = tpf_reference_helmholtz_model(tpf_default_model_code(k), k);
        if (e->reference == nullptr) return 2;
    }
    return StateCache(e) == nullptr ? 2 : 0;
}

// Set records are built once and shared through the system cache. The caller's slot is filled only
// when empty, and only after the reference attaches, so a failed attach leaves the slot null with
// the record still cached.
void tpf_ecs_transport_by_set(EcsTransport** slot, int set, int* conductivityIndex, int* viscosityIndex) {
    *conductivityIndex = *viscosityIndex = -1;
    if (set < 0 || set >= kTpfEcsSets || Unfilled(EcsTransportSet[set])) return;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return;
    EcsTransport*& cached = system->ecsTransportCache[set];
    if (cached == nullptr) {
        cached = tpf_ecs_transport_from_row(EcsTransportSet[set]);
        if (cached == nullptr) {
            AllocFailure("Init_TPF_TranspEcs_memory");
            return;
        }
    }
    // The indices come from the reference fluid's database entry and stay -1 when it has none.
    TransportIndices(cached->reference_index, conductivityIndex, viscosityIndex);
    if (*slot == nullptr) {
        if (tpf_ecs_transport_attach_reference(cached, cached->reference_index) != 0) return;
        *slot = cached;
    }
}

void tpf_ecs_transport_default(EcsTransport** slot, int* conductivityIndex, int* viscosityIndex) {
    constexpr int kDefaultReference = 2;  // N2
    // The indices are set even when the slot is already filled.
    TransportIndices(kDefaultReference, conductivityIndex, viscosityIndex);
    if (*slot != nullptr) return;
    EcsTransport* e = NewRecord();
    if (e == nullptr) {
        AllocFailure("Init_TPF_TranspEcs_memory");
        return;
    }
    e->fluid_owned = 1;
    e->reference_index = kDefaultReference;
    // The run keeps the record, so that a fluid cleared after the run's end holds no duty for it.
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    // Grows the system's own-records list by one. If that fails, or there is no system, the new
    // record is released and nothing is listed.
    auto** list = system == nullptr ? nullptr
                                    : static_cast<EcsTransport**>(VexRealloc(
                                          system->ecsOwnRecords, (system->ecsOwnCount + 1) * sizeof(EcsTransport*)));
    if (list == nullptr) {
        tpf_ecs_transport_release(e);
        if (system != nullptr) AllocFailure("Init_TPF_TranspEcs_memory");
        return;
    }
    system->ecsOwnRecords = list;
    system->ecsOwnRecords[system->ecsOwnCount++] = e;
    // A record whose reference fails to attach stays listed, but the slot stays null.
    if (tpf_ecs_transport_attach_reference(e, kDefaultReference) != 0) return;
    *slot = e;
}

// Frees the cache, the three lists and the reference model, then the record itself; a null record
// is ignored.
void tpf_ecs_transport_release(EcsTransport* e) {
    if (e == nullptr) return;
    VexFree(e->cache);
    VexFree(e->psi);
    VexFree(e->f_int);
    VexFree(e->chi);
    if (e->reference != nullptr) {
        tpf_helm_model_free(e->reference);
        VexFree(e->reference);
    }
    VexFree(e);
}

void tpf_ecs_transport_set_limits(EcsTransport* e, double p_max, double t_min, double t_max, double rho_max) {
    if (e == nullptr) return;
    e->p_max = p_max;
    e->t_min = t_min;
    e->t_max = t_max;
    e->rho_max = rho_max;
}

// Results are kept for the exact (T, rho) last seen, so repeating that pair reuses the cache.
// Without a cache or reference parameters, the identity is returned: T0 = T, rho0 in mol/dm3, f =
// h = 1, and f_i and h_i are not written.
void tpf_ecs_conformal_factors(TpfFluid* F, double T, double rho, double* T0out, double* rho0out, double* fout,
                               double* hout, double* f_i, double* h_i) {
    EcsTransport* e = F->ecs_transport;
    EcsStateCache* c = StateCache(e);
    TpfHelmholtzModel* m = e->reference;
    const bool usable = c != nullptr && m != nullptr && m->params != nullptr;
    if (usable && !(T == c->T && rho == c->rho)) {
        HelmholtzParameterSet* p = m->params;
        const double rho_n = rho / F->molar_mass_g;
        const double At = tpf_reduced_residual_helmholtz(F, rho, T), Zt = tpf_compressibility(F, rho, T);
        const double Tc0 = p->t_crit, pc0 = p->p_crit, rc0 = p->rho_crit;
        auto guessStands = [&](double T0, double rho0, double pc, double rc) {
            // The critical-ratio guess is kept without a solve when Z is above 0.3, the pressure
            // it implies is below 1.1 pc, and its density is below the critical density.
            return Zt > 0.3 && 1.1 * pc > T0 * Zt * F->gas_constant * rho0 && rc > rho0;
        };
        // The first guess scales by critical ratios; T = 300 K with Tc = 400 K and Tc0 = 200 K
        // gives T0 = 150 K.
        double T0 = T * Tc0 / F->t_crit, rho0 = rho_n * rc0 / F->rho_crit;
        if (guessStands(T0, rho0, pc0, rc0)) {
            c->f = F->t_crit / Tc0;
            c->h = rc0 / F->rho_crit;
            c->iterations = 0;
        } else {
            const Conformal s = SolveConformal(m, At, Zt, T0, rho0, rc0);
            T0 = s.T0;
            rho0 = s.rho0;
            // After a solve, f and h come from the solved state, not from the critical ratios.
            c->f = T / T0;
            c->h = rho0 / rho_n;
            c->iterations = s.iterations;
        }
        c->T0 = T0;
        c->rho0 = rho0;
        for (int i = 0; i < 5; ++i) c->f_i[i] = c->h_i[i] = -1.0;
        // Up to five mixture components each get a guess, solved against the component's own
        // Helmholtz model when the guess does not stand. f_i and h_i then rescale f and h by that
        // component's state. A pure fluid puts f and h in slot 0, and unused slots stay -1.
        if (F->component_count > 0) {
            for (int i = 0; i < F->component_count && i < 5; ++i) {
                TpfFluid* ci = F->components[i];
                double T0i = T * ci->t_crit / F->t_crit, rho0i = rho_n * ci->rho_crit / F->rho_crit;
                if (!guessStands(T0i, rho0i, ci->p_crit, ci->rho_crit) && ci->helmholtz_model != nullptr &&
                    ci->helmholtz_model->params != nullptr) {
                    const Conformal s = SolveConformal(ci->helmholtz_model, At, Zt, T0i, rho0i, ci->rho_crit);
                    T0i = s.T0;
                    rho0i = s.rho0;
                }
                c->f_i[i] = c->f * T0i / T;
                c->h_i[i] = c->h * rho_n / rho0i;
            }
        } else {
            c->f_i[0] = c->f;
            c->h_i[0] = c->h;
        }
        c->T = T;
        c->rho = rho;
    }
    if (!usable) {
        *T0out = T;
        *rho0out = rho / F->molar_mass_g;
        *fout = *hout = 1.0;
        return;
    }
    *T0out = c->T0;
    *rho0out = c->rho0;
    *fout = c->f;
    *hout = c->h;
    // Copies all five slots, -1 where unset, skipping a null array.
    for (int i = 0; i < 5; ++i) {
        if (f_i != nullptr) f_i[i] = c->f_i[i];
        if (h_i != nullptr) h_i[i] = c->h_i[i];
    }
}

double tpf_chapman_enskog_viscosity(double fc, double M, double T, double sigma, double eps_k) {
    // The result is in micro-Pa s, with the Neufeld collision integral at T/eps_k.
    return 0.026692 * fc * std::sqrt(M * T) / (sigma * sigma) / tpf_collision_neufeld(T / eps_k);
}

namespace {

// Chapman-Enskog dilute viscosity with the set's Fc [micro-Pa s].
double DiluteMicro(const EcsTransport* e, double M, double T) {
    return tpf_chapman_enskog_viscosity(e->fc, M, T, e->sigma, e->eps_k);
}

// Reads the reference parameters without a check; each caller checks them first.
double ReferenceMolarMass(const EcsTransport* e) { return e->reference->params->molar_mass; }

}  // namespace

// Maps (T, rho) to the reference state, scales density by h and the psi polynomial in
// rho/rho_crit, evaluates the background there, then scales by h^(-2/3) sqrt(f M / M0). Returns 0
// when any record is missing.
double tpf_viscosity_ecs_background(TpfFluid* F, double rho, double T) {
    EcsTransport* e = F->ecs_transport;
    if (e == nullptr || e->reference == nullptr || e->reference->params == nullptr || F->viscosity_data == nullptr)
        return 0.0;
    const double rho_n = rho / F->molar_mass_g;
    double T0, rho0, f, h;
    tpf_ecs_conformal_factors(F, T, rho, &T0, &rho0, &f, &h, nullptr, nullptr);
    const double rho_ref = rho_n * h * Polynomial(e->n_psi, e->psi, rho_n / F->rho_crit);
    const double background = tpf_viscosity_background(F->viscosity_data, T0, rho_ref);
    return std::pow(h, -2.0 / 3.0) * std::sqrt(f * F->molar_mass_g / ReferenceMolarMass(e)) * background;
}

double tpf_viscosity_ecs(TpfFluid* F, double rho, double T, double*) {
    EcsTransport* e = F->ecs_transport;
    if (e == nullptr || e->reference == nullptr || e->reference->params == nullptr || F->viscosity_data == nullptr)
        return 0.0;
    // The dilute part uses this set's Fc, sigma and eps_k with the fluid's molar mass, converted
    // from micro-Pa s to Pa s.
    return tpf_viscosity_ecs_background(F, rho, T) + DiluteMicro(e, F->molar_mass_g, T) * 1e-6;
}

double tpf_conductivity_ecs_background(TpfFluid* F, double rho, double T) {
    EcsTransport* e = F->ecs_transport;
    if (e == nullptr || e->reference == nullptr || e->reference->params == nullptr ||
        F->conductivity_data == nullptr)
        return 0.0;
    const double M = F->molar_mass_g;
    const double rho_n = rho / M;
    double T0, rho0, f, h;
    tpf_ecs_conformal_factors(F, T, rho, &T0, &rho0, &f, &h, nullptr, nullptr);
    // As for viscosity, but chi shapes the density and the mass ratio is inverted: sqrt(f M0 / M).
    const double rho_ref = rho_n * h * Polynomial(e->n_chi, e->chi, rho_n / F->rho_crit);
    return std::sqrt(f * ReferenceMolarMass(e) / M) * std::pow(h, -2.0 / 3.0) *
           tpf_conductivity_residual(F->conductivity_data->record, T0, rho_ref);
}

double tpf_conductivity_ecs(TpfFluid* F, double rho, double T, double enhancement) {
    EcsTransport* e = F->ecs_transport;
    if (e == nullptr || e->reference == nullptr || e->reference->params == nullptr ||
        F->conductivity_data == nullptr)
        return 0.0;
    const double M = F->molar_mass_g, R = F->gas_constant;
    const double Lb = tpf_conductivity_ecs_background(F, rho, T);
    const double eta0 = DiluteMicro(e, M, T);
    // Translational dilute term from eta0 in micro-Pa s: 0.015 / 4 equals 3.75e-3, so this is 3.75
    // R eta0 / M scaled by 1e-3.
    const double Lt = 0.015 * R * eta0 / (4.0 * M);
    // f_int is a polynomial in T; with no coefficients the internal term is 0.
    const double fint = e->n_f > 0 ? tpf_polynomial(e->n_f, e->f_int, T) : 0.0;
    // The bracket is cv M/1000 - 1.5 R, written as cv M/1000 + R - 2.5 R.
    const double Li = fint * eta0 / M * (tpf_ideal_cv(F, T) * M / 1000.0 + R - 2.5 * R);
    const double J = Lb + Lt + Li;
    // The enhancement added is capped at J, so the result is at most 2J; J = 0.02 with enhancement
    // 0.05 gives 0.04.
    return J + std::min(J, enhancement);
}
