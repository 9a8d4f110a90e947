/*
 * Computes convective coefficients and effectiveness-NTU quantities for heat exchanger submodels.
 * thexchangerhtc_ dispatches on an identifier to power laws, strinit tables, built-in
 * finned-surface Colburn correlations or imposed values. It then derives the other two of Nu, j
 * and h from whichever one it obtained, clamping negatives to 0 with a message printed once per
 * caller-owned flag. thntuproblem_ reduces the two streams to Cmin, Cr, NTU and Qmax.
 * theffectiveness_ turns NTU and Cr into an effectiveness for the chosen configuration, scales and
 * saturates it, and thsideeffectiveness_ converts it per side.
 */
#include "submodels/thermal/exchangers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/run/discontinuity.h"
#include "runtime/run/run_flags.h"
#include "runtime/system/message_path.h"
#include "runtime/util/numeric_utils.h"
#include "tables/strinit/strinit.h"

namespace {

// ln 2 equals the softplus log(1 + e^0), so thsmoothmax gives a(1 + k) where its arguments meet.
constexpr double kLn2 = 0.69314718056;
// With k = 0.01, the smooth maximum exceeds the larger argument by at most 1% of the first
// argument, the largest excess occurring where the two are equal.
constexpr double kSmoothWidth = 0.01;

// A strinit object at the given inputs; 0 when the object cannot be evaluated (its
// evaluator has said why).
double Table(int* handle, double x1, double x2 = 0.0, double x3 = 0.0, double x4 = 0.0) {
    // Unused trailing inputs are passed as 0 for tables of fewer dimensions.
    double inputs[4] = {x1, x2, x3, x4};
    double value = 0.0;
    streval(handle, inputs, &value);
    return value;
}

// Clamps a negative correlation value at 0; the message is printed once per flag, only in
// an output evaluation. True when it was printed now.
bool ClampNegative(double* value, int* once, const char* message) {
    // The negated test lets NaN pass through unclamped.
    if (!(*value < 0.0)) return false;
    *value = 0.0;
    // The value is clamped even when the message is suppressed. The flag is set only once a
    // message has printed, so the first output evaluation with a negative value still reports it.
    if (*once != 0 || !IsOutputEvaluation()) return false;
    VexFprintf(stderr, "%s", message);
    *once = 1;
    return true;
}

const char kNusseltNegative[] = "\nNusselt number evaluation is negative, its value is limited to 0.0";

// Colburn factor of a built-in finned surface: writes Dh and Re; false when the surface is
// not one of the list (no outputs then).
bool FinnedSurface(const int* selector, const double* g, double G, double mu, double* Dh, double* Re, double* j) {
    // selector[0] picks the family and selector[1] the type; g is the caller's geometry array,
    // read at fixed positions.
    const int family = selector[0], type = selector[1];
    if (family == 2) {
        if (type < 1 || type > 3) return false;
        // g[3] serves as the thickness t; s and hh are the clear spacing and height, and a = s /
        // hh.
        const double s = g[0] - g[3], hh = g[10] - g[3], t = g[3], l = g[1];
        const double a = s / hh;
        double dh;
        if (type == 1)
            dh = 4.0 * s * hh * l / (2.0 * (s * l + hh * l + t * hh) + t * s);
        else if (type == 2)
            dh = 2.0 * (s - t) * hh / (hh + s + t * hh / l);
        else
            dh = 2.0 * s * hh / (hh + s);
        *Dh = dh;
        const double re = G * dh / mu;
        *Re = re;
        // Dh and Re are written before this test, so a rejected zero-flow call still updates them.
        if (re <= 0.0) return false;
        if (type == 1) {
            const double d = t / l, c = t / s;
            *j = 0.6522 * std::pow(re, -0.5403) * std::pow(a, -0.1541) * std::pow(d, 0.1499) * std::pow(c, -0.0678) *
                 std::pow(1.0 + 5.269e-5 * std::pow(re, 1.34) * std::pow(a, 0.504) * std::pow(d, 0.456) *
                                    std::pow(c, -1.055),
                          0.1);
        } else if (type == 2) {
            double jl = 0.53 * std::pow(re, -0.5) * std::pow(l / dh, -0.15) * std::pow(a, -0.14);
            double jt = 0.21 * std::pow(re, -0.4) * std::pow(l / dh, -0.24) * std::pow(t / dh, 0.02);
            // Between the critical Reynolds number and 1000 above it, TanhTransition joins the two
            // laws at the actual Re.
            double critical = 257.0 * std::pow(l / s, 1.23) * std::pow(t / l, 0.58) * dh /
                              (t + 1.328 * std::pow(re / (l * dh), -0.5));
            double upper = critical + 1000.0, x = re;
            if (re < critical)
                *j = jl;
            else if (re > upper)
                *j = jt;
            else
                *j = TanhTransition(&jl, &jt, &x, &critical, &upper);
        } else {
            auto laminar = [&](double r) {
                return 0.483 * std::pow(r, -0.536) * std::pow(l / dh, -0.162) * std::pow(a, -0.184);
            };
            auto turbulent = [&](double r) {
                return 0.242 * std::pow(r, -0.368) * std::pow(l / dh, -0.322) * std::pow(t / dh, 0.089);
            };
            if (re < 1000.0) {
                *j = laminar(re);
            } else if (re > 2000.0) {
                *j = turbulent(re);
            } else {
                // Inside the band, the two laws are evaluated at fixed endpoints of 1000 and 2000,
                // so only x varies through the transition.
                double jl = laminar(1000.0), jt = turbulent(2000.0), x = re, lo = 1000.0, hi = 2000.0;
                *j = TanhTransition(&jl, &jt, &x, &lo, &hi);
            }
        }
        return true;
    }
    if (family == 3) {
        if (type != 1 && type != 2) return false;
        // Family 3 uses g[4] as both the hydraulic diameter and the Reynolds length.
        const double lp = g[4];
        *Dh = lp;
        const double re = G * lp / mu;
        *Re = re;
        if (re <= 0.0) return false;
        if (type == 1)
            *j = 0.249 * std::pow(re, -0.42) * std::pow(1000.0 * g[8], 0.33) * std::pow(g[5] / g[2], 1.1) *
                 std::pow(1000.0 * g[2], 0.26);
        else
            *j = std::pow(re, -0.49) * std::pow(g[7] / 90.0, 0.27) * std::pow(g[0] / lp, -0.14) *
                 std::pow(g[2] / lp, -0.29) * std::pow(g[9] / lp, -0.23) * std::pow(g[5] / lp, 0.68) *
                 std::pow(g[10] / lp, -0.28) * std::pow(g[3] / lp, -0.05);
        return true;
    }
    if (family == 4) {
        if (type != 10) return false;
        // Family 4 uses the caller's Dh instead of computing one. g[0] equal to -1 or 1 selects
        // the coefficient, and any other value rejects the surface.
        const double re = G * *Dh / mu;
        *Re = re;
        double c;
        if (g[0] == -1.0)
            c = 0.22;
        else if (g[0] == 1.0)
            c = 0.38;
        else
            return false;
        if (re <= 0.0) return false;
        *j = c * std::pow(re, -0.4) * std::pow(g[1] / g[2], -0.15);
        return true;
    }
    // Any other family passes the caller's own j through.
    return true;
}

}  // namespace

