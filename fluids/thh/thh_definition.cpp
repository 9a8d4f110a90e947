/*
 * Builds and revises th_fluid records in the fluid registry, each selected by index. The sources
 * are a characteristic vector, Tait data with a new reference point, the gas and vapour part,
 * vapour-pressure laws, viscosity or conductivity laws given as text, and user law hooks. Text
 * laws are compiled into handles by strinitu, and the vapour-pressure pair is evaluated at once so
 * pvaph and pvapl hold values converted from barA. The vector (liquids only), Tait and gas-part
 * definitions finish in thh_reference_state, which fills liquid_density_ref and
 * gas_mass_fraction_ref from a temporary node at kThhPatm and 0 degC. tf_create_iso_patrho_
 * samples density along a pressure grid and fits the spline p(rho).
 */
#include "fluids/thh/thh_definition.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fluids/thh/thh_laws.h"
#include "fluids/thh/thh_report.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "runtime/util/path_expansion.h"
#include "tables/splines/cubic_spline_1d.h"
#include "tables/strinit/strinit.h"

namespace {

// Copies at most 256 characters and writes the terminator at index 256 itself, because strncpy
// leaves none when the source is that long, so name must hold 257 chars. A null name gives an
// empty name.
void CopyName(th_fluid* fluid, const char* name) {
    std::strncpy(fluid->name, name != nullptr ? name : "", 256);
    fluid->name[256] = '\0';
}

// There is no bounds check, so index must name an existing slot of the registry array.
th_fluid* Fluid(int index) { return &thh_registry()->fluids[index]; }

// Viscosity log10 polynomial: coefficient index of dT^i dp^j (-1: no term).
constexpr int kViscosityTerm[4][4] = {{-1, 0, 4, 8}, {2, 1, 5, 9}, {3, 7, 6, 10}, {11, 12, 13, 14}};
// Conductivity polynomial (the constant is lambda0).
constexpr int kConductivityTerm[4][4] = {{-1, 2, 4, 8}, {0, 3, 5, 9}, {1, 7, 6, 10}, {-1, -1, -1, -1}};

// Builds C(n,k) as a running product that stays integral at each step. For C(3,2), i=1 gives r =
// 1*2/1 = 2 and i=2 gives r = 2*3/2 = 3.
double Binomial(int n, int k) {
    double r = 1.0;
    for (int i = 1; i <= k; ++i) r = r * (n - k + i) / i;
    return r;
}

// Re-expands sum c[term[i][j]] dT^i dp^j about (sT, sp): the new coefficients and the value
// of the old polynomial at the shift (its constant term is taken as zero).
double Recentre(double* c, const int (&term)[4][4], double sT, double sp, bool full, const int* short_terms,
                int short_count) {
    // a holds the old polynomial as a dense 4x4 array. Cells with no term stay zero, and so do
    // terms not listed in short_terms when full is false. Both tables map [0][0] to -1, so the
    // constant is zero here.
    double a[4][4] = {};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int k = term[i][j];
            if (k < 0) continue;
            bool used = full;
            for (int m = 0; m < short_count && !used; ++m) used = short_terms[m] == k;
            a[i][j] = used ? c[k] : 0.0;
        }
    // value is the old polynomial at (sT, sp). It is returned so the caller can move its own
    // constant (visc0 or lambda0) by it.
    double value = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) value += a[i][j] * std::pow(sT, i) * std::pow(sp, j);
    // Taylor re-expansion: the new coefficient of dT^i dp^j is the sum over u>=i, v>=j of C(u,i)
    // C(v,j) a[u][v] sT^(u-i) sp^(v-j). Every mapped index is rewritten, so for the viscosity
    // short set {0,2,3} only c[0], c[2] and c[3] come out nonzero. Example: c[2]=-0.01, c[3]=1e-4,
    // sT=10, sp=0 gives value -0.1+0.01 = -0.09 and new c[2] = -0.01 + 2*1e-4*10 = -0.008.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int k = term[i][j];
            if (k < 0) continue;
            double sum = 0.0;
            for (int u = i; u < 4; ++u)
                for (int v = j; v < 4; ++v)
                    sum += Binomial(u, i) * Binomial(v, j) * a[u][v] * std::pow(sT, u - i) * std::pow(sp, v - j);
            c[k] = sum;
        }
    return value;
}

