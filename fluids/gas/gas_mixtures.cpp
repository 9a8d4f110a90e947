/*
 * Registers a gas mixture from species that are already defined, then derives the mixture's laws
 * from them. Mass fractions are normalised first, and the mixture gas constant and the mole
 * fractions follow from them. Next, the species' equation-of-state, cp, viscosity and conductivity
 * domains are intersected and mixed into the mixture's record. Transport values are not stored:
 * the mixture keeps tables that hold only bounds, plus precomputed Wilke matrices, and Mix
 * evaluates the rule on each call from the species' own values. Mixtures that contain an obsolete
 * species also get fitted quadratic transport laws sampled from that rule, and a two-band cp law.
 */
#include "fluids/gas/gas_mixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fluids/gas/gas_coefficients.h"
#include "fluids/gas/gas_properties.h"
#include "runtime/support/submodel_data.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"

namespace {

// Species whose fraction is at or below this are skipped by the domain checks and the bound
// unions. Intersect, EosDomain and SpeciesHaveTables always keep the first species, whatever its
// fraction.
constexpr double kConsidered = 1e-15;

// Resizes an owned array to n entries through VexRealloc. A null result is reported through
// pn_alloc_failure with the tag, and only then is the pointer replaced.
template <class T>
void Resize(T** array, int n, const char* tag) {
    auto* grown = static_cast<T*>(VexRealloc(*array, sizeof(T) * static_cast<std::size_t>(n)));
    if (grown == nullptr) pn_alloc_failure(tag);
    *array = grown;
}

// Nulls the pointer after freeing it, so a later Resize or Release of the same field starts from
// null.
template <class T>
void Release(T** array) {
    VexFree(*array);
    *array = nullptr;
}

// Frees the per-species arrays used only by mixing option 4. Registering an index with option 3
// calls this, so a record first registered with option 4 drops them.
void FreeOption4Arrays(MIXTURE_DATA* m) {
    Release(&m->condensate_fluids);
    Release(&m->species_r);
    Release(&m->species_m);
    Release(&m->condensate_h_ref);
    Release(&m->condensate_s_ref);
    for (double*& work : m->species_work) Release(&work);
}

// Type of the entry of an index, 0 for an index outside the registry.
int EntryType(int index) {
    const PnGasRegistry* registry = pn_gas_registry();
    if (registry == nullptr || index < 1 || index > registry->highest_index) return kPnFreeEntry;
    // Registry indices are 1-based, so index 1 is gases[0].
    return registry->gases[index - 1].type;
}

// Fetches the record of the i-th species on every call, never holding it, because registration may
// move records. The index is copied because the lookup takes a pointer.
PnGas* Species(const MIXTURE_DATA* m, int i) {
    int index = m->species[i];
    return sag_gas_record(&index);
}

// The specific gas constant lives behind a pointer on the record.
double R(const PnGas* gas) { return *gas->specific_gas_constant; }

// The span of one property over the considered species: the first, and those whose
// mass fraction exceeds 1e-15.
struct Span {
    double lo;
    double hi;
};

// Selects which domain SpeciesSpan reads and which name LawName prints in messages.
enum class Law { Eos, Cp, Viscosity, Conductivity };

const char* LawName(Law law) {
    switch (law) {
        case Law::Eos:
            return "equation of state";
        case Law::Cp:
            return "Cp, h and s";
        case Law::Viscosity:
            return "mu";
        default:
            return "lambda";
    }
}

// Reads one species' domain. Eos takes eos_tmin and eos_tmax. Cp defers to pn_cp_domain, which
// knows the three-bound layout of obsolete and fitted gases. Transport takes bounds[0] and
// bounds[count - 2], the first and last bounds of the table: with count 3 these are bounds[0] and
// bounds[1], one band.
Span SpeciesSpan(const MIXTURE_DATA* m, int i, Law law) {
    PnGas* s = Species(m, i);
    switch (law) {
        case Law::Eos:
            return {s->eos_tmin, s->eos_tmax};
        case Law::Cp: {
            double lo, hi, mid;
            int index = m->species[i];
            pn_cp_domain(&lo, &hi, &mid, &index);
            return {lo, hi};
        }
        case Law::Viscosity:
            return {s->viscosity_law.bounds[0], s->viscosity_law.bounds[s->viscosity_law.count - 2]};
        default:
            return {s->conductivity_law.bounds[0], s->conductivity_law.bounds[s->conductivity_law.count - 2]};
    }
}

// Intersection of the species' spans, with its messages; false when it is empty.
bool Intersect(const PnGas* mixture, Law law, bool info, Span* out) {
    // Narrows species 0's span: the low end takes the largest minimum and the high end the
    // smallest maximum, and the species that set each end is kept for the message. For example,
    // [200, 1000] and [300, 6000] give [300, 1000]. On failure, out is left untouched.
    const MIXTURE_DATA* m = mixture->mixture;
    Span span = SpeciesSpan(m, 0, law);
    int lowSpecies = m->species[0];
    int highSpecies = m->species[0];
    for (int i = 1; i < m->species_count; ++i) {
        if (!(m->mass_fractions[i] > kConsidered)) continue;
        const Span s = SpeciesSpan(m, i, law);
        if (s.lo > span.lo) {
            span.lo = s.lo;
            lowSpecies = m->species[i];
        }
        if (s.hi < span.hi) {
            span.hi = s.hi;
            highSpecies = m->species[i];
        }
    }
    // Equal ends also fail, so a returned domain always has a positive width.
    if (span.hi <= span.lo) {
        VexFprintf(stderr,
                   "\nThere is no intersection of validity domain for %s: higher minimal temperature = %.3f (in species "
                   "#%d), lower maximal temperature = %.3f (in species #%d).\n",
                   LawName(law), span.lo, lowSpecies, span.hi, highSpecies);
        return false;
    }
    // info controls only this stdout report; the error above is printed regardless.
    if (info)
        VexFprintf(stdout, "\nValidity domain for %s for mixture with index %d: [Tmin = %.3f K ; Tmax = %.3f K]",
                   LawName(law), mixture->index, span.lo, span.hi);
    *out = span;
    return true;
}

// Step of the equation of state: one kind for all considered species, then its domain.
bool EosDomain(const PnGas* mixture, int* kind, Span* out) {
    // The kind is taken from species 0. Any considered species with a different kind fails the
    // check before any domain is computed.
    const MIXTURE_DATA* m = mixture->mixture;
    *kind = Species(m, 0)->eos_kind;
    for (int i = 1; i < m->species_count; ++i) {
        if (!(m->mass_fractions[i] > kConsidered)) continue;
        if (Species(m, i)->eos_kind != *kind) {
            VexFprintf(stderr,
                       "\nAll species in the mixture should have the same equation of state, which is not the case for "
                       "species #%d with index %d.\n",
                       i + 1, m->species[i]);
            return false;
        }
    }
    // The domain is reported on stdout only for kinds 1 to 4; other kinds are intersected
    // silently.
    return Intersect(mixture, Law::Eos, *kind >= 1 && *kind <= 4, out);
}

// Species whose laws the mixture reads must have them.
bool SpeciesHaveTables(const PnGas* mixture) {
    const MIXTURE_DATA* m = mixture->mixture;
    for (int i = 0; i < m->species_count; ++i) {
        if (i > 0 && !(m->mass_fractions[i] > kConsidered)) continue;
        const PnGas* s = Species(m, i);
        // Each law needs a count of at least 3, that is, two bounds and one band, because the
        // later mixing steps read the bands and bounds of these species.
        if (s->cp_law.count < 3 || s->viscosity_law.count < 3 || s->conductivity_law.count < 3) {
            VexFprintf(stderr,
                       "\nIn the mixture index %d, the species #%d with index %d has no property tables and cannot be "
                       "mixed.\n",
                       mixture->index, i + 1, m->species[i]);
            return false;
        }
    }
    return true;
}

// Mixed equation-of-state constants installed on the mixture.
void MixEos(PnGas* mixture, int kind, const Span& domain, double c8_override, bool use_override) {
    // For kinds 1 to 4, mixes the species' a and b by mass fraction and the acentric factor by
    // mole fraction. It then converts a and b into a critical temperature and pressure using that
    // kind's constants. For other kinds, tc, pc and w stay at zero. c8 is the mole-weighted
    // species c8 unless use_override replaces it.
    const MIXTURE_DATA* m = mixture->mixture;
    const double r = R(mixture);
    double tc = 0.0, pc = 0.0, w = 0.0, c8 = 0.0;
    if (kind >= 1 && kind <= 4) {
        double sa = 0.0, b = 0.0;
        for (int i = 0; i < m->species_count; ++i) {
            const PnGas* s = Species(m, i);
            sa += m->mass_fractions[i] * std::sqrt(s->eos_params->a);
            b += m->mass_fractions[i] * s->eos_params->b;
            w += m->mole_fractions[i] * s->acentric_factor;
        }
        // a is the square of the fraction-weighted square roots. For example, a values of 4 and 1
        // at mass fractions of 0.5 each give sa = 1.5 and a = 2.25, while b is a plain weighted
        // sum.
        const double a = sa * sa;
        switch (kind) {
            case 1:
                tc = 8.0 / 27.0 * a / (b * r);
                pc = a / (27.0 * b * b);
                break;
            case 2:
                tc = std::pow(0.20267685355468126 * a / (b * r), 2.0 / 3.0);
                pc = std::pow(std::sqrt(r) * a / 0.42748024, 2.0 / 3.0) * std::pow(0.08664035 / b, 5.0 / 3.0);
                break;
            case 3:
                tc = 0.20267685355468126 * a / (b * r);
                pc = 0.01755999352887633 * a / (b * b);
                break;
            default:
                tc = 0.17014439140883747 * a / (b * r);
                pc = 0.013236564984149319 * a / (b * b);
                break;
        }
    }
    for (int i = 0; i < m->species_count; ++i) c8 += m->mole_fractions[i] * Species(m, i)->c8;
    if (use_override) c8 = c8_override;
    // The second slot is kPnUniversalGasConstant / r, the mixture molar mass. The mixture's
    // specific gas constant must therefore be set before this call, as registration does.
    double def[8] = {static_cast<double>(kind), kPnUniversalGasConstant / r, tc, pc, w, domain.lo, domain.hi, c8};
    pn_set_eos_constants(def, mixture);
}

// Sorted union of the span's ends and the species' bounds inside it.
std::vector<double> BoundUnion(const MIXTURE_DATA* m, const Span& span, BandLaw PnGas::*law) {
    // Starts from the span's two ends and adds every bound that lies inside the span, taken from
    // each species with a mole fraction above the threshold. It then sorts the bounds and drops
    // exact duplicates. For example, span [300, 1000] with species bounds {200, 1000, 6000} and
    // {300, 500, 3000} gives {300, 500, 1000}.
    std::vector<double> bounds = {span.lo, span.hi};
    for (int i = 0; i < m->species_count; ++i) {
        if (!(m->mole_fractions[i] > kConsidered)) continue;
        const BandLaw& l = Species(m, i)->*law;
        for (int k = 0; k < l.count - 1; ++k)
            if (l.bounds[k] >= span.lo && l.bounds[k] <= span.hi) bounds.push_back(l.bounds[k]);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    return bounds;
}

void MixCpLaw(PnGas* mixture, const Span& span) {
    const MIXTURE_DATA* m = mixture->mixture;
    // Each interval of the union gets one band, filled with the mole-weighted coefficients of the
    // band each species uses at the interval's midpoint. The union holds every species bound
    // inside the span, so no species band boundary falls inside an interval.
    const std::vector<double> bounds = BoundUnion(m, span, &PnGas::cp_law);
    const int n = static_cast<int>(bounds.size()) - 1;
    // Layout: data[0] holds n, data[1..n+1] hold the n+1 bounds, and then come n bands of
    // kCpBandWidth values each. With bounds {300, 500, 1000}, n is 2 and the first band starts at
    // index 4.
    std::vector<double> data(static_cast<std::size_t>(2 + n + kCpBandWidth * n), 0.0);  // N, N + 1 bounds, bands
    data[0] = n;
    std::copy(bounds.begin(), bounds.end(), data.begin() + 1);
    for (int k = 0; k < n; ++k) {
        const double mid = 0.5 * (bounds[k] + bounds[k + 1]);
        double* band = &data[static_cast<std::size_t>(2 + n + kCpBandWidth * k)];
        for (int i = 0; i < m->species_count; ++i) {
            const BandLaw& law = Species(m, i)->cp_law;
            // A species with an empty cp law adds nothing to any band.
            if (law.count == 0) continue;
            const double* source = law.bands + kCpBandWidth * pn_band_position(law, mid);
            for (int c = 0; c < kCpBandWidth; ++c) band[c] += m->mole_fractions[i] * source[c];
        }
    }
    // The mode argument is 2 here. FittedLaws passes 1 with its three-bound, two-band data.
    pn_set_cp_bands(data.data(), 2, mixture);
}

// A table that only carries bounds: the values come from the mixing rules.
void BoundsOnlyLaw(PnGas* mixture, const std::vector<double>& bounds, bool viscosity) {
    // Uses the same layout as MixCpLaw but leaves every band at zero. The mixture's transport
    // values come from Mix or from the compact laws, so only the bounds are read, for band
    // positions and domain warnings.
    const int n = static_cast<int>(bounds.size()) - 1;
    std::vector<double> data(static_cast<std::size_t>(2 + n + kTransportBandWidth * n), 0.0);
    data[0] = n;
    std::copy(bounds.begin(), bounds.end(), data.begin() + 1);
    if (viscosity)
        pn_set_mu_bands(data.data(), mixture);
    else
        pn_set_lambda_bands(data.data(), mixture);
}

// Fitted compact transport laws and a two-band cp law, for mixtures with an obsolete species.
int FittedLaws(PnGas* mixture) {
    MIXTURE_DATA* m = mixture->mixture;
    int kind;
    Span eos{}, cp{}, mu{}, lambda{};
    int result = 0;
    // All four domains are checked before returning, so every failing law is reported, not just
    // the first.
    if (!EosDomain(mixture, &kind, &eos)) result = 2;
    if (!Intersect(mixture, Law::Cp, true, &cp)) result = 2;
    if (!Intersect(mixture, Law::Viscosity, true, &mu)) result = 2;
    if (!Intersect(mixture, Law::Conductivity, true, &lambda)) result = 2;
    if (result == 2) return 2;

    // Installs the equation-of-state constants again, this time with a fixed c8 override in place
    // of the mole-weighted c8.
    MixEos(mixture, kind, eos, 999999999999999.0, true);
    if (kind >= 1 && kind <= 4) {
        // Compares each species after the first with the mixture critical temperature just
        // installed. The loop stops at the first species at or above twice that value, so each
        // call prints at most one warning.
        for (int i = 1; i < m->species_count; ++i) {
            if (Species(m, i)->eos_params->tc >= 2.0 * mixture->eos_params->tc) {
                VexFprintf(stderr, "Mixture index %d does mix gas species having really different critical temperature\n",
                           mixture->index);
                VexFprintf(stderr,
                           "This could lead to trouble in computed mixture properties and/or slow down drastically "
                           "computations time.\n");
                VexFprintf(stderr, "This warning will not be again displayed.\n");
                VexFprintf(stderr, "\nWarning in %s instance %d (gas index = %d).\n", mixture->submodel_name,
                           mixture->instance, mixture->index);
                break;
            }
        }
    }

    // Samples 30 temperatures from mu.lo in steps of (mu.hi - mu.lo) / 30, so the last sample
    // falls one step short of mu.hi. For example, [300, 600] gives 300, 310, ..., 590. Viscosity
    // and conductivity are both sampled at these temperatures and at 101300 Pa.
    constexpr int kSamples = 30;
    const double tmid = 0.5 * (mu.lo + mu.hi);
    double ts[kSamples], mus[kSamples], lambdas[kSamples], dts[kSamples], ys[kSamples];
    for (int i = 0; i < kSamples; ++i) {
        ts[i] = mu.lo + i * (mu.hi - mu.lo) / kSamples;
        mus[i] = pn_mixture_viscosity(101300.0, ts[i], m->mole_fractions, m->species, m->species_count, mixture->index);
        lambdas[i] =
            pn_mixture_conductivity(101300.0, ts[i], m->mole_fractions, m->species, m->species_count, mixture->index);
        // Offsets from tmid, so the fitted polynomials are in T - tmid, and tmid is stored as t0
        // in the compact laws.
        dts[i] = ts[i] - tmid;
    }
    // interval is set to the same starting value before each lookup, so the second lookup does not
    // begin from the first lookup's state.
    int count = kSamples, interval = -99, extrapolate = 0;
    double t = tmid;
    const double mu_mid = LinearTable1D(&t, ts, mus, &count, &interval, &extrapolate);
    interval = -99;
    const double lambda_mid = LinearTable1D(&t, ts, lambdas, &count, &interval, &extrapolate);
    // Viscosity is fitted as log10(mu / mu_mid), which CompactViscosity rebuilds as mu_mid times
    // 10 to the quadratic. Conductivity is fitted as lambda / lambda_mid and rebuilt as lambda_mid
    // times the quadratic. Degree 2 gives three coefficients.
    auto fit = [&](const double* values, bool logarithm, double constant, double out[3]) {
        for (int i = 0; i < kSamples; ++i) ys[i] = logarithm ? std::log10(values[i] / mu_mid) : values[i] / lambda_mid;
        int status = 0;
        double* c = polyfit(dts, ys, kSamples, 2, &status);
        // Status 2 counts as an allocation failure. Any other null result yields the constant law:
        // 0 for log viscosity, since 10^0 gives mu_mid, and 1 for the conductivity ratio.
        if (c == nullptr && status == 2) pn_alloc_failure("pn_mixture_fitted_laws");
        if (c == nullptr) {
            // Singular only for a domain of one point: the law is then the mid value.
            out[0] = constant;
            out[1] = out[2] = 0.0;
            return;
        }
        std::memcpy(out, c, 3 * sizeof(double));
        VexFree(c);
    };
    double cmu[3], clambda[3];
    fit(mus, true, 0.0, cmu);
    fit(lambdas, false, 1.0, clambda);
    // Both transport tables get the two ends of the viscosity domain, which CompactConductivity
    // then clamps to.
    BoundsOnlyLaw(mixture, {mu.lo, mu.hi}, true);
    BoundsOnlyLaw(mixture, {mu.lo, mu.hi}, false);
    *mixture->viscosity_compact = {mu_mid, cmu[0], cmu[1], cmu[2], tmid};
    *mixture->conductivity_compact = {lambda_mid, clambda[0], clambda[1], clambda[2], tmid};

    // cp: bands 1 and 2 of the species, over the widest of their ranges.
    double lo = 0.0, mid = 0.0, hi = 0.0;
    // The cp domain spans the widest range: lo is the smallest species minimum, while mid and hi
    // are the largest. It covers species 0 and every considered species that has a band.
    // Coefficients are added only for species whose mole fraction counts.
    bool first = true;
    // Layout: data[0] is 2 bands, data[1..3] are lo, mid and hi, and then come two bands of
    // kCpBandWidth values each.
    double data[1 + 3 + 2 * kCpBandWidth] = {2.0};
    for (int i = 0; i < m->species_count; ++i) {
        if (i > 0 && !(m->mole_fractions[i] > kConsidered)) continue;
        const PnGas* s = Species(m, i);
        if (s->cp_law.count < 3) continue;
        double slo, shi, smid;
        int index = m->species[i];
        pn_cp_domain(&slo, &shi, &smid, &index);
        lo = first ? slo : std::min(lo, slo);
        mid = first ? smid : std::max(mid, smid);
        hi = first ? shi : std::max(hi, shi);
        first = false;
        if (!(m->mole_fractions[i] > kConsidered)) continue;
        // The species' bands at positions 1 and min(2, count - 2) are mole-weighted into the two
        // mixture bands.
        const int given = s->cp_law.count - 2;
        const double* band1 = s->cp_law.bands + kCpBandWidth;
        const double* band2 = s->cp_law.bands + kCpBandWidth * std::min(2, given);
        for (int c = 0; c < kCpBandWidth; ++c) {
            data[4 + c] += m->mole_fractions[i] * band1[c];
            data[4 + kCpBandWidth + c] += m->mole_fractions[i] * band2[c];
        }
    }
    data[1] = lo;
    data[2] = mid;
    data[3] = hi;
    pn_set_cp_bands(data, 1, mixture);
    mixture->definition_origin = 2;
    return 0;
}

// Wilke's rule (viscosity) or its Mason-Saxena form (conductivity), where the quarter-
// power mass ratio multiplies instead of dividing.
double Mix(double p, double T, double* x, int* species, int n, int mixture_index, bool viscosity) {
    // Evaluates the rule over species with a positive fraction. Pairs read the mixture's matrices
    // at i * stride + j, so species must come in the mixture's order, and n is clipped to stride
    // to stay inside them.
    const MIXTURE_DATA* m = sag_gas_record(&mixture_index)->mixture;
    // An index that has no mixture data gives 0.
    if (m == nullptr) return 0.0;
    const int stride = m->species_count;  // the matrices are the mixture's
    n = std::min(n, stride);
    // Up to 16 species' values fit on the stack; more go to the heap vector. Entries for
    // zero-fraction species are never written or read.
    double local[16];
    std::vector<double> heap;
    double* value = local;
    if (n > 16) {
        heap.resize(static_cast<std::size_t>(n));
        value = heap.data();
    }
    for (int i = 0; i < n; ++i) {
        if (!(x[i] > 0.0)) continue;
        int index = species[i];
        value[i] = viscosity ? sag_gas_viscosity_(&p, &T, &index) : sag_gas_conductivity_(&p, &T, &index);
    }
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!(x[i] > 0.0)) continue;
        double denominator = 0.0;
        for (int j = 0; j < n; ++j) {
            if (!(x[j] > 0.0)) continue;
            // phi is 1 on the diagonal. For two species with equal molar masses and equal values,
            // q is 1 and the matrix entry is 0.25, so f is 2 and phi is 4 times 0.25, or 1. At x =
            // 0.5 each, the result equals the species value.
            double phi = 1.0;
            if (j != i) {
                const double q = m->mass_ratio_quarter[i * stride + j];
                const double root = std::sqrt(std::fabs(value[i] / value[j]));
                const double f = 1.0 + (viscosity ? root / q : root * q);
                phi = f * f * m->wilke_denominator[i * stride + j];
            }
            denominator += x[j] * phi;
        }
        sum += x[i] * value[i] / denominator;
    }
    return sum;
}

}  // namespace

