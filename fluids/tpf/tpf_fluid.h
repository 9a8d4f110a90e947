// The two-phase fluid record, the built-in fluid database and the initialisation that turns a
// (fluid code, model code, composition) request into a record wired to its model, ideal-gas
// part, saturation curves, transport correlations and property slots.
#pragma once
#include <cstdint>

struct TpfFluid;
struct PrModel;
struct TpfMbwrModel;
struct TpfHelmholtzModel;
struct TpfMixtureModel;
struct TpfIdealGasRecord;
struct ConductivityModel;
struct CriticalEnhancement;
struct ViscosityModel;
struct EcsTransport;
struct SurfaceTensionRecord;
struct TpfDepartureCache;

// The equation of state behind a record.
enum TpfModelKind : int32_t {
    kTpfModelNone = 0,
    kTpfModelMbwr = 1,
    kTpfModelHelmholtz = 3,
    kTpfModelPengRobinson = 5,
    kTpfModelMixture = 6,
};

constexpr int kTpfNameSize = 512;
constexpr int kTpfMaxComponents = 5;
constexpr int kTpfUserMixtureCode = 1521;

// Slots: densities in kg/m3, temperatures in K.
using TpfRhoTFunction = double (*)(TpfFluid* fluid, double rho, double T);
using TpfViscosityFunction = double (*)(TpfFluid* fluid, double rho, double T, double* passed);
using TpfConductivityFunction = double (*)(TpfFluid* fluid, double rho, double T, double enhancement);
using TpfEnhancementFunction = double (*)(TpfFluid* fluid, double rho, double T, double viscosity);
using TpfSplitFunction = double (*)(TpfFluid* fluid, double T, double rho, double* rho_vapor, double* rho_liquid,
                                    double* p);

struct TpfFluid {
    char name[kTpfNameSize];
    int32_t fluid_code;
    int32_t model_kind;
    double energy_offset;          // J/kg
    double entropy_offset;         // J/(kg K)
    double molar_mass;             // kg/mol
    double molar_mass_g;           // g/mol
    double gas_constant;           // J/(mol K), of the parameter set
    double specific_gas_constant;  // J/(kg K)
    double acentric_factor;
    double additive_ratio;
    double additive_viscosity;  // Pa s
    double p_max;               // Pa
    double t_min;               // K
    double t_max;               // K
    double rho_max;             // mol/dm3
    double t_crit;              // K
    double p_crit;              // kPa
    double rho_crit;            // mol/dm3
    double p_triple;            // Pa
    double t_triple;            // K
    double rho_triple_liquid;   // kg/m3
    int32_t component_count;
    TpfFluid* components[kTpfMaxComponents];
    double* mole_fractions;
    int32_t conductivity_kind;
    int32_t viscosity_kind;
    TpfMixtureModel* mixture_model;
    PrModel* pr_model;
    TpfMbwrModel* mbwr_model;
    TpfHelmholtzModel* helmholtz_model;
    TpfIdealGasRecord* ideal_gas;
    ConductivityModel* conductivity_data;
    CriticalEnhancement* critical_enhancement_data;
    ViscosityModel* viscosity_data;
    EcsTransport* ecs_transport;
    const SurfaceTensionRecord* surface_tension_data;
    TpfDepartureCache* mixture_caches;
    TpfRhoTFunction pressure;
    TpfRhoTFunction dpdv;
    TpfRhoTFunction dpdt;
    TpfRhoTFunction internal_pressure;
    TpfRhoTFunction cv;
    TpfRhoTFunction cv_direct;
    TpfRhoTFunction cp;
    TpfViscosityFunction viscosity;
    TpfConductivityFunction conductivity;
    TpfEnhancementFunction critical_enhancement;
    TpfSplitFunction saturation_split;
    // Transport correlations found missing, one bit per property (reported once each).
    int32_t missing_reported;
};

// Database: entry k describes fluid k (0-48); 11 rows of 19 words, integers stored as reals.
constexpr int kTpfDatabaseEntries = 59;
constexpr int kTpfDatabaseRows = 11;
constexpr int kTpfDatabaseWords = 19;
constexpr int kTpfDatabaseFluids = 49;
extern const double TpfFluidDatabase[kTpfDatabaseEntries][kTpfDatabaseRows][kTpfDatabaseWords];
// First value of a parameter or ideal-gas table row that holds no data.
constexpr double kTpfUnfilledRow = -123456789.0;

TpfFluid* tpf_fluid_new();
void tpf_fluid_clear(TpfFluid* fluid);
int tpf_init_fluid(TpfFluid* fluid, int fluidCode, int modelCode, int n, int* componentCodes, double* massFractions);
int tpf_init_pure_fluid(TpfFluid* fluid, int databaseIndex, int modelCode);
int tpf_default_model_code(int databaseIndex);
void tpf_fluid_name(int code, char* out);
void tpf_mixture_name(int n, double* fractions, int* codes, char* out);
void tpf_append_component_name(char* name, double percent, int code);
void tpf_mixture_limits(TpfFluid* mixture);
int setPropsTPF_(int* fluidIndex, int* elementId, double* value);
void tpf_critical_point(int fluidIndex, int kind, double* out);
