/*
 * Creates, fills and frees two-phase fluid records from the fluid database. tpf_fluid_new hands
 * out a zeroed record marked blank with -10 values, and tpf_fluid_clear frees its components and
 * models recursively and marks it blank again. tpf_init_fluid sets up either one database fluid or
 * a record with several components, each set up as a pure fluid with its default model. For a pure
 * fluid, tpf_init_pure_fluid reads the fluid's entry (a header row, a triple-point row, one row
 * per model, then viscosity, conductivity and surface-tension rows), checks the chosen model's
 * data, runs one equation-of-state set-up and picks the transport functions. The setters and
 * initializers return 0 on success and 2 on failure.
 */
#include "fluids/tpf/tpf_fluid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "fluids/tpf/eos/tpf_helmholtz.h"
#include "fluids/tpf/eos/tpf_ideal_gas.h"
#include "fluids/tpf/eos/tpf_mbwr.h"
#include "fluids/tpf/eos/tpf_peng_robinson.h"
#include "fluids/tpf/mixtures/tpf_mixture.h"
#include "fluids/tpf/saturation/tpf_saturation.h"
#include "fluids/tpf/saturation/tpf_saturation_build.h"
#include "fluids/tpf/tpf_properties.h"
#include "fluids/tpf/tpf_system.h"
#include "fluids/tpf/transport/tpf_transport.h"
#include "fluids/tpf/transport/tpf_transport_ecs.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Printable names indexed by database fluid code; tpf_fluid_name and the messages of
// tpf_init_pure_fluid index them with the same code as TpfFluidDatabase, so both must keep the
// same order.
constexpr const char* kNames[kTpfDatabaseFluids] = {
    "PH2",    "H2",     "N2",     "O2",       "CO2",       "H2O",    "H2O2",     "NH3",     "R22",    "R32",
    "R123",   "R125",   "R134A",  "R13B1",    "R143A",     "R152A",  "R236EA",   "R236FA",  "R245FA", "R1233ZD",
    "R1234YF", "R1234ZE", "NOVEC649", "R404A", "R407C",     "R410A",  "R507A",    "C2H4",    "CH4",    "C3H8",
    "C4H10",  "C5H10",  "C7H16",  "C8H18",    "C12H26",    "C2H6O",  "HE",       "KR",      "XE",     "AIR",
    "OH2",    "C4H10",  "CH4O",   "R1336MZZ", "NOVEC7000", "R227EA", "R601A",    "C2H6",    "R601",
};

// Model code for which tpf_init_pure_fluid fills the Helmholtz saturation curves of a record with
// components from tpf_pseudo_pure_curves instead of leaving them unbuilt.
constexpr int kPseudoPureCode = 21768;

// Model codes that take the Helmholtz set-up; for these the model row also supplies a mapping in
// word 3 and a shape-factor row in word 4.
bool IsHelmholtzCode(int code) {
    switch (code) {
        case 3: case 19634: case 21768: case 35794: case 44257: case 59736: case 77777:
            return true;
        default:
            return false;
    }
}

// The database holds doubles, so codes, set numbers and row counts are stored as whole numbers and
// read back through this cast.
int Word(const double (*entry)[kTpfDatabaseWords], int row, int word) {
    return static_cast<int>(entry[row][word]);  // truncates toward zero
}

void InvalidDatabaseIndex() {
    VexFprintf(stderr, "\nfluid database index is not a valid two-phase fluid index");
}

// A row counts as empty when it is absent or when its first word holds the unfilled marker.
bool Unfilled(const double* row) { return row == nullptr || row[0] == kTpfUnfilledRow; }

// The chosen model row's equation, ideal-gas part and shape factors must hold data.
const char* MissingData(int modelCode, int set, int idealRow, int ecsRow) {
    // Peng-Robinson sets are checked in place: the set must lie inside the table and its fifth
    // word must be non-zero. MBWR and Helmholtz rows come from their own lookups, and a null row
    // from a lookup also counts as missing.
    if (modelCode == kTpfModelPengRobinson) {
        if (set < 0 || set >= kPrSetRows || PrParameterSet[set][4] == 0.0 || Unfilled(PrParameterSet[set]))
            return "equation of state";
    } else if (modelCode == kTpfModelMbwr) {
        if (Unfilled(tpf_mbwr_table_row(set))) return "equation of state";
    } else if (Unfilled(tpf_helm_table_row(set))) {
        return "equation of state";
    }
    // The ideal-gas row must lie inside the table, be filled and have a positive first word.
    if (idealRow < 0 || idealRow >= kIdealGasRows || Unfilled(IdealGasTable[idealRow]) || IdealGasTable[idealRow][0] <= 0.0)
        return "ideal-gas part";
    // Only Helmholtz rows pass a shape-factor row; the -1 given for other models skips this check,
    // and so does any negative row from a Helmholtz entry.
    if (ecsRow >= 0 && Unfilled(tpf_ecs_table_row(ecsRow))) return "shape factors";
    return nullptr;
}