// Compiles a vapour-pressure expression or table with one input named T into an object handle; the
// unit list gives the result in barA and T in degC. A negative handle means failure.
int MakePvapObject(const char* text) {
    static const char* const kNames[] = {"T"};
    static const char* const kUnits[] = {"barA", "degC"};
    int dimension = 1, count = 1, interpolation = 3, disc = 0;
    int indicators[4] = {1, 1, 1, 1}, modes[4] = {1, 1, 1, 1};
    double ends[4] = {0, 0, 0, 0};
    return strinitu(text, &dimension, const_cast<char**>(kNames), &count, &interpolation, indicators, modes, ends,
                    &disc, const_cast<char**>(kUnits));
}

// Defaults for user-law fluids. It sets no law hook and not cavitation_model, so the caller's
// values survive. char_kind 2 together with a user_rho hook is what NoGasZone tests in the density
// code, and pvapl stays below pvaph as tfupdatepvap requires.
void SetUserDefaults(th_fluid* fluid) {
    fluid->char_kind = 2;
    fluid->thh_mode = 1;
    fluid->inittemp = 1;
    fluid->aeration = 1;
    fluid->solubility_law = 1;
    fluid->tau_aeration = 0.001;
    fluid->tau_dissolution = 0.1;
    fluid->liquid_density_ref = 1000;
    fluid->psat = 2.5e8;
    fluid->pmax = 2.5e8;
    fluid->tmin = 0;
    fluid->tmax = 100;
    fluid->gas_mass_fraction_ref = 1e-5;
    fluid->pvaph = 50000;
    fluid->pvapl = 40000;
    fluid->pref = fluid->pref_rho = fluid->pref_cp = fluid->pref_energy = kThhPatm;
    fluid->tref_energy = 20;
    fluid->href = 0;
    fluid->sref = 0;
    fluid->ambt = 20;
    fluid->cp_gas = 1004;
    fluid->cp_vapour = 1850;
    fluid->lambda_gas = 0.026;
    fluid->lambda_vapour = 0.017;
    fluid->gas_density_ref = 1.2;
    fluid->vapour_density_ref = 1.2;
    fluid->polytropic_index = 1.4;
    fluid->solubility = 0.09;
}

}  // namespace

void thh_reference_state(int index) {
    ThhFluidRegistry* registry = thh_registry();
    // busy makes tfupdatepvap return at once, so vapour-pressure laws are not evaluated while the
    // reference node is built. All three flags are cleared at the end whichever branch ran.
    registry->quiet = 1;
    registry->busy = 1;
    Fluid(index)->defining = 1;
    double p = kThhPatm, T = 0.0;
    ThhNode node;
    tfinittempnode(&node, &p, &T, &index);
    th_fluid* fluid = Fluid(index);
    const int model = fluid->cavitation_model;
    // For models 0, 2 and 3 the pure liquid density at the reference is stored, and the gas volume
    // fraction is turned into a mass fraction, the inverse of tfgasvolfrac. Example: a = 0.01,
    // rho_g = 1.2 and rho_l = 1000 give 0.012/(990+0.012) ≈ 1.21e-5.
    if (model == 0 || model == 2 || model == 3) {
        const double rho_l = tfrholiqnode(&node);
        const double a = fluid->gas_content;
        fluid->liquid_density_ref = rho_l;
        fluid->gas_mass_fraction_ref = fluid->gas_density_ref * a / (rho_l * (1 - a) + fluid->gas_density_ref * a);
    } else {
        tfrhonode(&node);
    }
    // Registry and record are fetched again rather than reused from before the node calls.
    registry = thh_registry();
    registry->quiet = 0;
    registry->busy = 0;
    Fluid(index)->defining = 0;
}

