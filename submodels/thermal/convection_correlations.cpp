/*
 * Evaluates closed-form Nusselt correlations for plates, horizontal cylinders, tilted cavities and
 * annuli, holds process-wide gravity settings, and reads a radial view factor from a table object.
 * The gravity magnitude, the two vector modes and the two stored vectors live in
 * anonymous-namespace globals read by the getters. Mode 1 derives the vector from the magnitude,
 * so thsetgravity_ also moves the vector in that mode. The view-factor table handle is cached
 * across calls and cleared by an end-of-run callback that is registered on first use, so each run
 * loads the table again. Plate angles outside [0, pi] print a message and call ThStop.
 */
#include "submodels/thermal/convection_correlations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/system/end_registry.h"
#include "runtime/system/message_path.h"
#include "submodels/thermal/thermal_checks.h"
#include "tables/strinit/strinit.h"

namespace {

constexpr double kStandardGravity = 9.80665;
constexpr double kPi = 3.141592653589793;

// Read by thgravity and, in mode 1, by both vector getters; nothing in this code resets it to the
// standard value.
double gravity = kStandardGravity;
int gravityMode3d = 1;
// Returned only while gravityMode3d is not 1; thsetgravityvector_ overwrites all three components.
double gravityVector3d[3] = {0.0, 0.0, -kStandardGravity};
int gravityMode2d = 1;
double gravityVector2d[2] = {0.0, -kStandardGravity};

// -1 means no table is loaded: thradialviewfactor_ loads it on first use and thviewfactorreset
// sets it back to -1.
int viewFactorHandle = -1;
int viewFactorResetRegistered = 0;

// Churchill and Chu's laminar-to-turbulent law of a vertical plate.
double ChurchillChu(double x, double Pr) {
    // Returns the square of 0.825 plus the Rayleigh term; for example, x = 1e9 and Pr = 0.7 give d
    // ≈ 11.08 and Nu ≈ 122.7.
    const double d =
        0.825 + 0.387 * std::pow(x, 1.0 / 6.0) / std::pow(1.0 + std::pow(0.492 / Pr, 9.0 / 16.0), 8.0 / 27.0);
    return d * d;
}

}  // namespace

double thgravity() { return gravity; }
void thsetgravity_(double* g) { gravity = *g; }

void thgravityvector_(double* vector) {
    if (gravityMode3d == 1) {
        vector[0] = 0.0;
        vector[1] = 0.0;
        vector[2] = -gravity;
    } else {
        std::copy(gravityVector3d, gravityVector3d + 3, vector);
    }
}
void thsetgravityvector_(double* vector) { std::copy(vector, vector + 3, gravityVector3d); }
void thsetgravityvectormode_(int* mode) { gravityMode3d = *mode; }

void thgravityvector2d_(double* vector) {
    if (gravityMode2d == 1) {
        vector[0] = 0.0;
        vector[1] = -gravity;
    } else {
        std::copy(gravityVector2d, gravityVector2d + 2, vector);
    }
}
void thsetgravityvector2d_(double* vector) { std::copy(vector, vector + 2, gravityVector2d); }
void thsetgravityvector2dmode_(int* mode) { gravityMode2d = *mode; }