// Records the conductivity kind and, where kind and index name a known correlation, its function
// and data; any other kind or index leaves the function slot as it was. The enhancement kind is
// handled the same way in the second switch.
void SelectConductivity(TpfFluid* f, int kind, int index, int ekind, int eindex) {
    f->conductivity_kind = kind;
    int ci = -1, vi = -1;
    switch (kind) {
        case 1:
            // An unfilled entry leaves the slot empty: the property then names the missing correlation.
            f->conductivity_data = tpf_conductivity_model(index);
            if (f->conductivity_data != nullptr) f->conductivity = tpf_conductivity_general;
            break;
        case 3:
            if (index == 0) f->conductivity = tpf_conductivity_water;
            break;
        case 4:
            // A set that is not filled, or a reference without the correlation, leaves the slot empty.
            tpf_ecs_transport_by_set(&f->ecs_transport, index, &ci, &vi);
            if (ci >= 0) f->conductivity_data = tpf_conductivity_model(ci);
            if (f->ecs_transport != nullptr && f->conductivity_data != nullptr) f->conductivity = tpf_conductivity_ecs;
            break;
        // The mixture function is set even when no conductivity correlation is found and ci stays
        // -1; DropUncoveredMixtureTransport may still empty the slot afterwards.
        case 5:
            tpf_ecs_transport_default(&f->ecs_transport, &ci, &vi);
            if (ci >= 0) f->conductivity_data = tpf_conductivity_model(ci);
            f->conductivity = tpf_conductivity_ecs_mixture;
            break;
        case 6: {
            static constexpr TpfConductivityFunction kOwn[] = {tpf_conductivity_helium, tpf_conductivity_xenon,
                                                               tpf_conductivity_ethylene};
            if (index >= 0 && index <= 2) f->conductivity = kOwn[index];
            break;
        }
        default:
            break;
    }
    // Kind 1 takes an enhancement record by index and kind 3 one made for this record, both
    // evaluated by the general function; kind 2 picks a function of its own, where indices 4 and 5
    // both take tpf_enhancement_none.
    switch (ekind) {
        case 1:
            f->critical_enhancement_data = tpf_enhancement_record(eindex);
            f->critical_enhancement = tpf_critical_enhancement;
            break;
        case 3:
            f->critical_enhancement_data = tpf_enhancement_mixture_record(f);
            f->critical_enhancement = tpf_critical_enhancement;
            break;
        case 2: {
            static constexpr TpfEnhancementFunction kOwn[] = {tpf_enhancement_methane, tpf_enhancement_ammonia,
                                                              tpf_enhancement_helium,  tpf_enhancement_r123,
                                                              tpf_enhancement_none,    tpf_enhancement_none};
            if (eindex >= 0 && eindex <= 5) f->critical_enhancement = kOwn[eindex];
            break;
        }
        default:
            break;
    }
}

// Same pattern for viscosity with its own kind numbering: kind 4 takes the water correlation
// whatever the index, and kind 2 maps index 0 to helium, 1 to 3 to hydrogen, 4 to methanol and 5
// to ethylene.
void SelectViscosity(TpfFluid* f, int kind, int index) {
    f->viscosity_kind = kind;
    int ci = -1, vi = -1;
    switch (kind) {
        case 1:
            f->viscosity_data = tpf_viscosity_model(index);
            if (f->viscosity_data != nullptr) f->viscosity = tpf_viscosity_general;
            break;
        case 2:
            if (index == 0) f->viscosity = tpf_viscosity_helium;
            if (index >= 1 && index <= 3) f->viscosity = tpf_viscosity_hydrogen;
            if (index == 4) f->viscosity = tpf_viscosity_methanol;
            if (index == 5) f->viscosity = tpf_viscosity_ethylene;
            break;
        case 4:
            f->viscosity = tpf_viscosity_water;
            break;
        case 5:
            // As with conductivity kind 4, the slot is set only when both the transport set and
            // its viscosity correlation exist.
            tpf_ecs_transport_by_set(&f->ecs_transport, index, &ci, &vi);
            if (vi >= 0) f->viscosity_data = tpf_viscosity_model(vi);
            if (f->ecs_transport != nullptr && f->viscosity_data != nullptr) f->viscosity = tpf_viscosity_ecs;
            break;
        case 6:
            tpf_ecs_transport_default(&f->ecs_transport, &ci, &vi);
            if (vi >= 0) f->viscosity_data = tpf_viscosity_model(vi);
            f->viscosity = tpf_viscosity_ecs_mixture;
            break;
        default:
            break;
    }
}

