// Transport properties of the two-phase library: viscosity, conductivity and its critical
// enhancement, extended corresponding states and surface tension, and the fluid-specific
// correlations.
#pragma once
#include <cstdint>

struct TpfFluid;
struct TpfTransportValues;
struct EcsTransport;
struct ViscosityModel;

// Initial-density (second viscosity virial) block of a form-111 viscosity entry.
struct ViscosityInitialDensity {
    int32_t n;
    int32_t form;   // 444: powers of (eps/k / T)^(1/2); 555: the Rainwater-Friend series
    double eps_k;   // K
    double scale;   // N_A sigma^3 [dm3/mol]
    double* coefficients;
};

// An evaluated viscosity table entry. Densities inside are mol/dm3, results Pa s.
struct ViscosityModel {
    TpfTransportValues* limits;
    double t_red, rho_red, eta_red;  // -1 until set
    double sigma, eps_k, z;          // nm, K, dilute prefactor carrying 1e-6
    double* collision;               // b0..b4 (form 120) or c0..c8 (form 210); owned
    int32_t k;                       // signed pair count of X
    double* pairs;                   // (g, h)
    int32_t n_num1;
    double* num1;  // (N, t, d, e, m) per term
    int32_t n_num2;
    double* num2;
    int32_t n_den;
    double* den;
    ViscosityInitialDensity* initial;  // -1 counts until set
    double c;                          // dilute temperature exponent of form 222
    double* f;                         // F1..F4
    double* j;                         // j0..j7
    int32_t index;                     // table entry (some entries have their own dilute part)
    int32_t collision_form;
    int32_t residual_form;
    double (*dilute)(ViscosityModel* model, double T);
    double (*collision_integral)(ViscosityModel* model, double reducedTemperature);  // null: Neufeld
    double (*residual)(ViscosityModel* model, double T, double rho);
    double (*initial_density)(ViscosityModel* model, double T);  // null: none
};

// The coefficients of one conductivity entry: a dilute ratio of temperature sums with the
// codes -96, -97 and -99, and a residual sum over (N, t, d, l) terms.
struct ConductivityCoefficients {
    int32_t n, m;
    double t_red, lambda_red;
    double* dilute_coefficients;  // n + m
    double* dilute_exponents;
    int32_t n_r, m_r;
    double residual_t_red, residual_rho_red, residual_lambda_red;
    double* residual_n;  // n_r + m_r each
    double* residual_t;
    double* residual_d;
    double* residual_l;
};

struct ConductivityModel {
    TpfTransportValues* limits;
    ConductivityCoefficients* record;
};

// Viscosity and conductivity coefficient tables (tpf_transport_tables.cpp); an unfilled entry
// starts with kTpfUnfilledRow.
constexpr int kTpfViscosityEntries = 20;
constexpr int kTpfConductivityEntries = 28;
constexpr int kTpfTransportWords = 120;
extern const double ViscosityCoefficientSet[kTpfViscosityEntries][kTpfTransportWords];
extern const double ConductivityCoefficientSet[kTpfConductivityEntries][kTpfTransportWords];

// Olchowy-Sengers constants of one fluid (xi0 [m], q_D [1/m], T_ref [K]).
struct CriticalEnhancement {
    double nu;
    double gamma;
    double r_d;
    double unused[2];
    double xi0;
    double inverse_gamma_large;  // 1/Gamma
    double q_d;
    double t_ref;
    double nu_over_gamma;
};

// sigma = sum a_i (1 - T/Tc)^n_i [N/m] below Tc.
struct SurfaceTensionRecord {
    double t_crit;
    int32_t n;
    const double* pairs;  // (a_i, n_i)
};

// Built-in tables (tpf_transport_tables.cpp): 43 enhancement rows of 9 reals (nu, gamma, R_D,
// xi0, Gamma, q_D, T_ref, 0, 0; an unfilled row starts with kTpfUnfilledRow) and the three
// surface-tension tables.
constexpr int kTpfEnhancementRows = 43;
constexpr int kTpfEnhancementWords = 9;
extern const double CriticalEnhancementSet[kTpfEnhancementRows][kTpfEnhancementWords];
constexpr int kTpfSurfaceTables = 3;
extern const SurfaceTensionRecord* const* const SurfaceTensionTables[kTpfSurfaceTables];
extern const int SurfaceTensionTableSizes[kTpfSurfaceTables];

double tpf_collision_neufeld(double reducedTemperature);
// Omega(1,1)* for (1, 1), else the Neufeld Omega(2,2)*.
double tpf_collision_integral(int i, int j, double reducedTemperature);

// Records (null where the table has none).
ViscosityModel* tpf_viscosity_model(int index);
ConductivityModel* tpf_conductivity_model(int index);
CriticalEnhancement* tpf_enhancement_record(int index);
CriticalEnhancement* tpf_enhancement_mixture_record(TpfFluid* fluid);
const SurfaceTensionRecord* tpf_surface_tension_record(int table, int entry);
void tpf_ecs_transport_by_set(EcsTransport** slot, int set, int* conductivityIndex, int* viscosityIndex);
void tpf_ecs_transport_default(EcsTransport** slot, int* conductivityIndex, int* viscosityIndex);
void tpf_viscosity_release(ViscosityModel* record);
void tpf_conductivity_release(ConductivityModel* record);
void tpf_enhancement_release(CriticalEnhancement* record);
// Releases the record and frees it.
void tpf_ecs_transport_release(EcsTransport* record);
// Copies a mixture's limits into its corresponding-states record (p_max [Pa], t_min, t_max [K],
// rho_max [mol/dm3]).
void tpf_ecs_transport_set_limits(EcsTransport* record, double p_max, double t_min, double t_max, double rho_max);
double tpf_surface_tension_at(const SurfaceTensionRecord* record, double T);

// Parts of the table-driven forms (T [K], rho [mol/dm3]; Pa s and W/(m K)).
double tpf_polynomial(int n, const double* coefficients, double x);
double tpf_viscosity_dilute(ViscosityModel* model, double T);
// eta - eta0: the initial-density term and the residual.
double tpf_viscosity_background(ViscosityModel* model, double T, double rho);
double tpf_viscosity_residual(ViscosityModel* model, double T, double rho);
double tpf_conductivity_dilute(TpfFluid* fluid, double T);
double tpf_conductivity_residual(ConductivityCoefficients* record, double T, double rho);

// Slot functions, (fluid, rho [kg/m3], T [K], ...).
double tpf_viscosity_general(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_ecs(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_ecs_mixture(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_helium(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_hydrogen(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_methanol(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_ethylene(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_viscosity_water(TpfFluid* fluid, double rho, double T, double* passed);
double tpf_conductivity_general(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_ecs(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_ecs_mixture(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_water(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_helium(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_xenon(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_conductivity_ethylene(TpfFluid* fluid, double rho, double T, double enhancement);
double tpf_critical_enhancement(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_methane(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_ammonia(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_helium(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_r123(TpfFluid* fluid, double rho, double T, double viscosity);
double tpf_enhancement_none(TpfFluid* fluid, double rho, double T, double viscosity);
