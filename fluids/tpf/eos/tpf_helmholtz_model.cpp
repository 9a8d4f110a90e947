// The Helmholtz model of a fluid: its record, the mapping of (rho, T) onto the reduced arguments
// of its equation (direct, scaled by the equation's reducing constants, or through the shape
// factors of extended corresponding states), and the residual properties built on it.
#include <cmath>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/tpf_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// delta, tau and the derivatives of the mapping at (rho, T); delta_rhorho = tau_rhorho = 0.
struct Mapping {
    // Every field starts at zero, so a branch of Map that sets only some fields leaves the rest as
    // zero slopes. The direct and scaled mappings thus carry delta_t = tau_rho = 0, and the cross
    // terms of the chain-rule formulas below drop out.
    double delta = 0.0, delta_rho = 0.0, delta_t = 0.0, delta_tt = 0.0, delta_rhot = 0.0;
    double tau = 0.0, tau_rho = 0.0, tau_t = 0.0, tau_tt = 0.0, tau_rhot = 0.0;
};

// The branch follows model->mapping. Value 4 copies the shape-factor mapping, 1 passes rho and T
// through with unit slopes, and any other value takes delta = rho * inv_rho_red, tau = t_red / T,
// which reads params. Example: t_red = 600, T = 300 gives tau = 2, tau_t = -2/300 and tau_tt =
// 4/90000.
Mapping Map(const TpfHelmholtzModel* m, double rho, double T) {
    Mapping x;
    if (m->mapping == kTpfMappingEcs) {
        const TpfEcsMapping e = tpf_ecs_map(m->ecs, rho, T);
        x.delta = e.delta;
        x.delta_rho = e.delta_rho;
        x.delta_t = e.delta_t;
        x.delta_tt = e.delta_tt;
        x.delta_rhot = e.delta_rhot;
        x.tau = e.tau;
        x.tau_rho = e.tau_rho;
        x.tau_t = e.tau_t;
        x.tau_tt = e.tau_tt;
        x.tau_rhot = e.tau_rhot;
    } else if (m->mapping == kTpfMappingDirect) {
        x.delta = rho;
        x.delta_rho = 1.0;
        x.tau = T;
        x.tau_t = 1.0;
    } else {
        x.delta = rho * m->inv_rho_red;
        x.delta_rho = m->inv_rho_red;
        x.tau = m->params->t_red / T;
        x.tau_t = -x.tau / T;
        x.tau_tt = 2.0 * x.tau / (T * T);
    }
    return x;
}

// True only for mapping 2. The functions below then use closed forms, which are the general
// chain-rule formulas with delta_t = tau_rho = 0 and T tau_t = -tau put in.
bool Scaled(const TpfHelmholtzModel* m) { return m->mapping == kTpfMappingScaled; }

// The equation's derivatives at the mapped arguments.
struct Alpha {
    HelmholtzParameterSet* set;
    TpfHelmholtzCache* cache;
    double delta, tau;
    // Each accessor hands the held set, cache and arguments to one evaluator. The evaluator
    // returns its stored sum when called again at the same (delta, tau), so several calls on one
    // Alpha cost one sum per derivative.
    double a() const { return tpf_helm_alphar(set, cache, delta, tau); }
    double d() const { return tpf_helm_alphar_d(set, cache, delta, tau); }
    double t() const { return tpf_helm_alphar_t(set, cache, delta, tau); }
    double dd() const { return tpf_helm_alphar_dd(set, cache, delta, tau); }
    double tt() const { return tpf_helm_alphar_tt(set, cache, delta, tau); }
    double dt() const { return tpf_helm_alphar_dt(set, cache, delta, tau); }
    double ddd() const { return tpf_helm_alphar_ddd(set, cache, delta, tau); }
    double ttt() const { return tpf_helm_alphar_ttt(set, cache, delta, tau); }
    double dtt() const { return tpf_helm_alphar_dtt(set, cache, delta, tau); }
    double ddt() const { return tpf_helm_alphar_ddt(set, cache, delta, tau); }
};

