// Multi-fluid mixtures of the two-phase library: the built-in binary-pair and departure tables,
// the per-mixture record with its reducing and departure functions and the mixture sums of
// the residual Helmholtz energy (tpf_mixture.cpp), the properties, two-phase functions and
// solvers at the fluid's own composition (tpf_mixture_props.cpp), and the composition
// derivatives and fugacities at any composition (tpf_fugacity.cpp). The phase envelope is
// built elsewhere (tpf_mixture_saturation_build).
// Units inside: T K, molar density mol/dm3, molar volume dm3/mol, p kPa; at the property
// functions' edge rho kg/m3, T K, p Pa, per-kg energies.
#pragma once
#include <cstdint>

struct TpfFluid;
struct SaturationCurves;
struct TpfValueCache;

// The built-in tables (tpf_pair_tables.cpp, written by scripts/tpf_tables.py).
constexpr int kTpfPairRows = 227;
constexpr int kTpfPairWords = 29;
constexpr int kTpfDepartureSets = 23;
constexpr int kTpfDepartureWords = 142;
constexpr int kTpfDepartureTerms = 20;
extern const double TpfBinaryPairTable[kTpfPairRows][kTpfPairWords];
extern const double TpfDepartureTable[kTpfDepartureSets][kTpfDepartureWords];

// One departure function, spread from its table row; shared by every mixture of a run.
struct TpfDepartureSet {
    int32_t k_pol;
    int32_t k_exp;
    double n[kTpfDepartureTerms], t[kTpfDepartureTerms], d[kTpfDepartureTerms];
    double c[kTpfDepartureTerms];  // exp(-delta^c) of a polynomial term, eta of an exponential one
    double eps[kTpfDepartureTerms], beta[kTpfDepartureTerms], gamma[kTpfDepartureTerms];
    // Terms with equal exponents share one exponential per state: the first term with the same
    // tau exponent, delta exponent, and (polynomial terms) exponent c, and the term whose delta
    // exponent equals c (-1: none). Worked out on the first evaluation, when shared_ready is 0.
    int32_t shared_ready;
    int8_t tau_from[kTpfDepartureTerms], delta_from[kTpfDepartureTerms];
    int8_t c_from[kTpfDepartureTerms], c_from_delta[kTpfDepartureTerms];
};

// Value caches of one departure set within one mixture: powers and term values, then the ten
// derivative kinds, each keyed on its own arguments.
constexpr int kTpfDepartureCacheSlots = 15;
struct TpfDepartureCache {
    TpfValueCache* slots[kTpfDepartureCacheSlots];
};

struct TpfMixtureModel {
    int32_t orientation[5][5];
    SaturationCurves* saturation;
    double t_red;              // K
    double rho_red;            // mol/dm3
    double density_factor;     // v_r / M, m3/kg
    TpfDepartureSet* departure[5][5];
    double gamma_t[5][5], beta_t[5][5], gamma_v[5][5], beta_v[5][5], weight[5][5];
    double v_c[5][5], t_c[5][5], f_t[5][5], f_v[5][5];
    double c_t[6][5][5], c_v[6][5][5];
    double transport[7][5][5];
    TpfDepartureCache* departure_by_set[23];
    TpfDepartureCache* departure_by_pair[5][5];
    int32_t surface_tension_spline;
};

// ---- record, reducing functions, departure functions, mixture sums ----

TpfMixtureModel* tpf_mix_build(TpfFluid* mixture);
void tpf_mix_release(TpfMixtureModel* model);
TpfDepartureCache* tpf_departure_cache_new();
void tpf_departure_cache_free(TpfDepartureCache* cache);
TpfDepartureCache* tpf_mix_departure_cache(TpfMixtureModel* model, int set);
// The set record of the run, built on first use.
TpfDepartureSet* tpf_departure_set(int set);

// Y_r(x) = sum x_i^2 Y_c,i + sum_(i<j) f_ij x_i x_j (x_i + x_j)/(beta_ij^2 x_i + x_j).
double tpf_mix_reduce(int n, const double* yc, const double (*f)[5], const double* x, const double (*beta)[5]);
void tpf_mix_reduce_dx(int n, const double* yc, const double (*f)[5], const double* x, const double (*beta)[5],
                       double* out);
void tpf_mix_reduce_dxx(int n, const double* yc, const double (*f)[5], const double* x, const double (*beta)[5],
                        double* out);
void tpf_mix_reduce_dxy(int n, const double (*f)[5], const double* x, const double (*beta)[5], double (*out)[5]);