// Returns a softplus blend that equals a when b is far below it and b when b is far above it. For
// example, a = 10, b = 12 and k = 0.01 give z ≈ 13.86 and a result of about 10(1 + 0.2) = 12.0.
double thsmoothmax(double* a, double* b, double* k) {
    // Equal arguments, zero among them, would make z 0/0.
    if (*b == *a) return *a * (1.0 + *k);
    const double z = (*b - *a) * kLn2 / (*a * *k);
    // Beyond |z| = 42, the softplus differs from its limit by far less than the result's
    // precision, so the exact ends are returned.
    if (z < -42.0) return *a;
    if (z > 42.0) return *b;
    return *a * (1.0 + *k * std::log(1.0 + std::exp(z)) / kLn2);
}

void thnupowerlaw_(double* coefficients, double* Pr, double* Re, int* handle, double* j, double* Nu) {
    // The Re-only table value acts as a floor that the power law smoothly overtakes once it is
    // larger; j then follows as Nu / (Re·Pr^(1/3)).
    double table = Table(handle, *Re);
    double law = coefficients[0] * std::pow(*Re, coefficients[1]) * std::pow(*Pr, coefficients[2]);
    double width = kSmoothWidth;
    *Nu = thsmoothmax(&table, &law, &width);
    *j = *Nu / (*Re * std::cbrt(*Pr));
}