// A component whose transport has no Lennard-Jones pair or background (a correlation of its own)
// gives the mixture's corresponding-states transport nothing to mix: the slot stays empty, so that
// a property call names the missing correlation rather than answering with a wrong value.
void DropUncoveredMixtureTransport(TpfFluid* f) {
    // Records without components keep their transport slots.
    if (f->component_count == 0) return;
    if (f->viscosity == tpf_viscosity_ecs_mixture && !tpf_ecs_mixture_viscosity_covered(f)) f->viscosity = nullptr;
    if (f->conductivity == tpf_conductivity_ecs_mixture && !tpf_ecs_mixture_conductivity_covered(f))
        f->conductivity = nullptr;
}

// Mixture record, departure caches and the reducing values of the fluid's own composition.
int BuildMixtureModel(TpfFluid* f) {
    // Needs the components and mole fractions already in place; returns 2 if the mixture record
    // cannot be built. For a reducing volume vr the reducing density is 1/vr and density_factor is
    // vr over the molar mass in g; e.g. vr 0.25 with 50 g gives 4 and 0.005.
    f->mixture_model = tpf_mix_build(f);
    if (f->mixture_model == nullptr) return 2;
    f->mixture_caches = tpf_departure_cache_new();
    f->mixture_model->t_red = tpf_mix_reducing_temperature(f, f->mole_fractions);
    const double vr = tpf_mix_reducing_volume(f, f->mole_fractions);
    f->mixture_model->rho_red = 1.0 / vr;
    f->mixture_model->density_factor = vr / f->molar_mass_g;
    return 0;
}

// Load order matters: the parameter set fills the critical values, limits and gas constant, and
// the molar mass must be known before the saturation curves get their critical density.
void SetUpPengRobinson(TpfFluid* f, int set) {
    f->pr_model = pr_new_model();
    f->pr_model->params = pr_load_set(set, &f->t_crit, &f->p_crit, &f->rho_crit, &f->t_min, &f->t_max, &f->p_max,
                                      &f->rho_max, &f->gas_constant, &f->acentric_factor);
    f->molar_mass_g = f->pr_model->params->molar_mass_g;
    PureSaturationCurves* curves = f->pr_model->saturation;
    curves->t_crit = f->t_crit;
    // The curves hold the critical pressure scaled by 1000 and the density multiplied by the molar
    // mass in g, unlike the record's own critical values.
    curves->p_crit = 1000.0 * f->p_crit;
    curves->rho_crit = f->rho_crit * f->molar_mass_g;
    // Saturation is built from the minimum temperature loaded above, before the model slots are
    // set.
    tpf_pr_build_saturation(f->pr_model, f->t_min);
    f->model_kind = kTpfModelPengRobinson;
    tpf_set_model_slots(f, kTpfModelPengRobinson);
}

// Mirrors the Peng-Robinson set-up for an MBWR set, also passing the acentric factor to the
// saturation build.
void SetUpMbwr(TpfFluid* f, int set) {
    f->mbwr_model = tpf_mbwr_model_new();
    f->mbwr_model->coefficients = tpf_mbwr_load(set, &f->t_crit, &f->p_crit, &f->rho_crit, &f->t_min, &f->t_max,
                                                &f->p_max, &f->rho_max, &f->gas_constant, &f->acentric_factor);
    f->molar_mass_g = f->mbwr_model->coefficients->molar_mass;
    PureSaturationCurves* curves = f->mbwr_model->saturation;
    curves->t_crit = f->t_crit;
    curves->p_crit = 1000.0 * f->p_crit;
    curves->rho_crit = f->rho_crit * f->molar_mass_g;
    tpf_mbwr_build_saturation(f->mbwr_model, f->acentric_factor, f->t_min);
    f->model_kind = kTpfModelMbwr;
    tpf_set_model_slots(f, kTpfModelMbwr);
}