Alpha At(TpfHelmholtzModel* m, const Mapping& x) { return Alpha{m->params, m->cache, x.delta, x.tau}; }

// Frees what a half-made model holds when its making stops the run.
struct ModelOwner {
    TpfHelmholtzModel* model;
    // On scope exit, the members are freed through tpf_helm_model_free and then the record itself,
    // unless model was cleared to hand the record on.
    ~ModelOwner() {
        if (model == nullptr) return;
        tpf_helm_model_free(model);
        VexFree(model);
    }
};

}  // namespace

// ---- records ----

TpfHelmholtzModel* tpf_helm_model_new() {
    // Zero-filled, so each pointer member starts null and tpf_helm_model_free can skip members not
    // yet made.
    auto* model = static_cast<TpfHelmholtzModel*>(VexCalloc(1, sizeof(TpfHelmholtzModel)));
    if (model == nullptr) {
        AllocFailure("tpf_helm_model_new");
        return nullptr;
    }
    ModelOwner owner{model};
    model->r_spec = -10.0;
    model->inv_rho_red = -10.0;
    model->saturation = tpf_sat_new();
    // The new cache has set_row -1, so its sums take the general power path until a row is
    // assigned.
    model->cache = InitGlobalTPFHelm1();
    owner.model = nullptr;
    return model;
}

// Frees the saturation curves and the evaluation cache and nulls both, so a second call does
// nothing. params and ecs are left alone, because tpf_helm_parameters and tpf_ecs_shape_factors
// keep their records in the system. The model record is freed by the caller.
void tpf_helm_model_free(TpfHelmholtzModel* model) {
    if (model == nullptr) return;
    if (model->saturation != nullptr) {
        tpf_sat_release(model->saturation);
        VexFree(model->saturation);
        model->saturation = nullptr;
    }
    if (model->cache != nullptr) {
        // Slot contents are freed while the slot pointers are still valid; after that the slot
        // records go, then the cache.
        tpf_helm_cache_free(model->cache);
        for (TpfValueCache*& slot : model->cache->slots) {
            VexFree(slot);
            slot = nullptr;
        }
        VexFree(model->cache);
        model->cache = nullptr;
    }
}

const double* tpf_ecs_table_row(int row) {
    if (row < 0 || row >= kEcsRows) return nullptr;
    return EcsShapeFactorTable[row];
}

// coef takes nine words from row[12] on. tpf_ecs_map reads coef[h_position - 3] to coef[h_position
// - 1], so h_position must lie in 3..9. density_scale is 1 / (rho_red * row[10]), the same row[10]
// that tpf_ecs_shape_factors returns as the molar mass.
void tpf_ecs_fill(TpfEcsShapeFactors* record, const double* row, double rho_red, double t_red) {
    *record = TpfEcsShapeFactors{};
    record->h_position = static_cast<int32_t>(row[11]);
    for (int i = 0; i < 9; ++i) record->coef[i] = row[12 + i];
    record->density_scale = 1.0 / (rho_red * row[10]);
    record->t_red_ref = t_red;
}

TpfEcsShapeFactors* tpf_ecs_shape_factors(int row, double rho_red, double t_red, double* molar_mass, double* t_crit,
                                          double* p_crit, double* rho_crit, double* t_min, double* t_max,
                                          double* p_max, double* rho_max) {
    const double* r = tpf_ecs_table_row(row);
    if (r == nullptr) return nullptr;
    *molar_mass = r[10];
    *t_crit = r[7];
    *p_crit = r[8];
    *rho_crit = r[9];
    *t_min = r[0];
    *t_max = r[1];
    *p_max = 1000.0 * r[2];
    *rho_max = r[3];
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    // A held record is returned as is, whatever rho_red and t_red this call passes; the limits
    // above are still written on every call.
    if (system->ecsRecord != nullptr) return system->ecsRecord;
    auto* record = static_cast<TpfEcsShapeFactors*>(VexCalloc(1, sizeof(TpfEcsShapeFactors)));
    if (record == nullptr) {
        AllocFailure("tpf_ecs_shape_factors");
        return nullptr;
    }
    tpf_ecs_fill(record, r, rho_red, t_red);
    system->ecsRecord = record;
    return record;
}