// Fills record index from vector q: q[0] is the ambient temperature, q[1] the kind, q[59..70] the
// gas and vapour part. Kinds 20 and 2 are liquids whose polynomial data q[2..58] are read. Kind
// 200 is accepted with only the gas part read, and any other kind stops the run.
void tfregisterfluid(double* q, const char* name, int index, int cavitation_model) {
    thCreateFluidProp(index);
    th_fluid* f = Fluid(index);
    CopyName(f, name);
    f->cavitation_model = cavitation_model;
    f->ambt = q[0];
    f->char_kind = q[1];
    const bool liquid = q[1] == 20.0 || q[1] == 2.0;
    if (!liquid && q[1] != 200.0) {
        VexFprintf(stderr, "\nThe file parameter in submodel TFFDx instance %d", index);
        VexFprintf(stderr, "\nis not a fluid characteristic file.\n");
        thh_stop();
    }
    if (liquid) {
        f->pref = f->pref_cp = f->pref_rho = q[2];
        f->tref = f->tref_cp = f->tref_rho = q[3];
        f->vol0 = q[4];
        f->visc0 = q[5];
        f->cp0 = q[6];
        f->lambda0 = q[7];
        f->pmin = q[8];
        f->pmax = q[9];
        f->tmin = q[10];
        f->tmax = q[11];
        // Volume and cp coefficients are stored multiplied by q[4] (vol0) and q[6] (cp0),
        // conductivity ones by q[7] (lambda0); viscosity coefficients are stored as given. Vector
        // order is not array order: q[22] goes to cp_coef[3] and q[23] to cp_coef[2].
        for (int i = 0; i < 5; ++i) f->v_coef[i] = q[12 + i] * q[4];
        f->visc_coef[2] = q[17];
        f->visc_coef[3] = q[18];
        f->visc_coef[0] = q[19];
        f->cp_coef[0] = q[20] * q[6];
        f->cp_coef[1] = q[21] * q[6];
        f->cp_coef[3] = q[22] * q[6];
        f->cp_coef[2] = q[23] * q[6];
        f->cond_coef[0] = q[24] * q[7];
        f->cond_coef[1] = q[25] * q[7];
        for (int i = 0; i < 6; ++i) f->v_coef[5 + i] = q[26 + i] * q[4];
        f->visc_coef[1] = q[32];
        for (int i = 0; i < 11; ++i) f->visc_coef[4 + i] = q[33 + i];
        for (int i = 0; i < 9; ++i) f->cond_coef[2 + i] = q[44 + i] * q[7];
        for (int i = 0; i < 6; ++i) f->cp_coef[4 + i] = q[53 + i] * q[6];
    }
    // Gas content arrives in percent, so q[59] = 5 gives 0.05.
    f->gas_content = q[59] / 100.0;
    f->polytropic_index = q[60];
    f->inv_polytropic_index = 1.0 / q[60];
    f->gas_viscosity = q[61];
    f->pvaph = q[62];
    f->pvapl = q[63];
    f->vapour_viscosity = q[64];
    f->vapour_molar_mass = q[65];
    f->gas_density_ref = q[66];
    f->cp_gas = q[67];
    f->cp_vapour = q[68];
    f->lambda_gas = q[69];
    f->lambda_vapour = q[70];
    // Vapour reference density from the constant pvaph; thh_set_pvap_laws_ repeats this after its
    // laws are evaluated.
    f->vapour_density_ref = 0.001 * f->pvaph * f->vapour_molar_mass / kThhVapourDensityDivisor;
    if (liquid) {
        // h_coef is derived from the cp and volume coefficients at tref_rho in kelvin. It is
        // computed only here, so later edits of v_coef, cp_coef or tref_rho do not reach it.
        const double TK = f->tref_rho + kThhKelvin;
        const double* v = f->v_coef;
        double* h = f->h_coef;
        h[0] = f->cp0;
        h[1] = f->cp_coef[0] / 2;
        h[2] = f->cp_coef[1] / 3;
        h[3] = f->vol0 - v[0] * TK;
        h[4] = -2 * TK * v[1];
        h[5] = (v[2] - v[3] * TK) / 2;
        h[6] = -2 * TK * v[7] / 2;
        h[7] = -v[7] / 2;
        h[8] = -v[1];
        h[9] = (v[4] - v[5] * TK) / 3;
        h[10] = -2 * TK * v[6] / 3;
        h[11] = -v[6] / 3;
        h[12] = (v[8] - v[9] * TK) / 4;
        h[13] = -2 * TK * v[10] / 4;
        h[14] = -v[10] / 4;
        thh_reference_state(index);
    }
    // The flags are cleared here as well because thh_reference_state ran only for liquids;
    // tfrebindnodes runs for every accepted kind.
    ThhFluidRegistry* registry = thh_registry();
    registry->quiet = 0;
    registry->busy = 0;
    Fluid(index)->defining = 0;
    tfrebindnodes();
}