double tpf_mix_reducing_temperature(TpfFluid* mixture, double* x);
double tpf_mix_reducing_volume(TpfFluid* mixture, double* x);
void tpf_mix_tr_dx(TpfFluid* mixture, const double* x, double* out);
void tpf_mix_tr_dxx(TpfFluid* mixture, const double* x, double* out);
void tpf_mix_tr_hessian(TpfFluid* mixture, const double* x, double (*out)[5]);
void tpf_mix_vr_dx(TpfFluid* mixture, const double* x, double* out);
void tpf_mix_vr_dxx(TpfFluid* mixture, const double* x, double* out);
void tpf_mix_vr_dxy(TpfFluid* mixture, const double* x, double (*out)[5]);
void tpf_mix_rhor_dx(TpfFluid* mixture, const double* x, double* out);
void tpf_mix_rhor_hessian(TpfFluid* mixture, const double* x, double (*out)[5]);
void tpf_mix_tr_ndn(TpfFluid* mixture, const double* x, double* out);
void tpf_mix_rhor_ndn(TpfFluid* mixture, const double* x, double* out);

double tpf_departure_terms(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);
double tpf_departure_alpha_d(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);
double tpf_departure_alpha_dd(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);
double tpf_departure_alpha_ddd(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);
double tpf_departure_alpha_t(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);
double tpf_departure_alpha_tt(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);
double tpf_departure_alpha_ttt(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);
double tpf_departure_alpha_dt(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);
double tpf_departure_alpha_dtt(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);
double tpf_departure_alpha_ddt(TpfDepartureSet* set, TpfDepartureCache* cache, double delta, double tau);

// Mixture sums at composition x (the fluid's component count).
double tpf_mix_alphar(TpfFluid* mixture, const double* x, double delta, double tau);
double tpf_mix_alphar_d(TpfFluid* mixture, const double* x, double delta, double tau);
double tpf_mix_alphar_dd(TpfFluid* mixture, const double* x, double delta, double tau);
double tpf_mix_alphar_ddd(TpfFluid* mixture, const double* x, double delta, double tau);
double tpf_mix_alphar_t(TpfFluid* mixture, const double* x, double delta, double tau);
double tpf_mix_alphar_tt(TpfFluid* mixture, const double* x, double delta, double tau);
double tpf_mix_alphar_dt(TpfFluid* mixture, const double* x, double delta, double tau);
double tpf_mix_alphar_dtt(TpfFluid* mixture, const double* x, double delta, double tau);
double tpf_mix_alphar_ddt(TpfFluid* mixture, const double* x, double delta, double tau);
double tpf_mix_alphar_ttt(TpfFluid* mixture, const double* x, double delta, double tau);
void tpf_mix_alphar_dx(TpfFluid* mixture, const double* x, double delta, double tau, double* out);
void tpf_mix_alphar_d_dx(TpfFluid* mixture, const double* x, double delta, double tau, double* out);
void tpf_mix_alphar_t_dx(TpfFluid* mixture, const double* x, double delta, double tau, double* out);

// Composition-derived constants.
void tpf_mix_mole_fractions(TpfFluid* mixture, double* massFractions);
double tpf_mix_molar_mass(TpfFluid* mixture, double* x);
void tpf_mix_critical_estimate(TpfFluid* mixture, double* x, double* t_crit, double* rho_crit);
double tpf_mix_kay_estimate(TpfFluid* mixture, const double* x, double* t_pc, double* p_pc, double* rho_pc);
double tpf_mix_max_density(TpfFluid* mixture, double* x);
double tpf_mix_min_temperature(TpfFluid* mixture, double* x);
double tpf_mix_max_pressure(TpfFluid* mixture, double* x);

// The phase envelope of the fluid's composition: 0 built, 1 not.
int tpf_mixture_saturation_build(TpfFluid* mixture);

// ---- properties at the fluid's own composition, (fluid, rho [kg/m3], T [K]) ----

double tpf_mix_ar(TpfFluid* fluid, double rho, double T);
double tpf_mix_residual_helmholtz(TpfFluid* fluid, double rho, double T);
double tpf_mix_minus_residual_entropy(TpfFluid* fluid, double rho, double T);
double tpf_mix_dar_drho(TpfFluid* fluid, double rho, double T);
double tpf_mix_d2ar_drho2(TpfFluid* fluid, double rho, double T);
double tpf_mix_d3ar_drho3(TpfFluid* fluid, double rho, double T);
double tpf_mix_d2ar_dt2(TpfFluid* fluid, double rho, double T);
double tpf_mix_d2ar_drhodt(TpfFluid* fluid, double rho, double T);
double tpf_mix_pressure(TpfFluid* fluid, double rho, double T);
double tpf_mix_dpdt(TpfFluid* fluid, double rho, double T);
double tpf_mix_dpdv(TpfFluid* fluid, double rho, double T);
double tpf_mix_d2pdv2(TpfFluid* fluid, double rho, double T);
double tpf_mix_tdpdt_minus_p(TpfFluid* fluid, double rho, double T);
double tpf_mix_residual_energy(TpfFluid* fluid, double rho, double T);
double tpf_mix_enthalpy_departure(TpfFluid* fluid, double rho, double T);
double tpf_mix_residual_entropy(TpfFluid* fluid, double rho, double T);
double tpf_mix_density_helmholtz(TpfFluid* fluid, double rho, double T);
double tpf_mix_residual_cv(TpfFluid* fluid, double rho, double T);
double tpf_mix_residual_cv_alt(TpfFluid* fluid, double rho, double T);

