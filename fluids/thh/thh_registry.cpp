/*
 * Keeps the liquid records of a run in the property slot named "THH_Fluid": a registry holding an
 * array of th_fluid indexed by fluid number, the highest and lowest defined index and a count of
 * definitions. InitGlobalThhPropsIfNecessary creates the registry once and installs
 * ReleaseGlobalThhProps to free it at the end; thCreateFluidProp then grows the array and sets
 * defaults, and the tfset functions fill in a record's laws and options. Lookups go either through
 * Retrieve, where the caller prints an error and returns 2, or through tfcheckfluid, which stops
 * the run. g_thh_table caches the system, registry and array, and it is cleared whenever the array
 * may move or be freed. tfcheckrange reports each pressure and temperature limit of a fluid once
 * and signals a discontinuity.
 */
#include "fluids/thh/thh_registry.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_nodes.h"
#include "fluids/thh/thh_report.h"
#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/end_registry.h"
#include "runtime/system/fatal_stop.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/property_slots.h"
#include "runtime/system/vex_alloc.h"
#include "tables/expressions/expression.h"

// Index of the "THH_Fluid" property slot, or -1 until RegistryCell looks it up. The release resets
// it so that the next run looks it up again.
int g_thh_fluid_slot = -1;
// Filled by thh_fluid_checked with the system, registry, array, record count (highest + 1) and
// slot. thh_forget_table zeroes it whenever the registry is made, the array grows or the registry
// is released, so it never keeps a moved or freed array.
ThhFluidTable g_thh_table = {nullptr, nullptr, nullptr, 0, 0};

void thh_forget_table() { g_thh_table = {nullptr, nullptr, nullptr, 0, 0}; }

namespace {

// -1 asks tfcheckfluid for the lowest defined index. After the first tfgetdefaultambt call it
// holds that index until the release resets it.
int g_default_fluid = -1;

// Returns the address of the cell holding the registry pointer, or null when there are no property
// slots. The slot index is looked up by name only on the first call.
void** RegistryCell() {
    void** slots = GetPropertySlots();
    if (slots == nullptr) return nullptr;
    if (g_thh_fluid_slot < 0) g_thh_fluid_slot = VexGetPropertyIndex("THH_Fluid");
    return &slots[g_thh_fluid_slot];
}

// The record of an index, or null when it cannot be retrieved (no array, outside it).
th_fluid* Retrieve(int index) {
    ThhFluidRegistry* registry = thh_registry();
    // A negative index or one above highest fails. A record inside the array that was never
    // defined is still returned, so callers that care must test defined.
    if (registry == nullptr || registry->fluids == nullptr || index < 0 || index > registry->highest) return nullptr;
    return &registry->fluids[index];
}

// Only prints; each caller picks its own error value (2, -1 or 20.0).
void RetrieveFailure(const char* function, int index) {
    VexFprintf(stderr, "Error in %s.\n", function);
    VexFprintf(stderr, "Impossible to retrieve thermal-hydraulic fluid # %d\n", index);
    VexFprintf(stderr, "Please check your input value.\n");
}

// Frees the six expression texts and nulls each pointer, so the record keeps no dangling text.
void FreeTexts(th_fluid* fluid) {
    for (char** text : {&fluid->visc_text, &fluid->lambda_text, &fluid->pvaph_text, &fluid->pvapl_text,
                        &fluid->xu_aeration_text, &fluid->xu_dissolution_text}) {
        VexFree(*text);
        *text = nullptr;
    }
}

}  // namespace

// Sets exit status 1, then unwinds through the global system.
void thh_stop() {
    SystemExit(1);
    VexUnwind(GetGlobalSystem(), 1);
}

// Reports the allocation failure under the given tag, then unwinds like thh_stop.
void thh_alloc_failure(const char* tag) {
    AllocFailure(tag);
    VexUnwind(GetGlobalSystem(), 1);
}

// Null both when there are no property slots and when the registry has not been created yet.
ThhFluidRegistry* thh_registry() {
    void** cell = RegistryCell();
    return cell != nullptr ? static_cast<ThhFluidRegistry*>(*cell) : nullptr;
}