// Returns 2 before creating any record when the option is invalid, when n is below 1, or when a
// species is the mixture itself. Checks made after sag_register_blank_gas_ return 2 with the
// record already registered.
int sag_register_gas_mixture_(double* mass_fractions, int* species, int n, int mixing_option, int index,
                              const char* submodel, int instance) {
    if (mixing_option != 3 && mixing_option != 4) {
        VexFprintf(stderr, "\nMixing option %d of the gas mixture with index %d is not valid: it must be 3 or 4.\n",
                   mixing_option, index);
        return 2;
    }
    if (n < 1) {
        VexFprintf(stderr, "\nThe gas mixture with index %d must have at least one species (%d given).\n", index, n);
        return 2;
    }
    for (int i = 0; i < n; ++i) {
        if (species[i] == index) {
            VexFprintf(stderr, "\nIn the mixture index %d, the species #%d is the mixture itself.\n", index, i + 1);
            return 2;
        }
    }
    // Option 3 starts as kPnMixture and option 4 as kPnCompositionMixture. Either may later become
    // the simple or fitted variant of its family.
    const int optionKind = mixing_option == 3 ? kPnMixture : kPnCompositionMixture;
    // Registration may move every record: none is held across it.
    PnGas* gas = sag_register_blank_gas_(index, submodel, instance, optionKind);

    for (int i = 0; i < n; ++i) {
        // EntryType is used because an undefined index reads as a free entry instead of being
        // looked up as a record.
        const int type = EntryType(species[i]);
        // Option-4-family mixtures are refused as species. Option-3-family mixtures are accepted
        // with a warning.
        if (type == kPnCompositionMixture || type == kPnSimpleCompositionMixture || type == kPnFittedCompositionMixture) {
            VexFprintf(stderr, "\nIn the mixture index %d, the species #%d with index %d is a GM mixture.\n", index,
                       i + 1, species[i]);
            VexFprintf(stderr, "\nThis is not allowed.\n");
            return 2;
        }
        if (type == kPnMixture || type == kPnSimpleMixture || type == kPnFittedMixture) {
            VexFprintf(stderr, "\nIn the mixture index %d, the species #%d with index %d is a PN mixture.\n", index,
                       i + 1, species[i]);
            VexFprintf(stderr, "\nFor absolute viscosity and thermal conductivity, this could lead to inaccurate results.\n");
            VexFprintf(stderr, "\nWarning in %s instance %d.\n", gas->submodel_name, gas->instance);
        }
    }
    std::snprintf(gas->name, sizeof gas->name, "Mixture of %d species", n);

    // On first registration the block is allocated zeroed, and condensing_species is set to -1,
    // which CondensateApplies rejects. When an index is registered again, its block and arrays are
    // reused and resized.
    if (gas->mixture == nullptr) {
        gas->mixture = static_cast<MIXTURE_DATA*>(VexCalloc(1, sizeof(MIXTURE_DATA)));
        if (gas->mixture == nullptr) pn_alloc_failure("unable to create MIXTURE_DATA structure");
        gas->mixture->condensing_species = -1;
    }
    MIXTURE_DATA* m = gas->mixture;
    const char* tag = "sag_register_gas_mixture_";
    Resize(&m->species, n, tag);
    Resize(&m->mole_fractions, n, tag);
    Resize(&m->mass_fractions, n, tag);
    Resize(&m->wilke_denominator, n * n, tag);
    Resize(&m->mass_ratio_quarter, n * n, tag);
    m->species_count = n;
    // The species indices are copied. The composition pointer is cleared because it is not owned
    // and is attached later by its driver.
    std::memcpy(m->species, species, sizeof(int32_t) * static_cast<std::size_t>(n));
    m->composition = nullptr;

    // Every species must be defined before anything of it is read.
    for (int i = 0; i < n; ++i) {
        // An undefined species stops the run after the arrays are sized but before any of its
        // records is read.
        if (EntryType(species[i]) == kPnFreeEntry) {
            VexFprintf(stderr, "Gas with index %d is not defined.\n", species[i]);
            VexFprintf(stderr, "Fatal error while registering gas mixture with index %d.\n", index);
            pn_stop();
        }
    }
    // For option 4, each species gets condensate fluid -2, its molar mass and gas constant copied
    // from its record, and zeroed references and work entries.
    if (mixing_option == 3) {
        FreeOption4Arrays(m);
    } else {
        Resize(&m->condensate_fluids, n, tag);
        Resize(&m->species_r, n, tag);
        Resize(&m->species_m, n, tag);
        Resize(&m->condensate_h_ref, n, tag);
        Resize(&m->condensate_s_ref, n, tag);
        for (double*& work : m->species_work) Resize(&work, n, tag);
        for (int i = 0; i < n; ++i) {
            const PnGas* s = Species(m, i);
            m->condensate_fluids[i] = -2;
            m->species_m[i] = *s->molar_mass;
            m->species_r[i] = R(s);
            m->condensate_h_ref[i] = 0.0;
            m->condensate_s_ref[i] = 0.0;
            for (double* work : m->species_work) work[i] = 0.0;
        }
    }

    // Matrices come from molar-mass ratios. The diagonal gives q = 1 and a denominator of 0.25.
    // For M_i = 4 and M_j = 64 the ratio is 1/16, so q = 0.5 and the denominator is 1/sqrt(8.5),
    // about 0.343.
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double ratio = *Species(m, i)->molar_mass / *Species(m, j)->molar_mass;
            m->wilke_denominator[i * n + j] = 1.0 / std::sqrt(8.0 * (1.0 + ratio));
            m->mass_ratio_quarter[i * n + j] = std::pow(ratio, 0.25);
        }
    }

    // The first user or TPF species makes the mixture simple and ends the scan. An obsolete
    // species makes it fitted with warning level 1, but the scan goes on, so a later user or TPF
    // species still switches it to simple.
    int level = 0;
    for (int i = 0; i < n; ++i) {
        const int type = Species(m, i)->type;
        if (type == kPnUserGas || type == kPnTpfGas) {
            VexFprintf(stdout,
                       "\nIn the mixture index %d, the species #%d with index %d is a %s. Simple mixing rules will "
                       "apply, whatever the setting for other species.\n",
                       index, i + 1, species[i], type == kPnUserGas ? "user defined gas" : "gas using TPF properties");
            gas->type = mixing_option == 3 ? kPnSimpleMixture : kPnSimpleCompositionMixture;
            break;
        }
        if (type == kPnObsoleteGas) {
            VexFprintf(stderr, "\nThe mixture with index %d is built with an obsolete gas definition (gas index %d).",
                       index, species[i]);
            VexFprintf(stderr, "\nYou should update the submodel defining this gas in the sketch.\n");
            gas->type = mixing_option == 3 ? kPnFittedMixture : kPnFittedCompositionMixture;
            level = 1;
        }
    }

    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += mass_fractions[i];
    double r = 0.0;
    // A non-positive sum is replaced by the pure first species with warning level 1. Otherwise
    // fractions are divided by the sum, so {2, 6} becomes {0.25, 0.75}.
    if (sum <= 0.0) {
        VexFprintf(stderr,
                   "\nSum of mass fractions of all %d species is negative or null (%f <= 0) which is not allowed.\n", n,
                   sum);
        VexFprintf(stderr,
                   "\nMass fraction of the first species (index %d) has been arbitrarily set to 1. All other mass "
                   "fractions have been arbitrarily set to 0.\n",
                   species[0]);
        for (int i = 0; i < n; ++i) m->mass_fractions[i] = i == 0 ? 1.0 : 0.0;
        r = R(Species(m, 0));
        level = 1;
    } else {
        for (int i = 0; i < n; ++i) {
            m->mass_fractions[i] = mass_fractions[i] / sum;
            if (m->mass_fractions[i] != 0.0) r += m->mass_fractions[i] * R(Species(m, i));
        }
    }
    // The mixture gas constant is the mass-weighted species R, and each mole fraction is y_i R_i /
    // R. For example, y = 0.5 each with R of 400 and 200 gives R = 300 and x = {0.667, 0.333}.
    for (int i = 0; i < n; ++i) m->mole_fractions[i] = m->mass_fractions[i] * R(Species(m, i)) / r;
    *gas->specific_gas_constant = r;
    *gas->molar_mass = kPnUniversalGasConstant / r;

    // Molar mass and gas constant are set above, before MixEos reads r. Each check below returns 2
    // at its first failure.
    int kind;
    Span eos{};
    if (!EosDomain(gas, &kind, &eos)) return 2;
    MixEos(gas, kind, eos, 0.0, false);

    // Species tables are checked before MixCpLaw and BoundUnion read their bands and bounds.
    if (!SpeciesHaveTables(gas)) return 2;
    Span cp{};
    if (!Intersect(gas, Law::Cp, true, &cp)) return 2;
    MixCpLaw(gas, cp);
    Span mu{};
    if (!Intersect(gas, Law::Viscosity, true, &mu)) return 2;
    // The transport tables carry every species bound inside the intersected domain.
    BoundsOnlyLaw(gas, BoundUnion(m, mu, &PnGas::viscosity_law), true);
    Span lambda{};
    if (!Intersect(gas, Law::Conductivity, true, &lambda)) return 2;
    BoundsOnlyLaw(gas, BoundUnion(m, lambda, &PnGas::conductivity_law), false);

    // Fitted mixtures have their laws replaced by FittedLaws, which can raise the level to 2.
    // Simple mixtures are marked with eos_kind -1.
    if (gas->type == kPnFittedMixture || gas->type == kPnFittedCompositionMixture)
        level = std::max(level, FittedLaws(gas));
    else if (gas->type == kPnSimpleMixture || gas->type == kPnSimpleCompositionMixture)
        gas->eos_kind = -1;
    return level;
}