// Defines a Tait-law fluid on record *index, with ref = {p, T, pmin, pmax, tmin, tmax}. Returns 2
// when a viscosity or conductivity text fails to compile, else 0; the reference state is computed
// either way.
int RegisterThFluidBdProp_(int* index, char* name, double ref[6], double tait[7], double cp[3], int* cp_law,
                           int* visc_unit, int* visc_law, char* visc_text, int* lambda_law, char* lambda_text,
                           int* tait_kind) {
    th_fluid* f = thh_fluid_for_call(index);
    const int n = *index;
    CopyName(f, name);
    f->tait_kind = *tait_kind;
    f->tait_rho0 = tait[0];
    f->tait_alpha = tait[1];
    f->tait_c = tait[2];
    for (int i = 0; i < 4; ++i) f->tait_b[i] = tait[3 + i];
    f->tait_cp[0] = cp[0];
    f->tait_cp[1] = cp[1];
    // For a fluid first defined by a liquid vector, the polynomials are re-expanded here, before
    // pref_rho and tref_rho are overwritten below. Done afterwards, old and new references would
    // be equal and the shift zero.
    if (f->char_kind == 20.0 || f->char_kind == 2.0) {
        double old_ref[2] = {f->pref_rho, f->tref_rho};
        double new_ref[2] = {ref[0], ref[1]};
        tfrecentreviscosity(index, old_ref, new_ref);
        tfrecentreconductivity(index, old_ref, new_ref);
    }
    f->pref = f->pref_cp = f->pref_rho = f->pref_energy = ref[0];
    f->tref = f->tref_cp = f->tref_rho = f->tref_energy = ref[1];
    f->pmin = ref[2];
    f->pmax = ref[3];
    f->tmin = ref[4];
    f->tmax = ref[5];
    f->href = f->sref = f->h_offset = f->s_offset = 0;
    // tait_kind 1 ignores cp[2] and forces cp_law 1.
    if (*tait_kind == 1) {
        f->tait_cp[2] = 0;
        f->cp_law = 1;
    } else {
        f->tait_cp[2] = cp[2];
        f->cp_law = *cp_law;
    }
    f->visc_unit = *visc_unit;
    f->visc_law = *visc_law;
    f->lambda_law = *lambda_law;
    int result = 0;
    // visc_law 2 is a text law in (T, P); visc_unit 1 selects cP, any other value cSt.
    if (*visc_law == 2) {
        if (tfstorestring(&f->visc_text, visc_text) != 0) thh_alloc_failure("RegisterThFluidBdProp_");
        static const char* const kCp[] = {"cP", "degC", "barA"};
        static const char* const kCst[] = {"cSt", "degC", "barA"};
        const int handle = tfinitlawtext(visc_text, const_cast<const char**>(*visc_unit == 1 ? kCp : kCst));
        // A handle of -1 is stored as well, so a failed law leaves visc_handle at -1.
        Fluid(n)->visc_handle = handle;
        if (handle == -1) result = 2;
    }
    if (*lambda_law == 2) {
        f = Fluid(n);
        if (tfstorestring(&f->lambda_text, lambda_text) != 0) thh_alloc_failure("RegisterThFluidBdProp_");
        static const char* const kUnits[] = {"W/m/degC", "degC", "barA"};
        const int handle = tfinitlawtext(lambda_text, const_cast<const char**>(kUnits));
        Fluid(n)->lambda_handle = handle;
        if (handle == -1) result = 2;
    }
    thh_reference_state(n);
    return result;
}

// Moves the viscosity law from old_ref = {p, T} to new_ref. The polynomial gives log10 of
// viscosity relative to visc0, so its value L at the shift becomes the factor e^(L ln 10), that is
// 10^L, for example L = -0.09 scales visc0 by about 0.81. char_kind 20 re-expands every term,
// other kinds only coefficients 0, 2 and 3.
void tfrecentreviscosity(int* index, double old_ref[2], double new_ref[2]) {
    th_fluid* f = thh_fluid_for_call(index);
    static const int kShort[] = {0, 2, 3};
    const double L = Recentre(f->visc_coef, kViscosityTerm, new_ref[1] - old_ref[1], new_ref[0] - old_ref[0],
                              f->char_kind == 20.0, kShort, 3);
    f->visc0 = f->visc0 * std::exp(L * 2.302585092994046);
}