// Returns the slot index. It stops the run when there are no property slots at all.
int InitGlobalThhPropsIfNecessary() {
    void** cell = RegistryCell();
    if (cell == nullptr) thh_stop();
    if (*cell == nullptr) {
        // The release first: it finds an empty slot when the registry itself cannot be made.
        VexInstallAtEndData(ReleaseGlobalThhProps, cell);
        // VexCalloc zeroes the registry, so count, quiet and the other fields start at 0. fluids,
        // highest and lowest are set explicitly because -1 means that no fluid exists yet.
        auto* registry = static_cast<ThhFluidRegistry*>(VexCalloc(1, sizeof(ThhFluidRegistry)));
        if (registry == nullptr) thh_alloc_failure("InitGlobalThhPropsIfNecessary");
        registry->fluids = nullptr;
        registry->highest = -1;
        registry->lowest = -1;
        *cell = registry;
        // A new registry invalidates whatever the cached table held from an earlier one.
        thh_forget_table();
    }
    return g_thh_fluid_slot;
}

ThhFluidRegistry* thh_registry_created() {
    InitGlobalThhPropsIfNecessary();
    return thh_registry();
}

// Only non-negative indices are allowed. Defining an index that is already defined stops the run.
// Each definition ends with a rebind of the registered nodes.
void thCreateFluidProp(int index) {
    ThhFluidRegistry* registry = thh_registry_created();
    if (index < 0) {
        VexFprintf(stderr, "\nThe index of a thermal-hydraulic fluid (%d) must be 0 or more.\n", index);
        thh_stop();
    }
    if (index > registry->highest) {
        // Grows to exactly index + 1 records. Example: highest 2 and index 5 give 6 records, then
        // records 3 to 5 (index - highest = 3 records) are zeroed and highest becomes 5.
        const std::size_t size = sizeof(th_fluid) * (static_cast<std::size_t>(index) + 1);
        auto* grown = static_cast<th_fluid*>(VexRealloc(registry->fluids, size));
        if (grown == nullptr) thh_alloc_failure("thCreateFluidProp");
        // Only the new tail is zeroed, so existing records keep their values and new ones start
        // with defined 0 and null pointers.
        std::memset(grown + (registry->highest + 1), 0,
                    sizeof(th_fluid) * static_cast<std::size_t>(index - registry->highest));
        registry->fluids = grown;
        registry->highest = index;
        thh_forget_table();
    } else if (registry->fluids[index].defined) {
        VexFprintf(stderr, "\nThe same index of fluid (%d) is defined in several TFFDx submodels", index);
        VexFprintf(stderr, "\nThis should not happen.\n");
        thh_stop();
    }
    // count counts definitions, not the array length: with only fluids 0 and 5 defined, count is 2
    // while highest is 5.
    registry->count++;
    th_fluid* fluid = &registry->fluids[index];
    fluid->defined = 1;
    // Defaults of every new record; the five handles and the spline are set to -1 instead of the 0
    // that the memset left.
    fluid->psat = 2.5e8;
    fluid->solubility_law = 1;
    fluid->aerdyn_law = 1;
    fluid->thh_mode = 1;
    fluid->tait_kind = 0;
    fluid->aeration = 1;
    fluid->gamma_spline = -1;
    fluid->visc_handle = -1;
    fluid->lambda_handle = -1;
    fluid->isentropic_spline = -1;
    fluid->xu_aeration_handle = -1;
    fluid->xu_dissolution_handle = -1;
    // lowest follows the smallest defined index, and tfcheckfluid hands it out for index -1.
    if (index < registry->lowest || registry->lowest == -1) registry->lowest = index;
    InitGlobalRbThhPropsIfNecessary(registry->fluids);
    // Growth may have moved the array under the registered nodes; every definition starts here.
    tfrebindnodes();
}

void tfcreateunitfluid(int index) {
    // Reads the record again through thh_registry because creating it may have moved the array.
    // user_kind 1 makes thh_plain_liquid false for this fluid.
    thCreateFluidProp(index);
    thh_registry()->fluids[index].user_kind = 1;
}