int thexchangerhtc_(double* G, double* lambda, double* mu, double* cp, double* Dh, double* himp, double* Nuimp,
                    double* Numin, double* coefficients, int* identifier, int* selector, double* geometry, int* handles,
                    double* Relow, double* Rehigh, double* factor, double* Re, double* Pr, double* Nu, double* j,
                    double* h, int* once) {
    const int id = *identifier;
    // An identifier outside the enum range returns 0 without writing any output.
    if (id < kThHtcPowerLaw || id > kThHtcTanhTables) return 0;
    double width = kSmoothWidth;
    int status = 0;
    double nu = 0.0;
    // Nusselt number given: j and h from it; j is 0 for Re <= 0, or only at Re = 0 for an
    // imposed Nusselt number.
    auto nusseltFinish = [&](bool zeroOnlyAtZero) {
        if (ClampNegative(&nu, once, kNusseltNegative)) status = 1;
        *Nu = nu;
        const bool noFlow = zeroOnlyAtZero ? *Re == 0.0 : *Re <= 0.0;
        *j = noFlow ? 0.0 : nu / (*Re * std::cbrt(*Pr));
        *h = nu * *lambda * *factor / *Dh;
    };
    // Colburn factor given: h and Nu from it.
    auto colburnFinish = [&](double jv) {
        jv = std::max(jv, 0.0);
        *j = jv;
        *h = *G * jv * *cp / std::pow(*Pr, 2.0 / 3.0);
        *Nu = *h * *Dh / *lambda;
    };
    auto zero = [&]() { *Nu = *j = *h = 0.0; };
    switch (id) {
        case kThHtcPowerLaw:
            nu = coefficients[0] * std::pow(*Re, coefficients[1]) * std::pow(*Pr, coefficients[2]);
            // A positive Numin acts as a soft floor, passed as thsmoothmax's first argument.
            if (*Numin > 0.0) nu = thsmoothmax(Numin, &nu, &width);
            nusseltFinish(false);
            break;
        case kThHtcPowerLawTable:
            // thnupowerlaw_ writes j from the unclamped Nu, and this case does not recompute j
            // after clamping.
            thnupowerlaw_(coefficients, Pr, Re, &handles[0], j, &nu);
            if (ClampNegative(&nu, once, kNusseltNegative)) status = 1;
            *Nu = nu;
            *h = nu * *lambda * *factor / *Dh;
            break;
        case kThHtcLaminarTurbulentTables: {
            double na = Table(&handles[0], *Re, *Pr), nb = Table(&handles[1], *Re, *Pr);
            // A non-positive first-table value skips the blend and uses the second table alone,
            // because thsmoothmax scales by its first argument.
            nu = na > 0.0 ? thsmoothmax(&na, &nb, &width) : nb;
            nusseltFinish(false);
            break;
        }
        case kThHtcColburnTable: {
            // With no flow, j, h and Nu are all zero and the table is not read.
            if (*Re <= 0.0) {
                zero();
                break;
            }
            double jv = Table(&handles[2], *Re, geometry[1], geometry[2]);
            if (jv < 0.0) {
                // Here status is 1 for any negative j, not only when the message prints.
                status = 1;
                ClampNegative(&jv, once, "\nColburn j-factor evaluation is negative, its value is limited to 0.0");
            }
            colburnFinish(jv);
            break;
        }
        case kThHtcFinnedSurface: {
            // Starts from the caller's j, which families outside the listed ones return unchanged.
            double jv = *j;
            // FinnedSurface writes Dh and Re through the caller's pointers, so those outputs can
            // change here.
            if (FinnedSurface(selector, geometry, *G, *mu, Dh, Re, &jv))
                colburnFinish(jv);
            else
                zero();
            break;
        }
        case kThHtcImposedNusselt:
            nu = *Nuimp;
            nusseltFinish(true);
            break;
        case kThHtcImposedCoefficient: {
            double hv = *himp;
            if (ClampNegative(
                    &hv, once,
                    "\nImposed convective heat exchange coefficient is negative, its value is limited to 0.0"))
                status = 1;
            *h = hv;
            *Nu = hv * *Dh / *lambda;
            *j = *G != 0.0 ? std::pow(*Pr, 2.0 / 3.0) * hv / (*G * *cp) : 0.0;
            break;
        }
        case kThHtcTanhTables: {
            double nl = Table(&handles[0], *Re, *Pr, geometry[1], geometry[2]);
            double nt = Table(&handles[1], *Re, *Pr, geometry[1], geometry[2]);
            // Each clamp message is tied to its own regime: the turbulent one above Rehigh and the
            // laminar one below Relow. The max calls that follow clamp both values silently in
            // every case.
            if (*Re > *Rehigh && ClampNegative(&nt, once,
                                               "\nTurbulent Nusselt number evaluation is negative, its value is "
                                               "limited to 0.0"))
                status = 1;
            if (*Re < *Relow && ClampNegative(&nl, once,
                                              "\nLaminar Nusselt number evaluation is negative, its value is limited "
                                              "to 0.0"))
                status = 1;
            nl = std::max(nl, 0.0);
            nt = std::max(nt, 0.0);
            nu = TanhTransition(&nl, &nt, Re, Rehigh, Relow);
            nusseltFinish(false);
            break;
        }
    }
    return status;
}

