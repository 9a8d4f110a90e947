// Thermal-hydraulic liquid library: one th_fluid record per fluid index for the current run,
// in a growable array held by the registry of the "THH_Fluid" property slot.
//
// Units everywhere: p [Pa], T [degC] at every argument and field; messages print barA.
// The array moves when it grows: only the nodes (re-bound after every definition) and the
// "THH_RB_Props" item (refreshed at each creation) keep its address.
#pragma once
#include <cstdint>

#include "runtime/system/global_system.h"

struct ThhNode;
struct th_fluid;

constexpr double kThhPatm = 101300.0;  // reference pressure of the library (not 101325)
constexpr double kThhKelvin = 273.15;
constexpr double kThhBar = 1e5;

// User functions, typed as the laws call them.
using ThhPtiLaw = double (*)(double* p, double* T, int* index);
// Density, viscosity and bulk modulus also receive the address of `cavitation_model`.
using ThhPtiLaw4 = double (*)(double* p, double* T, int* index, int* cavitation_model);
using ThhNodeLaw = double (*)(ThhNode* node);
using ThhNodeFluidLaw = double (*)(ThhNode* node, th_fluid* fluid);
using ThhNodeRateLaw = double (*)(ThhNode* node, th_fluid* fluid, double a, double b);
using ThhNodeRelease = void (*)(ThhNode* node, ThhNode* nodes);
using ThhNodeUpdateHook = double (*)(double* p, double* T, int* index, double* handle_in, double* handle_out);
using ThhUserEnd = void (*)(int* index);
using ThhReservedSlot = void (*)();

struct th_fluid {
    char name[257];
    double ambt;
    double gas_content;
    double polytropic_index;
    double inv_polytropic_index;
    double gas_viscosity;
    double psat;
    double pvaph;
    double pvapl;
    double vapour_viscosity;
    double vapour_molar_mass;
    double gas_density_ref;
    double vapour_density_ref;
    double liquid_density_ref;
    double char_kind;
    double pref;
    double tref;
    double vol0;
    double visc0;
    double cp0;
    double lambda0;
    double pmin;
    double pmax;
    double tmin;
    double tmax;
    double v_coef[11];
    double h_coef[15];
    double visc_coef[15];
    double cp_coef[10];
    double cond_coef[11];
    int32_t tait_kind;
    double tait_rho0;
    double tait_alpha;
    double tait_c;
    double tait_b[4];
    double tait_cp[3];
    int32_t cp_law;
    int32_t visc_unit;
    int32_t visc_law;
    char* visc_text;
    int32_t visc_handle;
    int32_t lambda_law;
    char* lambda_text;
    int32_t lambda_handle;
    int32_t gamma_spline;
    int32_t defined;
    int32_t user_kind;
    int32_t pmin_reached;
    int32_t pmax_reached;
    int32_t tmin_reached;
    int32_t tmax_reached;
    int32_t rho_state;
    int32_t rhomix_state;
    int32_t mu_state;
    int32_t cp_state;
    int32_t lambda_state;
    int32_t bulk_state;
    int32_t gamma_state;
    int32_t defining;
    char* pvaph_text;
    char* pvapl_text;
    int32_t pvaph_handle;
    int32_t pvapl_handle;
    // User functions of (p, T, index).
    ThhPtiLaw4 user_rho;
    ThhPtiLaw user_reserved1;
    ThhPtiLaw user_reserved2;
    ThhPtiLaw4 user_mu;
    ThhPtiLaw user_cp;
    ThhPtiLaw user_lambda;
    ThhPtiLaw4 user_bulk;
    ThhPtiLaw user_alpha;
    ThhPtiLaw user_h;
    ThhPtiLaw user_s;
    int32_t cavitation_model;
    int32_t thh_mode;
    int32_t inittemp;
    int32_t isentropic_spline;
    double cp_gas;
    double cp_vapour;
    double lambda_gas;
    double lambda_vapour;
    double gas_mass_fraction_ref;
    double tau_aeration;
    double tau_dissolution;
    int32_t aeration;
    void* user_end_data;
    ThhUserEnd user_end;
    // User functions of a node.
    ThhNodeLaw node_rho;
    ThhNodeLaw node_mu;
    ThhNodeLaw node_cp;
    ThhNodeLaw node_lambda;
    ThhNodeLaw node_bulk;
    ThhNodeLaw node_alpha;
    ThhNodeLaw node_h;
    ThhNodeLaw node_s;
    ThhNodeLaw node_bulks;
    ThhNodeLaw node_gamma;
    ThhNodeLaw node_void;
    ThhNodeLaw node_released;
    ThhNodeLaw node_dreleaseddp;
    ThhNodeLaw node_vapfrac;
    ThhNodeLaw node_dvapfracdp;
    ThhNodeRateLaw node_xudyn;
    ThhNodeRelease node_release;
    ThhReservedSlot node_reserved1;
    ThhNodeFluidLaw node_xueq;
    ThhNodeLaw node_isentropic_t;
    ThhReservedSlot node_reserved2;
    ThhReservedSlot node_reserved3;
    ThhReservedSlot node_reserved4;
    ThhNodeUpdateHook node_update;
    ThhReservedSlot user_further[15];
    int32_t gamma_warned;
    double pref_rho;
    double tref_rho;
    double pref_cp;
    double tref_cp;
    double pref_energy;
    double tref_energy;
    double href;
    double sref;
    double h_offset;
    double s_offset;
    double walther_a;
    double walther_b;
    double walther_c;
    int32_t solubility_law;
    double solubility;
    ThhReservedSlot user_further2[2];
    int32_t aerdyn_law;
    char* xu_aeration_text;
    int32_t xu_aeration_handle;
    char* xu_dissolution_text;
    int32_t xu_dissolution_handle;
    double* accumulator1;
    double* accumulator2;
};