// Stops the run when no fluid was ever created. Index -1 is rewritten to the lowest defined index;
// any other index must be in range and defined, otherwise the run stops.
void tfcheckfluid(int* index) {
    InitGlobalThhPropsIfNecessary();
    ThhFluidRegistry* registry = thh_registry();
    if (registry->highest == -1) {
        VexFprintf(stderr, "\nThermoFluid Data not set, TH FLUID submodel");
        VexFprintf(stderr, "\nTFFDx should be included in your circuit.\n");
        thh_stop();
    }
    if (*index == -1) {
        *index = registry->lowest;
        return;
    }
    if (*index >= 0 && *index <= registry->highest && registry->fluids[*index].defined) return;
    VexFprintf(stderr, "\nThermoFluid %d not set. You should define", *index);
    VexFprintf(stderr, "\nthis fluid in a TH FLUID submodel TFFDx.\n");
    thh_stop();
}

th_fluid* thh_fluid_checked(int* index) {
    tfcheckfluid(index);
    ThhFluidRegistry* registry = thh_registry();
    // Refreshed on every call, so the cached table matches the array even after a growth.
    g_thh_table = {GetGlobalSystem(), registry, registry->fluids, static_cast<uint32_t>(registry->highest + 1),
                   g_thh_fluid_slot};
    return &registry->fluids[*index];
}

// Any negative index reports 1. An index that Retrieve rejects, or an undefined record, reports 0.
int tfisdefined(int* index) {
    if (*index < 0) return 1;
    const th_fluid* fluid = Retrieve(*index);
    return fluid != nullptr && fluid->defined ? 1 : 0;
}

th_fluid* tfgetfluid(int* index) {
    ThhFluidRegistry* registry = thh_registry();
    // Does no bounds check, so the caller must pass an index from 0 to highest.
    return registry != nullptr && registry->fluids != nullptr ? &registry->fluids[*index] : nullptr;
}

int tfgetfluidcount() {
    ThhFluidRegistry* registry = thh_registry();
    return registry != nullptr ? registry->count : 0;
}

// Returns 0 when the mode is stored, and 2 when the fluid is missing or the mode is outside 1..3,
// leaving the old mode unchanged.
int tfsetmode(int* index, int* mode) {
    th_fluid* fluid = Retrieve(*index);
    if (fluid == nullptr) {
        RetrieveFailure("tfsetmode", *index);
        return 2;
    }
    if (*mode >= 1 && *mode <= 3) {
        fluid->thh_mode = *mode;
        return 0;
    }
    VexFprintf(stderr, "Error in tfsetmode.\n");
    VexFprintf(stderr, "Wrong value used to set thh_mode in th_fluid structure of thermal-hydraulic fluid # %d.\n",
               *index);
    VexFprintf(stderr, "Please check your input value, expected value is between 1 and 3.\n");
    return 2;
}

// Returns 0 when stored, 1 when stored with a warning, and 2 when the fluid is missing or the
// value is neither 1 nor 2, in which case nothing is stored.
int tfsetinittemp(int* index, int* value) {
    th_fluid* fluid = Retrieve(*index);
    if (fluid == nullptr) {
        RetrieveFailure("tfsetinittemp", *index);
        return 2;
    }
    if (*value != 1 && *value != 2) {
        VexFprintf(stderr, "Error in tfsetinittemp.\n");
        VexFprintf(stderr,
                   "Wrong value used to set inittemp in th_fluid structure of thermal-hydraulic fluid # %d.\n", *index);
        VexFprintf(stderr, "Please check your input value, expected value is 1 or 2.\n");
        return 2;
    }
    fluid->inittemp = *value;
    // Value 1 gives the warning only when thh_mode is not 1 and initnec() returns false.
    if (*value == 2 || fluid->thh_mode == 1 || initnec()) return 0;
    VexFprintf(stderr,
               "You tried to use a global initialization of temperature \nconcurrently with a 'continuation run' or a "
               "run with 'use old final values'.\nThis could be contradictory with the results of your initial "
               "run.\n");
    VexFprintf(stderr, "Prefer local temperature initialization instead.\n");
    return 1;
}