double pn_mixture_viscosity(double p, double T, double* fractions, int* species, int n, int mixture_index) {
    return Mix(p, T, fractions, species, n, mixture_index, true);
}

double pn_mixture_conductivity(double p, double T, double* fractions, int* species, int n, int mixture_index) {
    return Mix(p, T, fractions, species, n, mixture_index, false);
}

double sag_mixture_m_term_(double w, int index) {
    // Kinds 1 and 2 have no m term. Kinds 3 and 4 use their own quadratic in the acentric factor
    // w. Any other kind stops the run.
    const int kind = sag_gas_record(&index)->eos_kind;
    switch (kind) {
        case 1:
        case 2:
            return 0.0;
        case 3:
            return 0.48 + 1.574 * w - 0.176 * w * w;
        case 4:
            return 0.37464 + 1.54226 * w - 0.26992 * w * w;
        default:
            VexFprintf(stderr,
                       "Calculation of the \"m\" term of a mixture is not implemented for the selected eos (eos = %d, "
                       "mixture %d).",
                       kind, index);
            VexFprintf(stderr, "Fatal error.");
            pn_stop();
    }
}

// Releases every owned array, including the option-4 ones, and nulls each pointer. The block
// itself and the composition it points to, which is not owned, are left in place.
void pn_mixture_free(MIXTURE_DATA* m) {
    Release(&m->species);
    Release(&m->wilke_denominator);
    Release(&m->mass_ratio_quarter);
    Release(&m->mole_fractions);
    Release(&m->mass_fractions);
    FreeOption4Arrays(m);
    m->species_count = 0;
}
