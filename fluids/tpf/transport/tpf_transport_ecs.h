// Extended corresponding states: a fluid's viscosity and conductivity from those of a reference
// fluid at the conformal state (T0, rho0) where the reference has the target's residual Helmholtz
// energy and compressibility factor. One record per set, shared by the fluids that use the set
// along with its last conformal state.
#pragma once
#include <cstdint>

struct TpfFluid;
struct TpfHelmholtzModel;

// Last conformal state of a record (all -1 when new). f_i and h_i are the per-component factors
// of a mixture; a pure fluid holds f and h in the first pair.
struct EcsStateCache {
    double T0, rho0, f, h;
    double f_i[5];
    double h_i[5];
    double T, rho;      // state of the last evaluation (rho kg/m3)
    int32_t iterations;  // Newton steps of the last solve; 0 for the first-guess shortcut
};

struct EcsTransport {
    double p_max, t_min, t_max, rho_max;  // kPa, K, K, mol/dm3
    double sigma, eps_k, extra;           // nm, K
    EcsStateCache* cache;                 // owned
    double fc;
    int32_t n_psi;
    double* psi;  // owned
    int32_t n_f;
    double* f_int;  // owned
    int32_t n_chi;
    double* chi;                   // owned
    TpfHelmholtzModel* reference;  // owned
    int32_t reference_index;       // database entry of the reference fluid, -1 none
    int32_t fluid_owned;           // 1: a single fluid's record (not a cached set)
};

// The built-in sets: rows of 31 reals (t_min, t_max, p_max [kPa], rho_max, reference database
// index, Fc, sigma [nm], eps/k [K], a further real, n_f and f_int(T) = sum a_i T^i, n_psi and
// psi(rho_r), n_chi and chi(rho_r)); a row that starts with kTpfUnfilledRow holds no set.
constexpr int kTpfEcsSets = 31;
constexpr int kTpfEcsWords = 31;
extern const double EcsTransportSet[kTpfEcsSets][kTpfEcsWords];

EcsStateCache* Init_TPF_TranspEcs_memory();
// A new record from one set row (no reference model, no state cache); null on allocation failure.
EcsTransport* tpf_ecs_transport_from_row(const double* row);
// The Helmholtz model of database fluid `databaseIndex` with `modelCode` (empty for a code that
// is not a Helmholtz code; null on allocation failure). The caller frees it.
TpfHelmholtzModel* tpf_reference_helmholtz_model(int modelCode, int databaseIndex);
// Fills the reference model and the state cache of a record from its reference fluid; 0 on success.
int tpf_ecs_transport_attach_reference(EcsTransport* record, int databaseIndex);

// Shape factors of `fluid` at (T, rho [kg/m3]): f_i and h_i need room for 5 values (null allowed).
void tpf_ecs_conformal_factors(TpfFluid* fluid, double T, double rho, double* T0, double* rho0, double* f, double* h,
                               double* f_i, double* h_i);
// The parts of a fluid's own corresponding-states viscosity and conductivity that come from the
// reference's density-dependent terms (rho kg/m3; Pa s, W/(m K)); a mixture's transport mixes them.
double tpf_viscosity_ecs_background(TpfFluid* fluid, double rho, double T);
// Chapman-Enskog dilute-gas viscosity [micro-Pa s] with the Neufeld collision integral: M in
// g/mol, sigma in nm, eps_k in K, fc the shape correction (1 for none).
double tpf_chapman_enskog_viscosity(double fc, double M, double T, double sigma, double eps_k);
double tpf_conductivity_ecs_background(TpfFluid* fluid, double rho, double T);
// Whether every component of a mixture has what its corresponding-states viscosity (a
// Lennard-Jones pair and a background) or conductivity mixes.
bool tpf_ecs_mixture_viscosity_covered(const TpfFluid* mixture);
bool tpf_ecs_mixture_conductivity_covered(const TpfFluid* mixture);