// ambt is stored before either check runs, so it stays set even when 2 is returned. The result is
// the worse of the two codes: a = 0 and b = 1 give 1.
int tfsetthermalinit(double* ambt, int* mode, int* inittemp, int* index) {
    th_fluid* fluid = Retrieve(*index);
    if (fluid != nullptr) fluid->ambt = *ambt;
    const int a = tfsetmode(index, mode);
    if (a == 2) return 2;
    const int b = tfsetinittemp(index, inittemp);
    if (b == 2) return 2;
    return a > b ? a : b;
}

int tfgetmode(int* index) {
    const th_fluid* fluid = Retrieve(*index);
    if (fluid == nullptr) {
        RetrieveFailure("tfgetmode", *index);
        return -1;
    }
    return fluid->thh_mode;
}

int tfgetinittemp(int* index) {
    const th_fluid* fluid = Retrieve(*index);
    if (fluid == nullptr) {
        RetrieveFailure("tfgetinittemp", *index);
        return -1;
    }
    return fluid->inittemp;
}

double tfgetambt(int* index) {
    const th_fluid* fluid = Retrieve(*index);
    if (fluid == nullptr) {
        RetrieveFailure("tfgetambt", *index);
        // 20.0 is returned in place of a stored ambient temperature when the fluid is missing.
        return 20.0;
    }
    return fluid->ambt;
}

double tfgetdefaultambt() {
    // The first call resolves g_default_fluid from -1 to the lowest defined index. Later calls
    // keep using that index even if a lower fluid is defined afterwards.
    tfcheckfluid(&g_default_fluid);
    return thh_registry()->fluids[g_default_fluid].ambt;
}

int tfsetaerdyn(int* aeration, double* tau_aeration, double* tau_dissolution, int* index) {
    th_fluid* fluid = Retrieve(*index);
    if (fluid == nullptr) {
        RetrieveFailure("tfsetaerdyn", *index);
        return 2;
    }
    // aeration is stored before it is checked. Values above 1 with cavitation model 0 are reset to
    // 1 with a message and processing continues; value 3 with cavitation model 1 returns 2 at
    // once.
    const int a = *aeration;
    fluid->aeration = a;
    if (a > 1 && fluid->cavitation_model == 0) {
        VexFprintf(stderr,
                   "The value of aeration/dissolution is currently set to \"%s\" for thermal-hydraulic fluid # %d.\n",
                   a == 2 ? "gas transport" : "gas transport and dynamics", *index);
        VexFprintf(stderr,
                   "This is not compatible with the current cavitation and aeration model (\"none\").\nThe value of "
                   "aeration/dissolution has been reset to \"constant gas content\" ");
        fluid->aeration = 1;
    } else if (a == 3 && fluid->cavitation_model == 1) {
        VexFprintf(stderr, "Error in tfsetaerdyn.\n");
        VexFprintf(stderr,
                   "It is not possible to select gas transport and dynamics with diesel cavitation\nThere is no "
                   "dissolved air with diesel cavitation option, thus no dynamics could be considered.\nPlease check "
                   "your input values for thermal-hydraulic fluid # %d.\n",
                   *index);
        return 2;
    }
    // Both time constants must be positive. Otherwise 2 is returned and the previous constants are
    // kept.
    if (*tau_aeration > 0 && *tau_dissolution > 0) {
        fluid->tau_aeration = *tau_aeration;
        fluid->tau_dissolution = *tau_dissolution;
        return 0;
    }
    VexFprintf(stderr, "Error in tfsetaerdyn.\n");
    VexFprintf(stderr,
               "The aeration and cavitation time constants must be positive.\nPlease check your input values for "
               "thermal-hydraulic fluid # %d.\n",
               *index);
    return 2;
}

namespace {

// Stores a rate expression and parses it over the five rate variables.
int ParseRate(th_fluid* fluid, char** slot, int* handle, const char* text, int index) {
    // The order of these names fixes the variable order that expinit parses the rate over.
    static const char* const kNames[] = {"p", "psat", "xu", "xueq", "T"};
    // The text is kept in the record before parsing, so it stays there even when parsing fails; an
    // allocation failure unwinds.
    if (tfstorestring(slot, text) != 0) thh_alloc_failure("tfsetdynaeradiss_");
    *handle = expinit(text, 5, const_cast<char**>(kNames));
    if (*handle < 0) {
        VexFprintf(stderr, "Cannot interpret expression '%s' for thermal-hydraulic fluid # %d.\n", text, index);
        return 2;
    }
    int off = 0;
    exphandledisc(handle, &off);
    (void)fluid;
    return 0;
}

}  // namespace