// Conductivity is additive: the polynomial value at the shift is added to lambda0. Kind 20 uses
// all terms, other kinds only coefficients 0 and 1.
void tfrecentreconductivity(int* index, double old_ref[2], double new_ref[2]) {
    th_fluid* f = thh_fluid_for_call(index);
    static const int kShort[] = {0, 1};
    const double d = Recentre(f->cond_coef, kConductivityTerm, new_ref[1] - old_ref[1], new_ref[0] - old_ref[0],
                              f->char_kind == 20.0, kShort, 2);
    f->lambda0 += d;
}

// Writes the gas and vapour part of record *index, with gas_content in percent and forced to zero
// for model 0. The reference state is computed before the model-3 vapour laws are compiled.
// Returns the larger of the law and aeration results, so a 2 from either shows through.
int tfdefinegaspart(int* cavitation_model, double* gas_content, double* n, double* gas_viscosity, double* pvaph,
                    double* pvapl, double* vapour_viscosity, double* vapour_molar_mass, double* gas_density,
                    double* cp_gas, double* cp_vapour, double* lambda_gas, double* lambda_vapour, char* pvaph_text,
                    char* pvapl_text, int* aeration, double* tau_aeration, double* tau_dissolution, int* index) {
    th_fluid* f = thh_fluid_for_call(index);
    const int i = *index;
    f->cavitation_model = *cavitation_model;
    f->gas_content = *cavitation_model == 0 ? 0.0 : *gas_content / 100.0;
    f->polytropic_index = *n;
    f->inv_polytropic_index = 1.0 / *n;
    f->gas_viscosity = *gas_viscosity;
    f->pvaph = *pvaph;
    f->pvapl = *pvapl;
    f->vapour_viscosity = *vapour_viscosity;
    f->vapour_molar_mass = *vapour_molar_mass;
    f->gas_density_ref = *gas_density;
    f->cp_gas = *cp_gas;
    f->cp_vapour = *cp_vapour;
    f->lambda_gas = *lambda_gas;
    f->lambda_vapour = *lambda_vapour;
    f->vapour_density_ref = 0.001 * f->pvaph * f->vapour_molar_mass / kThhVapourDensityDivisor;
    thh_reference_state(i);
    int laws = 0;
    if (*cavitation_model == 3) laws = thh_set_pvap_laws_(pvaph_text, pvapl_text, index);
    const int aer = tfsetaerdyn(aeration, tau_aeration, tau_dissolution, index);
    return laws > aer ? laws : aer;
}

// Stores and compiles both texts. Both are compiled even when the first fails, so each error is
// printed, and any failure returns 2 before evaluation. Otherwise both laws are evaluated at 0
// degC through tfupdatepvap, which needs busy cleared, and vapour_density_ref is recomputed from
// the new pvaph.
int thh_set_pvap_laws_(char* pvaph_text, char* pvapl_text, int* index) {
    th_fluid* f = thh_fluid_for_call(index);
    if (tfstorestring(&f->pvaph_text, pvaph_text) != 0 || tfstorestring(&f->pvapl_text, pvapl_text) != 0)
        thh_alloc_failure("thh_set_pvap_laws_");
    const int high = MakePvapObject(pvaph_text);
    thh_fluid_for_call(index)->pvaph_handle = high;
    int result = 0;
    if (high < 0) {
        VexFprintf(stderr, "Error while loading pvaph2T string\n");
        result = 2;
    }
    const int low = MakePvapObject(pvapl_text);
    thh_fluid_for_call(index)->pvapl_handle = low;
    if (low < 0) {
        VexFprintf(stderr, "Error while loading pvapl2T string\n");
        result = 2;
    }
    if (result != 0) return result;
    double T = 0.0;
    tfupdatepvap(&T, index);
    f = thh_fluid_for_call(index);
    f->vapour_density_ref = 0.001 * f->vapour_molar_mass * f->pvaph / kThhVapourDensityDivisor;
    return 0;
}