// A shape-factor record holds no pointers.
void tpf_ecs_release(TpfEcsShapeFactors*) {}

double* InitGlobalTPFECS() {
    auto* scratch = static_cast<double*>(VexCalloc(10, sizeof(double)));
    if (scratch == nullptr) {
        AllocFailure("InitGlobalTPFECS");
        return nullptr;
    }
    scratch[8] = scratch[9] = -1.0;
    return scratch;
}

// tau = t_red_ref * num / den and delta = density_scale * rho * h(T), with h = c[k-3] + c[k-2] ln
// T + c[k-1] T. The T derivatives come from the quotient rule: tau_t reuses num / den and tau_tt
// reuses tau_t. delta is linear in rho and tau_rho depends on T only, so both second rho
// derivatives are zero. With c1 = 0 the denominator is constant, tau_rhot = 0 and tau_tt =
// -t_red_ref c3 / (T^2 c0).
TpfEcsMapping tpf_ecs_map(const TpfEcsShapeFactors* ecs, double rho, double T) {
    const double* c = ecs->coef;
    const int k = ecs->h_position;
    const double s = ecs->density_scale, Tr = ecs->t_red_ref;
    const double num = c[2] + c[3] * std::log(T) + c[4] * T + c[5] * rho;
    const double den = c[0] + c[1] * T;
    const double h = c[k - 3] + c[k - 2] * std::log(T) + c[k - 1] * T;
    TpfEcsMapping x;
    x.tau = Tr * num / den;
    x.tau_t = Tr * (c[4] + c[3] / T - c[1] * num / den) / den;
    x.tau_tt = -Tr * c[3] / (T * T * den) - 2.0 * c[1] * x.tau_t / den;
    x.tau_rho = Tr * c[5] / den;
    x.tau_rhot = -Tr * c[1] * c[5] / (den * den);
    x.delta = s * rho * h;
    x.delta_rho = s * h;
    x.delta_t = s * rho * (c[k - 2] / T + c[k - 1]);
    x.delta_tt = -s * rho * c[k - 2] / (T * T);
    x.delta_rhot = s * (c[k - 2] / T + c[k - 1]);
    return x;
}

// ---- mapped residual functions ----

double tpf_helm_map_ar(TpfHelmholtzModel* m, double rho, double T) {
    return m->r_spec * T * At(m, Map(m, rho, T)).a();
}

// Returns d a_r/dT = R alpha_r + R T (alpha_delta delta_T + alpha_tau tau_T), the negative of the
// residual entropy. In the scaled case delta_T = 0 and T tau_T = -tau, which leaves R (alpha_r -
// tau alpha_tau).
double tpf_helm_map_minus_sr(TpfHelmholtzModel* m, double rho, double T) {
    const Mapping x = Map(m, rho, T);
    const Alpha A = At(m, x);
    if (Scaled(m)) return m->r_spec * (A.a() - x.tau * A.t());
    return m->r_spec * (A.a() + T * (A.d() * x.delta_t + A.t() * x.tau_t));
}

double tpf_helm_map_dar_drho(TpfHelmholtzModel* m, double rho, double T) {
    const Mapping x = Map(m, rho, T);
    const Alpha A = At(m, x);
    if (Scaled(m)) return m->r_spec * T * m->inv_rho_red * A.d();
    return m->r_spec * T * (A.d() * x.delta_rho + A.t() * x.tau_rho);
}