int tfsetdynaeradiss_(int* law, char* aeration_text, char* dissolution_text, int* index) {
    th_fluid* fluid = Retrieve(*index);
    if (fluid == nullptr) {
        VexFprintf(stderr, "Error in tfsetdynaeradiss.\n");
        VexFprintf(stderr, "Impossible to retrieve thermal-hydraulic fluid # %d.\n", *index);
        VexFprintf(stderr, "Please check your input value.\n");
        return 2;
    }
    // The rate expressions are used only with cavitation model above 1, aeration 3 and law 2. Any
    // other combination sets law 1, ignores both texts and returns 0.
    if (fluid->cavitation_model > 1 && fluid->aeration == 3 && *law == 2) {
        fluid->aerdyn_law = 2;
        if (ParseRate(fluid, &fluid->xu_aeration_text, &fluid->xu_aeration_handle, aeration_text, *index) != 0)
            return 2;
        // The record may have moved: nothing above grows the array, but re-read to be safe.
        fluid = Retrieve(*index);
        return ParseRate(fluid, &fluid->xu_dissolution_text, &fluid->xu_dissolution_handle, dissolution_text, *index);
    }
    fluid->aerdyn_law = 1;
    return 0;
}

int tfgetaeration(int* index) { return thh_fluid_for_call(index)->aeration; }

int tfsetsolubility(int* law, double* solubility, int* index) {
    th_fluid* fluid = Retrieve(*index);
    if (fluid == nullptr) {
        RetrieveFailure("tfsetsolubility", *index);
        return 2;
    }
    // The solubility value is always stored, but the requested law is kept only with cavitation
    // model 2 and aeration above 1; otherwise the law is 1.
    fluid->solubility = *solubility;
    fluid->solubility_law = fluid->cavitation_model == 2 && fluid->aeration > 1 ? *law : 1;
    return 0;
}

void tfsetpsat(double* psat, int* index) { thh_fluid_for_call(index)->psat = *psat; }

double tfgetgasmassfraction(int* index) { return thh_fluid_for_call(index)->gas_mass_fraction_ref; }

void tfsetname(char* name, int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    // Writing name[256] keeps the copy terminated when the source has 256 characters or more,
    // where strncpy alone writes no terminator.
    std::strncpy(fluid->name, name, 256);
    fluid->name[256] = '\0';
}

// tait holds rho0, alpha and c, followed by four b coefficients; cp holds three coefficients.
// Always returns 0.
int tfsettaitlaw(double tait[7], int* cp_law, double cp[3], int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    fluid->tait_rho0 = tait[0];
    fluid->tait_alpha = tait[1];
    fluid->tait_c = tait[2];
    for (int i = 0; i < 4; ++i) fluid->tait_b[i] = tait[3 + i];
    fluid->cp_law = *cp_law;
    for (int i = 0; i < 3; ++i) fluid->tait_cp[i] = cp[i];
    return 0;
}

// The input order differs from the storage order: c[0] is visc0, c[1] and c[2] go to visc_coef[2]
// and [3] (the pure dT terms of thh_poly_mu), c[3] and c[4] go to [0] and [1] (the first dp
// terms), and c[5]..c[15] fill [4]..[14].
void tfsetviscositycoefs(double c[16], int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    fluid->visc0 = c[0];
    fluid->visc_coef[2] = c[1];
    fluid->visc_coef[3] = c[2];
    fluid->visc_coef[0] = c[3];
    fluid->visc_coef[1] = c[4];
    for (int i = 4; i < 15; ++i) fluid->visc_coef[i] = c[i + 1];
}