// Evaluates both laws at *T in degC and stores them converted from barA by kThhBar. With quiet at
// 0 it first stops the run when pvapl is negative or not below pvaph, or when pvaph exceeds psat.
// With quiet set the values are stored unchecked, and the result is 0 on every path.
int tfupdatepvap(double* T, int* index) {
    ThhFluidRegistry* registry = thh_registry();
    th_fluid* f = thh_fluid_for_call(index);
    if (registry->busy == 1) return 0;
    // Without registered laws (a vector definition not completed by its gas part) the
    // constant vapour pressures stand; handle 0 would be some other object.
    if (f->pvaph_text == nullptr || f->pvapl_text == nullptr) return 0;
    double high = 0.0, low = 0.0;
    streval(&f->pvaph_handle, T, &high);
    streval(&f->pvapl_handle, T, &low);
    if (registry->quiet == 0) {
        if (low >= high || low < 0) {
            VexFprintf(stderr, "Error in vapor pressure definition for fluid with thermal hydraulic index %d\n", *index);
            VexFprintf(stderr,
                       "Expressions or databases given for pvapl and pvaph should guarantee 0 <= pvapl <= pvaph for "
                       "every temperature reachable in the system\n");
            VexFprintf(stderr, "Though, for T = %f degC, pvapl = %f barA and pvaph = %f barA.\n", *T, low, high);
            VexFprintf(stderr, "Terminating the program.\n");
            thh_stop();
        }
        // psat is kept in Pa and the laws give barA, hence the division.
        if (high > f->psat / kThhBar) {
            VexFprintf(stderr,
                       "Error in vapor/saturation pressure definition for fluid with thermal hydraulic index %d\n",
                       *index);
            VexFprintf(stderr,
                       "Expression or database given for pvaph should guarantee pvaph <= psat for every temperature "
                       "reachable in the system\n");
            VexFprintf(stderr, "Though, for T = %f degC, pvaph (%f barA) is greater than psat (%f barA).\n", *T, high,
                       f->psat / kThhBar);
            VexFprintf(stderr, "Terminating the program.\n");
            thh_stop();
        }
    }
    f->pvaph = kThhBar * high;
    f->pvapl = kThhBar * low;
    return 0;
}

// Compiles a text law of two inputs, T then P. units lists the result unit first, then the units
// of T and P, as in the cP and W/m/degC lists. Prints the text and returns -1 on failure, else the
// handle.
int tfinitlawtext(const char* text, const char* units[3]) {
    static const char* const kNames[] = {"T", "P"};
    int dimension = -1, count = 2, interpolation = 3, disc = 0;
    int indicators[4] = {1, 1, 1, 1}, modes[4] = {1, 1, 1, 1};
    double ends[4] = {0, 0, 0, 0};
    const int handle = strinitu(text, &dimension, const_cast<char**>(kNames), &count, &interpolation, indicators, modes,
                                ends, &disc, const_cast<char**>(units));
    if (handle < 0) {
        VexFprintf(stderr, "Error while interpreting expression or table %s\n", text);
        return -1;
    }
    return handle;
}

// The viscosity branch of RegisterThFluidBdProp_ on its own; returns 2 on compile failure, else 0.
int registerFilenameOrExpressionAsViscosity(int* visc_unit, char* text, int* index) {
    th_fluid* f = thh_fluid_for_call(index);
    f->visc_law = 2;
    f->visc_unit = *visc_unit;
    if (tfstorestring(&f->visc_text, text) != 0) thh_alloc_failure("registerFilenameOrExpressionAsViscosity");
    static const char* const kCp[] = {"cP", "degC", "barA"};
    static const char* const kCst[] = {"cSt", "degC", "barA"};
    const int handle = tfinitlawtext(text, const_cast<const char**>(*visc_unit == 1 ? kCp : kCst));
    thh_fluid_for_call(index)->visc_handle = handle;
    return handle == -1 ? 2 : 0;
}

