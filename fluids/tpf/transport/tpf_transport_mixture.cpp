// Corresponding-states transport of mixtures and of blends computed as pseudo-pure fluids: the
// reference fluid's background at the mixture's conformal state, scaled by pair means of the
// components' own backgrounds at theirs, plus a dilute-gas mixing rule; and the mixture's
// critical-enhancement constants from its components'.
#include <algorithm>
#include <cmath>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/tpf_fluid.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/transport/tpf_transport.h"
#include "fluids/tpf/transport/tpf_transport_ecs.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

constexpr int kMax = 5;

// Pair coefficients of the mixture record, in its order.
enum PairKind { kSigma, kEps, kViscosityF, kViscosityH, kPhi, kConductivityF, kConductivityH };

double Square(double x) { return x * x; }

double PairCoefficient(const TpfFluid* F, PairKind which, int i, int j) {
    return F->mixture_model != nullptr ? F->mixture_model->transport[which][i][j] : 0.0;
}

// Lennard-Jones pair [nm, K] of a component from the correlation its viscosity uses.
bool LennardJones(const TpfFluid* c, double* sigma, double* eps) {
    if (c->viscosity_kind == 1 && c->viscosity_data != nullptr) {
        *sigma = c->viscosity_data->sigma;
        *eps = c->viscosity_data->eps_k;
        return true;
    }
    if (c->viscosity_kind == 5 && c->ecs_transport != nullptr && c->viscosity_data != nullptr) {
        *sigma = c->ecs_transport->sigma;
        *eps = c->ecs_transport->eps_k;
        return true;
    }
    return false;
}

bool HasConductivityBackground(const TpfFluid* c) {
    if (c->conductivity_data == nullptr) return false;
    return c->conductivity_kind == 1 || (c->conductivity_kind == 4 && c->ecs_transport != nullptr);
}

bool Usable(const TpfFluid* F) {
    const EcsTransport* e = F->ecs_transport;
    return e != nullptr && e->reference != nullptr && e->reference->params != nullptr && F->mole_fractions != nullptr &&
           F->component_count > 0 && F->component_count <= kMax;
}

// Sum_ij x_i x_j g(f_ij, h_ij, M_ij) with the pair means of the components' factors and their
// equivalent masses Y; an equivalent mass of 0 on both sides gives a pair mass of 0.
template <typename Term>
double PairSum(const TpfFluid* F, const double* fi, const double* hi, const double* Y, PairKind kf,
               PairKind kh, Term term) {
    const int n = F->component_count;
    const double* x = F->mole_fractions;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double fij = (1.0 - PairCoefficient(F, kf, i, j)) * std::sqrt(fi[i] * fi[j]);
            const double hij =
                (1.0 - PairCoefficient(F, kh, i, j)) * std::pow(std::cbrt(hi[i]) + std::cbrt(hi[j]), 3) / 8.0;
            const double Mij = Y[i] + Y[j] > 0.0 ? 2.0 * Y[i] * Y[j] / (Y[i] + Y[j]) : 0.0;
            sum += x[i] * x[j] * term(fij, Mij) * std::pow(hij, 4.0 / 3.0);
        }
    }
    return sum;
}

// Dilute viscosity of the mixture [Pa s] from the components' own dilute values.
double DiluteViscosity(const TpfFluid* F, double T, const double* M, const double* sigma, const double* eps,
                       const double* eta0) {
    const int n = F->component_count;
    const double* x = F->mole_fractions;
    double eta[kMax][kMax], d[kMax][kMax], m[kMax][kMax];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            m[i][j] = 2.0 * M[i] * M[j] / (M[i] + M[j]);
            const double eij = (1.0 - PairCoefficient(F, kEps, i, j)) * std::sqrt(eps[i] * eps[j]);
            const double sij = (1.0 - PairCoefficient(F, kSigma, i, j)) * (sigma[i] + sigma[j]) / 2.0;
            if (eij == 0.0) return 0.0;
            const double s = std::sqrt(m[i][j] * T) / (sij * sij);
            eta[i][j] = 0.026692 * s / tpf_collision_integral(2, 2, T / eij);
            d[i][j] = 0.3203 * s / tpf_collision_integral(1, 1, T / eij);
        }
    }
    double A[kMax][kMax], b[kMax];
    for (int i = 0; i < n; ++i) {
        b[i] = 1.0;
        for (int k = 0; k < n; ++k) {
            double sum = 0.0;
            for (int j = 0; j < n; ++j) {
                const double ik = i == k ? 1.0 : 0.0, kj = k == j ? 1.0 : 0.0;
                sum += x[j] * m[i][j] * m[i][j] * ((ik + kj) / (2.0 * eta[i][j]) + (ik - kj) * M[k] / (d[i][j] * M[j]));
            }
            A[i][k] = sum / (M[i] * M[k]);
        }
    }
    // Gauss-Jordan in the natural order: the diagonal holds sums of positive terms.
    for (int p = 0; p < n; ++p) {
        const double pivot = A[p][p];
        for (int k = 0; k < n; ++k) A[p][k] /= pivot;
        b[p] /= pivot;
        for (int i = 0; i < n; ++i) {
            if (i == p) continue;
            const double factor = A[i][p];
            for (int k = 0; k < n; ++k) A[i][k] -= factor * A[p][k];
            b[i] -= factor * b[p];
        }
    }
    double dilute = 0.0;
    for (int i = 0; i < n; ++i) dilute += x[i] * b[i] * eta0[i] / eta[i][i];
    return dilute;
}

}  // namespace