// Mapping 4 takes molar mass, critical values and limits from the shape factors of ecsRow, scaled
// by the set's reducing values; any other mapping reads them from the Helmholtz parameter set.
void SetUpHelmholtz(TpfFluid* f, int set, int mapping, int ecsRow) {
    TpfHelmholtzModel* m = f->helmholtz_model = tpf_helm_model_new();
    m->cache->set_row = set;
    m->params = tpf_helm_parameters(set, &f->t_min, &f->t_max, &f->p_max, &f->rho_max, &f->gas_constant,
                                    &f->acentric_factor);
    m->mapping = mapping;
    f->model_kind = kTpfModelHelmholtz;
    if (mapping == 4) {
        m->ecs = tpf_ecs_shape_factors(ecsRow, m->params->rho_red, m->params->t_red, &f->molar_mass_g, &f->t_crit,
                                       &f->p_crit, &f->rho_crit, &f->t_min, &f->t_max, &f->p_max, &f->rho_max);
        f->molar_mass = f->molar_mass_g / 1000.0;
        m->r_spec = f->gas_constant / f->molar_mass;
        m->inv_rho_red = 1.0 / (m->params->rho_red * f->molar_mass_g);
    } else {
        m->ecs = nullptr;
        f->t_crit = m->params->t_crit;
        f->p_crit = m->params->p_crit;
        f->rho_crit = m->params->rho_crit;
        f->molar_mass_g = m->params->molar_mass;
        // Both branches give the same specific gas constant, since R over the molar mass in kg
        // equals 1000 R over the molar mass in g; e.g. 8.314 with 28 g gives about 296.9.
        m->r_spec = 1000.0 * f->gas_constant / f->molar_mass_g;
        m->inv_rho_red = 1.0 / (f->molar_mass_g * m->params->rho_red);
    }
    // Curves are built here only for a record without components; a pseudo-pure record gets them
    // later in tpf_init_pure_fluid.
    if (f->component_count == 0) {
        SaturationCurves* curves = m->saturation;
        curves->t_crit = f->t_crit;
        curves->p_crit = 1000.0 * f->p_crit;
        curves->rho_crit = f->rho_crit * f->molar_mass_g;
        tpf_helmholtz_build_saturation(m, f->acentric_factor, f->t_min);
    }
    tpf_set_model_slots(f, kTpfModelHelmholtz);
}

}  // namespace

// The record comes zero-filled; the name and the numeric fields a set-up fills are then marked
// with -10 as not yet set. Returns null after reporting a failed allocation.
TpfFluid* tpf_fluid_new() {
    auto* f = static_cast<TpfFluid*>(VexCalloc(1, sizeof(TpfFluid)));
    if (f == nullptr) {
        AllocFailure("tpf_fluid_new");
        return nullptr;
    }
    std::snprintf(f->name, sizeof f->name, "%s", "blank media");
    f->fluid_code = -10;
    f->energy_offset = f->entropy_offset = -10.0;
    f->molar_mass = f->gas_constant = f->specific_gas_constant = -10.0;
    f->additive_ratio = f->additive_viscosity = -10.0;
    f->p_max = f->t_min = f->t_max = f->rho_max = -10.0;
    return f;
}

// A null record is ignored. Components are cleared recursively and freed first, then the mole
// fractions and whichever model records exist, before the fields are set back to the blank values
// of tpf_fluid_new.
void tpf_fluid_clear(TpfFluid* f) {
    if (f == nullptr) return;
    // The loop also stops at kTpfMaxComponents, so a larger count cannot index past the array.
    for (int i = 0; i < f->component_count && i < kTpfMaxComponents; ++i) {
        if (f->components[i] == nullptr) continue;
        tpf_fluid_clear(f->components[i]);
        VexFree(f->components[i]);
    }
    VexFree(f->mole_fractions);
    if (f->pr_model != nullptr) {
        pr_free_model(f->pr_model);
        VexFree(f->pr_model);
    }
    if (f->mbwr_model != nullptr) {
        tpf_mbwr_model_free(f->mbwr_model);
        VexFree(f->mbwr_model);
    }
    if (f->helmholtz_model != nullptr) {
        tpf_helm_model_free(f->helmholtz_model);
        VexFree(f->helmholtz_model);
    }
    if (f->mixture_caches != nullptr) tpf_departure_cache_free(f->mixture_caches);
    if (f->mixture_model != nullptr) {
        tpf_mix_release(f->mixture_model);
        VexFree(f->mixture_model);
    }
    // Back to blank; the conductivity and enhancement slots are left as they are.
    std::snprintf(f->name, sizeof f->name, "%s", "blank media");
    f->fluid_code = -10;
    f->acentric_factor = 0.0;
    f->energy_offset = f->entropy_offset = -10.0;
    f->molar_mass = f->gas_constant = f->specific_gas_constant = -10.0;
    f->additive_ratio = f->additive_viscosity = -10.0;
    f->p_max = f->t_min = f->t_max = f->rho_max = -10.0;
    f->component_count = 0;
    // Every component pointer is nulled, not only the first component_count, so a later set-up
    // starts from an empty array.
    for (TpfFluid*& c : f->components) c = nullptr;
    f->mole_fractions = nullptr;
    f->mixture_model = nullptr;
    f->pr_model = nullptr;
    f->mbwr_model = nullptr;
    f->helmholtz_model = nullptr;
    f->ideal_gas = nullptr;
    f->conductivity_data = nullptr;
    f->critical_enhancement_data = nullptr;
    f->viscosity_data = nullptr;
    f->ecs_transport = nullptr;
    f->surface_tension_data = nullptr;
    f->mixture_caches = nullptr;
    f->pressure = f->dpdv = f->dpdt = f->internal_pressure = f->cv = f->cv_direct = f->cp = nullptr;
    f->viscosity = nullptr;
    f->saturation_split = nullptr;
}