// Conductivity counterpart: sets lambda_law 2 and returns 2 on compile failure, else 0.
int registerThermalConductivityAsFilenameOrExpression(char* text, int* index) {
    th_fluid* f = thh_fluid_for_call(index);
    f->lambda_law = 2;
    if (tfstorestring(&f->lambda_text, text) != 0)
        thh_alloc_failure("registerThermalConductivityAsFilenameOrExpression");
    static const char* const kUnits[] = {"W/m/degC", "degC", "barA"};
    const int handle = tfinitlawtext(text, const_cast<const char**>(kUnits));
    thh_fluid_for_call(index)->lambda_handle = handle;
    return handle == -1 ? 2 : 0;
}

// Installs (p, T, index) user laws with user_kind 2 and cavitation model 2, then applies
// SetUserDefaults; no reference state is computed here.
void tfdefineuserfluid(int index, ThhPtiLaw4 rho, ThhPtiLaw reserved1, ThhPtiLaw reserved2, ThhPtiLaw4 mu,
                       ThhPtiLaw cp, ThhPtiLaw lambda, ThhPtiLaw4 bulk, ThhPtiLaw alpha, ThhPtiLaw h) {
    thCreateFluidProp(index);
    th_fluid* f = Fluid(index);
    f->user_rho = rho;
    f->user_reserved1 = reserved1;
    f->user_reserved2 = reserved2;
    f->user_mu = mu;
    f->user_cp = cp;
    f->user_lambda = lambda;
    f->user_bulk = bulk;
    f->user_alpha = alpha;
    f->user_h = h;
    f->user_kind = 2;
    f->cavitation_model = 2;
    SetUserDefaults(f);
}

void tfdefineuserfluidshort(int index, ThhPtiLaw4 rho, ThhPtiLaw4 mu, ThhPtiLaw cp, ThhPtiLaw lambda, ThhPtiLaw4 bulk,
                            ThhPtiLaw alpha, ThhPtiLaw h) {
    // The short form passes null for both reserved laws.
    tfdefineuserfluid(index, rho, nullptr, nullptr, mu, cp, lambda, bulk, alpha, h);
}

// Installs node laws with user_kind 3 and cavitation model 0. In the density code a node hook such
// as node_rho is consulted before user_rho.
void tfdefinenodeuserfluid(int index, ThhNodeLaw rho, ThhNodeLaw mu, ThhNodeLaw cp, ThhNodeLaw lambda,
                           ThhNodeLaw bulk, ThhNodeLaw alpha, ThhNodeLaw h, ThhNodeLaw s, ThhNodeLaw bulks,
                           ThhNodeLaw gamma, ThhNodeLaw void_fraction) {
    thCreateFluidProp(index);
    th_fluid* f = Fluid(index);
    f->node_rho = rho;
    f->node_mu = mu;
    f->node_cp = cp;
    f->node_lambda = lambda;
    f->node_bulk = bulk;
    f->node_alpha = alpha;
    f->node_h = h;
    f->node_s = s;
    f->node_bulks = bulks;
    f->node_gamma = gamma;
    f->node_void = void_fraction;
    f->user_kind = 3;
    f->cavitation_model = 0;
    SetUserDefaults(f);
}

double tfunitrho(double*, double*, int*) { return 1.0; }
double tfunitcp(double*, double*, int*) { return 1.0; }
double tfunitmu(double*, double*, int*) { return 1.0; }
double tfunitlambda(double*, double*, int*) { return 1.0; }
double tfunitalpha(double*, double*, int*) { return 1.0; }
double tfunith(double*, double*, int*) { return 1.0; }
double tfunits(double*, double*, int*) { return 1.0; }
double tfunitother(double*, double*, int*) { return 1.0; }