void thplatefreenu_(double* Pr, double* Ra, double* theta, double* Tfluid, double* Twall, double* r, double* Nu) {
    const double ra = *Ra, pr = *Pr, t = *theta;
    // Each angle check prints its own message before calling ThStop.
    if (t < 0.0) {
        VexFprintf(stderr,
                   "\nAn inclination angle inferior to 0 (beta = %f rad) is not allowed for the calculation of "
                   "external free convection for a plate.\n",
                   t);
        ThStop();
    }
    if (t > kPi) {
        VexFprintf(stderr,
                   "\nAn inclination angle superior to PI (beta = %f rad) is not allowed for the calculation of "
                   "external free convection for a plate.\n",
                   t);
        ThStop();
    }
    // Upper and lower faces of a heated horizontal plate; the switch of the upper-face law
    // looks at Ra itself, also where the law is taken at the horizontal Rayleigh number.
    const bool turbulentUp = !(ra < 4738381.34);
    auto up = [&](double x) { return turbulentUp ? 0.15 * std::cbrt(x) : 0.54 * std::pow(x, 0.25); };
    auto down = [](double x) { return 0.27 * std::pow(x, 0.25); };
    // Ra scales with the cube of the length, so rescaling to the horizontal length multiplies it
    // by r cubed; for example, r = 0.5 gives rh = Ra / 8.
    const double rh = *r * *r * *r * ra;
    const double sinTheta = std::sin(t);
    const double sin30 = std::sin(kPi / 6.0);
    // Near horizontal on the face the fluid leaves downwards: the lower-face law blended
    // into the inclined plate's law at 30 degrees.
    auto lowerBlend = [&](double angle) {
        const double c = down(rh);
        // The weight sinTheta / sin30 runs from 0 at horizontal to 1 at the 30-degree end, where
        // the result equals the inclined law; theta = 15 degrees gives a weight of about 0.518.
        return c + (ChurchillChu(std::sin(angle) * ra, pr) - c) * sinTheta / sin30;
    };
    // Near horizontal on the rising face: the upper-face law blended into the vertical one.
    auto upperBlend = [&]() {
        const double c = up(rh);
        // The weight here is sinTheta itself, so the vertical law is reached fully only at pi/2.
        return c + (ChurchillChu(ra, pr) - c) * sinTheta;
    };
    // hot means the fluid is warmer than the wall; together with the angle band, it picks the face
    // law.
    const bool hot = *Tfluid > *Twall;
    // Exact equality tests catch the boundary angles 0, pi/2 and pi. Between pi/2 and pi, the hot
    // and cold roles swap compared with the first half, which mirrors the plate.
    if (t == 0.0)
        *Nu = hot ? down(ra) : up(ra);
    else if (t < kPi / 6.0)
        *Nu = hot ? lowerBlend(kPi / 6.0) : upperBlend();
    else if (t < kPi / 2.0)
        *Nu = hot ? ChurchillChu(sinTheta * ra, pr) : upperBlend();
    else if (t == kPi / 2.0)
        *Nu = ChurchillChu(ra, pr);
    else if (t <= 5.0 * kPi / 6.0)
        *Nu = hot ? upperBlend() : ChurchillChu(sinTheta * ra, pr);
    else if (t < kPi)
        *Nu = hot ? upperBlend() : lowerBlend(5.0 * kPi / 6.0);
    else if (t == kPi)
        *Nu = hot ? up(ra) : down(ra);
    else  // NaN: no branch applies
        *Nu = t;
}

// Uses the laminar law below the switching Reynolds number and the turbulent law above it; for
// example, Re = 1e4 and Pr = 1 give Nu = 0.664 · 100 = 66.4.
void thplateforcednu_(double* Pr, double* Re, double* Nu) {
    const double pr3 = std::cbrt(*Pr);
    if (*Re < 15131.7)
        *Nu = 0.664 * std::sqrt(*Re) * pr3;
    else
        *Nu = 0.037 * std::pow(*Re, 0.8) * pr3;
}

double thcylfreenu_(double* Pr, double* Ra, double* Nu) {
    // Has the same form as ChurchillChu but with constants 0.6 and 0.559; the value written to Nu
    // is also returned.
    const double d =
        0.6 + 0.387 * std::pow(*Ra, 1.0 / 6.0) / std::pow(1.0 + std::pow(0.559 / *Pr, 9.0 / 16.0), 8.0 / 27.0);
    *Nu = d * d;
    return *Nu;
}

double thcylforcednu_(double* Pr, double* Re, double* Nu) {
    const double re = *Re;
    // Computes Nu = a·Re^m·Pr^(1/3) piecewise, and the defaults serve Re ≥ 40000. For example, Re
    // = 100 selects 0.683 and 0.466, giving 100^0.466 ≈ 8.55 and Nu ≈ 5.84·Pr^(1/3).
    double a = 0.027, m = 0.805;
    if (re < 4.0) {
        a = 0.989;
        m = 0.33;
    } else if (re < 40.0) {
        a = 0.911;
        m = 0.385;
    } else if (re < 4000.0) {
        a = 0.683;
        m = 0.466;
    } else if (re < 40000.0) {
        a = 0.193;
        m = 0.618;
    }
    *Nu = a * std::pow(re, m) * std::cbrt(*Pr);
    return *Nu;
}