// Picks the model a database fluid is given as a component of a mixture; codes outside the
// database give 0.
int tpf_default_model_code(int k) {
    if (k < 0 || k >= kTpfDatabaseFluids) return 0;
    const double (*entry)[kTpfDatabaseWords] = TpfFluidDatabase[k];
    const int n = Word(entry, 0, 0);
    // With one model row that row's code is used; with two rows of which one is MBWR the fixed
    // code 35794 is returned, which need not match either row; other entries use word 4 of the
    // header row.
    if (n == 1) return Word(entry, 2, 0);
    if (n == 2 && (Word(entry, 2, 0) == kTpfModelMbwr || Word(entry, 3, 0) == kTpfModelMbwr)) return 35794;
    return Word(entry, 0, 4);
}

// Codes outside the database table name four blends; any other code gives "Unknown fluid". out
// must hold kTpfNameSize bytes.
void tpf_fluid_name(int code, char* out) {
    const char* name = "Unknown fluid";
    if (code >= 0 && code < kTpfDatabaseFluids) name = kNames[code];
    else if (code == 476) name = "R454C";
    else if (code == 548) name = "R450A";
    else if (code == 552) name = "R452B";
    else if (code == 802) name = "R455A";
    std::snprintf(out, kTpfNameSize, "%s", name);
}

namespace {

// Appends text to a name of kTpfNameSize bytes, cutting what does not fit.
void AppendCut(char* name, const std::string& text) {
    // When name already fills its buffer, room is 0 and only the terminator is rewritten. With a
    // size of 64, used 60 and a 10-character text, room is 3, three characters are copied and the
    // terminator lands at byte 63.
    const std::size_t used = std::strlen(name);
    const std::size_t room = static_cast<std::size_t>(kTpfNameSize) - 1 - std::min(used, std::size_t{kTpfNameSize - 1});
    const std::size_t n = std::min(room, text.size());
    std::memcpy(name + used, text.data(), n);
    name[used + n] = '\0';
}

}  // namespace

void tpf_append_component_name(char* name, double percent, int code) {
    // The whole number is kept: a component at 100 % reads "100% ", not "10% ".
    char component[kTpfNameSize];
    tpf_fluid_name(code, component);
    char number[64];
    // %2.0f rounds to a whole number with a minimum width of 2, so 5.4 gives " 5" and 33.3 gives
    // "33".
    std::snprintf(number, sizeof number, "%2.0f", percent);
    AppendCut(name, std::string(number) + "% " + component);
}

// Fractions are turned into percent of their sum, so they need not add up to 1: fractions 1 and 3
// give 25% and 75%. If they sum to 0 or less, every component reads 0%. Parts are joined by ", "
// and the whole is cut to kTpfNameSize.
void tpf_mixture_name(int n, double* fractions, int* codes, char* out) {
    std::snprintf(out, kTpfNameSize, "%s", "user defined mixture of ");
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += fractions[i];
    for (int i = 0; i < n; ++i) {
        if (i > 0) AppendCut(out, ", ");
        tpf_append_component_name(out, sum > 0.0 ? 100.0 * fractions[i] / sum : 0.0, codes[i]);
    }
}