bool tpf_ecs_mixture_viscosity_covered(const TpfFluid* F) {
    for (int i = 0; i < F->component_count; ++i) {
        double sigma = 0.0, eps = 0.0;
        if (F->components[i] == nullptr || !LennardJones(F->components[i], &sigma, &eps)) return false;
    }
    return true;
}

bool tpf_ecs_mixture_conductivity_covered(const TpfFluid* F) {
    if (!tpf_ecs_mixture_viscosity_covered(F)) return false;
    for (int i = 0; i < F->component_count; ++i)
        if (!HasConductivityBackground(F->components[i])) return false;
    return true;
}

double tpf_viscosity_ecs_mixture(TpfFluid* F, double rho, double T, double*) {
    // A blend without components has nothing to mix.
    if (!Usable(F) || F->viscosity_data == nullptr || !tpf_ecs_mixture_viscosity_covered(F)) return 0.0;
    const int n = F->component_count;
    double T0, rho0, f, h, fi[kMax], hi[kMax];
    tpf_ecs_conformal_factors(F, T, rho, &T0, &rho0, &f, &h, fi, hi);
    const double D = tpf_viscosity_background(F->viscosity_data, T0, rho0);
    const double Mref = F->ecs_transport->reference->params->molar_mass;
    const double rho_n = rho / F->molar_mass_g;
    double Y[kMax], M[kMax], sigma[kMax] = {}, eps[kMax] = {}, eta0[kMax];
    for (int i = 0; i < n; ++i) {
        TpfFluid* c = F->components[i];
        M[i] = c->molar_mass_g;
        LennardJones(c, &sigma[i], &eps[i]);
        const double Ti = fi[i] * T / f, rhoi = h * rho_n / hi[i];
        double C;
        if (c->viscosity_kind == 1) {
            C = tpf_viscosity_background(c->viscosity_data, Ti, rhoi);
            eta0[i] = tpf_viscosity_dilute(c->viscosity_data, T);
        } else {
            C = tpf_viscosity_ecs_background(c, rhoi * M[i], Ti);
            eta0[i] = tpf_chapman_enskog_viscosity(1.0, M[i], T, sigma[i], eps[i]) * 1e-6;
        }
        // The mass that makes the reference's background scale to the component's own. Where the
        // reference's background is exactly 0 (it changes sign in the dilute gas) no mass does:
        // the scaled part is then 0, not 0/0.
        Y[i] = D != 0.0 ? Mref * Square(std::pow(hi[i], 2.0 / 3.0) * C / (D * std::sqrt(fi[i]))) : 0.0;
    }
    const double scale = PairSum(F, fi, hi, Y, kViscosityF, kViscosityH,
                                 [](double fij, double Mij) { return std::sqrt(fij * Mij); }) /
                         (h * h * std::sqrt(Mref));
    return D * scale + DiluteViscosity(F, T, M, sigma, eps, eta0);
}