int thntuproblem_(int* problem, double* T1in, double* C1, double* R1, double* T2in, double* C2, double* R2, double* Rw,
                  double* NTU, double* Cmin, double* Cr, double* Qmax) {
    double cmin, cr;
    switch (*problem) {
        // Problem 0 has two finite streams; problems 1 and 2 take one side's capacity as Cmin with
        // Cr = 0.
        case 0: {
            cmin = std::min(*C1, *C2);
            const double cmax = std::max(*C1, *C2);
            // When both capacities are near zero, Cr is set to 1 rather than the ratio 0/0.
            cr = cmax <= 1e-6 ? 1.0 : cmin / cmax;
            break;
        }
        case 1:
            cmin = *C2;
            cr = 0.0;
            break;
        case 2:
            cmin = *C1;
            cr = 0.0;
            break;
        default:
            VexFprintf(stderr,
                       "Unknown identifier for NTU problem. Please use of the predefined identifiers in "
                       "NTU_public.\n");
            return -1;
    }
    *Cmin = cmin;
    *Cr = cr;
    // NTU is written only when all three resistances are given, and a near-zero Cmin gives 1e6.
    // For example, R1 + Rw + R2 = 0.01 and Cmin = 50 give NTU = 2.
    if (R1 != nullptr && R2 != nullptr && Rw != nullptr) *NTU = cmin <= 1e-6 ? 1e6 : 1.0 / ((*R1 + *Rw + *R2) * cmin);
    *Qmax = (*T2in - *T1in) * cmin;
    return 1;
}