// Narrows the mixture's range to what every component covers: highest minimum temperature, lowest
// maximum temperature, pressure and density. The mixture's molar mass must be set before this
// runs; with no components the fields stay unchanged.
void tpf_mixture_limits(TpfFluid* m) {
    for (int i = 0; i < m->component_count; ++i) {
        const TpfFluid* c = m->components[i];
        // Component density limits are rescaled by the molar mass ratio: a limit of 10 for a
        // component of molar mass 0.02 in a mixture of 0.04 becomes 5.
        const double rhoMax = c->rho_max * c->molar_mass / m->molar_mass;
        if (i == 0) {
            m->t_min = c->t_min;
            m->t_max = c->t_max;
            m->p_max = c->p_max;
            m->rho_max = rhoMax;
            continue;
        }
        m->t_min = std::max(m->t_min, c->t_min);
        m->t_max = std::min(m->t_max, c->t_max);
        m->p_max = std::min(m->p_max, c->p_max);
        m->rho_max = std::min(m->rho_max, rhoMax);
    }
    // The corresponding-states transport, when present, gets the same limits.
    if (m->ecs_transport != nullptr) tpf_ecs_transport_set_limits(m->ecs_transport, m->p_max, m->t_min, m->t_max, m->rho_max);
}

// Element 27 sets the additive ratio and 45 the additive viscosity; an unknown fluid index or any
// other element returns 2 and changes nothing.
int setPropsTPF_(int* fluidIndex, int* elementId, double* value) {
    TpfFluid* f = tpf_checked_fluid(*fluidIndex);
    if (f == nullptr) return 2;
    if (*elementId == 27) {
        f->additive_ratio = *value;
        return 0;
    }
    if (*elementId == 45) {
        f->additive_viscosity = *value;
        return 0;
    }
    VexFprintf(stderr, "\nInvalid element id = %d when calling setPropsTPF_", *elementId);
    return 2;
}

// Kinds 10 to 12 read the curves' t_max_t, p_max_t and rho_max_t, and 20 to 22 their t_max_p,
// p_max_p and rho_max_p. Peng-Robinson and MBWR records give their critical values for both
// groups. An unknown fluid writes 0; an unknown kind, or a record with no matching model, leaves
// out unchanged.
void tpf_critical_point(int fluidIndex, int kind, double* out) {
    const TpfFluid* f = tpf_checked_fluid(fluidIndex);
    if (f == nullptr) {
        *out = 0.0;
        return;
    }
    const SaturationCurves* curves = nullptr;
    // A model kind whose model pointer is null finds no curves here and none in the pure branch,
    // so the call returns without writing.
    if (f->model_kind == kTpfModelHelmholtz && f->helmholtz_model != nullptr) curves = f->helmholtz_model->saturation;
    if (f->model_kind == kTpfModelMixture && f->mixture_model != nullptr) curves = f->mixture_model->saturation;
    if (curves != nullptr) {
        switch (kind) {
            case 10: *out = curves->t_max_t; break;
            case 11: *out = curves->p_max_t; break;
            case 12: *out = curves->rho_max_t; break;
            case 20: *out = curves->t_max_p; break;
            case 21: *out = curves->p_max_p; break;
            case 22: *out = curves->rho_max_p; break;
            default: break;
        }
        return;
    }
    const PureSaturationCurves* pure = nullptr;
    if (f->model_kind == kTpfModelPengRobinson && f->pr_model != nullptr) pure = f->pr_model->saturation;
    if (f->model_kind == kTpfModelMbwr && f->mbwr_model != nullptr) pure = f->mbwr_model->saturation;
    if (pure == nullptr) return;
    if (kind == 10 || kind == 20) *out = pure->t_crit;
    if (kind == 11 || kind == 21) *out = pure->p_crit;
    if (kind == 12 || kind == 22) *out = pure->rho_crit;
}