void tfsetconductivitycoefs(double c[12], int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    fluid->lambda0 = c[0];
    // The inputs are relative to lambda0 and are stored scaled by it. Example: lambda0 0.13 and
    // c[1] -0.001 give cond_coef[0] = -0.00013.
    for (int i = 0; i < 11; ++i) fluid->cond_coef[i] = c[i + 1] * c[0];
}

void tfsetenergyreference(double* p, double* T, double* h, double* s, int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    fluid->pref_energy = *p;
    fluid->tref_energy = *T;
    fluid->href = *h;
    fluid->sref = *s;
}

void tfsetreferencestate(double ref[2], int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    // The general reference and the one used by the volume, viscosity and conductivity polynomials
    // are set to the same point.
    fluid->pref = fluid->pref_rho = ref[0];
    fluid->tref = fluid->tref_rho = ref[1];
}

void tfsetcpreference(double ref[2], int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    fluid->pref_cp = ref[0];
    fluid->tref_cp = ref[1];
}

// lim is pmin, pmax, tmin, tmax. Pressures use the unit of the node pressures, which the range
// messages divide by kThhBar.
void tfsetrange(double lim[4], int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    fluid->pmin = lim[0];
    fluid->pmax = lim[1];
    fluid->tmin = lim[2];
    fluid->tmax = lim[3];
}

// Fits log10(log10(c + 1e6·nu)) = a - b·log10(T + kThhKelvin) through the two points and returns
// a; T1 and T2 must differ, or b divides by zero. Both points satisfy the line: at T1, a -
// b·lx(T1) reduces to ll(nu1).
double tfsetwaltherviscosity(double* T1, double* nu1, double* T2, double* nu2, double* c, int* index) {
    th_fluid* fluid = thh_fluid_for_call(index);
    fluid->visc_law = 3;
    fluid->walther_c = *c;
    auto ll = [&](double nu) { return std::log10(std::log10(*c + 1e6 * nu)); };
    auto lx = [](double T) { return std::log10(T + kThhKelvin); };
    fluid->walther_b = (ll(*nu1) - ll(*nu2)) / (lx(*T2) - lx(*T1));
    fluid->walther_a = fluid->walther_b * lx(*T1) + ll(*nu1);
    return fluid->walther_a;
}

// Each limit is reported at most once per fluid, through its reached flag. A quiet registry skips
// everything, including the clamp of a temperature below minus kThhKelvin.
void tfcheckrange(ThhNode* node) {
    th_fluid* fluid = node->fluid;
    double* T = node->T;
    const double p = *node->p;
    // Inside the limits (the common case) there is nothing to do, quiet or not.
    const bool low_p = !fluid->pmin_reached && fluid->pmin > p;
    const bool high_p = !fluid->pmax_reached && p > fluid->pmax;
    bool low_t = !fluid->tmin_reached && *T < fluid->tmin;
    const bool high_t = !fluid->tmax_reached && *T > fluid->tmax;
    // Inside every limit, or beyond only limits already reported, nothing is done.
    if (!(low_p || high_p || low_t || high_t || *T < -kThhKelvin)) return;
    ThhFluidRegistry* registry = thh_registry();
    if (registry != nullptr && registry->quiet) return;
    if (*T < -kThhKelvin) {
        *T = -kThhKelvin;
        // low_t is computed again because the clamped temperature may no longer be below tmin; a
        // clamp with no new crossing returns without a discontinuity.
        low_t = !fluid->tmin_reached && *T < fluid->tmin;
    }
    if (!(low_p || high_p || low_t || high_t)) return;
    // Messages are printed, and reached flags set, only while GetDiscontinuityFlag() is 0. A
    // crossing seen otherwise sets no flag and is found again on the next call.
    if (GetDiscontinuityFlag() == 0) {
        char text[512];
        // For pressure, a low value is checked before a high one, so a call reports at most one
        // pressure limit and at most one temperature limit.
        if (low_p || high_p) {
            if (low_p) {
                std::snprintf(text, sizeof text, "\nMinimum pressure (%g [barA]) has been reached (at time t = %g s).\n",
                              fluid->pmin / kThhBar, GetEvaluationTime());
                fluid->pmin_reached = 1;
            } else {
                std::snprintf(text, sizeof text, "\nMaximum pressure (%g [barA]) has been reached (at time t = %g s).\n",
                              fluid->pmax / kThhBar, GetEvaluationTime());
                fluid->pmax_reached = 1;
            }
            tfwarning(node, text);
            VexFprintf(stderr, "This warning will not be displayed again.\n");
        }
        if (low_t || high_t) {
            if (low_t) {
                std::snprintf(text, sizeof text,
                              "\nMinimum temperature (%g [degC]) has been reached (at time t = %g s).\n", fluid->tmin,
                              GetEvaluationTime());
                fluid->tmin_reached = 1;
            } else {
                std::snprintf(text, sizeof text,
                              "\nMaximum temperature (%g [degC]) has been reached (at time t = %g s).\n", fluid->tmax,
                              GetEvaluationTime());
                fluid->tmax_reached = 1;
            }
            tfwarning(node, text);
            VexFprintf(stderr, "This warning will not be displayed again.\n");
        }
    }
    // A discontinuity is reported for every new crossing, whether or not its message was printed.
    int changed = 1;
    ReportDiscontinuity(&changed);
}