// In the scaled case T tau_TT + 2 tau_T = 2 tau/T - 2 tau/T = 0 and delta_T = 0. Only R T
// alpha_tautau (tau/T)^2 = R tau^2 alpha_tautau / T remains.
double tpf_helm_map_d2ar_dt2(TpfHelmholtzModel* m, double rho, double T) {
    const Mapping x = Map(m, rho, T);
    const Alpha A = At(m, x);
    if (Scaled(m)) return m->r_spec * x.tau * x.tau * A.tt() / T;
    return m->r_spec * (A.t() * (T * x.tau_tt + 2.0 * x.tau_t) + A.d() * (T * x.delta_tt + 2.0 * x.delta_t) +
                        T * A.tt() * x.tau_t * x.tau_t + T * A.dd() * x.delta_t * x.delta_t +
                        2.0 * T * A.dt() * x.tau_t * x.delta_t);
}

// delta_rhorho and tau_rhorho are zero in every mapping, so only second derivatives of alpha_r
// enter, weighted by the square of the slopes (delta_rho, tau_rho).
double tpf_helm_map_d2ar_drho2(TpfHelmholtzModel* m, double rho, double T) {
    const Mapping x = Map(m, rho, T);
    const Alpha A = At(m, x);
    if (Scaled(m)) return m->r_spec * T * m->inv_rho_red * m->inv_rho_red * A.dd();
    return m->r_spec * T *
           (A.dd() * x.delta_rho * x.delta_rho + 2.0 * A.dt() * x.delta_rho * x.tau_rho +
            A.tt() * x.tau_rho * x.tau_rho);
}

// In the scaled case delta_rho = inv_rho_red and tau_T = -tau/T. Only alpha_delta and T
// alpha_deltatau delta_rho tau_T survive, giving R inv_rho_red (alpha_delta - tau alpha_deltatau).
double tpf_helm_map_d2ar_drhodt(TpfHelmholtzModel* m, double rho, double T) {
    const Mapping x = Map(m, rho, T);
    const Alpha A = At(m, x);
    if (Scaled(m)) return m->r_spec * m->inv_rho_red * (A.d() - x.tau * A.dt());
    return m->r_spec * (A.d() * (x.delta_rho + T * x.delta_rhot) + A.t() * (x.tau_rho + T * x.tau_rhot) +
                        T * A.tt() * x.tau_t * x.tau_rho + T * A.dd() * x.delta_t * x.delta_rho +
                        T * A.dt() * (x.delta_t * x.tau_rho + x.delta_rho * x.tau_t));
}

// With zero second rho derivatives of the mapping, the result is the binomial cube of (delta_rho,
// tau_rho) against the third derivatives of alpha_r, with weights 1, 3, 3, 1.
double tpf_helm_map_d3ar_drho3(TpfHelmholtzModel* m, double rho, double T) {
    const Mapping x = Map(m, rho, T);
    const Alpha A = At(m, x);
    if (Scaled(m)) {
        const double i = m->inv_rho_red;
        return m->r_spec * T * i * i * i * A.ddd();
    }
    const double dr = x.delta_rho, tr = x.tau_rho;
    return m->r_spec * T *
           (A.ddd() * dr * dr * dr + 3.0 * A.ddt() * dr * dr * tr + 3.0 * A.dtt() * dr * tr * tr +
            A.ttt() * tr * tr * tr);
}

// ---- residual properties ----

double tpf_helm_pressure(TpfHelmholtzModel* m, double rho, double T) {
    return rho * m->r_spec * T + rho * rho * tpf_helm_map_dar_drho(m, rho, T);
}

double tpf_helm_dpdt(TpfHelmholtzModel* m, double rho, double T) {
    return rho * m->r_spec + rho * rho * tpf_helm_map_d2ar_drhodt(m, rho, T);
}

// dp/dv = -rho^2 dp/drho, with dp/drho = R T + 2 rho F1 + rho^2 F2.
double tpf_helm_dpdv(TpfHelmholtzModel* m, double rho, double T) {
    const double F1 = tpf_helm_map_dar_drho(m, rho, T), F2 = tpf_helm_map_d2ar_drho2(m, rho, T);
    return -rho * rho * rho * (2.0 * F1 + rho * F2) - m->r_spec * T * rho * rho;
}

