/*
 * Evaluates density, specific heat, conductivity and enthalpy of thermal materials for the
 * integrator, returning status 0, 1 (warning) or 2 (fatal), combined by maximum. thSolidProp and
 * thLiquidProp evaluate the defined kind, warn once at each validity bound, and clamp every
 * property but enthalpy at zero. For phase-change materials each caller keeps a region in an int;
 * thGetRegion moves it only at accepted evaluations, and between them thReportRegionChange and the
 * validity checks report a discontinuity instead. thRegionProp then picks phase or range formulas,
 * and the trailing-underscore entry points wrap these and keep mass and energy sums.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/support/math_helpers.h"
#include "runtime/system/global_system.h"
#include "runtime/system/message_path.h"
#include "runtime/system/vex_alloc.h"
#include "submodels/thermal/thermal_checks.h"
#include "submodels/thermal/thermal_materials.h"
#include "tables/expressions/expression.h"
#include "tables/splines/grid_spline_eval.h"

namespace {

// Flags a discontinuity to the run; used wherever a switch or warning would otherwise happen
// between accepted points.
void Report() {
    int changed = 1;
    ReportDiscontinuity(&changed);
}

// A property by its definition kind; false when a spline or expression cannot be evaluated.
bool EvaluateDefinition(int kind, int handle, const ThCoefficients& c, double T, double* value) {
    *value = 1.0;
    // Unknown kinds keep 1.0 and succeed. The polynomial is Horner's form in T - tref, scaled by
    // pref: tref 20, T 25, c0 1, c1 0.1 and pref 1000 give 1000 x 1.5 = 1500.
    switch (kind) {
        case kThConstant:
            *value = c.pref;
            return true;
        case kThPolynomial: {
            const double d = T - c.tref;
            *value = c.pref * (((c.c3 * d + c.c2) * d + c.c1) * d + c.c0);
            return true;
        }
        case kThLinearSpline:
        case kThCubicSpline:
            // A zero return from the spline or expression evaluator is a failure.
            return spleval(&handle, &T, value) != 0;
        case kThExpression:
            return expeval(&handle, &T, value) != 0;
        default:
            return true;
    }
}

// Divides by a heat capacity (or a density x specific heat) that must be positive. A zero one,
// as the positivity clamp gives, would hand the integrator an infinite or not-a-number rate or
// diffusivity, so at an accepted point it is refused (false, the caller prints and fails).
// Between accepted points the clamp only reports a would-be switch, and so does this: the step
// ends where the capacity stops being positive and fails there, while a trial step that probes
// such a temperature gets the quotient, or 0 where that is not finite, and goes on.
bool DivideByCapacity(double numerator, double capacity, double* quotient) {
    if (capacity > 0.0) {
        *quotient = numerator / capacity;
        return true;
    }
    if (GetDiscontinuityFlag() == kEvalAccepted) {
        *quotient = 0.0;
        return false;
    }
    Report();
    // A negative capacity keeps its quotient; a zero one gives an infinity or NaN, which is
    // replaced by 0.
    const double q = numerator / capacity;
    *quotient = std::isfinite(q) ? q : 0.0;
    return true;
}

void NoDiffusivityMessage(double rhoCp, double T, int index) {
    VexFprintf(stderr,
               "\nDensity x specific heat (%f J/m**3/K at T = %f degC) of thermal material with solid type index %d "
               "must be greater than zero.\n",
               rhoCp, T, index);
}

// Density, specific heat and conductivity are held at zero or above by a clamp that
// switches only at accepted points.
int Clamp(const char* phaseName, int property, int* branch, double T, double* value) {
    // The warning prints only when DiscMax leaves the branch at -1; the value is the clamped one
    // either way.
    double zero = 0.0;
    double raw = *value;
    *value = DiscMax(&raw, &zero, branch);
    if (*branch != -1) return 0;
    VexFprintf(stderr, "\n%s %s (%f %s at T = %f degC) should be greater than zero", phaseName,
               ThPropertyTable[property].name, raw, ThPropertyTable[property].unit, T);
    return 1;
}

// The transition formula of a property inside a range (s, l, p) with its values
// v[0] (start), v[1] (end), v[2] (peak), slopes v[3], v[4].
int RangeProp(ThermalMaterial* m, int property, double T, const double* range, const double* v, int startRegion,
              double* value) {
    // Triangular example: start 0, peak 1, end 2, end values 2000 and peak 8000 give 5000 at T =
    // 0.5. The quadratic starts at the end on T's side of the peak, with that end's value and
    // slope, and reaches v[2] at the peak.
    const double s = range[0], l = range[1], p = range[2];
    switch (m->transitionKinds[property]) {
        case kThTransitionLinear:
            *value = v[0] + (v[1] - v[0]) * (T - s) / (l - s);
            return 0;
        case kThTransitionTriangular:
            *value = T <= p ? v[0] + (v[2] - v[0]) * (T - s) / (p - s) : v[1] + (v[2] - v[1]) * (T - l) / (p - l);
            return 0;
        case kThTransitionQuadratic: {
            const bool low = T <= p;
            const double e = low ? s : l;
            const double f = low ? v[0] : v[1];
            const double d = low ? v[3] : v[4];
            *value = f + d * (T - e) + (T - e) * (T - e) * (v[2] - f - d * (p - e)) / ((p - e) * (p - e));
            return 0;
        }
        case kThTransitionMixed: {
            // A local copy starting in this range's region, so the solid fraction lookup does not
            // change the caller's stored region.
            int region = startRegion;
            int index = m->solidIndex;
            double fraction = 0.0;
            const int status = thsolidfracti_(&region, &T, &index, &fraction);
            *value = v[1] + (v[0] - v[1]) * fraction;
            return status;
        }
        default:
            return 0;
    }
}

// The th*ti_ family: solid values for a solid-only material (the region is not touched),
// else the region is updated and the property of the region taken.
int RegionAware(int* region, double* T, int* index, double* value, int property) {
    ThermalMaterial* m = thGetMaterial(index);
    if (m->kind != kThPhaseChangeMaterial) return std::max(thSolidProp(m, property, *T, value), 0);
    // region is both the state read and the region written, so an accepted switch is kept for the
    // caller's next call.
    const int found = thGetRegion(m, region, *T, region);
    const int evaluated = thRegionProp(m, *region, property, *T, value);
    // Reports when T lies outside the region just used, which is the case of a crossing between
    // accepted points.
    thReportRegionChange(m, *region, *T);
    return std::max({found, evaluated, 0});
}

// The s*ti_ family: solid values whatever the material, the run stopped on a fatal status.
double SolidOnly(double* T, int* index, int property, const char* name, const char* hint) {
    ThermalMaterial* m = thGetMaterial(index);
    int status = 0;
    // Warns only on the run's first call; status 1 then also prints the warning line below.
    if (IsFirstCall() == 1 && m->kind == kThPhaseChangeMaterial) {
        VexFprintf(stderr, "\n%s is used whereas material is PCM (Phase Change Material).\n", name);
        VexFprintf(stderr, "\nOnly solid properties will be considered.\n");
        VexFprintf(stderr, "\nProper handling of phase change requires using %s.\n", hint);
        status = 1;
    }
    double value = 0.0;
    // A negative property selects the diffusivity branch; salpha2ti_ passes -1.
    if (property >= 0) {
        status = std::max(status, thSolidProp(m, property, *T, &value));
    } else {
        // Diffusivity from the three solid properties.
        double rho = 0.0, lambda = 0.0, cp = 0.0;
        status = std::max(status, thSolidProp(m, kThDensity, *T, &rho));
        status = std::max(status, thSolidProp(m, kThConductivity, *T, &lambda));
        status = std::max(status, thSolidProp(m, kThSpecificHeat, *T, &cp));
        if (!DivideByCapacity(lambda, rho * cp, &value)) {
            NoDiffusivityMessage(rho * cp, *T, *index);
            status = 2;
        }
    }
    if (status == 1) VexFprintf(stderr, "\nWarning in %s at %f degC for solid index %d!\n", name, *T, *index);
    if (status == 2) {
        VexFprintf(stderr, "\nFatal error in %s at %f degC for solid index %d!\n", name, *T, *index);
        ThStop();
    }
    return value;
}

}  // namespace

// Returns 1 when T first reaches a bound at an accepted evaluation, else 0. Between accepted
// points it only reports a discontinuity, so the one-time warning is printed, and its flag set, at
// an accepted point. The minimum is checked first, so one call handles at most one bound.
int thCheckValidity(ThermalMaterial* material, int phase, double T) {
    const int flag = GetDiscontinuityFlag();
    const double* domain = phase == 0 ? material->solidDomain : material->liquidDomain;
    ThCheckState& checks = phase == 0 ? material->solidChecks : material->liquidChecks;
    // Reaching the bound exactly counts, and each bound warns once per phase of the material.
    if (T <= domain[0] && checks.minimumWarned == 0) {
        Report();
        if (flag != kEvalAccepted) return 0;
        VexFprintf(stderr,
                   "\nMinimum temperature (%f degC) has been reached (at t = %f s) using thermal material with solid "
                   "type index %d.\n",
                   domain[0], GetEvaluationTime(), material->solidIndex);
        VexFprintf(stderr, "This warning will not be repeated.\n");
        checks.minimumWarned = 1;
        return 1;
    }
    if (T >= domain[1] && checks.maximumWarned == 0) {
        Report();
        if (flag != kEvalAccepted) return 0;
        VexFprintf(stderr,
                   "\nMaximum temperature (%f degC) has been reached (at t = %f s) using thermal material with solid "
                   "type index %d.\n",
                   domain[1], GetEvaluationTime(), material->solidIndex);
        VexFprintf(stderr, "This warning will not be repeated.\n");
        checks.maximumWarned = 1;
        return 1;
    }
    return 0;
}

// Returns 2 if the definition cannot be evaluated, else the worse of the validity warning and the
// clamp warning. Enthalpy skips the clamp, so it may be negative.
int thSolidProp(ThermalMaterial* material, int property, double T, double* value) {
    const int checked = thCheckValidity(material, 0, T);
    double v = 1.0;
    if (!EvaluateDefinition(material->solidKinds[property], material->solidHandles[property],
                            material->solidCoefficients[property], T, &v))
        return 2;
    int status = std::max(checked, 0);
    if (property == kThEnthalpy) {
        *value = v;
        return status;
    }
    status = std::max(status, Clamp("Solid", property, &material->solidChecks.branch[property], T, &v));
    *value = v;
    return status;
}

// Only spline and expression kinds are evaluated; any other kind leaves 1.0. Enthalpy gets the
// offset set by RegisterThMeltingFreezing_.
int thLiquidProp(ThermalMaterial* material, int property, double T, double* value) {
    const int checked = thCheckValidity(material, 1, T);
    double v = 1.0;
    const int kind = material->liquidKinds[property];
    if (kind == kThLinearSpline || kind == kThCubicSpline || kind == kThExpression) {
        if (!EvaluateDefinition(kind, material->liquidHandles[property], ThCoefficients{}, T, &v)) return 2;
    }
    int status = std::max(checked, 0);
    if (property == kThEnthalpy) {
        *value = v + material->liquidEnthalpyOffset;
        return status;
    }
    status = std::max(status, Clamp("Liquid", property, &material->liquidChecks.branch[property], T, &v));
    *value = v;
    return status;
}

// On the run's first call the region is found from T alone. After that, *state moves at most one
// region per accepted call and is returned unchanged at other calls. state and region may point to
// the same int.
int thGetRegion(ThermalMaterial* material, int* state, double T, int* region) {
    const double* B = material->regionBounds;
    const int* R = material->regionTargets;
    if (IsFirstCall() == 1) {
        int found = -1;
        // The tests run in this order, so a T inside both ranges starts in Melting; a T matching
        // none of them fails with 2.
        if (T <= B[0])
            found = kThRegionSolid;
        else if (T >= B[9])
            found = kThRegionLiquid;
        else if (B[3] < T && T < B[4])
            found = kThRegionMelting;
        else if (B[5] < T && T < B[6])
            found = kThRegionFreezing;
        else if (B[1] < T && T <= B[2])
            found = kThRegionSolidHolding;
        else if (B[7] <= T && T < B[8])
            found = kThRegionLiquidHolding;
        if (found < 0) {
            VexFprintf(stderr, "\nCannot get initial region for solid index %d at temperature = %f degC!\n",
                       material->solidIndex, T);
            return 2;
        }
        *state = found;
    }
    int current = *state;
    // Trial evaluations keep the stored region; thReportRegionChange reports any crossing until an
    // accepted point switches it.
    if (GetDiscontinuityFlag() != kEvalAccepted) {
        *region = current;
        return 0;
    }
    // One step per call: with freezing start 10 and melting start 20, a Solid at an accepted T =
    // 25 moves only to SolidHolding, and reaches Melting at the next accepted call.
    switch (current) {
        case kThRegionSolid:
            if (T > B[0]) current = R[0];
            break;
        case kThRegionLiquid:
            if (T < B[9]) current = R[9];
            break;
        case kThRegionMelting:
            if (T <= B[3])
                current = R[3];
            else if (T >= B[4])
                current = R[4];
            break;
        case kThRegionFreezing:
            if (T <= B[5])
                current = R[5];
            else if (T >= B[6])
                current = R[6];
            break;
        case kThRegionSolidHolding:
            if (T <= B[1])
                current = R[1];
            else if (T > B[2])
                current = R[2];
            break;
        case kThRegionLiquidHolding:
            if (T < B[7])
                current = R[7];
            else if (T >= B[8])
                current = R[8];
            break;
        default:
            break;
    }
    *region = current;
    return 0;
}

// Uses the same leaving conditions as thGetRegion, so any evaluation in a region that T has
// already left reports a discontinuity.
void thReportRegionChange(ThermalMaterial* material, int region, double T) {
    const double* B = material->regionBounds;
    bool outside = false;
    switch (region) {
        case kThRegionSolid:
            outside = T > B[0];
            break;
        case kThRegionLiquid:
            outside = T < B[9];
            break;
        case kThRegionMelting:
            outside = T <= B[3] || T >= B[4];
            break;
        case kThRegionFreezing:
            outside = T <= B[5] || T >= B[6];
            break;
        case kThRegionSolidHolding:
            outside = T <= B[1] || T > B[2];
            break;
        case kThRegionLiquidHolding:
            outside = T < B[7] || T >= B[8];
            break;
        default:
            break;
    }
    if (outside) Report();
}

// Holding regions use plain phase properties; an unknown region leaves value untouched and returns
// 0.
int thRegionProp(ThermalMaterial* material, int region, int property, double T, double* value) {
    int status = 0;
    switch (region) {
        case kThRegionSolid:
        case kThRegionSolidHolding:
            status = thSolidProp(material, property, T, value);
            break;
        case kThRegionLiquid:
        case kThRegionLiquidHolding:
            status = thLiquidProp(material, property, T, value);
            break;
        case kThRegionMelting:
            status = thMeltingProp(material, property, T, value);
            break;
        case kThRegionFreezing:
            status = thFreezingProp(material, property, T, value);
            break;
        default:
            return 0;
    }
    return std::max(status, 0);
}

// Melting reads transition entries 0..4, and freezing reads 5..9.
int thMeltingProp(ThermalMaterial* material, int property, double T, double* value) {
    return RangeProp(material, property, T, material->melting, &material->transitionValues[property][0],
                     kThRegionMelting, value);
}

int thFreezingProp(ThermalMaterial* material, int property, double T, double* value) {
    return RangeProp(material, property, T, material->freezing, &material->transitionValues[property][5],
                     kThRegionFreezing, value);
}

int thrhoti_(int* region, double* T, int* index, double* value) {
    return RegionAware(region, T, index, value, kThDensity);
}

int thcpti_(int* region, double* T, int* index, double* value) {
    return RegionAware(region, T, index, value, kThSpecificHeat);
}

int thlamti_(int* region, double* T, int* index, double* value) {
    return RegionAware(region, T, index, value, kThConductivity);
}

int thhti_(int* region, double* T, int* index, double* value) {
    return RegionAware(region, T, index, value, kThEnthalpy);
}

// Each of the three calls runs the region update on the same region, so the first call's switch is
// seen by the other two.
int thalpha2ti_(int* region, double* T, int* index, double* value) {
    double rho = 0.0, lambda = 0.0, cp = 0.0;
    int status = thrhoti_(region, T, index, &rho);
    status = std::max(status, thlamti_(region, T, index, &lambda));
    status = std::max(status, thcpti_(region, T, index, &cp));
    if (!DivideByCapacity(lambda, rho * cp, value)) {
        NoDiffusivityMessage(rho * cp, *T, *index);
        return 2;
    }
    return status;
}

// The solid-only variants return the value, not a status; -1 selects diffusivity.
double srhoti_(double* T, int* index) { return SolidOnly(T, index, kThDensity, "srhoti_", "thrhoti_"); }
double scpti_(double* T, int* index) { return SolidOnly(T, index, kThSpecificHeat, "scpti_", "thcpti_"); }
double slamti_(double* T, int* index) { return SolidOnly(T, index, kThConductivity, "slamti_", "thlamti_"); }
double salpha2ti_(double* T, int* index) { return SolidOnly(T, index, -1, "salpha2ti_", "thalpha2ti_"); }

// Inside a range the fraction comes from enthalpy, (h - end) / (start - end), so it is 1 at the
// start and 0 at the end. Enthalpy's transition kind is quadratic, so the range evaluation here
// does not call back into this function.
int thsolidfracti_(int* region, double* T, int* index, double* fraction) {
    ThermalMaterial* m = thGetMaterial(index);
    if (m->kind != kThPhaseChangeMaterial) {
        *fraction = 1.0;
        return 0;
    }
    const int found = thGetRegion(m, region, *T, region);
    int evaluated = 0;
    switch (*region) {
        case kThRegionSolid:
        case kThRegionSolidHolding:
            *fraction = 1.0;
            break;
        case kThRegionMelting:
        case kThRegionFreezing: {
            const bool melting = *region == kThRegionMelting;
            double h = 0.0;
            evaluated = melting ? thMeltingProp(m, kThEnthalpy, *T, &h) : thFreezingProp(m, kThEnthalpy, *T, &h);
            const double* v = &m->transitionValues[kThEnthalpy][melting ? 0 : 5];
            *fraction = (h - v[1]) / (v[0] - v[1]);
            break;
        }
        case kThRegionLiquid:
        case kThRegionLiquidHolding:
            *fraction = 0.0;
            break;
        default:
            break;
    }
    thReportRegionChange(m, *region, *T);
    return std::max({found, evaluated, 0});
}

// s[0] is the material index and s[1] the caller's region. dT/dt is the heat flow over mass times
// specific heat: for example, 100 W, 2 kg and 500 J/kg/K give 0.1 K/s.
int thtempderiv_(double* T, double* heatFlow, double* mass, int s[2], double* specificHeat, double* dTdt) {
    const int status = thcpti_(&s[1], T, &s[0], specificHeat);
    const double capacity = *specificHeat * *mass;
    if (!DivideByCapacity(*heatFlow, capacity, dTdt)) {
        VexFprintf(stderr,
                   "\nHeat capacity (%f J/K at T = %f degC) of thermal material with solid type index %d must be "
                   "greater than zero.\n",
                   capacity, *T, s[0]);
        return 2;
    }
    return status;
}

// Checks the solid validity domain only, whatever the material.
int thvalidti_(double* T, int* index) {
    ThermalMaterial* m = thGetMaterial(index);
    return thCheckValidity(m, 0, *T);
}

// Accumulates over every call for the material; nothing here resets it.
double thaddmass_(double* mass, int* index) {
    ThermalMaterial* m = thGetMaterial(index);
    m->totalMass += *mass;
    return m->totalMass;
}

double thgetmass_(int* index) { return thGetMaterial(index)->totalMass; }

// Keeps the pointer, not the value. The list grows by one per call, and thsumenergy_ reads each
// pointed-to value when it runs, so each pointer must stay valid.
void thregisterenergy_(double* energy, int* index) {
    ThermalMaterial* m = thGetMaterial(index);
    auto* grown = static_cast<double**>(
        VexRealloc(m->energyList, sizeof(double*) * (static_cast<std::size_t>(m->energyCount) + 1)));
    if (grown == nullptr) ThAllocFailure("thregisterenergy_");
    m->energyList = grown;
    m->energyList[m->energyCount++] = energy;
}

double thsumenergy_(int* index) {
    ThermalMaterial* m = thGetMaterial(index);
    double sum = 0.0;
    for (int k = 0; k < m->energyCount; ++k) sum += *m->energyList[k];
    return sum;
}

// Sets the material's energy output to the sum of all registered energies.
int thinit_energy_(double* energy, int* index) {
    ThermalMaterial* m = thGetMaterial(index);
    // The output is taken at the run's first evaluation; one never taken is taken now.
    if (IsFirstCall() == 1 || m->energyOutput == nullptr) m->energyOutput = energy;
    *m->energyOutput = thsumenergy_(index);
    return 0;
}

// Adds to the output chosen by thinit_energy_, which must have run for this material first.
int thaddenergy_(double* energy, int* index) {
    ThermalMaterial* m = thGetMaterial(index);
    if (m->energyOutput == nullptr) {
        VexFprintf(stderr,
                   "\nCannot add energy for thermal material with solid type index %d because it has not been "
                   "initialized.\n",
                   *index);
        VexFprintf(stderr, "\nPlease use thinit_energy_ in the portless icon that defines this thermal material.\n");
        return 2;
    }
    *m->energyOutput += *energy;
    return 0;
}