// Two-phase functions and solvers.
double tpf_mix_two_phase_dpdt(TpfFluid* fluid, double rho, double T);
double tpf_mix_two_phase_dpdv(TpfFluid* fluid, double rho, double T);
void tpf_mix_two_phase_cv(TpfFluid* fluid, double T, double rho, double* cv);
double tpf_mix_pressure_two_phase(TpfFluid* fluid, double T, double rho, double* p_sat);
void tpf_mix_split_ph(TpfFluid* fluid, double p, double h, double* rho_vapor, double* rho_liquid, double* T);
double tpf_mix_temperature_pd(TpfFluid* fluid, double p, double rho, double T, int* steps);
double tpf_mix_temperature_pv(TpfFluid* fluid, double p, double rho, double T, int use_start, int* steps);
double tpf_mix_volume_pt_side(TpfFluid* fluid, double p, double T, double v_start, int* side, int* crossed);

// ---- composition derivatives and fugacities at any composition x ----
// Molar units: rho mol/dm3, p kPa, partial volumes dm3/mol; R = kTpfMixR. Matrices are arrays
// of rows of five.

constexpr double kTpfMixR = 8.3144598;  // J/(mol K)

void tpf_mix_nddelta_dn(TpfFluid* fluid, const double* x, double delta, double* out);
void tpf_mix_dalphar_dx_tr(TpfFluid* fluid, const double* x, double delta, double tau, double* out);
void tpf_mix_d_dalphar_d_dx_tr(TpfFluid* fluid, const double* x, double delta, double tau, double* out);
void tpf_mix_ndalphar_dn(TpfFluid* fluid, const double* x, double delta, double tau, double* out);
void tpf_mix_dnalphar_dn(TpfFluid* fluid, const double* x, double delta, double tau, double* out);
void tpf_mix_ndalphar_d_dn(TpfFluid* fluid, const double* x, double delta, double tau, double* out);
void tpf_mix_ndalphar_dn_d(TpfFluid* fluid, const double* x, double delta, double tau, double* out);
void tpf_mix_ndalphar_dn_t(TpfFluid* fluid, const double* x, double delta, double tau, double* out);
void tpf_mix_ndalphar_dn_dx(TpfFluid* fluid, const double* x, double delta, double tau, double (*out)[5]);
void tpf_mix_n2d2nalphar_dn2(TpfFluid* fluid, const double* x, double delta, double tau, double (*out)[5]);
void tpf_mix_dnalphar_dn_dx(TpfFluid* fluid, const double* x, double delta, double tau, double (*out)[5]);

double tpf_mix_x_pressure(TpfFluid* fluid, const double* x, double rho, double T);
double tpf_mix_x_dpdt(TpfFluid* fluid, const double* x, double rho, double T);
double tpf_mix_x_dpdrho(TpfFluid* fluid, const double* x, double rho, double T);
double tpf_mix_x_d2pdrho2(TpfFluid* fluid, const double* x, double rho, double T);
double tpf_mix_x_d2pdrhodt(TpfFluid* fluid, const double* x, double rho, double T);
double tpf_mix_x_drhodt(TpfFluid* fluid, const double* x, double rho, double T);
void tpf_mix_ndpdn(TpfFluid* fluid, const double* x, double rho, double T, double* out);
void tpf_mix_partial_volume(TpfFluid* fluid, const double* x, double rho, double T, double* out);
void tpf_mix_ndrhodn(TpfFluid* fluid, const double* x, double rho, double T, double* out);
void tpf_mix_ln_xphi(TpfFluid* fluid, const double* x, double rho, double T, double* out);
void tpf_mix_fugacity(TpfFluid* fluid, const double* x, double T, double rho, double* out);
void tpf_mix_dnalphar_dn_dt(TpfFluid* fluid, const double* x, double rho, double T, double* out);
void tpf_mix_dlnphi_dp(TpfFluid* fluid, const double* x, double rho, double T, double* out);
void tpf_mix_dlnphi_dt(TpfFluid* fluid, const double* x, double rho, double T, double* out);
void tpf_mix_dlnphi_dn(TpfFluid* fluid, const double* x, double rho, double T, double (*out)[5]);
void tpf_mix_dlnphi_dx(TpfFluid* fluid, const double* x, double rho, double T, double (*out)[5]);
void tpf_mix_dlnf_dx(TpfFluid* fluid, const double* x, double rho, double T, double (*out)[5]);