// Sets up f as database fluid k with the model coded modelCode. The fluid code and cp slot are
// stored before any check, so a failed call still leaves them set.
int tpf_init_pure_fluid(TpfFluid* f, int k, int modelCode) {
    f->fluid_code = k;
    f->cp = tpf_cp_slot;
    if (k < 0 || k >= kTpfDatabaseFluids) {
        InvalidDatabaseIndex();
        return 2;
    }
    const double (*entry)[kTpfDatabaseWords] = TpfFluidDatabase[k];
    const int n = Word(entry, 0, 0);
    int row = -1;
    for (int i = 0; i < n; ++i) {
        // Model rows start at row 2; the first row whose code equals modelCode is used.
        if (entry[2 + i][0] == static_cast<double>(modelCode)) {
            row = 2 + i;
            break;
        }
    }
    if (row < 0) {
        VexFprintf(stderr, "\nModel %d is not available for two-phase fluid %s\n", modelCode, kNames[k]);
        return 2;
    }
    const int set = Word(entry, row, 1), idealRow = Word(entry, row, 2);
    const bool helmholtz = IsHelmholtzCode(modelCode);
    // Other models get mapping 1 and shape-factor row -1, and the -1 makes MissingData skip the
    // shape-factor check.
    const int mapping = helmholtz ? Word(entry, row, 3) : 1;
    const int ecsRow = helmholtz ? Word(entry, row, 4) : -1;
    // No model is allocated before this check, so a fluid with missing data fails without building
    // anything.
    if (const char* missing = MissingData(modelCode, set, idealRow, ecsRow)) {
        VexFprintf(stderr, "\nNo data for model %d of two-phase fluid %s: %s\n", modelCode, kNames[k], missing);
        return 2;
    }
    if (modelCode == kTpfModelPengRobinson) SetUpPengRobinson(f, set);
    else if (modelCode == kTpfModelMbwr) SetUpMbwr(f, set);
    else if (helmholtz) SetUpHelmholtz(f, set, mapping, ecsRow);
    f->ideal_gas = tpf_ideal_gas_record(idealRow);
    f->molar_mass = f->molar_mass_g / 1000.0;
    f->specific_gas_constant = f->gas_constant / f->molar_mass;
    f->t_triple = entry[1][0];
    f->p_triple = 1000.0 * entry[1][1];
    // The triple-point row is scaled like the saturation curves: pressure times 1000 and liquid
    // density times the molar mass in g.
    f->rho_triple_liquid = f->molar_mass_g * entry[1][2];
    const int v = Word(entry, 0, 1), c = Word(entry, 0, 2);
    // Header words 1 and 2 give the counts v and c of viscosity and conductivity rows; e.g. n 2, v
    // 1 and c 1 put viscosity at row 4, conductivity at 5 and surface tension at 6. Only the first
    // row of each group is read.
    const int viscosityRow = n + 2, conductivityRow = n + 2 + v, surfaceRow = n + 2 + v + c;
    SelectConductivity(f, Word(entry, conductivityRow, 0), Word(entry, conductivityRow, 1),
                       Word(entry, conductivityRow, 2), Word(entry, conductivityRow, 3));
    SelectViscosity(f, Word(entry, viscosityRow, 0), Word(entry, viscosityRow, 1));
    DropUncoveredMixtureTransport(f);
    // Viscosity kind 6 uses the mixture's corresponding-states transport, which needs the mixture
    // record; if that cannot be built the set-up fails.
    if (f->viscosity_kind == 6 && BuildMixtureModel(f) != 0) return 2;
    f->surface_tension_data = tpf_surface_tension_record(Word(entry, surfaceRow, 0), Word(entry, surfaceRow, 1));
    if (modelCode == kPseudoPureCode && f->component_count != 0 && f->helmholtz_model != nullptr) {
        SaturationCurves* curves = f->helmholtz_model->saturation;
        // A curve that could not be built leaves its handle at -1: such a fluid must not pass
        // for a ready one.
        const int status = tpf_pseudo_pure_curves(f->fluid_code, curves);
        // The critical values are taken from the curves before the status is checked, so they are
        // set even when the build failed.
        curves->t_crit = curves->t_max_t;
        curves->p_crit = curves->p_max_t;
        curves->rho_crit = curves->rho_max_t;
        if (status == 2) {
            VexFprintf(stderr, "\nTwo-phase fluid initialization failure");
            return 2;
        }
    }
    return 0;
}