double tpf_conductivity_ecs_mixture(TpfFluid* F, double rho, double T, double enhancement) {
    if (!Usable(F) || F->conductivity_data == nullptr || !tpf_ecs_mixture_conductivity_covered(F)) return 0.0;
    const int n = F->component_count;
    const double* x = F->mole_fractions;
    const double R = F->gas_constant;
    double T0, rho0, f, h, fi[kMax], hi[kMax];
    tpf_ecs_conformal_factors(F, T, rho, &T0, &rho0, &f, &h, fi, hi);
    const double Lr = tpf_conductivity_residual(F->conductivity_data->record, T0, rho0);
    const double Mref = F->ecs_transport->reference->params->molar_mass;
    const double rho_n = rho / F->molar_mass_g;
    double Y[kMax], M[kMax], eta0[kMax], dilute[kMax];
    for (int i = 0; i < n; ++i) {
        TpfFluid* c = F->components[i];
        double sigma = 0.0, eps = 0.0;
        LennardJones(c, &sigma, &eps);
        M[i] = c->molar_mass_g;
        const double Ti = fi[i] * T / f, rhoi = h * rho_n / hi[i];
        eta0[i] = tpf_chapman_enskog_viscosity(1.0, M[i], T, sigma, eps);
        const double internal = tpf_ideal_cv(c, T) * M[i] / 1000.0 + R - 2.5 * R;
        double Lint, Ltr, C;
        if (c->conductivity_kind == 4) {
            const EcsTransport* e = c->ecs_transport;
            const double fint = e->n_f > 0 ? tpf_polynomial(e->n_f, e->f_int, T) : 0.0;
            Lint = fint * eta0[i] / M[i] * internal;
            Ltr = 0.015 * R * eta0[i] / (4.0 * M[i]);
            C = tpf_conductivity_ecs_background(c, rhoi * M[i], Ti);
        } else {
            Lint = 0.00132 * eta0[i] / M[i] * internal;
            Ltr = tpf_conductivity_dilute(c, T) - Lint;
            C = tpf_conductivity_residual(c->conductivity_data->record, Ti, rhoi);
        }
        dilute[i] = Lint + Ltr;
        Y[i] = Mref * Square(Lr * std::sqrt(fi[i]) / (std::max(C, 1e-16) * std::pow(hi[i], 2.0 / 3.0)));
    }
    // A reference residual of exactly 0 leaves nothing to scale (and every pair mass 0).
    const double background =
        Lr == 0.0 ? 0.0
                  : Lr * std::sqrt(Mref) *
                        PairSum(F, fi, hi, Y, kConductivityF, kConductivityH,
                                [](double fij, double Mij) { return std::sqrt(fij / Mij); }) /
                        (h * h);
    double L0 = 0.0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j) {
            const double phi = (1.0 - PairCoefficient(F, kPhi, i, j)) *
                               Square(1.0 + std::sqrt(eta0[i] / eta0[j]) * std::pow(M[i] / M[j], 0.25)) /
                               std::sqrt(8.0 * (1.0 + M[i] / M[j]));
            sum += x[j] * phi;
        }
        L0 += x[i] * dilute[i] / sum;
    }
    const double J = background + L0;
    return J + std::min(J, enhancement);
}

CriticalEnhancement* tpf_enhancement_mixture_record(TpfFluid* F) {
    const int n = F->component_count;
    if (n <= 0 || n > kMax || F->mole_fractions == nullptr) return nullptr;
    TpfSystem* system = InitGlobalTPF_SYSTEM();
    if (system == nullptr) return nullptr;
    auto* e = static_cast<CriticalEnhancement*>(VexCalloc(1, sizeof(CriticalEnhancement)));
    auto** list = e == nullptr ? nullptr
                               : static_cast<CriticalEnhancement**>(VexRealloc(
                                     system->enhancementOwnRecords,
                                     (system->enhancementOwnCount + 1) * sizeof(CriticalEnhancement*)));
    if (list == nullptr) {
        VexFree(e);
        AllocFailure("tpf_enhancement_mixture_record");
        return nullptr;
    }
    // The run keeps the record: the fluid's clearing, which may come after the run's end, leaves it.
    system->enhancementOwnRecords = list;
    system->enhancementOwnRecords[system->enhancementOwnCount++] = e;
    double Gamma = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = F->mole_fractions[i];
        const CriticalEnhancement* c = F->components[i]->critical_enhancement_data;
        // A component with a function of its own rather than constants counts with the usual
        // constants of the Olchowy-Sengers form and a reference temperature of 1.5 Tc.
        const CriticalEnhancement typical = {0.63, 1.239, 1.03, {0.0, 0.0}, 1.94e-10, 1.0 / 0.0496, 2e9,
                                             1.5 * F->components[i]->t_crit, 0.63 / 1.239};
        if (c == nullptr) c = &typical;
        e->nu += x * c->nu;
        e->gamma += x * c->gamma;
        e->r_d += x * c->r_d;
        e->xi0 += x * c->xi0;
        e->q_d += x * c->q_d;
        e->t_ref += x * c->t_ref;
        Gamma += x / c->inverse_gamma_large;
    }
    e->inverse_gamma_large = 1.0 / Gamma;
    e->nu_over_gamma = e->nu / e->gamma;
    return e;
}