// Applying d/dv = -rho^2 d/drho twice gives rho^2 (2 rho p_rho + rho^2 p_rhorho). With p_rhorho =
// 2 F1 + 4 rho F2 + rho^2 F3, this expands to the 6, 6, 1 weights and the ideal term 2 R T rho^3.
double tpf_helm_d2pdv2(TpfHelmholtzModel* m, double rho, double T) {
    const double F1 = tpf_helm_map_dar_drho(m, rho, T), F2 = tpf_helm_map_d2ar_drho2(m, rho, T);
    const double F3 = tpf_helm_map_d3ar_drho3(m, rho, T);
    const double r2 = rho * rho;
    return r2 * r2 * (6.0 * F1 + 6.0 * rho * F2 + r2 * F3) + 2.0 * m->r_spec * T * r2 * rho;
}

double tpf_helm_tdpdt_minus_p(TpfHelmholtzModel* m, double rho, double T) {
    return rho * rho * (T * tpf_helm_map_d2ar_drhodt(m, rho, T) - tpf_helm_map_dar_drho(m, rho, T));
}

double tpf_helm_residual_helmholtz(TpfHelmholtzModel* m, double rho, double T) { return tpf_helm_map_ar(m, rho, T); }

double tpf_helm_residual_entropy(TpfHelmholtzModel* m, double rho, double T) {
    return -tpf_helm_map_minus_sr(m, rho, T);
}

double tpf_helm_residual_energy(TpfHelmholtzModel* m, double rho, double T) {
    return tpf_helm_map_ar(m, rho, T) - T * tpf_helm_map_minus_sr(m, rho, T);
}

// Adds p/rho with the full pressure, so the result is u_r + R T + rho d a_r/d rho.
double tpf_helm_enthalpy_departure(TpfHelmholtzModel* m, double rho, double T) {
    return tpf_helm_residual_energy(m, rho, T) +
           (m->r_spec * T * rho + rho * rho * tpf_helm_map_dar_drho(m, rho, T)) / rho;
}

double tpf_helm_residual_cv(TpfHelmholtzModel* m, double rho, double T) {
    return -T * tpf_helm_map_d2ar_dt2(m, rho, T);
}

double tpf_helm_density_helmholtz(TpfHelmholtzModel* m, double rho, double T) {
    return -(tpf_helm_map_ar(m, rho, T) + m->r_spec * T * std::log(rho));
}

double tpf_helm_residual_gibbs(TpfHelmholtzModel* m, double rho, double T) {
    return tpf_helm_map_ar(m, rho, T) + rho * tpf_helm_map_dar_drho(m, rho, T);
}

// Newton iteration on the full pressure at fixed rho. Each pass evaluates P and its T derivative
// D. iterations counts the steps taken, at most 21, and the loop stops early once |step / T| <
// 1e-13. The last T is returned whether or not the test was met.
double tpf_helm_temperature_pd(TpfHelmholtzModel* m, double p, double rho, double T0, int* iterations) {
    *iterations = 0;
    double T = T0;
    for (int k = 0; k < 21; ++k) {
        const double P = rho * m->r_spec * T + rho * rho * tpf_helm_map_dar_drho(m, rho, T);
        const double D = rho * rho * tpf_helm_map_d2ar_drhodt(m, rho, T) + rho * m->r_spec;
        double step = (p - P) / D;
        // Limiting the step to half of T keeps T positive. From T = 300, a raw step of -400
        // becomes -150 and T goes to 150.
        if (step <= -T / 2.0) step = -T / 2.0;
        else if (step >= T / 2.0) step = T / 2.0;
        T += step;
        ++*iterations;
        if (std::fabs(step / T) < 1e-13) break;
    }
    return T;
}