namespace {

// The effectiveness before gain and saturation; false (with the message) for a
// configuration outside the list.
bool Effectiveness(int phase, int configuration, double ntu, double cr, double x1, double x2, double ca, double x3,
                   double x4, double cb, double x5, int* handle, double* eps) {
    // Phases 1 and 2 use the Cr = 0 form for every configuration.
    if (phase == 1 || phase == 2) {
        *eps = 1.0 - std::exp(-ntu);
        return true;
    }
    // Analytic configurations 1 to 5 take the same form when Cr vanishes, which also keeps cases 3
    // to 5, which divide by Cr, away from zero.
    if (configuration >= 1 && configuration <= 5 && cr <= 1e-6) {
        *eps = 1.0 - std::exp(-ntu);
        return true;
    }
    switch (configuration) {
        case 1:
            // At Cr = 1 the general expression becomes 0/0, so its limit NTU / (1 + NTU) is used;
            // for example, NTU = 1 gives 0.5.
            if (std::fabs(cr - 1.0) <= 1e-6)
                *eps = ntu / (1.0 + ntu);
            else
                *eps = (1.0 - std::exp(-ntu * (1.0 - cr))) / (1.0 - cr * std::exp(-ntu * (1.0 - cr)));
            return true;
        case 2:
            *eps = (1.0 - std::exp(-ntu * (1.0 + cr))) / (1.0 + cr);
            return true;
        case 3:
            *eps = 1.0 - std::exp(std::pow(ntu, 0.22) / cr * (std::exp(-cr * std::pow(ntu, 0.78)) - 1.0));
            return true;
        case 4:
            *eps = 1.0 - std::exp(-(1.0 - std::exp(-cr * ntu)) / cr);
            return true;
        case 5:
            *eps = (1.0 - std::exp(-cr * (1.0 - std::exp(-ntu)))) / cr;
            return true;
        case 6:
            *eps = 1.0 - std::exp(-ntu);
            return true;
        // The table configurations read the caller's strinit object with different input pairs.
        case 11:
            *eps = Table(handle, ntu, cr);
            return true;
        case 12:
            *eps = Table(handle, x5, cr);
            return true;
        case 21:
            *eps = Table(handle, x1, x3);
            return true;
        case 22:
        case 23:
        case 24: {
            // Configurations 22 to 24 scale the table value by one capacity over the smaller one;
            // when the smaller capacity is near zero, the effectiveness is 1.
            const double m = std::min(ca, cb);
            if (m <= 1e-6) {
                *eps = 1.0;
                return true;
            }
            const double v = Table(handle, x1, x3);
            double cx = cb;
            // Configuration 23 always takes Ca and 24 always takes Cb, while 22 takes Ca only when
            // x2 ≥ x4.
            if (configuration == 23 || (configuration == 22 && x2 >= x4)) cx = ca;
            *eps = cx * v / m;
            return true;
        }
        default:
            *eps = 0.0;
            VexFprintf(stderr, "Unknown identifier of efficiency expression (%d).\n", configuration);
            return false;
    }
}

}  // namespace

int theffectiveness_(int* phase, int* configuration, double* NTU, double* Cr, double* x1, double* x2, double* Ca,
                     double* x3, double* x4, double* Cb, double* x5, double* gain, int* handle, int* messages,
                     double* eps) {
    double e = 0.0;
    if (!Effectiveness(*phase, *configuration, *NTU, *Cr, *x1, *x2, *Ca, *x3, *x4, *Cb, *x5, handle, &e)) {
        *eps = 0.0;
        return -1;
    }
    // The gain is applied before saturation, so both the clamp and the message see the scaled
    // value.
    e *= *gain;
    const double clamped = std::clamp(e, 0.0, 1.0);
    *eps = clamped;
    // The result is always clamped, but the message and return 2 occur only when messages is 1;
    // for example, e = 1.2 gives eps = 1.
    if ((e < 0.0 || e > 1.0) && *messages == 1) {
        VexFprintf(stderr, "\nAt t=%g the thermal effectiveness value (%f) is not in range [0-1].\n",
                   GetEvaluationTime(), e);
        VexFprintf(stderr, "\nThe thermal effectiveness is therefore saturated at %f.\n", clamped);
        return 2;
    }
    return 1;
}

int theffectivenessq_(int* phase, int* configuration, double* NTU, double* Cr, double* x1, double* x2, double* Ca,
                      double* x3, double* x4, double* Cb, double* x5, int* handle, double* eps) {
    // The quiet variant uses unit gain: saturation still applies, but it returns only -1 or 1.
    double gain = 1.0;
    int quiet = 0;
    return theffectiveness_(phase, configuration, NTU, Cr, x1, x2, Ca, x3, x4, Cb, x5, &gain, handle, &quiet, eps) == -1
               ? -1
               : 1;
}

int thsideeffectiveness_(double* C1, double* C2, double* eps, double* eps1, double* eps2) {
    // Each side's effectiveness is eps·Cmin / Ci, and a side with zero capacity gets eps itself.
    // For example, C1 = 2, C2 = 4 and eps = 0.6 give eps1 = 0.6 and eps2 = 0.3.
    const double cmin = std::min(*C1, *C2);
    *eps1 = *C1 == 0.0 ? *eps : *eps * cmin / *C1;
    *eps2 = *C2 == 0.0 ? *eps : *eps * cmin / *C2;
    return 1;
}