// Builds a pressure-from-density spline, refused when thh_mode is 1. In thh_mode 2 each point's
// temperature follows the isentropic spline from the start point. The start point is (pref_rho,
// ambt), or (*p0, *T0) when inittemp is 2.
int tf_create_iso_patrho_(double* p0, double* T0, int* index) {
    th_fluid* f = thh_fluid_for_call(index);
    if (f->thh_mode == 1) {
        VexFprintf(stderr, "\nImpossible to create a spline p = f(rho) in full energy balance mode");
        VexFprintf(stderr, "\nError in thermal hydraulic fluid %d.\n", *index);
        thh_stop();
    }
    double ps = f->pref_rho, Ts = f->ambt;
    if (f->inittemp == 2) {
        ps = *p0;
        Ts = *T0;
    }
    // The grid top is 5e8 Pa, or psat + 100 when psat exceeds 5e8.
    const double upper = f->psat > 5e8 ? f->psat + 100 : 5e8;
    if (f->cavitation_model == 3) tfupdatepvap(&Ts, index);
    f = thh_fluid_for_call(index);
    constexpr int kPoints = 5000;
    auto* pressures = static_cast<double*>(VexMalloc(sizeof(double) * kPoints));
    auto* densities = static_cast<double*>(VexMalloc(sizeof(double) * kPoints));
    if (pressures == nullptr || densities == nullptr) {
        VexFree(pressures);
        VexFree(densities);
        thh_alloc_failure("tf_create_iso_patrho_");
    }
    const double pvaph = f->pvaph, psat = f->psat;
    // The first 1500 points climb geometrically from c towards pvaph and are densest near it: at i
    // = 0, d^1500 = pvaph/c gives p = c. c is 100 Pa, or pvaph/2 when pvaph is at most 100. For
    // pvaph = 50000 the points run from 100 Pa to just under 50000.
    const double c = pvaph <= 100 ? pvaph / 2 : 100.0;
    const double d = std::pow(pvaph / c, 1.0 / 1500);
    for (int i = 0; i < 1500; ++i) pressures[i] = pvaph - (std::pow(d, 1500 - i) - 1) * c;
    // The next 2000 points are geometric from pvaph (j = 0) to just below psat. The last 1500 are
    // linear from psat to just below upper: psat 2.5e8 with upper 5e8 gives steps of about 166667
    // Pa.
    const double e = std::pow(psat / pvaph, 1.0 / 2000);
    for (int j = 0; j < 2000; ++j) pressures[1500 + j] = pvaph * std::pow(e, j);
    for (int k = 0; k < 1500; ++k) pressures[3500 + k] = psat + k * (upper - psat) / 1500;
    int n = 0;
    for (int i = 0; i < kPoints; ++i) {
        double p = pressures[i];
        double T = Ts;
        if (f->thh_mode == 2) {
            double pp = ps, tt = Ts;
            T = tfisentropicspline(&p, &pp, &tt, index);
        }
        ThhNode node;
        tfinittempnode(&node, &p, &T, index);
        const double rho = tfrhonode(&node);
        // Sampling stops at the first density that fails to increase or exceeds 10000, so the
        // abscissa stays strictly increasing. Accepted points are packed from the front, and since
        // n never passes i, no unread point is overwritten.
        if ((n > 0 && rho <= densities[n - 1]) || rho > 10000) break;
        pressures[n] = p;
        densities[n] = rho;
        ++n;
        f = thh_fluid_for_call(index);
    }
    int left = 1, right = 1, extrapolate = 1;
    double zero = 0.0;
    // Densities are the abscissa and pressures the ordinate. Both arrays are freed after the fit,
    // and a handle of -1 stops the run.
    const int handle = splinit_(&n, densities, pressures, &left, &zero, &right, &zero, &extrapolate, &extrapolate);
    VexFree(pressures);
    VexFree(densities);
    if (handle == -1) {
        VexFprintf(stderr, "\nError while creating spline rho = f(p)");
        VexFprintf(stderr, "\nError in fluid instance %d.\n", *index);
        thh_stop();
    }
    return handle;
}

// Reads one line of at most 2047 chars, empty at end of file, and strips trailing CR and LF before
// expanding environment references. When that name does not exist but the same name under ../
// does, the latter is used. Returns a VexMalloc copy the caller owns.
char* GetFileNameFromText(std::FILE* file) {
    char line[2048] = "";
    if (std::fgets(line, sizeof line, file) == nullptr) line[0] = '\0';
    std::size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
    char* expanded = nullptr;
    ExpandEnvPath(line, &expanded);
    std::string name = expanded != nullptr ? expanded : line;
    VexFree(expanded);
    if (access(name.c_str(), F_OK) != 0) {
        const std::string parent = "../" + name;
        if (access(parent.c_str(), F_OK) == 0) name = parent;
    }
    auto* copy = static_cast<char*>(VexMalloc(name.size() + 1));
    if (copy == nullptr) thh_alloc_failure("GetFileNameFromText");
    std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}