void tfcheckrangepti_(double* p, double* T, int* index) {
    ThhNode node;
    tfinittempnode(&node, p, T, index);
    tfcheckrange(&node);
}

// Copies the flags in the order pmin, pmax, tmin, tmax; a later tfrangeflagsraised with this
// snapshot tells whether a limit was reached since.
void tfgetrangeflags(int* index, int flags[4]) {
    const th_fluid* fluid = thh_fluid_for_call(index);
    flags[0] = fluid->pmin_reached;
    flags[1] = fluid->pmax_reached;
    flags[2] = fluid->tmin_reached;
    flags[3] = fluid->tmax_reached;
}

int tfrangeflagsraised(int* index, int flags[4]) {
    const th_fluid* fluid = thh_fluid_for_call(index);
    const int now = fluid->pmin_reached + fluid->pmax_reached + fluid->tmin_reached + fluid->tmax_reached;
    // Compares counts of set flags. Example: snapshot {0,1,0,0} sums to 1; with two flags now set
    // the result is 1.
    return now > flags[0] + flags[1] + flags[2] + flags[3] ? 1 : 0;
}

double tfgethoffset(ThhNode* node) { return node->fluid->h_offset; }

double tfgethoffsetnd_(double* handle) { return tfgethoffset(tfgetnodend_(handle)); }

// Reuses the buffer when the text stored now is at least as long as the new one; memmove allows
// text to lie inside that buffer. On a failed allocation it returns -1 and keeps the old text.
int tfstorestring(char** slot, const char* text) {
    const std::size_t length = std::strlen(text);
    if (*slot != nullptr && std::strlen(*slot) >= length) {
        std::memmove(*slot, text, length + 1);
        return 0;
    }
    auto* copy = static_cast<char*>(VexMalloc(length + 1));
    if (copy == nullptr) return -1;
    std::memcpy(copy, text, length + 1);
    VexFree(*slot);
    *slot = copy;
    return 0;
}

void ReleaseGlobalThhProps(int, void* slot) {
    auto** cell = static_cast<void**>(slot);
    auto* registry = static_cast<ThhFluidRegistry*>(*cell);
    if (registry != nullptr) {
        // The user_end callbacks run before anything is freed, so they can still read the records;
        // each gets its own copy of the index.
        for (int i = 0; i <= registry->highest; ++i) {
            th_fluid* fluid = &registry->fluids[i];
            if (fluid->defined && fluid->user_end_data != nullptr && fluid->user_end != nullptr) {
                int index = i;
                fluid->user_end(&index);
            }
        }
        // Texts of every record up to highest are freed, including undefined gaps, whose pointers
        // the growth zeroed.
        for (int i = 0; i <= registry->highest; ++i) FreeTexts(&registry->fluids[i]);
        VexFree(registry->fluids);
        VexFree(registry);
    }
    *cell = nullptr;
    thh_forget_table();
    // Resetting the slot and the default index lets a later run look both up again.
    g_thh_fluid_slot = -1;
    g_default_fluid = -1;
}