struct ThhFluidRegistry {
    th_fluid* fluids;
    int32_t highest;
    int32_t lowest;
    int32_t count;
    int32_t quiet;
    int32_t busy;
};

// A fatal stop of the library (code 1) and an allocation failure naming its tag; neither
// returns, even under a stop callback that would.
[[noreturn]] void thh_stop();
[[noreturn]] void thh_alloc_failure(const char* tag);

int InitGlobalThhPropsIfNecessary();
// The registry of the current run, or null (never creates it).
ThhFluidRegistry* thh_registry();
// The registry, created when missing.
ThhFluidRegistry* thh_registry_created();

void thCreateFluidProp(int index);
void tfcreateunitfluid(int index);
void tfcheckfluid(int* index);
int tfisdefined(int* index);
th_fluid* tfgetfluid(int* index);
int tfgetfluidcount();

// Slot number of "THH_Fluid" once looked up, else -1.
extern int g_thh_fluid_slot;
th_fluid* thh_fluid_checked(int* index);

// The record array of the registry the lookup last reached, so that a law by index finds its
// record without walking the registry: filled by the checked lookup, emptied whenever a
// registry is made or released or its array grows. It is trusted only while the current
// system's slot still holds that registry (a registry's address cannot come back while it is
// remembered), so a system switch or a system freed without its end-of-run work falls back
// on the checked lookup.
struct ThhFluidTable {
    GlobalSystem* system;
    ThhFluidRegistry* registry;
    th_fluid* fluids;
    uint32_t size;  // highest + 1; 0 when empty
    int32_t slot;
};
extern ThhFluidTable g_thh_table;
void thh_forget_table();

// The record of a defined index; anything else goes through tfcheckfluid, which replaces -1
// by the lowest index or stops the run (a bare lookup would read outside the array). Every
// law by (p, T, index) starts here, so the common case stays in line.
inline th_fluid* thh_fluid_for_call(int* index) {
    GlobalSystem* system = GetGlobalSystem();
    const auto i = static_cast<uint32_t>(*index);
    if (system == g_thh_table.system && i < g_thh_table.size &&
        system->propertySlots[g_thh_table.slot] == g_thh_table.registry) [[likely]] {
        th_fluid* fluid = &g_thh_table.fluids[i];
        if (fluid->defined) [[likely]]
            return fluid;
    }
    return thh_fluid_checked(index);
}

int tfsetmode(int* index, int* mode);
int tfsetinittemp(int* index, int* value);
int tfsetthermalinit(double* ambt, int* mode, int* inittemp, int* index);
int tfgetmode(int* index);
int tfgetinittemp(int* index);
double tfgetambt(int* index);
double tfgetdefaultambt();
int tfsetaerdyn(int* aeration, double* tau_aeration, double* tau_dissolution, int* index);
int tfsetdynaeradiss_(int* law, char* aeration_text, char* dissolution_text, int* index);
int tfgetaeration(int* index);
int tfsetsolubility(int* law, double* solubility, int* index);
void tfsetpsat(double* psat, int* index);
double tfgetgasmassfraction(int* index);
void tfsetname(char* name, int* index);
int tfsettaitlaw(double tait[7], int* cp_law, double cp[3], int* index);
void tfsetviscositycoefs(double c[16], int* index);
void tfsetconductivitycoefs(double c[12], int* index);
void tfsetenergyreference(double* p, double* T, double* h, double* s, int* index);
void tfsetreferencestate(double ref[2], int* index);
void tfsetcpreference(double ref[2], int* index);
void tfsetrange(double lim[4], int* index);
double tfsetwaltherviscosity(double* T1, double* nu1, double* T2, double* nu2, double* c, int* index);
void tfcheckrange(ThhNode* node);
void tfcheckrangepti_(double* p, double* T, int* index);
void tfgetrangeflags(int* index, int flags[4]);
int tfrangeflagsraised(int* index, int flags[4]);
double tfgethoffset(ThhNode* node);
double tfgethoffsetnd_(double* handle);
int tfstorestring(char** slot, const char* text);
void ReleaseGlobalThhProps(int code, void* slot);

// The "THH_RB_Props" item: the current address of the record array.
th_fluid** InitGlobalRbThhPropsIfNecessary(th_fluid* array);