double thenclosurenu_(double* Pr, double* Ra, double* tau, double* taucrit, double* A) {
    const double pr = *Pr, ra = *Ra, t = *tau, tc = *taucrit, a = *A;
    double nv;
    // The vertical-cavity value nv is chosen by aspect-ratio band; it is the value reached at and
    // above the critical tilt.
    if (a < 2.0)
        nv = 0.18 * std::pow(pr * ra / (0.2 + pr), 0.29);
    else if (a < 10.0)
        nv = 0.22 * std::pow(pr * ra / (0.2 + pr), 0.28) * std::pow(a, -0.25);
    else
        nv = 0.42 * std::pow(ra, 0.25) * std::pow(pr, 0.012) * std::pow(a, -0.3);
    // The horizontal layer heated from below, tilted by angle, in its product and sum forms.
    auto layer = [&](double angle, bool product) {
        // rc is the Rayleigh number normal to the tilted layer. At rc ≤ 1708, k is 0, so the
        // product form gives 1 and the sum form gives 1 + max(y - 1, 0), which is also 1 up to rc
        // = 5830.
        const double rc = ra * std::cos(angle);
        const double x = 1.0 - 1708.0 / rc;
        const double k = x > 0.0 ? 1.44 * x : 0.0;
        const double s = std::pow(std::sin(1.8 * angle), 1.6);
        const double y = std::cbrt(rc / 5830.0);
        const double base = k * (1.0 - 1708.0 * s / rc);
        return product ? 1.0 + base * std::max(y, 0.0) : 1.0 + base + std::max(y - 1.0, 0.0);
    };
    double nu;
    // Above the critical tilt, the value scales as sin^(1/4) up to vertical, then blends linearly
    // toward Nu = 1 as tau approaches pi.
    if (t > tc) {
        nu = t <= kPi / 2.0 ? nv * std::pow(std::sin(t), 0.25) : 1.0 + (nv - 1.0) * std::sin(t);
    } else if (a >= 12.0) {
        nu = layer(t, true);
    } else {
        // Below the critical tilt with A < 12, interpolates geometrically from the horizontal n0
        // at tau = 0 to nv·sin(tc)^(1/4) at tau = tc, which matches the branch above at tc. For
        // example, f = 0.5 gives the geometric mean of the two.
        const double n0 = a >= 2.0 && a < 10.0 ? layer(0.0, false) : layer(0.0, true);
        // A horizontal cavity is the horizontal value also where the critical tilt is 0
        // (small aspect ratios), which would otherwise make the exponent 0/0.
        const double f = t == 0.0 ? 0.0 : t / tc;
        nu = n0 * std::pow(nv / n0, f) * std::pow(std::sin(tc), f / 4.0);
    }
    // Never returns less than 1, the conduction value.
    return std::max(nu, 1.0);
}

double thcriticaltilt_(double* A) {
    // The max keeps the base non-negative, so any A up to about 0.99 gives a tilt of 0.
    const double degrees = 45.038 * std::pow(std::max(1.614 * *A - 1.6, 0.0), 0.138);
    // The 70-degree cap, returned directly in radians.
    if (degrees >= 70.0) return 1.2217304763960306;
    return degrees * kPi / 180.0;
}

int thannuluskeff_(double* Pr, double* Ra, double* Di, double* L, double* keff) {
    const double di = *Di, l = *L, d0 = di + 2.0 * l;
    // d0 is the outer diameter di + 2L; Ra / shape carries the annulus geometry into the
    // quarter-power law.
    const double shape = std::pow(std::pow(di, -0.6) + std::pow(d0, -0.6), 5.0) * l * l * l;
    *keff = 0.386 * std::pow(*Pr / (0.861 + *Pr), 0.25) * std::log(d0 / di) * std::pow(*Ra / shape, 0.25);
    return 0;
}

void thviewfactorreset(int, int) {
    viewFactorHandle = -1;
    viewFactorResetRegistered = 0;
}

int thradialviewfactor_(double* D1, double* D2, double* L, double* F) {
    // The reset also clears this flag, so the callback is registered again in each run that needs
    // the table.
    if (!viewFactorResetRegistered) {
        VexInstallAtEnd(thviewfactorreset, 0);
        viewFactorResetRegistered = 1;
    }
    if (viewFactorHandle == -1) {
        char r1r2[] = "r1r2", lr2[] = "lr2", none[] = "null";
        char* names[2] = {r1r2, lr2};
        char* units[3] = {none, none, none};
        int dimension = 2, count = 2, interpolation = 2, discontinuity = 0;
        int indicators[4] = {2, 2, 2, 1};
        int modes[4] = {1, 1, 1, 1};
        double ends[4] = {0.0, 0.0, 0.0, 0.0};
        // The name and unit strings are passed as writable local buffers. A negative handle is
        // kept as -1, so the next call tries to load the table again.
        viewFactorHandle = strinitu("$VEX/libth/data/viewFactor_radial_enclosure_M1D.data", &dimension, names, &count,
                                    &interpolation, indicators, modes, ends, &discontinuity, units);
        if (viewFactorHandle < 0) {
            viewFactorHandle = -1;
            return 2;
        }
    }
    // For example, D1 = 0.1, D2 = 0.2 and L = 0.3 give the inputs 0.5 and 3.
    double inputs[2] = {*D1 / *D2, *L / (0.5 * *D2)};
    double value = 0.0;
    // An object lost under us (freed by its family) is a table that cannot be read.
    if (streval(&viewFactorHandle, inputs, &value) != 1) return 2;
    *F = std::clamp(value, 0.0, 1.0);
    return 0;
}