// One component sets f up as database fluid a with model b. Several components are first each set
// up with their default model; then f becomes a mixture when b is the mixture model, or is
// otherwise set up as fluid a with model b over those components. Returns the larger of the
// component and own status.
int tpf_init_fluid(TpfFluid* f, int a, int b, int n, int* codes, double* w) {
    if (n > kTpfMaxComponents) {
        VexFprintf(stderr, "\nA two-phase mixture has at most 5 components (%d given)\n", n);
        return 2;
    }
    // n must lie between 1 and kTpfMaxComponents, and the mixture model needs at least two.
    if (n < 1 || (b == kTpfModelMixture && n < 2)) {
        VexFprintf(stderr, "\nA two-phase mixture needs at least 2 components (%d given)\n", n);
        return 2;
    }
    f->fluid_code = a;
    int status = 0;
    // With one component, codes and w are read only when a is the user mixture code.
    if (n == 1) {
        f->component_count = 0;
    } else {
        if (codes == nullptr || w == nullptr) {
            InvalidDatabaseIndex();
            return 2;
        }
        f->mole_fractions = static_cast<double*>(VexCalloc(static_cast<std::size_t>(n), sizeof(double)));
        if (f->mole_fractions == nullptr) {
            AllocFailure("tpf_init_fluid");
            return 2;
        }
        // Each component joins the record as soon as it exists, so that the record's clearing
        // frees it whatever happens later.
        for (int i = 0; i < n; ++i) {
            f->components[i] = tpf_fluid_new();
            f->components[i]->fluid_code = codes[i];
            f->component_count = i + 1;
        }
        for (int i = 0; i < n; ++i) {
            TpfFluid* c = f->components[i];
            // For a code outside the database the default model is 0 and goes unused.
            const int model = tpf_default_model_code(codes[i]);
            if (codes[i] < 0 || codes[i] >= kTpfDatabaseFluids) {
                InvalidDatabaseIndex();
                status = 2;
            } else {
                status = std::max(status, tpf_init_pure_fluid(c, codes[i], model));
            }
            // A failing component ends the set-up at once; components after it stay blank.
            if (status == 2) {
                VexFprintf(stderr, "\nTwo-phase fluid initialization failure");
                return 2;
            }
            tpf_fluid_name(codes[i], c->name);
        }
        // The given fractions w go to f->mole_fractions here; the mixture branch reads them for
        // molar mass, gas constant and reducing values.
        tpf_mix_mole_fractions(f, w);
    }
    if (a == kTpfUserMixtureCode) tpf_mixture_name(n, w, codes, f->name);
    else tpf_fluid_name(a, f->name);
    int own = 0;
    if (b == kTpfModelMixture) {
        f->model_kind = kTpfModelMixture;
        f->fluid_code = a;
        f->cp = tpf_cp_slot;
        tpf_set_model_slots(f, kTpfModelMixture);
        // Order matters below: the pressure slot set by tpf_set_model_slots and the mixture record
        // built by BuildMixtureModel must both exist before p_crit is computed.
        f->molar_mass = tpf_mix_molar_mass(f, f->mole_fractions);
        f->molar_mass_g = 1000.0 * f->molar_mass;
        f->gas_constant = 0.0;
        // The gas constant is the mole-fraction-weighted mean over the components; e.g. fractions
        // 0.5 and 0.5 of 8 and 10 give 9.
        for (int i = 0; i < f->component_count; ++i) f->gas_constant += f->mole_fractions[i] * f->components[i]->gas_constant;
        f->specific_gas_constant = f->gas_constant / f->molar_mass;
        int ci = -1, vi = -1;
        tpf_ecs_transport_default(&f->ecs_transport, &ci, &vi);
        if (ci >= 0) f->conductivity_data = tpf_conductivity_model(ci);
        f->conductivity = tpf_conductivity_ecs_mixture;
        f->critical_enhancement_data = tpf_enhancement_mixture_record(f);
        f->critical_enhancement = tpf_critical_enhancement;
        if (vi >= 0) f->viscosity_data = tpf_viscosity_model(vi);
        f->viscosity = tpf_viscosity_ecs_mixture;
        DropUncoveredMixtureTransport(f);
        if (BuildMixtureModel(f) != 0) return std::max(status, 2);
        tpf_mixture_limits(f);
        tpf_mix_critical_estimate(f, f->mole_fractions, &f->t_crit, &f->rho_crit);
        // The pressure slot takes the density multiplied by the molar mass in g, and its result is
        // divided by 1000 for p_crit, the reverse of the scaling the saturation curves use.
        f->p_crit = f->pressure(f, f->rho_crit * f->molar_mass_g, f->t_crit) / 1000.0;
        // A failed saturation build does not stop the call: the record stays as built and 2 is
        // returned.
        if (tpf_mixture_saturation_build(f) == 1) {
            VexFprintf(stderr, "\nmixture saturation curve process error: unable to determine saturation curve");
            VexFprintf(stderr, "\ntwo-phase fluid mixture initialization error");
            own = 2;
        }
    } else if (a >= 0 && a < kTpfDatabaseFluids) {
        // With several components this sets f up over them as database fluid a, which is the case
        // where the pseudo-pure branch of tpf_init_pure_fluid fills the saturation curves.
        own = tpf_init_pure_fluid(f, a, b);
    } else {
        InvalidDatabaseIndex();
        own = 2;
    }
    return std::max(status, own);
}
