// Pneumatic gas registry: one gas record per gas index for the current run, kept in the
// "PN_Gas_Props" property slot and released by an end-of-run callback.
//
// Units are SI throughout the library: p [Pa], T [K], specific quantities per kg. The
// library's universal gas constant is kPnUniversalGasConstant.
#pragma once
#include <cstdint>

#include "runtime/system/global_system.h"

struct MIXTURE_DATA;

constexpr double kPnUniversalGasConstant = 8.3145;  // J/(mol K)

// PnGasType: what defined the gas and how its properties are evaluated.
enum PnGasType : int32_t {
    kPnFreeEntry = 0,
    kPnCoefficientGas = 1,   // banded laws, ideal or cubic equation of state
    kPnObsoleteGas = 2,      // constant, polynomial or two-range definitions
    kPnOwnLawsGas = 3,       // own laws; transport from its mixture species
    kPnUserGas = 4,          // properties from the user-gas hooks
    kPnTpfGas = 5,           // properties from a two-phase fluid
    kPnMixture = 10,         // mixing option 3
    kPnCompositionMixture = 11,  // mixing option 4 ("GM mixture")
    kPnSimpleMixture = 12,   // 10 with a user or two-phase species
    kPnSimpleCompositionMixture = 13,
    kPnFittedMixture = 14,   // 10 with an obsolete species
    kPnFittedCompositionMixture = 15,
};

// Cubic equation-of-state constants per unit mass.
struct EosParams {
    double a;   // attraction constant
    double b;   // covolume [m3/kg]
    double m;   // slope of the temperature function (Soave, Peng-Robinson)
    double tc;  // critical temperature [K]
};

// value * 10^(c0 + c1 d + c2 d^2) for viscosity, value * (c0 + c1 d + c2 d^2) for
// conductivity, d = T - t0.
struct CompactLaw {
    double value;
    double c0;
    double c1;
    double c2;
    double t0;
};

// A law in temperature bands: count bands, count - 1 ascending bounds, and `width`
// coefficients per band stored band after band (9 for cp, 4 for transport). The table
// owns its two arrays; the evaluators read them directly.
struct BandLaw {
    int32_t count;
    double* bounds;
    double* bands;
};

constexpr int kCpBandWidth = 9;
constexpr int kTransportBandWidth = 4;

struct PnGas {
    char name[513];
    char submodel_name[513];
    int32_t instance;
    int32_t type;  // PnGasType
    int32_t index;
    double* molar_mass;             // second element of `constants`
    double* specific_gas_constant;  // first element of `constants`
    double eos_tmin;
    double eos_tmax;
    EosParams* eos_params;
    BandLaw cp_law;
    BandLaw conductivity_law;
    CompactLaw* conductivity_compact;
    BandLaw viscosity_law;
    CompactLaw* viscosity_compact;
    double c8;
    int32_t expression_handle;
    int32_t definition_origin;  // 0 coefficients, 1 constant, 2 polynomial or fitted, 3 two-range cp
    int32_t eos_kind;           // 0 ideal, 1 vdW, 2 RK, 3 SRK, 4 PR, -1 not set, 99 user real
    int32_t tpf_index;
    double acentric_factor;
    double last_p;  // volume-root cache
    double last_t;
    double last_v;
    MIXTURE_DATA* mixture;
    void* aux;
    double* constants;  // {r, M}: the block behind the two pointers above
};

struct PnGasRegistry {
    PnGas* gases;  // entry i - 1 holds gas index i
    int32_t highest_index;
    int32_t low_warning_count;
    int32_t high_warning_count;
    int32_t lowest_index;
    double pressure_ratio_transition;
    double log_pressure_ratio_transition;
    int32_t transition_is_default;
};

// A fatal stop of the library (code 1) and an allocation failure naming its tag; neither
// returns, even under a stop callback that would.
[[noreturn]] void pn_stop();
[[noreturn]] void pn_alloc_failure(const char* tag);

// The registry of the current run, created with its end-of-run release when missing.
PnGasRegistry* InitGlobalPropsIfNecessary();
// The registry of the current run, or null.
PnGasRegistry* pn_gas_registry();

PnGas* sag_register_blank_gas_(int index, const char* submodel, int instance, int type);
// The record of a registered gas. An index outside the registry or holding no gas stops
// the run with the lines of the first-evaluation check.
PnGas* sag_gas_record(int* index);
// While the first evaluation runs: stops on an index that holds no gas and replaces -1 by
// the lowest registered index.
void pn_check_gas_index(int* index);

int sag_gas_is_defined_(int* index);
int sag_lowest_gas_index_();
void sag_release_gas_(int* index);
void pn_gas_free_record(PnGas* gas);
void pn_gas_props_release(int code, void* slot);

int sag_set_pressure_ratio_transition_(double* value);
double sag_get_pressure_ratio_transition_();
double sag_get_log_pressure_ratio_transition_();

int sag_gas_is_real_(int* index);
int sag_gas_is_ideal_(int* index);
void sag_mark_user_gas_real_(int index);
MIXTURE_DATA* sag_gas_mixture_data_(int* index);

// Slot number of "PN_Gas_Props" once looked up, else -1.
extern int g_pn_gas_slot;
// The general road of pn_gas_for_call: first-evaluation check, lookup, stops.
PnGas* pn_gas_for_call_checked(int* index);

// Property functions run at every evaluation: a defined gas after the first evaluation is
// found without leaving this function.
inline PnGas* pn_gas_for_call(int* index) {
    GlobalSystem* system = GetGlobalSystem();
    if (system != nullptr && g_pn_gas_slot >= 0 && system->firstCall == 0) {
        auto* registry = static_cast<PnGasRegistry*>(system->propertySlots[g_pn_gas_slot]);
        const int i = *index;
        if (registry != nullptr && i >= 1 && i <= registry->highest_index &&
            registry->gases[i - 1].type != kPnFreeEntry)
            return &registry->gases[i - 1];
    }
    return pn_gas_for_call_checked(index);
}
